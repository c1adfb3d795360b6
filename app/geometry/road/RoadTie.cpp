/*
 * Models the side slope that ties a road cross section to the ground, as a first link used for cut
 * and a second used for fill. Beside each link the tie keeps the design segment it started from,
 * so an edit can be told by comparing the two. The hinge is the link's end node nearest the road:
 * the last node when side is 0, the first otherwise. GetHinge refreshes the stored hinge, and
 * ComputeCatchPoint builds on it to intersect the chosen link with the ground. The node searches
 * at the end hand out copies, not the tie's own nodes.
 */
#include "app/geometry/road/RoadTie.h"

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "common/values/NullValue.h"

namespace {

constexpr unsigned kDefaultTieName = 44;
// Tolerance for deciding in GetNodeForPoint that a point lies on a piece of the link.
constexpr double kOnLine = 0.0001;

// Returns true when the two differ: one is missing, or both exist and are not equal. Two missing
// segments count as no difference.
bool SameSegment(const CRoadXSectionTieSegment* link, const CRoadXSectionTieSegment* design) {
  if (link == nullptr && design == nullptr) return false;
  if ((link == nullptr) != (design == nullptr)) return true;
  return !link->IsEqual(*design);
}

// A missing segment stays missing, so CopyTo can pass its links through without checking them.
ZtRefPtr<CRoadXSectionTieSegment> DeepCopy(const ZtRefPtr<CRoadXSectionTieSegment>& segment) {
  if (!segment) return nullptr;
  return ZtRefPtr<CRoadXSectionTieSegment>(new CRoadXSectionTieSegment(ZtRefPtr<CRoadXSectionSegment>(segment.Get())));
}

}  // namespace

// Loaded at the first call and then kept for the whole run. The two main constructors call it, so
// the text is in place once a tie has been built from segments.
const CString& CRoadTie::DefaultName() {
  static const CString name = LoadResString(kDefaultTieName);
  return name;
}

// The parameters come fill first, but cut becomes the first link. Link and design start as the
// same object, so a change made inside that segment reaches both; a difference appears once a link
// is replaced.
CRoadTie::CRoadTie(const ZtRefPtr<CRoadXSectionTieSegment>& fill, const ZtRefPtr<CRoadXSectionTieSegment>& cut,
                   int tieSide, int roadway, bool combined)
    : isCombined(combined), roadwayIndex(roadway), side(tieSide), m_firstLink(cut), m_secondLink(fill),
      m_designFirst(cut), m_designSecond(fill) {
  DefaultName();
  GetHinge();
}

// Here the hinge starts from the given node and not from the links. A later GetHinge still takes a
// link's end node if there is one.
CRoadTie::CRoadTie(const ZtRefPtr<CRoadXSectionTieSegment>& fill, const ZtRefPtr<CRoadXSectionTieSegment>& cut,
                   int tieSide, int roadway, const ZtRefPtr<CRoadXSectionNode>& hingeNode)
    : roadwayIndex(roadway), side(tieSide), m_firstLink(cut), m_secondLink(fill), m_designFirst(cut),
      m_designSecond(fill), m_hasHingeNode(true), m_hingeNode(hingeNode) {
  DefaultName();
  if (hingeNode) m_hinge = hingeNode->sectionPos;
}

// The reference count base is constructed afresh, because the new tie has holders of its own. The
// segments are shared with the other tie; CopyTo is the way to separate ones.
CRoadTie::CRoadTie(const CRoadTie& other) : ZtRefCount(), m_hinge(0, 0) { Assign(other); }

// 0 selects nothing, 1 the cut link, and 3 whichever link a combined tie has, cut before fill. Any
// other value means the fill link. The result may be null.
CRoadXSectionTieSegment* CRoadTie::Selected(int which) const {
  switch (which) {
    case 0: return nullptr;
    case 1: return m_firstLink.Get();
    case 3:
      if (!isCombined) return nullptr;
      return m_firstLink ? m_firstLink.Get() : m_secondLink.Get();
    default: return m_secondLink.Get();
  }
}

