/*
 * Lists one folder at a time, lets the user move through folders and drives, and ends with IDOK
 * once an existing file is chosen. Everything hangs on m_currentFolder, which ends in a separator
 * so that names can be appended directly; after changing it, Refresh must refill the list and
 * empty the name edit. The list rows hold pointers into m_entries, so both are cleared together,
 * rows first. The OK key and a double click on a file go through Validate, which stores
 * m_fileName. A new folder is made on disk first and renamed through the list's label editor.
 */
#include "app/ui/dialogs/FileDialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/util/AppBasics.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/SharedResources.h"
#include "app/foundation/files/IconHandle.h"
#include "platform/core/Time.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/core/locale/LocaleInfo.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

namespace {

namespace fs = std::filesystem;

// Texts.
enum : UINT {
  kTextTitle = 15007,
  kTextNameColumn = 15009,
  kTextSizeColumn = 15010,
  kTextTypeColumn = 15011,
  kTextDateColumn = 15012,
  kTextAllFiles = 15013,
  kTextDriveNotReady = 15014,
  kTextNewFolder = 15015,
  kTextNoSuchDrive = 15016,
  kTextFileNotFound = 15017,
  kTextFolderType = 15018,
  kTextExtensionType = 15019,  // "%s File" with the extension in capitals
  kTextPlainFileType = 15020,  // a file without extension
  kTextGigabytes = 13014,
  kTextKilobytes = 13015,
  kTextMegabytes = 13016,
};
// Type names of the extensions the program works with.
struct KnownType {
  const char16_t* extension;
  UINT text;
};
constexpr KnownType kKnownTypes[] = {{u"dxf", 15021}, {u"dwg", 15022}, {u"csv", 15024}, {u"txt", 15025},
                                     {u"zip", 15027}, {u"ini", 15028}};
// Icons: the buttons', then the pictures of the lists (in the image list in this order).
enum : UINT {
  kIconUp = 14079,
  kIconListView = 14081,
  kIconNewFolder = 14082,
  kIconDetailsView = 14083,
  kIconSmall = 14084,
  kIconFolder = 14085,
  kIconFile = 14086,
  kIconDrive = 14087,
  kIconCard = 14088,
};
enum Image : int { kImageFolder = 0, kImageFile, kImageDrive, kImageCard };
constexpr int kMaxName = 260;
constexpr char16_t kSeparator = u'/';

CString Text(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

CString Formatted(UINT id, const CString& argument) {
  CString text;
  text.Format(id, argument);
  return text;
}

// An empty text becomes "/", "/data" becomes "/data/", and a text that already ends in a separator
// is unchanged.
CString WithSeparator(CString folder) {
  if (folder.IsEmpty() || folder[folder.GetLength() - 1] != kSeparator) folder += kSeparator;
  return folder;
}

// A folder path in its plain form ("." and ".." resolved in the text, "/" separators, one at the end).
CString NormalFolder(const CString& folder) {
  // This works on the text alone and does not follow links: "/data/jobs/../maps" gives
  // "/data/maps/". A relative path stays relative.
  fs::path path = marvek::NativePath(folder).lexically_normal();
  return WithSeparator(marvek::PathToCString(path));
}

// The empty path is ruled out before the disk is asked; the same holds for IsFile.
bool IsFolder(const CString& path) { return !path.IsEmpty() && marvek::FolderExists(marvek::NativePath(path)); }
bool IsFile(const CString& path) { return !path.IsEmpty() && marvek::FileExists(marvek::NativePath(path)); }
bool Exists(const CString& path) { return IsFolder(path) || IsFile(path); }

// An empty prefix matches any text.
bool BeginsWithNoCase(const CString& text, const CString& prefix) {
  return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

// The units are decimal, in steps of 1000. 999 is shown without a unit and 1536 as 1.54 kilobytes;
// the unit is chosen before rounding, so 999999 gives 1000.00 kilobytes.
CString SizeText(std::int64_t bytes) {
  const double count = static_cast<double>(bytes);
  CString text;
  if (count < 1000.0)
    text.Format(u"%0.0f", count);
  else if (count < 1e6)
    text.Format(u"%0.2f %s", count / 1e3, Text(kTextKilobytes));
  else if (count < 1e9)
    text.Format(u"%0.2f %s", count / 1e6, Text(kTextMegabytes));
  else
    text.Format(u"%0.2f %s", count / 1e9, Text(kTextGigabytes));
  return text;
}

CString TypeText(const CString& name, bool isFolder) {
  if (isFolder) return Text(kTextFolderType);
  const int dot = name.ReverseFind(u'.');
  // A dot at the very start or end makes no extension, so ".profile" and "plan." count as plain
  // files. Otherwise the last dot decides: "a.tar.gz" has the extension "gz".
  if (dot <= 0 || dot == name.GetLength() - 1) return Text(kTextPlainFileType);
  CString extension = name.Mid(dot + 1);
  for (const KnownType& known : kKnownTypes)
    if (extension.CompareNoCase(known.extension) == 0) return Text(known.text);
  extension.MakeUpper();
  return Formatted(kTextExtensionType, extension);
}

// The local date in the user's short form, a blank, and the time as "hh':'mm':'ss tt".
CString DateText(std::int64_t modifiedNs) {
  // The division drops the fraction of a second. If the conversion to local time fails, the column
  // stays empty.
  const std::time_t seconds = static_cast<std::time_t>(modifiedNs / 1000000000);
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return CString();
  SYSTEMTIME time{};
  // std::tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 0 become 2024 and
  // 1.
  time.wYear = static_cast<WORD>(local.tm_year + 1900);
  time.wMonth = static_cast<WORD>(local.tm_mon + 1);
  time.wDayOfWeek = static_cast<WORD>(local.tm_wday);
  time.wDay = static_cast<WORD>(local.tm_mday);
  time.wHour = static_cast<WORD>(local.tm_hour);
  time.wMinute = static_cast<WORD>(local.tm_min);
  time.wSecond = static_cast<WORD>(local.tm_sec);
  const marvek::LocaleInfo locale = marvek::UserLocale();
  return CString(marvek::FormatDatePicture(time, locale.shortDate, locale) + u" " +
                 marvek::FormatTimePicture(time, u"hh':'mm':'ss tt", locale));
}

// A name a folder can take: not empty, not "." or "..", none of the characters that cannot stand
// in a file name on the systems the data travels to.
bool IsValidFolderName(const CString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return false;
  for (const char16_t ch : {u'/', u'\\', u':', u'*', u'?', u'"', u'<', u'>', u'|'})
    if (name.Find(ch) >= 0) return false;
  return true;
}

// mkdir with the errno of a failure (0 on success).
int MakeFolder(const CString& path) {
  // mkdir makes a single level, so the parent must exist, and the process's umask reduces the
  // 0777. errno is read straight after the failure, before another call can change it.
  if (::mkdir(marvek::NativePath(path).c_str(), 0777) == 0) return 0;
  return errno;
}

}  // namespace

// ---- construction -------------------------------------------------------------------------------

bool& CFSFileDialog::DetailsViewSetting() {
  // One value shared by all file dialogs of the run: the constructor copies it and the destructor
  // writes the last view back.
  static bool details = false;
  return details;
}

CString& CFSFileDialog::LastFolder() {
  // Written only when a file was chosen in a dialog without an initial folder, so a folder preset
  // by a caller does not replace it.
  static CString folder;
  return folder;
}

CFSFileDialog::CFSFileDialog(const CString& defaultExtension, const CString& filter, CWnd* parent)
    : CFSDialog(kTemplateId, parent, true),
      m_defaultExtension(defaultExtension),
      m_filter(filter.IsEmpty() ? Text(kTextAllFiles) : filter),
      m_detailsView(DetailsViewSetting()) {
  // Nothing is chosen at the start, so the OK key stays hidden until a row is clicked or the name
  // edit has text.
  if (GetKeyBar()) GetKeyBar()->HideOkKey();
}

CFSFileDialog::~CFSFileDialog() { DetailsViewSetting() = m_detailsView; }

// ---- opening ------------------------------------------------------------------------------------

BOOL CFSFileDialog::OnInitDialog() {
  // The base class runs first: it moves the controls below the title bar and creates the key bar's
  // window.
  CFSDialog::OnInitDialog();
  // The preset folder wins, then the folder of the last choice, then the data root. LastFolder
  // needs no normalising, as it was copied from m_currentFolder.
  if (!m_initialFolder.IsEmpty())
    m_currentFolder = NormalFolder(m_initialFolder);
  else if (!LastFolder().IsEmpty())
    m_currentFolder = LastFolder();
  else
    m_currentFolder = NormalFolder(GetDataRootFromMainWindow());
  // A folder given as "." normalises to "./", which names no place under a drive, so the root is
  // taken instead.
  if (m_currentFolder.IsEmpty() || m_currentFolder == u"./") m_currentFolder = CString(u"/");
  SetTitle(m_title.IsEmpty() ? Text(kTextTitle) : m_title);

  m_upButton.SubclassDlgItem(kUpButton, this);
  m_newFolderButton.SubclassDlgItem(kNewFolderButton, this);
  m_listButton.SubclassDlgItem(kListViewButton, this);
  m_detailsButton.SubclassDlgItem(kDetailsViewButton, this);
  m_smallIcon.SubclassDlgItem(kSmallIcon, this);
  m_folderLabel.SubclassDlgItem(kFolderLabel, this);
  m_list.SubclassDlgItem(kFileList, this);
  m_typeCombo.SubclassDlgItem(kTypeCombo, this);
  m_driveCombo.SubclassDlgItem(kDriveCombo, this);
  m_nameEdit.SubclassDlgItem(kNameEdit, this);
  const std::pair<CCustomIconButton*, UINT> buttons[] = {
      {&m_upButton, kIconUp}, {&m_newFolderButton, kIconNewFolder}, {&m_listButton, kIconListView},
      {&m_detailsButton, kIconDetailsView}};
  for (const auto& [button, icon] : buttons)
    if (button->GetSafeHwnd()) button->SetIcon(marvek::ui::SharedIcon(icon)->Handle());
  if (m_smallIcon.GetSafeHwnd())
    m_smallIcon.SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(marvek::ui::SharedIcon(kIconSmall)->Handle()), 0);
  if (m_folderLabel.GetSafeHwnd()) m_folderLabel.SetFont(marvek::ui::AppFont(8));
  m_nameEdit.SetLimitText(kMaxName);

  m_list.CreateSmallImageList(16, 16, 4);
  // AddListItem and OnDrawItem pick pictures by the Image values, so this order must match that
  // enum; swapping two icons here would swap them in the lists.
  for (const UINT icon : {kIconFolder, kIconFile, kIconDrive, kIconCard})
    m_list.SmallImages().Add(marvek::ui::SharedIcon(icon)->Handle());
  m_list.InsertColumn(0, Text(kTextNameColumn), LVCFMT_LEFT, 120);
  m_list.InsertColumn(1, Text(kTextSizeColumn), LVCFMT_RIGHT, 60);
  m_list.InsertColumn(2, Text(kTextTypeColumn), LVCFMT_LEFT, 80);
  m_list.InsertColumn(3, Text(kTextDateColumn), LVCFMT_LEFT, 120);
  // The view style is settled before the first Refresh.
  ApplyViewStyle();

  FillTypeCombo();
  // False means that no drive at all is ready, so there is nothing to list and the dialog closes
  // as cancelled.
  if (!FillDriveCombo()) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  Refresh();
  return TRUE;
}

void CFSFileDialog::FillTypeCombo() {
  m_patterns.RemoveAll();
  m_typeCombo.ResetContent();
  const int length = m_filter.GetLength();
  int at = 0;
  while (at < length) {
    // The filter is a run of "description|patterns|" pairs. For "Drawings|*.dxf;*.dwg|" the bars
    // are at 8 and 20, giving the description of 8 characters and the 11 characters from position
    // 9; then at becomes 21, the length, and the loop ends.
    const int descriptionEnd = m_filter.Find(u'|', at);
    if (descriptionEnd < 0 || descriptionEnd == length - 1) break;
    const int patternsEnd = m_filter.Find(u'|', descriptionEnd + 1);
    // A pair without its closing bar is dropped.
    if (patternsEnd < 0) break;
    m_typeCombo.AddString(m_filter.Mid(at, descriptionEnd - at));
    // Combo and m_patterns grow together, so the selected index serves for both. This needs the
    // combo to keep the order of adding.
    m_patterns.Add(m_filter.Mid(descriptionEnd + 1, patternsEnd - descriptionEnd - 1));
    at = patternsEnd + 1;
  }
  m_currentType = 0;
  m_typeCombo.SetCurSel(0);
}

// ---- drives -------------------------------------------------------------------------------------

void CFSFileDialog::LoadDrives() {
  m_drives.clear();
  // The root is always entry 0, so m_drives is not empty after this call and DriveIndexOf finds a
  // drive for any path that starts with "/".
  m_drives.push_back(Drive{CString(u"C:"), CString(u"/"), CString(), false});
  CStringArray cards;
  ListRemovableDrives(cards);
  // The limit keeps the letters within the alphabet: with one drive present the next is D, and
  // with 23 present it is Z, the 24th entry.
  for (INT_PTR i = 0; i < cards.GetSize() && m_drives.size() < 24; ++i) {
    Drive drive;
    drive.letter.Format(u"%c:", static_cast<char16_t>(u'D' + (m_drives.size() - 1)));
    drive.root = WithSeparator(cards[i]);
    // The label is the last part of the mount path: "/media/card/" loses its final separator and
    // yields "card".
    CString label = drive.root.Left(drive.root.GetLength() - 1);
    drive.label = label.Mid(label.ReverseFind(kSeparator) + 1);
    drive.card = true;
    m_drives.push_back(drive);
  }
}

// The longest matching root wins: "/media/card/jobs/" matches both "/" and "/media/card/", and the
// second is taken. As roots end in a separator, "/media/card2/" does not match that card. The
// result is -1 if no root fits.
int CFSFileDialog::DriveIndexOf(const CString& folder) const {
  int best = -1;
  int bestLength = -1;
  const CString path = WithSeparator(folder);
  for (std::size_t i = 0; i < m_drives.size(); ++i) {
    const CString& root = m_drives[i].root;
    if (root.GetLength() > bestLength && path.Left(root.GetLength()) == root) {
      best = static_cast<int>(i);
      bestLength = root.GetLength();
    }
  }
  return best;
}

bool CFSFileDialog::FillDriveCombo() {
  m_driveCombo.SendMessage(WM_SETREDRAW, FALSE, 0);
  m_driveCombo.ResetContent();
  LoadDrives();
  for (std::size_t i = 0; i < m_drives.size(); ++i) {
    CString text = m_drives[i].letter + u"\\";
    if (!m_drives[i].label.IsEmpty()) text += CString(u" ") + m_drives[i].label;
    const int item = m_driveCombo.AddString(text);
    // The item carries its index in m_drives, which ChangeDrive and OnDrawItem read back.
    m_driveCombo.SetItemData(item, i);
  }
  m_driveCombo.SendMessage(WM_SETREDRAW, TRUE, 0);
  int index = std::max(0, DriveIndexOf(m_currentFolder));
  // When the current folder's drive is not ready, the first ready drive replaces it and
  // m_currentFolder moves to its root. On false, the folder and the current drive are left as they
  // were.
  if (!IsDriveReady(m_drives[static_cast<std::size_t>(index)].root)) {
    index = -1;
    for (std::size_t i = 0; i < m_drives.size() && index < 0; ++i)
      if (IsDriveReady(m_drives[i].root)) index = static_cast<int>(i);
    if (index < 0) return false;
    m_currentFolder = m_drives[static_cast<std::size_t>(index)].root;
  }
  m_driveCombo.SetCurSel(index);
  m_currentDriveIndex = index;
  m_currentDrive = m_drives[static_cast<std::size_t>(index)].letter;
  return true;
}

bool CFSFileDialog::IsCurrentDriveReady() const {
  const int index = DriveIndexOf(m_currentFolder);
  if (index < 0) return false;
  // The root itself must still be there: a mount point left behind by a card taken out is not the
  // card.
  const Drive& drive = m_drives[static_cast<std::size_t>(index)];
  return IsFolder(drive.root) && IsDriveReady(drive.root);
}

void CFSFileDialog::ShowDriveNotReady(const CString& letter) {
  ShowMessage(Formatted(kTextDriveNotReady, letter), MB_OK | MB_ICONEXCLAMATION);
  // This rebuilds m_drives. The letter may be a reference into that vector, so it must not be used
  // after this call.
  FillDriveCombo();
}

// True means that the letter is known, even if the drive was not ready and the user has been told
// so. False leaves the message about an unknown drive to the caller.
bool CFSFileDialog::SwitchToDrive(const CString& letter) {
  for (std::size_t i = 0; i < m_drives.size(); ++i) {
    if (m_drives[i].letter.CompareNoCase(letter) != 0) continue;
    if (!IsFolder(m_drives[i].root) || !IsDriveReady(m_drives[i].root)) {
      ShowDriveNotReady(m_drives[i].letter);
      // The loop must not go on here, since ShowDriveNotReady has rebuilt the vector it walks
      // over.
      return true;
    }
    m_driveCombo.SetCurSel(static_cast<int>(i));
    m_currentDriveIndex = static_cast<int>(i);
    m_currentDrive = m_drives[i].letter;
    m_currentFolder = m_drives[i].root;
    Refresh();
    return true;
  }
  return false;
}

void CFSFileDialog::ChangeDrive() {
  const int item = m_driveCombo.GetCurSel();
  if (item < 0) return;
  const std::size_t index = m_driveCombo.GetItemData(item);
  if (index >= m_drives.size()) return;
  SwitchToDrive(m_drives[index].letter);
}

// ---- the listing --------------------------------------------------------------------------------

void CFSFileDialog::Refresh() {
  if (m_folderLabel.GetSafeHwnd()) m_folderLabel.SetWindowText(m_currentFolder);
  FillList();
  // A name left over from the former folder must not be taken for one in the new folder.
  SetNameEditText(CString());
}

void CFSFileDialog::ClearList() {
  // The rows go before the entries, because their item data points at them. The naming state goes
  // too, as m_namingItem is a row number.
  m_list.DeleteAllItems();
  m_entries.clear();
  m_namingFolder = false;
  m_namingItem = -1;
}

CFSFileDialog::Entry* CFSFileDialog::EntryAt(int item) {
  // Covers -1, which the list gives for no selection or a click beside the rows. The pointer
  // returned is valid until the next ClearList.
  if (item < 0 || item >= m_list.GetItemCount()) return nullptr;
  return reinterpret_cast<Entry*>(m_list.GetItemData(item));
}

int CFSFileDialog::AddListItem(const CString& name, bool isFolder, const CString& size, const CString& type,
                               const CString& date) {
  const int item = m_list.InsertItem(m_list.GetItemCount(), name, isFolder ? kImageFolder : kImageFile);
  if (item < 0) return item;
  // Each entry is allocated on its own, so the address stored in the row stays valid when the
  // vector grows.
  m_entries.push_back(std::make_unique<Entry>(Entry{name, isFolder}));
  m_list.SetItemData(item, reinterpret_cast<DWORD_PTR>(m_entries.back().get()));
  // Only the details view fills these columns, which is why SetView lists the folder again.
  if (m_detailsView) {
    m_list.SetItemText(item, 1, size);
    m_list.SetItemText(item, 2, type);
    m_list.SetItemText(item, 3, date);
  }
  return item;
}

void CFSFileDialog::FillList() {
  marvek::CWaitCursor wait;
  ClearList();
  m_currentDriveIndex = std::max(0, DriveIndexOf(m_currentFolder));
  if (static_cast<std::size_t>(m_currentDriveIndex) < m_drives.size())
    m_currentDrive = m_drives[static_cast<std::size_t>(m_currentDriveIndex)].letter;
  // Checked before reading, since a card may have been taken out since the last listing. The list
  // then stays empty.
  if (!IsCurrentDriveReady()) {
    ShowDriveNotReady(m_currentDrive);
    return;
  }
  m_list.SendMessage(WM_SETREDRAW, FALSE, 0);
  const fs::path folder = marvek::NativePath(m_currentFolder);
  // Folders go into the list at once, so they stand before the files whatever their names.
  for (const marvek::FolderEntry& entry : marvek::ListFolder(folder, "*", marvek::kListFolders)) {
    if (!entry.isFolder) continue;
    AddListItem(CString::FromUtf8(entry.name), true, CString(), TypeText(CString(), true), CString());
  }
  std::vector<marvek::FolderEntry> files;
  if (m_currentType >= 0 && m_currentType < m_patterns.GetSize()) {
    CString patterns = m_patterns[m_currentType];
    int at = 0;
    // Splits at semicolons: "*.dxf;*.dwg" has length 11 and gives the ranges 0 to 5 and 6 to 11;
    // then at is 12 and the loop ends. Blanks around a pattern are trimmed and empty patterns are
    // skipped.
    while (at <= patterns.GetLength()) {
      int end = patterns.Find(u';', at);
      if (end < 0) end = patterns.GetLength();
      CString pattern = patterns.Mid(at, end - at);
      pattern.Trim();
      if (!pattern.IsEmpty())
        for (marvek::FolderEntry& entry : marvek::ListFolder(folder, pattern.ToUtf8(), marvek::kListFiles))
          if (!entry.isFolder) files.push_back(std::move(entry));
      at = end + 1;
    }
  }
  // The files were collected pattern by pattern, so they need one common order. Names that compare
  // equal keep the order in which they were found.
  std::stable_sort(files.begin(), files.end(), [](const marvek::FolderEntry& a, const marvek::FolderEntry& b) {
    return marvek::CompareNamesNoCase(a.name, b.name) < 0;
  });
  for (const marvek::FolderEntry& entry : files) {
    const CString name = CString::FromUtf8(entry.name);
    AddListItem(name, false, SizeText(entry.size), TypeText(name, false), DateText(entry.modifiedNs));
  }
  m_list.AutoSizeColumns();
  m_list.SendMessage(WM_SETREDRAW, TRUE, 0);
  // Nothing was drawn while redrawing was off, so the whole list is marked for painting.
  m_list.Invalidate();
  ShowOkKey(false);
}

void CFSFileDialog::SetView(bool details) {
  // Pressing the button of the present view does not read the folder again.
  if (m_detailsView == details) return;
  m_detailsView = details;
  ApplyViewStyle();
  Refresh();
}

void CFSFileDialog::ApplyViewStyle() {
  m_list.ModifyStyle(LVS_TYPEMASK, m_detailsView ? LVS_REPORT : LVS_LIST);
  m_list.SendMessage(WM_SIZE, 0, 0);  // the list lays its header out again: shown in the details view only
  m_list.Invalidate();
}

// ---- folders ------------------------------------------------------------------------------------

void CFSFileDialog::UpOneFolder() {
  const int index = DriveIndexOf(m_currentFolder);
  // Going up stops at the drive's own root, so on a card the user does not climb out of its mount
  // point.
  if (index >= 0 && m_currentFolder == m_drives[static_cast<std::size_t>(index)].root) return;  // at a drive root
  if (m_currentFolder.GetLength() < 2) return;
  // The final separator is removed to find the one before it: "/data/jobs/" becomes "/data/jobs",
  // the separator is at 5, and the first 6 characters, "/data/", remain.
  const CString withoutLast = m_currentFolder.Left(m_currentFolder.GetLength() - 1);
  const int separator = withoutLast.ReverseFind(kSeparator);
  if (separator < 0) return;
  m_currentFolder = m_currentFolder.Left(separator + 1);
  SetNameEditText(CString());
  ShowOkKey(false);
  Refresh();
}

void CFSFileDialog::OpenFolder(const CString& folder) {
  m_currentFolder = NormalFolder(folder);
  // The folder may lie on another drive than before, so the drive combo follows it. If no drive
  // fits, the former selection stays.
  const int index = DriveIndexOf(m_currentFolder);
  if (index >= 0) {
    m_currentDriveIndex = index;
    m_currentDrive = m_drives[static_cast<std::size_t>(index)].letter;
    m_driveCombo.SetCurSel(index);
  }
  Refresh();
}

void CFSFileDialog::NewFolder() {
  SetNameEditText(CString());
  ShowOkKey(false);
  const CString base = Text(kTextNewFolder);
  int count = 0;
  // The count of rows beginning with the base text gives the first number to try. With two such
  // rows the name gets "(2)", then "(3)" if that folder exists, and so on; with none, the bare
  // text is used.
  for (int item = 0; item < m_list.GetItemCount(); ++item)
    if (BeginsWithNoCase(m_list.GetItemText(item, 0), base)) ++count;
  CString name = base;
  if (count > 0) {
    for (int number = count;; ++number) {
      name.Format(u"%s (%d)", base, number);
      if (!IsFolder(m_currentFolder + name)) break;
    }
  }
  // Made here, not through the file operations: a name taken by anything fails with its error.
  if (const int error = MakeFolder(m_currentFolder + name)) {
    std::string text = marvek::ErrorText(error);
    // If the system has no text for the error, its number is shown.
    ShowMessage(text.empty() ? CString::FromUtf8(std::to_string(error)) : CString::FromUtf8(text),
                MB_OK | MB_ICONERROR);
    return;
  }
  // The list must have the focus before a label edit can start.
  m_list.SetFocus();
  const int item = AddListItem(name, true, CString(), TypeText(name, true), CString());
  if (item < 0) return;
  m_list.EnsureVisible(item, FALSE);
  // Set before EditLabel, because LVN_BEGINLABELEDIT arrives during that call and is refused
  // unless these two match the row.
  m_namingFolder = true;
  m_namingItem = item;
  m_list.EditLabel(item);
}

BOOL CFSFileDialog::EndNaming(const NMLVDISPINFO& info) {
  const int item = info.item.iItem;
  Entry* entry = EntryAt(item);
  // Cleared before any exit, so that a cancelled or refused name also ends the naming state.
  m_namingFolder = false;
  m_namingItem = -1;
  // A null text means that the edit was cancelled; the folder keeps the name it was made with.
  if (!entry || !info.item.pszText) return FALSE;
  CString name(info.item.pszText);
  if (name.CompareNoCase(m_oldName) == 0 || !entry->isFolder) return FALSE;
  name.Trim();
  if (name.IsEmpty() || !IsValidFolderName(name)) return FALSE;
  // The new name is taken first, so that a name in use leaves the folder as it was.
  if (MakeFolder(m_currentFolder + name) != 0) return FALSE;
  // rmdir removes only an empty folder. If something has been put into the old one meanwhile, it
  // stays and the new folder is taken away again.
  if (::rmdir(marvek::NativePath(m_currentFolder + m_oldName).c_str()) != 0) {
    ::rmdir(marvek::NativePath(m_currentFolder + name).c_str());
    return FALSE;
  }
  // Entry and row must agree, since a double click opens the entry's name while OnOK reads the
  // row's text.
  entry->name = name;
  m_list.SetItemText(item, 0, name);
  return FALSE;  // the label is set above, trimmed
}

// ---- the name edit and the OK key ---------------------------------------------------------------

CString CFSFileDialog::NameEditText() {
  CString text;
  if (m_nameEdit.GetSafeHwnd()) m_nameEdit.GetWindowText(text);
  return text;
}

void CFSFileDialog::SetNameEditText(const CString& text) {
  if (m_nameEdit.GetSafeHwnd()) m_nameEdit.SetWindowText(text);
}

void CFSFileDialog::ShowOkKey(bool show) {
  CKeyBar* bar = GetKeyBar();
  if (!bar) return;
  if (show)
    bar->ShowOkKey();
  else
    bar->HideOkKey();
}

// True means that m_fileName is set and the dialog may end. Input that names a folder or drive
// moves the listing there and returns false, as does input that is refused.
bool CFSFileDialog::Validate() {
  CString name = NameEditText();
  name.Trim();
  if (name.IsEmpty()) return false;
  if (name == u"..") {
    UpOneFolder();
    return false;
  }
  if (name == u".") return false;
  if (name == u"\\" || name == u"/") {
    const int index = std::max(0, DriveIndexOf(m_currentFolder));
    OpenFolder(m_drives[static_cast<std::size_t>(index)].root);
    return false;
  }
  // Accepts "d:", "d:\" and "d:/"; a longer text such as "d:/x" is treated as a name further down.
  const bool driveName = (name.GetLength() == 3 && name[1] == u':' && (name[2] == u'\\' || name[2] == u'/')) ||
                         (name.GetLength() == 2 && name[1] == u':');
  if (driveName) {
    const CString letter = name.Left(2);
    if (!SwitchToDrive(letter)) {
      CString upper = letter;
      upper.MakeUpper();
      ShowMessage(Formatted(kTextNoSuchDrive, upper), MB_OK | MB_ICONEXCLAMATION);
    }
    return false;
  }
  // The name in the current folder, as a full path, and both without a separator at the end.
  // (A name not starting with "/" is no full path: it is never looked up in the process's folder.)
  auto lookUp = [this](const CString& text) {
    if (Exists(m_currentFolder + text)) return m_currentFolder + text;
    if (text.Left(1) == u"/" && Exists(text)) return text;
    return CString();
  };
  CString found = lookUp(name);
  const char16_t last = name[name.GetLength() - 1];
  // Tries again without the last separator, so "jobs\" finds the folder "jobs". A lone separator
  // was dealt with above.
  if (found.IsEmpty() && (last == u'\\' || last == u'/') && name.GetLength() > 1) {
    const CString trimmed = name.Left(name.GetLength() - 1);
    found = lookUp(trimmed);
    if (!found.IsEmpty()) name = trimmed;
  }
  // A name without a dot may get the extension of the first pattern: with "*.dxf;*.dwg", "plan"
  // becomes "plan.dxf" if that file exists, and ".dwg" is not tried. The file then wins over a
  // folder called "plan", because found is replaced.
  if (name.Find(u'.') < 0 && m_currentType >= 0 && m_currentType < m_patterns.GetSize()) {
    CString pattern = m_patterns[m_currentType];
    const int semicolon = pattern.Find(u';');
    if (semicolon >= 0) pattern = pattern.Left(semicolon);
    pattern.Trim();
    const int dot = pattern.ReverseFind(u'.');
    const CString extension = dot >= 0 ? pattern.Mid(dot) : CString();
    if (!extension.IsEmpty() && extension != u".*" && IsFile(m_currentFolder + name + extension)) {
      name += extension;
      found = m_currentFolder + name;
    }
  }
  if (!found.IsEmpty() && IsFolder(found)) {
    OpenFolder(found);
    return false;
  }
  // The file must be in the current folder, whatever lookUp found elsewhere.
  if (!IsFile(m_currentFolder + name)) {
    ShowMessage(Formatted(kTextFileNotFound, name), MB_OK | MB_ICONERROR);
    return false;
  }
  // Stored without the folder, possibly with the extension added above.
  m_fileName = name;
  return true;
}

void CFSFileDialog::OnOK() {
  // During a label edit OK must not open or choose anything.
  if (m_namingFolder) return;
  const int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
  // A selected row goes before the typed text. Validate reads the name edit again, and if it
  // refuses, the text is selected for retyping.
  const CString name = selected >= 0 ? m_list.GetItemText(selected, 0) : NameEditText();
  if (name.IsEmpty()) return;
  if (IsFolder(m_currentFolder + name)) {
    OpenFolder(m_currentFolder + name);
    return;
  }
  if (!IsFile(m_currentFolder + name)) return;
  if (Validate()) {
    if (m_initialFolder.IsEmpty()) LastFolder() = m_currentFolder;
    EndDialog(IDOK);
    return;
  }
  if (m_nameEdit.GetSafeHwnd()) m_nameEdit.SetSel(0, -1);
}

// ---- messages -----------------------------------------------------------------------------------

BOOL CFSFileDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  switch (id) {
    case kUpButton:
      if (code == BN_CLICKED) UpOneFolder();
      return TRUE;
    case kNewFolderButton:
      if (code == BN_CLICKED) NewFolder();
      return TRUE;
    case kListViewButton:
      if (code == BN_CLICKED) SetView(false);
      return TRUE;
    case kDetailsViewButton:
      if (code == BN_CLICKED) SetView(true);
      return TRUE;
    case kTypeCombo:
      if (code == CBN_SELCHANGE) {
        // No selection is reported as -1 and is treated as the first type.
        m_currentType = std::max(0, m_typeCombo.GetCurSel());
        Refresh();
      }
      return TRUE;
    case kDriveCombo:
      if (code == CBN_SELCHANGE) ChangeDrive();
      return TRUE;
    default: break;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

BOOL CFSFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (hdr->idFrom != kFileList) return CFSDialog::OnNotify(wParam, lParam, result);
  switch (hdr->code) {
    case LVN_ITEMCHANGED: {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      // Only a row gaining a state counts, as a row losing its selection also sends this. While a
      // folder is being named the edit stays as it is.
      if ((change->uChanged & LVIF_STATE) && change->uNewState != 0 && !m_namingFolder)
        if (Entry* entry = EntryAt(change->iItem)) SetNameEditText(entry->name);
      break;
    }
    case NM_CLICK: {
      const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
      const CString text = click->iItem >= 0 ? m_list.GetItemText(click->iItem, 0) : CString();
      if (text.IsEmpty()) {
        SetNameEditText(CString());
        ShowOkKey(false);
      } else {
        ShowOkKey(true);
        // A click on a folder shows the OK key but does not write the name here, unlike a click on
        // a file.
        if (Entry* entry = EntryAt(click->iItem); entry && !entry->isFolder) SetNameEditText(entry->name);
      }
      break;
    }
    case NM_DBLCLK: {
      const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
      Entry* entry = EntryAt(click->iItem);
      if (!entry || m_namingFolder) break;
      if (entry->isFolder) {
        // Opening refills the list and frees this entry, so it must not be used afterwards; the
        // path is a new string built before that.
        OpenFolder(m_currentFolder + entry->name);
      } else {
        SetNameEditText(entry->name);
        if (Validate()) {
          if (m_initialFolder.IsEmpty()) LastFolder() = m_currentFolder;
          EndDialog(IDOK);
        }
      }
      break;
    }
    case LVN_BEGINLABELEDIT: {
      const auto* info = reinterpret_cast<const NMLVDISPINFO*>(lParam);
      // Only the row that NewFolder has just added may be edited; a result of TRUE refuses the
      // edit for any other row.
      const bool allowed = m_namingFolder && info->item.iItem == m_namingItem;
      if (allowed) {
        // EndNaming needs the old name to compare with and to remove the first folder.
        m_oldName = m_list.GetItemText(info->item.iItem, 0);
        if (CEdit* editor = m_list.GetEditControl()) editor->SetLimitText(kMaxName);
      }
      *result = allowed ? FALSE : TRUE;
      return TRUE;
    }
    case LVN_ENDLABELEDIT:
      *result = EndNaming(*reinterpret_cast<const NMLVDISPINFO*>(lParam));
      return TRUE;
    default: break;
  }
  return CFSDialog::OnNotify(wParam, lParam, result);
}

BOOL CFSFileDialog::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) {
    const UINT key = static_cast<UINT>(msg->wParam);
    if (key == VK_RETURN && m_namingFolder) {
      // The typed name is taken: the editor ends when the list takes the focus back.
      m_list.SetFocus();
      return TRUE;
    }
    if (key == VK_RETURN) {
      // Enter on a selected folder opens it at once and is not passed on, so the OK key does not
      // act on it a second time.
      if (Entry* entry = EntryAt(m_list.GetNextItem(-1, LVNI_SELECTED)); entry && entry->isFolder) {
        OpenFolder(m_currentFolder + entry->name);
        return TRUE;
      }
    }
    // Backspace goes up only from the list; in the name edit it still deletes a character.
    if (key == VK_BACK && ::GetFocus() == m_list.GetSafeHwnd()) {
      UpOneFolder();
      return TRUE;
    }
  }
  const BOOL handled = CFSDialog::PreTranslateMessage(msg);
  // Checked after every message that gets this far, which is how typed text brings up the OK key.
  // Emptying the edit does not hide the key here.
  if (!NameEditText().IsEmpty()) ShowOkKey(true);
  return handled;
}

