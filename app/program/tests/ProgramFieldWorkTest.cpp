// Field work in the program: the display options' settings buttons and the settings menu's grade
// tolerances open field work's dialogs.

#include <gtest/gtest.h>

#include "app/compute/volumes/SurfaceLineModes.h"
#include "app/fieldwork/LaserDisplays.h"
#include "app/fieldwork/SettingsDialogs.h"
#include "app/modes/framework/ModeDialogServices.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/map/MapHooks.h"
#include "app/program/ProgramServices.h"
#include "app/shell/menus/MenuServices.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace {

using marvek::ui::DialogDriver;

class ProgramFieldWorkTest : public marvek::testing::DialogTest {
 protected:
  ProgramFieldWorkTest() { marvek::ui::RegisterStandardControls(); }
  // Runs `open` while the driver sees which dialog came (by a control of its own) and cancels it.
  bool Shows(int control, const std::function<void()>& open) {
    bool shown = false;
    driver.Then([&](DialogDriver& d) {
      shown = d.Control(control) != nullptr;
      d.Press(VK_ESCAPE);
    });
    open();
    return shown && driver.finished();
  }

  marvek::program::ProgramAssembly assembly;
};

TEST_F(ProgramFieldWorkTest, TheSettingsButtonsAndTheMenuOpenFieldWorksDialogs) {
  EXPECT_TRUE(Shows(CGradeTolerancesDlg::kHighEdit, [] { EXPECT_FALSE(MapHooksInUse().RunGradeTolerancesDialog()); }));
  EXPECT_TRUE(Shows(CToleranceGridSize::kSizeEdit, [] { EXPECT_FALSE(MapHooksInUse().RunCoverageSizeDialog()); }));
  EXPECT_TRUE(Shows(CGradeTolerancesDlg::kHighEdit, [] {
    EXPECT_EQ(marvek::shell::MenuServicesInUse().Run(marvek::shell::MenuOperation::GradeTolerances, nullptr), 0);
  }));
}

TEST_F(ProgramFieldWorkTest, TheModeDialogsBeepMuteReachesTheActiveLaserBar) {
  FSLaserCutFillBar bar(FALSE);
  marvek::fieldwork::SetActiveLaserBar(&bar);
  marvek::modes::ModeDialogServicesInUse().MuteSidePanelBeeps();
  EXPECT_TRUE(bar.IsMuted());
  marvek::modes::ModeDialogServicesInUse().ResetSidePanelBeepMute();
  EXPECT_FALSE(bar.IsMuted());
  marvek::fieldwork::SetActiveLaserBar(nullptr);
}

// The basic screens' work-mode menu switches to the navigate modes, which push the select modes.
TEST(ProgramFieldWorkModes, TheAssemblyRegistersTheSelectAndNavigateModes) {
  const int ids[] = {4098, 4099, 4100, 4103, 4104, 4106, 4107, 4109};
  {
    marvek::program::ProgramAssembly assembly;
    for (int id : ids) EXPECT_TRUE(marvek::modes::IsModeRegistered(id)) << id;
  }
  for (int id : ids) EXPECT_FALSE(marvek::modes::IsModeRegistered(id)) << id;
}

// The key-in road's icons switch to the road point modes, which push the road picker.
TEST(ProgramFieldWorkModes, TheAssemblyRegistersTheRoadPointModesTheKeyinRoadIconsSwitchTo) {
  const int ids[] = {4142, 4147, 4154};
  {
    marvek::program::ProgramAssembly assembly;
    for (int id : ids) EXPECT_TRUE(marvek::modes::IsModeRegistered(id)) << id;
  }
  for (int id : ids) EXPECT_FALSE(marvek::modes::IsModeRegistered(id)) << id;
}

// The volume screen's line icons push the computations' line-name mode, which asks the name:
// the framework's blank mode of that id does not displace it (it would end the line mode at once).
TEST(ProgramFieldWorkModes, TheAssemblysLineNameModeIsTheComputationsOwn) {
  marvek::program::ProgramAssembly assembly;
  EXPECT_NE(dynamic_cast<marvek::compute::CFSAskLineNameMode*>(
                marvek::modes::MakeMode(CFSEnterLineNameMode::kModeId).get()),
            nullptr);
}

}  // namespace
