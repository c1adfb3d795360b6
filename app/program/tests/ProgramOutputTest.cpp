// The position output in the program while the assembly lives: the settings menu's item 7 opens
// the serial output's options, a shot the instrument reports to the main frame goes out as an
// angles record over a socat pseudo-terminal pair, and the exit closes the port; start-up's
// position stream follows the marker file beside the program. From the main menu on the demo
// site, the output set up in the settings menu carries a point measured with the simulated total
// station and the position it tracks to.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/comms/output/PositionLogger.h"
#include "app/comms/output/PositionOutput.h"
#include "app/comms/output/PositionOutputDlg.h"
#include "app/comms/output/tests/SerialPeers.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/MapDlg.h"
#include "app/program/ProgramServices.h"
#include "app/program/tests/DemoSiteProgram.h"
#include "app/program/tests/MainMenuRun.h"
#include "app/program/tests/ScriptLines.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/menus/FunctionMenus.h"
#include "app/shell/services/ShellHooks.h"
#include "app/shell/startup/Startup.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Display.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"

namespace {

using marvek::ui::DialogDriver;
constexpr int kPort = 15;

class ProgramOutputTest : public marvek::testing::DialogTest {
 protected:
  ProgramOutputTest() {
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetSiteSettings();
  }
  ~ProgramOutputTest() override {
    CloseOutputPort();
    CTsManager::Reset();
    ResetSiteSettings();
    ResetAllSitesSettings();
  }
  // The output switched on to the test's port, which `pair` serves; false (with the reason) when
  // socat cannot serve it.
  static bool OutputToPeer(marvek::testing::SocatPtyPair& pair, std::string& problem) {
    if (!pair.Start(kPort, problem)) return false;
    gSite.ComPortOutput.EnableOutput = true;
    gSite.ComPortOutput.Port = kPort;
    return true;
  }
  // The program's simulated instrument, connected and current.
  static TSDebugConnection* MakeCurrentInstrument() {
    auto* connection = new TSDebugConnection(4, true, true);
    CTsManager::AddConnection(connection);
    CTsManager::SetCurrentConnection(connection);
    return connection;
  }
  marvek::program::ProgramAssembly assembly;
};

TEST_F(ProgramOutputTest, TheSettingsMenusItem7OpensTheOptions) {
  marvek::shell::CFSSettingsMenuDlg menu;
  bool shown = false;
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_RETURN); });  // page 2: items 7 and 8
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press('1'); });
  driver.Then([&](marvek::ui::DialogDriver& d) {
    shown = dynamic_cast<CFSCOMPortDataOutputOptDlg*>(CWnd::FromHandlePermanent(d.Dialog())) != nullptr;
    d.Press(VK_ESCAPE);
  });
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
  RunDialog(menu);
  EXPECT_TRUE(shown);
}

TEST_F(ProgramOutputTest, AShotReportedToTheFrameGoesOutAndTheExitClosesThePort) {
  marvek::testing::SocatPtyPair pair;
  std::string problem;
  const bool started = OutputToPeer(pair, problem);
  MARVEK_REQUIRE_PEER(started, problem);
  auto& output = gSite.ComPortOutput;
  output.Mode = 1;  // continuously
  output.Format = 0;
  TSDebugConnection* connection = MakeCurrentInstrument();
  connection->SetSimulatedShot(10.0 * kPi / 180.0, 20.0 * kPi / 180.0, 12.3456);

  CFSMainFrame frame;
  ASSERT_TRUE(frame.CreateFrame());
  frame.PostMessage(kMsgTsDataChanged, 3);  // a new observation
  marvek::ui::PumpPending();
  // The distance as the instrument's last shot gives it, corrected for the target in use.
  double horizontal = 0.0, vertical = 0.0, distance = 0.0;
  ASSERT_TRUE(marvek::shell::ShellHooksInUse().TsReadLastShot(horizontal, vertical, distance));
  char field[32];
  std::snprintf(field, sizeof field, "%f", distance);
  const std::string record = "0\r\n7=10.0000\r\n8=20.0000\r\n9=" + std::string(field) + "\r\n>";
  EXPECT_EQ(marvek::testing::ReadFromPeer(pair.Peer(), record.size()), record);
  EXPECT_EQ(GetOutputPortNumber(), kPort);

  assembly.StartupServices().CloseSerialPositionOutput();
  EXPECT_EQ(GetOutputPortNumber(), -1);
  frame.DestroyWindow();
}

