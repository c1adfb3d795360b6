#pragma once
// What the application makes once at start-up and every screen shares: the fonts
// (SharedFonts.h), the icons, the bitmaps, the preloaded texts and the sounds, all from the
// language file and the program's folder; and the texts of a few unit and direction settings.

#include "platform/core/CString.h"

class IconHandle;
class ZtBitmap;

namespace marvek::ui {

// Makes the shared fonts, icons, bitmaps and texts and loads the sounds.
void LoadSharedResources(bool nonAntialiasedFonts = false);
// Drops them all (fonts, icons, bitmaps, texts); shared lookups then load on demand again.
void ReleaseSharedResources();

// A shared icon by id (16 by 16; 14410 is 32 by 32); an empty holder when it did not load.
IconHandle* SharedIcon(unsigned id);
// Loads icon `id` at 16 by 16 from the language file.
bool LoadIconForScreen(unsigned id, IconHandle& icon);
// A shared program bitmap (ZtBitmap) by id, loaded once; empty when it does not load.
ZtBitmap* SharedZtBitmap(unsigned id);
// A preloaded text (any text by number, kept after its first use).
const CString& PreloadedText(unsigned id);

// 0 north, 1 north-east, ... 7 north-west (texts 5043 to 5050); the caller keeps it in 0 to 7.
CString GetCompassPointText(int index);
CString GetOperatorName();
CString GetDataFolderName();

// Texts of settings; empty for values without one.
CString GetDistanceUnitText();         // the open site's distance unit: 0, 1, 2
CString GetDistanceUnitName(int index);  // the entries of the distance unit list
CString GetAngleUnitText(int unit);
CString GetGridDirectionText(int direction);
// Whole minutes of 1, 5, 10, 20, 30, 40, 60, 90 or 120: text 5693 with the minutes; any other
// value: text 5676 with the seconds.
CString FormatIntervalText(int seconds);

// The design engine's error code (the second field of its error record) as a text number, as a
// text, and shown in a message box with the error icon. A code without a message of its own
// (none of the program's surfaces gives one) has the general one, 7921.
unsigned DesignEngineErrorTextId(int code);
CString GetDesignEngineErrorText(int code);
void ShowDesignEngineError(int code);

}  // namespace marvek::ui
