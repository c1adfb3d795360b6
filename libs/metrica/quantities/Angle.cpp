// Angles (kind 4, base radians) and horizontal angles (kind 5, base clockwise degrees).

#include <cmath>
#include <cstdio>
#include <cstring>

#include "libs/metrica/core/Conversions.h"
#include "libs/metrica/core/Quantity.h"
#include "libs/metrica/quantities/Angle.h"

namespace metrica {

namespace {
// Converts angles by way of radians and angle types by way of clockwise degrees, and writes both
// as text. UNITS_FormatHorizontal converts to degrees in the wanted type, lets UNITS_FormatAngular
// write the number and then puts the type's own affixes around it. Unit 1 is handed on to
// UNITS_FormatDMSAngle. Tables are indexed by what Validate returns, where 0 means a refused code.
// A failed conversion answers kNull, a failed formatting 0.
constexpr double kDegree = 0.017453292519943295;
constexpr double kFullTurn = 2 * M_PI;
}  // namespace

double Unchanged(double x) { return x; }

double DmsToRadians(double x) { return x * kDegree; }
// Packs degrees, minutes and seconds into one decimal number: 12.5125 degrees split into 12, 30
// and 45 and give 12.3045. DmsToRadians does not unpack this form; it reads plain decimal degrees.
// Truncation toward zero gives all three parts the sign of the angle.
double RadiansToDms(double r) {
  double degrees = r * 57.29577951308232;
  double d = std::trunc(degrees);
  double minutes = (degrees - d) * 60;
  double m = std::trunc(minutes);
  double s = (minutes - m) * 60;
  return d + m / 100 + s / 10000;
}
double DegreesToRadians(double x) { return x * kDegree; }
double RadiansToDegrees(double r) { return r * 57.29577951308232; }
double GradsToRadians(double x) { return x * 0.015707963267948967; }
double RadiansToGrads(double r) { return r * 63.66197723675814; }
double MilsToRadians(double x) { return x * 0.0009817477042468104; }
double RadiansToMils(double r) { return r * 1018.5916357881302; }
double MinutesToRadians(double x) { return x * 0.016666666666666666 * kDegree; }
double RadiansToMinutes(double r) { return r * 3437.7467707849396; }
double SecondsToRadians(double x) { return x * 0.0002777777777777778 * kDegree; }
double RadiansToSeconds(double r) { return r * 206264.80624709636; }

// Its own inverse, 360 - (360 - x) = x, so the one function can serve both directions.
double FullTurnMinus(double x) { return 360 - x; }

Quantity& AngleQuantity() { return *QuantityOf(UNITS_KIND_ANGULAR); }

double Normalise(int unit, double value) {
  const Quantity& q = AngleQuantity();
  // `unit` must already have passed Validate, as it indexes the table unchecked.
  const UNIT_RECORD& entry = q.table[unit];
  // Minutes stay within one degree and seconds within one minute; all others within one turn.
  double period = unit == 6 ? kDegree : unit == 7 ? 0.0002908882086657216 : kFullTurn;
  // A unit-1 value is decimal degrees and stays so: it is never packed on the way back.
  UNITS_CONVERT_FUNCTION back = unit == 1 ? RadiansToDegrees : entry.fromBase;
  // The loops work in radians, and a value of exactly one period stays as it is instead of
  // becoming 0. 75 minutes come back as 15, -90 degrees as 270.
  double r = entry.toBase(value);
  while (r > period) r -= period;
  while (r < 0) r += period;
  return back(r);
}

}  // namespace metrica

using namespace metrica;

namespace {

// Increments and decimals of the selectors n << 16 of an angle precision.
struct Step {
  double increment;
  int decimals;
};
// Indexed by the selector. Entry 0 only fills the place, since UNITS_FormatAngular looks up 1 to
// 9.
constexpr Step kAngleSteps[10] = {{0, 0},     {1, 0},     {0.5, 1},   {0.1, 1},  {0.1, 1},
                                  {0.05, 2},  {0.05, 2},  {0.01, 2},  {0.01, 2}, {0.01, 2}};

double Convert(const Quantity& q, int fromUnit, double value, int toUnit) {
  if (IsUnset(value)) return kNull;
  // Equal units make the round trip through the base as well, so the result has the form that
  // fromBase writes.
  double r = q.table[fromUnit].toBase(value);
  if (r == kNull) return kNull;
  return q.table[toUnit].fromBase(r);
}

}  // namespace

double UNITS_ConvertAngular(int fromUnit, double value, int toUnit) {
  const Quantity& q = AngleQuantity();
  int from = Validate(q, fromUnit), to = Validate(q, toUnit);
  if (!from || !to) return kNull;
  return Convert(q, from, value, to);
}

double UNITS_ToRadians(int unit, double value) {
  const Quantity& q = AngleQuantity();
  int u = Validate(q, unit);
  if (!u || IsUnset(value)) return kNull;
  return q.table[u].toBase(value);
}

double UNITS_FromRadians(int unit, double value) {
  const Quantity& q = AngleQuantity();
  int u = Validate(q, unit);
  if (!u || IsUnset(value)) return kNull;
  return q.table[u].fromBase(value);
}

