/*
 * Tests the conversion between world coordinates and those of a vertical plane, where x runs along
 * the plane, y is the height and z is the distance across. A plane has to be defined by two points
 * and a side reference before it can convert points or intersect lines; until then these calls
 * fail. The later tests chain planes by station, where an entry takes over from the base plane and
 * folds points around a bend in the baseline.
 */
#include <gtest/gtest.h>

#include "app/modes/grids/ProfilePlane.h"

namespace {

TEST(ProfilePlaneTest, PointsCloserThanATenthOfAMillimetreGiveAnUndefinedPlane) {
  CFSVProfilePlane plane;
  // The first two points are 0.05 mm apart, too close to give a direction.
  EXPECT_FALSE(plane.Define(CLocation(1.0, 1.0, 0.0), CLocation(1.00005, 1.0, 0.0), CLocation(5.0, -5.0, 0.0)));
  EXPECT_FALSE(plane.IsDefined());
  // Recognisable values show that the three failing calls leave their output argument alone.
  const CLocation untouched(7.0, 8.0, 9.0);
  CLocation out = untouched;
  EXPECT_FALSE(plane.WorldToPlane(CLocation(1.0, 2.0, 3.0), out));
  EXPECT_FALSE(plane.PlaneToWorld(CLocation(1.0, 2.0, 3.0), out));
  EXPECT_FALSE(plane.IntersectLine(CLocation(0.0, 3.0, 0.0), CLocation(0.0, -3.0, 0.0), out));
  EXPECT_EQ(out.x, untouched.x);
  EXPECT_EQ(out.y, untouched.y);
  EXPECT_EQ(out.z, untouched.z);
  EXPECT_TRUE(IsNullValue(plane.GetAcrossOffset()));
}

TEST(ProfilePlaneTest, TheSideReferenceDecidesTheAlongDirection) {
  struct Case {
    CLocation c;
    double sine;
    double cosine;
    double acrossOfC;
  };
  // The along direction is turned round when needed so that the reference point gets a negative
  // across value. For (5, 5) the cosine becomes -1, which gives across 5 * -1 = -5 and along 5 *
  // -1 = -5. A reference on the plane itself turns nothing.
  for (const Case& t : {Case{CLocation(5.0, -5.0), 0.0, 1.0, -5.0}, Case{CLocation(5.0, 5.0), 0.0, -1.0, -5.0},
                        Case{CLocation(5.0, 0.0), 0.0, 1.0, 0.0}}) {
    CFSVProfilePlane plane;
    ASSERT_TRUE(plane.Define(CLocation(0.0, 0.0, 0.0), CLocation(10.0, 0.0, 0.0), t.c));
    EXPECT_DOUBLE_EQ(plane.GetSine(), t.sine) << t.c.y;
    EXPECT_DOUBLE_EQ(plane.GetCosine(), t.cosine) << t.c.y;
    CLocation p;
    ASSERT_TRUE(plane.WorldToPlane(CLocation(t.c.x, t.c.y, 2.0), p));
    EXPECT_DOUBLE_EQ(p.z, t.acrossOfC) << t.c.y;
    EXPECT_DOUBLE_EQ(p.x, t.cosine * 5.0) << t.c.y;  // along grows towards -x when negated
    EXPECT_DOUBLE_EQ(p.y, 2.0);
  }
}

TEST(ProfilePlaneTest, PlaneAndWorldCoordinatesGoBothWays) {
  CFSVProfilePlane plane;
  // The points differ by 3 and 4, so the plane runs obliquely and both sine and cosine take part
  // in the round trip.
  ASSERT_TRUE(plane.Define(CLocation(2.0, 1.0, 0.0), CLocation(5.0, 5.0, 0.0), CLocation(10.0, 0.0, 0.0)));
  const CLocation world(7.5, -3.25, 12.0);
  CLocation p, back;
  ASSERT_TRUE(plane.WorldToPlane(world, p));
  ASSERT_TRUE(plane.PlaneToWorld(p, back));
  EXPECT_NEAR(back.x, world.x, 1e-12);
  EXPECT_NEAR(back.y, world.y, 1e-12);
  // Compared exactly, since a turn in plan leaves the height as it is; x and y pick up rounding.
  EXPECT_EQ(back.z, world.z);
  CLocation a;
  ASSERT_TRUE(plane.WorldToPlane(CLocation(2.0, 1.0, 0.0), a));
  // A point on the plane has the plane's offset as its across value, which need not be zero.
  EXPECT_DOUBLE_EQ(plane.GetAcrossOffset(), a.z);
}

TEST(ProfilePlaneTest, LinesCrossThePlaneUnlessTheyRunParallel) {
  CFSVProfilePlane plane;
  ASSERT_TRUE(plane.Define(CLocation(0.0, 0.0, 0.0), CLocation(10.0, 0.0, 0.0), CLocation(5.0, -5.0, 0.0)));
  struct Case {
    CLocation p;
    CLocation q;
    bool crosses;
    CLocation at;
  };
  // In the first case y goes from 3 to -3, so the crossing is halfway: x = 5 and height 15. The 2
  // mm line must pass although it is short, because it is steep to the plane; the last line is 10
  // m long but changes its distance by only 0.00005.
  const Case cases[] = {
      // 3 in front to 3 behind, slanting: the middle.
      {CLocation(0.0, 3.0, 10.0), CLocation(10.0, -3.0, 20.0), true, CLocation(5.0, 0.0, 15.0)},
      // Square to the plane in plan and level.
      {CLocation(4.0, 3.0, 1.0), CLocation(4.0, -3.0, 1.0), true, CLocation(4.0, 0.0, 1.0)},
      // A short line 2 mm long still crosses.
      {CLocation(4.0, 0.001, 1.0), CLocation(4.0005, -0.001, 1.0), true, CLocation(4.00025, 0.0, 1.0)},
      // Parallel, and within 0.0001 of parallel.
      {CLocation(0.0, 3.0, 0.0), CLocation(10.0, 3.0, 5.0), false, {}},
      {CLocation(0.0, 3.0, 0.0), CLocation(10.0, 3.00005, 5.0), false, {}},
  };
  for (const Case& t : cases) {
    CLocation out(-1.0, -1.0, -1.0);
    EXPECT_EQ(plane.IntersectLine(t.p, t.q, out), t.crosses) << t.q.x << " " << t.q.y;
    if (!t.crosses) {
      // A refused line leaves the output at its preset value.
      EXPECT_EQ(out.x, -1.0);
      continue;
    }
    EXPECT_NEAR(out.x, t.at.x, 1e-9);
    EXPECT_NEAR(out.y, t.at.y, 1e-9);
    EXPECT_NEAR(out.z, t.at.z, 1e-9);
  }
  // A null height stays null.
  CLocation out;
  // The crossing in plan needs no heights, so the call succeeds and only the resulting height is
  // null.
  ASSERT_TRUE(plane.IntersectLine(CLocation(0.0, 3.0, kNullValue), CLocation(10.0, -3.0, 20.0), out));
  EXPECT_TRUE(IsNullValue(out.z));
}

TEST(ProfilePlaneTest, DirectionOfTwoPoints) {
  // The offsets 3 and 4 have length 5, giving 4 / 5 and 3 / 5.
  EXPECT_DOUBLE_EQ(DirectionSine(CLocation(1.0, 1.0), CLocation(4.0, 5.0)), 0.8);
  EXPECT_DOUBLE_EQ(DirectionCosine(CLocation(1.0, 1.0), CLocation(4.0, 5.0)), 0.6);
  // Points less than 0.1 mm apart, or equal, count as pointing along +x: sine 0, cosine 1.
  EXPECT_EQ(DirectionSine(CLocation(1.0, 1.0), CLocation(1.00005, 1.0)), 0.0);
  EXPECT_EQ(DirectionCosine(CLocation(1.0, 1.0), CLocation(1.0, 1.0)), 1.0);
}

TEST(ProfilePlaneTest, StationEntriesAreFoundByStation) {
  StationVProfilePlanes planes;
  EXPECT_EQ(planes.FindEntry(5.0), -1);
  ZtRefPtr<CFSVProfilePlane> base(new CFSVProfilePlane());
  base->Define(CLocation(0.0, 0.0), CLocation(10.0, 0.0), CLocation(0.0, -1.0));
  ZtRefPtr<CFSVProfilePlane> second(new CFSVProfilePlane());
  planes.SetBasePlane(base);
  planes.AddEntry(CLocation(10.0, 0.0), second, 0.0, 1.0, 10.0, 20.0);
  planes.AddEntry(CLocation(20.0, 0.0), second, 0.0, 1.0, 20.0, 30.0);
  struct Case {
    double station;
    int index;
  };
  // Station 20 ends the first entry and starts the second, and the earlier one wins. Stations
  // before 10 have no entry, and those past 30 stay with the last.
  for (const Case t : {Case{5.0, -1}, Case{10.0, 0}, Case{20.0, 0}, Case{25.0, 1}, Case{30.0, 1}, Case{99.0, 1}})
    EXPECT_EQ(planes.FindEntry(t.station), t.index) << t.station;
  // Without an entry the base plane answers.
  EXPECT_EQ(planes.GetPlaneAt(5.0), base);
  EXPECT_EQ(planes.GetPlaneAt(15.0), second);
  planes.DeleteEntries();
  EXPECT_EQ(planes.GetEntryCount(), 0);
}

TEST(ProfilePlaneTest, PlanePointsFoldAboutEveryBendUpToTheirStation) {
  // A baseline along +x that turns left by 90 degrees at x = 10: the turn's entry folds the
  // straight plane's points beyond the bend onto the second leg.
  StationVProfilePlanes planes;
  ZtRefPtr<CFSVProfilePlane> base(new CFSVProfilePlane());
  base->Define(CLocation(0.0, 0.0), CLocation(10.0, 0.0), CLocation(5.0, -5.0));
  planes.SetBasePlane(base);
  // u = back along -x, v = up along +y: sine = u x v = -1, cosine = -(u . v) = 0.
  planes.AddEntry(CLocation(10.0, 0.0), base, -1.0, 0.0, 10.0, 20.0);
  CLocation world;
  // Station 5 comes before the bend at 10, so the point is not folded.
  ASSERT_TRUE(planes.PlaneToWorldAlongStations(5.0, CLocation(5.0, 1.0, 0.0), world));
  EXPECT_NEAR(world.x, 5.0, 1e-12);
  EXPECT_NEAR(world.y, 0.0, 1e-12);
  // The point lies 5 past the bend along the straight plane. Folding turns those 5 from +x to +y
  // about (10, 0), which gives (10, 5); the plane's y of 1 becomes the height.
  ASSERT_TRUE(planes.PlaneToWorldAlongStations(15.0, CLocation(15.0, 1.0, 0.0), world));
  EXPECT_NEAR(world.x, 10.0, 1e-12);
  EXPECT_NEAR(world.y, 5.0, 1e-12);
  EXPECT_EQ(world.z, 1.0);
  StationVProfilePlanes empty;
  // With neither a base plane nor entries there is nothing to convert with.
  EXPECT_FALSE(empty.PlaneToWorldAlongStations(0.0, CLocation(), world));
}

}  // namespace
