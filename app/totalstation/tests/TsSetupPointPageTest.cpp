// The point pages of the set-ups and the check: the control point list button and the map zoomed
// to the page's points, and the way to the chosen point told over the map once the set-up has
// used enough shots (the reference page after one, the resection's control page after two, the
// check's page at once).

#include "app/totalstation/TsSetupPointPage.h"

#include <gmock/gmock.h>

#include <cmath>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/NumberText.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/totalstation/TsCheckSetupWizard.h"
#include "app/totalstation/TsKnownPointSetup.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/totalstation/TsResectionSetup.h"
#include "app/totalstation/TsStationSetup.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

// Runs the point pages of the known-point, resection and check wizards against a simulated
// instrument. The fixture's shot hook computes raw angles and a slope distance from the true
// station to the shared `aim`, so a resection can be fed consistent shots without a device. One
// test sends the list command to running pages and watches the plan view; the other two hand a
// position to a page and compare its information text with the inverse to the chosen point.
const CLocation kTrueStation(500, 800, 20);

class TsSetupPointPageTest : public marvek::testing::DialogTest {
 protected:
  TsSetupPointPageTest() {
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetSiteSettings();
    gAllSites.TotalStation.PrismType = 2;
    tstest::MakeCurrentInstrument<tstest::CircleInstrument>();
    // The shot to the aimed point from the true station.
    SetTsManagerHooks({.manualShotDialog = [this](TSOBSERVATION& shot, const CString&) {
      double direction = kNullValue;
      Inverse2D(aim, kTrueStation, direction);
      const double plan = Distance2D(aim, kTrueStation), rise = aim.z - kTrueStation.z;
      // Inverse2D gives a direction counted anticlockwise from east, while the circle counts
      // clockwise from north. A lies due east of the station, so its direction 0 becomes a reading
      // of pi / 2; B lies due north and reads 0.
      shot.dRawHorzAngle = NormalizeAngle(kHalfPi - direction);
      // This is a zenith angle: a level sight gives pi / 2, and a point above the station, with a
      // positive rise, gives less.
      shot.dRawVertAngle = std::atan2(plan, rise);
      shot.dRawSlopeDist = std::hypot(plan, rise);
      return true;
    }});
    Place(a, 600, 800, 21, u"A");
    Place(b, 500, 950, 19, u"B");
    Place(c, 380, 760, 22, u"C");
    resection.m_targetHeight = 0;
  }
  ~TsSetupPointPageTest() override {
    // The hooks hold references to this fixture and to a test's local counter, so they are emptied
    // before those objects can be used after their end.
    SetTsSetupScreens({});
    SetTsManagerHooks({});
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetSiteSettings();
  }
  static void Place(CPointRecord& point, double x, double y, double z, const char16_t* name) {
    point.SetPosition(x, y, z);
    point.SetPointName(name);
  }
  // `aim` has to be set before the measuring page steps on, because the shot hook reads it at the
  // moment of the shot. The ASSERT leaves only this helper when it fails; the calling test carries
  // on.
  void MeasureForResection(CPointRecord& point) {
    aim = point.GetPosition();
    resection.m_controlPage.SetSelectedPoint(&point);
    ASSERT_TRUE(resection.m_controlPage.SaveData());
    resection.m_measurePage.GetNextPageId();
  }
  // Tests the plan position only, with the window's edges counted as inside.
  static bool PlanViewShows(const CLocation& point) {
    const CViewTransform& view = GetGlobalMap().GetViewConverter(kPlanView);
    return view.GetWindowMinX() <= point.x && point.x <= view.GetWindowMaxX() && view.GetWindowMinY() <= point.y &&
           point.y <= view.GetWindowMaxY();
  }
  // Moves the plan view to a 10 by 10 window near (90000, 90000), far from the fixture's points,
  // so that a point seen afterwards proves that the page has zoomed to it.
  static void LookElsewhere() {
    Extents2D far;
    far.Set(90010, 90000, 90000, 90010);
    GetGlobalMap().ZoomViewToWindow(far, false, kPlanView);
  }

