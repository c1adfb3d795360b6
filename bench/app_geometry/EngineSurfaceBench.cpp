// The engine surface: 100,000 scattered points and 500 break lines of 200 vertices loaded into
// an engine layer, triangulated and read back, and written as a terrain-model file; and the
// surface-to-surface volume of a site of 100,000 points against a design terrain model of about
// 100,000 vertices, as the volume wizard runs it. The counters give the seconds of each step.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/geometry/engine/EngineContext.h"
#include "app/geometry/surface/EngineSurface.h"
#include "app/geometry/surface/TinFile.h"
#include "app/geometry/surface/VolumeComputations.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "platform/core/files/Paths.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// The process id keeps two runs at the same time from writing to one file.
std::filesystem::path TempPath(const char* name) {
  return std::filesystem::temp_directory_path() / ("marvek-bench-" + std::to_string(getpid()) + name);
}

// Scattered points over 1000 x 1000 m.
CTriVertexArray ScatteredPoints(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> along(0, 1000);
  CTriVertexArray points;
  // The array starts empty with count as its growth step, so that filling it need not reallocate
  // again and again.
  points.SetSize(0, count);
  for (int i = 0; i < count; ++i) {
    const double x = along(random), y = along(random);
    points.Add(CTriVertex{x, y, 100 + 3 * std::sin(x * 0.01) * std::cos(y * 0.013)});
  }
  return points;
}

// The site: its "Surface" points and no lines.
class BenchSite final : public CSurfaceSiteSource {
 public:
  // Building the object installs it as the site source and remembers the one it replaces; the
  // destructor puts that one back. Nested sources must therefore be destroyed in reverse order of
  // creation. The points are copied, so the array passed in may be a temporary.
  explicit BenchSite(const CTriVertexArray& points) : m_previous(SetSurfaceSiteSource(this)) {
    for (int i = 0; i < points.GetSize(); ++i) m_points.emplace_back(points[i].x, points[i].y, points[i].z);
  }
  ~BenchSite() override { SetSurfaceSiteSource(m_previous); }
  void CollectPoints(std::uint32_t, std::vector<CLocation>& out) override { out = m_points; }
  void CollectLines(std::uint32_t, int, std::vector<std::vector<CLocation>>& out) override { out.clear(); }
  // With no lines on the site, the points are all its vertices.
  int CountSurfaceVertices(std::uint32_t) override { return static_cast<int>(m_points.size()); }

 private:
  std::vector<CLocation> m_points;
  CSurfaceSiteSource* m_previous;
};

class NoCancel final : public CSurfaceProgress {
 public:
  void SetProgress(int) override {}
  // Never cancelling lets each volume run to its end, so passes are comparable.
  bool CheckCancel() override { return false; }
};

// Each pass builds a new context and surface and runs the steps in turn. ok carries the first
// failure forward: through the && chain, every later step is skipped.
void BM_EngineSurfaceLoadReadSave(benchmark::State& state) {
  constexpr int kPoints = 100000, kLines = 500, kLineVertices = 200;
  const CTriVertexArray points = ScatteredPoints(kPoints, 5);
  // Break lines in 5 columns of 100 rows, 200 vertices 1 m apart, winding slightly.
  std::vector<CTriVertexArray> lines(kLines);
  for (int l = 0; l < kLines; ++l) {
    const double x0 = (l % 5) * 200.0, y0 = (l / 5) * 10.0 + 3.3;
    for (int v = 0; v < kLineVertices; ++v)
      lines[static_cast<std::size_t>(l)].Add(CTriVertex{x0 + v * 0.99 + 0.4, y0 + std::sin(v * 0.1), 101.0});
  }
  const std::filesystem::path path = TempPath("engine.gxr");
  double load = 0, read = 0, save = 0;
  bool ok = true;
  for (auto _ : state) {
    CEngineContext context;
    // The argument is five for each of the 200,000 vertices fed in, 1,000,000 here. The context is
    // declared before the surface and so is destroyed after it.
    ok = context.Create(5 * (kPoints + kLines * kLineVertices));
    if (!ok) break;
    CFSSurfaceVx surface(u"Measured Pile", 28, 17);
    const auto start = Clock::now();
    ok = surface.AddPoints(points, nullptr);
    for (const CTriVertexArray& line : lines) ok = ok && surface.AddBreakLine(line);
    const auto loaded = Clock::now();
    ok = ok && surface.ReadTriangulation(false);
    const auto readBack = Clock::now();
    ok = ok && surface.SaveTinFile(marvek::PathToCString(path));
    const auto saved = Clock::now();
    load += Seconds(start, loaded), read += Seconds(loaded, readBack), save += Seconds(readBack, saved);
    if (!ok) break;
    state.counters["vertices"] = surface.GetVertexCount();
    state.counters["triangles"] = surface.GetTriangleCount();
  }
  std::filesystem::remove(path);
  // The benchmark library accepts a loop left early only if the run is marked as skipped, so both
  // breaks above rely on this call.
  if (!ok) state.SkipWithError("a step failed");
  // At least 1, so the averages below never divide by zero.
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["load_s"] = load / n;
  state.counters["link_and_read_s"] = read / n;
  state.counters["save_s"] = save / n;
}
// Wall time is reported, the same basis as the steady_clock counters.
BENCHMARK(BM_EngineSurfaceLoadReadSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SurfaceToSurfaceVolume(benchmark::State& state) {
  BenchSite site(ScatteredPoints(100000, 7));
  const std::filesystem::path path = TempPath("design.gxr");
  // 317 x 317 vertices 3.2 m apart over the site and a little beyond.
  const bool written = WriteTinFile(path, tin_test::GridSurface({317, 317, -5, -5, 3.2, 3.2, 99, 0.002, -0.001}),
                                    TinStoredOrder(false));
  CTinFile design;
  if (!written || !design.Load(path, false)) {
    state.SkipWithError("design not written");
    return;
  }
  // A diamond with both diagonals 960 m long, enclosing 960 * 960 / 2 = 460,800 m2. Its corners
  // stay 20 m inside the square over which the site points are scattered.
  CTriVertexArray boundary;
  for (const CTriVertex& v : {CTriVertex{500, 20, 100}, CTriVertex{980, 500, 100}, CTriVertex{500, 980, 100},
                              CTriVertex{20, 500, 100}})
    boundary.Add(v);
  NoCancel progress;
  double v1 = 0, v2 = 0, area = 0;
  for (auto _ : state) {
    if (!ComputeSurfaceToSurfaceVolume(boundary, design, 0, progress, v1, v2, area)) {
      state.SkipWithError("the volume failed");
      break;
    }
  }
  std::filesystem::remove(path);
  // The volumes are as the last call left them, not averages over the passes.
  state.counters["volume1_m3"] = v1;
  state.counters["volume2_m3"] = v2;
}
BENCHMARK(BM_SurfaceToSurfaceVolume)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
