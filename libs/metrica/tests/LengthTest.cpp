// Lengths: the project foot, conversions, slope reduction and feet-and-inches text.

#include <gtest/gtest.h>

#include <string>

#include "libs/metrica/Metrica.h"
#include "libs/metrica/tests/MetricaFixture.h"

namespace {

using metrica::testing::MetricaTest;

// Checks conversions and formatted text for lengths, areas, volumes and temperatures. Lengths and
// volumes depend on the project foot, which has this value until a foot callback replaces it, so
// their tests use the fixture that removes the callback again. Areas and temperatures run under
// the base fixture. Most quantities are converted there and back over all pairs of units, and the
// formatted texts are compared with fixed strings.
constexpr double kSurveyFoot = 1200.0 / 3937.0;
double InternationalFoot() { return 0.3048; }

class LengthTest : public MetricaTest {
 protected:
  void TearDown() override {
    UNITS_SetConversionFactor(nullptr);
    MetricaTest::TearDown();
  }
};

// Puts "<0>" in front of the text when the call returns 0, because a refused call may still have
// written something. One string comparison then covers both the result code and the buffer.
std::string Linear(int from, double value, double zenith, int flags, int to, int precision) {
  char text[128] = "";
  if (!UNITS_FormatLinear(from, value, zenith, flags, to, precision, text, sizeof text, 0))
    return std::string("<0>") + text;
  return text;
}

TEST_F(LengthTest, ProjectFootFollowsTheFootCallback) {
  EXPECT_DOUBLE_EQ(UNITS_ConvertLinear(8, 1.0, 1), kSurveyFoot);
  EXPECT_DOUBLE_EQ(UNITS_ConvertLinear(7, 1.0, 1), 0.3048);
  // Unit 16 is the survey foot and unit 7 the international foot, both fixed; unit 8 is the one
  // that follows the callback, as the second half shows.
  EXPECT_DOUBLE_EQ(UNITS_ConvertLinear(16, 1.0, 1), kSurveyFoot);
  UNITS_SetConversionFactor(InternationalFoot);
  UNITS_FOOT_CALLBACK installed = nullptr;
  // The getter stores the callback through its argument and returns that same argument.
  EXPECT_EQ(UNITS_GetConversionFactor(&installed), &installed);
  EXPECT_EQ(installed, InternationalFoot);
  EXPECT_DOUBLE_EQ(UNITS_ConvertLinear(8, 1.0, 1), 0.3048);
  EXPECT_DOUBLE_EQ(UNITS_ConvertLinear(7, 1.0, 1), 0.3048);
  EXPECT_DOUBLE_EQ(UNITS_ConvertLinear(16, 1.0, 1), kSurveyFoot);
  EXPECT_DOUBLE_EQ(UNITS_ConvertLinear(12, 1.0, 1), 1609.344);
}

TEST_F(LengthTest, FeetAndInchesArePackedOneWay) {
  // Unit 9 packs inches into the two digits after the point: 1.6764 m is about 5 ft 6 in, written
  // 5.06. The way back reads 5.06 as decimal feet, so the pair does not round-trip.
  EXPECT_NEAR(UNITS_FromMeters(9, 1.6764), 5.06, 1e-4);
  EXPECT_DOUBLE_EQ(UNITS_ToMeters(9, 5.06), 5.06 * kSurveyFoot);
  EXPECT_DOUBLE_EQ(UNITS_ToMeters(15, 5.06), 5.06 * kSurveyFoot);
  EXPECT_EQ(UNITS_ToMeters(17, 1.0), METRICA_NULL);
  EXPECT_EQ(UNITS_FromMeters(1, METRICA_NULL), METRICA_NULL);
  EXPECT_EQ(UNITS_ConvertLinear(18, 1.0, 1), METRICA_NULL);
  EXPECT_DOUBLE_EQ(UNITS_ConvertLinear(0x40000, 2.0, 2), 2000);
}

TEST_F(LengthTest, EveryUnitRoundTrips) {
  // Both foot definitions are tried, because the factors of the foot-based units change with the
  // callback.
  for (bool callback : {false, true}) {
    UNITS_SetConversionFactor(callback ? InternationalFoot : nullptr);
    for (int from = 1; from <= 16; ++from)
      for (int to = 1; to <= 16; ++to) {
        if (to == 9 || to == 15 || from == 9 || from == 15) continue;  // packed one way
        double there = UNITS_ConvertLinear(from, 12.345, to);
        EXPECT_NEAR(UNITS_ConvertLinear(to, there, from), 12.345, 1e-9) << from << " " << to;
      }
  }
}

TEST_F(LengthTest, FeetAndInchesText) {
  struct Case {
    double packed;
    int flags, precision;
    const char* expected;
  } cases[] = {
      {5.065, 0x20, 0x40000, "5ft 6 1/2in"},
      {5.06, 0x20, 0x40000, "5ft 6 in"},
      {5.0075, 0, 0x30000, "5 0 3/4"},
      {5.005, 0, 0x30000, "5 0 1/2"},
      {5.0003125, 0, 0x60000, "5 0 1/32"},
      {5.065, 0x20, 2, "5ft 6.50in"},
      {5.065, 0x20, 0x70002, "5ft 6.50in"},  // selector 7: decimal inches
      {5.11999, 0x20, 0, "5ft 12in"},        // no carry into the feet
      {-5.065, 0, 0x40000, "-5 -6 1/2"},
  };
  // The digits after the point are inches: 5.065 is 5 ft 6.5 in and 5.0003125 is 5 ft 0.03125 in,
  // or 1/32. The upper half of the precision selects a fraction form, and fractions come out
  // reduced. A negative length carries its sign on both parts.
  for (const Case& c : cases) EXPECT_EQ(Linear(9, c.packed, METRICA_NULL, c.flags, 9, c.precision), c.expected);
  // 11.999 inches round up to 12 with each fraction selector, and the foot count stays at 5 here
  // too.
  for (int selector = 1; selector <= 6; ++selector)
    EXPECT_EQ(Linear(9, 5.11999, METRICA_NULL, 0x20, 9, selector << 16), "5ft 12 in") << selector;
  EXPECT_EQ(Linear(15, 5.065, METRICA_NULL, 0x20, 15, 0x40000), "5ft 6 1/2in");
  // Between the two units the packed value is read as decimal feet: 5.065 ft is 5 ft 0.78 in.
  EXPECT_EQ(Linear(9, 5.065, METRICA_NULL, 0x20, 15, 0x40000), "5ft 0 3/4in");
}

TEST_F(LengthTest, SlopeReductionAndPrefixes) {
  struct Case {
    double zenith;
    int flags;
    const char* expected;
  } cases[] = {
      {60, 0x1000, "8.660"},
      {0, 0x1000, "0.000"},
      {60, 0x1000 | 0x10 | 0x40, "H8.660"},
      {60, 0x2000 | 0x10 | 0x40, "S11.547"},
      {90, 0x2000 | 0x10 | 0x40, "SD10.000"},
      {0, 0x2000 | 0x10 | 0x40, "H10.000"},  // 0x2000 is dropped at zenith 0
      {60, 0x3000, "10.000"},                // both: nothing happens
      {METRICA_NULL, 0x1000 | 0x10 | 0x40, "10.000"},
      {METRICA_NULL, 0x2000 | 0x10, "SD10.000"},
      {60, 0x2000 | 0x30, "SD11.547m"},
  };
  // 0x1000 multiplies by the sine of the zenith angle, 10 * sin 60 = 8.660, and 0x2000 divides by
  // it, 10 / sin 60 = 11.547. At zenith 0 the division would be by zero. A null zenith means no
  // reduction, yet 0x2000 with the prefix flag still writes SD.
  for (const Case& c : cases) EXPECT_EQ(Linear(1, 10, c.zenith, c.flags, 1, 98), c.expected) << c.flags;
}

TEST_F(LengthTest, HugeLengthsAreWrittenShort) {
  // The call returns 0 but leaves a short text of the value as given, 2e+12 metres, and not of the
  // converted 2e+9 kilometres.
  EXPECT_EQ(Linear(1, 2e12, METRICA_NULL, 0, 5, 98), "<0>2e+12");
  EXPECT_EQ(Linear(1, 2e12, METRICA_NULL, 0, 1, 0), "2000000000000");
  EXPECT_EQ(Linear(1, METRICA_NULL, METRICA_NULL, 0, 5, 98), "<0>-9.99e+29");
  EXPECT_EQ(Linear(1, 1.5, METRICA_NULL, 0x20, 7, 98), "4.92ft");
  // Unit 18 is outside the table. Nothing follows the mark, since the buffer holds an empty text.
  EXPECT_EQ(Linear(1, 1.5, METRICA_NULL, 0, 18, 98), "<0>");
}

// Collects one bit per callback that ran: 1 for the unit, 2 for the decimals, 4 for the format.
// The value 7 therefore means that all three were asked.
int gAsked = 0;
int ProjectUnit(int kind) {
  gAsked |= 1;
  return kind == 8 ? 0x20007 : 0;
}
// The code arrives with the as-per-project bit still set next to the unit, 0x20007 and not 7.
int Precision(int decimals, int, int code, int) {
  gAsked |= 2;
  EXPECT_EQ(code, 0x20007);
  return decimals + 1;
}
// Leaves the values behind its pointers alone, so the text shows the effect of the other two
// callbacks.
void Format(int, int, int, double, double zenith, int*, int*, int*, int*) {
  gAsked |= 4;
  EXPECT_EQ(zenith, METRICA_NULL);
}

TEST_F(LengthTest, CallbacksOnlyForAnAsPerProjectTarget) {
  UNITS_SetGeneralCallbacks(nullptr, ProjectUnit, nullptr, nullptr);
  UNITS_SetLinearCallbacks(nullptr, nullptr, Precision, Format);
  gAsked = 0;
  EXPECT_EQ(Linear(1, 1.5, METRICA_NULL, 0, 1, 98), "1.500");
  // A target that names its unit directly must not consult the callbacks, even though they are
  // installed.
  EXPECT_EQ(gAsked, 0);
  // Converted as unit 1, written with the decimals and texts of the project unit 7.
  EXPECT_EQ(Linear(1, 1.5, METRICA_NULL, 0x20, 0x20001, 98), "1.500ft");
  EXPECT_EQ(gAsked, 7);
  // With no unit in the target, the project unit serves for the conversion too: 0.3048 m is 1 ft.
  // Its two table decimals become three through Precision.
  EXPECT_EQ(Linear(1, 0.3048, METRICA_NULL, 0x20, 0x20000, 98), "1.000ft");
}

TEST_F(MetricaTest, AreaConversionAndFormat) {
  // An acre is 43560 square feet.
  EXPECT_NEAR(UNITS_ConvertArea(11, 1.0, 7), 43560, 1e-9);
  EXPECT_DOUBLE_EQ(UNITS_ConvertArea(6, 2.0, 1), 20000);
  EXPECT_DOUBLE_EQ(UNITS_ToSquareMeters(2, 1.0), 1e6);
  EXPECT_DOUBLE_EQ(UNITS_FromSquareMeters(6, 20000), 2);
  for (int from = 1; from <= 12; ++from)
    for (int to = 1; to <= 12; ++to)
      EXPECT_NEAR(UNITS_ConvertArea(to, UNITS_ConvertArea(from, 3.5, to), from), 3.5, 1e-9) << from << " " << to;

  char text[64];
  // Above the size limit the result is 0 with a short text, even when source and target units are
  // the same.
  EXPECT_EQ(UNITS_FormatArea(1, 2e11, 0, 1, 2, text, sizeof text, 0), 0);
  EXPECT_STREQ(text, "2e+11");
  EXPECT_EQ(UNITS_FormatArea(1, 20000, 0x20, 6, 98, text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "2.0ha");
  EXPECT_EQ(UNITS_FormatArea(1, 20000, 0, 6, 3, text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "2.000");
  EXPECT_EQ(UNITS_FormatArea(1, 1, 0, 14, 3, text, sizeof text, 0), 0);
}

TEST_F(LengthTest, VolumesFollowTheProjectFoot) {
  EXPECT_DOUBLE_EQ(UNITS_ConvertVolume(2, 1.0, 1), 1000);
  EXPECT_NEAR(UNITS_ConvertVolume(10, 1.0, 2), 0.7645594, 1e-7);
  EXPECT_NEAR(UNITS_ConvertVolume(5, 7.25, 5), 7.25, 1e-15);
  EXPECT_DOUBLE_EQ(UNITS_ToCubicMeters(1, 1000), 1);
  EXPECT_DOUBLE_EQ(UNITS_FromCubicMeters(4, 1), 1e6);
  UNITS_SetConversionFactor(InternationalFoot);
  // A cubic yard is 27 cubic feet: 27 * 0.3048^3 = 0.764554857984, where the survey foot gave
  // 0.7645594 above. The tighter tolerance separates the two.
  EXPECT_NEAR(UNITS_ConvertVolume(10, 1.0, 2), 0.764554857984, 1e-12);
  EXPECT_DOUBLE_EQ(UNITS_ConvertVolume(7, 1.0, 8), 1.0);
  for (int from = 1; from <= 12; ++from)
    for (int to = 1; to <= 12; ++to)
      EXPECT_NEAR(UNITS_ConvertVolume(to, UNITS_ConvertVolume(from, 3.5, to), from), 3.5, 1e-9) << from << " " << to;

  char text[64];
  EXPECT_EQ(UNITS_FormatVolume(2, 1.5, 0x20, 1, 98, text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "1500.00L");
  // 1e9 cubic kilometres are 1e21 litres; the limit applies although no conversion is needed.
  EXPECT_EQ(UNITS_FormatVolume(6, 1e9, 0, 6, 1, text, sizeof text, 0), 0);  // above 1e20 litres
  EXPECT_STREQ(text, "1e+09");
}

TEST_F(MetricaTest, Temperatures) {
  // The units are 1 Celsius, 2 Kelvin and 3 Fahrenheit. They differ by an offset as well as a
  // factor, so a lone scale factor would not do: 100 * 1.8 + 32 = 212.
  EXPECT_DOUBLE_EQ(UNITS_ConvertTemperature(1, 100, 3), 212);
  EXPECT_NEAR(UNITS_ConvertTemperature(3, 32, 2), 273.15, 1e-12);
  EXPECT_DOUBLE_EQ(UNITS_ConvertTemperature(2, 0, 1), -273.15);
  EXPECT_DOUBLE_EQ(UNITS_ToCelcius(2, 273.15), 0);
  EXPECT_DOUBLE_EQ(UNITS_FromCelcius(3, 0), 32);
  for (int from = 1; from <= 3; ++from)
    for (int to = 1; to <= 3; ++to)
      EXPECT_NEAR(UNITS_ConvertTemperature(to, UNITS_ConvertTemperature(from, 21.5, to), from), 21.5, 1e-9);

  char text[64];
  // The size limit for temperatures lies between the 400000 accepted below and this 600000.
  EXPECT_EQ(UNITS_FormatTemperature(1, 600000, 0, 1, 2, text, sizeof text, 0), 0);
  EXPECT_STREQ(text, "6e+05");
  EXPECT_EQ(UNITS_FormatTemperature(1, 400000, 0x20, 1, 98, text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "400000.00C");
  EXPECT_EQ(UNITS_FormatUnit(12, 1, 100, 0, 0x20, 3, 1, text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "212.0F");
}

}  // namespace
