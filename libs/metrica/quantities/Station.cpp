// Station text: a length with a plus sign before its last n digits of whole units (12+34.56).

#include <cmath>
#include <cstdio>

#include "libs/metrica/core/Quantity.h"
#include "libs/metrica/quantities/Simple.h"

using namespace metrica;

int UNITS_FormatStation(int fromCode, double value, int flags, int toCode, int precision, char* buffer,
                        int bufferSize, int userData) {
  const Quantity& q = *QuantityOf(UNITS_KIND_LINEAR);
  const bool asProject = toCode & UNITS_AS_PER_PROJECT;
  int from = Validate(q, fromCode), to = Validate(q, toCode);
  if (!from || !to || !buffer || bufferSize <= 0) return 0;
  if (flags == -1) flags = 0;
  // The limit of 1e12 applies to the length in unit 1, whatever the source unit; the text then
  // shows the source value.
  if (std::fabs(UNITS_ConvertLinear(fromCode, value, 1)) > 1e12) return WriteOutOfRange(value, buffer, bufferSize);
  buffer[0] = '\0';
  if (from != to) {
    value = UNITS_ConvertLinear(fromCode, value, toCode);
    if (value == kNull) return 0;
  }
  NumberStyle style;
  if (precision == 98) {
    style.decimals = q.table[to].decimals;
    // The format callback runs second, so it sees the decimals that the precision callback chose
    // and may still change them. Flags 0x400 and 0x800 switch off the one and the other.
    if (asProject) {
      if (!(flags & 0x400) && q.callbacks.precision)
        style.decimals = q.callbacks.precision(style.decimals, UNITS_KIND_LINEAR, to, 3);
      if (!(flags & 0x800) && q.callbacks.format)
        q.callbacks.format(UNITS_KIND_STATION, to, userData, value, kNull, &style.decimals, &style.keepZeros,
                           &style.forcePoint, &style.roundMode);
    }
  } else {
    style.decimals = precision;
  }
  const int decimals = style.decimals;
  // Bits 20 to 23 hold the number of digits after the plus sign, 0 to 15; 0 means a plain number.
  const int n = (flags >> 20) & 0xF;
  char number[kTextSize];
  if ((flags & 0x40) || n == 0) {
    UNITS_FormatDouble(value, IncrementOf(decimals), 1, decimals, style.keepZeros, style.forcePoint,
                       style.roundMode, number, sizeof number);
  } else {
    double scale = decimals >= 1 ? std::pow(10.0, decimals) : 1;
    double group = std::pow(10.0, n);
    // The digits come from the magnitude, so the sign is kept apart; values from -0.0001 up to 0
    // get no minus.
    const char* sign = value < -0.0001 ? "-" : "";
    // Rounding comes before the split so that a carry reaches the part before the plus: 1199.999
    // with n = 2 and two decimals becomes 1200 and prints 12+00.00.
    double a = std::floor(std::fabs(value) * scale + 0.5) / scale;
    double major = std::floor(a / group);
    double rest = a - major * group;
    // The last whole digit is printed with the decimals, the digits before it as a zero-padded
    // integer. For 1234.56 and n = 2, rest is 34.56, tens 3 and ones 4.56, giving 12+34.56. With n
    // = 1 the precision is 0 and tens is 0, which prints nothing: 12.3 gives 1+2.3.
    int tens = static_cast<int>(rest * 0.1);
    double ones = rest - tens * 10.0;
    std::snprintf(number, sizeof number, "%s%.0f+%*.*d%.*f", sign, major, n - 1, n - 1, tens,
                  decimals < 0 ? 0 : decimals, ones);
  }
  char prefix[kTextSize], suffix[kTextSize];
  Affixes(q, q.table[to], to, flags, userData, prefix, suffix, UNITS_KIND_STATION);
  return Compose(prefix, number, suffix, buffer, bufferSize);
}
