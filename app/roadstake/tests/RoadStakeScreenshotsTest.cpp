// The road stakeout's dialogs at 320 x 240 on the hand-built section: a segment feature being
// built in the road feature mode, a dual projection drawn in the stake offset location mode and
// the roadway dialog near its target. Each writes its picture where MARVEK_SCREENSHOT_DIR says.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/modes/map/GlobalMap.h"

#include "app/modes/framework/ModeController.h"
#include "app/roadstake/RoadFeatureModeDlgs.h"
#include "app/roadstake/RoadFeatureOrTieMode.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

namespace fs = std::filesystem;
using marvek::ui::DialogDriver;
using namespace marvek::roadstake::testing;

// The mode dialogs start their modes from the registered ones, so registration brackets each test.
// The shared record is set up before a dialog is made, and the dialog draws from it.
class RoadStakeScreenshotsTest : public marvek::testing::DialogTest {
 protected:
  RoadStakeScreenshotsTest() : shared(new TestSection) { marvek::roadstake::RegisterRoadStakeModes(); }
  ~RoadStakeScreenshotsTest() override { marvek::roadstake::RemoveRoadStakeModes(); }
  // Runs the mode dialog and takes the picture once its mode has drawn.
  void Shoot(CFSModeDlg& dialog, const char* file) {
    // The steps are queued before RunDialog, which does not return until the dialog ends. The
    // references they capture stay valid because both steps run inside that call.
    driver.Then([&dialog](DialogDriver&) {
      // A failed assertion leaves only this step; the next one still runs and closes the dialog.
      ASSERT_NE(dialog.GetController()->CurrentMode(), nullptr) << "the mode did not start";
      dialog.Layout(1, true);
    });
    driver.Then([file, &dialog](DialogDriver& d) {
      const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
      // This is an expectation and not an assertion, so that EndDialog is reached even when the
      // picture fails. Otherwise RunDialog would go on waiting.
      EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / file));
      dialog.EndDialog(IDCANCEL);
    });
    RunDialog(dialog);
    // Problems the driver met while running do not fail a test by themselves, so each is reported
    // here.
    for (const auto& e : driver.errors()) ADD_FAILURE() << e;
  }

  SettingsKeeper settings;
  SharedScope shared;
};

TEST_F(RoadStakeScreenshotsTest, ASegmentFeatureBeingBuiltScreenshot) {
  CStakeoutFeatureSettingItems& r = shared.record();
  r.featureKind = kFeatureSegment;
  r.featureNode = Node(3, -2, 10.04);
  // The segment runs from node 3 on one side of the centre line to node 6 on the other, starting
  // at the feature node itself.
  r.firstSegment = Segment(u"Custom Segment 1", {Node(3, -2, 10.04), Node(6, 4, 10, u"EPR")});
  r.horizontalOffset = 1.0;
  CFSSelectRoadFeatureModeDlgs dialog;
  Shoot(dialog, "road-feature-segment.png");
}

TEST_F(RoadStakeScreenshotsTest, ADualProjectionScreenshot) {
  CStakeoutFeatureSettingItems& r = shared.record();
  r.projectionType = kProjectDual;
  r.horizontalOffset = 1.5;
  r.featureNode = Node(2, -4, 10, u"EPL");
  // Base and feature are the same node, where both projections meet: the first leads inward to
  // offset -2, the second comes from offset -7.
  r.baseNode = Node(2, -4, 10, u"EPL");
  r.firstProjection = Segment(u"Right Segment", {Node(2, -4, 10, u"EPL"), Node(3, -2, 10.04)});
  r.secondProjection = Segment(u"Dual Segment 2", {Node(1, -7, 8.5), Node(2, -4, 10, u"EPL")}, true);
  CFSSelectRoadFeatureOffsetModeDlgs dialog;
  Shoot(dialog, "road-stake-offset-dual.png");
}

