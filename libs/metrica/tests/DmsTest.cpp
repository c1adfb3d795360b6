// Degrees-minutes-seconds text.

#include <gtest/gtest.h>

#include <string>

#include "libs/metrica/Metrica.h"
#include "libs/metrica/tests/MetricaFixture.h"

namespace {

using metrica::testing::MetricaTest;

// Checks degrees-minutes-seconds text: its styles, the carry between parts, the source of the
// default decimals, the callbacks, and the same text reached through UNITS_FormatAngular. The
// helper feeds decimal degrees and returns "<0>" when the formatter refuses.
std::string Dms(double degrees, int flags, int precision, int useDefault = 0) {
  char text[128];
  if (!UNITS_FormatDMSAngle(2, degrees, METRICA_NULL, flags, precision, useDefault, text, sizeof text, 0))
    return "<0>";
  return text;
}

TEST_F(MetricaTest, DmsStylesAndCarries) {
  struct Case {
    double degrees;
    int flags, precision;
    const char* expected;
  } cases[] = {
      {12.5, -1, 0, "12\xB0" "30'00\""},
      {12.5, 0x1000, 0, "12 30 00"},
      {12.5, 0x2000, 1, "12.30000"},
      {12.5, 0x3000, 0, "123000"},
      {12.5, 0x4000, 2, "1230.00"},
      {12.5, 0x5000 | 0x200000 | 0x100000, 2, "12\xB0" "30.00'"},
      {12.5, 0x5000, 2, "12 30.00 "},
      {12.5, 0x6000, 2, ""},  // no style: no number text
      {12.345, -1, 0x40000, "12\xB0" "21'"},
      {12.345, -1, 0x10000, "12\xB0"},
      {12.345, -1, 0x20000, "12\xB0" "30'"},
      {12.345, -1, 0x50000, "12\xB0" "20'30\""},
      {359.99999, -1, 0, "360\xB0" "00'00\""},
      {-0.0000001, -1, 0, "0\xB0" "00'00\""},
      {-12.5, -1, 0, "-12\xB0" "30'00\""},
      {5, 0x20701000, 0, "05\xB0" "00'00\""},
      {10 + 59.0 / 60 + 59.996 / 3600, -1, 2, "11\xB0" "00'00.00\""},
      {10 + 59.0 / 60 + 59.6 / 3600, -1, 0, "11\xB0" "00'00\""},
      {0.5 / 3600, -1, 0, "0\xB0" "00'01\""},
      {370.5, 0x20301000, 0, "10\xB0" "30'00\""},  // above 360: reduced to 1..360
      {370, 0x20301000 | 0x8000, 0, "10\xB0" "00'00\""},
      {-370, 0x20301000 | 0x8000, 0, "-10\xB0" "00'00\""},  // the sign is set apart before the turn
  };
  for (const Case& c : cases) EXPECT_EQ(Dms(c.degrees, c.flags, c.precision), c.expected) << c.degrees;
}

TEST_F(MetricaTest, DmsDefaultPrecisionPaths) {
  EXPECT_EQ(Dms(12.5, 0x1000, 98), "12 30 00");    // unit 1 defaults to 0 decimals
  EXPECT_EQ(Dms(12.5, 0x1000, 12), "12 30 00");    // outside 0-9: the default path
  EXPECT_EQ(Dms(12.5, 0x1000, 3, 1), "12 30 00");  // useDefaultPrecision wins over the argument
  EXPECT_EQ(Dms(12.5, 0x1000, 3), "12 30 00.000");
}

// The checks show that the callback sees the unit 1 default of 0 decimals, although the source is
// in degrees, unit 2.
int ThreeDecimals(int decimals, int kind, int unit, int) {
  EXPECT_EQ(decimals, 0);
  EXPECT_EQ(kind, 4);
  EXPECT_EQ(unit, 1);
  return 3;
}
// Clearing the switches drops only parts that are zero: 12.5 keeps its 30 minutes, 12.0 loses
// them. The blank after the last part shown stays.
void HideSeconds(int, int, int, double value, double, int* decimals, int* showMinutes, int* showSeconds, int*) {
  EXPECT_GT(value, 0);
  *decimals = 0;
  *showMinutes = 0;
  *showSeconds = 0;
}

TEST_F(MetricaTest, DmsCallbacks) {
  UNITS_SetAngularCallbacks(nullptr, nullptr, ThreeDecimals, nullptr);
  EXPECT_EQ(Dms(12.5, 0x1000, 98), "12 30 00.000");
  EXPECT_EQ(Dms(12.5, 0x1400, 98), "12 30 00");  // 0x400: the precision callback is not asked
  // The null in third place also removes ThreeDecimals.
  UNITS_SetAngularCallbacks(nullptr, nullptr, nullptr, HideSeconds);
  EXPECT_EQ(Dms(12.5, 0x1000, 98), "12 30 ");
  EXPECT_EQ(Dms(12.0, 0x1000, 98), "12 ");
}

TEST_F(MetricaTest, DmsThroughTheAngleFormatter) {
  char text[64];
  ASSERT_EQ(UNITS_FormatAngular(2, 12.5, METRICA_NULL, -1, 1, 0, text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "12\xB0" "30'00\"");
  // The source is 12.5 degrees in radians.
  ASSERT_EQ(UNITS_FormatAngular(5, 0.2181661564992912, METRICA_NULL, 0x1000, 1, 0, text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "12 30 00");
  // A unit-1 source is decimal degrees, also when brought into one turn.
  ASSERT_EQ(UNITS_FormatAngular(1, 370.5, METRICA_NULL, 0x9000, 1, 0, text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "10 30 00");
  EXPECT_EQ(UNITS_FormatDMSAngle(9, 1, METRICA_NULL, -1, 0, 0, text, sizeof text, 0), 0);
  EXPECT_EQ(UNITS_FormatDMSAngle(2, 1, METRICA_NULL, -1, 0, 0, text, 0, 0), 0);
  // Five bytes hold four characters and the terminator, the degree sign being one byte; the cut
  // text still counts as success.
  ASSERT_EQ(UNITS_FormatDMSAngle(2, 12.5, METRICA_NULL, -1, 0, 0, text, 5, 0), 1);
  EXPECT_STREQ(text, "12\xB0" "3");
}

}  // namespace
