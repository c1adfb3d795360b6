/*
 * Turns angles from one unit into another with a single multiplication and brings radians into one
 * turn, testing for the null value first so that it is neither scaled nor reduced.
 */
#include "csys/geodetic/base/AngleMath.h"

#include <cmath>
#include <numbers>

#include "csys/geodetic/base/NullValue.h"

namespace {

double Scaled(double x, double factor) {
  return x == kGeodeticNull ? x : x * factor;
}

}  // namespace

double WrapAngleTwoPi(double x) {
  if (x == kGeodeticNull) return x;
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  double r = std::fmod(x, kTwoPi);
  // fmod keeps the sign of x, so -1 is still -1 here and becomes about 5.283.
  if (r < 0.0) r += kTwoPi;
  // A tiny negative x such as -1e-9 lands just under a full turn and counts as 0.
  if (kTwoPi - r < 1e-7) return 0.0;
  return r;
}

double DegreesToRadians(double degrees) { return Scaled(degrees, 0.017453292519943295); }
double RadiansToDegrees(double radians) { return Scaled(radians, 57.29577951308232); }
double ArcSecondsToRadians(double arcSeconds) { return Scaled(arcSeconds, 4.84813681109536e-6); }
double RadiansToArcSeconds(double radians) { return Scaled(radians, 206264.80624709636); }
double GonsToRadians(double gons) { return Scaled(gons, 0.015707963267948967); }
double RadiansToGons(double radians) { return Scaled(radians, 63.66197723675814); }
double MilsToRadians(double mils) { return Scaled(mils, 0.0009817477042468104); }
double RadiansToMils(double radians) { return Scaled(radians, 1018.5916357881301); }
