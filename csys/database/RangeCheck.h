#pragma once
// The value checks of the record kinds: the first value that fails, with its index and why.

#include <cstdint>

struct RangeCheck {
  enum Status : int32_t { kValid = 0, kMissing = 1, kAboveMaximum = 2, kBelowMinimum = 3, kExcluded = 4 };

  int32_t status = kValid;
  int32_t index = -1;  // the value that failed
  double maximum = 1e308;
  double minimum = 1e308;
  double excluded = 1e308;  // a value not allowed (within 1e-10); 1e308 for none

  RangeCheck() = default;
  RangeCheck(double minimum_, double maximum_) : maximum(maximum_), minimum(minimum_) {}
  bool IsValid() const { return status == kValid; }
};

// Checks one value against the bounds set in `check`; false, with status and index set, when it
// is missing (1e308), above the maximum, below the minimum or the excluded value. Nothing is
// checked once `check` holds a failure.
bool CheckValueInRange(double value, int32_t index, RangeCheck& check);
// Checks values in index order against one range; the first failure stays.
bool CheckValuesInRange(const double* values, int count, int32_t firstIndex, double minimum, double maximum,
                        RangeCheck& check);

// The semi-major axis (index 0) in [6,300,000, 6,400,000] metres, then the semi-minor axis
// (index 1) in [6,300,000, the semi-major axis].
RangeCheck ValidateEllipsoid(double semiMajorAxis, double semiMinorAxis);
