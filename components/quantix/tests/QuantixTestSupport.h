#pragma once
// Helpers the converter tests share.

#include <string>

#include "platform/com/Automation.h"

namespace quantix::testing {

// The text of a BSTR the caller owns, which is freed; "<null>" for a null one.
inline std::u16string Take(BSTR text) {
  if (!text) return u"<null>";
  std::u16string s(text, SysStringLen(text));
  SysFreeString(text);
  return s;
}

}  // namespace quantix::testing
