// The point creation's store, which the operator waits for after naming the points: the stakeout
// list of 50,000 points copied, the new points named (each free name looked up against the
// document and the working list) and appended, and the list saved (its CSV file rewritten).
// One point and a batch of 1,000. Goal: under 200 ms for one point (release build). Then 100 lines
// of 1 km subdivided into 99,900 points (equal locations stored once) and stored the same way.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "app/compute/creation/BatchModes.h"
#include "app/compute/creation/PointCreation.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/compute/points/PointLists.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/core/files/Paths.h"

namespace {

constexpr int kPoints = 50000;

struct Site {
  Site() {
    root = std::filesystem::temp_directory_path() / ("marvek-bench-" + std::to_string(getpid()) + "-creation");
    std::filesystem::create_directories(root / "North" / "Designs" / "Pad");
    std::filesystem::create_directories(root / "North" / "Work Orders" / "Day1");
    std::ofstream(root / "North" / "Site.ini") << "[Units]\r\n";
    services = std::make_unique<marvek::testing::RecordingDocumentServices>(marvek::PathToCString(root) + u"/");
    document = std::make_unique<CFSDocument>();
    document->OpenSite(CString(u"North"), CString(u"Pad"), CString(), CString(u"Day1"), false);
    CPointList& list = document->GetStakeoutPoints();
    for (int i = 0; i < kPoints; ++i) {
      const CString name = CString(u"S") + CString(std::to_string(i + 1).c_str());
      marvek::testing::RecordingDocumentServices::AddListPoint(
          list, name, CLocation(500000.0 + i * 0.5, 5000000.0 + (i % 977) * 0.25, 100.0 + (i % 13)));
    }
    document->SaveStakeoutPoints(list);
  }
  ~Site() {
    document->DeleteContents();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  std::filesystem::path root;
  std::unique_ptr<marvek::testing::RecordingDocumentServices> services;
  std::unique_ptr<CFSDocument> document;
};

Site& TheSite() {
  static Site site;
  return site;
}

// Puts the site's list back to its 50,000 points.
void TrimList() {
  marvek::compute::PointArray all;
  marvek::compute::LoadStakeoutPointCopies(all);
  while (all.GetSize() > kPoints) {
    delete all[all.GetSize() - 1];
    all.RemoveAt(all.GetSize() - 1);
  }
  marvek::compute::SaveStakeoutPointList(all);
  marvek::compute::DeletePointCopies(all);
}

void SubdivideAndStore(benchmark::State& state) {
  TheSite();
  marvek::compute::LineList lines;
  for (int i = 0; i < 100; ++i) {
    ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
    line->SetFromPoints({{700000.0, 5000000.0 + i * 10.0, 5.0}, {701000.0, 5000000.0 + i * 10.0, 6.0}});
    line->Update();
    lines.push_back(line);
  }
  marvek::compute::StoreOptions options;
  options.storeEqualOnce = true;
  for (auto _ : state) {
    const std::vector<CLocation> points = marvek::compute::ComputeSubdivisionPoints(lines, false, 998, 0);
    marvek::compute::PointArray working;
    marvek::compute::LoadStakeoutPointCopies(working);
    std::vector<CString> names;
    if (!marvek::compute::AppendAndSaveCreatedPoints(working, points, CString(u"D1"), CString(), options, names))
      state.SkipWithError("the stakeout list was not saved");
    marvek::compute::DeletePointCopies(working);
    state.PauseTiming();
    TrimList();
    state.ResumeTiming();
  }
}
BENCHMARK(SubdivideAndStore)->Unit(benchmark::kMillisecond)->Iterations(1);

// Stores `count` points named from "N1" on, then takes them off again (outside the timing).
void StoreBatch(benchmark::State& state) {
  TheSite();
  const int count = static_cast<int>(state.range(0));
  std::vector<CLocation> locations;
  for (int i = 0; i < count; ++i) locations.emplace_back(600000.0 + i, 5000000.0, 10.0);
  for (auto _ : state) {
    marvek::compute::PointArray working;
    marvek::compute::LoadStakeoutPointCopies(working);
    std::vector<CString> names;
    const bool saved = marvek::compute::AppendAndSaveCreatedPoints(working, locations, CString(u"N1"), CString(u"PEG"),
                                                                    {}, names);
    marvek::compute::DeletePointCopies(working);
    if (!saved) state.SkipWithError("the stakeout list was not saved");
    state.PauseTiming();
    TrimList();
    state.ResumeTiming();
  }
}
BENCHMARK(StoreBatch)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
