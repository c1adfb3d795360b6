/*
 * Checks WindowsFile and BufferedFile on real files; ReadStrings runs the same text through both,
 * so buffering must not change the result. Several BufferedFile tests work around the edge of its
 * 60000-byte window, where data moves between memory and disk. Since a write may only fill the
 * window, an error can surface in a later Write or in Close, and the tests with
 * FaultInjectingFileOps fix where it is reported.
 */
#include "common/files/WindowsFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/TestSupport.h"

namespace {

using marvek::FaultInjectingFileOps;
using marvek::FileOps;
using marvek::testing::ReadFile;
using marvek::testing::TempDir;
using marvek::testing::WriteFile;

CString PathText(const std::filesystem::path& path) { return CString(path.string()); }

// Collects lines until ReadString or ReadStringW returns false. It opens and closes the file
// object itself, so the caller passes one that is not open.
std::vector<std::u16string> ReadStrings(WindowsFile& file, const std::string& bytes, bool wide = false) {
  const auto path = WriteFile(TempDir() / "in.txt", bytes);
  // Null-terminated mode is on in a new object, so it must be switched off for text with LF line
  // ends.
  file.SetNulTerminated(false);
  EXPECT_TRUE(file.Open(PathText(path), WindowsFile::kRead | WindowsFile::kShareRead));
  // Steps over the two bytes FF FE, which would otherwise arrive as the character U+FEFF at the
  // start of the first line.
  if (wide) file.Skip(2);
  std::vector<std::u16string> lines;
  CString line;
  while (wide ? file.ReadStringW(line) : file.ReadString(line)) lines.push_back(line.str());
  file.Close();
  return lines;
}

TEST(WindowsFile, ReadsLinesBufferedAndUnbuffered) {
  struct Case {
    const char* name;
    std::string bytes;
    // A line longer than 999 characters is cut and its rest skipped: 201 of the 1200 letters are
    // lost, and the next call gives "next", not the remainder.
    std::vector<std::u16string> lines;
  } cases[] = {
      {"last line without lf", "a\nb", {u"a", u"b"}},
      {"lf and crlf alike", "a\r\nb\nc\r\n", {u"a", u"b", u"c"}},
      {"empty file", "", {}},
      {"ansi", "\x80\xE9\n", {u"\u20AC\u00E9"}},
      {"long line is cut", std::string(1200, 'z') + "\nnext\n", {std::u16string(999, u'z'), u"next"}},
  };
  for (const auto& c : cases) {
    BufferedFile buffered;
    EXPECT_EQ(ReadStrings(buffered, c.bytes), c.lines) << "buffered " << c.name;
    WindowsFile plain;
    EXPECT_EQ(ReadStrings(plain, c.bytes), c.lines) << "plain " << c.name;
  }
}

TEST(WindowsFile, ReadsUtf16LinesAfterTheMark) {
  // The literal is split after \xFE because the letter a is a hex digit and would be taken into
  // the escape. The zero bytes inside make the explicit length necessary.
  const std::string bytes("\xFF\xFE" "a\0\r\0\n\0\x00\x30\n\0" "c\0", 14);
  BufferedFile buffered;
  EXPECT_EQ(ReadStrings(buffered, bytes, true), (std::vector<std::u16string>{u"a", u"\u3000", u"c"}));
  WindowsFile plain;
  EXPECT_EQ(ReadStrings(plain, bytes, true), (std::vector<std::u16string>{u"a", u"\u3000", u"c"}));
}

TEST(WindowsFile, EmptyFileIsAtItsEndAtOnce) {
  const auto path = WriteFile(TempDir() / "empty.txt", "");
  BufferedFile file;
  file.SetNulTerminated(false);
  ASSERT_TRUE(file.Open(PathText(path), WindowsFile::kRead));
  EXPECT_TRUE(file.IsEOF());
  CString line;
  EXPECT_FALSE(file.ReadString(line));
}

TEST(BufferedFile, SequentialWritesProduceExactBytes) {
  std::string data(150000, '\0');
  // As a byte, i * 7 repeats every 256 positions. Adding i / 251 makes each such stretch differ
  // from the one before, so a stretch that is repeated or left out shows up.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 251);
  const auto path = TempDir() / "big.bin";
  BufferedFile file;
  ASSERT_TRUE(file.Open(PathText(path), WindowsFile::kWrite | WindowsFile::kCreate));
  for (std::size_t at = 0; at < data.size(); at += 1000) {
    ASSERT_EQ(file.Write(data.data() + at, 1000), 1000u);
    EXPECT_EQ(file.GetLength(), static_cast<std::int32_t>(at + 1000));
  }
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadFile(path), data);
}

