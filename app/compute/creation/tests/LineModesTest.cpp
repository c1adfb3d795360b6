// The end-point and mid-point modes on survey lines of the site: what a tap takes by the scope,
// locations stored once, a closed line's vertices once, a segment tapped twice taken once, and
// mid points at half the length.

#include "app/compute/creation/LineModes.h"

#include <gmock/gmock.h>

#include "app/compute/creation/tests/CreationTestSupport.h"
#include "app/modes/pickers/PickLists.h"
#include "app/sitedata/records/PolyRecord.h"

namespace marvek::compute::testing {
namespace {

using ::testing::IsEmpty;
using ui::DialogDriver;

// Runs the end-point and mid-point modes on two survey lines the constructor builds: ROW, open
// along the x axis, and SQUARE, closed. Steps queued on the driver tap near a line, read the
// mode's selection and press OK or Cancel once RunDialog plays them; stored points are then
// compared with the known vertices. The tests count on these coordinates, so a change to either
// line changes the expected values throughout. Design arcs are loaded by the last test alone.
class LineModesTest : public PointCreationTest {
 protected:
  LineModesTest() {
    ThePointElevationChoice() = {PointElevationChoice::kNone, kNullValue, true};
    int32_t layer = -1;
    document->GetSurveyLayerId(true, layer);
    auto line = [&](std::initializer_list<CLocation> vertices, bool closed) {
      CPolyRecord* record = document->NewLine(kLinesSurvey);
      record->SetName(closed ? u"SQUARE" : u"ROW");
      for (const CLocation& v : vertices) AppendPointToLine(document->AddPoint(layer, v, CString(), CString()), record, *document);
      if (closed) CloseLine(record);
    };
    line({{0, 0, 1}, {10, 0, 2}, {20, 0, 3}, {30, 0, 4}, {40, 0, 5}}, false);
    line({{100, 100, 7}, {120, 100, 7}, {120, 120, 7}, {100, 120, 7}}, true);
  }
};

// One row of the table: the mode to switch to, scope 0 for the segment under the tap or 1 for the
// whole line, the selection size after the taps and the points expected, in the order they are
// stored.
struct LineCase {
  const char* what;
  int modeId;
  int scope;
  std::vector<CLocation> taps;
  std::size_t selected;
  std::vector<CLocation> stored;
};

TEST_F(LineModesTest, WhatATapTakesAndWhatIsStored) {
  ASSERT_TRUE(opened);
  // Half of ROW's 40 m falls on its vertex at (20, 0). Half of SQUARE's 80 m, the closing side
  // included, falls on (120, 120). Two adjacent segments have four ends but three locations, so
  // three points are stored.
  const std::vector<LineCase> cases = {
      {"a segment: its two ends", 4146, 0, {{15, 0.1}}, 1, {{10, 0, 2}, {20, 0, 3}}},
      {"two adjacent segments: the shared vertex once", 4146, 0, {{5, 0.1}, {15, 0.1}}, 2,
       {{0, 0, 1}, {10, 0, 2}, {20, 0, 3}}},
      {"a segment tapped twice: taken once", 4146, 0, {{15, 0.1}, {16, -0.1}}, 1, {{10, 0, 2}, {20, 0, 3}}},
      {"the whole line: every vertex", 4146, 1, {{15, 0.1}}, 1,
       {{0, 0, 1}, {10, 0, 2}, {20, 0, 3}, {30, 0, 4}, {40, 0, 5}}},
      {"a closed line: each vertex once", 4146, 1, {{110, 100.1}}, 1,
       {{100, 100, 7}, {120, 100, 7}, {120, 120, 7}, {100, 120, 7}}},
      {"mid point of the whole line", 4148, 1, {{15, 0.1}}, 1, {{20, 0, 3}}},
      {"mid points of two segments", 4148, 0, {{5, 0.1}, {35, 0.1}}, 2, {{5, 0}, {35, 0}}},
      {"mid point of a closed line", 4148, 1, {{110, 100.1}}, 1, {{120, 120, 7}}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    CFSPointCreationModeDlgs dialog;
    // The cases share one document, so the points of a case are found from this index on.
    const INT_PTR before = document->GetStakeoutPoints().GetSize();
    std::size_t selected = 0;
    driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, c.modeId); });
    driver.Then([&](DialogDriver&) {
      auto* mode = Current<CFSEndMidPointSelectionBaseMode>(dialog);
      ASSERT_NE(mode, nullptr);
      mode->SetSelectionScope(c.scope);
      for (const CLocation& tap : c.taps) Tap(dialog, tap);
      // Has to be read before the OK, because storing empties the selection.
      selected = mode->Selection().size();
      // Posted so that this step can end before the name dialog opens. One name is answered
      // however many points are stored.
      Post(dialog, kModeCodeOk);
    });
    AnswerName(u"");  // the free name offered
    driver.Then([&](DialogDriver& d) {
      auto* mode = Current<CFSEndMidPointSelectionBaseMode>(dialog);
      ASSERT_NE(mode, nullptr);
      EXPECT_THAT(mode->Selection(), IsEmpty()) << "a store empties the selection";
      PressCancel(d);
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_EQ(selected, c.selected);
    const INT_PTR count = document->GetStakeoutPoints().GetSize() - before;
    // Stops here on a wrong count, so the loop below does not read past the stored points.
    ASSERT_EQ(count, static_cast<INT_PTR>(c.stored.size()));
    for (std::size_t i = 0; i < c.stored.size(); ++i) {
      const CLocation at = StakeoutPosition(before + static_cast<INT_PTR>(i));
      EXPECT_NEAR(at.x, c.stored[i].x, 1e-9) << i;
      EXPECT_NEAR(at.y, c.stored[i].y, 1e-9) << i;
      // Elevations are compared where the case gives a valid one; the mid points of single
      // segments give x and y alone.
      if (IsValidValue(c.stored[i].z)) { EXPECT_NEAR(at.z, c.stored[i].z, 1e-9) << i; }
    }
  }
}

TEST_F(LineModesTest, ATapAwayFromLinesSelectsNothingAndUndoTakesTheLastLine) {
  ASSERT_TRUE(opened);
  CFSPointCreationModeDlgs dialog;
  std::vector<std::size_t> sizes;
  // Starts as true, so the test also fails if the step that reads it never gets that far.
  bool okAtEnd = true;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSMidPointLineArcMode::kModeId); });
  driver.Then([&](DialogDriver& d) {
    auto* mode = Current<CFSMidPointLineArcMode>(dialog);
    ASSERT_NE(mode, nullptr);
    // Nothing lies near (500, 500), so the selection stays empty and the next two taps start from
    // zero.
    Tap(dialog, {500, 500});
    sizes.push_back(mode->Selection().size());
    Tap(dialog, {5, 0.1});
    Tap(dialog, {25, 0.1});
    sizes.push_back(mode->MidPoints().size());
    // Takes back the tap at x = 25 and leaves the middle of the first segment, x = 5. The second
    // undo empties the selection, and the OK key must go with it.
    mode->UndoLast();
    sizes.push_back(mode->MidPoints().size());
    EXPECT_NEAR(mode->MidPoints()[0].x, 5.0, 1e-9);
    mode->UndoLast();
    sizes.push_back(mode->Selection().size());
    okAtEnd = mode->KeyBar()->IsOkKeyShown() != FALSE;
    PressCancel(d);
  });
  // Nothing was stored, so Cancel ends the dialog with IDCANCEL; after a store the same key gives
  // IDOK.
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_THAT(sizes, ::testing::ElementsAre(0u, 2u, 1u, 0u));
  EXPECT_FALSE(okAtEnd);
}

