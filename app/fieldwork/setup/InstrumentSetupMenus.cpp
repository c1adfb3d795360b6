/*
 * Runs the set-up menus for total stations and GNSS receivers and the commands behind them:
 * connecting, disconnecting, control points, calibration and point checks. Each menu's constructor
 * adds its items in order, and OnItem acts on the 1-based number of the chosen item, so the two
 * must be changed together. State is shared through the total-station manager's current
 * connection, the GNSS connection and the last used device type. Work on a connection runs with
 * the detectors paused, and whatever must be known about a connection is read before it is
 * deleted. Switching between the two device kinds drops the old connection, records the new device
 * type and opens the other menu.
 */
#include "app/fieldwork/setup/InstrumentSetupMenus.h"

#include <memory>

#include "app/coordsys/calibration/CalibrationWorkflow.h"
#include "app/coordsys/dialogs/CalibrationPointSelection.h"
#include "app/coordsys/dialogs/VerifyPointPosDlg.h"
#include "app/coordsys/engine/HdwProjection.h"
#include "app/fieldwork/ControlPointDlgs.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/gnss/Acquisition.h"
#include "app/gnss/BaseSetUp.h"
#include "app/gnss/BenchingDlg.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/PositionService.h"
#include "app/gnss/ReceiverSession.h"
#include "app/modes/map/MapPopup.h"
#include "app/shell/about/AboutBox.h"
#include "app/shell/folders/DataRoot.h"
#include "app/shell/menus/MenuServices.h"
#include "app/shell/services/FSApp.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/totalstation/TsAdjustment.h"
#include "app/totalstation/TsAtmosphereDlg.h"
#include "app/totalstation/TsConnect.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsExBatteryDlg.h"
#include "app/totalstation/TsInstrumentSettingsDlg.h"
#include "app/totalstation/TsKerbMeasureUp.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsNetworkList.h"
#include "app/totalstation/TsRadioChannelDlg.h"
#include "app/totalstation/TsRoboticState.h"
#include "app/totalstation/TsRoboticWizards.h"
#include "app/totalstation/TsSelectRMTDlg.h"
#include "app/totalstation/TsSettingsDlgs.h"
#include "app/totalstation/TsStationSetup.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"
#include "platform/ui/WinUser.h"

