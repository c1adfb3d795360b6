// Vertical angles, grades, ratios and vertical distances (kind 7), all through the zenith angle
// in degrees.
//
// The quadrant types 0xD00-0x1400 map to the zenith by x - k × 90 (k = 0 to 3 for quadrants 1
// to 4) and back by z + k × 90, so that the two maps are inverses of each other.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "libs/metrica/core/Conversions.h"
#include "libs/metrica/core/Quantity.h"
#include "libs/metrica/quantities/Angle.h"

namespace metrica {
namespace {

constexpr double kDegree = 0.017453292519943295;
double Tan(double degrees) { return std::tan(degrees * kDegree); }
double Cos(double degrees) { return std::cos(degrees * kDegree); }
double Atan(double x) { return std::atan(x) / kDegree; }

// The reference distance of a vertical distance, set only while a call that takes one runs.
double gDistance = kNull;
// True when gDistance is measured along the slope, false when it is horizontal; it decides between
// cosine and tangent in the distance conversions.
bool gSlope = false;

// Sets the reference distance for one call and puts the null value back afterwards.
class ReferenceDistance {
 public:
  // The destructor writes null instead of the previous values, so these objects must not be
  // nested: the inner one would clear the distance of the outer.
  ReferenceDistance(double distance, bool slope) {
    gDistance = distance;
    gSlope = slope;
  }
  ~ReferenceDistance() {
    gDistance = kNull;
    gSlope = false;
  }
};

// Types whose value is a plain number, not an angle, and so takes no angle unit. It expects the
// shifted type, hence the `<< 8` where callers hold a table index.
bool IsPlain(int type) { return (type >= 0x300 && type <= 0x700) || type == 0xC00; }

const Quantity& Verticals() { return *QuantityOf(UNITS_KIND_VERTICAL); }

}  // namespace

bool VerticalDistanceSet() { return gDistance != kNull; }

// Lends a placeholder distance of 1.0 when none is set. `lent` remembers this, so switching off
// removes only the placeholder and a real distance stays. Each call with true needs one with false
// after it, or later conversions would calculate with 1.0.
void LendVerticalDistance(bool on) {
  static bool lent = false;
  if (on && gDistance == kNull) {
    gDistance = 1.0;
    lent = true;
  } else if (!on && lent) {
    gDistance = kNull;
    lent = false;
  }
}

// This map is its own inverse: 30 gives 60, and 60 gives 30 again.
double HorizonToZenith(double x) { return 90 - x; }
double NadirToZenith(double x) { return 180 - x; }
// A grade is the tangent of the angle above the horizon: 100 percent is 45 degrees up, zenith 45,
// and -100 percent is zenith 135.
double PercentToZenith(double x) { return 90 - Atan(x * 0.01); }
double ZenithToPercent(double z) { return Tan(90 - z) * 100; }
// The ratio is the tangent of the zenith angle itself, horizontal over vertical, so it grows
// towards the horizon.
double RatioToZenith(double x) { return Atan(x); }
double ZenithToRatio(double z) { return Tan(z); }
double PerThousandToZenith(double x) { return 90 - Atan(x * 0.001); }
double ZenithToPerThousand(double z) { return Tan(90 - z) * 1000; }
double AlwaysNull(double) { return kNull; }
// With a slope distance of 10, a height of 5 gives acos(0.5), zenith 60. With a horizontal
// distance of 10, a height of 10 gives 45 and a height of -10 gives 135, since atan2 keeps the
// sign of the height.
double DistanceToZenith(double x) {
  const double d = gDistance;
  if (gSlope) return std::fabs(d) <= 1e-8 || std::fabs(d) >= 1e8 ? 0 : std::acos(x / d) / kDegree;
  return std::fabs(x) <= 1e-8 || std::fabs(x) >= 1e8 ? 0 : std::atan2(d, x) / kDegree;
}
// The reverse, with the same distance: 10 along the slope at zenith 60 gives 5, and 10 horizontal
// at zenith 45 gives 10.
double ZenithToDistance(double z) {
  const double d = gDistance;
  if (gSlope) return std::fabs(d) >= 1e8 ? 0 : d * Cos(z);
  double t = Tan(z);
  return std::fabs(t) < 1e-8 ? 0 : d / t;
}
double QuarterTurnMinus(double x) { return x - 90; }
double QuarterTurnPlus(double z) { return z + 90; }
double HalfTurnBack(double x) { return x - 180; }
double HalfTurnOn(double z) { return z + 180; }
double ThreeQuartersBack(double x) { return x - 270; }
double ThreeQuartersOn(double z) { return z + 270; }

}  // namespace metrica

