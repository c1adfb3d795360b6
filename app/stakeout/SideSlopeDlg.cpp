/*
 * Carries a measured position through the staking of a side slope, from display to storage.
 * OnPositionChanged adds the position to the ground profile and then calls RefreshForPosition, and
 * ShowGuidance puts a computed guidance on the value bars, the map target and the OK key. The
 * stake methods take a measured record, let the checks and dialogs refuse it, and only then store
 * the design point, the record line and the report entry. Both halves share m_slope, m_groundAngle
 * and m_catchPoint, the point StakeAndStore tests the measured one against.
 */
#include "app/stakeout/SideSlopeDlg.h"

#include <cmath>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/fieldwork/PickerSupport.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/shell/menus/FunctionMenus.h"
#include "app/sitedata/document/CutFillModeTolerances.h"
#include "app/stakeout/OffsetStakeDlgs.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/RecordFile.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/stakeout/StakeSettingsDlgs.h"
#include "app/stakeout/StakeoutRoutines.h"
#include "app/stakeout/StakeoutServices.h"
#include "app/totalstation/TsManager.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/core/app/AppServices.h"

using namespace marvek::stakeout;

namespace {

bool CtrlHeld() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

CFSStakeSideSlopeDlg::CFSStakeSideSlopeDlg(CWnd* parent)
    : CFSStakeoutDlg(parent), m_catchLabel(LoadResString(kCatchLabelText)),
      m_stationTitleFormat(LoadResString(kStationTitleText)) {
  CKeyBar::SetOkKeyText(GetKeyBar(), LoadResString(kOkKeyText), false);
  // Hidden until ShowGuidance receives a guidance with okKey set.
  GetKeyBar()->HideOkKey();
  ShowTargetArrow();
  ShowTargetLine();
}

CFSStakeSideSlopeDlg::~CFSStakeSideSlopeDlg() = default;

BOOL CFSStakeSideSlopeDlg::OnInitDialog() {
  CFSStakeoutDlg::OnInitDialog();
  return TRUE;
}

void CFSStakeSideSlopeDlg::OnDestroy() {
  // The target belongs to the global map and would stay on it after the dialog has gone; an unset
  // location clears it.
  GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue));
  CFSStakeoutDlg::OnDestroy();
}

void CFSStakeSideSlopeDlg::ShowOkKey(bool show) {
  if (CKeyBar* bar = GetKeyBar()) show ? bar->ShowOkKey() : bar->HideOkKey();
}

bool CFSStakeSideSlopeDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  if (key == '2') {
    const int displayMode = CutFillModeTolerances().GetDisplayMode();
    marvek::shell::CFSStakeoutMenuDlg menu;
    menu.DoModal();
    if (CutFillModeTolerances().GetDisplayMode() != displayMode) {
      InitFieldWork();
      RebuildValueBars();
    }
    return true;
  }
  // 0x45 and 0x65 are 'E' and 'e'. The key is used up even without Ctrl, so a plain E does not
  // reach the base class.
  if (key == 0x45 || key == 0x65) {
    if (CtrlHeld()) EditCatchPointMethodSettings(gAllSites.Stakeout.CatchPointMethod);
    return true;
  }
  return CFSStakeoutDlg::OnKey(key, repeat, flags);
}

void CFSStakeSideSlopeDlg::OnPositionChanged(const void* record, const CLocation& position, bool changed) {
  // Tested ahead of the base call, so that while a stake is under way the base class does not see
  // the position either.
  if (m_busyCount > 0) return;
  CFSStakeoutDlg::OnPositionChanged(record, position, changed);
  if (!position.IsValid3D()) return;
  if (::InstrumentKind() != 1) StakeoutServicesInUse().CheckGpsReadyToMeasure();
  if (!changed) return;
  // The profile comes first because AddProfilePoint can reset m_groundAngle, and a catch point
  // sought during the refresh depends on that angle.
  AddProfilePoint(position);
  RefreshForPosition(GetGlobalMap().GetCurrentPosition());
}

void CFSStakeSideSlopeDlg::ClearPlanMapObjects() {
  CFSStakeoutDlg::ClearPlanMapObjects();
  CFSMapCtrl& plan = GetPlanControl();
  const CLocation& current = GetGlobalMap().GetCurrentPosition();
  if (!plan.IsFixedExtent() && CTsManager::IsStationOriented() && current.IsValid())
    plan.AddMapLine(CTsManager::Station(), current, kRed, 0, false, false);
}

