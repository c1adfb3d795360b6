#pragma once
// The small pop-up menus of the road feature modes and their bars: numbered items from 1, one of
// them ticked. Tests put a script in place of the operator. User-interface thread only.

#include <functional>
#include <vector>

#include "platform/core/CString.h"
#include "platform/ui/Wnd.h"

namespace marvek::roadstake {

// The item chosen (from 1), 0 when the menu is closed without a choice. `ticked` 0 ticks none.
int RunChoiceMenu(const std::vector<CString>& items, int ticked, POINT at, CWnd* owner);

// Answers every menu instead of the operator while installed (tests); null ends it.
using ChoiceMenuScript = std::function<int(const std::vector<CString>& items, int ticked)>;
void SetChoiceMenuScript(ChoiceMenuScript script);

}  // namespace marvek::roadstake
