// The settings dialogs: range edges, the tolerance defaults of a feet project, the keys each
// dialog writes and where, and the recording interval that follows an edited coverage grid.

#include "app/fieldwork/SettingsDialogs.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "app/fieldwork/PointPrompts.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/planes/Offsets.h"
#include "app/sitedata/document/CutFillModeTolerances.h"
#include "common/files/IniFile.h"
#include "common/values/NullValue.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::fieldwork::testing {
namespace {

namespace fs = std::filesystem;
using ui::DialogDriver;

// Fixture that gives a test its own three settings files, loaded from the installation's level
// down to the work order's. Steps queued on the inherited driver run once a dialog is open, so a
// test queues them first and then calls RunDialog, which returns when the dialog closes.
class SettingsDialogsTest : public marvek::testing::DialogTest {
 protected:
  SettingsDialogsTest() {
    ui::RegisterStandardControls();
    EXPECT_TRUE(LoadAllSitesSettings(PathToCString(marvek::testing::WriteFile(folder / "AllSites.ini", "[GPS]\r\nDefaultVertDistInterval=0.05\r\n"))));
    // The site's file starts empty, so a key found there later was written by the dialog under
    // test.
    EXPECT_TRUE(LoadSiteSettings(PathToCString(marvek::testing::WriteFile(folder / "Site.ini", ""))));
    // These values differ from what the tests type, so a changed interval or cell size shows. The
    // horizontal 0.5 also serves as the work order's own interval where a test expects it to win.
    EXPECT_TRUE(LoadWorkOrderSettings(PathToCString(marvek::testing::WriteFile(
        folder / "WorkOrder.ini", "[GPS]\r\nHorzDistInterval=0.5\r\nVertDistInterval=0.1\r\nCoverageSize=4\r\n"))));
  }
  ~SettingsDialogsTest() override {
    // The settings, the tolerances, the follows-grid mark and the thickness offsets are global.
    // Without this clean-up a later test would start from the values this one left.
    CloseWorkOrderSettings();
    ResetWorkOrderSettings();
    CloseSiteSettings();
    ResetSiteSettings();
    CloseAllSitesFile();
    ResetAllSitesSettings();
    CutFillModeTolerances().ResetCutFillMode();
    SetIntervalFollowsGrid(false);
    geometry::WorkOrderThicknessOffsets().SetValue(thicknessBefore);
    geometry::WorkOrderThicknessOffsets().SetType(thicknessTypeBefore);
  }
  // Posted, not sent: the step returns before the dialog handles OK. A refused value opens a
  // message box, and a sent message would hold the step inside that box.
  static void PressOk(DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0); }
  static void SetText(DialogDriver& d, int id, const char16_t* text) { ::SetWindowText(d.Control(id), text); }
  // A missing key comes back as kNullValue, so a test can also check that a key was not written.
  static double Key(CIniFile& file, const char16_t* section, const char16_t* key) {
    return file.GetDouble(section, key, kNullValue);
  }

  // Named after the running test, so tests do not share files. The member initialisers run before
  // the constructor's body, which already writes into this folder.
  const fs::path folder =
      marvek::testing::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Read before the body loads any settings, so the destructor puts back what was there before the
  // test.
  const double thicknessBefore = geometry::WorkOrderThicknessOffsets().GetValue();
  const int thicknessTypeBefore = geometry::WorkOrderThicknessOffsets().GetType();
};

TEST_F(SettingsDialogsTest, GradeTolerancesEndAtHalfAMetreInThousandths) {
  struct Case {
    const char16_t* typed;
    bool accepted;
  } const cases[] = {{u"0.5", true}, {u"0.5004", true}, {u"0.501", false}, {u"0", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.typed).ToUtf8());
    CGradeTolerancesDlg dialog;
    // The answer has to be queued before RunDialog, because that call does not return while the
    // box is open.
    if (!c.accepted) driver.AnswerMessageBoxes({IDOK});
    driver.Then([&c](DialogDriver& d) {
      SetText(d, CGradeTolerancesDlg::kHighEdit, c.typed);
      PressOk(d);
    });
    // A refused value leaves the dialog open, so one more step must close it. That is why the
    // result of such a case is IDCANCEL.
    if (!c.accepted) driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
    EXPECT_EQ(RunDialog(dialog), c.accepted ? IDOK : IDCANCEL);
  }
  // The texts add up over the whole loop: one box for 0.501 and none for the three accepted
  // values.
  EXPECT_EQ(driver.messageBoxTexts().size(), 1u);
}

// A project in US survey feet.
class SurveyFeet : public CUnitContext {
 public:
  int GetDistanceUnit() const override { return 2; }
};

