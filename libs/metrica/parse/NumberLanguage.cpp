// Plain-number expressions: UNITS_ParseDouble.

#include "libs/metrica/parse/NumberLanguage.h"

#include "libs/metrica/core/Quantity.h"
#include "libs/metrica/parse/Machinery.h"

extern char* metrica_number_text;
int metrica_number_run(const char* text, std::size_t length);

namespace metrica::number {
namespace {
ParseContext gContext;
}  // namespace

ParseContext& Context() { return gContext; }

// This only reports. It has no result to signal failure with, so its caller must stop the parse
// itself.
void DivideByZero() { parse::ReportError(StringText(1287), metrica_number_text ? metrica_number_text : ""); }

// The context is reset before the run and read only after acceptance, so neither an earlier result
// nor one left by an aborted run reaches the caller.
int Run(std::string_view text, double& result) {
  gContext.result = kNull;
  int outcome = metrica_number_run(text.data(), text.size());
  result = outcome == parse::kAccepted ? gContext.result : kNull;
  return outcome;
}

}  // namespace metrica::number

int UNITS_ParseDouble(const char* text, double* value) {
  // Stored ahead of the checks, so a refused or failed text leaves the null value.
  if (value) *value = metrica::kNull;
  if (!metrica::parse::AcceptableText(text)) return 0;
  double result;
  if (metrica::number::Run(text, result) != metrica::parse::kAccepted) return 0;
  if (value) *value = result;
  return 1;
}
