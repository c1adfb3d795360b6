/*
 * Edits one selection record, m_selection, through bars, menus and taps on the cross section.
 * Enter copies the record from the road feature mode or from the shared selection; commands, taps
 * and feature stepping then change it, and Redraw rebuilds the section drawing from it. The offset
 * and slope typed in the bars reach the record in OnEditComplete, so handlers that depend on them
 * end the open edits first. Which bar button is inverted decides whether a tap picks the base node
 * or a segment. OnAccept completes and stores the record, while CancelSelection pops the mode
 * without storing it.
 */
#include "app/roadstake/StakeOffsetLocationMode.h"

#include <cmath>
#include <numbers>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Location.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/ChoiceMenu.h"
#include "app/roadstake/SelectRoadFeatureMode.h"
#include "app/stakeout/RoadSubgradeDlgs.h"
#include "app/ui/dialogs/MessageDlg.h"

using namespace marvek::modes;

namespace {

constexpr unsigned kTextOffsetLocation = 7983, kTextPickBaseNode = 7429, kTextFixed = 7984, kTextRandom = 7968,
                   kTextIncomplete = 40500, kTextAdjacentSpan = 7424, kTextDualSpan = 7425, kTextNoSlope = 7428,
                   kTextHelpBaseNode = 7969, kTextHelpVerticalOffset = 7971, kTextCancel = 12005;
constexpr unsigned kBitmapBaseNode = 14513, kBitmapVerticalOffset = 14514;
// A COLORREF keeps red in its low byte, then green, then blue, so 255 is red and 0xFF0000 is blue.
constexpr COLORREF kRed = 255, kBlue = 0xFF0000, kGreen = 0x00FF00;
// The least horizontal distance between a segment's end nodes at which its slope counts as
// defined.
constexpr double kSamePlace = 0.0001;
// One arc second in radians, pi / 648000.
constexpr double kArcSecond = 4.84813681109536e-6;

// Builds a new node, so a base node taken from the feature node is an object of its own. Null
// gives null. The cast is needed because the constructor takes a ref pointer to a non-const node.
ZtRefPtr<CRoadXSectionNode> Copy(const CRoadXSectionNode* node) {
  return node ? ZtRefPtr<CRoadXSectionNode>(new CRoadXSectionNode(ZtRefPtr<CRoadXSectionNode>(
                    const_cast<CRoadXSectionNode*>(node))))
              : nullptr;
}

// True when either end of the segment lies at the node's position. The count is tested first so
// that the end nodes of an empty segment are not asked for.
bool TouchesNode(const CRoadXSectionSegment& segment, const CRoadXSectionNode& node) {
  return segment.GetNodeCount() > 0 &&
         (segment.GetFirstNode()->IsSamePosition(node) || segment.GetLastNode()->IsSamePosition(node));
}

// Not within one arc second of the vertical, from the last node to the first.
bool NotVertical(const CRoadXSectionSegment& segment) {
  // The angle starts as null, so a pair of nodes that yields no angle counts as not usable. The
  // inner fabs treats up and down alike: 1.5708 is about 0.000004 from pi / 2 and fails, 1.5 is
  // about 0.07 away and passes.
  double angle = kNullValue;
  Inverse2D(segment.GetFirstNode()->sectionPos, segment.GetLastNode()->sectionPos, angle);
  return IsValidValue(angle) && std::fabs(std::fabs(angle) - std::numbers::pi / 2) >= kArcSecond;
}

}  // namespace

// m_editGroup belongs to a base class, so it already exists when the two bars take its address.
CFSSelectRoadStakeOffsetLocationMode::CFSSelectRoadStakeOffsetLocationMode()
    : m_offsetBar(&m_editGroup), m_projectionBar(&m_editGroup) {}

// The bars' boxes leave the edit group before the bars go.
CFSSelectRoadStakeOffsetLocationMode::~CFSSelectRoadStakeOffsetLocationMode() { m_editGroup.DetachAll(); }

// The context is the mode pointer that Enter passed to AddCompletionHandler.
void CFSSelectRoadStakeOffsetLocationMode::EditComplete(void* context) {
  static_cast<CFSSelectRoadStakeOffsetLocationMode*>(context)->OnEditComplete();
}

