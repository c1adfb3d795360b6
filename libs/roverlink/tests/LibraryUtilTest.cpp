/*
 * Checks the angle conversions and the integer power function against values worked out by hand.
 */
#include "libs/roverlink/LibraryUtil.h"

#include <gtest/gtest.h>

#include <numbers>

TEST(LibraryUtil, DegreesToDegMin) {
  // Minutes stand in the two decimals: 12.5 degrees is 12 degrees 30 minutes, so 12.30. Input is
  // first brought into one turn: -90.25 becomes 269.75, then 269.45.
  struct Case { double in, out; };
  const Case cases[] = {
      {12.5, 12.30}, {0.0, 0.0}, {-90.25, 269.45}, {720.5, 0.30},
      {-1e-14, 0.0},  // folds to 360 exactly, which becomes 0
      {359.5, 359.30},
  };
  for (const Case& c : cases) EXPECT_NEAR(roverlink::DegreesToDegMin(c.in), c.out, 1e-9) << c.in;
}

TEST(LibraryUtil, RadiansAndNmeaDegMin) {
  EXPECT_NEAR(roverlink::RadiansToDegMin(std::numbers::pi / 4), 45.0, 1e-9);
  EXPECT_NEAR(roverlink::RadiansToDegMin(-std::numbers::pi / 8), -22.30, 1e-9);
  EXPECT_NEAR(roverlink::DegMinToRadians(4807.038), (48 + 7.038 / 60) * std::numbers::pi / 180, 1e-12);
  EXPECT_NEAR(roverlink::DegMinToRadians(-4807.038), -(48 + 7.038 / 60) * std::numbers::pi / 180, 1e-12);
}

TEST(LibraryUtil, PlotAngleStaysInOneTurn) {
  struct Case { double degrees, radians; };
  // The angle is 90 degrees minus the input, wrapped: 180 gives -90, which is 270.
  const Case cases[] = {
      {0, std::numbers::pi / 2}, {90, 0}, {180, 1.5 * std::numbers::pi}, {450, 0}, {-270, 0},
  };
  for (const Case& c : cases) {
    const double a = roverlink::PlotAngle(c.degrees);
    EXPECT_NEAR(a, c.radians, 1e-12) << c.degrees;
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 2 * std::numbers::pi);
  }
}

TEST(LibraryUtil, IntPower) {
  EXPECT_DOUBLE_EQ(roverlink::IntPower(2, 10), 1024);
  EXPECT_DOUBLE_EQ(roverlink::IntPower(2, -2), 0.25);
  EXPECT_DOUBLE_EQ(roverlink::IntPower(7, 0), 1);
  EXPECT_DOUBLE_EQ(roverlink::IntPower(-3, 3), -27);
  // The smallest int has no positive counterpart, so the exponent can't simply be negated.
  EXPECT_DOUBLE_EQ(roverlink::IntPower(2, -2147483647 - 1), 0.0);
}
