#pragma once
// Test helper: the text of a geodetic string as std::string, for readable expectations.
// UTF-16 units below 128 are kept; others are written as \uXXXX.

#include <cstdio>
#include <string>

#include "csys/geodetic/base/String.h"

namespace geodetic_test {

inline std::string TextOf(const tWString& text) {
  std::string out;
  for (uint32_t i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text.GetAt(i);
    if (c < 128) {
      out += static_cast<char>(c);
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

}  // namespace geodetic_test
