#pragma once
// The simple-quantity languages: areas (kind 9), volumes (10) and temperatures (12) share one;
// pressures (11) have their own tokens and take the right operand of '*' and '/' back into the
// input unit. Numbers without a unit word are in the input unit.

#include <string_view>

#include "libs/metrica/parse/Token.h"

namespace metrica::quantity {

struct ParseContext {
  int kind;
  int inputUnit;
  int outputUnit;
  double result;
  int tracked;
};

ParseContext& Context();

MetricaToken Word(const char* text);

bool Multiply(const MetricaToken& left, const MetricaToken& right, MetricaToken& out);
bool Divide(const MetricaToken& left, const MetricaToken& right, MetricaToken& out);
bool Named(const MetricaToken& value, const MetricaToken& unit, MetricaToken& out);
bool Plain(const MetricaToken& value, MetricaToken& out);

// Parses `text` of any length for `kind` with validated units; returns the outcome (0 accepted).
int Run(std::string_view text, int kind, int inputUnit, int outputUnit);

// The parse front-end of kinds 9, 10, 11 and 12: argument checks, the parse, the outputs. For
// pressures an input code that does not validate reads as millimetres of mercury.
int ParseFrontEnd(int kind, int inputCode, const char* text, int outputCode, double* value, int* unitFound);

}  // namespace metrica::quantity
