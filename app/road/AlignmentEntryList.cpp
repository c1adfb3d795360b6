/*
 * Runs the grid in which a road alignment is entered: row 0 is the start, each row below it an
 * element, and the last row is kept empty for the next one. Values live in the row objects while
 * the list control shows their text, so the two are inserted and removed together by index. Keys
 * and taps lead to MoveToCell, which checks the row being left, passes over locked cells and opens
 * a menu or an editor. An ended edit comes back through a posted message to CommitEdit, which
 * parses, stores and then replays the key that closed the editor.
 */
#include "app/road/AlignmentEntryList.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/TextViewers.h"
#include "app/ui/parse/ValueParsers.h"
#include "platform/core/app/AppServices.h"
#include "app/foundation/util/TextLayout.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

namespace {

constexpr UINT kMsgCommitEdit = WM_APP + 0x141;
constexpr UINT kMsgEditAgain = WM_APP + 0x142;
constexpr DWORD kListExtendedStyles = 0x403;
constexpr UINT kListDialogCode = 0x85;
constexpr int kLastColumnMargin = 4;
constexpr unsigned kWesternCodePage = 1252;

bool HasCell(int kind, std::initializer_list<int> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

bool IsArcOrSpiral(int kind) { return kind >= kRowArc && kind <= kRowExitSpiral; }

// The pending commit of an editor that has just closed (handled once its window is gone).
struct PendingCommit {
  // The shift state is recorded with the key, since the user may have released it by the time the
  // posted message is handled. Without hasText nothing is stored, but the end key still counts.
  int row = -1, column = -1, endKey = 0;
  bool hasText = false, shift = false;
  CString text;
};
// One slot serves all lists. The handler copies and empties it before committing, because the
// commit can open another editor.
PendingCommit g_pending;

}  // namespace

// ---- rows ----------------------------------------------------------------------------------------

void CGridRow::Write(int cell, double v, bool has, bool force) {
  // Ignores the value silently when the row's kind lacks the cell, or when the cell is not free
  // and the write is not forced.
  if (has && (force || m_free[cell])) m_value[cell] = v;
}

// The meaning of a cell depends on the row's kind: cell 1 is a station here but an azimuth on a
// line or an arc. A setter that does not fit the kind writes nothing.
void CGridRow::SetStation(double v, bool force) { Write(1, v, HasCell(m_kind, {1, 7, 8, 9}), force); }
void CGridRow::SetNorth(double v, bool force) { Write(2, v, m_kind == kRowStart, force); }
void CGridRow::SetEast(double v, bool force) { Write(3, v, m_kind == kRowStart, force); }
void CGridRow::SetAzimuth(double v, bool force) { Write(1, v, m_kind >= kRowLine && m_kind <= kRowSpiralBetweenArcs, force); }
void CGridRow::SetLength(double v, bool force) {
  if (const int cell = LengthCell()) Write(cell, v, true, force);
}
void CGridRow::SetRadius(double v, bool force) {
  if (const int cell = RadiusCell()) Write(cell, v, true, force);
}
void CGridRow::SetDirection(int v, bool force) { Write(2, v, IsArcOrSpiral(m_kind), force); }
void CGridRow::SetElevation(double v, bool force) { Write(2, v, HasCell(m_kind, {1, 7, 8, 9}), force); }

double CGridRow::GetStation() const { return Read(1, HasCell(m_kind, {1, 7, 8, 9})); }
double CGridRow::GetNorth() const { return Read(2, m_kind == kRowStart); }
double CGridRow::GetEast() const { return Read(3, m_kind == kRowStart); }
double CGridRow::GetAzimuth() const { return Read(1, m_kind >= kRowLine && m_kind <= kRowSpiralBetweenArcs); }
double CGridRow::GetLength() const { return LengthCell() ? m_value[LengthCell()] : kNullValue; }
double CGridRow::GetRadius() const { return RadiusCell() ? m_value[RadiusCell()] : kNullValue; }
// Answers 0, not the null value, both for a kind without a direction and for a direction not yet
// entered.
int CGridRow::GetDirection() const {
  return IsArcOrSpiral(m_kind) && IsValidValue(m_value[2]) ? static_cast<int>(m_value[2]) : 0;
}
double CGridRow::GetElevation() const { return Read(2, HasCell(m_kind, {1, 7, 8, 9})); }

// Cell 0 holds the row's kind, so 0 is free to mean that the kind has no length; the setter and
// getter test for it. RadiusCell follows the same rule.
int CGridRow::LengthCell() const {
  switch (m_kind) {
    case kRowLine:
    case kRowSpiralBetweenArcs: return 2;
    case kRowPointLength: return 3;
    case kRowArc:
    case kRowEntrySpiral:
    case kRowExitSpiral: return 4;
    default: return 0;
  }
}

int CGridRow::RadiusCell() const { return IsArcOrSpiral(m_kind) || m_kind == kRowPointRadius ? 3 : 0; }

// A null value passes wherever the column exists, except for the start's north and east, which
// must be given. Lengths and radii may not be negative: -5 in column 4 of an arc is refused, while
// a negative direction in its column 2 is accepted.
bool CGridRow::CheckCellValue(int column, double value) const {
  const bool negative = IsValidValue(value) && value < 0;
  switch (m_kind) {
    case kRowStart: return column >= 1 && column <= 3 && (column == 1 || IsValidValue(value));
    case kRowLine:
    case kRowSpiralBetweenArcs: return column >= 1 && column <= 2 && !(column == 2 && negative);
    case kRowArc:
    case kRowEntrySpiral:
    case kRowExitSpiral: return column >= 1 && column <= 4 && !(column >= 3 && negative);
    case kRowPoint: return column >= 1 && column <= 2;
    case kRowPointRadius:
    case kRowPointLength: return column >= 1 && column <= 3 && !(column == 3 && negative);
    default: return true;
  }
}

// ---- the in-place editor ---------------------------------------------------------------------------

CFSRoadAlignmentListCtrlEdit::CFSRoadAlignmentListCtrlEdit(int item, int subItem, const CString& text,
                                                           const CString& alternative)
    : CFSListCtrlEdit(item, subItem, text), m_alternativeText(alternative) {}

// With an alternative text the editor opens on that instead of the cell's own text, all of it
// selected so that the first character typed replaces it.
void CFSRoadAlignmentListCtrlEdit::BeginEdit() {
  if (m_alternativeText.IsEmpty()) {
    CFSListCtrlEdit::BeginEdit();
    return;
  }
  SetWindowText(m_alternativeText);
  SetFocus();
  SendMessage(EM_SETSEL, 0, -1);
  SendMessage(EM_SCROLLCARET, 0, 0);
}

// An alternative left as it was, in whatever case, gives back the initial text, so closing the
// editor untouched does not send the alternative to the parser.
CString CFSRoadAlignmentListCtrlEdit::CommittedText(const CString& text) const {
  if (!m_alternativeText.IsEmpty() && text.CompareNoCase(m_alternativeText) == 0) return m_initialText;
  return text;
}

// ---- the list ----------------------------------------------------------------------------------------

CAlignmentEntryListCtrl::CAlignmentEntryListCtrl() = default;
CAlignmentEntryListCtrl::~CAlignmentEntryListCtrl() = default;

bool CAlignmentEntryListCtrl::InitList(int roadIndex) {
  (void)roadIndex;
  SetExtendedStyle(GetExtendedStyle() | kListExtendedStyles);
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES);
  if (marvek::ProgramCodePage() != kWesternCodePage) {
    CFont* font = marvek::ui::AppFont(3);
    if (CHeaderCtrl* header = GetHeaderCtrl()) header->SetFont(font);
    SetFont(font);
  }
  RemoveAllRows();
  // Column -1 means that no cell is current, so the first move has no column to leave.
  m_currentRow = 0, m_currentColumn = -1;
  return true;
}

