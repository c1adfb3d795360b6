#pragma once
// The angle language: scanner token values and grammar rule actions. A rule action returns false
// when it has reported a failure and the parse must abort.

#include <string_view>

#include "libs/metrica/parse/Token.h"

namespace metrica::angle {

struct ParseContext {
  int inputUnit;
  int outputUnit;
  int setting;
  double result;
  int tracked;  // unit-tracking word
};

ParseContext& Context();

// Token values.
MetricaToken DmsToken(const char* text);
MetricaToken IntegerToken(const char* text);
MetricaToken RealToken(const char* text);
MetricaToken UnitToken(const char* text);
// A quoted point name as an integer token; false (after reporting) for an unknown point.
bool PointToken(const char* text, MetricaToken& token);

// Rule actions.
bool Multiply(const MetricaToken& left, const MetricaToken& right, MetricaToken& out);
bool Divide(const MetricaToken& left, const MetricaToken& right, MetricaToken& out);
bool DegreesMinutesSeconds(const MetricaToken& d, const MetricaToken& m, const MetricaToken& s, MetricaToken& out);
bool DegreesMinutes(const MetricaToken& d, const MetricaToken& m, MetricaToken& out);
bool AngleAtPoint(const MetricaToken& first, const MetricaToken& at, const MetricaToken& third, MetricaToken& out);
bool DirectionToPoint(const MetricaToken& from, const MetricaToken& to, MetricaToken& out);
bool Named(const MetricaToken& value, const MetricaToken& unit, MetricaToken& out);
bool ThreeNamed(const MetricaToken& a, const MetricaToken& ua, const MetricaToken& b, const MetricaToken& ub,
                const MetricaToken& c, const MetricaToken& uc, MetricaToken& out);
bool DegreesThenNamed(const MetricaToken& d, const MetricaToken& b, const MetricaToken& ub, const MetricaToken& c,
                      const MetricaToken& uc, MetricaToken& out);
bool TwoNamed(const MetricaToken& a, const MetricaToken& ua, const MetricaToken& b, const MetricaToken& ub,
              MetricaToken& out);
bool PlainInteger(const MetricaToken& value, MetricaToken& out);
bool PlainReal(const MetricaToken& value, MetricaToken& out);
bool DmsValue(const MetricaToken& value, MetricaToken& out);

// Parses `text` of any length with the given units; returns the outcome (0 accepted) and leaves
// the value, in the output unit, and the unit-tracking word in the context.
int Run(std::string_view text, int inputUnit, int outputUnit, int setting);

}  // namespace metrica::angle
