/*
 * Computes plane angles, polar points, spiral parameters and distances without keeping state
 * between calls. The spiral function takes its end point from SpiralLocal and derives the tangents
 * and chord from that point.
 */
#include "outside/ternix/Ternix.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "outside/ternix/Clothoid.h"

double GEO_AngleBetweenAzimuths(int /*reserved*/, const double* first, const double* second) {
  double angle = std::fmod(*second - *first, 360.0);
  if (angle < 0) angle += 360.0;
  // A tiny negative remainder such as -1e-20 rounds to exactly 360 once 360 is added, so it is
  // folded to 0.
  return angle >= 360.0 ? 0.0 : angle;
}

int GEO_TraversePolar(const double* x, const double* y, const double* azimuth, const double* distance, double* outX,
                      double* outY) {
  if (!x || !y || !azimuth || !distance || !outX || !outY) return 1;
  if (!std::isfinite(*x) || !std::isfinite(*y) || !std::isfinite(*azimuth) || !std::isfinite(*distance)) return 1;
  const double radians = *azimuth * std::numbers::pi / 180.0;
  // Both results are computed before either is written, so an output may share storage with an
  // input.
  const double east = *x + *distance * std::sin(radians);
  const double north = *y + *distance * std::cos(radians);
  *outX = east;
  *outY = north;
  return 0;
}

int GEO_ParametersOfSpiral(int /*reserved*/, const double* startRadius, const double* endRadius, const double* length,
                           double* deflection, double* x, double* y, double* tangent1, double* tangent2,
                           double* parameter, double* chord) {
  if (!startRadius || !endRadius || !length || !deflection || !x || !y || !tangent1 || !tangent2 || !parameter ||
      !chord)
    return 1;
  double r1 = *startRadius, r2 = *endRadius;
  const double l = *length;
  if (!std::isfinite(r1) || !std::isfinite(r2) || !std::isfinite(l) || !(l > 0) || r1 < 0 || r2 < 0) return 1;
  if (r1 == r2) return 1;  // two infinite radii, or an arc
  // Radii 50 and 0 over 40 become 0 and 50: curvature runs from 0 to 0.02 and the deflection is
  // 0.4 rad.
  if (r1 != 0 && r2 == 0) std::swap(r1, r2);
  const double k1 = r1 == 0 ? 0 : 1 / r1, k2 = r2 == 0 ? 0 : 1 / r2;
  const marvek::ternix::SpiralPoint end = marvek::ternix::SpiralLocal(k1, k2, l, l);
  const double turned = end.heading;
  // At half a turn the end tangents are parallel and never meet; the bounds also keep the divisors
  // below from being zero.
  if (!(turned > 0) || turned >= std::numbers::pi) return 1;
  *deflection = turned * 180.0 / std::numbers::pi;
  *x = end.x;
  *y = end.y;
  *tangent1 = end.x - end.y / std::tan(turned);
  *tangent2 = end.y / std::sin(turned);
  *parameter = std::sqrt(l / std::fabs(k2 - k1));
  *chord = std::hypot(end.x, end.y);
  return 0;
}

double GEO_DistanceLine(const double* start, const double* end) {
  // Coinciding points give 0 too, so the result alone does not reveal a null pointer.
  if (!start || !end) return 0;
  return std::hypot(end[0] - start[0], end[1] - start[1]);
}
