// Design cross-sections of a 2 km road of two roadways (the second on a parallel alignment 30 m
// to the right), templates every 50 m with 12 nodes a side (a road shape of 9 and a tie of 4, whose
// first is the hinge), profiles on both: per section the mean and the 99th percentile of one
// GM_GetXDesign. Goal: under 0.2 ms.

#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/outside_designengine/CallTimes.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/AlignmentBuilder.h"
#include "outside/sarnic/Sarnic.h"

namespace {

using marvek::designengine::testing::SaveAlignment;

// Lays `points - 1` segments end to end from the origin along one slope, saves them as a shape of
// `group` and returns the shape's index, which stays -1 if the save writes none. With 9 points, a
// step of 0.5 and a slope of -0.02, eight segments run from (0, 0) to (4, -0.08).
int ShapeOf(int group, int type, int points, double step, double slope) {
  int polyline = 0, shape = -1, error = 0;
  GM_NewSarnic(&polyline);
  for (int i = 1; i < points; ++i) {
    unsigned char record[304] = {};
    const double sx = (i - 1) * step, sy = (i - 1) * step * slope, ex = i * step, ey = i * step * slope;
    // The segment's start goes to bytes 56 and 64 and its end to 104 and 112, all other bytes
    // staying zero. The copy by memcpy avoids writing doubles through a cast pointer into a byte
    // array.
    std::memcpy(record + 56, &sx, 8);
    std::memcpy(record + 64, &sy, 8);
    std::memcpy(record + 104, &ex, 8);
    std::memcpy(record + 112, &ey, 8);
    SRNC_InsertSegmentSarnic(polyline, i == 1 ? 0 : i, record, "N", 0);
  }
  GM_SaveShape(0, group, polyline, 0, 0, type, -1, -1, -1, type != 0, 1, 0, 1, "S", &shape, &error);
  // The polyline is only a carrier for the save; from here on the shape is known by its index
  // within the group.
  GM_DeleteSarnic(polyline);
  return shape;
}

void CrossSectionsOfATwoKilometreRoad(benchmark::State& state) {
  int context = 0, road = -1, group = -1, roadway = -1, section = 0, opened = 0;
  GM_ContextCreate(&context);
  GM_SetMaxObjects(0, 100000, 100000, 100000);
  const int main = SaveAlignment("MAIN", 0, 0, 0, 0, {{0, 0, 1, 2000}});
  const int ramp = SaveAlignment("RAMP", 30, 0, 0, 0, {{0, 0, 1, 2000}});
  int verticals[2] = {-1, -1};
  for (int k = 0; k < 2; ++k) {
    // Three pairs along the road: from 100 up to 110 over the first 1000 m, then down to 104 at
    // 2000 m, so grades of +1 % and -0.6 % with a break in the middle.
    const double pairs[] = {0, 100, 1000, 110, 2000, 104};
    int record = 0;
    GM_NewPlineRec(0, 1, 3, pairs, &record);
    GM_PutRecName(record, 81, k == 0 ? "MAINV" : "RAMPV");
    GM_SaveVal(record, &verticals[k]);
  }
  GM_SaveRoad("Bench", "", main, &road, nullptr);
  GM_SaveRoadway(road, -1, main, verticals[0], "Main", &roadway);
  GM_SaveRoadway(road, -1, ramp, verticals[1], "Ramp", &roadway);
  GM_NewShapeGroup(5, "MarvekSimpleRoad", &group, nullptr);
  for (int w = 0; w < 2; ++w)
    for (int t = 0; t <= 40; ++t) {
      int index = -1;
      GM_SaveTemplate(t * 50.0, road, w, 0, 1, "T", &index, nullptr);
      // The step grows with each template, from 0.5 to 0.9 (a width of 4.0 to 7.2), and the slope
      // cycles through five values from -0.020 to -0.024, so no two neighbouring templates of a
      // roadway have the same surface.
      const int surface = ShapeOf(group, 0, 9, 0.5 + 0.01 * t, -0.02 - 0.001 * (t % 5));
      const int tie = ShapeOf(group, 1, 4, 1.0, 0.5);
      for (int side = 0; side < 2; ++side) {
        // Both sides take the same two shapes, the surface in place 0 and the tie in place 1.
        GM_SaveShapeinTemplate(0, 0, 0, road, w, 0, index, side, 0, group, surface, 0, 0, -1, -1, -1, 0, 0, 0, 0, 0, 0,
                               0, 0, 4, nullptr);
        GM_SaveShapeinTemplate(0, 0, 0, road, w, 0, index, side, 1, group, tie, 0, 0, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0,
                               0, 4, nullptr);
      }
    }
  GM_OpenXsections(main, road, &opened);
  GM_InitXsection(&section);
  CallTimes times;
  int failures = 0, nodes = 0;
  for (auto _ : state) {
    // The times are those of the last iteration alone, 1,000 calls, while `failures` adds up over
    // all iterations.
    times.Clear();
    // Odd stations from 1 to 1999: none is a multiple of 50, so no section falls on a template's
    // own station.
    for (double station = 1; station < 2000; station += 2) {
      int polyline = 0;
      failures += times.Time([&] {
        return GM_GetXDesign(station, section, 1, 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, &nodes, nullptr, nullptr, nullptr, &polyline, nullptr, nullptr, nullptr);
      }) != 0;
    }
  }
  times.Report(state);
  state.counters["nodes"] = nodes;
  state.counters["failures"] = failures;
  GM_FreeXsection(section);
  GM_ContextDestroy(context);
}

BENCHMARK(CrossSectionsOfATwoKilometreRoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
