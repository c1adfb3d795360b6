// The roadway dialog's keys and its stepping from station to station.

#include <cmath>

#include "app/foundation/util/AppBasics.h"
#include "app/geometry/alignment/AlignmentDialogs.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/road/RoadXSection.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/ChoiceMenu.h"
#include "app/roadstake/RoadFeatureResolve.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/roadstake/SelectRoadFeatureMode.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/MessageDlg.h"

namespace {

// A smaller staking interval counts as none, since stepping by it would not move the target.
constexpr double kNoInterval = 0.0001;
const CLocation kNoPosition(kNullValue, kNullValue, kNullValue);
constexpr UINT kTextNoFeature = 7979, kTextDefineLocation = 7427, kTextChooseAgain = 6744, kTextSetAside = 5064,
               kTextOtherStation = 46000, kTextStakingInterval = 15050, kTextChooseStation = 6344,
               kTextTieSlope = 6743, kTextSideSlope = 15506, kTextOffsetLocation = 7415, kTextSurfaceSlope = 7121,
               kTextSlopeOrElevation = 15507;

}  // namespace

// Returns true for each key it claims, even where the key does nothing in the present mode; the
// rest go to the base class. Keys that change the target end with UpdateFromPosition, so the
// values on show follow the change at once.
bool CFSStakeoutRoadwayDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  // The high bit of GetKeyState says the key is down. Shift tells '+' from '=' on the main
  // keyboard, where both are VK_OEM_PLUS.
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
  if (key == '3') {
    BusyCountScope busy(m_busyCount);
    // The null position blanks the measured values, and the next position update fills them again.
    if (RunSubgradeSettings()) ShowRoadSurfaceValues(kNoPosition);
    return true;
  }
  if (key == '4') {
    // The staking interval of the road, outside interval mode.
    if (interval) return true;
    const ZtRefPtr<CRoadingAlignment> road = GetRoadingAlignment();
    if (!road) return true;
    BusyCountScope busy(m_busyCount);
    CFSStakingIntervalDlg dialog(this);
    dialog.SetAlignment(road.Get());
    RunChoiceDialog(dialog);
    return true;
  }
  if (key == '5') {
    if (interval) return true;
    BusyCountScope busy(m_busyCount);
    const bool sections = RoadHasCrossSections();
    // Station, offset and point are copied before the loop, since choosing a station changes the
    // members and the way back needs the old values.
    const double station = m_reference.station, offset = m_reference.offset;
    const CLocation point = m_targetPoint;
    for (;;) {
      // Leaving the choice of station ends the key at once, without a refresh.
      if (!SelectStakeStation(m_stakeKind, m_stakeKind == kStakeRoadSurface || (m_stakeKind == kStakeBatterRail && !sections)))
        return true;
      if (m_stakeKind == kStakeBatterRail && sections) {
        while (!ReselectCatchFeature(kStakeBatterRail, false, false)) {
        }
        if (RematchSelectedTie()) m_flags &= ~kNoTarget;
        else m_flags |= kNoTarget;
      } else if (m_stakeKind == kStakeBatterRail) {
        ChooseSideSlope(m_stakeKind, false);
      }
      // A feature must also be settled at the new station. If it isn't, the target goes back to
      // where it was and the station is asked for again.
      if (m_stakeKind != kStakeRoadFeature || ValidateFeatureSelection()) break;
      MoveToStation(station, offset, point, kNullValue);
    }
    UpdateFromPosition(GetGlobalMap().GetCurrentPosition());
    return true;
  }
  if (key == '6' && m_stakeKind == kStakeRoadFeature) {
    if (RunSelectRoadFeatureMode()) {
      // The newly chosen feature takes the place of one that was set aside, so the wait for that
      // one ends.
      m_intervalSettingsActive = false;
      RefreshStakeTarget();
      UpdateFromPosition(GetGlobalMap().GetCurrentPosition());
    }
    return true;
  }
  if (key == '6' && m_stakeKind != kStakeRoadFeature) {
    // The side slope chosen again, or the surface's slope or elevation of a road without
    // cross-sections (a road with them gives the surface itself).
    BusyCountScope busy(m_busyCount);
    bool chosen = false;
    bool found = false;
    // The call also fills found, which the next branch reads. There, found is true only if the
    // call ran and returned false, so the road has cross-sections and the section was found.
    if (m_stakeKind == kStakeBatterRail && RoadHasCrossSections() && UpdateCrossSectionAtStation(found)) {
      chosen = ChooseSideSlope(m_stakeKind, false);
      if (chosen) m_flags &= ~kTakePendingTie;
    } else if (m_stakeKind == kStakeBatterRail && found) {
      // A section without ties: the operator settles how the side slope is staked here.
      m_tie = nullptr;
      // Flags left from an earlier tie are dropped before the operator is asked, so they cannot
      // steer the new choice.
      m_flags &= ~(kRoadWasEdited | kTakePendingTie | kTakeAlternativeTie);
      SetRoadNodeTies(false);
      while (!ReselectCatchFeature(kStakeBatterRail, false, false)) {
      }
      chosen = true;
    } else if (m_stakeKind == kStakeBatterRail) {
      chosen = ChooseSideSlope(m_stakeKind, false);
    } else if (!RoadHasCrossSections()) {
      chosen = RunSlopeOrElevationDialog(false, m_stakeKind);
    }
    if (chosen) UpdateFromPosition(GetGlobalMap().GetCurrentPosition());
    return true;
  }
  if (key == '7' && m_stakeKind != kStakeRoadFeature) {
    if (m_stakeKind == kStakeBatterRail && !RoadHasCrossSections()) {
      BusyCountScope busy(m_busyCount);
      if (RunSlopeOrElevationDialog(false, m_stakeKind)) UpdateFromPosition(GetGlobalMap().GetCurrentPosition());
    }
    return true;
  }
  if (key == '7' && m_stakeKind == kStakeRoadFeature) {
    // While the feature is set aside its settings are cleared, so there is nothing to offset and
    // only a message appears.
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

// The order of entries follows the digits in OnKey: the staking interval is the fourth entry and
// key '4', the choice of station the fifth and key '5', and the entries for the kind of stake come
// sixth and seventh. A new entry must keep the two in step.
void CFSStakeoutRoadwayDlg::FillOptionMenu(std::vector<CFSCorvaneMenuItem>& items) {
  for (UINT text : {5096u, 6323u, 6578u}) AddMenuItem(items, LoadResString(text), true);
  // The station entries are passed false in interval mode, where OnKey ignores their keys as well.
  const bool stations = GetIntervalMode() != 1;
  AddMenuItem(items, LoadResString(kTextStakingInterval), stations);
  AddMenuItem(items, LoadResString(kTextChooseStation), stations);
  const bool sections = RoadHasCrossSections();
  if (m_stakeKind == kStakeBatterRail) AddMenuItem(items, LoadResString(sections ? kTextTieSlope : kTextSideSlope), true);
  if (m_stakeKind == kStakeRoadFeature) {
    AddMenuItem(items, LoadResString(kTextChooseAgain), true);
    AddMenuItem(items, LoadResString(kTextOffsetLocation), true);
  }
  if (!sections && m_stakeKind == kStakeRoadSurface) AddMenuItem(items, LoadResString(kTextSurfaceSlope), true);
  if (!sections && m_stakeKind == kStakeBatterRail) AddMenuItem(items, LoadResString(kTextSlopeOrElevation), true);
}

// Moves to the next or previous interval station, held within the road. Returns false when nothing
// was moved: in interval mode, without a road or a usable interval, or when StepToStation gave up.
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
  // A step beyond the road, or one that gives no station, stops at the end in that direction. If
  // the next station is 120 and the road ends at 105, 105 is taken. Without a reference station,
  // up goes straight to the end and down to the start.
  if (!IsValidValue(station) || (up ? station > end : station < start)) station = up ? end : start;
  CLocation point;
  road->PointAtStationOffset(point, station, 0.0, GetDocument(), nullptr);
  return StepToStation(station, point);
}

