#pragma once
// Conversions between narrow text in the ANSI code page (Windows-1252) and UTF-16, as the
// geodetic strings use them. Internal to csys/geodetic.

#include <cstdint>
#include <string>

namespace geodetic_codepage {

// Widens a terminated narrow text. Returns false when the conversion fails.
bool AnsiToWide(const char* text, std::u16string& out);

// Narrows count UTF-16 units. Returns false when the conversion fails.
bool WideToAnsi(const char16_t* text, uint32_t count, std::string& out);

}  // namespace geodetic_codepage
