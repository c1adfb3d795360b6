// Lengths (kind 8, base metres): the project foot, conversions, and length text with slope
// reduction and feet and inches.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "libs/metrica/core/Conversions.h"
#include "libs/metrica/core/Quantity.h"

namespace metrica {
namespace {

// Converts lengths by way of metres and writes them as text, with slope reduction and feet and
// inches. The project foot lives in gFoot, which several unit maps read; RefreshFoot must run
// before a table map is called, and the public conversions see to that. UNITS_FormatLinear reduces
// the value, converts it, settles decimals and affixes, and passes packed feet and inches to
// FormatFeetInches. That function calls back into it for the whole feet.
constexpr double kUsSurveyFoot = 1200.0 / 3937.0;
constexpr double kDegree = 0.017453292519943295;

double gFoot = kUsSurveyFoot;
UNITS_FOOT_CALLBACK gFootCallback = nullptr;

// Asks the callback anew at each refresh, so a changed project foot takes effect with the next
// conversion. Without a callback the survey foot applies.
void RefreshFoot() { gFoot = gFootCallback ? gFootCallback() : kUsSurveyFoot; }

Quantity& LengthQuantity() { return *QuantityOf(UNITS_KIND_LINEAR); }

}  // namespace

double MillimetresToMetres(double x) { return x * 0.001; }
double MetresToMillimetres(double m) { return m * 1000; }
double CentimetresToMetres(double x) { return x * 0.01; }
double MetresToCentimetres(double m) { return m * 100; }
double DecimetresToMetres(double x) { return x * 0.1; }
double MetresToDecimetres(double m) { return m * 10; }
double KilometresToMetres(double x) { return x * 1000; }
double MetresToKilometres(double m) { return m * 0.001; }
double NauticalMilesToMetres(double x) { return x * 1852; }
double MetresToNauticalMiles(double m) { return m * 0.0005399568034557236; }
double InternationalFeetToMetres(double x) { return x * 0.3048; }
// The reciprocal of 0.3048. This foot is fixed and does not follow gFoot.
double MetresToInternationalFeet(double m) { return m * 3.280839895013123; }
double ProjectFeetToMetres(double x) { return x * gFoot; }
double MetresToProjectFeet(double m) { return m / gFoot; }
// Packs inches as hundredths behind the whole feet: 5.5 feet give 5.06, and 5 feet 11.5 inches
// give 5.115. FormatFeetInches takes this form apart again.
double MetresToPackedFeetInches(double m) {
  double feet = std::trunc(m / gFoot);
  return feet + (m / gFoot - feet) * 12 * 0.01;
}
double InchesToMetres(double x) { return x * gFoot * (1.0 / 12); }
double MetresToInches(double m) { return m / (gFoot * (1.0 / 12)); }
double YardsToMetres(double x) { return x * gFoot * 3; }
double MetresToYards(double m) { return m / (gFoot * 3); }
// Inches, yards, miles, chains and links all scale with the project foot. With the survey foot a
// mile is 5280 * 1200 / 3937, about 1609.347 metres.
double MilesToMetres(double x) { return x * gFoot * 5280; }
double MetresToMiles(double m) { return m / (gFoot * 5280); }
double ChainsToMetres(double x) { return x * gFoot * 66; }
double MetresToChains(double m) { return m / (gFoot * 66); }
double LinksToMetres(double x) { return x * gFoot * 0.66; }
double MetresToLinks(double m) { return m / (gFoot * 0.66); }
// Stays on the survey foot even when a callback supplies another project foot.
double SurveyFeetToMetres(double x) { return x * kUsSurveyFoot; }
double MetresToSurveyFeet(double m) { return m * 3.2808333333333337; }

double ProjectFoot() {
  RefreshFoot();
  return gFoot;
}

}  // namespace metrica

using namespace metrica;

// Only stores the callback; gFoot keeps its value until the next refresh. Null brings back the
// survey foot.
void UNITS_SetConversionFactor(UNITS_FOOT_CALLBACK callback) { gFootCallback = callback; }

// Returns the pointer it was given, not the callback itself, so a null argument gives null back.
UNITS_FOOT_CALLBACK* UNITS_GetConversionFactor(UNITS_FOOT_CALLBACK* callback) {
  if (callback) *callback = gFootCallback;
  return callback;
}

