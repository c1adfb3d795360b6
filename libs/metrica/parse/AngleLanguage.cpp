// The angle language: field notations of angles, unit words, points and arithmetic.

#include "libs/metrica/parse/AngleLanguage.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "libs/metrica/core/Quantity.h"
#include "libs/metrica/parse/Machinery.h"
#include "outside/ternix/Ternix.h"

// Turns angle text into one number in a chosen output unit. Run resets the shared context and
// hands the text to the parser, whose token functions build the values and whose rule actions
// check ranges, convert to the output unit and record the unit read. The context holds a single
// parse, so a caller must copy the result and tracking word before the next Run. Units 2, 6 and 7
// serve as degrees, minutes and seconds, while unit 1 is typed packed as DDD.MMSSsss. The two
// UNITS_ functions at the end validate their units before they start a parse.
extern char* metrica_angle_text;
int metrica_angle_run(const char* text, std::size_t length);

namespace metrica::angle {
namespace {

ParseContext gContext;

// Returns false in every case, so a rule action can report and abort in one return statement. The
// scanner text may still be null, hence the empty string in its place.
bool Fail(const std::string& message) {
  parse::ReportError(message, metrica_angle_text ? metrica_angle_text : "", true);
  return false;
}

// Range of the values typed in a unit, with the name used in the message.
bool Check(int unit, double v) {
  bool ok = true;
  int name = 0;
  // Units 2 to 5 are limited by magnitude and may be negative; 6 and 7 must not be, because the
  // sign of a split angle sits on its first part. Exactly 60 minutes is refused but 60 seconds
  // passes, with a little slack for rounding. A unit without a case here, such as 1, passes
  // unchecked.
  switch (unit) {
    case 2: ok = std::fabs(v) <= 360.0001, name = 1132; break;
    case 3: ok = std::fabs(v) <= 400.0001, name = 1135; break;
    case 4: ok = std::fabs(v) <= 6400.0001, name = 1136; break;
    case 5: ok = std::fabs(v) <= 6.283185307179586, name = 1131; break;
    case 6: ok = v >= 0 && v < 60, name = 1137; break;
    case 7: ok = v >= 0 && v <= 60.0001, name = 1138; break;
    default: break;
  }
  if (!ok) Fail(parse::Format(StringText(1290), v, StringText(name)));
  return ok;
}

// `v` in `unit` converted to the output unit; false for a unit that converts nothing.
bool ToOutput(int unit, double v, double& out) {
  // The output is written before the test, so after a failure it holds kNull and must not be used.
  out = UNITS_ConvertAngular(unit, v, gContext.outputUnit);
  if (out == kNull) return Fail(StringText(1289));
  return true;
}

bool Unsupported() { return Fail(StringText(1289)); }

// D + M/60 + S/3600, or D - M/60 - S/3600 for a negative D (a typed "-0" counts as negative).
double Combine(double d, double m, double s) { return d >= 0 ? d + m / 60 + s / 3600 : d - m / 60 - s / 3600; }

// Unpacks DDD.MMSSsss into degrees, checking each part.
bool Unpack(double v, double& degrees) {
  // The small addition keeps a fraction stored just below its decimal value from truncating one
  // minute short. For 12.3045, d is 12, m is 30 and s is 45, which gives 12 + 30/60 + 45/3600 =
  // 12.5125.
  double b = std::fabs(v) + 1e-10;
  double d = std::trunc(b);
  if (!Check(2, d)) return false;
  double m = std::trunc((b - d) * 100);
  if (!Check(6, m)) return false;
  double s = ((b - d) * 100 - m) * 100;
  if (!Check(7, s)) return false;
  // The 1e-10 added above has grown by 100 * 100 to 1e-6 in the seconds, so it is taken off again
  // here, without letting them fall below zero.
  s = s > 1e-6 ? s - 1e-6 : 0;
  // The parts were cut from the absolute value, so the sign of the input is put back last. Since v
  // is a copy, callers may pass one variable as both arguments.
  degrees = std::copysign(d + m / 60 + s / 3600, v);
  return true;
}

bool Direction(int from, int to, double& direction) {
  std::string message;
  direction = parse::DirectionBetween(from, to, message);
  if (direction == kNull) return Fail(message.empty() ? StringText(1288) : message);
  return true;
}

}  // namespace

ParseContext& Context() { return gContext; }

MetricaToken DmsToken(const char* text) {
  const char* first = std::strchr(text, '.');
  const char* second = std::strchr(first + 1, '.');
  double d = std::strtod(text, nullptr), m = std::strtod(first + 1, nullptr), s = std::strtod(second + 1, nullptr);
  return MetricaToken{std::trunc(d) + std::trunc(m) / 60 + s / 3600, 0, 0};
}

MetricaToken IntegerToken(const char* text) {
  double v = std::strtod(text, nullptr);
  // A plain negative zero compares as >= 0, so Combine would add the minutes. With -1e-20 it
  // subtracts them, and "-0 30 0" becomes -0.5 degrees.
  if (text[0] == '-' && v == 0) v = -1e-20;  // keeps the sign of "-0"
  // The sign is left out but leading zeros count, because PlainInteger places the decimal point by
  // the number of digits typed.
  int digits = static_cast<int>(std::strlen(text)) - (text[0] == '-' || text[0] == '+');
  return MetricaToken{v, 0, digits};
}

MetricaToken RealToken(const char* text) {
  const char* number = text;
  if (std::strcmp(text, "-.") == 0 || std::strcmp(text, "+.") == 0 || std::strcmp(text, ".") == 0) number = "0";
  return MetricaToken{std::strtod(number, nullptr), 0, 0};
}

MetricaToken UnitToken(const char* text) { return MetricaToken{0, parse::UnitOfWord(UNITS_KIND_ANGULAR, text), 0}; }

bool PointToken(const char* text, MetricaToken& token) {
  std::string message;
  // Point number 0 means not found, so a valid token never carries it.
  int point = parse::PointOf(text, message);
  if (!point) return Fail(message);
  token = MetricaToken{static_cast<double>(point), 0, 0};
  return true;
}

bool Multiply(const MetricaToken& left, const MetricaToken& right, MetricaToken& out) {
  // Operands arrive in the output unit, but a factor is meant as the number that was typed.
  // Converting it back to the input unit recovers that number, so a typed 2 multiplies by 2
  // whatever the output unit is.
  double factor = UNITS_ConvertAngular(gContext.outputUnit, right.number, gContext.inputUnit);
  out.number = left.number * factor;
  return true;
}

bool Divide(const MetricaToken& left, const MetricaToken& right, MetricaToken& out) {
  double divisor = UNITS_ConvertAngular(gContext.outputUnit, right.number, gContext.inputUnit);
  if (divisor == 0) return Fail(StringText(1287));
  out.number = left.number / divisor;
  return true;
}

bool DegreesMinutesSeconds(const MetricaToken& d, const MetricaToken& m, const MetricaToken& s, MetricaToken& out) {
  // The checks stop at the first bad part, so a single message is reported and nothing is tracked
  // for a refused angle.
  if (!Check(2, d.number) || !Check(6, m.number) || !Check(7, s.number)) return false;
  parse::Track(gContext.tracked, 2);
  return ToOutput(2, Combine(d.number, m.number, s.number), out.number);
}

bool DegreesMinutes(const MetricaToken& d, const MetricaToken& m, MetricaToken& out) {
  if (!Check(2, d.number) || !Check(6, m.number)) return false;
  parse::Track(gContext.tracked, 2);
  return ToOutput(2, Combine(d.number, m.number, 0), out.number);
}

bool AngleAtPoint(const MetricaToken& first, const MetricaToken& at, const MetricaToken& third, MetricaToken& out) {
  int p1 = static_cast<int>(first.number), p2 = static_cast<int>(at.number), p3 = static_cast<int>(third.number);
  double a, b;
  // Both directions start at the middle point, which is the vertex of the angle.
  if (!Direction(p2, p1, a) || !Direction(p2, p3, b)) return false;
  // No unit was typed with the points, so the input unit is the one tracked, although the computed
  // value is in degrees.
  parse::Track(gContext.tracked, gContext.inputUnit);
  return ToOutput(2, GEO_AngleBetweenAzimuths(0, &a, &b), out.number);
}

bool DirectionToPoint(const MetricaToken& from, const MetricaToken& to, MetricaToken& out) {
  double direction;
  if (!Direction(static_cast<int>(from.number), static_cast<int>(to.number), direction)) return false;
  parse::Track(gContext.tracked, gContext.inputUnit);
  return ToOutput(2, direction, out.number);
}

bool Named(const MetricaToken& value, const MetricaToken& unit, MetricaToken& out) {
  // Unit 0 stands for a word that named no angular unit.
  if (unit.unit == 0) return Unsupported();
  if (!Check(unit.unit, value.number)) return false;
  parse::Track(gContext.tracked, unit.unit);
  return ToOutput(unit.unit, value.number, out.number);
}

namespace {
// Sum of parts already in the output unit, or the first minus the others when it is negative.
double Sum(const double* parts, int count) {
  double total = parts[0];
  // The sign of the first part governs the rest: -12 degrees and 30 minutes give -12 - 0.5 =
  // -12.5, not -11.5.
  for (int i = 1; i < count; ++i) total += parts[0] < 0 ? -parts[i] : parts[i];
  return total;
}
}  // namespace

bool ThreeNamed(const MetricaToken& a, const MetricaToken& ua, const MetricaToken& b, const MetricaToken& ub,
                const MetricaToken& c, const MetricaToken& uc, MetricaToken& out) {
  if (!ua.unit || !ub.unit || !uc.unit) return Unsupported();
  double parts[3];
  const MetricaToken* values[] = {&a, &b, &c};
  const int units[] = {ua.unit, ub.unit, uc.unit};
  // Each part is converted before summing, so the three units may differ and come in any order.
  for (int i = 0; i < 3; ++i)
    if (!Check(units[i], values[i]->number) || !ToOutput(units[i], values[i]->number, parts[i])) return false;
  // Parts that share one unit are tracked as that unit, and a mixture is tracked as unit 1. This
  // happens only once all the parts have passed.
  parse::Track(gContext.tracked, units[0] == units[1] && units[1] == units[2] ? units[0] : 1);
  out.number = Sum(parts, 3);
  return true;
}

bool DegreesThenNamed(const MetricaToken& d, const MetricaToken& b, const MetricaToken& ub, const MetricaToken& c,
                      const MetricaToken& uc, MetricaToken& out) {
  // The first number has no unit word and is taken as degrees, so only minutes followed by seconds
  // may come after it.
  if (ub.unit != 6 || uc.unit != 7) return Unsupported();
  double parts[3];
  if (!Check(2, d.number) || !Check(6, b.number) || !Check(7, c.number)) return false;
  if (!ToOutput(2, d.number, parts[0]) || !ToOutput(6, b.number, parts[1]) || !ToOutput(7, c.number, parts[2]))
    return false;
  parse::Track(gContext.tracked, 1);
  out.number = Sum(parts, 3);
  return true;
}

bool TwoNamed(const MetricaToken& a, const MetricaToken& ua, const MetricaToken& b, const MetricaToken& ub,
              MetricaToken& out) {
  if (!ua.unit || !ub.unit) return Unsupported();
  double parts[2];
  if (!Check(ua.unit, a.number) || !ToOutput(ua.unit, a.number, parts[0])) return false;
  if (!Check(ub.unit, b.number) || !ToOutput(ub.unit, b.number, parts[1])) return false;
  parse::Track(gContext.tracked, ua.unit == ub.unit ? ua.unit : 1);
  out.number = Sum(parts, 2);
  return true;
}

bool PlainInteger(const MetricaToken& value, MetricaToken& out) {
  const int c = gContext.inputUnit;
  const int n = value.digits;
  double v = value.number;
  auto shift = [&v](int times) {
    for (int i = 0; i < times; ++i) v /= 10;
  };
  if (c == 1) {
    // Beyond seven digits the extra ones are decimals of the seconds: 12345305 becomes 1234530.5,
    // then 123.45305, which is 123 degrees 45 minutes 30.5 seconds. Four to seven digits are
    // packed DDDMMSS, so 1230 is 12 minutes 30 seconds, and up to three are whole degrees.
    if (n > 7) shift(n - 7);
    if (n > 3) v *= 0.0001;
    if (!Unpack(v, v)) return false;
  } else if (c == 2 || c == 3) {
    // Five or more digits keep three before the decimal point, so 12345 reads as 123.45. Four
    // digits are not shifted and meet the range check as typed.
    if (n >= 5) shift(n - 3);
  } else if (c == 4) {
    // Here four digits stay in front, so 123456 reads as 1234.56.
    if (n >= 6) shift(n - 4);
  }
  if (!Check(c, v)) return false;
  parse::Track(gContext.tracked, c);
  return ToOutput(c, v, out.number);
}

bool PlainReal(const MetricaToken& value, MetricaToken& out) {
  const int d = gContext.inputUnit;
  double v = value.number;
  if (d == 1) {
    // A real number has no digit count, so its size decides: 1234530.5 is taken as DDDMMSS.s and
    // scaled to 123.45305, while a value below 1000 is already DDD.MMSS.
    if (std::fabs(v) >= 1000) v *= 0.0001;
    if (!Unpack(v, v)) return false;
  } else if (d >= 2 && d <= 4) {
    if (!Check(d, v)) return false;
  }
  parse::Track(gContext.tracked, d);
  return ToOutput(d, v, out.number);
}

bool DmsValue(const MetricaToken& value, MetricaToken& out) {
  // DmsToken has already folded the parts into degrees, so the input unit plays no role.
  parse::Track(gContext.tracked, 2);
  return ToOutput(2, value.number, out.number);
}

int Run(std::string_view text, int inputUnit, int outputUnit, int setting) {
  gContext = ParseContext{inputUnit, outputUnit, setting, kNull, parse::kNothingRead};
  int outcome = metrica_angle_run(text.data(), text.size());
  // An aborted parse may have stored a value already, so it is wiped; the tracking word is left as
  // it was.
  if (outcome != parse::kAccepted) gContext.result = kNull;
  return outcome;
}

}  // namespace metrica::angle

