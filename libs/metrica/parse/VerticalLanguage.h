#pragma once
// The vertical language: zenith, horizon and nadir angles, percentages, ratios and vertical
// distances marked by a letter (or in the input type's form), and arithmetic over them.
//
// The marked text and the text tokens are growing strings: long inputs are parsed or refused
// whole, never written past a buffer.

#include <string>
#include <string_view>

#include "libs/metrica/parse/Token.h"

namespace metrica::vertical {

struct ParseContext {
  int inputAngleUnit;
  int setting;
  double distance;
  int distanceMode;  // 12 horizontal, 13 slope
  int outputType;
  int outputAngleUnit;
  int defaultMarker;
  double result;
  int markerFound;     // 0 none, 0x200000 mixed
  int angleUnitFound;  // 0x100000 none, 0x200000 mixed
};

ParseContext& Context();

MetricaToken TextToken(const char* text, int length);
bool Divide(const MetricaToken& left, const MetricaToken& right, MetricaToken& out);
bool Ratio(int marker, const MetricaToken& run, const MetricaToken& rise, MetricaToken& out);
bool Term(int marker, bool marked, const MetricaToken& text, MetricaToken& out);

// Drops the text tokens of the last parse.
void ClearTexts();

// The marked form of a typed vertical text.
std::string Mark(std::string_view text);

}  // namespace metrica::vertical
