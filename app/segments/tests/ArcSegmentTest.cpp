#include "app/segments/ArcSegment.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Units.h"
#include "app/segments/tests/SegmentTestSupport.h"

namespace {

using segment_test::ExpectPoint;
using ArcSegmentTest = segment_test::TextsAndRecords;
constexpr double N = kNullValue;

double Deg(double d) { return d * kPi / 180.0; }

// A counter-clockwise quarter circle of radius 10 about the origin, from east to north.
CArcSegment Quarter() { return CArcSegment(CLocation(10, 0), CLocation(0, 10), CLocation(0, 0), true, false, 0, 0); }

TEST_F(ArcSegmentTest, ShapeDirectionsAndDefaults) {
  const CArcSegment arc = Quarter();
  EXPECT_EQ(arc.GetKind(), kSegmentArc);
  EXPECT_TRUE(arc.GetKindName() == Text(30126));
  EXPECT_EQ(arc.GetRadius(), 10);
  EXPECT_EQ(arc.GetDefinition(), 0x1100u);
  EXPECT_EQ(arc.GetDefinitionValue1(), 10);
  EXPECT_NEAR(arc.GetDefinitionValue2(), kHalfPi, 1e-12);
  EXPECT_NEAR(arc.StartDirection(), kHalfPi, 1e-12);
  EXPECT_NEAR(arc.EndDirection(), kPi, 1e-12);
  EXPECT_FALSE(arc.IsMajorArc());
  EXPECT_NEAR(arc.GetSweepAngle(), kHalfPi, 1e-12);
  EXPECT_NEAR(arc.GetLength(), 5 * kPi, 1e-12);

  const CArcSegment major(CLocation(10, 0), CLocation(0, -10), CLocation(0, 0), true, false, 0, 0);
  EXPECT_TRUE(major.IsMajorArc());
  EXPECT_NEAR(major.GetSweepAngle(), 3 * kHalfPi, 1e-12);
  EXPECT_NEAR(major.GetLength(), 15 * kPi, 1e-12);
  // The sweep does not depend on the turning flag: the clockwise arc between the same points
  // is the minor one.
  const CArcSegment cw(CLocation(10, 0), CLocation(0, -10), CLocation(0, 0), false, false, 0, 0);
  EXPECT_FALSE(cw.IsMajorArc());
  EXPECT_NEAR(cw.GetSweepAngle(), kHalfPi, 1e-12);
  EXPECT_NEAR(cw.StartDirection(), -kHalfPi, 1e-12);

  CLocation cardinal[4];
  arc.GetCardinalPoints(cardinal);
  ExpectPoint(cardinal[0], 0, 10);
  ExpectPoint(cardinal[1], 10, 0);
  ExpectPoint(cardinal[2], 0, -10);
  ExpectPoint(cardinal[3], -10, 0);
}

TEST_F(ArcSegmentTest, PointsAndNormals) {
  const CArcSegment arc(CLocation(10, 0, 4), CLocation(0, 10, 8), CLocation(0, 0), true, false, 100, 0);
  CLocation p;
  double nx, ny;
  ASSERT_TRUE(arc.PointAtStation(100 + 2.5 * kPi, p, nx, ny));
  ExpectPoint(p, 10 * std::cos(Deg(45)), 10 * std::sin(Deg(45)));
  EXPECT_EQ(p.z, 4);  // the start's height
  EXPECT_NEAR(nx, std::cos(Deg(45)), 1e-12);  // outward: right of a left-turning arc
  EXPECT_FALSE(arc.PointAtStation(100 + 5 * kPi + 0.001, p, nx, ny));

  const CArcSegment cw(CLocation(0, 10), CLocation(10, 0), CLocation(0, 0), false, false, 0, 0);
  ASSERT_TRUE(cw.PointAtStation(0, p, nx, ny));
  EXPECT_NEAR(nx, 0, 1e-12);
  EXPECT_NEAR(ny, -1, 1e-12);  // inward: right of a right-turning arc
  EXPECT_FALSE(cw.NormalAtPoint(CLocation(0, 0), nx, ny));

  const CArcSegment zero(CLocation(0, 0), CLocation(0, 0), CLocation(0, 0), true, false, 0, 0);
  EXPECT_FALSE(zero.PointAtFraction(0.5, p));
}

TEST_F(ArcSegmentTest, StationAndOffsetOfPoints) {
  const CArcSegment arc(CLocation(10, 0, 0), CLocation(0, 10, 10), CLocation(0, 0), true, false, 100, 0);
  const double c45 = 10 * std::cos(Deg(45));
  struct Case {
    const char* what;
    CLocation p;
    bool ok;
    double station, offset;
    CLocation foot;
  } cases[] = {
      {"outside", {20, 20}, true, 100 + 2.5 * kPi, std::sqrt(800.0) - 10, {c45, c45}},
      {"inside", {1, 1}, true, 100 + 2.5 * kPi, -(10 - std::sqrt(2.0)), {c45, c45}},
      {"at the centre", {0, 0}, true, 100, 10, {10, 0}},
      {"opposite sector", {-5, -5}, true, 100 + 2.5 * kPi, -(10 + std::sqrt(50.0)), {c45, c45}},
      {"beside the arc", {10, -5}, false, 0, 0, {}},
      {"on the start", {10, 0}, true, 100, 0, {10, 0}},
  };
  for (const auto& c : cases) {
    double station = 0, offset = 0;
    CLocation foot;
    ASSERT_EQ(arc.StationOffsetOfPoint(c.p, station, offset, foot), c.ok) << c.what;
    if (!c.ok) continue;
    EXPECT_NEAR(station, c.station, 1e-9) << c.what;
    EXPECT_NEAR(offset, c.offset, 1e-9) << c.what;
    ExpectPoint(foot, c.foot.x, c.foot.y);
  }
  double station, offset;
  CLocation foot;
  ASSERT_TRUE(arc.StationOffsetOfPoint(CLocation(20, 20), station, offset, foot));
  EXPECT_NEAR(foot.z, 5, 1e-9);  // height interpolated along the arc

  // A major arc gives every point a station; past the half turn the angle counts on.
  const CArcSegment major(CLocation(10, 0), CLocation(0, -10), CLocation(0, 0), true, false, 0, 0);
  ASSERT_TRUE(major.StationOffsetOfPoint(CLocation(5 * std::cos(Deg(200)), 5 * std::sin(Deg(200))), station, offset,
                                         foot));
  EXPECT_NEAR(station, Deg(200) * 10, 1e-9);
  EXPECT_NEAR(offset, -5, 1e-9);
  EXPECT_EQ(foot.z, N);
  ASSERT_TRUE(major.StationOffsetOfPoint(CLocation(10, -5), station, offset, foot));  // in the gap
  EXPECT_NEAR(offset, -(10 + std::sqrt(125.0)), 1e-9);
}

TEST_F(ArcSegmentTest, Offsets) {
  const CArcSegment arc = Quarter();
  CString error;
  EXPECT_EQ(arc.CreateOffset(-10, error), nullptr);  // toward the centre by exactly the radius
  EXPECT_TRUE(error == Text(30131));
  error.Empty();
  auto outer = arc.CreateOffset(5, error);
  ASSERT_TRUE(outer);
  EXPECT_TRUE(error.IsEmpty());
  const auto& o = static_cast<const CArcSegment&>(*outer);
  EXPECT_NEAR(o.GetRadius(), 15, 1e-12);
  ExpectPoint(o.GetStartPoint(), 15, 0);
  ExpectPoint(o.GetEndPoint(), 0, 15);
  EXPECT_TRUE(o.IsCounterClockwise());
  auto inner = arc.CreateOffset(-9.5, error);
  ASSERT_TRUE(inner);
  EXPECT_NEAR(static_cast<const CArcSegment&>(*inner).GetRadius(), 0.5, 1e-12);

  const CArcSegment cw(CLocation(0, 10), CLocation(10, 0), CLocation(0, 0), false, false, 0, 0);
  EXPECT_EQ(cw.CreateOffset(10, error), nullptr);
  EXPECT_TRUE(cw.CreateOffset(-10, error));
}

TEST_F(ArcSegmentTest, SplitMoveFollowTranslate) {
  CArcSegment arc(CLocation(10, 0), CLocation(0, 10), CLocation(0, 0), true, false, 0, 5 * kPi);
  auto second = arc.SplitAt(0.5);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->IsTangent());
  ExpectPoint(arc.GetEndPoint(), 10 * std::cos(Deg(45)), 10 * std::sin(Deg(45)));
  EXPECT_NEAR(arc.GetEndStation(), 2.5 * kPi, 1e-12);
  ExpectPoint(second->GetEndPoint(), 0, 10);
  EXPECT_NEAR(second->GetStartStation(), 2.5 * kPi, 1e-12);

