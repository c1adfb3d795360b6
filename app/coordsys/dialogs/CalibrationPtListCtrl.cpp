/*
 * Copies a dialog's row array into a report list and paints that list itself. Attach stores the
 * rows and the owner, then sets up font, box images, columns and items. Refill turns each node
 * cell into item text, through GetCellText, and into a box index in m_cellImages; DrawItem reads
 * back only those two results, not the nodes. A change in the rows or in the owner's answers
 * therefore shows only after another Refill. A tap changes nothing here: WindowProc reports the
 * cell to the parent window and leaves the rest to it.
 */
#include "app/coordsys/dialogs/CalibrationPtListCtrl.h"

#include <algorithm>

#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/TextLayout.h"
#include "app/foundation/values/NumberText.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/SharedImages.h"
#include "common/files/IniFile.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

namespace {

constexpr char16_t kSection[] = u"Display";
constexpr char16_t kNoValue[] = u"---";
constexpr unsigned kWesternCodePage = 1252;
constexpr unsigned kJapaneseCodePage = 932;
constexpr int kOwnFontHeight = -12;
constexpr int kJapaneseFontWeight = 100;
constexpr unsigned kReferencePointText = 6910;
constexpr int kImageGap = 2;
constexpr UINT kOneLine = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP;
constexpr DWORD kSubItemImages = 0x2;
constexpr DWORD kModalFrame = 0x1;

// String numbers in column order. InsertColumns holds the lengths 3 and 6 on its own, so a heading
// added here needs the count changed there too.
constexpr unsigned kGnssHeadings[] = {5363, 6905, 6906};
constexpr unsigned kTsHeadings[] = {5363, 6907, 6908, 6909, 5426, 5425};

}  // namespace

CFSCalibrationPtListCtrl::CFSCalibrationPtListCtrl() = default;
CFSCalibrationPtListCtrl::~CFSCalibrationPtListCtrl() = default;

void CFSCalibrationPtListCtrl::Attach(CalibrationPtNodeArray* rows, bool gnssLayout, bool separateUse,
                                      CalibrationPtListOwner* owner) {
  (void)separateUse;
  m_rows = rows;
  m_owner = owner;
  m_gnssLayout = gnssLayout;
  const unsigned codePage = marvek::ProgramCodePage();
  if (codePage != kWesternCodePage) {
    LOGFONT lf{};
    marvek::ui::AppFont(3)->GetLogFont(&lf);
    lf.lfHeight = kOwnFontHeight;
    if (codePage == kJapaneseCodePage) lf.lfWeight = kJapaneseFontWeight;
    // The control keeps the font in m_font because a window only refers to its font and does not
    // own it; it must live as long as the list and its header draw with it.
    m_font = std::make_unique<CFont>();
    if (m_font->CreateFontIndirect(&lf)) {
      SetFont(m_font.get());
      if (CHeaderCtrl* header = GetHeaderCtrl()) header->SetFont(m_font.get());
    }
  }
  // Two box images side by side, unchecked then checked; white is transparent.
  if (CBitmap* boxes = marvek::ui::SharedBitmap(kCheckBoxBitmap); boxes && boxes->GetSafeHandle()) {
    BITMAP bm{};
    boxes->GetBitmap(&bm);
    // Half the bitmap's width is one box: a 32 by 16 bitmap gives two images of 16 by 16, index 0
    // unchecked and index 1 checked, the numbers Refill stores. The lower bound of 1 avoids an
    // image list of size zero.
    CreateSmallImageList(std::max(1, static_cast<int>(bm.bmWidth) / 2), std::max(1, static_cast<int>(bm.bmHeight)), 2);
    SmallImages().Add(static_cast<HBITMAP>(boxes->GetSafeHandle()), RGB(255, 255, 255));
  }
  // Columns come before the rows, since Refill sets text on subitems and those need their column.
  InsertColumns(gnssLayout);
  UpdateItemCount();
  Refill();
}

