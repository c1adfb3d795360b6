// The built field program on the demo site, headless through a script: the export menu's card
// exports run (without a card: the program's own "no memory card" message) instead of the menus'
// stand-ins, and the program exits normally.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProgramRun, TheExportMenusCardExportsRunInTheProgram) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is not installed");
  const fs::path bin = fs::path(MARVEK_PROGRAM).parent_path();
  const fs::path work = marvek::testing::TempDir();
  const fs::path cards = marvek::testing::MakeTempSubdir("cards");  // no card in it
  const fs::path shots = marvek::testing::MakeTempSubdir("shots");
  const fs::path log = work / "run.log";
  // The first run's screens, the operator, then the work order menu, its export menu, the
  // machine-control menu and its design copy to a card; back out and exit.
  const fs::path script = marvek::testing::WriteFile(work / "script.txt",
                                                     "key ENTER\nkey ENTER\nkey ENTER\nkey ENTER\n"
                                                     "text Demo\nkey ENTER\n"
                                                     "key 1\nkey 5\nkey 2\nkey 2\n"
                                                     "screenshot no-card\nkey ENTER\n"
                                                     "key ESC\nkey ESC\nkey ESC\nkey ESC\nkey 2\n");
  const std::string environment = "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME ASAN_OPTIONS=detect_leaks=0 "
                                  "MARVEK_MEDIA_DIR=" + Quote(cards) + " ";
  ASSERT_EQ(RunShell(environment + "sh -c 'root=\"$(\"$0\"/MarvekDemoSetup)\" && /usr/bin/python3 \"$1\" \"$root\"' " +
                Quote(bin) + " " + Quote(marvek::testing::SourceDir() / "scripts/demo_site.py") + " >" +
                Quote(log) + " 2>&1"),
            0)
      << marvek::testing::ReadFile(log);
  const int rc = RunShell(environment + Quote(bin / "Marvek") + " --headless --script " + Quote(script) +
                     " --screenshots " + Quote(shots) + " >" + Quote(log) + " 2>&1");
  const std::string text = marvek::testing::ReadFile(log);
  ASSERT_EQ(rc, 0) << text;
  EXPECT_TRUE(fs::exists(shots / "no-card.png")) << text;
  EXPECT_EQ(text.find("not built yet: MemoryCardDesignCopySave"), std::string::npos) << text;
}

// A headless script may end on any screen: the program then ends, cleanly and at once, from the
// screens whose flows ask again until answered (the operator, the basic mode's site list, its
// menu for a site without coordinate system, its map screen) as from the main menu. Each case
// starts from a first run of its own, on a data root with one empty site, "Plain".
TEST(ProgramRun, AScriptThatEndsOnAnyScreenEndsTheProgram) {
  const fs::path bin = fs::path(MARVEK_PROGRAM).parent_path();
  // The first run's help, units and stored settings, then the total-station library's notice.
  const std::string start = "key ENTER\nkey ENTER\nkey ENTER\nkey ENTER\n";
  // Basic mode: no site was opened last, so the site list follows.
  const std::string basic = "text Demo\ntap 50 106\nkey ENTER\nkey ENTER\n";
  // The site "Plain" chosen; it has no settings yet; its announcement.
  const std::string plain = "key ENTER\nkey ENTER\nkey ENTER\n";
  const struct {
    const char* screen;
    std::string script;
  } cases[] = {
      {"operator", ""},
      {"main-menu", "text Demo\nkey ENTER\n"},
      {"basic-mode-sites", basic},
      {"no-coordinate-system", basic + plain},
      {"basic-mode-map", "text Demo\ntap 50 134\nkey ENTER\nkey ENTER\n" + plain},  // sites without one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    const fs::path home = marvek::testing::MakeTempSubdir(std::string("home-") + c.screen);
    const fs::path shots = home / "shots";
    const fs::path log = home / "run.log";
    const fs::path script = marvek::testing::WriteFile(home / "script.txt", start + c.script + "screenshot end\n");
    const std::string environment =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME "
        "ASAN_OPTIONS=detect_leaks=0 HOME=" + Quote(home) + " ";
    ASSERT_EQ(RunShell(environment + "sh -c 'root=\"$(\"$0\"/MarvekDemoSetup)\" && mkdir -p \"$root/Plain\"' " +
                       Quote(bin) + " >" + Quote(log) + " 2>&1"),
              0)
        << marvek::testing::ReadFile(log);
    // A program left asking again would run until the time-out (status 124).
    const int rc = RunShell(environment + "timeout 60 " + Quote(bin / "Marvek") + " --headless --script " +
                            Quote(script) + " --screenshots " + Quote(shots) + " >" + Quote(log) + " 2>&1");
    EXPECT_EQ(rc, 0) << marvek::testing::ReadFile(log);
    EXPECT_TRUE(fs::exists(shots / "end.png"));
  }
}

// A step that fails ends the run there: an `until` whose text never shows stops the script (the
// steps after it do not run), the program ends, and its exit status (3) and error output name
// the step.
TEST(ProgramRun, AFailedStepEndsTheRunWithAStatusNamingIt) {
  const fs::path bin = fs::path(MARVEK_PROGRAM).parent_path();
  const fs::path home = marvek::testing::MakeTempSubdir("home-failed-step");
  const fs::path shots = home / "shots";
  const fs::path log = home / "run.log";
  // The first run's screens, then a text that no screen shows; the screenshot after it is never
  // taken.
  const fs::path script = marvek::testing::WriteFile(
      home / "script.txt", "key ENTER\nkey ENTER\nkey ENTER\nkey ENTER\nuntil No such screen\nscreenshot after\n");
  const std::string environment =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME "
      "ASAN_OPTIONS=detect_leaks=0 HOME=" + Quote(home) + " ";
  ASSERT_EQ(RunShell(environment + Quote(bin / "MarvekDemoSetup") + " >" + Quote(log) + " 2>&1"), 0)
      << marvek::testing::ReadFile(log);
  const int rc = RunShell(environment + "timeout 60 " + Quote(bin / "Marvek") + " --headless --until-limit 2 --script " +
                          Quote(script) + " --screenshots " + Quote(shots) + " >" + Quote(log) + " 2>&1");
  const std::string text = marvek::testing::ReadFile(log);
  EXPECT_EQ(rc, 3) << text;
  EXPECT_NE(text.find("Marvek: line 5: no window showed \"No such screen\" within 2 s"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(shots / "after.png"));
}

}  // namespace
