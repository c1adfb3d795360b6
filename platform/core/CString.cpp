/*
 * Implements a UTF-16 string class over std::u16string, together with the UTF-8 conversions and
 * two formatting engines. Arguments arrive as FormatArg values that carry their own kind and size,
 * so a conversion letter that does not fit its argument still reads a defined value. FormatInto
 * uses the arguments in order and FormatMessageInto by number; both parse with ParseSpec and write
 * with AppendConversion. Texts looked up by id come from one process-wide provider, which has to
 * be installed first, or LoadText yields an empty text.
 */
#include "platform/core/CString.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdint>
#include <locale.h>
#include <ostream>

#include "platform/core/Ansi.h"
#include "platform/core/Exceptions.h"
#include "platform/core/WideChar.h"

namespace marvek {
namespace {

// Atomic, so the provider can be swapped without a lock. A thread that has already loaded the old
// pointer may still be calling it, so a replaced provider must stay callable for a while.
std::atomic<TextProvider> g_textProvider{nullptr};

// Expects a code point of at most U+10FFFF. U+1F600 becomes 0xF600 after the subtraction, whose
// upper bits give 0xD83D and lower ten bits 0xDE00.
void AppendCodePoint(std::u16string& out, std::uint32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

}  // namespace

// Keeps the pointer, not a copy, so the text must live until formatting ends. A null stays null
// with length 0, which AsText later shows as "(null)".
FormatArg::FormatArg(const char16_t* s) : kind(Kind::Text16), s16(s), length(StrLen16(s)) {}

FormatArg::FormatArg(const char* s)
    : kind(Kind::Text8), s8(s), length(s ? std::char_traits<char>::length(s) : 0) {}

// Returns the provider it replaces, so a caller can put that one back.
TextProvider SetTextProvider(TextProvider provider) { return g_textProvider.exchange(provider); }

TextProvider InstalledTextProvider() { return g_textProvider.load(); }

bool LoadText(unsigned id, std::u16string& out) {
  out.clear();
  TextProvider provider = g_textProvider.load();
  if (provider && provider(id, out)) return true;
  // A provider may have written part of a text before it failed; callers must see an empty one.
  out.clear();
  return false;
}

std::size_t StrLen16(const char16_t* s) { return s ? std::char_traits<char16_t>::length(s) : 0; }

// Never fails: what is not valid UTF-8 becomes U+FFFD and decoding goes on. The reserve is always
// enough, because no sequence gives more units than it has bytes (four bytes give two).
std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    int need = 0;
    std::uint32_t cp = 0;
    // The narrowed range applies to the second byte only and the loop widens it again. For E0 80
    // 80 the first 80 is below 0xA0, so E0 gives one U+FFFD and each 80 then gives its own.
    unsigned char lo = 0x80, hi = 0xBF;  // range of the next byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      need = 1;
      cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      need = 2;
      cp = b0 & 0x0F;
      if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
      if (b0 == 0xED) hi = 0x9F;  // no encoded surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      need = 3;
      cp = b0 & 0x07;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    int got = 0;
    for (; got < need && j < n; ++got, ++j) {
      const unsigned char b = static_cast<unsigned char>(utf8[j]);
      if (b < lo || b > hi) break;
      cp = (cp << 6) | (b & 0x3F);
      lo = 0x80;
      hi = 0xBF;
    }
    if (got < need) {
      out.push_back(0xFFFD);  // one replacement for the whole broken sequence
    } else {
      AppendCodePoint(out, cp);
    }
    // Continues at the byte that broke the sequence, not after it, so C3 41 gives U+FFFD and then
    // 'A'.
    i = j;
  }
  return out;
}

// A surrogate without its partner is written as U+FFFD, so the output is always valid UTF-8. The
// reserve is only a lower bound, since one unit can take three bytes.
std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    std::uint32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      if (cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
        // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written below as F0 9F
        // 98 80.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
        ++i;
      } else {
        cp = 0xFFFD;
      }
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// printf-style formatting

