/*
 * Tests CPolyAlignment on real geometry: staking walks, stations and offsets, corners of the
 * offset line, INI storage, reversing, trimming, DXF import and elevations. LineBuilder and the
 * two alignment helpers make the input; each helper sets the line first and then the offsets and
 * start station. Expected values are mostly worked out by hand from simple lines, while the random
 * test checks a round trip and the bulge test compares with arcs computed by ezdxf. The storage
 * and DXF tests write to the temporary directory, and the elevation test swaps a global elevation
 * source that it must put back.
 */
#include "app/geometry/alignment/PolyAlignment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/DxfReader.h"
#include "app/foundation/values/Angles.h"
#include "app/segments/ArcSegment.h"
#include "app/segments/LineSegment.h"
#include "app/segments/SpiralSegment.h"
#include "app/view/MapObjects.h"
#include "app/sitedata/records/PolyRecord.h"
#include "common/files/IniFile.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Builds tangent-continuous lines of straights, arcs and spirals from (0, 0) heading east.
class LineBuilder {
 public:
  // With the default null z the whole line has no elevations; otherwise every piece lies level at
  // this z.
  explicit LineBuilder(double z = kNullValue) : m_end(0.0, 0.0, z) {}

  // Starts at the current end and follows the current direction, so it is tangent to the piece
  // before unless Turn came between.
  LineBuilder& Straight(double length) {
    const CLocation end = PolarPoint(m_direction, length, m_end);
    return Add(std::make_unique<CLineSegment>(m_end, end, false, 0.0, 0.0), end, m_direction);
  }
  // Turns left (sweep > 0) or right on a circle of `radius`.
  LineBuilder& Arc(double radius, double sweep) {
    // The centre lies square to the direction of travel, on the side of the turn. Heading east
    // from (0, 0) with radius 40 and sweep 0.7, it is (0, 40); a negative sweep puts it at (0,
    // -40). The signed sweep then both rotates the end point and adds to the direction.
    const bool left = sweep > 0.0;
    const CLocation centre = PolarPoint(m_direction + (left ? kPi / 2.0 : -kPi / 2.0), radius, m_end);
    CLocation end = m_end;
    RotateLocation(centre, sweep, end);
    return Add(std::make_unique<CArcSegment>(m_end, end, centre, left, false, 0.0, 0.0), end, m_direction + sweep);
  }
  LineBuilder& Spiral(double length, double radius, bool entry, bool left) {
    auto spiral = std::make_unique<CSpiralSegment>(m_end, m_direction, length, radius, entry, left, 0.0, 0.0, false);
    // The spiral works out its own end point and direction. Both are read before the move below,
    // which leaves the pointer empty.
    const CLocation end = spiral->GetEndPoint();
    const double direction = spiral->EndDirection();
    return Add(std::move(spiral), end, direction);
  }
  // Ends here with a sharp turn: the next piece starts in `direction`.
  LineBuilder& Turn(double direction) {
    // Adds no segment; it only changes the direction for the next piece, which is what makes the
    // corner.
    m_direction = direction;
    return *this;
  }
  CPolyRecord& Line() { return m_line; }

 private:
  // Every piece ends up here. The end takes the z of the piece's start, so the line stays level,
  // and the running end and direction move on for the next call. The record takes ownership of the
  // segment.
  LineBuilder& Add(std::unique_ptr<CSegment> segment, const CLocation& end, double direction) {
    CLocation z = end;
    z.z = m_end.z;
    segment->SetEndPoint(z);
    m_line.AppendSegment(nullptr, true, std::move(segment));
    m_end = z;
    m_direction = direction;
    return *this;
  }

  CPolyRecord m_line{kLineCoordinates, true};
  CLocation m_end;
  double m_direction = 0.0;
};

// The arguments of SetOffsets are horizontal offset, vertical offset and start station. Positive
// horizontal offsets lie to the right of the direction of travel.
ZtRefPtr<CPolyAlignment> AlignmentOf(CPolyRecord& line, double horizontalOffset = 0.0, double startStation = 0.0) {
  ZtRefPtr<CPolyAlignment> alignment(new CPolyAlignment);
  alignment->SetPolyRecord(line);
  alignment->SetOffsets(horizontalOffset, 0.0, startStation, true);
  return alignment;
}

ZtRefPtr<CPolyAlignment> AlignmentThrough(const std::vector<CLocation>& points, double startStation = 0.0) {
  ZtRefPtr<CPolyAlignment> alignment(new CPolyAlignment);
  alignment->SetFromPoints(points);
  alignment->SetOffsets(0.0, 0.0, startStation, true);
  return alignment;
}

// The walks under test start from the station alone, so the location is left at its default.
CKeyPoint At(double station) { return CKeyPoint::At(CLocation(), station); }

