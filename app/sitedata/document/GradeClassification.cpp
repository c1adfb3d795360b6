/*
 * Sorts a cut/fill value or a thickness into below, on or above grade. Both wrappers gather
 * tolerances and display decimals from the global settings on each call, then hand them to one
 * shared comparison that rounds the excess before judging it.
 */
#include "app/sitedata/document/GradeClassification.h"

#include <cmath>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/Units.h"
#include "common/values/NullValue.h"

namespace {

// The excess rounded to the display decimals still shows.
bool Shows(double excess, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // Rounds half up: with 3 decimals an excess of 0.0004 becomes 0 and is dropped, while 0.0006
  // becomes 0.001 and counts.
  const double rounded = std::floor(scale * excess + 0.5) / scale;
  return rounded >= std::pow(10.0, -decimals);
}

}  // namespace

int ClassifyAgainstTolerances(double value, double high, double low, int decimals) {
  if (value < 0.0) {
    const double magnitude = std::fabs(value);
    // With low 0.02 and 3 decimals, -0.0203 still gives 0, but -0.022 gives -1.
    if (low > magnitude) return 0;
    return Shows(std::fabs(magnitude - low), decimals) ? -1 : 0;
  }
  if (value < high) return 0;
  return Shows(std::fabs(value - high), decimals) ? 1 : 0;
}

void GetGradeTolerances(double& high, double& low) {
  if (IsValidValue(gWorkOrder.Grade.HighTolerance)) {
    high = gWorkOrder.Grade.HighTolerance;
    low = gWorkOrder.Grade.LowTolerance;
  } else {
    high = gAllSites.Grade.DefaultHighTolerance;
    low = gAllSites.Grade.DefaultLowTolerance;
  }
}

int GetClassificationDecimals() {
  const int unit = GetCurrentUnitContext().GetDistanceUnit();
  const bool feet = unit == 1 || unit == 2;
  return feet ? gAllSites.Units.FeetDisplayPrecision : 3;
}

int ClassifyGrade(double value) {
  double high = 0.0, low = 0.0;
  GetGradeTolerances(high, low);
  return ClassifyAgainstTolerances(value, high, low, GetClassificationDecimals());
}

int ClassifyThickness(double value) {
  // Returns before the tolerances are read, so a near-zero thickness is on grade whatever they
  // hold.
  if (value == 0.0 || std::fabs(value) < 0.0001) return 0;
  return ClassifyAgainstTolerances(value, gWorkOrder.Thickness.HighTolerance, gWorkOrder.Thickness.LowTolerance,
                                   GetClassificationDecimals());
}
