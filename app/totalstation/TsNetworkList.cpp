/*
 * Loads the machines' radio network list from a text file or the instrument, lets the user edit
 * it, and saves it to both. The list dialog reads the file in its constructor and works through
 * `m_shown`, which points at the file's list until a successful instrument read moves it to the
 * instrument's. Adding and editing go through the entry editor, which checks the input against the
 * same list and leaves the change to its caller. On saving, the chosen current network is stored
 * in the list first, then the file is written, and the instrument comes last.
 */
#include "app/totalstation/TsNetworkList.h"

#include <filesystem>
#include <string>

#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "common/files/IniFile.h"
#include "libs/stationlink/export/Stationlink.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/codepage/CodePages.h"
#include "platform/core/files/File.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/Controls.h"

namespace {
constexpr int kListView = 2641;
constexpr int kCurrentCombo = 1800;
constexpr int kReadButton = 2634, kAddButton = 1205, kEditButton = 1000, kDeleteButton = 1005;
constexpr int kEntryCombo = 1799, kEntryName = 1000;
// Bounds for numbers read from a file and for the current-network combo. The entry editor has its
// own, narrower range of 31 to 60, so a file can hold an entry the editor would not accept as it
// stands.
constexpr int kSmallestNetwork = 1, kLargestNetwork = 255;
constexpr std::size_t kInstrumentNetworks = 10;
constexpr int kWarningSound = 6;
constexpr unsigned kReadingText = 6971, kDifferingText = 6972, kNoInstrumentText = 6968, kReadNameText = 6969;
constexpr unsigned kReadDoneText = 6970, kTooManyText = 6966, kNoCurrentText = 6967, kEmptyListText = 21;
constexpr unsigned kOutOfRangeText = 6920, kTakenText = 6921, kNoneFreeText = 6922;
constexpr unsigned kNumberHeading = 6973, kNameHeading = 6974;
constexpr unsigned kFinishText = 5061, kSaveText = 5062;
constexpr char16_t kDisplaySection[] = u"Display";

// Takes one to four decimal digits with no sign; the length limit keeps the sum at 9999 or less.
// Leading zeros pass, so "0031" gives 31. `value` is also written when the number is out of range
// ("999" stores 999 and returns false), so callers must go by the result.
bool ParseNetwork(std::u16string_view field, int& value) {
  if (field.empty() || field.size() > 4) return false;
  int v = 0;
  for (char16_t c : field) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
  }
  value = v;
  return v >= kSmallestNetwork && v <= kLargestNetwork;
}

