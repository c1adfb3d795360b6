// Pop-up menus: the menu table, the menu window and TrackPopupMenu's modal loop.

#include "platform/ui/controls/Menus.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/MenuLoop.h"
#include "platform/ui/dialogs/Dialog.h"

namespace {

struct MenuItem {
  UINT flags = 0;
  UINT_PTR id = 0;
  std::u16string text;
  ULONG_PTR data = 0;
  HMENU sub = nullptr;
};

struct MenuTable {
  std::mutex mutex;
  std::map<std::uintptr_t, std::vector<MenuItem>> menus;
  std::uintptr_t next = 0x4D00;
};

MenuTable& Table() {
  static MenuTable table;
  return table;
}

using Lock = std::lock_guard<std::mutex>;

std::vector<MenuItem>* Find(HMENU menu) {
  auto& t = Table();
  auto it = t.menus.find(reinterpret_cast<std::uintptr_t>(menu));
  return it == t.menus.end() ? nullptr : &it->second;
}

// The index of an item by command (searching sub-menus is not needed by the callers) or by position.
int IndexOf(const std::vector<MenuItem>& items, UINT item, UINT flags) {
  if (flags & MF_BYPOSITION) return item < items.size() ? static_cast<int>(item) : -1;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!(items[i].flags & (MF_POPUP | MF_SEPARATOR)) && items[i].id == item) return static_cast<int>(i);
  return -1;
}

MenuItem MakeItem(UINT flags, UINT_PTR id, LPCWSTR item) {
  MenuItem m;
  m.flags = flags & ~MF_BYPOSITION;
  if (flags & MF_POPUP) m.sub = reinterpret_cast<HMENU>(id);
  else m.id = id;
  if (flags & MF_OWNERDRAW) m.data = reinterpret_cast<ULONG_PTR>(item);
  else if (!(flags & MF_SEPARATOR) && item) m.text = item;
  return m;
}

HMENU NewMenu() {
  Lock lock(Table().mutex);
  auto& t = Table();
  t.next += 4;
  t.menus[t.next] = {};
  return reinterpret_cast<HMENU>(t.next);
}

}  // namespace

inline namespace marvek_platform {

HMENU CreatePopupMenu() { return NewMenu(); }
HMENU CreateMenu() { return NewMenu(); }

BOOL DestroyMenu(HMENU menu) {
  std::vector<HMENU> subs;
  {
    Lock lock(Table().mutex);
    auto* items = Find(menu);
    if (!items) return FALSE;
    for (const auto& m : *items)
      if (m.sub) subs.push_back(m.sub);
    Table().menus.erase(reinterpret_cast<std::uintptr_t>(menu));
  }
  for (HMENU sub : subs) DestroyMenu(sub);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  Lock lock(Table().mutex);
  return Find(menu) != nullptr;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR item) {
  Lock lock(Table().mutex);
  auto* items = Find(menu);
  if (!items) return FALSE;
  items->push_back(MakeItem(flags, id, item));
  return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR item) {
  Lock lock(Table().mutex);
  auto* items = Find(menu);
  if (!items) return FALSE;
  int at = IndexOf(*items, position, flags);
  if (at < 0) at = static_cast<int>(items->size());  // as Windows: past the end appends
  items->insert(items->begin() + at, MakeItem(flags, id, item));
  return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  Lock lock(Table().mutex);
  auto* items = Find(menu);
  if (!items) return FALSE;
  const int at = IndexOf(*items, position, flags);
  if (at < 0) return FALSE;
  items->erase(items->begin() + at);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  HMENU sub = nullptr;
  {
    Lock lock(Table().mutex);
    auto* items = Find(menu);
    if (!items) return FALSE;
    const int at = IndexOf(*items, position, flags);
    if (at < 0) return FALSE;
    sub = (*items)[static_cast<std::size_t>(at)].sub;
    items->erase(items->begin() + at);
  }
  if (sub) DestroyMenu(sub);
  return TRUE;
}

}  // inline namespace marvek_platform

