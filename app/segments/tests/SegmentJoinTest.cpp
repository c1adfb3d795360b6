#include "app/segments/SegmentJoin.h"

#include <gtest/gtest.h>

#include "app/foundation/values/PlaneGeometry.h"
#include "app/segments/ArcSegment.h"
#include "app/segments/LineSegment.h"
#include "app/segments/VerticalSegments.h"
#include "app/segments/tests/SegmentTestSupport.h"

namespace {

using segment_test::ExpectPoint;
using SegmentJoinTest = segment_test::TextsAndRecords;

TEST_F(SegmentJoinTest, TwoLines) {
  CString messages;
  CLocation out;
  const CLineSegment a(CLocation(0, 0), CLocation(10, 0), false, 0, 0);
  const CLineSegment b(CLocation(12, 3), CLocation(12, 10), false, 0, 0);
  EXPECT_EQ(IntersectAdjacentSegments(a, b, kSideLeft, out, messages), 1);
  ExpectPoint(out, 12, 0);  // the corner where the directions cross
  const CLineSegment parallel(CLocation(11, 1), CLocation(20, 1), false, 0, 0);
  EXPECT_EQ(IntersectAdjacentSegments(a, parallel, kSideLeft, out, messages), 1);
  ExpectPoint(out, 11, 1);  // parallel: b's start
  EXPECT_TRUE(messages.IsEmpty());
}

TEST_F(SegmentJoinTest, TwoArcs) {
  CString messages;
  CLocation out;
  // Circles of radius 5 about (0, 0) and (8, 0) cross at (4, 3) and (4, -3).
  const CArcSegment a(CLocation(5, 0), CLocation(0, 5), CLocation(0, 0), true, false, 0, 0);
  const CArcSegment b(CLocation(3, 0), CLocation(8, 5), CLocation(8, 0), false, false, 0, 0);
  EXPECT_EQ(IntersectAdjacentSegments(a, b, kSideLeft, out, messages), 2);
  ExpectPoint(out, 4, 3);
  EXPECT_EQ(IntersectAdjacentSegments(a, b, kSideRight, out, messages), 2);
  ExpectPoint(out, 4, -3);

  // Touching circles: the one point.
  const CArcSegment touching(CLocation(5, 0), CLocation(10, 5), CLocation(10, 0), true, false, 0, 0);
  EXPECT_EQ(IntersectAdjacentSegments(a, touching, kSideLeft, out, messages), 1);
  ExpectPoint(out, 5, 0);

  // Concentric circles never meet: the reason goes to the messages after a line feed...
  const CArcSegment concentric(CLocation(0, 7), CLocation(-7, 0), CLocation(0, 0), true, false, 0, 0);
  EXPECT_EQ(IntersectAdjacentSegments(a, concentric, kSideLeft, out, messages), 0);
  EXPECT_TRUE(messages == CString(u"\n") + Text(30123));
  // ...unless b starts where a ends.
  messages.Empty();
  const CArcSegment continuing(CLocation(0, 5), CLocation(-5, 0), CLocation(0, 0), true, false, 0, 0);
  EXPECT_EQ(IntersectAdjacentSegments(a, continuing, kSideLeft, out, messages), 1);
  ExpectPoint(out, 0, 5);
  EXPECT_TRUE(messages.IsEmpty());
}

TEST_F(SegmentJoinTest, LineAndArcEitherWay) {
  CString messages;
  CLocation out;
  // The line y = 3 crosses the circle of radius 5 about the origin at (4, 3) and (-4, 3).
  const CLineSegment line(CLocation(-10, 3), CLocation(10, 3), false, 0, 0);
  const CArcSegment arc(CLocation(3, 4), CLocation(-3, 4), CLocation(0, 0), true, false, 0, 0);
  EXPECT_EQ(IntersectAdjacentSegments(line, arc, kSideLeft, out, messages), 2);
  ExpectPoint(out, 4, 3);  // nearer the arc's start, which follows
  EXPECT_EQ(IntersectAdjacentSegments(arc, line, kSideLeft, out, messages), 2);
  ExpectPoint(out, -4, 3);  // nearer the line's start, which follows

  const CLineSegment tangent(CLocation(-10, 5), CLocation(10, 5), false, 0, 0);
  EXPECT_EQ(IntersectAdjacentSegments(tangent, arc, kSideLeft, out, messages), 1);
  ExpectPoint(out, 0, 5);

  // A line grazing past the circle misses it, but where an end of the arc touches an end of the
  // line that end is the join, with the result still 0 and no message.
  const CArcSegment quarter(CLocation(5, 0), CLocation(0, 5), CLocation(0, 0), true, false, 0, 0);
  const CLineSegment grazingFrom(CLocation(5.00005, 0), CLocation(5.00005, 10), false, 0, 0);
  out = CLocation(-1, -1);
  EXPECT_EQ(IntersectAdjacentSegments(grazingFrom, quarter, kSideLeft, out, messages), 0);
  ExpectPoint(out, 5.00005, 0);
  const CLineSegment grazingTo(CLocation(5.00005, -10), CLocation(5.00005, 0), false, 0, 0);
  out = CLocation(-1, -1);
  EXPECT_EQ(IntersectAdjacentSegments(quarter, grazingTo, kSideLeft, out, messages), 0);
  ExpectPoint(out, 5.00005, 0);
  EXPECT_TRUE(messages.IsEmpty());
  // No ends touch: the reason after a line feed, `out` untouched.
  const CLineSegment away(CLocation(30, 40), CLocation(30, 50), false, 0, 0);
  out = CLocation(-1, -1);
  EXPECT_EQ(IntersectAdjacentSegments(away, quarter, kSideLeft, out, messages), 0);
  EXPECT_TRUE(messages == CString(u"\n") + Text(30124));
  ExpectPoint(out, -1, -1);
}

TEST_F(SegmentJoinTest, OtherKindsGiveNothing) {
  CString messages;
  CLocation out;
  const CLineSegment line(CLocation(0, 0), CLocation(10, 0), false, 0, 0);
  const CVerticalLineSegment vertical(CLocation(0, 0, 1), CLocation(10, 0, 2), 0, 10);
  EXPECT_EQ(IntersectAdjacentSegments(line, vertical, kSideLeft, out, messages), 0);
  EXPECT_TRUE(messages.IsEmpty());
}

}  // namespace
