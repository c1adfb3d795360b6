// The total-station settings dialogs, headless: the reflectorless range (maximum above minimum,
// the opening range back on Cancel), the set-up tolerances by default unit and angle unit, the
// distance corrections confirmed once per site, the averaging sets; a screenshot of each.

#include "app/totalstation/TsSettingsDlgs.h"

#include <gmock/gmock.h>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Units.h"
#include "app/totalstation/tests/TsDialogTestSupport.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/Controls.h"

namespace {

using ::testing::ElementsAre;
using tstest::Text;
using Driver = marvek::ui::DialogDriver;

class TsSettingsDlgsTest : public tstest::SettingsDialogTest {
 protected:
  // Types `text` into `control`, presses Enter, and (when refused) Esc.
  INT_PTR TypeAndConfirm(CDialog& dialog, int control, const char16_t* text, bool refused) {
    // The step copies the pointer, not the characters, and runs later inside RunDialog; callers
    // pass string literals, which stay valid.
    driver.Then([=](Driver& d) {
      ::SetWindowText(d.Control(control), text);
      d.Press(VK_RETURN);
    });
    // A refused value leaves the dialog open, so Esc is needed to end it, and the IDCANCEL that
    // comes back is the caller's proof of the refusal.
    if (refused) driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });
    return RunDialog(dialog);
  }
};

TEST_F(TsSettingsDlgsTest, ReflectorlessMaximumEqualToTheMinimumIsRefused) {
  gAllSites.TotalStation.DRMinDistance = 10;
  gAllSites.TotalStation.DRMaxDistance = 300;
  CFSTsDRSettings dialog;
  // Control 1001 holds the maximum. Typing 10 against a minimum of 10 shows that the comparison is
  // strict, and the stored 300 must survive.
  driver.Then([](Driver& d) {
    ::SetWindowText(d.Control(1001), u"10");
    d.Press(VK_RETURN);
  });
  driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_THAT(Texts(), ElementsAre(Text(6049)));
  EXPECT_EQ(gAllSites.TotalStation.DRMaxDistance, 300);
}