namespace {

// Widths and precisions are capped so that a stray "%*d" cannot ask for gigabytes.
constexpr int kMaxWidth = 10000;

// Created once, on first use, and never freed, so a ScopedCLocale on any thread can rely on it.
locale_t CLocale() {
  static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return locale;
}

// One parsed conversion, e.g. "%-08.3lf".
struct Spec {
  std::string flags;  // any of "-+ 0#"
  // -1 means not given, which is not the same as 0: "%.0f" has a precision and "%f" has none.
  // RebuildSpec writes only values from 0 up.
  int width = -1;
  int precision = -1;
  int intBits = 0;  // 8, 16, 32 or 64 when a size prefix asks for it, else 0
  char conv = 0;
};

// Appends `narrow` (ASCII from snprintf) to `out`.
void AppendAscii(std::u16string& out, const char* narrow, std::size_t length) {
  // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended into a wrong
  // unit.
  for (std::size_t i = 0; i < length; ++i) out.push_back(static_cast<unsigned char>(narrow[i]));
}

// Makes the calling thread use the "C" locale (decimal point '.') while it lives.
class ScopedCLocale {
 public:
  // uselocale changes the calling thread only and returns what was in force, so the object must be
  // destroyed on the thread that made it.
  ScopedCLocale() : m_previous(uselocale(CLocale())) {}
  ~ScopedCLocale() { uselocale(m_previous); }
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

 private:
  locale_t m_previous;
};

// Runs snprintf on one rebuilt conversion and appends its output. Callers hold a ScopedCLocale.
template <class T>
void AppendPrintf(std::u16string& out, const std::string& spec, T value) {
  // snprintf reports the full length even when it cuts the text. 127 characters fit beside the
  // terminator; from 128 on, the conversion runs again into a string of the exact size. The type
  // of value must match the conversion in spec.
  char small[128];
  int n = std::snprintf(small, sizeof small, spec.c_str(), value);
  if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
    AppendAscii(out, small, static_cast<std::size_t>(n));
  } else if (n > 0) {
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    AppendAscii(out, big.data(), static_cast<std::size_t>(n));
  }
}

// Puts the conversion back together without its size prefix, which the caller replaces to suit the
// type it passes. "%-08.3lf" comes back as "%-08.3f".
std::string RebuildSpec(const Spec& s, const char* lengthAndConv) {
  std::string spec = "%" + s.flags;
  if (s.width >= 0) spec += std::to_string(s.width);
  if (s.precision >= 0) spec += "." + std::to_string(s.precision);
  spec += lengthAndConv;
  return spec;
}

// Reads an argument of any kind as a signed number. A missing argument or a text gives 0, so a
// format with too few arguments never reads past the list.
long long AsSigned(const FormatArg* a, int bits) {
  long long v = 0;
  if (!a) return 0;
  switch (a->kind) {
    case FormatArg::Kind::Signed: v = a->i; break;
    case FormatArg::Kind::Unsigned:
      // An unsigned value of up to 32 bits printed with %d reads as the int it would pass as.
      v = a->size <= 4 ? static_cast<long long>(static_cast<std::int32_t>(a->u))
                       : static_cast<long long>(a->u);
      break;
    case FormatArg::Kind::Float:
      // The first test catches NaN. Casting a double that does not fit the integer type is
      // undefined, so such values give 0.
      if (a->d != a->d || a->d >= 9.2233720368547758e18 || a->d <= -9.2233720368547758e18) return 0;
      v = static_cast<long long>(a->d);
      break;
    case FormatArg::Kind::Pointer: v = static_cast<long long>(reinterpret_cast<std::intptr_t>(a->p)); break;
    default: return 0;
  }
  // Cuts to the size the prefix asked for: 300 under "%hhd" prints 44. Without a prefix the value
  // keeps its full width, so a 64-bit argument prints whole even under "%d".
  switch (bits) {
    case 8: return static_cast<signed char>(v);
    case 16: return static_cast<short>(v);
    case 32: return static_cast<std::int32_t>(v);
    default: return v;
  }
}

// The unsigned counterpart of AsSigned. A 32-bit -1 widens as 0xFFFFFFFF, so it prints as eight
// f's even under "%llx".
unsigned long long AsUnsigned(const FormatArg* a, int bits) {
  unsigned long long v = 0;
  if (!a) return 0;
  switch (a->kind) {
    case FormatArg::Kind::Signed:
      // A negative int printed with %x or %u shows its 32-bit two's complement.
      v = a->size <= 4 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(a->i))
                       : static_cast<unsigned long long>(a->i);
      break;
    case FormatArg::Kind::Unsigned: v = a->u; break;
    case FormatArg::Kind::Float:
      // Written as a negated comparison so that NaN is caught along with negative values; -1.5
      // under "%u" prints 0.
      if (!(a->d >= 0) || a->d >= 1.8446744073709552e19) return 0;
      v = static_cast<unsigned long long>(a->d);
      break;
    case FormatArg::Kind::Pointer: v = reinterpret_cast<std::uintptr_t>(a->p); break;
    default: return 0;
  }
  switch (bits) {
    case 8: return static_cast<unsigned char>(v);
    case 16: return static_cast<unsigned short>(v);
    case 32: return static_cast<std::uint32_t>(v);
    default: return v;
  }
}