void CAlignmentEntryListCtrl::ScrollCellIntoView(int row, int column) {
  (void)column;
  EnsureVisible(row, FALSE);
}

void CAlignmentEntryListCtrl::AutoSizeColumns() {
  CEasyListCtrl::AutoSizeColumns();
  const int columns = ColumnCount();
  if (columns <= 0 || !GetSafeHwnd()) return;
  RECT client{};
  GetClientRect(&client);
  int used = 0;
  for (int c = 0; c < columns; ++c) used += GetColumnWidth(c);
  const int left = client.right - used - kLastColumnMargin;
  // The last column takes up the slack: with a client width of 300 and columns totalling 200, it
  // grows by 300 - 200 - 4 = 96. Columns that already fill the width stay as they are.
  if (left > 0) SetColumnWidth(columns - 1, GetColumnWidth(columns - 1) + left);
}

// The record holds one marked cell. A new mark overwrites it without unmarking the old cell in the
// base class, which is why ClearMark is called before MarkCellAt in this class. Clearing some
// other cell leaves the record alone.
void CAlignmentEntryListCtrl::SetCellMark(int item, int column, BOOL set) {
  if (set) {
    m_marked = true, m_markRow = item, m_markColumn = column;
  } else if (IsMarked(item, column)) {
    m_marked = false, m_markRow = -1, m_markColumn = -1;
  }
  CEditableListCtrl::SetCellMark(item, column, set);
}

void CAlignmentEntryListCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
  CEasyListCtrl::DrawItem(item);

  if (!m_marked || static_cast<int>(item->itemID) != m_markRow) return;
  // The marker: a small triangle at the left of the marked cell.
  int left = item->rcItem.left;
  for (int c = 0; c < m_markColumn; ++c) left += GetColumnWidth(c);
  CDC* dc = CDC::FromHandle(item->hDC);
  const int middle = (item->rcItem.top + item->rcItem.bottom) / 2;
  // Five bars, each one pixel wide, shrink towards the right: around a middle of 20 the first runs
  // from 15 to 26 and the last from 19 to 22.
  for (int i = 0; i < 5; ++i) {
    RECT bar{left + 2 + i, middle - 5 + i, left + 3 + i, middle + 6 - i};
    dc->FillSolidRect(&bar, RGB(0, 0, 0));
  }
}

bool CAlignmentEntryListCtrl::ValidateAll() {
  // The start and a single row below it pass unchecked, even when that row is incomplete.
  if (GetRowCount() == 2) return true;
  // Walks upwards so that a removal does not shift the rows still to be visited. Spare empty rows
  // at the end shrink to one: start, line, empty, empty becomes start, line, empty. An empty row
  // with an element below it stops the check with a message.
  for (int row = GetRowCount() - 2; row >= 1 && GetRowCount() > 2; --row) {
    if (Row(row)->m_kind != kRowEmpty) continue;
    if (Row(row + 1)->m_kind != kRowEmpty) {
      ShowMessageById(kAlignTextEmptyRowBetween);
      return false;
    }
    RemoveRow(row);
  }
  for (int row = 0; row < GetRowCount(); ++row) {
    if (!CanSetKind(row, Row(row)->m_kind)) return false;
    int missing = 0;
    if (!ValidateRow(row, missing)) {
      MoveToCell(row, missing);
      return false;
    }
  }
  return true;
}

// Accepts the text without reading it: value is left alone, so from CommitEdit it stays null.
bool CAlignmentEntryListCtrl::ParseCell(int row, int column, CString& text, double& value) {
  (void)row;
  (void)column;
  (void)text;
  (void)value;
  return true;
}

bool CAlignmentEntryListCtrl::CanSetKind(int row, int kind) {
  return row >= 0 && (kind != kRowEmpty || row == GetRowCount() - 1);
}

bool CAlignmentEntryListCtrl::ValidateRow(int row, int& missingColumn) {
  if (row < 0 || row >= GetRowCount()) return false;
  if (IsRowComplete(row, missingColumn)) return true;
  ShowWarningPopupById(kAlignTextIncompleteRow);
  // The incomplete row becomes the current one, so a caller can go on to MoveToCell(row, missing)
  // without that move validating another row first.
  SetItemState(row, 0, LVIS_SELECTED);
  m_currentRow = row;
  return false;
}

bool CAlignmentEntryListCtrl::IsCellInRow(int row, int column) {
  (void)row;
  (void)column;
  return true;
}

