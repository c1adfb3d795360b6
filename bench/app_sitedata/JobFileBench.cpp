// The job file at the size of a large work order: loading 100,000 points and 5,000 lines of 20
// segments (with the page faults of a load), the first open of that job in a fresh process (as
// the operator opens a job: BM_FirstOpenInAFreshProcess runs this program again for each of its
// iterations, the child opening and closing the job once and reporting that time and its page
// faults; later loads in one process reuse memory the first one touched), and appending one vertex to a line of 10, 1,000 or 10,000 vertices in a 10 MB job
// (the line's commit writes only its new segment record, then syncs), with and without its sync,
// and the first append after the job opens.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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
CString MakeJob(const char* name, int points, int lines, int vertices = kSegments + 1) {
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
      for (int v = 0; v < vertices; ++v) {
        CString pointName;
        pointName.Format(u"%d", (l * vertices + v) % points + 1);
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

// The page faults of an iteration say whether the heap grows from one load to the next (fresh
// pages cost a fault each) or serves every load from the memory the one before gave back.
long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// The large work order's job, made once a run.
const CString& LargeJob() {
  static const CString path = MakeJob("load.fsj", kPoints, kLines);
  return path;
}

void BM_LoadJob(benchmark::State& state) {
  const CString& path = LargeJob();
  const long faultsBefore = MinorFaults();
  for (auto _ : state) {
    CJobFileDoc doc;
    if (!doc.OpenJob(path)) state.SkipWithError("the job did not open");
    benchmark::DoNotOptimize(doc.GetPointDatabase().GetCount());
  }
  state.counters["page faults"] =
      benchmark::Counter(static_cast<double>(MinorFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadJob)->Unit(benchmark::kMillisecond);

// The child's part of BM_FirstOpenInAFreshProcess: opens and closes the job named by
// MARVEK_JOB_BENCH_CHILD once; registered only in the child.
constexpr char kChildVariable[] = "MARVEK_JOB_BENCH_CHILD";

void BM_OpenJobOnce(benchmark::State& state) {
  const CString path(std::getenv(kChildVariable));
  const long faultsBefore = MinorFaults();
  for (auto _ : state) {
    auto doc = std::make_unique<CJobFileDoc>();
    if (!doc->OpenJob(path)) state.SkipWithError("the job did not open");
    benchmark::DoNotOptimize(doc->GetPointDatabase().GetCount());
    doc.reset();
  }
  state.counters["faults"] = static_cast<double>(MinorFaults() - faultsBefore);
}
const bool g_childRegistered = [] {
  if (std::getenv(kChildVariable) != nullptr)
    benchmark::RegisterBenchmark("BM_OpenJobOnce", BM_OpenJobOnce)->Iterations(1)->Unit(benchmark::kMillisecond);
  return true;
}();

// The child's real time of its one open and close in seconds and its page faults, from its CSV
// report; false when it failed.
bool FirstOpenInAChild(const CString& job, double& seconds, double& faults) {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return false;
  const std::string command = std::string(kChildVariable) + "='" + job.ToUtf8() + "' '" + self.string() +
                              "' --benchmark_filter='^BM_OpenJobOnce' --benchmark_format=csv 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  std::vector<std::string> header;
  bool found = false;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::vector<std::string> fields;
    std::stringstream row(line);
    for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
    if (!fields.empty() && fields[0] == "name") header = fields;
    if (std::strncmp(line, "\"BM_OpenJobOnce", 15) != 0) continue;
    for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) {
      if (header[i] == "real_time") seconds = std::strtod(fields[i].c_str(), nullptr) / 1000.0;  // milliseconds
      if (header[i].rfind("\"faults\"", 0) == 0) faults = std::strtod(fields[i].c_str(), nullptr);
    }
    found = true;
  }
  return ::pclose(pipe) == 0 && found;
}

void BM_FirstOpenInAFreshProcess(benchmark::State& state) {
  const CString& path = LargeJob();
  double faults = 0;
  for (auto _ : state) {
    double seconds = -1;
    if (!FirstOpenInAChild(path, seconds, faults)) {
      state.SkipWithError("the child's open failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["page faults"] = faults;
}
BENCHMARK(BM_FirstOpenInAFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();

// Each append is one idle-time commit, synced to the disk as every commit is; the same without
// the sync shows what the durability costs (the job folder should be on a real disk: TMPDIR). The
// line starts with as many vertices as the argument says.
void AppendVertexTo10MbJob(benchmark::State& state, const std::string& name) {
  const int vertices = static_cast<int>(state.range(0));
  const CString path = MakeJob(name.c_str(), kPoints, 1, vertices);
  CJobFileDoc doc;
  if (!doc.OpenJob(path)) {
    state.SkipWithError("the job did not open");
    return;
  }
  CPolyRecord* line = nullptr;
  for (RecordIterator it = doc.GetRecordDatabase().GetHeadPosition(kRecordLine); it.HasNext();) {
    line = static_cast<CPolyRecord*>(doc.GetRecordDatabase().GetNext(it));
  }
  if (line == nullptr || line->GetVertexCount() != vertices) {
    state.SkipWithError("the line did not load");
    return;
  }
  int next = vertices + 1;
  for (auto _ : state) {
    CString pointName;
    pointName.Format(u"%d", next++);
    line->AppendPointRecord(doc.GetPointDatabase().FindPoint(pointName));
    doc.FlushCommitQueue();
  }
  state.counters["job bytes"] = doc.GetJobFile().GetLength();
}

void BM_AppendVertexTo10MbJob(benchmark::State& state) {
  AppendVertexTo10MbJob(state, "append-" + std::to_string(state.range(0)) + ".fsj");
}
BENCHMARK(BM_AppendVertexTo10MbJob)->Arg(10)->Arg(1000)->Arg(10000)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_AppendVertexTo10MbJobWithoutSync(benchmark::State& state) {
  marvek::NoSyncFileOps noSync;
  marvek::ScopedFileOps installed(noSync);
  AppendVertexTo10MbJob(state, "append-nosync-" + std::to_string(state.range(0)) + ".fsj");
}
BENCHMARK(BM_AppendVertexTo10MbJobWithoutSync)->Arg(10)->Arg(1000)->Arg(10000)->Iterations(200)->Unit(benchmark::kMicrosecond);

// The first vertex appended after the job opens, for lines of 10, 1,000 and 10,000 vertices
// (each iteration opens the job untimed, then appends and commits one vertex without the sync):
// the CPU time per append is the same at every length, the line's other records being neither
// encoded, compared nor written.
void BM_FirstAppendAfterOpening(benchmark::State& state) {
  marvek::NoSyncFileOps noSync;
  marvek::ScopedFileOps installed(noSync);
  const int vertices = static_cast<int>(state.range(0));
  const CString path = MakeJob(("first-append-" + std::to_string(vertices) + ".fsj").c_str(), kPoints, 1, vertices);
  int next = vertices + 1;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<CJobFileDoc>();
    CPolyRecord* line = nullptr;
    if (doc->OpenJob(path)) {
      for (RecordIterator it = doc->GetRecordDatabase().GetHeadPosition(kRecordLine); it.HasNext();) {
        line = static_cast<CPolyRecord*>(doc->GetRecordDatabase().GetNext(it));
      }
    }
    CString pointName;
    pointName.Format(u"%d", next++);
    CPointRecord* point = doc->GetPointDatabase().FindPoint(pointName);
    if (line == nullptr || point == nullptr) {
      state.SkipWithError("the job or its line did not load");
      break;
    }
    const uint32_t before = doc->GetJobFile().GetLength();
    state.ResumeTiming();
    line->AppendPointRecord(point);
    doc->FlushCommitQueue();
    state.PauseTiming();
    if (doc->GetJobFile().GetLength() != before + kJobRecordHeadSize + kJobPointSegmentLength) {
      state.SkipWithError("the append wrote more than its segment");
    }
    doc.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstAppendAfterOpening)->Arg(10)->Arg(1000)->Arg(10000)->Iterations(30)->Unit(benchmark::kMicrosecond);

}  // namespace
