// The sync state file: a round trip to the second, records read from their tags (a name without a
// dot is a folder, a block cut by the end of the file, an empty size), the merge into a listing
// ignoring case and skipping INVALID records, the rewrite keeping the entries outside the run and
// dropping the deleted ones, and a failed write or a power cut keeping the old file.

#include "app/comms/sync/SyncStateFile.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Time.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace comms = marvek::comms;
using marvek::FaultInjectingFileOps;
using marvek::FileOps;

// 14 May 2025 09:30:15 as an OLE date.
SyncDate May14() {
  // The third value is the day of the week, which the conversion ignores, so 0 will do for a
  // Wednesday. The result is about 45791.396: 45791 days after 30 December 1899, and 34215 of the
  // day's 86400 seconds for 09:30:15.
  SYSTEMTIME time{2025, 5, 0, 14, 9, 30, 15, 0};
  DATE days = 0.0;
  SystemTimeToVariantTime(&time, &days);
  return SyncDate::Valid(days);
}

// The dates default to SyncDate(), the never-synchronised value written as 1899-12-30 00:00:00.
// SyncDate::Null() is a different value, written as an empty text, so a test that means it has to
// pass it.
ZtRefPtr<SyncFile> Entry(const char16_t* path, const char16_t* name, FILESYNC_ACTION action,
                         SyncDate local = SyncDate(), SyncDate vlt = SyncDate()) {
  ZtRefPtr<SyncFile> entry = new SyncFile(true, false, name, path, action, 100, SyncDate());
  entry->localSyncDate = local;
  entry->vltSyncDate = vlt;
  return entry;
}

// Builds one record as the file holds it, a tag to a line with CRLF ends. The local argument fills
// both synchronisation dates, and the Date tag stays empty.
std::string Block(const char* action, const char* path, const char* name, const char* local, const char* size) {
  return std::string("<FileInfo>\r\n\t<Action>") + action + "</Action>\r\n\t<Date></Date>\r\n\t<Path>" + path +
         "</Path>\r\n\t<Name>" + name + "</Name>\r\n\t<LocalSyncDate>" + local +
         "</LocalSyncDate>\r\n\t<VLTSyncDate>" + local + "</VLTSyncDate>\r\n\t<Size>" + size + "</Size>\r\n</FileInfo>\r\n";
}

TEST(SyncStateFile, DatesAndRecordsRoundTripToTheSecond) {
  // The 400 milliseconds must neither appear in the text nor round the second up: 09:30:15.400 is
  // expected as 09:30:15.
  SYSTEMTIME withMilliseconds{2025, 5, 0, 14, 9, 30, 15, 400};
  DATE days = 0.0;
  ASSERT_TRUE(SystemTimeToVariantTime(&withMilliseconds, &days));
  struct Case {
    SyncDate date;
    const char16_t* text;
  } const cases[] = {{SyncDate::Valid(days), u"2025-05-14 09:30:15"},
                     {SyncDate(), u"1899-12-30 00:00:00"},
                     {SyncDate::Null(), u""},
                     {SyncDate::Invalid(), u"Invalid DateTime"}};
  for (const Case& c : cases) EXPECT_EQ(comms::FormatSyncDate(c.date), CString(c.text));
  EXPECT_EQ(comms::ParseSyncDate(u"2025-05-14 09:30:15"), May14());
  EXPECT_EQ(comms::ParseSyncDate(u""), SyncDate::Null());
  // Parsing takes the whole text or nothing: month 13, a date without its time and one character
  // too many are each refused. The text written for an invalid date is no date either, so it reads
  // back as invalid.
  for (const char16_t* bad : {u"Invalid DateTime", u"2025-13-01 00:00:00", u"2025-05-14", u"2025-05-14 09:30:15x"})
    EXPECT_FALSE(comms::ParseSyncDate(bad).IsValid()) << CString(bad).ToUtf8();

  comms::SyncFileList records, none, read;
  records.Add(Entry(u"/data/Quarry/", u"plan.dxf", kSyncUpload, May14(), May14()));
  // Entry builds this record the same way as the file above, so the name without a dot is what
  // makes it a folder when read back.
  records.Add(Entry(u"/data/Quarry/", u"Designs", kSyncNone, May14(), SyncDate::Null()));
  const auto path = marvek::testing::MakeTempSubdir("sync-state") / "CorvaneSync" / "VLTSync.xml";
  ASSERT_TRUE(comms::WriteSyncStateFile(path, records, none));
  ASSERT_TRUE(comms::ReadSyncStateFile(path, read));
  ASSERT_EQ(read.GetSize(), 2);
  EXPECT_EQ(read[0]->GetFullPath(), CString(u"/data/Quarry/plan.dxf"));
  EXPECT_EQ(read[0]->action, kSyncUpload);
  EXPECT_EQ(read[0]->localSyncDate, May14());
  EXPECT_EQ(read[0]->size, 100);
  EXPECT_FALSE(read[0]->isFolder);
  EXPECT_TRUE(read[1]->isFolder) << "a name without a dot";
  EXPECT_EQ(read[1]->vltSyncDate, SyncDate::Null());
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(comms::SyncStateFilePath(u"/storage/Site Data/"), std::filesystem::path("/storage/CorvaneSync/VLTSync.xml"));
}

