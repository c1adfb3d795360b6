/*
 * Draws list rows cell by cell and adds check toggling, in-place editing and a ready-made option
 * list on top of the common list view. Mouse messages enter through WindowProc: CEasyListCtrl
 * first offers a click to ToggleCheckAt, and CEditableListCtrl then turns the point into a cell
 * with HitTestCell and opens an editor there. An editor is a heap object that writes its text back
 * through the list when it ends. Colours, hit mask and editor type are the points where derived
 * lists vary the behaviour. Column work relies on the header control, so ColumnCount gives 0
 * without one.
 */
#include "app/ui/controls/ListControls.h"

#include <algorithm>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/TextLayout.h"
#include "app/foundation/values/NumberText.h"
#include "app/ui/controls/EditControls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

namespace {

constexpr int kImageGap = 2;
// Width of the strip DrawItem paints in the window colour beyond a row's right edge.
constexpr int kRightOfRow = 1000;
constexpr int kMinimumEditWidth = 5;
constexpr UINT kOneLine = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP;

// The cell editor of an editable list: the typed text becomes the cell's text unless cancelled.
class CellEditor : public CFSListCtrlEdit {
 public:
  CellEditor(CListCtrl* list, int item, int column, const CString& text)
      : CFSListCtrlEdit(item, column, text), m_list(list) {}
  // The list is not owned, and its window may be gone by the time the editor ends, so the handle
  // is checked before the text is stored.
  void OnEndText(const CString& text) override {
    if (!m_cancelled && m_list && m_list->GetSafeHwnd()) m_list->SetItemText(m_item, m_subItem, text);
  }

 private:
  CListCtrl* m_list;
};

int ColumnFormat(CListCtrl& list, int column) {
  LVCOLUMN info{};
  info.mask = LVCF_FMT;
  // A column that cannot be read counts as left-aligned. The mask strips the other format bits, so
  // callers can compare the result directly with LVCFMT_RIGHT or LVCFMT_CENTER.
  if (!list.GetColumn(column, &info)) return LVCFMT_LEFT;
  return info.fmt & LVCFMT_JUSTIFYMASK;
}

}  // namespace

// The width depends on the font selected in the DC at the time of the call, so the font must be in
// place before measuring.
int CDcTextMeasurer::TextWidth(const CString& text) const { return m_dc->GetTextExtent(text).cx; }

// ---- CEasyListCtrl ----

CEasyListCtrl::CEasyListCtrl() = default;
CEasyListCtrl::~CEasyListCtrl() = default;

// The view type is a number and not a set of flags: LVS_LIST is 3 and contains the bit of
// LVS_REPORT, 1, so the masked value has to be compared whole.
bool CEasyListCtrl::IsReportView() const { return (GetStyle() & LVS_TYPEMASK) == LVS_REPORT; }

int CEasyListCtrl::ColumnCount() {
  CHeaderCtrl* header = GetHeaderCtrl();
  return header ? header->GetItemCount() : 0;
}

// DrawItem asks for this colour for each cell of an unselected row; selected rows keep the system
// highlight text colour.
COLORREF CEasyListCtrl::GetCellTextColor(int item, int column) {
  (void)item;
  (void)column;
  return RGB(0, 0, 0);
}

void CEasyListCtrl::CreateSmallImageList(int cx, int cy, int count) {
  m_smallImages.DeleteImageList();
  m_smallImages.Create(cx, cy, ILC_COLOR, count, count);
  SetImageList(&m_smallImages, LVSIL_SMALL);
}

