// The demo's start (scripts/demo-start) with the built programs: on the headless display through
// the demo's script, and in a window under a virtual X server; both show the operator screen and
// then the main menu, the headless run the work order "Demo / Day 1" on the map too, and both
// leave the demo site and its settings behind. The simulated instruments run on the serial ports
// the demo site's settings name while the program runs, and are gone from the port map after it.
// The field day (--field-day) calibrates the site, measures three coded points and stakes out a
// point, a line's station and a road's station with the simulated receiver, and computes the
// volume inside a boundary it measured against the surface design: the work order's record
// holds them where the receiver's script put the rover, its work report the volume; the
// finished work order reaches the day's cloud service on loopback.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "app/shell/folders/DataRoot.h"
#include "app/shell/services/tests/ShellTestDoubles.h"
#include "libs/roverlink/sim/Script.h"
#include "platform/core/settings/SettingsStore.h"
#include "platform/core/system/Module.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// The tab-separated fields of the record file's rows of a kind.
std::vector<std::vector<std::string>> RecordRows(const std::string& text, const std::string& kind) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    if (!fields.empty() && fields[0] == kind) rows.push_back(fields);
  }
  return rows;
}

class DemoStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is not installed");
  }
  // The demo program shares the test's HOME: its data root and its entry in the profile go.
  void TearDown() override { fs::remove_all(DemoRoot()); }
  // The demo's data root under the test program's own home.
  static fs::path DemoRoot() { return fs::path(std::getenv("HOME")) / ".local/share/marvek/Demo Data"; }
  static std::string Start() {
    return "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME -u MARVEK_COMPONENT_LIST " +
           Quote(marvek::testing::SourceDir() / "scripts/demo-start") +
           " " + Quote(fs::path(MARVEK_PROGRAM).parent_path());
  }
  marvek::shell::testing::ScopedDataRoot dataRoot;
};

TEST_F(DemoStartTest, HeadlessRunShowsTheOperatorScreenThenTheMainMenuAndExits) {
  const fs::path shots = marvek::testing::MakeTempSubdir("demo-shots");
  const fs::path sims = marvek::testing::MakeTempSubdir("demo-simulators");
  const fs::path log = marvek::testing::TempDir() / "demo.log";
  const fs::path office = marvek::testing::TempDir() / "demo-office";
  // The headless demo's own data root and settings; the user's demo data root, as a run by hand
  // left it, stays as it is.
  const fs::path own = marvek::testing::TempDir() / "demo-headless";
  const fs::path root = own / "Data";
  fs::create_directories(DemoRoot());
  marvek::testing::WriteFile(DemoRoot() / "AllSites.ini", "[General]\r\nDefaultDistance=2\r\n");
  for (int run = 0; run < 2; ++run) {  // the second run finds the demo site made
    SCOPED_TRACE(run);
    // The second run is given its screenshots' folder as an argument, which wins.
    const std::string shotsFolder =
        run == 0 ? "MARVEK_DEMO_SCREENSHOTS=" + Quote(shots) + " "
                 : "MARVEK_DEMO_SCREENSHOTS=" + Quote(marvek::testing::TempDir() / "not-there") + " ";
    const int rc = RunCommand(shotsFolder + "MARVEK_DEMO_HEADLESS=" + Quote(own) + " MARVEK_DEMO_SIMULATORS=" + Quote(sims) + " MARVEK_DEMO_OFFICE=" +
                              Quote(office) + " ASAN_OPTIONS=detect_leaks=0 " + Start() +
                              (run == 0 ? "" : " --screenshots " + Quote(shots)) + " >" + Quote(log) + " 2>&1");
    ASSERT_EQ(rc, 0) << marvek::testing::ReadFile(log);
    EXPECT_NE(marvek::testing::ReadFile(log).find("screenshots are in " + shots.string() + "/."), std::string::npos)
        << marvek::testing::ReadFile(log);
    // The office's mail server and cloud service ran for the demo as for the field day: the
    // demo's e-mail account names the server, the program's folder the cloud service.
    const std::string services = marvek::testing::ReadFile(office / "services.out");
    EXPECT_NE(services.find("\nready"), std::string::npos) << services << marvek::testing::ReadFile(office / "services.log");
    const std::size_t mail = services.find("mail ");
    ASSERT_NE(mail, std::string::npos) << services;
    const std::string port = services.substr(mail + 5, services.find('\n', mail) - mail - 5);
    const std::string allSites = marvek::testing::ReadFile(root / "AllSites.ini");
    EXPECT_NE(allSites.find("SMTPServerAddress=127.0.0.1\r\n"), std::string::npos) << allSites;
    EXPECT_NE(allSites.find("SMTPServerPort=" + port + "\r\n"), std::string::npos) << allSites;
    EXPECT_EQ(marvek::testing::ReadFile(office / "program/EnableVLTTesting.txt").rfind("127.0.0.1:", 0), 0u);
    for (const char* shot : {"operator.png", "main-menu.png", "ts-simulated-instrument.png", "about-box.png", "position-output.png", "needs-work-order.png",
                             "work-orders.png", "work-order-map.png",
                             "map-zoomed-in.png", "map-zoomed-out.png", "map-display-options.png", "map-panned.png",
                             "main-menu-work-order.png", "instrument-setup-menu.png", "exit-menu.png"})
      EXPECT_TRUE(fs::exists(shots / shot)) << shot;
    const std::string text = marvek::testing::ReadFile(log);
    for (const char* landed : {"map resources: not built", "DXF heaps: not built", "map pop-up text: not built",
                               "not built yet: BlockMapPosition", "not built yet: UnblockMapPosition"})
      EXPECT_EQ(text.find(landed), std::string::npos) << text;
    // Every step found the screen it waits for (the site chooser of "open a work order" among
    // them, drawn over the work-order page), and every text of every screenshot's screen shows
    // whole, in its font, nothing drawn over it, and no screen is empty (the text-fit check of
    // a scripted run).
    EXPECT_EQ(text.find("Marvek: line "), std::string::npos) << text;
    for (const char* fault : {"Marvek: text cut off", "Marvek: text covered", "Marvek: screen shows nothing"})
      EXPECT_EQ(text.find(fault), std::string::npos) << text;
  }
  // The demo script's point stakeout with the simulated total station (the second run's): its
  // screens, and the stake of S1 in the work order's record, measured by the instrument within the
  // tolerance.
  for (const char* shot : {"site-chooser.png", "ts-backsight-shot.png", "ts-setup-report.png", "stakeout-point-ts.png",
                           "stakeout-point-shot.png", "stakeout-point-report.png", "stakeout-point-stored.png"})
    EXPECT_TRUE(fs::exists(shots / shot)) << shot;
  const fs::path site = root / "Demo";
  const std::string record = marvek::testing::ReadFile(site / "Work Orders/Day 1/Output/Day 1-Record.txt");
  const auto stakes = RecordRows(record, "Stake");
  ASSERT_EQ(stakes.size(), 1u) << record;
  ASSERT_GE(stakes[0].size(), 25u);
  EXPECT_EQ(stakes[0][2], "S1");
  EXPECT_EQ(stakes[0][19], "Within tolerance");
  EXPECT_EQ(stakes[0][24], "TS");
  EXPECT_NEAR(std::stod(stakes[0][5]), 5065.0, 0.01);
  EXPECT_NEAR(std::stod(stakes[0][6]), 1035.0, 0.01);
  EXPECT_NEAR(std::stod(stakes[0][7]), 101.5, 0.01);
  EXPECT_TRUE(fs::exists(site / "Control.csv"));
  EXPECT_TRUE(fs::exists(site / "Designs/Plan/Plan.dxf"));
  EXPECT_TRUE(fs::exists(site / "Work Orders/Day 1/WorkOrder.ini"));
  const std::string settings = marvek::testing::ReadFile(root / "AllSites.ini");
  EXPECT_NE(settings.find("DefaultDistance=0"), std::string::npos) << settings;
  EXPECT_NE(settings.find("DidAppShutDownProperly=1"), std::string::npos) << "the demo's script exits the program";
  EXPECT_EQ(marvek::testing::ReadFile(root / "Operators.lst"), "Demo;2\r\n");
  // The simulators served on pseudo-terminals, the site's receiver and the total station on
  // their ports (switched off for the headless run); the ports left the map when the program ended.
  for (const char* simulator : {"rover.out", "station.out"})
    EXPECT_EQ(marvek::testing::ReadFile(sims / simulator).rfind("pty /dev/", 0), 0u) << simulator;
  EXPECT_NE(marvek::testing::ReadFile(site / "Site.ini").find("ReceiverPort=8\r\n"), std::string::npos);
  EXPECT_NE(settings.find("LastUsedComPort=7\r\n"), std::string::npos) << settings;
  {
    const marvek::testing::ScopedEnv settings("MARVEK_CONFIG_DIR", (own / "settings").c_str());
    auto ports = marvek::SettingsKey::Open(marvek::SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\SerialPorts");
    ASSERT_TRUE(ports.has_value());
    EXPECT_FALSE(ports->GetString(u"COM7").has_value());
    EXPECT_FALSE(ports->GetString(u"COM8").has_value());
  }
  // Nothing of the user's changed: the demo data root as the run by hand left it, and the user's
  // profile names no data root of the headless demo's.
  EXPECT_EQ(marvek::testing::ReadFile(DemoRoot() / "AllSites.ini"), "[General]\r\nDefaultDistance=2\r\n");
  EXPECT_EQ(ReadProfileDataRoot().ToUtf8().find(own.string()), std::string::npos);

  // A run that goes out of step (its work order gone, so the map of "Day 1" never opens) fails
  // at the step that waits for that screen, named by its line, instead of going on to the end.
  fs::remove_all(site / "Work Orders/Day 1");
  const int derailed = RunCommand("MARVEK_DEMO_HEADLESS=" + Quote(own) + " MARVEK_DEMO_SIMULATORS=" + Quote(sims) +
                                  " MARVEK_DEMO_OFFICE=" + Quote(office) + " ASAN_OPTIONS=detect_leaks=0 " + Start() +
                                  " --screenshots " + Quote(shots) + " --until-limit 3 >" + Quote(log) + " 2>&1");
  const std::string text = marvek::testing::ReadFile(log);
  EXPECT_NE(derailed, 0) << text;
  EXPECT_NE(text.find("Marvek: line "), std::string::npos) << text;
  EXPECT_NE(text.find("demo-start: the headless demo's run failed"), std::string::npos) << text;
  EXPECT_EQ(text.find("ran headless; screenshots are in"), std::string::npos) << text;
}

// The simulated rover's script of a run in `day`: its stands and the cues it waits on.
void ReadRoverScript(const fs::path& day, roverlink::RtkSimScript& rover) {
  std::string error;
  ASSERT_TRUE(roverlink::ReadRtkSimScript(marvek::testing::ReadFile(day / "simulators/field-day-rover.txt"), &rover,
                                          &error))
      << error;
}

// A census's end: the screens of `listed` it reached (by their screenshots in `shots`) printed,
// and those it cannot reach with the reason; every listed screen reached, no step of the script
// failed (its line named in the program's log `log`), no text number without its text, and no
// screenshot's screen with a text cut off or covered or showing nothing.
template <std::size_t listedCount, std::size_t unreachedCount>
void ExpectCensusWhole(const fs::path& shots, const char* const (&listed)[listedCount],
                       const std::pair<const char*, const char*> (&unreached)[unreachedCount], const std::string& log) {
  std::string reached, missing;
  for (const char* screen : listed)
    (fs::exists(shots / (std::string(screen) + ".png")) ? reached : missing) += std::string(" ") + screen;
  std::printf("The census reached:%s\nIt does not reach:\n", reached.c_str());
  for (const auto& [screens, reason] : unreached) std::printf("  %s: %s\n", screens, reason);
  EXPECT_EQ(missing, "") << log;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(line.rfind("Marvek: line ", 0), 0u) << line;
    EXPECT_NE(line.rfind("Marvek: no text ", 0), 0u) << line;
    for (const char* kind : {"Marvek: text cut off", "Marvek: text covered", "Marvek: screen shows nothing"})
      EXPECT_NE(line.rfind(kind, 0), 0u) << line;
  }
}