TEST_F(LineModesTest, TheListChecksTheSelectedLinesAddsTheCheckedAndRemovesTheUnchecked) {
  ASSERT_TRUE(opened);
  CFSPointCreationModeDlgs dialog;
  std::vector<std::size_t> sizes;
  std::vector<std::vector<std::string>> kinds;
  auto tapRow = [this, &kinds](DialogDriver& d, int row) {
    // The cast gives null when the dialog in front is not the line list, which ends the helper
    // before it touches a row.
    auto* list = dynamic_cast<CFSLineSelectionDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(list, nullptr);
    std::vector<std::string> shown;
    for (int i = 0; i < list->m_list.GetItemCount(); ++i) shown.push_back(list->m_list.GetItemText(i, 1).ToUtf8());
    kinds.push_back(shown);
    // Moves the clock on by a second, so that taps on two rows do not follow each other closely in
    // time.
    clock.Advance(1000);
    RECT r{};
    list->m_list.GetItemRect(row, &r, LVIR_LABEL);
    d.TapAt(list->m_list.GetSafeHwnd(), r.left + 4, (r.top + r.bottom) / 2);
    // Lets the list work through the tap before the caller goes on to the next row.
    d.Pump();
  };
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSEndPointsLineArcMode::kModeId); });
  driver.Then([&](DialogDriver&) {
    auto* mode = Current<CFSEndPointsLineArcMode>(dialog);
    ASSERT_NE(mode, nullptr);
    dialog.SendModeMessage(CFSEndMidPointSelectionBaseMode::kCommandList, 0);  // segments: no list
    sizes.push_back(mode->Selection().size());
    mode->SetSelectionScope(1);
    Tap(dialog, {15, 0.1});  // ROW by a tap
    // Posted because the list is a dialog of its own, and the next queued step has to act inside
    // it.
    Post(dialog, CFSEndMidPointSelectionBaseMode::kCommandList);
  });
  // ROW comes in checked from the tap and SQUARE unchecked. Toggling both swaps them whichever row
  // comes first, so one line is selected at the end.
  driver.Then([&](DialogDriver& d) {
    tapRow(d, 0);
    tapRow(d, 1);  // both rows toggled: one on, one off
    d.Press(VK_RETURN);
  });
  driver.Then([&](DialogDriver& d) {
    auto* mode = Current<CFSEndPointsLineArcMode>(dialog);
    ASSERT_NE(mode, nullptr);
    sizes.push_back(mode->Selection().size());
    PressCancel(d);
  });
  RunDialog(dialog);
  // Both steps must have added their size before the elements are read.
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0], 0u);
  EXPECT_EQ(sizes[1], 1u) << "one line checked, the other unchecked";
  ASSERT_FALSE(kinds.empty());
  EXPECT_THAT(kinds[0], ::testing::Each(std::string("Survey line")));
}

