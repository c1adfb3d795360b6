// Lines following their points in a job of 5,000 point-linked lines of 20 segments each: moving
// one point (in plan and in height) touches only the lines that use it.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/CString.h"

namespace {

constexpr int kLines = 5000;
constexpr int kSegments = 20;

struct Job {
  std::vector<std::unique_ptr<CFSPointRecord>> points;
  std::vector<std::unique_ptr<CPolyRecord>> lines;

  Job() {
    for (int l = 0; l < kLines; ++l) {
      auto line = std::make_unique<CPolyRecord>();
      for (int v = 0; v <= kSegments; ++v) {
        auto point = std::make_unique<CFSPointRecord>();
        CString name;
        name.Format(u"%d", l * (kSegments + 1) + v + 1);
        point->SetPointName(name);
        point->SetPosition(l * 10.0, v * 5.0, 100.0);
        line->AppendPointRecord(point.get());
        points.push_back(std::move(point));
      }
      lines.push_back(std::move(line));
    }
  }
};

void BM_MoveOnePoint(benchmark::State& state) {
  Job job;
  CFSPointRecord& point = *job.points[job.points.size() / 2 + kSegments / 2];
  const CLocation home = point.GetPosition();
  double d = 0.0;
  for (auto _ : state) {
    d = d > 0.5 ? 0.0 : d + 0.01;
    point.SetPosition(home.x + d, home.y, home.z + d);
  }
  benchmark::DoNotOptimize(job.lines.front()->GetLength());
}
BENCHMARK(BM_MoveOnePoint);

}  // namespace
