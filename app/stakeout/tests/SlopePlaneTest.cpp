// The slope plane's catch point and slope elevation: the edge cases of the hinge, the disabled
// slope, the two sides and the vertical slope, the level-ground closed forms over random
// planes, and the feature record and grid block helpers.

#include "app/stakeout/SlopePlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "app/foundation/values/Angles.h"
#include "app/modes/grids/MapGridTable.h"

namespace {

// A right slope (side 2) off a hinge at (100, 200, 50) running east.
CFSSlopePlane EastPlane() {
  // Side and gradients stay at the defaults the tests count on: side 2, a cut slope of 0.25, a
  // fill slope of 0.5, both in use, and isCut false.
  CFSSlopePlane plane;
  plane.hinge = CLocation(100.0, 200.0, 50.0);
  // Directions are radians counted from the x axis towards y, so 0 points along x.
  plane.direction = 0.0;
  return plane;
}

TEST(SlopePlaneTest, TheCatchPointAndSlopeElevationOfTheEdgeCases) {
  struct Case {
    const char* what;
    CLocation position;
    bool useCut, useFill;
    double cutSlope;
    bool result, isCut, disabled;
    double catchX;     // null: no catch point
    double slopeZ;     // null: none
  };
  // A position above the hinge takes the cut slope, others the fill slope. At 52 the cut slope is
  // met after 2 / 0.25 = 8, at x = 108, and its elevation under the position 10 out is 50 + 10 *
  // 0.25 = 52.5. At 48 the fill slope gives 2 / 0.5 = 4, x = 104, and 50 - 10 * 0.5 = 45. A null
  // cut slope means vertical.
  const Case cases[] = {
      {"level with the hinge: fill, the hinge itself", {110, 200, 50}, true, true, 0.25, true, false, false, 100, 45},
      {"above: the cut slope to the position's elevation", {110, 203, 52}, true, true, 0.25, true, true, false, 108,
       52.5},
      {"below: the fill slope", {110, 197, 48}, true, true, 0.25, true, false, false, 104, 45},
      {"within 0.0001 of the hinge: no slope elevation, a catch point", {100.00005, 200, 52}, true, true, 0.25, true,
       true, false, 108, kNullValue},
      {"cut off, above: the disabled side with the fill slope's elevation", {110, 200, 52}, false, true, 0.25, true,
       false, true, kNullValue, 45},
      {"a vertical cut slope: straight above the hinge", {110, 200, 52}, true, true, kNullValue, true, true, false, 100,
       kNullValue},
      {"behind the hinge", {90, 200, 52}, true, true, 0.25, false, false, false, kNullValue, kNullValue},
      {"a level cut slope never reaches the ground", {110, 200, 52}, true, true, 0.0, false, true, false, kNullValue,
       50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new plane for each case, because ComputeCatchPoint records isCut and onDisabledSide in the
    // plane itself.
    CFSSlopePlane plane = EastPlane();
    plane.useCutSlope = c.useCut;
    plane.useFillSlope = c.useFill;
    plane.cutSlope = c.cutSlope;
    // Starting from valid numbers shows that a valid plane without a result sets the outputs to
    // null instead of leaving them alone.
    CLocation catchPoint(1, 1, 1);
    double slopeZ = 1.0;
    EXPECT_EQ(plane.ComputeCatchPoint(c.position, 0.0, catchPoint, slopeZ), c.result);
    EXPECT_EQ(plane.isCut, c.isCut);
    EXPECT_EQ(plane.onDisabledSide, c.disabled);
    if (IsValidValue(c.catchX)) {
      EXPECT_NEAR(catchPoint.x, c.catchX, 1e-9);
      // The catch point lies on the line through the hinge along the slope's direction, so y is
      // 200 even for the positions at 203 and 197.
      EXPECT_NEAR(catchPoint.y, 200.0, 1e-9);
    } else {
      EXPECT_FALSE(IsValidValue(catchPoint.x));
    }
    if (IsValidValue(c.slopeZ))
      EXPECT_NEAR(slopeZ, c.slopeZ, 1e-9);
    else
      EXPECT_FALSE(IsValidValue(slopeZ));
  }
}

// The direction points from the hinge out along the slope for either side. The side changes the
// sign of the section's offsets and the slope angles, not the catch point in world coordinates.
TEST(SlopePlaneTest, TheLeftSectionIsReversedAndBothSidesAgreeAheadOfTheHinge) {
  CFSSlopePlane right = EastPlane();
  CFSSlopePlane left = EastPlane();
  left.side = 0;
  const CLocation ahead(110, 200, 52), behind(90, 200, 52);
  CLocation fromRight, fromLeft;
  double zRight = 0, zLeft = 0;
  ASSERT_TRUE(right.ComputeCatchPoint(ahead, 0.0, fromRight, zRight));
  ASSERT_TRUE(left.ComputeCatchPoint(ahead, 0.0, fromLeft, zLeft));
  EXPECT_NEAR(fromLeft.x, fromRight.x, 1e-9);
  EXPECT_NEAR(fromLeft.y, fromRight.y, 1e-9);
  EXPECT_NEAR(zLeft, zRight, 1e-9);
  CLocation section;
  ASSERT_TRUE(left.WorldToSection(ahead, section));
  EXPECT_NEAR(section.x, -10.0, 1e-9) << "a left slope lies at negative offsets";
  EXPECT_FALSE(right.ComputeCatchPoint(behind, 0.0, fromRight, zRight));
  EXPECT_FALSE(left.ComputeCatchPoint(behind, 0.0, fromLeft, zLeft));
  // Section angles run counter-clockwise from the positive offset axis. The left slopes mirror the
  // right ones: cut at pi - 0.245 = 2.897, fill at pi + 0.464 = 3.605, against 2 pi - 0.464 =
  // 5.820 for the right fill.
  EXPECT_NEAR(left.GetCutSlopeAngle(), kPi - std::atan(0.25), 1e-12);
  EXPECT_NEAR(left.GetFillSlopeAngle(), std::atan(0.5) + kPi, 1e-12);
  EXPECT_NEAR(right.GetFillSlopeAngle(), kTwoPi - std::atan(0.5), 1e-12);
}

TEST(SlopePlaneTest, ADefaultPlaneIsInvalidUntilHingeAndDirectionAreSet) {
  CFSSlopePlane plane;
  CLocation catchPoint(1, 2, 3);
  double slopeZ = 7.0;
  EXPECT_FALSE(plane.IsValid());
  // An invalid plane returns before it writes anything, unlike a valid plane that finds no catch
  // point, which sets the catch point to null.
  EXPECT_FALSE(plane.ComputeCatchPoint(CLocation(1, 1, 1), 0.0, catchPoint, slopeZ));
  EXPECT_DOUBLE_EQ(catchPoint.x, 1.0) << "outputs untouched";
  EXPECT_DOUBLE_EQ(slopeZ, 7.0);
  plane = EastPlane();
  EXPECT_TRUE(plane.IsValid());
  // IsValid asks for the slope of the side that isCut names. The new plane is on the fill side, so
  // it fails without the fill slope and passes again once isCut turns to the cut slope, which is
  // still in use.
  plane.useFillSlope = false;
  EXPECT_FALSE(plane.IsValid()) << "the fill side needs the fill slope";
  plane.isCut = true;
  EXPECT_TRUE(plane.IsValid());
}

TEST(SlopePlaneTest, OnLevelGroundTheCatchPointFollowsTheClosedForms) {
  // A fixed seed, so that a failing round, named by its index, comes back when the test is run
  // again with the same toolchain.
  std::mt19937 random(20261219);
  // The ranges make sure a catch point exists: gradients from 0.05 are never level, and a distance
  // from 0.5 keeps the position ahead of the hinge and well outside the 0.0001 limit.
  std::uniform_real_distribution<double> coordinate(-1000.0, 1000.0), angle(0.0, kTwoPi), gradient(0.05, 3.0),
      height(-20.0, 20.0), distance(0.5, 60.0);
  for (int i = 0; i < 500; ++i) {
    CFSSlopePlane plane;
    plane.hinge = CLocation(coordinate(random), coordinate(random), height(random));
    plane.direction = angle(random);
    plane.side = i % 2 == 0 ? 2 : 0;
    plane.cutSlope = gradient(random);
    plane.fillSlope = gradient(random);
    const double run = distance(random);
    const double z = plane.hinge.z + height(random);
    const CLocation position(plane.hinge.x + run * std::cos(plane.direction),
                             plane.hinge.y + run * std::sin(plane.direction), z);
    CLocation catchPoint;
    double slopeZ = kNullValue;
    ASSERT_TRUE(plane.ComputeCatchPoint(position, 0.0, catchPoint, slopeZ)) << i;
    // Level ground keeps the position's elevation, so the distance is height over gradient: 3
    // above the hinge with a cut slope of 0.5 is met 6 out.
    const double expected =
        plane.isCut ? (z - plane.hinge.z) / plane.cutSlope : (plane.hinge.z - z) / plane.fillSlope;
    // Projects the catch point onto the direction, which gives its signed distance from the hinge
    // whatever way the plane is turned.
    const double along = (catchPoint.x - plane.hinge.x) * std::cos(plane.direction) +
                         (catchPoint.y - plane.hinge.y) * std::sin(plane.direction);
    EXPECT_NEAR(along, expected, 1e-6) << i;
    EXPECT_NEAR(catchPoint.z, z, 1e-6) << i;
    // The slope elevation belongs to the position's own distance from the hinge, not to that of
    // the catch point.
    const double expectedZ = plane.isCut ? plane.hinge.z + run * plane.cutSlope : plane.hinge.z - run * plane.fillSlope;
    EXPECT_NEAR(slopeZ, expectedZ, 1e-6) << i;
  }
}

TEST(SlopePlaneTest, TheFeatureRecordKeepsItsValuesInOrder) {
  // Every number differs, so two arguments of the same type that change places would show.
  const SlopeFeatureRecord record = BuildFeatureRecord(u"H12", 1.25, 0.5, -0.2, CLocation(3, 4, 5));
  EXPECT_EQ(record.name, u"H12");
  EXPECT_DOUBLE_EQ(record.direction, 1.25);
  EXPECT_DOUBLE_EQ(record.horizontalOffset, 0.5);
  EXPECT_DOUBLE_EQ(record.verticalOffset, -0.2);
  EXPECT_DOUBLE_EQ(record.position.z, 5.0);
}

// Cells are numbered strip by strip. A strip holds as many cells as the table has rows when strips
// are columns, and as many as it has columns otherwise.
TEST(SlopePlaneTest, TheGridBlockIsAStripOfTheTable) {
  for (bool columnStrips : {false, true}) {
    SCOPED_TRACE(columnStrips);
    ZtRefPtr<CMapGridTable> table(new CMapGridTable(columnStrips));
    MapGridCorners corners;
    corners.Set(CPointLocation(CLocation(0, 0, 0), CString(), CString()),
                CPointLocation(CLocation(40, 0, 0), CString(), CString()),
                CPointLocation(CLocation(40, 0, 10), CString(), CString()),
                CPointLocation(CLocation(0, 0, 10), CString(), CString()));
    if (!table->Build(corners, CLocation(20, -30, 0), 10.0, 5.0)) GTEST_SKIP() << "the table cannot be built here";
    const CMapGridTableBuilder builder = table->GetBuilder();
    const int size = columnStrips ? builder.rows : builder.columns;
    EXPECT_EQ(GridBlockSize(*table), size);
    ASSERT_GT(size, 0);
    // The last cell of the third strip and the first of the fourth: with strips of 4 cells, 11 / 4
    // gives 2 and 12 / 4 gives 3.
    EXPECT_EQ(GridBlockIndex(*table, 3 * size - 1), 2);
    EXPECT_EQ(GridBlockIndex(*table, 3 * size), 3);
  }
}

}  // namespace
