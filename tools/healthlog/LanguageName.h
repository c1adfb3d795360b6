#pragma once
// The English name of a language identifier, as the report's locale and language lines show it.

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

namespace marvek::healthlog {

// "pp,ss : " (primary and sub-language in lower-case hexadecimal) and the language's English
// name; nothing after the prefix for a primary language without a name. Only the low 16 bits are
// read, so a locale identifier may be given.
CString LanguageName(DWORD languageId);

}  // namespace marvek::healthlog
