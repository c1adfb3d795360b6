// The open and save dialogs over the folder listing.

#include "platform/ui/dialogs/FileDialog.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/WideChar.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/ui/controls/Controls.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kOpenTitle = 31419;
constexpr unsigned kSaveTitle = 31420;
constexpr unsigned kLookIn = 31421;
constexpr unsigned kFileNameText = 31422;
constexpr unsigned kTypesLabel = 31423;
constexpr unsigned kNotFound = 31424;      // "%s\nFile not found."
constexpr unsigned kFolderMissing = 31425;  // "%s\nThe folder does not exist."
constexpr unsigned kReplace = 31426;       // "%s already exists.\nDo you want to replace it?"
constexpr unsigned kOkText = 31405;
constexpr unsigned kCancelText = 31406;
// The dialog's client area on a desktop.
constexpr int kFullWidth = 440, kFullHeight = 330;

std::u16string Text(unsigned id) {
  CString text;
  text.LoadString(id);
  return text.GetString();
}

CString Formatted(unsigned id, const CString& argument) {
  CString format, text;
  format.LoadString(id);
  text.Format(format.GetString(), argument);
  return text;
}

// Each UTF-16 unit is lowered on its own, so the length never changes. Matches relies on that when
// it compares sizes before characters.
std::u16string Lower(std::u16string text) {
  for (char16_t& c : text) c = static_cast<char16_t>(towlower(c));
  return text;
}

// PathOf and TextOf are the bridge between the two forms of a path: UTF-16 in the dialog's strings
// and controls, UTF-8 inside fs::path. Going through them both ways keeps names outside ASCII
// intact.
fs::path PathOf(const CString& text) { return fs::path(marvek::Utf16ToUtf8(text.GetString())); }
CString TextOf(const fs::path& path) { return CString(marvek::Utf8ToUtf16(path.string()).c_str()); }

// A missing folder refused with a message: true when it exists.
bool FolderThere(const fs::path& folder, const CString& shown) {
  if (marvek::FolderExists(folder)) return true;
  ::ShowMessage(Formatted(kFolderMissing, shown).GetString(), MB_OK | MB_ICONEXCLAMATION);
  return false;
}

}  // namespace

inline namespace marvek_platform {

// Splits the filter string into m_filters; no window exists yet. DoModal later lays out the
// controls, OnInitDialog fills them, and OnCommand and OnOK lead to Choose, which sets m_path.
// Null strings are taken as empty ones.
CFileDialog::CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension, LPCWSTR fileName, DWORD flags,
                         LPCWSTR filter, CWnd* parent)
    : m_open(openFileDialog),
      m_defaultExtension(defaultExtension ? defaultExtension : u""),
      m_initialName(fileName ? fileName : u"") {
  m_pParentWnd = parent;
  m_ofn.Flags = flags;
  // Pairs of description and patterns up to the empty field.
  std::vector<std::u16string> fields;
  std::u16string field;
  for (const char16_t* c = filter ? filter : u""; *c; ++c) {
    if (*c == u'|') {
      fields.push_back(field);
      field.clear();
    } else {
      field.push_back(*c);
    }
  }
  // A filter string may end without "|", as in "Text|*.txt": the last field is then still in hand
  // and is added here.
  if (!field.empty()) fields.push_back(field);
  // "Text Files|*.TXT|All Files|*.*||" gives the fields "Text Files", "*.TXT", "All Files", "*.*"
  // and an empty one. The loop takes the pairs at 0 and 2 and stops at 4, which has no partner. A
  // description without patterns is dropped the same way.
  for (std::size_t i = 0; i + 1 < fields.size() && !fields[i].empty(); i += 2) {
    Filter f{CString(fields[i].c_str()), {}};
    std::u16string pattern;
    // The ";" added at the end closes the last pattern, so "*.TXT;*.LOG" yields both "txt" and
    // "log" without a separate step after the loop.
    for (char16_t c : fields[i + 1] + u";") {
      if (c != u';') {
        pattern.push_back(c);
        continue;
      }
      // Only what follows the last dot counts: "*.*" becomes "*", and "*.tar.gz" becomes "gz",
      // which is also how Matches cuts a file name. A pattern without a dot is kept whole.
      const std::size_t dot = pattern.rfind(u'.');
      std::u16string ext = dot == std::u16string::npos ? pattern : pattern.substr(dot + 1);
      if (!ext.empty()) f.extensions.push_back(Lower(ext));
      pattern.clear();
    }
    m_filters.push_back(std::move(f));
  }
  // There must be at least one filter: ChosenFilter clamps its index to size - 1 and has no answer
  // for an empty list.
  if (m_filters.empty()) m_filters.push_back({CString(u"*.*"), {u"*"}});
}

