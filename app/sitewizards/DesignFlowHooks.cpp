/*
 * Gives the design flows one replaceable object that opens dialogs for them. Callers fetch it
 * through DesignFlowHooksInUse for each use, which yields the installed hooks or a default object
 * made on first need. The defaults note that they ran and show a message.
 */
#include "app/sitewizards/DesignFlowHooks.h"

#include "app/foundation/util/DefaultRan.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/app/MessageBoxTypes.h"

namespace marvek {
namespace {

constexpr int kNotAvailableText = 5124;

// Not owned, so installed hooks must outlive their use, until SetDesignFlowHooks replaces them.
DesignFlowHooks* g_hooks = nullptr;

}  // namespace

DesignFlowHooks::~DesignFlowHooks() = default;

void DesignFlowHooks::ShowSurface(CWnd* parent) {
  NoteDefaultRan("DesignFlowHooks::ShowSurface");
  (void)parent;
  ShowMessageById(kNotAvailableText, MB_OK);
}

bool DesignFlowHooks::RunLevelPlaneDialog(FSLevelPlane& plane, bool& saveAsDesign) {
  NoteDefaultRan("DesignFlowHooks::RunLevelPlaneDialog");
  (void)plane;
  // Written although the call fails, so the caller's flag has a defined value.
  saveAsDesign = false;
  ShowMessageById(kNotAvailableText, MB_OK);
  return false;
}

bool DesignFlowHooks::RunPlaneWizard(FSPlane& plane, bool& saveAsDesign) {
  NoteDefaultRan("DesignFlowHooks::RunPlaneWizard");
  (void)plane;
  saveAsDesign = false;
  ShowMessageById(kNotAvailableText, MB_OK);
  return false;
}

DesignFlowHooks& DesignFlowHooksInUse() {
  static DesignFlowHooks defaults;
  return g_hooks ? *g_hooks : defaults;
}

DesignFlowHooks* SetDesignFlowHooks(DesignFlowHooks* hooks) {
  DesignFlowHooks* previous = g_hooks;
  g_hooks = hooks;
  return previous;
}

}  // namespace marvek
