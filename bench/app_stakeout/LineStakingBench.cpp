// Line staking along a polyline of 10,000 vertices: 10,000 position updates of the line mode
// (the nearest point as the target, cut/fill, the station and offset of the position), headless
// and without a host. Goal: under 100 us per position (release build).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/stakeout/LineStakeout.h"
#include "app/ui/ScreenGeometry.h"
#include "platform/ui/UiKernel.h"

namespace {

constexpr int kVertices = 10000;
constexpr int kPositions = 10000;

// A zig-zag line 10 m a step along x, 3 m across; positions within 5 m of it along its length.
struct Staking {
  Staking() {
    SetLogicalScreenSize();
    std::vector<CLocation> points;
    points.reserve(kVertices);
    for (int i = 0; i < kVertices; ++i) points.emplace_back(10.0 * i, (i % 2) * 3.0, 100.0 + 0.01 * i);
    ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
    line->SetFromPoints(points);
    line->Update();
    for (int i = 0; i < kPositions; ++i) {
      const double x = 10.0 * (kVertices - 1) * (i + 0.5) / kPositions;
      positions.emplace_back(x, 1.5 + 5.0 * std::sin(i * 0.7), 100.0 + 0.01 * x / 10.0 + 0.2);
    }
    gAllSites.Stakeout.IntervalMode = 1;
    mode.Create();
    mode.SetCurrentObject(ZtRefPtr<ZtRefCount>(line.Get()));
    mode.SetOption(CFSStakeoutLineMode::kOptionLine);
  }
  ~Staking() {
    mode.Exit();
    marvek::ui::ResetWindowSystem();
  }
  CFSStakeoutLineMode mode;
  std::vector<CLocation> positions;
};

void BM_LineStakingPositions(benchmark::State& state) {
  Staking staking;
  const std::int32_t record = 1;
  for (auto _ : state) {
    for (const CLocation& at : staking.positions) staking.mode.OnPosition(&record, &at, 0, 1);
    benchmark::DoNotOptimize(staking.mode.StakePoint());
  }
  state.SetItemsProcessed(state.iterations() * kPositions);
  state.counters["us_per_position"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kPositions),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_LineStakingPositions)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
