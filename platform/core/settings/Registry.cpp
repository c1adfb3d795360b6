#include "platform/core/settings/Registry.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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

// Where a key named by a parent handle and a sub-key may be, in the order to look: one place,
// or for the classes root the current user's classes, then the machine's. A key read through the
// machine's hive or the classes root is looked for first in the set's component list; one opened
// to change or delete is the settings store's.
struct Place {
  SettingsHive hive;
  std::u16string path;
};

bool Places(HKEY parent, const char16_t* subKey, bool changing, std::vector<Place>& places) {
  const auto handle = reinterpret_cast<UINT_PTR>(parent);
  std::u16string sub = subKey ? std::u16string(subKey) : std::u16string();
  if (parent == HKEY_CLASSES_ROOT) {
    const std::u16string path = sub.empty() ? u"Software\\Classes" : u"Software\\Classes\\" + sub;
    places = {{SettingsHive::kCurrentUser, path}, {SettingsHive::kLocalMachine, path}};
  } else if (parent == HKEY_CURRENT_USER || parent == HKEY_LOCAL_MACHINE) {
    places = {{parent == HKEY_CURRENT_USER ? SettingsHive::kCurrentUser : SettingsHive::kLocalMachine, sub}};
  } else {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_open.find(handle);
    if (it == g_open.end()) return false;
    std::u16string path = it->second.key.Path();
    if (!sub.empty()) path += u"\\" + sub;
    places = {{it->second.key.Hive(), path}};
    return true;
  }
  if (!changing && parent != HKEY_CURRENT_USER) places.insert(places.begin(), {SettingsHive::kComponents, places.back().path});
  return true;
}

