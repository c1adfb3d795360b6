// The roadway dialog's station keys: one staking interval on or back within the road, nothing in
// interval mode, without an interval or for the plain '=' key, and a road feature found again at
// the new station (or chosen again by the operator where it is lost).

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/geometry/alignment/AlignmentDialogs.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/RoadFeatureModeDlgs.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/roadstake/SlopeOrElevationDlg.h"
#include "app/roadstake/TieSlopeDlg.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

using namespace marvek::roadstake::testing;

// Stands in for the operator: a dialog the roadway dialog would open is answered in code, through
// the record both sides share, so no window has to be driven.
class KeysDlg : public CFSStakeoutRoadwayDlg {
 public:
  bool RoadHasCrossSections() override { return true; }
  // The stake offset location mode answered: the offset changed on the shared record.
  INT_PTR RunChoiceDialog(CDialog& dialog) override {
    // This is assigned on each run, so it tells about the last dialog opened and not about earlier
    // ones.
    offsetModeRun = dynamic_cast<CFSSelectRoadFeatureOffsetModeDlgs*>(&dialog) != nullptr;
    // The section has to be noted while the dialog counts as open, because the shared one is
    // released once it closes. The pointer serves for comparison only and holds no reference.
    sharedSection = marvek::roadstake::Shared().crossSection.Get();
    marvek::roadstake::Shared().selection->horizontalOffset = 1.5;
    return IDOK;
  }
  bool offsetModeRun = false;
  const CRoadXSection* sharedSection = nullptr;
  using CFSStakeoutRoadwayDlg::m_reference;
};

// Gives each test a road with a staking interval of 20 in station mode. The roading alignment is a
// global, so it is created before its interval can be set and released again at the end.
class RoadStakeKeysTest : public marvek::testing::DialogTest {
 protected:
  RoadStakeKeysTest() {
    ResetAllSitesSettings();
    gAllSites.Stakeout.IntervalMode = 0;
    CreateRoadingAlignment();
    GetRoadingAlignment()->SetStakingInterval(20);
    road.everyStation = true;
  }
  ~RoadStakeKeysTest() override {
    ReleaseRoadingAlignment();
    GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue));
    ResetAllSitesSettings();
  }
  // The point handed to MoveToStation has to agree with the station, and on this road x is 900
  // plus the station: station 100 lies at x = 1000. The feature is node 5, 2 m off the centre
  // line, so its target has y = 2002.
  std::unique_ptr<KeysDlg> Dialog(double station) {
    auto dialog = std::make_unique<KeysDlg>();
    dialog->SetStakeKind(kStakeRoadFeature);
    dialog->m_featureSettings = new CStakeoutFeatureSettingItems;
    dialog->m_featureSettings->featureNode = Node(5, 2, 10.04);
    dialog->MoveToStation(station, 0.0, CLocation(900 + station, 2000), kNullValue);
    return dialog;
  }

  SettingsKeeper settings;
  TestRoad road;
};

TEST_F(RoadStakeKeysTest, TheStationKeysStepOneIntervalWithinTheRoad) {
  struct Case {
    const char* what;
    double from;
    unsigned key;
    // The step is cut off at the ends of the road: 195 + 20 = 215 becomes 200, and 5 - 20 = -15
    // becomes 0. The step is one interval from the current station, not to the next multiple of
    // it.
    double to;
  } cases[] = {
      {"on", 100, VK_ADD, 120},
      {"back", 100, VK_SUBTRACT, 80},
      {"the other minus key", 100, VK_OEM_MINUS, 80},
      {"past the end: the end", 195, VK_ADD, 200},
      {"at the end it stays", 200, VK_ADD, 200},
      {"before the start: the start", 5, VK_SUBTRACT, 0},
      {"the plain '=' key does nothing", 100, VK_OEM_PLUS, 100},
  };
  for (const Case& c : cases) {
    auto dialog = Dialog(c.from);
    // The key counts as handled even where it changes nothing, as at the end of the road or for
    // '='.
    EXPECT_TRUE(dialog->OnKey(c.key, 0, 0)) << c.what;
    EXPECT_DOUBLE_EQ(dialog->m_reference.station, c.to) << c.what;
    EXPECT_NEAR(dialog->m_stakeTarget.x, 900 + c.to, 1e-9) << c.what << ": the feature's node at the station";
    EXPECT_NEAR(dialog->m_stakeTarget.y, 2002, 1e-9) << c.what;
    // The busy count must be back at zero after a key, whichever way it ended; while it is raised,
    // positions are dropped.
    EXPECT_EQ(dialog->m_busyCount, 0) << c.what;
  }
}

