/*
 * Checks the plane geometry functions on CLocation values, from distances and intersections to
 * angles, cross-section slopes, spirals and polygon crossings. Most tests hold small tables or
 * single calls with answers worked out by hand, placed just inside and just outside a tolerance.
 * Many functions return success or a count and write their points through reference parameters, so
 * the tests assert the return value before they read the point. The spiral series is compared with
 * numeric integration, and the polygon sweep with a plain pairwise test and with shapely. Random
 * polygons come from a generator with a fixed seed.
 */
#include "app/foundation/values/PlaneGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/foundation/values/Angles.h"
#include "platform/testing/TestSupport.h"

namespace {

// Serves both as a missing coordinate going in and as the expected "no answer" coming out. It is
// compared with EXPECT_EQ because the null must come back exactly.
constexpr double N = kNullValue;

// Compares x and y only. Intersections may leave z null or fill it by a rule of their own, so
// tests that care about the height check it separately.
void ExpectXY(const CLocation& p, double x, double y, double tol = 1e-12) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
}

TEST(PlaneLines, DistanceSideAndProjection) {
  // The distance has no sign: the point lies 4 to the right of the line and the result is 4, not
  // -4. SideOfLine is what tells the sides apart.
  EXPECT_DOUBLE_EQ(PointLineDistance(CLocation(0, 0), CLocation(10, 0), CLocation(3, -4)), 4);
  EXPECT_EQ(PointLineDistance(CLocation(0, 0), CLocation(10, 0), CLocation(3, N)), N);
  // A zero-length line divides by 1e-8 instead of 0.
  EXPECT_DOUBLE_EQ(PointLineDistance(CLocation(1, 1), CLocation(1, 1), CLocation(1, 1)), 0);

  // The line is unbounded here, so (7, 0) is on it although it lies past (1, 0). An offset of
  // 0.00005 is still within the tolerance.
  struct Case {
    CLocation p;
    int side;
  } sides[] = {
      {{0.5, 1}, kSideLeft}, {{0.5, -1}, kSideRight}, {{0.5, 0.00005}, kSideOn}, {{7, 0}, kSideOn},
  };
  for (const auto& c : sides) EXPECT_EQ(SideOfLine(CLocation(0, 0), CLocation(1, 0), c.p), c.side) << c.p.y;

  // Only the foot of the perpendicular matters, not the distance. A foot exactly on an end counts,
  // as for (10, -5), while one 0.001 before the start does not.
  EXPECT_TRUE(ProjectsOntoSegment(CLocation(0, 0), CLocation(10, 0), CLocation(0, 5)));
  EXPECT_TRUE(ProjectsOntoSegment(CLocation(0, 0), CLocation(10, 0), CLocation(10, -5)));
  EXPECT_FALSE(ProjectsOntoSegment(CLocation(0, 0), CLocation(10, 0), CLocation(-0.001, 5)));
  // The vertex is the first argument: the arms are (1, 0) and (0, 2), whose dot product is 0.
  // Cross2D likewise works on (2, 0) and (1, 3), giving 2 * 3 - 0 * 1 = 6, twice the area of the
  // triangle.
  EXPECT_DOUBLE_EQ(DotFromVertex(CLocation(1, 1), CLocation(2, 1), CLocation(1, 3)), 0);
  EXPECT_DOUBLE_EQ(Cross2D(CLocation(0, 0), CLocation(2, 0), CLocation(1, 3)), 6);
}

