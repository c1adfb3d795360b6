// E-mail in the program: the e-mail menu's items and the internet settings menu's account item
// reach the send wizard, the inbox and the set-up wizard through the program's menu services; the field
// function of point monitoring opens its wizard, and the shell and the map see the run.

#include <gtest/gtest.h>

#include "app/comms/email/EmailSendWizard.h"
#include "app/comms/email/EmailSetupWizard.h"
#include "app/comms/monitoring/MonitoringStatusDlg.h"
#include "app/compute/points/PointLists.h"
#include "app/modes/map/MapHooks.h"
#include "app/shell/menus/FunctionRunner.h"
#include "app/shell/services/ShellHooks.h"
#include "app/totalstation/TsManagerHooks.h"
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
  bool sendShown = false, setupShown = false, accountShown = false, inboxSetupShown = false;
  ChooseAndCancel('1', marvek::comms::kSendToEdit, sendShown);
  ChooseAndCancel('2', marvek::comms::kProviderList, inboxSetupShown);  // no account yet: its set-up first
  ChooseAndCancel('3', marvek::comms::kProviderList, setupShown);
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  marvek::shell::CFSEmailMenuDlg menu;
  RunDialog(menu);
  EXPECT_TRUE(sendShown);
  EXPECT_TRUE(inboxSetupShown);
  EXPECT_TRUE(setupShown);

  ChooseAndCancel('2', marvek::comms::kProviderList, accountShown);
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  marvek::shell::ShowInternetSettingsMenu(nullptr);
  EXPECT_TRUE(accountShown);
  EXPECT_TRUE(driver.finished());
}

TEST_F(ProgramEmailTest, FieldFunctionTwentySixOpensTheMonitoringWizard) {
  bool pointsShown = false;
  driver.Then([&](DialogDriver& d) {
    pointsShown = d.Control(marvek::compute::CFSEditPointsBaseDlg::kListId) != nullptr;
    d.Press(VK_ESCAPE);
  });
  marvek::shell::RunFieldFunction(nullptr, marvek::shell::FSF_POINT_MONITORING);
  EXPECT_TRUE(pointsShown);
  EXPECT_TRUE(driver.finished());
}

TEST_F(ProgramEmailTest, TheShellTheMapAndTheInstrumentSeeAMonitoringRun) {
  const auto seen = [] {
    return std::vector<bool>{marvek::shell::ShellHooksInUse().IsPointMonitoringRunning(),
                             MapHooksInUse().IsPointMonitoringRunning(), IsPointMonitoringRunning()};
  };
  EXPECT_EQ(seen(), (std::vector<bool>{false, false, false}));
  {
    marvek::comms::CFSPointMonitoringStatusDlg page;
    ASSERT_TRUE(page.CreateModeless(marvek::comms::kMonitoringStatusTemplate));
    EXPECT_EQ(seen(), (std::vector<bool>{true, true, true}));
  }
  EXPECT_EQ(seen(), (std::vector<bool>{false, false, false}));
}

}  // namespace
