#pragma once
// Small file services of the field document used by the calibration import: the projection kind
// of a calibration job's projection record and the description test of a grid file.

#include "platform/core/CString.h"

// The projection kind number of the character of a calibration job's projection record.
int ProjectionKindFromDcCode(char16_t code);

// The folder of the grid files (kept for GridFileDescriptionContains).
void SetGridFileFolder(const CString& folder);
const CString& GetGridFileFolder();

// Whether the 32-character description at bytes 16 to 47 of the grid file of that name in the
// grid-file folder contains `text`, both upper-cased; false when the file does not open or is
// shorter than 48 bytes.
bool GridFileDescriptionContains(const CString& text, const CString& fileName);