TEST_F(RoadStakeKeysTest, NoStepInIntervalModeOrWithoutAnInterval) {
  // An interval this small counts as none. The exact comparison below would notice even a step of
  // 0.00005.
  GetRoadingAlignment()->SetStakingInterval(0.00005);
  auto withoutInterval = Dialog(100);
  withoutInterval->OnKey(VK_ADD, 0, 0);
  EXPECT_DOUBLE_EQ(withoutInterval->m_reference.station, 100);
  // A usable interval is restored first, so that only the mode can be what stops the second step.
  GetRoadingAlignment()->SetStakingInterval(20);
  gAllSites.Stakeout.IntervalMode = 1;
  auto interval = Dialog(100);
  interval->OnKey(VK_ADD, 0, 0);
  EXPECT_DOUBLE_EQ(interval->m_reference.station, 100);
}

// The operator's answers where the feature is lost: the feature action menu, the feature mode
// (a new feature node, 6), the offset location mode and the station choice.
class LostFeatureDlg : public KeysDlg {
 public:
  // Hands out the scripted answers in order. As the cases show, 0 chooses the feature again, a
  // negative answer is a cancelled menu, and 1 takes another station in station mode or sets the
  // feature aside in interval mode.
  int AskFeatureAction() override {
    ++asked;
    // An exhausted script answers 0, which leads to the feature mode and so ends the questions.
    // One question too many then shows in the count instead of looping.
    if (answers.empty()) return 0;
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  INT_PTR RunChoiceDialog(CDialog& dialog) override {
    // Only the offset location mode is passed on to the base class. Any other dialog counts as the
    // feature mode and is answered with node 6.
    if (dynamic_cast<CFSSelectRoadFeatureOffsetModeDlgs*>(&dialog)) return KeysDlg::RunChoiceDialog(dialog);
    ++featureModeRuns;
    marvek::roadstake::Shared().selection->featureNode = Node(6, 4, 10);
    return IDOK;
  }
  // Offers station 140 at most once. The offer is withdrawn when taken, so a second request is
  // refused like a cancelled choice, yet it is still counted.
  bool RunStationChoice(double& station, double& offset, CLocation& point) override {
    ++stationChoices;
    if (!stationOffered) return false;
    stationOffered = false;
    station = 140;
    offset = 0;
    point = CLocation(1040, 2000);
    return true;
  }
  std::vector<int> answers;
  bool stationOffered = true;
  int asked = 0, featureModeRuns = 0, stationChoices = 0;
};

// StepToStation must not end on a station without a feature. It keeps asking until a feature is
// chosen or a station that has the old one is taken, and the counters prove which way it went.
TEST_F(RoadStakeKeysTest, AFeatureLostAtAStationInStationModeIsChosenAgainOrAnotherStationTaken) {
  struct Case {
    const char* what;
    std::vector<int> answers;
    bool stationOffered;
    // For the last case the menu answers 1, the station choice is refused, the menu is asked again
    // and answers 0, and the feature mode supplies node 6. That makes two questions, one feature
    // mode and one station choice, with the target at 2000 + 4 = 2004.
    int asked, featureModeRuns, stationChoices;
    double station;
    int node;
    double targetY;
  } cases[] = {
      {"chosen again", {0}, true, 1, 1, 0, 120, 6, 2004},
      {"a cancelled menu is asked again", {-1, 0}, true, 2, 1, 0, 120, 6, 2004},
      {"another station that has the feature", {1}, true, 1, 0, 1, 140, 5, 2002},
      {"a cancelled station choice asks again", {1, 0}, false, 2, 1, 1, 120, 6, 2004},
  };
  SharedScope shared(nullptr);
  // At station 120 node 5 is not found, while node 6 still is; the dialog therefore starts at 100,
  // where its feature exists.
  road.lost = {120};
  for (const Case& c : cases) {
    auto dialog = std::make_unique<LostFeatureDlg>();
    dialog->SetStakeKind(kStakeRoadFeature);
    dialog->m_featureSettings = new CStakeoutFeatureSettingItems;
    dialog->m_featureSettings->featureNode = Node(5, 2, 10.04);
    dialog->MoveToStation(100, 0.0, CLocation(1000, 2000), kNullValue);
    dialog->answers = c.answers;
    dialog->stationOffered = c.stationOffered;
    EXPECT_TRUE(dialog->StepToStation(120, CLocation(1020, 2000))) << c.what;
    EXPECT_EQ(dialog->asked, c.asked) << c.what;
    EXPECT_EQ(dialog->featureModeRuns, c.featureModeRuns) << c.what;
    EXPECT_EQ(dialog->stationChoices, c.stationChoices) << c.what;
    EXPECT_DOUBLE_EQ(dialog->m_reference.station, c.station) << c.what;
    ASSERT_TRUE(dialog->m_featureSettings->featureNode) << c.what;
    EXPECT_EQ(dialog->m_featureSettings->featureNode->nodeId, c.node) << c.what;
    EXPECT_NEAR(dialog->m_stakeTarget.x, 900 + c.station, 1e-9) << c.what;
    EXPECT_NEAR(dialog->m_stakeTarget.y, c.targetY, 1e-9) << c.what;
    EXPECT_EQ(dialog->m_busyCount, 0) << c.what;
  }
}

// Losing only the base node leaves the feature itself usable, so the operator is asked for a new
// offset location and not for a new feature.
TEST_F(RoadStakeKeysTest, AFeatureWhoseBaseNodeIsLostOpensTheOffsetLocationMode) {
  SharedScope shared(nullptr);
  road.lost = {120};
  auto dialog = std::make_unique<LostFeatureDlg>();
  dialog->SetStakeKind(kStakeRoadFeature);
  dialog->m_featureSettings = new CStakeoutFeatureSettingItems;
  dialog->m_featureSettings->featureNode = Node(6, 4, 10, u"EPR");
  dialog->m_featureSettings->baseNode = Node(5, 2, 10.04);
  // Moving does not ask anything by itself. The questions come from ValidateFeatureSelection,
  // which is called after the move.
  dialog->MoveToStation(120, 0.0, CLocation(1020, 2000), kNullValue);
  EXPECT_TRUE(dialog->ValidateFeatureSelection(true));
  EXPECT_TRUE(dialog->offsetModeRun);
  EXPECT_EQ(dialog->asked, 0) << "no feature action: the feature is there";
  ASSERT_TRUE(dialog->m_featureSettings->featureNode);
  EXPECT_EQ(dialog->m_featureSettings->featureNode->nodeId, 6);
  EXPECT_DOUBLE_EQ(dialog->m_featureSettings->horizontalOffset, 1.5) << "the operator's offset taken";
}

// No station is marked as lost here: the tie is lost because its hinge at offset 3 belongs to no
// node of the section. The feature node stays, so the feature action menu is not needed.
TEST_F(RoadStakeKeysTest, AnOperatorsTieLostAtAStationTakesItsProjectionWithIt) {
  SharedScope shared(nullptr);
  auto dialog = std::make_unique<LostFeatureDlg>();
  dialog->SetStakeKind(kStakeRoadFeature);
  dialog->m_featureSettings = new CStakeoutFeatureSettingItems;
  CStakeoutFeatureSettingItems& r = *dialog->m_featureSettings;
  r.featureNode = Node(6, 4, 10, u"EPR");
  r.projectionType = kProjectAdjacent;
  r.firstProjection = Segment(u"Right Segment", {Node(6, 4, 10, u"EPR"), Node(7, 7, 11)}, true);
  // Hinged where no node of the section lies.
  r.tie = new CRoadTie(nullptr, nullptr, 1, 0, Node(-1, 3.0, 10.5));
  dialog->MoveToStation(100, 0.0, CLocation(1000, 2000), kNullValue);
  // Counting from the boxes seen so far keeps the check below at exactly one new message.
  const std::size_t before = driver.messageBoxTexts().size();
  // The answer has to be queued first, because the box opens and waits inside the validation.
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_TRUE(dialog->ValidateFeatureSelection(true));
  ASSERT_EQ(driver.messageBoxTexts().size(), before + 1);
  EXPECT_EQ(driver.messageBoxTexts().back(), LoadResString(7427)) << "the projection is to be defined again";
  EXPECT_TRUE(dialog->offsetModeRun);
  EXPECT_EQ(dialog->asked, 0);
  EXPECT_FALSE(dialog->m_featureSettings->tie) << "the tie is gone";
}

// Three validations on one dialog: the first asks and sets the feature aside, the second at the
// same station stays silent, and the third at a station with the feature restores it. The question
// count must stay at 1 throughout.
TEST_F(RoadStakeKeysTest, InIntervalModeALostFeatureSetAsideComesBackAtAStationThatHasIt) {
  SharedScope shared(nullptr);
  gAllSites.Stakeout.IntervalMode = 1;
  road.lost = {120};
  auto dialog = std::make_unique<LostFeatureDlg>();
  dialog->SetStakeKind(kStakeRoadFeature);
  dialog->m_featureSettings = new CStakeoutFeatureSettingItems;
  dialog->m_featureSettings->featureNode = Node(5, 2, 10.04);
  // There is a single answer on purpose. A second question would raise the count to 2 and fail the
  // checks.
  dialog->answers = {1};
  dialog->MoveToStation(120, 0.0, CLocation(1020, 2000), kNullValue);
  EXPECT_TRUE(dialog->ValidateFeatureSelection(true));
  EXPECT_EQ(dialog->asked, 1);
  EXPECT_TRUE(dialog->m_intervalSettingsActive) << "set aside";
  EXPECT_FALSE(dialog->m_featureSettings->featureNode);
  EXPECT_FALSE(dialog->m_stakeTarget.IsValid()) << "nothing to stake here";

  EXPECT_TRUE(dialog->ValidateFeatureSelection(true)) << "still lost: no question";
  EXPECT_EQ(dialog->asked, 1);
  EXPECT_TRUE(dialog->m_intervalSettingsActive);

  // Node 5 is found at station 140, but it only becomes current again through the validation after
  // the move.
  dialog->MoveToStation(140, 0.0, CLocation(1040, 2000), kNullValue);
  EXPECT_TRUE(dialog->ValidateFeatureSelection(true));
  EXPECT_EQ(dialog->asked, 1);
  EXPECT_FALSE(dialog->m_intervalSettingsActive) << "current again";
  ASSERT_TRUE(dialog->m_featureSettings->featureNode);
  // The remembered node returns, not the node 6 that the feature mode would have supplied.
  EXPECT_EQ(dialog->m_featureSettings->featureNode->nodeId, 5);
  EXPECT_NEAR(dialog->m_stakeTarget.x, 1040, 1e-9);
  EXPECT_NEAR(dialog->m_stakeTarget.y, 2002, 1e-9);
}

// The staking interval dialog answered: the interval it proposes and the one the operator keys.
class IntervalDlg : public KeysDlg {
 public:
  // Notes what the interval dialog was opened with before confirming it unchanged. Any other
  // dialog is cancelled, so the shared selection is not touched.
  INT_PTR RunChoiceDialog(CDialog& dialog) override {
    auto* interval = dynamic_cast<CFSStakingIntervalDlg*>(&dialog);
    if (!interval) return IDCANCEL;
    proposed = interval->m_interval;
    // This is read while the dialog counts as open, since the count has dropped to zero again by
    // the time OnKey returns.
    busy = m_busyCount;
    return IDOK;
  }
  // A null value here means that the interval dialog was not opened.
  double proposed = kNullValue;
  int busy = 0;
};

TEST_F(RoadStakeKeysTest, KeyFourSetsTheRoadsStakingIntervalOutsideIntervalMode) {
  struct Case {
    const char* what;
    int intervalMode;
    bool shown;
  } cases[] = {{"station mode", 0, true}, {"interval mode: nothing", 1, false}};
  for (const Case& c : cases) {
    gAllSites.Stakeout.IntervalMode = c.intervalMode;
    IntervalDlg dialog;
    EXPECT_TRUE(dialog.OnKey('4', 0, 0)) << c.what;
    EXPECT_EQ(IsValidValue(dialog.proposed), c.shown) << c.what;
    if (c.shown) {
      EXPECT_DOUBLE_EQ(dialog.proposed, 20) << c.what << ": the road's own interval";
      EXPECT_EQ(dialog.busy, 1) << c.what << ": positions dropped while it is open";
    }
    EXPECT_EQ(dialog.m_busyCount, 0) << c.what;
  }
}

// The option menu by stake kind and road: the texts of its items, each item pressing the number
// key of its place (from 1), '4' and '5' off in interval mode.
class MenuDlg : public KeysDlg {
 public:
  bool RoadHasCrossSections() override { return sections; }
  bool sections = true;
};

// The first five items are common to all stake kinds and the extra ones follow, so the extras take
// the keys from '6' on. Inserting a common item would move them to other keys.
TEST_F(RoadStakeKeysTest, TheOptionMenuFollowsTheStakeKindAndTheRoad) {
  struct Case {
    const char* what;
    int kind;
    bool sections;
    std::vector<UINT> extra;
  } cases[] = {
      {"a feature", kStakeRoadFeature, true, {6744, 7415}},
      {"a tie slope", kStakeBatterRail, true, {6743}},
      {"the side slope of a road without cross-sections", kStakeBatterRail, false, {15506, 15507}},
      {"the surface", kStakeRoadSurface, true, {}},
      {"the surface of a road without cross-sections", kStakeRoadSurface, false, {7121}},
  };
  for (const Case& c : cases) {
    for (int mode : {0, 1}) {
      gAllSites.Stakeout.IntervalMode = mode;
      MenuDlg dialog;
      dialog.sections = c.sections;
      dialog.SetStakeKind(c.kind);
      std::vector<CFSCorvaneMenuItem> items;
      dialog.FillOptionMenu(items);
      std::vector<UINT> texts = {5096, 6323, 6578, 15050, 6344};
      texts.insert(texts.end(), c.extra.begin(), c.extra.end());
      // The sizes have to agree before the loop indexes both lists, hence an assertion that stops
      // the test.
      ASSERT_EQ(items.size(), texts.size()) << c.what;
      for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(items[i].text, LoadResString(texts[i])) << c.what << " item " << i;
        // Places 3 and 4 counted from zero are the keys '4' and '5', the only items switched off
        // in interval mode; the extras stay available.
        EXPECT_EQ(items[i].enabled, mode == 0 || (i != 3 && i != 4)) << c.what << " item " << i << " mode " << mode;
      }
    }
  }
}

