// The main loop of the field program, the operator, the shut-down menu and the exit sequence
// (CFSProgram's part after start-up).

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/settings/SiteGnssSettings.h"
#include "app/foundation/values/Location.h"
#include "app/shell/folders/OperatorListFile.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/menus/MainMenuDlg.h"
#include "app/shell/services/ShellHooks.h"
#include "app/shell/startup/Startup.h"
#include "app/shell/startup/StartupLog.h"
#include "app/dialogs/OperatorDialog.h"
#include "app/dialogs/OperatorList.h"
#include "app/dialogs/WorkOrders.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"

namespace marvek::shell {
namespace {

constexpr int kStandardMode = 2;
constexpr unsigned kBasicModeTitle = 5123;
constexpr unsigned kBasicModeStandInText = 5121;
constexpr int kShutDownTitleText = 7145;
constexpr int kShutDownPromptText = 7146;
constexpr int kChangeOperatorText = 7147;
constexpr int kExitText = 7148;
constexpr int kExitPowerOffTsText = 7149;
constexpr int kExitPowerOffTsFullyText = 7150;
constexpr int kExitPowerOffReceiverText = 7151;
constexpr unsigned kExitingText = 7369;
constexpr int kSeedingSavedText = 6588;
constexpr int kAttentionSound = 6;

// The shut-down menu's item ids.
enum ShutDownItem : int {
  kItemChangeOperator = 1,
  kItemExit = 2,
  kItemExitPowerOffTs = 3,
  kItemExitPowerOffTsFully = 4,
  kItemExitPowerOffReceiver = 5,
};

// Pauses both detectors without waiting for the scope.
class DetectorPause {
 public:
  explicit DetectorPause(CFSApp& app) : m_app(app) { m_app.PauseDetectors(false, true); }
  ~DetectorPause() { m_app.ResumeDetectors(true); }
  DetectorPause(const DetectorPause&) = delete;
  DetectorPause& operator=(const DetectorPause&) = delete;

