#pragma once
// Between the window kernel and the menu bar (controls/MenuBar.cpp), inside platform_ui: the
// kernel lays out and paints a window's frame and routes presses and keys; the menu bar measures,
// draws and runs its menus.

#include "platform/ui/WinUser.h"

namespace marvek::ui::detail {

// The menu module's side.
// The height of `menu` as a bar of `width` pixels (one row).
int MenuBarHeight(HWND frame, HMENU menu);
// Draws the bar into the window's DC over `bar` (window coordinates).
void PaintMenuBar(HWND frame, HMENU menu, HDC windowDc, const RECT& bar);
// A left press on the bar at a screen point: opens the item's menu.
void PressMenuBar(HWND frame, POINT screen);
// The menu bar's keys (Alt, F10, Alt with a marked letter) for the top-level window of the
// message's target, after everything else passed the key on. True when the key was taken.
bool TranslateMenuBarKey(const MSG& msg);
// Forgets the window (it is being destroyed).
void ForgetMenuBar(HWND frame);

// In a key-up's lParam (a bit Windows leaves unused): the key was let go because the desktop took
// the keyboard away (InjectKeyTakenAway); Alt's release then selects no bar.
constexpr LPARAM kKeyTakenAway = 0x04000000;

// The kernel's side: the bar's rectangle in window coordinates (empty without a menu).
RECT MenuBarRect(HWND frame);

}  // namespace marvek::ui::detail
