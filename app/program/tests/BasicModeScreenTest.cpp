// The program's basic-mode screen: the basic-mode map dialog runs in the main loop's place for it,
// and its exit choice is the running program's shut-down menu: declined, the screen stays;
// confirmed, the program's exit ends it. Without a program the screen closes without asking.

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "app/foundation/util/AppBasics.h"
#include "app/modes/framework/BaseMode.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeDialogServices.h"
#include "app/modes/framework/ModeDlg.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/program/ProgramServices.h"
#include "app/shell/startup/Startup.h"
#include "app/sitedata/document/tests/DataRootServices.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

using marvek::ui::DialogDriver;
using namespace marvek::modes;
using ::testing::ElementsAre;

// The basic-mode screen's first mode, which only waits (the work order's own mode asks for sites
// and work orders of a data root).
class WaitingMode : public CFSBaseMode {
 public:
  int GetModeId() override { return CFSBasicModeDlg::kFirstMode; }
  CFSModeToolBar* CreateToolbar() override { return new CFSModeToolBar(CFSBasicModeDlg::kFirstMode); }
};

std::string Title(DialogDriver& d) {
  auto* dialog = dynamic_cast<CFSDialog*>(CWnd::FromHandle(d.Dialog()));
  return dialog ? dialog->GetWindowTextString().ToUtf8() : std::string("<none>");
}

bool BasicScreenShown(DialogDriver& d) { return dynamic_cast<CFSBasicModeDlg*>(CWnd::FromHandle(d.Dialog())) != nullptr; }

void EndTheModes(DialogDriver& d) { ::PostMessage(d.Dialog(), kModeMessage, kModeCodeEnd, 1); }

class BasicModeScreenTest : public marvek::testing::DialogTest {
 protected:
  marvek::program::ProgramAssembly assembly;
  ScopedModeRegistration firstMode{CFSBasicModeDlg::kFirstMode, [](int) { return std::make_unique<WaitingMode>(); }};
  marvek::testing::DataRootServices documents{marvek::testing::MakeTempSubdir("basic-mode")};
  marvek::testing::FakeMapHooks mapHooks;
  marvek::shell::CFSProgram program{assembly.StartupServices(), marvek::shell::StartupOptions{}};

  // Runs the program's basic-mode screen through the driver's steps, all of which must run; the
  // exit choice it ends with.
  bool RunTheScreen() {
    bool exit = false;
    EXPECT_TRUE(assembly.StartupServices().RunBasicModeScreen(exit));
    EXPECT_TRUE(driver.finished());
    EXPECT_TRUE(driver.errors().empty()) << (driver.errors().empty() ? "" : driver.errors()[0]);
    return exit;
  }
};

TEST_F(BasicModeScreenTest, ItsExitIsTheShutDownMenuAndADeclineKeepsTheScreen) {
  std::vector<std::string> seen;
  driver.Then([&](DialogDriver& d) {
    seen.push_back(BasicScreenShown(d) ? "basic-mode screen" : Title(d));
    EndTheModes(d);
  });
  driver.Then([&](DialogDriver& d) {
    seen.push_back(Title(d));
    d.Press(VK_ESCAPE);  // the shut-down menu declined
  });
  driver.Then([&](DialogDriver& d) {
    seen.push_back(BasicScreenShown(d) ? "basic-mode screen" : Title(d));
    EndTheModes(d);
  });
  driver.Then([&](DialogDriver& d) {
    seen.push_back(Title(d));
    d.Press('2');  // exit
  });
  EXPECT_TRUE(RunTheScreen());
  const std::string menu = LoadResString(7145).ToUtf8();
  EXPECT_THAT(seen, ElementsAre("basic-mode screen", menu, "basic-mode screen", menu));
}

// The keypad's Esc and Enter on the screen do what its Cancel soft key does: the exit choice.
TEST_F(BasicModeScreenTest, EscAndEnterOpenTheShutDownMenu) {
  for (const UINT key : {VK_ESCAPE, VK_RETURN}) {
    SCOPED_TRACE(key);
    std::vector<std::string> seen;
    driver.Then([&, key](DialogDriver& d) {
      seen.push_back(BasicScreenShown(d) ? "basic-mode screen" : Title(d));
      d.Press(key);
    });
    driver.Then([&](DialogDriver& d) {
      seen.push_back(Title(d));
      d.Press('2');  // exit
    });
    EXPECT_TRUE(RunTheScreen());
    EXPECT_THAT(seen, ElementsAre("basic-mode screen", LoadResString(7145).ToUtf8()));
  }
}

TEST(ProgramExitChoice, WithoutAProgramTheScreenClosesWithoutAsking) {
  marvek::program::ProgramAssembly assembly;
  ASSERT_EQ(marvek::shell::CurrentProgram(), nullptr);
  bool choice = false;
  EXPECT_TRUE(ModeDialogServicesInUse().ConfirmApplicationExit(choice));
  EXPECT_FALSE(choice);
}

}  // namespace
