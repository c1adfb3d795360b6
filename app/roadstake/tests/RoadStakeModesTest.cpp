// The roadway dialog's title-bar choices: station mode that cannot be prepared keeps interval
// mode, another stake kind that cannot be prepared puts everything back, and a road feature
// needs cross-sections.

#include <gtest/gtest.h>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

using namespace marvek::roadstake::testing;

// Replaces the two steps that would ask the operator, the preparation and the stake settings, by
// switches, and records each call so that a test can check its arguments and whether it happened
// at all.
class ModesDlg : public CFSStakeoutRoadwayDlg {
 public:
  bool RoadHasCrossSections() override { return sections; }
  bool PrepareStakeKind(int kind, int intervalMode) override {
    // The request is recorded before the outcome is decided, so a refused preparation is seen as
    // well.
    prepared.emplace_back(kind, intervalMode);
    // A successful preparation leaves its trace in the reference station, 140 instead of the 100
    // each dialog starts with.
    if (prepares) MoveToStation(140, 0.0, CLocation(1040, 2000), kNullValue);
    return prepares;
  }
  bool OfferStakeSettings(bool gradeMarking) override {
    offered.push_back(gradeMarking);
    return settingsConfirmed;
  }
  bool sections = true, prepares = true, settingsConfirmed = true;
  std::vector<std::pair<int, int>> prepared;
  std::vector<bool> offered;
};

class RoadStakeModesTest : public marvek::testing::DialogTest {
 protected:
  RoadStakeModesTest() {
    ResetAllSitesSettings();
    road.everyStation = true;
  }
  ~RoadStakeModesTest() override { ResetAllSitesSettings(); }
  // No stake kind is set, so the dialog keeps the road feature it starts with. The setting is
  // written before the dialog is made.
  std::unique_ptr<ModesDlg> Dialog(int interval) {
    gAllSites.Stakeout.IntervalMode = interval;
    auto dialog = std::make_unique<ModesDlg>();
    dialog->m_featureSettings = new CStakeoutFeatureSettingItems;
    dialog->m_featureSettings->featureNode = Node(5, 2, 10.04);
    dialog->MoveToStation(100, 0.0, CLocation(1000, 2000), kNullValue);
    return dialog;
  }
  SettingsKeeper settings;
  TestRoad road;
};

// Going to station mode depends on the preparation, so both outcomes are tried. Going to interval
// mode needs none and must not ask for one.
TEST_F(RoadStakeModesTest, StationModeThatCannotBePreparedKeepsIntervalMode) {
  for (bool prepares : {false, true}) {
    auto dialog = Dialog(1);
    dialog->prepares = prepares;
    EXPECT_EQ(dialog->ChangeIntervalModeTo(0), prepares);
    // The list holds exactly one entry, so the preparation runs once, for the current stake kind
    // and the mode being entered.
    EXPECT_EQ(dialog->prepared, (std::vector<std::pair<int, int>>{{kStakeRoadFeature, 0}}));
    EXPECT_EQ(dialog->GetIntervalMode(), prepares ? 0 : 1);
    EXPECT_EQ(gAllSites.Stakeout.IntervalMode, prepares ? 0 : 1) << "the setting follows";
  }
  auto toInterval = Dialog(0);
  EXPECT_TRUE(toInterval->ChangeIntervalModeTo(1));
  EXPECT_EQ(toInterval->GetIntervalMode(), 1);
  EXPECT_TRUE(toInterval->prepared.empty());
}

