// The roadway dialog's side-slope tie from station to station: found again on each new
// cross-section, an operator's tie carried over at its hinge, and the operator asked where the
// tie is gone.

#include <cmath>
#include <limits>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/road/RoadTie.h"
#include "app/geometry/road/RoadXSection.h"
#include "app/roadstake/RoadFeatureModeDlgs.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/MessageDlg.h"

namespace {

// Keeps the side-slope tie in force as the stake moves between cross-sections.
// ReselectCatchFeature leads: it refreshes the section, looks for the current tie on it, and where
// the tie is gone asks the operator and carries out the answer. Ties are matched by name, but one
// with its own hinge node is rebuilt at a nearby node. m_tie is the tie in use, m_pendingTie one
// kept for a later section, and m_flags tells which is looked for. After SetRoadNodeTies changes
// the node ties, the tie list has to be reloaded.
constexpr UINT kTextTieTitle = 7956, kTextOwnTieLost = 52, kTextOwnTieNoTies = 53, kTextTooFewParts = 54,
               kTextNoTieDefined = 61, kTextTieLost = 7953, kTextNoTies = 6767, kTextKeptFound = 6775,
               kTextKeptLost = 6774, kTextChooseTie = 49000, kTextStakeWithoutTie = 5064,
               kTextOtherStation = 46000, kTextNoTiesTitle = 49001, kTextRoadNodes = 15510,
               kTextOwnTie = 15511;
// The road's own nodes serve as ties only on a section of this many nodes or more.
constexpr int kLeastParts = 4;
// kNearFraction scales with the section: an average node spacing of 4 gives a hinge search
// tolerance of 0.6.
constexpr double kNearFraction = 0.15, kSamePlace = 0.0001;

}  // namespace

ZtRefPtr<CRoadXSection> CFSStakeoutRoadwayDlg::RoadSectionAt(double station) const {
  const CRoadEngine* road = GetCurrentRoadEngine();
  if (!road || !IsValidValue(station)) return nullptr;
  return ZtRefPtr<CRoadXSection>(dynamic_cast<CRoadXSection*>(road->GetCrossSectionAt(station).Get()));
}

// Returns the 1-based position of the chosen item, or 0 when the menu is left without a choice;
// the callers turn 0 into action 6, which ReselectCatchFeature answers with false.
int CFSStakeoutRoadwayDlg::RunActionMenu(UINT title, UINT prompt, const std::vector<UINT>& items) {
  CFSAutoMenuDlg menu(this);
  menu.SetTitleText(LoadResString(title));
  menu.SetPrompt(LoadResString(prompt));
  for (UINT item : items) menu.AddItem(LoadResString(item), true);
  if (RunChoiceDialog(menu) != IDOK) return 0;
  return menu.GetSelection() > 0 ? menu.GetSelection() : 0;
}

INT_PTR CFSStakeoutRoadwayDlg::RunTieModeDialog() {
  FSSelectRoadFeatureOrTieModeDlg dialog(false);
  return RunChoiceDialog(dialog);
}

ZtRefPtr<CRoadTie> CFSStakeoutRoadwayDlg::GetFirstOverrideTie() const {
  if (!m_crossSection) return nullptr;
  ZtRefPtrArray<CRoadTie>& ties = m_crossSection->GetTies();
  for (std::intptr_t i = 0; i < ties.GetSize(); ++i)
    if (ties[i]->HasHingeNode()) return ZtRefPtr<CRoadTie>(ties[i]);
  return nullptr;
}

ZtRefPtr<CRoadTie> CFSStakeoutRoadwayDlg::GetFirstEditedTie() const {
  if (!m_crossSection) return nullptr;
  ZtRefPtrArray<CRoadTie>& ties = m_crossSection->GetTies();
  for (std::intptr_t i = 0; i < ties.GetSize(); ++i)
    if (ties[i]->IsFirstSegmentEdited() || ties[i]->IsSecondSegmentEdited()) return ZtRefPtr<CRoadTie>(ties[i]);
  return nullptr;
}