void CFSStakeSideSlopeDlg::AddProfilePoint(const CLocation& position) {
  // When Add returns true the ground angle goes back to 0.0, which FindCatchPoint and
  // FillCatchPointReport then pass to the slope plane.
  if (m_profile.Add(position, GetSectionControl().ToSectionCoordinates(position), GetCurrentAntennaHeight()))
    m_groundAngle = 0.0;
}

void CFSStakeSideSlopeDlg::DrawSectionObjects(bool showStakeGuide) {
  if (!m_slope.hinge.IsValid()) return;
  CFSMapCtrl& section = GetSectionControl();
  const CLocation hinge = section.ToSectionCoordinates(m_slope.hinge);
  section.AddMapPoint(hinge, kRed, false, 1);
  if (m_slope.useCutSlope) section.AddMapRay(hinge, m_slope.GetCutSlopeAngle(), kRed, 0);
  if (m_slope.useFillSlope) section.AddMapRay(hinge, m_slope.GetFillSlopeAngle(), kBlue, 0);
  // Unlike the hinge, these points were converted to section coordinates when they were added;
  // converting them again would misplace them.
  for (const CLocation& point : m_profile.Points()) section.AddMapPoint(point, kBlack, true, 0);
  if (showStakeGuide) DrawWayToCatchPoint(false, 1);
}

void CFSStakeSideSlopeDlg::DrawWayToCatchPoint(bool filled, int shape) {
  CFSMapCtrl& section = GetSectionControl();
  const CLocation current = section.ToSectionCoordinates(GetGlobalMap().GetCurrentPosition());
  const CLocation catchPoint = section.ToSectionCoordinates(m_catchPoint);
  if (!IsValidValue(current.y) || !IsValidValue(catchPoint.x) || !IsValidValue(current.x)) return;
  const CLocation level(catchPoint.x, current.y);
  section.AddMapLine(current, level, kGreen, 0, false, false);
  section.AddMapLine(catchPoint, level, kGrey, 0, false, false);
  section.AddMapPoint(level, kGreen, filled, shape);
}

bool CFSStakeSideSlopeDlg::FindCatchPoint(const CLocation& position, CLocation& catchPoint, double& slopeElevation) {
  // Both outputs are unset first, so that values from an earlier position cannot pass for a result
  // when the search finds nothing.
  catchPoint = CLocation(kNullValue, kNullValue, kNullValue);
  slopeElevation = kNullValue;
  return m_slope.ComputeCatchPoint(position, m_groundAngle, catchPoint, slopeElevation) && catchPoint.IsValid();
}

double CFSStakeSideSlopeDlg::NailOffset() {
  const auto& stakeout = gAllSites.Stakeout;
  double offset = 0.0;
  if (stakeout.CatchPointMethod == 0) offset = stakeout.SingleStakeVerticalOffsetToNail;
  if (stakeout.CatchPointMethod == 1) offset = stakeout.DualStakeVerticalOffsetToNail;
  // The result is not the null value, so callers add it to an elevation without a test.
  return IsValidValue(offset) ? offset : 0.0;
}

// The finder captures the dialog itself and must not be called once the dialog is destroyed. The
// nail offset is read on each call, so a changed setting counts from the next search. Only a copy
// is lifted: with an offset of 0.5 a position at 100.0 is searched at 100.5, and the caller's
// stays at 100.0. An unset elevation is passed on unset.
CatchPointFinder CFSStakeSideSlopeDlg::LiftedCatchFinder() {
  return [this](const CLocation& position, CLocation& catchPoint, double& slopeElevation) {
    CLocation lifted = position;
    if (IsValidValue(lifted.z)) lifted.z += NailOffset();
    return FindCatchPoint(lifted, catchPoint, slopeElevation);
  };
}

void CFSStakeSideSlopeDlg::ShowGuidance(const SlopeGuidance& guidance) {
  CFieldWorkValues& values = Values();
  const CLocation& current = GetGlobalMap().GetCurrentPosition();
  values.SetNavigation(guidance.close, current, guidance.target);
  values.SetAheadBackInOut(guidance.aheadBack, guidance.inOut);
  values.SetCutFill(guidance.cutFill);
  values.SetDesignElevation(guidance.designElevation);
  values.SetMeasuredElevation(guidance.measuredElevation);
  GetGlobalMap().SetMapTargetPosition(guidance.mapTarget);
  ShowOkKey(guidance.okKey);
}

