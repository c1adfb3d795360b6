// The known-point set-up: the reference page's refusals, the reference shot handed to the
// helper, and the finish that sets the circle and stores the set-up, or stores nothing when the
// circle is given up; the work report's entry with the set-up's residuals.

#include "app/totalstation/TsKnownPointSetup.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/NumberText.h"
#include "app/modes/map/MapCtrl.h"
#include "app/view/MapObjects.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/tests/TempWorkReport.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/totalstation/TsSetup.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

using ::testing::ElementsAre;

// The reference lies 100 m due north of the station and 2 m higher. The expected direction 0 and
// height difference 2 follow from this.
const CLocation kStation(1000, 2000, 50), kReference(1000, 2100, 52);

using tstest::CircleInstrument;

// Members are constructed before the constructor's body, so the wizard already exists when the
// manager and settings are reset. The wizard and its pages are given pointers to station and
// reference, which the fixture therefore owns for the whole test.
class TsKnownPointSetupTest : public marvek::testing::DialogTest {
 protected:
  TsKnownPointSetupTest() {
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetSiteSettings();
    // Has to follow ResetAllSitesSettings, which would otherwise undo it; likewise the instrument
    // is made current only after the manager's reset.
    gAllSites.TotalStation.PrismType = 2;
    instrument = tstest::MakeCurrentInstrument<CircleInstrument>();
    station.SetPosition(kStation.x, kStation.y, kStation.z);
    station.SetPointName(u"ST");
    reference.SetPosition(kReference.x, kReference.y, kReference.z);
    reference.SetPointName(u"RP");
    // The reference seen at a circle reading of 0.3: 100 m away, 2 m higher.
    SetTsManagerHooks({.manualShotDialog = [](TSOBSERVATION& shot, const CString&) {
      shot.dRawHorzAngle = 0.3;
      // Counted from the zenith: atan2(100, 2) is about 1.5508 rad, slightly less than a right
      // angle, because the reference is higher than the station.
      shot.dRawVertAngle = std::atan2(100.0, 2.0);
      shot.dRawSlopeDist = std::hypot(100.0, 2.0);
      return true;
    }});
    // Puts the wizard in the state it would have once a station is chosen, so each test can start
    // at the reference page.
    wizard.SelectStationRecord(&station);
    wizard.m_stationName = u"ST";
    wizard.Helper()->SetStation(kStation);
    // With both heights 0 the vertical distance of the shot is the plain 2 m between the points.
    wizard.m_targetHeight = 0;
    wizard.m_instrumentHeight = 0;
  }
  ~TsKnownPointSetupTest() override {
    // Removes the scripted shot, which would otherwise answer for tests that run later in the same
    // process.
    SetTsManagerHooks({});
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetSiteSettings();
  }
  // The reference chosen and measured.
  void MeasureReference() {
    // The reference page must be saved before the measuring page, as that is what makes the point
    // the shot's target. A failing ASSERT leaves only this helper; the calling test goes on.
    wizard.m_referencePage.SetSelectedPoint(&reference);
    ASSERT_TRUE(wizard.m_referencePage.SaveData());
    ASSERT_TRUE(wizard.m_measurePage.SaveData());
  }
  std::vector<CString> Texts() const { return tstest::MessageTexts(app); }

  CircleInstrument* instrument = nullptr;
  CPointRecord station, reference;
  CFSTsSetupOnPtWizard wizard{false, true};
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};
};

TEST_F(TsKnownPointSetupTest, TheReferencePagesRefusals) {
  CPointRecord heightOnly;
  heightOnly.SetPosition(kNullValue, kNullValue, 12);
  CPointRecord onStation;
  // 0.05 mm north of the station, but with elevation 0 instead of 50: the refusal goes by the plan
  // position and by a tolerance, not by exact equality.
  onStation.SetPosition(kStation.x, kStation.y + 0.00005, 0);
  // The loop's order decides the order of the two messages: first the point without plan
  // coordinates, then the one on the station.
  for (CPointRecord* point : {&heightOnly, &onStation}) {
    wizard.m_referencePage.SetSelectedPoint(point);
    EXPECT_FALSE(wizard.m_referencePage.SaveData());
  }
  EXPECT_THAT(Texts(), ElementsAre(LoadResString(6057), LoadResString(5896)));

  // A measured reference is needed for the next refusal, since the question about measuring again
  // comes only when a shot exists.
  MeasureReference();
  app.Clear();
  app.Answer(IDNO);
  wizard.m_referencePage.SetSelectedPoint(&reference);
  EXPECT_FALSE(wizard.m_referencePage.SaveData()) << "measured already: No stays";
  EXPECT_THAT(Texts(), ElementsAre(LoadResString(5898)));
}

