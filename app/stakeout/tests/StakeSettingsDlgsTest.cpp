// The stake settings dialogs, headless: unit defaults shown on a fresh installation and written
// only on OK, the range checks, the example pictures' order, the catch point method's settings
// opened for the listed method, the batter rail wizard's Finish, the stakeout menu's answers;
// a screenshot of each dialog.

#include "app/stakeout/StakeSettingsDlgs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/Units.h"
#include "app/shell/settings/SettingsMenus.h"
#include "app/stakeout/StakeoutMenuServices.h"
#include "common/values/NullValue.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

using marvek::ui::DialogDriver;

// Control ids count only within their own dialog: 1000 is the tolerance edit in one dialog and the
// lateral offset edit in another, and 2628 serves two dialogs. Each step must therefore know which
// dialog is in front when it runs.
constexpr int kToleranceEdit = 1000, kMethodList = 2609, kExamplesButton = 1001;
constexpr int kWorkingStakeLengthEdit = 1002, kStakeMarkHeightEdit = 1003;
constexpr int kCatchMethodList = 2610, kCatchSettingsButton = 2600;
constexpr int kLateralOffsetEdit = 1000, kNailOffsetEdit = 2628;
constexpr int kCutWidthEdit = 2604, kFillPictureButton = 2601, kTravelerFirstRadio = 1299;

// A unit context that answers 1, for which the dialogs show feet. Without a context they show
// metres.
class FeetProject : public CUnitContext {
 public:
  int GetDistanceUnit() const override { return 1; }
};

