#include "app/foundation/values/Location.h"

#include "app/foundation/values/Angles.h"

bool LocationsEqual(const CLocation& a, const CLocation& b) noexcept {
  const double d = Distance2D(a, b);
  if (d != 0.0 && !(std::fabs(d) < kCoincidenceTolerance)) return false;
  if (a.IsValid3D() != b.IsValid3D()) return false;
  const double dz = a.z - b.z;
  return dz == 0.0 || std::fabs(dz) < kCoincidenceTolerance;
}

CLocation AddLocations(const CLocation& a, const CLocation& b) noexcept {
  const double z = (a.IsValid3D() && b.IsValid3D()) ? a.z + b.z : kNullValue;
  return CLocation(a.x + b.x, a.y + b.y, z);
}

CLocation SubtractLocations(const CLocation& a, const CLocation& b) noexcept {
  const double z = (a.IsValid3D() && b.IsValid3D()) ? a.z - b.z : kNullValue;
  return CLocation(a.x - b.x, a.y - b.y, z);
}

CLocation ScaleLocation(const CLocation& a, double f) noexcept {
  return CLocation(f * a.x, f * a.y, a.IsValid3D() ? f * a.z : kNullValue);
}

CLocation OffsetAlongVector(double d, double ux, double uy, const CLocation& from) noexcept {
  return CLocation(from.x + d * ux, from.y + d * uy, from.z);
}

CLocation PolarPoint3D(double angle, double d, double dz, const CLocation& from) noexcept {
  CLocation p = PolarPoint(angle, d, from);
  if (from.IsValid3D()) p.z = from.z + dz;
  return p;
}

void RotateLocation(const CLocation& centre, double angle, CLocation& p) noexcept {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double dx = p.x - centre.x;
  const double dy = p.y - centre.y;
  p.x = centre.x + dx * c - dy * s;
  p.y = centre.y + dx * s + dy * c;
}

double VectorLength3D(const CLocation& v) noexcept {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

void NormalizeVector3D(CLocation& v) noexcept {
  const double len = VectorLength3D(v);
  // A zero vector has no direction; dividing would turn it into NaNs that spread silently.
  if (len == 0.0) return;
  v.x /= len;
  v.y /= len;
  v.z /= len;
}

CLocation NormalizedVector3D(const CLocation& v) noexcept {
  CLocation r = v;
  NormalizeVector3D(r);
  return r;
}

double DotProduct(const CLocation& a, const CLocation& b) noexcept {
  double dot = a.x * b.x + a.y * b.y;
  if (a.IsValid3D() && b.IsValid3D()) dot += a.z * b.z;
  return dot;
}

double Inverse2D(const CLocation& to, const CLocation& from, double& angle) noexcept {
  const double d = Distance2D(from, to);
  if (d == 0.0) {
    angle = kNullValue;
    return 0.0;
  }
  angle = BearingFromDeltas(to.y - from.y, to.x - from.x);
  return d;
}

double InverseWithDeltas(const CLocation& to, const CLocation& from, double& angle, double& dy,
                         double& dx, double& dz) noexcept {
  dx = to.x - from.x;
  dy = to.y - from.y;
  dz = (to.IsValid3D() && from.IsValid3D()) ? to.z - from.z : kNullValue;
  angle = BearingFromDeltas(dy, dx);
  return std::sqrt(dx * dx + dy * dy);
}

bool HeightDifference(const CLocation& a, const CLocation& b, double& dz) noexcept {
  if (a.IsValid3D() && b.IsValid3D()) {
    dz = b.z - a.z;
    return true;
  }
  dz = kNullValue;
  return false;
}

bool SlopeDistance(const CLocation& a, const CLocation& b, double& d) noexcept {
  double dz;
  if (!HeightDifference(a, b, dz)) return false;
  const double h = Distance2D(a, b);
  d = std::sqrt(h * h + dz * dz);
  return true;
}

bool SlopeAngle(const CLocation& a, const CLocation& b, double& angle) noexcept {
  double dz;
  if (!HeightDifference(a, b, dz)) return false;
  angle = BearingFromDeltas(dz, Distance2D(a, b));
  return true;
}

bool VerticalAngleBetween(const CLocation& from, const CLocation& to, double& angle) noexcept {
  if (!from.IsValid3D() || !to.IsValid3D()) {
    angle = kNullValue;
    return false;
  }
  angle = std::atan2(to.z - from.z, Distance2D(from, to));
  return true;
}

bool ThreePointAngles(const CLocation& first, const CLocation& vertex, const CLocation& third,
                      double& counterClockwise, double& clockwise, double& other) noexcept {
  double toFirst = 0.0;
  double toThird = 0.0;
  if (Inverse2D(first, vertex, toFirst) == 0.0 || Inverse2D(third, vertex, toThird) == 0.0) return false;
  double ccw = NormalizeAngle(toThird) - NormalizeAngle(toFirst);
  if (ccw <= 0.0) ccw += kTwoPi;
  counterClockwise = ccw;
  clockwise = kTwoPi - ccw;
  other = NormalizeAngle(3.0 * kPi - clockwise);
  return true;
}

bool InRectangle(const CLocation& p, double left, double top, double right, double bottom) noexcept {
  return left <= p.x && p.x <= right && bottom <= p.y && p.y <= top;
}