  CLocation aim;
  CPointRecord a, b, c;
  CFSTsSetupOnPtWizard knownPoint{false, true};
  CFSTsResectionSetupWizard resection{false, true};
  CFSTsCheckSetupWizard check{false};
};

TEST_F(TsSetupPointPageTest, TheControlPointPagesOpenTheListAndShowTheirPointsWhole) {
  int lists = 0;
  // The callback counts its calls and returns true, as ++lists is at least 1.
  SetTsSetupScreens({.editControlPoints = [&lists] { return ++lists > 0; }});
  struct Case {
    const char* name;
    CFSTsSetupPointPage& page;
  } cases[] = {{"station", knownPoint.m_stationPage},
               {"reference", knownPoint.m_referencePage},
               {"resection's control points", resection.m_controlPage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lists = 0;
    c.page.SetSelectedPoint(&b);
    LookElsewhere();
    bool shownAtOpen = false, shownAfterList = false;
    driver.Then([&](marvek::ui::DialogDriver&) {
      shownAtOpen = PlanViewShows(b.GetPosition());
      // The view is moved away a second time, otherwise the zoom made at opening would still show
      // the point and hide a missing zoom after the list.
      LookElsewhere();
      c.page.SendMessage(WM_COMMAND, CFSTsSetupPointPage::kCmdControlPoints, 0);
      shownAfterList = PlanViewShows(b.GetPosition());
      // Ending the dialog lets RunDialog return; the flags captured by reference are read only
      // after that.
      c.page.EndDialog(IDCANCEL);
    });
    RunDialog(c.page);
    EXPECT_TRUE(shownAtOpen);
    EXPECT_EQ(lists, 1);
    EXPECT_TRUE(shownAfterList);
  }
}

TEST_F(TsSetupPointPageTest, TheResectionTellsTheWayToTheChosenPointOnceTwoShotsAreUsed) {
  CFSTsSelectCtrlPtDlg& page = resection.m_controlPage;
  const CLocation here(510, 810, 20);
  const auto tell = [&] {
    // MeasureForResection leaves the measured point selected on this same page, so c has to be
    // chosen again before each question.
    page.SetSelectedPoint(&c);
    page.OnPositionChanged(nullptr, here, true);
    return page.IsInformationShown();
  };
  EXPECT_FALSE(tell()) << "no shot";
  MeasureForResection(a);
  EXPECT_FALSE(tell()) << "one shot";
  MeasureForResection(b);
  ASSERT_TRUE(tell()) << "two shots";
  double direction = 0;
  // The expected way runs from the current position, not from the station: c is 130 west and 50
  // south of it, about 139.28 away.
  const double distance = Inverse2D(c.GetPosition(), here, direction);
  EXPECT_EQ(page.InformationText(), FormatAzimuth(direction) + u"  " + FormatDistance(distance, true));
  // Two shots are still in use here, so it is the missing selection alone that takes the
  // information away.
  page.SetSelectedPoint(nullptr);
  page.OnPositionChanged(nullptr, here, true);
  EXPECT_FALSE(page.IsInformationShown());
}

TEST_F(TsSetupPointPageTest, TheCheckTellsTheWayToAChosenPointWithAPlanPosition) {
  CFSTsSelectCheckPtDlg& page = check.m_pointPage;
  CPointRecord heightOnly;
  // Without x and y there is no direction or distance to tell, although the point is chosen and
  // has an elevation.
  Place(heightOnly, kNullValue, kNullValue, 12, u"BM");
  const CLocation here(510, 810, 20);
  struct Case {
    const char* name;
    CPointRecord* chosen;
    bool shown;
  } cases[] = {{"none chosen", nullptr, false}, {"a plan point", &a, true}, {"an elevation only", &heightOnly, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    page.SetSelectedPoint(c.chosen);
    page.OnPositionChanged(nullptr, here, true);
    EXPECT_EQ(page.IsInformationShown(), c.shown);
    if (!c.shown) continue;
    double direction = 0;
    const double distance = Inverse2D(c.chosen->GetPosition(), here, direction);
    EXPECT_EQ(page.InformationText(), FormatAzimuth(direction) + u"  " + FormatDistance(distance, true));
  }
}

}  // namespace
