// Azimuth expressions: marked bearings, quadrant digits, directions between points.

#include "libs/metrica/parse/AzimuthLanguage.h"

#include <cctype>
#include <vector>

#include "libs/metrica/core/Quantity.h"
#include "libs/metrica/parse/AngleLanguage.h"
#include "libs/metrica/parse/Machinery.h"
#include "libs/metrica/quantities/Angle.h"

// Reads azimuth expressions and yields a north azimuth. Mark first rewrites the typed text,
// putting a marker byte in front of each bearing it recognises; Run then parses the marked form,
// with terms held as indexes into a shared list of strings. Marked and Unmarked send each term
// through the angle language and apply its marker, working in degrees throughout.
// UNITS_ParseAzimuth drives these steps in order and converts to the requested type and unit at
// the end. Context and list belong to one parse at a time.
extern char* metrica_azimuth_text;
int metrica_azimuth_run(const char* text, std::size_t length);

namespace metrica::azimuth {
namespace {

ParseContext gContext;
std::vector<std::string> gTexts;  // the text tokens of the running parse

// Markers index the table below by their distance from 200, so its order must agree with the codes
// given out by kDigitMarkers and MarkPiece.
constexpr int kFirstMarker = 200;
// Azimuth types of the markers 200-210.
constexpr int kMarkerTypes[] = {0x600, 0x700, 0x800, 0x900, 0xB00, 0xA00, 0xD00, 0xC00, 0x300, 0x400, 0x500};

bool Fail(const std::string& message) {
  parse::ReportError(message, metrica_azimuth_text ? metrica_azimuth_text : "");
  return false;
}

std::string Trimmed(std::string_view text) {
  // Only blanks are removed, and a text of nothing but blanks gives an empty string.
  std::size_t start = text.find_first_not_of(' '), end = text.find_last_not_of(' ');
  return start == std::string_view::npos ? std::string() : std::string(text.substr(start, end - start + 1));
}

// The north azimuth of angle x (degrees) typed under a marker.
double Apply(int marker, double x) {
  int type = TypeOfMarker(marker);
  // Without a known marker the angle passes through unchanged.
  if (!type) return x;
  return QuantityOf(UNITS_KIND_AZIMUTH)->table[type >> 8].toBase(x);
}

// Reads a term with the angle language into degrees.
bool Angle(const MetricaToken& text, double& degrees) {
  UNITS_SETTING_CALLBACK setting = General().setting;
  // The nested run overwrites the angle context, so result and tracking word are picked up before
  // another term is read. Output unit 2 gives the degrees that Apply expects.
  int outcome = angle::Run(gTexts[text.text], gContext.inputUnit, 2, setting ? setting(4) : 4096);
  if (outcome != parse::kAccepted) return Fail(StringText(1292));
  degrees = angle::Context().result;
  parse::Track(gContext.tracked, angle::Context().tracked);
  return true;
}

}  // namespace

ParseContext& Context() { return gContext; }

int TypeOfMarker(int marker) {
  return marker >= kFirstMarker && marker <= 210 ? kMarkerTypes[marker - kFirstMarker] : 0;
}

int DefaultMarker(int type) {
  // 0x200 has no entry in the table and shares marker 200, which TypeOfMarker reports back as
  // 0x600.
  if (type == 0x200) return 200;
  for (int i = 0; i < 11; ++i)
    if (kMarkerTypes[i] == type) return kFirstMarker + i;
  return 0;
}

MetricaToken TextToken(const char* text, int length) {
  gTexts.emplace_back(text, length);
  // The token holds an index rather than a pointer, because the strings may move when the list
  // grows. It is valid until Run clears the list.
  return MetricaToken{0, 0, 0, static_cast<int>(gTexts.size() - 1)};
}

bool Divide(const MetricaToken& left, const MetricaToken& right, MetricaToken& out) {
  if (right.number == 0) return Fail(StringText(1287));
  out.number = left.number / right.number;
  return true;
}

bool Direction(const MetricaToken& from, const MetricaToken& to, MetricaToken& out) {
  std::string message;
  int first = parse::PointOf(Trimmed(gTexts[from.text]), message);
  // The second point is looked up only when the first was found, so the message stays about the
  // first failure.
  int second = first ? parse::PointOf(Trimmed(gTexts[to.text]), message) : 0;
  if (!first || !second) return Fail(message.empty() ? StringText(1291) : message);
  // The helper's direction is already the north azimuth (90 minus the inverse's direction).
  out.number = parse::DirectionBetween(first, second, message);
  if (out.number == kNull) return Fail(message.empty() ? StringText(1288) : message);
  // A direction has no typed unit: alone it counts as degrees, after terms in the input unit it
  // changes nothing, and after anything else the expression becomes mixed.
  if (gContext.tracked == parse::kNothingRead)
    gContext.tracked = 2;
  else if (gContext.tracked != gContext.inputUnit)
    gContext.tracked = parse::kMixedUnits;
  return true;
}

bool Marked(const MetricaToken& marker, const MetricaToken& text, MetricaToken& out) {
  double degrees;
  if (!Angle(text, degrees)) return false;
  out.number = Apply(marker.unit, degrees);
  int& applied = gContext.appliedMarker;
  // The marker is kept while all marked terms agree. A different one sets -1, which no later
  // marker can undo.
  applied = applied == 0 || applied == marker.unit ? marker.unit : -1;
  return true;
}

bool Unmarked(const MetricaToken& text, MetricaToken& out) {
  double degrees;
  if (!Angle(text, degrees)) return false;
  out.number = degrees;
  // Only the first term of an expression without markers takes the default marker; later ones are
  // plain angles to add. In "NE30+10" the 10 is therefore ten units on top of the bearing, not a
  // bearing itself.
  if (gContext.appliedMarker == 0) {
    out.number = Apply(gContext.defaultMarker, degrees);
    gContext.appliedMarker = gContext.defaultMarker;
  }
  return true;
}

namespace {

bool IsOperator(char c) { return c == '+' || c == '-' || c == '/' || c == '*' || c == '(' || c == ')'; }
// The cast matters because marker bytes lie above 127 and may be negative as char, which isdigit
// and isalpha do not accept.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)); }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)); }

// Marker bytes of the quadrant digits 0-9.
constexpr int kDigitMarkers[] = {209, 200, 202, 203, 201, 204, 205, 206, 207, 208};

// Replaces a recognised pair of bearing letters by its marker in front of the piece.
std::string MarkPiece(std::string piece) {
  piece = Trimmed(piece);
  if (piece.empty()) return piece;
  std::size_t firstAt, secondAt;
  // A piece that starts with a number can only have its letters at the end, as in "30NE".
  if (IsDigit(piece[0]) || piece[0] == '.') {
    if (piece.size() < 2) return piece;
    firstAt = piece.size() - 2;
    secondAt = piece.size() - 1;
  } else {
    firstAt = 0;
    // Otherwise the letters stand together in front, as in "NE30", or enclose the number, as in
    // "N30E". All three spellings end up as marker 200 followed by "30".
    secondAt = piece.size() > 1 && IsLetter(piece[1]) ? 1 : piece.size() - 1;
    if (secondAt == firstAt) return piece;
  }
  int code;
  switch (std::toupper(static_cast<unsigned char>(piece[firstAt]))) {
    case 'N': code = 200; break;
    case 'S': code = 202; break;
    case 'E': code = 210; break;
    case 'A': code = 204; break;
    case 'D': code = 206; break;
    default: return piece;
  }
  // The second letter refines the code: E or R keeps it and W or L adds one, so S then W gives
  // 203. Any other character leaves the piece untouched.
  switch (std::toupper(static_cast<unsigned char>(piece[secondAt]))) {
    case 'E': case 'R': break;
    case 'W': case 'L': code += 1; break;
    case 'A': code = code == 200 ? 208 : code == 202 ? 209 : 210; break;
    default: return piece;
  }
  piece[firstAt] = piece[secondAt] = ' ';
  return std::string(1, static_cast<char>(code)) + Trimmed(piece);
}

}  // namespace

std::string Mark(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  const std::size_t n = text.size();
  std::size_t search = 0;
  while (true) {
    std::size_t i = search;
    for (; i < n; ++i) {
      char c = text[i];
      if (!IsOperator(c)) continue;
      // A minus at the very start, or between a letter and a digit as in "NE-30", belongs to the
      // number and must not split the piece.
      bool signOfNumber = c == '-' && (i == 0 || (IsLetter(text[i - 1]) && i + 1 < n && IsDigit(text[i + 1])));
      if (!signOfNumber) break;
    }
    if (i >= n) break;
    char c = text[i];
    // A slash after a digit with no digit before it is quadrant notation: "1/45" becomes marker
    // 200 and "45". In "12/3" the slash stays a division.
    if (c == '/' && i > 0 && IsDigit(text[i - 1]) && (i == 1 || !IsDigit(text[i - 2]))) {
      out.append(text.substr(pos, i - 1 - pos));
      out.push_back(static_cast<char>(kDigitMarkers[text[i - 1] - '0']));
      // Both the digit and the slash are skipped, since the marker replaces them.
      pos = search = i + 1;
    } else if (c == '*' && i + 1 < n && text[i + 1] == '*') {
      out.append(text.substr(pos, i - pos));
      out.push_back('>');
      pos = search = i + 2;
    } else {
      out.append(MarkPiece(std::string(text.substr(pos, i - pos))));
      // Subtraction is written as adding a negative term, so "90-30" becomes "90+-30".
      if (c == '-') out.push_back('+');
      out.push_back(c);
      pos = search = i + 1;
    }
  }
  // The rest after the last operator, or the whole text if it has none, still needs its letters
  // marked.
  out.append(MarkPiece(std::string(text.substr(pos))));
  return out;
}

int Run(std::string_view marked, int inputUnit, int defaultMarker) {
  gContext = ParseContext{inputUnit, defaultMarker, 0, kNull, parse::kNothingRead};
  // Token indexes start from zero in each parse, so strings of an earlier one must be gone.
  gTexts.clear();
  int outcome = metrica_azimuth_run(marked.data(), marked.size());
  gTexts.clear();
  if (outcome != parse::kAccepted) gContext.result = kNull;
  return outcome;
}

}  // namespace metrica::azimuth

