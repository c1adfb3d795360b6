/*
 * Checks the arithmetic of side slope guidance without a dialog, for slopes along an alignment and
 * for slopes from a single hinge point. Along an alignment ComputeStationReference has to run
 * first: it fills the direction, the lateral offset and the side flag of the StationSlope, which
 * UpdateStationSlope then turns into a target. A point slope needs one call, UpdatePointSlope,
 * which also writes its results back into the PointSlope. The catch point comes from a finder with
 * a fixed answer that counts its calls, so a search that was skipped can be told from one that was
 * made. Directions are in radians, 0 to the east and pi/2 to the north.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/stakeout/SideSlopeGuidance.h"

using namespace marvek::stakeout;

namespace {

// The side is held twice, as the alignment's option and as StationSlope::side, and the tests set
// both alike: 2 is right of the running direction, 0 is left.
ZtRefPtr<CPolyAlignment> Line(std::vector<CLocation> points, int slopeSide) {
  ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
  line->SetFromPoints(points);
  line->Update();
  line->SetOption(slopeSide);
  return line;
}

// A slope plane whose catch point lies `outward` beyond the position's foot, at elevation 99.
struct FixedCatch {
  CLocation catchPoint;
  int calls = 0;
  // The finder captures this object by pointer, so the FixedCatch must outlive it; in return the
  // calls are counted on the test's own object. The position passed in is ignored.
  CatchPointFinder Finder() {
    return [this](const CLocation&, CLocation& out, double& elevation) {
      ++calls;
      out = catchPoint;
      elevation = 99.0;
      return true;
    };
  }
};

// Station and hinge are given separately and not checked against each other, so the caller must
// pass the hinge that lies at that station.
StationSlope RightSlopeAt(double station, const CLocation& hinge) {
  StationSlope slope;
  slope.stationMode = true;
  slope.side = 2;
  slope.station = station;
  slope.designLocation = hinge;
  return slope;
}

void ExpectAt(const CLocation& actual, double x, double y) {
  EXPECT_NEAR(actual.x, x, 1e-9);
  EXPECT_NEAR(actual.y, y, 1e-9);
}

}  // namespace

TEST(StationSlopeGuidance, FarToTheSideAndFromTheHingeGuidesToTheHingeWithoutCatchPoint) {
  ZtRefPtr<CPolyAlignment> line = Line({{0, 0, 100}, {100, 0, 100}}, 2);
  const CLocation hinge(50, 0, 100);
  StationSlope slope = RightSlopeAt(50.0, hinge);
  FixedCatch plane{CLocation(50, -20, 99)};
  // Seen from the hinge the position is 12 along the line and 30 out. The slope runs south from
  // (50, 0), so the lateral offset is 50 - 62 = -12.
  const CLocation position(62, -30, 99.5);
  ComputeStationReference(*line, position, slope);
  EXPECT_NEAR(slope.slopeDirection, 3 * kPi / 2, 1e-9) << "the right-hand normal";
  EXPECT_TRUE(slope.onSlopeSide);
  EXPECT_NEAR(slope.lateralOffset, -12.0, 1e-9);
  const SlopeGuidance guidance = UpdateStationSlope(position, hinge, plane.Finder(), slope);
  // The finder is not even asked, although it would have returned a point.
  EXPECT_EQ(plane.calls, 0);
  ExpectAt(guidance.target, 50, 0);
  ExpectAt(guidance.mapTarget, 50, 0);
  EXPECT_FALSE(guidance.close);
  // Null, not 0, marks a value that was not computed; 0 would read as being exactly on target.
  EXPECT_EQ(guidance.inOut, kNullValue);
  EXPECT_EQ(guidance.cutFill, kNullValue);
  EXPECT_EQ(guidance.measuredElevation, 99.5);
  EXPECT_FALSE(guidance.okKey);
}

TEST(StationSlopeGuidance, TheCatchPointIsSoughtOnlyWithinFourToTheSide) {
  ZtRefPtr<CPolyAlignment> line = Line({{0, 0, 100}, {100, 0, 100}}, 2);
  const CLocation hinge(50, 0, 100);
  struct Case {
    CLocation position;
    // The limit itself is excluded on both sides: 54 and 46 are exactly 4 from station 50 and are
    // not sought, while 53.99 is 3.99 away and is.
    bool sought;
  } cases[] = {{{54, -5, 99.5}, false}, {{53.99, -5, 99.5}, true}, {{46, -5, 99.5}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position.x);
    StationSlope slope = RightSlopeAt(50.0, hinge);
    FixedCatch plane{CLocation(50, -6, 99)};
    ComputeStationReference(*line, c.position, slope);
    const SlopeGuidance guidance = UpdateStationSlope(c.position, hinge, plane.Finder(), slope);
    EXPECT_EQ(plane.calls, c.sought ? 1 : 0);
    if (c.sought) {
      ExpectAt(guidance.target, 50, -6);
      EXPECT_TRUE(guidance.close);
      // The position's elevation less the catch point's: 99.5 - 99 = 0.5. For the next value the
      // catch point is 6 from the hinge and the position 5, which leaves 1 to go.
      EXPECT_NEAR(guidance.cutFill, 0.5, 1e-9);
      EXPECT_NEAR(guidance.aheadBack, 1.0, 1e-9) << "the catch point lies further out";
      EXPECT_TRUE(guidance.okKey);
    } else {
      // Only 5 out from the hinge, this position is guided to the slope line and not back to the
      // hinge, unlike the one 30 out in the test above.
      ExpectAt(guidance.target, 50, -5);  // the foot on the slope line
      EXPECT_NEAR(std::fabs(guidance.inOut), 4.0, 1e-9);
      EXPECT_FALSE(guidance.okKey);
    }
  }
}

TEST(StationSlopeGuidance, InsideTheWedgeOfASharpOutsideCornerTheSlopeRunsToThePosition) {
  ZtRefPtr<CPolyAlignment> line = Line({{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, 2);
  StationSlope slope = RightSlopeAt(100.0, CLocation(100, 0, 100));
  // The line turns left at (100, 0), so its right side is the outside of the corner. The wedge
  // spans the two right-hand normals, south and east, and the offset (3, -4) points between them.
  // The slope is turned to run through the position, hence the zero lateral offset.
  const CLocation position(103, -4, 99);
  ComputeStationReference(*line, position, slope);
  // atan2 gives a negative angle here, about -0.93, so it is normalized to compare with the stored
  // direction of about 5.36.
  EXPECT_NEAR(slope.slopeDirection, NormalizeAngle(std::atan2(-4.0, 3.0)), 1e-9);
  EXPECT_FALSE(slope.outsideWedge);
  EXPECT_TRUE(slope.wedge.valid);
  EXPECT_TRUE(slope.onSlopeSide);
  EXPECT_NEAR(slope.lateralOffset, 0.0, 1e-9);
  // Beyond the wedge (north-east of the vertex) the slope runs along the east normal.
  const CLocation outside(105, 2, 99);
  ComputeStationReference(*line, outside, slope);
  EXPECT_TRUE(slope.outsideWedge);
  EXPECT_NEAR(slope.slopeDirection, 0.0, 1e-9);
  FixedCatch plane{CLocation(104, 0, 99)};
  // The position is just 2 off the east ray, within the limit of 4, yet outside the wedge the
  // target stays the foot at (105, 0) and not the catch point at (104, 0).
  const SlopeGuidance guidance = UpdateStationSlope(outside, CLocation(100, 0, 100), plane.Finder(), slope);
  ExpectAt(guidance.target, 105, 0);  // the reference point on the ray
  EXPECT_FALSE(guidance.okKey);
}

TEST(StationSlopeGuidance, AtAnInsideVertexTheSlopeRunsAlongTheBisector) {
  ZtRefPtr<CPolyAlignment> line = Line({{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, 0);
  StationSlope slope = RightSlopeAt(100.0, CLocation(100, 0, 100));
  // The helper sets the right side; it has to be changed to match the alignment's option of 0.
  slope.side = 0;
  ComputeStationReference(*line, CLocation(95, 5, 99), slope);
  // On the inside the two left normals, north (pi/2) and west (pi), cross each other, so there is
  // no wedge and the direction is their mean, 3pi/4.
  EXPECT_NEAR(slope.slopeDirection, 3 * kPi / 4, 1e-9);
  EXPECT_FALSE(slope.wedge.valid);
  EXPECT_TRUE(slope.onSlopeSide);
}

TEST(StationSlopeGuidance, NearestModeFollowsThePositionsStationWithNoLateralOffset) {
  ZtRefPtr<CPolyAlignment> line = Line({{0, 0, 100}, {100, 0, 100}}, 0);
  StationSlope slope;
  slope.stationMode = false;
  slope.side = 0;
  // One StationSlope is used for both positions, so station and design location must be recomputed
  // and not kept from 30.
  for (double x : {30.0, 42.5}) {
    ComputeStationReference(*line, CLocation(x, 3, 99), slope);
    EXPECT_NEAR(slope.positionStation, x, 1e-9);
    EXPECT_NEAR(slope.stakeStation, x, 1e-9);
    ExpectAt(slope.designLocation, x, 0);
    EXPECT_NEAR(slope.slopeDirection, kPi / 2, 1e-9) << "a left slope runs north";
    EXPECT_EQ(slope.lateralOffset, 0.0);
    EXPECT_TRUE(slope.onSlopeSide);
  }
}

TEST(PointSlopeGuidance, AFootBehindTheHingeGuidesToTheHinge) {
  PointSlope slope;
  slope.hinge = CLocation(0, 0, 100);
  slope.direction = 0.0;
  FixedCatch plane{CLocation(3, 0, 99)};
  const SlopeGuidance guidance =
      UpdatePointSlope(PointSlopeTarget::kCatchPoint, CLocation(-3, 1, 99.5), plane.Finder(), plane.Finder(), slope);
  // The foot of (-3, 1) lies 3 behind the hinge on the slope's line, where there is no slope to
  // search. Both finders passed in share this counter, so neither was called.
  EXPECT_EQ(plane.calls, 0);
  ExpectAt(guidance.target, 0, 0);
  ExpectAt(guidance.mapTarget, 0, 0);
  EXPECT_FALSE(slope.catchPoint.IsValid());
  EXPECT_FALSE(guidance.okKey);
}

TEST(PointSlopeGuidance, ExactlyFourToTheSideStillGuidesToTheCatchPoint) {
  PointSlope slope;
  slope.hinge = CLocation(0, 0, 100);
  slope.direction = 0.0;
  FixedCatch plane{CLocation(3, 0, 99)};
  const SlopeGuidance guidance =
      UpdatePointSlope(PointSlopeTarget::kCatchPoint, CLocation(5, 4, 99.5), plane.Finder(), plane.Finder(), slope);
  ExpectAt(guidance.target, 3, 0);
  EXPECT_TRUE(guidance.close);
  EXPECT_NEAR(slope.lateralOffset, 4.0, 1e-9) << "left of the line, turned by the catch point lying short";
  EXPECT_NEAR(slope.distanceToCatch, -2.0, 1e-9);
  EXPECT_NEAR(guidance.cutFill, 0.5, 1e-9);
  EXPECT_TRUE(guidance.okKey);
  const SlopeGuidance farther =
      UpdatePointSlope(PointSlopeTarget::kCatchPoint, CLocation(5, 4.5, 99.5), plane.Finder(), plane.Finder(), slope);
  // At 4.5 to the side the target falls back to the foot of the position, (5, 0), although the
  // finder still has an answer.
  ExpectAt(farther.target, 5, 0);
  EXPECT_FALSE(farther.okKey);
}

TEST(PointSlopeGuidance, TheSlopePointTargetNeverShowsAMapTarget) {
  PointSlope slope;
  slope.hinge = CLocation(0, 0, 100);
  slope.direction = 0.0;
  FixedCatch plane{CLocation(3, 0, 99)};
  // Near the slope line, behind the hinge and far off to the side: the three cases in which the
  // catch point target would choose differently.
  for (const CLocation& position : {CLocation(5, 4, 99.5), CLocation(-5, 1, 99.5), CLocation(40, 30, 99.5)}) {
    const SlopeGuidance guidance =
        UpdatePointSlope(PointSlopeTarget::kSlopePoint, position, plane.Finder(), plane.Finder(), slope);
    EXPECT_FALSE(guidance.mapTarget.IsValid());
    EXPECT_FALSE(slope.catchPoint.IsValid());
  }
  // These are the results of the last position, (40, 30). The slope point takes its place from the
  // foot and its elevation from the finder; the finder's own x of 3 is not used.
  EXPECT_NEAR(slope.slopePoint.x, 40.0, 1e-9);
  EXPECT_EQ(slope.slopePoint.z, 99.0);
}

TEST(PointSlopeGuidance, TheHingeTargetIsCloseWithinTwo) {
  PointSlope slope;
  slope.hinge = CLocation(0, 0, 100);
  FixedCatch plane{CLocation(3, 0, 99)};
  // The distance to the hinge is sqrt(1.5² + 1²), about 1.8, so it is close; from (5, 1) it is
  // about 5.1. The map target is set just when the position is not close, and the fixed extent
  // goes the other way.
  SlopeGuidance guidance =
      UpdatePointSlope(PointSlopeTarget::kHinge, CLocation(1.5, 1, 100.25), plane.Finder(), plane.Finder(), slope);
  EXPECT_TRUE(guidance.close);
  EXPECT_TRUE(slope.fixExtent);
  EXPECT_FALSE(guidance.mapTarget.IsValid());
  EXPECT_NEAR(guidance.cutFill, 0.25, 1e-9);
  EXPECT_TRUE(guidance.okKey);
  guidance = UpdatePointSlope(PointSlopeTarget::kHinge, CLocation(5, 1, 100.25), plane.Finder(), plane.Finder(), slope);
  EXPECT_FALSE(guidance.close);
  EXPECT_FALSE(slope.fixExtent);
  ExpectAt(guidance.mapTarget, 0, 0);
}
