/*
 * Tests numbers against limits held in a RangeCheck that also records the first failure, so one
 * object can pass through a chain of checks and later ones return false without changing it.
 */
#include "csys/database/RangeCheck.h"

#include <cmath>

bool CheckValueInRange(double value, int32_t index, RangeCheck& check) {
  if (check.status != RangeCheck::kValid) return false;
  int32_t status = RangeCheck::kValid;
  if (value == 1e308 || std::isnan(value)) {  // a value that is not a number is no value either
    status = RangeCheck::kMissing;
  } else if (value > check.maximum) {
    status = RangeCheck::kAboveMaximum;
  } else if (value < check.minimum) {
    status = RangeCheck::kBelowMinimum;
  } else if (check.excluded != 1e308 && std::fabs(value - check.excluded) <= 1e-10) {
    status = RangeCheck::kExcluded;
  }
  if (status == RangeCheck::kValid) return true;
  check.status = status;
  check.index = index;
  return false;
}

bool CheckValuesInRange(const double* values, int count, int32_t firstIndex, double minimum, double maximum,
                        RangeCheck& check) {
  if (check.status != RangeCheck::kValid) return false;  // the first failure keeps its limits
  check.minimum = minimum;
  check.maximum = maximum;
  // With firstIndex 3, a failure of values[1] is reported as index 4.
  for (int i = 0; i < count; ++i)
    if (!CheckValueInRange(values[i], firstIndex + i, check)) return false;
  return true;
}

RangeCheck ValidateEllipsoid(double semiMajorAxis, double semiMinorAxis) {
  RangeCheck check(6300000.0, 6400000.0);
  if (!CheckValueInRange(semiMajorAxis, 0, check)) return check;
  // The major axis just accepted becomes the upper limit: 6378137 with a minor axis of 6378138
  // gives kAboveMaximum at index 1.
  check.maximum = semiMajorAxis;
  CheckValueInRange(semiMinorAxis, 1, check);
  return check;
}
