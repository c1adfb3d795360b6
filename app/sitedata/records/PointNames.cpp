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

}  // namespace

bool IsValidPointName(const char16_t* name, bool strict) {
  if (name == nullptr) return false;
  const std::size_t maxLength = strict ? 15 : 16;
  std::size_t length = 0;
  for (const char16_t* p = name; *p != 0; ++p, ++length) {
    if (length >= maxLength) return false;
    const char16_t ch = *p;
    if (ch == u'~' && strict) return false;
    if (!iswalnum(ch) && !IsPointNameSymbol(ch)) return false;
  }
  return length > 0;
}

int CompareNamesNatural(const char16_t* a, const char16_t* b) {
  static const char16_t kEmpty[] = u"";
  if (a == nullptr) a = kEmpty;
  if (b == nullptr) b = kEmpty;
  while (*a != 0 && *b != 0) {
    if (iswdigit(*a) && iswdigit(*b)) {
      char16_t* endA = nullptr;
      char16_t* endB = nullptr;
      const INT64 va = _wcstoi64(a, &endA, 10);
      const INT64 vb = _wcstoi64(b, &endB, 10);
      if (va != vb) return va < vb ? -1 : 1;
      a = endA;
      b = endB;
      continue;
    }
    const int c = _wcsnicmp(a, b, 1);
    if (c != 0) return c;
    ++a;
    ++b;
  }
  if (*a == 0 && *b == 0) return 0;
  return *a == 0 ? -1 : 1;
}