// The cut link is asked first, and a link without nodes is passed over. If neither has nodes, the
// stored hinge is returned unchanged.
CLocation CRoadTie::GetHinge() {
  const CRoadXSectionTieSegment* segment = m_firstLink && m_firstLink->GetNodeCount() > 0    ? m_firstLink.Get()
                                           : m_secondLink && m_secondLink->GetNodeCount() > 0 ? m_secondLink.Get()
                                                                                              : nullptr;
  if (segment != nullptr) m_hinge = (side != 0 ? segment->GetFirstNode() : segment->GetLastNode())->sectionPos;
  return m_hinge;
}

// Follows the same choice as GetHinge but gives the link's own node, not a copy, and null when
// there are no nodes. The stored hinge node isn't consulted.
ZtRefPtr<CRoadXSectionNode> CRoadTie::GetHingeNode() const {
  const CRoadXSectionTieSegment* segment = m_firstLink && m_firstLink->GetNodeCount() > 0    ? m_firstLink.Get()
                                           : m_secondLink && m_secondLink->GetNodeCount() > 0 ? m_secondLink.Get()
                                                                                              : nullptr;
  if (segment == nullptr) return nullptr;
  return side != 0 ? segment->GetFirstNode() : segment->GetLastNode();
}

// For tie form 3, finds the piece the point lies on and returns that piece's node on the hinge
// side. With side 0 and nodes at x = -10, -6 and -2, a point on the link at x = -8 gives the node
// at -6. Other forms give the hinge node; a point on no piece gives null.
ZtRefPtr<CRoadXSectionNode> CRoadTie::GetNodeForPoint(bool useCut, const CLocation& point) const {
  const CRoadXSectionTieSegment* s = useCut ? m_firstLink.Get() : m_secondLink.Get();
  if (s == nullptr || s->GetNodeCount() < 2) return nullptr;
  if (s->GetTieForm() != 3) return GetHingeNode();
  const int count = s->GetNodeCount();
  auto on = [&](int a, int b, bool openPiece) {
    const CLocation& pa = s->nodes[a]->sectionPos;
    const CLocation& pb = s->nodes[b]->sectionPos;
    return openPiece ? IsPointOnLineThrough(point, pa, pb, kOnLine) : IsPointOnSegment(pa, point, pb, kOnLine);
  };
  if (side == 0) {
    for (int i = 0; i + 1 < count; ++i) {
      // An open outer end lets the first piece run on beyond its node, so the point is tested
      // against the endless line. That line also runs on past node 1 towards the hinge, so points
      // with a larger x than node 1 are refused.
      const bool open = i == 0 && s->nodes[0]->openEnd;
      if (on(i, i + 1, open) && (!open || !(point.x > s->nodes[1]->sectionPos.x))) return s->GetNode(i + 1);
    }
  } else {
    // Mirror image for the other side: the hinge is the first node, so the walk starts at the last
    // piece and returns the lower index.
    for (int i = count - 1; i >= 1; --i) {
      const bool open = i == count - 1 && s->nodes[i]->openEnd;
      if (on(i - 1, i, open) && (!open || !(s->nodes[i - 1]->sectionPos.x > point.x))) return s->GetNode(i - 1);
    }
  }
  return nullptr;
}

bool CRoadTie::IsFirstSegmentEdited() const { return SameSegment(m_firstLink.Get(), m_designFirst.Get()); }

bool CRoadTie::IsSecondSegmentEdited() const { return SameSegment(m_secondLink.Get(), m_designSecond.Get()); }

