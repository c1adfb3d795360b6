#pragma once
// The globe's orthographic projection: a unit vector of the sphere seen from infinitely far above
// the view centre, its pixel position in the control's drawing area, the rim point of a segment
// that passes behind the globe, and the way back from a client pixel to latitude and longitude.
//
// Axes of a unit vector: x = cos(lat) sin(lon), y = sin(lat) (north), z = cos(lat) cos(lon); the
// map tables store their vertices the same way. All angles are in radians.

namespace marvek::orbview {

// The latitude and longitude that PixelToGeo answers for a pixel not on the globe.
inline constexpr double kOffGlobe = 10.0;

struct UnitVector {
  double x = 0.0, y = 0.0, z = 0.0;
};

// View coordinates in units of the sphere radius: X to the right (east at the centre), Y up
// (north at the centre), D toward the viewer. Visible when D > 0.
struct ViewPoint {
  double x = 0.0, y = 0.0, d = 0.0;
  bool Visible() const { return d > 0.0; }
};

struct PixelPoint {
  double x = 0.0, y = 0.0;
};

struct IntPixel {
  long long x = 0, y = 0;
  bool operator==(const IntPixel&) const = default;
};

// The projection state of the last image build; only a rebuild changes it. Until the first one
// the radius is 0: every pixel is off the globe and whatever projects draws nothing.
struct ViewState {
  int width = 0, height = 0;
  double radius = 0.0;
  double cx = 0.0, cy = 0.0;
  // Forward projection: cos and sin of the centre's latitude and longitude.
  double cosLat = 1.0, sinLat = 0.0, cosLon = 1.0, sinLon = 0.0;
  // Inverse: cos and sin of their negatives.
  double cosNegLat = 1.0, sinNegLat = 0.0, cosNegLon = 1.0, sinNegLon = 0.0;

  // The state of a build of a width x height area centred on (latitude, longitude) at `zoom`.
  static ViewState Build(int width, int height, double latitude, double longitude, double zoom);
};

UnitVector FromLatLon(double latitude, double longitude);
ViewPoint GeoToView(const ViewState& view, const UnitVector& p);
ViewPoint GeoToView(const ViewState& view, double latitude, double longitude);

// The pixel position, unrounded (the polygon fill) and rounded as floor(p + 0.5) (lines, text).
PixelPoint ToPixel(const ViewState& view, double x, double y);
IntPixel ToRoundedPixel(const ViewState& view, double x, double y);

// Where the chord from `a` (the earlier point) to `b`, exactly one of them visible, meets the
// plane D = 0, scaled onto the unit circle.
PixelPoint HorizonPoint(const ViewPoint& a, const ViewPoint& b);

// The position under a client pixel; kOffGlobe for both on the rim, outside it or before the
// first build. Clears the floating-point exception flags.
void PixelToGeo(const ViewState& view, int px, int py, double& latitude, double& longitude);

// Clears the processor's floating-point exception flags.
void ClearFloatingPointFlags();

}  // namespace marvek::orbview
