// The user-interface thread's work for one scanned point in a site of 100,000 points, as the
// measuring screen does it after each shot: the next free point name, the point added to the
// "Surface" layer, the cell recorded and the next cell found (the map's redraw needs a window and
// is not measured here); and a profile column's survey line of 200 points made again. Goal: under
// 10 ms a point (release build). Measured on a loaded machine: 9 to 10.5 ms of CPU a point (the job
// file written each time), the 200-point line 21 to 25 ms of CPU.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "app/compute/scan/ScanWizards.h"
#include "app/modes/grids/MapGridTable.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/core/files/Paths.h"

namespace {

constexpr int kPoints = 100000;

struct ScanSite {
  ScanSite() {
    root = std::filesystem::temp_directory_path() / ("marvek-bench-" + std::to_string(getpid()) + "-scan");
    std::filesystem::create_directories(root / "North" / "Designs" / "Pad");
    std::filesystem::create_directories(root / "North" / "Work Orders" / "Day1");
    std::ofstream(root / "North" / "Site.ini") << "[Units]\r\n";
    services = std::make_unique<marvek::testing::RecordingDocumentServices>(marvek::PathToCString(root) + u"/");
    document = std::make_unique<CFSDocument>();
    document->OpenSite(CString(u"North"), CString(u"Pad"), CString(), CString(u"Day1"), false);
    document->GetSurfaceLayerId(true, layer);
    for (int i = 0; i < kPoints; ++i) {
      const CString name = CString(u"P") + CString(std::to_string(i + 1).c_str());
      document->AddPoint(layer, CLocation(500000.0 + (i % 400) * 0.5, 5000000.0 + (i / 400) * 0.5, 100.0), name,
                         CString());
    }
    MapGridCorners corners;
    corners.Set(NamedLocation(CLocation(-50, 20, 0), u"A", CString()), NamedLocation(CLocation(50, 20, 0), u"B", CString()),
                NamedLocation(CLocation(0, 20, 20), u"C", CString()), NamedLocation(CLocation(0, 20, 0), u"D", CString()));
    grid.Build(corners, CLocation(0, 0, 1.5), 0.5, 0.5);
  }

  std::filesystem::path root;
  std::unique_ptr<marvek::testing::RecordingDocumentServices> services;
  std::unique_ptr<CFSDocument> document;
  std::int32_t layer = -1;
  CMapGridTable grid;
};

// Made once and kept to the end of the run: only its folder is removed at exit (the document's
// own teardown at static destruction would outlive the program's registries).
ScanSite& TheSite() {
  static ScanSite* site = [] {
    auto* made = new ScanSite;
    static std::filesystem::path folder = made->root;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    return made;
  }();
  return *site;
}

void BM_StoreScanPoint(benchmark::State& state) {
  ScanSite& site = TheSite();
  CString name = u"S1";
  int cell = 0;
  std::uint32_t handle = 1;
  for (auto _ : state) {
    name = site.document->NextPointName(name);
    CPointRecord* point = site.document->AddMeasuredPoint(site.layer, CLocation(10.0 + cell * 0.01, 21.0, 5.0), name,
                                                          CString(u"PILE"), CLocation(kNullValue, kNullValue, kNullValue), 0);
    benchmark::DoNotOptimize(point);
    const int next = site.grid.FindNextCell(cell);
    site.grid.RecordCell(cell, handle++, true);
    site.grid.SetCurrentCell(next);
    cell = next >= 0 ? next : 0;
  }
}
BENCHMARK(BM_StoreScanPoint)->Unit(benchmark::kMicrosecond);

void BM_RebuildColumnLine(benchmark::State& state) {
  ScanSite& site = TheSite();
  std::vector<CPointRecord*> points;
  for (int i = 0; i < 200; ++i) {
    const CString name = CString(u"L") + CString(std::to_string(i + 1).c_str());
    points.push_back(site.document->AddPoint(site.layer, CLocation(-20.0, 21.0, i * 0.1), name, CString()));
  }
  for (auto _ : state) marvek::compute::RebuildScanLine(*site.document, CString(u"COLUMN1"), points);
}
BENCHMARK(BM_RebuildColumnLine)->Unit(benchmark::kMillisecond);

}  // namespace
