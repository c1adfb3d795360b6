// Writing the measured-data drawing: points exported as the work order's export writes them.
// BM_ExportPoints/N makes N points (name, code, position) into an export drawing through the
// exporter and writes it with the writer, the points streamed into the file as it is written (a
// planning pass first makes their layers and block): the time from the first point handed to the
// exporter to the closed file, its size and rate, and the growth of the peak resident memory over
// what the process held before (run one size alone for the peak of that size).
// BM_EzdxfWritePoints/N builds the same entities with ezdxf (the POINT block with its three
// attribute definitions, an insert with its three attributes per point) and saves them, as a
// child process (wall time); before timing, its file's inserts and attributes are counted equal
// to ours.
// BM_ReadExport/N reads our file of N points back with the DXF reader, the pace the writer is
// held to.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/DxfReader.h"
#include "app/formats/dxf/DxfWriter.h"

namespace {

namespace fs = std::filesystem;

fs::path OutputPath(const char* what, long points) {
  return fs::temp_directory_path() / ("dxf-export-" + std::string(what) + "-" + std::to_string(points) + "-" +
                                      std::to_string(::getpid()) + ".dxf");
}

// The k-th of the benchmark's points: a site of 1 km, elevations of a few metres.
struct BenchPoint : CDxfExportPoint {
  long k = 0;
  CString GetPointName() const override { return CString::FromUtf8(std::to_string(k + 1)); }
  CString GetCode() const override { return CString(k % 3 == 0 ? u"GND" : u"KERB"); }
  CLocation GetExportLocation() const override {
    const double u = static_cast<double>((k * 7919) % 100003) / 100003.0;
    const double v = static_cast<double>((k * 104729) % 99991) / 99991.0;
    return CLocation(500000.0 + 1000.0 * u, 6000000.0 + 1000.0 * v, 50.0 + 3.0 * u * v);
  }
};

void AddPoints(CDxfExporter& exporter, long count) {
  BenchPoint point;
  const CString layer(u"Survey-Data");
  for (point.k = 0; point.k < count; ++point.k) exporter.AddPoint(point, layer);
}

// Writes the export of `count` points to `path`; 0 when written.
int WriteExport(long count, const fs::path& path) {
  CDxfFile drawing;
  CDxfExporter plan(1.0, 3);
  plan.SetTarget(&drawing, nullptr);
  plan.PlanOnly();
  AddPoints(plan, count);
  CDxfWriter writer(CString(path.string()), drawing, false);
  writer.SetEntityStream([&](CDxfWriter& out) {
    CDxfExporter stream(1.0, 3);
    stream.SetTarget(&drawing, nullptr);
    stream.StreamTo(&out);
    AddPoints(stream, count);
    return 0;
  });
  return writer.Save();
}

long PeakResidentKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

long CurrentResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    status.ignore(1 << 12, '\n');
  }
  return -1;
}

// "INSERT" and "ATTRIB" entities of a DXF file (group 0 lines), as "inserts attribs".
std::string EntityCounts(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string code, value;
  long inserts = 0, attribs = 0;
  while (std::getline(in, code) && std::getline(in, value)) {
    if (std::strtol(code.c_str(), nullptr, 10) != 0) continue;
    if (!value.empty() && value.back() == '\r') value.pop_back();
    inserts += value == "INSERT";
    attribs += value == "ATTRIB";
  }
  return std::to_string(inserts) + " " + std::to_string(attribs);
}

