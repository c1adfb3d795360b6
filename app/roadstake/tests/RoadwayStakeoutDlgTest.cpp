// The roadway stakeout dialog: what stops it from opening, interval mode without a position, the
// value bars' kinds kept between dialogs and the dual projection's value kind; the design
// position of a road feature (sides, offsets and projections) and of the surface of a road that
// is only an alignment.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

using marvek::ui::DialogDriver;
using namespace marvek::roadstake::testing;

// The dialog with its gates replaced by flags: whether a road is chosen, whether it has
// cross-sections and whether the preparation succeeds come from the three bools, which start out
// true, so a test shuts a single gate and leaves the rest open. The two vectors log the calls that
// got through, which tells how far an opening went before it stopped.
class RoadwayDlg : public CFSStakeoutRoadwayDlg {
 public:
  bool EnsureRoad() override { return roadChosen; }
  bool RoadHasCrossSections() override { return sections; }
  bool StartAtPosition(const CLocation& position) override {
    starts.push_back(position);
    return true;
  }
  // Logs the call before answering, so a refused preparation appears in the log too; the pair is
  // the stake kind, then the interval mode the dialog settled on.
  bool PrepareStakeKind(int kind, int intervalMode) override {
    prepared.emplace_back(kind, intervalMode);
    return prepares;
  }
  using CFSStakeoutRoadwayDlg::m_reference;
  bool roadChosen = true, sections = true, prepares = true;
  std::vector<CLocation> starts;
  std::vector<std::pair<int, int>> prepared;
};

// Opens the dialog for real on an open site with replaced stakeout services. Settings and the
// map's position are global, so the constructor puts them in a known state and the destructor
// clears them again.
class RoadwayStakeoutDlgTest : public marvek::testing::DialogTest {
 protected:
  RoadwayStakeoutDlgTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    ResetAllSitesSettings();
    gAllSites.Stakeout.IntervalMode = 0;
  }
  ~RoadwayStakeoutDlgTest() override {
    // The global map outlives the fixture. A position left here would make a later test start with
    // one, and the interval mode test depends on having none.
    GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
    GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue));
    ResetAllSitesSettings();
  }
  // Runs the dialog; `step` while it is open, then it is closed.
  INT_PTR Open(RoadwayDlg& dialog, std::function<void(DialogDriver&)> step = nullptr) {
    // The step must be queued before RunDialog, which returns only once the dialog is closed. A
    // failed ASSERT inside `step` leaves just that function, so EndDialog still runs and the test
    // goes on.
    driver.Then([&dialog, step](DialogDriver& d) {
      if (step) step(d);
      dialog.EndDialog(IDCANCEL);
    });
    return RunDialog(dialog);
  }

  marvek::stakeout::testing::OpenSite site;
  marvek::stakeout::testing::FakeStakeoutServices services;
  SettingsKeeper settings;
};

TEST_F(RoadwayStakeoutDlgTest, AFeatureNeedsCrossSectionsWhileSlopesAndSurfacesOpenWithout) {
  for (int kind : {kStakeRoadFeature, kStakeBatterRail, kStakeRoadSurface}) {
    SCOPED_TRACE(kind);
    RoadwayDlg dialog;
    dialog.sections = false;
    dialog.SetStakeKind(kind);
    // The driver keeps its texts over the passes of the loop, so the refusal is measured as one
    // more than before.
    const std::size_t messages = driver.messageBoxTexts().size();
    if (kind == kStakeRoadFeature) {
      // The message box comes up inside DoModal, so its answer has to be waiting beforehand.
      // DoModal is called directly here because a dialog that does not open has no use for a
      // queued step.
      driver.AnswerMessageBoxes({IDOK});
      EXPECT_EQ(dialog.DoModal(), IDCANCEL);
      ASSERT_EQ(driver.messageBoxTexts().size(), messages + 1);
      EXPECT_EQ(driver.messageBoxTexts().back(), LoadResString(7120));
      // The cross-section check comes before the preparation; a refused feature must not have
      // begun any.
      EXPECT_TRUE(dialog.prepared.empty());
    } else {
      bool opened = false;
      Open(dialog, [&](DialogDriver&) { opened = true; });
      EXPECT_TRUE(opened);
      EXPECT_EQ(dialog.prepared, (std::vector<std::pair<int, int>>{{kind, 0}}));
    }
  }
}