void CFSStakeSideSlopeDlg::OpenValueBars(int first, int second) {
  const auto open = [](CFSSelectionToolbar& bar, int remembered) {
    if (remembered >= 0) {
      bar.ShowEntry(remembered);
      return;
    }
    // The pages offered leave out those hidden here and the one the other set shows.
    const std::vector<int> offered = bar.GetMenuEntries();
    // An empty list, or one that begins with kLastEntry, offers no page, and the bar is left as it
    // is.
    if (!offered.empty() && offered.front() != CFSSelectionToolbar::kLastEntry) bar.ShowEntry(offered.front());
  };
  // The order counts, because the second list leaves out the page the first set shows. With
  // nothing remembered and pages A, B and C on offer, the first set opens on A and the second on
  // B.
  open(FirstToolbar(), first);
  open(SecondToolbar(), second);
}

// ---- the stakes ----

bool CFSStakeSideSlopeDlg::StakeAndStore(const MEASURED_POSITION& record, const CLocation& measured, double station,
                                         const CLocation& designLocation, const SlopeFeatureRecord& feature) {
  if (!IsPositionValidForStake(measured, m_catchPoint)) return false;
  if (gAllSites.Stakeout.CatchPointMethod == 2)
    return StakeBatterRailAndStore(record, measured, station, designLocation, feature);
  CStakeCatchPointReport report;
  return StakeCatchPointAndStore(report, measured, record, designLocation, feature, station);
}

bool CFSStakeSideSlopeDlg::FillCatchPointReport(CStakeCatchPointReport& report, const CLocation& measured,
                                                const MEASURED_POSITION& record, const CLocation& designLocation,
                                                const SlopeFeatureRecord& feature, double station, CLocation& found) {
  const double nail = NailOffset();
  CLocation lifted = measured;
  // Lifted in the same way as in LiftedCatchFinder; a different lift here would give another catch
  // point than that finder does.
  if (IsValidValue(lifted.z)) lifted.z += nail;
  found = CLocation(kNullValue, kNullValue, kNullValue);
  double slopeElevation = kNullValue;
  m_slope.ComputeCatchPoint(lifted, m_groundAngle, found, slopeElevation);
  // A lifted point on the slope's disabled side, or beyond its reach, has no catch point to stake.
  if (!found.IsValid()) return false;
  // Written only once a catch point exists, so a failed search keeps the previous one. With a nail
  // offset of 0.5, a point measured at 100.0 and a slope elevation of 100.5, m_catchPoint has the
  // measured x and y and the elevation 100.5; without an offset it stays at 100.0.
  m_catchPoint = measured;
  if (IsNailOffsetSet(nail)) m_catchPoint.z = slopeElevation;
  CLocation design = designLocation;
  if (!IsValidValue(design.z)) design.z = m_slope.hinge.z;
  const bool cut = m_slope.isCut;
  report.SetAlignment(GetDesignLine());
  report.SetPositions(found, measured, record.stTime);
  report.SetStationOffsetValues(station, kNullValue);
  // The slope and its in-use flag must be picked by the same cut or fill choice that is passed
  // first.
  report.SetSlope(cut, cut ? m_slope.cutSlope : m_slope.fillSlope, cut ? m_slope.useCutSlope : m_slope.useFillSlope);
  report.SetCatchGeometry(m_slope.direction, m_slope.side == 0, m_slope.hinge, design, m_catchPoint);
  report.SetFeature(feature);
  return true;
}

