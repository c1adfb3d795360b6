// CWnd: attachment of objects to windows, message routing to the handlers, and the wrappers.

#include "platform/ui/Wnd.h"

#include <map>
#include <mutex>

#include "platform/ui/Dc.h"
#include "platform/ui/KernelState.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/controls/CommonControls.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

thread_local CWnd* t_creating = nullptr;

struct Current {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
thread_local Current t_current{};

// Wrappers for windows without an object of their own, one per window, dropped when it goes.
std::map<HWND, CWnd*>& Temporaries() {
  static auto* map = new std::map<HWND, CWnd*>();
  return *map;
}

CWnd* Attached(HWND hwnd) {
  using namespace marvek::ui::detail;
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  return w ? w->object : nullptr;
}

void SetAttached(HWND hwnd, CWnd* object) {
  using namespace marvek::ui::detail;
  Lock lock(K().mutex);
  if (WindowRec* w = Find(hwnd)) w->object = object;
}

void EnsureDefaultClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = CWnd::DefaultClassName();
    RegisterClass(&wc);
  });
}

}  // namespace

inline namespace marvek_platform {

void AttachCreating(HWND hwnd) {
  CWnd* wnd = t_creating;
  if (!wnd) return;
  t_creating = nullptr;
  wnd->m_hWnd = hwnd;
  SetAttached(hwnd, wnd);
  wnd->m_superProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_WNDPROC));
  SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::Thunk));
}

}  // inline namespace marvek_platform

namespace marvek::ui::detail {

void OnWindowAllocated(HWND hwnd) { AttachCreating(hwnd); }

void OnWindowGone(HWND hwnd) {
  CWnd* temp = nullptr;
  {
    Lock lock(K().mutex);
    auto& temps = Temporaries();
    auto it = temps.find(hwnd);
    if (it != temps.end()) {
      temp = it->second;
      temps.erase(it);
    }
  }
  if (temp) {
    temp->m_hWnd = nullptr;
    delete temp;
  }
}

bool CWndPreTranslate(HWND hwnd, MSG& msg) {
  CWnd* wnd = Attached(hwnd);
  return wnd && wnd->PreTranslateMessage(&msg);
}

}  // namespace marvek::ui::detail

inline namespace marvek_platform {

CWnd::CWnd() noexcept = default;

CWnd::~CWnd() {
  if (m_hWnd && Attached(m_hWnd) == this) {
    // The object goes before its window: the window carries on with its own procedure.
    HWND hwnd = m_hWnd;
    if (m_superProc) SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
    SetAttached(hwnd, nullptr);
    ::DestroyWindow(hwnd);
  }
}

LPCWSTR CWnd::DefaultClassName() { return u"MarvekWnd"; }

CWnd* CWnd::FromHandlePermanent(HWND hwnd) { return Attached(hwnd); }

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd)) return nullptr;
  if (CWnd* wnd = Attached(hwnd)) return wnd;
  Lock lock(marvek::ui::detail::K().mutex);
  auto& temps = Temporaries();
  auto it = temps.find(hwnd);
  if (it != temps.end()) return it->second;
  auto* wnd = new CWnd();
  wnd->m_hWnd = hwnd;
  temps[hwnd] = wnd;
  return wnd;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, void* param) {
  if (m_hWnd) return FALSE;
  if (!className) {
    EnsureDefaultClass();
    className = DefaultClassName();
  }
  t_creating = this;
  HWND hwnd = ::CreateWindowEx(exStyle, className, windowName, style, x, y, width, height, parent, menuOrId, nullptr, param);
  t_creating = nullptr;
  if (!hwnd) {
    m_hWnd = nullptr;
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& r, CWnd* parent,
                    UINT id, void* param) {
  HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)) : nullptr;
  return CreateEx(exStyle, className, windowName, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                  parent ? parent->m_hWnd : nullptr, menu, param);
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

BOOL CWnd::Attach(HWND hwnd) {
  if (m_hWnd || !IsWindow(hwnd) || Attached(hwnd)) return FALSE;
  m_hWnd = hwnd;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd && Attached(hwnd) == this) {
    if (m_superProc) SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
    SetAttached(hwnd, nullptr);
    m_superProc = nullptr;
  }
  m_hWnd = nullptr;
  return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (m_hWnd || !IsWindow(hwnd) || Attached(hwnd)) return FALSE;
  m_hWnd = hwnd;
  PreSubclassWindow();
  SetAttached(hwnd, this);
  m_superProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::Thunk)));
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!parent) return FALSE;
  HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

LRESULT CWnd::Thunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = Attached(hwnd);
  if (!wnd) return ::DefWindowProc(hwnd, message, wParam, lParam);
  Current saved = t_current;
  t_current = Current{hwnd, message, wParam, lParam};
  LRESULT r = wnd->WindowProc(message, wParam, lParam);
  t_current = saved;
  if (message == WM_NCDESTROY) {
    // The window is gone: detach and let the object finish (it may delete itself).
    if (Attached(hwnd) == wnd) {
      SetAttached(hwnd, nullptr);
      wnd->m_hWnd = nullptr;
      wnd->m_superProc = nullptr;
      wnd->PostNcDestroy();
    }
  }
  return r;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_superProc) return ::CallWindowProc(m_superProc, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() { return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam); }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}
BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
BOOL CWnd::OnUpdateCommand(CCmdUI*) { return FALSE; }
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

int CWnd::OnCreate(CREATESTRUCT*) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnClose() { Default(); }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const UINT repeat = static_cast<UINT>(lParam & 0xFFFF), flags = static_cast<UINT>((lParam >> 16) & 0xFFFF);
  switch (message) {
    case WM_CREATE: return OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam));
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
    case WM_SIZE: OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_MOVE: OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam), repeat, flags); return 0;
    case WM_KEYUP: OnKeyUp(static_cast<UINT>(wParam), repeat, flags); return 0;
    case WM_CHAR: OnChar(static_cast<UINT>(wParam), repeat, flags); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return 0;
    case WM_ENABLE: OnEnable(static_cast<BOOL>(wParam)); return 0;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam) != 0);
      return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_COMMAND:
      if (OnCommand(wParam, lParam)) return 0;
      return DefWindowProc(message, wParam, lParam);
    case WM_NOTIFY: {
      LRESULT result = 0;
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      CWnd* control = hdr ? FromHandlePermanent(hdr->hwndFrom) : nullptr;
      if (control && control != this && control->OnChildNotify(message, wParam, lParam, &result)) return result;
      if (OnNotify(wParam, lParam, &result)) return result;
      return DefWindowProc(message, wParam, lParam);
    }
    default: return DefWindowProc(message, wParam, lParam);
  }
}

int CWnd::RunModalLoop(DWORD) { return static_cast<int>(marvek::ui::RunModalLoop(m_hWnd)); }
BOOL CWnd::ContinueModal() { return marvek::ui::IsModalLoopRunning(m_hWnd); }
void CWnd::EndModalLoop(int result) { ::EndDialog(m_hWnd, result); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
CWnd* CWnd::GetWindow(UINT relation) const { return FromHandle(::GetWindow(m_hWnd, relation)); }
CWnd* CWnd::GetNextWindow(UINT relation) const { return FromHandle(::GetWindow(m_hWnd, relation)); }
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int id) { return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWLP_ID, id)); }
BOOL CWnd::IsChild(const CWnd* wnd) const { return wnd && ::IsChild(m_hWnd, wnd->m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
  DWORD style = GetStyle(), next = (style & ~remove) | add;
  if (style == next) return FALSE;
  ::SetWindowLongPtr(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(next));
  if (swpFlags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, swpFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags) {
  DWORD style = GetExStyle(), next = (style & ~remove) | add;
  if (style == next) return FALSE;
  ::SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(next));
  if (swpFlags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, swpFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

void CWnd::SetWindowText(LPCWSTR text) { ::SetWindowText(m_hWnd, text); }

void CWnd::GetWindowText(CString& text) const { text = GetWindowText(); }

CString CWnd::GetWindowText() const {
  int n = ::GetWindowTextLength(m_hWnd);
  std::u16string buffer(static_cast<std::size_t>(n) + 1, u'\0');
  int got = ::GetWindowText(m_hWnd, buffer.data(), n + 1);
  buffer.resize(static_cast<std::size_t>(std::max(got, 0)));
  return CString(buffer.c_str());
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }

void CWnd::SetDlgItemText(int id, LPCWSTR text) { ::SetWindowText(::GetDlgItem(m_hWnd, id), text); }

void CWnd::GetDlgItemText(int id, CString& text) const {
  if (CWnd* item = GetDlgItem(id)) item->GetWindowText(text);
  else text = CString();
}

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
void CWnd::MoveWindow(int x, int y, int w, int h, BOOL repaint) { ::MoveWindow(m_hWnd, x, y, w, h, repaint); }
void CWnd::MoveWindow(const RECT& r, BOOL repaint) {
  ::MoveWindow(m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
}
BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
  HWND insert = after ? after->m_hWnd : nullptr;
  return ::SetWindowPos(m_hWnd, insert, x, y, cx, cy, flags);
}
void CWnd::GetWindowRect(RECT* r) const { ::GetWindowRect(m_hWnd, r); }
void CWnd::GetClientRect(RECT* r) const { ::GetClientRect(m_hWnd, r); }
void CWnd::ClientToScreen(POINT* p) const { ::ClientToScreen(m_hWnd, p); }
void CWnd::ClientToScreen(RECT* r) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&r->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&r->right));
}
void CWnd::ScreenToClient(POINT* p) const { ::ScreenToClient(m_hWnd, p); }
void CWnd::ScreenToClient(RECT* r) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&r->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&r->right));
}
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(const RECT* r, BOOL erase) { ::InvalidateRect(m_hWnd, r, erase); }
void CWnd::ValidateRect(const RECT* r) { ::ValidateRect(m_hWnd, r); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(const RECT* r, HRGN region, UINT flags) { return ::RedrawWindow(m_hWnd, r, region, flags); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
void CWnd::SetFont(CFont* font, BOOL redraw) {
  ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}
CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)));
}
CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
  return FromHandle(::GetNextDlgTabItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
}
CWnd* CWnd::GetNextDlgGroupItem(CWnd* control, BOOL previous) const {
  return FromHandle(::GetNextDlgGroupItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
}

}  // inline namespace marvek_platform
