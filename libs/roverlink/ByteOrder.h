#pragma once
// Byte order of receiver packets and the earth-centred to geodetic conversion shared by the
// receiver classes and the message decoders.

#include <cstddef>
#include <cstdint>

// Copies `length` bytes, reversed when there are more than one (packet numbers are big-endian,
// the host little-endian).
void CopyBigEndian(void* destination, const void* source, std::size_t length);

// Earth-centred X, Y, Z (metres) to latitude and longitude (radians) and ellipsoidal height
// (metres) on the GRS 80 ellipsoid, by Bowring's formula: better than 0.1 mm for heights from
// -1 km to 10 km. The longitude lies in -pi..pi (pi on the negative x-axis); on the polar axis
// the latitude is +-pi/2 by the sign of Z, the longitude 0 and the height |Z| - b. False, with
// the outputs untouched, when an input or the result is not finite.
bool EcefToGeodetic(double x, double y, double z, double* latitude, double* longitude, double* height);
