/*
 * Holds one roadway's segments as a left-to-right chain in which neighbours share a node id, and
 * answers questions about its ties, hinges, nodes and elevations. A tie's side is not stored but
 * follows from its place before or after the first road segment. BuildOffsetSegments derives a
 * second, lowered or raised chain of road segments from the first, and resets the extents that
 * elevation lookups test first. Queries read either the designed chain or the one Effective
 * selects. Searches for a single node or tie return copies, whereas the collecting methods mostly
 * hand out the roadway's own objects.
 */
#include "app/geometry/road/RoadwayXSection.h"

#include <cmath>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "common/values/NullValue.h"

namespace {

// Tolerance for offsets and elevations in this file, so that values differing by rounding still
// match.
constexpr double kNear = 0.0001;

bool Near(double a, double b) { return a == b || std::fabs(a - b) < kNear; }

// Widened by the same tolerance as Near, so a node on the edge of the box is not ruled out before
// it is compared. An empty box contains nothing.
bool ContainsWithin(const Extents2D& box, double x, double y) {
  return !box.IsEmpty() && x >= box.left - kNear && x <= box.right + kNear && y >= box.bottom - kNear &&
         y <= box.top + kNear;
}

// The caller receives a separate node, so changing it does not alter the chain. The const_cast
// only satisfies the copying constructor, which takes a reference pointer to a non-const node.
ZtRefPtr<CRoadXSectionNode> CopyOf(const CRoadXSectionNode* node) {
  return node == nullptr ? nullptr : ZtRefPtr<CRoadXSectionNode>(new CRoadXSectionNode(ZtRefPtr(const_cast<CRoadXSectionNode*>(node))));
}

ZtRefPtr<CRoadXSectionTieSegment> CopyOfTie(CRoadXSectionSegment* tie) {
  return ZtRefPtr<CRoadXSectionTieSegment>(new CRoadXSectionTieSegment(ZtRefPtr<CRoadXSectionSegment>(tie)));
}

}  // namespace

CRoadwayXSection::CRoadwayXSection(const CString& roadwayName, int index) : roadwayIndex(index), name(roadwayName) {}

bool CRoadwayXSection::AddSegment(const ZtRefPtr<CRoadXSectionSegment>& segment) {
  if (!segment) return false;
  if (!segments.IsEmpty()) {
    const auto last = segments[segments.GetSize() - 1]->GetLastNode();
    const auto first = segment->GetFirstNode();
    // The joint is held twice, as the last node of one segment and the first of the next. If the
    // chain ends in node id 7, the new segment must start with id 7. The node searches below rely
    // on this when they step across a joint; the first segment has nothing to match.
    if (!last || !first || last->nodeId != first->nodeId) return false;
  }
  segments.Add(segment);
  extents.Include(segment->extents);
  return true;
}

void CRoadwayXSection::AddTieAlternative(const ZtRefPtr<CRoadXSectionTieSegment>& tie, int side) {
  // Any side other than 0 counts as right. Alternatives stay out of the chain and its extents, and
  // a null tie is ignored.
  if (tie) (side != 0 ? rightTieAlternatives : leftTieAlternatives).Add(tie);
}

// ---- ties --------------------------------------------------------------------------------------------

int CRoadwayXSection::GetTieSide(const ZtRefPtr<CRoadXSectionSegment>& tie) const {
  // Walks the chain from the left and notes when a road segment has been passed: ties met before
  // that are on side 0, later ones on side 1. In a chain tie, road, tie the answers are 0 and 1.
  bool roadPassed = false;
  for (std::intptr_t i = 0; i < segments.GetSize(); ++i) {
    CRoadXSectionSegment* s = segments[i];
    if (!s->isTie && s->kind == kRoadSegment) roadPassed = true;
    // Compares object identity, so a copy such as FindTie returns is not recognised and yields -1.
    if (s->isTie && s == tie.Get()) return roadPassed ? 1 : 0;
  }
  return -1;
}

