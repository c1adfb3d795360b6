/*
 * Carries the work that modes for picking a feature on a road cross-section have in common. Enter
 * takes the cross-section and zooms to it, OnModeCommand then routes taps, keys and buttons, and
 * the picking methods hand back copies of nodes and segments. Picking and listing draw on m_nodes
 * and, once a tie is chosen, on that tie's links; BuildFeatureList must run before the feature
 * list is stepped through or shown. The drawing methods append to m_sectionObjects, which reaches
 * the host through PublishSectionObjects. A tie about to be overridden is saved by BackupTie and
 * put back by RestoreTie.
 */
#include "app/roadstake/RoadFeatureBaseMode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/geometry/road/RoadwayXSection.h"
#include "app/modes/framework/ModeMenus.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/SectionView.h"
#include "app/roadstake/RoadFeatureListDlg.h"
#include "platform/core/WordSort.h"

using namespace marvek::modes;

namespace {

constexpr unsigned kTextCancel = 12005, kTextDone = 5035;
constexpr unsigned kKeyLeft = 37, kKeyRight = 39;
constexpr double kOnCentreLine = 0.0001;
// Length given to the open end of a tie when picking, in place of an endless ray.
constexpr double kRayLength = 10000000.0;
constexpr COLORREF kRed = 255, kBlue = 0xFF0000, kGreen = 0x00FF00, kWhite = 0xFFFFFF, kBlack = 0;

bool OnCentreLine(double x) { return x == 0.0 || std::fabs(x) < kOnCentreLine; }

// Rise over run between two section points; a run below `least` counts as `least` (positive).
double Grade(const CLocation& a, const CLocation& b, double least) {
  // The run keeps its sign unless it is too short. Points (5, 99.9) and (0, 100) give -0.1 / 5 =
  // -0.02, while a vertical face divides by `least` and not by 0.
  double run = a.x - b.x;
  if (std::fabs(run) < least) run = least;
  return (a.y - b.y) / run;
}

// Gives the caller a node of its own, or null for null. The const cast serves to build the counted
// pointer that the copying constructor takes.
ZtRefPtr<CRoadXSectionNode> Copy(const CRoadXSectionNode* node) {
  return node ? ZtRefPtr<CRoadXSectionNode>(new CRoadXSectionNode(ZtRefPtr<CRoadXSectionNode>(
                    const_cast<CRoadXSectionNode*>(node))))
              : nullptr;
}

// Unnamed before named, names by the word sort.
int CompareNames(const CString& a, const CString& b) {
  // Two unnamed nodes compare equal, which lets the stable sort keep them in the order they came.
  if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() == b.IsEmpty() ? 0 : (a.IsEmpty() ? -1 : 1);
  return lstrcmpW(a.GetString(), b.GetString());
}

// The roadway that joins the two nodes, and whether one reports the join as a tie.
bool JoinedByRoadway(const CRoadXSection& section, const CRoadXSectionNode& a, const CRoadXSectionNode& b,
                     bool byPosition, bool& tie) {
  ZtRefPtrArray<CRoadwayXSection> roadways;
  section.CollectRoadways(roadways);
  bool joined = false;
  tie = false;
  for (std::intptr_t i = 0; i < roadways.GetSize(); ++i) {
    const CRoadwayXSection& r = *roadways[i];
    const auto joins = [&](bool tiesOnly) {
      return byPosition ? r.ContainsBothPositions(&a, &b, tiesOnly) : r.ContainsBothNodeIds(a.nodeId, b.nodeId, tiesOnly);
    };
    // A roadway that joins the pair without a tie does not end the search, since a later one may
    // report the same join as a tie.
    if (!joins(false)) continue;
    joined = true;
    if (joins(true)) {
      tie = true;
      break;
    }
  }
  return joined;
}

// The segment gets copies of both nodes in the order given, so editing it leaves the nodes passed
// in alone.
ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> TwoNodeSegment(const CString& name, bool tie, const CRoadXSectionNode& a,
                                                           const CRoadXSectionNode& b) {
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> s(new CRoadXSectionOrigAndOffsetSegment(kRoadSegment, tie, name));
  s->AddNode(Copy(&a));
  s->AddNode(Copy(&b));
  return s;
}

// Inside the span's box grown by the tolerance, split between the axes by the span's direction.
bool InsideSpanBox(const CLocation& p, const CLocation& a, const CLocation& b, double tolerance) {
  // f is 0 along an axis and 0.5 at 45 degrees, where a tolerance of 0.2 widens the box by 0.1 in
  // x and 0.1 in y.
  const double angle = std::atan2(b.y - a.y, b.x - a.x);
  const double f = std::fmod(std::fabs(angle), std::numbers::pi / 2) / (std::numbers::pi / 2);
  double growX = tolerance * f, growY = tolerance * (1 - f);
  // Without this a vertical span, for which fmod also gives 0, would get no width in x and could
  // hardly be hit.
  if (f == 0) growX = growY = tolerance;
  return p.x >= std::min(a.x, b.x) - growX && p.x <= std::max(a.x, b.x) + growX &&
         p.y >= std::min(a.y, b.y) - growY && p.y <= std::max(a.y, b.y) + growY;
}

// Measures to the endless line through a and b, so InsideSpanBox has to rule out points beyond the
// ends first. For p (2, 1) and a span from (0, 0) to (4, 0) it gives |2 * 0 - 1 * 4| / 4 = 1.
double DistanceToSpan(const CLocation& p, const CLocation& a, const CLocation& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
  // A span of no length has no direction, so the distance to its point is taken, which also avoids
  // dividing by 0.
  if (length == 0) return Distance2D(p, a);
  return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / length;
}

}  // namespace

