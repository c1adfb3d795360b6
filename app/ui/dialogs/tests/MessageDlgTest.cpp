// The toolkit's message boxes through the program's ShowMessage functions: every box type and its
// answers by key image and by tap, the caller's labels, the file-exists question, and the driver
// answering toolkit boxes from its script.

#include "app/ui/dialogs/MessageDlg.h"

#include <gmock/gmock.h>

#include <cstdlib>

#include "app/foundation/util/AppBasics.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/controls/ZtBitmap.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/system/Power.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"

namespace marvek::ui::testing {
namespace {

using ::testing::ElementsAre;

// Each test queues steps on a dialog driver and then calls a function that shows a modal box; the
// steps run while that call waits, and the last one closes the box. What a step reads goes into
// locals captured by reference, because the controls are gone once the call returns. The fixture
// supplies the toolkit services and a fixed power provider for the length of a test. Some tests
// use a driver of their own per box, so that its error list speaks for that box alone.
class MessageDlgTest : public marvek::testing::DialogTest {
 protected:
  MessageDlgTest() {
    // The status is set before the move, since the local pointer is empty afterwards.
    // SetPowerProvider hands back the provider it replaces, which is kept for the destructor.
    auto power = std::make_unique<ManualPowerProvider>();
    power->status.acLineStatus = 1;
    m_powerBefore = SetPowerProvider(std::move(power));
  }
  // The destructor body runs before the members are destroyed, so the earlier provider is back
  // while the services are still installed.
  ~MessageDlgTest() override { SetPowerProvider(std::move(m_powerBefore)); }

  // Must stay declared before the installer below: members are built in this order and destroyed
  // in reverse, so the installer never refers to services that are already gone.
  ToolkitAppServices services;
  ScopedAppServices installed{services};

