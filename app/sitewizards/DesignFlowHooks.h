#pragma once
// The dialogs the design flows open that belong to other parts of the program: the surface
// viewer and the plane definition dialogs (a level plane's dialog; the sloping and three-point
// planes' wizard of the plane page and the surface offset page). One replaceable object; the
// defaults tell the operator that the dialog is not available yet (text 5124) and count as
// cancelled.

#include "platform/core/PlatformNames.h"  // CWnd

class FSPlane;
class FSLevelPlane;

namespace marvek {

class DesignFlowHooks {
 public:
  virtual ~DesignFlowHooks();
  // The surface viewer over `parent`, modally.
  virtual void ShowSurface(CWnd* parent);
  // The level plane's dialog on the plane; false when cancelled. `saveAsDesign` is its
  // save-as-design option.
  virtual bool RunLevelPlaneDialog(FSLevelPlane& plane, bool& saveAsDesign);
  // The two-page wizard of a sloping or three-point plane: the plane page, then the surface
  // offset page on the plane's offsets (mode 1, its text 6355); false when cancelled.
  // `saveAsDesign` is the offset page's save-as-design option.
  virtual bool RunPlaneWizard(FSPlane& plane, bool& saveAsDesign);
};

DesignFlowHooks& DesignFlowHooksInUse();
// Installs hooks (not owned); null restores the defaults. Returns the previous ones.
DesignFlowHooks* SetDesignFlowHooks(DesignFlowHooks* hooks);

}  // namespace marvek
