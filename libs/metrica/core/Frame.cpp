// What every quantity shares: code validation, text fetching, the callback records, the
// user-defined units and the composition of a formatted text.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "libs/metrica/core/Quantity.h"

namespace metrica {
namespace {

// Shared by all quantities. Its members are null until installed, so a reader has to test a
// callback before calling it.
GeneralCallbacks gGeneral;
ParseCallbacks gParse;

// Yields a table index. A two-part code 0x0702 gives 7 and leaves the angle unit 2 aside; the
// one-part angle code 5 gives 5. Selector bits from bit 16 up are dropped in both cases.
int UnitPart(const Quantity& q, int code) { return q.twoPart ? (code >> 8) & 0xFF : code & q.unitMask; }

// A unit part naming a usable table entry, or 0.
int TableUnit(const Quantity& q, int u) {
  // For most tables this is the user-defined entry; for coordinates, which have none, it is an
  // ordinary type.
  const int last = q.count - 1;
  // A vertical distance needs its reference distance.
  if (q.kind == UNITS_KIND_VERTICAL && u == 7) return VerticalDistanceSet() ? u : 0;
  // Starting at 1 keeps the placeholder out, so 0 can mean "invalid" to every caller.
  if (u >= 1 && u < last) return u;
  if (u == last) {
    if (!q.hasUser) return u;
    const UNIT_RECORD& user = q.table[last];
    // Both directions are needed before the user-defined unit counts as usable; with one function
    // missing it is refused like an unknown code, apart from the length case below.
    if (user.toBase && user.fromBase) return u;
    // A length code of the user-defined unit is also valid while the project unit is that unit.
    if (q.kind == UNITS_KIND_LINEAR && DefaultUnit(q.kind) == u) return u;
  }
  return 0;
}

// Null and empty text both become null, which AsRef turns into reference 0, "no text".
char* OwnedCopy(const char* text) {
  if (!text || !*text) return nullptr;
  // The copy comes from malloc, which is why ReplaceOwned releases it with free and not delete.
  return strdup(text);  // null on allocation failure leaves the text unset
}

void ReplaceOwned(TextRef& ref, TextRef value) {
  // References up to 0xFFFF are string-table numbers, such as the name 1 given to user-defined
  // units, and must never reach free.
  if (ref > 0xFFFF) std::free(reinterpret_cast<char*>(ref));
  ref = value;
}

TextRef AsRef(char* owned) { return reinterpret_cast<TextRef>(owned); }

}  // namespace

GeneralCallbacks& General() { return gGeneral; }
ParseCallbacks& Parse() { return gParse; }

int DefaultUnit(int kind) { return gGeneral.defaultUnit ? gGeneral.defaultUnit(kind) : 0; }

// Tries the unit bits first and the selector bits second, so a code that carries a usable unit
// number gets that unit even if a selector is also set. The result indexes the table directly;
// callers must check for 0, since entry 0 is a placeholder.
int Validate(const Quantity& q, int code) {
  if (int u = TableUnit(q, UnitPart(q, code))) return u;
  switch (code & 0x3F0000) {
    case UNITS_BASE_UNIT:
      return q.baseUnit;
    // The answer goes through TableUnit and not back into Validate, so a callback that itself
    // answers "as per project" can't cause endless recursion: its selector bits are stripped and
    // the remaining 0 is refused. Without a callback the answer is 0 as well.
    case UNITS_AS_PER_PROJECT:
      // The callback's answer names the unit; one that names no unit of the table is refused.
      return TableUnit(q, UnitPart(q, DefaultUnit(q.kind)));
    default:
      return 0;
  }
}

// `out` must hold kTextSize bytes. Null comes back for reference 0 alone; a number the string
// table lacks yields an empty string instead, so the two cases can be told apart.
const char* FetchText(TextRef ref, char* out) {
  if (ref == 0) return nullptr;
  const char* source = ref > 0xFFFF ? reinterpret_cast<const char*>(ref) : StringText(static_cast<int>(ref));
  // Stops at 79 bytes, which leaves room for the terminator; longer texts are cut.
  std::size_t n = strnlen(source, kTextSize - 1);
  std::memcpy(out, source, n);
  out[n] = '\0';
  return out;
}

// Leaves all four references at 0, so a second call has nothing to free.
void ReleaseUserTexts(UNIT_RECORD& entry) {
  ReplaceOwned(entry.prefix, 0);
  ReplaceOwned(entry.abbreviation, 0);
  ReplaceOwned(entry.name, 0);
  ReplaceOwned(entry.alternate, 0);
}

void AskDefaultPrecision(const Quantity& q, int code, int flags, int userData, double value, double value2,
                         NumberStyle& style) {
  // Runs before the format callback, which therefore receives the decimals chosen here and has the
  // last word on them.
  if (!(flags & 0x400) && q.callbacks.precision)
    style.decimals = q.callbacks.precision(style.decimals, q.kind, code, userData);
  if (!(flags & 0x800) && q.callbacks.format)
    q.callbacks.format(q.kind, code, userData, value, value2, &style.decimals, &style.keepZeros, &style.forcePoint,
                       &style.roundMode);
}

namespace {
void Affix(UNITS_TEXT_CALLBACK callback, bool useCallback, TextRef ref, int kind, int code, int userData,
           char* out) {
  // A local copy, so that the callback is handed text apart from `out`, the buffer it writes to;
  // it gets null where the table has no text.
  char table[kTextSize];
  const char* text = FetchText(ref, table);
  // Cleared first, so a callback that writes nothing leaves an empty affix.
  out[0] = '\0';
  if (callback && useCallback) {
    // The callback replaces the table text and doesn't add to it: whatever it leaves in `out` is
    // the affix.
    callback(text, kind, code, userData, out);
    // Ends the text within the buffer even if the callback filled all 80 bytes without a
    // terminator.
    out[kTextSize - 1] = '\0';
  } else if (text) {
    std::memcpy(out, text, std::strlen(text) + 1);
  }
}
}  // namespace

void Affixes(const Quantity& q, const UNIT_RECORD& entry, int code, int flags, int userData, char* prefix,
             char* suffix, int kind) {
  // Another kind may be passed on to the callbacks, while the callbacks themselves still come from
  // `q`.
  if (kind == 0) kind = q.kind;
  prefix[0] = suffix[0] = '\0';
  // For example, flags 0x30 ask for both affixes through the callbacks, and 0x130 takes the prefix
  // straight from the table while the suffix still goes through its callback.
  if (flags & 0x10) Affix(q.callbacks.prefix, !(flags & 0x100), entry.prefix, kind, code, userData, prefix);
  if (flags & 0x20) Affix(q.callbacks.suffix, !(flags & 0x200), entry.abbreviation, kind, code, userData, suffix);
}

// The 0 result covers both a shortened text and a missing buffer. "12.5" in a buffer of 5 fits and
// gives 1; in a buffer of 4 it becomes "12." and gives 0.
int CopyShortened(const char* text, char* buffer, int bufferSize) {
  if (!buffer || bufferSize <= 0) return 0;
  std::size_t length = std::strlen(text);
  if (length < static_cast<std::size_t>(bufferSize)) {
    std::memcpy(buffer, text, length + 1);
    return 1;
  }
  std::memcpy(buffer, text, bufferSize - 1);
  buffer[bufferSize - 1] = '\0';
  return 0;
}

int Compose(const char* prefix, const char* number, const char* suffix, char* buffer, int bufferSize) {
  // Affixes take up to 79 bytes each, leaving 225 of the 383 usable bytes for the number; snprintf
  // cuts anything beyond that.
  char text[3 * 128];
  std::snprintf(text, sizeof text, "%s%s%s", prefix, number, suffix);
  CopyShortened(text, buffer, bufferSize);
  return 1;
}

// Two decimals give 0.01; a negative count gives steps above one, so -2 gives 100.
double IncrementOf(int decimals) { return std::pow(10.0, -decimals); }

// Sets the user-defined unit of `q` (the SetUser*Defaults family).
void SetUserDefaults(Quantity& q, const char* prefix, const char* abbreviation, const char* name, int decimals,
                     UNITS_CONVERT_FUNCTION toBase, UNITS_CONVERT_FUNCTION fromBase) {
  UNIT_RECORD& user = q.User();
  // The new copy is made before the old text is freed, so passing a field's current text back in
  // for that field works.
  ReplaceOwned(user.prefix, AsRef(OwnedCopy(prefix)));
  ReplaceOwned(user.abbreviation, AsRef(OwnedCopy(abbreviation)));
  // A null name falls back to string number 1, while an empty name leaves the unit nameless, and
  // UNITS_GetAbbreviated then returns null for it.
  ReplaceOwned(user.name, name ? AsRef(OwnedCopy(name)) : 1);
  user.decimals = decimals;
  // Passing null for either function withdraws the unit from TableUnit, apart from its length
  // exception.
  user.toBase = toBase;
  user.fromBase = fromBase;
}

}  // namespace metrica

