#pragma once
// Colours of controls' properties: an OLE colour is either an RGB value (high byte 0) or a
// system colour by index (high byte 0x80, the index in the low byte).

#include "platform/com/ComBase.h"
#include "platform/ui/WinDef.h"

using OLE_COLOR = DWORD;
struct HPALETTE__;
using HPALETTE = HPALETTE__*;

inline namespace marvek_platform {
// The RGB value of `colour`: an RGB as given, a system colour through GetSysColor. A system index
// out of range or any other form (the platform has no palettes) is E_INVALIDARG. `palette` is
// not used.
HRESULT OleTranslateColor(OLE_COLOR colour, HPALETTE palette, COLORREF* rgb);
}  // inline namespace marvek_platform
