// The instrument detectors: their pause counts and the application events they raise, the
// standing hold, no probe while paused or stopping and a stop within one wake on the test clock;
// the probes against ports mapped to pseudo-terminals (the receiver library's simulator answering
// as a receiver, each port offered to the total station); the controller's serial ports; and the
// rover session against the simulator with a recording dial-up provider.

#include "app/gnss/Detectors.h"

#include <gmock/gmock.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/InternetConnection.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/PositionService.h"
#include "app/gnss/ReceiverSession.h"
#include "app/gnss/tests/PtyRover.h"
#include "app/ui/AppNotify.h"
#include "platform/core/Clock.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/settings/SettingsStore.h"
#include "platform/testing/LanguageTexts.h"

namespace {

using marvek::gnss::CAutoDetectThread;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Notified = std::pair<unsigned, std::intptr_t>;

class NotifyRecorder {
 public:
  NotifyRecorder() { marvek::ui::RegisterNotify(&Record, this); }
  ~NotifyRecorder() { marvek::ui::UnregisterNotify(&Record, this); }
  std::vector<Notified> events;

 private:
  static void Record(unsigned event, void* data, void* context) {
    static_cast<NotifyRecorder*>(context)->events.push_back({event, reinterpret_cast<std::intptr_t>(data)});
  }
};

// Waits (bounded, real time) until `done` holds.
template <class Done>
bool Eventually(Done done) {
  for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return done();
}

TEST(AutoDetectThread, PausesAndResumesCountAndTellTheApplicationAtTheirSteps) {
  struct Case {
    int kind;
    unsigned paused, resumed;
  };
  for (const Case c : {Case{CAutoDetectThread::kGnss, 1, 2}, Case{CAutoDetectThread::kTotalStation, 3, 4}}) {
    SCOPED_TRACE(c.kind);
    NotifyRecorder notify;
    CAutoDetectThread detector(c.kind, [](CAutoDetectThread&, HANDLE) {});
    detector.Pause();
    detector.Pause();
    EXPECT_EQ(detector.PauseCount(), 2);
    EXPECT_THAT(notify.events, ElementsAre(Notified{c.paused, 1}));
    detector.Resume();
    EXPECT_THAT(notify.events, ElementsAre(Notified{c.paused, 1}));
    detector.Resume();
    EXPECT_THAT(notify.events, ElementsAre(Notified{c.paused, 1}, Notified{c.resumed, 0}));
    detector.Resume();  // below 0: no event
    EXPECT_EQ(detector.PauseCount(), -1);
    EXPECT_EQ(notify.events.size(), 2u);
    detector.Pause();  // back to 0: no step from 0 to 1
    EXPECT_EQ(notify.events.size(), 2u);

    notify.events.clear();
    CAutoDetectThread held(c.kind, [](CAutoDetectThread&, HANDLE) {});
    marvek::gnss::HoldDetector(held);
    EXPECT_EQ(held.StandingPauseCount(), 1);
    EXPECT_EQ(held.PauseCount(), 1);
    EXPECT_THAT(notify.events, ElementsAre(Notified{c.paused, 1}));
  }
}

TEST(AutoDetectThread, ProbesOncePerWakeOnlyWhileNotPausedAndStopsWithinOneWake) {
  marvek::TestClock clock;
  marvek::ScopedClock scoped(clock);
  std::atomic<int> probes{0};
  HANDLE seenCancel = nullptr;
  CAutoDetectThread detector(CAutoDetectThread::kGnss, [&](CAutoDetectThread&, HANDLE cancel) {
    seenCancel = cancel;
    ++probes;
  });
  detector.Start();
  const auto wake = [&] {
    ASSERT_TRUE(marvek::TestClock::WaitForBlockedThreads(1));
    clock.Advance(CAutoDetectThread::kWakeMs);
  };
  wake();
  ASSERT_TRUE(Eventually([&] { return probes == 1; }));
  EXPECT_NE(seenCancel, nullptr);
  detector.Pause();
  wake();
  wake();
  EXPECT_TRUE(Eventually([&] { return detector.ProbePasses() == 1; }));
  EXPECT_EQ(probes, 1);
  detector.Resume();
  wake();
  ASSERT_TRUE(Eventually([&] { return probes == 2; }));
  detector.WaitUntilIdle();
  EXPECT_FALSE(detector.IsProbing());
  // The stop wakes the thread at once: no clock time passes.
  ASSERT_TRUE(marvek::TestClock::WaitForBlockedThreads(1));
  detector.Stop();
  EXPECT_EQ(probes, 2);
  detector.Start();  // a stopped detector does not start again
  EXPECT_FALSE(detector.IsRunning());
}

TEST(AutoDetectThread, AStopEndsAProbeAsleepOnAClockThatOnlyTheUserInterfaceThreadsWaitsMove) {
  // The headless program's clock: the user-interface thread's timed waits move it, nothing else.
  marvek::TestClock clock;
  clock.SetAdvanceOnUiThreadWaits(true);
  marvek::ScopedClock scoped(clock);
  std::atomic<bool> probing{false};
  CAutoDetectThread detector(CAutoDetectThread::kGnss, [&](CAutoDetectThread&, HANDLE) {
    probing = true;
    Sleep(30000);  // a port that is slow to open
  });
  detector.Start();
  ASSERT_TRUE(marvek::TestClock::WaitForBlockedThreads(1));
  clock.Advance(CAutoDetectThread::kWakeMs);
  ASSERT_TRUE(Eventually([&] { return probing.load(); }));
  ASSERT_TRUE(marvek::TestClock::WaitForBlockedThreads(1));
  detector.Stop();
  EXPECT_FALSE(detector.IsRunning());
}

// ---- probes and ports ---------------------------------------------------------------------------

// The port map and the machine's serial ports as a fixture: empty at the start (other tests map
// their pseudo-terminals) and taken away after each test.
class PortsTest : public ::testing::Test {
 protected:
  PortsTest() { Clear(); }
  ~PortsTest() override { Clear(); }
  static void Clear() {
    for (marvek::SettingsHive hive : {marvek::SettingsHive::kCurrentUser, marvek::SettingsHive::kLocalMachine})
      for (std::u16string_view path : {u"SOFTWARE\\Marvek\\SerialPorts", u"hardware\\devicemap\\serialcomm"})
        if (auto key = marvek::SettingsKey::Open(hive, path))
          for (const marvek::SettingsValue& value : key->Values()) key->DeleteValue(value.name);
  }
  static void Set(marvek::SettingsHive hive, std::u16string_view path, std::u16string name, std::u16string text) {
    auto key = marvek::SettingsKey::Open(hive, path, true);
    ASSERT_TRUE(key && key->SetString(name, text));
  }
};

TEST_F(PortsTest, SerialPortsComeFromTheMachinesListAndThePortMapSortedWithoutDuplicates) {
  std::vector<int> numbers;
  std::vector<CString> names;
  EXPECT_EQ(marvek::gnss::EnumerateSerialPorts(numbers, names), 0);
  EXPECT_THAT(numbers, IsEmpty());

  using marvek::SettingsHive;
  Set(SettingsHive::kLocalMachine, u"hardware\\devicemap\\serialcomm", u"\\Device\\Serial1", u"COM4");
  Set(SettingsHive::kLocalMachine, u"hardware\\devicemap\\serialcomm", u"\\Device\\Serial0", u"COM12");
  Set(SettingsHive::kLocalMachine, u"hardware\\devicemap\\serialcomm", u"\\Device\\Modem", u"COMx");  // no number
  Set(SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\SerialPorts", u"COM7", u"/dev/pts/9");
  Set(SettingsHive::kLocalMachine, u"SOFTWARE\\Marvek\\SerialPorts", u"COM4", u"/dev/ttyUSB0");  // a duplicate
  ASSERT_EQ(marvek::gnss::EnumerateSerialPorts(numbers, names), 3);
  EXPECT_THAT(numbers, ElementsAre(4, 7, 12));
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].ToUtf8(), "COM4");
  EXPECT_EQ(names[2].ToUtf8(), "COM12");
}