// Integers are converted rather than reinterpreted, so 3 under "%.2f" prints 3.00. Text, pointers
// and missing arguments give 0.0.
double AsDouble(const FormatArg* a) {
  if (!a) return 0.0;
  switch (a->kind) {
    case FormatArg::Kind::Float: return a->d;
    case FormatArg::Kind::Signed: return static_cast<double>(a->i);
    case FormatArg::Kind::Unsigned: return static_cast<double>(a->u);
    default: return 0.0;
  }
}

// The text of an argument for %s.
std::u16string AsText(const FormatArg* a) {
  // A missing argument gives an empty text, while a null pointer shows as "(null)". Numbers are
  // accepted too and take a plain format of their own kind, so "%s" with 42 prints 42.
  if (!a) return {};
  switch (a->kind) {
    case FormatArg::Kind::Text16:
      if (!a->s16) return u"(null)";
      return std::u16string(a->s16, a->length);
    case FormatArg::Kind::Text8:
      if (!a->s8) return u"(null)";
      return Utf8ToUtf16(std::string_view(a->s8, a->length));
    case FormatArg::Kind::Pointer:
      if (!a->p) return u"(null)";
      break;
    default: break;
  }
  std::u16string out;
  if (a->kind == FormatArg::Kind::Float)
    AppendPrintf(out, "%g", a->d);
  else if (a->kind == FormatArg::Kind::Unsigned)
    AppendPrintf(out, "%llu", a->u);
  else if (a->kind == FormatArg::Kind::Signed)
    AppendPrintf(out, "%lld", a->i);
  else
    AppendPrintf(out, "%p", a->p);
  return out;
}

// Width counts UTF-16 units and the padding is always spaces: the '0' flag has no effect here, so
// "%05s" with "ab" gives three spaces and "ab".
void AppendPadded(std::u16string& out, std::u16string_view text, const Spec& s) {
  const bool left = s.flags.find('-') != std::string::npos;
  const std::size_t width = s.width > 0 ? static_cast<std::size_t>(s.width) : 0;
  const std::size_t pad = width > text.size() ? width - text.size() : 0;
  if (!left) out.append(pad, u' ');
  out.append(text);
  if (left) out.append(pad, u' ');
}

// Writes one conversion with argument `a` (nullptr when the list ran out).
void AppendConversion(std::u16string& out, const Spec& s, const FormatArg* a) {
  switch (s.conv) {
    case 'd':
    case 'i':
      // AsSigned has already applied the size prefix and always returns a long long, so the
      // rebuilt conversion must use "lld" whatever the format said.
      AppendPrintf(out, RebuildSpec(s, "lld"), AsSigned(a, s.intBits));
      return;
    case 'u':
    case 'o':
    case 'x':
    case 'X': {
      const char conv[4] = {'l', 'l', s.conv, '\0'};
      AppendPrintf(out, RebuildSpec(s, conv), AsUnsigned(a, s.intBits));
      return;
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A': {
      const char conv[2] = {s.conv, '\0'};
      AppendPrintf(out, RebuildSpec(s, conv), AsDouble(a));
      return;
    }
    case 'c':
    case 'C': {
      char16_t ch = 0;
      // A text argument gives its first unit and a number is cut to 16 bits, so 65 prints 'A'. An
      // empty text or a missing argument appends a real NUL unit, which counts towards the length.
      if (a && (a->kind == FormatArg::Kind::Text16 || a->kind == FormatArg::Kind::Text8)) {
        std::u16string t = AsText(a);
        ch = t.empty() ? u'\0' : t[0];
      } else {
        ch = static_cast<char16_t>(AsUnsigned(a, 16));
      }
      AppendPadded(out, std::u16string_view(&ch, 1), s);
      return;
    }
    case 's':
    case 'S': {
      std::u16string text = AsText(a);
      if (s.precision >= 0 && static_cast<std::size_t>(s.precision) < text.size()) {
        // Precision counts UTF-16 units. "%.1s" with a text that starts with a surrogate pair cuts
        // at 1, steps back to 0 and prints nothing.
        std::size_t cut = static_cast<std::size_t>(s.precision);
        // Never leave half of a surrogate pair.
        if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;
        text.resize(cut);
      }
      AppendPadded(out, text, s);
      return;
    }
    case 'p': {
      const void* p = nullptr;
      if (a && a->kind == FormatArg::Kind::Pointer)
        p = a->p;
      else
        p = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(AsUnsigned(a, 64)));
      AppendPrintf(out, RebuildSpec(s, "p"), p);
      return;
    }
    default: return;
  }
}

