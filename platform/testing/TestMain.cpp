// main() of every test program: one private temporary folder per process, used as HOME,
// TMPDIR and the XDG folders, so that test programs run in parallel without touching each other
// or the user's own files. The cases of one program share it: each removes what it leaves there.
// A test program reads no component list (the build's lies beside it): its cases register what
// they use in their own settings; a case that starts a program of the set lets it read its list.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/testing/TestSupport.h"

namespace marvek::testing {
std::filesystem::path& TempDirStorage();
}

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "marvek-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    perror("mkdtemp");
    return 2;
  }
  const fs::path home(pattern);
  marvek::testing::TempDirStorage() = home;
  for (const char* sub : {"config", "data", "cache", "state", "runtime"}) fs::create_directories(home / sub);
  setenv("HOME", home.c_str(), 1);
  setenv("TMPDIR", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
  setenv("MARVEK_COMPONENT_LIST", "", 1);

  ::testing::InitGoogleMock(&argc, argv);
  const int result = RUN_ALL_TESTS();

  std::error_code ec;
  if (std::getenv("MARVEK_KEEP_TEST_DIR") == nullptr) fs::remove_all(home, ec);
  return result;
}
