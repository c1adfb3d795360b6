// The job file at the size of a large work order: loading 100,000 points and 5,000 lines of 20
// segments, and appending one vertex to a line of a 10 MB job (a line commit finds its segment
// slots through the record index, never by reading the file), with and without its sync.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/sitedata/jobfile/JobFileDoc.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/files/File.h"
#include "platform/core/files/FileOps.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPoints = 100000;
constexpr int kLines = 5000;
constexpr int kSegments = 20;

// The jobs of this run, removed when the program ends.
struct JobFolder {
  JobFolder() : path(fs::temp_directory_path() / ("marvek-bench-job-" + std::to_string(getpid()))) {
    fs::create_directories(path);
  }
  ~JobFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};
const JobFolder g_folder;

const fs::path& Folder() { return g_folder.path; }

// Writes a job of `points` points and `lines` point-linked lines through the document, without a
// sync per commit (making the job is not what is measured), then syncs it once, so that no
// measured commit pays for writing the whole job to the disk.
CString MakeJob(const char* name, int points, int lines) {
  const fs::path path = Folder() / name;
  {
    marvek::NoSyncFileOps noSync;
    marvek::ScopedFileOps installed(noSync);
    CJobFileDoc doc;
    if (!doc.CreateJob(CString(path.string()))) return CString();
    for (int i = 0; i < points; ++i) {
      CString pointName;
      pointName.Format(u"%d", i + 1);
      CPointRecord* p = doc.NewPointRecord(pointName, CString(u"CODE"), CLocation(i % 1000, i / 1000.0, 100.0));
      doc.GetPointDatabase().AddPoint(p, true, true);
    }
    for (int l = 0; l < lines; ++l) {
      auto* line = new CPolyRecord;
      for (int v = 0; v <= kSegments; ++v) {
        CString pointName;
        pointName.Format(u"%d", (l * (kSegments + 1) + v) % points + 1);
        line->AppendPointRecord(doc.GetPointDatabase().FindPoint(pointName));
      }
      doc.GetRecordDatabase().AddRecord(line, true);
    }
    doc.FlushCommitQueue();
  }
  marvek::File file;
  if (!file.Open(path, marvek::File::kRead) || !file.Flush()) return CString();
  return CString(path.string());
}

void BM_LoadJob(benchmark::State& state) {
  static const CString path = MakeJob("load.fsj", kPoints, kLines);
  for (auto _ : state) {
    CJobFileDoc doc;
    if (!doc.OpenJob(path)) state.SkipWithError("the job did not open");
    benchmark::DoNotOptimize(doc.GetPointDatabase().GetCount());
  }
}
BENCHMARK(BM_LoadJob)->Unit(benchmark::kMillisecond);

// Each append is one idle-time commit, synced to the disk as every commit is; the same without
// the sync shows what the durability costs (the job folder should be on a real disk: TMPDIR).
void AppendVertexTo10MbJob(benchmark::State& state, const char* name) {
  const CString path = MakeJob(name, kPoints, 1);
  CJobFileDoc doc;
  if (!doc.OpenJob(path)) {
    state.SkipWithError("the job did not open");
    return;
  }
  CPolyRecord* line = nullptr;
  for (RecordIterator it = doc.GetRecordDatabase().GetHeadPosition(kRecordLine); it.HasNext();) {
    line = static_cast<CPolyRecord*>(doc.GetRecordDatabase().GetNext(it));
  }
  int next = kSegments + 2;
  for (auto _ : state) {
    CString pointName;
    pointName.Format(u"%d", next++);
    line->AppendPointRecord(doc.GetPointDatabase().FindPoint(pointName));
    doc.FlushCommitQueue();
  }
  state.counters["job bytes"] = doc.GetJobFile().GetLength();
}

void BM_AppendVertexTo10MbJob(benchmark::State& state) { AppendVertexTo10MbJob(state, "append.fsj"); }
BENCHMARK(BM_AppendVertexTo10MbJob)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_AppendVertexTo10MbJobWithoutSync(benchmark::State& state) {
  marvek::NoSyncFileOps noSync;
  marvek::ScopedFileOps installed(noSync);
  AppendVertexTo10MbJob(state, "append-nosync.fsj");
}
BENCHMARK(BM_AppendVertexTo10MbJobWithoutSync)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
