#pragma once
// The text forms of numbers and measured quantities: every number the program shows, writes
// into a report or puts into an edit field passes through these formatters. They follow the
// user's locale separators, the program's display precisions and the unit settings of the open
// site (Units.h). An unset value (at or below -9.99e7) shows as "---", or as an empty text when
// the text goes into an edit field (`edit`).

#include <cstddef>

#include "platform/core/CString.h"

// The program's display precisions, read by the formatters.
struct DisplayPrecisions {
  int coordinate = 3;   // decimals
  int elevation = 3;
  int distance = 3;     // also the least decimals of edit texts, temperatures and pressures
  int angleIndex = 0;   // angles print with index + 4 decimals
  int area = 3;
  int volume = 3;
  int stationFormat = 0;  // 0 "+" before the last two whole digits, 1 before three, 2 plain
};
extern DisplayPrecisions gDisplayPrecision;

// The five decimal precisions of a newly opened site: 3 in a metre site; in a feet site
// `feetDisplayPrecision`, where a value outside 0..3 gives 3.
void ResetDisplayPrecisions(bool feetSite, int feetDisplayPrecision);

// ---- locale --------------------------------------------------------------------------------------

// A text of the user's locale (LOCALE_SDECIMAL, ...). The two separators are read once and kept.
CString GetLocaleString(unsigned type);
// Reads the two separators again on next use (after the locale changed).
void ResetLocaleSeparators();
// The characters a numeric edit field accepts.
CString NumericCharset(bool allowExponent);

// ---- numbers -------------------------------------------------------------------------------------

CString FormatNumber(double value, int decimals, bool edit = false);
// As FormatNumber, without a trailing separator-and-zero ("12.0" gives "12").
CString FormatNumberTrimmed(double value, int decimals, bool edit = false);
// Digits with the locale thousands separator between groups of three (non-negative values).
CString FormatIntegerGrouped(long long value);

// ---- lengths (metres in, the site's distance unit out) ---------------------------------------------

// A blank and the unit text of the open site's distance unit.
CString GetDistanceUnitSuffix();
CString FormatCoordinate(double value, bool withUnit = false, bool edit = false);
CString FormatElevation(double value, bool withUnit = false, bool edit = false);
CString FormatLength(double value, bool withUnit = false, bool edit = false);
inline CString FormatHeight(double value, bool withUnit = false, bool edit = false) {
  return FormatLength(value, withUnit, edit);
}
inline CString FormatDistance(double value, bool withUnit = false, bool edit = false) {
  return FormatLength(value, withUnit, edit);
}
// An edit text with the given decimals (null gives an empty text).
CString FormatLengthWithPrecision(double value, int decimals, bool withUnit = false);
inline CString FormatLengthDecimals(int decimals, bool withUnit, double value) {
  return FormatLengthWithPrecision(value, decimals, withUnit);
}
CString FormatStation(double value, bool edit = false);
CString FormatArea(double squareMetres);
CString FormatVolume(double cubicMetres);

// ---- slopes ----------------------------------------------------------------------------------------

CString FormatSlopeValue(double slope, int decimals, bool percent, bool edit = false);
// 1 percent, 2 "1 : slope", 3 "slope : 1", 4 the slope with 2 decimals; other types: empty.
CString FormatSlope(double slope, int displayType);
// As the installation's "SlopePercentRadioTolerance" and "SlopePercentRadioMethod" want it.
CString FormatSlopeBySetting(double slope);

// ---- angles (radians in, the site's angle unit out) ---------------------------------------------------

// `value` already in gons or packed DMS; `index` -1 is the program's angle precision index.
CString FormatAngleText(double value, int index = -1, bool edit = false);
CString FormatAngle(double angle, int index = -1, bool edit = false);
CString FormatSignedAngle(double angle, bool edit = false);
CString FormatAzimuth(double direction, bool edit = false);
CString FormatQuadrantBearing(double direction, bool edit = false);
CString FormatArcSeconds(double angle);
CString FormatLatitude(double latitude, int index = -1, bool edit = false);
CString FormatLongitude(double longitude, int index = -1, bool edit = false);
// A fixed form for texts other software reads: packed DMS with 4 decimals and "." whatever the
// locale (in a gon site the gon value with 4 decimals).
CString FormatAngleForEntry(double angle);
// The angle as a serial-port record carries it: packed DMS rounded to whole seconds (carries at
// 60) or gons, in 0..360 (0..400 gons), 4 decimals and "." whatever the locale; null: empty.
CString FormatAngleForPort(double angle);

// ---- other quantities -----------------------------------------------------------------------------

CString FormatDuration(long long seconds);
CString FormatTemperature(double celsius, bool fahrenheit);
// Units: 0 mmHg, 1 millibar, 2 inches of mercury.
CString FormatPressure(double mmHg, int unit);

// ---- small text helpers ---------------------------------------------------------------------------

bool IsNotBroadcastAddress(const CString& text);
// Empties the buffer and converts the text; the buffer, or null when a pointer is missing or the
// conversion fails (no default character is used).
char* WideToMultiByte(const char16_t* text, char* buffer, int bufferSize, unsigned codePage);
// Converts a line to single-byte text for a line file: through the program's code-page table when
// it is loaded (a character outside it becomes "?"), else each character 0-255 to the byte of the
// same value, at most 511 characters. `buffer` holds kLineBytesSize bytes and is always
// terminated. Returns the bytes written before the terminator; 0 when a character has no byte
// without the table (the buffer is then empty).
constexpr int kLineBytesSize = 512;
int WideToLineBytes(const char16_t* text, char* buffer);
// Copies at most `count` characters and writes a terminating zero after them (within `size`).
void CopyFixedName(char16_t* destination, std::size_t size, const char16_t* text, std::size_t count);

namespace marvek {
// Measures the width of a text as the device that shows it draws it.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual int TextWidth(const CString& text) const = 0;
};
}  // namespace marvek

// When the text is wider than `width`, cuts characters from its end until it fits with "..."
// and 2 pixels to spare, and appends "...".
void FitTextWithEllipsis(CString& text, const marvek::TextMeasurer& measurer, int width);
