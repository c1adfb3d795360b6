/*
 * Strict decoder for one code point: the lead byte sets the length and smallest allowed value, and
 * `pos` moves only on success, so callers must step over bad bytes themselves.
 */
#include "platform/core/files/Utf.h"

namespace marvek::detail {

// `pos` must be below text.size(), as the first byte is read unchecked.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int length;
  char32_t c;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return kInvalidCodePoint;
  }
  if (pos + length > text.size()) return kInvalidCodePoint;
  for (int k = 1; k < length; ++k) {
    const unsigned char b = byte(pos + k);
    if ((b & 0xC0) != 0x80) return kInvalidCodePoint;
    c = (c << 6) | (b & 0x3F);
  }
  // C0 80 decodes to 0, below the two-byte minimum 0x80, so it is refused as overlong.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kInvalidCodePoint;
  pos += length;
  return c;
}

}  // namespace marvek::detail
