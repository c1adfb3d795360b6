/*
 * Holds the program-wide instrument state in one record and routes instrument events through it.
 * An event raised on another thread is posted to a hidden window and enters BroadcastEvent again
 * on the user-interface thread, where the manager reacts first and the registered handlers follow.
 * While a connection is current, OnOwnEvent sits in that same handler list and turns link events
 * into the connection-lost dialog or the steps after a restored link. Reconnecting branches by
 * instrument platform and starts over for each retry the operator accepts. The pointing functions
 * near the end work out circle readings, zenith angles and distances from the stored station and
 * backsight.
 */
#include "app/totalstation/TsManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Units.h"
#include "app/gnss/AutoDetect.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/services/FSApp.h"
#include "app/totalstation/TsLibrary.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/totalstation/TsRoboticState.h"
#include "app/totalstation/TsTargets.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "platform/core/Clock.h"
#include "platform/core/Thread.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Wnd.h"

namespace {

// The event of another thread, posted to the manager's window: wParam the code, lParam the value.
constexpr UINT kMsgPostedTsEvent = WM_APP + 0x3A1;
constexpr unsigned kRoboticTargetText = 6071;
constexpr unsigned kTargetHeightNotify = 6;
constexpr unsigned kLinkBackText = 6038;
constexpr int kAttentionSound = 6;
constexpr int kErrorSound = 0;
constexpr DWORD kLinkBackWaitMs = 2000;
// The slice of both reconnect waits: Cancel and the link are looked at about twenty times a
// second.
constexpr DWORD kPollMs = 50;
constexpr int kReconnectTitle = 5837;
constexpr int kReconnectText = 5065;
constexpr unsigned kNewerRetryText = 6545;
constexpr unsigned kResumeFailedText = 5993;
constexpr unsigned kNoAnswerText = 5994;
constexpr unsigned kRetryLabel = 12006;
constexpr unsigned kGiveUpLabel = 12005;
constexpr unsigned kRadioLostText = 5991;
constexpr unsigned kLinkLostText = 5992;
constexpr unsigned kReconnectQuestion = 6062;
constexpr unsigned kYesLabel = 5174;
constexpr unsigned kNoLabel = 5175;
constexpr unsigned kNoInstrumentText = 5971;
constexpr unsigned kNoInstrumentTitle = 5972;
constexpr unsigned kOkLabel = 5064;

// The window on the user-interface thread that receives the events of other threads.
class CTsEventWnd : public CWnd {
 public:
  // Runs on the thread that made the window, which EnsureEventWindow allows only on the
  // user-interface thread, so BroadcastEvent handles the event there instead of posting it again.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kMsgPostedTsEvent) {
      CTsManager::BroadcastEvent(static_cast<std::intptr_t>(lParam), static_cast<int>(wParam));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// A registered handler. `removed` marks one taken off while a broadcast is running, so that the
// positions of the others stay put until CompactHandlers.
struct HandlerEntry {
  TSHANDLER handler;
  bool removed = false;
};

struct ManagerState {
  std::vector<std::unique_ptr<TSLibrary>> libraries;
  // Points into `connections` and must be moved off a connection before that one is deleted, as
  // UnloadLibraries and DropCurrentConnection do.
  TSConnection* current = nullptr;
  std::vector<HandlerEntry> handlers;
  // A count and not a flag, because a handler may broadcast in turn: one that calls
  // SetManualShotEdmMode raises it from 1 to 2, and the inner end must not compact the list the
  // outer loop is walking.
  int broadcastDepth = 0;
  // Owning raw pointers: whoever takes one out of the list takes over its deletion.
  std::vector<TSConnection*> connections;
  double instrumentHeight = 0;
  double targetHeight = 0;
  double orientationCorrection = 0;
  // Cached by UpdateBacksightAzimuth; it keeps its last value while the station is not oriented.
  double backsightAzimuth = 0;
  int manualShotEdmMode = 0;
  // Null coordinates mean no station; validity is judged by the coordinates, not by the name.
  CLocation station{kNullValue, kNullValue, kNullValue};
  CLocation backsight{kNullValue, kNullValue, kNullValue};
  CString stationName, backsightName;
  bool radioLink = false;
  bool targetLossExpected = false;
  // Set while OnServoOn is asking for a target, so that a further servo event during its dialogs
  // does not open a second round.
  bool inServoCheck = false;
  bool inConnectionLost = false;
  // Set while a two-button question is up; OnOwnEvent then leaves a link-lost event alone, so no
  // second dialog is stacked on the question.
  bool questionShowing = false;
  std::unique_ptr<CTsEventWnd> eventWindow;
};

// Built on first use, so it does not depend on the order in which static objects of other source
// files are constructed.
ManagerState& State() {
  static ManagerState state;
  return state;
}

// The event window, made on the user-interface thread when first needed there.
void EnsureEventWindow() {
  ManagerState& s = State();
  // A window belongs to the thread that creates it, so a call from any other thread leaves without
  // one and a later call on the user-interface thread makes it.
  if (s.eventWindow || !marvek::OnUiThread()) return;
  auto window = std::make_unique<CTsEventWnd>();
  // Kept only when creation succeeds; after a failure the next caller tries again.
  if (window->CreateEx(0, nullptr, u"TsEventWnd", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr))
    s.eventWindow = std::move(window);
}

// Call on the user-interface thread: a window can be destroyed only by the thread that created it.
void DestroyEventWindow() {
  ManagerState& s = State();
  if (s.eventWindow && s.eventWindow->GetSafeHwnd()) s.eventWindow->DestroyWindow();
  s.eventWindow.reset();
}

// The handlers removed during broadcasts go once the outermost broadcast has ended.
void CompactHandlers() {
  auto& handlers = State().handlers;
  handlers.erase(std::remove_if(handlers.begin(), handlers.end(), [](const HandlerEntry& e) { return e.removed; }),
                 handlers.end());
}

// The target types robotic operation cannot follow.
bool IsRoboticUnsuitableTarget(int type) {
  return type == 4 || type == 5 || type == 9 || type == 12 || type == 14 || type == 15;
}

// Servo switched on: the laser goes off, and while the target cannot be followed the operator is
// asked to choose another.
void OnServoOn(TSConnection& connection) {
  ManagerState& s = State();
  connection.SetLaserPointerState(false);
  if (s.inServoCheck) return;
  s.inServoCheck = true;
  // Tested afresh after each selection: a suitable type, the servo switched off or capability 13
  // ends the questions, and so does a cancelled selection.
  while (IsRoboticUnsuitableTarget(gAllSites.TotalStation.PrismType) && connection.IsServoOn() &&
         !connection.HasCapability13()) {
    ShowMessageById(kRoboticTargetText);
    if (!RunTsTargetSelection()) break;
    // The connection may have been replaced and deleted while the dialogs ran, so the pointers are
    // compared before the loop condition uses it again.
    if (s.current != &connection) break;
  }
  s.inServoCheck = false;
}

void OnOwnEvent(TSConnection* connection, int code, std::intptr_t value, void* user);

double ReduceCircle(double a) {
  // fmod keeps the sign of its argument, hence the added turn below: -0.5 stays -0.5 and becomes
  // about 5.78.
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

}  // namespace

bool CTsManager::LoadLibraries() {
  EnsureEventWindow();
  auto library = std::make_unique<TSConstLibrary>();
  if (!library->Initialize()) return false;
  State().libraries.push_back(std::move(library));
  State().targetLossExpected = false;
  return true;
}

void CTsManager::UnloadLibraries() {
  ManagerState& s = State();
  s.targetLossExpected = false;
  // Comes before the deletions, so that nothing current points at a deleted connection; it also
  // takes OnOwnEvent off and resumes the automatic detection.
  SetCurrentConnection(nullptr);
  std::vector<TSConnection*> connections;
  // The list is emptied before the first deletion, so a lookup made meanwhile finds no deleted
  // entry.
  connections.swap(s.connections);
  for (TSConnection* connection : connections) delete connection;
  // Libraries stop only after the connections are gone.
  for (auto& library : s.libraries) library->Shutdown();
  s.libraries.clear();
  if (marvek::OnUiThread()) DestroyEventWindow();
}

// A connection returned here is not yet owned by the manager; it has to reach AddConnection to be
// deleted with the others.
TSConnection* CTsManager::AutoConnectLibraries(int port, HANDLE cancelEvent, bool newerDriver) {
  for (auto& library : State().libraries) {
    // A zero timeout only looks at the event. It is looked at between libraries; within one, the
    // library has the event itself.
    if (cancelEvent && WaitForSingleObject(cancelEvent, 0) == WAIT_OBJECT_0) return nullptr;
    if (TSConnection* connection = library->AutoConnect(port, cancelEvent, newerDriver)) return connection;
  }
  return nullptr;
}

void CTsManager::AddLibrary(TSLibrary* library) {
  if (library) State().libraries.emplace_back(library);
}

int CTsManager::LibraryCount() { return static_cast<int>(State().libraries.size()); }

void CTsManager::AddConnection(TSConnection* connection) {
  if (connection) State().connections.push_back(connection);
}

bool CTsManager::IsListed(TSConnection* connection) {
  const auto& list = State().connections;
  return std::find(list.begin(), list.end(), connection) != list.end();
}

// Neither deletes the connection nor changes the current one; a connection not in the list is
// ignored.
void CTsManager::RemoveConnection(TSConnection* connection) {
  auto& list = State().connections;
  const auto it = std::find(list.begin(), list.end(), connection);
  if (connection && it != list.end()) list.erase(it);
}

void CTsManager::SetCurrentConnection(TSConnection* connection) {
  ManagerState& s = State();
  if (connection == s.current) return;
  EnsureEventWindow();
  const bool hadOne = s.current != nullptr;
  // Registered once on the step from none to an instrument. A change from one instrument to
  // another keeps the registration, since the handler is passed the connection with each event.
  if (!hadOne) AddHandler(OnOwnEvent, &s);
  if (!connection) {
    StopTsPlayback();
    RemoveHandler(OnOwnEvent, &s);
  }
  s.current = connection;
  if (connection) {
    // Pauses nest: only the step from none to an instrument pauses, only the way back resumes.
    if (!hadOne) PauseAutoDetect(false);
    // Taken over only here; with no instrument the last value stays.
    s.radioLink = connection->IsRadioLink();
  } else {
    ResumeAutoDetect();
  }
}

TSConnection* CTsManager::CurrentConnection() { return State().current; }

void CTsManager::DropCurrentConnection() {
  TSConnection* connection = State().current;
  if (!connection) return;
  // Closed while still current; the local pointer carries the connection through the following
  // steps, and deletion comes last because each of them may still need it.
  connection->Close();
  SetCurrentConnection(nullptr);
  RemoveConnection(connection);
  ClearStationSetup();
  delete connection;
}

// Duplicates are not filtered: a pair added twice is called twice and needs two removals. A
// handler added during a broadcast is still reached by it, because the loop reads the size on each
// pass.
void CTsManager::AddHandler(TsHandlerCallback callback, void* user) {
  EnsureEventWindow();
  State().handlers.push_back({TSHANDLER{callback, user}});
}

void CTsManager::RemoveHandler(TsHandlerCallback callback, void* user) {
  ManagerState& s = State();
  const TSHANDLER wanted{callback, user};
  for (std::size_t i = 0; i < s.handlers.size(); ++i) {
    if (s.handlers[i].removed || !(s.handlers[i].handler == wanted)) continue;
    // Erasing during a broadcast would make the loop skip a handler: with A, B, C and A removing
    // itself at index 0, B would slide to 0 while the loop goes on to 1, which is C.
    if (s.broadcastDepth > 0)
      s.handlers[i].removed = true;
    else
      s.handlers.erase(s.handlers.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

void CTsManager::BroadcastEvent(std::intptr_t value, int code) {
  ManagerState& s = State();
  if (!marvek::OnUiThread()) {
    // Until the window exists, an event from another thread is dropped.
    if (s.eventWindow) PostMessage(s.eventWindow->GetSafeHwnd(), kMsgPostedTsEvent, static_cast<WPARAM>(code), value);
    return;
  }
  TSConnection* connection = s.current;
  if (!connection) return;
  if (code == kTsEventTargetLock) {
    // A regained lock ends the expectation of a loss, so the next loss is heard again unless it is
    // announced anew.
    if (value != 0) {
      s.targetLossExpected = false;
      PlayNotifySound(1);
    } else if (connection->IsServoOn() && !s.targetLossExpected) {
      PlayNotifySound(8);
    }
  } else if (code == kTsEventServoMode && value != 0) {
    // May show dialogs before any handler hears of the event, so the current connection can differ
    // afterwards.
    OnServoOn(*connection);
  }
  ++s.broadcastDepth;
  for (std::size_t i = 0; i < s.handlers.size(); ++i) {
    if (s.handlers[i].removed) continue;
    // Copied, since the callback may add a handler and so move the vector's storage. The current
    // connection is read again for each call and is null once an earlier handler has dropped it,
    // so handlers must accept null.
    const TSHANDLER handler = s.handlers[i].handler;
    handler.callback(s.current, code, value, handler.user);
  }
  if (--s.broadcastDepth == 0) CompactHandlers();
}

void CTsManager::SetTargetLossExpected(bool expected) { State().targetLossExpected = expected; }
bool CTsManager::IsTargetLossExpected() { return State().targetLossExpected; }

void CTsManager::SetStationPoint(const CLocation& location, const CString& name) {
  State().station = location;
  State().stationName = name;
  UpdateBacksightAzimuth();
}

void CTsManager::SetBacksightPoint(const CLocation& location, const CString& name) {
  State().backsight = location;
  State().backsightName = name;
  UpdateBacksightAzimuth();
}

// Clears the coordinates alone; the name and the cached azimuth stay, so ask HasBacksight whether
// there is one.
void CTsManager::ClearBacksight() { State().backsight = CLocation(kNullValue, kNullValue, kNullValue); }

void CTsManager::ClearStationSetup() {
  State().station = CLocation(kNullValue, kNullValue, kNullValue);
  State().backsight = CLocation(kNullValue, kNullValue, kNullValue);
  UpdateBacksightAzimuth();
}

bool CTsManager::HasStation() { return State().station.IsValid(); }
bool CTsManager::HasBacksight() { return State().backsight.IsValid(); }
bool CTsManager::IsStationOriented() { return HasStation() && HasBacksight(); }
void CTsManager::SetRadioLink(bool radio) { State().radioLink = radio; }
bool CTsManager::IsRadioLink() { return State().radioLink; }
const CLocation& CTsManager::Station() { return State().station; }
const CLocation& CTsManager::Backsight() { return State().backsight; }
const CString& CTsManager::StationName() { return State().stationName; }
const CString& CTsManager::BacksightName() { return State().backsightName; }

void CTsManager::UpdateBacksightAzimuth() {
  if (!IsStationOriented()) return;
  double angle = kNullValue;
  // The station goes second here and in CircleReadingToPoint, so both directions have the same
  // sense and can be subtracted from each other.
  Inverse2D(State().backsight, State().station, angle);
  if (!IsValidValue(angle)) return;  // a backsight on the station has no direction
  State().backsightAzimuth = NormalizeAngle(AzimuthToDisplay(angle));
}

double CTsManager::GetBacksightAzimuth() {
  // Worked out again on each read; without orientation the answer is the last azimuth found, or 0
  // when there was none.
  UpdateBacksightAzimuth();
  return State().backsightAzimuth;
}

void CTsManager::SetOrientationCorrection(double value) { State().orientationCorrection = value; }
double CTsManager::OrientationCorrection() { return State().orientationCorrection; }
void CTsManager::SetInstrumentHeight(double metres) { State().instrumentHeight = metres; }
double CTsManager::InstrumentHeight() { return State().instrumentHeight; }

void CTsManager::SetTargetHeight(double metres) {
  State().targetHeight = metres;
  CFSApp::BroadcastNotify(kTargetHeightNotify, nullptr);
}

double CTsManager::TargetHeight() { return State().targetHeight; }

void CTsManager::SetManualShotEdmMode(int mode) {
  // Stored before the broadcast, so a handler that asks for the mode gets the new one.
  State().manualShotEdmMode = mode;
  SetSetting(gAllSites.TotalStation.ManualShotEdmMode, mode);
  BroadcastEvent(mode, kTsEventManualShotEdmMode);
}

int CTsManager::ManualShotEdmMode() { return State().manualShotEdmMode; }

bool CTsManager::IsApplyScaleFactorOn() { return gSite.TotalStation.ApplyScaleFactor; }

void CTsManager::Reset() {
  // First, because dropping the current connection still goes through the handler list cleared
  // further down.
  UnloadLibraries();
  ResetRoboticState();
  ManagerState& s = State();
  s.handlers.clear();
  s.broadcastDepth = 0;
  s.instrumentHeight = s.targetHeight = s.orientationCorrection = s.backsightAzimuth = 0;
  s.manualShotEdmMode = 0;
  s.station = s.backsight = CLocation(kNullValue, kNullValue, kNullValue);
  s.stationName.Empty();
  s.backsightName.Empty();
  s.radioLink = s.targetLossExpected = s.inServoCheck = s.inConnectionLost = s.questionShowing = false;
  ResetTargetAndBatteryTypes();
}

namespace {

// The link came back: the connection is marked up again and its tracking restarted.
void OnLinkRestored(TSConnection& connection) {
  // A restored event for a link not marked lost does nothing, so a repeated event shows no second
  // notice.
  if (!connection.IsLinkLost()) return;
  // Cleared ahead of the notice and the dialog's closing: OnConnectionLost and the questions read
  // this mark when they end and then do not reconnect a link that is already back.
  connection.SetLinkLost(false);
  {
    CWaitDialog wait(LoadResString(kLinkBackText), false, 0, 100);
    PlayNotifySound(kAttentionSound);
    Sleep(kLinkBackWaitMs);
  }
  if (connection.GetEDMMode() == kEdmTracking) connection.RestartTracking();
  // A question still showing reads the link as back when it ends.
  CloseTsConnectionLostDialog();
  if (connection.IsRadioLink()) ShowRadioInfoOnInstrument();
}

void OnOwnEvent(TSConnection* connection, int code, std::intptr_t value, void* user) {
  (void)value;
  ManagerState& s = *static_cast<ManagerState*>(user);
  if (!connection) return;
  if (code == kTsEventObservation) {
    PublishCurrentTsPositionHook();
  } else if (code == kTsEventLinkLost) {
    // A link already marked lost is being dealt with, so repeated events open no further dialog.
    if (!connection->IsLinkLost() && !s.questionShowing) CTsManager::OnConnectionLost();
  } else if (code == kTsEventLinkRestored) {
    OnLinkRestored(*connection);
  }
}

// A question with two buttons of their own; true for the first.
bool AskWithButtons(unsigned textId, unsigned firstLabel, unsigned secondLabel) {
  ManagerState& s = State();
  // The earlier value is put back at the end, so a question asked inside another does not clear
  // the outer one's mark.
  const bool nested = s.questionShowing;
  s.questionShowing = true;
  const int answer =
      ShowMessageById(static_cast<int>(textId), MB_YESNO, LoadResString(firstLabel), LoadResString(secondLabel));
  s.questionShowing = nested;
  return answer == IDYES;
}

// Waits `ms` of the clock keeping the user interface alive through the dialog (when it could be
// shown); false when the operator cancelled. Ends early once `done` holds.
bool WaitWithDialog(CCancelDialog& dialog, bool shown, DWORD ms, const std::function<bool()>& done) {
  // True means either that `done` held or that the time ran out, so the caller tests the link
  // itself. Cancel is looked at first and wins when both happen in the same slice.
  const ULONGLONG end = GetTickCount64() + ms;
  while (GetTickCount64() < end) {
    if (shown && dialog.CheckCancel()) return false;
    if (done()) return true;
    Sleep(kPollMs);
  }
  return !(shown && dialog.CheckCancel());
}

bool ReconnectNewer(TSConnection& connection) {
  bool back = false;
  {
    CCancelDialog dialog;
    const bool shown = dialog.CreateById(kReconnectTitle, kReconnectText, true, -10, 60);
    dialog.SetProgress(0);
    // The outcome is read from the link-lost mark, which OnLinkRestored clears on this path.
    connection.Reconnect();
    // Sixty waits of one second, each cut short by the link's return: back after 3.2 s, the fourth
    // wait ends early, the bar shows 4 and the loop stops. Cancel leaves at once, without the
    // retry question.
    for (int second = 1; second <= 60; ++second) {
      if (!WaitWithDialog(dialog, shown, 1000, [&] { return !connection.IsLinkLost(); })) return false;
      dialog.SetProgress(second);
      if (!connection.IsLinkLost()) {
        back = true;
        break;
      }
    }
  }
  if (back) {
    if (connection.IsRadioLink()) ShowRadioInfoOnInstrument();
    return true;
  }
  const bool retry = AskWithButtons(kNewerRetryText, kRetryLabel, kGiveUpLabel);
  // The link came back while the question showed: as if given up.
  if (!retry || !connection.IsLinkLost()) return false;
  // Goes through the manager and not straight back into this function, so the retry applies to
  // whichever instrument is current by then. Each accepted retry nests one call deeper.
  return CTsManager::Reconnect();
}

bool ReconnectOlder(TSConnection& connection) {
  bool resumed = false;
  {
    CCancelDialog dialog;
    const bool shown = dialog.CreateById(kReconnectTitle, kReconnectText, true, 0, 10);
    HANDLE cancelEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> done{false};
    marvek::Thread worker("ts reconnect", [&] {
      // `resumed` is written before `done` and read only after Join, so a plain bool is enough for
      // it.
      resumed = connection.Resume();
      done = true;
    });
    // One-second steps until the worker ends; Cancel only sets the event, the wait goes on.
    int step = 0;
    bool cancelled = false;
    while (!done) {
      const ULONGLONG end = GetTickCount64() + 1000;
      // Also ends when the worker does, so a finished attempt is noticed within about one 50 ms
      // slice instead of at the end of the second.
      while (!done && GetTickCount64() < end) {
        if (shown && dialog.CheckCancel() && !cancelled) {
          cancelled = true;
          SetEvent(cancelEvent);
        }
        Sleep(kPollMs);
      }
      dialog.SetProgress(++step);
    }
    // The worker is always joined before the answer.
    worker.Join();
    CloseHandle(cancelEvent);
  }
  if (resumed) {
    // Cleared directly here: on this path the result of Resume decides, not a restored event.
    connection.SetLinkLost(false);
    return true;
  }
  const unsigned text = connection.GetLastError() == kTsErrorNoAnswer ? kNoAnswerText : kResumeFailedText;
  if (!AskWithButtons(text, kRetryLabel, kGiveUpLabel) || !connection.IsLinkLost()) return false;
  return CTsManager::Reconnect();
}

}  // namespace

namespace {

// The circle's orientation: on an oriented station the backsight azimuth with its correction;
// before that the circle's zero is taken as north, as a shot is reduced (TsObservationToGrid), not
// the last set-up's backsight.
double CircleOrientation() {
  // With kHalfPi a direction of pi/2 (grid north as a math angle) reads 0 and a direction of 0
  // (east) reads pi/2.
  return CTsManager::IsStationOriented() ? CTsManager::GetBacksightAzimuth() + CTsManager::OrientationCorrection() : kHalfPi;
}

}  // namespace

double CirclePointingToAzimuth(double direction) {
  if (!IsValidValue(direction)) return kNullValue;
  // Before orientation a direction of pi gives pi/2 - pi = -pi/2, which is reduced to 3 pi/2.
  return ReduceCircle(CircleOrientation() - direction);
}

// The same difference as above, but its range is the one NormalizeAngle gives.
double CirclePointingToAzimuthNormalized(double direction) {
  if (!IsValidValue(direction)) return kNullValue;
  return NormalizeAngle(CircleOrientation() - direction);
}

double CircleReadingToPoint(const CLocation& location) {
  if (!CTsManager::HasStation() || !location.IsValid()) return kNullValue;
  double angle = kNullValue;
  Inverse2D(location, CTsManager::Station(), angle);
  if (!IsValidValue(angle)) return kNullValue;
  const double d = AzimuthToDisplay(angle);
  if (!IsValidValue(d)) return kNullValue;
  return ReduceCircle(CircleOrientation() - d);
}

double ZenithAngleToPoint(const CLocation& location) {
  if (!CTsManager::HasStation()) return kNullValue;
  double dz = kNullValue;
  if (!location.IsValid() || !HeightDifference(CTsManager::Station(), location, dz)) return kNullValue;
  const double horizontal = Distance2D(CTsManager::Station(), location);
  // A point at the station itself has no direction, and atan2(0, 0) would pass for a real angle.
  if (horizontal == 0 && dz == 0) return kNullValue;
  // Horizontal first, so the angle opens from the vertical: dz 0 gives pi/2, dz equal to the
  // distance pi/4, a negative dz more than pi/2. Instrument and target heights do not enter.
  return std::atan2(horizontal, dz);
}

double DistanceToPoint(const CLocation& location) {
  if (!CTsManager::HasStation() || !location.IsValid()) return kNullValue;
  return Distance2D(CTsManager::Station(), location);
}

void CTsManager::OnConnectionLost() {
  ManagerState& s = State();
  TSConnection* connection = s.current;
  if (s.inConnectionLost || !connection) return;
  s.inConnectionLost = true;
  // Marked before the dialog, so that further link-lost events are ignored and a restored event
  // during the dialog is recognised.
  connection->SetLinkLost(true);
  const int result = RunTsConnectionLostDialog(connection->IsRadioLink() ? kRadioLostText : kLinkLostText);
  // The dialog may outlast the connection: the pointer comparison has to come before IsLinkLost,
  // which would otherwise be called on a deleted object.
  if (result == IDRETRY && s.current == connection && connection->IsLinkLost()) Reconnect();
  s.inConnectionLost = false;
}

bool CTsManager::Reconnect() {
  TSConnection* connection = State().current;
  if (!connection) return false;
  return connection->IsNerixInstrument() ? ReconnectNewer(*connection) : ReconnectOlder(*connection);
}

bool AskTsReconnect() {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection || IsPointMonitoringRunning()) return false;
  // Only a link marked lost is reconnected, so Yes on an unmarked one also answers false.
  if (!AskWithButtons(kReconnectQuestion, kYesLabel, kNoLabel) || !connection->IsLinkLost()) return false;
  return CTsManager::Reconnect();
}

bool HandleTsFailure() {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return false;
  PlayNotifySound(kErrorSound);
  if (IsPointMonitoringRunning()) return true;
  if (connection->GetLastError() != kTsErrorLinkLost) return false;
  // The answer is not passed on: true from this function means that the operator has been told,
  // not that the link is back.
  AskTsReconnect();
  return true;
}

void ReportTsFailure(TSConnection& connection, unsigned fallbackText) {
  // False comes back without any dialog having run, so the connection's error text still belongs
  // to this failure.
  if (HandleTsFailure()) return;
  const CString reason = connection.GetLastErrorText();
  ShowMessage(reason.IsEmpty() ? LoadResString(fallbackText) : reason, MB_OK);
}

bool RequireTsConnection() {
  if (CTsManager::CurrentConnection()) return true;
  // OK gives true although there is still no instrument, so a caller must test CurrentConnection
  // before using it.
  return ShowMessageByIds(kNoInstrumentText, kNoInstrumentTitle, MB_OKCANCEL, LoadResString(kOkLabel)) == IDOK;
}

bool PostTsConnectionFound(TSConnection* connection) {
  return PostToMainWindow(kMsgRunTsConnectionFlow, 1, reinterpret_cast<std::intptr_t>(connection)) != 0;
}

void TsConnectionFound(TSConnection* found) {
  if (found) {
    // A connection listed twice would be deleted twice by UnloadLibraries.
    if (!CTsManager::IsListed(found)) CTsManager::AddConnection(found);
    CTsManager::SetCurrentConnection(found);
  }
  // Runs for a null `found` as well, which starts the instrument that is already current.
  if (TSConnection* current = CTsManager::CurrentConnection()) StartTsConnectionHook(*current);
}

bool IsTargetLockedAndTracking() {
  TSConnection* connection = CTsManager::CurrentConnection();
  // The detailed status is asked for only once the connection reports a lock.
  if (!connection || !connection->IsTargetLocked()) return false;
  const int status = connection->GetTargetLockStatus();
  return status != 0 && status != 2 && status != 3;
}
