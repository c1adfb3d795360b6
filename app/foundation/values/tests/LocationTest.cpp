/*
 * Checks the point type and the functions on it: arithmetic, distances, angles and comparisons.
 * One large negative number marks a coordinate as unset, and a point with unset z is a 2-D point.
 * Most tests are about how that mark travels: x and y are computed regardless, while z becomes
 * unset as soon as an input it needs is missing. Functions differ in what they leave in their
 * output arguments on failure, and the tests pin this for each.
 */
#include "app/foundation/values/Location.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "app/foundation/values/Angles.h"

namespace {

constexpr double N = kNullValue;

TEST(NullValue, BitPatternAndValidityBound) {
  // Pins the exact bits, so that writing the constant in another way cannot shift it by a rounding
  // step. The value is about -9.99e27, far below the bound of -9.99e7.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(kNullValue), 0xC5C023C464940881ull);
  struct Case {
    double v;
    bool valid;
  } cases[] = {
      {kNullValue, false},      // the null value itself
      {-1e8, false},            // below the bound
      {-9.99e7, false},         // the bound is not valid
      {-9.99e7 + 1, true},      // just above it
      {0.0, true},
      {1e27, true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidValue(c.v), c.valid) << c.v;
}

TEST(Location, ValidityLooksAtZOnlyFor3D) {
  EXPECT_TRUE(CLocation(1, 2).IsValid());
  EXPECT_FALSE(CLocation(1, 2).IsValid3D());
  EXPECT_TRUE(IsValidPoint3D(MakePoint3(1, 2, 3)));
  EXPECT_FALSE(CLocation(N, 2, 3).IsValid());
  EXPECT_FALSE(CLocation(1, -1e8, 3).IsValid3D());
  const CLocation d;
  // A new point is a valid 2-D point at the origin, not an unset one.
  EXPECT_EQ(d.x, 0.0);
  EXPECT_EQ(d.y, 0.0);
  EXPECT_EQ(d.z, N);
}

TEST(Location, ArithmeticGuardsOnlyZ) {
  const CLocation a3(1, 2, 3), b3(10, 20, 30), b2(10, 20);
  struct Case {
    const char* what;
    CLocation got, want;
  } cases[] = {
      {"add 3D+3D", AddLocations(a3, b3), {11, 22, 33}},
      {"add 3D+2D", AddLocations(a3, b2), {11, 22, N}},
      {"sub 3D-3D", SubtractLocations(b3, a3), {9, 18, 27}},
      {"sub with null z", SubtractLocations(b2, a3), {9, 18, N}},
      {"scale 3D", ScaleLocation(a3, 2), {2, 4, 6}},
      {"scale 2D", ScaleLocation(b2, 2), {20, 40, N}},
      // x and y are computed even from a null coordinate
      {"add null x", AddLocations(CLocation(N, 1, 1), CLocation(1, 1, 1)), {N + 1, 2, N}},
      {"offset copies z", OffsetAlongVector(2, 0.6, 0.8, a3), {2.2, 3.6, 3}},
      {"polar pi/2", PolarPoint(kHalfPi, 10, CLocation(5, 5, 7)), {5, 15, 7}},
      {"polar null angle", PolarPoint(N, 10, CLocation(5, 5, 7)), {5, 5, 7}},
      {"polar3D valid", PolarPoint3D(0, 10, 2, CLocation(5, 5, 7)), {15, 5, 9}},
      {"polar3D 2D start", PolarPoint3D(0, 10, 2, CLocation(5, 5)), {15, 5, N}},
  };
  // In "add null x" the expected N + 1 rounds back to N, since doubles of that size lie far more
  // than 1 apart. The z of that row is unset although both heights are 1, because one point lacks
  // its x. "offset copies z" is 1 + 2 * 0.6 and 2 + 2 * 0.8.
  for (const auto& c : cases) {
    EXPECT_NEAR(c.got.x, c.want.x, 1e-12) << c.what;
    EXPECT_NEAR(c.got.y, c.want.y, 1e-12) << c.what;
    EXPECT_DOUBLE_EQ(c.got.z, c.want.z) << c.what;
  }
}

TEST(Location, SubtractOrUnsetIsNullWhenEitherSideIsUnset) {
  struct Case {
    double a, b, want;
  } cases[] = {
      {2.5, 10.0, 7.5},
      {10.0, 2.5, -7.5},
      {N, 10.0, N},
      {2.5, N, N},
      {-9.99e7, 1.0, N},  // at the validity bound counts as unset
      {-9.9e7, 1.0, 1.0 + 9.9e7},
  };
  // The first argument is taken from the second: 2.5 and 10 give 7.5.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(SubtractOrUnset(c.a, c.b), c.want) << c.a << " " << c.b;
}

TEST(Location, RotateAboutCentreKeepsZ) {
  CLocation p(2, 1, 4);
  // The offset from the centre (1,0) turns counter-clockwise into (0,1), so the point lands on
  // (1,2).
  RotateLocation(CLocation(1, 1), kHalfPi, p);
  EXPECT_NEAR(p.x, 1, 1e-12);
  EXPECT_NEAR(p.y, 2, 1e-12);
  EXPECT_EQ(p.z, 4);
}

TEST(Location, Vectors) {
  EXPECT_DOUBLE_EQ(VectorLength3D(CLocation(2, 3, 6)), 7);
  const CLocation n = NormalizedVector3D(CLocation(2, 3, 6));
  EXPECT_DOUBLE_EQ(n.x, 2.0 / 7);
  EXPECT_DOUBLE_EQ(n.z, 6.0 / 7);
  CLocation zero(0, 0, 0);
  NormalizeVector3D(zero);  // left as it is instead of turning into NaNs
  EXPECT_EQ(zero.x, 0.0);
  EXPECT_EQ(zero.z, 0.0);
  EXPECT_EQ(DotProduct(CLocation(1, 2, 3), CLocation(4, 5, 6)), 32);
  // A missing z drops the third product: 4 + 10 = 14 instead of 32.
  EXPECT_EQ(DotProduct(CLocation(1, 2, 3), CLocation(4, 5)), 14);
}

TEST(Location, CoincidenceAndEquality) {
  struct Case {
    CLocation a, b;
    bool coincide, equal;
  } cases[] = {
      {{0, 0}, {0.00005, 0}, true, true},        // within tolerance, both z null
      {{0, 0, 5}, {0, 0}, true, false},          // one 3-D, one 2-D
      {{0, 0, 5}, {0, 0, 5.0002}, true, false},  // heights 0.0002 apart
      {{0, 0, 5}, {0, 0, 5.00005}, true, true},
      {{0, 0}, {0.0001, 0}, false, false},       // exactly the tolerance does not coincide
      {{3, 4, 1}, {3, 4, 1}, true, true},
  };
  // Coinciding looks at x and y only, with a tolerance of 0.0001 that is itself excluded. Equality
  // also needs the heights to agree: both unset, or both set and within tolerance.
  for (const auto& c : cases) {
    EXPECT_EQ(PointsCoincide(c.a, c.b), c.coincide) << c.b.x << " " << c.b.z;
    EXPECT_EQ(LocationsEqual(c.a, c.b), c.equal) << c.b.x << " " << c.b.z;
  }
}

TEST(Location, InverseAndDeltas) {
  double angle = 0;
  // The direction runs from the second point to the first, here from the origin to (3,4).
  EXPECT_DOUBLE_EQ(Inverse2D(CLocation(3, 4), CLocation(0, 0), angle), 5);
  EXPECT_DOUBLE_EQ(angle, std::atan2(4.0, 3.0));
  EXPECT_EQ(Inverse2D(CLocation(1, 1), CLocation(1, 1), angle), 0);
  // Coinciding points have no direction, so the angle is set to null and callers must test it
  // before use.
  EXPECT_EQ(angle, N);
  EXPECT_DOUBLE_EQ(Inverse2D(CLocation(-1, 0), CLocation(0, 0), angle), 1);
  EXPECT_DOUBLE_EQ(angle, -kPi);  // along -x is -pi, not +pi

  double dy, dx, dz;
  // The deltas are first point minus second, and dy comes before dx in the argument list.
  EXPECT_EQ(InverseWithDeltas(CLocation(1, 1, 2), CLocation(1, 1, 2), angle, dy, dx, dz), 0);
  EXPECT_EQ(angle, N);
  EXPECT_EQ(dz, 0);
  EXPECT_DOUBLE_EQ(InverseWithDeltas(CLocation(4, 6, 1), CLocation(1, 2), angle, dy, dx, dz), 5);
  EXPECT_EQ(dx, 3);
  EXPECT_EQ(dy, 4);
  EXPECT_EQ(dz, N);
}

TEST(Location, HeightsAndSlopes) {
  double dz = 0, d = -1, a = -1;
  // On a missing height this function overwrites its output with null, while the two slope
  // functions below leave theirs as it was.
  EXPECT_FALSE(HeightDifference(CLocation(0, 0, 5), CLocation(1, 1), dz));
  EXPECT_EQ(dz, N);
  EXPECT_FALSE(SlopeDistance(CLocation(0, 0, 5), CLocation(1, 1), d));
  EXPECT_EQ(d, -1);  // untouched
  EXPECT_FALSE(SlopeAngle(CLocation(0, 0), CLocation(1, 1, 1), a));
  EXPECT_EQ(a, -1);

  EXPECT_TRUE(HeightDifference(CLocation(0, 0, 5), CLocation(3, 4, 17), dz));
  EXPECT_EQ(dz, 12);
  // The plan distance is 5 and the height difference 12, so the slope distance is 13.
  EXPECT_TRUE(SlopeDistance(CLocation(0, 0, 5), CLocation(3, 4, 17), d));
  EXPECT_DOUBLE_EQ(d, 13);
  EXPECT_TRUE(SlopeAngle(CLocation(0, 0, 0), CLocation(1, 0, 1), a));
  EXPECT_DOUBLE_EQ(a, kPi / 4);
  EXPECT_TRUE(SlopeAngle(CLocation(0, 0, 0), CLocation(0, 0, -2), a));
  EXPECT_DOUBLE_EQ(a, -kHalfPi);  // straight down
  // Success is reported although there is no angle: both heights are known, but the points
  // coincide. The return value alone does not prove that the angle is usable.
  EXPECT_TRUE(SlopeAngle(CLocation(0, 0, 1), CLocation(0, 0, 1), a));
  EXPECT_EQ(a, N);  // coincident in 3-D
}

TEST(Location, VerticalAngleNeedsAllSixCoordinates) {
  double a = 0;
  // The run in plan is 5 and the rise 15 - 10 = 5, hence 45 degrees.
  EXPECT_TRUE(VerticalAngleBetween({0, 0, 10}, {3, 4, 15}, a));
  EXPECT_DOUBLE_EQ(a, kPi / 4);
  EXPECT_TRUE(VerticalAngleBetween({0, 0, 10}, {0, 0, 5}, a));
  EXPECT_DOUBLE_EQ(a, -kHalfPi);  // straight down
  EXPECT_FALSE(VerticalAngleBetween({0, 0, N}, {3, 4, 15}, a));
  // A failed call sets the angle to null, unlike SlopeAngle, which leaves the old value.
  EXPECT_EQ(a, N);
  EXPECT_FALSE(VerticalAngleBetween({0, 0, 1}, {N, 4, 15}, a));
}

TEST(Location, ThreePointAnglesAtTheVertex) {
  struct Case {
    CLocation first, third;
    double ccw;
  } cases[] = {
      {{10, 0}, {0, 10}, kHalfPi},        // east to north: a quarter counter-clockwise
      {{0, 10}, {10, 0}, 3 * kHalfPi},    // north to east
      {{10, 0}, {20, 0}, kTwoPi},         // the same direction: a full turn, never 0
      {{-10, 0}, {0, -10}, kHalfPi},      // west to south, across the +x axis
  };
  for (const auto& c : cases) {
    double ccw = 0, cw = 0, other = 0;
    // The vertex is the middle argument. The clockwise angle is what remains of a full turn, so
    // for equal directions it is 0 while the counter-clockwise one is a full turn. For the first
    // row cw is 3*pi/2, and the third angle is 3*pi - 3*pi/2 = 3*pi/2.
    ASSERT_TRUE(ThreePointAngles(c.first, {0, 0}, c.third, ccw, cw, other));
    EXPECT_NEAR(ccw, c.ccw, 1e-12);
    EXPECT_NEAR(cw, kTwoPi - c.ccw, 1e-12);
    EXPECT_NEAR(other, NormalizeAngle(3 * kPi - cw), 1e-12);
  }
  double ccw = 7, cw = 7, other = 7;
  // The vertex must differ from both other points in plan; a height of 5 does not separate them.
  // The outputs then keep their old values, as the check on ccw shows.
  EXPECT_FALSE(ThreePointAngles({0, 0}, {0, 0, 5}, {1, 1}, ccw, cw, other));
  EXPECT_FALSE(ThreePointAngles({1, 1}, {0, 0}, {0, 0}, ccw, cw, other));
  EXPECT_EQ(ccw, 7);
}

TEST(Location, HeightOnlyIsAnUnsetPlanePositionWithAHeight) {
  struct Row {
    CLocation p;
    bool heightOnly;
  };
  const Row rows[] = {{{kNullValue, kNullValue, 12.5}, true},  {{kNullValue, 100, 12.5}, true},
                      {{100, kNullValue, 0}, true},            {{-1e8, 100, 0}, true},
                      {{100, 200, 12.5}, false},               {{100, 200}, false},
                      {{kNullValue, kNullValue}, false},       {{kNullValue, 100, -1e8}, false}};
  // One unset plane coordinate is enough, but the height must be valid. A height of 0 counts as
  // valid, -1e8 does not.
  for (const Row& row : rows) EXPECT_EQ(row.p.IsHeightOnly(), row.heightOnly) << row.p.x << " " << row.p.y << " " << row.p.z;
}

TEST(Location, InRectangleIncludesEdges) {
  EXPECT_TRUE(InRectangle(CLocation(0, 0), 0, 1, 1, 0));
  EXPECT_TRUE(InRectangle(CLocation(1, 1), 0, 1, 1, 0));
  EXPECT_FALSE(InRectangle(CLocation(1.0001, 0.5), 0, 1, 1, 0));
}

}  // namespace
