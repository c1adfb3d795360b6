/*
 * Fetches one cross-section of the road from the design engine and sorts its nodes into roadways
 * made of road segments and ties. Make runs Load, which reads the section's polyline, places the
 * section in the world and ends in Rebuild. BuildRoadways walks the nodes with a Builder: Classify
 * says what each node is, and HandSegment files each finished run under its roadway.
 * BuildTieAlternatives then adds the template shapes to roadways that already exist, so it has to
 * come after BuildRoadways. Engine handles belong to the road's context, which IsLive checks.
 * Engine values stay in road units until SectionPoint, GetLength or GetStation turns them into
 * metres.
 */
#include "app/road/VexlibXSection.h"

#include <cmath>
#include <string>

#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/geometry/road/RoadTie.h"
#include "app/geometry/road/RoadUnits.h"
#include "app/geometry/road/RoadwayXSection.h"
#include "app/road/EngineNames.h"
#include "common/values/NullValue.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/sarnic/Sarnic.h"

namespace {

// A node of this kind makes Builder::Run give up, so such a section gets no roadways.
constexpr int kSpiralNode = 3;
constexpr int kBreakFlag = 0x40;
// EngineTemplateShape tries the slots 2, 1 and 0 of a side.
constexpr int kSlotsPerSide = 3;
constexpr int kInForce = 1, kAfter = 5;
// In road units, since it is compared with engine lengths.
constexpr double kSameStation = 0.005;
// In metres, since it is compared with converted section points.
constexpr double kNearZero = 0.0001;
constexpr int kLeft = 0, kRight = 1;
constexpr unsigned kTieNameFormat = 6540, kLeftWord = 6575, kRightWord = 6576;
constexpr int kSectionColour = 7;

// One node of an engine polyline: its point (road units), key, flags and label.
struct EngineNode {
  double x = 0, y = 0;
  int kind = 0, key = 0, flags = 0;
  std::string label;
};

// Needs two engine calls, one for the geometry and one for key, flags and label. When the second
// fails, `out` already holds the point, so its contents count only after a true return.
bool ReadNode(int polyline, int node, EngineNode& out) {
  double z = 0, station = 0;
  int next = 0;
  if (GM_SarnicNode(polyline, node, &out.x, &out.y, &z, &station, &out.kind, &next) != 0) return false;
  char label[257] = {};
  if (GM_SarnicNodeLabel(polyline, node, &out.key, &out.flags, label) != 0) return false;
  out.label = label;
  return true;
}

// A polyline that cannot be read counts as empty, so loops over its nodes do not run.
int NodeCountOf(int polyline) {
  int first = 0, last = 0, count = 0;
  return GM_SarnicHead(polyline, &first, &last, &count) == 0 ? count : 0;
}

// -1 none or fewer than two points, 0 two, 1 when some node before the last lacks the break
// flag, else 3.
int ShapeForm(int polyline) {
  // With three nodes, the flag on node 2 gives 3 and its absence gives 1. The last node's flag is
  // not looked at, and a node that cannot be read counts as lacking it.
  const int count = NodeCountOf(polyline);
  if (count < 2) return -1;
  if (count == 2) return 0;
  for (int n = 1; n < count; ++n) {
    EngineNode node;
    if (!ReadNode(polyline, n, node) || (node.flags & kBreakFlag) == 0) return 1;
  }
  return 3;
}

// In the section's plane x is the offset and y the height, so the third coordinate stays null.
CLocation SectionPoint(const EngineNode& node) {
  return CLocation(RoadUnitsToMetres(node.x), RoadUnitsToMetres(node.y), kNullValue);
}

CString SideWord(int side) { return LoadResString(side == kLeft ? kLeftWord : kRightWord); }

// The format text has to take the roadway number first and the side word second.
CString TieName(int roadway, int side) {
  CString name;
  name.Format(LoadResString(kTieNameFormat), roadway, SideWord(side));
  return name;
}

// An engine polyline deleted with its scope.
struct ScopedPolyline {
  // The handle stays 0 when the engine makes no polyline; users test it before passing it on.
  ScopedPolyline() {
    if (GM_NewSarnic(&handle) != 0) handle = 0;
  }
  ~ScopedPolyline() {
    if (handle != 0) GM_DeleteSarnic(handle);
  }
  ScopedPolyline(const ScopedPolyline&) = delete;
  ScopedPolyline& operator=(const ScopedPolyline&) = delete;
  int handle = 0;
};

// The shape's type, validity and name as GM_GetShape gives them.
struct ShapeRead {
  // The defaults match no tie: Classify wants a valid shape with a type from kCutTie to
  // kPlacedTie.
  int type = -1, valid = 0;
  CString name;
};

// The engine puts the shape's points into `polyline`, which stays the caller's; only type,
// validity and name are kept from the rest.
bool ReadShape(int group, int shape, int polyline, ShapeRead& out) {
  double value = 0;
  int h1 = 0, h2 = 0, h4 = 0, h5 = 0, h6 = 0, h8 = 0, h9 = 0, kept = 0;
  char name[17] = {};
  if (GM_GetShape(group, shape, polyline, &value, &h1, &h2, &out.type, &h4, &h5, &h6, &out.valid, &h8, &h9, &kept,
                  name) != 0)
    return false;
  out.name = FromEngineName(name);
  return true;
}

// Turns a place in a template into the group and shape numbers that ReadShape needs.
// EngineTemplateShape takes false as a slot without a shape and goes on to the next.
bool ShapeInTemplate(int road, int roadway, int templateIndex, int side, int slot, int& group, int& shape) {
  double d1 = 0, d2 = 0, d3 = 0;
  int v[15] = {};
  return GM_GetShapeinTemplate(road, roadway, 0, templateIndex, side, slot, &d1, &d2, &d3, &group, &shape, &v[0], &v[1],
                               &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13],
                               &v[14]) == 0;
}

}  // namespace