CString CFileDialog::GetFileName() const { return TextOf(PathOf(m_path).filename()); }

// The template is built on each call, so a title put in m_ofn after construction still counts, and
// the layout follows the screen as it is now.
INT_PTR CFileDialog::DoModal() {
  DialogTemplate t;
  t.caption = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : Text(m_open ? kOpenTitle : kSaveTitle);
  // The desktop's size, or as much of it as a smaller screen (a field computer's) leaves below the
  // caption: the list takes what the screen lacks, the controls keep their sizes. The margins are
  // 10 pixels all round the client area.
  const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN) - 2;
  const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN) - ::GetSystemMetrics(SM_CYCAPTION) - 2;
  // A metric of zero or less falls back to the full size. On a screen 240 pixels wide, w is 238:
  // the file name box runs from 115 to 143 and the OK button from 153 to 228, which leaves the
  // margin of 10.
  const int w = screenWidth > 0 ? std::min(kFullWidth, screenWidth) : kFullWidth;
  const int h = screenHeight > 0 ? std::min(kFullHeight, screenHeight) : kFullHeight;
  t.width = w;
  t.height = h;
  t.Add(0, u"Static", WS_VISIBLE, 10, 12, 80, 16, Text(kLookIn));
  t.Add(kFolder, u"Static", WS_VISIBLE, 95, 12, w - 105, 16);
  t.Add(kEntries, u"ListBox", WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 10, 34, w - 20, h - 110);
  t.Add(kFileNameLabel, u"Static", WS_VISIBLE, 10, h - 63, 100, 16, Text(kFileNameText));
  t.Add(kFileName, u"Edit", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 115, h - 66, w - 210, 22);
  t.Add(IDOK, u"Button", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, w - 85, h - 67, 75, 23, Text(kOkText));
  t.Add(0, u"Static", WS_VISIBLE, 10, h - 30, 100, 16, Text(kTypesLabel));
  // The 120 is the height with the list dropped down; closed, the box takes up one row only.
  t.Add(kFilters, u"ComboBox", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 115, h - 33, w - 210, 120);
  t.Add(IDCANCEL, u"Button", WS_VISIBLE | WS_TABSTOP, w - 85, h - 34, 75, 23, Text(kCancelText));
  SetTemplate(std::move(t));
  return CDialog::DoModal();
}

BOOL CFileDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  std::error_code error;
  // An empty initial folder counts as none given. The error_code form of current_path reports a
  // failure by an empty path instead of throwing.
  const fs::path start = m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir ? fs::path(marvek::Utf16ToUtf8(m_ofn.lpstrInitialDir))
                                                                           : fs::current_path(error);
  m_folder = TextOf(start);
  HWND filters = ::GetDlgItem(m_hWnd, kFilters);
  for (const Filter& f : m_filters) ::SendMessage(filters, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.GetString()));
  // The index is 1-based and the combo box 0-based. Anything out of range, such as 0 or 3 with two
  // filters, selects the first. This has to come before Fill, which asks the combo box for the
  // filter.
  const DWORD index = m_ofn.nFilterIndex >= 1 && m_ofn.nFilterIndex <= m_filters.size() ? m_ofn.nFilterIndex : 1;
  ::SendMessage(filters, CB_SETCURSEL, index - 1, 0);
  SetDlgItemText(kFileName, m_initialName.GetString());
  Fill();
  OnInitDone();
  // The keyboard starts in the file name, its text selected, so that a name typed replaces it.
  HWND name = ::GetDlgItem(m_hWnd, kFileName);
  ::SetFocus(name);
  ::SendMessage(name, EM_SETSEL, 0, -1);
  // FALSE tells the dialog manager that the focus has been set here; with TRUE it would move it to
  // the first control that takes the Tab key.
  return FALSE;
}

// With nothing selected the combo box answers CB_ERR (-1), which the clamp turns into the first
// filter.
const CFileDialog::Filter& CFileDialog::ChosenFilter() const {
  const int chosen = static_cast<int>(::SendMessage(::GetDlgItem(m_hWnd, kFilters), CB_GETCURSEL, 0, 0));
  return m_filters[static_cast<std::size_t>(std::clamp(chosen, 0, static_cast<int>(m_filters.size()) - 1))];
}

