#pragma once
// The ANSI code page of this system, fixed as Windows-1252.
//
// Bytes 0x00-0x7F and 0xA0-0xFF are the same code points; 0x80-0x9F hold the Windows-1252
// punctuation and letters (0x80 is the euro sign). The five bytes that code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control code point of the same value and
// back, so every byte string survives a round trip through UTF-16.

#include <string>
#include <string_view>

namespace marvek {

// Every byte becomes one UTF-16 code unit.
std::u16string AnsiToUtf16(std::string_view ansi);
// One byte per character; a character Windows-1252 cannot hold (a surrogate pair counts as one
// character) becomes '?'.
std::string Utf16ToAnsi(std::u16string_view text);

// The single-character forms: AnsiToUtf16(byte) never fails; Utf16ToAnsi returns '?' when the
// code unit has no byte.
char16_t AnsiToUtf16(unsigned char byte);
char Utf16ToAnsi(char16_t ch);

}  // namespace marvek
