// The road feature and road surface stake reports on a hand-built cross-section with features
// left and right of the centre line: the walks towards the centre line and their stops, the
// open-end name, the rows a lateral offset of 0 leaves out, the two-mark picture, a mode the
// report does not know, and the surface report's rows.

#include "app/stakeout/RoadStakeReports.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/NumberText.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/alignment/tests/StubRoadEngine.h"
#include "app/geometry/road/RoadTie.h"
#include "app/geometry/road/RoadwayXSection.h"
#include "app/stakeout/SlopeReports.h"
#include "app/stakeout/StakeoutReportDlg.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "app/ui/controls/ItemTextBox.h"
#include "app/ui/controls/StaticBitmaps.h"
#include "common/values/NullValue.h"
#include "platform/testing/UiTest.h"

namespace marvek::stakeout::testing {
namespace {

using marvek::ui::DialogDriver;
using ::testing::Contains;
using ::testing::Not;

// The section plane runs along world x with y fixed at 5000: offset 3.5 and elevation 99.93 become
// the world point 1003.5, 5000, 99.93. World points written by hand in the tests of the catch
// point keep to this rule.
ZtRefPtr<CRoadXSectionNode> Node(const char16_t* name, double x, double y) {
  return ZtRefPtr<CRoadXSectionNode>(new CRoadXSectionNode(-1, CString(name), CLocation(x, y), CLocation(1000.0 + x, 5000.0, y)));
}

// Nodes left to right; the centre point at offset 0.
class HandSection : public CRoadXSection {
 public:
  HandSection() {
    // The tests pick nodes by index in this order: L2 is 0, L1 is 1, CL is 2, and R1 to R3 are 3
    // to 5. Walking towards the centre line thus means falling indices on the right and rising
    // ones on the left.
    for (const auto& n : {Node(u"L2", -8.0, 99.7), Node(u"L1", -4.0, 99.9), Node(u"CL", 0.0, 100.0),
                          Node(u"R1", 3.5, 99.93), Node(u"R2", 7.0, 99.8), Node(u"R3", 9.0, 99.0)})
      m_nodes.Add(n);
  }
  bool GetNodes(ZtRefPtrArray<CRoadXSectionNode>& out, bool) override {
    // The caller's list is emptied first, so a list used twice does not grow. The flag is ignored,
    // and open ends stay in the list.
    out.RemoveAll();
    for (int i = 0; i < m_nodes.GetSize(); ++i) out.Add(m_nodes[i]);
    return true;
  }
  bool GetCentreNode(CLocation& world, CLocation& section) const override {
    section = CLocation(0.0, 100.0);
    world = CLocation(1000.0, 5000.0, 100.0);
    return true;
  }
  // The node is shared, not copied: setting openEnd or emptying the name through it changes the
  // section.
  ZtRefPtr<CRoadXSectionNode> At(int i) const { return m_nodes[i]; }

