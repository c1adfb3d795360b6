#pragma once
// The fonts the map draws its texts with, copies of the application's shared fonts (counted from
// 0 here, app/ui/SharedFonts.h counts from 1): font 0 for labels of points, font 16 for texts
// along lines.

#include "platform/core/PlatformNames.h"  // CFont

enum MapFont : int {
  kMapLabelFont = 0,
  kMapLineTextFont = 16,
};

// Makes `font` as the application's font `appFont` with the given character height in pixels
// (0: the font's own) and escapement and orientation (tenths of a degree). False when it could
// not be made.
bool CreateMapFont(CFont& font, int appFont, int height, int escapement);
