// Site adjustments held by a system.

#include "csys/geodetic/lib/GeodeticContext.h"

namespace geodetic {

void ReleaseAdjustments(SystemSlot& s) {
  s.hasHorizontalAdjustment = 0;
  s.hasVerticalAdjustment = 0;
  s.hasSiteTransformation = 0;
}

}  // namespace geodetic
