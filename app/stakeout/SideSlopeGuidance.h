#pragma once
// What a side-slope dialog works out for each measured position, apart from the dialog: where
// the position lies against a slope hung off an alignment at a station (the station-based slopes)
// or off a single hinge point (the point slope), the catch point the slope plane finds there, and
// the guidance the field-work values then show - the target and whether it is close, the map
// target, in/out and ahead/back, cut/fill, the design and measured elevations and whether the OK
// key is offered.
//
// The catch point comes from the slope plane of the dialog through a CatchPointFinder, so that
// this file knows nothing of how a slope meets the ground.
//
// Directions are radians counter-clockwise from east; the side is 0 for a left and 2 for a right
// slope. User-interface thread only.

#include <functional>

#include "app/foundation/values/Location.h"
#include "app/stakeout/StationSlopeGeometry.h"

class CAlignment;

namespace marvek::stakeout {

// The slope plane's catch point for a position (its elevation lifted by the nail offset where the
// caller wants it), and the slope's elevation there; false when it finds none.
using CatchPointFinder = std::function<bool(const CLocation& position, CLocation& catchPoint, double& slopeElevation)>;

// The catch point is sought only while the position lies less than this to the side.
inline constexpr double kCatchLateralLimit = 4.0;
// Beyond this to the side and kFarFromHinge from the hinge the position is guided to the hinge.
inline constexpr double kFarLateral = 10.0;
inline constexpr double kFarFromHinge = 25.0;
// Within this of the target the map target is cleared and the guidance counts as close.
inline constexpr double kCloseDistance = 2.0;

// What the dialog shows for one position.
struct SlopeGuidance {
  CLocation target{kNullValue, kNullValue};     // what the operator is guided to
  bool close = false;                           // the navigation's close-approach flag
  CLocation mapTarget{kNullValue, kNullValue};  // unset: the map target is cleared
  double inOut = kNullValue;
  double aheadBack = kNullValue;
  double cutFill = kNullValue;
  double designElevation = kNullValue;
  double measuredElevation = kNullValue;
  bool okKey = false;
};

// The wedge of a sharp outside vertex as the plan view draws it.
struct VertexWedge {
  bool valid = false;
  CLocation vertex{0.0, 0.0};
  VertexNormals normals;
};

// A slope hung off an alignment: what the dialog chose and what the last position gave.
struct StationSlope {
  // ---- chosen ----
  bool stationMode = true;      // false: nearest mode, the position's own station
  bool catchPointTarget = true;
  int side = 2;
  double station = kNullValue;
  double offset = 0.0;
  CLocation designLocation{kNullValue, kNullValue};  // the hinge at the station (station mode)
  // ---- the last reference ----
  bool usable = false;
  double slopeDirection = 0.0;
  double stakeStation = 0.0, stakeOffset = 0.0;
  double positionStation = 0.0, positionOffset = 0.0;
  CLocation referencePoint{kNullValue, kNullValue};
  bool onSlopeSide = false;
  bool outsideWedge = false;
  VertexWedge wedge;
  double lateralOffset = kNullValue;
  // ---- the last catch point ----
  CLocation catchPoint{kNullValue, kNullValue};
  CLocation catchCopy{kNullValue, kNullValue};  // the catch point with the slope's elevation at the position
  double distanceToCatch = kNullValue;
  double cutFill = kNullValue;
  double slopeElevation = kNullValue;
};

// Where the position lies against the alignment: in nearest mode the design location follows the
// position's foot on the alignment; at a vertex the slope runs along the bisector, or at a sharp
// outside vertex towards the position (outside the wedge towards its foot on the nearer normal).
void ComputeStationReference(const CAlignment& alignment, const CLocation& position, StationSlope& slope);

// The catch point and the guidance for the position (after ComputeStationReference), with the
// slope plane's hinge.
SlopeGuidance UpdateStationSlope(const CLocation& position, const CLocation& hinge, const CatchPointFinder& finder,
                                 StationSlope& slope);

// A slope from a single hinge point in a chosen direction, by its stake target.
enum class PointSlopeTarget { kCatchPoint = 0, kHinge = 1, kSlopePoint = 2 };
struct PointSlope {
  CLocation hinge{kNullValue, kNullValue};
  double direction = 0.0;
  // ---- results ----
  CLocation catchPoint{kNullValue, kNullValue};
  CLocation slopePoint{0.0, 0.0};
  double lateralOffset = kNullValue;
  double distanceToCatch = kNullValue;
  double cutFill = kNullValue;
  double slopeElevation = kNullValue;
  bool fixExtent = false;  // the hinge target within reach: the plan view locks to the hinge
};

// The guidance to the point slope's target. `catchFinder` is asked with the position lifted by the
// nail offset, `slopeFinder` with the position itself (for the slope point's elevation).
SlopeGuidance UpdatePointSlope(PointSlopeTarget target, const CLocation& position, const CatchPointFinder& catchFinder,
                               const CatchPointFinder& slopeFinder, PointSlope& slope);

}  // namespace marvek::stakeout