TEST_F(LineModesTest, MidPointsOfDesignArcsAndOfBulgedSegmentsLieAtTheirMiddles) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  ASSERT_TRUE(opened);
  // The rows give feet and the map is in metres, so coordinates are multiplied by the length of
  // the international foot.
  constexpr double kFoot = 0.3048;
  std::vector<std::vector<double>> rows;
  ASSERT_TRUE(LoadArcDesign(rows));
  ASSERT_EQ(rows.size(), 5u);
  CFSPointCreationModeDlgs dialog;
  // Collects the misses instead of stopping at the first, so one run reports all the rows that are
  // off.
  std::vector<std::string> misses;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, CFSMidPointLineArcMode::kModeId); });
  driver.Then([&](DialogDriver& d) {
    auto* mode = Current<CFSMidPointLineArcMode>(dialog);
    ASSERT_NE(mode, nullptr);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // The two arcs whole, the bulges of the polylines as the segment under the tap.
      mode->SetSelectionScope(i < 2 ? 1 : 0);
      // The expected middle serves as the tap too: it lies on the arc, so it picks the right
      // element and is then the value to compare with.
      const CLocation tap(rows[i][0] * kFoot, rows[i][1] * kFoot);
      Tap(dialog, tap);
      // Earlier mid points stay when the scope changes, so after row i there must be i + 1 of them
      // and the newest is the last.
      if (mode->MidPoints().size() != i + 1) {
        misses.push_back("no line at row " + std::to_string(i));
        continue;
      }
      const CLocation& middle = mode->MidPoints().back();
      // A drawing arc becomes an arc segment through its end points (degrees in the file):
      // its middle comes within a few nanometres; the bulges' within one.
      const double tolerance = i < 2 ? 5e-9 : 1e-9;
      if (std::abs(middle.x - tap.x) > tolerance || std::abs(middle.y - tap.y) > tolerance)
        misses.push_back("row " + std::to_string(i) + " off by " + std::to_string(Distance2D(middle, tap) * 1e9) + " nm");
    }
    PressCancel(d);
  });
  RunDialog(dialog);
  EXPECT_THAT(misses, IsEmpty());
}

}  // namespace
}  // namespace marvek::compute::testing