TEST_F(TsKnownPointSetupTest, TheReferenceShotGoesToTheHelper) {
  MeasureReference();
  CTsSetupHelper* helper = wizard.Helper();
  ASSERT_EQ(helper->ShotCount(), 1);
  EXPECT_EQ(helper->GetShotName(0), u"RP");
  EXPECT_EQ(wizard.m_shotIndex, 0);
  // The slope distance sqrt(10004) times the cosine of the zenith angle gives back the 2 m.
  EXPECT_NEAR(wizard.m_referenceVerticalDistance, 2.0, 1e-9);
  // The address is compared: the wizard keeps the very record that was chosen, not a copy.
  EXPECT_EQ(wizard.m_targetPoint, &reference);
  EXPECT_EQ(wizard.m_reportPage.m_horizontalOnly, 0);

  // Ticked after the first shot has shown 0 in the report page, so the 1 below comes from the
  // second save.
  wizard.m_measurePage.m_anglesOnlyBox = 1;
  wizard.m_referencePage.SetSelectedPoint(&reference);
  app.Answer(IDYES);  // measure it again
  ASSERT_TRUE(wizard.m_referencePage.SaveData());
  ASSERT_TRUE(wizard.m_measurePage.SaveData());
  EXPECT_EQ(wizard.m_reportPage.m_horizontalOnly, 1) << "an angle-only backsight";
}

TEST_F(TsKnownPointSetupTest, TheFinishSetsTheCircleAndStoresTheSetUp) {
  MeasureReference();
  wizard.m_finishPending = true;
  wizard.OnFinishSetup();
  // Each entry pairs the direction to be set with the circle reading it belongs to. Exactly one is
  // expected, so the circle is set once.
  ASSERT_EQ(instrument->circles.size(), 1u);
  EXPECT_NEAR(instrument->circles[0].first, 0, 1e-12) << "the reference due north reads 0";
  EXPECT_NEAR(instrument->circles[0].second, 0.3, 1e-12) << "at its measured reading";
  EXPECT_TRUE(CTsManager::IsStationOriented());
  // The set-up goes to two places, the manager's running state and the stored settings; both are
  // checked here, and both must stay untouched when the circle is given up.
  EXPECT_TRUE(gAllSites.TsSetup.Valid);
  EXPECT_EQ(gAllSites.TsSetup.BacksightName, u"RP");
}

// The work report's set-up entry gives the residuals the set-up report showed and accepted, and
// the station's largest north, east and elevation residuals, here those of the one reference.
TEST_F(TsKnownPointSetupTest, TheWorkReportEntryGivesTheResidualsOfTheSetUp) {
  marvek::testing::TempWorkReport report("known-point-setup", "Day1-Report.txt");
  MeasureReference();
  // Both the switch and the residuals must be in place before OnFinishSetup, which writes the
  // entry.
  wizard.SetWriteReport(true);
  // In the order angle, horizontal distance, height; the three values differ so that a mix-up
  // would show in the report.
  wizard.SetSetupResiduals(0.0, 0.004, -0.003);
  wizard.m_finishPending = true;
  wizard.OnFinishSetup();
  ASSERT_TRUE(CTsManager::IsStationOriented());
  const std::string text = marvek::testing::ReadFile(report.path);
  // The degree sign is the single byte B0. The literal is split right after it because a hex
  // escape takes in all hex digits that follow, and the zeros of the minutes would become part of
  // it.
  for (const char* line : {"Station\tST", "Point\tRP", "Angle residual\t0\xB0""00'00\"", "Horizontal distance residual\t0.004 m",
                           "Height residual\t-0.003 m", "Station northing residual\t0.000 m",
                           "Station easting residual\t0.000 m", "Vertical residual\t0.000 m"})
    EXPECT_NE(text.find(std::string("Station set-up\t") + line + "\r\n"), std::string::npos) << line << "\n" << text;
}

TEST_F(TsKnownPointSetupTest, ACircleGivenUpStoresNothing) {
  MeasureReference();
  // Refuses the circle, which brings up two questions in turn. The answers below are used in the
  // order they are queued.
  instrument->accepts = false;
  app.Answer(IDNO);  // 5996
  app.Answer(IDNO);  // 5893
  wizard.OnFinishSetup();
  EXPECT_FALSE(CTsManager::IsStationOriented());
  EXPECT_FALSE(gAllSites.TsSetup.Valid);
  // Contains rather than ElementsAre: other sounds may be recorded along the way.
  EXPECT_THAT(app.sounds(), ::testing::Contains(0));
}

