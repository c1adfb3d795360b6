// Cross-section nodes and segments: positions within 0.0001, placing with mirror, inserts, slopes
// at nodes, probe lines against open ends and placed ties, offsets that do not add up and a
// perpendicular offset through the engine that drops a node.

#include <gtest/gtest.h>

#include <cfloat>
#include <sstream>
#include <string>
#include <vector>

#include "app/geometry/road/RoadXSectionSegment.h"
#include "common/values/NullValue.h"
#include "outside/designengine/DesignEngine.h"
#include "platform/testing/TestSupport.h"

namespace {

// A section running east from (1000, 2000): offset along east, elevation as height.
class EastSection : public CRoadXSection {
 public:
  double GetDirection() const override { return 0.0; }
  // This section carries no surface, so no offset has a point on it.
  bool PointAtOffset(double, CLocation&) const override { return false; }
  void SectionToWorld(CLocation& world, const CLocation& section) const override {
    world = CLocation(1000 + section.x, 2000, section.y);
  }
};

// The world position uses the same mapping as EastSection, so a node built here agrees with one
// the section has placed.
ZtRefPtr<CRoadXSectionNode> Node(double x, double y, int id = -1, bool open = false) {
  ZtRefPtr<CRoadXSectionNode> node(new CRoadXSectionNode(id, CLocation(x, y), CLocation(1000 + x, 2000, y)));
  node->openEnd = open;
  return node;
}

template <class Segment>
void Fill(Segment& s, const std::vector<std::array<double, 2>>& points) {
  // Ids are the node's index from 0, as the count is read before the node is added. Tests use them
  // to recognise nodes after reordering.
  for (const auto& p : points) s.AddNode(Node(p[0], p[1], static_cast<int>(s.GetNodeCount())));
}

TEST(RoadXSectionNodes, PositionsAndTolerances) {
  // At offset 0 the difference to the other node is exactly dx, so the limit case 0.0001 is not
  // blurred by rounding.
  const auto a = Node(0, 2, 7);
  struct Case {
    double dx;
    bool same;
  } cases[] = {{0, true}, {0.00009, true}, {0.0001, false}, {0.5, false}};
  for (const Case& c : cases) {
    const auto b = Node(c.dx, 2, 7);
    EXPECT_EQ(a->IsSamePosition(*b), c.same) << c.dx;
    EXPECT_EQ(a->IsEqual(*b), c.same) << c.dx;
  }
  // The comparison is strictly less than the tolerance, so even identical nodes fail at 0.
  EXPECT_FALSE(a->IsEqualWithin(*Node(0, 2, 7), 0)) << "tolerance 0 is never equal";
  EXPECT_TRUE(a->IsEqualWithin(*Node(0.2, 2, 9), 0.3)) << "the design node is not compared";
  // Same position but another design node: IsEqual compares the id as well.
  EXPECT_FALSE(a->IsEqual(*Node(0, 2, 8)));
  CRoadXSectionNode open(CString(u"X"), CLocation(0, 0), CLocation(0, 0));
  EXPECT_TRUE(open.openEnd);
  EXPECT_EQ(open.nodeId, -1);
  EXPECT_FALSE(CRoadXSectionNode(1, CLocation(kNullValue, 1), CLocation(0, 0)).IsValid());
}

TEST(RoadXSectionSegments, PlacedWithMirrorOnAHinge) {
  EastSection section;
  CRoadXSectionTieSegment tie(kFillTie);
  Fill(tie, {{0, 0}, {3, -1}, {5, -1.5}});
  // Mirroring negates the offsets before the shift to the hinge: the outer node at 5 lands at -6.5
  // - 5 = -11.5. The node order is reversed with it, so that the chain still runs from left to
  // right.
  tie.Place(section, true, -6.5, 101.2);
  ASSERT_EQ(tie.GetNodeCount(), 3);
  EXPECT_EQ(tie.GetLastNode()->nodeId, 0) << "the former first node ends last";
  EXPECT_DOUBLE_EQ(tie.GetLastNode()->sectionPos.x, -6.5);
  EXPECT_DOUBLE_EQ(tie.GetLastNode()->sectionPos.y, 101.2);
  EXPECT_DOUBLE_EQ(tie.GetFirstNode()->sectionPos.x, -11.5);
  // World positions and extents have to follow the move: 1000 - 11.5 = 988.5.
  EXPECT_DOUBLE_EQ(tie.GetFirstNode()->worldPos.x, 988.5);
  EXPECT_DOUBLE_EQ(tie.extents.left, -11.5);
  EXPECT_DOUBLE_EQ(tie.extents.right, -6.5);
}

TEST(RoadXSectionSegments, InsertsLookUpsAndSlopes) {
  CRoadXSectionSegment road(kRoadSegment, false);
  // The last two nodes share offset 3.5, giving a vertical piece for the slope cases below.
  Fill(road, {{-3.5, 99.93}, {0, 100}, {3.5, 99.93}, {3.5, 99.5}});
  EXPECT_FALSE(road.InsertNode(Node(9, 9), 4)) << "at count: not an append";
  EXPECT_EQ(road.GetNodeCount(), 4);
  // The later nodes move up by one, so the centre node is now index 2 and the vertical piece
  // starts at index 3.
  EXPECT_TRUE(road.InsertNode(Node(-1, 99.98), 1));
  EXPECT_EQ(road.GetNode(1)->sectionPos.x, -1);
  EXPECT_FALSE(road.GetNode(5));
  EXPECT_TRUE(road.HasCentreNode());
  struct Case {
    int direction, index;
    double slope;
  } cases[] = {{+1, 4, kNullValue},        {-1, 0, kNullValue},        {+1, 2, -0.02},
               {-1, 2, -0.02},              {+1, 3, (99.93 - 99.5) / 1e-6}, {+1, 9, kNullValue}};
  // Slopes are taken outwards from the node, so both sides of the crown give -0.02. The vertical
  // piece divides 0.43 by 1e-6 instead of 0, giving 430000, and the tolerance scales with that
  // size. A missing neighbour or an index out of range gives null.
  for (const Case& c : cases) {
    const double slope = road.GetSlopeAtNode(c.direction, c.index);
    if (c.slope == kNullValue)
      EXPECT_EQ(slope, kNullValue) << c.index;
    else
      EXPECT_NEAR(slope, c.slope, 1e-9 * std::max(1.0, std::fabs(c.slope))) << c.index;
  }
  // Takes out the node inserted above, which brings the centre node back to index 1.
  EXPECT_TRUE(road.RemoveSecondNode());
  EXPECT_EQ(road.GetNode(1)->sectionPos.x, 0);
  // Pieces count as infinite lines here. The perpendicular from (0, 101) meets each sloping line
  // about 0.02 past the crown, so the distance is 0.9998 and not the 1 to the crown node.
  EXPECT_DOUBLE_EQ(road.GetMinLineDistance(CLocation(0, 101)), 1.0 / std::sqrt(1 + 0.02 * 0.02));
  CRoadXSectionSegment empty(kRoadSegment, false);
  // With no piece to measure, the result is the largest double, which never wins a search for the
  // minimum.
  EXPECT_EQ(empty.GetMinLineDistance(CLocation(0, 0)), DBL_MAX);
  // A copy is deep and equal.
  ZtRefPtr<CRoadXSectionSegment> original(new CRoadXSectionSegment(kRoadSegment, false));
  Fill(*original, {{0, 0}, {1, 1}});
  CRoadXSectionSegment copy(original);
  EXPECT_TRUE(copy.IsEqual(*original));
  // Half the position tolerance: enough to reveal a node shared with the original, yet small
  // enough for the copy to count as equal.
  copy.GetNode(1)->sectionPos.x = 1.00005;
  EXPECT_NE(original->GetNode(1)->sectionPos.x, 1.00005);
  EXPECT_TRUE(copy.IsEqualWithin(*original)) << "positions within 0.0001";
  EXPECT_FALSE(copy.IsEqualWithin(*original, 0.0)) << "a tolerance of 0 is strict";
}

TEST(RoadXSectionSegments, ProbeLinesAgainstOpenEndsAndPlacedTies) {
  // A cut from a hinge at (6, 100) rising 1 in 2 to an open end at (8, 101).
  CRoadXSectionTieSegment cut(kCutTie);
  cut.AddNode(Node(6, 100));
  cut.AddNode(Node(8, 101, -1, true));
  CLocation hit;
  double slope = 0;
  // Elevation 102 is reached at 6 + 2 / 0.5 = 10, past the last node at 8, which only an open end
  // allows.
  ASSERT_TRUE(cut.IntersectLine(false, CLocation(0, 102), CLocation(100, 102), hit, slope)) << "beyond the open end";
  EXPECT_DOUBLE_EQ(hit.x, 10);
  EXPECT_DOUBLE_EQ(slope, 0.5);
  // The line would meet elevation 99 at offset 4, behind the closed hinge. A miss also nulls the
  // hit point.
  EXPECT_FALSE(cut.IntersectLine(false, CLocation(0, 99), CLocation(100, 99), hit, slope)) << "not behind node 0";
  EXPECT_EQ(hit.x, kNullValue);
  EXPECT_DOUBLE_EQ(cut.GetTieSlope(), 0.5);
  // An open first node: a hit beyond it, not beyond node 1.
  CRoadXSectionTieSegment left(kFillTie);
  left.AddNode(Node(-9, 99, -1, true));
  left.AddNode(Node(-6, 100));
  // Rising 1 in 3, the line passes elevation 98 at -9 - 3 = -12, beyond the open end. Elevation
  // 101 would lie at -3, past the closed hinge, and is refused.
  ASSERT_TRUE(left.IntersectLine(true, CLocation(-100, 98), CLocation(0, 98), hit, slope));
  EXPECT_DOUBLE_EQ(hit.x, -12);
  EXPECT_FALSE(left.IntersectLine(true, CLocation(-100, 101), CLocation(0, 101), hit, slope));
  // A placed tie meets its pieces as infinite lines; a closed tie only on them.
  CRoadXSectionTieSegment placed(kPlacedTie);
  Fill(placed, {{6, 100}, {8, 101}});
  // Neither node is open, yet the hit at 6 + 3 / 0.5 = 12 counts because the tie is a placed one.
  // The cut below has the same nodes and misses.
  EXPECT_TRUE(placed.IntersectHorizontal(CLocation(0, 103), true, hit, slope));
  EXPECT_DOUBLE_EQ(hit.x, 12);
  CRoadXSectionTieSegment closed(kCutTie);
  Fill(closed, {{6, 100}, {8, 101}});
  EXPECT_FALSE(closed.IntersectHorizontal(CLocation(0, 103), true, hit, slope));
  // Only the offset 7 of the given point matters: halfway along the piece the elevation is 100.5.
  EXPECT_TRUE(closed.IntersectVertical(CLocation(7, 0), true, hit, slope));
  EXPECT_DOUBLE_EQ(hit.y, 100.5);
  EXPECT_DOUBLE_EQ(closed.GetTieSlope(), 0.5) << "a two-node tie of form 0: its one piece";
  CRoadXSectionTieSegment three(kCutTie, CString(u"T"), 1);
  // The two pieces slope at 0.5 and 2, so there is no single tie slope to report.
  Fill(three, {{6, 100}, {8, 101}, {9, 103}});
  EXPECT_EQ(three.GetTieSlope(), kNullValue);
}

// Perpendicular offsets are computed by the design engine, which needs a context, so each test
// creates its own and destroys it afterwards.
class SubgradeSegments : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(GM_ContextCreate(&m_context), 0); }
  void TearDown() override { GM_ContextDestroy(m_context); }
  int m_context = 0;
};