namespace {

// The menus' texts.
enum Text : int {
  kTsMenuTitle = 31800,
  kConnectItem = 31801,
  kConnectedItem = 31802,
  kStationSetupItem = 31803,
  kTsFunctionsItem = 31804,
  kCheckItem = 31805,
  kControlPointsItem = 31806,
  kSwitchToGnssItem = 31807,
  kGpsMenuTitle = 31808,
  kBaseItem = 31809,
  kRoverItem = 31810,
  kCalibrationItem = 31811,
  kSiteSetupItem = 31812,
  kSwitchToTsItem = 31814,
  kFunctionsTitle = 31815,
  kBatteryItem = 31816,
  kAtmosphereItem = 31817,
  kInstrumentSettingsItem = 31818,
  kEdmSettingsItem = 31819,
  kRadioChannelItem = 31820,
  kAdjustmentItem = 31821,
  kConnectTitle = 31822,
  kConnectHelpItem = 31823,
  kMachineOptionsItem = 31824,
  kConnectHelpText = 31825,
  kMachineOptionsTitle = 31826,
  kRadioNetworksItem = 31827,
  kRemoteTargetItem = 31828,
  kControlListItem = 31829,
  kMeasureControlItem = 31830,
  kCheckControlItem = 31831,
  kReferencePointsItem = 31832,
  kNeedsTsText = 31833,
  kSwitchToGnssAsk = 31834,
  kSwitchToTsAsk = 31835,
  kConnectedTitle = 31836,
  kPowerItem = 31837,
  kMachineSetupItem = 31838,
  kExitRemoteItem = 31839,
  kRoboticSetupItem = 31840,
  kMachineAfterSetupItem = 31841,
  kPowerOffAsk = 31842,
  kPowerPrompt = 31843,
  kSwitchOffItem = 31844,
  kRemoteStartItem = 31845,
  kAlternativeStartItem = 31846,
  kPowerPromptFormat = 31847,
  kStartupUnknownText = 31848,
  kDisconnectingText = 31849,
  kUnplugText = 31850,
  kRemoteAdjustText = 31851,
  kNoRoverText = 31852,
  kNoDataTitle = 31853,
  kNoDataPrompt = 31854,
  kKeyInControlItem = 31855,
  kGoOnItem = 31856,
  kPowerOffFailedText = 31857,
  kMeasureUpNeedsText = 31858,
  kRoverStartedText = 31859,
  kNoReceiverText = 31860,
};

constexpr int kCloseText = 5027;
constexpr int kNotAvailableText = 5124;
constexpr int kWorkOrderAskText = 5057;  // asked; Yes opens the work-order menu
constexpr int kNoGnssText = 5772;
constexpr unsigned kNoSystemForCheckText = 5768, kNoSystemForCheckTitle = 5769;
constexpr unsigned kPointCheckText = 5770, kPointCheckTitle = 5771;
const char16_t kSetupHelpPage[] = u"FS_Setup.htm";
constexpr int kRoverConnected = 5;  // the GNSS connection state of a running rover
constexpr char16_t kMeasureUpMarker[] = u"EnableMeasureUp.txt";
constexpr char16_t kMeasureUpLiteral[] = u"Kerb and Gutter Measure Up";

// Instrument capabilities as the total-station library reports them.
constexpr int kCapRemoteCommands = 1;
constexpr int kCapStationRecord = 6;
constexpr int kCapRobotic = 16;
constexpr int kCapBatteryTypes = 24;
constexpr int kCapMachineControl = 29;
constexpr int kCapAlternativeStart = 36;
constexpr int kLinkRadio = 2;
constexpr int kLinkBluetooth = 3;

TSConnection* Current() { return CTsManager::CurrentConnection(); }
// A connection object can outlive its link, so this is stricter than testing Current() for null:
// after a lost link Current() still returns the object while this returns false.
bool TsConnected() { return Current() != nullptr && !Current()->IsLinkLost(); }
// Gives false without a connection, so a true result also tells the caller that Current() can be
// dereferenced.
bool Capable(int capability) { return Current() != nullptr && Current()->IsDeviceCapable(capability); }

// The connection's link: 1 serial, 2 radio, 3 Bluetooth, 0 unknown, -1 none.
int LinkType() {
  TSConnection* c = Current();
  if (c == nullptr) return -1;
  if (c->IsSerialLink()) return 1;
  if (c->IsRadioLink()) return kLinkRadio;
  if (c->IsBluetoothLink()) return kLinkBluetooth;
  return 0;
}

// The detectors paused, and waited for until idle, for the scope's life.
class DetectorsPaused {
 public:
  DetectorsPaused() {
    if (CFSApp* app = GetFSApp()) app->PauseDetectors(true, true);
  }
  ~DetectorsPaused() {
    if (CFSApp* app = GetFSApp()) app->ResumeDetectors(true);
  }
  DetectorsPaused(const DetectorsPaused&) = delete;
  DetectorsPaused& operator=(const DetectorsPaused&) = delete;
};

// The rover started from a menu (the GNSS set-up menu's rover set-up, the basic screens' receiver
// connection), the detectors paused: the connected receiver, else the site's last one, becomes
// the rover, and the operator is told which way it went.
void StartRoverFromMenu() {
  bool started = false;
  {
    // The inner scope resumes the detectors before the message box opens, so they do not stay
    // paused while the operator reads it.
    DetectorsPaused paused;
    started = marvek::gnss::StartGpsRoverSession(false, 0, nullptr);
  }
  ShowMessageById(started ? kRoverStartedText : kNoReceiverText, MB_OK);
}

// The application's wait dialog with one text, closed with the scope or by Close.
class WaitText {
 public:
  explicit WaitText(int text) : m_dialog(marvek::Services().OpenWaitDialog(CString(), LoadResString(text), false, 0, 0)) {}
  ~WaitText() { Close(); }
  // Zero marks a dialog that is already closed. Close can therefore be called early, before a
  // message box, and again by the destructor without closing twice.
  void Close() {
    if (m_dialog != 0) marvek::Services().CloseWaitDialog(m_dialog);
    m_dialog = 0;
  }
  WaitText(const WaitText&) = delete;
  WaitText& operator=(const WaitText&) = delete;

