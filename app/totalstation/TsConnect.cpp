/*
 * Takes a connection that has been found through every step until the instrument can measure, and
 * starts and stops the driver the newer instruments need. StartTsConnection is the main path:
 * radio check, initialisation, start-up mode, notifications, start-up sequence, target check and
 * report lines. It expects the caller to have made the connection current, because the
 * notifications and RunTsStartupSequence work on the current one. Most failures delete the
 * connection, so the caller must not use its pointer after a false. Dialogs and driver calls go
 * through one shared set of services that can be replaced, and TsStartup holds the progress flags
 * others may read.
 */
#include "app/gnss/GnssState.h"
#include "app/totalstation/TsConnect.h"

#include <optional>

#include "app/coordsys/services/TsFaceChange.h"
#include "app/formats/display/MonoDisplayImage.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/shell/services/FSApp.h"
#include "app/sitedata/report/WorkReport.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/totalstation/TsTargets.h"
#include "app/ui/SharedFonts.h"
#include "libs/stationlink/export/Stationlink.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr unsigned kConnectRadioText = 6066, kConnectBluetoothText = 6989, kConnectText = 5832;
constexpr unsigned kOldFirmwareText = 6108, kRadioMismatchText = 6065;
constexpr unsigned kDriverNotReadyText = 8010, kRefusedText = 7026;
// The texts for an instrument that does not answer (library error 15): over the radio, with the
// radio channel offered, and otherwise.
constexpr unsigned kNoAnswerRadioText = 16431, kNoAnswerText = 16432;
constexpr unsigned kRadioStartFailedText = 5998, kStartFailedText = 5833;
constexpr unsigned kStartupModeText = 7028, kTargetNeedsSupportText = 7113, kQuillNameText = 7114;
constexpr unsigned kLowBatteryText = 5834, kServiceDueText = 6962, kRadioInfoText = 7053;
constexpr unsigned kInstrumentTitle = 6102, kSerialNumberLabel = 6941, kAngleAccuracyLabel = 16942,
                   kEdmAccuracyLabel = 16943, kPairText = 6944;
constexpr int kErrorDriverNotReady = 19, kErrorRefused = 20, kErrorNoAnswer = 15;
constexpr const char16_t* kMinimumKrxFirmware = u"418-06.02";
constexpr int kQuillTarget = 11;
// Pauses in milliseconds: one before a newer instrument is initialised, the other after each stop
// of the driver.
constexpr DWORD kNerixPauseMs = 1000, kDriverStopPauseMs = 500;

TsConnectServices& Dialogs() {
  static TsConnectServices dialogs;
  return dialogs;
}

// Not current, out of the list, deleted (which closes its link).
void Drop(TSConnection* connection) {
  // The current connection is cleared and the list entry removed before the delete, so that the
  // manager never hands out a deleted object. The caller's pointer is dead afterwards; whatever is
  // still needed from the connection has to be read before.
  if (CTsManager::CurrentConnection() == connection) CTsManager::SetCurrentConnection(nullptr);
  CTsManager::RemoveConnection(connection);
  delete connection;
}

CString FormattedText(unsigned id, const CString& argument) {
  CString text;
  text.FormatMessage(LoadResString(id), argument.GetString());
  return text;
}

// The message of a refused initialisation by the library's last error; `offerChannel` when the
// radio channel is to be chosen. Empty for none.
unsigned InitializeFailureText(TSConnection& connection, bool& offerChannel) {
  // The error code is looked at only for newer instruments; any other instrument gets the general
  // text for its kind of link. The channel is offered in one case alone: a newer instrument that
  // does not answer over the radio.
  offerChannel = false;
  const bool newer = connection.IsNerixInstrument(), radio = connection.IsRadioLink();
  const int error = connection.GetLastError();
  if (newer && error == kErrorDriverNotReady) return kDriverNotReadyText;
  if (newer && error == kErrorRefused) return kRefusedText;
  if (newer && error == kErrorNoAnswer) {
    offerChannel = radio;
    return radio ? kNoAnswerRadioText : kNoAnswerText;
  }
  return radio ? kRadioStartFailedText : kStartFailedText;
}