bool CAlignmentEntryListCtrl::IsChoiceCell(int row, int column) {
  (void)row;
  (void)column;
  return false;
}

void CAlignmentEntryListCtrl::MoveToCell(int row, int column) {
  const int rows = GetRowCount();
  // The last row can be entered in column 0 alone, since it has no kind yet. This test also ends
  // the recursion over locked cells: stepping past either edge of the row simply returns.
  if (row >= rows || row < 0 || column < 0 || column > LastColumn() || (row == rows - 1 && column != 0)) return;
  SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
  const bool currentValid = m_currentRow >= 0 && m_currentRow < rows;
  // Runs when the column changes, even within one row; moving straight down in the same column
  // does not trigger it.
  if (currentValid && column != m_currentColumn && m_currentColumn >= 0) OnLeaveColumn(m_currentRow, m_currentColumn);
  if (currentValid && row != m_currentRow) {
    int missing = 0;
    // A row must be complete before it can be left. The inner call targets the current row itself,
    // so it does not come back to this check.
    if (!ValidateRow(m_currentRow, missing)) {
      MoveToCell(m_currentRow, missing);
      return;
    }
  }
  m_currentRow = row, m_currentColumn = column;
  ScrollCellIntoView(row, column);
  // The neighbours are shown first and the row itself last, so that it is the row that stays
  // visible when the three do not fit.
  if (row > 0) EnsureVisible(row - 1, FALSE);
  if (row + 1 < rows) EnsureVisible(row + 1, FALSE);
  EnsureVisible(row, FALSE);
  // Locked cells are passed over in the direction of travel, left with shift and right without.
  // The locked cell has already become the current one and remains so if no further cell is found.
  if (IsCellLocked(row, column)) {
    if (IsShiftDown()) {
      int c = column - 1;
      while (c >= 0 && IsCellLocked(row, c)) --c;
      MoveToCell(row, c);
    } else {
      MoveToCell(row, column + 1);
    }
    return;
  }
  if (row == 0 && column == 0) {
    ShowCaptions(kRowStart);
    ClearMark();
    return;
  }
  if (column == 0) {
    // The first visit marks the cell and a second one opens the menu; the key and tap handlers
    // rely on this when they move to the cell they are already on.
    if (IsMarked(row, 0)) {
      OpenKindMenu(row);
      return;
    }
    ClearMark();
    if (Row(row)->IsFree(0)) MarkCellAt(row, 0);
    ShowCaptions(KindFromText(row));
    return;
  }
  if (IsChoiceCell(row, column)) {
    if (IsMarked(row, column)) {
      OpenDirectionMenu(row);
      return;
    }
    ClearMark();
    if (Row(row)->IsFree(column)) MarkCellAt(row, column);
    ShowCaptions(KindFromText(row));
    return;
  }
  ClearMark();
  ShowCaptions(KindFromText(row));
  Update(row);
  if (IsCellEditable(row, column)) BeginCellEdit(row, column);
}

bool CAlignmentEntryListCtrl::IsCellEditable(int row, int column) {
  (void)row;
  (void)column;
  return true;
}

CFSListCtrlEdit* CAlignmentEntryListCtrl::BeginCellEdit(int row, int column) {
  // The alternative travels through a member because NewCellEditor has no parameter for it; it is
  // emptied afterwards so that a later editor does not pick it up.
  m_pendingAlternative = AlternativeTextFor(row, column);
  CFSListCtrlEdit* editor = EditCell(row, column);
  m_pendingAlternative.Empty();
  return editor;
}

CFSListCtrlEdit* CAlignmentEntryListCtrl::NewCellEditor(int item, int column, const CString& text) {
  m_editor = new CFSRoadAlignmentListCtrlEdit(item, column, text, m_pendingAlternative);
  return m_editor;
}

// Turns the empty last row into the element and adds a new empty one below. On a list of start and
// empty row it returns 1 and leaves three rows. The list must already have that last row.
int CAlignmentEntryListCtrl::AppendElement(const RowValues& values) {
  const int row = GetRowCount() - 1;
  SetRow(row, values.kind, &values);
  InsertRow(row + 1, kRowEmpty);
  SetRow(row + 1, kRowEmpty, nullptr);
  return row;
}

