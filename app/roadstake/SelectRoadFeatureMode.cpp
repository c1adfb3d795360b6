/*
 * Lets the user pick what to stake on a road cross-section: a node, a segment, or the intersection
 * of two segments. Create copies the shared selection into m_selection, and the handlers work on
 * that copy until OnAccept writes it back or CancelSelection drops it. Map taps, the list button
 * and stepping come together in TakeNodeFeature for a plain node and PlaceCustomNode for a custom
 * segment; the feature is then resolved again and the section redrawn. For the custom kinds,
 * m_step says which part the next pick fills, and it also decides whether the offset bar is shown.
 * Edits in the offset box must be ended before the selection changes, so the handlers start by
 * closing the edit group and stop if it refuses.
 */
#include "app/roadstake/SelectRoadFeatureMode.h"

#include <cmath>
#include <memory>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/modes/framework/ModeMenus.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/SectionView.h"
#include "app/roadstake/ChoiceMenu.h"
#include "app/roadstake/RoadFeatureModeDlgs.h"
#include "app/shell/menus/FunctionMenus.h"
#include "app/shell/menus/MenuServices.h"
#include "app/stakeout/RoadSubgradeDlgs.h"
#include "app/ui/bars/TypedEditBoxes.h"
#include "app/ui/dialogs/MessageDlg.h"

using namespace marvek::modes;

namespace {

constexpr unsigned kTextKindNode = 7962, kTextKindIntersection = 7981, kTextKindSegment = 7982,
                   kTextSecondBar = 7980, kTextPickSegment = 7318, kTextFirstNode = 6154, kTextSecondNode = 6155,
                   kTextNoFeature = 7979, kTextIncomplete = 40500, kTextDefineLocation = 7427,
                   kTextCustomSpan = 7426, kTextVerticalOffset = 6581, kTextPerpendicular = 6279,
                   kTextHorizontalDistance = 12014;
// COLORREF holds red in the low byte and blue in the high one, so 255 is red and 0xFF0000 is blue.
constexpr COLORREF kRed = 255, kBlue = 0xFF0000, kDarkGreen = 0x008000;
constexpr double kOnCentreLine = 0.0001;

// Makes a new node from the given one, so the base node is a separate object from the feature
// node; null gives null. The const_cast is there because the constructor takes a pointer to a
// non-const node.
ZtRefPtr<CRoadXSectionNode> Copy(const CRoadXSectionNode* node) {
  return node ? ZtRefPtr<CRoadXSectionNode>(new CRoadXSectionNode(ZtRefPtr<CRoadXSectionNode>(
                    const_cast<CRoadXSectionNode*>(node))))
              : nullptr;
}

// Fills the first slot of a segment whose second node was picked first, so that the picked node
// still lands at index 1. Its coordinates are null values, and drawing leaves out nodes that are
// not valid.
ZtRefPtr<CRoadXSectionNode> Placeholder() {
  const CLocation unset(kNullValue, kNullValue, kNullValue);
  return new CRoadXSectionNode(0, CString(), unset, unset);
}

// Offsets under 0.0001 count as the centre line: 0.00005 has no side, while -0.0002 lies on the
// negative side.
bool OnCentreLine(double x) { return x == 0.0 || std::fabs(x) < kOnCentreLine; }

// A point symbol of size 2.
void AddSymbol(CMapObjectList& list, const CLocation& at, COLORREF colour) {
  CreateMapSizedPointObj(at, list, 2, colour, false, false);
}

}  // namespace

// A node's marker with its name.
void AddNodeMarker(CMapObjectList& list, const CRoadXSectionNode& node, COLORREF colour, bool selected) {
  if (ZtRefPtr<CMapPointObj> point = CreateMapPointObj(node.sectionPos, list, colour, selected, true, 10))
    point->label = node.name;
}

namespace {

// Settles the sign of a stake offset when the reference lies on the centre line and its x gives no
// side.
bool GridReversed() { return gSite.Units.GridDirection == 3 || gSite.Units.GridDirection == 4; }

}  // namespace

// Rebuilds the pickable nodes: those of the section first, then those of the tie's two links. The
// list is emptied before the section is looked up, so without a section it stays empty.
void FillSelectionNodes(CFSSelectRoadFeatureBaseMode& mode) {
  ZtRefPtrArray<CRoadXSectionNode>& nodes = mode.NodeList();
  nodes.RemoveAll();
  const ZtRefPtr<CRoadXSection> section = mode.GetCrossSection();
  if (!section) return;
  section->GetNodes(nodes, false);
  if (!mode.m_selection || !mode.m_selection->tie) return;
  const CRoadTie& tie = *mode.m_selection->tie;
  for (const ZtRefPtr<CRoadXSectionTieSegment>& link : {tie.GetFirstLink(), tie.GetSecondLink()}) {
    if (!link) continue;
    for (std::intptr_t j = 0; j < link->nodes.GetSize(); ++j) {
      bool present = false;
      // Compares with what has been added so far as well as with the section, so a point shared by
      // both links, or by a link and the section, is listed once.
      for (std::intptr_t i = 0; i < nodes.GetSize() && !present; ++i) present = nodes[i]->IsSamePosition(*link->nodes[j]);
      if (!present) nodes.Add(Copy(link->nodes[j]));
    }
  }
}

CFSSelectRoadFeatureMode::CFSSelectRoadFeatureMode() = default;

// The third bar's box leaves the edit group before the bar goes.
CFSSelectRoadFeatureMode::~CFSSelectRoadFeatureMode() { m_editGroup.DetachAll(); }

// The context is the mode that Enter registered with the edit group.
void CFSSelectRoadFeatureMode::EditComplete(void* context) {
  static_cast<CFSSelectRoadFeatureMode*>(context)->OnEditComplete();
}

