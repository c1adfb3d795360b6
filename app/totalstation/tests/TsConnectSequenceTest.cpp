// Bringing a link up from the controller: an older instrument on the serial ports with its
// passes and questions (against the simulated instrument over its pseudo-terminal), the
// auto-connect's attempts, Cancel and the instrument found as it came, the remote switch, and the
// Bluetooth scan's retry and a scan that ignores Cancel.

#include "app/totalstation/TsConnectSequence.h"

#include <gmock/gmock.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/totalstation/TsConnect.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsLibrary.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "libs/stationlink/export/Stationlink.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- an older instrument on the serial ports ----

class SerialPortsTest : public tstest::InstrumentTest {
 protected:
  // The library started for a cable link on COM7, the instrument of `scene` served there.
  void Serve(const std::string& scene) {
    std::string error;
    instrument = std::make_unique<stationlink::PtyInstrument>(scene, &error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(instrument->Start(tstest::kPort));
    gAllSites.General.LastUsedComPort = tstest::kPort;
    ASSERT_TRUE(TsInitializeDLL(nullptr, 1, 1, tstest::kPort, false, false, false, false));
    gAllSites.TotalStation.ShowAtmosphericCorrectionsOnStartup = false;
  }
  void TearDown() override {
    TsDestroyDLL();
    InstrumentTest::TearDown();
  }
  // Connects the last used port over a cable with one pass left; the clock's time it took.
  std::uint64_t ConnectCable(bool& connected) {
    return tstest::DriveClockUntilDone(clock, [&] { connected = ConnectTsOverSerialPorts(false, 6014, false, 1); });
  }
  std::vector<CString> Texts() const { return tstest::MessageTexts(app); }

  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};
};

TEST_F(SerialPortsTest, AnInstrumentOnTheLastUsedPortIsStarted) {
  Serve("profile 0\n");
  bool connected = false;
  ConnectCable(connected);
  EXPECT_TRUE(connected);
  ASSERT_TRUE(CTsManager::HasCurrentConnection());
  EXPECT_FALSE(CTsManager::IsRadioLink());
  EXPECT_EQ(Sent("INIT"), 1);
  EXPECT_THAT(Texts(), IsEmpty());
}

TEST_F(SerialPortsTest, ARefusedStartFreesThePortForTheRetry) {
  Serve("profile 0\n");
  Sim().RefuseCommand("INIT", 5);
  app.Answer(IDYES);
  bool connected = false;
  ConnectCable(connected);
  EXPECT_TRUE(connected) << "the second try finds the port free";
  EXPECT_EQ(Sent("INIT"), 2);
  ASSERT_EQ(app.messages().size(), 1u);
  EXPECT_EQ(app.messages()[0].text, LoadResString(16016));
  EXPECT_EQ(app.messages()[0].yesLabel, LoadResString(12006)) << "Yes retries";
}

TEST_F(SerialPortsTest, PassesAndTheQuestionWhenNoInstrumentAnswers) {
  Serve("profile 0\n");
  Sim().SetSilent(true);
  app.Answer(IDNO);
  bool connected = true;
  const std::uint64_t once = ConnectCable(connected);
  EXPECT_FALSE(connected);
  EXPECT_THAT(Texts(), ElementsAre(LoadResString(6015)));
  app.Clear();
  app.Answer(IDYES);
  app.Answer(IDNO);
  const std::uint64_t withYes = ConnectCable(connected);
  EXPECT_FALSE(connected);
  EXPECT_THAT(Texts(), ElementsAre(LoadResString(6015), LoadResString(6015)));
  // Each try waits the library's time for an answer: two tries, then two more after Yes.
  EXPECT_GT(withYes, once + once / 2);
  EXPECT_LT(withYes, once * 2 + once / 2);
  EXPECT_FALSE(CTsManager::HasCurrentConnection());
}

