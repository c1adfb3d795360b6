/*
 * Refuses grid boxes and steps from which no finite table could be built.
 */
#include "app/shell/grid/GridParameters.h"

#include <cmath>

namespace {

constexpr double kLeastStep = 0.0001;

bool IsUsableStep(double step) { return std::isfinite(step) && std::fabs(step) >= kLeastStep; }

}  // namespace

bool AreGridParametersValid(const CGridParameters& grid) {
  const Extents2D& e = grid.extents;
  // Written as a negation so that a NaN top or bottom fails here too.
  if (!(e.bottom <= e.top)) return false;
  if (!std::isfinite(e.top) || !std::isfinite(e.bottom) || !std::isfinite(e.left) || !std::isfinite(e.right)) {
    return false;
  }
  return IsUsableStep(grid.columnWidth) && IsUsableStep(grid.rowHeight);
}