ZtRefPtr<CRoadXSectionTieSegment> CRoadwayXSection::FindTie(int side, int kind) const {
  for (std::intptr_t i = 0; i < segments.GetSize(); ++i) {
    CRoadXSectionSegment* s = segments[i];
    if (s->isTie && s->kind == kind && GetTieSide(ZtRefPtr(s)) == side) return CopyOfTie(s);
  }
  return nullptr;
}

void CRoadwayXSection::CollectCutOrFillTies(int side, ZtRefPtrArray<CRoadXSectionTieSegment>& out) const {
  out.RemoveAll();
  for (std::intptr_t i = 0; i < segments.GetSize(); ++i) {
    CRoadXSectionSegment* s = segments[i];
    // Takes ties of kind kPlacedTie only; those of kind kCutTie or kFillTie are reached through
    // FindTie.
    if (s->isTie && s->kind == kPlacedTie && GetTieSide(ZtRefPtr(s)) == side) out.Add(CopyOfTie(s));
  }
}

ZtRefPtr<CRoadXSectionTieSegment> CRoadwayXSection::FindTieAlternative(int kind, int side) const {
  const auto& alternatives = side != 0 ? rightTieAlternatives : leftTieAlternatives;
  for (std::intptr_t i = 0; i < alternatives.GetSize(); ++i)
    if (alternatives[i]->kind == kind) return CopyOfTie(alternatives[i]);
  return nullptr;
}

void CRoadwayXSection::GetLeftTieAlternatives(ZtRefPtrArray<CRoadXSectionTieSegment>& out) const {
  out.RemoveAll();
  // These are the roadway's own ties, not copies as from FindTieAlternative, so a change made
  // through the list changes the roadway.
  for (std::intptr_t i = 0; i < leftTieAlternatives.GetSize(); ++i) out.Add(ZtRefPtr(leftTieAlternatives[i]));
}

void CRoadwayXSection::GetRightTieAlternatives(ZtRefPtrArray<CRoadXSectionTieSegment>& out) const {
  out.RemoveAll();
  for (std::intptr_t i = 0; i < rightTieAlternatives.GetSize(); ++i) out.Add(ZtRefPtr(rightTieAlternatives[i]));
}

// The hinge is the node where a tie meets the road: the first node of a right tie, the last node
// of a left one. The position carries offset and elevation in x and y, with z null.
CLocation CRoadwayXSection::GetHingePoint(int side, const CString& tieName) const {
  CLocation result(kNullValue, kNullValue, kNullValue);
  if (side != 0 && side != 1) return result;
  auto at = [&](const ZtRefPtr<CRoadXSectionNode>& node) {
    return node ? CLocation(node->sectionPos.x, node->sectionPos.y, kNullValue) : result;
  };
  const std::intptr_t count = segments.GetSize();
  // With a single segment its outer end is the fallback, returned when a tie name is given but no
  // tie on that side bears it. With more segments that case gives a null position.
  if (count == 1) result = at(side == 1 ? segments[0]->GetLastNode() : segments[0]->GetFirstNode());
  if (!tieName.IsEmpty()) {
    for (std::intptr_t i = 0; i < count; ++i) {
      CRoadXSectionSegment* s = segments[i];
      if (s->isTie && s->name == tieName && GetTieSide(ZtRefPtr(s)) == side)
        return at(side == 1 ? s->GetFirstNode() : s->GetLastNode());
    }
    return result;
  }
  if (count == 0) return result;
  if (side == 1) {
    CRoadXSectionSegment* last = segments[count - 1];
    // Without a name the outermost segment decides: a tie gives its inner end, a road segment its
    // outer end, where a tie would attach.
    return at(last->isTie ? last->GetFirstNode() : last->GetLastNode());
  }
  CRoadXSectionSegment* first = segments[0];
  return at(first->isTie ? first->GetLastNode() : first->GetFirstNode());
}

// ---- chains --------------------------------------------------------------------------------------------

void CRoadwayXSection::CollectSegments(ZtRefPtrArray<CRoadXSectionSegment>& out, bool skipTies, bool mainOnly) const {
  out.RemoveAll();
  const auto& chain = Effective(mainOnly);
  for (std::intptr_t i = 0; i < chain.GetSize(); ++i)
    if (!(skipTies && chain[i]->isTie)) out.Add(ZtRefPtr(chain[i]));
}

