// E-mail in the program: the e-mail menu's items and the internet settings menu's account item
// reach the send wizard and the set-up wizard through the program's menu services.

#include <gtest/gtest.h>

#include "app/comms/email/EmailSendWizard.h"
#include "app/comms/email/EmailSetupWizard.h"
#include "app/program/ProgramServices.h"
#include "app/shell/menus/FunctionMenus.h"
#include "app/shell/settings/SettingsMenus.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace {

using marvek::ui::DialogDriver;

class ProgramEmailTest : public marvek::testing::DialogTest {
 protected:
  ProgramEmailTest() { marvek::ui::RegisterStandardControls(); }
  // A step that chooses menu item `item`, then one that sees which dialog came (by a control of
  // its own) and cancels it.
  void ChooseAndCancel(char item, int control, bool& shown) {
    driver.Then([item](DialogDriver& d) { d.Press(static_cast<UINT>(item)); });
    driver.Then([control, &shown](DialogDriver& d) {
      shown = d.Control(control) != nullptr;
      d.Press(VK_ESCAPE);
    });
  }

  marvek::program::ProgramAssembly assembly;
};

TEST_F(ProgramEmailTest, TheEmailMenusReachTheWizards) {
  bool sendShown = false, setupShown = false, accountShown = false;
  ChooseAndCancel('1', marvek::comms::kSendToEdit, sendShown);
  ChooseAndCancel('3', marvek::comms::kProviderList, setupShown);
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  marvek::shell::CFSEmailMenuDlg menu;
  RunDialog(menu);
  EXPECT_TRUE(sendShown);
  EXPECT_TRUE(setupShown);

  ChooseAndCancel('2', marvek::comms::kProviderList, accountShown);
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  marvek::shell::ShowInternetSettingsMenu(nullptr);
  EXPECT_TRUE(accountShown);
  EXPECT_TRUE(driver.finished());
}

}  // namespace
