// The application services on a test clock: the battery watch with its warnings and events, the
// power events, the sound rules, the idle counting, the detectors, the version warnings and the
// timed message pump.

#include "app/shell/services/FSApp.h"

#include <gmock/gmock.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <thread>

#include <unistd.h>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/shell/services/AppBackends.h"
#include "app/shell/services/VersionHandler.h"
#include "app/shell/services/tests/ShellTestDoubles.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/Sounds.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/system/Sound.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"

namespace marvek::shell::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Fixture that puts recording doubles under one CFSApp: power provider, sound sink, services and
// shell hooks. Tests drive the application, then compare what the doubles and the notify handler
// collected.
class FSAppTest : public marvek::testing::UiTest {
 protected:
  // The member app already exists when this body runs, so its constructor still sees the previous
  // power provider and sound sink; only later calls reach these doubles.
  FSAppTest() {
    auto provider = std::make_unique<PollingPowerProvider>();
    // The raw pointer is taken before the move, because the unique_ptr is null afterwards. It does
    // not own the provider, and the same holds for the sink below.
    power = provider.get();
    m_previousPower = SetPowerProvider(std::move(provider));
    auto sink = std::make_unique<RecordingSoundSink>();
    sounds = sink.get();
    m_previousSink = SetSoundSink(std::move(sink));
    ui::LoadAppSounds();
    ui::RegisterNotify(&RecordNotify, this);
  }
  ~FSAppTest() override {
    // The handler holds a pointer to this fixture, so it must be gone before the event vectors are
    // destroyed.
    ui::UnregisterNotify(&RecordNotify, this);
    SetSoundSink(std::move(m_previousSink));
    SetPowerProvider(std::move(m_previousPower));
  }

  static void RecordNotify(unsigned event, void* data, void* context) {
    auto* self = static_cast<FSAppTest*>(context);
    // Only the power event's data is read as a PowerStatus. Other events may carry a plain number
    // in the pointer, such as the 1 sent with kAppEventDeviceType, so their data is not touched.
    if (event == ui::kAppEventPowerStatus) {
      self->powerEvents.push_back(static_cast<PowerStatus*>(data)->batteryLifePercent);
    } else {
      self->otherEvents.push_back(event);
    }
  }

  // One battery tick with the provider showing `percent` on battery (or on mains).
  void Tick(int percent, bool mains = false) {
    power->status.batteryLifePercent = static_cast<std::uint8_t>(percent);
    power->status.acLineStatus = mains ? 1 : 0;
    // The flag stays at 0 so that only the percentage and the mains state can differ between two
    // ticks.
    power->status.batteryFlag = 0;
    app.OnBatteryTimer();
  }

  // Counts from the start of the test, so the expected numbers add up from tick to tick and are
  // never reset.
  int Warnings() const {
    int count = 0;
    for (const MessageRequest& m : services.messages()) count += m.text == LoadResString(5053) ? 1 : 0;
    return count;
  }

  // The slots of the clips played, in order; -1 for a stop.
  std::vector<int> Played() const {
    std::vector<int> slots;
    for (const RecordingSoundSink::Call& call : sounds->calls) {
      if (call.kind == RecordingSoundSink::Call::Stop) {
        slots.push_back(-1);
        continue;
      }
      // -2 marks a clip that matches no slot; it stays in the result, so an unknown sound fails
      // the comparison instead of vanishing.
      int found = -2;
      for (int slot = 0; slot < ui::kAppSoundCount && found == -2; ++slot) {
        const ::SoundClip* clip = ui::AppSound(slot);
        // Clips are recognised by content, not by address. The sizes are compared first so that
        // memcmp never reads past the shorter clip.
        if (clip->size == static_cast<int>(call.clip->bytes().size()) &&
            std::memcmp(clip->data.get(), call.clip->bytes().data(), call.clip->bytes().size()) == 0) {
          found = slot;
        }
      }
      slots.push_back(found);
    }
    return slots;
  }

