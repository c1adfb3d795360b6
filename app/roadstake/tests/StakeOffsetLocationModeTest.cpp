// The stake offset location mode and its two compound bars: the define bar the work order names,
// the value carried between define bars, the base node stepped and tapped, the adjacent segment
// by side and by the candidates of a tie, vertical segments refused, the dual projection's one
// vertical offset, and accept or cancel when opened on its own.

#include <gtest/gtest.h>

#include <optional>

#include "app/foundation/util/AppBasics.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/ChoiceMenu.h"
#include "app/roadstake/StakeOffsetLocationMode.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

using namespace marvek::roadstake::testing;
using marvek::modes::kModeCodeTap;

// Replaces the two answers that would otherwise come from outside the test: the pick distance and
// the vertical offset dialog.
class OffsetMode : public CFSSelectRoadStakeOffsetLocationMode {
 public:
  double GetPickDistance() const override { return pick; }
  // Without an answer this returns false and leaves the offset as it was, like a cancelled dialog.
  bool RunVerticalOffsetDialog(SegmentOffset& offset) override {
    if (!dialogAnswer) return false;
    offset = *dialogAnswer;
    return true;
  }
  double pick = 0.5;
  std::optional<SegmentOffset> dialogAnswer;
};

// A curb on the right: the edge at (4, 10) drops to (4 + dx, 9.85).
class CurbSection : public CRoadXSection {
 public:
  // The last segment falls 0.15 over a width of dx, so a tiny dx makes it nearly vertical. The
  // fall itself stays the same whatever dx is.
  explicit CurbSection(double dx) {
    SetPlacement(CLocation(1000, 2000), 0);
    ZtRefPtr<CRoadwayXSection> roadway(new CRoadwayXSection(CString(u"Curb"), 0));
    roadway->AddSegment(Chain(ZtRefPtr<CRoadXSectionSegment>(new CRoadXSectionSegment(kRoadSegment, false)),
                              {Node(4, 0, 10.08, u"CL"), Node(6, 4, 10, u"EPR"), Node(8, 4 + dx, 9.85, u"CURB")}));
    AddRoadway(roadway);
  }
  // Section x runs along the first world axis from 1000 and section y becomes the elevation, so
  // (4, 10) lands at (1004, 2000, 10).
  void SectionToWorld(CLocation& out, const CLocation& section) const override {
    out = CLocation(1000 + section.x, 2000, section.y);
  }
  CLocation GetOrigin() const override { return CLocation(1000, 2000, 10.08); }
};

class StakeOffsetLocationModeTest : public SelectionModeTest<OffsetMode> {
 protected:
  // Identifies a segment by the elevation of its end away from the feature node. A missing segment
  // gives 99, which no expectation uses, so it shows as a failed comparison and not as a crash.
  double FarEnd(const CRoadXSectionSegment* s) {
    if (!s) return 99;
    const ZtRefPtr<CRoadXSectionNode> first = s->GetFirstNode();
    // Compares positions and not ids, because a tie's slope starts at the feature's position under
    // an id of its own: node 60 lies at (4, 10), where the feature is node 6.
    return first->IsSamePosition(*r().featureNode) ? s->GetLastNode()->sectionPos.y : first->sectionPos.y;
  }
};

