// The editor benchmarks' start: a configuration folder of their own before anything reads it, so
// that the database component they register and read through is the one built beside them, not
// whichever build the user's settings name.

#include <stdlib.h>

#include <string>

#include "bench/csys_editor/BenchFolder.h"

int main(int argc, char** argv) {
  const std::string folder = csys_editor_bench::MakeBenchFolder("kartdb-editor-bench");
  if (folder.empty()) return 2;
  ::setenv("MARVEK_CONFIG_DIR", folder.c_str(), 1);
  return csys_editor_bench::RunBenchmarksThenRemove(argc, argv, folder);
}
