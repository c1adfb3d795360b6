#include "app/foundation/values/Crc16.h"

#include <array>
#include <string>

#include "platform/core/CString.h"

namespace {

constexpr std::array<std::uint16_t, 256> MakeCrcTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned v = i;
    for (int bit = 0; bit < 8; ++bit) v = (v & 1) ? (v >> 1) ^ 0xA001u : v >> 1;
    table[i] = static_cast<std::uint16_t>(v);
  }
  return table;
}

constexpr std::array<std::uint16_t, 256> kCrcTable = MakeCrcTable();
constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

// Rotation within 8 bits on a 16-bit intermediate: the bits shifted into the high byte come
// back into the low bits. A right rotation by 2 is a left rotation by 6.
unsigned char RotateLeft(unsigned v, int k) {
  const unsigned wide = (v & 0xFFu) << k;
  return static_cast<unsigned char>((wide & 0xFFu) + (wide >> 8));
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// The values of the digit pairs of `text` from `first` on; false when any pair is not hex.
bool ReadHexPairs(const CString& text, int first, std::u16string& values) {
  const int n = text.GetLength() - first;
  if (n % 2 != 0) return false;
  values.clear();
  values.reserve(n / 2);
  for (int i = first; i < text.GetLength(); i += 2) {
    const int hi = HexValue(text[i]);
    const int lo = HexValue(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    values.push_back(static_cast<char16_t>(hi * 16 + lo));
  }
  return true;
}

constexpr char16_t kWideFormMark = u'U';

}  // namespace

std::uint16_t Crc16(const void* bytes, std::size_t count) noexcept {
  const auto* p = static_cast<const unsigned char*>(bytes);
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < count; ++i) crc = static_cast<std::uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ p[i]) & 0xFF]);
  return crc;
}

CString BytesToHexText(const unsigned char* values) {
  CString text;
  if (values == nullptr) return text;
  for (; *values != 0; ++values) {
    text.AppendChar(kHexDigits[*values >> 4]);
    text.AppendChar(kHexDigits[*values & 0x0F]);
  }
  return text;
}

CString HexTextToChars(const CString& text) {
  std::u16string values;
  if (!ReadHexPairs(text, 0, values)) return CString();
  return CString(std::move(values));
}

CString ScramblePassword(const CString& password) {
  bool wide = false;
  for (char16_t c : password.view()) wide = wide || c > 0xFF;
  if (!wide) {
    std::string bytes;
    for (char16_t c : password.view()) {
      if (c == 0) break;
      bytes.push_back(static_cast<char>(RotateLeft(c, 2)));
    }
    return BytesToHexText(reinterpret_cast<const unsigned char*>(bytes.c_str()));
  }
  CString text(kWideFormMark);
  for (char16_t c : password.view()) {
    for (unsigned byte : {unsigned(c >> 8), unsigned(c & 0xFF)}) {
      const unsigned char r = RotateLeft(byte, 2);
      text.AppendChar(kHexDigits[r >> 4]);
      text.AppendChar(kHexDigits[r & 0x0F]);
    }
  }
  return text;
}

CString UnscramblePassword(const CString& scrambled) {
  std::u16string values;
  if (!scrambled.IsEmpty() && scrambled[0] == kWideFormMark) {
    if (!ReadHexPairs(scrambled, 1, values) || values.size() % 2 != 0) return CString();
    std::u16string password;
    for (std::size_t i = 0; i < values.size(); i += 2)
      password.push_back(static_cast<char16_t>((RotateLeft(values[i], 6) << 8) | RotateLeft(values[i + 1], 6)));
    return CString(std::move(password));
  }
  if (!ReadHexPairs(scrambled, 0, values)) return CString();
  // Each byte is the character of the same code (1..255), so that every such password reads back
  // as it was typed.
  std::u16string password;
  for (char16_t v : values) password.push_back(RotateLeft(v, 6));
  return CString(std::move(password));
}
