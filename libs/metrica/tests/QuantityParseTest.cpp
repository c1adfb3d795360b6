// Azimuth, area, volume, temperature and pressure expressions and their front-ends.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "libs/metrica/Metrica.h"
#include "libs/metrica/parse/AzimuthLanguage.h"
#include "libs/metrica/tests/MetricaFixture.h"

namespace {

using metrica::testing::MetricaTest;

// Messages the library reports through CollectError. The vector is global because the callback is
// a plain function pointer with no user data; SetUp empties it, so no test sees another test's
// messages.
std::vector<std::string> gErrors;
void CollectError(const char* message) { gErrors.push_back(message); }

class QuantityParseTest : public MetricaTest {
 protected:
  void SetUp() override {
    MetricaTest::SetUp();
    gErrors.clear();
    UNITS_SetGeneralCallbacks(CollectError, nullptr, nullptr, nullptr);
  }
};

// Builds the marker as a one-character string. Written as a hex escape inside a literal it would
// swallow the digits behind it, since such an escape takes every hex digit that follows.
std::string M(int marker) { return std::string(1, static_cast<char>(marker)); }

// Mark turns bearing notation into one marker byte ahead of the number, wherever the letters
// stood: "N45.3020E" and "45NA" both end as marker plus digits. A quadrant prefix does the same,
// so "3/25.3" gets the marker of S..W, while "15/2" stays a division. A minus between numbers
// becomes "+-", but a leading one stays.
TEST(MetricaAzimuthMarking, LettersDigitsAndOperators) {
  using metrica::azimuth::Mark;
  struct Case {
    const char* text;
    std::string marked;
  } cases[] = {
      {"N45.3020E", M(200) + "45.3020"},
      {"45NA", M(208) + "45"},
      {"3/25.3", M(203) + "25.3"},
      {"10-5", "10+-5"},
      {"12**15", "12>15"},
      {"S30W+5", M(203) + "30+5"},
      {"5/2", M(204) + "2"},
      {"15/2", "15/2"},
      {"-45", "-45"},
      {"s 30 w", M(203) + "30"},
      {"AL 12", M(205) + "12"},
      {"DR12", M(206) + "12"},
      {"N45", "N45"},  // a lone first letter is left
      {"(N10E+5)", "(" + M(200) + "10+5)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Mark(c.text), c.marked) << c.text;
}

// Run takes text that is already marked. Its third argument is the marker applied when the text
// has none, hence 200 for "45". Two different markers leave no single one to report: 10 + (-10)
// gives 0 with appliedMarker -1. Blanks separate degrees, minutes and seconds: 12 + 30/60 +
// 45/3600 = 12.5125.
TEST_F(QuantityParseTest, AzimuthLanguage) {
  using metrica::azimuth::Run;
  using metrica::azimuth::Context;
  struct Case {
    std::string marked;
    double expected;
    int applied;
  } cases[] = {
      {"45", 45, 200},
      {"45+10", 55, 200},
      {"45+-10", 35, 200},
      {M(202) + "30", 150, 202},
      {M(200) + "10+" + M(201) + "10", 0, -1},
      {"12 30 45", 12.5125, 200},
      {"(45)*2", 90, 200},
  };
  for (const Case& c : cases) {
    // Run returns 0 on success, unlike the UNITS_Parse functions, which return 1. The outcome is
    // left in Context(), so it is read before the next Run.
    ASSERT_EQ(Run(c.marked, 2, 200), 0) << c.marked;
    EXPECT_NEAR(Context().result, c.expected, 1e-9) << c.marked;
    EXPECT_EQ(Context().appliedMarker, c.applied) << c.marked;
  }
  // The bare minus is refused here; the accepted form is "45+-10", which is what Mark makes of it.
  EXPECT_NE(Run("45-10", 2, 200), 0);
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // rest of the message open.
  EXPECT_EQ(gErrors.back().rfind("parse error", 0), 0u);
  gErrors.clear();
  EXPECT_NE(Run("abc", 2, 200), 0);
  EXPECT_EQ(gErrors.back().rfind("Unable to parse angle", 0), 0u);
  EXPECT_NE(Run("10/(5-5)", 2, 200), 0);
}

TEST_F(QuantityParseTest, EveryMarkerGivesItsNorthAzimuth) {
  // Indexed by marker - 200. Run does not bring results into one turn, so negative azimuths stay:
  // marker 201 gives -30 and marker 205 gives 30 - 180 = -150.
  const double expected[] = {30, -30, 150, 210, 150, 210 - 360, -30, 30, 30, 210, 120};
  for (int marker = 200; marker <= 210; ++marker) {
    ASSERT_EQ(metrica::azimuth::Run(M(marker) + "30", 2, 0), 0) << marker;
    EXPECT_NEAR(metrica::azimuth::Context().result, expected[marker - 200], 1e-9) << marker;
    // The same reckoning typed and asked gives the value back, up to whole turns.
    int type = metrica::azimuth::TypeOfMarker(marker);
    double back = UNITS_ConvertAzimuth(0x300, 2, metrica::azimuth::Context().result, type, 2);
    // remainder rounds to the nearest whole turn, so a difference of 359.9999999999 counts as
    // almost 0, where fmod would leave it near 360.
    EXPECT_NEAR(std::remainder(back - 30, 360), 0, 1e-9) << marker;
  }
  // A single number of 4 + 196 = 200 characters; the trailing zeros must neither cut it short nor
  // change its value.
  std::string term = "12.5" + std::string(196, '0');
  ASSERT_EQ(term.size(), 200u);
  ASSERT_EQ(metrica::azimuth::Run(term, 2, 200), 0);
  EXPECT_DOUBLE_EQ(metrica::azimuth::Context().result, 12.5);
}

// The front-end marks, runs and converts in one call. The type it hands back tells the notation
// that was typed: 0x600 for N..E, the input type when there are no letters.
TEST_F(QuantityParseTest, AzimuthFrontEnd) {
  double value;
  int type, unit;
  ASSERT_EQ(UNITS_ParseAzimuth(0x300, 2, "N45E", 0x300, 2, &value, &type, &unit), 1);
  EXPECT_NEAR(value, 45, 1e-9);
  EXPECT_EQ(type, 0x600);
  ASSERT_EQ(UNITS_ParseAzimuth(0x300, 2, "45", 0x300, 2, &value, &type, &unit), 1);
  EXPECT_EQ(type, 0x300);
  EXPECT_EQ(unit, 2);
  // Two notations in one text leave no single type, so 0 comes back, as appliedMarker -1 does in
  // Run.
  ASSERT_EQ(UNITS_ParseAzimuth(0x300, 2, "N10E+N10W", 0x300, 2, &value, &type, &unit), 1);
  EXPECT_EQ(type, 0);
  // The plain 5 is added to the bearing's angle: 180 + 30 + 5 = 215.
  ASSERT_EQ(UNITS_ParseAzimuth(0x300, 2, "S30W+5", 0x300, 2, &value, &type, &unit), 1);
  EXPECT_NEAR(value, 215, 1e-9);
  ASSERT_EQ(UNITS_ParseAzimuth(0x300, 2, "S10E", 0x200, 2, &value, &type, &unit), 1);
  EXPECT_NEAR(value, 170, 1e-9);
  ASSERT_EQ(UNITS_ParseAzimuth(0x300, 2, "N10W", 0x300, 2, &value, &type, &unit), 1);
  EXPECT_NEAR(value, 350, 1e-9);  // brought into one turn
  ASSERT_EQ(UNITS_ParseAzimuth(0x1700, 2, "45", 0x300, 2, &value, &type, &unit), 1);
  EXPECT_EQ(type, 0x300);  // an invalid input type reads as north azimuth
  // A single digit before the slash is read as a notation prefix, giving 180 - 2 = 178; the two
  // digits of "15/2" below make it a division, 7.5.
  ASSERT_EQ(UNITS_ParseAzimuth(0x300, 2, "5/2", 0x300, 2, &value, &type, &unit), 1);
  EXPECT_EQ(type, 0xB00);
  EXPECT_NEAR(value, 178, 1e-9);
  ASSERT_EQ(UNITS_ParseAzimuth(0x300, 2, "15/2", 0x300, 2, &value, &type, &unit), 1);
  EXPECT_NEAR(value, 7.5, 1e-9);
  EXPECT_EQ(UNITS_ParseAzimuth(0x300, 2, "", 0x300, 2, &value, &type, &unit), 0);
  EXPECT_EQ(UNITS_ParseAzimuth(0x300, 2, std::string(512, '1').c_str(), 0x300, 2, &value, &type, &unit), 0);
  EXPECT_EQ(value, METRICA_NULL);
  // A text whose marked form passes 511 characters is read whole.
  std::string many = "1";
  // Gives 1 + 255 * 2 = 511 characters. Mark adds a plus for each of the 255 minuses, so the
  // marked text has 766.
  for (int i = 0; i < 255; ++i) many += "-1";
  ASSERT_EQ(many.size(), 511u);
  ASSERT_GT(metrica::azimuth::Mark(many).size(), 511u);
  ASSERT_EQ(UNITS_ParseAzimuth(0x300, 2, many.c_str(), 0x300, 2, &value, &type, &unit), 1);
  EXPECT_NEAR(value, 1 - 255 + 360, 1e-9);
}

// The tracked value is the unit code the text used, or 0x200000 when it mixed units. A number
// without a unit counts as the input unit: "1 ha + 5000" mixes hectares with square metres and is
// 1.5 ha, while "2 m^2 * 3" stays in unit 1.
TEST_F(QuantityParseTest, AreaVolumeTemperature) {
  struct Case {
    int kind, in, out;
    const char* text;
    double expected;
    int tracked;
  } cases[] = {
      {9, 1, 6, "20000", 2, 1},
      {9, 1, 6, "1 ha + 5000", 1.5, 0x200000},
      {9, 1, 1, "2 m^2 * 3", 6, 1},
      {9, 1, 1, "1 ac", 4046.8726, 11},
      {12, 1, 1, "10 K", -263.15, 2},
      {12, 1, 1, "10 - 3", 7, 1},
      {12, 1, 1, "-3", -3, 1},
      {12, 1, 3, "100", 212, 1},
      {10, 2, 1, "1 m^3 + 1 L", 1001, 0x200000},
      {10, 2, 2, "1.5e1", 15, 2},
      {10, 2, 2, "2e1", 20, 2},
      {10, 2, 2, "(1 + 2) / 3", 1, 2},
  };
  for (const Case& c : cases) {
    double value = 0;
    int flags = 0;
    ASSERT_EQ(UNITS_ParseUnit(c.kind, c.in, 0, c.text, c.out, &value, &flags, 0), 1) << c.text;
    EXPECT_NEAR(value, c.expected, 1e-4) << c.text;
    EXPECT_EQ(flags, c.tracked) << c.text;
  }
  double value;
  int unit;
  ASSERT_EQ(UNITS_ParseTemperature(1, "10 K", 1, &value, &unit), 1);
  EXPECT_NEAR(value, -263.15, 1e-12);
  EXPECT_EQ(UNITS_ParseTemperature(1, "5 furlongs", 1, &value, &unit), 0);
  EXPECT_EQ(gErrors.back().rfind("Unsupported units.", 0), 0u);
  // Without blanks the minus is refused here, although "10 - 3" above gives 7 through
  // UNITS_ParseUnit.
  EXPECT_EQ(UNITS_ParseTemperature(1, "10-3", 1, &value, &unit), 0);
  EXPECT_EQ(UNITS_ParseTemperature(1, "1/0", 1, &value, &unit), 0);
  EXPECT_EQ(gErrors.back().rfind("Divide By Zero", 0), 0u);
  EXPECT_EQ(UNITS_ParseTemperature(9, "1", 1, &value, &unit), 0);
  EXPECT_EQ(value, METRICA_NULL);
}

TEST_F(QuantityParseTest, Pressures) {
  // The arguments are source unit, value, target unit: 1 atmosphere is 1013.25 millibar.
  EXPECT_NEAR(UNITS_ConvertPressure(7, 1, 4), 1013.25, 1e-9);
  EXPECT_NEAR(UNITS_ConvertPressure(2, 29.92, 3), 1013.21, 0.005);
  EXPECT_DOUBLE_EQ(UNITS_ToPascals(8, 1), 6894.757293168);
  EXPECT_DOUBLE_EQ(UNITS_FromPascals(5, 100000), 1);
  EXPECT_EQ(UNITS_ConvertPressure(11, 1, 4), METRICA_NULL);
  // Goes through every pair of the nine units, equal ones included, so a factor that differs
  // between the two directions shows up.
  for (int from = 1; from <= 9; ++from)
    for (int to = 1; to <= 9; ++to)
      EXPECT_NEAR(UNITS_ConvertPressure(to, UNITS_ConvertPressure(from, 3.5, to), from), 3.5, 1e-9);

  char text[64];
  ASSERT_EQ(UNITS_FormatPressure(7, 1, 0x20, 4, 98, text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "1013.25mbar");
  ASSERT_EQ(UNITS_FormatPressure(6, 1e30 / 2, 0, 6, 0, text, sizeof text, 0), 1);  // no range check

  // An input unit of 99 is read as unit 1, millimetres of mercury, so "760" is 1 atmosphere and 1
  // is tracked. "1 atm / 1" counts as mixed because the bare 1 takes input unit 4. Millibar and
  // hectopascal are equal in size but still count as two units: 1015 hPa = 101500 Pa.
  struct Case {
    int in;
    const char* text;
    int out;
    double expected;  // null when refused
    int tracked;
  } cases[] = {
      {99, "760", 7, 1.0, 1},
      {6, "1013 mbar + 2 hPa", 6, 101500, 0x200000},
      {6, "12.", 6, METRICA_NULL, 0},
      {6, "1.5e2 pa", 6, 150, 6},
      {6, "10-5", 6, METRICA_NULL, 0},
      {6, "1013 mbar-2 hPa", 6, METRICA_NULL, 0},
      {6, "10 - 5", 6, 5, 6},
      {5, "(2 bar)", 5, 2, 5},
      {4, "1000 * 2", 4, 2000, 4},
      {4, "1 atm / 1", 3, 1013.25, 0x200000},
  };
  for (const Case& c : cases) {
    double value = 0;
    int tracked = 0;
    int ok = UNITS_ParsePressure(c.in, c.text, c.out, &value, &tracked);
    ASSERT_EQ(ok, c.expected != METRICA_NULL) << c.text;
    // Also checked after a refusal: the value must then be METRICA_NULL, not the 0 it started
    // with.
    EXPECT_NEAR(value, c.expected, 1e-6) << c.text;
    if (ok) {
      EXPECT_EQ(tracked, c.tracked) << c.text;
    }
  }
}

}  // namespace
