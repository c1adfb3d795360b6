/*
 * Turns positions on the unit sphere into pixels of the view and back. Build fixes the radius,
 * centre and rotation terms once; GeoToView then rotates a point into view axes, and ToPixel
 * scales and shifts the result. PixelToGeo undoes both steps with the negated angles, so the two
 * directions agree only for the same ViewState.
 */
#include "components/orbview/projection/Projection.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace marvek::orbview {

ViewState ViewState::Build(int width, int height, double latitude, double longitude, double zoom) {
  ViewState v;
  v.width = width;
  v.height = height;
  // The shorter side sets the size: 400 x 300 at zoom 1 gives radius 150 around (200, 150), so the
  // globe just reaches the top and bottom.
  v.radius = zoom * static_cast<double>(std::min(width, height)) * 0.5;
  v.cx = width * 0.5;
  v.cy = height * 0.5;
  v.cosLat = std::cos(latitude);
  v.sinLat = std::sin(latitude);
  v.cosLon = std::cos(longitude);
  v.sinLon = std::sin(longitude);
  v.cosNegLat = std::cos(-latitude);
  v.sinNegLat = std::sin(-latitude);
  v.cosNegLon = std::cos(-longitude);
  v.sinNegLon = std::sin(-longitude);
  return v;
}

UnitVector FromLatLon(double latitude, double longitude) {
  const double c = std::cos(latitude);
  return {c * std::sin(longitude), std::sin(latitude), c * std::cos(longitude)};
}

ViewPoint GeoToView(const ViewState& view, const UnitVector& p) {
  const double c = p.x * view.sinLon + p.z * view.cosLon;
  return {p.x * view.cosLon - p.z * view.sinLon, p.y * view.cosLat - c * view.sinLat,
          p.y * view.sinLat + c * view.cosLat};
}

ViewPoint GeoToView(const ViewState& view, double latitude, double longitude) {
  return GeoToView(view, FromLatLon(latitude, longitude));
}

PixelPoint ToPixel(const ViewState& view, double x, double y) {
  return {x * view.radius + view.cx, view.cy - y * view.radius};
}

IntPixel ToRoundedPixel(const ViewState& view, double x, double y) {
  const PixelPoint p = ToPixel(view, x, y);
  // Callers check finiteness and range before they use the integers; a value beyond the 64-bit
  // range is held at its edge instead of overflowing the conversion.
  static constexpr double kLimit = 9.0e18;
  const auto round = [](double v) {
    // Halves round upward on both sides of zero: 2.5 gives 3, -2.5 gives -2.
    const double r = std::floor(v + 0.5);
    return std::isnan(r) ? 0LL : static_cast<long long>(std::clamp(r, -kLimit, kLimit));
  };
  return {round(p.x), round(p.y)};
}

PixelPoint HorizonPoint(const ViewPoint& a, const ViewPoint& b) {
  // The fraction of the way from b back to a: depths 0.5 and -0.5 give 0.5. With exactly one point
  // visible the divisor cannot be 0.
  const double t = b.d / (b.d - a.d);
  const double x = b.x - t * (b.x - a.x);
  const double y = b.y - t * (b.y - a.y);
  const double length = std::sqrt(x * x + y * y);
  return {x / length, y / length};
}

void PixelToGeo(const ViewState& view, int px, int py, double& latitude, double& longitude) {
  const double tx = (px - view.cx) / view.radius;
  const double ty = (view.cy - py) / view.radius;
  const double s = tx * tx + ty * ty;
  // A NaN s (no build yet: 0 / 0) is off the globe as well.
  if (!(s < 1.0)) {
    latitude = kOffGlobe;
    longitude = kOffGlobe;
  } else {
    // Of the two sphere points under the pixel, the positive root picks the one facing the viewer.
    const double td = std::sqrt(1.0 - s);
    const double y = ty * view.cosNegLat - td * view.sinNegLat;
    const double c = ty * view.sinNegLat + td * view.cosNegLat;
    const double x = tx * view.cosNegLon - c * view.sinNegLon;
    const double z = tx * view.sinNegLon + c * view.cosNegLon;
    // At a pole the divisor can be 0; the infinite quotient still gives a latitude of plus or
    // minus pi/2.
    latitude = std::atan(y / std::sqrt(x * x + z * z));
    longitude = std::atan2(x, z);
  }
  ClearFloatingPointFlags();
}

void ClearFloatingPointFlags() { std::feclearexcept(FE_ALL_EXCEPT); }

}  // namespace marvek::orbview
