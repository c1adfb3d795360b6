#include "platform/core/settings/Registry.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/settings/SettingsStore.h"

namespace {

using marvek::SettingsHive;
using marvek::SettingsKey;
using marvek::SettingsType;

struct OpenKey {
  SettingsKey key;
  REGSAM access;
};

std::mutex g_mutex;
std::map<UINT_PTR, OpenKey> g_open;
UINT_PTR g_next = 0x100;

// The hive and full path a parent handle and a sub-key name denote.
bool Resolve(HKEY parent, const char16_t* subKey, SettingsHive& hive, std::u16string& path) {
  const auto handle = reinterpret_cast<UINT_PTR>(parent);
  std::u16string sub = subKey ? std::u16string(subKey) : std::u16string();
  if (parent == HKEY_CURRENT_USER || parent == HKEY_LOCAL_MACHINE) {
    hive = parent == HKEY_CURRENT_USER ? SettingsHive::kCurrentUser : SettingsHive::kLocalMachine;
    path = sub;
    return true;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_open.find(handle);
  if (it == g_open.end()) return false;
  hive = it->second.key.Hive();
  path = it->second.key.Path();
  if (!sub.empty()) path += u"\\" + sub;
  return true;
}

HKEY Register(SettingsKey key, REGSAM access) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const UINT_PTR handle = g_next++;
  g_open.emplace(handle, OpenKey{std::move(key), access});
  return reinterpret_cast<HKEY>(handle);
}

std::optional<OpenKey> Find(HKEY key) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_open.find(reinterpret_cast<UINT_PTR>(key));
  if (it == g_open.end()) return std::nullopt;
  return it->second;
}

LSTATUS FromErrno(int error) { return error == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_WRITE_FAULT; }

LSTATUS OpenOrCreate(HKEY parent, const char16_t* subKey, REGSAM access, bool create, PHKEY result,
                     DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  SettingsHive hive;
  std::u16string path;
  if (!Resolve(parent, subKey, hive, path)) return ERROR_INVALID_HANDLE;
  int error = 0;
  std::optional<SettingsKey> key = SettingsKey::Open(hive, path, false, &error);
  if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
  if (!key && create && error == ENOENT) {
    key = SettingsKey::Open(hive, path, true, &error);
    if (disposition) *disposition = REG_CREATED_NEW_KEY;
  }
  if (!key) return error == EINVAL ? ERROR_INVALID_PARAMETER : FromErrno(error);
  *result = Register(std::move(*key), access);
  return ERROR_SUCCESS;
}

}  // namespace

inline namespace marvek_platform {

LSTATUS RegOpenKeyExW(HKEY parent, const char16_t* subKey, DWORD, REGSAM access, PHKEY result) {
  return OpenOrCreate(parent, subKey, access, false, result, nullptr);
}

LSTATUS RegCreateKeyExW(HKEY parent, const char16_t* subKey, DWORD, char16_t*, DWORD, REGSAM access, void*,
                        PHKEY result, DWORD* disposition) {
  return OpenOrCreate(parent, subKey, access, true, result, disposition);
}

LSTATUS RegQueryValueExW(HKEY key, const char16_t* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  std::optional<OpenKey> open = Find(key);
  if (!open) return ERROR_INVALID_HANDLE;
  if (data && !size) return ERROR_INVALID_PARAMETER;
  const auto value = open->key.Get(name ? name : u"");
  if (!value) return ERROR_FILE_NOT_FOUND;
  std::string bytes;
  DWORD kind = REG_NONE;
  switch (value->type) {
    case SettingsType::kDword:
      kind = REG_DWORD;
      bytes.assign(reinterpret_cast<const char*>(&value->dword), sizeof(DWORD));
      break;
    case SettingsType::kString:
      kind = REG_SZ;
      bytes.assign(reinterpret_cast<const char*>(value->text.c_str()), (value->text.size() + 1) * sizeof(char16_t));
      break;
    case SettingsType::kBinary:
      kind = REG_BINARY;
      bytes.assign(value->bytes.begin(), value->bytes.end());
      break;
  }
  if (type) *type = kind;
  if (!size) return ERROR_SUCCESS;
  const DWORD room = *size;
  *size = static_cast<DWORD>(bytes.size());
  if (!data) return ERROR_SUCCESS;
  if (room < bytes.size()) return ERROR_MORE_DATA;
  std::memcpy(data, bytes.data(), bytes.size());
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY key, const char16_t* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  std::optional<OpenKey> open = Find(key);
  if (!open) return ERROR_INVALID_HANDLE;
  if (!(open->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (size > 0 && !data) return ERROR_INVALID_PARAMETER;
  const std::u16string valueName = name ? name : u"";
  int error = 0;
  bool ok = false;
  switch (type) {
    case REG_DWORD: {
      if (size != sizeof(DWORD)) return ERROR_INVALID_PARAMETER;
      DWORD v;
      std::memcpy(&v, data, sizeof v);
      ok = open->key.SetDword(valueName, v, &error);
      break;
    }
    case REG_SZ: {
      std::u16string text(size / sizeof(char16_t), u'\0');
      if (size) std::memcpy(text.data(), data, text.size() * sizeof(char16_t));
      text.resize(std::u16string_view(text.c_str()).size());  // up to the terminator
      ok = open->key.SetString(valueName, text, &error);
      break;
    }
    case REG_BINARY:
      ok = open->key.SetBinary(valueName, std::vector<std::uint8_t>(data, data + size), &error);
      break;
    default:
      return ERROR_INVALID_PARAMETER;
  }
  return ok ? ERROR_SUCCESS : FromErrno(error);
}

LSTATUS RegDeleteValueW(HKEY key, const char16_t* name) {
  std::optional<OpenKey> open = Find(key);
  if (!open) return ERROR_INVALID_HANDLE;
  if (!(open->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  int error = 0;
  return open->key.DeleteValue(name ? name : u"", &error) ? ERROR_SUCCESS : FromErrno(error);
}

LSTATUS RegFlushKey(HKEY key) {
  if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  return Find(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegCloseKey(HKEY key) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_open.erase(reinterpret_cast<UINT_PTR>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

}  // inline namespace marvek_platform
