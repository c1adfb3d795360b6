// Saving the stake-out points of a large design (20,000 points): the file write, and matching
// the new list against the old one by name and position so that unchanged points keep their
// identity; and resolving repeated names over control and stake-out points of that size.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/sitedata/document/tests/FakeSiteDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/core/files/Paths.h"

namespace {

constexpr int kPoints = 20000;

struct Site {
  Site() {
    folder = std::filesystem::temp_directory_path() / ("stakeout-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "Designs" / "Road");
    doc.siteFolder = marvek::PathToCString(folder) + u"/";
    doc.designFolder = marvek::PathToCString(folder / "Designs" / "Road") + u"/";
    doc.workOrder = u"WO1";
  }
  ~Site() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  // A new list as the caller makes it: fresh objects with the old names and positions, every
  // tenth one moved.
  void MakeList(CPointList& list, int round) {
    for (int i = 0; i < kPoints; ++i) {
      const double shift = (i % 10 == 0) ? round * 0.01 : 0.0;
      CString name;
      name.Format(u"S%d", i);
      list.Add(doc.NewPointRecord(name, u"PEG", CLocation(1000.0 + i * 0.5 + shift, 5000.0 + (i % 200), 100.0)));
    }
  }

  std::filesystem::path folder;
  marvek::testing::FakeSiteDocument doc;
};

void BM_SaveStakeoutPoints(benchmark::State& state) {
  Site site;
  CPointList list;
  site.MakeList(list, 0);
  site.doc.SaveStakeoutPoints(list);
  CFSSiteData::DeletePoints(list);
  int round = 1;
  for (auto _ : state) {
    state.PauseTiming();
    site.MakeList(list, round++);
    state.ResumeTiming();
    benchmark::DoNotOptimize(site.doc.SaveStakeoutPoints(list));
    state.PauseTiming();
    CFSSiteData::DeletePoints(list);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_SaveStakeoutPoints)->Unit(benchmark::kMillisecond);

void BM_ResolveDuplicatePointNames(benchmark::State& state) {
  Site site;
  site.MakeList(site.doc.GetStakeoutPoints(), 0);
  site.MakeList(site.doc.GetControlPoints(), 0);  // the same names at the same places: no pair
  for (auto _ : state) benchmark::DoNotOptimize(site.doc.ResolveDuplicatePointNames());
  state.SetItemsProcessed(state.iterations() * 2 * kPoints);
}
BENCHMARK(BM_ResolveDuplicatePointNames)->Unit(benchmark::kMillisecond);

}  // namespace
