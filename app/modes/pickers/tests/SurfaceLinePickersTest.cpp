// The surface-line and boundary pickers over a real job, driven by stylus taps on the plan; the
// crossing test against shapely.

#include "app/modes/pickers/SurfaceLinePickers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/segments/Segment.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/DataRootServices.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

namespace fs = std::filesystem;
using marvek::ui::DialogDriver;
using ::testing::ElementsAre;

// ---------------------------------------------------------------------------------------------
// The crossing test

struct CrossCase {
  const char* what;
  // The existing edge and the new one, each as its two ends, compared in plan only.
  CLocation edgeStart, edgeEnd, newStart, newEnd;
  bool crosses;
};

// Touching is judged by its kind. A new edge starting at (1, 0), in the middle of (0, 0) to (2,
// 0), is a crossing, while a common vertex or a collinear overlap is not. Consecutive edges of one
// line share a vertex, so they must come out as not crossing.
TEST(SurfaceLineCrossings, EdgesCrossOnlyInsideBothAndNeverAtASharedVertex) {
  const std::vector<CrossCase> cases = {
      {"an X", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
      {"meeting at a shared vertex", {0, 0}, {2, 0}, {2, 0}, {2, 2}, false},
      {"the new edge ending at the edge's start", {0, 0}, {2, 0}, {1, 1}, {0, 0}, false},
      {"collinear and overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false},
      {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false},
      {"an end on the other's middle", {0, 0}, {2, 0}, {1, 0}, {1, 2}, true},
      {"apart", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false},
      {"the lines cross beyond the new edge", {0, 0}, {4, 0}, {1, 1}, {1, 3}, false},
  };
  for (const CrossCase& c : cases) {
    // The two outer arguments are the ends of one segment and the two middle ones the ends of the
    // other.
    EXPECT_EQ(SegmentsIntersect(c.edgeStart, c.newStart, c.newEnd, c.edgeEnd), c.crosses) << c.what;
    // The segments trade places here, and the answer must not depend on which of them is the outer
    // one.
    EXPECT_EQ(SegmentsIntersect(c.newStart, c.edgeStart, c.edgeEnd, c.newEnd), c.crosses) << c.what << ", swapped";
  }
}

TEST(SurfaceLineCrossings, RandomEdgesAgreeWithShapely) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("shapely"), "python3-shapely is absent");
  // A fixed seed gives the same pairs on each run, so a disagreement can be reproduced.
  std::mt19937 random(154);
  std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
  std::vector<std::vector<CLocation>> pairs;
  std::ostringstream input;
  // 17 significant digits bring a double back unchanged, so shapely judges exactly the coordinates
  // the C++ side tests.
  input.precision(17);
  for (int i = 0; i < 2000; ++i) {
    std::vector<CLocation> ends(4);
    for (CLocation& p : ends) p = CLocation(500.0 + coordinate(random), 800.0 + coordinate(random));
    // One pair to a line: the first four numbers are one edge, the last four the other. The script
    // splits them in the same way.
    for (const CLocation& p : ends) input << p.x << " " << p.y << " ";
    input << "\n";
    pairs.push_back(ends);
  }
  const auto path = marvek::testing::WriteFile(marvek::testing::TempDir() / "edges.txt", input.str());
  const char* script =
      "import sys\n"
      "from shapely.geometry import LineString\n"
      "for line in open(sys.argv[1]):\n"
      "    v = [float(t) for t in line.split()]\n"
      "    a = LineString([(v[0], v[1]), (v[2], v[3])])\n"
      "    b = LineString([(v[4], v[5]), (v[6], v[7])])\n"
      "    print(int(a.crosses(b)))\n";
  const auto scriptPath = marvek::testing::WriteFile(marvek::testing::TempDir() / "edges.py", script);
  int status = -1;
  std::istringstream output(
      marvek::testing::RunCommand("/usr/bin/python3 '" + scriptPath.string() + "' '" + path.string() + "'", status));
  // The script's output becomes the failure text, as there are no answers to compare when it stops
  // early.
  ASSERT_EQ(status, 0) << output.str();
  int crossing = 0;
  for (const std::vector<CLocation>& e : pairs) {
    int crosses = 0;
    // Answers are matched to pairs by position alone, so a missing one has to end the test.
    ASSERT_TRUE(output >> crosses);
    // Ends 0 and 1 are the first edge and 2 and 3 the second, as in the script, hence the
    // interleaved order.
    EXPECT_EQ(SegmentsIntersect(e[0], e[2], e[3], e[1]), crosses == 1);
    crossing += crosses;
  }
  // Without both bounds a test function that gave one constant answer could pass on a one-sided
  // sample.
  EXPECT_GT(crossing, 200) << "enough crossing pairs to test";
  EXPECT_LT(crossing, 1800);
}

