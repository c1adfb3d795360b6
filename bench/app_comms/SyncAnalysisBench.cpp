// The sync analysis without the network: 20,000 device files (listed from a temporary folder)
// against a service listing of 20,000 entries (its reply read from a file and filled as the
// library fills it) and 20,000 state-file records: the device listing, the service entries, the
// merge of the recorded dates into both and the comparison. Goal: under 1 s (release build).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/comms/sync/SyncEngine.h"
#include "libs/cloudlink/FieldTables.h"
#include "libs/cloudlink/ReplyScanner.h"
#include "platform/core/files/File.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 20000, kPerFolder = 200;

std::string FolderOf(int i) { return "Site " + std::to_string(i / kPerFolder) + "/Designs"; }
std::string NameOf(int i) { return "plan-" + std::to_string(i) + ".dxf"; }

struct Fixture {
  fs::path root = fs::temp_directory_path() / ("marvek-sync-bench-" + std::to_string(::getpid()));
  fs::path data = root / "Site Data";
  fs::path reply = root / "listing.json";

  Fixture() {
    for (int i = 0; i < kFiles; ++i) {
      if (i % kPerFolder == 0) fs::create_directories(data / FolderOf(i));
      std::ofstream(data / FolderOf(i) / NameOf(i)) << i;
    }
    std::string text = "{\n \"success\": \"true\",\n \"entries\": [\n";
    for (int i = 0; i < kFiles; ++i) {
      text += "  {\n   \"entryName\": \"" + FolderOf(i) + "/" + NameOf(i) + "\",\n   \"isFolder\": \"false\",\n"
              "   \"size\": " + std::to_string(std::to_string(i).size()) +
              ",\n   \"modifyTime\": \"2026-12-01-08:30:00.000\",\n   \"createTime\": \"2026-11-01-07:00:00.000\"\n  }";
      text += i + 1 < kFiles ? ",\n" : "\n";
    }
    std::ofstream(reply) << text << " ]\n}";
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

void BM_SyncAnalysis(benchmark::State& state) {
  Fixture fixture;
  const CString dataRoot = CString::FromUtf8(fixture.data.string() + "/");
  ZtVLTSyncEngine::SyncFileList records;
  for (int i = 0; i < kFiles; ++i) {
    ZtRefPtr<SyncFile> record = new SyncFile(
        false, CString::FromUtf8(NameOf(i)), dataRoot + CString::FromUtf8(FolderOf(i) + "/"), u"UPLOAD", u"3",
        SyncDate::Valid(46000.0), SyncDate::Valid(46000.0));
    records.Add(record);
  }
  std::size_t results = 0;
  for (auto _ : state) {
    ZtVLTSyncEngine engine(nullptr);
    engine.SetLocalRoots(dataRoot, CString::FromUtf8(fixture.root.string() + "/Corvane GeoData/"));
    engine.SetRemoteRoots(u"/Rover 1/Site Data/", u"/Rover 1/Corvane GeoData/");
    engine.ListLocalFolder(dataRoot, engine.LocalEntries(), nullptr);
    std::string reply;
    marvek::ReadWholeFile(fixture.reply, reply);
    const int found = cloudlink::reply_count_elements(reply.data(), static_cast<int>(reply.size()));
    std::vector<VLT_DIRENTRY> entries(static_cast<std::size_t>(found));
    cloudlink::FillListElements(reply, found, entries.data(), sizeof(VLT_DIRENTRY), cloudlink::DirEntryFields());
    engine.AppendRemoteEntries(u"/Rover 1/Site Data/", entries.data(), found, engine.RemoteEntries());
    marvek::comms::MergeRecordedSyncDates(engine.RemoteEntries(), records);
    marvek::comms::MergeRecordedSyncDates(engine.LocalEntries(), records);
    ZtVLTSyncEngine::CompareLists(engine.RemoteEntries(), engine.LocalEntries(), engine.Results());
    results = static_cast<std::size_t>(engine.Results().GetSize());
    benchmark::DoNotOptimize(results);
  }
  // The device's files and folders, each paired with its service entry.
  if (results != kFiles + 2 * kFiles / kPerFolder) state.SkipWithError("the analysis did not pair the entries");
}
BENCHMARK(BM_SyncAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace
