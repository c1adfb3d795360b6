#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/foundation/values/Extents2D.h"
#include "app/segments/ArcSegment.h"
#include "app/segments/LineSegment.h"
#include "app/segments/VerticalSegments.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/sitedata/records/tests/FakeRecordOwner.h"

namespace {

// Texts answer "#<number>" followed by the format of their arguments, so that a test sees which
// text was used and with what.
class PolyGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = marvek::SetTextProvider([](unsigned id, std::u16string& out) {
      std::string s = "#" + std::to_string(id);
      if (id == 30133 || id == 30135) s += "[%s|%d]";
      if (id == 30134) s += "[%s|%s]";
      if (id == 30137) s += "[%s|%s|%s|%s|%s|%s]";
      out.assign(s.begin(), s.end());
      return true;
    });
  }
  void TearDown() override { marvek::SetTextProvider(m_previous); }

  static std::unique_ptr<CPolyRecord> Polyline(std::initializer_list<CLocation> points) {
    auto line = std::make_unique<CPolyRecord>();
    for (const CLocation& p : points) line->AppendPosition(p);
    return line;
  }
  static std::unique_ptr<CPolyRecord> Square() {
    return Polyline({CLocation(0, 0), CLocation(10, 0), CLocation(10, 10), CLocation(0, 10), CLocation(0, 0)});
  }

 private:
  marvek::TextProvider m_previous = nullptr;
};

TEST_F(PolyGeometry, ArcExtentsTakeOnlyTheCardinalPointsOnTheArc) {
  // From due east of the centre counter-clockwise through north to due west.
  CPolyRecord line;
  line.AppendSegment(nullptr, true,
                     std::make_unique<CArcSegment>(CLocation(10, 0), CLocation(-10, 0), CLocation(0, 0), true, false, 0, 0));
  Extents2D e;
  line.AddToExtents(e);
  EXPECT_NEAR(e.top, 10, 1e-9);   // north point
  EXPECT_NEAR(e.bottom, 0, 1e-9);  // not the south point
  EXPECT_NEAR(e.left, -10, 1e-9);
  EXPECT_NEAR(e.right, 10, 1e-9);
}

TEST_F(PolyGeometry, ProfileExtentsAddTheTurningPointOfVerticalCurves) {
  struct Case {
    double g1, g2;
    double top;
  };
  // Over 100 m: +2 % to -2 % turns at 50 m, 0.5 m above the start; +2 % to +1 % has no turning
  // point (its top is its end).
  const Case cases[] = {{0.02, -0.02, 100.5}, {0.02, 0.01, 101.5}};
  for (const Case& t : cases) {
    CPolyRecord line;
    line.SetStartStation(200);
    const double end = 100 + 100 * (t.g1 + t.g2) / 2;
    line.AppendSegment(std::make_unique<CVerticalArcSegment>(CLocation(0, 0, 100), CLocation(100, 0, end), t.g1,
                                                             t.g2, 200, 300),
                       false, std::make_unique<CLineSegment>(CLocation(0, 0), CLocation(100, 0), false, 200, 300));
    Extents2D e;
    line.AddProfileToExtents(e);
    EXPECT_NEAR(e.top, t.top, 1e-9);
    EXPECT_EQ(e.bottom, 100);
    EXPECT_EQ(e.left, 200);
    EXPECT_EQ(e.right, 300);
  }
}

TEST_F(PolyGeometry, NearestPointAndBoxTest) {
  // The point (5, 5) lies 5 m from both legs; the earlier segment answers.
  auto line = Polyline({CLocation(0, 0), CLocation(10, 0), CLocation(10, 10)});
  double station = 0, offset = 0;
  CLocation foot;
  CSegment* segment = nullptr;
  ASSERT_TRUE(line->NearestPoint(CLocation(5, 5), station, offset, foot, segment));
  EXPECT_EQ(segment, line->GetSegment(0));
  EXPECT_NEAR(station, 5, 1e-9);
  EXPECT_NEAR(offset, -5, 1e-9);  // left of the direction of travel
  EXPECT_FALSE(line->NearestPoint(CLocation(-5, -5), station, offset, foot, segment));

  EXPECT_TRUE(line->IsInBox(4, 1, 6, -1));      // nearest point to the centre
  EXPECT_TRUE(line->IsInBox(9, 11, 11, 9));     // the end point
  EXPECT_FALSE(line->IsInBox(2, 8, 4, 6));      // inside the bend, touching nothing
  EXPECT_FALSE(CPolyRecord().IsInBox(-1, 1, 1, -1));
}