double UNITS_ConvertLinear(int fromCode, double value, int toCode) {
  const Quantity& q = LengthQuantity();
  int from = Validate(q, fromCode), to = Validate(q, toCode);
  if (!from || !to || IsUnset(value)) return kNull;
  // Compares validated units, not raw codes, and returns before the project foot is asked for.
  if (from == to) return value;
  if (!q.table[from].toBase || !q.table[to].fromBase) return kNull;
  // One refresh covers both maps below, so the two directions cannot use different feet.
  RefreshFoot();
  double metres = q.table[from].toBase(value);
  if (IsUnset(metres)) return kNull;
  return q.table[to].fromBase(metres);
}

double UNITS_ToMeters(int code, double value) {
  const Quantity& q = LengthQuantity();
  int u = Validate(q, code);
  if (!u || IsUnset(value) || !q.table[u].toBase) return kNull;
  RefreshFoot();
  return q.table[u].toBase(value);
}

double UNITS_FromMeters(int code, double value) {
  const Quantity& q = LengthQuantity();
  int u = Validate(q, code);
  if (!u || IsUnset(value) || !q.table[u].fromBase) return kNull;
  RefreshFoot();
  return q.table[u].fromBase(value);
}

namespace {

// Suffix of one unit, through the suffix callback unless flag 0x200.
void LengthSuffix(const Quantity& q, int unit, int code, int flags, int userData, char* out) {
  // `out` must hold kTextSize bytes. The callback receives the table's text and fills `out`
  // itself; the last byte is then set to '\0' in case it filled the whole space.
  char table[kTextSize];
  const char* text = FetchText(q.table[unit].abbreviation, table);
  out[0] = '\0';
  if (q.callbacks.suffix && !(flags & 0x200)) {
    q.callbacks.suffix(text, UNITS_KIND_LINEAR, code, userData, out);
    out[kTextSize - 1] = '\0';
  } else if (text) {
    std::snprintf(out, kTextSize, "%s", text);
  }
}

// Writes a packed feet-and-inches value: whole feet in unit 7's text, then the inches, decimal or
// as a fraction down to sixty-fourths. Inches that round to 12 stay 12.
int FormatFeetInches(double value, int flags, const NumberStyle& style, int userData, char* buffer,
                     int bufferSize) {
  const Quantity& q = LengthQuantity();
  double feet = std::trunc(value);
  char feetText[32];
  // Unit 7 on both sides means no conversion, and kNull for the zenith keeps the slope reduction
  // from being applied a second time.
  UNITS_FormatLinear(7, feet, kNull, flags, 7, 0, feetText, sizeof feetText, userData);
  // Undoes the packing: 5.06 leaves 0.06 and gives 6 inches.
  double inches = (value - feet) * 100;

  // Selectors 1-6 name the denominators 2 to 64; 0 and 7 write decimal inches.
  int selector = (style.decimals >> 16) & 7;
  int decimals = style.decimals & 0xFFFF;
  // Selector 3 gives 1 << 3, so eighths of an inch.
  int denominator = selector >= 1 && selector <= 6 ? 1 << selector : 0;
  double increment = denominator ? 1.0 / denominator : IncrementOf(decimals + 2);
  // Seven decimals hold even 1/64 = 0.015625 in full, so the fraction can be read back from the
  // text.
  if (denominator) decimals = 7;
  char inchText[32];
  UNITS_FormatDouble(inches, increment, 1, decimals, style.keepZeros, style.forcePoint, 0, inchText,
                     sizeof inchText);
  if (char* point = denominator ? std::strchr(inchText, '.') : nullptr) {
    double fraction = std::atof(point);
    *point = ' ';
    // In eighths, "6.3750000" gives k = 3 and the text becomes "6 3/8".
    long long k = std::llround(fraction / increment);
    int d = denominator;
    point[1] = '\0';
    // Halves both numbers until the numerator is odd: 4/8 becomes 2/4 and then 1/2. When k is 0 no
    // fraction is written.
    while (k != 0 && d > 0) {
      if (k % 2 == 1) {
        std::snprintf(point + 1, inchText + sizeof inchText - (point + 1), "%lld/%d", k, d);
        break;
      }
      k /= 2;
      d /= 2;
    }
  }
  char suffix[kTextSize] = "";
  if (flags & 0x20) LengthSuffix(q, 10, 10, flags, userData, suffix);
  char text[32 + 32 + kTextSize + 2];
  std::snprintf(text, sizeof text, "%s %s%s", feetText, inchText, suffix);
  CopyShortened(text, buffer, bufferSize);
  return 1;
}

}  // namespace

