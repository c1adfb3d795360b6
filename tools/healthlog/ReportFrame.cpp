/*
 * Gathers a diagnostic report, shows it in a window and hands it on to a file, a printer or a mail
 * client. CreateFrame builds the menus and the window, OnCreate adds the controls and posts a
 * refresh, and OnRefresh fills m_report and the text box. Save, Print and Send write from m_report
 * and not from the box, so they give the full text even where the box shows a shortened one. Menu
 * choices arrive through OnCommand. Print and Send first write a temporary copy, then run an
 * outside program through RunTool, which goes on dispatching messages until that program ends.
 */
#include "tools/healthlog/ReportFrame.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/app/MessageBoxTypes.h"
#include "platform/core/files/File.h"
#include "platform/core/files/Paths.h"
#include "platform/core/system/SystemPrograms.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Images.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "tools/healthlog/RegistryText.h"
#include "tools/healthlog/ReportLines.h"
#include "tools/healthlog/VersionText.h"

extern char** environ;

namespace marvek::healthlog {
namespace {

// The menus: their titles and items (text numbers; 0 a separator).
struct MenuItemText {
  UINT text;
  UINT command;
};
// Entry m of this table titles row m of kMenuItems and becomes m_menus[m]. SetCheckMarks relies on
// the order: Send must stay in the first menu and the two report kinds in the second.
constexpr UINT kMenuTitles[] = {45010, 45016, 45019};
const std::vector<MenuItemText> kMenuItems[] = {
    {{45011, kCommandRefresh}, {45012, kCommandSaveAs}, {45013, kCommandPrint}, {0, 0}, {45014, kCommandSend},
     {0, 0}, {45015, kCommandExit}},
    {{45017, kCommandStandard}, {45018, kCommandDetailed}},
    {{45020, kCommandAbout}},
};

// The text box holds at most this many characters on an old consumer system.
constexpr int kOldSystemLimit = 65536;
constexpr DWORD kNtPlatform = 2;

// The temporary-file counter, shared by Print and Send.
int g_counter = 0;

CString Text(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// A command's status-bar prompt: its text up to the line break.
CString Prompt(UINT command) {
  CString text = Text(command);
  int cut = text.Find(u'\n');
  const int escaped = text.Find(u"\\n");
  if (escaped >= 0 && (cut < 0 || escaped < cut)) cut = escaped;
  return cut < 0 ? text : text.Left(cut);
}

// Writes the low byte of each unit first whatever the machine's byte order: 0x20AC becomes AC 20.
// No byte-order mark is put in front, and a surrogate pair passes through as its two units.
std::string Utf16LeBytes(const CString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.GetLength()) * 2);
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t unit = text[i];
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

HRESULT FromErrno(int error) { return ResultFromErrno(error); }

}  // namespace

// Each number has a fixed width, so the parts need no separators. Process 0x1a2b, time
// 0x01d9abcd12345678 and counter 7 give "00001a2b01d9abcd1234567807.TXT" after the folder. OnSend
// cuts the last four characters to name its folder, so the extension must keep that length.
CString TemporaryReportName(const CString& folder, unsigned long process, std::int64_t fileTime, int counter) {
  CString name;
  const auto time = static_cast<std::uint64_t>(fileTime);
  name.Format(u"%s%08x%08x%08x%02d%s", folder, static_cast<unsigned>(process), static_cast<unsigned>(time >> 32),
              static_cast<unsigned>(time & 0xFFFFFFFFu), counter, u".TXT");
  return name;
}

CString TemporaryReportFolder() {
  const char* temp = std::getenv("TEMP");
  // An empty TEMP counts as unset. The separator is added just when it is missing, because
  // TemporaryReportName joins folder and name with nothing between them.
  std::string folder = temp && *temp ? std::string(temp) : TempFolder().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return CString::FromUtf8(folder);
}

// The address goes into a mailto link, where a comma would add a recipient and "?" or "&" would
// start header fields, so one such character rejects the whole text.
bool IsPlainMailAddress(const CString& address) {
  int at = 0;
  for (int i = 0; i < address.GetLength(); ++i) {
    const char16_t c = address[i];
    if (c <= 0x20 || c == 0x7F || c == u',' || c == u'?' || c == u'&') return false;
    if (c == u'@') ++at;
  }
  const int where = address.Find(u'@');
  // Something must stand on both sides of the "@": "a@b" passes, "@b" fails with where 0, and "a@"
  // fails with where 1 equal to the length less one. An empty text fails because at is 0.
  return at == 1 && where > 0 && where < address.GetLength() - 1;
}

CAboutDlg::~CAboutDlg() {
  if (m_icon) ::DestroyIcon(m_icon);
}

BOOL CAboutDlg::OnInitDialog() {
  // The base class goes first, and the steps below then overwrite the texts of controls that exist
  // by now.
  CLocalizedDialog::OnInitDialog();
  // The program's icon in the box's icon static.
  if (const LanguageFile* file = Resources(); file && !m_icon) m_icon = ui::LoadBundleIcon(*file, kProgramIcon);
  // Walks the dialog's children and gives the icon to the first whose low five style bits, the
  // static control's type, equal SS_ICON. Without a loaded icon the loop does not start. The
  // dialog object keeps ownership and destroys the icon in its destructor.
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child && m_icon; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if ((static_cast<DWORD>(::GetWindowLong(child, GWL_STYLE)) & 0x1F) == SS_ICON) {
      ::SendMessage(child, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(m_icon));
      break;
    }
  }
  const FileVersions versions = ReadFileVersions(CString(m_programPath.string()));
  SetDlgItemText(kVersionControl, SUCCEEDED(versions.result) ? versions.file : u"?");
  // The set's notice, as the field program's about box shows it: the licence beside the program.
  CString notice = Text(kLicenceText);
  notice.Replace(u"%s", CString((m_programPath.parent_path() / "LICENSE").string()).GetString());
  SetDlgItemText(kLicenceControl, notice);
  CentreOverOwner(m_hWnd, ::GetParent(m_hWnd));
  return TRUE;
}

