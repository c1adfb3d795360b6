#pragma once
// The editor benchmark programs' own folders: made under the temporary folder before anything
// reads the settings, removed once the benchmarks have run.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace csys_editor_bench {

// A new folder "<stem>-XXXXXX" under the temporary folder; empty when it cannot be made.
inline std::string MakeBenchFolder(const char* stem) {
  std::string folder = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  return ::mkdtemp(folder.data()) ? folder : std::string();
}

// Runs the benchmarks the command line names, then removes `folder`.
inline int RunBenchmarksThenRemove(int argc, char** argv, const std::string& folder) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  return 0;
}

}  // namespace csys_editor_bench