// Makes a shifted copy of a link whose inner end lands on the hinge: the first node for a nonzero
// side, the last for side 0. With that end at (10, 2) and the hinge at (12, 2.5), the copy is
// placed with shifts of 2 and 0.5. A null or empty link, or no section, gives back the caller's
// own link.
ZtRefPtr<CRoadXSectionTieSegment> CFSStakeoutRoadwayDlg::FitTieSegment(
    int side, const ZtRefPtr<CRoadXSectionTieSegment>& segment, const CLocation& hinge) const {
  if (!segment || segment->GetNodeCount() == 0 || !m_crossSection) return segment;
  const ZtRefPtr<CRoadXSectionNode> end = side != 0 ? segment->GetFirstNode() : segment->GetLastNode();
  ZtRefPtr<CRoadXSectionTieSegment> moved(new CRoadXSectionTieSegment(ZtRefPtr<CRoadXSectionSegment>(segment.Get())));
  moved->kind = segment->kind;
  moved->name = segment->name;
  moved->Place(*m_crossSection, false, hinge.x - end->sectionPos.x, hinge.y - end->sectionPos.y);
  return moved;
}

// Finds the node of this section that stands in for a hinge from another. Among the nodes within
// the tolerance, the one whose x + y is closest to the hinge's wins: for a hinge sum of 12, sums
// of 12.3 and 11.9 give the second. Equal differences keep the earlier node. The result is a new
// node, not the section's own.
ZtRefPtr<CRoadXSectionNode> CFSStakeoutRoadwayDlg::FindOverrideHingeNode(const CRoadXSectionNode& node,
                                                                        bool secondList) {
  if (!m_crossSection) return nullptr;
  ZtRefPtrArray<CRoadXSectionNode> nodes;
  if (secondList) m_crossSection->GetSecondNodes(nodes, false);
  else m_crossSection->GetNodes(nodes, false);
  const double spacing = m_crossSection->GetAverageNodeSpacing(secondList);
  if (!IsValidValue(spacing)) return nullptr;
  const double tolerance = kNearFraction * spacing;
  const double sum = node.sectionPos.x + node.sectionPos.y;
  CRoadXSectionNode* best = nullptr;
  double bestDifference = std::numeric_limits<double>::infinity();
  for (std::intptr_t i = 0; i < nodes.GetSize(); ++i) {
    if (!IsNodeNear(&node, nodes[i], tolerance)) continue;
    const double difference = std::fabs(nodes[i]->sectionPos.x + nodes[i]->sectionPos.y - sum);
    if (difference < bestDifference) {
      best = nodes[i];
      bestDifference = difference;
    }
  }
  return best ? ZtRefPtr<CRoadXSectionNode>(new CRoadXSectionNode(ZtRefPtr<CRoadXSectionNode>(best))) : nullptr;
}

