#pragma once
// Tests: a hand-built road cross-section, a test mode on the selection base and a host that
// records what the mode hands it.

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/geometry/alignment/tests/StubRoadEngine.h"
#include "app/geometry/road/RoadwayXSection.h"
#include "app/modes/framework/ModeHost.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/ChoiceMenu.h"
#include "app/roadstake/RoadFeatureBaseMode.h"
#include "platform/testing/UiTest.h"
#include "platform/testing/TestSupport.h"

namespace marvek::roadstake::testing {

inline ZtRefPtr<CRoadXSectionNode> Node(int id, double x, double y, const char16_t* name = u"") {
  return new CRoadXSectionNode(id, CString(name), CLocation(x, y), CLocation(1000 + x, 2000, y));
}

template <class Segment = CRoadXSectionSegment>
ZtRefPtr<Segment> Chain(ZtRefPtr<Segment> segment, std::initializer_list<ZtRefPtr<CRoadXSectionNode>> nodes) {
  for (const auto& n : nodes) segment->AddNode(n);
  return segment;
}

// One roadway: a fill tie on the left from (-7, 8.5) to the edge (-4, 10), the road over the
// centre line (0, 10.08) to the right edge (4, 10), a cut tie on the right out to (7, 11).
class TestSection : public CRoadXSection {
 public:
  TestSection() : roadway(new CRoadwayXSection(CString(u"Main"), 0)) {
    SetPlacement(CLocation(1000, 2000), 0);
    leftTie = Chain(ZtRefPtr<CRoadXSectionSegment>(new CRoadXSectionSegment(kFillTie, true)),
                    {Node(1, -7, 8.5), Node(2, -4, 10, u"EPL")});
    road = Chain(ZtRefPtr<CRoadXSectionSegment>(new CRoadXSectionSegment(kRoadSegment, false)),
                 {Node(2, -4, 10, u"EPL"), Node(3, -2, 10.04), Node(4, 0, 10.08, u"CL"), Node(5, 2, 10.04),
                  Node(6, 4, 10, u"EPR")});
    rightTie = Chain(ZtRefPtr<CRoadXSectionSegment>(new CRoadXSectionSegment(kCutTie, true)),
                     {Node(6, 4, 10, u"EPR"), Node(7, 7, 11)});
    roadway->AddSegment(leftTie);
    roadway->AddSegment(road);
    roadway->AddSegment(rightTie);
    AddRoadway(roadway);
  }
  void SectionToWorld(CLocation& out, const CLocation& section) const override {
    out = CLocation(1000 + section.x, 2000, section.y);
  }
  CLocation GetOrigin() const override { return CLocation(1000, 2000, 10.08); }
  double GetStation() const override { return 120.0; }

  ZtRefPtr<CRoadwayXSection> roadway;
  ZtRefPtr<CRoadXSectionSegment> leftTie, road, rightTie;
};

// The hand-built section placed at a station of TestRoad, its offsets to the north; without
// node 5 where asked.
class StationSection : public TestSection {
 public:
  explicit StationSection(double station, bool withoutNode5 = false) : m_station(station) {
    SetPlacement(CLocation(900 + station, 2000), kPi / 2);
    if (!withoutNode5) return;
    for (std::intptr_t i = road->nodes.GetSize() - 1; i >= 0; --i)
      if (road->nodes[i]->nodeId == 5) road->nodes.RemoveAt(i);
  }
  void SectionToWorld(CLocation& out, const CLocation& section) const override {
    CRoadXSection::SectionToWorld(out, section);
  }
  CLocation GetOrigin() const override { return CLocation(900 + m_station, 2000, 10.08); }
  double GetStation() const override { return m_station; }

 private:
  double m_station;
};

// An east-running road from x = 900 (station 0) to 1100 (station 200), positive offsets to the
// north, its centre line at elevation 100 rising `rise` per metre of station, one zone, made
// the current road for its life. Cross-sections at the stations listed, or at every station.
class TestRoad : public ::marvek::testing::StubRoadEngine {
 public:
  TestRoad() : m_before(SetCurrentRoadEngine(this)) {}
  ~TestRoad() override { SetCurrentRoadEngine(m_before); }
  double GetEndStation() const override { return 200; }
  bool StationOffsetOfPoint(const CLocation& p, double& station, double& offset) const override {
    if (!located || p.x < 900 || p.x > 1100) return false;
    station = p.x - 900;
    offset = p.y - 2000;
    return true;
  }
  bool PointAtStation(double station, CLocation& point, double& direction) const override {
    if (station < 0 || station > 200) return false;
    point = CLocation(900 + station, 2000, 100 + rise * station);
    direction = kPi / 2;
    return true;
  }
  ZtRefPtr<CRoadCrossSection> GetCrossSectionAt(double station) const override {
    if (!everyStation && !std::count(sections.begin(), sections.end(), station)) return nullptr;
    return ZtRefPtr<CRoadCrossSection>(new StationSection(station, lost.count(station) > 0));
  }
  bool InternalToZoneStation(double station, double& zoneStation, int& zone) const override {
    zoneStation = station;
    zone = 1;
    return true;
  }
  bool ZoneToInternalStation(double zoneStation, int, double& station) const override {
    station = zoneStation;
    return true;
  }

  bool located = true, everyStation = false;
  double rise = 0.0;
  std::vector<double> sections;
  std::set<double> lost;

