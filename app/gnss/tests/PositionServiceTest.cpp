// The GNSS position service: the handler list and its dispatch, the nesting pause and the stop
// against the receiver library's simulator behind a pseudo-terminal, a recorded NMEA capture
// replayed over a pseudo-terminal against its decoded fixes, the simulated receiver's steps, a
// published total-station position, the connection message's timer, the update times, the
// position warning and the current alignment.

#include "app/gnss/PositionService.h"

#include <gmock/gmock.h>
#include <pty.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/gnss/GnssAnswers.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/ui/InstrumentHooks.h"
#include "app/gnss/tests/PtyRover.h"
#include "common/values/NullValue.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "libs/roverlink/tests/MemoryConnection.h"
#include "platform/core/Clock.h"
#include "platform/core/settings/SettingsStore.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

using ::testing::ElementsAre;

// Records every position handed to it.
struct Recorder {
  struct Call {
    int who;
    CLocation position;
    std::intptr_t value;
    bool changed;
    int depth;
    RTK_POSITION record;
  };
  std::vector<Call> calls;
  std::function<void(int)> during;  // run inside the handler, with its number

  static void Handler(int who, const void* record, const void* position, std::intptr_t value, std::uint8_t changed,
                      void* user) {
    auto* self = static_cast<Recorder*>(user);
    self->calls.push_back({who, *static_cast<const CLocation*>(position), value, changed != 0, GpsDispatchDepth(),
                           static_cast<const MEASURED_POSITION*>(record)->rtkPosition});
    if (self->during) self->during(who);
  }
  template <int N>
  static void At(const void* record, const void* position, std::intptr_t value, std::uint8_t changed, void* user) {
    Handler(N, record, position, value, changed, user);
  }
  std::vector<int> Order() const {
    std::vector<int> order;
    for (const Call& c : calls) order.push_back(c.who);
    return order;
  }
};

class PositionServiceTest : public ::testing::Test {
 protected:
  PositionServiceTest() {
    ResetGnssState();
    TheGpsPositionService().Reset();
  }
  ~PositionServiceTest() override {
    for (const GPSHANDLER& h : GpsHandlers()) UnregisterGpsHandler(h.callback, h.user);
    TheGpsPositionService().Reset();
    ResetGnssState();
  }
  static void Dispatch(double x) {
    MEASURED_POSITION record;
    DispatchGpsPosition(record, CLocation(x, 2, 3), 5, true);
  }
  Recorder recorder;
};

// ---- handlers ------------------------------------------------------------------------------------

TEST_F(PositionServiceTest, HandlersAreCalledInOrderAndTheDispatchCountsItsNesting) {
  RegisterGpsHandler(&Recorder::At<1>, &recorder);
  RegisterGpsHandler(&Recorder::At<2>, &recorder);
  RegisterGpsHandler(&Recorder::At<1>, &recorder);  // the same pair twice: called twice
  Dispatch(1);
  EXPECT_THAT(recorder.Order(), ElementsAre(1, 2, 1));
  EXPECT_EQ(recorder.calls[0].depth, 1);
  EXPECT_EQ(recorder.calls[0].value, 5);
  EXPECT_EQ(recorder.calls[0].position.x, 1);
  EXPECT_EQ(GpsDispatchDepth(), 0);

  // A dispatch from inside a handler nests.
  recorder.calls.clear();
  bool nested = false;
  recorder.during = [&](int who) {
    if (who == 2 && !nested) {
      nested = true;
      Dispatch(2);
    }
  };
  Dispatch(1);
  EXPECT_THAT(recorder.Order(), ElementsAre(1, 2, 1, 2, 1, 1));
  EXPECT_EQ(recorder.calls[2].depth, 2);
  EXPECT_EQ(GpsDispatchDepth(), 0);

  // Unregister takes the first equal pair only.
  UnregisterGpsHandler(&Recorder::At<1>, &recorder);
  EXPECT_EQ(GpsHandlers(), (std::vector<GPSHANDLER>{{&Recorder::At<2>, &recorder}, {&Recorder::At<1>, &recorder}}));
}

