#pragma once
// Bitmaps of the program's language file by number.

#include "platform/ui/WinDef.h"

namespace marvek::ui {

// Bitmap `id` of the current language file's bundle; null when there is none (the caller owns it).
HBITMAP LoadProgramBitmap(unsigned id);

}  // namespace marvek::ui