void BM_ExportPoints(benchmark::State& state) {
  const long count = state.range(0);
  const fs::path path = OutputPath("ours", count);
  const long before = CurrentResidentKiB();
  for (auto _ : state) {
    if (WriteExport(count, path) != 0) state.SkipWithError("the export was not written");
  }
  const double bytes = static_cast<double>(fs::file_size(path));
  state.counters["MB"] = bytes / 1e6;
  state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_growth_MiB"] = static_cast<double>(PeakResidentKiB() - before) / 1024.0;
  fs::remove(path);
}
BENCHMARK(BM_ExportPoints)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The peer's script: argv[1] the file, argv[2] the count of points, the same points as BenchPoint.
constexpr char kEzdxfExport[] = R"(import sys, ezdxf
path, count = sys.argv[1], int(sys.argv[2])
doc = ezdxf.new('R12')
for name in ('Survey-Data', 'POINTNUMBERS', 'DESCRIPTIONS', 'ELEVATIONS'):
    doc.layers.add(name)
block = doc.blocks.new('POINT')
block.add_point((0, 0, 0), dxfattribs={'layer': 'Survey-Data'})
for tag, layer, x, y in (('POINT_NUMBER', 'POINTNUMBERS', -26.666667, 2.5),
                         ('DESCRIPTION', 'DESCRIPTIONS', -9.166667, -5.0),
                         ('ELEVATION', 'ELEVATIONS', -18.333333, -1.25)):
    block.add_attdef(tag, (x, y, 0), dxfattribs={'layer': layer, 'height': 2.5, 'color': 7})
msp = doc.modelspace()
for k in range(count):
    u = (k * 7919) % 100003 / 100003.0
    v = (k * 104729) % 99991 / 99991.0
    x, y, z = 500000.0 + 1000.0 * u, 6000000.0 + 1000.0 * v, 50.0 + 3.0 * u * v
    insert = msp.add_blockref('POINT', (x, y, z), dxfattribs={'layer': 'Survey-Data'})
    insert.add_attrib('POINT_NUMBER', str(k + 1), (x - 26.666667, y + 2.5, z), dxfattribs={'layer': 'POINTNUMBERS'})
    insert.add_attrib('DESCRIPTION', 'GND' if k % 3 == 0 else 'KERB', (x - 9.166667, y - 5.0, z), dxfattribs={'layer': 'DESCRIPTIONS'})
    insert.add_attrib('ELEVATION', '%.3f' % z, (x - 18.333333, y - 1.25, z), dxfattribs={'layer': 'ELEVATIONS'})
doc.saveas(path)
)";

void BM_EzdxfWritePoints(benchmark::State& state) {
  const long count = state.range(0);
  const fs::path script = OutputPath("script", count).replace_extension(".py");
  std::ofstream(script) << kEzdxfExport;
  const fs::path ours = OutputPath("ours", count), theirs = OutputPath("ezdxf", count);
  const std::string command =
      "/usr/bin/python3 '" + script.string() + "' '" + theirs.string() + "' " + std::to_string(count) + " 2>&1";
  const auto run = [&] { return std::system(command.c_str()) == 0; };
  if (WriteExport(count, ours) != 0 || !run()) {
    state.SkipWithError("an export was not written (is python3-ezdxf installed?)");
  } else if (EntityCounts(ours) != EntityCounts(theirs)) {
    state.SkipWithError(("ezdxf wrote " + EntityCounts(theirs) + " inserts and attributes, ours " + EntityCounts(ours))
                            .c_str());
  } else {
    for (auto _ : state)
      if (!run()) state.SkipWithError("the peer failed");
    state.counters["MB"] = static_cast<double>(fs::file_size(theirs)) / 1e6;
  }
  for (const fs::path& p : {script, ours, theirs}) fs::remove(p);
}
BENCHMARK(BM_EzdxfWritePoints)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadExport(benchmark::State& state) {
  const long count = state.range(0);
  const fs::path path = OutputPath("read", count);
  if (WriteExport(count, path) != 0) state.SkipWithError("the export was not written");
  for (auto _ : state) {
    CDxfFile file;
    CDxfReader reader(false);
    if (reader.Read(file, CString(path.string())) != 0) state.SkipWithError("the export could not be read");
    benchmark::DoNotOptimize(file.ModelSpace().m_entities.size());
  }
  fs::remove(path);
}
BENCHMARK(BM_ReadExport)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
