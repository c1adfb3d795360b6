// The static occupation of a point: the average of the simulated receiver's positions on the test
// clock, the name prompt's cancel, a failed precision check, and the receiver of the library's
// simulator switched static and asked to rove again on each way out.

#include "app/gnss/StaticPoint.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/PositionService.h"
#include "app/gnss/AntennaHeightDlg.h"
#include "app/gnss/StatusDialogs.h"
#include "app/foundation/util/AppBasics.h"
#include "app/gnss/tests/PtyRover.h"
#include "app/ui/dialogs/MessageDlg.h"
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

// Taps the button of a message dialog that gives `result`.
void Answer(marvek::ui::DialogDriver& d, int result) {
  auto* dialog = dynamic_cast<CFSMessageDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
  ASSERT_NE(dialog, nullptr);
  ::PostMessage(d.Dialog(), WM_COMMAND, static_cast<WPARAM>(dialog->ButtonIdOfResult(result)), 0);
}

constexpr int kDone = 6, kHeight = 2132, kBack = 2, kAgain = 6, kAccept = 7, kGiveUp = 2;

// The prompted point: Back, Done through the 15 s hold, the precision question's three answers, a
// float solution asking again, the height edited before asking again.
TEST_F(StaticPointTest, APromptedPointIsHeldAndItsPrecisionAskedAbout) {
  ResetMeasuringMethods();
  SetMeasurementMode(0);  // standing: its height dialog
  Simulate({});
  gAllSites.GPS.HorzAccuracy = 0.05;
  gAllSites.GPS.VertAccuracy = 0.08;
  TheGpsPositionService().Simulation().SetPrecisions(0.01, 0.02);
  TheGpsPositionService().Tick();
  MEASURED_POSITION out;
  driver.Then([](marvek::ui::DialogDriver& d) { Answer(d, kBack); });
  EXPECT_FALSE(marvek::gnss::MeasureGpsPointWithPrompt(0, true, out));

  driver.Then([](marvek::ui::DialogDriver& d) { Answer(d, kDone); });
  const std::uint64_t start = marvek::CurrentClock().MonotonicMs();
  ASSERT_TRUE(marvek::gnss::MeasureGpsPointWithPrompt(0, true, out));
  EXPECT_GE(marvek::CurrentClock().MonotonicMs() - start, 15000u) << "held static";
  EXPECT_DOUBLE_EQ(out.rtkPosition.horizontalPrecision, 0.01);

  TheGpsPositionService().Simulation().SetPrecisions(0.2, 0.02);
  TheGpsPositionService().Tick();
  struct Case {
    const char* what;
    int answer;
    bool result;
  };
  const Case cases[] = {{"accepted", kAccept, true}, {"given up", kGiveUp, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CString> titles;
    driver.Then([](marvek::ui::DialogDriver& d) { Answer(d, kDone); })
        .Then([&](marvek::ui::DialogDriver& d) {
          if (auto* question = dynamic_cast<CFSMessageDlg*>(CWnd::FromHandlePermanent(d.Dialog())))
            titles.push_back(question->GetText().Left(LoadResString(5038).GetLength()));
          Answer(d, c.answer);
        });
    EXPECT_EQ(marvek::gnss::MeasureGpsPointWithPrompt(2, false, out), c.result);
    EXPECT_THAT(titles, ::testing::ElementsAre(LoadResString(5038)));
  }
  // Measure again: the prompt once more, then Cancel.
  driver.Then([](marvek::ui::DialogDriver& d) { Answer(d, kDone); })
      .Then([](marvek::ui::DialogDriver& d) { Answer(d, kAgain); })
      .Then([](marvek::ui::DialogDriver& d) { Answer(d, kBack); });
  EXPECT_FALSE(marvek::gnss::MeasureGpsPointWithPrompt(4, false, out));

  // A float solution: 5037, then the prompt again; the height dialog before the prompt again.
  TheGpsPositionService().Simulation().SetLevel(1);
  TheGpsPositionService().Tick();
  ASSERT_EQ(CurrentPositionRecord().rtkPosition.solutionType, 4);
  driver
      .Then([this](marvek::ui::DialogDriver& d) {
        driver.AnswerMessageBoxes({IDOK});  // 5037, once the prompt has been answered
        Answer(d, kDone);
      })
      .Then([](marvek::ui::DialogDriver& d) { Answer(d, kHeight); })
      .Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); })
      .Then([](marvek::ui::DialogDriver& d) { Answer(d, kBack); });
  EXPECT_FALSE(marvek::gnss::MeasureGpsPointWithPrompt(1, true, out));
  EXPECT_THAT(driver.messageBoxTexts(), ::testing::Contains(CString(marvek::LoadResText(5037).c_str())));
  EXPECT_TRUE(driver.finished());
  ResetMeasuringMethods();
}

