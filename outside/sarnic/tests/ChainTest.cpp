// Chains of lines, arcs and spirals built through the polyline-segment calls: stations, tangents,
// linearising, point in region, extents and the inserts' answers.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "outside/sarnic/Chain.h"
#include "outside/sarnic/Sarnic.h"
#include "outside/ternix/Clothoid.h"
#include "outside/ternix/Ternix.h"

namespace marvek::sarnic {
namespace {

constexpr double kPi = std::numbers::pi;

// A chain behind a handle, deleted at the end of the test.
class ChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto lock = Lock();
    m_handle = NewChain(std::make_unique<Chain>());
  }
  void TearDown() override {
    auto lock = Lock();
    DeleteChain(m_handle);
  }
  const Chain& TheChain() {
    auto lock = Lock();
    return *FindChain(m_handle);
  }
  int Start(double x, double y) {
    int limited = -1;
    return SRNC_InsertNodeSarnic(m_handle, 1, 1, x, y, &limited);
  }
  int Point(double x, double y, int* limited = nullptr) {
    return SRNC_InsertPointSarnic(m_handle, 1, x, y, 1, 22, 0, 0, 0, 0, limited);
  }
  static void Traverse(double x, double y, double azimuth, double distance, double& outX, double& outY) {
    ASSERT_EQ(GEO_TraversePolar(&x, &y, &azimuth, &distance, &outX, &outY), 0);
  }

  // Line 100 north from (1000, 2000); clockwise arc of radius 50 through 90 degrees; outgoing
  // spiral from radius 50 to a straight over 40, clockwise; line of 30 along its end tangent.
  // Points of arc and spiral computed as the key-in lists compute them.
  void BuildMixedChain() {
    ASSERT_EQ(Start(1000, 2000), 1);
    ASSERT_EQ(Point(1000, 2100), 2);
    double cx, cy, ex, ey;
    Traverse(1000, 2100, 90, 50, cx, cy);
    Traverse(cx, cy, std::fmod(50 * kPi / 2 / 50 * 180 / kPi + 90 + 180, 360), 50, ex, ey);
    int limited = -1;
    ASSERT_EQ(SRNC_InsertArcSarnic(0, m_handle, 1, cx, cy, ex, ey, 1, 22, 0, 0, 0, 0, 0, &limited), 3);
    const double r1 = 50, r2 = 0, length = 40;
    double deflection, px, py, t1, t2, a, chord;
    ASSERT_EQ(GEO_ParametersOfSpiral(0, &r1, &r2, &length, &deflection, &px, &py, &t1, &t2, &a, &chord), 0);
    std::swap(t1, t2);  // an outgoing spiral: the tangents the other way round
    double ix, iy, sx, sy;
    Traverse(ex, ey, 90, t1, ix, iy);
    Traverse(ix, iy, 90 + deflection, t2, sx, sy);
    ASSERT_EQ(Point(sx, sy), 4);
    ASSERT_EQ(SRNC_FormSegmentSarnic(m_handle, 1, 4, 1, 0, ix, iy, r1, r2, length, &limited), 0);
    m_endAzimuth = 90 + deflection;
    double lx, ly;
    Traverse(sx, sy, m_endAzimuth, 30, lx, ly);
    ASSERT_EQ(Point(lx, ly), 5);
  }

  int m_handle = 0;
  double m_endAzimuth = 0;
};

