// The manager of the current instrument: the handler list walked live, events of other threads,
// its own reactions to target-lock and servo events, the current connection and its own handler,
// the manual-shot EDM mode and the orientation helpers.

#include "app/totalstation/TsManager.h"

#include <gmock/gmock.h>

#include <cmath>
#include <thread>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/foundation/values/Units.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/ui/WinUser.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Keeps each event together with the thread it arrived on. The handler is static and finds its
// recorder through the user pointer, so a recorder has to be removed from the manager before it
// goes out of scope.
struct Recorder {
  std::vector<std::pair<int, std::intptr_t>> events;
  std::vector<bool> onUiThread;
  static void Handler(TSConnection*, int code, std::intptr_t value, void* user) {
    auto* self = static_cast<Recorder*>(user);
    self->events.emplace_back(code, value);
    // Asked inside the handler, because only there is the calling thread the one that matters.
    self->onUiThread.push_back(marvek::OnUiThread());
  }
};

// A simulated instrument whose servo answer and capability 13 the test sets.
class ServoInstrument : public TSDebugConnection {
 public:
  ServoInstrument() : TSDebugConnection(0, true, true) {}
  bool IsServoOn() override { return servoOn; }
  bool IsDeviceCapable(int capability) override {
    // Only capability 13 is under the test's control; the simulated instrument answers for the
    // others.
    return capability == 13 ? capability13 : TSDebugConnection::IsDeviceCapable(capability);
  }
  bool servoOn = true;
  bool capability13 = false;
};

// The manager and the settings are global state, so they are reset both before and after each
// test; a test then neither inherits a connection nor leaves one behind.
class ManagerTest : public ::testing::Test {
 protected:
  ManagerTest() {
    CTsManager::Reset();
    ResetAllSitesSettings();
  }
  ~ManagerTest() override {
    // The hooks go first: they capture locals of the test body, which are already gone when this
    // destructor runs, so nothing done by the resets may reach them.
    SetTsManagerHooks({});
    CTsManager::Reset();
    ResetAllSitesSettings();
  }
  template <class T = TSDebugConnection, class... Args>
  T* MakeCurrent(Args... args) {
    return tstest::MakeCurrentInstrument<T>(args...);
  }
  // Dispatches what is queued on this thread and returns when the queue is empty, without waiting
  // for more.
  static void PumpMessages() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  marvek::testing::ScopedLanguageFile texts;
  marvek::RecordingAppServices app;
  // Declared after app, so it is destroyed first and the recording services are uninstalled while
  // they still exist.
  marvek::ScopedAppServices use{app};
};

// The manager's own reaction is skipped as well: with a connection, a target lock of 1 would play
// sound 1.
TEST_F(ManagerTest, NothingIsBroadcastWithoutACurrentConnection) {
  Recorder recorder;
  CTsManager::AddHandler(&Recorder::Handler, &recorder);
  CTsManager::BroadcastEvent(1, kTsEventTargetLock);
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_TRUE(app.sounds().empty());
  CTsManager::RemoveHandler(&Recorder::Handler, &recorder);
}

// Handlers that change the list while a broadcast runs.
struct ListChanger {
  Recorder* added = nullptr;
  ListChanger* removeWhom = nullptr;
  std::vector<int> calls;
  static void Handler(TSConnection*, int code, std::intptr_t, void* user) {
    auto* self = static_cast<ListChanger*>(user);
    self->calls.push_back(code);
    // Each pointer is cleared once it has been used, so the list changes during the first
    // broadcast only and the second one runs over a settled list.
    if (self->added) {
      CTsManager::AddHandler(&Recorder::Handler, self->added);
      self->added = nullptr;
    }
    // The removal takes out an entry the running broadcast has not reached yet, which moves the
    // later ones forward.
    if (self->removeWhom) {
      CTsManager::RemoveHandler(&ListChanger::Handler, self->removeWhom);
      self->removeWhom = nullptr;
    }
  }
};