// Puts the new row above the focused one and returns its index, or -1 when nothing or the start
// row has the focus, or when the focused row is incomplete.
int CAlignmentEntryListCtrl::InsertEmptyElement(bool validateFirst) {
  const int row = FocusedElementRow();
  if (row < 0) return -1;
  int missing = 0;
  if (validateFirst && !ValidateRow(row, missing)) {
    MoveToCell(row, missing);
    return -1;
  }
  // Must come before the insertion, as InsertRow does not move the recorded mark along with the
  // rows.
  ClearMark();
  InsertRow(row, kRowEmpty);
  SetRow(row, kRowEmpty, nullptr);
  MarkCellAt(row, 0);
  SelectAndFocus(row, true);
  SelectAndFocus(row + 1, false);
  SetCurrentCell(row, 0);
  return row;
}

int CAlignmentEntryListCtrl::DeleteFocusedElement() {
  const int row = FocusedElementRow();
  const int rows = GetRowCount();
  // The start and the closing empty row cannot be deleted, so after the removal there is still a
  // row at this index to focus.
  if (row < 0 || (rows == 2 && row == 1) || row == rows - 1) return -1;
  RemoveRow(row);
  ClearMark();
  SelectAndFocus(row, true);
  SetCurrentCell(row, 0);
  return row;
}

// ---- rows and list items together ------------------------------------------------------------------

void CAlignmentEntryListCtrl::InsertRow(int row, int kind) {
  ZtRefPtr<CGridRow> object(new CGridRow);
  object->m_kind = kind;
  m_rows.InsertAt(row, object);
  InsertItem(row, u"");
}

void CAlignmentEntryListCtrl::RemoveRow(int row) {
  if (IsMarked(row, m_markColumn)) m_marked = false, m_markRow = -1, m_markColumn = -1;
  else if (m_marked && m_markRow > row) --m_markRow;
  m_rows.RemoveAt(row);
  DeleteItem(row);
}

void CAlignmentEntryListCtrl::RemoveAllRows() {
  if (GetSafeHwnd()) DeleteAllItems();
  m_rows.RemoveAll();
  m_marked = false, m_markRow = -1, m_markColumn = -1;
}

void CAlignmentEntryListCtrl::SetText(int row, int column, const CString& text) { SetItemText(row, column, text); }

void CAlignmentEntryListCtrl::SetTextById(int row, int column, UINT textId) {
  SetItemText(row, column, LoadResString(textId));
}

void CAlignmentEntryListCtrl::ClearMark() {
  if (m_marked) SetCellMark(m_markRow, m_markColumn, FALSE);
  m_marked = false, m_markRow = -1, m_markColumn = -1;
}

void CAlignmentEntryListCtrl::MarkCellAt(int row, int column) { SetCellMark(row, column, TRUE); }

int CAlignmentEntryListCtrl::FocusedElementRow() {
  const int row = GetNextItem(-1, LVNI_FOCUSED);
  return row > 0 ? row : -1;
}

void CAlignmentEntryListCtrl::SelectAndFocus(int row, bool on) {
  if (row < 0 || row >= GetItemCount()) return;
  const UINT states = LVIS_SELECTED | LVIS_FOCUSED;
  SetItemState(row, on ? states : 0, states);
}

// Returns the chosen item's position counted from 1, or 0 when the menu is dismissed. The command
// numbers start at 1 because TrackPopupMenu itself returns 0 for no choice.
int CAlignmentEntryListCtrl::PopupMenuAtCell(int row, int column, const std::vector<std::pair<UINT, bool>>& items) {
  // The dialog owns the menu: it measures and draws the items.
  CWnd* owner = GetParent() ? GetParent() : this;
  CFSMenu menu(dynamic_cast<CFSDialog*>(owner));
  menu.CreatePopup();
  for (std::size_t i = 0; i < items.size(); ++i)
    menu.AppendItem(items[i].second, static_cast<int>(i + 1), LoadResString(items[i].first));
  RECT item{};
  GetItemRect(row, &item, LVIR_BOUNDS);
  int x = item.left + 2;
  for (int c = 0; c < column; ++c) x += GetColumnWidth(c);
  POINT at{x, item.bottom};
  ClientToScreen(&at);
  const int chosen = static_cast<int>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN,
                                                          at.x, at.y, owner));
  menu.DestroyMenu();
  return chosen >= 1 && chosen <= static_cast<int>(items.size()) ? chosen : 0;
}

