/*
 * Asks the application's version handlers for component versions, turns the answers into items the
 * user can open in a drawn list, and stores on OK whether version warnings are shown. The dialog
 * collects the items first, then sets up images, font and columns, and only then has the list
 * build its rows. The list keeps items apart from rows: a rebuild flattens the items into control
 * rows plus two vectors indexed by row, which tapping and drawing read. Those vectors must
 * therefore stay in step with the control's rows.
 */
#include "app/shell/about/SystemInfo.h"

#include <algorithm>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/TextLayout.h"
#include "app/foundation/values/NumberText.h"
#include "app/shell/services/FSApp.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/controls/ZtBitmap.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr unsigned kTitleText = 15219;
constexpr unsigned kReadingText = 15220;
constexpr unsigned kRequiredVersionText = 6888;
constexpr unsigned kComponentColumnText = 5011;
constexpr unsigned kVersionColumnText = 15476;
constexpr int kComponentColumnWidth = 100;
constexpr int kVersionColumnWidth = 120;
constexpr int kImageWidth = 12;
constexpr int kImageGap = 2;
constexpr DWORD kSubItemImages = 0x2;
constexpr unsigned kWesternCodePage = 1252;
constexpr int kListFont = 3;
// DT_NOCLIP lets text run past its rectangle, so DrawItem has to shorten each text to its cell
// before drawing with these flags.
constexpr UINT kOneLine = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP;

}  // namespace

// ---- CFSSystemInfoListCtrl -----------------------------------------------------------------------

CFSSystemInfoListCtrl::CFSSystemInfoListCtrl() { m_checkToggleHitMask = 0; }
CFSSystemInfoListCtrl::~CFSSystemInfoListCtrl() = default;

// Null is dropped here because ShowItems dereferences every entry unchecked. The new item gets no
// row until the next ShowItems.
void CFSSystemInfoListCtrl::AddItem(std::unique_ptr<CFSSystemInfoItem> item) {
  if (item) m_items.push_back(std::move(item));
}

CFSSystemInfoItem* CFSSystemInfoListCtrl::GetComponent(int index) const {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return nullptr;
  return m_items[static_cast<std::size_t>(index)].get();
}

int CFSSystemInfoListCtrl::RowItem(int row) const {
  if (row < 0 || row >= static_cast<int>(m_rowMap.size())) return -1;
  return m_rowMap[static_cast<std::size_t>(row)];
}

// Column 0's image is kept by the control itself, column 1's in m_secondImages. The one range
// check covers both vectors, since AddRow always extends them together.
int CFSSystemInfoListCtrl::RowImage(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(m_rowMap.size())) return -1;
  if (column == 1) return m_secondImages[static_cast<std::size_t>(row)];
  if (column != 0) return -1;
  LVITEM info{};
  info.mask = LVIF_IMAGE;
  info.iItem = row;
  if (!GetItem(&info)) return -1;
  return info.iImage;
}

int CFSSystemInfoListCtrl::AddRow(const CString& first, const CString& second, int firstImage, int secondImage,
                                  int item) {
  // Rows are only ever appended, so the new row's number equals the size of both vectors before
  // the push. A failed insert returns before touching them, which keeps the numbering aligned.
  const int row = InsertItem(GetItemCount(), first, firstImage);
  if (row < 0) return row;
  SetItemText(row, 1, second);
  m_rowMap.push_back(item);
  m_secondImages.push_back(secondImage);
  return row;
}

// Example: item 0 is open with two properties, item 1 is closed with one extra line. The five rows
// then have the row map 0, -1, -1, 1, -1 and the second images -1, -1, -1, -1, 2.
void CFSSystemInfoListCtrl::ShowItems() {
  DeleteAllItems();
  m_rowMap.clear();
  m_secondImages.clear();
  for (std::size_t index = 0; index < m_items.size(); ++index) {
    const CFSSystemInfoItem& item = *m_items[index];
    // An item without properties is never "closed", so it gets the same image as an open one.
    const bool closed = item.m_expandable && !item.m_expanded;
    AddRow(item.m_name, item.m_version, closed ? kImageClosed : kImageOpen, -1, static_cast<int>(index));
    if (item.m_expanded) {
      for (const CSystemProperty& property : item.m_properties) AddRow(property.name, property.value, -1, -1, -1);
    }
    // Outside the test for an open item on purpose: a version warning stays visible while its
    // component is closed.
    for (const CString& line : item.m_extraLines) AddRow(CString(), line, -1, kImageWarning, -1);
  }
  AutoSizeColumns();
}

