// Points along lines: the subdivision and offset points against their geometry, the batch limit
// (counted before any point or map object is made), the subdivision's store of equal locations
// once, and the temporary-line selections (reverse, a line taken twice, the scope handed back).

#include "app/compute/creation/BatchModes.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/compute/creation/LineModes.h"
#include "app/compute/creation/tests/CreationTestSupport.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/pickers/AlignmentPickers.h"
#include "app/modes/pickers/PickLists.h"
#include "app/modes/pickers/PickSource.h"
#include "app/modes/pickers/tests/FakePickSource.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/ui/Display.h"

namespace marvek::compute::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ui::DialogDriver;

// The vertices' third value is the elevation. The result is reference counted, so a test may hand
// it to a list of lines or use it as a temporary within one expression.
ZtRefPtr<CPolyAlignment> Line(std::vector<CLocation> points) {
  ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
  line->SetFromPoints(points);
  SetKeyPointsAtVertices(*line, true);
  return line;
}

// Angles are in radians: the arc test below rebuilds the expected points with std::cos and
// std::sin of the same values.
ZtRefPtr<CPolyAlignment> Arc(CLocation centre, double radius, double start, double end) {
  CDxfArc arc;
  arc.m_centre = centre;
  arc.m_radius = radius;
  arc.m_start = start;
  arc.m_end = end;
  ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
  line->SetFromDxfArc(arc);
  SetKeyPointsAtVertices(*line, true);
  return line;
}

// Drops the elevation and rounds to six decimals, so that pairs can be compared exactly in spite
// of floating-point error: a computed 2.0000000004 becomes 2.0. A tiny negative value rounds to
// -0.0, which still equals 0.0. Differences in height don't show up in a comparison made through
// this.
std::vector<std::pair<double, double>> Plan(const std::vector<CLocation>& points) {
  std::vector<std::pair<double, double>> plan;
  for (const CLocation& p : points) plan.emplace_back(std::round(p.x * 1e6) / 1e6, std::round(p.y * 1e6) / 1e6);
  return plan;
}

// The expected lists fix the order as well as the places: start, end, then the points between them
// along the line. The tests further down rely on that order when they index into the result.
TEST(Subdivision, CountsAndDistancesOnStraightLines) {
  using P = std::pair<double, double>;
  struct Case {
    double length;
    bool byDistance;
    int count;
    double distance;
    std::vector<P> points;
  };
  // The count is a number of parts, not of points: 2 parts of a 10 m line add one point at 5,
  // while 1 or 0 parts leave only the ends. By distance, 9 m at 3 gives 3 and 6; the step that
  // lands on 9 isn't added again, since the end is already there. A distance longer than the line,
  // zero or negative also leaves the two ends.
  const Case cases[] = {
      {10, false, 2, 0, {{0, 0}, {10, 0}, {5, 0}}},
      {10, false, 1, 0, {{0, 0}, {10, 0}}},
      {10, false, 0, 0, {{0, 0}, {10, 0}}},
      {9, true, 0, 3, {{0, 0}, {9, 0}, {3, 0}, {6, 0}}},
      {9, true, 0, 10, {{0, 0}, {9, 0}}},
      {9, true, 0, 0, {{0, 0}, {9, 0}}},
      {9, true, 0, -1, {{0, 0}, {9, 0}}},
  };
  for (const Case& c : cases) {
    const LineList lines = {Line({{0, 0, 0}, {c.length, 0, 0}})};
    const auto points = ComputeSubdivisionPoints(lines, c.byDistance, c.count, c.distance);
    EXPECT_EQ(Plan(points), c.points) << c.length << " " << c.count << " " << c.distance;
    // The count has to agree with the list really made, because the batch limit is judged from it
    // before any point exists. For 9 m at 3 both give 4.
    EXPECT_EQ(CountSubdivisionPoints(lines, c.byDistance, c.count, c.distance), static_cast<double>(c.points.size()));
  }
  // Only the first line is subdivided, into 0, 10 and 5. Skipping the null entry and going on
  // would give 6 points.
  const LineList withGap = {Line({{0, 0, 0}, {10, 0, 0}}), nullptr, Line({{0, 5, 0}, {10, 5, 0}})};
  EXPECT_EQ(ComputeSubdivisionPoints(withGap, false, 2, 0).size(), 3u) << "an empty entry ends the list";
}