TEST_F(PolyGeometry, ABoxMeetsTheLineWhereverTheNearestPointToItsCentreLies) {
  // (0, 0) -> (20, 0) -> (20, 10): boxes whose centre has no nearest point on the line, or one
  // outside the box, while the line enters the box elsewhere; and boxes the line misses.
  auto line = Polyline({CLocation(0, 0), CLocation(20, 0), CLocation(20, 10)});
  struct Case {
    const char* what;
    double left, top, right, bottom;
    bool in;
  } cases[] = {
      {"the bend's vertex, the centre beyond both legs", 19.5, 0.5, 24.5, -4.5, true},
      {"the second leg crossing a box the first leg is nearest to", 1, 1.5, 21, 0.5, true},
      {"beyond the bend, touching nothing", 20.5, -0.5, 24.5, -4.5, false},
      {"inside the bend, touching nothing", 10, 8, 19, 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(line->IsInBox(c.left, c.top, c.right, c.bottom), c.in) << c.what;
}

TEST_F(PolyGeometry, PointAndElevationAtStation) {
  CPolyRecord line;
  line.AppendVertex(CLocation(0, 0, 10));
  line.AppendVertex(CLocation(10, 0, 20));
  CLocation p;
  double nx = 0, ny = 0;
  ASSERT_TRUE(line.PointAtStation(4, p, nx, ny));
  EXPECT_NEAR(p.x, 4, 1e-12);
  EXPECT_NEAR(p.z, 14, 1e-12);
  EXPECT_NEAR(nx, 0, 1e-12);
  EXPECT_NEAR(ny, -1, 1e-12);  // right of travel towards +x
  EXPECT_FALSE(line.PointAtStation(11, p, nx, ny));
  double z = 0, grade = 0;
  ASSERT_TRUE(line.ElevationAtStation(5, z, grade));
  EXPECT_NEAR(grade, 1.0, 1e-12);
  EXPECT_FALSE(line.ElevationAtStation(-3, z, grade));
  EXPECT_FALSE(IsValidValue(z));

  // A profile that does not reach the station gives the point without elevation.
  line.GetVerticalSegment(0)->SetStations(0, 2);
  ASSERT_EQ(line.GetVerticalSegmentCount(), 1);
  EXPECT_FALSE(line.PointAtStation(4, p, nx, ny));
  EXPECT_FALSE(IsValidValue(p.z));
}

// The segment at a station is found by its station on long lines; the answer is the one a walk
// from the first segment gives, at the joins (within the station tolerance), on a segment of no
// length and off the ends.
TEST_F(PolyGeometry, TheSegmentAtAStationIsTheFirstThatTakesIt) {
  CPolyRecord line;
  for (int i = 0; i < 200; ++i) {
    line.AppendVertex(CLocation(10.0 * i, (i % 2) * 3.0, 100.0 + i));
    if (i == 50) line.AppendVertex(CLocation(10.0 * i, (i % 2) * 3.0, 100.0 + i));  // no length
  }
  std::vector<double> stations = {-1.0, -0.00005, 0.0, 1990.0 * 2.0, 1e9};
  double along = 0.0;
  for (int i = 0; i < line.GetSegmentCount(); ++i) {
    along = line.GetSegment(i)->GetEndStation();
    for (double d : {-0.0002, -0.00005, 0.0, 0.00005, 0.0002, 1.0}) stations.push_back(along + d);
  }
  for (double station : stations) {
    CLocation walked, found;
    double wx = 0, wy = 0, fx = 0, fy = 0;
    bool any = false;
    for (int i = 0; i < line.GetSegmentCount() && !any; ++i)
      any = line.GetSegment(i)->PointAtStation(station, walked, wx, wy);
    double z = 0, grade = 0, walkedZ = kNullValue, walkedGrade = kNullValue;
    bool anyZ = false;
    for (int i = 0; i < line.GetVerticalSegmentCount() && !anyZ; ++i)
      anyZ = line.GetVerticalSegment(i)->ElevationAtStation(station, walkedZ, walkedGrade);
    EXPECT_EQ(line.ElevationAtStation(station, z, grade), anyZ) << station;
    if (anyZ) {
      EXPECT_EQ(z, walkedZ) << station;
      EXPECT_EQ(grade, walkedGrade) << station;
    }
    ASSERT_EQ(line.PointAtStation(station, found, fx, fy), any && anyZ) << station;
    if (!any) continue;
    EXPECT_EQ(found.x, walked.x) << station;
    EXPECT_EQ(found.y, walked.y) << station;
    EXPECT_EQ(fx, wx) << station;
    EXPECT_EQ(fy, wy) << station;
  }
}

TEST_F(PolyGeometry, StationOffsetMitresCorners) {
  const double r2 = std::sqrt(0.5);
  struct Case {
    const char* what;
    bool closed;
    double station, offset;
    double x, y, nx, ny;
  };
  // Offsets to the right of a counter-clockwise square lie outside it.
  const Case cases[] = {
      {"closed square, start vertex", true, 0, 1, -1, -1, -r2, -r2},
      {"closed square, end vertex", true, 40, 1, -1, -1, -r2, -r2},
      {"closed square, inner vertex", true, 10, 1, 11, -1, r2, -r2},
      {"closed square, inside", true, 10, -1, 9, 1, r2, -r2},
      {"closed square, mid segment", true, 15, 1, 11, 5, 1, 0},
      {"open line, start vertex", false, 0, 1, 0, -1, 0, -1},
      {"open line, inner vertex", false, 10, 1, 11, -1, r2, -r2},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    auto line = t.closed ? Square() : Polyline({CLocation(0, 0), CLocation(10, 0), CLocation(10, 10)});
    CLocation centre, p;
    double nx = 0, ny = 0;
    EXPECT_EQ(line->PointAtStationOffset(t.station, t.offset, 0, centre, p, nx, ny), 1);
    EXPECT_NEAR(p.x, t.x, 1e-9);
    EXPECT_NEAR(p.y, t.y, 1e-9);
    EXPECT_NEAR(nx, t.nx, 1e-9);
    EXPECT_NEAR(ny, t.ny, 1e-9);
  }
  CLocation centre, p;
  double nx = 0, ny = 0;
  EXPECT_EQ(Square()->PointAtStationOffset(41, 1, 0, centre, p, nx, ny), 0);
}

TEST_F(PolyGeometry, StationOffsetElevations) {
  // A coordinate line without profile: the start's elevation at the start station only.
  auto flat = Polyline({CLocation(0, 0, 7), CLocation(10, 0, 8)});
  flat->SetStartPosition(CLocation(0, 0, 7));
  CLocation centre, p;
  double nx = 0, ny = 0;
  EXPECT_EQ(flat->PointAtStationOffset(0, 2, 0.5, centre, p, nx, ny), 1);
  EXPECT_EQ(p.z, 7.5);
  EXPECT_EQ(flat->PointAtStationOffset(5, 2, 0.5, centre, p, nx, ny), 1);
  EXPECT_FALSE(IsValidValue(p.z));

  CPolyRecord profiled;
  profiled.AppendVertex(CLocation(0, 0, 10));
  profiled.AppendVertex(CLocation(10, 0, 20));
  EXPECT_EQ(profiled.PointAtStationOffset(5, -1, 1, centre, p, nx, ny), 1);
  EXPECT_NEAR(p.z, 16, 1e-12);
  EXPECT_NEAR(p.y, 1, 1e-12);
  profiled.GetVerticalSegment(0)->SetStations(0, 2);
  EXPECT_EQ(profiled.PointAtStationOffset(5, -1, 1, centre, p, nx, ny), 2);
  EXPECT_FALSE(IsValidValue(p.z));

  // A point-linked line without profile keeps the elevation its segment gives.
  CPointRecord* a = FakeRecordOwner::MakePoint(u"1", 0, 0, 3);
  CPointRecord* b = FakeRecordOwner::MakePoint(u"2", 10, 0, 5);
  {
    CPolyRecord linked;
    linked.AppendPointRecord(a);
    linked.AppendPointRecord(b);
    while (linked.GetVerticalSegmentCount() > 0) linked.GetData()->Erase(linked.GetData()->vertical, 0);
    EXPECT_EQ(linked.PointAtStationOffset(5, 1, 1, centre, p, nx, ny), 1);
    EXPECT_NEAR(centre.z, 4, 1e-12);
    EXPECT_NEAR(p.z, 5, 1e-12);
  }
  delete a;
  delete b;
}

TEST_F(PolyGeometry, StationOffsetBeyondTheEnds) {
  struct Case {
    const char* what;
    CLocation point;
    bool ok;
    double station, offset;
  };
  // An open line from (0,0) east to (10,0) then north to (10,10), start station 100.
  const Case cases[] = {
      {"before the start, right", CLocation(-3, -2), true, 97, 2},
      {"before the start, left", CLocation(-3, 2), true, 97, -2},
      {"after the end", CLocation(11, 14), true, 124, 1},
      {"beside the line", CLocation(5, 5), false, 0, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    auto line = Polyline({CLocation(0, 0), CLocation(10, 0), CLocation(10, 10)});
    line->SetStartStation(100);
    double station = 0, offset = 0;
    CLocation foot;
    ASSERT_EQ(line->StationOffsetBeyondEnds(t.point, station, offset, foot), t.ok);
    if (!t.ok) continue;
    EXPECT_NEAR(station, t.station, 1e-9);
    EXPECT_NEAR(offset, t.offset, 1e-9);
  }
  // A closed line has no extensions: a point outside it near the start is refused.
  auto square = Square();
  double station = 5, offset = 5;
  CLocation foot(1, 1);
  EXPECT_FALSE(square->StationOffsetBeyondEnds(CLocation(-3, -1), station, offset, foot));
  EXPECT_EQ(station, 0);
  EXPECT_EQ(offset, 0);
  EXPECT_FALSE(foot.IsValid());
  EXPECT_FALSE(CPolyRecord().StationOffsetBeyondEnds(CLocation(1, 1), station, offset, foot));
}

TEST_F(PolyGeometry, OffsetLines) {
  CString errors;
  // A right-hand offset of an L-shaped line meets at the mitred corner.
  auto line = Polyline({CLocation(0, 0), CLocation(10, 0), CLocation(10, 10)});
  CPolyRecord right;
  ASSERT_TRUE(line->MakeOffsetLine(right, errors, 1));
  EXPECT_TRUE(errors.IsEmpty());
  ASSERT_EQ(right.GetSegmentCount(), 2);
  EXPECT_EQ(right.GetLineKind(), kLineCoordinates);
  EXPECT_NEAR(right.GetSegment(0)->GetStartPoint().y, -1, 1e-9);
  EXPECT_NEAR(right.GetSegment(0)->GetEndPoint().x, 11, 1e-9);
  EXPECT_NEAR(right.GetSegment(1)->GetStartPoint().y, -1, 1e-9);
  EXPECT_NEAR(right.GetLength(), 22, 1e-9);
  EXPECT_EQ(right.GetStartPosition().z, 0);

  // A closed square offset outwards closes at its start corner.
  CPolyRecord outer;
  ASSERT_TRUE(Square()->MakeOffsetLine(outer, errors, 1));
  ASSERT_EQ(outer.GetSegmentCount(), 4);
  EXPECT_NEAR(outer.GetStartPoint().x, -1, 1e-9);
  EXPECT_NEAR(outer.GetStartPoint().y, -1, 1e-9);
  EXPECT_TRUE(outer.IsClosed());
  EXPECT_NEAR(outer.GetLength(), 48, 1e-9);

  // Distance 0: a coordinate line is copied.
  CPolyRecord copy;
  ASSERT_TRUE(line->MakeOffsetLine(copy, errors, 0));
  EXPECT_EQ(copy.GetSegmentCount(), 2);
  EXPECT_NE(copy.GetData(), line->GetData());
}

TEST_F(PolyGeometry, OffsetOfPointLinkedLines) {
  FakeRecordOwner doc;
  CPointRecord* a = FakeRecordOwner::MakePoint(u"A", 0, 0);
  CPointRecord* b = FakeRecordOwner::MakePoint(u"B", 10, 0);
  CPointRecord* c = FakeRecordOwner::MakePoint(u"C", 10, 10);
  {
    // Distance 0 still runs the construction: own coordinates along the same path.
    CPolyRecord line;
    for (CPointRecord* p : {a, b, c}) line.AppendPointRecord(p);
    CPolyRecord same;
    CString errors;
    ASSERT_TRUE(line.MakeOffsetLine(same, errors, 0));
    EXPECT_EQ(same.GetLineKind(), kLineCoordinates);
    ASSERT_EQ(same.GetSegmentCount(), 2);
    EXPECT_FALSE(same.GetSegment(0)->IsLinked());
    EXPECT_NEAR(same.GetEndPoint().y, 10, 1e-9);

    // A single-point line fails at once; its text is the whole error text.
    CPolyRecord single;
    single.AppendPointRecord(a);
    errors = u"earlier";
    EXPECT_FALSE(single.MakeOffsetLine(same, errors, 1));
    EXPECT_EQ(errors, CString(u"#30134[|A]"));
    CPolyRecord point;
    point.AppendPosition(CLocation(1, 1));
    EXPECT_FALSE(point.MakeOffsetLine(same, errors, 1));
    EXPECT_EQ(errors, CString(u"#30133[|1]"));

    // Two arcs about the same centre that cannot meet after the offset.
    CPolyRecord arcs;
    arcs.AppendPointRecord(a);
    arcs.AppendSegment(nullptr, true, std::make_unique<CArcSegment>(a, b, CLocation(5, 0), true, 0, 0));
    arcs.AppendSegment(nullptr, true, std::make_unique<CArcSegment>(b, c, CLocation(10, 5), true, 0, 0));
    arcs.RemoveFirstSegment();
    ASSERT_EQ(arcs.GetSegmentCount(), 2);
    errors.Empty();
    // Offsetting by more than the radius towards the centre fails for each arc: no segment made.
    EXPECT_FALSE(arcs.MakeOffsetLine(same, errors, -6));
    EXPECT_NE(errors.Find(u"A B"), -1);
    EXPECT_NE(errors.Find(u"B C"), -1);
  }
  delete a;
  delete b;
  delete c;
}

}  // namespace
