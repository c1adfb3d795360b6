/*
 * Finds an instrument over cable, radio or Bluetooth, opens the link and switches between direct
 * and remote work. Newer instruments go through ConnectNerixInstrument, which starts the driver,
 * pairs a Bluetooth device if asked and then searches with CTsManager::AutoConnect; older ones are
 * looked for port by port in ConnectTsOverSerialPorts. Slow library searches run on worker threads
 * while the calling thread polls a done flag and passes Cancel on through an event. A found
 * connection is added to the manager's list and made current there. Failed or abandoned Nerix
 * attempts generally put the driver back on its default link.
 */
#include "app/totalstation/TsConnectSequence.h"

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/gnss/BluetoothDevices.h"
#include "app/gnss/BluetoothDialogs.h"
#include "app/gnss/Detectors.h"
#include "app/totalstation/TsConnect.h"
#include "app/totalstation/TsConnectionLostDlg.h"
#include "app/totalstation/TsConstLibConnection.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsFixedText.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsLibrary.h"
#include "app/totalstation/TsManager.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "libs/roverlink/export/Roverlink.h"
#include "libs/stationlink/export/Stationlink.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr unsigned kSearchText = 8015, kWorkingTitle = 5277;
constexpr unsigned kConnectRadioText = 6066, kConnectText = 5832;
constexpr unsigned kNoneRadioText = 5877, kNoneCableText = 6015, kNotStartedRadioText = 5878,
                   kNotStartedCableText = 16016;  // 6016 is the target selection's reconnect failure
// The question's keys: the retry on Yes, giving up on No (the specified Yes text 12005 reads
// "Cancel" and the No text 12006 "Retry", which would have the operator's Retry give up).
constexpr unsigned kRetryLabel = 12006, kGiveUpLabel = 12005;
// The newer instrument's wait text (the specified number names the geoid file).
constexpr unsigned kNerixWaitText = 17293;
constexpr unsigned kBtStatusTitle = 7060, kBtStatusText = 7061, kNerixRetryText = 5833;
constexpr unsigned kNoConnectionText = 5870, kSwitchWaitText = 5874, kTurnToRemoteText = 5875,
                   kMachineControlRemoteText = 6797, kReconnectDirectText = 6072;
constexpr unsigned kDirectMenuTitle = 7035, kDirectMenuPrompt = 6007, kCableItem = 7036, kBluetoothItem = 7037;
constexpr unsigned kRemoteWaitText = 5876, kCableWaitText = 6014;
constexpr unsigned kScanText = 5423, kScanFailedText = 6993, kOneDeviceTitle = 7056, kDevicesTitle = 7055,
                   kPairingText = 7024, kPinRefusedText = 7025, kNoDevicesText = 5424, kScanStuckText = 6227;
// Milliseconds: one wait step and its poll, then the poll of a Bluetooth scan and the time a
// cancelled scan gets to end.
constexpr DWORD kStepMs = 1000, kPollMs = 20, kScanPollMs = 500, kScanGraceMs = 40000;
constexpr int kRescan = 4;
constexpr const char16_t* kMakerWord = u"Corvane";

// The event resets itself when a wait on it succeeds, so one SetEvent wakes one wait. AutoConnect
// therefore cannot rely on the event alone to learn of a cancel.
HANDLE NewEvent() { return CreateEvent(nullptr, FALSE, FALSE, nullptr); }

// Yes/No with the retry first; true for the retry.
bool AskRetry(unsigned textId) {
  return ShowMessageById(static_cast<int>(textId), MB_YESNO, LoadResString(kRetryLabel),
                         LoadResString(kGiveUpLabel)) == IDYES;
}

// Waits `ms` of the clock keeping the dialog alive; true once `done` holds. Cancel sets the event.
void WaitStep(CCancelDialog& dialog, bool shown, const std::atomic<bool>& done, HANDLE cancel, bool& cancelled) {
  // A step lasts at most 1000 ms in polls of 20 ms and ends early when the worker is done. Cancel
  // does not end it: the event is set once and the caller goes on waiting until the worker stops.
  const ULONGLONG end = GetTickCount64() + kStepMs;
  while (!done && GetTickCount64() < end) {
    if (shown && !cancelled && dialog.CheckCancel()) {
      cancelled = true;
      SetEvent(cancel);
    }
    Sleep(kPollMs);
  }
}

