#pragma once
// The settings of a measuring method, as the method button (command 13908) of the field-work
// modes and dialogs opens them: the GNSS antenna heights of standing, walking and driving, the
// static recording settings, the total station's vehicle, walking, standing and averaging target
// heights and the reflectorless settings.
//
// User-interface thread only.

#include "platform/core/PlatformNames.h"  // CWnd

namespace marvek::fieldwork {

// The method's settings dialog over `parent`; true when it was confirmed, false after Cancel or
// for a method without settings.
bool EditMethodSettings(int method, CWnd* parent);

// The settings a method's choice in the method menu opens first: the static recording settings
// (3) and the total station's averaging settings (7). True when they were confirmed, and for a
// method that opens none; false after Cancel, which cancels the choice.
bool ConfirmMethodChoice(int method, CWnd* parent);

}  // namespace marvek::fieldwork
