// A window's placement: whether it shows, and its rectangle.

#include "platform/ui/WinUser.h"

inline namespace marvek_platform {

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  if (!placement || !IsWindow(hwnd)) return FALSE;
  RECT r{};
  GetWindowRect(hwnd, &r);
  if (HWND parent = (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr) {
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ScreenToClient(parent, &corners[0]);
    ScreenToClient(parent, &corners[1]);
    r = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  *placement = WINDOWPLACEMENT{};
  placement->showCmd = (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_VISIBLE) ? SW_SHOWNORMAL : SW_HIDE;
  placement->rcNormalPosition = r;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  if (!placement || !IsWindow(hwnd)) return FALSE;
  const RECT& r = placement->rcNormalPosition;
  if (r.right < r.left || r.bottom < r.top) return FALSE;
  MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  // Shown or hidden only when that changes: a shown window is not activated again.
  const bool visible = (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
  if (placement->showCmd == SW_HIDE) {
    if (visible) ShowWindow(hwnd, SW_HIDE);
  } else if (!visible) {
    ShowWindow(hwnd, SW_SHOWNORMAL);
  }
  return TRUE;
}

}  // inline namespace marvek_platform