using namespace metrica;

namespace {
int SettingOrDefault(int setting) {
  // A setting of -1 asks for the default, which comes from the registered callback or is 4096
  // without one.
  if (setting != -1) return setting;
  UNITS_SETTING_CALLBACK callback = General().setting;
  return callback ? callback(4) : 4096;
}
}  // namespace

int UNITS_ParseAngular(int inputUnit, int setting, const char* text, int outputUnit, double* value, int* unitFound) {
  // Set first so that each early return leaves kNull in the value; the unit found is written only
  // on success.
  if (value) *value = kNull;
  if (!parse::AcceptableText(text)) return 0;
  const Quantity& q = *QuantityOf(UNITS_KIND_ANGULAR);
  int in = Validate(q, inputUnit), out = Validate(q, outputUnit);
  if (!in || !out) return 0;
  if (angle::Run(text, in, out, SettingOrDefault(setting)) != parse::kAccepted) return 0;
  if (value) *value = angle::Context().result;
  if (unitFound) *unitFound = angle::Context().tracked;
  return 1;
}

int UNITS_ParseHorizontal(int inputType, int inputUnit, int setting, const char* text, int outputType,
                          int outputUnit, double* value, int* typeFound, int* unitFound) {
  if (value) *value = kNull;
  if (!parse::AcceptableText(text)) return 0;
  const Quantity& horizontal = *QuantityOf(UNITS_KIND_HORIZONTAL);
  const Quantity& angles = *QuantityOf(UNITS_KIND_ANGULAR);
  // The type is kept in the high byte, so a validated 2 becomes 0x200. An input type that does not
  // validate falls back to 0x100 instead of failing the call.
  int type = Validate(horizontal, inputType) << 8;
  if (!type) type = 0x100;
  int in = Validate(angles, inputUnit);
  if (!in || !Validate(horizontal, outputType) || !Validate(angles, outputUnit)) return 0;
  // The angle is always read into degrees, because the conversion below is told that its input is
  // in unit 2.
  if (angle::Run(text, in, 2, SettingOrDefault(setting)) != parse::kAccepted) return 0;
  double result = UNITS_ConvertHorizontal(type, 2, angle::Context().result, outputType, outputUnit);
  if (value) *value = result;
  if (typeFound) *typeFound = type;
  if (unitFound) *unitFound = angle::Context().tracked;
  return 1;
}
