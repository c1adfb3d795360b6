// The stakeout point list of a site with 100,000 points, as the list dialog and the point
// creation use it: the working copy made (one copy per point), the last point found by name
// (letter case aside) and the list saved back (its CSV file rewritten). Goal: under 1 s each
// (release build).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

#include "app/compute/points/PointLists.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/core/files/Paths.h"

namespace {

constexpr int kPoints = 100000;

struct Site {
  Site() {
    root = std::filesystem::temp_directory_path() / ("marvek-bench-" + std::to_string(getpid()) + "-stakeout-list");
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

void BM_OpenStakeoutList(benchmark::State& state) {
  TheSite();
  for (auto _ : state) {
    marvek::compute::PointArray copies;
    marvek::compute::LoadStakeoutPointCopies(copies);
    benchmark::DoNotOptimize(copies.GetSize());
    marvek::compute::DeletePointCopies(copies);
  }
}
BENCHMARK(BM_OpenStakeoutList)->Unit(benchmark::kMillisecond);

void BM_FindInStakeoutList(benchmark::State& state) {
  TheSite();
  marvek::compute::PointArray copies;
  marvek::compute::LoadStakeoutPointCopies(copies);
  const CString last(u"s100000");
  for (auto _ : state) benchmark::DoNotOptimize(marvek::compute::FindPointNoCase(copies, last));
  marvek::compute::DeletePointCopies(copies);
}
BENCHMARK(BM_FindInStakeoutList)->Unit(benchmark::kMillisecond);

void BM_SaveStakeoutList(benchmark::State& state) {
  TheSite();
  marvek::compute::PointArray copies;
  marvek::compute::LoadStakeoutPointCopies(copies);
  for (auto _ : state) {
    // Every other save moves one point, so the list differs from the one stored.
    copies[0]->SetPosition(copies[0]->GetPosition().x + 0.001, copies[0]->GetPosition().y, copies[0]->GetPosition().z);
    benchmark::DoNotOptimize(marvek::compute::SaveStakeoutPointList(copies));
  }
  marvek::compute::DeletePointCopies(copies);
}
BENCHMARK(BM_SaveStakeoutList)->Unit(benchmark::kMillisecond);

}  // namespace
