/*
 * Stores a cross-section segment as an ordered list of nodes with a bounding box, and moves,
 * mirrors, offsets, compares and intersects that list. Nodes are held by reference, so the copying
 * constructors duplicate them to keep a move from reaching another segment. Code that moves or
 * removes nodes also has to refresh the extents, because probe lines are laid out from them.
 * Offsets square to the pieces go through the geometry engine in its own units, and world
 * positions are then recomputed from the section ones. The source-and-offset kind keeps the
 * unmoved nodes beside the moved ones and starts each new offset from them.
 */
#include "app/geometry/road/RoadXSectionSegment.h"

#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

#include "app/foundation/values/PlaneGeometry.h"
#include "app/geometry/road/RoadUnits.h"
#include "common/values/NullValue.h"
#include "outside/designengine/DesignEngine.h"

namespace {

constexpr double kLeastRun = 1e-6;
// Half-width of the band about offset 0 in which HasCentreNode accepts a node as the centre.
constexpr double kCentre = 0.01;

// Rise over run from a to b, a run below 1e-6 in magnitude taken as +1e-6.
double Slope(const CLocation& a, const CLocation& b) {
  double run = b.x - a.x;
  // Keeps an upright piece finite: a rise of 2 over no run gives 2 / 1e-6 = 2,000,000, with the
  // sign taken from the rise alone.
  if (std::fabs(run) < kLeastRun) run = kLeastRun;
  return (b.y - a.y) / run;
}

// Makes new nodes rather than new references, so moving a copy leaves the original where it was.
std::vector<ZtRefPtr<CRoadXSectionNode>> Copies(const ZtRefPtrArray<CRoadXSectionNode>& nodes) {
  std::vector<ZtRefPtr<CRoadXSectionNode>> copies;
  for (std::intptr_t i = 0; i < nodes.GetSize(); ++i) copies.emplace_back(new CRoadXSectionNode(ZtRefPtr(nodes[i])));
  return copies;
}

}  // namespace

// ---- the segment -----------------------------------------------------------------------------------

CRoadXSectionSegment::CRoadXSectionSegment(int segmentKind, bool tie) : isTie(tie), kind(segmentKind) {}

CRoadXSectionSegment::CRoadXSectionSegment(const CString& segmentName, int segmentKind, bool tie)
    : isTie(tie), name(segmentName), kind(segmentKind) {}

// The extents can be taken over as they are, since the duplicated nodes have the same positions.
CRoadXSectionSegment::CRoadXSectionSegment(const ZtRefPtr<CRoadXSectionSegment>& source)
    : extents(source->extents), isTie(source->isTie), name(source->name), kind(source->kind) {
  for (auto& copy : Copies(source->nodes)) nodes.Add(copy);
}

// Name, kind and the tie flag stay, so the segment can be refilled through AddNode.
void CRoadXSectionSegment::Clear() {
  extents.SetEmpty();
  nodes.RemoveAll();
}

void CRoadXSectionSegment::AddNode(const ZtRefPtr<CRoadXSectionNode>& node) {
  // Null nodes are kept out here and in InsertNode because the loops below dereference every entry
  // unchecked.
  if (!node) return;
  extents.AddPoint(node->sectionPos.x, node->sectionPos.y);
  nodes.Add(node);
}

bool CRoadXSectionSegment::InsertNode(const ZtRefPtr<CRoadXSectionNode>& node, int index) {
  // With no nodes the upper bound is -1, so an empty segment refuses index 0 too; its first node
  // has to come through AddNode.
  if (!node || index < 0 || index > GetNodeCount() - 1) return false;
  extents.AddPoint(node->sectionPos.x, node->sectionPos.y);
  nodes.InsertAt(index, node);
  return true;
}

bool CRoadXSectionSegment::RemoveSecondNode() {
  if (GetNodeCount() < 2) return false;
  nodes.RemoveAt(1);
  // The removed node may have been the one that set an edge of the box, so the box is built afresh
  // from the nodes left.
  RebuildExtents();
  return true;
}

ZtRefPtr<CRoadXSectionNode> CRoadXSectionSegment::GetNode(int i) const {
  if (i < 0 || i >= GetNodeCount()) return nullptr;
  return ZtRefPtr<CRoadXSectionNode>(nodes[i]);
}

ZtRefPtr<CRoadXSectionNode> CRoadXSectionSegment::GetFirstNode() const { return GetNode(0); }

