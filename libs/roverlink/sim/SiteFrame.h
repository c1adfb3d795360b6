#pragma once
// The site's coordinate system as the simulated receiver needs it: a transverse Mercator
// projection on the WGS 84 ellipsoid, the site grid's similarity to the projection's grid
// (shift, rotation, scale) and a constant geoid separation with a height shift. A grid position
// of the site (easting, northing, elevation) goes to a WGS 84 position (latitude, longitude,
// ellipsoidal height) and on to earth-centred coordinates.
//
// The projection is Krueger's series to the fourth order of the third flattening: well under a
// millimetre within a few hundred kilometres of the central meridian.

namespace roverlink {

struct SimGeodetic {
  double latitude = 0;   // radians
  double longitude = 0;  // radians
  double height = 0;     // metres above the ellipsoid
};

struct SimGrid {
  double east = 0;
  double north = 0;
  double elevation = 0;
};

struct SimEcef {
  double x = 0, y = 0, z = 0;
};

struct SimSiteFrame {
  // The projection: origin latitude and central meridian (radians), scale on the meridian,
  // false easting and northing (metres).
  double originLatitude = 0;
  double centralMeridian = 0;
  double scale = 0.9996;
  double falseEasting = 500000;
  double falseNorthing = 0;
  // Projection grid = shift + s R(rotation) site grid: rotation counter-clockwise, radians.
  double shiftEast = 0;
  double shiftNorth = 0;
  double rotation = 0;
  double gridScale = 1;
  // Ellipsoidal height = elevation + separation + height shift.
  double geoidSeparation = 0;
  double heightShift = 0;

  SimGeodetic ToGeodetic(const SimGrid& grid) const;
  SimGrid ToGrid(const SimGeodetic& position) const;
};

// The projection alone: a projection grid position to latitude and longitude and back.
void SimProjectionInverse(const SimSiteFrame& frame, double east, double north, double* latitude, double* longitude);
void SimProjectionForward(const SimSiteFrame& frame, double latitude, double longitude, double* east, double* north);

SimEcef SimToEcef(const SimGeodetic& position);

}  // namespace roverlink
