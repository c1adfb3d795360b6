#include "libs/roverlink/ByteOrder.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kA = 6378137.0;               // GRS 80 semi-major axis
constexpr double kB = 6356752.314140356;       // semi-minor axis
constexpr double kEp2B = 42841.31172366733;    // e'^2 * b
constexpr double kE2A = 42697.67291612436;     // e^2 * a
constexpr double kE2 = 0.006694380022900787;   // e^2

}  // namespace

void CopyBigEndian(void* destination, const void* source, std::size_t length) {
  auto* d = static_cast<unsigned char*>(destination);
  const auto* s = static_cast<const unsigned char*>(source);
  if (length <= 1) {
    if (length == 1) d[0] = s[0];
    return;
  }
  for (std::size_t i = 0; i < length; ++i) d[i] = s[length - 1 - i];
}

bool EcefToGeodetic(double x, double y, double z, double* latitude, double* longitude, double* height) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
  const double p = std::hypot(x, y);
  double lat;
  double lon;
  double h;
  if (p == 0.0) {
    // On the polar axis Bowring's quotient is 0/0: the pole itself.
    lat = std::copysign(M_PI / 2, z);
    lon = 0.0;
    h = std::fabs(z) - kB;
  } else {
    const double theta = std::atan2(z * kA, p * kB);
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    lat = std::atan2(z + kEp2B * s * s * s, p - kE2A * c * c * c);
    lon = std::atan2(y, x);
    const double sl = std::sin(lat);
    const double n = kA / std::sqrt(1.0 - kE2 * sl * sl);
    // Near the poles p / cos(latitude) loses digits; the polar form is exact there.
    const double cl = std::cos(lat);
    h = std::fabs(cl) > 1e-3 ? p / cl - n : std::fabs(z) / std::fabs(sl) - n * (1.0 - kE2);
  }
  if (!std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(h)) return false;
  *latitude = lat;
  *longitude = lon;
  *height = h;
  return true;
}
