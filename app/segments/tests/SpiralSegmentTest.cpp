#include "app/segments/SpiralSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/segments/tests/SegmentTestSupport.h"

namespace {

using segment_test::ExpectPoint;
using SpiralSegmentTest = segment_test::TextsAndRecords;

constexpr double L = 100, R = 200;  // spiral angle L/2R = 0.25 rad

// The clothoid by direct integration of its heading: x = int cos(heading), y = int sin(heading)
// from 0 to `length`, midpoint rule with 20000 steps (error well under 1e-7 m here).
CLocation Integrate(const std::function<double(double)>& heading, double length) {
  const int n = 20000;
  double x = 0, y = 0;
  for (int i = 0; i < n; ++i) {
    const double s = (i + 0.5) * length / n;
    x += std::cos(heading(s));
    y += std::sin(heading(s));
  }
  return CLocation(x * length / n, y * length / n);
}

// The series is truncated after five terms; at a spiral angle of 0.25 rad the first term left
// out is below 1e-14 of the length, so the points agree with the integral to the integration's
// own error.
TEST_F(SpiralSegmentTest, PointsAgreeWithTheIntegratedClothoid) {
  const CSpiralSegment entryLeft(CLocation(0, 0, 3), 0, L, R, true, true, 0, L, false);
  const CSpiralSegment entryRight(CLocation(0, 0), 0, L, R, true, false, 0, L, false);
  const CSpiralSegment exitLeft(CLocation(0, 0), 0, L, R, false, true, 0, L, false);
  auto entryHeading = [](double s) { return s * s / (2 * R * L); };
  auto exitHeading = [](double s) { return (s - s * s / (2 * L)) / R; };
  for (double s : {0.0, 12.5, 50.0, 87.0, 100.0}) {
    CLocation p;
    double nx, ny;
    const CLocation want = Integrate(entryHeading, s);
    ASSERT_TRUE(entryLeft.PointAtStation(s, p, nx, ny));
    ExpectPoint(p, want.x, want.y, 1e-6);
    EXPECT_EQ(p.z, 3);
    EXPECT_NEAR(std::atan2(ny, nx), entryHeading(s) - kHalfPi, 1e-12);
    ASSERT_TRUE(entryRight.PointAtStation(s, p, nx, ny));
    ExpectPoint(p, want.x, -want.y, 1e-6);

    const CLocation exitWant = Integrate(exitHeading, s);
    ASSERT_TRUE(exitLeft.PointAtStation(s, p, nx, ny));
    ExpectPoint(p, exitWant.x, exitWant.y, 1e-6);
    EXPECT_NEAR(std::atan2(ny, nx), exitHeading(s) - kHalfPi, 1e-12);
  }
  CLocation p;
  double nx, ny;
  EXPECT_FALSE(entryLeft.PointAtStation(100.001, p, nx, ny));
  EXPECT_TRUE(entryLeft.GetKindName() == Text(30127));
}

TEST_F(SpiralSegmentTest, DirectionsAndTangentIntersection) {
  for (bool entry : {true, false}) {
    const CSpiralSegment s(CLocation(10, 20), 1.0, L, R, entry, true, 0, L, false);
    EXPECT_NEAR(s.GetSpiralAngle(), 0.25, 1e-15);
    EXPECT_NEAR(s.StartDirection(), 1.0, 1e-15);
    EXPECT_NEAR(s.EndDirection(), 1.25, 1e-9) << entry;
    // The tangent intersection lies on the start tangent.
    double along;
    const double d = Inverse2D(s.GetTangentIntersection(), s.GetStartPoint(), along);
    EXPECT_NEAR(along, 1.0, 1e-9) << entry;
    EXPECT_GT(d, 0);
    EXPECT_EQ(s.GetTangentIntersection().z, kNullValue);
  }
}

TEST_F(SpiralSegmentTest, LinkedSpiralDerivesItsStartDirectionFromTheChord) {
  for (bool entry : {true, false}) {
    for (bool left : {true, false}) {
      const CSpiralSegment own(CLocation(5, 5), 2.0, L, R, entry, left, 0, L, false);
      CPointRecord* a = Record(0, own.GetStartPoint());
      CPointRecord* b = Record(1, own.GetEndPoint());
      const CSpiralSegment linked(a, b, L, R, entry, left, 0, L);
      EXPECT_NEAR(linked.StartDirection(), own.StartDirection(), 1e-12) << entry << left;
      ExpectPoint(linked.GetTangentIntersection(), own.GetTangentIntersection().x,
                  own.GetTangentIntersection().y);
    }
  }
}

// A point set off along the normal at a known station must come back with that station. The
// search narrows its interval to L/10 * 0.2^24 (far below 1e-9 m); what limits it is the
// flatness of the distance near its minimum: the station is good to about
// sqrt(2 eps * offset * R), some 1e-7 m here, so 1e-6 m is allowed.
TEST_F(SpiralSegmentTest, StationAndOffsetByTheSearch) {
  for (bool entry : {true, false}) {
    const CSpiralSegment s(CLocation(100, 100), 0.3, L, R, entry, true, 1000, 1000 + L, false);
    for (double station : {1000.0, 1001.0, 1037.3, 1099.5, 1100.0}) {
      for (double offset : {0.8, -1.5, 0.0}) {
        CLocation at;
        double nx, ny;
        ASSERT_TRUE(s.PointAtStation(station, at, nx, ny));
        const CLocation p(at.x + offset * nx, at.y + offset * ny);
        double gotStation = 0, gotOffset = 0;
        CLocation foot;
        ASSERT_TRUE(s.StationOffsetOfPoint(p, gotStation, gotOffset, foot)) << entry << " " << station;
        EXPECT_NEAR(gotStation, station, 1e-6) << entry << " " << station << " " << offset;
        EXPECT_NEAR(gotOffset, offset, 1e-6) << entry << " " << station << " " << offset;
      }
    }
    // Beyond the end along the end tangent: no perpendicular foot.
    CLocation end;
    double nx, ny;
    ASSERT_TRUE(s.PointAtStation(1000 + L, end, nx, ny));
    const double heading = std::atan2(ny, nx) + kHalfPi;
    double station, offset;
    CLocation foot;
    EXPECT_FALSE(s.StationOffsetOfPoint(PolarPoint(heading, 5, end), station, offset, foot));
  }
}

TEST_F(SpiralSegmentTest, Offsets) {
  const CSpiralSegment s(CLocation(0, 0), 0, L, R, true, true, 0, L, false);
  CString error;
  auto out = s.CreateOffset(2, error);
  ASSERT_TRUE(out);
  EXPECT_TRUE(error.IsEmpty());
  const auto& o = static_cast<const CSpiralSegment&>(*out);
  ExpectPoint(o.GetStartPoint(), 0, -2);
  EXPECT_NEAR(o.StartDirection(), 0, 1e-15);
  CLocation start, end;
  double nx, ny;
  ASSERT_TRUE(s.PointAtStation(0, start, nx, ny));
  ASSERT_TRUE(s.PointAtStation(L, end, nx, ny));
  const CLocation end2(end.x + 2 * nx, end.y + 2 * ny);
  const double k = Distance2D(end2, o.GetStartPoint()) / Distance2D(end, start);
  EXPECT_NEAR(o.GetLength(), k * L, 1e-9);
  EXPECT_NEAR(o.GetRadius(), k * R, 1e-9);
  EXPECT_TRUE(o.IsEntry());
  EXPECT_TRUE(o.IsLeft());

  // Toward the side where the end normals meet, an offset reaching that point fails.
  CLocation meet;
  ASSERT_TRUE(IntersectRays(start, end, -kHalfPi, std::atan2(ny, nx), meet));
  const double reach = Distance2D(meet, start);
  EXPECT_TRUE(s.CreateOffset(-1, error));
  EXPECT_EQ(s.CreateOffset(-(reach + 1), error), nullptr);
  EXPECT_TRUE(error == Text(30132));

  const CSpiralSegment tiny(CLocation(0, 0), 0, 0.00005, R, true, true, 0, 0, false);
  error.Empty();
  EXPECT_EQ(tiny.CreateOffset(1, error), nullptr);
  EXPECT_TRUE(error == Text(30132));
  CSpiralSegment unsplittable(CLocation(0, 0), 0, L, R, true, true, 0, L, false);
  EXPECT_EQ(unsplittable.SplitAt(0.5), nullptr);  // spirals are not split
}

TEST_F(SpiralSegmentTest, MoveFollowTranslate) {
  CSpiralSegment s(CLocation(0, 0), 0.5, L, R, true, false, 0, L, true);
  const CLocation endBefore = s.GetEndPoint();
  s.MoveStartTo(CLocation(100, 50, 2));
  EXPECT_FALSE(s.IsTangent());
  ExpectPoint(s.GetEndPoint(), endBefore.x + 100, endBefore.y + 50);

  CSpiralSegment follower(CLocation(0, 0), 0.5, L, R, true, false, 0, L, true);
  CSegment previous;  // ends at (7, 8) heading east
  previous.SetEndPoint(CLocation(7, 8));
  follower.FollowSegment(previous);
  EXPECT_NEAR(follower.StartDirection(), 0, 1e-15);
  ExpectPoint(follower.GetStartPoint(), 7, 8);
  double along;
  Inverse2D(follower.GetTangentIntersection(), follower.GetStartPoint(), along);
  EXPECT_NEAR(along, 0, 1e-9);

  const CLocation ti = follower.GetTangentIntersection();
  follower.Translate(kPi, 2);
  ExpectPoint(follower.GetTangentIntersection(), ti.x - 2, ti.y);
  ExpectPoint(follower.GetStartPoint(), 5, 8);
}

}  // namespace