namespace {
// Sets the bits of `mask` in an item to those of `flags`; the previous bits, or -1.
DWORD ChangeItem(HMENU menu, UINT item, UINT flags, UINT mask) {
  Lock lock(Table().mutex);
  auto* items = Find(menu);
  if (!items) return static_cast<DWORD>(-1);
  const int at = IndexOf(*items, item, flags);
  if (at < 0) return static_cast<DWORD>(-1);
  MenuItem& m = (*items)[static_cast<std::size_t>(at)];
  const DWORD before = m.flags & mask;
  m.flags = (m.flags & ~mask) | (flags & mask);
  return before;
}
}  // namespace

inline namespace marvek_platform {

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) { return ChangeItem(menu, item, flags, MF_CHECKED); }

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  return static_cast<BOOL>(ChangeItem(menu, item, flags, MF_GRAYED | MF_DISABLED));
}

int GetMenuItemCount(HMENU menu) {
  Lock lock(Table().mutex);
  auto* items = Find(menu);
  return items ? static_cast<int>(items->size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Lock lock(Table().mutex);
  auto* items = Find(menu);
  if (!items || position < 0 || static_cast<std::size_t>(position) >= items->size()) return static_cast<UINT>(-1);
  const MenuItem& m = (*items)[static_cast<std::size_t>(position)];
  return m.sub ? static_cast<UINT>(-1) : static_cast<UINT>(m.id);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  Lock lock(Table().mutex);
  auto* items = Find(menu);
  if (!items) return static_cast<UINT>(-1);
  const int at = IndexOf(*items, item, flags);
  return at < 0 ? static_cast<UINT>(-1) : (*items)[static_cast<std::size_t>(at)].flags;
}

int GetMenuString(HMENU menu, UINT item, LPWSTR buffer, int max, UINT flags) {
  Lock lock(Table().mutex);
  auto* items = Find(menu);
  if (!items) return 0;
  const int at = IndexOf(*items, item, flags);
  if (at < 0) return 0;
  const std::u16string& text = (*items)[static_cast<std::size_t>(at)].text;
  if (!buffer || max <= 0) return static_cast<int>(text.size());
  const std::size_t count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(max - 1));
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = 0;
  return static_cast<int>(count);
}

HMENU GetSubMenu(HMENU menu, int position) {
  Lock lock(Table().mutex);
  auto* items = Find(menu);
  if (!items || position < 0 || static_cast<std::size_t>(position) >= items->size()) return nullptr;
  return (*items)[static_cast<std::size_t>(position)].sub;
}

}  // inline namespace marvek_platform

// ---------------------------------------------------------------------------------------------
// The menu window

namespace marvek::ui {
namespace {

constexpr int kCheckColumn = 16;
constexpr int kTextMargin = 6;
constexpr int kSeparatorHeight = 5;
constexpr int kShortcutGap = 24;  // between an item's text and its shortcut
constexpr LPCWSTR kMenuClass = u"MarvekPopupMenu";

struct OpenMenuState {
  HWND window = nullptr;
  HMENU menu = nullptr;
  HWND owner = nullptr;
  std::vector<MenuItem> items;  // a copy taken when the menu opened
  std::vector<RECT> rects;      // client coordinates
  int hot = -1;
  int hookId = 0;
  bool notify = true;  // the owner hears of the highlighted item (WM_MENUSELECT)
  detail::PopupFromBar* bar = nullptr;  // the menu bar item it hangs from
  OpenMenuState* parent = nullptr;      // the menu whose item this sub-menu hangs from
  int position = 0;                     // in its parent or on the bar (WM_INITMENUPOPUP)
  bool endAll = false;                  // a sub-menu of it ended every menu (a press outside)
  int pendingHot = -1;  // an item of it the pointer reached while its sub-menu was open
};

// A sub-menu's item opens its sub-menu once the pointer has rested on it a moment.
constexpr UINT_PTR kHoverTimer = 0x5B;
constexpr UINT kHoverDelay = 400;  // ms

INT_PTR Track(HMENU menu, UINT flags, int x, int y, HWND owner, detail::PopupFromBar* bar, OpenMenuState* parent,
              int position, bool byKey = false);

// Menus open on this thread, innermost last.
thread_local std::vector<OpenMenuState*> t_open;

OpenMenuState* StateOf(HWND hwnd) {
  for (OpenMenuState* s : t_open)
    if (s->window == hwnd) return s;
  return nullptr;
}

bool Choosable(const MenuItem& m) { return !(m.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_POPUP)); }

// Ends the menu with the item's command; a disabled item, a separator or no item leaves it open.
void Choose(OpenMenuState& s, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= s.items.size()) return;
  const MenuItem& m = s.items[static_cast<std::size_t>(index)];
  if (Choosable(m)) EndDialog(s.window, static_cast<INT_PTR>(m.id));
}