  marvek::testing::ScopedLanguageFile texts;
  RecordingAppServices services;
  ScopedAppServices m_installedServices{services};
  RecordingShellHooks hooks;
  ScopedShellHooks m_installedHooks{hooks};
  // Declared after the services and hooks, so it is built with both installed and destroyed before
  // they are taken away.
  CFSApp app;
  PollingPowerProvider* power = nullptr;
  RecordingSoundSink* sounds = nullptr;
  std::vector<int> powerEvents;
  std::vector<unsigned> otherEvents;

 private:
  std::unique_ptr<PowerProvider> m_previousPower;
  std::unique_ptr<SoundSink> m_previousSink;
};

TEST_F(FSAppTest, LowBatteryWarnsOncePerDischargeAndIsArmedAgainAbove25PercentOrOnMains) {
  Tick(12);
  Tick(10);
  EXPECT_EQ(Warnings(), 1);
  EXPECT_THAT(services.sounds(), ElementsAre(6));  // the attention sound with the box
  Tick(3);
  EXPECT_EQ(Warnings(), 1);
  Tick(26);  // charged above 25 %
  Tick(10);
  EXPECT_EQ(Warnings(), 2);
  Tick(8, /*mains=*/true);  // plugged in: no warning, armed again
  EXPECT_EQ(Warnings(), 2);
  Tick(8);
  EXPECT_EQ(Warnings(), 3);
  // 20 is neither above 25 nor on mains, so the warning is not armed again and the 9 below stays
  // silent.
  Tick(20);  // at 20 % the warning stays given
  Tick(9);
  EXPECT_EQ(Warnings(), 3);
}