// Reads the offset bar as an offset and a type, 1 when the bar's offset mode is on and 0
// otherwise. A box without a valid value counts as 0.
SegmentOffset CFSSelectRoadFeatureMode::CustomOffset() {
  const double offset = GetEditBoxVertDistance(&m_thirdBar.m_offsetBox);
  return {IsValidValue(offset) ? offset : 0.0, m_thirdBar.m_offsetMode ? 1 : 0};
}

bool CFSSelectRoadFeatureMode::Create() {
  ClearTopBars();
  ClearLeftBars();
  ClearSelectionObjects();
  if (!CFSSelectRoadFeatureBaseMode::Create()) return false;
  marvek::roadstake::SharedSelection& shared = marvek::roadstake::Shared();
  if (!shared.selection) return false;
  AddTopBar(&m_secondBar);
  // A working copy: changes made while picking reach the shared selection in OnAccept and not
  // before.
  m_selection = new CStakeoutFeatureSettingItems;
  m_selection->CopyFrom(shared.selection);
  if (shared.overrideTies && shared.overrideTies->ties) m_ties = shared.overrideTies->ties;
  BackupTie();
  // Kept so that CancelSelection can put the tie back after the tie dialog has replaced it.
  m_savedTie = m_selection->tie;
  const int kind = m_selection->featureKind;
  if (kind == kFeatureIntersection || kind == kFeatureSegment) {
    Topbar()->SetKindTitle(kind);
    m_secondBar.SetLayout(kind);
    const auto& R = gWorkOrder.Roadway;
    // An existing first segment brings its own offset and type. Without one, the values stored in
    // the work order for this kind of feature are used.
    SegmentOffset offset = OffsetOf(m_selection->firstSegment.Get());
    if (!m_selection->firstSegment) {
      offset = kind == kFeatureIntersection ? SegmentOffset{R.StakeCustomFeatureProjectionSegmentVOffset,
                                                            R.StakeCustomFeatureProjectionSegmentVOffsetType}
                                            : SegmentOffset{R.StakeCustomSegmentProjectionVOffset,
                                                            R.StakeCustomSegmentProjectionVOffsetType};
    }
    // An unset stored offset is no offset.
    SetEditBoxVertDistance(IsValidValue(offset.offset) ? offset.offset : 0.0, &m_thirdBar.m_offsetBox);
    m_thirdBar.SetOffsetMode(offset.type != 0);
    // The bar goes up before the step is chosen, so ShowOffsetBar finds it there and leaves the
    // values just set. Where the step does not need the bar, that same call takes it off again.
    AddTopBar(&m_thirdBar);
    if (kind == kFeatureIntersection) SelectSegmentStep();
    else SelectFirstNodeStep();
  }
  return true;
}

bool CFSSelectRoadFeatureMode::Enter(CFSBaseMode* previous) {
  if (!CFSSelectRoadFeatureBaseMode::Enter(previous)) return false;
  HostDisableSectionIconTaps();
  HostHideSectionHint();
  SetViewState(kViewSection, 0);
  ClearMapObjects();
  // The box is detached and added afresh on entry, so coming back to the mode does not leave it in
  // the group twice. The completion handler is registered once, guarded by m_handlerRegistered,
  // because it would otherwise be added again on a return.
  m_editGroup.DetachAll();
  if (!m_handlerRegistered) m_editGroup.AddCompletionHandler(&CFSSelectRoadFeatureMode::EditComplete, this);
  m_handlerRegistered = true;
  m_editGroup.AddEditBox(&m_thirdBar.m_offsetBox);
  // True on return from a related selection mode, such as the stake offset location mode pushed
  // from here. Its selection is taken over unless it was cancelled; after a cancel, the selection
  // held here stands.
  if (auto* popped = dynamic_cast<CFSSelectRoadFeatureBaseMode*>(previous)) {
    if (!popped->IsCancelled() && popped->m_selection) {
      m_selection->Clear();
      m_selection->CopyFrom(popped->m_selection);
      m_baseNodeFixed = popped->m_baseNodeFixed;
    }
    ShowMirrorButton(GetGlobalMap().IsCrossSectionMirrored());
  }
  // Comes after the selection is taken over, because the tie in it adds nodes to the list.
  RefillNodes();
  if (Redraw()) BuildFeatureList();
  return true;
}

bool CFSSelectRoadFeatureMode::Deactivate() {
  const bool ok = CFSSelectRoadFeatureBaseMode::Deactivate();
  // The option commands switch the grade labels off, so they are turned on again when the mode is
  // left.
  GetGlobalMap().SetGradeLabelsShown(true);
  return ok;
}

void CFSSelectRoadFeatureMode::RefillNodes() { FillSelectionNodes(*this); }

bool CFSSelectRoadFeatureMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeOk: return OnAccept();
    case kModeCodeCancel: CancelSelection(); return true;
    case kModeCodeMapMenu: {
      // The menu is owned here and freed when this case ends, after the host has run it.
      std::unique_ptr<CFSModeMenu> menu(CreateModeMenu(kFeatureMenu));
      if (menu) HostRunModeMenu(menu.get());
      return true;
    }
    case CFSSelectRoadFeatureTopbar::kCmdKindMenu: ShowFeatureKindMenu(); return true;
    case kModeCodeMenuItem: return OnOptionCommand(static_cast<unsigned>(argument));
    case CFSSelectRoadFeatureSecondbar::kCmdList: return OnTitleButton();
    case CFSSelectRoadFeatureTopbar::kCmdStakeOffset: OpenStakeOffsetLocation(); return true;
    case CFSSelectRoadFeatureSecondbar::kCmdSegment: SelectSegmentStep(); return true;
    case CFSSelectRoadFeatureSecondbar::kCmdFirstNode: SelectFirstNodeStep(); return true;
    case CFSSelectRoadFeatureSecondbar::kCmdSecondNode: SelectSecondNodeStep(); return true;
    case CFSSelectRoadFeatureThirdbar::kCmdOffsetMenu: ShowVerticalOffsetTypeMenu(); return true;
    default: return CFSSelectRoadFeatureBaseMode::OnModeCommand(code, argument);
  }
}

