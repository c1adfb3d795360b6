// A measured surface of 100,000 points and 500 break lines of 200 vertices each, made as point and
// set records the way a surface loads site data, in a context sized as the volume computations
// size theirs: five objects per expected vertex, then linked into a network. The run fails if the
// context runs out.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "outside/designengine/DesignEngine.h"

namespace {

constexpr int kPoints = 100000;
constexpr int kBreakLines = 500;
constexpr int kBreakVertices = 200;
constexpr int kBoundary = 4;

void SurfaceInSizedContext(benchmark::State& state) {
  const int expected = kPoints + kBreakLines * kBreakVertices + kBoundary;
  std::vector<int> line(kBreakVertices);
  for (auto _ : state) {
    int context = 0, layer = 0, record = 0, set = 0;
    if (GM_ContextCreate(&context) != 0 || GM_SetMaxObjects(0, 5 * expected, 5 * expected, 10000) != 0 ||
        GM_NewLayer(28, 17, 0, 1, 0, 1, 0, "Measured Pile", &layer) != 0) {
      state.SkipWithError("context not made");
      break;
    }
    bool ok = true;
    for (int i = 0; ok && i < kPoints; ++i)
      ok = GM_NewPtRec(i % 400 * 2.5, i / 400 * 2.5, 100 + std::sin(i * 0.01), layer, 0, 0, &record, nullptr) == 0;
    for (int b = 0; ok && b < kBreakLines; ++b) {
      for (int v = 0; ok && v < kBreakVertices; ++v)
        ok = GM_NewPtRec(v * 5.0 + 0.3, b * 2.0 + 0.7, 101.0, layer, 0, 0, &line[v], nullptr) == 0;
      ok = ok && GM_NewSetRec(layer, 0, kBreakVertices, line.data(), &set) == 0 && GM_PutSetSmoothFlag(set, 0) == 0;
    }
    const double boundary[] = {0, 0, 1000, 0, 1000, 1000, 0, 1000, 0, 0};
    ok = ok && GM_NewPlineRec(layer, 0, 5, boundary, &record) == 0;
    int network = 0;
    ok = ok && GM_DtmLink(layer, &network) == 0 && GM_ValidPoint(network) == 0;
    GM_ContextDestroy(context);
    if (!ok) {
      state.SkipWithError("the sized context ran out of objects");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * expected);
}
BENCHMARK(SurfaceInSizedContext)->Unit(benchmark::kMillisecond);

// Two surfaces of 100,000 scattered points each, one with a turned square boundary, in a context
// sized as the surface-to-surface volume sizes its own (five objects per vertex of both): both
// linked, the isopach of one against the other, its volumes and slope area. The counters give the
// seconds of each step; the goal is links and volumes together under a second.
void VolumeBetweenTwoSurfaces(benchmark::State& state) {
  constexpr int kEach = 100000;
  const int expected = 2 * kEach + 5;
  int context = 0, pile = 0, design = 0, result = 0, record = 0;
  if (GM_ContextCreate(&context) != 0 || GM_SetMaxObjects(0, 5 * expected, 5 * expected, 10000) != 0 ||
      GM_NewLayer(28, 17, 0, 1, 0, 1, 0, "Measured Pile", &pile) != 0 ||
      GM_NewLayer(32, 38, 0, 1, 0, 1, 0, "Design", &design) != 0 ||
      GM_NewLayer(28, 17, 0, 1, 0, 1, 0, "ISOPATCH", &result) != 0) {
    state.SkipWithError("context not made");
    return;
  }
  std::mt19937 random(5);
  std::uniform_real_distribution<double> along(0, 1000);
  bool ok = true;
  for (int i = 0; ok && i < kEach; ++i) {
    const double x = along(random), y = along(random);
    ok = GM_NewPtRec(x, y, 100 + 3 * std::sin(x * 0.01) * std::cos(y * 0.013), pile, 0, 0, &record, nullptr) == 0;
    const double u = along(random), v = along(random);
    ok = ok && GM_NewPtRec(u, v, 100 + 0.002 * u - 0.001 * v, design, 0, 0, &record, nullptr) == 0;
  }
  int boundary = 0;
  const double ring[] = {500, 20, 980, 500, 500, 980, 20, 500, 500, 20};
  ok = ok && GM_NewPlineRec(0, 0, 5, ring, &boundary) == 0;
  using Clock = std::chrono::steady_clock;
  double linking = 0, isopach = 0, volumes = 0;
  for (auto _ : state) {
    int network = 0;
    double lowest = 0, highest = 0, above = 0, below = 0, area = 0;
    const auto start = Clock::now();
    ok = ok && GM_DtmLink(pile, &network) == 0 && GM_DtmLink(design, &network) == 0;
    const auto linked = Clock::now();
    ok = ok && GM_ComputeDtmIsopach(0, design, pile, result, boundary, 0, 0, 0.0, &lowest, &highest) == 0;
    const auto made = Clock::now();
    ok = ok && GM_ComputeDtmVolumes(0, result, 0, 0, 0.0, lowest, highest, 0.0, 0.0, nullptr, nullptr, &above, &below,
                                    nullptr) == 0 &&
         GM_DtmSlopeArea(&area, result, 1, nullptr, nullptr) == 0;
    const auto done = Clock::now();
    linking += std::chrono::duration<double>(linked - start).count();
    isopach += std::chrono::duration<double>(made - linked).count();
    volumes += std::chrono::duration<double>(done - made).count();
    benchmark::DoNotOptimize(above + below + area);
  }
  GM_ContextDestroy(context);
  if (!ok) state.SkipWithError("a step failed");
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["link_s"] = linking / n;
  state.counters["isopach_s"] = isopach / n;
  state.counters["volumes_s"] = volumes / n;
}
BENCHMARK(VolumeBetweenTwoSurfaces)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