// Moves first and checks afterwards. Each kind of stake has its own test at the new station, and
// if it fails the target goes back to the kept station, offset and point.
bool CFSStakeoutRoadwayDlg::StepToStation(double station, const CLocation& position) {
  BusyCountScope busy(m_busyCount);
  const double keptStation = m_reference.station, keptOffset = m_reference.offset;
  // A copy, because the move may change m_targetPoint before it is needed for the way back.
  const CLocation keptPoint = m_targetPoint;
  const bool sections = RoadHasCrossSections();
  MoveToStation(station, keptOffset, position, kNullValue);
  bool placed = UpdateSurfaceTarget(m_stakeKind == kStakeRoadSurface || (m_stakeKind == kStakeBatterRail && !sections),
                                    station, keptOffset, false);
  if (!placed && !(m_stakeTarget.IsValid() && GetIntervalMode() != 1)) placed = true;
  // On a road with cross-sections, a surface or side slope can't be staked where there is no
  // section.
  if ((m_stakeKind == kStakeRoadSurface || m_stakeKind == kStakeBatterRail) && sections && !m_crossSection) placed = false;
  if (placed && m_stakeKind == kStakeBatterRail && sections) {
    while (!ReselectCatchFeature(kStakeBatterRail, false, false)) {
    }
    if (RematchSelectedTie()) m_flags &= ~kNoTarget;
    else m_flags |= kNoTarget;
  }
  // For a feature this answer replaces the earlier result, so the step stands or falls with
  // finding the feature.
  if (m_stakeKind == kStakeRoadFeature) placed = ValidateFeatureSelection();
  // The dialog is the last test, so the operator is asked only when the station has passed the
  // others; cancelling it undoes the step.
  if (placed && !sections && m_stakeKind != kStakeRoadFeature && !RunSlopeOrElevationDialog(true, m_stakeKind))
    placed = false;
  if (!placed) {
    MoveToStation(keptStation, keptOffset, keptPoint, kNullValue);
    return false;
  }
  UpdateFromPosition(GetGlobalMap().GetCurrentPosition());
  return true;
}