// A target type the instrument cannot serve is replaced through the target selection.
void CheckTargetSupport(TSConnection& connection) {
  // Only this one target type is checked. It needs both the remote target modes and device
  // capability 22, and with either one missing the operator has to choose another type.
  if (gAllSites.TotalStation.PrismType != kQuillTarget) return;
  if (connection.SupportsRemoteTargetModes() && connection.IsDeviceCapable(22)) return;
  ShowMessage(FormattedText(kTargetNeedsSupportText, LoadResString(kQuillNameText)).GetString());
  // Until another type is chosen; a selection that cannot be shown or is cancelled ends it.
  while (gAllSites.TotalStation.PrismType == kQuillTarget)
    if (!RunTsTargetSelection()) return;
  const int chosen = gAllSites.TotalStation.PrismType;
  SetSetting(gAllSites.TotalStation.PrismType, chosen);
}

CWnd* MainWindow() { return CWnd::FromHandle(reinterpret_cast<HWND>(GetMainWindowHandle())); }

}  // namespace

TsConnectServices SetTsConnectServices(TsConnectServices services) {
  // The set in use is moved out and handed back, so a caller can put it in again later. Empty
  // members of the new set mean the default behaviour at each place of use.
  TsConnectServices previous = std::move(Dialogs());
  Dialogs() = std::move(services);
  return previous;
}

const TsConnectServices& TsConnectServicesInUse() { return Dialogs(); }

TsStartupProgress& TsStartup() {
  static TsStartupProgress progress;
  return progress;
}

bool InitializeNerixDriver(int port, bool radioPort, bool bluetoothPort, bool defaultLink) {
  // An installed service replaces the library call entirely; the channel and station address from
  // the settings are then not passed on.
  if (TsConnectServicesInUse().initializeDriver)
    return TsConnectServicesInUse().initializeDriver(port, radioPort, bluetoothPort, defaultLink);
  const auto& ts = gAllSites.TotalStation;
  return TsInitializeNerixDriver(ts.TsRadioChannel, ts.StationAddress, port, radioPort, bluetoothPort, defaultLink);
}

bool StartNerixDriver(NerixDriverStart start) {
  const bool bluetooth = start == NerixDriverStart::kBluetooth;
  // Bluetooth has a port setting of its own; the radio and default starts share the other one.
  const int port = bluetooth ? gAllSites.General.LastUsedComPortBT : gAllSites.General.LastUsedComPort;
  return InitializeNerixDriver(port, start == NerixDriverStart::kRadio, bluetooth, start == NerixDriverStart::kDefault);
}

void StopNerixDriver() {
  if (TsConnectServicesInUse().stopDriver)
    TsConnectServicesInUse().stopDriver();
  else
    TsDestroyNerixDriver();
  // The pause follows a replaced stop as well, so a start that comes right after it always finds
  // the driver stopped for half a second.
  Sleep(kDriverStopPauseMs);
}

void RestartNerixDriver() {
  marvek::CWaitCursor wait;
  StopNerixDriver();
  StartNerixDriver(NerixDriverStart::kDefault);
}

bool CheckTsRadioPair(TSConnection& connection) {
  if (!connection.IsRadioLink()) return true;
  bool tolby = false;
  // The flag starts as false, so a query that does not fill it in counts as the other kind of
  // radio.
  connection.IsRemoteRadioTolby(tolby);
  // The versions are compared as text, which works because the parts have a fixed width:
  // "418-05.10" sorts before "418-06.02" and is turned down. The test applies only when the
  // settings say a KRX was used before.
  if (connection.GetFirmwareVersion().Compare(kMinimumKrxFirmware) < 0 && gAllSites.TotalStation.WasKRX) {
    ShowMessageById(kOldFirmwareText);
    return false;
  }
  // The two flags must agree. Both true or both false passes; one true and one false shows the
  // mismatch message.
  if (tolby == gAllSites.TotalStation.InternalRadio) return true;
  ShowMessageById(kRadioMismatchText);
  return false;
}

