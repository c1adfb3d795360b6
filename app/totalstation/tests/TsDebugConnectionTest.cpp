// The simulated instrument: its fixed answers, its capabilities by kind, the values it keeps, the
// events it raises and its turns.

#include "app/totalstation/TsDebugConnection.h"

#include <gmock/gmock.h>

#include <cmath>
#include <set>
#include <vector>

#include "app/foundation/values/Angles.h"
#include "app/totalstation/TsManager.h"
#include "libs/stationlink/export/Stationlink.h"
#include "platform/core/Clock.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

struct Recorded {
  std::vector<std::pair<int, std::intptr_t>> events;
  static void Handler(TSConnection*, int code, std::intptr_t value, void* user) {
    static_cast<Recorded*>(user)->events.emplace_back(code, value);
  }
};

class DebugConnectionTest : public ::testing::Test {
 protected:
  DebugConnectionTest() { CTsManager::Reset(); }
  ~DebugConnectionTest() override { CTsManager::Reset(); }
  marvek::TestClock clock;
  marvek::ScopedClock scoped{clock};
};

TEST_F(DebugConnectionTest, CapabilitiesByKind) {
  struct Case {
    int kind;
    bool robotic, servo;
    std::set<int> capable;  // of 1 to 40
  };
  const std::vector<Case> cases = {
      {0, true, true, {1, 3, 4, 5, 8, 12, 16, 24, 35}},
      {1, true, true, {1, 3, 4, 5, 6, 8, 12, 16, 24, 35}},
      {2, true, true, {1, 3, 4, 8, 11, 13, 14, 15, 16, 24, 28, 30, 35}},
      {3, true, false, {1, 4, 8, 11, 13, 14, 15, 16, 24, 26, 27, 28, 30, 35}},
      {3, false, true, {3, 4, 8, 11, 13, 14, 15, 24, 26, 27, 28, 30, 35}},
      {4, true, true, {1, 3, 4, 8, 11, 13, 14, 15, 16, 22, 23, 24, 26, 28, 29, 30, 32, 33, 35, 36}},
      {5, true, true, {1, 3, 4, 8, 11, 13, 14, 15, 16, 24, 28, 30, 35, 37}},
  };
  for (const Case& c : cases) {
    TSDebugConnection connection(c.kind, c.robotic, c.servo);
    for (int n = 1; n <= 40; ++n)
      EXPECT_EQ(connection.IsDeviceCapable(n), c.capable.count(n) == 1)
          << "kind " << c.kind << (c.robotic ? " robotic" : "") << (c.servo ? " servo" : "") << ", capability " << n;
    EXPECT_EQ(connection.IsTargetLocked(), c.servo) << "locked as it is servo capable";
  }
}

