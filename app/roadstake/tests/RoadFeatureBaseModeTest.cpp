// The road feature selection base: the feature list and stepping through it, taps on nodes and
// spans, the arrow and number keys, override tie backups, and the drawing of grade labels, ties
// and projections in the cross-section view.

#include <gtest/gtest.h>

#include "app/modes/framework/ModeMenus.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

using namespace marvek::roadstake::testing;

// Gives the mode its host table, selection, section and node list directly, so many tests can call
// it without Create and Enter. The global map outlives a test, so its mirroring is switched off
// both before and after.
class RoadFeatureBaseModeTest : public marvek::testing::DialogTest {
 protected:
  RoadFeatureBaseModeTest() : section(new TestSection) {
    mode.m_host = host.Table();
    mode.m_selection = new CStakeoutFeatureSettingItems;
    mode.SetCrossSection(section);
    section->GetNodes(mode.NodeList(), false);
    GetGlobalMap().SetCrossSectionMirrored(false);
  }
  ~RoadFeatureBaseModeTest() override { GetGlobalMap().SetCrossSectionMirrored(false); }

  // Replaces the node list only; the features follow when BuildFeatureList runs again.
  void SetNodes(std::initializer_list<ZtRefPtr<CRoadXSectionNode>> nodes) {
    mode.NodeList().RemoveAll();
    for (const auto& n : nodes) mode.NodeList().Add(n);
  }
  // Gives the labels in drawing order and passes over objects of other kinds, so a test can
  // compare the whole list at once.
  std::vector<CString> Labels() const {
    std::vector<CString> labels;
    for (std::intptr_t i = 0; i < mode.m_sectionObjects.GetSize(); ++i)
      if (auto* text = dynamic_cast<CMapLineTextObj*>(mode.m_sectionObjects[i])) labels.push_back(text->label);
    return labels;
  }

  // Members are destroyed from the last one up, so the mode goes before the section and the host
  // whose table it was given.
  SettingsKeeper settings;
  RecordingHost host;
  ZtRefPtr<TestSection> section;
  TestMode mode;
};

// Grades are counted outward from the centre line: a positive grade rises away from it on either
// side. The left nodes take the neighbour to their right and the right nodes the one to their
// left, so the centre line itself has no grade.
TEST_F(RoadFeatureBaseModeTest, FeatureGradesRiseAwayFromTheCentreLine) {
  mode.BuildFeatureList();
  const auto& f = mode.Features();
  ASSERT_EQ(f.size(), 7u);
  // -7 (outermost left) to 7, left nodes graded with the node to their right.
  EXPECT_DOUBLE_EQ(f[0].node->sectionPos.x, -7);
  EXPECT_NEAR(f[0].grade, -0.5, 1e-12) << "falls away to the left";
  EXPECT_NEAR(f[1].grade, -0.02, 1e-12);
  EXPECT_EQ(f[3].node->name, CString(u"CL"));
  EXPECT_FALSE(IsValidValue(f[3].grade)) << "the centre line has no grade";
  EXPECT_NEAR(f[4].grade, -0.02, 1e-12);
  // From (4, 10) to (7, 11) the road rises 1 over 3.
  EXPECT_NEAR(f[6].grade, 1.0 / 3, 1e-12) << "rises away to the right";

  // With nodes on the left alone, the one at -3 has no neighbour towards the centre line and its
  // grade stays invalid.
  SetNodes({Node(1, -6, 9), Node(2, -3, 10)});
  mode.BuildFeatureList();
  ASSERT_EQ(mode.Features().size(), 2u);
  EXPECT_FALSE(IsValidValue(mode.Features()[1].grade)) << "the last node left of the centre line";
}

