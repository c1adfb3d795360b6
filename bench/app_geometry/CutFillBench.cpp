// 10,000 cut/fill queries along a path over a terrain model of 1,000,000 triangles (a grid of
// 501 x 1,001 vertices 0.5 m apart), as stakeout asks several times a second while the operator
// walks: each walk starts from the previous triangle. "per_query_us" is the mean time of one
// query; "allocations" counts heap allocations per query (none are made).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "app/foundation/values/Location.h"
#include "app/geometry/surface/CutFill.h"
#include "app/geometry/surface/TinFile.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "bench/CountingAllocator.h"

namespace {

constexpr int kQueries = 10000;
constexpr double kX0 = tin_test::kBigX0, kY0 = tin_test::kBigY0;

const std::filesystem::path& ModelPath() { return tin_test::BigGridModelFile("marvek-cutfill-"); }

void BM_CutFillAlongAPath(benchmark::State& state) {
  CTinFile* reader = new CTinFile;
  reader->Load(ModelPath(), false);
  CGXRCutFill cutFill;
  cutFill.Attach(reader, true);
  long allocations = 0;
  double seconds = 0;
  for (auto _ : state) {
    const long before = AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    double sum = 0;
    for (int i = 0; i < kQueries; ++i) {
      // A path of 10,000 steps of about 4 cm across the model, passed as (y, x, z).
      const double x = kX0 + 20 + i * 0.021, y = kY0 + 30 + i * 0.037;
      double value = 0;
      cutFill.CutFillAt(CLocation(y, x, 125), 1, 0.05, value);
      sum += value;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    allocations += AllocationCount() - before;
    benchmark::DoNotOptimize(sum);
  }
  state.counters["per_query_us"] = benchmark::Counter(seconds * 1e6 / kQueries, benchmark::Counter::kAvgIterations);
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(allocations) / kQueries, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CutFillAlongAPath)->Unit(benchmark::kMillisecond);

}  // namespace