void SetHot(OpenMenuState& s, int index) {
  if (index == s.hot) return;
  s.hot = index;
  InvalidateRect(s.window, nullptr, FALSE);
  if (!s.notify || index < 0) return;
  // The item's command (its position for a sub-menu) and its flags, with the menu.
  const MenuItem& item = s.items[static_cast<std::size_t>(index)];
  const UINT id = (item.flags & MF_POPUP) ? static_cast<UINT>(index) : static_cast<UINT>(item.id);
  const UINT flags = (item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_OWNERDRAW | MF_SEPARATOR)) | MF_HILITE;
  SendMessage(s.owner, WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(s.menu));
}

// The pointer came onto item `index`: a sub-menu's item (not greyed) starts the wait to open it.
void HoverOn(OpenMenuState& s, int index) {
  KillTimer(s.window, kHoverTimer);
  if (index < 0 || static_cast<std::size_t>(index) >= s.items.size()) return;
  const MenuItem& m = s.items[static_cast<std::size_t>(index)];
  if ((m.flags & MF_POPUP) && !(m.flags & (MF_GRAYED | MF_DISABLED)) && m.sub)
    SetTimer(s.window, kHoverTimer, kHoverDelay, nullptr);
}

int ItemAt(const OpenMenuState& s, POINT p) {
  for (std::size_t i = 0; i < s.rects.size(); ++i)
    if (PtInRect(&s.rects[i], p)) return static_cast<int>(i);
  return -1;
}

// Arrow keys move the highlight over every item but separators, wrapping at the ends.
void MoveHot(OpenMenuState& s, int step) {
  const int count = static_cast<int>(s.items.size());
  int at = s.hot;
  for (int tries = 0; tries < count; ++tries) {
    at = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
    if (!(s.items[static_cast<std::size_t>(at)].flags & MF_SEPARATOR)) {
      SetHot(s, at);
      return;
    }
  }
}

