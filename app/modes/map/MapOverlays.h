#pragma once
// What a map control draws over its view after the background: the line to the navigation
// target, the guide arrow towards it, the north arrow and the scale bar.

#include "platform/core/PlatformNames.h"  // CDC
#include "platform/ui/WinDef.h"             // RECT

class CFSMap;
class CViewTransform;

// DrawOverlays flags.
enum : unsigned {
  kOverlayGuideArrow = 1,
  kOverlayNone = 2,  // neither the guide arrow nor the target line
  kOverlayTargetLine = 4,
};

// The overlays of one view in their order: the target line (plan view, flags 4 without 2), the
// hollow guide arrow (flags 1 without 2), the north arrow (plan view while the map turns) and
// always the scale bar (on a copy of the view's transform).
void DrawOverlays(CFSMap& map, unsigned flags, CDC* dc, int viewType, bool ignoreBars, int leftOffset);

// A green line with an arrowhead from the current position to the target; nothing while either
// is unset or while a position is being handed to the position handlers.
void DrawTargetLine(CFSMap& map, CDC* dc);
// The arrow turned towards the target relative to the direction of travel (when the display
// option is on, both positions are set, no total station is connected and no position is being
// handed to the position handlers), filled white or hollow.
void DrawGuideArrow(CFSMap& map, int viewType, CDC* dc, bool hollow);
// The square the guide arrow can take as it turns, empty while it does not show: the map's
// labels keep out of it.
RECT GuideArrowArea(CFSMap& map, int viewType);
// The north arrow with its circle and letter N at (leftOffset + 32, 32), turned by the map's
// azimuth (the one kept while the rotation is suspended).
void DrawNorthArrow(CFSMap& map, CDC* dc, int leftOffset);
// A bar of a quarter of the view's width rounded down to 1, 10, 100 or 1000 project units (or
// two decimals below 1) at the bottom left, with its length and unit beside it. Returns the
// length shown, in project units, which the map keeps (CFSMap::GetScaleBarValue).
double DrawScaleBar(CFSMap& map, CViewTransform transform, CDC* dc, int viewType, bool ignoreBars);
// The part of the view the scale bar and its label take (with the map dialog's bars), so that
// the map's labels keep out of it.
RECT ScaleBarArea(CFSMap& map, CDC* dc, int viewType);