TEST_F(SettingsDialogsTest, TheDefaultsAreAThirtySixthOfTheProjectsFoot) {
  for (bool feet : {false, true}) {
    SCOPED_TRACE(feet);
    SurveyFeet surveyFeet;
    // Set before the dialog is constructed, so the dialog works in feet from the start. The first
    // pass sets nothing and covers the default unit, where 0.01 is expected.
    if (feet) SetCurrentUnitContext(&surveyFeet);
    CGradeTolerancesDlg dialog;
    driver.Then([](DialogDriver& d) { d.Tap(CGradeTolerancesDlg::kDefaultsButton); })
        .Then([&dialog](DialogDriver& d) {
          // The button fills the members at once, without OK, so they can be compared while the
          // dialog is still open.
          EXPECT_EQ(dialog.m_high, dialog.m_low);
          d.Press(VK_ESCAPE);
        });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    // A US survey foot is about 0.3048 m, so a thirty-sixth is about 0.00847 m. The value outlives
    // the Escape because the button had already stored it in the member.
    EXPECT_DOUBLE_EQ(dialog.m_high, feet ? kUsSurveyFoot / 36.0 : 0.01);
    // The context is a local of this pass. Left in place, the global pointer would outlive the
    // object.
    SetCurrentUnitContext(nullptr);
  }
}