// Returns a view into the caller's text, valid as long as that text is.
std::u16string_view Trimmed(std::u16string_view s) {
  while (!s.empty() && (s.back() == u'\r' || s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  return s;
}

UINT CodePage() { return static_cast<UINT>(marvek::settings::SiteHooksInUse().ApplicationCodePage()); }

std::u16string Decode(const std::string& bytes) {
  // Empty input leaves early because the conversion call treats a length of zero as an error. The
  // first call below measures, the second converts. The explicit length means no terminating NUL
  // is counted, and a failed measurement gives an empty text.
  if (bytes.empty()) return std::u16string();
  const int n = MultiByteToWideChar(CodePage(), 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string text(static_cast<std::size_t>(n > 0 ? n : 0), u'\0');
  if (n > 0) MultiByteToWideChar(CodePage(), 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
  return text;
}

// The counterpart of Decode, using the same code page so that names survive a round trip through
// the file.
std::string Encode(const CString& text) {
  const int length = text.GetLength();
  if (length == 0) return std::string();
  const int n = WideCharToMultiByte(CodePage(), 0, text.GetString(), length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CodePage(), 0, text.GetString(), length, bytes.data(), n, nullptr, nullptr);
  return bytes;
}

std::filesystem::path FilePath(const CString& folder) {
  return std::filesystem::path(folder.ToUtf8()) / CString(kNetworkListFileName).ToUtf8();
}

CString Number(int n) {
  CString text;
  text.Format(u"%i", n);
  return text;
}

// Row 0 stands for `first`, so with 31 to 60 a selection of 45 becomes row 14. A number outside
// the range clears the selection with -1, which ComboNumber later reports as no number.
void FillCombo(HWND combo, int first, int last, int selected) {
  ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
  for (int n = first; n <= last; ++n) {
    const CString text = Number(n);
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
  }
  ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(selected >= first && selected <= last ? selected - first : -1),
                0);
}

// The number of a combo: its text when there is one, else its row counted from `first`.
int ComboNumber(HWND combo, int first) {
  const int length = ::GetWindowTextLength(combo);
  if (length > 0) {
    // One character more than the text, because GetWindowText also writes a terminating NUL; the
    // resize below drops it again.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    ::GetWindowText(combo, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    int value = 0;
    bool digits = !text.empty();
    for (char16_t c : text) digits = digits && c >= u'0' && c <= u'9';
    // At most five digits are converted, which keeps the value within an int. Other text, such as
    // "4a", gives -1, which the callers' range checks refuse.
    if (digits && text.size() < 6) {
      for (char16_t c : text) value = value * 10 + (c - u'0');
      return value;
    }
    return -1;
  }
  // Without a selection the row is negative and becomes -1. Row 14 counted from 31 gives 45.
  const LRESULT row = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
  return row < 0 ? -1 : static_cast<int>(row) + first;
}

void Warn(unsigned textId) {
  PlayNotifySound(kWarningSound);
  ShowMessageById(static_cast<int>(textId), MB_OK);
}
}  // namespace

void CRadioNetworkList::Add(const CString& name, int network) {
  // Nodes are held by pointer, so a reference to an entry stays valid when the vector grows.
  // Neither the name nor the number is checked for duplicates here; the entry editor does that for
  // numbers.
  auto node = std::make_unique<CRadioNetworkNode>();
  node->name = name;
  node->network = network;
  entries.push_back(std::move(node));
}

// ---- the file ----------------------------------------------------------------------------------------

void ParseNetworkListText(std::u16string_view text, CRadioNetworkList& list, int* differing) {
  list.entries.clear();
  list.current = -1;
  if (differing) *differing = 0;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = text.find(u'\n');
    std::u16string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    // A last line without a line feed is still handled: the search finds no end, the whole rest is
    // the line, and the remaining text becomes empty so that the loop stops.
    text = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end + 1);
    // From the right: the last two fields are the numbers, the rest is the name.
    const std::size_t second = line.rfind(u',');
    if (second == std::u16string_view::npos) continue;
    // For "Dozer, big,31,45" `second` is the comma before 45 and `firstComma` the one before 31,
    // leaving "Dozer, big" as the name. A line whose single comma is its first character finds
    // that same comma twice and is dropped by the next test.
    const std::size_t firstComma = line.rfind(u',', second == 0 ? 0 : second - 1);
    if (firstComma == std::u16string_view::npos || firstComma == second) continue;
    int network = 0, current = 0;
    if (!ParseNetwork(Trimmed(line.substr(firstComma + 1, second - firstComma - 1)), network) ||
        !ParseNetwork(Trimmed(line.substr(second + 1)), current))
      continue;
    // The first line with two good numbers sets the current network, even if its name is then
    // refused: ",31,45" yields 45 but no entry. Later lines are compared with it, so currents of
    // 45, 45 and 46 count one difference.
    if (first) {
      list.current = current;
      first = false;
    } else if (current != list.current && differing) {
      ++*differing;
    }
    // A name with a NUL character in it is no machine's name (as text it ends at the NUL).
    const std::u16string_view name = line.substr(0, firstComma);
    if (!name.empty() && name.find(u'\0') == std::u16string_view::npos)
      list.Add(CString(std::u16string(name).c_str()), network);
  }
}

bool ReadNetworkListFile(CRadioNetworkList& list, const CString& siteFolder, const CString& dataRoot) {
  list.entries.clear();
  list.current = -1;
  // The first file that can be read wins, even when no line in it is usable; the data root's file
  // is then not consulted. A missing or unreadable file moves on to the next folder.
  for (const CString& folder : {siteFolder, dataRoot}) {
    if (folder.IsEmpty()) continue;
    const std::filesystem::path path = FilePath(folder);
    std::string bytes;
    std::error_code exists;
    if (!std::filesystem::is_regular_file(path, exists) || !marvek::ReadWholeFile(path, bytes)) continue;
    CString status;
    status.Format(LoadResString(kReadingText), CString::FromUtf8(path.string()).GetString());
    BeginLoadStatus(status);
    int differing = 0;
    ParseNetworkListText(Decode(bytes), list, &differing);
    EndLoadStatus();
    // One message per differing line, shown after the load status has ended. Three such lines mean
    // three messages to confirm.
    for (int i = 0; i < differing; ++i) Warn(kDifferingText);
    return true;
  }
  return false;
}

