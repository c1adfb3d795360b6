// The tab control and the scroll bar control.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/ControlSupport.h"

namespace marvek::ui {
namespace {

// ---------------------------------------------------------------------------------------------
// Tab control

class TabControl : public Control {
 public:
  using Control::Control;
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_PAINT: Paint(); return 0;
      case WM_ERASEBKGND: return 1;
      case WM_GETDLGCODE: return DLGC_WANTARROWS;
      case WM_SETFOCUS:
      case WM_KILLFOCUS: InvalidateRect(m_hwnd, nullptr, TRUE); return 0;
      case TCM_GETITEMCOUNT: return static_cast<LRESULT>(m_items.size());
      case TCM_INSERTITEM: {
        const auto* info = reinterpret_cast<const TCITEM*>(lParam);
        if (!info) return -1;
        const std::size_t at = std::min<std::size_t>(wParam, m_items.size());
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), Item{});
        Apply(m_items[at], *info);
        if (m_current < 0) m_current = 0;  // the first tab is selected
        else if (static_cast<int>(at) <= m_current) ++m_current;
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(at);
      }
      case TCM_DELETEITEM: {
        if (wParam >= m_items.size()) return FALSE;
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(wParam));
        if (static_cast<int>(wParam) < m_current || m_current >= static_cast<int>(m_items.size())) --m_current;
        if (m_items.empty()) m_current = -1;
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return TRUE;
      }
      case TCM_DELETEALLITEMS:
        m_items.clear();
        m_current = -1;
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return TRUE;
      case TCM_GETITEM: {
        auto* info = reinterpret_cast<TCITEM*>(lParam);
        if (!info || wParam >= m_items.size()) return FALSE;
        const Item& it = m_items[wParam];
        if (info->mask & TCIF_TEXT && info->pszText && info->cchTextMax > 0) {
          const std::size_t count = std::min<std::size_t>(it.text.size(), static_cast<std::size_t>(info->cchTextMax - 1));
          std::copy_n(it.text.begin(), count, info->pszText);
          info->pszText[count] = 0;
        }
        if (info->mask & TCIF_IMAGE) info->iImage = it.image;
        if (info->mask & TCIF_PARAM) info->lParam = it.param;
        return TRUE;
      }
      case TCM_SETITEM: {
        const auto* info = reinterpret_cast<const TCITEM*>(lParam);
        if (!info || wParam >= m_items.size()) return FALSE;
        Apply(m_items[wParam], *info);
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return TRUE;
      }
      case TCM_GETCURSEL: return m_current;
      case TCM_SETCURSEL: {
        const int before = m_current;
        if (wParam >= m_items.size()) return -1;
        m_current = static_cast<int>(wParam);
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return before;
      }
      case TCM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || wParam >= m_items.size()) return FALSE;
        *r = TabRect(static_cast<int>(wParam));
        return TRUE;
      }
      case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!info) return -1;
        const int at = TabAt(info->pt);
        info->flags = at < 0 ? TCHT_NOWHERE : TCHT_ONITEM;
        return at;
      }
      case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) return 0;
        const int top = RowHeight() + 4;
        if (wParam) {
          r->left -= 2;
          r->right += 2;
          r->top -= top;
          r->bottom += 2;
        } else {
          r->left += 2;
          r->right -= 2;
          r->top += top;
          r->bottom -= 2;
        }
        return 0;
      }
      case WM_LBUTTONDOWN: {
        if (GetFocus() != m_hwnd) SetFocus(m_hwnd);
        const int at = TabAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (at >= 0) Choose(at);
        return 0;
      }
      case WM_KEYDOWN:
        if (wParam == VK_LEFT && m_current > 0) Choose(m_current - 1);
        if (wParam == VK_RIGHT && m_current + 1 < static_cast<int>(m_items.size())) Choose(m_current + 1);
        return 0;
      default: return Control::Proc(message, wParam, lParam);
    }
  }

 private:
  struct Item {
    std::u16string text;
    int image = -1;
    LPARAM param = 0;
  };

  static void Apply(Item& it, const TCITEM& info) {
    if ((info.mask & TCIF_TEXT) && info.pszText) it.text = info.pszText;
    if (info.mask & TCIF_IMAGE) it.image = info.iImage;
    if (info.mask & TCIF_PARAM) it.param = info.lParam;
  }

  int RowHeight() const {
    DcScope measure(m_hwnd, Font());
    TEXTMETRIC tm{};
    GetTextMetrics(measure.dc(), &tm);
    return tm.tmHeight + 6;
  }

  // Tabs sit side by side from the left, each as wide as its text and 12 pixels; the selected
  // tab stands 2 pixels higher than the others.
  RECT TabRect(int index) const {
    DcScope measure(m_hwnd, Font());
    int x = 2;
    RECT r{};
    for (int i = 0; i <= index; ++i) {
      const auto& text = m_items[static_cast<std::size_t>(i)].text;
      SIZE size{};
      GetTextExtentPoint32(measure.dc(), text.c_str(), static_cast<int>(text.size()), &size);
      r = RECT{x, 2, x + size.cx + 12, 2 + RowHeight()};
      x = r.right;
    }
    if (index == m_current) InflateRect(&r, 2, 0), r.top -= 2;
    return r;
  }

  int TabAt(POINT p) const {
    // The selected tab is drawn over its neighbours, so it is tested first.
    if (m_current >= 0) {
      RECT r = TabRect(m_current);
      if (PtInRect(&r, p)) return m_current;
    }
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
      RECT r = TabRect(i);
      if (PtInRect(&r, p)) return i;
    }
    return -1;
  }

  void Choose(int index) {
    if (index == m_current) return;
    NMHDR hdr{m_hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(m_hwnd)), TCN_SELCHANGING};
    HWND parent = GetParent(m_hwnd);
    if (parent && SendMessage(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr))) return;
    if (index >= static_cast<int>(m_items.size())) return;
    m_current = index;
    InvalidateRect(m_hwnd, nullptr, TRUE);
    hdr.code = TCN_SELCHANGE;
    if (parent) SendMessage(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
  }

  void Paint() {
    PaintScope paint(m_hwnd, Font());
    HDC dc = paint.dc();
    RECT client = ClientRect();
    FillRect(dc, &client, ParentColor(dc, WM_CTLCOLORDLG));
    RECT page{client.left, RowHeight() + 2, client.right, client.bottom};
    DrawEdge(dc, &page, EDGE_RAISED, BF_RECT);
    SetBkMode(dc, TRANSPARENT);
    const bool ownerDraw = (Style() & TCS_OWNERDRAWFIXED) != 0;
    // Unselected tabs first, then the selected one over them.
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        const bool selected = i == m_current;
        if (selected != (pass == 1)) continue;
        RECT r = TabRect(i);
        if (ownerDraw) {
          DrawItemOnParent(ODT_TAB, static_cast<UINT>(i), ODA_DRAWENTIRE, selected ? ODS_SELECTED : 0, dc, r,
                           static_cast<ULONG_PTR>(m_items[static_cast<std::size_t>(i)].param));
          continue;
        }
        RECT face = r;
        if (selected) face.bottom += 2;  // joins the page below
        FillRect(dc, &face, GetSysColorBrush(COLOR_3DFACE));
        DrawEdge(dc, &face, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        const auto& text = m_items[static_cast<std::size_t>(i)].text;
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (selected && GetFocus() == m_hwnd) {
          RECT focus = r;
          InflateRect(&focus, -3, -3);
          DrawFocusRect(dc, &focus);
        }
      }
    }
  }

  std::vector<Item> m_items;
  int m_current = -1;
};

