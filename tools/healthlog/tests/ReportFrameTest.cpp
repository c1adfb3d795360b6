// The report program's window with its report faked: the report kinds, the text box, the menu
// prompts, Save As, Print and Send through stand-in tools, the pictures of the window, the About
// box and a warning; and the program itself, run headless.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/files/FileOps.h"
#include "platform/core/settings/Registry.h"
#include "platform/core/system/SystemPrograms.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "tools/healthlog/ReportFrame.h"
#include "tools/healthlog/ReportLines.h"
#include "tools/healthlog/VersionText.h"
#include "tools/healthlog/tests/HealthlogTestSupport.h"
#include "tools/healthlog/tests/HealthlogTexts.h"

namespace marvek::healthlog {
namespace {

namespace fs = std::filesystem;
using testing::kBin;

// The expected pictures come from the source tree, while the programs under test come from the
// build's folder.
const fs::path kPictures = marvek::testing::SourceDir() / "tools/healthlog/tests/data/pictures";

// Binary mode keeps the line ends as they are. A file that cannot be opened gives an empty string,
// so a missing file shows up as a difference from the expected text.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The low byte comes first whatever the machine's own order: 'C' (0x0043) becomes 43 00. No
// byte-order mark is put in front, and surrogate halves are written one by one as they stand.
std::string Utf16Le(const std::u16string& text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

using testing::ScopedVariable;

// The faked report has the CR LF line ends of a real one, which the text box, the saved file and
// the mail attachment are expected to keep.
constexpr char16_t kReport[] =
    u"Corvane Diagnostic Report (v1.2.3.0): 20/12/2026 01:02:03  (local)\r\n\r\nSystem Information\r\n"
    u"==================\r\n\r\nProcessor Architecture = Intel\r\nOperating System       = Debian GNU/Linux 6.1\r\n"
    u"\r\nShared Components\r\n================\r\nConverter Component (v1.0)\r\n is not installed\r\n\r\n"
    u"Ferrant\r\n is not installed\r\n\r\n[End of Report]\r\n";

class ReportWindow : public marvek::testing::DialogTest {
 protected:
  ReportWindow()
      : m_root(marvek::testing::MakeTempSubdir("report-window")),
        m_config("MARVEK_CONFIG_DIR", (m_root / "config").c_str()),
        m_temp("TEMP", (m_root / "temp").c_str()) {
    // The variables already name these folders; they have to exist before a window is opened over
    // them.
    fs::create_directories(m_root / "temp");
    fs::create_directories(m_root / "config");
    // The program of the window: version 1.2.3.0, its language file beside it.
    fs::create_directories(m_root / "bin");
    // This file is there for its version number, which the About box shows as 1.2.3.0. The window
    // gets its path as the program's path; it is not started.
    fs::copy_file(MARVEK_VERSIONED_LIBRARY, m_root / "bin" / "Healthlog");
    fs::copy_file(kBin / "Healthlog_PC.ltk", m_root / "bin" / "Healthlog_PC.ltk");
    ui::SetScreenSize(800, 600);
    ui::RegisterStandardControls();
    clock.SetAdvanceOnUiThreadWaits(true);
  }
  ~ReportWindow() override {
    // The window goes first, while its texts, its folders and the larger screen are still in
    // place.
    Close();
    ui::SetScreenSize(320, 240);
  }
  // The window over a faked report, its first report gathered.
  void Open(ReportTools tools = NoTools(), std::optional<OsVersionRecord> os = std::nullopt) {
    // A test may open a second window, with other tools for example; the one before it has to be
    // gone first.
    Close();
    frame = std::make_unique<CReportFrame>(m_root / "bin" / "Healthlog", tools);
    // The gatherer and the system record must be in place before CreateFrame, because the first
    // report is gathered during the opening.
    frame->SetGatherer([this](HWND, ReportKind kind) {
      // The kinds are kept in the order they were asked for, so tests can tell how often a report
      // was gathered and which one.
      gathered.push_back(kind);
      return CString(report.c_str());
    });
    if (os) frame->SetOsRecord(*os);
    ASSERT_TRUE(frame->CreateFrame());
    ui::PumpPending();
  }
  // The window closed, and the end of the program it asks for taken back.
  void Close() {
    if (!frame) return;
    // The end of the window asks for the end of the program with WM_QUIT. Left in the queue, that
    // message would end the message loop of the next window.
    frame.reset();
    MSG msg;
    while (::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  static ReportTools NoTools() { return {"/nonexistent/lp", "/nonexistent/xdg-email"}; }
  // A stand-in tool that records its arguments (one a line) and copies the file it is given
  // last but one, or last, then exits with `status`.
  fs::path StandIn(const std::string& name, int status) {
    // The arguments are appended to <name>.args, so several runs add up there, while <name>.copy
    // is overwritten and holds the file of the latest run. The file argument is found by testing
    // each one, which leaves out words such as "--" and a mailto link.
    const fs::path path = m_root / "tools" / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done >> '" << (m_root / (name + ".args")).string()
                        << "'\nfor a in \"$@\"; do if [ -f \"$a\" ]; then cat \"$a\" > '"
                        << (m_root / (name + ".copy")).string() << "'; fi; done\nexit " << status << "\n";
    // The execute permission is what lets the script be started as a program.
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }
  // One entry for each argument of all runs so far: two runs of "-- file" give four. A tool that
  // never ran left no file, and the result is empty.
  std::vector<std::string> Arguments(const std::string& name) const {
    std::ifstream in(m_root / (name + ".args"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::u16string BoxText() const {
    const int length = ::GetWindowTextLength(frame->TextBox());
    // GetWindowText writes a terminating null as well, so the buffer has room for one more
    // character, which is cut off again afterwards.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    ::GetWindowText(frame->TextBox(), text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
  }
  // The menu is given by its place in the bar: 0 is File, 1 holds the report kinds and 2 is the
  // one Alt+H opens. The result is a set of MF_ flags.
  UINT State(int menu, UINT command) const { return ::GetMenuState(frame->Menu(menu), command, MF_BYCOMMAND); }
  void Command(UINT command) {
    ::SendMessage(*frame, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    // SendMessage returns once the command is handled; what the command posted for later is
    // delivered here.
    ui::PumpPending();
  }
  // The expected text of a warning: the message itself, a line break and the system's text for the
  // error code. Building it from the same language file keeps the tests free of wording.
  static CString Warning(UINT text, HRESULT code) {
    CString expected;
    expected.LoadString(text);
    return expected + u"\n" + GetErrorText(code);
  }

  // Must stay declared before the two variables below, whose initialisers build their paths from
  // it.
  fs::path m_root;
  ScopedVariable m_config;
  ScopedVariable m_temp;
  // Declared before the window, so it is destroyed after it: a window needs its texts and layouts
  // until it is gone.
  testing::ScopedHealthlogTexts healthlogTexts;
  // What the gatherer returns the next time it is asked. A test may change it between commands,
  // while kReport keeps the first text for comparison.
  std::u16string report = kReport;
  std::vector<ReportKind> gathered;
  std::unique_ptr<CReportFrame> frame;
};

TEST_F(ReportWindow, TheFirstReportIsDetailedAndOnlyAnotherKindGathersAgain) {
  Open();
  EXPECT_EQ(gathered, std::vector<ReportKind>{ReportKind::kDetailed});
  EXPECT_EQ(BoxText(), report);
  EXPECT_EQ(State(1, kCommandDetailed) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(State(1, kCommandStandard) & MF_CHECKED, 0u);
  EXPECT_EQ(State(0, kCommandSend) & MF_GRAYED, MF_GRAYED);  // no mail tool

  // The detailed report is already shown, so choosing it again must not gather anything.
  Command(kCommandDetailed);
  EXPECT_EQ(gathered.size(), 1u);
  // Changed before the command, so the box can show this text only if it was really gathered
  // again.
  report = u"the standard one\r\n";
  Command(kCommandStandard);
  EXPECT_EQ(gathered, (std::vector<ReportKind>{ReportKind::kDetailed, ReportKind::kStandard}));
  EXPECT_EQ(BoxText(), report);
  EXPECT_EQ(State(1, kCommandStandard) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(State(1, kCommandDetailed) & MF_CHECKED, 0u);
  // Refresh gathers even though the kind stays the same.
  Command(kCommandRefresh);
  EXPECT_EQ(gathered.size(), 3u);
}

TEST_F(ReportWindow, TheBoxIsReadOnlyButItsTextCanBeSelected) {
  Open();
  HWND box = frame->TextBox();
  EXPECT_TRUE(::GetWindowLong(box, GWL_STYLE) & ES_READONLY);
  // The box has the focus from the start, so the typed keys do reach it and are turned away by the
  // read-only style, not lost elsewhere.
  EXPECT_EQ(::GetFocus(), box);
  driver.Type(u"typed");
  driver.Pump();
  EXPECT_EQ(BoxText(), report);
  ::SendMessage(box, EM_SETSEL, 0, 6);
  DWORD start = 0, end = 0;
  ::SendMessage(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 6u);
}

TEST_F(ReportWindow, AnOldConsumerSystemShowsTheStartOfALargeReport) {
  // Longer than the 65534 characters such a system's box takes, so 4466 of them are cut off on the
  // screen.
  report.assign(70000, u'x');
  // The message box comes up while the window opens, so its answer has to be waiting before Open
  // is called.
  driver.AnswerMessageBoxes({IDOK});
  Open(NoTools(), OsVersionRecord{4, 90, 3000, 1, u""});
  EXPECT_EQ(::GetWindowTextLength(frame->TextBox()), 65534);
  EXPECT_EQ(frame->ReportText().GetLength(), 70000);  // kept whole for Save, Print and Send
  CString tooLarge;
  tooLarge.LoadString(kTooLargeText);
  EXPECT_EQ(driver.messageBoxTexts(), std::vector<CString>{tooLarge});
}

// The same length without an old system's record: there is no limit and no message.
TEST_F(ReportWindow, ALargeReportGoesWholeIntoTheBoxHere) {
  report.assign(70000, u'y');
  Open();
  EXPECT_EQ(::GetWindowTextLength(frame->TextBox()), 70000);
  EXPECT_TRUE(driver.messageBoxTexts().empty());
}

TEST_F(ReportWindow, TheStatusBarShowsThePromptOfTheHighlightedItem) {
  Open();
  std::vector<std::pair<bool, std::u16string>> seen;
  // Notes whether the bar is in simple mode, where one text covers all its parts, and which text
  // that is. SB_SIMPLEID addresses that text.
  const auto look = [&](ui::DialogDriver&) {
    char16_t text[256] = {};
    ::SendMessage(frame->StatusBar(), SB_GETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>(text));
    seen.emplace_back(::SendMessage(frame->StatusBar(), SB_ISSIMPLE, 0, 0) != 0, text);
  };
  // The steps are queued before the menu opens, because OpenMenu returns only when the menu is
  // closed again; they run from within it.
  driver.Then([](ui::DialogDriver& d) { d.Press(VK_DOWN); })
      .Then(look)
      .Then([](ui::DialogDriver& d) { d.Press(VK_DOWN); })
      .Then(look)
      .Then([](ui::DialogDriver& d) { d.Press(VK_ESCAPE), d.Press(VK_ESCAPE); });  // the menu, then the bar
  frame->OpenMenu(0);
  EXPECT_EQ(seen, (std::vector<std::pair<bool, std::u16string>>{{true, u"Gather the diagnostic information again"},
                                                                 {true, u"Save the diagnostic report in a file"}}));
  // With the menu closed the bar must be back to its normal parts, or the last prompt would stay
  // on it.
  EXPECT_FALSE(::SendMessage(frame->StatusBar(), SB_ISSIMPLE, 0, 0));
  EXPECT_TRUE(driver.errors().empty());
}

TEST_F(ReportWindow, AltWithAMenusMarkedLetterOpensIt) {
  Open();
  struct Case {
    UINT letter;
    int menu;
  } cases[] = {{'F', 0}, {'O', 1}, {'H', 2}};
  for (const Case& c : cases) {
    // Stays null if no menu opens, and the comparison below then fails.
    HMENU opened = nullptr;
    driver.Then([&](ui::DialogDriver& d) {
      opened = ui::OpenMenu();
      d.Press(VK_ESCAPE), d.Press(VK_ESCAPE);
    });
    // Alt is held down while the letter is pressed, as a user does it; the three events are
    // handled together by the pump that follows.
    ui::InjectKey(VK_MENU, true);
    ui::InjectKeyPress(c.letter);
    ui::InjectKey(VK_MENU, false);
    ui::PumpPending();
    EXPECT_EQ(opened, frame->Menu(c.menu)) << c.menu;
  }
}

TEST_F(ReportWindow, SaveAsWritesTheReportWhole) {
  Open();
  const fs::path saved = m_root / "report.txt";
  // Makes the driver step that fills in the dialog. The path is captured by value because the step
  // runs later, when the caller's own path may be gone.
  const auto saveAs = [](const fs::path& path) {
    return [path](ui::DialogDriver& d) {
      d.Focus(CFileDialog::kFileName);
      ::SetWindowText(::GetDlgItem(d.Dialog(), CFileDialog::kFileName), CString(path.string()));
      d.Press(VK_RETURN);
    };
  };
  // Save As is modal: the command does not return before the dialog is answered, so the step must
  // be queued ahead of it.
  driver.Then(saveAs(saved));
  Command(kCommandSaveAs);
  EXPECT_EQ(ReadBytes(saved), Utf16Le(report));  // UTF-16LE, no byte-order mark

  // A write that fails leaves the file that was there.
  {
    // The faults hold for this block alone, so the save after it meets the real file system again.
    FaultInjectingFileOps faults;
    ScopedFileOps installed(faults);
    faults.FailNth(FileOps::Call::kWrite, 1, ENOSPC, true);
    report = u"a newer report";
    // Yes to the question whether to overwrite, OK to the warning about the failed write.
    driver.Then(saveAs(saved)).AnswerMessageBoxes({IDYES, IDOK});
    Command(kCommandSaveAs);
  }
  // The text is that of the first save, not "a newer report": the old file may be given up only
  // once the new one has been written completely.
  EXPECT_EQ(ReadBytes(saved), Utf16Le(kReport));
  ASSERT_EQ(driver.messageBoxTexts().size(), 2u);  // the overwrite question, the warning
  EXPECT_EQ(driver.messageBoxTexts()[1], Warning(kWriteFailedText, ResultFromErrno(ENOSPC)));

  // A file that cannot be made (its folder is a file).
  std::ofstream(m_root / "plain") << "x";
  driver.Then(saveAs(m_root / "plain" / "report.txt")).AnswerMessageBoxes({IDOK});
  Command(kCommandSaveAs);
  // The driver's list of message boxes grows through the whole test: two from the failed write and
  // one from this save.
  ASSERT_EQ(driver.messageBoxTexts().size(), 3u);
  // The first 19 characters are the words up to "file"; the rest of the message is left open here.
  EXPECT_EQ(driver.messageBoxTexts()[2].Left(19), u"Failed to save file");
}

// The temporary copies in TEMP: "<process><time high><time low><counter>.TXT".
std::vector<fs::path> TemporaryCopies(const fs::path& folder) {
  std::vector<fs::path> copies;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".TXT") copies.push_back(entry.path());
  // A directory is listed in no fixed order, so the copies are sorted to give the same sequence
  // each time.
  std::sort(copies.begin(), copies.end());
  return copies;
}

TEST(TemporaryReportName, FolderProcessTimeAndCounter) {
  // Eight hex digits each for the process and the two halves of the time, then two decimal digits
  // for the counter: 00001234, 01db1234, 5678abcd, 07. With ".TXT" that makes 30 characters.
  EXPECT_EQ(TemporaryReportName(u"/tmp/", 0x1234, 0x01DB12345678ABCDLL, 7), u"/tmp/0000123401db12345678abcd07.TXT");
  // The folder is put in front as it stands, so it must bring its own slash; an empty one leaves
  // the bare name.
  EXPECT_EQ(TemporaryReportName(u"", 1, 2, 99), u"00000001000000000000000299.TXT");
}

TEST(PlainMailAddress, OneAddressAndNothingElse) {
  for (const char16_t* good : {u"support@example.com", u"a@b"}) EXPECT_TRUE(IsPlainMailAddress(good)) << CString(good).ToUtf8();
  // In a mailto link a question mark or an ampersand would begin further fields and a comma a
  // second recipient, so an address holding one is refused whole.
  for (const char16_t* bad : {u"a@b?c", u"a@b,c@d", u"a@@b", u"ab", u"@b", u"a@", u"a b@c", u"a@b&c", u"a@b\tc", u""})
    EXPECT_FALSE(IsPlainMailAddress(bad)) << CString(bad).ToUtf8();
}

TEST_F(ReportWindow, PrintHandsANewUtf8CopyToTheStandInPrinter) {
  ReportTools tools = NoTools();
  tools.printer = StandIn("lp", 0).string();
  Open(tools);
  Command(kCommandPrint);
  Command(kCommandPrint);  // the same moment: another counter
  const std::vector<fs::path> copies = TemporaryCopies(m_root / "temp");
  // Both prints fall in the same moment of the test's clock and have the same process, so only the
  // counter keeps the second from meeting the first one's name.
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_NE(copies[0], copies[1]);
  const std::vector<std::string> arguments = Arguments("lp");
  // Two runs of two arguments each. The "--" ends the options, so that the path after it is taken
  // as a file whatever it begins with.
  ASSERT_EQ(arguments.size(), 4u);
  EXPECT_EQ(arguments[0], "--");
  EXPECT_EQ(arguments[2], "--");
  // The printer gets UTF-8, unlike Save As and Send, which write UTF-16LE.
  EXPECT_EQ(ReadBytes(m_root / "lp.copy"), CString(report.c_str()).ToUtf8());
  for (const fs::path& copy : copies) {
    EXPECT_EQ(copy.filename().string().size(), 30u) << copy;
    // Only the owner may read or write the copy, since the temporary folder may be shared with
    // other users.
    EXPECT_EQ(fs::status(copy).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_TRUE(driver.messageBoxTexts().empty());
}

TEST_F(ReportWindow, TheHundredAndFirstCopyTakesTheFirstsCounterAgain) {
  ReportTools tools = NoTools();
  tools.printer = StandIn("lp", 0).string();
  Open(tools);
  for (int use = 0; use < 101; ++use) {
    Command(kCommandPrint);
    // Moves the time on between prints; the counter comes round after 100 uses, and then only the
    // time keeps the names apart.
    clock.Advance(1);
  }
  const std::vector<std::string> arguments = Arguments("lp");
  // 101 runs of two arguments. The path of run n, counted from 0, is at 2n + 1, so 1 is the first
  // copy and 201 the hundred and first.
  ASSERT_EQ(arguments.size(), 202u);
  // A name ends in two counter digits and ".TXT", six characters in all, of which the first two
  // are wanted.
  const auto counter = [](const std::string& path) { return path.substr(path.size() - 6, 2); };
  EXPECT_EQ(counter(arguments[1]), counter(arguments[201]));
  EXPECT_NE(counter(arguments[1]), counter(arguments[3]));
  EXPECT_NE(arguments[1], arguments[201]);  // a new time in the name
  EXPECT_EQ(TemporaryCopies(m_root / "temp").size(), 101u);
}

TEST_F(ReportWindow, APlantedNameIsNeverWrittenThrough) {
  ReportTools tools = NoTools();
  tools.printer = StandIn("lp", 0).string();
  Open(tools);
  // Every name of this moment is taken by a link to a file of the user's: nothing is written.
  const fs::path victim = m_root / "victim";
  std::ofstream(victim) << "keep";
  const CString folder = TemporaryReportFolder();
  // The counter has 100 values, so this takes every name the window can try. It works because the
  // test's clock stands still: the time read here is the one that goes into the window's names.
  for (int counter = 0; counter < 100; ++counter)
    fs::create_symlink(victim, TemporaryReportName(folder, static_cast<unsigned long>(::getpid()), clock.UtcNow(), counter).ToUtf8());
  driver.AnswerMessageBoxes({IDOK});
  Command(kCommandPrint);
  EXPECT_EQ(ReadBytes(victim), "keep");
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  // Creating the copy has to fail on a name that exists, even if it is a link. Opening it for
  // writing would follow the link and replace the user's file.
  EXPECT_EQ(driver.messageBoxTexts()[0], Warning(kCreateFailedText, ResultFromErrno(EEXIST)));
  // With no copy made, the printer must not be started at all.
  EXPECT_TRUE(Arguments("lp").empty());
}

TEST_F(ReportWindow, PrintFailures) {
  struct Case {
    const char* name;
    std::function<ReportTools()> tools;
    HRESULT code;
  } cases[] = {
      {"no printer", [] { return NoTools(); }, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
      {"the printer fails", [this] {
         ReportTools t = NoTools();
         t.printer = StandIn("lp", 1).string();
         return t;
       }, E_FAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.tools());
    // Printing fails with one warning box, which would otherwise wait for an answer.
    driver.AnswerMessageBoxes({IDOK});
    Command(kCommandPrint);
    ASSERT_FALSE(driver.messageBoxTexts().empty());
    // The boxes of the earlier cases are still in the list, so the last one is this case's.
    EXPECT_EQ(driver.messageBoxTexts().back(), Warning(kPrintFailedText, c.code));
  }
  // A program named lp in a folder of PATH is not the printer (where the system has no printer
  // program of its own, which would print).
  if (FindSystemProgram("lp").empty()) {
    // This replaces the failing printer's script under the same name. The record of its arguments
    // stays, which is what the count at the end relies on.
    const fs::path planted = StandIn("lp", 0);
    ScopedVariable path("PATH", planted.parent_path().c_str());
    ReportTools byName = NoTools();
    byName.printer = "lp";
    Open(byName);
    driver.AnswerMessageBoxes({IDOK});
    Command(kCommandPrint);
    EXPECT_EQ(driver.messageBoxTexts().back(), Warning(kPrintFailedText, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)));
    EXPECT_EQ(Arguments("lp").size(), 2u);  // only the failing printer ran
  }
}

TEST_F(ReportWindow, WithoutTempTheSystemsTemporaryFolderIsUsed) {
  const fs::path other = m_root / "tmpdir";
  fs::create_directories(other);
  // The variable is removed, not emptied. It gets its value back when the test ends, before the
  // fixture puts back the one it found.
  ScopedVariable temp("TEMP", nullptr);
  ScopedVariable tmpdir("TMPDIR", other.c_str());
  ReportTools tools = NoTools();
  tools.printer = StandIn("lp", 0).string();
  Open(tools);
  Command(kCommandPrint);
  EXPECT_EQ(TemporaryCopies(other).size(), 1u);
  EXPECT_TRUE(TemporaryCopies(m_root / "temp").empty());
}

TEST_F(ReportWindow, SendAttachesTheReportForTheSupportMailbox) {
  ReportTools tools = NoTools();
  tools.mailer = StandIn("xdg-email", 0).string();
  Open(tools);
  EXPECT_EQ(State(0, kCommandSend) & MF_GRAYED, 0u);
  Command(kCommandSend);
  const std::vector<std::string> arguments = Arguments("xdg-email");
  ASSERT_EQ(arguments.size(), 3u);
  EXPECT_EQ(arguments[0], "--attach");
  // The attachment has a fixed, readable name, unlike the printed copies. Its own private folder
  // keeps it from clashing with another one.
  EXPECT_EQ(fs::path(arguments[1]).filename(), "DiagnosticReport.txt");
  EXPECT_EQ(fs::status(fs::path(arguments[1]).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  // The private settings store holds no mailbox here, so this is the address used by default.
  EXPECT_EQ(arguments[2], "mailto:support@example.com");
  // The attachment has the same bytes as a file written by Save As.
  EXPECT_EQ(ReadBytes(m_root / "xdg-email.copy"), Utf16Le(report));
  EXPECT_TRUE(driver.messageBoxTexts().empty());  // exit 0: nothing to say
}

// What a timer saw while the mail tool ran: the window's state, and the go-ahead for the tool.
struct WhileMailing {
  HWND frame = nullptr;
  fs::path go;
  bool seen = false;
  // This and the next value start as the ones that fail the test, so a timer that never ran cannot
  // pass for a good result.
  bool enabled = true;
  bool painted = false;
};
// Global because the timer takes a plain function, and a lambda that captured the test's variables
// could not be passed as one.
WhileMailing g_mailing;

TEST_F(ReportWindow, TheWindowIsDisabledButKeepsPaintingWhileTheMailToolRuns) {
  // The stand-in waits for the go-ahead, which a timer of the window gives once it has looked.
  const fs::path tool = m_root / "tools" / "waiting-mail";
  fs::create_directories(tool.parent_path());
  g_mailing = WhileMailing{};
  g_mailing.go = m_root / "go";
  // The script looks for the file every 0.02 s and ends with 0 once it is there, so the tool runs
  // exactly as long as the timer needs it to.
  std::ofstream(tool) << "#!/bin/sh\nwhile [ ! -f '" << g_mailing.go.string() << "' ]; do sleep 0.02; done\nexit 0\n";
  fs::permissions(tool, fs::perms::owner_all);
  ReportTools tools = NoTools();
  tools.mailer = tool.string();
  Open(tools);
  g_mailing.frame = *frame;
  ::SetTimer(*frame, 77, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    if (!g_mailing.seen) {
      // The first tick: the window's state, and a part of it to paint again.
      g_mailing.seen = true;
      // The state is only recorded here and compared after the command, when the tool has ended.
      g_mailing.enabled = ::IsWindowEnabled(g_mailing.frame) != FALSE;
      ::InvalidateRect(g_mailing.frame, nullptr, FALSE);
    } else if (!fs::exists(g_mailing.go)) {
      // The next: painted meanwhile, while the tool still runs; then it may end.
      g_mailing.painted = !::GetUpdateRect(g_mailing.frame, nullptr, FALSE);
      // Given on a later tick than the repaint request, so that the window has had the chance to
      // paint in between.
      std::ofstream(g_mailing.go) << "go";
    }
  });
  // Returns once the tool has ended, and the tool waits for the timer. The window therefore has to
  // handle messages during the wait, or the go-ahead would not come.
  Command(kCommandSend);
  ::KillTimer(*frame, 77);
  EXPECT_TRUE(g_mailing.seen);
  EXPECT_FALSE(g_mailing.enabled);
  EXPECT_TRUE(g_mailing.painted);
  // The window must be usable again as soon as the tool is done.
  EXPECT_TRUE(::IsWindowEnabled(*frame));
  EXPECT_TRUE(driver.messageBoxTexts().empty());
}

TEST_F(ReportWindow, SendRefusesMailboxesThatAreNoPlainAddressAndTellsTheToolsFailure) {
  ReportTools tools = NoTools();
  tools.mailer = StandIn("xdg-email", 0).string();
  Open(tools);
  CString refused;
  refused.Format(CString(u"Failed to send message - MAPI Error %d"), 1);
  for (const char16_t* mailbox : {u"a@b?c", u"a@b,c@d"}) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kHealthlogKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // A registry string is stored in bytes with its terminating null: "a@b?c" has 5 characters,
    // which makes (5 + 1) * 2 = 12.
    const std::u16string value = mailbox;
    RegSetValueExW(key, u"SupportMailbox", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * 2));
    RegCloseKey(key);
    driver.AnswerMessageBoxes({IDOK});
    // The window stays open while the setting changes, so the mailbox has to be read at each Send
    // and not once at the start.
    Command(kCommandSend);
    EXPECT_EQ(driver.messageBoxTexts().back(), refused) << CString(mailbox).ToUtf8();
  }
  // The address is checked before the tool is started, so not even a refused one reaches it.
  EXPECT_TRUE(Arguments("xdg-email").empty());

  // Another exit status of the tool, and the tool gone since the window was built.
  ReportTools failing = NoTools();
  failing.mailer = StandIn("failing-mail", 3).string();
  Open(failing);
  // Takes the refused mailbox away; with it the command would end at the address again and the
  // tool's exit status would not be seen.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kHealthlogKey);
  driver.AnswerMessageBoxes({IDOK});
  Command(kCommandSend);
  CString three;
  // The tool's exit status appears as the number in the message: 3 here, where a refused address
  // gives 1.
  three.Format(CString(u"Failed to send message - MAPI Error %d"), 3);
  EXPECT_EQ(driver.messageBoxTexts().back(), three);
  // Removed after the window was opened, when Send was already enabled, so the command itself has
  // to notice that the program is missing.
  fs::remove(failing.mailer);
  driver.AnswerMessageBoxes({IDOK});
  Command(kCommandSend);
  EXPECT_EQ(driver.messageBoxTexts().back(), Warning(kMailToolGoneText, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)));
}

TEST_F(ReportWindow, ScreenshotsOfTheWindowTheAboutBoxAndAWarning) {
  // Besides the stored pictures, the screens for scripts/screenshots.
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  // Without the variable the screens go to the test's temporary folder. The stored pictures are
  // compared in both cases.
  const fs::path shots = dir ? fs::path(dir) : marvek::testing::TempDir();
  Open();
  EXPECT_TRUE(MatchesPicture(*frame, kPictures / "report-window.png"));
  EXPECT_TRUE(driver.Screenshot(shots / "healthlog-window.png"));
  // The File menu open, its first item's prompt in the status bar's simple mode.
  ::testing::AssertionResult menu = ::testing::AssertionFailure() << "no menu";
  // The comparison runs inside the open menu and leaves its result in a variable that starts as a
  // failure, so a step that was never reached fails the test. The About box and the warning below
  // work the same way.
  driver.Then([](ui::DialogDriver& d) { d.Press(VK_DOWN); }).Then([&](ui::DialogDriver& d) {
    menu = MatchesPicture(*frame, kPictures / "report-window-menu.png");
    d.Screenshot(shots / "healthlog-menu.png");
    d.Press(VK_ESCAPE), d.Press(VK_ESCAPE);
  });
  frame->OpenMenu(0);
  EXPECT_TRUE(menu);
  ::testing::AssertionResult about = ::testing::AssertionFailure() << "no About box";
  driver.Then([&](ui::DialogDriver& d) {
    CString version;
    ::GetWindowText(::GetDlgItem(d.Dialog(), kVersionControl), version.GetBuffer(32), 32);
    // The text was written straight into the string's buffer; this call makes the string find its
    // length again, which the comparison needs.
    version.ReleaseBuffer();
    EXPECT_EQ(version, u"1.2.3.0");
    // The set's licence notice, as the field program's about box has it, with the licence's path.
    CString notice;
    ::GetWindowText(::GetDlgItem(d.Dialog(), kLicenceControl), notice.GetBuffer(1024), 1024);
    notice.ReleaseBuffer();
    EXPECT_EQ(notice.Find(u"All rights reserved"), -1) << notice.ToUtf8();
    EXPECT_EQ(notice.Find(u"Copyright (C) 2026 the authors of Marvek.\nThis program comes with ABSOLUTELY NO WARRANTY."), 0)
        << notice.ToUtf8();
    // The slash at the end is the beginning of the path, which therefore has to be an absolute
    // one.
    EXPECT_NE(notice.Find(u"GNU General Public License, version 3 or later. The licence is in /"), -1) << notice.ToUtf8();
    EXPECT_NE(notice.Find(u"/LICENSE."), -1) << notice.ToUtf8();
    about = MatchesPicture(d.Dialog(), kPictures / "about-box.png");
    d.Screenshot(shots / "healthlog-about.png");
    // Closes the box. Until then the command that opened it does not return.
    d.Press(VK_RETURN);
  });
  Command(kCommandAbout);
  EXPECT_TRUE(about);
  ::testing::AssertionResult warning = ::testing::AssertionFailure() << "no warning";
  driver.Then([&](ui::DialogDriver& d) {
    warning = MatchesPicture(d.Dialog(), kPictures / "warning-box.png");
    d.Screenshot(shots / "healthlog-warning.png");
    d.Press(VK_RETURN);
  });
  frame->ShowCommandError(kSaveFailedText, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(warning);
}

TEST(HealthlogProgram, RunsHeadlessAndShowsTheReport) {
  const fs::path root = marvek::testing::MakeTempSubdir("healthlog-program");
  fs::create_directories(root / "config");
  fs::create_directories(root / "shots");
  // The name after "screenshot" becomes the file name, report.png, and "quit" ends the program
  // with exit status 0.
  std::ofstream(root / "script.txt") << "wait 1000\nscreenshot report\nquit\n";
  int status = -1;
  const std::string out = marvek::testing::RunCommand("MARVEK_CONFIG_DIR='" + (root / "config").string() + "' '" +
                                                          (kBin / "Healthlog").string() + "' --headless --script '" +
                                                          (root / "script.txt").string() + "' --screenshots '" +
                                                          (root / "shots").string() + "' 2>&1",
                                                      status);
  // A program killed by a signal has no exit status to compare, so this is settled first.
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  // A lower bound on the size, not a comparison with a stored picture: it tells that something was
  // drawn and saved.
  EXPECT_GT(fs::file_size(root / "shots" / "report.png"), 5000u);
  // An option the program does not know must end it with status 2 and the usage line, before any
  // window is needed.
  const std::string usage = marvek::testing::RunCommand("'" + (kBin / "Healthlog").string() + "' --bogus 2>&1", status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << usage;
  EXPECT_NE(usage.find("usage: Healthlog"), std::string::npos) << usage;
}

// The program's own script runner: the About box opened from the menu bar by its keys closes
// with Esc, and Save As, opened the same way, takes a path typed into its file name, a Linux one
// with "/" (a backslash counting as one) and a name with a colon, and writes the report there.
TEST(HealthlogProgram, ScriptedKeysCloseTheAboutBoxAndTypeAPathIntoSaveAs) {
  const fs::path root = marvek::testing::MakeTempSubdir("healthlog-save-as");
  fs::create_directories(root / "config");
  // Both paths lead into this folder, which must exist because saving is not expected to make it.
  fs::create_directories(root / "reports" / "day");
  struct Case {
    std::string typed;
    fs::path saved;
  } cases[] = {
      {(root / "reports" / "day" / "report.txt").string(), root / "reports" / "day" / "report.txt"},
      {(root / "reports").string() + "\\day\\site:north.txt", root / "reports" / "day" / "site:north.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each step waits for what it needs: Save As opens only once the About box is gone.
    std::ofstream(root / "script.txt") << "until Corvane Diagnostic Report (v\n"
                                          "key ALT+H\nkey A\nuntil About Corvane Diagnostic Report\nkey ESC\n"
                                          "key ALT+F\nkey S\nuntil File name:\ntext "
                                       << c.typed << "\nuntil " << c.typed << "\nkey ENTER\nkey ALT+F\nkey X\n";
    int status = -1;
    // The program starts in the test's own folder, so a path mistaken for a plain file name would
    // leave its file there, where the listing at the end finds it.
    const std::string out = marvek::testing::RunCommand("cd '" + root.string() + "' && MARVEK_CONFIG_DIR='" +
                                                            (root / "config").string() + "' '" + (kBin / "Healthlog").string() +
                                                            "' --headless --script '" + (root / "script.txt").string() +
                                                            "' 2>&1",
                                                        status);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    // The script leaves through File > Exit, which gives the window's quit code, 1; the script
    // command "quit" gives 0.
    EXPECT_EQ(WEXITSTATUS(status), 1) << out;
    // Such a line would be the script runner's complaint about one of the script's steps.
    EXPECT_EQ(out.find("Healthlog: line "), std::string::npos) << out;
    ASSERT_TRUE(fs::exists(c.saved)) << out;
    const std::string bytes = marvek::testing::ReadFile(c.saved);
    ASSERT_GE(bytes.size(), 2u);
    // The length is given because the text holds a null, at which the string would otherwise end:
    // 'C' in UTF-16LE is 43 00.
    EXPECT_EQ(bytes.substr(0, 2), std::string("C\0", 2)) << "the report in UTF-16LE: \"Corvane ...\"";
  }
  // Nothing was saved in the current folder under the path's letters.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(root)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  // Sorted beforehand, since the listing has no order of its own. These are the three entries the
  // test made itself.
  EXPECT_EQ(left, (std::vector<std::string>{"config", "reports", "script.txt"}));
}

// The close box at the title bar's right end closes the window as File > Exit does: the program
// ends with the window's quit code.
TEST(HealthlogProgram, TheCloseBoxEndsItAsExitDoes) {
  const fs::path root = marvek::testing::MakeTempSubdir("healthlog-close");
  fs::create_directories(root / "config");
  struct Case {
    const char* what;
    const char* script;
  } cases[] = {
      {"File > Exit", "wait 1000\nkey ALT+F\nkey X\n"},
      {"the close box", "wait 1000\ntap 789 10\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case; opening the stream empties the script of the case before.
    std::ofstream(root / "script.txt") << c.script;
    int status = -1;
    const std::string out = marvek::testing::RunCommand("MARVEK_CONFIG_DIR='" + (root / "config").string() + "' '" +
                                                            (kBin / "Healthlog").string() + "' --headless --script '" +
                                                            (root / "script.txt").string() + "' 2>&1",
                                                        status);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    // Both ways out must give the same status, which also differs from the 0 of a script that ends
    // with "quit".
    EXPECT_EQ(WEXITSTATUS(status), 1) << out;
  }
}

// On the desktop (a virtual X server): the report selected and copied with the keys reaches the
// desktop's clipboard, where another program reads it whole with its line ends.
TEST(HealthlogProgram, ACopiedReportReachesTheDesktopsClipboard) {
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("xvfb-run").empty(), "xvfb-run (xvfb) is not installed");
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("xclip").empty(), "xclip is not installed");
  const fs::path root = marvek::testing::MakeTempSubdir("healthlog-desktop");
  fs::create_directories(root / "config");
  fs::create_directories(root / "shots");
  // Short waits: the desktop's clipboard requests are served between the script's steps.
  std::string script = "wait 200\nkey CTRL+A\nkey CTRL+C\n";
  // Under X11 the program that copied a text hands it over on request, so it has to keep running
  // until the reader has it.
  for (int i = 0; i < 300; ++i) script += "wait 100\n";
  std::ofstream(root / "script.txt") << script << "quit\n";
  // env replaces itself with the program, so the process id kept by the shell line below is the
  // program's own and the kill reaches it.
  const std::string program = "env SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 MARVEK_CONFIG_DIR=" +
                              (root / "config").string() + " " + (kBin / "Healthlog").string() + " --script " +
                              (root / "script.txt").string() + " --screenshots " + (root / "shots").string();
  // The program runs while the clipboard is read until it holds the whole report (or 30 s pass).
  const std::string inner = program + " 2>" + (root / "log").string() + " & pid=$!; for i in $(seq 1 120); do " +
                            "xclip -o -selection clipboard > " + (root / "copied").string() +
                            " 2>/dev/null && grep -q 'End of Report' " + (root / "copied").string() +
                            " && break; sleep 0.25; done; kill $pid; wait $pid; true";
  // The line goes through a file, so that its "$!" and "$pid" are expanded by the inner shell and
  // not by the one that starts xvfb-run.
  std::ofstream(root / "run.sh") << inner << "\n";
  int status = -1;
  const std::string out = marvek::testing::RunCommand("xvfb-run -a sh " + (root / "run.sh").string() + " 2>&1", status);
  const std::string copied = ReadBytes(root / "copied");
  // Searching backwards from position 0 is a test for the beginning. On a failure the program's
  // own log is shown as well.
  EXPECT_EQ(copied.rfind("Corvane Diagnostic Report (v", 0), 0u) << out << ReadBytes(root / "log");
  // The CR LF pairs must survive the way through the desktop's clipboard unchanged.
  EXPECT_NE(copied.find("\r\n\r\nSystem Information\r\n==================\r\n"), std::string::npos);
  EXPECT_NE(copied.find("[End of Report]\r\n"), std::string::npos);
}

}  // namespace
}  // namespace marvek::healthlog
