// A resection of 50 shots round a station, then its orientation choice and residuals: the
// station set-up's whole computation after each shot of the wizard (to stay under a millisecond).

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "app/foundation/values/Angles.h"
#include "app/totalstation/TsSetup.h"

namespace {

void BM_Resection50(benchmark::State& state) {
  const CLocation truth(1000, 2000, 100);
  std::mt19937_64 random(3);
  std::normal_distribution<double> angle(0, 3.0 / 3600 * kPi / 180), distance(0, 0.002);
  std::vector<std::pair<CLocation, TSOBSERVATION>> shots;
  for (int i = 0; i < 50; ++i) {
    const CLocation point = PolarPoint3D(0.1 + i * 0.125, 40 + (i % 7) * 30, i % 3, truth);
    TSOBSERVATION shot;
    double direction = 0;
    Inverse2D(point, truth, direction);
    shot.dHorzAngle = NormalizeAngle(kHalfPi - direction - 0.7 + angle(random));
    shot.dHorzDist = Distance2D(point, truth) + distance(random);
    shot.dVertDist = point.z - truth.z;
    shot.dSlopeDist = std::hypot(shot.dHorzDist, shot.dVertDist);
    shots.emplace_back(point, shot);
  }
  for (auto _ : state) {
    CResectionHelper helper;
    int i = 0;
    for (const auto& [point, shot] : shots)
      helper.AddShot(CString::FromUtf8("P" + std::to_string(i++)), CString(), point, shot, 0);
    benchmark::DoNotOptimize(helper.ComputeStation());
    benchmark::DoNotOptimize(helper.ComputeOrientationResults());
    benchmark::DoNotOptimize(helper.ComputeCoordinateResults());
  }
}
BENCHMARK(BM_Resection50)->Unit(benchmark::kMicrosecond);

}  // namespace
