#pragma once
// Stand-in for the outside geodetic geometry library: the GEO_ functions, C linkage.

#ifdef __cplusplus
extern "C" {
#endif

// The clockwise angle from the first direction to the second, in degrees within [0, 360).
// Both directions are azimuths in degrees, clockwise from north. The first argument is accepted
// and ignored. Equal directions give 0; 10 and 100 give 90; 100 and 10 give 270.
double GEO_AngleBetweenAzimuths(int reserved, const double* first, const double* second);

#ifdef __cplusplus
}
#endif
