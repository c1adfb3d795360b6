/*
 * Finds the operator's stakeout selection again after the cross-section has changed, and carries
 * its projections to and from the work order settings. ReresolveSelection is the main path: it
 * renews the tie, then either the feature node and its projections or the custom segments, and
 * RecomputeCustomFeature derives the feature and base nodes from those segments. Everything works
 * on the mode's selection and current cross-section. Segments are rebuilt from copied nodes
 * without an offset, so the old offset must be read before a segment is replaced and applied again
 * afterwards.
 */
#include "app/roadstake/RoadFeatureResolve.h"

#include <cmath>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/geometry/road/RoadwayXSection.h"

namespace {

constexpr double kSamePlace = 0.0001;
// The share of the average node spacing within which a moved node still counts as the same one: a
// spacing of 2 m gives a tolerance of 0.3 m.
constexpr double kToleranceShare = 0.15;
constexpr unsigned kTextIntersection = 131;

// Gives the selection a node of its own, so later changes to it do not reach the cross-section's
// node. The const_cast serves only the constructor's parameter type. Null gives null.
ZtRefPtr<CRoadXSectionNode> Copy(const CRoadXSectionNode* node) {
  return node ? ZtRefPtr<CRoadXSectionNode>(new CRoadXSectionNode(ZtRefPtr<CRoadXSectionNode>(
                    const_cast<CRoadXSectionNode*>(node))))
              : nullptr;
}

bool Near(double a, double b) { return a == b || std::fabs(a - b) < kSamePlace; }

// Takes the kind, tie flag and name of the given segment but not its offset, which the caller
// applies. The nodes must not be null, because a null would be added as it is.
ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> NewSegment(const CRoadXSectionSegment& like,
                                                       std::initializer_list<const CRoadXSectionNode*> nodes) {
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> s(new CRoadXSectionOrigAndOffsetSegment(like.kind, like.isTie, like.name));
  for (const CRoadXSectionNode* n : nodes) s->AddNode(Copy(n));
  return s;
}

double Tolerance(CRoadXSection& section) { return kToleranceShare * section.GetAverageNodeSpacing(true); }

// The cross-section's tie nodes, roadway by roadway, segment by segment.
void TieNodes(const CRoadXSection& section, ZtRefPtrArray<CRoadXSectionNode>& out) {
  ZtRefPtrArray<CRoadwayXSection> roadways;
  section.CollectRoadways(roadways);
  for (std::intptr_t r = 0; r < roadways.GetSize(); ++r) {
    const CRoadwayXSection& roadway = *roadways[r];
    const auto& list = roadway.offsetSegments.IsEmpty() ? roadway.segments : roadway.offsetSegments;
    for (std::intptr_t s = 0; s < list.GetSize(); ++s) {
      if (!list[s]->isTie) continue;
      for (std::intptr_t n = 0; n < list[s]->nodes.GetSize(); ++n) out.Add(list[s]->nodes[n]);
    }
  }
}

// A tie segment found again near its old end nodes, on the tie in force or among the section's
// tie nodes; null when it is not found.
ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> FindTieSegmentAgain(CFSSelectRoadFeatureBaseMode& mode,
                                                                const CRoadXSectionOrigAndOffsetSegment& old) {
  CRoadXSection& section = *mode.GetCrossSection();
  const double tolerance = Tolerance(section);
  const ZtRefPtr<CRoadXSectionNode> first = old.GetFirstNode(), last = old.GetLastNode();
  if (!first || !last) return nullptr;
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> found;
  // With a tie in force only that tie is searched, and both ends must be found on it. The
  // section's own tie nodes are not tried as a second chance.
  if (const CRoadTie* tie = mode.m_selection->tie.Get()) {
    const ZtRefPtr<CRoadXSectionNode> a = FindTieNodeWithin(*tie, *first, tolerance);
    const ZtRefPtr<CRoadXSectionNode> b = FindTieNodeWithin(*tie, *last, tolerance);
    if (a && b) found = NewSegment(old, {a.Get(), b.Get()});
  } else {
    ZtRefPtrArray<CRoadXSectionNode> nodes;
    TieNodes(section, nodes);
    // The first node near either old end settles the search. A match with the old first node at
    // index 2 gives nodes 2 and 3; a match with the old last node at index 2 gives 1 and 2. The
    // neighbour is not compared with the old segment, so the other end may have moved further than
    // the tolerance. A match with no neighbour on the needed side gives null.
    for (std::intptr_t i = 0; i < nodes.GetSize() && !found; ++i) {
      if (Distance2D(nodes[i]->sectionPos, first->sectionPos) < tolerance) {
        if (i + 1 < nodes.GetSize()) found = NewSegment(old, {nodes[i], nodes[i + 1]});
        break;
      }
      if (Distance2D(nodes[i]->sectionPos, last->sectionPos) < tolerance) {
        if (i > 0) found = NewSegment(old, {nodes[i - 1], nodes[i]});
        break;
      }
    }
  }
  if (!found) return nullptr;
  found->isTie = true;
  // The nodes just copied carry no offset from the old segment, so it is applied anew.
  ApplySegmentOffset(found.Get(), OffsetOf(&old), &section);
  return found;
}

// The design segment that holds both nodes by index: a tie segment first, else any; -1 none,
// 0 a road segment, 1 a tie segment.
int SegmentHolding(const CRoadXSection& section, int a, int b) {
  ZtRefPtrArray<CRoadwayXSection> roadways;
  section.CollectRoadways(roadways);
  int found = -1;
  for (std::intptr_t r = 0; r < roadways.GetSize(); ++r) {
    if (roadways[r]->ContainsBothNodeIds(a, b, true)) return 1;
    // A road segment is only remembered, because a later roadway may still hold both nodes in a
    // tie segment, which takes precedence.
    if (roadways[r]->ContainsBothNodeIds(a, b, false)) found = 0;
  }
  return found;
}

// The node of the stored point: within the tolerance and of the very name.
const CRoadXSectionNode* StoredPointNode(const ZtRefPtrArray<CRoadXSectionNode>& nodes, const CLocation& point,
                                         const CString& name, double tolerance) {
  for (std::intptr_t i = 0; i < nodes.GetSize(); ++i)
    if (Distance2D(nodes[i]->sectionPos, point) < tolerance && nodes[i]->name == name) return nodes[i];
  return nullptr;
}

// The adjacent segment on the stored side: the tie's of the use first, then the design's.
ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> AdjacentCandidate(CFSSelectRoadFeatureBaseMode& mode,
                                                              const CRoadXSectionNode& feature, int use, bool left) {
  // A use of 0 skips the tie and asks for the design's segment at once. With use 1 or 2 the
  // design's segment is the fallback when the tie has none on that side.
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> found;
  if (const CRoadTie* tie = mode.m_selection->tie.Get(); tie && use != 0)
    found = left ? tie->MakeLeftSegment(feature, use) : tie->MakeRightSegment(feature, use);
  if (!found) found = left ? mode.GetLeftSegment(&feature, false) : mode.GetRightSegment(&feature, false);
  return found;
}

// The operator's tie moved with its hinge node, or a design tie taken again by its name.
void ReapplyTie(CFSSelectRoadFeatureBaseMode& mode, bool byPosition) {
  CStakeoutFeatureSettingItems& r = *mode.m_selection;
  if (!r.tie) return;
  CRoadXSection& section = *mode.GetCrossSection();
  ZtRefPtrArray<CRoadTie>& ties = section.GetTies();
  const ZtRefPtr<CRoadTie> old = r.tie;
  const CLocation oldHinge = old->GetHinge();
  if (!old->HasHingeNode()) {
    for (std::intptr_t i = 0; i < ties.GetSize(); ++i) {
      if (ties[i]->name != old->name) continue;
      ZtRefPtr<CRoadTie> now(ties[i]);
      const CLocation hinge = now->GetHinge();
      // Copies an edited segment and shifts it by the movement of the hinge, so the slope keeps
      // its shape. A hinge that goes from (10, 2) to (10.5, 1.8) moves the segment by 0.5 and
      // -0.2.
      const auto carry = [&](const ZtRefPtr<CRoadXSectionTieSegment>& edited) -> ZtRefPtr<CRoadXSectionTieSegment> {
        ZtRefPtr<CRoadXSectionTieSegment> moved(new CRoadXSectionTieSegment(edited));
        moved->Place(section, false, hinge.x - oldHinge.x, hinge.y - oldHinge.y);
        return moved;
      };
      // Segments that were not edited are left as the new cross-section designs them.
      if (old->IsFirstSegmentEdited() && old->GetFirstLink()) now->SetFirstLink(carry(old->GetFirstLink()));
      if (old->IsSecondSegmentEdited() && old->GetSecondLink()) now->SetSecondLink(carry(old->GetSecondLink()));
      r.tie = now;
      return;
    }
    return;
  }
  (void)byPosition;
  const ZtRefPtr<CRoadXSectionNode> hingeNode = old->GetHingeNode();
  if (!hingeNode) return;
  // A design node is followed by its id, wherever it has moved. A node with a negative id has none
  // to follow and must be at the same place under the same name.
  const ZtRefPtr<CRoadXSectionNode> found =
      hingeNode->nodeId >= 0
          ? section.FindNodeById(hingeNode->nodeId, 0)
          : section.FindNodeAtWithName(hingeNode->sectionPos.x, hingeNode->sectionPos.y, hingeNode->name, 0);
  if (!found) return;
  const double dx = found->sectionPos.x - oldHinge.x, dy = found->sectionPos.y - oldHinge.y;
  const auto moved = [&](const ZtRefPtr<CRoadXSectionTieSegment>& link) -> ZtRefPtr<CRoadXSectionTieSegment> {
    if (!link) return nullptr;
    ZtRefPtr<CRoadXSectionTieSegment> copy(new CRoadXSectionTieSegment(link));
    copy->Place(section, false, dx, dy);
    return copy;
  };
  // The side is worked out again from the new position, not taken from the old tie.
  const int side = found->sectionPos.x >= 0 ? 1 : 0;
  // The constructor takes the second (fill) segment before the first (cut) one, hence the crossed
  // order.
  ZtRefPtr<CRoadTie> made(new CRoadTie(moved(old->GetSecondLink()), moved(old->GetFirstLink()), side,
                                       old->roadwayIndex, found));
  made->name = CRoadTie::DefaultName();
  const CLocation hinge = made->GetHinge();
  // A design tie already hinged at this place takes over the operator's segments and becomes the
  // selected tie, so the section does not get two ties at one hinge. If the tie there has a hinge
  // node itself, it is left alone and the new tie is used.
  for (std::intptr_t i = 0; i < ties.GetSize(); ++i) {
    if (Distance2D(ties[i]->GetHinge(), hinge) >= kSamePlace) continue;
    if (ties[i]->HasHingeNode()) break;
    ties[i]->SetFirstLink(made->GetFirstLink());
    ties[i]->SetSecondLink(made->GetSecondLink());
    r.tie = ties[i];
    return;
  }
  r.tie = made;
}

bool SubgradeZero() { return gWorkOrder.Roadway.Subgrade == 0.0; }

// A segment of custom nodes found again: both ends, or what is found of them (a placeholder
// before a lone last node when `placeholder`).
ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> RefindEnds(CFSSelectRoadFeatureBaseMode& mode,
                                                       const CRoadXSectionOrigAndOffsetSegment& old, bool byPosition,
                                                       bool fallback, bool placeholder, const SegmentOffset& offset) {
  const ZtRefPtr<CRoadXSectionNode> first = old.GetFirstNode(), last = old.GetLastNode();
  const bool valid = old.IsValid();
  ZtRefPtr<CRoadXSectionNode> a, b;
  if (first && (valid || first->IsValid())) a = FindNodeAgain(mode, *first, byPosition, fallback);
  // A segment of one node could give that node as its last as well, so the second end is sought
  // only when there are two.
  if (last && old.GetNodeCount() >= 2 && (valid || last->IsValid())) b = FindNodeAgain(mode, *last, byPosition, fallback);
  if (valid && a && b) {
    ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> made = NewSegment(old, {a.Get(), b.Get()});
    ApplySegmentOffset(made.Get(), offset, mode.GetCrossSection().Get());
    return made;
  }
  if (valid && !a && !b) return nullptr;
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> kept(new CRoadXSectionOrigAndOffsetSegment(old.kind, old.isTie, old.name));
  if (a) kept->AddNode(a);
  if (b) {
    // The placeholder has null coordinates and holds the first place, so that a lone last node
    // stays second and is not taken for the first.
    if (!a && placeholder) kept->AddNode(new CRoadXSectionNode(0, CLocation(kNullValue, kNullValue, kNullValue),
                                                               CLocation(kNullValue, kNullValue, kNullValue)));
    kept->AddNode(b);
  }
  return kept;
}

}  // namespace