LRESULT CFSFileDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Lets a sender of this message have the folder read again.
  if (message == kMsgRefreshListing) {
    Refresh();
    return 0;
  }
  return CFSDialog::WindowProc(message, wParam, lParam);
}

void CFSFileDialog::OnDestroy() {
  // The rows go first, while the entries they point to still exist.
  if (m_list.GetSafeHwnd()) m_list.DeleteAllItems();
  m_entries.clear();
  CFSDialog::OnDestroy();
}

void CFSFileDialog::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  // An item id of -1 means that there is no item to draw, as in an empty combo.
  if (static_cast<UINT>(id) != kDriveCombo || item->itemID == static_cast<UINT>(-1)) {
    CFSDialog::OnDrawItem(id, item);
    return;
  }
  CDC* dc = CDC::FromHandle(item->hDC);
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  RECT r = item->rcItem;
  dc->FillSolidRect(&r, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const std::size_t index = m_driveCombo.GetItemData(static_cast<int>(item->itemID));
  if (index < m_drives.size()) {
    const int image = m_drives[index].card ? kImageCard : kImageDrive;
    // Centres the 16 pixel picture in the row: in a row 20 high it starts 2 below the top. The
    // text begins at 20, which leaves a gap of 3 after the picture.
    m_list.SmallImages().Draw(dc, image, POINT{r.left + 1, r.top + (r.bottom - r.top - 16) / 2}, ILD_NORMAL);
  }
  CString text;
  m_driveCombo.GetLBText(static_cast<int>(item->itemID), text);
  RECT textRect{r.left + 20, r.top, r.right, r.bottom};
  const int mode = dc->SetBkMode(TRANSPARENT);
  const COLORREF colour = dc->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  ::DrawText(dc->GetSafeHdc(), text.GetString(), -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // The device context belongs to the caller, so its colour and mode are put back.
  dc->SetTextColor(colour);
  dc->SetBkMode(mode);
}
