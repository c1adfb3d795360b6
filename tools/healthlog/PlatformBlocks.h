#pragma once
// The blocks of the system information section on platform pieces the set relies on: the web
// browser release, the handheld desktop link, the object layer of the old consumer platform, and
// whether the user is an administrator. Each returns its block's text.

#include <optional>
#include <string>

#include "platform/core/CString.h"

namespace marvek::healthlog {

// The release name of a browser version text (with its trailing blank), or empty.
CString InternetExplorerRelease(const char16_t* version);
CString InternetExplorerBlock();
CString ActiveSyncBlock();
CString DcomBlock();
// On Linux the administrator is the effective user 0; `userName` none: the name lookup failed.
CString AdministratorBlock(bool administrator, const std::optional<std::u16string>& userName);

}  // namespace marvek::healthlog
