/*
 * Opens the report's progress dialog from the built language files and checks it by reading its
 * controls back through window messages. Marks and detail lines reach it through the progress
 * interface, once from a worker thread while the window's thread keeps handling messages. The
 * animation moves only when a test advances the fixture's clock and then pumps the queue. Other
 * tests compare the dialog with stored pictures, per language and font. The last ones need no
 * window: they check that the language files are complete and which file a language id leads to.
 */
#include "tools/healthlog/ReportProgressDialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "platform/core/Thread.h"
#include "tools/healthlog/tests/HealthlogTestSupport.h"
#include "tools/healthlog/tests/HealthlogTexts.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/core/locale/LocaleTable.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::healthlog {
namespace {

using testing::kBin;
using testing::ScopedHealthlogTexts;

// Gives each test a desktop-sized screen and a way to open the dialog, read a row's icon and empty
// the message queue.
class ProgressDialogTest : public marvek::testing::UiTest {
 protected:
  // The report runs on a desktop screen.
  ProgressDialogTest() { ui::SetScreenSize(1024, 768); }
  // Puts the small screen back, so tests that run later in the same process do not inherit the
  // desktop size.
  ~ProgressDialogTest() override { ui::SetScreenSize(320, 240); }

  // Opens the dialog as the report does: modeless, then shown by its own set-up.
  std::unique_ptr<ReportProgressDialog> Open(bool detailed, LANGID language = 0x0409) {
    auto dialog = std::make_unique<ReportProgressDialog>(detailed);
    // The template has to be loaded before Create can build the window from it. EXPECT is used
    // because gtest's ASSERT macros return without a value, which a function returning a pointer
    // cannot do.
    EXPECT_TRUE(dialog->LoadTemplate(kBin / "Healthlog", kReportProgressDialog, language));
    EXPECT_TRUE(dialog->Create(nullptr));
    return dialog;
  }
  // Asks the row's static control for its icon handle. Null means that the row shows no icon yet,
  // which the tests read as "not started".
  static HICON Indicator(const ReportProgressDialog& dialog, int row) {
    return reinterpret_cast<HICON>(
        ::SendMessage(::GetDlgItem(dialog, IndicatorOfRow(row)), STM_GETIMAGE, IMAGE_ICON, 0));
  }
  // Handles what is already queued for the calling thread and returns once the queue is empty; it
  // never waits for more.
  static void Pump() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }

  // As a member it outlives every dialog that a test body holds in a local variable.
  ScopedHealthlogTexts texts;
};

TEST_F(ProgressDialogTest, OpensWithRowOneDoneAndTheDetailedRowsGreyedInAStandardReport) {
  for (bool detailed : {false, true}) {
    auto dialog = Open(detailed);
    // Must hold before the rows are compared: a null icon would equal the null of an unmarked row,
    // and the check of row 1 would prove nothing.
    ASSERT_TRUE(dialog->DoneIcon() && dialog->RunningIcon());
    EXPECT_TRUE(::IsWindowVisible(*dialog)) << detailed;
    EXPECT_EQ(Indicator(*dialog, 1), dialog->DoneIcon()) << detailed;
    for (int row = 2; row <= 6; ++row) EXPECT_EQ(Indicator(*dialog, row), nullptr) << row;
    // These two labels follow the report kind, enabled when it is detailed and greyed when it is
    // standard; label 1015 below stays enabled in both.
    for (int label : {kLabelCommonFiles, kLabelRegistry})
      EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(*dialog, label)) != FALSE, detailed) << label;
    for (int label : {1015}) EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(*dialog, label)));
    for (int id : {1004, 1005, 1006, 1007, 1008, 1009}) {
      const DWORD style = static_cast<DWORD>(::GetWindowLong(::GetDlgItem(*dialog, id), GWL_STYLE));
      // Compares the masked style with both bits together, since a plain non-zero test would pass
      // with just one of them set.
      EXPECT_EQ(style & (SS_ICON | SS_CENTERIMAGE), SS_ICON | SS_CENTERIMAGE) << id;
    }
    CString caption;
    dialog->GetWindowText(caption);
    EXPECT_EQ(std::u16string(caption.GetString()), u"Corvane Diagnostic Report");
  }
}

