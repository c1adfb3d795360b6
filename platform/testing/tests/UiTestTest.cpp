// The test library of window and dialog tests: the program's texts, dialogs run by script with
// the platform's and the program's message boxes answered alike, picture comparison, and a
// single-threaded test running through timed waits.

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <filesystem>
#include <string>

#include "platform/core/CString.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/Dialog.h"

namespace marvek::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ui::DialogDriver;

constexpr int kNameField = 100;

// A dialog asking for a name; OK with an empty name shows the program's message by number and
// asks through the platform's own box whether to give up.
class NameDialog : public CDialog {
 public:
  NameDialog() : CDialog(Template()) {}
  CString name;

  static DialogTemplate Template() {
    DialogTemplate t;
    t.caption = u"Point";
    t.width = 160;
    t.height = 70;
    t.Add(kNameField, u"Edit", WS_VISIBLE | WS_TABSTOP, 8, 8, 144, 20, u"", WS_EX_CLIENTEDGE);
    t.Add(IDOK, u"Button", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 8, 40, 70, 22, u"OK");
    t.Add(IDCANCEL, u"Button", WS_VISIBLE | WS_TABSTOP, 82, 40, 70, 22, u"Cancel");
    return t;
  }

  void OnOK() override {
    GetDlgItemText(kNameField, name);
    if (!name.IsEmpty()) {
      CDialog::OnOK();
      return;
    }
    ShowMessageById(31400);  // the program's box, by text number
    if (MessageBox(m_hWnd, u"Give up?", nullptr, MB_YESNO) == IDYES) EndDialog(IDCANCEL);
  }
};

using DialogRun = DialogTest;

TEST_F(DialogRun, ScriptAnswersTheProgramsAndThePlatformsBoxesAlike) {
  NameDialog dialog;
  driver.Then([](DialogDriver& d) { d.Tap(IDOK); })
      .Then([](DialogDriver& d) {
        d.Focus(kNameField);  // the tap left the focus on OK
        d.Type(u"PT7");
      })
      .Then([](DialogDriver& d) { d.Press(VK_RETURN); })
      .AnswerMessageBoxes({IDOK, IDNO});
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(dialog.name, u"PT7");
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(CString(u"Please enter an integer."), CString(u"Give up?")))
      << "the program's box shows its text from the program's language file";
}

TEST_F(DialogRun, ABoxTheScriptDoesNotAnswerFailsTheRunInsteadOfHanging) {
  NameDialog dialog;
  driver.Then([](DialogDriver& d) { d.Tap(IDOK); });
  ::testing::TestPartResultArray failures;
  INT_PTR result = 0;
  {
    ::testing::ScopedFakeTestPartResultReporter intercept(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    result = RunDialog(dialog);
  }
  // Each box left waiting ends as its Esc key would; the dialog, with no step left, ends with -1.
  EXPECT_EQ(result, -1);
  ASSERT_EQ(failures.size(), 3);
  for (int i = 0; i < 2; ++i)
    EXPECT_THAT(failures.GetTestPartResult(i).message(), HasSubstr("a message box opened that the script does not answer"));
  EXPECT_THAT(failures.GetTestPartResult(2).message(), HasSubstr("a modal dialog waits with no step left"));
}

TEST(ProgramTexts, TheProgramsFileOrATestsOwnRecordsForAScope) {
  {
    ScopedLanguageFile texts;
    ASSERT_NE(texts.file(), nullptr);
    EXPECT_EQ(LoadResText(31405), u"OK");
    EXPECT_EQ(LoadResText(13000), u"Please Wait") << "every area's texts are in the program's file";
    {
      ScopedLanguageFile own("31405\tOK %d\n");
      EXPECT_EQ(LoadResText(31405), u"OK %d");
      EXPECT_EQ(LoadResText(13000), u"");
    }
    EXPECT_EQ(LoadResText(31405), u"OK") << "the file before is back";
  }
  EXPECT_EQ(CurrentLanguageFile(), nullptr);
  CString text;
  EXPECT_FALSE(text.LoadString(31405));
}

// A window that flashes its colour for 150 ms when tapped, sleeping on the user-interface
// thread, and blinks on a 530 ms timer, as buttons and carets of the program do.
class Flasher : public CWnd {
 public:
  int flashes = 0;
  int blinks = 0;
  using CWnd::Create;
  bool Create() {
    WNDCLASS wc{};
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = u"Flasher";
    RegisterClass(&wc);
    return CreateEx(0, u"Flasher", u"", WS_POPUP | WS_VISIBLE | WS_BORDER, 10, 10, 40, 20, nullptr, nullptr) != FALSE;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_LBUTTONUP) {
      Sleep(150);
      ++flashes;
    } else if (message == WM_TIMER) {
      ++blinks;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

using TimedWaits = UiTest;

TEST_F(TimedWaits, RunThroughOnTheTestsOwnThread) {
  Flasher flasher;
  ASSERT_TRUE(flasher.Create());
  const DWORD start = GetTickCount();
  ui::InjectTap(20, 20);
  ui::PumpPending();
  EXPECT_EQ(flasher.flashes, 1);
  EXPECT_EQ(GetTickCount() - start, 150u);
  flasher.SetTimer(1, 530, nullptr);
  ui::PumpMessage();  // waits for the timer
  EXPECT_EQ(flasher.blinks, 1);
  EXPECT_EQ(GetTickCount() - start, 680u);
}

class Pictures : public UiTest {
 protected:
  void SetUp() override {
    ui::RegisterStandardControls();
    window = CreateWindowEx(0, u"Static", u"Stake 12", WS_POPUP | WS_VISIBLE | WS_BORDER, 20, 30, 100, 24, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
  }
  static fs::path Stored(const char* name) { return SourceDir() / "platform/testing/tests/data" / name; }
  static fs::path Shown(const char* name) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return BinaryDir() / "test-pictures" / (std::string(test->test_suite_name()) + "." + test->name()) / name;
  }
  HWND window = nullptr;
};

TEST_F(Pictures, AWindowMatchesItsStoredPicture) { EXPECT_TRUE(MatchesPicture(window, Stored("label.png"))); }

TEST_F(Pictures, ADifferenceSaysWhereAndKeepsTheNewPicture) {
  if (const char* update = std::getenv("MARVEK_UPDATE_GOLDEN"); update && std::string(update) == "1")
    GTEST_SKIP() << "rewriting stored pictures";
  fs::remove(Shown("label.png"));
  SetWindowText(window, u"Stake 120");  // the test font draws a block for each character
  const ::testing::AssertionResult result = MatchesPicture(window, Stored("label.png"));
  EXPECT_FALSE(result);
  EXPECT_THAT(result.message(), HasSubstr("pixels differ from the stored picture"));
  EXPECT_THAT(result.message(), HasSubstr("stored #"));
  EXPECT_THAT(result.message(), HasSubstr(Shown("label.png").string()));
  EXPECT_TRUE(fs::exists(Shown("label.png")));

  MoveWindow(window, 20, 30, 90, 24, TRUE);
  EXPECT_THAT(MatchesPicture(window, Stored("label.png")).message(),
              HasSubstr("the window shows 90 x 24 pixels, the stored picture"));
  EXPECT_THAT(MatchesPicture(window, Stored("missing.png")).message(), HasSubstr("no stored picture"));
  EXPECT_TRUE(fs::exists(Shown("missing.png")));
}

}  // namespace
}  // namespace marvek::testing
