// A new design from the measured surface of a large site, which the operator waits for: the
// terrain model of 500,000 "Surface" points written, and the same points merged into a design
// terrain model of about 100,000 triangles inside five piles of 200 vertices. The counters give
// the vertices written and the peak resident memory (release build). Measured on a loaded machine:
// the design of 500,000 points 13 s (most of it in reading the triangulation back through the
// selection by the surface's box), the merge 4.7 s (108,647 vertices), peak memory 560 MB.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "app/compute/volumes/MeasuredDesign.h"
#include "app/geometry/surface/TinFile.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/surfaces/DesignSurfaces.h"
#include "app/surfaces/MeasuredDataExport.h"
#include "platform/core/files/Paths.h"

namespace {

constexpr int kPoints = 500000, kPiles = 5, kPileVertices = 200;

double Ground(double x, double y) { return 100 + 3 * std::sin(x * 0.01) * std::cos(y * 0.013); }

// A site of 500,000 "Surface" points scattered over 1,000 x 1,000 m, and a design terrain model
// of 225 x 225 vertices 4.5 m apart under it; made once for both benchmarks.
struct MeasuredSite {
  MeasuredSite() : previous(marvek::SetDocumentServices(&services)) {
    folder = std::filesystem::temp_directory_path() / ("marvek-bench-" + std::to_string(getpid()) + "-measured");
    std::filesystem::create_directories(folder);
    document = std::make_unique<CFSDocument>();
    std::int32_t layer = -1;
    document->GetSurfaceLayerId(true, layer);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> along(0, 1000);
    for (int i = 0; i < kPoints; ++i) {
      const double x = along(random), y = along(random);
      document->AddPoint(layer, CLocation(x, y, Ground(x, y)), CString(u"S") + CString(std::to_string(i + 1).c_str()),
                         CString());
    }
    const std::filesystem::path design = folder / "design.gxr";
    loaded = WriteTinFile(design, tin_test::GridSurface({225, 225, -2, -2, 4.5, 4.5, 98, 0.001, 0.0005}),
                          TinStoredOrder(false)) &&
             document->LoadSurfaceModel(marvek::PathToCString(design), SurfaceSlot::kDesign);
    for (int p = 0; p < kPiles; ++p) {
      lines.push_back(std::make_unique<CPolyRecord>());
      const double cx = 110 + p * 190.0, cy = 500;
      for (int v = 0; v < kPileVertices; ++v) {
        const double a = 2 * 3.14159265358979 * v / kPileVertices;
        const double x = cx + 90 * std::cos(a), y = cy + 90 * std::sin(a);
        lines.back()->AppendVertex(CLocation(x, y, Ground(x, y)));
      }
      piles.Add(lines.back().get());
    }
  }

  marvek::SurfaceDocumentServices services;
  marvek::DocumentServices* previous;
  std::filesystem::path folder;
  std::unique_ptr<CFSDocument> document;
  std::vector<std::unique_ptr<CPolyRecord>> lines;
  CFSSelectBoundaryDlg::LineArray piles;
  bool loaded = false;
};

// Kept to the end of the run; only its folder is removed at exit (the document's teardown at
// static destruction would outlive the program's registries).
MeasuredSite& TheSite() {
  static MeasuredSite* site = [] {
    auto* made = new MeasuredSite;
    static std::filesystem::path folder = made->folder;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    return made;
  }();
  return *site;
}

void Report(benchmark::State& state, const std::filesystem::path& written) {
  CTinFile model;
  state.counters["vertices"] = model.Load(marvek::PathToCString(written), false) ? model.Header().vertices.count : 0;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_DesignFromAMeasuredSurfaceOf500000Points(benchmark::State& state) {
  MeasuredSite& site = TheSite();
  const std::filesystem::path path = site.folder / "measured.gxr";
  for (auto _ : state) {
    if (!marvek::SaveMeasuredSurface(*site.document, marvek::PathToCString(path))) {
      state.SkipWithError("the surface was not written");
      return;
    }
  }
  Report(state, path);
}
BENCHMARK(BM_DesignFromAMeasuredSurfaceOf500000Points)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_MergeFivePilesIntoTheDesign(benchmark::State& state) {
  MeasuredSite& site = TheSite();
  if (!site.loaded) {
    state.SkipWithError("design not loaded");
    return;
  }
  const std::filesystem::path path = site.folder / "merged.gxr";
  for (auto _ : state) {
    if (!marvek::compute::MergeIntoDesignSurface(*site.document, site.piles, marvek::PathToCString(path))) {
      state.SkipWithError("the merge failed");
      return;
    }
  }
  Report(state, path);
}
BENCHMARK(BM_MergeFivePilesIntoTheDesign)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
