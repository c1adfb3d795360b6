// Toolbars drawn by us over the window system: picture buttons, command updates, tips and prompts.

#include "platform/ui/controls/ToolBar.h"

#include <thread>

#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/ToolTip.h"

namespace {

// The colour of a picture's background, which the bar shows through.
constexpr COLORREF kKey = RGB(192, 192, 192);
constexpr int kSeparatorWidth = 8;
constexpr int kLeftMargin = 4;
constexpr int kTopBorder = 3;
constexpr int kBottomBorder = 3;

LPCWSTR ToolBarClassName() {
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = ::DefWindowProc;
    wc.lpszClassName = u"ToolbarWindow32";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  return u"ToolbarWindow32";
}

// The text of a command split at its "\n": part 0 the prompt, part 1 the tip.
CString CommandText(UINT id, int part) {
  CString text;
  if (!text.LoadString(id)) return {};
  const int newline = text.Find(u'\n');
  if (part == 0) return newline < 0 ? text : text.Left(newline);
  return newline < 0 ? CString() : text.Mid(newline + 1);
}

bool IsDark(COLORREF c) { return c != kKey && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 192; }

// The disabled look of a picture strip: its dark pixels in shadow grey over a white copy one
// pixel down and right; everything else the key colour.
HBITMAP DisabledStrip(HBITMAP strip, int width, int height) {
  HDC source = CreateCompatibleDC(nullptr);
  HDC target = CreateCompatibleDC(nullptr);
  HBITMAP result = CreateCompatibleBitmap(source, width, height);
  HGDIOBJ oldSource = SelectObject(source, strip);
  HGDIOBJ oldTarget = SelectObject(target, result);
  std::vector<bool> dark(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) dark[static_cast<std::size_t>(y * width + x)] = IsDark(GetPixel(source, x, y));
  auto at = [&](int x, int y) { return x >= 0 && y >= 0 && dark[static_cast<std::size_t>(y * width + x)]; };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF colour = at(x, y) ? GetSysColor(COLOR_3DSHADOW)
                              : at(x - 1, y - 1) ? GetSysColor(COLOR_3DHIGHLIGHT)
                                                 : kKey;
      SetPixel(target, x, y, colour);
    }
  }
  SelectObject(source, oldSource);
  SelectObject(target, oldTarget);
  DeleteDC(source);
  DeleteDC(target);
  return result;
}

}  // namespace

