#pragma once
// A private settings store for one test case, and helpers that write registry values into it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/core/settings/Registry.h"
#include "platform/testing/TestSupport.h"

namespace marvek::healthlog::testing {

// The time stamp the file fixtures carry: 19 December 2026 10:30:05 UTC, and as the report
// shows it in UTC.
inline constexpr std::int64_t kFixtureUnixSeconds = 1797676205;
inline constexpr char16_t kFixtureDate[] = u"19/12/2026 10:30:05";

// Gives `path` (a link itself, not its target) the fixtures' time stamp.
inline void TouchFixture(const std::filesystem::path& path) {
  const timespec times[2] = {{kFixtureUnixSeconds, 0}, {kFixtureUnixSeconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A file of `bytes` bytes with the fixtures' time stamp, its folders made.
inline void WriteFixtureFile(const std::filesystem::path& path, std::size_t bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
  TouchFixture(path);
}

// An environment variable set (or removed) for the scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedVariable() {
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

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