// Makes the operator's tie anew at the matching node of this section, with the old links moved to
// the new hinge, and puts it in the caller's pointer. On false the pointer is left as it was.
bool CFSStakeoutRoadwayDlg::RebuildOverrideTie(ZtRefPtr<CRoadTie>& tie) {
  if (!m_crossSection || !tie || !tie->HasHingeNode()) return false;
  const ZtRefPtr<CRoadXSectionNode> oldHinge = tie->GetHingeNode();
  if (!oldHinge) return false;
  const ZtRefPtr<CRoadXSectionNode> found = FindOverrideHingeNode(*oldHinge, true);
  if (!found) return false;
  const auto oneNode = [&](int kind) {
    ZtRefPtr<CRoadXSectionTieSegment> segment(new CRoadXSectionTieSegment(kind));
    segment->AddNode(new CRoadXSectionNode(-1, CString(), found->sectionPos, found->worldPos));
    return segment;
  };
  const int side = found->sectionPos.x >= 0 ? 1 : 0;
  ZtRefPtr<CRoadTie> made(new CRoadTie(oneNode(kFillTie), oneNode(kCutTie), side, tie->roadwayIndex, found));
  made->name = CRoadTie::DefaultName();
  const CLocation hinge = made->GetHinge();
  made->SetFirstLink(FitTieSegment(side, tie->GetFirstLink(), hinge));
  made->SetSecondLink(FitTieSegment(side, tie->GetSecondLink(), hinge));
  tie = made;
  ZtRefPtrArray<CRoadTie>& ties = m_crossSection->GetTies();
  for (std::intptr_t i = 0; i < ties.GetSize(); ++i) {
    // A tie of the section's own at this hinge takes over the links and becomes the result, so the
    // list doesn't get two ties in one place. One that has a hinge node itself is left alone.
    if (Distance2D(ties[i]->GetHinge(), hinge) >= kSamePlace) continue;
    if (ties[i]->HasHingeNode()) break;
    ties[i]->SetFirstLink(made->GetFirstLink());
    ties[i]->SetSecondLink(made->GetSecondLink());
    tie = ZtRefPtr<CRoadTie>(ties[i]);
    break;
  }
  return true;
}

// Keeps the list ordered by hinge offset: with hinges at -8, 6 and 12, a tie at 7 goes in at index
// 2. Nothing is added when the list already holds this tie or one with its own hinge node.
void CFSStakeoutRoadwayDlg::InsertTieByHinge(const ZtRefPtr<CRoadTie>& tie) {
  if (!m_crossSection || !tie) return;
  ZtRefPtrArray<CRoadTie>& ties = m_crossSection->GetTies();
  for (std::intptr_t i = 0; i < ties.GetSize(); ++i)
    if (ties[i]->HasHingeNode() || ties[i] == tie.Get()) return;
  const double offset = tie->GetHinge().x;
  std::intptr_t at = ties.GetSize();
  for (std::intptr_t i = 0; i < ties.GetSize(); ++i)
    if (ties[i]->GetHinge().x > offset) {
      at = i;
      break;
    }
  ties.InsertAt(at, tie);
}

void CFSStakeoutRoadwayDlg::SetRoadNodeTies(bool on) {
  m_roadNodeTies = on;
  if (CRoadEngine* road = GetCurrentRoadEngine()) road->SetStakeout(on);
}

bool CFSStakeoutRoadwayDlg::ReloadCrossSectionTies(bool dropOverride) {
  if (!m_crossSection) return false;
  // The operator's tie has to be fetched before ReloadTies renews the list. If no node is near
  // enough to rebuild it, it is dropped, and the result, which is that of ReloadTies, doesn't show
  // this.
  ZtRefPtr<CRoadTie> kept = dropOverride ? nullptr : GetFirstOverrideTie();
  const bool reloaded = m_crossSection->ReloadTies();
  if (kept && RebuildOverrideTie(kept)) InsertTieByHinge(kept);
  return reloaded;
}

// Node ties are off while the ties are counted, so the result tells whether the section has ties
// without them; if they were in use, they are then switched on and loaded again. The found
// argument tells whether there is a section at all.
bool CFSStakeoutRoadwayDlg::UpdateCrossSectionAtStation(bool& found) {
  const bool nodeTies = m_roadNodeTies;
  SetRoadNodeTies(false);
  if (!m_crossSection) {
    if (CRoadEngine* road = GetCurrentRoadEngine()) road->ClearCrossSectionCache();
    m_crossSection = RoadSectionAt(m_reference.station);
    if (!m_crossSection) {
      found = false;
      return false;
    }
  }
  found = true;
  ReloadCrossSectionTies(false);
  const bool hasTies = !m_crossSection->GetTies().IsEmpty();
  if (nodeTies) {
    SetRoadNodeTies(true);
    ReloadCrossSectionTies(false);
  }
  return hasTies;
}

