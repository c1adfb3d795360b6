#pragma once
// CFSStakeSideSlopeDlg: the base of the field-work dialogs that stake side slopes (the point slope,
// the slopes hung off an alignment and the roadway's slopes). It keeps the slope being staked, the
// results of the last position (catch point, lateral offset, distance to the catch point, cut/fill
// and slope elevation), a short ground profile of the last positions, and draws the hinge, the
// slopes, the profile and the way to the catch point in the cross-section view and the line of
// sight of an oriented total station in the plan view. Keys: '2' the stakeout settings menu,
// Ctrl+E the settings of the catch-point method in use.
//
// Position updates are ignored while `m_busyCount` is above 0: a stake routine or a station change
// raises it for as long as its dialogs are open, so that a position arriving meanwhile changes
// neither the slope nor its catch point.
//
// The subclasses set the slope plane and compute the targets for each position in
// RefreshForPosition.
//
// User-interface thread only.

#include "app/stakeout/GroundProfile.h"
#include "app/stakeout/SideSlopeGuidance.h"
#include "app/stakeout/SlopePlane.h"
#include "app/geometry/road/RoadTie.h"  // the catch-point report holds a road tie
#include "app/stakeout/SlopeReports.h"
#include "app/stakeout/StakeoutDlg.h"
#include "app/ui/bars/Toolbar.h"

class CFSStakeSideSlopeDlg : public CFSStakeoutDlg {
 public:
  static constexpr UINT kOkKeyText = 5055;
  static constexpr UINT kCatchLabelText = 6622;
  static constexpr UINT kStationTitleText = 6705;
  static constexpr UINT kCatchReportCaption = 6751, kCatchRecordText = 15096;
  static constexpr COLORREF kRed = 255, kBlue = 0xFF0000, kGreen = 0xFF00, kGrey = 0x808080, kBlack = 0;

  explicit CFSStakeSideSlopeDlg(CWnd* parent = nullptr);
  ~CFSStakeSideSlopeDlg() override;

  BOOL OnInitDialog() override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;
  void OnPositionChanged(const void* record, const CLocation& position, bool changed) override;
  // The temporary objects cleared; the line of sight of an oriented total station to the
  // position while the plan view is not locked to a box.
  void ClearPlanMapObjects() override;

  // True adds the ahead/back and station/offset bars to the dual-stake dialog.
  virtual bool UseStakeNavigationBars() { return false; }
  // The hinge, the slopes in use, the ground profile and, when asked, the way from the position
  // to the catch point, in the cross-section view.
  virtual void DrawSectionObjects(bool showStakeGuide);
  // In the cross-section view the way from the position across to the catch point's offset (green)
  // and down or up to it (grey), a marker where they meet.
  void DrawWayToCatchPoint(bool filled, int shape);
  // The catch point staked at the measured position, single or dual by the catch-point method, or
  // the batter rail (method 2); false, nothing stored, when a check or dialog refuses.
  virtual bool StakeAndStore(const MEASURED_POSITION& record, const CLocation& measured, double station,
                             const CLocation& designLocation, const SlopeFeatureRecord& feature);
  virtual bool StakeBatterRailAndStore(const MEASURED_POSITION& record, const CLocation& measured, double station,
                                       const CLocation& designLocation, const SlopeFeatureRecord& feature) = 0;
  // The slope plane's catch point for a position (on the dialog's ground angle) and the slope's
  // elevation there; false when none.
  virtual bool FindCatchPoint(const CLocation& position, CLocation& catchPoint, double& slopeElevation);

  // The catch point for the measured position (lifted by the nail offset) into the report with
  // the slope and its geometry; `found` the catch point, m_catchPoint the point staked (the
  // measured one, at the slope's elevation with a nail offset). False when there is none.
  virtual bool FillCatchPointReport(CStakeCatchPointReport& report, const CLocation& measured,
                                    const MEASURED_POSITION& record, const CLocation& designLocation,
                                    const SlopeFeatureRecord& feature, double station, CLocation& found);
  // The single or dual catch-point stake: the catch point found with the position lifted by the
  // nail offset (none: nothing stored), the report confirmed, the design point and the staked
  // point stored with the record line; the dual stake's second stake, then the work report's
  // entry (the dual one only when the second stake was confirmed).
  bool StakeCatchPointAndStore(CStakeCatchPointReport& report, const CLocation& measured,
                               const MEASURED_POSITION& record, const CLocation& designLocation,
                               const SlopeFeatureRecord& feature, double station);
  // The two rail stakes from the rail report (the inner stake first, the outer from its direction
  // and distance), then the catch point stored at `catchDesign`, the record line and the rail
  // entry; false when either dialog is cancelled or the store is refused.
  bool StakeRailsAndStore(const CStakeCatchPointReport& report, const MEASURED_POSITION& record,
                          const CLocation& measured, const CLocation& catchDesign, const CLocation& designLocation);
  // A staked point of the slope (the hinge or a point on it) with its report, record line and work
  // report entry.
  bool StakeSlopePointAndStore(CStakeSlopeReport& report, const MEASURED_POSITION& record, const CLocation& measured,
                               const CLocation& design, UINT caption, UINT recordText);

  // The position joins the ground profile (in the cross-section view's coordinates).
  void AddProfilePoint(const CLocation& position);
  // The vertical offset to the nail of the catch-point method in use (single or dual stake; 0
  // for rails or an unset setting).
  static double NailOffset();
  // The slope's catch point with the position lifted by the nail offset.
  marvek::stakeout::CatchPointFinder LiftedCatchFinder();
  // The guidance of one position to the field-work values and the OK key.
  void ShowGuidance(const marvek::stakeout::SlopeGuidance& guidance);

  bool IsBusy() const { return m_busyCount > 0; }

  CFSSlopePlane m_slope;
  CLocation m_designLocation{0.0, 0.0};
  double m_slopeDirection = 0.0;
  CLocation m_catchPoint{kNullValue, kNullValue, kNullValue};
  double m_lateralOffset = kNullValue;
  double m_distanceToCatch = kNullValue;
  double m_cutFill = kNullValue;
  double m_slopeElevation = kNullValue;
  marvek::stakeout::GroundProfile m_profile;
  double m_groundAngle = 0.0;
  CFSGoBar m_goBar;
  bool m_outsideWedge = false;
  marvek::stakeout::VertexWedge m_vertexWedge;
  int m_busyCount = 0;
  CString m_catchLabel;
  CString m_stationTitleFormat;

 protected:
  // The map's target goes with the dialog.
  void OnDestroy() override;
  void ShowOkKey(bool show);
  // Opens the two value-bar sets on the pages remembered from the last dialog of the kind (-1:
  // none yet); with none, on the first two pages offered, one each, so that the two never show
  // the same values.
  void OpenValueBars(int first, int second);
};
