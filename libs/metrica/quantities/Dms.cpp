// Degrees-minutes-seconds text. The angle is rounded in seconds of arc and carried upward, so
// that no text shows 60 seconds or 60 minutes.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "libs/metrica/core/Quantity.h"
#include "libs/metrica/quantities/Angle.h"

using namespace metrica;

namespace {

// Writes an angle as degrees, minutes and seconds in the layout chosen by flag bits 0x7000. The
// value is made positive, converted to seconds of arc, rounded to an increment and split by
// truncation. Seconds, minutes and degrees are then written in that order, because a text that
// reads 60 carries one into the next larger part. The sign is settled last, when it is known
// whether the text shows zero.
constexpr unsigned char kDegreeSign = 0xB0;

// Rounding increments in seconds of arc of the selectors n << 16.
struct DmsStep {
  double increment;
  bool showMinutes;
  bool showSeconds;
};
// Selector 3 rounds to 600 seconds: 12 degrees 34 minutes 56 seconds are 45296, or 75.49 steps,
// and become 45000, which is 12 degrees 30 minutes.
constexpr DmsStep kDmsSteps[10] = {{0, true, true},     {3600, false, false}, {1800, true, false},
                                   {600, true, false},  {60, true, false},    {30, true, true},
                                   {20, true, true},    {10, true, true},     {5, true, true},
                                   {1, true, true}};

// A text that begins with "60" is carried: it becomes "00" and the rest, or empty when the part
// need not show. Returns whether it was carried.
bool CarrySixty(char* text, bool show) {
  // Changes the text only; the caller must add one to the next larger part when this returns true.
  if (std::strncmp(text, "60", 2) != 0) return false;
  if (show)
    text[0] = '0';
  else
    text[0] = '\0';
  return true;
}

}  // namespace

