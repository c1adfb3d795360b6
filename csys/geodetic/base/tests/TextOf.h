#pragma once
// Test helper: the text of a geodetic string as std::string, for readable expectations.
// The text is written as UTF-8, so expectations can hold "°"; a lone surrogate is \uXXXX.

#include <cstdio>
#include <string>

#include "csys/geodetic/base/String.h"

namespace geodetic_test {

inline std::string TextOf(const tWString& text) {
  std::string out;
  for (uint32_t i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text.GetAt(i);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0xD800 || c > 0xDFFF) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    }
  }
  return out;
}

inline std::string TextOf(const tString& text) {
  return std::string(text.GetString(), text.GetLength());
}

// What a converter's Format gives, as UTF-8.
template <class Converter>
std::string Formatted(Converter& converter) {
  tWString text;
  converter.Format(text);
  return TextOf(text);
}

}  // namespace geodetic_test