TEST(PolyAlignment, StakePointsAreIntervalMultiplesAndKeyPoints) {
  const struct {
    const char* what;
    double interval;
    double startStation;
    double from;
    bool forward;
    double expected;  // null: none
  } cases[] = {
      {"multiples of the interval from station 0, not from the start", 10.0, 3.0, 3.0, true, 10.0},
      {"an interval station 0.005 ahead is passed over", 8.0, 0.0, 7.995, true, 16.0},
      {"just over 0.005 ahead it is taken", 8.0, 0.0, 7.994, true, 8.0},
      {"a vertex before the next interval station", 30.0, 0.0, 0.0, true, 25.0},
      {"the end before the next interval station", 30.0, 0.0, 80.0, true, 85.0},
      {"previous interval station", 10.0, 3.0, 47.0, false, 40.0},
      {"previous reaches the start", 10.0, 3.0, 9.0, false, 3.0},
      {"nothing after the end", 10.0, 0.0, 85.0, true, kNullValue},
  };
  // Vertices at stations 25 (a corner) and 85 (the end) from the start station.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZtRefPtr<CPolyAlignment> alignment =
        AlignmentThrough({{0.0, 0.0, 1.0}, {25.0, 0.0, 2.0}, {25.0, 60.0, 3.0}}, c.startStation);
    // Interval stations are absolute multiples: with interval 10 and start station 3 the first is
    // 10, not 13. A vertex or the end wins when it comes sooner, as 25 does before 30, and 85
    // before 90, which lies past the end.
    alignment->SetStakingInterval(c.interval);
    CKeyPoint found;
    const CKeyPoint from = At(c.from);
    // Vertex answers are written in the table as distances from the start and get the start
    // station added here. The other expected values are absolute already, and null stays null.
    const double shifted = c.expected == 25.0 || c.expected == 85.0 ? c.expected + c.startStation : c.expected;
    const bool any = c.forward ? alignment->NextStakePoint(found, from, true, true, false, false)
                               : alignment->PreviousStakePoint(found, from, true, true, false, false);
    // A null expectation means the walk must find nothing.
    EXPECT_EQ(any, IsValidValue(shifted));
    if (IsValidValue(shifted)) {
      EXPECT_NEAR(found.station, shifted, 1e-9);
    }
  }
}

TEST(PolyAlignment, IntervalsThatAreNullZeroOrTinyGiveNoIntervalStations) {
  for (double interval : {kNullValue, 0.0, 0.00005, -10.0}) {
    SCOPED_TRACE(interval);
    ZtRefPtr<CPolyAlignment> alignment = AlignmentThrough({{0.0, 0.0, 1.0}, {1000.0, 0.0, 2.0}});
    // The line is 1000 m long, so an interval of 0.00005 taken at its word would mean 20 million
    // stations. All four intervals must leave only the two key points.
    alignment->SetStakingInterval(interval);
    CKeyPoint found;
    EXPECT_FALSE(alignment->NextStakePoint(found, At(0.0), true, true, true, true));
    EXPECT_FALSE(found.HasStation());
    EXPECT_FALSE(alignment->PreviousStakePoint(found, At(1000.0), true, true, true, true));
    std::vector<CLocation> points;
    alignment->CollectStakePoints(points);
    EXPECT_EQ(points.size(), 2u);  // the key points only
  }
}

TEST(PolyAlignment, BeyondTheEndsStationsRunOnAlongTheTangentsAndGrades) {
  // (0, 0, 10) to (100, 0, 20): grade 0.1.
  ZtRefPtr<CPolyAlignment> alignment = AlignmentThrough({{0.0, 0.0, 10.0}, {100.0, 0.0, 20.0}}, 5.0);
  const struct {
    CLocation point;
    double station, offset, z;
  } cases[] = {
      {{110.0, 1.0}, 115.0, -1.0, 21.0},
      {{-20.0, -2.0}, -15.0, 2.0, 8.0},
      {{50.0, -3.0}, 55.0, 3.0, 15.0},
  };
  for (const auto& c : cases) {
    double station = 0.0;
    double offset = 0.0;
    // For (110, 1) the foot is 10 m past the end at station 105, giving 115; the point is on the
    // left, so the offset is -1. The grade runs on as well: 20 + 10 × 0.1 = 21. Before the start,
    // (-20, -2) gives 5 - 20 = -15 and z = 10 - 2 = 8.
    ASSERT_TRUE(alignment->StationOffsetOfPoint(c.point, station, offset, true)) << c.point.x;
    EXPECT_NEAR(station, c.station, 1e-9);
    EXPECT_NEAR(offset, c.offset, 1e-9);
    CLocation foot;
    ASSERT_TRUE(alignment->FootPointWithElevation(c.point, foot));
    EXPECT_NEAR(foot.z, c.z, 1e-9) << c.point.x;
    CLocation back;
    // The way back: the expected station and offset must lead to the original point, beyond the
    // ends too.
    alignment->PointAtStationOffset(back, c.station, c.offset, nullptr, nullptr);
    EXPECT_NEAR(back.x, c.point.x, 1e-9);
    EXPECT_NEAR(back.y, c.point.y, 1e-9);
  }
  // Without the extensions the end vertex is the nearest answer.
  double station = 0.0;
  double offset = 0.0;
  ASSERT_TRUE(alignment->StationOffsetOfPoint({110.0, 1.0}, station, offset, false));
  EXPECT_NEAR(station, 105.0, 1e-9);
  // The offset is now the full distance to the end vertex, the root of 10² + 1², and keeps the
  // minus sign of the left side.
  EXPECT_NEAR(offset, -std::sqrt(101.0), 1e-9);
}

