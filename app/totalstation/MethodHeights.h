#pragma once
// The heights and settings a measuring method needs before it measures: the height or settings
// dialog of each method, and the check that asks for a missing height.
//
// Methods and their dialogs: 0 the GNSS standing height, 1 walking, 2 vehicle, 3 the static
// recording settings, 4 the total-station vehicle target height, 5 walking, 6 standing,
// 7 averaging, 8 and 9 the reflectorless settings.
//
// User-interface thread only.

#include "platform/core/PlatformNames.h"  // CWnd

// Runs the method's height or settings dialog; true after OK, false after Cancel and for a
// method outside 0 to 9.
bool EditMethodHeight(int method, CWnd* parent = nullptr);

// Makes sure the method can measure: the walking and driving methods (1, 2, 4, 5) and averaging
// (7, whose manual shots go back to EDM mode 0 first) ask for their height when it is unset (the
// site's and the installation's); the reflectorless methods (8, 9) take 0 for an unset target
// height; the others need nothing. False when the operator cancels the height.
bool EnsureMethodHeight(int method, CWnd* parent = nullptr);