TEST_F(TsKnownPointSetupTest, TheReferencePageMarksTheUsedPointsButTheChosenOneGreen) {
  MeasureReference();
  CPointRecord other;
  other.SetPosition(kReference.x + 50, kReference.y, kReference.z);
  other.SetPointName(u"P2");
  CFSTsSelectRefPtDlg& page = wizard.m_referencePage;
  // Picks out markers by colour and radius; the cast gives null for map objects of other kinds,
  // which are passed over. Positions are copied out, so the result stays valid when the plan's
  // objects are rebuilt.
  const auto greenMarkers = [&page] {
    std::vector<CLocation> found;
    const CMapObjectList& objects = page.GetPlanControl().GetObjects();
    for (int i = 0; i < objects.GetSize(); ++i) {
      auto* point = dynamic_cast<const CMapPointObj*>(objects[i]);
      if (point && point->color == 0x00FF00 && point->radius == 10) found.push_back(point->position);
    }
    return found;
  };
  page.SetSelectedPoint(&other);
  // Despite its name the call leaves the plan with the markers that fit the current choice, so it
  // has to follow each change of the selected point.
  page.ClearPlanMapObjects();
  const std::vector<CLocation> marked = greenMarkers();
  ASSERT_EQ(marked.size(), 1u) << "the measured reference";
  EXPECT_EQ(marked[0].x, kReference.x);
  EXPECT_EQ(marked[0].y, kReference.y);
  // The only used point is now also the chosen one, so no green marker may remain.
  page.SetSelectedPoint(&reference);
  page.ClearPlanMapObjects();
  EXPECT_TRUE(greenMarkers().empty()) << "the chosen point is not marked green";
}

TEST_F(TsKnownPointSetupTest, TheReferencePageTellsTheWayToTheChosenPointOnceAShotIsUsed) {
  CFSTsSelectRefPtDlg& page = wizard.m_referencePage;
  CPointRecord other;
  other.SetPosition(1050, 2100, 50);
  other.SetPointName(u"P2");
  const CLocation here(1000, 2050, 50);
  page.SetSelectedPoint(&other);
  page.OnPositionChanged(nullptr, here, true);
  EXPECT_FALSE(page.IsInformationShown()) << "no shot used yet";
  MeasureReference();
  // Needed again, because MeasureReference has made the reference the selected point.
  page.SetSelectedPoint(&other);
  page.OnPositionChanged(nullptr, here, true);
  ASSERT_TRUE(page.IsInformationShown());
  double direction = 0;
  // The chosen point is 50 m east and 50 m north of the position, about 70.71 m away. The expected
  // text goes through the same formatting functions as the page, so it holds whatever units are
  // set.
  const double distance = Inverse2D(other.GetPosition(), here, direction);
  EXPECT_EQ(page.InformationText(), FormatAzimuth(direction) + u"  " + FormatDistance(distance, true));
  // With no point chosen there is nothing to lead to, and the text shown before must disappear.
  page.SetSelectedPoint(nullptr);
  page.OnPositionChanged(nullptr, here, true);
  EXPECT_FALSE(page.IsInformationShown());
}

// The measuring page keys in the instrument's height beside the target's, as the vertical
// height; the shot's station height follows it.
TEST_F(TsKnownPointSetupTest, TheMeasuringPageTakesTheInstrumentHeight) {
  // Only the first half of MeasureReference: the measuring page has to run as a dialog here, so
  // that its height field exists and can be typed into.
  wizard.m_referencePage.SetSelectedPoint(&reference);
  ASSERT_TRUE(wizard.m_referencePage.SaveData());
  CString label;
  bool saved = false;
  // Runs while the dialog is open. The label must be read and the data saved before EndDialog, and
  // IDCANCEL closes the page without a second save.
  driver.Then([&](const marvek::ui::DialogDriver& d) {
    label = d.Text(2546);
    ::SetWindowText(d.Control(2505), u"1.550");
    saved = wizard.m_measurePage.SaveData();
    wizard.m_measurePage.EndDialog(IDCANCEL);
  });
  RunDialog(wizard.m_measurePage);
  EXPECT_TRUE(saved);
  EXPECT_EQ(label, LoadResString(6391)) << "a vertical height";
  EXPECT_DOUBLE_EQ(wizard.m_instrumentHeight, 1.55);
  // One shot only: the save inside the step was the sole one.
  ASSERT_EQ(wizard.Helper()->ShotCount(), 1);
}

// With an instrument that turns itself the reference page offers the turn to the chosen point in
// its title bar; without one it does not.
TEST_F(TsKnownPointSetupTest, TheReferencePageOffersTheTurnWithAServoInstrument) {
  CFSTsSelectRefPtDlg& page = wizard.m_referencePage;
  // Loading the page decides whether the button is shown, so it is loaded again after the
  // connection is dropped; the drop alone is not expected to change the bar.
  ASSERT_TRUE(page.LoadData(true));
  EXPECT_TRUE(page.GetSelectBar().IsCommandButtonShown());
  CTsManager::DropCurrentConnection();
  ASSERT_TRUE(page.LoadData(true));
  EXPECT_FALSE(page.GetSelectBar().IsCommandButtonShown());
}

}  // namespace