 private:
  std::unique_ptr<PowerProvider> m_powerBefore;
};

TEST_F(MessageDlgTest, EveryBoxTypeAnswersByTheKeyOnItsButton) {
  // One box per row. An empty label list means the labels are not compared, which is how later
  // rows of a type avoid repeating them.
  struct Case {
    unsigned type;
    UINT key;
    int result;
    std::vector<CString> labels;
  } cases[] = {
      {MB_OK, VK_RETURN, IDOK, {LoadResString(5035)}},
      {MB_OKCANCEL, VK_ESCAPE, IDCANCEL, {LoadResString(5035), LoadResString(12005)}},
      {MB_ABORTRETRYIGNORE, VK_RETURN, IDRETRY, {LoadResString(12006), LoadResString(5064), LoadResString(5082)}},
      {MB_ABORTRETRYIGNORE, VK_BACK, IDIGNORE, {}},
      {MB_ABORTRETRYIGNORE, VK_ESCAPE, IDABORT, {}},
      {MB_YESNOCANCEL, VK_BACK, IDCANCEL, {LoadResString(5174), LoadResString(5175), LoadResString(12005)}},
      {MB_YESNO | 0x20, VK_RETURN, IDYES, {LoadResString(5174), LoadResString(5175)}},  // icon bits count for nothing
      {MB_YESNO | 0x20, VK_ESCAPE, IDNO, {}},
      {MB_RETRYCANCEL, VK_ESCAPE, IDCANCEL, {LoadResString(12006), LoadResString(12005)}},
  };
  for (const Case& c : cases) {
    std::vector<CString> labels;
    DialogDriver local;
    local.Then([&](DialogDriver& d) {
           // The labels are gathered in this order of control numbers, with hidden buttons
           // skipped. For MB_ABORTRETRYIGNORE, 2479 gives text 12006, 1001 gives 5064 and 1010
           // gives 5082; a two-button box yields just two entries, so an extra button would show
           // up as well.
           for (int id : {2479, 1001, 1010})
             if (d.Visible(id)) labels.push_back(d.Text(id));
           d.Press('5');  // digits do nothing in a box
           d.Press(VK_F1);  // nor does help without a help file
         })
        .Then([&](DialogDriver& d) { d.Press(c.key); });
    // The answering key is a separate second step, so this result also depends on the box still
    // being open after '5' and F1.
    EXPECT_EQ(ShowMessage(u"Store the point?", c.type), c.result) << c.type << " " << c.key;
    EXPECT_TRUE(local.errors().empty()) << c.type;
    if (!c.labels.empty()) {
      EXPECT_EQ(labels, c.labels) << c.type;
    }
  }
}

TEST_F(MessageDlgTest, TypesAboveFiveShowNothing) {
  // MB_RETRYCANCEL is 5, the last standard type, and 15 is the highest value the type bits can
  // hold. No step is queued, so a box that did appear would have nothing to answer it.
  for (unsigned type = 6; type <= 15; ++type) EXPECT_EQ(ShowMessageById(5035, type), 0) << type;
  EXPECT_TRUE(driver.errors().empty());
}

TEST_F(MessageDlgTest, ACallersYesLabelReplacesTheStandardOne) {
  CString yes, no;
  driver.Then([&](DialogDriver& d) {
    yes = d.Text(2479);
    no = d.Text(1001);
    d.Tap(2479);
  });
  // Just the first button's label is given; the second must keep its standard text 5175.
  EXPECT_EQ(ShowMessage(u"Overwrite?", MB_YESNO, u"Overwrite"), IDYES);
  EXPECT_EQ(yes, CString(u"Overwrite"));
  EXPECT_EQ(no, LoadResString(5175));
}

// A button's label stands clear of its key's image: the image shows the same whatever the label
// ("Cancel" beside the Esc key's image, and each answer of the standard boxes), in the fonts the
// operator sees.
TEST_F(MessageDlgTest, AButtonsLabelLeavesItsKeysImageClear) {
  // The mode is remembered because the fonts have to be loaded and released in normal mode, and
  // the earlier mode is put back after that.
  const bool testFont = TestFontMode();
  SetTestFontMode(false);
  LoadSharedFonts();  // the program's fonts: its buttons' bold labels
  const std::pair<CString, CString> labels[] = {
      {LoadResString(5035), LoadResString(12005)},  // Done, Cancel
      {LoadResString(5174), LoadResString(5175)},   // Yes, No
      {LoadResString(12006), LoadResString(5082)},  // Retry, Abort
  };
  // The pixels of each button's right end, as wide as its key's image and its margin.
  const auto imagePixels = [](DialogDriver& d) {
    PumpPending();  // the box drawn
    std::vector<COLORREF> pixels;
    for (int id : {2479, 1001}) {
      // Window rectangles are in screen coordinates, the same ones GetScreenPixel is given here.
      RECT r{};
      ::GetWindowRect(d.Control(id), &r);
      SIZE size{};
      (id == 2479 ? EnterKeyImage() : EscKeyImage())->GetSize(&size);
      // Covers the full button height and the last size.cx + 4 columns. With an image 20 pixels
      // wide that is 24 columns, from right - 24 to right - 1.
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.right - size.cx - 4; x < r.right; ++x) pixels.push_back(GetScreenPixel(x, y));
    }
    return pixels;
  };
  for (const auto& [yes, no] : labels) {
    SCOPED_TRACE(Utf16ToUtf8(std::u16string_view(yes.GetString())));
    // Declared inside the loop, so each pair of labels starts with no pixels from the pair before.
    std::vector<COLORREF> blank, labelled;
    driver.Then([&](DialogDriver& d) {
      blank = imagePixels(d);
      d.Press(VK_RETURN);
    });
    // This is the reference picture: same text and box type as the labelled box below, with a
    // single blank on both buttons, so a difference in the pixels can come only from the labels.
    ShowMessage(u"Store the point?", MB_YESNO, u" ", u" ");
    driver.Then([&](DialogDriver& d) {
      labelled = imagePixels(d);
      d.Press(VK_RETURN);
    });
    ShowMessage(u"Store the point?", MB_YESNO, yes, no);
    // Two empty lists would compare equal, so the comparison below proves something only once
    // there are pixels.
    ASSERT_FALSE(blank.empty());
    EXPECT_TRUE(blank == labelled);
  }
  ReleaseSharedFonts();
  SetTestFontMode(testFont);
}

TEST_F(MessageDlgTest, TheScriptAnswersToolkitBoxesAndReadsTheirText) {
  // The answers are used up in order: the first box gets IDNO, the second IDRETRY.
  driver.AnswerMessageBoxes({IDNO, IDRETRY});
  EXPECT_EQ(ShowMessage(u"first\nsecond", MB_YESNO), IDNO);
  EXPECT_EQ(ShowMessage(u"Try again?", MB_RETRYCANCEL), IDRETRY);
  // The recorded text keeps its bare line feed, unlike the text read from the box's control, where
  // line ends become \r\n.
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(CString(u"first\nsecond"), CString(u"Try again?")));
  EXPECT_TRUE(driver.errors().empty());
}

