#pragma once
// Tests: a hand-built road cross-section, a test mode on the selection base and a host that
// records what the mode hands it.

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/geometry/road/RoadwayXSection.h"
#include "app/modes/framework/ModeHost.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/roadstake/RoadFeatureBaseMode.h"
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

}  // namespace marvek::roadstake::testing
