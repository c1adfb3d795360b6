// The volume wizard's method 1 as the operator runs it on a large site: 200,000 "Surface" points
// and 10 break lines of 200 vertices against a design terrain model of about 100,000 triangles,
// inside five boundaries of 200 vertices each (every boundary a computation of its own). Goal:
// under 5 s (release build). The counters give the volumes and the peak resident memory.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "app/compute/volumes/VolumeWizard.h"
#include "app/geometry/surface/EngineSurface.h"
#include "app/geometry/surface/TinFile.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/surfaces/DesignSurfaces.h"
#include "platform/core/files/Paths.h"

namespace {

// Times a single ComputeVolumes(1) call, with the site held in memory and the design surface
// written to a temporary file and loaded from it. BenchSite puts itself in place as the surface
// site source while it lives, and BenchWizard swaps in a progress object that never cancels. The
// document services are installed before the document is made and put back after it is destroyed.
// All of this set-up lies outside the timed loop.
constexpr int kPoints = 200000, kBreakLines = 10, kLineVertices = 200, kBoundaries = 5, kBoundaryVertices = 200;

double Ground(double x, double y) { return 100 + 3 * std::sin(x * 0.01) * std::cos(y * 0.013); }

class BenchSite final : public CSurfaceSiteSource {
 public:
  // m_previous is declared last, so both containers are already constructed when this object is
  // handed out as the source. They are filled only afterwards, so nothing may ask for points or
  // lines until the constructor has finished.
  BenchSite() : m_previous(SetSurfaceSiteSource(this)) {
    // The fixed seed repeats the same points on each run, which keeps the volume counters
    // comparable.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> along(0, 1000);
    m_points.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i) {
      const double x = along(random), y = along(random);
      m_points.emplace_back(x, y, Ground(x, y));
    }
    for (int l = 0; l < kBreakLines; ++l) {
      std::vector<CLocation> line;
      for (int v = 0; v < kLineVertices; ++v) {
        // x runs from 100.3 to 896.3. The wave depends on v alone, so neighbouring lines stay
        // exactly 90 m apart in y and never cross.
        const double x = 100 + v * 4.0 + 0.3, y = 50 + l * 90.0 + 7 * std::sin(v * 0.1);
        line.emplace_back(x, y, Ground(x, y));
      }
      m_lines.push_back(std::move(line));
    }
  }
  ~BenchSite() override { SetSurfaceSiteSource(m_previous); }
  void CollectPoints(std::uint32_t, std::vector<CLocation>& out) override { out = m_points; }
  // A mask without the break line bit gets an empty list, not whatever the caller left in it.
  void CollectLines(std::uint32_t mask, int, std::vector<std::vector<CLocation>>& out) override {
    out.clear();
    if ((mask & kLinesBreaklines) != 0) out = m_lines;
  }
  // Ignores the mask: 200,000 points and 10 x 200 line vertices give 202,000.
  int CountSurfaceVertices(std::uint32_t) override { return kPoints + kBreakLines * kLineVertices; }

 private:
  std::vector<CLocation> m_points;
  std::vector<std::vector<CLocation>> m_lines;
  CSurfaceSiteSource* m_previous;
};

class NoCancel final : public CSurfaceProgress {
 public:
  void SetProgress(int) override {}
  bool CheckCancel() override { return false; }
};

// The wizard without its cancel dialog's window.
class BenchWizard : public marvek::compute::CFSVolumeWizard {
 public:
  using CFSVolumeWizard::CFSVolumeWizard;

 protected:
  std::unique_ptr<CSurfaceProgress> MakeProgress(CCancelDialog&) override { return std::make_unique<NoCancel>(); }
};

void BM_VolumeAgainstDesignInFiveBoundaries(benchmark::State& state) {
  BenchSite site;
  marvek::SurfaceDocumentServices services;
  marvek::DocumentServices* previous = marvek::SetDocumentServices(&services);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("marvek-bench-" + std::to_string(getpid()) + "-design.gxr");
  // 225 x 225 vertices 4.5 m apart: about 100,000 triangles over the site.
  auto document = std::make_unique<CFSDocument>();
  // 224 x 224 cells of two triangles make 100,352. The grid spans 224 x 4.5 = 1008 m from -2 to
  // 1006, so it covers every point between 0 and 1000.
  if (!WriteTinFile(path, tin_test::GridSurface({225, 225, -2, -2, 4.5, 4.5, 98, 0.001, 0.0005}), TinStoredOrder(false)) ||
      !document->LoadSurfaceModel(marvek::PathToCString(path), SurfaceSlot::kDesign)) {
    state.SkipWithError("design not loaded");
    marvek::SetDocumentServices(previous);
    return;
  }
  // Five rings of 200 vertices, 180 m across, on the ground.
  std::vector<std::unique_ptr<CPolyRecord>> lines;
  // Borrowed pointers: the records belong to `lines`, which has to outlive each wizard built on
  // them.
  std::vector<CPolyRecord*> boundaries;
  for (int b = 0; b < kBoundaries; ++b) {
    lines.push_back(std::make_unique<CPolyRecord>());
    // Centres at x = 110, 300, 490, 680 and 870 with a radius of 90 leave 10 m between
    // neighbouring rings, so no ground is counted twice.
    const double cx = 110 + b * 190.0, cy = 500;
    for (int v = 0; v < kBoundaryVertices; ++v) {
      const double a = 2 * 3.14159265358979 * v / kBoundaryVertices;
      const double x = cx + 90 * std::cos(a), y = cy + 90 * std::sin(a);
      lines.back()->AppendVertex(CLocation(x, y, Ground(x, y)));
    }
    boundaries.push_back(lines.back().get());
  }
  double cut = 0, fill = 0;
  for (auto _ : state) {
    BenchWizard wizard(boundaries);
    wizard.m_designOffset = 0;
    if (!wizard.ComputeVolumes(1)) {
      state.SkipWithError("the volume failed");
      break;
    }
    // Copied out because the wizard and its results end with the iteration.
    cut = wizard.Results().firstVolume;
    fill = wizard.Results().secondVolume;
  }
  state.counters["cut_m3"] = cut;
  state.counters["fill_m3"] = fill;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in kilobytes. It is the peak of the whole process so far, so the set-up
  // counts too.
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  // The document is emptied and destroyed while its services are still installed; `services` is a
  // local that must not stay registered after the return.
  document->DeleteContents();
  document.reset();
  marvek::SetDocumentServices(previous);
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}
BENCHMARK(BM_VolumeAgainstDesignInFiveBoundaries)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
