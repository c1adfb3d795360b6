#include "app/dialogs/OperatorDialog.h"

#include <gtest/gtest.h>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/dialogs/OperatorList.h"
#include "app/dialogs/tests/SiteDialogTestSupport.h"

namespace {

using marvek::ui::DialogDriver;

class OperatorDialogTest : public marvek::testing::SiteDialogTest {
 protected:
  OperatorDialogTest() {
    operators.SetOperatorLevel(u"Ann", 0);
    operators.SetOperatorLevel(u"Bob", 1);
    gAllSites.Operator.Name = u"Bob";
  }
  ~OperatorDialogTest() override { gAllSites.Operator.Name.Empty(); }

  static std::vector<std::u16string> ComboItems(HWND combo) {
    std::vector<std::u16string> items;
    const int count = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      const int length = static_cast<int>(::SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
      std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
      ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<std::size_t>(length));
      items.push_back(text);
    }
    return items;
  }
  static int Mode(DialogDriver& d) {
    for (int i = 0; i < 3; ++i)
      if (d.Check(1033 + i) == BST_CHECKED) return i;
    return -1;
  }

  COperatorList operators;
};

TEST_F(OperatorDialogTest, OpensOnTheCurrentOperatorWithoutCancel) {
  CFSOperatorNameDlg dialog(operators);
  driver.Then([](DialogDriver& d) {
    EXPECT_EQ(ComboItems(d.Control(1103)), (std::vector<std::u16string>{u"Ann", u"Bob"}));
    EXPECT_EQ(d.Text(1103), CString(u"Bob"));
    EXPECT_EQ(Mode(d), 1);
    d.Press(VK_ESCAPE);
  }).Then([](DialogDriver& d) {
    EXPECT_TRUE(::IsWindow(d.Dialog())) << "Esc does not close it";
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(dialog.m_userMode, 1);
}

TEST_F(OperatorDialogTest, ChoosingANameShowsItsMode) {
  CFSOperatorNameDlg dialog(operators);
  driver.Then([](DialogDriver& d) {
    ::SendMessage(d.Control(1103), CB_SETCURSEL, 0, 0);
    ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(1103, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(d.Control(1103)));
    EXPECT_EQ(Mode(d), 0);
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(dialog.m_name, CString(u"Ann"));
  EXPECT_EQ(gAllSites.Operator.Name, CString(u"Ann"));
  EXPECT_EQ(operators.GetCount(), 2);
}

TEST_F(OperatorDialogTest, AKnownNameInAnotherCaseUpdatesItsEntry) {
  CFSOperatorNameDlg dialog(operators);
  driver.Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(1103), u"  aNN ");
    d.Tap(1035);
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  ASSERT_EQ(operators.GetCount(), 2);
  EXPECT_EQ(operators.GetAt(0).name, CString(u"Ann"));
  EXPECT_EQ(operators.GetAt(0).level, 2);
  EXPECT_TRUE(operators.IsModified());
  EXPECT_EQ(gAllSites.Operator.Name, CString(u"aNN"));
}

TEST_F(OperatorDialogTest, ANewNameIsCutAtTwentyAndAppendedWithTheChosenMode) {
  CFSOperatorNameDlg dialog(operators);
  driver.Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(1103), u"");
    d.Focus(1103);
    d.Type(u" Carla Maria Santos Ferreira");
    EXPECT_EQ(Mode(d), 1) << "typing leaves the mode as it was";
    d.Tap(1033);
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  ASSERT_EQ(operators.GetCount(), 3);
  EXPECT_EQ(operators.GetAt(2).name, CString(u"Carla Maria Santos"));
  EXPECT_EQ(operators.GetAt(2).level, 0);
}

TEST_F(OperatorDialogTest, AnEmptyListOffersNoNamesAndTheStandardMode) {
  COperatorList empty;
  gAllSites.Operator.Name = u"Zed";
  CFSOperatorNameDlg dialog(empty);
  driver.Then([](DialogDriver& d) {
    EXPECT_TRUE(ComboItems(d.Control(1103)).empty());
    EXPECT_EQ(Mode(d), 2);
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(empty.GetOperatorLevel(u"zed"), 2);
}

TEST_F(OperatorDialogTest, OperatorDialogScreenshot) {
  marvek::ui::SetTestFontMode(false);
  CFSOperatorNameDlg dialog(operators);
  driver.Then([this](DialogDriver& d) {
    Screenshot(d, "operator.png");
    PressOk(d);
  });
  RunDialog(dialog);
  marvek::ui::SetTestFontMode(true);
}

}  // namespace
