// The control state objects, drawing helpers and the class registration of the standard controls.

#include "platform/ui/controls/ControlSupport.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/core/WideChar.h"

#include "platform/ui/controls/Controls.h"

namespace marvek::ui {
namespace {

struct ClassEntry {
  std::u16string name;
  ControlFactory make;
};

// Windows are used on the thread that made them, so each thread keeps its own controls.
thread_local std::unordered_map<HWND, std::unique_ptr<Control>> t_controls;

std::vector<ClassEntry>& Factories() {
  static std::vector<ClassEntry> factories;
  return factories;
}

ControlFactory FactoryOf(HWND hwnd) {
  char16_t name[64] = {};
  GetClassName(hwnd, name, 64);
  for (const auto& entry : Factories())
    if (_wcsicmp(entry.name.c_str(), name) == 0) return entry.make;
  return nullptr;
}

LRESULT ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    if (ControlFactory make = FactoryOf(hwnd)) t_controls[hwnd] = make(hwnd);
  }
  auto it = t_controls.find(hwnd);
  if (it == t_controls.end()) return DefWindowProc(hwnd, message, wParam, lParam);
  Control* control = it->second.get();
  LRESULT result = control->Proc(message, wParam, lParam);
  if (message == WM_NCDESTROY) t_controls.erase(hwnd);
  return result;
}

}  // namespace

void RegisterControlClass(LPCWSTR name, ControlFactory make, HBRUSH background) {
  auto& factories = Factories();
  const bool known = std::any_of(factories.begin(), factories.end(),
                                 [&](const ClassEntry& e) { return _wcsicmp(e.name.c_str(), name) == 0; });
  if (!known) factories.push_back({name, make});
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ControlProc;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClass(&wc);  // 0 when registered already: the class stays as it is
}

void RegisterStandardControls() {
  RegisterControlClass(u"Static", MakeStatic, nullptr);
  RegisterControlClass(u"Button", MakeButton, nullptr);
  RegisterControlClass(u"Edit", MakeEdit, nullptr);
  RegisterControlClass(u"ListBox", MakeListBox, nullptr);
  RegisterControlClass(u"ComboBox", MakeComboBox, nullptr);
  RegisterControlClass(u"ComboLBox", MakeListBox, nullptr);
  RegisterControlClass(PROGRESS_CLASS, MakeProgress, nullptr);
}

LRESULT Control::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFONT:
      m_font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(static_cast<std::uintptr_t>(lParam))) InvalidateRect(m_hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(m_font);
    default: return DefWindowProc(m_hwnd, message, wParam, lParam);
  }
}

RECT Control::ClientRect() const {
  RECT r{};
  GetClientRect(m_hwnd, &r);
  return r;
}

std::u16string Control::Text() const {
  const int length = GetWindowTextLength(m_hwnd);
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const int got = GetWindowText(m_hwnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

void Control::NotifyParent(UINT code) const {
  HWND parent = GetParent(m_hwnd);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_hwnd), static_cast<int>(code)),
              reinterpret_cast<LPARAM>(m_hwnd));
}

HBRUSH Control::ParentColor(HDC dc, UINT ctlColorMessage) const {
  HWND parent = GetParent(m_hwnd);
  LRESULT brush = parent ? SendMessage(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(m_hwnd))
                         : 0;
  if (!brush) brush = DefWindowProc(m_hwnd, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                    reinterpret_cast<LPARAM>(m_hwnd));
  return reinterpret_cast<HBRUSH>(brush);
}

