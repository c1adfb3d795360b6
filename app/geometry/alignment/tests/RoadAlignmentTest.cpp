/*
 * Runs the road alignment against a made-up straight road whose stations, offsets and points can
 * be worked out by hand. The fixture installs that road as the current engine and then builds a
 * CRoadingAlignment, which is handed no road and takes its geometry from the current engine. The
 * tests check what the alignment adds to the road's plain answers: end limits, zone text, interval
 * stepping, key stations and direction. The current engine is shared by the whole process, so code
 * that replaces it puts the former one back. The last test does without the fixture and runs with
 * no engine.
 */
#include "app/geometry/alignment/RoadAlignment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/values/Angles.h"
#include "app/sitedata/records/PolyRecord.h"
#include "common/files/IniFile.h"
#include "platform/testing/TestSupport.h"

namespace {

class FakeCrossSection : public CRoadCrossSection {
 public:
  explicit FakeCrossSection(double station) : m_station(station) {}
  double GetDirection() const override { return 3.0 * kPi / 2.0; }  // to the right of travel (+x)
  bool PointAtOffset(double offset, CLocation& point) const override {
    // Positive offsets lie to the right of travel, which for a road along +x is negative y:
    // station 50 with offset 2 gives (50, -2, 10).
    point = CLocation(m_station, -offset, 10.0);
    return true;
  }

 private:
  double m_station;
};

// A straight road along +x, internal stations 0 to 200 = x. One station equation: zone 1 runs
// to zone station 100, zone 2 starts at zone station 150 (internal 100).
class FakeRoad : public CRoadEngine {
 public:
  // Switched off, GetCrossSectionAt returns null at every station while PointAtStation still
  // answers, which sets the centreline fallback apart from the cross-section path.
  bool crossSections = true;

  double GetStartStation() const override { return 0.0; }
  double GetEndStation() const override { return 200.0; }
  // Projects without an end check: x = -5 gives station -5 and true. Refusing stations outside 0
  // to 200 is therefore left to the alignment, which is what the beyondEnds cases measure.
  bool StationOffsetOfPoint(const CLocation& point, double& station, double& offset) const override {
    station = point.x;
    offset = -point.y;
    return point.IsValid();
  }
  bool PointAtStation(double station, CLocation& point, double& direction) const override {
    if (station < 0.0 || station > 200.0) return false;
    point = CLocation(station, 0.0, 10.0);
    direction = 0.0;
    return true;
  }
  ZtRefPtr<CRoadCrossSection> GetCrossSectionAt(double station) const override {
    if (!crossSections || station < 0.0 || station > 200.0) return nullptr;
    return ZtRefPtr<CRoadCrossSection>(new FakeCrossSection(station));
  }
  bool HasStationEquations() const override { return true; }
  int GetEquationCount() const override { return 1; }
  bool GetEquation(int index, double& back, double& ahead) const override {
    if (index != 0) return false;
    back = 100.0;
    ahead = 150.0;
    return true;
  }
  bool InternalToZoneStation(double station, double& zoneStation, int& zone) const override {
    if (station < 0.0 || station > 200.0) return false;
    // Internal 100 itself belongs to zone 2 and reads 150. Past the equation the zone station runs
    // 50 ahead, so 120 becomes 170.
    zone = station < 100.0 ? 1 : 2;
    zoneStation = zone == 1 ? station : station + 50.0;
    return true;
  }
  // Inverse of InternalToZoneStation, except that zone 1 also accepts its own end: 100 in zone 1
  // and 150 in zone 2 both give internal 100. Zone stations between 100 and 150 exist in neither
  // zone and fail.
  bool ZoneToInternalStation(double zoneStation, int zone, double& station) const override {
    if (zone == 1 && zoneStation >= 0.0 && zoneStation <= 100.0) {
      station = zoneStation;
      return true;
    }
    if (zone == 2 && zoneStation >= 150.0 && zoneStation <= 250.0) {
      station = zoneStation - 50.0;
      return true;
    }
    return false;
  }
  void GetHorizontalEntities(std::vector<std::unique_ptr<CDxf2dEntity>>& entities) const override {
    auto line = std::make_unique<CDxfPLine>();
    line->AddVertex(0.0, 0.0, 0.0, 0.0);
    line->AddVertex(200.0, 0.0, 0.0, 0.0);
    entities.push_back(std::move(line));
  }
  void GetKeyPoints(std::vector<CKeyPoint>& keyPoints) const override {
    // Lies exactly on the station equation, between the interval stations 80 and 110 that an
    // interval of 40 gives.
    keyPoints.push_back(CKeyPoint{100.0, 0.0, 10.0, 100.0});
  }
  bool GetCurrentRoadIndex(int& index) const override {
    index = 0;
    return true;
  }
  bool GetRoadName(int, CString& name) const override {
    name = u"Main";
    return true;
  }
  CString GetCurrentRoadName() const override { return u"Main"; }
  double GetHorizontalStartStation() const override { return 0.0; }
  bool GetAlignmentHandle(int&) const override { return false; }
  double GetStartLength() const override { return GetStartStation(); }
  void ClearCrossSectionCache() override {}
};

class RoadAlignmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine goes in before the rebuild, because RebuildMapObjects gets no road as argument;
    // the other way round, display line and key points would not come from this road.
    m_before = SetCurrentRoadEngine(&road);
    alignment = new CRoadingAlignment;
    alignment->RebuildMapObjects();
  }
  // Takes the fake road out before the fixture's members are destroyed, so the current engine does
  // not point to a dead object.
  void TearDown() override { SetCurrentRoadEngine(m_before); }

  FakeRoad road;
  ZtRefPtr<CRoadingAlignment> alignment;

 private:
  CRoadEngine* m_before = nullptr;
};