 private:
  ZtRefPtrArray<CRoadXSectionNode> m_nodes;
};

ZtRefPtr<CRoadXSectionSegment> Segment(const ZtRefPtr<CRoadXSectionNode>& a, const ZtRefPtr<CRoadXSectionNode>& b) {
  ZtRefPtr<CRoadXSectionSegment> segment(new CRoadXSectionSegment(kRoadSegment, false));
  segment->AddNode(a);
  segment->AddNode(b);
  return segment;
}

std::vector<std::string> Rows(const CItemTextBox& box) {
  std::vector<std::string> rows;
  for (const auto& group : box.Groups()) {
    // A group with neither label nor value gives no row of its own, yet its items are listed.
    // Items are indented by two spaces, as in "  Cut = 0.200", so a test can tell them from group
    // titles.
    if (!group->m_label.IsEmpty() || !group->m_value.IsEmpty()) rows.push_back(group->m_label.ToUtf8());
    for (const CTextItem& item : group->m_items) rows.push_back("  " + item.m_label.ToUtf8() + " = " + item.m_value.ToUtf8());
  }
  return rows;
}

std::vector<std::string> Titles(const CItemTextBox& box) {
  std::vector<std::string> titles;
  for (const auto& group : box.Groups())
    if (!group->m_label.IsEmpty()) titles.push_back(group->m_label.ToUtf8());
  return titles;
}

class RoadStakeReportsTest : public marvek::testing::DialogTest {
 protected:
  RoadStakeReportsTest() {
    UseWorkedCaseStakeSettings();
    ResetWorkOrderSettings();
    gDisplayPrecision.distance = 3;
    gDisplayPrecision.elevation = 3;
  }
  ~RoadStakeReportsTest() override {
    ResetWorkOrderSettings();
    ResetAllSitesSettings();
  }
  // A node-mode stake of the section's node `feature` against the segment to its inner neighbour.
  RoadFeatureStake Stake(int feature, int inner) {
    RoadFeatureStake stake;
    stake.section = section;
    stake.feature = section->At(feature);
    // For feature 4 this puts the staked node at offset 7.0 and elevation 99.5, 0.3 below the
    // design's 99.8 and with no miss in offset.
    stake.staked = Node(u"", section->At(feature)->sectionPos.x, 99.5);
    stake.design = section->At(feature)->worldPos;
    stake.station = 120.0;
    stake.offset = section->At(feature)->sectionPos.x;
    stake.segmentA = Segment(section->At(inner), section->At(feature));
    return stake;
  }
  ZtRefPtr<HandSection> section{new HandSection};
  CItemTextBox box;
  CCustomStaticBitmap diagram;
};

TEST_F(RoadStakeReportsTest, AFeatureOnTheRightWalksInwardsAndStopsPastTheCentreLine) {
  CStakeRoadFeatureReport report;
  ASSERT_TRUE(report.Initialize(Stake(4, 3)));
  EXPECT_EQ(report.GetFeatureName(), CString(u"R2"));
  ASSERT_TRUE(report.FillReport(box, diagram));
  const std::vector<std::string> titles = Titles(box);
  // Titles before the first walk are cut off. Were "Node to node" missing, the list would be empty
  // and the comparison would fail.
  const std::vector<std::string> walks(std::find(titles.begin(), titles.end(), "Node to node"), titles.end());
  // The first walk pairs neighbours, so its second line starts at R1; the second walk starts each
  // line at R2, the feature.
  EXPECT_EQ(walks, (std::vector<std::string>{"Node to node", "R2 to R1", "R1 to Centre line", "From the feature",
                                             "R2 to R1", "R2 to Centre line"}))
      << "R3 lies outside the feature, L1 past the centre line";
}

TEST_F(RoadStakeReportsTest, AFeatureOnTheLeftWalksByIncreasingIndex) {
  CStakeRoadFeatureReport report;
  // From index 0 with inner neighbour 1 the walk goes through L1 and ends at the centre, index 2;
  // R1 at index 3 is not reached.
  ASSERT_TRUE(report.Initialize(Stake(0, 1)));
  ASSERT_TRUE(report.FillReport(box, diagram));
  const std::vector<std::string> titles = Titles(box);
  EXPECT_THAT(titles, Contains("L2 to L1"));
  EXPECT_THAT(titles, Contains("L1 to Centre line"));
  EXPECT_THAT(titles, Not(Contains("L1 to R1")));
}

TEST_F(RoadStakeReportsTest, AnOpenEndShowsNoNameAndALateralOffsetOfZeroLeavesItsRowsOut) {
  section->At(4)->openEnd = true;
  CStakeRoadFeatureReport plain;
  ASSERT_TRUE(plain.Initialize(Stake(4, 3)));
  EXPECT_EQ(plain.GetFeatureName(), CString(u"---"));
  plain.FillReport(box, diagram);
  std::vector<std::string> rows = Rows(box);
  for (const std::string& row : rows) {
    EXPECT_EQ(row.find("Lateral offset"), std::string::npos) << row;
    EXPECT_EQ(row.find("Slope A"), std::string::npos) << row;
    // rfind with position 0 can match at the start of the row alone, so it returns 0 just when the
    // row begins with these two spaces and words. Rows of the listings are indented further and
    // pass.
    EXPECT_NE(row.rfind("  Slope distance", 0), 0u) << "only the listings' indented rows: " << row;
  }
  gWorkOrder.Roadway.StakeFeatureLatPos = 1.5;
  CStakeRoadFeatureReport lateral;
  ASSERT_TRUE(lateral.Initialize(Stake(4, 3)));
  lateral.FillReport(box, diagram);
  rows = Rows(box);
  EXPECT_THAT(rows, Contains(::testing::HasSubstr("Lateral offset")));
  EXPECT_THAT(rows, Contains(::testing::HasSubstr("Slope A")));
}

TEST_F(RoadStakeReportsTest, TwoCutMarksFromTheTopOfTheStakeDrawTheirPictureWithBothLabelPairs) {
  gAllSites.Stakeout.DefaultVertStakingMethod = 1;
  gWorkOrder.Roadway.StakeFeatureProjectionType = 1;
  RoadFeatureStake stake = Stake(4, 3);
  stake.hasSecondFeature = true;
  stake.secondElevation = 99.0;
  stake.segmentB = Segment(section->At(4), section->At(5));
  // Against the designs 99.8 at R2 and 99.0 for the second mark, 100.2 gives cuts of 0.4 and 1.2.
  stake.staked = Node(u"", 7.0, 100.2);  // above both designs: two cuts
  CStakeRoadFeatureReport report;
  ASSERT_TRUE(report.Initialize(stake));
  // Segment B runs from R2 at 7.0 to R3 at 9.0; R2 is the feature itself, so R3 is taken.
  EXPECT_EQ(report.GetSecondNode(), section->At(5)) << "the node of segment B farther from the feature";
  report.SetStakeElevation(101.0);
  ASSERT_TRUE(report.FillReport(box, diagram));
  EXPECT_EQ(report.DiagramId(), 14243);
  EXPECT_FALSE(report.GetDiagramLabel(3).IsEmpty());
  EXPECT_FALSE(report.GetDiagramLabel(4).IsEmpty());
}

TEST_F(RoadStakeReportsTest, MissingObjectsOrAnUnknownModeFail) {
  RoadFeatureStake stake = Stake(4, 3);
  stake.section = nullptr;
  CStakeRoadFeatureReport report;
  EXPECT_FALSE(report.Initialize(stake));
  EXPECT_EQ(report.GetFeature(), nullptr) << "nothing kept";
  stake = Stake(4, 3);
  // Stake builds a new segment at each call, so the third node, R3, spoils this one and leaves the
  // later stake alone.
  stake.segmentA->AddNode(section->At(5));
  EXPECT_FALSE(CStakeRoadFeatureReport().Initialize(stake)) << "a segment of three nodes";

  CStakeRoadFeatureReport unknown;
  ASSERT_TRUE(unknown.Initialize(Stake(4, 3)));
  // Initialize succeeds first with valid objects, so the refusal comes from FillReport and its
  // unknown mode.
  unknown.SetModeForTesting(3);
  EXPECT_FALSE(unknown.FillReport(box, diagram));
}

TEST_F(RoadStakeReportsTest, TheSurfaceReportShowsStationOffsetAndTheMiss) {
  CStakeRoadSurfaceReport report;
  // The miss is 0.3 in x and 0.4 in y, so 0.5 in plan; with the 0.2 of height it would be about
  // 0.54. The staked point is 0.2 above the design, which reads as a cut. The null station below
  // must not stop the report.
  report.SetPositions(CLocation(1000.0, 5000.0, 100.0), CLocation(1000.3, 5000.4, 100.2), SYSTEMTIME{});
  report.SetStationOffsetValues(kNullValue, 2.5);
  ASSERT_TRUE(report.FillReport(box, diagram));
  const std::vector<std::string> rows = Rows(box);
  EXPECT_THAT(rows, Contains("  Elevation = 100.000"));
  EXPECT_THAT(rows, Contains("  Cut = 0.200"));
  EXPECT_THAT(rows, Contains("  Distance = 0.500"));
}

TEST_F(RoadStakeReportsTest, TwoMarkRoadFeatureReportScreenshot) {
  gAllSites.Stakeout.DefaultVertStakingMethod = 1;
  gWorkOrder.Roadway.StakeFeatureProjectionType = 1;
  RoadFeatureStake stake = Stake(4, 3);
  stake.hasSecondFeature = true;
  stake.secondElevation = 99.0;
  stake.segmentB = Segment(section->At(4), section->At(5));
  stake.staked = Node(u"", 7.0, 100.2);
  CStakeRoadFeatureReport report;
  ASSERT_TRUE(report.Initialize(stake));
  report.SetStakeElevation(101.0);
  CFSStakeoutReportDlg dialog;
  // The dialog is given the address of the report, which is declared before it and so outlives it.
  dialog.SetReport(&report);
  driver.Then([](DialogDriver& d) {
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / "stakeout-road-feature-report.png"));
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
}

// The road answers the hand-built section at every station (its second list is its node list).
class ListedSection : public HandSection {
 public:
  // R1 without its name, on the roadway's segment "Lane".
  ListedSection() {
    // Without its name R1 has to be listed by the segment that holds it, as "Lane". The lane takes
    // the section's own nodes, CL and R1, so that the node can be found on it.
    At(3)->name.Empty();
    ZtRefPtr<CRoadwayXSection> roadway(new CRoadwayXSection(CString(u"Main"), 0));
    ZtRefPtr<CRoadXSectionSegment> lane(new CRoadXSectionSegment(CString(u"Lane"), kRoadSegment, false));
    lane->AddNode(At(2));
    lane->AddNode(At(3));
    roadway->AddSegment(lane);
    AddRoadway(roadway);
  }
  bool GetSecondNodes(ZtRefPtrArray<CRoadXSectionNode>& out, bool skipOpenEnds) override {
    return GetNodes(out, skipOpenEnds);
  }
};

class SectionRoad : public marvek::testing::StubRoadEngine {
 public:
  ZtRefPtr<CRoadCrossSection> GetCrossSectionAt(double) const override {
    // A new section is built for each call, so a change made to one answer does not reach the
    // next. The station is ignored.
    return ZtRefPtr<CRoadCrossSection>(new ListedSection);
  }
};

ZtRefPtr<CRoadXSectionTieSegment> TieOf(std::initializer_list<std::pair<double, double>> points, int openEnd) {
  ZtRefPtr<CRoadXSectionTieSegment> tie(new CRoadXSectionTieSegment(kFillTie));
  int i = 0;
  for (const auto& [x, y] : points) {
    ZtRefPtr<CRoadXSectionNode> node = Node(u"", x, y);
    // openEnd is the index of the node to mark: 2 of three marks the last, 0 the first, and a
    // value outside the list marks none.
    node->openEnd = i++ == openEnd;
    tie->AddNode(node);
  }
  return tie;
}

class CatchPointRoadListingTest : public RoadStakeReportsTest {
 protected:
  // The member road is declared before the pointer, so it is built by the time its address is
  // installed; the alignment is created after that, with the engine in place.
  CatchPointRoadListingTest() : before(SetCurrentRoadEngine(&road)) { CreateRoadingAlignment(); }
  ~CatchPointRoadListingTest() override {
    // Undone in reverse order: the alignment is released while this engine is still installed, and
    // the earlier engine is put back before road is destroyed.
    ReleaseRoadingAlignment();
    SetCurrentRoadEngine(before);
  }
  // The walks' group titles after the first walk's title.
  std::vector<std::string> Walks(double hingeX, double hingeZ, double catchX, double catchZ,
                                 const ZtRefPtr<CRoadXSectionTieSegment>& segment, int side) {
    CStakeCatchPointReport report;
    report.SetAlignment(ZtRefPtr<CAlignment>(GetRoadingAlignment().Get()));
    report.SetStationOffsetValues(120.0, catchX);
    report.SetCatchGeometry(0.0, false, CLocation(1000.0 + hingeX, 5000.0, hingeZ), CLocation(1000.0, 5000.0, 100.0),
                            CLocation(1000.0 + catchX, 5000.0, catchZ));
    // Side is 1 for the tie on the right and 0 for the one on the left; the second link stays
    // null.
    ZtRefPtr<CRoadTie> tie(new CRoadTie(segment, nullptr, side, 0, false));
    report.SetTie(tie, false);
    report.FillReport(box, diagram);
    const std::vector<std::string> titles = Titles(box);
    return std::vector<std::string>(std::find(titles.begin(), titles.end(), "Node to node"), titles.end());
  }
  SectionRoad road;
  CRoadEngine* before;
};

TEST_F(CatchPointRoadListingTest, ATieOnTheRightIsWalkedFromItsEndAndOneOnTheLeftFromItsStart) {
  // The tie runs from the hinge at 7.0 to the catch point at 10.0, so the walk starts at its last
  // node. R2 lies at the hinge and gets no line of its own, hence "Hinge to Lane".
  EXPECT_EQ(Walks(7.0, 99.8, 10.0, 98.3, TieOf({{7.0, 99.8}, {8.5, 99.05}, {10.0, 98.3}}, 2), 1),
            (std::vector<std::string>{"Node to node", "Catch point to Hinge", "Hinge to Lane", "Lane to CL",
                                      "From the feature", "Catch point to Hinge", "Catch point to Lane",
                                      "Catch point to CL"}))
      << "the open end and the tie's node outside the hinge skipped, L1 past the centre line, R1 named by its segment";
  // Here the nodes are stored from the catch point at -11.0 to the hinge at -8.0, still left to
  // right, so the walk starts at the first node. L2 coincides with the hinge and is not listed
  // again.
  EXPECT_EQ(Walks(-8.0, 99.7, -11.0, 98.2, TieOf({{-11.0, 98.2}, {-9.5, 98.95}, {-8.0, 99.7}}, 0), 0),
            (std::vector<std::string>{"Node to node", "Catch point to Hinge", "Hinge to L1", "L1 to CL",
                                      "From the feature", "Catch point to Hinge", "Catch point to L1",
                                      "Catch point to CL"}));
}

}  // namespace
}  // namespace marvek::stakeout::testing
