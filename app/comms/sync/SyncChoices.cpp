/*
 * Fills and drives the two lists around a synchronisation: the one where the operator settles what
 * happens to each file, and the one that shows the outcome. Both dialogs fill their list from the
 * engine's results as they start. The choices list works on the result entries themselves, so a
 * picked action needs no copying back. Beside them it keeps the actions first proposed, which
 * decide row order, reason, colour and menu, while the first column follows the current action. A
 * pick can carry over to the folders, and OK is held back while a row is still in conflict.
 */
#include "app/comms/sync/SyncChoices.h"

#include <algorithm>

#include "app/comms/sync/SyncEngine.h"
#include "app/comms/sync/SyncSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/TextLayout.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/SharedImages.h"
#include "app/ui/dialogs/TextViewers.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinUser.h"

namespace marvek::comms {

namespace {

constexpr unsigned kWesternCodePage = 1252;
// An extended list style that the choices list asks for; the report list passes 0 instead.
constexpr DWORD kSubItemImages = 0x2;
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kBlack = RGB(0, 0, 0), kGreen = RGB(0, 128, 0);
// Pixels of this grey in the bitmap become transparent in the image list.
constexpr COLORREF kImageMask = RGB(128, 128, 128);
constexpr int kMenuInset = 2;

// String ids. Some of them also serve as the reason texts that the choices list compares to pick a
// row's colour.
constexpr unsigned kTextNotDone = 66, kTextDone = 76, kTextConflict = 77, kTextUpToDate = 78,
                   kTextDeletedInService = 72, kTextDeletedOnDevice = 73, kTextConflictLeft = 86,
                   kTextReportTitle = 87, kTextChoicesTitle = 44000;
constexpr unsigned kChoicesHeadings[] = {68, 8093, 69, 70};
constexpr unsigned kReportHeadings[] = {67, 68, 69, 70};

// Label, reason and report text by action.
struct ActionTexts {
  FILESYNC_ACTION action;
  unsigned label, reason, report;
};
// The reason and the report of a deletion use the same two texts crosswise. A file deleted on the
// device (73) is proposed for deletion in the service, and the report then says it was deleted in
// the service (72). The label 0 of a conflict means that it has none.
constexpr ActionTexts kActionTexts[] = {
    {kSyncDownload, 82, 85, 75},       {kSyncUpload, 81, 84, 74},   {kSyncDeleteVltFile, 79, 73, 72},
    {kSyncDeleteDeviceFile, 80, 72, 73}, {kSyncConflict, 0, 77, 71}, {kSyncNone, 83, 78, 71},
};
// Fill makes one pass over the results for each entry here, so this is the order of the rows, and
// an action missing from it would get no row.
constexpr FILESYNC_ACTION kRowOrder[] = {kSyncConflict, kSyncDeleteVltFile, kSyncDeleteDeviceFile,
                                         kSyncUpload,   kSyncDownload,      kSyncNone};

// Null for an action that is not in the table; the three lookups further down turn that into text
// id 0.
const ActionTexts* TextsOf(FILESYNC_ACTION action) {
  for (const ActionTexts& t : kActionTexts)
    if (t.action == action) return &t;
  return nullptr;
}

// Id 0 stands for no text and gives an empty string without a resource lookup.
CString TextOr(unsigned id) { return id ? LoadResString(id) : CString(); }

// The action column's text: a conflict shows one blank.
CString Label(FILESYNC_ACTION action) { return action == kSyncConflict ? CString(u" ") : TextOr(SyncActionLabelText(action)); }

// Prepares either list for a fresh fill. The new styles are added to those already set, and old
// rows and columns are removed first, so a list can be filled again without doubling its columns.
void SetUpReportList(CEasyListCtrl& list, const unsigned (&headings)[4], DWORD extraStyles) {
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | extraStyles);
  // Other code pages get the program's own font. The header is a window of its own and has to be
  // given it separately.
  if (ProgramCodePage() != kWesternCodePage) {
    CFont* font = marvek::ui::AppFont(3);
    list.SetFont(font);
    if (CHeaderCtrl* header = list.GetHeaderCtrl()) header->SetFont(font);
  }
  list.DeleteAllItems();
  // Removes the first column until the call fails, which happens when none is left.
  while (list.DeleteColumn(0)) {
  }
  // The width of 60 is provisional; FitColumns sets the real ones once the rows are in.
  for (int column = 0; column < 4; ++column) list.InsertColumn(column, LoadResString(headings[column]), LVCFMT_LEFT, 60);
}

// The columns as wide as their texts, kept inside what the list shows: when they reach past its
// right edge, the file's name (the third column) stays whole, the second column narrowing to make
// room for it and for the start of the folder (its texts then end in an ellipsis), and the folder
// takes what is left, its text ending in an ellipsis too.
void FitColumns(CEasyListCtrl& list) {
  list.AutoSizeColumns();
  RECT client{};
  list.GetClientRect(&client);
  constexpr int kNarrowest = CEasyListCtrl::kCellMargin * 2;
  int widths[4];
  for (int column = 0; column < 4; ++column) widths[column] = list.GetColumnWidth(column);
  if (widths[0] + widths[1] + widths[2] + widths[3] <= client.right) return;
  // What the first two columns must give up so that the name and a minimal folder column fit. Say
  // the widths are 80, 150, 100 and 120, the list shows 300 and the minimum is 12: the excess is
  // 80 + 150 + 100 + 12 - 300 = 42. The second column drops to 108, the first keeps its 80, and
  // the folder gets the remaining 12.
  int excess = widths[0] + widths[1] + widths[2] + std::min(widths[3], kNarrowest) - client.right;
  for (const int column : {1, 0}) {
    // The excess is negative when the folder column alone can absorb the overflow, and then
    // nothing is taken. The inner max keeps the upper bound from falling below 0 for a column
    // already under the minimum, as clamp needs its bounds in order.
    const int taken = std::clamp(excess, 0, std::max(0, widths[column] - kNarrowest));
    widths[column] -= taken;
    excess -= taken;
  }
  // The folder takes the space left but keeps its minimum, so with a very long file name the
  // columns can still reach past the edge.
  widths[3] = std::max<int>(std::min(widths[3], kNarrowest), client.right - (widths[0] + widths[1] + widths[2]));
  for (int column = 0; column < 4; ++column) list.SetColumnWidth(column, widths[column]);
}

// Shared by both lists: the callers choose the first two texts and the image, while name and
// folder come from the entry. The other cells are set through the index that InsertItem returns.
void WriteRow(CEasyListCtrl& list, int row, const CString& first, const CString& second, const SyncFile& item,
              const ZtVLTSyncEngine& engine, int image) {
  const int index = list.InsertItem(row, first, image);
  list.SetItemText(index, 1, second);
  list.SetItemText(index, 2, item.GetName());
  list.SetItemText(index, 3, item.GetDisplayFolder(engine.DataRoot(), engine.GeoDataFolder()));
}

}  // namespace

