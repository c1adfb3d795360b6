// Screenshots at 320 x 240 of the station set-up's screens: the choices, the measuring pages of
// the known-point and resection set-ups and of the check, the report and the lost link's prompt
// (written to $MARVEK_SCREENSHOT_DIR, else the test's folder).

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/totalstation/TsCheckSetupWizard.h"
#include "app/totalstation/TsConnectionLostDlg.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsKnownPointSetup.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsResectionSetup.h"
#include "app/totalstation/TsSetupReport.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

namespace fs = std::filesystem;

class TsSetupScreenshotsTest : public marvek::testing::DialogTest {
 protected:
  TsSetupScreenshotsTest() {
    marvek::ui::SetTestFontMode(false);  // the screens' own fonts
    CTsManager::Reset();
    ResetAllSitesSettings();
    tstest::MakeCurrentInstrument<TSDebugConnection>(4, true, true);
  }
  ~TsSetupScreenshotsTest() override {
    marvek::ui::SetTestFontMode(m_testFont);
    CTsManager::Reset();
    ResetAllSitesSettings();
  }
  // Runs the dialog and takes its picture once it shows.
  void Shoot(CFSDialog& dialog, const char* name) {
    bool taken = false;
    driver.Then([&](marvek::ui::DialogDriver& d) {
      taken = d.Screenshot(out / name);
      dialog.EndDialog(IDCANCEL);
    });
    RunDialog(dialog);
    EXPECT_TRUE(taken) << name;
    EXPECT_TRUE(fs::exists(out / name)) << name;
  }
  const bool m_testFont = marvek::ui::TestFontMode();
  const fs::path out = std::getenv("MARVEK_SCREENSHOT_DIR") ? fs::path(std::getenv("MARVEK_SCREENSHOT_DIR"))
                                                            : marvek::testing::TempDir();
};

TEST_F(TsSetupScreenshotsTest, TheSetUpScreens) {
  CFSAutoMenuDlg choices;
  choices.SetTitleText(LoadResString(5888));
  choices.SetButtonStyle(false);
  for (unsigned item : {5889u, 5890u, 7301u}) choices.AddItem(LoadResString(item), true);
  Shoot(choices, "ts-setup-choices.png");

  // Each page on its own, outside its wizard.
  CFSTsSetupOnPtWizard knownPoint(false, true);
  CFSTsOnPtMeasureDlg knownPointShot(knownPoint);
  Shoot(knownPointShot, "ts-setup-known-point-measure.png");
  CFSTsResectionSetupWizard resection(false, true);
  CFSTsResectionMeasureDlg resectionShot(resection);
  Shoot(resectionShot, "ts-setup-resection-measure.png");
  CFSTsCheckSetupWizard check(false);
  CFSTsCheckPtHeightDlg checkShot(check);
  Shoot(checkShot, "ts-setup-check-height.png");
  CFSTsSetupShotReportDlg report(knownPoint, CFSTsSetupShotReportDlg::kKnownPoint);
  Shoot(report, "ts-setup-report.png");
  CTSConnectionLostDlg lost(LoadResString(5991));
  Shoot(lost, "ts-connection-lost.png");
}

}  // namespace
