#pragma once
// The work order's working alignment: the program's current alignment, kept in section
// "WorkingAlignment" of "WorkOrder.ini". The field-work modes set it with their current object;
// the change modes, the measured-data export and the work-order load reach it here.

#include "common/values/RefCount.h"

class CAlignment;
class CIniFile;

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

}  // namespace marvek::fieldwork