// Like the two lookups after it, gives 0 for an unknown action, which the lists show as an empty
// cell.
unsigned SyncActionLabelText(FILESYNC_ACTION action) {
  const ActionTexts* t = TextsOf(action);
  return t ? t->label : 0;
}
unsigned SyncActionReasonText(FILESYNC_ACTION action) {
  const ActionTexts* t = TextsOf(action);
  return t ? t->reason : 0;
}
unsigned SyncActionReportText(FILESYNC_ACTION action) {
  const ActionTexts* t = TextsOf(action);
  return t ? t->report : 0;
}

// ---- the choices list ----

bool CFSVLTSyncList::Fill(SyncFileList& results, const ZtVLTSyncEngine& engine) {
  // Only the address is kept, and WriteRows and RemotePath use it later, so the engine must
  // outlive the list's use.
  m_engine = &engine;
  // The image list is built on the first fill and kept for later ones.
  if (!SmallImages().GetSafeHandle()) {
    if (CBitmap* images = marvek::ui::SharedBitmap(kImagesBitmap); images && images->GetSafeHandle()) {
      BITMAP bm{};
      images->GetBitmap(&bm);
      // The bitmap is a strip of images side by side: one 28 pixels wide holds 28 / 14 = 2. At
      // least one is assumed, even for a narrower bitmap.
      const int count = std::max(1, static_cast<int>(bm.bmWidth) / kImageWidth);
      CreateSmallImageList(kImageWidth, std::max(1, static_cast<int>(bm.bmHeight)), count);
      SmallImages().Add(static_cast<HBITMAP>(images->GetSafeHandle()), kImageMask);
    }
  }
  SetUpReportList(*this, kChoicesHeadings, kSubItemImages);
  m_items.clear();
  m_proposed.clear();
  m_folders.clear();
  m_selectedRow = -1;
  for (std::intptr_t i = 0; i < results.GetSize(); ++i)
    if (results[i]->isFolder) m_folders.emplace_back(results[i]);
  // Items and proposals are added in step, so one row number serves both. Within an action the
  // entries keep the order of the results.
  for (FILESYNC_ACTION action : kRowOrder) {
    for (std::intptr_t i = 0; i < results.GetSize(); ++i) {
      SyncFile* item = results[i];
      if (item->isFolder || item->action != action) continue;
      m_items.emplace_back(item);
      m_proposed.push_back(action);
    }
  }
  WriteRows();
  return true;
}

