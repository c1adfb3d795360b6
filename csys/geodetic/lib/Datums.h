#pragma once
// Internal: values and readers shared by the datum kinds.

#include <cstdint>

struct LibFile;
struct RegressionSlot;

namespace geodetic {

// WGS 84 as the datum transformations use it.
inline constexpr double kWgs84A = 6378137.0;
inline constexpr double kWgs84B = 6356752.3142;
inline constexpr double kWgs84F = 0.003352810664747;

// Reads the terms of a regression text file into `slot`: 0, -305 for malformed content, or -28.
// The arrays it allocated stay in the slot for the caller to free.
int16_t ReadRegressionText(LibFile* file, RegressionSlot& slot);

}  // namespace geodetic