// The engine's answer for one node, found in two steps: its place in a template, then the shape at
// that place. When only the second step fails, the roadway and side are filled while group and
// shape are not.
struct CVexlibXSection::Lookup {
  int road = -1, roadway = -1, b = -1, templateIndex = -1, side = -1, slot = -1;
  int group = -1, shape = -1;
};

// What the Builder needs to know of a node. A roadway of -1 means that none is known; kind, name
// and form count only when `tie` is true.
struct CVexlibXSection::Classified {
  int roadway = -1, side = -1, kind = -1, form = -1;
  CString name;
  bool tie = false;
};

// CVexlibRoad cannot be copied, so the section refers to the caller's road. The context number is
// noted here so that IsLive can later tell whether that project is still the current one.
CVexlibXSection::CVexlibXSection(const CVexlibRoad& road) : m_road(road), m_context(road.GetEngineContext()) {}

CVexlibXSection::~CVexlibXSection() {
  // Freed in the road's context only: a section outliving its project has nothing left to free.
  if (m_handle != 0 && IsLive()) GM_FreeXsection(m_handle);
  m_ties.RemoveAll();
  m_roadways.RemoveAll();
}

// The reference-counted pointer owns the section while it loads, so a failed Load deletes it on
// return.
ZtRefPtr<CRoadXSection> CVexlibXSection::Make(const CVexlibRoad& road, const RoadSectionRequest& request) {
  ZtRefPtr<CVexlibXSection> section(new CVexlibXSection(road));
  if (!section->Load(request)) return nullptr;
  return ZtRefPtr<CRoadXSection>(section.Get());
}

// May run again on the same section: the handle held before is freed first. A handle made here
// stays in m_handle even when a later step fails, and the destructor frees it.
bool CVexlibXSection::Load(const RoadSectionRequest& request) {
  if (m_handle != 0) GM_FreeXsection(m_handle);
  m_handle = 0;
  if (GM_InitXsection(&m_handle) != 0) {
    m_handle = 0;
    return false;
  }
  m_hasRoadTies = false;
  m_nodeCount = 0;
  double x = 0, y = 0, elevation = 0, direction = 0;
  int roadways = 0, tieFlag = 0, tieCount = 0, road = 0, templateIndex = 0, nodes = 0, v11 = 0, v12 = 0, v13 = 0,
      polyline = 0, v15 = 0, v16 = 0, v17 = 0;
  if (GM_GetXDesign(request.station, m_handle, request.zone, 1, 0, &x, &y, &elevation, &direction, &roadways, &tieFlag,
                    &tieCount, &road, &templateIndex, &nodes, &v11, &v12, &v13, &polyline, &v15, &v16, &v17) != 0)
    return false;
  double start = 0, end = 0, length = 0, minX = 0, minY = 0, maxX = 0, maxY = 0;
  int closed = 0, segments = 0, firstNode = 0, count = 0;
  // The header supplies the node count, and a section without nodes is refused. The members below
  // are set only once both engine calls have succeeded.
  if (GM_GetHeaderSarnic(polyline, &start, &end, &length, &closed, &segments, &firstNode, &count, &minX, &minY, &maxX,
                         &maxY) != 0 ||
      count <= 0)
    return false;
  m_polyline = polyline;
  m_nodeCount = count;
  m_stationUnits = request.station;
  m_zone = request.zone;
  m_alignment = request.alignment;
  m_hasTerrainModel = request.hasTerrainModel;
  // RoadNode uses this to choose between a joining tie and simply extending the road over a gap.
  m_hasRoadTies = tieCount > 0 && tieFlag != 0;
  // Nodes get their world points through SectionToWorld as they are made, so the placement must be
  // set before they are built.
  SetPlacement(CLocation(RoadUnitsToMetres(x), RoadUnitsToMetres(y)), request.direction);
  return Rebuild(false);
}

// ---- engine look-ups ------------------------------------------------------------------------

bool CVexlibXSection::ShapeLookup(int node, Lookup& out) const {
  // Reset first, so that a failed look-up leaves -1 and not the values of an earlier node.
  out = Lookup();
  // The engine's handles are 32-bit numbers of its handle table (the top bit may be set): 0 is none.
  if (m_handle == 0 || m_polyline == 0) return false;
  if (GM_GetSitIndexXdesign(m_handle, m_polyline, node, &out.road, &out.roadway, &out.b, &out.templateIndex, &out.side,
                            &out.slot) != 0)
    return false;
  return ShapeInTemplate(out.road, out.roadway, out.templateIndex, out.side, out.slot, out.group, out.shape);
}