// The list starts as first, second, third. The first handler appends late and removes second, so
// the walk has to go on with third and then late. A walk over a copy would still call second and
// miss late; one that mishandled the removal could skip third.
TEST_F(ManagerTest, AHandlerAddedDuringABroadcastIsCalledInItAndOneRemovedIsNot) {
  MakeCurrent(0, true, true);
  Recorder late;
  ListChanger first, second, third;
  first.added = &late;
  first.removeWhom = &second;
  // The order of registration matters: first must run before second for the removal to come in
  // time.
  CTsManager::AddHandler(&ListChanger::Handler, &first);
  CTsManager::AddHandler(&ListChanger::Handler, &second);
  CTsManager::AddHandler(&ListChanger::Handler, &third);
  CTsManager::BroadcastEvent(0, kTsEventStatus);
  EXPECT_THAT(first.calls, ElementsAre(kTsEventStatus));
  EXPECT_TRUE(second.calls.empty()) << "removed before its turn";
  EXPECT_THAT(third.calls, ElementsAre(kTsEventStatus)) << "nobody skipped";
  EXPECT_THAT(late.events, ElementsAre(Pair(kTsEventStatus, 0)));
  // The list is now first, third, late, and each of them gets exactly one more call.
  CTsManager::BroadcastEvent(0, kTsEventStatus);
  EXPECT_EQ(first.calls.size(), 2u);
  EXPECT_TRUE(second.calls.empty());
  EXPECT_EQ(third.calls.size(), 2u);
  EXPECT_EQ(late.events.size(), 2u);
  // These handlers point at locals of this test, so they are taken off before the locals end.
  for (void* user : {static_cast<void*>(&first), static_cast<void*>(&third)})
    CTsManager::RemoveHandler(&ListChanger::Handler, user);
  CTsManager::RemoveHandler(&Recorder::Handler, &late);
}

// Registrations are counted, not merged: two entries give two calls, and after one removal the
// next broadcast adds a single call, three in all.
TEST_F(ManagerTest, TheSamePairRegisteredTwiceIsCalledTwiceAndRemovedOnce) {
  MakeCurrent(0, true, true);
  Recorder recorder;
  CTsManager::AddHandler(&Recorder::Handler, &recorder);
  CTsManager::AddHandler(&Recorder::Handler, &recorder);
  CTsManager::BroadcastEvent(4, kTsEventVistrelMode);
  EXPECT_EQ(recorder.events.size(), 2u);
  CTsManager::RemoveHandler(&Recorder::Handler, &recorder);
  CTsManager::BroadcastEvent(4, kTsEventVistrelMode);
  EXPECT_EQ(recorder.events.size(), 3u);
  // Takes out the second registration, which the first removal left in the list.
  CTsManager::RemoveHandler(&Recorder::Handler, &recorder);
}

TEST_F(ManagerTest, AnEventOfAnotherThreadReachesItsHandlerOnTheUserInterfaceThread) {
  MakeCurrent(0, true, true);
  Recorder recorder;
  CTsManager::AddHandler(&Recorder::Handler, &recorder);
  // The thread is joined before the check, so the empty list shows that the event was handed over
  // and not merely late.
  std::thread([] { CTsManager::BroadcastEvent(1, kTsEventManualShotEdmMode); }).join();
  EXPECT_TRUE(recorder.events.empty()) << "not called on the other thread";
  // The event arrives through this thread's message queue, so the wait has to pump messages;
  // without that the handler would never run.
  ASSERT_TRUE(tstest::WaitUntil([&] {
    PumpMessages();
    return !recorder.events.empty();
  }));
  EXPECT_THAT(recorder.events, ElementsAre(Pair(kTsEventManualShotEdmMode, 1)));
  EXPECT_THAT(recorder.onUiThread, ElementsAre(true));
  CTsManager::RemoveHandler(&Recorder::Handler, &recorder);
}

