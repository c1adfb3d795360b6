#pragma once
// A control's toolbox picture, as a container's toolbox finds it: the class's registry value
// ToolboxBitmap32 ("<library path>, <bitmap number>") names a bitmap of the library's resources,
// read through the window system without loading the library (platform/ui/ModuleResources.h).

#include "platform/com/ComBase.h"
#include "platform/ui/WinDef.h"

namespace marvek::control {

// The picture of class `clsid`; null when the class has no ToolboxBitmap32 value, the value is
// malformed, or the library or its bitmap cannot be read. The caller deletes it (DeleteObject).
HBITMAP LoadToolboxBitmap(REFCLSID clsid);

}  // namespace marvek::control
