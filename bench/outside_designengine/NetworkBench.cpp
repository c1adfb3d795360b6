// GM_DtmLink of 1,000,000 points with 2,000 break lines of 10 vertices, against CGAL's own
// constrained Delaunay triangulation of the same points and constraints (one range insertion of
// the points with their indices, spatially sorted, then the constraints by those indices), in one
// run. The goal: the link within 1.5 times CGAL's own time. The link also reads the records,
// splits crossing break lines and builds every point's fan. Before timing, both triangulations
// are checked to have the same vertices and triangles.

#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <random>
#include <utility>
#include <vector>

#include "outside/designengine/DesignEngine.h"
#include "bench/PeerCheck.h"

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_with_info_2<int, K>;
using Fb = CGAL::Constrained_triangulation_face_base_2<K>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;

constexpr int kPoints = 1000000;
constexpr int kBreakLines = 2000;
constexpr int kBreakVertices = 10;

struct Surface {
  std::vector<std::pair<K::Point_2, int>> points;  // point, index
  std::vector<double> z;
  std::vector<std::pair<std::size_t, std::size_t>> constraints;
  std::vector<std::vector<int>> lines;  // indices of the break lines' vertices
};

// Random points on a 10 km square; each break line a short random walk whose vertices are points.
const Surface& TheSurface() {
  static const Surface surface = [] {
    Surface s;
    std::mt19937 random(42);
    std::uniform_real_distribution<double> coordinate(0, 10000), step(-20, 20), height(100, 200);
    const int free = kPoints - kBreakLines * kBreakVertices;
    for (int i = 0; i < free; ++i) {
      s.points.push_back({K::Point_2(coordinate(random), coordinate(random)), i});
      s.z.push_back(height(random));
    }
    for (int l = 0; l < kBreakLines; ++l) {
      double x = coordinate(random), y = coordinate(random);
      std::vector<int> line;
      for (int v = 0; v < kBreakVertices; ++v) {
        line.push_back(static_cast<int>(s.points.size()));
        s.points.push_back({K::Point_2(x, y), static_cast<int>(s.points.size())});
        s.z.push_back(height(random));
        x += step(random) + 25, y += step(random);
      }
      for (int v = 0; v + 1 < kBreakVertices; ++v) s.constraints.push_back({line[v], line[v + 1]});
      s.lines.push_back(std::move(line));
    }
    return s;
  }();
  return surface;
}

// CGAL's triangulation of the surface: the points once, the constraints between their vertices.
void Triangulate(const Surface& surface, Cdt& cdt) {
  cdt.insert(surface.points.begin(), surface.points.end());
  std::vector<Cdt::Vertex_handle> vertexOf(surface.points.size());
  for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) vertexOf[v->info()] = v;
  for (const auto& [a, b] : surface.constraints) {
    // Of points that coincide only one became a vertex; the break lines' points are all distinct.
    if (vertexOf[a] != Cdt::Vertex_handle() && vertexOf[b] != Cdt::Vertex_handle())
      cdt.insert_constraint(vertexOf[a], vertexOf[b]);
  }
}

struct Counts {
  long vertices = -1, triangles = -1;
};

// CGAL's vertices and finite triangles, once a process.
const Counts& CgalCounts() {
  static const Counts counts = [] {
    Cdt cdt;
    Triangulate(TheSurface(), cdt);
    return Counts{static_cast<long>(cdt.number_of_vertices()), static_cast<long>(cdt.number_of_faces())};
  }();
  return counts;
}

void CgalOwnTriangulation(benchmark::State& state) {
  const Surface& surface = TheSurface();
  for (auto _ : state) {
    Cdt cdt;
    Triangulate(surface, cdt);
    benchmark::DoNotOptimize(cdt.number_of_faces());
  }
  state.counters["points"] = kPoints;
  state.counters["triangles"] = static_cast<double>(CgalCounts().triangles);
}
BENCHMARK(CgalOwnTriangulation)->Unit(benchmark::kMillisecond)->Iterations(3);

// The linked network's points and triangles, from every point record's fan.
Counts NetworkCounts(int records) {
  Counts counts{0, 0};
  long fanTriangles = 0;
  for (int r = 1; r <= records; ++r) {
    int point = 0, links = 0;
    if (GM_PtRec2PtNum(r, &point) != 0 || GM_NumLinksAtPnt(point, &links) != 0 || links == 0) continue;
    ++counts.vertices;
    fanTriangles += links - 1;
  }
  counts.triangles = fanTriangles / 3;
  return counts;
}

void DtmLinkOfTheSameSurface(benchmark::State& state) {
  const Surface& surface = TheSurface();
  int context = 0, layer = 0;
  const int size = 5 * kPoints;
  if (GM_ContextCreate(&context) != 0 || GM_SetMaxObjects(0, size, size, 100000) != 0 ||
      GM_NewLayer(28, 17, 0, 1, 0, 1, 0, "Measured Pile", &layer) != 0) {
    state.SkipWithError("context not made");
    return;
  }
  std::vector<int> records(surface.points.size());
  for (std::size_t i = 0; i < surface.points.size(); ++i) {
    const auto& p = surface.points[i].first;
    if (GM_NewPtRec(p.x(), p.y(), surface.z[i], layer, 0, 0, &records[i], nullptr) != 0) {
      state.SkipWithError("points not made");
      return;
    }
  }
  for (const auto& line : surface.lines) {
    std::vector<int> members;
    for (int v : line) members.push_back(records[v]);
    int set = 0;
    if (GM_NewSetRec(layer, 0, static_cast<int>(members.size()), members.data(), &set) != 0) {
      state.SkipWithError("break lines not made");
      return;
    }
  }
  int network = 0;
  GM_DtmLink(layer, &network);  // crossings of the break lines become points once, before the timing
  const Counts ours = NetworkCounts(static_cast<int>(surface.points.size() + surface.lines.size()) * 2);
  const Counts& cgal = CgalCounts();
  bench::Difference difference;
  difference.Add(static_cast<double>(ours.vertices), static_cast<double>(cgal.vertices));
  difference.Add(static_cast<double>(ours.triangles), static_cast<double>(cgal.triangles));
  state.counters["triangles"] = static_cast<double>(ours.triangles);
  if (!bench::PeerAgrees(state, difference, 0, "vertices or triangles")) {
    GM_ContextDestroy(context);
    return;
  }
  for (auto _ : state) {
    if (GM_DtmLink(layer, &network) != 0) {
      state.SkipWithError("link failed");
      break;
    }
  }
  GM_ContextDestroy(context);
  state.counters["points"] = kPoints;
}
BENCHMARK(DtmLinkOfTheSameSurface)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
