// The dialog runtime: modal loops with the dialog keyboard, data exchange, layouts from the
// language file, nested modal dialogs and message boxes answered by the driver.

#include <gmock/gmock.h>

#include "platform/core/app/AppServices.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/tests/DialogTestSupport.h"

namespace marvek::ui::testing {
namespace {

using ::testing::ElementsAre;

struct KeyCase {
  const char* name;
  UINT key;
  INT_PTR result;
};

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscCancels) {
  for (const KeyCase& c : {KeyCase{"enter", VK_RETURN, IDOK}, KeyCase{"escape", VK_ESCAPE, IDCANCEL}}) {
    SCOPED_TRACE(c.name);
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) { d.Press(c.key); });
    RecordingDialog dialog(SampleTemplate());
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_THAT(driver.errors(), ElementsAre());
  }
}

TEST_F(DialogTest, EnterOnAFocusedPushButtonPressesThatButton) {
  DialogDriver driver;
  driver.Then([](DialogDriver& d) { d.Focus(IDCANCEL); }).Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  RecordingDialog dialog(SampleTemplate());
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, TabAndShiftTabWalkTheTabStopsInOrder) {
  std::vector<int> seen;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) { seen.push_back(d.FocusId()); });
  for (int i = 0; i < 8; ++i)
    driver.Then([](DialogDriver& d) { d.Press(VK_TAB); }).Then([&](DialogDriver& d) { seen.push_back(d.FocusId()); });
  driver.Then([](DialogDriver& d) { d.Press(VK_TAB, true); })
      .Then([&](DialogDriver& d) { seen.push_back(d.FocusId()); })
      .Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  RecordingDialog dialog(SampleTemplate());
  dialog.DoModal();
  // The edit part of the second combo box holds the focus for it; the radio group is one stop
  // (only its first button has WS_TABSTOP).
  HWND unused = nullptr;
  (void)unused;
  ASSERT_EQ(seen.size(), 10u);
  EXPECT_EQ(seen[0], kName);
  EXPECT_EQ(seen[1], kCount);
  EXPECT_EQ(seen[2], kList);
  EXPECT_EQ(seen[3], kCombo);
  EXPECT_EQ(seen[5], kCheck);
  EXPECT_EQ(seen[6], kRadioA);
  EXPECT_EQ(seen[7], kNotes);
  EXPECT_EQ(seen[8], IDOK);
  EXPECT_EQ(seen[9], kNotes);
}

TEST_F(DialogTest, ArrowsMoveInsideARadioGroupAndCheckTheButton) {
  DialogDriver driver;
  int checkA = -1, checkB = -1;
  driver.Then([](DialogDriver& d) { d.Tap(kRadioA); })
      .Then([](DialogDriver& d) { d.Press(VK_DOWN); })
      .Then([&](DialogDriver& d) {
        checkA = d.Check(kRadioA);
        checkB = d.Check(kRadioB);
        EXPECT_EQ(d.FocusId(), kRadioB);
        d.Press(VK_ESCAPE);
      });
  RecordingDialog dialog(SampleTemplate());
  dialog.DoModal();
  EXPECT_EQ(checkA, BST_UNCHECKED);
  EXPECT_EQ(checkB, BST_CHECKED);
  EXPECT_THAT(dialog.log, ::testing::Contains(Note(kRadioB, BN_CLICKED)));
}

// The data of the sample dialog as the program would keep it.
struct SampleData {
  CString name = u"PT1";
  int count = 5;
  int check = BST_CHECKED;
  int mode = 1;
  int row = 1;
};

void Exchange(CDataExchange* dx, SampleData& data) {
  DDX_Text(dx, kName, data.name);
  DDV_MaxChars(dx, data.name, 8);
  DDX_Text(dx, kCount, data.count);
  DDV_MinMaxInt(dx, data.count, 1, 99);
  DDX_Check(dx, kCheck, data.check);
  DDX_Radio(dx, kRadioA, data.mode);
  DDX_LBIndex(dx, kList, data.row);
}