TEST_F(FSAppTest, PowerEventComesForFivePercentOrAChangeOfMainsOrFlag) {
  // The application starts with an all-zero last status, so this first tick raises an event of its
  // own, which is cleared before the real checks.
  Tick(50);
  powerEvents.clear();
  // A drop of 4 from 50 stays under the limit of 5; the later step from 50 to 45 just reaches it.
  Tick(46);
  EXPECT_THAT(powerEvents, IsEmpty());
  Tick(50);  // each status is measured against the last one seen
  EXPECT_THAT(powerEvents, IsEmpty());
  Tick(45);
  EXPECT_THAT(powerEvents, ElementsAre(45));
  Tick(45, /*mains=*/true);
  EXPECT_THAT(powerEvents, ElementsAre(45, 45));
  power->readable = false;  // a status that cannot be read changes nothing
  // If this status were taken, 5 % on battery would raise both an event and a low-battery warning.
  Tick(5);
  EXPECT_THAT(powerEvents, ElementsAre(45, 45));
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(FSAppTest, BatteryTimerPollsTheProviderEveryFiveSecondsAndTellsTheInstrumentOfASleep) {
  // Waits in the pump move the test clock forward by themselves, so seconds of program time pass
  // without real waiting.
  clock.SetAdvanceOnUiThreadWaits(true);
  hooks.nerix = true;
  hooks.connectionType = 2;
  power->status.acLineStatus = 1;
  ASSERT_TRUE(app.StartBatteryTimer());
  PumpMessagesFor(4900);
  EXPECT_EQ(power->polls, 0);
  // The two pumps add up to 5100 ms, which crosses the 5000 ms period once.
  PumpMessagesFor(200);
  EXPECT_EQ(power->polls, 1);
  EXPECT_THAT(powerEvents, ElementsAre(255));  // the first status seen differs from none

  // The machine slept: the provider reports it at the next poll, going off then back.
  power->pending = {PowerEvent::GoingOff, PowerEvent::Back};
  PumpMessagesFor(5000);
  // Only a lower limit: the 5 s wait before the power-on call also runs on the program's clock, so
  // the battery timer may tick again meanwhile.
  EXPECT_GE(power->polls, 2);
  EXPECT_THAT(hooks.log, ElementsAre("ts power off", "ts power on"));
  ASSERT_EQ(hooks.logTimes.size(), 2u);
  EXPECT_EQ(hooks.logTimes[1] - hooks.logTimes[0], 5000u);  // the instrument is told 5 s after the wake-up

  app.StopBatteryTimer();
  const int polls = power->polls;
  // 10000 ms would hold two more periods if the timer were still alive.
  PumpMessagesFor(10000);
  EXPECT_EQ(power->polls, polls);
}

// Type 2 is the radio link and type 1 the cable. 40 and 41 are the answers of the hooks double;
// wherever the instrument is not told, the event number itself comes back.
TEST_F(FSAppTest, PowerEventsReachOnlyANewerInstrumentOnARadioLink) {
  struct Case {
    const char* name;
    bool connected, nerix;
    int type;
    std::intptr_t offResult, onResult;
    std::vector<std::string> log;
  } cases[] = {
      {"newer instrument on radio", true, true, 2, 40, 41, {"ts power off", "ts power on"}},
      {"older instrument", true, false, 2, 0, 1, {}},
      {"cable", true, true, 1, 0, 1, {}},
      {"no instrument", false, true, 2, 0, 1, {}},
  };
  // The power-on event waits before it tells the instrument, so the clock has to advance by itself
  // here.
  clock.SetAdvanceOnUiThreadWaits(true);
  for (const Case& c : cases) {
    hooks.log.clear();
    hooks.tsConnected = c.connected;
    hooks.nerix = c.nerix;
    hooks.connectionType = c.type;
    // A new object for each case starts with the default power state, so nothing carries over from
    // the case before.
    CFSApp local;
    EXPECT_EQ(local.OnPowerEvent(0), c.offResult) << c.name;
    EXPECT_EQ(local.OnPowerEvent(1), c.onResult) << c.name;
    // An event other than 0 and 1 is passed back unchanged, even with a newer instrument on a
    // radio link.
    EXPECT_EQ(local.OnPowerEvent(7), 7) << c.name;
    EXPECT_EQ(hooks.log, c.log) << c.name;
  }
}

// The store sound plays at 0 ms. A cut at 500 ms falls inside the gap and is dropped, not queued;
// at 900 ms the cuts and the fill play. Had the first cut renewed the tick, the two sounds right
// after it would be missing.
TEST_F(FSAppTest, GradeSoundsKeepAGapOf800MillisecondsAfterOtherSounds) {
  app.PlaySoundOfType(kSoundStorePoint);
  clock.Advance(500);
  app.PlaySoundOfType(kSoundCut);  // would cut off the store sound
  EXPECT_THAT(Played(), ElementsAre(0));
  clock.Advance(400);  // 900 ms after it
  app.PlaySoundOfType(kSoundCut);
  app.PlaySoundOfType(kSoundCut);  // grade sounds do not renew the tick
  app.PlaySoundOfType(kSoundFill);
  EXPECT_THAT(Played(), ElementsAre(0, 8, 8, 9));
}

TEST_F(FSAppTest, OnGradeLoopsUntilStoppedAndEachTypePlaysItsSlot) {
  // The last sound tick starts at 0, so the clock is moved beyond the 800 ms gap before the first
  // grade sound.
  clock.Advance(1000);
  app.PlaySoundOfType(kSoundOnGrade);
  app.PlaySoundOfType(kSoundOnGrade);  // already looping
  ASSERT_EQ(sounds->calls.size(), 1u);
  EXPECT_EQ(sounds->calls[0].loop, SoundLoop::Looped);
  app.PlaySoundOfType(kSoundStopLoop);
  app.PlaySoundOfType(kSoundStopLoop);  // nothing loops any more
  EXPECT_THAT(Played(), ElementsAre(10, -1));

  sounds->calls.clear();
  // Eleven types give eight clips: 7 is the silent type, and 13 and -1 are outside the list. Type
  // and slot differ: type 0 plays slot 3, type 3 slot 0 and type 8 slot 7.
  for (int type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 13, -1}) app.PlaySoundOfType(type);
  EXPECT_THAT(Played(), ElementsAre(3, 1, 2, 0, 4, 5, 6, 7));

  // A store-point sound ends the on-grade loop first; so does a cut.
  clock.Advance(1000);
  sounds->calls.clear();
  app.PlaySoundOfType(kSoundOnGrade);
  app.PlaySoundOfType(kSoundStorePoint);
  // The store sound renewed the tick, so without this step the next on-grade sound would be
  // dropped.
  clock.Advance(1000);
  app.PlaySoundOfType(kSoundOnGrade);
  clock.Advance(1000);
  app.PlaySoundOfType(kSoundCut);
  EXPECT_THAT(Played(), ElementsAre(10, -1, 0, 10, -1, 8));
}

