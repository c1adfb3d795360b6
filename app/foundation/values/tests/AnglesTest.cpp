/*
 * Checks the angle, packed DMS and rounding functions with tables of inputs and expected results,
 * mostly at the points where floating-point rounding or a wrap changes the answer. Exact
 * comparison is used where the result must be a particular double, and a tolerance where
 * arithmetic may leave a last-digit error. The tests share no state and can run in any order.
 */
#include "app/foundation/values/Angles.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "common/values/NullValue.h"

namespace {

TEST(Angles, NormalizeAtTheBoundaries) {
  struct Case {
    double in, want;
  } cases[] = {
      {0.0, 0.0},
      {kTwoPi, 0.0},
      {-kTwoPi, 0.0},
      {-1e-20, 0.0},  // 2pi - 1e-20 rounds to 2pi, which is outside [0, 2pi)
      {-kHalfPi, 3 * kHalfPi},
      {5 * kPi, kPi},
      {kTwoPi - 1e-12, kTwoPi - 1e-12},
  };
  for (const auto& c : cases) {
    const double r = NormalizeAngle(c.in);
    EXPECT_NEAR(r, c.want, 1e-12) << c.in;
    // The tolerance alone would accept -1e-13 for 0. These two bounds hold the result to the
    // half-open range [0, 2pi).
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, kTwoPi);
  }
  // -1e-14 + 360 rounds to 360 itself, so adding a turn is not enough and the result must still
  // become 0.
  EXPECT_EQ(NormalizeDegrees(-1e-14), 0.0);
  EXPECT_EQ(NormalizeDegrees(360.0), 0.0);
  EXPECT_EQ(NormalizeDegrees(-90.0), 270.0);
  EXPECT_EQ(NormalizeDegrees(725.0), 5.0);
}

TEST(Angles, AlignAnglePair) {
  double a = 0.1, b = -0.1;  // b normalises to 2pi - 0.1; a is raised to meet it
  AlignAnglePair(a, b);
  EXPECT_NEAR(a, 0.1 + kTwoPi, 1e-12);
  EXPECT_NEAR(b, kTwoPi - 0.1, 1e-12);
  // A pair already in ascending order must come through unchanged, hence the exact comparison.
  a = 1.0, b = 3.0;
  AlignAnglePair(a, b);
  EXPECT_EQ(a, 1.0);
  EXPECT_EQ(b, 3.0);
}

