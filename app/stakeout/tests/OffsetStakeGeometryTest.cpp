/*
 * Checks the calculations behind the rail and dual stakes as plain function calls, with no dialog
 * involved. Two helpers build a slope running east from a hinge at 100 and a set of rail lengths,
 * and the rail tests pass these on, with null for each input that the slope or the settings should
 * decide. The other tests cover the distances from an offset line, the close-up box and the mask
 * of hidden value bar children. One test writes the global settings, and it resets them before and
 * after reading.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/stakeout/OffsetStakeGeometry.h"

using namespace marvek::stakeout;

namespace {

// A slope running east from a hinge at elevation 100; the catch point 4 out.
CatchSlope EastSlope(bool cut, double catchElevation, double gradient) {
  // Elevation and gradient are given separately and have to agree for a meaningful slope: with 0.5
  // over 4 out, a fill ends at 98 and a cut at 102.
  CatchSlope slope;
  slope.hinge = CLocation(0.0, 0.0, 100.0);
  slope.catchPoint = CLocation(4.0, 0.0, catchElevation);
  slope.direction = 0.0;
  slope.isCut = cut;
  slope.gradient = gradient;
  return slope;
}

RailSettings Rail(double inner, double width, double traveler, int type) {
  RailSettings settings;
  // The inner offset counts from the catch point and the width from the inner stake, so 1.5 and
  // 1.5 give rails at 5.5 and 7.0 out.
  settings.innerStakeOffset = inner;
  settings.railWidth = width;
  settings.travelerLength = traveler;
  settings.travelerType = type;
  return settings;
}

}  // namespace

TEST(RailPoints, FillRailsLieOnTheTravelersSightLine) {
  struct Case {
    int travelerType;
    // Type 0 adds the traveler's length vertically: 100 - 2.75 + 1 = 98.25. Type 1 sets it square
    // to the slope, so its vertical share is sqrt(1 + 0.5 * 0.5) = 1.1180 and the rail comes to
    // 98.3680. The distance is hypot(5.5, 2.75) along the design slope, the same for both types.
    double inner, outer, distance;
  } cases[] = {{0, 98.25, 97.5, 6.1492}, {1, 98.3680, 97.6180, 6.1492}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.travelerType);
    RailPoints rails;
    ASSERT_TRUE(ComputeRailPoints(EastSlope(false, 98.0, 0.5), Rail(1.5, 1.5, 1.0, c.travelerType), kNullValue,
                                  kNullValue, kNullValue, rails));
    // The expected values are written to four decimals, so the tolerance is half of the last one.
    EXPECT_NEAR(rails.inner.z, c.inner, 0.00005);
    EXPECT_NEAR(rails.outer.z, c.outer, 0.00005);
    EXPECT_NEAR(rails.distance, c.distance, 0.00005);
    EXPECT_NEAR(rails.inner.x, 5.5, 1e-9);
    EXPECT_NEAR(rails.outer.x, 7.0, 1e-9);
  }
}

TEST(RailPoints, CutRailsCarryTheDesignSlopeOnBeyondTheCatchPoint) {
  RailPoints rails;
  ASSERT_TRUE(ComputeRailPoints(EastSlope(true, 102.0, 0.5), Rail(1.5, 1.5, 1.0, 0), kNullValue, kNullValue,
                                kNullValue, rails));
  // A cut takes nothing from the traveler, although its length is 1.0 here: the rail is at 102 +
  // 0.5 * 1.5 = 102.75.
  EXPECT_NEAR(rails.inner.z - 102.0, 0.75, 1e-9);
  EXPECT_NEAR(rails.outer.z - rails.inner.z, 0.75, 1e-9);
  EXPECT_NEAR(rails.distance, std::hypot(5.5, 2.75), 1e-9);  // hinge to the inner rail
}

TEST(RailPoints, GivenInputsReplaceTheSettingsAndTheOuterStakeFollowsTheSlope) {
  RailPoints rails;
  // The inner stake set 2 north of the catch point; the outer one 1 further east.
  ASSERT_TRUE(ComputeRailPoints(EastSlope(true, 102.0, 0.5), Rail(1.5, 1.5, 1.0, 0), kHalfPi, 2.0, 1.0, rails));
  EXPECT_NEAR(rails.inner.x, 4.0, 1e-9);
  EXPECT_NEAR(rails.inner.y, 2.0, 1e-9);
  // The outer stake leaves the inner one along the slope's own direction, east, and not along the
  // northward line from the catch point to the inner stake.
  EXPECT_NEAR(rails.outer.x, 5.0, 1e-9);
  EXPECT_NEAR(rails.outer.y, 2.0, 1e-9);
  // The 2 to the north count in full as distance out: 102 + 0.5 * 2 = 103. The outer rail adds 0.5
  // * 1.
  EXPECT_NEAR(rails.inner.z, 103.0, 1e-9);
  EXPECT_NEAR(rails.outer.z, 103.5, 1e-9);
}

TEST(RailPoints, SlopesWithoutARailSolutionAreRefused) {
  RailPoints rails;
  CatchSlope zeroLength = EastSlope(true, 102.0, 0.5);
  zeroLength.catchPoint = CLocation(0.00005, 0.0, 100.0);
  EXPECT_FALSE(ComputeRailPoints(zeroLength, Rail(1.5, 1.5, 1.0, 0), kNullValue, kNullValue, kNullValue, rails));
  EXPECT_FALSE(ComputeRailPoints(EastSlope(false, 98.0, kNullValue), Rail(1.5, 1.5, 1.0, 0), kNullValue, kNullValue,
                                 kNullValue, rails))
      << "a vertical fill slope has no sight line to cross";
  // The slope is otherwise the valid fill of the first test, so the missing direction alone causes
  // the refusal.
  CatchSlope noDirection = EastSlope(false, 98.0, 0.5);
  noDirection.direction = kNullValue;
  EXPECT_FALSE(ComputeRailPoints(noDirection, Rail(1.5, 1.5, 1.0, 0), kNullValue, kNullValue, kNullValue, rails));
}

TEST(RailPoints, SettingsOfTheSlopeKindAreReadWithUnsetLengthsAsZero) {
  ResetAllSitesSettings();
  gAllSites.Stakeout.CutBatterRailInnerStakeOffset = 1.25;
  // An unset width has to come back as 0.0, because the null value would otherwise enter the rail
  // calculation as a length.
  gAllSites.Stakeout.CutBatterRailWidth = kNullValue;
  gAllSites.Stakeout.FillBatterRailInnerStakeOffset = 2.0;
  gAllSites.Stakeout.FillBatterRailWidth = 1.5;
  gAllSites.Stakeout.TravelerLength = 1.1;
  gAllSites.Stakeout.TravelerLengthType = 1;
  const RailSettings cut = ReadRailSettings(true);
  const RailSettings fill = ReadRailSettings(false);
  // The results are held by value, so the global settings can go back before the checks.
  ResetAllSitesSettings();
  EXPECT_EQ(cut.innerStakeOffset, 1.25);
  EXPECT_EQ(cut.railWidth, 0.0);
  EXPECT_EQ(fill.innerStakeOffset, 2.0);
  EXPECT_EQ(fill.railWidth, 1.5);
  EXPECT_EQ(fill.travelerLength, 1.1);
  EXPECT_EQ(fill.travelerType, 1);
}

TEST(OffsetLine, InOutAndAheadBackOfAPosition) {
  OffsetLine line;
  line.base = CLocation(0.0, 0.0);
  line.direction = 0.0;  // east
  const CLocation target(10.0, 0.0);
  struct Case {
    CLocation position;
    bool side;
    double inOut, aheadBack;
  } cases[] = {
      {{6.0, 0.0}, false, 0.0, 4.0},       // on the line, short of the target
      {{6.0, 2.0}, false, -2.0, 4.0},      // left with the flag clear
      {{6.0, 2.0}, true, 2.0, 4.0},        // left with the flag set
      {{6.0, -2.0}, false, 2.0, 4.0},      // right with the flag clear
      {{13.0, 1.0}, false, -1.0, -3.0},    // beyond the target
      {{-3.0, 1.0}, false, -1.0, -13.0},   // behind the base: -(a + b)
      {{10.00005, 5.0}, false, -5.0, 0.0}, // level with the target
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.position.x << "," << c.position.y << " side " << c.side);
    // The side flag only turns the sign of in/out: the position (6, 2) gives -2 with it clear and
    // 2 with it set, while ahead/back stays 4.
    line.side = c.side;
    double inOut = 0.0, aheadBack = 0.0;
    OffsetLineDistances(line, target, c.position, inOut, aheadBack);
    EXPECT_NEAR(inOut, c.inOut, 1e-9);
    // Tight enough to show that the position 0.00005 past the target is reported as level with it,
    // not as -0.00005.
    EXPECT_NEAR(aheadBack, c.aheadBack, 1e-9);
  }
}

TEST(OffsetLine, WithoutALineOrAPositionBothAreUnset) {
  // Starting from 0.0 proves that the function writes the null value itself and does not just
  // leave its outputs alone.
  double inOut = 0.0, aheadBack = 0.0;
  OffsetLineDistances(OffsetLine{}, CLocation(1, 1), CLocation(2, 2), inOut, aheadBack);
  EXPECT_EQ(inOut, kNullValue);
  EXPECT_EQ(aheadBack, kNullValue);
  OffsetLine line;
  line.base = CLocation(0.0, 0.0);
  line.direction = 0.0;
  OffsetLineDistances(line, CLocation(1, 1), CLocation(kNullValue, kNullValue), inOut, aheadBack);
  EXPECT_EQ(inOut, kNullValue);
  EXPECT_EQ(aheadBack, kNullValue);
}

TEST(OffsetZoom, TheBoxReachesOneAndAHalfTimesTheOffsetAndAtLeastOne) {
  const Extents2D box = OffsetZoomBox(CLocation(10.0, 20.0), CLocation(8.0, 20.0));
  // The box is centred on the first point, the stake. The catch point is 2 away in x, so the reach
  // there is 1.5 * 2 = 3; in y the offset is 0 and the least reach of 1 applies.
  EXPECT_DOUBLE_EQ(box.left, 7.0);
  EXPECT_DOUBLE_EQ(box.right, 13.0);
  EXPECT_DOUBLE_EQ(box.top, 21.0);
  EXPECT_DOUBLE_EQ(box.bottom, 19.0);
  const Extents2D onCatch = OffsetZoomBox(CLocation(8.0, 20.0), CLocation(8.0, 20.0));
  EXPECT_DOUBLE_EQ(onCatch.right - onCatch.left, 2.0);
  EXPECT_DOUBLE_EQ(onCatch.top - onCatch.bottom, 2.0);
}

TEST(OffsetBars, ChildrenWhoseEventIsNotListedAreHidden) {
  // Cut/fill and GNSS: the target, ahead/back, station and the thickness children are hidden.
  EXPECT_EQ(HiddenChildrenForEvents(8 | 16 | 32 | 64 | 128 | 256), 1 | 2 | 4 | 128 | 256);
  // With the navigation bars children 1 and 2 are offered.
  EXPECT_EQ(HiddenChildrenForEvents(2 | 4 | 8 | 16 | 32 | 64 | 128 | 256), 1 | 128 | 256);
  // 0x1A6 is 256 + 128 + 32 + 4 + 2. Event bits and child bits are not the same numbering: child
  // bit 8 stays offered without event bit 8, while child bit 32 is hidden although event bit 32 is
  // listed.
  EXPECT_EQ(HiddenChildrenForEvents(0x1A6), 1 | 16 | 32 | 64 | 128 | 256);
}