using namespace metrica;

namespace {
// Dereferences without a check, so `kind` must be 4 to 13; the callers below pass fixed kinds.
Quantity& Q(int kind) { return *QuantityOf(kind); }

void SetCallbacks(int kind, UNITS_TEXT_CALLBACK prefix, UNITS_TEXT_CALLBACK suffix,
                  UNITS_PRECISION_CALLBACK precision, UNITS_FORMAT_CALLBACK format) {
  // Replaces all four callbacks at once; a null argument removes the one installed before.
  Q(kind).callbacks = FormatCallbacks{prefix, suffix, precision, format};
}

void GetCallbacks(int kind, UNITS_TEXT_CALLBACK* prefix, UNITS_TEXT_CALLBACK* suffix,
                  UNITS_PRECISION_CALLBACK* precision, UNITS_FORMAT_CALLBACK* format) {
  const FormatCallbacks& c = Q(kind).callbacks;
  *prefix = c.prefix;
  *suffix = c.suffix;
  *precision = c.precision;
  *format = c.format;
}
}  // namespace

#define METRICA_SETTER(Name, kind)                                                                      \
  void UNITS_Set##Name##Callbacks(UNITS_TEXT_CALLBACK prefix, UNITS_TEXT_CALLBACK suffix,               \
                                  UNITS_PRECISION_CALLBACK precision, UNITS_FORMAT_CALLBACK format) {   \
    SetCallbacks(kind, prefix, suffix, precision, format);                                              \
  }