TEST(BluetoothNames, TheWantedNameOrTheMakersWordBeforeIt) {
  const struct {
    const char16_t* name;
    bool matches;
  } cases[] = {{u"1234", true},         {u"corvane 1234", false}, {u"Corvane 1234", true},
               {u"Corvane  1234 ", true}, {u"XCorvane1234", true},  {u"Corvane 12345", false},
               {u"Other 1234", false},   {u"Corvane", false}};
  for (const auto& c : cases) EXPECT_EQ(BluetoothNameMatches(CString(c.name), CString(u"1234")), c.matches) << (&c - cases);
}

// ---- the auto-connect ----

// A library whose search the test scripts: it finds an instrument after `findsAfterMs` of the
// clock (never when 0), or gives up at once; the instrument found notes its deletion.
class ScriptedLibrary : public TSLibrary {
 public:
  bool Initialize() override { return true; }
  void Shutdown() override {}
  TSConnection* AutoConnect(int port, HANDLE cancelEvent, bool newer) override {
    ++searches;
    ports.push_back(port);
    newerFlags.push_back(newer);
    if (onSearch) onSearch();
    const ULONGLONG end = GetTickCount64() + (findsAfterMs ? findsAfterMs : 1500);
    while (GetTickCount64() < end) {
      if (!ignoresCancel && WaitForSingleObject(cancelEvent, 0) == WAIT_OBJECT_0) return nullptr;
      Sleep(10);
    }
    if (!findsAfterMs) return nullptr;
    return new Found(this);
  }
  class Found : public TSDebugConnection {
   public:
    explicit Found(ScriptedLibrary* library) : TSDebugConnection(3, true, true), m_library(library) {}
    ~Found() override { ++m_library->deleted; }
    bool Close() override {
      ++m_library->closed;
      return true;
    }
   private:
    ScriptedLibrary* m_library;
  };

  std::atomic<int> searches{0}, deleted{0}, closed{0};
  std::vector<int> ports;
  std::vector<bool> newerFlags;
  DWORD findsAfterMs = 0;
  bool ignoresCancel = false;
  std::function<void()> onSearch;
};

class AutoConnectTest : public marvek::testing::DialogTest {
 protected:
  AutoConnectTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    CTsManager::Reset();
    ResetAllSitesSettings();
    gAllSites.TotalStation.ShowAtmosphericCorrectionsOnStartup = false;
    library = new ScriptedLibrary;
    CTsManager::AddLibrary(library);
  }
  ~AutoConnectTest() override {
    CTsManager::Reset();
    ResetAllSitesSettings();
  }
  // Presses Cancel in the search's dialog once it shows.
  static void PressCancelOfTheSearch() {
    const CString title = LoadResString(5277);
    HWND dialog = nullptr;
    tstest::WaitUntil([&] { return (dialog = FindWindow(nullptr, title.GetString())) != nullptr; });
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  }

  ScriptedLibrary* library = nullptr;
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};
};

TEST_F(AutoConnectTest, TheFoundInstrumentBecomesCurrentAndIsStarted) {
  library->findsAfterMs = 2500;
  bool cancelled = true;
  EXPECT_TRUE(CTsManager::AutoConnect(cancelled, false, false, false));
  EXPECT_FALSE(cancelled);
  ASSERT_NE(CTsManager::CurrentConnection(), nullptr);
  EXPECT_TRUE(TsStartup().startupDone) << "started";
  EXPECT_THAT(library->ports, ElementsAre(1));
  EXPECT_THAT(library->newerFlags, ElementsAre(true));
}

TEST_F(AutoConnectTest, AttemptsWithoutAnInstrument) {
  bool cancelled = true;
  EXPECT_FALSE(CTsManager::AutoConnect(cancelled, false, false, false));
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(library->searches, 3);
  EXPECT_FALSE(CTsManager::AutoConnect(cancelled, true, false, false));
  EXPECT_EQ(library->searches, 5) << "two attempts of a long wait";
}

