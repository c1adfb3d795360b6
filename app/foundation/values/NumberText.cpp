/*
 * Turns numbers and measured quantities into text, with a few helpers for narrowing, copying and
 * shortening strings. A length or angle is typically tested for null, converted to the open site's
 * unit and passed to FormatNumber, which rounds it, chooses fixed or exponent form and puts in the
 * locale's decimal character. The station and angle forms then cut up that finished text by
 * searching for the same character, so both sides must take it from DecimalChar. The formatters
 * share the display precisions, the unit context and a locked cache of the two locale separators,
 * which is filled on first use and read again only after a reset.
 */
#include "app/foundation/values/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <charconv>
#include <cstring>
#include <mutex>
#include <string>

#include "app/foundation/files/LineTextFile.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Units.h"
#include "common/files/CodePageTable.h"
#include "common/values/NullValue.h"
#include "platform/core/codepage/CodePages.h"
#include "platform/core/locale/LocaleInfo.h"

DisplayPrecisions gDisplayPrecision;

namespace {

// Text numbers of the language file.
constexpr unsigned kTextMetres = 12010, kTextFeet = 12009, kTextUsFeet = 12011;
// The area texts must stay consecutive, because FormatArea reaches the two feet texts by adding 1
// or 2 to this number.
constexpr unsigned kTextSquareMetres = 5202;  // then square feet 5203, square US feet 5204
constexpr unsigned kTextCubicYards = 5205, kTextVolumeFormat = 5023, kTextVolumePrefix = 5022;
constexpr unsigned kTextNorth = 5043, kTextSouth = 5047, kTextEast = 5045, kTextWest = 5049;
constexpr unsigned kTextHours = 7410, kTextMinutes = 15490, kTextSeconds = 15491, kTextNegativeDuration = 12049;
constexpr unsigned kTextCelsius = 12054;  // Fahrenheit 12055
constexpr unsigned kTextMillibar = 12056, kTextMmHg = 12057, kTextInchesHg = 12058;

constexpr char16_t kNullText[] = u"---";
constexpr char16_t kDoubleQuote = u'"';
constexpr char16_t kDegreeSign = u'\u00B0';

struct Separators {
  bool loaded = false;
  CString decimal, thousands;
};
// Guards g_separators, both the flag and the two strings. Code outside the lock works on the copy
// that LocaleSeparators returns.
std::mutex g_separatorLock;
Separators g_separators;

CString ReadLocaleText(unsigned type) {
  char16_t buffer[128] = {};
  // A failed query gives an empty text, so callers must cope with a missing separator.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 128) <= 0) return CString();
  return CString(buffer);
}

// The separators as read once, each kept to at most four characters (a buffer of five).
Separators LocaleSeparators() {
  std::lock_guard<std::mutex> lock(g_separatorLock);
  if (!g_separators.loaded) {
    g_separators.decimal = ReadLocaleText(LOCALE_SDECIMAL).Left(4);
    g_separators.thousands = ReadLocaleText(LOCALE_STHOUSAND).Left(4);
    g_separators.loaded = true;
  }
  // Copied out while the lock is still held, so a reset or reload on another thread cannot change
  // the strings during the copy.
  return g_separators;
}

// Gives one character even when the locale's separator is longer, and a point when it is empty.
// FormatNumber replaces exactly one character with it, so text positions stay the same.
char16_t DecimalChar() {
  const CString decimal = LocaleSeparators().decimal;
  return decimal.IsEmpty() ? u'.' : decimal[0];
}

CString NullText(bool edit) { return edit ? CString() : CString(kNullText); }

bool IsFeetSite() {
  const int unit = GetCurrentUnitContext().GetDistanceUnit();
  return unit == 1 || unit == 2;
}
bool IsGonSite() { return GetCurrentUnitContext().GetAngleUnit() != 0; }

int AngleIndex(int index) { return index == -1 ? gDisplayPrecision.angleIndex : index; }

CString LengthText(double value, int decimals, bool withUnit, bool edit) {
  // Tested before the unit conversion, since scaling would alter the null value. A null length
  // also gets no unit suffix.
  if (!IsValidValue(value)) return NullText(edit);
  CString text = FormatNumber(ToProjectUnits(value), decimals, edit);
  if (withUnit) text += GetDistanceUnitSuffix();
  return text;
}

CString FormatWithText(unsigned formatId, long long value) {
  CString text;
  text.Format(formatId, value);
  return text;
}

}  // namespace

