// The calibration settings dialog driven headlessly in both variants: the tolerances shown by
// correction mode and stored pairs, the controls shown, hidden and disabled, the range checks in
// thousandths of a metre, the tilt-plane count both ways, and the INI files after OK.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/coordsys/dialogs/CalibrationSettingsDlg.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "common/values/NullValue.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace {

namespace fs = std::filesystem;
using marvek::ui::DialogDriver;

// Reports whatever number a test has put in `mode` as the correction mode. Tests assign it before
// constructing the dialog, and the remarks beside those assignments give the matching tolerance
// type: 8 belongs to type 3, 11 to type 10.
class Mode : public CalibrationGnss {
 public:
  int GetCorrectionMode() const override { return mode; }
  int mode = 5;
};

// The value of `key` in an INI file's text; "<missing>" when it has none.
std::string IniValue(const fs::path& path, const std::string& key) {
  // Binary mode leaves line ends untranslated, so the carriage return is stripped by hand below.
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Comparing the equals sign together with the key keeps a key from matching a longer one that
    // starts with it. Section headers are ignored, so the first match anywhere in the file wins.
    if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
  }
  return "<missing>";
}

// A missing key reads as 0, because strtod finds no number in "<missing>". Callers therefore
// expect non-zero values, which an absent key cannot satisfy.
double IniNumber(const fs::path& path, const std::string& key) { return std::strtod(IniValue(path, key).c_str(), nullptr); }

// Gives every test fresh INI files holding one setting each, so a tolerance key found after OK was
// put there during the test.
class CalibrationSettingsDlgTest : public marvek::testing::DialogTest {
 protected:
  CalibrationSettingsDlgTest() {
    marvek::ui::RegisterStandardControls();
    const fs::path root = marvek::testing::MakeTempSubdir("calibration-settings");
    allSites = root / "AllSites.ini";
    site = root / "Site.ini";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // settings are loaded from it.
    std::ofstream(allSites) << "[Calibration]\r\nNumPtTiltPlane=5\r\n";
    std::ofstream(site) << "[Units]\r\nGridDirection=1\r\n";
    EXPECT_TRUE(LoadAllSitesSettings(marvek::PathToCString(allSites)));
    EXPECT_TRUE(LoadSiteSettings(marvek::PathToCString(site)));
    SetCalibrationGnss(&gnss);
  }
  // The global pointer to `gnss` is cleared here because the member is destroyed right after this
  // body.
  ~CalibrationSettingsDlgTest() override {
    SetCalibrationGnss(nullptr);
    CloseSiteSettings();
    CloseAllSitesFile();
  }

  // Posting queues the command and returns at once, so the driver step finishes before the dialog
  // handles OK, and a message box raised by OK does not open inside the step.
  static void PressOk(DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0); }
  static void SetText(DialogDriver& d, int id, const char16_t* text) { ::SetWindowText(d.Control(id), text); }
  void Screenshot(DialogDriver& d, const std::string& name) {
    d.Pump();
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / name));
  }
  // Parses the control's text as a number, so the checks do not depend on trailing zeros; an empty
  // control gives 0.
  static double Shown(DialogDriver& d, int id) { return std::strtod(d.Text(id).ToUtf8().c_str(), nullptr); }

  fs::path allSites, site;
  Mode gnss;
};

