#pragma once
// A new design from the site's measured surface: its terrain-model file in a new design folder
// of the site, with the site's lines as "linework.dxf" or a drawing of the current design copied
// as "foreground.dxf". The files are made first in a folder of the run's own (0700, a name
// never used before), removed on every way out but one: after a line-work drawing that could not
// be written (text 6378) the terrain model stays there. Every step is checked: a design folder
// that cannot be made, or a file that cannot be moved or copied into it (never onto a file that
// is there), shows its own message, writes no work report entry and takes away a folder this run
// made.
//
// User-interface thread only.

#include "platform/core/CString.h"
#include "platform/core/Collections.h"

class CFSDocument;

namespace marvek::compute {

// The function of the export menu; true when a design was made.
bool CreateDesignFromMeasuredSurface();

// The drawings of the design folder that may be taken as line work: ".dxf" files whose names do
// not end, in any case, in ".surface.dxf" or ".avoid.dxf"; sorted.
void FindLineworkCandidates(const CString& designFolder, CStringArray& out);

}  // namespace marvek::compute
