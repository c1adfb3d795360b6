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

// Test programs load libraries that keep thread_local data (the component servers, the selection
// server and the geodetic library inside them). LeakSanitizer's runtime of this compiler takes a
// dynamic thread-local block that happens to begin 16 bytes into a page for one of an older C
// library's, reads a bogus range from before it and crashes at exit, in some case orders and not
// in others. Without its tracking of those blocks they are still scanned, as the dynamic loader's
// allocations are, so leaks are looked for as before.
extern "C" __attribute__((used)) const char* __lsan_default_options() { return "intercept_tls_get_addr=0"; }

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
