// The control state objects, drawing helpers and the class registration of the standard controls.

#include "platform/ui/controls/ControlSupport.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/WideChar.h"

#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/Controls.h"

namespace {
// Connects window classes to C++ control objects and supplies the painting, parent messages and
// scroll bar geometry those objects share. Registration gives each class name a slot in a table,
// and the slot picks both the factory and the window procedure. That procedure makes the control
// at WM_NCCREATE, passes it the messages and destroys it after WM_NCDESTROY. The scroll bar code
// computes one layout, which painting and hit testing both use, so what is drawn and what is
// clicked agree. The caret blink time is a separate setting for the whole process.
std::atomic<UINT> g_caretBlinkMs{530};
}  // namespace

inline namespace marvek_platform {

UINT GetCaretBlinkTime() { return g_caretBlinkMs.load(); }

// Zero is refused and leaves the current time in place. The value is atomic, so it can be read and
// set from different threads.
BOOL SetCaretBlinkTime(UINT ms) {
  if (ms == 0) return FALSE;
  g_caretBlinkMs.store(ms);
  return TRUE;
}

}  // inline namespace marvek_platform

namespace marvek::ui {
namespace {

// An entry is known by its position in the list, which is compiled into its window procedure.
// Entries may therefore be appended, but never removed or reordered.
struct ClassEntry {
  std::u16string name;
  ControlFactory make;
};

// Windows are used on the thread that made them, so each thread keeps its own controls.
thread_local std::unordered_map<HWND, std::unique_ptr<Control>> t_controls;

// The list is built on first use, so it is ready even if a class is registered while other static
// objects are still being constructed.
std::vector<ClassEntry>& Factories() {
  static std::vector<ClassEntry> factories;
  return factories;
}

// Each control class has a procedure of its own (one per factory entry), so a superclass that
// keeps the class's procedure for the messages it leaves makes the same control.
LRESULT ControlProcOf(std::size_t entry, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The control is made before the lookup below, so WM_NCCREATE itself already reaches its Proc.
  if (message == WM_NCCREATE) {
    if (entry < Factories().size()) t_controls[hwnd] = Factories()[entry].make(hwnd);
  }
  auto it = t_controls.find(hwnd);
  // Messages that come before WM_NCCREATE or after the control is gone have no object and get the
  // default handling.
  if (it == t_controls.end()) return DefWindowProc(hwnd, message, wParam, lParam);
  // The raw pointer is taken because Proc may create other controls, and growing the map
  // invalidates iterators but does not move the objects it owns.
  Control* control = it->second.get();
  LRESULT result = control->Proc(message, wParam, lParam);
  // Erasing deletes the control, so it comes after Proc has handled its last message. It goes by
  // handle, since the iterator may no longer be valid by now.
  if (message == WM_NCDESTROY) t_controls.erase(hwnd);
  return result;
}

// A WNDPROC has no room for an extra argument, so the slot number is a template argument and each
// slot gets a function address of its own.
template <std::size_t Entry>
LRESULT ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ControlProcOf(Entry, hwnd, message, wParam, lParam);
}

template <std::size_t... Entries>
constexpr std::array<WNDPROC, sizeof...(Entries)> MakeControlProcs(std::index_sequence<Entries...>) {
  return {&ControlProc<Entries>...};
}
// Sets the limit of 32 control classes. The standard ones take at most 13; raise this number if
// more than the remaining slots are needed.
constexpr auto kControlProcs = MakeControlProcs(std::make_index_sequence<32>());

}  // namespace

