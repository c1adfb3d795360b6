#include "app/roadstake/RoadwayStakeoutDlg.h"

#include <algorithm>
#include <cmath>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/road/RoadXSection.h"
#include "app/modes/map/CoverageMap.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/roadstake/RoadFeatureModeDlgs.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/stakeout/StakeoutServices.h"
#include "app/ui/ScreenGeometry.h"
#include "app/ui/dialogs/MessageDlg.h"

namespace {

constexpr UINT kBitmapMode = 14176, kBitmapNearest = 14175, kBitmapMenu = 20705;
constexpr int kTitleWidth = 87;
constexpr int kDualProjectionKind = 5, kValueKinds = 11;
constexpr UINT kTextNoSectionHere = 6771;
constexpr double kZero = 0.0001;

int s_firstBar = 4, s_secondBar = 0;

bool IsZero(double v) { return v == 0.0 || std::fabs(v) < kZero; }

const CLocation kNoPoint(kNullValue, kNullValue, kNullValue);

}  // namespace

// ---- the title bar ----

CFSStakeRoadTitleBar::CFSStakeRoadTitleBar()
    : m_modeButton(kBitmapMode, kCmdMode), m_menuButton(kBitmapMenu, kCmdMenu) {
  RemoveItem(&m_textItem);
  m_textItem.m_width = kTitleWidth;
  m_textItem.m_autoFit = TRUE;
  m_textItem.m_relayoutOnSet = FALSE;
  AddItem(&m_textItem, 1);
  AddItem(&m_modeButton, 0);
  AddItem(&m_menuButton, 2);
}

CFSStakeRoadTitleBar::~CFSStakeRoadTitleBar() {
  if (GetSafeHwnd()) DestroyWindow();
  RemoveItem(&m_menuButton);
  RemoveItem(&m_modeButton);
}

void CFSStakeRoadTitleBar::SetButtonText(const CString& text) {
  m_menuButton.SetText(text, FALSE);
  Layout();
  if (GetSafeHwnd()) Invalidate(TRUE);
}

void CFSStakeRoadTitleBar::FrameTitle(bool framed) {
  m_textItem.m_framed = framed ? TRUE : FALSE;
  if (GetSafeHwnd()) Invalidate(TRUE);
}

// ---- the dialog ----

void CFSStakeoutRoadwayDlg::GetValueBarMemory(int& first, int& second) {
  first = s_firstBar;
  second = s_secondBar;
}

void CFSStakeoutRoadwayDlg::SetValueBarMemory(int first, int second) {
  s_firstBar = first;
  s_secondBar = second;
}

CFSStakeoutRoadwayDlg::CFSStakeoutRoadwayDlg(CWnd* parent) : CGStationBasedSideSlope(parent) {
  SetCurrentObject(GetCurrentObject());
  SetTitleBar(&m_titleBar);
  // No tie is chosen yet, and the road is not prepared for a side slope.
  m_flags &= ~(kRoadWasEdited | kTakeAlternativeTie);
  m_tie = nullptr;
  if (CRoadEngine* road = GetCurrentRoadEngine()) road->SetStakeout(false);
  m_buttonTextOne = LoadResString(kTextButtonOne);
  m_buttonTextTwo = LoadResString(kTextButtonTwo);
  LoadRoadSlopes(m_slopeOnLeft, m_cutSlope, m_fillSlope);
}

CFSStakeoutRoadwayDlg::~CFSStakeoutRoadwayDlg() {
  if (GetSafeHwnd()) DestroyWindow();
  if (CRoadEngine* road = GetCurrentRoadEngine()) road->ClearCrossSectionCache();
  m_alternativeTie = m_pendingTie = m_tie = nullptr;
  m_featureSettings = m_intervalSettings = nullptr;
  m_crossSection = nullptr;
}

BOOL CFSStakeoutRoadwayDlg::OnInitDialog() {
  const BOOL ok = CGStationBasedSideSlope::OnInitDialog();
  FirstToolbar().ShowEntry(s_firstBar);
  SecondToolbar().ShowEntry(s_secondBar);
  UpdateExcludedValueKinds();
  SetAlignmentLayerObject(ZtRefPtr<CAlignment>(GetRoadingAlignment().Get()), false, false);
  ShowIntervalCaption();
  UpdateFromPosition(GetGlobalMap().GetCurrentPosition());
  return ok;
}

void CFSStakeoutRoadwayDlg::OnCancel() {
  m_pendingTie = nullptr;
  ReleaseFeatureSelection();
  if (CRoadEngine* road = GetCurrentRoadEngine()) road->SetStakeout(false);
  CGStationBasedSideSlope::OnCancel();
}