 private:
  int m_dialog;
};

// The dialog is destroyed before the result is returned, so this suits dialogs that need nothing
// set beforehand and nothing read afterwards. Others, such as the remote target dialog with its
// m_targetId, are built as local variables.
template <class Dialog, class... Args>
INT_PTR RunModal(Args&&... args) {
  Dialog dialog(std::forward<Args>(args)...);
  return dialog.DoModal();
}

// Forgets the current connection: the manager's current one cleared, the connection removed and
// deleted, the station set-up cleared.
void ForgetConnection(TSConnection* connection) {
  // The manager lets go of the connection before it is deleted, so Current() cannot hand out a
  // dangling pointer. The caller's own pointer is invalid afterwards, so anything still needed
  // from the connection must be read first.
  CTsManager::SetCurrentConnection(nullptr);
  CTsManager::RemoveConnection(connection);
  CTsManager::ClearStationSetup();
  delete connection;
}

// A plain numbered menu of `texts` under `title`; the chosen value (1-based), 0 for Cancel.
int ChooseFrom(CWnd* parent, int title, const std::vector<std::pair<int, bool>>& texts, int prompt = 0) {
  CFSAutoMenuDlg menu(parent);
  SetTitleById(&menu, title);
  if (prompt != 0) menu.SetPrompt(LoadResString(prompt));
  int value = 0;
  // Disabled items use up a number too. With three texts of which the second is disabled, the
  // third still returns 3, so callers can index their list with the value minus 1.
  for (const auto& [text, enabled] : texts) menu.AddItem(LoadResString(text), enabled, nullptr, ++value);
  return menu.DoModal() == IDOK ? menu.GetChosenValue() : 0;
}

}  // namespace