TEST_F(RoadFeatureBaseModeTest, FeaturesCollapseDuplicatesAndSortUnnamedFirstThenByName) {
  // Four nodes share x 2. Ids 2 and 4 are both unnamed at (2, 10.5) and become one feature; the
  // others stay apart by name and sort by it, so A at height 11 comes before B at height 10.
  SetNodes({Node(1, 2, 10, u"B"), Node(2, 2, 10.5), Node(3, 2, 11, u"A"), Node(4, 2, 10.5), Node(5, -1, 10)});
  mode.BuildFeatureList();
  const auto& f = mode.Features();
  ASSERT_EQ(f.size(), 4u) << "the two unnamed nodes at one position are one feature";
  EXPECT_DOUBLE_EQ(f[0].node->sectionPos.x, -1);
  EXPECT_EQ(f[1].node->name, CString());
  EXPECT_EQ(f[1].node->nodeId, 2) << "the first of the duplicates stays";
  EXPECT_EQ(f[2].node->name, CString(u"A"));
  EXPECT_EQ(f[3].node->name, CString(u"B"));
}

TEST_F(RoadFeatureBaseModeTest, AChosenTieAddsItsNodesWithoutItsHinge) {
  // The tie's first node lies on the section's node at (4, 10), so only those at 5 and 9 are new:
  // 7 + 2 = 9 features. Sorted by x, the tie's node at 5 takes index 6, ahead of the section's
  // node at 7.
  ZtRefPtr<CRoadXSectionTieSegment> cut = Chain(ZtRefPtr<CRoadXSectionTieSegment>(new CRoadXSectionTieSegment(1)),
                                                {Node(20, 4, 10, u"EPR"), Node(21, 5, 10.5), Node(22, 9, 12.5)});
  mode.m_selection->tie = new CRoadTie(nullptr, cut, 1, 0, false);
  mode.BuildFeatureList();
  const auto& f = mode.Features();
  ASSERT_EQ(f.size(), 9u) << "seven section nodes and two tie nodes";
  EXPECT_DOUBLE_EQ(f[6].node->sectionPos.x, 5);
  // From (4, 10) to (5, 10.5) the tie rises 0.5 over 1, which is listed as -0.5.
  EXPECT_NEAR(f[6].grade, -0.5, 1e-12) << "the tie's grade towards the previous node, negated";
  EXPECT_DOUBLE_EQ(f[8].node->sectionPos.x, 9);
}

TEST_F(RoadFeatureBaseModeTest, SteppingWrapsBothWaysAndSkipsAddedNodes) {
  // A single feature has nowhere to step to, so both directions give null, with or without a start
  // node.
  SetNodes({Node(1, 2, 10)});
  mode.BuildFeatureList();
  EXPECT_FALSE(mode.FindNextFeature(nullptr, false));
  EXPECT_FALSE(mode.FindPreviousFeature(mode.Features()[0].node.Get(), false));

  SetNodes({Node(1, -2, 10), Node(2, 0, 10), Node(3, 2, 10)});
  // Marks the middle node as an added one; a step passes over it when the second argument is true.
  mode.NodeList()[1]->openEnd = true;
  mode.BuildFeatureList();
  const CRoadXSectionNode* first = mode.Features()[0].node.Get();
  const CRoadXSectionNode* last = mode.Features()[2].node.Get();
  ZtRefPtr<CRoadXSectionNode> next = mode.FindNextFeature(last, false);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->nodeId, 1) << "from the last to the first";
  EXPECT_NE(next.Get(), first) << "a copy";
  EXPECT_EQ(mode.FindPreviousFeature(first, false)->nodeId, 3) << "from the first to the last";
  EXPECT_EQ(mode.FindNextFeature(first, false)->nodeId, 2);
  EXPECT_EQ(mode.FindNextFeature(first, true)->nodeId, 3) << "the added node passed over";
  EXPECT_EQ(mode.FindPreviousFeature(last, true)->nodeId, 1);
  // Without a start node, the previous feature is the first of the list, id 1, and the next is the
  // last, id 3.
  EXPECT_EQ(mode.FindPreviousFeature(nullptr, false)->nodeId, 1);
  EXPECT_EQ(mode.FindNextFeature(nullptr, false)->nodeId, 3);
}