// The menu of the direct link: true for Bluetooth.
bool ChooseBluetoothLink() {
  CFSAutoMenuDlg menu;
  menu.SetTitleText(LoadResString(kDirectMenuTitle));
  menu.SetPrompt(LoadResString(kDirectMenuPrompt));
  menu.SetButtonStyle(false);
  menu.AddItem(LoadResString(kCableItem), true);
  menu.AddItem(LoadResString(kBluetoothItem), true);
  // Without the OK and Cancel keys the operator answers by picking an item.
  if (CKeyBar* keys = menu.GetKeyBar()) {
    keys->HideOkKey();
    keys->HideCancelKey();
  }
  menu.DoModal();
  // Items count from 1, so 2 is Bluetooth; any other result, even no selection, means the cable.
  return menu.TakeSelection() == 2;
}

// What the scan worker shares with the user-interface thread; it outlives a wait that gives up.
struct ScanState {
  TS_BLUETOOTHDEVICES devices{};
  // Closed in the destructor, so by whichever thread lets go of the state last. A worker still
  // scanning after the wait was given up keeps a valid handle.
  HANDLE cancel = NewEvent();
  // Set by the worker as its last step. The devices and `found` may be read only once this is
  // true, as they are written before it.
  std::atomic<bool> done{false};
  std::atomic<bool> found{false};
  ~ScanState() { CloseHandle(cancel); }
};

}  // namespace

bool BluetoothNameMatches(const CString& name, const CString& wanted) {
  // The full name matches in any case of letters. Otherwise the name must contain the maker word,
  // and its first eight characters, the seven letters and one separator, are cut off: the maker
  // word, a space and "1234" leave "1234". The wanted text is then compared with that rest.
  if (name.CompareNoCase(wanted) == 0) return true;
  if (name.Find(kMakerWord) < 0 || name.GetLength() < 8) return false;
  CString rest = name.Mid(8);
  rest.Trim();
  return rest.CompareNoCase(wanted) == 0;
}

bool ConnectTsInstrument() {
  // An existing current connection is enough; nothing is searched for then. Otherwise the search
  // goes over the cable, and whether the operator cancelled it is not reported to the caller.
  if (CTsManager::HasCurrentConnection()) return true;
  bool refused = false;
  return ConnectNerixInstrument(false, false, true, CString(), CString(), false, refused);
}

unsigned AutoConnectThreadProc(AutoConnectParams& params) {
  // Runs on the worker. The result travels in the parameter block, so the block and its event must
  // outlive the thread.
  params.result = CTsManager::AutoConnectLibraries(params.port, params.cancelEvent, params.newerDriver);
  return 0;
}

