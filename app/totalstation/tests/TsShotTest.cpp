// The standard shot under its cancel dialog (sounds by EDM mode, time limits, unsuccessful and
// unreadable shots, the reflectorless and tracker ranges, Cancel, the output of the angles), one
// shot against the simulated instrument over its pseudo-terminal, and the turns to angles and
// grid points.

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/shell/services/ShellHooks.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An operation that ends at a time of the clock (never when 0), as scripted.
class ScriptedOperation : public CFSTsOperation {
 public:
  ScriptedOperation(std::uint64_t endsAt, bool success) : m_endsAt(endsAt), m_success(success) {}
  bool Wait() override { return m_success; }
  bool IsFinished() override {
    if (onPoll) onPoll();
    return m_cancelled || (m_endsAt != 0 && marvek::CurrentClock().MonotonicMs() >= m_endsAt);
  }
  bool Cancel() override {
    m_cancelled = true;
    ++*cancels;
    return true;
  }
  bool IsFinishedSuccessfully() override { return IsFinished() && !m_cancelled && m_success; }
  std::function<void()> onPoll;
  int* cancels = nullptr;

 private:
  std::uint64_t m_endsAt;
  bool m_success;
  bool m_cancelled = false;
};

// A real (not simulated) instrument of scripted shots.
class ShotInstrument : public TSDebugConnection {
 public:
  ShotInstrument() : TSDebugConnection(3, true, true) {}
  bool IsSimulated() override { return false; }
  TsOperationPtr TakeMeasurementAsync(int mode) override {
    modes.push_back(mode);
    if (!starts) return {};
    auto* operation = new ScriptedOperation(durationMs ? marvek::CurrentClock().MonotonicMs() + durationMs : 0, succeeds);
    operation->onPoll = onPoll;
    operation->cancels = &cancels;
    return TsOperationPtr(operation);
  }
  bool GetLastShot(double& ha, double& va, double& sd, SYSTEMTIME& time, DWORD& flags) override {
    return readable && TSDebugConnection::GetLastShot(ha, va, sd, time, flags);
  }
  bool IsTrackerOutOfLimitedRange() override { return outOfRange; }
  bool SetPosition(double ha, double va) override {
    turns.push_back({ha, va});
    return turnsWork;
  }
  std::vector<int> modes;
  bool starts = true, succeeds = true, readable = true, outOfRange = false, turnsWork = true;
  std::uint64_t durationMs = 1000;  // 0: never ends
  std::function<void()> onPoll;
  int cancels = 0;
  std::vector<std::pair<double, double>> turns;
};

class ShotTest : public marvek::testing::DialogTest {
 protected:
  ShotTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetSiteSettings();
    gAllSites.TotalStation.PrismType = 2;
  }
  ~ShotTest() override {
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetSiteSettings();
  }
  ShotInstrument* MakeCurrent() {
    auto* connection = tstest::MakeCurrentInstrument<ShotInstrument>();
    connection->SetServoMode(true);
    connection->SetSimulatedShot(0.5, 1.5, 30);
    app.Clear();
    return connection;
  }
  std::vector<CString> Texts() const { return tstest::MessageTexts(app); }
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};
};

