#pragma once
// The point-creation modes that put a point at an angle and a distance from a known position, and
// the small modes around them:
// - CFSDeflectionFromLineMode (4137): from a temporary line's point at a chosen station, at a
//   deflection from the direction of the line's offsets there;
// - CFSPointInDirectionMode (4140): from an origin, in a direction at a distance; every stored
//   point becomes the next origin, and a chain that comes back within 0.1524 m of its first origin
//   asks whether it closes;
// - CFSPointCreationSelectPointMode (4153): the origin picker (the caller's origin preselected);
// - CFSPointCreationDeletePointsMode (4155): stakeout points selected on the map and deleted, the
//   last one selected drawn red, the others blue, the last deletion undone.
// Angles are radians counter-clockwise from east; the entries show them as azimuths of the site.
//
// User-interface thread only.

#include <memory>

#include "app/compute/creation/PointCreation.h"
#include "app/modes/pickers/SelectionComponents.h"
#include "common/values/RefCount.h"

class CFSModeCompoundToolBarForVDistEdit;
class CFSModeToolBarForSelectPoint;
class CFSModeToolBarWithHOffsetEdit;
class CAlignment;
class CPolyAlignment;

namespace marvek::compute {

// The turn buttons' commands and their quarter turns (20502 clockwise, 20503 counter-clockwise;
// swapped under the counter-clockwise display conventions 3 and 4).
inline constexpr unsigned kCommandTurnClockwise = 20502, kCommandTurnCounterClockwise = 20503;
double QuarterTurnOf(unsigned command);
// The station interval for the station picker: the line's own when above 0, else the setting,
// else 25 project units for feet and 10 m otherwise.
double StationIntervalFor(const CAlignment& line);
double GetDefaultLineStationInterval();
// The direction of the line's offsets at the station: from its point there towards its point at
// `distance` out (10 when the distance is 0 or below 0.0001 in size).
double OffsetDirectionAt(const CPolyAlignment& line, double station, double distance);

// The base of the angle-and-distance modes: the angle entry with its turn buttons, the distance
// entry, the preview.
class CFSAngleDistanceModeBase : public CFSPointCreationBaseMode {
 public:
  // `verticalDistance`: the mode has the vertical-distance bar (the road's modes their own).
  CFSAngleDistanceModeBase(double angle, const char* toolbarClass, bool verticalDistance = true);
  ~CFSAngleDistanceModeBase() override;
  bool Create() override;
  CFSModeCompoundToolBarForVDistEdit* VerticalDistanceBar() const { return m_vdistBar.get(); }
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  CFSModeToolBar* CreateToolbar() override;
  bool ReadEdits() override;
  virtual void RefreshPreview() = 0;
  // The angle and distance as if typed (the angle in the internal sense).
  void SetValues(double angle, double distance);
  void Turn(unsigned command);

  double Angle() const { return m_angle; }
  double DistanceValue() const { return m_distance; }
  const CLocation& NewPoint() const { return m_newPoint; }

 protected:
  CFSModeToolbarWithPromptAndEdit* PromptBar() const;
  void ShowValues();
  // The station picker without offset on the line (its interval settled first) from `station`;
  // the picked station, or false when cancelled.
  static bool PickStation(CAlignment& line, double& station);
  // The back key of the deflection modes: the station chosen again (ChooseStationAgain), the bars
  // laid out again; 20481 taken. False for other codes.
  bool OnDeflectionCommand(unsigned code);
  virtual void ChooseStationAgain() {}

  double m_angle;
  double m_distance = 10;
  CLocation m_newPoint{kNullValue, kNullValue, kNullValue};
  std::unique_ptr<CFSModeToolBarWithHOffsetEdit> m_distanceBar;
  std::unique_ptr<CFSModeCompoundToolBarForVDistEdit> m_vdistBar;
  ModeItems m_turnButtons;

 private:
  const char* m_toolbarClass;
  bool m_withVerticalDistance;
};

class CFSDeflectionFromLineMode : public CFSAngleDistanceModeBase {
 public:
  static constexpr int kModeId = 4137;
  CFSDeflectionFromLineMode();
  bool Exit() override;
  bool Enter(CFSBaseMode* previous) override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CString GetPromptText() override;
  bool StoreResult() override;
  void RefreshPreview() override;
  void OnElevationChoiceChanged() override;
  // The station picker on the line; false when cancelled (the line selection is pushed then).
  bool ChooseStation();
  void ChooseStationAgain() override { ChooseStation(); }
  // Takes the station as the picker would and works the reference direction out.
  void SetStation(double station);

  double Station() const { return m_station; }
  double ReferenceDirection() const { return m_reference; }
  const CPolyAlignment* Line() const { return m_line.Get(); }

 private:
  ZtRefPtr<CPolyAlignment> m_line;
  double m_station = 0, m_reference = 0;
};

class CFSPointInDirectionMode : public CFSAngleDistanceModeBase {
 public:
  static constexpr int kModeId = 4140;
  static constexpr double kClosure = 0.1524;
  CFSPointInDirectionMode();
  bool Create() override;
  bool Exit() override;
  bool Enter(CFSBaseMode* previous) override;
  int GetModeId() override { return kModeId; }
  CString GetPromptText() override;
  void UndoLast() override;
  bool OnMapTap(const CLocation& world) override;
  bool StoreResult() override;
  void RefreshPreview() override;
  void OnElevationChoiceChanged() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;

  const CLocation& Origin() const { return m_origin; }
  const CString& OriginName() const { return m_originName; }
  int StoredCount() const { return m_stored; }

 private:
  // Stores one point there; the new record becomes the origin.
  bool StoreOne(const CLocation& position);

  CLocation m_origin{kNullValue, kNullValue, kNullValue};
  CString m_originName;
  CLocation m_firstOrigin{kNullValue, kNullValue, kNullValue};
  int m_stored = 0;
  CFSSelectPointComponent m_picker;
};

class CFSPointCreationSelectPointMode : public CFSPointCreationBaseMode {
 public:
  static constexpr int kModeId = 4153;
  static constexpr unsigned kCommandByName = 20493;
  CFSPointCreationSelectPointMode();
  ~CFSPointCreationSelectPointMode() override;
  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  void UndoLast() override;
  bool OnMapTap(const CLocation& world) override;
  bool StoreResult() override;

  const CLocation& ChosenPosition() const { return m_chosen; }
  const CString& ChosenName() const { return m_chosenName; }
  CFSSelectPointComponent& Picker() { return m_picker; }

 private:
  void Refresh();

  CFSSelectPointComponent m_picker;
  CLocation m_chosen{kNullValue, kNullValue, kNullValue};
  CString m_chosenName;
  bool m_hasPick = false;
  std::unique_ptr<CFSModeToolBarForSelectPoint> m_pointBar;
  int m_caller = CFSBaseMode::kNoRequestedMode;
};

class CFSPointCreationDeletePointsMode : public CFSPointCreationBaseMode {
 public:
  static constexpr int kModeId = 4155;
  static constexpr unsigned kCommandByName = 20493;
  CFSPointCreationDeletePointsMode();
  ~CFSPointCreationDeletePointsMode() override;
  bool Create() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  CString GetPromptText() override;
  void ResetSelection() override;
  void UndoLast() override;
  bool OnMapTap(const CLocation& world) override;
  bool StoreResult() override;

  CFSDeleteStakeoutPointsComponent& Component() { return m_component; }

 private:
  void Refresh();

  CFSDeleteStakeoutPointsComponent m_component;
  std::unique_ptr<CFSModeToolBarForSelectPoint> m_pointBar;
};

}  // namespace marvek::compute
