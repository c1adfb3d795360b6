#pragma once
// Arcs turned into chains of points, the point of a segment nearest a tap, the hit test of a
// tap against a segment, and the test for a change of direction.
//
// Angles are radians counter-clockwise from +x; coordinates metres. Arcs are stepped by 2
// degrees, or by a tenth of the sweep when that gives fewer than ten steps (never below
// 0.00001 rad); every chain ends with the point exactly at the arc's end angle.

#include <vector>

#include "app/foundation/values/Location.h"

// The arc of the circle about `centre` from `start` to `end`, appended to `points` at the
// centre's elevation.
void AppendCircleArcPoints(double radius, double start, double end, const CLocation& centre, bool clockwise,
                           std::vector<CLocation>& points);

// The arc of the ellipse inscribed in the box of the two corners (semi-axes half its width and
// height), every point at `elevation`.
void AppendBoxArcPoints(double start, double end, double elevation, const CLocation& corner1,
                        const CLocation& corner2, bool clockwise, std::vector<CLocation>& points);

// The counter-clockwise arc centre + r1*cos(t)*axis1 + r2*sin(t)*axis2 in space (3-D axes).
void AppendSpaceArcPoints(const CLocation& centre, std::vector<CLocation>& points, double radius1, double radius2,
                          double start, double end, const CLocation& axis1, const CLocation& axis2);

// The foot of the perpendicular from (px, py) on the segment (x1, y1)-(x2, y2), kept within it.
void ClosestPointOnSegment(double x1, double y1, double x2, double y2, double px, double py, double& x,
                           double& y) noexcept;
// Plan distance from `point` to its closest point on the segment.
double DistanceToSegment(const CLocation& second, const CLocation& first, const CLocation& point) noexcept;

// What a tap at (x, y) hits on the segment from `first` to `second`, within `tolerance` (m).
enum : int {
  kHitNone = 0,
  kHitSecondEnd = 1,
  kHitMidPoint = 2,
  kHitFirstEnd = 3,
  kHitOnSegment = 0xFFFF,
};
int HitTestSegment(double x, double y, double tolerance, const CLocation& first, const CLocation& second) noexcept;

// True when two directions differ by more than 30 degrees either way round.
bool AngleChangeOver30(double a, double b) noexcept;