// Members are initialised in the order of their declaration, so m_tools is filled before m_mailer
// reads it. An empty m_mailer makes CanSend false, which greys the Send item for the life of the
// window.
CReportFrame::CReportFrame(std::filesystem::path programPath, ReportTools tools)
    : m_programPath(std::move(programPath)), m_tools(std::move(tools)), m_mailer(FindSystemProgram(m_tools.mailer)) {}

// The window goes first: its text box still uses the font, and the handlers that run during
// destruction need a complete CReportFrame.
CReportFrame::~CReportFrame() {
  if (m_hWnd) DestroyWindow();
  if (m_font) ::DeleteObject(m_font);
  if (m_frameIcon) ::DestroyIcon(m_frameIcon);
}

BOOL CReportFrame::CreateFrame() {
  const CString title = Text(kTitleText);
  // The menus must exist before CreateEx, because OnCreate runs inside that call and sets check
  // marks on m_menus. If creation fails no window owns the bar, so it is destroyed here, its
  // submenus with it.
  HMENU bar = BuildMenus();
  if (!CreateEx(WS_EX_WINDOWEDGE, nullptr, title,
                WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), nullptr, bar)) {
    ::DestroyMenu(bar);
    return FALSE;
  }
  // The program's icon at the title bar's left.
  if (const LanguageFile* file = ui::DialogResources(); file && !m_frameIcon)
    m_frameIcon = ui::LoadBundleIcon(*file, kProgramIcon);
  if (m_frameIcon) {
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_frameIcon));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_frameIcon));
  }
  ShowWindow(SW_SHOW);
  return TRUE;
}

