// The store step of measuring (the measure mode's, which the measure dialogs share) into a job that
// already holds 100,000 points: acquisition, checks, the extension event, the point added under
// its next free name and the record-file line. Prompts are off; the position moves 1 m each
// time. Goal: under 1 ms per stored point (release build).

#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/fieldwork/MeasureMode.h"
#include "app/fieldwork/MeasureServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "platform/core/files/File.h"
#include "platform/core/files/FileOps.h"

namespace {

namespace fs = std::filesystem;


// Every acquisition answers the position the benchmark sets.
class Positions : public marvek::fieldwork::MeasureServices {
 public:
  Positions() : m_previous(marvek::fieldwork::SetMeasureServices(this)) {}
  ~Positions() override { marvek::fieldwork::SetMeasureServices(m_previous); }
  bool AcquirePosition(MEASURED_POSITION& measured, CLocation& grid, CWnd*, bool measure, bool) override {
    if (measure) {
      measured.rtkPosition.valid = 1;
      grid = at;
    }
    return true;
  }
  bool IsTotalStationConnected() override { return false; }
  CLocation at{5000.0, 5000.0, 100.0};

 private:
  marvek::fieldwork::MeasureServices* m_previous;
};

void BM_StoreIntoALargeJob(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / "bench-measure-store";
  fs::create_directories(folder);
  CFSDocument document;
  document.CreateJob(CString((folder / "internal.fsj").u16string().c_str()));
  std::int32_t layer = -1;
  document.GetSurfaceLayerId(true, layer);
  const int jobPoints = static_cast<int>(state.range(0));  // 400 a row, 2 m apart
  {
    // Made without a sync per point (making the job is not what is measured), then synced once.
    marvek::NoSyncFileOps noSync;
    marvek::ScopedFileOps installed(noSync);
    for (int i = 0; i < jobPoints; ++i) {
      CString name;
      name.Format(u"J%d", i);
      document.AddPoint(layer, CLocation(2.0 * (i % 400), 2.0 * (i / 400), 100.0), name, CString());
    }
    document.FlushCommitQueue();
  }
  marvek::File synced;
  if (!synced.Open(folder / "internal.fsj", marvek::File::kRead) || !synced.Flush()) state.SkipWithError("no job made");
  Positions positions;
  CFSMeasureMode mode;
  mode.m_promptForName = false;
  mode.m_pointLayer = layer;
  mode.m_pointName = u"Topo1";
  for (auto _ : state) {
    positions.at.x += 1.0;
    mode.MeasureAndStore(true, false);
  }
  state.counters["points"] = static_cast<double>(document.GetPointDatabase().GetCount());
  document.DeleteContents();
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}
// 1,000 points for a quick look; the goal holds for 100,000.
BENCHMARK(BM_StoreIntoALargeJob)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Arg(1000)->Arg(100000);

}  // namespace
