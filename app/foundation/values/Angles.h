#pragma once
// Angle conventions, packed degrees-minutes-seconds and small rounding helpers.
//
// A direction is a math angle in radians, counter-clockwise from +x (east). A packed DMS value
// is a double DDD.MMSSsss: whole degrees, then two decimals of minutes, two of whole seconds,
// then decimal fractions of a second (12 deg 34 min 56.7 s is 12.34567). Gons have 400 to the
// circle. Conversions that depend on the open site's units are in Units.h.

#include <cmath>

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kHalfPi = kPi / 2.0;
inline constexpr double kTwoPi = 2.0 * kPi;

// `a` (rad) reduced to [0, 2pi).
inline double NormalizeAngle(double a) noexcept {
  double r = std::fmod(a, kTwoPi);
  if (r < 0.0) r += kTwoPi;
  // A tiny negative remainder plus 2pi rounds to 2pi itself, which lies outside the range.
  if (r >= kTwoPi) r = 0.0;
  return r;
}

// `a` (degrees) reduced to [0, 360).
inline double NormalizeDegrees(double a) noexcept {
  double r = std::fmod(a, 360.0);
  if (r < 0.0) r += 360.0;
  if (r >= 360.0) r = 0.0;
  return r;
}

// Normalises both angles (rad) and, when they differ by more than pi, adds 2pi to the smaller,
// so that their difference is at most pi (used before averaging two readings).
void AlignAnglePair(double& a, double& b) noexcept;

// The direction (rad, in [-pi, pi]) of the vector (dx, dy); the null value when both are 0.
// A vector along -x gives -pi.
double BearingFromDeltas(double dy, double dx) noexcept;

// Zenith angle (0 up, pi/2 horizontal) to elevation angle, not reduced.
inline double ZenithToElevation(double z) noexcept { return kHalfPi - z; }
// As ZenithToElevation, folding a face-2 reading (above pi) onto face 1 first.
double FoldedZenithToElevation(double z) noexcept;
inline double RadiansToDegrees(double a) noexcept { return a * 180.0 / kPi; }

// Packed DMS. d: decimal degrees; p: packed DDD.MMSSsss.
// d reduced to [0, 360), then packed; a packed 360 becomes 0.
double DegreesToDms(double d) noexcept;
// Negative d packs as -DegreesToDms(-d).
double SignedDegreesToDms(double d) noexcept;
// Packed without reduction (the parts of a negative value are negative); 360 becomes 0.
double DegreesToDmsUnwrapped(double d) noexcept;
double RadiansToDms(double a) noexcept;
// Unpacked degrees; the magnitude is reduced to [0, 360) and the sign kept.
double DmsToDegreesSigned(double p) noexcept;
// Unpacked degrees in [0, 360).
double DmsToDegrees(double p) noexcept;
// Unpacked degrees without any reduction (angles over 360 stay).
double DmsToDegreesUnwrapped(double p) noexcept;
// Radians from packed DMS, without reduction.
double DmsToRadians(double p) noexcept;
// p with its seconds rounded to n decimals, carrying into minutes and degrees.
double RoundDms(double p, int n) noexcept;

// The nearest integer; halves round upwards (2.5 -> 3, -2.5 -> -2).
double RoundToNearestInt(double x) noexcept;
// v rounded to the nearest multiple of `step`.
double RoundToMultiple(double v, double step) noexcept;
// x to the integer power n by repeated squaring; 1/x^-n for negative n.
double IntPower(double x, int n) noexcept;