// Works on a local pointer, so m_tie stays as it is even when the rebuild succeeds. With
// kRoadWasEdited set, a section of 3 nodes counts as lacking the tie, whatever its ties are
// called.
bool CFSStakeoutRoadwayDlg::IsCurrentTieInSection() {
  ZtRefPtr<CRoadTie> tie = m_tie;
  if ((m_flags & (kRoadWasEdited | kTakePendingTie)) && m_pendingTie) tie = m_pendingTie;
  if (!tie || !m_crossSection) return false;
  if ((m_flags & kRoadWasEdited) && m_crossSection->GetNodeCount() < kLeastParts) return false;
  if (tie->HasHingeNode()) return RebuildOverrideTie(tie);
  ZtRefPtrArray<CRoadTie>& ties = m_crossSection->GetTies();
  for (std::intptr_t i = 0; i < ties.GetSize(); ++i)
    if (ties[i]->name == tie->name) return true;
  return false;
}

// Leaves m_pendingTie and kTakePendingTie alone, so a kept tie survives the release.
void CFSStakeoutRoadwayDlg::ReleaseFeatureSelection() {
  m_flags &= ~(kRoadWasEdited | kTakeAlternativeTie);
  m_tie = nullptr;
  SetRoadNodeTies(false);
}

int CFSStakeoutRoadwayDlg::RestoreKeptTie() {
  int result = 0;
  // The test has to come before the release, which clears kRoadWasEdited and could change which
  // tie is looked for. A result of 6 means the kept tie is in use again, 0 that it wasn't found.
  if (m_pendingTie && IsCurrentTieInSection()) {
    ReleaseFeatureSelection();
    ReloadCrossSectionTies(false);
    m_tie = m_pendingTie;
    m_pendingTie = nullptr;
    // The kept tie stands again by its name on this section.
    RematchSelectedTie();
    m_flags &= ~kNoTarget;
    int side = 0;
    m_slope.side = GetTieSide(side) ? side : 0;
    ShowMessageById(kTextKeptFound, MB_OK | MB_ICONINFORMATION);
    result = 6;
  } else {
    ReleaseFeatureSelection();
    ReloadCrossSectionTies(false);
    m_flags &= ~kTakePendingTie;
    ShowMessageById(kTextKeptLost, MB_OK | MB_ICONINFORMATION);
  }
  m_alternativeTie = nullptr;
  return result;
}

// The results are action numbers for ReselectCatchFeature: 0 chooses a tie, 1 goes on without one
// in interval mode, 3 picks another station in station mode, 6 gives up.
int CFSStakeoutRoadwayDlg::AskTieActionWithTies() {
  const bool interval = GetIntervalMode() == 1;
  const UINT prompt = m_tie && m_tie->HasHingeNode() ? kTextOwnTieLost : kTextTieLost;
  const int chosen =
      RunActionMenu(kTextTieTitle, prompt, {kTextChooseTie, interval ? kTextStakeWithoutTie : kTextOtherStation});
  if (chosen == 1) return 0;
  if (chosen == 2) return interval ? 1 : 3;
  return 6;
}

int CFSStakeoutRoadwayDlg::AskTieActionWithoutTies() {
  const bool interval = GetIntervalMode() == 1;
  // kRoadWasEdited serves here as the mark that road nodes are in use as ties, since
  // ReselectCatchFeature sets it along with SetRoadNodeTies(true). In interval mode it makes the
  // third entry give action 2 instead of 1.
  const bool nodeTies = (m_flags & kRoadWasEdited) != 0;
  const UINT prompt = m_tie && m_tie->HasHingeNode() ? kTextOwnTieNoTies : nodeTies ? kTextTieLost : kTextNoTies;
  const int chosen = RunActionMenu(kTextNoTiesTitle, prompt,
                                   {kTextRoadNodes, kTextOwnTie, interval ? kTextStakeWithoutTie : kTextOtherStation});
  switch (chosen) {
    case 1: return 4;
    case 2: return 5;
    case 3: return nodeTies ? (interval ? 2 : 3) : (interval ? 1 : 3);
    default: return 6;
  }
}