void Paint(OpenMenuState& s) {
  PaintScope paint(s.window, nullptr);
  HDC dc = paint.dc();
  RECT client{};
  GetClientRect(s.window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  SetBkMode(dc, TRANSPARENT);
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    const MenuItem& m = s.items[i];
    RECT r = s.rects[i];
    const bool hot = static_cast<int>(i) == s.hot;
    const bool grey = (m.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    if (m.flags & MF_SEPARATOR) {
      RECT line{r.left + 1, r.top + kSeparatorHeight / 2, r.right - 1, r.top + kSeparatorHeight / 2 + 2};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
      continue;
    }
    if (m.flags & MF_OWNERDRAW) {
      DRAWITEMSTRUCT item{};
      item.CtlType = ODT_MENU;
      item.itemID = static_cast<UINT>(m.id);
      item.itemAction = ODA_DRAWENTIRE;
      item.itemState = (hot ? ODS_SELECTED : 0) | ((m.flags & MF_CHECKED) ? ODS_CHECKED : 0) |
                       (grey ? ODS_GRAYED | ODS_DISABLED : 0);
      item.hwndItem = reinterpret_cast<HWND>(s.menu);
      item.hDC = dc;
      item.rcItem = r;
      item.itemData = m.data;
      SendMessage(s.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
      continue;
    }
    if (hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(grey ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    if (m.flags & MF_CHECKED) {
      RECT check{r.left, r.top, r.left + kCheckColumn, r.bottom};
      DrawFrameControl(dc, &check, DFC_MENU, DFCS_MENUCHECK);
    }
    // The text, and after a tab its shortcut at the right.
    RECT text{r.left + kCheckColumn, r.top, r.right - kTextMargin, r.bottom};
    const std::size_t tab = m.text.find(u'\t');
    DrawText(dc, m.text.c_str(), static_cast<int>(std::min(tab, m.text.size())), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (tab != std::u16string::npos)
      DrawText(dc, m.text.c_str() + tab + 1, static_cast<int>(m.text.size() - tab - 1), &text,
               DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    // A sub-menu's item ends in an arrow.
    if (m.flags & MF_POPUP) {
      const int middle = (r.top + r.bottom) / 2;
      const POINT arrow[3] = {{r.right - 10, middle - 4}, {r.right - 6, middle}, {r.right - 10, middle + 4}};
      HBRUSH brush = CreateSolidBrush(GetTextColor(dc));
      HGDIOBJ oldBrush = SelectObject(dc, brush);
      HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
      Polygon(dc, arrow, 3);
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBrush);
      DeleteObject(brush);
    }
  }
}

POINT ScreenPoint(HWND hwnd, POINT client) {
  ClientToScreen(hwnd, &client);
  return client;
}

void EndFromBar(OpenMenuState& s, detail::PopupFromBar::End end, int item) {
  s.bar->end = end;
  s.bar->switchTo = item;
  EndDialog(s.window, 0);
}

// Opens the sub-menu of item `index` beside it (its first item highlighted when a key opened it);
// the menu ends with the command chosen there, or with nothing when a press outside every menu
// ended that one.
void OpenSubMenu(OpenMenuState& s, int index, bool byKey) {
  if (index < 0 || static_cast<std::size_t>(index) >= s.items.size()) return;
  const MenuItem& m = s.items[static_cast<std::size_t>(index)];
  if (!(m.flags & MF_POPUP) || (m.flags & (MF_GRAYED | MF_DISABLED)) || !m.sub) return;
  KillTimer(s.window, kHoverTimer);
  POINT corner{s.rects[static_cast<std::size_t>(index)].right, s.rects[static_cast<std::size_t>(index)].top};
  ClientToScreen(s.window, &corner);
  const HWND window = s.window;
  s.endAll = false;
  s.pendingHot = -1;
  const INT_PTR chosen =
      Track(m.sub, s.notify ? 0 : TPM_NONOTIFY, corner.x, corner.y, s.owner, nullptr, &s, index, byKey);
  if (!IsWindow(window)) return;
  if (chosen > 0) {
    EndDialog(window, chosen);
  } else if (s.endAll) {
    EndDialog(window, 0);
  } else {
    SetCapture(window);
    // The pointer left the sub-menu for another item of this menu: that item is highlighted.
    if (const int at = std::exchange(s.pendingHot, -1); at >= 0) {
      SetHot(s, at);
      HoverOn(s, at);
    }
  }
}

// A letter or digit key chooses the item it marks; with several so marked it moves among them.
void ChooseMarked(OpenMenuState& s, UINT key) {
  const int at = detail::MarkedItem(s.menu, key, s.hot);
  if (at < 0) return;
  SetHot(s, at);
  if (detail::MarkedItem(s.menu, key, at) != at) return;
  if (s.items[static_cast<std::size_t>(at)].flags & MF_POPUP) OpenSubMenu(s, at, true);
  else Choose(s, at);
}

// The keys of an open menu: arrows, Enter, Esc and marked letters; from a menu bar also Left and
// Right to the neighbouring menus and Alt or F10 to close.
void MenuKey(OpenMenuState& s, UINT key) {
  using End = detail::PopupFromBar::End;
  switch (key) {
    case VK_DOWN: MoveHot(s, 1); return;
    case VK_UP: MoveHot(s, -1); return;
    case VK_RETURN:
      if (s.hot >= 0 && (s.items[static_cast<std::size_t>(s.hot)].flags & MF_POPUP)) OpenSubMenu(s, s.hot, true);
      else Choose(s, s.hot);
      return;
    case VK_ESCAPE:
      if (s.bar) EndFromBar(s, End::kEscape, s.bar->item);
      else EndDialog(s.window, 0);
      return;
    default: break;
  }
  // Right opens the highlighted item's sub-menu; Left closes a sub-menu back to its parent.
  if (key == VK_RIGHT && s.hot >= 0 && (s.items[static_cast<std::size_t>(s.hot)].flags & MF_POPUP)) {
    OpenSubMenu(s, s.hot, true);
    return;
  }
  if (key == VK_LEFT && s.parent) {
    EndDialog(s.window, 0);
    return;
  }
  if (s.bar && (key == VK_LEFT || key == VK_RIGHT)) EndFromBar(s, key == VK_LEFT ? End::kLeft : End::kRight, s.bar->item);
  else if (s.bar && (key == VK_MENU || key == VK_F10)) EndFromBar(s, End::kClose, s.bar->item);
  else if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) ChooseMarked(s, key);
}

LRESULT MenuProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  OpenMenuState* s = StateOf(hwnd);
  if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: Paint(*s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return 3;  // MA_NOACTIVATE
    case WM_KICKIDLE: return CallModalIdleHook(hwnd) ? 1 : 0;
    case WM_MOUSEMOVE: {
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const int at = ItemAt(*s, p);
      if (at >= 0 && at != s->hot) {
        SetHot(*s, at);
        HoverOn(*s, at);
      }
      // A sub-menu holds the pointer: over another item of the menu it hangs from, it closes
      // and that item is highlighted there.
      RECT own{};
      GetClientRect(hwnd, &own);
      if (at < 0 && s->parent && !PtInRect(&own, p)) {
        POINT inParent = ScreenPoint(hwnd, p);
        ScreenToClient(s->parent->window, &inParent);
        const int other = ItemAt(*s->parent, inParent);
        if (other >= 0 && other != s->position) {
          s->parent->pendingHot = other;
          EndDialog(hwnd, 0);
        }
        return 0;
      }
      // Pointing at another item of the menu bar opens its menu instead.
      if (at < 0 && s->bar) {
        const int item = detail::MenuBarItemAt(s->bar->frame, ScreenPoint(hwnd, p));
        if (item >= 0 && item != s->bar->item) EndFromBar(*s, detail::PopupFromBar::End::kSwitch, item);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      RECT client{};
      GetClientRect(hwnd, &client);
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (PtInRect(&client, p)) {
        SetHot(*s, ItemAt(*s, p));
        return 0;
      }
      // A press outside cancels the menu; on its own bar item it closes it, on another opens that.
      // A sub-menu closes back to its parent on a press in that, else it ends every menu.
      if (s->parent) {
        RECT parent{};
        GetWindowRect(s->parent->window, &parent);
        const POINT screen = ScreenPoint(hwnd, p);
        if (!PtInRect(&parent, screen)) s->parent->endAll = true;
        EndDialog(hwnd, 0);
        return 0;
      }
      const int item = s->bar ? detail::MenuBarItemAt(s->bar->frame, ScreenPoint(hwnd, p)) : -1;
      if (item < 0) EndDialog(hwnd, 0);
      else if (item == s->bar->item) EndFromBar(*s, detail::PopupFromBar::End::kClose, item);
      else EndFromBar(*s, detail::PopupFromBar::End::kSwitch, item);
      return 0;
    }
    case WM_LBUTTONUP: {
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const int at = ItemAt(*s, p);
      if (at >= 0 && (s->items[static_cast<std::size_t>(at)].flags & MF_POPUP)) OpenSubMenu(*s, at, false);
      else Choose(*s, at);
      return 0;
    }
    case WM_TIMER:
      if (wParam != kHoverTimer) return DefWindowProc(hwnd, message, wParam, lParam);
      KillTimer(hwnd, kHoverTimer);
      if (s->hot >= 0) OpenSubMenu(*s, s->hot, false);
      return 0;
    case WM_CAPTURECHANGED:
      // Lost to another window, not to a sub-menu of its own.
      if (reinterpret_cast<HWND>(lParam) != hwnd && !StateOf(reinterpret_cast<HWND>(lParam))) EndDialog(hwnd, 0);
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void RegisterMenuClass() {
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = MenuProc;
  wc.lpszClassName = kMenuClass;
  RegisterClass(&wc);
}

// Lays the items out and returns the client size.
SIZE LayOut(OpenMenuState& s) {
  DcScope measure(s.window, nullptr);
  TEXTMETRIC tm{};
  GetTextMetrics(measure.dc(), &tm);
  const int textHeight = tm.tmHeight + 4;
  std::vector<SIZE> sizes;
  int width = 0;
  for (const MenuItem& m : s.items) {
    SIZE size{0, textHeight};
    if (m.flags & MF_SEPARATOR) {
      size.cy = kSeparatorHeight;
    } else if (m.flags & MF_OWNERDRAW) {
      MEASUREITEMSTRUCT measureItem{ODT_MENU, 0, static_cast<UINT>(m.id), 0, static_cast<UINT>(textHeight), m.data};
      SendMessage(s.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measureItem));
      size = SIZE{static_cast<LONG>(measureItem.itemWidth), static_cast<LONG>(measureItem.itemHeight)};
    } else {
      SIZE text{};
      GetTextExtentPoint32(measure.dc(), m.text.c_str(), static_cast<int>(m.text.size()), &text);
      size.cx = kCheckColumn + text.cx + kTextMargin;
      if (m.text.find(u'\t') != std::u16string::npos || (m.flags & MF_POPUP)) size.cx += kShortcutGap;
    }
    width = std::max<int>(width, size.cx);
    sizes.push_back(size);
  }
  int y = 0;
  s.rects.clear();
  for (const SIZE& size : sizes) {
    s.rects.push_back(RECT{0, y, width, y + size.cy});
    y += size.cy;
  }
  return SIZE{width, y};
}

}  // namespace

HWND OpenMenuWindow() { return t_open.empty() ? nullptr : t_open.back()->window; }
HMENU OpenMenu() { return t_open.empty() ? nullptr : t_open.back()->menu; }

}  // namespace marvek::ui

inline namespace marvek_platform {

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, RECT* rect) {
  using namespace marvek::ui;
  for (OpenMenuState* s : t_open) {
    if ((hwnd && s->window != hwnd) || s->menu != menu || position >= s->rects.size() || !rect) continue;
    *rect = s->rects[position];
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    MapWindowPoints(s->window, nullptr, corners, 2);
    *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    return TRUE;
  }
  if (!hwnd || !rect || !menu || GetMenu(hwnd) != menu) return FALSE;
  *rect = detail::MenuBarItemRect(hwnd, static_cast<int>(position));
  return !IsRectEmpty(rect);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  using namespace marvek::ui;
  {
    Lock lock(Table().mutex);
    if (!Find(menu) || !IsWindow(owner)) return FALSE;
  }
  const INT_PTR chosen = detail::TrackMenu(menu, flags, x, y, owner, nullptr);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen > 0 ? chosen : 0);
  if (chosen > 0 && !(flags & TPM_NONOTIFY)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(chosen), 0), 0);
  return TRUE;
}

}  // inline namespace marvek_platform