// Key 37 steps by +1 and key 39 by -1 in the plain view. Mirroring turns the sign, and so does
// grid direction 3 or 4; with both they cancel, as in the case of mirrored, grid 3, key 37, which
// gives +1 again. Grid direction 2 turns nothing.
TEST_F(RoadFeatureBaseModeTest, ArrowsFollowTheMirrorAndTheGridDirection) {
  struct Case {
    bool mirrored;
    int grid;
    unsigned key;
    int step;
  } cases[] = {{false, 1, 37, +1}, {false, 1, 39, -1}, {true, 1, 37, -1}, {true, 1, 39, +1},
               {false, 3, 37, -1}, {false, 4, 39, +1}, {true, 3, 37, +1}, {true, 2, 37, -1}};
  for (const Case& c : cases) {
    GetGlobalMap().SetCrossSectionMirrored(c.mirrored);
    gSite.Units.GridDirection = c.grid;
    mode.calls.clear();
    EXPECT_TRUE(mode.OnModeCommand(marvek::modes::kModeCodeKey, c.key));
    ASSERT_EQ(mode.calls.size(), 1u);
    EXPECT_EQ(mode.calls[0], c.step) << "mirrored " << c.mirrored << ", grid " << c.grid << ", key " << c.key;
  }
}

// Keys 1 to 4 post a menu command to the host and still return false, so the result does not tell
// whether a key had an effect. Keys 5 to 9 post nothing. The item numbers are not consecutive: key
// 4 gives 12321.
TEST_F(RoadFeatureBaseModeTest, NumberKeysOneToFourChooseTheMenuItems) {
  ASSERT_TRUE(mode.Create());
  ASSERT_TRUE(mode.Enter(nullptr));
  // Drops whatever was posted while entering, so the comparison below sees the keys' messages
  // alone.
  host.posted.clear();
  for (unsigned key = '1'; key <= '9'; ++key) EXPECT_FALSE(mode.OnKey(key));
  const std::vector<std::pair<std::intptr_t, std::intptr_t>> expected = {
      {20482, 12317}, {20482, 12318}, {20482, 12319}, {20482, 12321}};
  EXPECT_EQ(host.posted, expected);
  // The caller owns the menu that is returned; a menu id the mode does not know gives null.
  std::unique_ptr<CFSModeMenu> menu(mode.CreateModeMenu(8199));
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->Items().size(), 4u);
  EXPECT_FALSE(std::unique_ptr<CFSModeMenu>(mode.CreateModeMenu(8198)));
  mode.Deactivate();
  mode.Exit();
}

TEST_F(RoadFeatureBaseModeTest, TheMirrorButtonsSwapAndMirrorTheSectionView) {
  ASSERT_TRUE(mode.Create());
  ASSERT_TRUE(mode.Enter(nullptr));
  // Finds a button by its command id among the items placed on the key bar, so it tells what the
  // bar shows at that moment.
  const auto shown = [this](unsigned command) {
    for (CFSToolbarItem* item : mode.KeyBar()->Items())
      if (auto* button = dynamic_cast<CFSModeBitmapButton*>(item); button && button->m_commandId == command) return true;
    return false;
  };
  EXPECT_TRUE(shown(25090)) << "the view is not mirrored";
  // The command turns mirroring on and exchanges the button for the one with 25089, so the bar
  // offers the way back.
  EXPECT_TRUE(mode.OnModeCommand(25090, 0));
  EXPECT_TRUE(GetGlobalMap().IsCrossSectionMirrored());
  EXPECT_TRUE(shown(25089));
  EXPECT_FALSE(shown(25090));
  // With another view active the command is refused: it returns false and the map stays mirrored.
  host.sectionViewActive = false;
  EXPECT_FALSE(mode.OnModeCommand(25089, 0)) << "only while the section view shows";
  EXPECT_TRUE(GetGlobalMap().IsCrossSectionMirrored());
  EXPECT_TRUE(shown(25090));
  mode.Deactivate();
  mode.Exit();
}