TEST_F(AutoConnectTest, CancelAnswersCancelledAndAnInstrumentFoundMeanwhileIsGivenUp) {
  library->onSearch = [] { PressCancelOfTheSearch(); };
  bool cancelled = false;
  EXPECT_FALSE(CTsManager::AutoConnect(cancelled, false, false, false));
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(library->searches, 1);

  // The search finds its instrument although Cancel came: the link is closed, nothing is kept.
  library->ignoresCancel = true;
  library->findsAfterMs = 1500;
  EXPECT_FALSE(CTsManager::AutoConnect(cancelled, false, false, false));
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(library->closed, 1);
  EXPECT_EQ(library->deleted, 1);
  EXPECT_FALSE(CTsManager::HasCurrentConnection());
}

// ---- the remote switch ----

// A robotic instrument that is not simulated: the switch gives it up.
class RealInstrument : public TSDebugConnection {
 public:
  RealInstrument() : TSDebugConnection(0, true, true) {}
  bool IsSimulated() override { return false; }
  bool PowerOffInstrument(bool leaving) override {
    powerOffs.push_back(leaving);
    return true;
  }
  std::vector<bool> powerOffs;
};

class RemoteSwitchTest : public AutoConnectTest {};

TEST_F(RemoteSwitchTest, MachineControlNeverReconnects) {
  auto* instrument = tstest::MakeCurrentInstrument<RealInstrument>();
  EXPECT_TRUE(SwitchTsRemoteMode(true, true));
  EXPECT_THAT(tstest::MessageTexts(app), ElementsAre(LoadResString(6797)));
  EXPECT_FALSE(CTsManager::HasCurrentConnection()) << "given up, not connected again";
  EXPECT_EQ(library->searches, 0);
  (void)instrument;
}

TEST_F(RemoteSwitchTest, ACancelledSwitchTakesTheChosenDirectLink) {
  auto* simulated = tstest::MakeCurrentInstrument<TSDebugConnection>(3, true, true);
  simulated->SetRemote(false);
  CTsManager::SetRadioLink(false);
  app.Answer(IDCANCEL);  // not to remote operation after all
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press('2'); });  // Bluetooth
  EXPECT_TRUE(SwitchTsRemoteMode(true, false));
  EXPECT_THAT(tstest::MessageTexts(app), ElementsAre(LoadResString(5875)));
  EXPECT_EQ(CTsManager::CurrentConnection(), simulated) << "the simulated instrument stays";
  EXPECT_FALSE(CTsManager::IsRadioLink());

  app.Clear();
  app.Answer(IDOK);
  EXPECT_TRUE(SwitchTsRemoteMode(true, false));
  EXPECT_TRUE(CTsManager::IsRadioLink());
  EXPECT_TRUE(simulated->IsRadioLink());

  CTsManager::Reset();
  app.Clear();
  EXPECT_FALSE(SwitchTsRemoteMode(false, false));
  EXPECT_THAT(tstest::MessageTexts(app), ElementsAre(LoadResString(5870)));
}

// ---- the Bluetooth scan ----

// The controller's Bluetooth scan, failing or blocking (ignoring Cancel) until released, and its
// radio's cycles.
struct ScriptedScan {
  bool Scan(TS_BLUETOOTHDEVICES& devices, void*) {
    ++scans;
    if (!blocks) return false;
    if (onBlock) onBlock();
    std::unique_lock<std::mutex> lock(mutex);
    released.wait(lock, [&] { return release; });
    devices.count = 0;  // the worker writes the state it shares after the wait gave up
    finished = true;
    return true;
  }
  std::atomic<int> scans{0}, cycles{0};
  bool blocks = false;
  std::function<void()> onBlock;
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  std::atomic<bool> finished{false};
};