TEST_F(SubgradeSegments, OffsetsDoNotAddUpAndDroppedNodesKeepTheirSource) {
  EastSection section;
  CRoadXSectionOrigAndOffsetSegment surface(kRoadSegment, false, CString(u"Road"));
  Fill(surface, {{-3.5, 99.93}, {0, 100}, {3.5, 99.93}});
  surface.ApplyOffset(0, 0.3, section);
  // Each call starts again from the source nodes, so this offset replaces the 0.3 before it.
  surface.ApplyOffset(0, 0.5, section);
  EXPECT_DOUBLE_EQ(surface.GetNode(1)->sectionPos.y, 100.5) << "0.5 above the source, not 0.8";
  EXPECT_DOUBLE_EQ(surface.GetNode(1)->worldPos.z, 100.5);
  // Type 1 offsets perpendicular to the pieces, again from the source nodes and not from the
  // surface raised above.
  surface.ApplyOffset(1, -0.25, section);
  // Below the source: to the right of travel along nodes running left to right.
  const double n = 1 / std::sqrt(1 + 0.02 * 0.02);
  // An end node moves along the normal of its only piece. With slope 0.02 the downward normal
  // leans right, so the node shifts by about 0.005 in offset and 0.25 down.
  EXPECT_NEAR(surface.GetNode(0)->sectionPos.x, -3.5 + 0.25 * 0.02 * n, 1e-12);
  EXPECT_NEAR(surface.GetNode(0)->sectionPos.y, 99.93 - 0.25 * n, 1e-12);
  EXPECT_NEAR(surface.GetNode(1)->sectionPos.x, 0, 1e-12);
  EXPECT_NEAR(surface.GetNode(1)->sectionPos.y, 100 - 0.25 / n, 1e-12) << "the mitre at the crown";

  // A bump shorter than the offset folds under it: its node goes, the ends still read the source.
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> notch(new CRoadXSectionOrigAndOffsetSegment(kRoadSegment, false, CString(u"Notch")));
  Fill(*notch, {{0, 10}, {10, 10}, {10.5, 10.5}, {11, 10}, {20, 10}});
  notch->ApplyOffset(1, -2, section);
  // Only a drop below five is required, not an exact count of surviving nodes.
  EXPECT_LT(notch->GetNodeCount(), 5);
  EXPECT_EQ(notch->GetLastNode()->sectionPos.x, 20) << "the last source node";
  // Source nodes are indexed in the untouched source list, so the bump's top is still found at 2
  // although its offset copy may be gone. Index 5 is past the end and gives null.
  EXPECT_EQ(notch->GetSourceNode(2)->sectionPos.y, 10.5);
  EXPECT_FALSE(notch->GetSourceNode(5));
  const CRoadXSectionOrigAndOffsetSegment copy{notch};
  EXPECT_EQ(copy.offsetDistance, -2);
  EXPECT_EQ(copy.sourceNodes.GetSize(), 5);
}