// Stops at the place in the template, so it also answers for a node whose slot has no shape.
int CVexlibXSection::GetNodeSide(int node, int& roadway) const {
  roadway = -1;
  if (m_handle == 0 || m_polyline == 0) return -1;
  int road = -1, b = -1, templateIndex = -1, side = -1, slot = -1;
  if (GM_GetSitIndexXdesign(m_handle, m_polyline, node, &road, &roadway, &b, &templateIndex, &side, &slot) != 0) {
    roadway = -1;
    return -1;
  }
  return side;
}

// The roadway may be known even when the result is false; Classify relies on that and compares the
// roadways without looking at the result.
bool CVexlibXSection::RoadwayOfNode(int node, int& roadway) const {
  Lookup lookup;
  const bool found = ShapeLookup(node, lookup);
  roadway = lookup.roadway;
  return found;
}

// Cut (1) when the outer of the node and its neighbour is higher, fill (2) when lower; level: 1
// when the node is the outer point. -1 when a point cannot be read.
int CVexlibXSection::NeighbourKind(int node, int neighbour, int side) const {
  EngineNode a, b;
  if (neighbour < 1 || neighbour > m_nodeCount || !ReadNode(m_polyline, node, a) || !ReadNode(m_polyline, neighbour, b))
    return -1;
  // Any side other than kLeft, -1 included, is treated as the right. For a left node at (-5, 2)
  // with its neighbour at (-3, 1), the node is the outer one and higher, which gives a cut.
  const bool left = side == kLeft;
  bool nodeOuter;
  // On a vertical face the offsets cannot tell which point is outer: the node is taken on the
  // right, the neighbour on the left.
  if (a.x == b.x)
    nodeOuter = !left;
  else
    nodeOuter = left ? a.x < b.x : a.x > b.x;
  const EngineNode& outer = nodeOuter ? a : b;
  const EngineNode& inner = nodeOuter ? b : a;
  if (outer.y > inner.y) return kCutTie;
  if (outer.y < inner.y) return kFillTie;
  return nodeOuter ? kCutTie : kFillTie;
}

// Uses two different tests. Outside stakeout the engine's shape at the node decides whether it is
// a tie. In stakeout the place in the section decides: the first and last nodes are ties, and so
// can be nodes where one roadway meets another, with the kind taken from heights.
CVexlibXSection::Classified CVexlibXSection::Classify(int node, int count) const {
  Classified c;
  if (!m_road.IsStakeout()) {
    Lookup lookup;
    const bool found = ShapeLookup(node, lookup);
    // Kept before `found` is tested, so that a node without a shape still carries its roadway and
    // side into the walk.
    c.roadway = lookup.roadway;
    c.side = lookup.side;
    if (!found) return c;
    ScopedPolyline shape;
    ShapeRead read;
    // The range test counts on every number from kCutTie to kPlacedTie being a tie kind. A shape
    // of fewer than two nodes makes no tie.
    if (shape.handle == 0 || !ReadShape(lookup.group, lookup.shape, shape.handle, read) || read.valid == 0 ||
        NodeCountOf(shape.handle) < 2 || read.type < kCutTie || read.type > kPlacedTie)
      return c;
    c.tie = true;
    c.kind = read.type;
    c.name = read.name;
    // A placed tie has form 2 whatever its break flags say.
    c.form = read.type == kPlacedTie ? 2 : ShapeForm(shape.handle);
    return c;
  }
  const bool located = m_road.AreTemplateStartsLocated();
  if (node == 1 || node == count) {
    EngineNode own;
    c.tie = true;
    c.roadway = 0;
    c.form = 0;
    // An offset of exactly 0 counts as right, and a node that cannot be read as left.
    c.side = ReadNode(m_polyline, node, own) && !(own.x < 0) ? kRight : kLeft;
    const int neighbour = node == 1 ? node + 1 : node - 1;
    // A section of a single node has no neighbour, so the node stays a tie with kind -1.
    c.kind = neighbour >= 1 && neighbour <= count && neighbour != node ? NeighbourKind(node, neighbour, c.side) : -1;
    // With located template starts the engine's roadway and side replace the ones assumed above,
    // or become -1 when it has none. The kind keeps the value found from the offset's side.
    if (located) {
      Lookup lookup;
      const bool found = ShapeLookup(node, lookup);
      c.roadway = found ? lookup.roadway : -1;
      c.side = found ? lookup.side : -1;
    }
    return c;
  }
  if (!located || m_road.GetRoadwayCount() < 2) return c;
  Lookup lookup;
  ShapeLookup(node, lookup);
  c.roadway = lookup.roadway;
  c.side = lookup.side;
  int previousRoadway = -1, nextRoadway = -1;
  RoadwayOfNode(node - 1, previousRoadway);
  RoadwayOfNode(node + 1, nextRoadway);
  int neighbour = 0;
  // The neighbour compared is the one on the far side from the change of roadway. If nodes 4 and 5
  // lie in roadway 0 and nodes 6 and 7 in roadway 1, node 5 is compared with 4 and node 6 with 7.
  // If both sides change, the previous node's test wins.
  if (previousRoadway != c.roadway)
    neighbour = node + 1;
  else if (nextRoadway != c.roadway)
    neighbour = node - 1;
  if (neighbour == 0) return c;
  // An unknown side is compared as the right.
  const int kind = NeighbourKind(node, neighbour, c.side < 0 ? kRight : c.side);
  if (kind < 0) return c;
  c.tie = true;
  c.kind = kind;
  c.form = 0;
  return c;
}