// An empty list gives an empty text, so its current network is not kept in the file. `current`
// must be set beforehand: -1 would be written as "-1", which ParseNetwork refuses, and the lines
// would be lost on the next read.
std::u16string NetworkListText(const CRadioNetworkList& list) {
  std::u16string text;
  for (const auto& entry : list.entries) {
    CString line;
    line.Format(u"%s,%d,%d\r\n", entry->name.GetString(), entry->network, list.current);
    text += line.GetString();
  }
  return text;
}

bool WriteNetworkListFile(const CRadioNetworkList& list, const CString& siteFolder, const CString& dataRoot) {
  const std::string content = Encode(CString(NetworkListText(list).c_str()));
  // A folder that is empty is skipped and does not count as a failure.
  bool written = true;
  if (!siteFolder.IsEmpty()) {
    const std::filesystem::path site = FilePath(siteFolder);
    written = marvek::ReplaceFileAtomically(site, site.string() + ".tmp", content);
  }
  if (!dataRoot.IsEmpty()) {
    // The replacement below stands before `&& written`, so the root's copy is still attempted
    // after the site's write has failed, and the result reports either failure.
    const std::filesystem::path root = FilePath(dataRoot);
    std::error_code error;
    // The data root's copy is every site's default: it is written once and kept.
    if (!std::filesystem::exists(root, error))
      written = marvek::ReplaceFileAtomically(root, root.string() + ".tmp", content) && written;
  }
  return written;
}

// ---- the list view -----------------------------------------------------------------------------------

void CFSMachineListCtrl::Attach(CRadioNetworkList* list) {
  // The list is borrowed and must outlive its use here. Attaching again switches to another list,
  // and the columns are inserted once, when the window exists.
  m_list = list;
  if (!m_columns && GetSafeHwnd()) {
    RECT client{};
    GetClientRect(&client);
    // Room for the vertical scroll bar is left out. With 400 remaining, the default widths are 100
    // for the number and 300 for the name; stored widths take precedence.
    const int w = client.right - client.left - ::GetSystemMetrics(SM_CXVSCROLL);
    CIniFile& ini = AllSitesIniFile();
    const int first = ini.IsOpen() ? ini.GetInt(kDisplaySection, u"NwkListCol1", w / 4) : w / 4;
    const int second = ini.IsOpen() ? ini.GetInt(kDisplaySection, u"NwkListCol2", w - w / 4) : w - w / 4;
    InsertColumn(0, LoadResString(kNumberHeading), LVCFMT_LEFT, first);
    InsertColumn(1, LoadResString(kNameHeading), LVCFMT_LEFT, second);
    m_columns = true;
  }
  Refresh();
}

void CFSMachineListCtrl::Refresh() {
  if (!GetSafeHwnd()) return;
  DeleteAllItems();
  if (!m_list) return;
  // Rows are inserted in entry order because EditEntry and DeleteEntry use the selected row as an
  // index into `entries`.
  int row = 0;
  for (const auto& entry : m_list->entries) {
    InsertItem(row, Number(entry->network));
    SetItemText(row, 1, entry->name);
    ++row;
  }
}

// The first selected row, or -1 when there is none.
int CFSMachineListCtrl::SelectedRow() const { return GetNextItem(-1, LVNI_SELECTED); }

void CFSMachineListCtrl::SelectRow(int row) {
  // Selection and focus are states of the single rows, so the old ones are cleared before the new
  // row is marked.
  for (int i = 0; i < GetItemCount(); ++i) SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EnsureVisible(row, FALSE);
}

void CFSMachineListCtrl::OnDestroy() {
  // The widths are stored before the base class handles the destruction. Without columns there is
  // nothing to store, and the earlier settings stay.
  CIniFile& ini = AllSitesIniFile();
  if (m_columns && ini.IsOpen()) {
    ini.WriteInt(kDisplaySection, u"NwkListCol1", GetColumnWidth(0));
    ini.WriteInt(kDisplaySection, u"NwkListCol2", GetColumnWidth(1));
  }
  CEasyListCtrl::OnDestroy();
}

// ---- the entry editor --------------------------------------------------------------------------------

CFSEditRadioNetListEntryDlg::CFSEditRadioNetListEntryDlg(const CRadioNetworkList& list, const CRadioNetworkNode* entry,
                                                         CWnd* parent)
    : CFSDialog(kTemplateId, parent),
      m_name(entry ? entry->name : CString()),
      m_network(entry ? entry->network : 1),
      m_list(list),
      m_entry(entry) {}

