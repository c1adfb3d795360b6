/*
 * Checks bare, line, point and vertical segments through the calls they share: normals, points and
 * elevations by station, offsets, splits, moves and following. Most cases build a segment from
 * literal coordinates and stations, call one operation and compare with values worked out by hand.
 * Operations such as split, move and shift change the segment in place, so the checks after them
 * depend on the order of calls. The fixture installs the text source and the record position
 * reader around each test, which is what lets linked segments be read here.
 */
#include "app/segments/Segment.h"

#include <gtest/gtest.h>

#include "app/foundation/values/Angles.h"
#include "app/segments/LineSegment.h"
#include "app/segments/VerticalSegments.h"
#include "app/segments/tests/SegmentTestSupport.h"

namespace {

using segment_test::ExpectPoint;
using SegmentTest = segment_test::TextsAndRecords;
// The null value marks an unset height. It equals itself, unlike a NaN, so EXPECT_EQ can test for
// it.
constexpr double N = kNullValue;

TEST_F(SegmentTest, BareSegmentAndKindNames) {
  CSegment bare;
  EXPECT_EQ(bare.GetKind(), kSegmentBare);
  double nx = 0, ny = 0;
  // A failed GetNormal still writes its outputs: the bare segment gives (1, 0), and the point
  // segment further down leaves 1 in ny. Callers must go by the result, not by the values.
  EXPECT_FALSE(bare.GetNormal(nx, ny));
  EXPECT_EQ(nx, 1);
  EXPECT_EQ(ny, 0);
  EXPECT_EQ(bare.StartDirection(), 0);
  EXPECT_FALSE(bare.IsHorizontal());
  EXPECT_TRUE(bare.GetKindName().IsEmpty());
  // A default location has x and y of 0 but an unset z, so only the height shows that nothing was
  // assigned.
  EXPECT_EQ(bare.GetStartPoint().z, N);
  EXPECT_EQ(bare.GetStartPoint().x, 0);

  const CLineSegment line(CLocation(0, 0), CLocation(1, 0), false, 0, 1);
  const CPointSegment point(0, 0, CLocation(1, 1));
  const CVerticalLineSegment vline(CLocation(0, 0, 1), CLocation(10, 0, 2), 0, 10);
  const CVerticalArcSegment varc(CLocation(0, 0, 1), CLocation(10, 0, 2), 0, 0.1, 0, 10);
  EXPECT_TRUE(line.GetKindName() == Text(30125));
  EXPECT_TRUE(vline.GetKindName() == Text(30128));
  EXPECT_TRUE(varc.GetKindName() == Text(30129));
  EXPECT_TRUE(point.GetKindName().IsEmpty());
  EXPECT_TRUE(line.IsHorizontal());
  EXPECT_FALSE(vline.IsHorizontal());
  EXPECT_FALSE(point.IsHorizontal());
  EXPECT_FALSE(point.GetNormal(nx, ny));
  EXPECT_EQ(ny, 1);
}

TEST_F(SegmentTest, StationsOnTheSegment) {
  const CLineSegment line(CLocation(0, 0), CLocation(10, 0), false, 100, 110);
  struct Case {
    double station;
    bool on;
    double fraction;
  } cases[] = {
      {99.9999, true, 0.0},     // 0.0001 before the start is still on, clamped to 0
      {110.0001, true, 1.0},    // and after the end, clamped to 1
      {99.9998, false, 0},      {110.0002, false, 0}, {105, true, 0.5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(line.IsStationOnSegment(c.station), c.on) << c.station;
    // The -1 lies outside 0 to 1, so a call that succeeds without writing the fraction would fail
    // the check below. For stations off the segment only the false result is checked.
    double f = -1;
    EXPECT_EQ(line.FractionAtStation(c.station, f), c.on) << c.station;
    if (c.on) {
      EXPECT_DOUBLE_EQ(f, c.fraction) << c.station;
    }
  }
  CLocation mid;
  ASSERT_TRUE(line.GetMidPoint(mid));
  ExpectPoint(mid, 5, 0);
}

// The normal is the unit direction turned a quarter turn clockwise, (dy, -dx) / length. For the
// end (3, 4) the length is 5, which gives (0.8, -0.6).
TEST_F(SegmentTest, LineNormalsPointRight) {
  struct Case {
    CLocation end;
    double nx, ny;
  } cases[] = {
      {{10, 0}, 0, -1},                              // due east
      {{-10, 0}, 0, 1},                              // due west
      {{0, 10}, 1, 0},                               // north
      {{0, -10}, -1, 0},                             // south
      {{3, 4}, 0.8, -0.6},
      {{-3, -4}, -0.8, 0.6},
  };
  for (const auto& c : cases) {
    // Both stations are 0, so the normal has to come from the coordinates and not from the station
    // span.
    const CLineSegment line(CLocation(0, 0), c.end, false, 0, 0);
    double nx, ny;
    ASSERT_TRUE(line.GetNormal(nx, ny));
    EXPECT_NEAR(nx, c.nx, 1e-12) << c.end.x << "," << c.end.y;
    EXPECT_NEAR(ny, c.ny, 1e-12) << c.end.x << "," << c.end.y;
  }
}

TEST_F(SegmentTest, LinePointsAndHeights) {
  const CLineSegment line(CLocation(0, 0, 10), CLocation(10, 0, 20), false, 0, 10);
  CLocation p;
  double nx, ny;
  ASSERT_TRUE(line.PointAtStation(2.5, p, nx, ny));
  EXPECT_EQ(p.x, 2.5);
  // A quarter of the way from 10 to 20 gives 12.5.
  EXPECT_EQ(p.z, 12.5);
  EXPECT_EQ(ny, -1);
  EXPECT_FALSE(line.PointAtStation(11, p, nx, ny));

  // An unset end height: unset along the line, the set height exactly at its own end.
  const CLineSegment half(CLocation(0, 0, 10), CLocation(10, 0), false, 0, 10);
  // The call succeeds although the height is unset, so a true result promises x and y but not z.
  ASSERT_TRUE(half.PointAtStation(5, p, nx, ny));
  EXPECT_EQ(p.z, N);
  ASSERT_TRUE(half.PointAtStation(0, p, nx, ny));
  EXPECT_EQ(p.z, 10);
  const CLineSegment other(CLocation(0, 0), CLocation(10, 0, 20), false, 0, 10);
  ASSERT_TRUE(other.PointAtStation(10, p, nx, ny));
  EXPECT_EQ(p.z, 20);  // not the 0 that arithmetic on the null value would give
}

TEST_F(SegmentTest, LineStationAndOffset) {
  const CLineSegment line(CLocation(0, 0), CLocation(10, 0), false, 100, 110);
  struct Case {
    CLocation p;
    bool ok;
    double station, offset;
  } cases[] = {
      {{4, -3}, true, 104, 3},        // right of travel: positive
      {{4, 3}, true, 104, -3},        // left: negative
      // a cross product below 0.0001 (here 10 m times 5e-6 m) counts as on the line
      {{4, 0.000005}, true, 104, 0.000005},
      {{10, 2}, true, 110, -2},
      {{10.001, 2}, false, 0, 0},     // beside the line but beyond its end
      {{-0.001, 2}, false, 0, 0},
  };
  for (const auto& c : cases) {
    double station = 0, offset = 0;
    CLocation foot;
    ASSERT_EQ(line.StationOffsetOfPoint(c.p, station, offset, foot), c.ok) << c.p.x << "," << c.p.y;
    if (!c.ok) continue;
    EXPECT_NEAR(station, c.station, 1e-9);
    // The 1e-9 tolerance is tight enough to show that the point 0.000005 to the left keeps its
    // distance but loses the minus sign.
    EXPECT_NEAR(offset, c.offset, 1e-9);
    ExpectPoint(foot, c.p.x, 0);
  }
}

TEST_F(SegmentTest, ZeroLengthLineHasNothing) {
  const CLineSegment line(CLocation(5, 5), CLocation(5, 5), false, 0, 0);
  double nx, ny, station, offset;
  CLocation p;
  EXPECT_FALSE(line.GetNormal(nx, ny));
  EXPECT_FALSE(line.PointAtStation(0, p, nx, ny));
  EXPECT_FALSE(line.StationOffsetOfPoint(CLocation(5, 5), station, offset, p));
  // Starting with text in the string shows that the reason is appended and does not replace what
  // the caller had.
  CString error(u"before");
  EXPECT_EQ(line.CreateOffset(1, error), nullptr);
  EXPECT_TRUE(error == CString(u"before") + Text(30130));
}

TEST_F(SegmentTest, LineOffsetSplitMoveFollow) {
  CLineSegment line(CLocation(0, 0, 3), CLocation(10, 0, 5), false, 20, 30);
  CString error;
  auto offset = line.CreateOffset(2, error);
  ASSERT_TRUE(offset);
  EXPECT_TRUE(error.IsEmpty());
  EXPECT_EQ(offset->GetKind(), kSegmentLine);
  ExpectPoint(offset->GetStartPoint(), 0, -2);  // right of an eastward line is south
  ExpectPoint(offset->GetEndPoint(), 10, -2);
  // The offset line takes over neither heights, stations nor the tangent flag; only its plan
  // position is derived from the original.
  EXPECT_EQ(offset->GetStartPoint().z, N);
  EXPECT_EQ(offset->GetEndStation(), 0);
  EXPECT_FALSE(offset->IsTangent());

  // SplitAt shortens the line itself to the first part and returns the rest. Halfway gives z = (3
  // + 5) / 2 = 4 and station 20 + 0.5 * 10 = 25. The second part is tangent even though the
  // original was not.
  auto second = line.SplitAt(0.5);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->IsTangent());
  ExpectPoint(line.GetEndPoint(), 5, 0);
  EXPECT_EQ(line.GetEndPoint().z, 4);
  EXPECT_EQ(line.GetEndStation(), 25);
  ExpectPoint(second->GetStartPoint(), 5, 0);
  ExpectPoint(second->GetEndPoint(), 10, 0);
  EXPECT_EQ(second->GetStartStation(), 25);
  EXPECT_EQ(second->GetEndStation(), 30);

  CLineSegment moved(CLocation(0, 0), CLocation(3, 4), true, 0, 5);
  // Moving the start carries the end along by the same shift, (3, 4) to (13, 14), and clears the
  // tangent flag. The end also takes the new start's height of 7.
  moved.MoveStartTo(CLocation(10, 10, 7));
  EXPECT_FALSE(moved.IsTangent());
  ExpectPoint(moved.GetEndPoint(), 13, 14);
  EXPECT_EQ(moved.GetEndPoint().z, 7);

  // Following tangentially keeps the length and takes the previous end direction.
  const CLineSegment previous(CLocation(0, 0), CLocation(0, 10), false, 0, 10);
  CLineSegment next(CLocation(50, 50), CLocation(53, 54), true, 10, 15);
  // The length is 5 and the previous line heads north, so the end lands at (0, 10 + 5).
  next.FollowSegment(previous);
  ExpectPoint(next.GetStartPoint(), 0, 10);
  ExpectPoint(next.GetEndPoint(), 0, 15);
  CLineSegment loose(CLocation(50, 50), CLocation(53, 54), false, 10, 15);
  loose.FollowSegment(previous);
  // Without the tangent flag the segment is only shifted and keeps its own direction: (0, 10) +
  // (3, 4) = (3, 14).
  ExpectPoint(loose.GetEndPoint(), 3, 14);
}

TEST_F(SegmentTest, LinkedEndsFollowTheRecords) {
  CPointRecord* a = Record(0, CLocation(0, 0, 1));
  CPointRecord* b = Record(1, CLocation(10, 0, 2));
  CLineSegment line(a, b, 0, 10);
  EXPECT_TRUE(line.IsLinked());
  EXPECT_EQ(line.GetStartPointRecord(), a);
  EXPECT_DOUBLE_EQ(line.GetLength(), 10);
  // Only the record moves, yet the line's length and end change, so a linked segment must look up
  // its positions on each read and not keep a copy.
  MoveRecord(b, CLocation(0, 20, 2));
  EXPECT_DOUBLE_EQ(line.GetLength(), 20);
  ExpectPoint(line.GetEndPoint(), 0, 20);
  // Writing operations write the own points, which a linked segment does not read.
  line.Translate(0, 5);
  ExpectPoint(line.GetStartPoint(), 0, 0);

  CPointSegment point(3, 3, a);
  ExpectPoint(point.GetEndPoint(), 0, 0);
  // A point has no extent to divide, so the split returns another point linked to the same record.
  auto split = point.SplitAt(0.5);
  ASSERT_TRUE(split);
  EXPECT_EQ(split->GetStartPointRecord(), a);
  EXPECT_EQ(split->GetKind(), kSegmentPoint);
}

TEST_F(SegmentTest, UnlinkedWithoutReaderReadsUnset) {
  CPointRecord* a = Record(0, CLocation(1, 1));
  CPointRecord* b = Record(1, CLocation(2, 2));
  // The setter returns the reader it replaces, here the fixture's, which is put back at the end of
  // the test.
  const auto previous = SetPointRecordLocationReader(nullptr);
  const CLineSegment line(a, b, 0, 1);
  EXPECT_FALSE(line.GetStartPoint().IsValid());
  SetPointRecordLocationReader(previous);
}

TEST_F(SegmentTest, VerticalLine) {
  CVerticalLineSegment v(CLocation(100, 0, 10), CLocation(200, 0, 15), 100, 200);
  EXPECT_EQ(v.GetLength(), 100);
  double z, g;
  ASSERT_TRUE(v.ElevationAtStation(150, z, g));
  // The grade is (15 - 10) / 100 = 0.05, so 50 m past the start the elevation is 10 + 2.5.
  EXPECT_DOUBLE_EQ(z, 12.5);
  EXPECT_DOUBLE_EQ(g, 0.05);
  EXPECT_FALSE(v.ElevationAtStation(201, z, g));
  // Off the segment the elevation is reset to unset, so the 12.5 from the call before does not
  // linger.
  EXPECT_EQ(z, N);

  const CVerticalLineSegment unset(CLocation(100, 0, 10), CLocation(200, 0), 100, 200);
  ASSERT_TRUE(unset.ElevationAtStation(150, z, g));
  EXPECT_EQ(z, N);
  ASSERT_TRUE(unset.ElevationAtStation(100, z, g));
  EXPECT_EQ(z, 10);

  v.ShiftElevation(1);
  ASSERT_TRUE(v.ElevationAtStation(200, z, g));
  EXPECT_DOUBLE_EQ(z, 16);
  // The shift has raised the ends to 11 and 16, so a quarter of the way along the elevation is 11
  // + 0.25 * 5 = 12.25, which both parts must share.
  auto second = v.SplitAt(0.25);
  ASSERT_TRUE(second);
  EXPECT_EQ(v.GetEndStation(), 125);
  EXPECT_DOUBLE_EQ(v.GetEndPoint().z, 12.25);
  EXPECT_EQ(second->GetStartStation(), 125);
  EXPECT_DOUBLE_EQ(second->GetStartPoint().z, 12.25);
  EXPECT_TRUE(second->IsTangent());
}

TEST_F(SegmentTest, VerticalCurve) {
  // From -2 % to +2 % over 100 m: the low point at the middle, 0.5 m below the start.
  CVerticalArcSegment v(CLocation(0, 0, 50), CLocation(100, 0, 50), -0.02, 0.02, 0, 100);
  double z, g;
  ASSERT_TRUE(v.ElevationAtStation(50, z, g));
  // With x measured from the start, z = 50 - 0.02x + 0.04x² / 200, and at 50 this is 50 - 1 + 0.5.
  // The grade changes evenly with x and passes through 0 there.
  EXPECT_DOUBLE_EQ(z, 49.5);
  EXPECT_DOUBLE_EQ(g, 0);
  ASSERT_TRUE(v.ElevationAtStation(100, z, g));
  EXPECT_DOUBLE_EQ(z, 50);
  EXPECT_DOUBLE_EQ(g, 0.02);
  EXPECT_FALSE(v.ElevationAtStation(-1, z, g));

  // The grade at the split point, 0 here, becomes the end grade of the first part and the start
  // grade of the second, so the two join without a kink.
  auto second = v.SplitAt(0.5);
  ASSERT_TRUE(second);
  EXPECT_DOUBLE_EQ(v.GetEndGrade(), 0);
  EXPECT_DOUBLE_EQ(v.GetEndPoint().z, 49.5);
  const auto& tail = static_cast<const CVerticalArcSegment&>(*second);
  EXPECT_DOUBLE_EQ(tail.GetStartGrade(), 0);
  EXPECT_DOUBLE_EQ(tail.GetEndGrade(), 0.02);
  ASSERT_TRUE(tail.ElevationAtStation(100, z, g));
  EXPECT_DOUBLE_EQ(z, 50);  // both halves describe the same parabola
  ASSERT_TRUE(v.ElevationAtStation(25, z, g));
  // The expected value uses the grades and length of the whole curve, 50 - 0.5 + 0.125 = 49.625,
  // although v now ends at station 50.
  EXPECT_DOUBLE_EQ(z, 50 - 0.02 * 25 + 0.04 * 25 * 25 / 200);
}

}  // namespace