TEST_F(DialogTest, DataExchangeRoundTripWithAFailedCheckReturningToTheField) {
  RecordingAppServices services;
  ScopedAppServices scoped(services);
  SampleData data;
  RecordingDialog dialog(SampleTemplate());
  dialog.onInit = [](RecordingDialog& d) {
    for (const char16_t* row : {u"North", u"East", u"South"})
      ::SendMessage(::GetDlgItem(d.m_hWnd, kList), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
    d.UpdateData(FALSE);
  };
  dialog.exchange = [&](CDataExchange* dx) { Exchange(dx, data); };
  DialogDriver driver;
  CString shownName, shownCount;
  int focusAfterFail = 0;
  DWORD selStart = 9, selEnd = 0;
  driver
      .Then([&](DialogDriver& d) {
        shownName = d.Text(kName);
        shownCount = d.Text(kCount);
        d.Focus(kCount);
        ::SendMessage(d.Control(kCount), EM_SETSEL, 0, -1);
        d.Type(u"250");  // beyond 1..99
      })
      .Then([](DialogDriver& d) { d.Press(VK_RETURN); })
      .Then([&](DialogDriver& d) {
        focusAfterFail = d.FocusId();
        ::SendMessage(d.Control(kCount), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
        d.Type(u"42");  // replaces the selected text
      })
      .Then([](DialogDriver& d) { d.Tap(kRadioA); })
      .Then([](DialogDriver& d) {
        d.Focus(kName);
        d.Press(VK_END);
        d.Type(u"b");
      })
      .Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(shownName, u"PT1");
  EXPECT_EQ(shownCount, u"5");
  ASSERT_EQ(services.messages().size(), 1u);
  EXPECT_EQ(services.messages()[0].text, u"Please enter an integer between 1 and 99.");
  EXPECT_EQ(focusAfterFail, kCount);
  EXPECT_EQ(selStart, 0u);
  EXPECT_EQ(selEnd, 3u);
  EXPECT_EQ(data.count, 42);
  EXPECT_EQ(data.name, u"PT1B");  // the name field is upper-case
  EXPECT_EQ(data.mode, 0);
  EXPECT_EQ(data.check, BST_CHECKED);
  EXPECT_EQ(data.row, 1);
}

TEST_F(DialogTest, TextThatIsNoNumberFailsWithItsOwnMessage) {
  RecordingAppServices services;
  ScopedAppServices scoped(services);
  struct Case {
    const char16_t* typed;
    bool ok;
  };
  for (const Case& c : {Case{u"12x", false}, Case{u" 17 ", true}, Case{u"", false}, Case{u"99999999999", false}}) {
    SCOPED_TRACE(Utf16ToUtf8(c.typed));
    int value = 0;
    RecordingDialog dialog(SampleTemplate());
    dialog.exchange = [&](CDataExchange* dx) { DDX_Text(dx, kCount, value); };
    ASSERT_TRUE(dialog.CreateIndirect(SampleTemplate()));
    ::SetWindowText(::GetDlgItem(dialog.m_hWnd, kCount), c.typed);
    EXPECT_EQ(dialog.UpdateData(TRUE), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, 17);
    }
    dialog.DestroyWindow();
  }
  ASSERT_EQ(services.messages().size(), 3u);
  EXPECT_EQ(services.messages()[0].text, u"Please enter an integer.");
}

TEST_F(DialogTest, AModalDialogOverAModalDialog) {
  DialogDriver driver;
  INT_PTR inner = 0;
  HWND outerHwnd = nullptr;
  bool outerEnabledDuringInner = true;
  RecordingDialog outer(SampleTemplate());
  outer.onCommand = [&](int id, UINT code) {
    if (id != kCheck || code != BN_CLICKED) return false;
    outerHwnd = outer.m_hWnd;
    DialogTemplate t;
    t.caption = u"Inner";
    t.width = 120;
    t.height = 60;
    t.Add(IDOK, u"Button", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 30, 50, 22, u"OK");
    t.Add(IDCANCEL, u"Button", WS_VISIBLE | WS_TABSTOP, 64, 30, 50, 22, u"Cancel");
    RecordingDialog second(t, &outer);
    inner = second.DoModal();
    return true;
  };
  driver.Then([](DialogDriver& d) { d.Tap(kCheck); })
      .Then([&](DialogDriver& d) {
        outerEnabledDuringInner = IsWindowEnabled(outerHwnd);
        EXPECT_NE(d.Dialog(), outerHwnd);
        d.Press(VK_ESCAPE);  // closes the inner one only
      })
      .Then([&](DialogDriver& d) {
        EXPECT_EQ(d.Dialog(), outerHwnd);
        d.Press(VK_RETURN);
      });
  EXPECT_EQ(outer.DoModal(), IDOK);
  EXPECT_EQ(inner, IDCANCEL);
  EXPECT_FALSE(outerEnabledDuringInner);
  EXPECT_THAT(driver.errors(), ElementsAre());
}

TEST_F(DialogTest, EndDialogFromInitDialogEndsBeforeTheLoopStarts) {
  RecordingDialog dialog(SampleTemplate());
  dialog.onInit = [](RecordingDialog& d) { d.EndDialog(7); };
  EXPECT_EQ(dialog.DoModal(), 7);
}

TEST_F(DialogTest, DialogFromALanguageFileLayout) {
  marvek::testing::ScopedLanguageFile layouts(
      "900\tStake point\n901\tOffset:\n902\tOK\n"
      "dialog\t4000\tSTAKE\t0x80C00000\t0\t0\t160\t80\t900\n"
      "control\t10\tSTATIC\t0x10000000\t4\t6\t50\t16\t901\n"
      "control\t11\tEDIT\t0x10010000\t56\t4\t80\t20\t0\n"
      "control\t1\tBUTTON\t0x10010001\t56\t40\t60\t22\t902\n"
      "end\n");
  ASSERT_TRUE(layouts.file());
  SetDialogResources(layouts.file().get());
  CString caption, label, button;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
    caption = CWnd::FromHandle(d.Dialog())->GetWindowText();
    label = d.Text(10);
    button = d.Text(IDOK);
    d.Type(u"1.5");
    d.Press(VK_RETURN);
  });
  RecordingDialog dialog(4000);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(caption, u"Stake point");
  EXPECT_EQ(label, u"Offset:");
  EXPECT_EQ(button, u"OK");
  RecordingDialog missing(4001);
  EXPECT_EQ(missing.DoModal(), -1);
  SetDialogResources(nullptr);
}