// A name without a dot has an empty extension and, since the constructor stores no empty ones,
// matches only "*". The sizes are compared first so that std::equal cannot run past the end of
// ext. Only the name's side is lowered; the filter's side already is.
bool CFileDialog::Matches(const Filter& filter, std::u16string_view name) {
  const std::size_t dot = name.rfind(u'.');
  const std::u16string_view ext = dot == std::u16string_view::npos ? std::u16string_view() : name.substr(dot + 1);
  return std::any_of(filter.extensions.begin(), filter.extensions.end(), [&](const std::u16string& e) {
    return e == u"*" || (e.size() == ext.size() && std::equal(e.begin(), e.end(), ext.begin(), [](char16_t lower, char16_t c) {
                           return lower == static_cast<char16_t>(towlower(c));
                         }));
  });
}

// Rebuilds the list from m_folder and the chosen filter, so both must be set before the call. The
// list box is not a sorting one: rows stay as added, with "[..]" first, then the folders, then the
// files.
void CFileDialog::Fill() {
  SetDlgItemText(kFolder, m_folder.GetString());
  HWND list = ::GetDlgItem(m_hWnd, kEntries);
  // Filled without drawing, then drawn once: a folder may hold thousands of files, listed by
  // names and kinds alone.
  ::SendMessage(list, WM_SETREDRAW, FALSE, 0);
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
  const fs::path folder = PathOf(m_folder);
  // The root of a file system reports itself as its own parent, so has_parent_path alone would
  // still offer "[..]" there.
  if (folder.has_parent_path() && folder != folder.root_path())
    ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"[..]"));
  const std::vector<marvek::FolderEntry> entries =
      marvek::ListFolder(folder, "*", marvek::kListFiles | marvek::kListFolders | marvek::kListNamesOnly);
  std::u16string text;
  // One listing is walked twice, folders first and files after. The filter applies to files only,
  // so a folder can be reached under any filter.
  for (const auto& e : entries)
    if (e.isFolder) {
      text = u"[" + marvek::Utf8ToUtf16(e.name) + u"]";
      ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
  const Filter& filter = ChosenFilter();
  for (const auto& e : entries) {
    if (e.isFolder) continue;
    text = marvek::Utf8ToUtf16(e.name);
    if (Matches(filter, text)) ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  ::SendMessage(list, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(list, nullptr, TRUE);
}

std::vector<CString> CFileDialog::GetEntries() const {
  std::vector<CString> entries;
  HWND list = ::GetDlgItem(m_hWnd, kEntries);
  const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char16_t buffer[512] = {};
    // A row too long for the buffer is returned as an empty string rather than skipped, so that an
    // index in the result is still the row in the list.
    if (::SendMessage(list, LB_GETTEXTLEN, i, 0) < 511) ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer));
    entries.emplace_back(buffer);
  }
  return entries;
}

// Takes a list row and a typed name alike: "[docs]" and "docs" both lead to docs below the folder
// shown, "[..]" and ".." to its parent. An absolute path replaces the folder when joined with "/".
// On false nothing has changed, so OnOK can go on to treat the name as a file.
bool CFileDialog::Enter(const CString& name, bool typed) {
  CString folderName = name;
  if (folderName.GetLength() >= 2 && folderName[0] == u'[' && folderName[folderName.GetLength() - 1] == u']')
    folderName = folderName.Mid(1, folderName.GetLength() - 2);
  fs::path target = folderName == u".." ? PathOf(m_folder).parent_path() : PathOf(m_folder) / PathOf(folderName);
  if (!marvek::FolderExists(target)) return false;
  std::error_code error;
  // Resolves "." and ".." parts and links, so the path shown does not grow with each step. If that
  // fails, the path is used as joined.
  const fs::path canonical = fs::weakly_canonical(target, error);
  m_folder = TextOf(error ? target : canonical);
  if (typed) SetDlgItemText(kFileName, u"");
  Fill();
  OnFolderChange();
  return true;
}

void CFileDialog::HideControl(int id) { ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE); }

void CFileDialog::SetControlText(int id, LPCWSTR text) { SetDlgItemText(id, text); }

// m_path is set here alone, so GetPathName does not change when the dialog is cancelled.
void CFileDialog::Choose(const CString& path) {
  m_path = path;
  EndDialog(IDOK);
}

