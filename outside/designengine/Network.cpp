// Terrain-model networks over CGAL's constrained Delaunay triangulation: exact predicates
// (Epick), constraints with Exact_predicates_tag, so crossing constraints get a new vertex.

#include "outside/designengine/Network.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

#include "outside/designengine/EngineModel.h"
#include "outside/designengine/Region.h"

namespace marvek::designengine {

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = K::Point_2;
// A vertex's number: while the triangulation is made, the input point it stands for (-1 for a
// crossing of constraints); once the network's points are known, its point in the network.
struct VertexInfo {
  int index = -1;
};
struct FaceInfo {
  bool kept = true;  // false outside the boundary
};
using Vb = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, K>;
using Fb = CGAL::Triangulation_face_base_with_info_2<FaceInfo, K, CGAL::Constrained_triangulation_face_base_2<K>>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;

struct Input {
  double x, y, z;
  int number;
};

// One edge of a set record given to the triangulation as a constraint.
struct Piece {
  int set, position, a, b;  // a and b are inputs
};

double DistanceToPiece(const std::vector<Input>& inputs, const Piece& piece, double x, double y, double& t) {
  const Input& a = inputs[piece.a];
  const Input& b = inputs[piece.b];
  const double ex = b.x - a.x, ey = b.y - a.y, squared = ex * ex + ey * ey;
  t = squared > 0 ? std::clamp(((x - a.x) * ex + (y - a.y) * ey) / squared, 0.0, 1.0) : 0;
  return std::hypot(x - a.x - t * ex, y - a.y - t * ey);
}

// The constraint edges bucketed by a grid of cells about as large as a typical edge, each edge
// in every cell its box (grown by `margin`) touches, so that the edges through a point are found
// without looking at them all.
class PieceGrid {
 public:
  PieceGrid(const std::vector<Input>& inputs, const std::vector<Piece>& pieces, double margin) {
    std::vector<double> lengths;
    m_minX = m_minY = 1e300;
    double maxX = -1e300, maxY = -1e300;
    for (const Piece& p : pieces) {
      const Input& a = inputs[p.a];
      const Input& b = inputs[p.b];
      m_minX = std::min({m_minX, a.x, b.x}), maxX = std::max({maxX, a.x, b.x});
      m_minY = std::min({m_minY, a.y, b.y}), maxY = std::max({maxY, a.y, b.y});
      lengths.push_back(std::hypot(b.x - a.x, b.y - a.y));
    }
    std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
    const double extent = std::max({maxX - m_minX, maxY - m_minY, 1e-9});
    m_cell = std::max({lengths[lengths.size() / 2], extent / 2048, 1e-9});
    m_columns = static_cast<std::size_t>((maxX - m_minX) / m_cell) + 1;
    m_rows = static_cast<std::size_t>((maxY - m_minY) / m_cell) + 1;
    m_cells.resize(m_columns * m_rows);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const Input& a = inputs[pieces[i].a];
      const Input& b = inputs[pieces[i].b];
      const std::size_t c0 = Column(std::min(a.x, b.x) - margin), c1 = Column(std::max(a.x, b.x) + margin);
      const std::size_t r0 = Row(std::min(a.y, b.y) - margin), r1 = Row(std::max(a.y, b.y) + margin);
      for (std::size_t r = r0; r <= r1; ++r)
        for (std::size_t c = c0; c <= c1; ++c) m_cells[r * m_columns + c].push_back(static_cast<int>(i));
    }
  }
  const std::vector<int>& At(double x, double y) const { return m_cells[Row(y) * m_columns + Column(x)]; }

 private:
  std::size_t Column(double x) const {
    return static_cast<std::size_t>(std::clamp(std::floor((x - m_minX) / m_cell), 0.0, static_cast<double>(m_columns - 1)));
  }
  std::size_t Row(double y) const {
    return static_cast<std::size_t>(std::clamp(std::floor((y - m_minY) / m_cell), 0.0, static_cast<double>(m_rows - 1)));
  }
  double m_minX = 0, m_minY = 0, m_cell = 1;
  std::size_t m_columns = 1, m_rows = 1;
  std::vector<std::vector<int>> m_cells;
};