TEST(SyncStateFile, RecordsFromTheirTags) {
  comms::SyncFileList records;
  // The text before the first block has to be passed over. The second block has spaces around its
  // opening tag, its size ahead of its name and no closing tag, so the reader cannot depend on tag
  // order or on a complete block.
  comms::ReadSyncStateText("junk\r\n" + Block("CONFLICT", "/d/", "a.dxf", "2025-05-14 09:30:15", "") +
                               "  <FileInfo>  \r\n\t<Size>77</Size>\r\n\t<Name>cut.txt</Name>\r\n\t<Path>/d/",
                           records);
  ASSERT_EQ(records.GetSize(), 2);
  EXPECT_EQ(records[0]->action, kSyncInvalid) << "CONFLICT is not read";
  EXPECT_EQ(records[0]->size, 0) << "an empty size";
  EXPECT_EQ(records[1]->GetName(), CString(u"cut.txt")) << "a block cut by the end of the file";
  EXPECT_EQ(records[1]->size, 77);
  // With its tab the path line has 10 characters, while the opening and closing tags alone need
  // 13, so no value can be cut out between them.
  EXPECT_TRUE(records[1]->GetLocalFolder().IsEmpty()) << "its unfinished path line is too short for both tags";
  // The cut block has no date tags at all, which gives the default date; an empty tag would give
  // Null instead.
  EXPECT_EQ(records[1]->localSyncDate, SyncDate()) << "never synchronised";
  comms::SyncFileList missing;
  EXPECT_TRUE(comms::ReadSyncStateFile(marvek::testing::TempDir() / "no-such-state.xml", missing));
  EXPECT_TRUE(missing.IsEmpty());
}

TEST(SyncStateFile, TheMergeIgnoresCaseAndSkipsInvalidRecords) {
  comms::SyncFileList records, listing;
  // This record and the next both match the first listing entry once case is ignored. The first
  // must win: it brings May14, while the second would leave Null.
  records.Add(Entry(u"/Data/Quarry/", u"a.dxf", kSyncUpload, May14(), May14()));
  records.Add(Entry(u"/data/quarry/", u"A.DXF", kSyncNone, SyncDate::Null(), SyncDate::Null()));  // not the first
  records.Add(Entry(u"/data/", u"b.dxf", kSyncInvalid, May14(), May14()));
  listing.Add(Entry(u"/DATA/quarry/", u"A.DXF", kSyncInvalid));
  listing.Add(Entry(u"/data/", u"b.dxf", kSyncInvalid));
  listing.Add(Entry(u"/data/", u"new.dxf", kSyncInvalid));
  comms::MergeRecordedSyncDates(listing, records);
  EXPECT_EQ(listing[0]->localSyncDate, May14());
  EXPECT_EQ(listing[0]->vltSyncDate, May14());
  EXPECT_EQ(listing[1]->localSyncDate, SyncDate()) << "an INVALID record is not merged";
  EXPECT_EQ(listing[2]->localSyncDate, SyncDate());
}