// Names are compared without regard to case, as window class names are. Registering a known name
// again keeps its first factory; the new one is ignored.
void RegisterControlClass(LPCWSTR name, ControlFactory make, HBRUSH background) {
  auto& factories = Factories();
  auto known = std::find_if(factories.begin(), factories.end(),
                            [&](const ClassEntry& e) { return _wcsicmp(e.name.c_str(), name) == 0; });
  if (known == factories.end()) {
    // The class is then not registered at all, and creating a window of that name fails.
    if (factories.size() == kControlProcs.size()) return;  // more control classes than procedures
    factories.push_back({name, make});
    // push_back may move the vector's storage, so the iterator is taken again.
    known = factories.end() - 1;
  }
  WNDCLASS wc{};
  // Without CS_DBLCLKS the windows would get no double-click messages.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = kControlProcs[static_cast<std::size_t>(known - factories.begin())];
  // With a null brush the default WM_ERASEBKGND handling erases nothing, so the control has to
  // paint its own background.
  wc.hbrBackground = background;
  // Edits show the I-beam, every other control the arrow.
  wc.hCursor = LoadCursor(nullptr, _wcsicmp(name, u"Edit") == 0 ? IDC_IBEAM : IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClass(&wc);  // 0 when registered already: the class stays as it is
}

// May be called any number of times. ListBox and ComboLBox share a factory but have separate
// slots, and so separate window procedures.
void RegisterStandardControls() {
  RegisterControlClass(u"Static", MakeStatic, nullptr);
  RegisterControlClass(u"Button", MakeButton, nullptr);
  RegisterControlClass(u"Edit", MakeEdit, nullptr);
  RegisterControlClass(u"ListBox", MakeListBox, nullptr);
  RegisterControlClass(u"ComboBox", MakeComboBox, nullptr);
  RegisterControlClass(u"ComboLBox", MakeListBox, nullptr);
  RegisterControlClass(PROGRESS_CLASS, MakeProgress, nullptr);
  RegisterControlClass(WC_HEADER, MakeHeader, nullptr);
  RegisterControlClass(WC_LISTVIEW, MakeListView, nullptr);
  RegisterControlClass(WC_TABCONTROL, MakeTabControl, nullptr);
  RegisterControlClass(u"ScrollBar", MakeScrollBar, nullptr);
  RegisterControlClass(STATUSCLASSNAME, MakeStatusBar, nullptr);
  RegisterControlClass(UPDOWN_CLASS, MakeUpDown, nullptr);
}

// Fallback for messages a control does not handle itself. The font is only remembered, not owned,
// so whoever sets it must keep it alive while the control uses it. The low word of lParam asks for
// a repaint.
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

// The buffer has room for the terminator, and the string is then cut to the count really copied.
// For "Save" that is 5 units, then 4. A failed read gives an empty string.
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
  // The control id goes in the low word and the notification code in the high word. SendMessage
  // returns only after the parent has handled it, and a handler that destroys this window also
  // deletes this object, so callers should be careful with members afterwards.
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_hwnd), static_cast<int>(code)),
              reinterpret_cast<LPARAM>(m_hwnd));
}

// The parent may also set text and background colours on the DC, so call this before drawing text.
// The brush is not the control's to delete.
HBRUSH Control::ParentColor(HDC dc, UINT ctlColorMessage) const {
  HWND parent = GetParent(m_hwnd);
  LRESULT brush = parent ? SendMessage(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(m_hwnd))
                         : 0;
  // With no parent, or a parent that answers 0, the system's default colours and brush are used.
  if (!brush) brush = DefWindowProc(m_hwnd, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                    reinterpret_cast<LPARAM>(m_hwnd));
  return reinterpret_cast<HBRUSH>(brush);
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
  // The item lives on this stack frame, which is enough because SendMessage waits for the parent
  // to finish. Without a parent nothing is drawn.
  if (HWND parent = GetParent(m_hwnd))
    SendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

// True means the message is done and *result holds the answer. False means the caller must go on
// handling it, and *result has not been set here.
bool Control::FrameBarMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_NCCALCSIZE && message != WM_NCPAINT && message != WM_NCHITTEST && message != WM_NCLBUTTONDOWN)
    return false;
  if (!(Style() & WS_VSCROLL)) return false;
  switch (message) {
    case WM_NCCALCSIZE:
      *result = DefWindowProc(m_hwnd, message, wParam, lParam);
      // The default handling first takes off the borders; the bar's width then comes off what is
      // left.
      ScrollBarPart::TakeRoom(lParam, Style());
      return true;
    case WM_NCPAINT:
      *result = DefWindowProc(m_hwnd, message, wParam, lParam);
      // The bar is painted after the default frame, which would otherwise draw over it.
      PaintFrameBar();
      return true;
    default: {
      const BarState bar = FrameBar();
      return ScrollBarPart::NonClient(m_hwnd, message, wParam, lParam, bar.minimum, bar.maximum, bar.page,
                                      bar.position, result);
    }
  }
}

void Control::PaintFrameBar() const {
  // Hidden (or with drawing turned off): the frame's next paint shows the bar.
  if (!(Style() & WS_VSCROLL) || !IsWindowVisible(m_hwnd)) return;
  const BarState bar = FrameBar();
  ScrollBarPart::Paint(m_hwnd, bar.minimum, bar.maximum, bar.page, bar.position);
}

void DrawImageCentred(HDC dc, const RECT& r, void* image, bool icon, bool centre) {
  if (!image) return;
  if (icon) {
    // DrawIcon draws at the system icon size, so that size, not the icon's own, is used for
    // centring.
    const int size = GetSystemMetrics(SM_CXICON);
    const int x = centre ? (r.left + r.right - size) / 2 : r.left;
    const int y = centre ? (r.top + r.bottom - size) / 2 : r.top;
    DrawIcon(dc, x, y, static_cast<HICON>(image));
    return;
  }
  BITMAP bm{};
  // GetObject gives 0 for a handle it can't describe, and nothing is drawn.
  if (!GetObject(image, sizeof bm, &bm)) return;
  // A bitmap 40 wide in a rectangle from 0 to 100 starts at 30. A larger one starts before the
  // left edge and sticks out on both sides, as nothing here clips it to the rectangle.
  const int x = centre ? (r.left + r.right - bm.bmWidth) / 2 : r.left;
  const int y = centre ? (r.top + r.bottom - bm.bmHeight) / 2 : r.top;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, image);
  BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
  // The bitmap must be out of the memory DC before that is deleted. It stays the caller's.
  SelectObject(memory, old);
  DeleteDC(memory);
}

