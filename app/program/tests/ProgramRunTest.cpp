// The built field program on the demo site, headless through a script: the export menu's card
// exports run (without a card: the program's own "no memory card" message) instead of the menus'
// stand-ins, and the program exits normally. The basic operator's screens, reached from the main
// frame through the operator dialog, follow the simulated rover as it walks, and keep the road
// chosen on their road choice when the work order changes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/program/tests/RoadProjectFixture.h"
#include "app/program/tests/ScriptLines.h"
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
  // A settings store of the run's own: the demo's data root goes into no other test's.
  const std::string environment = "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME -u MARVEK_COMPONENT_LIST ASAN_OPTIONS=detect_leaks=0 "
                                  "MARVEK_MEDIA_DIR=" + Quote(cards) + " MARVEK_CONFIG_DIR=" + Quote(work / "settings") + " ";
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
        "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME -u MARVEK_COMPONENT_LIST -u XDG_CONFIG_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME "
        "ASAN_OPTIONS=detect_leaks=0 HOME=" + Quote(home) + " MARVEK_CONFIG_DIR=" + Quote(home / "settings") + " ";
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
      "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME -u MARVEK_COMPONENT_LIST -u XDG_CONFIG_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME "
      "ASAN_OPTIONS=detect_leaks=0 HOME=" + Quote(home) + " MARVEK_CONFIG_DIR=" + Quote(home / "settings") + " ";
  ASSERT_EQ(RunShell(environment + Quote(bin / "MarvekDemoSetup") + " >" + Quote(log) + " 2>&1"), 0)
      << marvek::testing::ReadFile(log);
  const int rc = RunShell(environment + "timeout 60 " + Quote(bin / "Marvek") + " --headless --until-limit 2 --script " +
                          Quote(script) + " --screenshots " + Quote(shots) + " >" + Quote(log) + " 2>&1");
  const std::string text = marvek::testing::ReadFile(log);
  EXPECT_EQ(rc, 3) << text;
  EXPECT_NE(text.find("Marvek: line 5: no window showed \"No such screen\" within 2 s"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(shots / "after.png"));
}

// The field day's set-up (scripts/demo-start --field-day) running the script `steps` in place
// of the day's: the demo site, the simulated receiver on the field day's path (on CP1 until a
// "signal" step names the next point) and the total station switched off until
// "signal station:on"; a settings store of the run's own, so that the demo's data root goes
// nowhere else; the screenshots in TempDir()/<name>; the design folders in `designs` (when given)
// added to the demo site's. False when the program did not run the script to its end, with the
// run's output and the script, numbered, in `failure` (a failed step names its line and what the
// screen showed).
bool RunOverTheSimulators(const std::string& name, const std::string& steps, std::string& failure,
                          const fs::path& designs = {}) {
  const fs::path shots = marvek::testing::MakeTempSubdir(name);
  const fs::path script = marvek::testing::WriteFile(shots.parent_path() / (name + ".txt"), steps);
  const fs::path log = shots.parent_path() / (name + ".log");
  const std::string environment = "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME -u MARVEK_COMPONENT_LIST ASAN_OPTIONS=detect_leaks=0 "
                                  "MARVEK_CONFIG_DIR=" + Quote(shots.parent_path() / (name + "-settings")) +
                                  " MARVEK_FIELD_DAY=" + Quote(shots) + " MARVEK_FIELD_DAY_SCRIPT=" + Quote(script) +
                                  (designs.empty() ? "" : " MARVEK_FIELD_DAY_DESIGNS=" + Quote(designs)) + " ";
  const int rc = RunShell(environment + Quote(marvek::testing::SourceDir() / "scripts/demo-start") + " " +
                          Quote(fs::path(MARVEK_PROGRAM).parent_path()) + " --field-day >" + Quote(log) + " 2>&1");
  const std::string text = marvek::testing::ReadFile(log);
  if (rc == 0 && text.find("Marvek: line ") == std::string::npos) return true;
  failure = text + "\nthe script:\n";
  std::istringstream lines(steps);
  int number = 0;
  for (std::string line; std::getline(lines, line);) failure += std::to_string(++number) + ": " + line + "\n";
  return false;
}

