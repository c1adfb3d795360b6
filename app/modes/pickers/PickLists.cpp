/*
 * Fills, sorts and reads two report lists, one of points and one of lines, and runs the dialogs
 * that show them. The caller hands over points, lines and preselections first; InitList then
 * builds the columns and rows, and OK copies the choice out before the dialog closes. Each row's
 * item data is a raw pointer to an entry held in the list's m_items, which sorting, selecting and
 * width measuring all read. Row and header taps reach the list classes through the WindowProc they
 * share. The sort direction lives in one static per kind of list, so it carries over from one
 * dialog to the next.
 */
#include "app/modes/pickers/PickLists.h"

#include <algorithm>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/TextLayout.h"
#include "app/foundation/values/NumberText.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/dialogs/TextViewers.h"
#include "platform/core/WordSort.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Dc.h"
#include "platform/ui/controls/ListSort.h"

namespace {

constexpr unsigned kWesternCodePage = 1252;
constexpr int kListFont = 3;
constexpr int kScrollBeforeShowing = 80;
// A tap must land on a row's icon, label or state icon; the empty area below the last row matches
// none of these.
constexpr UINT kRowHitMask = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;

enum PointHeading : unsigned { kNameHeading = 5575, kCodeHeading = 5364, kNorthHeading = 5365, kEastHeading = 5366,
                               kElevationHeading = 6557 };
enum LineHeading : unsigned { kLineNameHeading = 7412, kLineKindHeading = 121 };
constexpr unsigned kPointWaitText = 7125;
constexpr unsigned kLineWaitText = 6737;
constexpr unsigned kLineListTitle = 7179;
constexpr int kMsgChooseEntry = 5638;

constexpr int kNameWidth = 100;
constexpr int kCodeWidth = 120;
constexpr int kCoordinateWidth = 150;
constexpr int kKindWidth = 120;

// An invalid coordinate gives an empty text, so its cell stays blank and does not widen the
// column.
CString DistanceText(double value) { return IsValidValue(value) ? FormatDistance(value, true) : CString(); }

// Only a CFSPointRecord that has a staked point counts; any other record type fails the cast and
// is left unmarked.
bool IsFlagged(const CPointRecord& point) {
  const auto* field = dynamic_cast<const CFSPointRecord*>(&point);
  return field != nullptr && field->GetStakedPoint() != nullptr;
}

// Sort values: the column in the low bit, descending in the next.
LPARAM SortValue(int column, bool ascending) { return (column & 1) | (ascending ? 0 : 2); }

// Reads the direction bit set by SortValue. Column 1 descending is 1 | 2 = 3: the low bit makes
// the callers pass the second column's texts, and the 2 negates the result here. Letter case is
// ignored, so "a1" and "A1" compare as equal.
int CompareTexts(const CString& a, const CString& b, LPARAM value) {
  const int result = lstrcmpiW(a, b);
  return (value & 2) ? -result : result;
}

// Both parameters are the item data of the rows, so each row needs a valid entry pointer before
// the list is sorted. Names are compared as displayed, including the leading star of a marked
// point.
int ComparePoints(LPARAM first, LPARAM second, LPARAM value) {
  const auto* a = reinterpret_cast<const PointItemData*>(first);
  const auto* b = reinterpret_cast<const PointItemData*>(second);
  return (value & 1) ? CompareTexts(a->code, b->code, value) : CompareTexts(a->displayedName, b->displayedName, value);
}

int CompareLines(LPARAM first, LPARAM second, LPARAM value) {
  const auto* a = reinterpret_cast<const LineItemData*>(first);
  const auto* b = reinterpret_cast<const LineItemData*>(second);
  return (value & 1) ? CompareTexts(a->kind, b->kind, value) : CompareTexts(a->name, b->name, value);
}

}  // namespace

// Returned by reference because callers assign through it. The value is shared by all point lists
// and lasts as long as the program runs; lines keep their own in LineSortAscending.
bool& PointSortAscending() {
  static bool ascending = true;
  return ascending;
}

