// Position updates of the measure mode over a design surface of 200,000 triangles (a grid of
// 201 x 501 vertices 0.5 m apart): each of 10,000 positions of a walk over the model goes through
// the mode's OnPosition (the design and reference elevations, the field-work values and the bars
// subscribed to them, the rubber band). "p99_ms" is the 99th percentile of one update. Goal: p99
// under 5 ms (release build).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/fieldwork/MeasureMode.h"
#include "app/ui/ScreenGeometry.h"
#include "bench/app_fieldwork/DesignedJob.h"
#include "platform/ui/UiKernel.h"

namespace {

using bench_fieldwork::kX0;
using bench_fieldwork::kY0;
constexpr int kPositions = 10000;

struct MeasuringScreen {
  bench_fieldwork::DesignedJob job{(SetLogicalScreenSize(), "bench-measure-position")};
  CFSMeasureMode mode;
  MeasuringScreen() {
    mode.Create();
    marvek::ui::PumpPending();
  }
  ~MeasuringScreen() {
    mode.Exit();
    marvek::ui::ResetWindowSystem();
  }
};

void BM_MeasureModePositions(benchmark::State& state) {
  MeasuringScreen screen;
  const std::int32_t record = 1;
  std::vector<double> ms;
  ms.reserve(kPositions);
  for (auto _ : state) {
    ms.clear();
    for (int i = 0; i < kPositions; ++i) {
      // A walk of 1 cm steps to and fro across the model.
      const CLocation at(kX0 + 1 + (i % 9000) * 0.01, kY0 + 10 + (i / 100) * 0.5, 121.0);
      const auto start = std::chrono::steady_clock::now();
      screen.mode.OnPosition(&record, &at, 0, 1);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    marvek::ui::PumpPending();
  }
  std::sort(ms.begin(), ms.end());
  state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
  state.counters["mean_ms"] = [&] {
    double sum = 0;
    for (double v : ms) sum += v;
    return sum / static_cast<double>(ms.size());
  }();
}
BENCHMARK(BM_MeasureModePositions)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
