#pragma once
// The logical screen every layout is made for (320 by 240), and small rectangle helpers.

#include "platform/ui/WinDef.h"

inline namespace marvek_platform {
class CWnd;
}

// Sets the logical screen to 320 by 240 (the main frame does at start).
void SetLogicalScreenSize();
int LogicalScreenWidth();
int LogicalScreenHeight();

// r = {x, y, x + width, y + height}.
void RectFromOriginAndSize(RECT* r, int x, int y, int width, int height);
// Moves the window to r and repaints it.
void MoveWindowToRect(const RECT& r, CWnd* window);