// Turns each vertex the triangulation made where constraints cross into a point record, and
// splits the crossing sets there.
Result RecordCrossings(Context& context, int layer, Cdt& cdt, std::vector<Input>& inputs,
                       std::vector<Cdt::Vertex_handle>& vertexOf, const std::vector<Piece>& pieces) {
  std::vector<Cdt::Vertex_handle> crossings;
  for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
    if (v->info().index < 0) crossings.push_back(v);
  if (crossings.empty()) return Result::Ok;
  std::vector<std::tuple<int, int, double, int>> splits;  // set, position, place along, point record
  constexpr double kMargin = 1e-3;  // wider than any tolerance below for coordinates up to 1e11
  const PieceGrid grid(inputs, pieces, kMargin);
  for (Cdt::Vertex_handle v : crossings) {
    const double x = v->point().x(), y = v->point().y();
    const double tolerance = std::max(1e-6, 1e-14 * std::max(std::fabs(x), std::fabs(y)));
    double zSum = 0;
    int zCount = 0;
    std::vector<std::pair<const Piece*, double>> through;
    for (int i : grid.At(x, y)) {
      const Piece& piece = pieces[i];
      double t = 0;
      if (DistanceToPiece(inputs, piece, x, y, t) > tolerance) continue;
      through.push_back({&piece, t});
      const double za = inputs[piece.a].z, zb = inputs[piece.b].z;
      if (za != kEngineNull && zb != kEngineNull) zSum += za + t * (zb - za), ++zCount;
    }
    const double z = zCount > 0 ? zSum / zCount : kEngineNull;
    int record = 0;
    if (Result r = context.NewPoint(layer, 0, x, y, z, record); r != Result::Ok) return r;
    v->info().index = static_cast<int>(inputs.size());
    inputs.push_back({x, y, z, context.GetRecord(record)->number});
    vertexOf.push_back(v);
    for (const auto& [piece, t] : through) splits.emplace_back(piece->set, piece->position, t, record);
  }
  // Later positions first, and along one edge the farthest first, so earlier positions hold.
  std::sort(splits.begin(), splits.end(), [](const auto& l, const auto& r) {
    return std::tie(std::get<0>(l), std::get<1>(r), std::get<2>(r)) < std::tie(std::get<0>(r), std::get<1>(l), std::get<2>(l));
  });
  for (const auto& [set, position, t, record] : splits)
    if (Result r = context.InsertSetMember(set, position, record); r != Result::Ok) return r;
  return Result::Ok;
}

// The clockwise fan of `v` over the kept triangles; true when `v` lies on the network's outline.
// `steps` is room for the clockwise steps from one neighbour to the next, kept between calls.
bool Fan(const Cdt& cdt, Cdt::Vertex_handle v, std::vector<int>& fan, std::vector<std::pair<int, int>>& steps) {
  fan.clear();
  steps.clear();
  if (cdt.dimension() < 2) return true;
  bool outline = false;
  Cdt::Face_circulator face = cdt.incident_faces(v), done = face;
  if (face == nullptr) return true;
  do {
    if (cdt.is_infinite(face) || !face->info().kept) {
      outline = true;
      continue;
    }
    const int i = face->index(v);
    steps.push_back({face->vertex(Cdt::cw(i))->info().index, face->vertex(Cdt::ccw(i))->info().index});
  } while (++face != done);
  if (steps.empty()) return true;
  // On the outline the fan starts at the neighbour no step leads to; inside anywhere.
  int start = steps[0].first;
  if (outline) {
    for (const auto& step : steps) {
      const bool reached = std::any_of(steps.begin(), steps.end(), [&](const auto& s) { return s.second == step.first; });
      if (!reached) {
        start = step.first;
        break;
      }
    }
  }
  fan.push_back(start);
  int current = start;
  for (std::size_t n = 0; n < steps.size(); ++n) {
    auto next = std::find_if(steps.begin(), steps.end(), [&](const auto& s) { return s.first == current; });
    if (next == steps.end()) break;
    current = next->second;
    fan.push_back(current);
    if (current == start) break;
  }
  return outline;
}

// Appends the clockwise fan of an inner vertex `v`: from the link before `v` in its own
// triangle, across into the triangle beyond each link, until back at the first link (which an
// inner fan repeats). False, with `links` as it was, when a triangle around `v` is infinite or
// dropped: `v` lies on the outline.
bool InnerFan(const Cdt& cdt, Cdt::Vertex_handle v, std::vector<int>& links) {
  const std::size_t size = links.size();
  const Cdt::Face_handle start = v->face();
  Cdt::Face_handle f = start;
  int i = f->index(v);
  const Cdt::Vertex_handle first = f->vertex(Cdt::cw(i));
  if (cdt.is_infinite(first)) return false;
  links.push_back(first->info().index);
  do {
    const Cdt::Vertex_handle next = f->vertex(Cdt::ccw(i));
    if (cdt.is_infinite(next) || !f->info().kept) {
      links.resize(size);
      return false;
    }
    links.push_back(next->info().index);
    f = f->neighbor(Cdt::cw(i));
    i = f->index(v);
  } while (f != start);
  return true;
}

}  // namespace

