#pragma once
// The point-creation modes that make one point from the current road of the road design, and the
// road picker they push:
// - CFSRoadStationOffsetMode (4142): a point at a station and offset of the road's alignment
//   (typed, or from a tap beside the road); a station typed within 0.001 of an end is taken as
//   that end, one further outside is refused;
// - CFSDeflectionFromRoadMode (4147): from the road's point at a chosen station, at a deflection
//   from the road's offset direction there;
// - CFSPointCreationSelectRoadMode (4154): a road of the design chosen by a tap or from the list,
//   the calling mode's road preselected, the map's cross-sections hidden while it runs.
// A road mode without an open road pushes the picker first; a road chosen there is the mode's road
// when it is entered again, a cancelled pick leaves the mode. A new road asks the work order's
// road sub-grade settings. The road modes show the key-in road's icon bar, whose icons switch
// between them and the key-in road modes. The elevation of a new point comes from the road
// elevation bar.
//
// User-interface thread only.

#include <memory>

#include "app/compute/creation/DirectionModes.h"
#include "app/compute/creation/StationModes.h"
#include "app/modes/pickers/RoadSelectionComponent.h"

class CFSModeToolBarForSelectRoad;
class CFSModeToolBarWithStationEdit;
class CFSRoadElevationToolbar;
class CPolyRecord;
class CRoadingAlignment;

namespace marvek::compute {

// The key-in road's icon set and the left bar showing it, for the road modes.
struct RoadOpBar;

// A station typed for the road: taken as the start `a` or end `b` when within 0.001 of it,
// refused (false) when further outside.
bool SnapRoadStation(double& station, double a, double b);
// The value rounded half away from zero to the distance display precision.
double RoundToDistancePrecision(double value);

class CFSRoadStationOffsetMode : public CFSLineStationOffsetMode {
 public:
  static constexpr int kModeId = 4142;

  CFSRoadStationOffsetMode();
  ~CFSRoadStationOffsetMode() override;
  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Resume() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  CString GetPromptText() override;
  bool OnMapTap(const CLocation& world) override;
  bool StoreResult() override;
  bool ReadEdits() override;
  void RefreshPreview() override;

  int RoadIndex() const { return m_roadIndex; }
  double Station() const { return m_down; }
  double Offset() const { return m_out; }
  CFSModeToolBarWithStationEdit* StationBar() const;
  CFSRoadElevationToolbar* ElevationBar() const { return m_elevationBar.get(); }

 private:
  void ShowStation(const CLocation& at);

  ZtRefPtr<CRoadingAlignment> m_road;
  int m_roadIndex = -1;
  std::unique_ptr<CFSRoadElevationToolbar> m_elevationBar;
  std::unique_ptr<CPolyRecord> m_record;
  std::unique_ptr<RoadOpBar> m_roadBar;
};

class CFSDeflectionFromRoadMode : public CFSAngleDistanceModeBase {
 public:
  static constexpr int kModeId = 4147;

  CFSDeflectionFromRoadMode();
  ~CFSDeflectionFromRoadMode() override;
  bool Create() override;
  bool Exit() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Resume() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CString GetPromptText() override;
  bool StoreResult() override;
  void RefreshPreview() override;
  // The station picker on the road; false when cancelled (the road picker is pushed then, or
  // with one road the mode asks to be left).
  bool ChooseStation();
  void ChooseStationAgain() override { ChooseStation(); }
  // Takes the station as the picker would; the reference is the road's offset direction there.
  void SetStation(double station);

  int RoadIndex() const { return m_roadIndex; }
  double Station() const { return m_station; }
  double ReferenceDirection() const { return m_reference; }
  CFSRoadElevationToolbar* ElevationBar() const { return m_elevationBar.get(); }

 private:
  ZtRefPtr<CRoadingAlignment> m_road;
  int m_roadIndex = -1;
  double m_station = 0, m_reference = 0;
  std::unique_ptr<CFSRoadElevationToolbar> m_elevationBar;
  std::unique_ptr<RoadOpBar> m_roadBar;
};

class CFSPointCreationSelectRoadMode : public CFSPointCreationBaseMode {
 public:
  static constexpr int kModeId = 4154;
  static constexpr unsigned kCommandByName = 20493;

  CFSPointCreationSelectRoadMode();
  ~CFSPointCreationSelectRoadMode() override;
  bool Create() override;
  bool Exit() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Deactivate() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  bool OnMapTap(const CLocation& world) override;
  void OnPublishPlanObjects() override;

  // The road chosen (-1 when none).
  int SelectedRoad() const { return m_component.GetSelectedRoad(); }
  CFSSelectRoadComponent& Component() { return m_component; }
  CFSModeToolBarForSelectRoad* RoadBar() const { return m_roadBar.get(); }

 private:
  void ShowSelection();

  CFSSelectRoadComponent m_component;
  std::unique_ptr<CFSModeToolBarForSelectRoad> m_roadBar;
  int m_caller = CFSBaseMode::kNoRequestedMode;
  bool m_sectionsHidden = false;
};

void RegisterRoadCreationModes();
void RemoveRoadCreationModes();

}  // namespace marvek::compute