CFSSelectRoadFeatureBaseMode::CFSSelectRoadFeatureBaseMode() = default;

CFSSelectRoadFeatureBaseMode::~CFSSelectRoadFeatureBaseMode() { m_editGroup.DetachAll(); }

// A reversed grid swaps the arrow keys and turns the direction of slopes and offsets for a node on
// the centre line.
bool CFSSelectRoadFeatureBaseMode::IsGridReversed() {
  return gSite.Units.GridDirection == 3 || gSite.Units.GridDirection == 4;
}

// Turns a fixed pixel count into world units through the section view's converter. FindNearestNode
// doubles the result and HitTestSpan halves it: at 0.4 a node is hit within 0.8 and a span within
// 0.2.
double CFSSelectRoadFeatureBaseMode::GetPickDistance() const {
  return PixelsToWorldDistance(GetGlobalMap().GetViewConverter(kCrossSectionView), kPickPixels);
}

bool CFSSelectRoadFeatureBaseMode::Create() {
  if (!CFSMapMode::Create()) return false;
  // Both buttons are made at once, but the key bar gets one of them, the one for the state the
  // view is in.
  m_mirrorButton = AddModeBitmapButton(m_items, kBitmapMirror, kCmdMirror, 0);
  m_unmirrorButton = AddModeBitmapButton(m_items, kBitmapUnmirror, kCmdUnmirror, 0);
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->m_modeCancelKey.SetTextById(kTextCancel, FALSE);
    keys->SetCancelKeyCommand(kModeCodeCancel);
    keys->m_modeOkKey.SetTextById(kTextDone, FALSE);
    keys->SetOkKeyCommand(kModeCodeOk);
    keys->AddItem(GetGlobalMap().IsCrossSectionMirrored() ? m_mirrorButton : m_unmirrorButton, 1);
    keys->Layout();
  }
  m_baseNodeFixed = false;
  return true;
}

bool CFSSelectRoadFeatureBaseMode::Enter(CFSBaseMode* previous) {
  if (!CFSMapMode::Enter(previous)) return false;
  // A cross-section set earlier is kept; the shared one is taken when there is none, and entering
  // fails without either.
  if (!m_crossSection) m_crossSection = marvek::roadstake::Shared().crossSection;
  if (!m_crossSection) return false;
  Extents2D box;
  m_crossSection->GetExtents(box, false, false);
  // With a subgrade set, the same box is passed a second time with the last flag on, before the
  // zoom uses it.
  if (gWorkOrder.Roadway.Subgrade != 0.0) m_crossSection->GetExtents(box, false, true);
  CFSMap& map = GetGlobalMap();
  map.SetGradeLabelsShown(false);
  map.ZoomViewToBox(0, &box, kCrossSectionView);
  return true;
}

CFSModeMenu* CFSSelectRoadFeatureBaseMode::CreateModeMenu(int menuId) {
  // Other ids give null. A new menu passes to the caller, as nothing here keeps a pointer to it.
  if (menuId != kFeatureMenu) return nullptr;
  auto* menu = new CFSRoadFeatureSelectionCorvaneModeMenu;
  menu->m_flag = true;
  menu->Build();
  return menu;
}

bool CFSSelectRoadFeatureBaseMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeCancel: PostModeMessage(kModeCodeEndAndClear, kModeResultCancelled); return true;
    case kModeCodeTap: {
      // For a tap the argument carries the address of a CLocation; a null one counts as handled.
      const auto* world = reinterpret_cast<const CLocation*>(argument);
      return world ? OnSectionTap(*world) : true;
    }
    case kModeCodeKey: return OnKey(static_cast<unsigned>(argument));
    case kCmdRedraw: return Redraw();
    case kCmdMirror: return OnMirrorButton();
    case kCmdUnmirror: return OnUnmirrorButton();
    default: return CFSMapMode::OnModeCommand(code, argument);
  }
}

void CFSSelectRoadFeatureBaseMode::PublishSectionObjects() { HostSetSectionMapObjects(&m_sectionObjects); }

// The list is published again after it is emptied, so the host is handed the cleared state, and
// then the section view's state goes back to 0.
void CFSSelectRoadFeatureBaseMode::ClearSelectionObjects() {
  m_sectionObjects.RemoveAll();
  PublishSectionObjects();
  SetViewState(kViewSection, 0);
}

bool CFSSelectRoadFeatureBaseMode::OnKey(unsigned key) {
  if (key == kKeyLeft || key == kKeyRight) {
    const auto swap = [&key] { key = key == kKeyLeft ? kKeyRight : kKeyLeft; };
    // An unmirrored view and a reversed grid each swap the arrows, so when both hold the swaps
    // cancel and the key keeps its meaning.
    if (!GetGlobalMap().IsCrossSectionMirrored()) swap();
    if (IsGridReversed()) swap();
  }
  // A box being edited has first claim on the key; what it does not use goes on to step through
  // the features or to pick a menu item.
  if (m_editGroup.GetEditingBox() != nullptr && m_editGroup.OnKeyDown(key, 0, 0)) return true;
  if (key == kKeyLeft) {
    SelectPreviousFeature();
    return true;
  }
  if (key == kKeyRight) {
    SelectNextFeature();
    return true;
  }
  // The digits 1 to 4 choose an entry by position. The last code is 12321, not 12320, so the codes
  // cannot be counted up from the first. The key is still reported as not handled afterwards.
  static constexpr unsigned kItems[] = {12317, 12318, 12319, 12321};
  if (key >= '1' && key <= '4') PostModeMessage(kModeCodeMenuItem, kItems[key - '1']);
  return false;
}