void CEasyListCtrl::AutoSizeColumns() {
  if (!IsReportView()) return;
  CClientDC dc(this);
  CFont* font = GetFont();
  // A fresh DC carries the system font, so the list's own font must be selected or the widths
  // would not match the text shown.
  CFont* before = font ? dc.SelectObject(font) : nullptr;
  const bool header = (GetStyle() & LVS_NOCOLUMNHEADER) == 0;
  const bool imageOrCheck = GetImageList(LVSIL_SMALL) != nullptr || (GetExtendedStyle() & LVS_EX_CHECKBOXES) != 0;
  const int columns = ColumnCount();
  for (int column = 0; column < columns; ++column) {
    int width = 0;
    if (header) {
      LVCOLUMN info{};
      char16_t text[256] = {};
      info.mask = LVCF_TEXT;
      info.pszText = text;
      info.cchTextMax = 256;
      GetColumn(column, &info);
      // With a header text 40 wide and a widest item of 70, the column becomes 70 + 16 = 86, and
      // column 0 with check boxes 102. The buffer starts zeroed, so a failed GetColumn measures as
      // empty text.
      width = dc.GetTextExtent(CString(text)).cx + kCellMargin;
    }
    for (int item = 0; item < GetItemCount(); ++item)
      width = std::max(width, static_cast<int>(dc.GetTextExtent(GetItemText(item, column)).cx + kCellMargin));
    if (column == 0 && imageOrCheck) width += kCellMargin;
    SetColumnWidth(column, width);
  }
  if (before) dc.SelectObject(before);
}

void CEasyListCtrl::EqualizeColumnWidths() {
  if (!IsReportView()) return;
  const int columns = ColumnCount();
  if (columns <= 0) return;
  RECT client{};
  GetClientRect(&client);
  // Integer division leaves the remainder unused at the right: 200 pixels over 3 columns gives 66
  // each and 2 free.
  for (int column = 0; column < columns; ++column) SetColumnWidth(column, client.right / columns);
}

BOOL CEasyListCtrl::SelectItemByData(int* index, DWORD_PTR data) {
  for (int item = 0; item < GetItemCount(); ++item) {
    if (GetItemData(item) != data) continue;
    EnsureVisible(item, FALSE);
    ClearSelection();
    SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    if (index) *index = item;
    return TRUE;
  }
  // Index 0 is also a real row, so callers must go by the return value to tell a match from none.
  if (index) *index = 0;
  return FALSE;
}

void CEasyListCtrl::ClearSelection() {
  // Redraw is off during the loop so that the list does not repaint for each row. The focus state
  // is left as it was.
  SendMessage(WM_SETREDRAW, FALSE, 0);
  for (int item = 0; item < GetItemCount(); ++item) SetItemState(item, 0, LVIS_SELECTED);
  SendMessage(WM_SETREDRAW, TRUE, 0);
}

BOOL CEasyListCtrl::HitTestCell(POINT point, int* item, int* column) {
  if (!IsReportView()) return FALSE;
  const int top = GetTopIndex();
  // GetCountPerPage counts fully visible rows, so one more is tried to reach a row cut off at the
  // bottom.
  const int last = std::min(GetItemCount(), top + GetCountPerPage() + 1);
  const int columns = ColumnCount();
  for (int row = top; row < last; ++row) {
    RECT bounds{};
    if (!GetItemRect(row, &bounds, LVIR_BOUNDS)) continue;
    if (point.y < bounds.top || point.y >= bounds.bottom || point.x < bounds.left || point.x >= bounds.right) continue;
    // The walk starts at the row's left edge, which is negative once the list is scrolled
    // sideways. With columns of 100 and 80 scrolled by 30, column 0 spans -30 to 70 and column 1
    // 70 to 150, so x 75 is column 1; x 70 goes to column 0, which is tried first. Without a hit,
    // *item and *column stay unchanged.
    int left = bounds.left;
    for (int c = 0; c < columns; ++c) {
      const int width = GetColumnWidth(c);
      if (point.x >= left && point.x <= left + width) {
        *item = row;
        *column = c;
        return TRUE;
      }
      left += width;
    }
    return FALSE;
  }
  return FALSE;
}

BOOL CEasyListCtrl::HasCellImage(int item, int column) {
  LVITEM info{};
  info.mask = LVIF_IMAGE;
  info.iItem = item;
  info.iSubItem = column;
  if (!GetItem(&info)) return FALSE;
  return info.iImage >= 0;
}