namespace {
// The default is a stock object, so nobody has to delete it.
HFONT FontOrDefault(HFONT font) { return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }
}  // namespace

// For use while handling WM_PAINT only: BeginPaint also marks the update region as painted. The
// destructor's EndPaint matches it on every way out of the handler.
PaintScope::PaintScope(HWND hwnd, HFONT font) : m_hwnd(hwnd) {
  BeginPaint(hwnd, &m_ps);
  SelectObject(m_ps.hdc, FontOrDefault(font));
}

PaintScope::~PaintScope() { EndPaint(m_hwnd, &m_ps); }

// For measuring or drawing outside WM_PAINT. The DC is released when the scope ends, so it must
// not be kept longer.
DcScope::DcScope(HWND hwnd, HFONT font) : m_hwnd(hwnd), m_dc(GetDC(hwnd)) {
  SelectObject(m_dc, FontOrDefault(font));
}

DcScope::~DcScope() { ReleaseDC(m_hwnd, m_dc); }

// ---- scroll bar ----

RECT BottomFrameBarRect(HWND hwnd) {
  RECT window{}, client{};
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  // Window coordinates, as a window DC uses them. With the window at (100, 50), the client origin
  // at (102, 52) and a client area of 200 by 80, the bar starts at (2, 82) and is 200 wide.
  const int left = origin.x - window.left, top = origin.y - window.top + client.bottom;
  return RECT{left, top, left + client.right, top + GetSystemMetrics(SM_CYHSCROLL)};
}

// Example: a vertical bar 16 wide and 200 long, range 0 to 99, page 20, position 40. The arrows
// take 16 each and leave a track of 168. The thumb is 168 * 20 / 100 = 33 long, its offset is 135
// * 40 / 80 = 67, and it covers 83 to 116.
ScrollBarLayout LayOutScrollBar(const RECT& bar, bool vertical, int minimum, int maximum, int page, int position) {
  ScrollBarLayout g;
  g.bar = bar;
  g.vertical = vertical;
  // Along the bar: `a` is its start and `b` its end; arrows are square unless the bar is short.
  const int a = vertical ? bar.top : bar.left;
  const int b = vertical ? bar.bottom : bar.right;
  const int thickness = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  // A bar 20 long and 16 thick gets two arrows of 10 and no track, so the arrows never overlap.
  const int arrow = (b - a) < 2 * thickness ? (b - a) / 2 : thickness;
  auto span = [&](int from, int to) {
    return vertical ? RECT{bar.left, from, bar.right, to} : RECT{from, bar.top, to, bar.bottom};
  };
  g.lineUp = span(a, a + arrow);
  g.lineDown = span(b - arrow, b);
  g.track = (b - arrow) - (a + arrow);
  // Both ends count: 0 to 99 is 100 positions.
  const int range = maximum - minimum + 1;
  // A thumb is laid out only if there is more than one page to show and the track exceeds the
  // smallest thumb, 8. PaintScrollBar and ScrollBarPartAt check for an empty thumb to detect the
  // other case.
  if (range > page && page > 0 && g.track > 8) {
    // The product is formed in 64 bits, since a large page or range would overflow an int.
    g.thumbSize = std::max(8, static_cast<int>(static_cast<long long>(g.track) * page / range));
    const int room = range - page;
    // The position is clamped, so one outside the range puts the thumb at an end of the track. In
    // the example above, position 80 gives offset 135 and the thumb ends at 184, where the lower
    // arrow begins.
    const int offset = room > 0 ? static_cast<int>(static_cast<long long>(g.track - g.thumbSize) *
                                                   std::clamp(position - minimum, 0, room) / room)
                                : 0;
    g.thumb = span(a + arrow + offset, a + arrow + offset + g.thumbSize);
  }
  return g;
}