// ---- roadways -------------------------------------------------------------------------------

bool CVexlibXSection::HandSegment(const ZtRefPtr<CRoadXSectionSegment>& segment, int roadway) {
  // An empty run is no error: the walk can start a segment and hand it over without ever adding a
  // node.
  if (!segment || segment->GetNodeCount() == 0) return true;
  CRoadwayXSection* target = FindRoadway(roadway);
  if (target == nullptr) {
    // The roadway is made with its first segment, so m_roadways follows the order in which
    // roadways first appear in the walk, not their numbers.
    int roadIndex = -1;
    if (!m_road.GetRoadIndex(roadIndex)) return false;
    int alignment = 0, vertical = 0, v1 = 0, v2 = 0, v3 = 0;
    char name[17] = {};
    if (GM_GetRoadway(roadIndex, roadway, &alignment, &vertical, &v1, &v2, &v3, name) != 0) return false;
    ZtRefPtr<CRoadwayXSection> made(new CRoadwayXSection(FromEngineName(name), roadway));
    // The array's reference keeps the roadway alive for the plain pointer `target` after `made`
    // goes out of scope.
    m_roadways.Add(made);
    target = made.Get();
  }
  return target->AddSegment(segment);
}

// The walk over the section polyline's nodes that groups them into road segments and ties by
// roadway.
class CVexlibXSection::Builder {
 public:
  // The two settings are read once, so the whole walk classifies and groups by the same ones.
  explicit Builder(CVexlibXSection& section)
      : m_section(section), m_located(section.m_road.AreTemplateStartsLocated()),
        m_stakeout(section.m_road.IsStakeout()) {}

  // The grouping depends on node order: on the left a tie's outer end comes first and the road
  // node after it closes the tie; on the right the tie starts from the last road node and ends at
  // its outer end. Any false stops the walk, and BuildRoadways then drops what was built.
  bool Run() {
    for (int n = 1; n <= m_section.m_nodeCount; ++n) {
      EngineNode engine;
      if (!ReadNode(m_section.m_polyline, n, engine) || engine.kind == kSpiralNode) return false;
      const CLocation sectionPos = SectionPoint(engine);
      CLocation world;
      m_section.SectionToWorld(world, sectionPos);
      ZtRefPtr<CRoadXSectionNode> node(
          new CRoadXSectionNode(engine.key, CString::FromUtf8(engine.label), sectionPos, world));
      Classified c = m_section.Classify(n, m_section.m_nodeCount);
      // Without located template starts all nodes go to roadway 0, and a road node's side follows
      // its offset. Rounding at the centre line is absorbed: -0.00005 still counts as right.
      if (!m_located) {
        if (!c.tie) c.side = sectionPos.x >= 0 || std::fabs(sectionPos.x) < kNearZero ? kRight : kLeft;
        if (c.roadway < 0) c.roadway = 0;
      }
      if (!(c.tie ? TieNode(node, c) : RoadNode(node, c))) return false;
      // Keeps the last known roadway over nodes that have none, while m_previous follows every
      // node.
      if (c.roadway >= 0) m_lastRoadway = c.roadway;
      m_previous = node;
      m_previousSide = c.side;
    }
    // No later node closes the last run, so it is handed over here. If it is a tie that does not
    // end on the left, its last node is the outer end and is marked open, except for a placed tie.
    if (m_current) {
      if (m_state == State::Tie && m_previousSide != kLeft && m_current->kind != kPlacedTie)
        MarkOpen(m_current->GetLastNode());
      if (!Hand()) return false;
    }
    // Only the first roadway that accepts the centre node gets one.
    for (std::intptr_t i = 0; i < m_section.m_roadways.GetSize(); ++i)
      if (m_section.m_roadways[i]->InsertCentreNode(&m_section)) break;
    return true;
  }

 private:
  // Tells what the node before was; None stands for the start of the walk and for a node without a
  // usable roadway.
  enum class State { None, Road, Tie };

  static void MarkOpen(const ZtRefPtr<CRoadXSectionNode>& node) {
    if (node) node->openEnd = true;
  }
  // Files the run under m_currentRoadway, which must still be the run's own. StartTie and
  // StartRoad overwrite it, so Hand comes before them.
  bool Hand() {
    ZtRefPtr<CRoadXSectionSegment> segment = m_current;
    m_current = nullptr;
    return m_section.HandSegment(segment, m_currentRoadway);
  }
  void StartTie(const Classified& c) {
    m_current = new CRoadXSectionTieSegment(c.kind, c.name, c.form);
    m_currentRoadway = c.roadway;
  }
  void StartRoad(int roadway) {
    m_current = new CRoadXSectionSegment(kRoadSegment, false);
    m_currentRoadway = roadway;
  }
  // A two-node tie from the previous node (as an open end) to the node, handed to `roadway`.
  bool JoiningTie(const ZtRefPtr<CRoadXSectionNode>& node, int kind, int roadway, int side) {
    // The previous node is copied because the open-end mark belongs to this tie alone; the
    // original may also sit in another segment.
    ZtRefPtr<CRoadXSectionNode> outer(new CRoadXSectionNode(m_previous));
    outer->openEnd = true;
    ZtRefPtr<CRoadXSectionTieSegment> tie(new CRoadXSectionTieSegment(kind, TieName(roadway, side), 0));
    tie->AddNode(outer);
    tie->AddNode(node);
    return m_section.HandSegment(ZtRefPtr<CRoadXSectionSegment>(tie.Get()), roadway);
  }

