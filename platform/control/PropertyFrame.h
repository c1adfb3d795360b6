#pragma once
// The stock property frame: a modal dialog over a control's stock pages, the colour page (the
// OLE-colour properties its map names for that page) and the font page (the face and size of
// its Font). What the user changes is applied through property puts when OK is chosen; Cancel
// changes nothing.

#include <string>

#include "platform/control/PropertyMap.h"
#include "platform/ui/WinDef.h"

namespace marvek::control {

inline constexpr unsigned kPropertyFrameDialog = 54000;
// Its controls.
inline constexpr int kFrameColourList = 1101;
inline constexpr int kFrameColourValue = 1103;
inline constexpr int kFrameFontFace = 1105;
inline constexpr int kFrameFontSize = 1107;

// Shows the frame for the pages `map` names, over `object`'s properties, with `caption` (empty:
// the frame's own); IDOK or IDCANCEL, -1 when it cannot be shown (no layout, no stock page).
int ShowStockPropertyFrame(HWND owner, IDispatch* object, const PropertyMap& map, const std::u16string& caption);

}  // namespace marvek::control
