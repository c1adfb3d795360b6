// 10,000 design elevations asked of the document (GetDesignElevationAt, as the map and every
// position update ask) over the design surface of 1,000,000 triangles (a grid of 501 x 1,001
// vertices 0.5 m apart) with the work order's grade offset square to the surface: first along a
// walking path, each query starting from the previous triangle, then at points scattered over
// the model. "per_query_us" is the mean time of one query; "allocations" counts heap allocations
// per query (none are made).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "app/foundation/values/Location.h"
#include "app/geometry/planes/Offsets.h"
#include "app/geometry/surface/TinFile.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/surfaces/DesignSurfaces.h"
#include "bench/CountingAllocator.h"
#include "platform/core/files/Paths.h"

namespace {

constexpr int kQueries = 10000;
constexpr double kX0 = tin_test::kBigX0, kY0 = tin_test::kBigY0;

const std::filesystem::path& ModelPath() { return tin_test::BigGridModelFile("marvek-design-"); }

// The document with the model in its design slot, made once for both benchmarks.
struct Design {
  marvek::SurfaceDocumentServices services;
  CFSDocument document;
  Design() {
    marvek::SetDocumentServices(&services);
    document.LoadSurfaceModel(marvek::PathToCString(ModelPath()), SurfaceSlot::kDesign);
    marvek::geometry::WorkOrderGradeOffsets().SetType(1);
    marvek::geometry::WorkOrderGradeOffsets().SetValue(0.05);
  }
};

Design& TheDesign() {
  static Design* design = new Design;  // kept to the end of the program
  return *design;
}

template <class Position>
void Run(benchmark::State& state, Position position) {
  CFSDocument& document = TheDesign().document;
  long allocations = 0;
  double seconds = 0;
  for (auto _ : state) {
    const long before = AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    double sum = 0;
    for (int i = 0; i < kQueries; ++i) sum += GetDesignElevationAt(position(i), document);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    allocations += AllocationCount() - before;
    benchmark::DoNotOptimize(sum);
  }
  state.counters["per_query_us"] = benchmark::Counter(seconds * 1e6 / kQueries, benchmark::Counter::kAvgIterations);
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(allocations) / kQueries, benchmark::Counter::kAvgIterations);
}

void BM_DesignElevationAlongAPath(benchmark::State& state) {
  // Steps of about 4 cm across the model.
  Run(state, [](int i) { return CLocation(kX0 + 20 + i * 0.021, kY0 + 30 + i * 0.037, 0); });
}
BENCHMARK(BM_DesignElevationAlongAPath)->Unit(benchmark::kMillisecond);

void BM_DesignElevationScattered(benchmark::State& state) {
  // Points far apart in turn: walks start from the nearest seed.
  Run(state, [](int i) { return CLocation(kX0 + 1 + (i * 7919 % 24900) * 0.01, kY0 + 1 + (i * 104729 % 49800) * 0.01, 0); });
}
BENCHMARK(BM_DesignElevationScattered)->Unit(benchmark::kMillisecond);

}  // namespace