// Node and segment features take nodes whatever the step. An intersection does so only in its two
// node steps, since its first segment is picked as a whole span.
bool CFSSelectRoadFeatureMode::IsPickingNode() {
  if (!m_selection) return false;
  const int kind = m_selection->featureKind;
  return kind == kFeatureNode || kind == kFeatureSegment ||
         (kind == kFeatureIntersection && (m_step == CFSSelectRoadFeatureSecondbar::kCmdFirstNode ||
                                           m_step == CFSSelectRoadFeatureSecondbar::kCmdSecondNode));
}

bool CFSSelectRoadFeatureMode::IsPickingSegment() {
  return m_selection && m_selection->featureKind == kFeatureIntersection &&
         m_step == CFSSelectRoadFeatureSecondbar::kCmdSegment;
}

void CFSSelectRoadFeatureMode::Reresolve(bool byPosition) {
  // When the feature cannot be resolved, the bar is taken off and the box set to 0, so a later
  // CustomOffset does not bring the old offset back.
  if (!ReresolveSelection(*this, byPosition, CustomOffset())) {
    ShowOffsetBar(false);
    SetEditBoxVertDistance(0.0, &m_thirdBar.m_offsetBox);
  }
}

void CFSSelectRoadFeatureMode::RecomputeFeature() {
  if (!RecomputeCustomFeature(*this)) {
    ShowOffsetBar(false);
    SetEditBoxVertDistance(0.0, &m_thirdBar.m_offsetBox);
  }
}

// ---- picking ----

bool CFSSelectRoadFeatureMode::TakeNodeFeature(const ZtRefPtr<CRoadXSectionNode>& node, bool checkProjection) {
  // The node is taken before the projection is checked, so it remains the feature even when the
  // user is sent on to define the stake location.
  m_selection->featureNode = node;
  // The base node follows the feature node until it has been fixed; it is a new node, not the same
  // object.
  if (!m_baseNodeFixed) m_selection->baseNode = Copy(node.Get());
  // The projection in the selection is tried first, then the stored one; only if both fail is the
  // user asked. False tells the caller to stop, because another mode has been requested. Picks
  // from the list pass checkProjection as false and go without this prompt.
  if (checkProjection && !IsProjectionComplete(*m_selection) && !RestoreStoredProjection(*this)) {
    ShowMessageById(kTextDefineLocation, MB_OK | MB_ICONINFORMATION);
    PostModeMessage(kModeCodeRequestPush, kSelectRoadStakeOffsetLocationMode);
    return false;
  }
  return true;
}

// The segment being built from nodes: the second for an intersection, whose first is a tapped
// span, and the first otherwise. It is returned by reference so that PlaceCustomNode can create
// the segment in place.
ZtRefPtr<CRoadXSectionOrigAndOffsetSegment>& CFSSelectRoadFeatureMode::EditedSegment() {
  return m_selection->featureKind == kFeatureIntersection ? m_selection->secondSegment : m_selection->firstSegment;
}

// Puts a node into the slot named by m_step and keeps the other end. With ends A and B, placing C
// in the first node step gives C-B, and in the second node step A-C. Callers must have set the
// feature kind and step first.
void CFSSelectRoadFeatureMode::PlaceCustomNode(const CRoadXSectionNode& node) {
  const bool first = m_selection->featureKind == kFeatureSegment;
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment>& s = EditedSegment();
  if (!s)
    s = new CRoadXSectionOrigAndOffsetSegment(kRoadSegment, false,
                                              CString(first ? u"Custom Segment 1" : u"Custom Segment 2"));
  // Read before the segment is cleared, because a rebuilt first segment has to be given its offset
  // again.
  const SegmentOffset offset = OffsetOf(s.Get());
  const int count = s->GetNodeCount();
  const ZtRefPtr<CRoadXSectionNode> n = Copy(&node);
  if (m_step == CFSSelectRoadFeatureSecondbar::kCmdFirstNode) {
    // With no other end to keep, the new node simply becomes the sole one.
    if (count <= 1) {
      s->Clear();
      s->AddNode(n);
    } else {
      const ZtRefPtr<CRoadXSectionNode> last = first ? s->GetLastNode() : ZtRefPtr<CRoadXSectionNode>(s->nodes[count - 1]);
      s->Clear();
      s->AddNode(n);
      s->AddNode(last);
      // The offset belongs to the first segment, so the second segment of an intersection is
      // rebuilt without one.
      if (first) ApplySegmentOffset(s.Get(), offset, m_crossSection.Get());
    }
  } else if (m_step == CFSSelectRoadFeatureSecondbar::kCmdSecondNode) {
    if (count == 0) {
      // Choosing the second node first gives placeholder-N. A later first node step then sees two
      // nodes, keeps N as the last and replaces the placeholder.
      s->AddNode(Placeholder());
      s->AddNode(n);
    } else if (count == 1) {
      s->AddNode(n);
    } else if (first) {
      const ZtRefPtr<CRoadXSectionNode> start = s->GetFirstNode();
      s->Clear();
      s->AddNode(start);
      s->AddNode(n);
      ApplySegmentOffset(s.Get(), offset, m_crossSection.Get());
    } else {
      s->RemoveSecondNode();
      s->AddNode(n);
    }
  }
  RecomputeFeature();
}

