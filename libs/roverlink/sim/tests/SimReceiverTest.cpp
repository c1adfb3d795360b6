// The simulated receiver reached as the field program reaches a receiver: Roverlink's exports
// over a pseudo-terminal mapped to a COM port, and over loopback TCP from the program
// roverlink-sim. Its reports are decoded by the library's packet driver and NMEA receiver, its
// scripted link drop is seen and recovered from, and its base's RTCM 3 is read by RTKLIB.
// Waits are bounded in real time; the receiver runs on the real clock.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "libs/roverlink/Connection.h"
#include "libs/roverlink/RtkRecords.h"
#include "libs/roverlink/export/Roverlink.h"
#include "libs/roverlink/sim/Rtcm3.h"
#include "libs/roverlink/sim/SimServer.h"
#include "libs/roverlink/sim/Simulator.h"
#include "libs/roverlink/tests/QuickSerialPorts.h"
#include "platform/core/CString.h"
#include "platform/core/Clock.h"
#include "platform/core/settings/SettingsStore.h"
#include "platform/testing/TestSupport.h"

namespace roverlink {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kGuard = std::chrono::seconds(20);
constexpr int kComPort = 9;
constexpr char kSite[] = "projection tm 46.95 7.45 1 1000 5000\ngrid 0.35 -0.2 0.0005 1.00002\ngeoid 49.5 0.15\n";

RtkSimScript Script(const std::string& text) {
  RtkSimScript script;
  std::string error;
  EXPECT_TRUE(ReadRtkSimScript(text, &script, &error)) << error;
  return script;
}

// The site frame of kSite.
SimSiteFrame Site() { return Script(std::string(kSite) + "at 0 0 0 0 fixed\n").site; }

// Polls `done` every 20 ms until it holds or the guard time passes.
bool WaitUntil(const std::function<bool()>& done) {
  for (const auto deadline = Clock::now() + kGuard; Clock::now() < deadline;) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Roverlink's receiver over a simulated receiver's link; the COM port's mapping is restored at
// the end. The pseudo-terminal's port opens without a serial adapter's settling pauses.
class SimReceiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_ports = marvek::SettingsKey::Open(marvek::SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\SerialPorts", true);
    ASSERT_TRUE(m_ports.has_value());
    m_savedPort = m_ports->GetString(kPortName);
    rtkInitializeDLL();
  }
  void TearDown() override {
    Disconnect();
    rtkCleanupDLL();
    m_server.reset();
    m_simulator.reset();
    if (m_savedPort)
      m_ports->SetString(kPortName, *m_savedPort);
    else
      m_ports->DeleteValue(kPortName);
  }

  // Serves `script` on a pseudo-terminal mapped to COM 9 and connects a receiver of `type`
  // (0 the packet driver, 2 NMEA) over it, background updates running.
  void ConnectOverPty(const std::string& script, int type) {
    m_simulator = std::make_unique<CRtkSimulator>(Script(script));
    m_server = std::make_unique<CRtkSimServer>(*m_simulator);
    ASSERT_TRUE(m_server->StartPty());
    ASSERT_TRUE(m_ports->SetString(kPortName, marvek::Utf8ToUtf16(m_server->PtyPath())));
    RTK_COMSETTINGS settings{};
    settings.port = kComPort;
    settings.baudRate = 38400;
    settings.usingNmea = type == 0 ? 0 : 1;
    Connect(rtkCreateComConnection(&settings), type);
  }
  void Connect(void* connection, int type) {
    ASSERT_NE(connection, nullptr);
    m_receiver = rtkConnectToReceiver(0, type, connection, nullptr);
    rtkUnUseObject(connection);  // the receiver holds its own reference
    ASSERT_NE(m_receiver, nullptr);
    ASSERT_EQ(rtkStartAsyncUpdate(m_receiver, 7), 1);
  }
  void Disconnect() {
    if (m_receiver == nullptr) return;
    rtkStopAsyncUpdate(m_receiver);
    rtkUnUseObject(m_receiver);
    m_receiver = nullptr;
  }
  // The next valid position for which `wanted` holds.
  bool WaitForPosition(RTK_POSITION* position, const std::function<bool(const RTK_POSITION&)>& wanted =
                                                   [](const RTK_POSITION&) { return true; }) {
    return WaitUntil([&] { return rtkReturnGpsPosition(m_receiver, position) == 1 && wanted(*position); });
  }

  static constexpr char16_t kPortName[] = u"COM9";
  ScopedQuickSerialPorts m_quickPorts;
  std::optional<marvek::SettingsKey> m_ports;
  std::optional<std::u16string> m_savedPort;
  std::unique_ptr<CRtkSimulator> m_simulator;
  std::unique_ptr<CRtkSimServer> m_server;
  RTK_HRECEIVER m_receiver = nullptr;
};

TEST_F(SimReceiverTest, PacketReceiverReportsAreDecodedByTheDriverForEachFixKind) {
  const struct {
    const char* fix;
    int32_t solution;
    double horizontal;  // as the driver states it: the receiver's figure, three times for code solutions
  } rows[] = {{"autonomous", kRtkSolutionAutonomous, 3 * 1.2},
              {"float", kRtkSolutionFloat, 0.15},
              {"fixed", kRtkSolutionFixed, 0.008}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fix);
    ConnectOverPty(std::string(kSite) + "at 0 1120 5090 102.1 " + row.fix + "\n", 0);
    RTK_POSITION p{};
    ASSERT_TRUE(WaitForPosition(&p, [](const RTK_POSITION& q) { return q.horizontalPrecision > 0; }));
    const CRtkSimulator::Truth truth = m_simulator->TruthNow();
    EXPECT_DOUBLE_EQ(p.latitude, truth.position.latitude);
    EXPECT_DOUBLE_EQ(p.longitude, truth.position.longitude);
    EXPECT_DOUBLE_EQ(p.height, 102.1 + 49.5 + 0.15);
    EXPECT_EQ(p.solutionType, row.solution);
    EXPECT_NEAR(p.horizontalPrecision, row.horizontal, 1e-6);
    EXPECT_EQ(p.satelliteCount, 12);
    RTK_SATINFO sats{};
    ASSERT_TRUE(WaitUntil([&] { return rtkReturnSatInfo(m_receiver, &sats) == 1 && sats.count == 12; }));
    EXPECT_EQ(sats.usedCount, 12);
    EXPECT_EQ(sats.usedRtkCount, row.solution == kRtkSolutionAutonomous ? 0 : 12);
    RTK_RECEIVERSTATUS status{};
    ASSERT_TRUE(WaitUntil([&] { return rtkReturnReceiverStatus(m_receiver, &status) == 1; }));
    EXPECT_EQ(status.satelliteCount, 12);
    // Corrections arrive (link state 2) only with a phase solution.
    EXPECT_EQ(status.linkState, row.solution == kRtkSolutionAutonomous ? 3 : 2);
    Disconnect();
    m_server.reset();
  }
}