 private:
  CFSApp& m_app;
};

CString OperatorName() { return gAllSites.Operator.Name; }

}  // namespace

// ---- operator ---------------------------------------------------------------------------------------

void CFSProgram::ChooseOperator() {
  if (m_operators->GetCount() == 0) LoadOperatorList(m_app.GetDataRootFolder(), *m_operators);
  CFSOperatorNameDlg dialog(*m_operators);
  dialog.DoModal();
  m_previousOperatorMode = m_operatorMode;
  m_operatorMode = dialog.m_userMode;
}

bool CFSProgram::ChangeOperator() {
  DetectorPause pause(m_app);
  const int mode = m_operatorMode;
  const CString name = OperatorName();
  ChooseOperator();
  // Names compare without regard to case, as the main loop compares them: a rename that only
  // changes letter case is no change, so the calling screen stays.
  if (m_operatorMode == mode && OperatorName().CompareNoCase(name) == 0) return false;
  ShellHooks& hooks = ShellHooksInUse();
  if (m_operatorMode != kStandardMode && hooks.HasTsConnection()) {
    DisconnectTotalStation();
    SetLastUsedDeviceType(0);
    hooks.SetMeasurementMode(0);
  }
  if ((mode == kStandardMode) != (m_operatorMode == kStandardMode)) CloseWorkOrder();
  return true;
}

// ---- main loop --------------------------------------------------------------------------------------

void CFSProgram::RunMainLoop() {
  for (;;) {
    const CString name = OperatorName();
    bool exit = false;
    if (m_operatorMode == kStandardMode) {
      ReopenLastWorkOrder();
      AutoDetector* ts = ShellHooksInUse().TsDetector();
      if (ts) ts->Resume();
      RunMainMenu(exit);
      if (ts) ts->Pause();
    } else {
      RunBasicMode(exit);
    }
    // Asked to end (the end of a headless script): every screen now closes at once.
    if (exit || marvek::ui::IsQuitPosted()) break;
    if (OperatorName().CompareNoCase(name) == 0 && m_previousOperatorMode == m_operatorMode) break;
    CloseWorkOrder();
  }
}

void CFSProgram::RunMainMenu(bool& exit) {
  CMainMenuDlg menu(*this, m_frame.get());
  menu.DoModal();
  exit = menu.m_exit;
}

void CFSProgram::RunBasicMode(bool& exit) {
  if (m_services.RunBasicModeScreen(exit)) return;
  LogStartup("basic-mode map: not built, a plain screen stands in");
  CStandInMenuDlg screen(*this, kBasicModeTitle, kBasicModeStandInText);
  screen.DoModal();
  exit = screen.m_exit;
}

bool CFSProgram::ShutDownMenu(bool& exit) {
  DetectorPause pause(m_app);
  exit = false;
  PlayNotifySound(kAttentionSound);
  CFSAutoMenuDlg menu(nullptr, false);
  SetTitleById(&menu, kShutDownTitleText);
  SetPromptById(kShutDownPromptText, &menu);
  AddItemById(&menu, kChangeOperatorText, true, nullptr, kItemChangeOperator);
  AddItemById(&menu, kExitText, true, nullptr, kItemExit);
  const bool ts = CanPowerOffTotalStation();
  if (ts) {
    AddItemById(&menu, kExitPowerOffTsText, true, nullptr, kItemExitPowerOffTs);
    AddItemById(&menu, kExitPowerOffTsFullyText, true, nullptr, kItemExitPowerOffTsFully);
  } else if (CanPowerOffReceiver()) {
    AddItemById(&menu, kExitPowerOffReceiverText, true, nullptr, kItemExitPowerOffReceiver);
  }
  if (menu.DoModal() != IDOK) return false;
  switch (menu.GetChosenValue()) {
    case kItemChangeOperator: return ChangeOperator();
    case kItemExit:
      exit = true;
      ExitProgram(false, 0);
      return true;
    case kItemExitPowerOffTs:
    case kItemExitPowerOffReceiver:
      exit = true;
      ExitProgram(true, 0);
      return true;
    case kItemExitPowerOffTsFully:
      exit = true;
      ExitProgram(true, 1);
      return true;
    default: return false;
  }
}

// ---- exit -------------------------------------------------------------------------------------------

void CFSProgram::ExitProgram(bool powerOff, int option) {
  CWaitDialog wait(LoadResString(kExitingText), false, 0, 100);
  DetectorPause pause(m_app);
  ShellHooks& hooks = ShellHooksInUse();

  // The receiver is powered off with the GNSS session below; a receiver of the seeded correction
  // service leaves its position for the next start first.
  const bool powerOffReceiver = powerOff && CanPowerOffReceiver();
  if (powerOffReceiver && hooks.GpsRoverFlag()) {
    SaveLastPositionForSeeding();
    ShowMessageById(kSeedingSavedText, MB_OK);
  }
  if (CanPowerOffTotalStation()) {
    if (powerOff) hooks.TsPowerOffInstrument(option);
    hooks.TsCloseConnection();
  }
  bool anyDetector = false;
  for (AutoDetector* detector : {hooks.GpsDetector(), hooks.TsDetector()}) {
    if (!detector) continue;
    detector->Stop();
    anyDetector = true;
  }
  if (!anyDetector) LogStartup("detectors: not built, none stopped");
  hooks.DisconnectGpsReceiver(powerOffReceiver);
  if (m_document) m_document->CloseWorkOrder();
  m_services.ReleaseTotalStationLibraries();
  SaveOperatorList(*m_operators, m_app.GetDataRootFolder());  // a list that cannot be written is not
  FreeOperatorList(*m_operators);
  if (m_frame && m_frame->m_hWnd) {
    m_frame->PostMessage(WM_CLOSE, 0, 0);
    m_closeRequested = true;
  }
}

bool CFSProgram::CanPowerOffTotalStation() {
  ShellHooks& hooks = ShellHooksInUse();
  return hooks.HasTsConnection() && !hooks.TsIsLinkLost() && !hooks.TsIsNerixInstrument();
}

bool CFSProgram::CanPowerOffReceiver() {
  ShellHooks& hooks = ShellHooksInUse();
  if (hooks.HasTsConnection() || hooks.IsGpsUsingNmea() || !hooks.IsGpsReceiverConnected()) return false;
  double latitude = 0, longitude = 0, height = 0, sigmaNorth = 0, sigmaEast = 0, sigmaUp = 0;
  return hooks.GetCurrentGpsPosition(latitude, longitude, height, sigmaNorth, sigmaEast, sigmaUp);
}

void CFSProgram::SaveLastPositionForSeeding() {
  double latitude = 0, longitude = 0, height = 0, sigmaNorth = 0, sigmaEast = 0, sigmaUp = 0;
  if (!ShellHooksInUse().GetCurrentGpsPosition(latitude, longitude, height, sigmaNorth, sigmaEast, sigmaUp)) return;
  SetSiteLastSeedingPosition(CLocation(latitude, longitude, height), sigmaNorth, sigmaEast, sigmaUp);
}

void CFSProgram::DisconnectTotalStation() {
  ShellHooks& hooks = ShellHooksInUse();
  if (!hooks.HasTsConnection()) return;
  m_app.PauseDetectors(true, true);
  {
    CWaitCursor waitCursor;
    const bool nerix = hooks.TsIsNerixInstrument();
    hooks.TsCloseConnection();
    hooks.TsForgetConnection();
    if (nerix) hooks.RestartNerixDriver();
  }
  m_app.ResumeDetectors(true);
}

void CFSProgram::OnAppExit() {
  if (m_frame && m_frame->m_hWnd) m_frame->SendMessage(WM_CLOSE, 0, 0);
}

void CFSProgram::DrainUntilMainWindowGone() {
  if (!m_closeRequested || !m_frame) return;
  MSG msg;
  while (m_frame->m_hWnd && ::IsWindow(m_frame->m_hWnd)) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // left for the program's own end
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

}  // namespace marvek::shell
