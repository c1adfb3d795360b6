// The roadway dialog's keys and its stepping from station to station.

#include <cmath>

#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/road/RoadXSection.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/RoadFeatureResolve.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/roadstake/SelectRoadFeatureMode.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/dialogs/MessageDlg.h"

namespace {

constexpr double kNoInterval = 0.0001;
constexpr UINT kTextNoFeature = 7979;

}  // namespace

bool CFSStakeoutRoadwayDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
  const bool interval = GetIntervalMode() == 1;
  if (key == VK_ADD || (key == VK_OEM_PLUS && shift)) {
    if (!interval) StationUp();
    return true;
  }
  if (key == VK_OEM_PLUS) return true;  // the plain '=' key
  if (key == VK_SUBTRACT || key == VK_OEM_MINUS) {
    if (!interval) StationDown();
    return true;
  }
  if (key == '5') {
    if (interval) return true;
    BusyCountScope busy(m_busyCount);
    const bool sections = RoadHasCrossSections();
    const double station = m_reference.station, offset = m_reference.offset;
    const CLocation point = m_targetPoint;
    for (;;) {
      if (!SelectStakeStation(m_stakeKind, m_stakeKind == kStakeRoadSurface || (m_stakeKind == kStakeBatterRail && !sections)))
        return true;
      if (m_stakeKind == kStakeBatterRail) ChooseSideSlope(m_stakeKind, false);
      if (m_stakeKind != kStakeRoadFeature || ValidateFeatureSelection()) break;
      MoveToStation(station, offset, point, kNullValue);
    }
    UpdateFromPosition(GetGlobalMap().GetCurrentPosition());
    return true;
  }
  if (key == '6' && m_stakeKind == kStakeRoadFeature) {
    if (RunSelectRoadFeatureMode()) {
      m_intervalSettingsActive = false;
      RefreshStakeTarget();
      UpdateFromPosition(GetGlobalMap().GetCurrentPosition());
    }
    return true;
  }
  if (key == '7' && m_stakeKind == kStakeRoadFeature) {
    if (interval && m_intervalSettingsActive) {
      ShowMessageById(kTextNoFeature, MB_OK | MB_ICONINFORMATION);
    } else if (RunSelectRoadFeatureOffsetMode()) {
      RefreshStakeTarget();
      UpdateFromPosition(GetGlobalMap().GetCurrentPosition());
    }
    return true;
  }
  return CGStationBasedSideSlope::OnKey(key, repeat, flags);
}

bool CFSStakeoutRoadwayDlg::StepStation(bool up) {
  if (GetIntervalMode() == 1) return false;
  const ZtRefPtr<CRoadingAlignment> road = GetRoadingAlignment();
  if (!road) return false;
  const double interval = road->GetStakingInterval();
  if (!IsValidValue(interval) || std::fabs(interval) < kNoInterval) return false;
  const double start = road->GetStartStation(), end = road->GetEndStation();
  double station = kNullValue;
  if (IsValidValue(m_reference.station))
    station = up ? road->NextIntervalStation(m_reference.station) : road->PreviousIntervalStation(m_reference.station);
  if (!IsValidValue(station) || (up ? station > end : station < start)) station = up ? end : start;
  CLocation point;
  road->PointAtStationOffset(point, station, 0.0, GetDocument(), nullptr);
  return StepToStation(station, point);
}

bool CFSStakeoutRoadwayDlg::StepToStation(double station, const CLocation& position) {
  BusyCountScope busy(m_busyCount);
  const double keptStation = m_reference.station, keptOffset = m_reference.offset;
  const CLocation keptPoint = m_targetPoint;
  const bool sections = RoadHasCrossSections();
  MoveToStation(station, keptOffset, position, kNullValue);
  bool placed = true;
  if ((m_stakeKind == kStakeRoadSurface || m_stakeKind == kStakeBatterRail) && sections && !m_crossSection) placed = false;
  if (m_stakeKind == kStakeRoadFeature) placed = ValidateFeatureSelection();
  if (placed && !sections && m_stakeKind != kStakeRoadFeature && !RunSlopeOrElevationDialog(true, m_stakeKind))
    placed = false;
  if (!placed) {
    MoveToStation(keptStation, keptOffset, keptPoint, kNullValue);
    return false;
  }
  UpdateFromPosition(GetGlobalMap().GetCurrentPosition());
  return true;
}

bool CFSStakeoutRoadwayDlg::ValidateFeatureSelection() {
  if (!m_featureSettings || !m_crossSection) return false;
  // The feature mode's own re-resolution, on a copy: a feature lost on this section stays as it
  // was for the station it came from.
  CFSSelectRoadFeatureMode resolver;
  resolver.m_selection = new CStakeoutFeatureSettingItems;
  resolver.m_selection->CopyFrom(m_featureSettings);
  resolver.SetCrossSection(m_crossSection);
  FillSelectionNodes(resolver);
  ReresolveSelection(resolver, false, OffsetOf(resolver.m_selection->firstSegment.Get()));
  if (!resolver.m_selection->featureNode) return false;
  m_featureSettings->CopyFrom(resolver.m_selection);
  RefreshStakeTarget();
  return true;
}
