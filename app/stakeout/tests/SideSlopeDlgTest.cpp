// The side-slope dialog base through a small concrete dialog: the ground profile and the refresh
// for each position (none while busy), the keys, the line of sight and the section objects.

#include "app/stakeout/SideSlopeDlg.h"

#include <gmock/gmock.h>

#include "app/foundation/util/AppBasics.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/shell/menus/FunctionMenus.h"
#include "app/stakeout/StakeSettingsDlgs.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "app/totalstation/TsManager.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"

namespace marvek::stakeout::testing {
namespace {

using marvek::ui::DialogDriver;

// Stands in for a real slope: the refresh and the search record the positions they are handed, in
// order, so a test can count the calls and look at what the base passed on.
class SlopeDialog : public CFSStakeSideSlopeDlg {
 public:
  void RefreshForPosition(const CLocation& position) override { refreshed.push_back(position); }
  // The answer is the same for any position, so what a test learns about the search comes from
  // `asked`, not from the result.
  bool FindCatchPoint(const CLocation& position, CLocation& catchPoint, double& elevation) override {
    asked.push_back(position);
    catchPoint = CLocation(4, 0, 99);
    elevation = 99.0;
    return true;
  }
  bool StakeBatterRailAndStore(const MEASURED_POSITION&, const CLocation&, double, const CLocation&,
                               const SlopeFeatureRecord&) override {
    ++railStakes;
    return false;
  }
  std::vector<CLocation> refreshed, asked;
  int railStakes = 0;
};

class SideSlopeDlgTest : public marvek::testing::DialogTest {
 protected:
  SideSlopeDlgTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    ResetAllSitesSettings();
  }
  // The station setup, the map's current position and the settings live outside the fixture.
  // Without this a later test would still see the station set for the line of sight.
  ~SideSlopeDlgTest() override {
    CTsManager::ClearStationSetup();
    GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
    ResetAllSitesSettings();
  }
  // Runs the dialog through `step`, then cancels it.
  void Run(std::function<void(DialogDriver&)> step) {
    // Both steps are queued before RunDialog, which does not return until the dialog ends; without
    // the cancel step the test would hang.
    driver.Then(std::move(step)).Then([this](DialogDriver&) { dialog.EndDialog(IDCANCEL); });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
  // The map gets the position before the dialog is told, so code that reads the map during the
  // notification sees the same point as the one passed in.
  void Feed(const CLocation& position) {
    GetGlobalMap().UpdateCurrentPosition(position, true, 0.0);
    dialog.OnPositionChanged(nullptr, position, true);
  }
  // The section view across the slope running east from the origin.
  void ShowSection() { dialog.ShowCrossSection(CLocation(0, 0, 100), false, nullptr, 0.0, false); }

  // Declared before the dialog, so the services exist when it is constructed and outlive it.
  FakeStakeoutServices services;
  SlopeDialog dialog;
};

// True if the window on top is a Dialog or derives from it; another type, or a handle without a
// matching object, gives null and so false.
template <class Dialog>
bool ActiveIs(DialogDriver& d) {
  return dynamic_cast<Dialog*>(CWnd::FromHandle(d.Dialog())) != nullptr;
}

TEST_F(SideSlopeDlgTest, TheOkKeyWaitsForACatchPoint) {
  // No position is fed here, so there is no catch point yet. The key already has its text while it
  // is hidden.
  Run([&](DialogDriver&) {
    EXPECT_FALSE(dialog.GetKeyBar()->IsOkKeyShown());
    EXPECT_EQ(dialog.GetKeyBar()->m_pOkKey->m_text, LoadResString(CFSStakeSideSlopeDlg::kOkKeyText));
    EXPECT_EQ(dialog.m_catchLabel, LoadResString(6622));
  });
}

TEST_F(SideSlopeDlgTest, EachNewPositionJoinsTheProfileAndRefreshesExceptWhileBusy) {
  Run([&](DialogDriver&) {
    ShowSection();
    Feed(CLocation(1.0, 0.0, 100.0));
    Feed(CLocation(1.4, 0.0, 100.2));  // 0.4 on: no new profile point
    EXPECT_EQ(dialog.m_profile.Points().size(), 1u);
    // The skipped 1.4 left no point behind, so 1.9 is 0.9 from the last stored point at 1.0 and
    // joins the profile. The refresh does not depend on this: three positions give three refreshes
    // but two points.
    Feed(CLocation(1.9, 0.0, 100.3));
    EXPECT_EQ(dialog.m_profile.Points().size(), 2u);
    EXPECT_EQ(dialog.refreshed.size(), 3u);
    EXPECT_DOUBLE_EQ(dialog.refreshed.back().x, 1.9);
    Feed(CLocation(3.0, 0.0, kNullValue));  // without elevation
    EXPECT_EQ(dialog.refreshed.size(), 3u);
    dialog.m_busyCount = 1;  // a stake routine's dialog is open
    // 6.0 is 4.1 beyond the last profile point, so distance cannot be what keeps it out; the busy
    // count is.
    Feed(CLocation(6.0, 0.0, 100.0));
    EXPECT_EQ(dialog.refreshed.size(), 3u);
    EXPECT_EQ(dialog.m_profile.Points().size(), 2u);
    dialog.m_busyCount = 0;
  });
}

TEST_F(SideSlopeDlgTest, CtrlEOpensTheSettingsOfTheCatchPointMethodAndEAloneNothing) {
  Run([&](DialogDriver&) {
    for (int method : {0, 1, 2}) {
      SCOPED_TRACE(method);
      gAllSites.Stakeout.CatchPointMethod = method;
      bool opened = false;
      // Queued before the key is sent, because the settings dialog runs inside OnKey. The step
      // closes it from there, so `opened` is set by the time OnKey returns.
      driver.Then([&, method](DialogDriver& d) {
        opened = method == 0   ? ActiveIs<CFSSingleCatchPtSettingsDlg>(d)
                 : method == 1 ? ActiveIs<CFSDualCatchPtSettingsDlg>(d)
                               : ActiveIs<CFSCutRailBatterSettingDlg>(d) || ActiveIs<CFSFillRailBatterSettingDlg>(d);
        d.Press(VK_ESCAPE);
      });
      // The injected key is pumped through before OnKey so that Control counts as down, and
      // released afterwards so that the check of E alone below does not see it held.
      marvek::ui::InjectKey(VK_CONTROL, true);
      marvek::ui::PumpPending();
      EXPECT_TRUE(dialog.OnKey('E', 1, 0));
      marvek::ui::InjectKey(VK_CONTROL, false);
      marvek::ui::PumpPending();
      EXPECT_TRUE(opened);
    }
    // No closing step is queued here: the key must report itself handled without opening a dialog.
    EXPECT_TRUE(dialog.OnKey('E', 1, 0)) << "swallowed";
    EXPECT_TRUE(dialog.OnKey(0x65, 1, 0));
  });
}

TEST_F(SideSlopeDlgTest, KeyTwoOpensTheStakeoutSettingsMenu) {
  Run([&](DialogDriver&) {
    bool opened = false;
    // As with Ctrl+E, the step that inspects and closes the menu must be waiting before OnKey
    // opens it.
    driver.Then([&](DialogDriver& d) {
      opened = ActiveIs<marvek::shell::CFSStakeoutMenuDlg>(d);
      d.Press(VK_ESCAPE);
    });
    EXPECT_TRUE(dialog.OnKey('2', 1, 0));
    EXPECT_TRUE(opened);
  });
}

TEST_F(SideSlopeDlgTest, AnOrientedTotalStationDrawsTheLineOfSightUnlessTheViewIsLocked) {
  // Counts by kind and colour together, so plan lines in other colours do not disturb the result.
  auto redLines = [&] {
    int count = 0;
    const CMapObjectList& objects = dialog.GetPlanControl().GetObjects();
    for (INT_PTR i = 0; i < objects.GetSize(); ++i)
      count += objects[i]->GetKind() == kMapLine && objects[i]->color == CFSStakeSideSlopeDlg::kRed;
    return count;
  };
  Run([&](DialogDriver&) {
    GetGlobalMap().UpdateCurrentPosition(CLocation(20, 30, 100), true, 0.0);
    dialog.ClearPlanMapObjects();
    EXPECT_EQ(redLines(), 0) << "no station";
    // Station and backsight are both given, which orients the instrument. The line appears after
    // the next redraw, so ClearPlanMapObjects follows each change.
    CTsManager::SetStationPoint(CLocation(0, 0, 100), CString(u"STN"));
    CTsManager::SetBacksightPoint(CLocation(0, 50, 100), CString(u"BS"));
    dialog.ClearPlanMapObjects();
    EXPECT_EQ(redLines(), 1);
    Extents2D box;
    box.Set(32, 28, 18, 22);
    // A fixed extent is the locked view. Station and position stay as they were, so the missing
    // line on the next redraw is due to the extent alone.
    dialog.GetPlanControl().SetFixedExtent(box);
    dialog.ClearPlanMapObjects();
    EXPECT_EQ(redLines(), 0);
  });
}

TEST_F(SideSlopeDlgTest, TheSectionShowsTheHingeTheSlopesInUseTheProfileAndTheWayToTheCatchPoint) {
  Run([&](DialogDriver&) {
    ShowSection();
    // The slope and the catch point are set by hand because this dialog's refresh merely records
    // positions and computes neither.
    dialog.m_slope.hinge = CLocation(0, 0, 100);
    dialog.m_slope.direction = 0.0;
    dialog.m_slope.useFillSlope = false;
    dialog.m_catchPoint = CLocation(4, 0, 99);
    Feed(CLocation(2, 0, 101));
    // Removes what earlier drawing left in the section view, so the counts below cover one call of
    // DrawSectionObjects.
    dialog.GetSectionControl().ClearObjects();
    dialog.DrawSectionObjects(true);
    const CMapObjectList& objects = dialog.GetSectionControl().GetObjects();
    int points = 0, rays = 0, lines = 0;
    for (INT_PTR i = 0; i < objects.GetSize(); ++i) {
      points += objects[i]->GetKind() == kMapPoint;
      rays += objects[i]->GetKind() == kMapInfiniteLine;
      lines += objects[i]->GetKind() == kMapLine;
    }
    EXPECT_EQ(points, 3) << "the hinge, one profile point, the level of the position over the catch point";
    EXPECT_EQ(rays, 1) << "the cut slope only";
    EXPECT_EQ(lines, 2);
  });
}

TEST_F(SideSlopeDlgTest, TheNailOffsetOfTheMethodLiftsThePositionTheCatchPointIsSoughtFrom) {
  gAllSites.Stakeout.SingleStakeVerticalOffsetToNail = 0.2;
  gAllSites.Stakeout.DualStakeVerticalOffsetToNail = kNullValue;
  CLocation found;
  double elevation = 0.0;
  for (int method : {0, 1, 2}) {
    gAllSites.Stakeout.CatchPointMethod = method;
    // The finder adds the method's nail offset to the elevation and then calls FindCatchPoint.
    // Method 0 asks from 100 + 0.2 = 100.2; method 1 has a null offset, which must not be added as
    // a number; method 2 asks from 100 unchanged.
    dialog.LiftedCatchFinder()(CLocation(1, 0, 100), found, elevation);
  }
  ASSERT_EQ(dialog.asked.size(), 3u);
  EXPECT_NEAR(dialog.asked[0].z, 100.2, 1e-12);
  EXPECT_EQ(dialog.asked[1].z, 100.0) << "an unset nail offset counts 0";
  EXPECT_EQ(dialog.asked[2].z, 100.0);
}

}  // namespace
}  // namespace marvek::stakeout::testing