// The button's inverted state is the one record of this; there is no separate flag to keep in
// step. Without a toolbar the answer is false.
bool CFSSelectRoadStakeOffsetLocationMode::IsBaseNodePicking() const {
  return Topbar() && Topbar()->m_baseNodeButton->m_inverted;
}

// The adjacent kind takes segment taps for as long as it is shown, the dual kind only while one of
// its two segment buttons is pressed, and the defined slope takes none.
bool CFSSelectRoadStakeOffsetLocationMode::IsPickingSegment() {
  return m_projectionBar.IsAdjacentShown() || m_projectionBar.IsDualFirstButtonPressed() ||
         m_projectionBar.IsDualSecondButtonPressed();
}

// The bars and selection objects are cleared before the base class builds its own; this mode's two
// bars are added after that has succeeded.
bool CFSSelectRoadStakeOffsetLocationMode::Create() {
  ClearTopBars();
  ClearLeftBars();
  ClearSelectionObjects();
  if (!CFSSelectRoadFeatureBaseMode::Create()) return false;
  m_selection = new CStakeoutFeatureSettingItems;
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->m_modeCancelKey.SetTextById(kTextCancel, FALSE);
    keys->SetCancelKeyCommand(kModeCodeCancel);
  }
  m_iconHelpLines = {{kBitmapBaseNode, LoadResString(kTextHelpBaseNode), true},
                     {kBitmapVerticalOffset, LoadResString(kTextHelpVerticalOffset), true}};
  AddTopBar(&m_offsetBar);
  AddTopBar(&m_projectionBar);
  return true;
}

// The previous mode decides where the record comes from: the road feature mode hands over its
// cross section, selection and base node flag, and after anything else the shared selection is
// copied.
bool CFSSelectRoadStakeOffsetLocationMode::Enter(CFSBaseMode* previous) {
  auto* select = dynamic_cast<CFSSelectRoadFeatureMode*>(previous);
  if (select) m_crossSection = select->GetCrossSection();
  if (!CFSSelectRoadFeatureBaseMode::Enter(previous)) return false;
  ClearMapObjects();
  m_selection->Clear();
  if (select) {
    m_selection->CopyFrom(select->m_selection);
    m_baseNodeFixed = select->m_baseNodeFixed;
  } else {
    m_selection->CopyFrom(marvek::roadstake::Shared().selection);
  }
  // Remembered for OnAccept, which writes the shared selection back only when the record did not
  // come from the road feature mode.
  m_fromSelectMode = select != nullptr;
  marvek::roadstake::SharedSelection& shared = marvek::roadstake::Shared();
  FillSelectionNodes(*this);
  // Ties set for an override, as the tie slope dialog does, replace the list held so far. This has
  // to follow FillSelectionNodes to have the last word on m_ties.
  if (shared.overrideTies && shared.overrideTies->ties) m_ties = shared.overrideTies->ties;
  m_offsetBar.SetOffset(m_selection->horizontalOffset);
  // Enter can run more than once on the same object, so the boxes are detached before they are
  // registered again, and the completion handler is added on the first entry only.
  m_editGroup.DetachAll();
  if (!m_handlerRegistered) m_editGroup.AddCompletionHandler(&CFSSelectRoadStakeOffsetLocationMode::EditComplete, this);
  m_handlerRegistered = true;
  m_offsetBar.RegisterEditBoxes();
  CStakeoutFeatureSettingItems& r = *m_selection;
  // A projection applies to a node feature alone, so for other kinds its bar is taken out. The bar
  // may have been removed by an earlier entry and is then put back.
  if (r.featureKind != kFeatureNode) {
    RemoveTopBar(&m_projectionBar);
    HostSetTopBars();
  } else {
    if (!HasTopBar(&m_projectionBar)) {
      AddTopBar(&m_projectionBar);
      HostSetTopBars();
    }
    m_projectionBar.SelectChild(r.projectionType);
    m_projectionBar.RegisterEditBoxes();
    // The stored slope is shown only when the defined segment has both its nodes; otherwise the
    // bar keeps its own value.
    if (r.projectionType == kProjectDefined && r.firstProjection && r.firstProjection->GetNodeCount() == 2)
      m_projectionBar.SetDefineValue(r.slope);
    TakeDefaultAdjacentSegment();
    ShowOffsetBar(true);
  }
  HostDisableSectionIconTaps();
  HostHideSectionHint();
  SetViewState(kViewSection, 0);
  m_editGroup.FocusFirst();
  ApplyHorizontalOffsetType(r.horizontalOffsetType);
  // A dual projection with just one segment opens at the step for the segment that is still to be
  // chosen.
  if (r.featureKind == kFeatureNode && r.projectionType == kProjectDual) {
    if (r.firstProjection && !r.secondProjection) SelectSecondSegmentStep();
    else if (!r.firstProjection && r.secondProjection) SelectFirstSegmentStep();
  }
  if (!Redraw()) return false;
  BuildFeatureList();
  return true;
}

