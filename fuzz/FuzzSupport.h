#pragma once
// What the fuzz targets share: a check that stops the run on a broken promise, the mark of an
// input that passed the format's first checks, scratch files
// in a folder of the process's own, into which a target writes its input before a reader opens it,
// and file operations without syncs for targets that write through the program's file layer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/core/files/FileOps.h"

namespace marvek::fuzz {

// A broken promise of the code under test is a finding: abort so the fuzzer keeps the input.
inline void Require(bool condition) {
  if (!condition) std::abort();
}

// How many inputs so far passed the format's first checks and reached the code behind them. A
// target calls Reached() at that point (for a target whose every input goes to the code, at its
// start), and the corpus replay checks each seed with it: a seed that the first checks refuse
// tests only the refusal, so a format change that refuses the seeds blinds the target.
inline int& ReachedCount() {
  static int count = 0;
  return count;
}
inline void Reached() { ++ReachedCount(); }

// A file of that name in the process's scratch folder (made on first use).
inline std::filesystem::path ScratchPath(const char* name) {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("marvek-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder / name;
}

// Replaces the scratch file `name` with the input; false when it cannot be written whole.
inline bool WriteScratch(const std::filesystem::path& path, const uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  return static_cast<bool>(out);
}

// Switches syncing off for the rest of the run: a fuzz target looks for crashes and broken
// promises, not for what survives a power cut, and a sync per commit would take most of its time.
inline void SwitchSyncingOff() {
  static NoSyncFileOps ops;
  static const bool installed = (SetFileOps(&ops), true);
  (void)installed;
}

}  // namespace marvek::fuzz
