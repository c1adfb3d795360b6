#pragma once
// Coordinate geometry in the plane that computations, stakeout, cross-sections, polylines and
// the map share: points on segments and lines, intersections of rays, lines and circles, angles
// between directions and at vertices, the side-angle-side triangle, cross-section slopes and the
// series of the clothoid spiral.
//
// Points are CLocation values (metres); directions are math angles in radians, counter-clockwise
// from +x. Computed points have a null z unless said. Tolerances: points closer than 0.0001 m
// coincide; a determinant or sine below 1e-8 means parallel.

#include <vector>

#include "app/foundation/values/Location.h"

// Determinants and sines below this (in magnitude) mean parallel lines.
inline constexpr double kParallelTolerance = 1e-8;

// --- Lines and points -------------------------------------------------------------------------

// Distance (m) from P to the infinite line AB; null when any x or y is unset.
double PointLineDistance(const CLocation& A, const CLocation& B, const CLocation& P) noexcept;
// True when P lies on the segment from A to B within `tolerance` (m).
bool IsPointOnSegment(const CLocation& A, const CLocation& P, const CLocation& B, double tolerance) noexcept;
// True when A lies on the line through P and B within `tolerance` (false when P equals B).
bool IsPointOnLineThrough(const CLocation& P, const CLocation& A, const CLocation& B, double tolerance) noexcept;
// True when the foot of P on line AB lies between A and B (1e-6 m^2 slack).
bool ProjectsOntoSegment(const CLocation& A, const CLocation& B, const CLocation& P) noexcept;

// Which side of A->B the point P lies on.
enum : int { kSideLeft = 0, kSideOn = 1, kSideRight = 2 };
// 0 left, 1 on the line (cross product below 0.0001), 2 right.
int SideOfLine(const CLocation& A, const CLocation& B, const CLocation& P) noexcept;
// (A - V).(B - V) in plan.
double DotFromVertex(const CLocation& V, const CLocation& A, const CLocation& B) noexcept;
// (P.y - A.y)(B.x - A.x) - (B.y - A.y)(P.x - A.x): positive when P lies left of A->B.
inline double Cross2D(const CLocation& A, const CLocation& B, const CLocation& P) noexcept {
  return (P.y - A.y) * (B.x - A.x) - (B.y - A.y) * (P.x - A.x);
}
// u x v in 3-D.
CLocation Cross3D(const CLocation& u, const CLocation& v) noexcept;
// a + (b - a)t on every axis.
CLocation Lerp3D(const CLocation& a, const CLocation& b, double t) noexcept;
// y at x between (x1, y1) and (x2, y2); null when x lies outside [x1, x2].
double InterpolateInRange(double x1, double x2, double x, double y1, double y2) noexcept;

// --- Intersections ----------------------------------------------------------------------------

// The line through P1 with direction a1 against the line through P2 with direction a2; false
// when parallel.
bool IntersectRays(const CLocation& P1, const CLocation& P2, double a1, double a2, CLocation& out) noexcept;
// The foot of A on the line through B with direction c.
bool PerpendicularFoot(const CLocation& B, double c, const CLocation& A, CLocation& out) noexcept;
// Lines AB and CD; with `segmentsOnly`, false unless the crossing lies on both segments. The
// point's z is A.z when all four heights are set and equal, else 0.
bool IntersectLines(const CLocation& A, const CLocation& B, const CLocation& C, const CLocation& D,
                    bool segmentsOnly, CLocation& out) noexcept;
// Lines P1->Q1 and P2->Q2 where Q - P are unit vectors; t is the distance along the first.
bool IntersectUnitRays(const CLocation& P1, const CLocation& Q1, const CLocation& P2, const CLocation& Q2,
                       CLocation& out, double& t) noexcept;
// The line through P1 and P2 against the circle about C with radius r: 0, 1 (tangent, within a
// small discriminant) or 2 points. A line whose two points coincide meets nothing.
int IntersectLineCircle(const CLocation& P1, const CLocation& P2, const CLocation& C, double r, CLocation& out1,
                        CLocation& out2) noexcept;