// Finds the recorded feature on the present cross-section and tells three outcomes apart:
// resolved; incomplete, when the feature is there but its base or projection is not; and neither,
// when the section lacks the feature. The copy is returned in each case, so callers can hand it to
// the operator's dialogs.
ZtRefPtr<CStakeoutFeatureSettingItems> CFSStakeoutRoadwayDlg::ResolveOnSection(
    const ZtRefPtr<CStakeoutFeatureSettingItems>& record, bool byPosition, bool& resolved, bool& incomplete) {
  // The feature mode's own re-resolution, on a copy: the record stays as it was for the station
  // it came from.
  CFSSelectRoadFeatureMode resolver;
  resolver.m_selection = new CStakeoutFeatureSettingItems;
  resolver.m_selection->CopyFrom(record);
  // An operator's tie without its hinge on this section is gone, and with it a projection that
  // lay on it.
  bool projectionLost = false;
  // The tie is rebuilt on this section as part of the test, and dropped only if that fails.
  if (ZtRefPtr<CRoadTie> tie = resolver.m_selection->tie; tie && tie->HasHingeNode() && !RebuildOverrideTie(tie)) {
    resolver.m_selection->tie = nullptr;
    // Noted before the re-resolution but acted on after it, so a projection set again during that
    // step is cleared too.
    projectionLost = resolver.m_selection->firstProjection && resolver.m_selection->firstProjection->isTie;
  }
  // The section and its nodes must be in the resolver before the selection is resolved against
  // them.
  resolver.SetCrossSection(m_crossSection);
  FillSelectionNodes(resolver);
  ReresolveSelection(resolver, byPosition, OffsetOf(resolver.m_selection->firstSegment.Get()));
  if (projectionLost) resolver.m_selection->firstProjection = nullptr;
  const CStakeoutFeatureSettingItems& work = *resolver.m_selection;
  // A base counts as lost only if the record had one and the offset type is 0; other records can
  // do without it.
  const bool baseLost = work.horizontalOffsetType == 0 && record->baseNode && !work.baseNode;
  incomplete = work.featureNode && (baseLost || !IsProjectionComplete(work));
  resolved = work.featureNode && !incomplete;
  return resolver.m_selection;
}