// A point prompted over the library's simulated receiver (not a simulation, on the real clock):
// its position without a fixed solution is told (5037) and the receiver's status shown, then the
// prompt comes again; the height edited from the prompt; Back ends it.
TEST_F(StaticPointTest, APromptedPointWithoutAFixShowsTheReceiversStatus) {
  marvek::ScopedClock realTime(marvek::SystemClock());  // the receiver answers in real time
  ResetMeasuringMethods();
  SetMeasurementMode(0);
  PtyRover rover;
  ASSERT_NO_FATAL_FAILURE(rover.Connect(7));
  ASSERT_TRUE(StartGpsPositionService());
  ASSERT_TRUE(rover.SendReport(302400500, 0.8, 0.15, 420.0, nullptr, 0x00));  // an autonomous solution
  TheGpsPositionService().Tick();
  ASSERT_TRUE(IsCurrentPositionValid());
  bool statusShown = false, heightShown = false;
  driver
      .Then([this](marvek::ui::DialogDriver& d) {
        driver.AnswerMessageBoxes({IDOK});  // 5037
        Answer(d, kDone);
      })
      .Then([&](marvek::ui::DialogDriver& d) {
        statusShown = dynamic_cast<CFSReceiverStatusDlg*>(CWnd::FromHandlePermanent(d.Dialog())) != nullptr;
        d.Press(VK_ESCAPE);
      })
      .Then([](marvek::ui::DialogDriver& d) { Answer(d, kHeight); })
      .Then([&](marvek::ui::DialogDriver& d) {
        heightShown = dynamic_cast<CFSAntennaHeightDlg*>(CWnd::FromHandlePermanent(d.Dialog())) != nullptr;
        d.Press(VK_ESCAPE);
      })
      .Then([](marvek::ui::DialogDriver& d) { Answer(d, kBack); });
  MEASURED_POSITION out;
  EXPECT_FALSE(marvek::gnss::MeasureGpsPointWithPrompt(1, true, out));
  EXPECT_THAT(driver.messageBoxTexts(), ::testing::ElementsAre(CString(marvek::LoadResText(5037).c_str())));
  EXPECT_TRUE(statusShown) << "the receiver's status";
  EXPECT_TRUE(heightShown);
  EXPECT_TRUE(driver.finished());
  StopGpsPositionService();
  ResetMeasuringMethods();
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

// The static hold on the library's simulated receiver, on the real clock: Cancel pressed a moment
// into it ends it early with the receiver switched static and back to roving; the receiver's
// position updates ending during it (the position service stopped) end it with false.
class StaticHoldReceiverTest : public marvek::testing::DialogTest {
 protected:
  StaticHoldReceiverTest() : m_real(marvek::SystemClock()) {}

 private:
  marvek::ScopedClock m_real;
};

TEST_F(StaticHoldReceiverTest, TheHoldEndsAtCancelOrWhenThePositionUpdatesEnd) {
  ResetGnssState();
  ResetSiteSettings();
  TheGpsPositionService().Reset();
  {
    PtyRover rover;
    ASSERT_NO_FATAL_FAILURE(rover.Connect(7));
    ASSERT_TRUE(StartGpsPositionService());
    ASSERT_TRUE(rover.SendReport(302400500, 0.8, 0.15, 420.0));
    TheGpsPositionService().Tick();
    rover.pty.Simulator().Received();  // what connecting sent

    static constexpr TIMERPROC kCancel = [](HWND, UINT, UINT_PTR id, DWORD) {
      ::KillTimer(nullptr, id);
      ::PostMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
    };
    ::SetTimer(nullptr, 0, 800, kCancel);
    bool cancelled = false;
    const std::uint64_t start = marvek::CurrentClock().MonotonicMs();
    EXPECT_TRUE(marvek::gnss::HoldStaticMode(cancelled));
    EXPECT_TRUE(cancelled);
    EXPECT_LT(marvek::CurrentClock().MonotonicMs() - start, 15000u);
    std::vector<std::uint8_t> types;
    for (const auto& packet : rover.pty.Simulator().Received()) types.push_back(packet.type);
    EXPECT_NE(std::find(types.begin(), types.end(), 0x01), types.end()) << "switched static";

    static constexpr TIMERPROC kStopUpdates = [](HWND, UINT, UINT_PTR id, DWORD) {
      ::KillTimer(nullptr, id);
      StopGpsPositionService();
    };
    ::SetTimer(nullptr, 0, 800, kStopUpdates);
    const std::uint64_t lostStart = marvek::CurrentClock().MonotonicMs();
    EXPECT_FALSE(marvek::gnss::HoldStaticMode(cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_LT(marvek::CurrentClock().MonotonicMs() - lostStart, 15000u);
    StopGpsPositionService();
  }
  TheGpsPositionService().Reset();
  ResetSiteSettings();
  ResetGnssState();
}

// The bench over the library's simulated receiver, on the real clock: the receiver's position
// through the position service, its midpoints those of a steady position.
TEST(StaticPointReceiver, TheBenchMeasuresTheReceiversPosition) {
  ResetGnssState();
  ResetSiteSettings();
  ResetAllSitesSettings();
  TheGpsPositionService().Reset();
  gSite.Arvelo.BenchTime = 1;
  gAllSites.GPS.LocationGpsHorzAccuracy = gAllSites.GPS.LocationGpsVertAccuracy = 1e6;
  {
    PtyRover rover;
    ASSERT_NO_FATAL_FAILURE(rover.Connect(7));
    ASSERT_TRUE(StartGpsPositionService());
    RTK_POSITION sent{};
    ASSERT_TRUE(rover.SendReport(302400500, 0.8, 0.15, 420.0, &sent));
    TheGpsPositionService().Tick();
    CLocation point, sigmas;
    ASSERT_TRUE(marvek::gnss::RecordBenchPosition(point, sigmas));
    EXPECT_NEAR(point.x, 0.8, 1e-9);
    EXPECT_NEAR(point.y, 0.15, 1e-9);
    EXPECT_NEAR(point.z, 420.0, 1e-6);
    EXPECT_NEAR(sigmas.x, sent.sigmaNorth, 1e-6);
    EXPECT_NEAR(sigmas.z, sent.sigmaUp, 1e-6);
    StopGpsPositionService();
  }
  TheGpsPositionService().Reset();
  ResetAllSitesSettings();
  ResetSiteSettings();
  ResetGnssState();
}

}  // namespace