bool CFSStakeoutRoadwayDlg::DefineOverrideTie() {
  marvek::roadstake::SharedSelection& shared = marvek::roadstake::Shared();
  ZtRefPtr<COverrideTieSettingItems> settings(new COverrideTieSettingItems);
  // The settings hold the address of m_crossSection, so a new section is seen at once, but the
  // ties pointer belongs to one section and has to be set again after a reload.
  settings->crossSection = &m_crossSection;
  settings->ties = m_crossSection ? &m_crossSection->GetTies() : nullptr;
  shared.overrideTies = settings;
  shared.tieIndex = -1;
  const auto reloadAtTarget = [this](bool nodeTies, bool dropOverride) {
    SetRoadNodeTies(nodeTies);
    if (CRoadEngine* road = GetCurrentRoadEngine()) road->ClearCrossSectionCache();
    ReloadCrossSectionTies(dropOverride);
    m_crossSection = RoadSectionAt(m_reference.station);
  };
  bool undoNodeTies = false;
  if (m_roadNodeTies) {
    m_flags &= ~kRoadWasEdited;
    reloadAtTarget(false, false);
    undoNodeTies = true;
    if (settings->ties) settings->ties = m_crossSection ? &m_crossSection->GetTies() : nullptr;
  }
  bool ok = false;
  for (;;) {
    ok = m_crossSection && RunTieModeDialog() == IDOK;
    if (!ok || !m_crossSection->GetTies().IsEmpty()) break;
    ShowMessageById(kTextNoTieDefined, MB_OK | MB_ICONSTOP);
  }
  if (ok) {
    // The tie the operator settled on in the mode (the list's first when it names none).
    ZtRefPtrArray<CRoadTie>& ties = m_crossSection->GetTies();
    const int index = shared.tieIndex >= 0 && shared.tieIndex < ties.GetSize() ? shared.tieIndex : 0;
    m_tie = ZtRefPtr<CRoadTie>(ties[index]);
    GetTieHingePoint(m_tieHinge, *m_tie, *m_crossSection);
    int side = 0;
    m_slope.side = GetTieSide(side) ? side : 0;
    m_flags &= ~(kNoTarget | kRoadWasEdited | kTakeAlternativeTie);
  } else if (undoNodeTies) {
    m_flags |= kRoadWasEdited;
    reloadAtTarget(true, true);
  }
  shared.overrideTies = nullptr;
  shared.tieIndex = -1;
  return ok;
}

bool CFSStakeoutRoadwayDlg::RematchSelectedTie() {
  if (!m_crossSection) return false;
  ZtRefPtr<CRoadTie> wanted = m_tie;
  // The pending tie comes first, then the alternative one on a section of at least four nodes,
  // then m_tie. The alternative flag is used up here even if the search below fails.
  if ((m_flags & kTakePendingTie) && m_pendingTie) {
    wanted = m_pendingTie;
  } else if ((m_flags & kTakeAlternativeTie) && m_crossSection->GetNodeCount() >= kLeastParts) {
    m_flags &= ~kTakeAlternativeTie;
    wanted = m_alternativeTie;
  }
  if (!wanted) return false;
  if (wanted->HasHingeNode()) {
    if (!RebuildOverrideTie(wanted)) return false;
    m_tie = wanted;
    m_flags &= ~kTakePendingTie;
    return true;
  }
  ZtRefPtrArray<CRoadTie>& ties = m_crossSection->GetTies();
  for (std::intptr_t i = 0; i < ties.GetSize(); ++i) {
    if (ties[i]->name != wanted->name) continue;
    ZtRefPtr<CRoadTie> found(ties[i]);
    if (found != wanted) {
      const CLocation hinge = found->GetHinge();
      // Edited links are carried over, moved to this section's hinge; otherwise the section's own
      // links stay.
      if (wanted->IsFirstSegmentEdited() || wanted->IsSecondSegmentEdited()) {
        found->SetFirstLink(FitTieSegment(found->side, wanted->GetFirstLink(), hinge));
        found->SetSecondLink(FitTieSegment(found->side, wanted->GetSecondLink(), hinge));
      }
    }
    m_tie = found;
    m_flags &= ~kTakePendingTie;
    return true;
  }
  return false;
}