bool CFSEditRadioNetListEntryDlg::LoadData(bool forward) {
  CFSDialog::LoadData(forward);
  // A new entry starts with network 1, which lies outside 31 to 60, so no row is selected and the
  // user has to choose one. The same happens with an existing entry outside that range.
  FillCombo(::GetDlgItem(GetSafeHwnd(), kEntryCombo), kFirstNetwork, kLastNetwork, m_network);
  SetDlgItemText(kEntryName, m_name);
  return true;
}

// `m_name` and `m_network` change only after the checks have passed, so the caller may take them
// over once the dialog ends with IDOK.
bool CFSEditRadioNetListEntryDlg::SaveData() {
  const int network = ComboNumber(::GetDlgItem(GetSafeHwnd(), kEntryCombo), kFirstNetwork);
  CString name;
  GetDlgItemText(kEntryName, name);
  if (network < kFirstNetwork || network > kLastNetwork) {
    PlayNotifySound(kWarningSound);
    CString text;
    text.Format(LoadResString(kOutOfRangeText), kFirstNetwork, kLastNetwork);
    ShowMessage(text.GetString(), MB_OK);
    return false;
  }
  // An unchanged entry is accepted before the duplicate check; otherwise an entry that already
  // shares its network with another could not be confirmed without changing it.
  if (m_entry && network == m_entry->network && name == m_entry->name) return true;
  // The edited entry is recognised by its address and left out, so changing just its name does not
  // collide with its own number.
  auto used = [&](int n) {
    for (const auto& e : m_list.entries)
      if (e.get() != m_entry && e->network == n) return true;
    return false;
  };
  if (used(network)) {
    int free = 0;
    // Finds the lowest free number: with 31, 32 and 34 in use it is 33. Unlike `used`, this counts
    // the edited entry's own number as taken, so that number is not proposed. Zero remains when
    // all thirty are in use.
    for (int n = kFirstNetwork; n <= kLastNetwork && !free; ++n) {
      bool any = false;
      for (const auto& e : m_list.entries) any = any || e->network == n;
      if (!any) free = n;
    }
    PlayNotifySound(kWarningSound);
    if (!free) {
      ShowMessageById(static_cast<int>(kNoneFreeText), MB_OK);
    } else {
      CString text;
      text.Format(LoadResString(kTakenText), free);
      ShowMessage(text.GetString(), MB_OK);
      ::SendMessage(::GetDlgItem(GetSafeHwnd(), kEntryCombo), CB_SETCURSEL, static_cast<WPARAM>(free - kFirstNetwork), 0);
    }
    return false;
  }
  m_name = name;
  m_network = network;
  return true;
}

// ---- the list dialog ---------------------------------------------------------------------------------

CFSNetworkRadioListDlg::CFSNetworkRadioListDlg(const CString& siteFolder, const CString& dataRoot, CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_siteFolder(siteFolder), m_dataRoot(dataRoot) {
  if (m_siteFolder.IsEmpty())
    if (CFSDocument* document = GetDocument()) m_siteFolder = document->GetCurrentSiteFolder();
  if (m_dataRoot.IsEmpty()) m_dataRoot = marvek::DocumentServicesInUse().GetDataRootFolder();
  // The result is not needed: without a file the list is empty and its current network -1.
  // Warnings about differing lines appear here, before the dialog is shown.
  ReadNetworkListFile(m_fileList, m_siteFolder, m_dataRoot);
  m_current = m_fileList.current;
}

BOOL CFSNetworkRadioListDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  // The control must be subclassed before Attach, which inserts the columns and rows only when
  // there is a window.
  m_listView.SubclassDlgItem(kListView, this);
  m_listView.Attach(m_shown);
  FillCombo(::GetDlgItem(GetSafeHwnd(), kCurrentCombo), kSmallestNetwork, kLargestNetwork, m_current);
  if (CKeyBar* keys = GetKeyBar()) keys->m_pOkKey->SetTextById(GetWizard() ? kFinishText : kSaveText, FALSE);
  return TRUE;
}

int CFSNetworkRadioListDlg::ChosenNetwork() { return ComboNumber(::GetDlgItem(GetSafeHwnd(), kCurrentCombo), 1); }

void CFSNetworkRadioListDlg::WarnTooMany() {
  // Ten entries pass, the eleventh warns. The flag limits the warning to once per dialog, though
  // both adding and saving ask for it.
  if (m_shown->entries.size() <= kInstrumentNetworks || m_warnedTooMany) return;
  m_warnedTooMany = true;
  Warn(kTooManyText);
}

