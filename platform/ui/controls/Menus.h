#pragma once
// Pop-up menus drawn by us: items with texts or drawn by their owner, check marks, disabled
// items and separators, shown with TrackPopupMenu.
//
// TrackPopupMenu opens the menu in a pop-up window at the point and runs a modal loop until an
// item is chosen (tap, or Enter on the highlighted item) or the menu is cancelled (Esc, or a tap
// outside it). The menu takes the mouse capture and the keys while open; it never becomes the
// active window. With TPM_RETURNCMD the chosen command is returned (0 when cancelled), otherwise
// WM_COMMAND with the command is posted to the owner and TRUE returned. Owner-drawn items
// (MF_OWNERDRAW) are measured and drawn by the owner through WM_MEASUREITEM/WM_DRAWITEM with
// ODT_MENU, the item's command as itemID and the data given to AppendMenu as itemData.
// Letters and digits marked with "&" choose their item. A sub-menu (an MF_POPUP item, drawn with
// an arrow) opens beside its item by a tap, Enter, Right or its letter (by a key on its first
// item); Left or Esc close it back to its parent, a choice in it ends every menu with that
// command, a press outside every menu ends them all. Unless TPM_NONOTIFY is given the owner
// gets WM_INITMENUPOPUP (the menu, position 0; a sub-menu's its position in its parent) before
// the menu shows, WM_MENUSELECT with each item
// highlighted (MAKEWPARAM(command, MF_ flags with MF_HILITE), the menu) and WM_MENUSELECT
// (MAKEWPARAM(0, 0xFFFF), 0) when the menu closes.
//
// A menu made with CreateMenu and given to a top-level window (CreateWindowEx's menu, SetMenu in
// WinUser.h) is its menu bar: one row of items below the title bar, each opening the pop-up
// given as its MF_POPUP item (an item without one is a command of its own). A press on an item
// opens its menu (pressed again, it closes); Alt pressed and released alone, or F10, selects the
// first item for the keyboard (Left and Right along the bar, Down, Up or Enter opening, Esc, Alt
// or F10 leaving); Alt with an item's marked letter opens its menu. While a menu of the bar is
// open, Left and Right open the neighbouring ones, the pointer over another item opens that one,
// and Esc goes back to the bar. The owner gets WM_ENTERMENULOOP and WM_INITMENU (the bar) once,
// WM_INITMENUPOPUP (the pop-up, its position on the bar) before each pop-up shows, WM_MENUSELECT
// for the bar's items (their position, MF_POPUP | MF_HILITE) and the pop-ups', and at the end
// WM_MENUSELECT (MAKEWPARAM(0, 0xFFFF), 0), WM_EXITMENULOOP, then the command chosen as a
// posted WM_COMMAND.
//
// Accelerator tables: TranslateAccelerator turns a key of the table (a virtual key with its
// Shift, Ctrl and Alt state, or a character) into WM_COMMAND (MAKEWPARAM(command, 1)) sent to
// the window; a command found in the window's menu bar is first brought up to date with
// WM_INITMENU and WM_INITMENUPOPUP and is not sent while greyed (the key is taken all the same).

#include "platform/core/CString.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/controls/Controls.h"

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
  BYTE fVirt;  // FVIRTKEY (key is a virtual key) and the modifiers
  WORD key;    // a virtual key, or a character without FVIRTKEY
  WORD cmd;
};

inline namespace marvek_platform {

HMENU CreatePopupMenu();
HMENU CreateMenu();
BOOL DestroyMenu(HMENU menu);  // sub-menus too
BOOL IsMenu(HMENU menu);
// `item` is the text for MF_STRING, the item data for MF_OWNERDRAW, unused for MF_SEPARATOR;
// `id` is the sub-menu for MF_POPUP.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR item);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR item);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);  // the previous state, or -1
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);  // the previous state, or -1
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);            // -1 for a sub-menu or none
UINT GetMenuState(HMENU menu, UINT item, UINT flags);    // MF_ flags, or -1
int GetMenuString(HMENU menu, UINT item, LPWSTR buffer, int max, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
// The screen rectangle of an item (by position) of the menu open in `hwnd` (null: any open one),
// or of an item of `hwnd`'s menu bar.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, RECT* rect);

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// 1 when `msg` is a key of the table (the command sent to `hwnd`), else 0.
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);

}  // inline namespace marvek_platform

namespace marvek::ui {
// The window of the pop-up menu open now on this thread (the innermost), or null.
HWND OpenMenuWindow();
// The menu shown in it.
HMENU OpenMenu();
}  // namespace marvek::ui

inline namespace marvek_platform {

class CMenu {
 public:
  CMenu() = default;
  ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }
  BOOL CreatePopupMenu();
  BOOL CreateMenu();
  BOOL DestroyMenu();
  BOOL Attach(HMENU menu);
  HMENU Detach();
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCWSTR item = nullptr);
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCWSTR item = nullptr);
  BOOL DeleteMenu(UINT position, UINT flags);
  UINT CheckMenuItem(UINT item, UINT check);
  UINT EnableMenuItem(UINT item, UINT enable);
  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int position) const;
  UINT GetMenuState(UINT item, UINT flags) const;
  int GetMenuString(UINT item, CString& text, UINT flags) const;
  HMENU GetSubMenu(int position) const;
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);
};

}  // inline namespace marvek_platform