// An index outside 0 to 2 gives null instead of reading past the array.
HMENU CReportFrame::Menu(int index) const { return index >= 0 && index < 3 ? m_menus[index] : nullptr; }

HMENU CReportFrame::BuildMenus() {
  HMENU bar = ::CreateMenu();
  for (int m = 0; m < 3; ++m) {
    m_menus[m] = ::CreatePopupMenu();
    for (const MenuItemText& item : kMenuItems[m]) {
      if (item.text == 0)
        ::AppendMenu(m_menus[m], MF_SEPARATOR, 0, nullptr);
      else
        ::AppendMenu(m_menus[m], MF_STRING, item.command, Text(item.text));
    }
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(m_menus[m]), Text(kMenuTitles[m]));
  }
  return bar;
}

// Derives the marks from m_kind and CanSend each time, so it can be called at any moment once the
// menus are built. It runs at creation, on a change of kind and just before a popup opens.
void CReportFrame::SetCheckMarks() {
  ::CheckMenuItem(m_menus[1], kCommandStandard, MF_BYCOMMAND | (m_kind == ReportKind::kStandard ? MF_CHECKED : MF_UNCHECKED));
  ::CheckMenuItem(m_menus[1], kCommandDetailed, MF_BYCOMMAND | (m_kind == ReportKind::kDetailed ? MF_CHECKED : MF_UNCHECKED));
  ::EnableMenuItem(m_menus[0], kCommandSend, MF_BYCOMMAND | (CanSend() ? MF_ENABLED : MF_GRAYED));
}

int CReportFrame::OnCreate(CREATESTRUCT*) {
  m_statusBar = CreateStatusWindow(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | SBARS_SIZEGRIP, u"",
                                   m_hWnd, kStatusBarId);
  // The box starts with no size; OnSize gives it one as soon as the window gets its own.
  m_textBox = ::CreateWindowEx(WS_EX_CLIENTEDGE, u"Edit", u"",
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL |
                                   ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_READONLY | ES_NOHIDESEL,
                               0, 0, 0, 0, m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kTextBoxId)),
                               nullptr, nullptr);
  SetCheckMarks();
  // The height is rounded to the nearest pixel by adding half of 72: at 96 dpi, (9 * 96 + 36) / 72
  // is 12. It is passed as a negative number, which asks for the height of the characters and not
  // of the whole cell.
  HDC dc = ::GetDC(m_hWnd);
  const int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
  ::ReleaseDC(m_hWnd, dc);
  // 9 points, fixed pitch of the modern family.
  m_font = ::CreateFont(-(9 * dpi + 36) / 72, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 49, u"CourierNew");
  ::SendMessage(m_textBox, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
  // Posted and not called, so that creation finishes first and gathering starts from the message
  // loop, with the window already up.
  PostMessage(WM_COMMAND, MAKEWPARAM(kCommandRefresh, 0), 0);
  return 0;
}

void CReportFrame::OnSize(UINT, int cx, int cy) {
  // A size message can arrive before OnCreate has made both controls.
  if (!m_statusBar || !m_textBox) return;
  ::SendMessage(m_statusBar, WM_SIZE, 0, MAKELPARAM(cx, cy));
  // The status bar is resized first because it sets its own height; the text box then takes what
  // is left. With cy 600 and a bar of 20 the box is 580 high, and a window lower than the bar
  // gives it 0, not a negative height.
  RECT bar{};
  ::GetWindowRect(m_statusBar, &bar);
  ::MoveWindow(m_textBox, 0, 0, cx, std::max(0, cy - (bar.bottom - bar.top)), TRUE);
}

// The text box covers the client area above the status bar, so painting a background first would
// just flicker. TRUE reports the erasing as done.
BOOL CReportFrame::OnEraseBkgnd(CDC* dc) { return m_textBox ? TRUE : CWnd::OnEraseBkgnd(dc); }

// Passes the focus on, so that the keys scroll and select in the report.
void CReportFrame::OnSetFocus(CWnd*) {
  if (m_textBox) ::SetFocus(m_textBox);
}