TEST(Subdivision, ArcsAtEqualAnglesAndPolylinesAtEqualStations) {
  // Coordinates the size of real grid values. Near 5,000,000 neighbouring doubles lie about
  // 9.3e-10 apart, so the tolerance of 1e-9 below leaves room for a single rounding step in y.
  const CLocation centre(500000.0, 5000000.0);
  const double r = 37.5, a0 = 0.3, a1 = 2.1;
  const auto points = ComputeSubdivisionPoints({Arc(centre, r, a0, a1)}, false, 6, 0);
  // Six parts make seven points: the two ends at indexes 0 and 1, then the five inner points,
  // which is why part k is found at index k + 1.
  ASSERT_EQ(points.size(), 7u);
  for (int k = 1; k < 6; ++k) {
    const double angle = a0 + k * (a1 - a0) / 6;
    EXPECT_NEAR(points[static_cast<std::size_t>(k + 1)].x, centre.x + r * std::cos(angle), 1e-9) << k;
    EXPECT_NEAR(points[static_cast<std::size_t>(k + 1)].y, centre.y + r * std::sin(angle), 1e-9) << k;
  }
  // An L of 30 + 10: by count 4 the stations 10, 20, 30.
  const auto corner = ComputeSubdivisionPoints({Line({{0, 0, 0}, {30, 0, 0}, {30, 10, 0}})}, false, 4, 0);
  // Stations run along both legs: 40 m in 4 parts is a step of 10. Station 30 falls exactly on the
  // vertex and gives the corner itself, once.
  EXPECT_THAT(Plan(corner), ElementsAre(std::pair(0.0, 0.0), std::pair(30.0, 10.0), std::pair(10.0, 0.0),
                                        std::pair(20.0, 0.0), std::pair(30.0, 0.0)));
}

TEST(OffsetPoints, IntervalStationsAndVerticesOnTheOffsetLine) {
  // Positive offsets to the right: east-going, the points lie south of the line.
  const auto line = Line({{0, 0, 1}, {10, 0, 1}});
  // Interval stations come first, then the vertices. The stations begin one interval in, at 5, not
  // at the start; the start appears only as a vertex.
  EXPECT_THAT(Plan(ComputeOffsetPoints(*line, 2, 0, 5, false)),
              ElementsAre(std::pair(5.0, -2.0), std::pair(10.0, -2.0), std::pair(0.0, -2.0), std::pair(10.0, -2.0)))
      << "the interval point at the end and the end vertex both";
  // An interval that doesn't divide the length leaves a shorter rest: 4 and 8 are stations, and
  // the end at 10 comes only from its vertex.
  EXPECT_THAT(Plan(ComputeOffsetPoints(*line, 0, 0, 4, false)),
              ElementsAre(std::pair(4.0, 0.0), std::pair(8.0, 0.0), std::pair(0.0, 0.0), std::pair(10.0, 0.0)));
  // A negative offset goes to the left, which is north of an east-going line, hence y = 3.
  EXPECT_THAT(Plan(ComputeOffsetPoints(*line, -3, 0, 0, true)), ElementsAre(std::pair(0.0, 3.0), std::pair(10.0, 3.0)))
      << "vertices only works with an interval of 0";
  EXPECT_THAT(ComputeOffsetPoints(*line, 2, 0, 0, false), ::testing::SizeIs(2)) << "no interval stations";
  // The count may be higher than the number of points made. With an offset, each vertex is
  // reckoned as three points: 2 stations + 2 vertices x 3 = 8, though the same line gives 4 points
  // above. With an offset of 0 a vertex counts once, so the next line expects 2 + 2 = 4.
  EXPECT_EQ(CountOffsetPoints(*line, 2, 5, false), 2 + 2 * 3.0);
  EXPECT_EQ(CountOffsetPoints(*line, 0, 5, false), 2 + 2.0);
  // An arc: the offset points lie on the concentric arc.
  const CLocation centre(1000, 2000);
  // One offset to each side. The test accepts either concentric radius, 46 or 54 for -4 and 44 or
  // 56 for 6, so it proves the distance from the arc but not the side.
  for (double offset : {-4.0, 6.0}) {
    const auto points = ComputeOffsetPoints(*Arc(centre, 50, 0.2, 1.4), offset, 0, 7, false);
    ASSERT_FALSE(points.empty());
    for (const CLocation& p : points) {
      const double radius = std::hypot(p.x - centre.x, p.y - centre.y);
      EXPECT_TRUE(std::abs(radius - (50 - offset)) < 1e-9 || std::abs(radius - (50 + offset)) < 1e-9) << radius;
    }
  }
}