  // Decides whether the tie node goes on with the current tie or ends the current run and starts a
  // new one. A change of kind or of roadway starts a new tie.
  bool TieNode(const ZtRefPtr<CRoadXSectionNode>& node, const Classified& c) {
    if (!m_current) {
      StartTie(c);
    } else if (m_state == State::Road || (m_state == State::None && !m_located)) {
      if (!Hand()) return false;
      StartTie(c);
      // On the right the last road node is also the tie's inner node, so road and tie meet without
      // a gap.
      if (c.side == kRight && m_previous) m_current->AddNode(m_previous);
    } else if (m_state == State::Tie && (m_current->kind != c.kind || m_currentRoadway != c.roadway)) {
      // Between two ties of one roadway on the left, the node closes the first and starts the
      // second. With A and B in the first tie and C of another kind, the first becomes A, B, C
      // with A open, and the second starts at C.
      if (m_previousSide == kLeft && c.roadway == m_currentRoadway) {
        MarkOpen(m_current->GetFirstNode());
        m_current->AddNode(node);
      } else if (m_previousSide == kRight && c.roadway != m_currentRoadway) {
        MarkOpen(m_current->GetLastNode());
      }
      if (!Hand()) return false;
      StartTie(c);
      // On the left the previous node is carried over only when the roadway changes outside
      // stakeout; within one roadway the ties already share the current node.
      if (m_previous && (c.side == kRight || (c.side == kLeft && c.roadway != m_lastRoadway && !m_stakeout)))
        m_current->AddNode(m_previous);
    }
    // A node without a known roadway is left out when starts are located; a tie left empty that
    // way passes through HandSegment without effect.
    if (c.roadway >= 0 || !m_located) m_current->AddNode(node);
    m_state = State::Tie;
    m_currentRoadway = m_located ? c.roadway : 0;
    return true;
  }

  // Closes a tie or another roadway's segment when needed, bridges a gap after nodes without a
  // roadway, and then adds the node to the road.
  bool RoadNode(const ZtRefPtr<CRoadXSectionNode>& node, const Classified& c) {
    const bool usable = c.roadway >= 0 || !m_located;
    if (!m_current) {
      if (usable) StartRoad(c.roadway);
    } else if (m_state == State::Tie) {
      const bool placed = m_current->kind == kPlacedTie;
      const int tieRoadway = m_currentRoadway;
      // On the left this node is the tie's inner end and is added to it; on the right the tie is
      // already complete. A placed tie gets no open end on either side.
      if (m_previousSide == kLeft) {
        if (!placed) MarkOpen(m_current->GetFirstNode());
        m_current->AddNode(node);
      } else if (!placed) {
        MarkOpen(m_current->GetLastNode());
      }
      if (!Hand()) return false;
      // The tie belonged to another roadway, so this roadway gets a tie of its own from the
      // previous node to this one. With the previous node at 12 and this one at 10 it is a cut; at
      // equal heights it is a fill.
      if (c.side == kLeft && c.roadway >= 0 && c.roadway != tieRoadway && m_located && m_previous) {
        const int kind = m_previous->sectionPos.y > node->sectionPos.y ? kCutTie : kFillTie;
        if (!JoiningTie(node, kind, c.roadway, kLeft)) return false;
      }
      if (usable) {
        StartRoad(c.roadway);
        // After a tie on the right the road goes on from the tie's outer node.
        if (m_previousSide == kRight && m_lastRoadway == c.roadway && m_previous) m_current->AddNode(m_previous);
      }
    } else if (m_state == State::Road && m_located && c.roadway != m_currentRoadway) {
      if (!Hand()) return false;
      if (usable) {
        StartRoad(c.roadway);
        // On the right the new roadway starts from the node before, which leaves no gap between
        // the two.
        if (c.side == kRight && m_previous) m_current->AddNode(m_previous);
      }
    }
    // The walk comes from nodes without a roadway. A section with road ties gets a joining tie
    // over the gap; otherwise the road itself starts at the previous node.
    if (m_state == State::None && c.roadway >= 0 && m_located && m_previous) {
      if (m_section.m_hasRoadTies) {
        // The comparison turns round with the side. With the previous node at 11 and this one at
        // 10, the left gives a cut and the right a fill.
        const bool lower = node->sectionPos.y < m_previous->sectionPos.y;
        const int kind = c.side == kLeft ? (lower ? kCutTie : kFillTie)
                                         : (m_previous->sectionPos.y > node->sectionPos.y ? kFillTie : kCutTie);
        if (!JoiningTie(node, kind, c.roadway, c.side)) return false;
      } else if (m_current) {
        m_current->AddNode(m_previous);
      }
    }
    if (usable) {
      if (!m_current) StartRoad(c.roadway);
      m_current->AddNode(node);
      m_state = State::Road;
      m_currentRoadway = m_located ? c.roadway : 0;
      return true;
    }
    if (m_current) {
      if (c.side == kLeft) m_current->AddNode(node);
      m_currentRoadway = m_lastRoadway;
      if (!Hand()) return false;
    }
    // The next usable node then goes through the gap step above.
    m_state = State::None;
    return true;
  }