TEST_F(RoadFeatureBaseModeTest, EnterTakesTheSharedSectionAndFailsWithoutOne) {
  // A second mode is needed because the fixture's own has already been given a section. Enter must
  // fail here until the shared state holds one.
  TestMode other;
  other.m_host = host.Table();
  ASSERT_TRUE(other.Create());
  EXPECT_FALSE(other.Enter(nullptr));
  marvek::roadstake::Shared().crossSection = section;
  GetGlobalMap().SetGradeLabelsShown(true);
  EXPECT_TRUE(other.Enter(nullptr));
  EXPECT_EQ(other.GetCrossSection().Get(), section.Get());
  EXPECT_FALSE(GetGlobalMap().AreGradeLabelsShown()) << "the mode labels the grades itself";
  // The shared state is global; clearing it keeps this section from reaching a later test. The
  // mode has its own reference by now.
  marvek::roadstake::Shared().crossSection = nullptr;
  GetGlobalMap().SetGradeLabelsShown(true);
  other.Deactivate();
  other.Exit();
}

// When two candidates are equally near, the one found later wins, so the result depends on the
// order of nodes and spans.
TEST_F(RoadFeatureBaseModeTest, NearestNodeAndSpanTakeTheLaterOfEqualCandidates) {
  mode.pick = 2.0;
  // The nodes (-4, 10) and (-2, 10.04) are both 1 away in x and 0.02 in y, an exact tie within the
  // reach of 2. The tap at y 20 is almost 10 away from them and finds nothing.
  ZtRefPtr<CRoadXSectionNode> node = mode.FindNearestNode(CLocation(-3, 10.02));
  ASSERT_TRUE(node);
  EXPECT_EQ(node->nodeId, 3) << "halfway between -4 and -2: the later node";
  EXPECT_FALSE(mode.FindNearestNode(CLocation(-3, 20)));

  // The tap is above the centre line node, where two spans meet and are equally near.
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> span = mode.HitTestSpan(CLocation(0, 10.2), CString(u"Tap"));
  ASSERT_TRUE(span);
  ASSERT_EQ(span->GetNodeCount(), 2);
  EXPECT_EQ(span->GetName(), CString(u"Tap"));
  EXPECT_EQ(span->nodes[0]->nodeId, 4) << "the span right of the centre line, found later";
  EXPECT_FALSE(span->isTie);
  // The point (5.5, 10.5) lies exactly on the line from (4, 10) to (7, 11).
  span = mode.HitTestSpan(CLocation(5.5, 10.5), CString());
  ASSERT_TRUE(span);
  EXPECT_TRUE(span->isTie) << "the roadway reports the join as a tie";
  EXPECT_FALSE(mode.HitTestSpan(CLocation(0, 14), CString()));
}

// The outer end of a tie counts as running on without limit. The segment rises 1 over 2, so 2000
// beyond its start at (4, 10) the line has reached 10 + 1000 = 1010, and the tap lies right on it.
TEST_F(RoadFeatureBaseModeTest, ATapFarPastATiesOpenEndStillHitsIt) {
  ZtRefPtr<CRoadXSectionTieSegment> cut = Chain(ZtRefPtr<CRoadXSectionTieSegment>(new CRoadXSectionTieSegment(1)),
                                                {Node(20, 4, 10), Node(21, 6, 11)});
  mode.m_selection->tie = new CRoadTie(nullptr, cut, 1, 0, false);
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> span = mode.HitTestSpan(CLocation(2004, 1010), CString());
  ASSERT_TRUE(span);
  EXPECT_TRUE(span->isTie);
  EXPECT_EQ(span->nodes[1]->nodeId, 21);
  // The same segment, now as the second link of a tie on side 0. Such a tie is open before its
  // first node, so a tap far past the last one misses.
  mode.m_selection->tie = new CRoadTie(cut, nullptr, 0, 0, false);
  EXPECT_FALSE(mode.HitTestSpan(CLocation(2004, 1010), CString())) << "side 0 opens at the first span";
}