// getenv returns null when the variable is not set, so the pointer is tested before a path is made
// of it; the pictures then go to the temporary directory.
std::filesystem::path Shot(const char* name) {
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  return (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / name;
}

// stod reads the leading number and ignores what follows it. A field without a number makes it
// throw, which fails the test.
double Number(const CString& text) { return std::stod(text.ToUtf8()); }

class StakeSettingsTest : public marvek::testing::DialogTest {
 protected:
  // The settings are globals that outlive a test, so they are reset before each test as well as
  // after it; the checks for unset settings depend on that.
  StakeSettingsTest() {
    ResetAllSitesSettings();
    ResetWorkOrderSettings();
  }
  ~StakeSettingsTest() override {
    // The first test leaves the context pointing at a local object of its own, so the pointer is
    // cleared here before a later test can use it.
    SetCurrentUnitContext(nullptr);
    ResetWorkOrderSettings();
    ResetAllSitesSettings();
  }
};

TEST_F(StakeSettingsTest, AFreshInstallationShowsTheUnitDefaultsAndCancelWritesNothing) {
  EXPECT_TRUE(IsStakePlacementUnset());
  EXPECT_TRUE(IsGradeMarkingUnset());
  FeetProject feet;
  // The feet case stands last on purpose: its context stays in use after the loop, and the OK at
  // the end relies on it.
  struct Case {
    const char* what;
    const CUnitContext* units;
    double tolerance, workingStakeLength;  // as shown, in the project's unit
  } const cases[] = {{"metres", nullptr, 0.025, 0.8}, {"feet", &feet, 0.1, 3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetCurrentUnitContext(c.units);
    CFSStakePlacementSettingsDlg placement;
    // Then only queues the step; it runs once RunDialog below has the dialog up. Queue steps
    // before RunDialog and in the order the dialogs appear.
    driver.Then([&](DialogDriver& d) {
      // Both cases would write the same file name, so only the metres case takes the picture.
      if (!c.units) { EXPECT_TRUE(d.Screenshot(Shot("stake-placement.png"))); }
      EXPECT_NEAR(Number(d.Text(kToleranceEdit)), c.tolerance, 1e-9);
      EXPECT_EQ(d.Selection(kMethodList), 0);
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(placement), IDCANCEL);
    CFSStakeGradeMarkingDlg marking;
    driver.Then([&](DialogDriver& d) {
      if (!c.units) { EXPECT_TRUE(d.Screenshot(Shot("stake-grade-marking.png"))); }
      EXPECT_NEAR(Number(d.Text(kWorkingStakeLengthEdit)), c.workingStakeLength, 1e-9);
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(marking), IDCANCEL);
    EXPECT_TRUE(IsStakePlacementUnset());
    EXPECT_TRUE(IsGradeMarkingUnset());
    // The dialogs showed a tolerance and method 0, yet after Cancel the stored values still read
    // as unset: null for the tolerance and 999 for the method.
    EXPECT_FALSE(IsValidValue(gAllSites.Stakeout.HorzTolerance));
    EXPECT_EQ(gAllSites.Stakeout.DefaultVertStakingMethod, 999);
  }
  // OK writes the defaults as shown: in metres, the feet project's foot included.
  CFSStakePlacementSettingsDlg placement;
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  EXPECT_EQ(RunDialog(placement), IDOK);
  // The field shows 0.1 ft and the setting holds metres: 0.1 * 0.3048 = 0.03048.
  EXPECT_NEAR(gAllSites.Stakeout.HorzTolerance, 0.1 * kInternationalFoot, 1e-9);
  EXPECT_EQ(gAllSites.Stakeout.DefaultVertStakingMethod, 0);
  EXPECT_FALSE(IsStakePlacementUnset());
}

TEST_F(StakeSettingsTest, TheToleranceIsCheckedInWholeThousandthsUpTo300Millimetres) {
  // 0.3004 m comes to 300 whole thousandths and passes, while 0.301 m is 301 and is refused. At
  // the lower end 0.001 m, one thousandth, passes and 0 does not.
  struct Case {
    const char16_t* text;
    bool accepted;
  } const cases[] = {{u"0.3", true}, {u"0.3004", true}, {u"0.301", false}, {u"0", false}, {u"0.001", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    // An accepted case stores its values, so without this reset the refused case after it would
    // find the placement already set.
    ResetAllSitesSettings();
    CFSStakePlacementSettingsDlg dialog;
    // Method 2 is chosen because it differs from the 0 shown at first, so the check after OK
    // proves that the list was read.
    driver.Then([&](DialogDriver& d) {
      ::SetWindowText(d.Control(kToleranceEdit), c.text);
      ::SendMessage(d.Control(kMethodList), CB_SETCURSEL, 2, 0);
      d.Press(VK_RETURN);
    });
    // A refused value brings up a message box and leaves the dialog open. The box has to be
    // answered and the dialog then cancelled, or RunDialog would not return.
    if (!c.accepted) {
      driver.AnswerMessageBoxes({IDOK});
      driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
    }
    EXPECT_EQ(RunDialog(dialog), c.accepted ? IDOK : IDCANCEL);
    EXPECT_EQ(IsStakePlacementUnset(), !c.accepted);
    if (c.accepted) { EXPECT_EQ(gAllSites.Stakeout.DefaultVertStakingMethod, 2); }
  }
}

TEST_F(StakeSettingsTest, TheStakeMarkHeightMayReachTheWorkingStakeLengthButNotPassIt) {
  // With a working stake length of 0.8, a mark height of 0.8 is still accepted, 0.81 is refused,
  // and 0 is allowed.
  struct Case {
    const char16_t* height;
    bool accepted;
  } const cases[] = {{u"0.8", true}, {u"0.81", false}, {u"0", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.height).ToUtf8());
    ResetAllSitesSettings();
    CFSStakeGradeMarkingDlg dialog;
    driver.Then([&](DialogDriver& d) {
      ::SetWindowText(d.Control(kWorkingStakeLengthEdit), u"0.8");
      ::SetWindowText(d.Control(kStakeMarkHeightEdit), c.height);
      d.Press(VK_RETURN);
    });
    if (!c.accepted) {
      driver.AnswerMessageBoxes({IDOK});
      driver.Then([](DialogDriver& d) {
        // After the message the focus is on the mark height, the field to correct, although the
        // message names the working stake length as its limit.
        EXPECT_EQ(d.FocusId(), kStakeMarkHeightEdit);
        d.Press(VK_ESCAPE);
      });
    }
    EXPECT_EQ(RunDialog(dialog), c.accepted ? IDOK : IDCANCEL);
    EXPECT_EQ(IsGradeMarkingUnset(), !c.accepted);
    if (!c.accepted) {
      // This is an ASSERT because back() on an empty list is undefined.
      ASSERT_FALSE(driver.messageBoxTexts().empty());
      EXPECT_NE(driver.messageBoxTexts().back().ToUtf8().find("Working Stake Length"), std::string::npos);
    }
  }
  // Neither value was typed in: they are the defaults that OK stored along with the edited fields.
  // They come from the last case, so that case has to be an accepted one.
  EXPECT_NEAR(gAllSites.Stakeout.DefaultCutFillInterval, 0.2, 1e-12);
  EXPECT_NEAR(gAllSites.Stakeout.DefaultMinTopOfStakeSpacing, 0.25, 1e-12);
}

TEST_F(StakeSettingsTest, TheExamplePagesStartAtTheChosenMethod) {
  // The pages keep the order of the methods and wrap round from the chosen one: start 1 gives the
  // second picture, the third, then the first. A start past the end counts as the last method, not
  // as a remainder: 7 gives the same order as 2, whereas 7 modulo 3 would give that of 1.
  struct Case {
    int start;
    std::vector<UINT> pictures;
  } const cases[] = {{0, {14054, 20711, 14208}}, {1, {20711, 14208, 14054}}, {2, {14208, 14054, 20711}},
                     {7, {14208, 14054, 20711}}};
  for (const Case& c : cases) {
    CFSStkMethodsExampleWizard wizard(nullptr, c.start);
    EXPECT_EQ(wizard.PagePictures(), c.pictures) << c.start;
  }
  // The examples button shows the list's method first; the wizard writes nothing.
  CFSStakePlacementSettingsDlg dialog;
  driver.Then([](DialogDriver& d) {
    ::SendMessage(d.Control(kMethodList), CB_SETCURSEL, 1, 0);
    // This opens the wizard on top of the settings dialog, so the next step acts on the wizard and
    // the one after it on the settings dialog again.
    d.Tap(kExamplesButton);
  });
  driver.Then([](DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(Shot("stake-method-examples.png")));
    d.Press(VK_ESCAPE);
  });
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_TRUE(IsStakePlacementUnset());
}

TEST_F(StakeSettingsTest, TheListedCatchPointMethodsSettingsOpenAndWriteOnTheirOwnOk) {
  // The stored method is 0 and the list is then moved to 1, so the test can tell whether the
  // button follows the list or the setting.
  gAllSites.Stakeout.CatchPointMethod = 0;
  CFSCatchPtStakeMrkDlg dialog;
  driver.Then([](DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(Shot("catch-point-marks.png")));
    EXPECT_EQ(d.Selection(kCatchMethodList), 0);
    ::SendMessage(d.Control(kCatchMethodList), CB_SETCURSEL, 1, 0);  // dual, not stored yet
    d.Tap(kCatchSettingsButton);
  });
  // This step runs in the dual method's own dialog. A negative nail offset is accepted here,
  // unlike in the feature mark dialog.
  driver.Then([](DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(Shot("dual-catch-point.png")));
    ::SetWindowText(d.Control(kLateralOffsetEdit), u"2.5");
    ::SetWindowText(d.Control(kNailOffsetEdit), u"-0.1");
    d.Press(VK_RETURN);
  });
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });  // the catch point dialog itself: cancelled
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  // The inner OK has stored both offsets for good; cancelling the outer dialog takes back only the
  // choice of method.
  EXPECT_NEAR(gAllSites.Stakeout.DualStakeLateralOffset, 2.5, 1e-12);
  EXPECT_NEAR(gAllSites.Stakeout.DualStakeVerticalOffsetToNail, -0.1, 1e-12);
  EXPECT_EQ(gAllSites.Stakeout.CatchPointMethod, 0);

  // A second dialog shows the other half of the rule: the method itself is stored by the outer OK.
  CFSCatchPtStakeMrkDlg again;
  driver.Then([](DialogDriver& d) {
    ::SendMessage(d.Control(kCatchMethodList), CB_SETCURSEL, 2, 0);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(again), IDOK);
  EXPECT_EQ(gAllSites.Stakeout.CatchPointMethod, 2);
}

