// The application profile over the registry's current user.

#include "platform/core/settings/Profile.h"

#include <cstdlib>
#include <string>

#include "platform/core/settings/Registry.h"

inline namespace marvek_platform {

void CAppProfile::SetRegistryKey(const CString& key, const CString& profileName) {
  key_ = key;
  profileName_ = profileName;
}

CString CAppProfile::SectionPath(const CString& section) const {
  return CString(u"Software\\") + key_ + u"\\" + profileName_ + u"\\" + section;
}

CString CAppProfile::GetProfileString(const CString& section, const CString& entry, const CString& defaultValue) const {
  if (!HasRegistryKey()) return defaultValue;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, SectionPath(section).GetString(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return defaultValue;
  CString value = defaultValue;
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, entry.GetString(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
    std::u16string buffer(size / sizeof(char16_t) + 1, u'\0');
    if (RegQueryValueExW(key, entry.GetString(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) ==
        ERROR_SUCCESS)
      value = CString(buffer.c_str());
  }
  RegCloseKey(key);
  return value;
}

BOOL CAppProfile::WriteProfileString(const CString& section, const CString& entry, const CString& value) const {
  if (!HasRegistryKey()) return FALSE;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, SectionPath(section).GetString(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return FALSE;
  const LSTATUS written =
      RegSetValueExW(key, entry.GetString(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                     static_cast<DWORD>((value.GetLength() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
  return written == ERROR_SUCCESS ? TRUE : FALSE;
}

UINT CAppProfile::GetProfileInt(const CString& section, const CString& entry, int defaultValue) const {
  if (!HasRegistryKey()) return static_cast<UINT>(defaultValue);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, SectionPath(section).GetString(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return static_cast<UINT>(defaultValue);
  UINT value = static_cast<UINT>(defaultValue);
  DWORD type = 0, number = 0, size = sizeof number;
  if (RegQueryValueExW(key, entry.GetString(), nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) ==
          ERROR_SUCCESS &&
      type == REG_DWORD) {
    value = number;
  } else {
    RegCloseKey(key);
    // A number written as text reads as the number it starts with.
    const CString text = GetProfileString(section, entry);
    const std::string narrow = marvek::Utf16ToUtf8(text.GetString());
    char* end = nullptr;
    const long parsed = std::strtol(narrow.c_str(), &end, 10);
    return end != narrow.c_str() ? static_cast<UINT>(parsed) : static_cast<UINT>(defaultValue);
  }
  RegCloseKey(key);
  return value;
}

BOOL CAppProfile::WriteProfileInt(const CString& section, const CString& entry, int value) const {
  if (!HasRegistryKey()) return FALSE;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, SectionPath(section).GetString(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return FALSE;
  const DWORD number = static_cast<DWORD>(value);
  const LSTATUS written = RegSetValueExW(key, entry.GetString(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                                         sizeof number);
  RegCloseKey(key);
  return written == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // inline namespace marvek_platform
