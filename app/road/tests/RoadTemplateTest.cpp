// Road templates over the design-model engine: the queries before and after a length, tie slopes
// with undo, mirroring, export at a free place, and imports that leave a template alone when the
// file is missing or refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/geometry/alignment/tests/StubRoadEngine.h"
#include "app/road/RoadTemplate.h"
#include "common/values/NullValue.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/AlignmentBuilder.h"
#include "platform/testing/TestSupport.h"

namespace {

// The current road as road design's templates ask for it: its alignment and start.
class CurrentRoad : public marvek::testing::StubRoadEngine {
 public:
  int alignment = -1;
  double start = 0;
  // Counts the calls made through the engine interface, so a test can tell how often template
  // edits ask for the cache to be emptied.
  int cleared = 0;
  double GetStartStation() const override { return start; }
  // Answers true even while the handle is still -1, so SetUp has to fill in the alignment before a
  // template asks.
  bool GetAlignmentHandle(int& handle) const override {
    handle = alignment;
    return true;
  }
  void ClearCrossSectionCache() override { ++cleared; }
};

// A context of its own with one road from station 100; the fake current road installed.
class RoadTemplates : public ::testing::Test {
 protected:
  // The context comes first because the alignment, road and roadway are saved into the current
  // one. The fake road is installed last, when its handle and start are known.
  void SetUp() override {
    ASSERT_EQ(GM_ContextCreate(&m_context), 0);
    // One straight of 900 from station 100, so the road ends at 1000 and the templates below, at
    // 100 to 600, lie on it.
    m_alignment = marvek::designengine::testing::SaveAlignment("MAIN", 0, 0, 0, 100, {{0, 0, 1, 900}});
    int road = -1, roadway = -1;
    ASSERT_EQ(GM_SaveRoad("Main", "", m_alignment, &road, nullptr), 0);
    ASSERT_EQ(GM_SaveRoadway(road, -1, m_alignment, -1, "Main", &roadway), 0);
    m_road.alignment = m_alignment;
    m_road.start = 100;
    m_previous = SetCurrentRoadEngine(&m_road);
    m_folder = CString::FromUtf8(marvek::testing::MakeTempSubdir("road_templates").string() + "/");
  }
  // The earlier engine goes back before the fixture dies, as the installed pointer is to its own
  // member m_road.
  void TearDown() override {
    SetCurrentRoadEngine(m_previous);
    GM_ContextDestroy(m_context);
  }
  // The template object ends with this call but its record stays in the engine, where the counts
  // and queries find it. The assertion leaves this helper, not the calling test.
  void Save(double length, const char* name) {
    RoadTemplate t;
    t.Create(CString::FromUtf8(name), 0, m_alignment, length);
    ASSERT_GE(t.GetIndex(), 0) << name;
  }