bool StartTsConnection(TSConnection* connection, bool& retry) {
  retry = false;
  // A null pointer or a link that is not open ends the start before anything is shown or dropped.
  if (!connection || !connection->IsConnected()) return false;
  // Both answers are kept in locals because Drop deletes the connection while the failure path
  // below still has to know whether the driver must be restarted.
  const bool radio = connection->IsRadioLink(), newer = connection->IsNerixInstrument();
  std::optional<CWaitDialog> wait;
  if (radio)
    wait.emplace(LoadResString(kConnectRadioText), false, 0, 100);
  else if (connection->IsBluetoothLink())
    wait.emplace(LoadResString(kConnectBluetoothText) + u" " + LoadResString(kConnectText), false, 0, 100);
  else
    wait.emplace(LoadResString(kConnectText), false, 0, 100);
  // Only older instruments go through the radio check. It has shown its own message, so nothing
  // more is said here.
  if (radio && !newer && !CheckTsRadioPair(*connection)) {
    Drop(connection);
    return false;
  }
  if (newer) Sleep(kNerixPauseMs);
  bool refused = false;
  if (!connection->Initialize(refused)) {
    bool offerChannel = false;
    // With `refused` set no message is shown. The text has to be fetched before Drop, since it
    // depends on the connection's last error and kind of link.
    if (!refused) ShowMessageById(InitializeFailureText(*connection, offerChannel));
    Drop(connection);
    if (!newer) return false;
    // The driver is stopped before it is started again in either branch, and the wait dialog is
    // closed so that the channel dialog does not open beneath it.
    StopNerixDriver();
    wait.reset();
    if (offerChannel && Dialogs().radioChannel && Dialogs().radioChannel()) {
      // The driver now runs on the newly chosen channel, and `retry` tells the caller to search
      // again without starting it once more.
      retry = true;
      StartNerixDriver(NerixDriverStart::kRadio);
    } else {
      StartNerixDriver(NerixDriverStart::kDefault);
    }
    return false;
  }
  // Mode 1 is the one wanted. Starting from it means that an instrument without start-up modes, or
  // one whose query fails, passes without a question.
  int mode = 1;
  if (connection->SupportsRemoteTargetModes() && connection->GetStartupMode(mode) && mode != 1) {
    if (ShowMessageById(kStartupModeText, MB_OKCANCEL) == IDOK) {
      if (!connection->SetStartupMode(1)) return false;  // the connection stays
    } else {
      // Cancel gives the instrument up: the connection is deleted and the driver goes back to its
      // default link.
      Drop(connection);
      StopNerixDriver();
      StartNerixDriver(NerixDriverStart::kDefault);
      return false;
    }
  }
  // The main window gets the change notifications before the connected event is sent and the
  // start-up dialogs open, so changes made during them reach it.
  if (TSConnection* current = CTsManager::CurrentConnection()) current->RegisterDataChangedNotification(MainWindow());
  SetLastUsedDeviceType(1);
  SetInstrumentKind(1);  // the field instrument now: measuring takes its shots now, not a receiver's position
  CTsManager::BroadcastEvent(1, kTsEventConnected);
  // Closed here because the sequence that follows may open dialogs of its own.
  wait.reset();
  RunTsStartupSequence();
  CheckTargetSupport(*connection);
  if (radio) ShowRadioInfoOnInstrument(*connection);
  RecordInstrumentInfo(*connection);
  if (!newer) {
    bool external = false;
    int level = 0;
    // The warning is for the internal battery only and covers 1 to 20: a level of 20 warns, 21
    // does not, and neither does 0.
    if (connection->GetBatteryLevel(external, level) && !external && level >= 1 && level <= 20)
      ShowMessageById(kLowBatteryText);
  }
  return true;
}