TEST_F(DebugConnectionTest, FixedAnswers) {
  for (int kind = 0; kind <= 5; ++kind) {
    SCOPED_TRACE(kind);
    TSDebugConnection connection(kind, true, true);
    bool refused = true;
    EXPECT_TRUE(connection.Initialize(refused));
    EXPECT_FALSE(refused);
    EXPECT_TRUE(connection.IsSimulated());
    EXPECT_TRUE(connection.IsConnected());
    EXPECT_FALSE(connection.IsRadioLink() || connection.IsSerialLink() || connection.IsBluetoothLink() ||
                 connection.IsUnknownLink());
    EXPECT_EQ(connection.GetInstrumentName(), CString(u"Manual Instrument"));
    EXPECT_EQ(connection.GetSerialNumber(), CString(u"N/A"));
    EXPECT_EQ(connection.GetFirmwareVersion(), CString(u"N/A"));
    EXPECT_TRUE(connection.GetInstrumentBtName().IsEmpty());
    bool external = false;
    int level = 0;
    EXPECT_TRUE(connection.GetBatteryLevel(external, level));
    EXPECT_TRUE(external);
    EXPECT_EQ(level, 100);
    EXPECT_EQ(connection.GetPressure(), 1000);
    EXPECT_EQ(connection.GetTrackerLimitedRange(), 300);
    EXPECT_FALSE(connection.TakeMeasurement(0)) << "never finishes a measurement";
    EXPECT_FALSE(connection.TakeMeasurementAsync(0));
    EXPECT_FALSE(connection.GetPrismSignal());
    EXPECT_EQ(connection.GetLastError(), 0);
    EXPECT_TRUE(connection.GetLastErrorText().IsEmpty());
    EXPECT_NEAR(connection.CalculatePPM(20, 1013.25), 273.878 - 1013.25 * 79.396 / 293.15, 1e-12);
    RADIONETWORKLIST list{};
    ASSERT_TRUE(connection.GetRadioNetworkList(&list));
    EXPECT_EQ(list.currentNetwork, 2);
    EXPECT_EQ(list.count, 10);
    EXPECT_THAT(list.networks, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
    int startup = 0;
    EXPECT_TRUE(connection.GetStartupMode(startup));
    EXPECT_EQ(startup, 1);
    CString id;
    EXPECT_TRUE(connection.SetInstrumentID(CString(u"unit 4")));
    EXPECT_TRUE(connection.GetInstrumentID(id));
    EXPECT_EQ(id, CString(u"unit 4"));
  }
}

TEST_F(DebugConnectionTest, EventsOfItsSetters) {
  auto* connection = new TSDebugConnection(3, true, true);
  CTsManager::AddConnection(connection);
  CTsManager::SetCurrentConnection(connection);
  Recorded recorded;
  CTsManager::AddHandler(&Recorded::Handler, &recorded);
  EXPECT_TRUE(connection->SetLaserPointerState(true));
  EXPECT_TRUE(connection->SetDRMode(true, false, false));
  EXPECT_TRUE(connection->SetVistrelMode(2));
  EXPECT_TRUE(connection->SetServoMode(false));
  connection->SetSimulatedShot(1.0, 1.5, 25.0);
  EXPECT_THAT(recorded.events, ElementsAre(Pair(1, 1), Pair(10, 1), Pair(17, 2), Pair(5, 0), Pair(7, 1)));
  EXPECT_TRUE(connection->GetLaserPointerState());
  EXPECT_TRUE(connection->GetDRMode());
  EXPECT_EQ(connection->GetVistrelMode(), 2);
  double ha = 0, va = 0, sd = 0;
  SYSTEMTIME time{};
  DWORD flags = 0;
  EXPECT_TRUE(connection->GetLastShot(ha, va, sd, time, flags));
  EXPECT_EQ(ha, 1.0);
  EXPECT_EQ(va, 1.5);
  EXPECT_EQ(sd, 25.0);
  EXPECT_EQ(connection->GetCurrentSD(), 25.0);
  EXPECT_EQ(time.wYear, 2025) << "the clock's UTC time";
  CTsManager::RemoveHandler(&Recorded::Handler, &recorded);
}

TEST_F(DebugConnectionTest, TurnsWrapIntoOneCircle) {
  struct Case {
    int type;
    double angle;
    double ha, va;  // after the turn from (0.5, pi/2)
  };
  const double kStartHa = 0.5;
  const std::vector<Case> cases = {
      {0, 1.0, NormalizeAngle(kStartHa - 1.0), kHalfPi}, {1, 6.0, NormalizeAngle(kStartHa + 6.0), kHalfPi},
      {2, 2.0, kStartHa, NormalizeAngle(kHalfPi - 2.0)}, {3, 5.0, kStartHa, NormalizeAngle(kHalfPi + 5.0)},
      {4, 1.0, kStartHa, kHalfPi},
  };
  for (const Case& c : cases) {
    TSDebugConnection connection(0, true, true);
    connection.SetSimulatedShot(kStartHa, kHalfPi, 0);
    EXPECT_TRUE(connection.Turn(c.type, c.angle));
    double ha = 0, va = 0;
    EXPECT_TRUE(connection.MeasureAngles(ha, va));
    EXPECT_DOUBLE_EQ(ha, c.ha) << "type " << c.type;
    EXPECT_DOUBLE_EQ(va, c.va) << "type " << c.type;
    EXPECT_GE(ha, 0);
    EXPECT_LT(ha, kTwoPi);
  }
}

TEST_F(DebugConnectionTest, SetPositionWrapsAndWaitsTwoSeconds) {
  clock.SetAdvanceOnUiThreadWaits(true);
  TSDebugConnection connection(0, true, true);
  const std::uint64_t start = clock.MonotonicMs();
  EXPECT_TRUE(connection.SetPosition(-0.5, 7.0));
  EXPECT_EQ(clock.MonotonicMs() - start, 2000u);
  double ha = 0, va = 0;
  EXPECT_TRUE(connection.GetLastAngles(ha, va));
  EXPECT_DOUBLE_EQ(ha, NormalizeAngle(-0.5));
  EXPECT_DOUBLE_EQ(va, NormalizeAngle(7.0));
}

}  // namespace