bool CFSSelectRoadFeatureMode::OnMapTap(const CLocation& point) {
  // If the box refuses to end its edit, the tap is turned down and the selection stays as it was.
  if (!m_editGroup.EndEditAll(TRUE)) return false;
  const int kind = m_selection->featureKind;
  if (IsPickingNode()) {
    const ZtRefPtr<CRoadXSectionNode> node = FindNearestNode(point);
    // A tap that finds no node, or an open-ended one, is used up without changing the selection.
    if (!node || node->openEnd) return true;
    if (kind == kFeatureNode) {
      // The stake location mode has been requested at this point, so resolving and redrawing are
      // skipped.
      if (!TakeNodeFeature(node, true)) return true;
    } else {
      if (kind == kFeatureSegment && m_step == CFSSelectRoadFeatureSecondbar::kCmdFirstNode) {
        // A segment's first node is also its feature node, and the base node follows it unless
        // fixed.
        m_selection->featureNode = node;
        if (!m_baseNodeFixed) m_selection->baseNode = Copy(node.Get());
      }
      PlaceCustomNode(*node);
      if (kind == kFeatureSegment) ShowOffsetBar(true);
      // Moves on only when the segment has its first node and nothing else. When the first node of
      // a two-node segment is replaced, the count is 2 and the step stays, so the user can go on
      // adjusting it.
      if (m_step == CFSSelectRoadFeatureSecondbar::kCmdFirstNode && EditedSegment() &&
          EditedSegment()->GetNodeCount() == 1)
        SelectSecondNodeStep();
    }
  } else if (IsPickingSegment()) {
    ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> span = HitTestSpan(point, LoadResString(kTextCustomSpan));
    // With a first segment already chosen, a tap beside the spans completes the offset edit.
    // Without one, the tap is reported as not handled.
    if (!span) return m_selection->firstSegment ? OnEditComplete() : false;
    // The new span gets the offset now in the box, so choosing another span keeps the entered
    // value.
    ApplySegmentOffset(span.Get(), CustomOffset(), m_crossSection.Get());
    m_selection->firstSegment = span;
    ShowOffsetBar(true);
    // The offset box is focused while the second segment is still empty; once it has nodes, the
    // user is changing an existing intersection and the focus is left alone.
    if (!m_selection->secondSegment || m_selection->secondSegment->GetNodeCount() == 0) m_editGroup.FocusFirst();
  }
  Reresolve(false);
  Redraw();
  return true;
}

bool CFSSelectRoadFeatureMode::OnTitleButton() {
  if (!IsPickingNode()) return false;
  const int kind = m_selection->featureKind;
  if (kind == kFeatureNode) {
    const ZtRefPtr<CRoadXSectionNode> node = ChooseNodeFromList(m_selection->featureNode.Get(), true, false);
    if (!node) return true;
    TakeNodeFeature(node, false);
  } else {
    const ZtRefPtr<CRoadXSectionOrigAndOffsetSegment>& s = EditedSegment();
    // The node handed to the list as current is the one in the slot being edited. It stays null
    // while that slot is empty: with one node placed, the second node step has none to offer.
    ZtRefPtr<CRoadXSectionNode> start;
    if (s && m_step == CFSSelectRoadFeatureSecondbar::kCmdFirstNode && s->GetNodeCount() > 0) start = s->GetFirstNode();
    if (s && m_step == CFSSelectRoadFeatureSecondbar::kCmdSecondNode && s->GetNodeCount() == 2) start = s->GetLastNode();
    const ZtRefPtr<CRoadXSectionNode> node = ChooseNodeFromList(start.Get(), true, false);
    if (!node) return true;
    if (kind == kFeatureSegment && m_step == CFSSelectRoadFeatureSecondbar::kCmdFirstNode) {
      m_selection->featureNode = node;
      if (!m_baseNodeFixed) m_selection->baseNode = Copy(node.Get());
    }
    PlaceCustomNode(*node);
    if (m_step == CFSSelectRoadFeatureSecondbar::kCmdFirstNode && EditedSegment() && EditedSegment()->GetNodeCount() == 1)
      SelectSecondNodeStep();
  }
  Reresolve(false);
  Redraw();
  return true;
}

bool CFSSelectRoadFeatureMode::StepFeature(bool next) {
  // Stepping changes the nodes the offset applies to, so the edit must end first.
  if (!m_editGroup.EndEditAll(TRUE)) return false;
  const int kind = m_selection->featureKind;
  const auto step = [&](const CRoadXSectionNode* from) {
    return next ? FindNextFeature(from, true) : FindPreviousFeature(from, true);
  };
  ZtRefPtr<CRoadXSectionNode> node;
  if (kind == kFeatureNode) {
    node = step(m_selection->featureNode.Get());
    // A node that still needs its stake location is not resolved here, because TakeNodeFeature has
    // requested the mode that defines it.
    if (node && TakeNodeFeature(node, true)) Reresolve(false);
  } else {
    const ZtRefPtr<CRoadXSectionOrigAndOffsetSegment>& s = EditedSegment();
    ZtRefPtr<CRoadXSectionNode> start;
    if (m_step == CFSSelectRoadFeatureSecondbar::kCmdFirstNode) {
      // Stepping starts from the node in the current slot. For a segment whose first slot is empty
      // or holds a placeholder, it starts from the feature node instead.
      if (kind == kFeatureIntersection) start = s && s->GetNodeCount() > 0 ? s->GetFirstNode() : nullptr;
      else start = s && s->GetNodeCount() > 0 && s->GetFirstNode()->IsValid() ? s->GetFirstNode() : m_selection->featureNode;
    } else if (m_step == CFSSelectRoadFeatureSecondbar::kCmdSecondNode) {
      start = s && s->GetNodeCount() == 2 ? s->GetLastNode() : nullptr;
    } else {
      // In the step that picks a span there is no node to step from, so the command is accepted
      // without effect.
      return true;
    }
    node = step(start.Get());
    // No further feature in that direction: the segment is left as it is and the section is
    // redrawn.
    if (!node) return Redraw();
    if (kind == kFeatureSegment && m_step == CFSSelectRoadFeatureSecondbar::kCmdFirstNode) {
      m_selection->featureNode = node;
      if (!m_baseNodeFixed) m_selection->baseNode = Copy(node.Get());
    }
    PlaceCustomNode(*node);
    if (kind == kFeatureSegment) ShowOffsetBar(true);
  }
  // Brings the new node into view, as stepping can reach one outside the visible part of the
  // section.
  if (node) GetGlobalMap().PanToPosition(node->sectionPos, kCrossSectionView, true);
  Redraw();
  return true;
}