// The census of the screens (resources/demo/census.txt): headless on the script's clock from a
// new data root, the operator reaches every entry of the main menu, of every function menu under
// it and of the instrument's set-up menus on the demo site, with the work order "Day 1" open and
// the program's simulated robotic total station set up on CP1, and the work modes they open; each
// leaves its screenshot, and the text-fit check finds no text cut off or covered and no screen
// that shows nothing. The screens it reached and those it cannot reach, with the reason, are
// printed.
TEST_F(DemoStartTest, TheCensusReachesEveryScreenAndEachShowsItsTextsWhole) {
  // Each screen the census reaches, by its screenshot, in the operator's order.
  static const char* const kReached[] = {
      "operator", "main-menu", "main-menu-work-order",
      // the work order menu, export and import, the e-mail and the cloud synchronisation (a
      // folder's synchronisation through its files and its report)
      "work-orders", "new-work-order", "open-work-order", "choose-designs", "save-as-dxf", "export-import",
      "design-from-measured-data", "machine-control", "mc-save-design", "mc-copy-design", "mc-configuration-file",
      "points-to-csv", "email-menu", "email-send", "email-inbox", "email-account", "sync-menu", "sync-work-order",
      "sync-design", "sync-folder", "sync-folder-sites", "sync-folder-choices", "sync-folder-report",
      "sync-everything", "sync-cloud-settings",
      // the measure menu and its work modes with the total station, check thickness on the
      // surface design "Grade"
      "measure-menu", "measure-grade-check-offset", "measure-grade-tolerances", "measure-coverage-grid",
      "measure-grade-check", "measure-thickness-reference", "measure-thickness-design", "measure-thickness",
      "measure-thickness-check", "measure-surface", "measure-points", "measure-cut-fill", "measure-scanning",
      "scan-stockpile", "scan-profile", "scan-point-monitoring",
      // the stakeout menu: points; a line's choice, options, interval, station, stakeout and
      // report; side slopes along the road and from a point to its report; a level plane to its
      // report and the other planes' first pages; the road's three stakeouts
      "stakeout-menu", "stake-placement", "stake-grade-marking", "stake-point-choose", "stake-points",
      "stake-line-choose", "stake-line-chosen", "stake-line-elevation", "stake-line-options", "stake-line-interval",
      "stake-line-station", "stake-line", "stake-line-report", "stake-line-next", "stake-side-slopes",
      "stake-slope-line-options", "stake-slope-station", "stake-slope-alignment", "stake-slope-alignment-stakeout",
      "stake-slope-point", "stake-slope-hinge", "stake-slope-point-stakeout", "stake-slope-report",
      "stake-slope-stored", "stake-plane", "stake-plane-level", "stake-plane-stakeout", "stake-plane-report",
      "stake-plane-sloping", "stake-plane-three-points", "stake-road-menu", "stake-roadway", "stake-road-station",
      "stake-road-feature", "stake-road-stakeout", "stake-road-report", "stake-road-staked",
      "stake-road-next-station", "stake-road-tie-slopes", "stake-road-catch-point", "stake-road-offsets",
      "stake-road-offset-report", "stakeout-point-list",
      // the settings menu's two pages and their sub-menus
      "settings-menu", "units-and-formats", "gnss-settings", "gnss-precision", "calibration-settings",
      "gnss-location-grade", "site-calibration-settings", "correction-format", "gnss-position-check",
      "internet-settings", "internet-connection", "internet-account", "internet-cloud-settings", "rover-internet",
      "ts-setup-tolerances", "ts-distance-corrections", "stakeout-settings", "settings-stake-placement",
      "settings-grade-marking", "settings-catch-point-marks", "settings-grade-tolerances", "settings-aiming",
      "settings-feature-marks", "dxf-output", "settings-menu-2", "position-output", "radio-baud-rate",
      // the compute menu, the points dividing lines among the ways to create points
      "compute-menu", "compute-volumes", "compute-review-design-features", "compute-distance-and-area",
      "compute-create-points", "compute-subdivide-lines", "compute-key-in-road",
      // the total station's set-up menu
      "ts-setup-menu", "ts-connected-instrument", "ts-power", "ts-robotic-setup", "ts-setup-choices",
      "ts-functions-menu", "ts-external-battery", "ts-atmosphere", "ts-instrument-settings",
      "ts-reflectorless-settings", "ts-radio-channel", "ts-instrument-adjustment", "ts-collimation",
      "ts-electronic-level", "ts-tilt-axis", "ts-adjustment-other", "ts-control-points", "ts-control-point-list",
      "ts-measure-control-points", "ts-switch-to-gnss", "ts-setup-check", "ts-check-point", "ts-check-backsight",
      // the exit menu: the change of operator and back to the main menu; the power off ends the run
      "exit-menu", "exit-change-operator", "exit-operator-back"};
  // The screens the census does not reach, and why.
  static const std::pair<const char*, const char*> kUnreached[] = {
      {"the work modes with the GNSS receiver; the GNSS set-up menu (base and rover set-up, site calibration, "
       "check, control points, switch to total station)",
       "the census runs on the script's clock with the program's simulated total station; the receiver simulator "
       "keeps the system clock only (the GNSS census walks these screens)"},
      {"the exit menu's power off of the total station completely (its entry 4)",
       "the census ends with the power off of its entry 3, after which the program has ended"},
      {"the stake reports of the side slope along an alignment and of the road's catch point",
       "the simulated instrument's prism stands on S1 (the site's position log), too far from the road for a catch "
       "point, so their stakeout screens offer no store"},
  };
  const fs::path shots = marvek::testing::MakeTempSubdir("census-shots");
  const fs::path cards = marvek::testing::MakeTempSubdir("census-cards");
  fs::create_directories(cards / "CARD");
  const fs::path log = marvek::testing::TempDir() / "census.log";
  // A data root and settings of the census's own, new: the program's first run comes first.
  const fs::path own = marvek::testing::MakeTempSubdir("census-headless");
  const int rc = RunCommand("MARVEK_DEMO_HEADLESS=" + Quote(own) + " MARVEK_MEDIA_DIR=" + Quote(cards) + " MARVEK_DEMO_SIMULATORS=" +
                            Quote(marvek::testing::TempDir() / "census-simulators") + " MARVEK_DEMO_OFFICE=" +
                            Quote(marvek::testing::TempDir() / "census-office") + " ASAN_OPTIONS=detect_leaks=0 " +
                            Start() + " --script " +
                            Quote(marvek::testing::SourceDir() / "resources/demo/census.txt") + " --screenshots " +
                            Quote(shots) + " >" + Quote(log) + " 2>&1");
  const std::string text = marvek::testing::ReadFile(log);
  ASSERT_EQ(rc, 0) << text;
  ExpectCensusWhole(shots, kReached, kUnreached, text);
}


