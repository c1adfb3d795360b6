// Tie segments in the section view: the open piece as an infinite line, slope labels in grey
// (split at the centre line) or plain lines without the slope setting, nothing for a road segment.

#include <gtest/gtest.h>

#include <numbers>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/geometry/road/RoadTieMapObjects.h"

namespace {

ZtRefPtr<CRoadXSectionTieSegment> Tie(const std::vector<std::array<double, 3>>& points) {
  ZtRefPtr<CRoadXSectionTieSegment> tie(new CRoadXSectionTieSegment(kCutTie));
  for (const auto& p : points) {
    ZtRefPtr<CRoadXSectionNode> n(new CRoadXSectionNode(-1, CLocation(p[0], p[1]), CLocation(p[0], 0, p[1])));
    n->openEnd = p[2] != 0;
    tie->AddNode(n);
  }
  return tie;
}

class TieMapObjects : public ::testing::Test {
 protected:
  ~TieMapObjects() override { ResetWorkOrderSettings(); }
  CMapObjectList list;
};

TEST_F(TieMapObjects, OpenPiecesLabelsAndPlainLines) {
  gWorkOrder.Display.XSectionSlope = true;
  // Across the centre line rising 1 %, then a piece on to an open end.
  const auto tie = Tie({{-1, 99.99, 0}, {1, 100.01, 0}, {3, 101.01, 1}});
  ASSERT_TRUE(AddTieSegmentMapObjects(list, *tie, RGB(0, 0, 255), 2, false, false));
  ASSERT_EQ(list.GetSize(), 3);
  const auto* left = static_cast<const CMapLineTextObj*>(list[0]);
  const auto* right = static_cast<const CMapLineTextObj*>(list[1]);
  EXPECT_EQ(left->GetKind(), kMapLineText);
  EXPECT_EQ(left->label, CString(u"-1.000%"));
  EXPECT_EQ(right->label, CString(u"1.000%"));
  EXPECT_EQ(left->textColor, RGB(160, 160, 160));
  EXPECT_EQ(left->color, RGB(0, 0, 255));
  ASSERT_EQ(list[2]->GetKind(), kMapInfiniteLine);
  const auto* open = static_cast<const CMapInfiniteLineObj*>(list[2]);
  EXPECT_EQ(open->anchor.x, 1) << "through the node before the open end";
  EXPECT_NEAR(open->direction, std::atan2(1.0, 2.0), 1e-12) << "towards the open end";

  list.RemoveAll();
  gWorkOrder.Display.XSectionSlope = false;
  ASSERT_TRUE(AddTieSegmentMapObjects(list, *tie, RGB(0, 0, 255), 2, false, false));
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list[0]->GetKind(), kMapLine) << "one plain line for the closed piece";
  CRoadXSectionSegment road(kRoadSegment, false);
  list.RemoveAll();
  EXPECT_FALSE(AddTieSegmentMapObjects(list, road, 0, 1, false, false));
  EXPECT_EQ(list.GetSize(), 0);
}

}  // namespace
