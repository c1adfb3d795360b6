// The slope fields on a real screen: the percent and ratio forms, the arrow button and its menu,
// empty fields, enabling, and the ratio form control of the settings.

#include "app/ui/controls/SlopeEditControls.h"

#include <gmock/gmock.h>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/ui/dialogs/tests/ExchangeDialogFixture.h"
#include "common/values/NullValue.h"
#include "platform/ui/controls/Menus.h"

namespace marvek::ui::testing {
namespace {

// A dialog with the slope control wired up as a real screen would do it: attached when the dialog
// starts, its menu opened by the arrow button's command.
class SlopeDialog : public ExchangeDialog {
 public:
  BOOL OnInitDialog() override {
    CFSDialog::OnInitDialog();
    // The edits must exist by now, and Init must have been called before the dialog is created,
    // since Attach refuses a control without it.
    slope.Attach(this);
    return TRUE;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // The low word of wParam is the control's id; the high word holds the notification code and is
    // ignored.
    if (LOWORD(wParam) == CFSSlopeEditControl::kButtonId) {
      slope.ShowModeMenu(this);
      return TRUE;
    }
    return ExchangeDialog::OnCommand(wParam, lParam);
  }
  CFSSlopeEditControl slope;
};

class SlopeEditControlsTest : public ExchangeTest {
 protected:
  // Three decimals for distances give the ratio fields their form, as in "1.000" and "50.000".
  SlopeEditControlsTest() { gDisplayPrecision.distance = 3; }
  ~SlopeEditControlsTest() override { page.DestroyWindow(); }

  void OpenSlope(double value, int mode) {
    // Init comes before CreateModeless, because creating the dialog runs OnInitDialog and with it
    // Attach and the first exchange.
    page.slope.Init(value, mode);
    page.exchange = [this](CDataExchange* dx) { page.slope.DoDataExchange(&page, dx); };
    ASSERT_TRUE(page.CreateModeless(kExchangeLayoutId));
    PumpPending();
  }
  CString PageField(int id) const {
    char16_t buffer[64] = {};
    ::GetWindowText(::GetDlgItem(page.GetSafeHwnd(), id), buffer, 64);
    return CString(buffer);
  }
  bool Visible(int id) const { return ::IsWindowVisible(::GetDlgItem(page.GetSafeHwnd(), id)) != FALSE; }
  // Taps the arrow button and picks the menu item at `position` (0-based).
  void PickForm(int position) {
    // The tap is queued before the menu opens, as the driver has to act while ShowModeMenu is
    // still running.
    driver.Then([position](DialogDriver& d) { EXPECT_TRUE(d.TapMenuItem(position)); });
    page.slope.ShowModeMenu(&page);
  }