TEST_F(ChainTest, StationsAndTangentsOfLinesArcsAndSpiralsFollowTheirLengths) {
  BuildMixedChain();
  const Chain& chain = TheChain();
  const double expected[] = {0, 100, 100 + 25 * kPi, 140 + 25 * kPi, 170 + 25 * kPi};
  const Segment kinds[] = {Segment::Start, Segment::Line, Segment::Arc, Segment::Spiral, Segment::Line};
  ASSERT_EQ(chain.Nodes().size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(chain.Nodes()[i].station, expected[i], 1e-9) << i;
    EXPECT_EQ(chain.Nodes()[i].arriving, kinds[i]) << i;
  }
  EXPECT_NEAR(chain.Length(), 170 + 25 * kPi, 1e-9);

  // Tangent azimuths and curvatures leaving each node; -1 answers the backward azimuth at the end.
  struct Case {
    int node;
    double azimuth, curvature;
  } cases[] = {{1, 0, 0}, {2, 0, 1 / 50.0}, {3, 90, 1 / 50.0}, {4, m_endAzimuth, 0}, {5, m_endAzimuth, 0},
               {-1, m_endAzimuth + 180, 0}};
  for (const Case& c : cases) {
    double azimuth = -1, curvature = -1;
    ASSERT_EQ(SRNC_AzimuthRateOfSarnic(m_handle, 1, c.node, &azimuth, &curvature), 0) << c.node;
    EXPECT_NEAR(azimuth, c.azimuth, 1e-9) << c.node;
    EXPECT_NEAR(curvature, c.curvature, 1e-9) << c.node;
  }

  // Places along: the middle of the arc, and on the spiral where its curvature has halved.
  const Place middle = chain.At(100 + 12.5 * kPi);
  EXPECT_NEAR(middle.x, 1050 - 50 * std::cos(kPi / 4), 1e-9);
  EXPECT_NEAR(middle.y, 2100 + 50 * std::sin(kPi / 4), 1e-9);
  EXPECT_NEAR(std::hypot(middle.dx, middle.dy), 1, 1e-12);
  EXPECT_NEAR(chain.At(120 + 25 * kPi).curvature, 1 / 100.0, 1e-12);
}

TEST_F(ChainTest, LinearisedChainStaysWithinItsDeviation) {
  BuildMixedChain();
  const Chain original = TheChain();
  Chain chords = original;
  ASSERT_EQ(chords.Linearize(0.030, 0.030, 100), Status::Ok);
  EXPECT_GT(chords.Nodes().size(), original.Nodes().size());
  EXPECT_NEAR(chords.Length(), original.Length(), 1e-9) << "stations stay those of the curves";
  for (const Node& node : chords.Nodes()) EXPECT_EQ(node.arriving, node.arriving == Segment::Start ? Segment::Start : Segment::Line);

  // Every point of the curves lies within 0.030 of a chord.
  for (double along = 0; along <= original.Length(); along += 0.05) {
    const Place p = original.At(along);
    double nearest = 1e9;
    for (std::size_t i = 1; i < chords.Nodes().size(); ++i) {
      const Node& a = chords.Nodes()[i - 1];
      const Node& b = chords.Nodes()[i];
      const double ex = b.x - a.x, ey = b.y - a.y, squared = ex * ex + ey * ey;
      const double t = squared > 0 ? std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / squared, 0.0, 1.0) : 0;
      nearest = std::min(nearest, std::hypot(p.x - a.x - t * ex, p.y - a.y - t * ey));
    }
    EXPECT_LE(nearest, 0.030) << along;
  }

  // At most two chords per curve: fewer nodes, and the curve's ends stay nodes.
  Chain coarse = original;
  ASSERT_EQ(coarse.Linearize(0.030, 0.030, 2), Status::Ok);
  EXPECT_EQ(coarse.Nodes().size(), 7u);
  EXPECT_EQ(coarse.Nodes().back().x, original.Nodes().back().x);
  coarse = original;
  coarse.SetNodeLimit(6);
  EXPECT_EQ(coarse.Linearize(0.030, 0.030, 2), Status::Limit);
  EXPECT_EQ(coarse.Nodes().size(), original.Nodes().size()) << "unchanged";
}

