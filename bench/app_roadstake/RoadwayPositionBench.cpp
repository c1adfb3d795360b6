// Position updates of the roadway stakeout dialog in interval mode, staking a road feature: a
// road on an alignment of 10,000 nodes (1 m apart, a gentle curve) with 1,000 cross-sections (one
// every 10 m), 10,000 positions walking along it and zigzagging across it. Every position goes
// through UpdateFromPosition: its station and offset, the target moved to its station, the
// feature (or the side slope's tie) found again on the new section, the values. "p99_ms" is the
// 99th percentile of one update, "mean_ms" the mean. Goal: p99 under 10 ms (release build).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/road/RoadwayXSection.h"
#include "app/geometry/road/RoadXSectionSegment.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/ui/ScreenGeometry.h"
#include "platform/ui/UiKernel.h"

namespace {

constexpr int kNodes = 10000, kSections = 1000, kPositions = 10000;
constexpr double kSectionSpacing = 10.0, kCurvature = 1.0 / 5000.0;

ZtRefPtr<CRoadXSectionNode> Node(int id, double x, double y) {
  return new CRoadXSectionNode(id, CString(), CLocation(x, y), CLocation(kNullValue, kNullValue, y));
}

// One roadway: a fill tie, the road over the centre line to 4 m each side, a cut tie.
class Section : public CRoadXSection {
 public:
  Section(double station, const CLocation& origin, double direction) : m_station(station) {
    SetPlacement(origin, direction);
    ZtRefPtr<CRoadwayXSection> roadway(new CRoadwayXSection(CString(u"Main"), 0));
    const auto chain = [](ZtRefPtr<CRoadXSectionSegment> segment, std::initializer_list<ZtRefPtr<CRoadXSectionNode>> nodes) {
      for (const auto& n : nodes) segment->AddNode(n);
      return segment;
    };
    roadway->AddSegment(chain(new CRoadXSectionSegment(kFillTie, true), {Node(1, -7, 8.5), Node(2, -4, 10)}));
    roadway->AddSegment(chain(new CRoadXSectionSegment(kRoadSegment, false),
                              {Node(2, -4, 10), Node(3, -2, 10.04), Node(4, 0, 10.08), Node(5, 2, 10.04), Node(6, 4, 10)}));
    roadway->AddSegment(chain(new CRoadXSectionSegment(kCutTie, true), {Node(6, 4, 10), Node(7, 7, 11)}));
    AddRoadway(roadway);
    for (std::intptr_t s = 0; s < roadway->segments.GetSize(); ++s)
      for (std::intptr_t i = 0; i < roadway->segments[s]->nodes.GetSize(); ++i) {
        CRoadXSectionNode& n = *roadway->segments[s]->nodes[i];
        SectionToWorld(n.worldPos, n.sectionPos);
      }
  }
  double GetStation() const override { return m_station; }

 private:
  double m_station;
};

// The alignment as a polyline of 10,000 nodes; a position's station is found on its nearest
// piece, searched from the piece found last.
class Road : public CRoadEngine {
 public:
  Road() : m_before(SetCurrentRoadEngine(this)) {
    double x = 0, y = 0, heading = 0;
    for (int i = 0; i < kNodes; ++i) {
      m_points.push_back(CLocation(x, y, 100.0 + 0.01 * i));
      x += std::cos(heading);
      y += std::sin(heading);
      heading += kCurvature;
    }
    for (int k = 0; k < kSections; ++k) {
      const double station = k * kSectionSpacing;
      CLocation point;
      double direction = 0;
      PointAtStation(station, point, direction);
      m_sections.emplace_back(new Section(station, point, direction));
    }
  }
  ~Road() override { SetCurrentRoadEngine(m_before); }