// Parses the conversion after a '%' at format[pos]. On success `pos` is past the conversion
// character. `takeInt` supplies the values of '*' widths and precisions.
template <class TakeInt>
bool ParseSpec(std::u16string_view format, std::size_t& pos, Spec& s, TakeInt takeInt) {
  // Works on a copy of pos, so a failed parse leaves the caller's position alone. It does not undo
  // the rest: s may be partly filled, and a '*' has already taken its argument.
  std::size_t p = pos;
  auto at = [&](std::size_t i) -> char16_t { return i < format.size() ? format[i] : u'\0'; };
  while (std::u16string_view(u"-+ 0#").find(at(p)) != std::u16string_view::npos && at(p) != 0) {
    // Repeated flags are dropped, so the rebuilt conversion carries at most five however long the
    // run in the format is.
    if (s.flags.find(static_cast<char>(at(p))) == std::string::npos) s.flags.push_back(static_cast<char>(at(p)));
    ++p;
  }
  auto readNumber = [&]() {
    long long v = 0;
    while (at(p) >= u'0' && at(p) <= u'9') {
      // Capped at each digit, so a long run cannot overflow: 99999 becomes 10000 at its fifth
      // digit and stays there.
      v = std::min<long long>(v * 10 + (at(p) - u'0'), kMaxWidth);
      ++p;
    }
    return static_cast<int>(v);
  };
  if (at(p) == u'*') {
    ++p;
    long long w = takeInt();
    // As in C, a negative '*' width means left-justified in its absolute value: -5 acts like
    // "%-5d".
    if (w < 0) {
      if (s.flags.find('-') == std::string::npos) s.flags.push_back('-');
      w = -w;
    }
    s.width = static_cast<int>(std::min<long long>(w, kMaxWidth));
  } else if (at(p) >= u'0' && at(p) <= u'9') {
    s.width = readNumber();
  }
  if (at(p) == u'.') {
    ++p;
    if (at(p) == u'*') {
      ++p;
      long long prec = takeInt();
      // A negative '*' precision counts as not given.
      s.precision = prec < 0 ? -1 : static_cast<int>(std::min<long long>(prec, kMaxWidth));
    } else {
      // With no digits after the point this reads 0, so "%.f" prints no decimals.
      s.precision = readNumber();
    }
  }
  // Size prefixes.
  std::u16string_view rest = format.substr(std::min(p, format.size()));
  // Longer prefixes are tried first. If the switch saw "I64" or "hh" before them, it would take
  // one letter and leave the rest to be misread as the conversion.
  if (rest.starts_with(u"I64")) {
    s.intBits = 64;
    p += 3;
  } else if (rest.starts_with(u"I32")) {
    s.intBits = 32;
    p += 3;
  } else if (rest.starts_with(u"hh")) {
    s.intBits = 8;
    p += 2;
  } else if (rest.starts_with(u"ll")) {
    s.intBits = 64;
    p += 2;
  } else if (!rest.empty()) {
    switch (rest[0]) {
      case u'h': s.intBits = 16; ++p; break;
      case u'l':
      case u'L':
      case u'w': ++p; break;  // long is 32-bit in these formats, as the value's own type says
      case u'q':
      case u'j':
      case u'z':
      case u't':
      case u'I': s.intBits = 64; ++p; break;
      default: break;
    }
  }
  const char16_t conv = at(p);
  // 'n' is accepted so that it parses as a conversion; FormatInto then decides what to do with it.
  // The end of the format reads as 0 and fails here.
  if (conv == 0 || std::u16string_view(u"diuoxXcCsSfFeEgGaApn").find(conv) == std::u16string_view::npos)
    return false;
  s.conv = static_cast<char>(conv);
  pos = p + 1;
  return true;
}

// Appends the formatted text to out. The arguments are read while out grows, so none may point
// into it. A null format adds nothing.
void FormatInto(std::u16string& out, const char16_t* format, const FormatArg* args, std::size_t count) {
  const std::u16string_view f(format ? format : u"");
  const ScopedCLocale cLocale;
  std::size_t next = 0;
  auto take = [&]() -> const FormatArg* { return next < count ? &args[next++] : nullptr; };
  // Width and precision are taken during parsing, before the value itself: "%*d" with 5 and 42
  // uses 5 as the width and prints 42 after three spaces.
  auto takeInt = [&]() -> long long { return AsSigned(take(), 64); };
  std::size_t i = 0;
  while (i < f.size()) {
    const std::size_t percent = f.find(u'%', i);
    if (percent == std::u16string_view::npos) {
      out.append(f.substr(i));
      break;
    }
    out.append(f.substr(i, percent - i));
    if (percent + 1 < f.size() && f[percent + 1] == u'%') {
      out.push_back(u'%');
      i = percent + 2;
      continue;
    }
    std::size_t pos = percent + 1;
    Spec spec;
    if (!ParseSpec(f, pos, spec, takeInt)) {
      // Not a conversion: the '%' stands as written.
      out.push_back(u'%');
      // Only the '%' is used up, so the characters after it are copied as plain text on the next
      // pass and "%y" comes out unchanged.
      i = percent + 1;
      continue;
    }
    const FormatArg* arg = take();
    // "%n" uses up its argument, which keeps the later ones in step, but prints nothing and writes
    // through no pointer.
    if (spec.conv != 'n') AppendConversion(out, spec, arg);
    i = pos;
  }
}