TEST_F(PositionServiceTest, AHandlerRemovedDuringADispatchIsNotCalledAfterAndOneAddedWaitsForTheNext) {
  RegisterGpsHandler(&Recorder::At<1>, &recorder);
  RegisterGpsHandler(&Recorder::At<2>, &recorder);
  RegisterGpsHandler(&Recorder::At<3>, &recorder);
  recorder.during = [&](int who) {
    if (who == 1) {
      UnregisterGpsHandler(&Recorder::At<3>, &recorder);
      RegisterGpsHandler(&Recorder::At<4>, &recorder);
    }
  };
  Dispatch(1);
  EXPECT_THAT(recorder.Order(), ElementsAre(1, 2));
  recorder.during = nullptr;
  recorder.calls.clear();
  Dispatch(1);
  EXPECT_THAT(recorder.Order(), ElementsAre(1, 2, 4));
  EXPECT_EQ(GpsHandlers().size(), 3u);
}

// ---- the receiver ------------------------------------------------------------------------------

constexpr int kPort = 7;

class ReceiverServiceTest : public PositionServiceTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(rover.Connect(kPort)); }
  // A report handed out by the service's next tick.
  void Report(std::uint32_t ms) {
    ASSERT_TRUE(rover.SendReport(ms, 0.8, 0.15, 420.0));
    TheGpsPositionService().Tick();
  }
  PtyRover rover;
};

TEST_F(ReceiverServiceTest, EachNewReceiverPositionBecomesTheCurrentOneAndReachesTheHandlers) {
  RegisterGpsHandler(&Recorder::At<1>, &recorder);
  ASSERT_TRUE(StartGpsPositionService());
  EXPECT_TRUE(IsGpsPositionServiceRunning());
  EXPECT_TRUE(GpsUpdatesRunning());
  int period = 0;
  ASSERT_EQ(rtkGetPositionDataRate(rover.receiver, &period), 1);
  EXPECT_EQ(TheGpsPositionService().Period(), static_cast<unsigned>(period));

  Report(302400500);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].record.gpsMilliseconds, 302400500);
  EXPECT_TRUE(recorder.calls[0].changed);
  // No site projection: no grid position.
  EXPECT_LT(recorder.calls[0].position.x, kRtkSetLimit);
  EXPECT_LT(CurrentPosition().y, kRtkSetLimit);
  EXPECT_TRUE(IsCurrentPositionValid());
  EXPECT_TRUE(IsLastGnssPositionValid());
  EXPECT_EQ(CurrentPositionRecord().rtkPosition.gpsMilliseconds, 302400500);
  // The position as the shell's hooks and the calibration read it.
  double latitude = 0, longitude = 0, height = 0, north = 0, east = 0, up = 0;
  ASSERT_TRUE(marvek::gnss::GetCurrentGnssPosition(latitude, longitude, height, north, east, up));
  EXPECT_NEAR(latitude, recorder.calls[0].record.latitude, 0);
  EXPECT_NEAR(latitude, 0.8, 1e-6);
  EXPECT_NEAR(longitude, 0.15, 1e-6);
  marvek::gnss::GnssCalibrationSource calibration;
  ASSERT_TRUE(calibration.GetCurrentPosition(latitude, longitude, height));
  EXPECT_NEAR(longitude, 0.15, 1e-6);

  // The same position read again is not handed out again.
  TheGpsPositionService().Tick();
  EXPECT_EQ(recorder.calls.size(), 1u);
  Report(302401500);
  EXPECT_EQ(recorder.calls.size(), 2u);
}

