// Marks, selection sets and the polyline calls of region tests, driven through the whole call
// sequence with which the engine surface selects the points of a region, against the answer
// worked out from the geometry.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/EngineTestSupport.h"
#include "outside/sarnic/Sarnic.h"

namespace marvek::designengine::testing {
namespace {

using Polygon = std::vector<std::array<double, 2>>;

// Makes a polyline and leaves its handle with the caller, who deletes it. EXPECT records a failure
// but does not stop the test, so later calls would then run on a bad handle.
int NewSarnic() {
  int sarnic = 0;
  EXPECT_EQ(GM_NewSarnic(&sarnic), 0);
  return sarnic;
}

// Takes the node count from the polyline's head; the first and last node numbers that come with it
// are dropped here.
int NodesOf(int sarnic) {
  int first = 0, last = 0, count = 0;
  EXPECT_EQ(GM_SarnicHead(sarnic, &first, &last, &count), 0);
  return count;
}

// Holds the outputs of GM_GetRecInfo in the order of its arguments. The flags carry GM_POINT_FLAG
// together with the marks 64 and 128, so test them by bit and not by equality.
struct Info {
  int kind = 0, layer = 0, code = 0, flags = 0, count = 0, smooth = 0, lineKind = 0, number = 0;
};

Info InfoOf(int record) {
  Info i;
  EXPECT_EQ(GM_GetRecInfo(record, &i.kind, &i.layer, &i.code, &i.flags, &i.count, &i.smooth, &i.lineKind, &i.number), 0);
  return i;
}

// Walks set 0 by handing the record found last back as the place to search on from, until the call
// returns nonzero. The result is a copy, so callers may change marks or selections while they loop
// over it.
std::set<int> MainSelection() {
  std::set<int> selected;
  int record = 0;
  for (int from = 0; GM_Search4SelectRec(0, 0, from, 1, &record) == 0; from = record) selected.insert(record);
  return selected;
}

// The selection of the points of a region, call by call as the engine surface makes it; the
// records selected at the end.
std::set<int> SelectInRegion(int region) {
  // Marks left by an earlier run would shut points out of this one, so 64 and 128 are cleared
  // before anything is marked.
  if (GM_ChangeRecStatus(1, 12, 4) != 0) return {};
  int record = 0;
  // The 9 makes the search cover the layer linked last, where MainSelection passes 0 to read the
  // selected records.
  for (int from = 0; GM_Search4SelectRec(0, 9, from, 1, &record) == 0; from = record) {
    const Info info = InfoOf(record);
    // Points are tested against the region; a record of another kind gets mark 128 in the else
    // branch without a test.
    if (info.kind == 1 && info.lineKind == 0 && (info.flags & GM_POINT_FLAG) != 0) {
      double x = 0, y = 0, z = 0;
      EXPECT_EQ(GM_GetPtXyz(record, &x, &y, &z), 0);
      // Just the answer -1, outside, earns the mark. A point on the outline answers 0 and stays
      // unmarked like one inside. The region must be closed, since an open one answers -2 and
      // would leave its points unmarked.
      if (SRNC_PointInSarnic(region, 1, x, y) == -1) {
        EXPECT_EQ(GM_SetRecInfo(record, 128, 0), 0);
      }
    } else if (GM_SetRecInfo(record, 128, 0) != 0) {
      return {};
    }
  }
  int flags = 0;
  // A temporary set takes the selection by view and is carried over into the main selection, set
  // 0, before it is freed.
  EXPECT_EQ(GM_InitSelectFlags(&flags), 0);
  EXPECT_EQ(GM_SelectByView(0, 2, flags, 3, 1), 0);
  EXPECT_EQ(GM_SelectFlagOp(flags, 4, 9, 0, 2), 0);
  EXPECT_EQ(GM_SelectFlagOp(flags, 0, 1, 2, 0), 0);
  EXPECT_EQ(GM_FreeSelectFlags(flags), 0);
  // Selected records that are not points get mark 64. The loop runs over a copy, so setting marks
  // cannot disturb the search.
  for (int r : MainSelection())
    if ((InfoOf(r).flags & GM_POINT_FLAG) == 0) {
      EXPECT_EQ(GM_SetRecInfo(r, 64, 0), 0);
    }

  int count = 0;
  // With nothing selected there are no links to follow, so the walk over the fans is skipped. A
  // region lying wholly within one triangle ends here.
  if (GM_SelectFlagCount(0, 0, &count) != 0 || count == 0) {
    EXPECT_EQ(GM_SelectFlagOp(0, 3, 9, 9, 0), 0);
    return MainSelection();
  }
  // What the links add is gathered in a second set and joined to the main selection after the
  // loop. Points brought in this way are therefore not followed along their own links, which
  // matches Expected().
  int second = 0;
  EXPECT_EQ(GM_InitSelectFlags(&second), 0);
  std::vector<char> work(256);
  for (int p : MainSelection()) {
    int point = 0, n = 0;
    // Records without a point number, and points without links, have no fan to walk.
    if (GM_PtRec2PtNum(p, &point) != 0 || GM_NumLinksAtPnt(point, &n) != 0 || n <= 0) continue;
    double x = 0, y = 0, z = 0, station = 0, offset = 0;
    int node = 0;
    EXPECT_EQ(GM_GetPtXyz(p, &x, &y, &z), 0);
    if (GM_LocatePointFromSarnic(region, x, y, &node, &station, &offset) != 0) continue;
    // A point within 0.0001 of the outline is added to the second set as part of the condition.
    // The point is skipped just when that call fails; on success its links are still examined.
    if (node != 0 && std::fabs(offset) < 0.0001 && GM_SelectByRec(p, second, 1, 1) != 0) continue;
    // One polyline serves all links of this point: node 1 is the point itself and node 2 is set
    // anew for each neighbour. It is created after the early continues, so they leave nothing to
    // delete.
    const int link = NewSarnic();
    int out = 0;
    if (GM_InsertPointSarnic(x, y, z, link, 0, 1, 0, 0, 0, 0, 0, work.data(), &node, &out) == 0) {
      // Adds the far point of link k to the second set, whether or not it is marked as outside.
      // Links count from 1, so k must lie in 1..n.
      auto selectFar = [&](int k) {
        int far = 0, farRecord = 0;
        EXPECT_EQ(GM_LinkPnt(point, k, &far), 0);
        EXPECT_EQ(GM_PtNum2PtRec(far, &farRecord), 0);
        EXPECT_EQ(GM_SelectByRec(farRecord, second, 1, 1), 0);
      };
      for (int i = 1; i <= n; ++i) {
        int q = 0, qRecord = 0;
        EXPECT_EQ(GM_LinkPnt(point, i, &q), 0);
        EXPECT_EQ(GM_PtNum2PtRec(q, &qRecord), 0);
        // A neighbour marked 128 lies outside the region. Such a link keeps the point itself but
        // brings in neither the neighbour nor the links beside it, so just links between two
        // unmarked points reach the crossing test.
        if ((InfoOf(qRecord).flags & 128) != 0) {
          EXPECT_EQ(GM_SelectByRec(p, second, 1, 1), 0);
          continue;
        }
        double qx = 0, qy = 0, qz = 0;
        EXPECT_EQ(GM_GetPtXyz(qRecord, &qx, &qy, &qz), 0);
        // The first call adds node 2 and the later ones move it, so the polyline stays a single
        // line from the point to the current neighbour.
        EXPECT_EQ(GM_EditPointSarnic(qx, qy, qz, link, 0, 1, 0, 0, 0, 0, 0, 0, work.data(), &out), 0);
        const int crossing = NewSarnic();
        EXPECT_EQ(GM_SarnicXSarnic(region, link, crossing), 0);
        int first = 0, last = 0, nodes = 0;
        EXPECT_EQ(GM_SarnicHead(crossing, &first, &last, &nodes), 0);
        EXPECT_EQ(GM_DeleteSarnic(crossing), 0);
        // A first node of 0 means that the link meets the outline nowhere. Between two points
        // inside, a crossing needs a region with a bay between them.
        if (first == 0) continue;
        EXPECT_EQ(GM_SelectByRec(p, second, 1, 1), 0);
        EXPECT_EQ(GM_SelectByRec(qRecord, second, 1, 1), 0);
        int edge = 0;
        if (GM_IsEdgePnt(point, &edge) != 0) continue;
        // Picks the links on either side. With n = 6 at an interior point, link 1 brings in 5 and
        // 2, link 3 brings in 2 and 4, and link 6 brings in 5 alone. At an edge point link 1 has
        // no link before it and brings in just 2.
        if (i > 1) selectFar(i - 1);
        else if (edge == 0 && n > 1) selectFar(n - 1);
        if (i < n) selectFar(i + 1);
      }
    }
    // Outside the if, so the polyline is deleted even when its first point could not be inserted.
    EXPECT_EQ(GM_DeleteSarnic(link), 0);
  }
  // Joins the gathered points to the main selection; the second set has to live until this is
  // done.
  EXPECT_EQ(GM_SelectFlagOp(second, 1, 1, 9, 0), 0);
  EXPECT_EQ(GM_FreeSelectFlags(second), 0);
  return MainSelection();
}

// A closed engine polyline through the polygon's corners.
int RegionOf(const Polygon& polygon) {
  // The corner after the last is taken modulo the size, so the last line returns to corner 0 and
  // the polyline closes. The corners have no elevation, hence GM_NULL. The caller owns the handle.
  const int sarnic = NewSarnic();
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const auto& a = polygon[i];
    const auto& b = polygon[(i + 1) % polygon.size()];
    EXPECT_EQ(GM_AddLine2Sarnic(sarnic, 0, 0, a[0], a[1], GM_NULL, b[0], b[1], GM_NULL), 0);
  }
  return sarnic;
}

// Twice the signed area of the triangle a, b, p: positive with p left of the way from a to b, zero
// on the line. From (0, 0) to (10, 0), the point (5, 3) gives 30.
double Side(const std::array<double, 2>& a, const std::array<double, 2>& b, const std::array<double, 2>& p) {
  return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
}

// Counts the edges to the right of p; an odd number means inside. An edge counts if exactly one
// end lies above p, so a shared corner is not counted twice and a level edge never reaches the
// division. In the square from 5 to 15, (10, 10) has just the edge at x = 15 on its right.
bool Inside(const Polygon& polygon, const std::array<double, 2>& p) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const auto& a = polygon[i];
    const auto& b = polygon[j];
    if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1]) + a[0]) inside = !inside;
  }
  return inside;
}

