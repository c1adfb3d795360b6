#pragma once
// Registry texts of any length, as the report's folder and component lookups read them.

#include "platform/core/CString.h"
#include "platform/core/settings/Registry.h"

namespace marvek::healthlog {

// Reads `name` (null: the default value) of an open key as text: whatever the value's type, the
// text ends at its data or at its first zero character. Returns the Win32 error, 0 on success.
LONG ReadKeyText(HKEY key, const char16_t* name, CString& text);
// The same for root\path, the key opened for reading and closed again.
LONG ReadRegistryText(HKEY root, const char16_t* path, const char16_t* name, CString& text);

}  // namespace marvek::healthlog