TEST(PolyAlignment, APointOutsideAConvexCornerMeasuresToTheCorner) {
  // East, then north: a left turn whose outside is on the right.
  ZtRefPtr<CPolyAlignment> alignment = AlignmentThrough({{0.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}});
  // The extensions concern only the ends of the line, so the flag must make no difference at an
  // inner corner. The distance from (110, -10) to (100, 0) is the root of 200, positive because
  // the point is on the right.
  for (bool beyondEnds : {false, true}) {
    double station = 0.0;
    double offset = 0.0;
    ASSERT_TRUE(alignment->StationOffsetOfPoint({110.0, -10.0}, station, offset, beyondEnds));
    EXPECT_NEAR(station, 100.0, 1e-9);
    EXPECT_NEAR(offset, std::sqrt(200.0), 1e-9);
  }
  // Inside the turn the nearer segment answers.
  double station = 0.0;
  double offset = 0.0;
  // (90, 5) is 5 m from the first segment and 10 m from the second, so the first one answers, with
  // the negative offset of its left side.
  ASSERT_TRUE(alignment->StationOffsetOfPoint({90.0, 5.0}, station, offset, false));
  EXPECT_NEAR(station, 90.0, 1e-9);
  EXPECT_NEAR(offset, -5.0, 1e-9);
}

TEST(PolyAlignment, CornersOfTheOffsetLine) {
  // East, then north; a right offset of 2 puts the corner's outside on the right.
  const struct {
    double offset;
    int count;
    CLocation point1, point2;
  } cases[] = {
      {2.0, 2, {100.0, -2.0}, {102.0, 0.0}},
      {-2.0, 1, {100.0, -2.0}, {102.0, 0.0}},  // inside: the normals of the other side
  };
  for (const auto& c : cases) {
    std::vector<CLocation> points{{0.0, 0.0, 5.0}, {100.0, 0.0, 5.0}, {100.0, 100.0, 5.0}};
    ZtRefPtr<CPolyAlignment> alignment(new CPolyAlignment);
    alignment->SetFromPoints(points);
    // The points are the corner moved 2 m along the right-hand normal of each segment: (100, -2)
    // from the eastward one and (102, 0) from the northward one. The vertical offset lifts their z
    // from 5 to 5.5.
    alignment->SetOffsets(c.offset, 0.5, 0.0, true);
    double d1 = 0.0;
    double d2 = 0.0;
    CLocation p1;
    CLocation p2;
    int count = 0;
    ASSERT_TRUE(alignment->GetCornerOffsetPoints(100.0, true, false, d1, d2, p1, p2, count)) << c.offset;
    EXPECT_EQ(count, c.count);
    // The directions come back in rising order, whichever side the offset is on.
    EXPECT_LE(d1, d2);
    EXPECT_NEAR(p1.x, c.point1.x, 1e-9);
    EXPECT_NEAR(p1.y, c.point1.y, 1e-9);
    EXPECT_NEAR(p2.x, c.point2.x, 1e-9);
    EXPECT_NEAR(p2.y, c.point2.y, 1e-9);
    EXPECT_NEAR(p1.z, 5.5, 1e-9);
    // The start and the end are no corners.
    EXPECT_FALSE(alignment->GetCornerKind(0.0, count));
    EXPECT_FALSE(alignment->GetCornerKind(200.0, count));
  }
}

TEST(PolyAlignment, AnOffsetLineCornerIsStakedOnceAtItsMitredPoint) {
  // East, then north, 2 m to the right: the corner lies outside the turn.
  ZtRefPtr<CPolyAlignment> alignment(new CPolyAlignment);
  alignment->SetFromPoints({{0.0, 0.0, 5.0}, {100.0, 0.0, 5.0}, {100.0, 100.0, 5.0}});
  alignment->SetOffsets(2.0, 0.0, 0.0, true);
  // Longer than the 200 m line, so no interval station comes between and the walk meets key points
  // only.
  alignment->SetStakingInterval(1000.0);
  CKeyPoint first;
  ASSERT_TRUE(alignment->NextStakePoint(first, At(0.0), true, true, true, false));
  // The mitred point is where the two offset lines meet: y = -2 along the first segment and x =
  // 102 along the second. It keeps the station of the vertex, 100.
  EXPECT_NEAR(first.station, 100.0, 1e-9);
  EXPECT_NEAR(first.x, 102.0, 1e-9);
  EXPECT_NEAR(first.y, -2.0, 1e-9);
  CKeyPoint second;
  // Starting from the mitred point, the walk must go on to the end at 200 rather than offer the
  // corner a second time.
  ASSERT_TRUE(alignment->NextStakePoint(second, first, true, true, true, false));
  EXPECT_NEAR(second.station, 200.0, 1e-9);
  EXPECT_NEAR(second.x, 102.0, 1e-9);
  CKeyPoint back;
  ASSERT_TRUE(alignment->PreviousStakePoint(back, second, true, true, true, false));
  EXPECT_NEAR(back.station, 100.0, 1e-9);
  // The markers: three key points and the corner's two points.
  EXPECT_EQ(alignment->GetMapObjects().GetSize(), 1 + 3 + 2);
}