TEST(OffsetPoints, TheCornerOfTwoOffsetSidesIsWhereTheOffsetLinesMeet) {
  // North along x = 0, then east along y = 10; offset 2 to the right: x = 2 and y = 8 meet at (2, 8).
  const auto points = ComputeOffsetPoints(*Line({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}}), 2, 0, 0, true);
  // Checks only that the meeting point is among the results; how many other points there are, and
  // in which order, is left open.
  EXPECT_THAT(Plan(points), ::testing::Contains(std::pair(2.0, 8.0)));
}

// ---- the modes in the screen ----

class BatchModesTest : public PointCreationTest {
 protected:
  // Runs after the base constructor has reset the choice, so this setting stands for the test. The
  // scripted steps below contain no answer to an elevation question.
  BatchModesTest() { ThePointElevationChoice() = {PointElevationChoice::kNone, kNullValue, true}; }
  // Needs an open site. Each vertex becomes a job point of its own, even where two lines meet at
  // the same place, and the record returned lets a test name the line.
  CPolyRecord* SurveyLine(std::initializer_list<CLocation> vertices) {
    int32_t layer = -1;
    document->GetSurveyLayerId(true, layer);
    CPolyRecord* record = document->NewLine(kLinesSurvey);
    for (const CLocation& v : vertices) AppendPointToLine(document->AddPoint(layer, v, CString(), CString()), record, *document);
    return record;
  }
};

// Picks the lines tapped in the line selection open now and confirms it.
void ChooseLines(CFSModeDlg& dialog, std::vector<CLocation> taps, int scope, std::function<void()> checks = {}) {
  // A mode that takes several lines opens the first kind of selection, a mode that takes one line
  // the second. The scope is set only on the first kind; for a single line the argument has no
  // effect.
  auto* selection = dynamic_cast<CFSSelectMultipleTempLinesMode*>(dialog.GetController()->CurrentMode());
  auto* one = dynamic_cast<CFSSelectTempLineMode*>(dialog.GetController()->CurrentMode());
  ASSERT_TRUE(selection || one);
  if (selection) selection->SetSelectionScope(scope);
  // The message carries the address of the loop's copy of the tap. That works because the message
  // is sent and handled before the call returns; a posted one would be read after the copy is
  // gone.
  for (CLocation tap : taps) dialog.SendModeMessage(kModeCodeTap, reinterpret_cast<std::intptr_t>(&tap));
  if (checks) checks();
  dialog.SendModeMessage(kModeCodeOk, 0);
}

