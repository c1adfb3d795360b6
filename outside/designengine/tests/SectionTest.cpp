// Shapes, templates' shapes and design cross-sections by hand; cross-section lines; shape edits.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/AlignmentBuilder.h"
#include "outside/designengine/tests/EngineTestSupport.h"
#include "outside/designengine/tests/TemplateBuilder.h"
#include "outside/sarnic/Sarnic.h"
#include "platform/core/files/File.h"
#include "platform/testing/TestSupport.h"

namespace marvek::designengine::testing {
namespace {

// A straight road north from (0, 0), 1000 long, profile level at 100.000 (or none), one roadway.
class Sections : public EngineTest {
 protected:
  // Built in dependency order: the road takes the alignment's number, and the roadway takes the
  // road, alignment and profile numbers. m_section holds the result of each design query and stays
  // the same for the whole test.
  void SetUp() override {
    EngineTest::SetUp();
    m_alignment = SaveAlignment("MAIN", 0, 0, 0, 0, {{0, 0, 1, 1000}});
    m_vertical = Profile("MAINV", 100);
    ASSERT_EQ(GM_SaveRoad("Main", "", m_alignment, &m_road, nullptr), 0);
    int roadway = -1;
    // Passing -1 as the number adds a roadway. This first one gets number 0, which the tests then
    // write literally; saving with 0 changes it in place.
    ASSERT_EQ(GM_SaveRoadway(m_road, -1, m_alignment, m_vertical, "Main", &roadway), 0);
    ASSERT_EQ(GM_NewShapeGroup(5, "MarvekSimpleRoad", &m_group, nullptr), 0);
    ASSERT_EQ(GM_InitXsection(&m_section), 0);
  }
  void TearDown() override {
    // The section goes back to the engine before the base class tears down, the reverse of SetUp.
    GM_FreeXsection(m_section);
    EngineTest::TearDown();
  }
  // Gives equal elevations at stations 0 and 1000, so every level expected in the tests is this
  // constant plus a shape's own height. A failed save returns -1.
  static int Profile(const char* name, double elevation) {
    int vertical = -1;
    EXPECT_EQ(GM_SaveVal(MakeNamedVertical(name, {0, elevation, 1000, elevation}), &vertical), 0);
    return vertical;
  }
  // A shape of the points (the first at the hinge) in the group; its number.
  int Shape(int type, const std::vector<ShapePoint>& points, const char* name) {
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
    // A failed shape therefore comes back negative and the test carries on.
    const int shape = MakeShape(m_group, type, points, name);
    EXPECT_GE(shape, 0) << name;
    return shape;
  }
  void Link(int roadway, int templateIndex, int side, int slot, int shape) {
    ASSERT_EQ(LinkShape(m_road, roadway, templateIndex, side, slot, m_group, shape), 0);
  }
  // A template at `station` with the road shape both sides, a cut tie right (slot 1) and a fill
  // tie left (slot 2).
  int Template(int roadway, double station, int left, int right, int cut, int fill) {
    // A shape number of -1 leaves that slot out. Shapes are written with positive offsets for both
    // sides; the left side is mirrored, so a point at 3.5 appears at -3.5.
    const int index = MakeTemplate(m_road, roadway, m_group, station, left, right, cut, fill);
    EXPECT_GE(index, 0);
    return index;
  }

