// The tie mode: taps that choose a tie or make an override tie at a free node, the tie-slope
// bars following the choice, Accept finishing the override tie, Cancel restoring the tie list.

#include <gtest/gtest.h>

#include "app/foundation/util/AppBasics.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/roadstake/RoadFeatureOrTieMode.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

using namespace marvek::roadstake::testing;

ZtRefPtr<CRoadXSectionTieSegment> TieLink(int kind, double x1, double y1, double x2, double y2) {
  return Chain(ZtRefPtr<CRoadXSectionTieSegment>(new CRoadXSectionTieSegment(kind)),
               {Node(50, x1, y1), Node(51, x2, y2)});
}

class TieMode : public CFSSelectRoadFeatureOrTieMode {
 public:
  double GetPickDistance() const override { return 0.5; }
};

class RoadFeatureOrTieModeTest : public marvek::testing::DialogTest {
 protected:
  RoadFeatureOrTieModeTest() : section(new TestSection), settings_(new COverrideTieSettingItems) {
    // A fill tie hinged at the left edge, a cut tie at the right edge.
    ties.Add(new CRoadTie(TieLink(kFillTie, -7, 8.5, -4, 10), nullptr, 0, 0, false));
    ties.Add(new CRoadTie(nullptr, TieLink(kCutTie, 4, 10, 7, 11), 1, 0, false));
    ties[0]->name = u"Left 0";
    ties[1]->name = u"Right 0";
    crossSection = section;
    settings_->crossSection = &crossSection;
    settings_->ties = &ties;
    auto& shared = marvek::roadstake::Shared();
    shared.overrideTies = settings_;
    shared.tieIndex = 1;
    before = {ties[0], ties[1]};
    mode.m_host = host.Table();
  }
  ~RoadFeatureOrTieModeTest() override {
    if (entered) {
      mode.Deactivate();
      mode.Exit();
    }
    marvek::roadstake::ResetSharedSelection();
  }
  void Start() {
    ASSERT_TRUE(mode.Create());
    ASSERT_TRUE(mode.Enter(nullptr));
    entered = true;
  }
  bool TapAt(double x, double y) {
    CLocation at(x, y);
    return mode.OnModeCommand(marvek::modes::kModeCodeTap, reinterpret_cast<std::intptr_t>(&at));
  }

  SettingsKeeper settings;
  RecordingHost host;
  ZtRefPtr<TestSection> section;
  ZtRefPtr<CRoadXSection> crossSection;
  ZtRefPtrArray<CRoadTie> ties;
  ZtRefPtr<COverrideTieSettingItems> settings_;
  std::vector<CRoadTie*> before;
  TieMode mode;
  bool entered = false;
};

TEST_F(RoadFeatureOrTieModeTest, ATapOnAHingeChoosesItsTieAndTheBarsFollow) {
  Start();
  EXPECT_EQ(mode.m_currentTie, 1) << "from the shared tie index";
  EXPECT_TRUE(TapAt(-4, 10.1));
  EXPECT_EQ(mode.m_currentTie, 0);
  EXPECT_EQ(ties.GetSize(), 2) << "nothing made";
  EXPECT_EQ(mode.FirstSlopeBar().GetTie().Get(), ties[0]);
  EXPECT_EQ(mode.SecondSlopeBar().GetTie().Get(), ties[0]);
  EXPECT_TRUE(TapAt(6.5, 10.9)) << "on the right tie's slope, away from any node";
  EXPECT_EQ(mode.m_currentTie, 1);
}

TEST_F(RoadFeatureOrTieModeTest, AFreeNodeGetsOneOverrideTieBeforeTheTiesFurtherRight) {
  Start();
  EXPECT_TRUE(TapAt(2, 10.04));
  ASSERT_EQ(ties.GetSize(), 3);
  CRoadTie* made = ties[1];
  EXPECT_EQ(mode.m_currentTie, 1);
  EXPECT_TRUE(made->HasHingeNode());
  EXPECT_EQ(made->side, 1);
  EXPECT_EQ(made->roadwayIndex, -1) << "the hand-built section knows no roadway of the node";
  EXPECT_EQ(made->name, CRoadTie::DefaultName());
  EXPECT_DOUBLE_EQ(made->GetHinge().x, 2);
  EXPECT_EQ(ties[2], before[1]);

  EXPECT_TRUE(TapAt(-2, 10.04));
  ASSERT_EQ(ties.GetSize(), 3) << "the first override tie went";
  EXPECT_EQ(ties[1], mode.PendingTie().Get());
  EXPECT_EQ(ties[1]->side, 0);
  EXPECT_EQ(ties[0], before[0]);
  EXPECT_EQ(ties[2], before[1]);
}

