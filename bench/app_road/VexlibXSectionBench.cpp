// Design elevations of 10,000 random positions over a 2 km road of two roadways, templates every
// 50 m with 12 nodes a side, through the road object's GetDesignElevation with a fresh
// cross-section each (the section cache emptied before every call). Goal: a mean under 1 ms and a
// 99th percentile under 5 ms per position.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/road/VexlibRoad.h"
#include "app/road/VexlibXSection.h"
#include "common/values/NullValue.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/AlignmentBuilder.h"
#include "outside/designengine/tests/TemplateBuilder.h"

namespace {

namespace fs = std::filesystem;
namespace de = marvek::designengine::testing;

constexpr double kLength = 2000, kSpacing = 50, kRampOffset = 30;

// One roadway's profile, level at `elevation`; its handle.
int Profile(const std::string& name, double elevation) {
  const double pairs[] = {0, elevation, kLength, elevation};
  int record = 0, vertical = -1;
  GM_NewPlineRec(0, 1, 2, pairs, &record);
  GM_PutRecName(record, 81, name.c_str());
  GM_SaveVal(record, &vertical);
  return vertical;
}

// A road shape of 12 nodes out to 5.5 m, its grade changing with `k`.
std::vector<de::ShapePoint> Surface(int k) {
  std::vector<de::ShapePoint> points;
  for (int i = 0; i < 12; ++i) points.push_back({0.5 * i, -0.02 * 0.5 * i - 0.001 * (k % 7) * i, i == 0 ? "CL" : "N"});
  return points;
}

bool MakeProject(const fs::path& path) {
  int context = 0;
  if (GM_ContextCreate(&context) != 0) return false;
  GM_SetMaxObjects(0, 10000, 100000, 100000);
  const int main = de::SaveAlignment("MAINH", 0, 0, 0, 0, {{0, 0, 1, kLength}});
  const int ramp = de::SaveAlignment("RAMPH", kRampOffset, 0, 0, 0, {{0, 0, 1, kLength}});
  int road = -1, first = -1, second = -1, group = -1, out = 0;
  bool made = main >= 0 && ramp >= 0 && GM_SaveRoad("Bench", "", main, &road, nullptr) == 0 &&
              GM_SaveRoadway(road, -1, main, Profile("MAINV", 100), "Main", &first) == 0 &&
              GM_SaveRoadway(road, -1, ramp, Profile("RAMPV", 101), "Ramp", &second) == 0 &&
              GM_NewShapeGroup(5, "MarvekSimpleRoad", &group, nullptr) == 0;
  const int cut = made ? de::MakeShape(group, 1, {{0, 0, ""}, {2, 1, "CUT"}}, "Cut") : -1;
  const int fill = made ? de::MakeShape(group, 2, {{0, 0, ""}, {3, -1, "FILL"}}, "Fill") : -1;
  for (int k = 0; made && k * kSpacing <= kLength; ++k) {
    const std::string name = "S" + std::to_string(k);
    const int surface = de::MakeShape(group, 0, Surface(k), name.c_str());
    for (int roadway : {first, second})
      made = made && surface >= 0 && de::MakeTemplate(road, roadway, group, k * kSpacing, surface, surface, cut, fill) >= 0;
  }
  fs::create_directories(path.parent_path());
  made = made && GM_WriteProject(0, path.string().c_str(), &out) == 0;
  GM_ContextDestroy(context);
  return made;
}

void DesignElevationsWithAFreshSectionEach(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / "bench_vexlib_xsection";
  if (!MakeProject(folder / "bench.pro")) {
    state.SkipWithError("project not made");
    return;
  }
  VexlibSectionFactoryInstaller sections;
  CVexlibRoad road;
  if (!road.Open(CString::FromUtf8(folder.string() + "/"))) {
    state.SkipWithError("project not opened");
    return;
  }
  std::mt19937 random(11);
  std::uniform_real_distribution<double> along(1, kLength - 1), across(-10, kRampOffset + 10);
  std::vector<CLocation> points;
  for (int i = 0; i < 10000; ++i) points.emplace_back(across(random), along(random), 0.0);
  std::vector<double> times;
  int found = 0;
  for (auto _ : state) {
    times.clear();
    for (const CLocation& p : points) {
      road.ClearCrossSectionCache();
      const auto t0 = std::chrono::steady_clock::now();
      const double z = road.GetDesignElevation(p);
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      found += IsValidValue(z);
    }
  }
  std::sort(times.begin(), times.end());
  double sum = 0;
  for (double t : times) sum += t;
  state.counters["mean_ms"] = times.empty() ? 0 : sum / static_cast<double>(times.size());
  state.counters["p99_ms"] = times.empty() ? 0 : times[times.size() * 99 / 100];
  state.counters["with_elevation"] = found / static_cast<double>(state.iterations());
  road.ClearCrossSectionCache();
  road.Close();
  fs::remove_all(folder);
}

BENCHMARK(DesignElevationsWithAFreshSectionEach)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
