// The binding to the total-station library: the hidden window, the library's start and stop,
// the data-changed messages reaching the windows registered with a connection, the operation
// wrapper and the controller's serial ports.

#include "app/totalstation/TsLibrary.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "app/totalstation/tests/TsTestSupport.h"
#include "platform/ui/WinUser.h"

namespace {

using ::testing::ElementsAre;
using tstest::InstrumentTest;
using tstest::kPort;

// Tests the binding against simulated instruments on pseudo-terminals, watching it from outside:
// the hidden window is looked up by its name, and whether the library runs is read from handles
// opened directly through its C functions. The library is process-wide, so a stop by one binding
// ends the handles of every other user, and several tests rest on that. Messages arrive from the
// library's side at their own time, so the tests wait for counts before they check them.
HWND HiddenWindow() { return FindWindow(nullptr, TSConstLibrary::kWindowName); }

// The test thread's window of the library's tests, and how often it was given a code.
using stationlink::CodeWindow;
long Count(CodeWindow& window, int code) {
  // The window keeps the codes it has been given, so this is the total since it was made and not
  // the number of new ones.
  const auto& codes = window.Pump();
  return std::count(codes.begin(), codes.end(), code);
}
CWnd* WindowOf(CodeWindow& window) { return CWnd::FromHandle(window.Handle()); }

class LibraryTest : public InstrumentTest {};

TEST_F(LibraryTest, StartMakesTheHiddenWindowAndStopTakesItAway) {
  instrument = std::make_unique<stationlink::PtyInstrument>("profile 0\n");
  ASSERT_TRUE(instrument->Start(kPort));
  // Initialize takes no port; it starts the library on the one kept in the settings.
  gAllSites.General.LastUsedComPort = kPort;
  {
    TSConstLibrary library;
    // The window belongs to the start and not to the object: constructing the binding makes none.
    EXPECT_EQ(HiddenWindow(), nullptr);
    ASSERT_TRUE(library.Initialize());
    HWND window = HiddenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, library.CallbackWindow());
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, -2);
    EXPECT_EQ(rect.top, -2);
    EXPECT_EQ(rect.right - rect.left, 0);
    EXPECT_EQ(rect.bottom - rect.top, 0);
    EXPECT_FALSE(IsWindowVisible(window));
    TSConnection* connection = library.AutoConnect(kPort, nullptr, false);
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(connection->IsRadioLink()) << "the binding starts the older driver for a radio link";
    // This connection was not handed to the manager, so the test deletes it, and does so while the
    // library still runs.
    delete connection;
    library.Shutdown();
    EXPECT_EQ(HiddenWindow(), nullptr);
    EXPECT_EQ(library.AutoConnect(kPort, nullptr, false), nullptr) << "the library is stopped";
  }
  EXPECT_EQ(HiddenWindow(), nullptr);
}

TEST_F(LibraryTest, ARefusedStartLeavesNoWindow) {
  gAllSites.General.LastUsedComPort = 0;  // no such port: the library does not start
  TSConstLibrary library;
  EXPECT_FALSE(library.Initialize());
  EXPECT_EQ(HiddenWindow(), nullptr);
  // The manager keeps no library whose start failed, so its count stays at zero.
  EXPECT_FALSE(CTsManager::LoadLibraries());
  EXPECT_EQ(CTsManager::LibraryCount(), 0);
}

// Whether the library stops is seen on a connection of a library started beside the binding:
// the stop gives every handle back.
TEST_F(LibraryTest, TheLibraryStopsOnceAlsoAfterAFailedStart) {
  instrument = std::make_unique<stationlink::PtyInstrument>("profile 0\n");
  ASSERT_TRUE(instrument->Start(kPort));
  // Starts the library and opens a handle without a TSConstLibrary, so nothing but an outside stop
  // can make that handle invalid.
  auto connectBeside = [] {
    EXPECT_TRUE(TsInitializeDLL(nullptr, 1, 1, kPort, false, false, false, false));
    return TsAutoConnect(false, kPort, false, nullptr, false);
  };
  TS_HCONNECTION beside = nullptr;
  {
    gAllSites.General.LastUsedComPort = 0;
    TSConstLibrary failed;
    ASSERT_FALSE(failed.Initialize());
    beside = connectBeside();
    ASSERT_NE(beside, nullptr);
    // The capability query serves as a probe: true for a live handle, false once the library has
    // been stopped.
    ASSERT_TRUE(TsIsDeviceCapable(beside, 1));
  }
  EXPECT_FALSE(TsIsDeviceCapable(beside, 1)) << "a binding whose start failed stops the library when it goes";
  {
    TS_HCONNECTION handle = connectBeside();
    ASSERT_NE(handle, nullptr);
    {
      gAllSites.General.LastUsedComPort = kPort;
      TSConstLibrary stopped;
      ASSERT_TRUE(stopped.Initialize());
      stopped.Shutdown();
      EXPECT_FALSE(TsIsDeviceCapable(handle, 1)) << "Shutdown stopped the library";
      // The library is started anew after Shutdown, so a second stop by the destructor would end
      // this fresh handle and show in the check below.
      handle = connectBeside();
      ASSERT_NE(handle, nullptr);
    }
    EXPECT_TRUE(TsIsDeviceCapable(handle, 1)) << "destroyed after Shutdown: not stopped again";
    // The test started the library itself this time and no binding is left to stop it.
    TsDestroyDLL();
  }
}