bool IsOffsetApplied(double offset) { return IsValidValue(offset) && offset != 0.0; }

// A null segment or section, or an offset that is unset or zero, is ignored with false. Callers
// rely on this and pass the result of a search without checking it.
bool ApplySegmentOffset(CRoadXSectionOrigAndOffsetSegment* segment, const SegmentOffset& offset,
                        const CRoadXSection* section) {
  if (!segment || !section || !IsOffsetApplied(offset.offset)) return false;
  segment->ApplyOffset(offset.type, offset.offset, *section);
  return true;
}

// No segment gives a default offset, so callers can read it before knowing whether there was a
// segment.
SegmentOffset OffsetOf(const CRoadXSectionOrigAndOffsetSegment* segment) {
  return segment ? SegmentOffset{segment->offsetDistance, segment->offsetMethod} : SegmentOffset{};
}

// Answers 1 or 2 for the tie segment that contains both ends, 1 winning when both do, and 0 for a
// segment that is not on the tie. The node count is checked first because both ends are
// dereferenced. With tieSegmentsOnly, a road segment gives 0 even where it lies on the tie.
int TieUseOf(const CRoadTie* tie, const CRoadXSectionSegment* segment, bool tieSegmentsOnly) {
  if (!tie || !segment || segment->GetNodeCount() == 0) return 0;
  if (tieSegmentsOnly && !segment->isTie) return 0;
  const ZtRefPtr<CRoadXSectionNode> first = segment->GetFirstNode(), last = segment->GetLastNode();
  for (int use : {1, 2})
    if (tie->SegmentContainsPosition(use, *first) && tie->SegmentContainsPosition(use, *last)) return use;
  return 0;
}