// The quit message ends the message loop with exit code 1.
void CReportFrame::OnDestroy() {
  CWnd::OnDestroy();
  ::PostQuitMessage(1);
}

// Simulates a press at the middle of the menu title: a title from (10, 30) to (60, 50) is pressed
// at (35, 40), in screen coordinates. An index without a title does nothing.
void CReportFrame::OpenMenu(int index) {
  RECT item{};
  if (!::GetMenuItemRect(m_hWnd, ::GetMenu(m_hWnd), static_cast<UINT>(index), &item)) return;
  SendMessage(WM_NCLBUTTONDOWN, HTMENU, MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2));
}

void CReportFrame::ShowPrompt(UINT command, UINT flags) {
  if (!m_statusBar) return;
  // Flags of 0xFFFF mean that the menu has closed, so the bar leaves its one-text mode and shows
  // its ordinary parts again.
  if (flags == 0xFFFF) {
    ::SendMessage(m_statusBar, SB_SIMPLE, FALSE, 0);
    return;
  }
  ::SendMessage(m_statusBar, SB_SIMPLE, TRUE, 0);
  // For a popup the low word is a position and not a command, and a separator has no text, so both
  // show an empty prompt.
  const CString prompt = (flags & (MF_POPUP | MF_SEPARATOR)) ? CString() : Prompt(command);
  ::SendMessage(m_statusBar, SB_SETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>(prompt.GetString()));
}

LRESULT CReportFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITMENUPOPUP:
      SetCheckMarks();
      return 0;
    case WM_MENUSELECT:
      ShowPrompt(LOWORD(wParam), HIWORD(wParam));
      return 0;
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

// Only the low word is looked at, so menu choices and the refresh posted by OnCreate take the same
// path. Notifications from the text box carry its control id, match no case and return FALSE as
// unhandled.
BOOL CReportFrame::OnCommand(WPARAM wParam, LPARAM) {
  switch (LOWORD(wParam)) {
    case kCommandRefresh: OnRefresh(); return TRUE;
    case kCommandStandard: SetReportKind(ReportKind::kStandard); return TRUE;
    case kCommandDetailed: SetReportKind(ReportKind::kDetailed); return TRUE;
    case kCommandSend: OnSend(); return TRUE;
    case kCommandSaveAs: OnFileSaveAs(); return TRUE;
    case kCommandPrint: OnFilePrint(); return TRUE;
    case kCommandAbout: {
      CAboutDlg about(m_programPath, this);
      if (about.LoadTemplate(m_programPath, kAboutDialog, 0)) about.DoModal();
      return TRUE;
    }
    // Posting lets this handler return before the window begins to close.
    case kCommandExit: PostMessage(WM_CLOSE); return TRUE;
    default: return FALSE;
  }
}

void CReportFrame::OnRefresh() {
  const HCURSOR before = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  ::SetWindowText(m_textBox, u"");
  // Paints the emptied box at once, so the old report is not on screen while the new one is
  // gathered.
  RedrawWindow();
  if (m_gather) {
    m_report = m_gather(m_hWnd, m_kind);
  } else {
    CReportWorker worker;
    worker.SetProgramPath(m_programPath);
    m_report = worker.Run(m_hWnd, m_kind);
  }
  if (!m_osGiven) GetOsVersion(m_os);
  // A report of 65535 characters is still set whole; from 65536 on, a system that is not NT gets a
  // shortened one. The lengths tried are 65534, 65434 and so on down to 234, and the first that
  // leaves text in the box is kept. m_report itself is not cut.
  if (m_os.platformId == kNtPlatform || m_report.GetLength() < kOldSystemLimit) {
    ::SetWindowText(m_textBox, m_report);
  } else {
    // An old consumer system's box takes less: the longest start of the report it accepts.
    for (int length = kOldSystemLimit - 2; length >= 135; length -= 100) {
      ::SetWindowText(m_textBox, m_report.Left(length));
      if (::GetWindowTextLength(m_textBox) > 0) break;
    }
    ::MessageBox(m_hWnd, Text(kTooLargeText), Text(kTitleText), MB_ICONWARNING);
  }
  ::SetCursor(before);
  // The window was disabled while the report was gathered: the box takes the keys again.
  ::SetFocus(m_textBox);
}

