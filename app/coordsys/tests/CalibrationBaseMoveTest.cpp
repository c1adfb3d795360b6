// The base move of a GNSS calibration, run headless against a GNSS double: each of its ways out
// with its result, stop flag, box and "MoveBase" "IsInterrupted"; and the residual tolerances of
// a GNSS calibration as a table of classes and stored pairs, read back from the site file.

#include "app/coordsys/calibration/CalibrationBaseMove.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/coordsys/calibration/CalibrationWorkflowState.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/FSDialog.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "app/ui/dialogs/TextViewers.h"
#include "common/values/NullValue.h"
#include "platform/core/system/Power.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Wnd.h"

namespace marvek::coordsys::test {
namespace {

using ui::DialogDriver;

class ScriptedGnss : public CalibrationGnss {
 public:
  int GetCorrectionMode() const override { return mode; }
  bool MeasureMovedBasePoint() override {
    calls += "measure ";
    return measured;
  }
  bool SetUpMovedBase() override {
    calls += "set-up ";
    return setUp;
  }
  bool RestartRoverSession() override {
    calls += "rover ";
    return rover;
  }
  int mode = 5;
  bool measured = true, setUp = true, rover = true;
  std::string calls;
};

CString WindowText(HWND window) {
  char16_t text[200] = {};
  ::GetWindowText(window, text, 200);
  return text;
}

// A site file of its own for each test, and the installation's calibration keys put back after.
class CalibrationSettingsTest : public marvek::testing::DialogTest {
 protected:
  CalibrationSettingsTest() {
    auto power = std::make_unique<ManualPowerProvider>();
    power->status.acLineStatus = 1;
    m_powerBefore = SetPowerProvider(std::move(power));
    m_installation = gAllSites.Calibration;
    ResetSiteSettings();
    m_siteFile = CString((marvek::testing::MakeTempSubdir("calibration-settings") / "Site.ini").u16string().c_str());
    EXPECT_TRUE(LoadSiteSettings(m_siteFile));
    SetCalibrationGnss(&gnss);
  }
  ~CalibrationSettingsTest() override {
    SetCalibrationGnss(nullptr);
    CloseSiteSettings();
    ResetSiteSettings();
    gAllSites.Calibration = m_installation;
    SetPowerProvider(std::move(m_powerBefore));
  }
  // The site's settings as the file holds them.
  void ReloadSite() {
    CloseSiteSettings();
    ASSERT_TRUE(LoadSiteSettings(m_siteFile));
  }

  ui::ToolkitAppServices services;
  ScopedAppServices installed{services};
  ScriptedGnss gnss;