TEST_F(ProgressDialogTest, CancelSetsTheFlagOnceAndDisablesItself) {
  auto dialog = Open(true);
  HWND cancel = ::GetDlgItem(*dialog, IDCANCEL);
  EXPECT_FALSE(dialog->Cancelled());
  // The command is sent straight to the dialog, so the second press arrives even though the button
  // is disabled by then. It must leave the flag set rather than toggle it.
  for (int press = 1; press <= 2; ++press) {
    ::SendMessage(*dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
    EXPECT_TRUE(dialog->Cancelled()) << press;
    EXPECT_FALSE(::IsWindowEnabled(cancel)) << press;
    EXPECT_TRUE(::IsWindow(*dialog)) << "the dialog stays until its run ends";
  }
}

TEST_F(ProgressDialogTest, TheWorkerSetsDetailsAndMarksWhileTheWindowThreadWaits) {
  auto dialog = Open(false);
  ReportProgress& progress = *dialog;
  // The lambda uses the dialog by reference, so the thread has to be joined before the dialog goes
  // away at the end of the test.
  Thread worker("report", [&] {
    // False marks a row as running and true as done. Row 2 goes through both, while row 3 is left
    // running, so the checks at the end can tell the two icons apart.
    progress.Mark(2, false);
    progress.SetDetail(kStatusSystemFiles, CString(u"libc.so.6"));
    progress.Mark(2, true);
    progress.Mark(3, false);
    progress.SetDetail(kStatusSharedComponents, CString(u"Corvane.Share.Catalogue"));
    // An empty text clears the line set earlier, which is checked after the join.
    progress.SetDetail(kStatusSystemFiles, CString(u""));
    progress.SetDetail(9999, CString(u"no such line"));  // ignored
    progress.Mark(7, true);                                 // likewise
  });
  const void* handles[] = {worker.Handle()};
  // With one handle, WAIT_OBJECT_0 + 1 means that messages are waiting and WAIT_OBJECT_0 that the
  // worker has ended. Any result but the first ends the loop, a failed wait included. Joining
  // straight away would handle no messages, and a worker call that waits for the window's thread
  // would never return.
  for (;;) {
    const DWORD woke = ::MsgWaitForMultipleObjects(1, handles, FALSE, INFINITE, QS_ALLINPUT);
    if (woke != WAIT_OBJECT_0 + 1) break;
    Pump();
  }
  worker.Join();
  CString text;
  dialog->GetDlgItemText(kStatusSharedComponents, text);
  EXPECT_EQ(std::u16string(text.GetString()), u"Corvane.Share.Catalogue");
  dialog->GetDlgItemText(kStatusSystemFiles, text);
  EXPECT_EQ(std::u16string(text.GetString()), u"");
  EXPECT_EQ(Indicator(*dialog, 2), dialog->DoneIcon());
  EXPECT_EQ(Indicator(*dialog, 3), dialog->RunningIcon());
  EXPECT_EQ(Indicator(*dialog, 4), nullptr);
}

TEST_F(ProgressDialogTest, TheAnimationRunsRoundItsFramesOnTheTimerUntilTheWindowCloses) {
  auto dialog = Open(true);
  const FrameAnimation& animation = dialog->Animation();
  // With a single frame the expected number would be 0 at every step, and a stopped animation
  // would pass.
  ASSERT_GT(animation.FrameCount(), 1);
  EXPECT_EQ(animation.FrameShown(), 0);
  // Takes one full round: with four frames the expected numbers are 1, 2, 3 and 0, so the last
  // step proves the wrap to the start.
  for (int step = 1; step <= animation.FrameCount(); ++step) {
    // Advancing the clock only makes the timer due; the frame changes when Pump dispatches its
    // message.
    clock.Advance(kScanFrameMs);
    Pump();
    EXPECT_EQ(animation.FrameShown(), step % animation.FrameCount()) << step;
  }
  // Closes the window but keeps the C++ object, so the reference to the animation is still valid
  // and can show that its frames are gone.
  dialog->DestroyWindow();
  EXPECT_EQ(animation.FrameCount(), 0);
}

TEST_F(ProgressDialogTest, LooksAsStoredInBothKinds) {
  const struct {
    bool detailed;
    LANGID language;
    const char* picture;
  } cases[] = {{false, 0x0409, "progress-standard.png"},
               {true, 0x0409, "progress-detailed.png"},
               {false, 0x0411, "progress-standard-japanese.png"},
               {true, 0x0411, "progress-detailed-japanese.png"}};
  for (const auto& c : cases) {
    auto dialog = Open(c.detailed, c.language);
    // Brings each dialog to the same state before the comparison: rows 1 and 2 done, row 3
    // running, the rest empty, and one detail line filled.
    dialog->Mark(2, true);
    dialog->Mark(3, false);
    dialog->SetDetail(kStatusSharedComponents, CString(u"Corvane.Share.Catalogue"));
    EXPECT_TRUE(MatchesPicture(*dialog, marvek::testing::SourceDir() / "tools/healthlog/tests/data/pictures" / c.picture));
  }
}

// With the system's fonts instead of the test font: Japanese and Traditional Chinese (Taiwan and
// Hong Kong) in the faces of fonts-noto-cjk.
TEST_F(ProgressDialogTest, LooksAsStoredInTheSystemsEastAsianFonts) {
  int status = -1;
  // Error output is discarded, so a missing fc-list yields an empty list and counts as a missing
  // font. The question comes before the font mode is changed, so leaving the test here has nothing
  // to undo.
  const std::string fonts = marvek::testing::RunCommand("fc-list ':family=Noto Sans CJK JP' family 2>/dev/null", status);
  MARVEK_REQUIRE_PEER(fonts.find("Noto Sans CJK") != std::string::npos, "fonts-noto-cjk is not installed");
  const bool testFont = ui::TestFontMode();
  ui::SetTestFontMode(false);
  // A user of the language: the system takes the characters the dialog's font lacks from a face
  // of that language's glyph forms.
  const struct {
    bool detailed;
    LANGID language;
    const char* locale;
    const char* picture;
  } cases[] = {{true, 0x0411, "ja_JP.UTF-8", "progress-detailed-japanese-noto.png"},
               {true, 0x0404, "zh_TW.UTF-8", "progress-detailed-chinese-taiwan-noto.png"},
               {false, 0x0C04, "zh_HK.UTF-8", "progress-standard-chinese-hong-kong-noto.png"}};
  for (const auto& c : cases) {
    // Both variables have to be in place before the dialog opens and picks its fonts. LANGUAGE is
    // covered as well because message lookup can prefer it to LC_ALL. The dialog is declared after
    // them and so is destroyed before they are restored.
    const testing::ScopedVariable all("LC_ALL", c.locale);
    const testing::ScopedVariable language("LANGUAGE", nullptr);
    auto dialog = Open(c.detailed, c.language);
    dialog->Mark(2, true);
    dialog->Mark(3, false);
    dialog->SetDetail(kStatusSharedComponents, CString(u"Corvane.Share.Catalogue"));
    EXPECT_TRUE(MatchesPicture(*dialog, marvek::testing::SourceDir() / "tools/healthlog/tests/data/pictures" / c.picture));
  }
  ui::SetTestFontMode(testFont);
}

// The numbers of the English texts of a source.
std::set<std::uint32_t> EnglishNumbers(const char* source) {
  // Stays empty when the source cannot be opened, so callers have to check that the numbers they
  // rely on are there.
  std::set<std::uint32_t> numbers;
  std::ifstream in(marvek::testing::SourceDir() / "resources/lang/en" / source);
  std::string line;
  // Skips empty lines and # comments. std::stoul reads the leading digits and stops at the first
  // other character, so the text behind the number does not matter; a line without a leading
  // number throws.
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') numbers.insert(static_cast<std::uint32_t>(std::stoul(line)));
  return numbers;
}

TEST(HealthlogLanguageFiles, EveryLanguageHasEveryTextTheLayoutAndThePictures) {
  // The report's own texts and those of the platform's dialogs it shows: the buttons of its
  // message boxes, the labels and buttons of Save As.
  std::set<std::uint32_t> numbers = EnglishNumbers("healthlog.txt");
  ASSERT_FALSE(numbers.empty());
  const std::set<std::uint32_t> controls = EnglishNumbers("ui-controls.txt");
  // Confirms that the second source was read and holds the numbers needed, before its numbers
  // become part of what each file must have.
  for (std::uint32_t shown : {31405u, 31406u, 31420u, 31421u, 31422u, 31423u}) EXPECT_EQ(controls.count(shown), 1u) << shown;
  numbers.insert(controls.begin(), controls.end());
  for (const char* abbreviation : {"ENU", "DEU", "ESN", "FRA", "NLD", "PTG", "SVE", "ITA", "JPN", "KOR", "RUS", "CHS", "CHT"}) {
    // English has no suffix, so ENU gives Healthlog_PC.ltk, while DEU gives Healthlog_PCDEU.ltk.
    const std::string name = std::string(abbreviation) == "ENU" ? "Healthlog_PC.ltk" : "Healthlog_PC" + std::string(abbreviation) + ".ltk";
    std::string error;
    const auto file = LanguageFile::Load(kBin / name, error);
    ASSERT_TRUE(file) << name << ": " << error;
    EXPECT_EQ(file->language(), abbreviation);
    // Together with the lookups below, the equal count means that a file has neither a missing
    // text nor an extra one.
    EXPECT_EQ(file->textCount(), numbers.size()) << name;
    for (std::uint32_t n : numbers) {
      const std::u16string* text = file->FindText(n);
      EXPECT_TRUE(text && !text->empty()) << name << " " << n;
    }
    EXPECT_TRUE(file->FindDialog(kReportProgressDialog)) << name;
    EXPECT_TRUE(file->FindDialog(100)) << name;  // the About box
    for (UINT picture : {kRunningIcon, kDoneIcon, kFirstScanFrame, UINT{128}}) EXPECT_TRUE(file->FindBitmap(picture)) << name << " " << picture;
  }
}

}  // namespace
}  // namespace marvek::healthlog

