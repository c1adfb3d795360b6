/*
 * Keeps the logical screen size in two variables, which hold 320 by 240 even before
 * SetLogicalScreenSize runs, and converts rectangles between corners and sizes.
 */
#include "app/ui/ScreenGeometry.h"

#include "platform/ui/Wnd.h"

namespace {
int g_screenWidth = 320;
int g_screenHeight = 240;
}  // namespace

void SetLogicalScreenSize() {
  g_screenWidth = 320;
  g_screenHeight = 240;
}

int LogicalScreenWidth() { return g_screenWidth; }
int LogicalScreenHeight() { return g_screenHeight; }

void RectFromOriginAndSize(RECT* r, int x, int y, int width, int height) { *r = RECT{x, y, x + width, y + height}; }

void MoveWindowToRect(const RECT& r, CWnd* window) {
  window->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}