void CRoadwayXSection::CollectNodes(ZtRefPtrArray<CRoadXSectionNode>& out, bool skipTies, bool mainOnly) const {
  out.RemoveAll();
  ZtRefPtrArray<CRoadXSectionSegment> chain;
  CollectSegments(chain, skipTies, mainOnly);
  for (std::intptr_t i = 0; i < chain.GetSize(); ++i) {
    const CRoadXSectionSegment& s = *chain[i];
    const int count = s.GetNodeCount();
    // Leaves out each segment's last node because the next segment begins with the same joint;
    // only the final segment adds its own. Segments of 3 and 4 nodes therefore give 2 + 4 = 6
    // nodes. The nodes are shared, not copied.
    for (int j = 0; j < count - 1; ++j) out.Add(ZtRefPtr(s.nodes[j]));
    if (i + 1 == chain.GetSize() && count > 0) out.Add(ZtRefPtr(s.nodes[count - 1]));
  }
}

ZtRefPtr<CRoadXSectionNode> CRoadwayXSection::FindNodeInChain(const ZtRefPtrArray<CRoadXSectionSegment>& chain,
                                                              int nodeId, const CString& nodeName, int direction,
                                                              double x, double y) {
  // A negative id selects the search by position, so a node whose own id is negative can be found
  // by position only. The name narrows the search by position and is ignored when searching by id.
  const bool byPosition = nodeId < 0;
  if (chain.IsEmpty() || (byPosition && (!IsValidValue(x) || !IsValidValue(y))) || direction < -1 || direction > 1)
    return nullptr;
  const std::intptr_t segmentsCount = chain.GetSize();
  for (std::intptr_t k = 0; k < segmentsCount; ++k) {
    const CRoadXSectionSegment& s = *chain[k];
    // Skips a segment by its box, which therefore has to match its nodes; a stale box would hide
    // them.
    if (byPosition && !ContainsWithin(s.extents, x, y)) continue;
    const int count = s.GetNodeCount();
    for (int j = 0; j < count; ++j) {
      const CRoadXSectionNode& n = *s.nodes[j];
      const bool match = byPosition ? Near(n.sectionPos.x, x) && Near(n.sectionPos.y, y) &&
                                          (nodeName.IsEmpty() || n.name == nodeName)
                                    : n.nodeId == nodeId;
      if (!match) continue;
      if (direction == 0) return CopyOf(&n);
      if (direction == -1) {
        if (j >= 1) return CopyOf(s.nodes[j - 1]);
        if (k == 0) return nullptr;
        const CRoadXSectionSegment& before = *chain[k - 1];
        // The last node of the segment before is the joint itself, so the neighbour is the one
        // ahead of it.
        return before.GetNodeCount() >= 2 ? CopyOf(before.nodes[before.GetNodeCount() - 2]) : nullptr;
      }
      if (j < count - 1) return CopyOf(s.nodes[j + 1]);
      if (k + 1 == segmentsCount) return nullptr;
      const CRoadXSectionSegment& after = *chain[k + 1];
      // Node 0 of the next segment is the joint again. With ids 1, 2, 3 and 3, 4, 5, searching for
      // id 3 with direction 1 matches at the end of the first segment and returns id 4.
      return after.GetNodeCount() >= 2 ? CopyOf(after.nodes[1]) : nullptr;
    }
  }
  return nullptr;
}

ZtRefPtr<CRoadXSectionNode> CRoadwayXSection::FindNodeById(int nodeId, int direction) const {
  return FindNodeInChain(segments, nodeId, CString(), direction, kNullValue, kNullValue);
}

ZtRefPtr<CRoadXSectionNode> CRoadwayXSection::FindNodeByIdEffective(int nodeId, int direction) const {
  return FindNodeInChain(Effective(false), nodeId, CString(), direction, kNullValue, kNullValue);
}