// An edge is met when its ends are not both strictly on one side of the link and the link's ends
// are not both strictly on one side of the edge. The <= lets a mere touch count.
bool CrossesOutline(const Polygon& polygon, const std::array<double, 2>& p, const std::array<double, 2>& q) {
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const auto& a = polygon[i];
    const auto& b = polygon[(i + 1) % polygon.size()];
    if (Side(p, q, a) * Side(p, q, b) <= 0 && Side(a, b, p) * Side(a, b, q) <= 0) return true;
  }
  return false;
}

// Scatter() fills the layer and m_points, and Expected() works out the answer from those stored
// coordinates, asking the engine just for point numbers, links and edges.
class Selections : public EngineTest {
 protected:
  // Random points on a layer of their own, a break line among them, linked.
  void Scatter(int count, unsigned seed) {
    // ASSERT returns from this function alone, so a test runs on after a failure here. The count
    // must be at least 2, for the break line takes the first two points.
    m_layer = MakeLayer("Surface");
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> along(0, 100), height(0, 10);
    for (int i = 0; i < count; ++i) {
      // Both coordinates are drawn before the height, which fixes the order of the draws for a
      // given seed.
      const double x = along(random), y = along(random);
      m_points.push_back({MakePoint(m_layer, x, y, height(random)), x, y});
    }
    const int members[] = {m_points[0].record, m_points[1].record};
    int set = 0;
    ASSERT_EQ(GM_NewSetRec(m_layer, 0, 2, members, &set), 0);
    int network = 0;
    // Linking comes last, so that the points and the break line are all on the layer by then.
    ASSERT_EQ(GM_DtmLink(m_layer, &network), 0);
  }

