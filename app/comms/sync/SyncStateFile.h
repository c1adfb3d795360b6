#pragma once
// The sync state file "VLTSync.xml": per file and folder, when it was last synchronised with the
// web file service. The analysis reads it and copies the recorded sync dates into the fresh
// listings; the apply step rewrites it after every run.
//
// Format: CR LF lines in the ANSI code page, one block per entry and nothing between blocks:
//   <FileInfo>
//   \t<Action>DOWNLOAD</Action>         the action's text
//   \t<Date>...</Date>                  the entry's date (read, not kept)
//   \t<Path>/data/Quarry/</Path>        the device folder
//   \t<Name>plan.dxf</Name>
//   \t<LocalSyncDate>...</LocalSyncDate>
//   \t<VLTSyncDate>...</VLTSyncDate>
//   \t<Size>1234</Size>
//   </FileInfo>
// Dates are local time "yyyy-mm-dd hh:mm:ss"; a null date is empty, an invalid one
// "Invalid DateTime" (which, like any text that does not parse, reads back invalid). The file is
// replaced whole: the old one stays until the new one is complete on the disk.

#include <filesystem>
#include <string_view>

#include "app/foundation/values/SyncFile.h"
#include "common/values/RefCount.h"

namespace marvek::comms {

using SyncFileList = ZtRefPtrArray<SyncFile>;

// "CorvaneSync/VLTSync.xml" beside the data root folder.
std::filesystem::path SyncStateFilePath(const CString& dataRoot);

CString FormatSyncDate(const SyncDate& date);
SyncDate ParseSyncDate(const CString& text);

// Appends one record per block; a block cut off by the end still gives one. A file that does not
// exist or cannot be read gives none (every entry then counts as never synchronised); true.
bool ReadSyncStateFile(const std::filesystem::path& path, SyncFileList& records);
// The same for the file's bytes.
void ReadSyncStateText(std::string_view bytes, SyncFileList& records);
// Each entry of the listing takes the sync dates of the first record of its identity (ignoring
// case) whose action is not INVALID.
void MergeRecordedSyncDates(SyncFileList& listing, const SyncFileList& records);
// The text of a rewrite: the records whose identity is not among the results (entries outside
// the run), then the results that were not deleted, each with its current fields.
std::string SyncStateText(const SyncFileList& records, const SyncFileList& results);
// Replaces the file with SyncStateText (owner-only, under a new temporary name); false when the
// new content did not reach the disk, the old file then kept.
bool WriteSyncStateFile(const std::filesystem::path& path, const SyncFileList& records, const SyncFileList& results);

}  // namespace marvek::comms
