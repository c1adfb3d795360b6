// Feeds arbitrary bytes as a received message file. Parsing it and saving its attachment must not
// fault, a saved attachment must lie in the given folder under a plain name, and nothing may be
// written outside it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/comms/email/MimeParse.h"
#include "fuzz/FuzzSupport.h"

using marvek::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path path = marvek::fuzz::ScratchPath("message.txt");
  if (!marvek::fuzz::WriteScratch(path, data, size)) return 0;
  std::string carry;
  CString text, attachment;
  if (marvek::comms::ParseMessageFile(carry, path, text, attachment)) marvek::fuzz::Reached();
  const std::filesystem::path folder = marvek::fuzz::ScratchPath("inbox");
  std::filesystem::path saved;
  if (marvek::comms::SaveAttachment(carry, path, folder, nullptr, saved) && !saved.empty()) {
    Require(saved.parent_path() == folder);
    const std::string name = saved.filename().string();
    Require(name != "." && name != ".." && name.find('/') == std::string::npos);
    std::error_code ignored;
    std::filesystem::remove(saved, ignored);
  }
  return 0;
}
