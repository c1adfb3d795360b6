/*
 * Solves plane geometry with stateless functions that hand results back by value or through
 * reference parameters. Lines, circles and sides are handled with cross and dot products,
 * directions with angles reduced by NormalizeAngle. Larger operations rest on smaller ones:
 * PerpendicularFoot turns its problem into IntersectRays, and PolygonsCross sweeps sides through
 * IntersectSegments2D. The intersection functions write their points only on success, so a caller
 * must look at the returned flag or count first.
 */
#include "app/foundation/values/PlaneGeometry.h"

#include <algorithm>
#include <cmath>

#include "app/foundation/values/Angles.h"

namespace {

// The value added to unwrap a negative angle on an arc: this truncated figure, not 2pi to full
// precision, as stored arcs were tested against it.
constexpr double kArcUnwrap = 6.283185307;

// Offsets of cross-section nodes closer than this to the centre line count as on it.
constexpr double kCentreLineOffset = 1e-6;

// Slack of the dot-product test of ProjectsOntoSegment (m^2).
constexpr double kProjectionSlack = 1e-6;

double Length2D(double dx, double dy) noexcept { return std::sqrt(dx * dx + dy * dy); }

bool SameXY(const CLocation& a, const CLocation& b) noexcept { return a.x == b.x && a.y == b.y; }

}  // namespace

// The cross product is the area of the parallelogram on AB and AP; dividing by the base AB leaves
// the height, which is the distance.
double PointLineDistance(const CLocation& A, const CLocation& B, const CLocation& P) noexcept {
  if (!A.IsValid() || !B.IsValid() || !P.IsValid()) return kNullValue;
  const double bx = B.x - A.x, by = B.y - A.y;
  double len = Length2D(bx, by);
  // Avoids 0/0 when A equals B. The cross product is 0 as well then, so the distance comes out as
  // 0 wherever P lies.
  if (len == 0.0) len = 1e-8;
  const double cross = bx * (A.y - P.y) - by * (A.x - P.x);
  return std::fabs(cross) / len;
}

bool IsPointOnSegment(const CLocation& A, const CLocation& P, const CLocation& B, double tolerance) noexcept {
  const double toB = Distance2D(P, B);
  // The ends are accepted first because the box test below is strict and would refuse a point
  // lying exactly on a corner.
  if (toB == 0.0 || toB < kCoincidenceTolerance || PointsCoincide(A, P)) return true;

  double minX = std::min(A.x, B.x), maxX = std::max(A.x, B.x);
  double minY = std::min(A.y, B.y), maxY = std::max(A.y, B.y);
  // A level or upright segment has a box of no thickness, which the strict test could not place a
  // point in. For A (0,0), B (10,0) and P (5,0), y must be widened to -tolerance..+tolerance. With
  // A equal to B, this widened box is what limits P.
  if (std::fabs(maxY - minY) < tolerance) {
    minY -= tolerance;
    maxY += tolerance;
  }
  if (std::fabs(maxX - minX) < tolerance) {
    minX -= tolerance;
    maxX += tolerance;
  }
  if (!(minX < P.x && P.x < maxX && minY < P.y && P.y < maxY)) return false;
  return PointLineDistance(B, A, P) < tolerance;
}

// The point tested is A, the middle argument. No box is applied, so A may lie beyond P or B.
bool IsPointOnLineThrough(const CLocation& P, const CLocation& A, const CLocation& B, double tolerance) noexcept {
  if (LocationsEqual(P, B)) return false;
  const double toP = Distance2D(A, P);
  if (toP == 0.0 || toP < kCoincidenceTolerance || PointsCoincide(A, B)) return true;
  return PointLineDistance(P, B, A) < tolerance;
}

bool ProjectsOntoSegment(const CLocation& A, const CLocation& B, const CLocation& P) noexcept {
  // The foot lies between the ends when the angles at A and at B are both at most 90 degrees, so
  // neither dot product is negative. With A equal to B both are 0 and the answer is true for any
  // finite P.
  return DotFromVertex(A, P, B) >= -kProjectionSlack && DotFromVertex(B, P, A) >= -kProjectionSlack;
}

