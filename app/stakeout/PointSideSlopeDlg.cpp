#include "app/stakeout/PointSideSlopeDlg.h"

#include <cmath>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/modes/map/CoverageMap.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/stakeout/OffsetStakeGeometry.h"
#include "app/stakeout/SlopeDialogs.h"
#include "app/fieldwork/PickerSupport.h"
#include "app/stakeout/StakeoutRoutines.h"
#include "app/stakeout/StakeoutServices.h"
#include "app/ui/dialogs/AutoMenuDlg.h"

using namespace marvek::stakeout;

namespace {

constexpr double kFixedHalfBox = 2.2;

}  // namespace

int CFSPointSideSlopeDlg::s_firstBar = -1;
int CFSPointSideSlopeDlg::s_secondBar = -1;

CFSPointSideSlopeDlg::CFSPointSideSlopeDlg(CWnd* parent) : CFSStakeSideSlopeDlg(parent) {
  SetCurrentObject(nullptr);
  SetTitleBar(&m_titleBar);
  const int hidden = HiddenChildrenForEvents(kBarEvents);
  FirstToolbar().SetExtraExclusionMask(hidden);
  SecondToolbar().SetExtraExclusionMask(hidden);
  LoadStoredSlope();
}

CFSPointSideSlopeDlg::~CFSPointSideSlopeDlg() = default;

void CFSPointSideSlopeDlg::LoadStoredSlope() {
  const auto& stored = gWorkOrder.Stakeout;
  m_hingeName = GetStakeoutCatchPointName();
  CFSDocument* document = GetDocument();
  CPointRecord* point =
      document && !m_hingeName.IsEmpty() ? document->GetPointDatabase().FindPoint(m_hingeName) : nullptr;
  if (!point) {
    m_hingeName.Empty();
    return;
  }
  m_slope.hinge = m_designLocation = point->GetPosition();
  m_slopeDirection = m_slope.direction = stored.StakeoutCatchPtAngle;
  m_slope.cutSlope = stored.StakeoutCatchPtCutVal;
  m_slope.useCutSlope = stored.StakeoutCatchPtCut;
  m_slope.fillSlope = stored.StakeoutCatchPtFillVal;
  m_slope.useFillSlope = stored.StakeoutCatchPtFill;
}

INT_PTR CFSPointSideSlopeDlg::DoModal() {
  MEASURED_POSITION measured;
  CLocation position;
  if (!StakeoutServicesInUse().AcquirePosition(measured, position, nullptr, false)) return IDCANCEL;
  GetGlobalMap().GetCoverage().SetSurfaceKind(0);
  if (!DefinePointSlope()) return IDCANCEL;
  return CFSStakeoutDlg::DoModal();
}

BOOL CFSPointSideSlopeDlg::OnInitDialog() {
  CFSStakeSideSlopeDlg::OnInitDialog();
  SetTitleById(kCaptionText);
  OpenValueBars(s_firstBar, s_secondBar);
  ShowIntervalCaption();
  RefreshForPosition(CLocation(kNullValue, kNullValue, kNullValue));
  return TRUE;
}

void CFSPointSideSlopeDlg::OnDestroy() {
  s_firstBar = FirstToolbar().GetCurrentEntry();
  s_secondBar = SecondToolbar().GetCurrentEntry();
  CFSStakeSideSlopeDlg::OnDestroy();
}

bool CFSPointSideSlopeDlg::DefinePointSlope() {
  CFSDefinePointSlopeDlg dialog;
  SetSlopePoint(dialog, m_hingeName, m_slopeDirection);
  SetCutSlope(dialog.m_slopes, m_slope.cutSlope, m_slope.useCutSlope);
  SetFillSlope(dialog.m_slopes, m_slope.fillSlope, m_slope.useFillSlope);
  dialog.m_directionMode = gWorkOrder.Stakeout.StakeoutCatchPtAngleUnits;
  if (dialog.DoModal() != IDOK) return false;
  m_slopeDirection = m_slope.direction = dialog.m_direction;
  m_hingeName = dialog.m_hingeName;
  m_slope.hinge = m_designLocation = dialog.m_hinge;
  GetCutSlope(dialog.m_slopes, m_slope.cutSlope, m_slope.useCutSlope);
  GetFillSlope(dialog.m_slopes, m_slope.fillSlope, m_slope.useFillSlope);
  return true;
}

bool CFSPointSideSlopeDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  if (key == '3') {
    DefinePointSlope();
    RefreshForPosition(CLocation(kNullValue, kNullValue, kNullValue));
    return true;
  }
  return CFSStakeSideSlopeDlg::OnKey(key, repeat, flags);
}

BOOL CFSPointSideSlopeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kStakeTargetCommand && lParam == 0) {
    ChooseStakeTarget();
    return TRUE;
  }
  return CFSStakeSideSlopeDlg::OnCommand(wParam, lParam);
}