// A lock plays sound 1 and ends the expectation of a loss. A loss plays sound 8 only if the servo
// is on and no loss was expected; an expected loss stays silent and leaves the flag set.
TEST_F(ManagerTest, TargetLockSounds) {
  struct Case {
    const char* name;
    bool servoOn;
    bool lossExpected;
    std::intptr_t locked;
    std::vector<int> sounds;
    bool lossExpectedAfter;
  };
  const std::vector<Case> cases = {
      {"locked", true, true, 1, {1}, false},
      {"lost with the servo on", true, false, 0, {8}, false},
      {"lost while a loss is expected", true, true, 0, {}, true},
      {"lost with the servo off", false, false, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTsManager::Reset();
    app.Clear();
    auto* instrument = MakeCurrent<ServoInstrument>();
    instrument->servoOn = c.servoOn;
    // Set after the reset and the new instrument, so that each case starts from its own flag.
    CTsManager::SetTargetLossExpected(c.lossExpected);
    CTsManager::BroadcastEvent(c.locked, kTsEventTargetLock);
    EXPECT_EQ(app.sounds(), c.sounds);
    // Checked after the broadcast: in the first case the flag goes from true to false, in the
    // third it stays true.
    EXPECT_EQ(CTsManager::IsTargetLossExpected(), c.lossExpectedAfter);
  }
}

// When the servo comes on with an unsuitable target type, the manager shows message 6071 and the
// target selection, and repeats both until the type suits. For type 9 the first two showings
// change nothing and the third sets type 2, which makes three.
TEST_F(ManagerTest, ServoOnWithATargetRoboticOperationCannotFollow) {
  struct Case {
    const char* name;
    int targetType;
    bool capability13;
    int chooseAfter;  // the dialog chooses a robotic target on this showing (0: never)
    int shown;
  };
  const std::vector<Case> cases = {
      {"type 9: asked again until a robotic type is chosen", 9, false, 3, 3},
      {"a robotic type: not asked", 2, false, 0, 0},
      {"capability 13: not asked", 9, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTsManager::Reset();
    app.Clear();
    auto* instrument = MakeCurrent<ServoInstrument>();
    instrument->capability13 = c.capability13;
    // The laser is switched on first; otherwise its being off at the end would prove nothing.
    ASSERT_TRUE(instrument->SetLaserPointerState(true));
    gAllSites.TotalStation.PrismType = c.targetType;
    int shown = 0;
    SetTsManagerHooks({.runTargetSelection = [&] {
      // The count starts at 1 on the first showing, so a chooseAfter of 0 never matches.
      if (++shown == c.chooseAfter) gAllSites.TotalStation.PrismType = 2;
      // The dialog reports success even when the type is still unsuitable, so the manager has to
      // look at the type again and not rely on this result.
      return true;
    }});
    CTsManager::BroadcastEvent(1, kTsEventServoMode);
    EXPECT_EQ(shown, c.shown);
    // There is one message for each showing, so the question is put again every time and not just
    // once.
    EXPECT_EQ(static_cast<int>(app.messages().size()), c.shown);
    for (const auto& message : app.messages()) EXPECT_EQ(message.text, LoadResString(6071));
    EXPECT_FALSE(instrument->GetLaserPointerState()) << "the laser goes off with the servo on";
  }
}

// The type stays 15 throughout, so only the servo can end the loop.
TEST_F(ManagerTest, ServoSwitchedOffEndsTheTargetQuestion) {
  auto* instrument = MakeCurrent<ServoInstrument>();
  gAllSites.TotalStation.PrismType = 15;
  int shown = 0;
  SetTsManagerHooks({.runTargetSelection = [&] {
    // The first showing leaves the servo on (1 < 2) and the second switches it off (2 < 2 is
    // false), so there is no third.
    instrument->servoOn = ++shown < 2;
    return true;
  }});
  CTsManager::BroadcastEvent(1, kTsEventServoMode);
  EXPECT_EQ(shown, 2);
}

// Each simulated shot must publish one position. Had the second call registered the manager's own
// handler again, the first shot would count 2.
TEST_F(ManagerTest, SettingTheSameConnectionTwiceKeepsOneOwnHandler) {
  int published = 0;
  SetTsManagerHooks({.publishPosition = [&] { ++published; }});
  auto* connection = MakeCurrent(0, true, true);
  CTsManager::SetCurrentConnection(connection);
  connection->SetSimulatedShot(0.1, 1.5, 10);
  EXPECT_EQ(published, 1);
  // Letting the connection go and taking it back must register the handler again, once: the total
  // goes from 1 to 2.
  CTsManager::SetCurrentConnection(nullptr);
  CTsManager::SetCurrentConnection(connection);
  connection->SetSimulatedShot(0.1, 1.5, 10);
  EXPECT_EQ(published, 2);
}

// One call has three effects: the manager returns the new mode, the settings hold it, and the
// handlers get an event with the mode as its value.
TEST_F(ManagerTest, ManualShotEdmModeIsStoredWrittenAndBroadcast) {
  MakeCurrent(0, true, true);
  Recorder recorder;
  CTsManager::AddHandler(&Recorder::Handler, &recorder);
  CTsManager::SetManualShotEdmMode(2);
  EXPECT_EQ(CTsManager::ManualShotEdmMode(), 2);
  EXPECT_EQ(gAllSites.TotalStation.ManualShotEdmMode, 2);
  EXPECT_THAT(recorder.events, ElementsAre(Pair(kTsEventManualShotEdmMode, 2)));
  CTsManager::RemoveHandler(&Recorder::Handler, &recorder);
}

TEST_F(ManagerTest, GivingUpTheInstrument) {
  auto* connection = MakeCurrent(0, true, true);
  CTsManager::SetStationPoint(CLocation(1, 2, 3), CString(u"S"));
  // Deletes the connection and clears the station too, so the local pointer is dangling from here
  // on.
  CTsManager::DropCurrentConnection();
  EXPECT_EQ(CTsManager::CurrentConnection(), nullptr);
  EXPECT_FALSE(CTsManager::HasStation());
  (void)connection;  // deleted
}

// Of the statuses 0 to 4 only 1 and 4 count as locked and tracking, and without a connection the
// answer is false.
TEST_F(ManagerTest, TargetLockedAndTracking) {
  class Locked : public TSDebugConnection {
   public:
    Locked() : TSDebugConnection(0, true, true) {}
    int GetTargetLockStatus() override { return status; }
    int status = 0;
  };
  EXPECT_FALSE(IsTargetLockedAndTracking()) << "no connection";
  auto* connection = MakeCurrent<Locked>();
  for (int status : {0, 1, 2, 3, 4}) {
    connection->status = status;
    EXPECT_EQ(IsTargetLockedAndTracking(), status == 1 || status == 4) << "status " << status;
  }
}

// Runs the same geometry under each grid direction setting, 0 to 4, since the relations between
// point, azimuth and circle reading have to hold in all of them.
TEST_F(ManagerTest, OrientationOverEveryGridDirection) {
  for (int direction = 0; direction <= 4; ++direction) {
    SCOPED_TRACE(direction);
    tstest::GridDirection context(direction);
    // The context is a local of the loop body and only its address is installed, so it has to be
    // taken out again at the end of each pass.
    SetCurrentUnitContext(&context);
    CTsManager::ClearStationSetup();
    // Without a station there is nothing to measure from, so the helpers return the null value and
    // not zero.
    EXPECT_TRUE(IsNullValue(CircleReadingToPoint(CLocation(5, 5))));
    EXPECT_TRUE(IsNullValue(DistanceToPoint(CLocation(5, 5))));
    CTsManager::SetStationPoint(CLocation(100, 200, 10), CString(u"STN"));
    // From the station this is 30 and 40 away, so 50 across, and 2 higher; the distance and zenith
    // checks below rest on these numbers.
    CTsManager::SetBacksightPoint(CLocation(130, 240, 12), CString(u"BS"));
    ASSERT_TRUE(CTsManager::IsStationOriented());
    CTsManager::SetOrientationCorrection(0.3);
    const double azimuth = CTsManager::GetBacksightAzimuth();
    EXPECT_GE(azimuth, 0);
    EXPECT_LT(azimuth, kTwoPi);
    // The circle reads the correction, 0.3, at the backsight's azimuth and falls as the azimuth
    // argument grows. At azimuth + 0.3 it reaches 0, and 0.25 further it would be -0.25, which is
    // wrapped to two pi less 0.25.
    EXPECT_NEAR(CirclePointingToAzimuth(azimuth + 0.3), 0, 1e-12);
    EXPECT_NEAR(CirclePointingToAzimuthNormalized(azimuth + 0.3), 0, 1e-12);
    EXPECT_NEAR(CirclePointingToAzimuth(azimuth + 0.3 + 0.25), kTwoPi - 0.25, 1e-12);
    // A null azimuth has to come back as null and not be wrapped into an ordinary angle.
    EXPECT_TRUE(IsNullValue(CirclePointingToAzimuth(kNullValue)));
    EXPECT_NEAR(CircleReadingToPoint(CTsManager::Backsight()), 0.3, 1e-12) << "the backsight reads the correction";
    EXPECT_NEAR(DistanceToPoint(CTsManager::Backsight()), 50, 1e-12);
    // The zenith angle is measured from straight up: 50 across and 2 up give atan2(50, 2), a
    // little less than a right angle.
    EXPECT_NEAR(ZenithAngleToPoint(CTsManager::Backsight()), std::atan2(50.0, 2.0), 1e-12);
    EXPECT_TRUE(IsNullValue(ZenithAngleToPoint(CLocation(1, 1)))) << "no height";
    // Clearing the backsight ends the orientation but not the stored azimuth, so code that needs
    // an oriented station has to ask IsStationOriented.
    CTsManager::ClearBacksight();
    EXPECT_FALSE(CTsManager::IsStationOriented());
    EXPECT_DOUBLE_EQ(CTsManager::GetBacksightAzimuth(), azimuth) << "kept while not oriented";
    // Not oriented: the circle's zero is north, as a shot is reduced, whatever the last backsight
    // was; a shot read at the circle reading to a point lands on it.
    for (const CLocation& point : {CLocation(100, 260, 10), CLocation(160, 200, 10), CLocation(40, 150, 10)}) {
      // The round trip ties the two directions together: the reading and distance worked out for a
      // point are reduced again as a shot and must give back the same point.
      const double reading = CircleReadingToPoint(point);
      TSOBSERVATION shot;
      shot.dHorzAngle = reading;
      shot.dHorzDist = Distance2D(point, CTsManager::Station());
      // The points have the station's height, 10, so a level shot fits them.
      shot.dVertDist = 0;
      CLocation grid;
      TsObservationToGrid(shot, 0, 0, CTsManager::Station(), grid);
      EXPECT_NEAR(grid.x, point.x, 1e-9);
      EXPECT_NEAR(grid.y, point.y, 1e-9);
    }
    // The first point is 60 further in y and reads 0, the second 60 further in x and reads a
    // quarter turn. CirclePointingToAzimuth takes its angle from the x axis, so 0 there is east
    // and gives a quarter turn as well.
    if (direction <= 1) {  // north-based azimuths, clockwise
      EXPECT_NEAR(CircleReadingToPoint(CLocation(100, 260, 10)), 0, 1e-12) << "north";
      EXPECT_NEAR(CircleReadingToPoint(CLocation(160, 200, 10)), kHalfPi, 1e-12) << "east";
      EXPECT_NEAR(CirclePointingToAzimuth(0), kHalfPi, 1e-12) << "east";
    }
    // Removed before the context goes out of scope, since the global pointer would otherwise
    // outlive it.
    SetCurrentUnitContext(nullptr);
  }
}

}  // namespace
