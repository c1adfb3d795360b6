// The road feature mode: node features completed from the stored projection or sent on to the
// stake offset location, accept and cancel, the kind menu, intersections and segments built of
// picked nodes, their stake location and their vertical offset.

#include <gtest/gtest.h>

#include "app/foundation/util/AppBasics.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/ChoiceMenu.h"
#include "app/roadstake/RoadFeatureOrTieMode.h"
#include "app/roadstake/SelectRoadFeatureMode.h"
#include "app/roadstake/StakeOffsetLocationMode.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

using namespace marvek::roadstake::testing;
using marvek::modes::kModeCodeTap;

// The mode with a fixed pick distance of 0.5, so what a tap hits does not depend on a map scale,
// and with the tie dialog replaced by a function. If no function is set, the tie dialog counts as
// cancelled.
class FeatureMode : public CFSSelectRoadFeatureMode {
 public:
  double GetPickDistance() const override { return 0.5; }
  int RunTieDialog() override { return tieDialog ? tieDialog() : IDCANCEL; }
  std::function<int()> tieDialog;
};

// Drives the mode by commands and taps on the test section. The nodes used here run from left to
// right: 2 at (-4, 10), 3 at (-2, 10.04), 4 on the centre line at (0, 10.08), 5 at (2, 10.04) and
// 6 at (4, 10).
class SelectRoadFeatureModeTest : public SelectionModeTest<FeatureMode> {
 protected:
  void Command(unsigned code) { mode.OnModeCommand(code, 0); }
};