bool CFSSelectRoadStakeOffsetLocationMode::Deactivate() {
  // The grade labels are switched on again whether or not the base class succeeded, and its result
  // is still what is returned.
  const bool ok = CFSSelectRoadFeatureBaseMode::Deactivate();
  GetGlobalMap().SetGradeLabelsShown(true);
  return ok;
}

bool CFSSelectRoadStakeOffsetLocationMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeOk: return OnAccept();
    case kModeCodeCancel: CancelSelection(); return true;
    case CFSSelectRoadStakeOffsetLocationTopbar::kCmdBaseNode: ToggleBaseNodePick(); return true;
    case CFSSelectRoadFeatureSecondbar::kCmdList: return OnTitleButton();
    case kRoadCmdThirdSegment: EditSegmentVerticalOffset(); return true;
    // OnSegmentButton does not redraw when it replaces an adjacent segment, so the redraw is done
    // here for both buttons.
    case kRoadCmdFirstSegment: OnSegmentButton(true); return Redraw();
    case kRoadCmdSecondSegment: OnSegmentButton(false); return Redraw();
    case kRoadCmdProjectionMethod: ShowProjectionTypeMenu(); return true;
    case kRoadCmdOffsetMethod: ShowHorizontalOffsetTypeMenu(); return true;
    default: return CFSSelectRoadFeatureBaseMode::OnModeCommand(code, argument);
  }
}

void CFSSelectRoadStakeOffsetLocationMode::RepaintTopbar() {
  if (Topbar() && Topbar()->GetSafeHwnd()) Topbar()->Invalidate(TRUE);
}

// ---- horizontal offset and projection kinds ----

void CFSSelectRoadStakeOffsetLocationMode::ApplyHorizontalOffsetType(int type) {
  // An edit that cannot be ended leaves the offset type and the bars as they were.
  if (!m_editGroup.EndEditAll(TRUE)) return;
  // 1 is the random offset; any other value is stored as 0, the fixed one.
  m_selection->horizontalOffsetType = type == 1 ? 1 : 0;
  m_offsetBar.ShowFixed(type != 1);
  if (Topbar()) Topbar()->ShowButton(type != 1);
  if (type != 1) m_editGroup.StartEditing(&m_offsetBar.m_fixedBar.m_offsetBox);
  RepaintTopbar();
}

void CFSSelectRoadStakeOffsetLocationMode::ShowHorizontalOffsetTypeMenu() {
  // Menu items count from 1 and offset types from 0: type 1 is item 2, and choosing item 2 applies
  // type 1. A result of 0 means no choice was made.
  const int current = m_selection->horizontalOffsetType == 1 ? 2 : 1;
  const int chosen =
      marvek::roadstake::RunChoiceMenu({LoadResString(kTextFixed), LoadResString(kTextRandom)}, current, POINT{0, 0}, nullptr);
  if (chosen == 0 || chosen == current) return;
  ApplyHorizontalOffsetType(chosen - 1);
  Redraw();
}

void CFSSelectRoadStakeOffsetLocationMode::ShowProjectionTypeMenu() {
  if (m_projectionBar.ChooseProjectionKind()) ChangeProjectionKind();
}