TEST_F(ProgramOutputTest, AStoredPointsGridPositionGoesOutNorthFirst) {
  marvek::testing::SocatPtyPair pair;
  std::string problem;
  const bool started = OutputToPeer(pair, problem);
  MARVEK_REQUIRE_PEER(started, problem);
  marvek::shell::ShellHooksInUse().OutputGridPositionToPort(5000.25, 300.5, 101.125);
  const std::string record = "0\r\n37=5000.250000\r\n38=300.500000\r\n39=101.125000\r\n>";
  EXPECT_EQ(marvek::testing::ReadFromPeer(pair.Peer(), record.size()), record);
  assembly.StartupServices().CloseSerialPositionOutput();
}

// The grid point of a shot from the station, worked out here from the instrument's raw reading
// (circle reading clockwise from north, the backsight due north, zenith angle, slope distance)
// and the set-up's heights.
struct Grid {
  double north, east, elevation;
};
Grid GridOfShot(double horizontal, double zenith, double slope, double stationEast, double stationNorth,
                double stationZ, double instrumentHeight, double targetHeight) {
  const double plan = slope * std::sin(zenith);
  return {stationNorth + plan * std::cos(horizontal), stationEast + plan * std::sin(horizontal),
          stationZ + instrumentHeight + slope * std::cos(zenith) - targetHeight};
}

// The three numbers of a grid position record: north, east, elevation.
std::vector<double> GridRecordValues(const std::string& record) {
  std::vector<double> values;
  for (const char* field : {"\r\n37=", "\r\n38=", "\r\n39="}) {
    const std::size_t at = record.find(field);
    if (at == std::string::npos) return {};
    values.push_back(std::stod(record.substr(at + 5)));
  }
  return values;
}

// With an oriented station, a tracked position the instrument reports (its event 7) goes out as a
// grid position record in the continuous mode with the grid format, and a measured shot as the
// settings choose for each measurement: the grid point of the shot, or its angles.
TEST_F(ProgramOutputTest, TrackedPositionsAndMeasuredShotsGoOutInTheChosenFormat) {
  marvek::testing::SocatPtyPair pair;
  std::string problem;
  const bool started = OutputToPeer(pair, problem);
  MARVEK_REQUIRE_PEER(started, problem);
  auto& output = gSite.ComPortOutput;
  TSDebugConnection* connection = MakeCurrentInstrument();
  CTsManager::SetStationPoint(CLocation(1000.0, 5000.0, 100.0), u"CP1");
  CTsManager::SetBacksightPoint(CLocation(1000.0, 5120.0, 101.25), u"CP2");  // due north
  CTsManager::SetInstrumentHeight(1.55);
  CTsManager::SetTargetHeight(1.8);
  connection->SetSimulatedShot(30.0 * kPi / 180.0, 88.0 * kPi / 180.0, 14.25);
  // The reading as the program takes it (the target's corrections applied to the distance).
  double horizontal = 0.0, zenith = 0.0, slope = 0.0;
  ASSERT_TRUE(marvek::shell::ShellHooksInUse().TsReadLastShot(horizontal, zenith, slope));
  const Grid expected = GridOfShot(horizontal, zenith, slope, 1000.0, 5000.0, 100.0, 1.55, 1.8);

  output.Mode = 1;  // continuously, the grid format
  output.Format = 1;
  CTsManager::BroadcastEvent(0, kTsEventObservation);  // the instrument reports a tracked position
  const std::string tracked = marvek::testing::ReadFromPeer(pair.Peer(), 51);
  EXPECT_EQ(tracked.rfind("0\r\n37=", 0), 0u) << tracked;
  EXPECT_EQ(tracked.rfind('>'), 50u) << tracked;
  const std::vector<double> values = GridRecordValues(tracked);
  ASSERT_EQ(values.size(), 3u) << tracked;
  EXPECT_NEAR(values[0], expected.north, 0.0005);
  EXPECT_NEAR(values[1], expected.east, 0.0005);
  EXPECT_NEAR(values[2], expected.elevation, 0.0005);

  // A shot measured for each measurement: the grid format gives its grid point, the angles
  // format its reading; in the continuous mode a measured shot writes nothing.
  TSOBSERVATION shot;
  ASSERT_TRUE(TsReadLastShot(shot, true, true));
  output.Mode = 0;
  OutputShotToPort(shot);
  EXPECT_EQ(GridRecordValues(marvek::testing::ReadFromPeer(pair.Peer(), 51)), values);
  output.Mode = 1;
  OutputShotToPort(shot);
  output.Mode = 0;
  output.Format = 0;
  OutputShotToPort(shot);
  char distance[32];
  std::snprintf(distance, sizeof distance, "%f", slope);
  const std::string record = "0\r\n7=30.0000\r\n8=88.0000\r\n9=" + std::string(distance) + "\r\n>";
  EXPECT_EQ(marvek::testing::ReadFromPeer(pair.Peer(), record.size()), record)
      << "the angles record comes next: the continuous mode wrote nothing";
  assembly.StartupServices().CloseSerialPositionOutput();
}

