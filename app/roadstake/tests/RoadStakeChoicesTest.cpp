// The roadway dialog's preparation of what it stakes: the nearer road end's cross-section in
// interval mode, the station asked again where the surface has no cross-section, the alignment
// slope whose cancel brings the station choice back, its side from the work order, and a
// cancelled tie choice marking that nothing is to be staked.

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/roadstake/SlopeOrElevationDlg.h"
#include "app/roadstake/TieSlopeDlg.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "app/stakeout/SlopeDialogs.h"
#include "platform/testing/UiTest.h"

namespace {

using namespace marvek::roadstake::testing;

// The choices answered by the test: stations in turn (none left: cancelled), each dialog by its
// kind, the road feature mode by a flag.
class PreparingDlg : public CFSStakeoutRoadwayDlg {
 public:
  bool RoadHasCrossSections() override { return sections; }
  bool RunStationChoice(double& station, double& offset, CLocation& point) override {
    ++stationQuestions;
    if (stations.empty()) return false;
    station = stations.front();
    stations.pop_front();
    offset = stationOffset;
    point = CLocation(900 + station, 2000, 100);
    return true;
  }
  INT_PTR RunChoiceDialog(CDialog& dialog) override {
    // Each dialog type becomes a word in a list, so a test can compare the whole order of
    // questions at once. An unknown kind is logged as "other" and does not throw.
    std::string kind = dynamic_cast<CFSDefineAlignmentSlopeDlg*>(&dialog)           ? "alignment slope"
                       : dynamic_cast<CFSSelectSurfaceSlopeOrElevationDlg*>(&dialog) ? "slope or elevation"
                       : dynamic_cast<CFSSelectTieSlopeDlg*>(&dialog)                ? "tie slope"
                                                                                     : "other";
    asked.push_back(kind);
    if (auto* slope = dynamic_cast<CFSDefineAlignmentSlopeDlg*>(&dialog)) {
      // The side is read before it is overwritten: sideShown is what the dialog was prepared with,
      // sideChosen what the operator leaves in it. It is written even when the answer is a cancel.
      sideShown = slope->m_side;
      sideHidden = slope->m_hideSide;
      slope->m_side = sideChosen;
    }
    // The question has already been logged here, so a cancel from an empty queue still shows up in
    // the list.
    if (answers.empty()) return IDCANCEL;
    const INT_PTR answer = answers.front();
    answers.pop_front();
    return answer;
  }
  bool RunSelectRoadFeatureMode() override {
    // Notes the station of the section in place when the feature is asked for, or -1 without one.
    // An empty list therefore means that the mode was never reached.
    featureSections.push_back(m_crossSection ? m_crossSection->GetStation() : -1);
    return featureChosen;
  }
  using CFSStakeoutRoadwayDlg::m_reference;

  bool sections = true, featureChosen = true;
  double stationOffset = 0.0;
  std::deque<double> stations;
  std::deque<INT_PTR> answers;
  std::vector<std::string> asked;
  std::vector<double> featureSections;
  int stationQuestions = 0, sideShown = -1, sideChosen = 0;
  bool sideHidden = false;
};

class RoadStakeChoicesTest : public marvek::testing::DialogTest {
 protected:
  RoadStakeChoicesTest() {
    ResetAllSitesSettings();
    gAllSites.Stakeout.IntervalMode = 0;
    CreateRoadingAlignment();
  }
  ~RoadStakeChoicesTest() override {
    ReleaseRoadingAlignment();
    GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
    ResetAllSitesSettings();
  }
  std::unique_ptr<PreparingDlg> Dialog(int kind) {
    auto dialog = std::make_unique<PreparingDlg>();
    dialog->SetStakeKind(kind);
    // Most of these tests call the preparation directly and none runs the dialog, so the feature
    // settings are supplied by hand.
    dialog->m_featureSettings = new CStakeoutFeatureSettingItems;
    return dialog;
  }