TEST(PlaneLines, PointOnSegmentAndLine) {
  const CLocation A(0, 0), B(10, 0);
  struct Case {
    CLocation p;
    bool on;
  } cases[] = {
      {{5, 0.00005}, true},   // flat segment: the y range is widened by the tolerance
      {{5, 0.0002}, false},   // outside the widened box
      {{10.00005, 0}, true},  // within 0.0001 of B
      {{0, 0}, true},         // on A
      {{10.5, 0}, false},     // beyond B
      {{-0.001, 0}, false},
  };
  // The tested point is the middle argument, between the two ends.
  for (const auto& c : cases) EXPECT_EQ(IsPointOnSegment(A, c.p, B, 0.0001), c.on) << c.p.x << "," << c.p.y;
  // On a slanted segment the box is wide, so the distance to the line decides. An offset of
  // 0.00001 in y is about 0.000007 from the line and passes, while 0.01 is about 0.007 away and
  // fails at a tolerance of 0.001.
  EXPECT_TRUE(IsPointOnSegment(CLocation(0, 0), CLocation(5, 5.00001), CLocation(10, 10), 0.001));
  EXPECT_FALSE(IsPointOnSegment(CLocation(0, 0), CLocation(5, 5.01), CLocation(10, 10), 0.001));

  EXPECT_FALSE(IsPointOnLineThrough(CLocation(3, 3), CLocation(1, 1), CLocation(3, 3), 0.1));  // P equals B
  EXPECT_TRUE(IsPointOnLineThrough(CLocation(0, 0), CLocation(20, 0.05), CLocation(10, 0), 0.1));
  EXPECT_FALSE(IsPointOnLineThrough(CLocation(0, 0), CLocation(20, 0.5), CLocation(10, 0), 0.1));
  EXPECT_TRUE(IsPointOnLineThrough(CLocation(0, 0), CLocation(0.00001, 0), CLocation(10, 0), 1e-9));
}

TEST(PlaneLines, SmallHelpers) {
  const CLocation c = Cross3D(CLocation(1, 0, 0), CLocation(0, 1, 0));
  EXPECT_EQ(c.z, 1);
  EXPECT_EQ(c.x, 0);
  const CLocation l = Lerp3D(CLocation(0, 0, 0), CLocation(10, 20, 30), 0.25);
  EXPECT_EQ(l.y, 5);
  EXPECT_EQ(l.z, 7.5);
  // 2.5 is a quarter of the way from 0 to 10, so the result is 100 + 0.25 * 100 = 125. Outside the
  // range the answer is null rather than an extrapolation, and a range of zero width gives the
  // first value instead of dividing by zero.
  EXPECT_EQ(InterpolateInRange(0, 10, 2.5, 100, 200), 125);
  EXPECT_EQ(InterpolateInRange(0, 10, 10.5, 100, 200), N);
  EXPECT_EQ(InterpolateInRange(5, 5, 5, 100, 200), 100);
  // The range reaches down to -1, so it covers both signs and not just 0 to 1. There is no slack
  // above 1.
  EXPECT_TRUE(IsInUnitRange(-1));
  EXPECT_FALSE(IsInUnitRange(1.0000001));
}

TEST(PlaneIntersections, Rays) {
  CLocation out;
  // Directions 0 and pi are opposite, which still counts as parallel.
  EXPECT_FALSE(IntersectRays(CLocation(0, 0), CLocation(0, 1), 0, kPi, out));  // parallel
  ASSERT_TRUE(IntersectRays(CLocation(0, 0), CLocation(5, -5), 0, kHalfPi, out));
  ExpectXY(out, 5, 0);
  EXPECT_EQ(out.z, N);
  // The line leaves the origin at 45 degrees. The point (2, 0) projects onto it at a length of 2 *
  // cos(pi/4), about 1.414, which is (1, 1).
  ASSERT_TRUE(PerpendicularFoot(CLocation(0, 0), kPi / 4, CLocation(2, 0), out));
  ExpectXY(out, 1, 1);
}