void CFSPointSideSlopeDlg::ChooseStakeTarget() {
  CFSAutoMenuPopupDlg menu;
  SetPromptById(kTargetPromptText, &menu);
  AddItemById(&menu, kHingeText, true, nullptr, 1);
  AddItemById(&menu, kSlopePointText, true, nullptr, 2);
  AddItemById(&menu, kCatchPointText, true, nullptr, 0);
  if (menu.DoModal() == IDOK) SetStakeTarget(menu.GetChosenValue());
  ShowIntervalCaption();
}

void CFSPointSideSlopeDlg::SetStakeTarget(int target) {
  m_stakeTarget = target;
  ShowIntervalCaption();
  SetIntervalMode(GetIntervalMode());
  RefreshForPosition(GetGlobalMap().GetCurrentPosition());
}

void CFSPointSideSlopeDlg::ShowIntervalCaption() {
  static constexpr UINT kBitmaps[] = {kCatchPointBitmap, kHingeBitmap, kSlopePointBitmap};
  SetFirstButtonBitmap(m_titleBar, kBitmaps[m_stakeTarget >= 0 && m_stakeTarget <= 2 ? m_stakeTarget : 0]);
}

void CFSPointSideSlopeDlg::RefreshForPosition(const CLocation& position) {
  m_catchPoint = CLocation(kNullValue, kNullValue, kNullValue);
  m_state.hinge = m_slope.hinge;
  m_state.direction = m_slopeDirection;
  const CatchPointFinder atPosition = [this](const CLocation& p, CLocation& found, double& elevation) {
    return FindCatchPoint(p, found, elevation);
  };
  const SlopeGuidance guidance =
      UpdatePointSlope(static_cast<PointSlopeTarget>(m_stakeTarget), position, LiftedCatchFinder(), atPosition, m_state);
  m_catchPoint = m_state.catchPoint;
  m_lateralOffset = m_state.lateralOffset;
  m_distanceToCatch = m_state.distanceToCatch;
  m_cutFill = m_state.cutFill;
  m_slopeElevation = m_state.slopeElevation;
  if (m_stakeTarget == 2) m_slopePoint = m_state.slopePoint;
  if (!GetSafeHwnd()) return;
  if (m_slope.hinge.IsValid())
    ShowCrossSection(m_slope.hinge, false, nullptr, m_slopeDirection, false);
  else
    CloseCrossSectionView();
  if (m_stakeTarget == 1) {
    CFSMapCtrl& plan = GetPlanControl();
    if (m_state.fixExtent) {
      Extents2D box;
      box.Set(m_slope.hinge.y + kFixedHalfBox, m_slope.hinge.y - kFixedHalfBox, m_slope.hinge.x - kFixedHalfBox,
              m_slope.hinge.x + kFixedHalfBox);
      plan.SetFixedExtent(box);
    } else if (plan.IsFixedExtent()) {
      plan.ToggleFixedExtent();
    }
  }
  ShowGuidance(guidance);
  RedrawMapViews();
}

void CFSPointSideSlopeDlg::FillOptionMenu(std::vector<CFSCorvaneMenuItem>& items) {
  for (UINT text : {5096u, 6323u, 6579u}) AddMenuItem(items, LoadResString(text), true);
}

void CFSPointSideSlopeDlg::ClearSectionMapObjects() {
  CFSStakeSideSlopeDlg::ClearSectionMapObjects();
  DrawSectionObjects(true);
}

void CFSPointSideSlopeDlg::ClearPlanMapObjects() {
  CFSStakeSideSlopeDlg::ClearPlanMapObjects();
  const CLocation& hinge = m_slope.hinge;
  if (!hinge.IsValid()) return;
  CFSMapCtrl& plan = GetPlanControl();
  const CLocation& current = GetGlobalMap().GetCurrentPosition();
  const CLocation& target = GetGlobalMap().GetTargetPosition();
  if (!target.IsValid() || m_catchPoint.IsValid()) {
    if (plan.IsFixedExtent()) {
      ZtRefPtr<CMapPointObj> marker = plan.AddMapPoint(hinge, kGreen, false, 1);
      if (marker && current.IsValid()) marker->label = FormatDistance(Distance2D(current, hinge));
    } else if (m_catchPoint.IsValid()) {
      plan.AddMapRay(hinge, m_slopeDirection, kGrey, 0);
      const bool above = IsValidValue(current.z) && IsValidValue(hinge.z) && current.z > hinge.z;
      plan.AddMapLine(hinge, m_catchPoint, above ? kRed : kBlue, 0, false, false);
      if (ZtRefPtr<CMapPointObj> marker = plan.AddMapPoint(m_catchPoint, kGreen, false, 1)) marker->label = m_catchLabel;
    } else {
      COLORREF colour = kGrey;
      if (m_stakeTarget == 2 && IsValidValue(m_lateralOffset) && std::fabs(m_lateralOffset) < kCatchLateralLimit &&
          IsValidValue(current.z) && IsValidValue(hinge.z))
        colour = current.z > hinge.z ? kRed : kBlue;
      plan.AddMapRay(hinge, m_slopeDirection, colour, 0);
    }
    return;
  }
  plan.AddMapPoint(target, kGreen, false, 1);
  plan.AddMapRay(hinge, m_slopeDirection, kGrey, 0);
}