void CFSSelectRoadStakeOffsetLocationMode::ChangeProjectionKind() {
  CStakeoutFeatureSettingItems& r = *m_selection;
  // The old slope and segments go first. TakeDefaultAdjacentSegment keeps a first segment that is
  // already set, so a leftover would carry over into the new kind.
  r.slope = 0.0;
  r.firstProjection = nullptr;
  r.secondProjection = nullptr;
  if (m_projectionBar.IsAdjacentShown()) {
    r.projectionType = kProjectAdjacent;
    TakeDefaultAdjacentSegment();
  } else if (m_projectionBar.IsDefineShown()) {
    r.projectionType = kProjectDefined;
    // Editing starts in the box of whichever defining bar is in view: the slope, the rise of rise
    // : run, or the run of run : rise.
    m_editGroup.StartEditing(m_projectionBar.CurrentDefineBar() == CFSModeCompoundToolBarForRoadFeatureOffsetProjection::kSlopeBar
                                 ? static_cast<CFSEditBox*>(&m_projectionBar.m_slopeBar.m_slopeBox)
                                 : m_projectionBar.CurrentDefineBar() ==
                                           CFSModeCompoundToolBarForRoadFeatureOffsetProjection::kRiseRunBar
                                       ? static_cast<CFSEditBox*>(&m_projectionBar.m_riseRunBar.m_riseBox)
                                       : static_cast<CFSEditBox*>(&m_projectionBar.m_runRiseBar.m_runBox));
    RebuildDefineSegment(*this);
  } else {
    r.projectionType = kProjectDual;
    TakeDefaultAdjacentSegment();
    // If a default first segment was found, the user goes straight on to the second; without one
    // the first has to be picked.
    if (!r.firstProjection || r.secondProjection) SelectFirstSegmentStep();
    else SelectSecondSegmentStep();
  }
  Redraw();
}

void CFSSelectRoadStakeOffsetLocationMode::TakeDefaultAdjacentSegment() {
  CStakeoutFeatureSettingItems& r = *m_selection;
  // Acts only for the kinds that use an existing segment, and never replaces a first segment
  // already chosen.
  if ((r.projectionType != kProjectDual && r.projectionType != kProjectAdjacent) || !r.featureNode || r.firstProjection)
    return;
  // The default lies on the side towards x = 0: a node at -5 takes its right segment, a node at 5
  // its left one. A node at exactly 0 takes the left.
  r.firstProjection = r.featureNode->sectionPos.x < 0 ? FindRightProjectionCandidate(r.featureNode.Get())
                                                      : FindLeftProjectionCandidate(r.featureNode.Get());
  // The first segment of a dual projection starts with the vertical offset kept in the work order.
  if (r.projectionType == kProjectDual)
    ApplySegmentOffset(r.firstProjection.Get(),
                       {gWorkOrder.Roadway.StakeFeatureOffsetDualProjectionSegment2VOffset,
                        gWorkOrder.Roadway.StakeFeatureOffsetDualProjectionSegment2VOffsetType},
                       m_crossSection.Get());
}

ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> CFSSelectRoadStakeOffsetLocationMode::FindProjectionCandidate(
    const CRoadXSectionNode* node, bool left) {
  if (!node) return nullptr;
  const CRoadTie* tie = m_selection->tie.Get();
  // With no tie in play there is one possible segment on each side, so the turn in m_candidate is
  // left alone.
  if (!tie && (!m_ties || m_ties->IsEmpty())) return left ? GetLeftSegment(node, true) : GetRightSegment(node, true);
  const CRoadXSectionOrigAndOffsetSegment* current = m_selection->firstProjection.Get();
  const bool choosingAgain = m_projectionBar.IsAdjacentShown() || m_projectionBar.IsDualFirstButtonPressed();
  const int start = m_candidate;
  // Tries at most four sources, starting where the last call stopped. With m_candidate at 2 and no
  // tie segment for use 2, use 3 is tried; if it gives one, m_candidate is then 0 and the next
  // call begins with the design segment. Left and right searches share this turn.
  do {
    ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> candidate;
    if (m_candidate == 0) candidate = left ? GetLeftSegment(node, true) : GetRightSegment(node, true);
    else if (tie) candidate = left ? tie->MakeLeftSegment(*node, m_candidate) : tie->MakeRightSegment(*node, m_candidate);
    m_candidate = (m_candidate + 1) % 4;
    // While the first segment is being chosen again, a candidate equal to the current one is
    // passed over, since returning it would make the press seem to do nothing.
    const bool skipped = candidate && current && choosingAgain && candidate->IsEqualWithin(*current);
    if (candidate && !skipped) return candidate;
  } while (m_candidate != start);
  return nullptr;
}