// A dialog that notes the font it is given and whether that came before WM_INITDIALOG.
class FontNotingDialog : public CDialog {
 public:
  using CDialog::CDialog;
  HFONT font = nullptr;
  bool fontBeforeInit = false;
  bool initialised = false;
  HFONT controlFontAtInit = nullptr;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SETFONT) {
      font = reinterpret_cast<HFONT>(wParam);
      fontBeforeInit = !initialised;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
  BOOL OnInitDialog() override {
    initialised = true;
    controlFontAtInit = reinterpret_cast<HFONT>(::SendMessage(::GetDlgItem(m_hWnd, 10), WM_GETFONT, 0, 0));
    return CDialog::OnInitDialog();
  }
};

TEST_F(DialogTest, ALayoutsFontReachesTheDialogAndItsControlsBeforeInitialisation) {
  marvek::testing::ScopedLanguageFile layouts(
      "901\tOffset:\n"
      "dialog\t4010\t-\t0x80C00000\t0\t0\t160\t80\t0\nfont\t9\tTahoma\n"
      "control\t10\tSTATIC\t0x10000000\t4\t6\t50\t16\t901\nend\n"
      "dialog\t4011\t-\t0x80C00000\t0\t0\t160\t80\t0\n"
      "control\t10\tSTATIC\t0x10000000\t4\t6\t50\t16\t901\nend\n");
  ASSERT_TRUE(layouts.file());
  SetDialogResources(layouts.file().get());
  HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);
  {
    FontNotingDialog dialog(4010);
    ASSERT_TRUE(dialog.Create(4010));
    ASSERT_NE(dialog.font, nullptr);
    EXPECT_TRUE(dialog.fontBeforeInit);
    EXPECT_EQ(dialog.controlFontAtInit, dialog.font);
    EXPECT_NE(static_cast<HGDIOBJ>(dialog.font), stock);
    LOGFONT made{};
    ASSERT_GT(GetObject(dialog.font, sizeof made, &made), 0);
    EXPECT_EQ(made.lfHeight, -12);  // 9 points at 96 pixels per inch
    EXPECT_EQ(std::u16string(made.lfFaceName), u"Tahoma");
  }
  {
    FontNotingDialog dialog(4011);
    ASSERT_TRUE(dialog.Create(4011));
    EXPECT_EQ(dialog.font, nullptr);  // none for the dialog, the stock font for its controls
    EXPECT_EQ(static_cast<HGDIOBJ>(dialog.controlFontAtInit), stock);
  }
  SetDialogResources(nullptr);
}