class BluetoothScanTest : public marvek::testing::DialogTest {
 protected:
  BluetoothScanTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    SetTsConnectServices({.scanBluetooth = [s = scan](TS_BLUETOOTHDEVICES& d, void* c) { return s->Scan(d, c); },
                          .cycleBluetoothRadio = [s = scan] { ++s->cycles; }});
  }
  ~BluetoothScanTest() override { SetTsConnectServices({}); }

  std::shared_ptr<ScriptedScan> scan = std::make_shared<ScriptedScan>();
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};
};

TEST_F(BluetoothScanTest, TwoFailuresCycleTheRadioOnceThenTheMessage) {
  TS_BLUETOOTHDEVICES devices{};
  EXPECT_FALSE(ScanBluetoothDevices(devices));
  EXPECT_EQ(scan->scans, 2);
  EXPECT_EQ(scan->cycles, 1);
  EXPECT_THAT(tstest::MessageTexts(app), ElementsAre(LoadResString(5424)));
  EXPECT_THAT(app.sounds(), ElementsAre(6));
}

TEST_F(BluetoothScanTest, AScanThatIgnoresCancelIsLeftToFinishOnItsOwn) {
  scan->blocks = true;
  const CString title = LoadResString(7060);
  scan->onBlock = [&] {
    HWND status = nullptr;
    tstest::WaitUntil([&] { return (status = FindWindow(nullptr, title.GetString())) != nullptr; });
    PostMessage(status, WM_COMMAND, IDCANCEL, 0);
  };
  const CString previous = BeginConnectStatus(title, LoadResString(5423));
  TS_BLUETOOTHDEVICES devices{};
  EXPECT_FALSE(ScanBluetoothDevices(devices));
  EndConnectStatus(previous);
  EXPECT_THAT(tstest::MessageTexts(app), ElementsAre(LoadResString(6227)));
  EXPECT_FALSE(scan->finished) << "still scanning after the 40 s";
  {
    std::lock_guard<std::mutex> lock(scan->mutex);
    scan->release = true;
  }
  scan->released.notify_all();
  tstest::WaitUntil([&] { return scan->finished.load(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the worker's last write
}

// ---- pairing ----

// The controller's Bluetooth as the test scripts it: the devices a scan finds, the PIN a device
// takes, what was paired and activated.
struct ScriptedBluetooth {
  std::vector<std::pair<std::u16string, std::uint32_t>> devices;  // name, address
  std::u16string pin = u"4321";
  std::vector<CString> tried;
  std::vector<std::uint32_t> activated;
  std::vector<std::array<bool, 3>> driverStarts;  // radio, Bluetooth, default link
};

class BluetoothPairingTest : public marvek::testing::DialogTest {
 protected:
  BluetoothPairingTest() {
    ResetAllSitesSettings();
    auto b = bluetooth;
    SetTsConnectServices({.scanBluetooth =
                              [b](TS_BLUETOOTHDEVICES& list, void*) {
                                list.count = 0;
                                for (const auto& [name, address] : b->devices) {
                                  TS_BLUETOOTHDEVICE& d = list.devices[list.count++];
                                  d = TS_BLUETOOTHDEVICE{};
                                  d.address[0] = address;
                                  std::copy(name.begin(), name.end(), d.name);
                                }
                                return true;
                              },
                          .pairBluetooth =
                              [b](TS_BLUETOOTHDEVICE&, const CString& pin) {
                                b->tried.push_back(pin);
                                return std::u16string(pin.GetString()) == b->pin;
                              },
                          .activateBluetooth =
                              [b](TS_BLUETOOTHDEVICE& d, void*& port) {
                                b->activated.push_back(d.address[0]);
                                port = reinterpret_cast<void*>(0x1);
                                return true;
                              },
                          .initializeDriver =
                              [b](int, bool radio, bool bt, bool defaultLink) {
                                b->driverStarts.push_back({radio, bt, defaultLink});
                                return true;
                              }});
  }
  ~BluetoothPairingTest() override {
    SetTsConnectServices({});
    ResetAllSitesSettings();
  }
  // The PIN dialog answered with `pin` (null: Cancel).
  void AnswerPin(const char16_t* pin) {
    driver.Then([pin](marvek::ui::DialogDriver& d) {
      if (!pin) return d.Press(VK_ESCAPE);
      ::SetWindowText(d.Control(kPinEdit), pin);
      d.Press(VK_RETURN);
    });
  }
  bool Connect(const CString& wanted, CString& pin, TS_BLUETOOTHDEVICE& device) {
    bool cancelled = false;
    void* port = nullptr;
    const CString previous = BeginConnectStatus(u"Bluetooth", u"");
    const bool connected = ConnectBluetoothInstrument(cancelled, wanted, pin, device, port);
    EndConnectStatus(previous);
    for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
    return connected;
  }
  static constexpr int kPinEdit = 2793;  // the PIN dialog's edit
  std::shared_ptr<ScriptedBluetooth> bluetooth = std::make_shared<ScriptedBluetooth>();
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};
};

TEST_F(BluetoothPairingTest, TheWantedInstrumentUnderTheMakersNamePairsWithTheStoredPin) {
  bluetooth->devices = {{u"Corvane 1234", 7}, {u"Other 5678", 8}};
  CString pin = u"4321";
  TS_BLUETOOTHDEVICE device{};
  EXPECT_TRUE(Connect(u"1234", pin, device));
  EXPECT_THAT(bluetooth->tried, ElementsAre(CString(u"4321")));
  EXPECT_THAT(bluetooth->activated, ElementsAre(7u));
  EXPECT_EQ(gAllSites.TotalStation.BluetoothDevicePin, CString(u"4321"));
  EXPECT_FALSE(gAllSites.TotalStation.BluetoothDeviceInfo.IsEmpty());
}

TEST_F(BluetoothPairingTest, ARefusedPinIsAskedAgainUntilOneIsTaken) {
  bluetooth->devices = {{u"1234", 9}};
  CString pin = u"0000";  // the stored one, refused
  AnswerPin(u"1111");     // refused too: 7025, then asked again
  AnswerPin(u"4321");
  TS_BLUETOOTHDEVICE device{};
  EXPECT_TRUE(Connect(u"1234", pin, device));
  EXPECT_THAT(bluetooth->tried, ElementsAre(CString(u"0000"), CString(u"1111"), CString(u"4321")));
  EXPECT_THAT(tstest::MessageTexts(app), ElementsAre(LoadResString(7025)));
  EXPECT_EQ(pin, CString(u"4321"));
  EXPECT_EQ(gAllSites.TotalStation.BluetoothDevicePin, CString(u"4321"));
}

TEST_F(BluetoothPairingTest, ACancelledPinConnectsNothingAndStoresNothing) {
  bluetooth->devices = {{u"1234", 9}};
  CString pin = u"0000";
  AnswerPin(nullptr);
  TS_BLUETOOTHDEVICE device{};
  EXPECT_FALSE(Connect(u"1234", pin, device));
  EXPECT_TRUE(bluetooth->activated.empty());
  EXPECT_TRUE(gAllSites.TotalStation.BluetoothDevicePin.IsEmpty());
}

TEST_F(BluetoothPairingTest, ANewerInstrumentNotPairedGetsTheDefaultDriverBack) {
  bluetooth->devices = {{u"Corvane 1234", 9}};
  AnswerPin(nullptr);
  bool refused = false;
  EXPECT_FALSE(ConnectNerixInstrument(false, true, false, u"SN001234", CString(), false, refused));
  EXPECT_TRUE(bluetooth->activated.empty());
  ASSERT_EQ(bluetooth->driverStarts.size(), 1u);
  EXPECT_EQ(bluetooth->driverStarts[0], (std::array<bool, 3>{false, false, true}));
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
}

}  // namespace
