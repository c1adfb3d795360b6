/*
 * Runs the tie choice on a road cross-section: a tap, or a listed node turned into a tap, sets an
 * index into a tie list, and two slope bars edit the tie at that index. Create picks the list and
 * calls BackupTie before resetting it for editing; Enter fills the node array that the node list
 * reads; drawing uses the same list and index. OnAccept trims the operator's own tie before
 * sharing the index, while Cancel restores the list before the mode is popped. The list is
 * borrowed and may be null.
 */
#include "app/roadstake/RoadFeatureOrTieMode.h"

#include <algorithm>
#include <cmath>

#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/RoadFeatureListDlg.h"
#include "app/roadstake/SelectRoadFeatureMode.h"
#include "app/roadstake/StakeOffsetLocationMode.h"
#include "app/ui/dialogs/MessageDlg.h"

using namespace marvek::modes;

namespace {

constexpr unsigned kTextNoTie = 46;
// A COLORREF is laid out as 0x00BBGGRR, so the high byte set here is blue, not red.
constexpr COLORREF kBlue = 0xFF0000;
constexpr double kSamePlace = 0.0001;

bool OnCentreLine(double x) { return x == 0.0 || std::fabs(x) < kSamePlace; }

// Makes a tie segment that holds nothing but its start at the hinge. The node id is -1 because the
// new node is not one of the design's nodes. Until a second node is added the segment has no
// slope, which is what FinishTie tests for.
ZtRefPtr<CRoadXSectionTieSegment> OneNodeTie(int kind, const CRoadXSectionNode& at) {
  ZtRefPtr<CRoadXSectionTieSegment> segment(new CRoadXSectionTieSegment(kind));
  segment->AddNode(new CRoadXSectionNode(-1, at.sectionPos, at.worldPos));
  return segment;
}

}  // namespace

CFSSelectRoadFeatureOrTieMode::CFSSelectRoadFeatureOrTieMode()
    : m_firstSlopes(&m_editGroup, 1), m_secondSlopes(&m_editGroup, 0) {}

// The bars' boxes leave the edit group before the bars go.
CFSSelectRoadFeatureOrTieMode::~CFSSelectRoadFeatureOrTieMode() { m_editGroup.DetachAll(); }

// The context is the mode itself, as Enter passes it to AddCompletionHandler.
void CFSSelectRoadFeatureOrTieMode::EditComplete(void* context) {
  static_cast<CFSSelectRoadFeatureOrTieMode*>(context)->OnEditComplete();
}

// Null when there is no list or the index is outside it, so -1 stands for no choice. The pointer
// is borrowed from the list; do not use it after the entry is removed.
CRoadTie* CFSSelectRoadFeatureOrTieMode::CurrentTie() const {
  if (!m_ties || m_currentTie < 0 || m_currentTie >= m_ties->GetSize()) return nullptr;
  return (*m_ties)[m_currentTie];
}

void CFSSelectRoadFeatureOrTieMode::ShowTieInBars() {
  const ZtRefPtr<CRoadTie> tie(CurrentTie());
  m_firstSlopes.SetTie(tie);
  m_secondSlopes.SetTie(tie);
}

// The override settings win over the shared cross-section, for the section and for the tie list
// separately, so edits land in the list the caller handed over. With neither, the list stays null
// and Create still succeeds; it is Enter that refuses to run without a cross-section.
bool CFSSelectRoadFeatureOrTieMode::Create() {
  ClearTopBars();
  ClearLeftBars();
  m_objects->RemoveAll();
  if (!CFSSelectRoadFeatureBaseMode::Create()) return false;
  marvek::roadstake::SharedSelection& shared = marvek::roadstake::Shared();
  if (shared.overrideTies && shared.overrideTies->crossSection) m_crossSection = *shared.overrideTies->crossSection;
  if (!m_crossSection) m_crossSection = shared.crossSection;
  if (shared.overrideTies && shared.overrideTies->ties) m_ties = shared.overrideTies->ties;
  else if (m_crossSection) m_ties = &m_crossSection->GetTies();
  // The backup has to come before the reset, since the reset removes and reverts ties that Cancel
  // must be able to bring back.
  BackupTie();
  ResetTiesForEditing();
  const int count = m_ties ? static_cast<int>(m_ties->GetSize()) : 0;
  // The shared index may be past the end after the reset: index 5 with 3 ties left gives 2, and an
  // empty list gives -1.
  m_currentTie = std::min(shared.tieIndex, count - 1);
  AddTopBar(&m_secondSlopes);
  AddTopBar(&m_firstSlopes);
  m_firstSlopes.SetCrossSection(m_crossSection);
  m_secondSlopes.SetCrossSection(m_crossSection);
  ShowTieInBars();
  return true;
}