TEST_F(StakeOffsetLocationModeTest, TheProjectionBarShowsTheStoredDefineBarAndCarriesTheValueAcross) {
  WorkOrderFile file("offset-define-bars");
  CFSEditBoxGroup group;
  CFSModeCompoundToolBarForRoadFeatureOffsetProjection bar(&group);
  // The setting's numbers do not follow the order of the bars: setting 3 shows bar 1 and setting 2
  // shows bar 2.
  for (const auto& [setting, shown] : {std::pair{1, 0}, std::pair{3, 1}, std::pair{2, 2}}) {
    gWorkOrder.Roadway.StakeFeatureOffsetDefineProjectionSettingType = setting;
    // Selected again after the setting changes, since selecting the define kind is what takes the
    // bar from the work order.
    bar.SelectChild(0);
    EXPECT_EQ(bar.ShownBar(), shown) << setting;
    EXPECT_TRUE(bar.IsDefineShown());
  }
  SetWorkOrderSetting(gWorkOrder.Roadway.StakeFeatureOffsetDefineProjectionSettingType, 1);
  bar.SelectChild(0);
  bar.SetDefineValue(0.05);
  std::vector<std::vector<CString>> menus;
  marvek::roadstake::SetChoiceMenuScript([&](const std::vector<CString>& items, int) {
    menus.push_back(items);
    // The second menu item, which is stored as setting 3 and shown as bar 1. Item, setting and bar
    // are three separate numberings.
    return 2;
  });
  bar.ChooseDefineSetting();
  EXPECT_EQ(bar.ShownBar(), 1) << "rise : run";
  // 0.05 is 1 : 20 as rise : run. The value goes through another bar's form, hence a tolerance and
  // not an exact comparison.
  EXPECT_NEAR(bar.GetDefineValue(), 0.05, 1e-9) << "the value carried over";
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0][1], CString(u"Grade (") + LoadResString(6369) + u")");
  file.Reload();
  EXPECT_EQ(gWorkOrder.Roadway.StakeFeatureOffsetDefineProjectionSettingType, 3) << "written at once";

  bar.SelectChild(2);
  EXPECT_TRUE(bar.IsAdjacentShown());
  // The adjacent kind takes its slope from a segment, so there is no define value to read and an
  // invalid one is returned, not 0.
  EXPECT_FALSE(IsValidValue(bar.GetDefineValue()));
  // Picking the ticked item again must report no change, so that a caller does not treat it as a
  // new kind.
  marvek::roadstake::SetChoiceMenuScript([](const std::vector<CString>&, int ticked) {
    EXPECT_EQ(ticked, 2);
    return 2;
  });
  EXPECT_FALSE(bar.ChooseProjectionKind()) << "the kind already shown";
  EXPECT_TRUE(bar.IsAdjacentShown());
  marvek::roadstake::SetChoiceMenuScript([](const std::vector<CString>&, int) { return 3; });
  EXPECT_TRUE(bar.ChooseProjectionKind());
  EXPECT_TRUE(bar.IsDualShown());
}

TEST_F(StakeOffsetLocationModeTest, TheHorizontalOffsetBarShowsFixedOrRandom) {
  CFSEditBoxGroup group;
  CFSModeCompoundToolBarForRoadFeatureHorizontalOffset bar(&group);
  EXPECT_TRUE(bar.IsFixedShown());
  EXPECT_DOUBLE_EQ(bar.GetOffset(), 0);
  bar.SetOffset(2.5);
  EXPECT_DOUBLE_EQ(bar.GetOffset(), 2.5);
  bar.ShowFixed(false);
  EXPECT_FALSE(bar.IsFixedShown());
  // Registered while the random bar is showing: the fixed bar's box is still the one that joins
  // the group.
  bar.RegisterEditBoxes();
  ASSERT_EQ(group.Boxes().size(), 1u);
  EXPECT_EQ(group.Boxes()[0], &bar.m_fixedBar.m_offsetBox);
  // The group holds pointers to boxes inside the bar, and the bar, declared later, is destroyed
  // first. Detaching keeps the group from being left with a pointer to a destroyed box.
  group.DetachAll();
}

TEST_F(StakeOffsetLocationModeTest, TheDefaultAdjacentSegmentLiesOnTheCentreLineSideOfTheNode) {
  struct Case {
    int id;
    // farX is the x of the segment's other end. From -4 it is -2 and from 4 it is 2, both towards
    // the centre line; the node at 0 has a segment on either side and takes the left one.
    double x, y, farX;
  } cases[] = {{2, -4, 10, -2}, {4, 0, 10.08, -2}, {6, 4, 10, 2}};
  for (const Case& c : cases) {
    shared.record().Clear();
    shared.record().projectionType = kProjectAdjacent;
    shared.record().featureNode = Node(c.id, c.x, c.y);
    // The default segment is chosen on entry, so each case needs a mode of its own, entered after
    // the shared record is filled.
    OffsetMode fresh;
    fresh.m_host = host.Table();
    ASSERT_TRUE(fresh.Create());
    ASSERT_TRUE(fresh.Enter(nullptr));
    const auto* s = fresh.m_selection->firstProjection.Get();
    ASSERT_TRUE(s) << c.x;
    // The feature may be either end of the segment, so the far end is whichever node does not
    // carry its id.
    const double far = s->GetFirstNode()->nodeId == c.id ? s->GetLastNode()->sectionPos.x : s->GetFirstNode()->sectionPos.x;
    EXPECT_DOUBLE_EQ(far, c.farX) << c.x;
    fresh.Deactivate();
    fresh.Exit();
  }
}

