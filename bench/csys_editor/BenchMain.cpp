// The editor benchmarks' start: a configuration folder of their own before anything reads it, so
// that the database component they register and read through is the one built beside them, not
// whichever build the user's settings name.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  std::string folder = (std::filesystem::temp_directory_path() / "kartdb-editor-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) return 2;
  ::setenv("MARVEK_CONFIG_DIR", folder.c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  return 0;
}
