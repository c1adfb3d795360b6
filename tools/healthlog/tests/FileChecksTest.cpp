/*
 * Checks the texts that the file helpers produce: folder listings, version and time lines, install
 * folders, App Paths entries and access rights. The listing tests build a small tree under m_root
 * and compare the result of ListFolderFiles with text put together by FolderLine, kHeader and Row.
 * The fixture fixes the time zone to UTC, because the date column is compared as text. The access
 * test runs in a child process, since root would pass permission checks that an ordinary user
 * fails.
 */
#include "tools/healthlog/FileChecks.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/com/Shell.h"
#include "platform/core/TimeZone.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/TestSupport.h"
#include "tools/healthlog/tests/HealthlogTestSupport.h"
#include "tools/healthlog/tests/RecordingProgress.h"

namespace marvek::healthlog {
namespace {

namespace fs = std::filesystem;
using testing::RecordingProgress;

constexpr char16_t kHeader[] =
    u"File                  Version         Date (DD/MM/YYYY)    Size        Allowed Access\r\n";
// The access texts of a folder and a file of our own (or of anyone's, as root).
constexpr char16_t kOwnFolderAccess[] = u"  Permission = LIST FOLDER/CREATE FILES/CREATE SUB-FOLDERS,  Attributes = READ/WRITE\r\n";
// The short form, as used in a table row, mentions attributes only when they are read-only, so an
// ordinary file shows nothing more than this.
constexpr char16_t kOwnFileAccess[] = u"READ/WRITE/APPEND";
constexpr const char16_t* kDate = testing::kFixtureDate;
// The same moment as kDate. The two agree only in UTC, which SetUp sets.
constexpr std::int64_t kUnixSeconds = testing::kFixtureUnixSeconds;
const auto WriteFile = testing::WriteFixtureFile;

// Fixture files carry no version, so that column is empty but still padded to 14 characters. Sizes
// are printed as 64-bit values for files beyond 2 GiB.
CString Row(const char16_t* name, long long size, const char16_t* access = kOwnFileAccess) {
  CString row;
  row.Format(u"%-20s  %-14s  %-18s  %-10lld  %s\r\n", name, u"", kDate, size, access);
  return row;
}

// The folder must end with a slash, as the listing prints it that way. The tests get it by
// appending an empty path part.
CString FolderLine(const fs::path& folder) {
  return u"\r\n[" + CString(folder.string()) + u"]\r\n" + kOwnFolderAccess;
}

// Local times in UTC for every case.
class FileChecks : public testing::PrivateHiveTest {
 protected:
  void SetUp() override {
    PrivateHiveTest::SetUp();
    SetProcessTimeZone(TimeZone::FromPosix("UTC0"));
    m_root = marvek::testing::MakeTempSubdir("listing");
  }
  // The time zone and the special folder paths hold for the whole process. Both are reset here so
  // that other tests do not inherit them.
  void TearDown() override {
    SetProcessTimeZone(std::nullopt);
    com::ResetSpecialFolderPaths();
    PrivateHiveTest::TearDown();
  }
  CString Root() const { return CString(m_root.string() + "/"); }
  fs::path m_root;
};

TEST_F(FileChecks, ListsFilesThenSubfoldersDepthFirst) {
  WriteFile(m_root / "a.txt", 5);
  WriteFile(m_root / ".hidden", 1);  // a dot file is listed
  fs::create_directories(m_root / ".git");  // a dot folder is not
  WriteFile(m_root / ".git" / "config", 3);
  fs::create_directories(m_root / "Sub");
  WriteFile(m_root / "Sub" / "b.bin", 12);
  fs::create_directories(m_root / "Only" / "Inner");  // folders only: no table header
  WriteFile(m_root / "Only" / "Inner" / "c", 0);

  RecordingProgress progress;
  bool cancelled = false;
  const CString text = ListFolderFiles(Root(), progress, cancelled, true);

  // A folder's own files come first, then each subfolder with everything below it before the next
  // one. "Only" holds no file, so its line is followed directly by that of "Inner", without a
  // table header.
  const CString expected = FolderLine(m_root / "") + kHeader + Row(u".hidden", 1) + Row(u"a.txt", 5) +
                           FolderLine(m_root / "Only" / "") + FolderLine(m_root / "Only" / "Inner" / "") + kHeader +
                           Row(u"c", 0) + FolderLine(m_root / "Sub" / "") + kHeader + Row(u"b.bin", 12);
  EXPECT_EQ(text, expected);
  EXPECT_FALSE(cancelled);
  // One detail for each of the four listed files. Folders are not reported to the progress object.
  ASSERT_EQ(progress.details.size(), 4u);
  EXPECT_EQ(progress.details[0], std::make_pair(kStatusListedFile, CString(u".hidden")));
  EXPECT_EQ(progress.details[3], std::make_pair(kStatusListedFile, CString(u"b.bin")));

  // Without the row flag the names go to the other detail line.
  RecordingProgress other;
  ListFolderFiles(Root(), other, cancelled, false);
  EXPECT_EQ(other.details.front().first, kStatusOtherFile);
}

TEST_F(FileChecks, ALinkToAFolderIsARowAndNeverFollowed) {
  WriteFile(m_root / "a.txt", 5);
  fs::create_directory_symlink("..", m_root / "up");  // back up the tree: would list without end
  fs::create_directories(m_root / "Sub");
  // An absolute link back to the root, one level down. Following it would list "Sub" inside itself
  // again and again.
  fs::create_directory_symlink(m_root, m_root / "Sub" / "loop");

  RecordingProgress progress;
  bool cancelled = false;
  const std::string text = ListFolderFiles(Root(), progress, cancelled, true).ToUtf8();
  // A followed link would get its own folder line, which ends in "/up/]".
  EXPECT_EQ(text.find("/up/]"), std::string::npos);
  EXPECT_EQ(text.find("/loop/]"), std::string::npos);
  // As a row, the link's name stands at the start of a line and is padded to 20 characters.
  EXPECT_NE(text.find("\r\nup                  "), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nloop                "), std::string::npos) << text;
  // The three details are "a.txt" and the two links, which count as files here.
  EXPECT_EQ(progress.details.size(), 3u);
}

TEST_F(FileChecks, ALargeFileShowsItsWholeSize) {
  const fs::path big = m_root / "big.dat";
  WriteFile(big, 0);
  // The size is 3 GiB, above the signed 32-bit limit of 2147483647. Held in 32 bits it would come
  // out as -1073741824.
  fs::resize_file(big, 3221225472ull);  // sparse: takes no room
  const timespec times[2] = {{kUnixSeconds, 0}, {kUnixSeconds, 0}};
  // Changing the size also changes the modification time, so the fixture's date has to be set
  // again.
  ASSERT_EQ(utimensat(AT_FDCWD, big.c_str(), times, 0), 0);
  RecordingProgress progress;
  bool cancelled = false;
  EXPECT_EQ(ListFolderFiles(Root(), progress, cancelled, true),
            FolderLine(m_root / "") + kHeader + Row(u"big.dat", 3221225472ll));
}

TEST_F(FileChecks, CancelStopsAtTheCurrentFileAndListsNoMoreFolders) {
  WriteFile(m_root / "a", 1);
  WriteFile(m_root / "b", 2);
  fs::create_directories(m_root / "Sub");
  WriteFile(m_root / "Sub" / "c", 3);
  // The cancellation comes when the second file is announced. The row of "a" is already complete,
  // "b" gets no row, and "Sub" is not even named.
  RecordingProgress progress(2);
  bool cancelled = false;
  EXPECT_EQ(ListFolderFiles(Root(), progress, cancelled, true), FolderLine(m_root / "") + kHeader + Row(u"a", 1));
  EXPECT_TRUE(cancelled);
}

TEST_F(FileChecks, AFolderThatCannotBeReadGivesNoRows) {
  WriteFile(m_root / "a", 1);
  fs::create_directories(m_root / "Sub");
  FaultInjectingFileOps faults;
  faults.FailNth(FileOps::Call::kListFolder, 1, EIO, true);
  // Declared after the fault object, so it is destroyed first and the replacement ends while that
  // object still exists.
  ScopedFileOps use(faults);
  RecordingProgress progress;
  bool cancelled = false;
  // The folder line is still written, but there is no table header, as no file was found to put
  // under it.
  EXPECT_EQ(ListFolderFiles(Root(), progress, cancelled, true), FolderLine(m_root / ""));
  EXPECT_GE(faults.FailureCount(FileOps::Call::kListFolder), 1);
}

TEST_F(FileChecks, VersionAndTimeTexts) {
  EXPECT_EQ(FormatVersionLine(u"/opt/x.so", u"1.2.3.0", u"1.2.0.0"),
            u" File: /opt/x.so\r\n Version: 1.2.3.0   (Product Version: 1.2.0.0)\r\n");
  // The optional last argument is added unchanged after the version line, so it has to bring its
  // own line end.
  EXPECT_EQ(FormatVersionLine(u"/opt/x.so", u"1", u"2", u" P = {X}\r\n"),
            u" File: /opt/x.so\r\n Version: 1   (Product Version: 2)\r\n P = {X}\r\n");
  // In the error form the extra text comes first, before the file name, the other way round from
  // the version line.
  EXPECT_EQ(FormatVersionError(u" P = {X}\r\n", u"/opt/x.so", HRESULT(0x80070714)),
            u" P = {X}\r\n File: /opt/x.so\r\n Failed to extract version info from file\r\n  - Win32 Error = "
            u"\"0x80070714 The specified image file did not contain a resource section.\"\r\n");
  // FILETIME counts units of 100 nanoseconds from 1601 and Unix time counts seconds from 1970. The
  // epoch offset in days is turned into seconds and taken off before the change of unit.
  const FILETIME time = TicksToFileTime((kUnixSeconds - kFileTimeEpochDays * 86400) * kFileTimeTicksPerSecond);
  EXPECT_EQ(FormatFileTime(time), kDate);
  // The largest FILETIME value lies beyond the range that can be turned into a date. The two
  // closing spaces belong to the expected text.
  EXPECT_EQ(FormatFileTime(FILETIME{0xFFFFFFFFu, 0xFFFFFFFFu}), u"Invalid Date/Time  ");
}

TEST(CompareVersions, NumbersCompareAsNumbers) {
  struct Case {
    const char16_t* first;
    const char16_t* firstSeparator;
    const char16_t* second;
    const char16_t* secondSeparator;
    // The result is -1, 0 or 1 for a smaller, equal or greater first version, and 2 when a version
    // or a separator is malformed.
    int expected;
  };
  // Missing parts count as zero, so 1.0 equals 1.0.0, and leading zeros do not matter. A part of
  // twenty nines does not fit into 64 bits and must still compare as the larger one. Malformed are
  // an empty part, a letter, and a separator that is empty, longer than one character or a digit.
  // Each version has its own separator, so 1.2.3 can be compared with 1,2,4.
  const Case cases[] = {
      {u"1.0", u".", u"1.0.0", u".", 0},         {u"2.3", u".", u"2.3.0.0", u".", 0},
      {u"2.10", u".", u"2.9", u".", 1},          {u"2.10", u".", u"2.1", u".", 1},
      {u"1.0.0.100", u".", u"1.0.0.17", u".", 1}, {u"1.0.0.17", u".", u"1.0.0.100", u".", -1},
      {u"9", u".", u"17", u".", -1},             {u"007", u".", u"7", u".", 0},
      {u"1.2.3", u".", u"1,2,4", u",", -1},      {u"99999999999999999999.1", u".", u"1.1", u".", 1},
      {u".1", u".", u"1", u".", 2},              {u"1..2", u".", u"1", u".", 2},
      {u"", u".", u"1", u".", 2},                {u"1a", u".", u"1", u".", 2},
      {u"1.2", u"", u"1", u".", 2},              {u"1.2", u"..", u"1", u".", 2},
      {u"132", u"3", u"1", u".", 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareVersions(c.first, c.firstSeparator, c.second, c.secondSeparator), c.expected)
        << CString(c.first).ToUtf8() << " against " << CString(c.second).ToUtf8();
}

TEST_F(FileChecks, InstallFolders) {
  constexpr char16_t kShare[] = u"Software\\Corvane\\Share";
  constexpr char16_t kCurrentVersion[] = u"Software\\Microsoft\\Windows\\CurrentVersion";
  constexpr char16_t kNoCommon[] = u" Failed to find location of Corvane Common Files\r\n";
  constexpr char16_t kNoProgram[] = u" Failed to find location of Corvane Program Files\r\n";
  CString folder;
  // The shell's folders.
  EXPECT_EQ(GetCommonFilesFolder(folder), u"");
  EXPECT_EQ(folder, u"/usr/share/Corvane/");
  EXPECT_EQ(GetProgramFilesFolder(folder), u"");
  EXPECT_EQ(folder, u"/opt/Corvane/");
  // Without the shell's, the settings of the system.
  com::SetSpecialFolderPath(CSIDL_PROGRAM_FILES_COMMON, "");
  com::SetSpecialFolderPath(CSIDL_PROGRAM_FILES, "");
  EXPECT_EQ(GetCommonFilesFolder(folder), kNoCommon);
  EXPECT_EQ(GetProgramFilesFolder(folder), kNoProgram);
  // One value ends with a slash and the other does not. Both results must have exactly one slash
  // before "Corvane" and one at the end.
  SetText(HKEY_LOCAL_MACHINE, kCurrentVersion, u"CommonFilesDir", u"/srv/common/");
  SetText(HKEY_LOCAL_MACHINE, kCurrentVersion, u"ProgramFilesDir", u"/srv/programs");
  EXPECT_EQ(GetCommonFilesFolder(folder), u"");
  EXPECT_EQ(folder, u"/srv/common/Corvane/");
  EXPECT_EQ(GetProgramFilesFolder(folder), u"");
  EXPECT_EQ(folder, u"/srv/programs/Corvane/");
  // The shared location wins, taken as it is; an empty one fails without looking further.
  SetText(HKEY_LOCAL_MACHINE, kShare, u"SharedFilesLocation", u"/data/shared");
  EXPECT_EQ(GetCommonFilesFolder(folder), u"");
  EXPECT_EQ(folder, u"/data/shared/");
  // CommonFilesDir is still set from above, so the error proves that an empty shared location is
  // not replaced by the next source.
  SetText(HKEY_LOCAL_MACHINE, kShare, u"SharedFilesLocation", u"");
  EXPECT_EQ(GetCommonFilesFolder(folder), kNoCommon);
  // A path longer than the old 260 characters is not cut.
  const std::u16string longPath(400, u'p');
  SetText(HKEY_LOCAL_MACHINE, kShare, u"SharedFilesLocation", u"/" + longPath);
  EXPECT_EQ(GetCommonFilesFolder(folder), u"");
  // One leading slash, 400 characters and the added closing slash make 402.
  EXPECT_EQ(folder.GetLength(), 402);
}

TEST_F(FileChecks, AppPaths) {
  constexpr char16_t kKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Ferrapp.exe";
  EXPECT_EQ(ReadAppPath(u"Ferrapp.exe", nullptr), u"");
  SetText(HKEY_LOCAL_MACHINE, kKey, u"", u"/opt/Corvane/Ferrapp");
  SetText(HKEY_LOCAL_MACHINE, kKey, u"Path", u"/opt/Corvane");
  // A null value name reads the default value of the key, which holds the program's path. A
  // missing key and a missing value both give an empty text.
  EXPECT_EQ(ReadAppPath(u"Ferrapp.exe", nullptr), u"/opt/Corvane/Ferrapp");
  EXPECT_EQ(ReadAppPath(u"Ferrapp.exe", u"Path"), u"/opt/Corvane");
  EXPECT_EQ(ReadAppPath(u"Ferrapp.exe", u"Missing"), u"");
}

// What an unprivileged user may do: the checks run in a child process that drops to the
// unprivileged user first when the test runs as root.
TEST(DescribeAccess, AsAnUnprivilegedUser) {
  // mkdtemp writes the chosen name into this buffer, so it must be an array that can be changed
  // and not a pointer to a literal.
  char base[] = "/tmp/healthlog-access-XXXXXX";
  ASSERT_NE(mkdtemp(base), nullptr);
  const fs::path folder(base);
  const bool root = geteuid() == 0;
  constexpr uid_t kNobody = 65534;
  constexpr char kEnd = '\x1e';  // ends each answer: the answers hold line ends
  struct Case {
    const char* name;
    bool isFolder;
    mode_t mode;
    bool verbose;
    const char16_t* expected;
  };
  // Some names occur twice to check the short and the long form on the same file, so both entries
  // must carry the same mode.
  const Case cases[] = {
      {"writable", false, 0644, false, u"READ/WRITE/APPEND"},
      {"writable", false, 0644, true, u"  Permission = READ/WRITE/APPEND,  Attributes = READ/WRITE\r\n"},
      {"readonly", false, 0444, false, u"READ ONLY  Attributes = READ ONLY"},
      {"readonly", false, 0444, true, u"  Permission = READ ONLY,  Attributes = READ ONLY\r\n"},
      {"closed", false, 0000, false, u"  Denied - 0x80070005 Access is denied.  Attributes = READ ONLY"},
      {"open-folder", true, 0755, true,
       u"  Permission = LIST FOLDER/CREATE FILES/CREATE SUB-FOLDERS,  Attributes = READ/WRITE\r\n"},
      {"shut-folder", true, 0555, true, u"  Permission = LIST FOLDER ONLY,  Attributes = READ ONLY\r\n"},
      {"shut-folder", true, 0555, false, u"LIST FOLDER ONLY  Attributes = READ ONLY"},
  };
  for (const Case& c : cases) {
    const fs::path path = folder / c.name;
    // Names that occur twice come through here twice. For an ordinary user the second opening of
    // "readonly" fails without effect, as the file and its content are already there.
    if (c.isFolder)
      fs::create_directories(path);
    else
      std::ofstream(path) << "x";
    // The child must own the files for the owner digits of the modes to apply to it after it has
    // dropped its rights.
    if (root) { ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0); }
    // Set explicitly, because the mode of a newly created file also depends on the process's
    // umask.
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
  }
  if (root) { ASSERT_EQ(chown(base, kNobody, kNobody), 0); }
  // mkdtemp creates the folder for its owner alone. The child has to be able to enter it to reach
  // the files.
  ASSERT_EQ(chmod(base, 0755), 0);

  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    // The order matters: once the user id is given up, the process may no longer change its
    // groups. Exit code 2 stands for this step and 3 for a failed write.
    if (root && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
    std::string out;
    for (const Case& c : cases) {
      out += DescribeAccess(CString((folder / c.name).string()), c.verbose, c.isFolder).ToUtf8();
      out += kEnd;
    }
    out += DescribeAccess(CString((folder / "missing").string()), true, false).ToUtf8();
    out += kEnd;
    const char* at = out.data();
    std::size_t left = out.size();
    // A pipe may take fewer bytes than offered, so the rest is sent until nothing is left.
    while (left > 0) {
      const ssize_t n = write(pipeEnds[1], at, left);
      if (n <= 0) _exit(3);
      at += n;
      left -= static_cast<std::size_t>(n);
    }
    // Leaves without running the exit handlers or flushing the buffers that the child copied from
    // the test process.
    _exit(0);
  }
  // As long as the parent holds a writing end open, its read below would never see the end of the
  // data.
  close(pipeEnds[1]);
  std::string answers;
  char chunk[512];
  // The pipe is emptied before the child is waited for. The other way round, a child blocked on a
  // full pipe would never exit.
  for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;) answers.append(chunk, static_cast<std::size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = answers.find(kEnd, at)) != std::string::npos; at = end + 1)
    lines.push_back(answers.substr(at, end - at));
  // One answer for each case and one for the missing file, which the child checks last.
  ASSERT_EQ(lines.size(), std::size(cases) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(CString(lines[i]), cases[i].expected) << cases[i].name << (cases[i].verbose ? " verbose" : "");
  EXPECT_EQ(CString(lines.back()), u" - ERROR: Cannot read file attributes for file \"" +
                                       CString((folder / "missing").string()) +
                                       u"\"\r\n  - Win32 Error = \"0x80070002 The system cannot find the file "
                                       u"specified.\"\r\n");
  // Gives the owner full rights to the folder again before the tree is removed.
  fs::permissions(folder / "shut-folder", fs::perms::owner_all);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace marvek::healthlog