TEST(PlaneIntersections, Lines) {
  CLocation out;
  ASSERT_TRUE(IntersectLines(CLocation(0, 0), CLocation(2, 2), CLocation(0, 2), CLocation(2, 0), false, out));
  ExpectXY(out, 1, 1);
  EXPECT_EQ(out.z, 0);  // heights null
  // The height is carried over only when all four points share it. A single 8 among the sevens
  // below turns the result into 0.
  ASSERT_TRUE(IntersectLines(CLocation(0, 0, 7), CLocation(2, 2, 7), CLocation(0, 2, 7), CLocation(2, 0, 7), true, out));
  EXPECT_EQ(out.z, 7);
  ASSERT_TRUE(IntersectLines(CLocation(0, 0, 7), CLocation(2, 2, 7), CLocation(0, 2, 7), CLocation(2, 0, 8), true, out));
  EXPECT_EQ(out.z, 0);  // heights differ
  // The flag limits the meeting to the segments. These lines cross at (1.5, 1.5), past the end (1,
  // 1), so the call fails with true and succeeds with false.
  EXPECT_FALSE(IntersectLines(CLocation(0, 0), CLocation(1, 1), CLocation(3, 0), CLocation(4, -1), true, out));
  EXPECT_TRUE(IntersectLines(CLocation(0, 0), CLocation(1, 1), CLocation(3, 0), CLocation(4, -1), false, out));
  ExpectXY(out, 1.5, 1.5);
  EXPECT_FALSE(IntersectLines(CLocation(0, 0), CLocation(1, 1), CLocation(0, 1), CLocation(1, 2), false, out));
  // A zero-length line has no direction: parallel to everything.
  EXPECT_FALSE(IntersectLines(CLocation(1, 1), CLocation(1, 1), CLocation(0, 2), CLocation(2, 0), false, out));

  double t = 0;
  // Each ray is given by two points, not by a point and a direction. The parameter t runs along
  // the first ray, so it is 5 from (0, 0) and not 3 from (5, 3).
  ASSERT_TRUE(IntersectUnitRays(CLocation(0, 0), CLocation(1, 0), CLocation(5, 3), CLocation(5, 2), out, t));
  ExpectXY(out, 5, 0);
  EXPECT_DOUBLE_EQ(t, 5);
  EXPECT_FALSE(IntersectUnitRays(CLocation(0, 0), CLocation(1, 0), CLocation(5, 3), CLocation(6, 3), out, t));
  // The first two points are only 0.00005 apart, too close to give a direction.
  EXPECT_FALSE(IntersectUnitRays(CLocation(0, 0), CLocation(0.00005, 0), CLocation(5, 3), CLocation(5, 2), out, t));
}

TEST(PlaneIntersections, LineAndCircle) {
  CLocation p1, p2;
  ASSERT_EQ(IntersectLineCircle(CLocation(-2, 1), CLocation(2, 1), CLocation(0, 0), 1, p1, p2), 1);
  ExpectXY(p1, 0, 1);
  // A discriminant a hair below 0 is absorbed as a tangent.
  ASSERT_EQ(IntersectLineCircle(CLocation(-2, 1 + 1e-9), CLocation(2, 1 + 1e-9), CLocation(0, 0), 1, p1, p2), 1);
  ExpectXY(p1, 0, 1, 1e-8);
  EXPECT_EQ(IntersectLineCircle(CLocation(-2, 1.1), CLocation(2, 1.1), CLocation(0, 0), 1, p1, p2), 0);
  // The pair is not ordered by the direction of the line. Running right, the far point (1, 0)
  // comes first; the downward line below gives its near point (3, 2) first.
  ASSERT_EQ(IntersectLineCircle(CLocation(-2, 0), CLocation(2, 0), CLocation(0, 0), 1, p1, p2), 2);
  ExpectXY(p1, 1, 0);
  ExpectXY(p2, -1, 0);
  EXPECT_EQ(p1.z, N);
  ASSERT_EQ(IntersectLineCircle(CLocation(3, 5), CLocation(3, -5), CLocation(3, 0), 2, p1, p2), 2);
  ExpectXY(p1, 3, 2);
  ExpectXY(p2, 3, -2);
  // Two equal points give no line and no intersection (no division by zero).
  EXPECT_EQ(IntersectLineCircle(CLocation(1, 0), CLocation(1, 0), CLocation(0, 0), 1, p1, p2), 0);
}

