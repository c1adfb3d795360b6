/*
 * Takes one key through its life with the registry calls: an open that finds nothing, creation,
 * writing, reading back, and a last look at the same text through SettingsKey. The steps depend on
 * their order, since the later reads expect what an earlier, closed handle wrote. A handle carries
 * the access it was opened with, while the values live in the hive file and outlast it.
 */
#include "platform/core/settings/Registry.h"

#include <gtest/gtest.h>

#include "platform/core/settings/SettingsStore.h"
#include "platform/core/settings/tests/FreshSettingsStore.h"

namespace {

constexpr char16_t kRadioKey[] = u"SOFTWARE\\Corvane\\RadioLinkLayerSettings";

class Registry : public marvek::testing::FreshSettingsStore {};

TEST_F(Registry, RadioValuesOnlyWhereTheKeyExists) {
  HKEY key = nullptr;
  // Opened for writing, not created when missing.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kRadioKey, 0, KEY_WRITE, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRadioKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // The variable still holds the closed handle, so a second close must be recognised and answered
  // with an error code.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kRadioKey, 0, KEY_WRITE, &key), ERROR_SUCCESS);
  const DWORD hop = 12;
  EXPECT_EQ(RegSetValueExW(key, u"HopPattern", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&hop), sizeof hop),
            ERROR_SUCCESS);
  // A REG_DWORD needs its four bytes; a size of 2 is refused and no value "Key" is stored from it.
  EXPECT_EQ(RegSetValueExW(key, u"Key", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&hop), 2), ERROR_INVALID_PARAMETER);
  const char16_t text[] = u"Corvane";
  // The size counts the terminator: seven letters and a zero are 8 units, 16 bytes. The size query
  // below gives the same 16.
  EXPECT_EQ(RegSetValueExW(key, u"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
  EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
  RegCloseKey(key);

  // A key opened for reading refuses writes; values read back with type and size.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\corvane", 0, KEY_READ, &key), ERROR_SUCCESS);
  HKEY radio = nullptr;
  ASSERT_EQ(RegOpenKeyExW(key, u"RadioLinkLayerSettings", 0, KEY_READ, &radio), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(radio, u"HopPattern", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&hop), 4),
            ERROR_ACCESS_DENIED);
  DWORD type = 0, value = 0, size = sizeof value;
  ASSERT_EQ(RegQueryValueExW(radio, u"hoppattern", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 12u);
  size = 0;
  EXPECT_EQ(RegQueryValueExW(radio, u"Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, sizeof text);
  EXPECT_EQ(type, REG_SZ);
  // Three units are 6 bytes, fewer than the 16 the text needs, so the query must report the
  // shortage instead of passing off a cut text as whole.
  char16_t small[3];
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExW(radio, u"Name", nullptr, &type, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(RegQueryValueExW(radio, u"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(radio);
  RegCloseKey(key);

  // The same values through the store.
  auto stored = marvek::SettingsKey::Open(marvek::SettingsHive::kCurrentUser, kRadioKey);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->GetString(u"Name"), u"Corvane");
}

}  // namespace
