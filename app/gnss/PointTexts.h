#pragma once
// Texts between two grid points for the field screens, and the horizontal stake tolerance.

#include "app/foundation/values/Location.h"
#include "platform/core/CString.h"

namespace marvek::gnss {

enum : unsigned { IDS_BEARING_FORMAT = 5042, IDS_DIFFERENCE_FORMAT = 5051 };

// Text 5042 with the compass point (of eight, by the site's grid direction) from `from` to `to`
// and their distance with its unit; "---" and an empty distance when either point has no x and
// y, "---" and 0 when they coincide.
CString FormatBearingText(const CLocation& from, const CLocation& to);
// Text 5051 with north or south and the northing difference, east or west and the easting
// difference from `from` to `to` (with units), both read on the site's grid direction (2 and 4
// turn the northing, 2 and 3 the easting); empty when either point has no x and y.
CString FormatDifferenceText(const CLocation& from, const CLocation& to);
// The position within the stakeout setting "HorzTolerance" of the target (strictly); the
// horizontal distance and the height difference (null unless both are 3-D points) go to the
// outputs given. Both null and false when either has no x and y.
bool IsWithinHorizontalTolerance(const CLocation& target, const CLocation& position, double* horizontal = nullptr,
                                 double* vertical = nullptr);

}  // namespace marvek::gnss
