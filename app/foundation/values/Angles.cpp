#include "app/foundation/values/Angles.h"

#include "common/values/NullValue.h"

namespace {

// Small offsets that keep values such as 10.3000 from unpacking to 10 deg 29 min 59.999 s.
// Their values are part of the packed format.
constexpr double kMinuteNudge = 5e-14;
constexpr double kSecondNudge = 5e-12;

// D + M/100 + F*0.006 from decimal degrees, the parts taken by truncation toward zero.
double PackDms(double d) noexcept {
  const double deg = std::trunc(d);
  const double minutes = (d - deg) * 60.0;
  const double whole = std::trunc(minutes);
  const double packed = deg + whole / 100.0 + (minutes - whole) * 0.006;
  return packed == 360.0 ? 0.0 : packed;
}

// Unpacks a non-negative packed value without reducing it.
double UnpackMagnitude(double v) noexcept {
  if (v == 0.0) return 0.0;
  const double deg = std::trunc(v);
  double f = v - deg;
  f += (f < 0.0) ? -kMinuteNudge : kMinuteNudge;
  f *= 100.0;
  const double minutes = std::trunc(f);
  double f2 = f - minutes;
  f2 += (minutes < 0.0) ? kSecondNudge : -kSecondNudge;
  return minutes / 60.0 + deg + f2 / 36.0;
}

}  // namespace

void AlignAnglePair(double& a, double& b) noexcept {
  a = NormalizeAngle(a);
  b = NormalizeAngle(b);
  if (std::fabs(a - b) > kPi) {
    if (a < b)
      a += kTwoPi;
    else
      b += kTwoPi;
  }
}

double BearingFromDeltas(double dy, double dx) noexcept {
  if (dx == 0.0) {
    if (dy > 0.0) return kHalfPi;
    if (dy < 0.0) return -kHalfPi;
    return kNullValue;
  }
  const double e = std::fabs(std::atan(dy / dx));
  if (dy > 0.0) return dx > 0.0 ? e : kPi - e;
  return dx > 0.0 ? -e : e - kPi;
}

double FoldedZenithToElevation(double z) noexcept {
  if (z > kPi) z = NormalizeAngle(kTwoPi - z);
  return kHalfPi - z;
}

double DegreesToDms(double d) noexcept { return PackDms(NormalizeDegrees(d)); }

double SignedDegreesToDms(double d) noexcept { return d < 0.0 ? -DegreesToDms(-d) : DegreesToDms(d); }

double DegreesToDmsUnwrapped(double d) noexcept { return PackDms(d); }

double RadiansToDms(double a) noexcept { return DegreesToDmsUnwrapped(a * 180.0 / kPi); }

double DmsToDegreesSigned(double p) noexcept {
  const double sign = p < 0.0 ? -1.0 : 1.0;
  return UnpackMagnitude(NormalizeDegrees(p * sign)) * sign;
}

double DmsToDegrees(double p) noexcept { return NormalizeDegrees(DmsToDegreesSigned(p)); }

double DmsToDegreesUnwrapped(double p) noexcept {
  const double sign = p < 0.0 ? -1.0 : 1.0;
  return UnpackMagnitude(p * sign) * sign;
}

double DmsToRadians(double p) noexcept { return DmsToDegreesUnwrapped(p) * kPi / 180.0; }

double RoundDms(double p, int n) noexcept {
  const double sign = p < 0.0 ? -1.0 : 1.0;
  const double v = p * sign;
  if (v == 0.0) return 0.0;

  double deg = std::trunc(v);
  const double m100 = (v - deg + kMinuteNudge) * 100.0;
  double minutes = std::trunc(m100);
  const double s100 = (m100 - minutes + kSecondNudge) * 100.0;
  double seconds = std::trunc(s100);
  double fraction = (s100 - seconds) + 4.999999999999999e-10;

  if (fraction != 0.0) {
    const double scale = IntPower(10.0, n);
    const double scaled = fraction * scale;
    double whole = std::trunc(scaled);
    if (scaled - whole + 5e-8 >= 0.5) whole += 1.0;
    fraction = whole / scale;
  }
  if (fraction >= 1.0) {
    seconds += 1.0;
    fraction = 0.0;
  }
  if (seconds >= 60.0) {
    minutes += 1.0;
    seconds = 0.0;
  }
  if (minutes >= 60.0) {
    deg += 1.0;
    minutes = 0.0;
  }
  return sign * NormalizeDegrees((fraction + seconds) / 10000.0 + deg + minutes / 100.0);
}

double RoundToNearestInt(double x) noexcept {
  // Beyond 2^52 every value is whole (and NaN and the infinities are their own result).
  if (!(std::fabs(x) < 4503599627370496.0)) return x;
  // Without branches on the fraction, which is as often above a half as below it (a map's
  // screen positions): the whole part keeps x's sign, and so does a result of zero.
  const double t = std::copysign(static_cast<double>(static_cast<long long>(x)), x);
  const double f = x - t;
  const double step = (f >= 0.5 ? 1.0 : 0.0) - (f < -0.5 ? 1.0 : 0.0);
  return std::copysign(t + step, t);
}

double RoundToMultiple(double v, double step) noexcept { return RoundToNearestInt(v / step) * step; }

double IntPower(double x, int n) noexcept {
  // The magnitude as unsigned, so that the most negative int does not overflow.
  unsigned int e = n < 0 ? 0u - static_cast<unsigned int>(n) : static_cast<unsigned int>(n);
  double result = 1.0;
  double base = x;
  while (e != 0) {
    if (e & 1u) result *= base;
    base *= base;
    e >>= 1;
  }
  return n < 0 ? 1.0 / result : result;
}
