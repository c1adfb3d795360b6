#include "csys/geodetic/base/CodePage.h"

// Provisional until the platform's code-page functions are in: Latin-1 only.
namespace geodetic_codepage {

bool AnsiToWide(const char* text, std::u16string& out) {
  out.clear();
  for (const char* p = text; *p != 0; ++p) out += static_cast<char16_t>(static_cast<unsigned char>(*p));
  return true;
}

bool WideToAnsi(const char16_t* text, uint32_t count, std::string& out) {
  out.clear();
  for (uint32_t i = 0; i < count; ++i) out += text[i] < 256 ? static_cast<char>(text[i]) : '?';
  return true;
}

}  // namespace geodetic_codepage