using namespace metrica;

// Runs angle unit to degrees, degrees to zenith, zenith to target type, then degrees to the target
// angle unit; plain types skip the first or last step. Distance types also read gDistance and
// gSlope, which the caller must have set.
double UNITS_ConvertVertical(int fromType, int fromAngleUnit, double value, int toType, int toAngleUnit) {
  const Quantity& q = Verticals();
  int from = Validate(q, fromType), to = Validate(q, toType);
  if (!from || !to) return kNull;
  // Identical types and units return the input untouched, ahead of the unset check.
  if (fromType == toType && fromAngleUnit == toAngleUnit) return value;
  if (IsUnset(value)) return kNull;
  if (!IsPlain(from << 8)) {
    value = UNITS_ConvertAngular(fromAngleUnit, value, 2);
    if (value == kNull) return kNull;
  }
  double z = q.table[from].toBase(value);
  if (IsUnset(z)) return kNull;
  double x = q.table[to].fromBase(z);
  if (IsUnset(x)) return kNull;
  if (IsPlain(to << 8)) return x;
  return UNITS_ConvertAngular(2, x, toAngleUnit);
}

double UNITS_ConvertVerticalwithDistance(int fromType, int fromAngleUnit, double value, double distance,
                                         int distanceKind, int toType, int toAngleUnit) {
  // Must stay alive until the conversion returns, because the table functions take only one
  // argument and read the distance from the globals.
  ReferenceDistance reference(distance, distanceKind == 0x20000);
  return UNITS_ConvertVertical(fromType, fromAngleUnit, value, toType, toAngleUnit);
}

namespace {

// `z` only detects the horizontal and vertical cases; the ratio itself is converted again from the
// source value.
void WriteRatio(double z, int fromType, int fromAngleUnit, double value, int t, int toAngleUnit, int flags,
                int decimals, char* number, int size) {
  const UNITS_SLOPE_ORDER_CALLBACK order = General().slopeOrder;
  const bool inverted = (flags & 0x10000) || (order && order() == 1);
  // Level and plumb lines have a zero on one side, so they get fixed text and never reach the 1 /
  // r below.
  if (std::fabs(z - 90) < 1e-6 || std::fabs(z - 270) < 1e-6) {
    std::snprintf(number, size, "%s", inverted ? "0:1" : "1:0");
    return;
  }
  if (std::fabs(z) < 1e-6 || std::fabs(z - 180) < 1e-6) {
    std::snprintf(number, size, "%s", inverted ? "1:0" : "0:1");
    return;
  }
  double r = UNITS_ConvertVertical(fromType, fromAngleUnit, value, t, toAngleUnit);
  const char* sign = "";
  if (r < 0) {
    sign = "-";
    r = -r;
  }
  char s[64];
  // The smaller side is always written as 1. With `inverted` false, r = 0.5 gives 1:2 and r = 2
  // gives 2:1; with it true the two texts swap. The sign goes in front of the whole ratio.
  UNITS_FormatDouble(r < 1 ? 1 / r : r, IncrementOf(decimals), 1, decimals, 0, 0, 0, s, sizeof s);
  const bool runFirst = (r < 1) == inverted;  // "s:1"
  std::snprintf(number, size, runFirst ? "%s%s:1" : "%s1:%s", sign, s);
}

}  // namespace

