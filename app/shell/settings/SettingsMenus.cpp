/*
 * Shows the internet and GNSS settings menus and turns the chosen item's value into a
 * MenuOperation, which the MenuServices in use carries out. The internet menu returns after each
 * operation until it is cancelled, while the GNSS menu handles one choice and closes. Two further
 * functions run set-up operations when their conditions hold and report the outcome as a bool. The
 * getters at the end read the open site's settings at the moment of the call.
 */
#include "app/shell/settings/SettingsMenus.h"

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/shell/menus/FunctionMenus.h"
#include "app/shell/menus/MenuServices.h"
#include "app/shell/services/FSApp.h"
#include "app/shell/services/ShellHooks.h"
#include "app/shell/startup/Startup.h"
#include "app/ui/bars/KeyBar.h"
#include "libs/roverlink/export/Roverlink.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/WinUser.h"

namespace marvek::shell {
namespace {

using Op = MenuOperation;
constexpr int kCloseText = 5027;
constexpr int kNotNowText = 7070;
constexpr int kNoReceiverText = 5184;

// A settings menu: framed items carrying their values, Cancel text 5027.
class CSettingsMenuDlg : public CFSAutoMenuDlg {
 public:
  CSettingsMenuDlg() : CFSAutoMenuDlg(nullptr, true) {
    SetButtonStyle(true);
    GetKeyBar()->m_pCancelKey->SetTextById(kCloseText, FALSE);
  }
};

int RunOp(Op operation, CWnd* parent, int argument = 0) { return MenuServicesInUse().Run(operation, parent, argument); }

}  // namespace

void ShowInternetSettingsMenu(CWnd* parent) {
  for (;;) {
    // The marker file and the operator mode are read again on each pass, so a change made by an
    // operation shows in the next menu.
    const bool modem = MarkerFileExists(u"EnableZorl.txt");
    const CFSProgram* program = CurrentProgram();
    // Having no current program counts as full mode.
    const bool fullMode = !program || program->OperatorMode() == 2;
    CSettingsMenuDlg menu;
    SetTitleById(&menu, 15303);
    AddItemById(&menu, 15304, true, nullptr, 1);
    if (fullMode) {
      // Values are fixed per item and do not follow position: without these two items the later
      // ones still carry 4 and 6, which the switch relies on.
      AddItemById(&menu, 15305, true, nullptr, 2);
      AddItemById(&menu, 92, true, nullptr, 3);
    }
    if (modem) {
      // The modem's own names, as its documentation gives them.
      menu.AddItem(u"WBX630 Internet Connection Settings", true, nullptr, 4);
      menu.AddItem(u"WBX630 Internet Rover/VRS Settings", true, nullptr, 6);
    } else {
      AddItemById(&menu, 15306, true, nullptr, 6);
    }
    if (menu.DoModal() != IDOK) return;
    const int value = menu.GetChosenValue();
    MenuServices& services = MenuServicesInUse();
    // With the GNSS modem open and internet settings not allowed, every choice except 2, the
    // e-mail settings, gets a message and the menu again.
    if (value != 2 && services.GnssModemOpen() && !services.InternetSettingsAllowed()) {
      ShowMessageById(kNotNowText, MB_OK | MB_ICONINFORMATION);
      continue;
    }
    switch (value) {
      case 1: RunOp(Op::InternetConnectionSettings, parent); break;
      case 2: RunOp(Op::EmailSettings, parent); break;
      case 3: RunOp(Op::CloudSettings, parent); break;
      case 4: RunOp(Op::ModemConnectionSettings, nullptr); break;
      case 5: RunOp(Op::InternetBaseSettings, nullptr); break;
      // Value 6 is shared by the modem and the ordinary item; the argument, 1 or 0, tells the
      // operation which was shown.
      case 6: RunOp(Op::VrsSettings, parent, modem ? 1 : 0); break;
      default: break;
    }
  }
}

bool ShowGnssSettingsMenu() {
  CSettingsMenuDlg menu;
  SetTitleById(&menu, 6508);
  int value = 1;
  // Values follow the order of this list: text 7188 is fourth and so reaches case 4. Reordering
  // the texts means reordering the cases.
  for (int text : {5117, 12, 6509, 7188, 8114, 8140}) AddItemById(&menu, text, true, nullptr, value++);
  if (menu.DoModal() != IDOK) return false;
  // Lives until the function returns, so it spans the chosen operation or message; a cancelled
  // menu never creates it.
  AutoDetectPause pause;
  switch (menu.GetChosenValue()) {
    case 1: RunOp(Op::GpsPrecisionSettings, nullptr); break;
    case 2: RunOp(Op::CalibrationSettings, nullptr, 7305); break;
    case 3: RunOp(Op::LocationGpsSettings, nullptr); break;
    case 4:
      // Uses the same operation as case 2 with another argument, but requires a connected
      // receiver.
      if (ShellHooksInUse().IsGpsReceiverConnected())
        RunOp(Op::CalibrationSettings, nullptr, 7304);
      else
        ShowMessageById(kNoReceiverText, MB_OK | MB_ICONINFORMATION);
      break;
    case 5: RunOp(Op::CorrectionFormatSettings, nullptr); break;
    case 6: RunOp(Op::GpsPositionCheckSettings, nullptr); break;
    default: break;
  }
  // Means that an item was chosen, not that its operation succeeded.
  return true;
}

bool EnsureStakeSettings(bool gradeMarking) {
  MenuServices& services = MenuServicesInUse();
  // Asks only for what is unset. Cancelling here returns before the grade marking question, which
  // is put only when gradeMarking is true.
  if (services.StakePlacementSettingsUnset() && RunOp(Op::StakePlacement, nullptr) != IDOK) return false;
  if (gradeMarking && services.StakeGradeMarkingUnset() && RunOp(Op::StakeGradeMarking, nullptr) != IDOK) return false;
  return true;
}

bool SetUpCorrectionRadio() {
  ShellHooks& hooks = ShellHooksInUse();
  void* receiver = hooks.CurrentGpsReceiver();
  void* radio = hooks.CurrentCorrectionRadio();
  if (!receiver || !radio) return false;
  // Zeroed first, so a field the call leaves unfilled reads 0 and leads to SetUpRoverRadio.
  RTK_RADIOINFO info{};
  rtkGetRadioInfo(radio, &info);
  // Any result other than 0 counts as success here, unlike the comparison with IDOK in
  // EnsureStakeSettings.
  return RunOp(info.corvaneRadio == 1 ? Op::SetUpRoverRadioKind1 : Op::SetUpRoverRadio, nullptr) != 0;
}

// These getters return strings by value, so the caller's text does not follow later changes of the
// site.
CString GetReceiverTypeSetting() { return gSite.Receiver.ReceiverType; }
CString GetRadioTypeSetting() { return gSite.Receiver.RadioType; }
CString GetLastRoverSerialSetting() { return gSite.LastRoverSetup.SerialNum; }
CString GetModemMountPointSetting() { return gSite.ZORL.NtripCasterMountPoint; }
CString GetExportOutputOrder() { return gSite.ExportData.OutputOrder; }

}  // namespace marvek::shell