TEST_F(DialogTest, MessageBoxesAnsweredByTheDriver) {
  DialogAppServices services;
  ScopedAppServices scoped(services);
  DialogDriver driver;
  driver.AnswerMessageBoxes({IDNO, IDYES, IDOK});
  EXPECT_EQ(ShowMessage(u"Delete point 12?", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(ShowMessage(u"Overwrite the file?", MB_YESNOCANCEL | MB_ICONWARNING, CString(u"Overwrite"), CString(u"Keep")),
            IDYES);
  EXPECT_EQ(MessageBox(nullptr, u"Saved.", nullptr, MB_OK | MB_ICONINFORMATION), IDOK);
  EXPECT_THAT(driver.messageBoxTexts(),
              ElementsAre(CString(u"Delete point 12?"), CString(u"Overwrite the file?"), CString(u"Saved.")));
  EXPECT_THAT(driver.errors(), ElementsAre());
}

TEST_F(DialogTest, MessageBoxKeysAndCustomLabels) {
  struct Case {
    unsigned type;
    UINT key;
    int result;
  };
  for (const Case& c : {Case{MB_YESNO, VK_RETURN, IDYES}, Case{MB_YESNO, VK_ESCAPE, IDNO}, Case{MB_OK, VK_ESCAPE, IDOK},
                        Case{MB_OKCANCEL, VK_ESCAPE, IDCANCEL}, Case{MB_ABORTRETRYIGNORE, VK_ESCAPE, IDABORT}}) {
    SCOPED_TRACE(c.type);
    DialogDriver driver;
    CString yes;
    driver.Then([&](DialogDriver& d) {
      yes = d.Text(IDYES);
      d.Press(c.key);
    });
    MessageRequest request;
    request.text = u"Question";
    request.type = c.type;
    request.yesLabel = u"Store";
    EXPECT_EQ(ShowMessageBox(nullptr, request), c.result);
    if ((c.type & MB_TYPEMASK) == MB_YESNO) {
      EXPECT_EQ(yes, u"Store");
    }
  }
}

TEST_F(DialogTest, AScriptThatRunsOutEndsTheDialogAndSaysSo) {
  DialogDriver driver;
  RecordingDialog dialog(SampleTemplate());
  EXPECT_EQ(dialog.DoModal(), -1);
  ASSERT_EQ(driver.errors().size(), 1u);
}

}  // namespace
}  // namespace marvek::ui::testing
