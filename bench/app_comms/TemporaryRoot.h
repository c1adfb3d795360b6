#pragma once
// The tests' temporary folder (TempDir(), which the test main sets for tests) made in the
// system's own for a benchmark, and removed with the object.

#include <filesystem>
#include <string>

#include <unistd.h>

namespace marvek::testing {
std::filesystem::path& TempDirStorage();
}

namespace bench_comms {

struct TemporaryRoot {
  explicit TemporaryRoot(const std::string& name)
      : root(std::filesystem::temp_directory_path() / ("marvek-bench-" + std::to_string(::getpid()) + "-" + name)) {
    std::filesystem::create_directories(root);
    marvek::testing::TempDirStorage() = root;
  }
  ~TemporaryRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  TemporaryRoot(const TemporaryRoot&) = delete;
  TemporaryRoot& operator=(const TemporaryRoot&) = delete;

  std::filesystem::path root;
};

}  // namespace bench_comms