namespace marvek::fieldwork {

// ---- openers -----------------------------------------------------------------------------------

void OpenTsSetupMenu(CWnd* parent) {
  // The device type becomes 1 (total station) when neither kind of device is in use. With a
  // connection or running GNSS updates the recorded type stays as it is.
  if (Current() == nullptr && !GpsUpdatesRunning()) SetLastUsedDeviceType(1);
  CFSTsSetupMenuDlg menu;
  (void)parent;
  menu.DoModal();
}

void OpenGpsSetupMenu(CWnd* parent) {
  // The counterpart of OpenTsSetupMenu: type 0 (GNSS) is recorded under the same condition.
  if (Current() == nullptr && !GpsUpdatesRunning()) SetLastUsedDeviceType(0);
  CFSGpsSetupMenuDlg menu;
  (void)parent;
  menu.DoModal();
}

// ---- connecting and disconnecting ------------------------------------------------------------------

bool ConnectTs(CWnd* parent) {
  (void)parent;
  // An existing connection is dropped without powering the instrument off, unlike in DisconnectTs.
  // This also clears away a connection whose link was lost before the connect menu opens.
  if (TSConnection* connection = Current()) {
    marvek::CWaitCursor wait;
    DetectorsPaused paused;
    // Read before the connection goes: afterwards there is nothing to ask.
    const bool newer = connection->IsNerixInstrument();
    ForgetConnection(connection);
    // The driver is restarted after the old connection has been deleted, and still inside the
    // scope that pauses the detectors.
    if (newer) RestartNerixDriver();
  }
  CFSConnectInstrumentDlg menu;
  return menu.DoModal() == IDOK;
}

bool DisconnectTs() {
  // Both guards cover the early returns. Locals are destroyed in reverse order, so on those paths
  // the detectors resume before the wait dialog's destructor runs.
  WaitText wait(kDisconnectingText);
  DetectorsPaused paused;
  TSConnection* connection = Current();
  if (connection == nullptr) return false;
  // When the power-off fails, the connection and station set-up are left untouched. The wait text
  // is closed first so that it does not stand over the message.
  if (!connection->PowerOffInstrument(false)) {
    wait.Close();
    ShowMessageById(kPowerOffFailedText, MB_OK);
    return false;
  }
  // The instrument kind and the link must be read here, because LinkType asks the current
  // connection and would give -1 once it has been forgotten.
  const bool newer = connection->IsNerixInstrument();
  const int link = LinkType();
  // A link of unknown type (0) counts as wired, just as a serial one (1) does; radio (2) and
  // Bluetooth (3) do not.
  const bool wired = link != kLinkRadio && link != kLinkBluetooth;
  connection->Close();
  if (gSite.ComPortOutput.EnableOutput) {
    // The service is an optional callback, so it is tested before it is called.
    if (const auto& close = TsConnectServicesInUse().closePositionOutput) close();
  }
  ForgetConnection(connection);
  if (newer) {
    // The driver is stopped before the operator is asked to unplug the cable, and starts again
    // further down once that message has been closed.
    StopNerixDriver();
    if (wired) ShowMessageById(kUnplugText, MB_OK);
  }
  wait.Close();
  if (newer) {
    // After the restart comes a wait of one second, with the detectors still paused until the
    // function returns.
    RestartNerixDriver();
    ::Sleep(1000);
  }
  return true;
}

bool ShowTsPowerMenu(CWnd* parent) {
  // Without machine control there are no start modes to offer, so a plain confirmation is enough.
  // Past this test Current() is known to be non-null.
  if (!Capable(kCapMachineControl)) {
    if (ShowMessageById(kPowerOffAsk, MB_OKCANCEL) != IDOK) return false;
    return DisconnectTs();
  }
  SCRATCHPADDATA record{};
  // Start modes can be set when the scratchpad could be read and its powerManagement is not zero.
  // A failed read is treated like a zero.
  const bool keepsStartModes = Current()->GetScratchpadData(&record) && record.powerManagement != 0;
  std::vector<std::pair<int, bool>> items = {{kSwitchOffItem, true}, {kRemoteStartItem, true}};
  // The alternative start must stay last: the item numbers 1 (switch off), 2 (remote start) and 3
  // (alternative start) are used below as they are, so 3 cannot occur when the item is absent.
  if (Capable(kCapAlternativeStart)) items.push_back({kAlternativeStartItem, true});
  CFSAutoMenuDlg menu(parent);
  SetTitleById(&menu, kPowerItem);
  CString prompt;
  prompt.Format(LoadResString(kPowerPromptFormat), LoadResString(kPowerOffAsk).GetString());
  menu.SetPrompt(prompt);
  int value = 0;
  for (const auto& [text, enabled] : items) menu.AddItem(LoadResString(text), enabled, nullptr, ++value);
  if (menu.DoModal() != IDOK) return false;
  const int chosen = menu.GetChosenValue();
  // The chosen number is itself the start mode: choosing remote start calls SetStartupMode(2) and
  // then disconnects. If the mode is unsupported or refused, the function returns before
  // DisconnectTs and the instrument stays connected.
  if (chosen == 2 || chosen == 3) {
    if (!keepsStartModes) {
      ShowMessageById(kStartupUnknownText, MB_OK);
      return false;
    }
    if (!Current()->SetStartupMode(chosen)) return false;
  }
  return DisconnectTs();
}

// ---- control points ----------------------------------------------------------------------------

void EditControlPoints(CWnd* parent) {
  (void)parent;
  TheCalibrationPointSource().EditControlPoints();
}

bool MeasureControlPoints(CWnd* parent) {
  if (!EnsureWorkOrderOpen(kWorkOrderAskText)) return false;
  // The station set-up is needed when a total station is connected, and giving it up ends the
  // measurement here. Without a connected total station the test short-circuits and measuring
  // starts directly.
  if (TsConnected() && !StartTsStationSetup(0, false, false, CString())) return false;
  (void)parent;
  RunMeasureControlPoints();
  return true;
}

bool ShowControlPointsMenu(CWnd* parent) {
  if (!EnsureWorkOrderOpen(kWorkOrderAskText)) return false;
  CFSControlPtsMenuDlg menu;
  if (menu.DoModal() != IDOK) return false;
  // The menu has closed by now and has merely recorded its choice. Measuring passes its own result
  // back; the other choices return true however their dialogs ended.
  switch (menu.Chosen()) {
    case 1: EditControlPoints(parent); break;
    case 2: return MeasureControlPoints(parent);
    case 3: {
      CFSGpsMeasureCtrlPtsDlg dialog(true, false);
      dialog.DoModal();
      break;
    }
    case 4: ShowReferencePoints(parent); break;
    default: break;
  }
  return true;
}

namespace {

ReferencePointView& TheReferencePointView() {
  // A local static is built on first use, so a view can be registered during static initialisation
  // without depending on the order of source files.
  static ReferencePointView view;
  return view;
}

}  // namespace

// Returns the view that was installed before, so a caller can put it back later. An empty view
// makes ShowReferencePoints show the not-available message.
ReferencePointView SetReferencePointView(ReferencePointView view) {
  ReferencePointView previous = std::move(TheReferencePointView());
  TheReferencePointView() = std::move(view);
  return previous;
}

void ShowReferencePoints(CWnd* parent) {
  // The pause is a begin and end pair and not a scope guard, so a return added between the two
  // calls would leave the GNSS updates paused.
  BeginGpsUpdatePause();
  if (const ReferencePointView& view = TheReferencePointView())
    view(parent);
  else
    ShowMessageById(kNotAvailableText, MB_OK);
  EndGpsUpdatePause();
}

// ---- the GNSS calibration's entry --------------------------------------------------------------

bool StartGpsCalibration(bool keepCoordinateSystem, bool resume) {
  // This is a notice and not a barrier: the calibration continues after it without a running
  // rover.
  if (GpsConnectionState() != kRoverConnected) ShowMessageById(kNoRoverText, MB_OK);
  CFSDocument* document = GetDocument();
  if (document != nullptr && !document->HasSiteData()) {
    // Cancel (0) abandons the calibration. Choice 1 opens the control point editor and then falls
    // through to the calibration, as choice 2 does at once. Without a document the question is
    // skipped.
    switch (ChooseFrom(nullptr, kNoDataTitle, {{kKeyInControlItem, true}, {kGoOnItem, true}}, kNoDataPrompt)) {
      case 0: return false;
      case 1: EditControlPoints(nullptr); break;
      default: break;
    }
  }
  return RunSiteCalibration(keepCoordinateSystem, resume);
}

bool CalibrateGpsSite() {
  // Either running updates or the setting that connects the rover automatically is enough to go
  // on; the message appears when both are missing.
  if (!GpsUpdatesRunning() && !gSite.Receiver.AutoConnectRover) {
    ShowMessageById(kNoGnssText, MB_OK);
    return false;
  }
  return StartGpsCalibration(false, false);
}

bool CheckSitePointPosition() {
  if (!GpsUpdatesRunning() && !gSite.Receiver.AutoConnectRover) {
    ShowMessageById(kNoGnssText, MB_OK);
    return false;
  }
  const CHdwProjection* projection = GetSiteProjection();
  // A projection object may exist without being defined, so both are tested before the position
  // check.
  if (projection == nullptr || !projection->IsDefined()) {
    ShowMessageByIds(kNoSystemForCheckText, kNoSystemForCheckTitle, MB_OK, CString(), CString(), kSetupHelpPage);
    return false;
  }
  if (ShowMessageByIds(kPointCheckText, kPointCheckTitle, MB_OKCANCEL, CString(), CString(), kSetupHelpPage) != IDOK)
    return false;
  // The measurement mode is saved around the dialog and put back whatever its result, so the check
  // leaves the operator's mode unchanged.
  const int method = ::MeasurementMode();
  const bool checked = ShowVerifyPointPosDlg();
  ::SetMeasurementMode(method);
  return checked;
}

// True means that the command number was recognised, not that the action succeeded; the results of
// the calls are dropped. False leaves the number to the caller.
bool RunSiteSetupCommand(int command) {
  using marvek::shell::MenuOperation;
  switch (command) {
    case 12289: {
      CFSAboutBoxDlg about;
      about.DoModal();
      return true;
    }
    case 12290: StartRoverFromMenu(); return true;
    case 12291: CheckSitePointPosition(); return true;
    case 12292: marvek::gnss::RunBenchingDialog(); return true;
    case 12296: RunMeasureControlPoints(); return true;
    case 12298: EditControlPoints(nullptr); return true;
    case 12299: marvek::gnss::SetUpGpsBase(); return true;
    // Two command numbers share the calibration, so 12300 and 12311 behave alike.
    case 12300:
    case 12311: CalibrateGpsSite(); return true;
    case 12301: marvek::shell::MenuServicesInUse().Run(MenuOperation::GpsPrecisionSettings, nullptr); return true;
    case 12312: marvek::shell::MenuServicesInUse().Run(MenuOperation::SendEmail, nullptr); return true;
    case 12313: marvek::shell::MenuServicesInUse().Run(MenuOperation::EmailInbox, nullptr); return true;
    default: return false;
  }
}

}  // namespace marvek::fieldwork

