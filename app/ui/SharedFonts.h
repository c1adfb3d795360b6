#pragma once
// The application's shared fonts, by number 1 to 18: dialogs, bars and controls take these and
// create no fonts of their own (only items that shrink a text to fit make smaller copies).

inline namespace marvek_platform {
class CFont;
}

namespace marvek::ui {

// Shared font `number` (1 to 18). Until the shared fonts are made, and for a number outside the
// table, the platform's default GUI font (a font object that is never deleted).
CFont* AppFont(int number);

}  // namespace marvek::ui