inline namespace marvek_platform {

// The update of one button: Enable and SetCheck change its state and repaint it when it changed.
class CToolBar::ButtonCmdUI : public CCmdUI {
 public:
  explicit ButtonCmdUI(CToolBar& bar) : m_bar(bar) { m_pOther = &bar; }
  void Enable(BOOL on) override {
    CCmdUI::Enable(on);
    Change(TBSTATE_ENABLED, on != FALSE);
  }
  void SetCheck(int check) override { Change(TBSTATE_CHECKED, check != 0); }

 private:
  void Change(UINT bit, bool on) {
    Button& button = m_bar.m_buttons[m_nIndex];
    const UINT state = on ? (button.state | bit) : (button.state & ~bit);
    if (state == button.state) return;
    button.state = state;
    if (!(state & TBSTATE_ENABLED) && m_bar.m_pressed == static_cast<int>(m_nIndex)) m_bar.m_pressed = -1;
    m_bar.InvalidateButton(static_cast<int>(m_nIndex));
  }
  CToolBar& m_bar;
};

CToolBar::CToolBar() = default;

CToolBar::~CToolBar() {
  if (m_hook) marvek::ui::RemoveMessageHook(m_hook);
  if (m_images) ImageList_Destroy(m_images);
  if (m_disabledImages) ImageList_Destroy(m_disabledImages);
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
  return CreateEx(parent, 0, style, RECT{0, 0, 0, 0}, id);
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, RECT, UINT id) {
  if (!parent || !parent->GetSafeHwnd()) return FALSE;
  m_barStyle = style & CBRS_ALL;
  const DWORD windowStyle = (style & ~CBRS_ALL) | WS_CHILD | (controlStyle & TBSTYLE_FLAT);
  RECT rect{0, 0, 100, m_buttonSize.cy + kTopBorder + kBottomBorder};
  if (!CWnd::CreateEx(0, ToolBarClassName(), u"", windowStyle, rect, parent, id)) return FALSE;
  SetBarStyle(m_barStyle);
  // The pointer leaving the bar is seen in the messages of the bar's thread to other windows: a
  // move or a press elsewhere; the tip goes with them and with a key.
  const std::thread::id thread = std::this_thread::get_id();
  m_hook = marvek::ui::AddMessageHook([this, thread](MSG& msg) {
    if (std::this_thread::get_id() != thread || msg.hwnd == m_hWnd) return false;
    const bool pointer = msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN;
    if (m_tips && (pointer || msg.message == WM_KEYDOWN)) m_tips->RelayEvent(&msg);
    if (pointer && m_hot >= 0) SetHot(-1);
    return false;
  });
  return TRUE;
}

void CToolBar::SetBarStyle(DWORD style) {
  m_barStyle = style & CBRS_ALL;
  if (!m_hWnd) return;
  if ((m_barStyle & CBRS_TOOLTIPS) && !m_tips) {
    m_tips = std::make_unique<CToolTipCtrl>();
    if (!m_tips->Create(this)) m_tips.reset();
    Layout();
  } else if (!(m_barStyle & CBRS_TOOLTIPS) && m_tips) {
    m_tips->DestroyWindow();
    m_tips.reset();
  }
}

BOOL CToolBar::LoadToolBar(UINT id) {
  const auto resources = marvek::ui::ModuleResources(nullptr);
  const marvek::ToolBarResource* bar = resources ? resources->FindToolBar(id) : nullptr;
  if (!bar) return FALSE;
  SetSizes(SIZE{bar->width + 7, bar->height + 7}, SIZE{bar->width, bar->height});
  std::vector<UINT> ids(bar->buttons.begin(), bar->buttons.end());
  if (!SetButtons(ids.data(), static_cast<int>(ids.size()))) return FALSE;
  if (!LoadBitmap(id)) return FALSE;
  int pictures = 0;
  for (const Button& button : m_buttons) pictures += button.id != 0 ? 1 : 0;
  return ImageList_GetImageCount(m_images) >= pictures;
}

BOOL CToolBar::LoadBitmap(UINT id) {
  HBITMAP strip = ::LoadBitmap(nullptr, MAKEINTRESOURCE(id));
  if (!strip) return FALSE;
  BITMAP info{};
  GetObject(strip, sizeof info, &info);
  if (m_images) ImageList_Destroy(m_images);
  if (m_disabledImages) ImageList_Destroy(m_disabledImages);
  m_images = ImageList_Create(m_imageSize.cx, m_imageSize.cy, ILC_COLOR24 | ILC_MASK, 0, 4);
  m_disabledImages = ImageList_Create(m_imageSize.cx, m_imageSize.cy, ILC_COLOR24 | ILC_MASK, 0, 4);
  ImageList_AddMasked(m_images, strip, kKey);
  HBITMAP disabled = DisabledStrip(strip, info.bmWidth, info.bmHeight);
  ImageList_AddMasked(m_disabledImages, disabled, kKey);
  DeleteObject(disabled);
  DeleteObject(strip);
  if (m_hWnd) Invalidate();
  return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  if (count < 0) return FALSE;
  m_buttons.clear();
  int image = 0;
  for (int i = 0; i < count; ++i) {
    Button button;
    button.id = ids ? ids[i] : static_cast<UINT>(i + 1);
    if (button.id != 0) button.image = image++;
    m_buttons.push_back(button);
  }
  m_hot = m_pressed = -1;
  Layout();
  return TRUE;
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
  m_buttonSize = button;
  m_imageSize = image;
  Layout();
}

UINT CToolBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? m_buttons[static_cast<std::size_t>(index)].id : 0;
}

int CToolBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetCount(); ++i)
    if (id != 0 && m_buttons[static_cast<std::size_t>(i)].id == id) return i;
  return -1;
}

void CToolBar::GetItemRect(int index, RECT* rect) const {
  if (!rect) return;
  *rect = index >= 0 && index < static_cast<int>(m_rects.size()) ? m_rects[static_cast<std::size_t>(index)] : RECT{};
}

