// Coordinates (kind 13): grid values written as lengths, latitudes and longitudes as angles with
// an optional hemisphere letter.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "libs/metrica/core/Quantity.h"

using namespace metrica;

namespace {

// Writes and reads coordinates by handing the number to the length or the angle routines,
// depending on the type. The work done here is the hemisphere: formatting turns the sign into a
// letter, and parsing takes the letter off and turns it back into a sign. Type codes are compared
// in the form n << 8, while the table is indexed by n. Types are not converted into one another;
// only the unit may change.
const Quantity& Coordinates() { return *QuantityOf(UNITS_KIND_COORDINATE); }

bool IsAngleType(int type) { return type >= 0x300 && type <= 0x500; }

// Texts of the hemisphere letters: north, south (lower case), west, east.
constexpr int kNorth = 1211, kSouth = 1113, kWest = 1314, kEast = 1313;

// Takes a hemisphere letter off a latitude or longitude text; returns the sign it gives.
int TakeHemisphere(std::string& text) {
  // Tried in this order, and the first match wins. The letter is overwritten with spaces, so the
  // number parser sees only the rest: where the west text is "W", "W 12.5" becomes "  12.5" with
  // sign -1.
  const int letters[] = {kNorth, kSouth, kWest, kEast};
  auto signOf = [](int letter) { return letter == kSouth || letter == kWest ? -1 : 1; };
  std::size_t first = 0;
  while (first < text.size() && !std::isalnum(static_cast<unsigned char>(text[first]))) ++first;
  if (first == text.size()) return 1;
  if (std::isalpha(static_cast<unsigned char>(text[first]))) {
    for (int letter : letters) {
      const char* word = StringText(letter);
      std::size_t n = std::strlen(word);
      // Empty texts are skipped, since a comparison over zero characters would match anything.
      if (n && strncasecmp(text.c_str() + first, word, n) == 0) {
        text.replace(first, n, n, ' ');
        return signOf(letter);
      }
    }
    return 1;
  }
  std::size_t lastDigit = text.find_last_of("0123456789");
  for (int letter : letters) {
    const char* word = StringText(letter);
    // Searches only behind the last digit, so letters between the digits are not taken for a
    // hemisphere. Unlike the leading form, this match depends on case.
    std::size_t at = text.find(word, lastDigit + 1);
    if (*word && at != std::string::npos) {
      text.replace(at, std::strlen(word), std::strlen(word), ' ');
      return signOf(letter);
    }
  }
  return 1;
}

}  // namespace

int UNITS_FormatCoordinate(int fromType, int fromUnit, double value, double value2, int flags, int toType,
                           int toUnit, int precision, char* buffer, int bufferSize, int userData) {
  if (buffer && bufferSize > 0) buffer[0] = '\0';
  const Quantity& q = Coordinates();
  const int from = Validate(q, fromType) << 8, to = Validate(q, toType) << 8;
  if (!from || !to || !buffer || bufferSize <= 0) return 0;
  const Quantity& units = *QuantityOf(IsAngleType(to) ? UNITS_KIND_ANGULAR : UNITS_KIND_LINEAR);
  if (!Validate(units, fromUnit) || !Validate(units, toUnit)) return 0;
  if (IsAngleType(from) != IsAngleType(to)) return 0;
  if (flags == -1) flags = 0;
  // The affix bits are kept aside for the coordinate's own prefix and suffix and withheld from the
  // inner formatter, which would otherwise add those of the unit.
  const int wanted = flags & 0x30;
  flags &= ~0x10;
  if (from != to) return 0;

  int decimals = precision;
  // 98 asks for the default decimals. This comes before the sign is dropped, so the query sees the
  // signed value.
  if (precision == 98) {
    NumberStyle style;
    style.decimals = q.table[to >> 8].decimals;
    AskDefaultPrecision(q, to, flags, userData, value, value2, style);
    decimals = style.decimals;
  }
  const char* letter = "";
  const bool hemisphere = (flags & 0x40000000) && (to == 0x400 || to == 0x500);
  if (hemisphere) {
    // Zero counts as north or east. A latitude of -12.5 is written as 12.5 with the south letter,
    // so the sign is not shown twice.
    letter = StringText(to == 0x400 ? (value >= 0 ? kNorth : kSouth) : (value >= 0 ? kEast : kWest));
    if (value < 0) value = -value;
  }
  char number[256];
  int ok = IsAngleType(to) ? UNITS_FormatAngular(fromUnit, value, value2, flags & ~0x30, toUnit, decimals, number,
                                                 sizeof number, userData)
                           : UNITS_FormatLinear(fromUnit, value, value2, flags & ~0x30, toUnit, decimals, number,
                                                sizeof number, userData);
  if (!ok) return 0;
  char lettered[256 + kTextSize];
  if (flags & 0x80000000)
    std::snprintf(lettered, sizeof lettered, "%s%s", letter, number);
  else
    std::snprintf(lettered, sizeof lettered, "%s%s", number, letter);
  char prefix[kTextSize], suffix[kTextSize];
  Affixes(q, q.table[to >> 8], to, (flags & ~0x30) | wanted, userData, prefix, suffix);
  return Compose(prefix, lettered, suffix, buffer, bufferSize);
}

int UNITS_ParseCoordinate(int fromType, int fromUnit, const char* text, int /*toType*/, int toUnit, double* value,
                          int* typeOut, int* moreFlags) {
  // Set first, so that the checks below leave kNull behind when they refuse the text.
  if (value) *value = kNull;
  if (!text || !text[0] || std::strlen(text) > 511) return 0;
  const int type = Validate(Coordinates(), fromType) << 8;
  if (!type) return 0;
  if (typeOut) *typeOut = type;
  if (!IsAngleType(type)) return UNITS_ParseLinear(fromUnit, 0, text, toUnit, value, moreFlags, nullptr);
  std::string work(text);
  // Type 0x300 has no hemisphere, so its text goes to the parser unchanged.
  int sign = type == 0x300 ? 1 : TakeHemisphere(work);
  double result;
  if (!UNITS_ParseAngular(fromUnit, 0, work.c_str(), toUnit, &result, moreFlags)) return 0;
  // The letter multiplies the parsed sign instead of replacing it: -12 with a south letter gives
  // +12.
  if (value) *value = result * sign;
  return 1;
}
