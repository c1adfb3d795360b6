#pragma once
// The one internal work order of every site that the basic user mode opens by itself. Its name is
// compared ignoring case: the work-order listings never show it and it is never remembered as the
// last open work order.

#include "platform/core/CString.h"

inline constexpr char16_t kBasicModeWorkOrderName[] = u"Basic Mode Internal WO";

inline CString GetBasicModeWorkOrderName() { return CString(kBasicModeWorkOrderName); }

inline bool IsBasicModeWorkOrderName(const CString& name) {
  return name.CompareNoCase(kBasicModeWorkOrderName) == 0;
}
