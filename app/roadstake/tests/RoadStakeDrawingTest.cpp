// The roadway dialog's map objects for a road feature: away from the target the grey station
// line, the purple cross-section and the green target on the plan; within 2 m the target alone
// with its distance; the feature's projection in red in the cross-section view. For the side
// slope: the tie's open span as a ray, the hinge-to-catch line by the position's height, and an
// alignment-only road's vertical distance drawn to the target.

#include <gtest/gtest.h>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/view/MapObjects.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

using marvek::ui::DialogDriver;
using namespace marvek::roadstake::testing;

// Staking node 5, 2 m north of the centre line at station 100, down a slope to the right.
class DrawingDlg : public CFSStakeoutRoadwayDlg {
 public:
  bool EnsureRoad() override { return true; }
  bool RoadHasCrossSections() override { return true; }
  bool PrepareStakeKind(int, int) override {
    // The feature settings have to exist by the time this is called: the override fills them in
    // and does not create them.
    m_featureSettings->featureNode = Node(5, 2, 10.04, u"EPR-2");
    m_featureSettings->projectionType = kProjectAdjacent;
    // The projection falls from 10.04 at offset 2 to 10 at offset 4, a slope of 2 %.
    m_featureSettings->firstProjection = Segment(u"Right Segment", {Node(5, 2, 10.04), Node(6, 4, 10)});
    m_featureSettings->horizontalOffset = 1.0;
    MoveToStation(100, 2.0, CLocation(1000, 2000), kNullValue);
    return true;
  }
};

// Objects are told apart by colour. The values are COLORREFs with red in the low byte: 0x808080 is
// grey, 0x800080 purple, 0x00FF00 green and 255 red.
struct Counts {
  int grey = 0, purple = 0, green = 0, red = 0;
  bool labelled = false;
};

Counts Count(const CMapObjectList& objects) {
  Counts c;
  for (std::intptr_t i = 0; i < objects.GetSize(); ++i) {
    const CMapObject& o = *objects[i];
    if (o.color == 0x808080) ++c.grey;
    if (o.color == 0x800080) ++c.purple;
    if (o.color == 0x00FF00) ++c.green;
    if (o.color == 255) ++c.red;
    // A point with an empty label does not count; one point with a text is enough.
    if (const auto* point = dynamic_cast<const CMapPointObj*>(&o); point && !point->label.IsEmpty()) c.labelled = true;
  }
  return c;
}

class RoadStakeDrawingTest : public marvek::testing::DialogTest {
 protected:
  RoadStakeDrawingTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    ResetAllSitesSettings();
    gAllSites.Stakeout.IntervalMode = 0;
    road.everyStation = true;
    CreateRoadingAlignment();
  }
  ~RoadStakeDrawingTest() override {
    ReleaseRoadingAlignment();
    GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
    GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue));
    ResetAllSitesSettings();
  }
  marvek::stakeout::testing::OpenSite site;
  marvek::stakeout::testing::FakeStakeoutServices services;
  SettingsKeeper settings;
  TestRoad road;
};

TEST_F(RoadStakeDrawingTest, ThePlanShowsTheStationLineAwayAndTheDistanceNearTheTarget) {
  DrawingDlg dialog;
  Counts away, near, section;
  // The step runs inside RunDialog, so it is queued first. The map objects belong to the dialog's
  // controls, so they are reduced to plain counts while the dialog is up.
  driver.Then([&](DialogDriver&) {
    // This is 6 m along the road from station 100, so it is more than 2 m from the target whatever
    // the target's offset.
    const CLocation far(1006, 2001, 10.2);
    GetGlobalMap().UpdateCurrentPosition(far, true, 0.0);
    dialog.UpdateFromPosition(far);
    // Despite its name the call does not leave the list empty: what is counted straight after it
    // are the objects for the position just given.
    dialog.ClearPlanMapObjects();
    away = Count(dialog.GetPlanControl().GetObjects());
    // This is 0.5 m along and 1.2 m across from the node at (1000, 2002), about 1.3 m away.
    const CLocation close(1000.5, 2003.2, 10.2);
    GetGlobalMap().UpdateCurrentPosition(close, true, 0.0);
    dialog.UpdateFromPosition(close);
    dialog.ClearPlanMapObjects();
    near = Count(dialog.GetPlanControl().GetObjects());
    dialog.ClearSectionMapObjects();
    section = Count(dialog.GetSectionControl().GetObjects());
    // Ends the modal run; RunDialog returns after this.
    dialog.EndDialog(IDCANCEL);
  });
  RunDialog(dialog);
  EXPECT_GE(away.grey, 1) << "the station line";
  EXPECT_GE(away.purple, 5) << "the cross-section's nodes";
  EXPECT_GE(away.green, 1) << "the target";
  EXPECT_FALSE(away.labelled);
  EXPECT_EQ(near.grey, 0) << "no station line within 2 m";
  EXPECT_EQ(near.purple, 0);
  EXPECT_TRUE(near.labelled) << "the target with its distance";
  EXPECT_GE(section.red, 2) << "the projection segment and the way to it";
}