TEST(SurfaceLineCrossings, ASelfCrossingEdgeIsTestedAgainstAllButTheLastEdge) {
  // Left open, so its last vertex is (0, 2) and each new edge below starts there.
  const std::vector<CLocation> square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  // The edge from (0, 2) to (1, -1) passes y = 0 at x = 0.67, inside the first edge.
  EXPECT_TRUE(IsSelfIntersectingEdge(square, CLocation(1, -1)));
  EXPECT_FALSE(IsSelfIntersectingEdge(square, CLocation(-1, 1)));
  EXPECT_FALSE(IsSelfIntersectingEdge(square, CLocation(0, 0))) << "back to the first vertex";
  // Two vertices have a single edge, which is also the last one, so nothing is left to test
  // against.
  EXPECT_FALSE(IsSelfIntersectingEdge(std::vector<CLocation>{{0, 0}, {2, 0}}, CLocation(1, -1)));

  CPolyRecord closed;
  for (const CLocation& p : square) closed.AppendPosition(p);
  // Closes the line by repeating its first vertex, which would otherwise be taken as the start of
  // the new edge.
  closed.AppendPosition(square[0]);
  // Without its repeated last vertex the line ends at (0, 2): the edge to (1, -1) crosses the
  // first edge.
  EXPECT_TRUE(IsSelfIntersectingEdge(closed, CLocation(1, -1)));
  EXPECT_FALSE(IsSelfIntersectingEdge(closed, CLocation(-1, 3)));
}

// ---------------------------------------------------------------------------------------------
// The dialogs over a job

using RootServices = marvek::testing::DataRootServices;

// Runs the pickers as real dialogs over a fresh job. A test queues its steps and message box
// answers on the driver first, and RunDialog then plays them. The data root and the map hooks are
// declared ahead of the document, so they are built before it and destroyed after it.
class SurfaceLinePickersTest : public marvek::testing::DialogTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(doc.CreateJob(marvek::PathToCString(marvek::testing::MakeTempSubdir("surface-lines") / "internal.fsj")));
    ASSERT_TRUE(doc.FindOrAddLayer(CString(u"Survey"), layer, true));
    // These settings are global. The private members copied them when the fixture was constructed,
    // before this runs, and TearDown puts them back for later tests.
    gSite.Display.DrawSurveyData = gSite.Display.DrawSurfaceData = true;
  }
  void TearDown() override {
    gSite.Display.DrawSurveyData = m_surveyShown;
    gSite.Display.DrawSurfaceData = m_surfaceShown;
  }

  // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
  // function that returns one.
  CPointRecord* Point(const char16_t* name, double x, double y) {
    CPointRecord* point = doc.AddPoint(layer, CLocation(x, y, 10.0), CString(name), CString(u""));
    EXPECT_NE(point, nullptr);
    return point;
  }

  // A stylus tap on the plan at a world position; the plan shows -10 to 50 on both axes.
  void TapMap(DialogDriver& d, double x, double y) {
    // The view is set up again for each tap, so a zoom or mirroring done by the dialog in between
    // cannot shift the pixel that a world position falls on.
    CViewTransform& view = GetGlobalMap().GetViewConverter(kPlanView);
    view.SetMirrorX(false);
    view.SetMirrorY(false);
    Extents2D box;
    box.Set(50.0, -10.0, -10.0, 50.0);
    GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
    // Test time moves on before each tap, so two taps on one spot do not carry the same time.
    clock.Advance(1000);
    // Converted only after the zoom, since the pixel depends on the window just set.
    const POINT pixel = view.WorldToScreen(x, y);
    d.TapAt(d.Control(CFSMapDlg::kPlanControlId), pixel.x, pixel.y);
    d.Pump();
  }
  void TapPoints(DialogDriver& d, std::initializer_list<CLocation> points) {
    for (const CLocation& p : points) TapMap(d, p.x, p.y);
  }

  // The names of a line's vertices, in order.
  static std::vector<CString> VertexNames(const CPolyRecord* line) {
    std::vector<CString> names;
    CPointArray vertices;
    // A closed line gives its first vertex once: the boundary through 1, 2 and 3 yields three
    // names, not four.
    GetLineVertices(line, vertices);
    for (INT_PTR i = 0; i < vertices.GetSize(); ++i) names.emplace_back(vertices[i]->GetPointName());
    return names;
  }

  RootServices services{marvek::testing::MakeTempSubdir("surface-root")};
  marvek::testing::FakeMapHooks hooks;
  CFSDocument doc;
  int32_t layer = -1;

 private:
  bool m_surveyShown = gSite.Display.DrawSurveyData;
  bool m_surfaceShown = gSite.Display.DrawSurfaceData;
};