  CArcSegment moved = Quarter();
  moved.MoveStartTo(CLocation(100, 100));
  ExpectPoint(moved.GetCenter(), 90, 100);
  ExpectPoint(moved.GetEndPoint(), 90, 110);

  // Following a line heading east tangentially turns the arc to start heading east.
  CArcSegment follow = Quarter();
  follow.SetTangent(true);
  CSegment previousLine;  // a bare segment's end direction is 0 (east)
  previousLine.SetEndPoint(CLocation(50, 50));
  follow.FollowSegment(previousLine);
  ExpectPoint(follow.GetStartPoint(), 50, 50);
  ExpectPoint(follow.GetCenter(), 50, 60);
  ExpectPoint(follow.GetEndPoint(), 60, 60);

  CArcSegment shifted = Quarter();
  shifted.Translate(kHalfPi, 3);
  ExpectPoint(shifted.GetCenter(), 0, 3);
  ExpectPoint(shifted.GetStartPoint(), 10, 3);
}

TEST_F(ArcSegmentTest, DefinitionValues) {
  // R = 100 and a central angle of 90 degrees in a metre project.
  CArcSegment arc(CLocation(100, 0), CLocation(0, 100), CLocation(0, 0), true, false, 0, 0);
  struct Case {
    std::uint32_t code;
    double first, second;
  } cases[] = {
      {0x1100, 100, kHalfPi},
      {0x2300, 1.0, 157.07963267948966},             // degree of curve (arc) 57.2958 deg, arc length
      {0x3400, 2 * std::asin(0.5), 141.42135623730951},  // degree of curve (chord), chord
      {0x4200, kHalfPi, 100},                       // tangent
      {0x5100, 100, 29.289321881345245},            // mid-ordinate
      {0x6100, 100, 41.421356237309510},            // external
      {0x0100, 100, 0},                             // no second value
  };
  for (const auto& c : cases) {
    arc.SetDefinition(c.code);
    EXPECT_EQ(arc.GetDefinition(), c.code);
    EXPECT_NEAR(arc.GetDefinitionValue1(), c.first, 1e-9) << std::hex << c.code;
    EXPECT_NEAR(arc.GetDefinitionValue2(), c.second, 1e-9) << std::hex << c.code;
  }
  arc.SetDefinition(0);
  EXPECT_EQ(arc.GetDefinition(), 0x1100u);

  // In feet, the degree of curve takes 100 feet of arc.
  class Feet : public CUnitContext {
    int GetDistanceUnit() const override { return 1; }
  } feet;
  SetCurrentUnitContext(&feet);
  arc.SetDefinition(0x0300);
  EXPECT_NEAR(arc.GetDefinitionValue1(), 0.3048, 1e-12);
  SetCurrentUnitContext(nullptr);

  // A radius under 50 units has no chord-defined degree of curve: null, not its magnitude.
  CArcSegment tight(CLocation(40, 0), CLocation(0, 40), CLocation(0, 0), true, false, 0, 0);
  tight.SetDefinition(0x0400);
  EXPECT_EQ(tight.GetDefinitionValue1(), N);
  // A half circle has no tangent or external distance.
  CArcSegment half(CLocation(10, 0), CLocation(-10, 0), CLocation(0, 0), true, false, 0, 0);
  half.SetDefinition(0x4100);
  EXPECT_EQ(half.GetDefinitionValue2(), N);
  half.SetDefinition(0x5100);
  EXPECT_NEAR(half.GetDefinitionValue2(), 10, 1e-12);
  // A degenerate arc stores the code but keeps the values.
  CArcSegment point(CLocation(0, 0), CLocation(0, 0), CLocation(0, 0), true, false, 0, 0);
  point.SetDefinitionValues(7, 8);
  point.SetDefinition(0x2300);
  EXPECT_EQ(point.GetDefinition(), 0x2300u);
  EXPECT_EQ(point.GetDefinitionValue1(), 7);
  EXPECT_EQ(point.GetDefinitionValue2(), 8);
}

TEST_F(ArcSegmentTest, LinkedArc) {
  CPointRecord* a = Record(0, CLocation(10, 0));
  CPointRecord* b = Record(1, CLocation(0, 10));
  const CArcSegment arc(a, b, CLocation(0, 0), true, 0, 0);
  EXPECT_TRUE(arc.IsLinked());
  EXPECT_EQ(arc.GetRadius(), 10);
  EXPECT_EQ(arc.GetDefinition(), 0x100u);
  EXPECT_NEAR(arc.GetLength(), 5 * kPi, 1e-12);
}

}  // namespace
