// A measured surface of 100,000 points and 500 break lines of 200 vertices each, made as point and
// set records the way a surface loads site data, in a context sized as the volume computations
// size theirs: five objects per expected vertex, then linked into a network. The run fails if the
// context runs out.

#include <benchmark/benchmark.h>

#include <cmath>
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

}  // namespace
