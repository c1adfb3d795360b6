#pragma once
// The azimuth language and the azimuth parse front-end. The front-end marks bearing letters and
// quadrant digits with the marker bytes 200-210 and "**" as '>'; the language reads each angle
// with the angle language and turns it into a north azimuth by its marker.
//
// The marked text and the text tokens are growing strings: a text whose marked form passes 511
// characters is parsed in full, and a term of any length is carried whole.

#include <string>
#include <string_view>

#include "libs/metrica/parse/Token.h"

namespace metrica::azimuth {

struct ParseContext {
  int inputUnit;
  int defaultMarker;
  int appliedMarker;  // 0 none yet, -1 mixed markers
  double result;
  int tracked;
};

ParseContext& Context();

MetricaToken TextToken(const char* text, int length);

bool Divide(const MetricaToken& left, const MetricaToken& right, MetricaToken& out);
bool Direction(const MetricaToken& from, const MetricaToken& to, MetricaToken& out);
bool Marked(const MetricaToken& marker, const MetricaToken& text, MetricaToken& out);
bool Unmarked(const MetricaToken& text, MetricaToken& out);

// The marked form of a typed azimuth text.
std::string Mark(std::string_view text);

// The marker of an input azimuth type, 0 for none; the azimuth type of a marker, 0 for none.
int DefaultMarker(int type);
int TypeOfMarker(int marker);

// Parses a marked text of any length; returns the outcome (0 accepted).
int Run(std::string_view marked, int inputUnit, int defaultMarker);

}  // namespace metrica::azimuth