// The closing edge from (30, 10) back to (0, 0) passes x = 20 at y = 6.67, through the edge from
// point 2 to point 3. No picked edge crosses another, so the fault shows only when OK closes the
// line.
TEST_F(SurfaceLinePickersTest, ABoundaryWhoseClosingEdgeCrossesIsRefusedAtOk) {
  Point(u"1", 0, 0);
  Point(u"2", 20, 0);
  Point(u"3", 20, 20);
  Point(u"4", 30, 10);
  CFSDefineSurfaceLineDlg dialog(kLinesBoundary, u"B1");
  std::size_t picked = 0;
  driver.Then([&](DialogDriver& d) {
    TapPoints(d, {{0, 0}, {20, 0}, {20, 20}, {30, 10}});
    picked = static_cast<std::size_t>(dialog.GetPickedPoints().GetSize());
    d.Press(VK_RETURN);
  });
  driver.AnswerMessageBoxes({IDOK});
  // The refusal leaves the dialog open, so a step of its own has to end it.
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_EQ(picked, 4u);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(5658)));
  EXPECT_EQ(dialog.GetCreatedLine(), nullptr);
}

// The boundary ends without Return being pressed: the tap on the first point raises the question,
// and Yes finishes the dialog with IDOK.
TEST_F(SurfaceLinePickersTest, TappingTheFirstPointAfterThreeOthersClosesTheBoundary) {
  Point(u"1", 0, 0);
  Point(u"2", 20, 0);
  Point(u"3", 20, 20);
  CFSDefineSurfaceLineDlg dialog(kLinesBoundary, u"Site");
  std::size_t afterRepeat = 0;
  // Both start as the opposite of what is expected, so a step that never ran fails the test.
  bool undoBefore = true, undoAfter = false;
  driver.Then([&](DialogDriver& d) {
    undoBefore = dialog.IsUndoEnabled();
    TapPoints(d, {{0, 0}, {20, 0}, {20, 20}, {20, 20}});  // the last one again: refused
    afterRepeat = static_cast<std::size_t>(dialog.GetPickedPoints().GetSize());
    TapMap(d, 20, 0);  // the point before the last: ignored
    undoAfter = dialog.IsUndoEnabled();
    TapMap(d, 0, 0);
  });
  driver.AnswerMessageBoxes({IDYES});
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_FALSE(undoBefore);
  EXPECT_TRUE(undoAfter);
  EXPECT_EQ(afterRepeat, 3u);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(5804)));
  CPolyRecord* line = dialog.GetCreatedLine();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(doc.GetLineKind(line), static_cast<uint32_t>(kLinesBoundary));
  EXPECT_EQ(CString(line->GetName()), u"Site");
  EXPECT_TRUE(line->IsClosed());
  // Closing is a state of the line, not a fourth vertex repeating point 1.
  EXPECT_THAT(VertexNames(line), ElementsAre(u"1", u"2", u"3"));
  EXPECT_EQ(doc.FindLine(kLinesBoundary, u"Site"), line) << "stored in the job";
}

// Unlike a boundary, a break line accepts its last point again. Points 1, 2 and 2 count as three
// picks, but storing drops the repeat and leaves two vertices.
TEST_F(SurfaceLinePickersTest, ABreakLineTakesTheLastPointAgainAndFinishesWithTwoPoints) {
  Point(u"1", 0, 0);
  Point(u"2", 20, 0);
  CFSDefineSurfaceLineDlg dialog(kLinesBreaklines, u"BL");
  std::size_t picked = 0;
  driver.Then([&](DialogDriver& d) {
    TapMap(d, 0, 0);
    d.Press(VK_RETURN);  // one point: 6333
  });
  // The message about the single point does not end the dialog, so picking goes on from point 1.
  driver.Then([&](DialogDriver& d) {
    TapPoints(d, {{20, 0}, {20, 0}});
    picked = static_cast<std::size_t>(dialog.GetPickedPoints().GetSize());
    d.Press(VK_RETURN);
  });
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(6333)));
  EXPECT_EQ(picked, 3u) << "the last point again is picked a second time";
  ASSERT_NE(dialog.GetCreatedLine(), nullptr);
  EXPECT_FALSE(dialog.GetCreatedLine()->IsClosed());
  EXPECT_THAT(VertexNames(dialog.GetCreatedLine()), ElementsAre(u"1", u"2")) << "and stored once";
}

