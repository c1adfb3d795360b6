// The surface line modes on a big site: a tapped vertex's new edge tested against the site's
// boundaries and break lines (the line modes' check at each tap), and 100 marked points deleted
// (each deletion looks through every line for the point). The site holds 5,000 break lines of 20
// segments (100,000 segments). Goal: under 50 ms a tap (release build). The lines are stored
// through the work order's job file, which makes the set-up slow.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "app/modes/pickers/SelectionComponents.h"
#include "app/modes/pickers/SurfaceLinePickers.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/files/Paths.h"

namespace {

constexpr int kLines = 5000, kSegments = 20;

struct Site {
  Site() {
    root = std::filesystem::temp_directory_path() / ("marvek-bench-" + std::to_string(getpid()) + "-surface-lines");
    std::filesystem::create_directories(root / "North" / "Designs" / "Pad");
    std::filesystem::create_directories(root / "North" / "Work Orders" / "Day1");
    std::ofstream(root / "North" / "Site.ini") << "[Units]\r\n";
    services = std::make_unique<marvek::testing::RecordingDocumentServices>(marvek::PathToCString(root) + u"/");
    document = std::make_unique<CFSDocument>();
    document->OpenSite(CString(u"North"), CString(u"Pad"), CString(), CString(u"Day1"), false);
    document->GetSurfaceLayerId(true, layer);
    // Break lines 1 m apart running east, each of 20 segments of 5 m.
    for (int i = 0; i < kLines; ++i) {
      CPolyRecord* line = document->NewLine(kLinesBreaklines);
      for (int k = 0; k <= kSegments; ++k) {
        const CString name = CString(u"B") + CString(std::to_string(i * (kSegments + 1) + k + 1).c_str());
        AppendPointToLine(document->AddPoint(layer, CLocation(k * 5.0, i * 1.0, 10.0), name, CString()), line,
                          *document);
      }
    }
  }
  ~Site() {
    document->DeleteContents();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  std::filesystem::path root;
  std::unique_ptr<marvek::testing::RecordingDocumentServices> services;
  std::unique_ptr<CFSDocument> document;
  std::int32_t layer = -1;
};

Site& TheSite() {
  static Site site;
  return site;
}

// A new edge between two lines (no crossing: every segment looked at) or across one.
void NewEdgeAgainstTheSitesLines(benchmark::State& state) {
  TheSite();
  const bool across = state.range(0) != 0;
  int row = 0;
  for (auto _ : state) {
    const double y = (row++ % (kLines - 1)) + 0.5;
    const CLocation from(101.0, y, 0.0), to(across ? 99.0 : 120.0, across ? y + 1.0 : y, 0.0);
    benchmark::DoNotOptimize(SegmentCrossesSurfaceLines(from, to));
  }
}
BENCHMARK(NewEdgeAgainstTheSitesLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 100 points off the lines marked and deleted.
void DeleteHundredPoints(benchmark::State& state) {
  Site& site = TheSite();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<CPointRecord*> points;
    for (int i = 0; i < 100; ++i) {
      const CString name = CString(u"D") + CString(std::to_string(round * 100 + i).c_str());
      points.push_back(site.document->AddPoint(site.layer, CLocation(200.0 + i, 0.5 + round, 1.0), name, CString()));
    }
    ++round;
    auto deletion = std::make_unique<CFSDeletePointsComponent>();
    state.ResumeTiming();
    for (CPointRecord* point : points) benchmark::DoNotOptimize(deletion->DeletePoint(point));
    state.PauseTiming();
    deletion.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(DeleteHundredPoints)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