// Fills the row, draws column 0's image, then fits and draws each cell's text. The DC belongs to
// the caller, so background mode and both colours are put back at the end.
void CEasyListCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  const int row = static_cast<int>(item->itemID);
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const COLORREF background = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const COLORREF text = ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  const int modeBefore = dc->SetBkMode(TRANSPARENT);
  const COLORREF backBefore = dc->SetBkColor(background);
  const COLORREF textBefore = dc->SetTextColor(text);
  RECT r = item->rcItem;
  dc->FillSolidRect(&r, background);
  RECT right{r.right, r.top, r.right + kRightOfRow, r.bottom};
  dc->FillSolidRect(&right, ::GetSysColor(COLOR_WINDOW));

  int textLeft = r.left;
  if (GetImageList(LVSIL_SMALL) && m_smallImages.GetSafeHandle()) {
    LVITEM info{};
    info.mask = LVIF_IMAGE;
    info.iItem = row;
    GetItem(&info);
    m_smallImages.Draw(dc, info.iImage, POINT{r.left, r.top}, selected ? ILD_FOCUS : ILD_NORMAL);
    int cx = 0, cy = 0;
    ::ImageList_GetIconSize(m_smallImages.GetSafeHandle(), &cx, &cy);
    textLeft = r.left + cx + kImageGap;
  }

  const CDcTextMeasurer measurer(dc);
  int left = r.left;
  const int columns = std::max(ColumnCount(), 1);
  for (int column = 0; column < columns; ++column) {
    const int width = GetColumnWidth(column);
    // The image narrows column 0's text area alone; `left` advances by full column widths, so
    // later cells stay aligned with the header.
    RECT cell{column == 0 ? textLeft : left, r.top, left + width, r.bottom};
    left += width;
    if (!selected) dc->SetTextColor(GetCellTextColor(row, column));
    const int format = ColumnFormat(*this, column);
    CString shown = GetItemText(row, column);
    const bool alignRight = format == LVCFMT_RIGHT || format == LVCFMT_CENTER;
    // The two padding spaces go on before fitting, so they count towards the cell width. Centred
    // columns take the same path as right-aligned ones.
    shown = alignRight ? shown + u"  " : CString(u"  ") + shown;
    FitTextWithEllipsis(shown, measurer, cell.right - cell.left);
    DrawTextNoPrefix(kOneLine | (alignRight ? DT_RIGHT : DT_LEFT), dc->GetSafeHdc(), shown, &cell);
  }
  dc->SetBkMode(modeBefore);
  dc->SetBkColor(backBefore);
  dc->SetTextColor(textBefore);
}

// On a hit the item also becomes the one selected and focused row before its check flips. TRUE
// tells WindowProc to swallow the click; passed on, the list view's own check-box handling could
// toggle it back.
BOOL CEasyListCtrl::ToggleCheckAt(POINT point) {
  UINT flags = 0;
  const int item = HitTest(CPoint(point.x, point.y), &flags);
  if (item < 0 || (flags & static_cast<UINT>(m_checkToggleHitMask)) == 0) return FALSE;
  EnsureVisible(item, FALSE);
  ClearSelection();
  SetFocus();
  SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  SetCheck(item, !GetCheck(item));
  return TRUE;
}

LRESULT CEasyListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The second of two quick clicks arrives as a double click, so both messages toggle. The casts
  // to short keep coordinates signed.
  if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) &&
      ToggleCheckAt(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}))
    return 0;
  return CBaseListCtrl::WindowProc(message, wParam, lParam);
}

// ---- CEditableListCtrl ----

void CEditableListCtrl::SetCellText(int item, int column, LPCWSTR* text) {
  if (text) SetItemText(item, column, *text);
}

void CEditableListCtrl::SetCellImage(int item, int column, int image) {
  LVITEM info{};
  info.mask = LVIF_IMAGE;
  info.iItem = item;
  info.iSubItem = column;
  GetItem(&info);
  info.iImage = image;
  SetItem(&info);
  Update(item);
}

// -1 is a value HasCellImage reads as no image, so a cleared mark and an empty cell look the same
// to it.
void CEditableListCtrl::SetCellMark(int item, int column, BOOL set) { SetCellImage(item, column, set ? 0 : -1); }

