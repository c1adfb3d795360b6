// The roadway dialog's values for each position: ahead/back and in/out against the target's
// station line, cut/fill to a road feature in station mode, and the surface under the position
// in interval mode.

#include <gtest/gtest.h>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/testing/UiTest.h"

namespace {

using namespace marvek::roadstake::testing;

// Answers the cross-section question from a plain member, so a test can play either kind of road,
// and makes the station reference public for the checks.
class FlowDlg : public CFSStakeoutRoadwayDlg {
 public:
  bool RoadHasCrossSections() override { return sections; }
  using CFSStakeoutRoadwayDlg::m_reference;
  bool sections = true;
};

class RoadStakeFlowTest : public marvek::testing::DialogTest {
 protected:
  RoadStakeFlowTest() {
    ResetAllSitesSettings();
    road.rise = 0.01;
  }
  // The map target and the settings are globals that outlive the test, so both are put back here
  // or the next test would start from this one's values.
  ~RoadStakeFlowTest() override {
    GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue));
    ResetAllSitesSettings();
  }
  // Members are built before the constructor body and destroyed after the destructor body, in
  // reverse order, so this one exists before the first reset and outlives the road.
  SettingsKeeper settings;
  TestRoad road;
};

TEST_F(RoadStakeFlowTest, ARoadFeatureInStationModeGivesItsNavigationAndCutFill) {
  struct Case {
    const char* what;
    CLocation position;
    // All three are signed. With the target at (1000, 2002, 10.04), a position at (1003, 2001,
    // 10.0) gives 1000 - 1003 = -3 ahead/back, 2002 - 2001 = 1 in/out and 10.0 - 10.04 = -0.04
    // cut/fill, negative meaning below the design.
    double aheadBack, inOut, cutFill;
  } cases[] = {
      {"on the target", {1000, 2002, 10.54}, 0, 0, 0.5},
      {"east of the station line, short of the target", {1003, 2001, 10.0}, -3, 1, -0.04},
      {"west of it, past the target", {997, 2003, 10.0}, 3, -1, -0.04},
      {"on the other side of the centre line", {1000, 1998, 10.0}, 0, -4, -0.04},
  };
  gAllSites.Stakeout.IntervalMode = 0;
  FlowDlg dialog;
  dialog.SetStakeKind(kStakeRoadFeature);
  dialog.m_featureSettings = new CStakeoutFeatureSettingItems;
  dialog.m_featureSettings->featureNode = Node(5, 2, 10.04);
  dialog.MoveToStation(100, 0, CLocation(1000, 2000), kNullValue);
  // The section is handed over directly here, while the side slope test turns on road.everyStation
  // and sets none.
  dialog.m_crossSection = new StationSection(100);
  for (const Case& c : cases) {
    dialog.UpdateFromPosition(c.position);
    CFieldWorkValues& values = dialog.Values();
    EXPECT_NEAR(values.GetAheadBack(), c.aheadBack, 1e-9) << c.what;
    EXPECT_NEAR(values.GetInOut(), c.inOut, 1e-9) << c.what;
    EXPECT_NEAR(values.GetCutFill(), c.cutFill, 1e-9) << c.what;
    EXPECT_NEAR(values.GetDesignElevation(), 10.04, 1e-9) << c.what;
    CLocation current, target;
    BYTE grid = 0;
    values.GetNavigation(current, target, grid);
    EXPECT_NEAR(target.x, 1000, 1e-9) << c.what;
    EXPECT_NEAR(target.y, 2002, 1e-9) << c.what << ": 2 m to the north of the station";
    // The station shown is that of the position and not of the target: x = 1003 reads 103 although
    // the target stays at station 100.
    EXPECT_NEAR(values.GetStation(), c.position.x - 900, 1e-9) << c.what;
    // The OK key does not depend on being close: it also shows 3 m off the station line and across
    // the centre line.
    EXPECT_TRUE(dialog.GetKeyBar()->IsOkKeyShown()) << c.what;
    EXPECT_NEAR(dialog.m_shownCutFill, c.cutFill, 1e-9) << c.what;
  }
}

TEST_F(RoadStakeFlowTest, TheSurfaceInIntervalModeIsUnderThePositionAtItsStation) {
  gAllSites.Stakeout.IntervalMode = 1;
  gWorkOrder.Roadway.HALVALElevationType = 2;
  gWorkOrder.Roadway.HALVALDefinedVD = 0.25;
  gWorkOrder.Roadway.Subgrade = 0;
  FlowDlg dialog;
  dialog.sections = false;
  dialog.SetStakeKind(kStakeRoadSurface);
  struct Case {
    const char* what;
    CLocation position;
    // x = 1050 is station 150. Its design of 101.75 contains the 0.25 of HALVALDefinedVD, and the
    // rise of 0.01 over 150 accounts for another 1.5. x = 1150 would be station 250, past the end
    // of the road, so there is neither station nor design.
    double station, design;
    bool ready;
  } cases[] = {
      {"on the road", {1050, 2001, 101}, 150, 101.75, true},
      {"off its end", {1150, 2001, 101}, kNullValue, kNullValue, false},
  };
  for (const Case& c : cases) {
    // No MoveToStation comes before this: in interval mode the update alone brings the reference
    // to the station of the position.
    dialog.UpdateFromPosition(c.position);
    CFieldWorkValues& values = dialog.Values();
    if (IsValidValue(c.station)) {
      EXPECT_DOUBLE_EQ(dialog.m_reference.station, c.station) << c.what << ": the target follows";
      EXPECT_NEAR(values.GetDesignElevation(), c.design, 1e-9) << c.what;
      EXPECT_NEAR(values.GetCutFill(), c.position.z - c.design, 1e-9) << c.what;
    } else {
      EXPECT_FALSE(IsValidValue(values.GetStation())) << c.what;
    }
    EXPECT_FALSE(IsValidValue(values.GetAheadBack())) << c.what << ": no station line to navigate by";
    // The comparison with FALSE turns the BOOL into a bool, so that any non-zero value equals
    // true.
    EXPECT_EQ(dialog.GetKeyBar()->IsOkKeyShown() != FALSE, c.ready) << c.what;
  }
}