TEST_F(MessageDlgTest, LineEndsAreMadeWholeAndALongTextPushesTheButtonsDown) {
  int shortTop = 0, longTop = 0;
  bool scrolls = false;
  CString shown;
  driver.Then([&](DialogDriver& d) {
    shown = d.Text(1007);
    RECT r{};
    ::GetWindowRect(d.Control(2479), &r);
    // A screen coordinate, so comparing it with the longer box's value relies on both boxes
    // standing at the same place.
    shortTop = r.top;
    d.Press(VK_RETURN);
  });
  ShowMessage(u"one\ntwo\r\nthree", MB_OK);
  EXPECT_EQ(shown, CString(u"one\r\ntwo\r\nthree"));
  CString text;
  for (int i = 0; i < 40; ++i) text += u"A line of a long notice\n";
  driver.Then([&](DialogDriver& d) {
    RECT r{};
    ::GetWindowRect(d.Control(2479), &r);
    longTop = r.top;
    // The style is read while the control still exists; the bit tells whether this box got a
    // scroll bar.
    scrolls = (::GetWindowLong(d.Control(1007), GWL_STYLE) & WS_VSCROLL) != 0;
    d.Press(VK_RETURN);
  });
  ShowMessage(text, MB_OK);
  // Forty lines need far more than 29 pixels, so the text area stops growing there and the rest is
  // reached by scrolling.
  EXPECT_EQ(longTop, shortTop + 29);  // the button height less one
  EXPECT_TRUE(scrolls);
}

// A text longer than the box is wide shows whole, wrapped at words.
TEST_F(MessageDlgTest, ALongLineWrapsAtWords) {
  LRESULT lines = 0;
  driver.Then([&](DialogDriver& d) {
    // On a multi-line edit this counts lines as displayed. The text has no line break of its own,
    // so a count of 2 or more can come only from wrapping.
    lines = ::SendMessage(d.Control(1007), EM_GETLINECOUNT, 0, 0);
    d.Press(VK_RETURN);
  });
  ShowMessage(u"This needs an open work order and a design with a surface model. Open or make one now?", MB_OK);
  EXPECT_GE(lines, 2);
}

TEST_F(MessageDlgTest, AFourthButtonIsNotAdded) {
  // The box is never shown; buttons are added to the object and counted there.
  CFSMessageDlg box;
  box.AddButtonById(EnterKeyImage(), 5035, IDOK);
  box.AddButtonById(EscKeyImage(), 12005, IDCANCEL);
  box.AddButtonById(BackspaceKeyImage(), 5064, IDIGNORE);
  box.AddButtonById(nullptr, 5082, IDABORT);
  EXPECT_EQ(box.GetButtonCount(), 3);
  // A result that belongs to no button gives 0, which shows that the fourth call left nothing
  // behind.
  EXPECT_EQ(box.ButtonIdOfResult(IDABORT), 0);
}

TEST_F(MessageDlgTest, TheFileExistsQuestionHasFourAnswers) {
  // Yes is reached both by tap and by Enter, so there are five rows for four answers. The answers
  // beyond IDYES and IDNO come back as 400 and 401.
  struct Case {
    std::function<void(DialogDriver&)> answer;
    int result;
  } cases[] = {
      {[](DialogDriver& d) { d.Tap(2479); }, IDYES},
      {[](DialogDriver& d) { d.Press(VK_ESCAPE); }, IDNO},
      {[](DialogDriver& d) { d.Press(VK_BACK); }, 400},
      {[](DialogDriver& d) { d.Tap(1011); }, 401},
      {[](DialogDriver& d) { d.Press(VK_RETURN); }, IDYES},
  };
  for (const Case& c : cases) {
    CFSFileExistsDlg box;
    box.SetText(u"The file Site.csv exists.");
    DialogDriver local;
    local.Then(c.answer);
    EXPECT_EQ(box.DoModal(), c.result);
    EXPECT_TRUE(local.errors().empty());
  }
}

TEST_F(MessageDlgTest, MessageBoxScreenshot) {
  SetTestFontMode(false);  // the picture is for people
  driver.Then([](DialogDriver& d) {
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    const auto path = (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "message-box.png";
    EXPECT_TRUE(d.Screenshot(path));
    // With three answers Esc stands for No and Backspace for Cancel, hence IDNO below.
    d.Press(VK_ESCAPE);
  });
  const CString title(u"Store point");
  EXPECT_EQ(RunMessageDlg(u"The point PT12 already exists.\nStore it as PT12a?", MB_YESNOCANCEL, CString(), CString(),
                          &title),
            IDNO);
}

}  // namespace
}  // namespace marvek::ui::testing