// ---- steps and bars ----

void CFSSelectRoadFeatureMode::SelectStep(unsigned step) {
  // The step changes only once the edit has ended; otherwise the text, the buttons and m_step stay
  // as they were.
  if (!m_editGroup.EndEditAll(TRUE)) return;
  m_step = step;
  m_secondBar.m_text->SetTextById(step == CFSSelectRoadFeatureSecondbar::kCmdSegment     ? kTextPickSegment
                                  : step == CFSSelectRoadFeatureSecondbar::kCmdFirstNode ? kTextFirstNode
                                                                                         : kTextSecondNode);
  m_secondBar.m_segmentButton->SetInverted(step == CFSSelectRoadFeatureSecondbar::kCmdSegment);
  m_secondBar.m_firstNodeButton->SetInverted(step == CFSSelectRoadFeatureSecondbar::kCmdFirstNode);
  m_secondBar.m_secondNodeButton->SetInverted(step == CFSSelectRoadFeatureSecondbar::kCmdSecondNode);
  // This is a request: ShowOffsetBar checks NeedsOffsetBar for the new step and removes the bar
  // where it is not wanted.
  ShowOffsetBar(true);
}

// An intersection needs the bar only while its span is picked. A segment needs it in a node step
// once its first segment is valid, since until then there is nothing to offset.
bool CFSSelectRoadFeatureMode::NeedsOffsetBar() {
  if (!m_selection) return false;
  if (m_selection->featureKind == kFeatureIntersection) return m_step == CFSSelectRoadFeatureSecondbar::kCmdSegment;
  if (m_selection->featureKind != kFeatureSegment) return false;
  const bool nodeStep =
      m_step == CFSSelectRoadFeatureSecondbar::kCmdFirstNode || m_step == CFSSelectRoadFeatureSecondbar::kCmdSecondNode;
  return !nodeStep || (m_selection->firstSegment && m_selection->firstSegment->IsValid());
}

void CFSSelectRoadFeatureMode::ShowOffsetBar(bool show) {
  if (show && NeedsOffsetBar()) {
    // A bar already on screen keeps its contents, which may hold a value the user has just
    // entered.
    if (HasTopBar(&m_thirdBar)) return;
    // A bar coming back in the span step may hold an old value or the 0 left by a failed resolve,
    // so it is loaded from the segment itself.
    if (m_step == CFSSelectRoadFeatureSecondbar::kCmdSegment && m_selection->firstSegment) {
      const SegmentOffset o = OffsetOf(m_selection->firstSegment.Get());
      SetEditBoxVertDistance(o.offset, &m_thirdBar.m_offsetBox);
      m_thirdBar.SetOffsetMode(o.type != 0);
    }
    AddTopBar(&m_thirdBar);
  } else {
    RemoveTopBar(&m_thirdBar);
  }
  HostSetTopBars();
  Redraw();
}

void CFSSelectRoadFeatureMode::GiveFirstSegmentOffset(const SegmentOffset& offset) {
  CRoadXSectionOrigAndOffsetSegment* s = m_selection->firstSegment.Get();
  if (!s || !m_crossSection) return;
  // A zero offset is passed on only when the segment holds source nodes; without them it is left
  // untouched.
  if (IsOffsetApplied(offset.offset)) s->ApplyOffset(offset.type, offset.offset, *m_crossSection);
  else if (!s->sourceNodes.IsEmpty()) s->ApplyOffset(0, 0.0, *m_crossSection);
  // The type is stored even when the offset is zero, so the choice is still there when a distance
  // is entered later.
  s->offsetMethod = offset.type;
}

bool CFSSelectRoadFeatureMode::OnEditComplete() {
  if (!m_selection) return true;
  const int kind = m_selection->featureKind;
  // The first segment is brought up to date before the feature node is read from it below.
  if (kind != kFeatureNode) GiveFirstSegmentOffset(CustomOffset());
  if (kind == kFeatureSegment && m_selection->firstSegment && m_selection->firstSegment->IsValid()) {
    // Applying the offset can move the segment, so the feature node is taken from it again, and
    // the base node follows unless fixed.
    m_selection->featureNode = m_selection->firstSegment->GetFirstNode();
    if (!m_baseNodeFixed) m_selection->baseNode = Copy(m_selection->featureNode.Get());
  }
  // Once the span and its offset are done, an intersection without a second segment goes on to its
  // first node.
  if (kind == kFeatureIntersection && (!m_selection->secondSegment || m_selection->secondSegment->GetNodeCount() == 0))
    SelectFirstNodeStep();
  Reresolve(false);
  Redraw();
  return true;
}

void CFSSelectRoadFeatureMode::ShowVerticalOffsetTypeMenu() {
  // The menu counts from 1 and gives 0 when nothing is chosen: entry 1 is offset type 0, entry 2
  // is type 1.
  const int chosen = marvek::roadstake::RunChoiceMenu(
      {LoadResString(kTextVerticalOffset), LoadResString(kTextPerpendicular) + u" " + LoadResString(kTextHorizontalDistance)},
      m_thirdBar.m_offsetMode ? 2 : 1, POINT{0, 0}, nullptr);
  if (chosen == 0) return;
  m_thirdBar.SetOffsetMode(chosen == 2);
  if (m_selection->firstSegment) {
    // Keeps the segment's present distance and changes only how it is measured.
    SegmentOffset o = OffsetOf(m_selection->firstSegment.Get());
    o.type = chosen == 2 ? 1 : 0;
    GiveFirstSegmentOffset(o);
  }
  Reresolve(false);
  Redraw();
}

