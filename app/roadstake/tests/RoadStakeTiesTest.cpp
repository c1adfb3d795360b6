// The side slope's tie from station to station: found again by its name, an operator's tie
// carried to the next section at its hinge, and what the operator is asked where the tie is gone
// (the menus by mode, the refusal on a section of too few nodes, the kept tie found or lost, the
// tie mode run again while it leaves no tie).

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/roadstake/TieSlopeDlg.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

using namespace marvek::roadstake::testing;

// A station's section without some of its design ties, or with fewer nodes than it has.
class TieSection : public StationSection {
 public:
  // A node count of 0 leaves the real count in force, and noTies takes the right tie away as well,
  // whatever noRightTie says.
  TieSection(double station, bool noTies, bool noRightTie, int nodeCount)
      : StationSection(station), m_noTies(noTies), m_noRightTie(noRightTie), m_nodeCount(nodeCount) {}
  // The base call comes first so that the list exists before it is thinned out. Filtering on each
  // call does no harm, as a second pass finds nothing more to remove. The caller gets the
  // section's own list and not a copy.
  ZtRefPtrArray<CRoadTie>& GetTies() override {
    StationSection::GetTies();
    Filter();
    return m_ties;
  }
  // A rebuild can bring the design ties back, so they are removed again before anyone sees the
  // list. The result is still that of the base.
  bool RebuildTies() override {
    const bool built = StationSection::RebuildTies();
    Filter();
    return built;
  }
  // Only the reported count shrinks; the nodes themselves stay in the section.
  int GetNodeCount() const override { return m_nodeCount > 0 ? m_nodeCount : StationSection::GetNodeCount(); }

 private:
  // The loop runs backwards because a removal shifts the entries behind it, which have been
  // visited already.
  void Filter() {
    for (std::intptr_t i = m_ties.GetSize() - 1; i >= 0; --i) {
      // A tie with a hinge node is the operator's own and stays even on a section without design
      // ties. The tie mode test depends on this.
      if (m_ties[i]->HasHingeNode()) continue;
      // The sign of the hinge offset tells the sides apart: the right tie hinges at 4, the left
      // one at -4.
      if (m_noTies || (m_noRightTie && m_ties[i]->GetHinge().x > 0)) m_ties.RemoveAt(i);
    }
  }
  bool m_noTies, m_noRightTie;
  int m_nodeCount;
};

class TieRoad : public TestRoad {
 public:
  TieRoad() { everyStation = true; }
  // Each call builds a new section with ties of its own, so a tie from one station is never the
  // same object as its counterpart at another. The station sets are read at the call, so a test
  // has to fill them before it moves the dialog.
  ZtRefPtr<CRoadCrossSection> GetCrossSectionAt(double station) const override {
    if (station < 0 || station > 200) return nullptr;
    return ZtRefPtr<CRoadCrossSection>(
        new TieSection(station, noTies.count(station) > 0, noRightTie.count(station) > 0, fewNodes ? 3 : 0));
  }
  std::set<double> noTies, noRightTie;
  // Applies at every station, unlike the two sets, and makes each section report three nodes.
  bool fewNodes = false;
};

struct Menu {
  UINT title, prompt;
  std::vector<UINT> items;
};

// The operator's answers scripted; an answer that runs out fails the test (and ends the loops
// that ask again).
class TiesDlg : public CFSStakeoutRoadwayDlg {
 public:
  bool RoadHasCrossSections() override { return true; }
  // The menu is recorded before an answer is taken, so it can be checked even if the answers run
  // out. Answers count from 1: 2 picks the second entry of items.
  int RunActionMenu(UINT title, UINT prompt, const std::vector<UINT>& items) override {
    menus.push_back(Menu{title, prompt, items});
    if (menuAnswers.empty()) throw std::runtime_error("the menu answers ran out");
    const int answer = menuAnswers.front();
    menuAnswers.pop_front();
    return answer;
  }
  // The dialog is never opened. A dialog of another type throws, so an unplanned question cannot
  // pass unnoticed.
  INT_PTR RunChoiceDialog(CDialog& dialog) override {
    auto* tieSlope = dynamic_cast<CFSSelectTieSlopeDlg*>(&dialog);
    if (!tieSlope) throw std::runtime_error("an unexpected dialog");
    ++tieSlopeRuns;
    if (tieSlopeAnswers.empty()) throw std::runtime_error("the tie slope answers ran out");
    const INT_PTR answer = tieSlopeAnswers.front();
    tieSlopeAnswers.pop_front();
    // OK without a selection would mean nothing, so the section's first tie is selected in place
    // of the operator's tap.
    if (answer == IDOK && !tieSlope->SelectedTie() && m_crossSection && !m_crossSection->GetTies().IsEmpty())
      tieSlope->SelectTie(m_crossSection->GetTies()[0]);
    return answer;
  }
  // The answer is a function because the tie mode returns more than OK or Cancel: it may also add
  // to the shared list of override ties. That list has to be in place before this is called.
  INT_PTR RunTieModeDialog() override {
    ++tieModeRuns;
    if (tieModeAnswers.empty()) throw std::runtime_error("the tie mode answers ran out");
    const auto answer = tieModeAnswers.front();
    tieModeAnswers.pop_front();
    return answer(*marvek::roadstake::Shared().overrideTies->ties);
  }
  // The question is counted and declined, which is why the cases that go to another station expect
  // false.
  bool RunStationChoice(double&, double&, CLocation&) override {
    ++stationQuestions;
    return false;
  }
  using CFSStakeoutRoadwayDlg::m_reference;

