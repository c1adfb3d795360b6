// Points at a station and offset of a line: the corner rule at vertices of both turns, points
// between vertices and on arcs, the start and end point mode's taps, the down-and-out point from
// two picked points handed over through the current line, and the line station-offset mode from
// a tapped line.

#include "app/compute/creation/StationModes.h"

#include <gmock/gmock.h>

#include <cmath>

#include "app/compute/creation/BatchModes.h"
#include "app/compute/creation/LineModes.h"
#include "app/compute/creation/tests/CreationTestSupport.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/gnss/PositionService.h"
#include "app/modes/pickers/PickSource.h"
#include "app/modes/pickers/tests/FakePickSource.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/road/RoadCompoundBars.h"

namespace marvek::compute::testing {
namespace {

using ::testing::ElementsAre;
using ui::DialogDriver;

ZtRefPtr<CPolyAlignment> Line(std::vector<CLocation> points) {
  ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
  line->SetFromPoints(points);
  SetKeyPointsAtVertices(*line, true);
  return line;
}

TEST(StationOffset, TheCornerRuleAtVerticesOfBothTurns) {
  // Offsets are positive to the right. The vertex (10, 0) is at station 10.
  const auto left = Line({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});   // turns left: the right side is outside
  const auto right = Line({{0, 0, 0}, {10, 0, 0}, {10, -10, 0}});  // turns right: the right side is inside
  struct Case {
    const char* what;
    const CPolyAlignment* line;
    double offset;
    CLocation expected;
  };
  const Case cases[] = {
      {"outside, positive: the outgoing side's point", left.Get(), 2, {12, 0}},
      {"inside, negative: the outgoing side's normal at the offset", left.Get(), -2, {8, 0}},
      {"offset 0 counts as positive: the vertex", left.Get(), 0, {10, 0}},
      {"inside, positive: the incoming side's normal at the offset", right.Get(), 2, {10, -2}},
      {"outside, negative: the incoming side's point", right.Get(), -2, {10, 2}},
  };
  for (const Case& c : cases) {
    const CLocation p = StationOffsetPoint(*c.line, 10, c.offset);
    EXPECT_NEAR(p.x, c.expected.x, 1e-9) << c.what;
    EXPECT_NEAR(p.y, c.expected.y, 1e-9) << c.what;
  }
}

TEST(StationOffset, BetweenVerticesTheFootPlusTheOffsetAndOnArcsTheConcentricCircle) {
  const auto line = Line({{100, 100, 0}, {130, 140, 0}});  // length 50, direction (0.6, 0.8)
  const CLocation p = StationOffsetPoint(*line, 20, 3);
  EXPECT_NEAR(p.x, 100 + 20 * 0.6 + 3 * 0.8, 1e-9);
  EXPECT_NEAR(p.y, 100 + 20 * 0.8 - 3 * 0.6, 1e-9);
  CDxfArc arc;
  arc.m_centre = CLocation(1000, 1000);
  arc.m_radius = 40;
  arc.m_start = 0.25;
  arc.m_end = 1.75;
  ZtRefPtr<CPolyAlignment> curve(new CPolyAlignment);
  curve->SetFromDxfArc(arc);
  SetKeyPointsAtVertices(*curve, true);
  for (double offset : {-5.0, 5.0}) {
    const CLocation q = StationOffsetPoint(*curve, 17.5, offset);
    const double r = std::hypot(q.x - 1000, q.y - 1000);
    EXPECT_TRUE(std::abs(r - 35) < 1e-9 || std::abs(r - 45) < 1e-9) << r;
    // The angle of the point is that of the arc's point at the station.
    EXPECT_NEAR(std::atan2(q.y - 1000, q.x - 1000), 0.25 + 17.5 / 40, 1e-9);
  }
}

class StationModesTest : public PointCreationTest {
 protected:
  StationModesTest() : m_previous(modes::SetPickSource(&source)) {
    SetCurrentLine(nullptr);
    ThePointElevationChoice() = {PointElevationChoice::kNone, kNullValue, true};
  }
  ~StationModesTest() override {
    SetCurrentLine(nullptr);
    modes::SetPickSource(m_previous);
  }
  marvek::testing::FakePickSource source;

