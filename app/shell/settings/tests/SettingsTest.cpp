// The format and display settings dialogs, the settings menus and the DXF output options: values
// shown, what OK writes to which file, the refusals of the format page, and screenshots.

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/dialogs/DataOutputOptsDlg.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/shell/menus/tests/RecordingMenuServices.h"
#include "app/shell/settings/FormatSettings.h"
#include "app/shell/settings/SettingsMenus.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/dialogs/tests/SiteDialogTestSupport.h"
#include "app/sitedata/document/FieldDocument.h"
#include "platform/ui/WinUser.h"

namespace marvek::shell::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ui::DialogDriver;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SettingsTest : public marvek::testing::SiteDialogTest {
 protected:
  SettingsTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    ResetAllSitesSettings();
    marvek::testing::WriteFile(root / "AllSites.ini", "[Units]\r\nDefaultDistance=0\r\n");
    LoadAllSitesSettings(PathToCString(root / "AllSites.ini"));
  }
  ~SettingsTest() override {
    document.DeleteContents();
    CloseAllSitesFile();
    ResetAllSitesSettings();
  }
  void OpenSite(int workOrders) {
    MakeFolders({"Road/Designs/Top"});
    for (int i = 1; i <= workOrders; ++i) MakeFolders({("Road/Work Orders/Job" + std::to_string(i)).c_str()});
    marvek::testing::WriteFile(root / "Road/Site.ini", "[Units]\r\n");
    ASSERT_TRUE(document.OpenSite(u"Road", CString(), CString(), CString(), false));
  }
  // Chooses `index` in list `id` and presses Enter.
  void Choose(int id, int index) {
    driver.Then([id, index](DialogDriver& d) {
      ::SendMessage(d.Control(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      d.Press(VK_RETURN);
    });
  }
  void Shot(DialogDriver& d, const std::string& name) {
    d.Pump();
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / name));
  }
  fs::path AllSites() const { return root / "AllSites.ini"; }

  CFSDocument document;
  RecordingMenuServices services;
};

constexpr int kAzimuthList = 1602;

TEST_F(SettingsTest, FormatPageWritesOnlyAChangeAndTheDefaultsAfterTheSiteValues) {
  {  // unchanged: nothing is written
    const std::string before = Read(AllSites());
    driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
    CFSFormatSettings page(nullptr, false);
    EXPECT_EQ(RunDialog(page), IDOK);
    EXPECT_EQ(Read(AllSites()), before);
  }
  OpenSite(1);  // one work order, no data: a change is taken
  Choose(kAzimuthList, 1);
  CFSFormatSettings page(nullptr, false);
  EXPECT_EQ(RunDialog(page), IDOK);
  EXPECT_THAT(Read(root / "Road/Site.ini"), HasSubstr("Azimuth=1"));
  EXPECT_THAT(Read(AllSites()), HasSubstr("DefaultAzimuth=1"));
  EXPECT_THAT(Read(AllSites()), HasSubstr("DefaultGridCoord=1"));
  EXPECT_THAT(services.calls, IsEmpty()) << "the grid direction did not change: the map is not told";
}

TEST_F(SettingsTest, FormatPageRefusesAChangeOnASiteWithTwoWorkOrdersButNotInDefaultsMode) {
  OpenSite(2);
  Choose(kAzimuthList, 1);
  std::string refusal;
  driver.Then([&](DialogDriver& d) {  // the help text; then the page is still there
    refusal = CWnd::FromHandle(d.Dialog())->GetWindowText().ToUtf8();
    d.Press(VK_RETURN);
  });
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  {
    CFSFormatSettings page(nullptr, false);
    EXPECT_EQ(RunDialog(page), IDCANCEL);
  }
  EXPECT_EQ(refusal, LoadResString(5659).ToUtf8());
  EXPECT_THAT(Read(AllSites()), Not(HasSubstr("DefaultAzimuth=1")));

  Choose(kAzimuthList, 1);
  CFSFormatSettings defaults(nullptr, true);
  EXPECT_EQ(RunDialog(defaults), IDOK);
  EXPECT_THAT(Read(AllSites()), HasSubstr("DefaultAzimuth=1"));
  EXPECT_THAT(Read(root / "Road/Site.ini"), Not(HasSubstr("Azimuth=1")));
}

TEST_F(SettingsTest, AStoredDistanceUnitOfMinusOneShowsTheFirstEntryAndCountsAsAChange) {
  gAllSites.Units.DefaultDistance = -1;
  int shown = -2;
  driver.Then([&](DialogDriver& d) {
    shown = d.Selection(1065);
    d.Press(VK_RETURN);
  });
  CFSFormatSettings page(nullptr, false);
  EXPECT_EQ(RunDialog(page), IDOK);
  EXPECT_EQ(shown, 0);
  EXPECT_THAT(Read(AllSites()), HasSubstr("DefaultDistance=0"));
  EXPECT_FALSE(IsFirstStart());
}

