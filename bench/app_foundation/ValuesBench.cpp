// Distance2D and the angle normalisers over arrays of inputs, so the figures show the cost per
// call in a loop as the drawing and search code makes them.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Location.h"

namespace {

constexpr std::size_t kCount = 4096;

std::vector<CLocation> MakePoints() {
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<double> coord(-1e5, 1e5);
  std::vector<CLocation> points(kCount);
  for (auto& p : points) p = CLocation(coord(rng), coord(rng), coord(rng));
  return points;
}

std::vector<double> MakeAngles(double range) {
  std::mt19937_64 rng(2);
  std::uniform_real_distribution<double> angle(-range, range);
  std::vector<double> angles(kCount);
  for (auto& a : angles) a = angle(rng);
  return angles;
}

void BM_Distance2D(benchmark::State& state) {
  const auto points = MakePoints();
  for (auto _ : state) {
    double sum = 0;
    for (std::size_t i = 1; i < kCount; ++i) sum += Distance2D(points[i - 1], points[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (kCount - 1));
}
BENCHMARK(BM_Distance2D);

// Angles within one turn either way (the common case) and far outside it.
void BM_NormalizeAngle(benchmark::State& state) {
  const auto angles = MakeAngles(static_cast<double>(state.range(0)) * kTwoPi);
  for (auto _ : state) {
    double sum = 0;
    for (double a : angles) sum += NormalizeAngle(a);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_NormalizeAngle)->Arg(1)->Arg(1000);

void BM_NormalizeDegrees(benchmark::State& state) {
  const auto angles = MakeAngles(static_cast<double>(state.range(0)) * 360.0);
  for (auto _ : state) {
    double sum = 0;
    for (double a : angles) sum += NormalizeDegrees(a);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_NormalizeDegrees)->Arg(1)->Arg(1000);

void BM_BearingFromDeltas(benchmark::State& state) {
  const auto points = MakePoints();
  for (auto _ : state) {
    double sum = 0;
    for (const auto& p : points) sum += BearingFromDeltas(p.y, p.x);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_BearingFromDeltas);

}  // namespace
