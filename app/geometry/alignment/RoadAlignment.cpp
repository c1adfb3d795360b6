/*
 * Answers alignment queries for staking by asking the road engine that is installed at the moment
 * of the call, so a change of engine takes effect without touching the alignment object. Callers
 * pass internal stations; where station equations divide the road into numbered zones, interval
 * stepping and station text convert to zone stations and back. BuildDisplayLine fills the key
 * points that the stake point search steps through, so it has to run again after another road is
 * chosen. The free functions at the end hold the shared alignment, create an engine through an
 * installed factory and run the road selection.
 */
#include "app/geometry/alignment/RoadAlignment.h"

#include <atomic>
#include <cmath>

#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/formats/dxf/DxfLineVertices.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/NumberText.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "app/ui/parse/ValueParsers.h"
#include "platform/core/app/AppServices.h"

namespace {

// Not owned: nothing here deletes it, so whoever installs an engine must keep it alive until
// another one or null is installed.
CRoadEngine* g_currentRoad = nullptr;
ZtRefPtr<CRoadingAlignment>& GlobalRoadingAlignment() {
  static ZtRefPtr<CRoadingAlignment> alignment;
  return alignment;
}

// A search that finds nothing new within this many equation gaps gives up.
constexpr int kMaximumZoneSteps = 1000;
// Puts the next search clearly inside the neighbouring zone; exactly on the equation, the
// conversion could answer with either zone.
constexpr double kZoneStep = 0.01;

constexpr int kListingRoadsTitle = 13000;
constexpr int kListingRoadsMessage = 6526;
constexpr int kMsgNoRoadsListed = 6788;

CLocation NullPoint() { return CLocation(kNullValue, kNullValue, kNullValue); }

}  // namespace

// The previous engine is handed back so that a caller can install one temporarily and restore the
// old one.
CRoadEngine* SetCurrentRoadEngine(CRoadEngine* road) noexcept { return std::exchange(g_currentRoad, road); }
CRoadEngine* GetCurrentRoadEngine() noexcept { return g_currentRoad; }

void CRoadingAlignment::GetName(CString& name) const { name = u"---"; }

double CRoadingAlignment::GetStartStation() const {
  const CRoadEngine* road = GetCurrentRoadEngine();
  return road ? road->GetStartStation() : kNullValue;
}

double CRoadingAlignment::GetEndStation() const {
  const CRoadEngine* road = GetCurrentRoadEngine();
  return road ? road->GetEndStation() : kNullValue;
}

double CRoadingAlignment::GetStakeStation() const {
  // Until a valid stake station is stored the road's start stands in, which is itself null without
  // an engine. Storing null brings this fallback back.
  return IsValidValue(m_stakeStation) ? m_stakeStation : GetStartStation();
}

double CRoadingAlignment::GetStakeOffset() const { return IsValidValue(m_stakeOffset) ? m_stakeOffset : 0.0; }

void CRoadingAlignment::SetStakeStationOffset(double station, double offset) {
  m_stakeStation = station;
  m_stakeOffset = offset;
}

void CRoadingAlignment::GetStartPoint(CLocation& point) const { point = NullPoint(); }
void CRoadingAlignment::GetEndPoint(CLocation& point) const { point = NullPoint(); }

bool CRoadingAlignment::StationOffsetOfPoint(const CLocation& point, double& station, double& offset,
                                             bool beyondEnds) const {
  const CRoadEngine* road = GetCurrentRoadEngine();
  if (!road || !road->StationOffsetOfPoint(point, station, offset)) return false;
  // The engine also measures outside the road's range, so the limit is applied here. Both outputs
  // are nulled on rejection, so that a caller who ignores the result doesn't take them for a
  // measurement.
  if (!beyondEnds && (station < road->GetStartStation() || station > road->GetEndStation())) {
    station = kNullValue;
    offset = kNullValue;
    return false;
  }
  return true;
}