TEST_F(SelectRoadFeatureModeTest, TheFirstNodeIsCompletedFromTheStoredProjectionOrSentOnToTheOffsetLocation) {
  struct Case {
    const char* what;
    int type, side;
    bool storedPoints, completed;
  } cases[] = {
      {"adjacent, stored on the right", kProjectAdjacent, 1, false, true},
      {"adjacent, no side stored", kProjectAdjacent, 0, false, false},
      {"dual, its second segment not found", kProjectDual, -1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.posted.clear();
    gWorkOrder.Roadway.StakeFeatureOffsetAdjacentProjectionSide = c.side;
    // Both stored points are set to (30, 10), far outside the nodes of the section, so they are
    // valid numbers that still match no segment.
    gWorkOrder.Roadway.DualPoint1X = gWorkOrder.Roadway.DualPoint2X = c.storedPoints ? 30.0 : kNullValue;
    gWorkOrder.Roadway.DualPoint1Y = gWorkOrder.Roadway.DualPoint2Y = c.storedPoints ? 10.0 : kNullValue;
    // The record must be ready before Enter, because the mode takes its selection from it there.
    shared.record().Clear();
    shared.record().projectionType = c.type;
    // A new mode for each case, as the path tested is that of the first node picked after
    // entering.
    FeatureMode fresh;
    fresh.m_host = host.Table();
    ASSERT_TRUE(fresh.Create());
    ASSERT_TRUE(fresh.Enter(nullptr));
    const std::size_t before = driver.messageBoxTexts().size();
    if (!c.completed) driver.AnswerMessageBoxes({IDOK});
    // The tap travels as the address of this local, which is enough because the command is handled
    // before the call returns.
    CLocation at(-2, 10.04);
    fresh.OnModeCommand(kModeCodeTap, reinterpret_cast<std::intptr_t>(&at));
    ASSERT_TRUE(fresh.m_selection->featureNode);
    EXPECT_EQ(fresh.m_selection->featureNode->nodeId, 3);
    EXPECT_EQ(fresh.m_selection->baseNode->nodeId, 3) << "the base node follows";
    // Message 20484 asks the host to go on to another mode, here 4173, the stake offset location.
    // It is posted just when the projection could not be completed from the stored values.
    const bool pushed = std::find(host.posted.begin(), host.posted.end(), std::make_pair(std::intptr_t{20484},
                                                                                      std::intptr_t{4173})) != host.posted.end();
    EXPECT_EQ(pushed, !c.completed);
    if (c.completed) {
      ASSERT_TRUE(fresh.m_selection->firstProjection);
      // The side stored is the right, so from node 3 at -2 the segment ends at the centre line, x
      // 0.
      EXPECT_DOUBLE_EQ(fresh.m_selection->firstProjection->GetLastNode()->sectionPos.x, 0) << "the right segment";
    } else {
      ASSERT_EQ(driver.messageBoxTexts().size(), before + 1);
      EXPECT_EQ(driver.messageBoxTexts().back(), LoadResString(7427));
    }
    fresh.Deactivate();
    fresh.Exit();
  }
}

TEST_F(SelectRoadFeatureModeTest, ANodePickedWithAProjectionKeepsTheModeAndTakesItsOwnProjection) {
  // Side 1 is the right. The record already holds a projection from node 3 to 4, which must not
  // stay attached to the newly picked node.
  gWorkOrder.Roadway.StakeFeatureOffsetAdjacentProjectionSide = 1;
  shared.record().projectionType = kProjectAdjacent;
  shared.record().featureNode = Node(3, -2, 10.04);
  shared.record().firstProjection = Segment(u"Right Segment", {Node(3, -2, 10.04), Node(4, 0, 10.08, u"CL")});
  Start();
  // Slightly off node 5 at (2, 10.04), but within the pick distance of 0.5.
  Tap(2.1, 10.0);
  ASSERT_TRUE(r().featureNode);
  EXPECT_EQ(r().featureNode->nodeId, 5);
  // The new projection is found on the section, so the operator is not sent to the offset
  // location.
  EXPECT_FALSE(Posted(20484, 4173));
  ASSERT_TRUE(r().firstProjection);
  EXPECT_EQ(r().firstProjection->GetFirstNode()->nodeId, 5) << "found again at the new node";
  EXPECT_EQ(r().firstProjection->GetLastNode()->nodeId, 6);
}

TEST_F(SelectRoadFeatureModeTest, AcceptCompletesPlainNodesDropsARandomBaseAndRefusesWhatIsMissing) {
  struct Case {
    const char* what;
    bool feature;
    int offsetType, projection;
    unsigned message;  // 0 none
    bool accepted, pushed;
  } cases[] = {
      {"a default node", true, 0, kProjectDefined, 0, true, false},
      {"a random offset", true, 1, kProjectDefined, 0, true, false},
      {"no feature", false, 0, kProjectDefined, 7979, false, false},
      {"an adjacent projection not found", true, 0, kProjectAdjacent, 7427, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkOrderFile file("feature-accept");
    // No side is stored, so the adjacent projection of the last case cannot be found; the other
    // cases do not use it.
    gWorkOrder.Roadway.StakeFeatureOffsetAdjacentProjectionSide = 0;
    shared.record().Clear();
    shared.record().horizontalOffsetType = c.offsetType;
    shared.record().projectionType = c.projection;
    if (c.feature) {
      shared.record().featureNode = Node(5, 2, 10.04);
      shared.record().baseNode = Node(5, 2, 10.04);
    }
    host.posted.clear();
    FeatureMode fresh;
    fresh.m_host = host.Table();
    ASSERT_TRUE(fresh.Create());
    ASSERT_TRUE(fresh.Enter(nullptr));
    const std::size_t before = driver.messageBoxTexts().size();
    if (c.message) driver.AnswerMessageBoxes({IDOK});
    // Command 1 is accept. It posts 20485 with 1 to the host when the selection is complete.
    fresh.OnModeCommand(1, 0);
    ASSERT_EQ(driver.messageBoxTexts().size(), before + (c.message ? 1 : 0));
    if (c.message) { EXPECT_EQ(driver.messageBoxTexts().back(), LoadResString(c.message)); }
    const bool accepted = std::find(host.posted.begin(), host.posted.end(),
                                    std::make_pair(std::intptr_t{20485}, std::intptr_t{1})) != host.posted.end();
    const bool pushed = std::find(host.posted.begin(), host.posted.end(),
                                  std::make_pair(std::intptr_t{20484}, std::intptr_t{4173})) != host.posted.end();
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(pushed, c.pushed);
    if (c.accepted) {
      const CStakeoutFeatureSettingItems& global = shared.record();
      ASSERT_TRUE(global.firstProjection) << "the shared record replaced";
      EXPECT_EQ(global.firstProjection->name, CString(u"Define Segment"));
      // A defined projection that was not given becomes a level segment through the node, so both
      // its ends have the node's height of 10.04.
      EXPECT_DOUBLE_EQ(global.firstProjection->nodes[0]->sectionPos.y, 10.04) << "horizontal";
      EXPECT_DOUBLE_EQ(global.firstProjection->nodes[1]->sectionPos.y, 10.04);
      // With a random offset the stake follows the operator and no base node applies, so accept
      // drops the one in the record.
      EXPECT_EQ(global.baseNode != nullptr, c.offsetType == 0);
      // Reads the work order back from its file, so the offset type must have been saved and not
      // just set in memory.
      file.Reload();
      EXPECT_EQ(gWorkOrder.Roadway.StakeFeatureHorizontalOffsetType, c.offsetType);
    }
    fresh.Deactivate();
    fresh.Exit();
  }
}

TEST_F(SelectRoadFeatureModeTest, TheKindMenuClearsTheFeatureButKeepsOffsetsTypesAndTie) {
  shared.record().horizontalOffset = 1.5;
  shared.record().horizontalOffsetType = 1;
  shared.record().projectionType = kProjectAdjacent;
  shared.record().featureNode = Node(5, 2, 10.04);
  shared.record().firstProjection = Segment(u"Right Segment", {Node(5, 2, 10.04), Node(6, 4, 10)});
  shared.record().slope = 0.03;
  shared.record().tie = new CRoadTie(nullptr, nullptr, 1, 0, false);
  Start();
  // Captured by reference, so changing it between the commands changes what the menu returns.
  // Answers count from 1: 1 is the node kind already in use, 3 the segment.
  int answer = 1;
  std::vector<int> ticked;
  marvek::roadstake::SetChoiceMenuScript([&](const std::vector<CString>& items, int tick) {
    EXPECT_EQ(items.size(), 3u);
    ticked.push_back(tick);
    return answer;
  });
  Command(CFSSelectRoadFeatureTopbar::kCmdKindMenu);
  EXPECT_TRUE(r().featureNode) << "the current kind changes nothing";
  EXPECT_TRUE(r().firstProjection);
  answer = 3;
  Command(CFSSelectRoadFeatureTopbar::kCmdKindMenu);
  // The tick is the kind current when the menu opens. It is 1 both times, because the first answer
  // changed nothing.
  EXPECT_EQ(ticked, (std::vector<int>{1, 1}));
  EXPECT_EQ(r().featureKind, kFeatureSegment);
  EXPECT_FALSE(r().featureNode);
  EXPECT_FALSE(r().firstProjection);
  EXPECT_DOUBLE_EQ(r().slope, 0);
  EXPECT_DOUBLE_EQ(r().horizontalOffset, 1.5);
  EXPECT_EQ(r().horizontalOffsetType, 1);
  EXPECT_EQ(r().projectionType, kProjectAdjacent);
  EXPECT_TRUE(r().tie);
  // A segment is built from nodes, so after the change the mode waits for the first one and its
  // button is shown as active.
  EXPECT_EQ(mode.Step(), CFSSelectRoadFeatureSecondbar::kCmdFirstNode);
  EXPECT_TRUE(mode.SecondBar().m_firstNodeButton->m_inverted);
}

TEST_F(SelectRoadFeatureModeTest, ASegmentOfPickedNodesWaitsForItsFirstNodeAndKeepsItsOffset) {
  shared.record().featureKind = kFeatureSegment;
  Start();
  EXPECT_EQ(mode.Step(), CFSSelectRoadFeatureSecondbar::kCmdFirstNode);
  // The nodes are picked in reverse order on purpose. An invalid first node holds the place, so
  // the second keeps index 1, and the feature node stays empty until the real first one is known.
  mode.SelectSecondNodeStep();
  Tap(2, 10.04);
  ASSERT_TRUE(r().firstSegment);
  ASSERT_EQ(r().firstSegment->GetNodeCount(), 2);
  EXPECT_FALSE(r().firstSegment->nodes[0]->IsValid()) << "a placeholder first";
  EXPECT_EQ(r().firstSegment->nodes[1]->nodeId, 5);
  EXPECT_FALSE(r().featureNode);

  // The first node replaces the placeholder instead of being added, so the count stays 2, and it
  // becomes the feature node.
  mode.SelectFirstNodeStep();
  Tap(-2, 10.04);
  ASSERT_EQ(r().firstSegment->GetNodeCount(), 2);
  EXPECT_EQ(r().firstSegment->nodes[0]->nodeId, 3);
  EXPECT_EQ(r().firstSegment->nodes[1]->nodeId, 5);
  ASSERT_TRUE(r().featureNode);
  EXPECT_EQ(r().featureNode->nodeId, 3);

  // A vertical offset of 0.5 raises the segment: the second node goes from 10.04 to 10.54.
  SetEditBoxVertDistance(0.5, &mode.ThirdBar().m_offsetBox);
  mode.OnEditComplete();
  EXPECT_DOUBLE_EQ(r().firstSegment->nodes[1]->sectionPos.y, 10.54);
  // Changing a node rebuilds the segment from design heights, so the offset has to be applied once
  // more: node 2 at 10 must come out at 10.5.
  mode.SelectFirstNodeStep();
  Tap(-4, 10);
  ASSERT_EQ(r().firstSegment->GetNodeCount(), 2);
  EXPECT_EQ(r().firstSegment->GetFirstNode()->nodeId, 2) << "a new first node";
  EXPECT_EQ(r().firstSegment->GetLastNode()->nodeId, 5) << "the second kept";
  EXPECT_DOUBLE_EQ(r().firstSegment->nodes[0]->sectionPos.y, 10.5) << "the offset given again";
  EXPECT_DOUBLE_EQ(r().firstSegment->offsetDistance, 0.5);

  // Menu answers count from 1 and offset methods from 0, so answer 2 gives method 1. The 0.5
  // entered earlier must survive the change of type.
  marvek::roadstake::SetChoiceMenuScript([](const std::vector<CString>&, int) { return 2; });
  Command(CFSSelectRoadFeatureThirdbar::kCmdOffsetMenu);
  EXPECT_TRUE(mode.ThirdBar().m_offsetMode);
  EXPECT_EQ(r().firstSegment->offsetMethod, 1) << "the new type";
  EXPECT_DOUBLE_EQ(r().firstSegment->offsetDistance, 0.5) << "the value kept";
}

TEST_F(SelectRoadFeatureModeTest, AnIntersectionNeedsTwoSegmentsThatMeet) {
  struct Case {
    const char* what;
    double x1, y1, x2, y2;
    bool meets;
  } cases[] = {
      {"rising left", -2, 10.04, -4, 10, true},
      {"parallel, along the same line", 2, 10.04, 4, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shared.record().Clear();
    shared.record().featureKind = kFeatureIntersection;
    FeatureMode fresh;
    fresh.m_host = host.Table();
    ASSERT_TRUE(fresh.Create());
    ASSERT_TRUE(fresh.Enter(nullptr));
    EXPECT_EQ(fresh.Step(), CFSSelectRoadFeatureSecondbar::kCmdSegment);
    const auto tap = [&fresh](double x, double y) {
      CLocation at(x, y);
      fresh.OnModeCommand(kModeCodeTap, reinterpret_cast<std::intptr_t>(&at));
    };
    // Between nodes 4 and 5 and on their line, so the tap picks the whole span as the first
    // segment.
    tap(1, 10.06);
    ASSERT_TRUE(fresh.m_selection->firstSegment) << "the span between the centre line and node 5";
    EXPECT_EQ(fresh.m_selection->firstSegment->name, LoadResString(7426));
    // Switches the second segment from picking a span to building it of two nodes; the next tap
    // gives its first.
    fresh.SelectFirstNodeStep();
    tap(c.x1, c.y1);
    EXPECT_EQ(fresh.Step(), CFSSelectRoadFeatureSecondbar::kCmdSecondNode) << "on to the second node";
    tap(c.x2, c.y2);
    ASSERT_EQ(fresh.m_selection->secondSegment->GetNodeCount(), 2);
    EXPECT_EQ(fresh.m_selection->featureNode != nullptr, c.meets);
    if (c.meets) {
      EXPECT_EQ(fresh.m_selection->featureNode->name, LoadResString(131));
      EXPECT_NEAR(fresh.m_selection->featureNode->sectionPos.x, 0, 1e-9);
      EXPECT_NEAR(fresh.m_selection->featureNode->sectionPos.y, 10.08, 1e-9);
      // The crossing is computed, not picked, so it carries the id -1 even though here it falls on
      // node 4.
      EXPECT_EQ(fresh.m_selection->featureNode->nodeId, -1);
    }
    fresh.Deactivate();
    fresh.Exit();
  }
}

TEST_F(SelectRoadFeatureModeTest, TheStakeLocationOfASegmentFollowsTheOffsetsSideAndTheGrid) {
  struct Case {
    const char* what;
    double baseX;  // NaN-free: 99 means no base node
    int grid, offsetType;
    double expectedX;  // 99: no stake line
  } cases[] = {
      {"centre line, offset 5", 99, 1, 0, 5},
      {"centre line, grid reversed", 99, 3, 0, -5},
      {"centre line, other grid reversed", 99, 4, 0, -5},
      {"reference node at -2", -2, 1, 0, -7},
      {"random offset", 99, 1, 1, 99},
  };
  shared.record().featureKind = kFeatureSegment;
  Start();
  // One mode serves the five cases, so each pass sets every field it depends on, and Redraw then
  // builds the section's objects anew.
  for (const Case& c : cases) {
    gSite.Units.GridDirection = c.grid;
    r().featureNode = Node(4, 0, 10.08, u"CL");
    r().baseNode = c.baseX == 99 ? nullptr : Node(3, c.baseX, 10.04);
    r().horizontalOffset = 5;
    r().horizontalOffsetType = c.offsetType;
    r().firstSegment = Segment(u"Custom Segment 1", {Node(4, 0, 10.08, u"CL"), Node(6, 4, 10)});
    mode.Redraw();
    const CMapObjectList& objects = mode.SectionObjects();
    bool found = false;
    for (std::intptr_t i = 0; i < objects.GetSize(); ++i) {
      const auto* line = dynamic_cast<const CMapLineObj*>(objects[i]);
      // Of the lines in colour 255 that start at x 0, the one ending at x 4 is the segment itself;
      // what remains is the stake line.
      if (!line || line->color != 255 || !line->start || line->start->position.x != 0 || line->end->position.x == 4)
        continue;
      found = true;
      EXPECT_NEAR(line->end->position.x, c.expectedX, 1e-9) << c.what;
      // The segment falls 0.02 per metre and its line is carried on past both ends: x 5 gives 9.98
      // and x -7 gives 10.22.
      EXPECT_NEAR(line->end->position.y, 10.08 - 0.02 * c.expectedX, 1e-9) << c.what << ": on the segment's line";
    }
    EXPECT_EQ(found, c.expectedX != 99) << c.what;
  }
}

TEST_F(SelectRoadFeatureModeTest, CancelAfterATieChangePutsTheSavedTieAndTheTieListBack) {
  ZtRefPtrArray<CRoadTie> ties;
  ties.Add(new CRoadTie(nullptr, Chain(ZtRefPtr<CRoadXSectionTieSegment>(new CRoadXSectionTieSegment(kCutTie)),
                                       {Node(6, 4, 10), Node(7, 7, 11)}),
                        1, 0, false));
  ties.Add(new CRoadTie(Chain(ZtRefPtr<CRoadXSectionTieSegment>(new CRoadXSectionTieSegment(kFillTie)),
                              {Node(1, -7, 8.5), Node(2, -4, 10)}),
                        nullptr, 0, 0, false));
  // The names matter: the mode finds the record's tie in the list by its name, so they have to
  // differ.
  ties[0]->name = u"Right 0";
  ties[1]->name = u"Left 0";
  ZtRefPtr<CRoadXSection> crossSection(section);
  ZtRefPtr<COverrideTieSettingItems> overrides(new COverrideTieSettingItems);
  // The settings hold the addresses of these locals, so the section and the list must live as long
  // as the mode uses them.
  overrides->crossSection = &crossSection;
  overrides->ties = &ties;
  marvek::roadstake::Shared().overrideTies = overrides;
  ZtRefPtr<CRoadTie> saved(ties[0]);
  shared.record().tie = saved;
  Start();
  // The tie the mode holds after Start, remembered before the dialog changes it; Cancel must bring
  // back this very object.
  const ZtRefPtr<CRoadTie> copied = r().tie;
  // Stands in for the operator: the index is 0 on opening, and the second tie is chosen with OK.
  mode.tieDialog = [&] {
    EXPECT_EQ(marvek::roadstake::Shared().tieIndex, 0) << "the record's tie marked by its name";
    marvek::roadstake::Shared().tieIndex = 1;
    return IDOK;
  };
  EXPECT_TRUE(mode.OnOptionCommand(CFSSelectRoadFeatureMode::kItemTie));
  ASSERT_TRUE(r().tie);
  EXPECT_EQ(r().tie->name, CString(u"Left 0"));
  // Cancel has to undo two things, the tie in the mode's own record and the list of ties. It posts
  // 20485 with 2, where accept posts 1.
  mode.CancelSelection();
  EXPECT_EQ(r().tie.Get(), copied.Get()) << "the tie the mode started with";
  EXPECT_EQ(ties.GetSize(), 2);
  EXPECT_EQ(ties[0], saved.Get());
  EXPECT_TRUE(Posted(20485, 2));
  EXPECT_EQ(shared.record().tie.Get(), saved.Get()) << "the shared record untouched";
}

TEST_F(SelectRoadFeatureModeTest, AnEmptyStoredCustomOffsetLeavesTheSegmentAtItsDesignElevation) {
  // An empty entry in the file is read as the null value, not as 0, so the mode has to deal with
  // it on entering.
  WorkOrderFile file("feature-empty-custom", "[Roadway]\nStakeCustomSegmentProjectionVOffset=\n");
  ASSERT_FALSE(IsValidValue(gWorkOrder.Roadway.StakeCustomSegmentProjectionVOffset));
  shared.record().featureKind = kFeatureSegment;
  Start();
  // The null value becomes an offset of 0. Added to a height as it is, it would move the nodes off
  // their design elevation.
  EXPECT_DOUBLE_EQ(mode.CustomOffset().offset, 0);
  Tap(-2, 10.04);
  Tap(2, 10.04);
  // Completing an edit applies the offset even though nothing was typed, so this is where a null
  // value would reach the nodes.
  mode.OnEditComplete();
  ASSERT_TRUE(r().firstSegment && r().firstSegment->IsValid());
  EXPECT_DOUBLE_EQ(r().firstSegment->nodes[0]->sectionPos.y, 10.04);
  EXPECT_DOUBLE_EQ(r().firstSegment->nodes[1]->sectionPos.y, 10.04);
  // The accepted segment is checked in the shared record too, as that is where the unchanged
  // heights have to arrive.
  EXPECT_TRUE(mode.OnAccept());
  EXPECT_DOUBLE_EQ(shared.record().firstSegment->nodes[1]->sectionPos.y, 10.04);
}

TEST_F(SelectRoadFeatureModeTest, TheSelectionModesAreRegisteredForTheirIds) {
  marvek::roadstake::RegisterRoadStakeModes();
  // The made mode is a temporary that lives to the end of the statement, long enough for the cast
  // to check its type.
  EXPECT_NE(dynamic_cast<CFSSelectRoadFeatureMode*>(marvek::modes::MakeMode(4171).get()), nullptr);
  EXPECT_NE(dynamic_cast<CFSSelectRoadStakeOffsetLocationMode*>(marvek::modes::MakeMode(4173).get()), nullptr);
  // The registry is global, so the modes are taken out again and both ids must then be unknown.
  marvek::roadstake::RemoveRoadStakeModes();
  EXPECT_FALSE(marvek::modes::IsModeRegistered(4171));
  EXPECT_FALSE(marvek::modes::IsModeRegistered(4173));
}

}  // namespace