TEST(BufferedFile, SeekBackReadsUnflushedData) {
  const auto path = WriteFile(TempDir() / "rw.bin", std::string(100, 'a'));
  BufferedFile file;
  ASSERT_TRUE(file.Open(PathText(path), WindowsFile::kRead | WindowsFile::kWrite));
  file.Seek(90);
  ASSERT_EQ(file.Write("0123456789XY", 12), 12u);
  EXPECT_EQ(file.GetLength(), 102);
  // The 12 bytes began at 90, so offset 95 holds "5". Seven bytes from there reach the new end at
  // 102.
  file.Seek(95);
  char buffer[7] = {};
  EXPECT_EQ(file.Read(buffer, 7), 7u);
  EXPECT_EQ(std::string(buffer, 7), "56789XY");
  EXPECT_TRUE(file.IsEOF());
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadFile(path), std::string(90, 'a') + "0123456789XY");
}

TEST(BufferedFile, WritesAcrossWindowsAndReadsBack) {
  const auto path = TempDir() / "two.bin";
  BufferedFile file;
  ASSERT_TRUE(file.Open(PathText(path), WindowsFile::kRead | WindowsFile::kWrite | WindowsFile::kCreate));
  const std::string block(70000, 'b');
  ASSERT_EQ(file.Write(block.data(), 70000), 70000u);
  // The 4 bytes cover 59998 to 60001 and so straddle the edge at 60000; the write has to be split
  // over two windows.
  file.Seek(59998);
  ASSERT_EQ(file.Write("XYZW", 4), 4u);
  file.Seek(0);
  std::string back(70000, '\0');
  EXPECT_EQ(file.Read(back.data(), 70000), 70000u);
  EXPECT_EQ(back.substr(59996, 8), "bbXYZWbb");
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadFile(path).substr(59996, 8), "bbXYZWbb");
}

TEST(BufferedFile, ReadPastTheEndGivesZerosAndTheCountAsked) {
  const auto path = WriteFile(TempDir() / "short.bin", "abc");
  BufferedFile file;
  ASSERT_TRUE(file.Open(PathText(path), WindowsFile::kRead));
  char buffer[8];
  // The # filling proves that Read stores the zeros itself. Its count is no sign of the end of the
  // file: 8 comes back for 3 bytes.
  std::fill(std::begin(buffer), std::end(buffer), '#');
  EXPECT_EQ(file.Read(buffer, 8), 8u);
  EXPECT_EQ(std::string(buffer, 8), std::string("abc\0\0\0\0\0", 8));
  bool end = false;
  EXPECT_EQ(file.ReadByte(end), 0);
  EXPECT_TRUE(end);
}