TEST_F(RoadFeatureBaseModeTest, LeftAndRightSegmentsOfANode) {
  // A new object with the id, position and name of the section's node, so the search cannot rely
  // on the address.
  ZtRefPtr<CRoadXSectionNode> edge = Node(6, 4, 10, u"EPR");
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> left = mode.GetLeftSegment(edge.Get(), false);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->GetName(), CString(u"Left Segment"));
  EXPECT_EQ(left->nodes[0]->nodeId, 5);
  EXPECT_FALSE(left->isTie);
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> right = mode.GetRightSegment(edge.Get(), true);
  ASSERT_TRUE(right);
  EXPECT_EQ(right->nodes[1]->nodeId, 7);
  EXPECT_TRUE(right->isTie);
  EXPECT_FALSE(mode.GetRightSegment(Node(7, 7, 11).Get(), false)) << "the last node";
  // A node that is not in the section has no neighbours; the result is null.
  EXPECT_FALSE(mode.GetLeftSegment(Node(99, 3, 3).Get(), true));
}

// Without a feature node there is nothing to run the segment through and the call fails. With one,
// it builds a two-node segment at the chosen slope, stores it as the first projection and makes
// the selection a node selection.
TEST_F(RoadFeatureBaseModeTest, DefinedSegmentAndCompletion) {
  EXPECT_FALSE(mode.DefineSegmentThroughNode());
  // The offset type comes from the work order and is copied into the selection, as checked further
  // down.
  gWorkOrder.Roadway.StakeFeatureHorizontalOffsetType = 1;
  // The node lies at x -2, left of the centre line, so the slope of 0.5 comes out as -0.5 in
  // section coordinates.
  mode.m_selection->featureNode = Node(3, -2, 10.04);
  mode.m_selection->slope = 0.5;
  mode.m_selection->featureKind = kFeatureSegment;
  EXPECT_FALSE(mode.IsSelectionComplete());
  ASSERT_TRUE(mode.DefineSegmentThroughNode());
  const auto& s = mode.m_selection->firstProjection;
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetName(), CString(u"Define Segment"));
  ASSERT_EQ(s->GetNodeCount(), 2);
  EXPECT_EQ(s->nodes[0]->nodeId, -1);
  EXPECT_EQ(s->nodes[1]->nodeId, -2);
  // Left of the centre line the angle turns: the slope falls towards the left.
  const double dx = s->nodes[1]->sectionPos.x - s->nodes[0]->sectionPos.x;
  const double dy = s->nodes[1]->sectionPos.y - s->nodes[0]->sectionPos.y;
  EXPECT_NEAR(dy / dx, -0.5, 1e-12);
  // The new nodes get world positions too, by the same shift of 1000 that the section's nodes
  // have.
  EXPECT_DOUBLE_EQ(s->nodes[1]->worldPos.x, 1000 + s->nodes[1]->sectionPos.x);
  EXPECT_EQ(mode.m_selection->featureKind, kFeatureNode);
  EXPECT_EQ(mode.m_selection->horizontalOffsetType, 1);
  EXPECT_TRUE(mode.IsSelectionComplete());
  // A dual projection needs both projections, so the selection that was complete a moment ago no
  // longer is.
  mode.m_selection->projectionType = kProjectDual;
  EXPECT_FALSE(mode.IsSelectionComplete()) << "no second projection";
  EXPECT_FALSE(mode.IsPlainNodeSelection());
}