TEST_F(ShotTest, StandardShotsByCase) {
  struct Case {
    const char* name;
    std::function<void(ShotInstrument&)> script;
    bool tracking, successSound;
    bool taken;
    std::vector<int> sounds;
    int sound;
    std::vector<unsigned> texts;
    std::uint64_t atLeastMs;
  };
  const std::vector<Case> cases = {
      {"standard mode: sound 6 before, 1 after", [](ShotInstrument&) {}, false, false, true, {6}, 1, {}, 1000},
      {"tracking without the success sound", [](ShotInstrument&) {}, true, false, true, {}, kNoTsSound, {}, 1000},
      {"tracking with it", [](ShotInstrument&) {}, true, true, true, {}, 1, {}, 1000},
      {"unsuccessful end: error sound and 5974", [](ShotInstrument& i) { i.succeeds = false; }, false, true, false,
       {6, 0}, kNoTsSound, {5974}, 1000},
      {"an unreadable shot ends as an unsuccessful one", [](ShotInstrument& i) { i.readable = false; }, false, true,
       false, {6, 0}, kNoTsSound, {5974}, 1000},
      {"time-out after 30 s: 5974 without the error sound", [](ShotInstrument& i) { i.durationMs = 0; }, false, true,
       false, {6}, kNoTsSound, {5974}, 30000},
      {"tracking time-out after 60 s", [](ShotInstrument& i) { i.durationMs = 0; }, true, true, false, {},
       kNoTsSound, {5974}, 60000},
      {"no operation: the failure handling, then 5974", [](ShotInstrument& i) { i.starts = false; }, false, true,
       false, {6, 0, 0}, kNoTsSound, {5974}, 0},
      {"tracker out of its range", [](ShotInstrument& i) { i.outOfRange = true; }, false, true, false, {6, 0},
       kNoTsSound, {7096}, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTsManager::Reset();
    ShotInstrument* instrument = MakeCurrent();
    c.script(*instrument);
    TSOBSERVATION shot;
    int sound = kNoTsSound;
    const std::uint64_t start = clock.MonotonicMs();
    EXPECT_EQ(TakeStandardTsShot(shot, sound, c.successSound, c.tracking, true), c.taken);
    EXPECT_GE(clock.MonotonicMs() - start, c.atLeastMs);
    EXPECT_EQ(app.sounds(), c.sounds);
    EXPECT_EQ(sound, c.sound);
    std::vector<CString> expected;
    for (unsigned text : c.texts) expected.push_back(LoadResString(text));
    EXPECT_EQ(Texts(), expected);
    EXPECT_THAT(instrument->modes, ElementsAre(c.tracking ? 1 : 0));
    if (c.taken) {
      EXPECT_EQ(shot.dRawSlopeDist, 30);
      EXPECT_EQ(shot.bShotRead, 1);
    }
    EXPECT_EQ(instrument->cancels, c.atLeastMs >= 30000 ? 1 : 0);
  }
}

TEST_F(ShotTest, CancelIsSilent) {
  ShotInstrument* instrument = MakeCurrent();
  instrument->durationMs = 0;
  const CString title = LoadResString(5277);
  bool pressed = false;
  instrument->onPoll = [&] {
    if (pressed) return;
    pressed = true;
    PostMessage(FindWindow(nullptr, title.GetString()), WM_COMMAND, IDCANCEL, 0);
  };
  TSOBSERVATION shot;
  int sound = kNoTsSound;
  EXPECT_FALSE(TakeStandardTsShot(shot, sound, true, true, true));
  EXPECT_THAT(app.sounds(), IsEmpty());
  EXPECT_THAT(app.messages(), IsEmpty());
  EXPECT_EQ(instrument->cancels, 1);
}

TEST_F(ShotTest, ReflectorlessRangeAndTheOutput) {
  ShotInstrument* instrument = MakeCurrent();
  instrument->SetDRMode(true, false, false);
  gAllSites.TotalStation.DRMinDistance = 30;
  gAllSites.TotalStation.DRMaxDistance = 200;
  tstest::RecordedPositionOutput hooks;
  marvek::shell::ScopedShellHooks scoped(hooks);
  gSite.ComPortOutput.EnableOutput = true;
  gSite.ComPortOutput.Mode = 0;
  gSite.ComPortOutput.Format = 0;
  TSOBSERVATION shot;
  int sound = kNoTsSound;
  EXPECT_TRUE(TakeStandardTsShot(shot, sound, false, false, true)) << "at the range's end";
  ASSERT_EQ(hooks.angles.size(), 1u);
  EXPECT_EQ(hooks.angles[0][2], 30);
  instrument->SetSimulatedShot(0.5, 1.5, 29.99);
  app.Clear();
  EXPECT_FALSE(TakeStandardTsShot(shot, sound, false, false, true));
  EXPECT_THAT(app.sounds(), ElementsAre(6, 0));
  ASSERT_EQ(app.messages().size(), 1u);
  EXPECT_THAT(app.messages()[0].text.ToUtf8(), ::testing::HasSubstr("29.99"));
  EXPECT_EQ(hooks.angles.size(), 1u) << "a refused shot is not written";
}

TEST_F(ShotTest, TurnsToAnglesAndPoints) {
  ShotInstrument* instrument = MakeCurrent();
  CTsManager::SetStationPoint(CLocation(0, 0, 10), CString(u"S"));
  CTsManager::SetBacksightPoint(CLocation(0, 100, 10), CString(u"B"));
  EXPECT_TRUE(TurnTsToPoint(0, CLocation(100, 0, 10)));
  ASSERT_EQ(instrument->turns.size(), 1u);
  EXPECT_NEAR(instrument->turns[0].first, CircleReadingToPoint(CLocation(100, 0)), 1e-12);
  EXPECT_NEAR(instrument->turns[0].second, kHalfPi, 1e-12);
  EXPECT_TRUE(CTsManager::IsTargetLossExpected()) << "a lock lost on the way is not announced";
  EXPECT_TRUE(TurnTsToPoint(0, CLocation(100, 0))) << "a 2-D point: horizontally only";
  EXPECT_TRUE(IsNullValue(instrument->turns[1].second));
  gAllSites.TotalStation.TurnIn3d = false;
  EXPECT_TRUE(TurnTsToPoint(5807, CLocation(0, 50, 12)));
  EXPECT_TRUE(IsNullValue(instrument->turns[2].second)) << "the stakeout turn without TurnIn3d";
  gAllSites.TotalStation.TurnIn3d = true;
  EXPECT_TRUE(TurnTsToPoint(5807, CLocation(0, 50, 12)));
  EXPECT_FALSE(IsNullValue(instrument->turns[3].second));
  EXPECT_FALSE(TurnTsToPoint(0, CLocation(0, 0, 10)));
  EXPECT_THAT(app.messages().back().text, LoadResString(6023)) << "the station itself";
  instrument->turnsWork = false;
  app.Clear();
  EXPECT_FALSE(TurnTsToAngles(1.0, 1.5));
  EXPECT_FALSE(CTsManager::IsTargetLossExpected());
  EXPECT_THAT(app.sounds(), ElementsAre(0));
  ASSERT_EQ(app.messages().size(), 1u);
  EXPECT_EQ(app.messages()[0].text, LoadResString(5995));
}

TEST_F(ShotTest, TheSimulatedInstrumentPointsWhereItWasTurned) {
  auto* simulated = tstest::MakeCurrentInstrument<TSDebugConnection>(3, true, true);
  simulated->SetSimulatedShot(0.5, 1.5, 30);
  UpdateSimulatedPointing();
  double ha = 0, va = 0;
  ASSERT_TRUE(simulated->GetLastAngles(ha, va));
  EXPECT_DOUBLE_EQ(ha, 0.5) << "before a turn its shot stays";
  ASSERT_TRUE(TurnTsToAngles(1.25, kNullValue));
  ASSERT_TRUE(simulated->GetLastAngles(ha, va));
  EXPECT_DOUBLE_EQ(ha, 1.25);
  EXPECT_DOUBLE_EQ(va, 1.5) << "a null angle leaves its axis";
  simulated->SetSimulatedShot(2.0, 1.4, 40);  // a simulated measurement elsewhere
  UpdateSimulatedPointing();
  ASSERT_TRUE(simulated->GetLastAngles(ha, va));
  EXPECT_DOUBLE_EQ(ha, 1.25);
  EXPECT_DOUBLE_EQ(va, 1.5);
  EXPECT_DOUBLE_EQ(simulated->GetCurrentSD(), 40) << "the distance stays";
}

TEST_F(ShotTest, MonitoringShotsByCase) {
  struct Case {
    const char* name;
    std::function<void(ShotInstrument&)> script;
    bool taken;
    std::vector<int> sounds;
  };
  const std::vector<Case> cases = {
      {"a shot", [](ShotInstrument&) {}, true, {6}},
      {"an unreadable shot fails", [](ShotInstrument& i) { i.readable = false; }, false, {6, 0}},
      {"unsuccessful", [](ShotInstrument& i) { i.succeeds = false; }, false, {6, 0}},
      {"tracker out of its range", [](ShotInstrument& i) { i.outOfRange = true; }, false, {6, 0}},
      {"no shot started", [](ShotInstrument& i) { i.starts = false; }, false, {6}},
      {"no end within 30 s", [](ShotInstrument& i) { i.durationMs = 0; }, false, {6}},
      {"a lost link", [](ShotInstrument& i) { i.SetLinkLost(true); }, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTsManager::Reset();
    ShotInstrument* instrument = MakeCurrent();
    c.script(*instrument);
    TSOBSERVATION shot;
    EXPECT_EQ(TakeMonitoringTsShot(shot), c.taken);
    EXPECT_EQ(app.sounds(), c.sounds);
    EXPECT_TRUE(app.messages().empty()) << "unattended: no boxes";
    EXPECT_EQ(shot.bShotRead, c.taken ? 1 : 0);
  }
}

TEST_F(ShotTest, ScanShotsNeverStopTheScan) {
  gSite.Scanning.Timeout = 2;
  struct Case {
    const char* name;
    std::function<void(ShotInstrument&)> script;
    bool result, shot;
  };
  const std::vector<Case> cases = {
      {"a shot", [](ShotInstrument&) {}, true, true},
      {"unsuccessful: an empty observation", [](ShotInstrument& i) { i.succeeds = false; }, true, false},
      {"past the scan's time-out", [](ShotInstrument& i) { i.durationMs = 5000; }, true, false},
      {"tracker out of its range", [](ShotInstrument& i) { i.outOfRange = true; }, true, false},
      {"no shot started", [](ShotInstrument& i) { i.starts = false; }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTsManager::Reset();
    ShotInstrument* instrument = MakeCurrent();
    c.script(*instrument);
    TSOBSERVATION shot;
    EXPECT_EQ(TakeScanTsShot(shot), c.result);
    EXPECT_EQ(shot.bShotRead, c.shot ? 1 : 0);
    EXPECT_THAT(instrument->modes, ElementsAre(1));
  }
}

TEST_F(ShotTest, TheSimulatedInstrumentScansItsPlayback) {
  auto* simulated = tstest::MakeCurrentInstrument<TSDebugConnection>(0, true, true);
  CTsManager::SetStationPoint(CLocation(0, 0, 10), CString(u"S"));
  CTsManager::SetBacksightPoint(CLocation(0, 100, 10), CString(u"B"));
  std::vector<CLocation> playback = {CLocation(30, 40, 10), CLocation(kNullValue, kNullValue)};
  SetTsManagerHooks({.publishPosition = [] {},
                     .nextPlaybackPosition = [&](CLocation& position) {
                       if (playback.empty()) return false;
                       position = playback.front();
                       playback.erase(playback.begin());
                       return true;
                     }});
  TSOBSERVATION shot;
  ASSERT_TRUE(TakeScanTsShot(shot));
  EXPECT_EQ(shot.bShotRead, 1);
  EXPECT_NEAR(shot.dHorzDist, 50, 1e-9);
  EXPECT_EQ(simulated->GetCurrentSD(), shot.dRawSlopeDist) << "the simulated instrument is given the shot";
  EXPECT_TRUE(TakeScanTsShot(shot)) << "a position without x or y";
  EXPECT_EQ(shot.bShotRead, 0);
  EXPECT_FALSE(TakeScanTsShot(shot)) << "the playback has no more";
  SetTsManagerHooks({});
}

TEST_F(ShotTest, AnglesAndTime) {
  double ha = 0;
  SYSTEMTIME time{};
  DWORD flags = 0;
  EXPECT_FALSE(ReadTsAnglesAndTime(ha, time, flags));
  EXPECT_TRUE(IsNullValue(ha));
  MakeCurrent();
  EXPECT_TRUE(ReadTsAnglesAndTime(ha, time, flags));
  EXPECT_EQ(ha, 0.5) << "the instrument's angles now";
  EXPECT_EQ(time.wYear, 2025);
  EXPECT_THAT(app.sounds(), ElementsAre(1));
}

// One shot of the simulated instrument over its pseudo-terminal, through the library.
class SimulatorShotTest : public tstest::InstrumentTest {
 protected:
  // A standard shot of the connected instrument, the clock moving while it is taken.
  bool TakeShot(TSOBSERVATION& shot) {
    bool taken = false;
    tstest::DriveClockUntilDone(clock, [&] {
      int sound = kNoTsSound;
      taken = TakeStandardTsShot(shot, sound, true, false, true);
    });
    return taken;
  }
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};
};

TEST_F(SimulatorShotTest, AStandardShotOfThePrismAhead) {
  gAllSites.TotalStation.PrismType = 2;
  TSConstLibConnection* connection = Connect("profile 0\nprism 1 passive 0 20 0\n");
  ASSERT_NE(connection, nullptr);
  CTsManager::SetManualShotEdmMode(0);
  TSOBSERVATION shot;
  EXPECT_TRUE(TakeShot(shot));
  EXPECT_NEAR(shot.dRawSlopeDist, 20, 1e-6);
  EXPECT_NEAR(shot.dHorzDist, 20, 1e-6);
  EXPECT_EQ(Sent("MEAS"), 1);
}


// With the output on for each measurement in the grid format, a standard shot of the instrument
// goes out as the grid point of the prism from the station set-up: the prism 20 m due north of an
// instrument 1.55 m above the station, the rod 1.80 m tall (no backsight: the circle reads the
// azimuth). In the continuous mode a measured shot writes nothing; in the angles format its reading.
TEST_F(SimulatorShotTest, AStandardShotGoesToThePositionOutputAsTheSettingsChoose) {
  gAllSites.TotalStation.PrismType = 2;
  TSConstLibConnection* connection = Connect("profile 0\nprism 1 passive 0 20 0\n");
  ASSERT_NE(connection, nullptr);
  CTsManager::SetManualShotEdmMode(0);
  CTsManager::SetStationPoint(CLocation(1000.0, 5000.0, 100.0), u"CP1");
  CTsManager::SetInstrumentHeight(1.55);
  CTsManager::SetTargetHeight(1.8);
  tstest::RecordedPositionOutput hooks;
  marvek::shell::ScopedShellHooks installed(hooks);
  auto& output = gSite.ComPortOutput;
  output.EnableOutput = true;
  struct Case {
    int mode, format;
    std::size_t grids, angles;
  } const cases[] = {{0, 1, 1, 0}, {1, 1, 0, 0}, {0, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.format));
    output.Mode = c.mode;
    output.Format = c.format;
    hooks.grids.clear();
    hooks.angles.clear();
    TSOBSERVATION shot;
    ASSERT_TRUE(TakeShot(shot));
    ASSERT_EQ(hooks.grids.size(), c.grids);
    EXPECT_EQ(hooks.angles.size(), c.angles);
    if (c.grids == 0) continue;
    EXPECT_NEAR(hooks.grids[0][0], 5020.0, 0.0005);
    EXPECT_NEAR(hooks.grids[0][1], 1000.0, 0.0005);
    EXPECT_NEAR(hooks.grids[0][2], 100.0 + 1.55 - 1.8, 0.0005);
  }
}

// The prism the program has chosen (the 360 degree prism, type 6) measured by the instrument as
// such a prism is: the program's target corrections bring each shot back to the prism's centre,
// near and far, above and below the instrument.
TEST_F(SimulatorShotTest, ShotsOfTheChosenPrismComeBackToItsCentre) {
  gAllSites.TotalStation.PrismType = 6;
  struct Case {
    double x, y, z;
  } const cases[] = {{0, 14, 0.4}, {35, 65, 1.5}, {120, 0, -0.3}, {-3, -4, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z));
    std::ostringstream scene;
    scene << "profile 0\nprism 1 passive " << c.x << " " << c.y << " " << c.z << " 6\n";
    TSConstLibConnection* connection = Connect(scene.str());
    ASSERT_NE(connection, nullptr);
    CTsManager::SetManualShotEdmMode(0);
    const double horizontal = std::hypot(c.x, c.y);
    const double azimuth = std::atan2(c.x, c.y);
    bool turned = false;
    tstest::DriveClockUntilDone(clock, [&] {
      turned = connection->SetPosition(azimuth < 0 ? azimuth + kTwoPi : azimuth, std::atan2(horizontal, c.z));
    });
    ASSERT_TRUE(turned);
    TSOBSERVATION shot;
    ASSERT_TRUE(TakeShot(shot));
    EXPECT_NEAR(shot.dRawVertAngle, std::atan2(horizontal, c.z), 1e-9);
    EXPECT_NEAR(shot.dRawSlopeDist, std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z), 1e-7);
  }
}

