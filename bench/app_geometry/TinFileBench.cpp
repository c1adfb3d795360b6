// The terrain-model file at a size the field meets: a grid of 501 x 1,001 vertices, 1,000,000
// triangles. Loading reads the file with one read and checks its hull by sorting the hull's
// edge ends; reading every record afterwards allocates nothing.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "app/foundation/values/Location.h"
#include "app/geometry/surface/TinFile.h"
#include "app/geometry/surface/tests/TinTestSupport.h"

namespace {

const TinFileData& Surface() {
  static const TinFileData surface = tin_test::GridSurface({501, 1001, 480000, 5200000, 0.5, 0.5, 120});
  return surface;
}

const std::filesystem::path& Path() {
  static const std::filesystem::path path = [] {
    auto p = std::filesystem::temp_directory_path() / ("marvek-bench-" + std::to_string(getpid()) + ".gxr");
    WriteTinFile(p, Surface(), TinCoordinateOrder::kYFirst);
    return p;
  }();
  return path;
}

void BM_WriteTinFile(benchmark::State& state) {
  const auto path = Path();
  for (auto _ : state) {
    benchmark::DoNotOptimize(WriteTinFile(path, Surface(), TinCoordinateOrder::kYFirst));
  }
  state.counters["triangles"] = static_cast<double>(Surface().triangles.size());
}
BENCHMARK(BM_WriteTinFile)->Unit(benchmark::kMillisecond);

void BM_LoadTinFile(benchmark::State& state) {
  const auto path = Path();
  for (auto _ : state) {
    CTinFile tin;
    benchmark::DoNotOptimize(tin.Load(path, false));
  }
  state.counters["triangles"] = static_cast<double>(Surface().triangles.size());
}
BENCHMARK(BM_LoadTinFile)->Unit(benchmark::kMillisecond);

void BM_ReadEveryTriangle(benchmark::State& state) {
  CTinFile tin;
  tin.Load(Path(), false);
  const int count = tin.Header().triangles.count;
  for (auto _ : state) {
    long sum = 0;
    int t[6];
    CLocation p;
    for (int i = 1; i <= count; ++i) {
      tin.GetTriangle(i, t);
      tin.GetVertex(t[0], p);
      sum += t[3];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReadEveryTriangle)->Unit(benchmark::kMillisecond);

}  // namespace
