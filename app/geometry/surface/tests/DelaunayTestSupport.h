/*
 * Helpers that check a triangulation's structure, reduce it to a set comparable with another one,
 * and supply repeatable random input. ExpectSound uses fatal assertions, which leave only the
 * function itself, so a caller looping over insertions must test HasFatalFailure to stop.
 */
#pragma once
// Checks of a triangulation's invariants and its triangles as comparable sets.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <vector>

#include "app/geometry/surface/DelaunayBase.h"

namespace delaunay_test {

// Every triangle clockwise, every neighbour link symmetric across the same edge, no triangle
// twice, and the hull list closed.
inline void ExpectSound(CFSDelaunayBase& tin) {
  std::set<std::array<int, 3>> seen;
  for (int t = 0; t < tin.GetTriangleCount(); ++t) {
    const CDelaunayTriangle& tri = tin.GetTriangle(t);
    ASSERT_LT(tin.Orient(tri.corner[0], tri.corner[1], tri.corner[2]), 0) << "triangle " << t << " not clockwise";
    std::array<int, 3> key{tri.corner[0], tri.corner[1], tri.corner[2]};
    std::sort(key.begin(), key.end());
    ASSERT_TRUE(seen.insert(key).second) << "triangle " << t << " twice";
    for (int k = 0; k < 3; ++k) {
      const int n = tri.neighbour[k];
      // A negative neighbour marks a hull edge, which has no link to return.
      if (n < 0) continue;
      ASSERT_LT(n, tin.GetTriangleCount());
      const CDelaunayTriangle& other = tin.GetTriangle(n);
      const int a = tri.corner[k], b = tri.corner[(k + 1) % 3];
      bool back = false;
      for (int m = 0; m < 3; ++m) {
        // Both triangles are clockwise, so they run along the shared edge in opposite directions:
        // if this one goes 1 to 2, the neighbour must go 2 to 1 and name t on that same edge.
        back = back || (other.corner[m] == b && other.corner[(m + 1) % 3] == a && other.neighbour[m] == t);
      }
      ASSERT_TRUE(back) << "link " << t << " -> " << n << " not returned";
    }
  }
  // An empty hull passes, as with a start of collinear points that has no triangles yet.
  const auto& hull = tin.GetHull();
  for (std::size_t h = 0; h < hull.size(); ++h) {
    const CDelaunayTriangle& tri = tin.GetTriangle(hull[h].triangle);
    ASSERT_EQ(tri.corner[hull[h].edge], hull[h].vertex);
    ASSERT_LT(tri.neighbour[hull[h].edge], 0);
    const int end = tri.corner[(hull[h].edge + 1) % 3];
    ASSERT_EQ(end, hull[(h + 1) % hull.size()].vertex) << "hull not closed at " << h;
  }
}

// The triangles as sets of their corners' positions.
using PlanTriangle = std::array<std::pair<double, double>, 3>;
inline std::set<PlanTriangle> Triangles(const CFSDelaunayBase& tin) {
  std::set<PlanTriangle> out;
  for (int t = 0; t < tin.GetTriangleCount(); ++t) {
    PlanTriangle key;
    for (int k = 0; k < 3; ++k) {
      const CTriVertex& v = tin.GetVertex(tin.GetTriangle(t).corner[k]);
      key[static_cast<std::size_t>(k)] = {v.x, v.y};
    }
    // Sorted positions make the key independent of vertex numbers and corner order, so networks
    // built in different insertion orders compare equal.
    std::sort(key.begin(), key.end());
    out.insert(key);
  }
  return out;
}

inline std::vector<CTriVertex> RandomPoints(int count, unsigned seed, double size = 1000.0) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> coordinate(0.0, size);
  std::uniform_real_distribution<double> height(90.0, 110.0);
  std::vector<CTriVertex> points;
  // Braces evaluate left to right, so x, y and height are drawn in a fixed order and a seed
  // repeats its points.
  for (int i = 0; i < count; ++i) points.push_back({coordinate(random), coordinate(random), height(random)});
  return points;
}

}  // namespace delaunay_test
