// The GNSS precision criteria, headless: the installation's values shown, the operator's stored
// on OK and applied to the current solution, a limit of nothing refused; a screenshot.

#include "app/gnss/PrecisionDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/gnss/GnssState.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

class PrecisionDlgTest : public marvek::testing::DialogTest {
 protected:
  PrecisionDlgTest() {
    ResetAllSitesSettings();
    ResetGnssState();
    gAllSites.GPS.HorzAccuracy = 0.02;
    gAllSites.GPS.VertAccuracy = 0.03;
    gAllSites.GPS.UseLowAccuracyCriteria = false;
    gAllSites.GPS.LowAccuracyRTKHorzAccuracy = 0.1;
    gAllSites.GPS.LowAccuracyRTKVertAccuracy = 0.2;
  }
  ~PrecisionDlgTest() override {
    ResetGnssState();
    ResetAllSitesSettings();
  }
};

TEST_F(PrecisionDlgTest, TheOperatorsLimitsAreStoredAndApplied) {
  CFSGPSPrecisionDlg dialog;
  driver.Then([](marvek::ui::DialogDriver& d) {
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "gnss-precision.png"));
    ::SetWindowText(d.Control(2811), u"0.015");
    ::SetWindowText(d.Control(2818), u"0.25");
    d.Press(VK_RETURN);
  });
  SetGpsConnectionState(5);  // RTK: the RTK pair is in force
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_NEAR(gAllSites.GPS.HorzAccuracy, 0.015, 1e-9);
  EXPECT_NEAR(gAllSites.GPS.LowAccuracyRTKVertAccuracy, 0.25, 1e-9);
  EXPECT_NEAR(CurrentGnssPrecisionCriteria().horizontal, 0.015, 1e-9);
}

TEST_F(PrecisionDlgTest, ALimitOfNothingIsRefused) {
  CFSGPSPrecisionDlg dialog;
  driver.Then([](marvek::ui::DialogDriver& d) {
    ::SetWindowText(d.Control(2813), u"0");
    d.Press(VK_RETURN);
  });
  driver.AnswerMessageBoxes({IDOK});
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_NEAR(gAllSites.GPS.VertAccuracy, 0.03, 1e-9);
}

}  // namespace
