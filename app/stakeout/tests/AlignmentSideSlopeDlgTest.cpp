// The alignment side slope over the test's line, station answers and slope definition: opening,
// the staking interval asked first, the stake mode and target choices, the hinge target's arrival,
// the slopes inside a bend, and the busy count lowered after every refusal.

#include "app/stakeout/AlignmentSideSlopeDlg.h"

#include <gmock/gmock.h>

#include <cmath>

#include "app/fieldwork/WorkingAlignment.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/gnss/PositionService.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/foundation/util/AppBasics.h"
#include "app/stakeout/OffsetStakeDlgs.h"
#include "app/stakeout/SlopeDialogs.h"
#include "app/stakeout/StakeoutMenuServices.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/testing/UiTest.h"

namespace marvek::stakeout::testing {
namespace {

using marvek::ui::DialogDriver;

// Without the environment variable the pictures go to the test's temporary directory, so the
// screenshot test needs no setting to run.
std::filesystem::path Shot(const std::string& name) {
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  return (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / name;
}

// The staking interval's dialog answered by the test.
class SlopeServices : public FakeStakeoutServices {
 public:
  // Stands in for the interval dialog without opening a window. An interval of 0 plays the
  // cancelled dialog: the line is left as it was and false comes back, but the question is counted
  // all the same.
  bool ChooseStakingInterval(CAlignment& on) override {
    ++intervalQuestions;
    if (interval > 0.0) on.SetStakingInterval(interval);
    return interval > 0.0;
  }
  int intervalQuestions = 0;
  double interval = 10.0;
};

// The fixture keeps one line running east from (0, 0) to (100, 0) at elevation 100, one station
// answer (station 50, offset 0) and a slope of 0.5 for both cut and fill. Tests that need another
// interval mode or other slopes at the start set them first and then make a dialog of their own.
class AlignmentSideSlopeDlgTest : public marvek::testing::DialogTest {
 protected:
  // The settings are reset before the interval mode and slopes are written, or the reset would
  // undo them. The dialog is made last, when settings, line and answers are all in place.
  AlignmentSideSlopeDlgTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    ResetAllSitesSettings();
    gAllSites.Stakeout.IntervalMode = 0;
    SaveLineSideSlopes(false, SlopeSetting{0.5, true}, SlopeSetting{0.5, true});
    Line({{0, 0, 100}, {100, 0, 100}}, 10.0);
    services.stationAnswers = {{50.0, 0.0}};
    owned = std::make_unique<CFSPolyAlignmentSideSlopeDlg>();
  }
  // The map, the working alignment and the settings are global and outlive the test, so each is
  // put back for the next one. The dialog goes before the alignments are cleared, so it never sees
  // them vanish.
  ~AlignmentSideSlopeDlgTest() override {
    GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
    GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue));
    owned.reset();
    fieldwork::SetWorkingAlignment(nullptr);
    SetCurrentAlignment(nullptr);
    ResetAllSitesSettings();
  }
  // Replaces the line that the services hand out. A dialog not yet opened gets the new one, which
  // lets a test change the line after the fixture was built. The counted pointer in the services
  // keeps the line alive once the local one is gone.
  void Line(std::vector<CLocation> points, double interval) {
    ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
    line->SetFromPoints(points);
    line->SetStakingInterval(interval);
    line->Update();
    services.line = ZtRefPtr<CAlignment>(line.Get());
  }
  // Opens the dialog (the slope as stored), runs `step`, then cancels it.
  INT_PTR Open(std::function<void(DialogDriver&)> step) {
    // The steps are queued before RunDialog because that call returns only when the dialog has
    // ended. The cancel is a step of its own: a failed ASSERT in `step` leaves only that lambda,
    // and the dialog is still closed.
    driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // the slope definition
    driver.Then(std::move(step)).Then([this](DialogDriver&) { dialog().EndDialog(IDCANCEL); });
    return RunDialog(dialog());
  }
  // The map gets the position before the dialog is told of it, so whatever the dialog reads back
  // from the map is already the new position.
  void Feed(const CLocation& position) {
    GetGlobalMap().UpdateCurrentPosition(position, true, 0.0);
    dialog().OnPositionChanged(nullptr, position, true);
  }