bool CTsManager::AutoConnect(bool& cancelled, bool longWait, bool startRadio, bool startBluetooth) {
  cancelled = false;
  // The long wait makes two attempts on a scale of 120, the short one three attempts on a scale of
  // 3.
  const int attempts = longWait ? 2 : 3, range = longWait ? 120 : 3;
  std::optional<CCancelDialog> dialog(std::in_place);
  const bool shown = dialog->CreateById(kWorkingTitle, kSearchText, true, -(range / 3), range);
  const bool driverStarted = startRadio || startBluetooth;
  // The driver is restarted on the link asked for before the first attempt; each way out that
  // finds no instrument takes it back to the default link.
  if (driverStarted) {
    dialog->SetProgress(0);
    StopNerixDriver();
    StartNerixDriver(startRadio ? NerixDriverStart::kRadio : NerixDriverStart::kBluetooth);
  }
  int counter = 0;
  bool jumped = false;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    // Each attempt gets a fresh parameter block and event, so that nothing from the attempt before
    // can end it early.
    AutoConnectParams params;
    HANDLE cancel = NewEvent();
    params.cancelEvent = cancel;
    std::atomic<bool> done{false};
    marvek::Thread worker("ts auto-connect", [&] {
      AutoConnectThreadProc(params);
      done = true;
    });
    // A short search moves the bar once per attempt, to 0, 1 and 2.
    if (!longWait) dialog->SetProgress(attempt);
    bool pressed = false;
    while (!done) {
      WaitStep(*dialog, shown, done, cancel, pressed);
      if (!longWait) continue;
      // In a long search the bar moves about once a second. When the second attempt begins it
      // jumps to the middle, 120 / 2 = 60, however far the first one came.
      if (attempt == 1 && !jumped) {
        counter = range / 2;
        jumped = true;
      }
      dialog->SetProgress(counter++);
    }
    // The worker is always joined before its parameter block goes.
    worker.Join();
    // Tested together with `pressed`, because a wait inside the search may already have consumed
    // the signal of this self-resetting event.
    const bool eventSet = WaitForSingleObject(cancel, 0) == WAIT_OBJECT_0;
    CloseHandle(cancel);
    if (pressed || eventSet) {
      // An instrument found as the operator cancelled is given up, closing its link.
      if (params.result) {
        params.result->Close();
        delete params.result;
      }
      dialog.reset();
      cancelled = true;
      if (driverStarted) RestartNerixDriver();
      return false;
    }
    if (!params.result) continue;
    dialog->SetProgress(range);
    // The connection must be in the list and current before it is started: StartTsConnection
    // registers the notifications and runs the start-up sequence on the current connection, and
    // takes a failed one out of both places.
    AddConnection(params.result);
    SetCurrentConnection(params.result);
    dialog.reset();
    bool retry = false;
    StartTsConnection(params.result, retry);
    // The radio driver was already started on the new channel by StartTsConnection, so the search
    // is repeated with both start flags false.
    if (retry) return AutoConnect(cancelled, longWait, false, false);
    // True means that an instrument was found. Whether it is still connected after its start has
    // to be asked of CurrentConnection, as ConnectNerixInstrument does.
    return true;
  }
  dialog->SetProgress(range);
  dialog.reset();
  if (driverStarted) RestartNerixDriver();
  return false;
}

bool StartTsLink(bool radio, TS_HCONNECTION handle) {
  auto* connection = new TSConstLibConnection(handle);
  connection->IsConnected();
  if (!CheckTsRadioPair(*connection)) {
    // The check has shown its message. True tells the port search to stop without a retry
    // question, although no connection is left.
    delete connection;
    return true;
  }
  std::optional<CWaitDialog> wait(std::in_place, LoadResString(radio ? kConnectRadioText : kConnectText), false, 0, 100);
  bool refused = false;
  if (!connection->Initialize(refused)) {
    wait.reset();
    // Deleting it closes the library's link, so that the port can be tried again.
    delete connection;
    return false;
  }
  // Only an initialised connection reaches the manager, so the failure paths above can delete it
  // without taking it off the list.
  CTsManager::AddConnection(connection);
  CTsManager::SetCurrentConnection(connection);
  connection->RegisterDataChangedNotification(CWnd::FromHandle(reinterpret_cast<HWND>(GetMainWindowHandle())));
  RunTsStartupSequence();
  // The manager's radio state and the servo event come last, so that they reflect the instrument
  // as the start-up sequence left it.
  CTsManager::SetRadioLink(connection->IsRadioLink());
  CTsManager::BroadcastEvent(connection->IsServoOn() ? 1 : 0, kTsEventServoMode);
  return true;
}

bool ConnectTsOverSerialPorts(bool radio, unsigned waitText, bool allPorts, int passesLeft) {
  std::vector<int> ports;
  // The ports are listed anew in each pass, so an adapter plugged in meanwhile is found on the
  // next one.
  if (allPorts) {
    std::vector<CString> names;
    marvek::gnss::EnumerateSerialPorts(ports, names);
  } else {
    ports.push_back(gAllSites.General.LastUsedComPort);
  }
  std::optional<CWaitDialog> wait(std::in_place, LoadResString(waitText), false, 0, 100);
  for (int port : ports) {
    TS_HCONNECTION handle = TsAutoConnect(false, port, radio, nullptr, false);
    if (!handle) continue;
    // StartTsLink shows a wait dialog of its own, so this one is closed first.
    wait.reset();
    if (StartTsLink(radio, handle)) return true;
    // An instrument answered but did not start, which has its own question. Giving up here ends
    // the search without trying the remaining ports.
    if (!AskRetry(radio ? kNotStartedRadioText : kNotStartedCableText)) return false;
    return ConnectTsOverSerialPorts(radio, waitText, allPorts, 1);
  }
  wait.reset();
  // Passes without a question: a call with passesLeft 1 searches, searches again with 0, and only
  // then asks. A retry starts again with 1, so each question follows two full searches.
  if (passesLeft > 0) return ConnectTsOverSerialPorts(radio, waitText, allPorts, passesLeft - 1);
  if (!AskRetry(radio ? kNoneRadioText : kNoneCableText)) return false;
  return ConnectTsOverSerialPorts(radio, waitText, allPorts, 1);
}

