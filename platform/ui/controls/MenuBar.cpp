// The menu bar of a top-level window: its layout and drawing in the window's frame, its loop
// (the pop-ups of its items one after the other, or the bar alone under the keyboard), its keys,
// and accelerator tables.

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "platform/ui/MenuBarFrame.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/MenuLoop.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/dialogs/Dialog.h"

namespace marvek::ui::detail {
namespace {

constexpr int kItemPadding = 7;  // on either side of an item's text
constexpr LPCWSTR kBarKeysClass = u"MarvekMenuBarKeys";

// The bar while its loop runs: the item shown raised (keyboard) or pressed (its menu open).
struct BarSession {
  HWND frame = nullptr;
  HMENU menu = nullptr;
  int hot = 0;
  bool open = false;
  UINT command = 0;  // chosen by a key on the bar itself (an item without a menu)
  bool leave = false;
  int told = -1;  // the item the owner was last told of (-1 after a menu of the bar closed)
};
thread_local BarSession* t_bar = nullptr;
// The window whose Alt key went down with no other key since: its release selects the bar.
thread_local HWND t_altFrame = nullptr;

bool IsAltKey(WPARAM key) { return key == VK_MENU || key == VK_LMENU || key == VK_RMENU; }
bool IsKeyDown(UINT message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }
bool IsKeyMessage(UINT message) {
  return IsKeyDown(message) || message == WM_KEYUP || message == WM_SYSKEYUP || message == WM_CHAR ||
         message == WM_SYSCHAR;
}

CString ItemText(HMENU menu, int position) {
  const int length = GetMenuString(menu, static_cast<UINT>(position), nullptr, 0, MF_BYPOSITION);
  std::u16string text(static_cast<std::size_t>(std::max(length, 0)) + 1, u'\0');
  GetMenuString(menu, static_cast<UINT>(position), text.data(), static_cast<int>(text.size()), MF_BYPOSITION);
  return CString(text.c_str());
}

// The items' rectangles in window coordinates, left to right along the bar (one row).
std::vector<RECT> ItemRects(HWND frame, HMENU menu, const RECT& bar) {
  std::vector<RECT> rects;
  HDC dc = GetWindowDC(frame);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  int x = bar.left;
  const int count = std::max(GetMenuItemCount(menu), 0);
  for (int i = 0; i < count; ++i) {
    const CString text = ItemText(menu, i);
    RECT size{0, 0, 0, 0};
    DrawText(dc, text, -1, &size, DT_CALCRECT | DT_SINGLELINE);
    const int right = x + size.right + 2 * kItemPadding;
    rects.push_back(RECT{x, bar.top, right, bar.bottom});
    x = right;
  }
  SelectObject(dc, old);
  ReleaseDC(frame, dc);
  return rects;
}

}  // namespace

RECT MenuBarItemRect(HWND frame, int item) {
  const RECT bar = MenuBarRect(frame);
  const std::vector<RECT> rects = ItemRects(frame, GetMenu(frame), bar);
  if (item < 0 || static_cast<std::size_t>(item) >= rects.size()) return RECT{};
  RECT window{};
  GetWindowRect(frame, &window);
  RECT r = rects[static_cast<std::size_t>(item)];
  OffsetRect(&r, window.left, window.top);
  return r;
}

namespace {

// Tells the owner of the item now selected on the bar.
void SelectItem(BarSession& s) {
  if (s.told == s.hot) return;
  s.told = s.hot;
  const UINT state = GetMenuState(s.menu, static_cast<UINT>(s.hot), MF_BYPOSITION);
  const bool popup = GetSubMenu(s.menu, s.hot) != nullptr;
  const UINT id = popup ? static_cast<UINT>(s.hot) : GetMenuItemID(s.menu, s.hot);
  const UINT flags = (state & (MF_GRAYED | MF_DISABLED)) | (popup ? MF_POPUP : 0) | MF_HILITE;
  SendMessage(s.frame, WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(s.menu));
}

void MoveHot(BarSession& s, int step) {
  const int count = GetMenuItemCount(s.menu);
  if (count <= 0) return;
  s.hot = (s.hot + step + count) % count;
  DrawMenuBar(s.frame);
  SelectItem(s);
}

// The bar under the keyboard with no menu open: Left and Right move along it, Down, Up or Enter
// open the item's menu, a marked letter opens its item's, Esc, Alt or F10 leave it; a press on
// an item opens it, anywhere else leaves the bar. Returns with `s.open` set to go on, or
// `s.leave` (or a command chosen) to end the loop.
LRESULT BarKeysProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  BarSession* s = t_bar;
  if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_MOUSEACTIVATE: return 3;  // MA_NOACTIVATE
    case WM_KICKIDLE: return CallModalIdleHook(hwnd) ? 1 : 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &p);
      const int item = MenuBarItemAt(s->frame, p);
      if (item >= 0) {
        s->hot = item;
        s->open = true;
      } else {
        s->leave = true;
      }
      EndDialog(hwnd, 0);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Taken by another window while the bar waits (not let go at the loop's end).
      if (reinterpret_cast<HWND>(lParam) != hwnd && IsModalLoopRunning(hwnd)) {
        s->leave = true;
        EndDialog(hwnd, 0);
      }
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void BarKey(BarSession& s, HWND keys, UINT key) {
  switch (key) {
    case VK_LEFT: MoveHot(s, -1); return;
    case VK_RIGHT: MoveHot(s, 1); return;
    case VK_DOWN:
    case VK_UP:
    case VK_RETURN: s.open = true; break;
    case VK_ESCAPE:
    case VK_F10: s.leave = true; break;
    default:
      if (IsAltKey(key)) {
        s.leave = true;
        break;
      }
      if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        const int item = MarkedItem(s.menu, key, -1);
        if (item < 0) return;
        s.hot = item;
        s.open = true;
        break;
      }
      return;
  }
  EndDialog(keys, 0);
}

void RunBarKeys(BarSession& s) {
  WNDCLASS wc{};
  wc.lpfnWndProc = BarKeysProc;
  wc.lpszClassName = kBarKeysClass;
  RegisterClass(&wc);
  // A window of no size that holds the capture, so that a press anywhere comes to the bar.
  HWND keys = CreateWindowEx(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kBarKeysClass, u"", WS_POPUP, 0, 0, 0, 0, s.frame,
                             nullptr, nullptr, nullptr);
  if (!keys) {
    s.leave = true;
    return;
  }
  SetCapture(keys);
  const int hook = AddMessageHook([&s, keys](MSG& msg) {
    if (!IsKeyMessage(msg.message)) return false;
    if (IsKeyDown(msg.message)) BarKey(s, keys, static_cast<UINT>(msg.wParam));
    return true;
  });
  if (RunModalLoop(keys) < 0) s.leave = true;
  RemoveMessageHook(hook);
  if (GetCapture() == keys) ReleaseCapture();
  DestroyWindow(keys);
}

// Opens the menu of the bar's hot item and follows where it ends.
void RunPopup(BarSession& s) {
  HMENU sub = GetSubMenu(s.menu, s.hot);
  const UINT state = GetMenuState(s.menu, static_cast<UINT>(s.hot), MF_BYPOSITION);
  if (!sub) {
    // An item of the bar itself: chosen at once unless it is greyed.
    s.open = false;
    if (!(state & (MF_GRAYED | MF_DISABLED))) s.command = GetMenuItemID(s.menu, s.hot);
    s.leave = s.command != 0;
    return;
  }
  if (state & (MF_GRAYED | MF_DISABLED)) {
    s.open = false;
    return;
  }
  const RECT item = MenuBarItemRect(s.frame, s.hot);
  PopupFromBar link;
  link.frame = s.frame;
  link.item = s.hot;
  const INT_PTR chosen = TrackMenu(sub, TPM_LEFTALIGN | TPM_TOPALIGN, item.left, item.bottom, s.frame, &link);
  s.told = -1;
  if (chosen > 0) {
    s.command = static_cast<UINT>(chosen);
    s.leave = true;
    return;
  }
  const int count = GetMenuItemCount(s.menu);
  switch (link.end) {
    case PopupFromBar::End::kLeft: s.hot = (s.hot + count - 1) % count; break;
    case PopupFromBar::End::kRight: s.hot = (s.hot + 1) % count; break;
    case PopupFromBar::End::kSwitch: s.hot = link.switchTo; break;
    case PopupFromBar::End::kEscape: s.open = false; break;
    default: s.leave = true; break;
  }
}

// The menu loop of `frame`'s bar from item `item`, its menu open or the bar under the keyboard.
void RunBar(HWND frame, int item, bool open) {
  BarSession session;
  session.frame = frame;
  session.menu = GetMenu(frame);
  session.hot = item;
  session.open = open;
  if (!session.menu || GetMenuItemCount(session.menu) <= 0 || t_bar) return;
  t_bar = &session;
  SendMessage(frame, WM_ENTERMENULOOP, FALSE, 0);
  SendMessage(frame, WM_INITMENU, reinterpret_cast<WPARAM>(session.menu), 0);
  while (!session.leave && IsWindow(frame) && !IsQuitPosted()) {
    DrawMenuBar(frame);
    SelectItem(session);
    if (session.open) RunPopup(session);
    else RunBarKeys(session);
  }
  t_bar = nullptr;
  if (!IsWindow(frame)) return;
  DrawMenuBar(frame);
  SendMessage(frame, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  SendMessage(frame, WM_EXITMENULOOP, FALSE, 0);
  if (session.command) PostMessage(frame, WM_COMMAND, MAKEWPARAM(session.command, 0), 0);
}

}  // namespace

int MenuBarHeight(HWND frame, HMENU) {
  HDC dc = GetWindowDC(frame);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(frame, dc);
  return std::max(GetSystemMetrics(SM_CYMENU), static_cast<int>(metrics.tmHeight) + 6);
}

void PaintMenuBar(HWND frame, HMENU menu, HDC dc, const RECT& bar) {
  FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
  const std::vector<RECT> rects = ItemRects(frame, menu, bar);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  const BarSession* s = t_bar && t_bar->frame == frame ? t_bar : nullptr;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    RECT r = rects[i];
    const int position = static_cast<int>(i);
    const bool grey = (GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) != 0;
    // The selected item stands out under the keyboard and is pressed in while its menu is open.
    if (s && s->hot == position) {
      DrawEdge(dc, &r, s->open ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
      if (s->open) OffsetRect(&r, 1, 1);
    }
    SetTextColor(dc, GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    const CString text = ItemText(menu, position);
    DrawText(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, old);
}

int MenuBarItemAt(HWND frame, POINT screen) {
  const RECT bar = MenuBarRect(frame);
  if (IsRectEmpty(&bar)) return -1;
  RECT window{};
  GetWindowRect(frame, &window);
  const POINT p{screen.x - window.left, screen.y - window.top};
  const std::vector<RECT> rects = ItemRects(frame, GetMenu(frame), bar);
  for (std::size_t i = 0; i < rects.size(); ++i)
    if (PtInRect(&rects[i], p)) return static_cast<int>(i);
  return -1;
}

void PressMenuBar(HWND frame, POINT screen) {
  const int item = MenuBarItemAt(frame, screen);
  if (item >= 0) RunBar(frame, item, true);
}

bool TranslateMenuBarKey(const MSG& msg) {
  if (!IsKeyDown(msg.message) && msg.message != WM_KEYUP && msg.message != WM_SYSKEYUP) return false;
  HWND frame = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  if (!frame || !GetMenu(frame) || !IsWindowEnabled(frame) || t_bar) {
    t_altFrame = nullptr;
    return false;
  }
  const UINT key = static_cast<UINT>(msg.wParam);
  // Alt alone, as a system key (not with Ctrl), selects the bar when it is let go.
  const bool system = msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP;
  if (!IsKeyDown(msg.message)) {
    if (!system || !IsAltKey(key) || t_altFrame != frame) return false;
    if (msg.lParam & kKeyTakenAway) {
      t_altFrame = nullptr;
      return false;
    }
    t_altFrame = nullptr;
    RunBar(frame, 0, false);
    return true;
  }
  if (IsAltKey(key)) {
    t_altFrame = system ? frame : nullptr;
    return false;
  }
  t_altFrame = nullptr;
  if (key == VK_F10 && GetKeyState(VK_SHIFT) >= 0) {
    RunBar(frame, 0, false);
    return true;
  }
  if (msg.message == WM_SYSKEYDOWN && ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) {
    const int item = MarkedItem(GetMenu(frame), key, -1);
    if (item < 0) return false;
    RunBar(frame, item, true);
    return true;
  }
  return false;
}

void ForgetMenuBar(HWND frame) {
  if (t_altFrame == frame) t_altFrame = nullptr;
}

}  // namespace marvek::ui::detail

// ---------------------------------------------------------------------------------------------
// Accelerator tables

namespace {

struct AcceleratorTables {
  std::mutex mutex;
  std::map<std::uintptr_t, std::vector<ACCEL>> tables;
  std::uintptr_t next = 0xAC00;
};

AcceleratorTables& Accelerators() {
  static AcceleratorTables tables;
  return tables;
}

bool Down(int key) { return GetKeyState(key) < 0; }

// The pop-up of `bar` (and its position) that holds command `id`, or null.
HMENU PopupHolding(HMENU bar, UINT id, int& position) {
  const int count = GetMenuItemCount(bar);
  for (int i = 0; i < count; ++i) {
    HMENU sub = GetSubMenu(bar, i);
    if (sub && GetMenuState(sub, id, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
      position = i;
      return sub;
    }
  }
  return nullptr;
}

}  // namespace

inline namespace marvek_platform {

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
  if (!entries || count <= 0) return nullptr;
  AcceleratorTables& t = Accelerators();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.next += 4;
  t.tables[t.next] = std::vector<ACCEL>(entries, entries + count);
  return reinterpret_cast<HACCEL>(t.next);
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  AcceleratorTables& t = Accelerators();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.tables.erase(reinterpret_cast<std::uintptr_t>(table)) > 0;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) {
  // Keys with Alt come as system keys.
  const bool keyDown = msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN);
  if (!msg || !IsWindow(hwnd) || (!keyDown && msg->message != WM_CHAR)) return 0;
  std::vector<ACCEL> entries;
  {
    AcceleratorTables& t = Accelerators();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.tables.find(reinterpret_cast<std::uintptr_t>(table));
    if (it == t.tables.end()) return 0;
    entries = it->second;
  }
  const BYTE modifiers = static_cast<BYTE>((Down(VK_SHIFT) ? FSHIFT : 0) | (Down(VK_CONTROL) ? FCONTROL : 0) |
                                           (Down(VK_MENU) ? FALT : 0));
  for (const ACCEL& entry : entries) {
    const bool virtualKey = (entry.fVirt & FVIRTKEY) != 0;
    if (virtualKey != keyDown || entry.key != msg->wParam) continue;
    const BYTE wanted = entry.fVirt & (virtualKey ? (FSHIFT | FCONTROL | FALT) : FALT);
    const BYTE held = modifiers & (virtualKey ? (FSHIFT | FCONTROL | FALT) : FALT);
    if (wanted != held) continue;
    if (!IsWindowEnabled(hwnd)) return 1;
    // A command of the menu bar is brought up to date first, and not sent while it is greyed.
    if (HMENU bar = GetMenu(hwnd)) {
      int position = 0;
      if (HMENU popup = PopupHolding(bar, entry.cmd, position)) {
        SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
        SendMessage(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(position, FALSE));
        if (GetMenuState(popup, entry.cmd, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) return 1;
      }
    }
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
    return 1;
  }
  return 0;
}

}  // inline namespace marvek_platform
