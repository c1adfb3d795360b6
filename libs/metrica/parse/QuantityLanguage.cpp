// Area, volume, temperature and pressure expressions and their parse front-ends.

#include "libs/metrica/parse/QuantityLanguage.h"

#include "libs/metrica/core/Quantity.h"
#include "libs/metrica/parse/Machinery.h"

extern char* metrica_quantity_text;
int metrica_quantity_run(const char* text, std::size_t length);

namespace metrica::quantity {
namespace {

// Holds the kind and units for the current run. Word, Convert and the actions read them from here,
// so they give meaningful answers only after Run has filled the context.
ParseContext gContext;

bool Fail(const char* message) {
  parse::ReportError(message, metrica_quantity_text ? metrica_quantity_text : "");
  return false;
}

// A kind outside these four gives the null value, which Converted then reports as a unit error.
double Convert(int from, double value, int to) {
  switch (gContext.kind) {
    case UNITS_KIND_AREA: return UNITS_ConvertArea(from, value, to);
    case UNITS_KIND_VOLUME: return UNITS_ConvertVolume(from, value, to);
    case UNITS_KIND_PRESSURE: return UNITS_ConvertPressure(from, value, to);
    case UNITS_KIND_TEMPERATURE: return UNITS_ConvertTemperature(from, value, to);
    default: return kNull;
  }
}

// The right operand of a product or quotient: pressures take it back into the input unit.
double Factor(const MetricaToken& right) {
  // Areas, volumes and temperatures use the number as it stands. For a pressure whose input unit
  // equals 2 output units, 3*4 arrives as 6 and 8; 8 goes back to 4 and the product is 24, which
  // is 12 input units.
  if (gContext.kind != UNITS_KIND_PRESSURE) return right.number;
  return Convert(gContext.outputUnit, right.number, gContext.inputUnit);
}

bool Converted(int unit, double value, MetricaToken& out) {
  out.number = Convert(unit, value, gContext.outputUnit);
  // The check comes before Track, so a failed conversion does not count as a unit that was read.
  if (out.number == kNull) return Fail(StringText(1289));
  parse::Track(gContext.tracked, unit);
  return true;
}

}  // namespace

ParseContext& Context() { return gContext; }

// An unknown word is no error at this point: it yields unit 0, which Named rejects.
MetricaToken Word(const char* text) { return MetricaToken{0, parse::UnitOfWord(gContext.kind, text), 0, 0}; }

bool Multiply(const MetricaToken& left, const MetricaToken& right, MetricaToken& out) {
  out.number = left.number * Factor(right);
  return true;
}

bool Divide(const MetricaToken& left, const MetricaToken& right, MetricaToken& out) {
  double divisor = Factor(right);
  // Factor may have converted the operand, so the zero test is made on its result and not on the
  // token.
  if (divisor == 0) return Fail(StringText(1287));
  out.number = left.number / divisor;
  return true;
}

bool Named(const MetricaToken& value, const MetricaToken& unit, MetricaToken& out) {
  if (unit.unit == 0) return Fail(StringText(1289));
  return Converted(unit.unit, value.number, out);
}

bool Plain(const MetricaToken& value, MetricaToken& out) { return Converted(gContext.inputUnit, value.number, out); }

int Run(std::string_view text, int kind, int inputUnit, int outputUnit) {
  // Replaces the whole context, so no unit or result of the previous run carries over, whatever
  // its kind was.
  gContext = ParseContext{kind, inputUnit, outputUnit, kNull, parse::kNothingRead};
  int outcome = metrica_quantity_run(text.data(), text.size());
  // A failed run may have stored a result already; it is set back to null so that Context() does
  // not show it.
  if (outcome != parse::kAccepted) gContext.result = kNull;
  return outcome;
}

int ParseFrontEnd(int kind, int inputCode, const char* text, int outputCode, double* value, int* unitFound) {
  if (value) *value = kNull;
  if (!parse::AcceptableText(text)) return 0;
  // The pointer is used without a test, so `kind` must be one that QuantityOf knows.
  const Quantity& q = *QuantityOf(kind);
  int in = Validate(q, inputCode), out = Validate(q, outputCode);
  // This leniency covers the input code alone. An output code that does not validate still ends
  // the call, for pressures too.
  if (!in && kind == UNITS_KIND_PRESSURE) in = 1;
  if (!in || !out) return 0;
  if (Run(text, kind, in, out) != parse::kAccepted) return 0;
  if (value) *value = gContext.result;
  // The unit is written only on success and may be the nothing-read or mixed value of parse::Track
  // instead of a unit number.
  if (unitFound) *unitFound = gContext.tracked;
  return 1;
}

}  // namespace metrica::quantity

int UNITS_ParseTemperature(int inputUnit, const char* text, int outputUnit, double* value, int* unitFound) {
  return metrica::quantity::ParseFrontEnd(UNITS_KIND_TEMPERATURE, inputUnit, text, outputUnit, value, unitFound);
}

int UNITS_ParsePressure(int inputCode, const char* text, int outputCode, double* value, int* unitFound) {
  return metrica::quantity::ParseFrontEnd(UNITS_KIND_PRESSURE, inputCode, text, outputCode, value, unitFound);
}
