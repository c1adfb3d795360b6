/*
 * Holds a cross-section's roadways in order and answers questions about them by asking each
 * roadway in turn; for elevations and node look-ups the first valid answer wins. Node lists and
 * average spacings are cached in the section, and Rebuild drops them, has the roadways build their
 * surfaces and fills the first list again. Ties are derived from the roadways' cut and fill
 * segments, and are named only when the whole array stands. The placement must be set before
 * section and world positions can be converted into each other.
 */
#include "app/geometry/road/RoadXSection.h"

#include <cmath>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/road/RoadTie.h"
#include "app/geometry/road/RoadwayXSection.h"
#include "app/geometry/road/SectionLine.h"
#include "common/values/NullValue.h"

namespace {

constexpr double kSamePlace = 0.0001;
constexpr unsigned kTieNameFormat = 6540, kLeftWord = 6575, kRightWord = 6576, kNumberedTieFormat = 7112;
const CLocation kNoPoint(kNullValue, kNullValue, kNullValue);

}  // namespace

// ---- the section ------------------------------------------------------------------------------

CRoadXSection::CRoadXSection() = default;
// Defined here, where the roadway and tie types are complete; the header only declares them, and
// the arrays release their elements on destruction.
CRoadXSection::~CRoadXSection() = default;

void CRoadXSection::SetPlacement(const CLocation& origin, double direction) {
  m_originX = origin.x;
  m_originY = origin.y;
  m_direction = direction;
}

void CRoadXSection::CollectRoadways(ZtRefPtrArray<CRoadwayXSection>& out) const {
  for (std::intptr_t i = 0; i < m_roadways.GetSize(); ++i) out.Add(ZtRefPtr(m_roadways[i]));
}

// The loops over the roadways use the entries without a null test, so a null is dropped here. A
// node list that is already filled does not show the new roadway until Rebuild.
void CRoadXSection::AddRoadway(const ZtRefPtr<CRoadwayXSection>& roadway) {
  if (roadway) m_roadways.Add(roadway);
}

CRoadwayXSection* CRoadXSection::FindRoadway(int roadwayIndex) const {
  for (std::intptr_t i = 0; i < m_roadways.GetSize(); ++i)
    if (m_roadways[i]->roadwayIndex == roadwayIndex) return m_roadways[i];
  return nullptr;
}

void CRoadXSection::SectionToWorld(CLocation& out, const CLocation& section) const {
  CSectionLine line;
  // The validity test keeps a null offset from being taken for a left one. For a real negative
  // offset the line is turned by pi and flagged as reversed, and the two together leave the point
  // on the left side.
  const bool negative = IsValidValue(section.x) && section.x < 0;
  line.Set(negative ? NormalizeAngle(m_direction + kPi) : m_direction, negative, CLocation(m_originX, m_originY));
  if (!line.SectionToWorld(section, out)) out = kNoPoint;
}

void CRoadXSection::WorldToSection(CLocation& out, const CLocation& world, bool turned) const {
  CSectionLine line;
  line.Set(turned ? NormalizeAngle(m_direction + kPi) : m_direction, turned, CLocation(m_originX, m_originY));
  if (!line.WorldToSection(world, out)) out = kNoPoint;
}

CLocation CRoadXSection::GetOrigin() const { return CLocation(m_originX, m_originY, GetElevationAtOffset(0)); }

// Without a placement `point` keeps its old value. With one the result is true even where no
// roadway has an elevation at the offset; the point's z is null then, so a caller that needs a
// height must test it.
bool CRoadXSection::PointAtOffset(double offset, CLocation& point) const {
  if (!IsValidValue(m_originX) || !IsValidValue(m_originY) || !IsValidValue(m_direction)) return false;
  if (std::fabs(offset) < kSamePlace) {
    point = GetOrigin();
    return true;
  }
  // The offset goes in with its sign, so a negative one lands on the opposite side of the origin
  // without turning the direction.
  point = PolarPoint(m_direction, offset, CLocation(m_originX, m_originY));
  point.z = GetElevationAtOffset(offset);
  return true;
}

