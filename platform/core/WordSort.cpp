#include "platform/core/WordSort.h"

#include "platform/core/WideChar.h"

namespace {

bool IsPassedOver(char16_t c) { return c == u'-' || c == u'\''; }

// The first key of a character: its group (symbols, digits, letters), then its code folded to
// lower case.
int Weight(char16_t c) {
  const int group = iswalpha(c) ? 2 : iswdigit(c) ? 1 : 0;
  return (group << 16) | towlower(c);
}

int CompareCharacters(const char16_t* p, const char16_t* q) {
  for (;; ++p, ++q) {
    while (IsPassedOver(*p)) ++p;
    while (IsPassedOver(*q)) ++q;
    if (!*p || !*q) return *p ? 1 : *q ? -1 : 0;
    const int wp = Weight(*p);
    const int wq = Weight(*q);
    if (wp != wq) return wp < wq ? -1 : 1;
  }
}

// Called only when the characters compare equal, so both walks stay in step.
int CompareCase(const char16_t* p, const char16_t* q) {
  for (;; ++p, ++q) {
    while (IsPassedOver(*p)) ++p;
    while (IsPassedOver(*q)) ++q;
    if (!*p || !*q) return 0;
    if (*p != *q) return iswlower(*p) ? -1 : 1;
  }
}

int ComparePassedOver(const char16_t* a, const char16_t* b) {
  auto count = [](const char16_t* s) {
    int n = 0;
    for (; *s; ++s) n += IsPassedOver(*s) ? 1 : 0;
    return n;
  };
  const int na = count(a);
  const int nb = count(b);
  return na == nb ? 0 : na < nb ? -1 : 1;
}

}  // namespace

inline namespace marvek_platform {

int lstrcmpW(const char16_t* a, const char16_t* b) {
  if (!a) a = u"";
  if (!b) b = u"";
  if (const int c = CompareCharacters(a, b)) return c;
  if (const int c = CompareCase(a, b)) return c;
  if (const int c = ComparePassedOver(a, b)) return c;
  return wcscmp(a, b);
}

int lstrcmpiW(const char16_t* a, const char16_t* b) {
  if (!a) a = u"";
  if (!b) b = u"";
  if (const int c = CompareCharacters(a, b)) return c;
  if (const int c = ComparePassedOver(a, b)) return c;
  return _wcsicmp(a, b);
}

}  // inline namespace marvek_platform