// What the screens show over the field day's rover, as basic_mode_values.py (beside this test)
// works out from the demo site's data: the texts of each case, the point to navigate to and the
// plane to check.
std::map<std::string, std::vector<std::string>> RoverScreenTexts(std::string& target, std::string& plane) {
  std::map<std::string, std::vector<std::string>> shows;
  for (const std::string& line : ScriptLines("basic_mode_values.py")) {
    std::istringstream words(line);
    std::string kind, name;
    words >> kind;
    if (kind == "TARGET" || kind == "PLANE") {
      std::getline(words >> std::ws, kind == "TARGET" ? target : plane);
    } else if (kind == "TEXT" && words >> name) {
      std::string text;
      std::getline(words >> std::ws, text);
      shows[name].push_back(text);
    }
  }
  return shows;
}

// Steps that wait for every text of `texts`.
std::string UntilEach(const std::vector<std::string>& texts) {
  std::string steps;
  for (const std::string& text : texts) steps += "until " + text + "\n";
  return steps;
}

// The standard operator's start on the demo site: the first run's help, units and stored settings,
// the operator "Demo", the work order "Demo / Day 1" opened from the work-order menu, and the
// receiver found on its port (its fixed solution in the key bar).
const std::string kWorkOrderWithTheRover =
    "key ENTER\nkey ENTER\nkey ENTER\nuntil Operator name:\ntext Demo\nkey ENTER\n"
    "key 1\nkey 2\nkey ENTER\nkey ENTER\nuntil Top grade: Plan\nkey ENTER\nuntil Fixed\n";

// The basic operator's way in on the demo site: the first run's screens, the operator in the
// standard mode, the main frame's menu and its exit menu's "Change operator", the basic mode in
// the operator dialog, the site Demo, and the basic work order's notice closed with Done.
const std::string kBasicOperatorIn =
    "key ENTER\nkey ENTER\nkey ENTER\n"          // the first run's help, units and stored settings
    "until Operator name:\ntext Demo\nkey ENTER\n"  // the operator in the standard mode
    "until Work orders\nkey ESC\n"               // the main frame's menu, then its exit menu
    "until Change operator\nkey 1\n"
    "until Basic mode\ntap 50 106\nkey ENTER\n"  // the operator dialog: the basic mode
    "until No site was opened last.\nkey ENTER\n"
    "until Choose a site.\nkey ENTER\n"          // the site Demo
    "until Sub-grade design: ---\nkey ENTER\n";  // the basic work order's notice: Done