TEST_F(ChainTest, PointInRegionByWindingWithTheOutlineCountingAsOn) {
  // A concave region: an L of lines, then a D of a line and a half circle, each both ways round.
  struct Region {
    std::vector<std::array<double, 2>> corners;  // closed ring of lines
  };
  auto lines = [](const std::vector<std::array<double, 2>>& ring) {
    Chain chain;
    for (const auto& p : ring) chain.AppendPoint(p[0], p[1], kNull);
    return chain;
  };
  const std::vector<std::array<double, 2>> shape = {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}, {0, 0}};
  std::vector<std::array<double, 2>> reversed(shape.rbegin(), shape.rend());
  Chain dShape;
  dShape.AppendPoint(0, -5, kNull);
  dShape.AppendPoint(0, 5, kNull);
  ASSERT_EQ(dShape.AppendArc(0, 0, 0, -5, 1), Status::Ok);  // clockwise through (5, 0)
  Chain dReversed;
  dReversed.AppendPoint(0, 5, kNull);
  dReversed.AppendPoint(0, -5, kNull);
  ASSERT_EQ(dReversed.AppendArc(0, 0, 0, 5, -1), Status::Ok);

  struct Case {
    const Chain* region;
    double x, y;
    int expected;
    const char* what;
  };
  const Chain l = lines(shape), lBack = lines(reversed);
  const Case cases[] = {
      {&l, 2, 2, kInside, "in the corner of the L"},       {&l, 7, 7, kOutside, "in the notch of the L"},
      {&l, 2, 8, kInside, "in the upright"},               {&l, 11, 2, kOutside, "beyond the foot"},
      {&l, 10, 2, kOnOutline, "on an edge"},                {&l, 4, 4, kOnOutline, "on the concave vertex"},
      {&l, 0, 0, kOnOutline, "on the first vertex"},       {&lBack, 2, 2, kInside, "reversed: inside"},
      {&lBack, 7, 7, kOutside, "reversed: in the notch"},  {&dShape, 4, 0, kInside, "in the bulge of the arc"},
      {&dShape, 5, 0, kOnOutline, "on the arc"},           {&dShape, 4, 3.5, kOutside, "beyond the arc"},
      {&dShape, -0.1, 0, kOutside, "behind the straight"}, {&dShape, 3, 3.9, kInside, "just inside the arc"},
      {&dReversed, 4, 0, kInside, "reversed D: bulge"},    {&dReversed, 4, 3.5, kOutside, "reversed D: beyond"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.region->Locate(c.x, c.y), c.expected) << c.what;
  EXPECT_TRUE(l.IsClosed());
  Chain open = lines({{0, 0}, {10, 0}, {10, 10}});
  EXPECT_FALSE(open.IsClosed());
}

// Random polygons of lines at survey coordinates, some crossing themselves, against the winding
// number worked out from the turning angle of every side seen from the point.
TEST_F(ChainTest, InsideOrOutsideAgreesWithTheTurningOfTheSidesOnRandomPolygons) {
  std::uint32_t seed = 4242;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;
  };
  int inside = 0, points = 0;
  for (int round = 0; round < 60; ++round) {
    std::vector<std::array<double, 2>> ring;
    const int n = 3 + static_cast<int>(next() * 20);
    for (int i = 0; i < n; ++i) ring.push_back({500000 + next() * 100, 5000000 + next() * 100});
    ring.push_back(ring.front());
    Chain chain;
    for (const auto& p : ring) chain.AppendPoint(p[0], p[1], kNull);
    for (int k = 0; k < 50; ++k) {
      const double x = 499990 + next() * 120, y = 4999990 + next() * 120;
      double turning = 0;
      for (std::size_t i = 1; i < ring.size(); ++i) {
        const double ax = ring[i - 1][0] - x, ay = ring[i - 1][1] - y, bx = ring[i][0] - x, by = ring[i][1] - y;
        turning += std::atan2(ax * by - ay * bx, ax * bx + ay * by);
      }
      const int expected = std::fabs(turning) > kPi ? kInside : kOutside;
      const int located = chain.Locate(x, y);
      if (located == kOnOutline) continue;  // a random point exactly on a side: not compared
      ++points;
      inside += located == kInside;
      EXPECT_EQ(located, expected) << "round " << round << " point " << k;
    }
  }
  EXPECT_GT(inside, points / 10) << "enough points inside";
  EXPECT_LT(inside, points * 9 / 10) << "enough points outside";
}