// Two circles: 0, 1 (touching, or one inside the other: the point on the line of centres) or
// 2 points. Coincident centres give 0.
int IntersectCircles(const CLocation& C1, double r1, const CLocation& C2, double r2, CLocation& out1,
                     CLocation& out2) noexcept;

// --- Segments and polygons --------------------------------------------------------------------

// Within 0.001 m in x and in y, and at most 0.001 m^2 apart squared in plan.
bool IsSamePoint2D(const CLocation& a, const CLocation& b) noexcept;
// Segments AB and CD in plan: an end point of one exactly equal (x and y) to an end point of the
// other is their meeting point; otherwise parallel segments (a determinant of exactly 0) do not
// meet, and others meet where the crossing's parameters along both lie in [0, 1].
bool IntersectSegments2D(const CLocation& A, const CLocation& B, const CLocation& C, const CLocation& D,
                         CLocation& out) noexcept;
// Whether a side of one polygon meets a side of the other (IntersectSegments2D: touching at an
// end point counts). Each is closed: a last vertex that IsSamePoint2D the first closes it, else a
// closing side runs back to the first. Fewer than three vertices: false. The sides are swept by
// x, so the test is about n log n for polygons whose sides do not overlap much in x.
bool PolygonsCross(const std::vector<CLocation>& first, const std::vector<CLocation>& second);
// The volume boundaries' name for the same test.
inline bool BoundariesIntersect(const std::vector<CLocation>& first, const std::vector<CLocation>& second) {
  return PolygonsCross(first, second);
}

// --- Angles -----------------------------------------------------------------------------------

// The direction halfway along the smaller angle between a and b (not reduced).
double BisectDirections(double a, double b) noexcept;
// The clockwise sweep from a to b, in [0, 2pi); equal directions give 0.
double ClockwiseSweep(double a, double b) noexcept;
// The unsigned smaller angle between two directions, in [0, pi].
double AngleBetweenDirections(double a, double b) noexcept;
// The angle A-V-B in [0, pi]; false when V coincides with A or B.
bool AngleAtVertex(const CLocation& A, const CLocation& V, const CLocation& B, double& out) noexcept;
// Clockwise and counter-clockwise angles from VA to VB and the deflection; false when V is
// exactly on A or B.
bool TurnAngles(const CLocation& A, const CLocation& V, const CLocation& B, double& clockwise,
                double& counterClockwise, double& deflection) noexcept;
// The triangle from sides a and b (m) and their included angle gamma (rad): area, the angle
// alpha opposite a, the third side c and the angle beta opposite b. When c^2 <= 0 only `c` is
// set (to c^2).
void SolveTriangleSas(double a, double gamma, double b, double& area, double& alpha, double& c,
                      double& beta) noexcept;
// The angle (rad) of a slope given as a ratio x: atan(x) for x >= 0, pi + atan(x) for x < 0.
double SlopeRatioToAngle(double x) noexcept;
constexpr bool IsInUnitRange(double x) noexcept { return -1.0 <= x && x <= 1.0; }
// True when `angle` lies on the arc from `start` to `end` (ends included), turning clockwise
// or counter-clockwise. Negative angles count one turn up.
bool IsAngleOnArc(double angle, double start, double end, bool clockwise) noexcept;

// --- Cross-sections and spirals ---------------------------------------------------------------

// Slope at offset x of the cross-section segment between two nodes given as (x = offset, y =
// elevation). Outside the segment: its grade, negated left of the centre line. Inside: the
// slope from x outwards to the left, with `rightSlope` the slope outwards to the right. Null when
// the nodes share an offset.
double XSectionSlopeAt(double x, const CLocation& node1, const CLocation& node2, double& rightSlope) noexcept;

// Local coordinates of the clothoid at length L (m) and deflection theta (rad), by the series
// truncated after five terms.
double SpiralX(double theta, double L) noexcept;
double SpiralY(double theta, double L) noexcept;