TEST_F(SubgradeSegments, APerpendicularOffsetAgreesWithShapely) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("shapely"), "python3-shapely is not installed");
  // A crowned road with shoulders, offset 0.25 to the right of travel (below it).
  const std::vector<std::array<double, 2>> points = {{-4.5, 99.89}, {-3.5, 99.93}, {0, 100}, {3.5, 99.93}, {4.5, 99.89}};
  std::ostringstream input;
  // Seventeen significant digits carry a double through text without loss, so both sides offset
  // the same points.
  input.precision(17);
  input << 0.25 << " " << 100;
  for (const auto& p : points) input << " " << p[0] << " " << p[1];
  input << "\n";
  const auto path = marvek::testing::WriteFile(marvek::testing::TempDir() / "subgrade_offset.txt", input.str());
  int status = -1;
  const std::string script = (marvek::testing::SourceDir() / "scripts" / "offset_lines_shapely.py").string();
  std::istringstream output(
      marvek::testing::RunCommand("/usr/bin/python3 '" + script + "' < '" + path.string() + "'", status));
  // Checked before parsing, so that a failed script is not mistaken for a wrong offset.
  ASSERT_EQ(status, 0);
  EastSection section;
  CRoadXSectionSegment surface(kRoadSegment, false);
  Fill(surface, points);
  ASSERT_TRUE(surface.OffsetPerpendicular(true, section, false, 0.25));
  // Slopes this gentle fold nothing away, so nodes and the script's points pair up by index.
  ASSERT_EQ(surface.GetNodeCount(), 5);
  for (int i = 0; i < 5; ++i) {
    double x = 0, y = 0;
    ASSERT_TRUE(output >> x >> y) << i;
    EXPECT_NEAR(surface.GetNode(i)->sectionPos.x, x, 1e-9) << i;
    EXPECT_NEAR(surface.GetNode(i)->sectionPos.y, y, 1e-9) << i;
  }
}

}  // namespace