// With both instruments there, the screens keep to the one of the measuring method: the other's
// positions neither become the current position nor reach the handlers (the receiver's is still
// the last GNSS position); without the method's instrument the other one's positions show.
TEST_F(ReceiverServiceTest, TheScreensKeepToTheInstrumentOfTheMeasuringMethod) {
  struct Station : marvek::ui::InstrumentHooks {
    bool HasTsConnection() override { return connected; }
    bool connected = true;
  } station;
  marvek::ui::SetInstrumentHooks(&station);
  RegisterGpsHandler(&Recorder::At<1>, &recorder);
  ASSERT_TRUE(StartGpsPositionService());
  TSOBSERVATION shot;
  std::uint32_t ms = 302400500;
  struct Case {
    const char* what;
    int method;
    bool stationConnected;
    bool receiverShown, stationShown;
  };
  for (const Case& c : {Case{"total-station method", 6, true, false, true},
                        Case{"GNSS method", 0, true, true, false},
                        Case{"total-station method, no station", 6, false, true, true}}) {
    SCOPED_TRACE(c.what);
    SetMeasurementMode(c.method);
    station.connected = c.stationConnected;
    recorder.calls.clear();
    ResetGpsPositionState();
    ms += 1000;
    Report(ms);
    EXPECT_TRUE(IsLastGnssPositionValid());
    EXPECT_EQ(IsCurrentPositionValid(), c.receiverShown);
    ASSERT_EQ(recorder.calls.size(), c.receiverShown ? 1u : 0u);
    PublishTsPosition(shot, CLocation(1, 2, 3));
    ASSERT_EQ(recorder.calls.size(), (c.receiverShown ? 1u : 0u) + (c.stationShown ? 1u : 0u));
    if (c.stationShown) {
      EXPECT_EQ(recorder.calls.back().position.x, 1);
      EXPECT_EQ(CurrentPosition().x, 1);
    }
  }
  marvek::ui::SetInstrumentHooks(nullptr);
  ResetMeasuringMethods();
}

TEST_F(ReceiverServiceTest, NestedPausesStopTheRunningServiceAndOnlyTheLastRestartsIt) {
  ASSERT_TRUE(StartGpsPositionService());
  BeginGpsUpdatePause();
  EXPECT_FALSE(IsGpsPositionServiceRunning());
  EXPECT_EQ(rtkIsAsyncUpdateRunning(rover.receiver), 0);
  EXPECT_TRUE(GpsUpdatesRunning());  // the running state is kept through the pause
  BeginGpsUpdatePause();
  EXPECT_EQ(GpsUpdatePauseCount(), 2);
  EndGpsUpdatePause();
  EXPECT_FALSE(IsGpsPositionServiceRunning());
  EndGpsUpdatePause();
  EXPECT_TRUE(IsGpsPositionServiceRunning());
  EXPECT_EQ(rtkIsAsyncUpdateRunning(rover.receiver), 1);
  EndGpsUpdatePause();  // an end without its begin changes nothing
  EXPECT_EQ(GpsUpdatePauseCount(), 0);
  EXPECT_TRUE(IsGpsPositionServiceRunning());

  // A service stopped before the pause is not started by its end; one stopped during it neither.
  StopGpsPositionService();
  BeginGpsUpdatePause();
  EndGpsUpdatePause();
  EXPECT_FALSE(IsGpsPositionServiceRunning());
  ASSERT_TRUE(StartGpsPositionService());
  BeginGpsUpdatePause();
  StopPositionService();
  EndGpsUpdatePause();
  EXPECT_FALSE(IsGpsPositionServiceRunning());
  EXPECT_FALSE(GpsUpdatesRunning());
}

TEST_F(ReceiverServiceTest, StopUnsetsThePositionAndTellsTheHandlers) {
  RegisterGpsHandler(&Recorder::At<1>, &recorder);
  ASSERT_TRUE(StartGpsPositionService());
  Report(302400500);
  ASSERT_TRUE(IsCurrentPositionValid());
  StopGpsPositionService();
  EXPECT_FALSE(IsGpsPositionServiceRunning());
  EXPECT_FALSE(GpsUpdatesRunning());
  EXPECT_EQ(rtkIsAsyncUpdateRunning(rover.receiver), 0);
  EXPECT_FALSE(IsCurrentPositionValid());
  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_FALSE(recorder.calls[1].position.IsValid());
  EXPECT_EQ(recorder.calls[1].record.valid, 0);
  // The last GNSS position stays until it is reset.
  EXPECT_TRUE(IsLastGnssPositionValid());
  ResetLastGnssPosition();
  EXPECT_FALSE(IsLastGnssPositionValid());
  EXPECT_LT(LastGnssPositionRecord().rtkPosition.latitude, kRtkSetLimit);
  // A stopped service: stop again changes nothing.
  StopGpsPositionService();
  EXPECT_EQ(recorder.calls.size(), 2u);
}