TEST_F(LibraryTest, DataChangesReachTheWindowsOfTheirConnection) {
  stationlink::PtyInstrument other("profile 1\n");
  ASSERT_TRUE(other.Start(kPort + 1));
  TSConstLibConnection* first = Connect("profile 0\n");
  TSConnection* second = CTsManager::AutoConnectLibraries(kPort + 1, nullptr, false);
  ASSERT_NE(second, nullptr);
  CTsManager::AddConnection(second);
  CodeWindow a, b, c;
  ASSERT_TRUE(first->RegisterDataChangedNotification(WindowOf(a)));
  ASSERT_TRUE(first->RegisterDataChangedNotification(WindowOf(b)));
  ASSERT_TRUE(second->RegisterDataChangedNotification(WindowOf(c)));
  // One change has to reach both windows registered with the first connection.
  Sim().RaiseItem(22);
  ASSERT_TRUE(tstest::WaitUntil([&] { return Count(a, 22) == 1 && Count(b, 22) == 1; }));
  other.Simulator().RaiseItem(15);
  ASSERT_TRUE(tstest::WaitUntil([&] { return Count(c, 15) == 1; }));
  ASSERT_TRUE(first->UnRegisterDataChangeNotification(WindowOf(b)));
  Sim().RaiseItem(22);
  ASSERT_TRUE(tstest::WaitUntil([&] { return Count(a, 22) == 2; }));
  // A last change of the second instrument, so that everything before it has arrived.
  other.Simulator().RaiseItem(15);
  ASSERT_TRUE(tstest::WaitUntil([&] { return Count(c, 15) == 2; }));
  EXPECT_EQ(Count(a, 15), 0) << "nothing from another connection";
  EXPECT_EQ(Count(b, 22), 1) << "nothing after unregistering";
  // The exact list shows that the first instrument's changes never reached this window.
  EXPECT_THAT(c.Pump(), ElementsAre(15, 15));
}

TEST_F(LibraryTest, OperationsAreWrappedOnlyForAHandleAndReleasedOnAnyThread) {
  TSConstLibConnection* connection = Connect("profile 0\nprism 1 passive 0 20 0\n");
  // A null handle gives an empty pointer instead of a wrapper around nothing.
  EXPECT_FALSE(CFSTsConstLibOp::Wrap(connection->Handle(), nullptr));
  // The refusal holds for one command only, so the second search below starts normally.
  Sim().RefuseCommand("SEARCH", 5);
  EXPECT_FALSE(connection->SearchAsync()) << "nothing started: an empty pointer";
  TsOperationPtr operation = connection->SearchAsync();
  ASSERT_TRUE(operation);
  EXPECT_EQ(operation->GetRefCount(), 1);
  // The raw handle is noted now because the pointer is moved away below and the handle has to be
  // asked about after its release.
  const TS_HOPERATION handle = static_cast<CFSTsConstLibOp*>(operation.Get())->Handle();
  EXPECT_FALSE(operation->IsFinished());
  EXPECT_TRUE(operation->Cancel());
  // Cancelling counts as finished but not as successful, and a later Wait reports failure too.
  EXPECT_TRUE(operation->IsFinished());
  EXPECT_FALSE(operation->IsFinishedSuccessfully());
  EXPECT_FALSE(operation->Wait());
  // The pointer held the only reference, so clearing it here destroys the operation on a thread
  // that did not create it. The join makes sure this is done before the checks.
  std::thread([held = std::move(operation)]() mutable { held = nullptr; }).join();
  // The operation had finished, so a false answer now can only mean that the handle is no longer
  // known.
  EXPECT_FALSE(TsIsOperationFinished(handle)) << "the handle was given back";
  EXPECT_FALSE(TsDestroyOperation(handle)) << "and only once";
}

TEST_F(LibraryTest, ControllerSerialPorts) {
  stationlink::PtyInstrument seven("profile 0\n"), three("profile 0\n");
  ASSERT_TRUE(seven.Start(7));
  ASSERT_TRUE(three.Start(3));
  // The list starts with an entry to show that ports are added behind what is there. The ports
  // come in rising order although 7 was started before 3.
  std::vector<int> ports{1};
  ListControllerSerialPorts(ports);
  EXPECT_THAT(ports, ElementsAre(1, 3, 7)) << "the ports of the map, appended";
  // The setter returns the enumerator it replaces, which is put back at the end so that later
  // tests do not see ports 4 and 2.
  SerialPortEnumerator before = SetSerialPortEnumerator([] { return std::vector<int>{4, 2}; });
  ports.clear();
  ListControllerSerialPorts(ports);
  EXPECT_THAT(ports, ElementsAre(4, 2));
  SetSerialPortEnumerator(before);
}

}  // namespace
