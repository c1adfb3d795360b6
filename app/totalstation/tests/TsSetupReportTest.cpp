// The set-up report: the tolerance check (a single angle-only backsight within; a residual equal
// to its tolerance out), the text, and the choices: measure more with a provisional set-up that is
// not stored, accept (out of tolerance only after 6867), review in the calibration point list,
// abandon.

#include "app/totalstation/TsSetupReport.h"

#include <gmock/gmock.h>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsSetup.h"
#include "app/totalstation/TsSetupWizard.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

// Puts shots into the helper of a known-point set-up, lets Check() turn the report's residuals
// into m_within, and then makes the numbered choices through Choose(). In these tests Choose()
// returns true after accepting or abandoning, false after measuring more or visiting the list, and
// no value when a question was answered No. Answers to message boxes and key presses for modal
// dialogs are queued before the call that will need them.
const CLocation kStation(0, 0, 10);

// `extra` lengthens the horizontal and slope distances, so a sight of 100 with 0.05 extra reads
// 100.05 and misses its known point by 0.05. An angles-only shot carries null distances as well as
// its flag. The slope equals the horizontal distance because the points used here are at the
// station's height.
TSOBSERVATION ShotTo(const CLocation& point, bool anglesOnly, double extra = 0) {
  double direction = kNullValue;
  Inverse2D(point, kStation, direction);
  TSOBSERVATION shot;
  shot.dHorzAngle = NormalizeAngle(kHalfPi - direction);
  shot.dVertAngle = kHalfPi;
  shot.dHorzDist = anglesOnly ? kNullValue : Distance2D(point, kStation) + extra;
  shot.dVertDist = anglesOnly ? kNullValue : point.z - kStation.z;
  shot.dSlopeDist = anglesOnly ? kNullValue : shot.dHorzDist;
  shot.bAnglesOnly = anglesOnly ? 1 : 0;
  return shot;
}

class TsSetupReportTest : public marvek::testing::DialogTest {
 protected:
  TsSetupReportTest() {
    CTsManager::Reset();
    ResetAllSitesSettings();
    auto& ts = gAllSites.TotalStation;
    ts.AngleOffsetSetupTol = 0.001;
    ts.HorzSetupTol = 0.025;
    ts.VertSetupTol = 0.025;
    tstest::MakeCurrentInstrument<TSDebugConnection>(3, true, true);
    helper->SetStation(kStation);
  }
  ~TsSetupReportTest() override {
    CTsManager::Reset();
    ResetAllSitesSettings();
  }
  std::vector<CString> Texts() const { return tstest::MessageTexts(app); }

  // The declaration order counts: the wizard is built from the helper and the report from the
  // wizard, and `use` has to be destroyed before the `app` it refers to.
  CBackSightHelper* helper = new CBackSightHelper;
  CFSTsSetupWizard wizard{helper, 1.5};
  CFSTsSetupShotReportDlg report{wizard, CFSTsSetupShotReportDlg::kKnownPoint};
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};
};

TEST_F(TsSetupReportTest, ASingleAngleOnlyBacksightIsWithinAndEqualityIsOut) {
  helper->AddShot(CString(u"BS"), CString(), CLocation(0, 100, 10), ShotTo(CLocation(0, 100, 10), true), 0);
  report.m_horizontalOnly = 1;
  report.Check();
  EXPECT_EQ(report.m_within, 1) << "its distance residuals are null";

  // From here the residuals are set by hand, so the limit can be met exactly: 0.025 is the same
  // literal as the tolerance in the constructor, and no rounding lies between them.
  report.m_horizontalOnly = 0;
  report.m_angle = 0;
  report.m_horizontal = 0.025;  // equal to the tolerance
  report.m_vertical = 0;
  report.Check();
  EXPECT_EQ(report.m_within, 0);
  report.m_horizontal = 0.0249;
  report.Check();
  EXPECT_EQ(report.m_within, 1);
  // Only the opening of the text is compared, which leaves the rest free to depend on the
  // residuals.
  EXPECT_EQ(report.ReportText().Left(10), LoadResString(6840).Left(10));
}

TEST_F(TsSetupReportTest, AcceptingOutOfToleranceNeedsTheConfirmation) {
  helper->AddShot(CString(u"BS"), CString(), CLocation(0, 100, 10), ShotTo(CLocation(0, 100, 10), false, 0.05), 0);
  report.m_angle = 0;
  report.m_horizontal = 0.05;
  report.Check();
  ASSERT_EQ(report.m_within, 0);
  app.Answer(IDNO);
  EXPECT_FALSE(report.Choose(2).has_value()) << "No to 6867: the choices again";
  EXPECT_THAT(Texts(), ::testing::ElementsAre(LoadResString(6867)));
  EXPECT_FALSE(wizard.m_finishPending);
  // The refusal left the wizard untouched, so the same choice can be made again and now goes
  // through.
  app.Answer(IDYES);
  EXPECT_EQ(report.Choose(2), std::optional<bool>(true));
  EXPECT_TRUE(wizard.m_finishPending);
  EXPECT_TRUE(wizard.m_orientAtFinish);
}

TEST_F(TsSetupReportTest, MeasuringMoreGivesAProvisionalSetUpThatIsNotStored) {
  helper->AddShot(CString(u"BS"), CString(), CLocation(0, 100, 10), ShotTo(CLocation(0, 100, 10), false), 0);
  helper->ComputeOrientationResults();
  report.m_angle = report.m_horizontal = report.m_vertical = 0;
  report.Check();
  ASSERT_EQ(report.m_within, 1);
  EXPECT_EQ(report.Choose(1), std::optional<bool>(false));
  // The manager holds the provisional orientation, while the settings that a later reuse would
  // read stay as the reset left them.
  EXPECT_TRUE(CTsManager::IsStationOriented()) << "for the further shots";
  EXPECT_EQ(CTsManager::BacksightName(), u"BS");
  EXPECT_FALSE(gAllSites.TsSetup.Valid) << "not offered for reuse after an abandon";
  EXPECT_TRUE(gAllSites.TsSetup.StationName.IsEmpty());
}

TEST_F(TsSetupReportTest, AbandonAndReview) {
  helper->AddShot(CString(u"BS"), CString(), CLocation(0, 100, 10), ShotTo(CLocation(0, 100, 10), false, 0.01), 0);
  app.Answer(IDNO);
  EXPECT_FALSE(report.Choose(4).has_value());
  app.Answer(IDYES);
  EXPECT_EQ(report.Choose(4), std::optional<bool>(true));
  EXPECT_TRUE(wizard.m_abandon);
  // The question is whether to abandon (Yes abandons), not the circle's "go on with it?".
  EXPECT_EQ(tstest::MessageTexts(app).back(), LoadResString(32603));

  // The value 99 can only disappear if the list's results are copied back. The shot is 0.01 too
  // long, so the recomputed residual falls far below 1.
  report.m_horizontal = 99;  // replaced by the list's results
  // The list opens as a modal dialog inside Choose(3), so the Enter that closes it must be queued
  // first.
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_RETURN); });
  EXPECT_EQ(report.Choose(3), std::optional<bool>(false));
  EXPECT_LT(report.m_horizontal, 1) << "the list's distance residual";
}

}  // namespace