  std::vector<Menu> menus;
  std::deque<int> menuAnswers;
  std::deque<INT_PTR> tieSlopeAnswers;
  std::deque<std::function<INT_PTR(ZtRefPtrArray<CRoadTie>&)>> tieModeAnswers;
  int tieSlopeRuns = 0, tieModeRuns = 0, stationQuestions = 0;
};

// A tie the section does not have.
ZtRefPtr<CRoadTie> StrangeTie() {
  const auto link = [](int kind) {
    return Chain(ZtRefPtr<CRoadXSectionTieSegment>(new CRoadXSectionTieSegment(kind)), {Node(60, 4, 10), Node(61, 7, 11)});
  };
  ZtRefPtr<CRoadTie> tie(new CRoadTie(link(kFillTie), link(kCutTie), 1, 0, false));
  // No tie of the test sections bears this name, so a search by name has to fail.
  tie->name = u"Gone";
  return tie;
}

// The operator's tie hinged at node 5 (2, 10.04): a cut slope up to (5, 11.04).
ZtRefPtr<CRoadTie> OwnTie() {
  ZtRefPtr<CRoadXSectionTieSegment> cut =
      Chain(ZtRefPtr<CRoadXSectionTieSegment>(new CRoadXSectionTieSegment(kCutTie)), {Node(-1, 2, 10.04), Node(-1, 5, 11.04)});
  // The hinge is the road's inner node 5, where no design tie starts. There is no fill link, so
  // GetFirstLink returns the cut.
  ZtRefPtr<CRoadTie> tie(new CRoadTie(nullptr, cut, 1, 0, Node(5, 2, 10.04)));
  tie->name = CRoadTie::DefaultName();
  return tie;
}

class RoadStakeTiesTest : public marvek::testing::DialogTest {
 protected:
  RoadStakeTiesTest() {
    ResetAllSitesSettings();
    gAllSites.Stakeout.IntervalMode = 0;
    CreateRoadingAlignment();
  }
  ~RoadStakeTiesTest() override {
    // The shared selection is global and would outlive the test, so it is released here, before
    // the alignment goes.
    marvek::roadstake::ResetSharedSelection();
    ReleaseRoadingAlignment();
    ResetAllSitesSettings();
  }
  // The interval mode is set before the dialog exists and moves. After the move the section of the
  // station is loaded, so tests can use its ties at once.
  std::unique_ptr<TiesDlg> Dialog(double station, int intervalMode = 0) {
    gAllSites.Stakeout.IntervalMode = intervalMode;
    auto dialog = std::make_unique<TiesDlg>();
    dialog->SetStakeKind(kStakeBatterRail);
    dialog->MoveToStation(station, 0.0, CLocation(900 + station, 2000), kNullValue);
    return dialog;
  }
  // Messages are compared through their resource id, so a change of wording does not break the
  // tests.
  static CString Text(UINT id) { return LoadResString(id); }

  SettingsKeeper settings;
  TieRoad road;
};

