// The compute screens' area and volume in a boundary, which the operator waits for: a boundary of
// 10,000 vertices closed (the self-crossing test, then the area and perimeter; goal under 100 ms),
// and the volume between two terrain models of about 100,000 points each inside a boundary of 200
// vertices (goal under 3 s; release build). The counters give the results.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/compute/cogo/DesignTests.h"
#include "app/geometry/surface/TinFile.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "app/modes/pickers/SelectionComponents.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/surfaces/DesignSurfaces.h"
#include "platform/core/files/Paths.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/Display.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/UiKernel.h"

namespace {

constexpr double kTurn = 6.283185307179586;

// A wavy ring of `count` vertices around (cx, cy), at survey coordinates.
std::vector<CLocation> Ring(int count, double cx, double cy, double radius) {
  std::vector<CLocation> ring;
  ring.reserve(static_cast<std::size_t>(count));
  for (int v = 0; v < count; ++v) {
    const double a = kTurn * v / count, r = radius * (1 + 0.05 * std::sin(17 * a));
    ring.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a), 100);
  }
  return ring;
}

void BM_CloseABoundaryOf10000Vertices(benchmark::State& state) {
  const std::vector<CLocation> ring = Ring(10000, 500000, 5000000, 300);
  double area = 0, perimeter = 0;
  bool crosses = true;
  for (auto _ : state) {
    crosses = OutlineCrossesItself(ring, true);
    OutlineAreaAndPerimeter(ring, area, perimeter);
    benchmark::DoNotOptimize(area);
  }
  state.counters["area_m2"] = area;
  state.counters["perimeter_m"] = perimeter;
  state.counters["crosses"] = crosses ? 1 : 0;
}
BENCHMARK(BM_CloseABoundaryOf10000Vertices)->Unit(benchmark::kMillisecond);

void BM_VolumeBetweenTwoSurfacesInABoundary(benchmark::State& state) {
  // The computation runs under its cancel dialog: a headless display and the dialog layouts for
  // its window (without it the computation counts as cancelled).
  const marvek::ui::ScopedTestFont font;
  marvek::ui::HeadlessDisplay display;
  marvek::ui::Display* displayBefore = marvek::ui::CurrentDisplay();
  marvek::ui::SetDisplay(&display);
  marvek::ui::RegisterStandardControls();
  std::string error;
  const std::shared_ptr<const marvek::LanguageFile> texts =
      marvek::LanguageFile::Load((marvek::testing::BinaryDir() / "bin" / "Marvek_PC.ltk").string(), error);
  const std::shared_ptr<const marvek::LanguageFile> textsBefore = marvek::CurrentLanguageFile();
  marvek::SetCurrentLanguageFile(texts);
  marvek::ui::SetDialogResources(texts.get());
  marvek::SurfaceDocumentServices services;
  marvek::DocumentServices* previous = marvek::SetDocumentServices(&services);
  const auto folder = std::filesystem::temp_directory_path() / ("marvek-bench-" + std::to_string(getpid()) + "-volume");
  std::filesystem::create_directories(folder);
  auto document = std::make_unique<CFSDocument>();
  // 317 x 317 vertices 3.2 m apart (100,489 points) each: a tilted design over a gentler second.
  const bool loaded =
      WriteTinFile(folder / "design.gxr", tin_test::GridSurface({317, 317, 0, 0, 3.2, 3.2, 100, 0.004, 0.002}),
                   TinStoredOrder(false)) &&
      WriteTinFile(folder / "second.gxr", tin_test::GridSurface({317, 317, 1, 1, 3.2, 3.2, 99, -0.001, 0.003}),
                   TinStoredOrder(false)) &&
      document->LoadSurfaceModel(marvek::PathToCString(folder / "design.gxr"), SurfaceSlot::kDesign) &&
      document->LoadSurfaceModel(marvek::PathToCString(folder / "second.gxr"), SurfaceSlot::kSecondDesign);
  CTriVertexArray boundary;
  for (const CLocation& v : Ring(200, 510, 500, 400)) boundary.Add(CTriVertex{v.x, v.y, 0});
  marvek::compute::BoundaryVolumes volumes;
  if (!texts) state.SkipWithError(("the language file did not load: " + error).c_str());
  else if (!loaded) state.SkipWithError("the surfaces did not load");
  for (auto _ : state) {
    if (!texts || !loaded) break;
    if (!marvek::compute::ComputeVolumeInBoundary(*document, boundary, volumes)) {
      state.SkipWithError("the volume failed");
      break;
    }
  }
  state.counters["above_m3"] = volumes.first;
  state.counters["below_m3"] = volumes.second;
  document->DeleteContents();
  document.reset();
  marvek::SetDocumentServices(previous);
  marvek::ui::ResetWindowSystem();
  marvek::ui::SetDialogResources(nullptr);
  marvek::SetCurrentLanguageFile(textsBefore);
  marvek::ui::SetDisplay(displayBefore);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_VolumeBetweenTwoSurfacesInABoundary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