void CFSStakeoutRoadwayDlg::ShowIntervalCaption() {
  CString station;
  if (const ZtRefPtr<CRoadingAlignment> road = GetRoadingAlignment(); road && IsValidValue(m_reference.station)) {
    road->FormatStation(station, m_reference.station, 1);
    if (gSite.Units.StationFormat == 2) {
      CString formatted;
      formatted.Format(m_stationTitleFormat.GetString(), station.GetString());
      station = formatted;
    }
  }
  const CString kind = m_stakeKind == kStakeRoadFeature   ? m_buttonTextTwo
                       : m_stakeKind == kStakeRoadSurface ? m_buttonTextOne
                                                          : LoadResString(kCatchLabelText);
  m_titleBar.SetButtonText(kind);
  m_titleBar.m_modeButton.SetBitmap(GetIntervalMode() == 1 ? kBitmapNearest : kBitmapMode);
  m_titleBar.SetTitleText(station.IsEmpty() ? station : station + u" ");
  if (m_titleBar.GetSafeHwnd()) m_titleBar.Invalidate(TRUE);
}

void CFSStakeoutRoadwayDlg::OnDestroy() {
  s_firstBar = FirstToolbar().GetCurrentEntry();
  s_secondBar = SecondToolbar().GetCurrentEntry();
  CGStationBasedSideSlope::OnDestroy();
}

bool CFSStakeoutRoadwayDlg::EnsureRoad() { return EnsureRoadSelected(); }

bool CFSStakeoutRoadwayDlg::RoadHasCrossSections() {
  CFSDocument* document = GetDocument();
  return document && document->HasRoadCrossSections();
}

void CFSStakeoutRoadwayDlg::SetStakeKind(int kind) {
  m_stakeKind = kind;
  if (CFSMapCtrl* plan = GetSafeHwnd() ? &GetMapControl(kPlanView) : nullptr; plan && plan->IsFixedExtent())
    plan->ToggleFixedExtent();
  UpdateExcludedValueKinds();
  ShowIntervalCaption();
}

void CFSStakeoutRoadwayDlg::UpdateExcludedValueKinds() {
  int mask = kAlwaysExcluded;
  if (GetIntervalMode() == 1 && m_stakeKind != kStakeBatterRail &&
      (m_stakeKind == kStakeRoadSurface || gWorkOrder.Roadway.StakeFeatureHorizontalOffsetType == 1))
    mask |= kPositionKinds;
  const bool dual = m_stakeKind == kStakeRoadFeature && m_featureSettings &&
                    m_featureSettings->featureKind == kFeatureNode && m_featureSettings->projectionType == kProjectDual;
  if (!dual) {
    mask |= kDualKind;
    for (CFSSelectionToolbar* bar : {&FirstToolbar(), &SecondToolbar()}) {
      if (bar->GetCurrentEntry() != kDualProjectionKind) continue;
      const int unavailable = bar->GetExclusionMask();
      for (int k = 0; k < kValueKinds; ++k) {
        const bool free = !(mask & (1 << k)) && !(unavailable & (1 << k)) &&
                          (bar == &FirstToolbar() || k != FirstToolbar().GetCurrentEntry());
        if (!free) continue;
        bar->ShowEntry(k);
        break;
      }
    }
  }
  m_excludedKinds = mask;
  FirstToolbar().SetExtraExclusionMask(mask);
  SecondToolbar().SetExtraExclusionMask(mask);
}

INT_PTR CFSStakeoutRoadwayDlg::DoModal() {
  MEASURED_POSITION measured;
  CLocation position;
  if (!marvek::stakeout::StakeoutServicesInUse().AcquirePosition(measured, position, this, false)) return IDCANCEL;
  GetGlobalMap().GetCoverage().SetSurfaceKind(0);
  if (!EnsureRoad()) return IDCANCEL;
  if (m_stakeKind == kStakeRoadFeature && !RoadHasCrossSections()) {
    ShowMessageById(kTextNoSections, MB_OK | MB_ICONINFORMATION);
    return IDCANCEL;
  }
  m_featureSettings = new CStakeoutFeatureSettingItems;
  m_intervalSettings = new CStakeoutFeatureSettingItems;
  const auto& R = gWorkOrder.Roadway;
  for (CStakeoutFeatureSettingItems* record : {m_featureSettings.Get(), marvek::roadstake::Shared().selection.Get()}) {
    if (!record) continue;
    record->horizontalOffset = R.StakeFeatureLatPos;
    record->horizontalOffsetType = R.StakeFeatureHorizontalOffsetType;
    record->projectionType = R.StakeFeatureProjectionType;
    record->slope = R.StakeFeatureOffsetDefineProjectionSlope;
  }
  if (GetIntervalMode() == 1) {
    const CLocation current = GetGlobalMap().GetCurrentPosition();
    if (current.IsValid()) {
      if (!StartAtPosition(current)) return IDCANCEL;
    } else {
      SetIntervalMode(0);
    }
  }
  if (!PrepareStakeKind(m_stakeKind, GetIntervalMode())) {
    GetGlobalMap().SetMapTargetPosition(kNoPoint);
    return IDCANCEL;
  }
  GetGlobalMap().GetCoverage().SetSurfaceKind(0);
  const INT_PTR result = CGStationBasedSideSlope::DoModal();
  if (CRoadEngine* road = GetCurrentRoadEngine()) road->SetStakeout(false);
  return result;
}