// The road is tested first, while the position source still works, so the missing road alone
// closes that dialog. In both cases the preparation is not reached.
TEST_F(RoadwayStakeoutDlgTest, NoPositionOrNoRoadKeepsItClosed) {
  RoadwayDlg noRoad;
  noRoad.roadChosen = false;
  EXPECT_EQ(noRoad.DoModal(), IDCANCEL);
  services.source = false;
  RoadwayDlg noPosition;
  EXPECT_EQ(noPosition.DoModal(), IDCANCEL);
  EXPECT_TRUE(noRoad.prepared.empty());
  EXPECT_TRUE(noPosition.prepared.empty());
}

TEST_F(RoadwayStakeoutDlgTest, IntervalModeWithoutAPositionOpensInStationMode) {
  // Without a current position there is nowhere to start an interval, so mode 1 falls back to 0
  // both in the preparation and in the stored setting, and no start is logged.
  gAllSites.Stakeout.IntervalMode = 1;
  RoadwayDlg dialog;
  Open(dialog);
  EXPECT_EQ(dialog.prepared, (std::vector<std::pair<int, int>>{{kStakeRoadFeature, 0}}));
  EXPECT_TRUE(dialog.starts.empty());
  EXPECT_EQ(gAllSites.Stakeout.IntervalMode, 0) << "the setting written";

  // The first dialog wrote 0 into the setting, so mode 1 has to be asked for again before the run
  // with a position.
  gAllSites.Stakeout.IntervalMode = 1;
  GetGlobalMap().UpdateCurrentPosition(CLocation(1010, 2001, 100), true, 0.0);
  RoadwayDlg started;
  Open(started);
  ASSERT_EQ(started.starts.size(), 1u);
  EXPECT_DOUBLE_EQ(started.starts[0].x, 1010);
  EXPECT_EQ(started.prepared, (std::vector<std::pair<int, int>>{{kStakeRoadFeature, 1}}));
}

TEST_F(RoadwayStakeoutDlgTest, ACancelledPreparationClearsTheMapTarget) {
  // A valid target is set first; otherwise the invalid one expected below would prove nothing.
  GetGlobalMap().SetMapTargetPosition(CLocation(1000, 2000));
  RoadwayDlg dialog;
  dialog.prepares = false;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_FALSE(GetGlobalMap().GetTargetPosition().IsValid());
}

TEST_F(RoadwayStakeoutDlgTest, TheValueBarsReopenWithTheKindsTheyShowedLast) {
  // The memory is static and shared by the dialogs, so it is set to a known pair here and put back
  // at the end for the tests that follow.
  CFSStakeoutRoadwayDlg::SetValueBarMemory(4, 0);
  RoadwayDlg first;
  std::pair<int, int> shown, chosen;
  Open(first, [&](DialogDriver&) {
    shown = {first.FirstToolbar().GetCurrentEntry(), first.SecondToolbar().GetCurrentEntry()};
    // Two kinds the bars offer other than those shown (past the position's station pair).
    std::vector<int> offered;
    // Leaves out 4 and 0, the entries now shown, so both choices are real changes. With entries 2,
    // 3, 4 and 5 on offer, 2 goes to the first bar and 3 to the second.
    for (int entry : first.FirstToolbar().GetMenuEntries())
      if (entry != 4 && entry > 1 && entry < 11) offered.push_back(entry);
    ASSERT_GE(offered.size(), 2u);
    chosen = {offered[0], offered[1]};
    first.FirstToolbar().ShowEntry(chosen.first);
    first.SecondToolbar().ShowEntry(chosen.second);
  });
  EXPECT_EQ(shown, std::make_pair(4, 0));
  // Nothing is written to the memory by the test between the two dialogs; the pair shown here can
  // only have been kept by the first one.
  RoadwayDlg second;
  Open(second, [&](DialogDriver&) {
    shown = {second.FirstToolbar().GetCurrentEntry(), second.SecondToolbar().GetCurrentEntry()};
  });
  EXPECT_EQ(shown, chosen);
  CFSStakeoutRoadwayDlg::SetValueBarMemory(4, 0);
}

