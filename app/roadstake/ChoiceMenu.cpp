/*
 * Shows a pop-up menu built from a list of strings and returns the pick, or asks an installed
 * script instead, in which case no menu is made.
 */
#include "app/roadstake/ChoiceMenu.h"

#include "app/ui/dialogs/FSDialog.h"
#include "app/ui/dialogs/TextViewers.h"

namespace marvek::roadstake {

namespace {
ChoiceMenuScript& Script() {
  static ChoiceMenuScript script;
  return script;
}
}  // namespace

void SetChoiceMenuScript(ChoiceMenuScript script) { Script() = std::move(script); }

int RunChoiceMenu(const std::vector<CString>& items, int ticked, POINT at, CWnd* owner) {
  if (Script()) return Script()(items, ticked);
  CFSMenu menu(dynamic_cast<CFSDialog*>(owner));
  menu.CreatePopup();
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Commands start at 1 because TrackPopupMenu with TPM_RETURNCMD gives 0 for a menu closed
    // without a choice.
    const int command = static_cast<int>(i) + 1;
    menu.AppendItem(true, command, items[i]);
    if (command == ticked) menu.CheckMenuItem(static_cast<UINT>(command), MF_BYCOMMAND | MF_CHECKED);
  }
  const int chosen = static_cast<int>(
      menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, owner));
  menu.DestroyMenu();
  // Anything outside 1 to the item count also becomes 0.
  return chosen >= 1 && chosen <= static_cast<int>(items.size()) ? chosen : 0;
}

}  // namespace marvek::roadstake
