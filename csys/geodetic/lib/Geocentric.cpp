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

namespace {

// The height is taken as p cos(phi) + Z sin(phi) - a sqrt(1 - e^2 sin^2 phi), which equals both
// textbook forms in exact arithmetic but, unlike Z / sin(phi) - N (1 - e^2), loses nothing near
// the equator (that form errs by 0.15 mm at 0.001 degrees of latitude and by 150 m at 1e-9
// degrees).
void Write(double a, double e2, double p, double x, double y, double z, double phi, double s, double c,
           GeodeticPosition* position) {
  position->latitude = phi;
  position->longitude = (x == 0.0 && y == 0.0) ? 0.0 : std::atan2(y, x);
  position->ellipsoidalHeight = p * c + z * s - a * std::sqrt(1.0 - e2 * s * s);
  position->hasEllipsoidalHeight = 1;
}

// Fixed-point iteration on the latitude from pi/4: phi' = atan2(Z + e^2 N sin(phi), p) until two
// rounds agree within 1e-15.
int16_t FixedPoint(double a, double e2, double p, double x, double y, double z, GeodeticPosition* position) {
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
  Write(a, e2, p, x, y, z, phi, std::sin(phi), std::cos(phi), position);
  return geocode::kOk;
}

}  // namespace

// The latitude is the fixed point of phi = atan2(Z + e^2 N sin(phi), p). In t = tan(phi) that is
// the root of f(t) = p t - Z - e^2 a t / w with w = sqrt(1 + (1 - e^2) t^2), whose slope is
// f'(t) = p - e^2 a / w^3. Newton's method from t = Z / ((1 - e^2) p), the root for a point on the
// ellipsoid, needs no trigonometry and two or three rounds where the fixed-point iteration needs
// seven or eight with a sine and an arc tangent each. Newton's error after a step d is about
// K d^2 with K = f'' / 2f' = 1.5 e^2 a (1 - e^2) t / (w^5 f'), below e^2 a / p wherever p > e^2 a
// (t / w^5 is at most 0.29 and f' near p there); so a round stops when e^2 a d^2 / p puts the
// latitude within 1e-16, or when it moved the latitude by less than 1e-15, as the fixed-point
// iteration stops. Both give the same latitude to a few units in the last place. Near the axis (p below e^2 a, within about 0.4 degrees of a pole on the surface,
// where the slope can vanish) and wherever Newton's rounds do not settle, the fixed-point
// iteration answers.
int16_t CartesianToGeodetic(double a, double b, double x, double y, double z,
                            GeodeticPosition* position) {
  const double p = std::sqrt(x * x + y * y);
  const double e2 = 1.0 - (b * b) / (a * a);
  const double q = 1.0 - e2;
  if (!(p > e2 * a)) return FixedPoint(a, e2, std::hypot(x, y), x, y, z, position);
  const double k = e2 * a / p;
  double t = z / (q * p);
  for (int round = 0; round < 8; ++round) {
    const double w2 = 1.0 + q * t * t;
    const double r = 1.0 / std::sqrt(w2);  // 1 / w
    const double f = p * t - z - e2 * a * t * r;
    const double slope = p - e2 * a * r * r * r;
    if (!(slope > 0.0)) break;
    const double step = f / slope;
    t -= step;
    if (!std::isfinite(t)) break;
    // The latitude moves by about step / (1 + t^2), and is then off by less than k step^2 / (1 + t^2).
    const double scale = 1.0 + t * t;
    if (std::fabs(step) < 1e-15 * scale || k * step * step < 1e-16 * scale) {
      const double c = 1.0 / std::sqrt(1.0 + t * t);
      Write(a, e2, p, x, y, z, std::atan(t), t * c, c, position);
      return geocode::kOk;
    }
  }
  return FixedPoint(a, e2, std::hypot(x, y), x, y, z, position);
}