TEST_F(ChainTest, ExtentsReachTheFarthestPointsOfArcsAndSpirals) {
  Chain arc;
  arc.AppendPoint(10, 0, kNull);
  ASSERT_EQ(arc.AppendArc(0, 0, 0, -10, -1), Status::Ok);  // 270 degrees counter-clockwise
  const Box box = arc.Extents();
  EXPECT_NEAR(box.minX, -10, 1e-12);
  EXPECT_NEAR(box.maxX, 10, 1e-12);
  EXPECT_NEAR(box.minY, -10, 1e-12);
  EXPECT_NEAR(box.maxY, 10, 1e-12);

  // A spiral from a straight to a radius of 30 over 100 turns through 95 degrees: it rises above
  // its end node before it comes back.
  ASSERT_EQ(Start(0, 0), 1);
  const double r1 = 0, r2 = 30, length = 100;
  double deflection, px, py, t1, t2, a, chord;
  ASSERT_EQ(GEO_ParametersOfSpiral(0, &r1, &r2, &length, &deflection, &px, &py, &t1, &t2, &a, &chord), 0);
  double ix, iy, ex, ey;
  Traverse(0, 0, 0, t1, ix, iy);
  Traverse(ix, iy, deflection, t2, ex, ey);
  ASSERT_EQ(Point(ex, ey), 2);
  int limited = -1;
  ASSERT_EQ(SRNC_FormSegmentSarnic(m_handle, 1, 4, 1, 0, ix, iy, r1, r2, length, &limited), 0);
  const Chain& chain = TheChain();
  const Box spiral = chain.Extents();
  double maxY = -1e9, maxX = -1e9;
  for (int i = 0; i <= 100000; ++i) {
    const Place p = chain.At(chain.Length() * i / 100000);
    maxY = std::max(maxY, p.y);
    maxX = std::max(maxX, p.x);
  }
  EXPECT_GT(maxY, ey + 0.1) << "the spiral rises above its end";
  EXPECT_NEAR(spiral.maxY, maxY, 1e-6);
  EXPECT_NEAR(spiral.maxX, maxX, 1e-6);
  EXPECT_EQ(spiral.minX, 0);
  EXPECT_EQ(spiral.minY, 0);
}

TEST_F(ChainTest, InsertsAnswerNodeNumbersAndFlagTheNodeLimit) {
  {
    auto lock = Lock();
    FindChain(m_handle)->SetNodeLimit(3);
  }
  int limited = -1;
  EXPECT_EQ(SRNC_InsertNodeSarnic(m_handle, 1, 1, 0, 0, &limited), 1);
  EXPECT_EQ(Point(0, 10, &limited), 2);
  EXPECT_EQ(limited, 0);
  // An arc whose end is off its circle is refused without the limit flag.
  EXPECT_EQ(SRNC_InsertArcSarnic(0, m_handle, 1, 10, 10, 20, 11, 1, 22, 0, 0, 0, 0, 0, &limited), 0);
  EXPECT_EQ(limited, 0);
  EXPECT_EQ(SRNC_InsertArcSarnic(0, m_handle, 1, 10, 10, 20, 10, 1, 22, 0, 0, 0, 0, 0, &limited), 3);
  EXPECT_EQ(Point(30, 10, &limited), 0);
  EXPECT_EQ(limited, 1);
  EXPECT_EQ(SRNC_InsertArcSarnic(0, m_handle, 1, 25, 10, 30, 10, 1, 22, 0, 0, 0, 0, 0, &limited), 0);
  EXPECT_EQ(limited, 1);
  // A spiral that does not reach its end node is refused, and the line stays.
  EXPECT_EQ(SRNC_FormSegmentSarnic(m_handle, 1, 4, 1, 0, 25, 10, 0, 100, 10, &limited), 1);
  EXPECT_EQ(SRNC_InsertNodeSarnic(987654, 1, 1, 0, 0, &limited), 0) << "no such polyline";
  EXPECT_EQ(limited, 0);
}

}  // namespace
}  // namespace marvek::sarnic