using namespace metrica;

int UNITS_ParseAzimuth(int inputType, int inputUnit, const char* text, int outputType, int outputUnit,
                       double* value, int* typeFound, int* unitFound) {
  if (value) *value = kNull;
  if (!parse::AcceptableText(text)) return 0;
  const Quantity& azimuths = *QuantityOf(UNITS_KIND_AZIMUTH);
  const Quantity& angles = *QuantityOf(UNITS_KIND_ANGULAR);
  int type = Validate(azimuths, inputType) << 8;
  // Without a valid input type, unmarked terms count as type 0x300, whose marker is 208.
  int marker = azimuth::DefaultMarker(type ? type : 0x300);
  int in = Validate(angles, inputUnit), out = Validate(angles, outputUnit);
  if (!in || !out || !Validate(azimuths, outputType)) return 0;
  if (azimuth::Run(azimuth::Mark(text), in, marker) != parse::kAccepted) return 0;
  // The parse result is a north azimuth in degrees, hence the fixed 0x300 and 2 as source.
  double result = UNITS_ConvertAzimuth(0x300, 2, azimuth::Context().result, outputType, outputUnit);
  if (result == kNull) return 0;
  if (value) *value = Normalise(out, result);
  // Mixed markers (-1) and an expression without any marker (0) both come out as type 0.
  if (typeFound) *typeFound = azimuth::TypeOfMarker(azimuth::Context().appliedMarker);
  if (unitFound) *unitFound = azimuth::Context().tracked;
  return 1;
}