void ResetDisplayPrecisions(bool feetSite, int feetDisplayPrecision) {
  int p = 3;
  // Only a feet site takes the given precision: 2 gives two decimals, while 5 or -1 falls back to
  // 3. The angle index and station format are left as they were.
  if (feetSite && feetDisplayPrecision >= 0 && feetDisplayPrecision <= 3) p = feetDisplayPrecision;
  gDisplayPrecision.coordinate = gDisplayPrecision.elevation = gDisplayPrecision.distance = p;
  gDisplayPrecision.area = gDisplayPrecision.volume = p;
}

CString GetLocaleString(unsigned type) {
  if (type == LOCALE_SDECIMAL) return LocaleSeparators().decimal;
  if (type == LOCALE_STHOUSAND) return LocaleSeparators().thousands;
  return ReadLocaleText(type);
}

void ResetLocaleSeparators() {
  std::lock_guard<std::mutex> lock(g_separatorLock);
  // Clears only the flag; the old strings stay until the next call of LocaleSeparators overwrites
  // them.
  g_separators.loaded = false;
}

CString NumericCharset(bool allowExponent) {
  const Separators s = LocaleSeparators();
  CString set(u"+-0123456789");
  // Lets digits of the user's own script through as well. Where the native digits are 0 to 9 they
  // simply appear twice in the set.
  set += ReadLocaleText(LOCALE_SNATIVEDIGITS);
  set += s.decimal;
  set += s.thousands;
  if (allowExponent) set += u"e";
  return set;
}

// Prints with a point first and swaps in the locale's decimal character at the end, so the checks
// in between can work on plain C text.
CString FormatNumber(double value, int decimals, bool edit) {
  if (value < kValidLimit) return NullText(edit);
  // Edit texts are raised to the distance precision but never cut to it: with a precision of 3, a
  // request for 2 decimals prints 3 and a request for 6 stays at 6.
  if (edit && decimals < gDisplayPrecision.distance) decimals = gDisplayPrecision.distance;
  if (decimals < 0) decimals = 0;
  // Together with the 1e160 limit below, this keeps the longest fixed form, about 160 whole
  // digits, a point and 300 decimals, inside the 512-byte buffer.
  if (decimals > 300) decimals = 300;
  char buffer[512] = {};
  if (value < 1e160) std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  // Texts over 20 characters switch to exponent form: 12345678901234567 with 3 decimals would take
  // 21 characters and comes out as 1.235e+16 instead.
  if (value >= 1e160 || std::strlen(buffer) > 20) std::snprintf(buffer, sizeof buffer, "%.*e", decimals, value);
  // Rounding can leave a minus sign on zero: -0.0004 with 3 decimals prints as -0.000, and the
  // sign is then skipped. Reading the text back tests the rounded value rather than the original
  // one.
  const bool negativeZero = buffer[0] == '-' && buffer[1] != 0 && std::strtod(buffer, nullptr) == 0.0;
  CString text(negativeZero ? buffer + 1 : buffer);
  const int dot = text.Find(u'.');
  if (dot >= 0) text.SetAt(dot, DecimalChar());
  return text;
}

CString FormatNumberTrimmed(double value, int decimals, bool edit) {
  CString text = FormatNumber(value, decimals, edit);
  const int n = text.GetLength();
  // Matches only a single decimal that is zero, so 12.50 and 12.00 keep both decimals.
  if (n >= 3 && text[n - 2] == DecimalChar() && text[n - 1] == u'0') text.Truncate(n - 2);
  return text;
}

CString FormatIntegerGrouped(long long value) {
  const std::string digits = std::to_string(value);
  const CString separator = LocaleSeparators().thousands;
  CString text;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // Counts the digits still to come: 1234567 gets a separator before the 2 and before the 5. The
    // test for the minus sign keeps -123 from getting one right after its sign.
    if (i > 0 && (n - i) % 3 == 0 && digits[i - 1] != '-') text += separator;
    text.AppendChar(static_cast<char16_t>(digits[i]));
  }
  return text;
}

