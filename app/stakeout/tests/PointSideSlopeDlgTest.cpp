// The point side slope: opening (a position and the slope's definition first), the stored hinge,
// the stake target's choice and the guidance by target.

#include "app/stakeout/PointSideSlopeDlg.h"

#include <gmock/gmock.h>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/stakeout/OffsetStakeGeometry.h"
#include "app/stakeout/SlopeDialogs.h"
#include "app/stakeout/StakeoutMenuServices.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/testing/UiTest.h"

namespace marvek::stakeout::testing {
namespace {

using marvek::ui::DialogDriver;

std::filesystem::path Shot(const std::string& name) {
  // Unset gives null, and the temporary directory is used instead.
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  return (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / name;
}

class PointSideSlopeDlgTest : public marvek::testing::DialogTest {
 protected:
  PointSideSlopeDlgTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    ResetAllSitesSettings();
    // The reset has to come before the slope is stored below, or it would wipe it.
    ResetWorkOrderSettings();
    CFSDocument& document = *site.document;
    EXPECT_TRUE(document.GetPointDatabase().AddPoint(
        document.NewPointRecord(CString(u"H1"), CString(), CLocation(0, 0, 100)), true, false));
    // The slope refers to its hinge by name, so the point H1 is added to the document first. An
    // angle of 0 runs east, with cut rising 0.5 and fill falling 0.25 for each unit out.
    auto& stored = gWorkOrder.Stakeout;
    stored.StakeoutCatchPt = u"H1";
    stored.StakeoutCatchPtAngle = 0.0;
    stored.StakeoutCatchPtCut = stored.StakeoutCatchPtFill = true;
    stored.StakeoutCatchPtCutVal = 0.5;
    stored.StakeoutCatchPtFillVal = 0.25;
  }
  ~PointSideSlopeDlgTest() override {
    GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
    GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue));
    ResetWorkOrderSettings();
    ResetAllSitesSettings();
  }
  // Opens the dialog: the definition taken as stored, then `step`, then Cancel.
  INT_PTR Open(CFSPointSideSlopeDlg& dialog, std::function<void(DialogDriver&)> step) {
    // The definition dialog opens ahead of the slope dialog, so its key is queued first. Closing
    // is a step of its own, so the dialog still ends when a check within the test's step fails.
    driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
    driver.Then(std::move(step)).Then([&dialog](DialogDriver&) { dialog.EndDialog(IDCANCEL); });
    return RunDialog(dialog);
  }
  void Feed(CFSPointSideSlopeDlg& dialog, const CLocation& position) {
    // The map is brought up to date first, as the dialog's own update follows from the same
    // position.
    GetGlobalMap().UpdateCurrentPosition(position, true, 0.0);
    dialog.OnPositionChanged(nullptr, position, true);
  }

  OpenSite site;
  FakeStakeoutServices services;
};

TEST_F(PointSideSlopeDlgTest, TheStoredSlopeIsTakenWhenItsHingePointExists) {
  CFSPointSideSlopeDlg dialog;
  EXPECT_EQ(dialog.m_hingeName, CString(u"H1"));
  // The settings hold just the name, so the elevation of 100 shows that the hinge was looked up in
  // the document.
  EXPECT_EQ(dialog.m_slope.hinge.z, 100.0);
  EXPECT_EQ(dialog.m_slope.cutSlope, 0.5);
  EXPECT_EQ(dialog.m_slope.fillSlope, 0.25);
  EXPECT_FALSE(dialog.HasCurrentObject());
  // The stored slope is read when a dialog is constructed, so the changed name affects only the
  // dialog built after it.
  gWorkOrder.Stakeout.StakeoutCatchPt = u"GONE";
  CFSPointSideSlopeDlg without;
  EXPECT_TRUE(without.m_hingeName.IsEmpty());
  EXPECT_FALSE(without.m_slope.hinge.IsValid());
}