TEST_F(RoadAlignmentTest, StationsBeyondTheEndsOnlyWhenAsked) {
  const struct {
    CLocation point;
    bool beyondEnds;
    bool answers;
    double station, offset;
  } cases[] = {
      {{-5.0, 1.0}, false, false, kNullValue, kNullValue},
      {{-5.0, 1.0}, true, true, -5.0, -1.0},
      {{205.0, -1.0}, false, false, kNullValue, kNullValue},
      {{50.0, -3.0}, false, true, 50.0, 3.0},
  };
  for (const auto& c : cases) {
    // Both outputs start at 0.0, a valid value, so a refusal that left them untouched would fail:
    // the alignment has to set them to null.
    double station = 0.0;
    double offset = 0.0;
    EXPECT_EQ(alignment->StationOffsetOfPoint(c.point, station, offset, c.beyondEnds), c.answers) << c.point.x;
    EXPECT_EQ(IsValidValue(station), IsValidValue(c.station)) << c.point.x;
    if (c.answers) {
      EXPECT_EQ(station, c.station);
      EXPECT_EQ(offset, c.offset);
    } else {
      EXPECT_FALSE(IsValidValue(offset));
    }
  }
}

TEST_F(RoadAlignmentTest, ZoneStationsAreWrittenAndReadWithTheirZone) {
  const struct {
    const char* text;
    bool parses;
    double station;
  } cases[] = {
      {"50", true, 50.0},          // no zone: zone 1
      {"50:1", true, 50.0},        //
      {"170:2", true, 120.0},      // 20 m into zone 2, which starts at internal 100 with 150
      {"50:0", false, 0.0},        // there is no zone 0
      {"50:x", false, 0.0},        //
      {"120:2", false, 0.0},       // in the equation's gap
      {"170:", false, 0.0},
  };
  for (const auto& c : cases) {
    double station = -1.0;
    EXPECT_EQ(alignment->ParseStation(CString(c.text), station), c.parses) << c.text;
    if (c.parses) {
      EXPECT_NEAR(station, c.station, 1e-9) << c.text;
    }
  }
  // Formatting may round, so the way back is held to 1 mm instead of an exact match. Internal 120
  // is written as zone station 170 in zone 2 and read back as 170 - 50.
  for (double internal : {20.0, 120.0, 199.5}) {
    CString text;
    alignment->FormatStation(text, internal, 3);
    EXPECT_NE(text.Find(internal < 100.0 ? u":1" : u":2"), -1) << internal;
    double back = 0.0;
    ASSERT_TRUE(alignment->ParseStation(text, back)) << internal;
    EXPECT_NEAR(back, internal, 1e-3);
  }
}

// Interval stations are multiples of the interval in zone stations, not in internal ones: beyond
// the equation, 160 and 200 are internal 110 and 150. From 50 both neighbours, 80 and 40, lie in
// zone 1.
TEST_F(RoadAlignmentTest, IntervalStationsCrossEquationGaps) {
  alignment->SetStakingInterval(40.0);
  const struct {
    double from, next, previous;
  } cases[] = {
      {50.0, 80.0, 40.0},
      {90.0, 110.0, 80.0},    // zone station 120 lies in the gap: zone 2 from 150.01 gives 160
      {110.0, 150.0, 80.0},   // back across the gap from zone station 150.01: zone 1 from 99.99 gives 80
      {79.998, 110.0, 40.0},  // 80 lies within 5 mm: the one after it, across the gap
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_NEAR(alignment->NextIntervalStation(c.from), c.next, 1e-9);
    EXPECT_NEAR(alignment->PreviousIntervalStation(c.from), c.previous, 1e-9);
  }
}

