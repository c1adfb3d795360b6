#pragma once
// Choosing the designs of the open work order again (field function 15, the design change
// mode): the design selection, the second design made usable, the work order's record of its
// designs, the design set opened again with the design-dependent settings of the work order
// reset, the work report's entry, and the way back to the previous designs when anything fails
// or the operator turns the new designs down in the work-order view.

#include "platform/core/CString.h"
#include "platform/core/PlatformNames.h"  // CWnd

// Texts of the design selection.
enum : int {
  IDS_NO_DESIGNS_FOR_SECOND = 5375,
  IDS_SECOND_DESIGN_WITHOUT_SURFACE = 7355,
  IDS_RESTORING_DESIGNS = 7180,
  IDS_DESIGNS_ACCEPT_KEY = 5035,
};

namespace marvek {

// Lets the operator choose the design and second design of the open work order (with `option`
// false only the second design). The same design again (ignoring case) records the second design
// and reports the choice; another design opens the new design set (shown in the work-order view
// first when `showWorkOrder` is set) and resets the work order's working alignment, roadway
// offsets, grade offset and HALVAL settings. On a failure the previous designs are opened again;
// when the view was turned down the selection starts again. True when the choice was applied.
bool SelectDesign(CWnd* parent, bool showWorkOrder, bool option);

// True when the second design's surface is loaded or no second design is named; else (text 7355)
// the operator chooses a second design with a surface until one loads (recorded in the work
// order), none is chosen (true) or the choice is cancelled or fails to load (false). A site
// without designs gives text 5375 and false.
bool EnsureSecondDesign(CWnd* parent);

// The work report's entry of the designs chosen: the new design and second design.
void AppendDesignChangeToReport(const CString& oldDesign, const CString& newDesign, const CString& oldSecondDesign,
                                const CString& newSecondDesign);

}  // namespace marvek