void CFSSelectRoadFeatureOrTieMode::ResetTiesForEditing() {
  if (!m_ties) return;
  // Runs from the end because RemoveAt shifts the later entries down; counting up would skip the
  // tie after each one removed.
  for (std::intptr_t i = m_ties->GetSize() - 1; i >= 0; --i) {
    CRoadTie& tie = *(*m_ties)[i];
    if (tie.HasHingeNode()) m_ties->RemoveAt(i);
    else if (tie.IsFirstSegmentEdited() || tie.IsSecondSegmentEdited()) tie.RevertSegments();
  }
}

bool CFSSelectRoadFeatureOrTieMode::Enter(CFSBaseMode* previous) {
  if (!CFSMapMode::Enter(previous)) return false;
  if (!m_crossSection) return false;
  m_nodes.RemoveAll();
  m_crossSection->GetNodes(m_nodes, false);
  HostDisableSectionIconTaps();
  HostHideSectionHint();
  SetViewState(kViewSection, 0);
  // The handler is registered before the boxes and before the first focus, so that no finished
  // edit goes unseen.
  m_editGroup.AddCompletionHandler(&CFSSelectRoadFeatureOrTieMode::EditComplete, this);
  m_firstSlopes.RegisterEditBoxes();
  m_secondSlopes.RegisterEditBoxes();
  HostSetSectionOptionA();
  HostSetSectionOptionB();
  m_editGroup.FocusFirst();
  // The view's mirror agrees with the button shown.
  if (CFSModeKeyBar* keys = KeyBar()) {
    const auto& items = keys->Items();
    const bool mirrorShown = std::find(items.begin(), items.end(), m_mirrorButton) != items.end();
    const bool unmirrorShown = std::find(items.begin(), items.end(), m_unmirrorButton) != items.end();
    const bool mirrored = GetGlobalMap().IsCrossSectionMirrored();
    if (mirrorShown && !mirrored) OnUnmirrorButton();
    else if (unmirrorShown && mirrored) OnMirrorButton();
  }
  if (!Redraw()) return false;
  ClearMapObjects();
  // With the dialog flag set the map keeps the zoom it had.
  if (!HostIsDialogFlagSet()) HostZoomExtents();
  return true;
}

bool CFSSelectRoadFeatureOrTieMode::Deactivate() {
  marvek::roadstake::Shared().tieIndex = m_currentTie;
  return CFSMapMode::Deactivate();
}

bool CFSSelectRoadFeatureOrTieMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeOk: return OnAccept();
    case kModeCodeCancel:
      RestoreTie(m_pendingTie.Get());
      PostModeMessage(kModeCodeRequestPop, kModeResultCancelled);
      return true;
    case kModeCodeTap: {
      const auto* world = reinterpret_cast<const CLocation*>(argument);
      // A tap without a position counts as handled and changes nothing.
      return world ? OnTap(*world) : true;
    }
    case kCmdNodeList: return OnTitleButton();
    case kModeCodeKey: return OnKey(static_cast<unsigned>(argument));
    case kCmdClearObjects: ClearMapObjects(); return true;
    default: return CFSSelectRoadFeatureBaseMode::OnModeCommand(code, argument);
  }
}

bool CFSSelectRoadFeatureOrTieMode::OnKey(unsigned key) { return m_editGroup.OnKeyDown(key, 0, 0) != FALSE; }

void CFSSelectRoadFeatureOrTieMode::ClearSelectionObjects() {
  m_objects->RemoveAll();
  HostSetSectionMapObjects(m_objects.get());
  SetViewState(kViewSection, 0);
}

bool CFSSelectRoadFeatureOrTieMode::OnEditComplete() {
  ShowTieInBars();
  ClearMapObjects();
  return true;
}

bool CFSSelectRoadFeatureOrTieMode::Redraw() {
  CallHost(kHostSetActiveView, 1);
  if (!m_crossSection) return false;
  m_objects->RemoveAll();
  HostSetSectionMapObjects(m_objects.get());
  return ShowSectionPosition();
}

