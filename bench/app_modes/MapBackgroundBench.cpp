// The plan background of a site of 100,000 job points over 2 km, rebuilt in slices into the
// map's 320 x 240 background as the idle time continues it: the time of a whole rebuild and, as
// the counter longest_ms, its longest slice (the job points stop after every 50th drawn point
// once 50 ms have passed). Argument: the view's width in metres (2000: the whole site, its points
// as single pixels; 120: markers of radius 2; 60: zoomed in, most points beyond the view).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "app/foundation/settings/SiteSettings.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapSiteSource.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/ui/Fonts.h"

namespace {

class BenchSite : public CMapSiteSource {
 public:
  BenchSite() {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> at(0.0, 2000.0);
    for (int i = 0; i < 100000; ++i) {
      const std::string name = "P" + std::to_string(100000 + i);
      auto point = std::make_unique<CPointRecord>();
      const std::u16string wide(name.begin(), name.end());
      point->SetPointName(wide.c_str());
      point->SetPosition(at(random), at(random), 100.0);
      points.emplace(wide, std::move(point));
    }
  }
  bool HasDocument() const override { return true; }
  const CDxfFile* GetContourDrawing() override { return nullptr; }
  void GetBackgroundDrawings(std::vector<const CDxfFile*>& out) override { out.clear(); }
  void GetForegroundDrawings(std::vector<const CDxfFile*>& out) override { out.clear(); }
  void CollectPoints(std::uint32_t, std::vector<CPointRecord*>& out) override { out.clear(); }
  void CollectLines(std::uint32_t, std::vector<CPolyRecord*>& out) override { out.clear(); }
  void WalkJobPoints(const CString& from, const std::function<bool(CPointRecord&)>& visit) override {
    for (auto it = points.lower_bound(from.str()); it != points.end(); ++it)
      if (!visit(*it->second)) return;
  }
  JobPointLayer GetJobPointLayer(const CPointRecord&) override { return JobPointLayer::kOther; }
  double GetDesignElevation(CPointRecord&) override { return kNullValue; }
  const CPointRecord* GetStakedFrom(const CPointRecord&) override { return nullptr; }
  double GetStakeTolerance() override { return kNullValue; }
  bool IsWithinStakeTolerance(const CPointRecord&, const CPointRecord&) override { return false; }
  bool HasDesignSurface() override { return false; }
  bool HasSecondSurfaceModel() override { return false; }
  bool HasSurfaceLayer() override { return false; }
  double GetSubgradeElevation(const CLocation&) override { return kNullValue; }

  std::map<std::u16string, std::unique_ptr<CPointRecord>> points;
};

void BM_RebuildJobPoints100k(benchmark::State& state) {
  static marvek::ui::ScopedTestFont font;
  static BenchSite site;
  gSite.Display.DrawSurveyData = gSite.Display.DrawSurfaceData = gSite.Display.DrawStakeoutPts = true;
  CFSMap map;
  map.Initialize();
  map.SetSiteSource(&site);
  map.SetViewSize(320, 240, kPlanView);
  const double width = static_cast<double>(state.range(0));
  Extents2D box;
  box.Set(1000 + width * 0.375, 1000 - width * 0.375, 1000 - width / 2, 1000 + width / 2);
  map.ZoomViewToWindow(box, false, kPlanView);
  double longest = 0.0;
  int slices = 0;
  for (auto _ : state) {
    map.Redraw(kPlanView);
    do {
      const auto start = std::chrono::steady_clock::now();
      map.RebuildBackground();
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
      longest = std::max(longest, took.count());
      ++slices;
    } while (map.IsBackgroundInProgress());
  }
  map.Shutdown();
  state.counters["longest_ms"] = longest;
  state.counters["slices"] = benchmark::Counter(slices, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RebuildJobPoints100k)->Arg(2000)->Arg(120)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace
