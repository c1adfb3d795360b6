/*
 * Checks the functions that append arc points to a caller's vector and those that pick a line
 * segment near a point. The arc functions add to whatever the vector holds, so the tests clear it
 * before each further call. Arcs are judged by point count, by their ends and by the angle of
 * points seen from the centre. Angles are in radians, counter-clockwise from the +x axis.
 */
#include "app/foundation/values/ArcPoints.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/foundation/values/Angles.h"

namespace {

double Deg(double d) { return d * kPi / 180.0; }

// The result jumps by a full turn where an arc crosses the -x axis, so the step checks only work
// on arcs that stay clear of it, as the ones here do.
double AngleOf(const CLocation& p, const CLocation& c) { return std::atan2(p.y - c.y, p.x - c.x); }

TEST(ArcPoints, QuarterCircleStepsTwoDegreesAndEndsExactly) {
  std::vector<CLocation> pts;
  const CLocation c(100, 200, 5);
  AppendCircleArcPoints(10, 0, kHalfPi, c, false, pts);
  ASSERT_EQ(pts.size(), 46u);  // 0, 2, ..., 88 and the end at 90
  for (std::size_t i = 0; i < pts.size(); ++i) {
    EXPECT_NEAR(Distance2D(pts[i], c), 10, 1e-9);
    EXPECT_EQ(pts[i].z, 5);
    if (i > 0) {
      EXPECT_NEAR(AngleOf(pts[i], c) - AngleOf(pts[i - 1], c), Deg(2), 1e-9) << i;
    }
  }
  // Compared without tolerance: the last point has to come from the end angle itself, since a sum
  // of 45 steps could differ in the last bits.
  EXPECT_EQ(pts.back().x, 100 + 10 * std::cos(kHalfPi));
  EXPECT_EQ(pts.back().y, 210);
}

TEST(ArcPoints, ShortArcStepsATenthOfItsSweep) {
  std::vector<CLocation> pts;
  AppendCircleArcPoints(1, Deg(20), Deg(30), CLocation(0, 0, 0), false, pts);
  // The sweep is 10 degrees and a tenth of it is 1 degree, so 10 steps make 11 points. Steps of 2
  // degrees would give only 6.
  ASSERT_EQ(pts.size(), 11u);
  for (std::size_t i = 0; i < pts.size(); ++i) EXPECT_NEAR(AngleOf(pts[i], CLocation(0, 0)), Deg(20 + i), 1e-9);
  // A tiny arc never steps below 0.00001 rad.
  pts.clear();
  // A tenth of this sweep would be 0.000002 rad. The lower limit of 0.00001 leaves two steps,
  // hence three points.
  AppendCircleArcPoints(1, 0, 0.00002, CLocation(0, 0, 0), false, pts);
  EXPECT_EQ(pts.size(), 3u);
}

TEST(ArcPoints, ClockwiseAndAcrossZero) {
  std::vector<CLocation> pts;
  AppendCircleArcPoints(1, Deg(10), Deg(-10), CLocation(0, 0, 0), true, pts);  // clockwise through 0
  ASSERT_EQ(pts.size(), 11u);
  EXPECT_NEAR(AngleOf(pts[1], CLocation(0, 0)), Deg(8), 1e-9);
  EXPECT_NEAR(AngleOf(pts.back(), CLocation(0, 0)), Deg(-10), 1e-12);
  pts.clear();
  AppendCircleArcPoints(1, Deg(-90), 0, CLocation(0, 0, 0), false, pts);  // negative start raised
  EXPECT_EQ(pts.size(), 46u);
  pts.clear();
  AppendCircleArcPoints(1, 1.0, 1.0, CLocation(0, 0, 0), false, pts);  // equal ends: a full turn
  EXPECT_EQ(pts.size(), 181u);
}

TEST(ArcPoints, EllipseInABoxAndArcInSpace) {
  std::vector<CLocation> pts;
  // The box corners (4,2) and (0,0) give the centre (2,1) and half axes 2 and 1. The arc therefore
  // starts at (4,1) and ends at (0,1), and 7 is the height given to the points.
  AppendBoxArcPoints(0, kPi, 7, CLocation(4, 2), CLocation(0, 0), false, pts);
  ASSERT_GE(pts.size(), 2u);
  EXPECT_NEAR(pts.front().x, 4, 1e-12);
  EXPECT_NEAR(pts.front().y, 1, 1e-12);
  EXPECT_NEAR(pts[45].x, 2, 1e-9);  // the top of the ellipse at 90 degrees
  EXPECT_NEAR(pts[45].y, 2, 1e-9);
  EXPECT_NEAR(pts.back().x, 0, 1e-12);
  EXPECT_EQ(pts.back().z, 7);

  pts.clear();
  // Centre (1,1,1), half axis 2 along x and 3 along z: the quarter turn runs from (3,1,1) to
  // (1,1,4).
  AppendSpaceArcPoints(CLocation(1, 1, 1), pts, 2, 3, 0, kHalfPi, CLocation(1, 0, 0), CLocation(0, 0, 1));
  ASSERT_EQ(pts.size(), 46u);
  EXPECT_NEAR(pts.front().x, 3, 1e-12);
  EXPECT_NEAR(pts.back().x, 1, 1e-12);
  EXPECT_NEAR(pts.back().y, 1, 1e-12);
  EXPECT_NEAR(pts.back().z, 4, 1e-12);
}

TEST(SegmentPicking, ClosestPoint) {
  struct Case {
    const char* what;
    double x1, y1, x2, y2, px, py, x, y;
  } cases[] = {
      {"beyond the second end", 0, 0, 10, 5, 20, 20, 10, 5},
      {"before the first end", 0, 0, 10, 5, -3, -9, 0, 0},
      {"foot inside", 0, 0, 10, 10, 6, 4, 5, 5},
      {"horizontal", 0, 3, 10, 3, 12, 8, 10, 3},
      {"vertical", 2, 0, 2, 10, 7, 4, 2, 4},
      {"a point", 1, 1, 1.000001, 1.000001, 9, 9, 1, 1},
  };
  for (const auto& c : cases) {
    double x, y;
    // For "foot inside", (6*10 + 4*10) / 200 = 0.5, halfway along. A segment about 0.0000014 long
    // counts as a point and yields its first end, even though (9,9) lies nearer the second.
    ClosestPointOnSegment(c.x1, c.y1, c.x2, c.y2, c.px, c.py, x, y);
    EXPECT_NEAR(x, c.x, 1e-12) << c.what;
    EXPECT_NEAR(y, c.y, 1e-12) << c.what;
  }
  // The picked point is the last argument, after the two ends.
  EXPECT_NEAR(DistanceToSegment(CLocation(10, 0), CLocation(0, 0), CLocation(5, 3)), 3, 1e-12);
}

TEST(SegmentPicking, HitTest) {
  const CLocation first(0, 0), second(10, 0);
  struct Case {
    double x, y;
    int code;
  } cases[] = {
      {10, 0, kHitSecondEnd}, {0, 0, kHitFirstEnd},     {5, 0, kHitMidPoint}, {3, 0.2, kHitOnSegment},
      {3, 0.6, kHitNone},     {10.4, 0.0, kHitSecondEnd}, {11, 0, kHitNone},
  };
  // Ends and midpoint win over the plain segment hit, although they lie on the segment too. With
  // the tolerance of 0.5, x = 10.4 still hits the second end and x = 11 hits nothing.
  for (const auto& c : cases) EXPECT_EQ(HitTestSegment(c.x, c.y, 0.5, first, second), c.code) << c.x << "," << c.y;
}

TEST(SegmentPicking, AngleChangeOver30) {
  EXPECT_FALSE(AngleChangeOver30(Deg(350), Deg(10)));
  EXPECT_TRUE(AngleChangeOver30(Deg(0), Deg(31)));
  // The smaller way round counts: 10 to 345 is 25 degrees across zero, and 10 to 335 is 35.
  EXPECT_FALSE(AngleChangeOver30(Deg(10), Deg(345)));
  EXPECT_TRUE(AngleChangeOver30(Deg(10), Deg(335)));
}

}  // namespace