TEST_F(RoadFeatureBaseModeTest, BackupAndRestorePutAnOverrideTieBack) {
  ZtRefPtrArray<CRoadTie> ties;
  const auto segment = [](double x) {
    return Chain(ZtRefPtr<CRoadXSectionTieSegment>(new CRoadXSectionTieSegment(1)), {Node(30, x, 10), Node(31, x + 2, 11)});
  };
  ties.Add(new CRoadTie(segment(-6), segment(-6), 0, 0, false));
  // The node as the last argument makes this an override tie with a hinge; its neighbours are
  // design ties.
  ties.Add(new CRoadTie(segment(4), segment(4), 1, 0, Node(6, 4, 10)));
  ties.Add(new CRoadTie(segment(8), segment(8), 1, 0, false));
  mode.m_ties = &ties;
  // Used below for an address comparison and not followed, since RemoveAt may let go of the last
  // reference to the tie.
  CRoadTie* override = ties[1];
  mode.BackupTie();
  ties.RemoveAt(1);  // the tie mode drops override ties on entry
  ZtRefPtr<CRoadTie> pending(new CRoadTie(segment(2), segment(2), 1, 0, Node(5, 2, 10.04)));
  ties.InsertAt(1, pending);
  // The pending tie gives up its place to a copy of the one backed up, so the list still holds
  // three. The first node at x 4 tells the restored tie from the pending one, which began at 2.
  mode.RestoreTie(pending.Get());
  ASSERT_EQ(ties.GetSize(), 3);
  EXPECT_NE(ties[1], pending.Get());
  EXPECT_TRUE(ties[1]->HasHingeNode());
  EXPECT_NE(ties[1], override) << "a copy";
  EXPECT_DOUBLE_EQ(ties[1]->GetFirstLink()->nodes[0]->sectionPos.x, 4);

  // An edited design tie gets its edited segments back.
  ties.RemoveAt(1);
  ties[0]->SetFirstLink(segment(-9));
  mode.BackupTie();
  // Reverting brings back the design segment that starts at -6. The restore must then put the
  // edited one at -9 in again, without a current tie to go by and without a pending tie to
  // replace.
  ties[0]->RevertSegments();
  mode.m_currentTie = -1;
  mode.RestoreTie(nullptr);
  EXPECT_DOUBLE_EQ(ties[0]->GetFirstLink()->nodes[0]->sectionPos.x, -9);
}

TEST_F(RoadFeatureBaseModeTest, GradeLabelsAcrossAndBesideTheCentreLine) {
  // One span from -2 to +2 over the centre line, one left span rising outward.
  ZtRefPtr<CRoadwayXSection> roadway(new CRoadwayXSection(CString(u"R"), 0));
  // The left span rises from 10 to 10.3 over 3, which is 10% outward. The middle one climbs 0.04
  // over 4 to the right; it is labelled once for each side of the centre line, as -1% towards the
  // left and 1% towards the right.
  roadway->AddSegment(Chain(ZtRefPtr<CRoadXSectionSegment>(new CRoadXSectionSegment(kRoadSegment, false)),
                            {Node(1, -5, 10.3), Node(2, -2, 10), Node(3, 2, 10.04)}));
  // Takes a whole section and exchanges the segments of its road, so the labels come from the
  // three nodes above alone.
  ZtRefPtr<TestSection> other(new TestSection);
  other->roadway->segments.RemoveAll();
  other->roadway->segments.Add(roadway->segments[0]);
  mode.SetCrossSection(other);
  ASSERT_TRUE(mode.Create());
  ASSERT_TRUE(mode.Enter(nullptr));
  EXPECT_TRUE(mode.Redraw());
  const std::vector<CString> expected = {u"10.000%", u"-1.000%", u"1.000%"};
  EXPECT_EQ(Labels(), expected);
  EXPECT_EQ(host.positions, 1);
  // World x 1000 is section x 0, the centre line.
  EXPECT_DOUBLE_EQ(host.lastPosition.position.x, 1000);

  // Emptied first, so that labels from the earlier drawing cannot be mistaken for new ones.
  mode.m_sectionObjects.RemoveAll();
  gWorkOrder.Display.XSectionSlope = false;
  EXPECT_TRUE(mode.Redraw());
  EXPECT_TRUE(Labels().empty());
  mode.Deactivate();
  mode.Exit();
}

