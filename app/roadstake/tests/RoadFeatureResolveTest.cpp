// The road feature selection beyond its cross-section: the work order keys written on accept,
// a node feature completed from them, the selection found again on the section, and unset stored
// offsets that must leave the nodes at their design elevation.

#include <gtest/gtest.h>

#include "app/foundation/util/AppBasics.h"
#include "app/roadstake/RoadFeatureResolve.h"
#include "app/roadstake/SelectRoadFeatureMode.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"

namespace {

using namespace marvek::roadstake::testing;

class RoadFeatureResolveTest : public ::testing::Test {
 protected:
  RoadFeatureResolveTest() : section(new TestSection) {
    mode.m_selection = new CStakeoutFeatureSettingItems;
    mode.SetCrossSection(section);
    FillSelectionNodes(mode);
  }
  CStakeoutFeatureSettingItems& r() { return *mode.m_selection; }

  SettingsKeeper settings;
  ZtRefPtr<TestSection> section;
  TestMode mode;
};

TEST_F(RoadFeatureResolveTest, ADualProjectionIsWrittenWithItsSideAndBothPointsAndReadBack) {
  struct Case {
    const char* what;
    ZtRefPtr<CRoadXSectionNode> far;
    int side;
  } cases[] = {
      {"far end to the right", Node(7, 7, 11), 1},
      {"far end to the left", Node(5, 2, 10.04), -1},
      {"far end straight below", Node(9, 4, 9.5), -1},
  };
  for (const Case& c : cases) {
    WorkOrderFile file("resolve-persist");
    r().Clear();
    r().projectionType = kProjectDual;
    r().horizontalOffset = 1.25;
    r().featureNode = Node(6, 4, 10, u"EPR");
    r().firstProjection = Segment(u"Right Segment", {Node(6, 4, 10, u"EPR"), c.far});
    r().secondProjection = Segment(u"Dual Segment 2", {Node(3, -2, 10.04, u"P3"), Node(2, -4, 10, u"EPL")});
    r().secondProjection->ApplyOffset(0, 0.25, *section);
    PersistSelection(r(), false);
    file.Reload();
    const auto& R = gWorkOrder.Roadway;
    EXPECT_EQ(R.StakeFeatureOffsetAdjacentProjectionSide, c.side) << c.what;
    EXPECT_DOUBLE_EQ(R.StakeFeatureLatPos, 1.25) << c.what;
    EXPECT_EQ(R.StakeFeatureProjectionType, kProjectDual) << c.what;
    EXPECT_DOUBLE_EQ(R.StakeFeatureOffsetDualProjectionSegment2VOffset, 0.25) << c.what;
    EXPECT_DOUBLE_EQ(R.DualPoint1X, -2) << c.what;
    EXPECT_DOUBLE_EQ(R.DualPoint1Y, 10.04) << c.what;
    EXPECT_EQ(R.DualPoint1Name, CString(u"P3")) << c.what;
    EXPECT_DOUBLE_EQ(R.DualPoint2X, -4) << c.what;
    EXPECT_EQ(R.DualPoint2Name, CString(u"EPL")) << c.what;
  }
}

TEST_F(RoadFeatureResolveTest, TheKeysRoundTripWithSixDecimalsAndNullAsEmpty) {
  WorkOrderFile file("resolve-roundtrip");
  r().projectionType = kProjectDefined;
  r().horizontalOffset = 2.1234567;
  r().slope = -0.025;
  r().featureNode = Node(6, 4, 10, u"EPR");
  PersistSelection(r(), true);
  SetWorkOrderSetting(gWorkOrder.Roadway.StakeFeatureOffsetAdjacentProjectionVOffset, kNullValue);
  const std::string text = file.Text();
  EXPECT_NE(text.find("StakeFeatureLatPos=2.123457"), std::string::npos) << text;
  EXPECT_NE(text.find("StakeFeatureOffsetDefineProjectionSlope=-0.025000"), std::string::npos) << text;
  const std::size_t empty = text.find("StakeFeatureOffsetAdjacentProjectionVOffset=");
  ASSERT_NE(empty, std::string::npos) << text;
  const char after = text[empty + std::string("StakeFeatureOffsetAdjacentProjectionVOffset=").size()];
  EXPECT_TRUE(after == '\r' || after == '\n') << text;
  file.Reload();
  EXPECT_DOUBLE_EQ(gWorkOrder.Roadway.StakeFeatureOffsetDefineProjectionSlope, -0.025);
  EXPECT_FALSE(IsValidValue(gWorkOrder.Roadway.StakeFeatureOffsetAdjacentProjectionVOffset));
}

TEST_F(RoadFeatureResolveTest, TheStoredProjectionCompletesANodeOnlyWhereItStillFits) {
  struct Case {
    const char* what;
    int type, side;
    double pointX;
    const char16_t* name;
    bool restored;
  } cases[] = {
      {"adjacent on the left", kProjectAdjacent, -1, -2, u"", true},
      {"adjacent, no side stored", kProjectAdjacent, 0, -2, u"", false},
      {"dual, points where they were", kProjectDual, -1, -2, u"EPL", true},
      {"dual, a point near enough", kProjectDual, -1, -2.2, u"EPL", true},
      {"dual, a point too far", kProjectDual, -1, -2.6, u"EPL", false},
      {"dual, a name in other letter case", kProjectDual, -1, -2, u"epl", false},
  };
  for (const Case& c : cases) {
    auto& R = gWorkOrder.Roadway;
    R.StakeFeatureOffsetAdjacentProjectionSide = c.side;
    R.DualPoint1X = -4;
    R.DualPoint1Y = 10;
    R.DualPoint1Name = c.name;
    R.DualPoint2X = c.pointX;
    R.DualPoint2Y = 10.04;
    R.DualPoint2Name = u"";
    r().Clear();
    r().projectionType = c.type;
    r().featureNode = Node(6, 4, 10, u"EPR");
    EXPECT_FALSE(IsProjectionComplete(r())) << c.what;
    EXPECT_EQ(RestoreStoredProjection(mode), c.restored) << c.what;
    if (!c.restored) continue;
    ASSERT_TRUE(r().firstProjection) << c.what;
    EXPECT_DOUBLE_EQ(r().firstProjection->GetFirstNode()->sectionPos.x, 2) << c.what << ": the left segment";
    if (c.type == kProjectDual) {
      ASSERT_TRUE(r().secondProjection) << c.what;
      EXPECT_EQ(r().secondProjection->name, CString(u"Dual Segment 2"));
      EXPECT_EQ(r().secondProjection->nodes[0]->nodeId, 2) << c.what;
      EXPECT_EQ(r().secondProjection->nodes[1]->nodeId, 3) << c.what;
    }
    EXPECT_TRUE(IsProjectionComplete(r())) << c.what;
  }
}

TEST_F(RoadFeatureResolveTest, EmptyStoredOffsetsLeaveTheProjectionAtItsDesignElevation) {
  WorkOrderFile file("resolve-empty-offsets",
                     "[Roadway]\n"
                     "StakeFeatureOffsetAdjacentProjectionSide=-1\n"
                     "StakeFeatureOffsetAdjacentProjectionVOffset=\n"
                     "StakeFeatureOffsetDualProjectionSegment2VOffset=\n"
                     "StakeFeatureOffsetDualProjectionSegment2Point1_x=-4\n"
                     "StakeFeatureOffsetDualProjectionSegment2Point1_y=10\n"
                     "StakeFeatureOffsetDualProjectionSegment2Point1_name=EPL\n"
                     "StakeFeatureOffsetDualProjectionSegment2Point2_x=-2\n"
                     "StakeFeatureOffsetDualProjectionSegment2Point2_y=10.04\n"
                     "StakeFeatureOffsetDualProjectionSegment2Point2_name=\n");
  ASSERT_FALSE(IsValidValue(gWorkOrder.Roadway.StakeFeatureOffsetAdjacentProjectionVOffset));
  EXPECT_TRUE(HasDualProjectionSegment2VOffset()) << "an unset value still answers as one";
  for (int type : {kProjectAdjacent, kProjectDual}) {
    r().Clear();
    r().projectionType = type;
    r().featureNode = Node(6, 4, 10, u"EPR");
    ASSERT_TRUE(RestoreStoredProjection(mode)) << type;
    for (const auto* s : {r().firstProjection.Get(), r().secondProjection.Get()}) {
      if (!s) continue;
      EXPECT_TRUE(s->sourceNodes.IsEmpty()) << type << " " << s->name;
      for (std::intptr_t i = 0; i < s->nodes.GetSize(); ++i) EXPECT_LT(std::fabs(s->nodes[i]->sectionPos.y - 10), 0.1);
    }
  }
}

TEST_F(RoadFeatureResolveTest, AComputedNodeIsFoundAgainByOffsetElevationAndName) {
  struct Case {
    const char* what;
    double x, y;
    const char16_t* name;
    int found;  // node id, -2 none
  } cases[] = {
      {"within the tolerance", 2.00005, 10.04005, u"", 5},
      {"offset too far", 2.0002, 10.04, u"", -2},
      {"elevation too far", 2, 10.0402, u"", -2},
      {"another name", 2, 10.04, u"X", -2},
  };
  for (const Case& c : cases) {
    r().Clear();
    r().projectionType = kProjectDefined;
    r().featureNode = Node(-1, c.x, c.y, c.name);
    ReresolveSelection(mode, false, {});
    if (c.found < 0) {
      EXPECT_FALSE(r().featureNode) << c.what;
    } else {
      ASSERT_TRUE(r().featureNode) << c.what;
      EXPECT_EQ(r().featureNode->nodeId, c.found) << c.what;
      ASSERT_TRUE(r().firstProjection) << c.what << ": the define segment rebuilt";
      EXPECT_EQ(r().firstProjection->name, CString(u"Define Segment"));
    }
  }
}

TEST_F(RoadFeatureResolveTest, AVanishedFeatureNodeTakesTheTiesNodeOnlyWithoutSubgrade) {
  ZtRefPtr<CRoadXSectionTieSegment> cut(new CRoadXSectionTieSegment(kCutTie));
  cut->AddNode(Node(60, 4, 10));
  cut->AddNode(Node(61, 6, 12, u"CATCH"));
  for (double subgrade : {0.0, 0.3}) {
    gWorkOrder.Roadway.Subgrade = subgrade;
    r().Clear();
    r().projectionType = kProjectDefined;
    r().tie = new CRoadTie(nullptr, cut, 1, 0, false);
    r().tie->name = u"Operator's";
    r().featureNode = Node(61, 6, 12, u"CATCH");
    ReresolveSelection(mode, false, {});
    EXPECT_EQ(r().featureNode != nullptr, subgrade == 0.0) << subgrade;
  }
}

TEST_F(RoadFeatureResolveTest, ASegmentFeatureKeepsItsPlaceholderAndItsOffsetThroughAReresolve) {
  r().featureKind = kFeatureSegment;
  r().firstSegment = Segment(u"Custom Segment 1", {Node(0, kNullValue, kNullValue), Node(5, 2, 10.04)});
  r().firstSegment->nodes[0]->worldPos = CLocation(kNullValue, kNullValue, kNullValue);
  ReresolveSelection(mode, false, {0.5, 0});
  ASSERT_EQ(r().firstSegment->GetNodeCount(), 2);
  EXPECT_FALSE(r().firstSegment->nodes[0]->IsValid()) << "still waiting for its first node";
  EXPECT_FALSE(r().featureNode);

  r().firstSegment = Segment(u"Custom Segment 1", {Node(3, -2, 10.04), Node(5, 2, 10.04)});
  ReresolveSelection(mode, false, {0.5, 0});
  ASSERT_TRUE(r().firstSegment->IsValid());
  EXPECT_DOUBLE_EQ(r().firstSegment->nodes[1]->sectionPos.y, 10.54) << "the third bar's offset given again";
  ASSERT_TRUE(r().featureNode);
  EXPECT_EQ(r().featureNode->nodeId, 3);
  EXPECT_DOUBLE_EQ(r().featureNode->sectionPos.y, 10.04) << "the feature is the design node";
}

}  // namespace
