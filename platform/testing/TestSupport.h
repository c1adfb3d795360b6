#pragma once
// Helpers shared by the test programs.
//
// Every test program runs each test case in its own process (CTest starts one per case), and
// TestMain gives that process a fresh temporary folder that is also HOME, TMPDIR and the XDG
// folders, removed again when the case ends. Tests therefore never share files or settings.

#include <filesystem>
#include <string>

namespace marvek::testing {

// The per-process temporary folder (HOME). Created before the first test runs.
const std::filesystem::path& TempDir();

// A fresh, empty sub-folder of TempDir() named after `name`.
std::filesystem::path MakeTempSubdir(const std::string& name);

// The project's source folder and build folder.
std::filesystem::path SourceDir();
std::filesystem::path BinaryDir();

// The folder of public drawings and receiver captures: $MARVEK_TESTDATA, else shared/testdata
// beside the checkout or beside one of its parent folders; an empty path when it is absent. Tests that need it skip with MARVEK_REQUIRE_TESTDATA.
std::filesystem::path TestDataDir();

// Writes `bytes` to `path`, creating parent folders. Returns the path.
std::filesystem::path WriteFile(const std::filesystem::path& path, const std::string& bytes);

// Reads a whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Runs a shell command and returns its output, standard error included; `status` receives its
// wait status (-1 when it could not be started).
std::string RunCommand(const std::string& command, int& status);

}  // namespace marvek::testing

#define MARVEK_REQUIRE_TESTDATA()                                                          \
  do {                                                                                     \
    if (::marvek::testing::TestDataDir().empty())                                          \
      GTEST_SKIP() << "shared test data folder (../shared/testdata) is absent";           \
  } while (0)