TEST_F(SettingsTest, SlopeDisplayIndexesAndWhatOkStores) {
  struct Case {
    double tolerance;
    int method;
    int index;
    bool toleranceEnabled;
  } cases[] = {{-1.0, 1, 0, false}, {-1.0, 2, 1, false}, {0.0, 3, 2, true}};
  for (const Case& c : cases) {
    SetSetting(gAllSites.Display.SlopePercentRadioTolerance, c.tolerance);
    SetSetting(gAllSites.Display.SlopePercentRadioMethod, c.method);
    int index = -2;
    bool enabled = !c.toleranceEnabled;
    driver.Then([&](DialogDriver& d) {
      index = d.Selection(1799);
      enabled = d.Enabled(2790);
      d.Press(VK_ESCAPE);
    });
    CFSDefineSlopeDisplaySettingsDlg dialog;
    RunDialog(dialog);
    EXPECT_EQ(index, c.index) << c.method;
    EXPECT_EQ(enabled, c.toleranceEnabled) << c.method;
  }
  // Index 0 stores method 1 and no tolerance, whatever the ratio form shows.
  Choose(1799, 0);
  CFSDefineSlopeDisplaySettingsDlg dialog;
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(gAllSites.Display.SlopePercentRadioMethod, 1);
  EXPECT_EQ(gAllSites.Display.SlopePercentRadioTolerance, -1.0);
}

TEST_F(SettingsTest, XYAxesSetTheSiteFlag) {
  OpenSite(1);
  driver.Then([](DialogDriver& d) {
    d.Tap(1033);
    d.Press(VK_RETURN);
  });
  CFSXYSettingsDlg dialog;
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_TRUE(gSite.Units.IsXNorthing);
  EXPECT_THAT(Read(root / "Road/Site.ini"), HasSubstr("IsXNorthing=1"));
}

TEST_F(SettingsTest, DxfOutputOptionsWriteAllFourKeys) {
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  {
    CFSDataOutputOptsDlg dialog;
    EXPECT_EQ(RunDialog(dialog), IDOK);
  }
  const std::string written = Read(AllSites());
  for (const char* key : {"DxfMeasurements=0", "3dFaces=0", "RawData=1", "DxfOutputPrecision=3"})
    EXPECT_THAT(written, HasSubstr(key));
  driver.Then([](DialogDriver& d) {
    ::SendMessage(d.Control(1799), CB_SETCURSEL, 0, 0);
    d.Tap(1071);
    d.Press(VK_RETURN);
  });
  CFSDataOutputOptsDlg again;
  RunDialog(again);
  EXPECT_THAT(Read(AllSites()), HasSubstr("DxfOutputPrecision=1"));
  EXPECT_THAT(Read(AllSites()), HasSubstr("DxfMeasurements=1"));
}

TEST_F(SettingsTest, SettingsMenusAndTheStakeSettingsGuard) {
  int items = 0;
  driver.Then([&](DialogDriver& d) {
    items = static_cast<int>(dynamic_cast<CFSAutoMenuDlg*>(CWnd::FromHandle(d.Dialog()))->Items().size());
    d.Press('1');
  });
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });  // the menu came back; Esc leaves
  ShowInternetSettingsMenu(nullptr);
  EXPECT_EQ(items, 4);
  driver.Then([](DialogDriver& d) { d.Press('4'); });  // site calibration without a receiver
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_TRUE(ShowGnssSettingsMenu());
  EXPECT_EQ(driver.messageBoxTexts().back(), LoadResString(5184));
  EXPECT_THAT(services.calls, ElementsAre("InternetConnectionSettings 0"));

  services.calls.clear();
  EXPECT_TRUE(EnsureStakeSettings(true)) << "both filled: nothing opens";
  services.gradeMarkingUnset = true;
  EXPECT_TRUE(EnsureStakeSettings(false));
  EXPECT_FALSE(EnsureStakeSettings(true));
  EXPECT_THAT(services.calls, ElementsAre("StakeGradeMarking 0"));
  EXPECT_FALSE(SetUpCorrectionRadio()) << "no receiver";
}

TEST_F(SettingsTest, SettingsScreenshot) {
  ui::SetTestFontMode(false);
  driver.Then([this](DialogDriver& d) {
    Shot(d, "format-settings.png");
    d.Press(VK_ESCAPE);
  });
  CFSFormatSettings page(nullptr, false);
  RunDialog(page);
  SetSetting(gAllSites.Display.SlopePercentRadioTolerance, 0.05);
  driver.Then([this](DialogDriver& d) {
    Shot(d, "slope-display.png");
    d.Press(VK_ESCAPE);
  });
  CFSDefineSlopeDisplaySettingsDlg slopes;
  RunDialog(slopes);
}

}  // namespace
}  // namespace marvek::shell::testing
