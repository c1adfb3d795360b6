#pragma once
// The record lists' menus by number: the item menus 171 (most records), 172 (datum groups), 175
// (datum transformations) and 188 (coordinate-system groups), and the background menus 181,
// 183, 186, 189, 191, 192 and 193 of the lists' empty space. Each is a menu whose first item is
// the pop-up that a context menu shows (and a main window's "Item" menu takes).

#include "platform/ui/WinDef.h"

namespace kartdb_editor {

// The menu, null for another number; the caller destroys it.
HMENU LoadViewMenu(UINT menuId);

}  // namespace kartdb_editor
