#pragma once
// A private settings store for one test case, and helpers that write registry values into it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/settings/Registry.h"
#include "platform/testing/TestSupport.h"

namespace marvek::healthlog::testing {

// Points the settings store at a fresh folder for the test and back again afterwards.
class PrivateHiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("MARVEK_CONFIG_DIR")) m_saved = old;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto folder = marvek::testing::MakeTempSubdir(std::string("hive-") + info->name());
    setenv("MARVEK_CONFIG_DIR", folder.c_str(), 1);
  }
  void TearDown() override {
    if (m_saved)
      setenv("MARVEK_CONFIG_DIR", m_saved->c_str(), 1);
    else
      unsetenv("MARVEK_CONFIG_DIR");
  }

  static void SetValue(HKEY root, const char16_t* key, const char16_t* name, DWORD type, const void* data,
                       DWORD size) {
    HKEY open = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &open, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(open, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(open);
  }
  static void SetText(HKEY root, const char16_t* key, const char16_t* name, const std::u16string& text) {
    SetValue(root, key, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
  }

 private:
  std::optional<std::string> m_saved;
};

}  // namespace marvek::healthlog::testing