TEST_F(CalibrationSettingsDlgTest, GnssVariantShowsTheInstallationsPairOfTheSameType) {
  gnss.mode = 8;  // type 3
  SetSetting(gAllSites.Calibration.LocGpsCalType, 3);
  SetSetting(gAllSites.Calibration.LocGpsHorzTolerance, 0.2);
  SetSetting(gAllSites.Calibration.LocGpsVertTolerance, 0.3);
  CFSCalibrationSettingsDlg dialog(true);
  driver.Then([this](DialogDriver& d) {
    EXPECT_DOUBLE_EQ(Shown(d, 1002), 0.2);
    EXPECT_DOUBLE_EQ(Shown(d, 1003), 0.3);
    EXPECT_TRUE(d.Enabled(1003));
    EXPECT_FALSE(d.Visible(1799));
    EXPECT_EQ(d.Text(2765), LoadResString(IDS_TILT_PLANE_RTK_ONLY));
    EXPECT_FALSE(d.Visible(2781));
    Screenshot(d, "calibration-settings-gnss.png");
    SetText(d, 1002, u"0.25");
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_DOUBLE_EQ(IniNumber(site, "LocGpsHorzTolerance"), 0.25);
  EXPECT_DOUBLE_EQ(IniNumber(site, "LocGpsVertTolerance"), 0.3);
  EXPECT_EQ(IniValue(site, "LocGpsCalType"), "3");
  EXPECT_EQ(IniValue(site, "LocGpsToleranceSet"), "1");
  EXPECT_DOUBLE_EQ(IniNumber(allSites, "LocGpsHorzTolerance"), 0.25);
  EXPECT_EQ(IniValue(allSites, "LocGpsCalType"), "3");
  EXPECT_EQ(IniValue(allSites, "NumPtTiltPlane"), "5");
}

// The stored type 3 does not match type 10, so the horizontal field shows 5.0. With the vertical
// field disabled, OK leaves the vertical tolerance null in both settings instead of storing a
// number.
TEST_F(CalibrationSettingsDlgTest, GnssVariantOfATypeWithoutVerticalTolerance) {
  gnss.mode = 11;  // type 10
  SetSetting(gAllSites.Calibration.LocGpsCalType, 3);
  CFSCalibrationSettingsDlg dialog(true);
  driver.Then([](DialogDriver& d) {
    EXPECT_DOUBLE_EQ(Shown(d, 1002), 5.0);
    EXPECT_FALSE(d.Enabled(1003));
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_FALSE(IsValidValue(gSite.Calibration.LocGpsVertTolerance));
  EXPECT_FALSE(IsValidValue(gAllSites.Calibration.LocGpsVertTolerance));
  EXPECT_DOUBLE_EQ(IniNumber(site, "LocGpsHorzTolerance"), 5.0);
  EXPECT_EQ(IniValue(site, "LocGpsCalType"), "10");
}

TEST_F(CalibrationSettingsDlgTest, TheSitesOwnPairComesFirst) {
  gnss.mode = 5;  // type 1
  SetSiteLocGpsHorzTolerance(0.07);
  SetSiteSetting(gSite.Calibration.LocGpsVertTolerance, 0.08);
  CFSCalibrationSettingsDlg dialog(true);
  driver.Then([](DialogDriver& d) {
    EXPECT_DOUBLE_EQ(Shown(d, 1002), 0.07);
    EXPECT_DOUBLE_EQ(Shown(d, 1003), 0.08);
    EXPECT_TRUE(d.Visible(1799));  // RTK: the inclined plane can be fitted
    EXPECT_EQ(d.Text(2765), LoadResString(8035));
    ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

// Brackets the accepted range from both sides: 0.005 and 0.15 pass, 0.0049 and 0.2 do not. The
// 0.0049 case also shows that 4.9 thousandths is not rounded up to 5.
TEST_F(CalibrationSettingsDlgTest, RtkVariantRangeChecks) {
  struct Case {
    const char16_t* typed;
    bool accepted;
  } const cases[] = {{u"0.2", false}, {u"0.0049", false}, {u"0.15", true}, {u"0.005", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.typed).ToUtf8());
    // Set again on each pass, since an accepted value stays in the global settings and would
    // become the next case's starting point.
    SetSetting(gAllSites.Calibration.HorzTolerance, 0.02);
    SetSetting(gAllSites.Calibration.VertTolerance, 0.03);
    CFSCalibrationSettingsDlg dialog(false);
    if (c.accepted) {
      driver.Then([&c](DialogDriver& d) {
        EXPECT_TRUE(d.Visible(2781));
        EXPECT_TRUE(d.Visible(1799));
        SetText(d, 1002, c.typed);
        PressOk(d);
      });
    } else {
      // A refused value raises a message box and leaves the dialog open, so a second step has to
      // cancel it or RunDialog would not return.
      driver.AnswerMessageBoxes({IDOK})
          .Then([&c](DialogDriver& d) {
            SetText(d, 1002, c.typed);
            PressOk(d);
          })
          .Then([](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0); });
    }
    EXPECT_EQ(RunDialog(dialog), c.accepted ? IDOK : IDCANCEL);
    // After a refusal the setting must still hold the 0.02 it started with.
    const double expected = c.accepted ? std::strtod(CString(c.typed).ToUtf8().c_str(), nullptr) : 0.02;
    EXPECT_DOUBLE_EQ(gAllSites.Calibration.HorzTolerance, expected);
    if (c.accepted) {
      EXPECT_DOUBLE_EQ(IniNumber(allSites, "HorzTolerance"), expected);
    }
  }
  // The driver collects texts over all four dialogs, so 2 means one box per refused value and none
  // for the accepted ones.
  EXPECT_EQ(driver.messageBoxTexts().size(), 2u);
}

// OK replaces the stored 7 with the 5 that the list shows for it, even though the user never
// touched the list. The horizontal tolerance comes back unchanged, and the site file receives no
// tolerance pair from this variant.
TEST_F(CalibrationSettingsDlgTest, RtkVariantWritesItsFourSettings) {
  SetSetting(gAllSites.Calibration.NumPtTiltPlane, 7);
  SetSetting(gAllSites.Calibration.FixedScale, false);
  SetSetting(gAllSites.Calibration.HorzTolerance, 0.02);
  SetSetting(gAllSites.Calibration.VertTolerance, 0.03);
  CFSCalibrationSettingsDlg dialog(false);
  driver.Then([this](DialogDriver& d) {
    EXPECT_EQ(d.Selection(1799), 3);  // "5" for a stored 7
    EXPECT_EQ(d.Check(2781), BST_UNCHECKED);
    Screenshot(d, "calibration-settings-rtk.png");
    ::SendMessage(d.Control(2781), BM_SETCHECK, BST_CHECKED, 0);
    SetText(d, 1003, u"0.1");
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(IniValue(allSites, "NumPtTiltPlane"), "5");
  EXPECT_EQ(IniValue(allSites, "FixedScale"), "1");
  EXPECT_DOUBLE_EQ(IniNumber(allSites, "HorzTolerance"), 0.02);
  EXPECT_DOUBLE_EQ(IniNumber(allSites, "VertTolerance"), 0.1);
  EXPECT_EQ(IniValue(site, "LocGpsToleranceSet"), "<missing>");
}

// Items 0 to 4 and the counts 0, 3, 4, 5 and 10 convert both ways without loss. Anything else
// falls back to 5: count 7 gives item 3, which gives 5, and the unknown item 7 also gives 5.
TEST(CalibrationSettingsTilt, ItemsAndCounts) {
  const int items[] = {0, 1, 2, 3, 4, 7};
  const int counts[] = {0, 3, 4, 5, 10, 5};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(CFSCalibrationSettingsDlg::TiltCountOfItem(items[i]), counts[i]);
  const int stored[] = {0, 3, 4, 5, 10, 7, -1, 2};
  const int shown[] = {0, 1, 2, 3, 4, 3, 3, 3};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(CFSCalibrationSettingsDlg::ItemOfTiltCount(stored[i]), shown[i]);
}

}  // namespace
