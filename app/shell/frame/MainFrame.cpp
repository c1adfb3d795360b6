/*
 * Runs the program's main window: it sets up the window and its global links, answers messages
 * sent from elsewhere in the program, and turns instrument and receiver notices into events, boxes
 * and sessions. Detector callbacks only post messages, so the longer work starts from the message
 * loop. Total-station codes pass through one handler that asks the shell hooks for the current
 * state. Boxes run their own message loops, so the same notice can arrive again while one is open;
 * file-wide guard flags drop such repeats for many of them.
 */
#include "app/shell/frame/MainFrame.h"

#include <array>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteGnssSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/WhiteBackground.h"
#include "app/shell/services/FSApp.h"
#include "app/shell/services/ShellHooks.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ScreenGeometry.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "app/ui/dialogs/FSDialog.h"
#include "app/ui/dialogs/TextViewers.h"
#include "common/values/NullValue.h"
#include "libs/roverlink/export/Roverlink.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"

namespace {

// Re-entry guards of the boxes and dialogs the frame opens.
enum FrameGuard : int {
  kGuardOperationFailed,
  kGuardNotAvailableHelp,
  kGuardGpsNotReady,
  kGuardStreamServer,
  kGuardTsWarning10,
  kGuardTsWarning11,
  kGuardTsLevel,
  kGuardTsTracker,
  kGuardTs29,
  kGuardTs30,
  kGuardTs31,
  kGuardTs32,
  kGuardTs34,
  kGuardTs36,
  // Gives the size of the flag array, so it must stay last.
  kGuardCount,
};
// One set for the whole process, so a box opened through one frame object also blocks its repeat
// through another.
std::array<bool, kGuardCount> g_guards{};
bool g_firmwareNoticeShown = false;  // code 26 is answered once per run

// Holds a guard while a box is open; `entered` is false when the guard was set already.
class GuardScope {
 public:
  // Members are initialised in declaration order, so `m_flag` is bound first and `entered` takes
  // the flag's old value before the body sets it.
  explicit GuardScope(FrameGuard guard) : m_flag(g_guards[guard]), entered(!m_flag) { m_flag = true; }
  ~GuardScope() {
    // Only the scope that set the flag clears it. A nested scope that found it set must leave it
    // alone, or a third request would get in while the first box is still open.
    if (entered) m_flag = false;
  }
  GuardScope(const GuardScope&) = delete;
  GuardScope& operator=(const GuardScope&) = delete;

 private:
  bool& m_flag;

