// Helpers shared by the datum, geoid and adjustment kinds.

#include <cmath>
#include <limits>

#include "csys/geodetic/lib/GeodeticContext.h"

namespace geodetic {

KindPools& Pools() { return Context().pools; }

Rotation MakeRotation(double rx, double ry, double rz) {
  const double cx = std::cos(rx), sx = std::sin(rx);
  const double cy = std::cos(ry), sy = std::sin(ry);
  const double cz = std::cos(rz), sz = std::sin(rz);
  Rotation m;
  m.r[0][0] = cy * cz;
  m.r[0][1] = sz * cx + cz * sy * sx;
  m.r[0][2] = sz * sx - cz * sy * cx;
  m.r[1][0] = -sz * cy;
  m.r[1][1] = cz * cx - sz * sy * sx;
  m.r[1][2] = cz * sx + sz * sy * cx;
  m.r[2][0] = sy;
  m.r[2][1] = -cy * sx;
  m.r[2][2] = cx * cy;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.t[i][j] = m.r[j][i];
  return m;
}

void Multiply(const double m[3][3], const double v[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
}

namespace {

// fmax without a call into the maths library (a NaN gives way to the other value, as there).
double Larger(double x, double y) { return (x < y || x != x) ? y : x; }

}  // namespace

bool Settled(double now, double previous, double tolerance, double magnitude) {
  const double change = std::fabs(now - previous);
  if (change < tolerance) return true;
  const double scale = Larger(Larger(std::fabs(now), std::fabs(previous)), std::fabs(magnitude));
  return change <= 4.0 * std::numeric_limits<double>::epsilon() * scale;
}

}  // namespace geodetic