// Copies the settings into the dialog's own object, so later edits of the working copy don't reach
// it. It returns true each time, which lets callers end with it in one expression.
bool CFSStakeoutRoadwayDlg::TakeResolvedFeature(const ZtRefPtr<CStakeoutFeatureSettingItems>& work) {
  if (!m_featureSettings) m_featureSettings = new CStakeoutFeatureSettingItems;
  m_featureSettings->CopyFrom(work);
  RefreshStakeTarget();
  return true;
}

int CFSStakeoutRoadwayDlg::AskFeatureAction() {
  const UINT second = GetIntervalMode() == 1 ? kTextSetAside : kTextOtherStation;
  const int chosen = marvek::roadstake::RunChoiceMenu({LoadResString(kTextChooseAgain), LoadResString(second)}, 0,
                                                      POINT{0, 0}, this);
  // The first entry becomes 0 and the second 1. Callers act on these two only and ask again for
  // any other value.
  return chosen - 1;
}

// Returns false only without a cross-section or a record. In interval mode a feature the section
// lacks can be set aside, and the method then returns true with no target. In station mode the
// operator instead picks another feature or station.
bool CFSStakeoutRoadwayDlg::ValidateFeatureSelection(bool byPosition) {
  // Each turn of the loop follows an answer of the operator.
  for (;;) {
    if (!m_crossSection) return false;
    // While a feature is set aside its record is in m_intervalSettings, because m_featureSettings
    // has been cleared.
    const bool setAside = m_intervalSettingsActive && GetIntervalMode() == 1 && m_intervalSettings;
    const ZtRefPtr<CStakeoutFeatureSettingItems> record = setAside ? m_intervalSettings : m_featureSettings;
    if (!record) return false;
    bool resolved = false, incomplete = false;
    const ZtRefPtr<CStakeoutFeatureSettingItems> work = ResolveOnSection(record, byPosition, resolved, incomplete);
    if (resolved) {
      // The wait ends here: the feature is back on this section, and its resolved copy becomes the
      // current one.
      m_intervalSettingsActive = false;
      m_intervalSettings = nullptr;
      return TakeResolvedFeature(work);
    }
    if (GetIntervalMode() == 1) {
      // A feature set aside waits for a station that has it.
      if (m_intervalSettingsActive) return true;
      if (incomplete) {
        ShowMessageById(kTextDefineLocation, MB_OK | MB_ICONINFORMATION);
        if (RunOffsetModeOn(work)) TakeResolvedFeature(work);
        // Goes round again whether or not the offset was defined; the next turn checks the new
        // settings on the section.
        continue;
      }
      const int action = AskFeatureAction();
      if (action == 1) {
        if (!m_intervalSettings) m_intervalSettings = new CStakeoutFeatureSettingItems;
        // Copied before the clear below, which would otherwise lose the feature. The next turn
        // then finds the flag set and returns true if this section still lacks it.
        m_intervalSettings->CopyFrom(m_featureSettings);
        if (m_featureSettings) m_featureSettings->Clear();
        m_intervalSettingsActive = true;
        // A null target keeps the last feature's point from being staked while the feature waits.
        m_stakeTarget = CLocation(kNullValue, kNullValue, kNullValue);
      } else if (action == 0 && RunFeatureModeOn(work)) {
        TakeResolvedFeature(work);
      }
      continue;
    }
    // False means that another station was chosen, so the loop tries the feature there.
    if (ChooseLostFeature(work, incomplete)) return true;
    // Another station: the feature found again there, or asked again.
  }
}

