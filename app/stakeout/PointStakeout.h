#pragma once
// Point stakeout: the mode (4178) that guides the operator to a chosen design point, measures
// the staked point and stores it against the design point after the report; its host map dialog;
// the dialog that chooses the next point; the dialog that changes the staking elevation.
//
// The target is held by its name and looked up in the document whenever it is used, so that a
// point deleted in the stakeout-point editor or the point creation is never reached: a target
// that is gone is cleared (no map target; a store then ends without a word).
//
// User-interface thread only.

#include "app/modes/framework/ModeDlg.h"
#include "app/modes/pickers/PointPickers.h"
#include "app/stakeout/StakeoutModes.h"
#include "app/ui/controls/EditControls.h"
#include "app/ui/dialogs/FSDialog.h"

class CPointRecord;

// The name of the point staked last, kept between point stakeouts (empty after a store).
CString& CurrentStakePointName();

class CFSStakeoutPointMode : public CFSStakeoutObjMode {
 public:
  static constexpr int kModeId = 4178;
  static constexpr unsigned kCommandTurn = 14081;
  static constexpr int kPointValueBarMask = 0x1A6;

  CFSStakeoutPointMode();
  ~CFSStakeoutPointMode() override;

  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Deactivate() override;
  void OnPosition(const void* record, const void* position, std::intptr_t value, std::uint8_t changed) override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  void OnPublishPlanObjects() override;
  bool OnSoftKeyChar(int key) override;
  void OnOptionMenu(std::intptr_t menu) override;
  void StakeAndStore() override;
  bool EnterApproachView(const CLocation& target) override;

  // While a turn is pending: with `finished` false the mode, with it true none (the turn done).
  virtual CFSStakeoutPointMode* FinishTurnRequest(bool finished);

  // The choice of the next point (`preselect`: the target shown as chosen); the stakeout-point
  // editor when asked for, then the choice again. False when cancelled.
  bool SelectNextPoint(bool preselect);
  // The point becomes the target (nothing for none).
  void SetTarget(CPointRecord* point);
  // The target as the document holds it now; a target that is gone is cleared (null).
  CPointRecord* Target();
  const CString& TargetName() const { return m_targetName; }
  // The target's x and y with the staking elevation; null without a target.
  CLocation GetStakeDesignPosition();
  void StakePointAndStore(const MEASURED_POSITION& measured, const CLocation& position);
  void TurnToTarget();
  // Key '3': the staking elevation of the target.
  void ChangeStakeElevation();

  double StakeElevation() const { return m_stakeElevation; }
  int ElevationChoice() const { return m_elevationChoice; }

 private:
  void ClearTarget();
  // The chosen children of the two bars while point stakeout is away.
  static int s_firstBar, s_secondBar;

  CString m_targetName;
  double m_stakeElevation;
  int m_elevationChoice = 0;
  std::uint8_t m_turnRequested = 0;
};

// The next point to stake: stakeout, control and drawing points (kinds 0x5F) by tap, name or
// list; the bitmap button of its title bar ends it with 17185 (the stakeout-point editor). OK
// needs a point, a position source and, for a point without elevation, the control-point editor.
class CFSSelectStakeoutPtDlg : public CFSSelectPointDlg {
 public:
  static constexpr std::int32_t kKinds = 0x5F;
  static constexpr UINT kCmdEditPoints = 17185;
  static constexpr UINT kEditBitmap = 14337;

  explicit CFSSelectStakeoutPtDlg(bool preselect, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnPositionChanged(const void* record, const CLocation& position, bool changed) override;

  bool m_preselectMode;
  std::uint8_t m_elevationEdited = 0;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CFSBitmapButton m_editButton;
};

// The staking elevation of a point: an elevation, or an offset from the point's own elevation
// (only for a point that has one).
class CFSChangeStkPtElev : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20586;
  static constexpr int kElevationEdit = 2482, kOffsetEdit = 2483, kElevationRadio = 1032, kOffsetRadio = 1033,
                       kInfoText = 1007;

  explicit CFSChangeStkPtElev(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  CString m_pointName;
  double m_result;
  double m_pointElevation;
  double m_elevation;
  double m_offset = 0.0;
  int m_choice = 0;
  bool m_hasElevation = true;
  CString m_info;

 private:
  CFSUnitValueEdit m_elevationEdit, m_offsetEdit;
};

// The host map dialog of point stakeout: OK when the modes end with 1, else Cancel.
class CFSStakeoutPointDlg : public CFSStakeoutHostDlg {
 public:
  explicit CFSStakeoutPointDlg(CWnd* parent = nullptr) : CFSStakeoutHostDlg(parent, CFSStakeoutPointMode::kModeId) {}
};
