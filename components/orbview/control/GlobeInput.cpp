/*
 * Translates the control window's mouse and keyboard messages into calls on GlobeEvents. Handle
 * picks the case and passes button messages to ButtonDown, ButtonUp and DoubleClick, which share
 * two bit masks: the buttons now held, and those whose last press was a double click. The masks
 * use the event's button values (left 1, right 2, middle 4) and decide when the mouse is captured
 * and whether a release counts as a click.
 */
#include "components/orbview/control/GlobeInput.h"

namespace marvek::orbview {
namespace {

// The middle button's messages.
constexpr UINT kMiddleDown = 0x0207, kMiddleUp = 0x0208, kMiddleDoubleClick = 0x0209;

// The high bit of GetKeyState means down; the low bit is only the toggle state.
bool Held(int key) { return (GetKeyState(key) & 0x8000) != 0; }

}  // namespace

short ShiftState() {
  return static_cast<short>((Held(VK_SHIFT) ? 1 : 0) | (Held(VK_CONTROL) ? 2 : 0) | (Held(VK_MENU) ? 4 : 0));
}

void GlobeInput::Position(LPARAM lParam, double& latitude, double& longitude) const {
  m_globe.PixelToGeo(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), latitude, longitude);
}

// Capture is taken with the first button only, so that the matching release arrives even outside
// the window.
void GlobeInput::ButtonDown(HWND window, short button, LPARAM lParam) {
  if (m_held == 0) SetCapture(window);
  m_held |= static_cast<unsigned>(button);
  double latitude = 0.0, longitude = 0.0;
  Position(lParam, latitude, longitude);
  m_events.MouseDown(button, shiftState(), latitude, longitude);
  m_doubleClicked &= ~static_cast<unsigned>(button);
}

// A release without a known press is dropped. With left and right held (3), releasing left leaves
// 2 and keeps the capture; releasing right gives 0 and ends it. MouseUp comes before Click, and
// Click needs the release to lie inside the client area.
void GlobeInput::ButtonUp(HWND window, short button, LPARAM lParam) {
  if (m_held == 0) return;
  m_held &= ~static_cast<unsigned>(button);
  if (m_held == 0) ReleaseCapture();
  double latitude = 0.0, longitude = 0.0;
  Position(lParam, latitude, longitude);
  m_events.MouseUp(button, shiftState(), latitude, longitude);
  RECT client{};
  GetClientRect(window, &client);
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (!(m_doubleClicked & static_cast<unsigned>(button)) && PtInRect(&client, at)) m_events.Click();
  m_doubleClicked &= ~static_cast<unsigned>(button);
}

// Windows sends down, up, double click, up. The mark set here makes the last release give MouseUp
// without a second Click, so the events are MouseDown, MouseUp, Click, DblClick, MouseUp.
void GlobeInput::DoubleClick(HWND window, short button) {
  SetCapture(window);
  m_held |= static_cast<unsigned>(button);
  m_events.DblClick();
  m_doubleClicked |= static_cast<unsigned>(button);
}

bool GlobeInput::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const InputState& state,
                        LRESULT& result) {
  result = 0;
  // Tab counts as navigation only without Ctrl; Ctrl+Tab is reported as an ordinary key.
  const auto tabRule = [&] { return state.tabStop && wParam == VK_TAB && !(shiftState() & 2); };
  switch (message) {
    case WM_ERASEBKGND:
      result = 1;  // the paint covers the whole window
      return true;
    case WM_LBUTTONDBLCLK:
    case kMiddleDoubleClick:
    case WM_RBUTTONDBLCLK:
      if (state.enabled) DoubleClick(window, message == WM_LBUTTONDBLCLK ? 1 : message == WM_RBUTTONDBLCLK ? 2 : 4);
      // A disabled control still consumes button messages, without telling any event.
      return true;
    case WM_LBUTTONDOWN:
    case kMiddleDown:
    case WM_RBUTTONDOWN:
      if (state.enabled) ButtonDown(window, message == WM_LBUTTONDOWN ? 1 : message == WM_RBUTTONDOWN ? 2 : 4, lParam);
      return true;
    case WM_LBUTTONUP:
    case kMiddleUp:
    case WM_RBUTTONUP:
      if (state.enabled) ButtonUp(window, message == WM_LBUTTONUP ? 1 : message == WM_RBUTTONUP ? 2 : 4, lParam);
      if (message == WM_LBUTTONUP) m_events.RequestFocus(true);  // enabled or not
      return true;
    case WM_MOUSEMOVE:
      if (state.enabled) {
        double latitude = 0.0, longitude = 0.0;
        Position(lParam, latitude, longitude);
        m_events.MouseMove(static_cast<short>(m_held), shiftState(), latitude, longitude);
      }
      return true;
    // Navigation by Tab raises no KeyDown; it asks to give the focus back, and only if this window
    // has it.
    case WM_KEYDOWN: {
      if (!state.enabled) return false;
      if (tabRule()) {
        if (GetFocus() == window) m_events.RequestFocus(false);
        return true;
      }
      short code = static_cast<short>(wParam & 0xFFFF);
      m_events.KeyDown(code, shiftState());
      return true;
    }
    case WM_CHAR: {
      if (!state.enabled || tabRule()) return false;
      short ascii = static_cast<short>(wParam & 0xFFFF);
      m_events.KeyPress(ascii);
      return true;
    }
    case WM_KEYUP: {
      if (!state.enabled || tabRule()) return false;
      short code = static_cast<short>(wParam & 0xFFFF);
      m_events.KeyUp(code, shiftState());
      return true;
    }
    // Keys pressed while Alt is held come as system keys: told as keys, and left to the default
    // processing too (the menu bar's letters, Alt+F4).
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      if (!state.enabled) return false;
      short code = static_cast<short>(wParam & 0xFFFF);
      if (message == WM_SYSKEYDOWN) m_events.KeyDown(code, shiftState());
      else m_events.KeyUp(code, shiftState());
      return false;
    }
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == window && state.cursor) SetCursor(state.cursor);
      // TRUE ends the cursor processing, so the class cursor does not replace the one set here.
      result = TRUE;
      return true;
    default:
      return false;
  }
}

}  // namespace marvek::orbview