// Keys 6 and 7 of the side slope and the surface: the dialogs they open, all cancelled.
class SlopeKeysDlg : public MenuDlg {
 public:
  // The alignment slope is recognised by exclusion: whatever is neither of the two named dialogs
  // is recorded as such.
  INT_PTR RunChoiceDialog(CDialog& dialog) override {
    if (dynamic_cast<CFSSelectTieSlopeDlg*>(&dialog)) opened.push_back("tie slope");
    else if (dynamic_cast<CFSSelectSurfaceSlopeOrElevationDlg*>(&dialog)) opened.push_back("slope or elevation");
    else opened.push_back("alignment slope");
    return IDCANCEL;
  }
  std::vector<std::string> opened;
};

// The keys agree with the option menu: a key opens a dialog only where the menu has an item in
// that place. The side slope without cross-sections has two extras and so both keys, while the
// surface without them has one and no key 7.
TEST_F(RoadStakeKeysTest, KeysSixAndSevenChooseTheSlopeOfTheSideSlopeOrTheSurface) {
  struct Case {
    const char* what;
    int kind;
    bool sections;
    unsigned key;
    std::vector<std::string> opened;
  } cases[] = {
      {"the tie slope again", kStakeBatterRail, true, '6', {"tie slope"}},
      {"the alignment's slope again", kStakeBatterRail, false, '6', {"alignment slope"}},
      {"the slope or elevation of the side slope", kStakeBatterRail, false, '7', {"slope or elevation"}},
      {"a road with cross-sections: no slope or elevation", kStakeBatterRail, true, '7', {}},
      {"the surface's slope or elevation", kStakeRoadSurface, false, '6', {"slope or elevation"}},
      {"the surface of a road with cross-sections: nothing", kStakeRoadSurface, true, '6', {}},
      {"the surface: no key 7", kStakeRoadSurface, false, '7', {}},
  };
  for (const Case& c : cases) {
    SlopeKeysDlg dialog;
    dialog.sections = c.sections;
    dialog.SetStakeKind(c.kind);
    dialog.MoveToStation(100, 0.0, CLocation(1000, 2000), kNullValue);
    EXPECT_TRUE(dialog.OnKey(c.key, 0, 0)) << c.what;
    EXPECT_EQ(dialog.opened, c.opened) << c.what;
    // A cancelled dialog has to give back the busy count just as a confirmed one does.
    EXPECT_EQ(dialog.m_busyCount, 0) << c.what;
  }
}