ZtRefPtr<CRoadXSectionNode> CRoadwayXSection::FindNodeAt(double x, double y, int direction, const CString& nodeName) const {
  return FindNodeInChain(segments, -1, nodeName, direction, x, y);
}

ZtRefPtr<CRoadXSectionNode> CRoadwayXSection::FindNodeAtEffective(double x, double y, int direction,
                                                                  const CString& nodeName) const {
  return FindNodeInChain(Effective(false), -1, nodeName, direction, x, y);
}

// ---- offsets and elevations ------------------------------------------------------------------------------

bool CRoadwayXSection::FindBracketingNodes(CLocation& leftPos, CLocation& rightPos, bool mainOnly, double offset) const {
  const auto& chain = Effective(mainOnly);
  // The roadway's extents are tested before any segment, so they must cover the chain being
  // searched. Both output positions are left untouched on failure.
  if (extents.IsEmpty() || offset < extents.left || offset > extents.right || chain.IsEmpty()) return false;
  for (std::intptr_t k = 0; k < chain.GetSize(); ++k) {
    const CRoadXSectionSegment& s = *chain[k];
    if (s.extents.IsEmpty() || offset < s.extents.left || offset > s.extents.right) continue;
    for (int j = 0; j + 1 < s.GetNodeCount(); ++j) {
      const CRoadXSectionNode& a = *s.nodes[j];
      const CRoadXSectionNode& b = *s.nodes[j + 1];
      // A piece with an open end has no fixed extent on that side, so it is not used to bracket an
      // offset.
      if (a.openEnd || b.openEnd) continue;
      if ((offset > a.sectionPos.x || Near(offset, a.sectionPos.x)) &&
          (offset < b.sectionPos.x || Near(offset, b.sectionPos.x))) {
        leftPos = a.sectionPos;
        rightPos = b.sectionPos;
        return true;
      }
    }
  }
  return false;
}

double CRoadwayXSection::GetElevationAtOffset(double offset) const {
  CLocation a, b;
  if (!FindBracketingNodes(a, b, false, offset)) return kNullValue;
  // Node offsets are answered before the division. For an upright piece the offset is near both
  // nodes, so this line returns the left elevation and a.x - b.x is never zero below.
  if (Near(a.x, offset)) return a.y;
  if (Near(b.x, offset)) return b.y;
  // The divisor runs from b to a, so t is negative inside the piece. For a = (2, 10), b = (6, 12)
  // and offset 3, t = 1 / -4 = -0.25 and the elevation is 10 * 0.75 + 12 * 0.25 = 10.5.
  const double t = (offset - a.x) / (a.x - b.x);
  return a.y * (t + 1) - b.y * t;
}

bool CRoadwayXSection::BuildOffsetSegments(const CRoadXSection* section) {
  if (segments.IsEmpty() || section == nullptr) return false;
  // Cleared before the settings are looked at, so no chain from earlier settings remains when the
  // depth is zero or the offset type is refused.
  offsetSegments.RemoveAll();
  const auto& roadway = gWorkOrder.Roadway;
  if (roadway.Subgrade == 0) {
    // With no sub-grade depth the extents return to the full designed chain, ties included,
    // undoing the narrower box an earlier offset may have left.
    extents.SetEmpty();
    for (std::intptr_t i = 0; i < segments.GetSize(); ++i) extents.Include(segments[i]->extents);
    return true;
  }
  if (roadway.OffsetType != 0 && roadway.OffsetType != 1) return false;
  extents.SetEmpty();
  for (std::intptr_t i = 0; i < segments.GetSize(); ++i) {
    if (segments[i]->isTie) continue;
    // Works on a deep copy so the designed segment keeps its nodes and names. Ties are passed
    // over, so both the offset chain and the new extents cover road segments alone.
    ZtRefPtr<CRoadXSectionSegment> copy(new CRoadXSectionSegment(ZtRefPtr(segments[i])));
    if (roadway.OffsetType == 1)
      copy->OffsetPerpendicular(roadway.OffsetDirection != 0, *section, true, roadway.Subgrade);
    else
      copy->OffsetVertical(roadway.OffsetDirection != 0, true, roadway.Subgrade);
    extents.Include(copy->extents);
    offsetSegments.Add(copy);
  }
  return true;
}