TEST(PlaneIntersections, Circles) {
  CLocation p1, p2;
  ASSERT_EQ(IntersectCircles(CLocation(0, 0), 1, CLocation(2, 0), 1, p1, p2), 1);  // touching
  ExpectXY(p1, 1, 0);
  EXPECT_EQ(IntersectCircles(CLocation(0, 0), 1, CLocation(0, 0), 1, p1, p2), 0);  // coincident centres
  EXPECT_EQ(IntersectCircles(CLocation(0, 0), 1, CLocation(3, 0), 1, p1, p2), 0);  // apart
  // The chord crosses the line of centres halfway, at x = 4, and its half length is sqrt(25 - 16)
  // = 3.
  ASSERT_EQ(IntersectCircles(CLocation(0, 0), 5, CLocation(8, 0), 5, p1, p2), 2);
  ExpectXY(p1, 4, 3);  // left of the line of centres first
  ExpectXY(p2, 4, -3);
  // A circle inside the other gives the one point on the line of centres.
  ASSERT_EQ(IntersectCircles(CLocation(0, 0), 10, CLocation(1, 0), 2, p1, p2), 1);
  EXPECT_NEAR(p1.y, 0, 1e-12);
  // The chord through the first centre itself (r1^2 + b^2 = r2^2).
  ASSERT_EQ(IntersectCircles(CLocation(0, 0), 3, CLocation(4, 0), 5, p1, p2), 2);
  ExpectXY(p1, 0, 3);
  ExpectXY(p2, 0, -3);
}

TEST(PlaneAngles, Directions) {
  // The bisector halves the smaller sector, whatever the order of the two directions. Between 0
  // and 3pi/2 that sector is a quarter turn below the x axis, hence -pi/4; results are not lifted
  // into 0 to 2pi. For opposite directions both perpendiculars would do, and -pi/2 is the one
  // expected.
  struct Case {
    double a, b, bisect;
  } bisect[] = {{0, kHalfPi, kPi / 4}, {0, 3 * kHalfPi, -kPi / 4}, {0, kPi, -kHalfPi}, {kHalfPi, 0, kPi / 4}};
  for (const auto& c : bisect) EXPECT_NEAR(BisectDirections(c.a, c.b), c.bisect, 1e-12) << c.a << "," << c.b;

  // The sweep runs from the first direction to the second, so swapping them gives the rest of the
  // full turn. Equal directions give 0, not 2pi.
  EXPECT_NEAR(ClockwiseSweep(kHalfPi, 0), kHalfPi, 1e-12);
  EXPECT_NEAR(ClockwiseSweep(0, kHalfPi), 3 * kHalfPi, 1e-12);
  EXPECT_EQ(ClockwiseSweep(1, 1), 0);
  // The gap is taken across zero: 0.1 on either side makes 0.2, not 2pi - 0.2.
  EXPECT_NEAR(AngleBetweenDirections(0.1, kTwoPi - 0.1), 0.2, 1e-12);
  EXPECT_NEAR(AngleBetweenDirections(0, kPi), kPi, 1e-12);
}