  CVexlibXSection& m_section;
  const bool m_located, m_stakeout;
  State m_state = State::None;
  ZtRefPtr<CRoadXSectionSegment> m_current;
  // m_currentRoadway is where the open run will be filed; m_lastRoadway is the last known roadway
  // of any node. They can differ while a run is being closed.
  int m_currentRoadway = -1, m_lastRoadway = -1;
  ZtRefPtr<CRoadXSectionNode> m_previous;
  int m_previousSide = -1;
};

// Asks only for the current engine context and reads nothing from the road.
bool CVexlibXSection::IsLive() const { return m_context != 0 && GetRoadEngineContext() == m_context; }

bool CVexlibXSection::BuildRoadways() {
  // A section kept after its road project closed has no road to ask: it keeps what it holds.
  if (!IsLive()) return false;
  m_roadways.RemoveAll();
  int roadIndex = -1;
  if (m_polyline == 0 || !m_road.GetRoadIndex(roadIndex)) return false;
  // Classify finds other ties in stakeout, so the mode is noted for ReloadTies to compare.
  m_builtForStakeout = m_road.IsStakeout();
  Builder builder(*this);
  // All or nothing: a walk that fails part of the way leaves no roadways rather than some of them.
  if (builder.Run()) return true;
  m_roadways.RemoveAll();
  return false;
}

// A change of stakeout mode alters the grouping itself and needs a full Rebuild. With the mode
// unchanged, or the project no longer current, the ties are remade from what the section holds.
bool CVexlibXSection::ReloadTies() {
  if (!IsLive() || m_road.IsStakeout() == m_builtForStakeout) return RebuildTies();
  return Rebuild(false);
}

// ---- tie alternatives -----------------------------------------------------------------------

bool CVexlibXSection::BuildTieAlternatives() {
  if (!IsLive()) return false;
  int roadIndex = -1;
  if (m_polyline == 0 || !m_road.GetRoadIndex(roadIndex)) return false;
  int lastRoadway = -1, lastTemplate = -1;
  bool any = false;
  for (int n = 1; n <= m_nodeCount; ++n) {
    Lookup lookup;
    if (!ShapeLookup(n, lookup)) continue;
    // Neighbouring nodes mostly share a template. For nodes in (0, 3), (0, 3) and (1, 2), given as
    // roadway and template, the alternatives are made twice and not three times.
    if (any && lookup.roadway == lastRoadway && lookup.templateIndex == lastTemplate) continue;
    any = true;
    lastRoadway = lookup.roadway;
    lastTemplate = lookup.templateIndex;
    MakeAlternatives(lookup.roadway, lookup.templateIndex);
  }
  if (RebuildTies()) return true;
  return false;
}

// Tries each tie kind on both sides. A shape that is not found is skipped without failing; only a
// polyline that cannot be made stops the work.
bool CVexlibXSection::MakeAlternatives(int roadway, int templateIndex) {
  const bool interpolate = m_road.IsWrittenByProgram();
  for (int kind : {kCutTie, kFillTie, kPlacedTie}) {
    for (int side : {kLeft, kRight}) {
      // A new polyline for each kind and side, since the points of a found shape are put into it.
      ScopedPolyline shape;
      if (shape.handle == 0) return false;
      CString name;
      const bool found = interpolate ? InterpolatedShape(kind, side, shape.handle, name)
                                     : EngineTemplateShape(roadway, templateIndex, kind, side, shape.handle, name,
                                                           nullptr);
      if (found) AddShapeTies(shape.handle, kind, side, roadway, name);
    }
  }
  return true;
}

// The template's first shape of the kind on the side, from its last slot down, copied into
// `polyline`. The engine keeps a side's slots at their places, so every slot is tried.
bool CVexlibXSection::EngineTemplateShape(int roadway, int templateIndex, int kind, int side, int polyline,
                                          CString& name, double* length) const {
  int roadIndex = -1;
  if (!m_road.GetRoadIndex(roadIndex)) return false;
  double templateLength = 0;
  int number = 0, left = 0, right = 0;
  char templateName[17] = {};
  if (GM_GetHeaderTemplate(roadIndex, roadway, 0, templateIndex, &templateLength, &number, &left, &right,
                           templateName) != 0)
    return false;
  // Set before the slots are searched, so the caller may get a length even when no shape is found.
  if (length != nullptr) *length = templateLength;
  for (int slot = kSlotsPerSide - 1; slot >= 0; --slot) {
    int group = -1, shapeNumber = -1;
    // A slot without a shape, or with one of another kind or not valid, is passed over; a shape
    // that cannot be read ends the search.
    if (!ShapeInTemplate(roadIndex, roadway, templateIndex, side, slot, group, shapeNumber)) continue;
    ScopedPolyline shape;
    ShapeRead read;
    if (shape.handle == 0 || !ReadShape(group, shapeNumber, shape.handle, read)) return false;
    if (read.type != kind || read.valid == 0) continue;
    name = read.name;
    // Copied because the local polyline is deleted on return.
    return SRNC_CopySarnic(shape.handle, polyline) == 0;
  }
  return false;
}