TEST_F(RoadFeatureBaseModeTest, AChosenTieDrawsItsSegmentsUnlabelledAndTheSubgradeTiesWhite) {
  // The sub-grade gets a road span and a cut tie; the tie alone is to be drawn white.
  section->roadway->offsetSegments.Add(Chain(ZtRefPtr<CRoadXSectionSegment>(new CRoadXSectionSegment(kRoadSegment, false)),
                                             {Node(40, -4, 9.7), Node(41, 4, 9.7)}));
  section->roadway->offsetSegments.Add(Chain(ZtRefPtr<CRoadXSectionSegment>(new CRoadXSectionSegment(kCutTie, true)),
                                             {Node(41, 4, 9.7), Node(42, 8, 11)}));
  ZtRefPtr<CRoadXSectionTieSegment> cut = Chain(ZtRefPtr<CRoadXSectionTieSegment>(new CRoadXSectionTieSegment(1)),
                                                {Node(6, 4, 10), Node(7, 7, 11)});
  // Marks the outer node as an added one, which leaves the hinge as the only node of the tie to
  // get a green marker.
  cut->nodes[1]->openEnd = true;
  mode.m_selection->tie = new CRoadTie(nullptr, cut, 1, 0, false);
  EXPECT_TRUE(mode.Redraw());
  // The road's nodes at -4, -2, 0, 2 and 4 make four spans. The joins out to -7 and 7 are ties and
  // get no label.
  EXPECT_EQ(Labels().size(), 4u) << "the road's four spans, not the ties'";
  // DrawTieLines adds to the same list, so it is emptied to count that method's objects alone.
  mode.m_sectionObjects.RemoveAll();
  mode.DrawTieLines();
  int white = 0, green = 0, polylines = 0;
  for (std::intptr_t i = 0; i < mode.m_sectionObjects.GetSize(); ++i) {
    const CMapObject* o = mode.m_sectionObjects[i];
    if (o->GetKind() == kMapLine && o->color == 0xFFFFFF) ++white;
    if (o->GetKind() == kMapPoint && o->color == 0x00FF00) ++green;
    if (o->GetKind() == kMapPolyline) ++polylines;
  }
  EXPECT_EQ(white, 1);
  EXPECT_EQ(polylines, 1);
  EXPECT_EQ(green, 1) << "the added node is not marked";
}

// The projection line is vertical, at the feature's x plus the horizontal offset. The landing is
// where it meets the segment, which must have two nodes and must not be vertical itself.
TEST_F(RoadFeatureBaseModeTest, ProjectionsLandOnTwoNodeSegmentsOnly) {
  auto& r = *mode.m_selection;
  r.featureNode = Node(6, 4, 10);
  r.horizontalOffset = 1.0;
  r.projectionType = kProjectAdjacent;
  r.firstProjection = Chain(ZtRefPtr<CRoadXSectionOrigAndOffsetSegment>(
                                new CRoadXSectionOrigAndOffsetSegment(0, false, CString())),
                            {Node(1, 4, 10), Node(2, 7, 11)});
  mode.DrawProjection();
  ASSERT_EQ(mode.m_sectionObjects.GetSize(), 3) << "the line to the landing, the segment, the marker";
  auto* marker = dynamic_cast<CMapPointObj*>(mode.m_sectionObjects[2]);
  ASSERT_NE(marker, nullptr);
  // The line stands at 4 + 1 = 5. The segment rises 1 over 3 from (4, 10), so it is met at 10 +
  // 1/3.
  EXPECT_NEAR(marker->position.x, 5.0, 1e-9);
  EXPECT_NEAR(marker->position.y, 10.0 + 1.0 / 3, 1e-9);
  EXPECT_EQ(marker->color, 255u);

  mode.m_sectionObjects.RemoveAll();
  // A third node leaves more than one piece to land on, and nothing at all is drawn, not even the
  // segment.
  r.firstProjection->AddNode(Node(3, 9, 12));
  mode.DrawProjection();
  EXPECT_EQ(mode.m_sectionObjects.GetSize(), 0) << "three nodes";
  // Both the segment and the projection line now stand at x 6. They run along each other, so there
  // is no single landing point and nothing is drawn.
  r.firstProjection = Chain(ZtRefPtr<CRoadXSectionOrigAndOffsetSegment>(
                                new CRoadXSectionOrigAndOffsetSegment(0, false, CString())),
                            {Node(1, 6, 10), Node(2, 6, 11)});
  r.horizontalOffset = 0;
  r.featureNode = Node(6, 6, 10);
  mode.DrawProjection();
  EXPECT_EQ(mode.m_sectionObjects.GetSize(), 0) << "a vertical segment under a vertical line";
}

}  // namespace
