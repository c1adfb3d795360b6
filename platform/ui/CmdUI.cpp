/*
 * Offers a command element to a target window, disabling it on request when the target does not
 * answer, and sends idle updates to a frame's child windows.
 */
#include "platform/ui/CmdUI.h"

void CCmdUI::Enable(BOOL) { m_bEnableChanged = TRUE; }
void CCmdUI::SetCheck(int) {}
void CCmdUI::SetText(LPCWSTR) {}

BOOL CCmdUI::DoUpdate(CWnd* target, BOOL disableIfNoHandler) {
  // Cleared first, so a set flag stems from this update.
  m_bEnableChanged = FALSE;
  const BOOL answered = target != nullptr && target->OnUpdateCommand(this);
  if (disableIfNoHandler && !answered) Enable(FALSE);
  return answered;
}

namespace marvek::ui {

void SendIdleUpdate(HWND frame) {
  EnumChildWindows(
      frame,
      [](HWND child, LPARAM) -> BOOL {
        SendMessage(child, WM_IDLEUPDATECMDUI, TRUE, 0);
        return TRUE;
      },
      0);
}

}  // namespace marvek::ui
