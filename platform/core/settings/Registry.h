#pragma once
// The registry calls the program is written against, over the settings store
// (platform/core/settings/SettingsStore.h). Only the two hives, the three value types and the
// calls the program makes exist. Handles are small numbers of an open-key table.

#include "platform/core/WinErrors.h"
#include "platform/core/WinTypes.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using LSTATUS = LONG;
using REGSAM = DWORD;

inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<UINT_PTR>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<UINT_PTR>(0x80000002u));

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

inline namespace marvek_platform {

// Opens an existing key below a hive or an open key; ERROR_FILE_NOT_FOUND when it is missing.
LSTATUS RegOpenKeyExW(HKEY parent, const char16_t* subKey, DWORD options, REGSAM access, PHKEY result);
// Opens a key, creating it and its parents when missing.
LSTATUS RegCreateKeyExW(HKEY parent, const char16_t* subKey, DWORD reserved, char16_t* keyClass, DWORD options,
                        REGSAM access, void* security, PHKEY result, DWORD* disposition);
// Reads a value: `type` and `size` (bytes; strings with their terminator) are filled in; with
// `data` null only the size is given; ERROR_MORE_DATA when `*size` is too small.
LSTATUS RegQueryValueExW(HKEY key, const char16_t* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
// Writes a value: REG_DWORD (4 bytes), REG_SZ (UTF-16 text; a terminator is not stored) or
// REG_BINARY. ERROR_ACCESS_DENIED when the key was opened without KEY_SET_VALUE.
LSTATUS RegSetValueExW(HKEY key, const char16_t* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LSTATUS RegDeleteValueW(HKEY key, const char16_t* name);
// Every change is on disk when its call returns; flushing has nothing left to do.
LSTATUS RegFlushKey(HKEY key);
LSTATUS RegCloseKey(HKEY key);

}  // inline namespace marvek_platform