TEST_F(StakeOffsetLocationModeTest, TheBaseNodeStopsAtTheFeatureAndATieBetweenNodesGoesToTheFeature) {
  // A feature that is no design node: it lies on the segment between node 4 at x = 0 and node 5 at
  // x = 2. One step from node 4 would reach node 5 if it did not stop here.
  shared.record().featureNode = Node(-1, 1, 10.06, u"X");
  shared.record().baseNode = Node(4, 0, 10.08, u"CL");
  Start();
  mode.ToggleBaseNodePick();
  EXPECT_TRUE(mode.IsBaseNodePicking());
  EXPECT_EQ(mode.Topbar()->m_text->GetText(), LoadResString(7429));
  mode.SelectNextFeature();
  ASSERT_TRUE(r().baseNode);
  EXPECT_EQ(r().baseNode->name, CString(u"X")) << "stepping across the feature stops there";
  EXPECT_TRUE(mode.m_baseNodeFixed);

  r().featureNode = Node(4, 0, 10.08, u"CL");
  mode.pick = 0.6;
  // Halfway between nodes 4 and 5, 1 across and 0.02 in height from both, so distance alone cannot
  // decide. The next tap, at 1.8, is clearly nearer node 5.
  Tap(1, 10.06);
  ASSERT_TRUE(r().baseNode);
  EXPECT_EQ(r().baseNode->nodeId, 4) << "as near the feature as node 5: the feature";
  Tap(1.8, 10.04);
  EXPECT_EQ(r().baseNode->nodeId, 5);
  mode.ToggleBaseNodePick();
  EXPECT_EQ(mode.Topbar()->m_text->GetText(), LoadResString(7983));
}

TEST_F(StakeOffsetLocationModeTest, TheLeftButtonCyclesThroughTheDesignSegmentAndTheTiesUses) {
  // Builds one slope of a tie from the feature's position to (6, y). The differing y lets FarEnd
  // tell the slopes apart: 8 for fill and 12 for cut.
  const auto link = [](int kind, double y) {
    return Chain(ZtRefPtr<CRoadXSectionTieSegment>(new CRoadXSectionTieSegment(kind)), {Node(60, 4, 10), Node(61, 6, y)});
  };
  shared.record().projectionType = kProjectAdjacent;
  shared.record().featureNode = Node(6, 4, 10, u"EPR");
  shared.record().tie = new CRoadTie(link(kFillTie, 8), link(kCutTie, 12), 1, 0, Node(6, 4, 10, u"EPR"));
  Start();
  EXPECT_DOUBLE_EQ(FarEnd(r().firstProjection.Get()), 10.04) << "the design's segment towards the centre line";
  std::vector<double> far;
  // Three segments take turns, so the fourth press shows the cycle starting over. The default
  // segment, with its far end at 10.04, does not come back in it.
  for (int press = 0; press < 4; ++press) {
    mode.OnModeCommand(kRoadCmdFirstSegment, 0);
    far.push_back(FarEnd(r().firstProjection.Get()));
  }
  // Right of the node (the view not mirrored): the cut slope, the fill slope, the design's tie
  // segment (use 3 is missing), the cut slope again.
  EXPECT_EQ(far, (std::vector<double>{12, 8, 11, 12}));
}