UINT CToolBar::GetButtonState(int index) const {
  if (index < 0 || index >= GetCount()) return 0;
  UINT state = m_buttons[static_cast<std::size_t>(index)].state;
  if (index == m_pressed && index == m_hot) state |= TBSTATE_PRESSED;
  return state;
}

CSize CToolBar::CalcFixedLayout(BOOL, BOOL) const {
  int width = kLeftMargin;
  for (const Button& button : m_buttons) width += button.id ? m_buttonSize.cx : kSeparatorWidth;
  return CSize(width + kLeftMargin, m_buttonSize.cy + kTopBorder + kBottomBorder);
}

void CToolBar::Layout() {
  m_rects.clear();
  int x = kLeftMargin;
  for (const Button& button : m_buttons) {
    const int width = button.id ? m_buttonSize.cx : kSeparatorWidth;
    m_rects.push_back(RECT{x, kTopBorder, x + width, kTopBorder + m_buttonSize.cy});
    x += width;
  }
  if (!m_hWnd) return;
  if (m_tips) {
    for (int i = 0; i < GetCount(); ++i) {
      const Button& button = m_buttons[static_cast<std::size_t>(i)];
      if (!button.id) continue;
      const CString tip = CommandText(button.id, 1);
      if (tip.IsEmpty()) m_tips->DelTool(this, button.id);
      else m_tips->AddTool(this, tip.GetString(), m_rects[static_cast<std::size_t>(i)], button.id);
    }
  }
  Invalidate();
}

int CToolBar::ButtonAt(POINT point) const {
  for (int i = 0; i < static_cast<int>(m_rects.size()); ++i)
    if (m_buttons[static_cast<std::size_t>(i)].id && ::PtInRect(&m_rects[static_cast<std::size_t>(i)], point)) return i;
  return -1;
}

CWnd* CToolBar::CommandTarget() const {
  CWnd* owner = GetOwner();
  return owner ? owner : GetParent();
}

void CToolBar::InvalidateButton(int index) {
  if (m_hWnd && index >= 0 && index < static_cast<int>(m_rects.size()))
    InvalidateRect(&m_rects[static_cast<std::size_t>(index)], TRUE);
}

void CToolBar::SetHot(int index) {
  if (index == m_hot) return;
  InvalidateButton(m_hot);
  m_hot = index;
  InvalidateButton(m_hot);
  if ((m_barStyle & CBRS_FLYBY) && m_pressed < 0) {
    if (CWnd* target = CommandTarget())
      target->SendMessage(WM_SETMESSAGESTRING, index >= 0 ? GetItemID(index) : AFX_IDS_IDLEMESSAGE);
  }
}

void CToolBar::OnMouseMoveAt(POINT point) {
  const int index = ButtonAt(point);
  if (m_pressed >= 0) {
    // While the button is held, it shows pressed only under the pointer.
    if (index != m_hot) {
      InvalidateButton(m_hot);
      m_hot = index;
      InvalidateButton(m_hot);
    }
    return;
  }
  SetHot(index);
}

void CToolBar::OnButtonUp(POINT point) {
  const int pressed = m_pressed;
  if (pressed < 0) return;
  m_pressed = -1;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  InvalidateButton(pressed);
  const int index = ButtonAt(point);
  SetHot(index);
  if (index != pressed || !(m_buttons[static_cast<std::size_t>(index)].state & TBSTATE_ENABLED)) return;
  // A command as a menu item's: no control window with it.
  if (CWnd* target = CommandTarget()) target->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(GetItemID(index)), 0), 0);
}

void CToolBar::OnUpdateCmdUI(CWnd* target, BOOL disableIfNoHandler) {
  ButtonCmdUI state(*this);
  for (int i = 0; i < GetCount(); ++i) {
    if (!m_buttons[static_cast<std::size_t>(i)].id) continue;
    state.m_nID = m_buttons[static_cast<std::size_t>(i)].id;
    state.m_nIndex = static_cast<UINT>(i);
    state.DoUpdate(target, disableIfNoHandler);
  }
}

