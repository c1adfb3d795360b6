/*
 * Computes the plain geometry behind the offset stakes: rail points and elevations, distances to
 * an offset line, the close-up box and the toolbar mask. Apart from ReadRailSettings, which takes
 * its values from the global settings, the functions work on their arguments alone. Rail settings
 * are read first and passed to ComputeRailPoints, which falls back on them for an unset distance
 * or width.
 */
#include "app/stakeout/OffsetStakeGeometry.h"

#include <cmath>
#include <iterator>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/PlaneGeometry.h"

namespace marvek::stakeout {

namespace {

// Turns the null marker into 0 so that it never enters the rail arithmetic as a length.
double LengthOrZero(double value) { return IsValidValue(value) ? value : 0.0; }

// The normal of a fill slope in its section, pointing up and away from the hinge.
double FillNormalAngle(double gradient) {
  // A level slope has a vertical normal; returning it here also avoids dividing by zero below. For
  // a gradient of 0.5 the result is atan(2), about 63.4 degrees.
  if (gradient == 0.0 || std::fabs(gradient) < 0.0001) return kHalfPi;
  double angle = NormalizeAngle(-std::atan(-1.0 / gradient));
  if (angle > kPi) angle -= kPi;
  return angle;
}

}  // namespace

RailSettings ReadRailSettings(bool cut) {
  const auto& stakeout = gAllSites.Stakeout;
  RailSettings settings;
  settings.innerStakeOffset =
      LengthOrZero(cut ? stakeout.CutBatterRailInnerStakeOffset : stakeout.FillBatterRailInnerStakeOffset);
  settings.railWidth = LengthOrZero(cut ? stakeout.CutBatterRailWidth : stakeout.FillBatterRailWidth);
  settings.travelerLength = LengthOrZero(stakeout.TravelerLength);
  settings.travelerType = stakeout.TravelerLengthType;
  return settings;
}

// Returns false without touching out when the slope cannot be solved. Elevations depend on the
// distances only, so a stake set at another direction but the same distance gets the same
// elevation.
bool ComputeRailPoints(const CatchSlope& slope, const RailSettings& settings, double direction, double distance,
                       double width, RailPoints& out) {
  const CLocation& hinge = slope.hinge;
  const CLocation& catchPoint = slope.catchPoint;
  if (!hinge.IsValid3D() || !catchPoint.IsValid3D() || !IsValidValue(slope.direction)) return false;
  if (!IsValidValue(direction)) direction = slope.direction;
  if (!IsValidValue(distance)) distance = settings.innerStakeOffset;
  if (!IsValidValue(width)) width = settings.railWidth;
  const double span = Distance2D(hinge, catchPoint);

  double innerElevation = kNullValue, outerElevation = kNullValue, sightDistance = kNullValue;
  if (slope.isCut) {
    if (PointsCoincide(hinge, catchPoint)) return false;
    const double rise = catchPoint.z - hinge.z;
    // Extends the line from hinge to catch point. With the hinge at 100, the catch point at 102, a
    // span of 4, a distance of 2 and a width of 1, the inner elevation is 103 and the outer 103.5.
    innerElevation = catchPoint.z + rise * distance / span;
    outerElevation = innerElevation + rise * width / span;
  } else {
    if (!IsValidValue(slope.gradient)) return false;
    const double gradient = slope.gradient;
    // The section through the hinge: x outwards from the hinge, y the elevation.
    double topX = 0.0, topY = hinge.z + settings.travelerLength;
    // Type 1 holds the traveler square to the slope, otherwise it stands upright on the hinge.
    // Upright, with the hinge at 100, a length of 1.5, a gradient of 0.5, a span of 4 and a
    // distance of 2, the sight line passes 101.5 at the hinge and 98.5 at the inner stake.
    if (settings.travelerType == 1) {
      const double normal = FillNormalAngle(gradient);
      topX = settings.travelerLength * std::cos(normal);
      topY = hinge.z + settings.travelerLength * std::sin(normal);
    }
    // The sight line through the traveler's top, parallel to the slope.
    auto sightAt = [&](double x) { return topY - gradient * (x - topX); };
    const double innerX = span + distance;
    innerElevation = sightAt(innerX);
    outerElevation = sightAt(innerX + width);
    // For type 1 the sight distance starts where the sight line passes vertically above the hinge,
    // not at the traveler's top.
    const double fromX = settings.travelerType == 1 ? 0.0 : topX;
    const double fromY = settings.travelerType == 1 ? sightAt(0.0) : topY;
    sightDistance = std::hypot(innerX - fromX, innerElevation - fromY);
  }
  out.inner = PolarPoint(direction, distance, catchPoint);
  out.inner.z = innerElevation;
  out.outer = PolarPoint(slope.direction, width, out.inner);
  out.outer.z = outerElevation;
  // Needs the inner elevation, so it follows the assignment above.
  if (slope.isCut) SlopeDistance(hinge, out.inner, sightDistance);
  out.distance = sightDistance;
  return true;
}

void OffsetLineDistances(const OffsetLine& line, const CLocation& target, const CLocation& position, double& inOut,
                         double& aheadBack) {
  inOut = aheadBack = kNullValue;
  if (!line.IsSet() || !target.IsValid() || !position.IsValid()) return;
  CLocation foot;
  // The foot is the position projected square onto the offset line.
  if (!IntersectRays(line.base, position, line.direction, NormalizeAngle(line.direction + kHalfPi), foot)) return;
  const CLocation ahead = PolarPoint(line.direction, 1.0, line.base);
  const int side = SideOfLine(line.base, ahead, position);
  if (side == kSideOn) {
    inOut = 0.0;
  } else {
    const double magnitude = Distance2D(foot, position);
    // With side true, left of the line is positive; with side false, right is.
    const bool positive = (side == kSideLeft) == line.side;
    inOut = positive ? magnitude : -magnitude;
  }
  // With the target 10 along the line from the base, a foot at 4 gives 6 and a foot at 13 gives
  // -3.
  const double a = Distance2D(foot, line.base);
  const double b = Distance2D(target, line.base);
  const double g = Distance2D(foot, target);
  if (g < 0.0001)
    aheadBack = 0.0;
  else if (g > a && g > b)
    aheadBack = -(a + b);
  else
    aheadBack = a < b ? g : -g;
}

Extents2D OffsetZoomBox(const CLocation& target, const CLocation& catchPoint) {
  double halfWidth = 1.5 * std::fabs(target.x - catchPoint.x);
  double halfHeight = 1.5 * std::fabs(target.y - catchPoint.y);
  // Keeps the box from collapsing when the target shares a coordinate with the catch point. A
  // target 4 away in x only gives a box 12 wide and 2 high.
  if (halfWidth < 0.0001) halfWidth = 1.0;
  if (halfHeight < 0.0001) halfHeight = 1.0;
  Extents2D box;
  box.Set(target.y + halfHeight, target.y - halfHeight, target.x - halfWidth, target.x + halfWidth);
  return box;
}

int HiddenChildrenForEvents(unsigned events) {
  // The value event of each child of a selection toolbar, in child order.
  static constexpr unsigned kChildEvents[] = {1, 2, 4, 32, 8, 16, 64, 0x4000, 0x8000, 128, 256};
  int hidden = 0;
  for (int child = 0; child < static_cast<int>(std::size(kChildEvents)); ++child)
    if ((events & kChildEvents[child]) == 0) hidden |= 1 << child;
  return hidden;
}

}  // namespace marvek::stakeout