TEST(WindowsFile, WriteLineEndsAndProgress) {
  const auto path = TempDir() / "lines.txt";
  {
    BufferedFile file;  // null-terminated mode is on after construction
    ASSERT_TRUE(file.Open(PathText(path), WindowsFile::kWrite | WindowsFile::kCreate));
    // In this mode a line ends with one zero byte, otherwise with CR LF. The return value counts
    // the characters without the ending.
    EXPECT_EQ(file.WriteLine(u"nul"), 3);
    file.SetNulTerminated(false);
    EXPECT_EQ(file.WriteLine(u"\u20AC\u3000"), 2);
    EXPECT_TRUE(file.WriteWord(0x1234));
    EXPECT_TRUE(file.Close());
  }
  // The 10 bytes are "nul" and its zero, 80 for the euro sign, "?" for U+3000, which the code page
  // lacks, CR LF, and the word with its low byte first. Seeking to 5 therefore gives 50 percent.
  EXPECT_EQ(ReadFile(path), std::string("nul\0\x80?\r\n\x34\x12", 10));
  BufferedFile file;
  ASSERT_TRUE(file.Open(PathText(path), WindowsFile::kRead));
  file.Seek(5);
  const auto progress = file.GetProgress();
  EXPECT_TRUE(progress.changed);
  EXPECT_EQ(progress.percent, 50);
  EXPECT_FALSE(file.GetProgress().changed);
}

TEST(WindowsFile, OpenFailureSetsTheFlag) {
  BufferedFile file;
  EXPECT_FALSE(file.Open(PathText(TempDir() / "missing.txt"), WindowsFile::kRead));
  EXPECT_TRUE(file.OpenFailed());
  EXPECT_FALSE(file.IsOpen());
  CString line;
  EXPECT_EQ(file.Write("x", 1), 0u);
}

TEST(BufferedFile, FlushFailureIsReportedByWriteAndClose) {
  const auto path = TempDir() / "full.bin";
  FaultInjectingFileOps ops;
  marvek::ScopedFileOps scope(ops);
  BufferedFile file;
  ASSERT_TRUE(file.Open(PathText(path), WindowsFile::kWrite | WindowsFile::kCreate));
  const std::string block(60000, 'f');
  ASSERT_EQ(file.Write(block.data(), 60000), 60000u);
  // The next write needs a new window: flushing the first one hits a full disk.
  ops.FailNth(FileOps::Call::kWrite, 1, ENOSPC, false, 1000);
  EXPECT_EQ(file.Write("g", 1), 0u);
  EXPECT_TRUE(file.WriteFailed());
  EXPECT_EQ(file.LastError(), ENOSPC);
  EXPECT_FALSE(file.Close());
}

TEST(BufferedFile, CloseReportsAFailingFinalFlush) {
  FaultInjectingFileOps ops;
  marvek::ScopedFileOps scope(ops);
  BufferedFile file;
  file.SetNulTerminated(false);
  ASSERT_TRUE(file.Open(PathText(TempDir() / "f.txt"), WindowsFile::kWrite | WindowsFile::kCreate));
  // Reports success because the line only reaches the buffer; the failure planned next must then
  // come out of Close.
  EXPECT_EQ(file.WriteLine(u"line"), 4);
  ops.FailNth(FileOps::Call::kWrite, 1, EIO);
  EXPECT_FALSE(file.Close());
  EXPECT_TRUE(file.WriteFailed());
}

TEST(BufferedFile, ReadFailureShowsTheMessageAndReadsZeros) {
  const auto path = WriteFile(TempDir() / "r.bin", "abcdef");
  marvek::RecordingAppServices services;
  marvek::ScopedAppServices scope(services);
  FaultInjectingFileOps ops;
  marvek::ScopedFileOps opsScope(ops);
  BufferedFile file;
  ASSERT_TRUE(file.Open(PathText(path), WindowsFile::kRead));
  ops.FailNth(FileOps::Call::kRead, 1, EIO);
  char buffer[3] = {'#', '#', '#'};
  // As at the end of a file, the full count and zeros come back, so ReadFailed is what tells an
  // error from data.
  EXPECT_EQ(file.Read(buffer, 3), 3u);
  EXPECT_EQ(std::string(buffer, 3), std::string(3, '\0'));
  EXPECT_TRUE(file.ReadFailed());
  ASSERT_EQ(services.messages().size(), 1u);
  EXPECT_EQ(services.messages()[0].text, u"Error reading file!");
}

}  // namespace
