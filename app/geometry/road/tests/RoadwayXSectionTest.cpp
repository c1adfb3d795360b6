// A roadway's cross-section: a chain [left tie, road 1, road 2, right tie] searched by design
// node and by position across its joints, bracketing offsets, hinge points, node pairs, the
// centre node and the sub-grade chain from the work order's settings.

#include <gtest/gtest.h>

#include <vector>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/road/RoadwayXSection.h"
#include "common/values/NullValue.h"

namespace {

// Maps offset x and elevation y to world (500 + x, 800, y), so the expected world positions can be
// read straight off the offsets. PointAtOffset refuses every offset; the tests below pass without
// it.
class FlatSection : public CRoadXSection {
 public:
  double GetDirection() const override { return 0.0; }
  bool PointAtOffset(double, CLocation&) const override { return false; }
  void SectionToWorld(CLocation& world, const CLocation& section) const override {
    world = CLocation(500 + section.x, 800, section.y);
  }
};

struct P {
  double x, y;
  int id;
  const char* name;
  bool open;
};

template <class Segment>
ZtRefPtr<Segment> Make(Segment* s, const std::vector<P>& points) {
  for (const P& p : points) {
    // The world position follows the same 500 + x mapping as FlatSection: offset -3.5 gives world
    // x 496.5. Nodes made here and nodes placed through `section` therefore share one frame.
    ZtRefPtr<CRoadXSectionNode> n(
        new CRoadXSectionNode(p.id, CString::FromUtf8(p.name), CLocation(p.x, p.y), CLocation(500 + p.x, 800, p.y)));
    n->openEnd = p.open;
    s->AddNode(n);
  }
  return ZtRefPtr<Segment>(s);
}

// Neighbouring segments repeat the node at their joint with the same id, position and name, so ids
// 2, 4 and 6 occur twice. The road runs from -7 to 7 and the ties reach out to -10 and 9, where
// their outer nodes are open ends.
class Roadways : public ::testing::Test {
 protected:
  Roadways() : roadway(new CRoadwayXSection(CString(u"Main"), 0)) {
    leftTie = Make(new CRoadXSectionTieSegment(kFillTie, CString(u"Fill"), 0),
                   {{-10, 98, 1, "", true}, {-7, 99, 2, "SH", false}});
    road1 = Make(new CRoadXSectionSegment(CString(u"R1"), kRoadSegment, false),
                 {{-7, 99, 2, "SH", false}, {-3.5, 99.93, 3, "EOP", false}, {-1, 99.98, 4, "L", false}});
    road2 = Make(new CRoadXSectionSegment(CString(u"R2"), kRoadSegment, false),
                 {{-1, 99.98, 4, "L", false}, {3.5, 99.93, 5, "EOP", false}, {7, 99, 6, "SH", false}});
    rightTie = Make(new CRoadXSectionTieSegment(kCutTie, CString(u"Cut"), 0),
                    {{7, 99, 6, "SH", false}, {9, 100, 7, "", true}});
    // Order matters: segments go in from left to right because AddSegment refuses one that does
    // not continue the chain. The check is EXPECT since an ASSERT cannot return from a
    // constructor.
    for (const auto& s : {ZtRefPtr<CRoadXSectionSegment>(leftTie), road1, road2, ZtRefPtr<CRoadXSectionSegment>(rightTie)})
      EXPECT_TRUE(roadway->AddSegment(s));
  }
  // gWorkOrder is global, so it is reset after each test, even one that an ASSERT ended early.
  ~Roadways() override { ResetWorkOrderSettings(); }