// Gives an SB_ code, or -1 outside the bar. The vertical names also serve horizontal bars, as
// SB_LINELEFT and SB_PAGELEFT have the same values.
int ScrollBarPartAt(const ScrollBarLayout& g, POINT p) {
  if (!PtInRect(&g.bar, p)) return -1;
  if (PtInRect(&g.lineUp, p)) return static_cast<int>(SB_LINEUP);
  if (PtInRect(&g.lineDown, p)) return static_cast<int>(SB_LINEDOWN);
  // With no thumb the track does not respond, though the arrows are still reported.
  if (IsRectEmpty(&g.thumb)) return -1;
  const int along = g.vertical ? p.y : p.x;
  if (along < (g.vertical ? g.thumb.top : g.thumb.left)) return static_cast<int>(SB_PAGEUP);
  if (along >= (g.vertical ? g.thumb.bottom : g.thumb.right)) return static_cast<int>(SB_PAGEDOWN);
  return static_cast<int>(SB_THUMBTRACK);
}

void PaintScrollBar(HDC dc, const ScrollBarLayout& g, bool enabled) {
  RECT bar = g.bar;
  FillRect(dc, &bar, GetSysColorBrush(COLOR_3DLIGHT));
  // A bar with nothing to scroll is drawn like a disabled one: grey arrows and no thumb.
  const bool active = enabled && !IsRectEmpty(&g.thumb);
  RECT up = g.lineUp, down = g.lineDown;
  DrawFrameControl(dc, &up, DFC_SCROLL, (g.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | (active ? 0 : DFCS_INACTIVE));
  DrawFrameControl(dc, &down, DFC_SCROLL,
                   (g.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | (active ? 0 : DFCS_INACTIVE));
  if (active) {
    RECT thumb = g.thumb;
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_3DFACE));
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
  }
}

namespace {
// The frame bar of a WS_VSCROLL control, in window coordinates.
ScrollBarLayout FrameBar(HWND hwnd, int minimum, int maximum, int page, int position) {
  RECT window{}, client{};
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  // The bar begins where the client area ends, which relies on TakeRoom having narrowed the client
  // area during WM_NCCALCSIZE.
  const int left = origin.x - window.left + client.right;
  const int top = origin.y - window.top;
  const RECT bar{left, top, left + GetSystemMetrics(SM_CXVSCROLL), top + client.bottom};
  return LayOutScrollBar(bar, true, minimum, maximum, page, position);
}
}  // namespace

void ScrollBarPart::TakeRoom(LPARAM lParam, DWORD style) {
  // WM_NCCALCSIZE passes either a RECT or an NCCALCSIZE_PARAMS, and the latter begins with the
  // same rectangle, so one cast serves both. The max keeps a window narrower than the bar from
  // getting a negative width.
  auto* client = reinterpret_cast<RECT*>(lParam);
  if (client && (style & WS_VSCROLL))
    client->right = std::max(client->left, client->right - GetSystemMetrics(SM_CXVSCROLL));
}

void ScrollBarPart::Paint(HWND hwnd, int minimum, int maximum, int page, int position) {
  // The bar lies outside the client area, so it needs the DC of the whole window, whose origin is
  // the window's top left corner.
  HDC dc = GetWindowDC(hwnd);
  PaintScrollBar(dc, FrameBar(hwnd, minimum, maximum, page, position), true);
  ReleaseDC(hwnd, dc);
}

int ScrollBarPart::HitTest(HWND hwnd, POINT p, int minimum, int maximum, int page, int position) {
  return ScrollBarPartAt(FrameBar(hwnd, minimum, maximum, page, position), p);
}

bool ScrollBarPart::NonClient(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int minimum, int maximum,
                              int page, int position, LRESULT* result) {
  // Only hit tests and presses already found to be on the vertical bar are of interest here.
  if (message != WM_NCHITTEST && !(message == WM_NCLBUTTONDOWN && wParam == static_cast<WPARAM>(HTVSCROLL)))
    return false;
  if (!(GetWindowLong(hwnd, GWL_STYLE) & WS_VSCROLL)) return false;
  RECT window{};
  GetWindowRect(hwnd, &window);
  // The point comes in screen coordinates and the layout uses window ones. GET_X_LPARAM keeps the
  // sign, which matters on monitors left of or above the primary one.
  const POINT p{GET_X_LPARAM(lParam) - window.left, GET_Y_LPARAM(lParam) - window.top};
  const int part = HitTest(hwnd, p, minimum, maximum, page, position);
  if (part < 0) return false;
  // Answering HTVSCROLL makes the system send a press there as WM_NCLBUTTONDOWN with that code,
  // which is the other message handled here.
  if (message == WM_NCHITTEST) {
    *result = HTVSCROLL;
    return true;
  }
  if (part != static_cast<int>(SB_THUMBTRACK)) {
    // The control scrolls in its own WM_VSCROLL handling, one step per press, and SB_ENDSCROLL
    // then tells it the action is over.
    SendMessage(hwnd, WM_VSCROLL, MAKEWPARAM(part, 0), 0);
    SendMessage(hwnd, WM_VSCROLL, MAKEWPARAM(static_cast<int>(SB_ENDSCROLL), 0), 0);
  }
  *result = 0;
  return true;
}

}  // namespace marvek::ui