// Where roadways overlap, the one added earlier gives the elevation; a null from it passes the
// question on to the next.
double CRoadXSection::GetElevationAtOffset(double offset) const {
  for (std::intptr_t i = 0; i < m_roadways.GetSize(); ++i) {
    const double z = m_roadways[i]->GetElevationAtOffset(offset);
    if (IsValidValue(z)) return z;
  }
  return kNullValue;
}

bool CRoadXSection::GetNodesAround(double offset, CLocation& before, CLocation& after, int mode) const {
  before = kNoPoint;
  after = kNoPoint;
  for (std::intptr_t i = 0; i < m_roadways.GetSize(); ++i)
    if (m_roadways[i]->FindBracketingNodes(before, after, mode != 0, offset)) return true;
  return false;
}

void CRoadXSection::FillList(ZtRefPtrArray<CRoadXSectionNode>& list, bool skipTies) const {
  list.RemoveAll();
  for (std::intptr_t i = 0; i < m_roadways.GetSize(); ++i) {
    ZtRefPtrArray<CRoadXSectionNode> nodes;
    m_roadways[i]->CollectNodes(nodes, skipTies, false);
    for (std::intptr_t j = 0; j < nodes.GetSize(); ++j) list.Add(ZtRefPtr(nodes[j]));
  }
}

namespace {

// Appends without emptying `out`, so a caller can gather several sections in one array. The nodes
// are shared by reference, not copied: a change made through `out` shows in the cached list.
void AppendNodes(const ZtRefPtrArray<CRoadXSectionNode>& list, ZtRefPtrArray<CRoadXSectionNode>& out,
                 bool skipOpenEnds) {
  for (std::intptr_t i = 0; i < list.GetSize(); ++i)
    if (!(skipOpenEnds && list[i]->openEnd)) out.Add(ZtRefPtr(list[i]));
}

}  // namespace

bool CRoadXSection::GetNodes(ZtRefPtrArray<CRoadXSectionNode>& out, bool skipOpenEnds) {
  // The flag, not the list's size, tells whether the list was built, so an empty result is
  // remembered as well.
  if (!m_firstBuilt) {
    FillList(m_firstNodes, false);
    m_firstBuilt = true;
  }
  AppendNodes(m_firstNodes, out, skipOpenEnds);
  return true;
}

bool CRoadXSection::GetSecondNodes(ZtRefPtrArray<CRoadXSectionNode>& out, bool skipOpenEnds) {
  if (m_secondNodes.IsEmpty()) FillList(m_secondNodes, true);
  AppendNodes(m_secondNodes, out, skipOpenEnds);
  return true;
}

bool CRoadXSection::GetSecondNodesFresh(ZtRefPtrArray<CRoadXSectionNode>& out) {
  out.RemoveAll();
  return GetSecondNodes(out, false);
}

bool CRoadXSection::GetEdgeNodes(ZtRefPtrArray<CRoadXSectionNode>& out) const {
  for (std::intptr_t i = 0; i < m_roadways.GetSize(); ++i) {
    ZtRefPtrArray<CRoadXSectionNode> nodes;
    m_roadways[i]->CollectNodes(nodes, true, true);
    for (std::intptr_t j = 0; j < nodes.GetSize(); ++j) out.Add(ZtRefPtr(nodes[j]));
  }
  return true;
}

// The box is not emptied here; the points are added to what the caller passes in. The first list
// is taken with its ties and open ends.
bool CRoadXSection::GetExtents(Extents2D& box, bool planEnds, bool secondList) {
  ZtRefPtrArray<CRoadXSectionNode> nodes;
  if (secondList)
    GetSecondNodesFresh(nodes);
  else
    GetNodes(nodes, false);
  if (nodes.IsEmpty()) return false;
  const CRoadXSectionNode& first = *nodes[0];
  const CRoadXSectionNode& last = *nodes[nodes.GetSize() - 1];
  if (planEnds) {
    box.AddPoint(first.worldPos.x, first.worldPos.y);
    box.AddPoint(last.worldPos.x, last.worldPos.y);
    return true;
  }
  // Highest and lowest node give the range of elevations, the two end nodes the range of offsets,
  // which counts on the list running from one side to the other. On equal elevations the earlier
  // node stays.
  const CRoadXSectionNode* highest = &first;
  const CRoadXSectionNode* lowest = &first;
  for (std::intptr_t i = 1; i < nodes.GetSize(); ++i) {
    if (nodes[i]->sectionPos.y > highest->sectionPos.y) highest = nodes[i];
    if (nodes[i]->sectionPos.y < lowest->sectionPos.y) lowest = nodes[i];
  }
  for (const CRoadXSectionNode* node : {highest, lowest, &first, &last})
    box.AddPoint(node->sectionPos.x, node->sectionPos.y);
  return true;
}