bool CFSSelectRoadStakeOffsetLocationMode::CheckSlopeDefined(const CRoadXSectionSegment& segment) {
  // Fewer than two nodes fail before the end nodes are read. Ends at x = 3 and x = 3.00005 are
  // 0.00005 apart, under the limit, so the message appears.
  if (segment.GetNodeCount() >= 2 &&
      std::fabs(segment.GetLastNode()->sectionPos.x - segment.GetFirstNode()->sectionPos.x) >= kSamePlace)
    return true;
  ShowMessageById(kTextNoSlope, MB_OK | MB_ICONINFORMATION);
  return false;
}

void CFSSelectRoadStakeOffsetLocationMode::OnSegmentButton(bool left) {
  // For a dual projection the button only switches the picking step; the segment itself comes from
  // a tap or from stepping.
  if (m_projectionBar.IsDualShown()) {
    if (left) SelectFirstSegmentStep();
    else SelectSecondSegmentStep();
  }
  if (!m_projectionBar.IsAdjacentShown() || !m_selection->featureNode) return;
  const bool reversed = gSite.Units.GridDirection == 3 || gSite.Units.GridDirection == 4;
  const bool mirrored = GetGlobalMap().IsCrossSectionMirrored();
  // Towards the left or the right of the drawing.
  const bool takeLeft = reversed ? (left ? !mirrored : mirrored) : (left ? mirrored : !mirrored);
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> candidate = takeLeft
                                                              ? FindLeftProjectionCandidate(m_selection->featureNode.Get())
                                                              : FindRightProjectionCandidate(m_selection->featureNode.Get());
  if (!candidate) return;
  const bool usable = left ? std::fabs(candidate->GetLastNode()->sectionPos.x - candidate->GetFirstNode()->sectionPos.x) >=
                                 kSamePlace
                           : NotVertical(*candidate);
  // The search has already moved m_candidate on, so after a refusal the next press starts from the
  // following source.
  if (!usable) {
    ShowMessageById(kTextNoSlope, MB_OK | MB_ICONINFORMATION);
    return;
  }
  m_selection->firstProjection = candidate;
}

void CFSSelectRoadStakeOffsetLocationMode::SelectSegmentStep(bool first) {
  if (!m_editGroup.EndEditAll(TRUE)) return;
  if (Topbar()) {
    // OnMapTap looks at base node picking before segments, and NeedsOffsetBar refuses while it is
    // on, so it has to end before a segment step begins.
    Topbar()->m_baseNodeButton->SetInverted(FALSE);
    Topbar()->m_text->SetTextById(kTextOffsetLocation);
  }
  auto& dual = m_projectionBar.m_dualBar;
  if (first) {
    // The state is read before either button changes. Pressing a chosen button again releases it,
    // and the other is released in both cases, so the two are never chosen together.
    const bool pressed = dual.m_firstButton->m_inverted;
    dual.SetSecondSegmentChosen(false);
    dual.SetFirstSegmentChosen(!pressed);
  } else {
    const bool pressed = dual.m_secondButton->m_inverted;
    dual.SetFirstSegmentChosen(false);
    dual.SetSecondSegmentChosen(!pressed);
  }
  ShowOffsetBar(true);
}

bool CFSSelectRoadStakeOffsetLocationMode::NeedsOffsetBar() {
  return m_selection && m_selection->projectionType == kProjectDual && !IsBaseNodePicking();
}

void CFSSelectRoadStakeOffsetLocationMode::ShowOffsetBar(bool show) {
  // The argument is only a request: the third button still stays hidden unless the projection is
  // dual and no base node is being picked.
  if (show && NeedsOffsetBar()) m_projectionBar.m_dualBar.ShowThirdButton();
  else m_projectionBar.m_dualBar.HideThirdButton();
  HostSetTopBars();
  Redraw();
}

