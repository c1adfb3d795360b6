// Feeds arbitrary bytes through the wide-text functions of platform/core and checks the
// properties they promise: parsers stop inside their input and report what they read,
// conversions round-trip, formatting never reads past its arguments.
//
// The first byte picks the parser base; the rest is read as UTF-16 little-endian code units
// (so lone and reversed surrogates occur), and also as UTF-8 and as Windows-1252 bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/core/Ansi.h"
#include "platform/core/CString.h"
#include "platform/core/WideChar.h"

namespace {

using marvek::fuzz::Require;

bool IsLoneSurrogate(const std::u16string& s, std::size_t i) {
  const char16_t c = s[i];
  if (c >= 0xD800 && c <= 0xDBFF) return !(i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF);
  if (c >= 0xDC00 && c <= 0xDFFF) return !(i > 0 && s[i - 1] >= 0xD800 && s[i - 1] <= 0xDBFF);
  return false;
}

void CheckParsers(const std::u16string& text, int base) {
  const char16_t* begin = text.c_str();
  const char16_t* limit = begin + text.size();
  char16_t* end = nullptr;

  const INT64 v64 = _wcstoi64(begin, &end, base);
  Require(end >= begin && end <= limit);
  if (end == begin) Require(v64 == 0);
  if (end > begin) {
    // Reading just the consumed part gives the same value and consumes all of it.
    const std::u16string part(begin, static_cast<std::size_t>(end - begin));
    char16_t* partEnd = nullptr;
    Require(_wcstoi64(part.c_str(), &partEnd, base) == v64);
    Require(partEnd == part.c_str() + part.size());
  }
  const LONG v32 = wcstol(begin, &end, base);
  Require(end >= begin && end <= limit);
  Require(v32 == (v64 > INT32_MAX ? INT32_MAX : v64 < INT32_MIN ? INT32_MIN : v64));
  wcstoul(begin, &end, base);
  Require(end >= begin && end <= limit);
  const double d = wcstod(begin, &end);
  Require(end >= begin && end <= limit);
  if (end == begin) Require(d == 0.0);
  (void)_wtoi(begin);
  (void)_wtof(begin);
}

void CheckConversions(const std::u16string& wide, std::string_view bytes) {
  // UTF-16 -> UTF-8 -> UTF-16 keeps every character and replaces only lone surrogates.
  const std::u16string back = marvek::Utf8ToUtf16(marvek::Utf16ToUtf8(wide));
  Require(back.size() == wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i)
    Require(back[i] == (IsLoneSurrogate(wide, i) ? u'\xFFFD' : wide[i]));
  // Any bytes decode to valid UTF-16 that re-encodes to valid UTF-8 and comes back unchanged.
  const std::u16string decoded = marvek::Utf8ToUtf16(bytes);
  Require(marvek::Utf8ToUtf16(marvek::Utf16ToUtf8(decoded)) == decoded);
  // Windows-1252 holds every byte.
  Require(marvek::Utf16ToAnsi(marvek::AnsiToUtf16(bytes)) == bytes);
}

void CheckFormatting(const std::u16string& wide) {
  CString s;
  s.Format(wide.c_str(), 42, -1.5, u"text", "utf8", INT64(-7), u'c', nullptr);
  s.AppendFormat(wide.c_str());
  s.FormatMessage(wide.c_str(), u"one", 2, 3.5);
  CString t(wide);
  int pos = 0;
  while (pos != -1) t.Tokenize(u" ,;", pos);
  t.Replace(u"a", u"bb");
  t.Trim();
  t.MakeUpper();
  (void)t.CompareNoCase(wide.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  marvek::fuzz::Reached();
  const int bases[] = {0, 2, 8, 10, 16, 36};
  const int base = bases[data[0] % 6];
  std::u16string wide;
  for (size_t i = 1; i + 1 < size; i += 2) {
    const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit != 0) wide.push_back(unit);  // parsers and formats read up to a NUL
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  CheckParsers(wide, base);
  CheckParsers(marvek::Utf8ToUtf16(bytes).c_str(), base);
  CheckConversions(wide, bytes);
  CheckFormatting(wide);
  return 0;
}