TEST_F(PositionServiceTest, WithoutAReceiverTheServiceDoesNotStart) {
  EXPECT_FALSE(StartGpsPositionService());
  EXPECT_FALSE(GpsUpdatesRunning());
  EXPECT_FALSE(IsGpsPositionServiceRunning());
}

// ---- a recorded NMEA capture ----------------------------------------------------------------------

double Degrees(double radians) { return radians * 180 / std::numbers::pi; }

// The capture's sentences go over a pseudo-terminal into the library's NMEA receiver one at a
// time, the service's tick after each; every position it hands out is the decoded fix that
// follows in the check file.
TEST_F(PositionServiceTest, ARecordedNmeaCaptureGivesTheDecodedFixes) {
  MARVEK_REQUIRE_TESTDATA();
  std::ifstream chk(marvek::testing::TestDataDir() / "gnss" / "nmea-rtk.log.chk");
  ASSERT_TRUE(chk) << "missing check file";
  marvek::TestClock clock;
  marvek::ScopedClock scoped(clock);
  int master = -1, slave = -1;
  char name[128] = {};
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  auto key = marvek::SettingsKey::Open(marvek::SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\SerialPorts", true);
  ASSERT_TRUE(key && key->SetString(u"COM8", CString::FromUtf8(name).str()));
  rtkInitializeDLL();
  // The reader's waits run on the test clock; the sentences come faster than the five seconds
  // of silence that would reset its stores.
  ClockDriver driver(clock, 5);
  RTK_COMSETTINGS settings{};
  settings.port = 8;
  settings.baudRate = 4800;
  void* connection = rtkCreateComConnection(&settings);
  ASSERT_NE(connection, nullptr);
  RTK_HRECEIVER receiver = rtkConnectToReceiver(0, 4, connection, nullptr);  // NMEA, no wait for a sentence
  rtkUnUseObject(connection);
  ASSERT_NE(receiver, nullptr);
  // Stops the reader while the clock still moves, whichever way the test ends.
  struct Release {
    RTK_HRECEIVER receiver;
    ~Release() {
      StopGpsPositionService();
      SetGnssReceiver(nullptr);
      rtkUnUseObject(receiver);
      rtkCleanupDLL();
    }
  } release{receiver};
  SetGnssReceiver(receiver);
  SetGpsUsingNmea(true);
  RegisterGpsHandler(&Recorder::At<1>, &recorder);
  ASSERT_TRUE(StartGpsPositionService());

  // The reader has stored the sentence: it is the receiver's last one.
  const auto stored = [&](const std::string& sentence) {
    std::uint8_t image[160] = {}, length = 0;
    return rtkCorvaneGetSoftPanelImage(receiver, image, &length) == 1 &&
           sentence.compare(0, length, reinterpret_cast<const char*>(image), length) == 0 && length > 0;
  };
  int compared = 0;
  std::size_t checked = 0;  // handed-out positions compared so far
  for (std::string line; std::getline(chk, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("$", 0) == 0) {
      const std::string bytes = line + "\r\n";
      ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      for (int i = 0; i < 2000 && !stored(line); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_TRUE(stored(line)) << line;
      TheGpsPositionService().Tick();
      continue;
    }
    if (line.rfind("{", 0) != 0) continue;
    const nlohmann::json fix = nlohmann::json::parse(line);
    if (fix["class"] != "TPV") continue;
    for (; checked < recorder.calls.size(); ++checked) {
      ASSERT_TRUE(fix.contains("lat")) << line;
      const RTK_POSITION& p = recorder.calls[checked].record;
      EXPECT_NEAR(Degrees(p.latitude), fix["lat"].get<double>(), 1e-9) << line;
      EXPECT_NEAR(Degrees(p.longitude), fix["lon"].get<double>(), 1e-9) << line;
      EXPECT_NEAR(p.height, fix["altHAE"].get<double>(), 1e-3) << line;
      ++compared;
    }
  }
  EXPECT_GE(compared, 122);  // every GGA's fix at least
  ::close(master);
  ::close(slave);
  key->DeleteValue(u"COM8");
}

// ---- the simulated receiver ------------------------------------------------------------------------

TEST_F(PositionServiceTest, SimulatedPositionsStepByTheLevelsUnitAndCarryItsFixKind) {
  SimulatedReceiver& simulation = TheGpsPositionService().Simulation();
  EXPECT_EQ(simulation.Level(), 0);
  EXPECT_EQ(simulation.HorizontalPrecision(), 0.008);
  EXPECT_EQ(simulation.VerticalPrecision(), 0.015);
  std::vector<int> steps;
  simulation.SetStepSource([&steps] {
    const int k = steps.front();
    steps.erase(steps.begin());
    return k;
  });
  RegisterGpsHandler(&Recorder::At<1>, &recorder);
  simulation.SetActive(true);
  EXPECT_TRUE(IsGpsSimulationActive());
  ASSERT_TRUE(StartGpsPositionService());  // no receiver needed
  EXPECT_EQ(TheGpsPositionService().Period(), 1000u);
  TheGpsPositionService().Tick();
  EXPECT_TRUE(recorder.calls.empty());  // no position set yet
  simulation.SetPosition(CLocation(100, 200, 50));

  struct Case {
    int level;
    int fixKind;
    double unit;
  };
  for (const Case c : {Case{0, 5, 0.001}, Case{1, 4, 0.01}, Case{2, 2, 1.0}}) {
    SCOPED_TRACE(c.level);
    simulation.SetLevel(c.level);
    const CLocation before = recorder.calls.empty() ? CLocation(100, 200, 50) : recorder.calls.back().position;
    steps = {0, 10, 7};
    TheGpsPositionService().Tick();
    const Recorder::Call& call = recorder.calls.back();
    EXPECT_NEAR(call.position.x - before.x, -5 * c.unit, 1e-9);
    EXPECT_NEAR(call.position.y - before.y, 5 * c.unit, 1e-9);
    EXPECT_NEAR(call.position.z - before.z, 2 * c.unit, 1e-9);
    EXPECT_EQ(call.record.solutionType, c.fixKind);
    EXPECT_EQ(call.value, c.fixKind);
    EXPECT_EQ(call.record.horizontalPrecision, 0.008);
    EXPECT_EQ(call.record.verticalPrecision, 0.015);
  }
  // The random source stays within its ten units.
  simulation.SetStepSource(nullptr);
  simulation.SetLevel(0);
  for (int i = 0; i < 50; ++i) {
    const CLocation before = recorder.calls.back().position;
    TheGpsPositionService().Tick();
    EXPECT_LE(std::fabs(recorder.calls.back().position.x - before.x), 0.005 + 1e-9);
  }
  // The simulation's stop leaves no receiver to stop, and unsets the position.
  StopGpsPositionService();
  EXPECT_FALSE(IsCurrentPositionValid());
}

TEST_F(PositionServiceTest, TheReplayPlaysTheRecordedReceiverPositionsOnePerTick) {
  SimulatedReceiver& simulation = TheGpsPositionService().Simulation();
  simulation.ToggleReplay();
  EXPECT_FALSE(simulation.IsReplaying());  // nothing recorded
  simulation.Record(CLocation(1, 1, 1));
  simulation.Record(CLocation(2, 2, 2));
  simulation.ToggleReplay();
  EXPECT_TRUE(IsGpsSimulationActive());
  RegisterGpsHandler(&Recorder::At<1>, &recorder);
  ASSERT_TRUE(StartGpsPositionService());
  for (int i = 0; i < 3; ++i) TheGpsPositionService().Tick();
  ASSERT_EQ(recorder.calls.size(), 3u);
  EXPECT_EQ(recorder.calls[0].position.x, 1);
  EXPECT_EQ(recorder.calls[1].position.x, 2);
  EXPECT_EQ(recorder.calls[2].position.x, 1);
  simulation.ToggleReplay();
  EXPECT_FALSE(IsGpsSimulationActive());
}

// ---- the total station's position --------------------------------------------------------------

TEST_F(PositionServiceTest, APublishedTotalStationShotIsTheCurrentPosition) {
  Recorder recorder;
  RegisterGpsHandler(&Recorder::At<1>, &recorder);
  TSOBSERVATION shot;
  shot.dHorzAngle = 1.25;
  shot.dwShotFlags = 9;
  PublishTsPosition(shot, CLocation(1000, 2000, 30));
  EXPECT_TRUE(IsCurrentPositionValid());
  EXPECT_EQ(CurrentPosition().x, 1000);
  EXPECT_EQ(CurrentPosition().z, 30);
  const MEASURED_POSITION& record = CurrentPositionRecord();
  EXPECT_EQ(record.rtkPosition.solutionType, 5);
  EXPECT_EQ(record.rtkPosition.valid, 1);
  EXPECT_LT(record.rtkPosition.latitude, kRtkSetLimit);
  EXPECT_LT(record.rtkPosition.height, kRtkSetLimit);
  EXPECT_EQ(record.rtkPosition.horizontalPrecision, 0);
  EXPECT_EQ(record.rtkPosition.verticalPrecision, 0);
  EXPECT_EQ(record.rtkPosition.tickCount, 0u);  // the value at byte 120
  EXPECT_EQ(record.tsObservation.dHorzAngle, 1.25);
  EXPECT_FALSE(IsLastGnssPositionValid());  // not a GNSS position

  PublishTsPosition(shot, CLocation(kNullValue, 2000));  // no x: not valid
  EXPECT_FALSE(IsCurrentPositionValid());
  EXPECT_EQ(CurrentPositionRecord().rtkPosition.valid, 0);

  PublishTsPosition(shot, CLocation(1, 2, 3));
  PublishTsPosition(shot, CLocation(1, 2, 3));  // the instrument tracking a rod that stands still
  // Every shot reaches the screens that follow the position, as a receiver's position does.
  ASSERT_EQ(recorder.calls.size(), 4u);
  EXPECT_EQ(recorder.calls[0].position.x, 1000);
  EXPECT_EQ(recorder.calls[0].value, 5);
  EXPECT_EQ(recorder.calls[0].record.solutionType, 5);
  EXPECT_EQ(recorder.calls[0].depth, 1);
  EXPECT_FALSE(IsValidValue(recorder.calls[1].position.x));
  EXPECT_EQ(recorder.calls[2].position.y, 2);
  EXPECT_THAT((std::vector<bool>{recorder.calls[0].changed, recorder.calls[1].changed, recorder.calls[2].changed,
                                 recorder.calls[3].changed}),
              ElementsAre(true, true, true, false));
  UnregisterGpsHandler(&Recorder::At<1>, &recorder);
  ResetGpsPositionState();
  EXPECT_FALSE(IsCurrentPositionValid());
}

// ---- timers ---------------------------------------------------------------------------------------

class ServiceTimerTest : public marvek::testing::DialogTest {
 protected:
  ServiceTimerTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    marvek::ui::RegisterToolkitMessageBoxes();  // as the program's backend does
    ResetGnssState();
    TheGpsPositionService().Reset();
    TheGpsPositionService().Simulation().SetActive(true);
    TheGpsPositionService().Simulation().SetPosition(CLocation(10, 20, 30));
  }
  ~ServiceTimerTest() override {
    TheGpsPositionService().Reset();
    ResetGnssState();
  }
  static void Pump(unsigned ms) {
    const DWORD end = GetTickCount() + ms;
    MSG msg;
    while (static_cast<int>(end - GetTickCount()) > 0) {
      if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessage(&msg);
      } else {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, end - GetTickCount(), QS_ALLINPUT);
      }
    }
  }
};