// Read from the language file on every call: a text kept from the first call would stay empty
// for good when that call came before the language file was loaded.
CString GetDistanceUnitSuffix() {
  const int unit = GetCurrentUnitContext().GetDistanceUnit();
  // Any unit other than 1 or 2 counts as metres, which also keeps the index inside the table.
  const int slot = (unit == 1 || unit == 2) ? unit : 0;
  static constexpr unsigned kTexts[3] = {kTextMetres, kTextFeet, kTextUsFeet};
  return CString(u" ") + LoadResString(kTexts[slot]);
}

CString FormatCoordinate(double value, bool withUnit, bool edit) {
  return LengthText(value, gDisplayPrecision.coordinate, withUnit, edit);
}
CString FormatElevation(double value, bool withUnit, bool edit) {
  return LengthText(value, gDisplayPrecision.elevation, withUnit, edit);
}
CString FormatLength(double value, bool withUnit, bool edit) {
  return LengthText(value, gDisplayPrecision.distance, withUnit, edit);
}
CString FormatLengthWithPrecision(double value, int decimals, bool withUnit) {
  return LengthText(value, decimals, withUnit, true);
}

CString FormatStation(double value, bool edit) {
  if (value < kValidLimit) return NullText(edit);
  const int format = gDisplayPrecision.stationFormat;
  if (format == 2) return FormatLength(value, false, edit);
  CString text = FormatNumber(ToProjectUnits(value), gDisplayPrecision.distance, edit);
  const bool negative = !text.IsEmpty() && text[0] == u'-';
  // The sign is taken off so that the padding and the plus are placed by digits alone, and it is
  // put back in front at the end.
  if (negative) text.Delete(0);
  const int separator = text.Find(DecimalChar());
  // With no decimals there is no separator to count back from, and the number is returned without
  // a plus.
  if (separator < 0) return negative ? CString(u"-") + text : text;
  const int r = format == 1 ? 3 : 2;
  int m = separator;
  // Pads short numbers so that a digit always stands before the plus. In format 0, 5.250 becomes
  // 005.250 and then 0+05.250, while 1234.567 needs no padding and becomes 12+34.567.
  if (m <= r) {
    text = CString(u'0', r + 1 - m) + text;
    m = r + 1;
  }
  text.Insert(m - r, u'+');
  return negative ? CString(u"-") + text : text;
}

CString FormatArea(double squareMetres) {
  if (IsNullValue(squareMetres)) return CString(kNullText);
  const int unit = GetCurrentUnitContext().GetDistanceUnit();
  double v = squareMetres;
  unsigned unitText = kTextSquareMetres;
  if (unit == 1) {
    v *= 10.76391041670972;
    unitText = kTextSquareMetres + 1;
  } else if (unit == 2) {
    v *= 10.763867361111108;
    unitText = kTextSquareMetres + 2;
  }
  return FormatNumber(v, gDisplayPrecision.area) + u" " + LoadResString(unitText);
}

CString FormatVolume(double cubicMetres) {
  if (IsNullValue(cubicMetres)) return CString(kNullText);
  const int unit = GetCurrentUnitContext().GetDistanceUnit();
  double v = cubicMetres;
  // Cubic feet divided by 27 are cubic yards, so 100 cubic metres print as 130.795 with 3
  // decimals.
  if (unit == 1) v = v * 35.31466672148858 / 27.0;
  if (unit == 2) v = v * 35.31445483391202 / 27.0;
  CString unitText;
  unitText.Format(kTextVolumeFormat, LoadResString(kTextVolumePrefix),
                  LoadResString(IsFeetSite() ? kTextCubicYards : kTextMetres));
  return FormatNumber(v, gDisplayPrecision.volume) + unitText;
}

CString FormatSlopeValue(double slope, int decimals, bool percent, bool edit) {
  if (percent) {
    // Percent texts always ask for 3 decimals and ignore the argument. A null slope is passed on
    // unscaled, so that FormatNumber still recognises it, and gets no percent sign.
    CString text = FormatNumber(IsValidValue(slope) ? slope * 100.0 : slope, 3, edit);
    if (IsValidValue(slope)) text += u"%";
    return text;
  }
  return FormatNumber(slope, edit ? 6 : decimals, edit);
}

CString FormatSlope(double slope, int displayType) {
  switch (displayType) {
    case 1: return FormatSlopeValue(slope, 3, true);
    case 2: return FormatNumber(1.0, 2) + u" : " + FormatNumber(slope, 2);
    case 3: return FormatNumber(slope, 2) + u" : " + FormatNumber(1.0, 2);
    case 4: return FormatNumber(slope, 2);
    default: return CString();
  }
}

