// A tap on the map: the points near it among 100,000 of the shown kinds, and the hit test.
// The points are the site lists' (control and stake-out points, as the document collects them),
// searched through the map's index of them; the job's points (none here) are scanned.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/modes/map/GlobalMap.h"
#include "app/sitedata/document/SiteData.h"
#include "app/sitedata/records/PointRecord.h"

namespace {

struct Site {
  Site() {
    gSite.Display.DrawControlPts = gSite.Display.DrawStakeoutPts = true;
    gSite.Display.DrawSurveyData = gSite.Display.DrawSurfaceData = true;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0.0, 2000.0);
    for (int i = 0; i < 100000; ++i) {
      points.push_back(std::make_unique<CPointRecord>());
      points.back()->SetPosition(coordinate(random), coordinate(random), 100.0);
    }
    // The first half control points, the second stake-out points; the lists never change.
    map.SetPointSource(
        [this](std::uint32_t mask, std::vector<CPointRecord*>& out) {
          const std::size_t half = points.size() / 2;
          if (mask & kPointsControlXY)
            for (std::size_t i = 0; i < half; ++i) out.push_back(points[i].get());
          if (mask & kPointsStakeout)
            for (std::size_t i = half; i < points.size(); ++i) out.push_back(points[i].get());
        },
        [] { return std::uint64_t{1}; });
  }
  std::vector<std::unique_ptr<CPointRecord>> points;
  CFSMap map;
};

Site& TheSite() {
  static Site site;
  return site;
}

void BM_CollectPointsNear100k(benchmark::State& state) {
  Site& site = TheSite();
  std::vector<CPointRecord*> found;
  for (auto _ : state) {
    found.clear();
    site.map.CollectPointsNear(CLocation(1000.0, 1000.0), 5.0, 0xFFFFFFFF, found);
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(BM_CollectPointsNear100k)->Unit(benchmark::kMicrosecond);

void BM_HitTest100k(benchmark::State& state) {
  Site& site = TheSite();
  for (auto _ : state) benchmark::DoNotOptimize(site.map.HitTest(CLocation(1000.0, 1000.0), 5.0, 0xFFFFFFFF));
}
BENCHMARK(BM_HitTest100k)->Unit(benchmark::kMicrosecond);

}  // namespace