 public:
  const bool entered;
};

// A request that arrives while its box is open is dropped, not queued for later.
void ShowGuardedMessage(FrameGuard guard, int textId) {
  GuardScope scope(guard);
  if (scope.entered) ShowMessageById(textId, MB_OK);
}

// Total-station events the frame fires for the library's codes.
enum TsEvent : int {
  // These values are not the library's codes: code 13 fires event 1 and code 4 fires event 7.
  kTsEventLaserOn = 1,
  kTsEventTargetLock = 2,
  kTsEventLinkLost = 8,
  kTsEventLinkBack = 9,
  kTsEventLaserPointer = 7,
  kTsEventServo = 5,
  kTsEventPrism = 6,
  kTsEventFive = 11,
  kTsEventPressOk = 12,
  kTsEventTracker = 13,
  kTsEventMonitorWarning10 = 14,
  kTsEventMonitorWarning11 = 15,
  kTsEventMonitorLevel = 16,
};

constexpr int kRadioLinkConnection = 2;
constexpr int kCapabilityExternalBattery = 24;
constexpr int kBluetoothConnection = 4;

// Texts.
constexpr int kTextOperationFailed = 8115;
constexpr int kTextNotAvailable = 8136;
constexpr int kTextNotAvailableTitle = 8137;
constexpr int kTextClose = 5027;
constexpr int kTextGpsNotReady = 5387;
constexpr int kTextStreamServer = 136;
constexpr int kTextTsWarning10 = 5834;
constexpr int kTextTsWarning11 = 5835;
constexpr int kTextTsLevel = 5989;
constexpr int kTextFirmwareUpdated = 15023;
constexpr int kTextRestartInstrument = 15026;
constexpr int kTextRadioLost = 6956;
constexpr int kTextReceiverTitle = 5063;
constexpr int kTextReceiverConnecting = 5246;

// Decides whether some warnings go out as events instead of boxes, so both conditions have to
// hold: monitoring runs and the site uses averaging.
bool MonitoringWithAveraging() {
  return marvek::shell::ShellHooksInUse().IsPointMonitoringRunning() && gSite.AutomatedMeasurements.UseAveragingMode;
}

HWND ToHwnd(MainWindowHandle window) { return reinterpret_cast<HWND>(window); }

bool RegisterMainWindowClass() {
  WNDCLASS existing{};
  // A class name can be registered only once per process, so a second frame reuses the existing
  // class.
  if (GetClassInfo(nullptr, kMainWindowClass, &existing)) return true;
  WNDCLASS wc{};
  wc.lpfnWndProc = &DefWindowProc;
  // A class brush given as a system colour must be the colour's index plus one, as zero means no
  // brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kMainWindowClass;
  return RegisterClass(&wc) != 0;
}

// The help text that says a function is not available: no Cancel key, the OK key reads "Close".
class CNotAvailableHelpDlg : public CFSHelpTextDlg {
 public:
  BOOL OnInitDialog() override {
    // Set before the base class initialises the dialog, so the text is in place when that runs.
    m_text = LoadResString(kTextNotAvailable);
    const BOOL result = CFSHelpTextDlg::OnInitDialog();
    SetTitle(LoadResString(kTextNotAvailableTitle).GetString());
    if (CKeyBar* keys = GetKeyBar()) {
      keys->HideCancelKey();
      CKeyBar::SetOkKeyText(keys, LoadResString(kTextClose), false);
    }
    return result;
  }
};

}  // namespace

namespace marvek::shell {

// Empties the stored connection text from which OnGpsReceiverOverBluetooth builds its connection,
// so a failed one is not tried again from there.
void ForgetLastRoverConnection() { SetSiteLastRoverText(gSite.LastRoverSetup.ConnectionInfo, CString()); }

// Call it with no guarded box open: it also clears flags that a live GuardScope holds, which would
// let a second box in.
void ResetFrameGuards() {
  g_guards.fill(false);
  g_firmwareNoticeShown = false;
}

}  // namespace marvek::shell

// ---- frame ------------------------------------------------------------------------------------------

CFSMainFrame::CFSMainFrame() { SetLogicalScreenSize(); }

CFSMainFrame::~CFSMainFrame() {
  // Destroyed here, while the object is still a CFSMainFrame, so that its own OnDestroy can undo
  // what OnCreate set up.
  if (m_hWnd) DestroyWindow();
  // Taking the channel out is how the current holder is learnt; if it is another object, the next
  // line puts it back.
  marvek::MainWindowChannel* previous = marvek::SetMainWindowChannel(nullptr);
  if (previous != this) marvek::SetMainWindowChannel(previous);
}

bool CFSMainFrame::CreateFrame() {
  if (!RegisterMainWindowClass()) return false;
  // These ids are known only at run time, so WindowProc compares them after its switch. A failed
  // registration gives 0, which is why it tests for 0 as well.
  m_messageBoxShow = RegisterWindowMessage(kMessageBoxShowMessage);
  m_areYouMe = RegisterWindowMessage(kAreYouMeMessage);
  m_powerEvent = RegisterWindowMessage(kPowerEventMessage);
  // The frame's style without its sizing frame, caption buttons and system menu: a thin border.
  const DWORD style = WS_OVERLAPPED | WS_BORDER;
  // The rectangle starts as the wanted client area and grows by the border, so the client area
  // keeps the logical screen size. With a border of 1, a width of 480 becomes -1 to 481, which
  // makes a window 482 wide.
  RECT r{0, 0, LogicalScreenWidth(), LogicalScreenHeight()};
  AdjustWindowRectEx(&r, style, FALSE, 0);
  return CreateEx(0, kMainWindowClass, u"", style, 0, 0, r.right - r.left, r.bottom - r.top, nullptr, nullptr) != FALSE;
}