void CReportFrame::SetReportKind(ReportKind kind) {
  // Choosing the current kind again gathers nothing. Otherwise m_kind has to change before
  // OnRefresh, which reads it.
  if (kind == m_kind) return;
  m_kind = kind;
  SetCheckMarks();
  OnRefresh();
}

// For kMailFailedText the code is a plain number, the mail tool's exit status or 1 for an unusable
// mailbox, and goes into the text's own placeholder. Other texts get a second line with the code's
// message.
void CReportFrame::ShowCommandError(UINT textId, HRESULT code) {
  CString text;
  if (textId == kMailFailedText)
    text.Format(Text(kMailFailedText), static_cast<int>(code));
  else
    text = Text(textId) + u"\n" + GetErrorText(code);
  ::MessageBox(m_hWnd, text, Text(kTitleText), MB_ICONWARNING);
}

void CReportFrame::OnFileSaveAs() {
  CFileDialog dialog(FALSE, u"TXT", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     u"Text Files (*.txt)|*.txt|All Files (*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK) return;
  const std::filesystem::path path = NativePath(std::u16string_view(dialog.GetPathName()));
  // The file is replaced whole: a failed write leaves the one that was there.
  File file;
  FileReplacement replacement;
  if (!replacement.Begin(path, file)) {
    ShowCommandError(kSaveFailedText, FromErrno(replacement.LastError()));
    return;
  }
  const bool written = file.Write(Utf16LeBytes(m_report));
  // The write's error is kept before Finish works on the file. Finish also runs after a failed
  // write and is told of it; the message then names the write's error, or the replacement's if the
  // write went well.
  const int writeError = written ? 0 : file.LastError();
  if (!replacement.Finish(file, written)) ShowCommandError(kWriteFailedText, FromErrno(written ? replacement.LastError() : writeError));
}

bool CReportFrame::WriteTemporaryCopy(bool utf8, CString& path) {
  const CString folder = TemporaryReportFolder();
  File file;
  // EEXIST is the start value so that the loop is entered, and the one error that is tried again.
  // Another error ends the loop at once, and after 100 taken names EEXIST itself is reported.
  int error = EEXIST;
  // A name that exists (a file or a link planted there) is never opened: the next counter.
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    // The counter stays at two digits: 99 is followed by 0. The name also takes the time afresh on
    // each attempt.
    g_counter = (g_counter + 1) % 100;
    path = TemporaryReportName(folder, static_cast<unsigned long>(::getpid()), CurrentClock().UtcNow(), g_counter);
    error = file.Open(NativePath(std::u16string_view(path)), File::kWrite | File::kCreateNew, 0600) ? 0 : file.LastError();
  }
  if (error != 0) {
    ShowCommandError(kCreateFailedText, FromErrno(error));
    return false;
  }
  const bool written = file.Write(utf8 ? m_report.ToUtf8() : Utf16LeBytes(m_report));
  // Read before Close, which can set an error of its own. The message names the write's error if
  // writing failed, else that of closing.
  const int writeError = file.LastError();
  const bool closed = file.Close();
  if (!written || !closed) {
    ShowCommandError(kWriteFailedText, FromErrno(written ? file.LastError() : writeError));
    return false;
  }
  return true;
}

