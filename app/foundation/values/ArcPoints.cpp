#include "app/foundation/values/ArcPoints.h"

#include <algorithm>
#include <cmath>

#include "app/foundation/values/Angles.h"

namespace {

// 2 degrees, taken a hair below the exact value.
constexpr double kArcStep = 0.03490658503888889;
constexpr double kMinArcStep = 0.00001;
// Coordinates closer than this coincide when finding the closest point of a segment.
constexpr double kSegmentTolerance = 0.00001;
// A stepped point this close to the end angle is the end itself; the end is appended exactly.
constexpr double kEndAngleTolerance = 1e-9;

double ArcStep(double sweep) noexcept {
  sweep = std::fabs(sweep);
  if (sweep / kArcStep >= 10.0) return kArcStep;
  return std::max(sweep / 10.0, kMinArcStep);
}

// Appends point(t) from `start` toward `end` by the step rule, then the point at `end`.
template <class PointAt>
void StepArc(double start, double end, bool downward, std::vector<CLocation>& points, PointAt pointAt) {
  const double step = ArcStep(end - start);
  for (double t = start; downward ? t > end + kEndAngleTolerance : t < end - kEndAngleTolerance;
       t += downward ? -step : step)
    points.push_back(pointAt(t));
  points.push_back(pointAt(end));
}

}  // namespace

void AppendCircleArcPoints(double radius, double start, double end, const CLocation& centre, bool clockwise,
                           std::vector<CLocation>& points) {
  const CLocation corner1(centre.x - radius, centre.y - radius);
  const CLocation corner2(centre.x + radius, centre.y + radius);
  AppendBoxArcPoints(start, end, centre.z, corner1, corner2, clockwise, points);
}

void AppendBoxArcPoints(double start, double end, double elevation, const CLocation& corner1,
                        const CLocation& corner2, bool clockwise, std::vector<CLocation>& points) {
  while (end < 0.0) end += kTwoPi;
  while (start < 0.0) start += kTwoPi;
  if (clockwise) {
    while (end >= start) end -= kTwoPi;
  } else {
    while (end <= start) end += kTwoPi;
  }
  const double cx = (corner1.x + corner2.x) / 2.0, cy = (corner1.y + corner2.y) / 2.0;
  const double ax = std::fabs(corner2.x - corner1.x) / 2.0, ay = std::fabs(corner2.y - corner1.y) / 2.0;
  StepArc(start, end, clockwise, points, [&](double t) {
    return CLocation(cx + ax * std::cos(t), cy + ay * std::sin(t), elevation);
  });
}

void AppendSpaceArcPoints(const CLocation& centre, std::vector<CLocation>& points, double radius1, double radius2,
                          double start, double end, const CLocation& axis1, const CLocation& axis2) {
  while (end < 0.0) end += kTwoPi;
  while (start < 0.0) start += kTwoPi;
  while (end <= start) end += kTwoPi;
  StepArc(start, end, false, points, [&](double t) {
    const double u = radius1 * std::cos(t), v = radius2 * std::sin(t);
    return CLocation(centre.x + u * axis1.x + v * axis2.x, centre.y + u * axis1.y + v * axis2.y,
                     centre.z + u * axis1.z + v * axis2.z);
  });
}

void ClosestPointOnSegment(double x1, double y1, double x2, double y2, double px, double py, double& x,
                           double& y) noexcept {
  const bool sameX = std::fabs(x2 - x1) < kSegmentTolerance;
  const bool sameY = std::fabs(y2 - y1) < kSegmentTolerance;
  if (sameX && sameY) {
    x = x1;
    y = y1;
  } else if (sameY) {
    y = y1;
    x = std::clamp(px, std::min(x1, x2), std::max(x1, x2));
  } else if (sameX) {
    x = x1;
    y = std::clamp(py, std::min(y1, y2), std::max(y1, y2));
  } else {
    const double m = (y2 - y1) / (x2 - x1);
    const double k = y1 - m * x1;
    x = std::clamp((px / m + py - k) / (m + 1.0 / m), std::min(x1, x2), std::max(x1, x2));
    y = m * x + k;
  }
}

double DistanceToSegment(const CLocation& second, const CLocation& first, const CLocation& point) noexcept {
  CLocation foot;
  ClosestPointOnSegment(first.x, first.y, second.x, second.y, point.x, point.y, foot.x, foot.y);
  return Distance2D(foot, point);
}

int HitTestSegment(double x, double y, double tolerance, const CLocation& first, const CLocation& second) noexcept {
  if (x < std::min(first.x, second.x) - tolerance || x > std::max(first.x, second.x) + tolerance) return kHitNone;
  if (y < std::min(first.y, second.y) - tolerance || y > std::max(first.y, second.y) + tolerance) return kHitNone;
  const CLocation tap(x, y);
  if (DistanceToSegment(second, first, tap) > tolerance) return kHitNone;
  auto near = [&](double px, double py) { return std::fabs(px - x) < tolerance && std::fabs(py - y) < tolerance; };
  if (near(second.x, second.y)) return kHitSecondEnd;
  if (near(first.x, first.y)) return kHitFirstEnd;
  if (near((first.x + second.x) / 2.0, (first.y + second.y) / 2.0)) return kHitMidPoint;
  return kHitOnSegment;
}

bool AngleChangeOver30(double a, double b) noexcept {
  double d = NormalizeAngle(a - b);
  if (d > kPi) d = kTwoPi - d;
  return d > kPi / 6.0;
}
