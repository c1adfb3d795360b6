#include "platform/com/ComBase.h"

namespace {

int Hex(char16_t c) {
  return c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
}

// `digits` hexadecimal digits at text[from...]; false for anything else.
bool ReadHex(const char16_t* text, int from, int digits, std::uint32_t& value) {
  value = 0;
  for (int i = 0; i < digits; ++i) {
    const int d = Hex(text[from + i]);
    if (d < 0) return false;
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  return true;
}

}  // namespace

inline namespace marvek_platform {

int StringFromGUID2(REFGUID guid, char16_t* text, int size) {
  if (!text || size < 39) return 0;
  static const char kHex[] = "0123456789ABCDEF";
  int n = 0;
  auto put = [&](std::uint32_t value, int digits) {
    for (int i = digits - 1; i >= 0; --i) text[n++] = static_cast<char16_t>(kHex[(value >> (4 * i)) & 15]);
  };
  text[n++] = u'{';
  put(guid.Data1, 8);
  text[n++] = u'-';
  put(guid.Data2, 4);
  text[n++] = u'-';
  put(guid.Data3, 4);
  text[n++] = u'-';
  put(guid.Data4[0], 2);
  put(guid.Data4[1], 2);
  text[n++] = u'-';
  for (int i = 2; i < 8; ++i) put(guid.Data4[i], 2);
  text[n++] = u'}';
  text[n++] = u'\0';
  return n;
}

HRESULT CLSIDFromString(const char16_t* text, CLSID* clsid) {
  if (!clsid) return E_INVALIDARG;
  if (!text) return CO_E_CLASSSTRING;
  for (int i = 0; i < 38; ++i)
    if (text[i] == u'\0') return CO_E_CLASSSTRING;
  if (text[0] != u'{' || text[37] != u'}' || text[38] != u'\0' || text[9] != u'-' || text[14] != u'-' ||
      text[19] != u'-' || text[24] != u'-')
    return CO_E_CLASSSTRING;
  GUID g{};
  std::uint32_t v = 0;
  if (!ReadHex(text, 1, 8, v)) return CO_E_CLASSSTRING;
  g.Data1 = v;
  if (!ReadHex(text, 10, 4, v)) return CO_E_CLASSSTRING;
  g.Data2 = static_cast<WORD>(v);
  if (!ReadHex(text, 15, 4, v)) return CO_E_CLASSSTRING;
  g.Data3 = static_cast<WORD>(v);
  for (int i = 0; i < 2; ++i) {
    if (!ReadHex(text, 20 + 2 * i, 2, v)) return CO_E_CLASSSTRING;
    g.Data4[i] = static_cast<BYTE>(v);
  }
  for (int i = 0; i < 6; ++i) {
    if (!ReadHex(text, 25 + 2 * i, 2, v)) return CO_E_CLASSSTRING;
    g.Data4[2 + i] = static_cast<BYTE>(v);
  }
  *clsid = g;
  return S_OK;
}

HRESULT IIDFromString(const char16_t* text, IID* iid) { return CLSIDFromString(text, iid); }

}  // inline namespace marvek_platform