  SlopeDialog page;
};

TEST_F(SlopeEditControlsTest, AGradeShownAsARatioAndBack) {
  OpenSlope(0.02, CFSSlopeEditControl::kPercent);
  EXPECT_EQ(PageField(2790), FormatSlopeValue(0.02, 2, true, true));
  EXPECT_FALSE(Visible(2791));
  EXPECT_FALSE(Visible(2792));
  CRect first;
  ::GetWindowRect(::GetDlgItem(page.GetSafeHwnd(), 2790), &first);
  page.ScreenToClient(&first);
  // A percentage needs one field, so the first edit is stretched to the right edge the second one
  // has in the ratio forms.
  EXPECT_EQ(first.right, page.slope.m_secondRect.right) << "the grade spans both edits";

  PickForm(1);  // rise over run
  EXPECT_EQ(page.slope.GetMode(), CFSSlopeEditControl::kRiseOverRun);
  // A grade of 0.02 is a rise of 1 over a run of 1 / 0.02 = 50.
  EXPECT_EQ(PageField(2790), u"1.000");
  EXPECT_EQ(PageField(2791), u"50.000");
  EXPECT_TRUE(Visible(2791));
  EXPECT_TRUE(Visible(2792));

  PickForm(0);
  EXPECT_EQ(page.slope.GetMode(), CFSSlopeEditControl::kPercent);
  EXPECT_EQ(PageField(2790), u"2.000%");
  // Going through the ratio and back must not lose anything: 1 / 50 is 0.02 again.
  EXPECT_DOUBLE_EQ(page.slope.GetValue(), 0.02);
}

TEST_F(SlopeEditControlsTest, TheArrowButtonIsATwelfthOfTheScreenWide) {
  OpenSlope(-1.0, CFSSlopeEditControl::kPercent);
  EXPECT_EQ(PageField(2790), FormatSlopeValue(0.0, 2, true, true)) << "-1 is taken as 0";
  CRect button;
  page.slope.Button().GetWindowRect(&button);
  page.ScreenToClient(&button);
  CRect window;
  page.GetWindowRect(&window);
  EXPECT_EQ(window.Width(), 320);
  // A twelfth of the 320 pixels is 26.67, cut to 26.
  EXPECT_EQ(button.Width(), 26);
  EXPECT_EQ(button.left, page.slope.m_secondRect.right + 2);
  EXPECT_EQ(button.Height(), page.slope.m_secondRect.bottom - page.slope.m_secondRect.top);
  EXPECT_EQ(::GetDlgCtrlID(page.slope.Button().GetSafeHwnd()), static_cast<int>(CFSSlopeEditControl::kButtonId));
}

TEST_F(SlopeEditControlsTest, EmptyFieldsStoreZeroAndNegativeGradesFail) {
  OpenSlope(0.5, CFSSlopeEditControl::kRunOverRise);
  // An empty rise (the second field here) reads 0 and is shown so.
  page.SetDlgItemText(2791, u"");
  page.SetDlgItemText(2790, u"4");
  EXPECT_TRUE(page.UpdateData(TRUE));
  EXPECT_DOUBLE_EQ(page.slope.GetValue(), 0.0);
  EXPECT_EQ(PageField(2791), u"0");

  page.DestroyWindow();
  // The percent form is tried on a dialog of its own. It is a local object the exchange refers to,
  // so its window is destroyed before the test ends.
  SlopeDialog other;
  other.slope.Init(0.1, CFSSlopeEditControl::kPercent);
  other.exchange = [&other](CDataExchange* dx) { other.slope.DoDataExchange(&other, dx); };
  ASSERT_TRUE(other.CreateModeless(kExchangeLayoutId));
  other.SetDlgItemText(2790, u"");
  EXPECT_TRUE(other.UpdateData(TRUE));
  EXPECT_DOUBLE_EQ(other.slope.GetValue(), 0.0);
  other.SetDlgItemText(2790, u"-3");
  // The answer is queued first because UpdateData puts up its message box before it returns.
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(other.UpdateData(TRUE));
  EXPECT_EQ(driver.messageBoxTexts().back(), LoadResString(5133));
  other.DestroyWindow();
}

TEST_F(SlopeEditControlsTest, ChoosingTheCheckedFormAgainChangesNothing) {
  OpenSlope(0.25, CFSSlopeEditControl::kRiseOverRun);
  EXPECT_EQ(PageField(2790), u"1.000");
  // The ratio starts as 1 over 4 for 0.25. Opening the menu saves the typed 8, giving 1 / 8 =
  // 0.125, yet the field keeps "8" and doesn't become "8.000", as the form stays the same.
  page.SetDlgItemText(2791, u"8");  // typed, not yet saved
  PickForm(1);
  EXPECT_EQ(page.slope.GetMode(), CFSSlopeEditControl::kRiseOverRun);
  EXPECT_EQ(PageField(2791), u"8") << "the fields are not refreshed";
  EXPECT_DOUBLE_EQ(page.slope.GetValue(), 0.125) << "what was typed is stored";
}

TEST_F(SlopeEditControlsTest, DisablingTakesTheEditsAndTheButton) {
  OpenSlope(0.25, CFSSlopeEditControl::kRiseOverRun);
  page.slope.Enable(&page, FALSE);
  // In a ratio form three controls of the dialog belong to the slope, and the arrow button, made
  // by Attach, must follow them.
  for (int id : {2790, 2791, 2792}) EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page.GetSafeHwnd(), id))) << id;
  EXPECT_FALSE(page.slope.Button().IsWindowEnabled());
  page.slope.Enable(&page, TRUE);
  EXPECT_TRUE(page.slope.Button().IsWindowEnabled());
  EXPECT_TRUE(Visible(2791));
}

TEST_F(SlopeEditControlsTest, AttachWithoutInitMakesNothing) {
  CFSSlopeEditControl slope;
  // The dialog is open with its edits in place, so the refusal comes from the missing Init alone.
  Open(nullptr);
  EXPECT_FALSE(slope.Attach(&dialog));
  EXPECT_EQ(slope.Button().GetSafeHwnd(), nullptr);
}

TEST_F(SlopeEditControlsTest, TheRatioFormControlNamesTheForm) {
  CFSSlopeRatioEditControl ratio;
  EXPECT_EQ(ratio.m_formText, u"---");
  // This control knows just the two ratios, so the percent form is turned into rise over run.
  ratio.Init(CFSSlopeEditControl::kPercent);
  EXPECT_EQ(ratio.GetMode(), CFSSlopeEditControl::kRiseOverRun);
  Open([&](CDataExchange* dx) { ratio.DoDataExchange(&dialog, dx); });
  ASSERT_TRUE(ratio.Attach(&dialog));
  EXPECT_EQ(Field(1000), LoadResString(6369));
  EXPECT_EQ(::GetDlgCtrlID(ratio.Button().GetSafeHwnd()), static_cast<int>(CFSSlopeRatioEditControl::kRatioButtonId));
  // Its menu has no percent entry: position 1 is run over rise here, while in the slope control's
  // menu it is rise over run.
  driver.Then([](DialogDriver& d) { EXPECT_TRUE(d.TapMenuItem(1)); });
  ratio.ShowModeMenu(&dialog);
  EXPECT_EQ(ratio.GetMode(), CFSSlopeEditControl::kRunOverRise);
  EXPECT_EQ(Field(1000), LoadResString(6370));
  // A mode outside the known forms is shown as dashes, like a control not yet initialised.
  ratio.SetMode(7);
  EXPECT_EQ(ratio.m_formText, u"---");
}

}  // namespace
}  // namespace marvek::ui::testing