  // The points inside the region, and for every link between two of them that crosses its
  // outline both ends and the far points of the links on either side.
  std::set<int> Expected(const Polygon& region) const {
    // Point numbers count from 1, so the tables have one slot more than there are points and slot
    // 0 stays unused.
    std::set<int> expected;
    std::vector<bool> inside(m_points.size() + 1);
    std::vector<std::array<double, 2>> at(m_points.size() + 1);
    std::vector<int> recordOf(m_points.size() + 1);
    for (const Pt& p : m_points) {
      int number = 0;
      EXPECT_EQ(GM_PtRec2PtNum(p.record, &number), 0);
      at[number] = {p.x, p.y};
      recordOf[number] = p.record;
      inside[number] = Inside(region, {p.x, p.y});
      if (inside[number]) expected.insert(p.record);
    }
    for (std::size_t p = 1; p < inside.size(); ++p) {
      if (!inside[p]) continue;
      int n = 0, edge = 0;
      EXPECT_EQ(GM_NumLinksAtPnt(static_cast<int>(p), &n), 0);
      EXPECT_EQ(GM_IsEdgePnt(static_cast<int>(p), &edge), 0);
      std::vector<int> fan(n + 1);
      for (int k = 1; k <= n; ++k) EXPECT_EQ(GM_LinkPnt(static_cast<int>(p), k, &fan[k]), 0);
      for (int i = 1; i <= n; ++i) {
        // Both ends must be inside. The far end is then in the set already, and what is new are
        // the neighbours in the fan, which may lie outside.
        if (!inside[fan[i]] || !CrossesOutline(region, at[p], at[fan[i]])) continue;
        expected.insert(recordOf[fan[i]]);
        if (i > 1) expected.insert(recordOf[fan[i - 1]]);
        else if (edge == 0 && n > 1) expected.insert(recordOf[fan[n - 1]]);
        if (i < n) expected.insert(recordOf[fan[i + 1]]);
      }
    }
    return expected;
  }

