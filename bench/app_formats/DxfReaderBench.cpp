// Reading drawings with the DXF reader.
// BM_ReadLargeDrawing reads the drawing named by MARVEK_DXF_BENCH_FILE, made with
//   /usr/bin/python3 scripts/dxf_big_drawing.py <file>
// (150,000 LWPOLYLINE of 12 vertices, 150,000 POINT and 50,000 LINE on 20 layers, about 120 MB).
// Later reads in one process reuse memory the first one touched, so BM_FirstReadInAFreshProcess
// runs this program again for each of its iterations, each child reading the drawing once, and
// reports the child's time of that first read.
// BM_OgrinfoReadLargeDrawing and BM_EzdxfReadLargeDrawing read the same drawing whole with the
// peers, as child processes (wall time): GDAL's ogrinfo reading every feature (their geometry and
// fields built, not printed), and ezdxf loading it. Before timing, each peer's count of entities
// is checked equal to ours.
// BM_ReadNestedBlocks reads a drawing of as many blocks as its argument, each inserting the one
// before it, and computes its extents.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/DxfReader.h"
#include "app/formats/dxf/tests/NestedBlocks.h"

static void BM_ReadLargeDrawing(benchmark::State& state) {
  const char* path = std::getenv("MARVEK_DXF_BENCH_FILE");
  if (path == nullptr) {
    state.SkipWithError("set MARVEK_DXF_BENCH_FILE to a drawing made by scripts/dxf_big_drawing.py");
    return;
  }
  for (auto _ : state) {
    CDxfFile file;
    CDxfReader reader(false);
    if (reader.Read(file, CString(path)) != 0) state.SkipWithError("the drawing could not be read");
    benchmark::DoNotOptimize(file.ModelSpace().m_entities.size());
  }
}
BENCHMARK(BM_ReadLargeDrawing)->Unit(benchmark::kMillisecond)->Iterations(1);

// The model space's entities of the drawing as we read it, once a process.
static long OurEntityCount(const char* path) {
  static const long count = [path] {
    CDxfFile file;
    CDxfReader reader(false);
    return reader.Read(file, CString(path)) == 0 ? static_cast<long>(file.ModelSpace().m_entities.size()) : -1L;
  }();
  return count;
}

// The number the command prints last, or -1.
static long CountFrom(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  long count = -1, value = 0;
  while (std::fscanf(pipe, "%ld", &value) == 1) count = value;
  return ::pclose(pipe) == 0 ? count : -1;
}

// Times `command` over the drawing after `counting` (the same read, printing its entity count)
// has found as many entities as ours.
// The real time in seconds the child's one run of BM_ReadLargeDrawing reports, or -1.
static double FirstReadInAChild() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return -1;
  const std::string command =
      "'" + self.string() + "' --benchmark_filter='^BM_ReadLargeDrawing/' --benchmark_format=csv 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  double seconds = -1;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    // name,iterations,real_time,cpu_time,time_unit,...
    if (std::strncmp(line, "\"BM_ReadLargeDrawing/", 21) != 0) continue;
    const char* field = line;
    for (int comma = 0; comma < 2 && field != nullptr; ++comma) field = std::strchr(field + 1, ',');
    if (field != nullptr) seconds = std::strtod(field + 1, nullptr) / 1000.0;  // milliseconds
  }
  return ::pclose(pipe) == 0 ? seconds : -1;
}

static void BM_FirstReadInAFreshProcess(benchmark::State& state) {
  if (std::getenv("MARVEK_DXF_BENCH_FILE") == nullptr) {
    state.SkipWithError("set MARVEK_DXF_BENCH_FILE to a drawing made by scripts/dxf_big_drawing.py");
    return;
  }
  for (auto _ : state) {
    const double seconds = FirstReadInAChild();
    if (seconds < 0) {
      state.SkipWithError("the child's read failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_FirstReadInAFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

static void RunPeer(benchmark::State& state, const std::string& command, const std::string& counting) {
  const char* path = std::getenv("MARVEK_DXF_BENCH_FILE");
  if (path == nullptr) {
    state.SkipWithError("set MARVEK_DXF_BENCH_FILE to a drawing made by scripts/dxf_big_drawing.py");
    return;
  }
  const std::string quoted = " '" + std::string(path) + "'";
  const long ours = OurEntityCount(path), theirs = CountFrom(counting + quoted);
  state.counters["entities"] = static_cast<double>(theirs);
  if (ours < 0 || theirs != ours) {
    state.SkipWithError(("the peer read " + std::to_string(theirs) + " entities, ours " + std::to_string(ours)).c_str());
    return;
  }
  const std::string line = command + quoted + " >/dev/null 2>&1";
  for (auto _ : state)
    if (std::system(line.c_str()) != 0) state.SkipWithError(("the peer failed: " + command).c_str());
}

static void BM_OgrinfoReadLargeDrawing(benchmark::State& state) {
  const std::string read = "ogrinfo -ro -al -geom=NO -fields=NO";
  RunPeer(state, read, "sh -c '" + read + " \"$0\" | grep -c ^OGRFeature'");
}
BENCHMARK(BM_OgrinfoReadLargeDrawing)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

static void BM_EzdxfReadLargeDrawing(benchmark::State& state) {
  RunPeer(state, "/usr/bin/python3 -c 'import sys, ezdxf; ezdxf.readfile(sys.argv[1])'",
          "/usr/bin/python3 -c 'import sys, ezdxf; print(len(ezdxf.readfile(sys.argv[1]).modelspace()))'");
}
BENCHMARK(BM_EzdxfReadLargeDrawing)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

static void BM_ReadNestedBlocks(benchmark::State& state) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("nested-blocks-" + std::to_string(::getpid()) + ".dxf");
  std::ofstream(path, std::ios::binary) << marvek::testing::NestedBlocksDrawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CDxfFile file;
    CDxfReader reader(false);
    if (reader.Read(file, CString(path.string())) != 0) state.SkipWithError("the drawing could not be read");
    Extents2D box;
    file.GetVisibleExtents(box);
    benchmark::DoNotOptimize(box);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadNestedBlocks)->Arg(20000)->Arg(60000)->Unit(benchmark::kMillisecond);
