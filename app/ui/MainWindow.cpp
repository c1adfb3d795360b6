/*
 * Remembers one window handle and answers it only while IsWindow still accepts it.
 */
#include "app/ui/MainWindow.h"

#include "platform/ui/WinUser.h"

namespace marvek::ui {
namespace {
HWND g_mainWindow = nullptr;
}

void SetMainWindow(HWND window) { g_mainWindow = window; }

HWND MainWindow() { return g_mainWindow && ::IsWindow(g_mainWindow) ? g_mainWindow : nullptr; }

}  // namespace marvek::ui