// Publishes the window through several global links and registers callbacks. OnDestroy must take
// back each thing added here that could still call or name the window.
int CFSMainFrame::OnCreate(CREATESTRUCT* cs) {
  (void)cs;
  marvek::SetMainWindowChannel(this);
  SetMainWindowHandle(reinterpret_cast<MainWindowHandle>(m_hWnd));
  marvek::ui::SetMainWindow(m_hWnd);
  SetTimer(kIdleTimerId, kIdleTimerMs);
  // Lets the application's idle work go on inside modal loops. The handler in place before is kept
  // and restored on destruction.
  m_previousModalIdle = marvek::ui::SetModalLoopIdleHandler([](long count) {
    CFSApp* app = GetFSApp();
    return app != nullptr && app->OnIdle(count);
  });
  // The function and the object pointer together identify the handler, so removal must pass the
  // same pair.
  marvek::shell::ShellHooksInUse().AddGpsHandler(&CFSMainFrame::OnGpsDetection, this);
  return 0;
}

// Callbacks and notifications are stopped before the base class finishes, so nothing reports to a
// window that is gone.
void CFSMainFrame::OnDestroy() {
  marvek::shell::ShellHooks& hooks = marvek::shell::ShellHooksInUse();
  if (hooks.HasTsConnection()) hooks.TsUnregisterDataChangeNotification(m_hWnd);
  hooks.RemoveGpsHandler(&CFSMainFrame::OnGpsDetection, this);
  KillTimer(kIdleTimerId);
  marvek::ui::SetModalLoopIdleHandler(std::move(m_previousModalIdle));
  // Cleared only if it still names this window, so another frame that has taken over keeps its
  // place; the handle below is treated alike.
  if (marvek::ui::MainWindow() == m_hWnd) marvek::ui::SetMainWindow(nullptr);
  if (GetMainWindowHandle() == reinterpret_cast<MainWindowHandle>(m_hWnd)) SetMainWindowHandle(0);
  CWnd::OnDestroy();
}

void CFSMainFrame::OnTimer(UINT_PTR id) {
  if (id == kIdleTimerId) RunIdleWhileModal();
  CWnd::OnTimer(id);
}

// The leading :: is needed, since inside the class the plain name would mean this method.
bool CFSMainFrame::IsWindow(MainWindowHandle window) { return ::IsWindow(ToHwnd(window)) != FALSE; }

// Returns only after the target window has handled the message and passes on its result, whereas
// Post just queues it and reports whether that worked.
std::intptr_t CFSMainFrame::Send(MainWindowHandle window, unsigned message, std::uintptr_t first,
                                 std::intptr_t second) {
  return ::SendMessage(ToHwnd(window), message, first, second);
}

bool CFSMainFrame::Post(MainWindowHandle window, unsigned message, std::uintptr_t first, std::intptr_t second) {
  return ::PostMessage(ToHwnd(window), message, first, second) != FALSE;
}

// Repeats idle work with a rising count until the application has no more to do or a message is
// waiting. The message is only looked at, not removed, so the running loop still gets it.
void CFSMainFrame::RunIdleWhileModal() {
  CFSApp* app = GetFSApp();
  if (!app) return;
  MSG msg;
  for (long count = 0; !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); ++count) {
    if (!app->OnIdle(count)) break;
  }
}