bool& LineSortAscending() {
  static bool ascending = true;
  return ascending;
}

// ---- CFSSortListBase ----

void CFSSortListBase::PrepareList(bool multiple) {
  // OnRowTap later reads m_multiple to choose between toggling and replacing, so it has to agree
  // with the window style changed on the next line.
  m_multiple = multiple;
  if (multiple) ModifyStyle(LVS_SINGLESEL, 0);
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  if (marvek::ProgramCodePage() != kWesternCodePage) {
    CFont* font = marvek::ui::AppFont(kListFont);
    if (CHeaderCtrl* header = GetHeaderCtrl()) header->SetFont(font);
    SetFont(font);
  }
}

// A newly tapped column starts ascending and the current one flips. With column 0 ascending,
// tapping 0 gives descending and tapping 1 gives ascending. While the sort column is -1, the first
// tap on any column gives ascending.
bool CFSSortListBase::DirectionAfterClick(int column, int sortColumn, bool ascending) {
  return column != sortColumn ? true : !ascending;
}

void CFSSortListBase::SetHeaderArrows(bool ascending) {
  CHeaderCtrl* header = GetHeaderCtrl();
  if (!header) return;
  const int count = header->GetItemCount();
  for (int i = 0; i < count; ++i) {
    HDITEM item{};
    item.mask = HDI_FORMAT;
    // The current format is read first so that clearing the two arrow bits keeps the column's
    // alignment. A sort column of -1 matches no index, which leaves every header without an arrow.
    header->GetItem(i, &item);
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (i == m_sortColumn) item.fmt |= ascending ? HDF_SORTUP : HDF_SORTDOWN;
    header->SetItem(i, &item);
  }
}

// Toggling changes only this row's selected state and leaves the focus where it is. Without
// toggling, the row is selected and focused, but other selected rows are not cleared here.
void CFSSortListBase::SelectRow(int row, bool toggle) {
  if (toggle) {
    const bool selected = GetItemState(row, LVIS_SELECTED) != 0;
    SetItemState(row, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
  } else {
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
}

LRESULT CFSSortListBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      // The casts to short keep negative coordinates negative. When the tap hit a row, returning 0
      // keeps the list control's own click handling from changing the selection a second time; a
      // miss goes on to the base class.
      if (OnRowTap(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))})) return 0;
      break;
    case WM_LBUTTONDBLCLK:
      if (IgnoresDoubleTaps()) return 0;
      break;
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      CHeaderCtrl* header = GetHeaderCtrl();
      // The header is a child of the list, so its notifications arrive here. Only a click on a
      // heading is taken; others, such as column resizing, pass on to the base class.
      if (hdr && header && hdr->hwndFrom == header->GetSafeHwnd() && hdr->code == HDN_ITEMCLICK) {
        const auto* click = reinterpret_cast<const NMHEADER*>(hdr);
        OnHeaderTap(click->iItem, click->iButton);
        return 0;
      }
      break;
    }
    default: break;
  }
  return CEasyListCtrl::WindowProc(message, wParam, lParam);
}

// ---- CFSPointSortListCtrl ----

CFSPointSortListCtrl::CFSPointSortListCtrl() = default;
CFSPointSortListCtrl::~CFSPointSortListCtrl() = default;

// Has to run before InitList, which reads the name, column and direction while filling. The
// direction goes to the shared static and so affects later point lists as well.
void CFSPointSortListCtrl::SetSortState(const CString& name, int column, bool ascending) {
  m_preselectedName = name;
  m_sortColumn = column;
  PointSortAscending() = ascending;
}

void CFSPointSortListCtrl::SetPreselectedNames(const CStringArray& names) {
  m_preselectedNames.RemoveAll();
  for (INT_PTR i = 0; i < names.GetSize(); ++i) m_preselectedNames.Add(names[i]);
}

