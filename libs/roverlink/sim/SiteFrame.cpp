/*
 * Converts between site grid, projection grid, geodetic and earth-centred coordinates. ToGeodetic
 * applies the site's shift, rotation and scale and then the inverse projection; ToGrid takes the
 * same steps backwards. Both directions of the projection share the constants from TheSeries and
 * the northing from OriginNorthing, so a change to one direction needs its match in the other.
 */
#include "libs/roverlink/sim/SiteFrame.h"

#include <cmath>

namespace roverlink {

namespace {

constexpr double kA = 6378137.0;
constexpr double kF = 1 / 298.257223563;

// Alpha serves the forward projection, beta the inverse, and delta turns conformal into geodetic
// latitude. Entry j - 1 belongs to the term in 2j.
struct Series {
  double n, radius;  // third flattening, rectifying radius
  double alpha[4], beta[4], delta[4];
};

const Series& TheSeries() {
  // Worked out on the first call and then shared; the language makes this initialisation safe
  // between threads.
  static const Series s = [] {
    Series r{};
    const double n = kF / (2 - kF);
    const double n2 = n * n, n3 = n2 * n;
    r.n = n;
    r.radius = kA / (1 + n) * (1 + n2 / 4 + n2 * n2 / 64);
    const double n4 = n2 * n2;
    r.alpha[0] = n / 2 - 2 * n2 / 3 + 5 * n3 / 16 + 41 * n4 / 180;
    r.alpha[1] = 13 * n2 / 48 - 3 * n3 / 5 + 557 * n4 / 1440;
    r.alpha[2] = 61 * n3 / 240 - 103 * n4 / 140;
    r.alpha[3] = 49561 * n4 / 161280;
    r.beta[0] = n / 2 - 2 * n2 / 3 + 37 * n3 / 96 - n4 / 360;
    r.beta[1] = n2 / 48 + n3 / 15 - 437 * n4 / 1440;
    r.beta[2] = 17 * n3 / 480 - 37 * n4 / 840;
    r.beta[3] = 4397 * n4 / 161280;
    r.delta[0] = 2 * n - 2 * n2 / 3 - 2 * n3 + 116 * n4 / 45;
    r.delta[1] = 7 * n2 / 3 - 8 * n3 / 5 - 227 * n4 / 45;
    r.delta[2] = 56 * n3 / 15 - 136 * n4 / 35;
    r.delta[3] = 4279 * n4 / 630;
    return r;
  }();
  return s;
}

// The normalised projection (xi along the meridian, eta across) of a latitude and a longitude
// difference.
void Normalised(double latitude, double dLongitude, double* xi, double* eta) {
  const Series& s = TheSeries();
  // This equals the eccentricity of the ellipsoid, about 0.0818.
  const double c = 2 * std::sqrt(s.n) / (1 + s.n);
  // The tangent of the conformal latitude, which lets the next two lines treat the ellipsoid as a
  // sphere.
  const double t = std::sinh(std::atanh(std::sin(latitude)) - c * std::atanh(c * std::sin(latitude)));
  const double xi0 = std::atan2(t, std::cos(dLongitude));
  const double eta0 = std::atanh(std::sin(dLongitude) / std::sqrt(1 + t * t));
  *xi = xi0;
  *eta = eta0;
  // The terms use xi0 and eta0, not the sums being built, so their order does not matter. On the
  // central meridian eta0 is 0 and eta stays 0.
  for (int j = 1; j <= 4; ++j) {
    *xi += s.alpha[j - 1] * std::sin(2 * j * xi0) * std::cosh(2 * j * eta0);
    *eta += s.alpha[j - 1] * std::cos(2 * j * xi0) * std::sinh(2 * j * eta0);
  }
}

// The scaled meridian distance from the equator to the origin latitude. Forward subtracts it and
// inverse adds it, so the origin lands on the false northing.
double OriginNorthing(const SimSiteFrame& f) {
  double xi, eta;
  Normalised(f.originLatitude, 0, &xi, &eta);
  return f.scale * TheSeries().radius * xi;
}

}  // namespace

void SimProjectionForward(const SimSiteFrame& f, double latitude, double longitude, double* east, double* north) {
  double xi, eta;
  // The longitude difference needs no wrapping, since only its sine and cosine are used.
  Normalised(latitude, longitude - f.centralMeridian, &xi, &eta);
  const double k = f.scale * TheSeries().radius;
  *east = f.falseEasting + k * eta;
  *north = f.falseNorthing + k * xi - OriginNorthing(f);
}

void SimProjectionInverse(const SimSiteFrame& f, double east, double north, double* latitude, double* longitude) {
  const Series& s = TheSeries();
  const double k = f.scale * s.radius;
  const double xi = (north - f.falseNorthing + OriginNorthing(f)) / k;
  const double eta = (east - f.falseEasting) / k;
  double xi0 = xi, eta0 = eta;
  for (int j = 1; j <= 4; ++j) {
    // Evaluated at the uncorrected xi and eta, so updating xi0 first does not disturb the eta0
    // line.
    xi0 -= s.beta[j - 1] * std::sin(2 * j * xi) * std::cosh(2 * j * eta);
    eta0 -= s.beta[j - 1] * std::cos(2 * j * xi) * std::sinh(2 * j * eta);
  }
  // Back on the sphere this gives the conformal latitude; the loop below adds the series that
  // makes it geodetic.
  const double chi = std::asin(std::sin(xi0) / std::cosh(eta0));
  double phi = chi;
  for (int j = 1; j <= 4; ++j) phi += s.delta[j - 1] * std::sin(2 * j * chi);
  *latitude = phi;
  *longitude = f.centralMeridian + std::atan2(std::sinh(eta0), std::cos(xi0));
}

SimGeodetic SimSiteFrame::ToGeodetic(const SimGrid& grid) const {
  // With a rotation of 90 degrees and scale 1, a site position 10 m east lies 10 m north of the
  // shift point.
  const double c = std::cos(rotation) * gridScale, s = std::sin(rotation) * gridScale;
  const double east = shiftEast + c * grid.east - s * grid.north;
  const double north = shiftNorth + s * grid.east + c * grid.north;
  SimGeodetic g;
  SimProjectionInverse(*this, east, north, &g.latitude, &g.longitude);
  g.height = grid.elevation + geoidSeparation + heightShift;
  return g;
}

SimGrid SimSiteFrame::ToGrid(const SimGeodetic& position) const {
  double east, north;
  SimProjectionForward(*this, position.latitude, position.longitude, &east, &north);
  // The shift comes off first, then the rotation turns the other way, which is why the signs of s
  // differ from ToGeodetic. gridScale must not be zero.
  const double c = std::cos(rotation) / gridScale, s = std::sin(rotation) / gridScale;
  const double de = east - shiftEast, dn = north - shiftNorth;
  return SimGrid{c * de + s * dn, -s * de + c * dn, position.height - geoidSeparation - heightShift};
}

SimEcef SimToEcef(const SimGeodetic& p) {
  const double e2 = kF * (2 - kF);
  const double sinLat = std::sin(p.latitude);
  // The radius of curvature across the meridian. On the equator it is 6378137 m, so latitude,
  // longitude and height of zero give x = 6378137, y = 0, z = 0.
  const double nu = kA / std::sqrt(1 - e2 * sinLat * sinLat);
  return SimEcef{(nu + p.height) * std::cos(p.latitude) * std::cos(p.longitude),
                 (nu + p.height) * std::cos(p.latitude) * std::sin(p.longitude),
                 (nu * (1 - e2) + p.height) * sinLat};
}

}  // namespace roverlink