// ---- keys, taps, focus and the editor's end ----------------------------------------------------------

void CAlignmentEntryListCtrl::OnKeyDownInList(UINT key) {
  const bool shift = IsShiftDown();
  // Copied because MoveToCell changes the current cell, and the second of two moves has to start
  // from where the key was pressed.
  const int row = m_currentRow, column = m_currentColumn;
  switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_RIGHT: {
      SetItemState(row, 0, LVIS_SELECTED);
      if (shift) {
        if (IsChoiceCell(row, column) && key != VK_TAB) MoveToCell(row, column);
        MoveToCell(row, column - 1);
      } else if (!IsCellInRow(row, column + 1) && row != GetRowCount() - 1) {
        Update(row);
        MoveToCell(row + 1, 0);
      } else {
        if (IsChoiceCell(row, column) && key != VK_TAB) MoveToCell(row, column);
        MoveToCell(row, column + 1);
      }
      break;
    }
    case VK_LEFT: MoveToCell(row, column - 1); break;
    case VK_UP:
      SelectAndFocus(row, false);
      MoveToCell(row - 1, column);
      break;
    case VK_DOWN:
      SelectAndFocus(row, false);
      // On a choice cell Down opens the menu if the cell is marked, then goes on to the next
      // column instead of the next row.
      if (IsChoiceCell(row, column)) {
        MoveToCell(row, column);
        MoveToCell(row, column + 1);
      } else {
        MoveToCell(row + 1, column);
      }
      break;
    default: break;
  }
}

void CAlignmentEntryListCtrl::OnTap(POINT point) {
  int row = -1, column = -1;

  if (!HitTestCell(point, &row, &column)) {
    // With no current row, the next move leaves nothing behind and so skips the completeness
    // check.
    m_currentRow = -1, m_currentColumn = -1;
    return;
  }
  if (IsChoiceCell(row, column) && IsMarked(row, column)) {
    MoveToCell(row, column);
    // The first move has just run the direction menu, so the tap then carries on to the next cell.
    SelectAndFocus(row, false);
    MoveToCell(row, column + 1);
    return;
  }
  MoveToCell(row, column);
}

LRESULT CAlignmentEntryListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: return kListDialogCode;
    case WM_KEYDOWN: {
      const UINT key = static_cast<UINT>(wParam);
      if (key == VK_ESCAPE) {
        if (CWnd* parent = GetParent()) parent->PostMessage(WM_KEYDOWN, VK_ESCAPE, lParam);
        return 0;
      }
      if (key == VK_TAB || key == VK_RETURN || key == VK_RIGHT || key == VK_LEFT || key == VK_UP || key == VK_DOWN) {
        OnKeyDownInList(key);
        return 0;
      }
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {  // a second tap soon after the first is a tap too
      const LRESULT result = CEasyListCtrl::WindowProc(message, wParam, lParam);
      // The coordinates are cast to signed shorts, as a position left of or above the client area
      // is negative: 0xFFFF means -1.
      OnTap(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return result;
    }
    case WM_SETFOCUS: {
      const LRESULT result = CEditableListCtrl::WindowProc(message, wParam, lParam);
      HWND from = reinterpret_cast<HWND>(wParam);
      // Focus coming from the name field starts at the first cell. The Tab is posted, not sent, so
      // that the step to the next cell happens after this focus change is finished.
      if (from && ::GetDlgCtrlID(from) == static_cast<int>(kAlignmentNameControl) && ::GetParent(from) == ::GetParent(m_hWnd)) {
        m_currentRow = 0, m_currentColumn = 0;
        PostMessage(WM_KEYDOWN, VK_TAB, 0);
      }
      return result;
    }
    case WM_KILLFOCUS: {
      HWND to = reinterpret_cast<HWND>(wParam);
      // The list's own editor taking the focus keeps the current cell, which is still being
      // edited; focus going elsewhere resets it to row 0 with no column.
      if (!(to && ::GetDlgCtrlID(to) == static_cast<int>(kEditorId) && ::GetParent(to) == m_hWnd))
        m_currentRow = 0, m_currentColumn = -1;
      break;
    }
    case kMsgCommitEdit: {
      const PendingCommit commit = g_pending;
      g_pending = PendingCommit{};
      CommitEdit(commit.row, commit.column, commit.hasText ? &commit.text : nullptr, commit.endKey, commit.shift);
      return 0;
    }
    case kMsgEditAgain:
      BeginCellEdit(static_cast<int>(wParam), static_cast<int>(lParam));
      return 0;
    default: break;
  }
  return CEditableListCtrl::WindowProc(message, wParam, lParam);
}