void CFSPointSortListCtrl::InitList(bool showCoordinates, bool markFlagged, bool multiple) {
  m_showCoordinates = showCoordinates;
  m_markFlagged = markFlagged;
  PrepareList(multiple);
  // This flag decides which coordinate goes in column 2 and which in column 3. FillItems and
  // AutoSizeColumns read the same setting, and all three must agree or values would stand under
  // the wrong heading.
  const bool northFirst = gSite.Display.CoordsAreNorthEast;
  InsertColumn(0, LoadResString(kNameHeading), LVCFMT_LEFT, kNameWidth);
  InsertColumn(1, LoadResString(kCodeHeading), LVCFMT_LEFT, kCodeWidth);
  InsertColumn(2, LoadResString(northFirst ? kNorthHeading : kEastHeading), LVCFMT_LEFT, kCoordinateWidth);
  InsertColumn(3, LoadResString(northFirst ? kEastHeading : kNorthHeading), LVCFMT_LEFT, kCoordinateWidth);
  InsertColumn(4, LoadResString(kElevationHeading), LVCFMT_LEFT, kCoordinateWidth);
  SetHeaderArrows(PointSortAscending());
  // The wait dialog lives for the scope of the block, so it stays up until FillItems has inserted,
  // sorted and preselected the rows.
  if (m_source && m_source->GetSize() >= kWaitFromCount) {
    CWaitDialog wait(LoadResString(kPointWaitText).GetString());
    FillItems();
  } else {
    FillItems();
  }
}

void CFSPointSortListCtrl::FillItems() {
  const bool northFirst = gSite.Display.CoordsAreNorthEast;
  m_items.clear();
  // Drawing is switched off while rows are inserted, to avoid a repaint for each one. It must be
  // switched on again below, and the Invalidate there paints the finished list.
  SendMessage(WM_SETREDRAW, FALSE, 0);
  int row = 0;
  const INT_PTR count = m_source ? m_source->GetSize() : 0;
  for (INT_PTR i = 0; i < count; ++i) {
    const CPointRecord* point = (*m_source)[i];
    if (!point) continue;
    auto item = std::make_unique<PointItemData>();
    item->name = point->GetPointName();
    item->code = point->GetName();
    const CLocation position = point->GetPosition();
    item->north = DistanceText(position.y);
    item->east = DistanceText(position.x);
    item->elevation = DistanceText(position.z);
    // Points whose name starts with "~" get no row, and their entry is freed here. The row counter
    // moves only after an insertion, so row numbers stay contiguous: if the second of three points
    // is skipped, the third becomes row 1.
    if (!item->name.IsEmpty() && item->name[0] == u'~') continue;
    // The star goes only into the displayed text. The plain name is kept for matching
    // preselections and for the names handed back.
    item->displayedName = m_markFlagged && IsFlagged(*point) ? CString(u"*") + item->name : item->name;

    InsertItem(row, item->displayedName);
    SetItemText(row, 1, item->code);
    SetItemText(row, 2, northFirst ? item->north : item->east);
    SetItemText(row, 3, northFirst ? item->east : item->north);
    SetItemText(row, 4, item->elevation);
    // The row keeps the entry's heap address, which does not change when the unique_ptr is moved
    // into m_items below. The entry must outlive the row.
    SetItemData(row, reinterpret_cast<DWORD_PTR>(item.get()));
    for (INT_PTR n = 0; n < m_preselectedNames.GetSize(); ++n) {
      if (item->name.Compare(m_preselectedNames[n]) == 0) {
        SelectRow(row, false);
        break;
      }
    }
    m_items.push_back(std::move(item));
    ++row;
  }
  SendMessage(WM_SETREDRAW, TRUE, 0);
  Invalidate();
  m_coordinateColumns = true;

  marvek::CWaitCursor wait;
  if (m_sortColumn != -1) {
    SortRows();
    SetHeaderArrows(PointSortAscending());
  }
  const int found = SelectByName(m_preselectedName);
  if (found < 0) {
    m_preselectedName.Empty();
  } else {
    // SelectByName may have left the row at the lower edge. Scrolling 80 pixels further brings
    // following rows into view, and EnsureVisible scrolls back if that pushed the row out at the
    // top.
    Scroll(CSize(0, kScrollBeforeShowing));
    EnsureVisible(found, FALSE);
  }
  ApplyShowCoordinates();
}

