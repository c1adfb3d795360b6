// The roadway dialog's title-bar choices: the stake kind and station or interval mode.

#include "app/foundation/util/AppBasics.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/ChoiceMenu.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/shell/settings/SettingsMenus.h"
#include "app/ui/dialogs/MessageDlg.h"

namespace {

// Turns the two title-bar commands into a change of stake kind or of station and interval mode.
// Each command opens a menu, and the 1-based pick, less one, goes to the matching method ending in
// To, which turns down the value already set. A new kind, or a return to station mode, is written
// first and then tried with PrepareStakeKind; if that fails, the kind is put back from a snapshot
// and the mode is set to interval again. A switch to interval mode needs no preparation.
constexpr UINT kTextFeature = 6572, kTextSlope = 6571, kTextSurface = 6630, kTextStations = 6728,
               kTextInterval = 6729, kTextNoSections = 7120, kTextNoSection = 6771;

}  // namespace

BOOL CFSStakeoutRoadwayDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // An lParam of zero marks a menu or accelerator command; control notifications carry a window
  // handle and go on to the base class.
  if (lParam == 0 && LOWORD(wParam) == CFSStakeRoadTitleBar::kCmdMenu) {
    ChangeStakeKind();
    return TRUE;
  }
  if (lParam == 0 && LOWORD(wParam) == CFSStakeRoadTitleBar::kCmdMode) {
    ChangeIntervalMode();
    return TRUE;
  }
  return CGStationBasedSideSlope::OnCommand(wParam, lParam);
}

void CFSStakeoutRoadwayDlg::ChangeStakeKind() {
  // The entries must stand in the order of the kind values, since the pick less one is used as the
  // kind: the third entry comes back as 3 and gives kind 2.
  const int chosen = marvek::roadstake::RunChoiceMenu(
      {LoadResString(kTextFeature), LoadResString(kTextSlope), LoadResString(kTextSurface)}, m_stakeKind + 1,
      POINT{0, 0}, this);
  if (chosen > 0) ChangeStakeKindTo(chosen - 1);
}

bool CFSStakeoutRoadwayDlg::ChangeStakeKindTo(int kind) {
  if (kind == m_stakeKind || kind < kStakeRoadFeature || kind > kStakeRoadSurface) return false;
  const bool sections = RoadHasCrossSections();
  if (kind == kStakeRoadFeature && !sections) {
    ShowMessageById(kTextNoSections, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  // The stake settings the new kind needs (the grade marks but for the side slope).
  if (!OfferStakeSettings(kind != kStakeBatterRail)) return false;
  BusyCountScope busy(m_busyCount);
  // What a failed preparation puts back.
  const unsigned flags = m_flags;
  // ReleaseFeatureSelection below clears m_tie, two of the flags and the node ties, so these
  // copies have to be taken before it runs.
  const ZtRefPtr<CRoadTie> tie = m_tie, keptTie = m_pendingTie;
  const ZtRefPtr<CRoadXSection> section = m_crossSection;
  const bool nodeTies = m_roadNodeTies;
  const CFSSlopePlane slope = m_slope;
  const double station = m_reference.station, offset = m_reference.offset;
  const CLocation point = m_targetPoint, target = m_stakeTarget;
  const int oldKind = m_stakeKind, oldMode = GetIntervalMode();
  ReleaseFeatureSelection();
  m_pendingTie = nullptr;
  m_intervalSettingsActive = false;
  if (kind != kStakeBatterRail || sections) {
    // The release switched the road-node ties off, so the section's tie list is loaded again to
    // match.
    if (m_crossSection) {
      ReloadCrossSectionTies(false);
    } else if (GetIntervalMode() == 1 && kind != kStakeRoadSurface) {
      ShowMessageById(kTextNoSection, MB_OK | MB_ICONINFORMATION);
      SetIntervalMode(0);
    }
  }
  m_stakeKind = kind;
  if (PrepareStakeKind(kind, GetIntervalMode())) {
    if (kind == kStakeRoadSurface && !m_keyedElevationInUse && m_crossSection)
      m_stakeTarget = SectionPointAtOffset(m_reference.offset);
    if (kind == kStakeRoadFeature) ValidateFeatureSelection();
    SetStakeKind(kind);
    UpdateFromPosition(GetGlobalMap().GetCurrentPosition());
    return true;
  }
  m_stakeKind = oldKind;
  m_flags = flags;
  m_tie = tie;
  m_pendingTie = keptTie;
  SetRoadNodeTies(nodeTies);
  m_crossSection = section;
  m_slope = slope;
  m_reference.station = station;
  m_reference.offset = offset;
  m_targetPoint = point;
  m_stakeTarget = target;
  if (GetIntervalMode() != oldMode) SetIntervalMode(oldMode);
  // RematchSelectedTie reads m_flags, m_tie, m_pendingTie and m_crossSection, so it may run only
  // after all of them are back.
  if (oldKind == kStakeBatterRail) RematchSelectedTie();
  if (oldKind == kStakeRoadFeature) ValidateFeatureSelection();
  UpdateExcludedValueKinds();
  return false;
}

void CFSStakeoutRoadwayDlg::ChangeIntervalMode() {
  const int chosen = marvek::roadstake::RunChoiceMenu({LoadResString(kTextStations), LoadResString(kTextInterval)},
                                                      GetIntervalMode() + 1, POINT{0, 0}, this);
  if (chosen > 0) ChangeIntervalModeTo(chosen - 1);
}

bool CFSStakeoutRoadwayDlg::ChangeIntervalModeTo(int mode) {
  if (mode == GetIntervalMode() || (mode != 0 && mode != 1)) return false;
  m_intervalSettingsActive = false;
  bool changed = true;
  if (mode == 1) {
    m_pendingTie = nullptr;
    m_flags &= ~kTakeAlternativeTie;
    SetIntervalMode(1);
  } else {
    SetIntervalMode(0);
    if (!PrepareStakeKind(m_stakeKind, 0)) {
      SetIntervalMode(1);
      changed = false;
    } else if (m_stakeKind == kStakeRoadFeature) {
      ValidateFeatureSelection();
    } else if (m_stakeKind == kStakeBatterRail) {
      // The side slope loses its target only where the road has cross-sections and the tie isn't
      // found on this one; a road without sections needs no tie.
      if (RematchSelectedTie() || !RoadHasCrossSections()) m_flags &= ~kNoTarget;
      else m_flags |= kNoTarget;
      DefineSlopeAtStation(m_displayStation, m_displayOffset);
    }
  }
  UpdateExcludedValueKinds();
  UpdateFromPosition(GetGlobalMap().GetCurrentPosition());
  return changed;
}

bool CFSStakeoutRoadwayDlg::OfferStakeSettings(bool gradeMarking) { return marvek::shell::EnsureStakeSettings(gradeMarking); }