struct TriangleIndex {
  std::vector<std::array<int, 3>> triangles;  // counter-clockwise
  std::vector<std::vector<int>> cells;
  double minX = 0, minY = 0, cell = 1;
  int columns = 1, rows = 1;
};

Network::Network() = default;
Network::~Network() = default;
Network::Network(Network&&) noexcept = default;
Network& Network::operator=(Network&&) noexcept = default;

LinkSource SourceOf(const Context& context, int layer) {
  LinkSource source;
  const std::optional<Outline> outline = BoundaryOf(context, layer);
  if (outline)
    for (const auto& e : outline->Edges()) source.outline.push_back({e[0], e[1]});
  for (int r = 1; r <= context.RecordCount(); ++r) {
    const Record* record = context.GetRecord(r);
    if (record == nullptr || record->layer != layer) continue;
    if (record->kind == RecordKind::Point) {
      if (outline && outline->Locate(record->x, record->y) < 0) continue;
      source.points.insert(source.points.end(), {record->x, record->y, record->z, static_cast<double>(record->number)});
    } else if (record->kind == RecordKind::Set) {
      const auto& members = record->line->members;
      source.sets.push_back(r);
      source.sets.push_back(static_cast<int>(members.size()));
      source.sets.insert(source.sets.end(), members.begin(), members.end());
    }
  }
  return source;
}

Result LinkLayer(Context& context, int layer, Network& network, std::unique_ptr<const LinkSource> source) {
  const std::optional<Outline> outline = BoundaryOf(context, layer);
  // The inputs are the source's points, each with its place so that sorting them moves the
  // coordinates along rather than looking them up.
  const LinkSource& from = *source;
  const std::size_t given = from.points.size() / 4;
  std::vector<Input> inputs;
  std::vector<std::pair<Point, int>> points;
  inputs.reserve(given), points.reserve(given);
  std::vector<int> inputOfRecord(context.RecordCount() + 1, -1);
  for (std::size_t i = 0; i < given; ++i) {
    const double* p = &from.points[4 * i];
    const int number = static_cast<int>(p[3]);
    inputOfRecord[context.PointRecordOfNumber(number)] = static_cast<int>(i);
    points.emplace_back(Point(p[0], p[1]), static_cast<int>(i));
    inputs.push_back({p[0], p[1], p[2], number});
  }

  // Points in spatial order; of points that coincide the first in record order stands.
  using Traits = CGAL::Spatial_sort_traits_adapter_2<K, CGAL::First_of_pair_property_map<std::pair<Point, int>>>;
  CGAL::spatial_sort(points.begin(), points.end(), Traits());
  Cdt cdt;
  std::vector<Cdt::Vertex_handle> vertexOf(inputs.size());
  Cdt::Face_handle hint;
  for (const auto& [point, i] : points) {
    Cdt::Vertex_handle v = cdt.insert(point, hint);
    if (v->info().index < 0 || i < v->info().index) v->info().index = i;
    vertexOf[i] = v;
    hint = v->face();
  }
  points = {};

  // The layer's sets as constraints, edge by edge between points that were linked.
  std::vector<Piece> pieces;
  for (std::size_t at = 0; at < from.sets.size(); at += 2 + from.sets[at + 1]) {
    const int r = from.sets[at], count = from.sets[at + 1];
    const int* members = &from.sets[at + 2];
    for (int j = 0; j + 1 < count; ++j) {
      const int a = members[j] < static_cast<int>(inputOfRecord.size()) ? inputOfRecord[members[j]] : -1;
      const int b = members[j + 1] < static_cast<int>(inputOfRecord.size()) ? inputOfRecord[members[j + 1]] : -1;
      if (a < 0 || b < 0 || vertexOf[a] == vertexOf[b]) continue;
      cdt.insert_constraint(vertexOf[a], vertexOf[b]);
      pieces.push_back({r, j, a, b});
    }
  }
  if (Result r = RecordCrossings(context, layer, cdt, inputs, vertexOf, pieces); r != Result::Ok) return r;
  if (inputs.size() == given) network.source = std::move(source);

  if (outline) {
    for (auto face = cdt.finite_faces_begin(); face != cdt.finite_faces_end(); ++face) {
      const Point& a = face->vertex(0)->point();
      const Point& b = face->vertex(1)->point();
      const Point& c = face->vertex(2)->point();
      face->info().kept = outline->Locate((a.x() + b.x() + c.x()) / 3, (a.y() + b.y() + c.y()) / 3) >= 0;
    }
  }

  // The network's points are the inputs that stand for a vertex, in input order (found from the
  // vertices, which lie close together in memory, not through each input's vertex). Each vertex
  // then carries its point.
  std::vector<int> localOfInput(inputs.size(), -1);
  for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) localOfInput[v->info().index] = 0;
  const std::size_t count = inputs.size() - static_cast<std::size_t>(std::count(localOfInput.begin(), localOfInput.end(), -1));
  network.points.reserve(count);
  network.x.reserve(count), network.y.reserve(count), network.z.reserve(count);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (localOfInput[i] < 0) continue;
    localOfInput[i] = static_cast<int>(network.points.size());
    network.points.push_back(inputs[i].number);
    network.x.push_back(inputs[i].x);
    network.y.push_back(inputs[i].y);
    network.z.push_back(inputs[i].z);
  }
  for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
    v->info().index = localOfInput[v->info().index];

  // The fans are made, and kept, in the triangulation's own order, in which its vertices and
  // faces lie close together in memory (in input order every fan would be a walk to far
  // places). A point that meets a dropped or infinite triangle lies on the outline, and Fan
  // gathers its fan from the kept triangles.
  // Every fan has at most one link more than its point has neighbours, and a planar
  // triangulation has fewer than three times as many edges as points.
  std::vector<int>& links = network.links;
  links.reserve(count * 7 + 1);
  network.fanStart.resize(count);
  network.fanEnd.resize(count);
  network.hull.assign(count, 0);
  const bool planar = cdt.dimension() == 2;
  std::vector<int> fan;
  std::vector<std::pair<int, int>> steps;
  for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
    const int local = v->info().index;
    network.fanStart[local] = static_cast<int>(links.size());
    if (!planar || !InnerFan(cdt, v, links)) {
      network.hull[local] = Fan(cdt, v, fan, steps) ? 1 : 0;
      links.insert(links.end(), fan.begin(), fan.end());
    }
    network.fanEnd[local] = static_cast<int>(links.size());
  }
  return Result::Ok;
}

