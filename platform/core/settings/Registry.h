#pragma once
// The registry calls the program is written against, over the settings store
// (platform/core/settings/SettingsStore.h). Handles are small numbers of an open-key table.
//
// Hives: the current user's and the machine's, and the classes root as a view of both: a key
// below HKEY_CLASSES_ROOT is the one under HKEY_CURRENT_USER\Software\Classes when it exists
// there, else the one under HKEY_LOCAL_MACHINE\Software\Classes; a key created through it that
// exists in neither is created under the machine's (where registration writes). A handle opened
// through the classes root stays in the hive where its key was found.
//
// Values: REG_SZ, REG_EXPAND_SZ (returned as stored, references not expanded), REG_MULTI_SZ
// (the bytes as given, zeros included), REG_DWORD, REG_QWORD and REG_BINARY. The value named
// "" (or a null name) is the key's default value.
//
// Enumeration order: sub-keys sorted by name ignoring case; values in the order in which they
// were first written. Both are read afresh at each call, so a change between calls shifts the
// indexes, as it does on the original.

#include "platform/core/WinErrors.h"
#include "platform/core/WinTypes.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using LSTATUS = LONG;
using REGSAM = DWORD;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<UINT_PTR>(0x80000000u));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<UINT_PTR>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<UINT_PTR>(0x80000002u));

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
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
// Writes a value: REG_DWORD (4 bytes), REG_QWORD (8 bytes), REG_SZ and REG_EXPAND_SZ (UTF-16
// text up to its first zero; the terminator is not stored but counted when read), REG_MULTI_SZ
// (the UTF-16 units as given) or REG_BINARY. ERROR_ACCESS_DENIED when the key was opened without
// KEY_SET_VALUE.
LSTATUS RegSetValueExW(HKEY key, const char16_t* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LSTATUS RegDeleteValueW(HKEY key, const char16_t* name);
// Deletes a key that has no sub-keys (ERROR_ACCESS_DENIED when it has some).
LSTATUS RegDeleteKeyW(HKEY parent, const char16_t* subKey);
// Deletes a key with everything below it; with `subKey` null or empty, the values and sub-keys
// of `key` itself, keeping the key.
LSTATUS RegDeleteTreeW(HKEY key, const char16_t* subKey);
// The `index`-th sub-key's name (0-based, in the order above). `*nameLength` is the room in
// characters with the terminator, and receives the length without it; ERROR_MORE_DATA when the
// room is too small, ERROR_NO_MORE_ITEMS past the last.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, char16_t* name, DWORD* nameLength, DWORD* reserved, char16_t* keyClass,
                      DWORD* classLength, void* lastWriteTime);
// The `index`-th value: its name as RegEnumKeyExW gives names, its type and data as
// RegQueryValueExW gives them.
LSTATUS RegEnumValueW(HKEY key, DWORD index, char16_t* name, DWORD* nameLength, DWORD* reserved, DWORD* type,
                      BYTE* data, DWORD* dataSize);
// Counts and longest lengths (characters without terminator; data in bytes) of a key's sub-keys
// and values. Any output may be null; there is no class and no security descriptor.
LSTATUS RegQueryInfoKeyW(HKEY key, char16_t* keyClass, DWORD* classLength, DWORD* reserved, DWORD* subKeys,
                         DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values, DWORD* maxValueNameLength,
                         DWORD* maxValueLength, DWORD* securityDescriptorSize, void* lastWriteTime);
// Every change is on disk when its call returns; flushing has nothing left to do.
LSTATUS RegFlushKey(HKEY key);
LSTATUS RegCloseKey(HKEY key);

}  // inline namespace marvek_platform
