// The alignment layer's worker drawing a 50 km alignment (500 legs of 100 m, bending 5 m left
// and right) with its ticks, at three zooms of a 320 x 240 plan view: the whole alignment, 5 km
// and 500 m about its middle. One iteration is one pass, from the kick to the worker's rest;
// the station cache is kept between passes as it is between redraws at one scale.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/map/AlignmentLayer.h"
#include "app/modes/map/GlobalMap.h"

namespace {

class NullWindow : public CMapControlLink {
 public:
  int GetViewType() const override { return kPlanView; }
  const void* GetMapDialog() const override { return nullptr; }
  bool IsDialogSwitchedOff() const override { return false; }
  void SendRedraw() override {}
  void InvalidateView(const RECT*) override {}
};

void BM_AlignmentLayerPass50km(benchmark::State& state) {
  const double width = static_cast<double>(state.range(0));
  CFSMap map;
  map.SetViewSize(320, 240, kPlanView);
  Extents2D box;
  box.Set(width * 0.375, -width * 0.375, 25000.0 - width / 2.0, 25000.0 + width / 2.0);
  map.ZoomViewToWindow(box, false, kPlanView);

  std::vector<CLocation> points;
  for (int i = 0; i <= 500; ++i) points.emplace_back(i * 100.0, (i % 2) ? 5.0 : -5.0, 100.0);
  ZtRefPtr<CPolyAlignment> line(new CPolyAlignment());
  line->SetFromPoints(points);
  line->Update();

  NullWindow window;
  CFSAlignmentBitmap layer(&map);
  layer.SetWindow(&window);
  layer.SetDesignObjects(ZtRefPtr<CAlignment>(line.Get()));
  layer.SetTickSource(ZtRefPtr<CAlignment>(line.Get()), true);
  layer.SetLayerView(map.GetViewConverter(kPlanView), 320, 240);
  layer.WaitUntilIdle(60000);
  const auto before = layer.GetCounters();
  for (auto _ : state) {
    layer.RestartDrawing();
    layer.WaitUntilIdle(60000);
  }
  const auto after = layer.GetCounters();
  const double passes = static_cast<double>(after.passes - before.passes);
  if (passes > 0) {
    state.counters["ticks"] = static_cast<double>(after.ticks - before.ticks) / passes;
    state.counters["objects"] = static_cast<double>(after.objects - before.objects) / passes;
    state.counters["computed"] = static_cast<double>(after.positionsComputed - before.positionsComputed) / passes;
  }
}
BENCHMARK(BM_AlignmentLayerPass50km)->Arg(52000)->Arg(5000)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
