#pragma once
// Plan predicates with the tolerances the surface triangulation relies on: the turn of three
// points (snapped to 0 for points within 0.001 of each other or nearly on one line), collinearity,
// a point on a segment, segments that cross, and points that coincide. The sign convention is the
// one of Cross2D: positive when the turn is counter-clockwise.

#include <algorithm>
#include <cmath>

#include "app/foundation/values/Location.h"
#include "app/foundation/values/PlaneGeometry.h"

// Tolerances of the predicates (m, m^2).
inline constexpr double kTurnNearTolerance = 0.001;
inline constexpr double kTurnCrossTolerance = 0.000001;
inline constexpr double kSegmentBoxWidening = 0.000707;

// Copies x, y and z.
void CopyLocation(CLocation& destination, const CLocation& source) noexcept;
// True when x and y each differ by at most 0.001 (and the squared plan distance is at most 0.001).
bool LocationsCoincide(const CLocation& a, const CLocation& b) noexcept;
// The 3-D distance.
double Distance3D(const CLocation& a, const CLocation& b) noexcept;
// (a - p) x (c - p) in plan: positive when c lies counter-clockwise of a as seen from p. 0 when
// all four plan differences are below 0.001, when the product is below 0.000001 in magnitude, or
// when the longest of |a - p|, |c - p| (plan) and |c - a| (3-D) is at most 0.001.
// (Inline: the triangulation calls it for every step of every point it places.)
inline double TurnValue(const CLocation& a, const CLocation& p, const CLocation& c) noexcept;
// TurnValue(a, p, c) is 0.
bool IsCollinear(const CLocation& p, const CLocation& a, const CLocation& c) noexcept;
// q lies in the plan box of s1-s2 widened by 0.000707 and is collinear with the segment.
bool PointOnSegment(const CLocation& s1, const CLocation& s2, const CLocation& q) noexcept;
// p1-p2 and p3-p4 cross (each one's ends strictly on either side of the other). With `touching`,
// an end lying on the other segment counts too; a shared end or a collinear overlap never does.
bool SegmentsIntersect(const CLocation& p1, const CLocation& p2, const CLocation& p3, const CLocation& p4,
                       bool touching) noexcept;

inline double TurnValue(const CLocation& a, const CLocation& p, const CLocation& c) noexcept {
  const double ax = a.x - p.x, ay = a.y - p.y, cx = c.x - p.x, cy = c.y - p.y;
  const double largest = std::max({std::fabs(ax), std::fabs(ay), std::fabs(cx), std::fabs(cy)});
  if (largest < kTurnNearTolerance) return 0.0;
  const double cross = Cross2D(p, a, c);
  if (std::fabs(cross) < kTurnCrossTolerance) return 0.0;
  // The longest side can be at most 0.001 only when every plan difference is.
  if (largest <= kTurnNearTolerance) {
    const double dz = c.z - a.z;
    const double ca = std::sqrt((c.x - a.x) * (c.x - a.x) + (c.y - a.y) * (c.y - a.y) + dz * dz);
    if (std::max({std::hypot(ax, ay), std::hypot(cx, cy), ca}) <= kTurnNearTolerance) return 0.0;
  }
  return cross;
}