// False means there is no usable hinge or no link, and the outputs are left untouched. True
// doesn't promise a catch: each output that couldn't be found is null, so callers must test them.
bool CRoadTie::ComputeCatchPoint(const CLocation& ground, CLocation& catchPoint, double& tieElevationAtGround,
                                 double& catchSlope) {
  const CLocation h = GetHinge();
  if (!IsValidValue(h.x) || !IsValidValue(h.y) || (!m_firstLink && !m_secondLink)) return false;
  catchPoint = CLocation(kNullValue, kNullValue, kNullValue);
  tieElevationAtGround = kNullValue;
  catchSlope = kNullValue;
  // Ground above the hinge calls for cut; ground at or below it calls for fill. If the wanted link
  // is missing, the other one is used.
  const bool cut = h.y < ground.y;
  const CRoadXSectionTieSegment& segment =
      cut ? (m_firstLink ? *m_firstLink : *m_secondLink) : (m_secondLink ? *m_secondLink : *m_firstLink);
  const bool fromStart = side == 0;
  if (segment.IntersectHorizontal(ground, fromStart, catchPoint, catchSlope) && segment.kind == kPlacedTie) {
    // A slope that could be cut or fill catches above the hinge as cut, below it as fill.
    if ((m_firstLink && h.y > catchPoint.y) || (m_secondLink && h.y < catchPoint.y)) {
      // For a placed tie with just a cut link and the hinge at 10, a catch at 9.5 is dropped and
      // one at 10.4 stays.
      catchPoint = CLocation(kNullValue, kNullValue, kNullValue);
      catchSlope = kNullValue;
    }
  }
  // The tie has an elevation above or below the ground point only beyond the hinge: at smaller x
  // for side 0, at larger x otherwise. Level with the hinge in x doesn't count, and the output
  // stays null.
  const bool outside = side == 0 ? h.x > ground.x : h.x < ground.x;
  if (outside) {
    CLocation point;
    double slope = 0;
    if (segment.IntersectVertical(ground, fromStart, point, slope)) tieElevationAtGround = point.y;
  }
  return true;
}

// Joins the given node to its neighbour on one side. With nodes A, B, C and a node matching B,
// left gives A-B and right gives B-C. A tolerance of 0 asks for the same position.
ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> CRoadTie::MakeTwoNodeSegment(const CRoadXSectionNode& node, int which,
                                                                         double tolerance, bool left) const {
  const CRoadXSectionTieSegment* s = Selected(which);
  if (s == nullptr) return nullptr;
  const int count = s->GetNodeCount();
  for (int i = 0; i < count; ++i) {
    const CRoadXSectionNode& n = *s->nodes[i];
    const bool match = tolerance != 0 ? n.IsEqualWithin(node, tolerance) : n.IsSamePosition(node);
    if (!match) continue;
    // The first match decides: if it is the end node there is no neighbour on that side, and later
    // nodes aren't tried.
    if (left ? i == 0 : i == count - 1) return nullptr;
    ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> made(
        new CRoadXSectionOrigAndOffsetSegment(which, true, CString(left ? u"Left Segment" : u"Right Segment")));
    ZtRefPtr<CRoadXSectionNode> given(new CRoadXSectionNode(ZtRefPtr(const_cast<CRoadXSectionNode*>(&node))));
    ZtRefPtr<CRoadXSectionNode> neighbour(new CRoadXSectionNode(ZtRefPtr(s->nodes[left ? i - 1 : i + 1])));
    // Nodes go in from left to right, so the neighbour comes first for a left segment and second
    // for a right one.
    made->AddNode(left ? neighbour : given);
    made->AddNode(left ? given : neighbour);
    return made;
  }
  return nullptr;
}

ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> CRoadTie::MakeLeftSegment(const CRoadXSectionNode& node, int which,
                                                                      double tolerance) const {
  return MakeTwoNodeSegment(node, which, tolerance, true);
}

ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> CRoadTie::MakeRightSegment(const CRoadXSectionNode& node, int which,
                                                                       double tolerance) const {
  return MakeTwoNodeSegment(node, which, tolerance, false);
}