// Return with two points brings message 5657 and keeps both picks. Two undos then empty the list
// and disable undo.
TEST_F(SurfaceLinePickersTest, ABoundaryNeedsThreePointsAndUndoTakesTheLastBack) {
  Point(u"1", 0, 0);
  Point(u"2", 20, 0);
  CFSDefineSurfaceLineDlg dialog(kLinesInnerBoundary, u"Pond");
  // Starts at a count that cannot occur here, since the expected result is 0.
  std::size_t afterUndo = 9;
  driver.Then([&](DialogDriver& d) {
    TapPoints(d, {{0, 0}, {20, 0}});
    d.Press(VK_RETURN);
  });
  driver.Then([&](DialogDriver& d) {
    // SendMessage returns only once the command has been handled, so the count can be read
    // straight afterwards.
    dialog.SendMessage(WM_COMMAND, CFSDefineSurfaceLineDlg::kCmdUndo, 0);
    dialog.SendMessage(WM_COMMAND, CFSDefineSurfaceLineDlg::kCmdUndo, 0);
    afterUndo = static_cast<std::size_t>(dialog.GetPickedPoints().GetSize());
    EXPECT_FALSE(dialog.IsUndoEnabled());
    d.Press(VK_ESCAPE);
  });
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(5657)));
  EXPECT_EQ(afterUndo, 0u);
  // Cancelling must leave no line of any kind, open or closed, in the job.
  CLineArray lines;
  doc.CollectLines(kLinesAll, kOpenOrClosedLines, lines);
  EXPECT_EQ(lines.GetSize(), 0);
}

// The stored line runs along x = 10 from y = -10 to 10, so the edge from (0, 0) to (20, 0) meets
// it at (10, 0). The edge to (0, 20) stays on x = 0 and is accepted, leaving points 1 and 3
// picked.
TEST_F(SurfaceLinePickersTest, AnExistingLineWithoutPointRecordsIsTestedByItsStoredEnds) {
  CPolyRecord* existing = doc.NewLine(kLinesBreaklines);
  ASSERT_NE(existing, nullptr);
  existing->AppendPosition(CLocation(10, -10));
  existing->AppendPosition(CLocation(10, 10));
  ASSERT_TRUE(doc.GetRecordDatabase().AddRecord(existing, true));
  // Guards the premise: with a point record at its start the segment would not exercise the stored
  // ends.
  ASSERT_EQ(existing->GetSegment(0)->GetStartPointRecord(), nullptr);
  Point(u"1", 0, 0);
  Point(u"2", 20, 0);
  Point(u"3", 0, 20);
  CFSDefineSurfaceLineDlg dialog(kLinesBreaklines, u"BL");
  std::size_t picked = 0;
  driver.Then([&](DialogDriver& d) {
    TapPoints(d, {{0, 0}, {20, 0}});  // across the stored line: refused
    TapMap(d, 0, 20);
    picked = static_cast<std::size_t>(dialog.GetPickedPoints().GetSize());
    d.Press(VK_ESCAPE);
  });
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(15101)));
  EXPECT_EQ(picked, 2u);
}

// The edge from (0, 20) to (10, -5) passes y = 0 at x = 8, across the first edge. Yes finishes the
// boundary without point 5, which is why four vertices are stored.
TEST_F(SurfaceLinePickersTest, ASelfCrossingBoundaryEdgeOffersToFinish) {
  Point(u"1", 0, 0);
  Point(u"2", 20, 0);
  Point(u"3", 20, 20);
  Point(u"4", 0, 20);
  Point(u"5", 10, -5);
  CFSDefineSurfaceLineDlg dialog(kLinesBoundary, u"B");
  driver.Then([&](DialogDriver& d) { TapPoints(d, {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {10, -5}}); });
  driver.AnswerMessageBoxes({IDYES});
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(5656)));
  ASSERT_NE(dialog.GetCreatedLine(), nullptr);
  EXPECT_THAT(VertexNames(dialog.GetCreatedLine()), ElementsAre(u"1", u"2", u"3", u"4"));
}