#define METRICA_GETTER(Name, kind)                                                                      \
  void UNITS_Get##Name##Callbacks(UNITS_TEXT_CALLBACK* prefix, UNITS_TEXT_CALLBACK* suffix,             \
                                  UNITS_PRECISION_CALLBACK* precision, UNITS_FORMAT_CALLBACK* format) { \
    GetCallbacks(kind, prefix, suffix, precision, format);                                              \
  }
// Not instantiated for coordinates: their table ends in an ordinary type, which User() would hand
// out to be overwritten.
#define METRICA_USER(Name, kind)                                                                        \
  void UNITS_SetUser##Name##Defaults(const char* prefix, const char* abbreviation, const char* name,    \
                                     int decimals, UNITS_CONVERT_FUNCTION toBase,                       \
                                     UNITS_CONVERT_FUNCTION fromBase) {                                 \
    SetUserDefaults(Q(kind), prefix, abbreviation, name, decimals, toBase, fromBase);                  \
  }

METRICA_SETTER(Angular, UNITS_KIND_ANGULAR)
METRICA_SETTER(Horizontal, UNITS_KIND_HORIZONTAL)
METRICA_SETTER(Azimuth, UNITS_KIND_AZIMUTH)
METRICA_SETTER(Vertical, UNITS_KIND_VERTICAL)
METRICA_SETTER(Linear, UNITS_KIND_LINEAR)
METRICA_SETTER(Area, UNITS_KIND_AREA)
METRICA_SETTER(Volume, UNITS_KIND_VOLUME)
METRICA_SETTER(Pressure, UNITS_KIND_PRESSURE)
METRICA_SETTER(Temperature, UNITS_KIND_TEMPERATURE)
METRICA_SETTER(Coordinate, UNITS_KIND_COORDINATE)

METRICA_GETTER(Angular, UNITS_KIND_ANGULAR)
METRICA_GETTER(Area, UNITS_KIND_AREA)
METRICA_GETTER(Horizontal, UNITS_KIND_HORIZONTAL)
METRICA_GETTER(Linear, UNITS_KIND_LINEAR)
METRICA_GETTER(Pressure, UNITS_KIND_PRESSURE)
METRICA_GETTER(Temperature, UNITS_KIND_TEMPERATURE)
METRICA_GETTER(Volume, UNITS_KIND_VOLUME)

METRICA_USER(Angular, UNITS_KIND_ANGULAR)
METRICA_USER(Area, UNITS_KIND_AREA)
METRICA_USER(Azimuth, UNITS_KIND_AZIMUTH)
METRICA_USER(Horizontal, UNITS_KIND_HORIZONTAL)
METRICA_USER(Linear, UNITS_KIND_LINEAR)
METRICA_USER(Pressure, UNITS_KIND_PRESSURE)
METRICA_USER(Temperature, UNITS_KIND_TEMPERATURE)
METRICA_USER(Vertical, UNITS_KIND_VERTICAL)
METRICA_USER(Volume, UNITS_KIND_VOLUME)

