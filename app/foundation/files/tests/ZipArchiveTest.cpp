#include "app/foundation/files/ZipArchive.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include <zlib.h>

#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Runs a command and returns its output (stderr included), its exit status in `status`.
std::string RunCommand(const std::string& command, int& status) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), &pclose);
  std::string output;
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  status = pipe ? pclose(pipe.release()) : -1;
  return output;
}

TEST(ZipArchive, CommentEscapesTheDeviceName) {
  EXPECT_EQ(BuildArchiveComment(u"Rover 7"),
            CString(u"<Marvek><CommentVersion>1.0</CommentVersion><DeviceName>Rover 7</DeviceName></Marvek>"));
  EXPECT_EQ(BuildArchiveComment(u"A&B <\"x\"> 'y'"),
            CString(u"<Marvek><CommentVersion>1.0</CommentVersion><DeviceName>A&amp;B &lt;&quot;x&quot;&gt; "
                    u"&apos;y&apos;</DeviceName></Marvek>"));
}

TEST(ZipArchive, NullHandleChangesNothing) {
  EXPECT_EQ(ZipAdd(nullptr, u"a", u"b"), kZipNoHandle);
  EXPECT_EQ(ZipLastResult(), kZipNoHandle);
  EXPECT_EQ(ZipClose(nullptr), kZipNoHandle);
  ZipHandle other;
  other.kind = 1;
  EXPECT_EQ(ZipAdd(&other, u"a", u"b"), kZipWrongHandle);
  EXPECT_EQ(ZipClose(&other), kZipWrongHandle);
  EXPECT_EQ(ZipCreate(u"/nonexistent-folder/x.zip"), nullptr);
  EXPECT_NE(ZipLastResult(), kZipOk);
}

// An archive written here opens with unzip and Python's zipfile, and its comment reads back.
TEST(ZipArchive, ArchiveReadsBackWithOtherTools) {
  const fs::path dir = marvek::testing::MakeTempSubdir("zip");
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\r\n";
  marvek::testing::WriteFile(dir / "a.txt", big);
  marvek::testing::WriteFile(dir / "b.csv", "P1,10.0,20.0\r\n");
  SetArchiveDeviceName(u"Rover <7> & co");
  const fs::path archive = dir / "out.zip";
  ZipHandle* zip = ZipCreate(CString(archive.string()));
  ASSERT_NE(zip, nullptr);
  EXPECT_EQ(ZipAdd(zip, u"a.txt", CString((dir / "a.txt").string())), kZipOk);
  EXPECT_EQ(ZipAdd(zip, u"data/b.csv", CString((dir / "b.csv").string())), kZipOk);
  EXPECT_NE(ZipAdd(zip, u"missing", CString((dir / "missing").string())), kZipOk);
  EXPECT_EQ(ZipClose(zip), kZipOk);
  const std::string comment =
      "<Marvek><CommentVersion>1.0</CommentVersion><DeviceName>Rover &lt;7&gt; &amp; co</DeviceName></Marvek>";

  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("unzip").empty(), "unzip is not installed");
  int status = 0;
  const std::string test = RunCommand("unzip -t '" + archive.string() + "'", status);
  EXPECT_EQ(status, 0) << test;
  EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;
  const std::string shown = RunCommand("unzip -z '" + archive.string() + "'", status);
  EXPECT_NE(shown.find(comment), std::string::npos) << shown;

  const std::string python = RunCommand("/usr/bin/python3 -c 'import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
                                 "print(z.comment.decode()); print(z.namelist()); print(len(z.read(\"a.txt\")))' '" +
                                     archive.string() + "'",
                                 status);
  EXPECT_EQ(status, 0) << python;
  EXPECT_EQ(python, comment + "\n['a.txt', 'data/b.csv']\n" + std::to_string(big.size()) + "\n");
}

TEST(ZipArchive, EmptyArchiveStillHasItsComment) {
  SetArchiveDeviceName(u"D1");
  const fs::path archive = marvek::testing::MakeTempSubdir("zip") / "empty.zip";
  ZipHandle* zip = ZipCreate(CString(archive.string()));
  ASSERT_NE(zip, nullptr);
  EXPECT_EQ(ZipClose(zip), kZipOk);
  const std::string bytes = marvek::testing::ReadFile(archive);
  ASSERT_GE(bytes.size(), 22u);
  EXPECT_EQ(bytes.substr(0, 4), "PK\x05\x06");
  EXPECT_EQ(bytes.substr(22), "<Marvek><CommentVersion>1.0</CommentVersion><DeviceName>D1</DeviceName></Marvek>");
}

