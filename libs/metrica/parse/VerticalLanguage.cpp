// Vertical expressions: UNITS_ParseVertical.

#include "libs/metrica/parse/VerticalLanguage.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "libs/metrica/core/Quantity.h"
#include "libs/metrica/parse/Machinery.h"

extern char* metrica_vertical_text;
int metrica_vertical_run(const char* text, std::size_t length);

namespace metrica::vertical {
namespace {

ParseContext gContext;
// Tokens refer to these texts by index, not by pointer, because the vector may move its strings as
// it grows. The indexes hold until ClearTexts.
std::vector<std::string> gTexts;
constexpr double kDegree = 0.017453292519943295;

bool Fail(const std::string& message) {
  parse::ReportError(message, metrica_vertical_text ? metrica_vertical_text : "");
  return false;
}

// Here 0 means that no marker has been seen, and one that differs from the first makes the word
// mixed. Mixed lasts, since no marker equals kMixedUnits.
void FoundMarker(int marker) {
  int& found = gContext.markerFound;
  found = found == 0 || found == marker ? marker : parse::kMixedUnits;
}

// The zenith z taken to the output type and angle unit.
bool ToOutput(double z, MetricaToken& out) {
  // Every term is first brought to a zenith angle in degrees, described by the first two
  // arguments; this one call then handles all output types.
  out.number = UNITS_ConvertVerticalwithDistance(0xB00, 2, z, gContext.distance,
                                                 gContext.distanceMode == 13 ? 0x20000 : 0, gContext.outputType,
                                                 gContext.outputAngleUnit);
  return true;
}

// A number of a term in the project length unit.
bool Number(const std::string& text, double& v) {
  // Goes through the full length parser, so a term may hold unit words or feet and inches. That
  // parser keeps its own context and leaves the vertical one alone.
  return UNITS_ParseLinear(0x20000, -1, text.c_str(), 0x20000, &v, nullptr, nullptr) == 1;
}

double Atan(double x) { return std::atan(x) / kDegree; }

}  // namespace

ParseContext& Context() { return gContext; }

MetricaToken TextToken(const char* text, int length) {
  gTexts.emplace_back(text, length);
  return MetricaToken{0, 0, 0, static_cast<int>(gTexts.size() - 1)};
}

void ClearTexts() { gTexts.clear(); }

bool Divide(const MetricaToken& left, const MetricaToken& right, MetricaToken& out) {
  if (right.number == 0) return Fail(StringText(1287));
  out.number = left.number / right.number;
  return true;
}

// Both texts are parsed into the same unit, so it cancels out in the quotient. A run of 2 and a
// rise of 1 give k = 2 and a zenith of 90 - atan(0.5), about 63.43. With the slope order inverted,
// k is 0.5 and the zenith about 26.57.
bool Ratio(int marker, const MetricaToken& run, const MetricaToken& rise, MetricaToken& out) {
  double x, y;
  if (UNITS_ParseLinear(0x40000, -1, gTexts[run.text].c_str(), 0x40000, &x, nullptr, nullptr) != 1 ||
      UNITS_ParseLinear(0x40000, -1, gTexts[rise.text].c_str(), 0x40000, &y, nullptr, nullptr) != 1)
    return Fail(StringText(1295));
  const UNITS_SLOPE_ORDER_CALLBACK order = General().slopeOrder;
  const bool inverted = order && order() == 1;
  double z;
  if (x != 0 && y != 0) {
    double k = inverted ? y / x : x / y;
    // Keeps 1 / k finite when the quotient is tiny; the zenith then comes out very near 0.
    if (std::fabs(k) < 1e-9) k = 1e-9;
    z = 90 - Atan(1 / k);
  } else {
    // Replaces the quotient when a part is 0. In the normal order a zero run is vertical, zenith
    // 0, and a zero rise is level, zenith 90; the inverted order swaps them. Two zeros count as a
    // zero run.
    z = (x == 0) != inverted ? 0 : 90;
  }
  FoundMarker(marker);
  return ToOutput(z, out);
}

// Turns one typed value into a zenith angle according to its marker, then into the output type.
// The text is parsed here and not in the scanner because the marker decides whether it is an angle
// or a length.
bool Term(int marker, bool marked, const MetricaToken& token, MetricaToken& out) {
  const std::string& text = gTexts[token.text];
  double v = 0, z = 0;
  // Marker 208 asks for an angle only when `marked` is set. Otherwise it reaches the last branch,
  // where the number is taken as it is.
  const bool angle = marker == 200 || marker == 201 || marker == 202 || (marked && marker == 208);
  if (angle) {
    int unit = parse::kNothingRead;
    if (UNITS_ParseAngular(gContext.inputAngleUnit, gContext.setting, text.c_str(), 2, &v, &unit) != 1)
      return Fail(StringText(1292));
    parse::Track(gContext.angleUnitFound, unit);
    // An angle of 10 gives a zenith of 80 with marker 201, 170 with marker 202, and 10 with the
    // others.
    z = marker == 201 ? 90 - v : marker == 202 ? 180 - v : v;
  } else if (marker == 207) {
    if (!Number(text, v)) return Fail(StringText(1296));
    if (std::fabs(v) < 1e-9) v = 0;
    const double d = gContext.distance;
    const bool slope = gContext.distanceMode == 13;
    // A height greater than the slope distance has no arcsine, so a marked term such as 120 over
    // 100 is refused with both numbers in the message.
    if (marked && slope && v > d) return Fail(parse::Format(StringText(1298), v, d));
    // The distance is the hypotenuse in slope mode and the level side otherwise. A height of 50
    // over a slope distance of 100 gives 90 - 30 = 60; a height of 100 over a horizontal 100 gives
    // 45.
    z = slope ? 90 - std::asin(v / d) / kDegree : 90 - Atan(v / d);
  } else {
    if (!Number(text, v)) return Fail(parse::Format(StringText(1297), text.c_str()));
    if (marker == 203 || marker == 204) {
      // A percentage is 100 times the tangent, so 100 gives a zenith of 45.
      z = 90 - Atan(v * 0.01);
    } else if (marker == 205 || marker == 206) {
      if (std::fabs(v) < 1e-9) v = 1e-9;
      z = 90 - Atan(1 / v);
    } else {
      z = v;  // no marker, or the angle form of 2D
    }
  }
  // Reached only when the term was understood, so a failed one does not affect the type that is
  // reported.
  FoundMarker(marker);
  return ToOutput(z, out);
}

namespace {

// The cast is needed because toupper is undefined for negative char values. A result of 0 means
// that the character is no marker letter.
int MarkerOfLetter(char c) {
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case '%': return 204;
    case 'D': return 207;
    case 'H': return 201;
    case 'N': return 202;
    case 'P': return 203;
    case 'R': return 205;
    case 'Z': return 200;
    default: return 0;
  }
}

std::string Trim(std::string_view text) {
  std::size_t start = text.find_first_not_of(' '), end = text.find_last_not_of(' ');
  return start == std::string_view::npos ? std::string() : std::string(text.substr(start, end - start + 1));
}

// Appends a piece: its marker (the letter becomes a blank), a remembered '-', then the piece.
void AppendPiece(std::string& out, std::string piece, bool& minus) {
  piece = Trim(piece);
  if (!piece.empty()) {
    bool numberFirst = std::isdigit(static_cast<unsigned char>(piece[0])) || piece[0] == '.';
    // The letter stands at the end after a number and at the front otherwise: "5%" becomes marker
    // 204 and "5 ", while "H10" becomes marker 201 and " 10".
    std::size_t at = numberFirst ? piece.size() - 1 : 0;
    if (int marker = MarkerOfLetter(piece[at])) {
      // The marker numbers fit in one byte and lie above the ASCII range, so they differ from
      // ordinary typed letters and digits.
      out.push_back(static_cast<char>(marker));
      piece[at] = ' ';
    }
  }
  // The sign goes after the marker, so "-5%" becomes the marker, '-', "5 ". It is written even for
  // an empty piece, which keeps the minus of "-(5)", and clearing the flag stops a second one.
  if (minus) {
    out.push_back('-');
    minus = false;
  }
  out.append(piece);
}

}  // namespace