TEST_F(ProgramOutputTest, StartUpStreamsPositionsOnlyWithTheMarkerFile) {
  marvek::shell::StartupServices& services = assembly.StartupServices();
  const std::filesystem::path marker = marvek::ProgramFolder() / "Enablexyz3d.txt";
  ASSERT_FALSE(std::filesystem::exists(marker));
  services.StartPositionLogger();
  EXPECT_EQ(CurrentPositionLogger(), nullptr) << "no marker, no logger";

  // The marker lies beside the program only while start-up reads it.
  marvek::testing::WriteFile(marker, "[StreamData]\r\nServerAddress=127.0.0.1\r\nServerPort=9\r\nHeader=BULL\r\n");
  services.StartPositionLogger();
  std::filesystem::remove(marker);
  ASSERT_NE(CurrentPositionLogger(), nullptr);
  EXPECT_TRUE(CurrentPositionLogger()->IsRunning());
  services.StopPositionLogger();
  EXPECT_EQ(CurrentPositionLogger(), nullptr);
}

// The program's main menu over the demo site with the main frame in place (it runs an
// instrument's start as the program does), the position output's far end on a socat pair.
class ProgramOutputMenusTest : public marvek::testing::DialogTest {
 protected:
  ProgramOutputMenusTest() {
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetSiteSettings();
    m_lastSite = gAllSites.General.LastOpenSite;
    m_prismType = gAllSites.TotalStation.PrismType;
    gAllSites.TotalStation.PrismType = kReflectiveTape;
  }
  ~ProgramOutputMenusTest() override {
    CloseOutputPort();
    CTsManager::Reset();
    ResetSiteSettings();
    ResetAllSitesSettings();
    gAllSites.General.LastOpenSite = m_lastSite;
    gAllSites.TotalStation.PrismType = m_prismType;
  }
  // The target: reflective tape, without a constant to add to the distance or a tilt to correct.
  static constexpr int kReflectiveTape = 4;

  DemoSiteProgram m_program;

 private:
  CString m_lastSite;
  int m_prismType = 0;
};

// One record from the far end: what arrives up to its closing ">" (less when nothing more comes).
std::string ReadRecord(int peer) {
  std::string record;
  while (record.empty() || record.back() != '>') {
    const std::string more = marvek::testing::ReadFromPeer(peer, 1);
    if (more.empty()) break;
    record += more;
  }
  return record;
}

// The step fails, named, unless the screen shows the text once it has drawn what is pending.
void Shows(DialogDriver& d, const char16_t* text) {
  d.Pump();
  std::vector<std::string> shown;
  for (const std::u16string& line : marvek::ui::ScreenTextLines()) shown.push_back(CString(line).ToUtf8());
  ASSERT_TRUE(marvek::ui::ScreenShowsText(text)) << "the screen does not show " << CString(text).ToUtf8() << ": "
                                                 << ::testing::PrintToString(shown);
}