// Python's zipfile lists the archive: per entry its name, size and CRC, and the content of the
// entries named in `read` (inflated in blocks and checked against their CRC by zipfile itself).
std::string PythonEntries(const fs::path& archive, const std::string& read, int& status) {
  const std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "for info in z.infolist():\n"
      "    line = '%s %d %08x' % (info.filename, info.file_size, info.CRC)\n"
      "    if info.filename in sys.argv[2].split(','):\n"
      "        tail = b''\n"
      "        with z.open(info) as entry:\n"
      "            while True:\n"
      "                block = entry.read(1 << 22)\n"
      "                if not block: break\n"
      "                tail = (tail + block)[-16:]\n"
      "        line += ' ' + repr(tail)\n"
      "    print(line)\n";
  const fs::path scriptPath = marvek::testing::WriteFile(archive.parent_path() / "entries.py", script);
  return RunCommand("/usr/bin/python3 '" + scriptPath.string() + "' '" + archive.string() + "' '" + read + "'",
                    status);
}

std::string Hex(unsigned long crc) {
  char text[16];
  std::snprintf(text, sizeof text, "%08lx", crc);
  return text;
}

// A file of `size` bytes that takes no room on the disk (a hole), ending with `tail`; its CRC-32.
unsigned long MakeSparseFile(const fs::path& path, std::uint64_t size, const std::string& tail) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
  EXPECT_EQ(::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(size - tail.size())),
            static_cast<ssize_t>(tail.size()));
  ::close(fd);
  // The CRC of the zeros is put together from that of one block, doubled, without reading them.
  const std::uint64_t zeros = size - tail.size();
  constexpr std::uint64_t kBlock = 1 << 20;
  const std::string block(kBlock, '\0');
  unsigned long crc = 0, power = crc32(0, reinterpret_cast<const Bytef*>(block.data()), kBlock);
  std::uint64_t whole = zeros / kBlock;
  for (std::uint64_t length = kBlock; whole != 0; whole >>= 1, power = crc32_combine(power, power, length), length *= 2) {
    if (whole & 1) crc = crc32_combine(crc, power, static_cast<z_off_t>(length));
  }
  crc = crc32(crc, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(zeros % kBlock));
  return crc32(crc, reinterpret_cast<const Bytef*>(tail.data()), static_cast<uInt>(tail.size()));
}

long PeakResidentKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Two writers of the same archive name at once (two sends, or two program instances of one user,
// share the e-mail folder): neither writes through the other. Until a writer closes, the name
// keeps the archive it held; after, it holds one writer's archive whole, the last one closed.
TEST(ZipArchive, WritersOfOneNameDoNotMixTheirArchives) {
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("unzip").empty(), "unzip is not installed");
  const fs::path dir = marvek::testing::MakeTempSubdir("zip");
  std::string longer, shorter;
  for (int i = 0; i < 40000; ++i) longer += std::to_string(i * 7919 % 100003) + ",PT\r\n";
  for (int i = 0; i < 3000; ++i) shorter += "point " + std::to_string(i) + "\r\n";
  marvek::testing::WriteFile(dir / "longer.csv", longer);
  marvek::testing::WriteFile(dir / "shorter.txt", shorter);
  const fs::path archive = dir / "Site.zip";
  const auto unzipTest = [&](std::string& output) {
    int status = 0;
    output = RunCommand("unzip -t '" + archive.string() + "'", status);
    return status;
  };
  std::string output;

  ZipHandle* first = ZipCreate(CString(archive.string()));
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(ZipAdd(first, u"old.txt", CString((dir / "shorter.txt").string())), kZipOk);
  ASSERT_EQ(ZipClose(first), kZipOk);
  ASSERT_EQ(unzipTest(output), 0) << output;

  ZipHandle* a = ZipCreate(CString(archive.string()));
  ZipHandle* b = ZipCreate(CString(archive.string()));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(ZipAdd(a, u"a/longer.csv", CString((dir / "longer.csv").string())), kZipOk);
  EXPECT_EQ(ZipAdd(b, u"b/shorter.txt", CString((dir / "shorter.txt").string())), kZipOk);
  EXPECT_EQ(ZipAdd(a, u"a/shorter.txt", CString((dir / "shorter.txt").string())), kZipOk);
  // Both are being written: the name still holds the earlier archive, whole.
  EXPECT_EQ(unzipTest(output), 0) << output;
  EXPECT_NE(output.find("old.txt"), std::string::npos) << output;

  EXPECT_EQ(ZipClose(b), kZipOk);
  EXPECT_EQ(ZipClose(a), kZipOk);
  EXPECT_EQ(unzipTest(output), 0) << output;
  EXPECT_NE(output.find("No errors detected"), std::string::npos) << output;
  int status = 0;
  const std::string entries = PythonEntries(archive, "", status);
  EXPECT_EQ(status, 0) << entries;
  const auto crc = [](const std::string& text) {
    return crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
  };
  EXPECT_EQ(entries, "a/longer.csv " + std::to_string(longer.size()) + " " + Hex(crc(longer)) + "\na/shorter.txt " +
                         std::to_string(shorter.size()) + " " + Hex(crc(shorter)) + "\n");
  // No writer's file stays behind.
  for (const auto& entry : fs::directory_iterator(dir)) EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// A write that the file system refuses part way (here a file size limit standing in for a full
// disk) fails the archive, and the name keeps the archive it held before, whole.
TEST(ZipArchive, RefusedWriteKeepsTheEarlierArchive) {
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("unzip").empty(), "unzip is not installed");
  const fs::path dir = marvek::testing::MakeTempSubdir("zip");
  marvek::testing::WriteFile(dir / "old.txt", "the earlier archive\n");
  std::mt19937 random(7);
  std::string noise(1 << 20, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  marvek::testing::WriteFile(dir / "noise.bin", noise);
  const fs::path archive = dir / "Site.zip";
  ZipHandle* first = ZipCreate(CString(archive.string()));
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(ZipAdd(first, u"old.txt", CString((dir / "old.txt").string())), kZipOk);
  ASSERT_EQ(ZipClose(first), kZipOk);

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  void (*savedSignal)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 256 << 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  ZipHandle* zip = ZipCreate(CString(archive.string()));
  int added = kZipOk, closed = kZipOk;
  if (zip != nullptr) {
    added = ZipAdd(zip, u"noise.bin", CString((dir / "noise.bin").string()));
    closed = ZipClose(zip);
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedSignal);
  ASSERT_NE(zip, nullptr);
  EXPECT_NE(added, kZipOk);
  EXPECT_NE(closed, kZipOk);

  int status = 0;
  const std::string test = RunCommand("unzip -t '" + archive.string() + "'", status);
  EXPECT_EQ(status, 0) << test;
  EXPECT_NE(test.find("old.txt"), std::string::npos) << test;
  for (const auto& entry : fs::directory_iterator(dir)) EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// A large file goes into the archive in blocks: the process never holds it whole.
TEST(ZipArchive, LargeFilesAreStreamedNotHeld) {
  const fs::path dir = marvek::testing::MakeTempSubdir("zip");
  constexpr std::uint64_t kSize = std::uint64_t{256} << 20;
  const unsigned long crc = MakeSparseFile(dir / "big.bin", kSize, "end of big file\n");
  const fs::path archive = dir / "big.zip";
  ZipHandle* zip = ZipCreate(CString(archive.string()));
  ASSERT_NE(zip, nullptr);
  const long before = PeakResidentKb();
  EXPECT_EQ(ZipAdd(zip, u"big.bin", CString((dir / "big.bin").string())), kZipOk);
  EXPECT_LT(PeakResidentKb() - before, 64L * 1024) << "kB more at the peak";
  EXPECT_EQ(ZipClose(zip), kZipOk);
  int status = 0;
  const std::string entries = PythonEntries(archive, "big.bin", status);
  EXPECT_EQ(status, 0) << entries;
  EXPECT_EQ(entries, "big.bin " + std::to_string(kSize) + " " + Hex(crc) + " b'end of big file\\n'\n");
}

// A source whose size is known only at its end (a pipe) may exceed 4 GiB: its entry carries the
// zip64 fields from its local header on, and unzip and Python read it back.
TEST(ZipArchive, SourceOfUnknownSizeGetsAZip64Entry) {
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("unzip").empty(), "unzip is not installed");
  const fs::path dir = marvek::testing::MakeTempSubdir("zip");
  const fs::path pipe = dir / "stream";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + "\r\n";
  std::thread writer([&] {
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
    for (std::size_t at = 0; fd >= 0 && at < text.size();) {
      const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    if (fd >= 0) ::close(fd);
  });
  const fs::path archive = dir / "stream.zip";
  ZipHandle* zip = ZipCreate(CString(archive.string()));
  ASSERT_NE(zip, nullptr);
  EXPECT_EQ(ZipAdd(zip, u"stream.txt", CString(pipe.string())), kZipOk);
  writer.join();
  EXPECT_EQ(ZipClose(zip), kZipOk);
  // The local header's extra field is the zip64 one (header id 1).
  const std::string bytes = marvek::testing::ReadFile(archive);
  ASSERT_GT(bytes.size(), 34u);
  const std::size_t extraAt = 30 + static_cast<unsigned char>(bytes[26]) + 256 * static_cast<unsigned char>(bytes[27]);
  EXPECT_EQ(bytes.substr(extraAt, 2), std::string("\x01\x00", 2));
  int status = 0;
  const std::string test = RunCommand("unzip -t '" + archive.string() + "'", status);
  EXPECT_EQ(status, 0) << test;
  const std::string entries = PythonEntries(archive, "stream.txt", status);
  EXPECT_EQ(status, 0) << entries;
  const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
  EXPECT_EQ(entries, "stream.txt " + std::to_string(text.size()) + " " + Hex(crc) + " b'998\\r\\nline 4999\\r\\n'\n");
}

// An entry over 4 GiB (a sparse file, so it takes no room) round-trips with its true size and
// CRC in the zip64 fields, and the entry after it stays readable: unzip lists and tests the whole
// archive, Python's zipfile reads the sizes, the CRC (against one computed here) and the entry
// after it. Deflating and inflating 4 GiB takes about a minute of processor time, so this runs only
// with MARVEK_LONG_TESTS=1; the pipe test above covers zip64 entries in every run.
TEST(ZipArchive, EntryOverFourGibibytesRoundTrips) {
  const char* longTests = std::getenv("MARVEK_LONG_TESTS");
  if (longTests == nullptr || std::string(longTests) != "1") {
    GTEST_SKIP() << "the 4 GiB zip64 round trip takes about a minute; MARVEK_LONG_TESTS=1 runs it";
  }
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("unzip").empty(), "unzip is not installed");
  const fs::path dir = marvek::testing::MakeTempSubdir("zip");
  struct statvfs disk{};
  if (::statvfs(dir.c_str(), &disk) != 0 || disk.f_bavail * disk.f_frsize < (std::uint64_t{64} << 20)) {
    GTEST_SKIP() << "less than 64 MB free for the archive of an entry over 4 GiB";
  }
  constexpr std::uint64_t kSize = (std::uint64_t{4} << 30) + 16;
  const unsigned long crc = MakeSparseFile(dir / "huge.bin", kSize, "end of huge file");
  marvek::testing::WriteFile(dir / "after.txt", "after the huge one\n");
  const fs::path archive = dir / "huge.zip";
  ZipHandle* zip = ZipCreate(CString(archive.string()));
  ASSERT_NE(zip, nullptr);
  EXPECT_EQ(ZipAdd(zip, u"huge.bin", CString((dir / "huge.bin").string())), kZipOk);
  EXPECT_EQ(ZipAdd(zip, u"after.txt", CString((dir / "after.txt").string())), kZipOk);
  EXPECT_EQ(ZipClose(zip), kZipOk);
  int status = 0;
  const std::string listing = RunCommand("unzip -l '" + archive.string() + "'", status);
  EXPECT_EQ(status, 0) << listing;
  EXPECT_NE(listing.find(std::to_string(kSize) + " "), std::string::npos) << listing;
  const std::string test = RunCommand("unzip -t '" + archive.string() + "'", status);
  EXPECT_EQ(status, 0) << test;
  const std::string entries = PythonEntries(archive, "after.txt", status);
  EXPECT_EQ(status, 0) << entries;
  const std::string after = "after the huge one\n";
  const unsigned long afterCrc = crc32(0, reinterpret_cast<const Bytef*>(after.data()), static_cast<uInt>(after.size()));
  EXPECT_EQ(entries, "huge.bin " + std::to_string(kSize) + " " + Hex(crc) + "\nafter.txt 19 " + Hex(afterCrc) +
                         " b'er the huge one\\n'\n");
}

}  // namespace