std::string Mark(std::string_view typed) {
  std::string text = Trim(typed);
  // A leading minus is held back because the loop would take it for an operator and cut an empty
  // piece before it.
  bool minus = !text.empty() && text[0] == '-';
  std::size_t pos = minus ? 1 : 0;
  std::string out;
  for (std::size_t i = pos; i < text.size(); ++i) {
    char c = text[i];
    if (c != '+' && c != '/' && c != '-' && c != '*' && c != '(' && c != ')') continue;
    // A double star is rewritten as the single character '>' before either star can be treated as
    // a product. The text in front of it is copied as it stands, with no marker.
    if (c == '*' && i + 1 < text.size() && text[i + 1] == '*') {
      out.append(text, pos, i - pos);
      out.push_back('>');
      pos = i + 2;
      ++i;
      continue;
    }
    AppendPiece(out, text.substr(pos, i - pos), minus);
    out.push_back(c);
    pos = i + 1;
  }
  // The loop writes a piece only when it meets an operator, so the last one, or a text without
  // operators, is written here.
  AppendPiece(out, text.substr(pos), minus);
  return out;
}

}  // namespace metrica::vertical

using namespace metrica;

namespace {

int MarkerOfType(int type) {
  // The position in this list gives the marker, so 0xB00 is 200 and 0x800 is 208. TypeOfMarker has
  // the same list for the way back, and the two must keep the same order.
  static const int kTypes[] = {0xB00, 0x100, 0x200, 0x300, 0x400, 0x500, 0x600, 0x700, 0x800};
  for (int i = 0; i < 9; ++i)
    if (kTypes[i] == type) return 200 + i;
  return 0;
}

int TypeOfMarker(int marker) {
  static const int kTypes[] = {0xB00, 0x100, 0x200, 0x300, 0x400, 0x500, 0x600, 0x700, 0x800};
  // The range test also catches the mixed value and 0, so an expression with differing markers
  // reports type 0.
  return marker >= 200 && marker <= 208 ? kTypes[marker - 200] : 0;
}

// Only -1 asks for the setting. The fallback applies when no setting callback is installed, not
// when the callback returns something unusual.
int FromSetting(int value, int number, int fallback) {
  if (value != -1) return value;
  return General().setting ? General().setting(number) : fallback;
}

// Turns the direction helper into the zenith of the inverse for the time of a parse.
struct VerticalSwitch {
  VerticalSwitch() { parse::SetVerticalSwitch(true); }
  // Done in a destructor so that the switch also goes off if the run is left by an exception.
  ~VerticalSwitch() { parse::SetVerticalSwitch(false); }
};

}  // namespace