TEST_F(StakeSettingsTest, TheFeatureMarkOffsetIsZeroOrMore) {
  CFSStakeFeatureMarkDlg dialog;
  driver.Then([](DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(Shot("feature-marks.png")));
    ::SetWindowText(d.Control(kNailOffsetEdit), u"-0.5");
    d.Press(VK_RETURN);
  });
  // The refusal keeps the dialog open, so the next step corrects the value in the same dialog.
  driver.AnswerMessageBoxes({IDOK});
  driver.Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(kNailOffsetEdit), u"0.35");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  // This offset lives in the work order settings, not in those for all sites, which is why the
  // fixture resets both.
  EXPECT_NEAR(gWorkOrder.Roadway.StakeFeatureVOffset, 0.35, 1e-12);
}

TEST_F(StakeSettingsTest, TheBatterRailWizardWritesTheShownPagesOnFinishOnly) {
  {  // both pages shown, nothing edited: the six values as they were
    gAllSites.Stakeout.CutBatterRailWidth = 0.0;  // changed below, to see the write
    CFSBatterRailWizard wizard;
    // The width is 0.0 when the wizard is constructed, 1.5 when it is shown and 9.0 just before
    // Finish. The 1.5 expected at the end can only come from the page, which therefore reads the
    // setting when it is shown and not in the constructor.
    gAllSites.Stakeout.CutBatterRailWidth = 1.5;
    driver.Then([](DialogDriver& d) {
      EXPECT_TRUE(d.Screenshot(Shot("cut-batter-rail.png")));
      d.Press(VK_RETURN);  // Next
    });
    driver.Then([](DialogDriver& d) {
      EXPECT_TRUE(d.Screenshot(Shot("fill-batter-rail.png")));
      gAllSites.Stakeout.CutBatterRailWidth = 9.0;  // the cut page writes what it shows
      d.Press(VK_RETURN);  // Finish
    });
    EXPECT_EQ(RunDialog(wizard), IDOK);
    const auto& s = gAllSites.Stakeout;
    EXPECT_EQ((std::vector<double>{s.CutBatterRailWidth, s.CutBatterRailInnerStakeOffset, s.FillBatterRailWidth,
                                   s.FillBatterRailInnerStakeOffset, s.TravelerLength}),
              (std::vector<double>{1.5, 1.5, 1.5, 1.5, 1.0}));
    // The sixth value is an integer and so is compared apart from the five lengths.
    EXPECT_EQ(s.TravelerLengthType, 1);
  }
  {  // a cut width of 0 blocks Finish; Cancel writes nothing
    ResetAllSitesSettings();
    CFSBatterRailWizard wizard;
    driver.Then([](DialogDriver& d) {
      ::SetWindowText(d.Control(kCutWidthEdit), u"0");
      d.Press(VK_RETURN);
    });
    // Return on the first page would go on to the next one; the message keeps the wizard on the
    // cut page, with the focus in the refused field.
    driver.AnswerMessageBoxes({IDOK});
    driver.Then([](DialogDriver& d) {
      EXPECT_EQ(d.FocusId(), kCutWidthEdit);
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(wizard), IDCANCEL);
    // After the reset the width is 1.5 by default, so the 0 typed in has left no trace.
    EXPECT_EQ(gAllSites.Stakeout.CutBatterRailWidth, 1.5);
  }
}

TEST_F(StakeSettingsTest, TheFillRailsPictureFollowsTheTravelerRadioAtOnce) {
  // The page is run here as a dialog of its own, without the wizard, and can already name its
  // picture before its window exists.
  CFSFillRailBatterSettingDlg page;
  EXPECT_EQ(page.TravelerPicture(), 20709u);
  driver.Then([&](DialogDriver& d) {
    d.Tap(kTravelerFirstRadio);
    // Pending messages are handled here, so that the tap has reached the page before the picture
    // is checked.
    d.Pump();
    EXPECT_EQ(page.TravelerPicture(), 15693u);
    d.Tap(kFillPictureButton);
  });
  driver.Then([](DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(Shot("fill-rail-traveler.png")));
    d.Press(VK_ESCAPE);
  });
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(page), IDCANCEL);
  // The radio changed the picture only; the stored type is still the default 1.
  EXPECT_EQ(gAllSites.Stakeout.TravelerLengthType, 1);  // nothing written
}