// The section still has ties here, only not the one looked for. Interval mode swaps the second
// item, 46000 for another station, with 5064 for staking on without a tie, so answer 2 returns
// false in the one mode and true in the other.
TEST_F(RoadStakeTiesTest, ALostTieAsksTheOperatorByMode) {
  struct Case {
    const char* what;
    int intervalMode, answer;
    bool result;
    UINT secondItem;
    int tieSlopeRuns, stationQuestions;
    bool staysWithoutTie;
  } cases[] = {
      {"choose the tie again", 0, 1, true, 46000, 1, 0, false},
      {"another station", 0, 2, false, 46000, 0, 1, false},
      {"stake on without a tie (interval mode)", 1, 2, true, 5064, 0, 0, true},
  };
  for (const Case& c : cases) {
    auto dialog = Dialog(100, c.intervalMode);
    dialog->m_tie = StrangeTie();
    dialog->menuAnswers = {c.answer};
    // Queued for every case, but used only by the one that chooses the tie again; the run count
    // below shows which did.
    dialog->tieSlopeAnswers = {IDOK};
    EXPECT_EQ(dialog->ReselectCatchFeature(kStakeBatterRail, false, false), c.result) << c.what;
    ASSERT_EQ(dialog->menus.size(), 1u) << c.what;
    EXPECT_EQ(dialog->menus[0].title, 7956u) << c.what;
    EXPECT_EQ(dialog->menus[0].prompt, 7953u) << c.what;
    EXPECT_EQ(dialog->menus[0].items, (std::vector<UINT>{49000, c.secondItem})) << c.what;
    EXPECT_EQ(dialog->tieSlopeRuns, c.tieSlopeRuns) << c.what;
    EXPECT_EQ(dialog->stationQuestions, c.stationQuestions) << c.what;
    if (c.staysWithoutTie) {
      EXPECT_FALSE(dialog->m_tie) << c.what;
      // The lost tie is not dropped but kept as pending, and the two flags record that there is no
      // target for now and that the tie is to be taken up later. RestoreKeptTie starts from this
      // state.
      ASSERT_TRUE(dialog->m_pendingTie) << c.what;
      EXPECT_EQ(dialog->m_pendingTie->name, CString(u"Gone")) << c.what;
      EXPECT_EQ(dialog->m_flags & (CFSStakeoutRoadwayDlg::kNoTarget | CFSStakeoutRoadwayDlg::kTakePendingTie),
                CFSStakeoutRoadwayDlg::kNoTarget | CFSStakeoutRoadwayDlg::kTakePendingTie)
          << c.what;
    }
  }
}

// No answers are scripted, so a question asked by mistake would throw.
TEST_F(RoadStakeTiesTest, ATieFoundByItsNameIsTheNewSectionsOwnAndAsksNothing) {
  auto dialog = Dialog(100);
  ASSERT_TRUE(dialog->m_crossSection);
  dialog->m_tie = dialog->m_crossSection->GetTies()[1];
  // The name is copied before the move, which may replace the selected tie.
  const CString name = dialog->m_tie->name;
  dialog->MoveToStation(140, 0.0, CLocation(1040, 2000), kNullValue);
  EXPECT_TRUE(dialog->ReselectCatchFeature(kStakeBatterRail, false, false));
  EXPECT_TRUE(dialog->menus.empty());
  EXPECT_EQ(dialog->tieSlopeRuns, 0);
  ASSERT_TRUE(dialog->m_tie);
  EXPECT_EQ(dialog->m_tie->name, name);
  // Equal names would also hold for the old section's tie; comparing the objects proves that the
  // selection now belongs to the section at 140.
  EXPECT_EQ(dialog->m_crossSection->GetTies()[1], dialog->m_tie.Get()) << "the new section's tie";
  EXPECT_TRUE(dialog->RematchSelectedTie());
}

TEST_F(RoadStakeTiesTest, ASectionWithoutTiesAsksTheOtherMenu) {
  struct Case {
    const char* what;
    int intervalMode, answer;
    bool fewNodes, result;
    std::vector<int> messages;
  } cases[] = {
      {"the road's nodes on a section of three", 0, 1, true, false, {54}},
      {"stake on without a tie", 1, 3, false, true, {}},
      {"another station", 0, 3, false, false, {}},
  };
  // Set before the dialogs are made, because their move to station 100 fetches the section.
  road.noTies = {100};
  for (const Case& c : cases) {
    road.fewNodes = c.fewNodes;
    auto dialog = Dialog(100, c.intervalMode);
    dialog->m_tie = StrangeTie();
    dialog->menuAnswers = {c.answer};
    const std::size_t before = driver.messageBoxTexts().size();
    // One OK is queued for each expected message, so none where the case lists none.
    driver.AnswerMessageBoxes(std::vector<int>(c.messages.size(), IDOK));
    EXPECT_EQ(dialog->ReselectCatchFeature(kStakeBatterRail, false, false), c.result) << c.what;
    ASSERT_EQ(dialog->menus.size(), 1u) << c.what;
    EXPECT_EQ(dialog->menus[0].prompt, 6767u) << c.what;
    // Only the third item depends on the mode, so answer 3 stakes on in interval mode and
    // otherwise asks for another station.
    EXPECT_EQ(dialog->menus[0].items, (std::vector<UINT>{15510, 15511, c.intervalMode == 1 ? 5064u : 46000u}))
        << c.what;
    if (!c.messages.empty()) {
      ASSERT_EQ(driver.messageBoxTexts().size(), before + 1) << c.what;
      EXPECT_EQ(driver.messageBoxTexts().back(), Text(54)) << c.what;
      // The refusal comes before anything is changed, so the road must not count as edited.
      EXPECT_EQ(dialog->m_flags & CFSStakeoutRoadwayDlg::kRoadWasEdited, 0u) << "nothing set: " << c.what;
    }
  }
}

