// GM_DtmLink of 1,000,000 points with 2,000 break lines of 10 vertices, against CGAL's own
// constrained Delaunay triangulation of the same points and constraints (one range insertion of
// the points with their indices, spatially sorted, then the constraints by those indices), in one
// run. The goal: the link within 1.1 times CGAL's own time. The link also reads the records,
// splits crossing break lines and builds every point's fan. Every timed link is a whole one: the
// engine keeps a layer's network while its points are unchanged, so one point's elevation moves
// by 1 mm between the links (untimed; the triangulation stays the same); the link of an
// unchanged layer is timed on its own. Before timing, both triangulations are checked to have
// the same triangles, vertex for vertex.

#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <unordered_set>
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
// The vertices of the points, by index, into `vertexOf` when given.
void Triangulate(const Surface& surface, Cdt& cdt, std::vector<Cdt::Vertex_handle>* vertices = nullptr) {
  cdt.insert(surface.points.begin(), surface.points.end());
  std::vector<Cdt::Vertex_handle> vertexOf(surface.points.size());
  for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) vertexOf[v->info()] = v;
  for (const auto& [a, b] : surface.constraints) {
    // Of points that coincide only one became a vertex; the break lines' points are all distinct.
    if (vertexOf[a] != Cdt::Vertex_handle() && vertexOf[b] != Cdt::Vertex_handle())
      cdt.insert_constraint(vertexOf[a], vertexOf[b]);
  }
  if (vertices) *vertices = std::move(vertexOf);
}

// A triangle as its three vertices, sorted: a point of the surface by its index, a point where
// two break lines cross by its position to the millimetre.
using Triangle = std::array<std::int64_t, 3>;
std::int64_t CrossingKey(double x, double y) {
  return (std::int64_t{1} << 52) + (std::llround(x * 1000.0) << 24) + std::llround(y * 1000.0);
}
Triangle Sorted(std::int64_t a, std::int64_t b, std::int64_t c) {
  Triangle t{a, b, c};
  std::sort(t.begin(), t.end());
  return t;
}

struct Triangulation {
  std::vector<Triangle> triangles;  // sorted
  long vertices = 0, constrainedEdges = 0;
};

// CGAL's triangulation, once a process.
const Triangulation& CgalTriangulation() {
  static const Triangulation result = [] {
    Cdt cdt;
    std::vector<Cdt::Vertex_handle> vertexOf;
    Triangulate(TheSurface(), cdt, &vertexOf);
    std::unordered_set<const void*> points;
    for (const auto& v : vertexOf)
      if (v != Cdt::Vertex_handle()) points.insert(&*v);
    const auto key = [&](Cdt::Vertex_handle v) {
      return points.count(&*v) ? std::int64_t{v->info()} : CrossingKey(v->point().x(), v->point().y());
    };
    Triangulation t;
    t.vertices = static_cast<long>(cdt.number_of_vertices());
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
      t.triangles.push_back(Sorted(key(f->vertex(0)), key(f->vertex(1)), key(f->vertex(2))));
    std::sort(t.triangles.begin(), t.triangles.end());
    for (auto e = cdt.finite_edges_begin(); e != cdt.finite_edges_end(); ++e)
      t.constrainedEdges += cdt.is_constrained(*e) ? 1 : 0;
    return t;
  }();
  return result;
}

void CgalOwnTriangulation(benchmark::State& state) {
  const Surface& surface = TheSurface();
  for (auto _ : state) {
    Cdt cdt;
    Triangulate(surface, cdt);
    benchmark::DoNotOptimize(cdt.number_of_faces());
  }
  state.counters["points"] = kPoints;
  state.counters["triangles"] = static_cast<double>(CgalTriangulation().triangles.size());
  state.counters["constrained_edges"] = static_cast<double>(CgalTriangulation().constrainedEdges);
}
BENCHMARK(CgalOwnTriangulation)->Unit(benchmark::kMillisecond)->Iterations(3);

// The linked network's triangles, from every point's fan (P, link k, link k + 1); the points of
// the surface by their records, the others (where break lines cross) by their positions.
Triangulation NetworkTriangulation(const std::vector<int>& records, int lastRecord) {
  std::vector<std::int64_t> keyOfRecord(static_cast<std::size_t>(lastRecord) + 1, -1);
  for (std::size_t i = 0; i < records.size(); ++i) keyOfRecord[records[i]] = static_cast<std::int64_t>(i);
  const auto key = [&](int point) {
    int record = 0;
    GM_PtNum2PtRec(point, &record);
    if (record > 0 && record <= lastRecord && keyOfRecord[record] >= 0) return keyOfRecord[record];
    double x = 0, y = 0, z = 0;
    GM_GetPtXyz(record, &x, &y, &z);
    return CrossingKey(x, y);
  };
  Triangulation t;
  for (int r = 1; r <= lastRecord; ++r) {
    int point = 0, links = 0;
    if (GM_PtRec2PtNum(r, &point) != 0 || GM_NumLinksAtPnt(point, &links) != 0 || links == 0) continue;
    ++t.vertices;
    const std::int64_t own = key(point);
    int previous = 0;
    GM_LinkPnt(point, 1, &previous);
    std::int64_t previousKey = key(previous);
    for (int k = 2; k <= links; ++k) {
      int next = 0;
      GM_LinkPnt(point, k, &next);
      const std::int64_t nextKey = key(next);
      // Each triangle once, from its least vertex.
      if (own < previousKey && own < nextKey) t.triangles.push_back(Sorted(own, previousKey, nextKey));
      previousKey = nextKey;
    }
  }
  std::sort(t.triangles.begin(), t.triangles.end());
  return t;
}