// For the program's own projects: the shape of the template in force at the section, its points
// moved linearly towards the next template's shape by the section's place between the two.
bool CVexlibXSection::InterpolatedShape(int kind, int side, int polyline, CString& name) const {
  int roadIndex = -1, index = -1, found = 0;
  if (!m_road.GetRoadIndex(roadIndex) ||
      GM_FindTemplate(m_stationUnits, roadIndex, 0, 0, kInForce, m_zone, &index, &found) != 0 || found == 0)
    return false;
  double length = m_stationUnits;
  // Template places are lengths, while stations can jump at a station equation, so the section's
  // place is turned into a length too. The station itself serves when the engine cannot convert
  // it.
  if (GM_StationToLengthHal(m_stationUnits, m_zone, m_alignment, &length) != 0) length = m_stationUnits;
  ScopedPolyline first;
  double firstLength = 0;
  if (first.handle == 0 || !EngineTemplateShape(0, index, kind, side, first.handle, name, &firstLength)) return false;
  // Within 0.005 of the template the section counts as standing on it: the equal lengths switch
  // the interpolation off below, and the template's points are used unchanged.
  if (std::fabs(firstLength - length) <= kSameStation) firstLength = length;
  ScopedPolyline second;
  double secondLength = 0;
  CString secondName;
  int nextIndex = -1, nextFound = 0;
  // The next template serves only if it has a valid shape of the same kind on the same side and
  // lies at another length; equal lengths would leave no distance to interpolate over.
  const bool hasSecond = second.handle != 0 &&
                         GM_FindTemplate(m_stationUnits, roadIndex, 0, 0, kAfter, m_zone, &nextIndex, &nextFound) == 0 &&
                         nextFound != 0 &&
                         EngineTemplateShape(0, nextIndex, kind, side, second.handle, secondName, &secondLength) &&
                         secondLength != firstLength;
  const int secondCount = hasSecond ? NodeCountOf(second.handle) : 0;
  const int count = NodeCountOf(first.handle);
  int previous = 0;
  for (int n = 1; n <= count; ++n) {
    EngineNode a, b;
    if (!ReadNode(first.handle, n, a)) return false;
    double x = a.x, y = a.y;
    // With templates at 100 and 200 and the section at 125, offsets 4 and 8 give 5. Nodes beyond
    // the second shape's count keep the first shape's position.
    if (n <= secondCount && ReadNode(second.handle, n, b) && firstLength != length) {
      x = InterpolateInRange(firstLength, secondLength, length, a.x, b.x);
      y = InterpolateInRange(firstLength, secondLength, length, a.y, b.y);
    }
    char work[256] = {};
    int made = 0, limited = 0;
    if (GM_InsertPointSarnic(x, y, 0, polyline, previous, 1, 22, 0, 0, 0, 0, work, &made, &limited) != 0 ||
        limited != 0)
      return false;
    // Each point is inserted after the one made before it, which keeps the shape's node order.
    previous = made;
  }
  return true;
}

void CVexlibXSection::AddShapeTies(int polyline, int kind, int side, int roadway, const CString& name) {
  // Alternatives go only to roadways the walk has already made; for any other the shape is
  // dropped.
  CRoadwayXSection* target = FindRoadway(roadway);
  if (target == nullptr) return;
  const int count = NodeCountOf(polyline);
  auto node = [&](int n, ZtRefPtr<CRoadXSectionNode>& out) {
    EngineNode engine;
    if (!ReadNode(polyline, n, engine)) return false;
    const CLocation sectionPos = SectionPoint(engine);
    CLocation world;
    SectionToWorld(world, sectionPos);
    out = new CRoadXSectionNode(engine.key, CString::FromUtf8(engine.label), sectionPos, world);
    out->openEnd = false;
    return true;
  };
  const int form = ShapeForm(polyline);
  // Any form but 1 gives one tie over all the nodes, open at its last. A node that cannot be read
  // drops the whole tie.
  if (form != 1) {
    ZtRefPtr<CRoadXSectionTieSegment> tie(new CRoadXSectionTieSegment(kind, name, form));
    for (int n = 1; n <= count; ++n) {
      ZtRefPtr<CRoadXSectionNode> made;
      if (!node(n, made)) return;
      tie->AddNode(made);
    }
    if (tie->GetNodeCount() == 0) return;
    tie->GetLastNode()->openEnd = true;
    target->AddTieAlternative(tie, side);
    return;
  }
  // Pieces: from a node over the following nodes with the break flag to the first without it,
  // which is the piece's open end; a piece that reaches the end without one is dropped.
  int piece = 0;
  // Five nodes with the flag on node 2 only give piece 0 from nodes 1 to 3 and piece 1 from nodes
  // 4 and 5. The flag of a piece's first node is not tested.
  for (int start = 1; start <= count;) {
    CString pieceName;
    pieceName.Format(u"%s %d", name, piece);
    ZtRefPtr<CRoadXSectionTieSegment> tie(new CRoadXSectionTieSegment(kind, pieceName, form));
    ZtRefPtr<CRoadXSectionNode> made;
    if (!node(start, made)) return;
    tie->AddNode(made);
    int n = start + 1;
    bool closed = false;
    for (; n <= count; ++n) {
      EngineNode engine;
      if (!ReadNode(polyline, n, engine) || !node(n, made)) return;
      tie->AddNode(made);
      if ((engine.flags & kBreakFlag) == 0) {
        made->openEnd = true;
        closed = true;
        break;
      }
    }
    if (!closed) return;
    target->AddTieAlternative(tie, side);
    ++piece;
    // The next piece starts after the open end, so pieces share no node.
    start = n + 1;
  }
}