namespace {

Point At(const Network& network, int local) { return {network.x[local], network.y[local]}; }

// Whether the counter-clockwise triangle holds the position (its edges included).
bool Holds(const Network& network, const std::array<int, 3>& t, const Point& q) {
  for (int e = 0; e < 3; ++e)
    if (CGAL::orientation(At(network, t[e]), At(network, t[(e + 1) % 3]), q) == CGAL::RIGHT_TURN) return false;
  return true;
}

const TriangleIndex& IndexOf(const Network& network) {
  if (network.index) return *network.index;
  auto index = std::make_unique<TriangleIndex>();
  const auto points = static_cast<int>(network.points.size());
  for (int p = 0; p < points; ++p)
    for (int k = network.fanStart[p]; k + 1 < network.fanEnd[p]; ++k) {
      const int q = network.links[k], r = network.links[k + 1];
      if (p < q && p < r) index->triangles.push_back({p, r, q});
    }
  if (points > 0) {
    double minX = network.x[0], maxX = minX, minY = network.y[0], maxY = minY;
    for (int p = 0; p < points; ++p) {
      minX = std::min(minX, network.x[p]), maxX = std::max(maxX, network.x[p]);
      minY = std::min(minY, network.y[p]), maxY = std::max(maxY, network.y[p]);
    }
    const double side = std::max({maxX - minX, maxY - minY, 1e-9});
    const int cells = std::max(1, static_cast<int>(std::sqrt(index->triangles.size() / 2.0)));
    index->cell = side / cells;
    index->minX = minX, index->minY = minY;
    index->columns = std::max(1, static_cast<int>((maxX - minX) / index->cell) + 1);
    index->rows = std::max(1, static_cast<int>((maxY - minY) / index->cell) + 1);
    index->cells.resize(static_cast<std::size_t>(index->columns) * index->rows);
    for (std::size_t t = 0; t < index->triangles.size(); ++t) {
      const auto& tri = index->triangles[t];
      double x0 = network.x[tri[0]], x1 = x0, y0 = network.y[tri[0]], y1 = y0;
      for (int c : tri) x0 = std::min(x0, network.x[c]), x1 = std::max(x1, network.x[c]), y0 = std::min(y0, network.y[c]), y1 = std::max(y1, network.y[c]);
      const int c0 = static_cast<int>((x0 - minX) / index->cell), c1 = static_cast<int>((x1 - minX) / index->cell);
      const int r0 = static_cast<int>((y0 - minY) / index->cell), r1 = static_cast<int>((y1 - minY) / index->cell);
      for (int r = r0; r <= std::min(r1, index->rows - 1); ++r)
        for (int c = c0; c <= std::min(c1, index->columns - 1); ++c)
          index->cells[static_cast<std::size_t>(r) * index->columns + c].push_back(static_cast<int>(t));
    }
  }
  network.index = std::move(index);
  return *network.index;
}

NetworkHit LookUp(const Network& network, const Point& q, int steps) {
  const TriangleIndex& index = IndexOf(network);
  NetworkHit hit;
  hit.steps = steps;
  const double c = std::floor((q.x() - index.minX) / index.cell), r = std::floor((q.y() - index.minY) / index.cell);
  if (index.cells.empty() || c < 0 || r < 0 || c >= index.columns || r >= index.rows) return hit;
  for (int t : index.cells[static_cast<std::size_t>(r) * index.columns + static_cast<std::size_t>(c)]) {
    if (Holds(network, index.triangles[t], q)) {
      hit.found = true;
      hit.a = index.triangles[t][0], hit.b = index.triangles[t][1], hit.c = index.triangles[t][2];
      return hit;
    }
  }
  return hit;
}

}  // namespace