// ---- mirror buttons ----

void CFSSelectRoadFeatureBaseMode::ShowMirrorButton(bool mirrored) {
  CFSModeKeyBar* keys = KeyBar();
  if (!keys || !m_mirrorButton) return;
  // Both are removed because either may be on the bar, which leaves one button after the add.
  keys->RemoveItem(m_mirrorButton);
  keys->RemoveItem(m_unmirrorButton);
  keys->AddItem(mirrored ? m_mirrorButton : m_unmirrorButton, 1);
  keys->Layout();
  keys->Invalidate();
}

// The button on the bar stands for the present state, so pressing it asks for the other one: the
// mirror button passes false, the unmirror button true.
bool CFSSelectRoadFeatureBaseMode::SwapMirrorButton(bool toMirrored) {
  ShowMirrorButton(toMirrored);
  if (!HostIsCrossSectionViewActive()) return false;
  CFSMap& map = GetGlobalMap();
  map.SetCrossSectionMirrored(!map.IsCrossSectionMirrored());
  map.RedrawViews(false, true, false, nullptr);
  return true;
}

// 25089 gives way to 25090 and the other way round.
bool CFSSelectRoadFeatureBaseMode::OnMirrorButton() { return SwapMirrorButton(false); }
bool CFSSelectRoadFeatureBaseMode::OnUnmirrorButton() { return SwapMirrorButton(true); }

// ---- the feature list ----

double CFSSelectRoadFeatureBaseMode::NodeListGrade(const ZtRefPtrArray<CRoadXSectionNode>& nodes, std::intptr_t i) {
  const CLocation& p = nodes[i]->sectionPos;
  // Grades are taken against the neighbour on the centre line's side: the next node for a left
  // one, the previous for a right one. A left node at (-5, 99.9) beside (0, 100) gives 0.02,
  // negated to -0.02, the same as its mirror image on the right, so a fall outwards is negative on
  // both sides. A node on the centre line has no such neighbour and gets no grade.
  if (OnCentreLine(p.x)) return kNullValue;
  if (p.x < 0) return i + 1 < nodes.GetSize() ? -Grade(p, nodes[i + 1]->sectionPos, 0.00001) : kNullValue;
  return i > 0 ? Grade(p, nodes[i - 1]->sectionPos, 0.00001) : kNullValue;
}

void CFSSelectRoadFeatureBaseMode::BuildFeatureList() {
  m_features.clear();
  if (!m_crossSection || m_nodes.IsEmpty()) return;
  for (std::intptr_t i = 0; i < m_nodes.GetSize(); ++i) m_features.push_back({NodeListGrade(m_nodes, i), m_nodes[i]});
  if (IsTieChosen() && gWorkOrder.Roadway.Subgrade == 0.0) {
    const CRoadTie& tie = *m_selection->tie;
    for (const ZtRefPtr<CRoadXSectionTieSegment>& link : {tie.GetFirstLink(), tie.GetSecondLink()}) {
      if (!link) continue;
      const std::intptr_t n = link->nodes.GetSize();
      // The hinge is the inner end of the link: the first node on side 1, the last on side 0.
      const std::intptr_t hinge = tie.side == 1 ? 0 : n - 1;
      for (std::intptr_t j = 0; j < n; ++j) {
        CRoadXSectionNode* node = link->nodes[j];
        // The hinge node is left out when a feature already lies at its position, which would
        // otherwise list that point twice. The other tie nodes are added without this check.
        if (j == hinge && std::any_of(m_features.begin(), m_features.end(), [node](const ListRoadFeature& f) {
              return f.node->IsSamePosition(*node);
            }))
          continue;
        const CLocation& p = node->sectionPos;
        double grade = 0.0;
        if (!OnCentreLine(p.x)) {
          if (p.x < 0) grade = j + 1 < n ? Grade(p, link->nodes[j + 1]->sectionPos, 1e-6) : kNullValue;
          else grade = j > 0 ? -Grade(p, link->nodes[j - 1]->sectionPos, 1e-6) : kNullValue;
        }
        m_features.push_back({grade, node});
      }
    }
  }
  // Offset, then unnamed before named and names by the word sort, then the order they came in.
  std::stable_sort(m_features.begin(), m_features.end(), [](const ListRoadFeature& a, const ListRoadFeature& b) {
    // The offset must stay the first key, because FindFeature searches the list by halves on it.
    if (a.node->sectionPos.x != b.node->sectionPos.x) return a.node->sectionPos.x < b.node->sectionPos.x;
    return CompareNames(a.node->name, b.node->name) < 0;
  });
  for (std::size_t i = 0; i < m_features.size(); ++i) {
    for (std::size_t j = i + 1; j < m_features.size() && m_features[j].node->sectionPos.x ==
                                                              m_features[i].node->sectionPos.x;) {
      // Sorting has put equal offsets side by side, so duplicates are sought just there, and the
      // earlier entry stays. j moves on only when nothing was erased, since erasing brings the
      // next entry to j.
      if (IsNodeNear(m_features[i].node.Get(), m_features[j].node.Get(), 1e-6)) m_features.erase(m_features.begin() + j);
      else ++j;
    }
  }
}