  double GetStartStation() const override { return 0.0; }
  double GetEndStation() const override { return kNodes - 1.0; }
  bool StationOffsetOfPoint(const CLocation& p, double& station, double& offset) const override {
    int best = -1;
    double bestDistance = 1e300;
    // The walk moves little from one position to the next: the nearest piece lies close to the
    // last one, but the whole line is searched when it does not.
    const auto test = [&](int i) {
      const CLocation& a = m_points[i];
      const CLocation& b = m_points[i + 1];
      const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
      const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
      const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y, distance = ex * ex + ey * ey;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = i;
        station = i + t;
        offset = (dx * (p.y - a.y) - dy * (p.x - a.x)) / std::sqrt(length2);
      }
    };
    const int from = std::max(0, m_last - 50), to = std::min(kNodes - 1, m_last + 50);
    for (int i = from; i < to; ++i) test(i);
    if (bestDistance > 400.0)
      for (int i = 0; i + 1 < kNodes; ++i) test(i);
    if (best < 0) return false;
    m_last = best;
    // Offsets are positive to the left of travel here: the road's positive offsets lie right.
    offset = -offset;
    return station > 0.0 && station < kNodes - 1.0;
  }
  bool PointAtStation(double station, CLocation& point, double& direction) const override {
    if (station < 0 || station > kNodes - 1) return false;
    const int i = std::min(static_cast<int>(station), kNodes - 2);
    const double t = station - i;
    const CLocation& a = m_points[i];
    const CLocation& b = m_points[i + 1];
    point = CLocation(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
    // Positive offsets to the right of travel.
    direction = std::atan2(b.y - a.y, b.x - a.x) - 3.14159265358979323846 / 2;
    return true;
  }
  ZtRefPtr<CRoadCrossSection> GetCrossSectionAt(double station) const override {
    const int k = static_cast<int>(std::lround(station / kSectionSpacing));
    if (k < 0 || k >= kSections) return nullptr;
    return ZtRefPtr<CRoadCrossSection>(m_sections[static_cast<std::size_t>(k)].Get());
  }
  bool HasStationEquations() const override { return false; }
  int GetEquationCount() const override { return 0; }
  bool GetEquation(int, double&, double&) const override { return false; }
  bool InternalToZoneStation(double station, double& zoneStation, int& zone) const override {
    zoneStation = station;
    zone = 1;
    return true;
  }
  bool ZoneToInternalStation(double zoneStation, int, double& station) const override {
    station = zoneStation;
    return true;
  }
  void GetHorizontalEntities(std::vector<std::unique_ptr<CDxf2dEntity>>&) const override {}
  void GetKeyPoints(std::vector<CKeyPoint>&) const override {}
  bool GetCurrentRoadIndex(int& index) const override {
    index = 0;
    return true;
  }
  bool GetRoadName(int, CString& name) const override {
    name = CString(u"Bench road");
    return true;
  }
  CString GetCurrentRoadName() const override { return CString(u"Bench road"); }
  double GetHorizontalStartStation() const override { return 0.0; }
  bool GetAlignmentHandle(int& handle) const override {
    handle = 1;
    return true;
  }
  double GetStartLength() const override { return 0.0; }
  void ClearCrossSectionCache() override {}

  // A position `along` metres up the road and `across` off it.
  CLocation At(double along, double across) const {
    CLocation point;
    double direction = 0;
    PointAtStation(along, point, direction);
    return CLocation(point.x + across * std::cos(direction), point.y + across * std::sin(direction), point.z);
  }

 private:
  std::vector<CLocation> m_points;
  std::vector<ZtRefPtr<CRoadXSection>> m_sections;
  mutable int m_last = 0;
  CRoadEngine* m_before;
};

class BenchRoadwayDlg : public CFSStakeoutRoadwayDlg {
 protected:
  bool EnsureRoad() override { return true; }
  bool RoadHasCrossSections() override { return true; }
};

// 10,000 positions of the walk through the dialog staking `kind`: the feature (kind 0) or the side
// slope on the section's right tie (kind 1), found again at each new station.
void RunWalk(benchmark::State& state, int kind) {
  SetLogicalScreenSize();
  Road road;
  CreateRoadingAlignment();
  gAllSites.Stakeout.IntervalMode = 1;
  std::vector<double> ms;
  ms.reserve(kPositions);
  {
    BenchRoadwayDlg dialog;
    dialog.SetStakeKind(kind);
    dialog.m_featureSettings = new CStakeoutFeatureSettingItems;
    dialog.m_featureSettings->featureNode = Node(5, 2, 10.04);
    dialog.MoveToStation(5, 0.0, road.At(5, 0), kNullValue);
    if (kind == kStakeBatterRail) dialog.m_tie = dialog.m_crossSection->GetTies()[1];
    for (auto _ : state) {
      ms.clear();
      for (int i = 0; i < kPositions; ++i) {
        // A walk of 0.9 m steps up the road, swinging 6 m either side of it every 20 steps.
        const double along = 5 + i * 0.9, across = 6.0 * std::sin(i * 3.14159265358979323846 / 10);
        const CLocation at = road.At(along, across);
        GetGlobalMap().UpdateCurrentPosition(at, true, 0.0);
        const auto start = std::chrono::steady_clock::now();
        dialog.UpdateFromPosition(at);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      }
      marvek::ui::PumpPending();
    }
    // Where the walk ended, as a check that the target followed it with the feature or tie.
    state.counters["last_station"] = dialog.m_reference.station;
    state.counters["kept"] = kind == kStakeBatterRail ? (dialog.m_tie ? 1 : 0)
                                                      : (dialog.m_featureSettings->featureNode ? 1 : 0);
  }
  ReleaseRoadingAlignment();
  GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
  marvek::ui::ResetWindowSystem();
  std::sort(ms.begin(), ms.end());
  state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
  double sum = 0;
  for (double v : ms) sum += v;
  state.counters["mean_ms"] = sum / static_cast<double>(ms.size());
}

void BM_RoadwayPositionsInIntervalMode(benchmark::State& state) { RunWalk(state, kStakeRoadFeature); }
void BM_RoadwaySideSlopePositionsInIntervalMode(benchmark::State& state) { RunWalk(state, kStakeBatterRail); }
BENCHMARK(BM_RoadwaySideSlopePositionsInIntervalMode)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RoadwayPositionsInIntervalMode)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
