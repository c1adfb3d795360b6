/*
 * Checks CFileCE as a reader and writer of text lines and as a raw byte file. Two helpers send
 * each table case through a real file, in byte mode or in UTF-16 mode. Reading ahead takes more
 * from the file than the caller has consumed, so further tests pin down the logical position
 * across seeks, line reads and writes. The failure tests make chosen file operations fail and
 * follow the error up to Close.
 */
#include "app/foundation/files/LineTextFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/files/CodePageTable.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/TestSupport.h"

namespace {

using marvek::FaultInjectingFileOps;
using marvek::FileOps;
using marvek::testing::ReadFile;
using marvek::testing::TempDir;
using marvek::testing::WriteFile;

CString PathText(const std::filesystem::path& path) { return CString(path.string()); }

// Uses EXPECT because the ASSERT macros of GoogleTest work only in functions returning void. Close
// must still succeed after ReadLine has run into the end of the file.
std::vector<std::u16string> ReadAllLines(const std::string& bytes, bool unicode = false) {
  const auto path = WriteFile(TempDir() / "in.txt", bytes);
  CFileCE file;
  EXPECT_TRUE(file.Open(PathText(path), CFileCE::modeRead, unicode));
  std::vector<std::u16string> lines;
  CString line;
  while (file.ReadLine(line)) lines.push_back(line.str());
  EXPECT_TRUE(file.Close());
  return lines;
}

// The text is passed as a pointer without a length, so it must not hold a zero character. The
// bytes are read back after Close, when the file is finished.
std::string WrittenBytes(const std::u16string& text, bool unicode = false) {
  const auto path = TempDir() / "out.txt";
  CFileCE file;
  EXPECT_TRUE(file.Open(PathText(path), CFileCE::modeCreate | CFileCE::modeWrite, unicode));
  EXPECT_TRUE(file.WriteString(text.c_str()));
  EXPECT_TRUE(file.Close());
  return ReadFile(path);
}

TEST(LineTextFile, ReadsLines) {
  // Longer than two fills of 511 bytes, so the line has to be put together from three.
  const std::string longLine(1300, 'q');
  // A CR as the 511th byte of the first fill, its LF the first byte of the next.
  const std::string split = std::string(510, 'x') + "\r\nnext\n";
  // A last line without a line end still counts, while a line end at the very end of the file
  // starts no further empty line.
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::u16string> lines;
  } cases[] = {
      {"crlf", "a\r\nb", {u"a", u"b"}},
      {"empty line", "a\n\nb\n", {u"a", u"", u"b"}},
      {"lone cr kept", "a\rb\r\n", {u"a\rb"}},
      {"empty file", "", {}},
      {"long line", longLine + "\r\nz", {std::u16string(1300, u'q'), u"z"}},
      {"crlf across fills", split, {std::u16string(510, u'x'), u"next"}},
      {"bytes as characters", "\xE9\xFF\n", {u"\u00E9\u00FF"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAllLines(c.bytes), c.lines) << c.name;
}

TEST(LineTextFile, UnicodeModeReadsUtf16AndKeepsALeadingMark) {
  // The length is given because the text holds zero bytes. Units are low byte first, so 00 30 is
  // U+3000, whose zero byte must not end the line.
  const std::string bytes("\xFF\xFE" "a\0\r\0\n\0\x00\x30" "b\0", 12);
  EXPECT_EQ(ReadAllLines(bytes, true), (std::vector<std::u16string>{u"\uFEFFa", u"\u3000b"}));
}

TEST(LineTextFile, WritesLines) {
  const std::u16string thousand(1000, u'w');
  // 511 characters make the LF the 512th, so a cut of the text at that length falls right at the
  // line end.
  std::u16string lfAt512(511, u'p');
  lfAt512 += u"\nrest";
  // Each LF becomes CR LF, and one is added when the text does not end in LF. A CR already there
  // is kept, hence "a\r\n" gives "a\r\r\n". Empty text writes nothing at all.
  struct Case {
    const char* name;
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {"empty", u"", ""},
      {"one lf", u"\n", "\r\n"},
      {"x lf", u"x\n", "x\r\n"},
      {"x", u"x", "x\r\n"},
      {"two lines", u"a\nb", "a\r\nb\r\n"},
      {"cr lf in text", u"a\r\n", "a\r\r\n"},
      {"long line", thousand, std::string(1000, 'w') + "\r\n"},
      {"lf at the cut", lfAt512, std::string(511, 'p') + "\r\nrest\r\n"},
      {"latin-1", u"\u00E9", "\xE9\r\n"},
      // Only the character that does not convert is lost.
      {"unconvertible", u"a\u3000b\nc", "a?b\r\nc\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(WrittenBytes(c.text), c.bytes) << c.name;
}

TEST(LineTextFile, WritesThroughTheProgramCodePageTable) {
  // The table maps only U+3000, to the bytes 81 40; U+4E00 is not in it and is written as a
  // question mark.
  ASSERT_TRUE(LoadCodePageTable(marvek::ProgramCodePageTable(),
                                WriteFile(TempDir() / "cp932.txt", "0x8140,0x3000,\n"), 932));
  EXPECT_EQ(WrittenBytes(u"a\u3000\u4E00"), "a\x81\x40?\r\n");
  // The table is shared by the process. Left loaded, it would turn the question mark expected by
  // the "unconvertible" case above into 81 40.
  ResetCodePageTable(marvek::ProgramCodePageTable());
}

TEST(LineTextFile, UnicodeModeWritesUnits) {
  // Four units of two bytes: the two characters, CR and LF. No byte order mark is put in front.
  EXPECT_EQ(WrittenBytes(u"\u3000a", true), std::string("\x00\x30" "a\0\r\0\n\0", 8));
}

// With a count, a short read succeeds and reports 5 of the 10 bytes; without one the caller could
// not tell, so the same read fails.
TEST(LineTextFile, ShortReadsWithAndWithoutCount) {
  const auto path = WriteFile(TempDir() / "five.bin", "12345");
  for (unsigned kb : {0u, 128u}) {
    CFileCE file;
    ASSERT_TRUE(file.Open(PathText(path), CFileCE::modeRead));
    file.SetBufferSize(kb);
    char buffer[10];
    unsigned count = 99;
    EXPECT_TRUE(file.Read(10, buffer, &count)) << kb;
    EXPECT_EQ(count, 5u) << kb;
    ASSERT_TRUE(file.SeekToBegin());
    EXPECT_FALSE(file.Read(10, buffer)) << kb;
  }
}

TEST(LineTextFile, ForwardSeekInsideReadAheadMovesNoHandle) {
  const auto path = WriteFile(TempDir() / "data.bin", "0123456789abcdef");
  FaultInjectingFileOps ops;
  // Declared before the file, so the file is destroyed while these operations are still installed.
  marvek::ScopedFileOps scope(ops);
  CFileCE file;
  ASSERT_TRUE(file.Open(PathText(path), CFileCE::modeRead));
  char buffer[4] = {};
  ASSERT_TRUE(file.Read(2, buffer));
  // Counted after the first read, so seeks made by opening or filling do not matter. The position
  // goes from 2 to 7 within the bytes already read.
  const int seeks = ops.CallCount(FileOps::Call::kSeek);
  EXPECT_TRUE(file.Seek(5, CFileCE::current));
  EXPECT_EQ(ops.CallCount(FileOps::Call::kSeek), seeks);
  EXPECT_EQ(file.GetPosition(), 7);
  ASSERT_TRUE(file.Read(1, buffer));
  EXPECT_EQ(buffer[0], '7');
  EXPECT_EQ(file.GetLength(), 16);
}

TEST(LineTextFile, PositionFollowsLinesAndWritesGoWhereReadingStopped) {
  const auto path = WriteFile(TempDir() / "rw.txt", "one\r\ntwo\r\nthree\r\n");
  CFileCE file;
  ASSERT_TRUE(file.Open(PathText(path), CFileCE::modeReadWrite));
  CString line;
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_EQ(line, CString(u"one"));
  // Part of the read-ahead is still a pending line: a raw write is refused.
  EXPECT_FALSE(file.Write("X", 1));
  // "one" and its CR LF take 5 bytes; the refused write has not moved the position.
  EXPECT_EQ(file.GetPosition(), 5);
  // A line write discards the read-ahead and writes at the logical position.
  EXPECT_TRUE(file.WriteString(u"TWO"));
  EXPECT_TRUE(file.Close());
  // "TWO" with its CR LF covers exactly the five bytes of the old second line, so the third stays
  // intact.
  EXPECT_EQ(ReadFile(path), "one\r\nTWO\r\nthree\r\n");
}

TEST(LineTextFile, WriteFailuresAreReportedAndKept) {
  const auto path = TempDir() / "full.txt";
  FaultInjectingFileOps ops;
  marvek::ScopedFileOps scope(ops);
  CFileCE file;
  ASSERT_TRUE(file.Open(PathText(path), CFileCE::modeCreate | CFileCE::modeWrite));
  ops.FailNth(FileOps::Call::kWrite, 1, ENOSPC, true);
  EXPECT_FALSE(file.WriteString(u"lost line"));
  EXPECT_TRUE(file.HasWriteError());
  EXPECT_EQ(file.LastError(), ENOSPC);
  EXPECT_FALSE(file.Write("x", 1));
  // The file operations work again from here, so the failures below can come only from the error
  // the file has kept.
  ops.Clear();
  // The file is incomplete: later writes and the close keep reporting it.
  EXPECT_FALSE(file.WriteString(u"next"));
  EXPECT_FALSE(file.Close());
}

TEST(LineTextFile, CloseFailureIsReported) {
  FaultInjectingFileOps ops;
  marvek::ScopedFileOps scope(ops);
  CFileCE file;
  ASSERT_TRUE(file.Open(PathText(TempDir() / "c.txt"), CFileCE::modeCreate | CFileCE::modeWrite));
  EXPECT_TRUE(file.WriteString(u"x"));
  ops.FailNth(FileOps::Call::kClose, 1, EIO);
  EXPECT_FALSE(file.Close());
  // A failed close still leaves the object closed, so the caller learns of the error but has
  // nothing to close again.
  EXPECT_FALSE(file.IsOpen());
}

TEST(LineTextFile, OpenRules) {
  CFileCE file;
  EXPECT_FALSE(file.Open(PathText(TempDir() / "missing.txt"), CFileCE::modeRead));
  ASSERT_TRUE(file.Open(PathText(TempDir() / "made.txt"), CFileCE::modeCreate | CFileCE::modeWrite | CFileCE::typeText));
  // An open file refuses a second Open and keeps its first name, as the next check shows.
  EXPECT_FALSE(file.Open(PathText(TempDir() / "other.txt"), CFileCE::modeCreate | CFileCE::modeWrite));
  EXPECT_EQ(file.GetFileName(), CString(u"made.txt"));
  EXPECT_TRUE(file.Close());
  EXPECT_TRUE(file.Close());
}

TEST(LineTextFile, CrtConversions) {
  char16_t wide[4];
  // The literal is split because a and b are hex digits and would join the escape. The result 3
  // does not count the terminator, which takes the fourth place.
  EXPECT_EQ(CrtMultiByteToWide(wide, 4, "\xE9" "ab", 3), 3);
  EXPECT_EQ(std::u16string(wide), u"\u00E9ab");
  char bytes[4];
  EXPECT_EQ(CrtWideToMultiByte(bytes, 4, u"ab", 4), 2);
  // One character that does not convert fails the whole call, whereas WriteString puts a question
  // mark in its place.
  EXPECT_EQ(CrtWideToMultiByte(bytes, 4, u"a\u3000", 4), -1);
}

}  // namespace