// The far end is the one that is not at the feature, and its side decides. For a feature at 4.0, a
// segment from 4.0 to 7.5 gives 1 and one from 0 to 4.0 gives -1. A vertical segment, or one
// without nodes, also gives -1. The stored side uses the same values, with 0 for nothing stored.
int ProjectionSideOf(const CRoadXSectionNode& feature, const CRoadXSectionSegment& segment) {
  ZtRefPtr<CRoadXSectionNode> far = segment.GetFirstNode();
  if (far && far->IsSamePosition(feature)) far = segment.GetLastNode();
  return far && far->sectionPos.x > feature.sectionPos.x ? 1 : -1;
}

void PersistSelection(const CStakeoutFeatureSettingItems& r, bool offsetModeOnly) {
  auto& R = gWorkOrder.Roadway;
  SetWorkOrderSetting(R.StakeFeatureLatPos, r.horizontalOffset);
  SetWorkOrderSetting(R.StakeFeatureProjectionType, r.projectionType);
  SetWorkOrderSetting(R.StakeFeatureHorizontalOffsetType, r.horizontalOffsetType);
  // In the offset mode a road segment lying on the tie also counts as a use of that tie.
  const bool tieSegmentsOnly = !offsetModeOnly;
  // A defined projection is stored as its slope alone, further down, since its segment can be made
  // again from the slope and the feature node.
  if (r.featureKind == kFeatureNode && r.projectionType != kProjectDefined) {
    if (const CRoadXSectionOrigAndOffsetSegment* first = r.firstProjection.Get()) {
      SetWorkOrderSetting(R.StakeFeatureOffsetAdjacentProjectionUse, TieUseOf(r.tie.Get(), first, tieSegmentsOnly));
      SetWorkOrderSetting(R.StakeFeatureOffsetAdjacentProjectionVOffset, first->offsetDistance);
      SetWorkOrderSetting(R.StakeFeatureOffsetAdjacentProjectionVOffsetType, first->offsetMethod);
      if (r.featureNode)
        SetWorkOrderSetting(R.StakeFeatureOffsetAdjacentProjectionSide, ProjectionSideOf(*r.featureNode, *first));
    }
    const CRoadXSectionOrigAndOffsetSegment* second = r.secondProjection.Get();
    // Both ends are dereferenced below, so an empty second segment must not get through.
    if (r.projectionType == kProjectDual && second && second->GetNodeCount() > 0) {
      SetWorkOrderSetting(R.StakeFeatureOffsetDualProjectionUse, TieUseOf(r.tie.Get(), second, tieSegmentsOnly));
      SetWorkOrderSetting(R.StakeFeatureOffsetDualProjectionSegment2VOffset, second->offsetDistance);
      SetWorkOrderSetting(R.StakeFeatureOffsetDualProjectionSegment2VOffsetType, second->offsetMethod);
      const ZtRefPtr<CRoadXSectionNode> a = second->GetFirstNode(), b = second->GetLastNode();
      // The ends are stored by position and name, not by node id, which is how
      // RestoreStoredProjection looks for them.
      SetDualProjectionPoint(1, a->sectionPos.x, a->sectionPos.y, a->name);
      SetDualProjectionPoint(2, b->sectionPos.x, b->sectionPos.y, b->name);
    }
  }
  if (r.featureKind == kFeatureNode && r.projectionType == kProjectDefined)
    SetWorkOrderSetting(R.StakeFeatureOffsetDefineProjectionSlope, r.slope);
  // The custom feature settings below are left as they were in the offset mode.
  if (offsetModeOnly) return;
  if (r.featureKind == kFeatureIntersection) {
    SetWorkOrderSetting(R.StakeCustomFeatureProjectionUse, TieUseOf(r.tie.Get(), r.firstSegment.Get(), true));
    const SegmentOffset o = OffsetOf(r.firstSegment.Get());
    SetWorkOrderSetting(R.StakeCustomFeatureProjectionSegmentVOffset, o.offset);
    SetWorkOrderSetting(R.StakeCustomFeatureProjectionSegmentVOffsetType, o.type);
  }
  if (r.featureKind == kFeatureSegment) {
    const SegmentOffset o = OffsetOf(r.firstSegment.Get());
    SetWorkOrderSetting(R.StakeCustomSegmentProjectionVOffset, o.offset);
    SetWorkOrderSetting(R.StakeCustomSegmentProjectionVOffsetType, o.type);
  }
}