int CFSSelectRoadFeatureBaseMode::FindFeature(const CRoadXSectionNode& node) const {
  // Goes to the first entry at this offset, then tests the run that shares exactly the same x. A
  // node whose x differs even slightly from the listed one is not found and gives -1.
  const auto first = std::lower_bound(m_features.begin(), m_features.end(), node.sectionPos.x,
                                      [](const ListRoadFeature& f, double x) { return f.node->sectionPos.x < x; });
  for (auto it = first; it != m_features.end() && it->node->sectionPos.x == node.sectionPos.x; ++it)
    if (it->node->IsEqual(node)) return static_cast<int>(it - m_features.begin());
  return -1;
}

ZtRefPtr<CRoadXSectionNode> CFSSelectRoadFeatureBaseMode::FindPreviousFeature(const CRoadXSectionNode* current,
                                                                              bool skipAdded) const {
  const int n = static_cast<int>(m_features.size());
  if (n < 2) return nullptr;
  const int at = current ? FindFeature(*current) : -1;
  const auto skipped = [&](int i) { return skipAdded && m_features[static_cast<std::size_t>(i)].node->openEnd; };
  // A node not in the list starts the search at the first feature. A known one steps back and
  // wraps: in a list of 5, index 0 goes to (0 + 5 - 1) % 5 = 4.
  int i = at < 0 ? 0 : (at + n - 1) % n;
  // The count of tries ends the walk when all features are open ends, which would otherwise go
  // round for ever.
  for (int tries = 0; tries < n && skipped(i); ++tries) i = at < 0 ? i + 1 : (i + n - 1) % n;
  // Without a known node i can run past the last entry, so the bound is tested before the entry is
  // read.
  if (i >= n || skipped(i)) return nullptr;
  return Copy(m_features[static_cast<std::size_t>(i)].node.Get());
}

ZtRefPtr<CRoadXSectionNode> CFSSelectRoadFeatureBaseMode::FindNextFeature(const CRoadXSectionNode* current,
                                                                          bool skipAdded) const {
  const int n = static_cast<int>(m_features.size());
  if (n < 2) return nullptr;
  const int at = current ? FindFeature(*current) : -1;
  const auto skipped = [&](int i) { return skipAdded && m_features[static_cast<std::size_t>(i)].node->openEnd; };
  // The counterpart of the previous search: a node not in the list starts at the last feature and
  // walks down, a known one wraps from n - 1 to 0.
  int i = at < 0 ? n - 1 : (at + 1) % n;
  for (int tries = 0; tries < n && skipped(i); ++tries) i = at < 0 ? i - 1 : (i + 1) % n;
  // Walking down can leave i at -1, which has to be caught before the entry is looked up.
  if (i < 0 || skipped(i)) return nullptr;
  return Copy(m_features[static_cast<std::size_t>(i)].node.Get());
}

ZtRefPtr<CRoadXSectionNode> CFSSelectRoadFeatureBaseMode::ChooseNodeFromList(const CRoadXSectionNode* current,
                                                                             bool skipAdded, bool skipCentreLine) {
  if (!m_crossSection || m_features.empty()) return nullptr;
  CFSRoadFeatureListDlg dialog;
  // Gets one entry for each AddItem, so the dialog's row number leads to the right feature even
  // when some were skipped. The two must be filled in step.
  std::vector<ZtRefPtr<CRoadXSectionNode>> rows;
  for (const ListRoadFeature& feature : m_features) {
    const CRoadXSectionNode& node = *feature.node;
    if ((skipAdded && node.openEnd) || (skipCentreLine && OnCentreLine(node.sectionPos.x))) continue;
    // An offset such as -0.00003 is listed as plain 0.0.
    const int row = dialog.AddItem(std::fabs(node.sectionPos.x) < kOnCentreLine ? 0.0 : node.sectionPos.x,
                                   feature.grade, node.name);
    // Opens the list on the current node, matched by position and name and not by object, since
    // the search methods hand out copies.
    if (current && current->IsSamePosition(node) && current->name == node.name) dialog.m_list.m_selectedRow = row;
    rows.push_back(feature.node);
  }
  if (dialog.DoModal() != IDOK) return nullptr;
  const int chosen = dialog.m_list.m_selectedRow;
  if (chosen < 0 || chosen >= static_cast<int>(rows.size())) return nullptr;
  // The caller gets a copy, so changing it leaves the feature list as it was.
  ZtRefPtr<CRoadXSectionNode> node = Copy(rows[static_cast<std::size_t>(chosen)].Get());
  GetGlobalMap().PanToPosition(node->sectionPos, kCrossSectionView, true);
  return node;
}

// ---- picking ----