CString CFSCalibrationPtListCtrl::WidthKey(int column) const {
  CString key;
  // Keys count from 1, so column 0 of the GNSS layout is stored under GpsCBPtListCol1.
  key.Format(m_gnssLayout ? u"GpsCBPtListCol%i" : u"TsCBPtListCol%i", column + 1);
  return key;
}

void CFSCalibrationPtListCtrl::InsertColumns(bool gnssLayout) {
  // Set before any width is read, because WidthKey chooses the key's prefix from it.
  m_gnssLayout = gnssLayout;
  SetExtendedStyle(GetExtendedStyle() | kSubItemImages);
  ModifyStyleEx(0, kModalFrame);
  while (ColumnCount() > 0) DeleteColumn(0);
  const unsigned* headings = gnssLayout ? kGnssHeadings : kTsHeadings;
  const int columns = gnssLayout ? 3 : 6;
  RECT client{};
  GetClientRect(&client);
  // Rounds up so that the default columns fill the whole width: 200 pixels over 3 columns give 67
  // each, not 66. It applies only to a column without a stored width.
  const int fallback = (client.right + columns - 1) / columns;
  CIniFile& settings = AllSitesIniFile();
  for (int column = 0; column < columns; ++column)
    InsertColumn(column, LoadResString(headings[column]), LVCFMT_LEFT,
                 settings.GetInt(kSection, WidthKey(column), fallback));
}

void CFSCalibrationPtListCtrl::SaveColumnWidths() {
  // Widths come from the live window, so this has to be called before the window is destroyed;
  // later calls write nothing.
  if (!GetSafeHwnd()) return;
  CIniFile& settings = AllSitesIniFile();
  const int columns = ColumnCount();
  for (int column = 0; column < columns; ++column) settings.WriteInt(kSection, WidthKey(column), GetColumnWidth(column));
}

void CFSCalibrationPtListCtrl::UpdateItemCount() {
  m_rowCount = m_rows ? static_cast<int>(m_rows->GetSize()) : 0;
  SetItemCountEx(m_rowCount);
}

// Needs a row array and a valid row. Column 0 shows the name even when the row is not in use,
// while an unchecked or empty value becomes the "---" text.
void CFSCalibrationPtListCtrl::GetCellText(int row, int col, CString& text, bool& checked) const {
  ZtRefPtr<CCalibrationPtNode> node = RefPtrArrayGetAt(*m_rows, row);
  const auto valueOrNone = [&](int cell) {
    checked = node->IsChecked(cell);
    text = node->GetText(cell);
    if (text.IsEmpty() || !checked) text = kNoValue;
  };
  if (col == 0) {
    checked = node->IsUsed();
    text = node->GetName();
  } else if (!m_gnssLayout && col == 1) {
    // In the total-station layout this column follows the used state of the whole row, and the row
    // of the set-up's reference point shows a fixed text in place of its value.
    checked = node->IsUsed();
    const CString reference = m_owner ? m_owner->SetupReferenceName() : CString();
    if (!reference.IsEmpty() && reference == node->GetName()) {
      text = LoadResString(kReferencePointText);
    } else {
      text = node->GetText(1);
      if (text.IsEmpty() || !checked) text = kNoValue;
    }
  } else {
    valueOrNone(col);
  }
  // Comes last so that it overrides every text chosen above, the name included. The boxes still
  // show the node's own flags.
  if (m_owner && !m_owner->HasEnoughPoints()) {
    text = kNoValue;
    checked = col == 0 ? node->IsUsed() : node->IsChecked(col);
  }
}

int CFSCalibrationPtListCtrl::CellImage(int row, int col) const {
  // A row not filled yet, or a column the node does not have, counts as a cell without a box.
  if (row < 0 || row >= static_cast<int>(m_cellImages.size())) return -1;
  const std::vector<int>& images = m_cellImages[static_cast<std::size_t>(row)];
  return col >= 0 && col < static_cast<int>(images.size()) ? images[static_cast<std::size_t>(col)] : -1;
}