TEST_F(SimReceiverTest, TheRoverFollowsItsPath) {
  ConnectOverPty(std::string(kSite) + "at 0 1000 5000 100 fixed\nat 600000 1600 5300 130 fixed\n", 0);
  RTK_POSITION first{}, later{};
  ASSERT_TRUE(WaitForPosition(&first));
  ASSERT_TRUE(WaitForPosition(&later, [&](const RTK_POSITION& q) { return q.gpsMilliseconds > first.gpsMilliseconds; }));
  // Going north-east and up at a metre a second, as the grid's similarity turns it.
  EXPECT_GT(later.latitude, first.latitude);
  EXPECT_GT(later.longitude, first.longitude);
  EXPECT_GT(later.height, first.height);
  const SimGrid grid = Site().ToGrid(SimGeodetic{later.latitude, later.longitude, later.height});
  EXPECT_NEAR((grid.east - 1000) / (grid.north - 5000), 2.0, 1e-4);
  EXPECT_NEAR((grid.elevation - 100) / (grid.north - 5000), 0.1, 1e-4);
}

TEST_F(SimReceiverTest, ALinkDropIsSeenAndTheReceiverComesBack) {
  // The script's time starts with the driver's first bytes: the drop comes three seconds after,
  // well after the first position, and lasts long enough to be seen on a loaded machine.
  ConnectOverPty(std::string(kSite) + "start connect\nat 0 1000 5000 100 fixed\ndrop 3000 11000\n", 0);
  RTK_POSITION p{};
  ASSERT_TRUE(WaitForPosition(&p));
  // The driver finds the receiver silent (within about five seconds) and gives up its position ...
  ASSERT_TRUE(WaitUntil([&] { return rtkReturnGpsPosition(m_receiver, &p) == 0; }));
  EXPECT_GE(m_simulator->TruthNow().ms, 3000);
  // ... and takes it up again once the link is back.
  ASSERT_TRUE(WaitForPosition(&p));
  EXPECT_TRUE(m_simulator->TruthNow().linkUp);
  EXPECT_EQ(p.solutionType, kRtkSolutionFixed);
}