TEST_F(StakeOffsetLocationModeTest, VerticalSegmentsAreRefused) {
  struct Case {
    const char* what;
    // The two buttons measure differently. Over the fall of 0.15, a dx of 0.00005 leans about 69
    // arc seconds from the vertical, which the right button accepts and the left one refuses for
    // the small offset. A dx of 1e-7 leans about 0.14 arc seconds, and the right button refuses it
    // too.
    double dx;
    unsigned button;
    int feature;
    bool refused;
  } cases[] = {
      {"left button, offsets 0.00005 apart", 0.00005, kRoadCmdFirstSegment, 6, true},
      {"right button, within an arc second", 1e-7, kRoadCmdSecondSegment, 8, true},
      {"right button, 0.00005 apart", 0.00005, kRoadCmdSecondSegment, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZtRefPtr<CurbSection> curb(new CurbSection(c.dx));
    // Put in place before the mode is created and entered, since the default segment is taken from
    // the cross section on entry.
    marvek::roadstake::Shared().crossSection = curb;
    shared.record().Clear();
    shared.record().projectionType = kProjectAdjacent;
    shared.record().featureNode = c.feature == 6 ? Node(6, 4, 10, u"EPR") : Node(8, 4 + c.dx, 9.85, u"CURB");
    OffsetMode fresh;
    fresh.m_host = host.Table();
    ASSERT_TRUE(fresh.Create());
    ASSERT_TRUE(fresh.Enter(nullptr));
    // Holding a reference keeps the old segment alive, so the pointer comparison below cannot be
    // met by a new segment allocated at the same address.
    const ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> before = fresh.m_selection->firstProjection;
    const std::size_t messages = driver.messageBoxTexts().size();
    // An answer is queued only where a message is due; the count below shows that the accepted
    // case raised none.
    if (c.refused) driver.AnswerMessageBoxes({IDOK});
    fresh.OnModeCommand(c.button, 0);
    ASSERT_EQ(driver.messageBoxTexts().size(), messages + (c.refused ? 1 : 0));
    if (c.refused) {
      EXPECT_EQ(driver.messageBoxTexts().back(), LoadResString(7428));
      EXPECT_EQ(fresh.m_selection->firstProjection.Get(), before.Get()) << "nothing changed";
    } else {
      ASSERT_TRUE(fresh.m_selection->firstProjection);
      EXPECT_EQ(fresh.m_selection->firstProjection->GetLastNode()->nodeId, 8);
    }
    fresh.Deactivate();
    fresh.Exit();
  }
}

TEST_F(StakeOffsetLocationModeTest, ANewProjectionKindClearsTheSlopeAndBothSegments) {
  shared.record().projectionType = kProjectDual;
  // Slope and segments are filled beforehand so that clearing them can be seen. The first segment
  // is then chosen afresh, so the slope of 0 and the missing second segment are what show the
  // reset.
  shared.record().slope = 0.05;
  shared.record().featureNode = Node(5, 2, 10.04);
  shared.record().firstProjection = Segment(u"Left Segment", {Node(4, 0, 10.08), Node(5, 2, 10.04)});
  shared.record().secondProjection = Segment(u"Dual Segment 2", {Node(6, 4, 10), Node(7, 7, 11)});
  Start();
  marvek::roadstake::SetChoiceMenuScript([](const std::vector<CString>&, int) { return 2; });
  mode.OnModeCommand(kRoadCmdProjectionMethod, 0);
  EXPECT_EQ(r().projectionType, kProjectAdjacent);
  EXPECT_DOUBLE_EQ(r().slope, 0);
  EXPECT_FALSE(r().secondProjection);
  ASSERT_TRUE(r().firstProjection) << "the default adjacent segment taken again";
  EXPECT_EQ(r().firstProjection->name, CString(u"Left Segment"));
}

TEST_F(StakeOffsetLocationModeTest, TheDualOffsetDialogMovesBothSegments) {
  shared.record().projectionType = kProjectDual;
  shared.record().featureNode = Node(5, 2, 10.04);
  shared.record().firstProjection = Segment(u"Left Segment", {Node(4, 0, 10.08), Node(5, 2, 10.04)});
  shared.record().secondProjection = Segment(u"Dual Segment 2", {Node(6, 4, 10), Node(7, 7, 11)});
  Start();
  // The mode's overridden dialog hands this back when the third button is pressed, so no window
  // opens.
  mode.dialogAnswer = SegmentOffset{0.3, 0};
  mode.OnModeCommand(kRoadCmdThirdSegment, 0);
  for (const auto* s : {r().firstProjection.Get(), r().secondProjection.Get()}) {
    EXPECT_DOUBLE_EQ(s->offsetDistance, 0.3) << s->name;
    // The source nodes keep the design position and the nodes carry the shifted one, so the shift
    // is their difference: 10.08 goes to 10.38 in the first segment and 10 to 10.3 in the second.
    EXPECT_NEAR(s->nodes[0]->sectionPos.y - s->sourceNodes[0]->sectionPos.y, 0.3, 1e-9) << s->name;
  }
}

TEST_F(StakeOffsetLocationModeTest, OpenedOnItsOwnCancelKeepsTheSharedRecordAndOkReplacesIt) {
  WorkOrderFile file("offset-accept");
  // Gives the custom keys a value to write, so that the last check would find them in the file if
  // accepting saved them.
  gWorkOrder.Roadway.StakeCustomSegmentProjectionVOffset = 0.7;  // in memory only
  shared.record().projectionType = kProjectAdjacent;
  shared.record().featureNode = Node(5, 2, 10.04);
  Start();
  EXPECT_FALSE(mode.EnteredFromSelectMode());
  // Changes the mode's own record. The shared one keeps its 0 and its empty segment until the
  // selection is accepted, although the mode already took a default segment on entry.
  r().horizontalOffset = 1.5;
  mode.CancelSelection();
  EXPECT_TRUE(Posted(20485, 2));
  EXPECT_DOUBLE_EQ(shared.record().horizontalOffset, 0);
  EXPECT_FALSE(shared.record().firstProjection);

  // Set through the bar and not in the record, so accepting has to carry the bar's value into both
  // the shared record and the work order.
  mode.OffsetBar().SetOffset(1.5);
  EXPECT_TRUE(mode.OnAccept());
  EXPECT_TRUE(Posted(20485, 1));
  EXPECT_DOUBLE_EQ(shared.record().horizontalOffset, 1.5);
  ASSERT_TRUE(shared.record().firstProjection);
  // Reloaded so that the settings checked next are the ones in the file.
  file.Reload();
  EXPECT_DOUBLE_EQ(gWorkOrder.Roadway.StakeFeatureLatPos, 1.5);
  EXPECT_EQ(gWorkOrder.Roadway.StakeFeatureProjectionType, kProjectAdjacent);
  EXPECT_EQ(gWorkOrder.Roadway.StakeFeatureOffsetAdjacentProjectionSide, -1) << "towards the centre line";
  EXPECT_EQ(file.Text().find("StakeCustom"), std::string::npos) << "the custom keys are not its own";
}

TEST_F(StakeOffsetLocationModeTest, AnEmptyStoredDualOffsetLeavesTheDefaultSegmentAtItsDesignElevation) {
  WorkOrderFile file("offset-empty-dual", "[Roadway]\nStakeFeatureOffsetDualProjectionSegment2VOffset=\n");
  // Confirms the starting point: a key present without a value reads as invalid, not as 0.
  ASSERT_FALSE(IsValidValue(gWorkOrder.Roadway.StakeFeatureOffsetDualProjectionSegment2VOffset));
  shared.record().projectionType = kProjectDual;
  shared.record().featureNode = Node(5, 2, 10.04);
  Start();
  ASSERT_TRUE(r().firstProjection);
  // No source nodes means that no shift was applied. The first node therefore stays at node 4's
  // 10.08, and the invalid number never enters the elevation.
  EXPECT_TRUE(r().firstProjection->sourceNodes.IsEmpty());
  EXPECT_DOUBLE_EQ(r().firstProjection->nodes[0]->sectionPos.y, 10.08);
  SegmentOffset offset;
  ASSERT_TRUE(mode.GetDualVerticalOffset(offset));
  // The same empty setting is given to callers as a plain 0.
  EXPECT_DOUBLE_EQ(offset.offset, 0);
  EXPECT_TRUE(mode.ProjectionBar().IsDualSecondButtonPressed()) << "entered at the second segment";
  // This point lies on the segment from (4, 10) to (7, 11). With the second button pressed, the
  // tap fills the second projection, which also stays at its design elevation of 10.
  Tap(5.5, 10.5);
  ASSERT_TRUE(r().secondProjection);
  EXPECT_DOUBLE_EQ(r().secondProjection->nodes[0]->sectionPos.y, 10);
}

}  // namespace