CString FormatSlopeBySetting(double slope) {
  if (IsNullValue(slope)) return CString(kNullText);
  const auto& display = gAllSites.Display;
  // A tolerance of zero or more lets the slope itself decide between percent and ratio; with a
  // negative tolerance the method setting decides alone.
  const bool percent = display.SlopePercentRadioTolerance >= 0.0 ? SlopeWithinPercentRadioTolerance(slope)
                                                                 : display.SlopePercentRadioMethod == 1;
  if (percent) return FormatNumber(slope * 100.0, 2) + u"%";
  // The smaller side of the ratio is kept at 1: a slope of 0.25 gives 1.00 : 4.00 and 2.5 gives
  // 2.50 : 1.00. Zero has its own branch because its reciprocal does not exist, and prints 0.00 :
  // 1.00. Method 2 swaps the two sides.
  double c = 1.0, d = 1.0;
  if (slope == 0.0) {
    c = 0.0;
  } else if (slope >= 1.0 || slope < -1.0) {
    c = slope;
  } else {
    d = 1.0 / slope;
  }
  if (display.SlopePercentRadioMethod == 2) return FormatNumber(d, 2) + u" : " + FormatNumber(c, 2);
  return FormatNumber(c, 2) + u" : " + FormatNumber(d, 2);
}

CString FormatAngleText(double value, int index, bool edit) {
  if (value < kValidLimit) return NullText(edit);
  index = AngleIndex(index);
  const bool gons = IsGonSite();
  double v;
  if (gons) {
    // Folds the magnitude and restores the sign afterwards, so -450 becomes -50 and not 350.
    v = std::fmod(std::fabs(value), 400.0);
    if (v < 0.0) v += 400.0;
    // A value just short of the full circle would be rounded up and printed as 400, so 399.999997
    // is turned into 0.
    if (v - 400.0 == 0.0 || std::fabs(v - 400.0) < 4.84813681109536e-6) v = 0.0;
    if (value < 0.0) v = -v;
  } else {
    // Rounds before printing so that seconds carry into minutes and degrees. Plain decimal
    // rounding of the packed form could print 60 seconds.
    v = RoundDms(value, index);
  }
  CString text = FormatNumber(v, index + 4, edit);
  if (gons) return text;

  const char16_t decimal = DecimalChar();
  int separator = text.Find(decimal);
  // The exponent form has no fixed places for minutes and seconds, so it is returned uncut.
  if (text.Find(u'e') >= 0) return text;
  if (separator >= 0) {
    const int digits = text.GetLength() - separator - 1;
    // Fills up to four decimals, so that the minutes and seconds cut out below both have two
    // digits.
    for (int i = digits; i < 4; ++i) text.AppendChar(u'0');
  }
  if (edit) {
    // Sets a second separator between minutes and seconds: 45.3015 becomes 45.30.15 in an edit
    // field.
    if (separator >= 0) text.Insert(separator + 3, decimal);
    return text;
  }
  if (separator < 0) return text + kDegreeSign;
  // Cuts by position after the separator: 45.301525 gives 45 degrees, 30 minutes and 15 seconds,
  // and the remaining 25 is printed as decimals of the seconds.
  const CString whole = text.Left(separator);
  const CString minutes = text.Mid(separator + 1, 2);
  const CString seconds = text.Mid(separator + 3, 2);
  const CString rest = text.Mid(separator + 5);
  CString out = whole + kDegreeSign;
  if (!minutes.IsEmpty()) out += minutes + u"'";
  if (!seconds.IsEmpty()) out += seconds;
  if (!rest.IsEmpty()) out += decimal + rest;
  if (!seconds.IsEmpty() || !rest.IsEmpty()) out += kDoubleQuote;
  return out;
}

CString FormatAngle(double angle, int index, bool edit) {
  // Tested here as well as in FormatAngleText, which sees only the converted value and could no
  // longer count on recognising null.
  if (angle < kValidLimit) return NullText(edit);
  return FormatAngleText(AngleToDisplay(angle), index, edit);
}

CString FormatSignedAngle(double angle, bool edit) {
  if (angle < kValidLimit) return NullText(edit);
  return FormatAngleText(SignedAngleToDisplay(angle), -1, edit);
}