int UNITS_FormatAngular(int fromUnit, double value, double value2, int flags, int toUnit, int precision,
                        char* buffer, int bufferSize, int userData) {
  const Quantity& q = AngleQuantity();
  int from = Validate(q, fromUnit), to = Validate(q, toUnit);
  if (!from || !to || !buffer || bufferSize <= 0) return 0;
  // Has to come before flags == -1 is replaced, because the degrees-minutes-seconds writer has a
  // default of its own. The as-per-project bit becomes its request for default precision.
  if (to == 1)
    return UNITS_FormatDMSAngle(fromUnit, value, value2, flags, precision, toUnit & UNITS_AS_PER_PROJECT,
                                buffer, bufferSize, userData);
  if (flags == -1) flags = 0;
  buffer[0] = '\0';
  if (IsUnset(value)) return 0;
  if (from != to) {
    value = Convert(q, from, value, to);
    if (value == kNull) return 0;
  }
  // Drops any selector bits, so a selector can only come from the table or from
  // AskDefaultPrecision. A negative precision becomes large here (-1 gives 65535) and thus takes
  // the default branch.
  precision &= 0xFFFF;
  // The value is already in the target unit, so the period is that of `to`.
  if (flags & 0x8000) value = Normalise(to, value);

  NumberStyle style;
  if (precision >= 0 && precision <= 9) {
    style.decimals = precision;
  } else {
    style.decimals = q.table[to].decimals;
    AskDefaultPrecision(q, toUnit, flags, userData, value, value2, style);
  }
  double increment;
  // 0x30000 holds selector 3: steps of 0.1 and one decimal, whatever the low bits say.
  int selector = (style.decimals >> 16) & 0xF;
  if (selector >= 1 && selector <= 9) {
    increment = kAngleSteps[selector].increment;
    style.decimals = kAngleSteps[selector].decimals;
  } else {
    style.decimals &= 0xFFFF;
    increment = IncrementOf(style.decimals);
  }
  char number[kTextSize];
  UNITS_FormatDouble(value, increment, 1, style.decimals, style.keepZeros, style.forcePoint, style.roundMode,
                     number, sizeof number);
  // A normalised angle that rounds up to a full turn is written as zero.
  static const char* const kFullTurnText[] = {nullptr, nullptr, "360", "400", "6400"};
  // Comparing the first digits is enough because Normalise leaves at most one turn: 359.9996
  // degrees at three decimals reads 360.000 and becomes 0.000.
  if ((flags & 0x8000) && to >= 2 && to <= 4 &&
      std::strncmp(number, kFullTurnText[to], std::strlen(kFullTurnText[to])) == 0)
    std::snprintf(number, sizeof number, "%.*f", style.decimals, 0.0);

  char prefix[kTextSize], suffix[kTextSize];
  Affixes(q, q.table[to], toUnit, flags, userData, prefix, suffix);
  return Compose(prefix, number, suffix, buffer, bufferSize);
}

namespace {
const Quantity& HorizontalQuantity() { return *QuantityOf(UNITS_KIND_HORIZONTAL); }
}  // namespace

double UNITS_ConvertHorizontal(int fromType, int fromUnit, double value, int toType, int toUnit) {
  const Quantity& q = HorizontalQuantity();
  int from = Validate(q, fromType), to = Validate(q, toType);
  if (!from || !to) return kNull;
  // Equal codes return the value untouched, even an unset one, and without the rounding of a trip
  // through radians.
  if (fromType == toType && fromUnit == toUnit) return value;
  if (IsUnset(value)) return kNull;
  // The type maps work in degrees, so the angle unit is changed first and restored last. For a
  // type mapped by FullTurnMinus, 100 grads become 90 degrees and then 270 clockwise.
  double d = UNITS_ConvertAngular(fromUnit, value, 2);
  if (d == kNull) return kNull;
  double clockwise = q.table[from].toBase(d);
  if (clockwise == kNull) return kNull;
  double mapped = q.table[to].fromBase(clockwise);
  if (mapped == kNull) return kNull;
  return UNITS_ConvertAngular(2, mapped, toUnit);
}

int UNITS_FormatHorizontal(int fromType, int fromUnit, double value, int flags, int toType, int toUnit,
                           int precision, char* buffer, int bufferSize, int userData) {
  const Quantity& q = HorizontalQuantity();
  int to = Validate(q, toType);
  if (!Validate(q, fromType) || !to || !Validate(AngleQuantity(), fromUnit)) return 0;
  if (flags == -1) flags = 0x20701000;
  if (!buffer || bufferSize <= 0 || value == kNull) return 0;
  buffer[0] = '\0';
  double degrees = UNITS_ConvertHorizontal(fromType, fromUnit, value, toType, 2);
  char number[128];
  // Bits 0x10 and 0x20 are held back so that the angle unit adds no prefix or suffix; those of the
  // type follow below. A bad toUnit is refused inside this call.
  if (!UNITS_FormatAngular(2, degrees, kNull, flags & ~0x30, toUnit, precision, number, sizeof number, userData))
    return 0;
  char prefix[kTextSize], suffix[kTextSize];
  Affixes(q, q.table[to], toType, flags, userData, prefix, suffix);
  return Compose(prefix, number, suffix, buffer, bufferSize);
}
