/*
 * Tests the measuring grid laid over a vertical plane, working up from single rows through the
 * arithmetic of columns and rows to whole tables. The table tests use one grid of 5 columns by 3
 * rows, so a cell number reads as row * 5 + column and runs from 0 to 14, bottom row first. A
 * table is built before its cells are recorded, closed or marked as targets, and each of these
 * states changes which cell the search offers next. Growable tables start with the bottom row open
 * and open more as cells succeed. The last two tests cover painting and reading from a second
 * thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/modes/grids/MapGridTable.h"
#include "app/view/ViewTransform.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/RecordingDc.h"

namespace {

using Runs = std::vector<MapGridRowSection>;

// Runs hold inclusive first and last positions, and neighbouring runs must have become one.
// Without cell 5 the nine cells read {0, 4} and {6, 9}; adding 5 bridges them to {0, 9}, and
// removing it splits the run again.
TEST(MapGridRowTest, AddingAndRemovingKeepsRunsSortedAndMerged) {
  CMapGridRow row(10);
  for (int p : {0, 1, 2, 3, 4, 6, 7, 8, 9}) ASSERT_TRUE(row.Add(kGridMeasured, p));
  EXPECT_EQ(row.GetRuns(kGridMeasured), (Runs{{0, 4}, {6, 9}}));
  EXPECT_TRUE(row.Add(kGridMeasured, 5));
  EXPECT_EQ(row.GetRuns(kGridMeasured), (Runs{{0, 9}}));
  EXPECT_EQ(row.GetCount(kGridMeasured), 10);
  EXPECT_TRUE(row.Remove(kGridMeasured, 5));
  EXPECT_EQ(row.GetRuns(kGridMeasured), (Runs{{0, 4}, {6, 9}}));
  EXPECT_EQ(row.GetCount(kGridMeasured), 9);
  // Shortening at either end, deleting a one-cell run, and what fails.
  EXPECT_TRUE(row.Remove(kGridMeasured, 0));
  EXPECT_TRUE(row.Remove(kGridMeasured, 9));
  EXPECT_EQ(row.GetRuns(kGridMeasured), (Runs{{1, 4}, {6, 8}}));
  // Cell 5 is already out, cell 3 is already in, and 10 and -1 lie outside positions 0 to 9. These
  // refusals must leave the count alone: nine cells less the two end cells gives the 7 expected
  // below.
  EXPECT_FALSE(row.Remove(kGridMeasured, 5));
  EXPECT_FALSE(row.Add(kGridMeasured, 3));
  EXPECT_FALSE(row.Add(kGridMeasured, 10));
  EXPECT_FALSE(row.Add(kGridMeasured, -1));
  EXPECT_TRUE(row.Add(kGridTarget, 5));
  EXPECT_TRUE(row.Remove(kGridTarget, 5));
  EXPECT_TRUE(row.GetRuns(kGridTarget).empty());
  EXPECT_EQ(row.GetCount(kGridMeasured), 7);
  // Sets are independent; a new run goes in order.
  EXPECT_TRUE(row.Add(kGridFailed, 7));
  EXPECT_TRUE(row.Add(kGridFailed, 2));
  EXPECT_EQ(row.GetRuns(kGridFailed), (Runs{{2, 2}, {7, 7}}));
}

TEST(MapGridRowTest, PrefixesCountOnlyNewCells) {
  CMapGridRow row(6);
  int added = 0;
  EXPECT_TRUE(row.AddPrefix(kGridClosed, 2, added));
  EXPECT_EQ(added, 3);
  EXPECT_TRUE(row.Add(kGridClosed, 4));
  // The prefix end is inclusive, so this covers six cells. Cells 0, 1, 2 and 4 are there already,
  // which leaves 3 and 5 as the two that `added` reports.
  EXPECT_TRUE(row.AddPrefix(kGridClosed, 5, added));
  EXPECT_EQ(added, 2);
  EXPECT_EQ(row.GetRuns(kGridClosed), (Runs{{0, 5}}));
  EXPECT_EQ(row.GetCount(kGridClosed), 6);
  // Position 5 is the last in a row of six. A row without cells has no valid position, so even a
  // prefix ending at 0 is refused.
  EXPECT_FALSE(row.AddPrefix(kGridClosed, 6, added));
  CMapGridRow none(0);
  EXPECT_FALSE(none.AddPrefix(kGridClosed, 0, added));
}

TEST(MapGridTableBuilderTest, CellCounts) {
  struct Case {
    double length;
    double size;
    int count;
  };
  // An excess of 0.00005 opens no further cell but 0.1 does: 10.00005 / 2 stays at 5, while 10.1 /
  // 2 goes up to 6. Zero and negative lengths still give one cell.
  for (const Case t : {Case{10.00005, 2.0, 5}, Case{10.1, 2.0, 6}, Case{0.0, 2.0, 1}, Case{10.0, 2.0, 5},
                       Case{9.99995, 2.0, 5}, Case{-3.0, 2.0, 1}})
    EXPECT_EQ(CMapGridTableBuilder::CellCount(t.length, t.size), t.count) << t.length;
}

TEST(MapGridTableBuilderTest, SetupSnapsTheFarSidesAndChecksTheGrid) {
  CMapGridTableBuilder builder;
  Extents2D box;
  // The order is top, bottom, left, right, so the box is 9 wide and 5 high.
  box.Set(5.0, 0.0, 0.0, 9.0);
  // 9 / 2 goes up to 5 columns, which moves the right side to 0 + 5 * 2 = 10. The negative height
  // counts rows down from the top: 5 / 2 goes up to 3, and the bottom becomes 5 - 3 * 2 = -1.
  builder.Setup(box, 2.0, -2.0);
  EXPECT_EQ(builder.columns, 5);
  EXPECT_EQ(builder.rows, 3);
  EXPECT_DOUBLE_EQ(builder.extents.right, 10.0);
  EXPECT_DOUBLE_EQ(builder.extents.bottom, -1.0);
  EXPECT_TRUE(builder.IsValid());
  builder.Setup(box, 0.00005, 1.0);
  EXPECT_FALSE(builder.IsValid());
  // The product is 4.5e9, above the 2,147,483,647 that a 32-bit int can hold.
  builder.Setup(box, 1e-4, 1e-4);  // 90,000 x 50,000 cells cannot be numbered
  EXPECT_FALSE(builder.IsValid());
}

// A table over the plane y = 0 (along = x, height = z): 5 columns of 2 m and 3 rows of 1 m from
// the origin (0, 0).
class GridTableTest : public ::testing::Test {
 protected:
  // A and B lie on the plane, C and D 10 m behind it. The line from the instrument at (4, -10, 0)
  // to D is halfway at y = 0, so it crosses at x = 6 and height 2; the line to C crosses at x = 2
  // and height 0.
  static MapGridCorners Corners() {
    MapGridCorners corners;
    corners.Set(CPointLocation(CLocation(0.0, 0.0, 0.0), u"A", u""), CPointLocation(CLocation(8.0, 0.0, 0.0), u"B", u""),
                CPointLocation(CLocation(0.0, 10.0, 0.0), u"C", u""),
                CPointLocation(CLocation(8.0, 10.0, 4.0), u"D", u""));
    return corners;
  }
  // The instrument 10 m in front at height 0: the sight lines from C and D cross at 0 and 2.
  static CLocation Position() { return CLocation(4.0, -10.0, 0.0); }

  // Fatal assertions need a function returning void, and a failure here leaves only this helper:
  // the calling test carries on.
  void Build(CMapGridTable& table) {
    ASSERT_TRUE(table.CanBuild(Corners(), Position()));
    ASSERT_TRUE(table.Build(Corners(), Position(), 2.0, 1.0));
    // The corners span 8 m by 2 m, and the grid has one cell more each way than 8 / 2 and 2 / 1.
    // Columns start at 0, 2, 4, 6 and 8, rows at 0, 1 and 2.
    ASSERT_EQ(table.GetColumnCount(), 5);
    ASSERT_EQ(table.GetRowCount(), 3);
  }

  static Extents2D Box(double left, double right, double bottom, double top) {
    Extents2D box;
    box.Set(top, bottom, left, right);
    return box;
  }
};

TEST_F(GridTableTest, BuildsOverThePlaneOfTheFirstTwoCorners) {
  CMapGridTable table;
  Build(table);
  const CLocation origin = table.GetOrigin();
  EXPECT_DOUBLE_EQ(origin.x, 0.0);
  EXPECT_DOUBLE_EQ(origin.y, 0.0);
  CLocation world;
  // The point of a cell is its corner towards the origin, not its middle: 3 * 2 = 6 along and 1 *
  // 1 = 1 up.
  ASSERT_TRUE(table.GetCellWorldPoint(5 + 3, world));  // row 1, column 3
  EXPECT_NEAR(world.x, 6.0, 1e-12);
  EXPECT_NEAR(world.y, 0.0, 1e-12);
  EXPECT_NEAR(world.z, 1.0, 1e-12);
  ASSERT_TRUE(table.GetCellWorldPointAtDepth(8, CLocation(0.0, 2.5, 0.0), world));
  EXPECT_NEAR(world.y, 2.5, 1e-12);
  // Cell 15 is one past the last. The failed call overwrites the point with nulls, so the earlier
  // result does not survive in it.
  EXPECT_FALSE(table.GetCellWorldPoint(15, world));
  EXPECT_TRUE(IsNullValue(world.x));
  // B keeps its name through the build, while the third corner went in as C and comes back without
  // one.
  EXPECT_EQ(table.GetCorners().points[1].name, u"B");
  EXPECT_TRUE(table.GetCorners().points[2].name.IsEmpty());
  // Without a position, or with a sight line running along the plane, there is nothing to build.
  EXPECT_FALSE(table.CanBuild(Corners(), CLocation(kNullValue, kNullValue)));
  MapGridCorners along = Corners();
  along.points[2].location = CLocation(-5.0, 0.0, 0.0);
  EXPECT_FALSE(table.CanBuild(along, CLocation(5.0, 0.0, 0.0)));
}

TEST_F(GridTableTest, BoxesMarkTheCellsTheyCover) {
  struct Case {
    Extents2D box;
    int marked;
  };
  // Boxes beyond the grid must not be pulled onto its edge cells. The box from 4 to 6 only touches
  // columns 1 and 3, so it marks column 2 alone: cells 2, 7 and 12. Heights 0.5 to 1.5 reach
  // partly into rows 0 and 1, and a partly covered row counts.
  const Case cases[] = {
      {Box(-5.0, -1.0, 0.0, 3.0), 0},  // left of the grid
      {Box(11.0, 15.0, 0.0, 3.0), 0},  // right of it
      {Box(0.0, 10.0, -4.0, -1.0), 0},  // below
      {Box(0.0, 10.0, 4.0, 5.0), 0},  // above
      {Box(4.0, 4.0, 0.0, 3.0), 0},   // left and right on one cell boundary
      {Box(4.0, 6.0, 0.0, 3.0), 3},   // on two neighbouring column boundaries: one column
      {Box(4.0, 6.0, 0.5, 1.5), 2},   // of the rows the box covers
      {Box(-1.0, 11.0, -1.0, 4.0), 15},
  };
  for (const Case& t : cases) {
    CMapGridTable table;
    Build(table);
    table.MarkTargetsInBox(t.box);
    EXPECT_EQ(table.GetTargetCount(), t.marked) << t.box.left << " " << t.box.right;
  }
  CMapGridTable table;
  Build(table);
  table.CloseStripPrefix(0, 4);
  table.MarkTargetsInBox(Box(4.0, 6.0, 0.0, 3.0));
  EXPECT_EQ(table.GetTargetCount(), 2);  // the closed cell of the bottom row is left out
  EXPECT_FALSE(table.IsTarget(2));
  EXPECT_TRUE(table.IsTarget(7));
}

TEST_F(GridTableTest, ANegativeCellSizeMirrorsTheRange) {
  CMapGridTable table;
  Build(table);
  // The same grid with its columns numbered from the right.
  MapGridRange range;
  ASSERT_TRUE(table.BoxToCellRange(Box(0.0, 2.0, 0.0, 1.0), range));
  EXPECT_EQ(range.firstPosition, 0);
  EXPECT_EQ(range.lastPosition, 0);
  CMapGridTable mirrored;
  ASSERT_TRUE(mirrored.Build(Corners(), Position(), -2.0, 1.0));
  // With a width of -2 the strip from 0 to 2 is the last column, 4, instead of column 0.
  ASSERT_TRUE(mirrored.BoxToCellRange(Box(0.0, 2.0, 0.0, 1.0), range));
  EXPECT_EQ(range.firstPosition, mirrored.GetColumnCount() - 1);
  EXPECT_EQ(range.lastPosition, mirrored.GetColumnCount() - 1);
  EXPECT_FALSE(mirrored.BoxToCellRange(Extents2D(), range));
}

TEST_F(GridTableTest, RecordsAndTheNextCell) {
  CMapGridTable table;
  Build(table);
  EXPECT_EQ(table.FindNextCell(-1), 0);
  EXPECT_TRUE(table.RecordCell(0, 42, true));
  EXPECT_TRUE(table.RecordCell(1, 0, false));  // failed without a point
  EXPECT_TRUE(table.IsFailed(1));
  EXPECT_FALSE(table.IsMeasured(1));
  // Starting from 7 shows that the 0 read back was really stored for the failed cell.
  std::uint32_t value = 7;
  EXPECT_TRUE(table.GetCellValue(1, value));
  EXPECT_EQ(value, 0u);
  // The search begins after the given cell, hence -1 for the start, and passes measured and failed
  // cells alike.
  EXPECT_EQ(table.FindNextCell(-1), 2);
  EXPECT_EQ(table.FindNextCell(0), 2);
  EXPECT_EQ(table.GetMeasuredCount(), 1);
  EXPECT_FALSE(table.RecordCell(15, 1, true));
  EXPECT_FALSE(table.RecordCell(-1, 1, true));
  // Measured again after a failure: out of F, into M.
  EXPECT_TRUE(table.RecordCell(1, 43, true));
  EXPECT_FALSE(table.IsFailed(1));
  EXPECT_TRUE(table.IsMeasured(1));
  // Unmarking drops the stored value as well, and the search offers the cell again.
  table.UnmarkMeasured(1);
  EXPECT_FALSE(table.GetCellValue(1, value));
  EXPECT_EQ(table.FindNextCell(0), 1);
  table.CloseStripPrefix(0, 4);
  EXPECT_EQ(table.FindNextCell(-1), 5);
  EXPECT_EQ(table.FindNextCell(14), -1);
  std::vector<int> cells;
  table.RecordCell(10, 9, true);
  // Cell 0 stays measured although its row was closed; cell 5 of the same column was never
  // recorded.
  table.GetMeasuredCellsOfColumn(0, cells);
  EXPECT_EQ(cells, (std::vector<int>{0, 10}));
}

TEST_F(GridTableTest, TargetMode) {
  CMapGridTable table;
  Build(table);
  table.SetTargetMode(true);
  // Target mode without targets has nothing to offer, even though all 15 cells are unmeasured.
  EXPECT_EQ(table.FindNextCell(-1), -1);
  EXPECT_EQ(table.CountRemaining(0), 0);
  table.AddTarget(3);
  table.AddTarget(4);
  table.AddTarget(11);
  EXPECT_EQ(table.FindNextCell(-1), 3);
  EXPECT_EQ(table.FindNextCell(3), 4);
  EXPECT_EQ(table.FindNextCell(4), 11);
  EXPECT_EQ(table.FindNextCell(11), -1);
  EXPECT_EQ(table.CountRemaining(0), 3);
  table.RecordCell(4, 5, true);
  // Cell 4 is both a target and measured, so the reset takes it out of the measured set.
  table.ResetMeasuredTargets();
  EXPECT_FALSE(table.IsMeasured(4));
  table.ClearTargets();
  EXPECT_EQ(table.GetTargetCount(), 0);
}

TEST_F(GridTableTest, RemainingCounts) {
  CMapGridTable table;
  Build(table);
  EXPECT_EQ(table.CountRemaining(3), 12);
  table.CloseStripPrefix(2, 1);  // two closed cells in the top strip
  EXPECT_EQ(table.CountRemaining(3), 15 - 3 - 2);
  // Cells 10 and 11 are closed, but counting from 11 takes nothing off for them, unlike counting
  // from row 0 above.
  EXPECT_EQ(table.CountRemaining(11), 15 - 11);
}

TEST_F(GridTableTest, ClearEmptiesEverything) {
  CMapGridTable table;
  Build(table);
  table.RecordCell(2, 1, true);
  table.SetCurrentCell(2);
  table.SetTargetMode(true);
  table.Clear();
  EXPECT_EQ(table.GetCellCount(), 0);
  EXPECT_EQ(table.GetMeasuredCount(), 0);
  EXPECT_EQ(table.GetCurrentCell(), -1);
  EXPECT_FALSE(table.GetTargetMode());
  std::uint32_t value = 0;
  EXPECT_FALSE(table.GetCellValue(2, value));
}

TEST_F(GridTableTest, GrowableTablesStartWithTheBottomRowAndGrowAroundSuccesses) {
  CGrowableMapGridTable table;
  Build(table);
  EXPECT_EQ(table.GetClosedCount(), 10);
  for (int cell = 0; cell < 5; ++cell) EXPECT_FALSE(table.IsClosed(cell));
  // A success opens the cell above and its two neighbours: 2 + 5 = 7, with 6 and 8.
  table.RecordCell(2, 1, true);
  EXPECT_EQ(table.GetClosedCount(), 7);
  for (int cell : {6, 7, 8}) EXPECT_FALSE(table.IsClosed(cell)) << cell;
  // Above cell 4 lie 8 and 9, and 8 is already open, so the closed count drops by just one.
  table.RecordCell(4, 2, true);  // at the end: two cells
  EXPECT_EQ(table.GetClosedCount(), 6);
  EXPECT_FALSE(table.IsClosed(9));
  table.RecordCell(0, 3, false);  // a failure opens nothing
  EXPECT_EQ(table.GetClosedCount(), 6);
  // The search wraps round to the start once.
  EXPECT_EQ(table.FindNextCell(9), 1);
  // Past 9 no open cell is left, so the search restarts, passes the failed cell 0 and stops at 1.
  EXPECT_TRUE(table.IsWrapped());
  // Targets: closed cells are marked too, and target mode opens them.
  table.MarkTargetsInBox(Box(0.0, 2.0, 2.0, 3.0));
  EXPECT_TRUE(table.IsTarget(10));
  EXPECT_TRUE(table.IsClosed(10));
  table.SetTargetMode(true);
  EXPECT_FALSE(table.IsClosed(10));
  EXPECT_EQ(table.CountRemaining(0), 1);
}

TEST_F(GridTableTest, GrowableRemainingCountsAddTheClosedCellsPassed) {
  CGrowableMapGridTable table;
  Build(table);
  // The ten closed cells in the upper rows are not subtracted here. Closing cell 0, which lies
  // before cell 2, raises the result from 13 to 14.
  EXPECT_EQ(table.CountRemaining(2), 15 - 2 + 0);
  table.CloseStripPrefix(0, 0);
  EXPECT_EQ(table.CountRemaining(2), 15 - 2 + 1);
}

class GridDrawingTest : public marvek::testing::UiTest {};

TEST_F(GridDrawingTest, CellsAndGridLinesInTheirColours) {
  CMapGridTable table;
  MapGridCorners corners;
  corners.Set(CPointLocation(CLocation(0.0, 0.0, 0.0), u"", u""), CPointLocation(CLocation(8.0, 0.0, 0.0), u"", u""),
              CPointLocation(CLocation(0.0, 10.0, 0.0), u"", u""), CPointLocation(CLocation(8.0, 10.0, 4.0), u"", u""));
  ASSERT_TRUE(table.Build(corners, CLocation(4.0, -10.0, 0.0), 2.0, 1.0));
  table.RecordCell(0, 1, true);
  table.RecordCell(1, 0, false);
  table.AddTarget(2);
  table.SetCurrentCell(3);
  CViewTransform view;
  // Ten pixels to the metre with height 0 at the bottom: cell 0 covers x 0 to 20 and y 20 to 30.
  // The sampled columns 5, 25, 45, 65 and 85 keep off the lines at multiples of 20.
  view.SetWindow(0.0, 10.0, 3.0, 0.0, false, RECT{0, 0, 100, 30});
  marvek::ui::RecordingDC dc(100, 30);
  const MapGridColours colours;
  table.Draw(dc, view, Extents2D(), colours);
  EXPECT_EQ(dc.GetPixel(5, 25), colours.measured);
  EXPECT_EQ(dc.GetPixel(25, 25), colours.failed);
  EXPECT_EQ(dc.GetPixel(45, 25), colours.target);
  EXPECT_EQ(dc.GetPixel(65, 25), colours.current);
  EXPECT_EQ(dc.GetPixel(85, 25), 0xFFFFFFu);
  EXPECT_EQ(dc.GetPixel(85, 10), colours.grid);  // the line between rows 1 and 2
}

// The scan's worker reads the measured count while the user-interface thread records cells and
// the map control draws the table.
TEST_F(GridTableTest, AWorkerReadsWhileCellsAreRecordedAndDrawn) {
  ZtRefPtr<CGrowableMapGridTable> table(new CGrowableMapGridTable());
  Build(*table);
  std::atomic<bool> done{false};
  std::atomic<int> reads{0};
  // The thread captures locals by reference and must be joined before they go. An ASSERT placed
  // directly in this body before the join could return early, and destroying a joinable
  // std::thread terminates the program.
  std::thread worker([&] {
    while (!done.load()) {
      const int measured = table->GetMeasuredCount();
      std::uint32_t value = 0;
      // The count serves as a cell number and can reach 15, so the lookup must also cope with one
      // past the end.
      table->GetCellValue(measured, value);
      table->CountRemaining(measured);
      ++reads;
    }
  });
  CViewTransform view;
  view.SetWindow(0.0, 10.0, 3.0, 0.0, false, RECT{0, 0, 100, 30});
  marvek::ui::RecordingDC dc(100, 30);
  for (int round = 0; round < 20; ++round) {
    // Successes along one row open the next, so a round climbs from cell 0 to 14. The wrap check
    // ends it when the search starts over.
    for (int cell = table->FindNextCell(-1); cell != -1 && !table->IsWrapped(); cell = table->FindNextCell(cell)) {
      table->RecordCell(cell, static_cast<std::uint32_t>(cell + 1), true);
      table->Draw(dc, view, Box(0.0, 4.0, 0.0, 1.0), MapGridColours());
    }
    // The last round is not rebuilt, which leaves its 15 measured cells for the final check.
    if (round + 1 < 20) Build(*table);
  }
  while (reads.load() < 10) std::this_thread::yield();
  done.store(true);
  worker.join();
  EXPECT_EQ(table->GetMeasuredCount(), 15);
}

}  // namespace