TEST_F(RoadAlignmentTest, StakePointsTakeTheNearerOfKeyAndIntervalStations) {
  alignment->SetStakingInterval(40.0);
  CKeyPoint found;
  ASSERT_TRUE(alignment->NextStakePoint(found, CKeyPoint::At(CLocation(), 90.0), false, false, false, false));
  EXPECT_EQ(found.station, 100.0);  // the road's key point before the interval station 110
  EXPECT_EQ(found.x, 100.0);
  // The same object is start and result, so the search has to use its station before overwriting
  // it. From 100 the step gives 110; back from 110 the key point at 100 comes before the interval
  // station 80.
  ASSERT_TRUE(alignment->NextStakePoint(found, found, false, false, false, false));
  EXPECT_NEAR(found.station, 110.0, 1e-9);
  ASSERT_TRUE(alignment->PreviousStakePoint(found, found, false, false, false, false));
  EXPECT_EQ(found.station, 100.0);
  // With so small an interval the search is refused and the result cleared: found holds station
  // 100 before the call and none after it.
  alignment->SetStakingInterval(0.00005);
  EXPECT_FALSE(alignment->NextStakePoint(found, found, false, false, false, false));
  EXPECT_FALSE(found.HasStation());
}

// A negative offset looks to the other side, so the section's direction is turned by pi: 3 pi / 2
// becomes pi / 2, while offset 2 keeps 3 pi / 2. Without a cross-section the direction is the
// centreline's, 0.
TEST_F(RoadAlignmentTest, NegativeOffsetsTurnTheCrossSectionDirection) {
  const struct {
    bool crossSections;
    double offset;
    bool point;
    double y, direction;
  } cases[] = {
      {true, 2.0, true, -2.0, 3.0 * kPi / 2.0},
      {true, -2.0, true, 2.0, kPi / 2.0},
      {false, 0.0, true, 0.0, 0.0},   // no cross-section: the centreline point
      {false, -2.0, false, 0.0, 0.0}, // no cross-section and an offset: nothing
  };
  for (const auto& c : cases) {
    road.crossSections = c.crossSections;
    CLocation point;
    double direction = -1.0;
    alignment->PointAtStationOffset(point, 50.0, c.offset, nullptr, &direction);
    EXPECT_EQ(point.IsValid(), c.point) << c.offset;
    // Where no point is expected, the table's y and direction mean nothing and are not compared.
    if (!c.point) continue;
    EXPECT_NEAR(point.y, c.y, 1e-12);
    EXPECT_NEAR(direction, c.direction, 1e-12) << c.offset;
  }
}

TEST_F(RoadAlignmentTest, DisplayLineKeyPointsAndTheRest) {
  EXPECT_EQ(alignment->GetDisplayLine().GetSegmentCount(), 1);
  ASSERT_EQ(alignment->GetKeyPoints().size(), 2u);  // the start and the road's key point
  EXPECT_EQ(alignment->GetKeyPoints()[1].station, 100.0);
  // Key stations match within a tolerance: 4 mm past 100 still counts.
  EXPECT_TRUE(alignment->IsKeyStation(100.004));
  CString name;
  alignment->GetName(name);
  // The fake road answers "Main", yet the alignment reports dashes. In the same way its start
  // point stays invalid while the start key point has station 0.
  EXPECT_EQ(name, CString(u"---"));
  CLocation start;
  alignment->GetStartPoint(start);
  EXPECT_FALSE(start.IsValid());
  CKeyPoint startKey;
  alignment->GetStartKeyPoint(startKey);
  EXPECT_EQ(startKey.station, 0.0);
  EXPECT_EQ(alignment->GetStakeStation(), 0.0);
  EXPECT_EQ(alignment->GetElevType(), 3);

  // Save and Load answer true and touch no file.
  const auto path = marvek::testing::WriteFile(marvek::testing::TempDir() / "road.ini", "[Road]\r\nk=1\r\n");
  CIniFile ini;
  ASSERT_TRUE(ini.Open(false, CString(path.string())));
  EXPECT_TRUE(alignment->Save(ini, u"Road"));
  EXPECT_TRUE(alignment->Load(ini, u"Road", true));
  EXPECT_EQ(marvek::testing::ReadFile(path), "[Road]\r\nk=1\r\n");
}

TEST(RoadAlignment, WithoutARoadThereIsNone) {
  const CRoadEngine* before = SetCurrentRoadEngine(nullptr);
  EXPECT_FALSE(EnsureRoadSelected());
  EXPECT_EQ(CreateRoadForProject(u"/nowhere"), nullptr);
  CreateRoadingAlignment();
  ZtRefPtr<CRoadingAlignment> global = GetRoadingAlignment();
  ASSERT_TRUE(global);
  // Two owners: the global holder and the local pointer. Releasing the global one drops the count
  // to 1, so the object lives on here while GetRoadingAlignment already answers null.
  EXPECT_EQ(global->GetRefCount(), 2);
  double station = 0.0;
  double offset = 0.0;
  // Stations beyond the ends are allowed here, so the refusal comes from the absent road and not
  // from the end limits.
  EXPECT_FALSE(global->StationOffsetOfPoint({1.0, 2.0}, station, offset, true));
  ReleaseRoadingAlignment();
  EXPECT_EQ(global->GetRefCount(), 1);
  EXPECT_FALSE(GetRoadingAlignment());
  SetCurrentRoadEngine(const_cast<CRoadEngine*>(before));
}

}  // namespace
