/*
 * Shows points as a virtual list: the control stores no rows and fetches each cell's text when the
 * list view asks through LVN_GETDISPINFO. Rows come from one of three sources, tried in the order
 * selection list, array, then the document's point database filtered by AcceptPoint. Refresh
 * counts the rows and must run again after the source changes, because GetPointAt relies on
 * m_rowCount and on a cached database position. Column widths are read from the all-sites settings
 * when columns are created and written back when the window is destroyed.
 */
#include "app/ui/controls/PointListControl.h"

#include <algorithm>
#include <cstdlib>

#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/TextLayout.h"
#include "app/foundation/values/NumberText.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/Record.h"
#include "app/ui/SharedFonts.h"
#include "common/files/IniFile.h"

namespace {

constexpr char16_t kSection[] = u"Display";
constexpr unsigned kWesternCodePage = 1252;
enum Heading : UINT { kName = 5575, kCode = 5364, kNorth = 5365, kEast = 5366, kElevation = 5367 };

CString WidthKey(int column) {
  CString key;
  // Keys are numbered from 1, so column 0 is stored under PointListCol1.
  key.Format(u"PointListCol%i", column + 1);
  return key;
}

CPointDatabase* SitePoints() {
  CFSDocument* document = GetDocument();
  return document ? &document->GetPointDatabase() : nullptr;
}

CPointDatabase::Position AsPosition(void* position) { return static_cast<CPointDatabase::Position>(position); }

}  // namespace

void DeselectListItems(CListCtrl* list) {
  if (!list || !list->GetSafeHwnd()) return;
  list->SendMessage(WM_SETREDRAW, FALSE, 0);
  // Jumping from one selected row to the next avoids touching unselected rows, which matters in a
  // long virtual list.
  for (int item = list->GetNextItem(-1, LVNI_SELECTED); item >= 0; item = list->GetNextItem(item, LVNI_SELECTED))
    list->SetItemState(item, 0, LVIS_SELECTED);
  list->InvalidateRect(nullptr, FALSE);
  list->SendMessage(WM_SETREDRAW, TRUE, 0);
}

// There is no window yet, so this merely counts rows. A derived class's AcceptPoint is not reached
// during base construction, so a derived filter takes effect at a later Refresh.
CPointListControl::CPointListControl() { Refresh(); }

CPointListControl::~CPointListControl() = default;

// The filter applies to the database source alone; selection lists and arrays show all their
// entries.
BOOL CPointListControl::AcceptPoint(CPointRecord* point) {
  (void)point;
  return TRUE;
}

void CPointListControl::DeleteImages() {
  // The list view must let go of the image list before it is deleted, or it would keep a dead
  // handle.
  if (GetSafeHwnd()) SetImageList(nullptr, LVSIL_SMALL);
  m_smallImages.DeleteImageList();
}

// Keeps the pointer without copying the array, so the array must outlive its use here. The two
// pointers exclude each other, and a null array falls back to the database.
void CPointListControl::SetPointArray(PointArray* array) {
  m_pointArray = array;
  m_pointList = nullptr;
  if (GetSafeHwnd() && marvek::ProgramCodePage() != kWesternCodePage) {
    CFont* font = marvek::ui::AppFont(3);
    if (CHeaderCtrl* header = GetHeaderCtrl()) header->SetFont(font);
    SetFont(font);
  }
  DeleteImages();
  CreateColumns();
  Refresh();
}

void CPointListControl::SetPointList(CSelection* list) {
  m_pointList = list;
  m_pointArray = nullptr;
  Refresh();
}

void CPointListControl::Refresh() {
  if (m_pointList) {
    m_rowCount = m_pointList->GetCount();
  } else if (m_pointArray) {
    m_rowCount = static_cast<int>(m_pointArray->GetSize());
  } else {
    m_rowCount = 0;
    if (CPointDatabase* points = SitePoints()) {
      CPointDatabase::Position position = points->GetHeadPosition();
      while (position)
        if (AcceptPoint(points->GetNext(position))) ++m_rowCount;
    }
  }
  if (GetSafeHwnd()) SetItemCountEx(m_rowCount);
  // The cached position belongs to the rows as they were counted before, so it must not survive a
  // recount.
  ClearCache();
}

void CPointListControl::ClearCache() {
  m_cacheIndex = 0;
  m_cachePosition = nullptr;
}

CPointRecord* CPointListControl::GetPointAt(int row) {
  if (row < 0) return nullptr;
  if (m_pointList) {
    RecordIterator at = m_pointList->GetHeadPosition();
    for (int index = 0; at.HasNext(); ++index) {
      CRecord* record = m_pointList->GetNext(at);
      // A record that is not a point still takes up its row, since GetCount included it; the cast
      // then gives null.
      if (index == row) return dynamic_cast<CPointRecord*>(record);
    }
    return nullptr;
  }
  // No upper bound is checked here. OnChildNotify compares the row with the array's present size
  // first, because the array can have shrunk since Refresh.
  if (m_pointArray) return m_pointArray->GetAt(row);

  CPointDatabase* points = SitePoints();
  if (!points || row >= m_rowCount) return nullptr;
  // The nearest start: row 0, else the cached row when strictly nearer, else the last row when
  // strictly nearer still.
  int startRow = 0;
  CPointDatabase::Position start = points->GetHeadPosition();
  int distance = row;
  // With 1000 rows and row 600 cached, row 590 is reached from the cache in 10 steps instead of
  // 590 from the head, while row 990 is 9 from the end and starts there.
  if (m_cachePosition && std::abs(row - m_cacheIndex) < distance) {
    startRow = m_cacheIndex;
    start = AsPosition(m_cachePosition);
    distance = std::abs(row - m_cacheIndex);
  }
  const int lastRow = m_rowCount - 1;
  if (lastRow - row < distance) {
    CPointDatabase::Position at = points->GetTailPosition();
    while (at) {
      CPointDatabase::Position here = at;
      // The tail point itself may be filtered out, so the walk goes back to the last accepted
      // point, which is row m_rowCount - 1.
      if (AcceptPoint(points->GetPrev(at))) {
        start = here;
        startRow = lastRow;
        break;
      }
    }
  }
  // Counting accepted points from the start (from the head the first one is row 0), forward or
  // backward.
  const bool forward = row >= startRow;
  int index = startRow;
  for (CPointDatabase::Position at = start; at;) {
    // GetNext and GetPrev move `at` on, so the position of the point just read has to be saved
    // first for the cache.
    CPointDatabase::Position here = at;
    CPointRecord* point = forward ? points->GetNext(at) : points->GetPrev(at);
    // Rejected points do not move the index, because they have no row.
    if (!AcceptPoint(point)) continue;
    if (index == row) {
      m_cacheIndex = row;
      m_cachePosition = here;
      return point;
    }
    index += forward ? 1 : -1;
  }
  return nullptr;
}