// On an empty segment the index is -1, which GetNode answers with null.
ZtRefPtr<CRoadXSectionNode> CRoadXSectionSegment::GetLastNode() const { return GetNode(GetNodeCount() - 1); }

void CRoadXSectionSegment::Reverse() {
  // Holds a reference to each node while the list is emptied, so none is released between the two
  // loops. The extents need no update, as order does not affect them.
  std::vector<ZtRefPtr<CRoadXSectionNode>> kept;
  for (std::intptr_t i = nodes.GetSize(); i-- > 0;) kept.emplace_back(nodes[i]);
  nodes.RemoveAll();
  for (auto& node : kept) nodes.Add(node);
}

void CRoadXSectionSegment::RebuildExtents() {
  extents.SetEmpty();
  for (std::intptr_t i = 0; i < nodes.GetSize(); ++i) extents.AddPoint(nodes[i]->sectionPos.x, nodes[i]->sectionPos.y);
}

void CRoadXSectionSegment::Place(const CRoadXSection& section, bool mirror, double offsetShift, double elevationShift) {
  extents.SetEmpty();
  for (std::intptr_t i = 0; i < nodes.GetSize(); ++i) {
    CRoadXSectionNode& n = *nodes[i];
    // Mirroring must come before the shift, while offsets are still measured from the hinge.
    // Offsets 0, 2, 5 with a shift of -4 become 0, -2, -5, then -4, -6, -9, and the final Reverse
    // gives -9, -6, -4.
    if (mirror && i > 0) n.sectionPos.x = -n.sectionPos.x;
    n.sectionPos.x += offsetShift;
    n.sectionPos.y += elevationShift;
    section.SectionToWorld(n.worldPos, n.sectionPos);
    extents.AddPoint(n.sectionPos.x, n.sectionPos.y);
  }
  if (mirror) Reverse();
}

void CRoadXSectionSegment::OffsetVertical(bool down, bool appendSuffix, double distance) {
  if (nodes.IsEmpty()) return;
  extents.SetEmpty();
  const double d = down ? -distance : distance;
  for (std::intptr_t i = 0; i < nodes.GetSize(); ++i) {
    CRoadXSectionNode& n = *nodes[i];
    n.sectionPos.y += d;
    // A null world elevation stays null; adding d would turn the marker into something that looks
    // like a real height.
    if (IsValidValue(n.worldPos.z)) n.worldPos.z += d;
    if (appendSuffix) n.name = AppendSubgradeSuffix(n.name);
    extents.AddPoint(n.sectionPos.x, n.sectionPos.y);
  }
}

// Builds a temporary engine polyline from the nodes, offsets it, and writes the resulting vertices
// back to the nodes they came from. Coordinates and distance are converted to road units on the
// way in and back to metres on the way out.
bool CRoadXSectionSegment::OffsetPerpendicular(bool positive, const CRoadXSection& section, bool appendSuffix,
                                               double distance) {
  int polyline = 0, offset = 0;
  if (GM_NewSarnic(&polyline) != 0) return false;
  // Deletes whichever engine polylines exist so far, a zero handle meaning none. Every exit after
  // the first creation has to call it, as the engine handles are plain integers that nothing else
  // here frees.
  auto drop = [&] {
    if (polyline != 0) GM_DeleteSarnic(polyline);
    if (offset != 0) GM_DeleteSarnic(offset);
  };
  for (std::intptr_t i = 0; i < nodes.GetSize(); ++i) {
    int node = 0, error = 0;
    if (GM_InsertPointSarnic(MetresToRoadUnits(nodes[i]->sectionPos.x), MetresToRoadUnits(nodes[i]->sectionPos.y), 0,
                             polyline, 0, 1, 0, 0, 0, 0, 0, nullptr, &node, &error) != 0 ||
        error != 0) {
      drop();
      return false;
    }
  }
  const double d = MetresToRoadUnits(distance);
  if (GM_OffsetSarnic(polyline, positive ? d : -d, &offset) != 0) {
    drop();
    return false;
  }
  // Each offset vertex names its source vertex by its key: a source without one was dropped.
  int count = 0;
  GM_SarnicHead(offset, nullptr, nullptr, &count);
  std::vector<ZtRefPtr<CRoadXSectionNode>> moved;
  for (int v = 1; v <= count; ++v) {
    int key = 0, source = 0;
    double x = 0, y = 0;
    // Source numbers count from 1, so a usable one lies between 1 and the node count: source 3 is
    // nodes[2].
    if (GM_SarnicNodeLabel(offset, v, &key, nullptr, nullptr) != 0 || GM_GetSarnicNode(polyline, key, &source) != 0 ||
        GM_SarnicNode(offset, v, &x, &y, nullptr, nullptr, nullptr, nullptr) != 0 || source < 1 ||
        source > GetNodeCount()) {
      drop();
      return false;
    }
    // The existing node object is moved rather than replaced, so the fields not written here keep
    // their values.
    ZtRefPtr<CRoadXSectionNode> node(nodes[source - 1]);
    node->sectionPos.x = RoadUnitsToMetres(x);
    node->sectionPos.y = RoadUnitsToMetres(y);
    section.SectionToWorld(node->worldPos, node->sectionPos);
    if (appendSuffix) node->name = AppendSubgradeSuffix(node->name);
    moved.push_back(node);
  }
  drop();
  // The references in moved keep the surviving nodes alive while the list is emptied; a node the
  // engine dropped is not among them and leaves the segment here.
  nodes.RemoveAll();
  for (auto& node : moved) nodes.Add(node);
  RebuildExtents();
  return true;
}