// The base class has no design to build from, so it only reports whether roadways were handed to
// it. A loader overrides this to create them.
bool CRoadXSection::BuildRoadways() { return !m_roadways.IsEmpty(); }
bool CRoadXSection::BuildTieAlternatives() { return BuildTies(); }

// Stops at the first roadway that fails; the ones before it have already built their surfaces.
bool CRoadXSection::CompleteRoadways() {
  if (m_roadways.IsEmpty() && !BuildRoadways()) return false;
  for (std::intptr_t i = 0; i < m_roadways.GetSize(); ++i)
    if (!m_roadways[i]->BuildOffsetSegments(this)) return false;
  return true;
}

bool CRoadXSection::Rebuild(bool keepStructure) {
  m_firstBuilt = false;
  m_firstNodes.RemoveAll();
  // Both lists: the second one read after a sub-grade change must not keep the old surface.
  m_secondNodes.RemoveAll();
  // The roadways come first because the ties are made from them. With `keepStructure` the ties are
  // left as they are too, not only the roadways.
  if (!keepStructure && (!BuildRoadways() || !BuildTieAlternatives())) return false;
  if (!CompleteRoadways()) return false;
  // Has to follow CompleteRoadways, or the list would be collected before the surfaces are built.
  // After a failure above, the list stays empty and unflagged, so the next GetNodes collects it
  // again.
  FillList(m_firstNodes, false);
  m_firstBuilt = true;
  m_averageFirst = m_averageSecond = kNullValue;
  return true;
}

// `find` returns null to pass on to the next roadway. At a place shared by two roadways the
// earlier one therefore supplies the node.
template <class Find>
ZtRefPtr<CRoadXSectionNode> CRoadXSection::FirstFound(Find&& find) const {
  for (std::intptr_t i = 0; i < m_roadways.GetSize(); ++i)
    if (ZtRefPtr<CRoadXSectionNode> node = find(*m_roadways[i])) return node;
  return nullptr;
}

ZtRefPtr<CRoadXSectionNode> CRoadXSection::FindNodeById(int nodeId, int step) const {
  return FirstFound([&](const CRoadwayXSection& r) { return r.FindNodeByIdEffective(nodeId, step); });
}

ZtRefPtr<CRoadXSectionNode> CRoadXSection::FindNodeAt(double offset, double elevation, int step) const {
  return FindNodeAtWithName(offset, elevation, CString(), step);
}

ZtRefPtr<CRoadXSectionNode> CRoadXSection::FindNodeAtWithName(double offset, double elevation, const CString& name,
                                                              int step) const {
  return FirstFound([&](const CRoadwayXSection& r) { return r.FindNodeAtEffective(offset, elevation, step, name); });
}

ZtRefPtr<CRoadXSectionNode> CRoadXSection::FindChainNodeById(int nodeId, int step) const {
  return FirstFound([&](const CRoadwayXSection& r) { return r.FindNodeById(nodeId, step); });
}

ZtRefPtr<CRoadXSectionNode> CRoadXSection::FindChainNodeAt(double offset, double elevation, int step) const {
  return FindChainNodeAtWithName(offset, elevation, CString(), step);
}

ZtRefPtr<CRoadXSectionNode> CRoadXSection::FindChainNodeAtWithName(double offset, double elevation,
                                                                   const CString& name, int step) const {
  return FirstFound([&](const CRoadwayXSection& r) { return r.FindNodeAt(offset, elevation, step, name); });
}

bool CRoadXSection::GetLength(double&) const { return false; }