// The census of the GNSS receiver's screens (resources/demo/census-gnss.txt): headless on the
// system clock over the simulated receiver (scripts/demo-start --field-day with the census's
// script), from a new data root, the work order "Day 1" open and the receiver found with its
// fixed solution, the operator reaches the receiver's status, every entry of the GNSS set-up menu
// (rover set-up by its key and by a tap on its button, the site calibrated on three control
// points and the position checked, measure control points with the rover's position in its
// value bars), the work modes of the measure, stakeout and compute menus with the receiver in
// use, the GNSS settings and the switch to the total station; each leaves its screenshot, and
// the text-fit check finds no text cut off or covered and no screen that shows nothing. The
// screens' values of the rover's position are where the receiver's script put it. The
// program's waits run on the system clock, so the case runs alone.
TEST_F(DemoStartTest, TheGnssCensusReachesEveryReceiverScreenAndEachShowsItsTextsWhole_OwnProcess) {
  static const char* const kReached[] = {
      "main-menu-gnss", "receiver-status",
      // the GNSS set-up menu: base and rover set-up, the site calibration with its position check, the
      // check, the control points, the switch to the total station
      "gnss-setup-menu", "base-point", "base-on-control-point", "base-on-keyed-point", "base-on-averaged-position",
      "rover-setup", "rover-setup-by-tap", "site-calibration", "calibration-choose-point",
      "calibration-static-recording", "calibration-needs-points", "calibration-results", "calibration-choices",
      "calibration-points", "calibration-saved", "position-check-result", "position-check", "position-check-choose-point",
      "control-points-menu", "control-point-list", "measure-control-points", "control-point-name",
      "switch-to-total-station",
      // the measure menu and its work modes
      "measure-menu", "grade-check-offset", "grade-check-tolerances", "grade-check-coverage-grid", "grade-check",
      "thickness-reference", "thickness", "thickness-check", "measure-surface", "measure-surface-line-menu",
      "measure-points", "point-name-and-code", "point-stored", "measure-line-menu", "cut-fill",
      // the stakeout menu: points, lines, side slopes, planes, the road and the point list
      "stakeout-menu", "stake-placement", "stake-grade-marking", "stake-point-choose", "stake-point", "stake-report",
      "stake-line-choose", "stake-line-first", "stake-line-elevation", "stake-line-options", "stake-line-interval",
      "stake-line-station", "stake-line", "stake-line-report", "side-slope-menu", "side-slope-alignment",
      "side-slope-slopes", "side-slope-stakeout", "side-slope-point", "side-slope-hinge", "side-slope-point-stakeout",
      "plane-type", "plane-level", "plane-level-stakeout", "plane-stake-report", "plane-sloping", "plane-three-points",
      "road-menu",
      "road-interval", "road-station", "road-feature", "road-stakeout", "road-stake-report", "road-no-grade-marks",
      "road-offsets", "stakeout-point-list",
      // the GNSS settings
      "gnss-settings", "gnss-precision", "calibration-settings", "gnss-location-grade", "site-calibration-settings",
      "correction-format", "gnss-position-check", "rover-internet",
      // the compute menu's work modes
      "compute-menu", "compute-volumes", "compute-review-design-features", "compute-distance-and-area",
      "compute-create-points", "compute-key-in-road",
      // the switch to the total station, none connected yet
      "ts-setup-menu-after-switch", "connect-an-instrument", "machine-control-options"};
  static const std::pair<const char*, const char*> kUnreached[] = {
      {"the base set-up past the base's point", "it would make the census's only receiver the base"},
      {"the control points menu's check control points and reference points",
       "the menu offers them for a rover connected through the correction service seeded with the last position, "
       "which the demo's receiver does not use"},
      {"the sloping and three-point planes and the road's stakes without grade marks and offsets past their first "
       "page", "the census does not yet tap their points and nodes on the map"},
  };
  const fs::path day = marvek::testing::MakeTempSubdir("census-gnss");
  const fs::path log = marvek::testing::TempDir() / "census-gnss.log";
  const fs::path script = marvek::testing::SourceDir() / "resources/demo/census-gnss.txt";
  const int rc = RunCommand("MARVEK_FIELD_DAY=" + Quote(day) + " MARVEK_FIELD_DAY_SCRIPT=" + Quote(script) +
                            " ASAN_OPTIONS=detect_leaks=0 " + Start() + " --field-day >" + Quote(log) + " 2>&1");
  const std::string text = marvek::testing::ReadFile(log);
  ASSERT_EQ(rc, 0) << text;
  ExpectCensusWhole(day, kReached, kUnreached, text);
  // The census calibrates on the receiver script's first three stands, and the screens it waits
  // for after that show the rover's position on the third, as the receiver's script has it.
  roverlink::RtkSimScript rover;
  ASSERT_NO_FATAL_FAILURE(ReadRoverScript(day, rover));
  const std::vector<roverlink::SimGrid> stood = roverlink::CuedStands(rover);
  ASSERT_GE(stood.size(), 3u);
  char position[96];
  std::snprintf(position, sizeof position, "N: %.3f m E: %.3f m", stood[2].north, stood[2].east);
  std::vector<std::string> signals, positions;
  std::istringstream steps(marvek::testing::ReadFile(script));
  for (std::string step; std::getline(steps, step);) {
    step = step.substr(0, step.find('#'));
    step.erase(step.find_last_not_of(' ') + 1);
    if (step.rfind("signal ", 0) == 0) signals.push_back(step.substr(7));
    if (step.rfind("until N: ", 0) == 0) positions.push_back(step.substr(6));
  }
  EXPECT_EQ(signals, (std::vector<std::string>{rover.cues[0].word, rover.cues[1].word}));
  ASSERT_FALSE(positions.empty());
  for (const std::string& shown : positions) EXPECT_EQ(shown, position);
}

// North, east and elevation in three columns from `first`, each within 1 mm of where the rover stood.
void ExpectWithinAMillimetre(const std::vector<std::string>& row, std::size_t first, const roverlink::SimGrid& at) {
  EXPECT_NEAR(std::stod(row[first]), at.north, 0.001);
  EXPECT_NEAR(std::stod(row[first + 1]), at.east, 0.001);
  EXPECT_NEAR(std::stod(row[first + 2]), at.elevation, 0.001);
}

