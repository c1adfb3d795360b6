#pragma once
// The application's shared fonts, by number 1 to 18: dialogs, bars and controls take these and
// create no fonts of their own (only items that shrink a text to fit make smaller copies).
//
// Faces and sizes come from the language file: a face spec text is a face name, optionally
// followed by "{<height>}" or "{<height>B}" (bold), which then replaces the table's height and
// weight. The table's heights differ for the ideographic code pages 932, 936 and 950; its weight
// "W" is bold when the font character set (text 14000) is 0, normal otherwise.

#include "platform/core/CString.h"

inline namespace marvek_platform {
class CFont;
}

namespace marvek::ui {

inline constexpr int kSharedFontCount = 18;

// Shared font `number` (1 to 18). Before LoadSharedFonts, and for a number outside the table, the
// platform's default GUI font (a font object that is never deleted).
CFont* AppFont(int number);

// Makes the eighteen fonts from the current language file and code page (replacing any made
// before), in the order 1, 3, 7, 8, 2, 5, 10, 9, 6, 18, 16, 4, 11, 12, 17, 13, 14, 15.
void LoadSharedFonts(bool nonAntialiased = false);
// Deletes them; AppFont answers the default font again.
void ReleaseSharedFonts();

// Replaces the font object's font with one made from a face spec (see above) with the height and
// weight given, unless the spec's braces give its own. The face is cut to 31 characters; the
// character set is the application's (text 14000).
bool CreateFontFromSpec(bool nonAntialiased, CFont* font, const CString& spec, int height, int weight);
bool CreateFontFromTextId(unsigned textId, int height, int weight, bool nonAntialiased, CFont* font);

// The font character set of the language file (text 14000; 0 when missing).
int AppCharSet();
// The program's code page is 932, 936 or 950.
bool IsCjkCodePage();
bool IsNotCjkCodePage();
// Ideographic code pages and 1251: text is wrapped by the program itself.
bool NeedsCustomTextWrap();

// The private fonts: every "*.ttf" of the "Fonts" folder beside the program, added for this
// process only (nothing is copied into a system folder). Return how many files were found.
int InstallPrivateFonts();
int RemovePrivateFonts();

}  // namespace marvek::ui