void CRoadingAlignment::PointAtStationOffset(CLocation& out, double station, double offset, CFSDocument*,
                                             double* direction) const {
  out = NullPoint();
  const CRoadEngine* road = GetCurrentRoadEngine();
  if (!road || !IsValidValue(station)) return;
  if (ZtRefPtr<CRoadCrossSection> section = road->GetCrossSectionAt(station)) {
    double d = section->GetDirection();
    // Left of the line the direction is turned half round, so it points from the line towards the
    // offset point: a section direction of pi/2 with offset -3 becomes 3*pi/2 before normalizing.
    // It is set even when the section has no point at that offset, so callers must judge success
    // by the point.
    if (offset < 0.0) d += kPi;
    if (direction) *direction = NormalizeAngle(d);
    if (!section->PointAtOffset(offset, out)) out = NullPoint();
    return;
  }
  // Without a cross section there is nothing to measure an offset along, so only the point on the
  // line itself can be given.
  if (offset != 0.0) return;
  double d = 0.0;
  if (road->PointAtStation(station, out, d)) {
    if (direction) *direction = d;
  } else {
    out = NullPoint();
  }
}

void CRoadingAlignment::PointAtStationOffsetOnOffsetLine(CLocation& out, const CLocation&, double station,
                                                         double offset, CFSDocument* document, int) const {
  PointAtStationOffset(out, station, offset, document, nullptr);
}

void CRoadingAlignment::FootPoint(CLocation& out, const CLocation& point, CFSDocument* document, int) const {
  out = NullPoint();
  double station = kNullValue;
  double offset = kNullValue;
  // Measuring with beyondEnds set lets points before the start or past the end get a foot too, as
  // far as the engine can place them.
  if (StationOffsetOfPoint(point, station, offset, true)) PointAtStationOffset(out, station, 0.0, document, nullptr);
}

double CRoadingAlignment::NextKeyStation(double station, bool forward) const {
  const auto& keys = GetKeyPoints();
  // The first match is the nearest only because the key points are in ascending station order; the
  // backward search walks the same list from its end. The tolerance keeps the key point being
  // stood on from being returned again.
  if (forward) {
    for (const CKeyPoint& key : keys)
      if (key.station - station > kKeyStationTolerance) return key.station;
  } else {
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
      if (station - it->station > kKeyStationTolerance) return it->station;
  }
  return kNullValue;
}

// Interval stations are multiples of the interval in each zone. One that falls into the gap of a
// station equation is looked for again in the next (previous) zone, from its first (last)
// station a centimetre on.
double CRoadingAlignment::IntervalStation(double station, bool forward) const {
  const CRoadEngine* road = GetCurrentRoadEngine();
  const double interval = GetStakingInterval();
  // Returning the given station unchanged means that no interval station was found; the later
  // exits of the search do the same.
  if (!road || !HasStakingInterval(interval)) return station;
  double from = station;
  for (int step = 0; step < kMaximumZoneSteps; ++step) {
    double zoneStation = kNullValue;
    int zone = 0;
    if (!road->InternalToZoneStation(from, zoneStation, zone)) return station;
    double t = 0.0;
    if (forward) {
      // With an interval of 20, zone station 45 gives k = 2 and t = 60; from 60 exactly, k = 3
      // gives 80. The second step is for rounding: a hair below 60, k is still 2 and t would be
      // the station just left, so it goes on to 80.
      const double k = std::floor(zoneStation / interval);
      t = (k + 1.0) * interval;
      if (std::fabs(t - zoneStation) <= kKeyStationTolerance) t = (k + 2.0) * interval;
    } else {
      // The mirror image: from 45, k = 3 gives 40, and from a hair above 40 the result is 20
      // rather than 40 again.
      const double k = std::ceil(zoneStation / interval);
      t = (k - 1.0) * interval;
      if (std::fabs(t - zoneStation) <= kKeyStationTolerance) t = (k - 2.0) * interval;
    }
    double internal = kNullValue;
    if (road->ZoneToInternalStation(t, zone, internal)) return internal;
    double back = kNullValue;
    double ahead = kNullValue;
    if (forward) {
      // Zones count from 1 and equations from 0, so zone n ends at equation n - 1. With two
      // equations, zone 3 is the last and the search ends there; from zone 1, equation 0 supplies
      // the ahead station that opens zone 2.
      if (zone - 1 >= road->GetEquationCount() || !road->GetEquation(zone - 1, back, ahead) ||
          !road->ZoneToInternalStation(ahead, zone + 1, internal))
        return station;
      from = internal + kZoneStep;
    } else {
      // Zone n begins at equation n - 2, whose back station closes zone n - 1. Zone 1 has no zone
      // before it.
      if (zone < 2 || !road->GetEquation(zone - 2, back, ahead) ||
          !road->ZoneToInternalStation(back, zone - 1, internal))
        return station;
      from = internal - kZoneStep;
    }
  }
  return station;
}

