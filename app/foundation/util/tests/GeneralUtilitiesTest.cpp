/*
 * Checks the helpers for connection texts, names and files. The file tests work on real files in a
 * temporary folder and set file times explicitly, because the comparisons depend on them. Failures
 * such as a full card are produced by a replacement for the file operations, which is in force
 * while its scope object lives. What matters most in those tests is what remains on disk: a failed
 * copy must leave no partial file and must not harm an older destination, and a move must not lose
 * the data.
 */
#include "app/foundation/util/GeneralUtilities.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/core/files/File.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::ReadFile;
using marvek::testing::TempDir;
using marvek::testing::WriteFile;

CString Text(const fs::path& path) { return CString(path.string()); }

// A key matches as a whole and by case: "ort" is not found inside "Port", and "XPort=1;Port=2"
// gives 2 for "Port". A key with nothing after the "=" counts as found, with an empty value.
TEST(ConnectionText, KeyValues) {
  struct Case {
    const char16_t* text;
    const char16_t* key;
    bool found;
    const char16_t* value;
  } cases[] = {
      {u"Host=a;Port=80", u"Port", true, u"80"},
      {u"Host=a;Port=80", u"ort", false, u""},
      {u"Host=a;Port=80", u"Host", true, u"a"},
      {u"Host=a;Port=80", u"host", false, u""},
      {u"Host=;Port=80", u"Host", true, u""},
      {u"XPort=1;Port=2", u"Port", true, u"2"},
  };
  for (const auto& c : cases) {
    CString value;
    EXPECT_EQ(GetKeyValue(c.text, c.key, value), c.found) << CString(c.key);
    EXPECT_EQ(value, CString(c.value)) << CString(c.key);
  }
  EXPECT_EQ(GetPortFromConnectionText(u"Host=a;Port=2101"), 2101);
  // Without a Port key the result is 0, so 0 has to be read as "no port given".
  EXPECT_EQ(GetPortFromConnectionText(u"Host=a"), 0);
  // The empty result does not tell a key that is absent from one with an empty value; GetKeyValue
  // does.
  EXPECT_EQ(GetKeyValueOrEmpty(u"A=1", u"B"), CString());
}

// The limits show in neighbouring cases: 8 characters pass as a short name and 9 do not, 17 pass
// as a long name and 18 do not. An empty text is neither.
TEST(Names, ShortAndLongNames) {
  struct Case {
    CString text;
    bool shortOk;
    bool longOk;
  } cases[] = {
      {u"Site_1", true, true},
      {u"", false, false},
      {u"ABCDEFGH", true, true},
      {u"ABCDEFGHI", false, true},
      {u"a b@c%d-e", false, true},
      {CString(u'x', 17), false, true},
      {CString(u'x', 18), false, false},
      {u"a#b", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidShortName(c.text), c.shortOk) << c.text;
    EXPECT_EQ(IsValidLongName(c.text), c.longOk) << c.text;
  }
  EXPECT_TRUE(IsAllowedNameChar(u'%'));
  EXPECT_FALSE(IsAllowedNameChar(u'#'));
  // A search with strchr would find the terminating zero of its character list, so this character
  // needs a case of its own.
  EXPECT_FALSE(IsAllowedNameChar(u'\0'));
}

TEST(Names, AllowedCharactersText) {
  marvek::testing::ScopedLanguageFile texts;
  EXPECT_EQ(AllowedNameCharsText(), CString(u"underscore, space, @, %, -"));
}