namespace marvek::ui::detail {

int MarkedItem(HMENU menu, UINT key, int after) {
  Lock lock(Table().mutex);
  auto* items = Find(menu);
  if (!items) return -1;
  const int count = static_cast<int>(items->size());
  for (int step = 1; step <= count; ++step) {
    const int at = ((after < 0 ? -1 : after) + step + count) % count;
    const MenuItem& m = (*items)[static_cast<std::size_t>(at)];
    if (m.flags & (MF_SEPARATOR | MF_OWNERDRAW)) continue;
    for (std::size_t i = 0; i + 1 < m.text.size(); ++i) {
      if (m.text[i] != u'&') continue;
      const char16_t marked = m.text[i + 1];
      if (marked == u'&') {
        ++i;  // "&&" is a plain ampersand
        continue;
      }
      const char16_t upper = marked >= u'a' && marked <= u'z' ? static_cast<char16_t>(marked - u'a' + u'A') : marked;
      if (upper == key) return at;
      break;
    }
  }
  return -1;
}

INT_PTR TrackMenu(HMENU menu, UINT flags, int x, int y, HWND owner, PopupFromBar* bar) {
  return Track(menu, flags, x, y, owner, bar, nullptr, bar ? bar->item : 0);
}

}  // namespace marvek::ui::detail