  struct Node {
    // Measured from the alignment the section was opened on, negative to the left, even for nodes
    // of another roadway. Elevation is absolute, not relative to the profile.
    double offset, elevation;
    std::string label;
    // Side is 0 for left and 1 for right, and the hinge node counts as right. Slot 0 is the road
    // shape, 1 the cut tie and 2 the fill tie. The key identifies the node independently of its
    // position in the section.
    int roadway, side, slot, key;
  };
  // Runs one design query and gathers its nodes from left to right. `result` is the answer the
  // caller expects; any nonzero answer gives an empty vector. With the default of 0, an empty
  // vector that passes means a successful query without nodes.
  std::vector<Node> Section(double station, int* gaps = nullptr, int result = 0) {
    int opened = -1;
    // Opened anew on each call, so a section always belongs to the fixture's alignment and road,
    // whatever the test opened before.
    EXPECT_EQ(GM_OpenXsections(m_alignment, m_road, &opened), 0);
    double x, y, z, direction;
    int roadways, flag, polyline = 0, nodes = 0, road = -1, templ = -1;
    const int answer = GM_GetXDesign(station, m_section, 1, 1, 0, &x, &y, &z, &direction, &roadways, &flag, gaps, &road,
                                     &templ, &nodes, nullptr, nullptr, nullptr, &polyline, nullptr, nullptr, nullptr);
    EXPECT_EQ(answer, result) << station;
    std::vector<Node> out;
    if (answer != 0) return out;
    // The alignment runs due north from the origin, so the point at station 250 is exactly (0,
    // 250).
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, station);
    EXPECT_EQ(flag, 1);
    // Node numbers start at 1, while the returned vector starts at 0: node 1 is element 0.
    for (int n = 1; n <= nodes; ++n) {
      Node node{};
      // Zeroed for each node, so a label call that writes nothing leaves an empty text and not the
      // previous node's label.
      char label[257] = {};
      int b = -1, templateIndex = -1;
      EXPECT_EQ(GM_SarnicNode(polyline, n, &node.offset, &node.elevation, nullptr, nullptr, nullptr, nullptr), 0);
      EXPECT_EQ(GM_SarnicNodeLabel(polyline, n, &node.key, nullptr, label), 0);
      node.label = label;
      // Traces a node of the finished polyline back to the roadway, side and slot it came from,
      // which coordinates alone could not tell.
      EXPECT_EQ(GM_GetSitIndexXdesign(m_section, polyline, n, &road, &node.roadway, &b, &templateIndex, &node.side,
                                      &node.slot),
                0);
      out.push_back(node);
    }
    return out;
  }

  int m_alignment = -1, m_vertical = -1, m_road = -1, m_group = -1, m_section = 0;
};

// Lanes 3.5 m at -2 %, shoulders 1.0 m at -4 %, a cut rising 1 in 2 (2 out), a fill falling 1 in
// 3 (3 out).
TEST_F(Sections, NodesOfARoadWithTiesByHand) {
  // Heights are relative to the hinge and add up along the shape: 3.5 at -2 % gives -0.07, and 1.0
  // more at -4 % gives -0.11.
  const int road = Shape(0, {{0, 0, "CL"}, {3.5, -0.07, "EOP"}, {4.5, -0.11, "SH"}}, "Road");
  // A tie starts at its own (0, 0), which is laid on the outer end of the road shape. On the right
  // the cut runs from (4.5, 99.89) to (6.5, 100.89); on the left the fill runs from (-4.5, 99.89)
  // to (-7.5, 98.89).
  const int cut = Shape(1, {{0, 0, ""}, {2, 1, "CUT"}}, "Cut");
  const int fill = Shape(2, {{0, 0, ""}, {3, -1, "FILL"}}, "Fill");
  Template(0, 0, road, road, cut, fill);
  const struct {
    double offset, elevation;
    const char* label;
    // Shared points appear once, so two road shapes and two ties give seven nodes. The joint at
    // 4.5 keeps the road's label and slot 0, not the tie's empty label.
    int side, slot;
  } expected[] = {{-7.5, 98.89, "FILL", 0, 2}, {-4.5, 99.89, "SH", 0, 0}, {-3.5, 99.93, "EOP", 0, 0},
                  {0, 100, "", 1, 0},         {3.5, 99.93, "EOP", 1, 0}, {4.5, 99.89, "SH", 1, 0},
                  {6.5, 100.89, "CUT", 1, 1}};
  int gaps = -1;
  const auto nodes = Section(250, &gaps);
  // Fatal, because the loop below indexes both lists by the same i.
  ASSERT_EQ(nodes.size(), std::size(expected));
  EXPECT_EQ(gaps, 0);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_NEAR(nodes[i].offset, expected[i].offset, 1e-9) << i;
    EXPECT_NEAR(nodes[i].elevation, expected[i].elevation, 1e-9) << i;
    EXPECT_EQ(nodes[i].label, expected[i].label) << i;
    EXPECT_EQ(nodes[i].roadway, 0) << i;
    EXPECT_EQ(nodes[i].side, expected[i].side) << i;
    EXPECT_EQ(nodes[i].slot, expected[i].slot) << i;
  }
  // One template in force: the keys stay.
  const auto later = Section(700);
  ASSERT_EQ(later.size(), nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(later[i].key, nodes[i].key) << i;
}

TEST_F(Sections, TwoRoadwaysLeftToRightWithTheGapBetween) {
  const int road = Shape(0, {{0, 0, "CL"}, {3.5, -0.07, "EOP"}}, "Road");
  Template(0, 0, road, road, -1, -1);
  // The ramp runs parallel to the main line, 20 to its right. Its nodes are therefore its own
  // offsets plus 20, as in 20 - 3.5 = 16.5, with levels from its own profile: 101 - 0.07 = 100.93.
  const int ramp = SaveAlignment("RAMP", 20, 0, 0, 0, {{0, 0, 1, 1000}});
  int roadway = -1;
  ASSERT_EQ(GM_SaveRoadway(m_road, -1, ramp, Profile("RAMPV", 101), "Ramp", &roadway), 0);
  Template(roadway, 0, road, road, -1, -1);
  int gaps = -1;
  const auto nodes = Section(400, &gaps);
  ASSERT_EQ(nodes.size(), 6u);
  // The one gap lies between the main road's right edge at 3.5 and the ramp's left edge at 16.5.
  EXPECT_EQ(gaps, 1);
  const double offsets[] = {-3.5, 0, 3.5, 16.5, 20, 23.5}, elevations[] = {99.93, 100, 99.93, 100.93, 101, 100.93};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(nodes[i].offset, offsets[i], 1e-9) << i;
    EXPECT_NEAR(nodes[i].elevation, elevations[i], 1e-9) << i;
    EXPECT_EQ(nodes[i].roadway, i < 3 ? 0 : 1) << i;
  }
}

