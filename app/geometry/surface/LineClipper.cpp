/*
 * Splits a polyline into the parts that lie inside a closed boundary. Clip classes each point as
 * inside or outside with IsInside, and at each change between neighbouring points asks
 * BoundaryCrossing for a point just inside the boundary. That search relies on SegmentCrossing to
 * find the crossed edge and on IsClearOfEdges to stop stepping inwards. Finished pieces go to the
 * piece pool and stay there across calls of Clip.
 */
#include "app/geometry/surface/LineClipper.h"

#include <cmath>

namespace {

bool SamePlan(const CTriVertex& a, const CTriVertex& b) { return a.x == b.x && a.y == b.y; }

double PlanDistance(const CTriVertex& a, const CTriVertex& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Segment a-b against segment c-d: a shared end point, else the crossing with both parameters in
// 0 .. 1; parallel segments do not meet.
bool SegmentCrossing(const CTriVertex& a, const CTriVertex& b, const CTriVertex& c, const CTriVertex& d,
                     CTriVertex& out) {
  // Coinciding end points are taken first, so touching at a vertex gives that exact point instead
  // of a rounded one.
  for (const CTriVertex* edgeEnd : {&c, &d}) {
    for (const CTriVertex* end : {&a, &b}) {
      if (SamePlan(*edgeEnd, *end)) {
        out = *end;
        return true;
      }
    }
  }
  const double rx = b.x - a.x, ry = b.y - a.y;
  const double sx = d.x - c.x, sy = d.y - c.y;
  const double den = rx * sy - ry * sx;
  if (den == 0.0) return false;
  const double qx = c.x - a.x, qy = c.y - a.y;
  // t runs along a-b and u along c-d. For a (0,0), b (10,0), c (4,-1), d (4,1): den = 20, t = 8/20
  // = 0.4, u = 10/20 = 0.5, so the crossing is (4,0). Its z is not set here; BoundaryCrossing
  // computes the elevation.
  const double t = (qx * sy - qy * sx) / den;
  const double u = (qx * ry - qy * rx) / den;
  if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0) return false;
  out.x = a.x + t * rx;
  out.y = a.y + t * ry;
  return true;
}

// Polygon edges: consecutive points, and the closing edge unless the polygon is listed closed.
template <typename Visit>
bool ForEachEdge(const CTriVertexArray& polygon, Visit&& visit) {
  const int n = static_cast<int>(polygon.GetSize());
  if (n < 2) return true;
  const bool listedClosed = SamePlan(polygon[0], polygon[n - 1]);
  // Two points make one edge, which must not be visited again backwards. A square listed with five
  // points, the last repeating the first, gives four edges and no zero-length one.
  const int edges = listedClosed || n == 2 ? n - 1 : n;
  for (int i = 0; i < edges; ++i) {
    if (!visit(polygon[i], polygon[(i + 1) % n])) return false;
  }
  return true;
}

}  // namespace

bool PointInPolygon(const CTriVertex& point, const CTriVertexArray& polygon, bool vertexRule) {
  const int n = static_cast<int>(polygon.GetSize());
  bool inside = false;
  for (int i = 0; i < n; ++i) {
    const CTriVertex& a = polygon[i];
    if (vertexRule && std::fabs(a.x - point.x) <= kVertexRuleTolerance &&
        std::fabs(a.y - point.y) <= kVertexRuleTolerance) {
      return false;
    }
    const CTriVertex& b = polygon[(i + 1) % n];
    // Each edge includes its lower end and excludes its upper one, so a vertex between two rising
    // edges counts once. Level edges never match, which also keeps the division below from being
    // by zero.
    if ((point.y >= a.y && point.y < b.y) || (point.y >= b.y && point.y < a.y)) {
      const double x = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (x > point.x) inside = !inside;
    }
  }
  return inside;
}

bool IsClearOfEdges(const CTriVertexArray& polygon, const CTriVertex& point, double tolerance) {
  return ForEachEdge(polygon, [&](const CTriVertex& a, const CTriVertex& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double squared = dx * dx + dy * dy;
    if (squared == 0.0) return false;
    const double t = ((point.x - a.x) * dx + (point.y - a.y) * dy) / squared;
    // The foot of the perpendicular lies beyond this edge, so the edge has no say; returning true
    // goes on to the next.
    if (t < 0.0 || t > 1.0) return true;
    const double distance = std::fabs((point.x - a.x) * dy - (point.y - a.y) * dx) / std::sqrt(squared);
    return distance >= tolerance;
  });
}

