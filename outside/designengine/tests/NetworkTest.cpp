// Terrain-model networks: fans, constraints, crossings, boundaries, coincident points and the
// elevation under a position.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/EngineModel.h"
#include "outside/designengine/tests/EngineTestSupport.h"

namespace marvek::designengine::testing {
namespace {

class Networks : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    m_layer = MakeLayer("Measured Pile");
  }
  int Point(double x, double y, double z) {
    int record = 0, number = 0;
    EXPECT_EQ(GM_NewPtRec(x, y, z, m_layer, 0, 0, &record, &number), 0);
    return number;
  }
  static int RecordOf(int number) {
    int record = 0;
    EXPECT_EQ(GM_PtNum2PtRec(number, &record), 0);
    return record;
  }
  int Set(const std::vector<int>& numbers) {
    std::vector<int> records;
    for (int n : numbers) records.push_back(RecordOf(n));
    int set = 0;
    EXPECT_EQ(GM_NewSetRec(m_layer, 0, static_cast<int>(records.size()), records.data(), &set), 0);
    return set;
  }
  int Link() {
    int network = 0;
    EXPECT_EQ(GM_DtmLink(m_layer, &network), 0);
    return network;
  }
  static std::vector<int> Fan(int point) {
    int n = -1;
    EXPECT_EQ(GM_NumLinksAtPnt(point, &n), 0);
    std::vector<int> fan(std::max(n, 0));
    for (int k = 0; k < n; ++k) EXPECT_EQ(GM_LinkPnt(point, k + 1, &fan[k]), 0);
    return fan;
  }
  static std::array<double, 3> Xyz(int point) {
    std::array<double, 3> p{};
    EXPECT_EQ(GM_GetPtXyz(RecordOf(point), &p[0], &p[1], &p[2]), 0);
    return p;
  }
  static double Turn(int a, int b, int c) {
    const auto pa = Xyz(a), pb = Xyz(b), pc = Xyz(c);
    return (pb[0] - pa[0]) * (pc[1] - pa[1]) - (pb[1] - pa[1]) * (pc[0] - pa[0]);
  }
  // Every fan runs clockwise; inner fans close on their first link, outline fans do not; links
  // are symmetric.
  static void ExpectSoundFans(const std::vector<int>& points) {
    for (int p : points) {
      const std::vector<int> fan = Fan(p);
      int edge = -1;
      ASSERT_EQ(GM_IsEdgePnt(p, &edge), 0) << p;
      if (fan.empty()) continue;
      EXPECT_EQ(fan.front() == fan.back(), edge == 0) << p;
      for (std::size_t k = 0; k + 1 < fan.size(); ++k) {
        EXPECT_LT(Turn(p, fan[k], fan[k + 1]), 0) << "clockwise at " << p << " link " << k + 1;
        const std::vector<int> back = Fan(fan[k]);
        EXPECT_NE(std::find(back.begin(), back.end(), p), back.end()) << p << " - " << fan[k];
      }
    }
  }

  int m_layer = -1;
};

TEST_F(Networks, FansRunClockwiseAroundInnerAndOutlinePoints) {
  // A centre and six points around it at azimuths 0, 60, ... 300 (clockwise from north).
  const int centre = Point(0, 0, 100);
  std::vector<int> ring;
  for (int k = 0; k < 6; ++k) {
    const double a = k * std::numbers::pi / 3;
    ring.push_back(Point(10 * std::sin(a), 10 * std::cos(a), 100 + k));
  }
  const int network = Link();
  EXPECT_EQ(GM_ValidPoint(network), 0);

  const std::vector<int> fan = Fan(centre);
  ASSERT_EQ(fan.size(), 7u);
  EXPECT_EQ(fan.front(), fan.back());
  for (std::size_t k = 0; k + 1 < fan.size(); ++k) {
    const auto from = std::find(ring.begin(), ring.end(), fan[k]) - ring.begin();
    const auto to = std::find(ring.begin(), ring.end(), fan[k + 1]) - ring.begin();
    EXPECT_EQ((from + 1) % 6, to) << "next clockwise";
  }
  EXPECT_EQ(Fan(ring[0]), (std::vector<int>{ring[1], centre, ring[5]}));
  int edge = -1;
  ASSERT_EQ(GM_IsEdgePnt(centre, &edge), 0);
  EXPECT_EQ(edge, 0);
  ASSERT_EQ(GM_IsEdgePnt(ring[3], &edge), 0);
  EXPECT_EQ(edge, 1);
  std::vector<int> all = ring;
  all.push_back(centre);
  ExpectSoundFans(all);
}