// The settings menu's position output from the main menu: output on, the grid position for each
// measurement (the first time) or continuously, to COM<kPort>; then back to the main menu.
void SetUpTheOutputFromTheSettingsMenu(DialogDriver& driver, bool continuously) {
  driver.Then([](DialogDriver& d) { d.Press('4'); })  // the settings menu
      .Then([](DialogDriver& d) { d.Press(VK_RETURN); })  // its second page
      .Then([](DialogDriver& d) {
        Shows(d, u"Position output");
        d.Press('1');
      })
      .Then([continuously](DialogDriver& d) {
        ASSERT_NE(dynamic_cast<CFSCOMPortDataOutputOptDlg*>(CWnd::FromHandlePermanent(d.Dialog())), nullptr);
        constexpr int kOutputCheck = 1069, kFormatList = 2591, kModeList = 2590, kPortList = 1799;
        if (d.Check(kOutputCheck) != BST_CHECKED) {
          d.Tap(kOutputCheck);
          d.Pump();
        }
        const CString port = u"COM" + CString::FromUtf8(std::to_string(kPort));
        for (auto [list, text] : {std::pair{kFormatList, CString(u"Grid position")},
                                  std::pair{kModeList, CString(continuously ? u"Continuously" : u"For each measurement")},
                                  std::pair{kPortList, port}}) {
          d.Focus(list);
          for (int i = 0; i < 8 && d.Text(list) != text; ++i) {
            d.Press(VK_DOWN);
            d.Pump();
          }
          ASSERT_EQ(d.Text(list), text) << "the list offers it";
        }
        d.Press(VK_RETURN);
      })
      .Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });  // the settings menu closes
}

// The measure menu's points and lines from the main menu: the measuring screen, past the
// work order's surface offset when it is asked.
void OpenTheMeasuringScreen(DialogDriver& driver) {
  driver.Then([](DialogDriver& d) { d.Press('2'); })
      .Then([](DialogDriver& d) {
        Shows(d, u"Measure points and lines");
        d.Press('4');
      })
      .Then([](DialogDriver& d) {
        if (marvek::ui::ScreenShowsText(u"Surface offset defined")) d.Press(VK_RETURN);  // none
      });
}