// ---- the stakes ----

void CFSPointSideSlopeDlg::OnOK() {
  if (!SaveData()) return;
  MEASURED_POSITION record;
  CLocation measured;
  if (!MeasurePosition(record, measured)) return;
  MeasureAndStake(record, measured);
}

SlopeFeatureRecord CFSPointSideSlopeDlg::HingeFeature(const CLocation& at) const {
  return BuildFeatureRecord(m_hingeName, m_slopeDirection, kNullValue, kNullValue, at);
}

bool CFSPointSideSlopeDlg::MeasureAndStake(const MEASURED_POSITION& record, const CLocation& measured) {
  PauseForAttention();
  if (m_stakeTarget == 1) return StakePointHingeAndStore(record, measured);
  if (m_stakeTarget == 2) return StakePointSlopePointAndStore(record, measured);
  return StakeAndStore(record, measured, kNullValue, CLocation(kNullValue, kNullValue, kNullValue),
                       HingeFeature(m_slope.hinge));
}

bool CFSPointSideSlopeDlg::StakePointHingeAndStore(const MEASURED_POSITION& record, const CLocation& measured) {
  const CLocation& hinge = m_slope.hinge;
  if (!IsPositionValidForStake(measured, hinge)) return false;
  const bool cut = IsValidValue(hinge.z) && IsValidValue(measured.z) && hinge.z < measured.z;
  CStakeSlopeReport report;
  report.SetPositions(hinge, measured, record.stTime);
  report.SetSlope(cut, cut ? m_slope.cutSlope : m_slope.fillSlope, cut ? m_slope.useCutSlope : m_slope.useFillSlope);
  report.SetFeature(HingeFeature(hinge));
  report.SetHingeStaked(true);
  return StakeSlopePointAndStore(report, record, measured, hinge, kHingeReportCaption, kHingeRecordText);
}

bool CFSPointSideSlopeDlg::StakePointSlopePointAndStore(const MEASURED_POSITION& record, const CLocation& measured) {
  const CLocation target = m_slopePoint;
  if (!IsPositionValidForStake(measured, target)) return false;
  const CLocation& hinge = m_slope.hinge;
  const bool cut = IsValidValue(hinge.z) && IsValidValue(measured.z) && hinge.z < measured.z;
  CFSDocument* document = GetDocument();
  CPointRecord* point = document && !m_hingeName.IsEmpty() ? document->GetPointDatabase().FindPoint(m_hingeName) : nullptr;
  const double offset = point ? Distance2D(point->GetPosition(), measured) : kNullValue;
  CStakeSlopeReport report;
  report.SetPositions(target, measured, record.stTime);
  report.SetSlope(cut, cut ? m_slope.cutSlope : m_slope.fillSlope, cut ? m_slope.useCutSlope : m_slope.useFillSlope);
  report.SetFeature(HingeFeature(target));
  report.SetStationOffsetValues(kNullValue, offset);
  return StakeSlopePointAndStore(report, record, measured, target, kSlopePointReportCaption, kSlopePointRecordText);
}

bool CFSPointSideSlopeDlg::StakeBatterRailAndStore(const MEASURED_POSITION& record, const CLocation& measured,
                                                   double station, const CLocation& designLocation,
                                                   const SlopeFeatureRecord& feature) {
  marvek::fieldwork::ScopedCounterRelease busy(m_busyCount);
  double elevation = kNullValue;
  m_slope.ComputeCatchPoint(measured, m_groundAngle, m_catchPoint, elevation);
  if (!IsPositionValidForStake(measured, m_catchPoint)) return false;
  const bool cut = IsValidValue(m_slope.hinge.z) && IsValidValue(measured.z) && m_slope.hinge.z < measured.z;
  CLocation design = designLocation.IsValid() ? designLocation : m_slope.hinge;
  if (!IsValidValue(design.z)) design.z = m_slope.hinge.z;
  CStakeCatchPointReport report;
  report.SetPositions(m_catchPoint, measured, record.stTime);
  report.SetStationOffsetValues(station, kNullValue);
  report.SetSlope(cut, cut ? m_slope.cutSlope : m_slope.fillSlope, cut ? m_slope.useCutSlope : m_slope.useFillSlope);
  report.SetCatchGeometry(m_slope.direction, m_slope.side == 0, m_slope.hinge, design, measured);
  report.SetFeature(feature);
  return StakeRailsAndStore(report, record, measured, m_catchPoint, design);
}