TEST_F(RoadwayStakeoutDlgTest, OnlyANodesDualProjectionKeepsValueKindFive) {
  struct Case {
    const char* what;
    int stakeKind, featureKind, projection;
    bool keeps;
  } cases[] = {
      {"a node's dual projection", kStakeRoadFeature, kFeatureNode, kProjectDual, true},
      {"a node's adjacent projection", kStakeRoadFeature, kFeatureNode, kProjectAdjacent, false},
      {"a segment feature", kStakeRoadFeature, kFeatureSegment, kProjectDual, false},
      {"the road surface", kStakeRoadSurface, kFeatureNode, kProjectDual, false},
  };
  for (const Case& c : cases) {
    RoadwayDlg dialog;
    dialog.SetStakeKind(c.stakeKind);
    int entry = -1, mask = 0, other = -1;
    Open(dialog, [&](DialogDriver&) {
      // The first bar on kind 5 while a node's dual projection allows it.
      const int kind = dialog.GetStakeKind();
      // Kind 5 must be on the bar before it can be taken away, so whatever the case, the dialog is
      // first put in the state that allows it. The feature kind stays as a new record has it.
      dialog.SetStakeKind(kStakeRoadFeature);
      dialog.m_featureSettings = new CStakeoutFeatureSettingItems;
      dialog.m_featureSettings->projectionType = kProjectDual;
      dialog.UpdateExcludedValueKinds();
      dialog.FirstToolbar().ShowEntry(5);
      // Without this check the cases that lose kind 5 would pass even if the bar had not reached
      // it.
      ASSERT_EQ(dialog.FirstToolbar().GetCurrentEntry(), 5);
      // Now the state of the case itself; the update has to notice that kind 5 is no longer
      // allowed and move the bar off it.
      dialog.SetStakeKind(kind);
      dialog.m_featureSettings->featureKind = c.featureKind;
      dialog.m_featureSettings->projectionType = c.projection;
      dialog.UpdateExcludedValueKinds();
      entry = dialog.FirstToolbar().GetCurrentEntry();
      other = dialog.SecondToolbar().GetCurrentEntry();
      mask = dialog.ExcludedValueKinds();
    });
    EXPECT_EQ(entry == 5, c.keeps) << c.what;
    // Bit n of the mask excludes value kind n: 0x20 is 1 << 5, so a clear bit means kind 5 is on
    // offer.
    EXPECT_EQ((mask & 0x20) == 0, c.keeps) << c.what;
    // 0x1C0 is bits 6, 7 and 8, which stay excluded in the four cases, the node's dual projection
    // included.
    EXPECT_EQ(mask & 0x1C0, 0x1C0) << c.what;
    if (!c.keeps) {
      // A bar that lost kind 5 must land on a kind whose own bit is clear, and not on the one the
      // second bar already shows.
      EXPECT_EQ(mask & (1 << entry), 0) << c.what << ": a free kind";
      EXPECT_NE(entry, other) << c.what;
    }
  }
}

// Calls GetRoadDesignPosition on dialogs that are not opened, so the fields an opening would fill
// are set by hand.
class RoadDesignPositionTest : public ::testing::Test {
 protected:
  RoadDesignPositionTest() : section(new TestSection) {}
  std::unique_ptr<RoadwayDlg> Dialog() {
    auto dialog = std::make_unique<RoadwayDlg>();
    // The dialogs share the fixture's section through its reference count, but each gets a new
    // settings record so that no case inherits the node or projection of the one before.
    dialog->m_crossSection = section;
    dialog->m_featureSettings = new CStakeoutFeatureSettingItems;
    return dialog;
  }

  SettingsKeeper settings;
  ZtRefPtr<TestSection> section;
};