// Needs the engine set by Fill. Drawing is switched off while the rows are rebuilt, and the list
// is invalidated at the end because nothing was painted in between.
void CFSVLTSyncList::WriteRows() {
  SendMessage(WM_SETREDRAW, FALSE, 0);
  DeleteAllItems();
  for (std::size_t row = 0; row < m_items.size(); ++row) {
    const SyncFile& item = *m_items[row];
    const FILESYNC_ACTION proposed = m_proposed[row];
    // The label shows the current action, but reason and image come from the proposal, so a
    // rewrite after a change still tells why the file was listed.
    WriteRow(*this, static_cast<int>(row), Label(item.action),
             TextOr(SyncActionReasonText(proposed)), item, *m_engine, proposed == kSyncNone ? kNoImage : 0);
  }
  FitColumns(*this);
  SendMessage(WM_SETREDRAW, TRUE, 0);
  Invalidate();
}

// The proposal itself comes first, so the operator can return to it. A conflict cannot be kept and
// offers doing nothing, upload or download instead. An empty result means that the row has no
// menu.
std::vector<FILESYNC_ACTION> CFSVLTSyncList::MenuActions(FILESYNC_ACTION proposed) {
  switch (proposed) {
    case kSyncDownload: return {kSyncDownload, kSyncNone, kSyncDeleteVltFile};
    case kSyncUpload: return {kSyncUpload, kSyncNone, kSyncDeleteDeviceFile};
    case kSyncDeleteVltFile: return {kSyncDeleteVltFile, kSyncDownload, kSyncNone};
    case kSyncDeleteDeviceFile: return {kSyncDeleteDeviceFile, kSyncUpload, kSyncNone};
    case kSyncConflict: return {kSyncNone, kSyncUpload, kSyncDownload};
    default: return {};
  }
}

void CFSVLTSyncList::ShowActionMenu(int row) {
  if (row < 0 || row >= RowCount()) return;
  const FILESYNC_ACTION proposed = ProposedAction(row);
  // Built from the proposal, not the current action, so the same choices are offered however often
  // the row is changed.
  const std::vector<FILESYNC_ACTION> actions = MenuActions(proposed);
  if (actions.empty()) return;
  // The dialog owns the menu: it measures and draws the items.
  CWnd* owner = GetParent() ? GetParent() : this;
  CFSMenu menu(dynamic_cast<CFSDialog*>(owner));
  menu.CreatePopup();
  // Item ids start at 1, because TrackPopupMenu returns 0 when the menu is closed without a pick.
  for (std::size_t i = 0; i < actions.size(); ++i)
    menu.AppendItemById(static_cast<int>(i + 1), static_cast<int>(SyncActionLabelText(actions[i])));
  RECT bounds{};
  GetItemRect(row, &bounds, LVIR_BOUNDS);
  POINT at{bounds.left + kMenuInset, bounds.top};
  ClientToScreen(&at);
  const int picked = static_cast<int>(
      menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, owner));
  menu.DestroyMenu();
  SyncFile& item = RowItem(row);
  const FILESYNC_ACTION before = item.action;
  // Maps the id back to its action: on a row proposed for download, the second item returns 2 and
  // gives actions[1], kSyncNone. Without a pick the action stays as it was.
  if (picked >= 1 && picked <= static_cast<int>(actions.size())) item.action = actions[static_cast<std::size_t>(picked - 1)];
  SetItemText(row, 0, Label(item.action));
  // Folders matter only where the proposal was a deletion or a conflict. For a proposed upload or
  // download they keep their action.
  const bool foldersFollow =
      proposed == kSyncDeleteVltFile || proposed == kSyncDeleteDeviceFile || proposed == kSyncConflict;
  if (foldersFollow && item.action != before) PropagateToFolders(item);
}

