#pragma once
// A screen of edit fields whose data exchange a test sets, and saving it as an operator would:
// the field's text typed in, the save (loud or quiet), the message box answered, and where the
// focus went.

#include <functional>
#include <string>

#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/core/locale/LocaleInfo.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace marvek::ui::testing {

// Edits for every fixed control id of the exchange routines, one spare (900) to hold the focus,
// and a drop-down combo box (1004).
inline constexpr char kExchangeLayout[] =
    "dialog\t950\t-\t0x80C80000\t0\t0\t318\t214\t0\n"
    "control\t1000\tEdit\t0x10810080\t4\t2\t100\t16\t0\n"
    "control\t1001\tEdit\t0x10810080\t108\t2\t100\t16\t0\n"
    "control\t1002\tEdit\t0x10810080\t212\t2\t100\t16\t0\n"
    "control\t1099\tEdit\t0x10810080\t4\t20\t100\t16\t0\n"
    "control\t2132\tEdit\t0x10810080\t108\t20\t100\t16\t0\n"
    "control\t2505\tEdit\t0x10810080\t212\t20\t100\t16\t0\n"
    "control\t20627\tEdit\t0x10810080\t4\t38\t100\t16\t0\n"
    "control\t20628\tEdit\t0x10810080\t108\t38\t100\t16\t0\n"
    "control\t1005\tEdit\t0x10810080\t212\t38\t100\t16\t0\n"
    "control\t1103\tEdit\t0x10810080\t4\t56\t100\t16\t0\n"
    "control\t2740\tEdit\t0x10810080\t108\t56\t100\t16\t0\n"
    "control\t2561\tEdit\t0x10810080\t212\t56\t100\t16\t0\n"
    "control\t2559\tEdit\t0x10810080\t4\t74\t100\t16\t0\n"
    "control\t1004\tComboBox\t0x10210042\t108\t74\t100\t80\t0\n"
    "control\t2790\tEdit\t0x10810080\t4\t110\t60\t16\t0\n"
    "control\t2792\tStatic\t0x10000000\t66\t110\t10\t16\t0\n"
    "control\t2791\tEdit\t0x10810080\t78\t110\t60\t16\t0\n"
    "control\t900\tEdit\t0x10810080\t4\t150\t100\t16\t0\n"
    "end\n";
inline constexpr UINT kExchangeLayoutId = 950;
inline constexpr int kSpareField = 900;

class ExchangeDialog : public CFSDialog {
 public:
  ExchangeDialog() : CFSDialog(kExchangeLayoutId) {}
  void DoDataExchange(CDataExchange* dx) override {
    if (exchange) exchange(dx);
  }
  std::function<void(CDataExchange*)> exchange;
};

// A site's unit settings.
class TestSite : public CUnitContext {
 public:
  int distance = 0, angle = 0, origin = 0;
  int GetDistanceUnit() const override { return distance; }
  int GetAngleUnit() const override { return angle; }
  int GetAzimuthOrigin() const override { return origin; }
};

class ExchangeTest : public marvek::testing::DialogTest {
 protected:
  ExchangeTest() : m_layouts(marvek::testing::LanguageFileOf(kExchangeLayout)) {
    UseLocale(u".");
    gDisplayPrecision = DisplayPrecisions();
    SetCurrentUnitContext(&site);
    SetDialogResources(m_layouts.get());
  }
  ~ExchangeTest() override {
    dialog.DestroyWindow();
    SetCurrentUnitContext(nullptr);
    marvek::ResetUserLocale();
    ResetLocaleSeparators();
    gDisplayPrecision = DisplayPrecisions();
    EXPECT_TRUE(driver.errors().empty()) << driver.errors().front();
  }

  static void UseLocale(const char16_t* decimal) {
    marvek::SetUserLocale(marvek::MakeLocaleInfo(decimal, decimal == std::u16string_view(u".") ? u"," : u"."));
    ResetLocaleSeparators();
  }

  // Opens the screen with this exchange (which also loads the fields).
  void Open(std::function<void(CDataExchange*)> exchange) {
    dialog.exchange = std::move(exchange);
    ASSERT_TRUE(dialog.CreateModeless(kExchangeLayoutId));
    PumpPending();
  }

  struct Saved {
    bool ok = false;
    CString box;    // the message shown; empty when none
    int focus = 0;  // the control with the focus afterwards
  };
  // Types `text` into the field, puts the focus on the spare field and saves. A loud save that is
  // expected to fail answers the one message box it shows.
  Saved Save(int field, const char16_t* text, bool expectBox, bool quiet = false) {
    if (text) dialog.SetDlgItemText(field, text);
    ::SetFocus(::GetDlgItem(dialog.GetSafeHwnd(), kSpareField));
    const std::size_t before = driver.messageBoxTexts().size();
    if (expectBox && !quiet) driver.AnswerMessageBoxes({IDOK});
    Saved saved;
    saved.ok = quiet ? dialog.SaveDataQuietly(true) : dialog.UpdateData(TRUE) != FALSE;
    if (driver.messageBoxTexts().size() > before) saved.box = driver.messageBoxTexts().back();
    // A combo box takes the focus into its edit: count the combo box.
    HWND focus = ::GetFocus();
    if (focus && ::GetParent(focus) != dialog.GetSafeHwnd()) focus = ::GetParent(focus);
    saved.focus = ::GetDlgCtrlID(focus);
    return saved;
  }
  CString Field(int id) const {
    char16_t buffer[128] = {};
    ::GetWindowText(::GetDlgItem(dialog.GetSafeHwnd(), id), buffer, 128);
    return CString(buffer);
  }

  TestSite site;
  ExchangeDialog dialog;

 private:
  std::shared_ptr<const LanguageFile> m_layouts;
};

}  // namespace marvek::ui::testing