double CRoadingAlignment::NextIntervalStation(double station) const { return IntervalStation(station, true); }
double CRoadingAlignment::PreviousIntervalStation(double station) const { return IntervalStation(station, false); }

bool CRoadingAlignment::StakePoint(CKeyPoint& out, const CKeyPoint& start, bool forward) const {
  const CKeyPoint from = start;  // `out` may be the caller's `start`
  out = CKeyPoint{};
  if (!HasStakingInterval(GetStakingInterval()) || !IsValidValue(from.station)) return false;
  const double key = NextKeyStation(from.station, forward);
  const double interval = IntervalStation(from.station, forward);
  double station = interval;
  // The nearer of the two wins, and on a tie the key station. Going forward from 45 with interval
  // 20, a key at 52 comes before 60, while a key at 71 waits for a later step.
  if (IsValidValue(key) && (forward ? key <= interval : key >= interval)) station = key;
  CLocation point;
  PointAtStationOffset(point, station, 0.0, nullptr, nullptr);
  out = CKeyPoint::At(point, station);
  return true;
}

// The corner and turn flags have no effect on a road: only key stations and interval stations are
// staked.
bool CRoadingAlignment::NextStakePoint(CKeyPoint& out, const CKeyPoint& from, bool, bool, bool, bool) const {
  return StakePoint(out, from, true);
}

bool CRoadingAlignment::PreviousStakePoint(CKeyPoint& out, const CKeyPoint& from, bool, bool, bool, bool) const {
  return StakePoint(out, from, false);
}

bool CRoadingAlignment::BuildDisplayLine(CPolyRecord& line) {
  ClearKeyPoints();
  const CRoadEngine* road = GetCurrentRoadEngine();
  // Without an engine this still counts as success, with the key points emptied and the line left
  // as it was passed in.
  if (!road) return true;
  std::vector<std::unique_ptr<CDxf2dEntity>> entities;
  road->GetHorizontalEntities(entities);
  // Borrowed pointers into the owning list above, valid only until that list is cleared.
  std::vector<const CDxf2dEntity*> drawn;
  for (const auto& entity : entities) drawn.push_back(entity.get());
  AppendEntityVerticesToLine(drawn, line);
  entities.clear();
  const double start = road->GetHorizontalStartStation();
  if (IsValidValue(start)) {
    // The start station has to be set before Restation, which derives the vertex stations from it.
    line.SetStartStation(start);
    line.Restation();
  }
  CLocation point;
  double direction = 0.0;
  if (road->PointAtStation(road->GetStartStation(), point, direction) && point.IsValid())
    AddKeyPoint(road->GetStartStation(), point);
  std::vector<CKeyPoint> keys;
  road->GetKeyPoints(keys);
  for (const CKeyPoint& key : keys) AddKeyPoint(key.station, key.Location());
  return true;
}

void CRoadingAlignment::FormatStation(CString& text, double station, int) const {
  const CRoadEngine* road = GetCurrentRoadEngine();
  double zoneStation = kNullValue;
  int zone = 0;
  if (road && road->HasStationEquations() && IsValidValue(station) &&
      road->InternalToZoneStation(station, zoneStation, zone)) {
    // With equations the text is the zone station, a colon and the zone number, the form
    // ParseStation reads back. Otherwise the internal station is written alone.
    text.Format(u"%s:%u", ::FormatStation(zoneStation).GetString(), static_cast<unsigned>(zone));
    return;
  }
  text = ::FormatStation(station);
}

