// Road ties: catch points on a cut rising 1 in 2 and a fill falling 1 in 3 from a hinge at
// (6.0, 100.0), by hand; edited links; the two-node segments beside a node; deep copies.

#include <gtest/gtest.h>

#include <vector>

#include "app/geometry/road/RoadTie.h"
#include "common/values/NullValue.h"

namespace {

// Each point is {offset, elevation, open flag}, a non-zero flag marking an open end. Node ids run
// from 1, because the count is read before the node is added.
ZtRefPtr<CRoadXSectionTieSegment> Tie(int kind, const std::vector<std::array<double, 3>>& points, int form = 0) {
  ZtRefPtr<CRoadXSectionTieSegment> tie(new CRoadXSectionTieSegment(kind, CString(u"T"), form));
  for (const auto& p : points) {
    ZtRefPtr<CRoadXSectionNode> n(new CRoadXSectionNode(static_cast<int>(tie->GetNodeCount()) + 1,
                                                        CLocation(p[0], p[1]), CLocation(p[0], 0, p[1])));
    n->openEnd = p[2] != 0;
    tie->AddNode(n);
  }
  return tie;
}

// Right side: the hinge first, the open end last. Left side mirrored.
ZtRefPtr<CRoadTie> RightTie() {
  // The fill goes in as the first argument but is reached as link 2; the cut goes in second and is
  // the first link, link 1.
  return ZtRefPtr<CRoadTie>(new CRoadTie(Tie(kFillTie, {{6, 100, 0}, {9, 99, 1}}), Tie(kCutTie, {{6, 100, 0}, {8, 101, 1}}),
                                         1, 0, false));
}
ZtRefPtr<CRoadTie> LeftTie() {
  return ZtRefPtr<CRoadTie>(new CRoadTie(Tie(kFillTie, {{-9, 99, 1}, {-6, 100, 0}}),
                                         Tie(kCutTie, {{-8, 101, 1}, {-6, 100, 0}}), 0, 0, false));
}

// The catch point is where the chosen slope reaches the ground's elevation. For ground at (12,
// 102) the cut rises 2 at 0.5, so it catches at 6 + 2 / 0.5 = 10, and at offset 12 the tie itself
// stands at 100 + 6 * 0.5 = 103. Slopes are rise over increasing offset, which is why the left cut
// has -0.5.
TEST(RoadTies, CatchPointsByHand) {
  struct Case {
    int side;
    double groundX, groundY;
    double catchX, catchY, slope, tieAtGround;
  } cases[] = {
      {1, 12, 102, 10, 102, 0.5, 103},           // cut: ground above the hinge
      {1, 12, 101, 8, 101, 0.5, 103},
      {1, 12, 99, 9, 99, -1.0 / 3, 98},          // fill
      {1, 12, 100, 6, 100, -1.0 / 3, 98},        // at the hinge's elevation: the fill
      {1, 3, 102, 10, 102, 0.5, kNullValue},     // over the road: the catch point only
      {0, -12, 102, -10, 102, -0.5, 103},        // left: outward is to the left
      {0, -12, 99, -9, 99, 1.0 / 3, 98},
      {0, -3, 99, -9, 99, 1.0 / 3, kNullValue},
  };
  for (const Case& c : cases) {
    auto tie = c.side == 1 ? RightTie() : LeftTie();
    CLocation catchPoint;
    // Starting from 7 shows whether the call writes its results: where no tie elevation exists at
    // the ground point, it has to set null and not leave the 7.
    double atGround = 7, slope = 7;
    ASSERT_TRUE(tie->ComputeCatchPoint(CLocation(c.groundX, c.groundY), catchPoint, atGround, slope)) << c.groundX;
    EXPECT_NEAR(catchPoint.x, c.catchX, 1e-9) << c.side << " " << c.groundX << " " << c.groundY;
    EXPECT_NEAR(catchPoint.y, c.catchY, 1e-9) << c.groundX;
    EXPECT_NEAR(slope, c.slope, 1e-12) << c.groundX;
    if (c.tieAtGround == kNullValue)
      EXPECT_EQ(atGround, kNullValue) << c.groundX;
    else
      EXPECT_NEAR(atGround, c.tieAtGround, 1e-9) << c.groundX;
  }
  // Without links the call fails and has to leave all its outputs as they were passed in.
  CRoadTie none(nullptr, nullptr, 1, 0, false);
  CLocation untouched(1, 2);
  double atGround = 7, slope = 8;
  EXPECT_FALSE(none.ComputeCatchPoint(CLocation(3, 3), untouched, atGround, slope));
  EXPECT_EQ(untouched.x, 1);
  EXPECT_EQ(atGround, 7);
  EXPECT_EQ(slope, 8);
}

TEST(RoadTies, EditedLinksAndCopies) {
  auto tie = RightTie();
  EXPECT_FALSE(tie->IsFirstSegmentEdited());
  // The copy is a different object with equal nodes, so the edited state has to come from
  // comparing contents, not pointers.
  ZtRefPtr<CRoadXSectionTieSegment> copy(new CRoadXSectionTieSegment(ZtRefPtr<CRoadXSectionSegment>(tie->GetFirstLink().Get())));
  tie->SetFirstLink(copy);
  EXPECT_FALSE(tie->IsFirstSegmentEdited()) << "a deep copy of the design link";
  // The tie holds this same object, so a change made through the local pointer edits its current
  // link, while the design link keeps the old position.
  copy->nodes[1]->sectionPos.x += 0.001;
  EXPECT_TRUE(tie->IsFirstSegmentEdited());
  tie->RestoreFirstLink();
  EXPECT_FALSE(tie->IsFirstSegmentEdited());
  tie->SetSecondLink(nullptr);
  EXPECT_TRUE(tie->IsSecondSegmentEdited()) << "one of the two missing";

  auto original = RightTie();
  original->name = CString(u"East");
  // Built with side 0 and no links, so the side 1, the name and the links found afterwards can
  // only have come from the copy.
  CRoadTie deep(nullptr, nullptr, 0, 5, false);
  original->CopyTo(deep);
  EXPECT_EQ(deep.name, CString(u"East"));
  EXPECT_EQ(deep.side, 1);
  EXPECT_NE(deep.GetFirstLink().Get(), original->GetFirstLink().Get());
  EXPECT_FALSE(deep.IsFirstSegmentEdited()) << "current and design links distinct but equal";
  CRoadTie shared(nullptr, nullptr, 0, 5, false);
  // Unlike CopyTo, Assign shares the link objects, so a node moved through one tie would also move
  // in the other.
  shared.Assign(*original);
  EXPECT_EQ(shared.GetFirstLink().Get(), original->GetFirstLink().Get());
  EXPECT_EQ(shared.GetHinge().x, 6);
  EXPECT_EQ(shared.GetHingeNode()->sectionPos.y, 100);
}

TEST(RoadTies, TwoNodeSegmentsBesideANode) {
  auto tie = RightTie();
  // Both nodes come from the cut link: the hinge at (6, 100) and the open end at (8, 101).
  const auto first = tie->GetFirstLink()->nodes[0];
  const auto last = tie->GetFirstLink()->nodes[1];
  EXPECT_FALSE(tie->MakeLeftSegment(*first, 1)) << "nothing before the first node";
  EXPECT_FALSE(tie->MakeRightSegment(*last, 1)) << "nothing after the last node";
  const auto left = tie->MakeLeftSegment(*last, 1);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->GetName(), CString(u"Left Segment"));
  EXPECT_EQ(left->nodes[0]->sectionPos.x, 6);
  EXPECT_EQ(left->nodes[1]->sectionPos.x, 8);
  EXPECT_TRUE(left->isTie);
  // The hinge node belongs to the cut, but the fill starts at the same position, so looking it up
  // by position in link 2 finds the piece from 6 to 9.
  const auto right = tie->MakeRightSegment(*first, 2, 0.01);
  ASSERT_TRUE(right) << "the fill link, within a tolerance";
  EXPECT_EQ(right->nodes[1]->sectionPos.x, 9);
  EXPECT_FALSE(tie->MakeLeftSegment(*last, 0));
  EXPECT_FALSE(tie->SegmentContainsPosition(3, *first)) << "not a combined tie";
  EXPECT_TRUE(tie->SegmentContainsPosition(1, *first));
  EXPECT_FALSE(tie->SegmentContainsPosition(0, *first));
  // A combined tie of form 3: the node at the inner end of the piece the point lies on.
  CRoadTie combined(nullptr, Tie(kPlacedTie, {{6, 100, 0}, {8, 101, 0}, {12, 103, 1}}, 3), 1, 0, true);
  EXPECT_TRUE(combined.SegmentContainsPosition(3, *first));
  // Both pieces rise 1 in 2, so (14, 104) lies on the extension of either. Node 8 is the right
  // answer because only the last piece has an open end to continue past.
  const auto inner = combined.GetNodeForPoint(true, CLocation(14, 104));
  ASSERT_TRUE(inner) << "beyond the open end on its piece's line";
  EXPECT_EQ(inner->sectionPos.x, 8);
  ASSERT_TRUE(combined.GetNodeForPoint(true, CLocation(7, 100.5)));
  EXPECT_EQ(combined.GetNodeForPoint(true, CLocation(7, 100.5))->sectionPos.x, 6);
  EXPECT_FALSE(combined.GetNodeForPoint(true, CLocation(7, 90)));
  EXPECT_FALSE(combined.GetNodeForPoint(false, CLocation(7, 100.5))) << "no fill link";
}

}  // namespace