// The roadway dialog staking a node 2 m off the centre line at station 100, the position near it.
class ShotRoadwayDlg : public CFSStakeoutRoadwayDlg {
 public:
  bool EnsureRoad() override { return true; }
  bool RoadHasCrossSections() override { return true; }
  // Supplies what the operator would otherwise choose. The projection is flat at 10.04 and runs
  // from offset 1 to 3, so the feature at 2 lies in its middle.
  bool PrepareStakeKind(int, int) override {
    m_featureSettings->featureNode = Node(5, 2, 10.04, u"EPR-2");
    m_featureSettings->firstProjection = Segment(u"Define Segment", {Node(-1, 1, 10.04), Node(-2, 3, 10.04)});
    MoveToStation(100, 2.0, CLocation(1000, 2000), kNullValue);
    return true;
  }
};

TEST_F(RoadStakeScreenshotsTest, TheRoadwayDialogScreenshot) {
  clock.SetAdvanceOnUiThreadWaits(true);
  marvek::stakeout::testing::OpenSite site;
  marvek::stakeout::testing::FakeStakeoutServices services;
  TestRoad road;
  road.everyStation = true;
  CreateRoadingAlignment();
  gAllSites.Stakeout.IntervalMode = 0;
  ShotRoadwayDlg dialog;
  // This is 1.2 m past the station, 0.6 m beyond the feature and 0.26 m above its 10.04, near
  // enough for the target to be in the picture.
  const CLocation near(1001.2, 2002.6, 10.3);
  // The map and the dialog are each given the position, since the dialog's own update is called
  // directly here.
  driver.Then([&](DialogDriver&) {
    GetGlobalMap().UpdateCurrentPosition(near, true, 0.0);
    dialog.UpdateFromPosition(near);
  });
  driver.Then([&dialog](DialogDriver& d) {
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / "roadway-stakeout.png"));
    dialog.EndDialog(IDCANCEL);
  });
  RunDialog(dialog);
  for (const auto& e : driver.errors()) ADD_FAILURE() << e;
  // The fixture's destructor only removes the modes, so the globals this test changed are put back
  // in its body. An assertion that returned early would skip this.
  GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
  GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue));
  ReleaseRoadingAlignment();
  ResetAllSitesSettings();
}

// The report of a road feature staked 2 cm off its design, as the operator confirms it.
class ReportRoadwayDlg : public CFSStakeoutRoadwayDlg {
 public:
  bool RoadHasCrossSections() override { return true; }
  bool RunStationChoice(double&, double&, CLocation&) override { return false; }
};

TEST_F(RoadStakeScreenshotsTest, TheRoadFeatureReportScreenshot) {
  clock.SetAdvanceOnUiThreadWaits(true);
  marvek::stakeout::testing::OpenSite site;
  TestRoad road;
  road.everyStation = true;
  CreateRoadingAlignment();
  gAllSites.Stakeout.IntervalMode = 0;
  gAllSites.Stakeout.DefaultVertStakingMethod = 0;
  // The position is 0.02 and 0.01 off in plan, about 0.022 together, and so within this tolerance.
  // In height it is 10.54 - 10.04 = 0.5 above the design.
  gAllSites.Stakeout.HorzTolerance = 0.05;
  ReportRoadwayDlg dialog;
  dialog.SetStakeKind(kStakeRoadFeature);
  dialog.m_featureSettings = new CStakeoutFeatureSettingItems;
  dialog.m_featureSettings->featureNode = Node(5, 2, 10.04, u"EPR-2");
  dialog.m_featureSettings->firstProjection = Segment(u"Define Segment", {Node(-1, 1, 10.04), Node(-2, 3, 10.04)});
  dialog.MoveToStation(100, 0.0, CLocation(1000, 2000), kNullValue);
  // This stays false if the report does not open, so the test cannot pass without a picture.
  bool shown = false;
  // The step is queued before the call because StakeRoadFeature opens the report itself and waits
  // for it. The roadway dialog is not run as a window here.
  driver.Then([&shown](DialogDriver& d) {
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    shown = d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / "road-feature-report.png");
    // Escape cancels the report, which makes StakeRoadFeature return false.
    d.Press(VK_ESCAPE);
  });
  MEASURED_POSITION record;
  InitMeasuredPosition(record);
  EXPECT_FALSE(dialog.StakeRoadFeature(record, CLocation(1000.02, 2002.01, 10.54))) << "the report cancelled";
  EXPECT_TRUE(shown);
  for (const auto& e : driver.errors()) ADD_FAILURE() << e;
  GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue));
  ReleaseRoadingAlignment();
  ResetAllSitesSettings();
}

}  // namespace
