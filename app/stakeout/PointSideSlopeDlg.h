#pragma once
// The point side slope: a slope that starts at one site point (the hinge) and runs out in a
// chosen direction with a cut and a fill gradient, stored in the work order. The operator stakes
// the catch point, the hinge itself or the point of the slope at the position's distance from the
// hinge (the stake target, chosen from the title bar's button). Positions whose foot on the slope
// line lies behind the hinge are guided to the hinge.
//
// User-interface thread only.

#include "app/stakeout/SideSlopeDlg.h"
#include "app/stakeout/SideSlopeTitleBars.h"

class CFSPointSideSlopeDlg : public CFSStakeSideSlopeDlg {
 public:
  static constexpr UINT kCaptionText = 6637;
  static constexpr UINT kTargetPromptText = 6569;
  static constexpr UINT kHingeText = 6570, kSlopePointText = 15051, kCatchPointText = 6454;
  // The value events of the bars offered: ahead/back, station, cut/fill and the GNSS bars.
  static constexpr unsigned kBarEvents = 64 | 0x1A6;

  explicit CFSPointSideSlopeDlg(CWnd* parent = nullptr);
  ~CFSPointSideSlopeDlg() override;

  // Not opened without a position or with the slope's definition cancelled (IDCANCEL).
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;
  void ClearPlanMapObjects() override;
  void ClearSectionMapObjects() override;
  void FillOptionMenu(std::vector<CFSCorvaneMenuItem>& items) override;
  void RefreshForPosition(const CLocation& position) override;
  void ShowIntervalCaption() override;
  bool UseStakeNavigationBars() override { return true; }
  // The store key: measures a position and stakes the target there.
  void OnOK() override;
  bool MeasureAndStake(const MEASURED_POSITION& record, const CLocation& measured);
  bool StakePointHingeAndStore(const MEASURED_POSITION& record, const CLocation& measured);
  bool StakePointSlopePointAndStore(const MEASURED_POSITION& record, const CLocation& measured);
  // The rails at the catch point found at the measured position.
  bool StakeBatterRailAndStore(const MEASURED_POSITION& record, const CLocation& measured, double station,
                               const CLocation& designLocation, const SlopeFeatureRecord& feature) override;
  // The hinge point as the slope's reports carry it.
  SlopeFeatureRecord HingeFeature(const CLocation& at) const;
  static constexpr UINT kHingeReportCaption = 6609, kSlopePointReportCaption = 6758;
  static constexpr UINT kHingeRecordText = 6742, kSlopePointRecordText = 5755;
  virtual bool IsCatchPointTarget() { return m_stakeTarget == 0; }
  virtual bool IsOffsetTarget() { return m_stakeTarget == 2; }

  // The point slope definition dialog, seeded with the slope; OK takes its hinge, direction and
  // slopes. False when cancelled.
  bool DefinePointSlope();
  // The stake target's pop-up (catch point, hinge, slope point).
  void ChooseStakeTarget();
  void SetStakeTarget(int target);
  // The slope definition read from the work order: the hinge from the stored point's name (the name
  // emptied when no site point has it), the direction and the slopes.
  void LoadStoredSlope();

  CFSPointSlopeTitleBar m_titleBar;
  int m_stakeTarget = 0;
  CString m_hingeName;
  CLocation m_slopePoint{0.0, 0.0, kNullValue};
  marvek::stakeout::PointSlope m_state;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  static int s_firstBar, s_secondBar;
};
