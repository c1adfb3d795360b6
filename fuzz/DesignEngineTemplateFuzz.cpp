// Feeds arbitrary bytes to the template-file reader. A file that reads must be written back to
// bytes that read again to the same file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "outside/designengine/TemplateFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace marvek::designengine;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TemplateFileData read;
  if (!ReadTemplateFile(bytes, 2000, read)) return 0;
  marvek::fuzz::Reached();
  const std::string written = WriteTemplateFile(read);
  TemplateFileData again;
  marvek::fuzz::Require(ReadTemplateFile(written, 2000, again));
  marvek::fuzz::Require(WriteTemplateFile(again) == written);
  return 0;
}
