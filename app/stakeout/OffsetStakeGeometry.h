#pragma once
// The geometry of the stakes set off a catch point: the inner and outer stakes of a batter rail
// with the rail elevations on them, the in/out and ahead/back values of a position against the
// offset line the stakes are given along, the close-up box the plan map is locked to, and the
// value bars the offset dialogs offer.
//
// Directions are radians counter-clockwise from east; lengths metres; gradients rise per unit
// of horizontal distance (fill gradients positive, falling away from the hinge).

#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/Location.h"

namespace marvek::stakeout {

// What the rail and dual-stake dialogs read of a catch-point stake.
struct CatchSlope {
  CLocation hinge;             // where the slope starts
  CLocation catchPoint;        // where it meets the ground
  double direction = kNullValue;  // from the hinge outwards
  bool isCut = false;
  double gradient = kNullValue;   // null: a vertical slope
};

// The batter rail settings of one slope kind ("AllSites.ini" "Stakeout"); unset lengths count 0.
struct RailSettings {
  double innerStakeOffset = 0.0;  // catch point to the inner stake
  double railWidth = 0.0;         // inner stake to the outer stake
  double travelerLength = 0.0;
  int travelerType = 0;  // 0 the traveler held plumb on the hinge, 1 square to the slope
};
RailSettings ReadRailSettings(bool cut);

struct RailPoints {
  CLocation inner;  // the inner stake with the rail elevation on it
  CLocation outer;  // the outer stake with its rail elevation
  double distance = kNullValue;  // along the sight line to the inner rail (slope distance for cut)
};

// The rail stakes: the inner stake `distance` from the catch point in `direction`, the outer one
// `width` further in the slope direction; unset inputs take the slope direction and the settings.
// A cut slope carries the design slope on beyond the catch point; a fill slope takes the rail
// elevations on the traveler's sight line parallel to the slope. False for a cut slope whose
// hinge and catch point coincide in plan or lack an elevation, a vertical fill slope, or a slope
// without hinge, catch point or direction.
bool ComputeRailPoints(const CatchSlope& slope, const RailSettings& settings, double direction, double distance,
                       double width, RailPoints& out);

// The line along which the offset stakes' in/out and ahead/back are given.
struct OffsetLine {
  CLocation base{kNullValue, kNullValue};
  double direction = kNullValue;
  bool side = false;  // in is positive on the left of the line when set, on the right when clear
  bool IsSet() const { return base.IsValid() && IsValidValue(direction); }
};
// In/out from the line (0 on it) and ahead/back of the position's foot against the target's;
// both null without a line, a target or a position.
void OffsetLineDistances(const OffsetLine& line, const CLocation& target, const CLocation& position, double& inOut,
                         double& aheadBack);

// The box around the target reaching 1.5 times its distance from the catch point on each axis;
// a half size below 0.0001 becomes 1.
Extents2D OffsetZoomBox(const CLocation& target, const CLocation& catchPoint);

// The value bars of the field-work dialogs hide children by index; the offset and side-slope
// dialogs name the bars they offer by their value events. The children whose event is not in
// `events`.
int HiddenChildrenForEvents(unsigned events);

}  // namespace marvek::stakeout
