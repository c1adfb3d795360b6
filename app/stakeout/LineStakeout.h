#pragma once
// Line stakeout: the mode (4177) that stakes along the work order's working alignment, in one of
// two ways kept in the setting "IntervalMode":
// - stations (interval mode 0, option 2): the operator chooses a station and offset; in/out and
//   ahead/back guide to it along the line's direction there; each store steps the station by
//   the line's interval (or opens the station choice again);
// - line (interval mode 1, option 3): the target is the line's point nearest the position (the
//   nearer end beyond the ends); the measured point's station and offset are recorded.
// Its host map dialog, and CFSStakeoutPtBar (the cut/fill and design elevation of a point).
//
// User-interface thread only.

#include <cstdint>

#include "app/fieldwork/CutFillBar.h"
#include "app/fieldwork/ValueBars.h"
#include "app/modes/framework/ModeDlg.h"
#include "app/stakeout/StakeoutDlg.h"
#include "app/stakeout/StakeoutModes.h"
#include "app/ui/bars/CompoundToolBar.h"
#include "app/ui/bars/Toolbar.h"

class CFSStakeoutPtBar : public CFSToolbar {
 public:
  CFSStakeoutPtBar();
  ~CFSStakeoutPtBar() override;
  // The design point's elevation, and the position's elevation minus it (null unless both have
  // one).
  void Update(const CLocation& position, const CLocation& design);

  CFSCutFillItem m_cutFillItem;
  CFSDsnBtnGradeItem m_gradeItem;
};

class CFSStakeoutLineMode : public CFSStakeoutObjMode {
 public:
  static constexpr int kModeId = 4177;
  static constexpr unsigned kCommandLeave = 2;
  static constexpr unsigned kCommandChooseWay = 17746;
  static constexpr int kOptionStations = 2, kOptionLine = 3;
  static constexpr int kStationsMask = 480, kLineMask = 0x5A3;

  CFSStakeoutLineMode();
  ~CFSStakeoutLineMode() override;

  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Deactivate() override;
  void OnPosition(const void* record, const void* position, std::intptr_t value, std::uint8_t changed) override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  void OnPublishPlanObjects() override;
  void OnBeforeMapCommand() override { m_mapCommandBusy = 1; }
  void OnAfterMapCommand() override;
  bool OnSoftKeyChar(int key) override;
  void OnOptionMenu(std::intptr_t menu) override;
  void StakeAndStore() override;
  void ShowIntervalCaption() override;
  void SetOption(int option) override;
  bool EnterApproachView(const CLocation& target) override;
  void LeaveApproachView() override;

  // A measured point stored as a survey point with its station and offset on the line.
  virtual void StoreMeasuredPoint(const MEASURED_POSITION& measured, const CLocation& position);

  // The stake station and offset with the stake point and the line's point there.
  void SetStation(double station, double offset, const CLocation& stake, const CLocation& line);
  // The station choice from the values given; false when cancelled.
  bool ChooseStationFromPosition(double station, double offset, const CLocation& stake, const CLocation& line);
  // The line to stake (and, when asked, the station on it); false when cancelled.
  bool SelectLineAndStation(bool askStation, bool onEntry);
  void NextStationAfterStore();
  // The + and - keys in stations staking.
  void StepStation(bool forward);
  void StakeLineAndStore(const MEASURED_POSITION& measured, const CLocation& position);
  // Switches between stations (2) and line (3) staking as the way choice does.
  void SwitchWay(int option);

  bool IsLineStaking() const { return m_option != kOptionStations; }
  double StakeStation() const { return m_stakeStation; }
  double StakeOffset() const { return m_stakeOffset; }
  const CLocation& StakePoint() const { return m_stakePoint; }
  const CLocation& LinePoint() const { return m_linePoint; }
  double PositionStation() const { return m_positionStation; }
  double PositionOffset() const { return m_positionOffset; }
  double LineDirection() const { return m_lineDirection; }
  CFSDirectionsBar& DirectionsBar() { return m_directionsBar; }
  CFSStakeoutPtBar& PointBar() { return m_pointBar; }

 private:
  void RefreshOkKey();
  void SaveBars(bool lineSet);
  void ShowBars(bool lineSet);
  void ApplyMapOrientation();
  void LayOutAgain();
  void ShowTitleStation(double station);
  // The line's point at the position's station (its nearest point), null beyond its ends.
  CLocation NearestPointOnLine(const CAlignment& line, double station) const;

  CFSDirectionsBar m_directionsBar;
  CFSStakeoutPtBar m_pointBar;
  CFSStationOffsetBar m_stationOffsetBar;
  CFSCompoundToolBar m_valueBar;
  CLocation m_stakePoint, m_linePoint, m_startPoint, m_endPoint;
  double m_stakeStation, m_stakeOffset, m_positionStation, m_positionOffset;
  double m_startStation, m_endStation, m_lineDirection;
  std::uint8_t m_mapCommandBusy = 0;
  int m_askPointCode = 1;
  CString m_okKeyTextStations;
};

// The host map dialog of line stakeout: OK when the modes end with 1, else Cancel.
class CFSStakeoutLineModeDlg : public CFSStakeoutHostDlg {
 public:
  explicit CFSStakeoutLineModeDlg(CWnd* parent = nullptr) : CFSStakeoutHostDlg(parent, CFSStakeoutLineMode::kModeId) {}
};
