/*
 * Turns an OLE colour into an RGB value, choosing the form by the high byte.
 */
#include "platform/control/Colors.h"

#include "platform/ui/WinGdi.h"

inline namespace marvek_platform {

HRESULT OleTranslateColor(OLE_COLOR colour, HPALETTE, COLORREF* rgb) {
  const DWORD kind = colour >> 24;
  COLORREF result = 0;
  if (kind == 0x00) {
    result = colour;
  } else if (kind == 0x80 && (colour & 0x00FFFF00) == 0 && (colour & 0xFF) <= COLOR_MENUBAR) {
    result = GetSysColor(static_cast<int>(colour & 0xFF));
  } else {
    return E_INVALIDARG;
  }
  // A null `rgb` only checks that the colour is valid.
  if (rgb) *rgb = result;
  return S_OK;
}

}  // inline namespace marvek_platform