bool CFSStakeSideSlopeDlg::StakeCatchPointAndStore(CStakeCatchPointReport& report, const CLocation& measured,
                                                   const MEASURED_POSITION& record, const CLocation& designLocation,
                                                   const SlopeFeatureRecord& feature, double station) {
  // Lives until the function returns by whichever path, so it spans the confirmations and the
  // dual-stake dialog.
  marvek::fieldwork::ScopedCounterRelease busy(m_busyCount);
  const double nail = NailOffset();
  CLocation found(kNullValue, kNullValue, kNullValue);
  if (!FillCatchPointReport(report, measured, record, designLocation, feature, station, found)) return false;
  MEASURED_POSITION copy = record;
  // Taken before FireStakeEvent is given the copy, so a change made to the copy there can reach
  // the record line but not the design point.
  const RTK_POSITION gnss = copy.rtkPosition;
  CLocation design = designLocation;
  if (!IsValidValue(design.z)) design.z = m_slope.hinge.z;
  // The confirmations and the stake event come before the first store, so a refusal by one of them
  // leaves no point and no record line. m_catchPoint has already been set to the staked point by
  // then.
  if (!ConfirmTopOfStake(report)) return false;
  // The report's picture shows the nail, so it is shown only with a nail offset.
  if (!ConfirmStakeReport(report, kCatchReportCaption, ToleranceKeyText(report), IsNailOffsetSet(nail))) return false;
  if (!FireStakeEvent(report, copy)) return false;
  CPointRecord* point = AddCatchPointDesignPoint(found, measured, gnss);
  if (!point) return false;
  AppendStakeReportRecord(kCatchRecordText, *point, report, copy);
  if (gAllSites.Stakeout.CatchPointMethod == 1) {
    CFSStakeoutDualStakeDlg dual(report, this);
    dual.SetOffsetLine(design, m_slope.direction, m_slope.side == 0);
    // Null when the dialog is cancelled, has no report or has one of another type. The report is
    // obtained from the dialog, so it is used while the dialog is still in scope.
    const auto* second = dual.DoModal() == IDOK ? dynamic_cast<const CStakeDualRailReport*>(dual.LastReport()) : nullptr;
    // A dual stake given up after the catch point was stored still leaves the catch point's entry.
    if (second)
      WriteDualStake(*second);
    else
      WriteCatchPointStake(report);
  } else {
    WriteCatchPointStake(report);
  }
  m_searchActive = 0;
  return true;
}

bool CFSStakeSideSlopeDlg::StakeRailsAndStore(const CStakeCatchPointReport& report, const MEASURED_POSITION& record,
                                              const CLocation& measured, const CLocation& catchDesign,
                                              const CLocation& designLocation) {
  CFSStakeoutInnerRailDlg inner(report, this);
  inner.SetOffsetLine(designLocation, m_slope.direction, m_slope.side == 0);
  const INT_PTR innerResult = inner.DoModal();
  // Redrawn before the result is looked at, so that the views are refreshed after a cancelled
  // dialog too.
  RedrawMapViews();
  if (innerResult != IDOK) return false;
  CFSStakeoutOuterRailDlg outer(report, this, inner.m_innerStakeDirection, inner.m_innerStakeDistance);
  outer.SetOffsetLine(designLocation, m_slope.direction, m_slope.side == 0);
  const INT_PTR outerResult = outer.DoModal();
  RedrawMapViews();
  if (outerResult != IDOK) return false;
  // Both rails are settled before an event is fired or a point stored, so cancelling the outer
  // rail drops the inner one as well.
  MEASURED_POSITION copy = record;
  CStakeReport& stakeReport = const_cast<CStakeCatchPointReport&>(report);
  if (!FireStakeEvent(stakeReport, copy)) return false;
  CPointRecord* point = AddCatchPointDesignPoint(catchDesign, measured, copy.rtkPosition);
  if (!point) return false;
  AppendStakeReportRecord(kCatchRecordText, *point, report, copy);
  // Only the rail entry depends on the report's type; the catch point and its record line are
  // already stored, and the function returns true either way.
  if (const auto* rails = dynamic_cast<const CStakeBatterRailReport*>(outer.LastReport())) WriteBatterRailStake(*rails);
  m_searchActive = 0;
  return true;
}

bool CFSStakeSideSlopeDlg::StakeSlopePointAndStore(CStakeSlopeReport& report, const MEASURED_POSITION& record,
                                                   const CLocation& measured, const CLocation& design, UINT caption,
                                                   UINT recordText) {
  // The check uses the caller's design point, not m_catchPoint. What follows keeps the order of
  // the catch-point stake: confirm, fire the event, store the point, and only then write the
  // record line and the report entry, which describe a stored point.
  if (!IsPositionValidForStake(measured, design)) return false;
  MEASURED_POSITION copy = record;
  if (!ConfirmTopOfStake(report)) return false;
  if (!ConfirmStakeReport(report, caption, ToleranceKeyText(report))) return false;
  if (!FireStakeEvent(report, copy)) return false;
  CPointRecord* point = AddStakeDesignPoint(design, measured, copy.rtkPosition);
  if (!point) return false;
  AppendStakeReportRecord(recordText, *point, report, copy);
  ReportPointStaked(report);
  m_searchActive = 0;
  return true;
}
