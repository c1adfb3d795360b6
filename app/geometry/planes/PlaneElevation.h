#pragma once
// The elevation of the plane through three points, which the design planes and the terrain-model
// cut/fill evaluate.
//
// Points are site grid coordinates (metres); the plane is taken through copies of the points in
// which a point less than 0.0001 m from another in plan is moved 0.0001 m east (the second of
// V1-V2, then the second of V1-V3, then the second of V2-V3), so that two points at one position
// still give a plane. Offset type 1 moves the plane along its upward unit normal by the offset
// (a perpendicular offset); any other type adds the offset to the elevation.

#include "app/foundation/values/Location.h"

namespace marvek::geometry {

// The three points after the coincidence shifts.
struct PlanePoints {
  CLocation v1, v2, v3;
};
PlanePoints ShiftCoincidentPoints(const CLocation& v1, const CLocation& v2, const CLocation& v3) noexcept;

// The upward unit normal (V2 - V3) x (V1 - V3) of the shifted points (heights taken as given;
// a null height counts as 0). False when the points give no plane: after the shifts they lie on
// one line in plan or in space (|normal z| at most 1e-8).
bool PlaneUpwardNormal(const PlanePoints& points, CLocation& normal) noexcept;

// True when the three points give no plane (see PlaneUpwardNormal). The plane definitions refuse
// such points.
bool ArePlanePointsCollinear(const CLocation& v1, const CLocation& v2, const CLocation& v3) noexcept;

// The elevation at the query point's x and y of the plane through V1, V2, V3 with the offset.
// Null when the query point has no elevation (its z is not looked at otherwise), when a point has
// none, or when the points give no plane. A null offset counts as 0.
double PlaneElevationFromPoints(const CLocation& point, const CLocation& v1, const CLocation& v2,
                                const CLocation& v3, int offsetType, double offset) noexcept;
// point z minus that elevation; null when either is null.
double PlaneVerticalDistanceFromPoints(const CLocation& point, const CLocation& v1, const CLocation& v2,
                                       const CLocation& v3, int offsetType, double offset) noexcept;

}  // namespace marvek::geometry