TEST_F(Networks, ConstraintEdgesAreKeptAgainstTheDelaunayChoice) {
  const int a = Point(0, 0, 1), b = Point(10, -1, 1), c = Point(20, 0, 1), d = Point(10, 1, 1);
  Link();
  auto linked = [](int from, int to) {
    const std::vector<int> fan = Fan(from);
    return std::find(fan.begin(), fan.end(), to) != fan.end();
  };
  EXPECT_TRUE(linked(b, d)) << "the short diagonal";
  EXPECT_FALSE(linked(a, c));
  Set({a, c});
  Link();
  EXPECT_TRUE(linked(a, c)) << "the break line";
  EXPECT_FALSE(linked(b, d));
  ExpectSoundFans({a, b, c, d});
}

TEST_F(Networks, CrossingBreakLinesMeetInOneNewPointWithTheMeanElevation) {
  const int a = Point(0, 0, 10), b = Point(10, 10, 20), c = Point(0, 10, 30), d = Point(10, 0, 50);
  const int first = Set({a, b}), second = Set({c, d});
  Link();
  int count = 0;
  for (int set : {first, second}) {
    ASSERT_EQ(GM_GetRecInfo(set, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(count, 3) << "split at the crossing";
  }
  // The new point is the fifth: at (5, 5), z the mean of 15 and 40.
  const auto p = Xyz(5);
  EXPECT_NEAR(p[0], 5, 1e-9);
  EXPECT_NEAR(p[1], 5, 1e-9);
  EXPECT_NEAR(p[2], 27.5, 1e-9);
  EXPECT_EQ(Fan(5).size(), 5u) << "an inner point linked to the four ends";

  int records = 0;
  ASSERT_EQ(GM_NewPtRec(50, 50, 0, 0, 0, 0, &records, nullptr), 0);  // the next record number
  Link();
  int again = 0;
  ASSERT_EQ(GM_NewPtRec(51, 51, 0, 0, 0, 0, &again, nullptr), 0);
  EXPECT_EQ(again, records + 1) << "linking again makes no further point";
  ExpectSoundFans({a, b, c, d, 5});
}

TEST_F(Networks, AGridOfBreakLinesIsSplitInOrderAtEveryCrossing) {
  // Ten lines along x at z 10 and ten along y rising with y (z = y + 1) cross at 100 points.
  std::vector<int> alongX, alongY;
  for (int i = 0; i < 10; ++i) {
    const double c = 5 + 10 * i;
    alongX.push_back(Set({Point(0, c, 10), Point(100, c, 10)}));
    alongY.push_back(Set({Point(c, -1, 0), Point(c, 101, 102)}));
  }
  Link();
  for (int set : alongX) {
    int count = 0;
    ASSERT_EQ(GM_GetRecInfo(set, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(count, 12) << "both ends and ten crossings";
  }
  // Each line's members run in order along it; every crossing lies at the mean elevation.
  std::vector<std::vector<int>> members;
  {
    auto lock = Engine::Lock();
    for (int set : alongX) members.push_back(Engine::Current()->GetRecord(set)->line->members);
  }
  for (std::size_t line = 0; line < members.size(); ++line) {
    double previous = -1;
    for (std::size_t k = 0; k < members[line].size(); ++k) {
      double x = 0, y = 0, z = 0;
      ASSERT_EQ(GM_GetPtXyz(members[line][k], &x, &y, &z), 0);
      EXPECT_GT(x, previous) << line << " " << k;
      previous = x;
      if (k > 0 && k + 1 < members[line].size()) {
        EXPECT_NEAR(z, (10 + y + 1) / 2, 1e-9) << x << " " << y;
      }
    }
  }
  int next = 0;
  ASSERT_EQ(GM_NewPtRec(500, 500, 0, 0, 0, 0, &next, nullptr), 0);
  Link();
  int after = 0;
  ASSERT_EQ(GM_NewPtRec(501, 501, 0, 0, 0, 0, &after, nullptr), 0);
  EXPECT_EQ(after, next + 1) << "no crossing is left for a second link";
}

TEST_F(Networks, ElevationIsThePlaneOfTheTriangleFound) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> along(0, 100), height(90, 110);
  std::vector<int> points;
  for (int i = 0; i < 200; ++i) points.push_back(Point(along(random), along(random), height(random)));
  const int network = Link();
  ExpectSoundFans(points);
  int start = network, hits = 0;
  for (int i = 0; i < 300; ++i) {
    const double x = 5 + along(random) * 0.9, y = 5 + along(random) * 0.9;
    int p1 = 0, p2 = 0, p3 = 0, found = -1, steps = -1;
    double z = 0;
    ASSERT_EQ(GM_GetDtmElevation(start, x, y, &p1, &p2, &p3, &z, &found, &steps), 0);
    if (!found) continue;  // outside the hull of the random points
    ++hits;
    const auto a = Xyz(p1), b = Xyz(p2), c = Xyz(p3);
    // The position lies in the triangle, and z is on its plane.
    const double area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    const double wb = ((x - a[0]) * (c[1] - a[1]) - (y - a[1]) * (c[0] - a[0])) / area;
    const double wc = ((b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])) / area;
    EXPECT_GE(wb, -1e-9);
    EXPECT_GE(wc, -1e-9);
    EXPECT_LE(wb + wc, 1 + 1e-9);
    EXPECT_NEAR(z, a[2] + wb * (b[2] - a[2]) + wc * (c[2] - a[2]), 1e-9);
    start = p1;  // the next walk starts where this one ended
  }
  EXPECT_GT(hits, 250);
  int p1 = -1, found = -1;
  double z = 0;
  ASSERT_EQ(GM_GetDtmElevation(network, 500, 500, &p1, nullptr, nullptr, &z, &found, nullptr), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(z, GM_NULL);
  EXPECT_EQ(GM_GetDtmElevation(987654, 50, 50, &p1, nullptr, nullptr, &z, &found, nullptr), GM_E_NOT_FOUND);
}

// A layer linked again without a change keeps its network; any change of its points, sets or
// boundary is linked afresh.
TEST_F(Networks, LinkingAgainFollowsEveryChangeOfTheLayer) {
  const int a = Point(0, 0, 1), b = Point(10, -1, 2), c = Point(20, 0, 3), d = Point(10, 1, 4);
  const int network = Link();
  const std::vector<int> before = Fan(b);
  EXPECT_EQ(Link(), network);
  EXPECT_EQ(Fan(b), before) << "unchanged";
  auto elevation = [&](double x, double y) {
    double z = 0;
    int found = -1;
    EXPECT_EQ(GM_GetDtmElevation(network, x, y, nullptr, nullptr, nullptr, &z, &found, nullptr), 0);
    return found ? z : GM_NULL;
  };
  EXPECT_NEAR(elevation(10, 0), 3, 1e-12);

  // A point moved in place.
  int record = RecordOf(d), number = 0;
  ASSERT_EQ(GM_PutPtRec(10, 1, 8, m_layer, 0, 0, 0, 0, &record, &number), 0);
  EXPECT_EQ(Link(), network);
  EXPECT_NEAR(elevation(10, 0), 5, 1e-12) << "the moved elevation";
  // A break line across the short diagonal.
  const int set = Set({a, c});
  Link();
  auto linked = [](int from, int to) {
    const std::vector<int> fan = Fan(from);
    return std::find(fan.begin(), fan.end(), to) != fan.end();
  };
  EXPECT_TRUE(linked(a, c));
  // The break line deleted again.
  ASSERT_EQ(GM_DeleteRecs(1, &set), 0);
  Link();
  EXPECT_FALSE(linked(a, c));
  // A new point inside.
  const int e = Point(10, 0, 20);
  Link();
  EXPECT_EQ(Fan(e).size(), 5u);
  EXPECT_NEAR(elevation(10, 0), 20, 1e-12);
}

TEST_F(Networks, BoundaryLeavesOutsidePointsAndTrianglesUnlinked) {
  // An L-shaped boundary; a point in its notch and one beyond it.
  const double outline[] = {0, 0, 20, 0, 20, 10, 10, 10, 10, 20, 0, 20, 0, 0};
  int boundary = 0;
  ASSERT_EQ(GM_NewPlineRec(m_layer, 0, 7, outline, &boundary), 0);
  std::vector<int> corners;
  for (int i = 0; i < 6; ++i) corners.push_back(Point(outline[2 * i], outline[2 * i + 1], 1));
  corners.push_back(corners.front());
  Set(corners);
  corners.pop_back();
  const int inside = Point(5, 5, 2), notch = Point(15, 15, 3), beyond = Point(30, 5, 4);
  Link();
  for (int outside : {notch, beyond}) {
    EXPECT_TRUE(Fan(outside).empty()) << outside;
    int edge = -1;
    EXPECT_EQ(GM_IsEdgePnt(outside, &edge), GM_E_NOT_FOUND) << "no network point";
  }
  // No triangle covers the notch: the inner corner (10, 10) is an outline point.
  int edge = -1;
  ASSERT_EQ(GM_IsEdgePnt(corners[3], &edge), 0);
  EXPECT_EQ(edge, 1);
  int found = -1;
  double z = 0;
  ASSERT_EQ(GM_GetDtmElevation(inside, 15, 15, nullptr, nullptr, nullptr, &z, &found, nullptr), 0);
  EXPECT_EQ(found, 0);
  ASSERT_EQ(GM_GetDtmElevation(inside, 15, 5, nullptr, nullptr, nullptr, &z, &found, nullptr), 0);
  EXPECT_EQ(found, 1);
  corners.push_back(inside);
  ExpectSoundFans(corners);
}

TEST_F(Networks, OfCoincidentPointsTheFirstIsLinked) {
  Point(0, 0, 1);
  Point(10, 0, 1);
  Point(0, 10, 1);
  const int first = Point(4, 4, 7), twin = Point(4, 4, 9);
  Point(10, 10, 1);
  Link();
  EXPECT_EQ(Fan(first).size(), 5u);
  EXPECT_TRUE(Fan(twin).empty());
  int edge = -1;
  EXPECT_EQ(GM_IsEdgePnt(twin, &edge), GM_E_NOT_FOUND);
  double z = 0;
  int found = 0;
  ASSERT_EQ(GM_GetDtmElevation(first, 4, 4, nullptr, nullptr, nullptr, &z, &found, nullptr), 0);
  EXPECT_EQ(z, 7);
}

TEST_F(Networks, LayersWithoutATriangleLinkToOutlinePointsWithoutLinks) {
  // One point; two; three in a line with a break line along them: no triangle anywhere.
  struct Case {
    std::vector<std::array<double, 2>> points;
    bool breakLine;
  } cases[] = {{{{5, 5}}, false}, {{{0, 0}, {10, 0}}, false}, {{{0, 0}, {5, 5}, {10, 10}}, true}};
  for (const Case& c : cases) {
    const int layer = MakeLayer(("Line " + std::to_string(c.points.size())).c_str());
    std::vector<int> records;
    for (const auto& p : c.points) records.push_back(MakePoint(layer, p[0], p[1], 1));
    int set = 0;
    if (c.breakLine) {
      ASSERT_EQ(GM_NewSetRec(layer, 0, static_cast<int>(records.size()), records.data(), &set), 0);
    }
    int network = 0;
    ASSERT_EQ(GM_DtmLink(layer, &network), 0) << c.points.size();
    EXPECT_EQ(GM_ValidPoint(network), 0);
    for (int record : records) {
      int number = 0, edge = -1;
      ASSERT_EQ(GM_PtRec2PtNum(record, &number), 0);
      EXPECT_TRUE(Fan(number).empty());
      ASSERT_EQ(GM_IsEdgePnt(number, &edge), 0);
      EXPECT_EQ(edge, 1);
    }
    int found = -1;
    ASSERT_EQ(GM_GetDtmElevation(network, 5, 5, nullptr, nullptr, nullptr, nullptr, &found, nullptr), 0);
    EXPECT_EQ(found, 0);
  }
}

TEST_F(Networks, PointNumbersReferencesAndTheNetworksLife) {
  const int a = Point(0, 0, 1);
  Point(10, 0, 1);
  Point(0, 10, 1);
  const int network = Link();
  int record = 0, number = 0;
  ASSERT_EQ(GM_PtNum2PtRec(a, &record), 0);
  ASSERT_EQ(GM_PtRec2PtNum(record, &number), 0);
  EXPECT_EQ(number, a);
  EXPECT_EQ(GM_PtNum2PtRec(99, &record), GM_E_NOT_FOUND);

  int reference = -1;
  ASSERT_EQ(GM_GetPntRefPnt(a, &reference), 0);
  EXPECT_EQ(reference, 0);
  ASSERT_EQ(GM_SetPntRefPnt(a, 42), 0);
  ASSERT_EQ(GM_GetPntRefPnt(a, &reference), 0);
  EXPECT_EQ(reference, 42);
  EXPECT_EQ(GM_SetPntRefPnt(99, 1), GM_E_NOT_FOUND);

  EXPECT_EQ(Link(), network) << "linking again keeps the handle";
  ASSERT_EQ(GM_DeleteLayer(m_layer), 0);
  EXPECT_EQ(GM_ValidPoint(network), GM_E_NOT_FOUND);
  int empty = 0;
  const int layer = MakeLayer("Empty");
  ASSERT_EQ(GM_DtmLink(layer, &empty), 0);
  EXPECT_EQ(GM_ValidPoint(empty), GM_E_NOT_FOUND) << "a network without points";
}

}  // namespace
}  // namespace marvek::designengine::testing