void CFSSystemInfoListCtrl::AutoSizeColumns() {
  CEasyListCtrl::AutoSizeColumns();
  // Without column 1 there is nothing to widen. With a warning row present, column 1 gains 12 + 2
  // = 14 pixels, the room DrawItem takes from the text for the image; otherwise a text that just
  // fits would be cut with an ellipsis.
  if (!GetSafeHwnd() || ColumnCount() < 2) return;
  // The warning image stands before the text of column 1.
  if (std::find(m_secondImages.begin(), m_secondImages.end(), kImageWarning) != m_secondImages.end())
    SetColumnWidth(1, GetColumnWidth(1) + kImageWidth + kImageGap);
}

bool CFSSystemInfoListCtrl::OnTap(POINT point) {
  UINT flags = 0;
  const int row = HitTest(CPoint(point.x, point.y), &flags);
  // False hands the tap on to the base class, as WindowProc only swallows the message when this
  // returns true.
  if (row < 0 || (flags & static_cast<UINT>(kHitMask)) == 0) return false;
  const int index = RowItem(row);
  if (index < 0) return true;  // a row below an item
  CFSSystemInfoItem* item = GetComponent(index);
  if (!item || !item->m_expandable) return false;
  item->m_expanded = !item->m_expanded;
  // The rebuild leaves m_items alone and changes only the rows after this one, so `row` still
  // means the tapped item. Deleting the rows loses the selection, which is why it is set again
  // below.
  ShowItems();
  SetFocus();
  SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EnsureVisible(row, FALSE);
  return true;
}

LRESULT CFSSystemInfoListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The second of two quick taps arrives as a double click; handling it alike lets it close the
  // item the first one opened. The casts to short keep the sign of coordinates left of or above
  // the client area.
  if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) &&
      OnTap(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}))
    return 0;
  return CEasyListCtrl::WindowProc(message, wParam, lParam);
}

void CFSSystemInfoListCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  const int row = static_cast<int>(item->itemID);
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const COLORREF background = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  // The text is drawn over the filled background without a box of its own. The old mode and text
  // colour are put back at the end because the device context belongs to the caller.
  const int modeBefore = dc->SetBkMode(TRANSPARENT);
  const COLORREF textBefore = dc->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT r = item->rcItem;
  dc->FillSolidRect(&r, background);

  int cx = 0, cy = 0;
  // False when the image strip was not loaded; the texts then start at the cell's left edge in
  // both columns.
  const bool images = m_smallImages.GetSafeHandle() && ::ImageList_GetIconSize(m_smallImages.GetSafeHandle(), &cx, &cy);
  const CDcTextMeasurer measurer(dc);
  int left = r.left;
  const int columns = std::max(ColumnCount(), 1);
  for (int column = 0; column < columns; ++column) {
    const int width = GetColumnWidth(column);
    RECT cell{left, r.top, left + width, r.bottom};
    left += width;
    // Column 0 keeps the image's room on every row, so that the names line up.
    const int image = RowImage(row, column);
    if (images && (column == 0 || image >= 0)) {
      if (image >= 0)
        m_smallImages.Draw(dc, image, POINT{cell.left + kImageGap, cell.top + (cell.bottom - cell.top - cy) / 2},
                           selected ? ILD_FOCUS : ILD_NORMAL);
      // With 12 pixel images the text begins 2 + 12 = 14 pixels into the cell, and the width left
      // for the ellipsis below shrinks by the same amount.
      cell.left += kImageGap + cx;
    }
    CString shown = CString(u" ") + GetItemText(row, column);
    FitTextWithEllipsis(shown, measurer, cell.right - cell.left);
    DrawTextNoPrefix(kOneLine | DT_LEFT, dc->GetSafeHdc(), shown, &cell);
  }
  dc->SetBkMode(modeBefore);
  dc->SetTextColor(textBefore);
}

// ---- CFSSystemInfoDlg ----------------------------------------------------------------------------

