// The demo program on the headless display and, under a virtual X server, on the desktop one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/TestSupport.h"
#include "platform/ui/ProgramDisplay.h"

namespace {

namespace fs = std::filesystem;

// std::system returns a wait status, not the exit code, so it has to be unpacked. A command ended
// by a signal gives -1, which matches none of the codes expected below.
int RunCommand(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The quotes keep a path with spaces one word for the shell.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

TEST(DemoProgram, HeadlessRunWritesTheScriptsScreenshotsAndAFinalOne) {
  const fs::path dir = marvek::testing::MakeTempSubdir("shots");
  const fs::path script = marvek::testing::WriteFile(marvek::testing::TempDir() / "demo.txt",
                                                     "# a tap, a key and a second of ticks\n"
                                                     "tap 50 150\nkey F1\nwait 1000\nscreenshot after\n");
  // The script asks for "after" only; final.png is written by the program on its own when the run
  // ends.
  ASSERT_EQ(RunCommand(std::string(MARVEK_DEMO_PROGRAM) + " --headless --script " + Quote(script) + " --screenshots " +
                Quote(dir) + " 2>/dev/null"),
            0);
  EXPECT_TRUE(fs::exists(dir / "after.png"));
  EXPECT_TRUE(fs::exists(dir / "final.png"));

  const fs::path empty = marvek::testing::WriteFile(marvek::testing::TempDir() / "empty.txt", "");
  const fs::path dir2 = marvek::testing::MakeTempSubdir("shots2");
  ASSERT_EQ(RunCommand(std::string(MARVEK_DEMO_PROGRAM) + " --headless --script " + Quote(empty) + " --screenshots " +
                Quote(dir2) + " 2>/dev/null"),
            0);
  EXPECT_TRUE(fs::exists(dir2 / "final.png")) << "an empty script still gives one screenshot";
}

// The headless run on the system clock, for instruments outside the process: its options read,
// and a script with a wait runs through to its screenshots as on the script's clock.
TEST(DemoProgram, HeadlessRunOnTheSystemClock) {
  // The last row puts the options in another order and adds an unrelated one, so neither may
  // matter to the two flags.
  const struct {
    std::vector<std::string> arguments;
    bool headless, realTime;
  } rows[] = {
      {{"--headless"}, true, false},
      {{"--headless", "--real-time"}, true, true},
      {{"--real-time", "--headless", "--scale", "3"}, true, true},
  };
  for (const auto& row : rows) {
    // The first entry is the program's name, as in main. The pointers refer to the row's own
    // strings, which outlive the call.
    std::vector<char*> argv{const_cast<char*>("Marvek")};
    for (const std::string& a : row.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    // Fresh options for each row, so that a flag set by one row cannot carry over to the next.
    marvek::ui::ProgramDisplayOptions options;
    std::string error;
    ASSERT_TRUE(marvek::ui::ParseProgramDisplayOptions(static_cast<int>(argv.size()), argv.data(), options, error)) << error;
    EXPECT_EQ(options.headless, row.headless);
    EXPECT_EQ(options.realTime, row.realTime);
  }
  const fs::path dir = marvek::testing::MakeTempSubdir("real-time-shots");
  // The wait is short because it passes in real time here.
  const fs::path script = marvek::testing::WriteFile(marvek::testing::TempDir() / "real-time.txt",
                                                     "key F1\nwait 50\nscreenshot after\n");
  ASSERT_EQ(RunCommand(std::string(MARVEK_DEMO_PROGRAM) + " --headless --real-time --script " + Quote(script) +
                       " --screenshots " + Quote(dir) + " 2>/dev/null"),
            0);
  EXPECT_TRUE(fs::exists(dir / "after.png"));
  EXPECT_TRUE(fs::exists(dir / "final.png"));
}

// Options from the environment, for programs whose command line is their own: read first, so
// the command line wins; a bad word is refused under the variable's name.
TEST(DemoProgram, DisplayOptionsFromTheEnvironment) {
  // The destructor removes the variable even when an ASSERT leaves the test early; otherwise later
  // tests and the programs they start would inherit it.
  struct Restore {
    ~Restore() { unsetenv("MARVEK_DISPLAY_OPTIONS"); }
  } restore;
  // A null environment means that the variable is unset, which must give the same defaults as an
  // empty one: not headless, scale 2, no script. In the fourth row the environment sets scale 3
  // and the command line then sets 1, so 1 is expected.
  const struct {
    const char* environment;
    std::vector<std::string> arguments;
    bool ok, headless;
    int scale;
    std::string script;
  } rows[] = {
      {nullptr, {}, true, false, 2, ""},
      {"", {}, true, false, 2, ""},
      {"  --headless   --script /s.txt ", {}, true, true, 2, "/s.txt"},
      {"--scale 3", {"--scale", "1"}, true, false, 1, ""},
      {"--script /a.txt", {"--script", "/b.txt"}, true, false, 2, "/b.txt"},
      {"--frobnicate", {}, false, false, 2, ""},
      {"--scale", {}, false, false, 2, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.environment ? row.environment : "(unset)");
    if (row.environment)
      setenv("MARVEK_DISPLAY_OPTIONS", row.environment, 1);
    else
      unsetenv("MARVEK_DISPLAY_OPTIONS");
    std::vector<char*> argv{const_cast<char*>("KartdbEdit")};
    for (const std::string& a : row.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    marvek::ui::ProgramDisplayOptions options;
    std::string error;
    // Both calls fill the same options, so the later one overrides the earlier. When the
    // environment is refused, the command line is not parsed at all and the error stays the
    // environment's.
    const bool ok = marvek::ui::ReadProgramDisplayEnvironment(options, error) &&
                    marvek::ui::ParseProgramDisplayOptions(static_cast<int>(argv.size()), argv.data(), options, error);
    ASSERT_EQ(ok, row.ok) << error;
    if (!ok) {
      // rfind with position 0 matches only at the start of the text, so this checks that the
      // message begins with the variable's name.
      EXPECT_EQ(error.rfind("MARVEK_DISPLAY_OPTIONS: ", 0), 0u) << error;
      // After a refusal there are no option values to compare.
      continue;
    }
    EXPECT_EQ(options.headless, row.headless);
    EXPECT_EQ(options.scale, row.scale);
    EXPECT_EQ(options.scriptPath, row.script);
  }

  // A whole run told only by the environment.
  const fs::path dir = marvek::testing::MakeTempSubdir("environment-shots");
  const fs::path script = marvek::testing::WriteFile(marvek::testing::TempDir() / "environment.txt", "key F1\nscreenshot after\n");
  // The whole option list is quoted once, so the shell hands it to env as a single value. The
  // program itself gets no arguments.
  ASSERT_EQ(RunCommand("env MARVEK_DISPLAY_OPTIONS=" + Quote("--headless --script " + script.string() + " --screenshots " +
                                                              dir.string()) +
                       " " + std::string(MARVEK_DEMO_PROGRAM) + " 2>/dev/null"),
            0);
  EXPECT_TRUE(fs::exists(dir / "after.png"));
  // A bad word in the variable ends the program with 2, the same code as a bad argument or script
  // in the next test.
  EXPECT_EQ(RunCommand("env MARVEK_DISPLAY_OPTIONS=--frobnicate " + std::string(MARVEK_DEMO_PROGRAM) + " 2>/dev/null"), 2);
}

TEST(DemoProgram, BadArgumentsAndScriptsAreRefused) {
  // "jump" is not a script command, so the run is refused.
  const fs::path bad = marvek::testing::WriteFile(marvek::testing::TempDir() / "bad.txt", "jump 1 2\n");
  EXPECT_EQ(RunCommand(std::string(MARVEK_DEMO_PROGRAM) + " --headless --script " + Quote(bad) + " 2>/dev/null"), 2);
  EXPECT_EQ(RunCommand(std::string(MARVEK_DEMO_PROGRAM) + " --frobnicate 2>/dev/null"), 2);
  // A screenshot's name must not lead out of the screenshot folder, as "../x" would.
  const fs::path escape = marvek::testing::WriteFile(marvek::testing::TempDir() / "escape.txt", "screenshot ../x\n");
  EXPECT_EQ(RunCommand(std::string(MARVEK_DEMO_PROGRAM) + " --headless --script " + Quote(escape) + " 2>/dev/null"), 2);
}

// Runs the program without --headless on an X server started just for it. The program's error
// output goes to a log instead of being dropped, because the test reads it afterwards.
TEST(DemoProgram, DesktopDisplayRunsUnderAVirtualXServer) {
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("xvfb-run").empty(), "xvfb-run (xvfb) is not installed");
  const fs::path dir = marvek::testing::MakeTempSubdir("desktop");
  const fs::path log = marvek::testing::TempDir() / "desktop.log";
  const fs::path script = marvek::testing::WriteFile(marvek::testing::TempDir() / "desk.txt", "tap 50 150\nscreenshot shown\n");
  // The X libraries keep caches that the leak checker would report; the kernel's own leaks are
  // checked by the headless runs.
  int rc = RunCommand("xvfb-run -a env SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 " + std::string(MARVEK_DEMO_PROGRAM) +
               " --script " + Quote(script) + " --screenshots " + Quote(dir) + " 2>" + Quote(log));
  // Read before the exit code is checked, so that a failed run shows its log in the message.
  std::string text = marvek::testing::ReadFile(log);
  ASSERT_EQ(rc, 0) << text;
  // The screenshots alone would not tell which display drew them; this line in the log shows that
  // it was the desktop one.
  EXPECT_NE(text.find("desktop display"), std::string::npos) << text;
  EXPECT_TRUE(fs::exists(dir / "shown.png"));
  EXPECT_TRUE(fs::exists(dir / "final.png"));
}

}  // namespace
