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
  IDS_SITE_WITHOUT_DESIGNS = 5004,
  IDS_DESIGN_WITHOUT_SURFACE = 5005,
  IDS_CHOOSE_DESIGN_WITH_SURFACE = 5006,
  IDS_CHOOSE_REFERENCE_SURFACE = 5377,
  IDS_REFERENCE_SURFACE_TITLE = 5378,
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

// True when a road or a triangulated design surface is loaded, or the operator now chose a design
// that has one. A site without designs (5004) or a named design without a surface (5005) is told
// and false; without a design the operator is asked (5006) and chooses until a design with a
// surface loads (each without one: 5005), cancels or the design does not load.
bool EnsureDesignSurface(CWnd* parent);

// True when the second design's surface model is loaded, or the operator now chose a second
// design that has one (asked with 5377/5378; a named second design without one told first with
// 7355, each further one without one as well). A site without designs: 5375 and false.
bool EnsureSecondSurface(CWnd* parent);

// The work report's entry of the designs chosen: the new design and second design.
void AppendDesignChangeToReport(const CString& oldDesign, const CString& newDesign, const CString& oldSecondDesign,
                                const CString& newSecondDesign);

}  // namespace marvek
