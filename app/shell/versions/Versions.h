#pragma once
// Firmware versions: the comparison of two version texts and the minimum version the program
// needs of each instrument and radio model.

#include "platform/core/CString.h"

namespace marvek::shell {

// 0 when `a` is newer than `b`, 1 when they count as equal, 2 when `a` is older (or empty).
// Parts between full stops compare by their leading numbers once '-', 'R' and 'C' are dropped,
// so "4.5" equals "4.05" and "437-03.09" is newer than "437-03.08"; a version with fewer parts
// than `b` is older.
int CompareVersions(const CString& a, const CString& b);

// The minimum version the program needs of a model; empty for a model it does not know.
CString GetMinimumVersion(const CString& model);

}  // namespace marvek::shell