CPointRecord* CPointListControl::GetSelectedPoint() {
  if (!GetSafeHwnd()) return nullptr;
  const int row = GetNextItem(-1, LVNI_SELECTED);
  return row >= 0 ? GetPointAt(row) : nullptr;
}

BOOL CPointListControl::SelectPoint(CPointRecord* point) {
  if (!point) return FALSE;
  for (int row = 0; row < m_rowCount; ++row) {
    // For the database source each lookup starts from the row cached by the one before, so the
    // whole search stays one pass and does not restart from the head.
    if (GetPointAt(row) != point) continue;
    DeselectListItems(this);
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(row, FALSE);
    Invalidate();
    UpdateWindow();
    return TRUE;
  }
  return FALSE;
}

void CPointListControl::CreateColumns() {
  if (!GetSafeHwnd()) return;
  while (ColumnCount() > 0) DeleteColumn(0);
  RECT client{};
  GetClientRect(&client);
  // The default is two fifths of the width without a scroll bar: a client width of 517 with a bar
  // of 17 gives 500 * 2 / 5 = 200 for each column.
  const int fallback = (client.right - ::GetSystemMetrics(SM_CXVSCROLL)) * 2 / 5;
  const bool northFirst = gSite.Display.CoordsAreNorthEast;
  // This order must match GetCellText, which reads the same setting. Widths are stored by column
  // position, so they do not follow north and east when the setting swaps them.
  const UINT headings[kColumnCount] = {kName, kCode, northFirst ? kNorth : kEast, northFirst ? kEast : kNorth,
                                       kElevation};
  CIniFile& settings = AllSitesIniFile();
  for (int column = 0; column < kColumnCount; ++column) {
    CString heading;
    heading.LoadString(headings[column]);
    InsertColumn(column, heading, LVCFMT_LEFT, settings.GetInt(kSection, WidthKey(column), fallback));
  }
}

void CPointListControl::SaveColumnWidths() {
  CIniFile& settings = AllSitesIniFile();
  const int columns = ColumnCount();
  for (int column = 0; column < columns; ++column) settings.WriteInt(kSection, WidthKey(column), GetColumnWidth(column));
}

CString CPointListControl::GetCellText(CPointRecord* point, int column) {
  if (!point) return CString();
  const bool northFirst = gSite.Display.CoordsAreNorthEast;
  const CLocation& at = point->GetPosition();
  switch (column) {
    case 0: return CString(point->GetPointName());
    case 1: return CString(point->GetName());
    case 2: return FormatCoordinate(northFirst ? at.y : at.x, true, false);
    case 3: return FormatCoordinate(northFirst ? at.x : at.y, true, false);
    case 4: return FormatElevation(at.z, true, false);
    default: return CString();
  }
}

int CPointListControl::GetCellImage(CPointRecord* point, int column) {
  (void)point;
  (void)column;
  return -1;
}

BOOL CPointListControl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_NOTIFY) return CEasyListCtrl::OnChildNotify(message, wParam, lParam, result);
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  // Answers the list view's search requests with -1, not found, so typing does not jump to a row.
  if (hdr->code == LVN_ODFINDITEM) {
    *result = -1;
    return TRUE;
  }
  if (hdr->code != LVN_GETDISPINFO) return FALSE;
  auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
  LVITEM& item = info->item;
  CPointRecord* point = nullptr;
  // Guards the direct array access in GetPointAt against a row the array no longer has.
  const bool inArray = !m_pointArray || item.iItem < m_pointArray->GetSize();
  if (item.iItem >= 0 && item.iItem < m_rowCount && inArray) point = GetPointAt(item.iItem);
  if (!point) {
    *result = -1;
    return TRUE;
  }
  if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
    const CString text = GetCellText(point, item.iSubItem);
    // One place is kept for the terminator: a text of 300 characters in a buffer of 260 is cut to
    // 259 plus the zero.
    const int count = std::min(text.GetLength(), item.cchTextMax - 1);
    std::copy_n(text.GetString(), count, item.pszText);
    item.pszText[count] = 0;
  }
  if (item.mask & LVIF_IMAGE) item.iImage = GetCellImage(point, item.iSubItem);
  *result = 0;
  return TRUE;
}

LRESULT CPointListControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The widths must be read before the base class handles the message, while the window and its
  // header still exist.
  if (message == WM_DESTROY) SaveColumnWidths();
  return CEasyListCtrl::WindowProc(message, wParam, lParam);
}
