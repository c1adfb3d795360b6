/*
 * Checks how lines built from linked points, bare coordinates or ready-made segments keep their
 * plan segments, vertical segments and stations in step. The fixture holds a fake document; its
 * helpers put points there and build lines over them, and the tests then move or remove a point
 * and read the result back through the line. No test tells a line about such a change: it arrives
 * through the links between a point and its lines, which CountLinesUsingPoint makes visible. Line
 * ids come from a counter shared by the whole process, so tests that need its first values run in
 * a child process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/segments/ArcSegment.h"
#include "app/segments/LineSegment.h"
#include "app/segments/VerticalSegments.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/sitedata/records/tests/FakeRecordOwner.h"

namespace {

// A document with points 1..n in it; lines are built over them.
class LineTest : public ::testing::Test {
 protected:
  // Without a z the point has no elevation, which matters to tests that look at profiles. The
  // returned pointer stays usable after RemovePoint, and from then on the test has to delete it.
  CPointRecord* Point(const char16_t* name, double x, double y, double z = kNullValue) {
    CPointRecord* p = FakeRecordOwner::MakePoint(name, x, y, z);
    EXPECT_TRUE(doc.points.AddPoint(p, true, true));
    return p;
  }
  // A point-linked line through the points, stored in the document.
  CPolyRecord* StoredLine(std::initializer_list<CPointRecord*> points) {
    // Made with new because the store deletes a line itself when a point removal leaves too little
    // of it. The points go in before AddRecord, so the line is complete when it is first written.
    auto* line = new CPolyRecord;
    for (CPointRecord* p : points) EXPECT_TRUE(line->AppendPointRecord(p));
    EXPECT_TRUE(doc.records.AddRecord(line, true));
    return line;
  }
  static std::vector<CPointRecord*> Vertices(const CPolyRecord& line) {
    std::vector<CPointRecord*> out;
    // The call moves i on by itself and returns null after the last vertex, so the loop needs no
    // increment of its own.
    int i = 0;
    while (CPointRecord* p = line.GetNextVertexNode(i)) out.push_back(p);
    return out;
  }
  int LinesInStore() {
    int n = 0;
    // GetNext stands in the increment part for its side effect of advancing the iterator; the
    // record it returns is ignored.
    for (RecordIterator it = doc.records.GetHeadPosition(kRecordLine); it.HasNext(); doc.records.GetNext(it)) ++n;
    return n;
  }

  // Each test gets a new fixture and so a new document. Lines that are locals of a test body are
  // destroyed before it, while the points they link to still exist.
  FakeRecordOwner doc;
};

// The threadsafe style starts the test program again for the child, so the id counter there has
// not been touched by other tests. A plain fork would inherit whatever they had counted up to, and
// the ids 2 and 3 would not hold.
TEST(PolyRecord, FirstLineOfTheProgramGetsIdTwo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CPolyRecord first;
        CPolyRecord second;
        std::exit(first.GetLineId() == 2 && second.GetLineId() == 3 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // Back in the parent the counter may stand anywhere, so the checks are relative to it. Raising
  // to before + 50 and then to before + 10 leaves it at before + 50, and the next line gets before
  // + 51.
  const int32_t before = GetLastLineId();
  // With true as second argument the line is made without an id and reports 0.
  CPolyRecord unnumbered(kLineCoordinates, true);
  EXPECT_EQ(unnumbered.GetLineId(), 0);
  RaiseLineIdCounter(before + 50);
  RaiseLineIdCounter(before + 10);  // never lowers
  CPolyRecord next;
  EXPECT_EQ(next.GetLineId(), before + 51);
}

// A job may name the largest line id there is: the next new line takes the smallest id no line
// holds instead of counting past it (in a child process, which keeps the raised counter).
TEST(PolyRecord, AfterTheLargestIdANewLineTakesTheSmallestFreeOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // With 2 and 3 held and the counter at its maximum, the search for a free id finds 1 first,
  // since numbering began at 2. The following line skips 1, 2 and 3, all held by live lines, and
  // gets 4. The unnumbered line in between takes none of them. All the lines must stay alive up to
  // the check, as an id counts as taken while a line holds it.
  EXPECT_EXIT(
      {
        CPolyRecord one;  // 2
        CPolyRecord two;  // 3
        RaiseLineIdCounter(std::numeric_limits<int32_t>::max());
        CPolyRecord unnumbered(kLinePointLinked, true);  // no id
        CPolyRecord next;
        CPolyRecord after;
        std::exit(one.GetLineId() == 2 && two.GetLineId() == 3 && next.GetLineId() == 1 &&
                          after.GetLineId() == 4
                      ? 0
                      : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// An empty line has to answer queries without failing: the start is the origin with no elevation,
// a segment index out of range, negative ones included, gives null, and the vertex walk ends at
// once.
TEST(PolyRecord, NewLineIsEmpty) {
  CPolyRecord line;
  EXPECT_EQ(line.GetVertexCount(), 0);
  EXPECT_EQ(line.GetSegmentCount(), 0);
  EXPECT_TRUE(line.IsEmpty());
  EXPECT_EQ(line.GetKind(), kRecordLine);
  EXPECT_EQ(line.GetLayerId(), kLayerCurrent);
  EXPECT_EQ(line.GetLineKind(), kLineEmpty);
  const CLocation start = line.GetStartPoint();
  EXPECT_EQ(start.x, 0.0);
  EXPECT_EQ(start.y, 0.0);
  EXPECT_FALSE(IsValidValue(start.z));
  EXPECT_EQ(line.GetSegment(0), nullptr);
  EXPECT_EQ(line.GetSegment(-1), nullptr);
  CLocation p;
  int i = 0;
  EXPECT_FALSE(line.GetNextVertex(i, p));
}

// The points are chosen for whole-number lengths: (0,0) to (3,4) is 5, so a line starting at
// station 100 ends at 105.
TEST_F(LineTest, PointsBuildAStationedLine) {
  CPointRecord* a = Point(u"1", 0, 0, 10);
  CPointRecord* b = Point(u"2", 3, 4, 12);
  CPolyRecord line;
  line.SetStartStation(100);
  // One point alone gives a vertex but no segment, which is why the vertex count cannot be taken
  // as segment count plus one without looking at IsSinglePoint or IsEmpty first.
  ASSERT_TRUE(line.AppendPointRecord(a));
  EXPECT_EQ(line.GetVertexCount(), 1);
  EXPECT_EQ(line.GetSegmentCount(), 0);
  EXPECT_TRUE(line.IsSinglePoint());
  EXPECT_EQ(Vertices(line), std::vector<CPointRecord*>{a});

  ASSERT_TRUE(line.AppendPointRecord(b));
  EXPECT_FALSE(line.IsSinglePoint());
  EXPECT_EQ(line.GetVertexCount(), 2);
  EXPECT_EQ(line.GetSegmentCount(), 1);
  EXPECT_EQ(line.GetVerticalSegmentCount(), 1);
  EXPECT_EQ(line.GetLineKind(), kLinePointLinked);
  EXPECT_TRUE(line.HasProfileFlag());
  EXPECT_EQ(line.GetSegment(0)->GetKind(), kSegmentLine);
  EXPECT_EQ(line.GetSegment(0)->GetStartStation(), 100);
  EXPECT_EQ(line.GetSegment(0)->GetEndStation(), 105);
  EXPECT_EQ(line.GetVerticalSegment(0)->GetEndStation(), 105);
  EXPECT_EQ(Vertices(line), (std::vector<CPointRecord*>{a, b}));
  EXPECT_EQ(line.GetStartPointRecord(), a);
  EXPECT_EQ(line.GetEndPointRecord(), b);
  EXPECT_DOUBLE_EQ(line.GetLength(), 5.0);
  double length = 0, closed = 0;
  EXPECT_TRUE(line.GetLengthAndClosure(length, closed));
  // The closed length adds the straight way back from the end to the start: 5 along the line plus
  // 5 back makes 10.
  EXPECT_DOUBLE_EQ(closed, 10.0);
  EXPECT_FALSE(line.IsClosed());

  std::vector<CLocation> positions;
  CLocation p;
  for (int i = 0; line.GetNextVertex(i, p);) positions.push_back(p);
  ASSERT_EQ(positions.size(), 2u);
  EXPECT_EQ(positions[1].x, 3);
  EXPECT_EQ(positions[1].z, 12);

  // An appended vertex continues the stations; so after a vertex moved (its lines restationed).
  CPointRecord* c = Point(u"3", 3, 16, 12);
  // From (3,4) to (3,16) is 12, so the new segment runs from 105 to 117 in plan and in profile
  // alike.
  ASSERT_TRUE(line.AppendPointRecord(c));
  EXPECT_EQ(line.GetSegment(1)->GetStartStation(), 105);
  EXPECT_EQ(line.GetSegment(1)->GetEndStation(), 117);
  EXPECT_EQ(line.GetVerticalSegment(1)->GetStartStation(), 105);
  EXPECT_EQ(line.GetVerticalSegment(1)->GetEndStation(), 117);
  // Moving b makes the first segment 10 long, ending at 110. The second then runs from (6,8) to
  // (3,16), about 8.54, and ends near 118.54; the point added next lies 4 further on and must
  // start from that new end, not from the old 117.
  b->SetPosition(6, 8, 12);
  CPointRecord* d = Point(u"4", 3, 20, 12);
  ASSERT_TRUE(line.AppendPointRecord(d));
  EXPECT_DOUBLE_EQ(line.GetSegment(1)->GetEndStation(), 110 + Distance2D(CLocation(6, 8), CLocation(3, 16)));
  EXPECT_EQ(line.GetSegment(2)->GetStartStation(), line.GetSegment(1)->GetEndStation());
  EXPECT_DOUBLE_EQ(line.GetSegment(2)->GetEndStation(), line.GetSegment(1)->GetEndStation() + 4);
  EXPECT_EQ(line.GetVerticalSegment(2)->GetEndStation(), line.GetSegment(2)->GetEndStation());
}

// Both lines get the same three positions with elevations, but AppendPosition builds the plan
// alone while AppendVertex adds a vertical segment for each plan segment. Two sides of 10 bring
// both end stations to 20.
TEST_F(LineTest, CoordinateAppendsAndTheirProfiles) {
  CPolyRecord plain, withProfile;
  for (CLocation p : {CLocation(0, 0, 1), CLocation(10, 0, 2), CLocation(10, 10, 3)}) {
    plain.AppendPosition(p);
    withProfile.AppendVertex(p);
  }
  EXPECT_EQ(plain.GetLineKind(), kLineCoordinates);
  EXPECT_EQ(plain.GetSegmentCount(), 2);
  EXPECT_FALSE(plain.HasVerticalSegments());
  EXPECT_FALSE(plain.HasProfileFlag());
  EXPECT_EQ(withProfile.GetVerticalSegmentCount(), 2);
  EXPECT_TRUE(withProfile.HasProfileFlag());
  EXPECT_EQ(withProfile.GetLastSegment()->GetEndStation(), 20);
  EXPECT_EQ(withProfile.GetLastVerticalSegment()->GetEndStation(), 20);
  EXPECT_EQ(withProfile.GetVerticalEndPoint().z, 3);

  // A coordinate line has no end record to attach a point to.
  CPointRecord* p = Point(u"1", 5, 5);
  // A refused append must leave nothing behind: no segment, no change of line kind, and no link
  // from the point to the line.
  EXPECT_FALSE(plain.AppendPointRecord(p));
  EXPECT_EQ(plain.GetSegmentCount(), 2);
  EXPECT_EQ(plain.GetLineKind(), kLineCoordinates);
  EXPECT_EQ(CountLinesUsingPoint(*p), 0);
}

TEST_F(LineTest, AppendedSegmentsGetAProfileWhenTheirEndsHaveElevations) {
  CPolyRecord line;
  line.SetStartStation(50);
  // Null in place of the vertical segment asks the line to make one from the end elevations. The
  // stations 0 and 0 given to the plan segment are replaced: it is 5 long and starts at the line's
  // station 50, so it ends at 55.
  ASSERT_TRUE(line.AppendSegment(nullptr, true,
                                 std::make_unique<CLineSegment>(CLocation(0, 0, 5), CLocation(4, 3, 7), false, 0, 0)));
  ASSERT_TRUE(line.AppendSegment(nullptr, true,
                                 std::make_unique<CLineSegment>(CLocation(4, 3), CLocation(4, 9), false, 0, 0)));
  EXPECT_EQ(line.GetSegmentCount(), 2);
  ASSERT_EQ(line.GetVerticalSegmentCount(), 1);  // the second segment has no elevations
  EXPECT_FALSE(line.HasProfileFlag());
  // In a vertical segment x holds the station and z the elevation, hence 50 to 55 in x for a plan
  // segment that runs from x = 0 to x = 4.
  const CSegment* grade = line.GetVerticalSegment(0);
  EXPECT_EQ(grade->GetKind(), kSegmentVerticalLine);
  EXPECT_EQ(grade->GetStartPoint().x, 50);
  EXPECT_EQ(grade->GetEndPoint().x, 55);
  EXPECT_EQ(grade->GetEndPoint().z, 7);
  // The second segment is 6 long and gets its stations, 55 to 61, even though it adds nothing to
  // the profile.
  EXPECT_EQ(line.GetSegment(1)->GetStartStation(), 55);
  EXPECT_EQ(line.GetSegment(1)->GetEndStation(), 61);
}

// A translated segment keeps its shape and is shifted so that it starts where the line ends. The
// first moves by (100,200) and ends at (103,204); the second, 10 long in x, is brought there from
// (50,50) and ends at x = 113.
TEST_F(LineTest, TranslatedSegmentsContinueTheLine) {
  CPolyRecord line;
  line.SetStartPosition(CLocation(100, 200, 10));
  line.SetStartStation(1000);
  ASSERT_TRUE(line.AppendTranslatedSegment(
      std::make_unique<CLineSegment>(CLocation(0, 0), CLocation(3, 4), false, 0, 0)));
  ASSERT_TRUE(line.AppendTranslatedSegment(
      std::make_unique<CLineSegment>(CLocation(50, 50), CLocation(60, 50), false, 0, 0)));
  // A vertical segment goes through the same call but lands in the profile. Its start is lifted to
  // the elevation of the start position, so 0 to 1 becomes 10 to 11.
  ASSERT_TRUE(line.AppendTranslatedSegment(
      std::make_unique<CVerticalLineSegment>(CLocation(0, 0, 0), CLocation(5, 0, 1), 0, 5)));
  EXPECT_NEAR(line.GetSegment(0)->GetStartPoint().x, 100, 1e-9);
  EXPECT_NEAR(line.GetSegment(1)->GetStartPoint().x, 103, 1e-9);
  EXPECT_NEAR(line.GetSegment(1)->GetStartPoint().y, 204, 1e-9);
  EXPECT_NEAR(line.GetSegment(1)->GetEndPoint().x, 113, 1e-9);
  EXPECT_EQ(line.GetSegment(1)->GetStartStation(), 1005);
  EXPECT_EQ(line.GetSegment(1)->GetEndStation(), 1015);
  EXPECT_EQ(line.GetVerticalSegment(0)->GetStartPoint().z, 10);
  EXPECT_EQ(line.GetVerticalSegment(0)->GetEndPoint().z, 11);
  EXPECT_EQ(line.GetLineKind(), kLineCoordinates);

  // Removing the first plan segment takes the one vertical segment along, although a plan segment
  // is left. Once the last plan segment goes the line kind falls back to empty, and a further call
  // reports failure.
  ASSERT_TRUE(line.RemoveFirstSegment());
  EXPECT_EQ(line.GetSegmentCount(), 1);
  EXPECT_TRUE(line.HasNoVerticalSegments());
  EXPECT_TRUE(line.RemoveFirstSegment());
  EXPECT_TRUE(line.IsEmpty());
  EXPECT_EQ(line.GetLineKind(), kLineEmpty);
  EXPECT_FALSE(line.RemoveFirstSegment());
}

// An arc or a vertical curve no longer fits once one of its ends moves, so it is replaced by a
// straight segment. A plan move changes the stations as well and straightens both; a change of
// height alone straightens the vertical curve and leaves the arc.
TEST_F(LineTest, MovingAVertexStraightensArcsAndVerticalCurves) {
  CPointRecord* a = Point(u"1", 0, 0, 0);
  CPointRecord* b = Point(u"2", 10, 0, 0);
  CPointRecord* c = Point(u"3", 20, 0, 0);
  auto make = [&] {
    auto line = std::make_unique<CPolyRecord>();
    line->AppendPointRecord(a);
    line->AppendPointRecord(b);
    line->AppendSegment(std::make_unique<CVerticalArcSegment>(b, c, 0.02, -0.02, 0, 0), true,
                        std::make_unique<CArcSegment>(b, c, CLocation(15, -5), true, 0, 0));
    return line;
  };
  struct Case {
    const char* what;
    CLocation to;
    int arcKind, curveKind;
  };
  const Case cases[] = {
      {"in plan", CLocation(10, 1, 0), kSegmentLine, kSegmentVerticalLine},
      {"in height only", CLocation(10, 0, 1), kSegmentArc, kSegmentVerticalLine},
      {"not at all", CLocation(10, 0, 0), kSegmentArc, kSegmentVerticalArc},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    // The point goes back first because the arc is built on its position at that moment. The line
    // of the previous round is already gone, so this move does not reach it.
    b->SetPosition(10, 0, 0);
    auto line = make();
    b->SetPosition(t.to.x, t.to.y, t.to.z);
    EXPECT_EQ(line->GetSegment(1)->GetKind(), t.arcKind);
    EXPECT_EQ(line->GetVerticalSegment(1)->GetKind(), t.curveKind);
    EXPECT_EQ(line->GetSegment(0)->GetEndPointRecord(), b);
    // The neighbour before the point is updated too: for the move to (10,1) its length becomes the
    // square root of 101, about 10.05, and the arc's replacement has to start at that station in
    // plan and in profile.
    EXPECT_NEAR(line->GetSegment(0)->GetEndStation(), Distance2D(CLocation(0, 0), t.to), 1e-12);
    EXPECT_EQ(line->GetSegment(1)->GetStartStation(), line->GetSegment(0)->GetEndStation());
    EXPECT_EQ(line->GetVerticalSegment(1)->GetStartStation(), line->GetSegment(1)->GetStartStation());
  }
}

// When an inner point goes, its two segments become one straight segment between the neighbours;
// when an end point goes, its segment is dropped and the others keep their shape. A line left with
// fewer than two points is taken out of the store.
TEST_F(LineTest, RemovedPointsLeaveTheLines) {
  struct Case {
    const char* what;
    int points;   // line through the first `points` points
    int removed;  // index of the removed point
    std::vector<int> left;
    bool keepsArc = false;  // the arc from point 2 to 3 stays when it does not take over
  };
  const Case cases[] = {
      {"middle of three", 3, 1, {0, 2}},
      {"first of three", 3, 0, {1, 2}, true},
      {"last of three", 3, 2, {0, 1}},
      {"second of four", 4, 1, {0, 2, 3}},
      {"first of two", 2, 0, {}},
      {"last of two", 2, 1, {}},
      {"single point", 1, 0, {}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    // Each case has its own document, so the names 1 to 4 are free again and no line of an earlier
    // case hangs on the points.
    FakeRecordOwner local;
    std::vector<CPointRecord*> points;
    for (int i = 0; i < 4; ++i) {
      CString name;
      name.Format(u"%d", i + 1);
      points.push_back(FakeRecordOwner::MakePoint(name, i * 10.0, i * i * 1.0, i));
      local.points.AddPoint(points.back(), true, true);
    }
    auto* line = new CPolyRecord;
    for (int i = 0; i < t.points; ++i) line->AppendPointRecord(points[i]);
    if (t.points == 3) {  // the last segment is an arc; it becomes a straight line if it takes over
      // The straight line made by the loop above is thrown away, and the same three points are
      // used again with an arc and a vertical curve between the last two.
      line->Clear();
      line->AppendPointRecord(points[0]);
      line->AppendPointRecord(points[1]);
      line->AppendSegment(std::make_unique<CVerticalArcSegment>(points[1], points[2], 0.1, 0.0, 0, 0), true,
                          std::make_unique<CArcSegment>(points[1], points[2], CLocation(15, 20), true, 0, 0));
    }
    local.records.AddRecord(line, true);
    CPointRecord* removed = points[t.removed];
    // RemovePoint unlinks the point from its lines but does not delete the record. It can still be
    // asked for its line count here and is deleted at the end of the round.
    ASSERT_TRUE(local.points.RemovePoint(local.points.Find(removed->GetPointName()), true, true));
    EXPECT_EQ(CountLinesUsingPoint(*removed), 0);
    if (t.left.empty()) {
      EXPECT_EQ(local.records.FindRecord(line).HasNext(), false);  // removed and deleted by the store
    } else {
      ASSERT_TRUE(local.records.FindRecord(line).HasNext());
      std::vector<CPointRecord*> expected;
      for (int i : t.left) expected.push_back(points[i]);
      EXPECT_EQ(Vertices(*line), expected);
      ASSERT_EQ(line->GetVerticalSegmentCount(), line->GetSegmentCount());
      // s carries the end station of one segment to the next. The plan and vertical segments must
      // both start there, so the chain has no gaps, and its last value must equal the line's
      // length, as the line starts at 0.
      double s = 0;
      for (int i = 0; i < line->GetSegmentCount(); ++i) {
        EXPECT_EQ(line->GetSegment(i)->GetKind(), t.keepsArc ? kSegmentArc : kSegmentLine) << i;
        EXPECT_EQ(line->GetVerticalSegment(i)->GetKind(), t.keepsArc ? kSegmentVerticalArc : kSegmentVerticalLine)
            << i;
        EXPECT_EQ(line->GetSegment(i)->GetStartStation(), s);
        EXPECT_EQ(line->GetVerticalSegment(i)->GetStartStation(), s);
        EXPECT_EQ(line->GetVerticalSegment(i)->GetStartPointRecord(), line->GetSegment(i)->GetStartPointRecord());
        s = line->GetSegment(i)->GetEndStation();
      }
      EXPECT_DOUBLE_EQ(s, line->GetLength());
    }
    delete removed;
  }
}

// The first vertex lies exactly on the point, yet the line has no link to it. Equal coordinates do
// not tie a line to a point, so removing the point leaves the line whole.
TEST_F(LineTest, CoordinateLinesAreNeverRemovedWithAPoint) {
  CPointRecord* p = Point(u"1", 1, 1);
  auto* line = new CPolyRecord;
  line->AppendPosition(CLocation(1, 1));
  line->AppendPosition(CLocation(5, 1));
  doc.records.AddRecord(line, true);
  ASSERT_TRUE(doc.points.RemovePoint(doc.points.Find(u"1"), true, true));
  EXPECT_TRUE(doc.records.FindRecord(line).HasNext());
  EXPECT_EQ(line->GetSegmentCount(), 1);
  delete p;
}

TEST_F(LineTest, AnchoredLinesFollowTheirPointAndForgetIt) {
  CPointRecord* anchor = Point(u"A", 10, 20, 5);
  CPolyRecord line;
  line.AppendVertex(CLocation(0, 0, 1));
  line.AppendVertex(CLocation(3, 4, 2));
  // Anchoring shifts the whole line so that its start falls on the point: (0,0,1) goes to
  // (10,20,5), a shift of (10,20,4), which takes the end from (3,4,2) to (13,24,6). The anchor
  // counts as a use of the point even though no segment is linked to it.
  line.SetStartAnchor(anchor);
  EXPECT_TRUE(line.IsAnchored());
  EXPECT_EQ(line.GetStartAnchorName(), CString(u"A"));
  EXPECT_NEAR(line.GetStartPoint().x, 10, 1e-9);
  EXPECT_NEAR(line.GetEndPoint().y, 24, 1e-9);
  EXPECT_EQ(line.GetVerticalSegment(0)->GetStartPoint().z, 5);
  EXPECT_EQ(line.GetVerticalSegment(0)->GetEndPoint().z, 6);
  EXPECT_EQ(CountLinesUsingPoint(*anchor), 1);

  // The line follows by the same 10 in x, which brings its end from 13 to 23.
  anchor->SetPosition(20, 20, 5);
  EXPECT_NEAR(line.GetStartPoint().x, 20, 1e-9);
  EXPECT_NEAR(line.GetEndPoint().x, 23, 1e-9);
  EXPECT_NEAR(line.GetStartAnchorPosition().x, 20, 1e-9);

  // Removing the anchor point drops the link and the name but not the geometry, so the line stays
  // at the last position it followed the point to.
  ASSERT_TRUE(doc.points.RemovePoint(doc.points.Find(u"A"), true, true));
  EXPECT_FALSE(line.IsAnchored());
  EXPECT_EQ(line.GetAnchor(), nullptr);
  EXPECT_TRUE(line.GetStartAnchorName().IsEmpty());
  EXPECT_NEAR(line.GetStartPoint().x, 20, 1e-9);  // keeps its place
  EXPECT_NEAR(line.GetStartAnchorPosition().x, 20, 1e-9);
  EXPECT_EQ(CountLinesUsingPoint(*anchor), 0);
  delete anchor;
}

// A copy made by the constructor refers to the same counted data, so edits through one record show
// in the other. CopyFrom, tested further down, makes separate data instead.
TEST_F(LineTest, CopiesShareTheDataAndOutliveTheOriginal) {
  CPointRecord* a = Point(u"1", 0, 0);
  CPointRecord* b = Point(u"2", 0, 5);
  auto* line = new CPolyRecord;
  line->AppendPointRecord(a);
  auto copy = std::make_unique<CPolyRecord>(*line);
  EXPECT_EQ(copy->GetData(), line->GetData());
  EXPECT_EQ(copy->GetData()->referenceCount.load(), 2);
  line->AppendPointRecord(b);
  line->SetName(u"Kerb");
  EXPECT_EQ(copy->GetVertexCount(), 2);
  EXPECT_EQ(std::u16string(copy->GetName()), u"Kerb");
  // Deleting the original lowers the count from 2 to 1. The data and its links to the points live
  // on, so the move of b still reaches it and the length goes from 5 to 7. When the last copy
  // goes, the links go too.
  delete line;
  EXPECT_EQ(copy->GetData()->referenceCount.load(), 1);
  EXPECT_EQ(copy->GetEndPointRecord(), b);
  b->SetPosition(0, 7, kNullValue);
  EXPECT_DOUBLE_EQ(copy->GetLength(), 7.0);
  copy.reset();
  EXPECT_EQ(CountLinesUsingPoint(*b), 0);
}

// Both calls make data of their own with the same shape, stations, name, layer and attributes.
// They differ in the links: CopyFrom keeps the segments tied to the points, while CopyDetached
// turns them into bare coordinates.
TEST_F(LineTest, CopyFromAndCopyDetached) {
  CPointRecord* a = Point(u"1", 0, 0, 1);
  CPointRecord* b = Point(u"2", 10, 0, 2);
  CPointRecord* c = Point(u"3", 10, 10, 3);
  CPolyRecord source;
  source.SetStartStation(20);
  for (CPointRecord* p : {a, b}) source.AppendPointRecord(p);
  source.AppendSegment(std::make_unique<CVerticalArcSegment>(b, c, 0.1, -0.1, 0, 0), true,
                       std::make_unique<CArcSegment>(b, c, CLocation(0, 10), true, 0, 0));
  source.SetName(u"Edge");
  source.SetLayerId(7);
  CAttributeBuffer attributes;
  attributes.AppendBytes(2, "\x01\x02");
  source.SetAttributes(attributes);

  CPolyRecord linked, detached;
  linked.CopyFrom(source);
  detached.CopyDetached(source);
  for (CPolyRecord* copy : {&linked, &detached}) {
    EXPECT_NE(copy->GetData(), source.GetData());
    EXPECT_EQ(copy->GetSegmentCount(), 2);
    EXPECT_EQ(copy->GetVerticalSegmentCount(), 2);
    EXPECT_EQ(copy->GetSegment(1)->GetKind(), kSegmentArc);
    EXPECT_EQ(copy->GetVerticalSegment(1)->GetKind(), kSegmentVerticalArc);
    EXPECT_EQ(copy->GetStartStation(), 20);
    EXPECT_NEAR(copy->GetLength(), source.GetLength(), 1e-9);
    EXPECT_EQ(std::u16string(copy->GetName()), u"Edge");
    EXPECT_EQ(copy->GetLayerId(), 7);
    CAttributeBuffer read;
    EXPECT_TRUE(copy->GetAttributes(read));
    EXPECT_EQ(read.GetUsedSize(), attributes.GetUsedSize());
  }
  EXPECT_EQ(linked.GetLineKind(), kLinePointLinked);
  EXPECT_EQ(linked.GetSegment(1)->GetEndPointRecord(), c);
  EXPECT_EQ(detached.GetLineKind(), kLineCoordinates);
  EXPECT_FALSE(detached.GetSegment(1)->IsLinked());
  EXPECT_EQ(CountLinesUsingPoint(*c), 2);  // the source and the linked copy

  c->SetPosition(10, 12, 3);  // the arc of the linked lines becomes straight, the detached copy stays
  EXPECT_EQ(linked.GetSegment(1)->GetKind(), kSegmentLine);
  EXPECT_EQ(detached.GetSegment(1)->GetKind(), kSegmentArc);
  EXPECT_EQ(detached.GetEndPoint().y, 10);

  CPolyRecord empty, emptyCopy;
  // A detached copy of an empty line stays of the empty kind and does not become a coordinate
  // line.
  emptyCopy.CopyDetached(empty);
  EXPECT_EQ(emptyCopy.GetLineKind(), kLineEmpty);
  source.CopyFrom(source);  // copying onto itself changes nothing
  EXPECT_EQ(source.GetSegmentCount(), 2);
}

TEST_F(LineTest, EditsOfAStoredLineAreQueuedBeforeTheChange) {
  CPointRecord* a = Point(u"1", 0, 0);
  CPointRecord* b = Point(u"2", 0, 5);
  CPolyRecord* line = StoredLine({a, b});
  ASSERT_TRUE(line->IsStored());
  // StoredLine has already written to the document, so the list is emptied to count just the edits
  // below. Setting the station to its present value queues nothing; a real change queues the line
  // once, and restationing afterwards adds no second entry.
  doc.queued.clear();
  line->SetStartStation(line->GetStartStation());
  EXPECT_TRUE(doc.queued.empty());
  line->SetStartStation(10);
  EXPECT_EQ(doc.queued.size(), 1u);
  EXPECT_EQ(line->GetSegment(0)->GetStartStation(), 10);
  line->Restation();
  EXPECT_EQ(doc.queued.size(), 1u);
  // The flag is set straight in the shared data. With it on, a new start station no longer
  // renumbers the segments, so the first one keeps 10 rather than going to 0.
  line->GetData()->stationsFixed = 1;
  line->SetStartStation(0);
  EXPECT_EQ(line->GetSegment(0)->GetStartStation(), 10);  // fixed stations stay
  EXPECT_EQ(LinesInStore(), 1);
}

// A line counts once for a point however many of its segments meet there: b is the end of one line
// and the start of another, which gives 2.
TEST_F(LineTest, OnlyTheLinesOfAPointAreIndexedUnderIt) {
  CPointRecord* a = Point(u"1", 0, 0);
  CPointRecord* b = Point(u"2", 0, 5);
  CPointRecord* c = Point(u"3", 5, 5);
  CPolyRecord ab, bc, single;
  ab.AppendPointRecord(a);
  ab.AppendPointRecord(b);
  bc.AppendPointRecord(b);
  bc.AppendPointRecord(c);
  single.AppendPointRecord(c);
  EXPECT_EQ(CountLinesUsingPoint(*a), 1);
  EXPECT_EQ(CountLinesUsingPoint(*b), 2);
  EXPECT_EQ(CountLinesUsingPoint(*c), 2);
  // The line now runs from c to a. It is added under a, giving 2, and must not be entered a second
  // time under c.
  single.AppendPointRecord(a);  // the point segment is replaced, c stays the start
  EXPECT_EQ(CountLinesUsingPoint(*c), 2);
  EXPECT_EQ(CountLinesUsingPoint(*a), 2);
  // Clearing a line takes it off both of its points, leaving b with the first line and c with the
  // line to a.
  bc.Clear();
  EXPECT_EQ(CountLinesUsingPoint(*b), 1);
  EXPECT_EQ(CountLinesUsingPoint(*c), 1);
}

}  // namespace
