/*
 * Gives tests a window that writes down the messages it receives. Both creation calls use one
 * shared window class, and WindowProc turns each message with a known name into a line in the
 * window's log, offers it to the test's hook and otherwise passes it to CWnd. The names come from
 * one table, in which an empty name means that the message is not logged.
 */
#include "platform/ui/tests/UiTestSupport.h"

#include <mutex>

#include "platform/ui/WinGdi.h"

namespace marvek::ui::testing {

std::string MessageName(UINT message) {
  switch (message) {
    case WM_CREATE: return "CREATE";
    case WM_DESTROY: return "DESTROY";
    case WM_NCDESTROY: return "NCDESTROY";
    case WM_PAINT: return "PAINT";
    case WM_ERASEBKGND: return "ERASE";
    case WM_SETFOCUS: return "SETFOCUS";
    case WM_KILLFOCUS: return "KILLFOCUS";
    case WM_ACTIVATE: return "ACTIVATE";
    case WM_KEYDOWN: return "KEYDOWN";
    case WM_KEYUP: return "KEYUP";
    case WM_CHAR: return "CHAR";
    case WM_TIMER: return "TIMER";
    case WM_LBUTTONDOWN: return "LDOWN";
    case WM_LBUTTONUP: return "LUP";
    case WM_LBUTTONDBLCLK: return "LDBL";
    case WM_MOUSEMOVE: return "MOVE";
    case WM_SHOWWINDOW: return "SHOW";
    case WM_ENABLE: return "ENABLE";
    case WM_SIZE: return "SIZE";
    case WM_MOVE: return "MOVED";
    case WM_CAPTURECHANGED: return "CAPTURECHANGED";
    // Private messages are named by their distance from WM_USER, so WM_USER + 5 gives "USER+5";
    // WM_APP and above get no name.
    default: return message >= WM_USER && message < WM_APP ? "USER+" + std::to_string(message - WM_USER) : "";
  }
}

LPCWSTR RecordingClass() {
  static std::once_flag once;
  // Registers the class on the first call alone, even when several threads ask for it together.
  std::call_once(once, [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = u"RecordingWnd";
    RegisterClass(&wc);
  });
  return u"RecordingWnd";
}

bool RecordingWnd::CreateTop(int x, int y, int w, int h, DWORD style, HWND owner) {
  return CreateEx(0, RecordingClass(), u"", style, x, y, w, h, owner, nullptr) != FALSE;
}

bool RecordingWnd::CreateChild(CWnd& parent, int id, int x, int y, int w, int h, DWORD style) {
  // For a child window the menu argument carries its identifier, hence the cast.
  return CreateEx(0, RecordingClass(), u"", style | WS_CHILD, x, y, w, h, parent.m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id))) != FALSE;
}

LRESULT RecordingWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  std::string name = MessageName(message);
  if (!name.empty()) {
    if (message == WM_CHAR) name += std::string(":") + static_cast<char>(wParam);
    else if (message == WM_KEYDOWN || message == WM_KEYUP) name += ":" + std::to_string(wParam);
    else if (message == WM_TIMER) name += ":" + std::to_string(wParam);
    // Logged before the hook runs, so a message that the hook takes over still appears, for
    // example as "name:KEYDOWN:13".
    m_log.push_back(m_name + ":" + name);
  }
  LRESULT result = 0;
  // A hook that returns true ends the handling here with the result it filled in; otherwise that
  // result is ignored.
  if (hook && hook(message, wParam, lParam, result)) return result;
  return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace marvek::ui::testing
