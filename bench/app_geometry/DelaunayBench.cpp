// The own triangulator beside CGAL's on the same points: 1,000,000 uniform points, and the same
// with 2,000 short non-crossing break lines forced in. The own bulk build sorts along a Hilbert
// curve; CGAL's range insertion sorts spatially too. Before timing, CGAL's vertices and
// triangles are checked to be as many as the own triangulator's.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "app/foundation/values/PlanPredicates.h"
#include "app/geometry/surface/DelaunayBase.h"
#include "bench/PeerCheck.h"

#ifdef MARVEK_HAVE_CGAL
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#endif

namespace {

// The list is cached under its count: asking for another count refills the same vector, so a
// reference from an earlier call then shows the new points. The generator is seeded afresh at each
// refill, so a given count yields the same points whichever benchmark asks first.
const std::vector<CTriVertex>& Points(std::size_t count) {
  static std::vector<CTriVertex> points;
  if (points.size() != count) {
    std::mt19937 random(42);
    std::uniform_real_distribution<double> coordinate(0.0, 10000.0);
    points.clear();
    for (std::size_t i = 0; i < count; ++i) points.push_back({coordinate(random), coordinate(random), 100.0});
  }
  return points;
}

// Break lines from a point to one of the next points in x (sorted order keeps them short),
// checked against each other so that none crosses another.
const std::vector<std::pair<int, int>>& BreakLines(const std::vector<CTriVertex>& points, int wanted) {
  static std::vector<std::pair<int, int>> lines;
  // The first call fixes the list, and later calls return it whatever they pass. The pairs are
  // positions in the points of that first call; the benchmarks that use them all ask for 1,000,000
  // points and 2,000 lines.
  if (!lines.empty()) return lines;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(points.size()) - 1);
  // Height is set to 0 because distances and crossings matter only in plan.
  const auto at = [&](int i) { return CLocation(points[i].x, points[i].y, 0); };
  // This ends only once enough lines are found, so the points must leave room for that many
  // separate short lines.
  while (static_cast<int>(lines.size()) < wanted) {
    const int a = pick(random);
    int b = -1;
    double best = 1e300;
    for (int k = 0; k < 200; ++k) {  // the nearest of a few candidates
      const int c = pick(random);
      const double d = Distance2D(at(a), at(c));
      if (c != a && d < best) best = d, b = c;
    }
    // With 200 random picks in a 10,000 square, the nearest lies typically about 350 away (half of
    // 10,000 / sqrt(200)), so 400 keeps many tries and drops the rest. It also catches the case
    // where every pick was a itself: best is then still 1e300, and b = -1 never reaches at().
    if (best > 400) continue;
    bool clear = true;
    for (const auto& [c, d] : lines) {
      // Shared ends are tested by index as well, so no point serves two lines and the same line
      // cannot be taken twice.
      if (SegmentsIntersect(at(a), at(b), at(c), at(d), true) || a == c || a == d || b == c || b == d) clear = false;
    }
    if (clear) lines.emplace_back(a, b);
  }
  return lines;
}

// The points are made before the loop, while building and destroying the triangulation fall within
// each timed pass.
void BM_OwnDelaunay(benchmark::State& state) {
  const auto& points = Points(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    CFSDelaunayBase tin;
    benchmark::DoNotOptimize(tin.InsertPoints(points));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OwnDelaunay)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_OwnDelaunayWithBreakLines(benchmark::State& state) {
  const auto& points = Points(static_cast<std::size_t>(state.range(0)));
  const auto& lines = BreakLines(points, 2000);
  for (auto _ : state) {
    CFSDelaunayBase tin;
    std::vector<int> index;
    tin.InsertPoints(points, &index);
    int forced = 0;
    // The pairs are positions in points, and index turns them into the triangulation's own vertex
    // numbers. Counting the successes gives the loop a result to hand to DoNotOptimize.
    for (const auto& [a, b] : lines) forced += tin.InsertBreakLine(index[a], index[b]) ? 1 : 0;
    benchmark::DoNotOptimize(forced);
  }
}
BENCHMARK(BM_OwnDelaunayWithBreakLines)->Arg(1000000)->Unit(benchmark::kMillisecond);

#ifdef MARVEK_HAVE_CGAL
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

// The own triangulation's vertices and triangles against CGAL's.
bool SameAsOwn(benchmark::State& state, const CFSDelaunayBase& own, std::size_t vertices, std::size_t faces) {
  // Only counts are compared, not which triangles were formed. A full triangulation of n points
  // with h of them on the hull has 2n - 2 - h triangles, so forcing break lines between existing
  // vertices without crossings leaves the count as it was.
  bench::Difference difference;
  difference.Add(own.GetVertexCount(), static_cast<double>(vertices));
  difference.Add(own.GetTriangleCount(), static_cast<double>(faces));
  return bench::PeerAgrees(state, difference, 0, "vertices or triangles");
}

// The order is kept, so the index pairs of BreakLines apply to this vector too. Heights are
// dropped, as the CGAL kernel point is planar.
std::vector<Kernel::Point_2> CgalPoints(const std::vector<CTriVertex>& points) {
  std::vector<Kernel::Point_2> out;
  out.reserve(points.size());
  for (const CTriVertex& p : points) out.emplace_back(p.x, p.y);
  return out;
}

void BM_CgalDelaunay(benchmark::State& state) {
  const auto points = CgalPoints(Points(static_cast<std::size_t>(state.range(0))));
  {
    CGAL::Delaunay_triangulation_2<Kernel> cgal;
    cgal.insert(points.begin(), points.end());
    CFSDelaunayBase own;
    own.InsertPoints(Points(static_cast<std::size_t>(state.range(0))));
    // A mismatch returns before the timed loop, so no time is reported for unlike work. The
    // enclosing block frees both triangulations before timing starts.
    if (!SameAsOwn(state, own, cgal.number_of_vertices(), cgal.number_of_faces())) return;
  }
  for (auto _ : state) {
    CGAL::Delaunay_triangulation_2<Kernel> cgal;
    cgal.insert(points.begin(), points.end());
    benchmark::DoNotOptimize(cgal.number_of_faces());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CgalDelaunay)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_CgalDelaunayWithBreakLines(benchmark::State& state) {
  const auto& own = Points(static_cast<std::size_t>(state.range(0)));
  const auto points = CgalPoints(own);
  const auto& lines = BreakLines(own, 2000);
  {
    CGAL::Constrained_Delaunay_triangulation_2<Kernel> cgal;
    cgal.insert(points.begin(), points.end());
    for (const auto& [a, b] : lines) cgal.insert_constraint(points[a], points[b]);
    CFSDelaunayBase tin;
    std::vector<int> index;
    tin.InsertPoints(own, &index);
    for (const auto& [a, b] : lines) tin.InsertBreakLine(index[a], index[b]);
    if (!SameAsOwn(state, tin, cgal.number_of_vertices(), cgal.number_of_faces())) return;
  }
  for (auto _ : state) {
    CGAL::Constrained_Delaunay_triangulation_2<Kernel> cgal;
    cgal.insert(points.begin(), points.end());
    // Constraints are given by coordinates, so CGAL has to find both end vertices for each line
    // within the timed pass, while the own triangulator is handed vertex numbers.
    for (const auto& [a, b] : lines) cgal.insert_constraint(points[a], points[b]);
    benchmark::DoNotOptimize(cgal.number_of_faces());
  }
}
BENCHMARK(BM_CgalDelaunayWithBreakLines)->Arg(1000000)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
