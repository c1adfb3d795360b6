// The surface base, the polyline pool and the line clipper: pieces inside a boundary, their ends
// stepped inside and given the boundary's elevation, the vertex rule, and random lines against
// shapely's intersection (scripts/clip_lines_shapely.py).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/geometry/surface/LineClipper.h"
#include "app/geometry/surface/Surface.h"
#include "platform/testing/TestSupport.h"

namespace {

CTriVertexArray Polyline(std::initializer_list<CTriVertex> points) {
  CTriVertexArray out;
  for (const CTriVertex& p : points) out.Add(p);
  return out;
}

std::vector<CTriVertex> Points(const CTriVertexArray& a) { return {a.GetData(), a.GetData() + a.GetSize()}; }

// A square 100 x 100 whose corners rise 10 m each, counter-clockwise from the origin.
const CTriVertexArray& Square() {
  static const CTriVertexArray square = Polyline({{0, 0, 10}, {100, 0, 20}, {100, 100, 30}, {0, 100, 40}});
  return square;
}

double DistanceToBoundary(const CTriVertexArray& polygon, const CTriVertex& p) {
  double best = 1e300;
  const int n = static_cast<int>(polygon.GetSize());
  for (int i = 0; i < n; ++i) {
    const CTriVertex& a = polygon[i];
    const CTriVertex& b = polygon[(i + 1) % n];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
  }
  return best;
}

TEST(SurfaceBase, TakesNothingAndMapsErrorsToTexts) {
  CFSSurface surface;
  EXPECT_FALSE(surface.AddBoundary(Square()));
  EXPECT_FALSE(surface.AddBreakLine(Square()));
  double value = 0;
  EXPECT_FALSE(surface.GetElevationAt({1, 1, 0}, value));
  EXPECT_FALSE(surface.GetSlopeAt({1, 1, 0}, value));
  EXPECT_EQ(surface.AddPoint(1, 2, 3), 0);
  EXPECT_EQ(surface.GetError(), 0);

  const struct {
    int code, text;
  } cases[] = {{1, 7901}, {12, 7912}, {13, 7921}, {14, 7921}, {17, 7921}, {18, 7915}, {24, 7921}, {30, 7929},
               {34, 7933}, {0, 7921}, {-1, 7921},
               // Codes none of the program's surfaces gives have no message of their own.
               {4, 7921}, {8, 7921}, {15, 7921}, {16, 7921}, {19, 7921}, {23, 7921}};
  for (const auto& c : cases) EXPECT_EQ(SurfaceErrorTextId(c.code), c.text) << c.code;
}

TEST(PolylinePool, GrowsBy32AndReusesEmptiedSlots) {
  CFSPolylinePool pool;
  EXPECT_EQ(pool.GetSlotCount(), 32);
  EXPECT_EQ(pool.GetUsedCount(), 0);
  const CTriVertexArray line = Polyline({{0, 0, 0}, {1, 1, 1}});
  for (int i = 0; i < 32; ++i) EXPECT_EQ(pool.Store(line), i);
  EXPECT_EQ(pool.GetSlotCount(), 32);
  EXPECT_EQ(pool.Store(line), 32);  // the 33rd
  EXPECT_EQ(pool.GetSlotCount(), 64);
  pool.Remove(5);
  EXPECT_TRUE(pool.GetAt(5).IsEmpty());
  EXPECT_EQ(pool.Store(Polyline({{7, 7, 7}, {8, 8, 8}})), 5);
  EXPECT_EQ(pool.GetAt(5)[0].x, 7);
  EXPECT_EQ(pool.GetUsedCount(), 33);
}

TEST(PointInPolygon, CrossingNumberAndVertexRule) {
  const struct {
    CTriVertex point;
    bool inside, insideWithVertexRule;
  } cases[] = {
      {{50, 50, 0}, true, true},
      {{150, 50, 0}, false, false},
      {{0.0005, 0.0005, 0}, true, false},  // within 0.001 of a vertex in x and y
      {{0.002, 0.0005, 0}, true, true},
      {{99.9995, 99.9991, 0}, true, false},
      {{50, 0, 0}, true, true},    // on the bottom edge: at or above its lower end
      {{50, 100, 0}, false, false},  // on the top edge: not below the upper end
      {{-0.0005, 50, 0}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
    EXPECT_EQ(PointInPolygon(c.point, Square(), false), c.inside);
    EXPECT_EQ(PointInPolygon(c.point, Square(), true), c.insideWithVertexRule);
  }
}

TEST(IsClearOfEdges, DistanceOnlyWhereThePointProjectsOntoAnEdge) {
  EXPECT_TRUE(IsClearOfEdges(Square(), {50, 50, 0}, 0.001));
  EXPECT_FALSE(IsClearOfEdges(Square(), {50, 0.0009, 0}, 0.001));
  EXPECT_TRUE(IsClearOfEdges(Square(), {50, 0.0011, 0}, 0.001));
  EXPECT_FALSE(IsClearOfEdges(Square(), {0.0005, 50, 0}, 0.001));  // the closing edge counts
  EXPECT_TRUE(IsClearOfEdges(Polyline({{0, 0, 0}, {10, 0, 0}}), {10.0005, 0, 0}, 0.001));  // beyond the end
  EXPECT_FALSE(IsClearOfEdges(Polyline({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}}), {50, 50, 0}, 0.001));  // no length
}

TEST(LineClipper, PiecesInsideTheBoundary) {
  CFSLineClipper clipper(&Square());
  // Wholly inside: one piece, unchanged.
  const CTriVertexArray inside = Polyline({{10, 10, 1}, {50, 20, 2}, {90, 80, 3}});
  ASSERT_TRUE(clipper.Clip(inside));
  ASSERT_EQ(clipper.Pieces().GetUsedCount(), 1);
  EXPECT_EQ(Points(clipper.Pieces().GetAt(0)).size(), 3u);
  EXPECT_EQ(clipper.Pieces().GetAt(0)[2].z, 3);

  // Leaves through the right edge and comes back: two pieces ending 0.005 inside, with the
  // edge's elevation (20 at y 0 to 30 at y 100).
  CFSLineClipper twice(&Square());
  ASSERT_TRUE(twice.Clip(Polyline({{20, 50, 5}, {150, 50, 5}, {150, 60, 5}, {20, 60, 5}})));
  ASSERT_EQ(twice.Pieces().GetUsedCount(), 2);
  const auto first = Points(twice.Pieces().GetAt(0));
  const auto second = Points(twice.Pieces().GetAt(1));
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(first[0].x, 20);
  EXPECT_NEAR(first[1].x, 99.995, 1e-9);
  EXPECT_EQ(first[1].y, 50);
  EXPECT_NEAR(first[1].z, 25, 1e-6);
  EXPECT_NEAR(second[0].x, 99.995, 1e-9);
  EXPECT_NEAR(second[0].z, 26, 1e-6);
  EXPECT_EQ(second[1].x, 20);

  // A point exactly on a boundary vertex is inside for clipping.
  CFSLineClipper corner(&Square());
  ASSERT_TRUE(corner.Clip(Polyline({{0, 0, 1}, {30, 30, 1}})));
  ASSERT_EQ(corner.Pieces().GetUsedCount(), 1);
  EXPECT_EQ(corner.Pieces().GetAt(0)[0].x, 0);
}

// A line almost along the right edge: stepped 0.005 at a time until 0.001 clear of it.
TEST(LineClipper, StepsInUntilClearOfTheBoundary) {
  const CTriVertex inner{99.9, 10, 0}, outer{100.13, 90, 0};
  CTriVertex out;
  ASSERT_TRUE(BoundaryCrossing(outer, inner, Square(), out));
  const double crossingY = 10 + 80 * (0.1 / 0.23);
  const double along = std::hypot(out.x - 100, out.y - crossingY);
  const double steps = along / kClipStep;
  EXPECT_NEAR(steps, std::round(steps), 1e-6);
  EXPECT_GT(std::round(steps), 1);
  EXPECT_GE(DistanceToBoundary(Square(), out), kClipClearance);
  // One step less was not yet clear.
  const double back = kClipStep / std::hypot(inner.x - out.x, inner.y - out.y);
  const CTriVertex before{out.x - (inner.x - out.x) * back, out.y - (inner.y - out.y) * back, 0};
  EXPECT_LT(DistanceToBoundary(Square(), before), kClipClearance);
  EXPECT_NEAR(out.z, 20 + out.y / 10, 1e-3);
}

TEST(LineClipper, RefusalsAndFailedCrossings) {
  CFSLineClipper none(nullptr);
  EXPECT_FALSE(none.Clip(Polyline({{0, 0, 0}, {1, 1, 0}})));
  CFSLineClipper clipper(&Square());
  EXPECT_FALSE(clipper.Clip(Polyline({{50, 50, 0}})));
  // Never inside: nothing stored, still true.
  EXPECT_TRUE(clipper.Clip(Polyline({{150, 50, 0}, {150, 150, 0}})));
  EXPECT_EQ(clipper.Pieces().GetUsedCount(), 0);
  // The crossing lies within 0.006 of the inner point: the piece ends without it.
  CTriVertex out;
  EXPECT_FALSE(BoundaryCrossing({150, 50, 0}, {99.997, 50, 0}, Square(), out));
  ASSERT_TRUE(clipper.Clip(Polyline({{50, 50, 0}, {99.997, 50, 0}, {150, 50, 0}, {150, 70, 0}, {50, 70, 0}})));
  ASSERT_EQ(clipper.Pieces().GetUsedCount(), 2);
  EXPECT_EQ(Points(clipper.Pieces().GetAt(0)).size(), 2u);  // 50 and 99.997: the piece does not run on outside
  EXPECT_EQ(clipper.Pieces().GetAt(0)[1].x, 99.997);
  // A crossed edge shorter than sqrt(0.001) fails the crossing.
  const CTriVertexArray notched = Polyline({{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {100.02, 50.02, 0}, {100, 100, 0}, {0, 100, 0}});
  EXPECT_FALSE(BoundaryCrossing({120, 50.01, 0}, {50, 50.01, 0}, notched, out));
}

// Random convex boundaries and random lines whose every segment crosses the boundary at most
// once: the pieces agree with shapely's intersection, each cut end lying on the segment a
// whole number of 0.005 steps inside shapely's end.
TEST(LineClipper, AgreesWithShapely) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("shapely"), "python3-shapely");
  std::mt19937 random(20261217);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto folder = marvek::testing::MakeTempSubdir("clip");
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // A convex polygon: points on a circle at sorted random angles.
    std::vector<double> angles(5 + round % 7);
    for (double& a : angles) a = unit(random) * 2 * M_PI;
    std::sort(angles.begin(), angles.end());
    CTriVertexArray boundary;
    for (double a : angles) boundary.Add({500 + 60 * std::cos(a), 300 + 60 * std::sin(a), 100 + 10 * unit(random)});
    const auto segmentCrossings = [&](const CTriVertex& a, const CTriVertex& b, CTriVertex& at) {
      int count = 0;
      for (int i = 0; i < boundary.GetSize(); ++i) {
        const CTriVertex& c = boundary[i];
        const CTriVertex& d = boundary[(i + 1) % boundary.GetSize()];
        const double den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
        if (std::fabs(den) < 1e-12) continue;
        const double t = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / den;
        const double u = ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / den;
        if (t < 0 || t > 1 || u < 0 || u > 1) continue;
        // Not at a corner, and not along the edge (at most 20 steps in).
        const double sine = std::fabs(den) / (std::hypot(b.x - a.x, b.y - a.y) * std::hypot(d.x - c.x, d.y - c.y));
        if (u < 0.01 || u > 0.99 || sine < 0.05) count += 10;
        at = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), 0};
        ++count;
      }
      return count;
    };
    std::vector<CTriVertexArray> lines;
    while (lines.size() < 10) {
      CTriVertexArray line;
      const int points = 2 + static_cast<int>(unit(random) * 5);
      while (line.GetSize() < points) {
        const CTriVertex p{420 + 160 * unit(random), 220 + 160 * unit(random), 0};
        if (DistanceToBoundary(boundary, p) < 0.05) continue;
        if (line.GetSize() > 0) {
          const CTriVertex& q = line[line.GetSize() - 1];
          CTriVertex at;
          const int crossings = segmentCrossings(q, p, at);
          const bool qInside = PointInPolygon(q, boundary, false), pInside = PointInPolygon(p, boundary, false);
          if (crossings > 1 || (qInside != pInside) != (crossings == 1)) continue;
          if (crossings == 1 && std::hypot(at.x - (qInside ? q.x : p.x), at.y - (qInside ? q.y : p.y)) < 0.05) continue;
        }
        line.Add(p);
      }
      lines.push_back(line);
    }

    std::ostringstream input;
    input.precision(17);
    for (int i = 0; i < boundary.GetSize(); ++i) input << boundary[i].x << ' ' << boundary[i].y << ' ';
    input << '\n';
    for (const auto& line : lines) {
      for (int i = 0; i < line.GetSize(); ++i) input << line[i].x << ' ' << line[i].y << ' ';
      input << '\n';
    }
    const auto in = marvek::testing::WriteFile(folder / "lines.txt", input.str());
    const auto outPath = folder / "pieces.txt";
    int status = 0;
    const std::string output = marvek::testing::RunCommand(
        "/usr/bin/python3 '" + (marvek::testing::SourceDir() / "scripts" / "clip_lines_shapely.py").string() + "' '" +
            in.string() + "' '" + outPath.string() + "'",
        status);
    ASSERT_EQ(status, 0) << output;
    std::ifstream expected(outPath);

    for (const auto& line : lines) {
      CFSLineClipper clipper(&boundary);
      ASSERT_TRUE(clipper.Clip(line));
      std::string row;
      std::getline(expected, row);
      const int count = std::stoi(row);
      ASSERT_EQ(clipper.Pieces().GetUsedCount(), count);
      for (int k = 0; k < count; ++k) {
        std::getline(expected, row);
        std::istringstream values(row);
        std::vector<CTriVertex> theirs;
        for (double x, y; values >> x >> y;) theirs.push_back({x, y, 0});
        const auto ours = Points(clipper.Pieces().GetAt(k));
        ASSERT_EQ(ours.size(), theirs.size());
        for (std::size_t i = 0; i < ours.size(); ++i) {
          const double apart = std::hypot(ours[i].x - theirs[i].x, ours[i].y - theirs[i].y);
          const bool end = i == 0 || i + 1 == ours.size();
          if (apart < 1e-6) continue;  // a point of the line itself
          ASSERT_TRUE(end) << "piece " << k << " point " << i;
          // Stepped inside along the segment: a whole number of steps, at most 20.
          const CTriVertex& next = ours[i == 0 ? 1 : i - 1];
          const double steps = apart / kClipStep;
          EXPECT_NEAR(steps, std::round(steps), 1e-4) << "piece " << k << " point " << i;
          EXPECT_LE(std::round(steps), 20);
          const double cross = (ours[i].x - theirs[i].x) * (next.y - theirs[i].y) -
                               (ours[i].y - theirs[i].y) * (next.x - theirs[i].x);
          EXPECT_NEAR(cross / std::hypot(next.x - theirs[i].x, next.y - theirs[i].y), 0, 1e-6);
          EXPECT_GE(DistanceToBoundary(boundary, ours[i]), kClipClearance);
        }
      }
    }
  }
}

}  // namespace
