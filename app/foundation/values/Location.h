#pragma once
// The 3-D point of the field program and the arithmetic the whole program does on it.
//
// Coordinates are metres (grid easting x, northing y, elevation z). Directions are math angles
// in radians, counter-clockwise from +x (east). An unset coordinate holds the null value
// (NullValue.h); every operation below says whether it tests for it or copies it unchanged.

#include <cmath>

#include "common/values/NullValue.h"

// Two points closer than this (metres, in plan) coincide.
inline constexpr double kCoincidenceTolerance = 0.0001;

// A plain value of three doubles, copied by value everywhere.
struct CLocation {
  double x = 0.0;         // easting (m)
  double y = 0.0;         // northing (m)
  double z = kNullValue;  // elevation (m); null for a 2-D point

  constexpr CLocation() noexcept = default;
  constexpr CLocation(double ax, double ay, double az = kNullValue) noexcept : x(ax), y(ay), z(az) {}

  // True when x and y are both valid (z is not looked at).
  constexpr bool IsValid() const noexcept { return IsValidValue(x) && IsValidValue(y); }
  // True when x, y and z are all valid.
  constexpr bool IsValid3D() const noexcept { return IsValid() && IsValidValue(z); }
  // True for a height alone: x or y unset while z is set (a calibration point used only
  // vertically).
  constexpr bool IsHeightOnly() const noexcept { return !IsValid() && IsValidValue(z); }
};

constexpr bool IsValidPoint3D(const CLocation& p) noexcept { return p.IsValid3D(); }

constexpr CLocation MakePoint3(double x, double y, double z) noexcept { return CLocation(x, y, z); }

// Horizontal distance from a to b (m).
inline double Distance2D(const CLocation& a, const CLocation& b) noexcept {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

// True when the two points are less than 0.0001 m apart in plan (or exactly on each other).
inline bool PointsCoincide(const CLocation& a, const CLocation& b) noexcept {
  const double d = Distance2D(a, b);
  return d == 0.0 || d < kCoincidenceTolerance;
}

// Equality used when points are matched by position: plan within 0.0001 m, the same 3-D
// validity, and heights within 0.0001 m (two null heights are equal).
bool LocationsEqual(const CLocation& a, const CLocation& b) noexcept;

// b - a, or the null value when either is unset: the cut/fill and thickness differences of the
// field work and the map.
constexpr double SubtractOrUnset(double a, double b) noexcept {
  return IsValidValue(a) && IsValidValue(b) ? b - a : kNullValue;
}

// Sums and differences: x and y always; z only when both inputs are 3-D valid, else null.
CLocation AddLocations(const CLocation& a, const CLocation& b) noexcept;
CLocation SubtractLocations(const CLocation& a, const CLocation& b) noexcept;
// f·a in x and y; z scaled when a is 3-D valid, else null.
CLocation ScaleLocation(const CLocation& a, double f) noexcept;
// from + d·(ux, uy); z copied from `from`.
CLocation OffsetAlongVector(double d, double ux, double uy, const CLocation& from) noexcept;

// The point at distance d (m) in direction `angle` (rad) from `from`; z copied. A null angle
// (below -9.99e7) returns `from` unchanged.
inline CLocation PolarPoint(double angle, double d, const CLocation& from) noexcept {
  if (!IsValidValue(angle)) return from;
  return CLocation(from.x + d * std::cos(angle), from.y + d * std::sin(angle), from.z);
}

// As PolarPoint; z becomes from.z + dz when `from` is 3-D valid, else stays from.z.
CLocation PolarPoint3D(double angle, double d, double dz, const CLocation& from) noexcept;

// Rotates p in place about `centre` by `angle` (rad, counter-clockwise); z unchanged.
void RotateLocation(const CLocation& centre, double angle, CLocation& p) noexcept;

// A location used as a 3-D vector.
double VectorLength3D(const CLocation& v) noexcept;
// Divides the three components by the 3-D length. A zero vector is left unchanged.
void NormalizeVector3D(CLocation& v) noexcept;
CLocation NormalizedVector3D(const CLocation& v) noexcept;
// a·b in plan, plus a.z·b.z when both are 3-D valid.
double DotProduct(const CLocation& a, const CLocation& b) noexcept;

// Horizontal distance from `from` to `to`; `angle` receives the direction from `from` to `to`
// (rad, in [-pi, pi]), or the null value when the points are on each other (distance 0).
double Inverse2D(const CLocation& to, const CLocation& from, double& angle) noexcept;

// As Inverse2D, also giving the deltas to - from; dz is null unless both points are 3-D valid.
double InverseWithDeltas(const CLocation& to, const CLocation& from, double& angle, double& dy,
                         double& dx, double& dz) noexcept;

// dz = b.z - a.z when both points are 3-D valid (true); else dz = null (false).
bool HeightDifference(const CLocation& a, const CLocation& b, double& dz) noexcept;
// 3-D distance when both heights are set (true); else false and d untouched.
bool SlopeDistance(const CLocation& a, const CLocation& b, double& d) noexcept;
// Elevation angle of b seen from a (rad, in [-pi/2, pi/2]; null when the points coincide in
// 3-D) when both heights are set (true); else false and `angle` untouched.
bool SlopeAngle(const CLocation& a, const CLocation& b, double& angle) noexcept;

// The vertical angle from `from` up to `to`: atan2(dz, horizontal distance), in (-pi, pi]. False,
// and `angle` null, when any of the six coordinates is null.
bool VerticalAngleBetween(const CLocation& from, const CLocation& to, double& angle) noexcept;
// The angles at `vertex` between the directions to `first` and to `third`: `counterClockwise`
// from the first direction to the second, in (0, 2pi]; `clockwise` = 2pi - counterClockwise;
// `other` = 3pi - clockwise brought into [0, 2pi). False, and nothing set, when `first` or
// `third` coincides with the vertex in plan.
bool ThreePointAngles(const CLocation& first, const CLocation& vertex, const CLocation& third,
                      double& counterClockwise, double& clockwise, double& other) noexcept;

// True when left <= p.x <= right and bottom <= p.y <= top.
bool InRectangle(const CLocation& p, double left, double top, double right, double bottom) noexcept;