ZtRefPtr<CRoadXSectionNode> CFSSelectRoadFeatureBaseMode::FindNearestNode(const CLocation& point) {
  const double limit = 2 * GetPickDistance();
  const CRoadXSectionNode* best = nullptr;
  double bestDistance = limit;
  for (std::intptr_t i = 0; i < m_nodes.GetSize(); ++i) {
    const double d = Distance2D(m_nodes[i]->sectionPos, point);
    // Of nodes at equal distance the later one in m_nodes wins. The limit itself is outside, and
    // with no hit Copy turns the null into a null result.
    if (d < limit && d <= bestDistance) {
      best = m_nodes[i];
      bestDistance = d;
    }
  }
  return Copy(best);
}

ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> CFSSelectRoadFeatureBaseMode::HitTestSpan(const CLocation& point,
                                                                                      const CString& name) {
  const double tolerance = GetPickDistance() / 2;
  double best = tolerance;
  const CRoadXSectionNode* bestA = nullptr;
  const CRoadXSectionNode* bestB = nullptr;
  bool bestFromTie = false;
  const auto consider = [&](const CRoadXSectionNode* a, const CRoadXSectionNode* b, const CLocation& from,
                            const CLocation& to, bool fromTie) {
    if (!InsideSpanBox(point, from, to, tolerance)) return;
    const double d = DistanceToSpan(point, from, to);
    // Equal distances go to the span tested last, so a road span is preferred to a span of the
    // chosen tie at the same distance.
    if (d < tolerance && d <= best) {
      best = d;
      bestA = a;
      bestB = b;
      bestFromTie = fromTie;
    }
  };
  // `openSide`: 1 the last span reaches on past the last node, 0 the first past the first node,
  // -1 no open end.
  const auto considerSegment = [&](const CRoadXSectionSegment& segment, int openSide) {
    const std::intptr_t spans = segment.nodes.GetSize() - 1;
    for (std::intptr_t j = 0; j < spans; ++j) {
      const CRoadXSectionNode* a = segment.nodes[j];
      const CRoadXSectionNode* b = segment.nodes[j + 1];
      CLocation from = a->sectionPos, to = b->sectionPos;
      const bool openLast = openSide == 1 && j == spans - 1, openFirst = openSide == 0 && j == 0;
      if (openLast || openFirst) {
        // The inner node is the fixed end, and the outer one is moved far out in the same
        // direction. From (0, 0) through (3, 4) the length is 5 and the far end (6000000,
        // 8000000).
        const CLocation& base = openLast ? from : to;
        const CLocation& through = openLast ? to : from;
        const double length = Distance2D(base, through);
        if (length > 0) {
          const CLocation far(base.x + (through.x - base.x) / length * kRayLength,
                              base.y + (through.y - base.y) / length * kRayLength);
          (openLast ? to : from) = far;
        }
      }
      // The tie's own nodes are remembered along with the lengthened ends, so the returned segment
      // ends at real nodes and not at the far point.
      consider(a, b, from, to, true);
    }
  };
  if (IsTieChosen()) {
    const CRoadTie& tie = *m_selection->tie;
    for (const ZtRefPtr<CRoadXSectionTieSegment>& link : {tie.GetFirstLink(), tie.GetSecondLink()}) {
      if (!link) continue;
      considerSegment(*link, tie.side == 1 ? 1 : 0);
    }
  }
  // Neighbours in m_nodes need not belong together; whether a roadway joins them is checked at the
  // end, for the winning span alone.
  for (std::intptr_t i = 0; i + 1 < m_nodes.GetSize(); ++i)
    consider(m_nodes[i], m_nodes[i + 1], m_nodes[i]->sectionPos, m_nodes[i + 1]->sectionPos, false);
  // With a subgrade set and no tie chosen, the roadways' own tie segments can be hit as well; -1
  // keeps both their ends closed.
  if (m_crossSection && gWorkOrder.Roadway.Subgrade != 0.0 && !IsTieChosen()) {
    ZtRefPtrArray<CRoadwayXSection> roadways;
    m_crossSection->CollectRoadways(roadways);
    for (std::intptr_t r = 0; r < roadways.GetSize(); ++r) {
      const auto& list = roadways[r]->offsetSegments;
      if (list.GetSize() <= 1) continue;
      for (std::intptr_t s = 0; s < list.GetSize(); ++s)
        if (list[s]->isTie) considerSegment(*list[s], -1);
    }
  }
  if (!bestA) return nullptr;
  bool tie = bestFromTie;
  // For a road span JoinedByRoadway settles two things: whether the nodes are joined at all,
  // without which the result is null, and whether the join is a tie.
  if (!bestFromTie) {
    if (!m_crossSection || !JoinedByRoadway(*m_crossSection, *bestA, *bestB, true, tie)) return nullptr;
  }
  return TwoNodeSegment(name, tie, *bestA, *bestB);
}

ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> CFSSelectRoadFeatureBaseMode::GetLeftSegment(const CRoadXSectionNode* node,
                                                                                         bool byPosition) {
  if (!node || !m_crossSection) return nullptr;
  // Starts at 1 because the first node has nothing to its left. The first match settles the
  // result: if no roadway joins the pair there, null comes back without looking further.
  for (std::intptr_t i = 1; i < m_nodes.GetSize(); ++i) {
    if (!(byPosition ? m_nodes[i]->IsSamePosition(*node) : m_nodes[i]->IsEqual(*node))) continue;
    bool tie = false;
    if (!JoinedByRoadway(*m_crossSection, *m_nodes[i - 1], *m_nodes[i], byPosition, tie)) return nullptr;
    return TwoNodeSegment(CString(u"Left Segment"), tie, *m_nodes[i - 1], *m_nodes[i]);
  }
  return nullptr;
}

ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> CFSSelectRoadFeatureBaseMode::GetRightSegment(const CRoadXSectionNode* node,
                                                                                          bool byPosition) {
  if (!node || !m_crossSection) return nullptr;
  // Stops one short of the end, as the last node has no right neighbour. The matched node comes
  // first in this segment, whereas in the left segment it comes second.
  for (std::intptr_t i = 0; i + 1 < m_nodes.GetSize(); ++i) {
    if (!(byPosition ? m_nodes[i]->IsSamePosition(*node) : m_nodes[i]->IsEqual(*node))) continue;
    bool tie = false;
    if (!JoinedByRoadway(*m_crossSection, *m_nodes[i], *m_nodes[i + 1], byPosition, tie)) return nullptr;
    return TwoNodeSegment(CString(u"Right Segment"), tie, *m_nodes[i], *m_nodes[i + 1]);
  }
  return nullptr;
}