TEST_F(RoadStakeModesTest, AStakeKindThatCannotBePreparedPutsEverythingBack) {
  auto dialog = Dialog(0);
  dialog->m_tie = new CRoadTie(nullptr, nullptr, 1, 0, false);
  // The bare pointers are kept to check that the very same ties come back, not equal copies.
  const CRoadTie* tie = dialog->m_tie.Get();
  dialog->m_pendingTie = new CRoadTie(nullptr, nullptr, 0, 0, false);
  const CRoadTie* kept = dialog->m_pendingTie.Get();
  // The flag belongs to the pending tie and has to be restored along with it.
  dialog->m_flags |= CFSStakeoutRoadwayDlg::kTakePendingTie;
  dialog->prepares = false;
  EXPECT_FALSE(dialog->ChangeStakeKindTo(kStakeRoadSurface));
  EXPECT_EQ(dialog->GetStakeKind(), kStakeRoadFeature);
  // The stub moves only when it succeeds, so 100 here and 140 after the second attempt tell the
  // two outcomes apart.
  EXPECT_DOUBLE_EQ(dialog->m_reference.station, 100);
  EXPECT_EQ(dialog->m_tie.Get(), tie);
  EXPECT_EQ(dialog->m_pendingTie.Get(), kept) << "the kept tie";
  EXPECT_NE(dialog->m_flags & CFSStakeoutRoadwayDlg::kTakePendingTie, 0u);
  EXPECT_EQ(dialog->m_busyCount, 0);
  // The second attempt uses the same dialog, which proves that the failed one left it able to
  // change.
  dialog->prepares = true;
  EXPECT_TRUE(dialog->ChangeStakeKindTo(kStakeRoadSurface));
  EXPECT_EQ(dialog->GetStakeKind(), kStakeRoadSurface);
  EXPECT_DOUBLE_EQ(dialog->m_reference.station, 140);
}

TEST_F(RoadStakeModesTest, ARoadFeatureNeedsCrossSections) {
  auto dialog = Dialog(0);
  // The dialog starts on a road feature, so it is first moved to another kind to make the change a
  // real one.
  dialog->SetStakeKind(kStakeRoadSurface);
  dialog->sections = false;
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(dialog->ChangeStakeKindTo(kStakeRoadFeature));
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(7120));
  EXPECT_EQ(dialog->GetStakeKind(), kStakeRoadSurface);
  // The refusal comes before the preparation: the operator sees one message and nothing else is
  // started.
  EXPECT_TRUE(dialog->prepared.empty());
}

TEST_F(RoadStakeModesTest, TheTitleBarNamesTheStakeKind) {
  // The unsigned suffixes give all pairs one type, which the braced list needs for its type to be
  // deduced.
  for (const auto& [kind, text] : {std::pair{kStakeRoadFeature, 6825u}, std::pair{kStakeRoadSurface, 6745u},
                                   std::pair{kStakeBatterRail, 6622u}}) {
    auto dialog = Dialog(0);
    dialog->SetStakeKind(kind);
    EXPECT_EQ(dialog->m_titleBar.m_menuButton.m_text, LoadResString(text)) << kind;
  }
}

TEST_F(RoadStakeModesTest, AnotherStakeKindAsksTheStakeSettingsFirst) {
  struct Case {
    const char* what;
    int kind;
    // The first flag is the answer given in the settings, the second the expected outcome, and the
    // third whether the settings are to include grade marking, which here goes with the surface
    // but not with the side slope.
    bool confirmed, changed, gradeMarking;
  } cases[] = {
      {"the surface with its grade marks", kStakeRoadSurface, true, true, true},
      {"the side slope without them", kStakeBatterRail, true, true, false},
      {"settings cancelled: nothing changes", kStakeRoadSurface, false, false, true},
  };
  for (const Case& c : cases) {
    auto dialog = Dialog(0);
    dialog->settingsConfirmed = c.confirmed;
    EXPECT_EQ(dialog->ChangeStakeKindTo(c.kind), c.changed) << c.what;
    // This compares with a list of one element, so the settings are offered exactly once.
    EXPECT_EQ(dialog->offered, std::vector<bool>{c.gradeMarking}) << c.what;
    // Cancelled settings end the change before anything is prepared, so there is nothing to put
    // back.
    EXPECT_EQ(dialog->prepared.empty(), !c.confirmed) << c.what;
    EXPECT_EQ(dialog->GetStakeKind(), c.changed ? c.kind : kStakeRoadFeature) << c.what;
  }
}

}  // namespace
