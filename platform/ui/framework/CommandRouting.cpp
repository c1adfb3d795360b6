// Command routing and the report of a framework exception that ends a handler.

#include "platform/ui/framework/CommandRouting.h"

#include "platform/core/CString.h"
#include "platform/core/Exceptions.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/CmdUI.h"

inline namespace marvek_platform {

bool CCmdTarget::OnCmdMsg(UINT) { return false; }
bool CCmdTarget::OnUpdateCmdUI(CCmdUI*) { return false; }

namespace {
void Report(UINT textId) {
  CString text;
  text.LoadString(textId);
  ::ShowMessage(text.GetString(), MB_OK | MB_ICONEXCLAMATION);
}
}  // namespace

bool RunReportingExceptions(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const CUserException&) {
    // The user has been told already.
  } catch (const CMemoryException&) {
    Report(kTextOutOfMemory);
  } catch (const CException&) {
    Report(kTextCommandFailed);
  }
  return false;
}

bool RouteCommand(const std::vector<CCmdTarget*>& chain, UINT id) {
  for (CCmdTarget* target : chain) {
    if (!target) continue;
    bool handled = false;
    // A handler that ended with an exception has handled the command (and been reported).
    if (!RunReportingExceptions([&] { handled = target->OnCmdMsg(id); }) || handled) return true;
  }
  return false;
}

bool RouteUpdate(const std::vector<CCmdTarget*>& chain, CCmdUI* state, bool disableIfNoHandler) {
  for (CCmdTarget* target : chain)
    if (target && target->OnUpdateCmdUI(state)) return true;
  if (disableIfNoHandler) state->Enable(FALSE);
  return false;
}

}  // inline namespace marvek_platform
