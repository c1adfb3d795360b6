#include "platform/com/Automation.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/core/CString.h"

// ---- BSTR: [32-bit byte count][text][zero] --------------------------------------------------------

namespace {

constexpr std::size_t kPrefix = sizeof(std::uint32_t);

BSTR AllocateBytes(const void* data, std::size_t bytes) {
  if (bytes > 0x7FFFFFF0u) return nullptr;
  auto* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR) + 1));
  if (!block) return nullptr;
  const auto count = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &count, kPrefix);
  char* text = block + kPrefix;
  if (data) {
    std::memcpy(text, data, bytes);
  } else {
    std::memset(text, 0, bytes);
  }
  std::memset(text + bytes, 0, sizeof(OLECHAR) + 1);  // the terminator, also after an odd count
  return reinterpret_cast<BSTR>(text);
}

char* BlockOf(BSTR text) { return reinterpret_cast<char*>(text) - kPrefix; }

}  // namespace

inline namespace marvek_platform {

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(std::u16string_view(text).size()));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  return AllocateBytes(text, static_cast<std::size_t>(length) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(const char* data, UINT bytes) { return AllocateBytes(data, bytes); }

INT SysReAllocString(BSTR* target, const OLECHAR* text) {
  return SysReAllocStringLen(target, text, text ? static_cast<UINT>(std::u16string_view(text).size()) : 0);
}

INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length) {
  if (!target) return FALSE;
  BSTR copy = SysAllocStringLen(text, length);  // copied first: `text` may lie inside *target
  if (!copy) return FALSE;
  SysFreeString(*target);
  *target = copy;
  return TRUE;
}

void SysFreeString(BSTR text) {
  if (text) std::free(BlockOf(text));
}

UINT SysStringByteLen(BSTR text) {
  if (!text) return 0;
  std::uint32_t count;
  std::memcpy(&count, BlockOf(text), kPrefix);
  return count;
}

UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

}  // inline namespace marvek_platform

// ---- SAFEARRAY ------------------------------------------------------------------------------------

namespace {

std::size_t ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_UI1: return 1;
    case VT_I2: case VT_BOOL: return 2;
    case VT_I4: case VT_ERROR: case VT_R4: return 4;
    case VT_R8: case VT_DATE: return 8;
    case VT_BSTR: return sizeof(BSTR);
    case VT_UNKNOWN: case VT_DISPATCH: return sizeof(void*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

USHORT FeaturesOf(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR: return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_UNKNOWN: return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_DISPATCH: return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_VARIANT: return FADF_HAVEVARTYPE | FADF_VARIANT;
    default: return FADF_HAVEVARTYPE;
  }
}

void* ElementAt(SAFEARRAY* array, LONG index) {
  return static_cast<char*>(array->pvData) +
         static_cast<std::size_t>(index - array->rgsabound[0].lLbound) * array->cbElements;
}

bool InBounds(const SAFEARRAY* array, const LONG* indices) {
  if (!indices) return false;
  const LONG first = array->rgsabound[0].lLbound;
  const auto offset = static_cast<long long>(indices[0]) - first;
  return offset >= 0 && offset < static_cast<long long>(array->rgsabound[0].cElements);
}

// Frees what an element owns and zeroes it.
void ClearElement(VARTYPE vt, void* element) {
  switch (vt) {
    case VT_BSTR: SysFreeString(*static_cast<BSTR*>(element)); break;
    case VT_UNKNOWN: case VT_DISPATCH:
      if (auto* p = *static_cast<IUnknown**>(element)) p->Release();
      break;
    case VT_VARIANT: VariantClear(static_cast<VARIANT*>(element)); break;
    default: break;
  }
  std::memset(element, 0, ElementSize(vt));
}

// Copies an element into zeroed storage.
HRESULT CopyElement(VARTYPE vt, void* target, const void* source) {
  switch (vt) {
    case VT_BSTR: {
      BSTR text = *static_cast<const BSTR*>(source);
      BSTR copy = nullptr;
      if (text) {
        copy = SysAllocStringByteLen(reinterpret_cast<const char*>(text), SysStringByteLen(text));
        if (!copy) return E_OUTOFMEMORY;
      }
      *static_cast<BSTR*>(target) = copy;
      return S_OK;
    }
    case VT_UNKNOWN: case VT_DISPATCH: {
      IUnknown* p = *static_cast<IUnknown* const*>(source);
      if (p) p->AddRef();
      *static_cast<IUnknown**>(target) = p;
      return S_OK;
    }
    case VT_VARIANT:
      VariantInit(static_cast<VARIANT*>(target));
      return VariantCopy(static_cast<VARIANT*>(target), static_cast<const VARIANT*>(source));
    default:
      std::memcpy(target, source, ElementSize(vt));
      return S_OK;
  }
}

}  // namespace