void CFSPointSortListCtrl::SortRows() {
  // The guard matters because SortValue keeps only the low bit: -1 would become 1 and sort by
  // code, and column 2 would become 0 and sort by name.
  if (m_sortColumn == 0 || m_sortColumn == 1)
    SortListItems(*this, ComparePoints, SortValue(m_sortColumn, PointSortAscending()));
}

void CFSPointSortListCtrl::ApplyShowCoordinates() {
  if (m_showCoordinates) {
    AutoSizeColumns();
  } else {
    // Columns are deleted from the highest index down, since deleting one shifts those after it to
    // the left.
    DeleteColumn(4);
    DeleteColumn(3);
    DeleteColumn(2);
    EqualizeColumnWidths();
    m_coordinateColumns = false;
  }
  if (CHeaderCtrl* header = GetHeaderCtrl()) header->Invalidate();
}

void CFSPointSortListCtrl::AutoSizeColumns() {
  if ((GetStyle() & LVS_TYPEMASK) != LVS_REPORT) return;
  CHeaderCtrl* header = GetHeaderCtrl();
  const int columns = header ? header->GetItemCount() : 0;
  if (columns <= 0) return;
  const bool northFirst = gSite.Display.CoordsAreNorthEast;
  CClientDC dc(this);
  CFont* font = GetFont();
  // Texts are measured in the list's own font, or the widths would not fit what is drawn. The
  // previous font is put back before the device context is released.
  CFont* before = font ? dc.SelectObject(font) : nullptr;
  std::vector<int> widths(static_cast<std::size_t>(columns), 0);
  for (int column = 0; column < columns; ++column) {
    char16_t text[256] = {};
    HDITEM item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 256;
    header->GetItem(column, &item);
    widths[static_cast<std::size_t>(column)] = dc.GetTextExtent(CString(text)).cx + kCellMargin;
  }
  auto widen = [&](int column, const CString& text) {
    if (column >= columns || text.IsEmpty()) return;
    int& width = widths[static_cast<std::size_t>(column)];
    // A column ends up as wide as its widest text plus the margin, heading included: a heading of
    // 40 pixels and an entry of 90 give 90 + kCellMargin.
    width = std::max(width, static_cast<int>(dc.GetTextExtent(text).cx + kCellMargin));
  };
  for (const auto& item : m_items) {
    widen(0, item->displayedName);
    widen(1, item->code);
    widen(2, northFirst ? item->north : item->east);
    widen(3, northFirst ? item->east : item->north);
    widen(4, item->elevation);
  }
  if (before) dc.SelectObject(before);
  for (int column = 0; column < columns; ++column) SetColumnWidth(column, widths[static_cast<std::size_t>(column)]);
}

const PointItemData* CFSPointSortListCtrl::GetRowData(int row) const {
  return reinterpret_cast<const PointItemData*>(GetItemData(row));
}

// Selects each row with exactly this name, letter case included, and returns the last one found.
// It returns -1 for an empty name or when nothing matches, which callers use to drop a stale
// preselection.
int CFSPointSortListCtrl::SelectByName(const CString& name) {
  if (name.IsEmpty()) return -1;
  int last = -1;
  const int count = GetItemCount();
  for (int row = 0; row < count; ++row) {
    const PointItemData* item = GetRowData(row);
    if (!item || item->name.Compare(name) != 0) continue;
    SelectRow(row, false);
    EnsureVisible(row, FALSE);
    last = row;
  }
  return last;
}

