/*
 * Runs the grid check over a table of boxes and steps around its limits, then over a default-made
 * grid.
 */
#include "app/shell/grid/GridParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Infinity is above the least step and NaN makes every ordered comparison false, so these two show
// that the finite checks work.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(GridParameters, RangeCheck) {
  // The small steps lie on both sides of the limit: -0.0001 has the magnitude 0.0001 and passes,
  // -0.00009 falls short and fails.
  struct Case {
    double top, bottom, left, right;
    double columnWidth, rowHeight;
    bool valid;
    const char* what;
  } cases[] = {
      {100, 0, 0, 50, 5, 5, true, "an ordinary grid"},
      {10, 10, 0, 50, 5, 5, true, "bottom equal to top"},
      {0, 100, 0, 50, 5, 5, false, "bottom above top (an empty box)"},
      {100, 0, 0, 50, 0.0001, 5, true, "the least column width"},
      {100, 0, 0, 50, -0.0001, 5, true, "the least negative column width"},
      {100, 0, 0, 50, 0.00009, 5, false, "a column width below the least"},
      {100, 0, 0, 50, 0, 5, false, "no column width"},
      {100, 0, 0, 50, 5, 0, false, "no row height with a valid column width"},
      {100, 0, 0, 50, 5, -2.5, true, "a negative row height"},
      {100, 0, 0, 50, 5, -0.00009, false, "a negative row height below the least"},
      {100, 0, 0, 50, kNaN, 5, false, "an undefined column width"},
      {100, 0, 0, 50, 5, kInf, false, "an infinite row height"},
      {kInf, 0, 0, 50, 5, 5, false, "an infinite top"},
      {100, kNaN, 0, 50, 5, 5, false, "an undefined bottom"},
      {100, 0, -kInf, 50, 5, 5, false, "an infinite left side"},
  };
  for (const auto& c : cases) {
    CGridParameters grid;
    // Set takes the sides in the same order as the table's columns: top, bottom, left, right.
    grid.extents.Set(c.top, c.bottom, c.left, c.right);
    grid.columnWidth = c.columnWidth;
    grid.rowHeight = c.rowHeight;
    EXPECT_EQ(AreGridParametersValid(grid), c.valid) << c.what;
  }
  EXPECT_FALSE(AreGridParametersValid(CGridParameters{}));  // a new box is empty
}

}  // namespace