bool CRoadwayXSection::InsertCentreNode(const CRoadXSection* section) {
  if (section == nullptr) return false;
  for (std::intptr_t k = 0; k < segments.GetSize(); ++k) {
    CRoadXSectionSegment& s = *segments[k];
    // Only a road segment running from strictly left to strictly right of offset 0 qualifies. The
    // node count is tested first because the end nodes are dereferenced, and HasCentreNode stops a
    // second call from adding another centre to the same segment.
    if (s.isTie || s.GetNodeCount() < 2 || !(s.GetFirstNode()->sectionPos.x < 0) ||
        !(s.GetLastNode()->sectionPos.x > 0) || s.HasCentreNode())
      continue;
    for (int i = 0; i + 1 < s.GetNodeCount(); ++i) {
      const CLocation& a = s.nodes[i]->sectionPos;
      const CLocation& b = s.nodes[i + 1]->sectionPos;
      if (!(a.x < 0) || !(b.x > 0)) continue;
      // Linear interpolation at offset 0: from (-2, 10) to (3, 9) the elevation is 10 + (-1) * 2 /
      // 5 = 9.6. The divisor is positive because a lies left of 0 and b right of it.
      const CLocation centre(0, a.y + (b.y - a.y) * (0 - a.x) / (b.x - a.x), kNullValue);
      CLocation world;
      section->SectionToWorld(world, centre);
      // i + 1 is the index of the right-hand neighbour, so it is within the range InsertNode
      // accepts. The offset chain is not touched here; a later BuildOffsetSegments copies the new
      // node across.
      return s.InsertNode(ZtRefPtr<CRoadXSectionNode>(new CRoadXSectionNode(-1, CString(u"CL"), centre, world)), i + 1);
    }
  }
  return false;
}

// ---- pairs ----------------------------------------------------------------------------------------------

namespace {

// True once nodes meeting `first` and `second` have both been seen over the chain's segments
// (ties only when asked).
template <class First, class Second>
bool ContainsBoth(const ZtRefPtrArray<CRoadXSectionSegment>& chain, bool tiesOnly, First&& first, Second&& second) {
  bool one = false, two = false;
  for (std::intptr_t k = 0; k < chain.GetSize(); ++k) {
    const CRoadXSectionSegment& s = *chain[k];
    if (tiesOnly && !s.isTie) continue;
    for (int j = 0; j < s.GetNodeCount(); ++j) {
      // Each flag stays set once raised, so the two nodes may lie in different segments and in
      // either order. One node may also satisfy both tests.
      one = one || first(*s.nodes[j]);
      two = two || second(*s.nodes[j]);
      if (one && two) return true;
    }
  }
  return false;
}

}  // namespace

bool CRoadwayXSection::ContainsBothNodeIds(int id1, int id2, bool tiesOnly) const {
  // Equal ids are refused at once, since a single node would otherwise count as both.
  if (id1 == id2 || segments.IsEmpty()) return false;
  return ContainsBoth(
      tiesOnly || offsetSegments.IsEmpty() ? segments : offsetSegments, tiesOnly,
      [id1](const CRoadXSectionNode& n) { return n.nodeId == id1; },
      [id2](const CRoadXSectionNode& n) { return n.nodeId == id2; });
}

bool CRoadwayXSection::ContainsBothPositions(const CRoadXSectionNode* node1, const CRoadXSectionNode* node2,
                                             bool tiesOnly) const {
  // Both nodes missing: nothing to compare, false as with one missing.
  if (node1 == nullptr || node2 == nullptr || segments.IsEmpty()) return false;
  return ContainsBoth(
      tiesOnly || offsetSegments.IsEmpty() ? segments : offsetSegments, tiesOnly,
      [node1](const CRoadXSectionNode& n) { return n.IsSamePosition(*node1); },
      [node2](const CRoadXSectionNode& n) { return n.IsSamePosition(*node2); });
}