TEST(PolyAlignment, AWalkRoundAClosedOffsetLineStakesEveryCornerOnce) {
  // A square turning left, 2 m outside it: every corner's mitred point, the seam included.
  ZtRefPtr<CPolyAlignment> alignment(new CPolyAlignment);
  alignment->SetFromPoints({{0.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}, {0.0, 100.0}, {0.0, 0.0}});
  alignment->SetOffsets(2.0, 0.0, 0.0, true);
  alignment->SetStakingInterval(1000.0);
  ASSERT_TRUE(alignment->IsClosed());
  // The corners of a square 2 m larger on each side. The last, at station 400, is the seam where
  // the line closes, and it must be mitred like the others, not given as a plain end point.
  const struct {
    double station, x, y;
  } expected[] = {{100.0, 102.0, -2.0}, {200.0, 102.0, 102.0}, {300.0, -2.0, 102.0}, {400.0, -2.0, -2.0}};
  CKeyPoint at = alignment->GetKeyPoints().front();
  for (const auto& e : expected) {
    // The walk steps on in place: the answer may go to the point it starts from.
    ASSERT_TRUE(alignment->NextStakePoint(at, at, true, true, true, false)) << e.station;
    EXPECT_NEAR(at.station, e.station, 1e-9);
    EXPECT_NEAR(at.x, e.x, 1e-9) << e.station;
    EXPECT_NEAR(at.y, e.y, 1e-9) << e.station;
  }
  CKeyPoint beyond;
  // At the seam the walk stops; it does not start a second round at station 0.
  EXPECT_FALSE(alignment->NextStakePoint(beyond, at, true, true, true, false))
      << beyond.station << " " << beyond.x << " " << beyond.y;
}

// Writes `text` as an INI file and opens it.
void OpenIni(CIniFile& ini, const std::string& text, const std::string& name = "alignment.ini") {
  const fs::path path = marvek::testing::TempDir() / name;
  marvek::testing::WriteFile(path, text);
  ASSERT_TRUE(ini.Open(false, CString(path.string())));
}

TEST(PolyAlignment, LoadingTakesTheDefaultsOfMissingKeys) {
  CIniFile ini;
  OpenIni(ini,
          "[A]\nSegmentCount=1\nSegment1Type=0\nSegment1Loc1X=0\nSegment1Loc1Y=0\nSegment1Loc1Z=1\n"
          "Segment1Loc2X=30\nSegment1Loc2Y=40\nSegment1Loc2Z=2\nElevation=7\n");
  ZtRefPtr<CPolyAlignment> alignment(new CPolyAlignment);
  ASSERT_TRUE(alignment->Load(ini, u"A", true));
  // With no ElevType key the type is 0, and so the Elevation=7 in the file is not taken over. The
  // length comes from a 30-40-50 triangle.
  EXPECT_EQ(alignment->GetElevType(), 0);
  EXPECT_TRUE(alignment->HasChosenElevOptions());
  EXPECT_TRUE(alignment->GetDesignElevAtOffsetLocation());
  EXPECT_FALSE(IsValidValue(alignment->GetElevation()));  // read only for type 1
  EXPECT_NEAR(alignment->GetEndStation(), 50.0, 1e-9);

  CIniFile empty;
  OpenIni(empty, "[A]\nElevType=1\n", "empty.ini");
  // A section without segments fails to load, and the line loaded just before is dropped rather
  // than kept.
  EXPECT_FALSE(alignment->Load(empty, u"A", true));
  EXPECT_EQ(alignment->GetLine(), nullptr);
}

TEST(PolyAlignment, AnAlignmentWithoutSegmentsSavesOnlyTheCount) {
  CIniFile ini;
  OpenIni(ini, "");
  ZtRefPtr<CPolyAlignment> alignment(new CPolyAlignment);
  ASSERT_TRUE(alignment->Save(ini, u"A"));
  // The file is read while `ini` is still open, so Save itself has to bring the text to the disk.
  const std::string text = marvek::testing::ReadFile(marvek::testing::TempDir() / "alignment.ini");
  EXPECT_NE(text.find("SegmentCount=0"), std::string::npos) << text;
  for (const char* key : {"Elevation", "ElevType", "UseDesignElevAtHorzOffsetLoc", "HasChosenElevOptions",
                          "Description", "DXFType"})
    EXPECT_EQ(text.find(key), std::string::npos) << key;
}