// A shot that finds no prism with the servo on and no lock says why and offers the search: the
// instrument turned away from its prism.
TEST_F(SimulatorShotTest, AShotWithoutLockSaysWhyAndOffersTheSearch) {
  TSConstLibConnection* connection = Connect("profile 0\nprism 1 passive 0 20 0\n");
  ASSERT_NE(connection, nullptr);
  CTsManager::SetManualShotEdmMode(0);
  int searches = 0;
  TsManagerHooks before = SetTsManagerHooks({.targetSearch = [&] { ++searches; }});
  bool servo = false, turned = false;
  tstest::DriveClockUntilDone(clock, [&] {
    servo = connection->SetServoMode(true);
    turned = connection->SetPosition(1.0, kPi / 2);
  });
  ASSERT_TRUE(servo);
  ASSERT_TRUE(turned);
  ASSERT_FALSE(connection->IsTargetLocked());
  for (const int answer : {IDCANCEL, IDOK}) {
    app.Clear();
    app.Answer(answer);
    TSOBSERVATION shot;
    EXPECT_FALSE(TakeShot(shot));
    EXPECT_EQ(tstest::MessageTexts(app), (std::vector<CString>{LoadResString(5974) + u"\n" + LoadResString(5821)}));
    EXPECT_EQ(searches, answer == IDOK ? 1 : 0);
  }
  SetTsManagerHooks(std::move(before));
}

}  // namespace