TEST(PlaneAngles, VertexAndTurns) {
  double angle = -1;
  // The vertex is the middle argument. An arm of zero length has no direction, so the call fails.
  EXPECT_FALSE(AngleAtVertex(CLocation(1, 1), CLocation(1, 1), CLocation(2, 2), angle));
  ASSERT_TRUE(AngleAtVertex(CLocation(-1, 0), CLocation(0, 0), CLocation(3, 0), angle));
  EXPECT_DOUBLE_EQ(angle, kPi);
  ASSERT_TRUE(AngleAtVertex(CLocation(1, 0), CLocation(0, 0), CLocation(0, 2), angle));
  EXPECT_DOUBLE_EQ(angle, kHalfPi);

  double cw, ccw, defl;
  EXPECT_FALSE(TurnAngles(CLocation(0, 0), CLocation(0, 0), CLocation(1, 0), cw, ccw, defl));
  ASSERT_TRUE(TurnAngles(CLocation(-1, 0), CLocation(0, 0), CLocation(1, 0), cw, ccw, defl));
  EXPECT_NEAR(cw, kPi, 1e-12);
  EXPECT_NEAR(ccw, kPi, 1e-12);
  EXPECT_NEAR(defl, 0, 1e-12);
  // The arms point along 0 and pi/2, so counterclockwise from the first to the second is pi/2 and
  // clockwise is the remaining 3pi/2. The deflection compares headings instead: travel arrives
  // heading pi and leaves heading pi/2, a change of -pi/2, which wraps to 3pi/2.
  ASSERT_TRUE(TurnAngles(CLocation(1, 0), CLocation(0, 0), CLocation(0, 1), cw, ccw, defl));
  EXPECT_NEAR(ccw, kHalfPi, 1e-12);
  EXPECT_NEAR(cw, 3 * kHalfPi, 1e-12);
  EXPECT_NEAR(defl, 3 * kHalfPi, 1e-12);
}

TEST(PlaneAngles, TriangleSideAngleSide) {
  double area = -1, alpha = -1, c = -1, beta = -1;
  // Two sides enclose the given angle. Alpha lies opposite the first side and beta opposite the
  // second, so the 3-4-5 triangle gives asin(3/5) and asin(4/5).
  SolveTriangleSas(3, kHalfPi, 4, area, alpha, c, beta);
  EXPECT_DOUBLE_EQ(c, 5);
  EXPECT_NEAR(alpha, std::asin(0.6), 1e-12);
  EXPECT_NEAR(beta, std::asin(0.8), 1e-12);
  EXPECT_NEAR(area, 6, 1e-12);
  // An obtuse angle opposite the longer side.
  SolveTriangleSas(1, 0.3, 3, area, alpha, c, beta);
  // An arcsine alone cannot return an angle above pi/2, so the sum of pi and the check on beta
  // catch a solution that picks the acute angle. Here c^2 is about 4.27, and 9 > 1 + 4.27 makes
  // beta obtuse.
  EXPECT_NEAR(alpha + beta + 0.3, kPi, 1e-12);
  EXPECT_GT(beta, kHalfPi);
  EXPECT_NEAR(area, 0.5 * 1 * 3 * std::sin(0.3), 1e-12);
  // A degenerate triangle: only c is set (to c^2).
  area = alpha = beta = -1;
  // With no angle between equal sides, c^2 = 4 + 4 - 8 = 0. The -1 values set before the call show
  // that area and alpha are left alone.
  SolveTriangleSas(2, 0, 2, area, alpha, c, beta);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(area, -1);
  EXPECT_EQ(alpha, -1);
}

