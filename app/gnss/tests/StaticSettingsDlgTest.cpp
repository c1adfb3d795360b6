// The static recording settings, headless: the site's values shown, the operator's stored on OK, a
// time of 0 refused; a screenshot at 320 x 240.

#include "app/gnss/StaticSettingsDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/foundation/settings/SiteSettings.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/Controls.h"

namespace {

class StaticSettingsDlgTest : public marvek::testing::DialogTest {
 protected:
  // The two accuracies differ on purpose: with 0.025 and 0.03, a dialog that mixed up the
  // horizontal and vertical fields would fail the OK test.
  StaticSettingsDlgTest() {
    ResetSiteSettings();
    gSite.StaticMode.UseSecond = true;
    gSite.StaticMode.Time = 15;
    gSite.StaticMode.HorzAccuracy = 0.025;
    gSite.StaticMode.VertAccuracy = 0.03;
  }
  // gSite is global and outlives the fixture, so the values set here are cleared again for
  // whatever test runs next.
  ~StaticSettingsDlgTest() override { ResetSiteSettings(); }
};

TEST_F(StaticSettingsDlgTest, TheSitesValuesAreShownAndTheOperatorsStoredOnOk) {
  CFSStaticRecordingSettingsDlg dialog;
  driver.Then([](marvek::ui::DialogDriver& d) {
    EXPECT_EQ(d.Text(2803).ToUtf8(), "15");
    EXPECT_EQ(d.Check(2804), BST_CHECKED);
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "static-recording.png"));
    ::SetWindowText(d.Control(2803), u"2");
    // The seconds button was checked a moment ago, so this tap is what turns UseSecond to false.
    // The time is typed separately and stored as the plain number 2, not converted to seconds.
    d.Tap(2804);  // minutes
    ::SetWindowText(d.Control(2806), u"0.05");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(gSite.StaticMode.Time, 2);
  EXPECT_FALSE(gSite.StaticMode.UseSecond);
  EXPECT_NEAR(gSite.StaticMode.HorzAccuracy, 0.05, 1e-9);
  // The vertical accuracy was left alone and must come through OK as the 0.03 it was preset with.
  EXPECT_NEAR(gSite.StaticMode.VertAccuracy, 0.03, 1e-9);
}

TEST_F(StaticSettingsDlgTest, ATimeOfNothingIsRefusedAndCancelStoresNothing) {
  CFSStaticRecordingSettingsDlg dialog;
  // Two steps act on the same dialog: Return on a time of 0 brings up the message box and leaves
  // the dialog open, so the Escape queued below still finds it. Had the 0 been accepted, the
  // result would be IDOK and not IDCANCEL.
  driver.Then([](marvek::ui::DialogDriver& d) {
    ::SetWindowText(d.Control(2803), u"0");
    d.Press(VK_RETURN);  // refused: the box, and the dialog stays
  });
  driver.AnswerMessageBoxes({IDOK});
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  // One box only: the refusal speaks, and the Cancel after it adds no message of its own.
  EXPECT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(gSite.StaticMode.Time, 15);
}

}  // namespace