// Counts the main chains with their ties, so the number can differ from the size of the first node
// list, which is collected without the main-chain restriction.
int CRoadXSection::GetNodeCount() const {
  int count = 0;
  for (std::intptr_t i = 0; i < m_roadways.GetSize(); ++i) {
    ZtRefPtrArray<CRoadXSectionNode> nodes;
    m_roadways[i]->CollectNodes(nodes, false, true);
    count += static_cast<int>(nodes.GetSize());
  }
  return count;
}

int CRoadXSection::GetNodeSide(int, int& roadway) const {
  roadway = -1;
  return -1;
}

// One box is formed over all roadways, so a gap between two of them counts as inside: with extents
// -10 to -2 and 3 to 9, offset 0 is inside. No roadways means an empty box and false.
bool CRoadXSection::IsOffsetInside(double offset) const {
  Extents2D box;
  box.SetEmpty();
  for (std::intptr_t i = 0; i < m_roadways.GetSize(); ++i) box.Include(m_roadways[i]->extents);
  return !box.IsEmpty() && !(offset < box.left) && !(offset > box.right);
}

bool CRoadXSection::GetCentreNode(CLocation& world, CLocation& section) const {
  for (std::intptr_t i = 0; i < m_roadways.GetSize(); ++i) {
    ZtRefPtrArray<CRoadXSectionNode> nodes;
    m_roadways[i]->CollectNodes(nodes, false, false);
    for (std::intptr_t j = 0; j + 1 < nodes.GetSize(); ++j) {
      const CRoadXSectionNode& a = *nodes[j];
      const CRoadXSectionNode& b = *nodes[j + 1];
      // A node exactly at 0 is taken as it stands, with its own world position, in preference to
      // an interpolated one. Only pairs are examined, so a roadway with a single node is passed
      // over.
      if (a.sectionPos.x == 0 || b.sectionPos.x == 0) {
        const CRoadXSectionNode& at = a.sectionPos.x == 0 ? a : b;
        section = at.sectionPos;
        world = at.worldPos;
        return true;
      }
      if (a.sectionPos.x < 0 && 0 < b.sectionPos.x) {
        // From (-3, 100) to (1, 102), t is 3 / 4 and the elevation 101.5. The strict signs above
        // keep the divisor greater than 0.
        const double t = -a.sectionPos.x / (b.sectionPos.x - a.sectionPos.x);
        section = CLocation(0, a.sectionPos.y + t * (b.sectionPos.y - a.sectionPos.y), kNullValue);
        SectionToWorld(world, section);
        return true;
      }
    }
  }
  section = CLocation(0, kNullValue, kNullValue);
  SectionToWorld(world, section);
  return true;
}

// Steps are taken within a roadway only; the gap from one roadway to the next is not counted.
// Nodes at -5, -2, 0 and 4 give (3 + 2 + 4) / 3 = 3. A null result is not kept as an answer, so it
// is worked out again at the next call.
double CRoadXSection::GetAverageNodeSpacing(bool secondList) {
  double& cached = secondList ? m_averageSecond : m_averageFirst;
  if (IsValidValue(cached)) return cached;
  double sum = 0;
  std::intptr_t pairs = 0;
  for (std::intptr_t i = 0; i < m_roadways.GetSize(); ++i) {
    ZtRefPtrArray<CRoadXSectionNode> nodes;
    m_roadways[i]->CollectNodes(nodes, secondList, false);
    for (std::intptr_t j = 0; j + 1 < nodes.GetSize(); ++j, ++pairs)
      sum += std::fabs(nodes[j + 1]->sectionPos.x - nodes[j]->sectionPos.x);
  }
  // No pair of nodes: no spacing.
  cached = pairs > 0 ? sum / static_cast<double>(pairs) : kNullValue;
  return cached;
}

void CRoadXSection::GetTieSegments(ZtRefPtrArray<CRoadXSectionSegment>& out, const CRoadTie& tie) const {
  out.RemoveAll();
  const CRoadwayXSection* roadway = FindRoadway(tie.roadwayIndex);
  // An unknown roadway gives an empty array, as `out` has already been cleared. The segments added
  // below are the roadway's own objects, so changing one changes the roadway's alternative.
  if (roadway == nullptr) return;
  // The roadway's tie segments of the tie's side: the alternatives its template offers there.
  const auto& side = tie.side == 0 ? roadway->leftTieAlternatives : roadway->rightTieAlternatives;
  for (std::intptr_t i = 0; i < side.GetSize(); ++i) out.Add(ZtRefPtr<CRoadXSectionSegment>(side[i]));
}

