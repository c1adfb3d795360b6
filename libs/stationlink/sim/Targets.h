#pragma once
// How a prism of one of the field program's target types is measured: where the instrument's
// distance and zenith angle land for a prism whose centre is at a given zenith angle and slope
// distance. The field program corrects a shot by its target type (the prism constant added; for
// the 360 degree prisms, types 6 and 7, the model of their optical centre); a simulated shot
// measured here comes back to the prism's centre under those corrections.

namespace stationlink {

// A fixed target type the simulator measures: 0 to 4, 6 to 9 and 12 to 14 (5 and 15 take their
// constant from the program's settings, 10 and 11 are machine targets).
bool IsMeasuredTargetType(int type);

// The raw zenith angle and slope distance of a shot of a prism of `type` whose centre is at
// `zenith` (face 1, radians) and `distance` (metres).
void MeasureTarget(int type, double zenith, double distance, double* rawZenith, double* rawDistance);

}  // namespace stationlink