TEST_F(FSAppTest, SoundsAskedWithoutAMainWindowPlayOnTheUserInterfaceThread) {
  ShellAppServices backend;
  // Replaces the fixture's recording services for this test only. Declared after the backend, it
  // is undone before the backend is destroyed.
  ScopedAppServices use(backend);
  clock.Advance(1000);
  PlayNotifySound(kSoundSuccess);
  EXPECT_THAT(Played(), ElementsAre(1));
}

// At 10 and 30 the map runs and reports more work. At 20 the busy engine keeps the map from
// running and the answer is false. Counts between the tens skip the map but still ask for more.
TEST_F(FSAppTest, IdleWorkRunsTheMapEveryTenthCountUnlessTheEngineIsBusy) {
  hooks.mapHasWork = true;
  struct Case {
    long count;
    bool busy;
    bool more;
    int mapIdles;
  } cases[] = {
      {0, false, true, 0}, {9, false, true, 0}, {10, false, true, 1}, {15, false, true, 0},
      {20, true, false, 0}, {30, false, true, 1},
  };
  for (const Case& c : cases) {
    hooks.mapIdles = 0;
    // The busy count is shared beyond this test, so each increment is paired with a decrement
    // before the next case.
    if (c.busy) IncrementEngineBusyCount();
    EXPECT_EQ(app.OnIdle(c.count), c.more) << c.count;
    if (c.busy) DecrementEngineBusyCount();
    EXPECT_EQ(hooks.mapIdles, c.mapIdles) << c.count;
  }
  hooks.mapHasWork = false;
  // The map does run at 40, but it has no work left, so idle counting ends.
  EXPECT_FALSE(app.OnIdle(40));
  MSG timer{};
  timer.message = WM_TIMER;
  EXPECT_FALSE(CFSApp::IsIdleMessage(timer));
  timer.message = WM_KEYDOWN;
  EXPECT_TRUE(CFSApp::IsIdleMessage(timer));
}

TEST_F(FSAppTest, DetectorsPauseAndResumeTheGnssOneAndWithBothTheTotalStation) {
  app.PauseDetectors(/*wait=*/true, /*both=*/false);
  app.PauseDetectors(false, true);
  app.ResumeDetectors(false);
  app.ResumeDetectors(true);
  // Each call acts at once, without merging the two pauses. Only the first call waits, and the
  // total station appears only where both was true.
  EXPECT_THAT(hooks.log, ElementsAre("gps pause", "gps wait", "gps pause", "ts pause", "gps resume", "gps resume",
                                     "ts resume"));

  // The settings setters and the document pause and resume both without waiting.
  hooks.log.clear();
  ShellSettingsHooks settingsHooks;
  settingsHooks.PauseAutoDetect();
  settingsHooks.ResumeAutoDetect();
  ShellDocumentServices documentServices;
  documentServices.PauseDetectors();
  documentServices.ResumeDetectors();
  EXPECT_THAT(hooks.log, ElementsAre("gps pause", "ts pause", "gps resume", "ts resume", "gps pause", "ts pause",
                                     "gps resume", "ts resume"));
  settingsHooks.BroadcastNotify(ui::kAppEventDeviceType, 1);
  EXPECT_THAT(otherEvents, ElementsAre(ui::kAppEventDeviceType));
}

// Reports a fixed kind, version pair and verdict, so a test decides by itself whether a component
// fits.
class FixedVersionHandler : public CVersionHandler {
 public:
  FixedVersionHandler(int kind, bool fits, const char16_t* version, const char16_t* required)
      : m_kind(kind), m_fits(fits), m_version(version), m_required(required) {}
  bool GetVersionInfo(CString& name, CString& version, CString& required) override {
    name = u"K4 GNSS";
    version = m_version;
    required = m_required;
    return m_fits;
  }
  int GetKind() override { return m_kind; }

