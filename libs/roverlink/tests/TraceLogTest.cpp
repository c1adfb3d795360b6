/*
 * Checks the trace log by writing to a real file under a test clock and comparing the whole text.
 * The fixture fixes the time zone, the locale and the time, so that the date line and the time on
 * each line are known in advance. Most cases open the log, write, close it and then read the file,
 * because closing adds the "Program ended" line they expect. The later cases turn to the switch
 * file that enables the log and to the mode and descriptor flags of the open file.
 */
#include "libs/roverlink/TraceLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "libs/roverlink/RoverlinkApp.h"
#include "platform/core/Clock.h"
#include "platform/core/TimeZone.h"
#include "platform/core/locale/LocaleInfo.h"
#include "platform/testing/TestSupport.h"

namespace {

using marvek::testing::ReadFile;
using marvek::testing::TempDir;
using marvek::testing::WriteFile;

class TraceLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    marvek::SetProcessTimeZone(marvek::TimeZone::FromPosix("UTC0"));
    marvek::SetUserLocale(marvek::LocaleInfo{});  // United States forms
    path_ = (TempDir() / "trace.txt").string();
    // Each case begins its own log: other cases of the program may have written one there.
    std::filesystem::remove(path_);
  }
  void TearDown() override {
    TraceClose();
    marvek::ResetUserLocale();
    marvek::SetProcessTimeZone(std::nullopt);
  }

  static constexpr int64_t kDay = 864000000000LL;  // FILETIME units
  marvek::TestClock clock_{marvek::TestClock::kDefaultUtcStart + kDay / 2};  // 2025-01-01 12:00
  // Declared after `clock_`, which it refers to, so that it is built later and destroyed first.
  marvek::ScopedClock scoped_{clock_};
  std::string path_;
};

TEST_F(TraceLogTest, NewLogBeginsWithTheDateAndStartLine) {
  ASSERT_TRUE(TraceOpen(CString(path_)));
  // The "\n" of the text arrives in the file as "\r\n". The next line has none, and nothing is
  // added for it, so "Program ended" follows directly on the same line.
  TraceLog(u"value %d\n", 42);
  TraceLog(u"no line end");
  TraceClose();
  EXPECT_EQ(ReadFile(path_),
            "1/1/2025\r\nProgram started\r\n"
            "GPS Driver - 12:00:00 PM:  value 42\r\n"
            "GPS Driver - 12:00:00 PM:  no line end"
            "Program ended\r\n");
}

// The date line and the times of the lines take the user's locale forms; a log begun today is
// recognised by its date line in the same form.
TEST_F(TraceLogTest, DateAndTimeTakeTheUsersLocaleForms) {
  struct Case {
    const char* what;
    marvek::LocaleInfo locale;
    std::string date, time;
  };
  marvek::LocaleInfo german = marvek::MakeLocaleInfo(u",", u".", u"DEU");
  german.shortDate = u"dd.MM.yyyy";
  german.timeFormat = u"HH:mm:ss";
  // Both cases use the same file. The German case therefore finds the log of the United States
  // case, whose date line "1/1/2025" differs from "01.01.2025", and has to replace it.
  const Case cases[] = {
      {"United States", marvek::LocaleInfo{}, "1/1/2025", "2:05:09 PM"},
      {"Germany", german, "01.01.2025", "14:05:09"},
  };
  // Advance takes milliseconds: 7509 seconds after 12:00:00 is 14:05:09.
  clock_.Advance((2 * 3600 + 5 * 60 + 9) * 1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    marvek::SetUserLocale(c.locale);
    const std::string begun = c.date + "\r\nProgram started\r\nGPS Driver - " + c.time + ":  line\r\nProgram ended\r\n";
    ASSERT_TRUE(TraceOpen(CString(path_)));
    TraceLog(u"line\n");
    TraceClose();
    EXPECT_EQ(ReadFile(path_), begun);  // the other locale's log was not taken for today's
    // Opened again in the same locale on the same day, the log is continued: only a start and an
    // end line are added, with no second date line.
    ASSERT_TRUE(TraceOpen(CString(path_)));
    TraceClose();
    EXPECT_EQ(ReadFile(path_), begun + "Program started\r\nProgram ended\r\n");
  }
}

TEST_F(TraceLogTest, TodaysLogIsKeptAndYesterdaysReplaced) {
  WriteFile(path_, "1/1/2025\r\nProgram started\r\nProgram ended\r\n");
  ASSERT_TRUE(TraceOpen(CString(path_)));
  TraceClose();
  EXPECT_EQ(ReadFile(path_), "1/1/2025\r\nProgram started\r\nProgram ended\r\nProgram started\r\nProgram ended\r\n");

  // One day in milliseconds. The date line in the file now names the day before, so the old text
  // has to go.
  clock_.Advance(24 * 3600 * 1000);
  ASSERT_TRUE(TraceOpen(CString(path_)));
  TraceClose();
  EXPECT_EQ(ReadFile(path_), "1/2/2025\r\nProgram started\r\nProgram ended\r\n");
}

TEST_F(TraceLogTest, ClosedLogWritesNothingAndUnwritableLogStaysClosed) {
  TraceLog(u"lost\n");
  EXPECT_FALSE(g_traceOn.load());
  // The directory "missing" does not exist, so the file cannot be created and the trace flag must
  // stay off.
  EXPECT_FALSE(TraceOpen(CString((TempDir() / "missing" / "trace.txt").string())));
  EXPECT_FALSE(g_traceOn.load());
}