// The basic operator's way in, as the operator goes: the main frame's menu, "Change operator" in
// the exit menu, the basic mode in the operator dialog, the site, and the basic work order's
// notice closed with Done; then the measure screen over the simulated receiver (the field day's
// rover, walking on from CP1 as the script's signals name the next control point), a change of
// design from its site set-up menu, the navigation to a keyed-in point from its work-mode menu,
// and the check of a level plane from there. Each screen must show the rover's position and the cut or fill where it stands, as
// basic_mode_values.py (beside this test) works out from the demo site's data; a screen that
// does not show one within the script's limit ends the run at that step, named with what the
// screen showed. The receiver answers in its own time, so the run is on the system clock.
TEST(ProgramRun, TheBasicOperatorsScreensFollowTheRoverFromTheOperatorDialog_OwnProcess) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is not installed");
  std::string target, plane;
  std::map<std::string, std::vector<std::string>> shows = RoverScreenTexts(target, plane);
  std::istringstream targetWords(target);
  std::string north, east, elevation;
  ASSERT_TRUE(targetWords >> north >> east >> elevation) << target;
  ASSERT_FALSE(plane.empty());
  // Waits for every text of the case, then takes the screen's picture.
  auto reads = [&](const std::string& c) {
    EXPECT_FALSE(shows[c].empty()) << c;
    return UntilEach(shows[c]) + "screenshot " + c + "\n";
  };
  const std::string steps =
      kBasicOperatorIn + reads("measure.CP1") + "signal CP2\n" + reads("measure.CP2") +
      // The site set-up menu's change of design, which closes its wait box as the measure mode
      // comes back: the design left as it is.
      "key 1\nuntil Change design\nkey 5\nuntil Sub-grade\nkey ENTER\n" +
      // The work-mode menu: navigate to a point keyed in with its elevation, then the OK key.
      "key 2\nuntil Select the work mode:\nkey 3\nuntil Navigate to a point\nkey 1\n"
      "until Select a point\ntap 305 15\nuntil Enter coordinates\n"
      "text " + north + "\nkey TAB\ntext " + east + "\nkey TAB\nkey SPACE\nkey TAB\ntext " + elevation +
      "\nkey ENTER\nuntil N: " + north + "\nkey ENTER\n" +
      reads("navigate.CP2") + "signal CP3\n" + reads("navigate.CP3") +
      // The work-mode menu again: the check of a level plane at its elevation keyed in, Done
      // without one first answered with what to type.
      "key 2\nuntil Select the work mode:\nkey 2\nuntil Sloping plane\nkey 1\nuntil Offset:\n"
      "key ENTER\nuntil The value could not be read. Type a\nkey ENTER\nuntil Offset:\n"
      "text " + plane + "\nkey ENTER\n" +
      reads("plane.CP3") + "signal CP4\n" + reads("plane.CP4") +
      "key ESC\nuntil Choose an action.\nkey 2\n";  // the exit menu: exit the program
  std::string failure;
  ASSERT_TRUE(RunOverTheSimulators("basic-operator", steps, failure)) << failure;
  const fs::path day = marvek::testing::TempDir() / "basic-operator";
  for (const char* name : {"measure.CP1", "measure.CP2", "navigate.CP2", "navigate.CP3", "plane.CP3", "plane.CP4"})
    EXPECT_TRUE(fs::exists(day / (std::string(name) + ".png"))) << name;
}

// The basic operator in (kBasicOperatorIn) on the demo site with a design of two roads added
// ("Roads": RoadProjectFixture's "Main" and "Ramp", heading east 100 m apart): the design chosen
// from the site set-up menu's change of design, the second road chosen from the road list of the
// measure settings menu's road choice, whose bar then names it. The work order is changed from
// the same menu twice, a work record "Day2" started and then closed again; after each change the
// road choice opens with its bar naming "Ramp" (with the road's item lost, the bar stays empty:
// no road is open). Cancel leaves the road choice with the road as it was.
TEST(ProgramRun, TheBasicOperatorsChosenRoadStaysChosenWhenTheWorkOrderChanges_OwnProcess) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is not installed");
  const fs::path designs = marvek::testing::MakeTempSubdir("two-road-designs");
  ASSERT_NO_FATAL_FAILURE(WriteTwoRoadProject(designs / "Roads" / "roads.pro"));
  // The measure settings menu's road choice, opened from the measure screen.
  const std::string roadChoice = "until Cut/Fill: ---\nkey 3\nuntil Select road\nkey 3\nuntil Select Road\n";
  const std::string steps =
      kBasicOperatorIn +
      // The site set-up menu's change of design: "Roads", the third below "(no design)".
      "until Cut/Fill: ---\nkey 1\nuntil Change design\nkey 5\nuntil Sub-grade\nkey DOWN DOWN DOWN\nkey ENTER\n" +
      // The road chosen from the list (its button at the bar's right end): the second name.
      roadChoice + "tap 305 15\nuntil Main\nkey DOWN DOWN\nkey ENTER\nuntil Ramp\nscreenshot chosen\nkey ENTER\n"
      // A work record started.
      "until Cut/Fill: ---\nkey 3\nuntil Start a work record\nkey 5\nuntil Name of the new work order:\n"
      "text Day2\nkey ENTER\n" +
      roadChoice + "until Ramp\nscreenshot record-started\nkey ESC\n"
      // The work record closed.
      "until Cut/Fill: ---\nkey 3\nuntil Close the work record\nkey 5\n" +
      roadChoice + "until Ramp\nscreenshot record-closed\nkey ESC\n"
      // The measure screen's Exit, then the exit menu's: the program ends.
      "until Cut/Fill: ---\nkey 3\nuntil Start a work record\nkey ESC\n"
      "until Cut/Fill: ---\nkey ESC\nuntil Choose an action.\nkey 2\n";
  std::string failure;
  ASSERT_TRUE(RunOverTheSimulators("basic-two-roads", steps, failure, designs)) << failure;
  const fs::path day = marvek::testing::TempDir() / "basic-two-roads";
  EXPECT_TRUE(fs::exists(day / "Data" / "Demo" / "Work Orders" / "Day2" / "WorkOrder.ini")) << "the work record";
  for (const char* name : {"chosen", "record-started", "record-closed"})
    EXPECT_TRUE(fs::exists(day / (std::string(name) + ".png"))) << name;
}

