#include "platform/core/WideChar.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace {

bool InRange(char16_t c, char16_t lo, char16_t hi) { return c >= lo && c <= hi; }

}  // namespace

inline namespace marvek_platform {

int iswdigit(char16_t ch) { return InRange(ch, u'0', u'9'); }

int iswxdigit(char16_t ch) {
  return iswdigit(ch) || InRange(ch, u'a', u'f') || InRange(ch, u'A', u'F');
}

int iswalpha(char16_t c) {
  if (InRange(c, u'A', u'Z') || InRange(c, u'a', u'z')) return 1;
  if (c < 0xAA) return 0;
  if (c == 0xAA || c == 0xB5 || c == 0xBA) return 1;
  if (InRange(c, 0xC0, 0xFF)) return c != 0xD7 && c != 0xF7;
  if (InRange(c, 0x0100, 0x02AF)) return 1;
  if (c == 0x0386) return 1;
  if (InRange(c, 0x0388, 0x03FF)) return c != 0x038B && c != 0x038D && c != 0x03A2 && c != 0x03F6;
  if (InRange(c, 0x0400, 0x0481) || InRange(c, 0x048A, 0x052F)) return 1;
  return 0;
}

int iswalnum(char16_t ch) { return iswalpha(ch) || iswdigit(ch); }

int iswspace(char16_t c) {
  switch (c) {
    case 0x0020: case 0x0085: case 0x00A0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return 1;
    default:
      return InRange(c, 0x0009, 0x000D) || InRange(c, 0x2000, 0x200A);
  }
}

int iswprint(char16_t c) {
  if (c < 0x20 || InRange(c, 0x7F, 0x9F)) return 0;
  if (c == 0x2028 || c == 0x2029 || InRange(c, 0xD800, 0xDFFF)) return 0;
  return c != 0xFFFE && c != 0xFFFF;
}

char16_t towupper(char16_t c) {
  if (c < 0x80) return InRange(c, u'a', u'z') ? static_cast<char16_t>(c - 32) : c;
  if (InRange(c, 0xE0, 0xFE)) return c == 0xF7 ? c : static_cast<char16_t>(c - 32);
  if (c == 0xFF) return 0x0178;
  if (InRange(c, 0x0100, 0x017F)) {
    if (c == 0x0131 || c == 0x0130 || c == 0x0138 || c == 0x0149 || c == 0x017F) return c;
    // Pairs start even in 0100-0137 and 014A-0177, odd in 0139-0148 and 0179-017E.
    bool oddPairs = InRange(c, 0x0139, 0x0148) || InRange(c, 0x0179, 0x017E);
    bool isLower = oddPairs ? (c % 2 == 0) : (c % 2 == 1);
    return isLower ? static_cast<char16_t>(c - 1) : c;
  }
  if (InRange(c, 0x03B1, 0x03C9)) return c == 0x03C2 ? 0x03A3 : static_cast<char16_t>(c - 32);
  switch (c) {
    case 0x03AC: return 0x0386;
    case 0x03AD: return 0x0388;
    case 0x03AE: return 0x0389;
    case 0x03AF: return 0x038A;
    case 0x03CA: return 0x03AA;
    case 0x03CB: return 0x03AB;
    case 0x03CC: return 0x038C;
    case 0x03CD: return 0x038E;
    case 0x03CE: return 0x038F;
    default: break;
  }
  if (InRange(c, 0x0430, 0x044F)) return static_cast<char16_t>(c - 32);
  if (InRange(c, 0x0450, 0x045F)) return static_cast<char16_t>(c - 80);
  return c;
}

char16_t towlower(char16_t c) {
  if (c < 0x80) return InRange(c, u'A', u'Z') ? static_cast<char16_t>(c + 32) : c;
  if (InRange(c, 0xC0, 0xDE)) return c == 0xD7 ? c : static_cast<char16_t>(c + 32);
  if (c == 0x0178) return 0xFF;
  if (InRange(c, 0x0100, 0x017F)) {
    if (c == 0x0131 || c == 0x0130 || c == 0x0138 || c == 0x0149 || c == 0x017F) return c;
    bool oddPairs = InRange(c, 0x0139, 0x0148) || InRange(c, 0x0179, 0x017E);
    bool isUpper = oddPairs ? (c % 2 == 1) : (c % 2 == 0);
    return isUpper ? static_cast<char16_t>(c + 1) : c;
  }
  if (InRange(c, 0x0391, 0x03A9)) return c == 0x03A2 ? c : static_cast<char16_t>(c + 32);
  switch (c) {
    case 0x0386: return 0x03AC;
    case 0x0388: return 0x03AD;
    case 0x0389: return 0x03AE;
    case 0x038A: return 0x03AF;
    case 0x03AA: return 0x03CA;
    case 0x03AB: return 0x03CB;
    case 0x038C: return 0x03CC;
    case 0x038E: return 0x03CD;
    case 0x038F: return 0x03CE;
    default: break;
  }
  if (InRange(c, 0x0410, 0x042F)) return static_cast<char16_t>(c + 32);
  if (InRange(c, 0x0400, 0x040F)) return static_cast<char16_t>(c + 80);
  return c;
}

int iswupper(char16_t ch) { return towlower(ch) != ch; }
int iswlower(char16_t ch) { return towupper(ch) != ch || ch == 0xDF; }

std::size_t wcslen(const char16_t* s) {
  std::size_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

int wcscmp(const char16_t* a, const char16_t* b) {
  if (!a) a = u"";
  if (!b) b = u"";
  for (;; ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
    if (!*a) return 0;
  }
}

int _wcsnicmp(const char16_t* a, const char16_t* b, std::size_t count) {
  if (!a) a = u"";
  if (!b) b = u"";
  for (std::size_t i = 0; i < count; ++i) {
    char16_t ca = towlower(a[i]);
    char16_t cb = towlower(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
  return 0;
}

int _wcsicmp(const char16_t* a, const char16_t* b) {
  return _wcsnicmp(a, b, std::numeric_limits<std::size_t>::max());
}

}  // inline namespace marvek_platform

namespace {

int DigitValue(char16_t c) {
  if (InRange(c, u'0', u'9')) return c - u'0';
  if (InRange(c, u'a', u'z')) return c - u'a' + 10;
  if (InRange(c, u'A', u'Z')) return c - u'A' + 10;
  return 99;
}

// Reads an unsigned magnitude into `magnitude` (saturating at UINT64 max, `overflow` set).
// Returns false when no digits were read; `end` then stays at `text`.
struct ParsedInteger {
  bool valid = false;
  bool negative = false;
  bool overflow = false;
  std::uint64_t magnitude = 0;
  const char16_t* end = nullptr;
};

ParsedInteger ParseInteger(const char16_t* text, int base) {
  ParsedInteger r;
  r.end = text;
  if (!text) return r;
  if (base != 0 && (base < 2 || base > 36)) {
    errno = EINVAL;
    return r;
  }
  const char16_t* p = text;
  while (iswspace(*p)) ++p;
  if (*p == u'+' || *p == u'-') r.negative = *p++ == u'-';
  bool hexPrefix = p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && DigitValue(p[2]) < 16;
  if ((base == 0 || base == 16) && hexPrefix) {
    base = 16;
    p += 2;
  } else if (base == 0) {
    base = *p == u'0' ? 8 : 10;
  }
  const char16_t* digits = p;
  const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
  for (int d; (d = DigitValue(*p)) < base; ++p) {
    if (r.overflow) continue;
    std::uint64_t next;
    if (__builtin_mul_overflow(r.magnitude, static_cast<std::uint64_t>(base), &next) ||
        __builtin_add_overflow(next, static_cast<std::uint64_t>(d), &next)) {
      r.overflow = true;
      r.magnitude = limit;
    } else {
      r.magnitude = next;
    }
  }
  if (p == digits) return ParsedInteger{false, false, false, 0, text};
  r.valid = true;
  r.end = p;
  return r;
}

void StoreEnd(char16_t** end, const char16_t* position) {
  if (end) *end = const_cast<char16_t*>(position);
}

// The parsed value clamped into [lo, hi]; ERANGE when it had to be clamped.
template <class T>
T ClampSigned(const ParsedInteger& r) {
  using U = std::uint64_t;
  const U maxPositive = static_cast<U>(std::numeric_limits<T>::max());
  const U maxNegative = maxPositive + 1;
  if (!r.valid) return 0;
  if (!r.negative) {
    if (r.overflow || r.magnitude > maxPositive) {
      errno = ERANGE;
      return std::numeric_limits<T>::max();
    }
    return static_cast<T>(r.magnitude);
  }
  if (r.overflow || r.magnitude > maxNegative) {
    errno = ERANGE;
    return std::numeric_limits<T>::min();
  }
  if (r.magnitude == maxNegative) return std::numeric_limits<T>::min();
  return static_cast<T>(-static_cast<T>(r.magnitude));
}

template <class T>
T ClampUnsigned(const ParsedInteger& r) {
  if (!r.valid) return 0;
  if (r.overflow || r.magnitude > std::numeric_limits<T>::max()) {
    errno = ERANGE;
    return std::numeric_limits<T>::max();
  }
  T value = static_cast<T>(r.magnitude);
  return r.negative ? static_cast<T>(0 - value) : value;
}

}  // namespace

inline namespace marvek_platform {

LONG wcstol(const char16_t* text, char16_t** end, int base) {
  ParsedInteger r = ParseInteger(text, base);
  StoreEnd(end, r.end);
  return ClampSigned<LONG>(r);
}

ULONG wcstoul(const char16_t* text, char16_t** end, int base) {
  ParsedInteger r = ParseInteger(text, base);
  StoreEnd(end, r.end);
  return ClampUnsigned<ULONG>(r);
}

INT64 _wcstoi64(const char16_t* text, char16_t** end, int base) {
  ParsedInteger r = ParseInteger(text, base);
  StoreEnd(end, r.end);
  return ClampSigned<INT64>(r);
}

UINT64 _wcstoui64(const char16_t* text, char16_t** end, int base) {
  ParsedInteger r = ParseInteger(text, base);
  StoreEnd(end, r.end);
  return ClampUnsigned<UINT64>(r);
}

int _wtoi(const char16_t* text) { return ClampSigned<int>(ParseInteger(text, 10)); }
LONG _wtol(const char16_t* text) { return ClampSigned<LONG>(ParseInteger(text, 10)); }
INT64 _wtoi64(const char16_t* text) { return ClampSigned<INT64>(ParseInteger(text, 10)); }

double wcstod(const char16_t* text, char16_t** end) {
  StoreEnd(end, text);
  if (!text) return 0.0;
  // A number is plain ASCII: copy the ASCII prefix and let the C library read it in the
  // "C" locale, whose decimal point is '.'. Positions map one to one.
  std::string ascii;
  const char16_t* start = text;
  while (iswspace(*start)) ++start;
  const char16_t* p = start;
  while (*p && *p < 0x80) ascii.push_back(static_cast<char>(*p++));
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  char* asciiEnd = nullptr;
  double value = strtod_l(ascii.c_str(), &asciiEnd, cLocale);
  if (asciiEnd != ascii.c_str()) StoreEnd(end, start + (asciiEnd - ascii.c_str()));
  return value;
}

double _wtof(const char16_t* text) { return wcstod(text, nullptr); }

}  // inline namespace marvek_platform