int CReportFrame::RunTool(const std::string& program, const std::vector<std::string>& arguments) {
  // argv points into these strings, so words must be complete before the pointers are taken and
  // must not change until the spawn. The program gets each argument as it stands, with no shell
  // between, so blanks in a path need no quoting.
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The tool reads an empty standard input, so it cannot sit waiting for someone to type.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t child = 0;
  const int failed = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  const int pidfd = OpenPidfd(child);
  int status = 0;
  for (;;) {
    // Polls without blocking: 0 means the tool is still running, and an interrupted call is tried
    // again. Between polls the waiting messages are dispatched, so commands can run in here unless
    // the caller disabled the window.
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child || (done < 0 && errno != EINTR)) break;
    // The window keeps painting while the tool runs.
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // PeekMessage has taken the quit message away, so it is posted again for the outer loop. The
      // break is needed because the inner loop would fetch it straight back; the wait for the tool
      // goes on.
      if (msg.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    ::Sleep(10);
  }
  if (pidfd >= 0) ::close(pidfd);
  // An exit with 3 returns 3. A tool ended by a signal has no exit status and gives -1, the same
  // as one that did not start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void CReportFrame::OnFilePrint() {
  CString path;
  // The copy is written before the printer program is looked up, so a failure to write is the one
  // reported if both would fail.
  if (!WriteTemporaryCopy(true, path)) return;
  const std::string printer = FindSystemProgram(m_tools.printer);
  if (printer.empty()) {
    ShowCommandError(kPrintFailedText, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    return;
  }
  // The "--" ends the options, so the path is taken as a file name whatever it begins with. Any
  // result but 0, including -1, is shown as a failed print.
  if (RunTool(printer, {"--", path.ToUtf8()}) != 0) ShowCommandError(kPrintFailedText, E_FAIL);
}

void CReportFrame::OnSend() {
  if (!CanSend()) return;
  CString mailbox;
  // The default is used when the registry read fails; a value that was read must still pass the
  // address check, which comes before any file is written.
  if (ReadRegistryText(HKEY_LOCAL_MACHINE, kHealthlogKey, u"SupportMailbox", mailbox) != ERROR_SUCCESS)
    mailbox = kDefaultMailbox;
  if (!IsPlainMailAddress(mailbox)) {
    ShowCommandError(kMailFailedText, 1);
    return;
  }
  CString path;
  if (!WriteTemporaryCopy(false, path)) return;
  // The attachment keeps the report's own name, in a folder only the user may enter.
  const std::filesystem::path folder = NativePath(std::u16string_view(path.Left(path.GetLength() - 4)));
  // The folder is the temporary file's path without ".TXT". mkdir fails on a name that exists, so
  // an existing folder is reported and not used.
  if (::mkdir(folder.c_str(), 0700) != 0) {
    ShowCommandError(kCreateFailedText, FromErrno(errno));
    return;
  }
  const std::filesystem::path attachment = folder / "DiagnosticReport.txt";
  File copy;
  // The steps stop at the first failure, so LastError belongs to the step that failed.
  if (!copy.Open(attachment, File::kWrite | File::kCreateNew, 0600) || !copy.Write(Utf16LeBytes(m_report)) ||
      !copy.Close()) {
    ShowCommandError(kWriteFailedText, FromErrno(copy.LastError()));
    return;
  }
  // The mail tool was found when the window was built and may have gone since, so it is tested
  // again just before use.
  if (::access(m_mailer.c_str(), X_OK) != 0) {
    ShowCommandError(kMailToolGoneText, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    return;
  }
  // The mail client's window is modal to this one.
  EnableWindow(FALSE);
  const int status = RunTool(m_mailer, {"--attach", attachment.string(), "mailto:" + mailbox.ToUtf8()});
  EnableWindow(TRUE);
  // A negative status means that the tool gave no exit status and is shown as a missing program; a
  // positive one is the tool's own code and is shown as a number.
  if (status < 0)
    ShowCommandError(kMailToolGoneText, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  else if (status != 0)
    ShowCommandError(kMailFailedText, status);
}

}  // namespace marvek::healthlog