bool CRoadTie::SegmentContainsPosition(int which, const CRoadXSectionNode& node) const {
  const CRoadXSectionTieSegment* s = Selected(which);
  return s != nullptr && s->ContainsSamePosition(node);
}

void CRoadTie::Assign(const CRoadTie& other) {
  name = other.name;
  isCombined = other.isCombined;
  roadwayIndex = other.roadwayIndex;
  side = other.side;
  m_firstLink = other.m_firstLink;
  m_secondLink = other.m_secondLink;
  m_designFirst = other.m_designFirst;
  m_designSecond = other.m_designSecond;
  m_hasHingeNode = other.m_hasHingeNode;
  m_hingeNode = other.m_hingeNode;
}

// Each segment is copied separately, so a link and design that are one object here become two in
// the copy, and editing the copy's link no longer touches its design.
void CRoadTie::CopyTo(CRoadTie& other) const {
  other.name = name;
  other.isCombined = isCombined;
  other.roadwayIndex = roadwayIndex;
  other.side = side;
  other.m_hasHingeNode = m_hasHingeNode;
  other.m_hinge = m_hinge;
  other.m_firstLink = DeepCopy(m_firstLink);
  other.m_secondLink = DeepCopy(m_secondLink);
  other.m_designFirst = DeepCopy(m_designFirst);
  other.m_designSecond = DeepCopy(m_designSecond);
  other.m_hingeNode = m_hingeNode ? ZtRefPtr<CRoadXSectionNode>(new CRoadXSectionNode(m_hingeNode)) : nullptr;
}

namespace {

// The first node of the tie's links, in order, that `match` accepts; a copy of it.
template <class Match>
ZtRefPtr<CRoadXSectionNode> FirstTieNode(const CRoadTie& tie, Match&& match) {
  for (const ZtRefPtr<CRoadXSectionTieSegment>& link : {tie.GetFirstLink(), tie.GetSecondLink()}) {
    if (!link) continue;
    for (int i = 0; i < link->GetNodeCount(); ++i)
      if (match(*link->nodes[i])) return ZtRefPtr<CRoadXSectionNode>(new CRoadXSectionNode(ZtRefPtr(link->nodes[i])));
  }
  return nullptr;
}

}  // namespace

ZtRefPtr<CRoadXSectionNode> FindTieNodeAt(const CRoadTie& tie, const CLocation& position) {
  return FirstTieNode(tie, [&](const CRoadXSectionNode& n) { return n.IsAtPosition(position); });
}

ZtRefPtr<CRoadXSectionNode> FindTieNode(const CRoadTie& tie, const CRoadXSectionNode& node) {
  return FirstTieNode(tie, [&](const CRoadXSectionNode& n) { return n.IsSamePosition(node); });
}

// Takes the nearest node within the tolerance, not the first: of matches 0.3 and 0.1 away, the
// second wins. Equal distances keep the earlier one, so cut goes before fill. A null tolerance
// falls back to the same-position search.
ZtRefPtr<CRoadXSectionNode> FindTieNodeWithin(const CRoadTie& tie, const CRoadXSectionNode& node, double tolerance) {
  if (!IsValidValue(tolerance)) return FindTieNode(tie, node);
  const CRoadXSectionNode* best = nullptr;
  double bestDistance = 0;
  for (const ZtRefPtr<CRoadXSectionTieSegment>& link : {tie.GetFirstLink(), tie.GetSecondLink()}) {
    if (!link) continue;
    for (int i = 0; i < link->GetNodeCount(); ++i) {
      const CRoadXSectionNode& candidate = *link->nodes[i];
      if (!candidate.IsEqualWithin(node, tolerance)) continue;
      const double d = Distance2D(candidate.sectionPos, node.sectionPos);
      if (best == nullptr || d < bestDistance) best = &candidate, bestDistance = d;
    }
  }
  return best ? ZtRefPtr<CRoadXSectionNode>(new CRoadXSectionNode(ZtRefPtr(const_cast<CRoadXSectionNode*>(best))))
              : nullptr;
}