  OpenSite site;
  SlopeServices services;
  // Held by pointer because it must be made after the constructor has written the settings, and
  // destroyed before the destructor clears the alignments.
  std::unique_ptr<CFSPolyAlignmentSideSlopeDlg> owned;
  CFSPolyAlignmentSideSlopeDlg& dialog() { return *owned; }
};

TEST_F(AlignmentSideSlopeDlgTest, TheStationChosenAtTheStartIsStakedWithTheStoredSlope) {
  EXPECT_EQ(Open([&](DialogDriver&) {
              EXPECT_EQ(dialog().Station(), 50.0);
              EXPECT_EQ(dialog().m_slope.side, 2);
              EXPECT_EQ(dialog().m_slope.fillSlope, 0.5);
              // A right slope runs south; 1 south of the line on level ground 1 below the hinge.
              Feed(CLocation(50, -1, 99));
              // The hinge is at (50, 0, 100) and the fill slope drops 0.5 per unit, so level
              // ground at 99 is met after (100 - 99) / 0.5 = 2 units, at y = -2.
              EXPECT_NEAR(dialog().m_catchPoint.y, -2.0, 1e-9);
              EXPECT_TRUE(dialog().GetKeyBar()->IsOkKeyShown());
              // One unit out the slope is at 100 - 0.5 = 99.5. The position at 99 is 0.5 below it,
              // hence the minus sign.
              EXPECT_NEAR(dialog().Values().GetCutFill(), -0.5, 1e-9) << "the slope lies 0.5 above the position";
            }),
            IDCANCEL);
  EXPECT_THAT(services.alignmentOptions, ::testing::ElementsAre(4));
}

// No driver step is queued, since no window may appear: DoModal has to return -1 by itself. The
// busy count is checked after each refusal because an early return that skipped lowering it would
// leave the dialog counted as busy.
TEST_F(AlignmentSideSlopeDlgTest, WithoutAnAlignmentAStationOrASlopeNothingOpens) {
  services.line = nullptr;
  EXPECT_EQ(dialog().DoModal(), -1);
  EXPECT_EQ(dialog().m_busyCount, 0);
  Line({{0, 0, 100}, {100, 0, 100}}, 10.0);
  services.stationAnswers.clear();
  CFSPolyAlignmentSideSlopeDlg noStation;
  EXPECT_EQ(noStation.DoModal(), -1);
  EXPECT_EQ(noStation.m_busyCount, 0);
}

