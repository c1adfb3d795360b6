/*
 * Checks level, sloping and three-point planes against elevations worked out by hand, then their
 * texts, then their storage in a work order file. The first tests call the free functions, or fill
 * a plane's fields and ask for the elevation at a position or the vertical distance to it. The
 * work order tests go through the fixture's temporary file: Open comes first, the planes write to
 * or read from the open settings, and File gives the raw text to compare. Null stands for an
 * unknown coordinate going in and for no answer coming out.
 */
#include "app/geometry/planes/Plane.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/geometry/planes/PlaneElevation.h"
#include "app/geometry/planes/tests/PlaneTestSupport.h"

namespace {

using marvek::geometry::ArePlanePointsCollinear;
using marvek::geometry::PlaneElevationFromPoints;
using marvek::geometry::ShiftCoincidentPoints;
using plane_test::WorkOrderTest;

// Null results are compared with EXPECT_EQ, so a function has to return exactly this value and not
// something near it.
constexpr double N = kNullValue;
const double kRoot2 = std::sqrt(2.0);

// The height is a known 0 because a query point without one gives null, as
// UnknownHeightsGiveNoElevation shows. The 0 itself doesn't affect the plane's elevation.
CLocation At(double x, double y) { return CLocation(x, y, 0.0); }

// Two points at one position still give a plane: the second of the first coinciding pair moves
// 0.0001 m east (V1-V2 moves V1, V1-V3 moves V3, V2-V3 moves V2).
TEST(PlaneElevation, CoincidentPointsAreShiftedInTurn) {
  // v1 to v3 go in and s1 to s3 are the points expected back. The shift runs east, so comparing x
  // is enough to see which point moved.
  struct Case {
    const char* name;
    CLocation v1, v2, v3;
    CLocation s1, s2, s3;
  } const cases[] = {
      {"V1 on V2", {0, 0, 10}, {0, 0, 10}, {0, 10, 11}, {0.0001, 0, 10}, {0, 0, 10}, {0, 10, 11}},
      {"V1 on V3", {0, 0, 10}, {0, 10, 11}, {0, 0, 10}, {0, 0, 10}, {0, 10, 11}, {0.0001, 0, 10}},
      {"V2 on V3", {0, 10, 11}, {0, 0, 10}, {0, 0, 10}, {0, 10, 11}, {0.0001, 0, 10}, {0, 0, 10}},
      {"closer than 0.0001", {0, 0, 10}, {0.00005, 0, 10}, {0, 10, 11}, {0.0001, 0, 10}, {0.00005, 0, 10},
       {0, 10, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The shift is a full 0.0001 even if the pair is merely close: with V1 at x = 0 and V2 at
    // 0.00005, V1 goes to 0.0001 and V2 stays where it is.
    const auto p = ShiftCoincidentPoints(c.v1, c.v2, c.v3);
    EXPECT_DOUBLE_EQ(p.v1.x, c.s1.x);
    EXPECT_DOUBLE_EQ(p.v2.x, c.s2.x);
    EXPECT_DOUBLE_EQ(p.v3.x, c.s3.x);
    // This gets the unshifted points, so the check has to allow for the shift itself; two equal
    // points and a third would otherwise lie on one line.
    EXPECT_FALSE(ArePlanePointsCollinear(c.v1, c.v2, c.v3));
    // The pair lies at height 10 and the third point 1 m higher 10 m north: z = 10 + 0.1 y.
    for (const CLocation& q : {At(5, 5), At(-20, 30), At(100, -40)})
      EXPECT_NEAR(PlaneElevationFromPoints(q, c.v1, c.v2, c.v3, 0, 0), 10 + 0.1 * q.y, 1e-9);
  }
}

// Points on one line give no elevation: the plane refuses them (before, the elevation was V3.z
// everywhere, or a division by zero).
TEST(PlaneElevation, PointsOnOneLineGiveNoPlane) {
  // Position in plan decides, not height: the first row has heights 0, 1 and 3 at x = 0, 5 and 10,
  // which is no straight line in space, yet it is refused. In the last row the points share y = 0,
  // so moving one of the pair east keeps it on the same line.
  struct Case {
    const char* name;
    CLocation v1, v2, v3;
  } const cases[] = {
      {"collinear in plan", {0, 0, 0}, {5, 0, 1}, {10, 0, 3}},
      {"collinear in space", {0, 0, 0}, {5, 5, 5}, {10, 10, 10}},
      {"all at one position", {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
      {"a pair on the line of the third", {0, 0, 0}, {0, 0, 0}, {0.0001, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(ArePlanePointsCollinear(c.v1, c.v2, c.v3));
    EXPECT_EQ(PlaneElevationFromPoints(At(3, 4), c.v1, c.v2, c.v3, 0, 0), N);
    FSThreePointPlane plane;
    plane.a = c.v1, plane.b = c.v2, plane.c = c.v3;
    FSSlopingPlane sloping;
    // A refused conversion must leave a null origin in the output, so a caller who overlooks the
    // false result doesn't find a usable plane there.
    EXPECT_FALSE(plane.ToSlopingPlane(sloping));
    EXPECT_EQ(sloping.origin.x, N);
    EXPECT_EQ(plane.GetVerticalDistance(At(3, 4)), N);
  }
}

// A null height in the query point or in a corner makes the result null, but a null offset counts
// as zero. These corners give z = 10 + 0.1 y, hence 10.1 at y = 1.
TEST(PlaneElevation, UnknownHeightsGiveNoElevation) {
  const CLocation a(0, 0, 10), b(10, 0, 10), c(0, 10, 11);
  EXPECT_EQ(PlaneElevationFromPoints(CLocation(1, 1), a, b, c, 0, 0), N);
  EXPECT_EQ(PlaneElevationFromPoints(At(1, 1), CLocation(0, 0), b, c, 0, 0), N);
  EXPECT_NEAR(PlaneElevationFromPoints(At(1, 1), a, b, c, 0, N), 10.1, 1e-12);
}

// Cross slopes are rise per metre going outward on their own side, so both signs are read away
// from the centre line. 5 m left is 50 - 5 x 0.02 = 49.9 and 5 m right is 50 + 5 x 0.03 = 50.15;
// 10 m ahead and 5 m left is 50 + 0.2 - 0.1 = 50.1.
TEST(SlopingPlane, GradeAndCrossSlopesOnEachSide) {
  // The query points are built in the plane's own frame, so the expected heights hold for each
  // direction. The angles count counterclockwise from east.
  for (const double direction : {0.0, 0.7, kHalfPi, 4.0}) {
    SCOPED_TRACE(direction);
    FSSlopingPlane plane;
    plane.origin = CLocation(1000, 2000, 50);
    plane.direction = direction;
    plane.grade = 0.02;
    plane.leftCrossSlope = -0.02;
    plane.rightCrossSlope = 0.03;
    const double ux = std::cos(direction), uy = std::sin(direction);
    struct Case {
      const char* name;
      double along, left, expected;
    } const cases[] = {
        {"5 m left", 0, 5, 49.9},  {"5 m right", 0, -5, 50.15},   {"10 m ahead", 10, 0, 50.2},
        {"origin", 0, 0, 50},      {"ahead and left", 10, 5, 50.1}, {"behind and right", -10, -5, 49.95},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Ahead is (ux, uy) and left is that vector turned a quarter counterclockwise, (-uy, ux).
      // With direction kHalfPi, 5 m left is (995, 2000).
      const CLocation q(1000 + c.along * ux - c.left * uy, 2000 + c.along * uy + c.left * ux, 0);
      EXPECT_NEAR(plane.GetElevationAt(q, 1, 5.0), c.expected, 1e-9);  // the plane's own offset
      // The distance is the point's height minus the plane's, positive above the plane: 51 - 49.9
      // = 1.1 for the first row.
      EXPECT_NEAR(plane.GetVerticalDistance(CLocation(q.x, q.y, 51)), 51 - c.expected, 1e-9);
    }
    // The helper points lie 1 m from the origin, so the left one is at 50 - 0.02 and the right one
    // at 50 + 0.03. Keep these checks after the elevation calls: before them, only fields have
    // been assigned.
    EXPECT_NEAR(plane.aheadPoint.x, 1000 + ux, 1e-12);
    EXPECT_NEAR(plane.leftPoint.z, 49.98, 1e-12);
    EXPECT_NEAR(plane.rightPoint.z, 50.03, 1e-12);
  }
}

// A perpendicular offset moves a 45-degree plane by 0.1 along its normal, which raises it by
// 0.1 x sqrt 2 vertically; a vertical offset raises it by 0.1.
TEST(Planes, PerpendicularAndVerticalOffsets) {
  // Both planes describe z = x. The sloping one keeps the direction and cross slopes it was
  // constructed with, so the test also relies on a new plane pointing east with no cross slope.
  FSThreePointPlane three;
  three.a = CLocation(0, 0, 0), three.b = CLocation(10, 0, 10), three.c = CLocation(0, 10, 0);
  FSSlopingPlane sloping;
  sloping.origin = CLocation(0, 0, 0);
  sloping.grade = 1;
  // Type 1 is the perpendicular offset, with a rise of about 0.1414 here; types 0 and 2 must both
  // act as vertical.
  struct Case {
    int type;
    double rise;
  } const cases[] = {{1, 0.1 * kRoot2}, {0, 0.1}, {2, 0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    sloping.GetOffsets().SetType(c.type);
    sloping.GetOffsets().SetValue(0.1);
    three.GetOffsets().SetType(c.type);
    three.GetOffsets().SetValue(0.1);
    for (const CLocation& q : {At(3, 4), At(-7, 2), At(25, -9)}) {
      EXPECT_NEAR(three.GetElevationAt(q, c.type, 0.1), q.x + c.rise, 1e-9);
      // The sloping plane is passed a zero offset and must still rise, because it uses its stored
      // one. The three-point plane gets the same offset both ways, as argument and as stored
      // value.
      EXPECT_NEAR(sloping.GetElevationAt(q, 0, 0), q.x + c.rise, 1e-9);
      EXPECT_NEAR(three.GetVerticalDistance(CLocation(q.x, q.y, 20)), 20 - q.x - c.rise, 1e-9);
    }
  }
}

// The vertical distance uses the stored offset: 101.25 - (100 + 0.5) = 0.75. A point without a
// height has no distance and gives null.
TEST(LevelPlane, ElevationPlusOffsetEverywhere) {
  FSLevelPlane plane;
  EXPECT_EQ(plane.GetOffsets().GetType(), 1);
  plane.SetElevation(100.0);
  plane.GetOffsets().SetValue(0.5);
  EXPECT_NEAR(plane.GetVerticalDistance(CLocation(3, 4, 101.25)), 0.75, 1e-12);
  EXPECT_EQ(plane.GetVerticalDistance(CLocation(3, 4)), N);
  EXPECT_NEAR(plane.GetElevationAt(At(-500, 90), 0, 0.5), 100.5, 1e-12);
  // For the level plane the passed offset counts, not the stored 0.5, and the type makes no
  // difference since its normal is vertical.
  EXPECT_NEAR(plane.GetElevationAt(At(-500, 90), 1, 0.25), 100.25, 1e-12);
}

// The equivalent plane points downhill with a grade of zero or less: ground rising 0.1 per metre
// to the north becomes direction south, -kHalfPi, with grade -0.1. The row with A and B at one
// position gives the same answer, since the small shift east doesn't change a slope running north.
TEST(ThreePointPlane, EquivalentSlopingPlaneDescribesTheSamePlane) {
  struct Case {
    const char* name;
    CLocation a, b, c;
    double direction, grade;
  } const cases[] = {
      {"rising north", {0, 0, 10}, {10, 0, 10}, {0, 10, 11}, -kHalfPi, -0.1},
      {"horizontal", {5, 5, 7}, {15, 5, 7}, {5, 15, 7}, 0, 0},
      {"A and B at one position and height", {2, 3, 4}, {2, 3, 4}, {2, 13, 5}, -kHalfPi, -0.1},
      {"steep", {0, 0, 0}, {1, 0, 3}, {0, 1, 0}, kPi, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FSThreePointPlane three;
    three.a = c.a, three.b = c.b, three.c = c.c;
    // The offset has to come along in the conversion. On the steep row it raises the plane by 0.2
    // x sqrt(1 + 3 x 3), about 0.632, so a lost value or type would show.
    three.GetOffsets().SetValue(0.2);
    three.GetOffsets().SetType(1);
    FSSlopingPlane sloping;
    ASSERT_TRUE(three.ToSlopingPlane(sloping));
    // Both angles are normalized so that results a full turn apart, such as -kHalfPi and 3 x
    // kHalfPi, compare equal.
    EXPECT_NEAR(NormalizeAngle(sloping.direction), NormalizeAngle(c.direction), 1e-9);
    EXPECT_NEAR(sloping.grade, c.grade, 1e-9);
    EXPECT_EQ(sloping.leftCrossSlope, 0);
    EXPECT_EQ(sloping.rightCrossSlope, 0);
    EXPECT_EQ(sloping.GetOffsets().GetType(), 1);
    for (const CLocation& q : {At(0, 0), At(40, -30), At(-60, 75), At(2.5, 3)})
      EXPECT_NEAR(sloping.GetElevationAt(q, 0, 0), three.GetElevationAt(q, 1, 0.2), 1e-9);
  }
}

// Needs the fixture for its language texts; the test below opens no work order.
class PlaneTexts : public WorkOrderTest {};

// The texts round and convert: a left cross slope of -0.025 shows as -0.03, and direction kHalfPi,
// which is north, shows as azimuth 0°00'00\".
TEST_F(PlaneTexts, NamesAndDescriptions) {
  FSLevelPlane level;
  level.SetElevation(100);
  level.GetOffsets().SetValue(0.5);
  FSSlopingPlane sloping;
  sloping.SetOriginName(u"CP12");
  sloping.origin = CLocation(0, 0, 10);
  sloping.direction = kHalfPi;
  sloping.grade = 0.02;
  sloping.leftCrossSlope = -0.025;
  sloping.rightCrossSlope = 0.03;
  sloping.GetOffsets().SetValue(0.1);
  sloping.GetOffsets().SetType(1);
  FSThreePointPlane three;
  three.a = CLocation(1, 2, 3), three.b = CLocation(4, 5, 6), three.c = CLocation(7, 8.5, 9);
  struct Case {
    // Held by reference, so the calls reach the derived planes through their base and nothing is
    // sliced. The planes must outlive the table.
    const FSPlane& plane;
    int type;
    const char16_t *name, *displayName, *description;
  } const cases[] = {
      {level, 0, u"Level Plane", u"Level plane", u"Level plane: elevation 100.000 m, offset 0.500 m"},
      {sloping, 1, u"Sloping Plane", u"Sloping plane",
       u"Sloping plane from CP12: direction 0°00'00\", grade 0.02, left -0.03, right 0.03, offset 0.100 "
       u"(Perpendicular)"},
      {three, 2, u"Three Point Plane", u"Three-point plane",
       u"Three-point plane: A 1.000 m, 2.000 m, 3.000 m; B 4.000 m, 5.000 m, 6.000 m; C 7.000 m, 8.500 m, "
       u"9.000 m; offset 0.000 m (Vertical)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.plane.GetPlaneType(), c.type);
    EXPECT_EQ(c.plane.GetName(), CString(c.name));
    EXPECT_EQ(c.plane.GetDisplayName(), CString(c.displayName));
    EXPECT_EQ(c.plane.GetDescription(), CString(c.description));
  }
  // The other notation is checked loosely, by a capital N that the text expected above doesn't
  // contain.
  sloping.slopeDisplayUnits = 1;
  EXPECT_NE(sloping.GetDescription().Find(u"N"), -1) << sloping.GetDescription();
}

// ---- the work order ------------------------------------------------------------------------------

class PlaneWorkOrder : public WorkOrderTest {};

// The planes share one file, each under its own section. The raw text is checked before loading,
// so a save and a load that agree on a wrong key would still be noticed.
TEST_F(PlaneWorkOrder, EachPlaneSavesAndLoadsItself) {
  Open();
  FSLevelPlane level;
  // Has more decimals than the file keeps: it is written as 123.456789, and that is what loading
  // has to return.
  level.SetElevation(123.4567891);
  level.GetOffsets().SetValue(0.25);
  FSSlopingPlane sloping;
  sloping.origin = CLocation(1000.5, 2000.25, 50.125);
  sloping.SetOriginName(u"CP1");
  // The null height must be written as a key with an empty value and come back as null, not as 0.
  sloping.target = CLocation(1010, 2000, N);
  sloping.SetTargetName(u"CP2");
  sloping.direction = 0.3;
  sloping.grade = 0.015;
  sloping.leftCrossSlope = -0.02;
  sloping.rightCrossSlope = 0.025;
  sloping.slopeDisplayUnits = 1;
  sloping.gradeDisplayUnits = 4;
  sloping.GetOffsets().SetValue(-0.3);
  sloping.GetOffsets().SetType(1);
  FSThreePointPlane three;
  three.a = CLocation(0, 0, 10), three.b = CLocation(10, 0, 10), three.c = CLocation(0, 10, N);
  three.GetOffsets().SetValue(0.05);
  for (FSPlane* plane : std::initializer_list<FSPlane*>{&level, &sloping, &three}) ASSERT_TRUE(plane->SaveToWorkOrder());

  EXPECT_NE(File().find("[Level Plane]\r\nPlaneElevation=123.456789\r\nSurfaceOffset=0.250000\r\n"), std::string::npos)
      << File();
  // The level section carries no offset type, unlike the other two. The check above has already
  // shown that the text before it is there.
  EXPECT_EQ(File().find("[Level Plane]\r\nPlaneElevation=123.456789\r\nSurfaceOffset=0.250000\r\nSurfaceOffsetType"),
            std::string::npos);
  EXPECT_NE(File().find("[Sloping Plane]\r\nSlopingPlaneOrigin_X=1000.500000\r\nSlopingPlaneOrigin_Y=2000.250000\r\n"
                        "SlopingPlaneOrigin_Z=50.125000\r\nSlopingPlaneTarget_X=1010.000000\r\n"
                        "SlopingPlaneTarget_Y=2000.000000\r\nSlopingPlaneTarget_Z=\r\nSlopingPlaneOriginName=CP1\r\n"
                        "SlopingPlaneDirectionAzimuth=0.300000\r\nSlopingPlaneGradePercent=0.015000\r\n"
                        "SlopingPlaneLeftCrossSlope=-0.020000\r\nSlopingPlaneRightCrossSlope=0.025000\r\n"
                        "SlopingPlaneSlopeDisplayUnits=1\r\nSlopingPlaneGradeDisplayUnits=4\r\n"
                        "SurfaceOffset=-0.300000\r\nSurfaceOffsetType=1\r\n"),
            std::string::npos)
      << File();
  // The type was not set on this plane, so the 0 is the three-point plane's own default; a new
  // level plane starts at 1.
  EXPECT_NE(File().find("ThreePointPlanePointC_Z=\r\nSurfaceOffset=0.050000\r\nSurfaceOffsetType=0"), std::string::npos);

  // Fresh objects, so a value that isn't loaded can't pass by being left over from the save.
  FSLevelPlane level2;
  FSSlopingPlane sloping2;
  FSThreePointPlane three2;
  ASSERT_TRUE(level2.LoadFromWorkOrder());
  ASSERT_TRUE(sloping2.LoadFromWorkOrder());
  ASSERT_TRUE(three2.LoadFromWorkOrder());
  EXPECT_DOUBLE_EQ(level2.GetElevation(), 123.456789);
  EXPECT_DOUBLE_EQ(level2.GetOffsets().GetValue(), 0.25);
  EXPECT_EQ(sloping2.GetOriginName(), u"CP1");
  EXPECT_EQ(sloping2.GetTargetName(), u"");  // the target's name is not kept
  EXPECT_DOUBLE_EQ(sloping2.origin.y, 2000.25);
  EXPECT_EQ(sloping2.target.z, N);
  EXPECT_DOUBLE_EQ(sloping2.direction, 0.3);
  EXPECT_DOUBLE_EQ(sloping2.grade, 0.015);
  EXPECT_DOUBLE_EQ(sloping2.leftCrossSlope, -0.02);
  EXPECT_DOUBLE_EQ(sloping2.rightCrossSlope, 0.025);
  EXPECT_EQ(sloping2.slopeDisplayUnits, 1);
  EXPECT_EQ(sloping2.gradeDisplayUnits, 4);
  EXPECT_EQ(sloping2.GetOffsets().GetType(), 1);
  EXPECT_DOUBLE_EQ(sloping2.GetOffsets().GetValue(), -0.3);
  EXPECT_EQ(three2.c.z, N);
  EXPECT_DOUBLE_EQ(three2.b.x, 10);
  EXPECT_DOUBLE_EQ(three2.GetOffsets().GetValue(), 0.05);
}

TEST_F(PlaneWorkOrder, DefaultsOfAnEmptySection) {
  Open("[Sloping Plane]\r\nSlopingPlaneOrigin_X=1\r\nSlopingPlaneOrigin_Y=2\r\n");
  FSSlopingPlane sloping;
  // A stale value: a key absent from the section has to reset its field to the default, not leave
  // it alone.
  sloping.leftCrossSlope = 5;
  ASSERT_TRUE(sloping.LoadFromWorkOrder());
  // A loaded plane without a direction key points north, whereas the offset test above needs a
  // newly constructed one to point east.
  EXPECT_DOUBLE_EQ(sloping.direction, kHalfPi);
  EXPECT_EQ(sloping.origin.z, N);
  EXPECT_EQ(sloping.target.x, N);
  EXPECT_EQ(sloping.grade, 0);
  EXPECT_EQ(sloping.leftCrossSlope, 0);
  EXPECT_EQ(sloping.slopeDisplayUnits, 0);
  EXPECT_EQ(sloping.gradeDisplayUnits, 1);
  EXPECT_EQ(sloping.GetOffsets().GetType(), 0);
  EXPECT_EQ(sloping.GetOffsets().GetValue(), 0);
}

// An older file's rise and run replace the grade only for the two notations that take them, and
// leave the file at the next save.
TEST_F(PlaneWorkOrder, OlderRiseAndRunKeys) {
  // Units 2 and 3 take rise over run: 1 / 4 = 0.25 and 1 / -8 = -0.125. With other units, an empty
  // run or a run as small as 0.00005, the stored grade 0.5 stands.
  struct Case {
    int units;
    const char* run;
    double grade;
  } const cases[] = {
      {1, "4", 0.5}, {2, "4", 0.25}, {3, "4", 0.25}, {4, "4", 0.5}, {2, "0.00005", 0.5}, {3, "", 0.5}, {2, "-8", -0.125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.units << " run " << c.run);
    Open("[Sloping Plane]\r\nSlopingPlaneOrigin_X=1\r\nSlopingPlaneOrigin_Y=2\r\nSlopingPlaneGradePercent=0.5\r\n"
         "SlopingPlaneGradeRise=1\r\nSlopingPlaneGradeRun=" +
         std::string(c.run) + "\r\nSlopingPlaneGradeDisplayUnits=" + std::to_string(c.units) + "\r\n");
    FSSlopingPlane plane;
    ASSERT_TRUE(plane.LoadFromWorkOrder());
    EXPECT_DOUBLE_EQ(plane.grade, c.grade);
    ASSERT_TRUE(plane.SaveToWorkOrder());
    // A plain search of the whole file will do, because no key the sloping plane saves contains
    // either word.
    EXPECT_EQ(File().find("Rise"), std::string::npos);
    EXPECT_EQ(File().find("Run"), std::string::npos);
    CloseWorkOrderSettings();
  }
}

TEST_F(PlaneWorkOrder, WorkingPlaneOnlyWhenComplete) {
  // The flags tell which plane types can be created from the file. The level plane needs its
  // elevation, the sloping one the origin's x and y, and the three-point one x and y of its three
  // points, not on one line in plan. Missing heights don't matter.
  struct Case {
    const char* name;
    std::string file;
    bool level, sloping, three;
  } const cases[] = {
      {"empty", "", false, false, false},
      {"all complete without heights",
       "[Level Plane]\r\nPlaneElevation=12\r\n[Sloping Plane]\r\nSlopingPlaneOrigin_X=1\r\nSlopingPlaneOrigin_Y=2\r\n"
       "[Three Point Plane]\r\nThreePointPlanePointA_X=0\r\nThreePointPlanePointA_Y=0\r\nThreePointPlanePointB_X=1\r\n"
       "ThreePointPlanePointB_Y=0\r\nThreePointPlanePointC_X=0\r\nThreePointPlanePointC_Y=1\r\n",
       true, true, true},
      {"a coordinate missing",
       "[Level Plane]\r\nPlaneElevation=\r\n[Sloping Plane]\r\nSlopingPlaneOrigin_X=1\r\n"
       "[Three Point Plane]\r\nThreePointPlanePointA_X=0\r\nThreePointPlanePointA_Y=0\r\nThreePointPlanePointB_X=1\r\n"
       "ThreePointPlanePointB_Y=0\r\nThreePointPlanePointC_X=0\r\n",
       false, false, false},
      {"three points collinear in plan",
       "[Three Point Plane]\r\nThreePointPlanePointA_X=0\r\nThreePointPlanePointA_Y=0\r\nThreePointPlanePointA_Z=1\r\n"
       "ThreePointPlanePointB_X=1\r\nThreePointPlanePointB_Y=1\r\nThreePointPlanePointB_Z=2\r\n"
       "ThreePointPlanePointC_X=2\r\nThreePointPlanePointC_Y=2\r\nThreePointPlanePointC_Z=4\r\n",
       false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.file);
    EXPECT_EQ(CreateWorkingPlane(kLevelPlane) != nullptr, c.level);
    EXPECT_EQ(CreateWorkingPlane(kSlopingPlane) != nullptr, c.sloping);
    const auto three = CreateWorkingPlane(kThreePointPlane);
    EXPECT_EQ(three != nullptr, c.three);
    // EXPECT_EQ doesn't stop the test, so a missing plane must not be dereferenced here.
    if (three) {
      EXPECT_EQ(three->GetPlaneType(), kThreePointPlane);
    }
    // The values just outside the plane types 0 to 2 must give null, even with a file that holds
    // complete planes.
    EXPECT_EQ(CreateWorkingPlane(3), nullptr);
    EXPECT_EQ(CreateWorkingPlane(-1), nullptr);
    // TearDown closes the settings once per test, so each round closes its own before the next
    // Open rewrites the file.
    CloseWorkOrderSettings();
  }
}

// Open is not called, so saving and loading must both report failure. The failed load must also
// leave the plane as it was, with elevation 5.
TEST_F(PlaneWorkOrder, NothingWithoutAnOpenWorkOrder) {
  FSLevelPlane level;
  level.SetElevation(5);
  EXPECT_FALSE(level.SaveToWorkOrder());
  EXPECT_FALSE(level.LoadFromWorkOrder());
  EXPECT_EQ(level.GetElevation(), 5);
  EXPECT_EQ(CreateWorkingPlane(kLevelPlane), nullptr);
}

}  // namespace
