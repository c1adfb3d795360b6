// The set-up check's run: the backsight check by the direction the instrument points to, the
// check point measured, the circle reset offered, the turn back, and the menu of the two.

#include "app/totalstation/TsCheckSetupWizard.h"

#include <gmock/gmock.h>

#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/modes/map/MapPopup.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

using ::testing::ElementsAre;

// A simulated instrument whose angles the test sets and whose circle resets it keeps.
class CheckInstrument : public TSDebugConnection {
 public:
  CheckInstrument() : TSDebugConnection(3, true, true) {}
  bool SetCircle(double reading, double at) override {
    circles.push_back({reading, at});
    return true;
  }
  bool SetPosition(double ha, double va) override {
    turns.push_back({ha, va});
    return true;
  }
  bool IsTargetLocked() override { return locked; }
  std::vector<std::pair<double, double>> circles, turns;
  bool locked = true;
};

class TsCheckSetupWizardTest : public marvek::testing::DialogTest {
 protected:
  TsCheckSetupWizardTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetSiteSettings();
    gAllSites.TotalStation.PrismType = 2;
    gAllSites.TotalStation.HorzSetupTol = 0.025;
    gAllSites.TotalStation.VertSetupTol = 0.03;
    instrument = tstest::MakeCurrentInstrument<CheckInstrument>();
    // Station at the origin, backsight due north: the circle reads north-clockwise azimuths.
    EXPECT_TRUE(CTsManager::ApplyStationSetup(CLocation(0, 0, 10), CString(u"S"), false, kNullValue, CString(u"B"),
                                              CLocation(0, 100, 10)));
    point.SetPosition(100, 0, 10);  // due east: azimuth 90 degrees
  }
  ~TsCheckSetupWizardTest() override {
    SetTsManagerHooks({});
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetSiteSettings();
  }
  std::vector<CString> Texts() const { return tstest::MessageTexts(app); }

  CheckInstrument* instrument = nullptr;
  CPointRecord point;
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};
};

TEST_F(TsCheckSetupWizardTest, TheBacksightCheckComparesTheDirectionAndOffersTheCircleReset) {
  // The simulated instrument's reading is its manual shot.
  double pointing = kHalfPi + 0.01;  // 0.57 degrees off
  SetTsManagerHooks({.manualShotDialog = [&](TSOBSERVATION& shot, const CString&) {
    shot.dRawHorzAngle = pointing;
    shot.dRawVertAngle = kHalfPi;
    return true;
  }});
  CFSTsCheckSetupWizard wizard(true);
  wizard.m_checkPoint = &point;
  EXPECT_TRUE(wizard.RunCheck());
  EXPECT_EQ(Texts().at(0).Left(20), LoadResString(5909).Left(20));
  EXPECT_TRUE(instrument->circles.empty());

  app.Clear();
  pointing = kHalfPi + 0.05;  // 2.9 degrees off
  app.Answer(IDYES);
  EXPECT_TRUE(wizard.RunCheck());
  EXPECT_EQ(Texts().at(0).Left(20), LoadResString(5908).Left(20));
  ASSERT_EQ(instrument->circles.size(), 1u);
  EXPECT_NEAR(instrument->circles[0].first, kHalfPi, 1e-12) << "the point's azimuth";
  EXPECT_NEAR(instrument->circles[0].second, kHalfPi + 0.05, 1e-12) << "at the reading measured";
}

TEST_F(TsCheckSetupWizardTest, TheCheckPointMeasuredAndTheTurnBack) {
  // The manual shot of the simulated instrument: 10 mm short of the point.
  SetTsManagerHooks({.manualShotDialog = [](TSOBSERVATION& shot, const CString&) {
    shot.dRawHorzAngle = kHalfPi;
    shot.dRawVertAngle = kHalfPi;
    shot.dRawSlopeDist = 99.99;
    return true;
  }});
  CFSTsCheckSetupWizard wizard(false);
  wizard.m_checkPoint = &point;
  wizard.m_targetHeight = 0;
  SetSetting(gAllSites.TsSetup.InstrumentHeight, 0.0);
  wizard.m_savedHorizontal = 0.3;
  wizard.m_savedVertical = 1.5;
  app.Answer(IDOK);   // 5909
  app.Answer(IDYES);  // 5814: turn back
  EXPECT_TRUE(wizard.RunCheck());
  EXPECT_THAT(Texts(), ElementsAre(::testing::_, LoadResString(5814)));
  ASSERT_EQ(instrument->turns.size(), 1u);
  EXPECT_EQ(instrument->turns[0].first, 0.3);

  // 30 mm short: over the tolerance; Yes chooses another point.
  app.Clear();
  SetTsManagerHooks({.manualShotDialog = [](TSOBSERVATION& shot, const CString&) {
    shot.dRawHorzAngle = kHalfPi;
    shot.dRawVertAngle = kHalfPi;
    shot.dRawSlopeDist = 99.97;
    return true;
  }});
  app.Answer(IDYES);
  EXPECT_FALSE(wizard.RunCheck());
  EXPECT_EQ(Texts().at(0).Left(20), LoadResString(5907).Left(20));
}

TEST_F(TsCheckSetupWizardTest, TheMenuOfTheTwoChecks) {
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_FALSE(RunCheckSetup());
}

TEST_F(TsCheckSetupWizardTest, TheCheckPointPageSaysWhenTheTargetIsLost) {
  LoadTargetLostText();
  CFSTsCheckSetupWizard wizard(false);
  CFSTsSelectCheckPtDlg& page = wizard.m_pointPage;
  instrument->SetServoMode(true);
  instrument->locked = false;
  page.OnTsEvent(instrument, 1, 0);
  EXPECT_TRUE(IsTargetLostPopupShown());
  instrument->locked = true;
  page.OnTsEvent(instrument, 1, 0);
  EXPECT_FALSE(IsTargetLostPopupShown());
  instrument->locked = false;
  CTsManager::SetTargetLossExpected(true);  // a turn runs
  page.OnTsEvent(instrument, 1, 0);
  EXPECT_FALSE(IsTargetLostPopupShown());
  CTsManager::SetTargetLossExpected(false);
  ClearMapPopupMessage();
}

}  // namespace