TEST_F(ServiceTimerTest, TheTimerUpdatesAtItsRateAndKeepsTheLastElevenTimes) {
  ASSERT_TRUE(StartGpsPositionService());
  const DWORD start = GetTickCount();
  Pump(13500);
  const std::vector<DWORD> times = TheGpsPositionService().PositionUpdateTimes();
  ASSERT_EQ(times.size(), 11u);
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], 1000u);
  EXPECT_EQ(times.back() - start, 13000u);
}

TEST_F(ServiceTimerTest, ThePositionWarningFollowsTheCriteriaAndBlinksEachSecond) {
  gAllSites.GPS.HorzAccuracy = 0.02;
  gAllSites.GPS.VertAccuracy = 0.03;
  ApplySolutionPrecision(0, false);
  ASSERT_TRUE(StartGpsPositionService());
  Pump(1500);
  EXPECT_FALSE(TheGpsPositionService().IsPositionWarningRaised());
  TheGpsPositionService().Simulation().SetPrecisions(0.05, 0.015);  // over the horizontal limit
  Pump(1000);
  GpsPositionService& service = TheGpsPositionService();
  ASSERT_TRUE(service.IsPositionWarningRaised());
  const bool phase = service.PositionWarningBlinkPhase();
  Pump(1000);
  EXPECT_NE(service.PositionWarningBlinkPhase(), phase);
  TheGpsPositionService().Simulation().SetPrecisions(0.01, 0.015);
  Pump(2000);
  EXPECT_FALSE(service.IsPositionWarningRaised());
  EXPECT_FALSE(service.PositionWarningBlinkPhase());
}

