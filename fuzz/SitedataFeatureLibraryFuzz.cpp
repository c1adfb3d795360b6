// Feeds arbitrary bytes to the feature-code library reader as the whole file. The reader must
// neither crash nor read past the file; what it read must hold together (every code it listed
// that it stored can be looked up).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/sitedata/features/FeatureCode.h"
#include "app/sitedata/features/FeatureLibrary.h"
#include "fuzz/FuzzSupport.h"

namespace {

using marvek::fuzz::Require;

const std::filesystem::path& LibraryPath() {
  static const std::filesystem::path path = marvek::fuzz::ScratchPath("library.fea");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!marvek::fuzz::WriteScratch(LibraryPath(), data, size)) return 0;
  CFeatureFile file;
  CString message;
  uint16_t crc = 0;
  if (file.Read(CString(LibraryPath().string()), message, crc)) marvek::fuzz::Reached();
  const CFeatureCodeData& read = file.GetData();
  Require(static_cast<std::size_t>(read.GetFeatureCount()) <= read.GetCodes().size());
  for (std::size_t i = 0; i < read.GetCodes().size(); ++i) Require(read.GetFeatureByIndex(static_cast<int>(i)) != nullptr);
  CFeatureCodeData copy;
  copy.LoadFrom(file);
  std::filesystem::remove(LibraryPath());
  return 0;
}
