// 1,000 paints of the 55 x 400 light bar, its value changing between the three classes so that
// each paint lights other shapes. Goal: under 1 ms per paint (release build).

#include <benchmark/benchmark.h>

#include "app/fieldwork/LaserDisplays.h"
#include "app/ui/ScreenGeometry.h"
#include "platform/ui/UiKernel.h"

namespace {

constexpr int kPaints = 1000;

void BM_LightBarPaints(benchmark::State& state) {
  SetLogicalScreenSize();
  CWnd parent;
  parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 320, 480}, nullptr, 0);
  {
    FSLaserCutFillBar bar(FALSE);
    bar.Create(nullptr, u"Laser", WS_CHILD | WS_VISIBLE, CRect(0, 0, 55, 400), &parent, 1);
    const double values[] = {0.25, 0.0, -0.25};
    for (auto _ : state) {
      for (int i = 0; i < kPaints; ++i) {
        bar.GetCutFillItem().SetValue(values[i % 3]);
        bar.UpdateWindow();
      }
    }
    state.SetItemsProcessed(state.iterations() * kPaints);
  }
  parent.DestroyWindow();
  marvek::ui::ResetWindowSystem();
}
BENCHMARK(BM_LightBarPaints)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