TEST(RoadStakeValues, InOutAlongTheStationLine) {
  const CLocation t(0, 0), x(0, 2);
  struct Case {
    CLocation s;
    double inOut;
  } cases[] = {{{0, 2.00005}, 0}, {{0, 1}, 1}, {{0, 3}, -1}, {{0, -2}, -4}};
  // Within a small tolerance of the target the result is exactly 0, which is why 0.00005 too far
  // passes at 1e-9. On the far side of the centre line the sign is negative: from -2 to the target
  // at 2 it is -4, not 4.
  for (const Case& c : cases) EXPECT_NEAR(ComputeInOut(t, c.s, x), c.inOut, 1e-9) << c.s.y;
  EXPECT_FALSE(IsValidValue(ComputeInOut(t, CLocation(kNullValue, kNullValue), x)));
  // The direction of kPi / 2 runs along x, so a position 3 beyond the station line gives -3, and
  // the last argument turns the sign round.
  EXPECT_NEAR(ComputeAheadBack(CLocation(3, 1), kPi / 2, t, CLocation(0, 1), false), -3, 1e-9);
  EXPECT_NEAR(ComputeAheadBack(CLocation(3, 1), kPi / 2, t, CLocation(0, 1), true), 3, 1e-9);
  EXPECT_DOUBLE_EQ(ComputeAheadBack(CLocation(0, 1), kPi / 2, t, CLocation(0, 1), false), 0);
}

}  // namespace

namespace {

using namespace marvek::roadstake::testing;

// A cut slope rising 1 in 3 and a fill slope falling 1 in 2 from the right edge (4, 10).
ZtRefPtr<CRoadTie> RightTie() {
  // Both links start at the same hinge and end 3 m further out at offset 7. The parameter y is the
  // elevation of that outer end, not a map coordinate.
  const auto link = [](int kind, double y) {
    return Chain(ZtRefPtr<CRoadXSectionTieSegment>(new CRoadXSectionTieSegment(kind)), {Node(60, 4, 10), Node(61, 7, y)});
  };
  // The order of the links matters: the fill link is the first argument and the cut link the
  // second.
  ZtRefPtr<CRoadTie> tie(new CRoadTie(link(kFillTie, 8.5), link(kCutTie, 11), 1, 0, false));
  tie->name = u"Right 0";
  return tie;
}

TEST_F(RoadStakeFlowTest, TheSideSlopeNavigatesToTheCatchPointOnlyFromItsOwnSide) {
  struct Case {
    const char* what;
    CLocation position;
    // 2007 is the centre line at 2000 plus the cut link's outer end at 7, and 2004 is the hinge at
    // 4, which is the target whenever the catch point cannot be used.
    double targetY;  // the navigation target's y
    bool aheadBackShown;
    // At offset 6 the position is 2 m past the hinge, so a slope of 1 in 3 has risen 2/3 above 10.
    double design;   // 99: none
  } cases[] = {
      {"above the cut slope, at the station", {1000, 2006, 11}, 2007, true, 10 + 2.0 / 3},
      {"behind the hinge", {1000, 2002, 10}, 2004, false, 99},
      {"far along the road", {1030, 2006, 11}, 2004, false, 99},
  };
  road.everyStation = true;
  gAllSites.Stakeout.IntervalMode = 0;
  gAllSites.Stakeout.CatchPointMethod = 0;
  gAllSites.Stakeout.SingleStakeVerticalOffsetToNail = 0;
  FlowDlg dialog;
  dialog.SetStakeKind(kStakeBatterRail);
  dialog.MoveToStation(100, 2.0, CLocation(1000, 2000), kNullValue);
  dialog.m_tie = RightTie();
  // One dialog takes the cases in turn, so the later two also prove that the ahead/back and design
  // of the first are cleared and not left standing.
  for (const Case& c : cases) {
    dialog.UpdateFromPosition(c.position);
    CFieldWorkValues& values = dialog.Values();
    CLocation current, target;
    BYTE grid = 0;
    values.GetNavigation(current, target, grid);
    EXPECT_NEAR(target.x, 1000, 1e-9) << c.what;
    EXPECT_NEAR(target.y, c.targetY, 1e-9) << c.what;
    EXPECT_EQ(IsValidValue(values.GetAheadBack()), c.aheadBackShown) << c.what;
    if (c.design == 99) {
      EXPECT_FALSE(IsValidValue(values.GetDesignElevation())) << c.what;
    } else {
      EXPECT_NEAR(values.GetDesignElevation(), c.design, 1e-9) << c.what << ": the slope at the position";
      EXPECT_NEAR(values.GetCutFill(), c.position.z - c.design, 1e-9) << c.what;
      EXPECT_NEAR(dialog.m_stakeTarget.y, 2007, 1e-9) << c.what << ": the catch point 3 m out, 1 m up";
    }
  }
}

}  // namespace