 private:
  modes::CPickSource* m_previous;
};

TEST_F(StationModesTest, DownAndOutFromTwoPickedPointsHandedOverThroughTheCurrentLine) {
  ASSERT_TRUE(opened);
  source.AddJobPoint(u"A", {100, 100, 10});
  source.AddJobPoint(u"B", {130, 140, 20});
  source.AddJobPoint(u"C", {200, 200, 0});
  CFSPointCreationModeDlgs dialog;
  std::vector<int> active;
  CLocation newPoint, extension;
  bool okAtZero = true;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSDownOutPointMode::kModeId); });
  driver.Then([&](DialogDriver&) {
    auto* ends = Current<CFSSelectStartEndPtMode>(dialog);
    ASSERT_NE(ends, nullptr) << "the line is picked first";
    active.push_back(ends->ActivePoint());
    Tap(dialog, {500, 500});  // no point there: nothing changes
    active.push_back(ends->ActivePoint());
    for (CLocation tap : {CLocation{200, 200}, CLocation{130, 140}, CLocation{100, 100}}) {
      Tap(dialog, tap);  // start, end, then start again
      active.push_back(ends->ActivePoint());
    }
    EXPECT_DOUBLE_EQ(ends->PointAt(0).x, 100.0);
    EXPECT_DOUBLE_EQ(ends->PointAt(1).x, 130.0);
    dialog.SendModeMessage(kModeCodeOk, 0);
  });
  driver.Then([&](DialogDriver& d) {
    auto* mode = Current<CFSDownOutPointMode>(dialog);
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(mode->Line(), nullptr) << "the picked line came back";
    mode->SetValues(0, 2);
    okAtZero = mode->KeyBar()->IsOkKeyShown() != FALSE;
    mode->SetValues(20, 3);
    newPoint = mode->NewPoint();
    mode->SetValues(60, 0);  // beyond the end: on the extension
    extension = mode->NewPoint();
    PressCancel(d);
  });
  RunDialog(dialog);
  EXPECT_THAT(active, ElementsAre(0, 0, 1, 0, 1));
  EXPECT_FALSE(okAtZero) << "down 0 computes nothing";
  EXPECT_NEAR(newPoint.x, 100 + 20 * 0.6 + 3 * 0.8, 1e-9);
  EXPECT_NEAR(newPoint.y, 100 + 20 * 0.8 - 3 * 0.6, 1e-9);
  EXPECT_NEAR(extension.x, 100 + 60 * 0.6, 1e-9);
  EXPECT_NEAR(extension.y, 100 + 60 * 0.8, 1e-9);
}

TEST_F(StationModesTest, TheVerticalDistanceBarRaisesTheStoredPointByAKeyedDistanceOrAGrade) {
  ASSERT_TRUE(opened);
  source.AddJobPoint(u"A", {100, 100, 10});
  source.AddJobPoint(u"B", {130, 140, 20});  // 50 m rising 10 m: 14 m at 20 m down the line
  struct Case {
    const char* what;
    int input;  // 0 a vertical distance, 1 a grade in percent
    const char16_t* typed;
    double z;
  };
  const Case cases[] = {
      {"a vertical distance", 0, u"1.5", 15.5},
      {"a grade over the 3 m out", 1, u"10", 14.3},
      {"a vertical distance of 0", 0, u"0", 14.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetCurrentLine(nullptr);
    CFSPointCreationModeDlgs dialog;
    const INT_PTR before = document->GetStakeoutPoints().GetSize();
    driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSDownOutPointMode::kModeId); });
    driver.Then([&](DialogDriver&) {
      Tap(dialog, {100, 100});
      Tap(dialog, {130, 140});
      dialog.SendModeMessage(kModeCodeOk, 0);
    });
    driver.Then([&](DialogDriver&) {
      auto* mode = Current<CFSDownOutPointMode>(dialog);
      ASSERT_NE(mode, nullptr);
      CFSModeCompoundToolBarForVDistEdit* bar = mode->VerticalDistanceBar();
      ASSERT_NE(bar, nullptr);
      mode->EditBoxes().EndEditAll(FALSE);
      mode->SetValues(20, 3);
      if (c.input != bar->GetCurrentInput()) bar->SelectInputMethod(c.input);
      if (c.input == 0)
        bar->m_vOffsetBar.SetEditText(c.typed);
      else
        bar->m_slopeBar.SetEditText(c.typed);
      Post(dialog, kModeCodeOk);
    });
    AnswerName(u"");
    driver.Then([](DialogDriver& d) { PressCancel(d); });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    ASSERT_EQ(document->GetStakeoutPoints().GetSize() - before, 1);
    EXPECT_NEAR(StakeoutPosition(before).z, c.z, 1e-9);
  }
}

