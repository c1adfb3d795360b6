#include "app/view/MapFonts.h"

#include "app/ui/SharedFonts.h"
#include "platform/ui/Dc.h"

bool CreateMapFont(CFont& font, int appFont, int height, int escapement) {
  // The map counts the application's fonts from 0, the shared font table from 1.
  CFont* shared = marvek::ui::AppFont(appFont + 1);
  LOGFONT description{};
  if (!shared || shared->GetLogFont(&description) == 0) return false;
  if (height > 0) description.lfHeight = -height;
  description.lfEscapement = escapement;
  description.lfOrientation = escapement;
  return font.CreateFontIndirect(&description) != FALSE;
}
