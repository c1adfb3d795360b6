// Station expressions: UNITS_ParseStation.

#include "libs/metrica/parse/StationLanguage.h"

#include <cmath>
#include <string>

#include "libs/metrica/core/Quantity.h"
#include "libs/metrica/parse/Machinery.h"

extern char* metrica_station_text;
int metrica_station_run(const char* text, std::size_t length);

namespace metrica::station {
namespace {
ParseContext gContext;
bool Fail(const char* message) {
  parse::ReportError(message, metrica_station_text ? metrica_station_text : "");
  return false;
}
}  // namespace

ParseContext& Context() { return gContext; }

MetricaToken UnitToken(const char* text) { return MetricaToken{0, parse::UnitOfWord(UNITS_KIND_LINEAR, text), 0, 0}; }

bool Divide(const MetricaToken& left, const MetricaToken& right, MetricaToken& out) {
  // Unlike the length language, the right operand is used without conversion, so this test on the
  // token itself is enough.
  if (right.number == 0) return Fail(StringText(1287));
  out.number = left.number / right.number;
  return true;
}

bool Station(double major, const MetricaToken& minor, double zone, const MetricaToken* unitWord, MetricaToken& out) {
  int unit = gContext.unit;
  if (unitWord) {
    if (!unitWord->unit) return Fail(StringText(1289));
    unit = unitWord->unit;
  }
  // The digit count of the minor part sets the weight of the major part: 12+34 is 12*100+34 =
  // 1234, and 1+234 is 1*1000+234, also 1234.
  double length = std::fabs(major) * std::pow(10.0, minor.digits) + minor.number;
  double v = UNITS_ConvertLinear(unit, length, gContext.unit);
  if (v == kNull) return Fail(StringText(1289));
  // The sign is applied to the finished length, so -1+50 becomes -150 and not -50.
  if (std::signbit(major)) v = -v;  // a typed "-0+..." is negative too
  // Differs from parse::Track in using 0 for mixed units. Unit numbers here are not 0, so once
  // mixed the word stays 0.
  if (gContext.tracked == parse::kNothingRead)
    gContext.tracked = unit;
  else if (gContext.tracked != unit)
    gContext.tracked = 0;
  // The fraction of a zone is cut off, so 2.9 is zone 2. A zone that comes to 0 keeps the plain
  // value and bypasses the callback.
  int z = static_cast<int>(std::trunc(zone));
  if (z == 0) {
    out.number = v;
    return true;
  }
  // The -1 that stands for no zone is passed on as 0, so such a term does go through the callback.
  int used = z == -1 ? 0 : z;
  // Preset to the unchanged station, which remains the result when no callback is installed.
  double r = v;
  if (UNITS_STATION_CALLBACK callback = Parse().station) callback(gContext.context, v, used, &r);
  out.number = r;
  // Each term that gets this far overwrites the zone, so the last one decides what
  // UNITS_ParseStation hands back.
  gContext.zone = used;
  return true;
}

}  // namespace metrica::station

using namespace metrica;

int UNITS_ParseStation(int unitCode, int context, const char* text, int /*reserved*/, double* value, int* zone,
                       int* unitFound) {
  if (value) *value = kNull;
  station::ParseContext& state = station::Context();
  // Cleared ahead of the checks, so a refused call does not leave an earlier parse's zone in the
  // shared context.
  state.zone = 0;
  if (!parse::AcceptableText(text)) return 0;
  int unit = Validate(*QuantityOf(UNITS_KIND_LINEAR), unitCode);
  if (!unit) return 0;
  state = station::ParseContext{unit, context, kNull, parse::kNothingRead, 0};
  std::string work(text);
  std::size_t start = work.find_first_not_of(' '), end = work.find_last_not_of(' ');
  work = start == std::string::npos ? std::string() : work.substr(start, end - start + 1);
  // The mark is dropped and not recorded, as stations have no distance mode: "H 1+50" is parsed as
  // "1+50". One mark is removed at most, the leading one first.
  auto isMark = [](char c) { return c == 'H' || c == 'h' || c == 'S' || c == 's'; };
  if (!work.empty() && isMark(work.front())) {
    work.erase(0, 1);
    // With nothing but blanks left, the search returns npos, and the whole rest is erased.
    work.erase(0, work.find_first_not_of(' ') == std::string::npos ? work.size() : work.find_first_not_of(' '));
  } else if (!work.empty() && isMark(work.back())) {
    work.pop_back();
  }
  if (metrica_station_run(work.data(), work.size()) != parse::kAccepted) return 0;
  if (value) *value = state.result;
  if (zone) *zone = state.zone;
  if (unitFound) *unitFound = state.tracked;
  return 1;
}