bool BoundaryCrossing(const CTriVertex& outer, const CTriVertex& inner, const CTriVertexArray& boundary,
                      CTriVertex& out) {
  CTriVertex crossing;
  CTriVertex edgeA, edgeB;
  bool found = false;
  const int n = static_cast<int>(boundary.GetSize());
  for (int i = 0; i < n && !found; ++i) {
    edgeA = boundary[i];
    edgeB = boundary[(i + 1) % n];
    // The first crossed edge in list order wins, and edgeA and edgeB keep it for the elevation
    // below.
    found = SegmentCrossing(outer, inner, edgeA, edgeB, crossing);
  }
  if (!found) return false;
  const double toInner = PlanDistance(crossing, inner);
  // Keeps the division below away from zero and leaves room for at least one step of 0.005.
  if (toInner < kClipNearInner) return false;

  const double ux = (inner.x - crossing.x) / toInner;
  const double uy = (inner.y - crossing.y) / toInner;
  CTriVertex stepped = crossing;
  for (int step = 1;; ++step) {
    if (step > kClipMaxSteps || step * kClipStep > toInner) return false;
    stepped.x = crossing.x + step * kClipStep * ux;
    stepped.y = crossing.y + step * kClipStep * uy;
    if (IsClearOfEdges(boundary, stepped, kClipClearance)) break;
  }

  const double ex = edgeB.x - edgeA.x, ey = edgeB.y - edgeA.y;
  const double squared = ex * ex + ey * ey;
  if (squared < 0.001) return false;
  const CTriVertex& low = edgeA.z <= edgeB.z ? edgeA : edgeB;
  const CTriVertex& high = edgeA.z <= edgeB.z ? edgeB : edgeA;
  // Linear along the crossed edge from its lower end: with z from 2 to 4 over a length of 10, a
  // point 5 from the lower end gets 2 + 5 * 2 / 10 = 3.
  stepped.z = low.z + PlanDistance(low, stepped) * (high.z - low.z) / std::sqrt(squared);
  out = stepped;
  return true;
}

CFSLineClipper::CFSLineClipper(const CTriVertexArray* boundary) : m_boundary(boundary) {}

bool CFSLineClipper::IsInside(const CTriVertex& point) const {
  // A point exactly on a boundary vertex counts as inside; the crossing test alone would answer
  // differently from vertex to vertex.
  for (INT_PTR i = 0; i < m_boundary->GetSize(); ++i) {
    if (SamePlan((*m_boundary)[i], point)) return true;
  }
  return PointInPolygon(point, *m_boundary, false);
}

bool CFSLineClipper::Clip(const CTriVertexArray& polyline) {
  if (m_boundary == nullptr || polyline.GetSize() < 2) return false;
  CTriVertexArray piece;
  piece.SetSize(0, CFSPolylinePool::kGrowBy);
  const auto store = [&] {
    if (!piece.IsEmpty()) m_pieces.Store(piece);
    piece.RemoveAll();
  };
  bool wasInside = IsInside(polyline[0]);
  if (wasInside) piece.Add(polyline[0]);
  for (INT_PTR i = 1; i < polyline.GetSize(); ++i) {
    const CTriVertex& point = polyline[i];
    const bool inside = IsInside(point);
    CTriVertex crossing;
    if (wasInside && !inside) {
      // Leaving: the piece ends here, at the crossing when it can be placed. A piece never runs
      // on across the outside, even when the crossing cannot be placed.
      if (BoundaryCrossing(point, polyline[i - 1], *m_boundary, crossing)) piece.Add(crossing);
      store();
    } else if (!wasInside && inside) {
      if (BoundaryCrossing(polyline[i - 1], point, *m_boundary, crossing)) piece.Add(crossing);
    }
    if (inside) piece.Add(point);
    wasInside = inside;
  }
  // A line that ends inside has not met a leaving step, so its last piece is still open.
  if (wasInside) store();
  return true;
}
