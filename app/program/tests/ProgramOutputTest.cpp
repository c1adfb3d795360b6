// The position output in the program while the assembly lives: the settings menu's item 7 opens
// the serial output's options, a shot the instrument reports to the main frame goes out as an
// angles record over a socat pseudo-terminal pair, and the exit closes the port; start-up's
// position stream follows the marker file beside the program.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/comms/output/PositionLogger.h"
#include "app/comms/output/PositionOutput.h"
#include "app/comms/output/PositionOutputDlg.h"
#include "app/comms/output/tests/SerialPeers.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/program/ProgramServices.h"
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
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"

namespace {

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

}  // namespace
