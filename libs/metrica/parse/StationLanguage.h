#pragma once
// The station language: sums and products of stations, each with an optional unit word and zone.

#include "libs/metrica/parse/Token.h"

namespace metrica::station {

struct ParseContext {
  int unit;     // the station unit
  int context;  // handed to the station callback
  double result;
  int tracked;  // unit of all terms, 0 when they differ
  int zone;     // zone of the last station that used the station callback
};

ParseContext& Context();

MetricaToken UnitToken(const char* text);
bool Divide(const MetricaToken& left, const MetricaToken& right, MetricaToken& out);
// One station term: major part, minor part (its digit count in `digits`), zone (-1 for none),
// unit word (null for the station unit).
bool Station(double major, const MetricaToken& minor, double zone, const MetricaToken* unit, MetricaToken& out);

}  // namespace metrica::station