int SideOfLine(const CLocation& A, const CLocation& B, const CLocation& P) noexcept {
  const double c = Cross2D(A, B, P);
  // The cross product grows with the length of AB, so the distance that counts as on the line
  // shrinks with it: about 0.00001 m for a 10 m line.
  if (c == 0.0 || std::fabs(c) < kCoincidenceTolerance) return kSideOn;
  return c > 0.0 ? kSideLeft : kSideRight;
}

double DotFromVertex(const CLocation& V, const CLocation& A, const CLocation& B) noexcept {
  return (A.x - V.x) * (B.x - V.x) + (A.y - V.y) * (B.y - V.y);
}

CLocation Cross3D(const CLocation& u, const CLocation& v) noexcept {
  return CLocation(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
}

CLocation Lerp3D(const CLocation& a, const CLocation& b, double t) noexcept {
  return CLocation(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

double InterpolateInRange(double x1, double x2, double x, double y1, double y2) noexcept {
  // Requires x1 <= x2; with the bounds reversed, every x falls outside and the result is null.
  if (x < x1 || x > x2) return kNullValue;
  // Equal bounds are answered before the division by x2 - x1, which would be 0.
  if (x1 == x2 || y1 == y2) return y1;
  const double f = (x - x1) / (x2 - x1);
  return y1 * (1.0 - f) + y2 * f;
}

bool IntersectRays(const CLocation& P1, const CLocation& P2, double a1, double a2, CLocation& out) noexcept {
  const double c1 = std::cos(a1), s1 = std::sin(a1);
  const double c2 = std::cos(a2), s2 = std::sin(a2);
  // This is sin(a1 - a2), so the parallel test depends on the angle alone and also catches
  // opposite directions.
  const double s = s1 * c2 - c1 * s2;
  if (-kParallelTolerance < s && s < kParallelTolerance) return false;
  // The distance d may be negative: the crossing is sought on the full lines, behind the start
  // points too.
  const double d = (c2 * (P2.y - P1.y) - s2 * (P2.x - P1.x)) / s;
  out = CLocation(P1.x + d * c1, P1.y + d * s1);
  return true;
}

bool PerpendicularFoot(const CLocation& B, double c, const CLocation& A, CLocation& out) noexcept {
  // The two directions are a right angle apart, so the sine is about 1 in magnitude and the
  // parallel exit is not reached for finite input. Passing B first makes the foot be computed
  // along B's own line.
  return IntersectRays(B, A, c, NormalizeAngle(c + kHalfPi), out);
}

bool IntersectLines(const CLocation& A, const CLocation& B, const CLocation& C, const CLocation& D,
                    bool segmentsOnly, CLocation& out) noexcept {
  const double dx = B.x - A.x, dy = B.y - A.y;
  // The determinant is not divided by the lengths, so very short segments count as parallel: two
  // perpendicular ones of 0.00005 m give 2.5e-9.
  const double den = (D.y - C.y) * dx - (D.x - C.x) * dy;
  if (-kParallelTolerance < den && den < kParallelTolerance) return false;
  // t and u are fractions along AB and CD, 0 at the first point and 1 at the second, which is why
  // the segment test uses 0 and 1.
  const double t = ((D.x - C.x) * (A.y - C.y) - (D.y - C.y) * (A.x - C.x)) / den;
  const double u = (dx * (A.y - C.y) - dy * (A.x - C.x)) / den;
  if (segmentsOnly && (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0)) return false;
  const bool sameHeight = A.IsValid3D() && B.IsValid3D() && C.IsValid3D() && D.IsValid3D() && A.z == B.z &&
                          A.z == C.z && A.z == D.z;
  out = CLocation(A.x + t * dx, A.y + t * dy, sameHeight ? A.z : 0.0);
  return true;
}

bool IntersectUnitRays(const CLocation& P1, const CLocation& Q1, const CLocation& P2, const CLocation& Q2,
                       CLocation& out, double& t) noexcept {
  const double ux = Q1.x - P1.x, uy = Q1.y - P1.y;
  const double vx = Q2.x - P2.x, vy = Q2.y - P2.y;
  const double lu = Length2D(ux, uy), lv = Length2D(vx, vy);
  if (lu < kCoincidenceTolerance || lv < kCoincidenceTolerance) return false;
  const double s = (vx * uy - vy * ux) / (lu * lv);
  if (-kParallelTolerance < s && s < kParallelTolerance) return false;
  // The product lu * lv was divided out of s but not here, so t is right only when both offsets
  // have length 1, as the caller must ensure.
  t = ((P2.y - P1.y) * vx - (P2.x - P1.x) * vy) / s;
  out = CLocation(P1.x + t * ux, P1.y + t * uy);
  return true;
}

int IntersectLineCircle(const CLocation& P1, const CLocation& P2, const CLocation& C, double r, CLocation& out1,
                        CLocation& out2) noexcept {
  const double dx = P2.x - P1.x, dy = P2.y - P1.y;
  const double dr2 = dx * dx + dy * dy;
  // Two equal points give no line; the formulas below would divide by zero.
  if (dr2 == 0.0) return 0;
  // D is the cross product of both points taken relative to C, so the centre acts as the origin
  // until C is added back to the results.
  const double D = (P1.x - C.x) * (P2.y - C.y) - (P1.y - C.y) * (P2.x - C.x);
  double disc = dr2 * r * r - D * D;
  if (disc < 0.0) {
    // Rounding can push a tangent line slightly below 0; such a discriminant is treated as 0 and
    // gives one point, leaving out2 untouched.
    if (std::fabs(disc) >= kCoincidenceTolerance) return 0;
    disc = 0.0;
  }
  if (disc == 0.0) {
    out1 = CLocation(C.x + D * dy / dr2, C.y - D * dx / dr2);
    return 1;
  }
  const double root = std::sqrt(disc);
  // The sign must be 1 for a level line, or both points would coincide. For (-5,3)-(5,3) and r = 5
  // about the origin, D = -30, the discriminant is 2500 - 900 = 1600 and the points are (4,3) and
  // (-4,3).
  const double sgn = dy < 0.0 ? -1.0 : 1.0;
  out1 = CLocation(C.x + (D * dy + sgn * dx * root) / dr2, C.y + (-D * dx + std::fabs(dy) * root) / dr2);
  out2 = CLocation(C.x + (D * dy - sgn * dx * root) / dr2, C.y + (-D * dx - std::fabs(dy) * root) / dr2);
  return 2;
}

int IntersectCircles(const CLocation& C1, double r1, const CLocation& C2, double r2, CLocation& out1,
                     CLocation& out2) noexcept {
  const double b = Distance2D(C1, C2);
  if (b > r1 + r2 || b == 0.0 || b < kCoincidenceTolerance) return 0;
  const double ux = (C2.x - C1.x) / b, uy = (C2.y - C1.y) / b;
  const double gap = r1 + r2 - b;
  if (gap == 0.0 || std::fabs(gap) < kCoincidenceTolerance) {
    out1 = CLocation(C1.x + r1 * ux, C1.y + r1 * uy);
    return 1;
  }
  // d is the distance from C1 along the line of centres to the common chord, and h is half that
  // chord. Radii 5 and 5 with centres 6 apart give d = 3 and h = 4.
  const double d = (r1 * r1 - r2 * r2 + b * b) / (2.0 * b);
  const CLocation M(C1.x + d * ux, C1.y + d * uy);
  const double h2 = r1 * r1 - d * d;
  // A circle inside the other gives a negative h2; with h set to 0 both points fall on M, and the
  // last line reports them as one.
  const double h = (h2 <= 0.0 || std::fabs(h2) < kCoincidenceTolerance) ? 0.0 : std::sqrt(h2);
  double theta;
  // When the chord passes through C1 itself the direction to M is undefined; the line of
  // centres gives the same chord.
  if (Inverse2D(M, C1, theta) == 0.0) theta = BearingFromDeltas(uy, ux);
  out1 = PolarPoint(theta + kHalfPi, h, M);
  out2 = PolarPoint(theta - kHalfPi, h, M);
  return PointsCoincide(out1, out2) ? 1 : 2;
}

double BisectDirections(double a, double b) noexcept {
  const double e = NormalizeAngle(b - a);
  // When the counter-clockwise angle is pi or more, its middle lies on the wide side, so half a
  // turn is taken off. From 10 to 350 degrees e is 340, and 10 + 170 - 180 = 0.
  return e < kPi ? a + e / 2.0 : a + e / 2.0 - kPi;
}

double ClockwiseSweep(double a, double b) noexcept {
  double ccw = NormalizeAngle(b - a);
  // Equal directions count as a full counter-clockwise turn, so that the clockwise sweep comes out
  // as 0 and not 2pi.
  if (ccw == 0.0) ccw = kTwoPi;
  return kTwoPi - ccw;
}

double AngleBetweenDirections(double a, double b) noexcept {
  const double d = NormalizeAngle(b - a);
  return d > kPi ? kTwoPi - d : d;
}

bool AngleAtVertex(const CLocation& A, const CLocation& V, const CLocation& B, double& out) noexcept {
  const double product = Length2D(A.x - V.x, A.y - V.y) * Length2D(B.x - V.x, B.y - V.y);
  if (product == 0.0) return false;
  // Rounding can carry the cosine of collinear points just past 1 or -1, where acos would return
  // NaN; the branches below pin those cases to 0 and pi.
  const double x = DotFromVertex(V, A, B) / product;
  if (std::isnan(x))
    out = 0.0;
  else if (x < -1.0)
    out = kPi;
  else if (x > 1.0)
    out = 0.0;
  else
    out = std::acos(x);
  return true;
}

bool TurnAngles(const CLocation& A, const CLocation& V, const CLocation& B, double& clockwise,
                double& counterClockwise, double& deflection) noexcept {
  if (SameXY(V, A) || SameXY(V, B)) return false;
  double thetaA, thetaB;
  Inverse2D(A, V, thetaA);
  Inverse2D(B, V, thetaB);
  double c = NormalizeAngle(thetaB) - NormalizeAngle(thetaA);
  // The sum lands above 0 and up to 2pi, so coinciding directions give 2pi counter-clockwise and 0
  // clockwise.
  if (c <= 0.0) c += kTwoPi;
  counterClockwise = c;
  clockwise = kTwoPi - c;
  // Equals c + pi reduced to one turn: the counter-clockwise change of heading at V. Going
  // straight on has c = pi and gives 0; a 90 degree left turn has c = 3pi/2 and gives pi/2, a
  // right turn 3pi/2.
  deflection = NormalizeAngle(3.0 * kPi - (kTwoPi - c));
  return true;
}

void SolveTriangleSas(double a, double gamma, double b, double& area, double& alpha, double& c,
                      double& beta) noexcept {
  const double c2 = a * a + b * b - 2.0 * a * b * std::cos(gamma);
  c = c2;
  if (c2 <= 0.0) return;
  c = std::sqrt(c2);
  const double sinGamma = std::sin(gamma);
  // Both angles follow from the sine rule, clamped because rounding can lift a ratio just above 1.
  // Sides 3 and 4 around 90 degrees give c = 5, sines 0.8 and 0.6, and an area of 6.
  beta = std::asin(std::clamp(b * sinGamma / c, -1.0, 1.0));
  alpha = std::asin(std::clamp(a * sinGamma / c, -1.0, 1.0));
  // asin cannot tell an obtuse angle from its supplement: the angle opposite the longer side
  // is the one that may be obtuse, so it is taken from the other two.
  if (a < b)
    beta = kPi - gamma - alpha;
  else
    alpha = kPi - gamma - beta;
  // Uses beta, so it must come after the correction above has settled that angle.
  area = std::fabs(c * a * std::sin(beta) * 0.5);
}

double SlopeRatioToAngle(double x) noexcept {
  // Zero is answered first because the next line divides by x.
  if (x == 0.0) return 0.0;
  return x < 1.0 ? BearingFromDeltas(1.0, 1.0 / x) : BearingFromDeltas(x, 1.0);
}

bool IsAngleOnArc(double angle, double start, double end, bool clockwise) noexcept {
  if (angle < 0.0) angle += kArcUnwrap;
  if (start < 0.0) start += kArcUnwrap;
  if (end < 0.0) end += kArcUnwrap;
  if (!clockwise) {
    // An arc with start below end does not pass through 0, so the angle must satisfy both bounds;
    // otherwise one is enough. From 350 to 10 degrees counter-clockwise, 5 passes because it is
    // below the end.
    if (start < end) return start <= angle && angle <= end;
    return angle >= start || angle <= end;
  }
  // Equal ends fall in this branch and match just that one direction, whereas counter-clockwise
  // they take in the whole circle.
  if (start >= end) return start >= angle && angle >= end;
  return angle <= start || angle >= end;
}

double XSectionSlopeAt(double x, const CLocation& node1, const CLocation& node2, double& rightSlope) noexcept {
  const double span = node1.x - node2.x;
  // This return leaves rightSlope as the caller had it; it is set to null only for a segment with
  // a usable width.
  if (span == 0.0 || std::fabs(span) < kCoincidenceTolerance) return kNullValue;
  rightSlope = kNullValue;

  const bool firstHigh = node1.x > node2.x;
  double a = firstHigh ? node1.x : node2.x;  // the outer (higher) offset
  const double d = firstHigh ? node1.y : node2.y;
  double b = firstHigh ? node2.x : node1.x;  // the inner (lower) offset
  const double c = firstHigh ? node2.y : node1.y;
  // Snapping to 0 lets a segment that ends on the centre line, give or take rounding, pass the a
  // <= 0 test for the left side.
  if (std::fabs(a) < kCentreLineOffset) a = 0.0;
  if (std::fabs(b) < kCentreLineOffset) b = 0.0;
  const double f = (d - c) / (a - b);

  // A node's own offset counts as outside, which also keeps the divisions by a - x and x - b below
  // from being 0. For nodes (-6,12) and (-2,10), f is -0.5 and the result 0.5: rising away from
  // the centre line.
  if (!(b < x && x < a)) return (b < 0.0 && a <= 0.0) ? -f : f;
  const double e = c + (x - b) * f;
  rightSlope = (d - e) / (a - x);
  // The sign is turned because this slope is walked towards smaller offsets. With nodes (2,10) and
  // (6,12) and x = 4, e is 11, the left slope -0.5 and the right one 0.5.
  return -(e - c) / (x - b);
}

double SpiralX(double theta, double L) noexcept {
  const double t2 = theta * theta;
  const double t4 = t2 * t2;
  // Holds even powers only, so a negative theta gives the same x while SpiralY changes sign. For
  // theta = 0.1 and L = 100, x is about 99.900 and y about 3.331.
  return L * (1.0 - t2 / 10.0 + t4 / 216.0 - t4 * t2 / 9360.0 + t4 * t4 / 685440.0);
}

double SpiralY(double theta, double L) noexcept {
  const double t2 = theta * theta;
  const double t3 = t2 * theta;
  const double t5 = t3 * t2;
  const double t7 = t5 * t2;
  return L * (theta / 3.0 - t3 / 42.0 + t5 / 1320.0 - t7 / 75600.0 + t7 * t2 / 6894720.0);
}

// --- Segments and polygons --------------------------------------------------------------------

bool IsSamePoint2D(const CLocation& a, const CLocation& b) noexcept {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return std::fabs(dx) <= 0.001 && std::fabs(dy) <= 0.001 && dx * dx + dy * dy <= 0.001;
}

bool IntersectSegments2D(const CLocation& A, const CLocation& B, const CLocation& C, const CLocation& D,
                         CLocation& out) noexcept {
  // Shared ends are looked for before the determinant, so collinear segments that join end to end
  // still meet although their determinant is 0.
  for (const CLocation* end : {&A, &B}) {
    for (const CLocation* other : {&C, &D}) {
      if (end->x == other->x && end->y == other->y) {
        out = CLocation(end->x, end->y);
        return true;
      }
    }
  }
  const double ux = B.x - A.x, uy = B.y - A.y, vx = D.x - C.x, vy = D.y - C.y;
  const double det = ux * vy - uy * vx;
  if (det == 0.0) return false;
  const double wx = C.x - A.x, wy = C.y - A.y;
  // s and t are the fractions along AB and CD, found by crossing the vector from A to C with the
  // other segment's direction.
  const double s = (wx * vy - wy * vx) / det;
  const double t = (wx * uy - wy * ux) / det;
  if (s < 0.0 || s > 1.0 || t < 0.0 || t > 1.0) return false;
  out = CLocation(A.x + s * ux, A.y + s * uy);
  return true;
}

namespace {

// A side with its x range stored beside it, since the sort and the sweep read that range
// repeatedly; polygon is 0 or 1 and keeps sides of the same outline from being tested together.
struct PolygonSide {
  CLocation a, b;
  double minX, maxX;
  int polygon;
};

// Needs at least one vertex, as front and back are read at once; PolygonsCross ensures this with
// its size check.
void AddSides(const std::vector<CLocation>& vertices, int polygon, std::vector<PolygonSide>& sides) {
  std::size_t n = vertices.size();
  const bool closedByLast = IsSamePoint2D(vertices.back(), vertices.front());
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const CLocation& a = vertices[i];
    const CLocation& b = vertices[i + 1];
    sides.push_back({a, b, std::min(a.x, b.x), std::max(a.x, b.x), polygon});
  }
  // A square given by four corners gets three sides from the loop and the fourth here; given with
  // its first corner repeated, it gets all four from the loop.
  if (!closedByLast) {
    const CLocation& a = vertices.back();
    const CLocation& b = vertices.front();
    sides.push_back({a, b, std::min(a.x, b.x), std::max(a.x, b.x), polygon});
  }
}

}  // namespace

// Only the outlines are compared, so a polygon lying wholly inside the other, without contact,
// gives false.
bool PolygonsCross(const std::vector<CLocation>& first, const std::vector<CLocation>& second) {
  if (first.size() < 3 || second.size() < 3) return false;
  std::vector<PolygonSide> sides;
  sides.reserve(first.size() + second.size() + 2);
  AddSides(first, 0, sides);
  AddSides(second, 1, sides);
  std::sort(sides.begin(), sides.end(), [](const PolygonSide& l, const PolygonSide& r) { return l.minX < r.minX; });
  // Sweep by x: each side is tested against the later-starting sides of the other polygon whose
  // x range begins before it ends.
  for (std::size_t i = 0; i < sides.size(); ++i) {
    // The order by minX allows the loop to stop at the first side that starts beyond this one's
    // end. Equality must continue, or sides that touch at a single x would be missed.
    for (std::size_t j = i + 1; j < sides.size() && sides[j].minX <= sides[i].maxX; ++j) {
      if (sides[j].polygon == sides[i].polygon) continue;
      CLocation meeting;
      if (IntersectSegments2D(sides[i].a, sides[i].b, sides[j].a, sides[j].b, meeting)) return true;
    }
  }
  return false;
}
