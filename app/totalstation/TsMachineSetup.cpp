#include "app/totalstation/TsMachineSetup.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/totalstation/TsConnect.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsInstrumentRecord.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsReduction.h"
#include "app/totalstation/TsRoboticWizards.h"
#include "app/totalstation/TsStationSetup.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "libs/stationlink/export/Stationlink.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr unsigned kAbandonQuestion = 6092, kFirmwareText = 5942;
constexpr unsigned kMenuTitle = 6099, kStartupPrompt = 7297, kStandardStartupItem = 15497, kAlternativeItem = 7296;
constexpr unsigned kWriteRefusedText = 7071, kHandOverQuestion = 7073, kStartupWaitText = 7074;
constexpr unsigned kStartupRefusedText = 7075, kBluetoothHandedText = 7076, kHandedText = 6797;
constexpr int kAlternativeStartupCapability = 36;
constexpr int kStandardStartupMode = 2, kAlternativeStartupMode = 3, kRestartType = 4;
constexpr DWORD kSettlePauseMs = 1000;
// The program's version numbers written when its own cannot be read.
constexpr int kFallbackVersion[3] = {2, 10, 1};

TsMachineWizards& Wizards() {
  static TsMachineWizards wizards;
  return wizards;
}

bool RunRoboticWizard() {
  if (Wizards().roboticForMachine) return Wizards().roboticForMachine();
  CFSTSRoboticForMCWizard wizard;
  return wizard.DoModal() == IDOK;
}

bool RunBorrelWizard(bool alternative, double (&window)[4]) {
  if (Wizards().borrel) return Wizards().borrel(alternative, window);
  CFSTSMCSetupForBorrelWizard wizard(alternative);
  if (wizard.DoModal() != IDOK) return false;
  // The record takes the page's second, first, third and fourth values.
  const double* values = wizard.m_window.m_window;
  window[0] = values[1];
  window[1] = values[0];
  window[2] = values[2];
  window[3] = values[3];
  return true;
}

}  // namespace

void FillRecordVersion(SCRATCHPADDATA& record) {
  int version[3] = {0, 0, 0};
  if (!GetProgramVersionNumbers(version[0], version[1], version[2]))
    std::copy(std::begin(kFallbackVersion), std::end(kFallbackVersion), std::begin(version));
  record.versionMajor = version[0];
  record.versionMinor = version[1];
  record.versionBuild = version[2];
}

void FillRecordAtmosphere(SCRATCHPADDATA& record) {
  const auto& ts = gAllSites.TotalStation;
  record.ppm = ts.IsCustomPPM ? ts.CustomPPM : ts.CalculatedPPM;
  record.scaleFactor = GetMSLScaleFactor() * gSite.TotalStation.ScaleFactor;
  record.temperature = ts.Temperature;
  record.pressure = ts.Pressure;
}

void ReleaseToMachine() {
  CTsManager::DropCurrentConnection();
  StopNerixDriver();
}

TsMachineWizards SetTsMachineWizards(TsMachineWizards wizards) { return std::exchange(Wizards(), std::move(wizards)); }

bool ConfirmAbandonMachineSetup() { return ShowMessageById(kAbandonQuestion, MB_YESNO) == IDYES; }

bool RunRoboticMachineSetup() {
  for (;;) {
    TSConnection* connection = CTsManager::CurrentConnection();
    if (!connection) return false;
    if (connection->IsRadioLink() && !(connection->GetFirmwareVersion() > CString(u"437-03.07") &&
                                       connection->GetRadioFirmwareVersion() > CString(u"418-08.00"))) {
      ShowMessageById(kFirmwareText);
      return false;
    }
    if (!WriteStationInfoToInstrument()) return false;
    if (RunRoboticWizard()) return true;
    if (ConfirmAbandonMachineSetup()) return false;
  }
}

bool RunBorrelMachineSetup() {
  bool alternative = false;
  double window[4] = {0, 0, 0, 0};
  for (;;) {
    TSConnection* connection = CTsManager::CurrentConnection();
    if (!connection) return false;
    alternative = false;
    if (connection->IsDeviceCapable(kAlternativeStartupCapability)) {
      CFSAutoMenuDlg menu;
      menu.SetTitleText(LoadResString(kMenuTitle));
      menu.SetPrompt(LoadResString(kStartupPrompt));
      menu.SetButtonStyle(false);
      menu.AddItem(LoadResString(kStandardStartupItem), true);
      menu.AddItem(LoadResString(kAlternativeItem), true);
      if (menu.DoModal() != IDOK) return false;
      alternative = menu.TakeSelection() == 2;
    }
    if (RunBorrelWizard(alternative, window)) break;
    if (ConfirmAbandonMachineSetup()) return false;
  }
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return false;
  const bool bluetooth = connection->IsBluetoothLink();
  Sleep(kSettlePauseMs);
  if (CTsManager::IsStationOriented()) {
    SCRATCHPADDATA record{};
    // A record that cannot be read is not written over the instrument's blocks.
    if (!connection->GetScratchpadData(&record)) {
      if (!HandleTsFailure()) ShowMessage(connection->GetLastErrorText().GetString());
      return false;
    }
    FillRecordVersion(record);
    for (int i = 0; i < 4; ++i) record.searchWindow[i] = window[i];
    record.zero240 = 0;
    FillRecordAtmosphere(record);
    FillRecordSetup(record, connection->GetCurrentHAAdjust());
    if (!connection->SendScratchpadData(&record)) {
      ShowMessageById(kWriteRefusedText);
      return false;
    }
  }
  const bool radio = connection->IsRadioLink();
  if (ShowMessageById(kHandOverQuestion, MB_OKCANCEL) != IDOK) return false;
  std::optional<CWaitDialog> wait(std::in_place, LoadResString(kStartupWaitText), false, 0, 100);
  if (!connection->SetStartupMode(alternative ? kAlternativeStartupMode : kStandardStartupMode)) {
    wait.reset();
    ShowMessageById(kStartupRefusedText);
    return false;
  }
  if (radio && alternative) connection->FlashRestart(kRestartType);
  ReleaseToMachine();
  ShowMessageById(bluetooth ? kBluetoothHandedText : kHandedText);
  StartNerixDriver(NerixDriverStart::kDefault);
  wait.reset();
  return true;
}
