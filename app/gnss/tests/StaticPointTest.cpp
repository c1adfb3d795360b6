// The static occupation of a point: the average of the simulated receiver's positions on the test
// clock, the name prompt's cancel, a failed precision check, and the receiver of the library's
// simulator switched static and asked to rove again on each way out.

#include "app/gnss/StaticPoint.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/PositionService.h"
#include "app/gnss/tests/PtyRover.h"
#include "platform/testing/UiTest.h"

namespace {

using marvek::gnss::MeasureStaticGpsPoint;

class StaticPointTest : public marvek::testing::DialogTest {
 protected:
  StaticPointTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    ResetGnssState();
    ResetSiteSettings();
    TheGpsPositionService().Reset();
    gSite.StaticMode.UseSecond = true;
    gSite.StaticMode.Time = 2;
    gSite.StaticMode.HorzAccuracy = 0.025;
    gSite.StaticMode.VertAccuracy = 0.025;
  }
  ~StaticPointTest() override {
    marvek::gnss::SetPointNamePrompt(nullptr);
    TheGpsPositionService().Reset();
    ResetSiteSettings();
    ResetGnssState();
  }
  // The simulated receiver at (100, 200, 10), moving by the scripted steps at each tick.
  void Simulate(std::vector<int> steps) {
    SimulatedReceiver& simulation = TheGpsPositionService().Simulation();
    simulation.SetActive(true);
    simulation.SetPosition(CLocation(100, 200, 10));
    m_steps = std::move(steps);
    simulation.SetStepSource([this] {
      if (m_steps.empty()) return 5;
      const int k = m_steps.front();
      m_steps.erase(m_steps.begin());
      return k;
    });
    ASSERT_TRUE(StartGpsPositionService());
    TheGpsPositionService().Tick();  // the first position: steps 5, no move
  }

  MEASURED_POSITION measured;
  CLocation grid;
  CString name = u"P1", code = u"TOPO";

 private:
  std::vector<int> m_steps;
};

TEST_F(StaticPointTest, ThePositionsOfTheOccupationAreAveraged) {
  Simulate({5, 5, 5, 7, 7, 7, 9, 9, 9});  // the ticks at 1 s and 2 s: +0.002 m, then +0.004 m
  ASSERT_TRUE(MeasureStaticGpsPoint(measured, grid, name, code));
  EXPECT_NEAR(grid.x, (100 + 100.002 + 100.006) / 3, 1e-9);
  EXPECT_NEAR(grid.y, (200 + 200.002 + 200.006) / 3, 1e-9);
  EXPECT_NEAR(grid.z, (10 + 10.002 + 10.006) / 3, 1e-9);
  EXPECT_NEAR(measured.rtkPosition.horizontalPrecision, 0.008, 1e-12);
  EXPECT_EQ(name.ToUtf8(), "P1");
}

TEST_F(StaticPointTest, ACancelledNameOrAPrecisionOverTheLimitMeasuresNothing) {
  Simulate({});
  int asked = 0;
  marvek::gnss::SetPointNamePrompt([&](CString& n, CString&) {
    ++asked;
    n = u"P2";
    return asked > 1;
  });
  EXPECT_FALSE(MeasureStaticGpsPoint(measured, grid, name, code));  // cancelled at the name
  TheGpsPositionService().Simulation().SetPrecisions(0.03, 0.015);
  TheGpsPositionService().Tick();
  EXPECT_FALSE(MeasureStaticGpsPoint(measured, grid, name, code));  // 0.03 m over 0.025 m
  EXPECT_EQ(name.ToUtf8(), "P2");
  gSite.StaticMode.HorzAccuracy = 0.05;
  EXPECT_TRUE(MeasureStaticGpsPoint(measured, grid, name, code));
}

TEST_F(StaticPointTest, WithoutAReceiverOrAPositionNothingIsMeasured) {
  EXPECT_FALSE(MeasureStaticGpsPoint(measured, grid, name, code));
  TheGpsPositionService().Simulation().SetActive(true);  // no position set
  ASSERT_TRUE(StartGpsPositionService());
  EXPECT_FALSE(MeasureStaticGpsPoint(measured, grid, name, code));
  EXPECT_TRUE(TheGpsPositionService().IsConnectTimerPending());  // the lost position's message
}

// The receiver of the library's simulator, on the real clock.
TEST(StaticPointReceiver, TheReceiverIsSwitchedStaticAndAskedToRoveAgainAfterwards) {
  ResetGnssState();
  ResetSiteSettings();
  TheGpsPositionService().Reset();
  gSite.StaticMode.UseSecond = true;
  gSite.StaticMode.Time = 1;
  gSite.StaticMode.HorzAccuracy = gSite.StaticMode.VertAccuracy = 1e6;
  {
    PtyRover rover;
    ASSERT_NO_FATAL_FAILURE(rover.Connect(7));
    ASSERT_TRUE(StartGpsPositionService());
    ASSERT_TRUE(rover.SendReport(302400500, 0.8, 0.15, 420.0));
    TheGpsPositionService().Tick();
    MEASURED_POSITION measured;
    CLocation grid;
    CString name = u"S1", code;
    rover.pty.Simulator().Received();  // what connecting sent
    ASSERT_TRUE(MeasureStaticGpsPoint(measured, grid, name, code));
    EXPECT_NEAR(measured.rtkPosition.latitude, 0.8, 1e-6);
    EXPECT_FALSE(IsGnssOperationUnderWay());
    std::vector<std::uint8_t> types;
    for (const auto& packet : rover.pty.Simulator().Received()) types.push_back(packet.type);
    const auto toStatic = std::find(types.begin(), types.end(), 0x01);
    ASSERT_NE(toStatic, types.end());
    // Roving again: the receiver's state asked (and the roving command when it is static).
    EXPECT_TRUE(std::find_if(toStatic, types.end(), [](std::uint8_t t) { return t == 0x08 || t == 0x02; }) != types.end());
    StopGpsPositionService();
  }
  TheGpsPositionService().Reset();
  ResetSiteSettings();
  ResetGnssState();
}

}  // namespace
