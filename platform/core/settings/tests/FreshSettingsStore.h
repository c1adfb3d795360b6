#pragma once
// The settings store of the test's HOME, empty when a case begins and removed when it ends: the
// cases of the program share its HOME.

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "platform/core/settings/SettingsStore.h"

namespace marvek::testing {

class FreshSettingsStore : public ::testing::Test {
 protected:
  void SetUp() override { Remove(); }
  void TearDown() override { Remove(); }

 private:
  static void Remove() {
    std::error_code ec;
    std::filesystem::remove_all(SettingsStoreFolder(), ec);
  }
};

}  // namespace marvek::testing