inline namespace marvek_platform {

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count) {
  SAFEARRAYBOUND bound{count, lowerBound};
  return SafeArrayCreate(vt, 1, &bound);
}

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds) {
  const std::size_t size = ElementSize(vt);
  if (dims != 1 || !bounds || size == 0 || vt == VT_R4) return nullptr;
  if (bounds[0].cElements > 0x7FFFFFFFu / size) return nullptr;
  auto* array = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY)));
  if (!array) return nullptr;
  array->pvData = std::calloc(bounds[0].cElements ? bounds[0].cElements : 1, size);
  if (!array->pvData) {
    std::free(array);
    return nullptr;
  }
  array->cDims = 1;
  array->fFeatures = FeaturesOf(vt);
  array->cbElements = static_cast<ULONG>(size);
  array->rgsabound[0] = bounds[0];
  array->vartype = vt;
  return array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (!array) return S_OK;
  if (array->cLocks) return DISP_E_ARRAYISLOCKED;
  for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i)
    ClearElement(array->vartype, static_cast<char*>(array->pvData) + i * array->cbElements);
  std::free(array->pvData);
  std::free(array);
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array ? array->cDims : 0; }
UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array ? array->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt) {
  if (!array || !vt) return E_INVALIDARG;
  *vt = array->vartype;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  if (dim != 1) return DISP_E_BADINDEX;
  *bound = array->rgsabound[0].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  if (dim != 1) return DISP_E_BADINDEX;
  *bound = static_cast<LONG>(array->rgsabound[0].lLbound + static_cast<long long>(array->rgsabound[0].cElements) - 1);
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value) {
  if (!array || !value) return E_INVALIDARG;
  if (!InBounds(array, indices)) return DISP_E_BADINDEX;
  std::memset(value, 0, array->cbElements);
  return CopyElement(array->vartype, value, ElementAt(array, indices[0]));
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, const void* value) {
  if (!array || (!value && array->vartype != VT_BSTR && array->vartype != VT_UNKNOWN && array->vartype != VT_DISPATCH))
    return E_INVALIDARG;
  if (!InBounds(array, indices)) return DISP_E_BADINDEX;
  // BSTRs and interfaces are put by value (the pointer itself), everything else by address.
  const void* source = value;
  BSTR text = nullptr;
  IUnknown* object = nullptr;
  if (array->vartype == VT_BSTR) {
    text = const_cast<BSTR>(static_cast<const OLECHAR*>(value));
    source = &text;
  } else if (array->vartype == VT_UNKNOWN || array->vartype == VT_DISPATCH) {
    object = static_cast<IUnknown*>(const_cast<void*>(value));
    source = &object;
  }
  std::string copy(array->cbElements, '\0');
  if (HRESULT hr = CopyElement(array->vartype, copy.data(), source); FAILED(hr)) return hr;
  void* element = ElementAt(array, indices[0]);
  ClearElement(array->vartype, element);
  std::memcpy(element, copy.data(), array->cbElements);
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array) {
  if (!array) return E_INVALIDARG;
  ++array->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) {
  if (!array) return E_INVALIDARG;
  if (array->cLocks == 0) return E_UNEXPECTED;
  --array->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
  if (!array || !data) return E_INVALIDARG;
  ++array->cLocks;
  *data = array->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }

HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy) {
  if (!copy) return E_INVALIDARG;
  *copy = nullptr;
  if (!source) return S_OK;
  SAFEARRAY* result = SafeArrayCreate(source->vartype, 1, source->rgsabound);
  if (!result) return E_OUTOFMEMORY;
  for (ULONG i = 0; i < source->rgsabound[0].cElements; ++i) {
    const std::size_t at = i * source->cbElements;
    if (HRESULT hr = CopyElement(source->vartype, static_cast<char*>(result->pvData) + at,
                                 static_cast<char*>(source->pvData) + at);
        FAILED(hr)) {
      SafeArrayDestroy(result);
      return hr;
    }
  }
  *copy = result;
  return S_OK;
}

}  // inline namespace marvek_platform