// The side slope at station 100 on the section's right tie (cut from (4, 10) out to (7, 11)) or
// its left one (fill from (-4, 10) out to (-7, 8.5)), or on an alignment-only road.
class SlopeDrawingDlg : public CFSStakeoutRoadwayDlg {
 public:
  bool EnsureRoad() override { return true; }
  bool RoadHasCrossSections() override { return sections; }
  // Supplies by hand what a tie choice would give: the tie, its hinge and its side. The move comes
  // first because the tie is taken from the section it sets up, and the hinge needs both. Without
  // sections these steps are skipped, as there is no tie to take.
  bool PrepareStakeKind(int, int) override {
    SetStakeKind(kStakeBatterRail);
    MoveToStation(100, 0.0, CLocation(1000, 2000), kNullValue);
    if (sections) {
      m_tie = m_crossSection->GetTies()[tie];
      GetTieHingePoint(m_tieHinge, *m_tie, *m_crossSection);
      int side = 0;
      // A tie whose side cannot be told is treated as side 0.
      m_slope.side = GetTieSide(side) ? side : 0;
    }
    return true;
  }
  bool sections = true;
  int tie = 1;
};

// The pointers lead into the control's own list, so they hold only until that list is redrawn or
// destroyed.
std::vector<const CMapLineObj*> Lines(const CMapObjectList& objects, COLORREF colour) {
  std::vector<const CMapLineObj*> lines;
  for (std::intptr_t i = 0; i < objects.GetSize(); ++i)
    if (const auto* line = dynamic_cast<const CMapLineObj*>(objects[i]); line && line->color == colour)
      lines.push_back(line);
  return lines;
}

std::vector<const CMapInfiniteLineObj*> Rays(const CMapObjectList& objects, COLORREF colour) {
  std::vector<const CMapInfiniteLineObj*> rays;
  for (std::intptr_t i = 0; i < objects.GetSize(); ++i)
    if (const auto* ray = dynamic_cast<const CMapInfiniteLineObj*>(objects[i]); ray && ray->color == colour)
      rays.push_back(ray);
  return rays;
}

TEST_F(RoadStakeDrawingTest, TheTiesOpenSpanIsARayInTheSectionView) {
  SlopeDrawingDlg dialog;
  std::vector<CLocation> anchors;
  driver.Then([&](DialogDriver&) {
    const CLocation at(1000.0, 2005.5, 10.8);
    GetGlobalMap().UpdateCurrentPosition(at, true, 0.0);
    dialog.UpdateFromPosition(at);
    dialog.ClearSectionMapObjects();
    // The anchors are copied as values, so nothing points at map objects once the dialog has
    // ended.
    for (const auto* ray : Rays(dialog.GetSectionControl().GetObjects(), 255)) anchors.push_back(ray->anchor);
    dialog.EndDialog(IDCANCEL);
  });
  RunDialog(dialog);
  ASSERT_FALSE(anchors.empty()) << "the cut slope's open span";
  // The section view has the offset as x and the elevation as y, so the hinge is at (4, 10).
  EXPECT_NEAR(anchors[0].x, 4, 1e-9) << "from its inner node at the hinge";
  EXPECT_NEAR(anchors[0].y, 10, 1e-9);
}