using namespace marvek::fieldwork;

// ---- the total-station set-up menu -----------------------------------------------------------------

namespace {

// The connected instrument's menu, shown again after an action that did not complete; true when
// one completed, false when the menu was cancelled.
bool ConnectedInstrumentMenu(CWnd* parent) {
  const bool remote = IsTsRemoteOperation();
  // In remote operation the menu needs the radio link. Over another link it returns false, exactly
  // as if it had been cancelled.
  if (remote && LinkType() != kLinkRadio) return false;
  for (;;) {
    // Tested afresh in each round, because an action of the previous round may have removed the
    // connection.
    if (Current() == nullptr) return false;
    const bool machine = Capable(kCapMachineControl);
    const bool station = Capable(kCapStationRecord) || machine;
    std::vector<std::pair<int, bool>> items = {{kPowerItem, true}};
    // Runs parallel to items, and both must grow together. In remote operation with a station the
    // list is power, machine set-up, exit remote; choosing 2 reads actions[1], which is
    // kMachineSetupItem. Without remote operation the same number means kRoboticSetupItem.
    std::vector<int> actions = {kPowerItem};
    if (remote) {
      if (station) items.push_back({kMachineSetupItem, true}), actions.push_back(kMachineSetupItem);
      items.push_back({kExitRemoteItem, true}), actions.push_back(kExitRemoteItem);
    } else {
      // Outside remote operation the robotic item is listed but disabled when the instrument lacks
      // the capability, so it keeps its number.
      items.push_back({kRoboticSetupItem, Capable(kCapRobotic)}), actions.push_back(kRoboticSetupItem);
      if (station)
        items.push_back({kMachineAfterSetupItem, Capable(kCapRobotic)}), actions.push_back(kMachineAfterSetupItem);
    }
    if (machine) {
      items.push_back({kRadioNetworksItem, true}), actions.push_back(kRadioNetworksItem);
      items.push_back({kRemoteTargetItem, true}), actions.push_back(kRemoteTargetItem);
    }
    const int chosen = ChooseFrom(parent, kConnectedTitle, items);
    if (chosen == 0) return false;
    switch (actions[chosen - 1]) {
      case kPowerItem:
        if (ShowTsPowerMenu(parent)) return true;
        break;
      case kMachineSetupItem:
      case kMachineAfterSetupItem:
        // The order matters: the work order must be open before the station set-up, and the
        // machine control set-up runs after that has succeeded. A failure at any step shows the
        // menu again.
        if (EnsureWorkOrderOpen(kWorkOrderAskText) && StartTsStationSetup(1, false, true, CString()) &&
            RunMachineControlSetup())
          return true;
        break;
      case kExitRemoteItem:
        if (RunModal<CFSTSExitRemoteDlg>(parent) == IDOK) return true;
        break;
      case kRoboticSetupItem:
        if (RunModal<CFSTSRoboticWizard>(parent) == IDOK) return true;
        break;
      // The radio list and the remote target are settings and do not complete the menu, so it
      // returns after them whatever their result.
      case kRadioNetworksItem: RunModal<CFSNetworkRadioListDlg>(); break;
      case kRemoteTargetItem: {
        CFSTsSelectRMTDlg dialog(true);
        // The stored prism id goes to the dialog when the prism type is 11; for other types the
        // dialog gets -1.
        dialog.m_targetId = gAllSites.TotalStation.PrismType == 11 ? gAllSites.TotalStation.PrismId : -1;
        dialog.DoModal();
        break;
      }
      default: break;
    }
  }
}

}  // namespace

