// Feeds arbitrary bytes to the engine's project reader. A file that reads must be written back and
// read again to the same bytes; one that does not must leave nothing behind (the sanitizers catch a
// leak or a stray read).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "outside/designengine/EngineModel.h"
#include "outside/designengine/ProjectFile.h"

using marvek::designengine::Context;
using marvek::designengine::ProjectIo;
using marvek::designengine::Result;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Context context;
  context.SetLimits(2000, 2000, 2000);
  int skipped = 0;
  if (ProjectIo::Read(bytes, context, skipped, {}) != Result::Ok) return 0;
  marvek::fuzz::Reached();
  const std::string written = ProjectIo::Write(context);
  Context again;
  again.SetLimits(2000, 2000, 2000);
  int none = 0;
  marvek::fuzz::Require(ProjectIo::Read(written, again, none, {}) == Result::Ok);
  marvek::fuzz::Require(none == 0);
  marvek::fuzz::Require(ProjectIo::Write(again) == written);
  return 0;
}
