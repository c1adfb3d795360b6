#pragma once
// Sorting the rows of a report list by their item data (LVM_SORTITEMS).

#include "platform/ui/controls/CommonControls.h"

inline namespace marvek_platform {

constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;

// Compares the item data of two rows (and the caller's value): <0 when the first comes first.
using PFNLVCOMPARE = int (*)(LPARAM first, LPARAM second, LPARAM sortValue);

// Orders the list's rows by `compare` (rows that compare equal keep their order); their texts,
// states and data move with them. FALSE for a virtual list or without a comparison.
BOOL SortListItems(CListCtrl& list, PFNLVCOMPARE compare, LPARAM sortValue);

}  // inline namespace marvek_platform