// Sees every port offered to the total-station probe.
class RecordingTsServices : public marvek::gnss::GnssTsServices {
 public:
  bool ProbePort(int port, HANDLE cancel, bool newerDriver) override {
    offered.push_back({port, newerDriver});
    cancels.push_back(cancel);
    return port == answering;
  }
  std::vector<std::pair<int, bool>> offered;
  std::vector<HANDLE> cancels;
  int answering = 0;
};

TEST_F(PortsTest, EachPortIsOfferedToTheTotalStationUntilOneAnswers) {
  Set(marvek::SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\SerialPorts", u"COM3", u"/dev/null");
  Set(marvek::SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\SerialPorts", u"COM5", u"/dev/null");
  RecordingTsServices services;
  marvek::gnss::GnssTsServices* previous = marvek::gnss::SetGnssTsServices(&services);
  CAutoDetectThread detector(CAutoDetectThread::kTotalStation, [](CAutoDetectThread&, HANDLE) {});
  marvek::Event cancel(marvek::EventReset::Manual);
  marvek::gnss::CDetectOnPortThread::ProbeForTotalStation(detector, cancel.Handle());
  EXPECT_THAT(services.offered, ElementsAre(std::pair{3, false}, std::pair{5, false}));
  EXPECT_THAT(services.cancels, ElementsAre(cancel.Handle(), cancel.Handle()));
  EXPECT_EQ(detector.PauseCount(), 0);
  services.offered.clear();
  services.answering = 3;
  marvek::gnss::CDetectOnPortThread::ProbeForTotalStation(detector, cancel.Handle());
  EXPECT_THAT(services.offered, ElementsAre(std::pair{3, false}));
  EXPECT_EQ(detector.PauseCount(), 1);  // found: the detector pauses
  marvek::gnss::SetGnssTsServices(previous);
}

// The connected receiver's port is not offered to the total station: the instrument library
// would spend its search there opening a port the receiver holds. Once the receiver is given up,
// every port is offered again.
TEST_F(PortsTest, TheConnectedReceiversPortIsNotOfferedToTheTotalStation) {
  ResetGnssState();
  Set(marvek::SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\SerialPorts", u"COM3", u"/dev/null");
  Set(marvek::SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\SerialPorts", u"COM9", u"/dev/null");
  PtyRover rover;
  rover.Connect(7);
  EXPECT_EQ(GnssReceiverPort(), 7);
  RecordingTsServices services;
  marvek::gnss::GnssTsServices* previous = marvek::gnss::SetGnssTsServices(&services);
  CAutoDetectThread detector(CAutoDetectThread::kTotalStation, [](CAutoDetectThread&, HANDLE) {});
  marvek::Event cancel(marvek::EventReset::Manual);
  marvek::gnss::CDetectOnPortThread::ProbeForTotalStation(detector, cancel.Handle());
  EXPECT_THAT(services.offered, ElementsAre(std::pair{3, false}, std::pair{9, false}));
  SetGnssReceiver(nullptr);
  EXPECT_EQ(GnssReceiverPort(), 0);
  services.offered.clear();
  marvek::gnss::CDetectOnPortThread::ProbeForTotalStation(detector, cancel.Handle());
  EXPECT_THAT(services.offered, ElementsAre(std::pair{3, false}, std::pair{7, false}, std::pair{9, false}));
  marvek::gnss::SetGnssTsServices(previous);
}

// Records the receivers found.
struct FoundReceivers {
  static void Handler(int event, std::intptr_t data, void* context) {
    static_cast<FoundReceivers*>(context)->events.push_back({event, data});
  }
  std::vector<std::pair<int, std::intptr_t>> events;
};

TEST_F(PortsTest, TheSimulatorOnAPortAnswersAsAReceiverAndReachesTheHandlers) {
  ResetGnssState();
  ResetSiteSettings();
  PtyRover rover;  // its port mapped, no connection made
  ASSERT_TRUE(rover.pty.Start(7));
  canned::InstallAll(rover.pty.Simulator());
  rtkInitializeDLL();
  FoundReceivers found;
  marvek::gnss::AddGpsHandler(&FoundReceivers::Handler, &found);
  CAutoDetectThread detector(CAutoDetectThread::kGnss, [](CAutoDetectThread&, HANDLE) {});
  marvek::Event cancel(marvek::EventReset::Manual);
  marvek::gnss::CDetectOnPortThread::ProbeForReceiver(detector, cancel.Handle());
  ASSERT_EQ(found.events.size(), 1u);
  EXPECT_EQ(found.events[0].first, 0);
  void* receiver = reinterpret_cast<void*>(found.events[0].second);
  ASSERT_NE(receiver, nullptr);
  EXPECT_EQ(rtkGetReceiverModel(static_cast<RTK_HRECEIVER>(receiver)) >= 0, true);
  EXPECT_EQ(detector.PauseCount(), 1);
  rtkUnUseObject(receiver);  // the handler's reference
  marvek::gnss::RemoveGpsHandler(&FoundReceivers::Handler, &found);
  EXPECT_EQ(marvek::gnss::GpsHandlerCount(), 0);

  // A cancelled probe offers nothing.
  cancel.Set();
  marvek::gnss::AddGpsHandler(&FoundReceivers::Handler, &found);
  marvek::gnss::CDetectOnPortThread::ProbeForReceiver(detector, cancel.Handle());
  EXPECT_EQ(found.events.size(), 1u);
  marvek::gnss::RemoveGpsHandler(&FoundReceivers::Handler, &found);
  rtkCleanupDLL();
}

// The settings text of a Bluetooth connection, as the site remembers it (the library started).
std::u16string RememberedBluetoothText() {
  const std::uint64_t address = 0x001BDC0F4A21;
  void* bluetooth = rtkCreateBtConnection(&address, 0);
  if (bluetooth == nullptr) return {};
  char16_t text[512] = {};
  const bool read = rtkGetConnectionSettings(bluetooth, text, 512) == 1;
  rtkUnUseObject(bluetooth);
  return read ? std::u16string(text) : std::u16string();
}

TEST_F(PortsTest, TheRememberedBluetoothDeviceIsTheHandlersToReach) {
  ResetSiteSettings();
  rtkInitializeDLL();
  const std::u16string remembered = RememberedBluetoothText();
  ASSERT_FALSE(remembered.empty());
  gSite.LastRoverSetup.ConnectionInfo = remembered.c_str();
  FoundReceivers found;
  marvek::gnss::AddGpsHandler(&FoundReceivers::Handler, &found);
  CAutoDetectThread detector(CAutoDetectThread::kGnss, [](CAutoDetectThread&, HANDLE) {});
  marvek::Event cancel(marvek::EventReset::Manual);
  marvek::gnss::CDetectOnPortThread::ProbeForReceiver(detector, cancel.Handle());
  marvek::gnss::RemoveGpsHandler(&FoundReceivers::Handler, &found);
  ResetSiteSettings();
  rtkCleanupDLL();
  EXPECT_THAT(found.events, ElementsAre(std::pair<int, std::intptr_t>{8, 0}));
  EXPECT_EQ(detector.PauseCount(), 1);
}

// While the program has its receiver, the receiver pass looks for no other: a second receiver on
// a port would take the rover's place, the remembered Bluetooth device would be reached again on
// every pass, and an identity wait on another port keeps that port (a total station's cable)
// from its own detector. Once the receiver is given up, the pass finds them again.
TEST_F(PortsTest, WhileAReceiverIsConnectedTheReceiverPassLooksForNoOther) {
  struct Case {
    const char* offered;
    bool bluetooth;
    int event;
  };
  for (const Case& c : {Case{"a second receiver on COM9", false, 0}, Case{"the remembered Bluetooth device", true, 8}}) {
    SCOPED_TRACE(c.offered);
    ResetGnssState();
    ResetSiteSettings();
    PtyRover rover;
    rover.Connect(7);  // the program's receiver
    PtyReceiver other;
    ASSERT_TRUE(other.Start(9));
    canned::InstallAll(other.Simulator());
    if (c.bluetooth) gSite.LastRoverSetup.ConnectionInfo = RememberedBluetoothText().c_str();
    FoundReceivers found;
    marvek::gnss::AddGpsHandler(&FoundReceivers::Handler, &found);
    CAutoDetectThread detector(CAutoDetectThread::kGnss, [](CAutoDetectThread&, HANDLE) {});
    marvek::Event cancel(marvek::EventReset::Manual);

    marvek::gnss::CDetectOnPortThread::ProbeForReceiver(detector, cancel.Handle());
    EXPECT_THAT(found.events, IsEmpty());
    EXPECT_EQ(detector.PauseCount(), 0);
    EXPECT_THAT(other.Simulator().Received(), IsEmpty());  // its port was not even opened

    SetGnssReceiver(nullptr);  // the rover given up (the test's rover still holds COM7)
    marvek::gnss::CDetectOnPortThread::ProbeForReceiver(detector, cancel.Handle());
    ASSERT_EQ(found.events.size(), 1u);
    EXPECT_EQ(found.events[0].first, c.event);
    EXPECT_EQ(detector.PauseCount(), 1);
    if (c.event == 0) rtkUnUseObject(reinterpret_cast<void*>(found.events[0].second));
    marvek::gnss::RemoveGpsHandler(&FoundReceivers::Handler, &found);
    ResetSiteSettings();
  }
}

// ---- the rover session --------------------------------------------------------------------------

class RecordingDialup : public marvek::DialupProvider {
 public:
  bool FindActiveConnection() override { return active; }
  void HangUp() override { ++hangUps; }
  bool active = false;
  int hangUps = 0;
};

class RoverSessionTest : public ::testing::Test {
 protected:
  RoverSessionTest() {
    ResetGnssState();
    ResetSiteSettings();
    TheGpsPositionService().Reset();
    m_previousDialup = marvek::SetDialupProvider(&dialup);
  }
  ~RoverSessionTest() override {
    marvek::SetDialupProvider(m_previousDialup);
    TheGpsPositionService().Reset();
    ResetGnssState();
  }
  marvek::testing::ScopedLanguageFile texts;
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices useApp{app};
  RecordingDialup dialup;

 private:
  marvek::DialupProvider* m_previousDialup = nullptr;
};

TEST_F(RoverSessionTest, AFoundReceiverBecomesTheRoverWithThePositionServiceAndItsEndReleasesIt) {
  PtyRover rover;
  ASSERT_NO_FATAL_FAILURE(rover.Connect(7));
  RTK_HRECEIVER receiver = rover.receiver;
  SetGnssReceiver(nullptr);  // found by the detector, not yet the program's
  gSite.LastRoverSetup.CorrectionMethod = 10;
  SetInstrumentKind(1);  // a total station was the field instrument
  ASSERT_TRUE(marvek::gnss::StartGpsRoverSession(false, 1, receiver));
  EXPECT_EQ(GnssReceiver(), receiver);
  EXPECT_EQ(InstrumentKind(), 0) << "measuring takes the receiver's positions";
  EXPECT_EQ(GpsConnectionState(), 5);
  EXPECT_TRUE(GpsRoverFlag());
  EXPECT_FALSE(IsGpsUsingNmea());
  EXPECT_TRUE(IsGpsPositionServiceRunning());
  EXPECT_TRUE(app.messages().empty());

  // Connected again only: the notice, no new checks.
  ASSERT_TRUE(marvek::gnss::StartGpsRoverSession(true, 0, receiver));
  ASSERT_EQ(app.messages().size(), 1u);
  EXPECT_EQ(app.messages()[0].text, LoadResString(7084));

  // The end: no dial-up link, nothing hung up; the receiver is no longer the program's.
  marvek::gnss::DisconnectGpsReceiver(false, true);
  EXPECT_EQ(GnssReceiver(), nullptr);
  EXPECT_FALSE(IsGpsPositionServiceRunning());
  EXPECT_FALSE(GpsRoverFlag());
  EXPECT_EQ(dialup.hangUps, 0);
  // The test's own reference stays good for its teardown.
  EXPECT_GE(rtkGetReceiverModel(receiver), 0);

  // A session ended with an open dial-up link hangs it up when asked.
  ASSERT_TRUE(marvek::gnss::StartGpsRoverSession(false, 1, receiver));
  dialup.active = true;
  marvek::gnss::DisconnectGpsReceiver(true, true);
  EXPECT_EQ(dialup.hangUps, 1);
  ASSERT_TRUE(marvek::gnss::StartGpsRoverSession(false, 1, receiver));
  marvek::gnss::DisconnectGpsReceiver(false, false);
  EXPECT_EQ(dialup.hangUps, 1);
}

// The menus' rover set-up names no receiver: the one connected already (the site remembering
// none) is set up as the rover again, with the position service.
TEST_F(RoverSessionTest, WithoutAReceiverNamedTheConnectedOneBecomesTheRoverAgain) {
  PtyRover rover;
  ASSERT_NO_FATAL_FAILURE(rover.Connect(7));
  RTK_HRECEIVER receiver = rover.receiver;
  SetGnssReceiver(nullptr);
  ASSERT_TRUE(marvek::gnss::StartGpsRoverSession(false, 1, receiver));
  StopGpsPositionService();
  SetInstrumentKind(1);
  ASSERT_TRUE(gSite.LastRoverSetup.ConnectionInfo.IsEmpty());
  ASSERT_TRUE(marvek::gnss::StartGpsRoverSession(false, 0, nullptr));
  EXPECT_EQ(GnssReceiver(), receiver);
  EXPECT_EQ(InstrumentKind(), 0);
  EXPECT_TRUE(IsGpsPositionServiceRunning());
  marvek::gnss::DisconnectGpsReceiver(false, false);
  EXPECT_EQ(GnssReceiver(), nullptr);
  EXPECT_GE(rtkGetReceiverModel(receiver), 0) << "the test's own reference stays good";
}

TEST_F(RoverSessionTest, WithoutAReceiverOrARememberedConnectionTheSessionFails) {
  EXPECT_FALSE(marvek::gnss::StartGpsRoverSession(false, 0, nullptr));
  EXPECT_EQ(GnssReceiver(), nullptr);
  EXPECT_FALSE(IsGpsPositionServiceRunning());
}

}  // namespace