void CFSSelectRoadStakeOffsetLocationMode::ToggleBaseNodePick() {
  if (!m_editGroup.EndEditAll(TRUE) || !Topbar()) return;
  const bool pressed = IsBaseNodePicking();
  Topbar()->m_baseNodeButton->SetInverted(pressed ? FALSE : TRUE);
  Topbar()->m_text->SetTextById(pressed ? kTextOffsetLocation : kTextPickBaseNode);
  // Both segment steps are released, so a tap cannot be meant for a segment while a base node is
  // being picked.
  m_projectionBar.m_dualBar.SetFirstSegmentChosen(false);
  m_projectionBar.m_dualBar.SetSecondSegmentChosen(false);
  ShowOffsetBar(false);
  RepaintTopbar();
}

// ---- the dual projection's vertical offset ----

bool CFSSelectRoadStakeOffsetLocationMode::GetDualVerticalOffset(SegmentOffset& offset) const {
  const CStakeoutFeatureSettingItems& r = *m_selection;
  if (r.projectionType != kProjectDual) return false;
  // The first valid segment decides, then the second, and the work order's stored offset serves
  // when neither is there yet.
  if (r.firstProjection && r.firstProjection->IsValid()) offset = OffsetOf(r.firstProjection.Get());
  else if (r.secondProjection && r.secondProjection->IsValid()) offset = OffsetOf(r.secondProjection.Get());
  else offset = {gWorkOrder.Roadway.StakeFeatureOffsetDualProjectionSegment2VOffset,
                 gWorkOrder.Roadway.StakeFeatureOffsetDualProjectionSegment2VOffsetType};
  // An unset stored offset is no offset.
  if (!IsValidValue(offset.offset)) offset.offset = 0.0;
  return true;
}

void CFSSelectRoadStakeOffsetLocationMode::GiveDualOffset(CRoadXSectionOrigAndOffsetSegment& segment) {
  SegmentOffset offset;
  // Takes the offset already in use, so a newly chosen segment agrees with the other one. For any
  // kind but dual the segment is left unchanged.
  if (GetDualVerticalOffset(offset)) ApplySegmentOffset(&segment, offset, m_crossSection.Get());
}

bool CFSSelectRoadStakeOffsetLocationMode::RunVerticalOffsetDialog(SegmentOffset& offset) {
  CFSRoadSegmentVerticalOffsetSettingsDlg dialog(offset.type, offset.offset);
  // On cancel the caller's offset is not touched. The dialog takes the type before the value,
  // while SegmentOffset holds the value first.
  if (dialog.DoModal() != IDOK) return false;
  offset = {dialog.m_value, dialog.m_kind};
  return true;
}

void CFSSelectRoadStakeOffsetLocationMode::EditSegmentVerticalOffset() {
  SegmentOffset offset;
  if (!m_editGroup.EndEditAll(TRUE) || !GetDualVerticalOffset(offset)) return;
  if (!RunVerticalOffsetDialog(offset)) return;
  for (CRoadXSectionOrigAndOffsetSegment* segment : {m_selection->firstProjection.Get(), m_selection->secondProjection.Get()}) {
    if (!segment || !segment->IsValid() || !m_crossSection) continue;
    // An offset that does not count as applied resets a segment that has source nodes by applying
    // zero. The chosen type is recorded either way, so it is kept even with no offset.
    if (IsOffsetApplied(offset.offset)) segment->ApplyOffset(offset.type, offset.offset, *m_crossSection);
    else if (!segment->sourceNodes.IsEmpty()) segment->ApplyOffset(0, 0.0, *m_crossSection);
    segment->offsetMethod = offset.type;
  }
  Redraw();
}

// ---- picking ----