int UNITS_FormatVertical(int fromType, int fromAngleUnit, double value, double distance, int flags, int toType,
                         int toAngleUnit, int precision, char* buffer, int bufferSize, int userData) {
  const Quantity& q = Verticals();
  ReferenceDistance reference(distance, false);
  const bool asProject = toType == UNITS_AS_PER_PROJECT;
  // A vertical-distance target without a distance is accepted here and written as a zenith below.
  LendVerticalDistance(true);
  // Validate yields the table index; from here on `t` is the shifted type.
  int t = Validate(q, toType) << 8;
  LendVerticalDistance(false);
  if (!Validate(q, fromType) || !Validate(AngleQuantity(), fromAngleUnit) || !t) return 0;
  gSlope = flags & 0x20000;
  // Only now is the distance target turned into a zenith angle, after the loan has ended and
  // gDistance is null again.
  if (t == 0x700 && distance == kNull) t = 0xB00;
  double z = UNITS_ConvertVertical(fromType, fromAngleUnit, value, 0xB00, 2);
  if (std::fabs(z) > 1e6 || !buffer || bufferSize <= 0) return 0;
  buffer[0] = '\0';
  if (flags == -1) flags = 0x20701000;
  // The branches below compare z with 0, 90, 180 and 270, so it is normalised first.
  z = Normalise(2, z);

  bool useDefault = precision == 98;
  int decimals = precision;
  if (useDefault) {
    decimals = q.table[t >> 8].decimals;
    if (!(flags & 0x400) && q.callbacks.precision) decimals = q.callbacks.precision(decimals, q.kind, t, userData);
  }

  // Stays empty for a type without a branch below, such as 0x900; the prefix and suffix are
  // composed all the same.
  char number[128] = "";
  const bool angleType = t == 0x100 || t == 0x200 || t == 0xB00 || (t >= 0xD00 && t <= 0x1400);
  if (angleType) {
    // For a project target the decimals found above are passed on explicitly; otherwise 98 goes
    // through and UNITS_FormatAngular handles the default itself.
    if (useDefault && asProject) useDefault = false;
    double a = UNITS_ConvertVertical(0xB00, 2, z, t, 2);
    UNITS_FormatAngular(2, a, kNull, flags, toAngleUnit, useDefault ? 98 : decimals, number, sizeof number,
                        userData);
  } else if (t == 0x300 || t == 0x400 || t == 0xC00) {
    // Straight up or down has no finite grade, so the angle is written in the project's angle unit
    // instead.
    if (std::fabs(z) < 1e-6 || std::fabs(z - 180) < 1e-6) {
      UNITS_FormatAngular(2, z, kNull, flags, UNITS_AS_PER_PROJECT, useDefault ? 98 : decimals, number,
                          sizeof number, userData);
    } else {
      double g = UNITS_ConvertVertical(fromType, fromAngleUnit, value, t, toAngleUnit);
      UNITS_FormatDouble(g, IncrementOf(decimals), 1, decimals, 0, 0, 0, number, sizeof number);
    }
  } else if (t == 0x500 || t == 0x600) {
    WriteRatio(z, fromType, fromAngleUnit, value, t, toAngleUnit, flags, decimals, number, sizeof number);
  } else if (t == 0x700) {
    // Uses the distance held by `reference`. The result is formatted from unit 1 to unit 1, so its
    // magnitude is not converted again.
    double v = UNITS_ConvertVertical(fromType, fromAngleUnit, value, 0x700, toAngleUnit);
    UNITS_FormatLinear(1, v, kNull, flags, 1, useDefault ? 98 : decimals, number, sizeof number, userData);
  } else if (t == 0x800) {
    std::strcpy(number, "*");
  } else if (t == 0xA00) {
    std::strcpy(number, "X");
  }
  char prefix[kTextSize], suffix[kTextSize];
  Affixes(q, q.table[t >> 8], t, flags, userData, prefix, suffix);
  return Compose(prefix, number, suffix, buffer, bufferSize);
}