// Here the inserts name their arguments by number, so they can come in any order and repeat:
// "%2=%1" with "a" and "b" gives "b=a".
void FormatMessageInto(std::u16string& out, const char16_t* format, const FormatArg* args,
                       std::size_t count) {
  const std::u16string_view f(format ? format : u"");
  const ScopedCLocale cLocale;
  std::size_t i = 0;
  while (i < f.size()) {
    const std::size_t percent = f.find(u'%', i);
    if (percent == std::u16string_view::npos) {
      out.append(f.substr(i));
      return;
    }
    out.append(f.substr(i, percent - i));
    std::size_t p = percent + 1;
    const char16_t c = p < f.size() ? f[p] : u'\0';
    // "%0" ends the message at once; nothing after it is written.
    if (c == u'0') return;
    if (c == u'n') {
      out.push_back(u'\n');
      i = p + 1;
      continue;
    }
    if (c == u'%' || c == u'!' || c == u'.' || c == u' ') {
      out.push_back(c);
      i = p + 1;
      continue;
    }
    if (c < u'1' || c > u'9') {
      out.push_back(u'%');
      // The character after the '%' is looked at again as ordinary text. A '%' at the very end
      // also lands here and is kept.
      i = p;
      continue;
    }
    std::size_t number = c - u'0';
    ++p;
    // An insert number has at most two digits, so "%123" is insert 12 followed by the text "3".
    if (p < f.size() && f[p] >= u'0' && f[p] <= u'9') number = number * 10 + (f[p++] - u'0');
    // An optional printf spec between exclamation marks.
    std::u16string printfSpec = u"%s";
    if (p < f.size() && f[p] == u'!') {
      const std::size_t close = f.find(u'!', p + 1);
      // Without a closing '!' the first one is ordinary text and the insert stays a "%s". With
      // one, "%1!05d!" gives the conversion "%05d".
      if (close != std::u16string_view::npos) {
        printfSpec = u"%";
        printfSpec.append(f.substr(p + 1, close - p - 1));
        p = close + 1;
      }
    }
    // The number is at least 1 here, because its first digit is 1 to 9, so args[number - 1] below
    // stays inside the list.
    if (number > count) {
      out.append(f.substr(percent, p - percent));  // no such argument: leave the insert
    } else {
      // '*' in an insert spec has no argument list of its own: it reads as 0.
      std::size_t pos = 1;
      Spec spec;
      // The parse must use up the whole text between the marks. In "%1!d x!" it stops after the
      // 'd', so the insert is copied as written.
      if (ParseSpec(printfSpec, pos, spec, [] { return 0LL; }) && pos == printfSpec.size())
        AppendConversion(out, spec, &args[number - 1]);
      else
        out.append(f.substr(percent, p - percent));
    }
    i = p;
  }
}

// An index equal to the length is refused as well, so GetAt cannot reach the terminator and every
// index fails on an empty string.
void ThrowIfOutside(int index, int length) {
  if (index < 0 || index >= length) throw CInvalidArgException();
}

// The set ends at its terminator, so NUL is never a member; a null set has no members.
bool InSet(char16_t ch, const char16_t* set) {
  if (!set) return false;
  for (; *set; ++set)
    if (*set == ch) return true;
  return false;
}

}  // namespace
}  // namespace marvek

using marvek::FormatArg;

// ---------------------------------------------------------------------------------------------
// CString

