// Coordinates: grid values as lengths, latitudes and longitudes as angles with hemisphere letters.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "libs/metrica/Metrica.h"
#include "libs/metrica/tests/MetricaFixture.h"

namespace {

using metrica::testing::MetricaTest;

// Checks coordinate text, coordinate parsing, and then the two against each other by formatting a
// value and reading it back. Grid types behave like lengths, and types 0x300 to 0x500 like angles
// that can carry hemisphere letters. The helper uses the same unit for source and target, so its
// results show formatting and not unit conversion.
std::string Coordinate(int fromType, double value, int flags, int toType, int unit, int precision) {
  char text[128] = "";
  if (!UNITS_FormatCoordinate(fromType, unit, value, METRICA_NULL, flags, toType, unit, precision, text,
                              sizeof text, 0))
    return "<0>";
  return text;
}

// Returns one decimal. The code it is given is the bare type 0x600, without the unit.
int Five(int, int kind, int code, int) {
  EXPECT_EQ(kind, 13);
  EXPECT_EQ(code, 0x600);
  return 1;
}

// Flag 0x40000000 puts the letter after the number, and the sign bit added to it puts the letter
// in front; the letter then replaces the minus. Latitude and longitude do not convert into each
// other, nor do easting and northing.
TEST_F(MetricaTest, CoordinateText) {
  EXPECT_EQ(Coordinate(0x400, -12.5, 0x40000000, 0x400, 2, 2), "12.50s");
  EXPECT_EQ(Coordinate(0x400, -12.5, static_cast<int>(0xC0000000), 0x400, 2, 2), "s12.50");
  EXPECT_EQ(Coordinate(0x500, 12.5, 0x40000000, 0x500, 2, 2), "12.50E");
  EXPECT_EQ(Coordinate(0x500, -12.5, 0x40000000, 0x500, 2, 2), "12.50W");
  EXPECT_EQ(Coordinate(0x400, 12.5, 0x40000000, 0x400, 2, 2), "12.50N");
  EXPECT_EQ(Coordinate(0x300, -12.5, 0x40000000, 0x300, 2, 2), "-12.50");  // no letter for lat-long
  EXPECT_EQ(Coordinate(0x400, 12.5, 0x40201000, 0x400, 1, 0), "12 30'00\"N");
  EXPECT_EQ(Coordinate(0x700, 1234.5, 0, 0x600, 1, 2), "<0>");  // easting to northing
  EXPECT_EQ(Coordinate(0x600, 1234.5, 0x20, 0x600, 1, 2), "1234.50");  // no coordinate texts
  EXPECT_EQ(Coordinate(0x600, 1234.5, 0, 0x600, 1, 98), "1234.5000");
  EXPECT_EQ(Coordinate(0x600, METRICA_NULL, 0, 0x600, 1, 2), "<0>");
  EXPECT_EQ(Coordinate(0xB00, 1, 0, 0xB00, 1, 2), "<0>");
  // Installed only now, because the default of four decimals checked above would otherwise be
  // replaced.
  UNITS_SetCoordinateCallbacks(nullptr, nullptr, Five, nullptr);
  EXPECT_EQ(Coordinate(0x600, 1234.56, 0, 0x600, 1, 98), "1234.6");
  char text[32];
  // Kind 13 codes join type and unit: 0x402 is latitude in degrees.
  ASSERT_EQ(UNITS_FormatUnit(13, 0x402, -12.5, METRICA_NULL, 0x40000000, 0x502, 2, text, sizeof text, 0), 0);
  ASSERT_EQ(UNITS_FormatUnit(13, 0x402, -12.5, METRICA_NULL, 0x40000000, 0x402, 2, text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "12.50s");
}

// A letter may stand on either side of the number and sets the sign. A closing capital S is taken
// as seconds, so 12.5S is 12.5 / 3600 degrees, and lower case is needed for south. Plain
// arithmetic is accepted too.
TEST_F(MetricaTest, CoordinateParsing) {
  struct Case {
    int type;
    const char* text;
    double expected;
  } cases[] = {
      {0x400, "S12.5", -12.5},  {0x400, "s 12.5", -12.5}, {0x400, "12.5s", -12.5},
      {0x400, "N12.5", 12.5},   {0x500, "12.5W", -12.5},  {0x500, "w12.5", -12.5},
      {0x400, "12.50s", -12.5}, {0x300, "-12.5", -12.5},  {0x400, "12.5S", 12.5 / 3600},  // "S" reads as seconds
      {0x600, "12.5 + 1", 13.5},
  };
  for (const Case& c : cases) {
    double value = 0;
    int type = 0, more = 0;
    ASSERT_EQ(UNITS_ParseCoordinate(c.type, 2, c.text, c.type, 2, &value, &type, &more), 1) << c.text;
    EXPECT_NEAR(value, c.expected, 1e-9) << c.text;
    EXPECT_EQ(type, c.type) << c.text;
  }
  double value;
  int type;
  EXPECT_EQ(UNITS_ParseCoordinate(0x400, 2, std::string(512, '1').c_str(), 0x400, 2, &value, &type, nullptr), 0);
  EXPECT_EQ(UNITS_ParseCoordinate(0xB00, 2, "1", 0xB00, 2, &value, &type, nullptr), 0);
  // A refused parse still writes its output, as null.
  EXPECT_EQ(value, METRICA_NULL);
  int flags = 0;
  ASSERT_EQ(UNITS_ParseUnit(13, 0x402, 0, "12.5s", 0x402, &value, &flags, 0), 1);
  EXPECT_NEAR(value, -12.5, 1e-12);
  EXPECT_EQ(flags, 0x400 | 2);
}

double InternationalFoot() { return 0.3048; }

TEST_F(MetricaTest, FormatThenParseReturnsTheValue) {
  // Grid types in every length unit but the packed feet and inches.
  for (int type : {0x100, 0x200, 0x600, 0x700, 0x800, 0x900, 0xA00})
    for (int unit = 1; unit <= 16; ++unit) {
      if (unit == 9 || unit == 15) continue;
      std::string text = Coordinate(type, 1234.5678, 0, type, unit, 4);
      double back = 0;
      ASSERT_EQ(UNITS_ParseCoordinate(type, unit, text.c_str(), type, unit, &back, nullptr, nullptr), 1) << text;
      // Four printed decimals allow an error of half the last place, 0.00005.
      EXPECT_NEAR(back, 1234.5678, 0.00005) << type << " " << unit << " " << text;
    }
  // Feet and inches round-trip only as length text with their words (flag 0x20, which the
  // coordinate formatter does not pass on), whole or fractional inches and the international foot.
  UNITS_SetConversionFactor(InternationalFoot);
  for (int unit : {9, 15})
    for (int selector : {0, 4}) {
      // Packed feet and inches: 5.06 is 5 feet 6 inches and 5.065 is 5 feet 6.5 inches.
      double packed = selector ? 5.065 : 5.06;
      char text[64];
      ASSERT_EQ(UNITS_FormatCoordinate(0x600, unit, packed, METRICA_NULL, 0x20, 0x600, unit, selector << 16, text,
                                       sizeof text, 0),
                1);
      EXPECT_EQ(std::string(text).find("ft"), std::string::npos) << text;
      ASSERT_EQ(UNITS_FormatLinear(unit, packed, METRICA_NULL, 0x20, unit, selector << 16, text, sizeof text, 0), 1);
      double metres = 0;
      // The target is metres, unit 1, so the words in the text must supply the feet and inches.
      ASSERT_EQ(UNITS_ParseCoordinate(0x600, 1, text, 0x600, 1, &metres, nullptr, nullptr), 1) << text;
      EXPECT_NEAR(metres, UNITS_ConvertLinear(7, 5, 1) + UNITS_ConvertLinear(10, selector ? 6.5 : 6, 1), 1e-9) << text;
    }
  // The foot is shared library state, so it is put back before the rest of the test.
  UNITS_SetConversionFactor(nullptr);
  // Latitudes and longitudes in every angle unit, with and without letters.
  for (int type : {0x300, 0x400, 0x500})
    for (int unit = 2; unit <= 7; ++unit)
      for (int flags : {0, 0x40000000, static_cast<int>(0xC0000000)}) {
        // The same angle is expressed in each unit first, so sizes range from 0.2 radians to over
        // 44000 seconds.
        double v = UNITS_ConvertAngular(2, -12.345678, unit);
        char text[64];
        ASSERT_EQ(UNITS_FormatCoordinate(type, unit, v, METRICA_NULL, flags, type, unit, 6, text, sizeof text, 0), 1);
        double back = 0;
        ASSERT_EQ(UNITS_ParseCoordinate(type, unit, text, type, unit, &back, nullptr, nullptr), 1) << text;
        EXPECT_NEAR(back, v, 0.51e-6) << type << " " << unit << " " << text;  // within the printed decimals
      }
  // Degrees-minutes-seconds text reads back through the angle language.
  char text[64];
  // 0.5125 degrees is 30.75 minutes, so 30 minutes 45 seconds. The closing s must read back as
  // south and not as a seconds mark.
  ASSERT_EQ(UNITS_FormatCoordinate(0x400, 2, -12.5125, METRICA_NULL, 0x40001000, 0x400, 1, 0, text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "12 30 45s");
  double back;
  ASSERT_EQ(UNITS_ParseCoordinate(0x400, 2, text, 0x400, 2, &back, nullptr, nullptr), 1);
  EXPECT_NEAR(back, -12.5125, 1e-9);
}

}  // namespace
