/*
 * Turns an azimuth into or out of the zone's system, then wraps it.
 */
#include "csys/geodetic/base/ZoneOrientation.h"

#include <cmath>
#include <numbers>

#include "csys/geodetic/base/NullValue.h"

double tZoneOrientation::ConvertAzimuth(double x) const {
  if (x == kGeodeticNull) return x;
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  if (system_ == kSouthAzimuth) {
    x -= std::numbers::pi;
  } else if (system_ == kEastAnticlockwise) {
    x = std::numbers::pi / 2.0 - x;
  }
  x = std::fmod(x, kTwoPi);
  // fmod keeps the sign: -0.1 becomes about 6.183.
  if (x < 0.0) x += kTwoPi;
  return x;
}