TEST(PlaneAngles, SlopeRatioAndArcMembership) {
  EXPECT_NEAR(SlopeRatioToAngle(0.5), std::atan(0.5), 1e-15);
  EXPECT_NEAR(SlopeRatioToAngle(2), std::atan(2.0), 1e-15);
  // A falling slope is lifted by pi, so -0.5 gives about 2.68 rather than -0.46.
  EXPECT_NEAR(SlopeRatioToAngle(-0.5), kPi + std::atan(-0.5), 1e-15);
  EXPECT_EQ(SlopeRatioToAngle(0), 0);

  // The arc from 6.0 to 0.5 passes through zero when run counterclockwise, so 0.1 is on it and 3.0
  // is not; run clockwise the answers swap. The angle -0.1 is read as about 6.18, which lies just
  // after 6.0.
  struct Case {
    double angle, start, end;
    bool clockwise, on;
  } cases[] = {
      {0.1, 6.0, 0.5, false, true},  {3.0, 6.0, 0.5, false, false}, {3.0, 6.0, 0.5, true, true},
      {0.1, 6.0, 0.5, true, false},  {0.5, 6.0, 0.5, false, true},  // ends are on the arc
      {-0.1, 6.0, 0.5, false, true},  // negative angles count one turn up
      {1.0, 0.5, 2.0, false, true},  {1.0, 0.5, 2.0, true, false},  {3.0, 0.5, 2.0, true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsAngleOnArc(c.angle, c.start, c.end, c.clockwise), c.on)
        << c.angle << " " << c.start << "->" << c.end << (c.clockwise ? " cw" : " ccw");
}

TEST(CrossSection, SlopeAt) {
  double right = 123;
  EXPECT_EQ(XSectionSlopeAt(0, CLocation(2, 1), CLocation(2.00005, 3), right), N);
  EXPECT_EQ(right, 123);  // untouched when the offsets coincide
  // Slopes are read outward from the centre line. From (-1, 9) out to (-5, 10) the ground rises 1
  // over 4, so the result is 0.25 although y falls as x grows. Only one slope applies here, so
  // `right` is set to null.
  EXPECT_DOUBLE_EQ(XSectionSlopeAt(0, CLocation(-5, 10), CLocation(-1, 9), right), 0.25);
  EXPECT_EQ(right, N);
  EXPECT_DOUBLE_EQ(XSectionSlopeAt(10, CLocation(1, 9), CLocation(5, 10), right), 0.25);  // right side
  // The left node within 1e-6 of the centre line counts as on it: still left of centre.
  EXPECT_DOUBLE_EQ(XSectionSlopeAt(5, CLocation(-4, 11), CLocation(-1e-7, 10), right), 0.25);
  // Inside: slope out to the left as the result, out to the right in `right`.
  EXPECT_DOUBLE_EQ(XSectionSlopeAt(2, CLocation(0, 10), CLocation(4, 12), right), -0.5);
  // The same segment rises 2 over 4 towards the right, so it is 0.5 that way and -0.5 towards the
  // left.
  EXPECT_DOUBLE_EQ(right, 0.5);
}

// The series against the clothoid's Fresnel integrals: x = int_0^L cos(theta s^2/L^2) ds and
// y = int_0^L sin(...) ds at deflection theta; the five-term series is good to about
// theta^10/(21*10!) relative, under 1e-9 for theta up to 0.5 rad.
TEST(Spiral, SeriesAgainstIntegrals) {
  const double L = 100;
  for (double theta : {0.0, 0.05, 0.2, 0.5}) {
    const int n = 20000;
    double x = 0, y = 0;
    for (int i = 0; i < n; ++i) {
      // Sampling mid-step keeps the integration error below about 1e-8 on a length of 100, well
      // inside the 1e-6 allowed below.
      const double s = (i + 0.5) / n;  // midpoint rule on the unit length
      x += std::cos(theta * s * s);
      y += std::sin(theta * s * s);
    }
    // The sums run over the unit length, so dividing by n gives the mean and multiplying by L
    // stretches it to the spiral.
    x *= L / n;
    y *= L / n;
    EXPECT_NEAR(SpiralX(theta, L), x, 1e-6) << theta;
    EXPECT_NEAR(SpiralY(theta, L), y, 1e-6) << theta;
  }
  EXPECT_EQ(SpiralX(0, 50), 50);
  EXPECT_EQ(SpiralY(0, 50), 0);
}


TEST(PlaneSegments, MeetingsEndPointsAndParallels) {
  CLocation at;
  EXPECT_TRUE(IntersectSegments2D(CLocation(0, 0), CLocation(10, 10), CLocation(0, 10), CLocation(10, 0), at));
  ExpectXY(at, 5, 5);
  EXPECT_TRUE(IntersectSegments2D(CLocation(0, 0), CLocation(5, 5), CLocation(5, 5), CLocation(9, 0), at))
      << "a shared end point meets";
  ExpectXY(at, 5, 5);
  EXPECT_TRUE(IntersectSegments2D(CLocation(0, 0), CLocation(10, 0), CLocation(5, 0), CLocation(5, 4), at))
      << "an end point on the other segment";
  EXPECT_FALSE(IntersectSegments2D(CLocation(0, 0), CLocation(10, 0), CLocation(0, 1), CLocation(10, 1), at));
  EXPECT_FALSE(IntersectSegments2D(CLocation(0, 0), CLocation(10, 0), CLocation(2, 0), CLocation(8, 0), at))
      << "collinear overlaps are parallel";
  // The two lines cross at (2.5, 2.5), which is inside the first segment but before the start of
  // the second at x = 5.
  EXPECT_FALSE(IntersectSegments2D(CLocation(0, 0), CLocation(4, 4), CLocation(5, 0), CLocation(9, -4), at));
  // Each axis is compared on its own: two offsets of 0.0009 pass although the points are about
  // 0.0013 apart.
  EXPECT_TRUE(IsSamePoint2D(CLocation(1, 1), CLocation(1.0009, 0.9991)));
  EXPECT_FALSE(IsSamePoint2D(CLocation(1, 1), CLocation(1.0011, 1)));
}

// The pairwise test of every side against every side, the way the sweep must answer.
bool PolygonsCrossPairwise(const std::vector<CLocation>& first, const std::vector<CLocation>& second) {
  // Fewer than three vertices make no polygon, so even a segment running straight through the
  // other shape does not count.
  if (first.size() < 3 || second.size() < 3) return false;
  auto sides = [](const std::vector<CLocation>& p) {
    std::vector<std::pair<CLocation, CLocation>> out;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) out.emplace_back(p[i], p[i + 1]);
    // The closing side is added only when the polygon is left open. If the last vertex repeats the
    // first, within the tolerance of IsSamePoint2D, the extra side would have next to no length.
    if (!IsSamePoint2D(p.back(), p.front())) out.emplace_back(p.back(), p.front());
    return out;
  };
  CLocation at;
  for (const auto& b : sides(second))
    for (const auto& a : sides(first))
      if (IntersectSegments2D(a.first, a.second, b.first, b.second, at)) return true;
  return false;
}

