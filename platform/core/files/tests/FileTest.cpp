#include "platform/core/files/File.h"

#include <cerrno>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/core/files/FileOps.h"
#include "platform/testing/TestSupport.h"

namespace marvek {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
using Call = FileOps::Call;

TEST(File, ReadWriteSeekSizeRoundTrip) {
  const fs::path path = TempDir() / "data.bin";
  File file;
  ASSERT_TRUE(file.Open(path, File::kReadWrite | File::kCreate | File::kBinary));
  ASSERT_TRUE(file.Write("hello world"));
  EXPECT_EQ(file.Size(), 11);
  EXPECT_EQ(file.Position(), 11);
  EXPECT_EQ(file.Seek(6), 6);
  char buffer[16] = {};
  std::size_t got = 0;
  ASSERT_TRUE(file.Read(buffer, sizeof buffer, got));
  EXPECT_EQ(std::string(buffer, got), "world");
  EXPECT_EQ(file.Seek(-5, File::Origin::kEnd), 6);
  EXPECT_EQ(file.Seek(-1, File::Origin::kCurrent), 5);
  EXPECT_FALSE(file.ReadExactly(buffer, 10));  // only 6 bytes left
  EXPECT_EQ(file.LastError(), 0);
  ASSERT_TRUE(file.SetSize(5));
  EXPECT_TRUE(file.Flush());
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(ReadFile(path), "hello");
}

TEST(File, OpenModes) {
  const fs::path path = TempDir() / "modes.txt";
  File file;
  // Reading or writing a missing file without create fails.
  EXPECT_FALSE(file.Open(path, File::kRead));
  EXPECT_EQ(file.LastError(), ENOENT);
  EXPECT_FALSE(file.Open(path, File::kWrite));

  WriteFile(path, "old content");
  // Create without no-truncate empties; with it keeps the content.
  ASSERT_TRUE(file.Open(path, File::kWrite | File::kCreate | File::kNoTruncate));
  EXPECT_EQ(file.Size(), 11);
  file.Close();
  ASSERT_TRUE(file.Open(path, File::kWrite | File::kCreate));
  EXPECT_EQ(file.Size(), 0);
  file.Close();
  // Create-new refuses an existing file.
  EXPECT_FALSE(file.Open(path, File::kCreateNew));
  EXPECT_EQ(file.LastError(), EEXIST);
  // A read-only open refuses writes and reports why.
  ASSERT_TRUE(file.Open(path, File::kRead | File::kText));
  EXPECT_FALSE(file.Write("x"));
  EXPECT_EQ(file.LastError(), EBADF);
  // Created files get the permissions asked for.
  const fs::path secret = TempDir() / "secret";
  ASSERT_TRUE(file.Open(secret, File::kCreate, 0600));
  struct stat st;
  ASSERT_EQ(::stat(secret.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(File, ShareDenyWriteAmongOpeners) {
  const fs::path path = TempDir() / "shared.txt";
  WriteFile(path, "x");
  struct Case {
    const char* what;
    unsigned first;
    unsigned second;
    bool secondOpens;
  };
  const Case cases[] = {
      {"two readers", File::kRead, File::kRead, true},
      {"two writers without sharing rules", File::kReadWrite, File::kWrite, true},
      {"reader denying writes, then writer", File::kRead | File::kShareDenyWrite, File::kWrite, false},
      {"writer, then reader denying writes", File::kWrite, File::kRead | File::kShareDenyWrite, false},
      {"two readers denying writes", File::kRead | File::kShareDenyWrite, File::kRead | File::kShareDenyWrite, true},
      {"exclusive writer, then writer", File::kReadWrite | File::kShareDenyWrite, File::kWrite, false},
      {"exclusive writer, then plain reader", File::kReadWrite | File::kShareDenyWrite, File::kRead, true},
      {"reader denying writes, then exclusive writer", File::kRead | File::kShareDenyWrite,
       File::kReadWrite | File::kShareDenyWrite, false},
      {"reader denying writes, then create", File::kRead | File::kShareDenyWrite, File::kCreate, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    File first, second;
    ASSERT_TRUE(first.Open(path, c.first));
    EXPECT_EQ(second.Open(path, c.second), c.secondOpens);
    if (!c.secondOpens) {
      EXPECT_EQ(second.LastError(), File::kSharingViolation);
    }
    // Closing the first lifts the rule.
    second.Close();
    first.Close();
    EXPECT_TRUE(second.Open(path, c.second));
  }
  // A refused create must not have emptied the file under the reader.
  WriteFile(path, "keep");
  File reader, writer;
  ASSERT_TRUE(reader.Open(path, File::kRead | File::kShareDenyWrite));
  EXPECT_FALSE(writer.Open(path, File::kCreate));
  EXPECT_EQ(ReadFile(path), "keep");
}

// Every injected write failure surfaces from Write, whether the device takes nothing or a part.
TEST(File, InjectedWriteFailuresSurface) {
  struct Case {
    const char* what;
    int error;
    std::size_t partial;
  };
  const Case cases[] = {
      {"disk full", ENOSPC, 0},
      {"disk full after a part", ENOSPC, 3},
      {"medium error", EIO, 0},
      {"medium removed", ENODEV, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = TempDir() / "fail.bin";
    File file;
    ASSERT_TRUE(file.Open(path, File::kCreate));
    FaultInjectingFileOps faults;
    ScopedFileOps installed(faults);
    faults.FailNth(Call::kWrite, 1, c.error, false, c.partial);
    EXPECT_FALSE(file.Write("0123456789"));
    EXPECT_EQ(file.LastError(), c.error);
    EXPECT_GE(faults.FailureCount(Call::kWrite), 1);
  }
}

TEST(File, InjectedFailuresOfOtherCalls) {
  const fs::path path = WriteFile(TempDir() / "other.bin", "abc");
  struct Case {
    const char* what;
    Call call;
    int error;
  };
  const Case cases[] = {
      {"open", Call::kOpen, EACCES}, {"read", Call::kRead, EIO},   {"seek", Call::kSeek, EIO},
      {"size", Call::kStat, EIO},    {"flush", Call::kSync, EIO},  {"close", Call::kClose, EIO},
      {"truncate", Call::kTruncate, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultInjectingFileOps faults;
    ScopedFileOps installed(faults);
    faults.FailNth(c.call, 1, c.error);
    File file;
    bool ok = file.Open(path, File::kReadWrite);
    if (ok) {
      char buffer[4];
      std::size_t got;
      switch (c.call) {
        case Call::kRead: ok = file.Read(buffer, 3, got); break;
        case Call::kSeek: ok = file.Seek(1) >= 0; break;
        case Call::kStat: ok = file.Size() >= 0; break;
        case Call::kSync: ok = file.Flush(); break;
        case Call::kClose: ok = file.Close(); break;
        case Call::kTruncate: ok = file.SetSize(1); break;
        default: break;
      }
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(file.LastError(), c.error);
  }
}

TEST(File, DeviceFullSurfacesFromTheRealDevice) {
  File file;
  if (!file.Open("/dev/full", File::kWrite)) GTEST_SKIP() << "/dev/full is not available";
  EXPECT_FALSE(file.Write("data"));
  EXPECT_EQ(file.LastError(), ENOSPC);
}

TEST(File, ReadWholeFileReportsErrors) {
  std::string content;
  int error = 0;
  const fs::path path = WriteFile(TempDir() / "whole.txt", std::string(100000, 'q'));
  ASSERT_TRUE(ReadWholeFile(path, content, &error));
  EXPECT_EQ(content.size(), 100000u);
  EXPECT_FALSE(ReadWholeFile(TempDir() / "missing", content, &error));
  EXPECT_EQ(error, ENOENT);
  FaultInjectingFileOps faults;
  ScopedFileOps installed(faults);
  faults.FailNth(Call::kRead, 2, EIO);
  EXPECT_FALSE(ReadWholeFile(path, content, &error));
  EXPECT_EQ(error, EIO);
  EXPECT_TRUE(content.empty());
}

// The atomic replacement: on every failing step the target keeps its old content and the
// temporary file is gone. When only the last step (syncing the folder) fails, the rename has
// happened: the target then holds the new content whole, and the failure is still reported.
TEST(ReplaceFileAtomically, KeepsTheOriginalOnEveryFailingStep) {
  const fs::path target = TempDir() / "Site.ini";
  const fs::path temporary = TempDir() / "Site.ini~tmp.ini";
  const std::string original = "[Site]\r\nName=old\r\n";
  const std::string replacement = std::string(200000, 'n');
  struct Case {
    const char* what;
    Call call;
    int nth;
    int error;
    bool renamed;
    std::size_t partial = 0;
  };
  // Calls in order: unlink of a stale temporary, open, write(s), sync, close, rename, folder
  // open, folder sync, folder close.
  const Case cases[] = {
      {"open of the temporary", Call::kOpen, 1, EACCES, false},
      {"first write", Call::kWrite, 1, ENOSPC, false},
      {"a write after a part was taken", Call::kWrite, 1, EIO, false, 4096},
      {"sync of the file", Call::kSync, 1, EIO, false},
      {"close of the file", Call::kClose, 1, EIO, false},
      {"rename", Call::kRename, 1, EXDEV, false},
      {"open of the folder", Call::kOpen, 2, EACCES, true},
      {"sync of the folder", Call::kSync, 2, EIO, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(target, original);
    FaultInjectingFileOps faults;
    ScopedFileOps installed(faults);
    faults.FailNth(c.call, c.nth, c.error, false, c.partial);
    int error = 0;
    EXPECT_FALSE(ReplaceFileAtomically(target, temporary, replacement, 0666, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(faults.FailureCount(c.call), 1);
    EXPECT_TRUE(ReadFile(target) == (c.renamed ? replacement : original));
    EXPECT_FALSE(fs::exists(temporary));
  }
}

TEST(ReplaceFileAtomically, ReplacesAndCreates) {
  const fs::path target = TempDir() / "new.ini";
  const fs::path temporary = TempDir() / "new.ini~tmp.ini";
  // A stale temporary file from an earlier crash is replaced, with the permissions asked for.
  WriteFile(temporary, "stale");
  fs::permissions(temporary, fs::perms::all);
  ASSERT_TRUE(ReplaceFileAtomically(target, temporary, "first", 0600));
  EXPECT_EQ(ReadFile(target), "first");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(ReplaceFileAtomicallyWith(target, temporary, [](File& f) { return f.Write("sec") && f.Write("ond"); }));
  EXPECT_EQ(ReadFile(target), "second");
  // The restricted target stays restricted under the default permissions; a wider target is
  // narrowed to what the caller asks.
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  ASSERT_TRUE(ReplaceFileAtomically(target, temporary, "third", 0600));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // A writer that gives up abandons the replacement.
  int error = 0;
  EXPECT_FALSE(ReplaceFileAtomicallyWith(target, temporary, [](File& f) { return f.Write("x") && false; }, 0666, &error));
  EXPECT_EQ(error, ECANCELED);
  EXPECT_EQ(ReadFile(target), "third");
  EXPECT_FALSE(fs::exists(temporary));
}

TEST(FaultInjectingFileOps, StickyFailuresAndCounts) {
  FaultInjectingFileOps faults;
  ScopedFileOps installed(faults);
  const fs::path path = TempDir() / "count.bin";
  File file;
  ASSERT_TRUE(file.Open(path, File::kCreate));
  faults.FailNth(Call::kWrite, 2, ENOSPC, /*sticky=*/true);
  EXPECT_TRUE(file.Write("a"));
  EXPECT_FALSE(file.Write("b"));
  EXPECT_FALSE(file.Write("c"));
  EXPECT_EQ(faults.CallCount(Call::kWrite), 3);
  EXPECT_EQ(faults.FailureCount(Call::kWrite), 2);
  faults.Clear();
  EXPECT_TRUE(file.Write("d"));
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadFile(path), "ad");
}

// The power cut: every file holds what its last sync made durable, whatever was written, cut or
// extended after it and whichever descriptor did it; files synced after their last change keep
// everything.
TEST(FaultInjectingFileOps, PowerCutLosesWhatWasNotSynced) {
  const fs::path kept = TempDir() / "kept.bin";
  const fs::path lost = TempDir() / "lost.bin";
  const fs::path fresh = TempDir() / "fresh.bin";
  WriteFile(lost, "0123456789");
  FaultInjectingFileOps faults;
  ScopedFileOps installed(faults);
  faults.RecordUnsyncedWrites();
  File a, b, c;
  ASSERT_TRUE(a.Open(kept, File::kCreate));
  ASSERT_TRUE(a.Write("synced") && a.SyncData());
  ASSERT_TRUE(b.Open(lost, File::kReadWrite));
  ASSERT_TRUE(b.Seek(2) == 2 && b.Write("ab") && b.Flush());
  ASSERT_TRUE(b.Seek(8) == 8 && b.Write("XYZW"));  // overwrites the tail and grows the file
  ASSERT_TRUE(b.SetSize(5));                        // then cuts it
  ASSERT_TRUE(b.Seek(0) == 0 && b.Write("Q"));
  ASSERT_TRUE(b.Close());
  ASSERT_TRUE(c.Open(fresh, File::kCreate));
  ASSERT_TRUE(c.Write("never synced") && c.Close());
  ASSERT_TRUE(a.Write(" and more") && a.Flush() && a.Close());

  EXPECT_EQ(faults.DropUnsyncedWrites(), 2);
  EXPECT_EQ(ReadFile(kept), "synced and more");
  EXPECT_EQ(ReadFile(lost), "01ab456789");
  EXPECT_EQ(ReadFile(fresh), "");
  EXPECT_EQ(faults.DropUnsyncedWrites(), 0);
}

// A data sync is counted and failed as a sync; a failed sync keeps the writes at stake.
TEST(FaultInjectingFileOps, DataSyncCountsAsSync) {
  const fs::path path = TempDir() / "data-sync.bin";
  FaultInjectingFileOps faults;
  ScopedFileOps installed(faults);
  faults.RecordUnsyncedWrites();
  File file;
  ASSERT_TRUE(file.Open(path, File::kCreate));
  ASSERT_TRUE(file.Write("abc"));
  faults.FailNth(Call::kSync, 1, EIO);
  EXPECT_FALSE(file.SyncData());
  EXPECT_EQ(file.LastError(), EIO);
  EXPECT_EQ(faults.FailureCount(Call::kSync), 1);
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(faults.DropUnsyncedWrites(), 1);
  EXPECT_EQ(ReadFile(path), "");
}

TEST(NoSyncFileOps, SyncsSucceedWithoutTheDisk) {
  NoSyncFileOps noSync;
  FaultInjectingFileOps faults(&noSync);
  ScopedFileOps installed(faults);
  File file;
  ASSERT_TRUE(file.Open(TempDir() / "x.bin", File::kCreate));
  EXPECT_TRUE(file.Write("x") && file.SyncData() && file.Flush() && file.Close());
  EXPECT_EQ(faults.CallCount(Call::kSync), 2);
  EXPECT_EQ(ReadFile(TempDir() / "x.bin"), "x");
}

// Temporary files take names that did not exist: a link planted under the name a writer would
// choose, dangling or not, is never written through, and the replacement of a file through such a
// temporary leaves no trace besides the new content.
TEST(CreateTemporaryFile, NewHiddenNameBesideTheTargetAndNoLinkFollowed) {
  const fs::path folder = testing::MakeTempSubdir("temp");
  const fs::path target = folder / "Site.ini";
  const fs::path outside = TempDir() / "outside.txt";
  fs::create_symlink(outside, folder / "planted");
  File planted;
  EXPECT_FALSE(planted.Open(folder / "planted", File::kWrite | File::kCreateNew));
  EXPECT_EQ(planted.LastError(), EEXIST);
  EXPECT_FALSE(fs::exists(outside));

  File first, second;
  ASSERT_TRUE(CreateTemporaryFile(target, first));
  ASSERT_TRUE(CreateTemporaryFile(target, second));
  EXPECT_NE(first.Path(), second.Path());
  EXPECT_EQ(first.Path().parent_path(), folder);
  EXPECT_EQ(first.Path().filename().string().rfind(".Site.ini.", 0), 0u) << first.Path();
  EXPECT_EQ((fs::status(first.Path()).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);

  WriteFile(target, "old");
  ASSERT_TRUE(ReplaceFileAtomicallyWith(target, [](File& f) { return f.Write("new"); }));
  EXPECT_EQ(ReadFile(target), "new");
  int error = 0;
  EXPECT_FALSE(ReplaceFileAtomicallyWith(target, [](File& f) { return f.Write("half") && false; }, 0666, &error));
  EXPECT_EQ(error, ECANCELED);
  EXPECT_EQ(ReadFile(target), "new");
  first.Close();
  second.Close();
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(folder)) entries += entry.path().filename() != "planted";
  EXPECT_EQ(entries, 3);  // the target and the two temporaries of this test
}

}  // namespace
}  // namespace marvek