// ---- VARIANT ---------------------------------------------------------------------------------------

namespace {

bool KnownType(VARTYPE vt) {
  const VARTYPE base = vt & VT_TYPEMASK;
  if (vt & VT_ARRAY) return ElementSize(base) != 0;
  if (vt & VT_BYREF) return base == VT_VARIANT || ElementSize(base) != 0;
  return base == VT_EMPTY || base == VT_NULL || (ElementSize(base) != 0 && base != VT_VARIANT);
}

// The value a reference points at, as a VARIANT that does not own it; VT_BYREF|VT_VARIANT
// yields the variant referred to.
bool Dereference(const VARIANT* source, VARIANT& value) {
  if (!(source->vt & VT_BYREF)) {
    value = *source;
    return true;
  }
  const VARTYPE base = source->vt & ~VT_BYREF;
  if (!source->byref) return false;
  if (base == VT_VARIANT) {
    value = *source->pvarVal;
    return !(value.vt & VT_BYREF);
  }
  VariantInit(&value);
  value.vt = base;
  if (base & VT_ARRAY) {
    value.parray = *source->pparray;
    return true;
  }
  std::memcpy(&value.bVal, source->byref, ElementSize(base));
  return true;
}

// Rounds half to even, as every conversion of a number to an integer does.
double RoundHalfEven(double value) {
  const double r = std::nearbyint(value);  // the default rounding mode is to nearest, ties to even
  return r;
}

HRESULT NumberFrom(const VARIANT& v, double& out);

// A decimal number in text: blanks around it, an optional sign, digits with "." and an exponent.
HRESULT ParseNumber(BSTR text, double& out) {
  std::string ascii;
  for (UINT i = 0, n = SysStringLen(text); i < n; ++i) {
    if (text[i] > 0x7F) return DISP_E_TYPEMISMATCH;
    ascii += static_cast<char>(text[i]);
  }
  const auto first = ascii.find_first_not_of(" \t");
  if (first == std::string::npos) return DISP_E_TYPEMISMATCH;
  const auto last = ascii.find_last_not_of(" \t");
  std::string body = ascii.substr(first, last - first + 1);
  if (body[0] == '+') {
    if (body.size() > 1 && body[1] == '-') return DISP_E_TYPEMISMATCH;
    body.erase(0, 1);
  }
  // Digits must follow the sign: no second sign, no "inf" or "nan" words.
  const std::size_t digits = !body.empty() && body[0] == '-' ? 1 : 0;
  if (body.size() <= digits || !(std::isdigit(static_cast<unsigned char>(body[digits])) || body[digits] == '.'))
    return DISP_E_TYPEMISMATCH;
  double value = 0;
  const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  if (end != body.data() + body.size()) return DISP_E_TYPEMISMATCH;
  if (error == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
  if (error != std::errc()) return DISP_E_TYPEMISMATCH;
  out = value;
  return S_OK;
}

HRESULT NumberFrom(const VARIANT& v, double& out) {
  switch (v.vt) {
    case VT_EMPTY: out = 0; return S_OK;
    case VT_UI1: out = v.bVal; return S_OK;
    case VT_I2: out = v.iVal; return S_OK;
    case VT_I4: out = v.lVal; return S_OK;
    case VT_R8: out = v.dblVal; return S_OK;
    case VT_DATE: out = v.date; return S_OK;
    case VT_BOOL: out = v.boolVal ? -1.0 : 0.0; return S_OK;
    case VT_BSTR: return ParseNumber(v.bstrVal, out);
    default: return DISP_E_TYPEMISMATCH;
  }
}

HRESULT BoolFrom(const VARIANT& v, VARIANT_BOOL& out) {
  if (v.vt == VT_BSTR) {
    std::u16string_view text(v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal));
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
    auto same = [&](std::u16string_view word) {
      if (text.size() != word.size()) return false;
      for (std::size_t i = 0; i < word.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        if (c != word[i]) return false;
      }
      return true;
    };
    if (same(u"true")) {
      out = VARIANT_TRUE;
      return S_OK;
    }
    if (same(u"false")) {
      out = VARIANT_FALSE;
      return S_OK;
    }
  }
  double number = 0;
  if (HRESULT hr = NumberFrom(v, number); FAILED(hr)) return hr;
  if (std::isnan(number)) return DISP_E_TYPEMISMATCH;
  out = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT IntegerFrom(const VARIANT& v, double low, double high, long long& out) {
  if (v.vt == VT_BOOL) {
    out = v.boolVal ? -1 : 0;
    if (out < low) return DISP_E_OVERFLOW;
    return S_OK;
  }
  double number = 0;
  if (HRESULT hr = NumberFrom(v, number); FAILED(hr)) return hr;
  if (std::isnan(number)) return DISP_E_OVERFLOW;
  const double rounded = RoundHalfEven(number);
  if (rounded < low || rounded > high) return DISP_E_OVERFLOW;
  out = static_cast<long long>(rounded);
  return S_OK;
}

std::string NumberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char buffer[64];
  // 15 significant digits, as a double is shown; the shortest form when it holds fewer.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  (void)error;
  return std::string(buffer, end);
}

HRESULT TextFrom(const VARIANT& v, USHORT flags, BSTR& out) {
  std::string text;
  switch (v.vt) {
    case VT_EMPTY: break;
    case VT_BSTR:
      out = SysAllocStringByteLen(reinterpret_cast<const char*>(v.bstrVal ? v.bstrVal : u""), SysStringByteLen(v.bstrVal));
      return out ? S_OK : E_OUTOFMEMORY;
    case VT_UI1: text = std::to_string(v.bVal); break;
    case VT_I2: text = std::to_string(v.iVal); break;
    case VT_I4: text = std::to_string(v.lVal); break;
    case VT_R8: case VT_DATE: text = NumberText(v.vt == VT_R8 ? v.dblVal : v.date); break;
    case VT_BOOL:
      text = (flags & VARIANT_ALPHABOOL) ? (v.boolVal ? "True" : "False") : (v.boolVal ? "-1" : "0");
      break;
    default: return DISP_E_TYPEMISMATCH;
  }
  const std::u16string wide(text.begin(), text.end());
  out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  return out ? S_OK : E_OUTOFMEMORY;
}

// Converts a value (not a reference) into a new VARIANT of type `vt`.
HRESULT Convert(const VARIANT& v, USHORT flags, VARTYPE vt, VARIANT& out) {
  VariantInit(&out);
  if (v.vt == vt) return VariantCopy(&out, &v);
  if (v.vt == VT_NULL || (v.vt & VT_ARRAY) || (vt & (VT_ARRAY | VT_BYREF))) return DISP_E_TYPEMISMATCH;
  long long integer = 0;
  HRESULT hr = S_OK;
  switch (vt) {
    case VT_EMPTY: return S_OK;
    case VT_NULL: out.vt = VT_NULL; return S_OK;
    case VT_UI1:
      if (FAILED(hr = IntegerFrom(v, 0, 255, integer))) return hr;
      out.bVal = static_cast<BYTE>(integer);
      break;
    case VT_I2:
      if (FAILED(hr = IntegerFrom(v, -32768, 32767, integer))) return hr;
      out.iVal = static_cast<SHORT>(integer);
      break;
    case VT_I4:
      if (FAILED(hr = IntegerFrom(v, -2147483648.0, 2147483647.0, integer))) return hr;
      out.lVal = static_cast<LONG>(integer);
      break;
    case VT_R8:
      if (FAILED(hr = NumberFrom(v, out.dblVal))) return hr;
      break;
    case VT_DATE:
      if (FAILED(hr = NumberFrom(v, out.date))) return hr;
      break;
    case VT_BOOL:
      if (FAILED(hr = BoolFrom(v, out.boolVal))) return hr;
      break;
    case VT_BSTR:
      if (FAILED(hr = TextFrom(v, flags, out.bstrVal))) return hr;
      break;
    case VT_UNKNOWN: case VT_DISPATCH: {
      if ((v.vt != VT_UNKNOWN && v.vt != VT_DISPATCH) || !v.punkVal) return DISP_E_TYPEMISMATCH;
      void* p = nullptr;
      if (FAILED(hr = v.punkVal->QueryInterface(vt == VT_UNKNOWN ? IUnknown::iid : IDispatch::iid, &p)))
        return DISP_E_TYPEMISMATCH;
      out.byref = p;
      break;
    }
    default: return DISP_E_TYPEMISMATCH;
  }
  out.vt = vt;
  return S_OK;
}

}  // namespace