// Appends to the array without emptying it, so a caller who wants only the current selection
// clears it first, as the dialog's OnOK does.
void CFSPointSortListCtrl::GetSelectedNames(CStringArray& out) const {
  for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
    if (const PointItemData* item = GetRowData(row)) out.Add(item->name);
}

CString CFSPointSortListCtrl::GetFirstSelectedName() const {
  const int row = GetNextItem(-1, LVNI_SELECTED);
  const PointItemData* item = row >= 0 ? GetRowData(row) : nullptr;
  return item ? item->name : CString();
}

bool CFSPointSortListCtrl::OnRowTap(POINT point) {
  UINT flags = 0;
  const int row = HitTest(CPoint(point.x, point.y), &flags);
  if (row < 0 || (flags & kRowHitMask) == 0) return false;
  SelectRow(row, m_multiple);
  return true;
}

void CFSPointSortListCtrl::OnHeaderTap(int column, int button) {
  if (button != 0) return;
  marvek::CWaitCursor wait;
  // The selection is remembered by name because row numbers change with sorting; afterwards the
  // name is looked up again and scrolled into view.
  const CString key = GetFirstSelectedName();
  const bool hadSelection = GetNextItem(-1, LVNI_SELECTED) >= 0;
  // The direction has to be worked out before m_sortColumn is overwritten, since it depends on
  // whether the tapped column was already the sorted one.
  PointSortAscending() = DirectionAfterClick(column, m_sortColumn, PointSortAscending());
  if (column > 1) return;
  m_sortColumn = column;
  SortRows();
  SetHeaderArrows(PointSortAscending());
  if (hadSelection) SelectByName(key);
}

// ---- CFSLineSortListCtrl ----

CFSLineSortListCtrl::CFSLineSortListCtrl() = default;
CFSLineSortListCtrl::~CFSLineSortListCtrl() = default;

// The list takes ownership, and a null entry is ignored. Entries must be added before InitList,
// which makes the rows from them.
void CFSLineSortListCtrl::AddEntry(std::unique_ptr<LineItemData> entry) {
  if (entry) m_items.push_back(std::move(entry));
}

void CFSLineSortListCtrl::SetPreselection(const CString& name, const CString& kind) {
  m_preselectedName = name;
  m_preselectedKind = kind;
}

void CFSLineSortListCtrl::InitList(bool multiple) {
  PrepareList(multiple);
  InsertColumn(0, LoadResString(kLineNameHeading), LVCFMT_LEFT, -1);
  InsertColumn(1, LoadResString(kLineKindHeading), LVCFMT_LEFT, kKindWidth);
  SetHeaderArrows(LineSortAscending());
  if (m_items.size() >= static_cast<std::size_t>(kWaitFromCount)) {
    CWaitDialog wait(LoadResString(kLineWaitText).GetString());
    FillItems();
  } else {
    FillItems();
  }
}

void CFSLineSortListCtrl::FillItems() {
  int row = 0;
  SendMessage(WM_SETREDRAW, FALSE, 0);
  for (const auto& entry : m_items) {
    // An unnamed entry stays in m_items but gets no row, so it can be neither chosen nor returned
    // by GetAllItems.
    if (entry->name.IsEmpty()) continue;
    InsertItem(row, entry->name);
    SetItemText(row, 1, entry->kind);
    SetItemData(row, reinterpret_cast<DWORD_PTR>(entry.get()));
    if (entry->selected) SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    ++row;
  }
  SendMessage(WM_SETREDRAW, TRUE, 0);
  Invalidate();
  marvek::CWaitCursor wait;
  if (m_sortColumn != -1) SortRows();
  SetHeaderArrows(LineSortAscending());
  const int found = SelectByNameAndKind(m_preselectedName, m_preselectedKind);
  if (found < 0) {
    m_preselectedName.Empty();
    m_preselectedKind.Empty();
  } else {
    Scroll(CSize(0, kScrollBeforeShowing));
    EnsureVisible(found, FALSE);
  }
  AutoSizeColumns();
  EqualizeColumnWidths();
  if (CHeaderCtrl* header = GetHeaderCtrl()) header->Invalidate();
}