bool CFSSelectRoadFeatureBaseMode::DefineSegmentThroughNode() {
  if (!m_selection || !m_selection->featureNode) return false;
  const CRoadXSectionNode& node = *m_selection->featureNode;
  const double s = m_selection->slope;
  // Both forms give the angle of the slope. Below 1 the reciprocal is used, so a slope of 0
  // becomes atan2(1, infinity) = 0, and 0.5 becomes atan2(1, 2), about 26.6 degrees.
  double angle = s < 1 ? std::atan2(1.0, 1.0 / s) : std::atan2(s, 1.0);
  const double x = node.sectionPos.x;
  // Negated on the left, so that a positive slope rises away from the centre line on either side.
  // On the centre line the grid direction decides.
  if ((!OnCentreLine(x) && x < 0) || (OnCentreLine(x) && IsGridReversed())) angle = -angle;
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> segment(
      new CRoadXSectionOrigAndOffsetSegment(kRoadSegment, false, CString(u"Define Segment")));
  // Puts one node a unit away on each side of the feature node along the slope. For a node at (-4,
  // 10) and a slope of 0.5 they lie at about (-4.89, 10.45) and (-3.11, 9.55).
  for (const auto& [id, step] : {std::pair{-1, -1.0}, std::pair{-2, 1.0}}) {
    const CLocation section(x + step * std::cos(angle), node.sectionPos.y + step * std::sin(angle));
    CLocation world;
    if (m_crossSection) m_crossSection->SectionToWorld(world, section);
    segment->AddNode(new CRoadXSectionNode(id, CString(), section, world));
  }
  m_selection->firstProjection = segment;
  m_selection->featureKind = kFeatureNode;
  m_selection->projectionType = kProjectDefined;
  m_selection->horizontalOffsetType = gWorkOrder.Roadway.StakeFeatureHorizontalOffsetType;
  return true;
}

bool CFSSelectRoadFeatureBaseMode::IsSelectionComplete() {
  if (!m_selection || !m_selection->featureNode) return false;
  const CStakeoutFeatureSettingItems& r = *m_selection;
  // Projections need exactly two nodes, the same condition under which DrawProjection draws them.
  const auto twoNodes = [](const ZtRefPtr<CRoadXSectionOrigAndOffsetSegment>& s) {
    return s && s->GetNodeCount() == 2;
  };
  const auto usable = [](const ZtRefPtr<CRoadXSectionOrigAndOffsetSegment>& s) { return s && s->IsValid(); };
  if (r.featureKind == kFeatureNode) {
    // A dual projection needs both its segments; the other projection types are complete with the
    // first.
    if (r.projectionType == kProjectDual) return twoNodes(r.firstProjection) && twoNodes(r.secondProjection);
    return twoNodes(r.firstProjection);
  }
  if (!usable(r.firstSegment)) return false;
  // A segment selection is complete with its first segment, while an intersection needs the second
  // as well.
  return r.featureKind != kFeatureIntersection || usable(r.secondSegment);
}

bool CFSSelectRoadFeatureBaseMode::IsPlainNodeSelection() const {
  if (!m_selection || !m_selection->featureNode) return false;
  const CStakeoutFeatureSettingItems& r = *m_selection;
  // A projection, slope or offset already given makes the selection more than a plain node. The
  // tie, the base node and the second projection are not looked at.
  return r.featureKind == kFeatureNode && r.projectionType == kProjectDefined && r.horizontalOffsetType == 0 &&
         r.horizontalOffset == 0.0 && r.slope == 0.0 && !r.firstProjection;
}

// ---- override ties ----

void CFSSelectRoadFeatureBaseMode::BackupTie() {
  // An older backup is dropped first, so when there is no list or no tie worth saving, the index
  // stays -1 and RestoreTie puts nothing back.
  m_backupTie = nullptr;
  m_backupFirst = m_backupSecond = nullptr;
  m_backupIndex = -1;
  if (!m_ties) return;
  // The links are kept as copies, so later edits to the tie's links do not reach the backup. A
  // link the tie lacks stays null.
  const auto copyLinks = [this](const CRoadTie& tie) {
    if (ZtRefPtr<CRoadXSectionTieSegment> f = tie.GetFirstLink()) m_backupFirst = new CRoadXSectionTieSegment(f);
    if (ZtRefPtr<CRoadXSectionTieSegment> s = tie.GetSecondLink()) m_backupSecond = new CRoadXSectionTieSegment(s);
  };
  // A tie with a hinge node takes precedence and is saved whole, together with its index; the
  // search ends at the first one.
  for (std::intptr_t i = 0; i < m_ties->GetSize(); ++i) {
    if (!(*m_ties)[i]->HasHingeNode()) continue;
    m_backupTie = new CRoadTie(*(*m_ties)[i]);
    copyLinks(*(*m_ties)[i]);
    m_backupIndex = static_cast<int>(i);
    return;
  }
  // Failing that, the first tie with an edited segment is taken. m_backupTie stays null here,
  // which tells RestoreTie to put the links back without inserting a tie.
  for (std::intptr_t i = 0; i < m_ties->GetSize(); ++i) {
    const CRoadTie& tie = *(*m_ties)[i];
    if (!tie.IsFirstSegmentEdited() && !tie.IsSecondSegmentEdited()) continue;
    copyLinks(tie);
    m_backupIndex = static_cast<int>(i);
    return;
  }
}