TEST_F(SimReceiverTest, NmeaReceiverSentencesAreDecodedByTheNmeaReceiver) {
  ConnectOverPty(std::string(kSite) + "receiver nmea\nrate 200\nat 0 1120 5090 102.1 float\n", 2);
  RTK_POSITION p{};
  ASSERT_TRUE(WaitForPosition(&p));
  const CRtkSimulator::Truth truth = m_simulator->TruthNow();
  // Seven decimals of a minute: within 0.2 mm.
  EXPECT_NEAR(p.latitude, truth.position.latitude, 3e-11);
  EXPECT_NEAR(p.longitude, truth.position.longitude, 3e-11);
  EXPECT_NEAR(p.height, truth.position.height, 1e-4);
  EXPECT_EQ(p.solutionType, kRtkSolutionFloat);
  RTK_SATINFO sats{};
  ASSERT_TRUE(WaitUntil([&] { return rtkReturnSatInfo(m_receiver, &sats) == 1 && sats.count == 12; }));
}

// The program on a script file with --tcp: it prints its port and serves a packet receiver that
// Roverlink reaches over TCP, takes a cue's word from its standard input, and ends when that
// input closes.
TEST_F(SimReceiverTest, ProgramServesAScriptOverTcp) {
  const auto folder = marvek::testing::MakeTempSubdir("roverlink-sim");
  const auto script = marvek::testing::WriteFile(
      folder / "rover.txt", std::string(kSite) + "at 0 1000 5000 100 fixed\ncue on\nat 0 1010 5000 100 fixed\n");
  const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "roverlink-sim";
  marvek::testing::ChildProcess sim(program.string(), {"--tcp", script.string()});
  ASSERT_TRUE(sim.Started());
  const std::string first = sim.ReadLine();
  ASSERT_EQ(first.rfind("tcp ", 0), 0u) << first;
  Connect(rtkCreateTcpIpConnection(u"127.0.0.1", std::stoi(first.substr(4))), 0);
  RTK_POSITION p{};
  ASSERT_TRUE(WaitForPosition(&p));
  const SimGeodetic expected = Site().ToGeodetic(SimGrid{1000, 5000, 100});
  EXPECT_DOUBLE_EQ(p.latitude, expected.latitude);
  EXPECT_DOUBLE_EQ(p.longitude, expected.longitude);
  ASSERT_TRUE(sim.Send("on"));
  const SimGeodetic moved = Site().ToGeodetic(SimGrid{1010, 5000, 100});
  ASSERT_TRUE(WaitForPosition(&p, [&](const RTK_POSITION& q) { return q.longitude == moved.longitude; }));
  EXPECT_DOUBLE_EQ(p.latitude, moved.latitude);
  Disconnect();
  EXPECT_EQ(sim.Finish(), 0);
  marvek::testing::ChildProcess bad(program.string(), {folder.string() + "/absent.txt"});
  EXPECT_EQ(bad.Finish(), 1);
}