TEST_F(BatchModesTest, TooManyPointsAreRefusedBeforeAnyIsMade) {
  ASSERT_TRUE(opened);
  SurveyLine({{0, 0, 1}, {10000, 0, 1}});
  struct Case {
    const char* what;
    bool byDistance;
    int count;
    double distance;
    std::size_t points;  // 0: refused
  };
  // Points are parts + 1, so 99,999 parts are the last count accepted and 100,000 parts the first
  // refused. By distance, 10,000 m / 0.0002 m is 50 million parts.
  const Case cases[] = {
      {"two billion parts", false, 2000000000, 0, 0},
      {"0.2 mm on 10 km", true, 2, 0.0002, 0},
      {"exactly 100,000 points", false, 99999, 0, 100000},
      {"100,001 points", false, 100000, 0, 0},
  };
  CFSPointCreationModeDlgs dialog;
  std::vector<std::string> wrong;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSSubdivideLineMode::kModeId); });
  driver.Then([&](DialogDriver&) { ChooseLines(dialog, {{5000, 0.1}}, 1); });
  // One answer for each of the three refused cases; the accepted case must bring up no message
  // box. The number of texts is checked at the end.
  driver.AnswerMessageBoxes({IDOK, IDOK, IDOK}).Then([&](DialogDriver& d) {
    auto* mode = Current<CFSSubdivideLineMode>(dialog);
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(mode->Lines().size(), 1u);
    EXPECT_EQ(mode->Scope(), 1) << "the scope chosen in the selection";
    for (const Case& c : cases) {
      // The option changes while the values of the case before are still set. The count of 2 in
      // the second case keeps the switch back to parts small; with two billion left there, that
      // switch alone would go over the limit once more.
      mode->SetOption(c.byDistance);
      mode->SetValues(c.count, c.distance);
      const std::size_t objects = static_cast<std::size_t>(mode->MapObjects().GetSize());
      const bool ok = mode->KeyBar()->IsOkKeyShown() != FALSE;
      // A refused case must leave nothing behind: no points, no map objects and no OK key. An
      // accepted one must have its full number of points and the key.
      if (mode->Points().size() != c.points || (c.points == 0 && (objects != 0 || ok)) || (c.points > 0 && !ok))
        wrong.push_back(c.what);
    }
    PressCancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_THAT(wrong, IsEmpty());
  ASSERT_EQ(driver.messageBoxTexts().size(), 3u);
  // The third text belongs to the last case, and names both the points wanted and the limit.
  // Neither number contains the other, so both checks are needed.
  EXPECT_THAT(driver.messageBoxTexts()[2].ToUtf8(), ::testing::HasSubstr("100001"));
  EXPECT_THAT(driver.messageBoxTexts()[2].ToUtf8(), ::testing::HasSubstr("100000"));
}

// With one part each, the three lines give their ends only: 0 and 10, 10 and 20, 20 and 30. The
// two points at 10 are equal in height and become one; those at 20 have elevations 1 and 5 and
// stay apart. Six computed points thus become five stored.
TEST_F(BatchModesTest, SubdividedLinesStoreASharedEndOnceAndAnEqualPlaceAtAnotherHeightTwice) {
  ASSERT_TRUE(opened);
  SurveyLine({{0, 0, 1}, {10, 0, 1}});
  SurveyLine({{10, 0, 1}, {20, 0, 1}});
  SurveyLine({{20, 0, 5}, {30, 0, 5}});
  CFSPointCreationModeDlgs dialog;
  bool pushedAgain = false;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSSubdivideLineMode::kModeId); });
  driver.Then([&](DialogDriver&) { ChooseLines(dialog, {{5, 0.1}, {15, 0.1}, {25, 0.1}}, 1); });
  driver.Then([&](DialogDriver&) {
    auto* mode = Current<CFSSubdivideLineMode>(dialog);
    ASSERT_NE(mode, nullptr);
    mode->SetValues(1, 0);
    EXPECT_EQ(mode->Points().size(), 6u);
    // Posted, not sent, so that this step has returned before the name dialog opens and the next
    // step can answer it.
    Post(dialog, kModeCodeOk);
  });
  // Only the first name is typed; the rest count up from it.
  AnswerName(u"D1");
  driver.Then([&](DialogDriver& d) {
    pushedAgain = Current<CFSSelectMultipleTempLinesMode>(dialog) != nullptr;
    PressCancel(d);
  });
  RunDialog(dialog);
  EXPECT_TRUE(pushedAgain) << "the next lines are picked";
  EXPECT_THAT(StakeoutNames(), ElementsAre("D1", "D2", "D3", "D4", "D5"));
  // Index 3 is D4, the start of the third line at x = 20; index 2 is D3, the end of the second
  // line at the same place. A comparison by plan position alone would have lost D4.
  EXPECT_DOUBLE_EQ(StakeoutPosition(3).z, 5.0);
  EXPECT_DOUBLE_EQ(StakeoutPosition(2).z, 1.0);
}