// The office's mailbox on loopback (scripts/field_day_mailbox.py, dovecot's POP3, started by
// demo-start with a log-in of the run's own): the inbox, from the e-mail menu of the open work
// order, logs in and lists the message waiting there; Enter on its first page reads it.
TEST(ProgramRun, TheInboxShowsTheMessageWaitingInTheOfficesMailbox_OwnProcess) {
  MARVEK_REQUIRE_PEER(fs::exists("/usr/sbin/dovecot"), "dovecot-pop3d is not installed");
  const std::string steps =
      "key ENTER\nkey ENTER\nkey ENTER\n"            // the first run's help, units and stored settings
      "until Operator name:\ntext Demo\nkey ENTER\n"  // the operator in the standard mode
      "until Work orders Measure Stake out\nkey 1\nkey 2\nkey ENTER\nkey ENTER\n"  // Demo / Day 1
      "until Top grade: Plan\nkey ENTER\n"             // start work on it
      "until Work orders Measure Stake out\nkey 1\nkey 5\nkey 4\n"  // export and import, e-mail
      "key 2\nuntil Day 1: stake out S1 first\nscreenshot inbox\n"  // the inbox: the message waiting
      "key ENTER\nuntil Good morning. Please stake out S1\nscreenshot message\n"
      "key ESC\nuntil Inbox 1\nkey ESC\nkey ESC\nkey ESC\nkey ESC\nkey ESC\nuntil Choose an action.\nkey 2\n";
  std::string failure;
  ASSERT_TRUE(RunOverTheSimulators("inbox", steps, failure)) << failure;
  const fs::path day = marvek::testing::TempDir() / "inbox";
  for (const char* shot : {"inbox.png", "message.png"}) EXPECT_TRUE(fs::exists(day / shot)) << shot;
}