void ExpectSameGeometry(const CPolyRecord& a, const CPolyRecord& b, double tolerance = 1e-8) {
  // Fatal, so the loop never asks `b` for a segment it does not have.
  ASSERT_EQ(a.GetSegmentCount(), b.GetSegmentCount());
  for (int i = 0; i < a.GetSegmentCount(); ++i) {
    const CSegment& s = *a.GetSegment(i);
    const CSegment& t = *b.GetSegment(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(s.GetKind(), t.GetKind());
    EXPECT_NEAR(s.GetStartPoint().x, t.GetStartPoint().x, tolerance);
    EXPECT_NEAR(s.GetStartPoint().y, t.GetStartPoint().y, tolerance);
    EXPECT_NEAR(s.GetEndPoint().x, t.GetEndPoint().x, tolerance);
    EXPECT_NEAR(s.GetEndPoint().y, t.GetEndPoint().y, tolerance);
    EXPECT_NEAR(s.GetLength(), t.GetLength(), tolerance);
    // Start stations are compared too, so both alignments need the same start station before they
    // come here.
    EXPECT_NEAR(s.GetStartStation(), t.GetStartStation(), tolerance);
    // Equal ends and lengths do not fix an arc: the centre and the turning sense are needed as
    // well. Spirals likewise add their direction, entry flag, side and radius.
    if (s.GetKind() == kSegmentArc) {
      const auto& u = static_cast<const CArcSegment&>(s);
      const auto& v = static_cast<const CArcSegment&>(t);
      EXPECT_NEAR(u.GetCenter().x, v.GetCenter().x, tolerance);
      EXPECT_NEAR(u.GetCenter().y, v.GetCenter().y, tolerance);
      EXPECT_EQ(u.IsCounterClockwise(), v.IsCounterClockwise());
    }
    if (s.GetKind() == kSegmentSpiral) {
      const auto& u = static_cast<const CSpiralSegment&>(s);
      const auto& v = static_cast<const CSpiralSegment&>(t);
      EXPECT_NEAR(u.StartDirection(), v.StartDirection(), tolerance);
      EXPECT_EQ(u.IsEntry(), v.IsEntry());
      EXPECT_EQ(u.IsLeft(), v.IsLeft());
      EXPECT_NEAR(u.GetRadius(), v.GetRadius(), tolerance);
    }
  }
}

// The pieces run over stations 0-40 straight, 40-70 spiral, 70-130 arc (150 × 0.4 = 60), 130-160
// spiral, 160-185 straight, 185-233 arc and 233-243 straight. The trimming test relies on the
// first three ranges. The last arc turns right, the other curves left.
LineBuilder MixedLine() {
  LineBuilder builder(12.0);
  builder.Straight(40.0).Spiral(30.0, 150.0, true, true).Arc(150.0, 0.4).Spiral(30.0, 150.0, false, true);
  builder.Straight(25.0).Arc(60.0, -0.8).Straight(10.0);
  return builder;
}

TEST(PolyAlignment, SavedAndLoadedAgainWithSpirals) {
  LineBuilder builder = MixedLine();
  builder.Line().SetName(u"Kerb 3");
  ZtRefPtr<CPolyAlignment> alignment = AlignmentOf(builder.Line(), 0.0, 1000.0);
  // The stored elevation is read back only for type 1, so this is what lets the 123.25 survive the
  // round trip.
  alignment->SetElevType(1);
  alignment->SetElevation(123.25);
  alignment->SetElevOptionsChosen(true);
  CIniFile ini;
  OpenIni(ini, "");
  ASSERT_TRUE(alignment->Save(ini, u"Line"));
  const std::string text = marvek::testing::ReadFile(marvek::testing::TempDir() / "alignment.ini");
  EXPECT_NE(text.find("Segment2Type=2"), std::string::npos);
  EXPECT_NE(text.find("Segment3RadiusPtX="), std::string::npos);
  EXPECT_NE(text.find("Elevation=123.25000000"), std::string::npos);

  ZtRefPtr<CPolyAlignment> loaded(new CPolyAlignment);
  ASSERT_TRUE(loaded->Load(ini, u"Line", false));
  // Gives the loaded alignment the same start station, 1000, because the comparison below includes
  // stations.
  loaded->SetOffsets(0.0, 0.0, 1000.0, true);
  // Looser than the default, since the numbers have passed through decimal text; the elevation
  // above, for example, is written with eight decimals.
  ExpectSameGeometry(*alignment->GetLine(), *loaded->GetLine(), 1e-6);
  EXPECT_EQ(loaded->GetElevType(), 1);
  EXPECT_EQ(loaded->GetElevation(), 123.25);
  CString name;
  loaded->GetName(name);
  EXPECT_EQ(name, CString(u"Kerb 3"));
}

TEST(PolyAlignment, ReversedTwiceIsTheSameLine) {
  const struct {
    const char* what;
    LineBuilder builder;
  } cases[] = {
      {"straights and arcs", [] {
         LineBuilder b(3.0);
         b.Straight(20.0).Arc(40.0, 0.7).Straight(15.0).Arc(25.0, -1.1);
         return b;
       }()},
      {"with spirals", MixedLine()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases are const, so each run works on its own copy of the builder.
    LineBuilder builder = c.builder;
    builder.Line().SetName(u"Edge");
    ZtRefPtr<CPolyAlignment> alignment = AlignmentOf(builder.Line());
    // Keeps the line as it was before either reversal, to compare with afterwards.
    ZtRefPtr<CPolyAlignment> first = alignment->Clone();
    alignment->Reverse();
    // One reversal puts the start where the end was. This shows that Reverse does something, which
    // the comparison after two reversals could not.
    EXPECT_NEAR(alignment->GetLine()->GetStartPoint().x, first->GetLine()->GetEndPoint().x, 1e-9);
    EXPECT_NEAR(alignment->GetTotalLength(), first->GetTotalLength(), 1e-9);
    alignment->Reverse();
    ExpectSameGeometry(*alignment->GetLine(), *first->GetLine(), 1e-7);
    CString name;
    alignment->GetName(name);
    EXPECT_EQ(name, CString(u"Edge"));
  }
}

TEST(PolyAlignment, TrimmingCutsLinesAndArcsButNoSpiralInside) {
  LineBuilder builder = MixedLine();
  ZtRefPtr<CPolyAlignment> alignment = AlignmentOf(builder.Line());
  CLocation a;
  CLocation b;
  // Inside the first spiral (40..70): refused, nothing changed.
  alignment->PointAtStationOffset(a, 10.0, 0.0, nullptr, nullptr);
  alignment->PointAtStationOffset(b, 55.0, 0.0, nullptr, nullptr);
  const int segments = alignment->GetLine()->GetSegmentCount();
  // Station 55 falls inside the spiral, and a spiral cannot be cut. The refusal has to come before
  // any segment is removed, hence the count on the next line.
  EXPECT_FALSE(alignment->TrimToPoints(a, b));
  EXPECT_EQ(alignment->GetLine()->GetSegmentCount(), segments);
  // From inside the first straight to inside the arc.
  alignment->PointAtStationOffset(b, 80.0, 0.0, nullptr, nullptr);
  // Cutting at 10 and 80 leaves 30 m of the straight, the whole 30 m spiral and 10 m of the arc:
  // three segments, 70 m.
  ASSERT_TRUE(alignment->TrimToPoints(a, b));
  EXPECT_EQ(alignment->GetLine()->GetSegmentCount(), 3);
  EXPECT_NEAR(alignment->GetTotalLength(), 70.0, 1e-6);
  EXPECT_NEAR(alignment->GetLine()->GetEndPoint().x, b.x, 1e-9);
}

TEST(PolyAlignment, StationAndOffsetRoundTripOnRandomLines) {
  // A fixed seed, so a failure comes back with the same lines in every run.
  std::mt19937 random(20261217);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int checked = 0;
  for (int line = 0; line < 60; ++line) {
    LineBuilder builder(5.0);
    // Two to six pieces. Radii start at 40 and offsets stay within 6, so the sampled points keep
    // well clear of the arc centres.
    const int pieces = 2 + static_cast<int>(unit(random) * 5);
    for (int i = 0; i < pieces; ++i) {
      const double kind = unit(random);
      const bool left = unit(random) < 0.5;
      if (kind < 0.4) {
        builder.Straight(20.0 + 40.0 * unit(random));
      } else if (kind < 0.75) {
        builder.Arc(40.0 + 160.0 * unit(random), (left ? 1.0 : -1.0) * (0.2 + 0.6 * unit(random)));
      } else {
        builder.Spiral(20.0 + 30.0 * unit(random), 120.0 + 200.0 * unit(random), unit(random) < 0.5, left);
      }
    }
    // Every second line gets an offset of 3 m to one side. The round trip is still measured from
    // the line itself, so the expected values do not change.
    const double horizontalOffset = line % 2 == 0 ? 0.0 : (unit(random) < 0.5 ? -3.0 : 3.0);
    ZtRefPtr<CPolyAlignment> alignment = AlignmentOf(builder.Line(), horizontalOffset, 250.0);
    if (horizontalOffset != 0.0) {
      ASSERT_NE(alignment->GetOffsetAlignment()->GetLine(), nullptr);
    }
    const CPolyRecord& record = *alignment->GetLine();
    for (int sample = 0; sample < 20; ++sample) {
      const int index = static_cast<int>(unit(random) * record.GetSegmentCount());
      const CSegment& segment = *record.GetSegment(index);
      // Samples lie between 10% and 90% of a segment, away from the joints, where two segments
      // could both claim the point.
      const double station = segment.GetStartStation() + (0.1 + 0.8 * unit(random)) * segment.GetLength();
      const double offset = -6.0 + 12.0 * unit(random);
      CLocation point;
      alignment->PointAtStationOffset(point, station, offset, nullptr, nullptr);
      ASSERT_TRUE(point.IsValid());
      // Only points whose nearest segment is the one that made them.
      int nearest = -1;
      double best = 0.0;
      for (int i = 0; i < record.GetSegmentCount(); ++i) {
        double s = 0.0;
        double o = 0.0;
        CLocation foot;
        // Repeats the nearest-segment search by hand. `nearest < 0` lets the first answer in
        // before `best` means anything, and segments that give no answer for the point are passed
        // over.
        if (record.GetSegment(i)->StationOffsetOfPoint(point, s, o, foot) && (nearest < 0 || std::fabs(o) < best)) {
          nearest = i;
          best = std::fabs(o);
        }
      }
      // On a line that bends back, another segment may be closer; its station would then be the
      // right answer, so the sample proves nothing and is dropped.
      if (nearest != index) continue;
      double s = 0.0;
      double o = 0.0;
      ASSERT_TRUE(alignment->StationOffsetOfPoint(point, s, o, true));
      EXPECT_NEAR(s, station, 1e-6) << "line " << line << " segment " << index;
      EXPECT_NEAR(o, offset, 1e-6) << "line " << line << " segment " << index;
      ++checked;
    }
  }
  // Of the 1200 samples more than 300 must have been compared, so that dropped ones cannot leave
  // the test empty.
  EXPECT_GT(checked, 300);
}

// Runs the drawing script; false when it could not be run.
bool WriteBulgeDrawing(const fs::path& drawing, std::vector<std::vector<double>>& arcs) {
  const std::string command = "/usr/bin/python3 " +
                              (marvek::testing::SourceDir() / "scripts/dxf_bulge_polylines.py").string() + " " +
                              drawing.string();
  int status = 0;
  std::istringstream out(marvek::testing::RunCommand(command, status));
  if (status != 0) return false;
  for (std::string text; std::getline(out, text);) {
    std::istringstream fields(text);
    std::vector<double> values(5);
    for (double& v : values) fields >> v;
    // A failed read leaves the stream in error, so only lines with all five numbers are kept.
    if (fields) arcs.push_back(values);
  }
  return true;
}

TEST(PolyAlignment, DxfPolylineBulgesBecomeTheArcsEzdxfMakes) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  const fs::path drawing = marvek::testing::TempDir() / "bulges.dxf";
  std::vector<std::vector<double>> arcs;
  ASSERT_TRUE(WriteBulgeDrawing(drawing, arcs));
  ASSERT_EQ(arcs.size(), 5u);

  CDxfFile file;
  CDxfReader reader(false);
  ASSERT_EQ(reader.Read(file, CString(drawing.string())), 0);
  // These pointers refer to entities owned by `file`, which therefore has to outlive them.
  std::vector<const CDxfPLine*> polylines;
  const CDxfArc* arcEntity = nullptr;
  for (const auto& entity : file.ModelSpace().m_entities) {
    if (entity->GetType() == kDxfPolyline) polylines.push_back(static_cast<const CDxfPLine*>(entity.get()));
    if (entity->GetType() == kDxfArc) arcEntity = static_cast<const CDxfArc*>(entity.get());
  }
  ASSERT_EQ(polylines.size(), 3u);
  ASSERT_NE(arcEntity, nullptr);

  const int expectedSegments[] = {4, 4};
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    ZtRefPtr<CPolyAlignment> alignment(new CPolyAlignment);
    alignment->SetFromDxfPolyline(*polylines[p]);
    // Called before the line is read. Tests that build through the helpers call SetOffsets at this
    // point instead.
    alignment->Update();
    ASSERT_NE(alignment->GetLine(), nullptr);
    EXPECT_EQ(alignment->GetDxfType(), kAlignmentFromDxfPolyline);
    const CPolyRecord& line = *alignment->GetLine();
    ASSERT_EQ(line.GetSegmentCount(), expectedSegments[p]);
    // Of the two accepted polylines only the second is closed.
    EXPECT_EQ(alignment->IsClosed(), p == 1);
    for (const auto& arc : arcs) {
      // `arcs` holds the arcs of all the polylines together, so those of the others are skipped
      // here.
      if (static_cast<int>(arc[0]) != p) continue;
      const CSegment& segment = *line.GetSegment(static_cast<int>(arc[1]));
      ASSERT_EQ(segment.GetKind(), kSegmentArc) << arc[1];
      const auto& ours = static_cast<const CArcSegment&>(segment);
      EXPECT_NEAR(ours.GetCenter().x, arc[2], 1e-9);
      EXPECT_NEAR(ours.GetCenter().y, arc[3], 1e-9);
      EXPECT_NEAR(ours.GetRadius(), arc[4], 1e-9);
    }
  }
  // The display line of drawn entities: every vertex, bulges left out, one poly object.
  ZtRefPtr<CPolyAlignment> drawn(new CPolyAlignment);
  drawn->SetDisplayFromEntities({polylines[0], polylines[1]});
  // Four segments from each polyline. The two are joined in a single display line, and so there is
  // one map object.
  EXPECT_EQ(drawn->GetDisplayLine().GetSegmentCount(), 4 + 4);
  ASSERT_EQ(drawn->GetMapObjects().GetSize(), 1);
  EXPECT_EQ(drawn->GetMapObjects()[0]->GetKind(), kMapPolyline);

  // A polyline with its own extrusion and a bulge is refused.
  ZtRefPtr<CPolyAlignment> refused(new CPolyAlignment);
  refused->SetFromDxfPolyline(*polylines[2]);
  EXPECT_EQ(refused->GetLine(), nullptr);

  ZtRefPtr<CPolyAlignment> fromArc(new CPolyAlignment);
  fromArc->SetFromDxfArc(*arcEntity);
  fromArc->Update();
  ASSERT_NE(fromArc->GetLine(), nullptr);
  const auto& arc = static_cast<const CArcSegment&>(*fromArc->GetLine()->GetSegment(0));
  EXPECT_NEAR(arc.GetCenter().x, 10.0, 1e-9);
  EXPECT_NEAR(arc.GetRadius(), 15.0, 1e-9);
  EXPECT_TRUE(arc.IsCounterClockwise());
  // The arc sweeps a third of a circle: 15 × 2π / 3 is about 31.4.
  EXPECT_NEAR(fromArc->GetTotalLength(), 15.0 * 2.0 * kPi / 3.0, 1e-9);
}