TEST_F(ServiceTimerTest, TheConnectTimerShowsItsMessageOnceAfterTheSound) {
  StartGpsConnectTimer(5184);
  EXPECT_FALSE(TheGpsPositionService().IsConnectTimerPending());  // the service does not run
  ASSERT_TRUE(StartGpsPositionService());
  driver.AnswerMessageBoxes({IDOK});
  StartGpsConnectTimer(5184);
  StartGpsConnectTimer(5387);  // one is pending: nothing
  EXPECT_TRUE(TheGpsPositionService().IsConnectTimerPending());
  Pump(100);
  EXPECT_FALSE(TheGpsPositionService().IsConnectTimerPending());
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(5184));
  Pump(1000);
  EXPECT_EQ(driver.messageBoxTexts().size(), 1u);
}

// ---- correction modes and the current alignment ---------------------------------------------------

TEST(CorrectionModeOfSolution, BinaryAndNmeaSolutionsGiveTheirModes) {
  struct Case {
    int solution;
    int binary;
    int nmea;
  };
  for (const Case c : {Case{kRtkSolutionFixed, 5, 7}, Case{kRtkSolutionNetworkFixed, 5, 7}, Case{kRtkSolutionFloat, 4, 7},
                       Case{kRtkSolutionNetworkFloat, 4, 7}, Case{kRtkSolutionKesto, 8, 7}, Case{kRtkSolutionSbas, 2, 10},
                       Case{kRtkSolutionArveloPhase, 0, 0}, Case{kRtkSolutionArveloCode, 6, 6},
                       Case{kRtkSolutionCodeDifferential, 3, 12}, Case{kRtkSolutionNmeaDifferential, 3, 12},
                       Case{kRtkSolutionAutonomous, -1, 11}, Case{kRtkSolutionNone, -1, -1}}) {
    EXPECT_EQ(CorrectionModeOfSolution(c.solution, false), c.binary) << c.solution;
    EXPECT_EQ(CorrectionModeOfSolution(c.solution, true), c.nmea) << c.solution;
  }
}

TEST(CurrentAlignment, TheCurrentAlignmentAndLineHoldAReference) {
  ZtRefPtr<CAlignment> first(new CPolyAlignment());
  ZtRefPtr<CAlignment> second(new CPolyAlignment());
  const long base = first->GetRefCount();
  SetCurrentAlignment(first.Get());
  EXPECT_EQ(first->GetRefCount(), base + 1);
  SetCurrentAlignment(first.Get());  // the same one: nothing changes
  EXPECT_EQ(first->GetRefCount(), base + 1);
  SetCurrentAlignment(second.Get());
  EXPECT_EQ(first->GetRefCount(), base);
  EXPECT_EQ(CurrentAlignment().Get(), second.Get());
  SetCurrentLine(first.Get());
  EXPECT_EQ(CurrentLine().Get(), first.Get());
  SetCurrentAlignment(nullptr);
  SetCurrentLine(nullptr);
  EXPECT_EQ(first->GetRefCount(), base);
  EXPECT_EQ(second->GetRefCount(), base);
}

}  // namespace