bool ConnectNerixInstrument(bool radio, bool bluetooth, bool cable, const CString& serialNumber, const CString& btName,
                            bool driverRunning, bool& refused) {
  std::optional<CWaitDialog> wait(std::in_place, LoadResString(kNerixWaitText), false, 0, 100);
  const int port = gAllSites.General.LastUsedComPort;
  TS_BLUETOOTHDEVICE device{};
  void* btPort = nullptr;
  if (bluetooth) {
    // The Bluetooth steps report through the connect status instead, so the wait dialog gives way
    // to it. Each path below ends that status with the text that was there before.
    wait.reset();
    const CString previous = BeginConnectStatus(LoadResString(kBtStatusTitle), LoadResString(kBtStatusText));
    bool cancelled = false;
    CString pin = gAllSites.TotalStation.BluetoothDevicePin;
    // Without a Bluetooth name the last four characters of the serial number are searched for:
    // "12345678" gives "5678". If both are empty, the operator picks the device from a list.
    const CString wanted = btName.IsEmpty() ? serialNumber.Right(4) : btName;
    if (!ConnectBluetoothInstrument(cancelled, wanted, pin, device, btPort)) {
      // No device was connected, so the driver returns to the default link before the failure is
      // reported.
      InitializeNerixDriver(port, false, false, true);
      EndConnectStatus(previous);
      return false;
    }
    InitializeNerixDriver(port, radio, true, cable);
    EndConnectStatus(previous);
  } else if (!driverRunning) {
    InitializeNerixDriver(port, radio, false, cable);
  }
  if (CTsManager::AutoConnect(refused, radio, driverRunning, bluetooth)) {
    // The open Bluetooth port is handed to the connection. The test is needed because an
    // instrument that was found may have been dropped during its start.
    if (TSConnection* current = CTsManager::CurrentConnection()) current->SetBtPortHandle(btPort);
    return true;
  }
  wait.reset();
  // With no instrument found, nobody else holds the Bluetooth service, so it is released here
  // before a retry opens it again.
  if (bluetooth) TsDeactivateBtDevice(&device, btPort);
  if (driverRunning) return false;
  // Stopped before the question, since a retry calls this function with driverRunning false and
  // initialises the driver itself.
  StopNerixDriver();
  if (ShowMessageById(kNerixRetryText, MB_YESNO) == IDYES)
    return ConnectNerixInstrument(radio, bluetooth, cable, serialNumber, btName, false, refused);
  InitializeNerixDriver(port, false, false, true);
  return false;
}