// Before Fill has supplied an engine, the entry's own full path is used.
CString CFSVLTSyncList::RemotePath(const SyncFile& entry) const {
  return m_engine ? m_engine->GetSyncFileRemotePath(entry) : entry.GetFullPath();
}

void CFSVLTSyncList::PropagateToFolders(const SyncFile& item) {
  // A device item compares the device folders holding the two; a service item their remote paths.
  const CString itemPath = item.isLocal ? item.GetLocalFolder() : RemotePath(item);
  for (const ZtRefPtr<SyncFile>& folder : m_folders) {
    // Only folders still marked for deletion are changed; the others keep their action.
    if (folder->action != kSyncDeleteVltFile && folder->action != kSyncDeleteDeviceFile) continue;
    const CString folderPath = item.isLocal ? folder->GetLocalFolder() : RemotePath(*folder);
    // A folder matches when its path is the start of the item's path, ignoring case. The length
    // test comes first, so a longer folder path is passed over.
    if (itemPath.GetLength() >= folderPath.GetLength() &&
        itemPath.Left(folderPath.GetLength()).CompareNoCase(folderPath) == 0)
      folder->action = item.action;
  }
}

// The callers simply add or subtract 1 and leave the wrapping to this. With five rows, Down on row
// 4 asks for 5 and lands on 0, and Up on row 0 asks for -1 and lands on 4. An empty list is left
// alone.
void CFSVLTSyncList::SelectRow(int row) {
  const int count = GetItemCount();
  if (count == 0) return;
  if (row < 0) row = count - 1;
  if (row >= count) row = 0;
  // The neighbours are brought into view first and the row itself last, so the row wins when the
  // list is too low to show all three.
  if (row > 0) EnsureVisible(row - 1, FALSE);
  if (row + 1 < count) EnsureVisible(row + 1, FALSE);
  EnsureVisible(row, FALSE);
  ClearSelection();
  SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_selectedRow = row;
}

// Looks at the current actions, so a conflict already settled through the menu no longer counts
// although its reason still says so.
bool CFSVLTSyncList::SelectFirstConflict() {
  for (int row = 0; row < RowCount(); ++row) {
    if (RowItem(row).action != kSyncConflict) continue;
    SelectRow(row);
    return true;
  }
  return false;
}

// The colour is found from the reason text in the row, so it follows the proposal and does not
// change with a pick. The reasons of uploads and downloads match none of the tests and come out
// green.
COLORREF CFSVLTSyncList::GetCellTextColor(int item, int column) {
  (void)column;
  const CString reason = GetItemText(item, 1);
  if (reason.CompareNoCase(LoadResString(kTextConflict)) == 0) return kRed;
  if (reason.CompareNoCase(LoadResString(kTextDeletedInService)) == 0 ||
      reason.CompareNoCase(LoadResString(kTextDeletedOnDevice)) == 0)
    return kBlue;
  if (reason.CompareNoCase(LoadResString(kTextUpToDate)) == 0) return kBlack;
  return kGreen;
}

LRESULT CFSVLTSyncList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Claims the arrow keys and Tab, which the dialog would otherwise use to move the focus
    // between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetFocus();
      return 0;  // the release picks
    case WM_LBUTTONUP: {
      // The casts through short keep the sign, as coordinates can be negative when the button is
      // released outside the window.
      const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      int row = -1, column = -1;
      if (!HitTestCell(point, &row, &column)) return 0;
      SelectRow(row);
      if (column == 0) ShowActionMenu(row);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_UP || wParam == VK_DOWN) {
        // Before any selection the row is -1, so Down starts at the first row and Up, asking for
        // -2, at the last.
        SelectRow(m_selectedRow + (wParam == VK_UP ? -1 : 1));
        return 0;
      }
      if (wParam == VK_TAB) {  // Tab moves the selection down, Shift+Tab up
        SelectRow(m_selectedRow + ((::GetKeyState(VK_SHIFT) & 0x8000) != 0 ? -1 : 1));
        return 0;
      }
      break;
    default: break;
  }
  return CEasyListCtrl::WindowProc(message, wParam, lParam);
}