// The field day, headless on the system clock: the first run, the work order, the receiver found
// on its port, the site calibrated on its four control points, three points and a survey line
// measured on the places the rover stood at (the receiver's script is the truth: its site grid),
// with their names and code, in the work order's record, the CSV export on the memory card and
// the drawing of its measured data; a design point and a station of the survey line staked out,
// their screens' live values read with the rover off them first, and a station of the road's
// centre line, staked out where the rover stood on them, their stakes stored; a
// boundary measured where the rover stood and the volume inside it between the measured surface
// and the surface design, as worked out from the rover's stands and the design's faces; the
// total station switched on, knocked out of level after its start (levelled from the question,
// then its compensator turned off), set up on a backsight and a point measured by it where the
// rod stood, a point staked by it with measure with search and staked again reflectorless; the
// work order sent by e-mail to a mail server on loopback, as received; the work
// report's entries in order, a screenshot a step, and a clean exit. The rover moves when the
// script tells it to; the program's own waits run on the system clock, so the case runs alone,
// with no other test program taking the processors.
TEST_F(DemoStartTest, TheFieldDayMeasuresThreePointsWhereTheRoverStood_OwnProcess) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("aiosmtpd"), "Debian's python3-aiosmtpd is not installed");
  int openssl = 0;
  marvek::testing::RunCommand("openssl version >/dev/null 2>&1", openssl);
  MARVEK_REQUIRE_PEER(openssl == 0, "openssl is absent (the cloud service's certificates)");
  const fs::path day = marvek::testing::MakeTempSubdir("field-day");
  const fs::path log = marvek::testing::TempDir() / "field-day.log";
  // The office's mail server and cloud service on loopback are the day's own, as by hand
  // (scripts/field_day_services.py, started by demo-start): what they received stays in the day's
  // office folder.
  const fs::path office = day / "office";
  const int rc = RunCommand("MARVEK_FIELD_DAY=" + Quote(day) + " MARVEK_DEFAULTS_RAN=1 ASAN_OPTIONS=detect_leaks=0 " +
                            Start() + " --field-day >" + Quote(log) + " 2>&1");
  ASSERT_EQ(rc, 0) << marvek::testing::ReadFile(log);
  // No hook or service default ran that the program's own-default list does not name.
  std::set<std::string> ownDefaults;
  {
    std::istringstream list(marvek::testing::ReadFile(MARVEK_OWN_DEFAULTS));
    for (std::string line; std::getline(list, line);)
      if (!line.empty() && line[0] != '#') ownDefaults.insert(line.substr(0, line.find(": ")));
  }
  {
    std::istringstream ran(marvek::testing::ReadFile(log));
    const std::string mark = "Marvek: default ran: ";
    for (std::string line; std::getline(ran, line);)
      if (line.rfind(mark, 0) == 0) {
        EXPECT_TRUE(ownDefaults.count(line.substr(mark.size())))
            << line << ": answer it in the program's assembly, or name it with its reason in own-defaults.txt";
      }
  }
  // A step of the script that failed (a screen that did not show its text in time, a key
  // unknown) is named by its line in the program's log, a text a screenshot's screen cut off
  // (the text-fit check of a scripted run) with the screenshot, a text number loaded that the
  // language file has no text for by its number.
  // A fault the check finds that awaits its mend is listed below with what hides the text (none
  // awaits now). The day runs on the system clock, so where the rover stands at a screenshot
  // varies from run to run, and with it whether such a text lies under what covers it: a listed
  // fault may show.
  const std::set<std::string> awaiting = {};
  std::istringstream logLines(marvek::testing::ReadFile(log));
  for (std::string line; std::getline(logLines, line);) {
    EXPECT_NE(line.rfind("Marvek: line ", 0), 0u) << line;
    EXPECT_NE(line.rfind("Marvek: no text ", 0), 0u) << line;
    const std::string fault = line.substr(0, line.find("\"", line.find('"') + 1) + 1);
    if (awaiting.count(fault)) continue;
    for (const char* kind : {"Marvek: text cut off", "Marvek: text covered", "Marvek: screen shows nothing"})
      EXPECT_NE(line.rfind(kind, 0), 0u) << line;
  }
  for (const char* shot :
       {"01-operator.png", "02-receiver-connected.png", "03-site-calibration.png", "04-static-recording.png",
        "05-calibration-needs-points.png", "06-calibration-results.png", "07-calibration-accept.png",
        "08-calibrated.png", "08a-position-check.png", "08b-position-check-failed.png", "09-surface-offset.png", "10-measure-points.png", "11-point-name-and-code.png",
        "12-first-point-stored.png", "13-three-points-measured.png", "14-line-menu.png", "15-new-survey-line.png",
        "16-survey-line-measured.png", "17-measure-surface.png", "18-grade-check.png", "19-thickness.png",
        "20-thickness-check.png", "21-stake-placement.png", "22-stake-point-chosen.png", "23a-stake-out-point-far.png", "23b-stake-out-point-near.png", "23-stake-out-point.png",
        "24-stake-report.png", "25-point-staked.png", "26-line-chosen.png", "27-line-elevation.png",
        "28-line-station.png", "29a-stake-out-line-far.png", "29b-stake-out-line-near.png", "29-stake-out-line.png", "30-line-stake-report.png", "31-line-staked.png",
        "32-road-stakeout.png", "33-road-station.png", "34-road-feature.png", "35-stake-out-road.png",
        "36-road-stake-report.png", "37-road-staked.png", "38-road-feature-again.png", "vol1-inner-boundary.png",
        "vol2-boundary-measured.png", "vol3-close-boundary.png", "vol4-design.png", "vol5-work-order-designs.png",
        "vol6-boundary-chosen.png", "vol7-volume-method.png", "vol8-volume-report.png", "vol9-volume-written.png",
        "ts01-electronic-level.png",
        "ts02-atmosphere.png", "ts02a-out-of-level.png", "ts02b-level-again.png", "ts03-not-set-up.png", "ts04-set-up-kinds.png", "ts05-station.png", "ts06-backsight.png",
        "ts07-backsight-heights.png", "ts08-search-for-the-target.png", "ts09-search-settings.png",
        "ts10-set-up-report.png", "ts11-set-up-choices.png", "ts12-total-station-point.png",
        "ts13-measure-by-total-station.png", "ts14-total-station-point-stored.png", "ts15-not-locked.png",
        "ts16-control-panel.png", "ts17-search.png", "ts18-stake-out-point-ts.png", "ts18a-methods.png", "ts18b-rod-lost.png", "ts18c-averaged.png",
        "ts18d-found-beside.png", "ts19-stake-report-ts.png", "ts19a-reflectorless.png", "ts19b-reflectorless-kept.png", "39-csv-export.png",
        "40-memory-card.png", "41-points-exported.png", "42-save-measured-data.png", "43-measured-data-exported.png",
        "mail1-message.png", "mail2-attachment.png", "mail3-sent.png", "sync1-cloud-settings.png",
        "sync2-device-name.png", "sync3-choices.png", "sync4-report.png", "44-exit-menu.png"})
    EXPECT_TRUE(fs::exists(day / shot)) << shot;
  EXPECT_NE(marvek::testing::ReadFile(day / "Data/AllSites.ini").find("DidAppShutDownProperly=1"), std::string::npos);
  // The closing line names the day's folders as they are, with single slashes.
  EXPECT_NE(marvek::testing::ReadFile(log).find("its screenshots are in " + day.string() + "/, its data in " +
                                                (day / "Data").string() + "/."),
            std::string::npos)
      << marvek::testing::ReadFile(log);

  roverlink::RtkSimScript rover;
  ASSERT_NO_FATAL_FAILURE(ReadRoverScript(day, rover));
  const std::vector<roverlink::SimGrid> stood = roverlink::CuedStands(rover);
  // The rover stands on the points it waits on for its cue, and on the path's end: the four
  // control points of the calibration, 0.100 m off the last for the position check, the three
  // points measured, the two points of the survey
  // line "EP", the design's point S1, staked out, then the station 10.000 of the survey line
  // and the station 20.000 of the road's centre line, staked out on them, and the corners B1,
  // B2 and B3 of the volume's boundary. The site is calibrated on the control points, so the
  // points measured lie on the script's site grid.
  // Before S1 and the line's station it stands off them twice, far and near.
  ASSERT_EQ(stood.size(), 20u);
  const std::vector<roverlink::SimGrid> truth(stood.begin() + 5, stood.begin() + 8);
  const std::vector<roverlink::SimGrid> line(stood.begin() + 8, stood.begin() + 10);
  const roverlink::SimGrid staked = stood[12];
  const roverlink::SimGrid lineStaked = stood[15];
  const roverlink::SimGrid roadStaked = stood[16];
  const std::vector<roverlink::SimGrid> corners(stood.begin() + 17, stood.end());
  // The stakeout screens' live values with the rover off S1 and off the line's station, as an
  // independent script works them out from the design and the rover's stands (the position, the
  // design elevation with the cut or fill, and near the target the approach zoom with the
  // distance to go): the day's script waited for each on the screen after the rover went there
  // (a text that did not show would have named its line above).
  {
    SCOPED_TRACE("the live stakeout values");
    int liveStatus = 0;
    const std::string live = marvek::testing::RunCommand(
        "/usr/bin/python3 " + Quote(marvek::testing::SourceDir() / "scripts/field_day_live.py") + " 2>&1", liveStatus);
    ASSERT_EQ(liveStatus, 0) << live;
    // The script's "until" texts after each "signal" step, by the stand it names.
    std::map<std::string, std::vector<std::string>> awaited;
    {
      std::istringstream steps(marvek::testing::ReadFile(marvek::testing::SourceDir() / "resources/demo/field-day.txt"));
      std::string stand;
      for (std::string step; std::getline(steps, step);) {
        step = step.substr(0, step.find('#'));
        step.erase(step.find_last_not_of(' ') + 1);
        if (step.rfind("signal ", 0) == 0) stand = step.substr(7);
        if (step.rfind("until ", 0) == 0) awaited[stand].push_back(step.substr(6));
      }
    }
    std::istringstream rows(live);
    int checked = 0;
    for (std::string row; std::getline(rows, row); ++checked) {
      const std::size_t tab = row.find('\t');
      ASSERT_NE(tab, std::string::npos) << row;
      const std::vector<std::string>& shown = awaited[row.substr(0, tab)];
      EXPECT_NE(std::find(shown.begin(), shown.end(), row.substr(tab + 1)), shown.end())
          << row.substr(tab + 1) << " awaited on the screen at " << row.substr(0, tab);
    }
    EXPECT_GT(checked, 0) << live;
  }
  const fs::path output = day / "Data/Demo/Work Orders/Day 1/Output";
  const std::string record = marvek::testing::ReadFile(output / "Day 1-Record.txt");
  std::vector<std::vector<std::string>> points, linePoints, stationPoints, boundaryPoints;
  for (const std::vector<std::string>& row : RecordRows(record, "Measure"))
    (row.size() > 1 && row[1] == "Survey line"      ? linePoints
     : row.size() > 1 && row[1] == "Inner boundary" ? boundaryPoints
     : row.size() > 2 && row[2] == "Feature4"       ? stationPoints
                                                    : points)
        .push_back(row);
  ASSERT_EQ(points.size(), truth.size()) << record;
  // Every row carries the date of its measurement, the total station's set-up rows too.
  EXPECT_EQ(record.find("00/00/0000"), std::string::npos) << record;
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<std::string>& row = points[i];
    ASSERT_GE(row.size(), 8u);
    EXPECT_EQ(row[1], "Points");
    EXPECT_EQ(row[2], "Feature" + std::to_string(i + 1));
    EXPECT_EQ(row[4], "TOPO");
    ExpectWithinAMillimetre(row, 5, truth[i]);
  }
  // The survey line "EP": its points in order where the rover stood, with the line's name and code.
  ASSERT_EQ(linePoints.size(), line.size()) << record;
  for (std::size_t i = 0; i < linePoints.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<std::string>& row = linePoints[i];
    ASSERT_GE(row.size(), 8u);
    EXPECT_EQ(row[2], "Pt" + std::to_string(i + 1));
    EXPECT_EQ(row[3], "EP");
    EXPECT_EQ(row[4], "EP");
    ExpectWithinAMillimetre(row, 5, line[i]);
  }
  // The volume's inner boundary "V1": its corners in order where the rover stood, the line's
  // points named on from the survey line's.
  ASSERT_EQ(boundaryPoints.size(), corners.size()) << record;
  for (std::size_t i = 0; i < boundaryPoints.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<std::string>& row = boundaryPoints[i];
    ASSERT_GE(row.size(), 8u);
    EXPECT_EQ(row[2], "Pt" + std::to_string(i + 3));
    EXPECT_EQ(row[3], "V1");
    ExpectWithinAMillimetre(row, 5, corners[i]);
  }
  // The total station: set up over CP1 on the backsight CP2 (both as the site's control points
  // hold them), and TS1 measured by it where the rod stood (the station's scene is the truth), the
  // fourth point of the day.
  const auto setup = RecordRows(record, "TS set-up");
  ASSERT_EQ(setup.size(), 2u) << record;
  EXPECT_EQ(setup[0][1] + " " + setup[0][2] + " " + setup[0][5] + " " + setup[0][6] + " " + setup[0][7],
            "Occupied station CP1 5000.000 1000.000 100.000");
  EXPECT_EQ(setup[1][1] + " " + setup[1][2] + " " + setup[1][5] + " " + setup[1][6] + " " + setup[1][7],
            "Backsight observation CP2 5000.000 1120.000 101.250");
  std::vector<std::string> rod;
  {
    std::istringstream cells(marvek::testing::ReadFile(day / "simulators/field-day-station-points.csv"));
    for (std::string cell; std::getline(cells, cell, ',');) rod.push_back(cell);
  }
  ASSERT_EQ(rod.size(), 5u);
  ASSERT_EQ(stationPoints.size(), 1u) << record;
  {
    SCOPED_TRACE("the total station's point");
    const std::vector<std::string>& row = stationPoints[0];
    ASSERT_GE(row.size(), 25u);
    EXPECT_EQ(row[1], "Points");
    EXPECT_EQ(row[4], "TOPO");
    // To half a millimetre: the record's millimetres are the rod's (the instrument measures its
    // prism as the program's target type is measured, so nothing is left to rounding).
    EXPECT_NEAR(std::stod(row[5]), std::stod(rod[1]), 0.0005);
    EXPECT_NEAR(std::stod(row[6]), std::stod(rod[2]), 0.0005);
    EXPECT_NEAR(std::stod(row[7]), std::stod(rod[3]), 0.0005);
    EXPECT_NE(std::find(row.begin(), row.end(), "TS"), row.end()) << "measured by the total station";
  }
  // The stake of S1: where the rover stood, on the design point (the rover stood on it), within
  // the tolerance.
  const auto stakes = RecordRows(record, "Stake");
  ASSERT_EQ(stakes.size(), 5u) << record;
  const std::vector<std::string>& stake = stakes[0];
  ASSERT_GE(stake.size(), 15u);
  EXPECT_EQ(stake[1], "Points");
  EXPECT_EQ(stake[2], "S1");
  EXPECT_EQ(stake[3], "") << "a point stake belongs to no alignment";
  EXPECT_EQ(stake[4], "PAD") << "the design point's code";
  EXPECT_NEAR(std::stod(stake[5]), staked.north, 0.001);
  EXPECT_NEAR(std::stod(stake[6]), staked.east, 0.001);
  EXPECT_NEAR(std::stod(stake[7]), staked.elevation, 0.001);
  EXPECT_EQ(stake[10] + " " + stake[11] + " " + stake[12], "5065.000 1035.000 101.500") << "the design point S1";
  EXPECT_NEAR(std::stod(stake[14]), 0, 0.001) << "the horizontal distance to the design point";
  EXPECT_NE(std::find(stake.begin(), stake.end(), "Within tolerance"), stake.end());
  // The line's stake at its station 10.000, where the rover stood on the design position (at
  // the line's elevation), within the tolerance; the road's at its centre line's station 20.000
  // with the rover off it (0.6 m ahead on the centre line and 0.22 m above the profile: in cut,
  // outside the tolerance), its design position and stations as the demo site gives them. Each
  // with its design station and offset and the measured ones, the line's under its name, the
  // road's under none (a road's alignment has no name of its own); the cut/fill measured minus
  // design.
  std::vector<double> roadDesign;
  {
    std::istringstream cells(marvek::testing::ReadFile(day / "simulators/field-day-road-stake.csv"));
    for (std::string cell; std::getline(cells, cell, ',');) roadDesign.push_back(std::stod(cell));
  }
  ASSERT_EQ(roadDesign.size(), 5u);
  struct StakeCase {
    const char* kind;
    const char* secondName;
    roverlink::SimGrid at, design;
    const char *designStation, *station, *state;
  };
  char roadStation[16];
  std::snprintf(roadStation, sizeof roadStation, "%.3f", roadDesign[4]);
  const StakeCase staking[] = {
      {"Line at station", "EP", lineStaked, lineStaked, "10.000", "10.000", "Within tolerance"},
      {"Road feature staked", "", roadStaked, {roadDesign[1], roadDesign[0], roadDesign[2]}, "20.000", roadStation,
       "Outside tolerance"}};
  for (std::size_t i = 0; i < std::size(staking); ++i) {
    const StakeCase& c = staking[i];
    SCOPED_TRACE(c.kind);
    const std::vector<std::string>& row = stakes[i + 1];
    ASSERT_GE(row.size(), 20u);
    EXPECT_EQ(row[1], c.kind);
    EXPECT_EQ(row[2], "StakeDesign" + std::to_string(i + 1)) << "the design position's point";
    EXPECT_EQ(row[3], c.secondName);
    EXPECT_NEAR(std::stod(row[5]), c.at.north, 0.001);
    EXPECT_NEAR(std::stod(row[6]), c.at.east, 0.001);
    EXPECT_NEAR(std::stod(row[7]), c.at.elevation, 0.001);
    EXPECT_NEAR(std::stod(row[10]), c.design.north, 0.001) << "the design position";
    EXPECT_NEAR(std::stod(row[11]), c.design.east, 0.001);
    EXPECT_NEAR(std::stod(row[12]), c.design.elevation, 0.001);
    EXPECT_NEAR(std::stod(row[13]), c.at.elevation - c.design.elevation, 0.001) << "cut or fill";
    EXPECT_NEAR(std::stod(row[14]), std::hypot(c.at.north - c.design.north, c.at.east - c.design.east), 0.001)
        << "the horizontal distance to the design position";
    EXPECT_EQ(row[15], c.designStation) << "the design station";
    EXPECT_EQ(row[17], c.station) << "the measured station";
    EXPECT_NEAR(std::stod(row[18]), 0.0, 0.001) << "the measured offset: on the line";
    EXPECT_EQ(row[19], c.state);
  }
  // S1 staked out by the total station with the aiming as it comes: after the lost rod was
  // searched for from the control panel, the rod carried off S1 and set down beside it, where
  // measure with search found it; the stake measured there, averaged, to half a millimetre (the
  // day's scene is the truth), outside the tolerance. Then staked again with the reflectorless
  // method chosen from the methods: the rod's prism measured without a target height at its centre
  // (its distance short by no more than the prism's constant).
  std::vector<std::string> rodBeside;
  {
    std::istringstream cells(marvek::testing::ReadFile(day / "simulators/field-day-ts-stake.csv"));
    for (std::string cell; std::getline(cells, cell, ',');) rodBeside.push_back(cell);
  }
  ASSERT_EQ(rodBeside.size(), 5u);
  {
    SCOPED_TRACE("the total station's stakes of S1");
    struct {
      const std::vector<std::string>& row;
      double north, east, elevation, within;
      const char *targetHeight, *source;
    } const cases[] = {
        {stakes[3], std::stod(rodBeside[1]), std::stod(rodBeside[2]), std::stod(rodBeside[3]), 0.0005, "1.800", "TS"},
        {stakes[4], std::stod(rodBeside[1]), std::stod(rodBeside[2]), std::stod(rodBeside[4]), 0.005, "0.000", "TSDR"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.source);
      ASSERT_GE(c.row.size(), 25u);
      EXPECT_EQ(c.row[2], "S1");
      EXPECT_NEAR(std::stod(c.row[5]), c.north, c.within);
      EXPECT_NEAR(std::stod(c.row[6]), c.east, c.within);
      EXPECT_NEAR(std::stod(c.row[7]), c.elevation, c.within);
      EXPECT_EQ(c.row[10] + " " + c.row[11] + " " + c.row[12], "5065.000 1035.000 101.500") << "the design point S1";
      EXPECT_EQ(c.row[19], "Outside tolerance");
      EXPECT_EQ(c.row[22], c.targetHeight) << "the method's target height";
      EXPECT_EQ(c.row[24], c.source) << "the measuring method";
    }
  }
  // What the total station heard (its transcript, the requests without their numbers): knocked
  // out of level after its start, the level dialog (OK) switched its compensator on when levelled, and the
  // second time Cancel switched it off, once; after the rod was carried off S1, measure with
  // search switched the distance measurement to standard before the search, measured in it and
  // switched back to tracking after the shots; the reflectorless method switched the instrument
  // to reflectorless, which it stayed.
  {
    SCOPED_TRACE("the total station's transcript");
    std::vector<std::string> heard;
    std::istringstream transcript(marvek::testing::ReadFile(day / "simulators/station.log"));
    for (std::string line; std::getline(transcript, line);) {
      if (line.rfind("Q,", 0) == 0) line = line.substr(line.find(',', 2) + 1);
      heard.push_back(line);
    }
    const auto next = [&](const std::string& what, std::size_t from) {
      for (std::size_t i = from; i < heard.size(); ++i)
        if (heard[i].rfind(what, 0) == 0) return i;
      return heard.size();
    };
    const std::size_t knocked = next("fault: tilt 0.003 0.002", 0), levelled = next("fault: tilt 0 0", knocked);
    const std::size_t knockedAgain = next("fault: tilt 0.003 0.002", levelled);
    const std::size_t levelledAgain = next("fault: tilt 0 0", knockedAgain);
    ASSERT_LT(levelledAgain, heard.size());
    EXPECT_LT(next("SET,COMP,1", levelled), knockedAgain) << "the level dialog switched the compensator on";
    EXPECT_EQ(next("SET,COMP,0", 0), next("SET,COMP,0", knockedAgain)) << "Cancel the first time to switch it off";
    EXPECT_LT(next("SET,COMP,0", knockedAgain), levelledAgain);
    EXPECT_EQ(next("SET,COMP,0", levelledAgain), heard.size()) << "once";

    const std::size_t carried = next("cue S1-off", 0);
    ASSERT_LT(carried, heard.size());
    std::vector<std::string> measuring;  // the distance mode, the search and the shots after it
    for (std::size_t i = carried; i < heard.size() && heard[i].rfind("SET,DR,1", 0) != 0; ++i)
      for (const char* what : {"SET,EDM,", "SEARCH", "MEAS"})
        if (heard[i].rfind(what, 0) == 0) measuring.push_back(heard[i].substr(0, heard[i].rfind("SEARCH", 0) == 0 ? 6 : 10));
    ASSERT_GE(measuring.size(), 4u) << ::testing::PrintToString(measuring);
    EXPECT_EQ(measuring[0], "SET,EDM,0") << "standard mode first";
    EXPECT_EQ(measuring[1], "SEARCH");
    std::size_t shots = 2;
    while (shots < measuring.size() && measuring[shots] == "MEAS,0") ++shots;
    EXPECT_GE(shots, 4u) << "the standard shots of both averaged measurements: " << ::testing::PrintToString(measuring);
    ASSERT_LT(shots, measuring.size());
    EXPECT_EQ(measuring[shots], "SET,EDM,1") << "tracking again after the shots";

    const std::size_t reflectorless = next("SET,DR,1", carried);
    ASSERT_LT(reflectorless, heard.size());
    EXPECT_LT(next("MEAS", reflectorless), heard.size()) << "the stake measured reflectorless";
    EXPECT_EQ(next("SET,DR,0", reflectorless), heard.size()) << "reflectorless kept";
  }
  // The CSV export on the memory card: name, northing, easting, elevation, code; the measured
  // points after the site's control and stake-out points.
  std::vector<std::vector<std::string>> exported, exportedStation;
  std::istringstream csv(marvek::testing::ReadFile(day / "cards/CARD/Day 1.csv"));
  for (std::string line; std::getline(csv, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    if (fields.size() == 5 && fields[0].rfind("Feature", 0) == 0) (fields[0] == "Feature4" ? exportedStation : exported).push_back(fields);
  }
  ASSERT_EQ(exportedStation.size(), 1u) << "the total station's point";
  EXPECT_NEAR(std::stod(exportedStation[0][1]), std::stod(rod[1]), 0.001);
  EXPECT_NEAR(std::stod(exportedStation[0][2]), std::stod(rod[2]), 0.001);
  EXPECT_NEAR(std::stod(exportedStation[0][3]), std::stod(rod[3]), 0.001);
  ASSERT_EQ(exported.size(), truth.size());
  for (std::size_t i = 0; i < exported.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(exported[i][0], "Feature" + std::to_string(i + 1));
    ExpectWithinAMillimetre(exported[i], 1, truth[i]);
    EXPECT_EQ(exported[i][4], "TOPO");
  }
  // The drawing of the measured data read back with ezdxf: the same points at full precision.
  int status = 0;
  const std::string drawing = marvek::testing::RunCommand(
      "/usr/bin/python3 " + Quote(marvek::testing::SourceDir() / "scripts/read_measure_dxf.py") + " " +
          Quote(output / "Day 1-Measure.dxf") + " 2>&1",
      status);
  ASSERT_EQ(status, 0) << drawing;
  std::vector<std::vector<std::string>> drawn, drawnLine, drawnStation, drawnCorners;
  std::vector<std::string> polylines;
  std::vector<std::vector<std::string>> stakesDrawn;
  std::istringstream lines(drawing);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    if (fields.size() == 7 && fields[0] == "point" && fields[1] == "Survey-Data")
      (fields[2].rfind("Pt", 0) == 0 ? drawnLine : fields[2] == "Feature4" ? drawnStation : drawn).push_back(fields);
    if (fields.size() == 3 && fields[0] == "polyline") polylines.push_back(fields[1] + " " + fields[2]);
    if (fields.size() == 7 && fields[0] == "point" && fields[1] == "Staked-Points") stakesDrawn.push_back(fields);
    if (fields.size() == 7 && fields[0] == "point" && fields[1] == "Surface-Data") drawnCorners.push_back(fields);
  }
  // The staked points: S1's twin where its last stake was measured (the reflectorless shot of the
  // rod's prism beside it), and those of the design positions staked on the line and the road.
  const struct {
    const char* name;
    roverlink::SimGrid at;
    double within;
  } stakedPoints[] = {
      {"~S1", {std::stod(rodBeside[2]), std::stod(rodBeside[1]), std::stod(rodBeside[4])}, 0.005},
      {"~StakeDesign1", lineStaked, 0.001},
      {"~StakeDesign2", roadStaked, 0.001}};
  ASSERT_EQ(stakesDrawn.size(), std::size(stakedPoints)) << drawing;
  for (std::size_t i = 0; i < stakesDrawn.size(); ++i) {
    const std::vector<std::string>& fields = stakesDrawn[i];
    SCOPED_TRACE(stakedPoints[i].name);
    EXPECT_EQ(fields[2], stakedPoints[i].name);
    EXPECT_NEAR(std::stod(fields[4]), stakedPoints[i].at.east, stakedPoints[i].within);
    EXPECT_NEAR(std::stod(fields[5]), stakedPoints[i].at.north, stakedPoints[i].within);
    EXPECT_NEAR(std::stod(fields[6]), stakedPoints[i].at.elevation, stakedPoints[i].within);
  }
  // The volume's boundary closed through its three corners, and the survey line through its two
  // points (the working alignment staked along it went with the change of design).
  EXPECT_EQ(polylines, (std::vector<std::string>{"Surface-Data 4", "Survey-Data 2"})) << drawing;
  ASSERT_EQ(drawnCorners.size(), corners.size()) << drawing;
  for (std::size_t i = 0; i < drawnCorners.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drawnCorners[i][3], "V1");
    EXPECT_NEAR(std::stod(drawnCorners[i][4]), corners[i].east, 0.001);
    EXPECT_NEAR(std::stod(drawnCorners[i][5]), corners[i].north, 0.001);
    EXPECT_NEAR(std::stod(drawnCorners[i][6]), corners[i].elevation, 0.001);
  }
  ASSERT_EQ(drawnLine.size(), line.size()) << drawing;
  for (std::size_t i = 0; i < drawnLine.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drawnLine[i][3], "EP");
    EXPECT_NEAR(std::stod(drawnLine[i][4]), line[i].east, 0.001);
    EXPECT_NEAR(std::stod(drawnLine[i][5]), line[i].north, 0.001);
    EXPECT_NEAR(std::stod(drawnLine[i][6]), line[i].elevation, 0.001);
  }
  ASSERT_EQ(drawnStation.size(), 1u) << drawing;
  EXPECT_NEAR(std::stod(drawnStation[0][4]), std::stod(rod[2]), 0.001);
  EXPECT_NEAR(std::stod(drawnStation[0][5]), std::stod(rod[1]), 0.001);
  EXPECT_NEAR(std::stod(drawnStation[0][6]), std::stod(rod[3]), 0.001);
  ASSERT_EQ(drawn.size(), truth.size()) << drawing;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drawn[i][1], "Survey-Data");
    EXPECT_EQ(drawn[i][2], "Feature" + std::to_string(i + 1));
    EXPECT_EQ(drawn[i][3], "TOPO");
    EXPECT_NEAR(std::stod(drawn[i][4]), truth[i].east, 0.001);
    EXPECT_NEAR(std::stod(drawn[i][5]), truth[i].north, 0.001);
    EXPECT_NEAR(std::stod(drawn[i][6]), truth[i].elevation, 0.001);
  }
  // The e-mail as the office's server received it: from the operator's account to the office,
  // the site in its subject, the work order's files in its archive.
  {
    SCOPED_TRACE("the e-mail");
    const fs::path mail = office / "received.eml";
    ASSERT_TRUE(fs::exists(mail)) << "no mail arrived";
    int mailStatus = 0;
    const std::string received = marvek::testing::RunCommand(
        "/usr/bin/python3 " + Quote(marvek::testing::SourceDir() / "scripts/field_day_mail.py") + " read " +
            Quote(mail) + " 2>&1",
        mailStatus);
    ASSERT_EQ(mailStatus, 0) << received;
    for (const char* line : {"from demo@example.org\n", "to office@example.org\n", "subject Site data: Demo\n",
                             "text The field day on the demo site.\n", "attachment MarvekAttachment.scz\n",
                             "entry Demo/Work Orders/Day 1/Output/Day 1-Record.txt\n",
                             "entry Demo/Work Orders/Day 1/Output/Day 1-Measure.dxf\n"})
      EXPECT_NE(received.find(line), std::string::npos) << line << " in\n" << received;
  }
  // The cloud service's copy of the finished work order under the controller's name, byte for
  // byte, as the service held it when it stopped; the program's cloud server came from the day's
  // own program folder.
  {
    SCOPED_TRACE("the cloud service");
    const std::string services = marvek::testing::ReadFile(office / "services.out");
    const std::size_t port = services.find("\ncloud ");
    ASSERT_NE(port, std::string::npos) << services;
    EXPECT_EQ(marvek::testing::ReadFile(day / "program/EnableVLTTesting.txt"),
              "127.0.0.1:" + services.substr(port + 7, services.find('\n', port + 1) - port - 7) + "\r\n");
    const fs::path remote = office / "cloud/Field controller/Data/Demo/Work Orders/Day 1/Output";
    for (const char* file : {"Day 1-Record.txt", "Day 1-Measure.dxf"}) {
      ASSERT_TRUE(fs::exists(remote / file)) << file;
      EXPECT_TRUE(marvek::testing::ReadFile(remote / file) == marvek::testing::ReadFile(output / file)) << file;
    }
  }
  const std::string report = marvek::testing::ReadFile(output / "Day 1-Report.txt");
  std::size_t at = 0;
  for (const std::string& entry : std::initializer_list<std::string>{
           "Work order opened\tOperator\tDemo",
           std::string("Work order opened\tProgram version\t") + marvek::ProgramFileVersion(),
           "Site calibration\tPoint\tCP1",
                            "Site calibration\tHorizontal residual\t0.000 m", "Site calibration\tVertical residual\t0.000 m",
                            "Site calibration\tPoint\tCP4", "Site calibration\tCalibration\tDemo.dc",
           "Site calibration\tCorrection mode\tRTK",
           // The position checks on CP4 after the calibration: on it, then 0.100 m off it in plan.
           "Calibration point check\tPoint\tCP4", "Calibration point check\tHorizontal tolerance\t0.000 m",
           "Calibration point check\tVertical tolerance\t0.000 m",
           "Calibration point check\tPoint\tCP4", "Calibration point check\tHorizontal tolerance\t0.100 m",
           "Calibration point check\tVertical tolerance\t0.020 m",
                            "Surface offset defined\tSurface offset\t0.000 m", "Grade check\tDesign\tPlan",
                            "Point staked\tPoint\tS1", "Point staked\tHorizontal distance\t0.000 m",
                            "Point staked\tHorizontal tolerance\tWithin tolerance",
                            "Line staked\tDesign station\t10.000 m", "Line staked\tOffset\t0.000 m",
                            "Line staked\tHorizontal tolerance\tWithin tolerance",
                            "Road feature staked\tFeature\t---",  // the centre line's node has no name
                            "Road feature staked\tDesign station\t20.000 m",
                            "Road feature staked\tDesign offset\t0.000 m",
                            "Road feature staked\tDesign elevation\t100.475 m",  // the profile at 20
                            "Road feature staked\tCut\t0.220 m",                  // the rover above it
                            "Road feature staked\tHorizontal tolerance\tOutside tolerance",
                            "Road feature staked\tHorizontal distance\t0.600 m",  // the rover ahead of it
                            "Designs chosen\tDesign\tGrade", "Volume\tMethod\tBetween two surfaces",
                            "Volume\tSecond surface\tGrade", "Volume\tExpansion\tNone", "Volume\tNote\tV1",
                            "Station set-up\tStation\tCP1", "Station set-up\tPoint\tCP2",
                            "Station set-up\tHorizontal distance residual\t0.000 m",
                            "Station set-up\tHeight residual\t0.000 m",
                            "Station set-up\tStation northing residual\t0.000 m",
                            "Station set-up\tVertical residual\t0.000 m"}) {
    const std::size_t found = report.find(entry, at);
    EXPECT_NE(found, std::string::npos) << entry << " in order in\n" << report;
    if (found != std::string::npos) at = found;
  }
  // The volume between the measured surface and the design "Grade" inside the boundary, as the
  // work report gives it, against the truth worked out exactly from the rover's stands and the
  // design's faces. The corners were measured within 1 mm of where the rover stood, which moves
  // a volume by at most the boundary's area times 1 mm, its plan area (and, the slopes hardly
  // changing, its surface area) by at most its perimeter times 1.5 mm (each corner within 1 mm
  // north and east) and its perimeter by at most 3 mm a corner; the report rounds to the
  // millimetre.
  {
    SCOPED_TRACE("the volume");
    int volumeStatus = 0;
    const std::string computed = marvek::testing::RunCommand(
        "/usr/bin/python3 " + Quote(marvek::testing::SourceDir() / "scripts/field_day_volume.py") + " " +
            Quote(day / "simulators/field-day-rover.txt") + " " +
            Quote(day / "Data/Demo/Designs/Grade/Grade.surface.dxf") + " B1 B2 B3 2>&1",
        volumeStatus);
    ASSERT_EQ(volumeStatus, 0) << computed;
    std::map<std::string, double> truth;
    std::istringstream values(computed);
    for (std::string name; values >> name;) values >> truth[name];
    ASSERT_EQ(truth.size(), 5u) << computed;
    // The number after a line's label in the volume's entry of the work report.
    const std::size_t entry = report.find("Volume\tMethod\t");
    ASSERT_NE(entry, std::string::npos) << report;
    const auto reported = [&](const std::string& label) {
      const std::size_t line = report.find("Volume\t" + label + "\t", entry);
      EXPECT_NE(line, std::string::npos) << label << " in\n" << report;
      return line == std::string::npos ? -1.0 : std::stod(report.substr(line + label.size() + 8));
    };
    const double area = truth["area"], perimeter = truth["perimeter"];
    EXPECT_GT(truth["cut"], 1.0) << "a volume with cut";
    EXPECT_GT(truth["fill"], 1.0) << "a volume with fill";
    EXPECT_NEAR(reported("Cut volume"), truth["cut"], area * 0.001 + 0.0005);
    EXPECT_NEAR(reported("Fill volume"), truth["fill"], area * 0.001 + 0.0005);
    EXPECT_NEAR(reported("Net cut"), truth["cut"] - truth["fill"], 2 * area * 0.001 + 0.0005);
    EXPECT_NEAR(reported("Area"), area, perimeter * 0.0015 + 0.0005);
    EXPECT_NEAR(reported("Surface area"), truth["slope"], perimeter * 0.0015 + 0.0005)
        << "the area of the height difference along its slope";
    EXPECT_NEAR(reported("Perimeter"), perimeter, 3 * 0.003 + 0.0005);
  }
}