bool SwitchTsRemoteMode(bool toRemote, bool machineControl) {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) {
    ShowMessageById(kNoConnectionText);
    return false;
  }
  // Everything needed for the new link is read now, because a real connection is deleted below
  // before the reconnect.
  const bool simulated = connection->IsSimulated(), newer = connection->IsNerixInstrument();
  std::optional<CWaitDialog> wait(std::in_place, LoadResString(kSwitchWaitText), false, 0, 100);
  const bool krx = connection->IsKRXInstrument();
  const CString btName = connection->GetInstrumentBtName(), serialNumber = connection->GetSerialNumber();
  // A refused power-off leaves the connection open and current, so the operator can go on working
  // with it.
  if (!connection->PowerOffInstrument(!toRemote)) {
    wait.reset();
    HandleTsFailure();
    return false;
  }
  connection->Close();
  // The position output is closed before the search for the instrument begins, since that search
  // may go through the serial ports.
  if (gSite.ComPortOutput.EnableOutput && TsConnectServicesInUse().closePositionOutput)
    TsConnectServicesInUse().closePositionOutput();
  // A simulated connection stays in the manager and only changes its state. For a real one the
  // pointer is set to null, which makes the cast below give null as well.
  if (!simulated) {
    CTsManager::SetCurrentConnection(nullptr);
    CTsManager::RemoveConnection(connection);
    delete connection;
    connection = nullptr;
  }
  if (newer) StopNerixDriver();
  wait.reset();
  if (auto* simulatedConnection = dynamic_cast<TSDebugConnection*>(connection)) simulatedConnection->SetRemote(toRemote);
  bool remote = toRemote;
  if (remote) {
    // Machine control ends here with the real link already closed: the text is shown and no new
    // search is started.
    if (machineControl) {
      ShowMessageById(kMachineControlRemoteText);
      return true;
    }
    if (ShowMessageById(kTurnToRemoteText, MB_OKCANCEL) != IDOK) {
      // Cancel does not end the switch; it turns it into a direct link, so the cable or Bluetooth
      // menu follows.
      remote = false;
      if (!krx && !newer) ShowMessageById(kReconnectDirectText);
    }
  }
  bool bluetooth = false;
  if (!remote) bluetooth = ChooseBluetoothLink();
  if (simulated) {
    CTsManager::SetRadioLink(remote);
    return true;
  }
  if (newer) {
    bool refused = false;
    // Exactly one link is asked for: remote gives the radio, otherwise the menu decides between
    // Bluetooth and the cable.
    return ConnectNerixInstrument(remote, bluetooth, !remote && !bluetooth, serialNumber, btName, false, refused);
  }
  return ConnectTsOverSerialPorts(remote, remote ? kRemoteWaitText : kCableWaitText, true, 1);
}

bool ScanBluetoothDevices(TS_BLUETOOTHDEVICES& devices) {
  for (bool retried = false;;) {
    // A new state for each round, so that a late worker from the round before cannot write into
    // this one's results.
    auto state = std::make_shared<ScanState>();
    // Detached: a worker that ignores Cancel keeps the state it shares and ends on its own.
    std::thread([state, scanner = TsConnectServicesInUse().scanBluetooth] {
      // The scan service was copied when the thread was created, so replacing the services during
      // a scan does not affect the worker. The library's checks run in order, and no scan starts
      // if Bluetooth is missing or switched off.
      state->found = scanner ? scanner(state->devices, state->cancel)
                             : TsIsBTSupportedByController() && TsIsBTEnabledOnController() &&
                                   TsScanForBluetoothDevices(&state->devices, state->cancel);
      state->done = true;
    }).detach();
    bool cancelled = false;
    while (!state->done) {
      if (IsConnectStatusCancelled()) {
        cancelled = true;
        SetEvent(state->cancel);
        // The worker gets up to 40 s to end after Cancel, polled every 500 ms, about 80 times. If
        // it is still busy the operator is told and the function returns, while the detached
        // worker keeps its share of the state.
        const ULONGLONG end = GetTickCount64() + kScanGraceMs;
        while (!state->done && GetTickCount64() < end) Sleep(kScanPollMs);
        if (!state->done) {
          ShowMessageById(kScanStuckText);
          return false;
        }
        break;
      }
      Sleep(kScanPollMs);
    }
    // A scan that ended after Cancel counts as cancelled, even if it found devices.
    if (cancelled) return false;
    if (state->found) {
      devices = state->devices;
      return true;
    }
    // There are two rounds at most: the first empty result switches the Bluetooth radio off and on
    // and scans again, the second one ends with the message.
    if (retried) {
      PlayNotifySound(6);
      ShowMessageById(kNoDevicesText);
      return false;
    }
    retried = true;
    if (TsConnectServicesInUse().cycleBluetoothRadio) {
      TsConnectServicesInUse().cycleBluetoothRadio();
    } else {
      rtkEnableBTOnController(0);
      rtkEnableBTOnController(1);
    }
  }
}