#undef METRICA_SETTER
#undef METRICA_GETTER
#undef METRICA_USER

int UNITS_SetFormatCallbacks(UNITS_TEXT_CALLBACK prefix, UNITS_TEXT_CALLBACK suffix,
                             UNITS_PRECISION_CALLBACK precision, UNITS_FORMAT_CALLBACK format) {
  // These are the kinds 4 to 13, each once; the order has no effect.
  for (int kind : {4, 5, 9, 13, 6, 8, 11, 12, 7, 10}) SetCallbacks(kind, prefix, suffix, precision, format);
  return 1;
}

void UNITS_SetGeneralCallbacks(UNITS_ERROR_CALLBACK error, UNITS_DEFAULT_UNIT_CALLBACK defaultUnit,
                               UNITS_SETTING_CALLBACK setting, UNITS_SLOPE_ORDER_CALLBACK slopeOrder) {
  General() = GeneralCallbacks{error, defaultUnit, setting, slopeOrder};
}

void UNITS_GetGeneralCallbacks(UNITS_ERROR_CALLBACK* error, UNITS_DEFAULT_UNIT_CALLBACK* defaultUnit,
                               UNITS_SETTING_CALLBACK* setting, UNITS_SLOPE_ORDER_CALLBACK* slopeOrder) {
  const GeneralCallbacks& g = General();
  *error = g.error;
  *defaultUnit = g.defaultUnit;
  *setting = g.setting;
  *slopeOrder = g.slopeOrder;
}

void UNITS_SetParseCallback(UNITS_POINT_LOOKUP_CALLBACK pointLookup, UNITS_INVERSE_CALLBACK inverse,
                            UNITS_STATION_CALLBACK station, UNITS_UNIT_WORD_CALLBACK unitWord) {
  Parse() = ParseCallbacks{pointLookup, inverse, station, unitWord};
}

void UNITS_GetParseCallback(UNITS_POINT_LOOKUP_CALLBACK* pointLookup, UNITS_INVERSE_CALLBACK* inverse,
                            UNITS_STATION_CALLBACK* station, UNITS_UNIT_WORD_CALLBACK* unitWord) {
  const ParseCallbacks& p = Parse();
  *pointLookup = p.pointLookup;
  *inverse = p.inverse;
  *station = p.station;
  *unitWord = p.unitWord;
}

namespace {
// Lends the vertical quantity a reference distance for the time of a text query, so that the
// vertical-distance type always has its texts.
struct TextQuery {
  // Without the loan, TableUnit would refuse type 7 whenever no reference distance is set, and its
  // name could not be queried.
  explicit TextQuery(int kind) : vertical(kind == UNITS_KIND_VERTICAL) { if (vertical) LendVerticalDistance(true); }
  // Being a destructor, it takes the distance back on every return path of the query.
  ~TextQuery() { if (vertical) LendVerticalDistance(false); }
  bool vertical;
};
}  // namespace

// The returned text lives in the quantity's name slot and lasts until the next description query
// for the same kind; callers that keep it must copy it.
const char* UNITS_GetDescription(int kind, int code) {
  Quantity* q = QuantityOf(kind);
  if (!q) return nullptr;
  TextQuery query(kind);
  char* out = q->texts[kNameText];
  // The bare selector gets a text of its own and not the name of the project's unit; a code that
  // combines it with a unit number goes on to Validate.
  if (code == UNITS_AS_PER_PROJECT) return FetchText(1081, out);
  if (code == UNITS_BASE_UNIT) return FetchText(q->table[q->baseUnit].name, out);
  int u = Validate(*q, code);
  return u ? FetchText(q->table[u].name, out) : nullptr;
}

const char* UNITS_GetAbbreviated(int kind, int code) {
  Quantity* q = kind == UNITS_KIND_COORDINATE ? nullptr : QuantityOf(kind);
  if (!q) return nullptr;
  TextQuery query(kind);
  // Here the as-per-project selector does resolve to the project's actual unit, unlike in
  // UNITS_GetDescription.
  int u = code == UNITS_BASE_UNIT ? q->baseUnit : Validate(*q, code);
  if (!u || !q->table[u].name) return nullptr;
  // A slot separate from the name's, so both texts of a unit can be held together.
  char* out = q->texts[kAlternateText];
  // A unit with a name but no alternate abbreviation (a user-defined one) reads as empty.
  if (!FetchText(q->table[u].alternate, out)) out[0] = '\0';
  return out;
}