inline namespace marvek_platform {

void VariantInit(VARIANT* v) {
  if (!v) return;
  std::memset(v, 0, sizeof *v);
  v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  if (!KnownType(v->vt)) return DISP_E_BADVARTYPE;
  if (!(v->vt & VT_BYREF)) {
    if (v->vt & VT_ARRAY) {
      if (HRESULT hr = SafeArrayDestroy(v->parray); FAILED(hr)) return hr;
    } else if (v->vt == VT_BSTR) {
      SysFreeString(v->bstrVal);
    } else if ((v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) && v->punkVal) {
      v->punkVal->Release();
    }
  }
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) {
  if (!target || !source) return E_INVALIDARG;
  if (target == source) return S_OK;
  if (!KnownType(source->vt)) return DISP_E_BADVARTYPE;
  VARIANT copy = *source;
  if (!(source->vt & VT_BYREF)) {
    if (source->vt & VT_ARRAY) {
      if (HRESULT hr = SafeArrayCopy(source->parray, &copy.parray); FAILED(hr)) return hr;
    } else if (source->vt == VT_BSTR && source->bstrVal) {
      copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<const char*>(source->bstrVal), SysStringByteLen(source->bstrVal));
      if (!copy.bstrVal) return E_OUTOFMEMORY;
    } else if ((source->vt == VT_UNKNOWN || source->vt == VT_DISPATCH) && source->punkVal) {
      source->punkVal->AddRef();
    }
  }
  if (HRESULT hr = VariantClear(target); FAILED(hr)) {
    VariantClear(&copy);
    return hr;
  }
  *target = copy;
  return S_OK;
}