// The order of the items fixes the numbers OnItem switches on. The measure-up item depends on a
// marker file and comes last, so its absence does not shift the others.
CFSTsSetupMenuDlg::CFSTsSetupMenuDlg() {
  SetTitleById(this, kTsMenuTitle);
  Add(TsConnected() ? kConnectedItem : kConnectItem);
  for (int text : {kStationSetupItem, kTsFunctionsItem, kCheckItem, kControlPointsItem, kSwitchToGnssItem}) Add(text);
  m_measureUp = MarkerFileExists(kMeasureUpMarker);
  if (m_measureUp) AddItem(CString(kMeasureUpLiteral), true);
}

void CFSTsSetupMenuDlg::UpdateConnectText() {
  SetItemText(1, LoadResString(TsConnected() ? kConnectedItem : kConnectItem));
  // The item's text is set in any case, but repainting needs a window, so it is skipped until one
  // exists.
  if (GetSafeHwnd()) Invalidate(TRUE);
}

void CFSTsSetupMenuDlg::OnTsEvent(TSConnection* connection, int event, std::intptr_t value) {
  // A new connection, a lost link and its return.
  if (event == 0 || event == 8 || event == 9) UpdateConnectText();
  // The base class gets every event, including those already used here for the connect text.
  CFSFunctionMenuDlg::OnTsEvent(connection, event, value);
}