// ---- ties -------------------------------------------------------------------------------------

ZtRefPtrArray<CRoadTie>& CRoadXSection::GetTies() {
  // The caller gets the section's own array, not a copy, and any later rebuild of the ties empties
  // it. An array that is still empty is tried again at each call.
  if (m_ties.IsEmpty() && !BuildTies()) m_ties.RemoveAll();
  return m_ties;
}

bool CRoadXSection::RebuildTies() {
  m_ties.RemoveAll();
  if (BuildTies()) return true;
  m_ties.RemoveAll();
  return false;
}

// For each roadway and side this makes at most one main tie, holding the cut and the fill
// together, and one combined tie for each segment that serves as either. Placed segments are
// preferred; the template's alternatives only fill the gaps.
bool CRoadXSection::BuildTies() {
  m_ties.RemoveAll();
  if (m_roadways.IsEmpty()) return false;
  for (std::intptr_t r = 0; r < m_roadways.GetSize(); ++r) {
    const CRoadwayXSection& roadway = *m_roadways[r];
    for (int side = 0; side <= 1; ++side) {
      ZtRefPtr<CRoadXSectionTieSegment> cut = roadway.FindTie(side, kCutTie);
      ZtRefPtr<CRoadXSectionTieSegment> fill = roadway.FindTie(side, kFillTie);
      const CLocation hinge = roadway.GetHingePoint(side, CString());
      for (auto* tie : {&cut, &fill}) {
        if (*tie) continue;
        ZtRefPtr<CRoadXSectionTieSegment> alternative =
            roadway.FindTieAlternative(tie == &cut ? kCutTie : kFillTie, side);
        // An alternative has no use without a place to start from, so with a null hinge the link
        // stays null. If both links end up null, no main tie is made for that side.
        if (!alternative || !IsValidValue(hinge.x) || !IsValidValue(hinge.y)) continue;
        alternative->Place(*this, side == 0, hinge.x, hinge.y);
        *tie = alternative;
      }
      ZtRefPtr<CRoadTie> main;
      if (cut || fill) main = new CRoadTie(fill, cut, side, roadway.roadwayIndex, false);
      // The main tie goes before the combined ones on the left and after them on the right. This
      // order decides the number in its name: with two combined ties beside it, it gets 0 on the
      // left and 2 on the right.
      if (main && side == 0) m_ties.Add(main);
      ZtRefPtrArray<CRoadXSectionTieSegment> combined;
      roadway.CollectCutOrFillTies(side, combined);
      for (std::intptr_t i = 0; i < combined.GetSize(); ++i) {
        ZtRefPtr<CRoadXSectionTieSegment> segment(combined[i]);
        // Nodes run from left to right, so the outer end is the first node on the left side and
        // the last on the right.
        const ZtRefPtr<CRoadXSectionNode> outer = side == 0 ? segment->GetFirstNode() : segment->GetLastNode();
        const ZtRefPtr<CRoadXSectionNode> inner = side == 0 ? segment->GetLastNode() : segment->GetFirstNode();
        // An outer end above the inner one makes the segment a cut, otherwise a fill: from an
        // inner end at elevation 100, an outer end at 102 is a cut and one at 98 a fill. Equal
        // elevations or a missing end give a fill.
        const bool rises = outer && inner && outer->sectionPos.y > inner->sectionPos.y;
        m_ties.Add(ZtRefPtr<CRoadTie>(new CRoadTie(rises ? nullptr : segment, rises ? segment : nullptr, side,
                                                   roadway.roadwayIndex, true)));
      }
      if (main && side == 1) m_ties.Add(main);
    }
  }
  NameRoadTies(m_ties);
  return true;
}