  struct Pt {
    int record;
    double x, y;
  };
  int m_layer = -1;
  std::vector<Pt> m_points;
};

// Corners alternate between the outer and the inner radius in steps of pi / tips. With equal radii
// the result is a regular polygon of 2 * tips corners: 2 tips give a square, 3 a hexagon.
Polygon Star(double cx, double cy, double outer, double inner, int tips, double turn) {
  Polygon star;
  for (int k = 0; k < 2 * tips; ++k) {
    const double a = turn + k * std::numbers::pi / tips, r = k % 2 == 0 ? outer : inner;
    star.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return star;
}

TEST_F(Selections, RegionSelectionEqualsThePointsInsideAndTheFansTheOutlineCuts) {
  struct Case {
    const char* what;
    int points;
    unsigned seed;
    Polygon region;
  };
  const std::vector<Case> cases = {
      {"turned square", 300, 1, Star(50, 50, 30, 30, 2, 0.3)},
      {"hexagon", 200, 2, Star(40, 55, 25, 25, 3, 0.1)},
      {"five-pointed star", 400, 3, Star(50, 50, 40, 12, 5, 0.2)},
      {"L shape", 300, 4, {{10, 10}, {90, 10}, {90, 30}, {30, 30}, {30, 90}, {10, 90}}},
      {"comb", 500, 5, {{5, 5}, {95, 5}, {95, 95}, {80, 95}, {80, 20}, {60, 20}, {60, 95}, {40, 95}, {40, 20},
                        {20, 20}, {20, 95}, {5, 95}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts in a fresh context, without the layers, marks and selections of the one
    // before. Scatter() appends, so the points must be cleared as well.
    m_points.clear();
    ASSERT_EQ(GM_ContextDestroy(m_context), 0);
    ASSERT_EQ(GM_ContextCreate(&m_context), 0);
    Scatter(c.points, c.seed);
    const std::set<int> expected = Expected(c.region);
    const int region = RegionOf(c.region);
    const std::set<int> selected = SelectInRegion(region);
    EXPECT_EQ(selected, expected);
    int count = 0;
    ASSERT_EQ(GM_SelectFlagCount(0, 0, &count), 0);
    EXPECT_EQ(count, static_cast<int>(expected.size()));
    // Concave regions bring in points of the outside through the links the outline cuts.
    std::size_t outsidePoints = 0;
    for (const Pt& p : m_points) outsidePoints += expected.count(p.record) && !Inside(c.region, {p.x, p.y});
    // The bays of the comb, 20 to 40 and 60 to 80 in x above y = 20, part points that links still
    // join, so here points outside must turn up. The other shapes need not show any.
    if (std::string(c.what) == "comb") {
      EXPECT_GT(outsidePoints, 0u);
    }
  }
}

TEST_F(Selections, RegionFromARecordAndATriangleEnteredWithoutAnInsideCorner) {
  m_layer = MakeLayer("Surface");
  for (const auto& p : std::vector<std::array<double, 2>>{{0, 0}, {100, 0}, {50, 100}, {50, -50}})
    m_points.push_back({MakePoint(m_layer, p[0], p[1], 5), p[0], p[1]});
  // The four points give two triangles sharing the link from (0, 0) to (100, 0).
  int network = 0;
  ASSERT_EQ(GM_DtmLink(m_layer, &network), 0);
  // A square inside the upper triangle: no corner of it inside, so nothing is selected.
  EXPECT_TRUE(SelectInRegion(RegionOf({{45, 30}, {55, 30}, {55, 40}, {45, 40}})).empty());
  EXPECT_EQ(MainSelection(), std::set<int>{});

  // A region from a polyline record (on layer 0, so it is no boundary of the surface) holding the
  // two lower points, whose link lies inside it: the pair alone.
  const std::vector<double> pairs = {-10, -10, 110, -10, 110, 10, -10, 10, -10, -10};
  int record = 0;
  // The 5 counts points, not numbers; the fifth repeats the first and closes the rectangle.
  ASSERT_EQ(GM_NewPlineRec(0, 0, 5, pairs.data(), &record), 0);
  int region = 0;
  ASSERT_EQ(GM_ComputeSarnicRec(record, 1, 0.0, nullptr, nullptr, &region), 0);
  EXPECT_EQ(SelectInRegion(region), (std::set<int>{m_points[0].record, m_points[1].record}));
}

TEST_F(Selections, MarksAndSetsRefuseValuesTheyDoNotKnow) {
  m_layer = MakeLayer("Surface");
  const int a = MakePoint(m_layer, 0, 0, 1), b = MakePoint(m_layer, 10, 0, 1), other = MakePoint(0, 5, 5, 1);
  int network = 0;
  ASSERT_EQ(GM_DtmLink(m_layer, &network), 0);
  // Marks show among the flags and go together.
  ASSERT_EQ(GM_SetRecInfo(a, 128, 0), 0);
  ASSERT_EQ(GM_SetRecInfo(b, 64, 0), 0);
  EXPECT_EQ(InfoOf(a).flags, GM_POINT_FLAG | 128);
  EXPECT_EQ(InfoOf(b).flags, GM_POINT_FLAG | 64);
  ASSERT_EQ(GM_ChangeRecStatus(1, 12, 4), 0);
  EXPECT_EQ(InfoOf(a).flags, GM_POINT_FLAG);
  EXPECT_EQ(InfoOf(b).flags, GM_POINT_FLAG);

  // The search covers the layer linked last; a record put in by hand joins the main selection.
  int record = 0;
  std::vector<int> walked;
  // The walk leaves out the third point, which lies on layer 0.
  for (int from = 0; GM_Search4SelectRec(0, 9, from, 1, &record) == 0; from = record) walked.push_back(record);
  EXPECT_EQ(walked, (std::vector<int>{a, b}));
  int set = 0;
  ASSERT_EQ(GM_InitSelectFlags(&set), 0);
  // 0 names the main selection, so a new set must get another number.
  EXPECT_NE(set, 0);
  ASSERT_EQ(GM_SelectByRec(other, set, 1, 1), 0);
  ASSERT_EQ(GM_SelectFlagOp(set, 1, 1, 9, 0), 0);
  EXPECT_EQ(MainSelection(), std::set<int>{other});
  ASSERT_EQ(GM_DeleteRecs(1, &other), 0);
  EXPECT_EQ(MainSelection(), std::set<int>{}) << "a deleted record leaves every selection";
  ASSERT_EQ(GM_FreeSelectFlags(set), 0);

  // Each call differs from an accepted one in a value, or names a set it may not use. The calls
  // run in order while the array is filled, after the set has been freed.
  const int refusals[] = {
      GM_ChangeRecStatus(1, 12, 3),        GM_SetRecInfo(a, 32, 0),
      GM_SetRecInfo(a, 128, 1),            GM_Search4SelectRec(0, 5, 0, 1, &record),
      GM_SelectByView(0, 1, 0, 3, 1),      GM_SelectFlagOp(0, 7, 9, 9, 0),
      GM_SelectFlagOp(set, 3, 9, 9, 0),    GM_SelectByRec(a, 0, 2, 1),
      GM_SelectFlagCount(1, 0, &record),   GM_FreeSelectFlags(0),
  };
  for (int r : refusals) EXPECT_NE(r, 0);
  EXPECT_EQ(GM_FreeSelectFlags(set), GM_E_NOT_FOUND) << "freed already";
  EXPECT_EQ(GM_SelectByRec(a, set, 1, 1), GM_E_NOT_FOUND);
}

TEST_F(Selections, PolylineCallsOfTheRegionTest) {
  // A link polyline of one point, its second point set and moved.
  const int link = NewSarnic();
  // Starts at -1 so that the 0 expected below proves the call wrote it.
  int node = 0, limited = -1;
  ASSERT_EQ(GM_InsertPointSarnic(0, 0, 1, link, 0, 1, 0, 0, 0, 0, 0, nullptr, &node, &limited), 0);
  EXPECT_EQ(node, 1);
  EXPECT_EQ(limited, 0);
  ASSERT_EQ(GM_EditPointSarnic(20, 0, 2, link, 0, 1, 0, 0, 0, 0, 0, 0, nullptr, &node), 0);
  ASSERT_EQ(GM_EditPointSarnic(20, 20, 3, link, 0, 1, 0, 0, 0, 0, 0, 0, nullptr, &node), 0);
  EXPECT_EQ(node, 2);
  EXPECT_EQ(NodesOf(link), 2);
  double x = 0, y = 0, z = 0;
  ASSERT_EQ(GM_SarnicNode(link, 2, &x, &y, &z, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(z, 3);

  // Against the square from 5 to 15: the diagonal crosses it twice, in order along the link.
  const int square = RegionOf({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
  const int met = NewSarnic();
  ASSERT_EQ(GM_SarnicXSarnic(square, link, met), 0);
  ASSERT_EQ(NodesOf(met), 2);
  ASSERT_EQ(GM_SarnicNode(met, 1, &x, &y, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_NEAR(x, 5, 1e-12);
  EXPECT_NEAR(y, 5, 1e-12);
  ASSERT_EQ(GM_SarnicNode(met, 2, &x, &y, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_NEAR(x, 15, 1e-12);
  struct Crossing {
    std::array<double, 4> line;
    int nodes;
  };
  const Crossing crossings[] = {
      {{0, 10, 30, 10}, 2},   // straight through
      {{0, 10, 10, 10}, 1},   // into it, ending inside
      {{6, 6, 14, 14}, 0},    // wholly inside
      {{0, 0, 4, 30}, 0},     // beside it
      {{5, 0, 5, 30}, 2},     // along its left side: the ends of the common stretch
      {{0, 20, 20, 0}, 2},    // through two of its corners
  };
  for (const Crossing& c : crossings) {
    const int line = NewSarnic();
    ASSERT_EQ(GM_AddLine2Sarnic(line, 0, 0, c.line[0], c.line[1], 0, c.line[2], c.line[3], 0), 0);
    // The same result polyline is used for each line, so the call must replace its nodes; if it
    // added to them, the counts would grow from case to case.
    ASSERT_EQ(GM_SarnicXSarnic(square, line, met), 0);
    EXPECT_EQ(NodesOf(met), c.nodes) << c.line[0] << " " << c.line[1] << " " << c.line[2] << " " << c.line[3];
  }

  // The nearest place: node, station and offset (positive to the right looking forward).
  struct Near {
    double x, y;
    int node;
    double station, offset;
  };
  // The square runs counter-clockwise from (5, 5), so inside is left and negative. (16, 10) is
  // nearest to side 2, 5 along it after the 10 of side 1: station 15. (5, 5) is both start and
  // end, and the start wins with station 0.
  const Near nears[] = {{10, 4, 1, 5, 1}, {10, 6, 1, 5, -1}, {16, 10, 2, 15, 1}, {5, 5, 1, 0, 0}};
  for (const Near& n : nears) {
    double station = 0, offset = 0;
    ASSERT_EQ(GM_LocatePointFromSarnic(square, n.x, n.y, &node, &station, &offset), 0);
    EXPECT_EQ(node, n.node) << n.x << " " << n.y;
    EXPECT_NEAR(station, n.station, 1e-12) << n.x << " " << n.y;
    EXPECT_NEAR(offset, n.offset, 1e-12) << n.x << " " << n.y;
  }
  // A polyline without nodes has no nearest place, so the call refuses it.
  const int empty = NewSarnic();
  EXPECT_EQ(GM_LocatePointFromSarnic(empty, 0, 0, &node, nullptr, nullptr), GM_E_ARGUMENT);
  EXPECT_EQ(SRNC_PointInSarnic(square, 1, 10, 10), 1);
  EXPECT_EQ(SRNC_PointInSarnic(square, 1, 15, 10), 0);
  EXPECT_EQ(SRNC_PointInSarnic(square, 1, 20, 10), -1);
  EXPECT_EQ(SRNC_PointInSarnic(link, 1, 10, 10), -2) << "an open polyline";
}

}  // namespace
}  // namespace marvek::designengine::testing