  int m_context = 0, m_alignment = -1;
  CurrentRoad m_road;
  CRoadEngine* m_previous = nullptr;
  CString m_folder;
};

TEST_F(RoadTemplates, PreviousAndNextAroundTemplatePositions) {
  // Saved out of station order: indices follow the lengths, not the order of saving.
  Save(300, "C");
  Save(100, "A");
  Save(200, "B");
  // Both queries leave out a template at the length itself: 200 gives 100 and 300, while 150 gives
  // 100 and 200. At 100 nothing comes before, and from 300 on nothing follows.
  struct Case {
    double length;
    bool previous;
    double previousLength;
    bool next;
    double nextLength;
  } cases[] = {{100, false, 0, true, 200}, {150, true, 100, true, 200}, {200, true, 100, true, 300},
               {300, true, 200, false, 0},  {350, true, 300, false, 0}};
  for (const Case& c : cases) {
    double found = 0;
    CString name;
    EXPECT_EQ(GetPreviousTemplate(found, name, c.length, 0, m_alignment), c.previous) << c.length;
    if (c.previous) { EXPECT_EQ(found, c.previousLength) << c.length; }
    EXPECT_EQ(GetNextTemplate(found, name, c.length, 0, m_alignment), c.next) << c.length;
    if (c.next) { EXPECT_EQ(found, c.nextLength) << c.length; }
  }
  EXPECT_EQ(GetTemplateCount(0), 3);
  double length = 0;
  CString name;
  ASSERT_TRUE(GetTemplateHeader(length, name, 0, 1));
  EXPECT_EQ(length, 200);
  EXPECT_EQ(name, CString(u"B"));
  // Three templates have indices 0 to 2, so 3 is one past the last; the refusal also makes the
  // length null.
  EXPECT_FALSE(GetTemplateHeader(length, name, 0, 3));
  EXPECT_EQ(length, kNullValue);
}

TEST_F(RoadTemplates, TieSlopesWithUndoAndMirror) {
  RoadTemplate t;
  t.Create(u"Ties", 0, m_alignment, 150);
  // 7 serves as the fallback because it differs from the answers a real undo gives here, -1 and 0.
  EXPECT_EQ(t.Undo(7), 7) << "nothing to undo: the fallback";
  t.SetTieSlopes(0.5, 0.5, -0.33, kNullValue);
  double lc, rc, lf, rf;
  t.GetTieSlopes(lc, rc, lf, rf);
  EXPECT_DOUBLE_EQ(lc, 0.5);
  EXPECT_DOUBLE_EQ(lf, -0.33);
  EXPECT_EQ(rf, kNullValue);
  ASSERT_TRUE(t.CanUndo());
  // Emptied so that the next CanUndo speaks of the next call alone.
  t.ClearUndo();
  t.SetTieSlopes(0.50005, 0.5, -0.33, kNullValue);
  EXPECT_FALSE(t.CanUndo()) << "a change of 0.00005 records nothing";
  t.SetTieSlopes(0.25, 0.5, -0.33, kNullValue);
  EXPECT_EQ(t.Undo(7), -1) << "the operation began on the left";
  t.GetTieSlopes(lc, rc, lf, rf);
  // Exactly 0.5 again, not 0.50005: the tiny change was not kept either.
  EXPECT_DOUBLE_EQ(lc, 0.5);

  // Right onto left: the left fill takes the right's (none); undone, it comes back.
  t.Mirror(-1);
  t.GetTieSlopes(lc, rc, lf, rf);
  EXPECT_EQ(lf, kNullValue);
  EXPECT_EQ(t.Undo(7), -1);
  t.GetTieSlopes(lc, rc, lf, rf);
  EXPECT_DOUBLE_EQ(lf, -0.33);
  // Left onto right.
  t.Mirror(1);
  t.GetTieSlopes(lc, rc, lf, rf);
  EXPECT_DOUBLE_EQ(rf, -0.33);
  // The right side answers 0 here, although Mirror is told 1 for it.
  EXPECT_EQ(t.Undo(7), 0) << "the operation began on the right";
  t.GetTieSlopes(lc, rc, lf, rf);
  EXPECT_EQ(rf, kNullValue);
}

TEST_F(RoadTemplates, ExportAtAFreePlaceAndImportBack) {
  // The road starts at 100, and 100 and 101 are taken, so 102 is the first whole step free for the
  // export's temporary copy.
  Save(100, "Start");
  Save(101, "Next");
  RoadTemplate t;
  t.Create(u"Wide", 0, m_alignment, 400);
  // Road shapes first, so that each side's ties take slots 1 and 2.
  ASSERT_TRUE(t.InsertNode(1, 0, "EOP", 3.5, -0.07));
  ASSERT_TRUE(t.InsertNode(-1, 0, "EOP", 3.5, -0.07));
  // Two inserted nodes, two clears: the three templates created before them added none.
  EXPECT_EQ(m_road.cleared, 2);
  t.SetTieSlopes(0.5, 0.5, -0.25, -0.25);
  ASSERT_TRUE(t.Export(u"Wide", m_folder));
  EXPECT_EQ(GetTemplateCount(0), 3) << "the temporary copy at 102 is gone again";
  EXPECT_EQ(FindTemplateIndex(m_alignment, 0, 2, 102), -1);

  RoadTemplate other;
  // Another name and length and no slopes of its own, so what is checked below must have come from
  // the file.
  other.Create(u"Other", 0, m_alignment, 600);
  ASSERT_TRUE(other.Import(u"Wide", m_folder));
  EXPECT_TRUE(other.IsImported());
  EXPECT_EQ(other.GetName(), CString(u"Wide"));
  double lc, rc, lf, rf;
  other.GetTieSlopes(lc, rc, lf, rf);
  EXPECT_DOUBLE_EQ(lc, 0.5);
  EXPECT_DOUBLE_EQ(rf, -0.25);
  EXPECT_EQ(other.GetRoadShapeNodeCount(1), 2);
}

TEST_F(RoadTemplates, AMissingOrRefusedFileLeavesTheTemplateAlone) {
  RoadTemplate t;
  t.Create(u"Kept", 0, m_alignment, 250);
  t.SetTieSlopes(0.5, kNullValue, kNullValue, kNullValue);
  const int index = t.GetIndex();
  // The file exists but stops at a bare name line, so it is refused for its content, while Missing
  // fails for want of a file.
  marvek::testing::WriteFile(marvek::testing::TempDir() / "road_templates" / "Broken.rtl", "MARVEK ROAD TEMPLATE 1\nname\n");
  for (const char16_t* name : {u"Missing", u"Broken"}) {
    EXPECT_FALSE(t.Import(name, m_folder)) << CString(name).ToUtf8();
    EXPECT_FALSE(t.IsImported());
    EXPECT_EQ(t.GetName(), CString(u"Kept"));
    EXPECT_EQ(t.GetIndex(), index);
    double lc, rc, lf, rf;
    t.GetTieSlopes(lc, rc, lf, rf);
    EXPECT_DOUBLE_EQ(lc, 0.5) << "the shapes stay";
    int left = -1;
    // Read from the engine as well, since the object could still look right while its record had
    // changed. One left slope was set, and the left value stays 1.
    ASSERT_EQ(GM_GetHeaderTemplate(0, 0, 0, index, nullptr, nullptr, &left, nullptr, nullptr), 0);
    EXPECT_EQ(left, 1);
  }
}

}  // namespace
