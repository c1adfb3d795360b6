// The plan background of a site of 100,000 job points over 2 km, rebuilt in slices into the
// map's 320 x 240 background as the idle time continues it: the time of a whole rebuild and, as
// the counter longest_ms, its longest slice (the job points stop after every 50th drawn point
// once 50 ms have passed). Argument: the view's width in metres (2000: the whole site, its points
// as single pixels; 120: markers of radius 2; 60: zoomed in, most points beyond the view).
//
// The same site's points as a stake-out list of 100,000 points instead, each drawn with its icon
// (the program's language file gives the icons): the whole site in view (2000) and the site
// within a few pixels (200000, as the work order's map over a drawing of 10 km shows it).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/files/IconHandle.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapSiteSource.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/ui/SharedResources.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/TestSupport.h"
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

// The site's points as a stake-out list, without job points.
class StakeoutSite : public BenchSite {
 public:
  StakeoutSite() {
    for (const auto& [name, point] : points) listed.push_back(point.get());
  }
  void CollectPoints(std::uint32_t kinds, std::vector<CPointRecord*>& out) override {
    out.clear();
    if (kinds & 0x2) out = listed;  // the stake-out kind
  }
  void WalkJobPoints(const CString&, const std::function<bool(CPointRecord&)>&) override {}

  std::vector<CPointRecord*> listed;
};

// Rebuilds the background of `site` in a view `width` metres wide to the end, slice by slice.
void RebuildInSlices(benchmark::State& state, CMapSiteSource& site, double width) {
  CFSMap map;
  map.Initialize();
  map.SetSiteSource(&site);
  map.SetViewSize(320, 240, kPlanView);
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

void BM_RebuildJobPoints100k(benchmark::State& state) {
  static marvek::ui::ScopedTestFont font;
  static BenchSite site;
  gSite.Display.DrawSurveyData = gSite.Display.DrawSurfaceData = gSite.Display.DrawStakeoutPts = true;
  RebuildInSlices(state, site, static_cast<double>(state.range(0)));
}
BENCHMARK(BM_RebuildJobPoints100k)->Arg(2000)->Arg(120)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_RebuildStakeoutList100k(benchmark::State& state) {
  static marvek::ui::ScopedTestFont font;
  std::string error;
  const std::shared_ptr<const marvek::LanguageFile> texts =
      marvek::LanguageFile::Load((marvek::testing::BinaryDir() / "bin" / "Marvek_PC.ltk").string(), error);
  const std::shared_ptr<const marvek::LanguageFile> textsBefore = marvek::CurrentLanguageFile();
  marvek::SetCurrentLanguageFile(texts);
  const IconHandle* icon = marvek::ui::SharedIcon(310);  // the stake-out points' icon
  if (!texts || icon == nullptr || icon->Handle() == nullptr) {
    marvek::SetCurrentLanguageFile(textsBefore);
    state.SkipWithError(("the program's language file gives no stake-out icon: " + error).c_str());
    return;
  }
  static StakeoutSite site;
  auto& display = gSite.Display;
  const auto shown = display.DrawStakeoutPts, flags = display.DrawStakeoutFlags;
  display.DrawStakeoutPts = true;
  display.DrawStakeoutFlags = false;
  RebuildInSlices(state, site, static_cast<double>(state.range(0)));
  display.DrawStakeoutPts = shown;
  display.DrawStakeoutFlags = flags;
  marvek::SetCurrentLanguageFile(textsBefore);
}
BENCHMARK(BM_RebuildStakeoutList100k)->Arg(2000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