// Custom features need no projection and so count as complete.
bool IsProjectionComplete(const CStakeoutFeatureSettingItems& r) {
  if (r.featureKind != kFeatureNode) return true;
  if (!r.firstProjection) return false;
  return r.projectionType != kProjectDual || r.secondProjection;
}

// False means that the stored projection could not be made in this cross-section. The selection
// may then be partly filled: a dual projection can have its first segment and no second, which
// IsProjectionComplete reports as incomplete.
bool RestoreStoredProjection(CFSSelectRoadFeatureBaseMode& mode) {
  CStakeoutFeatureSettingItems& r = *mode.m_selection;
  if (r.featureKind != kFeatureNode) return true;
  const auto& R = gWorkOrder.Roadway;
  CRoadXSection* section = mode.GetCrossSection().Get();
  r.firstProjection = nullptr;
  if (r.projectionType == kProjectDefined) {
    r.slope = R.StakeFeatureOffsetDefineProjectionSlope;
    return mode.DefineSegmentThroughNode();
  }
  // A stored side of 0 means there is none; -1 is left and any other value right.
  if (R.StakeFeatureOffsetAdjacentProjectionSide == 0 || !r.featureNode || !section) return false;
  r.firstProjection = R.StakeFeatureOffsetAdjacentProjectionSide == -1 ? mode.GetLeftSegment(r.featureNode.Get(), false)
                                                                        : mode.GetRightSegment(r.featureNode.Get(), false);
  if (!r.firstProjection) return false;
  if (r.projectionType == kProjectAdjacent) {
    ApplySegmentOffset(r.firstProjection.Get(),
                       {R.StakeFeatureOffsetAdjacentProjectionVOffset, R.StakeFeatureOffsetAdjacentProjectionVOffsetType},
                       section);
    return true;
  }
  // Cleared before the checks, so that a failure does not leave the previous second segment in the
  // selection.
  r.secondProjection = nullptr;
  if (!IsDualProjectionSegment2Defined()) return false;
  const ZtRefPtrArray<CRoadXSectionNode>& nodes = mode.NodeList();
  const double tolerance = Tolerance(*section);
  const CRoadXSectionNode* a =
      StoredPointNode(nodes, CLocation(R.DualPoint1X, R.DualPoint1Y), GetDualProjectionSegment2Point1Name(), tolerance);
  const CRoadXSectionNode* b =
      StoredPointNode(nodes, CLocation(R.DualPoint2X, R.DualPoint2Y), GetDualProjectionSegment2Point2Name(), tolerance);
  if (!a || !b) return false;
  // Finding both points is not enough; one segment of the design must hold them both, or the pair
  // no longer forms a projection. The answer also decides the tie flag of the new segment.
  const int holding = SegmentHolding(*section, a->nodeId, b->nodeId);
  if (holding < 0) return false;
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> second(
      new CRoadXSectionOrigAndOffsetSegment(kRoadSegment, holding == 1, CString(u"Dual Segment 2")));
  second->AddNode(Copy(a));
  second->AddNode(Copy(b));
  const SegmentOffset stored{R.StakeFeatureOffsetDualProjectionSegment2VOffset,
                             R.StakeFeatureOffsetDualProjectionSegment2VOffsetType};
  ApplySegmentOffset(r.firstProjection.Get(), stored, section);
  ApplySegmentOffset(second.Get(), stored, section);
  r.secondProjection = second;
  return true;
}

// Gives a copy of the first match, or null. The node list is searched before the tie, so a tie
// node is used only when the section itself has no match.
ZtRefPtr<CRoadXSectionNode> FindNodeAgain(CFSSelectRoadFeatureBaseMode& mode, const CRoadXSectionNode& node,
                                          bool byPosition, bool tieFallback) {
  const ZtRefPtrArray<CRoadXSectionNode>& nodes = mode.NodeList();
  for (std::intptr_t i = 0; i < nodes.GetSize(); ++i) {
    const CRoadXSectionNode& n = *nodes[i];
    // A node with a negative id is compared by position and name even when ids are asked for,
    // since that id names no particular node. Both coordinates must agree within 0.0001: 3.50004
    // matches 3.5, 3.5002 does not.
    const bool match = byPosition || node.nodeId < 0 ? Near(n.sectionPos.x, node.sectionPos.x) &&
                                                           Near(n.sectionPos.y, node.sectionPos.y) && n.name == node.name
                                                     : n.nodeId == node.nodeId;
    if (match) return Copy(&n);
  }
  if (tieFallback && mode.m_selection && mode.m_selection->tie) return FindTieNode(*mode.m_selection->tie, node);
  return nullptr;
}

// The old offset is read first because DefineSegmentThroughNode is to replace the segment that
// holds it. The kind, projection type and offset type are saved and put back around that call, so
// a rebuild cannot change what the operator chose.
bool RebuildDefineSegment(CFSSelectRoadFeatureBaseMode& mode) {
  CStakeoutFeatureSettingItems& r = *mode.m_selection;
  const SegmentOffset carried = OffsetOf(r.firstProjection.Get());
  const int kind = r.featureKind, projection = r.projectionType, offsetType = r.horizontalOffsetType;
  const bool built = mode.DefineSegmentThroughNode();
  r.featureKind = kind;
  r.projectionType = projection;
  r.horizontalOffsetType = offsetType;
  if (built) ApplySegmentOffset(r.firstProjection.Get(), carried, mode.GetCrossSection().Get());
  return built;
}

