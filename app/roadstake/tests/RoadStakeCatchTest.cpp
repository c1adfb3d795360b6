// The side slope's store on a road with cross-sections: the catch point on the chosen tie (cut
// above its hinge, fill at or below it, the nail offset lifting the search only when it counts),
// the batter rails' station check, the feature confirmed at the next station after a store, and
// the surface target's elevation where the section has none.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/alignment/AlignmentDialogs.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/roadstake/RoadFeatureModeDlgs.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "app/stakeout/RoadSubgradeDlgs.h"
#include "app/stakeout/SlopeReports.h"
#include "platform/testing/UiTest.h"

namespace {

using namespace marvek::roadstake::testing;

// A roadway dialog whose questions are answered from members that a test fills beforehand, so none
// of them opens a window. The counters tell how often the dialog came back to each question, which
// is how the tests tell a question asked again from one that was skipped. An override therefore
// counts before it can return.
class CatchDlg : public CFSStakeoutRoadwayDlg {
 public:
  bool RoadHasCrossSections() override { return true; }
  bool RunStationChoice(double& station, double& offset, CLocation& point) override {
    ++stationQuestions;
    // An empty queue counts as a cancelled station choice, so a dialog that keeps asking comes to
    // an end.
    if (stations.empty()) return false;
    station = stations.front();
    stations.pop_front();
    offset = 0.0;
    // The test road runs along x from 900 with y 2000 as its centre line: station 120 gives the
    // point (1020, 2000).
    point = CLocation(900 + station, 2000);
    return true;
  }
  // Tells the dialogs apart by their dynamic type and answers without showing them. An unhandled
  // kind throws, so a question the test does not expect fails it at once instead of passing as a
  // cancel.
  INT_PTR RunChoiceDialog(CDialog& dialog) override {
    if (dynamic_cast<CFSSelectRoadFeatureModeDlgs*>(&dialog)) {
      ++featureModeRuns;
      // The hook runs before the answer is given, while the caller is still inside the mode, so it
      // can disturb shared state such as the map views.
      if (duringFeatureMode) duringFeatureMode();
      // Running out is an error here, unlike in the station queue: a cancel would look like a real
      // answer and hide one question too many.
      if (featureModeAnswers.empty()) throw std::runtime_error("the feature mode answers ran out");
      const INT_PTR answer = featureModeAnswers.front();
      featureModeAnswers.pop_front();
      return answer;
    }
    if (dynamic_cast<CFSRoadSubgradeSettingsDlg*>(&dialog)) {
      ++subgradeRuns;
      return subgradeAnswer;
    }
    if (dynamic_cast<CFSDetermineElevDlg*>(&dialog)) {
      ++elevationQuestions;
      if (!keyedElevation) return IDCANCEL;
      auto& menu = static_cast<CFSDetermineElevDlg&>(dialog);
      menu.m_type = kElevEntered;
      menu.m_elevation = *keyedElevation;
      return IDOK;
    }
    throw std::runtime_error("an unexpected dialog");
  }
  bool ConfirmOffStation(bool stationKnown) override {
    ++offStationQuestions;
    return stationKnown && moveToMeasuredStation;
  }
  using CFSStakeoutRoadwayDlg::m_reference;

  std::deque<double> stations;
  std::deque<INT_PTR> featureModeAnswers;
  std::optional<double> keyedElevation;
  std::function<void()> duringFeatureMode;
  bool moveToMeasuredStation = false;
  INT_PTR subgradeAnswer = IDCANCEL;
  int subgradeRuns = 0;
  int stationQuestions = 0, featureModeRuns = 0, offStationQuestions = 0, elevationQuestions = 0;
};

class RoadStakeCatchTest : public marvek::testing::DialogTest {
 protected:
  // The members are built before this body runs, so the road is there when the alignment is
  // created, and the alignment must exist before its interval is set. With everyStation a test
  // finds a cross-section wherever it moves.
  RoadStakeCatchTest() {
    ResetAllSitesSettings();
    ResetRoadSurfaceElevationQuestions();
    gAllSites.Stakeout.IntervalMode = 0;
    gAllSites.Stakeout.HorzTolerance = 0.05;
    CreateRoadingAlignment();
    GetRoadingAlignment()->SetStakingInterval(20);
    road.everyStation = true;
  }
  // The alignment, the map target, the settings and the elevation questions are global and would
  // reach the next test. This body runs before the members are destroyed, so the alignment is
  // released while the road still exists.
  ~RoadStakeCatchTest() override {
    ReleaseRoadingAlignment();
    GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue));
    ResetAllSitesSettings();
    ResetRoadSurfaceElevationQuestions();
  }
  // The side slope at station 100 on the tie hinged on the right (index 1) or the left (0).
  std::unique_ptr<CatchDlg> SlopeDialog(int tie) {
    auto dialog = std::make_unique<CatchDlg>();
    dialog->SetStakeKind(kStakeBatterRail);
    dialog->MoveToStation(100, 0.0, CLocation(1000, 2000), kNullValue);
    // The tie belongs to the section that MoveToStation has just put in place, so the move has to
    // come first.
    dialog->m_tie = dialog->m_crossSection->GetTies()[tie];
    return dialog;
  }

  SettingsKeeper settings;
  TestRoad road;
  SharedScope shared{nullptr};
};