TEST_F(SurfaceLinePickersTest, BoundariesAreChosenAndDroppedByTapsAndOkNeedsOne) {
  Point(u"1", 0, 0);
  Point(u"2", 20, 0);
  Point(u"3", 20, 20);
  Point(u"4", 0, 20);
  CPolyRecord* boundary = doc.NewLine(kLinesBoundary);
  for (const char16_t* name : {u"1", u"2", u"3", u"4"})
    ASSERT_TRUE(AppendPointToLine(doc.FindJobPoint(name), boundary, doc));
  ASSERT_TRUE(CloseLine(boundary));
  CFSSelectBoundaryDlg dialog;
  std::vector<std::size_t> counts;
  int redSegments = 0;
  driver.Then([&](DialogDriver& d) {
    // With nothing chosen OK only shows its message, and the dialog stays open for the next step.
    d.Press(VK_RETURN);  // nothing chosen: 5717
  });
  driver.Then([&](DialogDriver& d) {
    // Half a unit off the south edge: a tap near a line is enough to choose it.
    TapMap(d, 10, 0.5);
    counts.push_back(static_cast<std::size_t>(dialog.GetSelectedLines().GetSize()));
    const CMapObjectList& objects = dialog.GetPlanControl().GetObjects();
    // Colours are held as 0x00BBGGRR, so 0x0000FF is red. The square's four segments are counted
    // while it is chosen, before the next tap drops it.
    for (std::intptr_t i = 0; i < objects.GetSize(); ++i)
      if (objects[i]->color == 0x0000FFu) ++redSegments;
    TapMap(d, 19.5, 10);
    counts.push_back(static_cast<std::size_t>(dialog.GetSelectedLines().GetSize()));
    // The third tap chooses the boundary again, by its north edge, so that OK has one to return.
    TapMap(d, 10, 19.5);
    d.Press('1');
  });
  driver.Then([&](DialogDriver& d) {
    // Checks the effect of the '1' key pressed at the end of the step before.
    EXPECT_EQ(hooks.logsShown, 1);
    d.Press(VK_RETURN);
  });
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(5717)));
  EXPECT_THAT(counts, ElementsAre(1u, 0u));
  EXPECT_EQ(redSegments, 4);
  ASSERT_EQ(dialog.GetSelectedLines().GetSize(), 1);
  EXPECT_EQ(dialog.GetSelectedLines()[0], boundary);
}

// A new segment from the end of the line being measured against the job's boundaries, inner
// boundaries and break lines; survey lines do not count, and neither does a start on an end
// point of a boundary segment or a collinear touch.
TEST_F(SurfaceLinePickersTest, ANewSegmentIsTestedAgainstTheSurfaceLinesOnly) {
  const auto line = [&](std::uint32_t kind, std::initializer_list<CLocation> vertices, bool closed) {
    CPolyRecord* made = doc.NewLine(kind);
    for (const CLocation& v : vertices) {
      // The vertices are unnamed but real point records, unlike the bare positions of the
      // stored-ends test.
      CPointRecord* point = doc.AddPoint(made->GetLayerId(), v, CString(), CString());
      EXPECT_TRUE(AppendPointToLine(point, made, doc));
    }
    if (closed) { EXPECT_TRUE(CloseLine(made)); }
    return made;
  };
  line(kLinesBoundary, {{0, 0, 1}, {20, 0, 1}, {20, 20, 1}, {0, 20, 1}}, true);
  line(kLinesBreaklines, {{30, 0, 1}, {30, 20, 1}}, false);
  // Lies across the third case alone, so that case fails if survey lines are counted.
  line(kLinesSurvey, {{40, 0, 1}, {40, 20, 1}}, false);
  struct Case {
    const char* what;
    CLocation from, to;
    bool crosses;
  };
  // The first two cross at (20, 10) and (30, 10). The third meets only the survey line, at (40,
  // 10).
  const Case cases[] = {
      {"across the boundary's east edge", {10, 10, 1}, {25, 10, 1}, true},
      {"across the break line", {25, 10, 1}, {35, 10, 1}, true},
      {"across the survey line only", {35, 10, 1}, {45, 10, 1}, false},
      {"from a boundary corner outwards", {20, 20, 1}, {25, 25, 1}, false},
      {"along the boundary's south edge, touching it", {20, 0, 1}, {25, 0, 1}, false},
      {"inside, crossing nothing", {5, 5, 1}, {15, 15, 1}, false},
  };
  for (const Case& c : cases) {
    // The line being measured, ending at `from` (a line is stored from its second vertex).
    CPolyRecord* measured = line(kLinesSurvey, {{c.from.x - 0.5, c.from.y - 0.25, 1}, c.from}, false);
    // The measured line's last vertex is the start of the new segment. Measured lines from earlier
    // cases stay in the job, but as survey lines they do not affect later ones.
    EXPECT_EQ(SegmentCrossesSurfaceLines(*measured, c.to), c.crosses) << c.what;
  }
}

}  // namespace