// Without a folder that only the operator may write for its lock against a second start, the
// program does not start, and says why and what to change: in a box on the screen and on the
// error output. Cases: no XDG_RUNTIME_DIR and a home folder its group may write to (the lock
// would go into the home folder), and a runtime folder whose "marvek" is a link.
TEST(ProgramRun, WithoutAPrivateLockFolderTheProgramSaysWhatToChange) {
  const fs::path bin = fs::path(MARVEK_PROGRAM).parent_path();
  const fs::path home = marvek::testing::MakeTempSubdir("home-shared");
  const fs::path runtime = marvek::testing::MakeTempSubdir("runtime-linked");
  fs::create_directories(home / "elsewhere");
  fs::create_directory_symlink(home / "elsewhere", runtime / "marvek");
  const struct {
    const char* what;
    std::string runtime;  // the environment's XDG_RUNTIME_DIR setting
    fs::perms homeMode;
    fs::path refused;
  } cases[] = {
      {"a home folder its group may write to", "-u XDG_RUNTIME_DIR", fs::perms(0775), home},
      {"a runtime folder that is a link", "XDG_RUNTIME_DIR=" + Quote(runtime), fs::perms(0700), runtime / "marvek"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::permissions(home, c.homeMode);
    const fs::path shots = marvek::testing::MakeTempSubdir("shots-lock-folder");
    const fs::path log = marvek::testing::TempDir() / "lock-folder.log";
    const fs::path script = marvek::testing::WriteFile(
        marvek::testing::TempDir() / "lock-folder.txt",
        "until chmod go-w " + c.refused.string() + "\nscreenshot no-lock-folder\nkey ENTER\n");
    const std::string environment = "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME -u MARVEK_COMPONENT_LIST -u XDG_CONFIG_HOME -u "
                                    "XDG_STATE_HOME -u XDG_CACHE_HOME " + c.runtime +
                                    " ASAN_OPTIONS=detect_leaks=0 HOME=" + Quote(home) + " ";
    const int rc = RunShell(environment + "timeout 60 " + Quote(bin / "Marvek") + " --headless --until-limit 10 --script " +
                            Quote(script) + " --screenshots " + Quote(shots) + " >" + Quote(log) + " 2>&1");
    const std::string text = marvek::testing::ReadFile(log);
    EXPECT_EQ(rc, 1) << text;
    EXPECT_EQ(text.find("Marvek: line "), std::string::npos) << "the box did not show: " << text;
    EXPECT_TRUE(fs::exists(shots / "no-lock-folder.png"));
    EXPECT_NE(text.find("Marvek: The program cannot start: it keeps its lock against running twice in the folder " +
                        c.refused.string() + ", which must be yours alone"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("(chmod go-w " + c.refused.string() + "), or set XDG_RUNTIME_DIR"), std::string::npos) << text;
  }
  fs::permissions(home, fs::perms(0700));
}

// The GNSS set-up menu's rover set-up, by its number key and by a tap on its button, with the
// receiver connected: the receiver is set up as the rover again and the operator is told so;
// then a fresh GNSS set-up menu.
TEST(ProgramRun, TheRoverSetUpSetsTheConnectedReceiverUpAndSaysSo_OwnProcess) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is not installed");
  const std::string told = "until The receiver is set up as the rover\n";
  std::string failure;
  ASSERT_TRUE(RunOverTheSimulators("rover-setup",
                                   kWorkOrderWithTheRover + "key 6\nuntil Rover set-up\nkey 2\n" + told +
                                       "screenshot by-key\nkey ENTER\nuntil Rover set-up\n"
                                       "tap 170 72\n" + told + "screenshot by-tap\nkey ENTER\nuntil Rover set-up\n",
                                   failure))
      << failure;
}

// Measure control points from the GNSS set-up menu's control points, the rover fixed on CP1: the
// value bars show its position (the site not yet calibrated: the zone's grid and the ellipsoidal
// height, as basic_mode_values.py works them out) under the next point's name.
TEST(ProgramRun, MeasuringControlPointsShowsTheRoversPosition_OwnProcess) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is not installed");
  std::string target, plane;
  const auto shows = RoverScreenTexts(target, plane);
  ASSERT_TRUE(shows.count("measure.CP1"));
  std::string failure;
  ASSERT_TRUE(RunOverTheSimulators("control-points",
                                   kWorkOrderWithTheRover + "key 6\nuntil Control points\nkey 5\n"
                                       "until Measure control points\nkey 2\nuntil Control1\n" +
                                       UntilEach(shows.at("measure.CP1")) + "screenshot measure-control-points\n",
                                   failure))
      << failure;
}