void CFSNetworkRadioListDlg::ReadFromInstrument() {
  m_instrumentList.entries.clear();
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) {
    Warn(kNoInstrumentText);
    return;
  }
  RADIONETWORKLIST record{};
  if (!connection->GetRadioNetworkList(&record)) {
    if (!HandleTsFailure()) ShowMessage(connection->GetLastErrorText().GetString(), MB_OK);
    return;
  }
  // Bounded by the reported count and by ten, whichever is smaller. The instrument supplies
  // numbers without names, so names are made from the index, starting at 0.
  for (int i = 0; i < record.count && i < static_cast<int>(kInstrumentNetworks); ++i) {
    CString name;
    name.Format(LoadResString(kReadNameText), i);
    m_instrumentList.Add(name, record.networks[i]);
  }
  m_instrumentList.current = m_current = record.currentNetwork;
  FillCombo(::GetDlgItem(GetSafeHwnd(), kCurrentCombo), kSmallestNetwork, kLargestNetwork, m_current);
  ShowMessageById(static_cast<int>(kReadDoneText), MB_OK);
  // From here on adding, editing, deleting and saving work on the instrument's list. The file's
  // list stays in `m_fileList` unchanged, but saving replaces the site's file with the list shown.
  m_shown = &m_instrumentList;
  m_listView.Attach(m_shown);
}

void CFSNetworkRadioListDlg::AddEntry() {
  CFSEditRadioNetListEntryDlg editor(*m_shown, nullptr, this);
  if (editor.DoModal() != IDOK) return;
  m_shown->Add(editor.m_name, editor.m_network);
  m_listView.Refresh();
  WarnTooMany();
}

void CFSNetworkRadioListDlg::EditEntry() {
  const int row = m_listView.SelectedRow();
  if (row < 0 || row >= static_cast<int>(m_shown->entries.size())) return;
  CRadioNetworkNode& entry = *m_shown->entries[static_cast<std::size_t>(row)];
  // The entry itself is passed, not a copy, because the editor tells it from the others by
  // address.
  CFSEditRadioNetListEntryDlg editor(*m_shown, &entry, this);
  if (editor.DoModal() != IDOK) return;
  entry.name = editor.m_name;
  entry.network = editor.m_network;
  m_listView.Refresh();
  // Refresh has removed and reinserted the rows, which loses the selection.
  m_listView.SelectRow(row);
}

void CFSNetworkRadioListDlg::DeleteEntry() {
  const int row = m_listView.SelectedRow();
  if (row < 0 || row >= static_cast<int>(m_shown->entries.size())) return;
  const CRadioNetworkNode selected = *m_shown->entries[static_cast<std::size_t>(row)];
  auto& entries = m_shown->entries;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if ((*it)->network == selected.network || (*it)->name == selected.name) {
      entries.erase(it);
      break;
    }
  }
  m_listView.Refresh();
}

BOOL CFSNetworkRadioListDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kReadButton: ReadFromInstrument(); return TRUE;
      case kAddButton: AddEntry(); return TRUE;
      case kEditButton: EditEntry(); return TRUE;
      case kDeleteButton: DeleteEntry(); return TRUE;
      default: break;
    }
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

bool CFSNetworkRadioListDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  m_current = ChosenNetwork();
  if (m_current < kSmallestNetwork || m_current > kLargestNetwork) {
    Warn(kNoCurrentText);
    return false;
  }
  // Must come before the file is written, since the current network is part of each line.
  m_shown->current = m_current;
  WriteNetworkListFile(*m_shown, m_siteFolder, m_dataRoot);
  WarnTooMany();
  if (GetWizard() && m_shown->entries.empty()) {
    ShowMessageById(static_cast<int>(kEmptyListText), MB_OK);
    return false;
  }
  TSConnection* connection = CTsManager::CurrentConnection();
  // Without an instrument, saving ends with the files.
  if (!connection) return true;
  // The instrument takes ten networks: the first ten in list order.
  RADIONETWORKLIST record{};
  record.currentNetwork = m_current;
  std::size_t count = 0;
  for (const auto& entry : m_shown->entries) {
    // Stops before an eleventh number would be stored; with 13 entries the last three stay in the
    // file but are not sent.
    if (count == kInstrumentNetworks) break;
    record.networks[count++] = entry->network;
  }
  record.count = static_cast<int>(count);
  if (!connection->SetRadioNetworkList(&record)) {
    // Only a list the instrument took goes on to the machines.
    if (!HandleTsFailure()) ShowMessage(connection->GetLastErrorText().GetString(), MB_OK);
    return false;
  }
  return true;
}