void CEditableListCtrl::SetColumnText(int column, LPCWSTR* text) {
  if (!text || column < 0 || column >= ColumnCount()) return;
  LVCOLUMN info{};
  info.mask = LVCF_TEXT;
  // LVCOLUMN uses one non-const pointer for reading and writing; setting a column merely reads the
  // text, so the cast changes nothing.
  info.pszText = const_cast<LPWSTR>(*text);
  SetColumn(column, &info);
}

// Finds the cell's rectangle from the row bounds and the widths of the columns before it, then
// creates the editor there. Callers must not delete the returned editor.
CFSListCtrlEdit* CEditableListCtrl::EditCell(int item, int column) {
  if (!EnsureVisible(item, FALSE)) return nullptr;
  if (column < 0 || column >= ColumnCount()) return nullptr;
  const int width = GetColumnWidth(column);
  if (width < kMinimumEditWidth) return nullptr;
  int offset = 0;
  for (int c = 0; c < column; ++c) offset += GetColumnWidth(c);
  RECT row{};
  GetItemRect(item, &row, LVIR_BOUNDS);
  RECT client{};
  GetClientRect(&client);
  // A cell starting outside the client area is scrolled to the left edge. With row.left 0, offset
  // 300 and client width 250, the scroll is 300 and row.left becomes -300, so the editor starts at
  // -300 + 300 + 1 = 1.
  if (row.left + offset < 0 || row.left + offset > client.right) {
    Scroll(CSize(row.left + offset, 0));
    row.left -= row.left + offset;
  }
  RECT cell{row.left + offset + 1, row.top, 0, row.bottom};
  // The editor sits just inside the cell: a cell at 100 with width 80 gives 101 to 178, cut at the
  // client's right edge.
  cell.right = std::min(static_cast<int>(cell.left + width - 3), static_cast<int>(client.right));
  DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
  const int format = ColumnFormat(*this, column);
  if (format == LVCFMT_RIGHT) style |= WS_TABSTOP | ES_RIGHT;
  if (format == LVCFMT_CENTER) style |= WS_TABSTOP | ES_CENTER;
  CFSListCtrlEdit* editor = NewCellEditor(item, column, GetItemText(item, column));
  if (!editor->Create(style, cell, this, kEditorId)) {
    // Without a window the editor cannot end and delete itself, so it is freed here. NewCellEditor
    // overrides must therefore return an object made with new.
    delete editor;
    return nullptr;
  }
  return editor;
}

CFSListCtrlEdit* CEditableListCtrl::NewCellEditor(int item, int column, const CString& text) {
  return new CellEditor(this, item, column, text);
}

LRESULT CEditableListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HSCROLL || message == WM_VSCROLL) SetFocus();  // an open editor ends first
  if (message == WM_LBUTTONDOWN) {
    // The list's own click handling runs first, as it takes the focus, which a newly opened editor
    // would lose.
    const LRESULT result = CEasyListCtrl::WindowProc(message, wParam, lParam);
    int item = -1, column = -1;
    if (HitTestCell(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}, &item, &column)) EditCell(item, column);
    return result;
  }
  return CEasyListCtrl::WindowProc(message, wParam, lParam);  // a double click opens no editor
}

// ---- COptionListCtrl ----

COptionListCtrl::COptionListCtrl() { m_checkToggleHitMask = LVHT_ONITEMSTATEICON | LVHT_ONITEMICON | LVHT_ONITEMLABEL; }

void COptionListCtrl::PreSubclassWindow() {
  CEasyListCtrl::PreSubclassWindow();
  RECT client{};
  GetClientRect(&client);
  // Leaving out the scroll bar's width keeps the column fully visible when a vertical bar appears.
  InsertColumn(0, u" ", LVCFMT_LEFT, client.right - ::GetSystemMetrics(SM_CXVSCROLL));
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
}

int COptionListCtrl::AddOption(LPCWSTR text, DWORD_PTR data) {
  const int index = InsertItem(GetItemCount(), text);
  // The data goes to the index InsertItem reports, which in a sorted list need not be the last; a
  // failed insert returns -1 and sets none.
  if (index >= 0) SetItemData(index, data);
  return index;
}

int COptionListCtrl::AddOptionById(UINT textId, DWORD_PTR data) {
  CString text;
  if (!text.LoadString(textId)) return -1;
  return AddOption(text, data);
}