// The simulated total station from the main menu's test key (Ctrl+T), set up over CP1 with a
// backsight due north; the position output set up from the settings menu onto a pseudo-terminal.
// A point measured from the measuring screen (the reading typed as the simulated instrument asks
// for it) arrives as the grid record of the shot from the set-up; with the output continuous, the
// position the instrument tracks to (the rod put down by a tap on the map) arrives as its grid
// record, the numbers the screen shows.
TEST_F(ProgramOutputMenusTest, AMeasuredPointAndATrackedPositionArriveOnThePortAsTheSettingsMenuChose) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is not installed");
  ASSERT_TRUE(WriteDemoSite());
  marvek::testing::SocatPtyPair pair;
  std::string problem;
  const bool started = pair.Start(kPort, problem);
  MARVEK_REQUIRE_PEER(started, problem);
  gAllSites.General.LastOpenSite = u"Demo";
  CFSMainFrame frame;
  ASSERT_TRUE(frame.CreateFrame());
  MainMenuRun::OpenTheWorkOrder(driver);
  driver.Then([](DialogDriver& d) {
        marvek::ui::InjectKey(VK_CONTROL, true);
        d.Press('T');
      })
      .Then([](DialogDriver& d) {
        marvek::ui::InjectKey(VK_CONTROL, false);
        d.Pump();
        Shows(d, u"Simulated instrument");
        d.Press('1');  // a robotic Tk9: its start shows the level
      })
      .Then([](DialogDriver& d) {
        Shows(d, u"Electronic level - Compensator off");
        d.Press(VK_ESCAPE);
      })
      .Then([](DialogDriver& d) {
        Shows(d, u"Atmosphere");  // then its corrections as they are
        d.Press(VK_ESCAPE);
      })
      .Then([](DialogDriver& d) {
        Shows(d, u"External battery");  // and no external battery
        d.Press(VK_ESCAPE);
      });
  SetUpTheOutputFromTheSettingsMenu(driver, false);
  // The station: over CP1, the backsight due north, the instrument 1.55 m above the mark.
  const CLocation station(1000.0, 5000.0, 100.0);
  constexpr double kInstrumentHeight = 1.55;
  driver.Then([&](DialogDriver&) {
    CTsManager::SetStationPoint(station, u"CP1");
    CTsManager::SetBacksightPoint(CLocation(1000.0, 5120.0, 101.25), u"BS");
    CTsManager::SetInstrumentHeight(kInstrumentHeight);
  });
  OpenTheMeasuringScreen(driver);
  constexpr double kDegree = kPi / 180.0;
  constexpr double kHorizontal = 30.0 * kDegree, kZenith = 88.0 * kDegree, kSlope = 14.25;
  std::string measured;
  constexpr double kRodHeight = 0.0;
  driver.Then([](DialogDriver& d) {
        Shows(d, u"0.000 m Measure points");  // the rod's height in use
        d.Press(VK_RETURN);                // measure
      })
      .Then([](DialogDriver& d) {
        Shows(d, u"Manual shot");
        constexpr int kHorizontalEdit = 1106, kVerticalEdit = 1107, kSlopeEdit = 1099;
        ::SetWindowText(d.Control(kHorizontalEdit), u"30.00.00");
        ::SetWindowText(d.Control(kVerticalEdit), u"88.00.00");
        ::SetWindowText(d.Control(kSlopeEdit), u"14.250");
        d.Press(VK_RETURN);
      })
      .Then([&](DialogDriver& d) {
        Shows(d, u"Feature1");  // the point's name
        d.Press(VK_RETURN);
        d.Pump();
        measured = ReadRecord(pair.Peer());
      })
      .Then([](DialogDriver& d) { d.Press(VK_ESCAPE); })   // the measuring screen closes
      .Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });  // and the measure menu
  SetUpTheOutputFromTheSettingsMenu(driver, true);
  OpenTheMeasuringScreen(driver);
  CLocation tapped;
  std::string tracked;
  std::vector<std::string> shown;
  driver.Then([&](DialogDriver& d) {
        auto* screen = dynamic_cast<CFSMapDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
        ASSERT_NE(screen, nullptr) << "the measuring screen";
        // The rod put down on the pad, where the map shows S1.
        GetGlobalMap().PanToPosition(CLocation(1035.0, 5065.0), kPlanView, false);
        for (int i = 0; i < 3; ++i) GetGlobalMap().ZoomIn(kPlanView);
        const CViewTransform& view = GetGlobalMap().GetViewConverter(kPlanView);
        const POINT p = view.WorldToScreen(1035.0, 5065.0);
        tapped = view.ScreenToWorldExact(p.x, p.y);
        d.TapAt(screen->GetPlanControl().GetSafeHwnd(), p.x, p.y);
        d.Pump();
        tracked = ReadRecord(pair.Peer());
        for (const std::u16string& line : marvek::ui::ScreenTextLines()) shown.push_back(CString(line).ToUtf8());
        d.Press(VK_ESCAPE);
      })
      .Then([](DialogDriver& d) { d.Press(VK_ESCAPE); })
      .Then(&MainMenuRun::Leave);
  MainMenuRun main(*m_program.assembly);
  RunDialog(main.menu);
  frame.DestroyWindow();
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.errors().empty()) << (driver.errors().empty() ? "" : driver.errors()[0]);

  const Grid expected = GridOfShot(kHorizontal, kZenith, kSlope, station.x, station.y, station.z,
                                   kInstrumentHeight, kRodHeight);
  const std::vector<double> point = GridRecordValues(measured);
  ASSERT_EQ(point.size(), 3u) << "the measured point's grid record: " << measured;
  EXPECT_EQ(measured.rfind("0\r\n37=", 0), 0u) << measured;
  EXPECT_NEAR(point[0], expected.north, 0.0005);
  EXPECT_NEAR(point[1], expected.east, 0.0005);
  EXPECT_NEAR(point[2], expected.elevation, 0.0005);

  const std::vector<double> position = GridRecordValues(tracked);
  ASSERT_EQ(position.size(), 3u) << "the tracked position's grid record: " << tracked;
  EXPECT_NEAR(position[0], tapped.y, 0.0005);
  EXPECT_NEAR(position[1], tapped.x, 0.0005);
  // The screen's position line shows the same numbers, in the order the site shows them.
  char north[32], east[32], elevation[32];
  std::snprintf(north, sizeof north, "N: %.3f m", position[0]);
  std::snprintf(east, sizeof east, "E: %.3f m", position[1]);
  std::snprintf(elevation, sizeof elevation, "Z: %.3f m", position[2]);
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const std::string& line) {
    return line.find(north) != std::string::npos && line.find(east) != std::string::npos && line.find(elevation) != std::string::npos;
  })) << north << " " << east << " " << elevation << " are not what the screen shows: " << ::testing::PrintToString(shown);
}

}  // namespace