void CFSSelectRoadFeatureBaseMode::RemoveOverrideTie(const CRoadTie* tie) {
  if (!m_ties) return;
  // A given tie is sought by identity and removed. With null, or a tie that is not in the list,
  // the tie at m_currentTie has its segments reverted instead.
  for (std::intptr_t i = 0; tie && i < m_ties->GetSize(); ++i) {
    if ((*m_ties)[i] == tie) {
      m_ties->RemoveAt(i);
      return;
    }
  }
  if (m_currentTie >= 0 && m_currentTie < m_ties->GetSize()) (*m_ties)[m_currentTie]->RevertSegments();
}

void CFSSelectRoadFeatureBaseMode::RestoreTie(const CRoadTie* pendingTie) {
  // The pending tie goes first, so that the saved index is applied to the list without it.
  RemoveOverrideTie(pendingTie);
  if (m_ties && m_backupIndex >= 0) {
    // An index equal to the size is accepted, for a saved tie that was the last in the list.
    if (m_backupTie && m_backupIndex <= m_ties->GetSize()) m_ties->InsertAt(m_backupIndex, m_backupTie);
    if (m_backupIndex < m_ties->GetSize()) {
      CRoadTie& tie = *(*m_ties)[m_backupIndex];
      // Both kinds of backup come through here: the saved links are set on the tie at the saved
      // index, null ones included.
      tie.SetFirstLink(m_backupFirst);
      tie.SetSecondLink(m_backupSecond);
    }
  }
  // The backup is used up, so a second call has nothing left to put back.
  m_backupTie = nullptr;
  m_backupFirst = m_backupSecond = nullptr;
  m_backupIndex = -1;
}

// ---- drawing ----

void CFSSelectRoadFeatureBaseMode::LabelGrades(const ZtRefPtrArray<CRoadXSectionSegment>& segments) {
  for (std::intptr_t s = 0; s < segments.GetSize(); ++s) {
    const CRoadXSectionSegment& segment = *segments[s];
    for (std::intptr_t m = 0; m + 1 < segment.nodes.GetSize(); ++m) {
      const CLocation a = segment.nodes[m]->sectionPos, b = segment.nodes[m + 1]->sectionPos;
      // A vertical step has no usable grade and gets no label.
      if (std::fabs(b.x - a.x) < kOnCentreLine) continue;
      double right = kNullValue;
      const double left = XSectionSlopeAt(0.0, a, b, right);
      const auto label = [this](double grade, const CLocation& from, const CLocation& to) {
        if (!IsValidValue(grade)) return;
        CreateMapLineTextObj(m_sectionObjects, FormatNumber(grade * 100, 3) + u"%", false, from, to, 0, 0, false,
                             false, true, 0);
      };
      // A span across the centre line is cut at x = 0 and each part gets its own label. From (-4,
      // 10) to (6, 12) the cut lies at y = 10 + 2 * 4 / 10 = 10.8.
      if (std::min(a.x, b.x) < 0 && std::max(a.x, b.x) > 0) {
        const CLocation centre(0.0, a.y + (b.y - a.y) * (0.0 - a.x) / (b.x - a.x));
        // When the span runs from right to left its first part lies on the right, so the two
        // grades change places.
        label(a.x < b.x ? left : right, a, centre);
        label(a.x < b.x ? right : left, centre, b);
      } else {
        label(left, a, b);
      }
    }
  }
}

bool CFSSelectRoadFeatureBaseMode::Redraw() {
  CallHost(kHostSetActiveView, 1);
  if (!m_crossSection) return false;
  ZtRefPtrArray<CRoadwayXSection> roadways;
  m_crossSection->CollectRoadways(roadways);
  if (gWorkOrder.Display.XSectionSlope) {
    for (std::intptr_t r = 0; r < roadways.GetSize(); ++r) {
      ZtRefPtrArray<CRoadXSectionSegment> shown;
      for (std::intptr_t s = 0; s < roadways[r]->segments.GetSize(); ++s) {
        CRoadXSectionSegment* segment = roadways[r]->segments[s];
        if (!(segment->isTie && IsTieChosen())) shown.Add(segment);
      }
      LabelGrades(shown);
    }
    if (gWorkOrder.Roadway.Subgrade != 0.0 && !IsTieChosen()) {
      for (std::intptr_t r = 0; r < roadways.GetSize(); ++r) {
        const auto& list = roadways[r]->offsetSegments;
        if (list.GetSize() <= 1) continue;
        ZtRefPtrArray<CRoadXSectionSegment> ties;
        for (std::intptr_t s = 0; s < list.GetSize(); ++s)
          if (list[s]->isTie) ties.Add(list[s]);
        LabelGrades(ties);
      }
    }
  }
  // The labels have just been appended so far, and the host gets the list once they are all in.
  // Redraw does not empty the list, so what it already held is published too.
  PublishSectionObjects();
  return ShowSectionPosition();
}

