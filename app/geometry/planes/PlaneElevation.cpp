/*
 * Solves the plane through three points for its elevation at a query position. Copies of the
 * points are first moved apart where they coincide, then give an upward unit normal, and the plane
 * equation is solved with that normal. The collinearity check takes the same first two steps, so
 * for points with heights it agrees with the evaluation. No state is kept between calls, and
 * failure is reported as a null value.
 */
#include "app/geometry/planes/PlaneElevation.h"

#include <cmath>

#include "app/foundation/values/PlaneGeometry.h"

namespace marvek::geometry {

namespace {

// Tested against two quantities: the raw cross product's length, and the z of the normal once it
// has unit length.
constexpr double kNormalTolerance = 1e-8;

void ShiftWhenCoincident(const CLocation& fixed, CLocation& moved) noexcept {
  if (PointsCoincide(fixed, moved)) moved.x += kCoincidenceTolerance;
}

CLocation Difference(const CLocation& a, const CLocation& b) noexcept {
  const double az = IsValidValue(a.z) ? a.z : 0.0;
  const double bz = IsValidValue(b.z) ? b.z : 0.0;
  return CLocation(a.x - b.x, a.y - b.y, az - bz);
}

// Elevation at (x, y) of the plane through v3 with the upward unit normal n (n.z > 1e-8).
double ElevationOnPlane(double x, double y, const CLocation& v3, const CLocation& n) noexcept {
  // With v3 at (0, 0, 10) and n proportional to (0, -0.1, 1), y = 5 gives 10 + 0.5 = 10.5.
  return v3.z + (-(x - v3.x) * n.x - (y - v3.y) * n.y) / n.z;
}

}  // namespace

PlanePoints ShiftCoincidentPoints(const CLocation& v1, const CLocation& v2, const CLocation& v3) noexcept {
  PlanePoints p{v1, v2, v3};
  // Each step compares points as the earlier steps left them, so reordering the steps can change
  // which point moves.
  ShiftWhenCoincident(p.v2, p.v1);
  ShiftWhenCoincident(p.v1, p.v3);
  ShiftWhenCoincident(p.v3, p.v2);
  return p;
}

bool PlaneUpwardNormal(const PlanePoints& points, CLocation& normal) noexcept {
  CLocation n = Cross3D(Difference(points.v2, points.v3), Difference(points.v1, points.v3));
  // The sign of the cross product depends on the order of the points; flipping it makes a positive
  // offset raise the plane for either order.
  if (n.z < 0.0) n = CLocation(-n.x, -n.y, -n.z);
  const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (length > kNormalTolerance) n = CLocation(n.x / length, n.y / length, n.z / length);
  // Stored even when the result is false, so callers must test the result before using the normal.
  normal = n;
  // Collinear points give a normal that is zero (in space) or horizontal (in plan): no elevation
  // follows from them.
  return length > kNormalTolerance && std::fabs(n.z) > kNormalTolerance;
}

bool ArePlanePointsCollinear(const CLocation& v1, const CLocation& v2, const CLocation& v3) noexcept {
  CLocation normal;
  return !PlaneUpwardNormal(ShiftCoincidentPoints(v1, v2, v3), normal);
}

double PlaneElevationFromPoints(const CLocation& point, const CLocation& v1, const CLocation& v2,
                                const CLocation& v3, int offsetType, double offset) noexcept {
  if (!IsValidValue(point.z)) return kNullValue;
  if (!v1.IsValid3D() || !v2.IsValid3D() || !v3.IsValid3D()) return kNullValue;
  if (!IsValidValue(offset)) offset = 0.0;
  const PlanePoints p = ShiftCoincidentPoints(v1, v2, v3);
  CLocation n;
  if (!PlaneUpwardNormal(p, n)) return kNullValue;
  if (offsetType == 1) {
    // The plane moved along its normal: v3 moves by offset * n, and the normal stays.
    const CLocation moved(p.v3.x + offset * n.x, p.v3.y + offset * n.y, p.v3.z + offset * n.z);
    // The elevation changes by offset / n.z: on a 45 degree plane n.z is 0.7071, so an offset of 1
    // raises it by 1.414.
    return ElevationOnPlane(point.x, point.y, moved, n);
  }
  return ElevationOnPlane(point.x, point.y, p.v3, n) + offset;
}

double PlaneVerticalDistanceFromPoints(const CLocation& point, const CLocation& v1, const CLocation& v2,
                                       const CLocation& v3, int offsetType, double offset) noexcept {
  const double elevation = PlaneElevationFromPoints(point, v1, v2, v3, offsetType, offset);
  if (!IsValidValue(elevation)) return kNullValue;
  return point.z - elevation;
}

}  // namespace marvek::geometry