 private:
  std::unique_ptr<PowerProvider> m_powerBefore;
  decltype(gAllSites.Calibration) m_installation;
  CString m_siteFile;
};

// ---- the base move ------------------------------------------------------------------------------

using BaseMoveTest = CalibrationSettingsTest;

struct BoxSeen {
  CString title, text;
};

TEST_F(BaseMoveTest, EachWayOutGivesItsResultStopFlagBoxAndInterruptedFlag) {
  struct Case {
    const char* name;
    UINT helpKey;  // the key pressed on the help page
    bool measured, setUp, rover;
    bool result, stop;
    std::string calls;
    std::optional<std::pair<unsigned, unsigned>> box;  // title and text numbers
    std::optional<bool> interrupted;                   // unset: not written
  } cases[] = {
      {"back on the help page", VK_ESCAPE, true, true, true, false, true, "", {}, {}},
      {"no base measured", VK_RETURN, false, true, true, false, true, "measure ", {}, {}},
      {"set-up failed", VK_RETURN, true, false, true, false, false, "measure set-up ", {{6903, 6864}}, true},
      {"rover restart failed", VK_RETURN, true, true, false, false, false, "measure set-up rover ", {{6904, 6865}},
       false},
      {"moved", VK_RETURN, true, true, true, true, false, "measure set-up rover ", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gnss.measured = c.measured;
    gnss.setUp = c.setUp;
    gnss.rover = c.rover;
    gnss.calls.clear();
    // "IsInterrupted" starts as the opposite of what the case writes, so a write shows.
    SetSiteSetting(gSite.MoveBase.IsInterrupted, !c.interrupted.value_or(true));
    const bool before = gSite.MoveBase.IsInterrupted;

    CString helpTitle, helpText, okText, cancelText;
    std::optional<BoxSeen> box;
    DialogDriver local;
    local.Then([&](DialogDriver& d) {
      helpTitle = WindowText(d.Dialog());
      auto* dialog = static_cast<CFSHelpTextDlg*>(CWnd::FromHandle(d.Dialog()));
      helpText = dialog->m_text;
      okText = dialog->GetKeyBar()->m_pOkKey->m_text;
      cancelText = dialog->GetKeyBar()->m_pCancelKey->m_text;
      d.Press(c.helpKey);
    });
    if (c.box)
      local.Then([&](DialogDriver& d) {
        box = BoxSeen{WindowText(d.Dialog()), d.Text(kMessageTextId)};
        d.Press(VK_RETURN);
      });
    CalibrationWorkflowState state;
    state.stop = !c.stop;
    EXPECT_EQ(RunCalibrationBaseMove(state), c.result);
    EXPECT_EQ(state.stop, c.stop);
    EXPECT_EQ(gnss.calls, c.calls);
    EXPECT_TRUE(local.errors().empty());
    EXPECT_TRUE(local.finished());
    EXPECT_EQ(helpTitle, LoadResString(6901));
    EXPECT_EQ(helpText, LoadResString(6902));
    EXPECT_EQ(okText, LoadResString(5031));
    EXPECT_EQ(cancelText, LoadResString(5032));
    ASSERT_EQ(box.has_value(), c.box.has_value());
    if (c.box) {
      EXPECT_EQ(box->title, LoadResString(c.box->first));
      EXPECT_EQ(box->text, LoadResString(c.box->second));
    }
    ReloadSite();
    EXPECT_EQ(gSite.MoveBase.IsInterrupted, c.interrupted.value_or(before));
  }
}

// ---- tolerances ---------------------------------------------------------------------------------

constexpr double kNone = kNullValue;

TEST_F(CalibrationSettingsTest, TolerancesByClassAndStoredPair) {
  struct Case {
    const char* name;
    int mode;  // the correction mode; its class is the calibration type
    int siteClass;
    std::optional<std::pair<double, double>> sitePair;  // unset: the site has none
    int installationClass;
    std::pair<double, double> installationPair;
    int storedClass;
    double horizontal, vertical;
  } cases[] = {
      // The defaults of the class, when neither pair belongs to it.
      {"class 2 on a fresh site", 9, 0, {}, 0, {0.3, 0.5}, 2, 0.1, 0.1},
      {"class 1", 5, 0, {}, 0, {0.3, 0.5}, 1, 0.025, 0.025},
      {"class 10 checks no height", 7, 0, {}, 0, {0.3, 0.5}, 10, 5.0, kNone},
      {"class 9", 2, 0, {}, 4, {0.2, 0.4}, 9, 1.0, kNone},
      {"class 6", 0, 0, {}, 4, {0.2, 0.4}, 6, 0.3, 0.5},
      {"no correction mode: class 0", -1, 0, {}, 4, {0.2, 0.4}, 0, 0.3, 0.5},
      // The installation's pair of the same class, its vertical value fitted.
      {"installation's class 4", 4, 0, {}, 4, {0.2, 0.4}, 4, 0.2, 0.4},
      {"installation's class 2 without a height", 9, 0, {}, 2, {0.2, kNone}, 2, 0.2, 0.1},
      {"installation's class 9 loses its height", 2, 0, {}, 9, {0.2, 0.3}, 9, 0.2, kNone},
      {"installation's class 0 on a fresh site", -1, 0, {}, 0, {0.3, 0.5}, 0, 0.3, 0.5},
      // The site's pair whatever the class, its vertical value fitted.
      {"site's pair in class 3", 8, 6, {{0.05, kNone}}, 3, {0.2, 0.4}, 3, 0.05, 0.5},
      {"site's pair in class 1", 5, 6, {{0.05, kNone}}, 0, {0.3, 0.5}, 1, 0.05, 0.025},
      {"site's pair in class 2", 9, 6, {{0.05, kNone}}, 0, {0.3, 0.5}, 2, 0.05, 0.1},
      {"site's pair in class 7", 3, 6, {{0.05, kNone}}, 0, {0.3, 0.5}, 7, 0.05, kNone},
      {"site's pair in class 8", 6, 6, {{0.05, 0.08}}, 0, {0.3, 0.5}, 8, 0.05, kNone},
      {"site's pair in class 6 stays", 0, 6, {{0.05, 0.08}}, 0, {0.3, 0.5}, 6, 0.05, 0.08},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSiteSettings();
    ReloadSite();  // the previous case's file
    SetSiteSetting(gSite.Calibration.LocGpsToleranceSet, false);
    SetSiteSetting(gSite.Calibration.LocGpsCalType, c.siteClass);
    if (c.sitePair) {
      SetSiteLocGpsHorzTolerance(c.sitePair->first);
      SetSiteSetting(gSite.Calibration.LocGpsVertTolerance, c.sitePair->second);
    }
    ReloadSite();
    ASSERT_EQ(gSite.Calibration.LocGpsToleranceSet, c.sitePair.has_value());
    gAllSites.Calibration.LocGpsCalType = c.installationClass;
    gAllSites.Calibration.LocGpsHorzTolerance = c.installationPair.first;
    gAllSites.Calibration.LocGpsVertTolerance = c.installationPair.second;
    gnss.mode = c.mode;

    SetCalibrationGpsTolerances();
    ReloadSite();
    EXPECT_TRUE(gSite.Calibration.LocGpsToleranceSet);
    EXPECT_DOUBLE_EQ(gSite.Calibration.LocGpsHorzTolerance, c.horizontal);
    EXPECT_DOUBLE_EQ(gSite.Calibration.LocGpsVertTolerance, c.vertical);
    EXPECT_EQ(gSite.Calibration.LocGpsCalType, c.storedClass);
  }
}

TEST_F(CalibrationSettingsTest, TheStoredPairIsTheSitesFromThenOn) {
  gnss.mode = 9;  // class 2: 0.1 / 0.1
  SetCalibrationGpsTolerances();
  gnss.mode = 7;  // class 10 would be 5.0 / none; the site's pair stays, its height dropped
  SetCalibrationGpsTolerances();
  ReloadSite();
  EXPECT_DOUBLE_EQ(gSite.Calibration.LocGpsHorzTolerance, 0.1);
  EXPECT_EQ(gSite.Calibration.LocGpsVertTolerance, kNone);
  EXPECT_EQ(gSite.Calibration.LocGpsCalType, 10);
  gnss.mode = 5;  // class 1: no height becomes the class's 0.025
  SetCalibrationGpsTolerances();
  ReloadSite();
  EXPECT_DOUBLE_EQ(gSite.Calibration.LocGpsHorzTolerance, 0.1);
  EXPECT_DOUBLE_EQ(gSite.Calibration.LocGpsVertTolerance, 0.025);
}

}  // namespace
}  // namespace marvek::coordsys::test