bool CFSStakeoutRoadwayDlg::StartAtPosition(const CLocation& position) {
  if (GetIntervalMode() != 1) return false;
  const CRoadEngine* road = GetCurrentRoadEngine();
  if (!road) return true;
  const bool sections = RoadHasCrossSections();
  BeginPositionUpdate(position);
  ComputeStationOffset(position);
  const double start = road->GetStartStation(), end = road->GetEndStation();
  double station = m_positionStation;
  if (!IsValidValue(station)) {
    // Off the road: the end whose section lies nearer (the last of equal ones).
    const ZtRefPtr<CRoadXSection> first = RoadSectionAt(start), last = RoadSectionAt(end);
    station = start;
    if (last && !first) station = end;
    if (first && last)
      station = Distance2D(first->GetOrigin(), position) < Distance2D(last->GetOrigin(), position) ? start : end;
  } else {
    station = std::clamp(station, start, end);
  }
  MoveToStation(station, m_stakeKind == kStakeBatterRail ? m_displayOffset : m_positionOffset, m_targetPoint,
                kNullValue);
  if (!m_crossSection && sections) {
    ShowMessageById(kTextNoSectionHere, MB_OK | MB_ICONINFORMATION);
    SetIntervalMode(0);
    return true;
  }
  if (station > start && station < end) {
    bool found = false;
    if (m_stakeKind == kStakeBatterRail && sections && UpdateCrossSectionAtStation(found)) {
      BusyCountScope busy(m_busyCount);
      if (!ReselectCatchFeature(kStakeBatterRail, false, false)) return false;
      if (RematchSelectedTie()) m_flags &= ~kNoTarget;
      else m_flags |= kNoTarget;
    }
    if (m_stakeKind == kStakeRoadFeature && !RunSelectRoadFeatureMode()) return false;
  }
  DefineAlignmentSlopeAtTarget();
  return true;
}

bool CFSStakeoutRoadwayDlg::AcceptStation(bool withInterval, double station, double offset) {
  (void)withInterval;
  (void)station;
  (void)offset;
  return true;
}

// ---- the design position ----

void CFSStakeoutRoadwayDlg::GetRoadDesignPosition(bool world, CLocation& out) {
  out = kNoPoint;
  if (m_stakeKind == kStakeRoadSurface) {
    if (!RoadHasCrossSections()) {
      GetAlignmentSurfacePosition(out);
      return;
    }
    const ZtRefPtr<CRoadingAlignment> road = GetRoadingAlignment();
    if (!road) return;
    road->PointAtStationOffset(out, m_reference.station, m_reference.offset, GetDocument(), nullptr);
    if (GetIntervalMode() != 1) {
      if (m_elevationSource == 1) out.z = m_keyedElevation;
      else if (m_elevationSource == 0) out.z = kNullValue;
    }
    return;
  }
  if (!m_crossSection || !m_featureSettings || !m_featureSettings->featureNode) return;
  if (m_stakeKind == kStakeRoadFeature) GetFeaturePosition(out, world, false);
}

