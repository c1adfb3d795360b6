// The static occupation of a point: the average of the simulated receiver's positions on the test
// clock, the name prompt's cancel, a failed precision check, and the receiver of the library's
// simulator switched static and asked to rove again on each way out.

#include "app/gnss/StaticPoint.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/PositionService.h"
#include "app/gnss/tests/PtyRover.h"
#include "platform/core/Clock.h"
#include "platform/core/lang/LanguageFile.h"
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
    ResetAllSitesSettings();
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

// ---- static hold and bench ----

TEST_F(StaticPointTest, TheStaticHoldRunsItsFifteenSecondsOrEndsAtCancelOrALostPosition) {
  Simulate({});
  bool cancelled = true;
  const std::uint64_t start = marvek::CurrentClock().MonotonicMs();
  ASSERT_TRUE(marvek::gnss::HoldStaticMode(cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_GE(marvek::CurrentClock().MonotonicMs() - start, 15000u);

  // Cancel pressed while the receiver's positions come in.
  int ticks = 0;
  TheGpsPositionService().Simulation().SetStepSource([&] {
    if (++ticks == 3) ::PostMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
    return 5;
  });
  const std::uint64_t cancelStart = marvek::CurrentClock().MonotonicMs();
  EXPECT_TRUE(marvek::gnss::HoldStaticMode(cancelled));
  EXPECT_TRUE(cancelled);
  EXPECT_LT(marvek::CurrentClock().MonotonicMs() - cancelStart, 15000u);

  InvalidateCurrentPosition();
  EXPECT_FALSE(marvek::gnss::HoldStaticMode(cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_TRUE(TheGpsPositionService().IsConnectTimerPending());
}

// The settings dialog first: Cancel measures nothing, OK measures with what it stored.
TEST_F(StaticPointTest, TheStaticSettingsComeFirstAndTheirCancelMeasuresNothing) {
  Simulate({});
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_FALSE(marvek::gnss::MeasureStaticPointWithSettings(measured, grid, name, code));
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_RETURN); });
  const std::uint64_t start = marvek::CurrentClock().MonotonicMs();
  ASSERT_TRUE(marvek::gnss::MeasureStaticPointWithSettings(measured, grid, name, code));
  EXPECT_GE(marvek::CurrentClock().MonotonicMs() - start, 2000u) << "the stored two seconds";
  EXPECT_NEAR(grid.x, 100, 1e-9);
}

// A position of the bench: valid with a latitude, or invalid.
RTK_POSITION BenchSample(double latitude, bool valid = true, double horizontal = 0.1) {
  RTK_POSITION p{};
  p.valid = valid ? 1 : 0;
  p.latitude = latitude;
  p.longitude = latitude / 10;
  p.height = 100 + latitude;
  p.sigmaNorth = static_cast<float>(latitude / 100);
  p.horizontalPrecision = horizontal;
  p.verticalPrecision = 0.1;
  return p;
}

// The midpoints of the extremes (10, 14 and 11 give 12, not the mean); invalid samples wait their
// step too, and Cancel is heard while the receiver has no valid position; a position less precise
// than the location-grade pair ends the bench.
TEST_F(StaticPointTest, TheBenchTakesTheMidpointsOfItsExtremesAndHearsCancelWithoutAPosition) {
  Simulate({});
  gSite.Arvelo.BenchTime = 3;
  gAllSites.GPS.LocationGpsHorzAccuracy = gAllSites.GPS.LocationGpsVertAccuracy = 0.5;
  std::vector<RTK_POSITION> samples = {BenchSample(10), BenchSample(0, false), BenchSample(14), BenchSample(11)};
  std::vector<std::uint64_t> times;
  std::size_t next = 0;
  const auto source = [&] {
    times.push_back(marvek::CurrentClock().MonotonicMs());
    return next < samples.size() ? samples[next++] : BenchSample(0, false);
  };
  CLocation point, sigmas;
  ASSERT_TRUE(marvek::gnss::RecordBenchPosition(point, sigmas, source));
  EXPECT_DOUBLE_EQ(point.x, 12.0);
  EXPECT_DOUBLE_EQ(point.y, 1.2);
  EXPECT_DOUBLE_EQ(point.z, 112.0);
  EXPECT_NEAR(sigmas.x, 0.12, 1e-6);
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 333u) << "sample " << i;

  // Nothing but invalid positions, then Cancel: the bench ends at once.
  gSite.Arvelo.BenchTime = 600;
  int invalid = 0;
  const auto lost = [&] {
    if (++invalid == 3) ::PostMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
    return BenchSample(0, false);
  };
  const std::uint64_t start = marvek::CurrentClock().MonotonicMs();
  EXPECT_FALSE(marvek::gnss::RecordBenchPosition(point, sigmas, lost));
  EXPECT_LT(marvek::CurrentClock().MonotonicMs() - start, 10'000u) << "not the whole bench time";
  EXPECT_FALSE(point.IsValid());

  // A position over the location-grade pair: text 5385.
  driver.AnswerMessageBoxes({IDOK});
  gSite.Arvelo.BenchTime = 3;
  samples = {BenchSample(10), BenchSample(11, true, 0.6)};
  next = 0;
  EXPECT_FALSE(marvek::gnss::RecordBenchPosition(point, sigmas, source));
  ASSERT_FALSE(driver.messageBoxTexts().empty());
  EXPECT_EQ(driver.messageBoxTexts().back(), CString(marvek::LoadResText(5385).c_str()));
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
