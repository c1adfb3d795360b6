#pragma once
// Records made the way the component's tests need them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "outside/csdb/Record.h"
#include "outside/csdb/RecordKinds.h"
#include "platform/core/Ansi.h"
#include "platform/core/settings/Registry.h"

namespace marvek::csdb::test {

// A new record of the kind named by its class word, with `name` as its name and export name.
inline com::ComPtr<IDatabaseRecord> Make(std::u16string_view word, std::u16string_view name) {
  com::ComPtr<IDatabaseRecord> record;
  EXPECT_EQ(CreateRecord(*FindKindByWord(word), nullptr, IDatabaseRecord::iid, record.PutVoid()), S_OK);
  RecordOf(record.Get())->SetNames(std::u16string(name), std::u16string(name));
  return record;
}

// Sets "CurrentGeoDataDirectory" for the user while it lives.
struct GeoDataFolder {
  explicit GeoDataFolder(const std::filesystem::path& folder) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Corvane\\Share", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    const std::u16string text = AnsiToUtf16(folder.string());
    RegSetValueExW(key, u"CurrentGeoDataDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
  }
  ~GeoDataFolder() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Corvane\\Share", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    RegDeleteValueW(key, u"CurrentGeoDataDirectory");
    RegCloseKey(key);
  }
  GeoDataFolder(const GeoDataFolder&) = delete;
  GeoDataFolder& operator=(const GeoDataFolder&) = delete;
};

}  // namespace marvek::csdb::test
