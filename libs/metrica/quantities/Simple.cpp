// Conversion and formatting of the one-part quantities that follow the family rules plainly.

#include "libs/metrica/quantities/Simple.h"

#include <cmath>
#include <cstdio>

#include "libs/metrica/core/Quantity.h"

namespace metrica {

// Each conversion goes through the base unit, so a table row needs only its own two functions.
// Validate returns 0 for a rejected code and otherwise the row index.
double ConvertSimple(const Quantity& q, int fromCode, double value, int toCode) {
  int from = Validate(q, fromCode), to = Validate(q, toCode);
  if (!from || !to || IsUnset(value)) return kNull;
  double base = q.table[from].toBase(value);
  // Stops an unset base here, before fromBase could scale it into an ordinary-looking number.
  if (IsUnset(base)) return kNull;
  return q.table[to].fromBase(base);
}

int WriteOutOfRange(double value, char* buffer, int bufferSize) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3g", value);
  CopyShortened(text, buffer, bufferSize);
  return 0;
}

int FormatSimple(const Quantity& q, const RangeGuard* guard, DefaultPrecision asking, int fromCode, double value,
                 int flags, int toCode, int precision, char* buffer, int bufferSize, int userData) {
  // Read from the raw code, because Validate reduces it to a plain unit and the flag is gone from
  // `to`.
  const bool asProject = toCode & UNITS_AS_PER_PROJECT;
  int from = Validate(q, fromCode), to = Validate(q, toCode);
  if (!from || !to || !buffer || bufferSize <= 0) return 0;
  if (guard) {
    // The limit is tested in the guard's unit, but the text shows the source value in its own
    // unit.
    double guarded = ConvertSimple(q, fromCode, value, guard->unit);
    if (std::fabs(guarded) > guard->limit) return WriteOutOfRange(value, buffer, bufferSize);
  }
  // From here on a failure leaves an empty string in the buffer along with the 0 result.
  buffer[0] = '\0';
  if (flags == -1) flags = 0;
  if (IsUnset(value)) return 0;
  // Compares validated units, so a project target that resolves to the source unit skips the round
  // trip through the base.
  if (from != to) {
    value = ConvertSimple(q, fromCode, value, toCode);
    if (value == kNull) return 0;
  }
  NumberStyle style;
  if (precision == 98) {
    style.decimals = q.table[to].decimals;
    if (asking == DefaultPrecision::kAlways)
      AskDefaultPrecision(q, toCode, flags, userData, value, kNull, style);
    else if (asProject)
      AskDefaultPrecision(q, to, flags, userData, value, kNull, style);
  } else {
    style.decimals = precision;
  }
  char number[kTextSize], prefix[kTextSize], suffix[kTextSize];
  UNITS_FormatDouble(value, IncrementOf(style.decimals), 1, style.decimals, style.keepZeros, style.forcePoint,
                     style.roundMode, number, sizeof number);
  Affixes(q, q.table[to], asking == DefaultPrecision::kAlways ? toCode : to, flags, userData, prefix, suffix);
  return Compose(prefix, number, suffix, buffer, bufferSize);
}

}  // namespace metrica