// Makes the feature node anew from the custom segments, then settles the base node. The result is
// false only for a segment feature that has no first segment; an intersection that cannot be found
// still gives true, with a null feature node.
bool RecomputeCustomFeature(CFSSelectRoadFeatureBaseMode& mode) {
  CStakeoutFeatureSettingItems& r = *mode.m_selection;
  CRoadXSection* section = mode.GetCrossSection().Get();
  // Must be worked out before the feature node is cleared on the next step. A base node that is
  // missing, or lies on the feature, moves with it; one the operator placed elsewhere is looked up
  // on its own.
  const bool follows = !r.baseNode || (r.featureNode && r.baseNode->IsSamePosition(*r.featureNode));
  r.featureNode = nullptr;
  bool hasFirst = true;
  if (r.featureKind == kFeatureIntersection) {
    CLocation at;
    if (r.firstSegment && r.firstSegment->IsValid() && r.secondSegment && r.secondSegment->IsValid() &&
        IntersectLines(r.firstSegment->nodes[0]->sectionPos, r.firstSegment->nodes[1]->sectionPos,
                       r.secondSegment->nodes[0]->sectionPos, r.secondSegment->nodes[1]->sectionPos, false, at)) {
      // Only the two section coordinates are carried over, and the world position is derived from
      // them.
      const CLocation point(at.x, at.y);
      CLocation world;
      if (section) section->SectionToWorld(world, point);
      // The id is -1 because the intersection is not a node of the design, so a later search for
      // it goes by position and name.
      r.featureNode = new CRoadXSectionNode(-1, LoadResString(kTextIntersection), point, world);
    }
  } else if (r.featureKind == kFeatureSegment) {
    hasFirst = r.firstSegment != nullptr;
    const ZtRefPtr<CRoadXSectionNode> first = hasFirst ? r.firstSegment->GetFirstNode() : nullptr;
    // The first node alone is enough for a feature, so a segment still missing its second end
    // keeps its feature node.
    if (hasFirst && (r.firstSegment->IsValid() || (first && first->IsValid()))) r.featureNode = Copy(first.Get());
  }
  if (follows) r.baseNode = r.featureNode ? Copy(r.featureNode.Get()) : nullptr;
  else if (r.baseNode) r.baseNode = FindNodeAgain(mode, *r.baseNode, false, false);
  return hasFirst;
}

