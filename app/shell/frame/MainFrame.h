#pragma once
// CFSMainFrame: the program's main window, 320 x 240 pixels of client area, and CFSView, its one
// view that shows nothing (every screen is a modal dialog above the frame). The frame is the hub
// through which other threads and the instruments reach the user-interface thread: the
// total-station library's change notifications (0x8401, a burst of code 4 handled once, after
// the others), the receiver found by the detector, sound and data-root requests, fixed messages,
// the power events and the single-instance search. While it exists, every modal loop runs the
// application's idle work before it waits, as the main loop does; its 150 ms timer keeps that
// work going while messages keep a modal loop busy.
//
// As the main window it is the program's channel to its main window (marvek::MainWindowChannel),
// so worker threads can post to it and the user-interface thread can send to it.

#include <cstdint>
#include <functional>
#include <vector>

#include "app/foundation/util/AppBasics.h"
#include "platform/ui/Wnd.h"

class CFSApp;

// Private messages of the main frame.
inline constexpr UINT kMsgTsDataChanged = 0x8401;        // total-station notification, low word: the code
inline constexpr UINT kMsgRunTsConnectionFlow = 0x3500;  // run the connection flow; lParam: a found connection
inline constexpr UINT kMsgGpsReceiverFound = 0x3601;     // wParam: the receiver connection (one reference)
inline constexpr UINT kMsgGpsReceiverOverBluetooth = 0x3602;
inline constexpr UINT kMsgShowOperationFailed = 0x9242;
inline constexpr UINT kMsgShowNotAvailableHelp = 0xA73E;
inline constexpr UINT kMsgGpsNotReady = 0x800F;
inline constexpr UINT kMsgStreamServerUnreachable = 0x8010;
inline constexpr UINT kMsgRaiseMainWindow = 0xA7A0;  // a second start asks this one to the front

// The record of a message-box request ("CEMessageBoxShow"), wParam points at it. Its texts are
// pointers, so only requests from this process can be read.
struct MessageBoxRequestRecord {
  const char16_t* text;
  std::uint16_t unused;
  unsigned type;
  const char16_t* firstLabel;
  const char16_t* secondLabel;
};

// Registered messages of the main window.
inline constexpr const char16_t* kMessageBoxShowMessage = u"CEMessageBoxShow";
inline constexpr const char16_t* kAreYouMeMessage = u"UWM_ARE_YOU_ME-{7184EBE4-F73C-47d0-8B5F-2C8CBBD7CFF8}";
inline constexpr const char16_t* kPowerEventMessage = u"PEM_ONPOWEREVENT";
// The main window's class.
inline constexpr const char16_t* kMainWindowClass = u"HdwLevrant";

class CFSMainFrame : public CWnd, public marvek::MainWindowChannel {
 public:
  static constexpr UINT_PTR kIdleTimerId = 2;
  static constexpr UINT kIdleTimerMs = 150;

  // Sets the logical screen to 320 by 240.
  CFSMainFrame();
  ~CFSMainFrame() override;

  // Makes the window (hidden) with a client area of 320 x 240; false when it cannot be made.
  bool CreateFrame();

  // ---- the main window channel ----
  bool IsWindow(MainWindowHandle window) override;
  std::intptr_t Send(MainWindowHandle window, unsigned message, std::uintptr_t first, std::intptr_t second) override;
  bool Post(MainWindowHandle window, unsigned message, std::uintptr_t first, std::intptr_t second) override;

  // ---- handlers ----
  // While no message waits: the application's idle work with a rising count, until it wants no more.
  void RunIdleWhileModal();
  // One total-station notification (0x8401's code).
  void HandleTsNotification(int code);
  // Called for kMsgRaiseMainWindow (posted by the instance guard's thread).
  void SetRaiseHandler(std::function<void()> handler) { m_onRaise = std::move(handler); }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(CREATESTRUCT* cs) override;
  void OnDestroy() override;
  void OnTimer(UINT_PTR id) override;

 private:
  void OnTsDataChanged(WPARAM wParam);
  void OnGpsReceiverFound(void* connection);
  void OnGpsReceiverOverBluetooth();
  static void OnGpsDetection(int event, std::intptr_t data, void* context);

  std::function<void()> m_onRaise;
  std::function<bool(long)> m_previousModalIdle;  // the modal loops' idle work before the frame's
  UINT m_messageBoxShow = 0;
  UINT m_areYouMe = 0;
  UINT m_powerEvent = 0;
};

// The view: it has no data, sizes itself to nothing, and on its first update titles its frame
// "Corvane Marvek".
class CFSView : public CWnd {
 public:
  bool CreateView(CWnd* frame);
  void OnInitialUpdate();
};

namespace marvek::shell {

// Forgets the remembered rover connection ("LastRoverSetup" "ConnectionInfo").
void ForgetLastRoverConnection();

// The guards of the frame's message boxes and dialogs are process-wide: a notification that finds
// its box open does nothing. Tests clear them between cases.
void ResetFrameGuards();

}  // namespace marvek::shell