TEST_F(BatchModesTest, TheLineSelectionsReverseHoldTwiceAndUndoTheLast) {
  ASSERT_TRUE(opened);
  SurveyLine({{0, 0, 1}, {10, 0, 1}});
  CFSPointCreationModeDlgs dialog;
  std::vector<double> startX;
  std::size_t held = 0, afterUndo = 0;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSSubdivideLineMode::kModeId); });
  driver.Then([&](DialogDriver&) {
    auto* selection = Current<CFSSelectMultipleTempLinesMode>(dialog);
    ASSERT_NE(selection, nullptr);
    selection->SetSelectionScope(1);
    Tap(dialog, {5, 0.1});
    Tap(dialog, {5, 0.1});
    held = selection->Lines()->size();
    selection->UndoLast();
    afterUndo = selection->Lines()->size();
    dialog.SendModeMessage(kModeCodeRequestSwitch, CFSOffsetPointsMode::kModeId);
  });
  driver.Then([&](DialogDriver&) {
    auto* one = Current<CFSSelectTempLineMode>(dialog);
    ASSERT_NE(one, nullptr);
    Tap(dialog, {5, 0.1});
    ASSERT_NE(one->Line(), nullptr);
    // The start is read before each reversal, which gives 0, 10, 0. The third reversal comes after
    // the last read, so the line is handed over running from x = 10 to x = 0.
    for (int i = 0; i < 3; ++i) {
      CLocation start;
      one->Line()->GetStartPoint(start);
      startX.push_back(start.x);
      one->Reverse();
    }
    dialog.SendModeMessage(kModeCodeOk, 0);
  });
  driver.Then([&](DialogDriver& d) {
    auto* offsets = Current<CFSOffsetPointsMode>(dialog);
    ASSERT_NE(offsets, nullptr);
    ASSERT_NE(offsets->Line(), nullptr) << "the chosen line came back";
    // The interval is the first value and the offset the second.
    offsets->SetValues(0, 2);
    EXPECT_THAT(offsets->Points(), IsEmpty()) << "an interval of 0 with the interval option: no preview";
    EXPECT_FALSE(offsets->KeyBar()->IsOkKeyShown());
    offsets->SetOption(true);
    // Going west, the right-hand side is north, so an offset of 2 gives y = 2, and the start at x
    // = 10 comes first.
    EXPECT_THAT(Plan(offsets->Points()), ElementsAre(std::pair(10.0, 2.0), std::pair(0.0, 2.0)))
        << "the reversed line, vertices only";
    EXPECT_TRUE(offsets->KeyBar()->IsOkKeyShown());
    offsets->SetOption(false);
    // The limit is judged by the higher count: 50,000 stations + 2 vertices x 3 = 50,006, still
    // below 100,000.
    offsets->SetValues(0.0002, 2);
    EXPECT_EQ(offsets->Points().size(), 50002u) << "10 m at 0.2 mm: 50,000 stations and two vertices, within the limit";
    PressCancel(d);
  });
  RunDialog(dialog);
  EXPECT_EQ(held, 2u) << "a line tapped twice is held twice";
  EXPECT_EQ(afterUndo, 1u);
  EXPECT_THAT(startX, ElementsAre(0.0, 10.0, 0.0));
}

// What the screen shows, a line a text.
std::vector<std::string> ScreenLines() {
  std::vector<std::string> lines;
  for (const std::u16string& line : ui::ScreenTextLines()) lines.push_back(CString(line).ToUtf8());
  return lines;
}

// Back from the line selection, the offset points' screen names itself and its two values, the
// interval first; the keys go to the interval at once, and Next is offered as soon as the values
// make points, without a tap on a field or a change of the offset.
TEST_F(BatchModesTest, OffsetPointsAskTheIntervalFirstAndOfferNextOnceItIsTyped) {
  ASSERT_TRUE(opened);
  SurveyLine({{0, 0, 1}, {10, 0, 1}});
  CFSPointCreationModeDlgs dialog;
  std::vector<std::string> shown;
  std::string title;
  // Both flags start at the opposite of what is expected, so the test fails if the step that sets
  // them never runs.
  bool okBefore = true, okAfter = false;
  std::size_t points = 0;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSOffsetPointsMode::kModeId); });
  driver.Then([&](DialogDriver&) {
    ASSERT_NE(Current<CFSSelectTempLineMode>(dialog), nullptr);
    Tap(dialog, {5, 0.1});
    dialog.SendModeMessage(kModeCodeOk, 0);
  });
  driver.Then([&](DialogDriver& d) {
    auto* offsets = Current<CFSOffsetPointsMode>(dialog);
    ASSERT_NE(offsets, nullptr);
    // Taken while the screen is up; the texts are looked at after the dialog has closed.
    shown = ScreenLines();
    title = offsets->GetPromptText().ToUtf8();
    okBefore = offsets->KeyBar()->IsOkKeyShown() != FALSE;
    // No field is tapped first, so the digits reach the interval only if it already has the focus.
    d.Type(u"2.5");
    d.Press(VK_RETURN);
    d.Pump();
    okAfter = offsets->KeyBar()->IsOkKeyShown() != FALSE;
    points = offsets->Points().size();
    PressCancel(d);
  });
  RunDialog(dialog);
  const auto showsText = [&](const std::string& text) {
    return std::any_of(shown.begin(), shown.end(), [&](const std::string& line) { return line.find(text) == 0; });
  };
  EXPECT_EQ(title, "Points at offsets from a line");
  EXPECT_TRUE(showsText("Interval:")) << ::testing::PrintToString(shown);
  EXPECT_TRUE(showsText("Offset:")) << ::testing::PrintToString(shown);
  EXPECT_FALSE(okBefore) << "an interval of 0 makes no points";
  EXPECT_TRUE(okAfter) << "the interval typed makes the points";
  EXPECT_EQ(points, 6u) << "at 2.5, 5 and 7.5 and the two vertices, and the end again as a station";
}

