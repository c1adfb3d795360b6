// The grade check's statistics: the cut/fill of 50,000 points of the "Surface" layer against a
// design surface of 200,000 triangles (a grid of 201 x 501 vertices 0.5 m apart), then their
// summary. Goal: under 2 s (release build).

#include <benchmark/benchmark.h>

#include "app/fieldwork/CheckDlgs.h"
#include "bench/app_fieldwork/DesignedJob.h"

namespace {

using bench_fieldwork::kX0;
using bench_fieldwork::kY0;
constexpr int kPoints = 50000;

struct CheckedJob : bench_fieldwork::DesignedJob {
  CheckedJob() : DesignedJob("bench-check-statistics") {
    std::int32_t layer = -1;
    document.GetSurfaceLayerId(true, layer);
    // Points over the whole model, 5 cm above or below it in turn.
    for (int i = 0; i < kPoints; ++i) {
      const double x = kX0 + 0.25 + (i % 398) * 0.25, y = kY0 + 0.25 + (i / 398) * 0.5;
      const double z = 120 + 0.01 * (x - kX0) + 0.03 * (y - kY0) + (i % 2 ? 0.05 : -0.05);
      CString name;
      name.Format(u"S%d", i);
      document.AddPoint(layer, CLocation(x, y, z), name, CString());
    }
  }
};

void BM_GradeCheckStatistics(benchmark::State& state) {
  CheckedJob job;
  for (auto _ : state) {
    const auto samples = marvek::fieldwork::CollectCheckSamples(job.document, false, nullptr);
    const auto statistics = marvek::fieldwork::SummariseChecks(samples);
    state.counters["points"] = statistics.count;
    benchmark::DoNotOptimize(statistics.standardDeviation);
  }
}
BENCHMARK(BM_GradeCheckStatistics)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