void CFSSelectRoadFeatureMode::ShowFeatureKindMenu() {
  const int chosen = marvek::roadstake::RunChoiceMenu(
      {LoadResString(kTextKindNode), LoadResString(kTextKindIntersection), LoadResString(kTextKindSegment)},
      m_selection->featureKind + 1, POINT{0, 0}, nullptr);
  if (chosen == 0) return;
  // Kinds count from 0 and menu entries from 1, so the third entry becomes kind 2.
  ChangeFeatureKind(chosen - 1);
}

void CFSSelectRoadFeatureMode::ChangeFeatureKind(int kind) {
  if (kind == m_selection->featureKind || kind < 0 || kind > 2) return;
  // Ends the edit while the old feature and its bars are still in place; a refusal leaves the kind
  // unchanged.
  if (!m_editGroup.EndEditAll(TRUE)) return;
  ClearTopBars();
  m_selection->ClearFeature();
  m_selection->featureKind = kind;
  Topbar()->SetKindTitle(kind);
  // Lets the base node follow the first node picked for the new kind.
  m_baseNodeFixed = false;
  m_secondBar.SetLayout(kind);
  AddTopBar(&m_secondBar);
  if (kind == kFeatureNode) {
    m_secondBar.m_text->SetTextById(kTextSecondBar);
  } else {
    SetEditBoxVertDistance(0.0, &m_thirdBar.m_offsetBox);
    AddTopBar(&m_thirdBar);
    if (kind == kFeatureIntersection) SelectSegmentStep();
    else SelectFirstNodeStep();
  }
  HostSetTopBars();
  Redraw();
}