void CToolBar::DrawButton(HDC dc, int index) {
  const Button& button = m_buttons[static_cast<std::size_t>(index)];
  RECT rect = m_rects[static_cast<std::size_t>(index)];
  if (!button.id) {
    if (IsFlat()) {  // an etched line in the middle of the gap
      RECT line{rect.left + kSeparatorWidth / 2 - 1, rect.top + 1, rect.left + kSeparatorWidth / 2 + 1, rect.bottom - 1};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
    }
    return;
  }
  const bool enabled = (button.state & TBSTATE_ENABLED) != 0;
  const bool down = (index == m_pressed && index == m_hot) || (button.state & TBSTATE_CHECKED);
  if (button.state & TBSTATE_CHECKED) {
    RECT inside{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    FillRect(dc, &inside, GetSysColorBrush(COLOR_3DHIGHLIGHT));
  }
  if (down) DrawEdge(dc, &rect, IsFlat() ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
  else if (!IsFlat()) DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT);
  else if (index == m_hot && enabled) DrawEdge(dc, &rect, BDR_RAISEDINNER, BF_RECT);
  const int x = rect.left + (rect.right - rect.left - m_imageSize.cx) / 2 + (down ? 1 : 0);
  const int y = rect.top + (rect.bottom - rect.top - m_imageSize.cy) / 2 + (down ? 1 : 0);
  ImageList_Draw(enabled ? m_images : m_disabledImages, button.image, dc, x, y, ILD_TRANSPARENT);
}

void CToolBar::OnPaint() {
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  FillRect(dc.GetSafeHdc(), &client, GetSysColorBrush(COLOR_BTNFACE));
  if (m_barStyle & CBRS_BORDER_BOTTOM) {
    RECT edge{client.left, client.bottom - 2, client.right, client.bottom};
    DrawEdge(dc.GetSafeHdc(), &edge, EDGE_ETCHED, BF_TOP);
  }
  for (int i = 0; i < GetCount(); ++i) DrawButton(dc.GetSafeHdc(), i);
}

void CToolBar::OnDestroy() {
  // The pictures go with the window.
  if (m_images) ImageList_Destroy(m_images);
  if (m_disabledImages) ImageList_Destroy(m_disabledImages);
  m_images = m_disabledImages = nullptr;
  if (m_hook) marvek::ui::RemoveMessageHook(m_hook);
  m_hook = 0;
  if (m_tips) {
    m_tips->DestroyWindow();
    m_tips.reset();
  }
  CWnd::OnDestroy();
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (m_tips && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
    MSG msg{m_hWnd, message, wParam, lParam, 0, point};
    m_tips->RelayEvent(&msg);
  }
  switch (message) {
    case WM_MOUSEMOVE: OnMouseMoveAt(point); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const int index = ButtonAt(point);
      if (index < 0 || !(m_buttons[static_cast<std::size_t>(index)].state & TBSTATE_ENABLED)) return 0;
      m_pressed = m_hot = index;
      SetCapture();
      InvalidateButton(index);
      return 0;
    }
    case WM_LBUTTONUP: OnButtonUp(point); return 0;
    case WM_CAPTURECHANGED:
      if (m_pressed >= 0 && reinterpret_cast<HWND>(lParam) != m_hWnd) {
        InvalidateButton(m_pressed);
        m_pressed = -1;
      }
      return 0;
    case WM_IDLEUPDATECMDUI:
      if (IsWindowVisible()) OnUpdateCmdUI(CommandTarget(), static_cast<BOOL>(wParam));
      return 0;
    default: break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

UINT CToolBarEx::RepaintMessage() {
  static const UINT message = RegisterWindowMessage(u"CToolBarEx Repaint");
  return message;
}

BOOL CToolBarEx::LoadBitmap(UINT id) {
  if (!CToolBar::LoadBitmap(id)) return FALSE;
  ModifyStyle(0, TBSTYLE_FLAT);
  Invalidate();
  return TRUE;
}

LRESULT CToolBarEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOVE) {
    // What the bar covered in its parent is drawn again, and its frame after the move.
    if (CWnd* parent = GetParent()) {
      RECT covered{};
      GetWindowRect(&covered);
      parent->ScreenToClient(&covered);
      parent->InvalidateRect(&covered, TRUE);
    }
    PostMessage(RepaintMessage());
  } else if (message == RepaintMessage() && message != 0) {
    RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return 0;
  }
  return CToolBar::WindowProc(message, wParam, lParam);
}

}  // inline namespace marvek_platform