// The road's own nodes as ties are the road's stakeout flag: its sections classify their nodes
// by it. A section reload at a station keeps it; releasing the feature selection clears it.
TEST_F(RoadStakeTiesTest, TheRoadsNodesAsTiesSetTheRoadsStakeoutFlag) {
  auto dialog = Dialog(100, 0);
  EXPECT_FALSE(road.IsStakeout());
  dialog->SetRoadNodeTies(true);
  // The flag can be read from the fixture's road because that object is the current road the
  // dialog works on.
  EXPECT_TRUE(road.IsStakeout());
  bool found = false;
  EXPECT_TRUE(dialog->UpdateCrossSectionAtStation(found));
  EXPECT_TRUE(found);
  EXPECT_TRUE(road.IsStakeout()) << "set again after the plain reload";
  dialog->ReleaseFeatureSelection();
  EXPECT_FALSE(road.IsStakeout());
}

TEST_F(RoadStakeTiesTest, AnOperatorsTieIsCarriedToTheNextStationAtItsHinge) {
  auto dialog = Dialog(100);
  ZtRefPtr<CRoadTie> own = OwnTie();
  // The tie goes into the section's list as well as into m_tie, as it would after the operator had
  // made it.
  dialog->InsertTieByHinge(own);
  dialog->m_tie = own;
  dialog->MoveToStation(160, 0.0, CLocation(1060, 2000), kNullValue);
  ASSERT_TRUE(dialog->m_crossSection);
  EXPECT_DOUBLE_EQ(dialog->m_crossSection->GetStation(), 160);
  const ZtRefPtr<CRoadTie> carried = dialog->GetFirstOverrideTie();
  ASSERT_TRUE(carried) << "the new section's list holds the operator's tie";
  EXPECT_NEAR(carried->GetHinge().x, 2, 1e-9);
  EXPECT_NEAR(carried->GetHinge().y, 10.04, 1e-9);
  ASSERT_TRUE(carried->GetFirstLink());
  // The slope ends 3 across and 1 up from its hinge. Node 5 is at (2, 10.04) in the new section
  // too, so the end comes to (5, 11.04) again.
  EXPECT_NEAR(carried->GetFirstLink()->GetLastNode()->sectionPos.x, 5, 1e-9) << "the slope moved with its hinge";
  EXPECT_NEAR(carried->GetFirstLink()->GetLastNode()->sectionPos.y, 11.04, 1e-9);
  EXPECT_TRUE(dialog->ReselectCatchFeature(kStakeBatterRail, false, false));
  EXPECT_TRUE(dialog->menus.empty());
  ASSERT_TRUE(dialog->m_tie);
  // Design ties have no hinge node, so this tells the carried tie from one of the section's own.
  EXPECT_TRUE(dialog->m_tie->HasHingeNode());
}

// The second probe is 0.2 across and 0.06 up from node 5 and still finds it. The third lies a
// metre from the nodes at 0 and at 2, and neither is taken.
TEST_F(RoadStakeTiesTest, TheOperatorsHingeIsTheNodeNearestInOffsetAndElevation) {
  auto dialog = Dialog(100);
  struct Case {
    const char* what;
    double x, y;
    bool found;
    double foundX;
  } cases[] = {
      {"on the node", 2, 10.04, true, 2},
      {"a little off it", 2.2, 10.1, true, 2},
      {"between two nodes", 1, 10.06, false, 0},
  };
  for (const Case& c : cases) {
    // The probe has the id -1, so a match can rest only on its position.
    const ZtRefPtr<CRoadXSectionNode> found = dialog->FindOverrideHingeNode(*Node(-1, c.x, c.y), true);
    EXPECT_EQ(static_cast<bool>(found), c.found) << c.what;
    if (found && c.found) { EXPECT_NEAR(found->sectionPos.x, c.foundX, 1e-9) << c.what; }
  }
}