// Asks until there is an answer: true once settings were taken over, false once the operator chose
// another station.
bool CFSStakeoutRoadwayDlg::ChooseLostFeature(const ZtRefPtr<CStakeoutFeatureSettingItems>& work, bool incomplete) {
  if (incomplete) {
    // An incomplete feature offers no way out but defining the offset; the message comes back
    // after each cancel.
    do {
      ShowMessageById(kTextDefineLocation, MB_OK | MB_ICONINFORMATION);
    } while (!RunOffsetModeOn(work));
    return TakeResolvedFeature(work);
  }
  for (;;) {
    const int action = AskFeatureAction();
    // If the choice of station is cancelled, neither test returns and the menu opens again.
    if (action == 1 && SelectStakeStation(m_stakeKind, false)) return false;
    if (action == 0 && RunFeatureModeOn(work)) return TakeResolvedFeature(work);
  }
}

// Works in station mode only. Even a feature that was found goes through the feature mode, and
// cancelling there returns false and leaves the settings alone.
bool CFSStakeoutRoadwayDlg::ReselectFeature() {
  for (;;) {
    // Tested on each turn, because ChooseLostFeature may have moved to a station without a
    // cross-section.
    if (GetIntervalMode() == 1 || !m_crossSection || !m_featureSettings) return false;
    bool resolved = false, incomplete = false;
    const ZtRefPtr<CStakeoutFeatureSettingItems> work = ResolveOnSection(m_featureSettings, true, resolved, incomplete);
    // Found again: the operator confirms it (or changes it) in the feature mode.
    if (resolved) return RunFeatureModeOn(work) && TakeResolvedFeature(work);
    if (ChooseLostFeature(work, incomplete)) return true;
  }
}

// Keeps the windows of the plan view in slot 0 and the cross-section view in slot 1, the order
// RestoreMapExtents reads them in.
void CFSStakeoutRoadwayDlg::SaveMapExtents() {
  CFSMap& map = GetGlobalMap();
  for (int i = 0; i < 2; ++i) {
    const CViewTransform& view = map.GetViewConverter(i == 0 ? kPlanView : kCrossSectionView);
    SavedExtent& saved = m_savedExtents[i];
    saved.left = view.GetWindowMinX();
    saved.right = view.GetWindowMaxX();
    // Top is the largest y, so a usable extent has top at or above bottom; RestoreMapExtents tests
    // for that.
    saved.top = view.GetWindowMaxY();
    saved.bottom = view.GetWindowMinY();
    saved.rotates = view.GetRotates();
  }
  // Remembered so that a section view without a valid window is not given its saved numbers later.
  m_sectionExtentMissing = !map.GetViewConverter(kCrossSectionView).IsValid();
}

void CFSStakeoutRoadwayDlg::RestoreMapExtents() {
  CFSMap& map = GetGlobalMap();
  bool restored = false;
  for (int i = 0; i < 2; ++i) {
    const SavedExtent& saved = m_savedExtents[i];
    // Skips a slot with a null top or with its limits the wrong way round.
    if (!IsValidValue(saved.top) || saved.bottom > saved.top) continue;
    if (i == 1 && m_sectionExtentMissing) continue;
    const int view = i == 0 ? kPlanView : kCrossSectionView;
    // The saved window is fitted to the view's present rectangle, which may differ from the one at
    // the time of saving.
    map.GetViewConverter(view).SetWindow(saved.left, saved.right, saved.top, saved.bottom, saved.rotates,
                                         map.GetViewRect(view));
    restored = true;
  }
  if (restored && GetSafeHwnd()) RedrawMapViews();
}