bool CRoadingAlignment::ParseStation(const CString& text, double& station) const {
  CString stationText = text;
  // Text without a colon means zone 1.
  int zone = 1;
  const int colon = text.Find(u':');
  if (colon >= 0) {
    const CString zoneText = text.Mid(colon + 1).Trim();
    zone = 0;
    bool digits = !zoneText.IsEmpty();
    for (int i = 0; i < zoneText.GetLength() && digits; ++i) {
      const char16_t c = zoneText[i];
      digits = c >= u'0' && c <= u'9';
      if (digits) zone = zone * 10 + (c - u'0');
      // Checked after every digit, so the number cannot overflow: the largest value reached before
      // the loop stops is 10000009.
      if (zone > 1000000) digits = false;
    }
    if (!digits || zone == 0) return false;
    stationText = text.Left(colon);
  }
  double parsed = kNullValue;
  if (!::ParseStation(stationText, parsed)) return false;
  // Zone 1 stations are taken as internal stations directly, so this works without an engine or
  // equations. Later zones need the engine to convert them.
  if (zone == 1) {
    station = parsed;
    return true;
  }
  const CRoadEngine* road = GetCurrentRoadEngine();
  double internal = kNullValue;
  if (!road || !road->HasStationEquations() || !road->ZoneToInternalStation(parsed, zone, internal)) return false;
  station = internal;
  return true;
}

ZtRefPtr<CRoadingAlignment> GetRoadingAlignment() { return GlobalRoadingAlignment(); }
void CreateRoadingAlignment() { GlobalRoadingAlignment() = new CRoadingAlignment; }
// Drops only the reference held here; an alignment that a caller still holds lives on.
void ReleaseRoadingAlignment() { GlobalRoadingAlignment() = nullptr; }
void SetRoadingAlignment(ZtRefPtr<CRoadingAlignment> alignment) { GlobalRoadingAlignment() = std::move(alignment); }

namespace {
std::atomic<RoadProjectFactory> g_roadFactory{nullptr};
}  // namespace

RoadProjectFactory SetRoadProjectFactory(RoadProjectFactory factory) noexcept { return g_roadFactory.exchange(factory); }

std::unique_ptr<CRoadEngine> CreateRoadForProject(const CString& designFolder) {
  // Loaded once, so the null test and the call use the same factory even if another thread
  // exchanges it in between.
  const RoadProjectFactory factory = g_roadFactory.load();
  return factory ? factory(designFolder) : nullptr;
}

bool EnsureRoadSelected() {
  CFSDocument* document = GetDocument();
  if (!document || !document->IsRoadLoaded()) return false;
  int current = -1;
  if (const CRoadEngine* road = GetCurrentRoadEngine(); road && road->GetCurrentRoadIndex(current)) return true;
  bool chosen = false;
  // SelectRoad also returns true when the operator cancels, so the chosen flag has to be tested as
  // well.
  return SelectRoad(&chosen) && chosen;
}

bool SelectRoad(bool* chosen) {
  if (chosen) *chosen = false;
  CFSDocument* document = GetDocument();
  if (!document || !document->IsRoadLoaded()) return false;
  int current = -1;
  const CRoadEngine* engine = GetCurrentRoadEngine();
  // An index of -1 tells the selection that no road is current.
  if (!engine || !engine->GetCurrentRoadIndex(current)) current = -1;

  marvek::AlignmentHooks& hooks = marvek::AlignmentHooksInUse();
  bool filled = false;
  {
    // The inner scope ends the progress dialog before the message or the selection is shown.
    CCancelDialog progress;
    progress.CreateById(kListingRoadsTitle, kListingRoadsMessage);
    filled = hooks.FillRoadSelection(progress);
    progress.DestroyWindow();
  }
  if (!filled) {
    ShowMessageById(kMsgNoRoadsListed, MB_OK);
    return false;
  }
  if (!hooks.RunRoadSelection(current)) return true;
  if (chosen) *chosen = true;
  // The layer is rebuilt only when it is switched on and the document has cross sections. If that
  // fails, the setting is switched off so that it doesn't claim a layer that could not be built.
  if (gSite.Display.DrawRoadwayXSectionLines && document->HasRoadCrossSections() && !hooks.RebuildCrossSectionLayer())
    SetSiteSetting(gSite.Display.DrawRoadwayXSectionLines, false);
  // Fetched again because the selection may have installed a different engine since the first
  // lookup.
  const CRoadEngine* road = GetCurrentRoadEngine();
  ReportRoadChosen(document->GetDesignName(), road ? road->GetCurrentRoadName() : CString());
  return true;
}
