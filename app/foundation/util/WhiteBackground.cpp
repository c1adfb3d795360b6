/*
 * Hands out a shared stock brush, which the receiver need not delete.
 */
#include "app/foundation/util/WhiteBackground.h"

#include "platform/ui/WinGdi.h"

LRESULT OnWhiteBackground(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH)); }