// The line list open now: the row of the line of that name tapped (checked or chosen).
void TapListRow(DialogDriver& d, marvek::TestClock& clock, const char* name) {
  // FromHandlePermanent finds only windows that already have a C++ object and otherwise gives
  // null, so another dialog or none at all ends in the assertion.
  auto* list = dynamic_cast<CFSLineSelectionDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
  ASSERT_NE(list, nullptr) << "the line list is open";
  for (int row = 0; row < list->m_list.GetItemCount(); ++row) {
    if (list->m_list.GetItemText(row, 0).ToUtf8() != name) continue;
    // Moves the test clock on, so that taps on rows one after the other aren't taken together as a
    // double tap.
    clock.Advance(1000);
    RECT r{};
    // Aims just inside the left edge of the label, at half the row's height. The item's own
    // rectangle is used, so the tap doesn't depend on the order of the rows.
    list->m_list.GetItemRect(row, &r, LVIR_LABEL);
    d.TapAt(list->m_list.GetSafeHwnd(), r.left + 4, (r.top + r.bottom) / 2);
    d.Pump();
    return;
  }
  ADD_FAILURE() << name << " is not listed";
}

// The key-in dialog open now: a line through the two job points tapped, confirmed.
void KeyInLine(DialogDriver& d, CLocation from, CLocation to) {
  // Both positions must be those of points the pick source offers, such as A and B in the test
  // below.
  auto* define = dynamic_cast<CFSDefineLineSegDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
  ASSERT_NE(define, nullptr) << "the key-in dialog is open";
  define->OnMapTap(0, from);
  define->OnMapTap(0, to);
  d.Press(VK_RETURN);
}

// A missing line gives kNullValue, not 0; otherwise it would pass for a line that starts at y = 0,
// as ROW does.
double StartY(const CPolyAlignment* line) {
  CLocation start(0, kNullValue);
  if (line) line->GetStartPoint(start);
  return start.y;
}