// Fixed ids are handled in the switch, then the three ids registered at run time, and what is left
// goes to the base class.
LRESULT CFSMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgSoundRequest:
      if (CFSApp* app = GetFSApp()) app->PlaySoundOfType(static_cast<int>(wParam));
      return 0;
    case kMsgTsDataChanged: OnTsDataChanged(wParam); return 0;
    // These ids are answered with 0 and deliberately end here without reaching the base class.
    case 0x8402:
    case 0x8403:
    case 0x800D:
    case 0x800E:
    case 0xA73C: return 0;
    case kMsgRunTsConnectionFlow: {
      CFSApp* app = GetFSApp();
      marvek::shell::ShellHooks& hooks = marvek::shell::ShellHooksInUse();
      // The detectors stay paused for the whole connection flow and are resumed even when there
      // was nothing to connect.
      if (app) app->PauseDetectors(true, true);
      // The found connection travels in the second parameter; without one the current one starts.
      auto* found = reinterpret_cast<TSConnection*>(lParam);
      if (found || hooks.HasTsConnection()) hooks.RunTsConnectionFlow(found);
      if (app) app->ResumeDetectors(true);
      return 0;
    }
    case kMsgGpsReceiverFound: OnGpsReceiverFound(reinterpret_cast<void*>(wParam)); return 0;
    case kMsgGpsReceiverOverBluetooth: OnGpsReceiverOverBluetooth(); return 0;
    case kMsgDataRootRequest: return marvek::AnswerDataRootRequest(wParam, marvek::PublishedDataRootFolder());
    case kMsgShowOperationFailed: ShowGuardedMessage(kGuardOperationFailed, kTextOperationFailed); return 0;
    case kMsgShowNotAvailableHelp: {
      // The guard lasts until the dialog has closed, because DoModal returns only then.
      GuardScope scope(kGuardNotAvailableHelp);
      if (scope.entered) {
        CNotAvailableHelpDlg dialog;
        dialog.DoModal();
      }
      return 0;
    }
    case kMsgGpsNotReady: ShowGuardedMessage(kGuardGpsNotReady, kTextGpsNotReady); return 0;
    case kMsgStreamServerUnreachable: ShowGuardedMessage(kGuardStreamServer, kTextStreamServer); return 0;
    case kMsgWhiteBackground: return OnWhiteBackground(wParam, lParam);
    case kMsgRaiseMainWindow:
      if (m_onRaise) m_onRaise();
      return 0;
    default: break;
  }
  if (message != 0 && message == m_messageBoxShow) {
    // The record's texts are pointers: readable only because every sender lives in this process.
    const auto* record = reinterpret_cast<const MessageBoxRequestRecord*>(wParam);
    // A request without a record or text shows no box and answers 0; missing button labels become
    // empty strings below.
    if (!record || !record->text) return 0;
    return ShowMessage(record->text, record->type, CString(record->firstLabel ? record->firstLabel : u""),
                       CString(record->secondLabel ? record->secondLabel : u""));
  }
  // The reply is the message's own id, which the sender can tell from the 0 that default handling
  // gives.
  if (message != 0 && message == m_areYouMe) return static_cast<LRESULT>(m_areYouMe);
  if (message != 0 && message == m_powerEvent) {
    CFSApp* app = GetFSApp();
    // Without an application the event's own parameter is returned as the answer.
    return app ? app->OnPowerEvent(wParam) : static_cast<LRESULT>(wParam);
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- total-station notifications -------------------------------------------------------------------

void CFSMainFrame::OnTsDataChanged(WPARAM wParam) {
  const int code = LOWORD(wParam);
  if (code == 4) {
    // A burst of code 4 (the laser pointer) is handled once, after everything else waiting.
    std::vector<int> waiting;
    MSG msg;
    // The filter takes only this window's total-station notices, so other messages keep their
    // place in the queue. With 4, 10, 4 and 13 waiting behind a first 4, the order handled is 10,
    // 13 and then 4 once.
    while (::PeekMessage(&msg, m_hWnd, kMsgTsDataChanged, kMsgTsDataChanged, PM_REMOVE)) {
      const int queued = LOWORD(msg.wParam);
      if (queued != 4) waiting.push_back(queued);
    }
    // Handled only after the queue is emptied, since a handler can open a box whose own loop would
    // otherwise take the notices still waiting.
    for (int queued : waiting) HandleTsNotification(queued);
  }
  HandleTsNotification(code);
}

// Maps a library code to an event, a box or a dialog. Without a connection every code is ignored,
// including ones still queued when the connection went away.
void CFSMainFrame::HandleTsNotification(int code) {
  marvek::shell::ShellHooks& hooks = marvek::shell::ShellHooksInUse();
  if (!hooks.HasTsConnection()) return;
  CFSApp* app = GetFSApp();
  // During monitoring with averaging the event replaces the box, so no one has to press OK for the
  // run to go on. The guard covers both ways.
  auto guardedWarning = [&](FrameGuard guard, int monitorEvent, int textId) {
    GuardScope scope(guard);
    if (!scope.entered) return;
    if (MonitoringWithAveraging()) {
      hooks.FireTsEvent(monitorEvent, 0);
    } else {
      ShowMessageById(textId, MB_OK);
    }
  };
  switch (code) {
    case 3: {
      const auto& output = gSite.ComPortOutput;
      // Angles go out only when output is on and both mode and format match; other settings leave
      // the shot unread.
      if (!output.EnableOutput || output.Mode != 1 || output.Format != 0) break;
      // Without a valid slope distance there is no complete shot to send.
      if (!IsValidValue(hooks.TsCurrentSlopeDistance())) break;
      double horizontal = 0.0, vertical = 0.0, slope = 0.0;
      if (hooks.TsReadLastShot(horizontal, vertical, slope)) hooks.OutputAnglesToPort(horizontal, vertical, slope);
      break;
    }
    case 4: hooks.FireTsEvent(kTsEventLaserPointer, hooks.TsLaserPointerState()); break;
    case 5: hooks.FireTsEvent(kTsEventFive, 0); break;
    case 9: hooks.FireTsEvent(kTsEventTargetLock, hooks.TsIsTargetLocked()); break;
    case 10: guardedWarning(kGuardTsWarning10, kTsEventMonitorWarning10, kTextTsWarning10); break;
    case 11: guardedWarning(kGuardTsWarning11, kTsEventMonitorWarning11, kTextTsWarning11); break;
    case 12: {
      // Raised before the checks below, so it is set even when no box appears; code 38 lowers it
      // again.
      if (app) app->m_levelWarning = true;
      if (!hooks.TsStartup().levellingDone || !hooks.TsCompensatorOn()) break;
      // Held to the end of the case, so further level warnings are also dropped while the level
      // dialog is open.
      GuardScope scope(kGuardTsLevel);
      if (!scope.entered) break;
      // Unlike codes 10 and 11, the event here comes in addition to the question, not in its
      // place.
      if (MonitoringWithAveraging()) hooks.FireTsEvent(kTsEventMonitorLevel, 0);
      // Cancel turns the compensator off; any other answer opens the level dialog.
      if (ShowMessageById(kTextTsLevel, MB_OKCANCEL) == IDCANCEL) {
        marvek::BeginWaitCursor();
        hooks.TsDisableCompensator();
        marvek::EndWaitCursor();
      } else {
        hooks.ShowTsLevelDialog();
      }
      break;
    }
    case 13: hooks.FireTsEvent(kTsEventLaserOn, hooks.TsLaserPointerState()); break;
    case 14: hooks.FireTsEvent(kTsEventPrism, hooks.TsPrismSignal()); break;
    case 16: {
      // Looks for a dialog of the program behind the active window. With its menu open only the
      // deferred flag is set; in other cases, also when no such dialog is found, the lost link is
      // reported at once.
      auto* dialog = dynamic_cast<CFSDialog*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
      if (dialog && dialog->m_menuOpen) {
        marvek::ui::SetDeferredKeyFlag(true);
      } else {
        hooks.FireTsEvent(kTsEventLinkLost, 0);
      }
      break;
    }
    case 17: hooks.FireTsEvent(kTsEventServo, hooks.TsServoMode()); break;
    case 18:
      hooks.FireTsEvent(kTsEventLinkBack, 0);
      // Clears the flag that code 16 may have set, since the link is back.
      marvek::ui::SetDeferredKeyFlag(false);
      break;
    // The handle of the active window travels as the event's data, so the receiver knows which
    // window is meant.
    case 25: hooks.FireTsEvent(kTsEventPressOk, reinterpret_cast<std::intptr_t>(::GetActiveWindow())); break;
    case 26:
      if (g_firmwareNoticeShown) break;
      // Set before the box opens, so a repeat that arrives while it is showing is dropped too.
      g_firmwareNoticeShown = true;
      ShowMessageById(kTextFirmwareUpdated, MB_OK);
      // The restart question comes only over a radio link, and only OK restarts the instrument.
      if (hooks.TsConnectionType() == kRadioLinkConnection &&
          ShowMessageById(kTextRestartInstrument, MB_OKCANCEL) == IDOK) {
        hooks.TsFlashRestart();
      }
      break;
    case 27: {
      GuardScope scope(kGuardTsTracker);
      if (scope.entered) hooks.FireTsEvent(kTsEventTracker, hooks.TsIsTrackerOutOfRange());
      break;
    }
    case 28:
      ShowMessageById(kTextRadioLost, MB_OK);
      hooks.ShowTsRadioChannelDialog();
      break;
    case 29: ShowGuardedMessage(kGuardTs29, 6957); break;
    case 30: ShowGuardedMessage(kGuardTs30, 6959); break;
    case 31: ShowGuardedMessage(kGuardTs31, 6960); break;
    case 32: ShowGuardedMessage(kGuardTs32, 6961); break;
    case 34: ShowGuardedMessage(kGuardTs34, 6958); break;
    case 35: {
      const marvek::shell::TsStartupState startup = hooks.TsStartup();
      // Waits until the start-up dialogs are done and asks only while the question has not been
      // marked as asked.
      if (!startup.dialogsDone || startup.batteryTypeAsked) break;
      if (gAllSites.TsExBatteryTypes.SelectExBatteryAtStartUp && hooks.TsIsDeviceCapable(kCapabilityExternalBattery)) {
        hooks.ShowTsSelectExBatteryDialog(true);
        // Marked whatever was chosen in the dialog. When the setting is off or the instrument
        // lacks the capability nothing is marked, so a later code 35 checks again.
        hooks.SetTsBatteryTypeAsked();
      }
      break;
    }
    case 36:
      // Before the level dialog has been shown, this code has no effect.
      if (hooks.TsStartup().levelDialogShown) ShowGuardedMessage(kGuardTs36, 6962);
      break;
    case 38:
      if (app) app->m_levelWarning = false;
      break;
    default: break;  // 6, 7, 8, 15, 19 to 24, 33, 37 and others: nothing
  }
}

// ---- receivers found by the detector ---------------------------------------------------------------

void CFSMainFrame::OnGpsDetection(int event, std::intptr_t data, void* context) {
  // The context is the frame given at registration. Both events are only posted, so the detector's
  // call returns before any connecting starts; other event numbers are ignored.
  auto* frame = static_cast<CFSMainFrame*>(context);
  if (event == 0) {
    frame->PostMessage(kMsgGpsReceiverFound, static_cast<WPARAM>(data));
  } else if (event == 8) {
    frame->PostMessage(kMsgGpsReceiverOverBluetooth, static_cast<WPARAM>(data));
  }
}

void CFSMainFrame::OnGpsReceiverFound(void* connection) {
  SetLastUsedDeviceType(0);
  // The found connection is handed to the session first and released below only after this call,
  // whether or not the session started.
  if (!marvek::shell::ShellHooksInUse().StartGpsRoverSession(false, 1, connection)) {
    marvek::shell::ForgetLastRoverConnection();
  }
  if (connection) rtkUnUseObject(connection);
  if (CFSApp* app = GetFSApp()) app->ResumeDetectors(false);
}

// Builds a connection from the stored rover text, connects to the receiver and starts a session,
// with a cancel dialog showing meanwhile. Each failure or cancel forgets the stored text, releases
// what was obtained so far and ends through `finish`.
void CFSMainFrame::OnGpsReceiverOverBluetooth() {
  CCancelDialog dialog;
  dialog.CreateById(kTextReceiverTitle, kTextReceiverConnecting, true, 0, 100);
  Sleep(2000);
  SetLastUsedDeviceType(0);
  // Each way out after this point must call it, or the detectors stay paused and the waiting
  // dialog stays on the screen.
  auto finish = [&dialog] {
    if (CFSApp* app = GetFSApp()) app->ResumeDetectors(false);
    if (dialog.m_hWnd) dialog.DestroyWindow();
  };
  void* connection = rtkCreateConnection(nullptr, gSite.LastRoverSetup.ConnectionInfo.GetString());
  if (!connection) {
    marvek::shell::ForgetLastRoverConnection();
    finish();
    return;
  }
  const bool bluetooth = rtkIsConnectionOfType(connection, kBluetoothConnection) != 0;
  // The Bluetooth connect is tried only for that connection type, and Cancel is looked at when the
  // connect did not fail. Either failure or cancel releases the connection.
  if ((bluetooth && !rtkConnectToBtDevice(connection)) || dialog.CheckCancel()) {
    marvek::shell::ForgetLastRoverConnection();
    rtkUnUseObject(connection);
    finish();
    return;
  }
  // A receiver set up as NMEA gives 2 over Bluetooth and 3 over other connections; without that
  // setting the value is 0.
  const int kind = gSite.Receiver.RoverIsNMEA ? (bluetooth ? 2 : 3) : 0;
  RTK_HRECEIVER receiver = rtkConnectToReceiver(0, kind, connection, nullptr);
  // Cancel may have been pressed while the receiver was being connected, so a valid receiver can
  // still have to be released here.
  if (dialog.CheckCancel() || !receiver) {
    marvek::shell::ForgetLastRoverConnection();
    if (receiver) rtkUnUseObject(receiver);
    rtkUnUseObject(connection);
    finish();
    return;
  }
  // Cancel is not checked from here on, so its button is hidden.
  if (dialog.m_cancelButton.m_hWnd) dialog.m_cancelButton.ShowWindow(SW_HIDE);
  // The session below is given the receiver, so this function's hold on the connection can end;
  // the receiver itself is released only after the session call.
  rtkUnUseObject(connection);
  if (!marvek::shell::ShellHooksInUse().StartGpsRoverSession(false, 1, receiver)) {
    marvek::shell::ForgetLastRoverConnection();
  }
  rtkUnUseObject(receiver);
  finish();
}

// ---- view -------------------------------------------------------------------------------------------

namespace {
constexpr UINT kViewId = 0xE900;  // the first pane of a frame
}  // namespace

// The view starts with an empty rectangle and has no visible area until it is given a size.
bool CFSView::CreateView(CWnd* frame) {
  return Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, frame, kViewId) != FALSE;
}

void CFSView::OnInitialUpdate() {
  // The frame is created with an empty title, which is filled in here; a view without a parent
  // changes nothing.
  if (CWnd* frame = GetParent()) frame->SetWindowText(u"Corvane Marvek");
}
