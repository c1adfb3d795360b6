#pragma once
// The files of the coordinate-system resource directory that record pages choose from (grids,
// coefficient files), and the list boxes showing them.

#include <vector>

#include "csys/geodetic/base/String.h"
#include "platform/core/CString.h"
#include "platform/ui/WinDef.h"

namespace kartdb_editor {
// The names of the resource directory's plain files (no folders, no hidden files) whose
// extension is `extension`, letter case ignored, sorted by name; without `readOnlyToo` the files
// nobody may write (no write permission bits) are left out.
std::vector<tWString> ResourceFilesOf(const char16_t* extension, bool readOnlyToo = true);
// The resource directory, a backslash and the name.
CString InResourceDirectory(const tWString& name);
// Adds the names to a list box, with an empty first entry when asked.
void FillNameList(HWND list, const std::vector<tWString>& names, bool emptyFirst);
// Selects the first entry beginning with `name`, letter case ignored; false (nothing selected)
// when none does.
bool SelectNameInList(HWND list, const tWString& name);
// The selected entry's text; empty without a selection.
tWString SelectedNameInList(HWND list);
}  // namespace kartdb_editor
