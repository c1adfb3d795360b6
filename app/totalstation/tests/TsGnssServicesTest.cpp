// GNSS operation's questions to the total station against the simulated instrument over its
// pseudo-terminal: a measured position with its grid point from the station set-up, the steering
// offsets from the station, and the detector's probe of a port.

#include "app/totalstation/TsGnssServices.h"

#include <gmock/gmock.h>

#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/gnss/Acquisition.h"
#include "app/gnss/GnssState.h"
#include "app/totalstation/TsSetupHelpers.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "platform/core/Sync.h"

namespace {

// A prism 20 m due north of the instrument, whose circle reads 0 due north.
constexpr const char* kScene = "profile 3\nprism 1 passive 0 20 0\n";

class TsGnssServicesTest : public tstest::InstrumentTest {
 protected:
  void SetUp() override {
    // The base class's set-up comes first and its tear-down last, so this fixture's own state is
    // changed and put back inside the base's lifetime.
    InstrumentTest::SetUp();
    ResetGnssState();
    // With a constant of 0 the prism adds nothing to the distance, so the scene's 20 m is expected
    // back as 20 m.
    gAllSites.TotalStation.PrismType = 2;  // constant 0
    // AcquirePosition gets no services argument; it reaches the total station through the ones
    // registered here.
    m_previous = marvek::gnss::SetGnssTsServices(&services);
  }
  void TearDown() override {
    // `services` is a member and dies with the fixture, so the global registration has to be put
    // back before that, or it would point to a destroyed object.
    marvek::gnss::SetGnssTsServices(m_previous);
    ResetGnssState();
    InstrumentTest::TearDown();
  }

  TsGnssServices services;
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};

 private:
  marvek::gnss::GnssTsServices* m_previous = nullptr;
};

// The expected point follows from the station: 20 m north of (100, 200) is (100, 220), and the
// elevation is 10 plus the instrument height 1.5 minus the target height 2.0, that is 9.5.
TEST_F(TsGnssServicesTest, AcquiringWithATotalStationGivesTheShotAndItsGridPoint) {
  ASSERT_NE(Connect(kScene), nullptr);
  CTsManager::SetManualShotEdmMode(0);
  CTsManager::SetStationPoint(CLocation(100, 200, 10), CString(u"S"));
  CTsManager::SetInstrumentHeight(1.5);
  CTsManager::SetTargetHeight(2.0);
  SetInstrumentKind(1);
  EXPECT_TRUE(services.IsConnected());
  MEASURED_POSITION measured;
  CLocation grid;
  bool acquired = false;
  // The helper runs the measurement while it drives the test clock. The result leaves the lambda
  // only through the captured `acquired`.
  tstest::DriveClockUntilDone(clock, [&] {
    acquired = marvek::gnss::AcquirePosition(measured, grid, nullptr, true, true, false);
  });
  // Asserted, not merely expected, because the checks below read a shot and a point that only a
  // successful acquisition fills.
  ASSERT_TRUE(acquired);
  // The prism stands level with the instrument, so slope and horizontal distance are the same 20
  // m.
  EXPECT_NEAR(measured.tsObservation.dRawSlopeDist, 20, 1e-6);
  EXPECT_NEAR(measured.tsObservation.dHorzDist, 20, 1e-6);
  EXPECT_EQ(measured.dwFlags, measured.tsObservation.dwShotFlags);
  EXPECT_NEAR(grid.x, 100, 1e-6);
  EXPECT_NEAR(grid.y, 220, 1e-6) << "circle 0 due north without a backsight";
  EXPECT_NEAR(grid.z, 10 + 1.5 - 2.0, 1e-6);

  // The instrument and the prism stay as they were and only the station goes, so the failure below
  // comes from the missing set-up and not from the measurement.
  CTsManager::ClearStationSetup();
  tstest::DriveClockUntilDone(clock, [&] { acquired = services.MeasureShot(measured, grid); });
  EXPECT_FALSE(acquired) << "without a station no grid point results";
}

TEST_F(TsGnssServicesTest, SteeringOffsetsFromTheStation) {
  ASSERT_NE(Connect(kScene), nullptr);
  // The position lies about 1.58 m beside the line from (100, 200) to (110, 230), so exchanging
  // target and position would change the result.
  const CLocation target(110, 230, 0), position(105, 220, 0);
  double along = 0, across = 0;
  EXPECT_FALSE(services.LineOffsets(target, position, along, across)) << "no station";
  const CLocation station(100, 200, 10);
  CTsManager::SetStationPoint(station, CString(u"S"));
  ASSERT_TRUE(services.LineOffsets(target, position, along, across));
  // The expectation comes from ComputeLineOffsets itself. This checks that the service supplies
  // the manager's station and keeps the arguments in order; it does not check the arithmetic.
  double expectedAlong = 0, expectedAcross = 0;
  ComputeLineOffsets(station, target, position, expectedAlong, expectedAcross);
  EXPECT_DOUBLE_EQ(along, expectedAlong);
  EXPECT_DOUBLE_EQ(across, expectedAcross);
}

TEST_F(TsGnssServicesTest, TheQueriesOfTheInstrument) {
  // Without a connection the queries answer false, so callers may ask before an instrument is
  // there.
  EXPECT_FALSE(services.IsConnected());
  EXPECT_FALSE(services.IsServoCapable());
  EXPECT_FALSE(services.HasCapability(3));
  ASSERT_NE(Connect(kScene), nullptr);
  EXPECT_TRUE(services.IsConnected());
  EXPECT_TRUE(services.IsServoCapable()) << "kind 3, robotic";
  EXPECT_TRUE(services.IsNewerPlatform());
  // Compares two queries with each other: capability 4 must give the same answer as the
  // reflectorless query, whichever that is.
  EXPECT_EQ(services.HasCapability(4), services.IsReflectorlessCapable());
}

TEST_F(TsGnssServicesTest, AProbeFindsTheInstrumentOnItsPort) {
  // Starts the instrument without connecting to it, because finding it is the probe's task.
  instrument = tstest::StartInstrumentAndLibrary(kScene);
  ASSERT_NE(instrument, nullptr);
  // A manual-reset event that is created signalled: the cancellation is already there when the
  // probe begins, and a wait on it does not clear it.
  HANDLE cancel = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  EXPECT_FALSE(services.ProbePort(tstest::kPort, cancel, false)) << "cancelled before the library is asked";
  CloseHandle(cancel);
  // Without a main window to take it, the found connection is given up again.
  EXPECT_TRUE(services.ProbePort(tstest::kPort, nullptr, false));
  EXPECT_FALSE(CTsManager::HasCurrentConnection());
}

}  // namespace
