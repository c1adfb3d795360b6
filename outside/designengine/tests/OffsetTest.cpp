// Parallel offsets of engine polylines: random open polylines against shapely's mitred offset,
// each vertex naming its source; folds over short segments dropping the vertices they pass over.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/EngineTestSupport.h"
#include "platform/testing/TestSupport.h"

namespace marvek::designengine::testing {
namespace {

using Offsets = EngineTest;

// Builds an engine polyline from the points in order and hands back its handle; the test that
// asked for it deletes it with GM_DeleteSarnic.
int Polyline(const std::vector<std::array<double, 2>>& points) {
  int polyline = 0, node = 0, limited = 0;
  EXPECT_EQ(GM_NewSarnic(&polyline), 0);
  for (const auto& p : points)
    EXPECT_EQ(GM_InsertPointSarnic(p[0], p[1], 0, polyline, 0, 1, 0, 0, 0, 0, 0, nullptr, &node, &limited), 0);
  return polyline;
}

struct Vertex {
  double x, y;
  int key;
};

// Reads a polyline back as coordinates and keys. Nodes are numbered from 1, so node n lands at
// index n - 1 of the result.
std::vector<Vertex> Vertices(int polyline) {
  int count = 0;
  EXPECT_EQ(GM_SarnicHead(polyline, nullptr, nullptr, &count), 0);
  std::vector<Vertex> out;
  for (int n = 1; n <= count; ++n) {
    Vertex v{};
    EXPECT_EQ(GM_SarnicNode(polyline, n, &v.x, &v.y, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(GM_SarnicNodeLabel(polyline, n, &v.key, nullptr, nullptr), 0);
    out.push_back(v);
  }
  return out;
}

TEST_F(Offsets, RandomPolylinesAgreeWithShapely) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("shapely"), "python3-shapely is not installed");
  // Polylines heading roughly east (within 60 degrees), segments 20 to 50 long, turns up to 100
  // degrees, offsets up to 5 either way: no folds and no crossings.
  std::mt19937_64 random(31);
  std::uniform_real_distribution<double> length(20, 50), heading(-M_PI / 3, M_PI / 3), distance(-5, 5);
  std::uniform_int_distribution<int> count(2, 12);
  struct Case {
    std::vector<std::array<double, 2>> points;
    double distance;
  };
  std::vector<Case> cases;
  std::ostringstream input;
  input.precision(17);
  for (int c = 0; c < 200; ++c) {
    Case k;
    k.points.push_back({1000, 2000});
    // A heading is drawn before the first segment so the loop can treat every segment alike. The
    // first turn has no vertex of its own and can only raise the limit.
    double previous = heading(random), limit = 1;
    for (int i = count(random); i > 0; --i) {
      double h = heading(random);
      const double turn = std::remainder(h - previous, 2 * M_PI);
      // Two headings within 60 degrees of east can differ by 120. From -60 to 60 the turn is cut
      // to 100, giving a heading of 40, still inside the range. At 100 degrees an offset of 5
      // takes 5 * tan(50) = 5.96 off a segment's end, 11.9 off both, less than the shortest length
      // of 20.
      if (std::fabs(turn) > 100 * M_PI / 180) h = previous + std::copysign(100 * M_PI / 180, turn);
      // A mitre reaches 1 / cos(turn / 2) times the offset: 1.56 for 100 degrees. The sharpest one
      // is kept, and twice that is passed on with the case.
      limit = std::max(limit, 1 / std::cos((h - previous) / 2));
      const double l = length(random);
      k.points.push_back({k.points.back()[0] + l * std::cos(h), k.points.back()[1] + l * std::sin(h)});
      previous = h;
    }
    k.distance = distance(random);
    input << k.distance << " " << 2 * limit;
    for (const auto& p : k.points) input << " " << p[0] << " " << p[1];
    input << "\n";
    cases.push_back(k);
  }
  const auto path = marvek::testing::WriteFile(marvek::testing::TempDir() / "offset_cases.txt", input.str());
  int status = -1;
  const std::string script = (marvek::testing::SourceDir() / "scripts" / "offset_lines_shapely.py").string();
  const std::string output = marvek::testing::RunCommand("/usr/bin/python3 '" + script + "' < '" + path.string() + "'", status);
  ASSERT_EQ(status, 0) << output;
  std::istringstream lines(output);
  for (std::size_t c = 0; c < cases.size(); ++c) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << c;
    ASSERT_NE(line, "multi") << c;
    std::istringstream values(line);
    std::vector<double> expected;
    // Reading stops at the first word that is not a number; the values alternate x and y, hence
    // the factor of two in the size check.
    for (double v; values >> v;) expected.push_back(v);
    const int polyline = Polyline(cases[c].points);
    int offset = 0;
    ASSERT_EQ(GM_OffsetSarnic(polyline, cases[c].distance, &offset), 0);
    // With no vertex dropped, vertex i of the offset belongs to vertex i of the source, so the
    // keys can be compared by index.
    const auto ours = Vertices(offset), sources = Vertices(polyline);
    ASSERT_EQ(ours.size() * 2, expected.size()) << c;
    for (std::size_t i = 0; i < ours.size(); ++i) {
      EXPECT_NEAR(ours[i].x, expected[2 * i], 1e-9) << c << " vertex " << i;
      EXPECT_NEAR(ours[i].y, expected[2 * i + 1], 1e-9) << c << " vertex " << i;
      EXPECT_EQ(ours[i].key, sources[i].key) << "each vertex names its source";
    }
    GM_DeleteSarnic(polyline);
    GM_DeleteSarnic(offset);
  }
}

TEST_F(Offsets, FoldsDropTheVerticesTheyPassOver) {
  // East, then a short piece south-east, then south: offset 2 into the bend the short piece runs
  // backwards, so its end vertex goes and the line from (10, 0) to (11, -11) is offset instead.
  const int bend = Polyline({{0, 0}, {10, 0}, {11, -1}, {11, -11}});
  int offset = 0;
  // A positive distance lies to the right of the direction of travel. The short piece is 1.41 long
  // and turns 45 degrees at both ends, so it would lose 2 * tan(22.5) = 0.83 at each, 1.66 in all,
  // and run backwards.
  ASSERT_EQ(GM_OffsetSarnic(bend, 2, &offset), 0);
  const auto sources = Vertices(bend), ours = Vertices(offset);
  ASSERT_EQ(ours.size(), 3u);
  EXPECT_EQ(ours[0].key, sources[0].key);
  EXPECT_EQ(ours[1].key, sources[1].key);
  EXPECT_EQ(ours[2].key, sources[3].key) << "the vertex at (11, -1) is dropped";
  const double l = std::sqrt(122.0), bx = -11 / l, by = -1 / l;  // right normal of (1, -11)
  // The mitred vertex is p + d * (a + b) / (1 + a . b) for unit normals a and b. Here by is
  // -0.0905, so the divisor is 1.0905 and the vertex falls at (8.174, -2), still on the offset of
  // the first line.
  const double along = 1 + by * -1;                              // 1 + a . b with a = (0, -1)
  EXPECT_NEAR(ours[0].y, -2, 1e-12);
  EXPECT_NEAR(ours[1].x, 10 + 2 * bx / along, 1e-12);
  EXPECT_NEAR(ours[1].y, 2 * (by - 1) / along, 1e-12);
  EXPECT_NEAR(ours[2].x, 11 + 2 * bx, 1e-12);
  EXPECT_NEAR(ours[2].y, -11 + 2 * by, 1e-12);
  const int u = Polyline({{0, 0}, {10, 0}, {10, -1}, {0, -1}});
  // Outward the same U keeps every vertex: a mitre at each corner.
  int outward = 0;
  // The U turns right at both corners, so a negative distance, to the left, lies outside it. Its
  // middle side grows from 1 to 5, from y = 2 down to y = -3, and nothing folds.
  ASSERT_EQ(GM_OffsetSarnic(u, -2, &outward), 0);
  const auto out = Vertices(outward);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_NEAR(out[1].x, 12, 1e-12);
  EXPECT_NEAR(out[1].y, 2, 1e-12);
  EXPECT_NEAR(out[2].x, 12, 1e-12);
  EXPECT_NEAR(out[2].y, -3, 1e-12);
  int bad = 0;
  EXPECT_EQ(GM_OffsetSarnic(u, NAN, &bad), GM_E_ARGUMENT);
  GM_DeleteSarnic(bend);
  GM_DeleteSarnic(u);
  GM_DeleteSarnic(offset);
  GM_DeleteSarnic(outward);
}

}  // namespace
}  // namespace marvek::designengine::testing
