#pragma once
// UTF-8 decoding for the name functions of this folder.

#include <string>
#include <string_view>

namespace marvek::detail {

inline constexpr char32_t kInvalidCodePoint = 0xFFFFFFFF;

// Decodes the code point at `pos` and moves `pos` past it; kInvalidCodePoint (pos unchanged) for
// a malformed, overlong or surrogate sequence.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

}  // namespace marvek::detail