 private:
  CRoadEngine* m_before;
};

// The base with its pure operations answered: stepping moves the selection's feature node.
class TestMode : public CFSSelectRoadFeatureBaseMode {
 public:
  int GetModeId() override { return 4171; }
  CFSModeToolBar* CreateToolbar() override { return new CFSModeToolBar(47); }
  bool IsPickingNode() override { return true; }
  bool IsPickingSegment() override { return false; }
  bool SelectPreviousFeature() override {
    calls.push_back(-1);
    return true;
  }
  bool SelectNextFeature() override {
    calls.push_back(+1);
    return true;
  }
  double GetPickDistance() const override { return pick; }
  using CFSSelectRoadFeatureBaseMode::m_sectionObjects;

  double pick = 1.0;
  std::vector<int> calls;
};

// Records posted mode messages, the cross-section objects and positions handed over.
struct RecordingHost {
  std::vector<std::pair<std::intptr_t, std::intptr_t>> posted;
  int sectionObjectCalls = 0, positions = 0;
  bool sectionViewActive = true;
  modes::ModeSectionPosition lastPosition;

  template <int N>
  static std::intptr_t Entry(std::intptr_t first, std::intptr_t second, std::intptr_t third, void* context) {
    auto* host = static_cast<RecordingHost*>(context);
    (void)third;
    if (N == modes::kHostPostMessage && first == modes::kModeMessage) host->posted.emplace_back(second, third);
    if (N == modes::kHostSetSectionMapObjects) ++host->sectionObjectCalls;
    if (N == modes::kHostShowPosition) {
      ++host->positions;
      host->lastPosition = *reinterpret_cast<const modes::ModeSectionPosition*>(first);
    }
    if (N == modes::kHostIsCrossSectionViewActive) return host->sectionViewActive ? 1 : 0;
    return 1;
  }
  template <int... N>
  modes::ModeHostCallbacks Table(std::integer_sequence<int, N...>) {
    modes::ModeHostCallbacks table;
    table.host = this;
    ((table.entries[N] = &Entry<N>), ...);
    return table;
  }
  modes::ModeHostCallbacks Table() { return Table(std::make_integer_sequence<int, modes::ModeHostCallbacks::kEntries>{}); }
};

// Keeps the settings the modes read and puts them back.
class SettingsKeeper {
 public:
  SettingsKeeper() : m_roadway(gWorkOrder.Roadway), m_display(gWorkOrder.Display), m_units(gSite.Units) {
    gWorkOrder.Roadway.Subgrade = 0;
    gWorkOrder.Display.XSectionSlope = true;
    gSite.Units.GridDirection = 1;
  }
  ~SettingsKeeper() {
    gWorkOrder.Roadway = m_roadway;
    gWorkOrder.Display = m_display;
    gSite.Units = m_units;
  }

 private:
  decltype(gWorkOrder.Roadway) m_roadway;
  decltype(gWorkOrder.Display) m_display;
  decltype(gSite.Units) m_units;
};

// The shared selection record and cross-section of a mode dialog, released at the end.
struct SharedScope {
  explicit SharedScope(ZtRefPtr<CRoadXSection> section) {
    Shared().selection = new CStakeoutFeatureSettingItems;
    Shared().crossSection = std::move(section);
  }
  ~SharedScope() {
    ResetSharedSelection();
    Shared().selection = nullptr;
  }
  CStakeoutFeatureSettingItems& record() { return *Shared().selection; }
};

// A work order file of the given lines, open for the test and closed (settings reset) at its end.
class WorkOrderFile {
 public:
  explicit WorkOrderFile(const char* name, const std::string& text = "[Roadway]\n")
      : m_path(marvek::testing::MakeTempSubdir(name) / "WorkOrder.ini") {
    std::ofstream(m_path) << text;
    Reload();
  }
  ~WorkOrderFile() {
    CloseWorkOrderSettings();
    ResetWorkOrderSettings();
  }
  // What the file holds now, read again from scratch.
  void Reload() {
    CloseWorkOrderSettings();
    ResetWorkOrderSettings();
    LoadWorkOrderSettings(CString(m_path.u16string().c_str()));
  }
  std::string Text() const { return marvek::testing::ReadFile(m_path); }

 private:
  std::filesystem::path m_path;
};

inline ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> Segment(const char16_t* name,
                                                           std::initializer_list<ZtRefPtr<CRoadXSectionNode>> nodes,
                                                           bool tie = false) {
  return Chain(ZtRefPtr<CRoadXSectionOrigAndOffsetSegment>(new CRoadXSectionOrigAndOffsetSegment(kRoadSegment, tie, CString(name))),
               nodes);
}

// A selection mode on the hand-built section with the shared record, its host recorded; the
// mode is left and the menu script dropped at the end.
template <class Mode>
class SelectionModeTest : public ::marvek::testing::DialogTest {
 protected:
  SelectionModeTest() : section(new TestSection), shared(section) {
    mode.m_host = host.Table();
    GetGlobalMap().SetCrossSectionMirrored(false);
  }
  ~SelectionModeTest() override {
    SetChoiceMenuScript(nullptr);
    if (entered) {
      mode.Deactivate();
      mode.Exit();
    }
  }
  void Start() {
    ASSERT_TRUE(mode.Create());
    ASSERT_TRUE(mode.Enter(nullptr));
    entered = true;
  }
  void Tap(double x, double y) {
    CLocation at(x, y);
    mode.OnModeCommand(modes::kModeCodeTap, reinterpret_cast<std::intptr_t>(&at));
  }
  bool Posted(std::intptr_t code, std::intptr_t argument) const {
    return std::find(host.posted.begin(), host.posted.end(), std::make_pair(code, argument)) != host.posted.end();
  }
  CStakeoutFeatureSettingItems& r() { return *mode.m_selection; }

  SettingsKeeper settings;
  RecordingHost host;
  ZtRefPtr<TestSection> section;
  SharedScope shared;
  Mode mode;
  bool entered = false;
};

}  // namespace marvek::roadstake::testing
