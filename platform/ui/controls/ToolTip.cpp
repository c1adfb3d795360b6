// Tool tips over the window system's timers.

#include "platform/ui/controls/ToolTip.h"

#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/Controls.h"

namespace {

// Shows one text window near the pointer after a hover delay and takes it away again. RelayEvent
// finds the tool under the pointer, records its window and id as pending and starts the timer; the
// timer leads to Show, which looks the pending tool up again, copies its text into m_shown and
// sizes the window for it, and WM_PAINT draws that copy. Hide undoes both stages, the running
// timer and the visible window. Create must come before RelayEvent, which does nothing without a
// window.
constexpr UINT_PTR kHoverTimer = 1;
constexpr int kPadding = 3;

LPCWSTR ToolTipClassName() {
  // The static initialiser runs on the first call only, so the window class is registered once
  // however many tips are created.
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = ::DefWindowProc;
    wc.lpszClassName = u"tooltips_class32";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_INFOBK + 1));
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  return u"tooltips_class32";
}

}  // namespace

inline namespace marvek_platform {

BOOL CToolTipCtrl::Create(CWnd* owner, DWORD style) {
  m_owner = owner ? owner->GetSafeHwnd() : nullptr;
  m_style = style;
  return CreateEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, ToolTipClassName(), u"", WS_POPUP | WS_BORDER, 0, 0, 10, 10,
                  m_owner, nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* tool, LPCWSTR text) {
  if (!tool || !tool->GetSafeHwnd()) return FALSE;
  m_tools.push_back({tool->GetSafeHwnd(), CString(text ? text : u"")});
  return TRUE;
}

BOOL CToolTipCtrl::AddTool(CWnd* tool, UINT textId) {
  CString text;
  text.LoadString(textId);
  return AddTool(tool, text.GetString());
}

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCWSTR text, const RECT& rect, UINT_PTR id) {
  if (!window || !window->GetSafeHwnd() || id == 0) return FALSE;
  // An earlier tool with the same window and id is replaced, so a rectangle can be moved by adding
  // it again.
  DelTool(window, id);
  m_tools.push_back({window->GetSafeHwnd(), CString(text ? text : u""), id, true, rect});
  return TRUE;
}

void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR id) {
  const HWND hwnd = window ? window->GetSafeHwnd() : nullptr;
  std::erase_if(m_tools, [&](const Tool& tool) { return tool.window == hwnd && tool.id == id; });
  if (m_pending == hwnd && m_pendingId == id) {
    m_pending = nullptr;
    Hide();
  }
}

const CToolTipCtrl::Tool* CToolTipCtrl::ToolAt(HWND window, POINT point) const {
  // The window's own tool is only remembered here, because a rectangle later in the list must
  // still win over it.
  const Tool* whole = nullptr;
  for (const Tool& tool : m_tools) {
    if (tool.window != window) continue;
    if (!tool.hasRect) whole = &tool;
    else if (::PtInRect(&tool.rect, point)) return &tool;
  }
  return whole;
}

// The pending tool is kept as window and id, not as a pointer, since adding or removing tools can
// move the vector's elements.
const CToolTipCtrl::Tool* CToolTipCtrl::Pending() const {
  for (const Tool& tool : m_tools)
    if (tool.window == m_pending && tool.id == m_pendingId) return &tool;
  return nullptr;
}

void CToolTipCtrl::Hide() {
  if (!m_hWnd) return;
  ::KillTimer(m_hWnd, kHoverTimer);
  m_shown.Empty();
  if (::IsWindowVisible(m_hWnd)) ShowWindow(SW_HIDE);
}

void CToolTipCtrl::Show() {
  const Tool* tool = Pending();
  if (!tool || tool->text.IsEmpty() || !::IsWindow(tool->window)) return;
  // A child owner is compared by its top-level window, as that is the one that can be active.
  // Without an owner the check is skipped.
  if (!(m_style & TTS_ALWAYSTIP) && m_owner && ::GetActiveWindow() != ::GetAncestor(m_owner, GA_ROOT)) return;
  HDC dc = ::GetDC(m_hWnd);
  ::SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  ::GetTextExtentPoint32(dc, tool->text.GetString(), tool->text.GetLength(), &size);
  ::ReleaseDC(m_hWnd, dc);
  POINT at{};
  ::GetCursorPos(&at);
  // Painting uses this copy, so the tool may go while its tip shows. The size adds the padding on
  // both sides and 2 for the border: a text of 50 by 13 gives a window of 58 by 21.
  m_shown = tool->text;
  ::SetWindowPos(m_hWnd, nullptr, at.x, at.y + 20, size.cx + 2 * kPadding + 2, size.cy + 2 * kPadding + 2,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(SW_SHOWNOACTIVATE);
  Invalidate();
}

void CToolTipCtrl::RelayEvent(const MSG* msg) {
  if (!msg || !m_hWnd) return;
  switch (msg->message) {
    case WM_MOUSEMOVE:
      if (const Tool* tool = ToolAt(msg->hwnd, {GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)})) {
        // Moves within the same tool leave the timer and a visible tip alone; only entering
        // another tool starts the delay again.
        if (msg->hwnd != m_pending || tool->id != m_pendingId) {
          Hide();
          m_pending = msg->hwnd;
          m_pendingId = tool->id;
          ::SetTimer(m_hWnd, kHoverTimer, m_delayMs, nullptr);
        }
      } else {
        m_pending = nullptr;
        Hide();
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_KEYDOWN:
      // With nothing pending, the next move over the same tool counts as entering it and starts a
      // new delay.
      m_pending = nullptr;
      Hide();
      break;
    default: break;
  }
}

LRESULT CToolTipCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kHoverTimer) {
        ::KillTimer(m_hWnd, kHoverTimer);
        Show();
        return 0;
      }
      break;
    // Mouse input passes through to the window beneath, so the tip does not take the pointer from
    // its tool.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = ::BeginPaint(m_hWnd, &paint);
      RECT client{};
      ::GetClientRect(m_hWnd, &client);
      ::FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
      ::SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
      RECT text{client.left + kPadding, client.top + kPadding, client.right - kPadding, client.bottom - kPadding};
      ::DrawText(dc, m_shown.GetString(), -1, &text, DT_SINGLELINE | DT_NOPREFIX);
      ::EndPaint(m_hWnd, &paint);
      return 0;
    }
    default: break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

}  // inline namespace marvek_platform
