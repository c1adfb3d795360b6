/*
 * Turns a measured position into geometry against a slope and then into guidance, without touching
 * the dialog. For a slope on an alignment, ComputeStationReference must run first: it fills the
 * reference part of a StationSlope, which UpdateStationSlope reads to seek the catch point and
 * choose the target. UpdatePointSlope does both steps in one call for a single hinge. Results go
 * into the slope structure as well as the returned guidance, and values that could not be found
 * stay at the null value.
 */
#include "app/stakeout/SideSlopeGuidance.h"

#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/ArcPoints.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/stakeout/StakeoutRoutines.h"

namespace marvek::stakeout {

namespace {

const CLocation kUnset(kNullValue, kNullValue);

double DirectionFromTo(const CLocation& from, const CLocation& to) {
  // From (0, 0) to (0, 5) this is half pi, straight up the y axis. Coinciding points have no
  // direction, so callers rule them out with PointsCoincide first.
  return NormalizeAngle(std::atan2(to.y - from.y, to.x - from.x));
}

// The foot of `position` on the line through `origin` in `direction`.
CLocation FootOnLine(const CLocation& origin, double direction, const CLocation& position) {
  // The line is crossed with its perpendicular through the position: from (0, 0) in direction 0,
  // the position (3, 4) has its foot at (3, 0). Callers use IsDirectionOf to learn whether the
  // foot lies ahead of the origin.
  CLocation foot = kUnset;
  if (!IntersectRays(origin, position, direction, direction + kHalfPi, foot)) return kUnset;
  return foot;
}

// The right-hand normal of the alignment at the station of `point`.
double NormalAt(const CAlignment& alignment, const CLocation& point) {
  double station = kNullValue, offset = kNullValue;
  if (!alignment.StationOffsetOfPoint(point, station, offset, true)) return 0.0;
  double normal = 0.0;
  CLocation onLine;
  alignment.PointAtStationOffset(onLine, station, 0.0, nullptr, &normal);
  return IsValidValue(normal) ? normal : 0.0;
}

}  // namespace

void ComputeStationReference(const CAlignment& alignment, const CLocation& position, StationSlope& slope) {
  slope.slopeDirection = 0.0;
  double s = kNullValue, o = kNullValue;
  // Both are unset together, so that a failed lookup cannot leave one of them filled.
  if (!position.IsValid() || !alignment.StationOffsetOfPoint(position, s, o, true)) s = o = kNullValue;
  double referenceStation = kNullValue, referenceOffset = kNullValue;
  CLocation location = kUnset;
  bool usable = false;
  if (!slope.stationMode) {
    referenceStation = s;
    referenceOffset = slope.catchPointTarget ? slope.offset : o;
    if (IsValidValue(s)) {
      CLocation onLine;
      double normal = 0.0;
      alignment.PointAtStationOffset(onLine, s, 0.0, nullptr, &normal);
      alignment.FootPoint(location, position, nullptr, 0);
      slope.slopeDirection = IsValidValue(normal) ? normal : 0.0;
      // The foot and the point computed back from the station must agree; otherwise the station
      // does not describe this hinge and the reference is not usable.
      usable = location.IsValid() && onLine.IsValid() && PointsCoincide(location, onLine);
    }
    // Written even when no station was found, so the hinge of the previous position does not
    // linger.
    slope.designLocation = location;
  } else {
    referenceStation = slope.station;
    referenceOffset = slope.offset;
    location = slope.designLocation;
    usable = location.IsValid();
    if (usable) slope.slopeDirection = NormalAt(alignment, location);
  }

  slope.outsideWedge = false;
  slope.wedge.valid = false;
  CLocation wedgeFoot = kUnset;
  VertexNormals normals;
  const bool atVertex = usable && VertexDirections(alignment, location, referenceStation, normals);
  // A sharp outside vertex has a fan of possible directions, so the slope turns towards the
  // position, or towards its foot on a normal when the position is outside the fan. Other vertices
  // use the bisector.
  if (atVertex && normals.side == 2 && AngleChangeOver30(normals.smaller, normals.larger)) {
    if (position.IsValid() && !PointsCoincide(location, position)) slope.slopeDirection = DirectionFromTo(location, position);
    slope.outsideWedge = IsOutsideWedge(slope.slopeDirection, normals.smaller, normals.larger);
    if (slope.outsideWedge) {
      wedgeFoot = FootOnNormalRays(position, normals.smaller, normals.larger, location);
      if (!PointsCoincide(wedgeFoot, location)) slope.slopeDirection = DirectionFromTo(location, wedgeFoot);
    }
    slope.wedge = VertexWedge{true, location, normals};
  } else if (atVertex) {
    slope.slopeDirection = normals.bisector;
  } else if (slope.side == 0) {
    // The normal points to the right. For an alignment running east it is minus half pi; adding pi
    // gives half pi, the left side.
    slope.slopeDirection = NormalizeAngle(slope.slopeDirection + kPi);
  }

  // With its foot on the vertex itself the position gives no direction to follow, so it counts as
  // off the slope and UpdateStationSlope will have no target.
  if (slope.outsideWedge && PointsCoincide(wedgeFoot, location)) {
    slope.onSlopeSide = false;
    slope.referencePoint = location;
  } else {
    slope.referencePoint = usable ? FootOnLine(location, slope.slopeDirection, position) : kUnset;
    slope.onSlopeSide = slope.referencePoint.IsValid() && IsDirectionOf(location, slope.referencePoint, slope.slopeDirection);
  }
  if (!slope.stationMode)
    slope.lateralOffset = 0.0;
  else
    slope.lateralOffset = SignedOffset(position, slope.referencePoint, location, slope.slopeDirection, slope.side == 0);
  slope.usable = usable;
  slope.stakeStation = referenceStation;
  slope.stakeOffset = referenceOffset;
  slope.positionStation = s;
  slope.positionOffset = o;
}

SlopeGuidance UpdateStationSlope(const CLocation& position, const CLocation& hinge, const CatchPointFinder& finder,
                                 StationSlope& slope) {
  SlopeGuidance guidance;
  slope.catchPoint = kUnset;
  double elevation = kNullValue;
  // The foot must be at least as far out from the design location as the hinge. With the hinge 5
  // out, a foot at 4 gives no target and a foot at 6 does.
  bool hasTarget = slope.onSlopeSide && slope.designLocation.IsValid() && hinge.IsValid() &&
                   Distance2D(hinge, slope.designLocation) <= Distance2D(slope.referencePoint, slope.designLocation);
  if (hasTarget && IsValidValue(slope.lateralOffset) && std::fabs(slope.lateralOffset) < kCatchLateralLimit) {
    CLocation found = kUnset;
    if (finder && finder(position, found, elevation) && found.IsValid()) {
      slope.catchPoint = found;
      // catchCopy keeps its last value when a later position finds nothing; catchPoint, unset
      // above, tells whether this position has one.
      slope.catchCopy = CLocation(found.x, found.y, elevation);
    }
  }
  slope.cutFill = IsValidValue(position.z) && IsValidValue(elevation) ? position.z - elevation : kNullValue;
  slope.distanceToCatch = SignedSpan(slope.designLocation, slope.catchPoint, slope.referencePoint);
  slope.slopeElevation = elevation;

  // Both limits must be exceeded: 12 to the side but 20 from the hinge is not far.
  const bool far = IsValidValue(slope.lateralOffset) && std::fabs(slope.lateralOffset) > kFarLateral &&
                   position.IsValid() && hinge.IsValid() && Distance2D(position, hinge) > kFarFromHinge;
  guidance.measuredElevation = position.z;
  if (!hasTarget || far || slope.outsideWedge) {
    guidance.target = slope.wedge.valid ? slope.referencePoint : hinge;
    guidance.mapTarget = guidance.target;
    // A position outside the wedge can still show in/out here; ahead/back, cut/fill and the design
    // elevation stay unset.
    guidance.inOut = hasTarget && !far ? slope.lateralOffset : kNullValue;
  } else {
    if (IsValidValue(slope.distanceToCatch) && std::fabs(slope.lateralOffset) < kCatchLateralLimit &&
        slope.catchPoint.IsValid()) {
      guidance.target = slope.catchPoint;
      // The flag follows from having a catch point within the side limit. kCloseDistance decides
      // only whether the map target is shown.
      guidance.close = true;
      guidance.mapTarget = Distance2D(position, slope.catchPoint) >= kCloseDistance ? slope.catchPoint : kUnset;
    } else {
      guidance.target = guidance.mapTarget = slope.referencePoint;
    }
    guidance.inOut = slope.lateralOffset;
    guidance.aheadBack = slope.distanceToCatch;
    guidance.cutFill = slope.cutFill;
    guidance.designElevation = elevation;
  }
  guidance.okKey = IsValidValue(slope.cutFill) && !slope.outsideWedge && slope.catchPoint.IsValid();
  return guidance;
}

SlopeGuidance UpdatePointSlope(PointSlopeTarget target, const CLocation& position, const CatchPointFinder& catchFinder,
                               const CatchPointFinder& slopeFinder, PointSlope& slope) {
  SlopeGuidance guidance;
  guidance.measuredElevation = position.z;
  slope.catchPoint = kUnset;
  slope.fixExtent = false;
  const CLocation& hinge = slope.hinge;
  if (target == PointSlopeTarget::kHinge) {
    const double distance = position.IsValid() && hinge.IsValid() ? Distance2D(position, hinge) : kNullValue;
    const bool within = IsValidValue(distance) && distance < kCloseDistance;
    slope.cutFill = SubtractOrUnset(hinge.z, position.z);
    guidance.target = hinge;
    guidance.close = within;
    guidance.mapTarget = within ? kUnset : hinge;
    guidance.cutFill = slope.cutFill;
    guidance.designElevation = hinge.z;
    guidance.okKey = IsValidValue(slope.cutFill) && hinge.IsValid();
    slope.fixExtent = within;
    slope.lateralOffset = slope.distanceToCatch = kNullValue;
    slope.slopeElevation = hinge.z;
    return guidance;
  }

  const CLocation foot = position.IsValid() && hinge.IsValid() ? FootOnLine(hinge, slope.direction, position) : kUnset;
  const bool ahead = foot.IsValid() && IsDirectionOf(hinge, foot, slope.direction);
  double lateral = kNullValue, elevation = kNullValue;
  if (target == PointSlopeTarget::kSlopePoint) {
    CLocation slopeTarget(hinge.x, hinge.y, kNullValue);
    if (ahead) {
      lateral = Distance2D(foot, position);
      CLocation ignored = kUnset;
      // Only the elevation is wanted, so the catch point found is dropped.
      if (slopeFinder) slopeFinder(position, ignored, elevation);
      slopeTarget = CLocation(foot.x, foot.y, elevation);
    }
    slope.cutFill = SubtractOrUnset(elevation, position.z);
    guidance.target = slopeTarget;
    guidance.cutFill = slope.cutFill;
    guidance.designElevation = elevation;
    guidance.okKey = slopeTarget.IsValid();
    slope.lateralOffset = lateral;
    slope.distanceToCatch = kNullValue;
    slope.slopeElevation = elevation;
    slope.slopePoint = slopeTarget;
    return guidance;
  }

  CLocation navigateTo = hinge;
  double span = kNullValue;
  if (ahead) {
    lateral = Distance2D(foot, position);
    // Left of the line from hinge to foot counts as negative, and a negative span turns the sign:
    // 1.5 to the left is -1.5, or +1.5 when the span is below zero.
    if (SideOfLine(hinge, foot, position) == kSideLeft) lateral = -lateral;
    CLocation found = kUnset;
    if (catchFinder && catchFinder(position, found, elevation) && found.IsValid()) slope.catchPoint = found;
    span = SignedSpan(hinge, slope.catchPoint, foot);
    if (IsValidValue(span) && span < 0.0) lateral = -lateral;
    navigateTo = foot;
  }
  slope.cutFill = SubtractOrUnset(elevation, position.z);
  // The search above ran without a side limit, so a catch point found from too far aside is
  // dropped here. The span was taken before that and is still returned in slope.distanceToCatch.
  if (!IsValidValue(lateral) || std::fabs(lateral) > kCatchLateralLimit || !slope.catchPoint.IsValid()) {
    slope.catchPoint = kUnset;
    guidance.target = guidance.mapTarget = navigateTo;
  } else {
    guidance.target = slope.catchPoint;
    guidance.close = true;
    guidance.mapTarget = Distance2D(position, slope.catchPoint) >= kCloseDistance ? slope.catchPoint : kUnset;
    guidance.cutFill = slope.cutFill;
    guidance.designElevation = elevation;
  }
  guidance.okKey = IsValidValue(slope.cutFill) && slope.catchPoint.IsValid();
  slope.lateralOffset = lateral;
  slope.distanceToCatch = span;
  slope.slopeElevation = elevation;
  return guidance;
}

}  // namespace marvek::stakeout
