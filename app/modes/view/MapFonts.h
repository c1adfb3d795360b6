#pragma once
// The fonts the map draws its texts with, made from the application's table of fonts: font 0 for
// labels of points, font 16 for texts along lines.
//
// Until the shared font table exists this makes them here, from the same faces and heights; the
// table then takes the place of this one function.

#include "platform/core/PlatformNames.h"  // CFont

enum MapFont : int {
  kMapLabelFont = 0,
  kMapLineTextFont = 16,
};

// Makes `font` as the application's font `appFont` with the given character height in pixels
// (0: the font's own) and escapement and orientation (tenths of a degree). False when it could
// not be made.
bool CreateMapFont(CFont& font, int appFont, int height, int escapement);
