// Feeds arbitrary bytes to the sync state file's reader: it reads within its input, every action
// it gives is one of the words it reads (CONFLICT and ERROR come back INVALID), and a rewrite of
// the records that are no deletions reads back as many records, so that no entry's state is lost
// by the next run. (Values are not escaped in this format: a name holding a tag may lose fields.)

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/comms/sync/SyncStateFile.h"
#include "fuzz/FuzzSupport.h"

using marvek::fuzz::Require;
namespace comms = marvek::comms;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  marvek::fuzz::Reached();
  comms::SyncFileList records, none, kept;
  comms::ReadSyncStateText(std::string_view(reinterpret_cast<const char*>(data), size), records);
  for (std::intptr_t i = 0; i < records.GetSize(); ++i) {
    const FILESYNC_ACTION action = records[i]->action;
    Require(action >= kSyncInvalid && action <= kSyncNone && action != kSyncConflict && action != kSyncError);
    Require(records[i]->size >= 0);
    if (action != kSyncDeleteBoth && action != kSyncDeleteVltFile && action != kSyncDeleteDeviceFile)
      kept.Add(records[i]);
  }
  comms::SyncFileList again;
  comms::ReadSyncStateText(comms::SyncStateText(none, kept), again);
  Require(again.GetSize() == kept.GetSize());
  return 0;
}
