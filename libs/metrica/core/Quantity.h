#pragma once
// What every quantity of the library shares: the unit record and table, the callback record, the
// 80-byte text buffer, code validation and the composition of prefix, number and suffix.

#include <cstdint>

#include "libs/metrica/Metrica.h"

namespace metrica {

inline constexpr double kNull = METRICA_NULL;
inline constexpr double kUnsetMagnitude = 9.99e29;
inline constexpr int kTextSize = 80;

// True for the null value and for every magnitude the library treats as unset.
inline bool IsUnset(double value) { return value >= kUnsetMagnitude || value <= -kUnsetMagnitude; }

// A text reference: 0 is no text, up to 0xFFFF a string-table number, above that a pointer to a
// library-owned text.
using TextRef = std::uintptr_t;

struct UNIT_RECORD {
  int code;  // unit number, or type << 8 for two-part kinds and coordinates
  TextRef prefix;
  TextRef abbreviation;
  TextRef name;
  TextRef alternate;
  int decimals;
  UNITS_CONVERT_FUNCTION toBase;
  UNITS_CONVERT_FUNCTION fromBase;
};

struct FormatCallbacks {
  UNITS_TEXT_CALLBACK prefix = nullptr;
  UNITS_TEXT_CALLBACK suffix = nullptr;
  UNITS_PRECISION_CALLBACK precision = nullptr;
  UNITS_FORMAT_CALLBACK format = nullptr;
};

struct Quantity {
  int kind;
  UNIT_RECORD* table;  // entry 0 placeholder, 1..count-2 units, count-1 the user-defined unit
  int count;
  bool twoPart;   // the unit part is bits 8-15 (type << 8)
  int unitMask;   // 0x1F for angles, 0xFF otherwise (one-part kinds)
  int baseUnit;   // table index of the base unit
  bool hasUser;   // the last entry is a user-defined unit
  FormatCallbacks callbacks;
  // Query texts: name, prefix, abbreviation, alternate abbreviation, so that the four texts of
  // one unit can be held at once.
  char texts[4][kTextSize];

  const UNIT_RECORD& User() const { return table[count - 1]; }
  UNIT_RECORD& User() { return table[count - 1]; }
};

enum TextSlot { kNameText, kPrefixText, kAbbreviationText, kAlternateText };

// Frees the library-owned texts of a user-defined entry.
void ReleaseUserTexts(UNIT_RECORD& entry);

// The reference distance of vertical distances (type 0x700): whether one is set, and lending
// the distance 1.0 while a text query validates (on) and taking it back (off).
bool VerticalDistanceSet();
void LendVerticalDistance(bool on);

// Quantities by kind (4 to 13); null for other kinds.
Quantity* QuantityOf(int kind);

// The unit part of `code` as a table index (unit number or type number), or 0 when invalid.
int Validate(const Quantity& q, int code);

// Fetches a text reference into `out` (kTextSize bytes); returns `out`, or null for no text.
const char* FetchText(TextRef ref, char* out);

// The string-table text `number`, empty when the table does not hold it.
const char* StringText(int number);

// General and parse callbacks.
struct GeneralCallbacks {
  UNITS_ERROR_CALLBACK error = nullptr;
  UNITS_DEFAULT_UNIT_CALLBACK defaultUnit = nullptr;
  UNITS_SETTING_CALLBACK setting = nullptr;
  UNITS_SLOPE_ORDER_CALLBACK slopeOrder = nullptr;
};
struct ParseCallbacks {
  UNITS_POINT_LOOKUP_CALLBACK pointLookup = nullptr;
  UNITS_INVERSE_CALLBACK inverse = nullptr;
  UNITS_STATION_CALLBACK station = nullptr;
  UNITS_UNIT_WORD_CALLBACK unitWord = nullptr;
};
GeneralCallbacks& General();
ParseCallbacks& Parse();

// The default-unit callback's answer for `kind`, or 0 when none is installed.
int DefaultUnit(int kind);

// Decimals, switches and increment of one format call, as the callbacks may change them.
struct NumberStyle {
  int decimals = 0;
  int keepZeros = 1;
  int forcePoint = 0;
  int roundMode = 0;
};

// Asks the precision callback (unless flag 0x400) and the format callback (unless flag 0x800)
// of `q` for the default precision of `code`, starting from `style.decimals`.
void AskDefaultPrecision(const Quantity& q, int code, int flags, int userData, double value, double value2,
                         NumberStyle& style);

// Prefix (flag 0x10) and suffix (flag 0x20) of table entry `entry` of `q`, through the callbacks
// unless flags 0x100 / 0x200 say otherwise. `code` and `kind` (0: the quantity's own) are handed
// to the callbacks. Each output holds kTextSize bytes and is left empty when not wanted.
void Affixes(const Quantity& q, const UNIT_RECORD& entry, int code, int flags, int userData, char* prefix,
             char* suffix, int kind = 0);

// Writes prefix + number + suffix into the buffer, shortened to bufferSize - 1 bytes when it does
// not fit. Returns 1.
int Compose(const char* prefix, const char* number, const char* suffix, char* buffer, int bufferSize);

// Copies `text` into the buffer, shortened to bufferSize - 1 bytes; returns 1 when it fitted whole.
int CopyShortened(const char* text, char* buffer, int bufferSize);

// 10 to the power -decimals.
double IncrementOf(int decimals);

}  // namespace metrica
