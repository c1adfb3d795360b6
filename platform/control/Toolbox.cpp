#include "platform/control/Toolbox.h"

#include <string>

#include "platform/core/settings/Registry.h"
#include "platform/ui/ModuleResources.h"

namespace marvek::control {

HBITMAP LoadToolboxBitmap(REFCLSID clsid) {
  char16_t guid[40] = {};
  if (StringFromGUID2(clsid, guid, 40) == 0) return nullptr;
  const std::u16string keyName = std::u16string(u"CLSID\\") + guid + u"\\ToolboxBitmap32";
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  char16_t value[1024] = {};
  DWORD size = sizeof value - sizeof(char16_t);
  DWORD type = 0;
  const LSTATUS read = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return nullptr;
  const std::u16string text(value, size / sizeof(char16_t));
  const std::u16string entry = text.substr(0, text.find(u'\0'));

  // "<path>, <number>": the number after the last comma, blanks around it allowed.
  const std::size_t comma = entry.rfind(u',');
  if (comma == std::u16string::npos || comma == 0) return nullptr;
  std::size_t at = comma + 1;
  while (at < entry.size() && entry[at] == u' ') ++at;
  unsigned long number = 0;
  std::size_t digits = 0;
  while (at < entry.size() && entry[at] >= u'0' && entry[at] <= u'9' && digits < 6) {
    number = number * 10 + static_cast<unsigned long>(entry[at++] - u'0');
    ++digits;
  }
  while (at < entry.size() && entry[at] == u' ') ++at;
  if (digits == 0 || at != entry.size() || number > 0xFFFF) return nullptr;
  std::u16string path = entry.substr(0, comma);
  while (!path.empty() && path.back() == u' ') path.pop_back();

  HMODULE library = LoadLibraryEx(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!library) return nullptr;
  HBITMAP picture = LoadBitmap(library, MAKEINTRESOURCE(static_cast<UINT>(number)));
  FreeLibrary(library);
  return picture;
}

}  // namespace marvek::control