  ZtRefPtr<CRoadwayXSection> roadway;
  ZtRefPtr<CRoadXSectionTieSegment> leftTie, rightTie;
  ZtRefPtr<CRoadXSectionSegment> road1, road2;
  FlatSection section;
};

TEST_F(Roadways, NodeSearchesAcrossJoints) {
  struct Case {
    // Direction +1 asks for the next node to the right, -1 to the left and 0 for the node itself.
    // From the joint node 4 at -1, +1 must step into road 2 (3.5) and -1 back into road 1 (-3.5).
    // The chain's ends, an unknown id and a direction of 2 find nothing.
    int id, direction;
    double x;  // null: none found
  } cases[] = {{4, +1, 3.5}, {4, -1, -3.5}, {4, 0, -1},  {1, -1, kNullValue}, {7, +1, kNullValue},
               {2, +1, -3.5}, {6, -1, 3.5},  {6, +1, 9}, {99, 0, kNullValue}, {4, 2, kNullValue}};
  for (const Case& c : cases) {
    const auto found = roadway->FindNodeById(c.id, c.direction);
    if (c.x == kNullValue) {
      EXPECT_FALSE(found) << c.id << " " << c.direction;
    } else {
      ASSERT_TRUE(found) << c.id << " " << c.direction;
      EXPECT_EQ(found->sectionPos.x, c.x) << c.id << " " << c.direction;
    }
  }
  EXPECT_TRUE(roadway->FindNodeAt(3.5, 99.93, 0, CString(u"EOP")));
  EXPECT_FALSE(roadway->FindNodeAt(3.5, 99.93, 0, CString(u"eop"))) << "names exact";
  // The position matches within a small tolerance, here 0.00005, and a search without a name
  // accepts the node whatever it is called.
  EXPECT_TRUE(roadway->FindNodeAt(3.50005, 99.93, 0, CString()));
  EXPECT_FALSE(roadway->FindNodeAt(kNullValue, 99.93, 0, CString()));
  ZtRefPtrArray<CRoadXSectionNode> nodes;
  roadway->CollectNodes(nodes, false, false);
  // The segments hold 2 + 3 + 3 + 2 = 10 nodes; the three joints are counted once, which leaves 7.
  EXPECT_EQ(nodes.GetSize(), 7) << "every position once";
  roadway->CollectNodes(nodes, true, false);
  // Without the ties, 3 + 3 nodes less one joint make 5. The array is refilled, not added to.
  EXPECT_EQ(nodes.GetSize(), 5);
  EXPECT_EQ(roadway->GetTieSide(ZtRefPtr<CRoadXSectionSegment>(rightTie)), 1);
  EXPECT_EQ(roadway->GetTieSide(ZtRefPtr<CRoadXSectionSegment>(leftTie)), 0);
  EXPECT_EQ(roadway->GetTieSide(road1), -1);
  EXPECT_TRUE(roadway->FindTie(1, kCutTie));
  // Side and kind must both match: the left tie is a fill.
  EXPECT_FALSE(roadway->FindTie(0, kCutTie));
}

TEST_F(Roadways, BracketingAndElevations) {
  struct Case {
    // Offset 0 lies between (-1, 99.98) and (3.5, 99.93), so it is 1/4.5 of the way down, about
    // 99.9689. Offset 8 is inside the right tie, but that tie's outer node is open, so there is no
    // elevation.
    double offset, elevation;
  } cases[] = {{3.5, 99.93}, {0, 99.98 + (99.93 - 99.98) / 4.5}, {-3.5, 99.93}, {7, 99}, {-7, 99},
               {8, kNullValue}, {-9, kNullValue}, {9.00005, kNullValue}, {-10.00005, kNullValue}};
  for (const Case& c : cases) {
    const double z = roadway->GetElevationAtOffset(c.offset);
    if (c.elevation == kNullValue)
      EXPECT_EQ(z, kNullValue) << c.offset << ": open ends never bracket; no tolerance at the extents";
    else
      EXPECT_NEAR(z, c.elevation, 1e-12) << c.offset;
  }
  // The chain ends at offset 9, while road 1 starts at -7.
  EXPECT_FALSE(roadway->AddSegment(road1)) << "its first node does not continue the chain";
}

TEST_F(Roadways, HingePointsAndNodePairs) {
  EXPECT_EQ(roadway->GetHingePoint(1, CString()).x, 7) << "the outermost right tie's hinge";
  EXPECT_EQ(roadway->GetHingePoint(0, CString()).x, -7);
  EXPECT_EQ(roadway->GetHingePoint(1, CString(u"Cut")).x, 7);
  EXPECT_EQ(roadway->GetHingePoint(1, CString(u"Fill")).x, kNullValue) << "that tie is on the left";
  EXPECT_EQ(roadway->GetHingePoint(2, CString()).x, kNullValue);
  // The same segment objects now belong to two roadways, held by counted references.
  ZtRefPtr<CRoadwayXSection> roadOnly(new CRoadwayXSection(CString(u"R"), 1));
  roadOnly->AddSegment(road1);
  roadOnly->AddSegment(road2);
  EXPECT_EQ(roadOnly->GetHingePoint(1, CString()).x, 7) << "the road's edge without ties";
  EXPECT_EQ(roadOnly->GetHingePoint(0, CString()).x, -7);
  EXPECT_TRUE(roadway->ContainsBothNodeIds(3, 5, false)) << "two different segments";
  // Node 3 occurs in one segment only, so it cannot supply both halves of the pair.
  EXPECT_FALSE(roadway->ContainsBothNodeIds(3, 3, false));
  EXPECT_FALSE(roadway->ContainsBothNodeIds(3, 7, true)) << "ties only";
  // Nodes are compared by position, not identity: road 1's first node at -7 also matches the left
  // tie's hinge, so the pair is found among the ties alone.
  EXPECT_TRUE(roadway->ContainsBothPositions(road1->nodes[0], rightTie->nodes[1], true));
  EXPECT_FALSE(roadway->ContainsBothPositions(road1->nodes[0], nullptr, false));
  EXPECT_FALSE(roadway->ContainsBothPositions(nullptr, nullptr, false));
}

TEST_F(Roadways, CentreNodeAndSubgradeChain) {
  EXPECT_TRUE(roadway->InsertCentreNode(&section));
  // The new node falls between -1 and 3.5 and takes index 1, which moves EOP to index 2 for the
  // checks below.
  ASSERT_EQ(road2->GetNodeCount(), 4);
  EXPECT_EQ(road2->nodes[1]->name, CString(u"CL"));
  EXPECT_NEAR(road2->nodes[1]->sectionPos.y, 99.98 + (99.93 - 99.98) / 4.5, 1e-12);
  EXPECT_EQ(road2->nodes[1]->worldPos.x, 500);
  EXPECT_FALSE(roadway->InsertCentreNode(&section)) << "one centre node";

  gWorkOrder.Roadway.Subgrade = 0;
  ASSERT_TRUE(roadway->BuildOffsetSegments(&section));
  // A sub-grade of zero is a success that leaves no offset chain.
  EXPECT_TRUE(roadway->offsetSegments.IsEmpty());
  gWorkOrder.Roadway.Subgrade = 0.25;
  gWorkOrder.Roadway.OffsetType = 0;
  gWorkOrder.Roadway.OffsetDirection = 1;
  ASSERT_TRUE(roadway->BuildOffsetSegments(&section));
  ASSERT_EQ(roadway->offsetSegments.GetSize(), 2) << "the road segments, no ties";
  // Once an offset chain exists, elevations are read from it instead of the design chain. These
  // settings lower each node straight down, so offset 3.5 still finds EOP.
  EXPECT_NEAR(roadway->GetElevationAtOffset(3.5), 99.93 - 0.25, 1e-12) << "the effective chain lies below";
  EXPECT_EQ(roadway->offsetSegments[1]->nodes[2]->name, CString(u"EOP-0.250"));
  EXPECT_EQ(road2->nodes[2]->name, CString(u"EOP")) << "the design chain keeps its names";
  EXPECT_TRUE(roadway->FindNodeByIdEffective(5, 0));
  EXPECT_NEAR(roadway->FindNodeByIdEffective(5, 0)->sectionPos.y, 99.68, 1e-12);
  // In a feet project the suffix shows the sub-grade in feet.
  struct Feet : CUnitContext {
    // 0.25 / 0.3048 = 0.8202, which the name shows as 0.820.
    int GetDistanceUnit() const override { return 1; }
  } feet;
  SetCurrentUnitContext(&feet);
  ASSERT_TRUE(roadway->BuildOffsetSegments(&section));
  // The context is a pointer to the local `feet`, so it is cleared before that goes out of scope.
  SetCurrentUnitContext(nullptr);
  EXPECT_EQ(roadway->offsetSegments[1]->nodes[2]->name, CString(u"EOP-0.820"));
  gWorkOrder.Roadway.OffsetType = 4;
  EXPECT_FALSE(roadway->BuildOffsetSegments(&section));
  // A refused offset type also drops the chain built before it.
  EXPECT_TRUE(roadway->offsetSegments.IsEmpty());
  EXPECT_FALSE(roadway->BuildOffsetSegments(nullptr));
}

}  // namespace
