#pragma once
// The alignment side slope: a slope hung off a polyline alignment on the left or the right, with
// a cut and a fill gradient stored in the work order ("LineSideSlope"). The operator picks the
// alignment, defines the slope and stakes the catch point, the hinge on the alignment or the point
// of the slope at the position's offset, at a chosen station (station mode, stepped with +/-) or
// at the station of each position (nearest mode). Inside a bend the gradients steepen so that
// each leg keeps its slope; a sharp outside vertex is reported (6752).
//
// User-interface thread only.

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/stakeout/SideSlopeTitleBars.h"
#include "app/stakeout/StationSideSlope.h"

struct CKeyPoint;

class CFSPolyAlignmentSideSlopeDlg : public CGStationBasedSideSlope {
 public:
  static constexpr UINT kTargetPromptText = 6569;
  static constexpr UINT kHingeText = 6568, kSlopePointText = 15051, kCatchPointText = 6454;
  static constexpr UINT kStationModeText = 6728, kNearestModeText = 6729;
  static constexpr UINT kSharpVertexText = 6752;
  // The value events offered: with the slope-point target in nearest mode the navigation too.
  static constexpr unsigned kSlopePointNearestEvents = 1507, kOtherEvents = 480;

  explicit CFSPolyAlignmentSideSlopeDlg(CWnd* parent = nullptr);
  ~CFSPolyAlignmentSideSlopeDlg() override;

  // Not opened without a position (IDCANCEL) or without an alignment, a station or a slope (-1).
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;
  void ClearPlanMapObjects() override;
  void ClearSectionMapObjects() override;
  void FillOptionMenu(std::vector<CFSCorvaneMenuItem>& items) override;
  void RefreshForPosition(const CLocation& position) override;
  void ShowIntervalCaption() override;
  bool IsCatchPointTarget() override { return m_stakeTarget == 0; }
  bool IsOffsetTarget() override { return m_stakeTarget == 2; }
  bool SetStation(double station, double offset, const CLocation& location, double interval) override;
  bool AcceptStation(bool withInterval, double station, double offset) override {
    (void)withInterval;
    (void)station;
    (void)offset;
    return true;
  }
  void UpdatePlaneFromDesign(double station, double offset) override;
  bool StepStationForward() override;
  bool StepStationBack() override;
  bool SelectStation(bool withInterval) override;
  // The store key: measures a position and stakes the target there.
  void OnOK() override;
  // The stake of the target at the measured position; after a catch-point stake in station mode
  // the station advances (a sharp outside vertex asks first, 6755).
  bool MeasureAndStake(const MEASURED_POSITION& record, const CLocation& measured);
  bool StakeHingeAndStore(const MEASURED_POSITION& record, const CLocation& measured);
  using CFSStakeSideSlopeDlg::StakeSlopePointAndStore;
  bool StakeSlopePointAndStore(const MEASURED_POSITION& record, const CLocation& measured);
  static constexpr UINT kHingeReportCaption = 6757, kSlopePointReportCaption = 6758;
  static constexpr UINT kHingeRecordText = 6638, kSlopePointRecordText = 5755, kAskAtVertexText = 6755;

  virtual void UpdateHingeTarget(const CLocation& position);
  virtual void UpdateSlopePointTarget(const CLocation& position);

  // The alignment (with its elevations), the station when asked and the slope; false when any is
  // cancelled.
  bool ChooseAlignmentAndSlope(bool askStation, bool start);
  // The alignment slope dialog; OK stores the slope and the side in the work order.
  bool DefineSlope();
  // The slope plane's gradients: the defined ones, steepened inside a bend at a vertex.
  void AdjustSlopesAtVertex();
  void MoveToStation(const CKeyPoint& station);
  void SetStakeTarget(int target);
  void ChooseStakeTarget();
  void ChooseStakeMode();
  bool IsSharpOutsideVertexHere() const;

  CFSSideSlopeTitleBar m_titleBar;
  int m_stakeTarget = 0;
  SlopeSetting m_cutDefinition, m_fillDefinition;
  bool m_selecting = false;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  bool StepStation(bool forward);
  // The station after a stake in station mode: the next one automatically or by the operator's
  // choice; false when that fails.
  bool NextStationAfterStake();
  bool StakeOnSlope(const MEASURED_POSITION& record, const CLocation& measured, bool hinge);
  void ApplyBarEvents();
  static int s_firstBar, s_secondBar;
};
