#pragma once
// The plain-number language.

#include <string_view>

namespace metrica::number {

struct ParseContext {
  double result;
};

ParseContext& Context();
void DivideByZero();

// Parses `text` of any length; returns the outcome (0 accepted) and leaves the value in result.
int Run(std::string_view text, double& result);

}  // namespace metrica::number
