#pragma once
// The corrections of a total-station shot after its distances (TSOBSERVATION::Reduce): with a
// real instrument current, the curvature and refraction correction ("ApplyCnRCorrection"), the
// sea-level scale factor ("ApplyMSLCorrection") and the user scale factor ("ApplyScaleFactor",
// "ScaleFactor") on the horizontal distance; the vertical distance is never scaled. Without a
// connection, or with the simulated instrument, nothing is applied.

struct TSOBSERVATION;

// The correction to install with SetObservationCorrection (app/foundation/values/MeasuredPosition.h).
void ApplyTsObservationCorrections(TSOBSERVATION& observation);

// R / (R + mean height of station and backsight), R the earth radius setting; 1 unless the
// correction is on, the station oriented and both heights known. The heights are geodetic when
// the site has a coordinate system (1 when they cannot be had), else the grid elevations.
double GetMSLScaleFactor();
// "ScaleFactor" when "ApplyScaleFactor" is set, else 1.
double GetScaleFactorSetting();