// A step of the start that fails ends it with a line naming the step and what it said, never
// with a bare exit status: the programs' folder is the build's, one program in it replaced by
// one that fails.
TEST_F(DemoStartTest, AFailedStepSaysWhatFailed) {
  struct Case {
    const char* program;
    const char* replacement;
    const char* said;
  } cases[] = {
      {"MarvekDemoSetup", "exit 3",
       "demo-start: setting up the demo's data root and serial ports failed: exit status 3"},
      {"roverlink-sim", "echo 'no terminal for you' >&2; exit 1",
       "demo-start: starting roverlink-sim failed: no terminal for you"},
      {"stationlink-sim", "echo 'the station is broken' >&2; exit 1",
       "demo-start: starting stationlink-sim failed: the station is broken"},
  };
  const fs::path built = fs::path(MARVEK_PROGRAM).parent_path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const fs::path bin = marvek::testing::MakeTempSubdir("failing-bin");
    for (const fs::directory_entry& entry : fs::directory_iterator(built))
      if (entry.path().filename() != c.program) fs::create_symlink(entry.path(), bin / entry.path().filename());
    marvek::testing::WriteFile(bin / c.program, std::string("#!/bin/sh\n") + c.replacement + "\n");
    fs::permissions(bin / c.program, fs::perms::owner_all);
    const fs::path log = marvek::testing::TempDir() / "failed-step.log";
    const int rc = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME MARVEK_DEMO_SIMULATORS=" +
                              Quote(marvek::testing::TempDir() / "failing-simulators") + " MARVEK_DEMO_OFFICE=" +
                              Quote(marvek::testing::TempDir() / "failing-office") + " " +
                              Quote(marvek::testing::SourceDir() / "scripts/demo-start") + " " + Quote(bin) + " >" +
                              Quote(log) + " 2>&1");
    const std::string text = marvek::testing::ReadFile(log);
    EXPECT_NE(rc, 0) << text;
    EXPECT_NE(text.find(c.said), std::string::npos) << text;
    fs::remove_all(bin);
  }
  // A folder without the programs is named too.
  const fs::path log = marvek::testing::TempDir() / "no-folder.log";
  EXPECT_NE(RunCommand(Quote(marvek::testing::SourceDir() / "scripts/demo-start") + " " +
                       Quote(marvek::testing::TempDir() / "nowhere") + " >" + Quote(log) + " 2>&1"),
            0);
  EXPECT_NE(marvek::testing::ReadFile(log).find("demo-start: finding the programs' folder"), std::string::npos)
      << marvek::testing::ReadFile(log);
}

