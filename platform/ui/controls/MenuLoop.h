#pragma once
// Inside platform_ui: the pop-up menu loop as the menu bar runs it (controls/Menus.cpp and
// controls/MenuBar.cpp).

#include "platform/ui/WinUser.h"

namespace marvek::ui::detail {

// A pop-up opened from a menu bar item: how it ended, so that the bar opens the next one.
struct PopupFromBar {
  enum class End { kNone, kLeft, kRight, kSwitch, kEscape, kClose };
  HWND frame = nullptr;
  int item = -1;        // the bar item the pop-up hangs from
  End end = End::kNone;  // kNone: chosen or cancelled (a press outside the menus)
  int switchTo = -1;     // kSwitch: the bar item pressed or pointed at
};

// TrackPopupMenu's loop; with `bar`, the pop-up of bar item bar->item: WM_INITMENUPOPUP carries
// that position, the menu-loop and closing notifications are the bar's, and Left, Right, Esc,
// Alt, F10 and the pointer over the bar end it as `bar->end` says. Returns the command chosen,
// 0 when none was.
INT_PTR TrackMenu(HMENU menu, UINT flags, int x, int y, HWND owner, PopupFromBar* bar);

// The screen rectangle of bar item `item` of `frame`; empty when there is none.
RECT MenuBarItemRect(HWND frame, int item);
// The bar item of `frame` under a screen point, or -1.
int MenuBarItemAt(HWND frame, POINT screen);

// The item of `menu` whose marked letter ("&" before it) is `key` (a virtual key of a letter or
// digit), starting after `after`; -1 when none.
int MarkedItem(HMENU menu, UINT key, int after);

}  // namespace marvek::ui::detail