int UNITS_ParseVertical(int inputType, int inputAngleUnit, int setting, const char* text, int distanceMode,
                        double distance, int outputType, int outputAngleUnit, double* value, int* typeFound,
                        int* angleUnitFound) {
  if (value) *value = kNull;
  if (!parse::AcceptableText(text)) return 0;
  const Quantity& verticals = *QuantityOf(UNITS_KIND_VERTICAL);
  const Quantity& angles = *QuantityOf(UNITS_KIND_ANGULAR);
  // Validated numbers are shifted by 8 bits to match the type codes, so 1 becomes 0x100. An
  // invalid type stays 0.
  int type = Validate(verticals, inputType) << 8;
  // An input type that does not validate falls back to 0xB00, marker 200, whereas an invalid
  // output type ends the call below.
  int defaultMarker = MarkerOfType(type ? type : 0xB00);
  int inUnit = Validate(angles, inputAngleUnit);
  if (!inUnit) return 0;
  int out = Validate(verticals, outputType) << 8;
  int outUnit = Validate(angles, outputAngleUnit);
  if (!out || !outUnit) return 0;
  if (outUnit == 1) outUnit = 2;
  // A lone star succeeds without a parse: the value stays null and the type is 0x800. The match is
  // exact, so blanks around the star prevent it, and the unit and output checks above still come
  // first.
  if (std::string_view(text) == "*") {
    if (typeFound) *typeFound = 0x800;
    if (angleUnitFound) *angleUnitFound = parse::kNothingRead;
    return 1;
  }
  vertical::ParseContext& context = vertical::Context();
  context = vertical::ParseContext{inUnit, FromSetting(setting, 4, 4096), distance, FromSetting(distanceMode, 8, 12),
                                   out, outUnit, defaultMarker, kNull, 0, parse::kNothingRead};
  // Marking happens before the scanner runs, since a letter behind a number has to be known before
  // the number is read. The string must outlive the run, which reads its buffer.
  std::string marked = vertical::Mark(text);
  int outcome;
  {
    // The inner block limits the switch to the run, so direction lookups in other languages are
    // not affected afterwards.
    VerticalSwitch on;
    outcome = metrica_vertical_run(marked.data(), marked.size());
  }
  // Cleared before the outcome is tested, so a rejected parse leaves no texts behind for the next
  // one.
  vertical::ClearTexts();
  if (outcome != parse::kAccepted) return 0;
  if (value) *value = context.result;
  if (typeFound) *typeFound = TypeOfMarker(context.markerFound);
  if (angleUnitFound) *angleUnitFound = context.angleUnitFound;
  return 1;
}