bool CFSSelectRoadStakeOffsetLocationMode::OnMapTap(const CLocation& point) {
  // The typed values are brought into the record before the tap is interpreted; an edit that
  // cannot be ended makes the tap fail.
  if (!m_editGroup.EndEditAll(TRUE)) return false;
  OnEditComplete();
  CStakeoutFeatureSettingItems& r = *m_selection;
  if (IsBaseNodePicking()) {
    ZtRefPtr<CRoadXSectionNode> node = FindNearestNode(point);
    if (!node || node->openEnd) return false;
    // The feature node wins when it is as near as the nearest node found: at 2.0 from the tap for
    // both, the feature node is taken.
    if (r.featureNode && Distance2D(point, r.featureNode->sectionPos) <= Distance2D(point, node->sectionPos))
      node = Copy(r.featureNode.Get());
    r.baseNode = node;
    m_baseNodeFixed = true;
    ShowOffsetBar(true);
    Redraw();
    return true;
  }
  if (!IsPickingSegment()) return false;
  const bool adjacent = m_projectionBar.IsAdjacentShown();
  const bool firstStep = adjacent || m_projectionBar.IsDualFirstButtonPressed();
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> span = HitTestSpan(point, LoadResString(adjacent ? kTextAdjacentSpan : kTextDualSpan));
  if (!span) return false;
  // The first segment must start or end at the feature node. The second may lie anywhere on the
  // section, as the first is carried onto it.
  if (firstStep && (!r.featureNode || !TouchesNode(*span, *r.featureNode))) return false;
  if (!CheckSlopeDefined(*span)) return false;
  // Done before the span is stored, so that the offset is still read from the segment it may
  // replace.
  if (!adjacent) GiveDualOffset(*span);
  if (firstStep) r.firstProjection = span;
  else r.secondProjection = span;
  ShowOffsetBar(true);
  Redraw();
  return true;
}

bool CFSSelectRoadStakeOffsetLocationMode::StepFeature(bool next) {
  CStakeoutFeatureSettingItems& r = *m_selection;
  if (IsBaseNodePicking()) {
    ZtRefPtr<CRoadXSectionNode> from = r.baseNode;
    // A base node with a negative id is replaced, as the starting point only, by the node found
    // nearest to its position.
    if (from && from->nodeId < 0) from = FindNearestNode(from->sectionPos);
    ZtRefPtr<CRoadXSectionNode> node = next ? FindNextFeature(from.Get(), true) : FindPreviousFeature(from.Get(), true);
    if (node) {
      // Stepping across the feature node stops there.
      if (r.featureNode && r.baseNode) {
        // With the feature node at 4 and the base node at 2, a step to 7 is cut short at 4. The
        // comparisons are strict, so the next step from 4 goes on to 7.
        const double f = r.featureNode->sectionPos.x, was = r.baseNode->sectionPos.x, now = node->sectionPos.x;
        if (next ? (f > was && f < now) : (f < was && f > now)) node = Copy(r.featureNode.Get());
      }
      r.baseNode = node;
      m_baseNodeFixed = true;
    }
  } else if (m_projectionBar.IsAdjacentShown() || m_projectionBar.IsDualFirstButtonPressed()) {
    ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> candidate =
        next ? FindRightProjectionCandidate(r.featureNode.Get()) : FindLeftProjectionCandidate(r.featureNode.Get());
    // No usable segment on that side leaves the current one in place and skips the redraw.
    if (!candidate || !CheckSlopeDefined(*candidate)) return false;
    if (m_projectionBar.IsDualShown()) GiveDualOffset(*candidate);
    r.firstProjection = candidate;
  }
  Redraw();
  return true;
}

bool CFSSelectRoadStakeOffsetLocationMode::OnTitleButton() {
  // The title button opens the node list only during base node picking; otherwise the command is
  // reported as not handled. Closing the list without a choice still counts as handled.
  if (!IsBaseNodePicking()) return false;
  const ZtRefPtr<CRoadXSectionNode> node = ChooseNodeFromList(m_selection->baseNode.Get(), true, false);
  if (!node) return true;
  m_selection->baseNode = node;
  m_baseNodeFixed = true;
  ShowOffsetBar(true);
  Redraw();
  return true;
}

bool CFSSelectRoadStakeOffsetLocationMode::OnEditComplete() {
  // Without a record there is nothing to update, and the edit still counts as complete.
  if (!m_selection) return true;
  CStakeoutFeatureSettingItems& r = *m_selection;
  const double offset = m_offsetBar.GetOffset();
  if (offset != r.horizontalOffset) r.horizontalOffset = offset;
  if (m_projectionBar.IsDefineShown()) {
    const double slope = m_projectionBar.GetDefineValue();
    // The segment is rebuilt only for a valid slope that differs from the stored one; an empty
    // value keeps the last slope.
    if (IsValidValue(slope) && slope != r.slope) {
      r.slope = slope;
      RebuildDefineSegment(*this);
    }
  }
  Redraw();
  return true;
}