 private:
  int m_kind;
  bool m_fits;
  CString m_version, m_required;
};

TEST_F(FSAppTest, VersionWarningOnlyForAComponentThatDoesNotFitWithBothVersions) {
  // These take the places of the handlers of kinds 2, 3 and 4 that the application starts with;
  // the one of kind 0 remains its own.
  app.AddVersionHandler(std::make_unique<FixedVersionHandler>(2, false, u"3.10", u"4.05"));
  app.AddVersionHandler(std::make_unique<FixedVersionHandler>(3, true, u"5.0", u"4.05"));
  app.AddVersionHandler(std::make_unique<FixedVersionHandler>(4, false, u"", u"1.22"));
  gAllSites.VersionCheck.ShowWarning = true;
  for (int kind : {0, 2, 3, 4}) app.ShowVersionWarnings(kind);
  EXPECT_THAT(hooks.log, ElementsAre("version warning 2 K4 GNSS 3.10 4.05"));
  gAllSites.VersionCheck.ShowWarning = false;
  app.ShowVersionWarnings(2);
  // Still the one entry from before: with the setting off, the handler of kind 2 that just warned
  // stays quiet.
  EXPECT_EQ(hooks.log.size(), 1u);
}

TEST_F(FSAppTest, TimedPumpHandlesMessagesAndEndsWhenTheTestClockPassesItsTime) {
  // The pump waits on the program's clock: another thread moving the test clock ends it.
  clock.SetAdvanceOnUiThreadWaits(false);
  int handled = 0;
  // Without a window the system chooses the timer's id, so the returned value is needed to end it.
  const UINT_PTR timer = SetTimer(nullptr, 0, 300, nullptr);
  std::thread mover([this] {
    // Waiting until the pump blocks makes sure it has fixed its end time before the clock moves.
    // The first step of 400 ms makes the 300 ms timer due; the second brings the total to 1100 ms,
    // past the 1000 asked for.
    ASSERT_TRUE(TestClock::WaitForBlockedThreads(1));
    clock.Advance(400);
    ASSERT_TRUE(TestClock::WaitForBlockedThreads(1));
    clock.Advance(700);
  });
  const int hook = ui::AddMessageHook([&handled](MSG& msg) {
    if (msg.message == WM_TIMER) ++handled;
    return false;
  });
  PumpMessagesFor(1000);
  mover.join();
  // The hook refers to the local counter, so it must be removed before the test returns.
  ui::RemoveMessageHook(hook);
  KillTimer(nullptr, timer);
  EXPECT_GE(handled, 1);
}

TEST_F(FSAppTest, MarkerFilesAreFilesBesideTheProgram) {
  // The process id keeps test processes running side by side from the same folder off each other's
  // file.
  const CString name = u"ShellTestMarker-" + CString::FromUtf8(std::to_string(::getpid())) + u".txt";
  EXPECT_FALSE(MarkerFileExists(name));
  const std::string path = (GetExeFolder() + name).ToUtf8();
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // looked for.
  std::ofstream(path) << "on";
  EXPECT_TRUE(MarkerFileExists(name));
  std::remove(path.c_str());
}

class PauseCounter : public DocumentServices {
 public:
  void EndGpsUpdatePause() override { ++ends; }
  int ends = 0;
};

// No services are passed, so the call falls back to the installed counter. The first call clears
// the flag, and the second finds it false and does nothing.
TEST_F(FSAppTest, StartupGpsPauseEndsOnce) {
  PauseCounter counter;
  DocumentServices* previous = SetDocumentServices(&counter);
  bool armed = true;
  EndStartupGpsPause(armed);
  EndStartupGpsPause(armed);
  // The counter is a local object, so the previous services go back before it is destroyed.
  SetDocumentServices(previous);
  EXPECT_FALSE(armed);
  EXPECT_EQ(counter.ends, 1);
}

}  // namespace
}  // namespace marvek::shell::testing
