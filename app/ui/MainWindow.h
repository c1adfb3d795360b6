#pragma once
// The program's main window as the toolkit sees it: title bars drag it, background windows cover
// it. The main frame sets it when its window exists and clears it when it goes.

#include "platform/ui/WinDef.h"

namespace marvek::ui {

void SetMainWindow(HWND window);
// The main window; null when there is none (or it was destroyed).
HWND MainWindow();

}  // namespace marvek::ui
