// The key-in road modes: the initial mode made by the factory from its id, its title, group and
// bars, and the icon set's buttons that switch to the other modes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/road/KeyinRoadModes.h"
#include "app/road/RoadEditBars.h"
#include "app/foundation/util/AppBasics.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace {

// Keeps the mode bars and the key-in road modes registered for the length of each test. The first
// test gets a mode from the factory by its id, creates it and reads its bars; the second queues a
// step on the driver, which runs once RunDialog has the dialog open.
class KeyinRoadModesTest : public marvek::testing::DialogTest {
 protected:
  KeyinRoadModesTest() {
    marvek::modes::RegisterModeBars();
    marvek::road::RegisterKeyinRoadModes();
  }
  ~KeyinRoadModesTest() override {
    // Undone in the reverse order of the constructor, so the modes go while the bars they were
    // registered after are still there.
    marvek::road::RemoveKeyinRoadModes();
    marvek::modes::UnregisterModeBars();
  }
};

TEST_F(KeyinRoadModesTest, TheInitialModeIsMadeFromItsIdWithItsBars) {
  std::unique_ptr<CFSBaseMode> mode = marvek::modes::MakeMode(kKeyinRoadInitialMode);
  ASSERT_TRUE(mode);
  auto* initial = dynamic_cast<CFSKeyinRoadInitialMode*>(mode.get());
  ASSERT_NE(initial, nullptr);
  EXPECT_EQ(initial->GetModeId(), kKeyinRoadInitialMode);
  EXPECT_EQ(initial->GetModeGroup(), kKeyinRoadModeGroup);
  EXPECT_EQ(initial->GetTitle(), LoadResString(15268));
  ASSERT_TRUE(initial->Create());
  ASSERT_EQ(initial->LeftBars().size(), 1u);
  auto* bar = dynamic_cast<CFSKeyinRoadOpBar1*>(initial->LeftBars()[0]);
  ASSERT_NE(bar, nullptr);
  // The icon bar's buttons ask to switch to the creation, template positions and point modes.
  ASSERT_EQ(bar->Icons().size(), 4u);
  // In the order of the icons: icon 0 has to carry the first id, icon 3 the last. Reordering the
  // icon set breaks the loop below.
  const int modes[] = {kKeyinRoadCreationEditMode, kKeyinRoadTemplatePositionsMode, 4142, 4147};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(bar->Icons()[i]->m_commandId, static_cast<UINT>(marvek::modes::kModeCodeRequestSwitch));
    EXPECT_EQ(bar->Icons()[i]->m_value, modes[i]);
  }
  EXPECT_EQ(initial->TopBars().size(), 1u) << "the prompt";
  ASSERT_NE(initial->KeyBar(), nullptr);
  EXPECT_FALSE(initial->KeyBar()->IsOkKeyShown());
  EXPECT_TRUE(initial->Exit());
}

TEST_F(KeyinRoadModesTest, ScreenshotOfTheEmptyTemplatePositionList) {
  CFSRoadPositionTemplateDlg dialog;
  // The step runs inside RunDialog below, so capturing the local dialog by reference holds.
  driver.Then([&](marvek::ui::DialogDriver& d) {
    EXPECT_NE(d.Control(CFSRoadPositionTemplateDlg::kListId), nullptr);
    EXPECT_EQ(dialog.m_list.GetItemCount(), 0) << "nothing fills the list";
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) /
                             "road-position-template-list.png"));
    // Enter ends the modal loop with IDOK; without it RunDialog would have nothing to close the
    // dialog.
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
}

}  // namespace
