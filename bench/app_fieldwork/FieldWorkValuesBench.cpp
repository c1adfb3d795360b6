// 10,000 position updates through the field-work values: per update the seven setters a
// measuring screen calls (navigation, ahead/back, station/offset, cut/fill, design and measured
// elevation, vertical offset) wake 22 selection toolbars, whose posted values are then set into
// their shown bars. The toolbars are hidden windows: painting is the toolkit's cost, measured
// with the toolkit. Goal: under 100 us per update (release build).

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "app/fieldwork/FieldWorkValues.h"
#include "app/fieldwork/SelectionToolbar.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/ui/ScreenGeometry.h"
#include "platform/ui/UiKernel.h"

namespace {

constexpr int kBars = 22;
constexpr int kUpdates = 10000;

struct Screen {
  Screen() {
    SetLogicalScreenSize();
    parent.CreateEx(0, nullptr, u"", WS_POPUP, RECT{0, 0, 320, 240}, nullptr, 0);
    line->SetFromPoints({CLocation(0, 0), CLocation(0, 1000)});
    for (int i = 0; i < kBars; ++i) {
      bars[i] = std::make_unique<CFSSelectionToolbar>();
      bars[i]->Attach(&values, nullptr);
      bars[i]->Create(nullptr, u"Selection", WS_CHILD, CRect(0, 0, 318, 26), &parent,
                      static_cast<UINT>(800 + i));
      bars[i]->ShowEntry(i % 5);  // target, ahead/back, station/offset and two cut/fill displays
    }
    marvek::ui::PumpPending();
  }
  ~Screen() {
    for (auto& bar : bars) bar.reset();
    parent.DestroyWindow();
    marvek::ui::ResetWindowSystem();
  }

  CFieldWorkValues values;
  CWnd parent;
  ZtRefPtr<CPolyAlignment> line{new CPolyAlignment};
  std::array<std::unique_ptr<CFSSelectionToolbar>, kBars> bars;
};

void BM_PositionUpdates(benchmark::State& state) {
  Screen screen;
  CFieldWorkValues& v = screen.values;
  const CLocation target(5, 500, 100);
  for (auto _ : state) {
    for (int i = 0; i < kUpdates; ++i) {
      const CLocation position(0.01 * i, 0.05 * i, 100.0 + 0.001 * i);
      v.SetNavigation(position, target);
      v.SetAheadBackInOut(target.y - position.y, target.x - position.x);
      v.SetStationOffset(screen.line, position.y, position.x);
      v.SetCutFill(position.z - 100.0);
      v.SetDesignElevation(100.0);
      v.SetMeasuredElevation(position.z);
      v.SetVerticalOffset(0.05, true);
      marvek::ui::PumpPending();
    }
  }
  state.SetItemsProcessed(state.iterations() * kUpdates);
  state.counters["us_per_update"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kUpdates,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PositionUpdates)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
