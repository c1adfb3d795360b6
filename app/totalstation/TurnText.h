#pragma once
// The turn text of the field screens: where the operator goes from a point towards a target as
// seen from the set-up instrument, or how far and where the instrument turns to the point.

#include "app/foundation/values/Location.h"
#include "platform/core/CString.h"

namespace marvek::totalstation {

enum : unsigned {
  IDS_TURN_TO_POINT = 5848,
  IDS_TURN_AWAY = 5849,
  IDS_TURN_TOWARDS = 5850,
  IDS_TURN_RIGHT = 5851,
  IDS_TURN_LEFT = 5852,
  IDS_TURN_OFFSETS = 5853,
};

// Empty without a station set up. With a target: text 5853 of the along-line offset of the
// target from the point on the line from the station (5850 towards the instrument, else 5849)
// and of the offset across it (5852 left, else 5851; read on the site's grid direction, and seen
// from the instrument unless it is worked by radio). Without a target: text 5848 of the point's
// distance from the station and the circle reading to it, "---" twice for a point without x and
// y.
CString FormatTurnText(const CLocation& point, const CLocation& target);

}  // namespace marvek::totalstation