int UNITS_FormatLinear(int fromCode, double value, double zenith, int flags, int toCode, int precision,
                       char* buffer, int bufferSize, int userData) {
  const Quantity& q = LengthQuantity();
  const bool asProject = toCode & UNITS_AS_PER_PROJECT;
  if (!buffer || bufferSize <= 0) return 0;
  int from = Validate(q, fromCode), to = Validate(q, toCode);
  if (!from || !to) return 0;
  if (fromCode != toCode) {
    double metres = UNITS_ConvertLinear(fromCode, value, 1);
    // Such lengths are written in short form in the source unit, without conversion or affixes.
    // The result is 0 although the buffer holds text. The test runs only when the two codes
    // differ.
    if (std::fabs(metres) > 1e12) {
      char text[64];
      std::snprintf(text, sizeof text, "%.3g", value);
      CopyShortened(text, buffer, bufferSize);
      return 0;
    }
  }
  if (flags == -1) flags = 0;
  buffer[0] = '\0';
  if (IsUnset(value)) return 0;

  // The zenith angle is in degrees. At 60, a slope length of 100 gives 86.60 horizontal with
  // 0x1000, and a horizontal 100 gives 115.47 along the slope with 0x2000. With both flags, or
  // neither, the length stays as it is.
  if (zenith != kNull) {
    const bool toHorizontal = flags & 0x1000, toSlope = flags & 0x2000;
    if (toHorizontal && !toSlope) {
      value = std::fabs(zenith) <= 0.0001 ? 0 : value * std::sin(zenith * kDegree);
    } else if (toSlope && !toHorizontal) {
      // Dividing by a sine near zero is avoided: the length is kept, and the flag is cleared so
      // that no slope prefix appears below.
      if (zenith <= 0.0001)
        flags &= ~0x2000;
      else
        value /= std::sin(zenith * kDegree);
    }
  }
  if (from != to) {
    value = UNITS_ConvertLinear(fromCode, value, toCode);
    if (value == kNull) return 0;
  }
  int targetCode = toCode;
  int t = to;
  // From here on the project's default unit supplies the decimals and affixes; a number beyond the
  // table falls back to entry 0.
  if (asProject) {
    targetCode = DefaultUnit(UNITS_KIND_LINEAR);
    t = targetCode & 0xFF;
    if (t >= q.count) t = 0;
  }

  NumberStyle style;
  if (precision == 98) {
    style.decimals = q.table[t].decimals;
    // The callbacks have a say in the decimals only for as-per-project output; a plain unit uses
    // its table entry.
    if (asProject) AskDefaultPrecision(q, targetCode, flags, userData, value, zenith, style);
  } else {
    style.decimals = precision;
  }
  // These two units hold packed feet and inches, which cannot be rounded as one decimal number.
  if (t == 9 || t == 15) return FormatFeetInches(value, flags, style, userData, buffer, bufferSize);

  char number[kTextSize];
  UNITS_FormatDouble(value, IncrementOf(style.decimals), 1, style.decimals, style.keepZeros, style.forcePoint,
                     style.roundMode, number, sizeof number);

  char prefix[kTextSize] = "", suffix[kTextSize] = "";
  if (flags & 0x10) {
    // At a zenith of 90 slope and horizontal length are the same, so no letter is needed.
    if ((flags & 0x40) && zenith != kNull && zenith != 90) std::strcpy(prefix, (flags & 0x2000) ? "S" : "H");
    char table[kTextSize], fromCallback[kTextSize] = "";
    const char* text = FetchText(q.table[t].prefix, table);
    if (q.callbacks.prefix && !(flags & 0x100)) {
      q.callbacks.prefix(text, UNITS_KIND_LINEAR, targetCode, userData, fromCallback);
      fromCallback[kTextSize - 1] = '\0';
      text = fromCallback;
    }
    if (text) std::strncat(prefix, text, kTextSize - 1 - std::strlen(prefix));
    // A slope length that still has no prefix takes this text as its mark.
    if ((flags & 0x2000) && !prefix[0]) std::strcpy(prefix, StringText(1302));
  }
  if (flags & 0x20) LengthSuffix(q, t, targetCode, flags, userData, suffix);
  return Compose(prefix, number, suffix, buffer, bufferSize);
}
