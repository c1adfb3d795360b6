#pragma once
// The handler that windows with a white background give WM_CTLCOLORDLG and kMsgWhiteBackground.

#include "platform/ui/WinDef.h"

// The stock white brush, as the message's answer.
LRESULT OnWhiteBackground(WPARAM wParam, LPARAM lParam);
