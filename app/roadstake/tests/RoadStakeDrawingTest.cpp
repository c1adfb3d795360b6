// The roadway dialog's map objects for a road feature: away from the target the grey station
// line, the purple cross-section and the green target on the plan; within 2 m the target alone
// with its distance; the feature's projection in red in the cross-section view.

#include <gtest/gtest.h>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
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
    m_featureSettings->featureNode = Node(5, 2, 10.04, u"EPR-2");
    m_featureSettings->projectionType = kProjectAdjacent;
    m_featureSettings->firstProjection = Segment(u"Right Segment", {Node(5, 2, 10.04), Node(6, 4, 10)});
    m_featureSettings->horizontalOffset = 1.0;
    MoveToStation(100, 2.0, CLocation(1000, 2000), kNullValue);
    return true;
  }
};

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
  driver.Then([&](DialogDriver&) {
    const CLocation far(1006, 2001, 10.2);
    GetGlobalMap().UpdateCurrentPosition(far, true, 0.0);
    dialog.UpdateFromPosition(far);
    dialog.ClearPlanMapObjects();
    away = Count(dialog.GetPlanControl().GetObjects());
    const CLocation close(1000.5, 2003.2, 10.2);
    GetGlobalMap().UpdateCurrentPosition(close, true, 0.0);
    dialog.UpdateFromPosition(close);
    dialog.ClearPlanMapObjects();
    near = Count(dialog.GetPlanControl().GetObjects());
    dialog.ClearSectionMapObjects();
    section = Count(dialog.GetSectionControl().GetObjects());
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

}  // namespace
