// Length expressions: UNITS_ParseLinear and UNITS_GetConversionFromString.

#include "libs/metrica/parse/LengthLanguage.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "libs/metrica/core/Quantity.h"
#include "libs/metrica/parse/Machinery.h"

extern char* metrica_length_text;
int metrica_length_run(const char* text, std::size_t length);

namespace metrica::length {
namespace {

// Shared by the functions of this namespace for the length of one parse and replaced at the start
// of the next, so two length parses must not overlap. The vertical language can call
// UNITS_ParseLinear in the middle of its own parse because it keeps a separate context.
ParseContext gContext;
constexpr int kInch = 10;

// Returns false in every case, so an action can report and fail in one statement. A null token
// text becomes "" because a string_view must not be built from a null pointer.
bool Fail(const std::string& message) {
  parse::ReportError(message, metrica_length_text ? metrica_length_text : "");
  return false;
}

double ToOutput(int unit, double value) { return UNITS_ConvertLinear(unit, value, gContext.outputUnit); }

// Two unit numbers count as feet, and the built-in length words lead to both of them, so
// FeetInches has to accept either.
bool IsFoot(int unit) { return unit == 7 || unit == 8; }

}  // namespace

ParseContext& Context() { return gContext; }

// A lone decimal point, signed or not, reads as 0. For other texts strtod gets the whole text,
// sign included, so "-2.5" gives -2.5.
MetricaToken NumberToken(const char* text) {
  const char* digits = text;
  if (*digits == '+' || *digits == '-') ++digits;
  bool bare = std::strcmp(digits, ".") == 0;
  return MetricaToken{bare ? 0.0 : std::strtod(text, nullptr), 0, 0, 0};
}

MetricaToken UnitToken(const char* text) { return MetricaToken{0, parse::UnitOfWord(UNITS_KIND_LINEAR, text), 0, 0}; }

// The point number travels in the token's `number` field as a double, and Distance casts it back
// to int. Zero is the sign of a failed lookup; the lookup's message is then reported and `token`
// stays as it was.
bool PointToken(const char* text, MetricaToken& token) {
  std::string message;
  int point = parse::PointOf(text, message);
  if (!point) return Fail(message);
  token = MetricaToken{static_cast<double>(point), 0, 0, 0};
  return true;
}

// Reduced values are in the output unit, so the right one is taken back to the input unit to act
// as a bare factor. With feet in and inches out, 2*3 arrives as 24 and 36; 36 goes back to 3 and
// the product is 72 inches, which is 6 feet.
bool Multiply(const MetricaToken& left, const MetricaToken& right, MetricaToken& out) {
  out.number = left.number * UNITS_ConvertLinear(gContext.outputUnit, right.number, gContext.inputUnit);
  return true;
}

bool Divide(const MetricaToken& left, const MetricaToken& right, MetricaToken& out) {
  double divisor = UNITS_ConvertLinear(gContext.outputUnit, right.number, gContext.inputUnit);
  // Tested after the conversion, on the number that really divides. With feet in and inches out,
  // 6/3 is 72 divided by 3, so 24 inches.
  if (divisor == 0) return Fail(StringText(1287));
  out.number = left.number / divisor;
  return true;
}

// The whole number and the fraction are added before one conversion: 3 1/2 inches is converted as
// 3.5. The unit word must be the inch, and the denominator is checked before it divides.
bool InchFraction(const MetricaToken& whole, const MetricaToken& numerator, const MetricaToken& denominator,
                  const MetricaToken& unit, MetricaToken& out) {
  if (unit.unit != kInch) return Fail(StringText(1289));
  if (denominator.number == 0) return Fail(StringText(1287));
  out.number = ToOutput(kInch, whole.number + numerator.number / denominator.number);
  parse::Track(gContext.tracked, kInch);
  return true;
}

// `numerator` and `denominator` are given together or are both null, since the denominator is read
// without its own test when a numerator is present. For 5 feet 6 1/2 inches with inches out, the
// parts are 60 and 6.5 and the result is 66.5.
bool FeetInches(const MetricaToken& feet, const MetricaToken& feetUnit, const MetricaToken& inches,
                const MetricaToken* numerator, const MetricaToken* denominator, const MetricaToken& inchUnit,
                MetricaToken& out) {
  if (!IsFoot(feetUnit.unit) || inchUnit.unit != kInch) return Fail(StringText(1289));
  double inchValue = inches.number;
  if (numerator) {
    if (denominator->number == 0) return Fail(StringText(1287));
    inchValue += numerator->number / denominator->number;
  }
  double a = ToOutput(feetUnit.unit, feet.number), b = ToOutput(kInch, inchValue);
  // Each part is compared with the null value before the addition, because a sum with the null
  // value in it would no longer be recognized as null.
  if (a == kNull || b == kNull) return Fail(StringText(1293));
  out.number = a + b;
  // Feet and inches are two units by definition, so the tracking word is set to mixed directly,
  // whatever was read before.
  gContext.tracked = parse::kMixedUnits;
  return true;
}

// Here the feet carry no unit word, so they are turned into inches by the factor 12 and the whole
// term counts as inches: 5, 6 and 1/2 give 66.5.
bool FeetInchFraction(const MetricaToken& feet, const MetricaToken& inches, const MetricaToken& numerator,
                      const MetricaToken& denominator, const MetricaToken& unit, MetricaToken& out) {
  if (unit.unit != kInch) return Fail(StringText(1289));
  if (denominator.number == 0) return Fail(StringText(1287));
  out.number = ToOutput(kInch, feet.number * 12 + inches.number + numerator.number / denominator.number);
  parse::Track(gContext.tracked, kInch);
  return true;
}

bool Named(const MetricaToken& value, const MetricaToken& unit, MetricaToken& out) {
  if (unit.unit == 0) return Fail(StringText(1289));
  out.number = ToOutput(unit.unit, value.number);
  if (out.number == kNull) return Fail(StringText(1289));
  parse::Track(gContext.tracked, unit.unit);
  return true;
}

bool Distance(const MetricaToken& from, const MetricaToken& to, MetricaToken& out) {
  std::string message;
  // DistanceBetween changes the mode it is given, so it works on a copy. The context's detected
  // mode changes only after the distance has been found.
  int mode = gContext.requestedMode;
  double distance = parse::DistanceBetween(static_cast<int>(from.number), static_cast<int>(to.number), mode, message);
  if (distance == kNull) return Fail(message.empty() ? StringText(1294) : message);
  gContext.detectedMode = mode;
  parse::Track(gContext.tracked, gContext.inputUnit);
  out.number = distance;
  return true;
}

// A number without a unit word is in the input unit and is tracked as that unit, just as if the
// word had been typed.
bool Plain(const MetricaToken& value, MetricaToken& out) {
  out.number = ToOutput(gContext.inputUnit, value.number);
  parse::Track(gContext.tracked, gContext.inputUnit);
  return true;
}

}  // namespace metrica::length