TEST(FileCompare, SameFiles) {
  const auto a = WriteFile(TempDir() / "a.bin", "");
  const auto b = WriteFile(TempDir() / "b.bin", "");
  ASSERT_TRUE(marvek::SetFileTimes(a, 1'600'000'000'000'000'000, 1'600'000'000'000'000'000));
  ASSERT_TRUE(marvek::SetFileTimes(b, 1'600'000'000'000'000'000, 1'600'000'000'000'000'000));
  // Two empty files with equal times do not count as the same here, though the comparison of size
  // and time accepts them.
  EXPECT_FALSE(AreFilesSame(Text(a), Text(b)));
  EXPECT_TRUE(AreFilesSameSizeTime(Text(a), Text(b)));
  WriteFile(a, "xyz");
  WriteFile(b, "abc");
  // Writing changed the times, so they are made equal again before comparing.
  ASSERT_TRUE(marvek::SetFileTimes(a, 1'600'000'000'000'000'000, 1'600'000'000'000'000'000));
  ASSERT_TRUE(marvek::SetFileTimes(b, 1'600'000'000'000'000'000, 1'600'000'000'000'000'000));
  // "xyz" and "abc" have equal size and time and pass as the same: the contents are not compared.
  EXPECT_TRUE(AreFilesSame(Text(a), Text(b)));
  // Changes just the first of the two times; the sizes stay at 3 bytes, so the time alone makes
  // the difference.
  ASSERT_TRUE(marvek::SetFileTimes(b, 1'600'000'001'000'000'000, 1'600'000'000'000'000'000));
  EXPECT_FALSE(AreFilesSameSizeTime(Text(a), Text(b)));
  // A file that does not exist gives false rather than an error.
  EXPECT_FALSE(AreFilesSameSizeTime(Text(a), Text(TempDir() / "none")));
}

TEST(FileCopy, CopyKeepsTimesAndMoveRemovesTheSource) {
  const auto source = WriteFile(TempDir() / "src.txt", std::string(2500, 's'));
  // A time well in the past, so a copy stamped with the time of copying would fail the comparison
  // below.
  ASSERT_TRUE(marvek::SetFileTimes(source, 1'500'000'000'000'000'000, 1'500'000'000'000'000'000));
  const auto copy = TempDir() / "copy.txt";
  EXPECT_TRUE(CopyFileKeepTime(Text(source), Text(copy)));
  EXPECT_EQ(ReadFile(copy), std::string(2500, 's'));
  EXPECT_TRUE(AreFilesSameSizeTime(Text(source), Text(copy)));
  const auto moved = TempDir() / "moved.txt";
  EXPECT_EQ(MoveFileByCopy(Text(source), Text(moved)), FileMoveResult::kMoved);
  EXPECT_FALSE(fs::exists(source));
  EXPECT_TRUE(fs::exists(moved));
  // The move took the source away, so copying it again must fail.
  EXPECT_FALSE(CopyFileKeepTime(Text(source), Text(copy)));
}

TEST(FileCopy, FailuresLeaveNoCopy) {
  const auto source = WriteFile(TempDir() / "src.txt", "data");
  const auto target = TempDir() / "dst.txt";
  marvek::FaultInjectingFileOps ops;
  // Declared after `ops`, so it is destroyed first and the replaced operations are never in use
  // after their object is gone.
  marvek::ScopedFileOps scope(ops);
  ops.FailNth(marvek::FileOps::Call::kWrite, 1, ENOSPC);
  EXPECT_FALSE(CopyFileKeepTime(Text(source), Text(target)));
  EXPECT_FALSE(fs::exists(target));
  // A move whose copy fails leaves the source.
  ops.Clear();
  // Clear also removed the planned failure, so it is set up again for the move.
  ops.FailNth(marvek::FileOps::Call::kWrite, 1, ENOSPC);
  EXPECT_EQ(MoveFileByCopy(Text(source), Text(target)), FileMoveResult::kNotCopied);
  EXPECT_TRUE(fs::exists(source));
  EXPECT_FALSE(fs::exists(target));
}

