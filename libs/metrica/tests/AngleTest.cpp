// Angle and horizontal-angle conversion and formatting, and the shared number formatter.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "libs/metrica/Metrica.h"
#include "libs/metrica/tests/MetricaFixture.h"

namespace {

using metrica::testing::MetricaTest;

// Checks angle conversion and formatting against tables of expected text, then UNITS_FormatDouble
// by itself, then the horizontal angle types. The helper turns a refused call into "<0>", so
// failures sit in the same tables as good results. Tests that install callbacks or user types run
// on the MetricaTest fixture, while the plain number formatter tests need none.
std::string Angular(int from, double value, int flags, int to, int precision) {
  char text[128];
  if (!UNITS_FormatAngular(from, value, METRICA_NULL, flags, to, precision, text, sizeof text, 0)) return "<0>";
  return text;
}

// Unit 1 is packed degrees, minutes and seconds when written: 12.755 degrees is 12 degrees 45
// minutes 18 seconds, so 12.4518. As a source it is plain decimal degrees, which is why 12.5 from
// unit 1 to unit 1 gives 12.3 and not 12.5.
TEST_F(MetricaTest, AngleConversionsBetweenUnits) {
  struct Case {
    int from;
    double value;
    int to;
    double expected;
  } cases[] = {
      {2, 12.5, 1, 12.3},       {1, 12.3, 2, 12.3},     {2, 12.755, 1, 12.4518}, {2, -12.5, 1, -12.3},
      {1, 12.5, 1, 12.3},       {2, 180, 5, M_PI},      {2, 90, 3, 100},         {2, 90, 4, 1600},
      {2, 1, 6, 60},            {2, 1, 7, 3600},        {6, 30, 2, 0.5},         {7, 1800, 2, 0.5},
      {3, 400, 2, 360},         {4, 6400, 2, 360},      {5, M_PI / 2, 2, 90},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(UNITS_ConvertAngular(c.from, c.value, c.to), c.expected, 1e-9) << c.from << " " << c.value;
  EXPECT_EQ(UNITS_ConvertAngular(2, METRICA_NULL, 5), METRICA_NULL);
  // A magnitude this large counts as no value even between equal units. Horizontal and azimuth
  // conversions differ: with equal types and units they hand 1e30 back.
  EXPECT_EQ(UNITS_ConvertAngular(2, 1e30, 2), METRICA_NULL);
  EXPECT_EQ(UNITS_ConvertAngular(0, 1, 2), METRICA_NULL);
  EXPECT_EQ(UNITS_ConvertAngular(2, 1, 9), METRICA_NULL);
  EXPECT_NEAR(UNITS_ToRadians(3, 200), M_PI, 1e-12);
  EXPECT_NEAR(UNITS_FromRadians(4, M_PI), 3200, 1e-9);
  EXPECT_EQ(UNITS_ToRadians(9, 1), METRICA_NULL);
  EXPECT_EQ(UNITS_FromRadians(2, -9.99e29), METRICA_NULL);
}

TEST_F(MetricaTest, EveryAngleUnitRoundTrips) {
  for (int from = 2; from <= 7; ++from)
    for (int to = 1; to <= 7; ++to) {
      if (to == 1) continue;  // unit 1 is written packed and read as decimal degrees
      // The start value is 1.2345 of the source unit, so the tolerance is also in that unit.
      double there = UNITS_ConvertAngular(from, 1.2345, to);
      EXPECT_NEAR(UNITS_ConvertAngular(to, there, from), 1.2345, 1e-9) << from << " " << to;
    }
}

// Flag 0x8000 brings the value into one period, and the rounded number decides: 359.9999 at two
// decimals would read 360.00, so it becomes 0.00. Precision 98 asks for the unit's default
// decimals, four for degrees and two for minutes. Flag 0x20 adds the unit text.
TEST_F(MetricaTest, AngleFormatting) {
  struct Case {
    int from;
    double value;
    int flags, to, precision;
    const char* expected;
  } cases[] = {
      {2, 359.9999, 0x8000, 2, 2, "0.00"},
      {2, 359.9999, 0, 2, 2, "360.00"},
      {2, -370, 0x8000, 2, 2, "350.00"},
      {2, 360, 0x8000, 2, 2, "0.00"},  // one full period stays, and reads as zero
      {2, 359.99999, 0x8000, 3, 2, "0.00"},  // 400 grads
      {2, 359.9999, 0x8000, 4, 1, "0.0"},    // 6400 mils
      {2, 12.5, 0x30, 2, 98, "12.5000deg"},
      {2, 12.5, -1, 2, 3, "12.500"},
      {2, 1, 0x20, 6, 98, "60.00m"},
      {6, 75, 0x8000, 6, 0, "15"},  // minutes stay within one degree
      {2, 12.345, 0, 2, 0x40000, "12"},  // a caller's selector is dropped: 0 decimals
      {5, 1e30, 0, 2, 2, "<0>"},
      {2, 1, 0, 0, 2, "<0>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Angular(c.from, c.value, c.flags, c.to, c.precision), c.expected) << c.value << " " << c.flags;
}

// The callback is a plain function pointer with no room for test data, so the selector reaches it
// through this global.
int gSelector = 0;
// The selector sits above the low 16 bits, which stay zero.
int SelectorPrecision(int, int, int, int) { return gSelector << 16; }

// Selectors choose a rounding step: 2 takes 12.3 to the nearest half, 12.5, and 5 takes 12.34 to
// the nearest twentieth, 12.35. They work when the callback returns them, whereas one in the
// caller's own precision is dropped, as the 0x40000 row of AngleFormatting shows.
TEST_F(MetricaTest, IncrementSelectorsFromThePrecisionCallback) {
  UNITS_SetAngularCallbacks(nullptr, nullptr, SelectorPrecision, nullptr);
  struct Case {
    int selector;
    double value;
    const char* expected;
  } cases[] = {{1, 12.4, "12"}, {2, 12.3, "12.5"}, {3, 12.34, "12.3"}, {5, 12.34, "12.35"}, {9, 12.344, "12.34"}};
  for (const Case& c : cases) {
    gSelector = c.selector;
    EXPECT_EQ(Angular(2, c.value, 0, 2, 98), c.expected) << c.selector;
  }
}

// Mode 1 rounds up, so with three decimals 1.0002 becomes 1.001. The checks inside also pin what
// the formatter passes in: kind 4, the target unit and the value.
void FormatCallback(int kind, int code, int, double value, double, int* decimals, int* keepZeros, int*, int* mode) {
  EXPECT_EQ(kind, 4);
  EXPECT_EQ(code, 2);
  EXPECT_DOUBLE_EQ(value, 1.0002);
  *decimals = 3;
  *keepZeros = 0;
  *mode = 1;
}

TEST_F(MetricaTest, FormatCallbackChangesDecimalsAndSwitches) {
  UNITS_SetAngularCallbacks(nullptr, nullptr, nullptr, FormatCallback);
  EXPECT_EQ(Angular(2, 1.0002, 0, 2, 98), "1.001");
  EXPECT_EQ(Angular(2, 1.0002, 0x800, 2, 98), "1.0002");  // the callback is not asked
}

// Mode 0 rounds to the nearest step with ties away from zero: -2.25 / 0.5 is -4.5 steps, which
// gives -2.5. Mode 1 goes up to the next step unless the value is already on one. The width counts
// digits before the point only, so 7.25 at width 3 is "007.25".
TEST(MetricaFormatDouble, RoundingTable) {
  struct Case {
    double value, increment;
    int width, decimals, keepZeros, forcePoint, mode;
    const char* expected;
  } cases[] = {
      {2.5, 0.5, 1, 1, 0, 0, 0, "2.5"},
      {2.0, 0.5, 1, 1, 0, 0, 0, "2"},
      {2.0, 0.5, 1, 1, 0, 1, 0, "2."},
      {0.3, 1, 1, 0, 1, 0, 0, "0"},  // not above the increment: printed directly
      {1.0002, 0.001, 1, 3, 1, 0, 1, "1.001"},
      {1.0, 0.001, 1, 3, 1, 0, 1, "1.000"},  // a whole number of increments stays
      {1.0009, 0.001, 1, 3, 1, 0, 2, "1.000"},
      {1.0005, 0.001, 1, 3, 1, 0, 0, "1.001"},
      {1.0004, 0.001, 1, 3, 1, 0, 0, "1.000"},
      {1.0009, 0.001, 1, 3, 1, 0, 7, "1.000"},  // any other mode truncates
      {-2.25, 0.5, 1, 1, 1, 0, 0, "-2.5"},
      {7, 1, 3, 0, 1, 0, 0, "007"},
      {7.25, 0.01, 3, 2, 1, 0, 0, "007.25"},
      {100, 1, 1, 0, 0, 0, 0, "100"},  // zeros are stripped only after a point
      {3, 0, 1, 2, 0, 0, 0, "3.00"},   // increment zero: printed directly, zeros kept
      {0.0, 0.01, 1, 2, 0, 1, 0, "0.00"},
  };
  for (const Case& c : cases) {
    char text[64];
    EXPECT_EQ(UNITS_FormatDouble(c.value, c.increment, c.width, c.decimals, c.keepZeros, c.forcePoint, c.mode, text,
                                 sizeof text),
              1);
    EXPECT_STREQ(text, c.expected) << c.value << " " << c.increment << " mode " << c.mode;
  }
}

TEST(MetricaFormatDouble, ShortensToTheBuffer) {
  char text[7];
  EXPECT_EQ(UNITS_FormatDouble(123.45, 0.01, 1, 2, 1, 0, 0, text, 7), 1);  // 6 characters and terminator
  EXPECT_STREQ(text, "123.45");
  // A result of 0 does not mean an untouched buffer: the shortened, terminated text is still
  // written.
  EXPECT_EQ(UNITS_FormatDouble(123.45, 0.01, 1, 2, 1, 0, 0, text, 6), 0);  // exactly the text length
  EXPECT_STREQ(text, "123.4");
  EXPECT_EQ(UNITS_FormatDouble(1, 0.01, 1, 2, 1, 0, 0, text, 0), 0);
}

TEST(MetricaFormatDouble, NeverWritesPastItsWorkText) {
  char text[512];
  // 1e200 has 201 digits before the point, so a fixed work text sized for ordinary numbers would
  // not do.
  EXPECT_EQ(UNITS_FormatDouble(1e200, 1, 1, 0, 1, 1, 0, text, sizeof text), 1);
  std::string digits(text);
  EXPECT_GT(digits.size(), 200u);  // every digit and the forced point
  EXPECT_EQ(digits.back(), '.');
  EXPECT_EQ(UNITS_FormatDouble(1.5, 0, 1, 300, 1, 0, 0, text, sizeof text), 1);
  EXPECT_EQ(std::string(text).size(), 302u);
  // The full text would be 301 digits, a point and 5 decimals; 99 characters and the terminator
  // fill the stated size.
  EXPECT_EQ(UNITS_FormatDouble(1e300, 0, 1, 5, 1, 0, 0, text, 100), 0);
  EXPECT_EQ(std::string(text).size(), 99u);
}

TEST(MetricaFormatDouble, PrintedTiesFollowGlibcRounding) {
  // On the printf path the exact binary value is rounded: 0.125 is a true tie and goes to even,
  // 0.375 likewise up to even, 2.675 lies just below its decimal text.
  char text[32];
  // Increment zero selects the printf path.
  UNITS_FormatDouble(0.125, 0, 1, 2, 1, 0, 0, text, sizeof text);
  EXPECT_STREQ(text, "0.12");
  UNITS_FormatDouble(0.375, 0, 1, 2, 1, 0, 0, text, sizeof text);
  EXPECT_STREQ(text, "0.38");
  UNITS_FormatDouble(2.675, 0, 1, 2, 1, 0, 0, text, sizeof text);
  EXPECT_STREQ(text, "2.67");
  // Above the increment the library rounds itself, half up.
  UNITS_FormatDouble(0.125, 0.01, 1, 2, 1, 0, 0, text, sizeof text);
  // 0.125 is 12.5 steps of 0.01, taken to 13, where printf gave 0.12.
  EXPECT_STREQ(text, "0.13");
}

TEST_F(MetricaTest, AngleBufferOneCharacterShort) {
  char text[9];
  EXPECT_EQ(UNITS_FormatAngular(2, 12.5, METRICA_NULL, 0x20, 2, 2, text, 9, 0), 1);  // "12.50deg" fits
  EXPECT_STREQ(text, "12.50deg");
  char small[8];
  // Unlike UNITS_FormatDouble, the angle formatter still returns 1 when the text is cut; only a
  // zero size gives 0.
  EXPECT_EQ(UNITS_FormatAngular(2, 12.5, METRICA_NULL, 0x20, 2, 2, small, 8, 0), 1);
  EXPECT_STREQ(small, "12.50de");
  EXPECT_EQ(UNITS_FormatAngular(2, 12.5, METRICA_NULL, 0x20, 2, 2, text, 0, 0), 0);
}

TEST_F(MetricaTest, HorizontalAngles) {
  // Types 0x100 and 0x200 run in opposite directions, so one is 360 minus the other.
  EXPECT_DOUBLE_EQ(UNITS_ConvertHorizontal(0x100, 2, 30, 0x200, 2), 330);
  EXPECT_DOUBLE_EQ(UNITS_ConvertHorizontal(0x200, 2, 330, 0x100, 2), 30);
  EXPECT_NEAR(UNITS_ConvertHorizontal(0x100, 2, 90, 0x200, 3), 300, 1e-9);
  EXPECT_EQ(UNITS_ConvertHorizontal(0x100, 2, METRICA_NULL, 0x100, 2), METRICA_NULL);
  EXPECT_EQ(UNITS_ConvertHorizontal(0x100, 2, 1e30, 0x100, 2), 1e30);  // equal types and units: unchanged
  EXPECT_EQ(UNITS_ConvertHorizontal(0x100, 2, 1e30, 0x200, 2), METRICA_NULL);
  EXPECT_EQ(UNITS_ConvertHorizontal(0x300, 2, 1, 0x100, 2), METRICA_NULL);  // user type not set
  EXPECT_EQ(UNITS_ConvertHorizontal(0x100, 9, 1, 0x200, 2), METRICA_NULL);

  char text[64];
  ASSERT_EQ(UNITS_FormatHorizontal(0x100, 2, 30, 0, 0x200, 2, 2, text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "330.00");
  ASSERT_EQ(UNITS_FormatHorizontal(0x100, 2, 12.5, -1, 0x100, 1, 0, text, sizeof text, 0), 1);
  // The literal is split because a hex escape takes in all hex digits that follow, and "30" would
  // join the B0.
  EXPECT_STREQ(text, "12\xB0" "30'00\"");  // flags -1: the degrees-minutes-seconds default, two-digit degrees
  EXPECT_EQ(UNITS_FormatHorizontal(0x100, 2, METRICA_NULL, 0, 0x200, 2, 2, text, sizeof text, 0), 0);
  EXPECT_EQ(UNITS_FormatHorizontal(0x100, 2, 1, 0, 0x400, 2, 2, text, sizeof text, 0), 0);
}

TEST_F(MetricaTest, HorizontalTypesRoundTrip) {
  // Type 0x300 is left out because it has no conversion until user functions are set, and unit 1
  // because its packed form does not read back.
  for (int from : {0x100, 0x200})
    for (int to : {0x100, 0x200})
      for (int unit = 2; unit <= 7; ++unit) {
        double there = UNITS_ConvertHorizontal(from, 2, 37.5, to, unit);
        EXPECT_NEAR(UNITS_ConvertHorizontal(to, unit, there, from, 2), 37.5, 1e-9) << from << " " << to << " " << unit;
      }
}

// Negation is its own inverse, so one function serves both directions.
double Mirror(double x) { return -x; }

TEST_F(MetricaTest, UserHorizontalType) {
  EXPECT_EQ(UNITS_GetDescription(5, 0x300), nullptr);
  UNITS_SetUserHorizontalDefaults(nullptr, nullptr, nullptr, 2, Mirror, Mirror);
  EXPECT_EQ(std::string(UNITS_GetDescription(5, 0x300)), "User Defined");
  // Mirror turns 30 into -30, and type 0x200 then gives 360 - (-30) = 390: conversion does not
  // bring the result into one turn.
  EXPECT_DOUBLE_EQ(UNITS_ConvertHorizontal(0x300, 2, 30, 0x200, 2), 390);
}

}  // namespace