TEST_F(StakeSettingsTest, TheStakeoutMenusAskThroughTheProgramsServices) {
  marvek::stakeout::StakeoutMenuServices services;
  // Both answers are true because the fixture has just reset the settings.
  EXPECT_TRUE(marvek::shell::MenuServicesInUse().StakePlacementSettingsUnset());
  EXPECT_TRUE(marvek::shell::MenuServicesInUse().StakeGradeMarkingUnset());
  // Before a grade-marking function: both dialogs in turn; a cancelled one cancels the function.
  driver.Then([](DialogDriver& d) {
    // The dialogs are told apart by a control that each has: the method list for placement, the
    // working stake length for grade marking.
    EXPECT_EQ(d.Control(kMethodList) != nullptr, true);
    d.Press(VK_RETURN);
  });
  driver.Then([](DialogDriver& d) {
    EXPECT_NE(d.Control(kWorkingStakeLengthEdit), nullptr);
    d.Press(VK_ESCAPE);
  });
  EXPECT_FALSE(marvek::shell::EnsureStakeSettings(true));
  // The placement accepted in the first dialog stays stored although the function as a whole was
  // cancelled; only the grade marking is still unset.
  EXPECT_FALSE(marvek::shell::MenuServicesInUse().StakePlacementSettingsUnset());
  EXPECT_TRUE(marvek::shell::MenuServicesInUse().StakeGradeMarkingUnset());
  // Both steps were used up, so both dialogs did appear.
  EXPECT_TRUE(driver.finished());
}

}  // namespace