// True means the station is accepted, with or without a tie; false means nothing was settled or
// another station was asked for. An action of -1 stands for not decided yet.
bool CFSStakeoutRoadwayDlg::ReselectCatchFeature(int kind, bool noStationPrompt, bool confirm) {
  bool found = false;
  const bool hasTies = UpdateCrossSectionAtStation(found);
  int action = -1;
  if (hasTies) {
    if (!m_tie && !(m_flags & (kRoadWasEdited | kTakePendingTie))) {
      action = 0;
    } else if ((m_flags & (kRoadWasEdited | kTakeAlternativeTie)) ||
               ((m_flags & kTakePendingTie) && IsCurrentTieInSection())) {
      // The section has ties of its own, so the kept tie is tried first: 6 leaves action at -1 and
      // the search below goes on with it, while 0 sends the operator to the choice.
      if (RestoreKeptTie() != 6) action = 0;
    }
  }
  if (action < 0) {
    if (IsCurrentTieInSection()) {
      // The tie found by its name is the section's own from now on.
      RematchSelectedTie();
      if (gAllSites.Stakeout.DefaultAutoAdvanceOption || (m_flags & kTakePendingTie) || GetIntervalMode() == 1 ||
          !confirm)
        return true;
      return ChooseSideSlope(kind, true);
    }
    // While a kept or alternative tie is awaited, a section without it is passed with no tie and
    // no question.
    if (m_flags & (kTakePendingTie | kTakeAlternativeTie)) {
      m_tie = nullptr;
      return true;
    }
    action = hasTies ? AskTieActionWithTies() : AskTieActionWithoutTies();
  }
  const auto reloadAtTarget = [this] {
    m_flags &= ~kRoadWasEdited;
    SetRoadNodeTies(false);
    if (CRoadEngine* road = GetCurrentRoadEngine()) road->ClearCrossSectionCache();
    ReloadCrossSectionTies(false);
    m_crossSection = RoadSectionAt(m_reference.station);
  };
  switch (action) {
    case 0: return ChooseSideSlope(kind, true);
    case 1:
      // The tie must be put aside first, since the release sets m_tie to null.
      m_pendingTie = m_tie;
      ReleaseFeatureSelection();
      m_flags |= kNoTarget | kTakePendingTie;
      return true;
    case 2:
      // The release comes first because it clears both flags set here and switches node ties off.
      ReleaseFeatureSelection();
      SetRoadNodeTies(true);
      m_flags |= kRoadWasEdited | kTakeAlternativeTie;
      return true;
    case 3:
      if (!noStationPrompt) SelectStakeStation(kind, false);
      return false;
    case 4:
      if (!m_crossSection || m_crossSection->GetNodeCount() < kLeastParts) {
        ShowMessageById(kTextTooFewParts, MB_OK | MB_ICONINFORMATION);
        return false;
      }
      m_flags |= kRoadWasEdited;
      SetRoadNodeTies(true);
      ReloadCrossSectionTies(false);
      if (ChooseSideSlope(kind, true)) {
        // The chosen node tie is kept twice: as pending for RestoreKeptTie, and as alternative for
        // when action 2 sets its flag.
        if (m_tie) m_pendingTie = m_alternativeTie = m_tie;
        return true;
      }
      reloadAtTarget();
      return false;
    case 5:
      reloadAtTarget();
      return DefineOverrideTie();
    default: return false;
  }
}
