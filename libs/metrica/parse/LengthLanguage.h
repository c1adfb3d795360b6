/*
 * Declares the state of one length parse and the functions that work with it. The token functions
 * turn text into MetricaToken values, and the bool functions combine such values into `out`. A
 * false return means that an error has already been passed to the error callback, and `out` is
 * then not to be used.
 */
#pragma once
// The length language: numbers in the input unit, unit words, feet and inches with fractions,
// distances between points, arithmetic.

#include <string_view>

#include "libs/metrica/parse/Token.h"

namespace metrica::length {

struct ParseContext {
  int inputUnit;
  int outputUnit;
  int requestedMode;  // 12 horizontal, 13 slope
  int detectedMode;
  double result;
  // Holds parse::kNothingRead before the first value, then that value's unit, and
  // parse::kMixedUnits once two units differ or a feet-and-inches term is read.
  int tracked;
};

ParseContext& Context();

MetricaToken NumberToken(const char* text);
MetricaToken UnitToken(const char* text);
bool PointToken(const char* text, MetricaToken& token);

bool Multiply(const MetricaToken& left, const MetricaToken& right, MetricaToken& out);
bool Divide(const MetricaToken& left, const MetricaToken& right, MetricaToken& out);
bool InchFraction(const MetricaToken& whole, const MetricaToken& numerator, const MetricaToken& denominator,
                  const MetricaToken& unit, MetricaToken& out);
bool FeetInches(const MetricaToken& feet, const MetricaToken& feetUnit, const MetricaToken& inches,
                const MetricaToken* numerator, const MetricaToken* denominator, const MetricaToken& inchUnit,
                MetricaToken& out);
bool FeetInchFraction(const MetricaToken& feet, const MetricaToken& inches, const MetricaToken& numerator,
                      const MetricaToken& denominator, const MetricaToken& unit, MetricaToken& out);
bool Named(const MetricaToken& value, const MetricaToken& unit, MetricaToken& out);
bool Distance(const MetricaToken& from, const MetricaToken& to, MetricaToken& out);
bool Plain(const MetricaToken& value, MetricaToken& out);

}  // namespace metrica::length
