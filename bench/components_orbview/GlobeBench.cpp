// Rebuilds and repaints of the globe picture into a memory surface.
#include <benchmark/benchmark.h>

#include "components/orbview/globe/Globe.h"
#include "components/orbview/tests/MemorySurface.h"

namespace {

using marvek::orbview::Globe;

void Paint(benchmark::State& state, double zoom, bool rebuild) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Globe globe;
  globe.properties.centralLatitude = 0.8;
  globe.properties.centralLongitude = 0.2;
  globe.properties.zoomFactor = zoom;
  marvek::orbview::MemorySurface surface(w, h);
  const RECT bounds{0, 0, w, h};
  globe.Draw(surface.dc, bounds);
  for (auto _ : state) {
    globe.rebuild = rebuild;
    benchmark::DoNotOptimize(globe.Draw(surface.dc, bounds));
  }
}

void BM_GlobeRebuild(benchmark::State& state) { Paint(state, 1.0, true); }
BENCHMARK(BM_GlobeRebuild)->Args({320, 240})->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_GlobeRebuildZoom1000(benchmark::State& state) { Paint(state, 1000.0, true); }
BENCHMARK(BM_GlobeRebuildZoom1000)->Args({800, 600})->Unit(benchmark::kMillisecond);

void BM_GlobeRebuildZoom10000(benchmark::State& state) { Paint(state, 10000.0, true); }
BENCHMARK(BM_GlobeRebuildZoom10000)->Args({800, 600})->Unit(benchmark::kMillisecond);

// The largest zooms: a rebuild's work follows the pixels it shows, not the globe's size.
void BM_GlobeRebuildZoomMillion(benchmark::State& state) { Paint(state, 1.0e6, true); }
BENCHMARK(BM_GlobeRebuildZoomMillion)->Args({320, 240})->Unit(benchmark::kMillisecond);

void BM_GlobeRepaintCached(benchmark::State& state) { Paint(state, 1.0, false); }
BENCHMARK(BM_GlobeRepaintCached)->Args({800, 600})->Unit(benchmark::kMillisecond);

}  // namespace