TEST_F(PointSideSlopeDlgTest, WithoutAPositionOrWithTheDefinitionCancelledNothingOpens) {
  services.source = false;
  CFSPointSideSlopeDlg noPosition;
  // No step is queued for the driver, since the dialog has to return by itself before anything
  // opens.
  EXPECT_EQ(noPosition.DoModal(), IDCANCEL);
  services.source = true;
  CFSPointSideSlopeDlg cancelled;
  driver.Then([](DialogDriver& d) {
    EXPECT_NE(dynamic_cast<CFSDefinePointSlopeDlg*>(CWnd::FromHandle(d.Dialog())), nullptr);
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(cancelled), IDCANCEL);
}

TEST_F(PointSideSlopeDlgTest, TheCatchPointTargetGuidesToTheCatchPointAndOffersTheStore) {
  CFSPointSideSlopeDlg dialog;
  Open(dialog, [&](DialogDriver&) {
    // At 4 out the fill slope lies at 100 - 0.25 * 4 = 99.0, so ground at 99.5 is 0.5 above it.
    // The y of 1 is the offset to the side of the eastward section.
    Feed(dialog, CLocation(4, 1, 99.5));
    // Level ground at 99.5 meets the fill slope (0.25) 2 out; the slope lies at 99.0 under the position.
    EXPECT_NEAR(dialog.m_catchPoint.x, 2.0, 1e-9);
    EXPECT_NEAR(dialog.m_cutFill, 0.5, 1e-9);
    EXPECT_NEAR(dialog.m_lateralOffset, 1.0, 1e-9);
    EXPECT_NEAR(dialog.Values().GetCutFill(), 0.5, 1e-9);
    EXPECT_NEAR(dialog.Values().GetDesignElevation(), 99.0, 1e-9);
    EXPECT_TRUE(dialog.GetKeyBar()->IsOkKeyShown());
    EXPECT_TRUE(dialog.IsCrossSectionShown());
    // The slope runs only east from the hinge, so there is no catch point on this side: the store
    // is withdrawn and the guidance falls back to the hinge.
    Feed(dialog, CLocation(-2, 1, 99.5));  // behind the hinge
    EXPECT_FALSE(dialog.m_catchPoint.IsValid());
    EXPECT_FALSE(dialog.GetKeyBar()->IsOkKeyShown());
    EXPECT_NEAR(GetGlobalMap().GetTargetPosition().x, 0.0, 1e-12) << "guided to the hinge";
  });
  EXPECT_FALSE(GetGlobalMap().GetTargetPosition().IsValid()) << "the target goes with the dialog";
}

TEST_F(PointSideSlopeDlgTest, TheTargetIsChosenFromTheTitleBarsButton) {
  CFSPointSideSlopeDlg dialog;
  Open(dialog, [&](DialogDriver& d) {
    Feed(dialog, CLocation(4, 1, 99.5));
    // The menu blocks inside SendMessage, so its key has to be queued before the command is sent.
    d.Then([](DialogDriver& menu) { menu.Press('1'); });  // the hinge
    dialog.SendMessage(WM_COMMAND, kStakeTargetCommand, 0);
    EXPECT_EQ(dialog.m_stakeTarget, 1);
    EXPECT_FALSE(dialog.IsCatchPointTarget());
    // 99.5 - 100 = -0.5. No new position was fed, so the change of target alone works the values
    // out again from the last one.
    EXPECT_NEAR(dialog.m_cutFill, -0.5, 1e-12) << "the position against the hinge";
    EXPECT_EQ(dialog.m_slopeElevation, 100.0);
    d.Then([](DialogDriver& menu) { menu.Press('2'); });  // the slope point
    dialog.SendMessage(WM_COMMAND, kStakeTargetCommand, 0);
    EXPECT_TRUE(dialog.IsOffsetTarget());
    // The slope point lies on the slope at the position's own distance out, here 4, with the
    // offset to the side left out.
    EXPECT_NEAR(dialog.m_slopePoint.x, 4.0, 1e-12);
    EXPECT_FALSE(GetGlobalMap().GetTargetPosition().IsValid()) << "the slope point clears the map target";
    d.Then([](DialogDriver& menu) { menu.Press(VK_ESCAPE); });
    dialog.SendMessage(WM_COMMAND, kStakeTargetCommand, 0);
    EXPECT_EQ(dialog.m_stakeTarget, 2) << "kept when the choice is cancelled";
  });
}

TEST_F(PointSideSlopeDlgTest, TheMenusPointSideSlopeOpensTheDialogFromItsDefinition) {
  StakeoutMenuServices menus;
  // Set inside the step and checked at the end, so the test also fails if the step never runs.
  bool defined = false;
  driver.Then([&](DialogDriver& d) {
    defined = dynamic_cast<CFSDefinePointSlopeDlg*>(CWnd::FromHandle(d.Dialog())) != nullptr;
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(menus.Run(shell::MenuOperation::PointSideSlope, nullptr), IDCANCEL);
  EXPECT_TRUE(defined);
}

TEST_F(PointSideSlopeDlgTest, ScreenshotsOfEachTargetAndOfTheSectionWithItsProfile) {
  CFSPointSideSlopeDlg dialog;
  Open(dialog, [&](DialogDriver& d) {
    // Four ground points falling by 0.2 for each unit out, from 100.0 at 1 to 99.4 at 4, which
    // form the profile checked below.
    for (double x : {1.0, 2.0, 3.0, 4.0}) Feed(dialog, CLocation(x, 1, 100.2 - 0.2 * x));
    Extents2D plan, section;
    plan.Set(5, -3, -2, 7);
    GetGlobalMap().ZoomViewToWindow(plan, false, kPlanView);
    // The first two numbers bound the vertical and the last two the horizontal: elevations 98.5 to
    // 101, and from 1 behind the hinge to 5 out.
    section.Set(101, 98.5, -1, 5);
    GetGlobalMap().ZoomViewToWindow(section, false, kCrossSectionView);
    const char* names[] = {"point-side-slope-catch-point.png", "point-side-slope-hinge.png",
                           "point-side-slope-slope-point.png"};
    // 0 is the catch point, 1 the hinge and 2 the slope point, in the same order as the picture
    // names.
    for (int target : {0, 1, 2}) {
      dialog.SetStakeTarget(target);
      dialog.RedrawMapViews();
      d.Pump();
      EXPECT_TRUE(d.Screenshot(Shot(names[target])));
    }
    dialog.SetStakeTarget(0);
    dialog.SetActiveView(kCrossSectionView);
    dialog.RedrawMapViews();
    d.Pump();
    // One point for each position fed; changing the target and the view has added none.
    EXPECT_EQ(dialog.m_profile.Points().size(), 4u);
    EXPECT_TRUE(d.Screenshot(Shot("side-slope-section-profile.png")));
  });
}

// The two value-bar sets show two different pages of what the dialog offers (its hidden pages,
// the plain navigation among them, never), the first time as after pages were remembered.
TEST_F(PointSideSlopeDlgTest, TheTwoValueBarsShowDifferentPages) {
  // The second pass builds a new dialog after the first has closed, so it starts from whatever
  // pages were remembered.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    CFSPointSideSlopeDlg dialog;
    Open(dialog, [&](DialogDriver& d) {
      Feed(dialog, CLocation(3.0, 1, 99.5));
      d.Pump();
      const int first = dialog.FirstToolbar().GetCurrentEntry(), second = dialog.SecondToolbar().GetCurrentEntry();
      EXPECT_NE(first, second);
      const int hidden = HiddenChildrenForEvents(CFSPointSideSlopeDlg::kBarEvents);
      // The mask has one bit for each page, so page n is hidden when bit 1 << n is set.
      EXPECT_EQ(hidden & (1 << first), 0) << first;
      EXPECT_EQ(hidden & (1 << second), 0) << second;
      // Different numbers are not enough: two pages with the same text would look alike to the
      // user.
      EXPECT_NE(CFSSelectionToolbar::GetEntryText(first), CFSSelectionToolbar::GetEntryText(second));
    });
  }
}

}  // namespace
}  // namespace marvek::stakeout::testing
