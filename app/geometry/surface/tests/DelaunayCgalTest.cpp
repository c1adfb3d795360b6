// The own triangulator against CGAL's: on random points in general position its triangles are
// CGAL's Delaunay triangles, and with random non-crossing break lines forced in, CGAL's
// constrained Delaunay triangles.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "app/foundation/values/PlaneGeometry.h"
#include "app/foundation/values/PlanPredicates.h"
#include "app/geometry/surface/DelaunayBase.h"
#include "app/geometry/surface/tests/DelaunayTestSupport.h"
#include "platform/testing/TestSupport.h"

#ifdef MARVEK_HAVE_CGAL
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#endif

namespace {

using delaunay_test::PlanTriangle;

#ifdef MARVEK_HAVE_CGAL
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

// Faces at the infinite vertex are left out, since they only close the hull and have no
// counterpart in the own network. The key has the same form as the one Triangles builds: positions
// only, without height.
template <typename Triangulation>
std::set<PlanTriangle> CgalTriangles(const Triangulation& triangulation) {
  std::set<PlanTriangle> out;
  for (auto face = triangulation.finite_faces_begin(); face != triangulation.finite_faces_end(); ++face) {
    PlanTriangle key;
    for (int k = 0; k < 3; ++k) {
      const auto& p = face->vertex(k)->point();
      key[static_cast<std::size_t>(k)] = {p.x(), p.y()};
    }
    // Sorting drops the starting corner and the turning sense. CGAL lists corners counterclockwise
    // and the own network clockwise, so unsorted keys would never match.
    std::sort(key.begin(), key.end());
    out.insert(key);
  }
  return out;
}
#endif

// Random segments between nearby points, none crossing or touching another except at a shared
// end, and none passing near a third point.
std::vector<std::pair<int, int>> RandomBreakLines(const std::vector<CTriVertex>& points, int wanted, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(points.size()) - 1);
  const auto at = [&](int i) { return CLocation(points[i].x, points[i].y, 0); };
  std::vector<std::pair<int, int>> lines;
  // The attempts are bounded, so fewer lines than wanted may come back: for 60 wanted it gives up
  // after 6000 draws. The caller has to check the size.
  for (int attempt = 0; attempt < 100 * wanted && static_cast<int>(lines.size()) < wanted; ++attempt) {
    const int a = pick(random), b = pick(random);
    if (a == b || Distance2D(at(a), at(b)) > 120) continue;
    bool clear = true;
    for (const auto& [c, d] : lines) {
      // Lines with a common end always meet there, so that pair is tested with the last argument
      // false and unrelated pairs with true. The same pair of points, in either direction, is
      // dropped because it would be one edge listed twice.
      const bool shared = a == c || a == d || b == c || b == d;
      if ((c == a && d == b) || (c == b && d == a) || (!shared && SegmentsIntersect(at(a), at(b), at(c), at(d), true)) ||
          (shared && SegmentsIntersect(at(a), at(b), at(c), at(d), false))) {
        clear = false;
        break;
      }
    }
    for (int i = 0; i < static_cast<int>(points.size()) && clear; ++i) {
      // A third point on the segment would make InsertBreakLine store two lines for one, and the
      // count compared at the end of the constrained test would no longer agree.
      if (i != a && i != b && PointLineDistance(at(a), at(b), at(i)) < 0.01 && ProjectsOntoSegment(at(a), at(b), at(i))) {
        clear = false;
      }
    }
    if (clear) lines.emplace_back(a, b);
  }
  return lines;
}

// Equal sets can be expected only because the Delaunay triangulation is unique when no four points
// lie on one circle, which random coordinates practically ensure.
TEST(DelaunayAgainstCgal, RandomPointsGiveCgalsTriangles) {
#ifndef MARVEK_HAVE_CGAL
  MARVEK_PEER_ABSENT("CGAL (libcgal-dev)");
#else
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const auto points = delaunay_test::RandomPoints(800, seed);
    CFSDelaunayBase own;
    // A refused point would be missing here but present in CGAL's network, so it ends the test
    // before the sets are compared.
    for (const CTriVertex& p : points) ASSERT_GE(own.InsertPoint(p.x, p.y, p.z), 0);
    CGAL::Delaunay_triangulation_2<Kernel> cgal;
    for (const CTriVertex& p : points) cgal.insert(Kernel::Point_2(p.x, p.y));
    EXPECT_EQ(delaunay_test::Triangles(own), CgalTriangles(cgal));
  }
#endif
}

TEST(DelaunayAgainstCgal, ForcedBreakLinesGiveCgalsConstrainedTriangles) {
#ifndef MARVEK_HAVE_CGAL
  MARVEK_PEER_ABSENT("CGAL (libcgal-dev)");
#else
  for (unsigned seed : {4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    const auto points = delaunay_test::RandomPoints(600, seed);
    const auto lines = RandomBreakLines(points, 60, seed);
    // Guards against a nearly unconstrained run, as RandomBreakLines may return fewer than the 60
    // asked for.
    ASSERT_GE(lines.size(), 30u);
    CFSDelaunayBase own;
    std::vector<int> index;
    ASSERT_EQ(own.InsertPoints(points, &index), 600);
    // Lines hold positions in points, while the triangulator wants its own vertex numbers, so
    // index translates them.
    for (const auto& [a, b] : lines) ASSERT_TRUE(own.InsertBreakLine(index[a], index[b]));
    delaunay_test::ExpectSound(own);
    CGAL::Constrained_Delaunay_triangulation_2<Kernel> cgal;
    for (const CTriVertex& p : points) cgal.insert(Kernel::Point_2(p.x, p.y));
    for (const auto& [a, b] : lines) {
      // The ends repeat coordinates already inserted, so CGAL reuses those vertices and adds none.
      cgal.insert_constraint(Kernel::Point_2(points[a].x, points[a].y), Kernel::Point_2(points[b].x, points[b].y));
    }
    EXPECT_EQ(delaunay_test::Triangles(own), CgalTriangles(cgal));
    EXPECT_EQ(own.GetBreakLines().size(), lines.size());
  }
#endif
}

}  // namespace
