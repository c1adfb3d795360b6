#pragma once
// Locale identifiers and locale item types, shared by the locale calls and the automation types.

#include "platform/core/WinTypes.h"

using LCID = DWORD;
using LCTYPE = DWORD;
using LANGID = WORD;

inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
