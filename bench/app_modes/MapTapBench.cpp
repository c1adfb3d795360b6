// A tap on the map: the points near it among 100,000 of the shown kinds, and the hit test.
// The points come from a list handed to the map in collection order, as the document gives them.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/modes/map/GlobalMap.h"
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
    map.SetPointSource([this](std::uint32_t, std::vector<CPointRecord*>& out) {
      out.reserve(points.size());
      for (auto& p : points) out.push_back(p.get());
    });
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