void RunTsStartupSequence() {
  TSConnection* connection = CTsManager::CurrentConnection();
  // Without a current connection the progress flags stay as they were.
  if (!connection) return;
  TsStartupProgress& progress = TsStartup();
  if (connection->SupportsExternalBattery()) ApplySelectedBatteryType();
  // False while the service and version warnings are up, true from the level step on, so the main
  // window can tell the two stages apart.
  progress.levelStepStarted = false;
  if (connection->SupportsServiceWarning() && connection->IsServiceWarningReceived()) ShowMessageById(kServiceDueText);
  if (CFSApp* app = GetFSApp()) {
    app->ShowVersionWarnings(3);
    app->ShowVersionWarnings(5);
  }
  progress.levelStepStarted = true;
  // Cleared around the level dialog, so that a notification arriving while it is open can see that
  // no second level check is wanted.
  progress.levelCheckAllowed = false;
  if (Dialogs().level) Dialogs().level();
  progress.levelCheckAllowed = true;
  const auto& ts = gAllSites.TotalStation;
  // Either the operator confirms the corrections in the dialog or the stored ppm is sent directly,
  // custom or calculated as the settings say. A failed transfer is reported, but the sequence goes
  // on.
  if (ts.ShowAtmosphericCorrectionsOnStartup) {
    if (Dialogs().atmosphere) Dialogs().atmosphere();
  } else if (!connection->SetPPM(ts.IsCustomPPM ? ts.CustomPPM : ts.CalculatedPPM)) {
    HandleTsFailure();
  }
  if (gAllSites.TsExBatteryTypes.SelectExBatteryAtStartUp && connection->SupportsExternalBattery()) {
    // Starting as true means that a query which fills nothing in still leads to the battery
    // choice; only a reported internal battery skips it.
    bool external = true;
    int level = 100;
    connection->GetBatteryLevel(external, level);
    if (external) {
      progress.batteryStepDone = false;
      if (Dialogs().batteryType) Dialogs().batteryType();
      progress.batteryStepDone = true;
    }
  }
  progress.startupDone = true;
}

void RecordInstrumentInfo(TSConnection& connection) {
  BeginReportBlock(kInstrumentTitle);
  AddReportLine(kInstrumentTitle, connection.GetInstrumentName());
  AddReportLine(kSerialNumberLabel, connection.GetSerialNumber());
  ANGLEACCURACY angle{};
  // The accuracies are written only when the query succeeds and the instrument marks the value as
  // valid, so the report never shows zeros for unknown figures.
  if (connection.GetAngleAccuracy(angle) && angle.valid) AddReportLine(kAngleAccuracyLabel, FormatArcSeconds(angle.sigma));
  EDMACCURACY edm{};
  if (connection.GetEDMAccuracy(edm) && edm.valid) {
    // The constant part is multiplied by 1000 for the report, so 0.002 is written as 2; the ppm
    // part is used as it is. Both are formatted with the argument 1.
    CString text;
    text.FormatMessage(LoadResString(kPairText), FormatNumber(edm.constant * 1000, 1).GetString(),
                       FormatNumber(edm.ppm, 1).GetString());
    AddReportLine(kEdmAccuracyLabel, text);
  }
  FlushReport(true);
}

void RenderTsDisplayText(const CString& text, MonoDisplayImage& picture) {
  // The picture is set to the whole display before the text is rendered into it.
  picture.SetFullScreen();
  marvek::coordsys::RenderTextToDisplayBitmap(marvek::ui::AppFont(marvek::coordsys::kInstrumentDisplayFont), picture,
                                              text);
}

void ShowRadioInfoOnInstrument(TSConnection& connection) {
  CString text;
  text.FormatMessage(LoadResString(kRadioInfoText), gAllSites.TotalStation.TsRadioChannel,
                     gAllSites.TotalStation.StationAddress);
  MonoDisplayImage picture;
  RenderTsDisplayText(text, picture);
  // The picture is finished before the display is cleared, which keeps the blank time short.
  // Clear, draw and update belong together in this order.
  connection.ClearDisplay();
  connection.DrawBitmapOnDisplay(0, 0, MonoDisplayImage::kDisplayWidth, MonoDisplayImage::kDisplayHeight,
                                 picture.GetBuffer());
  connection.UpdateDisplay();
}