int UNITS_FormatDMSAngle(int fromUnit, double value, double value2, int flags, int precision,
                         int useDefaultPrecision, char* buffer, int bufferSize, int userData) {
  const Quantity& q = AngleQuantity();
  int from = Validate(q, fromUnit);
  if (!from) return 0;
  if (flags == -1) flags = 0x20301000;
  if (!buffer || bufferSize < 1) return 0;

  const char* sign = "";
  // Taken off first, so that rounding and splitting work on the magnitude and treat both signs
  // alike.
  if (value < 0) {
    value = -value;
    sign = "-";
  }
  buffer[0] = '\0';
  if (IsUnset(value)) return 0;
  if (flags & 0x8000) value = Normalise(from, value);
  double seconds = UNITS_ConvertAngular(fromUnit, value, 7);
  if (seconds == kNull) return 0;

  // The selector is cut out before the range test, so that the rest can be read as a plain number
  // of decimals. For -1 it comes out as 15, which is out of range and ignored.
  int selector = (precision >> 16) & 0xF;
  precision &= ~0xF0000;
  NumberStyle style;
  int showMinutes = 1, showSeconds = 1, unused = 0;
  if (precision == 98 || precision < 0 || precision > 9 || useDefaultPrecision) {
    style.decimals = q.table[1].decimals;
    if (!(flags & 0x400) && q.callbacks.precision)
      style.decimals = q.callbacks.precision(style.decimals, q.kind, 1, userData);
    if (!(flags & 0x800) && q.callbacks.format)
      q.callbacks.format(q.kind, 1, userData, value, value2, &style.decimals, &showMinutes, &showSeconds, &unused);
    // A selector from the table or the callbacks replaces the one in `precision`; without one, the
    // caller's stays.
    if (int chosen = (style.decimals >> 16) & 0xF) selector = chosen;
    style.decimals &= ~0xF0000;
  } else {
    style.decimals = precision;
  }

  double increment;
  if (selector >= 1 && selector <= 9) {
    increment = kDmsSteps[selector].increment;
    style.decimals = 0;
    // The callback can hide a part that the selector shows, but cannot bring back one that the
    // selector hides.
    showMinutes = showMinutes && kDmsSteps[selector].showMinutes;
    showSeconds = showSeconds && kDmsSteps[selector].showSeconds;
  } else {
    if (style.decimals < 0 || style.decimals > 9) style.decimals = 2;
    increment = IncrementOf(style.decimals);
  }
  const int decimals = style.decimals;

  // Round to the increment, then lift a little so that the truncations below keep every unit.
  double k = std::trunc(seconds / increment);
  double remainder = std::fmod(seconds - k * increment, increment);
  // Halves go up. The 1e-8 also lifts a half that binary rounding left slightly too low.
  if (remainder / increment + 1e-8 >= 0.5) k += 1;
  // Less than half an increment, so the lift disappears again when the seconds are printed.
  double lifted = k * increment + (increment >= 1 ? 0.01 : increment / 3);
  long degrees = static_cast<long>(lifted / 3600);
  double minutesExact = (lifted - degrees * 3600.0) / 60;
  long minutes = static_cast<long>(minutesExact);
  double secs = lifted - degrees * 3600.0 - minutes * 60.0;
  // Wraps into 1 to 360, not 0 to 359: 725 becomes 5, while 720 becomes 360.
  if (degrees > 360) degrees = (degrees - 1) % 360 + 1;
  if (degrees < 0) degrees = (degrees % 360 + 360) % 360;
  // Removes what the lift left behind; otherwise hidden seconds would count as nonzero and be
  // shown.
  if (secs < increment / 2) secs = 0;

  const int style3 = flags & 0x7000;
  const bool marked = style3 == 0x1000 || style3 == 0x5000;
  // Marked layouts get a space where the sign itself is not asked for. In the others the mark is
  // '\0', which %c writes as an early end of the text.
  const char degreeMark = !marked ? '\0' : (flags & (0x100000 | 0x20000000)) ? static_cast<char>(kDegreeSign) : ' ';
  const char minuteMark = !marked ? '\0' : (flags & 0x200000) ? '\'' : ' ';
  const char secondMark = style3 == 0x1000 && (flags & 0x200000) ? '"' : '\0';
  // Two digits, the point and the decimals: with two decimals the width is 5, as in 05.25.
  const int fieldWidth = 2 + decimals + (decimals > 0 ? 1 : 0);

  char secondsText[32] = "", minutesText[32] = "", degreesText[32], number[3 * 32];
  if (secs != 0 || showSeconds)
    std::snprintf(secondsText, sizeof secondsText, "%0*.*f%c", fieldWidth, decimals, secs, secondMark);
  if (style3 == 0x2000) {
    // The packed layout has its only point after the degrees, so 05.25 seconds become 0525. The
    // length moved includes the closing '\0'.
    if (char* point = std::strchr(secondsText, '.')) std::memmove(point, point + 1, std::strlen(point));
  }
  if (CarrySixty(secondsText, showSeconds)) minutes += 1;

  // Decimal minutes already contain the seconds. They are rounded again here: 59 minutes 59.8
  // seconds read 60.00 at two decimals, and the carry below makes that 00.00 and one degree more.
  if (style3 == 0x4000 || style3 == 0x5000) {
    if (minutesExact < 0.5 * IncrementOf(decimals)) minutesExact = 0;
    if (minutesExact != 0 || showMinutes)
      std::snprintf(minutesText, sizeof minutesText, "%0*.*f%c", fieldWidth, decimals, minutesExact, minuteMark);
  } else if (minutes != 0 || showMinutes) {
    std::snprintf(minutesText, sizeof minutesText, "%02ld%c", minutes, minuteMark);
  }
  if (CarrySixty(minutesText, showMinutes)) degrees += 1;

  // No "-0": a text that reads as zero carries no sign.
  if (degrees + std::atof(minutesText) / 60 + std::atof(secondsText) / 3600 == 0) sign = "";
  std::snprintf(degreesText, sizeof degreesText, "%s%0*ld%c", sign, (flags & 0x400000) ? 2 : 1, degrees,
                degreeMark);

  switch (style3) {
    case 0x1000:
    case 0x3000:
      std::snprintf(number, sizeof number, "%s%s%s", degreesText, minutesText, secondsText);
      break;
    case 0x2000:
      std::snprintf(number, sizeof number, "%s.%s%s", degreesText, minutesText, secondsText);
      break;
    case 0x4000:
    case 0x5000:
      std::snprintf(number, sizeof number, "%s%s", degreesText, minutesText);
      break;
    // Without a known layout in 0x7000 the number is empty, so a caller that passes its own flags
    // must choose one.
    default:
      number[0] = '\0';
  }
  char prefix[kTextSize], suffix[kTextSize];
  Affixes(q, q.table[1], 1, flags, userData, prefix, suffix);
  return Compose(prefix, number, suffix, buffer, bufferSize);
}