TEST(PlanePolygons, CrossingTableAndTheSweepAgreesWithThePairwiseTest) {
  // The square is left open, so its side from (0, 10) to (0, 0) exists only if the function closes
  // it. The row that crosses only the closing side depends on that: it meets x = 0 at y = 5 and y
  // = 6.
  const std::vector<CLocation> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  struct Case {
    const char* what;
    std::vector<CLocation> other;
    bool cross;
  } const cases[] = {
      {"overlapping", {{5, 5}, {15, 5}, {15, 15}, {5, 15}}, true},
      {"inside, no side meets", {{2, 2}, {8, 2}, {8, 8}}, false},
      {"apart", {{20, 0}, {30, 0}, {30, 10}}, false},
      {"touching at a corner", {{10, 10}, {20, 10}, {20, 20}}, true},
      {"crossing only the closing side", {{-5, 5}, {-5, 6}, {5, 6}, {5, 5}}, true},
      {"two vertices", {{-5, 5}, {15, 5}}, false},
      {"closed by its last vertex", {{20, 0}, {30, 0}, {30, 10}, {20.0005, 0}}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PolygonsCross(square, c.other), c.cross) << c.what;
    // The arguments are swapped here, so the table also checks that the answer does not depend on
    // which polygon comes first.
    EXPECT_EQ(BoundariesIntersect(c.other, square), c.cross) << c.what;
  }
  // Random polygons at survey coordinates against the pairwise oracle.
  std::uint32_t seed = 12345;
  // The unsigned product wraps at 32 bits by definition. Dropping the low 8 bits leaves 24, and
  // dividing by 2^24 gives a value from 0 up to but not including 1, so 3 + int(next() * 12) is 3
  // to 14.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<CLocation> a, b;
    const int na = 3 + static_cast<int>(next() * 12), nb = 3 + static_cast<int>(next() * 12);
    for (int i = 0; i < na; ++i) a.emplace_back(500000 + next() * 100, 5000000 + next() * 100);
    // The second polygon starts 60 further along x, so the two ranges share a strip 40 wide and
    // the rounds can go either way.
    for (int i = 0; i < nb; ++i) b.emplace_back(500060 + next() * 100, 5000000 + next() * 100);
    ASSERT_EQ(PolygonsCross(a, b), PolygonsCrossPairwise(a, b)) << round;
  }
}

