#pragma once
// The operator list of the data root: read from "Operators.lst" there, else from the first
// "*.lst" file directly in the data root; always written back to "Operators.lst", and only when
// the list was changed (the file is replaced whole, so a failed write leaves the old one).

#include "platform/core/CString.h"

class COperatorList;

namespace marvek::shell {

// The file the list is read from: "Operators.lst" in `dataRoot`, else the first "*.lst" file
// there (in name order), else empty.
CString FindOperatorListFile(const CString& dataRoot);
// Empties the list and reads it from the data root's file; false when there is none or it
// cannot be read (the list stays empty).
bool LoadOperatorList(const CString& dataRoot, COperatorList& list);
// Writes "Operators.lst" in `dataRoot` when the list was changed; false when it could not be
// written.
bool SaveOperatorList(COperatorList& list, const CString& dataRoot);
void FreeOperatorList(COperatorList& list);

}  // namespace marvek::shell
