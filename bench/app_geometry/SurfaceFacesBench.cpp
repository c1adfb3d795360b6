// The own surface built from 200,000 triangle faces (a drawing's 3-D faces, in shuffled order)
// and written; contours of a terrain-model file of 1,000,000 triangles at 20 levels. Peak memory
// is the process's resident peak after the runs (getrusage), which includes the model the
// benchmarks hold.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include "app/geometry/surface/ContourSet.h"
#include "app/geometry/surface/Delaunay.h"
#include "app/geometry/surface/TinFile.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "app/sitedata/heap/SharedHeap.h"
#include "platform/core/files/Paths.h"

namespace {

// Linux gives ru_maxrss in KiB, so 2,048,000 becomes 2000 MiB. The peak never falls during a
// process, so a benchmark's figure also includes whatever earlier ones reached. If getrusage
// fails, the zeroed struct yields 0.
double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// 250 x 400 cells, two faces a cell, in shuffled order.
const CTriangleFaceArray& Faces() {
  // Built once on first use and shared by the benchmarks below, which fetch it before their timed
  // loops.
  static const CTriangleFaceArray faces = [] {
    CTriangleFaceArray out;
    // Corners come from the grid indices by one formula, so faces that share a corner get
    // bit-identical coordinates. All of them lie on one sloping plane.
    const auto at = [](int i, int j) { return CTriVertex{480000 + 2.0 * i, 5200000 + 2.0 * j, 100 + 0.01 * i + 0.02 * j}; };
    for (int j = 0; j < 400; ++j) {
      for (int i = 0; i < 250; ++i) {
        // The two faces share the diagonal from (i, j + 1) to (i + 1, j) and are wound the same
        // way, clockwise with x to the right and y up.
        out.push_back(MakeTriangleFace(at(i, j), at(i, j + 1), at(i + 1, j)));
        out.push_back(MakeTriangleFace(at(i + 1, j + 1), at(i + 1, j), at(i, j + 1)));
      }
    }
    // Shuffling scatters neighbouring faces through the list, so the build cannot profit from grid
    // order; the fixed seed repeats the order from run to run.
    std::shuffle(out.begin(), out.end(), std::mt19937(5));
    return out;
  }();
  return faces;
}

std::filesystem::path TempPath(const char* name) {
  return std::filesystem::temp_directory_path() / ("marvek-bench-" + std::to_string(getpid()) + name);
}

void BM_BuildFromFaces(benchmark::State& state) {
  const CTriangleFaceArray& faces = Faces();
  // One object serves all passes, so from the second on BuildFromFaces starts from what the
  // previous pass left.
  CFSDelaunay tin;
  for (auto _ : state) benchmark::DoNotOptimize(tin.BuildFromFaces(faces));
  state.counters["faces"] = static_cast<double>(faces.size());
  state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_BuildFromFaces)->Unit(benchmark::kMillisecond);

void BM_WriteFacesAsTinFile(benchmark::State& state) {
  const CTriangleFaceArray& faces = Faces();
  const auto path = TempPath("-faces.gxr");
  CFSDelaunay tin;
  for (auto _ : state) {
    // Every pass writes to the same path, so later passes meet an existing file; it is removed
    // only after timing.
    benchmark::DoNotOptimize(CFSDelaunay::WriteFacesAsTinFile(faces, tin, marvek::PathToCString(path)));
  }
  std::filesystem::remove(path);
  state.counters["faces"] = static_cast<double>(faces.size());
}
BENCHMARK(BM_WriteFacesAsTinFile)->Unit(benchmark::kMillisecond);

// A grid of 501 x 1,001 vertices, 1,000,000 triangles, rising 40 m over the model.
const std::filesystem::path& MillionTriangleFile() {
  // The first caller writes the file and later ones reuse it. Both contour benchmarks ask for it
  // before their loops, which keeps the writing out of their times.
  static const std::filesystem::path path = [] {
    const auto p = TempPath("-contours.gxr");
    WriteTinFile(p, tin_test::GridSurface({501, 1001, 480000, 5200000, 0.5, 0.5, 120, 0.03, 0.05}),
                 TinCoordinateOrder::kYFirst);
    return p;
  }();
  return path;
}

void BM_ContourTrianglesFromFile(benchmark::State& state) {
  marvek::StartSharedHeaps();
  CTinFile file;
  file.Load(MillionTriangleFile(), false);
  for (auto _ : state) {
    // A new set each pass makes every build start empty, and it is destroyed before the shared
    // heaps are stopped.
    CContourSet set;
    benchmark::DoNotOptimize(set.BuildFromTin(file));
  }
  state.counters["triangles"] = static_cast<double>(file.Header().triangles.count);
  state.counters["peak_MiB"] = PeakMiB();
  marvek::StopSharedHeaps();
}
BENCHMARK(BM_ContourTrianglesFromFile)->Unit(benchmark::kMillisecond);

void BM_ContoursAtTwentyLevels(benchmark::State& state) {
  marvek::StartSharedHeaps();
  {
    // The enclosing block ends the life of file and set before StopSharedHeaps runs. The counters
    // are therefore read inside it.
    CTinFile file;
    file.Load(MillionTriangleFile(), false);
    CContourSet set;
    set.BuildFromTin(file);
    // The triangles are taken from the file once, beforehand, so only Generate is timed,
    // repeatedly on the same set.
    for (auto _ : state) benchmark::DoNotOptimize(set.Generate(0.1));
    state.counters["levels"] = static_cast<double>(set.GetLevels().size());
    state.counters["segments"] = static_cast<double>(set.GetContours().size());
    state.counters["peak_MiB"] = PeakMiB();
  }
  marvek::StopSharedHeaps();
}
BENCHMARK(BM_ContoursAtTwentyLevels)->Unit(benchmark::kMillisecond);

}  // namespace