bool Control::PassMouseBelow(UINT message, WPARAM wParam, LPARAM lParam) const {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(m_hwnd, &p);
  for (HWND below = GetWindow(m_hwnd, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(below, &r);
    if (!IsWindowVisible(below) || !IsWindowEnabled(below) || !PtInRect(&r, p)) continue;
    POINT local = p;
    ScreenToClient(below, &local);
    SendMessage(below, message, wParam, MAKELPARAM(local.x, local.y));
    return true;
  }
  return false;
}

void Control::DrawItemOnParent(UINT ctlType, UINT itemId, UINT action, UINT state, HDC dc, const RECT& r,
                               ULONG_PTR data) const {
  DRAWITEMSTRUCT item{};
  item.CtlType = ctlType;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(m_hwnd));
  item.itemID = itemId;
  item.itemAction = action;
  item.itemState = state;
  item.hwndItem = m_hwnd;
  item.hDC = dc;
  item.rcItem = r;
  item.itemData = data;
  if (HWND parent = GetParent(m_hwnd))
    SendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

void DrawImageCentred(HDC dc, const RECT& r, void* image, bool icon, bool centre) {
  if (!image) return;
  if (icon) {
    const int size = GetSystemMetrics(SM_CXICON);
    const int x = centre ? (r.left + r.right - size) / 2 : r.left;
    const int y = centre ? (r.top + r.bottom - size) / 2 : r.top;
    DrawIcon(dc, x, y, static_cast<HICON>(image));
    return;
  }
  BITMAP bm{};
  if (!GetObject(image, sizeof bm, &bm)) return;
  const int x = centre ? (r.left + r.right - bm.bmWidth) / 2 : r.left;
  const int y = centre ? (r.top + r.bottom - bm.bmHeight) / 2 : r.top;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, image);
  BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

namespace {
HFONT FontOrDefault(HFONT font) { return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }
}  // namespace

PaintScope::PaintScope(HWND hwnd, HFONT font) : m_hwnd(hwnd) {
  BeginPaint(hwnd, &m_ps);
  SelectObject(m_ps.hdc, FontOrDefault(font));
}

PaintScope::~PaintScope() { EndPaint(m_hwnd, &m_ps); }

DcScope::DcScope(HWND hwnd, HFONT font) : m_hwnd(hwnd), m_dc(GetDC(hwnd)) {
  SelectObject(m_dc, FontOrDefault(font));
}

DcScope::~DcScope() { ReleaseDC(m_hwnd, m_dc); }

// ---- scroll bar ----

namespace {
struct BarGeometry {
  RECT bar{}, up{}, down{}, thumb{};
  bool valid = false;
};

BarGeometry Geometry(HWND hwnd, int minimum, int maximum, int page, int position) {
  BarGeometry g;
  RECT window{}, client{};
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  const int left = origin.x - window.left + client.right;
  const int top = origin.y - window.top;
  const int width = GetSystemMetrics(SM_CXVSCROLL);
  g.bar = RECT{left, top, left + width, top + client.bottom};
  if (g.bar.bottom - g.bar.top < 2 * width) {
    g.up = RECT{left, top, left + width, top + client.bottom / 2};
    g.down = RECT{left, g.up.bottom, left + width, g.bar.bottom};
  } else {
    g.up = RECT{left, top, left + width, top + width};
    g.down = RECT{left, g.bar.bottom - width, left + width, g.bar.bottom};
  }
  const int track = g.down.top - g.up.bottom;
  const int range = maximum - minimum + 1;
  if (range > page && page > 0 && track > 8) {
    const int size = std::max(8, track * page / range);
    const int span = range - page;
    const int offset = span > 0 ? (track - size) * std::clamp(position - minimum, 0, span) / span : 0;
    g.thumb = RECT{left, g.up.bottom + offset, left + width, g.up.bottom + offset + size};
  }
  g.valid = true;
  return g;
}
}  // namespace

void ScrollBarPart::TakeRoom(LPARAM lParam, DWORD style) {
  auto* client = reinterpret_cast<RECT*>(lParam);
  if (client && (style & WS_VSCROLL))
    client->right = std::max(client->left, client->right - GetSystemMetrics(SM_CXVSCROLL));
}

void ScrollBarPart::Paint(HWND hwnd, int minimum, int maximum, int page, int position) {
  BarGeometry g = Geometry(hwnd, minimum, maximum, page, position);
  if (!g.valid) return;
  HDC dc = GetWindowDC(hwnd);
  FillRect(dc, &g.bar, GetSysColorBrush(COLOR_3DLIGHT));
  const bool active = !IsRectEmpty(&g.thumb);
  DrawFrameControl(dc, &g.up, DFC_SCROLL, DFCS_SCROLLUP | (active ? 0 : DFCS_INACTIVE));
  DrawFrameControl(dc, &g.down, DFC_SCROLL, DFCS_SCROLLDOWN | (active ? 0 : DFCS_INACTIVE));
  if (active) {
    RECT thumb = g.thumb;
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_3DFACE));
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
  }
  ReleaseDC(hwnd, dc);
}

int ScrollBarPart::HitTest(HWND hwnd, POINT p, int minimum, int maximum, int page, int position) {
  BarGeometry g = Geometry(hwnd, minimum, maximum, page, position);
  if (!g.valid || !PtInRect(&g.bar, p)) return -1;
  if (PtInRect(&g.up, p)) return static_cast<int>(SB_LINEUP);
  if (PtInRect(&g.down, p)) return static_cast<int>(SB_LINEDOWN);
  if (!IsRectEmpty(&g.thumb) && p.y < g.thumb.top) return static_cast<int>(SB_PAGEUP);
  if (!IsRectEmpty(&g.thumb) && p.y >= g.thumb.bottom) return static_cast<int>(SB_PAGEDOWN);
  return static_cast<int>(SB_THUMBTRACK);
}

}  // namespace marvek::ui