// The feature mode answered with a feature node and a base node.
class SideDlg : public KeysDlg {
 public:
  // Both nodes are written each time, so a case without a base node stores a null one.
  INT_PTR RunChoiceDialog(CDialog&) override {
    marvek::roadstake::Shared().selection->featureNode = feature;
    marvek::roadstake::Shared().selection->baseNode = base;
    return IDOK;
  }
  ZtRefPtr<CRoadXSectionNode> feature, base;
};

TEST_F(RoadStakeKeysTest, AFeatureChosenInTheModeSetsTheSideOfTheStake) {
  struct Case {
    const char* what;
    double featureOffset;
    bool withBase;
    double baseOffset;
    // The side is 2 on the right and 0 on the left. An offset of -0.00005 is taken as the centre
    // line and counts as right, and a base node overrides the feature: feature at 2 with base at
    // -4 gives 0.
    int side;
  } cases[] = {
      {"a feature on the right", 2, false, 0, 2},
      {"a feature on the left", -2, false, 0, 0},
      {"on the centre line: right", -0.00005, false, 0, 2},
      {"the base node decides", 2, true, -4, 0},
  };
  SharedScope shared(nullptr);
  for (const Case& c : cases) {
    auto dialog = std::make_unique<SideDlg>();
    dialog->SetStakeKind(kStakeRoadFeature);
    dialog->m_featureSettings = new CStakeoutFeatureSettingItems;
    dialog->MoveToStation(100, 0.0, CLocation(1000, 2000), kNullValue);
    // This starts from a side that no case expects, so a side left unset would be noticed.
    dialog->m_slope.side = 1;
    dialog->feature = Node(9, c.featureOffset, 10);
    if (c.withBase) dialog->base = Node(8, c.baseOffset, 10);
    EXPECT_TRUE(dialog->RunSelectRoadFeatureMode()) << c.what;
    EXPECT_EQ(dialog->m_slope.side, c.side) << c.what;
  }
}

// Follows the shared record through one key press: it is filled with the target's section, changed
// by the dialog, copied back on OK and released.
TEST_F(RoadStakeKeysTest, KeySevenRedefinesTheStakeOffsetLocationOfTheFeature) {
  SharedScope shared(nullptr);
  auto dialog = Dialog(100);
  EXPECT_TRUE(dialog->OnKey('7', 0, 0));
  EXPECT_TRUE(dialog->offsetModeRun);
  EXPECT_EQ(dialog->sharedSection, dialog->m_crossSection.Get()) << "on the target's section";
  EXPECT_DOUBLE_EQ(dialog->m_featureSettings->horizontalOffset, 1.5) << "taken back on OK";
  EXPECT_FALSE(marvek::roadstake::Shared().crossSection) << "released at once";
  // The feature's 2 plus the offset of 1.5 puts the target 3.5 from the centre line at 2000.
  EXPECT_NEAR(dialog->m_stakeTarget.y, 2003.5, 1e-9) << "1.5 further from the centre line";
}

}  // namespace