TEST_F(TraceLogTest, LongLinesAreCutAt1024Units) {
  ASSERT_TRUE(TraceOpen(CString(path_)));
  // The text is 2001 units long with its line end. The limit applies to the text alone, not to the
  // "GPS Driver" prefix, which is why the count below starts after the prefix.
  TraceLog(u"%s\n", std::u16string(2000, u'x'));
  TraceClose();
  const std::string text = ReadFile(path_);
  const std::string prefix = "GPS Driver - 12:00:00 PM:  ";
  const size_t start = text.find(prefix) + prefix.size();
  const size_t end = text.find("Program ended");
  EXPECT_EQ(end - start, 1024u);  // the "\n" was cut with the rest: no line end
}

TEST_F(TraceLogTest, ConcurrentWritersKeepLinesWhole) {
  ASSERT_TRUE(TraceOpen(CString(path_)));
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w)
    writers.emplace_back([w] {
      // Each writer fills the end of its lines with 50 copies of its own letter, 'a' to 'd', so a
      // line mixed with another writer's shows it there.
      for (int i = 0; i < 200; ++i) TraceLog(u"writer %d line %d %s\n", w, i, std::u16string(50, u'a' + w));
    });
  for (auto& t : writers) t.join();
  TraceClose();
  const std::string text = ReadFile(path_);
  int lines = 0;
  size_t pos = 0;
  while ((pos = text.find("GPS Driver - ", pos)) != std::string::npos) {
    const size_t eol = text.find("\r\n", pos);
    ASSERT_NE(eol, std::string::npos);
    const std::string line = text.substr(pos, eol - pos);
    // The last character tells which writer the line belongs to; the 50 characters at the end must
    // all be that letter.
    const char mark = line[line.size() - 1];
    EXPECT_EQ(line.substr(line.size() - 50), std::string(50, mark)) << line;
    ++lines;
    // Going on from the line end keeps the search moving forward, so every prefix is counted once:
    // 4 writers times 200 lines.
    pos = eol;
  }
  EXPECT_EQ(lines, 800);
}

TEST_F(TraceLogTest, ApplicationOpensTheLogOnlyWithTheSwitchFile) {
  const auto host = marvek::testing::MakeTempSubdir("host");
  const auto docs = marvek::testing::MakeTempSubdir("docs");
  CHDWRTKApp app;
  EXPECT_DOUBLE_EQ(app.m_elevationMask, 10.0);
  // The switch file is looked for in the first directory and the log is written to the second.
  // Without the switch file the trace stays off.
  app.InitInstance(CString(host.string()), CString(docs.string()));
  EXPECT_FALSE(g_traceOn.load());

  WriteFile(host / "EnableHdwGpsLibTracing.txt", "");
  app.InitInstance(CString(host.string()), CString(docs.string()));
  EXPECT_TRUE(g_traceOn.load());
  app.ExitInstance();
  EXPECT_FALSE(g_traceOn.load());
  EXPECT_NE(ReadFile(docs / "HdwGpsLibTraceLog.txt").find("Program ended\r\n"), std::string::npos);
}

// The mode of the file at `path` and whether this process holds it open with close-on-exec.
struct OpenLog {
  mode_t mode = 0;
  bool open = false;
  bool closeOnExec = false;
};

// Looks through this process's descriptors for one whose link leads to `path`. The target is
// compared as text, so `path` must be the absolute path with no symbolic links in it.
OpenLog InspectLog(const std::string& path) {
  OpenLog log;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) log.mode = st.st_mode & 07777;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // A link that cannot be read gives an empty path, which does not match, so such an entry is
    // passed over instead of ending the test with an exception.
    if (std::filesystem::read_symlink(entry.path(), error) != std::filesystem::path(path)) continue;
    const int flags = ::fcntl(std::atoi(entry.path().filename().c_str()), F_GETFD);
    log.open = true;
    log.closeOnExec = flags >= 0 && (flags & FD_CLOEXEC) != 0;
  }
  return log;
}

TEST_F(TraceLogTest, LogIsReadableByTheUserOnlyAndNotInherited) {
  // With a umask of 0 the system takes no bits away, so 0600 can only come from the code that
  // opens the log. The old value is put back at the end.
  const mode_t umask = ::umask(0);  // the log's mode must not depend on the umask
  WriteFile(path_, "not a date line\r\n");
  ::chmod(path_.c_str(), 0644);
  // The first round finds text without a date line and replaces it. The second finds today's log
  // from the first round and keeps it. Both start from mode 0644, so opening has to tighten an
  // existing file too.
  for (const char* step : {"replaced", "kept"}) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(TraceOpen(CString(path_)));
    const OpenLog log = InspectLog(path_);
    EXPECT_EQ(log.mode, 0600u);
    EXPECT_TRUE(log.open);
    EXPECT_TRUE(log.closeOnExec);
    TraceClose();
    ::chmod(path_.c_str(), 0644);  // as a log written by an earlier version today
  }
  // The third way to a log: the file does not exist and is created.
  const std::string fresh = (TempDir() / "fresh.txt").string();
  ASSERT_TRUE(TraceOpen(CString(fresh)));
  EXPECT_EQ(InspectLog(fresh).mode, 0600u);
  TraceClose();
  ::umask(umask);
}

}  // namespace