// ---- answers --------------------------------------------------------------------------------

bool CVexlibXSection::GetLength(double& length) const {
  // The zone is needed because a station number can occur more than once under station equations.
  double along = 0;
  if (GM_StationToLengthHal(m_stationUnits, m_zone, m_alignment, &along) != 0) return false;
  length = RoadUnitsToMetres(along);
  return true;
}

// The engine's station in metres, without its zone; where the road has station equations it need
// not equal GetLength.
double CVexlibXSection::GetStation() const { return RoadUnitsToMetres(m_stationUnits); }

// Draws the engine's polyline itself, not the grouped roadways. A node that cannot be read ends
// the line there, and the part before it is still handed over.
bool CVexlibXSection::GetDisplayEntities(std::vector<std::unique_ptr<CDxf2dEntity>>& entities,
                                         bool markSubgrade) const {
  auto line = std::make_unique<CDxfPLine>();
  line->SetColour(kSectionColour);
  for (int n = 1; n <= m_nodeCount; ++n) {
    EngineNode engine;
    if (!ReadNode(m_polyline, n, engine)) break;
    const CLocation p = SectionPoint(engine);
    line->AddVertex(p.x, p.y, 0.0, 0.0);
  }
  if (markSubgrade && gWorkOrder.Roadway.Subgrade != 0) line->SetDashed(true);
  entities.push_back(std::move(line));
  return true;
}

// Segment numbers run on through the roadways in order. With 3 segments in the first roadway,
// number 4 is segment 1 of the second. A number past the end gives null.
ZtRefPtr<CRoadXSectionSegment> CVexlibXSection::MapSegment(int segment, bool subgrade) const {
  int index = segment;
  for (std::intptr_t r = 0; r < m_roadways.GetSize(); ++r) {
    const CRoadwayXSection& roadway = *m_roadways[r];
    if (index >= roadway.segments.GetSize()) {
      index -= static_cast<int>(roadway.segments.GetSize());
      continue;
    }
    CRoadXSectionSegment* design = roadway.segments[index];
    // Ties have no sub-grade copy, so the design segment is returned for them, as for a roadway
    // without offset segments.
    if (!subgrade || design->isTie || roadway.offsetSegments.IsEmpty()) return ZtRefPtr(design);
    // The sub-grade copy of the road segment: offset segments follow the road segments in order.
    int roadIndex = 0;
    // Only road segments are counted: for tie, road, tie, road, segment 3 takes offset segment 1.
    for (int i = 0; i < index; ++i)
      if (!roadway.segments[i]->isTie) ++roadIndex;
    if (roadIndex < roadway.offsetSegments.GetSize()) return ZtRefPtr(roadway.offsetSegments[roadIndex]);
    return ZtRefPtr(design);
  }
  return nullptr;
}

int CVexlibXSection::GetSegmentCount() const {
  std::intptr_t count = 0;
  for (std::intptr_t r = 0; r < m_roadways.GetSize(); ++r) count += m_roadways[r]->segments.GetSize();
  return static_cast<int>(count);
}

// Selector 0 asks for the sub-grade and any other value for the design. `out` is cleared first, so
// an unknown segment leaves it empty.
void CVexlibXSection::GetNodes(int segment, int selector, std::vector<CSectionNode>& out) const {
  out.clear();
  const ZtRefPtr<CRoadXSectionSegment> chosen = MapSegment(segment, selector == 0);
  if (!chosen) return;
  for (int i = 0; i < chosen->GetNodeCount(); ++i) {
    const CRoadXSectionNode& node = *chosen->nodes[i];
    out.push_back(CSectionNode{node.sectionPos, node.worldPos, false});
  }
}

// Joins the extents the roadways keep; without roadways the box stays empty.
Extents2D CVexlibXSection::GetExtents() const {
  Extents2D box;
  box.SetEmpty();
  for (std::intptr_t r = 0; r < m_roadways.GetSize(); ++r) box.Include(m_roadways[r]->extents);
  return box;
}

VexlibSectionFactoryInstaller::VexlibSectionFactoryInstaller()
    : m_previous(CVexlibRoad::SetSectionFactory(&CVexlibXSection::Make)) {}

// Puts back the factory found at the start, so nested installers must end in the reverse order of
// their making.
VexlibSectionFactoryInstaller::~VexlibSectionFactoryInstaller() { CVexlibRoad::SetSectionFactory(m_previous); }