// Two cases differ from std::atan2: equal points have no bearing and give the null value, and due
// west gives -pi where atan2(0, -1) gives +pi.
TEST(Angles, BearingFromDeltas) {
  struct Case {
    double dy, dx, want;
  } cases[] = {
      {0, 0, kNullValue}, {0, -1, -kPi},      {1, 0, kHalfPi},      {-1, 0, -kHalfPi},
      {1, 1, kPi / 4},    {1, -1, 3 * kPi / 4}, {-1, -1, -3 * kPi / 4}, {-1, 1, -kPi / 4},
      {0, 1, 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(BearingFromDeltas(c.dy, c.dx), c.want) << c.dy << "," << c.dx;
}

TEST(Angles, Zenith) {
  EXPECT_DOUBLE_EQ(ZenithToElevation(0.25), kHalfPi - 0.25);
  EXPECT_DOUBLE_EQ(ZenithToElevation(4.0), kHalfPi - 4.0);  // not reduced
  // A zenith angle past pi is folded to 2pi minus itself: 3pi/2 becomes pi/2, which is level.
  EXPECT_NEAR(FoldedZenithToElevation(3 * kHalfPi), 0.0, 1e-15);
  EXPECT_EQ(FoldedZenithToElevation(kHalfPi), 0.0);
  EXPECT_EQ(FoldedZenithToElevation(0.0), kHalfPi);
  EXPECT_NEAR(FoldedZenithToElevation(kTwoPi - 0.5), kHalfPi - 0.5, 1e-12);  // face 2 of 0.5
  EXPECT_DOUBLE_EQ(RadiansToDegrees(kPi), 180.0);
}

TEST(Dms, Packing) {
  // Packed DMS puts minutes in the first two decimals and seconds in the rest, so 12.5 degrees is
  // 12.30. The value just below 360 has 59.999964 seconds and must keep them, not round up to a
  // full turn.
  struct Case {
    const char* what;
    double got, want, tol;
  } cases[] = {
      {"12.5 deg", DegreesToDms(12.5), 12.3, 1e-12},
      {"-90 wraps", DegreesToDms(-90), 270.0, 1e-12},
      {"just below 360", DegreesToDms(359.99999999), 359.5959999964, 1e-10},
      {"360 packs to 0", DegreesToDms(360.0), 0.0, 0.0},
      {"signed negative", SignedDegreesToDms(-0.5), -0.3, 1e-12},
      {"signed positive", SignedDegreesToDms(370.5), 10.3, 1e-12},
      {"unwrapped negative", DegreesToDmsUnwrapped(-10.5), -10.3, 1e-12},
      {"unwrapped over 360", DegreesToDmsUnwrapped(370.5), 370.3, 1e-12},
      {"radians", RadiansToDms(kPi), 180.0, 1e-12},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, c.tol) << c.what;
}

TEST(Dms, Unpacking) {
  // 12.34567 reads as 12 degrees 34 minutes 56.7 seconds: 12 + 34/60 + 56.7/3600 = 12.582416...
  struct Case {
    const char* what;
    double got, want;
  } cases[] = {
      {"10.3", DmsToDegrees(10.3), 10.5},
      {"-10.3 wrapped", DmsToDegrees(-10.3), 349.5},
      {"-10.3 signed", DmsToDegreesSigned(-10.3), -10.5},
      {"370.3 unwrapped", DmsToDegreesUnwrapped(370.3), 370.5},
      {"370.3 signed reduces", DmsToDegreesSigned(370.3), 10.5},
      {"12.34567", DmsToDegrees(12.34567), 12.582416666666667},
      {"zero", DmsToDegreesSigned(0.0), 0.0},
      {"360 is zero", DmsToDegreesSigned(360.0), 0.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-12) << c.what;
  EXPECT_NEAR(DmsToRadians(180.0), kPi, 1e-15);
  EXPECT_NEAR(DmsToRadians(-45.3), -45.5 * kPi / 180, 1e-15);
}

TEST(Dms, RoundTripsEveryTenthOfASecond) {
  // A degree has 36000 tenths of a second. The loop takes every 997th of them, about 13,000
  // angles; as 997 is prime, minutes and seconds both keep changing from one sample to the next.
  for (int tenths = 0; tenths < 360 * 36000; tenths += 997) {
    const double deg = tenths / 36000.0;
    EXPECT_NEAR(DmsToDegrees(DegreesToDms(deg)), deg, 1e-9) << deg;
  }
}

TEST(Dms, RoundingCarries) {
  // p is the packed angle and n the number of decimals kept in its seconds. With n = 2, 12.3456789
  // holds 56.789 seconds, which round to 56.79 and pack as 12.345679.
  struct Case {
    double p;
    int n;
    double want;
  } cases[] = {
      {10.5959999, 0, 11.0},          // 59'59.999" -> 60" -> 60' -> 11 deg
      {10.59599995, 3, 11.0},         // 59'59.9995" rounds up at 3 decimals
      {10.59599995, 4, 10.59599995},  // kept at 4 decimals
      {10.59599994, 3, 10.5959999},   // 59.9994" rounds down
      {10.2959999, 0, 10.3},          // carry into the minutes only
      {359.5959999, 0, 0.0},          // carry past 360 wraps to 0
      {-10.5959999, 0, -11.0},        // sign kept
      {12.3456789, 2, 12.345679},
      {0.0, 3, 0.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(RoundDms(c.p, c.n), c.want, 1e-9) << c.p << " n=" << c.n;
}

TEST(Rounding, NearestIntMultipleAndPower) {
  // Halves go towards positive infinity, so 2.5 gives 3 but -2.5 gives -2. Adding a half and
  // taking the floor would fail for 0.49999999999999994, because that sum already rounds to 1.
  struct Case {
    double x, want;
  } cases[] = {{2.5, 3},
               {-2.5, -2},
               {-0.5, 0},
               {0.49999, 0},
               {-2.51, -3},
               {1e300, 1e300},
               {0.49999999999999994, 0},  // the largest double below a half
               {4503599627370495.5, 4503599627370496.0},  // halves end at 2^52
               {-4503599627370495.5, -4503599627370495.0},
               {9007199254740993.0, 9007199254740992.0},  // beyond 2^53: its own value
               {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}};
  // This comparison takes -0.0 and 0.0 as equal, so the sign of a zero result is checked
  // separately below.
  for (const auto& c : cases) EXPECT_EQ(RoundToNearestInt(c.x), c.want) << c.x;
  // NaN is unequal even to itself and so cannot stand in the table.
  EXPECT_TRUE(std::isnan(RoundToNearestInt(std::numeric_limits<double>::quiet_NaN())));
  // A result of zero keeps the value's sign, as the whole part of a negative fraction has it.
  EXPECT_TRUE(std::signbit(RoundToNearestInt(-0.3)));
  EXPECT_FALSE(std::signbit(RoundToNearestInt(0.3)));
  EXPECT_NEAR(RoundToMultiple(1.26, 0.05), 1.25, 1e-12);
  // 1.275 / 0.1 is about 12.75, which rounds to 13 steps and gives 1.3.
  EXPECT_NEAR(RoundToMultiple(1.275, 0.1), 1.3, 1e-12);
  EXPECT_DOUBLE_EQ(IntPower(10, -4), 0.0001);
  EXPECT_EQ(IntPower(2, 10), 1024);
  EXPECT_EQ(IntPower(3, 0), 1);
  EXPECT_EQ(IntPower(2, -1), 0.5);
  EXPECT_EQ(IntPower(1, INT32_MIN), 1);  // the most negative exponent does not overflow
}

}  // namespace