// The offset moves away from the centre line: a node at -2 with offset 1 gives -3. At x 0 there is
// no side to go by, so the grid direction decides: offset 2 gives 2 on grid 1 and -2 on grid 3. A
// two-node projection also sets the height: from (-2, 10.04) to (-4, 10) it falls 0.02 per metre,
// so -3 lies at 10.02. A vertical one has no height at the shifted x, and the result is null.
TEST_F(RoadDesignPositionTest, AFeatureNodeMovesByItsOffsetToItsSideAndDownItsProjection) {
  struct Case {
    const char* what;
    double nodeX, nodeY;
    int grid;
    double offset;
    std::vector<CLocation> projection;
    double x, y;  // 99: none
  } cases[] = {
      {"centre line", 0, 10.08, 1, 2, {}, 2, 10.08},
      {"centre line, grid reversed", 0, 10.08, 3, 2, {}, -2, 10.08},
      {"left node", -2, 10.04, 1, 1, {}, -3, 10.04},
      {"down a two-node projection", -2, 10.04, 1, 1, {{-2, 10.04}, {-4, 10}}, -3, 10.02},
      {"a three-node projection only shifts", -2, 10.04, 1, 1, {{-2, 10.04}, {-3, 10}, {-4, 9}}, -3, 10.04},
      {"a vertical projection", 4, 10, 1, 0.5, {{4, 10}, {4, 9}}, 99, 99},
  };
  for (const Case& c : cases) {
    gSite.Units.GridDirection = c.grid;
    auto dialog = Dialog();
    CStakeoutFeatureSettingItems& r = *dialog->m_featureSettings;
    r.featureNode = Node(9, c.nodeX, c.nodeY);
    r.horizontalOffset = c.offset;
    // With no nodes listed firstProjection stays null, and the position keeps the height of the
    // node.
    if (!c.projection.empty()) {
      r.firstProjection = new CRoadXSectionOrigAndOffsetSegment(kRoadSegment, false, CString(u"P"));
      for (const CLocation& p : c.projection) r.firstProjection->AddNode(Node(-1, p.x, p.y));
    }
    CLocation out;
    dialog->GetRoadDesignPosition(false, out);
    if (c.x == 99) {
      EXPECT_FALSE(IsValidValue(out.x)) << c.what;
      continue;
    }
    EXPECT_NEAR(out.x, c.x, 1e-9) << c.what;
    EXPECT_NEAR(out.y, c.y, 1e-9) << c.what;
    // The same point again in site coordinates: section x is laid off from 1000 along the section
    // line and section y becomes the elevation, so (-3, 10.02) turns into (997, 2000, 10.02).
    dialog->GetRoadDesignPosition(true, out);
    EXPECT_NEAR(out.x, 1000 + c.x, 1e-9) << c.what << ": on the section line";
    EXPECT_NEAR(out.y, 2000, 1e-9) << c.what;
    EXPECT_NEAR(out.z, c.y, 1e-9) << c.what;
  }
}

TEST_F(RoadDesignPositionTest, ARandomOffsetFollowsTheOperatorAcrossTheProjection) {
  TestRoad road;
  road.rise = 0.01;
  // Type 1 is the random offset: the stake's x is where the operator stands, not the node's x plus
  // a fixed offset.
  gWorkOrder.Roadway.StakeFeatureHorizontalOffsetType = 1;
  struct Case {
    const char* what;
    double positionX;
    int interval;
    double x, y;  // 99: none
  } cases[] = {
      {"beside the road", 1003, 0, 3, 10.02},
      {"past the road's end, its side from the section line", 1150, 0, 150, 10.04 - 0.02 * 148},
      {"past the road's end in interval mode", 1150, 1, 99, 99},
  };
  for (const Case& c : cases) {
    // The 0.5 beside the section line and the height 99 must not reach the result; x comes from
    // the position's place along the line, and y from the projection. At 1003 that is x 3, halfway
    // from (2, 10.04) to (4, 10), so 10.02. At 1150 the segment's line is carried on past its end:
    // 10.04 - 0.02 * 148 = 7.08.
    GetGlobalMap().UpdateCurrentPosition(CLocation(c.positionX, 2000.5, 99), true, 0.0);
    gAllSites.Stakeout.IntervalMode = c.interval;
    auto dialog = Dialog();
    dialog->m_directionAngle = kPi / 2;
    CStakeoutFeatureSettingItems& r = *dialog->m_featureSettings;
    r.featureNode = Node(5, 2, 10.04);
    // A fixed offset would give 2 + 1.5 = 3.5 in the first case instead of 3, so the two types
    // cannot be confused.
    r.horizontalOffset = 1.5;  // not used: the stake follows the operator
    r.firstProjection = Segment(u"Right Segment", {Node(5, 2, 10.04), Node(6, 4, 10)});
    CLocation out;
    dialog->GetRoadDesignPosition(false, out);
    if (c.x == 99) {
      EXPECT_FALSE(IsValidValue(out.x)) << c.what;
      continue;
    }
    EXPECT_NEAR(out.x, c.x, 1e-9) << c.what;
    EXPECT_NEAR(out.y, c.y, 1e-9) << c.what << ": read off the projection segment";
  }
  // This fixture has no destructor that clears the map, so the position and the interval mode are
  // put back here.
  GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
  ResetAllSitesSettings();
}

