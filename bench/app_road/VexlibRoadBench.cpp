// Length and offset of the 100,000 points of the engine's station benchmark (within 50 m of a
// horizontal alignment of 50 elements) through the road object's GetLengthOffset, against the
// engine's own call for the same points. Goal: the road object within 20 % of the engine.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/road/VexlibRoad.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/AlignmentBuilder.h"

namespace {

namespace fs = std::filesystem;

void LengthAndOffsetOfPoints(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / "bench_vexlib_road";
  fs::create_directories(folder);
  int context = 0;
  GM_ContextCreate(&context);
  const int alignment = marvek::designengine::testing::SaveAlignment(
      "BENCH", 5000, 5000, 60, 0, marvek::designengine::testing::FiftyElements());
  int road = -1, out = 0;
  if (alignment < 0 || GM_SaveRoad("Bench", "", alignment, &road, nullptr) != 0 ||
      GM_WriteProject(0, (folder / "bench.pro").string().c_str(), &out) != 0) {
    state.SkipWithError("project not made");
    GM_ContextDestroy(context);
    return;
  }
  GM_ContextDestroy(context);

  CVexlibRoad vexlib;
  if (!vexlib.Open(CString::FromUtf8(folder.string() + "/"))) {
    state.SkipWithError("project not opened");
    return;
  }
  int handle = -1, polyline = vexlib.GetAlignmentPolyline();
  vexlib.GetAlignmentHandle(handle);
  const std::vector<std::array<double, 2>> points = marvek::designengine::testing::PointsNear(
      polyline, vexlib.GetStartLength(), vexlib.GetEndLength(), 100000);
  double engine = 0, object = 0;
  int failures = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& p : points) {
      double offset, station;
      int zone;
      failures += GM_LocatePointSarnicHal(p[0], p[1], handle, &offset, &station, &zone) != 0;
    }
    auto t1 = std::chrono::steady_clock::now();
    for (const auto& p : points) {
      double length, offset;
      failures += !vexlib.GetLengthOffset(CLocation(p[0], p[1], 0), length, offset);
    }
    auto t2 = std::chrono::steady_clock::now();
    engine += std::chrono::duration<double>(t1 - t0).count();
    object += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["engine_s"] = engine / static_cast<double>(state.iterations());
  state.counters["road_s"] = object / static_cast<double>(state.iterations());
  state.counters["road_over_engine"] = engine > 0 ? object / engine : 0;
  state.counters["failures"] = failures;
  vexlib.Close();
  fs::remove_all(folder);
}

BENCHMARK(LengthAndOffsetOfPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