// The three lines start at different heights on the map, ROW at y = 0, EDGE at 20 and the keyed
// line at 50, so the start's y tells which line is held.
TEST_F(BatchModesTest, TheLineSelectionsTakeNamedLinesFromTheListAndLinesKeyedIn) {
  ASSERT_TRUE(opened);
  SurveyLine({{0, 0, 1}, {10, 0, 1}})->SetName(u"ROW");
  SurveyLine({{0, 20, 1}, {10, 20, 1}})->SetName(u"EDGE");
  marvek::testing::FakePickSource source;
  source.AddJobPoint(u"A", {0, 50, 2});
  source.AddJobPoint(u"B", {30, 50, 2});
  // The source is a local object, so the one before it is put back once the dialog has closed and
  // before this function returns.
  modes::CPickSource* sourceBefore = modes::SetPickSource(&source);
  CFSPointCreationModeDlgs dialog;
  CString preselected;
  double fromList = 0, keyed = 0;
  bool listAtSegments = true, listAtWholeLines = false;
  std::vector<std::vector<double>> held;
  // Gives the starts in the order held, and an empty list when another mode is current.
  auto heldStarts = [&dialog] {
    std::vector<double> starts;
    if (auto* several = Current<CFSSelectMultipleTempLinesMode>(dialog))
      for (const auto& line : *several->Lines()) starts.push_back(StartY(line.Get()));
    return starts;
  };
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSOffsetPointsMode::kModeId); });
  driver.Then([&](DialogDriver&) {
    ASSERT_NE(Current<CFSSelectTempLineMode>(dialog), nullptr);
    Tap(dialog, {5, 0.1});
    Post(dialog, CFSEndMidPointSelectionBaseMode::kCommandList);
  });
  driver.Then([&](DialogDriver& d) {
    // Read before any row is tapped, since a tap changes the choice.
    if (auto* list = dynamic_cast<CFSLineSelectionDlg*>(CWnd::FromHandlePermanent(d.Dialog())))
      preselected = list->m_list.GetPreselectedName();
    TapListRow(d, clock, "EDGE");
    d.Press(VK_RETURN);
  });
  driver.Then([&](DialogDriver&) {
    fromList = StartY(Current<CFSSelectTempLineMode>(dialog)->Line());
    Post(dialog, CFSEndMidPointSelectionBaseMode::kCommandKeyIn);
  });
  driver.Then([](DialogDriver& d) { KeyInLine(d, {0, 50}, {30, 50}); });
  driver.Then([&](DialogDriver&) {
    auto* one = Current<CFSSelectTempLineMode>(dialog);
    keyed = StartY(one->Line());
    EXPECT_TRUE(one->KeyBar()->IsOkKeyShown());
    dialog.SendModeMessage(kModeCodeRequestSwitch, CFSSubdivideLineMode::kModeId);
  });
  driver.Then([&](DialogDriver&) {
    auto* several = Current<CFSSelectMultipleTempLinesMode>(dialog);
    ASSERT_NE(several, nullptr);
    several->SetSelectionScope(0);
    listAtSegments = several->HasListButton();
    // Sent, not posted, to show that the command does nothing at this scope: a list opened here
    // would be modal and would hold up the lines that follow.
    dialog.SendModeMessage(CFSEndMidPointSelectionBaseMode::kCommandList, 0);  // segments: no list
    several->SetSelectionScope(1);
    listAtWholeLines = several->HasListButton();
    Post(dialog, CFSEndMidPointSelectionBaseMode::kCommandList);
  });
  driver.Then([&](DialogDriver& d) {
    TapListRow(d, clock, "ROW");
    TapListRow(d, clock, "EDGE");
    d.Press(VK_RETURN);
  });
  driver.Then([&](DialogDriver&) {
    // Kept after each change and compared at the end: first both lines from the list, then EDGE
    // alone, then EDGE with the keyed line.
    held.push_back(heldStarts());
    Post(dialog, CFSEndMidPointSelectionBaseMode::kCommandList);
  });
  driver.Then([&](DialogDriver& d) {
    TapListRow(d, clock, "ROW");  // checked: unchecked now
    d.Press(VK_RETURN);
  });
  driver.Then([&](DialogDriver&) {
    held.push_back(heldStarts());
    Post(dialog, CFSEndMidPointSelectionBaseMode::kCommandKeyIn);
  });
  driver.Then([](DialogDriver& d) { KeyInLine(d, {0, 50}, {30, 50}); });
  driver.Then([&](DialogDriver& d) {
    held.push_back(heldStarts());
    PressCancel(d);
  });
  RunDialog(dialog);
  modes::SetPickSource(sourceBefore);
  EXPECT_EQ(preselected, CString(u"ROW")) << "the line held preselected";
  EXPECT_DOUBLE_EQ(fromList, 20) << "EDGE from the list";
  EXPECT_DOUBLE_EQ(keyed, 50) << "the keyed line";
  EXPECT_FALSE(listAtSegments);
  EXPECT_TRUE(listAtWholeLines);
  ASSERT_EQ(held.size(), 3u);
  // The order of two lines confirmed together isn't fixed here. The last check does fix it, as a
  // keyed line has to come after those already held.
  EXPECT_THAT(held[0], ::testing::UnorderedElementsAre(0.0, 20.0));
  EXPECT_THAT(held[1], ElementsAre(20.0)) << "ROW unchecked: taken off";
  EXPECT_THAT(held[2], ElementsAre(20.0, 50.0)) << "the keyed line appended";
}

}  // namespace
}  // namespace marvek::compute::testing