TEST_F(RoadFeatureOrTieModeTest, CentreLineTapsNeverMakeATie) {
  Start();
  EXPECT_TRUE(TapAt(0, 10.08));
  EXPECT_EQ(ties.GetSize(), 2);
  EXPECT_EQ(mode.m_currentTie, -1);
  EXPECT_FALSE(mode.FirstSlopeBar().GetTie());
}

TEST_F(RoadFeatureOrTieModeTest, CancelPutsTheTieListBackAsItWas) {
  ties.InsertAt(1, ZtRefPtr<CRoadTie>(new CRoadTie(TieLink(kFillTie, 2, 10.04, 3, 9), nullptr, 1, 0,
                                                   Node(5, 2, 10.04))));
  const double overrideHinge = ties[1]->GetHinge().x;
  Start();
  ASSERT_EQ(ties.GetSize(), 2) << "the override tie is dropped for editing";
  EXPECT_TRUE(TapAt(-2, 10.04));
  EXPECT_EQ(ties.GetSize(), 3);
  EXPECT_TRUE(mode.OnModeCommand(marvek::modes::kModeCodeCancel, 0));
  ASSERT_EQ(ties.GetSize(), 3);
  EXPECT_TRUE(ties[1]->HasHingeNode());
  EXPECT_DOUBLE_EQ(ties[1]->GetHinge().x, overrideHinge);
  EXPECT_EQ(ties[0], before[0]);
  EXPECT_EQ(ties[2], before[1]);
  EXPECT_EQ(host.posted.back(), std::make_pair(std::intptr_t{20485}, std::intptr_t{2}));
}

TEST_F(RoadFeatureOrTieModeTest, CancelGivesAnEditedTieItsSlopesBack) {
  ties[1]->SetFirstLink(TieLink(kCutTie, 4, 10, 5, 12));
  Start();
  EXPECT_FALSE(ties[1]->IsFirstSegmentEdited()) << "reverted for editing";
  EXPECT_TRUE(mode.OnModeCommand(marvek::modes::kModeCodeCancel, 0));
  EXPECT_DOUBLE_EQ(ties[1]->GetFirstLink()->nodes[1]->sectionPos.y, 12);
}

TEST_F(RoadFeatureOrTieModeTest, AcceptDropsAnOverrideTieWithoutSlopesAndKeepsThePreviousChoice) {
  Start();
  EXPECT_TRUE(TapAt(2, 10.04));
  ASSERT_EQ(ties.GetSize(), 3);
  EXPECT_TRUE(mode.OnModeCommand(marvek::modes::kModeCodeOk, 0));
  EXPECT_EQ(ties.GetSize(), 2);
  EXPECT_EQ(mode.m_currentTie, 1);
  EXPECT_EQ(marvek::roadstake::Shared().tieIndex, 1);
  EXPECT_EQ(host.posted.back(), std::make_pair(std::intptr_t{20485}, std::intptr_t{1}));
}

TEST_F(RoadFeatureOrTieModeTest, AcceptWithoutATieAsksForOne) {
  marvek::roadstake::Shared().tieIndex = -1;
  Start();
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(mode.OnAccept());
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(46));
}

TEST_F(RoadFeatureOrTieModeTest, TheModeIsRegisteredForItsId) {
  marvek::roadstake::RegisterRoadStakeModes();
  std::unique_ptr<CFSBaseMode> made = marvek::modes::MakeMode(4172);
  EXPECT_NE(dynamic_cast<CFSSelectRoadFeatureOrTieMode*>(made.get()), nullptr);
  marvek::roadstake::RemoveRoadStakeModes();
  EXPECT_FALSE(marvek::modes::IsModeRegistered(4172));
}

}  // namespace