TEST_F(RoadStakeTiesTest, TheKeptTieIsFoundOrLostWithItsMessage) {
  struct Case {
    const char* what;
    bool sameName;
    int result;
    UINT message;
  } cases[] = {
      {"found again", true, 6, 6775},
      {"lost", false, 0, 6774},
  };
  for (const Case& c : cases) {
    auto dialog = Dialog(100, 1);
    // Pending tie and flags are set by hand to the state that staking on without a tie leaves
    // behind. The first case keeps a tie of station 100 whose name exists at 120 too, the second
    // one whose name exists nowhere.
    dialog->m_pendingTie = c.sameName ? ZtRefPtr<CRoadTie>(dialog->m_crossSection->GetTies()[0]) : StrangeTie();
    dialog->m_flags |= CFSStakeoutRoadwayDlg::kTakePendingTie | CFSStakeoutRoadwayDlg::kNoTarget;
    dialog->MoveToStation(120, 0.0, CLocation(1020, 2000), kNullValue);
    const std::size_t before = driver.messageBoxTexts().size();
    driver.AnswerMessageBoxes({IDOK});
    EXPECT_EQ(dialog->RestoreKeptTie(), c.result) << c.what;
    ASSERT_EQ(driver.messageBoxTexts().size(), before + 1) << c.what;
    EXPECT_EQ(driver.messageBoxTexts().back(), Text(c.message)) << c.what;
    if (c.sameName) {
      ASSERT_TRUE(dialog->m_tie) << c.what;
      // The tie taken up is the one of the section at 120 and not the object kept from station
      // 100.
      EXPECT_EQ(dialog->m_tie.Get(), dialog->m_crossSection->GetTies()[0]) << c.what;
      EXPECT_EQ(dialog->m_flags & CFSStakeoutRoadwayDlg::kNoTarget, 0u) << c.what;
      EXPECT_FALSE(dialog->m_pendingTie) << c.what;
    } else {
      // A failed search also withdraws the request to take up the kept tie.
      EXPECT_EQ(dialog->m_flags & CFSStakeoutRoadwayDlg::kTakePendingTie, 0u) << c.what;
    }
  }
}

TEST_F(RoadStakeTiesTest, TheTieModeOpensAgainWhileItLeavesNoTie) {
  road.noTies = {100};
  auto dialog = Dialog(100);
  dialog->menuAnswers = {2};  // a tie of one's own
  // The first run ends with OK but adds no tie, which brings message 61 and a second run. The
  // second adds one and points the shared index at it.
  dialog->tieModeAnswers = {[](ZtRefPtrArray<CRoadTie>&) -> INT_PTR { return IDOK; },
                            [](ZtRefPtrArray<CRoadTie>& ties) -> INT_PTR {
                              ties.Add(OwnTie());
                              marvek::roadstake::Shared().tieIndex = 0;
                              return IDOK;
                            }};
  driver.AnswerMessageBoxes({IDOK});
  dialog->m_tie = StrangeTie();
  EXPECT_TRUE(dialog->ReselectCatchFeature(kStakeBatterRail, false, false));
  EXPECT_EQ(dialog->tieModeRuns, 2);
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], Text(61));
  ASSERT_TRUE(dialog->m_tie);
  // The section at 100 has no design ties, so the selected tie can only be the one added in the
  // second run.
  EXPECT_TRUE(dialog->m_tie->HasHingeNode());
  EXPECT_EQ(dialog->m_slope.side, 2) << "the tie's side";
  EXPECT_FALSE(marvek::roadstake::Shared().overrideTies) << "released";
  EXPECT_EQ(marvek::roadstake::Shared().tieIndex, -1);
}

// Unlike OK without a tie, Cancel ends the question at once, with a single run and no message.
TEST_F(RoadStakeTiesTest, ACancelledTieModePutsNothingInPlace) {
  road.noTies = {100};
  auto dialog = Dialog(100);
  dialog->menuAnswers = {2};
  dialog->tieModeAnswers = {[](ZtRefPtrArray<CRoadTie>&) -> INT_PTR { return IDCANCEL; }};
  dialog->m_tie = StrangeTie();
  EXPECT_FALSE(dialog->ReselectCatchFeature(kStakeBatterRail, false, false));
  EXPECT_EQ(dialog->tieModeRuns, 1);
  EXPECT_TRUE(driver.messageBoxTexts().empty());
  // The shared list of override ties is released on this way out as well, so nothing of it reaches
  // the next run.
  EXPECT_FALSE(marvek::roadstake::Shared().overrideTies);
}

}  // namespace