TEST_F(Sections, SuperelevationAndWideningRunLinearlyBetweenTemplates) {
  // Lanes -2 % at 100; at 160 left -4 %, right +4 % on 4.0 m.
  const int normal = Shape(0, {{0, 0, "CL"}, {3.5, -0.07, "EOP"}}, "Normal");
  const int low = Shape(0, {{0, 0, "CL"}, {3.5, -0.14, "EOP"}}, "Low");
  const int high = Shape(0, {{0, 0, "CL"}, {4.0, 0.16, "EOP"}}, "High");
  Template(0, 100, normal, normal, -1, -1);
  Template(0, 160, low, high, -1, -1);
  // Station 130 is halfway from 100 to 160, so each point is the mean of the two shapes. Left
  // height: (-0.07 - 0.14) / 2 = -0.105, giving 99.895. Right offset: (3.5 + 4.0) / 2 = 3.75, and
  // right height: (-0.07 + 0.16) / 2 = 0.045, giving 100.045.
  const auto nodes = Section(130);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_NEAR(nodes[0].offset, -3.5, 1e-9);
  EXPECT_NEAR(nodes[0].elevation, 99.895, 1e-9);
  EXPECT_NEAR(nodes[2].offset, 3.75, 1e-9);
  EXPECT_NEAR(nodes[2].elevation, 100.045, 1e-9);
  // Keys stay while the template at 100 is in force, and change at 160.
  const auto before = Section(110), after = Section(170);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(before[i].key, nodes[i].key);
    EXPECT_NE(after[i].key, nodes[i].key);
  }
  EXPECT_NEAR(after[2].elevation, 100.16, 1e-9) << "past the last template it stands";
}

