// Station and offset of a position on a line alignment of 10,000 vertices (straights and arcs
// winding across 5 km) with a horizontal offset, as stakeout asks on every position update.
// One iteration is one query (its time in microseconds); positions walk along the line 2 m
// beside it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/foundation/values/Location.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/segments/ArcSegment.h"
#include "app/segments/LineSegment.h"
#include "app/sitedata/records/PolyRecord.h"

namespace {

constexpr int kVertices = 10000;

ZtRefPtr<CPolyAlignment> LongAlignment() {
  CPolyRecord line(kLineCoordinates, true);
  CLocation at(480000.0, 5200000.0, 100.0);
  double direction = 0.0;
  for (int i = 1; i < kVertices; ++i) {
    if (i % 3 == 0) {
      // An arc of radius 80 turning 0.2 rad, left and right by turns.
      const double sweep = (i / 3) % 2 == 0 ? 0.2 : -0.2;
      const CLocation centre = PolarPoint(direction + (sweep > 0 ? 1.0 : -1.0) * M_PI / 2.0, 80.0, at);
      CLocation end = at;
      RotateLocation(centre, sweep, end);
      end.z = at.z + 0.01;
      line.AppendSegment(nullptr, false, std::make_unique<CArcSegment>(at, end, centre, sweep > 0, false, 0.0, 0.0));
      at = end;
      direction += sweep;
    } else {
      CLocation end = PolarPoint(direction, 5.0 + (i % 7), at);
      end.z = at.z + 0.01;
      line.AppendSegment(nullptr, false, std::make_unique<CLineSegment>(at, end, false, 0.0, 0.0));
      at = end;
    }
  }
  line.Restation();
  ZtRefPtr<CPolyAlignment> alignment(new CPolyAlignment);
  alignment->SetPolyRecord(line);
  alignment->SetOffsets(1.5, 0.0, 0.0, true);
  return alignment;
}

void BM_StationOffsetOfPoint(benchmark::State& state) {
  const ZtRefPtr<CPolyAlignment> alignment = LongAlignment();
  const double end = alignment->GetEndStation();
  std::vector<CLocation> walk;
  for (int i = 0; i < 1000; ++i) {
    CLocation p;
    alignment->PointAtStationOffset(p, end * (i + 0.5) / 1000.0, 2.0, nullptr, nullptr);
    walk.push_back(p);
  }
  std::size_t next = 0;
  double station = 0.0;
  double offset = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(alignment->StationOffsetOfPoint(walk[next], station, offset, true));
    next = (next + 1) % walk.size();
  }
}
BENCHMARK(BM_StationOffsetOfPoint)->Unit(benchmark::kMicrosecond);

}  // namespace
