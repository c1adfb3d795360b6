#pragma once
// The set-up on a landmark, for a site without control points or coordinate system: a station at
// assumed coordinates (north 5000, east 1000, elevation 100 in project units) oriented on an
// assumed reference 100 m north of it (south when the site's "Units" / "Azimuth" is 2 or 4), and
// the station elevation derived from a shot to a benchmark of known elevation.

#include "app/foundation/values/Location.h"

struct TSOBSERVATION;

// The landmark's default position in metres.
CLocation DefaultLandmarkPosition();
// The assumed reference: the station's east and elevation, 100 m north or south.
CLocation LandmarkReferencePoint(const CLocation& station);
// The provisional set-up on the landmark (station 5817, reference 8000): with `setCircle` the
// circle is set so that the present pointing reads the reference's azimuth, else the set-up
// only comes into force.
bool ApplyLandmarkSetup(const CLocation& station, bool setCircle);
// Trigonometric heighting: the station elevation from a reduced shot to a benchmark, the shot's
// point taken from an assumed station at the benchmark's elevation with these heights; null
// when the shot has no distances.
double BenchmarkStationElevation(const TSOBSERVATION& shot, double benchmarkElevation, double instrumentHeight,
                                 double targetHeight);