CString FormatAzimuth(double direction, bool edit) {
  if (direction < kValidLimit) return NullText(edit);
  return FormatAngleText(DirectionToDisplayAzimuth(direction), -1, edit);
}

CString FormatQuadrantBearing(double direction, bool edit) {
  if (direction < kValidLimit) return NullText(edit);
  // Directions run counterclockwise from east. Each branch takes the angle to the nearer end of
  // the north-south line: 30 degrees gives north 60 east, 120 gives north 30 west, 200 gives south
  // 70 west and 300 gives south 30 east.
  const double t = NormalizeAngle(direction);
  double a;
  if (t < kHalfPi) {
    a = kHalfPi - t;
  } else if (t < kPi) {
    a = t - kHalfPi;
  } else if (t < 3.0 * kHalfPi) {
    a = 3.0 * kHalfPi - t;
  } else {
    a = t - 3.0 * kHalfPi;
  }
  const double display = IsGonSite() ? a * 200.0 / kPi : DegreesToDms(RadiansToDegrees(a));
  // The limits decide the letters on the axes: due east (0) reads south 90 east, due west (pi)
  // north 90 west, due north takes east and due south takes west.
  CString text = LoadResString(t > 0.0 && t <= kPi ? kTextNorth : kTextSouth);
  text += FormatAngleText(display, -1, edit);
  text += LoadResString(t > kHalfPi && t <= 3.0 * kHalfPi ? kTextWest : kTextEast);
  return text;
}

CString FormatArcSeconds(double angle) {
  if (angle < kValidLimit) return CString(kNullText);
  return FormatNumber(RadiansToDegrees(angle) * 3600.0, 0) + kDoubleQuote;
}

namespace {
CString FormatHemisphere(double value, int index, bool edit, unsigned positive, unsigned negative) {
  if (value < kValidLimit) return NullText(edit);
  // Formats the magnitude only; the hemisphere text carries the sign, or a leading minus in edit
  // texts. Zero counts as north or east.
  CString text = FormatAngleText(std::fabs(RadiansToDms(value)), index, edit);
  if (edit) return value < 0.0 ? CString(u"-") + text : text;
  return text + u" " + LoadResString(value >= 0.0 ? positive : negative);
}
}  // namespace

CString FormatLatitude(double latitude, int index, bool edit) {
  return FormatHemisphere(latitude, index, edit, kTextNorth, kTextSouth);
}

CString FormatLongitude(double longitude, int index, bool edit) {
  return FormatHemisphere(longitude, index, edit, kTextEast, kTextWest);
}

CString FormatAngleForEntry(double angle) {
  if (angle < kValidLimit) return CString();
  double v = AngleToDisplay(angle);
  // A gon value has no seconds to round: it is printed as it is.
  if (!IsGonSite()) v = RoundDms(v, 4);
  CString text = FormatNumber(v, 4, true);
  const int separator = text.Find(DecimalChar());
  if (separator >= 0) text.SetAt(separator, u'.');
  const int dot = text.Find(u'.');
  if (dot >= 0)
    for (int i = text.GetLength() - dot - 1; i < 4; ++i) text.AppendChar(u'0');
  return text;
}

CString FormatAngleForPort(double angle) {
  if (angle < kValidLimit) return CString();
  double v;
  if (IsGonSite()) {
    // Rounded to the four decimals printed, so that 399.99996 goes out as 0.0000.
    v = std::round(angle * 200.0 / kPi * 10000.0) / 10000.0;
    v = std::fmod(v, 400.0);
    // fmod keeps the sign of its first argument, so a negative angle is lifted by a full circle
    // here: -50 becomes 350.
    if (v < 0.0) v += 400.0;
    if (v >= 400.0) v = 0.0;
  } else {
    // Whole seconds with their carries into minutes and degrees; 360 wraps to 0.
    v = RoundDms(AngleToDisplay(angle), 0);
  }
  // Printed without the locale: the peer always reads ".".
  char digits[64];
  const auto result = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, 4);
  // to_chars writes no terminating zero, so the length has to come from the end pointer it
  // returns.
  return CString::FromUtf8(std::string_view(digits, result.ptr - digits));
}