TEST_F(TsSettingsDlgsTest, AMeasuredLimitThenCancelPutsTheOpeningRangeBack) {
  gAllSites.TotalStation.DRMinDistance = 10;
  gAllSites.TotalStation.DRMaxDistance = 300;
  Connect();
  CFSTsDRSettings dialog;
  driver.Then([](Driver& d) { d.Tap(1005); });  // the shot itself fails: this instrument takes none
  driver.Then([&](Driver& d) {
    EXPECT_EQ(gAllSites.TotalStation.DRMaxDistance, 5000) << "the range is opened for the shot";
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  // Exactly two ranges reach the instrument, the wide one for the shot and the opening one on
  // Cancel. The ASSERT also protects the indexing below.
  ASSERT_EQ(instrument->ranges.size(), 2u);
  EXPECT_EQ(instrument->ranges[0].maximum, 5000);
  EXPECT_EQ(instrument->ranges[1].minimum, 10);
  EXPECT_EQ(instrument->ranges[1].maximum, 300);
  // The range put back carries a null standard deviation, so Cancel restores the two limits only.
  EXPECT_TRUE(IsNullValue(instrument->ranges[1].stdDev));
  EXPECT_EQ(gAllSites.TotalStation.DRMinDistance, 10);
  EXPECT_EQ(gAllSites.TotalStation.DRMaxDistance, 300);
}

TEST_F(TsSettingsDlgsTest, SetupToleranceDefaultsByUnit) {
  struct Case {
    const char* name;
    double distanceDefault;
    bool accepted;
  };
  // 0.03048 m is a tenth of 0.3048 m. Shown with three decimals it comes back as 0.030, off by
  // 0.00048, which the 0.0005 allowed at the end of the loop just covers.
  for (const Case& c : {Case{"metres: 25 mm as it stands", 0.025, true},
                        Case{"international feet: a tenth of a foot", 0.03048, true},
                        Case{"no unit chosen: 0.1 m is refused", 0.1, false}}) {
    SCOPED_TRACE(c.name);
    gAllSites.TotalStation.HorzSetupTol = gAllSites.TotalStation.VertSetupTol = c.distanceDefault;
    // Degrees, minutes and seconds written as one number: 0.0005 is five seconds of arc. It is an
    // acceptable angle, so only the distances can cause a refusal.
    gAllSites.TotalStation.AngleOffsetSetupTol = DmsToRadians(0.0005);
    app.Clear();
    CFSTsSetupTolerancesDlg dialog;
    driver.Then([](Driver& d) {
      d.Press(VK_RETURN);
    });
    // The refused case corrects both distances in a second step, so every case ends in IDOK and
    // the number of messages tells them apart.
    if (!c.accepted) {
      driver.Then([](Driver& d) {
        ::SetWindowText(d.Control(2522), u"0.02");
        ::SetWindowText(d.Control(2523), u"0.05");
        d.Press(VK_RETURN);
      });
    }
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_EQ(Texts().size(), c.accepted ? 0u : 1u);
    // Stored as shown: metres with three decimals.
    EXPECT_NEAR(gAllSites.TotalStation.HorzSetupTol, c.accepted ? c.distanceDefault : 0.02, 0.0005);
  }
}

TEST_F(TsSettingsDlgsTest, AngleTolerancesByAngleUnit) {
  tstest::GonsProject gons;
  // Valid distances for every case, so that the angle alone decides.
  gAllSites.TotalStation.HorzSetupTol = gAllSites.TotalStation.VertSetupTol = 0.025;
  struct Case {
    const char* name;
    const CUnitContext* unit;
    const char16_t* typed;
    bool accepted;
  };
  // One gon is 3240 seconds of arc, so 0.0003 gon is 0.97 seconds and still passes, while 0.0002
  // gon is 0.65 and does not. The lower limit in gon is thus a rounded second. At the upper end
  // 0.0925 gon is 299.7 seconds, just under the five minutes accepted in degrees.
  for (const Case& c : {Case{"half a second of arc", nullptr, u"0.00005", false},
                        Case{"one second of arc", nullptr, u"0.0001", true},
                        Case{"five minutes of arc", nullptr, u"0.05", true},
                        Case{"0.0003 gon", &gons, u"0.0003", true},
                        Case{"0.0002 gon", &gons, u"0.0002", false},
                        Case{"0.0925 gon", &gons, u"0.0925", true}}) {
    SCOPED_TRACE(c.name);
    // Set before the dialog is built and put back to null after it, so no later case or test reads
    // its angles in gon.
    SetCurrentUnitContext(c.unit);
    CFSTsSetupTolerancesDlg dialog;
    EXPECT_EQ(TypeAndConfirm(dialog, 2525, c.typed, !c.accepted), c.accepted ? IDOK : IDCANCEL);
    SetCurrentUnitContext(nullptr);
  }
}

TEST_F(TsSettingsDlgsTest, AimingStoresTheTurnInThreeDimensions) {
  CFSTsAutoAimOptionsDlg dialog;
  // The choice the dialog starts with, checked before the tap on 1033 changes it.
  EXPECT_EQ(dialog.m_choice, 1);
  driver.Then([](Driver& d) {
    d.Tap(1033);
  });
  driver.Then([](Driver& d) { d.Press(VK_RETURN); });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_TRUE(gAllSites.TotalStation.TurnIn3d);
}

TEST_F(TsSettingsDlgsTest, DistanceCorrectionsAreConfirmedOncePerSite) {
  // First time: question 7307, OK stores the options and marks them confirmed.
  {
    // The scope ends the first dialog before the second is built, which then starts from the
    // options just stored.
    CFSDistanceCorrectionOptsDlg dialog;
    driver.Then([](Driver& d) {
      EXPECT_FALSE(d.Enabled(1069));
      EXPECT_FALSE(d.Enabled(1000));
      d.Tap(1189);
    });
    driver.Then([](Driver& d) {
      EXPECT_TRUE(d.Enabled(1000));
      ::SetWindowText(d.Control(1000), u"1.0002");
      d.Press(VK_RETURN);
    });
    // The answer to question 7307 has to be queued before RunDialog, because the question comes up
    // inside it.
    app.Answer(IDOK);
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_THAT(Texts(), ElementsAre(Text(7307)));
    EXPECT_TRUE(gSite.TotalStation.CorrecitonOptionsSet);
    EXPECT_TRUE(gSite.TotalStation.ApplyScaleFactor);
    EXPECT_NEAR(gSite.TotalStation.ScaleFactor, 1.0002, 1e-12);
  }
  // Then: a change only shows 7306, the options stay.
  app.Clear();
  CFSDistanceCorrectionOptsDlg dialog;
  driver.Then([](Driver& d) { d.Tap(1455); });
  driver.Then([](Driver& d) { d.Press(VK_RETURN); });
  // The second dialog still returns IDOK although it stores nothing; message 7306 and the
  // unchanged option are the only signs.
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_THAT(Texts(), ElementsAre(Text(7306)));
  EXPECT_FALSE(gSite.TotalStation.ApplyMSLCorrection);
}

TEST_F(TsSettingsDlgsTest, AveragingTakesOneToAHundredSets) {
  // The accepted 100 comes first on purpose: the check after the loop then also shows that the
  // refused 101 and 0 did not overwrite it.
  for (auto [typed, accepted] : {std::pair{u"100", true}, std::pair{u"101", false}, std::pair{u"0", false}}) {
    SCOPED_TRACE(testing::Message() << "sets " << (accepted ? "accepted" : "refused"));
    CFSTsAveragingSettingsDlg dialog;
    EXPECT_EQ(TypeAndConfirm(dialog, 2811, typed, !accepted), accepted ? IDOK : IDCANCEL);
  }
  EXPECT_EQ(gSite.AveragingMode.NumOfSets, 100);
}

TEST_F(TsSettingsDlgsTest, AveragingOnAnOlderInstrumentTakesNoTenacor) {
  Connect(0);
  gSite.AveragingMode.TurnOnTenacor = true;
  CFSTsAveragingSettingsDlg dialog;
  driver.Then([](Driver& d) {
    // The stored setting is on, yet the box opens unchecked for kind 0. Tapping it brings message
    // 15429 and leaves it unchecked, and OK then stores it as off.
    EXPECT_EQ(d.Check(1069), BST_UNCHECKED);
    d.Tap(1069);
  });
  driver.Then([](Driver& d) {
    EXPECT_EQ(d.Check(1069), BST_UNCHECKED);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_THAT(Texts(), ElementsAre(Text(15429)));
  EXPECT_FALSE(gSite.AveragingMode.TurnOnTenacor);
}

}  // namespace