// A source that cannot be deleted after the copy stays, and the destination keeps the copy: an
// older destination it replaced is gone, so removing the copy would lose both.
TEST(FileCopy, ASourceThatCannotBeDeletedLeavesTheCopyInPlace) {
  struct Case {
    const char* what;
    const char* oldDestination;  // null: none
  } const cases[] = {
      {"new destination", nullptr},
      {"destination replaced", "old grid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto source = WriteFile(TempDir() / "src.ggf", "new grid");
    const auto target = TempDir() / "dst.ggf";
    // The target is removed first, so the case without an old destination does not meet a copy
    // left by an earlier one.
    fs::remove(target);
    if (c.oldDestination != nullptr) WriteFile(target, c.oldDestination);
    marvek::FaultInjectingFileOps ops;
    marvek::ScopedFileOps scope(ops);
    ops.FailNth(marvek::FileOps::Call::kUnlink, 1, EACCES, true);
    // This result differs from kNotCopied: the data now exists twice, and the caller can tell that
    // the destination is good.
    EXPECT_EQ(MoveFileByCopy(Text(source), Text(target)), FileMoveResult::kSourceKept);
    EXPECT_EQ(ReadFile(source), "new grid");
    EXPECT_EQ(ReadFile(target), "new grid");
  }
}

// A copy over an existing file that fails at any step (the card full in the middle of the copy,
// the sync, the rename) leaves the old file byte for byte and nothing else in its folder; a file
// that another opener holds against writers is not replaced.
TEST(FileCopy, FailedCopyLeavesTheOldDestinationWhole) {
  // A folder of its own, so that counting its entries reveals a temporary file left behind.
  const fs::path folder = marvek::testing::MakeTempSubdir("site");
  const auto source = WriteFile(TempDir() / "new.ini", std::string(50000, 'n'));
  const auto target = folder / "Site.ini";
  const std::string old = "[Site]\r\nName=old\r\n";
  struct Case {
    const char* what;
    marvek::FileOps::Call call;
    int error;
    std::size_t partial;
  };
  const Case cases[] = {
      {"card full in the middle of the copy", marvek::FileOps::Call::kWrite, ENOSPC, 300},
      {"card pulled during the sync", marvek::FileOps::Call::kSync, EIO, 0},
      {"rename refused", marvek::FileOps::Call::kRename, EIO, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(target, old);
    marvek::FaultInjectingFileOps ops;
    marvek::ScopedFileOps scope(ops);
    // A write fails at the tenth call, when part of the data is already out; the 50000 bytes of
    // the source are there to make so many writes happen. Sync and rename fail at their first
    // call.
    ops.FailNth(c.call, c.call == marvek::FileOps::Call::kWrite ? 10 : 1, c.error, true, c.partial);
    EXPECT_FALSE(CopyFileKeepTime(Text(source), Text(target)));
    // Proves that the planned failure really occurred; otherwise a copy that failed early for
    // another reason would pass as well.
    EXPECT_GE(ops.FailureCount(c.call), 1);
    EXPECT_EQ(ReadFile(target), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  }
  marvek::File reader;
  // The reader denies writing to others, which must stop the replacement even though the copy
  // could be made beside the file and renamed.
  ASSERT_TRUE(reader.Open(target, marvek::File::kRead | marvek::File::kShareDenyWrite));
  EXPECT_FALSE(CopyFileKeepTime(Text(source), Text(target)));
  reader.Close();
  EXPECT_EQ(ReadFile(target), old);
  // The same copy succeeds once the reader is closed, so the open file was what had stopped it.
  EXPECT_TRUE(CopyFileKeepTime(Text(source), Text(target)));
  EXPECT_EQ(ReadFile(target), std::string(50000, 'n'));
}

TEST(FileAccess, LockedAndOpenable) {
  const auto path = WriteFile(TempDir() / "l.txt", "x");
  EXPECT_TRUE(CanOpenFile(Text(path)));
  EXPECT_FALSE(CanOpenFile(Text(TempDir() / "none")));
  EXPECT_FALSE(IsFileLocked(Text(path)));
  // A missing file is reported as locked too, so "locked" means no more than that the file could
  // not be had; CanOpenFile gives false for it as well.
  EXPECT_TRUE(IsFileLocked(Text(TempDir() / "none")));
  marvek::File holder;
  ASSERT_TRUE(holder.Open(path, marvek::File::kReadWrite | marvek::File::kShareDenyWrite));
  EXPECT_TRUE(IsFileLocked(Text(path)));
}

}  // namespace
