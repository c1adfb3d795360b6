#pragma once
// A new design from the site's measured surface: its terrain-model file in a new design folder
// of the site, with the site's lines as "linework.dxf" or a drawing of the current design copied
// as "foreground.dxf", or the measured surface merged into the current design surface inside
// pile boundaries the operator taps. The files are made first in a folder of the run's own (0700, a name
// never used before), removed on every way out but one: after a line-work drawing that could not
// be written (text 6378) the terrain model stays there. Every step is checked: a design folder
// that cannot be made, or a file that cannot be moved or copied into it (never onto a file that
// is there), shows its own message, writes no work report entry and takes away a folder this run
// made.
//
// User-interface thread only.

#include "app/modes/pickers/SurfaceLinePickers.h"
#include "platform/core/CString.h"
#include "platform/core/Collections.h"

class CFSDocument;

namespace marvek::compute {

// The pile boundaries of a merge, tapped on the plan (prompt 5716).
class CFSSelectMergePileDlg : public CFSSelectBoundaryDlg {
 public:
  explicit CFSSelectMergePileDlg(CWnd* parent = nullptr);
};

// The design surface with the measured surface put in inside the piles the operator taps (open
// ones closed after 5726; one that would cross itself refused with 5727), written as a
// terrain-model file at `path`: outside the piles the design, inside them the site's "Surface"
// points. False when the operator stops, after 6379 when the surface cannot be made (no design
// surface among them).
bool MergeMeasuredIntoDesign(CFSDocument& document, const CString& path);
// The merge itself, after the piles are chosen and closed, in an engine context of its own:
// false (nothing written) on any failure.
bool MergeIntoDesignSurface(CFSDocument& document, const CFSSelectBoundaryDlg::LineArray& piles, const CString& path);

// The function of the export menu; true when a design was made.
bool CreateDesignFromMeasuredSurface();

// The drawings of the design folder that may be taken as line work: ".dxf" files whose names do
// not end, in any case, in ".surface.dxf" or ".avoid.dxf"; sorted.
void FindLineworkCandidates(const CString& designFolder, CStringArray& out);

}  // namespace marvek::compute