TEST(SyncStateFile, ARewriteKeepsEntriesOutsideTheRunAndDropsDeletedOnes) {
  comms::SyncFileList records, results, read;
  records.Add(Entry(u"/data/Other/", u"kept.dxf", kSyncNone, May14(), May14()));
  // Three records and four results must come out as two entries. This one is dropped by the
  // kSyncDeleteBoth result, whose path differs from it in case, and plan.dxf, present in both
  // lists, is written once, from the results.
  records.Add(Entry(u"/data/Quarry/", u"gone.dxf", kSyncNone, May14(), May14()));
  records.Add(Entry(u"/data/Quarry/", u"plan.dxf", kSyncNone, May14(), May14()));
  results.Add(Entry(u"/DATA/Quarry/", u"GONE.dxf", kSyncDeleteBoth));
  results.Add(Entry(u"/data/Quarry/", u"plan.dxf", kSyncUpload, May14(), May14()));
  results.Add(Entry(u"/data/Quarry/", u"vlt.dxf", kSyncDeleteVltFile));
  results.Add(Entry(u"/data/Quarry/", u"dev.dxf", kSyncDeleteDeviceFile));
  comms::ReadSyncStateText(comms::SyncStateText(records, results), read);
  ASSERT_EQ(read.GetSize(), 2);
  EXPECT_EQ(read[0]->GetFullPath(), CString(u"/data/Other/kept.dxf"));
  EXPECT_EQ(read[1]->GetFullPath(), CString(u"/data/Quarry/plan.dxf"));
  EXPECT_EQ(read[1]->action, kSyncUpload) << "with its current action";
}

// A failure anywhere in the rewrite, or a power cut before it is synced, leaves the old file.
TEST(SyncStateFile, AFailedWriteKeepsTheOldFile) {
  const auto path = marvek::testing::MakeTempSubdir("sync-state-faults") / "VLTSync.xml";
  comms::SyncFileList old, none, updated;
  old.Add(Entry(u"/data/", u"old.dxf", kSyncNone, May14(), May14()));
  updated.Add(Entry(u"/data/", u"new.dxf", kSyncUpload, May14(), May14()));
  ASSERT_TRUE(comms::WriteSyncStateFile(path, old, none));
  const std::string before = marvek::testing::ReadFile(path);
  // Each of the three steps fails in turn, on its first call. The old file must stay untouched
  // until the rename, so that a failure in any of them leaves its bytes as they were.
  for (FileOps::Call call : {FileOps::Call::kWrite, FileOps::Call::kSync, FileOps::Call::kRename}) {
    FaultInjectingFileOps faults;
    faults.FailNth(call, 1, ENOSPC);
    {
      marvek::ScopedFileOps use(faults);
      EXPECT_FALSE(comms::WriteSyncStateFile(path, none, updated)) << static_cast<int>(call);
    }
    EXPECT_EQ(marvek::testing::ReadFile(path), before) << static_cast<int>(call);
  }
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path.parent_path())) ++files;
  EXPECT_EQ(files, 1u) << "no temporary file left";

  // The power goes while the new file is not yet on the disk.
  {
    FaultInjectingFileOps cut;
    cut.RecordUnsyncedWrites();
    // The sync fails as well, so the rewrite has to stop before the rename; dropping the unsynced
    // writes afterwards must then not reach the old file.
    cut.FailNth(FileOps::Call::kSync, 1, EIO);
    marvek::ScopedFileOps use(cut);
    EXPECT_FALSE(comms::WriteSyncStateFile(path, none, updated));
    cut.DropUnsyncedWrites();
  }
  EXPECT_EQ(marvek::testing::ReadFile(path), before);

  FaultInjectingFileOps powerCut;
  powerCut.RecordUnsyncedWrites();
  {
    marvek::ScopedFileOps use(powerCut);
    ASSERT_TRUE(comms::WriteSyncStateFile(path, none, updated));
    // This time the rewrite reported success, so everything it needs must have been synced:
    // dropping the rest may lose nothing.
    powerCut.DropUnsyncedWrites();
  }
  comms::SyncFileList read;
  comms::ReadSyncStateFile(path, read);
  ASSERT_EQ(read.GetSize(), 1);
  EXPECT_EQ(read[0]->GetName(), CString(u"new.dxf")) << "a completed rewrite was on the disk";
}

}  // namespace
