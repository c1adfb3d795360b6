// The coverage layer at its cap: a site of 266,400 surface points, one a metre over 399 x 665 m,
// whose grid with its margins is 600 x 1000 cells of 1 m (600,000, the most the layer builds),
// every measured cell set. A whole redraw of the layer into a 320 x 240 view, as the background
// rebuild continues it slice by slice, and, as the counter longest_ms, its longest slice.
// Argument: the view's width in metres (1400: the whole grid in blocks of 70 cells; 300: blocks
// of 15; 40: blocks of 2).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/modes/map/CoverageMap.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapSiteSource.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/ui/Fonts.h"

namespace {

class CoverageSite : public CMapSiteSource {
 public:
  CoverageSite() {
    for (int i = 0; i < 400; ++i)
      for (int j = 0; j < 666; ++j) {
        const std::string name = "P" + std::to_string(1000000 + i * 1000 + j);
        const std::u16string wide(name.begin(), name.end());
        auto point = std::make_unique<CPointRecord>();
        point->SetPointName(wide.c_str());
        point->SetPosition(i, j, 100.0 + (i * 7 + j * 3) % 50);
        points.push_back(std::move(point));
      }
  }
  bool HasDocument() const override { return true; }
  const CDxfFile* GetContourDrawing() override { return nullptr; }
  void GetBackgroundDrawings(std::vector<const CDxfFile*>& out) override { out.clear(); }
  void GetForegroundDrawings(std::vector<const CDxfFile*>& out) override { out.clear(); }
  void CollectPoints(std::uint32_t, std::vector<CPointRecord*>& out) override { out.clear(); }
  void CollectLines(std::uint32_t, std::vector<CPolyRecord*>& out) override { out.clear(); }
  void WalkJobPoints(const CString&, const std::function<bool(CPointRecord&)>& visit) override {
    for (auto& point : points)
      if (!visit(*point)) return;
  }
  JobPointLayer GetJobPointLayer(const CPointRecord&) override { return JobPointLayer::kSurface; }
  double GetDesignElevation(CPointRecord&) override { return kNullValue; }
  const CPointRecord* GetStakedFrom(const CPointRecord&) override { return nullptr; }
  double GetStakeTolerance() override { return kNullValue; }
  bool IsWithinStakeTolerance(const CPointRecord&, const CPointRecord&) override { return false; }
  bool HasDesignSurface() override { return false; }
  bool HasSecondSurfaceModel() override { return false; }
  bool HasSurfaceLayer() override { return true; }
  double GetSubgradeElevation(const CLocation&) override { return kNullValue; }

  std::vector<std::unique_ptr<CPointRecord>> points;
};

void BM_CoverageRedraw600k(benchmark::State& state) {
  static marvek::ui::ScopedTestFont font;
  static CoverageSite site;
  gWorkOrder.GPS.CoverageSize = 1.0;
  CFSMap map;
  map.SetSiteSource(&site);
  map.SetViewSize(320, 240, kPlanView);
  const double width = static_cast<double>(state.range(0));
  Extents2D box;
  box.Set(333 + width * 0.375, 333 - width * 0.375, 200 - width / 2, 200 + width / 2);
  map.ZoomViewToWindow(box, false, kPlanView);
  CFSCoverageMap& coverage = map.GetCoverage();
  map.SetCoverageSurfaceKind(2);
  if (coverage.GetColumns() * coverage.GetRows() != 600000) {
    state.SkipWithError("the grid is not at its cap");
    return;
  }
  coverage.FillPendingPoints();
  double longest = 0.0;
  int slices = 0;
  for (auto _ : state) {
    map.Redraw(kPlanView);
    bool more = true;
    while (more) {
      const auto start = std::chrono::steady_clock::now();
      more = coverage.ContinueDrawing();
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
      longest = std::max(longest, took.count());
      ++slices;
    }
  }
  state.counters["block"] = coverage.GetBlockSize();
  state.counters["longest_ms"] = longest;
  state.counters["slices"] = benchmark::Counter(slices, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CoverageRedraw600k)->Arg(1400)->Arg(300)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