double CRoadXSectionSegment::GetMinLineDistance(const CLocation& point) const {
  if (GetNodeCount() < 2) return DBL_MAX;
  double least = DBL_MAX;
  for (int i = 0; i + 1 < GetNodeCount(); ++i) {
    const CLocation& a = nodes[i]->sectionPos;
    CLocation b = nodes[i + 1]->sectionPos;
    if (Distance2D(a, b) == 0) b.x += 1e-8;  // coincident nodes: a line all the same
    const double d = PointLineDistance(a, b, point);
    // A null result is handed straight back instead of being compared, since the marker is not a
    // length and must not enter the minimum.
    if (!IsValidValue(d)) return d;
    least = std::min(least, d);
  }
  return least;
}

// Tries the pieces one at a time in search order and stops at the first accepted hit. On failure
// hit is null and slope keeps the caller's value, so slope may be read only after a true result.
bool CRoadXSectionSegment::IntersectLine(bool fromStart, const CLocation& lineStart, const CLocation& lineEnd,
                                         CLocation& hit, double& slope) const {
  hit = CLocation(kNullValue, kNullValue, kNullValue);
  const int count = GetNodeCount();
  const bool infinite = kind == kPlacedTie;
  auto piece = [&](int a, int b, bool acceptBeyondA) {
    const CRoadXSectionNode& na = *nodes[a];
    const CRoadXSectionNode& nb = *nodes[b];
    CLocation found;
    const bool open = acceptBeyondA;
    // The fifth argument limits the hit to the piece itself; it is lifted for an open end and for
    // every piece of a placed tie.
    if (!IntersectLines(na.sectionPos, nb.sectionPos, lineStart, lineEnd, !(open || infinite), found)) return false;
    hit = found;
    return true;
  };
  if (fromStart) {
    for (int i = 0; i + 1 < count; ++i) {
      const bool open = i == 0 && nodes[0]->openEnd;
      if (!piece(i, i + 1, open)) continue;
      // Lifting the limit frees both ends of the piece, but only the open side may reach on. With
      // nodes running left to right from offsets 0 and 4, a hit at -3 is kept and one at 6 is
      // discarded, and hit is reset to null before the next piece.
      if (open && hit.x > nodes[1]->sectionPos.x) {
        hit = CLocation(kNullValue, kNullValue, kNullValue);
        continue;
      }
      slope = Slope(nodes[i]->sectionPos, nodes[i + 1]->sectionPos);
      return true;
    }
  } else {
    for (int i = count - 1; i >= 1; --i) {
      // Searching from the end, only an open last node extends its piece, as only an open first
      // node does in the other direction.
      const bool open = i == count - 1 && nodes[i]->openEnd;
      if (!piece(i - 1, i, open)) continue;
      if (open && nodes[i - 1]->sectionPos.x > hit.x) {
        hit = CLocation(kNullValue, kNullValue, kNullValue);
        continue;
      }
      slope = Slope(nodes[i - 1]->sectionPos, nodes[i]->sectionPos);
      return true;
    }
  }
  return false;
}

bool CRoadXSectionSegment::IntersectAlong(const CLocation& point, double angle, bool fromStart, CLocation& hit,
                                          double& slope) const {
  // fmod keeps the sign of its argument, so a negative angle needs a full turn added: -pi/2
  // becomes 3*pi/2.
  angle = std::fmod(angle, 2 * std::numbers::pi);
  if (angle < 0) angle += 2 * std::numbers::pi;
  const CLocation a = PolarPoint(angle, extents.left - point.x - 100, point);
  const CLocation b = PolarPoint(angle, extents.right - a.x + 100, point);
  return IntersectLine(fromStart, a, b, hit, slope);
}

