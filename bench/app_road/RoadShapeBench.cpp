// One unique shape name in a group of 1,000 shapes: the names are read once. Goal: under 10 ms.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/road/RoadShape.h"
#include "outside/designengine/DesignEngine.h"

namespace {

void UniqueNameAmongAThousandShapes(benchmark::State& state) {
  int context = 0, polyline = 0;
  GM_ContextCreate(&context);
  GM_SetMaxObjects(0, 10000, 10000, 10000);
  const int group = CRoadShape::GetShapeGroup();
  GM_NewSarnic(&polyline);
  for (int i = 0; i < 1000; ++i) {
    char name[17];
    std::snprintf(name, sizeof name, "%.10d", i);
    int shape = -1, error = 0;
    GM_SaveShape(0, group, polyline, 0, 0, 1, -1, -1, -1, 1, 1, 0, 1, name, &shape, &error);
  }
  CRoadShape::Name name{};
  for (auto _ : state) benchmark::DoNotOptimize(CRoadShape::MakeUniqueShapeName(name, ""));
  state.counters["found_1000"] = std::string(name.data()) == "0000001000";
  GM_DeleteSarnic(polyline);
  GM_ContextDestroy(context);
}

BENCHMARK(UniqueNameAmongAThousandShapes)->Unit(benchmark::kMillisecond);

}  // namespace