inline namespace marvek_platform {

CString::CString(const char16_t* text) {
  if (text) m_str.assign(text);
}

// Takes exactly length units, embedded NULs included, so the caller must have that many. A null
// text or a length of 0 or less gives an empty string.
CString::CString(const char16_t* text, int length) {
  if (text && length > 0) m_str.assign(text, static_cast<std::size_t>(length));
}

CString::CString(char16_t ch, int repeat) {
  if (repeat > 0) m_str.assign(static_cast<std::size_t>(repeat), ch);
}

// Narrow text is taken as UTF-8, not ANSI; use FromAnsi for Windows-1252 bytes.
CString::CString(const char* utf8) {
  if (utf8) m_str = marvek::Utf8ToUtf16(utf8);
}

CString::CString(const std::string& utf8) : m_str(marvek::Utf8ToUtf16(utf8)) {}
CString::CString(std::string_view utf8) : m_str(marvek::Utf8ToUtf16(utf8)) {}

CString CString::FromUtf8(std::string_view utf8) { return CString(marvek::Utf8ToUtf16(utf8)); }
CString CString::FromAnsi(std::string_view ansi) { return CString(marvek::AnsiToUtf16(ansi)); }
std::string CString::ToUtf8() const { return marvek::Utf16ToUtf8(m_str); }
std::string CString::ToAnsi() const { return marvek::Utf16ToAnsi(m_str); }

CString& CString::operator=(const char16_t* text) {
  SetString(text);
  return *this;
}

CString& CString::operator=(const char* utf8) {
  m_str = utf8 ? marvek::Utf8ToUtf16(utf8) : std::u16string();
  return *this;
}

CString& CString::operator=(char16_t ch) {
  m_str.assign(1, ch);
  return *this;
}

CString& CString::operator=(std::u16string_view text) {
  m_str.assign(text);
  return *this;
}

char16_t CString::GetAt(int index) const {
  marvek::ThrowIfOutside(index, GetLength());
  return m_str[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, char16_t ch) {
  marvek::ThrowIfOutside(index, GetLength());
  m_str[static_cast<std::size_t>(index)] = ch;
}

void CString::SetString(const char16_t* text) {
  if (text)
    m_str.assign(text);  // assign copes with text pointing into m_str
  else
    m_str.clear();
}

void CString::SetString(const char16_t* text, int length) {
  if (text && length > 0)
    m_str.assign(text, static_cast<std::size_t>(length));
  else
    m_str.clear();
}

void CString::Append(const char16_t* text) {
  if (text) m_str.append(text);
}

void CString::Append(const char16_t* text, int length) {
  if (text && length > 0) m_str.append(text, static_cast<std::size_t>(length));
}

// Only ever shortens: a length beyond the current one changes nothing, and a negative one empties
// the string.
void CString::Truncate(int length) {
  if (length < 0) length = 0;
  if (length < GetLength()) m_str.resize(static_cast<std::size_t>(length));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  const int length = GetLength();
  first = std::clamp(first, 0, length);
  // Limiting count to what is left avoids adding first and count, which could overflow. On
  // "abcdef", Mid(4, 10) becomes 4 and 2 and gives "ef".
  count = std::clamp(count, 0, length - first);
  return CString(m_str.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  // Clamped before the subtraction, so a count larger than the string gives the whole string.
  count = std::clamp(count, 0, GetLength());
  return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(const char16_t* charSet) const {
  int n = 0;
  while (n < GetLength() && marvek::InSet(m_str[static_cast<std::size_t>(n)], charSet)) ++n;
  return Left(n);
}

CString CString::SpanExcluding(const char16_t* charSet) const {
  int n = 0;
  while (n < GetLength() && !marvek::InSet(m_str[static_cast<std::size_t>(n)], charSet)) ++n;
  return Left(n);
}

// Keeps its place only in start, which the caller sets to 0 and passes back until it turns -1.
// Runs of delimiters give no empty tokens: "a,,b" yields "a" with start 2, then "b" with start 5,
// and the next call sets -1.
CString CString::Tokenize(const char16_t* delimiters, int& start) const {
  const int length = GetLength();
  if (start < 0 || start >= length) {
    start = -1;
    return CString();
  }
  if (!delimiters || !*delimiters) {
    CString rest = Mid(start);
    // With no delimiters the rest is one token, and start at the length makes the next call end
    // the loop.
    start = length;
    return rest;
  }
  int from = start;
  while (from < length && marvek::InSet(m_str[static_cast<std::size_t>(from)], delimiters)) ++from;
  if (from >= length) {
    start = -1;
    return CString();
  }
  int until = from;
  while (until < length && !marvek::InSet(m_str[static_cast<std::size_t>(until)], delimiters)) ++until;
  start = until + 1;
  return Mid(from, until - from);
}

int CString::Find(char16_t ch, int start) const {
  if (start < 0) start = 0;
  if (start >= GetLength() || ch == 0) return -1;
  const std::size_t at = m_str.find(ch, static_cast<std::size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char16_t* sub, int start) const {
  if (start < 0) start = 0;
  // Unlike the character search, a start equal to the length is allowed, so an empty text is found
  // at the very end.
  if (start > GetLength()) return -1;
  const std::size_t at = m_str.find(sub ? sub : u"", static_cast<std::size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char16_t ch) const {
  if (ch == 0) return -1;
  const std::size_t at = m_str.rfind(ch);
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const char16_t* charSet) const {
  if (!charSet || !*charSet) return -1;
  const std::size_t at = m_str.find_first_of(charSet);
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(char16_t oldCh, char16_t newCh) {
  int count = 0;
  for (char16_t& c : m_str)
    if (c == oldCh) {
      c = newCh;
      ++count;
    }
  return count;
}

int CString::Replace(const char16_t* oldText, const char16_t* newText) {
  const std::u16string from(oldText ? oldText : u"");
  const std::u16string to(newText ? newText : u"");
  if (from.empty()) return 0;
  std::u16string result;
  int count = 0;
  std::size_t pos = 0;
  // The search resumes behind each match in the old text, so the replacement is never searched:
  // "aaa" with "aa" replaced by "a" gives "aa" and a count of 1.
  for (std::size_t at; (at = m_str.find(from, pos)) != std::u16string::npos; pos = at + from.size()) {
    result.append(m_str, pos, at - pos);
    result += to;
    ++count;
  }
  if (count == 0) return 0;
  result.append(m_str, pos, std::u16string::npos);
  m_str.swap(result);
  return count;
}

int CString::Remove(char16_t ch) {
  const auto before = m_str.size();
  std::erase(m_str, ch);
  return static_cast<int>(before - m_str.size());
}

int CString::Insert(int index, char16_t ch) {
  index = std::clamp(index, 0, GetLength());
  m_str.insert(static_cast<std::size_t>(index), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const char16_t* text) {
  index = std::clamp(index, 0, GetLength());
  // Copied first, so text may point into this string.
  if (text) m_str.insert(static_cast<std::size_t>(index), std::u16string(text));
  return GetLength();
}

int CString::Delete(int index, int count) {
  // A negative index becomes 0 without reducing count, so Delete(-2, 3) removes the first three
  // characters.
  index = std::max(index, 0);
  if (count > 0 && index < GetLength())
    m_str.erase(static_cast<std::size_t>(index),
                static_cast<std::size_t>(std::min(count, GetLength() - index)));
  return GetLength();
}

}  // inline namespace marvek_platform

namespace {

// Finds both ends before changing the string. The left scan stops at the end found on the right,
// so a string of nothing but trimmed characters comes out empty.
template <class Keep>
void TrimEnds(std::u16string& s, bool left, bool right, Keep isTrimmed) {
  std::size_t end = s.size();
  if (right)
    while (end > 0 && isTrimmed(s[end - 1])) --end;
  std::size_t begin = 0;
  if (left)
    while (begin < end && isTrimmed(s[begin])) ++begin;
  s = s.substr(begin, end - begin);
}

auto IsSpace = [](char16_t c) { return iswspace(c) != 0; };

}  // namespace

inline namespace marvek_platform {

CString& CString::Trim() {
  TrimEnds(m_str, true, true, IsSpace);
  return *this;
}
CString& CString::Trim(char16_t ch) {
  TrimEnds(m_str, true, true, [ch](char16_t c) { return c == ch; });
  return *this;
}
CString& CString::Trim(const char16_t* charSet) {
  TrimEnds(m_str, true, true, [charSet](char16_t c) { return marvek::InSet(c, charSet); });
  return *this;
}
CString& CString::TrimLeft() {
  TrimEnds(m_str, true, false, IsSpace);
  return *this;
}
CString& CString::TrimLeft(char16_t ch) {
  TrimEnds(m_str, true, false, [ch](char16_t c) { return c == ch; });
  return *this;
}
CString& CString::TrimLeft(const char16_t* charSet) {
  TrimEnds(m_str, true, false, [charSet](char16_t c) { return marvek::InSet(c, charSet); });
  return *this;
}
CString& CString::TrimRight() {
  TrimEnds(m_str, false, true, IsSpace);
  return *this;
}
CString& CString::TrimRight(char16_t ch) {
  TrimEnds(m_str, false, true, [ch](char16_t c) { return c == ch; });
  return *this;
}
CString& CString::TrimRight(const char16_t* charSet) {
  TrimEnds(m_str, false, true, [charSet](char16_t c) { return marvek::InSet(c, charSet); });
  return *this;
}

CString& CString::MakeUpper() {
  // Works unit by unit, so the length cannot change and a surrogate pair is never mapped as one
  // character.
  for (char16_t& c : m_str) c = towupper(c);
  return *this;
}

CString& CString::MakeLower() {
  for (char16_t& c : m_str) c = towlower(c);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_str.begin(), m_str.end());
  // Reversing swapped each surrogate pair's halves: put them back in order.
  for (std::size_t i = 0; i + 1 < m_str.size(); ++i) {
    if (m_str[i] >= 0xDC00 && m_str[i] <= 0xDFFF && m_str[i + 1] >= 0xD800 && m_str[i + 1] <= 0xDBFF) {
      std::swap(m_str[i], m_str[i + 1]);
      // Skips the low half just put in place, so it is not paired with the unit after it.
      ++i;
    }
  }
  return *this;
}

// Compares through c_str(), so it stops at the first NUL, while operator== looks at the full
// length.
int CString::Compare(const char16_t* other) const { return wcscmp(m_str.c_str(), other); }
int CString::CompareNoCase(const char16_t* other) const { return _wcsicmp(m_str.c_str(), other); }

char16_t* CString::GetBuffer() { return m_str.data(); }

char16_t* CString::GetBuffer(int minLength) {
  // The string really grows, filled with NULs, and GetLength reports the larger size until
  // ReleaseBuffer. The pointer is good only until the next change to the string.
  if (minLength > GetLength()) m_str.resize(static_cast<std::size_t>(minLength));
  return m_str.data();
}

char16_t* CString::GetBufferSetLength(int length) {
  m_str.resize(static_cast<std::size_t>(std::max(length, 0)));
  return m_str.data();
}

// A negative length cuts at the first NUL: after GetBuffer(10) and writing "abc" with its
// terminator, the length becomes 3. A length beyond the current size is ignored.
void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    const std::size_t nul = m_str.find(u'\0');
    if (nul != std::u16string::npos) m_str.resize(nul);
  } else if (static_cast<std::size_t>(newLength) <= m_str.size()) {
    m_str.resize(static_cast<std::size_t>(newLength));
  }
}

void CString::Preallocate(int length) {
  if (length > 0) m_str.reserve(static_cast<std::size_t>(length));
}

void CString::FormatList(const char16_t* format, std::initializer_list<FormatArg> args) {
  FormatSpan(format, args.begin(), args.size());
}

void CString::FormatSpan(const char16_t* format, const FormatArg* args, std::size_t count) {
  // Built apart and swapped in at the end, so an argument may be this string's own text.
  std::u16string out;
  marvek::FormatInto(out, format, args, count);
  m_str.swap(out);
}

void CString::AppendFormatList(const char16_t* format, std::initializer_list<FormatArg> args) {
  AppendFormatSpan(format, args.begin(), args.size());
}

void CString::AppendFormatSpan(const char16_t* format, const FormatArg* args, std::size_t count) {
  // Format into a fresh string first: an argument may be this string itself.
  std::u16string out;
  marvek::FormatInto(out, format, args, count);
  m_str += out;
}

void CString::FormatIdList(unsigned formatId, std::initializer_list<FormatArg> args) {
  std::u16string format;
  // If the id has no text the format stays empty, and so does the result.
  marvek::LoadText(formatId, format);
  FormatSpan(format.c_str(), args.begin(), args.size());
}

void CString::FormatMessageList(const char16_t* format, std::initializer_list<FormatArg> args) {
  FormatMessageSpan(format, args.begin(), args.size());
}

void CString::FormatMessageSpan(const char16_t* format, const FormatArg* args, std::size_t count) {
  std::u16string out;
  marvek::FormatMessageInto(out, format, args, count);
  m_str.swap(out);
}

void CString::FormatMessageIdList(unsigned formatId, std::initializer_list<FormatArg> args) {
  std::u16string format;
  marvek::LoadText(formatId, format);
  FormatMessageSpan(format.c_str(), args.begin(), args.size());
}

bool CString::LoadString(unsigned id) {
  std::u16string text;
  const bool found = marvek::LoadText(id, text);
  // Swapped in even when the lookup fails, so a missing id empties the string instead of leaving
  // the old text.
  m_str.swap(text);
  return found;
}

CString& CString::operator+=(const char16_t* text) {
  if (text) m_str += text;
  return *this;
}

CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
CString operator+(const CString& a, const char16_t* b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const char16_t* a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, char16_t b) { return CString(a.m_str + b); }
CString operator+(char16_t a, const CString& b) { return CString(a + b.m_str); }

bool operator==(const CString& a, const char16_t* b) {
  // A null pointer compares as an empty string, here and in the ordering below.
  return a.view() == std::u16string_view(b ? b : u"");
}

std::strong_ordering operator<=>(const CString& a, const char16_t* b) {
  // Orders by the value of the UTF-16 units, with no regard to language or case.
  return a.view() <=> std::u16string_view(b ? b : u"");
}

std::ostream& operator<<(std::ostream& out, const CString& s) { return out << s.ToUtf8(); }

}  // inline namespace marvek_platform