// ---- accept and cancel ----

bool CFSSelectRoadStakeOffsetLocationMode::OnAccept() {
  if (!m_editGroup.EndEditAll(TRUE)) return false;
  OnEditComplete();
  // A plain node selection may be accepted although incomplete: a segment is first defined through
  // the node. Anything else that is incomplete keeps the mode open.
  if (!IsSelectionComplete()) {
    if (!IsPlainNodeSelection()) {
      ShowMessageById(kTextIncomplete, MB_OK | MB_ICONINFORMATION);
      return false;
    }
    DefineSegmentThroughNode();
  }
  // A random offset is not measured from a base node, so the node is dropped before the record is
  // stored or copied.
  if (m_selection->horizontalOffsetType == 1) m_selection->baseNode = nullptr;
  PersistSelection(*m_selection, true);
  if (!m_fromSelectMode && marvek::roadstake::Shared().selection)
    marvek::roadstake::Shared().selection->CopyFrom(m_selection);
  PostModeMessage(kModeCodeRequestPop, kModeResultAccepted);
  return true;
}

void CFSSelectRoadStakeOffsetLocationMode::CancelSelection() {
  // Open edits are ended with FALSE rather than TRUE, and neither the work order nor the shared
  // selection is written.
  m_editGroup.EndEditAll(FALSE);
  PostModeMessage(kModeCodeRequestPop, kModeResultCancelled);
}

// ---- drawing ----

bool CFSSelectRoadStakeOffsetLocationMode::Redraw() {
  // The old objects go before the checks, so a missing section or record leaves an empty drawing
  // and not a stale one.
  m_sectionObjects.RemoveAll();
  if (!m_crossSection || !m_selection) return false;
  DrawTieLines();
  for (std::intptr_t i = 0; i < m_nodes.GetSize(); ++i)
    if (!m_nodes[i]->openEnd) CreateMapSizedPointObj(m_nodes[i]->sectionPos, m_sectionObjects, 2, kGreen, false, false);
  const CStakeoutFeatureSettingItems& r = *m_selection;
  if (r.featureKind == kFeatureNode) DrawProjection();
  else DrawFeature();
  if (r.featureNode) AddNodeMarker(m_sectionObjects, *r.featureNode, kRed, false);
  // The base node is marked only for a fixed offset, the one type that measures from it.
  if (r.baseNode && r.horizontalOffsetType == 0) AddNodeMarker(m_sectionObjects, *r.baseNode, kBlue, true);
  return CFSSelectRoadFeatureBaseMode::Redraw();
}

void CFSSelectRoadStakeOffsetLocationMode::DrawFeature() {
  // Reached for features other than a node. After the road feature mode nothing is added here.
  if (m_fromSelectMode) return;
  const CStakeoutFeatureSettingItems& r = *m_selection;
  const auto join = [this](const CRoadXSectionSegment* s, COLORREF colour) {
    if (s && s->IsValid()) CreateMapLineObj(m_sectionObjects, s->nodes[0]->sectionPos, s->nodes[1]->sectionPos, colour, 0, false, false);
  };
  if (r.featureKind == kFeatureIntersection) {
    // A tie as first segment is drawn as a polyline through DrawSegmentPolyline, while join
    // connects just the first two nodes. The stake location goes with the second segment of an
    // intersection and with the first segment otherwise.
    if (r.firstSegment && r.firstSegment->IsValid() && r.firstSegment->isTie)
      DrawSegmentPolyline(m_sectionObjects, *r.firstSegment, kBlue, 0, false, false);
    else join(r.firstSegment.Get(), kBlue);
    join(r.secondSegment.Get(), kRed);
    DrawCustomExtensions(m_sectionObjects, r);
    DrawCustomStakeLocation(m_sectionObjects, r, r.secondSegment.Get());
  } else {
    join(r.firstSegment.Get(), kRed);
    DrawCustomStakeLocation(m_sectionObjects, r, r.firstSegment.Get());
  }
}
