/*
 * Checks point names and compares them in natural order. Both functions handle plain ASCII
 * themselves and leave other characters to the library's character functions.
 */
#include "app/sitedata/records/PointNames.h"

#include "platform/core/WideChar.h"

namespace {

bool IsPointNameSymbol(char16_t ch) {
  switch (ch) {
    case u' ': case u'!': case u'#': case u'%': case u'&': case u'+': case u'-':
    case u'.': case u'=': case u'@': case u'_': case u'~':
      return true;
    default:
      return false;
  }
}

bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

// One character compared ignoring case; plain ASCII without the library call.
int CompareFolded(char16_t a, char16_t b) {
  // Folding is to lower case, so an underscore (0x5F) sorts before the letters, which start at
  // 0x61.
  if (a < 0x80 && b < 0x80) {
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b + 32);
    return a == b ? 0 : (a < b ? -1 : 1);
  }
  return _wcsnicmp(&a, &b, 1);
}

}  // namespace

bool IsValidPointName(const char16_t* name, bool strict) {
  if (name == nullptr) return false;
  const std::size_t maxLength = strict ? 15 : 16;
  std::size_t length = 0;
  for (const char16_t* p = name; *p != 0; ++p, ++length) {
    if (length >= maxLength) return false;
    const char16_t ch = *p;
    if (ch == u'~' && strict) return false;
    // Letters and digits of the first 128 characters without the character tables.
    if (ch < 0x80) {
      // Setting bit 0x20 turns A (0x41) into a (0x61), so one range test covers both cases. The
      // bracket 0x5B becomes 0x7B and stays outside the range.
      const char16_t lower = ch | 0x20;
      if ((ch >= u'0' && ch <= u'9') || (lower >= u'a' && lower <= u'z')) continue;
    }
    if (!iswalnum(ch) && !IsPointNameSymbol(ch)) return false;
  }
  return length > 0;
}

int CompareNamesNatural(const char16_t* a, const char16_t* b) {
  static const char16_t kEmpty[] = u"";
  if (a == nullptr) a = kEmpty;
  if (b == nullptr) b = kEmpty;
  while (*a != 0 && *b != 0) {
    if (IsDigit(*a) && IsDigit(*b)) {
      // Runs of up to 18 digits (every valid point name) are read here; longer ones by the
      // library, which saturates.
      const char16_t* runA = a;
      const char16_t* runB = b;
      INT64 va = 0, vb = 0;
      // Eighteen digits give at most 999999999999999999, which fits in a signed 64-bit value; the
      // limit keeps the multiplication from overflowing.
      for (; IsDigit(*runA) && runA - a < 18; ++runA) va = va * 10 + (*runA - u'0');
      for (; IsDigit(*runB) && runB - b < 18; ++runB) vb = vb * 10 + (*runB - u'0');
      if (!IsDigit(*runA) && !IsDigit(*runB)) {
        if (va != vb) return va < vb ? -1 : 1;
        a = runA;
        b = runB;
        continue;
      }
      // One run longer than 18 digits is enough to get here, and both are then read again from
      // their starts.
      char16_t* endA = nullptr;
      char16_t* endB = nullptr;
      va = _wcstoi64(a, &endA, 10);
      vb = _wcstoi64(b, &endB, 10);
      if (va != vb) return va < vb ? -1 : 1;
      a = endA;
      b = endB;
      continue;
    }
    const int c = CompareFolded(*a, *b);
    if (c != 0) return c;
    ++a;
    ++b;
  }
  if (*a == 0 && *b == 0) return 0;
  return *a == 0 ? -1 : 1;
}
