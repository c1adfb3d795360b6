// The feature selection record: its resets, its deep copy, the dual projection's second segment
// as the work order keeps it, and the state shared with the selection modes.

#include <gtest/gtest.h>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/roadstake/FeatureSelection.h"

namespace {

// The section's x runs along the world's x from 1000, and its y becomes the elevation: (5, 10.1)
// in the section lies at (1005, 2000, 10.1) in the world.
ZtRefPtr<CRoadXSectionNode> Node(int id, double x, double y, const char16_t* name = u"") {
  return new CRoadXSectionNode(id, CString(name), CLocation(x, y), CLocation(1000 + x, 2000, y));
}

// Ids count up from 100 in the order of the points. Each call makes new nodes, so two segments
// built from equal points still share none.
ZtRefPtr<CRoadXSectionTieSegment> TieSegment(int kind, std::initializer_list<CLocation> points) {
  ZtRefPtr<CRoadXSectionTieSegment> segment(new CRoadXSectionTieSegment(kind));
  int id = 100;
  for (const CLocation& p : points) segment->AddNode(Node(id++, p.x, p.y));
  return segment;
}

// Every span made here has the ids 1 and 2 and the same name, so spans differ by their coordinates
// and their address, not by id.
ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> Span(double x1, double y1, double x2, double y2) {
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> s(new CRoadXSectionOrigAndOffsetSegment(0, false, u"Left Segment"));
  s->AddNode(Node(1, x1, y1));
  s->AddNode(Node(2, x2, y2));
  return s;
}

// Fills the fields with values other than those an empty record has, so a field missed by a copy
// or a reset shows up in the tests.
ZtRefPtr<CStakeoutFeatureSettingItems> FullRecord() {
  ZtRefPtr<CStakeoutFeatureSettingItems> r(new CStakeoutFeatureSettingItems);
  r->projectionType = kProjectDual;
  r->horizontalOffsetType = 1;
  r->featureKind = kFeatureIntersection;
  r->horizontalOffset = 1.5;
  r->slope = -0.02;
  r->featureNode = Node(4, 5.0, 10.1, u"EP");
  r->baseNode = r->featureNode;  // one object in both fields
  // The constructor takes the second link before the first. GetFirstLink therefore gives the kind
  // 1 segment that rises to (8, 11), and the kind 2 segment that falls to (9, 8.5) is the second
  // link.
  r->tie = new CRoadTie(TieSegment(2, {{6, 10}, {9, 8.5}}), TieSegment(1, {{6, 10}, {8, 11}}), 1, 0, false);
  r->firstSegment = Span(0, 10, 5, 10.1);
  r->secondSegment = Span(5, 10.1, 6, 10);
  r->firstProjection = Span(4, 9, 6, 9);
  r->secondProjection = Span(4, 8, 6, 8.2);
  return r;
}

// Checks the copy at three depths: the plain values, the segments and tie as separate objects with
// equal content, and the nodes inside the segments.
TEST(FeatureSelectionTest, CopyMakesObjectsOfItsOwn) {
  ZtRefPtr<CStakeoutFeatureSettingItems> source = FullRecord();
  CStakeoutFeatureSettingItems copy;
  copy.CopyFrom(source);
  EXPECT_EQ(copy.projectionType, kProjectDual);
  EXPECT_EQ(copy.horizontalOffsetType, 1);
  EXPECT_EQ(copy.featureKind, kFeatureIntersection);
  EXPECT_DOUBLE_EQ(copy.horizontalOffset, 1.5);
  EXPECT_DOUBLE_EQ(copy.slope, -0.02);
  // Feature and base node were one object: the copy holds two, equal to it.
  ASSERT_TRUE(copy.featureNode && copy.baseNode);
  EXPECT_NE(copy.featureNode.Get(), copy.baseNode.Get());
  EXPECT_NE(copy.featureNode.Get(), source->featureNode.Get());
  EXPECT_TRUE(copy.featureNode->IsEqual(*source->featureNode));
  EXPECT_TRUE(copy.baseNode->IsEqual(*source->featureNode));
  for (auto [mine, theirs] : {std::pair{copy.firstSegment, source->firstSegment},
                              std::pair{copy.secondSegment, source->secondSegment},
                              std::pair{copy.firstProjection, source->firstProjection},
                              std::pair{copy.secondProjection, source->secondProjection}}) {
    ASSERT_TRUE(mine);
    EXPECT_NE(mine.Get(), theirs.Get());
    EXPECT_TRUE(mine->IsEqual(*theirs));
    // A new segment that still pointed to the source's nodes would pass the checks above;
    // comparing the node addresses catches it.
    EXPECT_NE(mine->nodes[0], theirs->nodes[0]);
  }
  ASSERT_TRUE(copy.tie);
  EXPECT_NE(copy.tie.Get(), source->tie.Get());
  EXPECT_NE(copy.tie->GetFirstLink().Get(), source->tie->GetFirstLink().Get());
  // Editing the source leaves the copy.
  source->featureNode->sectionPos.x = 99;
  // Moves the end of the kind 1 segment from y 11 to 50; the copy must still read 11.
  source->tie->GetFirstLink()->nodes[1]->sectionPos.y = 50;
  EXPECT_DOUBLE_EQ(copy.featureNode->sectionPos.x, 5.0);
  EXPECT_DOUBLE_EQ(copy.tie->GetFirstLink()->nodes[1]->sectionPos.y, 11.0);
}

// The target is filled first, so a copy that merely skipped the null fields of its source would
// leave old objects behind and fail.
TEST(FeatureSelectionTest, CopyOfAnEmptyRecordEmptiesTheTarget) {
  CStakeoutFeatureSettingItems target;
  target.CopyFrom(FullRecord());
  target.CopyFrom(ZtRefPtr<CStakeoutFeatureSettingItems>(new CStakeoutFeatureSettingItems));
  EXPECT_FALSE(target.featureNode || target.baseNode || target.tie || target.firstSegment || target.secondSegment ||
               target.firstProjection || target.secondProjection);
  EXPECT_EQ(target.featureKind, 0);
  EXPECT_DOUBLE_EQ(target.horizontalOffset, 0.0);
}

// The three resets reach further in turn. ClearProjection drops the projections and the slope,
// ClearFeature also drops the nodes and the spans beside them, and Clear takes the tie, the offset
// and the types as well.
TEST(FeatureSelectionTest, ResetsKeepWhatTheirKindOfChangeKeeps) {
  ZtRefPtr<CStakeoutFeatureSettingItems> r = FullRecord();
  r->ClearProjection();
  EXPECT_FALSE(r->firstProjection || r->secondProjection);
  EXPECT_DOUBLE_EQ(r->slope, 0.0);
  EXPECT_TRUE(r->featureNode && r->firstSegment);

  // A new record is needed because the first reset has already zeroed the slope and dropped the
  // projections, which the next one must be seen to do itself.
  r = FullRecord();
  r->ClearFeature();
  EXPECT_FALSE(r->featureNode || r->baseNode || r->firstSegment || r->secondSegment || r->firstProjection ||
               r->secondProjection);
  EXPECT_DOUBLE_EQ(r->slope, 0.0);
  EXPECT_TRUE(r->tie);
  EXPECT_DOUBLE_EQ(r->horizontalOffset, 1.5);
  EXPECT_EQ(r->featureKind, kFeatureIntersection);
  EXPECT_EQ(r->projectionType, kProjectDual);

  // Works on what ClearFeature left standing, so the tie, the offset and the projection type are
  // still set and there is something to clear.
  r->Clear();
  EXPECT_FALSE(r->tie);
  EXPECT_EQ(r->projectionType, 0);
  EXPECT_EQ(r->horizontalOffsetType, 0);
  EXPECT_DOUBLE_EQ(r->horizontalOffset, 0.0);
}

// The tests write to the global work order. The fixture keeps a copy of its roadway settings and
// puts it back in the destructor, which also runs after a failed assertion, so later tests find
// the old values.
class DualProjectionTest : public ::testing::Test {
 protected:
  DualProjectionTest() : m_saved(gWorkOrder.Roadway) {}
  ~DualProjectionTest() override { gWorkOrder.Roadway = m_saved; }
  decltype(gWorkOrder.Roadway) m_saved;
};

// Only an exact zero means that there is no vertical offset. An unset value counts as one, and the
// sign plays no part.
TEST_F(DualProjectionTest, AnUnsetVerticalOffsetCountsAsOne) {
  auto& r = gWorkOrder.Roadway;
  r.StakeFeatureOffsetDualProjectionSegment2VOffset = kNullValue;
  EXPECT_TRUE(HasDualProjectionSegment2VOffset());
  r.StakeFeatureOffsetDualProjectionSegment2VOffset = 0.0;
  EXPECT_FALSE(HasDualProjectionSegment2VOffset());
  r.StakeFeatureOffsetDualProjectionSegment2VOffset = -0.25;
  EXPECT_TRUE(HasDualProjectionSegment2VOffset());
}

// Point 1 is complete throughout and both names are set from the start, so the answer turns on the
// coordinates of point 2 alone: none, then x, then both.
TEST_F(DualProjectionTest, TheSecondSegmentNeedsBothPoints) {
  auto& r = gWorkOrder.Roadway;
  r.DualPoint1X = 3.0;
  r.DualPoint1Y = 10.0;
  r.DualPoint1Name = u"A";
  r.DualPoint2X = kNullValue;
  r.DualPoint2Y = kNullValue;
  r.DualPoint2Name = u"B";
  EXPECT_FALSE(IsDualProjectionSegment2Defined());
  r.DualPoint2X = 6.0;
  EXPECT_FALSE(IsDualProjectionSegment2Defined()) << "one coordinate unset";
  r.DualPoint2Y = 9.5;
  EXPECT_TRUE(IsDualProjectionSegment2Defined());
  EXPECT_EQ(GetDualProjectionSegment2Point1Name(), CString(u"A"));
  EXPECT_EQ(GetDualProjectionSegment2Point2Name(), CString(u"B"));
}

TEST(FeatureSelectionTest, TieCopiesAndReverts) {
  // The last argument selects the constructor: a bool sets isCombined and leaves the tie without a
  // hinge node, while a node in its place makes an override tie.
  ZtRefPtr<CRoadTie> tie(new CRoadTie(TieSegment(2, {{6, 10}, {9, 8.5}}), TieSegment(1, {{6, 10}, {8, 11}}), 1, 2,
                                      true));
  tie->name = u"Right 0";
  ZtRefPtr<CRoadTie> copy(new CRoadTie(*tie));
  EXPECT_EQ(copy->name, tie->name);
  EXPECT_EQ(copy->side, 1);
  EXPECT_EQ(copy->roadwayIndex, 2);
  EXPECT_TRUE(copy->isCombined);
  // This differs from the record's CopyFrom, which makes segments of its own: a change to a node
  // of a shared segment is seen through both ties.
  EXPECT_EQ(copy->GetFirstLink().Get(), tie->GetFirstLink().Get()) << "the tie assignment shares segments";
  EXPECT_FALSE(copy->HasHingeNode());

  // Replaces the current segment and keeps the design one. The copy still holds the old segment,
  // which makes it the witness for what the design segment has to be.
  tie->SetFirstLink(TieSegment(1, {{6, 10}, {7, 12}}));
  EXPECT_TRUE(tie->IsFirstSegmentEdited());
  EXPECT_EQ(tie->GetDesignFirstSegment().Get(), copy->GetFirstLink().Get());
  tie->RevertSegments();
  EXPECT_FALSE(tie->IsFirstSegmentEdited());
  EXPECT_EQ(tie->GetFirstLink().Get(), tie->GetDesignFirstSegment().Get());

  // Releasing drops the current and the design segment together, so nothing is left to revert to;
  // the other link is untouched.
  tie->ReleaseFirstSegment();
  EXPECT_FALSE(tie->GetFirstLink() || tie->GetDesignFirstSegment());
  EXPECT_TRUE(tie->GetSecondLink());
  tie->ReleaseSecondSegment();
  EXPECT_FALSE(tie->GetSecondLink() || tie->GetDesignSecondSegment());
}

TEST(FeatureSelectionTest, NodesNearAndSegmentPolylines) {
  // The second node is off by 5e-7 on both axes, about 7.1e-7 along the diagonal and within 1e-6.
  // The third is 0.1 away, which 0.11 admits. A null node is near nothing.
  ZtRefPtr<CRoadXSectionNode> a = Node(1, 2.0, 10.0), b = Node(2, 2.0000005, 10.0000005), c = Node(3, 2.1, 10.0);
  EXPECT_TRUE(IsNodeNear(a.Get(), b.Get(), 1e-6));
  EXPECT_FALSE(IsNodeNear(a.Get(), c.Get(), 1e-6));
  EXPECT_TRUE(IsNodeNear(a.Get(), c.Get(), 0.11));
  EXPECT_FALSE(IsNodeNear(nullptr, a.Get(), 1.0));

  CMapObjectList list;
  ZtRefPtr<CRoadXSectionTieSegment> three = TieSegment(1, {{6, 10}, {8, 11}, {9, 13}});
  // Three nodes give two lines in one polyline object, and the list grows by that one object.
  ZtRefPtr<CMapPolyObj> poly = DrawSegmentPolyline(list, *three, 255, 2, true, false);
  ASSERT_TRUE(poly);
  ASSERT_EQ(list.GetSize(), 1);
  EXPECT_EQ(poly->color, 255u);
  EXPECT_TRUE(poly->selected);
  ASSERT_EQ(poly->elements.GetSize(), 2) << "a line per piece";
  auto* last = dynamic_cast<CMapLineObj*>(poly->elements[1]);
  ASSERT_NE(last, nullptr);
  EXPECT_DOUBLE_EQ(last->end->position.x, 9.0);
  EXPECT_DOUBLE_EQ(last->end->position.y, 13.0);
  // One node makes no line, so the result is null and the list keeps its single entry.
  EXPECT_FALSE(DrawSegmentPolyline(list, *TieSegment(1, {{6, 10}}), 0, 0, false, false));
  EXPECT_EQ(list.GetSize(), 1);
}

TEST(FeatureSelectionTest, TheSharedStateLivesWithItsHolder) {
  {
    // The selection exists as long as this object does; the inner block ends its life before the
    // last check.
    marvek::roadstake::SharedSelectionLifetime lifetime;
    auto& shared = marvek::roadstake::Shared();
    ASSERT_TRUE(shared.selection);
    shared.selection->CopyFrom(FullRecord());
    shared.crossSection = new CRoadXSection;
    shared.overrideTies = new COverrideTieSettingItems;
    shared.tieIndex = 2;
    // The reset empties the selection but keeps the object itself, so it can be filled again at
    // once. The section and the override ties are let go, and the tie index returns to -1 for
    // none.
    marvek::roadstake::ResetSharedSelection();
    EXPECT_TRUE(shared.selection);
    EXPECT_FALSE(shared.selection->featureNode || shared.selection->tie);
    EXPECT_FALSE(shared.crossSection || shared.overrideTies);
    EXPECT_EQ(shared.tieIndex, -1);
  }
  EXPECT_FALSE(marvek::roadstake::Shared().selection);
}

}  // namespace
