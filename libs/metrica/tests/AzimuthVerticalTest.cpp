// Azimuths and bearings, and vertical angles, grades, ratios and distances.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "libs/metrica/Metrica.h"
#include "libs/metrica/tests/MetricaFixture.h"

namespace {

using metrica::testing::MetricaTest;

// Checks azimuths and bearings first, then vertical angles, grades, ratios and distances, each as
// text and as converted numbers. The azimuth helper starts from type 0x300 in degrees, the
// vertical one mostly from zenith angles, type 0xB00, and both return "<0>" when the formatter
// refuses. The round-trip tests run over ranges of type codes, so a changed formula must be
// changed in both directions.
std::string Azimuth(double north, int flags, int toType, int toUnit = 2, int precision = 2) {
  char text[128];
  if (!UNITS_FormatAzimuth(0x300, 2, north, METRICA_NULL, flags, toType, toUnit, precision, text, sizeof text, 0))
    return "<0>";
  return text;
}

// Bearings count from north or south: 135 is S45.00E, and due east and west are written from
// north. Flag 0x8000000 forces a north bearing and 0x10000000 a south one by reversing the line,
// so 135 turns to 315, N45.00W. Other types shift the origin: 200 from south is 20, from east 110.
// Flag 0x40 takes the letters away again.
TEST_F(MetricaTest, AzimuthText) {
  struct Case {
    double north;
    int flags, toType;
    const char* expected;
  } cases[] = {
      {45, 0, 0x200, "N45.00E"},
      {135, 0, 0x200, "S45.00E"},
      {270, 0, 0x200, "N90.00W"},
      {90, 0, 0x200, "N90.00E"},
      {225, 0, 0x200, "S45.00W"},
      {315, 0, 0x200, "N45.00W"},
      {135, 0x8000000, 0x200, "N45.00W"},
      {45, 0x10000000, 0x200, "S45.00W"},
      {45, 0x10000, 0x200, "N 45.00 E"},
      {45, 0x30000, 0x200, "NE 45.00"},
      {45, 0x50000, 0x200, "45.00 NE"},
      {200, 0, 0x400, "20.00"},
      {200, 0x10000, 0x400, "SA20.00"},
      {200, 0x10040, 0x400, "20.00"},
      {200, 0x40000, 0x500, "110.00EA"},
      {359.999, 0, 0x300, "0.00"},
      {30, 0, 0x100, "60.00"},
      {30, 0x10000, 0xA00, "210.00"},  // no letters outside bearings and azimuths
      {135, 0, 0x800, "S45.00E"},
  };
  for (const Case& c : cases) EXPECT_EQ(Azimuth(c.north, c.flags, c.toType), c.expected) << c.north << " " << c.flags;
  EXPECT_EQ(Azimuth(45, -1, 0x200, 1, 0), "N45\xB0" "00'00\"E");
  // The missing 0.036 seconds round up through minutes and degrees to a full turn, which is then
  // written as zero.
  EXPECT_EQ(Azimuth(359.99999, 0x20321000, 0x300, 1, 0), "NA0\xB0" "00'00\"");
  // The helper takes degrees, so 399.9999 grads are scaled by 0.9 first.
  EXPECT_EQ(Azimuth(399.9999 * 0.9, 0, 0x300, 3, 2), "0.00");
  EXPECT_EQ(Azimuth(270, 0, 0x200, 3, 2), "N100.00W");
  EXPECT_EQ(Azimuth(METRICA_NULL, 0, 0x200), "<0>");
  EXPECT_EQ(Azimuth(1, 0, 0x1700), "<0>");
}

TEST_F(MetricaTest, AzimuthConversions) {
  // Conversion adds the half turn and leaves 450 as it is; only the text is brought into one turn.
  EXPECT_DOUBLE_EQ(UNITS_ConvertAzimuth(0x300, 2, 270, 0x400, 2), 450);
  EXPECT_DOUBLE_EQ(UNITS_ConvertAzimuth(0x500, 2, 10, 0x300, 2), 100);
  EXPECT_DOUBLE_EQ(UNITS_ConvertAzimuth(0x300, 2, 100, 0x500, 2), 10);
  EXPECT_EQ(UNITS_ConvertAzimuth(0x300, 2, METRICA_NULL, 0x300, 2), METRICA_NULL);
  // Equal type and unit return the input before any range test, so 1e30 passes here and becomes
  // null in the next line.
  EXPECT_EQ(UNITS_ConvertAzimuth(0x300, 2, 1e30, 0x300, 2), 1e30);
  EXPECT_EQ(UNITS_ConvertAzimuth(0x300, 2, 1e30, 0x400, 2), METRICA_NULL);
  EXPECT_EQ(UNITS_ConvertAzimuth(0x300, 9, 1, 0x400, 2), METRICA_NULL);
  EXPECT_NEAR(UNITS_ConvertAzimuth(0x300, 2, 90, 0x300, 3), 100, 1e-9);
  // The chosen pairing of angles and deflections left and right.
  EXPECT_DOUBLE_EQ(UNITS_ConvertAzimuth(0x300, 2, 30, 0xA00, 2), 210);
  EXPECT_DOUBLE_EQ(UNITS_ConvertAzimuth(0x300, 2, 30, 0xB00, 2), 150);
  EXPECT_DOUBLE_EQ(UNITS_ConvertAzimuth(0x300, 2, 30, 0xC00, 2), 30);
  EXPECT_DOUBLE_EQ(UNITS_ConvertAzimuth(0x300, 2, 30, 0xD00, 2), -30);
  // Every reckoning to every other and back, up to whole turns.
  for (int from = 1; from <= 0x15; ++from)
    for (int to = 1; to <= 0x15; ++to)
      for (int unit : {2, 3, 5}) {
        // Type codes carry the type number in the second byte, hence the shift by 8.
        double there = UNITS_ConvertAzimuth(from << 8, 2, 37.5, to << 8, unit);
        double back = UNITS_ConvertAzimuth(to << 8, unit, there, from << 8, 2);
        // remainder gives the distance to the nearest whole turn, so 397.5 or -322.5 counts as
        // 37.5. A plain modulo could leave a tiny error just under 360 and fail.
        EXPECT_NEAR(std::remainder(back - 37.5, 360), 0, 1e-9) << from << " " << to << " " << unit;
      }
}

// The source unit is fixed at degrees; toUnit comes last so that it can default to degrees as
// well.
std::string Vertical(int fromType, double value, double distance, int flags, int toType, int precision,
                     int toUnit = 2) {
  char text[128];
  if (!UNITS_FormatVertical(fromType, 2, value, distance, flags, toType, toUnit, precision, text, sizeof text, 0))
    return "<0>";
  return text;
}

TEST_F(MetricaTest, VerticalConversions) {
  // A 10 percent grade is atan(0.1) = 5.7106 degrees above the horizon, and 90 less that is the
  // zenith angle 84.2894.
  EXPECT_NEAR(UNITS_ConvertVertical(0x400, 2, 10, 0xB00, 2), 84.2894, 1e-4);
  EXPECT_NEAR(UNITS_ConvertVertical(0xB00, 2, 84.2894, 0x400, 2), 10.0, 1e-4);
  EXPECT_NEAR(UNITS_ConvertVertical(0xB00, 2, 95, 0x100, 2), -5, 1e-12);
  EXPECT_NEAR(UNITS_ConvertVertical(0xB00, 2, 63.4349488, 0x500, 2), 2.0, 1e-7);
  // By default the 10 is a horizontal distance: 10 / tan(60) = 5.7735. Flag 0x20000 makes it a
  // slope distance: 10 * cos(60) = 5.
  EXPECT_NEAR(UNITS_ConvertVerticalwithDistance(0xB00, 2, 60, 10, 0, 0x700, 2), 5.7735, 1e-4);
  EXPECT_NEAR(UNITS_ConvertVerticalwithDistance(0xB00, 2, 60, 10, 0x20000, 0x700, 2), 5.0, 1e-12);
  EXPECT_EQ(UNITS_ConvertVertical(0xB00, 2, 60, 0x700, 2), METRICA_NULL);
  EXPECT_EQ(UNITS_ConvertVertical(0xB00, 2, 60, 0x800, 2), METRICA_NULL);
  EXPECT_EQ(UNITS_ConvertVertical(0x800, 2, 60, 0xB00, 2), METRICA_NULL);
  EXPECT_EQ(UNITS_ConvertVertical(0x800, 2, 60, 0x800, 2), 60);  // equal types: unchanged
  EXPECT_DOUBLE_EQ(UNITS_ConvertVertical(0x40000, 2, 60, 0x200, 2), 120);
  EXPECT_NEAR(UNITS_ConvertVertical(0xB00, 2, 100, 0x100, 3), -11.111111111, 1e-8);
}

TEST_F(MetricaTest, VerticalTypesRoundTrip) {
  const double zenith = 63.5;
  for (int type = 0x100; type <= 0x1400; type += 0x100) {
    // 0x700 needs a distance and is covered by the loop below; 0x800 has no conversion to or from
    // other types.
    if (type == 0x700 || type == 0x800) continue;
    for (int unit : {2, 3}) {
      double there = UNITS_ConvertVertical(0xB00, 2, zenith, type, unit);
      EXPECT_NEAR(UNITS_ConvertVertical(type, unit, there, 0xB00, 2), zenith, 1e-9) << std::hex << type;
      EXPECT_DOUBLE_EQ(UNITS_ConvertVertical(type, unit, there, type, unit), there);
    }
  }
  for (int slope : {0, 0x20000}) {
    double d = UNITS_ConvertVerticalwithDistance(0xB00, 2, zenith, 10, slope, 0x700, 2);
    EXPECT_NEAR(UNITS_ConvertVerticalwithDistance(0x700, 2, d, 10, slope, 0xB00, 2), zenith, 1e-9);
  }
}

int InvertedOrder() { return 1; }

// Ratios are run to rise, and flag 0x10000 swaps the sides. Type 0x500 holds the second side at 1,
// so 95 gives -11.4:1, while 0x600 holds the smaller side at 1 unless it is zero. Types 0x800,
// 0xA00 and 0x900 give fixed text, and the empty one is still a success. A vertical distance
// without a distance falls back to the zenith text, although the conversion returns null.
TEST_F(MetricaTest, VerticalText) {
  struct Case {
    double zenith;
    int toType, precision, flags;
    const char* expected;
  } cases[] = {
      {63.4349488, 0x500, 1, 0, "2:1"},
      {63.4349488, 0x600, 1, 0x10000, "1:2"},
      {26.5650512, 0x600, 1, 0, "1:2"},
      {90, 0x600, 1, 0, "1:0"},
      {90, 0x600, 1, 0x10000, "0:1"},
      {0, 0x600, 1, 0, "0:1"},
      {90, 0x400, 1, 0, "0.0"},
      {95, 0x400, 4, 0, "-8.7489"},
      {95, 0x500, 1, 0, "-11.4:1"},
      {84.2894, 0x400, 1, 0x20, "10%"},
      {84.2894, 0xC00, 1, 0, "100"},
      {95, 0x100, 2, 0x10, "H-5.00"},
      {95, 0x200, 2, 0x10, "N85.00"},
      {95, 0xB00, 98, 0x10, "Z95.0000"},  // the angle unit's default decimals
      {-10, 0xB00, 2, 0, "350.00"},  // brought into one turn
      {60, 0x800, 2, 0, "*"},
      {60, 0xA00, 2, 0, "X"},
      {60, 0x900, 2, 0, ""},
      {60, 0x700, 2, 0x10, "Z60.00"},  // no distance: the zenith instead
  };
  for (const Case& c : cases)
    EXPECT_EQ(Vertical(0xB00, c.zenith, METRICA_NULL, c.flags, c.toType, c.precision), c.expected)
        << c.zenith << " " << std::hex << c.toType;
  EXPECT_EQ(Vertical(0xB00, 60, 10, 0x10, 0x700, 4), "d5.7735");
  EXPECT_EQ(Vertical(0xB00, 60, 10, 0x20000, 0x700, 1), "5.0");
  EXPECT_EQ(Vertical(0xB00, METRICA_NULL, METRICA_NULL, 0, 0xB00, 2), "<0>");
  EXPECT_EQ(Vertical(0xB00, 60, METRICA_NULL, 0, 0x1600, 2), "<0>");
  // The order callback has the effect of flag 0x10000 here: without it this zenith reads 2:1.
  UNITS_SetGeneralCallbacks(nullptr, nullptr, nullptr, InvertedOrder);
  EXPECT_EQ(Vertical(0xB00, 63.4349488, METRICA_NULL, 0, 0x600, 1), "1:2");
}

TEST_F(MetricaTest, VerticalDistanceTypeHasTextsWithoutADistance) {
  EXPECT_EQ(std::string(UNITS_GetDescription(7, 0x700)), "Vertical distance");
  EXPECT_EQ(std::string(UNITS_GetAbbreviated(7, 0x700)), "d");
  // The conversion has to come after the two text lookups, since it checks that they leave no
  // distance behind.
  EXPECT_EQ(UNITS_ConvertVertical(0xB00, 2, 60, 0x700, 2), METRICA_NULL);  // the lent distance is taken back
}

}  // namespace
