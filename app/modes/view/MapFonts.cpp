/*
 * Makes a Tahoma font for the map, at a default height when none is given.
 */
#include "app/modes/view/MapFonts.h"

#include "platform/ui/Dc.h"

bool CreateMapFont(CFont& font, int appFont, int height, int escapement) {
  // The faces and heights of the application's fonts 0 and 16.
  const int ownHeight = appFont == kMapLineTextFont ? 12 : 13;
  // A negative height means character height, without internal leading: 0 becomes -12 or -13.
  return font.CreateFont(-(height > 0 ? height : ownHeight), 0, escapement, escapement, FW_NORMAL, 0, 0, 0,
                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_SWISS, u"Tahoma") != FALSE;
}