bool CFSSelectRoadFeatureBaseMode::ShowSectionPosition() {
  if (!m_crossSection) return false;
  const CLocation origin = m_crossSection->GetOrigin();
  // Without a valid origin nothing is shown, and Redraw passes the false on as its own result.
  if (!origin.IsValid()) return false;
  ModeSectionPosition shown;
  shown.position = origin;
  shown.section = dynamic_cast<CMapCrossSection*>(m_crossSection.Get());
  shown.station = m_crossSection->GetDirection();
  HostShowPosition(&shown);
  return true;
}

void CFSSelectRoadFeatureBaseMode::DrawTieLines() {
  const bool chosen = IsTieChosen();
  if (m_crossSection) {
    ZtRefPtrArray<CRoadwayXSection> roadways;
    m_crossSection->CollectRoadways(roadways);
    for (std::intptr_t r = 0; r < roadways.GetSize(); ++r) {
      const auto& list = roadways[r]->offsetSegments;
      if (list.GetSize() <= 1) continue;
      for (std::intptr_t s = 0; s < list.GetSize(); ++s) {
        if (!list[s]->isTie) continue;
        // The roadways' own ties turn white while a chosen tie is drawn after them in black.
        for (std::intptr_t m = 0; m + 1 < list[s]->nodes.GetSize(); ++m)
          CreateMapLineObj(m_sectionObjects, list[s]->nodes[m]->sectionPos, list[s]->nodes[m + 1]->sectionPos,
                           chosen ? kWhite : kBlack, 0, false, false);
      }
    }
  }
  if (!chosen) return;
  for (const ZtRefPtr<CRoadXSectionTieSegment>& link :
       {m_selection->tie->GetFirstLink(), m_selection->tie->GetSecondLink()}) {
    if (!link) continue;
    DrawSegmentPolyline(m_sectionObjects, *link, 0, 0, false, false);
    // With a subgrade set the chosen tie is drawn without node marks; otherwise its nodes are
    // marked in green, except open ends.
    if (gWorkOrder.Roadway.Subgrade != 0.0) continue;
    for (std::intptr_t j = 0; j < link->nodes.GetSize(); ++j)
      if (!link->nodes[j]->openEnd) CreateMapPointObj(link->nodes[j]->sectionPos, m_sectionObjects, kGreen, false, false, 10);
  }
}

void CFSSelectRoadFeatureBaseMode::DrawProjection() {
  if (!m_selection) return;
  const CStakeoutFeatureSettingItems& r = *m_selection;
  // A fixed horizontal offset is measured from the base node if there is one. With type 1 there is
  // no such offset, and the feature node itself is used.
  const CRoadXSectionNode* base = r.baseNode && r.horizontalOffsetType == 0 ? r.baseNode.Get() : r.featureNode.Get();
  if (!base) return;
  const double bx = base->sectionPos.x;
  double u = r.horizontalOffset;
  // Offsets count away from the centre line, so a base at -4 with an offset of 2 gives x = -6. For
  // a base on the centre line a reversed grid sends a positive offset to the left.
  if (OnCentreLine(bx) ? IsGridReversed() : bx < 0) u = -u;
  if (r.horizontalOffsetType == 1) u = 0;
  const CLocation p(bx + u, base->sectionPos.y);
  // A second point straight above p makes the vertical line that is crossed with the projection
  // segment.
  const CLocation above(p.x, p.y + 1);
  const auto project = [&](const CRoadXSectionOrigAndOffsetSegment* segment, COLORREF colour, bool nearerEnd) {
    if (!segment || segment->GetNodeCount() != 2) return;
    const CLocation first = segment->nodes[0]->sectionPos, last = segment->nodes[1]->sectionPos;
    CLocation d;
    if (!IntersectLines(p, above, last, first, false, d)) return;
    if (nearerEnd) {
      // The extension starts at the segment end nearer to the crossing. For a level segment from x
      // = 0 to 4 and a crossing at 6 the distances are 6 and 2, so it runs from 4 to 6.
      const CLocation& end = Distance2D(d, last) > Distance2D(d, first) ? first : last;
      CreateMapLineObj(m_sectionObjects, end, d, colour, 0, false, false);
      if (segment->isTie) DrawSegmentPolyline(m_sectionObjects, *segment, colour, 0, false, false);
      else CreateMapLineObj(m_sectionObjects, first, last, colour, 0, false, false);
    } else {
      // A projection defined by slope passes through the feature node, so the line to the crossing
      // starts there and not at a segment end.
      if (!r.featureNode) return;
      CreateMapLineObj(m_sectionObjects, r.featureNode->sectionPos, d, colour, 0, false, false);
    }
    CreateMapPointObj(d, m_sectionObjects, colour, false, false, 10);
  };
  project(r.firstProjection.Get(), kRed, r.projectionType != kProjectDefined);
  // A record without a second projection needs no test here, because project returns at once for a
  // null segment.
  project(r.secondProjection.Get(), kBlue, true);
}
