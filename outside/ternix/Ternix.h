#pragma once
// Stand-in for the outside geodetic geometry library: the GEO_ functions, C linkage.

#ifdef __cplusplus
extern "C" {
#endif

// The clockwise angle from the first direction to the second, in degrees within [0, 360).
// Both directions are azimuths in degrees, clockwise from north. The first argument is accepted
// and ignored. Equal directions give 0; 10 and 100 give 90; 100 and 10 give 270.
double GEO_AngleBetweenAzimuths(int reserved, const double* first, const double* second);

// The point at `distance` from (x, y) in the direction `azimuth` (degrees clockwise from grid
// north, +y; x east): x + distance sin(azimuth), y + distance cos(azimuth). Returns 0, or 1 (and
// writes nothing) when an input is not finite or an out-pointer is null.
int GEO_TraversePolar(const double* x, const double* y, const double* azimuth, const double* distance, double* outX,
                      double* outY);

// The parameters of a spiral (a clothoid stretch whose curvature changes linearly with length)
// from its start radius, end radius (a radius of 0 is infinite: a straight end) and length, all in
// one length unit. The first argument is accepted and ignored. Outputs, in order:
//   deflection   the change of direction from start to end, degrees (length times the mean
//                curvature);
//   x, y         the end point in the spiral's own frame: x along the start tangent, y toward the
//                side it turns to;
//   tangent1     from the start to the intersection of the two end tangents;
//   tangent2     from that intersection to the end;
//   parameter    the clothoid's parameter A (A^2 = length / change of curvature);
//   chord        the straight distance from start to end.
// An outgoing spiral (start radius not 0, end radius 0) is described reversed, from its straight
// end, as the matching incoming spiral: its tangent1 belongs at the end and its tangent2 at the
// start. Every other spiral is described from its start radius to its end radius.
// Returns 0, or 1 (and writes nothing) for a length not above 0, a negative radius, two infinite
// or two equal radii, a deflection of 180 degrees or more, or a null out-pointer. Positions come
// from the clothoid's Fresnel integrals (Clothoid.h).
int GEO_ParametersOfSpiral(int reserved, const double* startRadius, const double* endRadius, const double* length,
                           double* deflection, double* x, double* y, double* tangent1, double* tangent2,
                           double* parameter, double* chord);

// The plan length of the line from `start` to `end`, each an (x, y) pair; 0 for a null pointer.
double GEO_DistanceLine(const double* start, const double* end);

#ifdef __cplusplus
}
#endif
