// Conversions between geodetic and geocentric (earth-centred, earth-fixed) coordinates.

#include <cmath>

#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/GeodeticLib.h"

int16_t GeodeticToCartesian(double a, double b, const GeodeticPosition* position, double* x,
                            double* y, double* z) {
  if (!position->hasEllipsoidalHeight) return geocode::kNoEllipsoidalHeight;
  const double e2 = 1.0 - (b * b) / (a * a);
  const double phi = position->latitude, lambda = position->longitude;
  const double h = position->ellipsoidalHeight;
  const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
  const double n = a / std::sqrt(1.0 - e2 * sinPhi * sinPhi);
  *x = (n + h) * cosPhi * std::cos(lambda);
  *y = (n + h) * cosPhi * std::sin(lambda);
  *z = (n * (1.0 - e2) + h) * sinPhi;
  return geocode::kOk;
}

// Fixed-point iteration on the latitude. The height is taken as p cos(phi) + Z sin(phi) -
// a sqrt(1 - e^2 sin^2 phi), which equals both textbook forms in exact arithmetic but, unlike
// Z / sin(phi) - N (1 - e^2), loses nothing near the equator (that form errs by 0.15 mm at
// 0.001 degrees of latitude and by 150 m at 1e-9 degrees).
int16_t CartesianToGeodetic(double a, double b, double x, double y, double z,
                            GeodeticPosition* position) {
  const double p = std::hypot(x, y);
  const double e2 = 1.0 - (b * b) / (a * a);
  double phi = 0.7853981633974483;
  bool settled = false;
  for (int round = 0; round < 100; ++round) {
    const double s = std::sin(phi);
    const double n = a / std::sqrt(1.0 - e2 * s * s);
    const double next = std::atan2(z + e2 * n * s, p);
    // Compared with their signs: on magnitudes alone a first step from +pi/4 to -pi/4 would
    // stop with the wrong hemisphere.
    if (std::fabs(phi - next) < 1e-15) {
      settled = true;
      break;
    }
    phi = next;
  }
  if (!settled) return geocode::kNoConvergence;
  const double s = std::sin(phi), c = std::cos(phi);
  position->latitude = phi;
  position->longitude = (x == 0.0 && y == 0.0) ? 0.0 : std::atan2(y, x);
  position->ellipsoidalHeight = p * c + z * s - a * std::sqrt(1.0 - e2 * s * s);
  position->hasEllipsoidalHeight = 1;
  return geocode::kOk;
}
