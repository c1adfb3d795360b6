#pragma once
// The work order's working alignment: the program's current alignment, kept in section
// "WorkingAlignment" of "WorkOrder.ini". The field-work modes set it with their current object;
// the change modes, the measured-data export and the work-order load reach it here.

#include "common/values/RefCount.h"
#include "platform/core/PlatformNames.h"  // CWnd

class CAlignment;
class CIniFile;
class CPolyAlignment;

namespace marvek::fieldwork {

// The working alignment; null when none is set.
ZtRefPtr<CAlignment> GetWorkingAlignment();
// Makes the alignment (a new, empty line alignment when null) the working one and saves it into
// the open work order's file; false when the file could not be written.
bool SetWorkingAlignment(CAlignment* alignment);
bool SaveWorkingAlignment(CAlignment* alignment, CIniFile& file);
// Reads the work order's working alignment (with the work order's line offsets) and makes it, or
// none when it does not load, the current one. False when it does not load.
bool LoadWorkingAlignment(CIniFile& file);

// The "Alignment chosen" block of the work report: the line's offset, vertical offset, start
// station and elevation.
void AppendAlignmentToReport(const CPolyAlignment& alignment);

// The alignment picker (title 7008) over the working alignment; the chosen line becomes the
// working one and, when it is another line than before, goes to the work report. The flag bits pass on the picker's options: bit 0 offers the surface at an offset,
// bit 1 makes the choice optional, bit 2 asks for the line's options only when it changed and
// bit 3 skips the elevation question. False when cancelled or nothing was chosen.
enum : unsigned {
  kAlignmentOfferSurfaceAtOffset = 1,
  kAlignmentChoiceOptional = 2,
  kAlignmentAskOnlyWhenChanged = 4,
  kAlignmentSkipElevationQuestion = 8,
};
bool SelectAlignment(unsigned flags, CWnd* parent);
// The staking interval dialog on the alignment; without one text 5644 (an error box) and false.
// True after OK.
bool ChooseStakingInterval(CAlignment* alignment, CWnd* parent);

}  // namespace marvek::fieldwork