// Whether a key opened with `access` may be changed through its handle.
bool Changes(REGSAM access) { return (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0; }

// The first place where the key exists; ENOENT in `error` when none.
std::optional<Place> Existing(const std::vector<Place>& places, int& error) {
  for (const Place& p : places) {
    if (SettingsKey::Open(p.hive, p.path, false, &error)) return p;
    if (error != ENOENT) return std::nullopt;
  }
  error = ENOENT;
  return std::nullopt;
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
  std::vector<Place> places;
  if (!Places(parent, subKey, create || Changes(access), places)) return ERROR_INVALID_HANDLE;
  int error = 0;
  std::optional<SettingsKey> key;
  for (const Place& p : places) {
    key = SettingsKey::Open(p.hive, p.path, false, &error);
    if (key || error != ENOENT) break;
  }
  if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
  if (!key && create && error == ENOENT) {
    key = SettingsKey::Open(places.back().hive, places.back().path, true, &error);
    if (disposition) *disposition = REG_CREATED_NEW_KEY;
  }
  if (!key) return error == EINVAL ? ERROR_INVALID_PARAMETER : FromErrno(error);
  *result = Register(std::move(*key), access);
  return ERROR_SUCCESS;
}

// A value as the registry gives it: type and bytes.
void Encode(const marvek::SettingsValue& value, DWORD& kind, std::string& bytes) {
  auto text = [&bytes](const std::u16string& t, bool terminator) {
    bytes.assign(reinterpret_cast<const char*>(t.c_str()), (t.size() + (terminator ? 1 : 0)) * sizeof(char16_t));
  };
  switch (value.type) {
    case SettingsType::kDword:
      kind = REG_DWORD;
      bytes.assign(reinterpret_cast<const char*>(&value.dword), sizeof(DWORD));
      break;
    case SettingsType::kQword:
      kind = REG_QWORD;
      bytes.assign(reinterpret_cast<const char*>(&value.qword), sizeof(value.qword));
      break;
    case SettingsType::kString:
      kind = REG_SZ;
      text(value.text, true);
      break;
    case SettingsType::kExpandString:
      kind = REG_EXPAND_SZ;
      text(value.text, true);
      break;
    case SettingsType::kMultiString:
      kind = REG_MULTI_SZ;
      text(value.text, false);
      break;
    case SettingsType::kBinary:
      kind = REG_BINARY;
      bytes.assign(value.bytes.begin(), value.bytes.end());
      break;
  }
}

// Copies bytes out as the query calls do: the size always, the data when there is room.
LSTATUS GiveBytes(const std::string& bytes, BYTE* data, DWORD* size) {
  if (!size) return ERROR_SUCCESS;
  const DWORD room = *size;
  *size = static_cast<DWORD>(bytes.size());
  if (!data) return ERROR_SUCCESS;
  if (room < bytes.size()) return ERROR_MORE_DATA;
  std::memcpy(data, bytes.data(), bytes.size());
  return ERROR_SUCCESS;
}

// Copies a name out: `*length` is the room with terminator and receives the length without it.
LSTATUS GiveName(const std::u16string& text, char16_t* name, DWORD* length) {
  if (!name || !length) return ERROR_INVALID_PARAMETER;
  if (*length < text.size() + 1) {
    *length = static_cast<DWORD>(text.size());
    return ERROR_MORE_DATA;
  }
  std::memcpy(name, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  *length = static_cast<DWORD>(text.size());
  return ERROR_SUCCESS;
}

char16_t FoldCase(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 32);
  return c;
}

std::vector<std::u16string> SortedSubkeys(const SettingsKey& key) {
  std::vector<std::u16string> names = key.SubkeyNames();
  std::stable_sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return FoldCase(x) < FoldCase(y); });
  });
  return names;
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
  Encode(*value, kind, bytes);
  if (type) *type = kind;
  return GiveBytes(bytes, data, size);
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
    case REG_SZ:
    case REG_EXPAND_SZ:
    case REG_MULTI_SZ: {
      marvek::SettingsValue v;
      v.name = valueName;
      v.type = type == REG_SZ ? SettingsType::kString : type == REG_EXPAND_SZ ? SettingsType::kExpandString : SettingsType::kMultiString;
      v.text.assign(size / sizeof(char16_t), u'\0');
      if (size) std::memcpy(v.text.data(), data, v.text.size() * sizeof(char16_t));
      if (type != REG_MULTI_SZ) v.text.resize(std::u16string_view(v.text.c_str()).size());  // up to the terminator
      ok = open->key.SetValue(std::move(v), &error);
      break;
    }
    case REG_QWORD: {
      if (size != 8) return ERROR_INVALID_PARAMETER;
      marvek::SettingsValue v;
      v.name = valueName;
      v.type = SettingsType::kQword;
      std::memcpy(&v.qword, data, 8);
      ok = open->key.SetValue(std::move(v), &error);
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

LSTATUS RegDeleteKeyW(HKEY parent, const char16_t* subKey) {
  if (!subKey || !*subKey) return ERROR_INVALID_PARAMETER;
  std::vector<Place> places;
  if (!Places(parent, subKey, true, places)) return ERROR_INVALID_HANDLE;
  int error = 0;
  const std::optional<Place> place = Existing(places, error);
  if (!place) return FromErrno(error);
  if (SettingsKey::Delete(place->hive, place->path, &error, false)) return ERROR_SUCCESS;
  return error == EACCES ? ERROR_ACCESS_DENIED : FromErrno(error);
}

LSTATUS RegDeleteTreeW(HKEY key, const char16_t* subKey) {
  std::vector<Place> places;
  if (!Places(key, subKey, true, places)) return ERROR_INVALID_HANDLE;
  int error = 0;
  const std::optional<Place> place = Existing(places, error);
  if (!place) return FromErrno(error);
  if (subKey && *subKey) return SettingsKey::Delete(place->hive, place->path, &error) ? ERROR_SUCCESS : FromErrno(error);
  std::optional<SettingsKey> target = SettingsKey::Open(place->hive, place->path, false, &error);
  if (!target) return FromErrno(error);
  return target->DeleteContents(&error) ? ERROR_SUCCESS : FromErrno(error);
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, char16_t* name, DWORD* nameLength, DWORD*, char16_t*, DWORD* classLength,
                      void*) {
  std::optional<OpenKey> open = Find(key);
  if (!open) return ERROR_INVALID_HANDLE;
  const std::vector<std::u16string> names = SortedSubkeys(open->key);
  if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
  if (classLength) *classLength = 0;
  return GiveName(names[index], name, nameLength);
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, char16_t* name, DWORD* nameLength, DWORD*, DWORD* type, BYTE* data,
                      DWORD* dataSize) {
  std::optional<OpenKey> open = Find(key);
  if (!open) return ERROR_INVALID_HANDLE;
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  const std::vector<marvek::SettingsValue> values = open->key.Values();
  if (index >= values.size()) return ERROR_NO_MORE_ITEMS;
  if (LSTATUS status = GiveName(values[index].name, name, nameLength); status != ERROR_SUCCESS) return status;
  std::string bytes;
  DWORD kind = REG_NONE;
  Encode(values[index], kind, bytes);
  if (type) *type = kind;
  return GiveBytes(bytes, data, dataSize);
}

LSTATUS RegQueryInfoKeyW(HKEY key, char16_t*, DWORD* classLength, DWORD*, DWORD* subKeys, DWORD* maxSubKeyLength,
                         DWORD* maxClassLength, DWORD* values, DWORD* maxValueNameLength, DWORD* maxValueLength,
                         DWORD* securityDescriptorSize, void*) {
  std::optional<OpenKey> open = Find(key);
  if (!open) return ERROR_INVALID_HANDLE;
  const std::vector<std::u16string> names = open->key.SubkeyNames();
  const std::vector<marvek::SettingsValue> all = open->key.Values();
  DWORD longestName = 0, longestValueName = 0, longestData = 0;
  for (const auto& n : names) longestName = std::max<DWORD>(longestName, static_cast<DWORD>(n.size()));
  for (const auto& v : all) {
    std::string bytes;
    DWORD kind = REG_NONE;
    Encode(v, kind, bytes);
    longestValueName = std::max<DWORD>(longestValueName, static_cast<DWORD>(v.name.size()));
    longestData = std::max<DWORD>(longestData, static_cast<DWORD>(bytes.size()));
  }
  if (classLength) *classLength = 0;
  if (maxClassLength) *maxClassLength = 0;
  if (securityDescriptorSize) *securityDescriptorSize = 0;
  if (subKeys) *subKeys = static_cast<DWORD>(names.size());
  if (maxSubKeyLength) *maxSubKeyLength = longestName;
  if (values) *values = static_cast<DWORD>(all.size());
  if (maxValueNameLength) *maxValueNameLength = longestValueName;
  if (maxValueLength) *maxValueLength = longestData;
  return ERROR_SUCCESS;
}

LSTATUS RegFlushKey(HKEY key) {
  if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
  return Find(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegCloseKey(HKEY key) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_open.erase(reinterpret_cast<UINT_PTR>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

}  // inline namespace marvek_platform