TEST_F(AlignmentSideSlopeDlgTest, AZeroIntervalIsAskedFirstAndTheDialogClosesWithoutIt) {
  Line({{0, 0, 100}, {100, 0, 100}}, 0.0);
  services.interval = 0.0;  // cancelled: the dialog closes
  // This key press is for the slope definition. The interval question needs none, as the services
  // answer it directly.
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  EXPECT_EQ(RunDialog(dialog()), -1);
  EXPECT_EQ(services.intervalQuestions, 1);

  // The first run used up its station answer, so another is queued. The cancelled question left
  // the line's interval at 0, which is why the second dialog asks again and the count reaches 2.
  services.stationAnswers = {{50.0, 0.0}};
  services.interval = 10.0;
  CFSPolyAlignmentSideSlopeDlg again;
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  driver.Then([&](DialogDriver&) {
    EXPECT_EQ(services.intervalQuestions, 2);
    EXPECT_TRUE(again.OnKey(VK_ADD, 1, 0));
    EXPECT_NEAR(again.Station(), 60.0, 1e-9) << "stepped by the interval set";
    again.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(RunDialog(again), IDCANCEL);
}

// From station 50 the keys give 60, then 50 and 40. With the interval set to 0 on the line while
// the dialog is open, the key still counts as handled but the station stays, so the interval must
// be read at each key press and not kept from the opening.
TEST_F(AlignmentSideSlopeDlgTest, PlusAndMinusStepByTheIntervalInStationMode) {
  Open([&](DialogDriver&) {
    EXPECT_TRUE(dialog().OnKey(VK_ADD, 1, 0));
    EXPECT_NEAR(dialog().Station(), 60.0, 1e-9);
    EXPECT_TRUE(dialog().OnKey(VK_SUBTRACT, 1, 0));
    EXPECT_TRUE(dialog().OnKey(VK_SUBTRACT, 1, 0));
    EXPECT_NEAR(dialog().Station(), 40.0, 1e-9);
    services.line->SetStakingInterval(0.0);
    EXPECT_TRUE(dialog().OnKey(VK_ADD, 1, 0));
    EXPECT_NEAR(dialog().Station(), 40.0, 1e-9) << "no interval: nothing";
    EXPECT_EQ(dialog().m_busyCount, 0);
  });
}

TEST_F(AlignmentSideSlopeDlgTest, StationModeIsRefusedWhenItsStationChoiceIsCancelled) {
  gAllSites.Stakeout.IntervalMode = 1;  // nearest
  // A separate dialog, made after the setting was changed; the fixture's own was built under
  // interval mode 0.
  CFSPolyAlignmentSideSlopeDlg nearest;
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  driver.Then([&](DialogDriver& d) {
    EXPECT_FALSE(nearest.IsStationMode());
    services.stationAnswers.clear();
    // Queued before the command is sent, because SendMessage does not return until the menu it
    // opens has closed. This step also has to run ahead of the closing step that is already in the
    // queue below.
    d.Then([](DialogDriver& menu) { menu.Press('1'); });  // station mode; the station choice cancelled
    nearest.SendMessage(WM_COMMAND, kStakeModeCommand, 0);
    EXPECT_FALSE(nearest.IsStationMode());
    EXPECT_EQ(nearest.m_busyCount, 0);
    // The cancelled choice left the dialog following the operator.
    GetGlobalMap().UpdateCurrentPosition(CLocation(30, -1, 99), true, 0.0);
    // In nearest mode the station comes from the position: x = 30 gives station 30. Had the
    // cancelled choice half switched the mode, the station or the lateral offset would be left
    // from it.
    nearest.OnPositionChanged(nullptr, CLocation(30, -1, 99), true);
    EXPECT_NEAR(nearest.m_reference.positionStation, 30.0, 1e-9);
    EXPECT_EQ(nearest.m_lateralOffset, 0.0);
    // The same menu choice with an answer waiting goes through: the mode changes and the chosen
    // station 70 replaces the one that followed the position.
    services.stationAnswers = {{70.0, 0.0}};
    d.Then([](DialogDriver& menu) { menu.Press('1'); });
    nearest.SendMessage(WM_COMMAND, kStakeModeCommand, 0);
    EXPECT_TRUE(nearest.IsStationMode());
    EXPECT_NEAR(nearest.Station(), 70.0, 1e-9);
  });
  driver.Then([&](DialogDriver&) { nearest.EndDialog(IDCANCEL); });
  RunDialog(nearest);
}

// Two separate rules are tested on the hinge at (50, 0). The OK key shows on the slope side at any
// of the distances tried, and on the other side only when near; the fixed plan box depends on the
// distance alone.
TEST_F(AlignmentSideSlopeDlgTest, TheHingeCountsAsReachedOnTheSlopeSideWhileTheBoxWaitsUntilWithinTwo) {
  Open([&](DialogDriver& d) {
    d.Then([](DialogDriver& menu) { menu.Press('1'); });  // the hinge
    dialog().SendMessage(WM_COMMAND, kStakeTargetCommand, 0);
    ASSERT_EQ(dialog().m_stakeTarget, 1);
    Feed(CLocation(50, -8, 99));  // on the slope side, 8 from the hinge
    EXPECT_TRUE(dialog().GetKeyBar()->IsOkKeyShown());
    EXPECT_FALSE(dialog().GetPlanControl().IsFixedExtent());
    // With the hinge as target, the cut/fill is taken from the hinge's elevation, not from the
    // slope under the position: 99 - 100 = -1.
    EXPECT_NEAR(dialog().m_cutFill, -1.0, 1e-9);
    Feed(CLocation(50, 8, 99));  // the other side, far: not reached
    EXPECT_FALSE(dialog().GetKeyBar()->IsOkKeyShown());
    // The distance is sqrt(0.5² + 1²), about 1.12, which is under the limit of 2.
    Feed(CLocation(50.5, 1, 99));  // within 2 from the other side
    EXPECT_TRUE(dialog().GetKeyBar()->IsOkKeyShown());
    EXPECT_TRUE(dialog().GetPlanControl().IsFixedExtent());
  });
}

TEST_F(AlignmentSideSlopeDlgTest, InsideARightAngleBendTheGradientsSteepenBySinFortyFive) {
  // East 100, then north: a left slope lies inside the bend.
  Line({{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, 10.0);
  // Stored for the left side, cut 0.5 and fill 0.4, before the dialog is made. The two differ so
  // that a mix-up of cut and fill would show.
  SaveLineSideSlopes(true, SlopeSetting{0.5, true}, SlopeSetting{0.4, true});
  services.stationAnswers = {{100.0, 0.0}};
  CFSPolyAlignmentSideSlopeDlg bend;
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  driver.Then([&](DialogDriver&) {
    // At the corner the slope runs along the bisector, where one unit of travel moves only sin 45°
    // away from either leg. The gradients along it are therefore 0.5 × 0.7071 = 0.354 and 0.4 ×
    // 0.7071 = 0.283. Only the working slope is scaled; scaling the definition too would apply the
    // factor again at the next use.
    EXPECT_NEAR(bend.m_slope.cutSlope, 0.5 * std::sin(kPi / 4), 1e-12);
    EXPECT_NEAR(bend.m_slope.fillSlope, 0.4 * std::sin(kPi / 4), 1e-12);
    EXPECT_EQ(bend.m_cutDefinition.slope, 0.5) << "the definition kept";
    bend.EndDialog(IDCANCEL);
  });
  RunDialog(bend);
}

// The menu service makes and runs its own dialog, so the fixture's stays closed. The cast on the
// window's object proves the type that was opened, and finished() proves that both steps ran,
// since a dialog that never opened would leave them waiting.
TEST_F(AlignmentSideSlopeDlgTest, TheMenusAlignmentSideSlopeOpensTheDialog) {
  StakeoutMenuServices menus;
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  driver.Then([](DialogDriver& d) {
    EXPECT_NE(dynamic_cast<CFSPolyAlignmentSideSlopeDlg*>(CWnd::FromHandle(d.Dialog())), nullptr);
    d.Press(VK_ESCAPE);
  });
  menus.Run(shell::MenuOperation::AlignmentSideSlope, nullptr);
  EXPECT_TRUE(driver.finished());
}

TEST_F(AlignmentSideSlopeDlgTest, ScreenshotsOfEachTarget) {
  Open([&](DialogDriver& d) {
    Feed(CLocation(51, -1.5, 99));
    // One window for all three pictures, so that they differ only by the stake target.
    Extents2D plan;
    plan.Set(3, -6, 45, 57);
    GetGlobalMap().ZoomViewToWindow(plan, false, kPlanView);
    const char* names[] = {"alignment-side-slope-catch-point.png", "alignment-side-slope-hinge.png",
                           "alignment-side-slope-slope-point.png"};
    // The target number is also the index into the names, so the two orders must stay the same.
    for (int target : {0, 1, 2}) {
      dialog().SetStakeTarget(target);
      dialog().RedrawMapViews();
      d.Pump();
      EXPECT_TRUE(d.Screenshot(Shot(names[target])));
    }
  });
}

// The catch point is worked out for station 50, but the measured stake lies at station 60, far
// outside the tolerance of 0.05. Storing then asks first, and OK moves the hinge along the line to
// the measured station. The move stays even though the rail dialog opened next is cancelled.
TEST_F(AlignmentSideSlopeDlgTest, ARailStakeOffTheStakedStationAsksFirstAndMovesTheHinge) {
  gAllSites.Stakeout.CatchPointMethod = 2;
  gAllSites.Stakeout.HorzTolerance = 0.05;
  // Checked after the run, because expectations inside a step that never ran could not fail.
  bool innerOpened = false;
  Open([&](DialogDriver& d) {
    Feed(CLocation(50.5, -1, 99));  // a catch point at station 50
    ASSERT_TRUE(dialog().m_catchPoint.IsValid());
    services.position = CLocation(60, -1, 99);  // the stake measured at station 60
    // Both answers are queued before the command: the message box comes first, then the rail
    // dialog, and SendMessage returns only after both are closed.
    d.AnswerMessageBoxes({IDOK});
    d.Then([&](DialogDriver& inner) {
      innerOpened = dynamic_cast<CFSStakeoutInnerRailDlg*>(CWnd::FromHandle(inner.Dialog())) != nullptr;
      inner.Press(VK_ESCAPE);
    });
    dialog().SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_NEAR(dialog().Station(), 60.0, 1e-9) << "the hinge moved to the measured station";
    EXPECT_NEAR(dialog().m_slope.hinge.x, 60.0, 1e-9);
    EXPECT_EQ(dialog().m_busyCount, 0);
  });
  EXPECT_TRUE(innerOpened);
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_NE(driver.messageBoxTexts()[0].Find(LoadResString(CGStationBasedSideSlope::kOffStationText)), -1);
  EXPECT_EQ(site.RecordFile().find("CatchPoint"), std::string::npos) << "the cancelled rail stores nothing";
}

TEST_F(AlignmentSideSlopeDlgTest, TheOptionMenuOffersTheStationOnlyInStationMode) {
  Open([&](DialogDriver&) {
    std::vector<CFSCorvaneMenuItem> items;
    dialog().FillOptionMenu(items);
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[6].text, LoadResString(6344));
    EXPECT_TRUE(items[6].enabled);
    // In nearest mode the station entry is disabled but stays in the list, so index 6 is still
    // valid. The vector is emptied before it is filled again, so that index 6 means the same
    // entry.
    dialog().SetIntervalMode(1);
    items.clear();
    dialog().FillOptionMenu(items);
    EXPECT_FALSE(items[6].enabled);
  });
}

TEST_F(AlignmentSideSlopeDlgTest, ACatchPointStakeInStationModeStepsToTheNextStation) {
  gAllSites.Stakeout.DefaultAutoAdvanceOption = 1;
  gAllSites.Stakeout.HorzTolerance = 0.05;
  Open([&](DialogDriver& d) {
    Feed(CLocation(50, -1, 99));
    ASSERT_TRUE(dialog().GetKeyBar()->IsOkKeyShown());
    // Two units out the slope has dropped to 100 - 0.5 × 2 = 99, so this measurement lies on the
    // catch point and at the staked station, and no question about the station comes up. With the
    // advance option at 1 the store then moves the station by the interval, from 50 to 60.
    services.position = CLocation(50, -2, 99);  // at the catch point
    d.Then([](DialogDriver& box) { box.Press(VK_RETURN); });
    dialog().SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_NEAR(dialog().Station(), 60.0, 1e-9);
    EXPECT_EQ(dialog().m_busyCount, 0);
  });
  EXPECT_NE(site.RecordFile().find("CatchPoint1"), std::string::npos);
}

TEST_F(AlignmentSideSlopeDlgTest, AStationBeyondTheEndIsJoinedToTheLineInGreen) {
  Open([&](DialogDriver&) {
    // Counts only objects that are both lines and green, as the plan holds other objects as well.
    auto greenLines = [&] {
      int count = 0;
      const CMapObjectList& objects = dialog().GetPlanControl().GetObjects();
      for (INT_PTR i = 0; i < objects.GetSize(); ++i)
        count += objects[i]->GetKind() == kMapLine && objects[i]->color == CFSStakeSideSlopeDlg::kGreen;
      return count;
    };
    dialog().SetIntervalMode(1);
    Feed(CLocation(40, -1, 99));
    // The count is read after this call because it leaves the plan with the objects for the
    // position just fed. Station 40 is on the line, so no joining line is expected.
    dialog().ClearPlanMapObjects();
    EXPECT_EQ(greenLines(), 0);
    Feed(CLocation(110, -1, 99));
    // The station is not held at the line's end: x = 110 gives 110, ten past the last point at
    // 100, and the joining line bridges that gap.
    ASSERT_NEAR(dialog().m_reference.stakeStation, 110.0, 1e-9);
    dialog().ClearPlanMapObjects();
    EXPECT_GE(greenLines(), 1);
  });
}

}  // namespace
}  // namespace marvek::stakeout::testing