BOOL CAlignmentEntryListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (message != WM_NOTIFY || !hdr || hdr->code != LVN_ENDLABELEDIT)
    return CEditableListCtrl::OnChildNotify(message, wParam, lParam, result);
  const auto* info = reinterpret_cast<const NMLVDISPINFO*>(lParam);
  g_pending.row = info->item.iItem;
  g_pending.column = info->item.iSubItem;
  g_pending.endKey = static_cast<int>(info->item.lParam);
  g_pending.hasText = info->item.pszText != nullptr;
  g_pending.shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
  g_pending.text = info->item.pszText ? CString(info->item.pszText) : CString();
  // Asked for now because the editor is still there; by the time the posted commit runs, its
  // window is gone.
  if (m_editor && g_pending.hasText) g_pending.text = m_editor->CommittedText(g_pending.text);
  m_editor = nullptr;
  PostMessage(kMsgCommitEdit, 0, 0);  // once the editor's window is gone
  // Zero tells the list control not to take the text over by itself; CommitEdit sets it once it
  // has been parsed and stored.
  if (result) *result = 0;
  return TRUE;
}

// m_shiftOfKey is 0 or 1 while a recorded key is replayed and negative otherwise, when the
// keyboard itself is asked.
bool CAlignmentEntryListCtrl::IsShiftDown() const {
  return m_shiftOfKey >= 0 ? m_shiftOfKey != 0 : (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

void CAlignmentEntryListCtrl::CommitEdit(int row, int column, const CString* typed, int endKey, bool shift) {
  if (row < 0 || row >= GetRowCount()) return;
  if (typed) {
    CString text = *typed;
    double value = kNullValue;
    if (!ParseCell(row, column, text, value)) {
      ShowWarningPopupById(kAlignTextBadValue);
      // The editor is reopened on the same cell and the end key is dropped, so the cursor does not
      // move on from text that failed to parse.
      PostMessage(kMsgEditAgain, static_cast<WPARAM>(row), static_cast<LPARAM>(column));
      Invalidate();
      return;
    }
    if (StoreCellValue(row, column, value)) SetText(row, column, text);
    // Runs for these columns after any text that parsed, whether or not StoreCellValue accepted
    // the value.
    if ((row == 0 && column == 1) || (row != 0 && (column == 2 || column == 4))) OnAlignmentChanged();
  }
  const int key = endKey & 0xFFFF;
  // With all the marker bits set, the end of the edit stands for the dialog's next command: the
  // parent gets the focus and the command, and no key is replayed in the list.
  if ((endKey & kNextMarkerBits) == kNextMarkerBits) {
    if (CWnd* parent = GetParent()) {
      parent->SetFocus();
      parent->PostMessage(WM_COMMAND, kCmdNext, 0);
    }
  } else if (key != 0 && key != VK_ESCAPE) {
    m_currentRow = row, m_currentColumn = column;
    m_shiftOfKey = shift ? 1 : 0;
    // Sent rather than posted, so the recorded shift state holds exactly while this key is
    // handled.
    SendMessage(WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    m_shiftOfKey = -1;
  }
  Invalidate();
}

// ---- helpers ---------------------------------------------------------------------------------------------

namespace {
AlignmentRoadSource g_roadSource = nullptr;
}  // namespace

CVexlibRoad* CurrentAlignmentRoad() { return g_roadSource ? g_roadSource() : GetCurrentRoad(); }

// Returns the previous source so that the caller can put it back; a null source brings back
// GetCurrentRoad.
AlignmentRoadSource SetAlignmentRoadSource(AlignmentRoadSource source) { return std::exchange(g_roadSource, source); }

// The start alone, or the start with one empty row, counts as empty; two empty rows below the
// start do not.
bool IsListEmpty(const CAlignmentEntryListCtrl& list) {
  const int rows = list.GetRowCount();
  return rows <= 1 || (rows == 2 && list.Row(1)->m_kind == kRowEmpty);
}

double GetStartStation(const CAlignmentEntryListCtrl& list) {
  return list.GetRowCount() > 0 ? list.Row(0)->m_value[1] : kNullValue;
}

void SetStartStation(CAlignmentEntryListCtrl& list, double station) {
  if (list.GetRowCount() == 0) return;
  list.Row(0)->SetStation(station);
  // Formats the stored value, not the argument, because SetStation can leave a cell that is not
  // free unchanged.
  list.SetItemText(0, 1, FormatStation(list.Row(0)->m_value[1]));
}

void ClearCellMark(CAlignmentEntryListCtrl& list) {
  int row = -1, column = -1;
  for (int r = 0; r < list.GetRowCount() && row < 0; ++r)
    for (int c = 0; c < CGridRow::kCells; ++c)
      if (list.IsMarked(r, c)) row = r, column = c;
  if (row >= 0) list.SetCellMark(row, column, FALSE);
}

void ShowWarningPopup(const CString& text) {
  CFSWarningPopupDlg popup;
  popup.SetPrompt(text);
  popup.DoModal();
}

void ShowWarningPopupById(UINT textId) { ShowWarningPopup(LoadResString(textId)); }

bool ParseStationText(const CString& text, double& value) { return ParseStation(text, value); }

bool ParseCoordinateText(const CString& text, double& value) {
  BYTE rewrite = 0;
  return ParseDistance(text, value, rewrite);
}

bool ParseAzimuthText(const CString& text, double& value) { return ParseAngle(text, kAngleAzimuth, value); }

// Zero is refused along with negative values; the vertical variant below accepts both.
bool ParsePositiveDistanceText(const CString& text, double& value) {
  BYTE rewrite = 0;
  return ParseDistanceOrPointPair(text, value, kDistanceHorizontal, rewrite) && value > 0;
}

bool ParseVerticalDistanceText(const CString& text, double& value) {
  BYTE rewrite = 0;
  return ParseDistanceOrPointPair(text, value, kDistanceVertical, rewrite);
}

namespace road_lists {

// Azimuths run clockwise from north, the internal angle anticlockwise from east in radians: 90
// degrees gives 0, 0 gives pi/2, and 180 gives -pi/2, which is lifted to 3 pi/2 before the
// conversion for display.
double AzimuthDegreesToDirection(double degrees) {
  if (!IsValidValue(degrees)) return kNullValue;
  constexpr double kTwoPi = 2 * std::numbers::pi;
  double internal = std::fmod(std::numbers::pi / 2 - degrees * std::numbers::pi / 180.0, kTwoPi);
  if (internal < 0) internal += kTwoPi;
  return AzimuthToDisplay(internal);
}

// The result lies above -270 and up to 90 degrees and is not brought into 0 to 360: an internal
// angle of 0 gives 90, while pi, due west, gives -90 rather than 270.
double DirectionToAzimuthDegrees(double direction) {
  if (!IsValidValue(direction)) return kNullValue;
  constexpr double kTwoPi = 2 * std::numbers::pi;
  double d = std::fmod(AzimuthFromDisplay(direction), kTwoPi);
  if (d < 0) d += kTwoPi;
  return (std::numbers::pi / 2 - d) * 180.0 / std::numbers::pi;
}

}  // namespace road_lists

// Grid directions 3 and 4 reverse the sign. Applying the function twice restores the value, so it
// serves for both ways of the conversion; 0 stays 0.
int DirectionForGrid(int direction) {
  const int grid = gSite.Units.GridDirection;
  return grid == 3 || grid == 4 ? -direction : direction;
}