TEST_F(RoadStakeCatchTest, TheCatchPointLiesOnTheTiesCutOrFillSlope) {
  // The cut slope rises 1 in 3: 10.8 is met at 4 + 0.8 * 3 = 6.4, and with the 0.2 nail the search
  // goes to 11.0, met at 7.0. The tiny nail gives 4 + 0.80005 * 3 = 6.40015. The fill slope falls
  // 1 in 2, so 9.5 is met at -4 - 0.5 * 2 = -5.0.
  struct Case {
    const char* what;
    int tie, method;
    double nail, offset, elevation;
    bool found, cut;
    // The staked height is held apart from the catch because a nail can separate them. In the
    // second row 10.5 equals the slope's height at the measured offset, 10 + (5.5 - 4) / 3, while
    // the nail of 0.00005 leaves the measured 10.8 as it was.
    double catchOffset, stakedElevation;
  } cases[] = {
      // The right tie cuts from (4, 10) up to (7, 11); the left one fills from (-4, 10) down to
      // (-7, 8.5).
      {"cut, no nail", 1, 0, 0.0, 5.5, 10.8, true, true, 6.4, 10.8},
      {"cut, a nail 0.2 up", 1, 0, 0.2, 5.5, 10.8, true, true, 7.0, 10.5},
      {"a nail of 0.00005 lifts the search only", 1, 1, 0.00005, 5.5, 10.8, true, true, 6.40015, 10.8},
      {"fill", 0, 0, 0.0, -5.5, 9.5, true, false, -5.0, 9.5},
      {"at the hinge's elevation: fill", 0, 0, 0.0, -5.5, 10.0, true, false, -4.0, 10.0},
      {"fill on a tie without a fill slope", 1, 0, 0.0, 5.5, 9.5, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    gAllSites.Stakeout.CatchPointMethod = c.method;
    // Method 0 goes with the single stake's nail and method 1 with the dual stake's. The setting
    // not in use is zeroed, so a value from an earlier row cannot take part.
    gAllSites.Stakeout.SingleStakeVerticalOffsetToNail = c.method == 0 ? c.nail : 0.0;
    gAllSites.Stakeout.DualStakeVerticalOffsetToNail = c.method == 1 ? c.nail : 0.0;
    auto dialog = SlopeDialog(c.tie);
    MEASURED_POSITION record;
    InitMeasuredPosition(record);
    CStakeCatchPointReport report;
    CLocation found;
    const CLocation measured(1000, 2000 + c.offset, c.elevation);
    EXPECT_EQ(dialog->FillCatchPointReport(report, measured, record, CLocation(1000, 2000, 10.08),
                                           SlopeFeatureRecord{}, 100, found),
              c.found)
        << c.what;
    if (!c.found) continue;
    EXPECT_NEAR(found.x, 1000, 1e-9) << c.what;
    // Offsets run along y on this road, so the catch keeps the station's x of 1000.
    EXPECT_NEAR(found.y, 2000 + c.catchOffset, 1e-6) << c.what;
    EXPECT_NEAR(dialog->m_catchPoint.z, c.stakedElevation, 1e-9) << c.what;
    EXPECT_EQ(report.IsCutSlope(), c.cut) << c.what;
    EXPECT_EQ(report.GetTie().Get(), dialog->m_tie.Get()) << c.what;
  }
}

TEST_F(RoadStakeCatchTest, BatterRailsOffTheStakedStationMoveThereFirst) {
  // Both rows end in false for different reasons, and the station tells them apart: x 1003 is
  // station 103, so a refused move leaves 100 and an agreed one gives 103. In the second row the
  // store still fails after the move, because offset 3.0 lies inside the hinge at 4.
  struct Case {
    const char* what;
    int intervalMode;
    bool agree;
    double measuredOffset;
    int questions;
    double stationAfter;
  } cases[] = {
      {"declined: nothing stored, the station kept", 0, false, 5.5, 1, 100},
      {"moved, but nearer the road than the hinge", 0, true, 3.0, 1, 103},
  };
  gAllSites.Stakeout.CatchPointMethod = 2;
  for (const Case& c : cases) {
    gAllSites.Stakeout.IntervalMode = c.intervalMode;
    auto dialog = SlopeDialog(1);
    dialog->moveToMeasuredStation = c.agree;
    const CLocation measured(1003, 2000 + c.measuredOffset, 10.8);
    dialog->UpdateFromPosition(measured);
    MEASURED_POSITION record;
    InitMeasuredPosition(record);
    EXPECT_FALSE(dialog->StakeBatterRailAndStore(record, measured, 100, CLocation(1000, 2004, 10), SlopeFeatureRecord{}))
        << c.what;
    EXPECT_EQ(dialog->offStationQuestions, c.questions) << c.what;
    EXPECT_NEAR(dialog->m_reference.station, c.stationAfter, 1e-9) << c.what;
    // The early returns have to leave the busy count balanced.
    EXPECT_EQ(dialog->m_busyCount, 0) << c.what;
  }
}

TEST_F(RoadStakeCatchTest, BatterRailsInIntervalModeGoStraightToTheRails) {
  gAllSites.Stakeout.CatchPointMethod = 2;
  gAllSites.Stakeout.IntervalMode = 1;
  auto dialog = SlopeDialog(1);
  const CLocation measured(1003, 2005.5, 10.8);
  dialog->UpdateFromPosition(measured);
  bool railShown = false;
  // The step is queued before the call because the store does not return until the rail's dialog
  // is closed. Escape closes it, which is also why the store returns false.
  driver.Then([&railShown](marvek::ui::DialogDriver& d) {
    railShown = d.Dialog() != nullptr;
    d.Press(VK_ESCAPE);
  });
  MEASURED_POSITION record;
  InitMeasuredPosition(record);
  // The dialog was moved to station 100 and the position is at 103, the same gap that raises the
  // question in station mode.
  EXPECT_FALSE(dialog->StakeBatterRailAndStore(record, measured, 103, CLocation(1003, 2004, 10), SlopeFeatureRecord{}))
      << "the inner rail cancelled";
  EXPECT_TRUE(railShown) << "the inner rail's dialog";
  EXPECT_EQ(dialog->offStationQuestions, 0) << "no station check";
  EXPECT_TRUE(driver.finished());
  for (const auto& e : driver.errors()) ADD_FAILURE() << e;
}

TEST_F(RoadStakeCatchTest, AfterAStoreTheFeatureIsConfirmedAtTheNextStation) {
  struct Case {
    const char* what;
    std::deque<INT_PTR> featureMode;
    int featureModeRuns, stationQuestions;
    bool result;
  } cases[] = {
      {"confirmed", {IDOK}, 1, 1, true},
      {"not confirmed: the station is asked again", {IDCANCEL, IDOK}, 2, 2, true},
  };
  for (const Case& c : cases) {
    auto dialog = std::make_unique<CatchDlg>();
    dialog->SetStakeKind(kStakeRoadFeature);
    dialog->m_featureSettings = new CStakeoutFeatureSettingItems;
    dialog->m_featureSettings->featureNode = Node(5, 2, 10.04);
    dialog->MoveToStation(100, 0.0, CLocation(1000, 2000), kNullValue);
    dialog->stations = {120, 140};
    dialog->featureModeAnswers = c.featureMode;
    bool confirmed = false;
    // The loop plays the caller's part: step to a station, ask for the feature, step again if it
    // was refused. The limit of two turns matches the two queued stations, so a feature that is
    // never confirmed ends in a failed expectation and not in an endless loop.
    for (int turn = 0; turn < 2 && !confirmed; ++turn) {
      EXPECT_TRUE(dialog->StepToNextStakeStation(false)) << c.what;
      confirmed = dialog->ReselectFeature();
    }
    EXPECT_EQ(confirmed, c.result) << c.what;
    EXPECT_EQ(dialog->featureModeRuns, c.featureModeRuns) << c.what;
    EXPECT_EQ(dialog->stationQuestions, c.stationQuestions) << c.what;
  }
}

TEST_F(RoadStakeCatchTest, TheMapViewsComeBackAsTheyWereAfterTheFeatureMode) {
  // This is a reference into the global map, so the changes below would reach later tests; the
  // copy taken next is put back at the end.
  CViewTransform& plan = GetGlobalMap().GetViewConverter(kPlanView);
  const CViewTransform before = plan;
  const RECT screen{0, 0, 320, 240};
  plan.SetWindow(990, 1010, 2010, 1990, false, screen);
  // The limits are read back instead of being taken as 990 and 1010, so any fitting of the 20 by
  // 20 window to the 320 by 240 screen does not disturb the comparison.
  const double left = plan.GetWindowMinX(), right = plan.GetWindowMaxX();
  for (const INT_PTR answer : {IDOK, IDCANCEL}) {
    auto dialog = std::make_unique<CatchDlg>();
    dialog->SetStakeKind(kStakeRoadFeature);
    dialog->m_featureSettings = new CStakeoutFeatureSettingItems;
    dialog->m_featureSettings->featureNode = Node(5, 2, 10.04);
    dialog->MoveToStation(100, 0.0, CLocation(1000, 2000), kNullValue);
    dialog->featureModeAnswers = {answer};
    // The mode zooms the plan far out.
    dialog->duringFeatureMode = [&] { plan.SetWindow(0, 5000, 5000, 0, false, screen); };
    dialog->RunSelectRoadFeatureMode();
    EXPECT_NEAR(plan.GetWindowMinX(), left, 1e-6) << answer;
    EXPECT_NEAR(plan.GetWindowMaxX(), right, 1e-6) << answer;
  }
  plan = before;
}

TEST_F(RoadStakeCatchTest, ReselectionIsForStationModeOnly) {
  gAllSites.Stakeout.IntervalMode = 1;
  auto dialog = std::make_unique<CatchDlg>();
  dialog->SetStakeKind(kStakeRoadFeature);
  dialog->m_featureSettings = new CStakeoutFeatureSettingItems;
  dialog->m_featureSettings->featureNode = Node(5, 2, 10.04);
  dialog->MoveToStation(100, 0.0, CLocation(1000, 2000), kNullValue);
  // The mode must not open at all: its answer queue is empty, so opening it would throw as well as
  // raise the count.
  EXPECT_FALSE(dialog->ReselectFeature());
  EXPECT_EQ(dialog->featureModeRuns, 0);
}

TEST_F(RoadStakeCatchTest, TheSurfaceTargetTakesTheKeyedElevationWhereTheSectionHasNone) {
  // The number of questions shows which source gave the height: the section has 10.04 at offset 2
  // and nothing at 12. The cancelled row has no target, so its 0 is not compared.
  struct Case {
    const char* what;
    double offset;
    bool keep;
    std::optional<double> keyed;
    bool result;
    int questions;
    double elevation;
  } cases[] = {
      {"the section's elevation", 2, false, std::nullopt, true, 0, 10.04},
      {"none there: the keyed one", 12, false, 9.25, true, 1, 9.25},
      {"none there, the entry cancelled", 12, false, std::nullopt, false, 1, 0},
  };
  for (const Case& c : cases) {
    // These questions are kept outside the dialog, so making a new dialog would not by itself keep
    // the rows independent.
    ResetRoadSurfaceElevationQuestions();
    auto dialog = std::make_unique<CatchDlg>();
    dialog->SetStakeKind(kStakeRoadSurface);
    dialog->MoveToStation(100, c.offset, CLocation(1000, 2000), kNullValue);
    dialog->keyedElevation = c.keyed;
    EXPECT_EQ(dialog->ComputeSurfaceTarget(c.offset, c.keep), c.result) << c.what;
    EXPECT_EQ(dialog->elevationQuestions, c.questions) << c.what;
    if (c.result) { EXPECT_NEAR(dialog->m_stakeTarget.z, c.elevation, 1e-9) << c.what; }
  }
}

TEST_F(RoadStakeCatchTest, AKeyedElevationGivesWayToTheSectionsOwnWhenTheOperatorSays) {
  for (const auto& [answer, elevation] : {std::pair{IDYES, 10.04}, std::pair{IDNO, 9.25}}) {
    ResetRoadSurfaceElevationQuestions();
    auto dialog = std::make_unique<CatchDlg>();
    dialog->SetStakeKind(kStakeRoadSurface);
    dialog->MoveToStation(100, 12, CLocation(1000, 2000), kNullValue);
    dialog->keyedElevation = 9.25;
    // Plants the keyed 9.25 at offset 12. Without it there is nothing to weigh against the
    // section's height, so a failure stops the test.
    ASSERT_TRUE(dialog->ComputeSurfaceTarget(12, false));
    dialog->MoveToStation(100, 2, CLocation(1000, 2000), kNullValue);
    const std::size_t before = driver.messageBoxTexts().size();
    // The answer is queued before the call that raises the box. At offset 2 the section has its
    // own height again, so Yes takes 10.04 and No holds on to 9.25.
    driver.AnswerMessageBoxes({answer});
    EXPECT_TRUE(dialog->ComputeSurfaceTarget(2, true));
    ASSERT_EQ(driver.messageBoxTexts().size(), before + 1);
    EXPECT_EQ(driver.messageBoxTexts().back(), LoadResString(7413));
    EXPECT_NEAR(dialog->m_stakeTarget.z, elevation, 1e-9) << answer;
  }
}

TEST_F(RoadStakeCatchTest, KeyThreeChangesTheSubgradeAndFindsTheFeatureAgain) {
  for (const INT_PTR answer : {IDCANCEL, IDOK}) {
    auto dialog = std::make_unique<CatchDlg>();
    dialog->SetStakeKind(kStakeRoadFeature);
    dialog->m_featureSettings = new CStakeoutFeatureSettingItems;
    dialog->m_featureSettings->featureNode = Node(5, 2, 10.04);
    dialog->MoveToStation(100, 0.0, CLocation(1000, 2000), kNullValue);
    // These raw pointers serve for identity alone: they are compared later and not dereferenced.
    const CRoadXSection* before = dialog->m_crossSection.Get();
    const CRoadXSectionNode* node = dialog->m_featureSettings->featureNode.Get();
    dialog->subgradeAnswer = answer;
    EXPECT_TRUE(dialog->OnKey('3', 1, 0));
    EXPECT_EQ(dialog->subgradeRuns, 1);
    EXPECT_EQ(dialog->m_busyCount, 0);
    if (answer == IDCANCEL) {
      EXPECT_EQ(dialog->m_crossSection.Get(), before) << "nothing changed";
      EXPECT_EQ(dialog->m_featureSettings->featureNode.Get(), node);
    } else {
      EXPECT_NE(dialog->m_crossSection.Get(), before) << "the section built anew";
      ASSERT_TRUE(dialog->m_featureSettings->featureNode);
      EXPECT_NE(dialog->m_featureSettings->featureNode.Get(), node) << "found again on it";
      // The node is a different object on the new section, so its id is what ties it to the
      // feature chosen before.
      EXPECT_EQ(dialog->m_featureSettings->featureNode->nodeId, 5);
    }
  }
}

TEST_F(RoadStakeCatchTest, TheSectionIconServesOnlyWhereTheAlignmentOnlyRoadHasAnElevation) {
  // Method 0 is the row without an elevation, so the icon stays off; 1 and 3 supply one.
  for (const auto& [method, enabled] : {std::pair{0, false}, std::pair{1, true}, std::pair{3, true}}) {
    gWorkOrder.Roadway.HALVALElevationType = method;
    auto dialog = std::make_unique<CatchDlg>();
    dialog->SetStakeKind(kStakeRoadSurface);
    dialog->MoveToStation(100, 2.0, CLocation(1000, 2000), kNullValue);
    // CatchDlg throws on a choice dialog it does not know, so a true result also means that no
    // slope or elevation choice was put to the operator.
    EXPECT_TRUE(dialog->RunSlopeOrElevationDialog(true, kStakeRoadSurface)) << method;
    EXPECT_EQ(dialog->GetPlanControl().IsSectionIconEnabled(), enabled) << method;
  }
}

}  // namespace
