// Position updates of the measure mode over a design surface of 200,000 triangles (a grid of
// 201 x 501 vertices 0.5 m apart): each of 10,000 positions of a walk over the model goes through
// the mode's OnPosition (the design and reference elevations, the field-work values and the bars
// subscribed to them, the rubber band). "p99_ms" is the 99th percentile of one update. Goal: p99
// under 5 ms (release build).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/fieldwork/MeasureMode.h"
#include "app/geometry/surface/TinFile.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/surfaces/DesignSurfaces.h"
#include "app/ui/ScreenGeometry.h"
#include "platform/core/files/Paths.h"
#include "platform/ui/UiKernel.h"

namespace {

namespace fs = std::filesystem;
constexpr int kPositions = 10000;
constexpr double kX0 = 480000, kY0 = 5200000;

struct MeasuringScreen {
  marvek::SurfaceDocumentServices services;
  CFSDocument document;
  fs::path folder = fs::temp_directory_path() / "bench-measure-position";
  CFSMeasureMode mode;
  MeasuringScreen() {
    SetLogicalScreenSize();
    fs::create_directories(folder);
    const fs::path model = folder / "design.gxr";
    WriteTinFile(model, tin_test::GridSurface({201, 501, kX0, kY0, 0.5, 0.5, 120}), TinCoordinateOrder::kYFirst);
    marvek::SetDocumentServices(&services);
    document.CreateJob(CString((folder / "internal.fsj").u16string().c_str()));
    document.LoadSurfaceModel(marvek::PathToCString(model), SurfaceSlot::kDesign);
    mode.Create();
    marvek::ui::PumpPending();
  }
  ~MeasuringScreen() {
    mode.Exit();
    document.DeleteContents();
    marvek::ui::ResetWindowSystem();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

void BM_MeasureModePositions(benchmark::State& state) {
  MeasuringScreen screen;
  const std::int32_t record = 1;
  std::vector<double> ms;
  ms.reserve(kPositions);
  for (auto _ : state) {
    ms.clear();
    for (int i = 0; i < kPositions; ++i) {
      // A walk of 1 cm steps to and fro across the model.
      const CLocation at(kX0 + 1 + (i % 9000) * 0.01, kY0 + 10 + (i / 100) * 0.5, 121.0);
      const auto start = std::chrono::steady_clock::now();
      screen.mode.OnPosition(&record, &at, 0, 1);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    marvek::ui::PumpPending();
  }
  std::sort(ms.begin(), ms.end());
  state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
  state.counters["mean_ms"] = [&] {
    double sum = 0;
    for (double v : ms) sum += v;
    return sum / static_cast<double>(ms.size());
  }();
}
BENCHMARK(BM_MeasureModePositions)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