// Has a value of 50 up to x = 60 and none beyond, so one line can show both a covered and an
// uncovered station.
class ConstantSurface : public CDesignElevationSource {
 public:
  double DesignElevationAt(double x, double) const override { return x <= 60.0 ? 50.0 : kNullValue; }
};

TEST(PolyAlignment, ElevationsComeFromTheChosenSource) {
  ConstantSurface surface;
  // The source is global and `surface` is a local, so the earlier source is kept here and put back
  // at the end. The checks between are EXPECT, not ASSERT, because a fatal failure would return
  // before the source is restored.
  const CDesignElevationSource* before = SetDesignElevationSource(&surface);
  const struct {
    int type;
    bool chosen;
    double atStation20, atStation80;
  } cases[] = {
      {0, true, kNullValue, kNullValue}, {1, true, 7.5, 7.5},     {2, true, 50.5, kNullValue},
      {3, true, 12.5, 18.5},             {3, false, 12.0, 18.0}, {0, false, 12.0, 18.0},
  };
  // At station 20 the line's z is 12. With the options chosen, type 1 gives 7 + 0.5, type 2 the
  // surface's 50 + 0.5, type 3 the line's 12 + 0.5, and type 0 nothing. At station 80 the surface
  // has no value, so type 2 gives null there.
  for (const auto& c : cases) {
    // (0, 0, 10) to (100, 0, 20), vertical offset 0.5.
    ZtRefPtr<CPolyAlignment> alignment(new CPolyAlignment);
    alignment->SetFromPoints({{0.0, 0.0, 10.0}, {100.0, 0.0, 20.0}});
    alignment->SetElevType(c.type);
    alignment->SetElevation(7.0);
    alignment->SetElevOptionsChosen(c.chosen);
    alignment->SetOffsets(0.0, 0.5, 0.0, true);
    CLocation point;
    alignment->PointAtStationOffset(point, 20.0, 0.0, nullptr, nullptr);
    if (!c.chosen) {
      // Until the options are chosen the point keeps the line's z (with the vertical offset).
      EXPECT_NEAR(point.z, c.atStation20 + 0.5, 1e-9) << c.type;
      continue;
    }
    EXPECT_EQ(IsValidValue(point.z), IsValidValue(c.atStation20)) << c.type;
    if (IsValidValue(c.atStation20)) {
      EXPECT_NEAR(point.z, c.atStation20, 1e-9) << c.type;
    }
    alignment->PointAtStationOffset(point, 80.0, 0.0, nullptr, nullptr);
    EXPECT_EQ(IsValidValue(point.z), IsValidValue(c.atStation80)) << c.type;
    if (IsValidValue(c.atStation80)) {
      EXPECT_NEAR(point.z, c.atStation80, 1e-9) << c.type;
    }
    // Expected to be false in each chosen case; the surface ends at x = 60 while the line runs on
    // to 100.
    EXPECT_EQ(alignment->IsCoveredByDesignSurface(), false);
  }
  SetDesignElevationSource(before);
}

}  // namespace
