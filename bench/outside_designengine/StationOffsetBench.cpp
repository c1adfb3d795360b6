// Station and offset of 100,000 points on a horizontal alignment of 50 elements (lines, arcs of
// both turns and spirals, radii 150 to 600 m), the points within 50 m of it; per point the mean
// and the 99th percentile of one GM_LocatePointSarnicHal. Goal: the 100,000 under 0.5 s.

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench/outside_designengine/CallTimes.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/AlignmentBuilder.h"

namespace {

using marvek::designengine::testing::FiftyElements;

void StationAndOffsetOfPoints(benchmark::State& state) {
  int context = 0;
  GM_ContextCreate(&context);
  const int alignment = marvek::designengine::testing::SaveAlignment("BENCH", 5000, 5000, 60, 0, FiftyElements());
  int record = 0, sarnic = 0;
  double start = 0, end = 0;
  if (alignment < 0 || GM_GetHal(alignment, &start, nullptr, nullptr, &record, nullptr) != 0 ||
      GM_ComputeSarnicRec(record, 1, 0.0, &start, &end, &sarnic) != 0) {
    state.SkipWithError("alignment not made");
    GM_ContextDestroy(context);
    return;
  }
  const std::vector<std::array<double, 2>> points =
      marvek::designengine::testing::PointsNear(sarnic, start, end, 100000);
  GM_DeleteSarnic(sarnic);
  CallTimes times;
  int failures = 0;
  for (auto _ : state) {
    times.Clear();
    for (const auto& p : points) {
      double offset, station;
      int zone;
      failures += times.Time([&] { return GM_LocatePointSarnicHal(p[0], p[1], alignment, &offset, &station, &zone); }) != 0;
    }
  }
  times.Report(state);
  state.counters["failures"] = failures;
  GM_ContextDestroy(context);
}

BENCHMARK(StationAndOffsetOfPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