void CFSCalibrationPtListCtrl::Refill() {
  DeleteAllItems();
  // Cleared together with the items, so that a row number means the same in both.
  m_cellImages.clear();
  if (!m_rows) return;
  const int rows = static_cast<int>(m_rows->GetSize());
  for (int row = 0; row < rows; ++row) {
    CCalibrationPtNode* node = m_rows->GetAt(row);
    m_cellImages.emplace_back(static_cast<std::size_t>(node->GetCellCount()), -1);
    for (int col = 0; col < node->GetCellCount(); ++col) {
      CString text;
      bool checked = false;
      GetCellText(row, col, text, checked);
      const bool checkable = col == 0 ? node->IsUsedCheckable() : node->IsCheckable(col);
      LVITEM item{};
      item.mask = LVIF_TEXT | LVIF_IMAGE;
      item.iItem = row;
      item.iSubItem = col;
      item.pszText = const_cast<LPWSTR>(text.GetString());
      // A cell that is not checkable gets -1 even when it is checked; otherwise the index is 1 or
      // 0.
      item.iImage = checkable ? (checked ? 1 : 0) : -1;
      m_cellImages.back()[static_cast<std::size_t>(col)] = item.iImage;
      // Column 0 creates the item; the other columns can only be set on an item that exists.
      if (col == 0)
        InsertItem(&item);
      else
        SetItem(&item);
    }
  }
}

void CFSCalibrationPtListCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  const int row = static_cast<int>(item->itemID);
  const int modeBefore = dc->SetBkMode(TRANSPARENT);
  const COLORREF textBefore = dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  RECT r = item->rcItem;
  // The item's state is not consulted, so a selected row is painted like the others.
  dc->FillSolidRect(&r, ::GetSysColor(COLOR_WINDOW));
  int cx = 0, cy = 0;
  if (m_smallImages.GetSafeHandle()) ::ImageList_GetIconSize(m_smallImages.GetSafeHandle(), &cx, &cy);
  const CDcTextMeasurer measurer(dc);
  int left = r.left;
  const int columns = ColumnCount();
  for (int column = 0; column < columns; ++column) {
    const int width = GetColumnWidth(column);
    RECT cell{left, r.top, left + width, r.bottom};
    left += width;
    // The list keeps one image per item: each cell's box comes from the fill's own table.
    const int image = CellImage(row, column);
    if (image >= 0 && cx > 0) {
      m_smallImages.Draw(dc, image, POINT{cell.left + kImageGap, cell.top + (cell.bottom - cell.top - cy) / 2},
                         ILD_NORMAL);
      // The text starts where the box ends: a box 16 wide is drawn from 2 to 18, and the cell's
      // left edge moves by 18.
      cell.left += cx + kImageGap;
    }
    CString shown = CString(u" ") + GetItemText(row, column);
    // Drawing uses DT_NOCLIP, so this shortening is what keeps a long text out of the next column.
    // It measures the width left after the box.
    FitTextWithEllipsis(shown, measurer, cell.right - cell.left);
    DrawTextNoPrefix(kOneLine | DT_LEFT, dc->GetSafeHdc(), shown, &cell);
  }
  dc->SetBkMode(modeBefore);
  dc->SetTextColor(textBefore);
}

LRESULT CFSCalibrationPtListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    int row = -1, column = -1;
    // A tap outside the cells is still reported, with 0xFFFF in both halves; row 3, column 2 is
    // sent as 0x00020003.
    if (!HitTestCell(point, &row, &column)) row = column = -1;
    const LPARAM cell = static_cast<LPARAM>((static_cast<DWORD>(column & 0xFFFF) << 16) | (row & 0xFFFF));
    if (CWnd* parent = GetParent()) parent->SendMessage(kMsgCellTapped, wParam, cell);
    // The base class does not see the press, so the list's own selection handling does not run.
    return 0;
  }
  if (message == WM_LBUTTONDBLCLK) return 0;
  return CEasyListCtrl::WindowProc(message, wParam, lParam);
}