// Without a cross-section or a selection there is nothing to renew and the result is true. It is
// also true for a node feature, even when the node is not found again; false comes only from
// RecomputeCustomFeature. The custom offset applies to the first custom segment when it is rebuilt
// by RefindEnds, in place of the offset that segment had.
bool ReresolveSelection(CFSSelectRoadFeatureBaseMode& mode, bool byPosition, const SegmentOffset& customOffset) {
  if (!mode.GetCrossSection() || !mode.m_selection) return true;
  CStakeoutFeatureSettingItems& r = *mode.m_selection;
  CRoadXSection* section = mode.GetCrossSection().Get();
  // The tie comes first, because the searches below may take nodes and segments from it.
  ReapplyTie(mode, byPosition);
  const bool tie = r.tie != nullptr;
  if (r.featureKind == kFeatureNode) {
    const bool fallback = tie && (byPosition || SubgradeZero());
    if (r.featureNode) r.featureNode = FindNodeAgain(mode, *r.featureNode, byPosition, fallback);
    if (r.baseNode) r.baseNode = FindNodeAgain(mode, *r.baseNode, byPosition, fallback);
    if (!r.featureNode) return true;
    const CRoadXSectionNode& feature = *r.featureNode;
    // A projection is found again; none is made where there was none (the operator defines it).
    if ((r.projectionType == kProjectDual || r.projectionType == kProjectAdjacent) && r.firstProjection) {
      // Read before the projection is cleared on the next step, or the operator's offset would be
      // lost.
      const SegmentOffset kept = OffsetOf(r.firstProjection.Get());
      r.firstProjection = nullptr;
      const int stored = gWorkOrder.Roadway.StakeFeatureOffsetAdjacentProjectionUse;
      const bool left = gWorkOrder.Roadway.StakeFeatureOffsetAdjacentProjectionSide == -1;
      // Orders the uses to try, starting with the stored one: 1 gives 1, 2, 1; 2 gives 2, 1, 2; 0
      // gives 0, 1, 2. AdjacentCandidate falls back to the design's segment each time, so a later
      // use is reached only when neither the tie nor the design had a segment.
      const int second = stored == 1 || stored == 3 ? 2 : 1;
      for (int use : {stored, second, 3 - second}) {
        r.firstProjection = AdjacentCandidate(mode, feature, use, left);
        if (r.firstProjection) break;
      }
      ApplySegmentOffset(r.firstProjection.Get(), kept, section);
    } else if (r.projectionType == kProjectDefined) {
      RebuildDefineSegment(mode);
    }
    // Only a complete second segment is renewed, since both of its ends are dereferenced.
    if (r.secondProjection && r.secondProjection->IsValid()) {
      const CRoadXSectionOrigAndOffsetSegment& old = *r.secondProjection;
      if (old.isTie) {
        r.secondProjection = FindTieSegmentAgain(mode, old);
      } else {
        // Tie nodes are accepted here whenever a tie is selected, without the subgrade condition
        // that applies to the feature node.
        const ZtRefPtr<CRoadXSectionNode> a = FindNodeAgain(mode, *old.GetFirstNode(), byPosition, tie);
        const ZtRefPtr<CRoadXSectionNode> b = FindNodeAgain(mode, *old.GetLastNode(), byPosition, tie);
        ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> made = a && b ? NewSegment(old, {a.Get(), b.Get()}) : nullptr;
        // The old segment is still held by the selection here, so its offset can be read; the
        // assignment that follows may release it. A null new segment is ignored.
        ApplySegmentOffset(made.Get(), OffsetOf(&old), section);
        r.secondProjection = made;
      }
    }
    return true;
  }
  if (r.featureKind == kFeatureIntersection) {
    if (r.firstSegment && r.firstSegment->IsValid()) {
      const CRoadXSectionOrigAndOffsetSegment& old = *r.firstSegment;
      r.firstSegment = old.isTie ? FindTieSegmentAgain(mode, old) : RefindEnds(mode, old, byPosition, tie, false, customOffset);
      // An intersection needs a whole line, so a segment with only one end found again is dropped.
      if (r.firstSegment && !r.firstSegment->IsValid()) r.firstSegment = nullptr;
    }
    if (r.secondSegment && r.secondSegment->GetNodeCount() > 0) {
      const CRoadXSectionOrigAndOffsetSegment& old = *r.secondSegment;
      const bool fallback = tie && SubgradeZero();
      ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> kept(new CRoadXSectionOrigAndOffsetSegment(old.kind, old.isTie, old.name));
      // A node without a valid position is kept as it is, because there is nothing to search for
      // and it holds its place in the segment. A valid node that is not found again is left out.
      const auto refind = [&](const ZtRefPtr<CRoadXSectionNode>& n) {
        if (!n) return;
        if (!n->IsValid()) kept->AddNode(n);
        else if (ZtRefPtr<CRoadXSectionNode> found = FindNodeAgain(mode, *n, byPosition, fallback)) kept->AddNode(found);
      };
      refind(old.nodes[0]);
      if (old.GetNodeCount() == 2) refind(old.nodes[1]);
      r.secondSegment = kept;
    }
  } else if (r.featureKind == kFeatureSegment && r.firstSegment) {
    const CRoadXSectionOrigAndOffsetSegment& old = *r.firstSegment;
    // The placeholder is asked for because the first node of this segment becomes the feature
    // node. Without it, a lone last node would move to the first place and be taken for the
    // feature.
    if (old.GetNodeCount() > 0) r.firstSegment = RefindEnds(mode, old, byPosition, tie && SubgradeZero(), true, customOffset);
  }
  return RecomputeCustomFeature(mode);
}