bool CFSTsSetupMenuDlg::OnItem(int item) {
  switch (item) {
    case 1:
      // A lost link counts as not connected, so it leads to ConnectTs, which discards the old
      // connection first.
      if (TsConnected()) {
        marvek::CWaitCursor wait;
        { DetectorsPaused paused; }
        // The pause above sits in a block of its own and ends at once: the detectors are brought
        // to idle and then resumed before this menu opens. The actions that need them paused do so
        // themselves.
        if (!ConnectedInstrumentMenu(this)) {
          UpdateConnectText();
          return true;
        }
      } else if (!ConnectTs(this)) {
        return true;
      }
      UpdateConnectText();
      return true;
    case 2: {
      DetectorsPaused paused;
      if (Current() == nullptr) {
        ShowMessageById(kNeedsTsText, MB_OK);
        return true;
      }
      if (!EnsureWorkOrderOpen(kWorkOrderAskText)) return true;
      // Filled in by the station set-up: 3 continues with measuring control points and 1 closes
      // this menu. Other values return to the menu.
      int followUp = 0;
      RunTsStationSetup(false, false, followUp);
      if (followUp == 3) MeasureControlPoints(this);
      if (followUp == 1) EndDialog(IDOK);
      return true;
    }
    case 3: {
      CFSTsFunctionsMenuDlg functions;
      functions.DoModal();
      return true;
    }
    case 4: {
      DetectorsPaused paused;
      if (Current() == nullptr) {
        ShowMessageById(kNeedsTsText, MB_OK);
        return true;
      }
      // The check runs after a station set-up that succeeded; the short-circuit skips it when the
      // work order or the set-up is refused.
      if (EnsureWorkOrderOpen(kWorkOrderAskText) && StartTsStationSetup(0, false, false, CString())) RunTsSetupCheck();
      return true;
    }
    case 5: {
      DetectorsPaused paused;
      ShowControlPointsMenu(this);
      return true;
    }
    case 6:
      // The question is asked when there is a connection to lose, and refusing it leaves
      // everything as it was. Without a connection the switch happens straight away.
      if (TSConnection* connection = Current()) {
        if (ShowMessageById(kSwitchToGnssAsk, MB_YESNO) != IDYES) return true;
        marvek::CWaitCursor wait;
        DetectorsPaused paused;
        // Read before DropCurrentConnection, after which the pointer must no longer be used.
        const bool newer = connection->IsNerixInstrument();
        CTsManager::DropCurrentConnection();
        if (newer) RestartNerixDriver();
      }
      ClearMapPopupMessage();
      // Recorded before the GNSS menu opens, since the control points menu reached from there
      // chooses its items by this type.
      SetLastUsedDeviceType(0);
      EndDialog(IDOK);
      // Blocks until the GNSS menu has closed, so this handler returns after the operator has
      // finished there.
      OpenGpsSetupMenu(nullptr);
      return true;
    case 7:
      // Without the marker file there is no seventh item, so the number is reported as not
      // handled.
      if (!m_measureUp) return false;
      if (Current() == nullptr) {
        ShowMessageById(kNeedsTsText, MB_OK);
      } else if (!Capable(kCapMachineControl)) {
        ShowMessageById(kMeasureUpNeedsText, MB_OK);
      } else {
        CFSKerbAndGutterMeasureUpWizard wizard;
        wizard.DoModal();
      }
      return true;
    default: return false;
  }
}

// ---- the GNSS set-up menu --------------------------------------------------------------------------

CFSGpsSetupMenuDlg::CFSGpsSetupMenuDlg() {
  SetTitleById(this, kGpsMenuTitle);
  // The third item takes one of two texts, but its number stays 3 and OnItem runs CalibrateGpsSite
  // under either.
  for (int text : {kBaseItem, kRoverItem, CanStartGpsSiteWork() ? kSiteSetupItem : kCalibrationItem, kCheckItem,
                   kControlPointsItem, kSwitchToTsItem})
    Add(text);
}

bool CFSGpsSetupMenuDlg::OnItem(int item) {
  if (item < 1 || item > 6) return false;
  // Items 1 to 5 need an open work order; switching to the total station does not. A refusal
  // returns true because the item was still handled.
  if (item != 6 && !EnsureWorkOrderOpen(kWorkOrderAskText)) return true;
  switch (item) {
    case 1: marvek::gnss::SetUpGpsBase(); return true;
    case 2: {
      StartRoverFromMenu();
      EndDialog(IDOK);
      // A new menu replaces this one, so its constructor chooses the third item's text from the
      // state after the rover start.
      OpenGpsSetupMenu(nullptr);
      return true;
    }
    case 3: CalibrateGpsSite(); return true;
    case 4: {
      DetectorsPaused paused;
      if (gSite.Receiver.AutoConnectRover || GpsUpdatesRunning())
        marvek::gnss::CheckGpsPointPosition();
      else
        ShowMessageById(kNoGnssText, MB_OK);
      return true;
    }
    case 5: {
      DetectorsPaused paused;
      ShowControlPointsMenu(this);
      return true;
    }
    case 6:
      // Confirmation and disconnection apply while GNSS updates run; otherwise the switch goes
      // straight through.
      if (GpsUpdatesRunning()) {
        if (ShowMessageById(kSwitchToTsAsk, MB_YESNO) != IDYES) return true;
        marvek::CWaitCursor wait;
        marvek::gnss::DisconnectGpsReceiver(false, false);
      }
      ClearMapPopupMessage();
      // Type 1 is set explicitly because OpenTsSetupMenu leaves the type alone when a device is
      // still in use.
      SetLastUsedDeviceType(1);
      EndDialog(IDOK);
      OpenTsSetupMenu(nullptr);
      return true;
    default: return false;
  }
}

// ---- the total station's functions -----------------------------------------------------------------

