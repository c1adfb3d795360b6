// Station text and station expressions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/metrica/Metrica.h"
#include "libs/metrica/tests/MetricaFixture.h"

namespace {

using metrica::testing::MetricaTest;

// Formats a station with n digits between the plus and the decimal point; n travels in the flag
// word from bit 20 up. A refusal comes back as "<0>" followed by whatever text was written, so one
// comparison covers both result and buffer.
std::string Station(double value, int n, int decimals, int flags = 0, int from = 1, int to = 1) {
  char text[64] = "";
  if (!UNITS_FormatStation(from, value, flags | (n << 20), to, decimals, text, sizeof text, 0))
    return std::string("<0>") + text;
  return text;
}

// Rounding comes before the split, so 99.996 becomes 100.00 and then 1+00.00, never 0+100.00. A
// value that rounds to zero loses its minus. Too large a value is refused but still leaves its
// plain number in the buffer, while unit 18 leaves it empty.
TEST_F(MetricaTest, StationText) {
  EXPECT_EQ(Station(1234.56, 2, 2), "12+34.56");
  EXPECT_EQ(Station(1234.56, 3, 2), "1+234.56");
  EXPECT_EQ(Station(1234.56, 1, 2), "123+4.56");
  EXPECT_EQ(Station(1234.56, 2, 2, 0x40), "1234.56");
  EXPECT_EQ(Station(1234.56, 0, 2), "1234.56");
  EXPECT_EQ(Station(-1234.56, 2, 2), "-12+34.56");
  EXPECT_EQ(Station(-0.00005, 2, 2), "0+00.00");
  EXPECT_EQ(Station(1234.567, 2, 2), "12+34.57");
  EXPECT_EQ(Station(99.996, 2, 2), "1+00.00");
  EXPECT_EQ(Station(1200.5, 2, 1, 0x20), "12+00.5m");
  EXPECT_EQ(Station(2e12, 2, 2), "<0>2e+12");
  EXPECT_EQ(Station(1, 2, 2, 0, 1, 18), "<0>");
}

std::vector<std::string> gErrors;
void CollectError(const char* message) { gErrors.push_back(message); }
std::vector<std::pair<double, int>> gAsked;
// Shifts the station by 1000 per zone, so the result shows which zone was passed: 1234.56 in zone
// 2 becomes 3234.56.
int StationCallback(int context, double station, int zone, double* result) {
  EXPECT_EQ(context, 77);
  gAsked.emplace_back(station, zone);
  *result = station + 1000 * zone;
  return 1;
}

struct ParseCase {
  const char* text;
  double expected;  // the null value when refused
  int zone;
  int unit;
};

// The digits after the plus set the scale: "12+34.56" is 12 * 100 + 34.56, "12+034.56" is 12 *
// 1000 + 34.56. A leading minus covers the whole station. In "1+00+0+50" two stations are added,
// 100 + 50. Mixed units report unit 0, as in 1234 m + 5 ft.
TEST_F(MetricaTest, StationExpressions) {
  UNITS_SetGeneralCallbacks(CollectError, nullptr, nullptr, nullptr);
  const ParseCase cases[] = {
      {"12+34.56", 1234.56, 0, 1},
      {"12+034.56", 12034.56, 0, 1},
      {"-12+34.56", -1234.56, 0, 1},
      {"12+34.56 ft", 376.293888, 0, 7},
      {"12+34.56:2", 1234.56, 2, 1},
      {"1:0", 1, 0, 1},
      {"12+34 m + 5 ft", 1234 + 1.524, 0, 0},
      {"12+", METRICA_NULL, 0, 0},
      {"10-5", METRICA_NULL, 0, 0},
      {"10 - 5", 5, 0, 1},
      {"12+34.56 - 1+00", 1134.56, 0, 1},
      {"1+00+50", 150, 0, 1},
      {"1+00+0+50", 150, 0, 1},
      {"2 * 3 - 1", 5, 0, 1},
      {"2 * 3 + 1", 62, 0, 1},  // 3+1 is the station 31
      {"10 / 0", METRICA_NULL, 0, 0},
      {"12+34 furlongs", METRICA_NULL, 0, 0},
      {"H 12+34.56", 1234.56, 0, 1},
      {"12+34.56s", 1234.56, 0, 1},
      {"12.", METRICA_NULL, 0, 0},
  };
  for (const ParseCase& c : cases) {
    double value = 0;
    // Starts at -5, which no case expects, so a zone the parser fails to write is noticed.
    int zone = -5, unit = 0;
    int ok = UNITS_ParseStation(1, 77, c.text, 0, &value, &zone, &unit);
    ASSERT_EQ(ok, c.expected != METRICA_NULL) << c.text;
    EXPECT_NEAR(value, c.expected, 1e-6) << c.text;
    if (ok) {
      EXPECT_EQ(zone, c.zone) << c.text;
      EXPECT_EQ(unit, c.unit) << c.text;
    }
  }
}

TEST_F(MetricaTest, StationCallbackGetsTheZone) {
  UNITS_SetParseCallback(nullptr, nullptr, StationCallback, nullptr);
  gAsked.clear();
  double value;
  int zone;
  ASSERT_EQ(UNITS_ParseStation(1, 77, "12+34.56:2", 0, &value, &zone, nullptr), 1);
  EXPECT_NEAR(value, 3234.56, 1e-9);
  EXPECT_EQ(zone, 2);
  ASSERT_EQ(gAsked.size(), 1u);
  // The callback gets the station as typed, before its own shift is added.
  EXPECT_NEAR(gAsked[0].first, 1234.56, 1e-9);
  ASSERT_EQ(UNITS_ParseStation(1, 77, "1:0", 0, &value, &zone, nullptr), 1);
  EXPECT_EQ(gAsked.size(), 1u);  // zone 0 does not ask
  ASSERT_EQ(UNITS_ParseStation(1, 77, "5", 0, &value, &zone, nullptr), 1);
  EXPECT_EQ(gAsked.size(), 2u);  // no zone: asked with zone 0
  EXPECT_EQ(zone, 0);
  EXPECT_EQ(UNITS_ParseStation(18, 77, "5", 0, &value, &zone, nullptr), 0);
  EXPECT_EQ(UNITS_ParseStation(1, 77, "", 0, &value, &zone, nullptr), 0);
}

TEST_F(MetricaTest, StationsRoundTrip) {
  for (int n = 0; n <= 4; ++n)
    for (double v : {0.0, 5.25, 1234.56, 98765.43, -1234.56, -5.25}) {
      std::string text = Station(v, n, 2);
      double back = 0;
      ASSERT_EQ(UNITS_ParseStation(1, 0, text.c_str(), 0, &back, nullptr, nullptr), 1) << text;
      EXPECT_NEAR(back, v, 0.005) << text;
    }
}

}  // namespace