TEST_F(SettingsDialogsTest, GradeTolerancesAndTheDisplayGoToTheirFiles) {
  CGradeTolerancesDlg dialog;
  driver.Then([](DialogDriver& d) {
    // High and low get different values, so writing them to each other's keys would fail the
    // checks.
    SetText(d, CGradeTolerancesDlg::kHighEdit, u"0.02");
    SetText(d, CGradeTolerancesDlg::kLowEdit, u"0.035");
    ::SendMessage(d.Control(CGradeTolerancesDlg::kBeepBox), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessage(d.Control(CGradeTolerancesDlg::kDisplayModeBox), CB_SETCURSEL, 1, 0);
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_DOUBLE_EQ(Key(WorkOrderIniFile(), u"Grade", u"HighTolerance"), 0.02);
  EXPECT_DOUBLE_EQ(Key(WorkOrderIniFile(), u"Grade", u"LowTolerance"), 0.035);
  EXPECT_DOUBLE_EQ(Key(AllSitesIniFile(), u"Grade", u"DefaultHighTolerance"), 0.02);
  EXPECT_DOUBLE_EQ(Key(AllSitesIniFile(), u"Grade", u"DefaultLowTolerance"), 0.035);
  // Display mode and beep go to the site and the work order, whereas the tolerances go to the work
  // order and the installation. The fallbacks -1 and true are not the expected values, so a
  // missing key fails too.
  for (auto [file, section] : {std::pair{&SiteIniFile(), u"LightbarDefaults"}, std::pair{&WorkOrderIniFile(), u"Grade"}}) {
    EXPECT_EQ(file->GetInt(section, u"DISPLAYMODE", -1), 1);
    EXPECT_FALSE(file->GetBool(section, u"ModeBeep", true));
  }
  EXPECT_FALSE(IsValidValue(Key(SiteIniFile(), u"Grade", u"HighTolerance"))) << "not in the site's file";
}

TEST_F(SettingsDialogsTest, ThicknessOptionsSaveTheRecordAndTheTolerances) {
  CFSThicknessOptsDlg dialog;
  driver.Then([](DialogDriver& d) {
    SetText(d, CFSThicknessOptsDlg::kThicknessEdit, u"0.2");
    SetText(d, CFSThicknessOptsDlg::kHighEdit, u"0.01");
    SetText(d, CFSThicknessOptsDlg::kLowEdit, u"0.015");
    d.Tap(CFSThicknessOptsDlg::kSquareRadio);
  });
  // OK is a step of its own, after the one that fills the fields and taps the radio button.
  driver.Then(PressOk);
  EXPECT_EQ(RunDialog(dialog), IDOK);
  // The shared offsets object takes the new value as well as the file. The fixture's destructor
  // restores it.
  EXPECT_DOUBLE_EQ(geometry::WorkOrderThicknessOffsets().GetValue(), 0.2);
  EXPECT_EQ(geometry::WorkOrderThicknessOffsets().GetType(), 1);
  EXPECT_DOUBLE_EQ(Key(WorkOrderIniFile(), u"Thickness", u"DesiredThickness"), 0.2);
  EXPECT_EQ(WorkOrderIniFile().GetInt(u"Thickness", u"ThicknessOffsetType", -1), 1);
  EXPECT_DOUBLE_EQ(Key(WorkOrderIniFile(), u"Thickness", u"LowTolerance"), 0.015);
  EXPECT_DOUBLE_EQ(Key(AllSitesIniFile(), u"Thickness", u"DefaultHighTolerance"), 0.01);
}

// A cell of 2 gives an interval of 2 / 2 = 1.0, stored as the installation's default, and sets the
// mark. The mark makes the next prompt appear although the work order already has 0.5. Confirming
// the prompt stores 1.0 in the work order and clears the mark.
TEST_F(SettingsDialogsTest, AnEditedGridMakesTheNextIntervalPromptStartFromHalfACell) {
  CToleranceGridSize grid;
  driver.Then([](DialogDriver& d) {
    SetText(d, CToleranceGridSize::kSizeEdit, u"2");
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(grid), IDOK);
  EXPECT_DOUBLE_EQ(gWorkOrder.GPS.CoverageSize, 2.0);
  EXPECT_DOUBLE_EQ(Key(SiteIniFile(), u"GPS", u"DefaultCoverageSize"), 2.0);
  EXPECT_DOUBLE_EQ(Key(AllSitesIniFile(), u"GPS", u"DefaultHorzDistInterval"), 1.0);
  EXPECT_TRUE(IntervalFollowsGrid());

  // The work order has intervals, yet the prompt comes, from the installation's defaults.
  CString shown;
  driver.Then([&](DialogDriver& d) {
    shown = d.Text(CGpsDistRecordFreq::kHorizontalEdit);
    PressOk(d);
  });
  EXPECT_TRUE(EnsureDistanceRecordInterval(false, nullptr));
  // Shows that the prompt really opened: the call could also return true without one, leaving the
  // step unused.
  EXPECT_TRUE(driver.finished());
  // strtod stops at the first character that is not part of the number, so text after it does not
  // matter.
  EXPECT_EQ(std::strtod(shown.ToUtf8().c_str(), nullptr), 1.0);
  EXPECT_FALSE(IntervalFollowsGrid());
  EXPECT_DOUBLE_EQ(gWorkOrder.GPS.HorzDistInterval, 1.0);
  // No step is queued here, so the call has to succeed without opening a dialog.
  EXPECT_TRUE(EnsureDistanceRecordInterval(false, nullptr)) << "no prompt now";
}

// OK alone is not an edit: the mark stays off, so the interval dialog still loads the work order's
// 0.5.
TEST_F(SettingsDialogsTest, AGridConfirmedUneditedChangesNeitherTheIntervalNorTheMark) {
  const double interval = gAllSites.GPS.DefaultHorzDistInterval;
  CToleranceGridSize grid;
  driver.Then(PressOk);
  EXPECT_EQ(RunDialog(grid), IDOK);
  EXPECT_EQ(gAllSites.GPS.DefaultHorzDistInterval, interval);
  EXPECT_FALSE(IntervalFollowsGrid());
  CGpsDistRecordFreq intervals;
  EXPECT_DOUBLE_EQ(intervals.m_horizontal, 0.5) << "the work order's";
}

TEST_F(SettingsDialogsTest, IntervalsLoadFromTheFirstLevelThatHasThem) {
  // With the work order gone, the site is the first level that can supply intervals.
  CloseWorkOrderSettings();
  ResetWorkOrderSettings();
  SetSiteSetting(gSite.GPS.DefaultHorzDistInterval, 3.0);
  SetSiteSetting(gSite.GPS.DefaultVertDistInterval, 0.3);
  CGpsDistRecordFreq site;
  EXPECT_DOUBLE_EQ(site.m_horizontal, 3.0);
  EXPECT_DOUBLE_EQ(site.m_vertical, 0.3);
  // The site still holds 3.0, but the mark makes the dialog pass over it and take the
  // installation's default.
  SetIntervalFollowsGrid(true);
  CGpsDistRecordFreq installation;
  EXPECT_DOUBLE_EQ(installation.m_horizontal, gAllSites.GPS.DefaultHorzDistInterval);
}

// Each settings dialog and prompt as it opens.
TEST_F(SettingsDialogsTest, SettingsDialogsScreenshot) {
  ui::SetTestFontMode(false);
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  auto shoot = [&](CDialog& dialog, const char* name) {
    // The step holds references to the arguments of shoot. They stay valid because RunDialog
    // finishes before shoot returns.
    driver.Then([&](DialogDriver& d) {
      d.Pump();
      EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / name));
      d.Press(VK_ESCAPE);
    });
    RunDialog(dialog);
  };
  CGradeTolerancesDlg grade;
  shoot(grade, "grade-tolerances.png");
  CFSThicknessOptsDlg thickness;
  shoot(thickness, "thickness-options.png");
  CToleranceGridSize grid;
  shoot(grid, "coverage-grid-size.png");
  CGpsDistRecordFreq intervals;
  shoot(intervals, "recording-intervals.png");
  CFSSurveyPointCode point;
  point.m_pointName = u"101";
  shoot(point, "point-name-and-code.png");
  CFSElevationOffset offset;
  shoot(offset, "elevation-offset.png");
  CFSElevationOffsetOption option;
  shoot(option, "elevation-offset-option.png");
}

}  // namespace
}  // namespace marvek::fieldwork::testing