CString FormatDuration(long long seconds) {
  if (seconds < 0) return CString(u"--- ") + LoadResString(kTextNegativeDuration);
  const long long h = seconds / 3600;
  const long long m = (seconds % 3600) / 60;
  const long long s = seconds % 60;
  CString text;
  if (h != 0) text = FormatWithText(kTextHours, h);
  // Zero minutes are shown only between hours and seconds: 3605 seconds prints 1 hour, 0 minutes
  // and 5 seconds, while 3600 prints the hour alone. A duration of 0 gives an empty text.
  if (m != 0 || (h != 0 && s != 0)) {
    if (!text.IsEmpty()) text += u" ";
    text += FormatWithText(kTextMinutes, m);
  }
  if (s != 0) {
    if (!text.IsEmpty()) text += u" ";
    text += FormatWithText(kTextSeconds, s);
  }
  return text;
}

CString FormatTemperature(double celsius, bool fahrenheit) {
  // Null gives an empty text here, not the dashes, and no unit either.
  if (celsius < kValidLimit) return CString();
  const CString number = FormatNumber(CelsiusToFahrenheit(celsius, fahrenheit), gDisplayPrecision.distance, true);
  CString text;
  text.Format(u"%s\u00B0 %s", number, LoadResString(kTextCelsius + (fahrenheit ? 1 : 0)));
  return text;
}

CString FormatPressure(double mmHg, int unit) {
  if (mmHg < kValidLimit) return CString();
  // Every unit other than 0 and 1 is labelled as inches of mercury.
  const unsigned unitText = unit == 1 ? kTextMillibar : unit == 0 ? kTextMmHg : kTextInchesHg;
  return FormatNumber(MmHgToPressure(mmHg, unit), gDisplayPrecision.distance, true) + u" " + LoadResString(unitText);
}

// Compares the text character by character, so an empty text or any other spelling of the address
// gives true.
bool IsNotBroadcastAddress(const CString& text) { return text != CString(u"255.255.255.255"); }

char* WideToMultiByte(const char16_t* text, char* buffer, int bufferSize, unsigned codePage) {
  if (text == nullptr || buffer == nullptr || bufferSize <= 0) return nullptr;
  std::memset(buffer, 0, static_cast<std::size_t>(bufferSize));
  BOOL usedDefault = FALSE;
  // The length of -1 converts the terminating zero too, so the buffer needs room for it: three
  // single-byte characters take four bytes.
  const int n = WideCharToMultiByte(codePage, 0, text, -1, buffer, bufferSize, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) {
    // A failed conversion may have written part of the text, so the buffer is emptied before null
    // is returned.
    std::memset(buffer, 0, static_cast<std::size_t>(bufferSize));
    return nullptr;
  }
  return buffer;
}

int WideToLineBytes(const char16_t* text, char* buffer) {
  if (buffer == nullptr) return 0;
  // Terminated before anything can return, so a null text also leaves a valid empty string behind.
  buffer[0] = 0;
  if (text == nullptr) return 0;
  const std::size_t length = std::char_traits<char16_t>::length(text);
  if (const CodePageTable* table = marvek::LoadedProgramCodePageTable())
    return static_cast<int>(WideToCodePage(kLineBytesSize, buffer, *table, text, length));
  const int n = CrtWideToMultiByte(buffer, kLineBytesSize, text, kLineBytesSize - 1);
  if (n < 0) {
    buffer[0] = 0;
    return 0;
  }
  return n;
}

void CopyFixedName(char16_t* destination, std::size_t size, const char16_t* text, std::size_t count) {
  if (destination == nullptr || size == 0) return;
  // Leaves room for the terminating zero, so a name that is too long is cut to size - 1
  // characters.
  if (count >= size) count = size - 1;
  std::size_t i = 0;
  for (; text != nullptr && i < count && text[i] != 0; ++i) destination[i] = text[i];
  // Fills everything up to and including index count with zeros: "ab" with a count of 5 writes two
  // letters and four zeros. A null text gives zeros only.
  for (; i <= count; ++i) destination[i] = 0;
}

void FitTextWithEllipsis(CString& text, const marvek::TextMeasurer& measurer, int width) {
  if (measurer.TextWidth(text) <= width) return;
  // With a width of 100 and dots 12 wide, 86 remain for the cut text. In a very narrow field this
  // goes negative, all characters are dropped, and the dots are appended even though they may not
  // fit.
  const int room = width - measurer.TextWidth(CString(u"...")) - 2;
  while (!text.IsEmpty() && measurer.TextWidth(text) > room) text.Truncate(text.GetLength() - 1);
  text += u"...";
}
