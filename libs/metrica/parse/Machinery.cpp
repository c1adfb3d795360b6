/*
 * Does the work that the expression languages have in common: checking text, tracking units,
 * reporting errors, finding points and unit words, and measuring between points. The caller's
 * callbacks are fetched anew on each call. Without them errors are dropped, unit words come from
 * the built-in lists, and point lookups and measurements fail with a message. The one piece of
 * state kept here is the vertical switch, which decides what DirectionBetween returns.
 */
#include "libs/metrica/parse/Machinery.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "libs/metrica/core/Quantity.h"

namespace metrica::parse {
namespace {
bool gVerticalSwitch = false;
}  // namespace

// The tests run from left to right, so strlen never sees a null pointer. A text made only of
// blanks passes.
bool AcceptableText(const char* text) { return text && text[0] && std::strlen(text) <= kMaxText; }

// Mixed is final: kMixedUnits is not a unit number, so a later unit differs from it and stores it
// again. Units 7, 10, 7 give 7, then mixed, then mixed.
void Track(int& word, int unit) {
  if (word == kNothingRead)
    word = unit;
  else if (word != unit)
    word = kMixedUnits;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring call uses up the argument list it is given, so it gets a copy and the original
  // is kept for the real write.
  va_copy(copy, args);
  int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(size > 0 ? size : 0, '\0');
  // The size leaves out the final null, hence size + 1; that null lands on the string's own
  // terminator. A failed measurement, with a negative size, gives an empty text.
  if (size > 0) std::vsnprintf(text.data(), size + 1, format, args);
  va_end(args);
  return text;
}

void ReportError(std::string_view message, std::string_view tokenText, bool bareWhenNoToken) {
  UNITS_ERROR_CALLBACK callback = General().error;
  if (!callback) return;
  std::string text;
  if (bareWhenNoToken && (tokenText.empty() || message.empty())) {
    text = message;
  } else {
    // Text 1299 reads "%s at %s": the message, then the token.
    std::string pattern = StringText(1299);
    std::size_t first = pattern.find("%s");
    std::size_t second = first == std::string::npos ? first : pattern.find("%s", first + 2);
    // A pattern without two "%s" places cannot be filled, so message and token are joined by a
    // blank.
    if (second == std::string::npos) {
      text = std::string(message) + " " + std::string(tokenText);
    } else {
      // The pieces are spliced rather than passed to printf, so a percent sign in the typed token
      // stays plain text. In "%s at %s" the places are at 0 and 6, and the four characters between
      // them are " at ".
      text = pattern.substr(0, first) + std::string(message) + pattern.substr(first + 2, second - first - 2) +
             std::string(tokenText) + pattern.substr(second + 2);
    }
  }
  // The text is local, so the pointer is valid only until the callback returns.
  callback(text.c_str());
}

int PointOf(std::string_view name, std::string& message) {
  std::string bare(name);
  // The name "A1" typed with its quotes becomes A1. The last character is removed without a look
  // at what it is, so the scanner must deliver the closing quote.
  if (!bare.empty() && bare.front() == '"') {
    bare.erase(0, 1);
    if (!bare.empty()) bare.pop_back();
  }
  int point = 0;
  UNITS_POINT_LOOKUP_CALLBACK lookup = Parse().pointLookup;
  if (lookup && lookup(bare.c_str(), &point)) return point;
  // Text 1301 serves as a printf format and must take exactly one string argument.
  message = Format(StringText(1301), bare.c_str());
  return 0;
}

void SetVerticalSwitch(bool on) { gVerticalSwitch = on; }

double DirectionBetween(int first, int second, std::string& message) {
  UNITS_INVERSE_CALLBACK inverse = Parse().inverse;
  if (!inverse) {
    message = StringText(1300);
    return kNull;
  }
  double direction = 0, zenith = 0, distance = 0;
  int mode = 0;
  if (!inverse(first, second, &direction, &zenith, &distance, &mode)) {
    message = StringText(1288);
    return kNull;
  }
  // A direction of 30 gives 60. The result is not brought into a full-circle range: 270 gives
  // -180.
  return gVerticalSwitch ? zenith : 90 - direction;
}

double DistanceBetween(int first, int second, int& mode, std::string& message) {
  UNITS_INVERSE_CALLBACK inverse = Parse().inverse;
  if (!inverse) {
    message = StringText(1300);
    return kNull;
  }
  double direction = 0, zenith = 0, distance = 0;
  int reported = 0;
  if (!inverse(first, second, &direction, &zenith, &distance, &reported)) {
    message = StringText(1294);
    return kNull;
  }
  // The slope request returns the distance as it came and lets `mode` tell its kind: horizontal if
  // the callback reported 12, otherwise slope.
  if (mode == 13) {
    mode = reported == 12 ? 12 : 13;
    return distance;
  }
  mode = 12;
  // A slope distance is flattened with the sine of its zenith angle, the factor being pi/180: 100
  // at a zenith of 60 degrees gives about 86.6. Any other reported mode is taken as horizontal
  // already.
  return reported == 13 ? distance * std::sin(zenith * 0.017453292519943295) : distance;
}

int TrimText(char* text) {
  if (!text) return 0;
  std::size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
  // The end was trimmed first, so an all-blank text is empty by now and this count stops at once.
  std::size_t start = 0;
  while (text[start] == ' ') ++start;
  // The ranges overlap, hence memmove, and the extra byte carries the terminator. For "  ab " the
  // length is 4 and the start 2; three bytes move and 2 is returned.
  if (start) std::memmove(text, text + start, length - start + 1);
  return static_cast<int>(length - start);
}

namespace {

using Word = UnitWord;

// These tables pair string-table numbers with unit numbers, and several words may share a unit.
// The same text can mean different units by kind: 1095 is unit 6 here and unit 1 among the
// lengths. Order matters if two texts are alike, since the first match wins.
constexpr Word kAngleWords[] = {{1098, 2}, {1099, 2}, {1100, 2}, {1101, 2}, {1102, 2}, {1103, 2}, {1104, 3},
                                {1105, 3}, {1106, 3}, {1107, 3}, {1108, 4}, {1109, 4}, {1110, 6}, {1095, 6},
                                {1111, 6}, {1112, 7}, {1113, 7}, {1114, 7}, {1115, 5}, {1116, 5}, {1117, 5}};
constexpr Word kAreaWords[] = {{1251, 1}, {1252, 1},  {1256, 2},  {1257, 2},  {1254, 3}, {1255, 3},
                               {1260, 4}, {1261, 4},  {1258, 5},  {1259, 5},  {1253, 6}, {1264, 8},
                               {1272, 8}, {1265, 9},  {1266, 9},  {1267, 10}, {1268, 10}, {1270, 11},
                               {1262, 7}, {1269, 12}, {1263, 7},  {1277, 7}};
constexpr Word kLengthWords[] = {{1083, 3},  {1084, 2}, {1085, 5},  {1086, 4}, {1087, 12}, {1088, 13}, {1089, 7},
                                 {1090, 10}, {1091, 11}, {1092, 14}, {1093, 8}, {1095, 1},  {1263, 7},  {1264, 10}};
constexpr Word kPressureWords[] = {{1118, 1}, {1119, 2}, {1120, 3}, {1121, 4}, {1122, 5}, {1123, 5},
                                   {1124, 6}, {1125, 6}, {1126, 6}, {1127, 7}, {1128, 8}, {1129, 9}};
constexpr Word kTemperatureWords[] = {{1139, 1}, {1142, 1}, {1141, 2}, {1144, 2}, {1140, 3}, {1143, 3}};
constexpr Word kVolumeWords[] = {{1224, 2}, {1228, 6},  {1227, 5},  {1226, 4},  {1225, 3}, {1238, 1},
                                 {1230, 9}, {1231, 10}, {1232, 11}, {1233, 12}, {1229, 7}};

}  // namespace

std::span<const UnitWord> BuiltInUnitWords(int kind) {
  switch (kind) {
    case UNITS_KIND_ANGULAR: return kAngleWords;
    case UNITS_KIND_LINEAR: return kLengthWords;
    case UNITS_KIND_AREA: return kAreaWords;
    case UNITS_KIND_VOLUME: return kVolumeWords;
    case UNITS_KIND_PRESSURE: return kPressureWords;
    case UNITS_KIND_TEMPERATURE: return kTemperatureWords;
    default: return {};
  }
}

int UnitOfWord(int kind, std::string_view word) {
  UNITS_UNIT_WORD_CALLBACK callback = Parse().unitWord;
  // The call with 0 and a null word asks the callback whether it takes part. If it says yes, its
  // answer is final and the built-in words are not tried, even when it returns 0.
  if (callback && callback(0, nullptr)) return callback(kind, std::string(word).c_str());
  for (const UnitWord& w : BuiltInUnitWords(kind)) {
    std::string_view text = StringText(w.text);
    // Table texts count only up to 31 characters, so a longer typed word can never match a
    // built-in one.
    if (text.size() > 31) text = text.substr(0, 31);
    // Equal lengths are required first, so a mere beginning of a word does not match: "in" is not
    // taken for "inch".
    if (text.size() == word.size() && strncasecmp(text.data(), word.data(), word.size()) == 0) return w.unit;
  }
  return 0;
}

}  // namespace metrica::parse