// ---------------------------------------------------------------------------------------------
// Scroll bar control

class ScrollBarControl : public Control {
 public:
  using Control::Control;
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_PAINT: {
        PaintScope paint(m_hwnd, Font());
        PaintScrollBar(paint.dc(), Layout(), IsWindowEnabled(m_hwnd) != FALSE);
        return 0;
      }
      case WM_ERASEBKGND: return 1;
      case WM_GETDLGCODE: return DLGC_WANTARROWS;
      case WM_ENABLE: InvalidateRect(m_hwnd, nullptr, TRUE); return 0;
      case SBM_SETPOS: {
        const int before = m_pos;
        m_pos = Clamp(static_cast<int>(wParam));
        if (lParam) InvalidateRect(m_hwnd, nullptr, TRUE);
        return before;
      }
      case SBM_GETPOS: return m_pos;
      case SBM_SETRANGE:
        m_min = static_cast<int>(wParam);
        m_max = std::max(m_min, static_cast<int>(lParam));
        m_pos = Clamp(m_pos);
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return m_pos;
      case SBM_GETRANGE:
        if (wParam) *reinterpret_cast<int*>(wParam) = m_min;
        if (lParam) *reinterpret_cast<int*>(lParam) = m_max;
        return 0;
      case SBM_SETSCROLLINFO: {
        const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
        if (!info) return m_pos;
        if (info->fMask & SIF_RANGE) {
          m_min = info->nMin;
          m_max = std::max(info->nMin, info->nMax);
        }
        if (info->fMask & SIF_PAGE) m_page = static_cast<int>(std::min<UINT>(info->nPage, static_cast<UINT>(m_max - m_min + 1)));
        if (info->fMask & SIF_POS) m_pos = info->nPos;
        m_pos = Clamp(m_pos);
        if (wParam) InvalidateRect(m_hwnd, nullptr, TRUE);
        return m_pos;
      }
      case SBM_GETSCROLLINFO: {
        auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
        if (!info) return FALSE;
        if (info->fMask & SIF_RANGE) info->nMin = m_min, info->nMax = m_max;
        if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(m_page);
        if (info->fMask & SIF_POS) info->nPos = m_pos;
        if (info->fMask & SIF_TRACKPOS) info->nTrackPos = m_tracking ? m_trackPos : m_pos;
        return TRUE;
      }
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        if (Style() & WS_TABSTOP) SetFocus(m_hwnd);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const ScrollBarLayout layout = Layout();
        const int part = ScrollBarPartAt(layout, p);
        if (part < 0) return 0;
        SetCapture(m_hwnd);
        if (part == static_cast<int>(SB_THUMBTRACK)) {
          m_tracking = true;
          m_trackPos = m_pos;
          m_grab = Along(p) - (layout.vertical ? layout.thumb.top : layout.thumb.left);
        } else {
          Tell(static_cast<UINT>(part), 0);
        }
        return 0;
      }
      case WM_MOUSEMOVE:
        if (m_tracking) {
          const int pos = PositionAt(Along(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) - m_grab);
          if (pos != m_trackPos) {
            m_trackPos = pos;
            Tell(SB_THUMBTRACK, pos);
          }
        }
        return 0;
      case WM_LBUTTONUP:
        if (GetCapture() != m_hwnd) return 0;
        if (m_tracking) {
          m_tracking = false;
          Tell(SB_THUMBPOSITION, m_trackPos);
        }
        ReleaseCapture();
        Tell(SB_ENDSCROLL, 0);
        return 0;
      case WM_CAPTURECHANGED: m_tracking = false; return 0;
      case WM_KEYDOWN: {
        UINT code;
        switch (wParam) {
          case VK_UP:
          case VK_LEFT: code = SB_LINEUP; break;
          case VK_DOWN:
          case VK_RIGHT: code = SB_LINEDOWN; break;
          case VK_PRIOR: code = SB_PAGEUP; break;
          case VK_NEXT: code = SB_PAGEDOWN; break;
          case VK_HOME: code = SB_TOP; break;
          case VK_END: code = SB_BOTTOM; break;
          default: return 0;
        }
        Tell(code, 0);
        Tell(SB_ENDSCROLL, 0);
        return 0;
      }
      default: return Control::Proc(message, wParam, lParam);
    }
  }

 private:
  bool Vertical() const { return (Style() & SBS_VERT) != 0; }
  int MaxPos() const { return m_max - std::max(m_page - 1, 0); }
  int Clamp(int pos) const { return std::clamp(pos, m_min, std::max(m_min, MaxPos())); }
  // A bar without a page still shows a thumb of the least size.
  ScrollBarLayout Layout() const {
    return LayOutScrollBar(ClientRect(), Vertical(), m_min, m_max, std::max(m_page, 1), m_pos);
  }
  int Along(POINT p) const { return Vertical() ? p.y : p.x; }

  // The position whose thumb starts at `offset` along the bar.
  int PositionAt(int thumbStart) const {
    const ScrollBarLayout g = Layout();
    const int start = Vertical() ? g.lineUp.bottom : g.lineUp.right;
    const int room = g.track - g.thumbSize;
    if (room <= 0) return m_pos;
    const int span = MaxPos() - m_min;
    const int offset = std::clamp(thumbStart - start, 0, room);
    return m_min + static_cast<int>((static_cast<long long>(offset) * span + room / 2) / room);
  }

  void Tell(UINT code, int pos) const {
    if (HWND parent = GetParent(m_hwnd))
      SendMessage(parent, Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<int>(code), pos),
                  reinterpret_cast<LPARAM>(m_hwnd));
  }

  int m_min = 0, m_max = 100, m_page = 0, m_pos = 0;
  bool m_tracking = false;
  int m_trackPos = 0;
  int m_grab = 0;
};

}  // namespace

std::unique_ptr<Control> MakeTabControl(HWND hwnd) { return std::make_unique<TabControl>(hwnd); }
std::unique_ptr<Control> MakeScrollBar(HWND hwnd) { return std::make_unique<ScrollBarControl>(hwnd); }

}  // namespace marvek::ui

// ---- the flat scroll functions (SB_CTL) ----

inline namespace marvek_platform {

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (bar != SB_CTL) return 0;
  return static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  if (bar != SB_CTL) return FALSE;
  return static_cast<BOOL>(SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (bar != SB_CTL) return 0;
  return static_cast<int>(SendMessage(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
}

int GetScrollPos(HWND hwnd, int bar) {
  return bar == SB_CTL ? static_cast<int>(SendMessage(hwnd, SBM_GETPOS, 0, 0)) : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw) {
  if (bar != SB_CTL) return FALSE;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minimum, maximum, 0, 0, 0};
  SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(&info));
  return TRUE;
}

}  // inline namespace marvek_platform