// A context holding the surface on one layer: its points and its break lines as sets.
struct EngineSurface {
  int context = 0, layer = 0;
  std::vector<int> records;
  bool made = false;
  explicit EngineSurface(const Surface& surface) : records(surface.points.size()) {
    const int size = 5 * kPoints;
    if (GM_ContextCreate(&context) != 0 || GM_SetMaxObjects(0, size, size, 100000) != 0 ||
        GM_NewLayer(28, 17, 0, 1, 0, 1, 0, "Measured Pile", &layer) != 0)
      return;
    for (std::size_t i = 0; i < surface.points.size(); ++i) {
      const auto& p = surface.points[i].first;
      if (GM_NewPtRec(p.x(), p.y(), surface.z[i], layer, 0, 0, &records[i], nullptr) != 0) return;
    }
    for (const auto& line : surface.lines) {
      std::vector<int> members;
      for (int v : line) members.push_back(records[v]);
      int set = 0;
      if (GM_NewSetRec(layer, 0, static_cast<int>(members.size()), members.data(), &set) != 0) return;
    }
    made = true;
  }
  ~EngineSurface() {
    if (context) GM_ContextDestroy(context);
  }
  EngineSurface(const EngineSurface&) = delete;
  EngineSurface& operator=(const EngineSurface&) = delete;
};

// Made and linked (crossings of the break lines become points then), and checked against
// CGAL's triangulation triangle for triangle; false with the benchmark skipped otherwise.
bool LinkedAndChecked(benchmark::State& state, const EngineSurface& engine, const Surface& surface) {
  // The first link adds the crossings' points to the layer, so the second is a whole link too.
  int network = 0;
  if (!engine.made || GM_DtmLink(engine.layer, &network) != 0 || GM_DtmLink(engine.layer, &network) != 0) {
    state.SkipWithError("the surface was not made or linked");
    return false;
  }
  const int lastRecord = static_cast<int>(surface.points.size() + surface.lines.size()) * 2;
  const Triangulation ours = NetworkTriangulation(engine.records, lastRecord);
  const Triangulation& cgal = CgalTriangulation();
  std::vector<Triangle> apart;
  std::set_symmetric_difference(ours.triangles.begin(), ours.triangles.end(), cgal.triangles.begin(),
                                cgal.triangles.end(), std::back_inserter(apart));
  state.counters["vertices"] = static_cast<double>(ours.vertices);
  state.counters["triangles"] = static_cast<double>(ours.triangles.size());
  state.counters["constrained_edges"] = static_cast<double>(cgal.constrainedEdges);
  bench::Difference difference;
  difference.Add(static_cast<double>(ours.vertices), static_cast<double>(cgal.vertices));
  difference.Add(static_cast<double>(apart.size()), 0);
  return bench::PeerAgrees(state, difference, 0, "vertices or triangles not in both");
}

// Every link a whole one: a point's elevation moves by 1 mm between them.
void DtmLinkOfTheSameSurface(benchmark::State& state) {
  const Surface& surface = TheSurface();
  const EngineSurface engine(surface);
  if (!LinkedAndChecked(state, engine, surface)) return;
  const auto& moved = surface.points.front().first;
  double shift = 0.001;
  int network = 0;
  for (auto _ : state) {
    state.PauseTiming();
    int record = engine.records.front(), point = 0;
    GM_PutPtRec(moved.x(), moved.y(), surface.z.front() + shift, engine.layer, 0, 0, 0, 0, &record, &point);
    shift = shift > 0 ? 0 : 0.001;
    state.ResumeTiming();
    if (GM_DtmLink(engine.layer, &network) != 0) {
      state.SkipWithError("link failed");
      break;
    }
  }
  state.counters["points"] = kPoints;
}
BENCHMARK(DtmLinkOfTheSameSurface)->Unit(benchmark::kMillisecond)->Iterations(3);

// The link of a layer unchanged since its last link: the kept network.
void DtmRelinkUnchanged(benchmark::State& state) {
  const Surface& surface = TheSurface();
  const EngineSurface engine(surface);
  if (!LinkedAndChecked(state, engine, surface)) return;
  int network = 0;
  for (auto _ : state)
    if (GM_DtmLink(engine.layer, &network) != 0) {
      state.SkipWithError("link failed");
      break;
    }
}
BENCHMARK(DtmRelinkUnchanged)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