void NameRoadTies(const ZtRefPtrArray<CRoadTie>& ties) {
  const CString format = LoadResString(kTieNameFormat);
  const CString left = LoadResString(kLeftWord), right = LoadResString(kRightWord);
  const CString numbered = LoadResString(kNumberedTieFormat);
  int numberedCount = 0, sideCount = -1, lastSide = -1;
  for (std::intptr_t i = 0; i < ties.GetSize(); ++i) {
    CRoadTie& tie = *ties[i];
    if (tie.roadwayIndex < 0) {
      tie.name.Format(numbered, numberedCount++);
      continue;
    }
    // Combined ties advance this count although their names do not show it. Only a change of side
    // restarts it, not a change of roadway, so the order of the array matters here.
    sideCount = sideCount < 0 || tie.side != lastSide ? 0 : sideCount + 1;
    lastSide = tie.side;
    const CString& word = tie.side == 0 ? left : right;
    if (tie.isCombined) {
      // The cut link is preferred, but BuildTies gives a combined tie just one of the two, so this
      // picks whichever is set.
      const ZtRefPtr<CRoadXSectionTieSegment> segment = tie.GetFirstLink() ? tie.GetFirstLink() : tie.GetSecondLink();
      tie.name.Format(format, tie.roadwayIndex, word + u" " + (segment ? segment->GetName() : CString()));
    } else {
      tie.name.Format(format, tie.roadwayIndex, word);
      tie.name.AppendFormat(u" %d", sideCount);
    }
  }
}

// The sign comes from the offset direction and never from the sub-grade's own sign: with metres on
// display, 0.25 and -0.25 both turn "A" into "A-0.250" for direction 1.
CString AppendSubgradeSuffix(const CString& name) {
  const double subgrade = gWorkOrder.Roadway.Subgrade;
  if (subgrade == 0 || !IsValidValue(subgrade)) return name;
  CString suffix;
  suffix.Format(u"%.3f", ToProjectUnits(std::fabs(subgrade)));
  return name + (gWorkOrder.Roadway.OffsetDirection == 1 ? u"-" : u"+") + suffix;
}

CRoadXSectionNode::CRoadXSectionNode(const CString& nodeName, const CLocation& section, const CLocation& world)
    : openEnd(true), name(nodeName), sectionPos(section), worldPos(world) {}

CRoadXSectionNode::CRoadXSectionNode(int id, const CLocation& section, const CLocation& world)
    : nodeId(id), sectionPos(section), worldPos(world) {}

CRoadXSectionNode::CRoadXSectionNode(int id, const CString& nodeName, const CLocation& section, const CLocation& world)
    : name(nodeName), nodeId(id), sectionPos(section), worldPos(world) {}

// The source must not be null. The new node is a separate object with the same values, so editing
// it leaves the source alone.
CRoadXSectionNode::CRoadXSectionNode(const ZtRefPtr<CRoadXSectionNode>& source)
    : openEnd(source->openEnd), name(source->name), nodeId(source->nodeId), sectionPos(source->sectionPos),
      worldPos(source->worldPos) {}

bool CRoadXSectionNode::IsAtPosition(const CLocation& position) const {
  const double d = Distance2D(sectionPos, position);
  return d == 0 || d < kSamePlace;
}

// Because positions match within a distance, equality does not carry over: of nodes at x 0,
// 0.00006 and 0.00012, alike otherwise, each equals its neighbour but the first does not equal the
// last.
bool CRoadXSectionNode::IsEqual(const CRoadXSectionNode& other) const {
  return nodeId == other.nodeId && IsSamePosition(other) && name == other.name && openEnd == other.openEnd;
}

// The comparison is strict, so a tolerance of 0 matches nothing, not even the node itself.
bool CRoadXSectionNode::IsEqualWithin(const CRoadXSectionNode& other, double tolerance) const {
  return Distance2D(sectionPos, other.sectionPos) < tolerance && name == other.name && openEnd == other.openEnd;
}

// Only the plan position and the section point are required; a node whose world elevation is null
// still counts as valid.
bool CRoadXSectionNode::IsValid() const {
  return IsValidValue(sectionPos.x) && IsValidValue(sectionPos.y) && IsValidValue(worldPos.x) &&
         IsValidValue(worldPos.y);
}