TEST_F(DemoStartTest, DesktopRunUnderAVirtualXServer) {
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("xvfb-run").empty(), "xvfb-run (xvfb) is not installed");
  const fs::path shots = marvek::testing::MakeTempSubdir("desktop-shots");
  const fs::path log = marvek::testing::TempDir() / "desktop.log";
  // The data root is new (each case removes it), so the program's first run comes first: its
  // help, units and formats, the operator, the main menu and its exit menu, each step waiting for
  // its screen (the instruments on the desktop are live, so the headless demo's script is not
  // this run's).
  const fs::path script = marvek::testing::WriteFile(
      marvek::testing::TempDir() / "desktop-script.txt",
      "until Welcome\nscreenshot first-run\nkey ENTER\nuntil Units and formats\nkey ENTER\nkey ENTER\n"
      "until Operator name:\nscreenshot operator\ntext Demo\nkey ENTER\nuntil Work orders Measure Stake out\n"
      "screenshot main-menu\nkey ESC\nuntil Exit the program\nscreenshot exit-menu\nkey 2\n");
  // The X libraries keep caches that the leak checker would report.
  const int rc = RunCommand("xvfb-run -a env -u XDG_DATA_HOME -u MARVEK_COMPONENT_LIST SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 " +
                            std::string("MARVEK_DEMO_OFFICE=") + Quote(marvek::testing::TempDir() / "desktop-office") +
                            " MARVEK_DEMO_SIMULATORS=" + Quote(marvek::testing::TempDir() / "desktop-simulators") + " " +
                            Quote(marvek::testing::SourceDir() / "scripts/demo-start") + " " +
                            Quote(fs::path(MARVEK_PROGRAM).parent_path()) + " --script " + Quote(script) +
                            " --screenshots " + Quote(shots) + " >" + Quote(log) + " 2>&1");
  const std::string text = marvek::testing::ReadFile(log);
  ASSERT_EQ(rc, 0) << text;
  EXPECT_EQ(text.find("no desktop display"), std::string::npos) << text;
  EXPECT_EQ(text.find("ran headless"), std::string::npos) << text;
  for (const char* shot : {"first-run.png", "operator.png", "main-menu.png", "exit-menu.png"})
    EXPECT_TRUE(fs::exists(shots / shot)) << shot;
}

}  // namespace