using namespace metrica;

namespace {

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)); }

// Takes a leading or trailing H (horizontal) or S (slope) mark off the text.
void TakeMark(std::string& text, int& mode) {
  auto trim = [&text] {
    std::size_t start = text.find_first_not_of(' '), end = text.find_last_not_of(' ');
    text = start == std::string::npos ? std::string() : text.substr(start, end - start + 1);
  };
  trim();
  if (text.empty()) return;
  auto markOf = [](char c) { return c == 'H' || c == 'h' ? 12 : c == 'S' || c == 's' ? 13 : 0; };
  // A leading mark counts only if no letter follows it, so that a word starting with H or S is
  // left whole. "H 12.5" sets mode 12 and leaves "12.5".
  if (int m = markOf(text[0]); m && (text.size() < 2 || !IsLetter(text[1]))) {
    mode = m;
    text[0] = ' ';
    trim();
  } else if (int last = markOf(text.back())) {
    mode = last;
    text.pop_back();
  }
}

}  // namespace

int UNITS_ParseLinear(int inputCode, int distanceMode, const char* text, int outputCode, double* value,
                      int* unitFound, int* modeFound) {
  // The null value is stored before the checks, so a failed call leaves it there. The other two
  // outputs are written only on success.
  if (value) *value = kNull;
  if (!parse::AcceptableText(text)) return 0;
  const Quantity& q = *QuantityOf(UNITS_KIND_LINEAR);
  int in = Validate(q, inputCode);
  if (!in) return 0;
  int mode = distanceMode;
  // A mode of -1 asks for the caller's setting; without a setting callback it is 12, horizontal.
  if (mode == -1) mode = General().setting ? General().setting(8) : 12;
  int out = Validate(q, outputCode);
  if (!out) return 0;
  length::ParseContext& context = length::Context();
  // The context must be filled before TakeMark runs, because TakeMark writes the detected mode
  // into it and a later assignment would wipe that out.
  context = length::ParseContext{in, out, mode, mode, kNull, parse::kNothingRead};
  std::string work(text);
  TakeMark(work, context.detectedMode);
  if (metrica_length_run(work.data(), work.size()) != parse::kAccepted) return 0;
  if (value) *value = context.result;
  if (unitFound) *unitFound = context.tracked;
  if (modeFound) *modeFound = context.detectedMode;
  return 1;
}

// The result is the size of one named unit measured in `code`: the inch word with a foot code
// gives about 0.0833. A null or unknown word gives the null value.
double UNITS_GetConversionFromString(const char* word, int code) {
  int unit = word ? parse::UnitOfWord(UNITS_KIND_LINEAR, word) : 0;
  return unit ? UNITS_ConvertLinear(unit, 1.0, code) : kNull;
}