void CFSLineSortListCtrl::SortRows() {
  if (m_sortColumn == 0 || m_sortColumn == 1)
    SortListItems(*this, CompareLines, SortValue(m_sortColumn, LineSortAscending()));
}

LineItemData* CFSLineSortListCtrl::GetRowData(int row) const {
  return reinterpret_cast<LineItemData*>(GetItemData(row));
}

// Name and kind must both match exactly, because lines of different kinds may carry the same name.
// The last matching row is returned, or -1.
int CFSLineSortListCtrl::SelectByNameAndKind(const CString& name, const CString& kind) {
  if (name.IsEmpty()) return -1;
  int last = -1;
  const int count = GetItemCount();
  for (int row = 0; row < count; ++row) {
    const LineItemData* entry = GetRowData(row);
    if (!entry || entry->name.Compare(name) != 0 || entry->kind.Compare(kind) != 0) continue;
    SelectRow(row, false);
    EnsureVisible(row, FALSE);
    last = row;
  }
  return last;
}

// Answers only for single selection. With multiple selection it returns null even if rows are
// selected, and GetAllItems is the way to read the result.
LineItemData* CFSLineSortListCtrl::GetSelectedItem() const {
  if (m_multiple) return nullptr;
  const int row = GetNextItem(-1, LVNI_SELECTED);
  return row >= 0 ? GetRowData(row) : nullptr;
}

// Collects the entries of all rows, selected or not, in the order now displayed. The pointers
// still belong to the list.
void CFSLineSortListCtrl::GetAllItems(std::vector<LineItemData*>& out) const {
  out.clear();
  const int count = GetItemCount();
  for (int row = 0; row < count; ++row)
    if (LineItemData* entry = GetRowData(row)) out.push_back(entry);
}

bool CFSLineSortListCtrl::OnRowTap(POINT point) {
  UINT flags = 0;
  const int row = HitTest(CPoint(point.x, point.y), &flags);
  if (row < 0 || (flags & kRowHitMask) == 0) return false;
  if (!m_multiple) {
    // One choice: the row tapped replaces the one chosen before (the preselected one too).
    for (int other = 0; other < GetItemCount(); ++other)
      if (other != row && GetItemState(other, LVIS_SELECTED) != 0) {
        SetItemState(other, 0, LVIS_SELECTED);
        if (LineItemData* entry = GetRowData(other)) entry->selected = false;
      }
    SelectRow(row, false);
  } else {
    SelectRow(row, true);
  }
  // The state is read back from the control after the change, so the flag follows a toggle both
  // ways: tapping a selected row in a multiple list leaves it false.
  if (LineItemData* entry = GetRowData(row)) entry->selected = GetItemState(row, LVIS_SELECTED) != 0;
  return true;
}

void CFSLineSortListCtrl::OnHeaderTap(int column, int button) {
  if (button != 0) return;
  marvek::CWaitCursor wait;
  const int first = GetNextItem(-1, LVNI_SELECTED);
  const LineItemData* key = first >= 0 ? GetRowData(first) : nullptr;
  // Both texts are copied before sorting, as the pair is needed to find the same line again at its
  // new row.
  const CString keyName = key ? key->name : CString();
  const CString keyKind = key ? key->kind : CString();
  LineSortAscending() = DirectionAfterClick(column, m_sortColumn, LineSortAscending());
  if (column > 1) return;
  m_sortColumn = column;
  SortRows();
  SetHeaderArrows(LineSortAscending());
  if (key) SelectByNameAndKind(keyName, keyKind);
}

// ---- CFSPointSelectionDlg ----

CFSPointSelectionDlg::CFSPointSelectionDlg() : CFSDialog(kTemplateId) {}
CFSPointSelectionDlg::~CFSPointSelectionDlg() = default;

