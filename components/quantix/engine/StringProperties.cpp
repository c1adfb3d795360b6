/*
 * Carries text between null-terminated wide strings, the optional strings that hold settings, and
 * newly allocated BSTRs. PutString and StringToBSTR handle one setting; SplitLines and JoinLines
 * treat a range of slots as one multi-line text.
 */
#include "components/quantix/engine/StringProperties.h"

#include <new>

namespace quantix {

HRESULT PutString(const OLECHAR* text, OwnedString* target) {
  if (!text) {
    target->reset();
    return S_OK;
  }
  try {
    // The copy is finished before the target changes, so a failed allocation leaves the old value
    // and `text` may even point into the target.
    std::u16string copy(text);
    *target = std::move(copy);
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT PutNonEmptyString(const OLECHAR* text, OwnedString* target) {
  if (!text || !*text) return E_INVALIDARG;
  return PutString(text, target);
}

HRESULT StringToBSTR(const OwnedString& value, BSTR* result) {
  if (!value) {
    *result = nullptr;
    return S_OK;
  }
  BSTR copy = SysAllocStringLen(value->data(), static_cast<UINT>(value->size()));
  if (!copy) return E_OUTOFMEMORY;
  *result = copy;
  return S_OK;
}

HRESULT SplitLines(const OLECHAR* text, OwnedString* slots, int first, int last) {
  try {
    const OLECHAR* p = text;
    for (int i = first; i <= last; ++i) {
      std::u16string line;
      // For three slots, "m", CR LF CR LF, "ft" gives "m", "ft" and an empty string: the run of
      // breaks ends one line, so a blank line cannot stand for an empty slot.
      if (p) {
        while (*p && *p != u'\r' && *p != u'\n') line.push_back(*p++);
        while (*p == u'\r' || *p == u'\n') ++p;
      }
      slots[i] = std::move(line);
    }
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT JoinLines(const OwnedString* slots, int first, int last, BSTR* result) {
  try {
    std::u16string joined;
    for (int i = first; i <= last; ++i) {
      if (i > first) joined.push_back(u'\n');
      if (slots[i]) joined += *slots[i];
    }
    BSTR text = SysAllocStringLen(joined.data(), static_cast<UINT>(joined.size()));
    if (!text) return E_OUTOFMEMORY;
    *result = text;
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace quantix
