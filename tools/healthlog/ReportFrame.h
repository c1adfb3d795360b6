#pragma once
// The report program's window: the report in a read-only text box, a status bar that shows the
// prompt of the menu item under the pointer, and the commands that gather the report again,
// choose its kind, and save, print or mail it, from the window's menu bar.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/CString.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/controls/Menus.h"
#include "tools/healthlog/LocalizedDialog.h"
#include "tools/healthlog/ReportWorker.h"
#include "tools/healthlog/SystemFacts.h"

namespace marvek::healthlog {

// Commands of the window, its status bar and the texts it shows.
inline constexpr UINT kCommandRefresh = 32772;
inline constexpr UINT kCommandStandard = 32774;
inline constexpr UINT kCommandDetailed = 32775;
inline constexpr UINT kCommandSend = 32776;
inline constexpr UINT kCommandAbout = 32777;
inline constexpr UINT kCommandSaveAs = 57604;
inline constexpr UINT kCommandPrint = 57607;
inline constexpr UINT kCommandExit = 57665;
inline constexpr UINT kStatusBarId = 59393;
inline constexpr UINT kTextBoxId = 59648;
inline constexpr UINT kTitleText = 128;
inline constexpr UINT kTooLargeText = 129;
inline constexpr UINT kSaveFailedText = 130;
inline constexpr UINT kCreateFailedText = 131;
inline constexpr UINT kWriteFailedText = 132;
inline constexpr UINT kPrintFailedText = 133;
inline constexpr UINT kMailToolGoneText = 135;
inline constexpr UINT kMailFailedText = 136;
inline constexpr UINT kAboutDialog = 100;
inline constexpr UINT kProgramIcon = 128;
inline constexpr int kVersionControl = 1015;
// The About box's copyright and licence notice (text 45033, "%s" the licence file's path).
inline constexpr int kLicenceControl = 1016;
inline constexpr unsigned kLicenceText = 45033;
// The support mailbox: HKLM "Software\Corvane\Healthlog", value "SupportMailbox".
inline constexpr char16_t kHealthlogKey[] = u"Software\\Corvane\\Healthlog";
inline constexpr char16_t kDefaultMailbox[] = u"support@example.com";

// The programs the window prints and mails through (names looked up in the system's program
// folders, or absolute paths).
struct ReportTools {
  std::string printer = "lp";
  std::string mailer = "xdg-email";
};

// The temporary file's name: folder, process, the time's two halves and the counter (0 to 99).
CString TemporaryReportName(const CString& folder, unsigned long process, std::int64_t fileTime, int counter);
// The folder of temporary copies: TEMP, else the system's temporary folder, with its separator.
CString TemporaryReportFolder();
// Whether `address` is one plain mail address (one "@", no blank, control character, ",", "?" or
// "&").
bool IsPlainMailAddress(const CString& address);

class CAboutDlg : public CLocalizedDialog {
 public:
  CAboutDlg(const std::filesystem::path& programPath, CWnd* parent) : m_programPath(programPath) {
    m_pParentWnd = parent;
  }
  ~CAboutDlg() override;

 protected:
  BOOL OnInitDialog() override;

 private:
  std::filesystem::path m_programPath;
  HICON m_icon = nullptr;
};

class CReportFrame : public CWnd {
 public:
  // Gathers a report of `kind` with the window as owner (tests give a fake).
  using Gatherer = std::function<CString(HWND owner, ReportKind kind)>;

  explicit CReportFrame(std::filesystem::path programPath, ReportTools tools = {});
  ~CReportFrame() override;

  // The window over the whole screen, shown, its first report asked for.
  BOOL CreateFrame();

  void SetGatherer(Gatherer gatherer) { m_gather = std::move(gatherer); }
  // The operating system's record the text box branch reads (tests give an old one).
  void SetOsRecord(const OsVersionRecord& os) {
    m_os = os;
    m_osGiven = true;
  }

  const CString& ReportText() const { return m_report; }
  ReportKind Kind() const { return m_kind; }
  HWND StatusBar() const { return m_statusBar; }
  HWND TextBox() const { return m_textBox; }
  HMENU Menu(int index) const;
  bool CanSend() const { return !m_mailer.empty(); }

  void OnRefresh();
  void SetReportKind(ReportKind kind);
  void OnFileSaveAs();
  void OnFilePrint();
  void OnSend();
  void ShowCommandError(UINT textId, HRESULT code);
  // Opens menu `index` (0 File, 1 Options, 2 Help) of the menu bar, as a press on it does.
  void OpenMenu(int index);

 protected:
  int OnCreate(CREATESTRUCT* cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The menu bar with its three menus (the window destroys them with itself).
  HMENU BuildMenus();
  void SetCheckMarks();
  void ShowPrompt(UINT command, UINT flags);
  // Writes the report to a new temporary file (UTF-16LE, or UTF-8 for the printer).
  bool WriteTemporaryCopy(bool utf8, CString& path);
  // Runs `program` with `arguments` and waits for it, dispatching messages meanwhile; its exit
  // status, -1 when it could not be started.
  int RunTool(const std::string& program, const std::vector<std::string>& arguments);

  std::filesystem::path m_programPath;
  ReportTools m_tools;
  std::string m_mailer;  // the mail tool found when the window was built
  Gatherer m_gather;
  OsVersionRecord m_os;
  bool m_osGiven = false;
  CString m_report;
  ReportKind m_kind = ReportKind::kDetailed;
  HFONT m_font = nullptr;
  HICON m_frameIcon = nullptr;  // the program's icon at the title bar's left
  HWND m_statusBar = nullptr;
  HWND m_textBox = nullptr;
  HMENU m_menus[3] = {};
};

}  // namespace marvek::healthlog

namespace marvek::healthlog {

// The program: the window system's controls, the object layer, an 800 x 600 screen, the report's
// language file beside `programPath`, then the window and its message loop until it is closed.
// Returns the loop's exit code (0 when the window could not be made).
int RunApplication(const std::filesystem::path& programPath, ReportTools tools = {});

}  // namespace marvek::healthlog