TEST_F(RoadStakeDrawingTest, TheLineFromTheHingeToTheCatchPointIsRedAboveTheHingeAndBlueBelow) {
  // Each position is 1.5 m outside its hinge, at offset 5.5 or -5.5. Height 10.8 on the 1 in 3 cut
  // is met at offset 6.4, and 9.5 on the 1 in 2 fill at -5.0, so in y the lines run from 2004 to
  // 2006.4 and from 1996 to 1995. As COLORREFs, 255 is red and 0xFF0000 is blue.
  struct Case {
    const char* what;
    int tie;
    CLocation position;
    COLORREF colour, other;
  } cases[] = {
      {"above the hinge (cut)", 1, CLocation(1000.0, 2005.5, 10.8), 255, 0xFF0000},
      {"below it (fill)", 0, CLocation(1000.0, 1994.5, 9.5), 0xFF0000, 255},
  };
  for (const Case& c : cases) {
    SlopeDrawingDlg dialog;
    dialog.tie = c.tie;
    std::vector<const CMapLineObj*> wanted, other;
    CLocation catchPoint, hinge;
    driver.Then([&](DialogDriver&) {
      GetGlobalMap().UpdateCurrentPosition(c.position, true, 0.0);
      dialog.UpdateFromPosition(c.position);
      GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue));
      dialog.ClearPlanMapObjects();
      // Taken in the same step as the lines, so their ends are compared with the points in force
      // when they were drawn.
      catchPoint = dialog.m_catchPoint;
      hinge = dialog.m_tieHinge;
      wanted = Lines(dialog.GetPlanControl().GetObjects(), c.colour);
      other = Lines(dialog.GetPlanControl().GetObjects(), c.other);
      dialog.EndDialog(IDCANCEL);
    });
    RunDialog(dialog);
    // Without a valid catch point the comparison of line ends below would mean nothing.
    ASSERT_TRUE(catchPoint.IsValid()) << c.what;
    const auto joins = [&](const CMapLineObj* line) {
      return Distance2D(line->start->position, hinge) < 1e-6 && Distance2D(line->end->position, catchPoint) < 1e-6;
    };
    // Exactly one line in the expected colour, and none in the other, so a line drawn twice or in
    // both colours fails.
    EXPECT_EQ(std::count_if(wanted.begin(), wanted.end(), joins), 1) << c.what;
    EXPECT_EQ(std::count_if(other.begin(), other.end(), joins), 0) << c.what;
  }
}

TEST_F(RoadStakeDrawingTest, AVerticalDistanceOnAnAlignmentOnlyRoadIsDrawnToTheTarget) {
  gWorkOrder.Roadway.HALVALElevationType = 2;
  // The centre line is at 100, so a vertical distance of -0.5 puts the target at 99.5.
  gWorkOrder.Roadway.HALVALDefinedVD = -0.5;
  SlopeDrawingDlg dialog;
  dialog.sections = false;
  dialog.SetStakeKind(kStakeBatterRail);
  dialog.MoveToStation(100, 3.0, CLocation(1000, 2000), kNullValue);
  dialog.m_aheadBack = 0.0;
  // Called directly, without running the dialog, so the kind, station, offset and m_aheadBack are
  // set by hand first. The point is in section coordinates: offset 3.0, height 99.5.
  dialog.DrawAlignmentSlope(CLocation(3.0, 99.5), true);
  std::vector<std::pair<CLocation, CLocation>> red;
  for (const auto* line : Lines(dialog.GetSectionControl().GetObjects(), 255))
    red.emplace_back(line->start->position, line->end->position);
  // Start and end are compared in order, so a line drawn the other way round does not match.
  const auto has = [&](CLocation a, CLocation b) {
    return std::any_of(red.begin(), red.end(), [&](const auto& l) {
      return Distance2D(l.first, a) < 1e-6 && Distance2D(l.second, b) < 1e-6;
    });
  };
  EXPECT_TRUE(has(CLocation(0, 100), CLocation(0, 99.5))) << "the centre line to the vertical distance";
  EXPECT_TRUE(has(CLocation(0, 99.5), CLocation(3.0, 99.5))) << "and on to the target";
}

}  // namespace