CFSSystemInfoDlg::CFSSystemInfoDlg(CWnd* parent) : CFSDialog(kTemplateId, parent, true) {}

// Destroys the window while m_list and m_listFont still exist, since members are destroyed only
// after this body has run.
CFSSystemInfoDlg::~CFSSystemInfoDlg() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CFSSystemInfoDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  if (CKeyBar* bar = GetKeyBar()) bar->HideCancelKey();
  SetTitle(LoadResString(kTitleText).GetString());
  m_list.SubclassDlgItem(kListId, this);
  {
    // The inner scope ends the wait dialog as soon as the handlers have answered, before the list
    // is set up.
    CWaitDialog wait(LoadResString(kReadingText), false, 0, 100);
    FillList();
  }
  SetUpList();
  m_list.ShowItems();
  // The check box means the opposite of the setting: ShowWarning true gives 0, an empty box.
  // UpdateData(FALSE) then carries the value to the control through DoDataExchange.
  m_noWarning = gAllSites.VersionCheck.ShowWarning ? 0 : 1;
  UpdateData(FALSE);
  return TRUE;
}

// Items are added without clearing earlier ones, so a second call would list every component
// twice. Without an application object the list stays empty.
void CFSSystemInfoDlg::FillList() {
  CFSApp* app = GetFSApp();
  if (!app) return;
  for (int kind : kKinds) {
    CVersionHandler* handler = app->FindVersionHandler(kind);
    if (!handler) continue;
    CString name, version, required;
    const bool fits = handler->GetVersionInfo(name, version, required);
    if (version.IsEmpty() || required.IsEmpty()) continue;
    auto item = std::make_unique<CFSSystemInfoItem>();
    item->m_name = name;
    item->m_version = version;
    item->m_expandable = handler->GetProperties(item->m_properties);
    // A component that doesn't fit is still listed; it only gains a line naming the required
    // version.
    if (!fits) {
      CString line;
      line.Format(LoadResString(kRequiredVersionText).GetString(), required.GetString());
      item->m_extraLines.Add(line);
    }
    m_list.AddItem(std::move(item));
  }
}

void CFSSystemInfoDlg::SetUpList() {
  if (!m_list.GetSafeHwnd()) return;
  // Three images side by side, 12 pixels wide each; white is transparent.
  CBitmap strip;
  // If the bitmap can't be loaded the list simply has no images, which DrawItem allows for.
  if (AttachResourceBitmap(&strip, kImagesBitmap)) {
    BITMAP bm{};
    strip.GetBitmap(&bm);
    m_list.CreateSmallImageList(kImageWidth, std::max(1, static_cast<int>(bm.bmHeight)), 3);
    m_list.SmallImages().Add(static_cast<HBITMAP>(strip.GetSafeHandle()), RGB(255, 255, 255));
  }
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | kSubItemImages | LVS_EX_FULLROWSELECT);
  if (marvek::ProgramCodePage() != kWesternCodePage) {
    LOGFONT lf{};
    marvek::ui::AppFont(kListFont)->GetLogFont(&lf);
    // Held in a member because SetFont does not take ownership: the font must live as long as the
    // list and its header use it.
    m_listFont = std::make_unique<CFont>();
    if (m_listFont->CreateFontIndirect(&lf)) {
      m_list.SetFont(m_listFont.get());
      if (CHeaderCtrl* header = m_list.GetHeaderCtrl()) header->SetFont(m_listFont.get());
    }
  }
  // Both columns must exist before ShowItems, which writes the version into column 1 and then
  // sizes the columns.
  m_list.InsertColumn(0, LoadResString(kComponentColumnText), LVCFMT_LEFT, kComponentColumnWidth);
  m_list.InsertColumn(1, LoadResString(kVersionColumnText), LVCFMT_LEFT, kVersionColumnWidth);
}

void CFSSystemInfoDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Check(dx, kNoWarningCheck, m_noWarning);
}

void CFSSystemInfoDlg::OnOK() {
  // A failed exchange leaves the dialog open and the setting untouched.
  if (!UpdateData(TRUE)) return;
  SetSetting(gAllSites.VersionCheck.ShowWarning, m_noWarning == 0);
  EndDialog(IDOK);
}