bool CRoadXSectionSegment::IntersectHorizontal(const CLocation& point, bool fromStart, CLocation& hit,
                                               double& slope) const {
  return IntersectAlong(point, 0.0, fromStart, hit, slope);
}

bool CRoadXSectionSegment::IntersectVertical(const CLocation& point, bool fromStart, CLocation& hit,
                                             double& slope) const {
  return IntersectAlong(point, 1.5707963267948966, fromStart, hit, slope);
}

bool CRoadXSectionSegment::ContainsSamePosition(const CRoadXSectionNode& node) const {
  for (std::intptr_t i = 0; i < nodes.GetSize(); ++i)
    if (nodes[i]->IsSamePosition(node)) return true;
  return false;
}

// Checks what belongs to the segment as a whole. The equal node counts it ensures let the callers
// index both lists with one counter.
bool CRoadXSectionSegment::SameShape(const CRoadXSectionSegment& other) const {
  return GetNodeCount() == other.GetNodeCount() && kind == other.kind && GetTieForm() == other.GetTieForm() &&
         isTie == other.isTie && name == other.name;
}

bool CRoadXSectionSegment::IsEqual(const CRoadXSectionSegment& other) const {
  if (!SameShape(other)) return false;
  for (int i = 0; i < GetNodeCount(); ++i)
    if (!nodes[i]->IsEqual(*other.nodes[i])) return false;
  return true;
}

bool CRoadXSectionSegment::IsEqualWithin(const CRoadXSectionSegment& other, double tolerance) const {
  if (!SameShape(other)) return false;
  for (int i = 0; i < GetNodeCount(); ++i)
    if (!nodes[i]->IsEqualWithin(*other.nodes[i], tolerance)) return false;
  return true;
}

bool CRoadXSectionSegment::IsEqualWithin(const CRoadXSectionSegment& other) const {
  if (!SameShape(other)) return false;
  for (int i = 0; i < GetNodeCount(); ++i) {
    const CRoadXSectionNode& a = *nodes[i];
    const CRoadXSectionNode& b = *other.nodes[i];
    // Only these three node properties count here; the overload with a tolerance leaves the choice
    // to the node's own IsEqualWithin.
    if (!a.IsSamePosition(b) || a.name != b.name || a.openEnd != b.openEnd) return false;
  }
  return true;
}

bool CRoadXSectionSegment::IsValid() const {
  // Fewer than two nodes form no piece, so such a segment is invalid whatever its nodes hold.
  if (GetNodeCount() < 2) return false;
  for (std::intptr_t i = 0; i < nodes.GetSize(); ++i)
    if (!nodes[i]->IsValid()) return false;
  return true;
}

bool CRoadXSectionSegment::HasCentreNode() const {
  for (std::intptr_t i = 0; i < nodes.GetSize(); ++i)
    if (nodes[i]->sectionPos.x == 0 || std::fabs(nodes[i]->sectionPos.x) < kCentre) return true;
  return false;
}

// Grades are signed by the way of travel. For nodes (0, 10) and (2, 9), going right from the first
// gives (10 - 9) / (0 - 2) = -0.5, a fall; going left from the second computes -0.5 and negates it
// to 0.5, a rise. Any direction other than -1 is treated as right.
double CRoadXSectionSegment::GetSlopeAtNode(int direction, int index) const {
  const int count = GetNodeCount();
  if (index < 0 || index > count - 1) return kNullValue;
  if (direction == -1 ? index == 0 : index == count - 1) return kNullValue;
  const CLocation& node = nodes[index]->sectionPos;
  const CLocation& neighbour = nodes[direction == -1 ? index - 1 : index + 1]->sectionPos;
  double run = node.x - neighbour.x;
  if (std::fabs(run) < kLeastRun) run = kLeastRun;
  const double grade = (node.y - neighbour.y) / run;
  return direction == -1 ? -grade : grade;
}

// ---- ties -----------------------------------------------------------------------------------------

CRoadXSectionTieSegment::CRoadXSectionTieSegment(int tieKind) : CRoadXSectionSegment(tieKind, true) {}

CRoadXSectionTieSegment::CRoadXSectionTieSegment(int tieKind, const CString& tieName, int tieForm)
    : CRoadXSectionSegment(tieName, tieKind, true), form(tieForm) {}