// The alignment's elevation is 100.7 and the sub-grade of 0.3 is taken off in the end. Method 1
// gives 120 - 0.3 = 119.7, method 2 gives 100.7 - 0.05 - 0.3 = 100.35, and method 3 gives 100.7 +
// 5 * 0.02 - 0.3 = 100.5. The slope works on the size of the offset, so it rises on both sides.
TEST_F(RoadDesignPositionTest, TheSurfaceOfAnAlignmentByEachElevationMethod) {
  TestRoad road;
  road.rise = 0.01;
  struct Case {
    const char* what;
    int method;
    double offset, direction;
    bool targetZ;
    double x, y, z;  // z 99: none
  } cases[] = {
      {"no elevation", 0, 5, kPi / 2, true, 1000, 2005, 99},
      {"defined elevation less the sub-grade", 1, 5, kPi / 2, true, 1000, 2005, 119.7},
      {"the alignment plus the vertical distance", 2, 5, kPi / 2, true, 1000, 2005, 100.35},
      {"the alignment without its elevation", 2, 5, kPi / 2, false, 1000, 2005, 99},
      {"a rising slope to the left", 3, 5, kPi / 2, true, 1000, 2005, 100.5},
      {"the same slope to the right", 3, -5, -kPi / 2, true, 1000, 1995, 100.5},
      {"an offset of 0.00005 is the alignment itself", 2, 0.00005, kPi / 2, true, 1000, 2000, 100.35},
  };
  gWorkOrder.Roadway.Subgrade = 0.3;
  gWorkOrder.Roadway.OffsetDirection = 1;  // the sub-grade lies below
  gWorkOrder.Roadway.HALVALDefinedElevation = 120;
  gWorkOrder.Roadway.HALVALDefinedVD = -0.05;
  gWorkOrder.Roadway.HALVALDefinedSlope = SlopeSetting{0.02, true};
  for (const Case& c : cases) {
    gWorkOrder.Roadway.HALVALElevationType = c.method;
    auto dialog = Dialog();
    dialog->sections = false;
    dialog->SetStakeKind(kStakeRoadSurface);
    dialog->m_reference.station = 100;
    dialog->m_reference.offset = c.offset;
    // The angle already holds the side: 5 at kPi / 2 reaches y 2005 and -5 at -kPi / 2 reaches
    // 1995. The offset of 0.00005 counts as zero, as y must stay 2000 within 1e-9.
    dialog->m_directionAngle = c.direction;
    // The target point carries the alignment's elevation. When it is null, method 2 has nothing to
    // add its distance to, and only the plan position comes out.
    dialog->m_targetPoint = CLocation(1000, 2000, c.targetZ ? 100.7 : kNullValue);
    CLocation out;
    dialog->GetRoadDesignPosition(true, out);
    EXPECT_NEAR(out.x, c.x, 1e-9) << c.what;
    EXPECT_NEAR(out.y, c.y, 1e-9) << c.what;
    if (c.z == 99) EXPECT_FALSE(IsValidValue(out.z)) << c.what;
    else EXPECT_NEAR(out.z, c.z, 1e-9) << c.what;
  }
}

}  // namespace