// The GNSS set-up menu's switch to the total station, the receiver connected and left on: the
// receiver is let go and stays so (the detector found it again within seconds and took the field
// work back to GNSS, the key bar showing "Fixed"), so that the main menu's instrument set-up is
// still the total station's seconds later. Nothing on the screen tells that the detector looked
// and left the receiver alone, hence the wait of several of its rounds.
TEST(ProgramRun, ASwitchToTheTotalStationIsNotUndoneByTheReceiverStillOn_OwnProcess) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is not installed");
  std::string failure;
  ASSERT_TRUE(RunOverTheSimulators("switch-to-total-station",
                                   kWorkOrderWithTheRover +
                                       "key 6\nuntil Switch to total station\nkey 6\n"
                                       "until Disconnect the receiver and switch to the\nkey ENTER\n"
                                       "until Connect the total station\nwait 10000\nkey ESC\nuntil Work orders\n"
                                       "key 6\nuntil Connect the total station\nscreenshot still-total-station\n",
                                   failure))
      << failure;
}

// Lines stakeout from the stakeout menu with no line chosen yet on the work order: the line
// choice's Next asks for the line first and stays (it went on to the line's design elevation and
// options with the work order's empty working line).
TEST(ProgramRun, LinesStakeoutAsksForTheLineFirst_OwnProcess) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is not installed");
  std::string failure;
  ASSERT_TRUE(RunOverTheSimulators("lines-stakeout",
                                   kWorkOrderWithTheRover +
                                       "key 3\nuntil Side slopes\nkey 2\n"
                                       "until Stake placement\nkey ENTER\nuntil Grade marking\nkey ENTER\n"
                                       "until Select an alignment\nkey ENTER\nuntil Select a line first.\n"
                                       "screenshot line-first\nkey ENTER\nuntil Select an alignment\n",
                                   failure))
      << failure;
}

// The total station switched on and found, set up over CP1 on the backsight CP2 (as on the field
// day), tracking its rod there: the key bar shows the instrument, and its panel, opened from the
// key bar's item, reads the horizontal and zenith angles and the slope distance to the rod as
// basic_mode_values.py works them out from the demo's scene (they read "---": a rod that stands
// still sends no change, and the panel showed only changes).
TEST(ProgramRun, TheInstrumentPanelReadsTheTrackedRod_OwnProcess) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is not installed");
  std::string target, plane;
  const auto shows = RoverScreenTexts(target, plane);
  ASSERT_TRUE(shows.count("panel.CP2"));
  const std::string setUp =
      "signal station:on\nuntil Sighting tilt\nkey ENTER\nuntil Atmosphere\nkey ENTER\n"
      // Measure, points and lines: not set up, so the set-up over the known point CP1 on CP2.
      "key 2\nkey 4\nuntil The instrument is not set up.\nkey ENTER\nuntil Known point\nkey 2\n"
      "until Select Point\ntext CP1\nkey ENTER\nkey ENTER\ntext CP2\nkey ENTER\nuntil Turn CP2\ntap 30 14\n"
      "key ENTER\nuntil Target height:\nkey END BACK BACK BACK BACK BACK BACK BACK\ntext 1.800\nkey TAB TAB TAB\n"
      "key END BACK BACK BACK BACK BACK BACK BACK\ntext 1.550\nkey ENTER\n"
      "until The instrument is not locked on a target.\nkey ENTER\nuntil Search settings\nkey ENTER\nkey ENTER\n"
      "until Set-up within the set-up tolerances.\nkey ENTER\nuntil Accept the set-up\nkey 2\n"
      "until Surface offset defined\nkey ENTER\nuntil Measure points\nuntil TRK\n";
  std::string failure;
  ASSERT_TRUE(RunOverTheSimulators("instrument-panel",
                                   kWorkOrderWithTheRover + setUp + "tap 122 228\nuntil Enter HA\n" +
                                       UntilEach(shows.at("panel.CP2")) + "screenshot panel\n",
                                   failure))
      << failure;
}

}  // namespace