HRESULT VariantCopyInd(VARIANT* target, const VARIANT* source) {
  if (!target || !source) return E_INVALIDARG;
  VARIANT value;
  if (!Dereference(source, value)) return E_INVALIDARG;
  if (target == source) {
    VARIANT copy;
    VariantInit(&copy);
    if (HRESULT hr = VariantCopy(&copy, &value); FAILED(hr)) return hr;
    *target = copy;  // a reference owned nothing
    return S_OK;
  }
  return VariantCopy(target, &value);
}

HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, USHORT flags, VARTYPE vt) {
  if (!target || !source) return E_INVALIDARG;
  if (!KnownType(source->vt)) return DISP_E_BADVARTYPE;
  VARIANT value;
  if (!Dereference(source, value)) return E_INVALIDARG;
  VARIANT result;
  if (HRESULT hr = Convert(value, flags, vt, result); FAILED(hr)) return hr;
  if (HRESULT hr = VariantClear(target); FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  *target = result;
  return S_OK;
}

}  // inline namespace marvek_platform

namespace marvek::com {

Bstr::Bstr(std::u16string_view text) : m_text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
  if (!m_text) throw std::bad_alloc();
}

Bstr::Bstr(const char* utf8) : Bstr(std::u16string_view(Utf8ToUtf16(utf8 ? utf8 : ""))) {}

Bstr::Bstr(const Bstr& other) {
  if (other.m_text) {
    m_text = SysAllocStringByteLen(reinterpret_cast<const char*>(other.m_text), SysStringByteLen(other.m_text));
    if (!m_text) throw std::bad_alloc();
  }
}

Bstr Bstr::Attach(BSTR text) {
  Bstr result;
  result.m_text = text;
  return result;
}

BSTR* Bstr::Put() {
  SysFreeString(m_text);
  m_text = nullptr;
  return &m_text;
}

Variant::Variant(LONG value) : Variant() {
  vt = VT_I4;
  lVal = value;
}

Variant::Variant(double value) : Variant() {
  vt = VT_R8;
  dblVal = value;
}

Variant::Variant(std::u16string_view text) : Variant() {
  bstrVal = Bstr(text).Detach();
  vt = VT_BSTR;
}

Variant Variant::Bool(bool value) {
  Variant v;
  v.vt = VT_BOOL;
  v.boolVal = ToVariantBool(value);
  return v;
}

Variant::Variant(const Variant& other) : Variant() {
  if (FAILED(VariantCopy(this, &other))) throw std::bad_alloc();
}

Variant& Variant::operator=(const Variant& other) {
  if (FAILED(VariantCopy(this, &other))) throw std::bad_alloc();
  return *this;
}

}  // namespace marvek::com
