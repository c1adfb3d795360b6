#pragma once
// The fonts the settings name for the editor's dialogs: the dialog font on every control, the
// export-name font on the export-name fields.

#include <memory>

#include "platform/core/CString.h"
#include "platform/ui/Dc.h"

namespace kartdb_editor {
// A font of the default dialog font's size in `face`; null when the face is empty.
std::unique_ptr<CFont> FontOfFace(const CString& face);
// Sets the font on every child of `window`.
void SetFontOnChildren(HWND window, CFont& font);
}  // namespace kartdb_editor