TEST(VerticalDistanceInput, ThePlanOnlyChildWhilePointsGetNoElevationAndTheLineMissesOne) {
  CFSEditBoxGroup boxes;
  auto bar = MakeVerticalDistanceBar(boxes);
  struct Case {
    int method;
    bool lineMisses;
    bool planOnly;
  };
  const Case cases[] = {{PointElevationChoice::kNone, true, true},
                        {PointElevationChoice::kNone, false, false},
                        {PointElevationChoice::kKeyed, true, false},
                        {PointElevationChoice::kDesign, true, false}};
  const PointElevationChoice before = ThePointElevationChoice();
  for (const Case& c : cases) {
    ThePointElevationChoice().method = c.method;
    bar->m_vOffsetBar.SetEditText(u"2");
    ShowVerticalDistanceInput(bar.get(), c.lineMisses);
    // The plan-only child gives no height difference.
    EXPECT_DOUBLE_EQ(bar->GetVerticalDistance(5), c.planOnly ? 0.0 : 2.0) << c.method << c.lineMisses;
    const CLocation raised = WithVerticalDistance(bar.get(), {0, 0, 10}, 5);
    EXPECT_DOUBLE_EQ(raised.z, c.planOnly ? 10.0 : 12.0);
  }
  EXPECT_FALSE(IsValidValue(WithVerticalDistance(bar.get(), {0, 0, kNullValue}, 5).z)) << "no elevation: none added";
  ThePointElevationChoice() = before;
  boxes.DetachAll();
}

TEST_F(StationModesTest, AStationAndOffsetOfATappedLineStoredUnderTheTypedNameWithUndo) {
  ASSERT_TRUE(opened);
  int32_t layer = -1;
  document->GetSurveyLayerId(true, layer);
  CPolyRecord* record = document->NewLine(kLinesSurvey);
  for (const CLocation& v : {CLocation(0, 0, 1), CLocation(10, 0, 2), CLocation(10, 10, 3)})
    AppendPointToLine(document->AddPoint(layer, v, CString(), CString()), record, *document);
  CFSPointCreationModeDlgs dialog;
  CLocation tapped;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSLineStationOffsetMode::kModeId); });
  driver.Then([&](DialogDriver&) {
    ASSERT_NE(Current<CFSSelectTempLineMode>(dialog), nullptr);
    Tap(dialog, {5, 0.1});
    dialog.SendModeMessage(kModeCodeOk, 0);
  });
  driver.Then([&](DialogDriver&) {
    auto* mode = Current<CFSLineStationOffsetMode>(dialog);
    ASSERT_NE(mode, nullptr);
    Tap(dialog, {4, -1.5});  // station 4, offset 1.5 to the right
    tapped = mode->NewPoint();
    mode->SetValues(10, 2);  // the vertex, outside corner
    Post(dialog, kModeCodeOk);
  });
  AnswerName(u"S7");
  driver.Then([&](DialogDriver& d) {
    auto* mode = Current<CFSLineStationOffsetMode>(dialog);
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->UndoButton()->m_enabled);
    EXPECT_THAT(UndoNames(), ElementsAre("S7"));
    PressCancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_NEAR(tapped.x, 4, 1e-9);
  EXPECT_NEAR(tapped.y, -1.5, 1e-9);
  ASSERT_THAT(StakeoutNames(), ElementsAre("S7"));
  EXPECT_NEAR(StakeoutPosition(0).x, 12, 1e-9);
  EXPECT_NEAR(StakeoutPosition(0).y, 0, 1e-9);
}

}  // namespace
}  // namespace marvek::compute::testing