namespace {

bool PairBluetoothDevice(TS_BLUETOOTHDEVICE& device, const CString& pin) {
  if (TsConnectServicesInUse().pairBluetooth) return TsConnectServicesInUse().pairBluetooth(device, pin);
  return TsAuthenticateBtDevice(&device, pin.GetString());
}

bool ActivateBluetoothDevice(TS_BLUETOOTHDEVICE& device, void*& port) {
  if (TsConnectServicesInUse().activateBluetooth) return TsConnectServicesInUse().activateBluetooth(device, port);
  return TsActivateBtDevice(&device, &port);
}

}  // namespace

bool ConnectBluetoothInstrument(bool& cancelled, const CString& wanted, CString& pin, TS_BLUETOOTHDEVICE& device,
                                void*& port) {
  // False with `cancelled` set means that the scan failed or was left, or no device was chosen;
  // leaving the PIN entry returns false with it still clear.
  cancelled = false;
  CString error;
  auto list = std::make_unique<TS_BLUETOOTHDEVICES>();
  for (bool chosen = false; !chosen;) {
    UpdateConnectStatus(LoadResString(kScanText));
    if (!ScanBluetoothDevices(*list)) {
      cancelled = true;
      error = LoadResString(kScanFailedText);
      break;
    }
    if (IsConnectStatusCancelled()) {
      cancelled = true;
      break;
    }
    std::vector<TS_BLUETOOTHDEVICE> named;
    // The count is limited to the size of the array, and devices without a name are left out, as
    // they could be neither matched nor shown sensibly.
    for (std::uint32_t i = 0; i < list->count && i < std::size(list->devices); ++i)
      if (list->devices[i].name[0] != u'\0') named.push_back(list->devices[i]);
    bool matched = false;
    if (!wanted.IsEmpty()) {
      // Searched from the end, so with several matching names the last one in the list is taken.
      for (auto it = named.rbegin(); it != named.rend() && !matched; ++it) {
        if (!BluetoothNameMatches(TextOfField(it->name), wanted)) continue;
        device.address[0] = it->address[0];
        device.address[1] = it->address[1];
        // The device takes the address found, but keeps the wanted name rather than the one it was
        // found under, and that is what gets stored below.
        CopyToField(device.name, wanted);
        matched = true;
      }
    }
    if (!matched) {
      // The names are built in the order of `named`, so the dialog's chosen index fits that vector
      // directly.
      std::vector<CString> names;
      for (const TS_BLUETOOTHDEVICE& d : named) names.push_back(TextOfField(d.name));
      CFSBtSelectDeviceDlg select(names, LoadResString(names.size() == 1 ? kOneDeviceTitle : kDevicesTitle));
      const INT_PTR result = select.DoModal();
      // The rescan key goes back to the start of the loop with a new scan; nothing chosen so far
      // is kept.
      if (result == kRescan) continue;
      if (result != IDOK || select.m_chosen < 0 || select.m_chosen >= static_cast<int>(named.size())) {
        cancelled = true;
        break;
      }
      device = named[static_cast<std::size_t>(select.m_chosen)];
    }
    UpdateConnectStatus(LoadResString(kPairingText));
    if (!PairBluetoothDevice(device, pin)) {
      // The PIN handed in failed, so it is emptied and the loop below asks before it tries again.
      // An empty entry is not tried; the question simply comes back, without the refusal message.
      pin.Empty();
      for (bool paired = false; !paired;) {
        if (!pin.IsEmpty()) {
          if ((paired = PairBluetoothDevice(device, pin))) break;
          ShowMessageById(kPinRefusedText);
        }
        CFSEnterPINDlg ask;
        // Leaving the PIN entry returns directly, so the stored device and PIN stay as they were.
        if (ask.DoModal() != IDOK) return false;
        pin = ask.m_pin;
      }
    }
    ActivateBluetoothDevice(device, port);
    chosen = true;
  }
  if (cancelled) {
    // Only a failed scan has set a text; a cancel by the operator ends silently.
    if (!error.IsEmpty()) ShowMessage(error.GetString());
    return false;
  }
  // Stored only after a successful pairing, so the PIN kept for the next connection is one the
  // device accepted.
  SetSetting(gAllSites.TotalStation.BluetoothDeviceInfo, FormatBtDeviceInfo(device));
  SetSetting(gAllSites.TotalStation.BluetoothDevicePin, pin);
  return true;
}