// Star-shaped polygons of 3 to 14 corners at survey coordinates, placed so that about half the
// pairs meet (some one inside the other, whose boundaries do not), against shapely's test of the
// two closed rings (scripts/rings_intersect_shapely.py).
TEST(PolygonsCross, AgreesWithShapelyOnTheClosedRingsOfRandomPolygons) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("shapely"), "python3-shapely is absent");
  constexpr double kTurn = 6.283185307179586;
  std::uint32_t seed = 20261220;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;
  };
  auto star = [&next](double cx, double cy, double radius) {
    const int n = 3 + static_cast<int>(next() * 12);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) angles.push_back(next() * kTurn);
    // Sorting puts the corners in order around the centre; the radii then vary between 0.3 and 1
    // times the given radius.
    std::sort(angles.begin(), angles.end());
    std::vector<CLocation> polygon;
    for (double a : angles) {
      const double r = radius * (0.3 + 0.7 * next());
      polygon.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return polygon;
  };
  std::vector<std::pair<std::vector<CLocation>, std::vector<CLocation>>> pairs;
  std::ostringstream input;
  // Seventeen significant digits carry a double through text unchanged, so shapely gets the same
  // coordinates as BoundariesIntersect.
  input.precision(17);
  for (int round = 0; round < 400; ++round) {
    // Two polygons of radius 50 reach at most 100 together, so shifts from 100 to 120 can never
    // meet. Every fifth round shrinks the second to radius 10, small enough to fit inside the
    // first.
    const double apart = next() * 120;
    auto a = star(500000, 5000000, 50);
    auto b = star(500000 + apart, 5000000 + next() * 20, round % 5 == 0 ? 10 : 50);
    // Each pair becomes one line: the first polygon's coordinates, a bar, then the second's. This
    // must happen before the vectors are moved into pairs.
    for (const auto* polygon : {&a, &b}) {
      for (const CLocation& p : *polygon) input << p.x << ' ' << p.y << ' ';
      input << (polygon == &a ? "| " : "\n");
    }
    pairs.emplace_back(std::move(a), std::move(b));
  }
  const auto folder = marvek::testing::MakeTempSubdir("rings-shapely");
  const auto in = marvek::testing::WriteFile(folder / "pairs.txt", input.str());
  int status = 0;
  const std::string output = marvek::testing::RunCommand(
      "/usr/bin/python3 '" + (marvek::testing::SourceDir() / "scripts" / "rings_intersect_shapely.py").string() +
          "' < '" + in.string() + "'",
      status);
  ASSERT_EQ(status, 0) << output;
  std::istringstream answers(output);
  int meeting = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    int theirs = -1;
    // Answers are matched to pairs by position, so a missing or unreadable one ends the test here.
    ASSERT_TRUE(answers >> theirs) << "pair " << i;
    meeting += theirs;
    EXPECT_EQ(BoundariesIntersect(pairs[i].first, pairs[i].second), theirs == 1) << "pair " << i;
  }
  // Agreement would mean little if nearly all 400 pairs gave the same answer, so both outcomes
  // must occur more than 50 times.
  EXPECT_GT(meeting, 50) << "enough pairs meet";
  EXPECT_LT(meeting, 350) << "enough pairs do not";
}

}  // namespace