void CFSSelectRoadFeatureMode::OpenStakeOffsetLocation() {
  if (!m_selection->featureNode) {
    ShowMessageById(kTextNoFeature, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // The other mode works from this selection, so a pending offset must be completed before it is
  // requested.
  if (m_editGroup.EndEditAll(TRUE)) PostModeMessage(kModeCodeRequestPush, kSelectRoadStakeOffsetLocationMode);
}

// ---- options ----

int CFSSelectRoadFeatureMode::RunSubgradeDialog() {
  CFSRoadSubgradeSettingsDlg dialog;
  return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
}

int CFSSelectRoadFeatureMode::RunTieDialog() {
  FSSelectRoadFeatureOrTieModeDlg dialog(true);
  return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
}

void CFSSelectRoadFeatureMode::ShowFieldLog() {
  marvek::shell::MenuServicesInUse().Run(marvek::shell::MenuOperation::ShowLog, nullptr);
}

void CFSSelectRoadFeatureMode::RunStakeoutSettings() {
  marvek::shell::CFSStakeoutMenuDlg menu;
  menu.DoModal();
}

// The order matters: the node list is rebuilt for the changed section, the selection is resolved,
// and only then are the drawing and the feature list made from the result.
void CFSSelectRoadFeatureMode::RefreshAfterSectionChange(bool byPosition) {
  RefillNodes();
  Reresolve(byPosition);
  Redraw();
  BuildFeatureList();
}

bool CFSSelectRoadFeatureMode::OnOptionCommand(unsigned item) {
  switch (item) {
    case kItemLog: ShowFieldLog(); break;
    case kItemSettings: RunStakeoutSettings(); break;
    case kItemSubgrade:
      if (RunSubgradeDialog() != IDOK) return false;
      // The section is rebuilt with the new subgrade settings before the refresh reads its nodes.
      if (m_crossSection) m_crossSection->Rebuild(true);
      RefreshAfterSectionChange(false);
      break;
    case kItemTie: {
      marvek::roadstake::SharedSelection& shared = marvek::roadstake::Shared();
      if (!shared.overrideTies) return false;
      // Runs before the dialog so that the shared index can point at the tie now in use; the
      // dialog's answer is read back from the same index.
      MarkRecordTie();
      if (RunTieDialog() == IDOK) {
        m_currentTie = shared.tieIndex;
        if (m_currentTie >= 0 && m_ties && m_currentTie < m_ties->GetSize()) {
          CRoadTie* tie = (*m_ties)[m_currentTie];
          // A listed tie with neither link stands for no tie, so the selection gets null.
          m_selection->tie = tie->GetFirstLink() || tie->GetSecondLink() ? ZtRefPtr<CRoadTie>(tie) : nullptr;
        }
        RefreshAfterSectionChange(true);
      }
      ShowMirrorButton(GetGlobalMap().IsCrossSectionMirrored());
      break;
    }
    default: return true;
  }
  // Reached after a completed command; a cancelled subgrade dialog or an unknown item returns
  // earlier and leaves the labels alone. Deactivate shows them again.
  GetGlobalMap().SetGradeLabelsShown(false);
  return true;
}

void CFSSelectRoadFeatureMode::MarkRecordTie() {
  marvek::roadstake::SharedSelection& shared = marvek::roadstake::Shared();
  CRoadTie* tie = m_selection->tie.Get();
  // An empty list is still of use to a tie with a hinge node, which can be inserted; other ties
  // are only looked up by name.
  if (!tie || !m_ties || (m_ties->IsEmpty() && !tie->HasHingeNode())) return;
  if (tie->HasHingeNode()) {
    const double hinge = tie->GetHinge().x;
    // The insertion place starts at the end, so a hinge beyond those listed is appended. With
    // hinges at x 2, 5 and 9, a tie at 6 goes in at index 2, before the 9. A listed tie with a
    // hinge node met on the way is marked instead, and nothing is inserted.
    std::intptr_t at = m_ties->GetSize();
    for (std::intptr_t i = 0; i < m_ties->GetSize(); ++i) {
      if ((*m_ties)[i]->HasHingeNode()) {
        shared.tieIndex = static_cast<int>(i);
        return;
      }
      if ((*m_ties)[i]->GetHinge().x > hinge) {
        at = i;
        break;
      }
    }
    m_ties->InsertAt(at, ZtRefPtr<CRoadTie>(tie));
    shared.tieIndex = static_cast<int>(at);
    return;
  }
  for (std::intptr_t i = 0; i < m_ties->GetSize(); ++i) {
    CRoadTie& listed = *(*m_ties)[i];
    if (listed.name != tie->name) continue;
    shared.tieIndex = static_cast<int>(i);
    // Links edited in the selection are carried into the listed tie of the same name, so the list
    // shows the tie as it is used.
    if (tie->IsFirstSegmentEdited() || tie->IsSecondSegmentEdited()) {
      listed.SetFirstLink(tie->GetFirstLink());
      listed.SetSecondLink(tie->GetSecondLink());
    }
    return;
  }
}

void CFSSelectRoadFeatureMode::RemoveOverrideTie(const CRoadTie* tie) {
  if (!m_ties) return;
  if (tie && tie->HasHingeNode()) {
    // Two links match when both exist, have nodes, and begin and end at the same positions; a
    // missing link matches nothing, not even another missing one.
    const auto sameEnds = [](const ZtRefPtr<CRoadXSectionTieSegment>& a, const ZtRefPtr<CRoadXSectionTieSegment>& b) {
      return a && b && a->GetNodeCount() > 0 && b->GetNodeCount() > 0 && a->GetFirstNode()->IsSamePosition(*b->GetFirstNode()) &&
             a->GetLastNode()->IsSamePosition(*b->GetLastNode());
    };
    for (std::intptr_t i = 0; i < m_ties->GetSize(); ++i) {
      const CRoadTie& listed = *(*m_ties)[i];
      if (!listed.HasHingeNode() || listed.roadwayIndex != tie->roadwayIndex || listed.side != tie->side) continue;
      // One matching link is enough, provided the roadway and side agree.
      if (sameEnds(listed.GetFirstLink(), tie->GetFirstLink()) || sameEnds(listed.GetSecondLink(), tie->GetSecondLink())) {
        m_ties->RemoveAt(i);
        return;
      }
    }
  }
  // Reached for a tie without a hinge node, for null, and when no listed tie matched: the current
  // tie then stays in the list and has its segments reverted.
  if (m_currentTie >= 0 && m_currentTie < m_ties->GetSize()) (*m_ties)[m_currentTie]->RevertSegments();
}

// ---- accept and cancel ----

bool CFSSelectRoadFeatureMode::OnAccept() {
  if (!m_editGroup.EndEditAll(TRUE) || !OnEditComplete()) return false;
  if (!IsSelectionComplete()) {
    const CStakeoutFeatureSettingItems& r = *m_selection;
    // A plain node can still be accepted: a segment is defined through it, and the acceptance goes
    // on below.
    if (IsPlainNodeSelection()) {
      DefineSegmentThroughNode();
    } else if (r.featureKind != kFeatureNode) {
      // Tells a feature begun but not finished from one not chosen at all, which decides the
      // message. A segment counts as begun only when its first segment is valid.
      const bool started = r.featureNode && (r.featureKind == kFeatureIntersection || (r.firstSegment && r.firstSegment->IsValid()));
      ShowMessageById(started ? kTextIncomplete : kTextNoFeature, MB_OK | MB_ICONINFORMATION);
      return false;
    } else if (r.featureNode) {
      ShowMessageById(kTextDefineLocation, MB_OK | MB_ICONINFORMATION);
      // The node is known but its stake location is not, so the mode stays active and asks for the
      // location instead of closing.
      PostModeMessage(kModeCodeRequestPush, kSelectRoadStakeOffsetLocationMode);
      return true;
    } else {
      ShowMessageById(kTextNoFeature, MB_OK | MB_ICONINFORMATION);
      return false;
    }
  }
  if (m_selection->horizontalOffsetType == 1) m_selection->baseNode = nullptr;
  PersistSelection(*m_selection, false);
  // The shared selection is filled before the pop is posted, so the result is in place when this
  // mode closes.
  if (marvek::roadstake::Shared().selection) marvek::roadstake::Shared().selection->CopyFrom(m_selection);
  PostModeMessage(kModeCodeRequestPop, kModeResultAccepted);
  return true;
}

void CFSSelectRoadFeatureMode::CancelSelection() {
  // The result is ignored, so an unfinished entry cannot hold up the cancel.
  m_editGroup.EndEditAll(FALSE);
  // RestoreTie is given the tie in use now, so it must run before the saved one is put back.
  RestoreTie(m_selection ? m_selection->tie.Get() : nullptr);
  if (m_selection) m_selection->tie = m_savedTie;
  PostModeMessage(kModeCodeRequestPop, kModeResultCancelled);
}

// ---- drawing ----

bool CFSSelectRoadFeatureMode::Redraw() {
  m_sectionObjects.RemoveAll();
  // The old objects are already gone here, so losing the section or the selection leaves no stale
  // drawing behind. Enter uses the false result to skip building the feature list.
  if (!m_crossSection || !m_selection) return false;
  DrawTieLines();
  for (std::intptr_t i = 0; i < m_nodes.GetSize(); ++i)
    if (!m_nodes[i]->openEnd) AddSymbol(m_sectionObjects, m_nodes[i]->sectionPos, kDarkGreen);
  if (m_selection->featureKind == kFeatureNode) DrawProjection();
  else DrawFeature();
  const CStakeoutFeatureSettingItems& r = *m_selection;
  // The base node is marked only for horizontal offset type 0, where DrawCustomStakeLocation
  // measures from it.
  if (r.baseNode && r.horizontalOffsetType == 0)
    AddNodeMarker(m_sectionObjects, *r.baseNode, kBlue, true);
  if (r.featureNode) AddNodeMarker(m_sectionObjects, *r.featureNode, kRed, false);
  return CFSSelectRoadFeatureBaseMode::Redraw();
}

void DrawCustomStakeLocation(CMapObjectList& list, const CStakeoutFeatureSettingItems& r,
                             const CRoadXSectionOrigAndOffsetSegment* along) {
  if (r.horizontalOffset == 0.0 || r.horizontalOffsetType != 0 || !r.featureNode) return;
  if (!along || !along->IsValid()) return;
  const CRoadXSectionNode& reference = r.baseNode ? *r.baseNode : *r.featureNode;
  const double x = reference.sectionPos.x;
  double offset = r.horizontalOffset;
  // The sign turns a positive offset away from the centre line: from x = 4 an offset of 1.5 gives
  // 5.5, and from x = -4 it gives -5.5. On the centre line there is no outer side, so the grid
  // direction decides.
  if ((!OnCentreLine(x) && x < 0) || (OnCentreLine(x) && GridReversed())) offset = -offset;
  // Two points one unit apart give the vertical at the offset position; where it meets the
  // segment's line is the stake location. If there is no intersection, nothing is drawn.
  const CLocation foot(x + offset, 0.0), top(x + offset, 1.0);
  CLocation at;
  if (!IntersectLines(foot, top, along->GetFirstNode()->sectionPos, along->GetLastNode()->sectionPos, false, at)) return;
  const CLocation point(at.x, at.y);
  CreateMapLineObj(list, r.featureNode->sectionPos, point, kRed, 0, false, false);
  AddSymbol(list, point, kRed);
}

void DrawCustomExtensions(CMapObjectList& list, const CStakeoutFeatureSettingItems& r) {
  const CRoadXSectionOrigAndOffsetSegment* first = r.firstSegment.Get();
  const CRoadXSectionOrigAndOffsetSegment* second = r.secondSegment.Get();
  if (!r.featureNode || !first || !first->IsValid() || !second || !second->IsValid()) return;
  const CLocation& f = r.featureNode->sectionPos;
  const CLocation& a = first->nodes[0]->sectionPos;
  const CLocation& b = first->nodes[first->GetNodeCount() - 1]->sectionPos;
  // Joins the feature to the nearer end of the first segment. At equal distances the last node is
  // taken.
  CreateMapLineObj(list, f, Distance2D(f, b) <= Distance2D(f, a) ? b : a, kBlue, 0, false, false);
  CreateMapLineObj(list, f, second->nodes[0]->sectionPos, kRed, 0, false, false);
}

void CFSSelectRoadFeatureMode::DrawFeature() {
  const CStakeoutFeatureSettingItems& r = *m_selection;
  // Leaves out placeholders and other nodes without a valid position.
  const auto point = [this](const CRoadXSectionNode& n) {
    if (n.IsValid()) CreateMapPointObj(n.sectionPos, m_sectionObjects, kRed, true, true, 10);
  };
  if (r.featureKind == kFeatureIntersection) {
    bool firstDrawn = false, secondDrawn = false;
    const CRoadXSectionOrigAndOffsetSegment* first = r.firstSegment.Get();
    if (first && first->IsValid()) {
      // A tie is drawn through its nodes, as it may bend between its ends; another span is one
      // straight line from first node to last.
      if (first->isTie) DrawSegmentPolyline(m_sectionObjects, *first, kBlue, 0, true, false);
      else CreateMapLineObj(m_sectionObjects, first->nodes[0]->sectionPos, first->nodes[first->GetNodeCount() - 1]->sectionPos,
                            kBlue, 0, true, false);
      firstDrawn = true;
    }
    const CRoadXSectionOrigAndOffsetSegment* second = r.secondSegment.Get();
    if (second && second->GetNodeCount() == 1) point(*second->nodes[0]);
    if (second && second->GetNodeCount() >= 2) {
      point(*second->nodes[0]);
      point(*second->nodes[1]);
      // Both ends must be valid, so a placeholder with a second node shows that one point and no
      // line.
      if (second->nodes[0]->IsValid() && second->nodes[1]->IsValid()) {
        CreateMapLineObj(m_sectionObjects, second->nodes[0]->sectionPos, second->nodes[1]->sectionPos, kRed, 0, true, false);
        secondDrawn = true;
      }
    }
    // The extensions join the feature to both segments, so they wait until both have been drawn.
    if (firstDrawn && secondDrawn) DrawCustomExtensions(m_sectionObjects, r);
    DrawCustomStakeLocation(m_sectionObjects, r, second);
    return;
  }
  const CRoadXSectionOrigAndOffsetSegment* first = r.firstSegment.Get();
  if (first && first->IsValid()) {
    const CLocation& a = first->nodes[0]->sectionPos;
    const CLocation& b = first->nodes[first->GetNodeCount() - 1]->sectionPos;
    CreateMapPointObj(a, m_sectionObjects, kRed, true, true, 10);
    CreateMapPointObj(b, m_sectionObjects, kRed, true, true, 10);
    CreateMapLineObj(m_sectionObjects, a, b, kRed, 0, true, false);
  } else if (first && first->GetNodeCount() > 0) {
    point(*first->nodes[0]);
    if (first->GetNodeCount() > 1) point(*first->nodes[first->GetNodeCount() - 1]);
  }
  // For a segment the stake location lies along the first segment; for an intersection, handled
  // above, along the second.
  DrawCustomStakeLocation(m_sectionObjects, r, first);
}
