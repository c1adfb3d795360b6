/*
 * Converts between Windows-1252 bytes and UTF-16. Bytes 0x80-0x9F go through one table and the
 * rest keep their value; the string forms call the single-character forms, so both always agree.
 */
#include "platform/core/Ansi.h"

namespace marvek {
namespace {

// Code points of bytes 0x80-0x9F; the undefined bytes keep their own value.
constexpr char16_t kHighBlock[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

// Returns the byte for `ch`, or -1.
int ByteOf(char16_t ch) {
  // U+0080 to U+009F fall through to the table, where only the undefined bytes appear as
  // themselves: U+0081 gives 0x81, but U+0080 gives -1. U+20AC is found at index 0 and gives 0x80.
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return ch;
  for (int i = 0; i < 32; ++i)
    if (kHighBlock[i] == ch) return 0x80 + i;
  return -1;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

char16_t AnsiToUtf16(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHighBlock[byte - 0x80] : static_cast<char16_t>(byte);
}

char Utf16ToAnsi(char16_t ch) {
  int b = ByteOf(ch);
  return static_cast<char>(b < 0 ? '?' : b);
}

std::u16string AnsiToUtf16(std::string_view ansi) {
  std::u16string out(ansi.size(), u'\0');
  for (std::size_t i = 0; i < ansi.size(); ++i)
    out[i] = AnsiToUtf16(static_cast<unsigned char>(ansi[i]));
  return out;
}

std::string Utf16ToAnsi(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    // Steps over the low half, so a pair yields one '?' from its high half; a lone surrogate also
    // yields one.
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
    out.push_back(Utf16ToAnsi(c));
  }
  return out;
}

}  // namespace marvek
