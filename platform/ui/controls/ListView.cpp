// The list view (report view) and its header control.
//
// Rows are held in the control, or with LVS_OWNERDATA only counted: then texts and images are
// asked of the parent (LVN_GETDISPINFO) for the rows being drawn or read, and the control keeps
// only the selected rows, the focused row and the check states that differ from unchecked, so a
// list of any length costs what its selection costs.

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/WideChar.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/ListSort.h"
#include "platform/ui/controls/ControlSupport.h"

namespace marvek::ui {
namespace {

constexpr int kCheckWidth = 16;
constexpr int kCellMargin = 4;
constexpr UINT kUnchecked = INDEXTOSTATEIMAGEMASK(1);
constexpr UINT kChecked = INDEXTOSTATEIMAGEMASK(2);
constexpr UINT_PTR kEditorId = 1;

LRESULT Notify(HWND from, UINT code, NMHDR* hdr) {
  hdr->hwndFrom = from;
  hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(from));
  hdr->code = code;
  HWND parent = GetParent(from);
  return parent ? SendMessage(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

UINT DrawTextAlign(int fmt) {
  const int justify = fmt & LVCFMT_JUSTIFYMASK;
  return justify == LVCFMT_RIGHT ? DT_RIGHT : justify == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
}

int CopyOut(const std::u16string& text, LPWSTR buffer, int max) {
  if (!buffer || max <= 0) return 0;
  const std::size_t count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(max - 1));
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = 0;
  return static_cast<int>(count);
}

int TextHeight(HWND hwnd, HFONT font) {
  DcScope measure(hwnd, font);
  TEXTMETRIC tm{};
  GetTextMetrics(measure.dc(), &tm);
  return std::max<int>(1, tm.tmHeight);
}

int TextWidth(HWND hwnd, HFONT font, const std::u16string& text) {
  DcScope measure(hwnd, font);
  SIZE size{};
  GetTextExtentPoint32(measure.dc(), text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// ---------------------------------------------------------------------------------------------
// Header

class HeaderControl : public Control {
 public:
  using Control::Control;
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_PAINT: Paint(); return 0;
      case WM_ERASEBKGND: return 1;
      case HDM_GETITEMCOUNT: return static_cast<LRESULT>(m_items.size());
      case HDM_INSERTITEM: {
        const auto* item = reinterpret_cast<const HDITEM*>(lParam);
        if (!item) return -1;
        const std::size_t at = std::min<std::size_t>(wParam, m_items.size());
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), Item{});
        Apply(m_items[at], *item);
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(at);
      }
      case HDM_DELETEITEM:
        if (wParam >= m_items.size()) return FALSE;
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(wParam));
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return TRUE;
      case HDM_GETITEM: {
        auto* item = reinterpret_cast<HDITEM*>(lParam);
        if (!item || wParam >= m_items.size()) return FALSE;
        const Item& it = m_items[wParam];
        if (item->mask & HDI_WIDTH) item->cxy = it.width;
        if (item->mask & HDI_FORMAT) item->fmt = it.fmt;
        if (item->mask & HDI_LPARAM) item->lParam = it.param;
        if (item->mask & HDI_TEXT) CopyOut(it.text, item->pszText, item->cchTextMax);
        return TRUE;
      }
      case HDM_SETITEM: {
        const auto* item = reinterpret_cast<const HDITEM*>(lParam);
        if (!item || wParam >= m_items.size()) return FALSE;
        Apply(m_items[wParam], *item);
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return TRUE;
      }
      case HDM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || wParam >= m_items.size()) return FALSE;
        *r = ItemRect(static_cast<int>(wParam));
        return TRUE;
      }
      case WM_LBUTTONDOWN: {
        const int x = GET_X_LPARAM(lParam);
        for (std::size_t i = 0; i < m_items.size(); ++i) {
          RECT r = ItemRect(static_cast<int>(i));
          if (x >= r.left && x < r.right) {
            NMHEADER nm{};
            nm.iItem = static_cast<int>(i);
            Notify(m_hwnd, HDN_ITEMCLICK, &nm.hdr);
            break;
          }
        }
        return 0;
      }
      default: return Control::Proc(message, wParam, lParam);
    }
  }

 private:
  struct Item {
    std::u16string text;
    int width = 0;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM param = 0;
  };

  static void Apply(Item& it, const HDITEM& item) {
    if (item.mask & HDI_WIDTH) it.width = std::max(0, item.cxy);
    if (item.mask & HDI_FORMAT) it.fmt = item.fmt;
    if (item.mask & HDI_LPARAM) it.param = item.lParam;
    if ((item.mask & HDI_TEXT) && item.pszText) it.text = item.pszText;
  }

  RECT ItemRect(int index) const {
    int left = 0;
    for (int i = 0; i < index; ++i) left += m_items[static_cast<std::size_t>(i)].width;
    return RECT{left, 0, left + m_items[static_cast<std::size_t>(index)].width, ClientRect().bottom};
  }

  void Paint() {
    PaintScope paint(m_hwnd, Font());
    HDC dc = paint.dc();
    RECT client = ClientRect();
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (std::size_t i = 0; i < m_items.size(); ++i) {
      const Item& it = m_items[i];
      RECT r = ItemRect(static_cast<int>(i));
      if (r.right <= r.left) continue;
      RECT edge = r;
      DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
      const bool arrow = (it.fmt & (HDF_SORTUP | HDF_SORTDOWN)) != 0;
      RECT text{r.left + kCellMargin, r.top, r.right - kCellMargin - (arrow ? 12 : 0), r.bottom};
      DrawText(dc, it.text.c_str(), static_cast<int>(it.text.size()), &text,
               DrawTextAlign(it.fmt) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      if (arrow) DrawSortArrow(dc, r, (it.fmt & HDF_SORTUP) != 0);
    }
  }

  // A small solid triangle at the right of the item: point up for ascending, down for descending.
  static void DrawSortArrow(HDC dc, const RECT& r, bool up) {
    const int cx = r.right - kCellMargin - 5;
    const int cy = (r.top + r.bottom) / 2;
    HBRUSH brush = GetSysColorBrush(COLOR_BTNSHADOW);
    for (int row = 0; row < 4; ++row) {
      const int half = up ? row : 3 - row;
      RECT line{cx - half, cy - 2 + row, cx + half + 1, cy - 1 + row};
      FillRect(dc, &line, brush);
    }
  }

  std::vector<Item> m_items;
};

// ---------------------------------------------------------------------------------------------
// List view