// Accepts a segment of any class: one that is not a tie reports form -1 through the virtual
// GetTieForm, and the copy takes that over.
CRoadXSectionTieSegment::CRoadXSectionTieSegment(const ZtRefPtr<CRoadXSectionSegment>& source)
    : CRoadXSectionSegment(source), form(source->GetTieForm()) {}

double CRoadXSectionTieSegment::GetTieSlope() const {
  const int count = GetNodeCount();
  if (count < 2) return kNullValue;
  // An open end decides before the form does, and the first node is asked before the last.
  if (nodes[0]->openEnd) return Slope(nodes[0]->sectionPos, nodes[1]->sectionPos);
  if (nodes[count - 1]->openEnd) return Slope(nodes[count - 2]->sectionPos, nodes[count - 1]->sectionPos);
  if (form == 2 || (form == 0 && count == 2)) return Slope(nodes[0]->sectionPos, nodes[1]->sectionPos);
  return kNullValue;
}

// ---- source and offset ---------------------------------------------------------------------------

CRoadXSectionOrigAndOffsetSegment::CRoadXSectionOrigAndOffsetSegment(int segmentKind, bool tie,
                                                                     const CString& segmentName)
    : CRoadXSectionSegment(segmentName, segmentKind, tie) {}

// Both node lists are copied, so a later ApplyOffset on the copy starts from its own source nodes.
CRoadXSectionOrigAndOffsetSegment::CRoadXSectionOrigAndOffsetSegment(
    const ZtRefPtr<CRoadXSectionOrigAndOffsetSegment>& source)
    : CRoadXSectionSegment(ZtRefPtr<CRoadXSectionSegment>(source.Get())),
      offsetMethod(source->offsetMethod),
      offsetDistance(source->offsetDistance) {
  for (auto& copy : Copies(source->sourceNodes)) sourceNodes.Add(copy);
}

void CRoadXSectionOrigAndOffsetSegment::Clear() {
  // The method and distance of the last offset are kept; with sourceNodes empty, the next
  // ApplyOffset takes its source from whatever nodes are added meanwhile.
  CRoadXSectionSegment::Clear();
  sourceNodes.RemoveAll();
}

void CRoadXSectionOrigAndOffsetSegment::ApplyOffset(int method, double distance, const CRoadXSection& section) {
  // From the second call on, the nodes are thrown away and rebuilt from the source. A source at
  // elevation 10 offset vertically by -0.3 and then by -0.5 ends at 9.5, not 9.2.
  if (!sourceNodes.IsEmpty()) {
    nodes.RemoveAll();
    for (auto& copy : Copies(sourceNodes)) nodes.Add(copy);
    RebuildExtents();
  } else {
    if (nodes.IsEmpty()) return;
    for (auto& copy : Copies(nodes)) sourceNodes.Add(copy);
  }
  offsetDistance = distance;
  offsetMethod = method;
  const bool below = !(distance > 0);
  const double d = std::fabs(distance);
  // Right of travel is below only while the nodes run left to right. When they run right to left
  // it is above, so the flag is turned round for method 1 to keep a positive distance above the
  // source.
  const bool reversed = GetFirstNode()->sectionPos.x > GetLastNode()->sectionPos.x && method == 1;
  const bool flag = reversed ? !below : below;
  if (method != 0)
    OffsetPerpendicular(flag, section, false, d);
  else
    OffsetVertical(flag, false, d);
}

ZtRefPtr<CRoadXSectionNode> CRoadXSectionOrigAndOffsetSegment::GetSourceNode(int i) const {
  if (i < 0 || i >= static_cast<int>(sourceNodes.GetSize())) return nullptr;
  return ZtRefPtr<CRoadXSectionNode>(sourceNodes[i]);
}

// Once an offset has been applied, the end nodes reported are those of the source, while GetNode
// and GetNodeCount still speak of the offset nodes.
ZtRefPtr<CRoadXSectionNode> CRoadXSectionOrigAndOffsetSegment::GetFirstNode() const {
  return sourceNodes.IsEmpty() ? CRoadXSectionSegment::GetFirstNode() : GetSourceNode(0);
}

ZtRefPtr<CRoadXSectionNode> CRoadXSectionOrigAndOffsetSegment::GetLastNode() const {
  return sourceNodes.IsEmpty() ? CRoadXSectionSegment::GetLastNode()
                               : GetSourceNode(static_cast<int>(sourceNodes.GetSize()) - 1);
}