void CFSPointSelectionDlg::SetPreselectedNames(const CStringArray& names) {
  m_names.RemoveAll();
  for (INT_PTR i = 0; i < names.GetSize(); ++i) m_names.Add(names[i]);
}

void CFSPointSelectionDlg::GetSelectedNames(CStringArray& out) const {
  for (INT_PTR i = 0; i < m_names.GetSize(); ++i) out.Add(m_names[i]);
}

void CFSPointSelectionDlg::DoDataExchange(CDataExchange* dx) {
  // The exchange runs on every UpdateData, at OK too, but the list control may be attached only
  // once; the window handle check ensures that.
  if (!m_list.GetSafeHwnd()) m_list.SubclassDlgItem(kListId, this);
  DDX_StringText(dx, kPromptId, m_prompt);
}

BOOL CFSPointSelectionDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  m_list.SetSourcePoints(m_sourcePoints);
  // Source and names must reach the list before InitList, which fills the rows and selects the
  // preselected ones straight away.
  m_list.SetPreselectedNames(m_names);
  m_list.InitList(m_showCoordinates, m_markFlagged, m_multipleSelection);
  return TRUE;
}

void CFSPointSelectionDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Multiple selection accepts an empty choice and replaces the preselected names with it. Single
  // selection insists on a row, otherwise it shows a message and keeps the dialog open; its result
  // goes to m_chosenName and m_names stays as it was.
  if (m_multipleSelection) {
    m_names.RemoveAll();
    m_list.GetSelectedNames(m_names);
    CFSDialog::OnOK();
    return;
  }
  const CString name = m_list.GetFirstSelectedName();
  if (name.IsEmpty()) {
    ShowMessageById(kMsgChooseEntry, MB_OK);
    return;
  }
  m_chosenName = name;
  CFSDialog::OnOK();
}

// ---- CFSLineSelectionDlg ----

CFSLineSelectionDlg::CFSLineSelectionDlg(bool multipleSelection)
    : CFSDialog(kTemplateId), m_multipleSelection(multipleSelection) {}
CFSLineSelectionDlg::~CFSLineSelectionDlg() = default;

// Call this before the dialog is shown, once per line. A line without a kind or a name is dropped
// silently. The index is only stored with the entry; sorting and selecting do not read it.
void CFSLineSelectionDlg::AddLine(const CString& kind, const CString& name, int index, bool selected) {
  if (kind.IsEmpty() || name.IsEmpty()) return;
  auto entry = std::make_unique<LineItemData>();
  entry->name = name;
  entry->kind = kind;
  entry->selected = selected;
  entry->index = index;
  m_list.AddEntry(std::move(entry));
}

// Null until OK has stored a result. The pointer refers to an entry owned by the dialog's list, so
// it must not be deleted or kept longer than that list.
LineItemData* CFSLineSelectionDlg::GetFirstResult() const { return m_results.empty() ? nullptr : m_results.front(); }

bool CFSLineSelectionDlg::GetResults(std::vector<LineItemData*>& out) const {
  out = m_results;
  return !out.empty();
}

void CFSLineSelectionDlg::DoDataExchange(CDataExchange* dx) {
  if (!m_list.GetSafeHwnd()) m_list.SubclassDlgItem(kListId, this);
  DDX_StringText(dx, kPromptId, m_prompt);
}

BOOL CFSLineSelectionDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  SetTitle(LoadResString(kLineListTitle));
  m_list.InitList(m_multipleSelection);
  return TRUE;
}

void CFSLineSelectionDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_results.clear();
  if (m_multipleSelection) {
    // With multiple selection the results are all rows, and the caller tells the chosen ones by
    // each entry's selected flag. The message below therefore appears in this mode only when the
    // list has no rows.
    m_list.GetAllItems(m_results);
  } else if (LineItemData* entry = m_list.GetSelectedItem()) {
    m_results.push_back(entry);
  }
  if (m_results.empty()) {
    ShowMessageById(kMsgChooseEntry, MB_OK);
    return;
  }
  CFSDialog::OnOK();
}