namespace marvek::ui {
namespace {

INT_PTR Track(HMENU menu, UINT flags, int x, int y, HWND owner, detail::PopupFromBar* bar, OpenMenuState* parent,
              int position, bool byKey) {
  OpenMenuState state;
  state.notify = !(flags & TPM_NONOTIFY);
  state.bar = bar;
  state.parent = parent;
  state.position = position;
  // The owner sets the items' states before the menu shows.
  if (state.notify && IsWindow(owner))
    SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(position, FALSE));
  {
    Lock lock(Table().mutex);
    auto* items = Find(menu);
    if (!items || !IsWindow(owner)) return 0;
    state.items = *items;
  }
  state.menu = menu;
  state.owner = owner;
  RegisterMenuClass();
  t_open.push_back(&state);
  state.window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kMenuClass, u"", WS_POPUP | WS_BORDER,
                                0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
  if (!state.window) {
    t_open.pop_back();
    return 0;
  }
  // From a menu bar, the bar's loop tells of entering and leaving the menus; of a sub-menu, its
  // outermost menu.
  const bool notify = !(flags & TPM_NONOTIFY) && !bar && !parent;
  if (notify) SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
  // The window's size from its items, placed by the alignment flags and kept on the screen.
  const SIZE client = LayOut(state);
  RECT frame{0, 0, client.cx, client.cy};
  AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, 0);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  int left = (flags & TPM_RIGHTALIGN) ? x - w : (flags & TPM_CENTERALIGN) ? x - w / 2 : x;
  int top = (flags & TPM_BOTTOMALIGN) ? y - h : (flags & TPM_VCENTERALIGN) ? y - h / 2 : y;
  left = std::clamp(left, 0, std::max(0, ScreenWidth() - w));
  top = std::clamp(top, 0, std::max(0, ScreenHeight() - h));
  SetWindowPos(state.window, HWND_TOPMOST, left, top, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SetCapture(state.window);
  if (parent && byKey) MoveHot(state, 1);
  // Keys belong to the menu while it is open, whichever window has the focus.
  HWND window = state.window;
  state.hookId = AddMessageHook([window](MSG& msg) {
    OpenMenuState* s = StateOf(window);
    const UINT m = msg.message;
    if (!s || (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_CHAR && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP &&
               m != WM_SYSCHAR))
      return false;
    if (t_open.back() != s) return false;  // a sub-menu of it takes the keys
    // Keys with Alt held (Alt itself among them) come as system keys.
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) MenuKey(*s, static_cast<UINT>(msg.wParam));
    return true;
  });
  const INT_PTR chosen = RunModalLoop(state.window);
  RemoveMessageHook(state.hookId);
  if (GetCapture() == state.window) ReleaseCapture();
  t_open.erase(std::find(t_open.begin(), t_open.end(), &state));
  DestroyWindow(state.window);
  // (0xFFFF, no menu): the menu has closed.
  if (notify && IsWindow(owner)) SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  if (notify && IsWindow(owner)) SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
  return chosen > 0 ? chosen : 0;
}

}  // namespace
}  // namespace marvek::ui