TEST_F(Sections, WithoutProfileOrRoadShapes) {
  int roadway = -1;
  // Saves over roadway 0 with -1 for the profile, which takes the profile away. Without a profile
  // the query fails outright instead of returning a section without levels.
  ASSERT_EQ(GM_SaveRoadway(m_road, 0, m_alignment, -1, "Main", &roadway), 0);
  Section(100, nullptr, GM_E_NOT_FOUND);
  // The profile is put back first, so the empty section below can only come from the template.
  ASSERT_EQ(GM_SaveRoadway(m_road, 0, m_alignment, m_vertical, "Main", &roadway), 0);
  int index = -1;
  ASSERT_EQ(GM_SaveTemplate(0, m_road, 0, 0, 1, "Empty", &index, nullptr), 0);
  EXPECT_TRUE(Section(100).empty()) << "a template without road shapes gives no nodes";
  int count = -1;
  ASSERT_EQ(GM_GetHeaderTemplate(m_road, 0, 0, 0, nullptr, nullptr, &count, nullptr, nullptr), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(Sections, ShapesLinkedReplacedAndDeleted) {
  const int first = Shape(0, {{0, 0, "CL"}, {3.5, -0.07, "EOP"}}, "First");
  const int index = Template(0, 0, first, first, -1, -1);
  int group = -1, shape = -1, left = -1, right = -1;
  // Reads side 1, slot 0, where the template stores the group and number of the linked shape.
  ASSERT_EQ(GM_GetShapeinTemplate(m_road, 0, 0, index, 1, 0, nullptr, nullptr, nullptr, &group, &shape, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(group, m_group);
  EXPECT_EQ(shape, first);
  ASSERT_EQ(GM_GetHeaderTemplate(m_road, 0, 0, index, nullptr, nullptr, &left, &right, nullptr), 0);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 1);
  // Replaced in the library: the section follows.
  int polyline = 0, error = -1;
  ASSERT_EQ(GM_NewSarnic(&polyline), 0);
  const auto record = LineSegmentRecord(0, 0, 3.0, -0.06);
  // The answer is the number of the new end node. In an empty polyline the segment's start becomes
  // node 1, so its end is node 2.
  ASSERT_EQ(SRNC_InsertSegmentSarnic(polyline, 0, record.data(), "EDGE", 0), 2);
  // Replaces the points under the same shape number. The template refers to that number, so the
  // next section has its edge at 3.0 without the shape being linked again.
  ASSERT_EQ(GM_EditShape(0.0, m_group, first, polyline, 0, 0, 0, -1, -1, -1, 0, 1, 0, 1, "First", &error), 0);
  auto nodes = Section(10);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_NEAR(nodes[2].offset, 3.0, 1e-12);
  EXPECT_EQ(nodes[2].label, "EDGE");
  // The transition kept as given.
  ASSERT_EQ(GM_EditSITTrans(1.5, 2.5, m_road, 0, 0, index, 1, 0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17), 0);
  double t1 = 0;
  int t3 = 0, t17 = 0;
  ASSERT_EQ(GM_GetSITTrans(m_road, 0, 0, index, 1, 0, &t1, nullptr, &t3, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &t17),
            0);
  EXPECT_EQ(t1, 1.5);
  EXPECT_EQ(t3, 1);
  EXPECT_EQ(t17, 17);
  // Deleted: the slot reads empty.
  ASSERT_EQ(GM_DeleteShape(m_group, first), 0);
  EXPECT_EQ(GM_GetShape(m_group, first, polyline, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr),
            GM_E_NOT_FOUND);
  // The template still exists, but its only shape is gone on both sides, so the query succeeds
  // with no nodes.
  EXPECT_TRUE(Section(10).empty());
  int count = 0;
  ASSERT_EQ(GM_GetNumberShapes(m_group, &count), 0);
  EXPECT_EQ(count, 1) << "numbers are not reused";
  GM_DeleteSarnic(polyline);
}

TEST_F(Sections, ShapesAndTemplatesCountTowardTheSecondLimit) {
  int points = 0, others = 0, third = 0;
  ASSERT_EQ(GM_GetMaxObjects(&points, &others, &third), 0);
  // Records so far: the alignment and the profile; room for two more objects.
  ASSERT_EQ(GM_SetMaxObjects(0, points, 4, third), 0);
  const int one = Shape(0, {{0, 0, "CL"}, {3, 0, "E"}}, "One");
  ASSERT_GE(one, 0);
  int index = -1;
  ASSERT_EQ(GM_SaveTemplate(0, m_road, 0, 0, 1, "T", &index, nullptr), 0);
  EXPECT_EQ(GM_SaveTemplate(50, m_road, 0, 0, 1, "U", &index, nullptr), GM_E_LIMIT);
  int polyline = 0, shape = -1, error = -1;
  ASSERT_EQ(GM_NewSarnic(&polyline), 0);
  // At the limit a shape is refused just like the second template, and the error output is set to
  // 1 as well.
  EXPECT_EQ(GM_SaveShape(0, m_group, polyline, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, "Two", &shape, &error), GM_E_LIMIT);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(GM_SetMaxObjects(0, points, 3, third), GM_E_LIMIT) << "below what the context holds";
  GM_DeleteSarnic(polyline);
}

TEST_F(Sections, CrossSectionLinesAtKeyPointsAndAtStations) {
  // Three elements of 100, 50 and 100 end at stations 100, 150 and 250. With the start at 0 that
  // makes the four lines expected below.
  const int bent = SaveAlignment("BENT", 0, 0, 0, 0, {{0, 0, 1, 100}, {0.01, 0.01, 1, 50}, {0, 0, 1, 100}});
  int road = -1, record = -1, opened = -1, count = -1, out = -1;
  ASSERT_EQ(GM_SaveRoad("Bent", "", bent, &road, nullptr), 0);
  ASSERT_EQ(GM_GetHal(bent, nullptr, nullptr, nullptr, &record, nullptr), 0);
  ASSERT_EQ(GM_OpenXsections(bent, road, &opened), 0);
  ASSERT_EQ(GM_CreateXlinesAtHalPts(0, 250, 50, 50, 0, record, -1), 0);
  ASSERT_EQ(GM_NumberXsections(&count), 0);
  EXPECT_EQ(count, 4) << "the element ends";
  ASSERT_EQ(GM_CreateXlineAtStation(125, 50, 50, 0, record, -1, &out), 0);
  // Lines are numbered from 0 in station order, so 125 falls after 0 and 100 and gets index 2.
  EXPECT_EQ(out, 2);
  ASSERT_EQ(GM_CreateXlineAtStation(125.00005, 50, 50, 0, record, -1, &out), 0);
  ASSERT_EQ(GM_NumberXsections(&count), 0);
  EXPECT_EQ(count, 5) << "one line within 0.0001";
  struct Case {
    double station;
    // Mode 2 wants a line at the station itself, within the tolerance. Mode 4 takes the first line
    // at or after it, mode 5 the first strictly after it: from 100, mode 4 answers 100 and mode 5
    // answers 125. Starting mode 5 from the lowest double finds the first line of all.
    int mode, result;
    double found;
  } cases[] = {{125, 2, 0, 125},   {125.00009, 2, 0, 125}, {124, 2, GM_E_NOT_FOUND, 0}, {101, 4, 0, 125},
               {100, 4, 0, 100},   {100, 5, 0, 125},       {250, 5, GM_E_NOT_FOUND, 0}, {-1.7976931348623157e308, 5, 0, 0}};
  for (const Case& c : cases) {
    double found = -1, length = -1;
    int zone = -1, index = -1;
    EXPECT_EQ(GM_FindXsection(c.station, 1, c.mode, &found, &length, &zone, nullptr, &index), c.result) << c.station;
    // A failed search has no station to compare; the 0 in those rows only fills the field.
    if (c.result == 0) { EXPECT_NEAR(found, c.found, 1e-9) << c.station << " mode " << c.mode; }
  }
  ASSERT_EQ(GM_DeleteXsection(125, 1, 1, 1), 0);
  EXPECT_EQ(GM_DeleteXsection(125, 1, 1, 1), GM_E_NOT_FOUND);
  ASSERT_EQ(GM_NumberXsections(&count), 0);
  EXPECT_EQ(count, 4);
  double left = 0;
  ASSERT_EQ(GM_GetXSettings(nullptr, &left, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(left, 50);
  ASSERT_EQ(GM_CloseXsections(), 0);
  // Once closed there is no current set to count, so the call fails instead of answering 0.
  EXPECT_EQ(GM_NumberXsections(&count), GM_E_NOT_FOUND);
}

TEST_F(Sections, ShapeEditsKeepKeysAndLabels) {
  int polyline = 0, node = 0, key = 0;
  ASSERT_EQ(GM_NewSarnic(&polyline), 0);
  const auto a = LineSegmentRecord(0, 0, 2, -0.04), b = LineSegmentRecord(2, -0.04, 3, -0.1), c = LineSegmentRecord(2, -0.04, 2.5, 0);
  ASSERT_EQ(SRNC_InsertSegmentSarnic(polyline, 0, a.data(), "A", 0), 2);
  ASSERT_EQ(SRNC_InsertSegmentSarnic(polyline, 2, b.data(), "B", 0), 3);
  // C ends at a new node 3 and pushes B to node 4; the nodes are now the start, A, C and B.
  ASSERT_EQ(SRNC_InsertSegmentSarnic(polyline, 2, c.data(), "C", 0), 3) << "inserted after node 2";
  // A segment must begin where the node it follows lies. This one begins at (2, -0.04) and node 1
  // is at (0, 0), so the answer is 0 and nothing is inserted.
  EXPECT_EQ(SRNC_InsertSegmentSarnic(polyline, 1, b.data(), "X", 0), 0) << "its start is not node 1";
  // The key is taken while B is node 4. It must still find B after the deletion below changes its
  // number.
  ASSERT_EQ(GM_SarnicNodeLabel(polyline, 4, &key, nullptr, nullptr), 0);
  ASSERT_EQ(GM_GetSarnicNode(polyline, key, &node), 0);
  EXPECT_EQ(node, 4);
  char label[257] = {};
  ASSERT_EQ(GM_SarnicNodeLabel(polyline, 4, nullptr, nullptr, label), 0);
  EXPECT_STREQ(label, "B");
  EXPECT_EQ(GM_DeleteLineSarnic(polyline, 0, 1, 0), GM_E_ARGUMENT) << "the first point has no line";
  // Removes C at node 3. B becomes node 3 and keeps its own end point, x = 3.
  ASSERT_EQ(GM_DeleteLineSarnic(polyline, 2, 3, 0), 0);
  ASSERT_EQ(GM_GetSarnicNode(polyline, key, &node), 0);
  EXPECT_EQ(node, 3) << "B moved up";
  double x = 0;
  ASSERT_EQ(GM_SarnicNode(polyline, 3, &x, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(x, 3);
  int copy = 0;
  ASSERT_EQ(GM_NewSarnic(&copy), 0);
  ASSERT_EQ(SRNC_CopySarnic(polyline, copy), 0);
  ASSERT_EQ(GM_GetSarnicNode(copy, key, &node), 0) << "copies keep keys";
  GM_DeleteSarnic(polyline);
  GM_DeleteSarnic(copy);
}

TEST_F(Sections, TemplateFilesGiveTheTemplateBack) {
  // The space and the percent sign in the label are deliberate: percent starts an escape in the
  // file, so both must survive writing and reading.
  const int road = Shape(0, {{0, 0, "CL"}, {3.5, -0.07, "EOP %1"}, {4.5, -0.11, "SH"}}, "Road");
  const int cut = Shape(1, {{0, 0, ""}, {2, 1, "CUT"}}, "Cut");
  const int fill = Shape(2, {{0, 0, ""}, {3, -1, "FILL"}}, "Fill");
  const int first = Template(0, 0, road, road, cut, fill);
  // Set on the right side's cut tie, so the file has to carry transitions for slots other than the
  // road shape too.
  ASSERT_EQ(GM_EditSITTrans(0.5, 1.5, m_road, 0, 0, first, 1, 1, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17), 0);
  const auto path = (marvek::testing::MakeTempSubdir("template_files") / "Two lanes.rtl").string();
  int file = -1;
  ASSERT_EQ(GM_RDOpen(1, path.c_str(), &file), 0);
  ASSERT_EQ(GM_RDWriteInit(file, 1), 0);
  ASSERT_EQ(GM_RDExportTemplate(file, m_road, 0, 0, first), 0);
  ASSERT_EQ(GM_RDClose(file), 0);

  // Imported into a template at 500: the section there is the section at 100.
  int index = -1, number = 0;
  double length = 0;
  ASSERT_EQ(GM_SaveTemplate(500, m_road, 0, 0, 1, "Imported", &index, nullptr), 0);
  // The import needs a template that already exists; its length and number, read here, are what
  // the import call takes.
  ASSERT_EQ(GM_GetHeaderTemplate(m_road, 0, 0, index, &length, &number, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(GM_RDOpen(0, path.c_str(), &file), 0);
  ASSERT_EQ(GM_RDCheckImport(file, 1), 0);
  ASSERT_EQ(GM_RDImportTemplate(length, file, m_road, 0, 0, number), 0);
  ASSERT_EQ(GM_RDClose(file), 0);
  // Station 100 now lies between two templates, but their shapes are equal, so interpolating
  // changes nothing. Station 600 lies past the last one and shows the imported shapes alone.
  const auto original = Section(100), imported = Section(600);
  ASSERT_EQ(imported.size(), original.size());
  for (std::size_t i = 0; i < original.size(); ++i) {
    // Compared exactly, with no tolerance: the text file has to give back the same doubles.
    EXPECT_EQ(imported[i].offset, original[i].offset) << i;
    EXPECT_EQ(imported[i].elevation, original[i].elevation) << i;
    EXPECT_EQ(imported[i].label, original[i].label) << i;
    EXPECT_EQ(imported[i].side, original[i].side) << i;
    EXPECT_EQ(imported[i].slot, original[i].slot) << i;
  }
  double t1 = 0;
  int t17 = 0;
  ASSERT_EQ(GM_GetSITTrans(m_road, 0, 0, index, 1, 1, &t1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &t17),
            0);
  EXPECT_EQ(t1, 0.5);
  EXPECT_EQ(t17, 17);
}

TEST_F(Sections, MalformedTemplateFilesAreRefusedWhole) {
  const int road = Shape(0, {{0, 0, "CL"}, {3.5, -0.07, "EOP"}}, "Road");
  const int first = Template(0, 0, road, road, -1, -1);
  const auto folder = marvek::testing::MakeTempSubdir("bad_templates");
  const auto good = (folder / "good.rtl").string();
  int file = -1;
  ASSERT_EQ(GM_RDOpen(1, good.c_str(), &file), 0);
  ASSERT_EQ(GM_RDExportTemplate(file, m_road, 0, 0, first), 0);
  ASSERT_EQ(GM_RDClose(file), 0);
  std::string bytes;
  ASSERT_TRUE(marvek::ReadWholeFile(good, bytes));
  // Each case starts from a fresh copy of the good file and changes only the first match, so it
  // has a single fault. A pattern that no longer occurs fails the test, instead of passing off an
  // undamaged file as a bad one.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string damaged = bytes;
    const auto at = damaged.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? damaged : damaged.replace(at, from.size(), to);
  };
  const struct {
    const char* what;
    // A std::string, because one case contains a zero byte; built from a plain literal it would
    // end there, hence the explicit length of 4.
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"another tag", replaced("TEMPLATE 1", "TEMPLATE 2")},
      {"cut short", bytes.substr(0, bytes.size() / 2)},
      {"no last line end", bytes.substr(0, bytes.size() - 1)},
      {"more slots than follow", replaced("slots 2", "slots 3")},
      {"a slot on no side", replaced("slot 1 0", "slot 2 0")},
      {"a slot twice", replaced("slot 1 0", "slot 0 0")},
      {"more nodes than follow", replaced(" 2\nnode", " 9\nnode")},
      {"a number not a number", replaced("node 0 0", "node x 0")},
      {"a broken escape", replaced("~EOP", "~EOP%4")},
      {"a text without its mark", replaced("~EOP", "EOP")},
      {"a byte that comes escaped", replaced("~EOP", std::string("~E\0P", 4))},
      {"a byte above ASCII unescaped", replaced("~EOP", "~E\xE9P")},
      {"a seventeen-letter name", replaced("~Road", "~RoadRoadRoadRoadR")},
      {"something after the end", bytes + "more\n"},
  };
  int index = -1, number = 0;
  double length = 0;
  // The target starts without shapes, so any slot left behind by a refused import would show in
  // its count afterwards.
  ASSERT_EQ(GM_SaveTemplate(500, m_road, 0, 0, 1, "Target", &index, nullptr), 0);
  ASSERT_EQ(GM_GetHeaderTemplate(m_road, 0, 0, index, &length, &number, nullptr, nullptr, nullptr), 0);
  for (const auto& c : cases) {
    const auto path = marvek::testing::WriteFile(folder / "bad.rtl", c.bytes);
    // Opening succeeds even for the empty file; the format is judged only by the check and the
    // import.
    ASSERT_EQ(GM_RDOpen(0, path.c_str(), &file), 0) << c.what;
    EXPECT_EQ(GM_RDCheckImport(file, 1), GM_E_FORMAT) << c.what;
    // The import refuses by itself, on the same open file, and does not rely on the caller heeding
    // the check.
    EXPECT_EQ(GM_RDImportTemplate(length, file, m_road, 0, 0, number), GM_E_FORMAT) << c.what;
    ASSERT_EQ(GM_RDClose(file), 0);
  }
  int left = -1;
  ASSERT_EQ(GM_GetHeaderTemplate(m_road, 0, 0, index, nullptr, nullptr, &left, nullptr, nullptr), 0);
  EXPECT_EQ(left, 0) << "nothing imported";
  // A file that does not exist fails at opening, with an error of its own rather than the format
  // one.
  EXPECT_EQ(GM_RDOpen(0, (folder / "missing.rtl").c_str(), &file), GM_E_FILE);
  // The fuzzer's seed, written by hand, reads.
  const auto seed = marvek::testing::SourceDir() / "fuzz" / "corpus" / "designengine_template" / "two-lanes.rtl";
  ASSERT_EQ(GM_RDOpen(0, seed.c_str(), &file), 0);
  EXPECT_EQ(GM_RDCheckImport(file, 1), 0);
  ASSERT_EQ(GM_RDClose(file), 0);
}

}  // namespace
}  // namespace marvek::designengine::testing