  SettingsKeeper settings;
  TestRoad road;
};

TEST_F(RoadStakeChoicesTest, IntervalModeOffTheRoadTakesTheNearerEndsSection) {
  // The road covers stations 0 to 200, which is x 900 to 1100, so 1150 lies 50 m past the end and
  // 850 lies 50 m before the start. In the third row the nearer end has no section and the far
  // end's is taken. In the last row the section at 100 does not help, because it is at neither
  // end.
  struct Case {
    const char* what;
    std::vector<double> sections;
    double positionX;
    bool prepared;
    double section;
  } cases[] = {
      {"nearer the end", {0, 200}, 1150, true, 200},
      {"nearer the start", {0, 200}, 850, true, 0},
      {"only the start has one", {0}, 1150, true, 0},
      {"neither end has one", {100}, 1150, false, -1},
  };
  gAllSites.Stakeout.IntervalMode = 1;
  for (const Case& c : cases) {
    road.sections = c.sections;
    // PrepareStakeKind is given no position, so the one to judge by has to be on the map
    // beforehand.
    GetGlobalMap().UpdateCurrentPosition(CLocation(c.positionX, 2001, 100), true, 0.0);
    auto dialog = Dialog(kStakeRoadFeature);
    EXPECT_EQ(dialog->PrepareStakeKind(kStakeRoadFeature, 1), c.prepared) << c.what;
    EXPECT_EQ(dialog->m_busyCount, 0) << c.what;
    if (c.prepared) EXPECT_EQ(dialog->featureSections, std::vector<double>{c.section}) << c.what;
    else EXPECT_TRUE(dialog->featureSections.empty()) << c.what;
  }
}

TEST_F(RoadStakeChoicesTest, TheSurfaceAtAStationWithoutCrossSectionAsksForTheStationAgain) {
  road.sections = {100};
  auto dialog = Dialog(kStakeRoadSurface);
  // Station 50 has no section, so it is used up by the first question and 100 answers the second.
  dialog->stations = {50, 100};
  EXPECT_TRUE(dialog->PrepareStakeKind(kStakeRoadSurface, 0));
  EXPECT_EQ(dialog->stationQuestions, 2);
  ASSERT_TRUE(dialog->m_crossSection);
  EXPECT_DOUBLE_EQ(dialog->m_crossSection->GetStation(), 100);
  EXPECT_DOUBLE_EQ(dialog->m_reference.station, 100);
  EXPECT_EQ(dialog->m_busyCount, 0);
}

TEST_F(RoadStakeChoicesTest, ACancelledAlignmentSlopeBringsTheStationChoiceBack) {
  WorkOrderFile file("choices-slope-cancel");
  auto dialog = Dialog(kStakeBatterRail);
  dialog->sections = false;
  // One station for two questions: the second finds the queue empty, which counts as a cancel and
  // makes the result false.
  dialog->stations = {40};
  dialog->answers = {IDOK, IDCANCEL};  // the slope or elevation, then the slope cancelled
  EXPECT_FALSE(dialog->PrepareStakeKind(kStakeBatterRail, 0)) << "the second station choice cancelled";
  EXPECT_EQ(dialog->stationQuestions, 2);
  EXPECT_EQ(dialog->asked, (std::vector<std::string>{"slope or elevation", "alignment slope"}));
  EXPECT_EQ(dialog->m_busyCount, 0);
}

TEST_F(RoadStakeChoicesTest, TheAlignmentSlopesSideComesFromTheWorkOrderOnlyOnTheAlignment) {
  for (const auto& [offset, hidden] : {std::pair{0.0, false}, std::pair{3.5, true}}) {
    WorkOrderFile file("choices-slope-side");
    // The stored side is left and the operator will pick 2, so a write that does not happen is
    // noticed. The cut and fill slopes differ, so a swap of the two would show as 0.5 in place of
    // 0.25.
    SaveRoadSlopes(true, SlopeSetting{0.5, true}, SlopeSetting{0.25, true});
    auto dialog = Dialog(kStakeBatterRail);
    dialog->sections = false;
    dialog->stationOffset = offset;
    dialog->stations = {40};
    dialog->answers = {IDOK, IDOK};
    dialog->sideChosen = 2;
    EXPECT_TRUE(dialog->PrepareStakeKind(kStakeBatterRail, 0)) << offset;
    // The stored side arrives as 0 in both runs; the offset of 3.5 changes whether the choice is
    // visible, not the value it starts from.
    EXPECT_EQ(dialog->sideShown, 0) << "\"IsLeft\"";
    EXPECT_EQ(dialog->sideHidden, hidden) << offset;
    file.Reload();
    // Starts at the value that has to change, so a load that leaves it alone fails the check
    // below.
    bool isLeft = true;
    SlopeSetting cut, fill;
    LoadRoadSlopes(isLeft, cut, fill);
    EXPECT_FALSE(isLeft) << "written back";
    EXPECT_DOUBLE_EQ(fill.slope, 0.25);
    EXPECT_DOUBLE_EQ(dialog->m_slope.fillSlope, 0.25);
  }
}

TEST_F(RoadStakeChoicesTest, ACancelledTieChoiceWithoutATieMarksNoTarget) {
  road.sections = {40};
  auto dialog = Dialog(kStakeBatterRail);
  // No dialog answers are queued, so the tie choice is cancelled as soon as it is asked.
  dialog->stations = {40};
  EXPECT_FALSE(dialog->PrepareStakeKind(kStakeBatterRail, 0));
  EXPECT_EQ(dialog->asked, (std::vector<std::string>{"tie slope"}));
  EXPECT_NE(dialog->m_flags & CFSStakeoutRoadwayDlg::kNoTarget, 0u);
}

TEST_F(RoadStakeChoicesTest, TheIntervalModeStartTakesThePositionsStationWithinTheRoad) {
  // On the road x 1050 is station 150. Off it the station is held to the nearer end: 1150 would be
  // 250 and becomes 200, 850 would be -50 and becomes 0, and no feature is asked for. In the last
  // row 150 has no section; the start still succeeds, but a message appears and interval mode
  // drops from 1 to 0.
  struct Case {
    const char* what;
    std::vector<double> sections;
    bool everyStation;
    double positionX;
    bool featureChosen, result;
    double station;
    int intervalModeAfter;
    bool featureAsked, noSectionMessage;
  } cases[] = {
      {"on the road: the feature chosen there", {}, true, 1050, true, true, 150, 1, true, false},
      {"the feature not chosen: the dialog does not open", {}, true, 1050, false, false, 150, 1, true, false},
      {"off the road past its end", {0, 200}, false, 1150, true, true, 200, 1, false, false},
      {"off the road before its start", {0, 200}, false, 850, true, true, 0, 1, false, false},
      {"no section there: station mode", {0, 200}, false, 1050, true, true, 150, 0, false, true},
  };
  for (const Case& c : cases) {
    gAllSites.Stakeout.IntervalMode = 1;
    road.sections = c.sections;
    road.everyStation = c.everyStation;
    const CLocation position(c.positionX, 2001, 10.2);
    GetGlobalMap().UpdateCurrentPosition(position, true, 0.0);
    auto dialog = Dialog(kStakeRoadFeature);
    dialog->featureChosen = c.featureChosen;
    // The driver keeps the texts from earlier rows, so each row counts from where it began.
    const std::size_t before = driver.messageBoxTexts().size();
    // An answer is queued just for the row that raises a box, so none is left over for another
    // row.
    if (c.noSectionMessage) driver.AnswerMessageBoxes({IDOK});
    EXPECT_EQ(dialog->StartAtPosition(position), c.result) << c.what;
    EXPECT_DOUBLE_EQ(dialog->m_reference.station, c.station) << c.what;
    EXPECT_EQ(dialog->GetIntervalMode(), c.intervalModeAfter) << c.what;
    EXPECT_EQ(!dialog->featureSections.empty(), c.featureAsked) << c.what;
    EXPECT_EQ(driver.messageBoxTexts().size(), before + (c.noSectionMessage ? 1 : 0)) << c.what;
    // The count check above does not stop the test when it fails, so the size is tested again
    // before back() is read.
    if (c.noSectionMessage && driver.messageBoxTexts().size() > before) {
      EXPECT_EQ(driver.messageBoxTexts().back(), LoadResString(6771)) << c.what;
    }
  }
}

TEST_F(RoadStakeChoicesTest, TheIntervalModeStartIsForIntervalModeOnly) {
  // There is a section everywhere and the position is one that works in interval mode, which
  // leaves the fixture's mode 0 as the reason for the refusal.
  road.everyStation = true;
  auto dialog = Dialog(kStakeRoadFeature);
  EXPECT_FALSE(dialog->StartAtPosition(CLocation(1050, 2001, 10.2)));
  EXPECT_TRUE(dialog->featureSections.empty());
}

}  // namespace