namespace marvek::healthlog {
namespace {

// The low ten bits of a language id name the language and the rest the sub-language: 0x0007 is
// German with none, and still finds the German file. Chinese cannot be settled by the language
// alone, as 0x0C04 and 0x1404 take the CHT file and zh_CN the CHS one. A language without a file
// of its own gets the English one.
TEST(HealthlogLanguageFiles, ASubLanguageTakesItsLanguagesFileElseEnglish) {
  const struct {
    LANGID language;
    const char* file;
  } cases[] = {
      {static_cast<LANGID>(LocaleIdFromPosix("de_AT")), "Healthlog_PCDEU.ltk"},
      {static_cast<LANGID>(LocaleIdFromPosix("de_DE")), "Healthlog_PCDEU.ltk"},
      {static_cast<LANGID>(LocaleIdFromPosix("pt_BR")), "Healthlog_PCPTG.ltk"},
      {0x0C04, "Healthlog_PCCHT.ltk"},  // Hong Kong
      {static_cast<LANGID>(LocaleIdFromPosix("zh_TW")), "Healthlog_PCCHT.ltk"},
      {static_cast<LANGID>(LocaleIdFromPosix("zh_CN")), "Healthlog_PCCHS.ltk"},
      {static_cast<LANGID>(LocaleIdFromPosix("ja_JP")), "Healthlog_PCJPN.ltk"},
      {static_cast<LANGID>(LocaleIdFromPosix("xx_YY")), "Healthlog_PC.ltk"},
      {static_cast<LANGID>(LocaleIdFromPosix("tr_TR")), "Healthlog_PC.ltk"},  // no Turkish file
      {0x1404, "Healthlog_PCCHT.ltk"},                                         // Macao
      {static_cast<LANGID>(LocaleIdFromPosix("zh_HK.UTF-8")), "Healthlog_PCCHT.ltk"},
      {static_cast<LANGID>(LocaleIdFromPosix("zh_MO")), "Healthlog_PCCHT.ltk"},
      {0x0007, "Healthlog_PCDEU.ltk"},                                         // German, neutral
  };
  for (const auto& c : cases) {
    // Starts at -1 so that the 0 checked below must have been written by the call, also when it
    // fell back to English.
    int error = -1;
    const auto file = LoadReportLanguageFile(kBin / "Healthlog", c.language, &error);
    ASSERT_TRUE(file) << c.language;
    EXPECT_EQ(file->path().filename().string(), c.file) << std::hex << c.language;
    EXPECT_EQ(error, 0);
  }
}

}  // namespace
}  // namespace marvek::healthlog
