#pragma once
// The engine's project file (the layout is written in DesignEngine.h): the whole project of a
// context as bytes, and a context read back from them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "outside/designengine/EngineModel.h"

namespace marvek::designengine {

inline constexpr std::size_t kProjectHeaderSize = 84;

class ProjectIo {
 public:
  // The file's bytes: header, sizing words and the XML body.
  static std::string Write(const Context& context);
  // Reads `bytes` into `into`, a fresh context whose limits bound what the file may hold. Every
  // count is checked before anything is made of it; an element this engine does not know is
  // skipped, counted in `skipped` and reported to `report` with code 1. Format for a file that
  // is not a project or is damaged, Limit for one past the limits; `into` is then to be dropped.
  static Result Read(std::string_view bytes, Context& into, int& skipped, const std::function<void(int)>& report);
};

}  // namespace marvek::designengine