inline namespace marvek_platform {

// ---------------------------------------------------------------------------------------------
// CMenu

CMenu::~CMenu() { DestroyMenu(); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  const BOOL done = ::DestroyMenu(m_hMenu);
  m_hMenu = nullptr;
  return done;
}
BOOL CMenu::Attach(HMENU menu) {
  if (!menu) return FALSE;
  m_hMenu = menu;
  return TRUE;
}
HMENU CMenu::Detach() { return std::exchange(m_hMenu, nullptr); }
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCWSTR item) { return ::AppendMenu(m_hMenu, flags, id, item); }
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCWSTR item) {
  return ::InsertMenu(m_hMenu, position, flags, id, item);
}
BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
UINT CMenu::CheckMenuItem(UINT item, UINT check) { return ::CheckMenuItem(m_hMenu, item, check); }
UINT CMenu::EnableMenuItem(UINT item, UINT enable) { return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, enable)); }
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
UINT CMenu::GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  std::u16string buffer(static_cast<std::size_t>(::GetMenuString(m_hMenu, item, nullptr, 0, flags)) + 1, u'\0');
  const int length = ::GetMenuString(m_hMenu, item, buffer.data(), static_cast<int>(buffer.size()), flags);
  text = CString(buffer.c_str());
  return length;
}
HMENU CMenu::GetSubMenu(int position) const { return ::GetSubMenu(m_hMenu, position); }
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}

}  // inline namespace marvek_platform