class ListViewControl : public Control {
 public:
  using Control::Control;
  ~ListViewControl() override = default;

  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT frame = 0;
    if (List() ? ListBarMessage(message, wParam, lParam, &frame) : FrameBarMessage(message, wParam, lParam, &frame))
      return frame;
    switch (message) {
      case WM_STYLECHANGED:
        // Between report and list mode the frame's bar changes sides.
        if (static_cast<int>(wParam) == GWL_STYLE && lParam) {
          const auto* change = reinterpret_cast<const STYLESTRUCT*>(lParam);
          if ((change->styleOld & LVS_TYPEMASK) != (change->styleNew & LVS_TYPEMASK)) {
            SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            const int top = m_top;
            m_top = -1;
            SetTop(top);
          }
        }
        return 0;
      case WM_NCCREATE:
        // The list scrolls its rows itself: the vertical bar is always there (in list mode the
        // horizontal one instead).
        SetWindowLong(m_hwnd, GWL_STYLE, static_cast<LONG>(Style() | WS_VSCROLL));
        return Control::Proc(message, wParam, lParam);
      case WM_CREATE: CreateHeader(); return 0;
      case WM_SIZE: LayOutHeader(); return 0;
      case WM_SETFONT:
        m_widestLabel = -1;
        m_unmeasured.clear();
        Control::Proc(message, wParam, lParam);
        if (m_header) SendMessage(m_header, WM_SETFONT, wParam, lParam);
        LayOutHeader();
        return 0;
      case WM_PAINT: Paint(); return 0;
      case WM_ERASEBKGND: return 1;
      case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case WM_SETFOCUS:
      case WM_KILLFOCUS: {
        InvalidateRect(m_hwnd, nullptr, TRUE);
        NMHDR hdr{};
        Notify(m_hwnd, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &hdr);
        return 0;
      }
      case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->hwndFrom == m_header && hdr->code == HDN_ITEMCLICK && !(Style() & LVS_NOSORTHEADER)) {
          NMLISTVIEW nm{};
          nm.iItem = -1;
          nm.iSubItem = reinterpret_cast<const NMHEADER*>(hdr)->iItem;
          Notify(m_hwnd, LVN_COLUMNCLICK, &nm.hdr);
        }
        return 0;
      }
      case WM_VSCROLL:
      case WM_HSCROLL: Scroll(LOWORD(wParam)); return 0;
      case WM_MOUSEWHEEL: {
        // Three lines a notch; in list mode a column.
        const int notches = std::abs(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA * (List() ? 1 : 3);
        for (int i = 0; i < notches; ++i) Scroll(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_LINEUP : SB_LINEDOWN);
        return 0;
      }
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: Press(wParam, lParam, message == WM_LBUTTONDBLCLK); return 0;
      case WM_KEYDOWN: KeyDown(static_cast<UINT>(wParam)); return 0;
      case WM_CHAR: TypeAhead(static_cast<char16_t>(wParam)); return 0;
      case WM_DESTROY:
        if (m_editor) DestroyWindow(m_editor);
        return 0;

      case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD before = m_exStyle;
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
        m_exStyle = (m_exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        if ((m_exStyle & LVS_EX_CHECKBOXES) && !(before & LVS_EX_CHECKBOXES) && !Virtual())
          for (Row& row : m_rows)
            if (!(row.state & LVIS_STATEIMAGEMASK)) row.state |= kUnchecked;
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(before);
      }
      case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(m_exStyle);
      case LVM_SETIMAGELIST: {
        HIMAGELIST& slot = wParam == static_cast<WPARAM>(LVSIL_STATE) ? m_stateImages
                           : wParam == static_cast<WPARAM>(LVSIL_SMALL) ? m_smallImages
                                                                        : m_normalImages;
        HIMAGELIST before = slot;
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(before);
      }
      case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == static_cast<WPARAM>(LVSIL_STATE)   ? m_stateImages
                                         : wParam == static_cast<WPARAM>(LVSIL_SMALL) ? m_smallImages
                                                                                      : m_normalImages);
      case LVM_GETHEADER: return reinterpret_cast<LRESULT>(m_header);

      case LVM_INSERTCOLUMN: return InsertColumn(static_cast<int>(wParam), reinterpret_cast<const LVCOLUMN*>(lParam));
      case LVM_DELETECOLUMN: {
        const auto at = static_cast<std::size_t>(wParam);
        if (at >= m_columns.size()) return FALSE;
        m_columns.erase(m_columns.begin() + static_cast<std::ptrdiff_t>(at));
        for (Row& row : m_rows)
          if (at < row.texts.size()) row.texts.erase(row.texts.begin() + static_cast<std::ptrdiff_t>(at));
        SendMessage(m_header, HDM_DELETEITEM, at, 0);
        Changed();
        return TRUE;
      }
      case LVM_GETCOLUMN: {
        auto* column = reinterpret_cast<LVCOLUMN*>(lParam);
        if (!column || wParam >= m_columns.size()) return FALSE;
        const Column& c = m_columns[wParam];
        if (column->mask & LVCF_FMT) column->fmt = c.fmt;
        if (column->mask & LVCF_WIDTH) column->cx = c.width;
        if (column->mask & LVCF_SUBITEM) column->iSubItem = static_cast<int>(wParam);
        if (column->mask & LVCF_TEXT) CopyOut(c.text, column->pszText, column->cchTextMax);
        return TRUE;
      }
      case LVM_SETCOLUMN: {
        const auto* column = reinterpret_cast<const LVCOLUMN*>(lParam);
        if (!column || wParam >= m_columns.size()) return FALSE;
        ApplyColumn(static_cast<int>(wParam), *column);
        return TRUE;
      }
      case LVM_GETCOLUMNWIDTH:
        if (List()) return ListColumnWidth();
        return wParam < m_columns.size() ? m_columns[wParam].width : 0;
      case LVM_SETCOLUMNWIDTH: {
        if (List()) {
          m_listWidth = std::max(0, static_cast<int>(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)))));
          SetTop(m_top);
          Changed();
          return TRUE;
        }
        if (wParam >= m_columns.size()) return FALSE;
        LVCOLUMN column{};
        column.mask = LVCF_WIDTH;
        column.cx = AutoWidth(static_cast<int>(wParam), static_cast<int>(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)))));
        ApplyColumn(static_cast<int>(wParam), column);
        return TRUE;
      }

      case LVM_GETITEMCOUNT: return Count();
      case LVM_GETSTRINGWIDTH:
        return lParam ? TextWidth(m_hwnd, Font(), std::u16string(reinterpret_cast<const char16_t*>(lParam))) : 0;
      case LVM_SETITEMCOUNT:
        if (Virtual()) {
          m_count = std::max(0, static_cast<int>(wParam));
          ForgetRowsFrom(m_count);
          SetTop(m_top);
          Changed();
        }
        return TRUE;
      case LVM_INSERTITEM: return InsertItem(reinterpret_cast<const LVITEM*>(lParam));
      case LVM_SORTITEMS: return SortRows(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam));
      case LVM_DELETEITEM: return DeleteItem(static_cast<int>(wParam));
      case LVM_DELETEALLITEMS: return DeleteAll();
      case LVM_GETITEM: return GetItem(reinterpret_cast<LVITEM*>(lParam));
      case LVM_SETITEM: return SetItem(reinterpret_cast<const LVITEM*>(lParam));
      case LVM_GETITEMTEXT: {
        auto* item = reinterpret_cast<LVITEM*>(lParam);
        if (!item || !Valid(static_cast<int>(wParam))) return 0;
        return CopyOut(CellText(static_cast<int>(wParam), item->iSubItem), item->pszText, item->cchTextMax);
      }
      case LVM_SETITEMTEXT: {
        const auto* item = reinterpret_cast<const LVITEM*>(lParam);
        if (!item) return FALSE;
        LVITEM set = *item;
        set.mask = LVIF_TEXT;
        set.iItem = static_cast<int>(wParam);
        return SetItem(&set);
      }
      case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEM*>(lParam);
        if (!item) return FALSE;
        const int index = static_cast<int>(wParam);
        if (index == -1) {
          // Every row; clearing the selection or focus only visits the rows that have them.
          const UINT listed = LVIS_SELECTED | LVIS_FOCUSED;
          if ((item->stateMask & ~listed) || (item->state & item->stateMask & listed)) {
            for (int row = 0; row < Count(); ++row) ChangeState(row, item->state, item->stateMask);
          } else {
            for (int row : RowsWith(item->stateMask)) ChangeState(row, item->state, item->stateMask);
          }
          return TRUE;
        }
        return Valid(index) && ChangeState(index, item->state, item->stateMask);
      }
      case LVM_GETITEMSTATE: return Valid(static_cast<int>(wParam)) ? State(static_cast<int>(wParam)) & static_cast<UINT>(lParam) : 0;
      case LVM_GETNEXTITEM: return NextItem(static_cast<int>(wParam), static_cast<UINT>(lParam));
      case LVM_GETSELECTEDCOUNT: return static_cast<LRESULT>(RowsWith(LVIS_SELECTED).size());
      case LVM_GETSELECTIONMARK: return m_mark;
      case LVM_SETSELECTIONMARK: return std::exchange(m_mark, static_cast<int>(lParam));
      case LVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || !Valid(static_cast<int>(wParam))) return FALSE;
        *r = PartRect(static_cast<int>(wParam), r->left);
        return TRUE;
      }
      case LVM_GETSUBITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || !Valid(static_cast<int>(wParam)) || r->top < 0 || r->top >= static_cast<LONG>(m_columns.size()))
          return FALSE;
        *r = r->top == 0 ? PartRect(static_cast<int>(wParam), r->left) : CellRect(static_cast<int>(wParam), r->top);
        return TRUE;
      }
      case LVM_HITTEST:
      case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info) return -1;
        HitTest(*info);
        return info->iItem;
      }
      case LVM_ENSUREVISIBLE: {
        if (!Valid(static_cast<int>(wParam))) return FALSE;
        EnsureVisible(static_cast<int>(wParam));
        return TRUE;
      }
      case LVM_SCROLL: {
        const int dx = static_cast<int>(wParam);
        const int dy = static_cast<int>(lParam);
        m_scrollX = std::clamp(m_scrollX + dx, 0, std::max(0, TotalWidth() - static_cast<int>(ClientRect().right)));
        SetTop(m_top + (dy >= 0 ? (dy + RowHeight() - 1) / RowHeight() : -((-dy + RowHeight() - 1) / RowHeight())));
        LayOutHeader();
        Changed();
        return TRUE;
      }
      case LVM_GETTOPINDEX: return m_top;
      case LVM_GETCOUNTPERPAGE: return PageRows();
      case LVM_REDRAWITEMS:
      case LVM_UPDATE: InvalidateRect(m_hwnd, nullptr, TRUE); return TRUE;
      case LVM_FINDITEM: return FindItem(static_cast<int>(wParam), reinterpret_cast<const LVFINDINFO*>(lParam));
      case LVM_EDITLABEL: return reinterpret_cast<LRESULT>(BeginEdit(static_cast<int>(wParam)));
      case LVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(m_editor);
      default: return Control::Proc(message, wParam, lParam);
    }
  }

  // Rows in the order of `compare` (stable); the focus, mark and edited row follow their rows.
  BOOL SortRows(PFNLVCOMPARE compare, LPARAM value) {
    if (!compare || Virtual()) return FALSE;
    std::vector<std::size_t> order(m_rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return compare(m_rows[a].param, m_rows[b].param, value) < 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newIndex(m_rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      newIndex[order[i]] = static_cast<int>(i);
      sorted.push_back(std::move(m_rows[order[i]]));
    }
    m_rows = std::move(sorted);
    auto follow = [&](int& row) {
      if (row >= 0 && row < static_cast<int>(newIndex.size())) row = newIndex[static_cast<std::size_t>(row)];
    };
    follow(m_focus);
    follow(m_mark);
    follow(m_editRow);
    InvalidateRect(m_hwnd, nullptr, TRUE);
    return TRUE;
  }

  // The in-place editor's keys and focus come here first (its window procedure is ours).
  static LRESULT EditorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  struct Column {
    std::u16string text;
    int width = 0;
    int fmt = LVCFMT_LEFT;
  };
  struct Row {
    std::vector<std::u16string> texts;  // per column
    std::vector<bool> callback;         // the column's text comes from LVN_GETDISPINFO
    int image = -1;
    LPARAM param = 0;
    UINT state = 0;
  };

  bool Virtual() const { return (Style() & LVS_OWNERDATA) != 0; }
  bool Report() const { return (Style() & LVS_TYPEMASK) == LVS_REPORT; }
  // List mode: the items' pictures and labels in columns of one width, filled top to bottom
  // and then left to right; the view moves a column at a time.
  bool List() const { return (Style() & LVS_TYPEMASK) == LVS_LIST; }
  int Count() const { return Virtual() ? m_count : static_cast<int>(m_rows.size()); }
  bool Valid(int row) const { return row >= 0 && row < Count(); }
  bool Checks() const { return (m_exStyle & LVS_EX_CHECKBOXES) != 0; }

  // ---- geometry ----
  int HeaderHeight() const {
    if (!m_header || !IsWindowVisible(m_header)) return 0;
    RECT r{};
    GetWindowRect(m_header, &r);
    return r.bottom - r.top;
  }
  int RowHeight() const {
    int h = TextHeight(m_hwnd, Font()) + 2;
    int cx = 0, cy = 0;
    if (m_smallImages && ImageList_GetIconSize(m_smallImages, &cx, &cy)) h = std::max(h, cy + 1);
    if (Checks()) h = std::max(h, 15);
    return h;
  }
  int ColumnRows() const { return std::max(1, (static_cast<int>(ClientRect().bottom) - HeaderHeight()) / RowHeight()); }
  // The items a page shows: in list mode the columns that fit whole.
  int PageRows() const { return List() ? ColumnRows() * VisibleColumns() : ColumnRows(); }
  int VisibleColumns() const { return std::max(1, static_cast<int>(ClientRect().right) / ListColumnWidth()); }
  // List mode's column width: as set, else the widest label with its picture.
  int ListColumnWidth() const {
    if (m_listWidth > 0) return m_listWidth;
    if (m_widestLabel < 0 || !m_unmeasured.empty()) {
      // New labels are measured together, with one device context.
      DcScope measure(m_hwnd, Font());
      auto width = [&measure](const std::u16string& text) {
        SIZE size{};
        GetTextExtentPoint32(measure.dc(), text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
      };
      if (m_widestLabel < 0) {
        // Virtual rows are not asked for their texts to be measured.
        m_widestLabel = Virtual() ? 100 : 0;
        for (int row = 0; row < (Virtual() ? 0 : Count()); ++row) m_widestLabel = std::max(m_widestLabel, width(CellText(row, 0)));
      }
      for (const std::u16string& text : m_unmeasured) m_widestLabel = std::max(m_widestLabel, width(text));
      m_unmeasured.clear();
    }
    return std::max(16, IconRight(RECT{}) + m_widestLabel + 2 * kCellMargin + 4);
  }
  int TotalWidth() const {
    int w = 0;
    for (const Column& c : m_columns) w += c.width;
    return w;
  }
  int ColumnLeft(int column) const {
    int x = -m_scrollX;
    for (int i = 0; i < column; ++i) x += m_columns[static_cast<std::size_t>(i)].width;
    return x;
  }
  RECT RowBounds(int row) const {
    if (List()) {
      const int rows = ColumnRows(), at = row - m_top, width = ListColumnWidth();
      const int column = at >= 0 ? at / rows : -((-at + rows - 1) / rows);
      const int line = at - column * rows;
      return RECT{column * width, line * RowHeight(), (column + 1) * width, (line + 1) * RowHeight()};
    }
    const int top = HeaderHeight() + (row - m_top) * RowHeight();
    return RECT{-m_scrollX, top, TotalWidth() - m_scrollX, top + RowHeight()};
  }
  RECT CellRect(int row, int column) const {
    RECT r = RowBounds(row);
    r.left = ColumnLeft(column);
    r.right = r.left + m_columns[static_cast<std::size_t>(column)].width;
    return r;
  }
  // The check box, then the small icon, then the label, at the left of column 0.
  int CheckRight(const RECT& row) const { return row.left + (Checks() ? kCheckWidth : 0); }
  int IconRight(const RECT& row) const {
    int cx = 0, cy = 0;
    return CheckRight(row) + (m_smallImages && ImageList_GetIconSize(m_smallImages, &cx, &cy) ? cx + 2 : 0);
  }
  RECT PartRect(int row, int code) const {
    RECT r = RowBounds(row);
    const int firstRight = m_columns.empty() || List() ? r.right : r.left + m_columns[0].width;
    switch (code) {
      case LVIR_ICON: return RECT{CheckRight(r), r.top, IconRight(r), r.bottom};
      case LVIR_LABEL: return RECT{IconRight(r), r.top, firstRight, r.bottom};
      default: return r;
    }
  }

  void HitTest(LVHITTESTINFO& info) const {
    info.flags = LVHT_NOWHERE;
    info.iItem = -1;
    info.iSubItem = 0;
    const int y = info.pt.y - HeaderHeight();
    if (y < 0 || info.pt.x < 0 || info.pt.x >= static_cast<int>(ClientRect().right)) return;
    if (List()) {
      const int line = y / RowHeight();
      const int row = m_top + (info.pt.x / ListColumnWidth()) * ColumnRows() + line;
      if (line >= ColumnRows() || !Valid(row)) return;
      const RECT r = RowBounds(row);
      info.iItem = row;
      info.flags = info.pt.x < CheckRight(r)  ? (Checks() ? LVHT_ONITEMSTATEICON : LVHT_ONITEMLABEL)
                   : info.pt.x < IconRight(r) ? LVHT_ONITEMICON
                                              : LVHT_ONITEMLABEL;
      return;
    }
    const int row = m_top + y / RowHeight();
    if (!Valid(row)) return;
    const RECT r = RowBounds(row);
    const int x = info.pt.x;
    int column = -1;
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
      const RECT cell = CellRect(row, static_cast<int>(c));
      if (x >= cell.left && x < cell.right) column = static_cast<int>(c);
    }
    if (column < 0 && !(m_exStyle & LVS_EX_FULLROWSELECT)) return;
    info.iItem = row;
    info.iSubItem = std::max(column, 0);
    if (column == 0 && x < CheckRight(r)) info.flags = Checks() ? LVHT_ONITEMSTATEICON : LVHT_ONITEMLABEL;
    else if (column == 0 && x < IconRight(r)) info.flags = LVHT_ONITEMICON;
    else info.flags = LVHT_ONITEMLABEL;
  }

  // ---- header ----
  void CreateHeader() {
    m_header = CreateWindowEx(0, WC_HEADER, u"", WS_CHILD, 0, 0, 0, 0, m_hwnd, nullptr, nullptr, nullptr);
    LayOutHeader();
  }
  void LayOutHeader() {
    if (!m_header) return;
    const bool shown = Report() && !(Style() & LVS_NOCOLUMNHEADER);
    const int height = TextHeight(m_hwnd, Font()) + 6;
    const int width = std::max<int>(ClientRect().right + m_scrollX, TotalWidth());
    SetWindowPos(m_header, nullptr, -m_scrollX, 0, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  }

  // ---- columns ----
  int InsertColumn(int at, const LVCOLUMN* column) {
    if (!column || at < 0) return -1;
    at = std::min(at, static_cast<int>(m_columns.size()));
    m_columns.insert(m_columns.begin() + at, Column{});
    for (Row& row : m_rows)
      if (static_cast<std::size_t>(at) <= row.texts.size()) {
        row.texts.insert(row.texts.begin() + at, std::u16string());
        row.callback.insert(row.callback.begin() + at, false);
      }
    HDITEM item{};
    item.mask = HDI_WIDTH | HDI_FORMAT | HDI_TEXT;
    item.fmt = HDF_STRING;
    item.pszText = const_cast<LPWSTR>(u"");
    SendMessage(m_header, HDM_INSERTITEM, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
    ApplyColumn(at, *column);
    return at;
  }

  void ApplyColumn(int index, const LVCOLUMN& column) {
    Column& c = m_columns[static_cast<std::size_t>(index)];
    if (column.mask & LVCF_FMT) c.fmt = column.fmt;
    if (column.mask & LVCF_WIDTH) c.width = std::max(0, column.cx);
    if ((column.mask & LVCF_TEXT) && column.pszText) c.text = column.pszText;
    HDITEM item{};
    item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
    item.cxy = c.width;
    item.pszText = const_cast<LPWSTR>(c.text.c_str());
    // The header's sort arrows are the header's own; the column's alignment is the list's.
    HDITEM now{};
    now.mask = HDI_FORMAT;
    SendMessage(m_header, HDM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&now));
    item.fmt = (now.fmt & ~HDF_JUSTIFYMASK) | (c.fmt & LVCFMT_JUSTIFYMASK);
    SendMessage(m_header, HDM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    LayOutHeader();
    Changed();
  }

  // LVSCW_AUTOSIZE (-1): the widest cell text; LVSCW_AUTOSIZE_USEHEADER (-2): that or the header.
  int AutoWidth(int column, int width) {
    if (width >= 0) return width;
    int widest = 0;
    const int rows = Virtual() ? std::min(Count(), m_top + PageRows()) : Count();
    for (int row = Virtual() ? m_top : 0; row < rows; ++row)
      widest = std::max(widest, TextWidth(m_hwnd, Font(), CellText(row, column)));
    widest += 2 * kCellMargin + (column == 0 ? IconRight(RECT{}) : 0);
    if (width == -2) widest = std::max(widest, TextWidth(m_hwnd, Font(), m_columns[static_cast<std::size_t>(column)].text) + 2 * kCellMargin);
    return widest;
  }

  // ---- rows ----
  int InsertItem(const LVITEM* item) {
    if (!item || Virtual()) return -1;
    const int at = std::clamp(item->iItem, 0, Count());
    Row row;
    row.texts.assign(std::max<std::size_t>(1, m_columns.size()), std::u16string());
    row.callback.assign(row.texts.size(), false);
    if (item->mask & LVIF_TEXT) SetText(row, 0, item->pszText);
    if (item->mask & LVIF_IMAGE) row.image = item->iImage;
    if (item->mask & LVIF_PARAM) row.param = item->lParam;
    if (item->mask & LVIF_STATE) row.state = item->state & item->stateMask & ~(LVIS_SELECTED | LVIS_FOCUSED);
    if (Checks() && !(row.state & LVIS_STATEIMAGEMASK)) row.state |= kUnchecked;
    m_rows.insert(m_rows.begin() + at, std::move(row));
    if (m_focus >= at) ++m_focus;
    Measured(at);
    if ((item->mask & LVIF_STATE) && (item->state & item->stateMask & (LVIS_SELECTED | LVIS_FOCUSED)))
      ChangeState(at, item->state, item->stateMask & (LVIS_SELECTED | LVIS_FOCUSED));
    Changed();
    return at;
  }

  // List mode's widest label, once measured, grows with a new or longer one (an item deleted
  // leaves it as it was until the list is emptied).
  void Measured(int row) {
    if (m_widestLabel >= 0 && List()) m_unmeasured.push_back(CellText(row, 0));
  }

  static void SetText(Row& row, int column, LPCWSTR text) {
    const auto c = static_cast<std::size_t>(column);
    if (c >= row.texts.size()) {
      row.texts.resize(c + 1);
      row.callback.resize(c + 1, false);
    }
    row.callback[c] = text == LPSTR_TEXTCALLBACK;
    row.texts[c] = (text && text != LPSTR_TEXTCALLBACK) ? text : u"";
  }

  BOOL DeleteItem(int index) {
    if (!Valid(index) || Virtual()) {
      if (Virtual() && Valid(index)) {
        --m_count;
        ForgetRowsFrom(m_count);
        Changed();
        return TRUE;
      }
      return FALSE;
    }
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.lParam = m_rows[static_cast<std::size_t>(index)].param;
    Notify(m_hwnd, LVN_DELETEITEM, &nm.hdr);
    if (!Valid(index)) return FALSE;
    m_rows.erase(m_rows.begin() + index);
    if (m_focus == index) m_focus = -1;
    else if (m_focus > index) --m_focus;
    SetTop(m_top);
    Changed();
    return TRUE;
  }

  BOOL DeleteAll() {
    NMLISTVIEW nm{};
    nm.iItem = -1;
    // An answer of TRUE asks for no LVN_DELETEITEM per row.
    const bool each = !Virtual() && !Notify(m_hwnd, LVN_DELETEALLITEMS, &nm.hdr);
    if (each)
      for (std::size_t i = 0; i < m_rows.size(); ++i) {
        NMLISTVIEW one{};
        one.iItem = static_cast<int>(i);
        one.lParam = m_rows[i].param;
        Notify(m_hwnd, LVN_DELETEITEM, &one.hdr);
      }
    m_rows.clear();
    m_count = 0;
    m_widestLabel = -1;
    m_unmeasured.clear();
    ForgetRowsFrom(0);
    m_focus = -1;
    m_top = 0;
    Changed();
    return TRUE;
  }

  void ForgetRowsFrom(int first) {
    m_selected.erase(m_selected.lower_bound(first), m_selected.end());
    m_checks.erase(m_checks.lower_bound(first), m_checks.end());
    if (m_focus >= first) m_focus = -1;
  }

  // The text of a cell: held, or asked of the parent for virtual rows and callback texts.
  std::u16string CellText(int row, int column) const {
    if (column < 0) return {};
    if (!Virtual()) {
      const Row& r = m_rows[static_cast<std::size_t>(row)];
      const auto c = static_cast<std::size_t>(column);
      if (c >= r.texts.size()) return {};
      if (!r.callback[c]) return r.texts[c];
    }
    char16_t buffer[260] = {};
    NMLVDISPINFO info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = column;
    info.item.pszText = buffer;
    info.item.cchTextMax = 260;
    Notify(m_hwnd, LVN_GETDISPINFO, &info.hdr);
    if (!info.item.pszText || info.item.pszText == LPSTR_TEXTCALLBACK) return {};
    // The parent may point pszText at its own text instead of filling the buffer.
    std::u16string text(info.item.pszText);
    return text.size() > 259 ? text.substr(0, 259) : text;
  }

  int CellImage(int row) const {
    if (!Virtual() && m_rows[static_cast<std::size_t>(row)].image != I_IMAGECALLBACK)
      return m_rows[static_cast<std::size_t>(row)].image;
    NMLVDISPINFO info{};
    info.item.mask = LVIF_IMAGE;
    info.item.iItem = row;
    info.item.iImage = -1;
    Notify(m_hwnd, LVN_GETDISPINFO, &info.hdr);
    return info.item.iImage;
  }

  BOOL GetItem(LVITEM* item) const {
    if (!item || !Valid(item->iItem)) return FALSE;
    if (item->mask & LVIF_TEXT) CopyOut(CellText(item->iItem, item->iSubItem), item->pszText, item->cchTextMax);
    if (item->mask & LVIF_IMAGE) item->iImage = CellImage(item->iItem);
    if (item->mask & LVIF_PARAM) item->lParam = Virtual() ? 0 : m_rows[static_cast<std::size_t>(item->iItem)].param;
    if (item->mask & LVIF_STATE) item->state = State(item->iItem) & item->stateMask;
    return TRUE;
  }

  BOOL SetItem(const LVITEM* item) {
    if (!item || !Valid(item->iItem)) return FALSE;
    if (item->iSubItem < 0 || item->iSubItem >= std::max<int>(1, static_cast<int>(m_columns.size()))) return FALSE;
    if (!Virtual()) {
      Row& row = m_rows[static_cast<std::size_t>(item->iItem)];
      if (item->mask & LVIF_TEXT) SetText(row, item->iSubItem, item->pszText), Measured(item->iItem);
      if ((item->mask & LVIF_IMAGE) && item->iSubItem == 0) row.image = item->iImage;
      if (item->mask & LVIF_PARAM) row.param = item->lParam;
    }
    if (item->mask & LVIF_STATE) ChangeState(item->iItem, item->state, item->stateMask);
    InvalidateRect(m_hwnd, nullptr, TRUE);
    return TRUE;
  }

  // ---- states ----
  UINT State(int row) const {
    if (!Virtual()) {
      UINT s = m_rows[static_cast<std::size_t>(row)].state & ~LVIS_FOCUSED;
      return s | (row == m_focus ? LVIS_FOCUSED : 0);
    }
    UINT s = m_selected.count(row) ? LVIS_SELECTED : 0;
    if (row == m_focus) s |= LVIS_FOCUSED;
    if (Checks()) {
      auto it = m_checks.find(row);
      s |= it == m_checks.end() ? kUnchecked : it->second;
    }
    return s;
  }

  void Store(int row, UINT state) {
    if (state & LVIS_FOCUSED) m_focus = row;
    else if (m_focus == row) m_focus = -1;
    if (!Virtual()) {
      m_rows[static_cast<std::size_t>(row)].state = state & ~LVIS_FOCUSED;
      return;
    }
    if (state & LVIS_SELECTED) m_selected.insert(row);
    else m_selected.erase(row);
    if ((state & LVIS_STATEIMAGEMASK) == kUnchecked || !(state & LVIS_STATEIMAGEMASK)) m_checks.erase(row);
    else m_checks[row] = state & LVIS_STATEIMAGEMASK;
  }

  // Changes the bits of `mask`, with LVN_ITEMCHANGING (which may refuse) and LVN_ITEMCHANGED.
  bool ChangeState(int row, UINT state, UINT mask) {
    const UINT before = State(row);
    UINT after = (before & ~mask) | (state & mask);
    if (after == before) return true;
    NMLISTVIEW nm{};
    nm.iItem = row;
    nm.uOldState = before;
    nm.uNewState = after;
    nm.uChanged = LVIF_STATE;
    nm.lParam = Virtual() ? 0 : m_rows[static_cast<std::size_t>(row)].param;
    if (!Virtual() && Notify(m_hwnd, LVN_ITEMCHANGING, &nm.hdr)) return false;
    if (!Valid(row)) return false;
    // One focused row: focusing this one takes the focus from the other.
    if ((after & LVIS_FOCUSED) && m_focus >= 0 && m_focus != row && Valid(m_focus)) {
      const int other = m_focus;
      ChangeState(other, 0, LVIS_FOCUSED);
    }
    Store(row, after);
    if (after & LVIS_SELECTED) m_mark = row;
    Notify(m_hwnd, LVN_ITEMCHANGED, &nm.hdr);
    InvalidateRect(m_hwnd, nullptr, TRUE);
    return true;
  }

  std::vector<int> RowsWith(UINT bits) const {
    std::vector<int> rows;
    if (!bits) return rows;
    if (Virtual()) {
      if (bits & LVIS_SELECTED) rows.assign(m_selected.begin(), m_selected.end());
      if ((bits & LVIS_FOCUSED) && m_focus >= 0 && !m_selected.count(m_focus)) rows.push_back(m_focus);
      return rows;
    }
    for (int row = 0; row < Count(); ++row)
      if (State(row) & bits) rows.push_back(row);
    return rows;
  }

  int NextItem(int start, UINT flags) const {
    if (flags & LVNI_FOCUSED) return (m_focus > start || (start == -1 && m_focus >= 0)) ? m_focus : -1;
    if (flags & LVNI_SELECTED) {
      if (Virtual()) {
        auto it = m_selected.upper_bound(start);
        return it == m_selected.end() ? -1 : *it;
      }
      for (int row = start + 1; row < Count(); ++row)
        if (State(row) & LVIS_SELECTED) return row;
      return -1;
    }
    return start + 1 < Count() ? start + 1 : -1;
  }

  int FindItem(int start, const LVFINDINFO* find) const {
    if (!find) return -1;
    if (Virtual()) {
      NMLVFINDITEM nm{};
      nm.iStart = start + 1;
      nm.lvfi = *find;
      return static_cast<int>(Notify(m_hwnd, LVN_ODFINDITEM, &nm.hdr));
    }
    const int count = Count();
    for (int i = 0; i < count; ++i) {
      int row = start + 1 + i;
      if (row >= count) {
        if (!(find->flags & LVFI_WRAP)) break;
        row -= count;
      }
      const Row& r = m_rows[static_cast<std::size_t>(row)];
      if ((find->flags & LVFI_PARAM) && r.param == find->lParam) return row;
      if ((find->flags & (LVFI_STRING | LVFI_PARTIAL)) && find->psz) {
        const std::u16string text = CellText(row, 0);
        const std::u16string wanted = find->psz;
        const bool partial = (find->flags & LVFI_PARTIAL) != 0;
        const std::u16string head = partial ? text.substr(0, wanted.size()) : text;
        if (head.size() == wanted.size() &&
            std::equal(head.begin(), head.end(), wanted.begin(), [](char16_t a, char16_t b) { return towupper(a) == towupper(b); }))
          return row;
      }
    }
    return -1;
  }

  // ---- scrolling ----
  void SetTop(int top) {
    if (List()) {
      // A whole column at a time, the last column at the right.
      const int rows = ColumnRows();
      const int columns = (Count() + rows - 1) / rows;
      top = std::clamp(top / rows, 0, std::max(0, columns - VisibleColumns())) * rows;
    }
    top = std::clamp(top, 0, std::max(0, Count() - (List() ? 1 : PageRows())));
    if (top == m_top) return;
    m_top = top;
    Changed();
  }
  void EnsureVisible(int row) {
    if (List() && row >= m_top + PageRows()) {
      SetTop((row / ColumnRows() - VisibleColumns() + 1) * ColumnRows());
      return;
    }
    if (row < m_top) SetTop(row);
    else if (row >= m_top + PageRows()) SetTop(row - PageRows() + 1);
  }
  void Scroll(UINT code) {
    if (m_editor && code != SB_ENDSCROLL) SetFocus(m_hwnd);  // an open editor ends before its row moves
    switch (code) {
      case SB_LINEUP: SetTop(m_top - (List() ? ColumnRows() : 1)); break;
      case SB_LINEDOWN: SetTop(m_top + (List() ? ColumnRows() : 1)); break;
      case SB_PAGEUP: SetTop(m_top - PageRows()); break;
      case SB_PAGEDOWN: SetTop(m_top + PageRows()); break;
      case SB_TOP: SetTop(0); break;
      case SB_BOTTOM: SetTop(Count()); break;
      default: return;
    }
  }
  void Changed() {
    InvalidateRect(m_hwnd, nullptr, TRUE);
    if (List()) PaintListBar();
    else PaintFrameBar();
  }
  BarState FrameBar() const override { return {0, Count() - 1, PageRows(), m_top}; }

  // List mode's scroll bar: along the bottom of the frame, by columns (the thumb over the
  // columns shown); its arrows and track move the view a column or a page of columns.
  ScrollBarLayout ListBarLayout() const {
    const RECT bar = BottomFrameBarRect(m_hwnd);
    const int rows = ColumnRows();
    const int columns = (Count() + rows - 1) / rows;
    return LayOutScrollBar(bar, false, 0, columns - 1, VisibleColumns(), m_top / rows);
  }
  void PaintListBar() const {
    if (!IsWindowVisible(m_hwnd)) return;
    HDC dc = GetWindowDC(m_hwnd);
    PaintScrollBar(dc, ListBarLayout(), IsWindowEnabled(m_hwnd) != FALSE);
    ReleaseDC(m_hwnd, dc);
  }
  bool ListBarMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
      case WM_NCCALCSIZE: {
        *result = DefWindowProc(m_hwnd, message, wParam, lParam);
        auto* client = reinterpret_cast<RECT*>(lParam);
        if (client) client->bottom = std::max(client->top, client->bottom - GetSystemMetrics(SM_CYHSCROLL));
        return true;
      }
      case WM_NCPAINT:
        *result = DefWindowProc(m_hwnd, message, wParam, lParam);
        PaintListBar();
        return true;
      case WM_NCHITTEST:
      case WM_NCLBUTTONDOWN: {
        if (message == WM_NCLBUTTONDOWN && wParam != static_cast<WPARAM>(HTHSCROLL)) return false;
        RECT window{};
        GetWindowRect(m_hwnd, &window);
        const POINT p{GET_X_LPARAM(lParam) - window.left, GET_Y_LPARAM(lParam) - window.top};
        const int part = ScrollBarPartAt(ListBarLayout(), p);
        if (part < 0) return false;
        *result = message == WM_NCHITTEST ? HTHSCROLL : 0;
        if (message == WM_NCLBUTTONDOWN && part != static_cast<int>(SB_THUMBTRACK)) {
          SendMessage(m_hwnd, WM_HSCROLL, MAKEWPARAM(part, 0), 0);
          SendMessage(m_hwnd, WM_HSCROLL, MAKEWPARAM(static_cast<int>(SB_ENDSCROLL), 0), 0);
        }
        return true;
      }
      default: return false;
    }
  }

  // ---- input ----
  // Makes `row` the one selected and focused row (a single-row choice), telling the parent.
  // Incremental search: characters typed within a second of each other make one text, and the
  // first row whose label begins with it (ignoring case) is selected, from the focused row on and
  // round to the start; one character typed again and again steps through the rows beginning
  // with it. A space only continues a text.
  void TypeAhead(char16_t c) {
    if (c < 0x20 || c == 0x7F || Count() == 0) return;
    const std::uint64_t now = CurrentClock().MonotonicMs();
    if (m_search.empty() || now - m_searchAt >= kTypeAheadMs) {
      m_search.clear();
      if (c == u' ') return;
    }
    m_searchAt = now;
    m_search += c;
    const bool repeated = std::all_of(m_search.begin(), m_search.end(),
                                      [&](char16_t d) { return towupper(d) == towupper(m_search[0]); });
    const std::u16string wanted = repeated ? m_search.substr(0, 1) : m_search;
    LVFINDINFO find{};
    find.flags = LVFI_PARTIAL | LVFI_WRAP;
    find.psz = wanted.c_str();
    // A new or repeated letter looks past the focused row; a longer text may stay on it.
    const int start = repeated ? m_focus : std::max(m_focus, 0) - 1;
    const int row = FindItem(start < -1 ? -1 : start, &find);
    if (row >= 0) SelectOnly(row);
  }

  void SelectOnly(int row) {
    for (int other : RowsWith(LVIS_SELECTED))
      if (other != row) ChangeState(other, 0, LVIS_SELECTED);
    if (row >= 0) {
      ChangeState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      EnsureVisible(row);
    }
  }

  void ToggleCheck(int row) {
    const UINT now = State(row) & LVIS_STATEIMAGEMASK;
    ChangeState(row, now == kChecked ? kUnchecked : kChecked, LVIS_STATEIMAGEMASK);
  }

  void Press(WPARAM keys, LPARAM lParam, bool doubleClick) {
    const int focusedBefore = m_focus;
    const bool hadFocus = GetFocus() == m_hwnd;
    if (m_editor) SetFocus(m_hwnd);
    if (GetFocus() != m_hwnd) SetFocus(m_hwnd);
    LVHITTESTINFO hit{};
    hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HitTest(hit);
    const bool wasSelected = hit.iItem >= 0 && (State(hit.iItem) & LVIS_SELECTED);
    if (hit.iItem >= 0 && (hit.flags & LVHT_ONITEMSTATEICON)) {
      ToggleCheck(hit.iItem);
      SelectOnly(hit.iItem);
    } else if (hit.iItem >= 0 && (keys & MK_SHIFT) && !(Style() & LVS_SINGLESEL) && Valid(m_anchor)) {
      // Shift selects the items from the last one chosen alone to this one.
      const int first = std::min(m_anchor, hit.iItem), last = std::max(m_anchor, hit.iItem);
      for (int other : RowsWith(LVIS_SELECTED))
        if (other < first || other > last) ChangeState(other, 0, LVIS_SELECTED);
      for (int row = first; row <= last; ++row) ChangeState(row, LVIS_SELECTED, LVIS_SELECTED);
      ChangeState(hit.iItem, LVIS_FOCUSED, LVIS_FOCUSED);
    } else if (hit.iItem >= 0 && (keys & MK_CONTROL) && !(Style() & LVS_SINGLESEL)) {
      // Ctrl adds the item to the selection, or takes it out.
      ChangeState(hit.iItem, (wasSelected ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      m_anchor = hit.iItem;
    } else if (hit.iItem >= 0) {
      SelectOnly(hit.iItem);
      m_anchor = hit.iItem;
    } else {
      SelectOnly(-1);
    }
    NMITEMACTIVATE nm{};
    nm.iItem = hit.iItem;
    nm.iSubItem = hit.iSubItem;
    nm.ptAction = hit.pt;
    Notify(m_hwnd, doubleClick ? NM_DBLCLK : NM_CLICK, &nm.hdr);
    if (doubleClick && hit.iItem >= 0) {
      NMITEMACTIVATE activate = nm;
      Notify(m_hwnd, LVN_ITEMACTIVATE, &activate.hdr);
    }
    // A second tap on the label of the focused, selected row edits it.
    if (!doubleClick && (Style() & LVS_EDITLABELS) && hadFocus && wasSelected && hit.iItem == focusedBefore &&
        (hit.flags & LVHT_ONITEMLABEL) && hit.iSubItem == 0)
      BeginEdit(hit.iItem);
  }

  void KeyDown(UINT key) {
    NMLVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(key);
    Notify(m_hwnd, LVN_KEYDOWN, &nm.hdr);
    const int count = Count();
    int row = m_focus;
    switch (key) {
      case VK_UP: row = row < 0 ? 0 : row - 1; break;
      case VK_DOWN: row = row < 0 ? 0 : row + 1; break;
      case VK_PRIOR: row = (row < 0 ? 0 : row) - (PageRows() - 1); break;
      case VK_NEXT: row = (row < 0 ? 0 : row) + (PageRows() - 1); break;
      case VK_LEFT:
        if (!List()) return;
        row = row < 0 ? 0 : std::max(0, row - ColumnRows());
        break;
      case VK_RIGHT:
        if (!List()) return;
        row = row < 0 ? 0 : std::min(count - 1, row + ColumnRows());
        break;
      case VK_HOME: row = 0; break;
      case VK_END: row = count - 1; break;
      case VK_SPACE:
        if (Checks() && Valid(m_focus)) ToggleCheck(m_focus);
        return;
      case VK_RETURN: {
        NMHDR hdr{};
        Notify(m_hwnd, NM_RETURN, &hdr);
        return;
      }
      case VK_F2:
        if ((Style() & LVS_EDITLABELS) && Valid(m_focus)) BeginEdit(m_focus);
        return;
      default: return;
    }
    if (count == 0) return;
    SelectOnly(std::clamp(row, 0, count - 1));
  }

  // ---- in-place editing ----
  HWND BeginEdit(int row) {
    if (m_editor) SetFocus(m_hwnd);
    if (!Valid(row)) return nullptr;
    EnsureVisible(row);
    std::u16string text = CellText(row, 0);
    NMLVDISPINFO info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.pszText = text.data();
    info.item.cchTextMax = static_cast<int>(text.size()) + 1;
    if (Notify(m_hwnd, LVN_BEGINLABELEDIT, &info.hdr) || !Valid(row)) return nullptr;
    RECT r = PartRect(row, LVIR_LABEL);
    m_editor = CreateWindowEx(0, u"Edit", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r.left, r.top,
                              std::max<int>(8, r.right - r.left), r.bottom - r.top, m_hwnd,
                              reinterpret_cast<HMENU>(kEditorId), nullptr, nullptr);
    if (!m_editor) return nullptr;
    m_editRow = row;
    SendMessage(m_editor, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    SetProp(m_editor, u"MarvekListEditor", m_hwnd);
    m_editorProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(m_editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditorProc)));
    SendMessage(m_editor, EM_SETSEL, 0, -1);
    SetFocus(m_editor);
    return m_editor;
  }

 public:
  // Ends the edit: the text to the parent (null when cancelled); stored when the parent answers TRUE.
  void EndEdit(bool keep) {
    HWND editor = std::exchange(m_editor, nullptr);
    if (!editor) return;
    std::u16string text(static_cast<std::size_t>(GetWindowTextLength(editor)) + 1, u'\0');
    GetWindowText(editor, text.data(), static_cast<int>(text.size()));
    text.resize(text.size() - 1);
    const int row = m_editRow;
    NMLVDISPINFO info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.pszText = keep ? text.data() : nullptr;
    const bool accepted = Notify(m_hwnd, LVN_ENDLABELEDIT, &info.hdr) != 0;
    if (keep && accepted && !Virtual() && Valid(row)) SetText(m_rows[static_cast<std::size_t>(row)], 0, text.c_str());
    SetWindowLongPtr(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_editorProc));
    RemoveProp(editor, u"MarvekListEditor");
    DestroyWindow(editor);
    InvalidateRect(m_hwnd, nullptr, TRUE);
  }
  WNDPROC EditorBaseProc() const { return m_editorProc; }

 private:
  // ---- painting ----
  void Paint() {
    PaintScope paint(m_hwnd, Font());
    HDC dc = paint.dc();
    RECT client = ClientRect();
    const HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
    FillRect(dc, &client, window);
    SetBkMode(dc, TRANSPARENT);
    const bool focused = GetFocus() == m_hwnd;
    const bool fullRow = (m_exStyle & LVS_EX_FULLROWSELECT) != 0;
    const bool ownerDraw = (Style() & LVS_OWNERDRAWFIXED) && Report();
    // A column cut at the right is drawn as far as it shows.
    const int last = std::min(Count(), m_top + PageRows() + (List() ? ColumnRows() : 1));
    for (int row = m_top; row < last; ++row) {
      const RECT bounds = RowBounds(row);
      if (bounds.top >= client.bottom || bounds.left >= client.right) break;
      const UINT state = State(row);
      const bool selected = (state & LVIS_SELECTED) != 0;
      const bool showSelection =
          (selected && (focused || (Style() & LVS_SHOWSELALWAYS))) || (state & LVIS_DROPHILITED) != 0;
      if (ownerDraw) {
        const UINT odState = (selected ? ODS_SELECTED : 0) | (focused && row == m_focus ? ODS_FOCUS : 0);
        DrawItemOnParent(ODT_LISTVIEW, static_cast<UINT>(row), ODA_DRAWENTIRE, odState, dc, bounds,
                         Virtual() ? 0 : static_cast<ULONG_PTR>(m_rows[static_cast<std::size_t>(row)].param));
        continue;
      }
      RECT highlight = fullRow ? bounds : PartRect(row, LVIR_LABEL);
      if (showSelection) FillRect(dc, &highlight, GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_3DFACE));
      if (Checks()) {
        RECT box{bounds.left + 1, bounds.top + (bounds.bottom - bounds.top - 13) / 2, bounds.left + 14, 0};
        box.bottom = box.top + 13;
        DrawFrameControl(dc, &box, DFC_BUTTON,
                         DFCS_BUTTONCHECK | DFCS_FLAT | ((state & LVIS_STATEIMAGEMASK) == kChecked ? DFCS_CHECKED : 0));
      }
      if (m_smallImages) {
        const int image = CellImage(row);
        int cx = 0, cy = 0;
        ImageList_GetIconSize(m_smallImages, &cx, &cy);
        if (image >= 0)
          ImageList_Draw(m_smallImages, image, dc, CheckRight(bounds), bounds.top + (bounds.bottom - bounds.top - cy) / 2,
                         ILD_TRANSPARENT | (state & LVIS_OVERLAYMASK));
      }
      if (List()) {
        SetTextColor(dc, GetSysColor(showSelection && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const std::u16string text = CellText(row, 0);
        RECT tr{IconRight(bounds) + kCellMargin, bounds.top, bounds.right - kCellMargin, bounds.bottom};
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &tr, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      }
      for (std::size_t c = 0; c < (List() ? 0 : m_columns.size()); ++c) {
        RECT cell = CellRect(row, static_cast<int>(c));
        if (cell.left >= client.right) break;
        if (c == 0) cell.left = IconRight(bounds);
        const bool lit = showSelection && (fullRow || c == 0);
        SetTextColor(dc, GetSysColor(lit && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const std::u16string text = CellText(row, static_cast<int>(c));
        RECT tr{cell.left + kCellMargin, cell.top, cell.right - kCellMargin, cell.bottom};
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &tr,
                 DrawTextAlign(m_columns[c].fmt) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      }
      if (focused && row == m_focus) DrawFocusRect(dc, &highlight);
      if (m_exStyle & LVS_EX_GRIDLINES) {
        HBRUSH grid = GetSysColorBrush(COLOR_3DLIGHT);
        RECT line{client.left, bounds.bottom - 1, client.right, bounds.bottom};
        FillRect(dc, &line, grid);
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
          const RECT cell = CellRect(row, static_cast<int>(c));
          RECT edge{cell.right - 1, bounds.top, cell.right, bounds.bottom};
          FillRect(dc, &edge, grid);
        }
      }
    }
  }

  std::vector<Column> m_columns;
  std::vector<Row> m_rows;
  int m_count = 0;              // virtual rows
  std::set<int> m_selected;     // virtual rows
  int m_anchor = -1;  // the item a Shift press selects from
  int m_listWidth = 0;  // list mode's column width as set (0: the widest label's)
  mutable int m_widestLabel = -1;  // measured when asked; -1 when not yet
  mutable std::vector<std::u16string> m_unmeasured;  // labels new since
  std::map<int, UINT> m_checks; // virtual rows whose state image is not "unchecked"
  int m_focus = -1;
  std::u16string m_search;        // the type-ahead text
  std::uint64_t m_searchAt = 0;   // when its last character came (monotonic ms)
  static constexpr std::uint64_t kTypeAheadMs = 1000;
  int m_mark = -1;
  int m_top = 0;
  int m_scrollX = 0;
  DWORD m_exStyle = 0;
  HWND m_header = nullptr;
  HIMAGELIST m_smallImages = nullptr, m_normalImages = nullptr, m_stateImages = nullptr;
  HWND m_editor = nullptr;
  int m_editRow = -1;
  WNDPROC m_editorProc = nullptr;
};

ListViewControl* ListOfEditor(HWND editor);

LRESULT ListViewControl::EditorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ListViewControl* list = ListOfEditor(hwnd);
  if (!list) return DefWindowProc(hwnd, message, wParam, lParam);
  WNDPROC base = list->EditorBaseProc();
  switch (message) {
    case WM_GETDLGCODE: return CallWindowProc(base, hwnd, message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        list->EndEdit(wParam == VK_RETURN);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == u'\r' || wParam == 0x1B) return 0;
      break;
    case WM_KILLFOCUS: {
      LRESULT r = CallWindowProc(base, hwnd, message, wParam, lParam);
      list->EndEdit(true);
      return r;
    }
    default: break;
  }
  return CallWindowProc(base, hwnd, message, wParam, lParam);
}

thread_local std::map<HWND, ListViewControl*> t_lists;

ListViewControl* ListOfEditor(HWND editor) {
  auto it = t_lists.find(static_cast<HWND>(GetProp(editor, u"MarvekListEditor")));
  return it == t_lists.end() ? nullptr : it->second;
}

// Registers each list view so that its editor can find it.
class RegisteredListView : public ListViewControl {
 public:
  explicit RegisteredListView(HWND hwnd) : ListViewControl(hwnd) { t_lists[hwnd] = this; }
  ~RegisteredListView() override { t_lists.erase(m_hwnd); }
};

}  // namespace

std::unique_ptr<Control> MakeHeader(HWND hwnd) { return std::make_unique<HeaderControl>(hwnd); }
std::unique_ptr<Control> MakeListView(HWND hwnd) { return std::make_unique<RegisteredListView>(hwnd); }

}  // namespace marvek::ui

inline namespace marvek_platform {

BOOL SortListItems(CListCtrl& list, PFNLVCOMPARE compare, LPARAM sortValue) {
  return static_cast<BOOL>(
      list.SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(sortValue), reinterpret_cast<LPARAM>(compare)));
}

}  // inline namespace marvek_platform