// ---- the report list ----

void CFSVLTSyncReportList::Fill(SyncFileList& results, const ZtVLTSyncEngine& engine) {
  m_results = &results;
  SetUpReportList(*this, kReportHeadings, 0);
  const CString notDone = LoadResString(kTextNotDone), done = LoadResString(kTextDone);
  int row = 0;
  // Two passes over the results, first for what was not done and then for the rest, with the row
  // number running on across both.
  for (bool doneGroup : {false, true}) {
    for (std::intptr_t i = 0; i < results.GetSize(); ++i) {
      const SyncFile& item = *results[i];
      if (item.isFolder) continue;
      // Conflicts and files with no action count as done, since there was nothing to carry out for
      // them; otherwise they would be listed in red as failures.
      const bool leftAlone = item.action == kSyncConflict || item.action == kSyncNone;
      if ((item.done || leftAlone) != doneGroup) continue;
      WriteRow(*this, row++, doneGroup ? done : notDone, TextOr(SyncActionReportText(item.action)), item, engine, -1);
    }
  }
  FitColumns(*this);
}

COLORREF CFSVLTSyncReportList::GetCellTextColor(int item, int column) {
  (void)column;
  return GetItemText(item, 0).CompareNoCase(LoadResString(kTextNotDone)) == 0 ? kRed : kGreen;
}

// ---- the dialogs ----

CFSVLTChoicesDlg::CFSVLTChoicesDlg(ZtVLTSyncEngine& engine) : CFSDialog(kTemplateId, nullptr), m_engine(engine) {}

// The data exchange runs again on each UpdateData, so the control is attached only while the list
// has no window yet. OnInitDialog makes the same test.
void CFSVLTChoicesDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  if (!m_list.GetSafeHwnd()) m_list.SubclassDlgItem(kList, this);
}

BOOL CFSVLTChoicesDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  CString device;
  ReadSyncConfigDeviceName(device);
  CString title;
  title.FormatMessage(kTextChoicesTitle, device);
  SetTitle(title.GetString());
  if (!m_list.GetSafeHwnd()) m_list.SubclassDlgItem(kList, this);
  m_list.Fill(m_engine.Results(), m_engine);
  m_list.SetFocus();
  // FALSE tells the dialog to leave the focus on the list, where it has just been set.
  return FALSE;
}

// The arm key only sets a flag; the next Enter uses it up and opens the selected row's menu
// instead of reaching the base class. The flag is cleared even when no row is selected.
bool CFSVLTChoicesDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  if (key == VK_TAB) return true;  // the list moved its selection when the key went down
  if (key == kArmKey) {
    m_menuArmed = true;
    return true;
  }
  if (key == VK_RETURN && m_menuArmed) {
    m_menuArmed = false;
    if (m_list.SelectedRow() >= 0) m_list.ShowActionMenu(m_list.SelectedRow());
    return true;
  }
  return CFSDialog::OnKey(key, repeat, flags);
}

// With a conflict left, its row is selected and a message shown, and the dialog stays open. The
// base class closes it only when every row has a settled action.
void CFSVLTChoicesDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_list.SelectFirstConflict()) {
    ShowMessageByIds(kTextConflictLeft, kTextConflict, MB_OK);
    return;
  }
  CFSDialog::OnOK();
}

// Uses the template and list control of the choices dialog; the difference lies in the list class
// attached to it.
CFSVLTReportDlg::CFSVLTReportDlg(CWnd* parent, ZtVLTSyncEngine& engine)
    : CFSDialog(CFSVLTChoicesDlg::kTemplateId, parent), m_engine(engine) {}

void CFSVLTReportDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  if (!m_list.GetSafeHwnd()) m_list.SubclassDlgItem(CFSVLTChoicesDlg::kList, this);
}

BOOL CFSVLTReportDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  SetTitle(LoadResString(kTextReportTitle).GetString());
  // The transfers are over by now, so there is nothing left to cancel. The dialog may have no key
  // bar.
  if (CKeyBar* keys = GetKeyBar()) keys->HideCancelKey();
  if (!m_list.GetSafeHwnd()) m_list.SubclassDlgItem(CFSVLTChoicesDlg::kList, this);
  m_list.Fill(m_engine.Results(), m_engine);
  return result;
}

}  // namespace marvek::comms
