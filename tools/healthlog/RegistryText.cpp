/*
 * Reads a registry value in two steps, first its size and then its bytes, and cuts the text at the
 * first zero character. The path form opens the key, hands it to the key form and closes it
 * whether or not the read succeeds. On an error the caller's text stays unchanged.
 */
#include "tools/healthlog/RegistryText.h"

#include <cstring>
#include <string>
#include <vector>

namespace marvek::healthlog {

LONG ReadKeyText(HKEY key, const char16_t* name, CString& text) {
  DWORD size = 0;
  LONG result = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size);
  // The value may grow between the two reads: read again while it does not fit.
  std::vector<BYTE> bytes;
  while (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
    // The two spare bytes keep the buffer non-empty even for a value without data.
    bytes.assign(size + sizeof(char16_t), 0);
    DWORD read = static_cast<DWORD>(bytes.size());
    result = RegQueryValueExW(key, name, nullptr, nullptr, bytes.data(), &read);
    if (result == ERROR_SUCCESS) {
      size = read;
      break;
    }
    size = read;
  }
  if (result != ERROR_SUCCESS) return result;
  // Only whole characters count: 7 bytes give 3, and the last byte is dropped.
  std::u16string data(size / sizeof(char16_t), u'\0');
  if (!data.empty()) std::memcpy(data.data(), bytes.data(), data.size() * sizeof(char16_t));
  const std::size_t zero = data.find(u'\0');
  if (zero != std::u16string::npos) data.resize(zero);
  text.SetString(data.c_str(), static_cast<int>(data.size()));
  return ERROR_SUCCESS;
}

LONG ReadRegistryText(HKEY root, const char16_t* path, const char16_t* name, CString& text) {
  HKEY key = nullptr;
  LONG result = RegOpenKeyExW(root, path, 0, KEY_READ, &key);
  if (result != ERROR_SUCCESS) return result;
  result = ReadKeyText(key, name, text);
  RegCloseKey(key);
  return result;
}

}  // namespace marvek::healthlog