// A rover whose script starts on connection stands at the path's beginning however long it
// waits for its program, and follows the path from the first bytes it hears; one that starts
// with its run is on its way already.
TEST(SimRover, APathThatStartsOnConnectionWaitsForTheFirstBytes) {
  marvek::TestClock clock;
  marvek::ScopedClock scoped(clock);
  const std::string path = std::string(kSite) + "at 0 1000 5000 100 fixed\nat 10000 1100 5000 100 fixed\n";
  CRtkSimulator waiting(Script(path + "start connect\n"));
  CRtkSimulator running(Script(path));
  clock.Advance(5000);
  EXPECT_EQ(waiting.TruthNow().ms, 0);
  EXPECT_DOUBLE_EQ(waiting.TruthNow().grid.east, 1000);
  EXPECT_DOUBLE_EQ(running.TruthNow().grid.east, 1050);
  const uint8_t enquiry = 0x05;
  waiting.Receive(&enquiry, 1);
  running.Receive(&enquiry, 1);
  clock.Advance(2500);
  EXPECT_EQ(waiting.TruthNow().ms, 2500);
  EXPECT_DOUBLE_EQ(waiting.TruthNow().grid.east, 1025);
  EXPECT_DOUBLE_EQ(running.TruthNow().grid.east, 1075);
}

// A base's corrections over ten seconds of the test clock, converted by RTKLIB's convbin: the
// station position and an epoch of observations a second.
TEST(SimBase, SendsRtcm3ThatRtklibReads) {
  const std::string convbin = marvek::testing::FindProgram("convbin");
  MARVEK_REQUIRE_PEER(!convbin.empty(), "RTKLIB's convbin");
  marvek::TestClock clock;
  marvek::ScopedClock scoped(clock);
  CRtkSimulator base(Script(std::string(kSite) + "receiver base\nstation 42\nsatellites 8\nat 0 1000 5000 100 fixed\n"));
  Bytes stream;
  for (int i = 0; i < 10; ++i) {
    base.Advance();
    const Bytes out = base.TakeOutput();
    stream.insert(stream.end(), out.begin(), out.end());
    clock.Advance(1000);
  }
  ASSERT_FALSE(stream.empty());
  EXPECT_EQ(stream[0], 0xD3);
  const auto folder = marvek::testing::MakeTempSubdir("rtcm3");
  marvek::testing::WriteFile(folder / "base.rtcm3", std::string(stream.begin(), stream.end()));
  int status = 0;
  // The test clock's day (2025-01-01) resolves the week of the messages' times.
  const std::string output = marvek::testing::RunCommand(
      convbin + " -r rtcm3 -tr 2025/01/01 00:00:00 -o " + (folder / "base.obs").string() + " " +
          (folder / "base.rtcm3").string() + " 2>&1",
      status);
  ASSERT_EQ(status, 0) << output;
  const std::string obs = marvek::testing::ReadFile(folder / "base.obs");
  const SimEcef arp = SimToEcef(Site().ToGeodetic(SimGrid{1000, 5000, 100}));
  std::istringstream lines(obs);
  double x = 0, y = 0, z = 0;
  int epochs = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("APPROX POSITION XYZ") != std::string::npos) std::istringstream(line) >> x >> y >> z;
    if (line.rfind("> ", 0) == 0) ++epochs;
  }
  EXPECT_NEAR(x, arp.x, 1e-3) << obs.substr(0, 2000);
  EXPECT_NEAR(y, arp.y, 1e-3);
  EXPECT_NEAR(z, arp.z, 1e-3);
  EXPECT_GE(epochs, 9) << obs.substr(0, 2000);
}

}  // namespace
}  // namespace roverlink
