#pragma once
// Coordinate computations that chain the parts of a loaded system: reference (WGS 84) to local
// datum and back with heights, geodetic to grid and back, height conversions, site
// adjustments, scale factors, grid convergence and the area test.

#include <cstddef>
#include <cstdint>

struct GeodeticPosition;
struct GridPosition;

uint8_t GeodeticLibIsInsideArea(int16_t system, const GeodeticPosition* position);
// Changes `in`: its orthometric height is derived from the geoid when it has none.
int16_t GeodeticLibToLocal(int16_t system, GeodeticPosition* in, GeodeticPosition* out);
int16_t GeodeticLibToReference(int16_t system, const GeodeticPosition* in, GeodeticPosition* out);
int16_t GeodeticLibToGrid(int16_t system, const GeodeticPosition* in, GridPosition* out);
// GeodeticLibToGrid over count positions: out[i] and codes[i] (codes may be null) as
// GeodeticLibToGrid gives them for in[i]. Answers 0 when every position converted, else the first
// failure's code (a system without projection or not in use fails every position). A transverse
// Mercator converts the positions together, several at once through its series, to within 1e-8 m
// of one at a time (its own sine and cosine: a few units in the last place of a northing).
int16_t GeodeticLibToGridBatch(int16_t system, const GeodeticPosition* in, GridPosition* out, size_t count,
                               int16_t* codes);
int16_t GeodeticLibFromGrid(int16_t system, const GridPosition* in, GeodeticPosition* out);
int16_t GeodeticLibOrthometricToEllipsoidal(int16_t system, GeodeticPosition* position);
int16_t GeodeticLibEllipsoidalToOrthometric(int16_t system, GeodeticPosition* position);
// point: north, east.
int16_t GeodeticLibApplyHorizontalAdjustment(int16_t system, double* point);
int16_t GeodeticLibRemoveHorizontalAdjustment(int16_t system, double* point);
int16_t GeodeticLibApplyVerticalAdjustment(int16_t system, GridPosition* point);
int16_t GeodeticLibRemoveVerticalAdjustment(int16_t system, GridPosition* point);
int16_t GeodeticLibSiteTransformationForward(int16_t system, GeodeticPosition* position);
int16_t GeodeticLibSiteTransformationInverse(int16_t system, GeodeticPosition* position);
int16_t GeodeticLibPointScale(int16_t system, const GeodeticPosition* position, double* k);
int16_t GeodeticLibCombinedScale(int16_t system, const GeodeticPosition* position, double* scale);
// The true azimuth of grid north at the position, radians in (-pi, pi].
int16_t GeodeticLibGridConvergence(int16_t system, const GeodeticPosition* position, double* convergence);

// The point scale from the projection itself: 5 m north on the grid over the ellipsoidal
// distance it spans.
int16_t NumericPointScale(int16_t system, const GeodeticPosition* position, double* k);
// The normal-section inverse problem; latitudes and longitudes in degrees, azimuths in radians
// in [0, 2 pi].
void GeodesicInverse(double lat1, double lon1, double lat2, double lon2, double a, double b, double* distance,
                     double* azimuth12, double* azimuth21);
// Meridian radius, prime-vertical radius and the radius in the azimuth (degrees in).
void RadiiOfCurvature(double latitude, double azimuth, double* m, double* n, double* r, double a, double b);
double AzimuthFromComponents(double x, double y);
double ApplySign(double x, double y);
