// The sync analysis's merge of the state file's records into a fresh listing: 20,000 records into
// 20,000 entries whose paths differ from the records' in case. Goal: under 50 ms (release build).

#include <benchmark/benchmark.h>

#include <string>

#include "app/comms/sync/SyncStateFile.h"

namespace {

constexpr int kEntries = 20000;

CString Folder(int i, bool upper) {
  CString folder;
  folder.Format(upper ? u"/DATA/SITE %d/DESIGNS/" : u"/data/Site %d/Designs/", i / 100);
  return folder;
}

void BM_MergeRecordedSyncDates(benchmark::State& state) {
  marvek::comms::SyncFileList records, listing;
  for (int i = 0; i < kEntries; ++i) {
    CString name;
    name.Format(u"plan-%d.dxf", i);
    ZtRefPtr<SyncFile> record = new SyncFile(true, false, name, Folder(i, false), kSyncUpload, 1000, SyncDate());
    record->localSyncDate = record->vltSyncDate = SyncDate::Valid(45000.0 + i);
    records.Add(record);
  }
  // The listing in the reverse order of the records.
  for (int i = kEntries - 1; i >= 0; --i) {
    CString name;
    name.Format(u"PLAN-%d.DXF", i);
    listing.Add(new SyncFile(true, false, name, Folder(i, true), kSyncInvalid, 1000, SyncDate()));
  }
  for (auto _ : state) {
    marvek::comms::MergeRecordedSyncDates(listing, records);
    benchmark::DoNotOptimize(listing[0]->localSyncDate);
  }
  if (!listing[0]->localSyncDate.IsValid() || listing[0]->localSyncDate.Days() != 45000.0 + kEntries - 1)
    state.SkipWithError("the entries did not take their records' dates");
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_MergeRecordedSyncDates)->Unit(benchmark::kMillisecond);

}  // namespace
