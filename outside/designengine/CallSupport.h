#pragma once
// What the engine's C wrappers share: running a call in the current context, writing
// out-values, reading and writing the caller's texts.

#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

#include "outside/designengine/EngineModel.h"

namespace marvek::designengine::calls {

inline int Code(Result result) { return static_cast<int>(result); }

// Runs `work` on the current context under the engine's lock.
template <class Work>
inline int InContext(Work&& work) {
  auto lock = Engine::Lock();
  Context* context = Engine::Current();
  if (context == nullptr) return Code(Result::NoContext);
  return Code(work(*context));
}

template <class T>
inline void Put(T* out, T value) {
  if (out != nullptr) *out = value;
}

// A caller's text that ends within `size` bytes; nothing for a null pointer or a longer text.
inline std::optional<std::string_view> Text(const char* text, std::size_t size) {
  if (text == nullptr) return std::nullopt;
  const void* end = std::memchr(text, 0, size);
  if (end == nullptr) return std::nullopt;
  return std::string_view(text, static_cast<const char*>(end) - text);
}

// Names are read no further than this: longer ones are refused anyway.
constexpr std::size_t kNameScan = 257;

// Copies `text` with its terminating zero into `buffer` of `size` bytes; false when it does not fit.
inline bool CopyOut(std::string_view text, char* buffer, std::size_t size) {
  if (buffer == nullptr || text.size() + 1 > size) return false;
  if (!text.empty()) std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return true;
}

}  // namespace marvek::designengine::calls