CFSTsFunctionsMenuDlg::CFSTsFunctionsMenuDlg() {
  SetTitleById(this, kFunctionsTitle);
  // With no instrument there are no capabilities to ask for, so all items are enabled and OnItem
  // reports the missing connection when one is chosen.
  const bool none = Current() == nullptr;
  Add(kBatteryItem, none || Capable(kCapBatteryTypes));
  Add(kAtmosphereItem);
  Add(kInstrumentSettingsItem);
  Add(kEdmSettingsItem);
  // The channel cannot be changed here over the radio link itself. A Bluetooth link (3) with
  // remote commands enables the item, a radio link (2) disables it.
  Add(kRadioChannelItem, none || (Capable(kCapRemoteCommands) && LinkType() != kLinkRadio));
  Add(kAdjustmentItem);
}

bool CFSTsFunctionsMenuDlg::OnItem(int item) {
  if (item < 1 || item > 6) return false;
  DetectorsPaused paused;
  // The battery type is handled ahead of the connection test, so it can be chosen without an
  // instrument.
  if (item == 1) {
    RunModal<CFSTsSelectExBatteryTypeDlg>();
    return true;
  }
  TSConnection* connection = Current();
  if (connection == nullptr) {
    ShowMessageById(kNeedsTsText, MB_OK);
    return true;
  }
  switch (item) {
    case 2: RunModal<CFSTSAtmosphereCorrectionsDlg>(); break;
    case 3:
      if (connection->IsNerixInstrument())
        RunModal<CFSTSInstrumentSettingsForNerixDlg>();
      else
        RunModal<CFSTSInstrumentSettingsDlg>();
      break;
    case 4: RunModal<CFSTsDRSettings>(); break;
    case 5: RunModal<CFSTRadioChannelDlg>(0); break;
    case 6:
      // The adjustment needs an open work order and is refused in remote operation; the other
      // functions need neither condition.
      if (!EnsureWorkOrderOpen(kWorkOrderAskText)) break;
      if (IsTsRemoteOperation())
        ShowMessageById(kRemoteAdjustText, MB_OK);
      else
        RunModal<CFSAdjustInstrumentMenuDlg>(this);
      break;
    default: break;
  }
  return true;
}

// ---- connecting --------------------------------------------------------------------------------

CFSConnectInstrumentDlg::CFSConnectInstrumentDlg() {
  GetKeyBar()->m_pCancelKey->SetTextById(kCloseText, FALSE);
  SetTitleById(this, kConnectTitle);
  Add(kConnectHelpItem);
  Add(kMachineOptionsItem);
}

bool CFSConnectInstrumentDlg::OnItem(int item) {
  DetectorsPaused paused;
  if (item == 1) {
    ShowMessageById(kConnectHelpText, MB_OK);
    return true;
  }
  if (item == 2) {
    CFSMCSetupOptionsDlg options;
    options.DoModal();
    return true;
  }
  return false;
}

CFSMCSetupOptionsDlg::CFSMCSetupOptionsDlg() {
  SetTitleById(this, kMachineOptionsTitle);
  Add(kRadioNetworksItem);
  Add(kRemoteTargetItem);
}

bool CFSMCSetupOptionsDlg::OnItem(int item) {
  if (item == 1) {
    RunModal<CFSNetworkRadioListDlg>();
    return true;
  }
  if (item == 2) {
    CFSTsSelectRMTDlg dialog(false);
    // Before connecting, no stored prism id is passed on: the dialog starts with -1, unlike the
    // one opened from the connected instrument's menu.
    dialog.m_targetId = -1;
    dialog.DoModal();
    return true;
  }
  return false;
}

// ---- the control points menu ---------------------------------------------------------------------

CFSControlPtsMenuDlg::CFSControlPtsMenuDlg() {
  SetTitleById(this, kControlPointsItem);
  Add(kControlListItem);
  Add(kMeasureControlItem, GpsConnectionState() == kRoverConnected);
  // The check and reference point items are added for a GNSS rover. They come last, so list and
  // measure keep the numbers 1 and 2 when these are left out.
  if (gAllSites.General.LastUsedDeviceType == 0 && GpsRoverFlag()) {
    Add(kCheckControlItem);
    Add(kReferencePointsItem);
  }
}

bool CFSControlPtsMenuDlg::OnItem(int item) {
  if (item < 1 || item > 4) return false;
  // The choice is stored and the dialog ended; ShowControlPointsMenu carries it out after DoModal
  // returns, so the next dialog does not open on top of this one.
  m_chosen = item;
  EndDialog(IDOK);
  return true;
}