void CFSStakeoutRoadwayDlg::GetFeaturePosition(CLocation& out, bool world, bool secondProjection) {
  out = kNoPoint;
  if (!m_crossSection || !m_featureSettings) return;
  const CStakeoutFeatureSettingItems& r = *m_featureSettings;
  CLocation sectionPoint;
  double horizontalOffset = 0.0;
  if (gWorkOrder.Roadway.StakeFeatureHorizontalOffsetType != 0) {
    // The stake follows the operator across the section.
    const CLocation position = GetGlobalMap().GetCurrentPosition();
    const CRoadEngine* road = GetCurrentRoadEngine();
    double station = kNullValue, offset = kNullValue;
    if (!road || !road->StationOffsetOfPoint(position, station, offset)) {
      if (GetIntervalMode() == 1 || !road) return;
      CLocation across;
      if (!IntersectRays(m_crossSection->GetOrigin(), position, m_directionAngle, m_directionAngle - kPi / 2, across) ||
          !across.IsValid() || !road->StationOffsetOfPoint(across, station, offset))
        return;
    }
    m_crossSection->WorldToSection(sectionPoint, position, false);
    if (!sectionPoint.IsValid()) return;
  } else {
    const CRoadXSectionNode* node = r.baseNode ? r.baseNode.Get() : r.featureNode.Get();
    if (!node) return;
    const double x = node->sectionPos.x;
    const bool reversed = gSite.Units.GridDirection == 3 || gSite.Units.GridDirection == 4;
    const bool left = IsZero(x) ? reversed : x < 0;
    horizontalOffset = left ? -r.horizontalOffset : r.horizontalOffset;
    sectionPoint = CLocation(x, node->sectionPos.y);
  }
  ApplyHorizontalOffset(out, sectionPoint, secondProjection, horizontalOffset);
  if (world && IsValidValue(out.x) && IsValidValue(out.y)) {
    const CLocation section = out;
    m_crossSection->SectionToWorld(out, section);
  }
}

void CFSStakeoutRoadwayDlg::ApplyHorizontalOffset(CLocation& out, const CLocation& sectionPoint, bool secondProjection,
                                                  double horizontalOffset) {
  out = CLocation(sectionPoint.x, sectionPoint.y);
  if (!m_featureSettings) return;
  const CStakeoutFeatureSettingItems& r = *m_featureSettings;
  const CRoadXSectionOrigAndOffsetSegment* along =
      r.featureKind != kFeatureNode ? (r.featureKind == kFeatureIntersection ? r.secondSegment.Get() : r.firstSegment.Get())
                                    : (secondProjection ? r.secondProjection.Get() : r.firstProjection.Get());
  const double x = sectionPoint.x + horizontalOffset;
  if (!along || along->GetNodeCount() != 2) {
    out.x = x;
    return;
  }
  CLocation hit;
  if (!IntersectLines(CLocation(x, sectionPoint.y), CLocation(x, sectionPoint.y + 1.0), along->nodes[1]->sectionPos,
                      along->nodes[0]->sectionPos, false, hit)) {
    out = kNoPoint;
    return;
  }
  out = CLocation(hit.x, hit.y);
}

void CFSStakeoutRoadwayDlg::GetAlignmentSurfacePosition(CLocation& out) {
  out = kNoPoint;
  if (!m_targetPoint.IsValid()) return;
  const auto& R = gWorkOrder.Roadway;
  const double offset = m_reference.offset;
  CLocation horizontal(m_targetPoint.x, m_targetPoint.y, kNullValue);
  if (IsValidValue(offset) && !IsZero(offset)) {
    if (R.HALVALElevationType == 3) {
      // Along the section line towards the target's side: the distance is the offset's size.
      horizontal = PolarPoint(m_directionAngle, std::fabs(offset), horizontal);
    } else {
      const CRoadEngine* road = GetCurrentRoadEngine();
      CLocation centre;
      double direction = kNullValue;
      if (!road || !road->PointAtStation(m_reference.station, centre, direction)) return;
      horizontal = PolarPoint(direction, offset, horizontal);
    }
  }
  double shift = IsValidValue(R.Subgrade) ? R.Subgrade : 0.0;
  if (shift != 0.0 && R.OffsetDirection != 0) shift = -shift;
  double elevation = kNullValue;
  switch (R.HALVALElevationType) {
    case 1:
      if (IsValidValue(R.HALVALDefinedElevation)) elevation = R.HALVALDefinedElevation + shift;
      break;
    case 2:
      if (m_targetPoint.IsValid3D() && IsValidValue(R.HALVALDefinedVD)) elevation = m_targetPoint.z + R.HALVALDefinedVD + shift;
      break;
    case 3:
      if (R.HALVALDefinedSlope.use && IsValidValue(R.HALVALDefinedSlope.slope) && m_targetPoint.IsValid3D()) {
        // A rising slope climbs away from the alignment, a falling one drops; either side alike.
        const double distance = IsValidValue(offset) && !IsZero(offset) ? std::fabs(offset) : 0.0;
        elevation = m_targetPoint.z + shift + R.HALVALDefinedSlope.slope * distance;
      }
      break;
    default: break;
  }
  out = CLocation(horizontal.x, horizontal.y, elevation);
}

bool CFSStakeoutRoadwayDlg::GetTieSide(int& side) const {
  if (!m_tie) return false;
  side = m_tie->GetHinge().x < 0 ? 0 : 2;
  return true;
}

void CFSStakeoutRoadwayDlg::GetTieHingePoint(CLocation& out, CRoadTie& tie, const CRoadXSection& section) {
  section.SectionToWorld(out, tie.GetHinge());
}
