#pragma once
// Texts in the fixed UTF-16 fields of the library's records (station records, device lists):
// copied in cut to the field with its terminator, read back up to the terminator.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>

#include "platform/core/CString.h"

template <std::size_t N>
void CopyToField(char16_t (&field)[N], const CString& text) {
  std::fill(std::begin(field), std::end(field), u'\0');
  const int length = std::min(text.GetLength(), static_cast<int>(N) - 1);
  for (int i = 0; i < length; ++i) field[i] = text[i];
}

template <std::size_t N>
CString TextOfField(const char16_t (&field)[N]) {
  std::u16string text;
  for (char16_t c : field) {
    if (c == u'\0') break;
    text.push_back(c);
  }
  return CString(text);
}