bool CFSSelectRoadFeatureOrTieMode::OnAccept() {
  // The edit group gets the Enter key first, so the validity check below judges the boxes as they
  // stand after it. Returning false leaves the mode open.
  m_editGroup.OnKeyDown(13, 0, 0);
  if (!m_editGroup.AreAllValid()) return false;
  if (!CurrentTie()) {
    ShowMessageById(kTextNoTie, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  FinishTie();
  marvek::roadstake::Shared().tieIndex = m_currentTie;
  PostModeMessage(kModeCodeRequestPop, kModeResultAccepted);
  return true;
}

// Acts only on a tie with a hinge node, one the operator added. Such a tie starts with one node in
// each segment, so a segment with fewer than two was never given a slope and is released. If
// neither segment is left, the tie itself goes.
void CFSSelectRoadFeatureOrTieMode::FinishTie() {
  CRoadTie* tie = CurrentTie();
  if (!tie || !tie->HasHingeNode()) return;
  if (tie->GetFirstLink() && tie->GetFirstLink()->GetNodeCount() < 2) tie->ReleaseFirstSegment();
  if (tie->GetSecondLink() && tie->GetSecondLink()->GetNodeCount() < 2) tie->ReleaseSecondSegment();
  if (tie->GetFirstLink() || tie->GetSecondLink()) return;
  m_ties->RemoveAt(m_currentTie);
  // The choice falls back to the shared index, limited to the shortened list: shared index 3 with
  // 3 ties left gives 2, and an empty list gives -1.
  m_currentTie = std::min(marvek::roadstake::Shared().tieIndex, static_cast<int>(m_ties->GetSize()) - 1);
}

int CFSSelectRoadFeatureOrTieMode::FindTieAtHinge(const CRoadXSectionNode& node) const {
  if (!m_ties) return -1;
  for (std::intptr_t i = 0; i < m_ties->GetSize(); ++i)
    if (node.IsAtPosition((*m_ties)[i]->GetHinge())) return static_cast<int>(i);
  return -1;
}

int CFSSelectRoadFeatureOrTieMode::FindTieContainingNode(const CRoadXSectionNode& node) const {
  if (!m_ties) return -1;
  for (std::intptr_t i = 0; i < m_ties->GetSize(); ++i) {
    const CRoadTie& tie = *(*m_ties)[i];
    if (tie.SegmentContainsPosition(1, node) || tie.SegmentContainsPosition(2, node)) return static_cast<int>(i);
  }
  return -1;
}

// Gives the insertion place that keeps a list ordered by hinge offset in that order. With hinges
// at -5, 4 and 9, an offset of 6 gives 2; an offset of 12 gives -1, which OnTap turns into an
// append.
int CFSSelectRoadFeatureOrTieMode::FindTieRightOf(double offset) const {
  if (!m_ties) return -1;
  for (std::intptr_t i = 0; i < m_ties->GetSize(); ++i)
    if ((*m_ties)[i]->GetHinge().x > offset) return static_cast<int>(i);
  return -1;
}

int CFSSelectRoadFeatureOrTieMode::FindNearestTie(const CLocation& point) {
  return m_ties ? FindNearestTieSlope(*m_ties, point, GetPickDistance()) : -1;
}

// Tries the choices from the most to the least exact: a tie hinged at the node, a tie holding it,
// a new tie made there, and last the slope nearest to the tapped point.
bool CFSSelectRoadFeatureOrTieMode::OnTap(const CLocation& point) {
  if (!m_editGroup.EndEditAll(TRUE)) return false;
  // The tie of the previous tap is dealt with before the search, and the index is dropped with it,
  // because removing an entry shifts the ones behind it.
  RemoveOverrideTie(m_pendingTie.Get());
  m_currentTie = -1;
  ZtRefPtr<CRoadXSectionNode> node = FindNearestNode(point);
  // Open ends and nodes on the centre line cannot carry a tie, so a tap on one goes straight to
  // the nearest slope.
  if (node && !node->openEnd && !OnCentreLine(node->sectionPos.x) && m_ties) {
    m_currentTie = FindTieAtHinge(*node);
    if (m_currentTie < 0) m_currentTie = FindTieContainingNode(*node);
    if (m_currentTie < 0) {
      int roadway = -1;
      // A failed lookup may leave the output altered, so the roadway is set back to -1.
      if (node->nodeId >= 0 && m_crossSection && m_crossSection->GetNodeSide(node->nodeId, roadway) < 0) roadway = -1;
      const int side = node->sectionPos.x >= 0 ? 1 : 0;
      // The constructor takes the fill segment before the cut one.
      m_pendingTie = new CRoadTie(OneNodeTie(kFillTie, *node), OneNodeTie(kCutTie, *node), side, roadway, node);
      m_pendingTie->name = CRoadTie::DefaultName();
      const int at = FindTieRightOf(node->sectionPos.x);
      const std::intptr_t index = at < 0 ? m_ties->GetSize() : at;
      m_ties->InsertAt(index, m_pendingTie);
      m_currentTie = static_cast<int>(index);
    }
  }
  if (m_currentTie < 0) m_currentTie = FindNearestTie(point);
  ShowTieInBars();
  ClearMapObjects();
  return true;
}

bool CFSSelectRoadFeatureOrTieMode::OnTitleButton() {
  const CRoadXSectionNode* hingeNode = nullptr;
  if (CRoadTie* tie = CurrentTie()) {
    const CLocation hinge = tie->GetHinge();
    for (std::intptr_t i = 0; i < m_nodes.GetSize() && !hingeNode; ++i)
      if (m_nodes[i]->IsAtPosition(hinge)) hingeNode = m_nodes[i];
  }
  // The two filters leave out nodes on which OnTap would not make or find a hinge.
  ZtRefPtr<CRoadXSectionNode> chosen = ChooseNodeFromList(hingeNode, true, true);
  if (!chosen) return false;
  OnTap(chosen->sectionPos);
  return true;
}

ZtRefPtr<CRoadXSectionNode> CFSSelectRoadFeatureOrTieMode::ChooseNodeFromList(const CRoadXSectionNode* current,
                                                                              bool skipAdded, bool skipCentreLine) {
  if (!m_crossSection || m_nodes.IsEmpty()) return nullptr;
  CFSRoadFeatureListDlg dialog;
  // Maps a dialog row back to its node, since skipped nodes make the two numberings differ: with
  // the second node skipped, row 1 is the third node. Add to it exactly once for each AddItem. The
  // pointers are borrowed from m_nodes, which must not change while the dialog is open.
  std::vector<const CRoadXSectionNode*> rows;
  for (std::intptr_t i = 0; i < m_nodes.GetSize(); ++i) {
    const CRoadXSectionNode& node = *m_nodes[i];
    // A node inside a tie but not at its hinge is left out, because choosing it would select the
    // tie that holds it.
    if (skipAdded && (node.openEnd || (FindTieContainingNode(node) >= 0 && FindTieAtHinge(node) < 0))) continue;
    if (skipCentreLine && OnCentreLine(node.sectionPos.x)) continue;
    if (i > 0 && node.IsSamePosition(*m_nodes[i - 1])) continue;
    // Offsets under a tenth of a millimetre are listed as exactly zero, so -0.00004 does not
    // appear as a negative offset.
    const int row = dialog.AddItem(std::fabs(node.sectionPos.x) < kSamePlace ? 0.0 : node.sectionPos.x,
                                   NodeListGrade(m_nodes, i), node.name);
    if (current && current->nodeId == node.nodeId) dialog.m_list.m_selectedRow = row;
    rows.push_back(&node);
  }
  if (dialog.DoModal() != IDOK) return nullptr;
  const int chosen = dialog.m_list.m_selectedRow;
  if (chosen < 0 || chosen >= static_cast<int>(rows.size())) return nullptr;
  // The caller gets a node of its own, not the one in m_nodes.
  return new CRoadXSectionNode(ZtRefPtr<CRoadXSectionNode>(const_cast<CRoadXSectionNode*>(rows[chosen])));
}

void CFSSelectRoadFeatureOrTieMode::DrawTies() {
  if (!m_ties) return;
  if (CRoadTie* tie = CurrentTie()) CreateMapPointObj(tie->GetHinge(), *m_objects, kBlue, false, false, 10);
  for (std::intptr_t i = 0; i < m_ties->GetSize(); ++i) AddTieSpans(*m_objects, *(*m_ties)[i], i == m_currentTie);
}

namespace marvek::roadstake {

void RegisterRoadStakeModes() {
  marvek::modes::RegisterMode(CFSSelectRoadFeatureOrTieMode::kModeId,
                              [](int) { return std::unique_ptr<CFSBaseMode>(new CFSSelectRoadFeatureOrTieMode); });
  marvek::modes::RegisterMode(CFSSelectRoadFeatureMode::kModeId,
                              [](int) { return std::unique_ptr<CFSBaseMode>(new CFSSelectRoadFeatureMode); });
  marvek::modes::RegisterMode(CFSSelectRoadStakeOffsetLocationMode::kModeId, [](int) {
    return std::unique_ptr<CFSBaseMode>(new CFSSelectRoadStakeOffsetLocationMode);
  });
}

// The ids must match those registered above; a mode added there needs its id here too.
void RemoveRoadStakeModes() {
  for (int id : {CFSSelectRoadFeatureOrTieMode::kModeId, CFSSelectRoadFeatureMode::kModeId,
                 CFSSelectRoadStakeOffsetLocationMode::kModeId})
    marvek::modes::UnregisterMode(id);
}

}  // namespace marvek::roadstake