const std::vector<std::array<int, 3>>& TrianglesOf(const Network& network) { return IndexOf(network).triangles; }

double ElevationIn(const Network& network, const NetworkHit& hit, double x, double y) {
  const double za = network.z[hit.a], zb = network.z[hit.b], zc = network.z[hit.c];
  if (za == kEngineNull || zb == kEngineNull || zc == kEngineNull) return kEngineNull;
  // The plane through the three corners, by barycentric weights.
  const double xa = network.x[hit.a], ya = network.y[hit.a];
  const double xb = network.x[hit.b] - xa, yb = network.y[hit.b] - ya;
  const double xc = network.x[hit.c] - xa, yc = network.y[hit.c] - ya;
  const double px = x - xa, py = y - ya;
  const double area = xb * yc - xc * yb;
  if (area == 0) return za;
  const double wb = (px * yc - xc * py) / area, wc = (xb * py - px * yb) / area;
  return za + wb * (zb - za) + wc * (zc - za);
}

NetworkHit LocateInNetwork(const Network& network, int start, double x, double y) {
  const Point q(x, y);
  if (start < 0 || start >= static_cast<int>(network.points.size())) return LookUp(network, q, 0);
  const int first = network.fanStart[start];
  if (network.fanEnd[start] - first < 2) return LookUp(network, q, 0);
  // The current triangle, counter-clockwise. The walk crosses an edge that has the position
  // strictly on its outer side, to the triangle beyond it, trying the edges in turn.
  std::array<int, 3> t = {start, network.links[first + 1], network.links[first]};
  const int most = static_cast<int>(network.links.size()) + 3;
  for (int steps = 0; steps < most; ++steps) {
    int crossed = -1;
    for (int e = 0; e < 3 && crossed < 0; ++e) {
      const int edge = (e + steps) % 3;
      if (CGAL::orientation(At(network, t[edge]), At(network, t[(edge + 1) % 3]), q) == CGAL::RIGHT_TURN) crossed = edge;
    }
    if (crossed < 0) {
      NetworkHit hit;
      hit.found = true, hit.a = t[0], hit.b = t[1], hit.c = t[2], hit.steps = steps;
      return hit;
    }
    // Across (u, v) of the counter-clockwise (u, v, w): in u's clockwise fan w comes just before
    // v, and the triangle beyond is (u, v, next after v).
    const int u = t[crossed], v = t[(crossed + 1) % 3], w = t[(crossed + 2) % 3];
    int beyond = -1;
    const int begin = network.fanStart[u], end = network.fanEnd[u];
    for (int k = begin + 1; k < end && beyond < 0; ++k) {
      if (network.links[k] != v || network.links[k - 1] != w) continue;
      if (k + 1 < end)
        beyond = network.links[k + 1];
      else if (!network.hull[u])
        beyond = network.links[begin + 1];  // an inner fan closes on its first link
    }
    if (beyond < 0) return LookUp(network, q, steps);  // the outline: the position may lie elsewhere
    t = {u, beyond, v};
  }
  return LookUp(network, q, most);
}

}  // namespace marvek::designengine