BOOL CFileDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  HWND list = ::GetDlgItem(m_hWnd, kEntries);
  if (id == kEntries && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
    // Selecting a file copies its name to the name box. A double click does so too and then calls
    // OnOK, which reads the name back from that box. Selecting a folder leaves the box alone; only
    // a double click opens it.
    const int row = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
    if (row < 0) return TRUE;
    char16_t buffer[512] = {};
    if (::SendMessage(list, LB_GETTEXTLEN, row, 0) < 511) ::SendMessage(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(buffer));
    const CString text(buffer);
    const bool folder = text.GetLength() >= 2 && text[0] == u'[';
    if (code == LBN_DBLCLK && folder) Enter(text, false);
    else if (!folder) SetDlgItemText(kFileName, buffer);
    if (code == LBN_DBLCLK && !folder) OnOK();
    return TRUE;
  }
  if (id == kFilters && code == CBN_SELCHANGE) {
    Fill();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CFileDialog::OnOK() {
  CString name;
  GetDlgItemText(kFileName, name);
  name.Trim();
  if (name.IsEmpty()) return;
  // Folders are tried before the default extension is added; otherwise "docs" would become
  // "docs.txt" and could no longer be opened by typing it.
  if (Enter(name, true)) return;
  fs::path path = PathOf(name);
  if (path.is_relative()) path = PathOf(m_folder) / path;
  // With the folder /data and the default extension "txt", "notes" gives /data/notes.txt, while
  // "notes.md" stays as typed. The extension is stored without its dot.
  if (!path.has_extension() && !m_defaultExtension.IsEmpty()) path += "." + marvek::Utf16ToUtf8(m_defaultExtension.GetString());
  const CString shown = TextOf(path);
  // OFN_FILEMUSTEXIST implies the folder check, so a missing folder gets its own message before
  // the file is looked for. Each refusal returns with the dialog still open.
  if ((m_ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !FolderThere(path.parent_path(), shown)) return;
  if ((m_ofn.Flags & OFN_FILEMUSTEXIST) && !marvek::FileExists(path)) {
    ::ShowMessage(Formatted(kNotFound, shown).GetString(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!m_open && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && marvek::FileExists(path) &&
      ::ShowMessage(Formatted(kReplace, shown).GetString(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
    return;
  Choose(shown);
}

// ---- folder picker ----

CFolderDialog::CFolderDialog(LPCWSTR title, LPCWSTR filter, LPCWSTR label, LPCWSTR okText, CWnd* parent)
    : CFileDialog(TRUE, nullptr, nullptr, OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, filter, parent),
      m_title(title ? title : u""),
      m_label(label ? label : u""),
      m_okText(okText ? okText : u"") {
  // Only the pointer is stored, and DoModal reads it later. It points into m_title, a member,
  // because the caller's string may be gone by then.
  if (!m_title.empty()) m_ofn.lpstrTitle = m_title.c_str();
}

void CFolderDialog::OnInitDone() {
  // The folder takes the file name's place, in a box of the same size and font that the user
  // cannot type in: the folder changes by the list only.
  HWND name = ::GetDlgItem(m_hWnd, kFileName);
  // GetWindowRect answers in screen coordinates, while a child window is placed in its parent's
  // client area. Both corners are therefore mapped before the new box is made.
  RECT r{};
  ::GetWindowRect(name, &r);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  HideControl(kFileName);
  HWND shown = ::CreateWindowEx(0, u"Edit", GetFolderPath().GetString(),
                                WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_BORDER | ES_AUTOHSCROLL, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFolderShown)), nullptr, nullptr);
  ::SendMessage(shown, WM_SETFONT, ::SendMessage(name, WM_GETFONT, 0, 0), FALSE);
  if (!m_label.IsEmpty()) SetControlText(kFileNameLabel, m_label.GetString());
  if (!m_okText.IsEmpty()) SetControlText(IDOK, m_okText.GetString());
}

// Enter calls this after m_folder has changed and the list is filled, so GetFolderPath already
// gives the new folder.
void CFolderDialog::OnFolderChange() {
  SetControlText(kFolderShown, GetFolderPath().GetString());
  if (!m_okText.IsEmpty()) SetControlText(IDOK, m_okText.GetString());
}

void CFolderDialog::OnOK() {
  // The folder shown, whatever row of the list is chosen.
  const CString folder = GetFolderPath();
  // The folder may have gone since it was listed, so it is checked again before the dialog ends.
  if (FolderThere(PathOf(folder), folder)) Choose(folder);
}

}  // inline namespace marvek_platform
