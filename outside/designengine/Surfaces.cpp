// Isopachs over the overlay of two networks (CGAL's constrained Delaunay triangulation, exact
// predicates, crossing constraints split at their crossing), their volumes and slope areas.

#include "outside/designengine/Surfaces.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "outside/designengine/EngineModel.h"
#include "outside/designengine/Network.h"
#include "outside/designengine/Region.h"

namespace marvek::designengine {

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = K::Point_2;
struct VertexInfo {
  int index = -1;  // the isopach vertex, once a kept triangle uses it
};
using Vb = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, K>;
using Fb = CGAL::Constrained_triangulation_face_base_2<K>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;
using Vertex = Cdt::Vertex_handle;

// Every link of the network as a constraint between its two inserted vertices.
void ConstrainLinks(Cdt& cdt, const Network& network, const std::vector<Vertex>& vertexOf) {
  const auto points = static_cast<int>(network.points.size());
  for (int p = 0; p < points; ++p) {
    int end = network.fanEnd[p];
    if (!network.hull[p] && end > network.fanStart[p]) --end;  // an inner fan repeats its first link
    for (int k = network.fanStart[p]; k < end; ++k) {
      const int q = network.links[k];
      if (p < q && vertexOf[p] != vertexOf[q]) cdt.insert_constraint(vertexOf[p], vertexOf[q]);
    }
  }
}

// The indices of the points in an order that keeps neighbours near each other.
std::vector<std::size_t> SpatialOrder(const std::vector<Point>& points) {
  std::vector<std::size_t> order(points.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  CGAL::spatial_sort(order.begin(), order.end(),
                     CGAL::Spatial_sort_traits_adapter_2<K, CGAL::Pointer_property_map<Point>::const_type>(
                         CGAL::make_property_map(points)));
  return order;
}

std::vector<Vertex> InsertPoints(Cdt& cdt, const std::vector<Point>& points) {
  const std::vector<std::size_t> order = SpatialOrder(points);
  std::vector<Vertex> handles(points.size());
  Cdt::Face_handle hint;
  for (std::size_t i : order) {
    handles[i] = cdt.insert(points[i], hint);
    hint = handles[i]->face();
  }
  return handles;
}

// A surface to subtract: a network, located by walking from the last hit, or a plane.
class Surface {
 public:
  Surface(const Network* network, double elevation) : m_network(network), m_elevation(elevation) {}
  // The triangle under the position, false where there is none or a corner has no elevation.
  bool Find(double x, double y) {
    if (m_network == nullptr) return true;
    if (m_hit.found && Holds(x, y)) return ElevationIn(*m_network, m_hit, x, y) != kEngineNull;
    m_hit = LocateInNetwork(*m_network, m_start, x, y);
    if (!m_hit.found) return false;
    m_start = m_hit.a;
    return ElevationIn(*m_network, m_hit, x, y) != kEngineNull;
  }
  // The elevation of the triangle found last, at (x, y).
  double At(double x, double y) const { return m_network == nullptr ? m_elevation : ElevationIn(*m_network, m_hit, x, y); }

 private:
  // Whether the triangle found last holds the position (its corners run counter-clockwise).
  bool Holds(double x, double y) const {
    const Network& n = *m_network;
    const Point q(x, y), a(n.x[m_hit.a], n.y[m_hit.a]), b(n.x[m_hit.b], n.y[m_hit.b]), c(n.x[m_hit.c], n.y[m_hit.c]);
    return CGAL::orientation(a, b, q) != CGAL::RIGHT_TURN && CGAL::orientation(b, c, q) != CGAL::RIGHT_TURN &&
           CGAL::orientation(c, a, q) != CGAL::RIGHT_TURN;
  }
  const Network* m_network;
  double m_elevation;
  NetworkHit m_hit;
  int m_start = 0;
};

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// The integral of max(d, 0) over a triangle of plan area `area` with corner values a, b, c, and
// the plan area where d > 0.
std::array<double, 2> PositivePart(double area, double a, double b, double c) {
  std::array<double, 3> d = {a, b, c};
  std::sort(d.begin(), d.end());  // d[0] <= d[1] <= d[2]
  if (d[2] <= 0) return {0, 0};
  if (d[0] >= 0) return {area * (d[0] + d[1] + d[2]) / 3, area};
  if (d[1] <= 0) {  // only the highest corner above: a small triangle at it
    const double fraction = d[2] / (d[2] - d[0]) * (d[2] / (d[2] - d[1]));
    return {area * fraction * d[2] / 3, area * fraction};
  }
  // Only the lowest corner below: the whole minus the small triangle below.
  const double fraction = d[0] / (d[0] - d[2]) * (d[0] / (d[0] - d[1]));
  const double below = area * fraction * -d[0] / 3;
  return {area * (d[0] + d[1] + d[2]) / 3 + below, area * (1 - fraction)};
}

double SlopeArea(double ax, double ay, double az, double bx, double by, double bz, double cx, double cy, double cz) {
  const double ux = bx - ax, uy = by - ay, uz = bz - az, vx = cx - ax, vy = cy - ay, vz = cz - az;
  return 0.5 * std::sqrt(std::pow(uy * vz - uz * vy, 2) + std::pow(uz * vx - ux * vz, 2) + std::pow(ux * vy - uy * vx, 2));
}

}  // namespace

Isopach ComputeIsopach(const Network& own, const Network* other, double elevation, const Outline* boundary) {
  std::vector<Point> points;
  for (std::size_t i = 0; i < own.points.size(); ++i) points.emplace_back(own.x[i], own.y[i]);
  if (other != nullptr)
    for (std::size_t i = 0; i < other->points.size(); ++i) points.emplace_back(other->x[i], other->y[i]);
  if (boundary != nullptr)
    for (const auto& e : boundary->Edges()) points.emplace_back(e[0], e[1]);
  Cdt cdt;
  const std::vector<Vertex> handles = InsertPoints(cdt, points);

  ConstrainLinks(cdt, own, handles);
  if (other != nullptr)
    ConstrainLinks(cdt, *other, std::vector<Vertex>(handles.begin() + own.points.size(), handles.end()));
  if (boundary != nullptr) {
    const std::size_t first = own.points.size() + (other != nullptr ? other->points.size() : 0);
    const std::size_t count = boundary->Edges().size();
    for (std::size_t i = 0; i < count; ++i) {
      const Vertex a = handles[first + i], b = handles[first + (i + 1) % count];
      if (a != b) cdt.insert_constraint(a, b);
    }
  }

  Isopach isopach;
  isopach.lowest = std::numeric_limits<double>::max();
  isopach.highest = std::numeric_limits<double>::lowest();
  Surface mine(&own, 0), theirs(other, elevation);
  // Faces in spatial order of their centres, so that each look-up walks a step or two from the
  // last one.
  std::vector<Cdt::Face_handle> faces;
  std::vector<Point> centres;
  faces.reserve(cdt.number_of_faces());
  centres.reserve(cdt.number_of_faces());
  for (auto face = cdt.finite_faces_begin(); face != cdt.finite_faces_end(); ++face) {
    const Point& p0 = face->vertex(0)->point();
    const Point& p1 = face->vertex(1)->point();
    const Point& p2 = face->vertex(2)->point();
    faces.push_back(face);
    centres.emplace_back((p0.x() + p1.x() + p2.x()) / 3, (p0.y() + p1.y() + p2.y()) / 3);
  }
  for (std::size_t i : SpatialOrder(centres)) {
    const Cdt::Face_handle face = faces[i];
    const double cx = centres[i].x(), cy = centres[i].y();
    if (boundary != nullptr && boundary->Locate(cx, cy) < 0) continue;
    if (!mine.Find(cx, cy) || !theirs.Find(cx, cy)) continue;
    std::array<int, 3> triangle{};
    for (int k = 0; k < 3; ++k) {
      const Vertex v = face->vertex(k);
      if (v->info().index < 0) {
        const double x = v->point().x(), y = v->point().y(), d = mine.At(x, y) - theirs.At(x, y);
        v->info().index = static_cast<int>(isopach.x.size());
        isopach.x.push_back(x);
        isopach.y.push_back(y);
        isopach.d.push_back(d);
        isopach.lowest = std::min(isopach.lowest, d);
        isopach.highest = std::max(isopach.highest, d);
      }
      triangle[k] = v->info().index;
    }
    isopach.triangles.push_back(triangle);
  }
  if (isopach.triangles.empty()) isopach.lowest = isopach.highest = 0;
  return isopach;
}

Volumes VolumesOf(const Isopach& isopach) {
  Volumes v;
  for (const auto& t : isopach.triangles) {
    const double area = 0.5 * std::fabs(Cross(isopach.x[t[1]] - isopach.x[t[0]], isopach.y[t[1]] - isopach.y[t[0]],
                                              isopach.x[t[2]] - isopach.x[t[0]], isopach.y[t[2]] - isopach.y[t[0]]));
    const double a = isopach.d[t[0]], b = isopach.d[t[1]], c = isopach.d[t[2]];
    const auto above = PositivePart(area, a, b, c);
    const auto below = PositivePart(area, -a, -b, -c);
    v.above += above[0], v.planAbove += above[1];
    v.below += below[0], v.planBelow += below[1];
    v.plan += area;
  }
  return v;
}

double SlopeAreaOf(const Isopach& isopach) {
  double sum = 0;
  for (const auto& t : isopach.triangles)
    sum += SlopeArea(isopach.x[t[0]], isopach.y[t[0]], isopach.d[t[0]], isopach.x[t[1]], isopach.y[t[1]],
                     isopach.d[t[1]], isopach.x[t[2]], isopach.y[t[2]], isopach.d[t[2]]);
  return sum;
}

double SlopeAreaOf(const Network& network) {
  double sum = 0;
  for (const auto& t : TrianglesOf(network)) {
    if (network.z[t[0]] == kEngineNull || network.z[t[1]] == kEngineNull || network.z[t[2]] == kEngineNull) continue;
    sum += SlopeArea(network.x[t[0]], network.y[t[0]], network.z[t[0]], network.x[t[1]], network.y[t[1]],
                     network.z[t[1]], network.x[t[2]], network.y[t[2]], network.z[t[2]]);
  }
  return sum;
}

}  // namespace marvek::designengine
