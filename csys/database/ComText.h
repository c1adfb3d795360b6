#pragma once
// Texts and interfaces between the records and the component's record objects (for the
// database's own sources).

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "csys/geodetic/base/String.h"
#include "platform/com/Automation.h"
#include "platform/com/ComBase.h"
#include "platform/com/ComObject.h"

namespace record_com {

inline marvek::com::Bstr ToBstr(const tWString& text) {
  return marvek::com::Bstr(std::u16string_view(text.GetString(), text.GetLength()));
}

inline tWString FromBstr(const marvek::com::Bstr& text) {
  return text.IsNull() ? tWString() : tWString(text.View().data(), text.Length());
}

// A new BSTR for an automation result; the caller owns it.
inline BSTR MakeBstr(const tWString& text) { return SysAllocStringLen(text.GetString(), text.GetLength()); }

// The kind's interface of a record object; a record without it cannot be read as this kind.
template <class Interface>
HRESULT KindInterface(IUnknown* object, marvek::com::ComPtr<Interface>& out) {
  const HRESULT hr = QueryInterfaceAs(object, out.Put());
  return hr == E_NOINTERFACE ? E_POINTER : hr;
}

// `out` (initialised by the caller) becomes a one-dimensional VT_UI1 array from 0 holding the
// bytes; E_OUTOFMEMORY when the array cannot be made.
inline HRESULT MakeByteArray(const std::uint8_t* bytes, std::size_t count, VARIANT* out) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(count));
  if (!array) return E_OUTOFMEMORY;
  void* data = nullptr;
  if (count > 0 && SUCCEEDED(SafeArrayAccessData(array, &data))) {
    std::memcpy(data, bytes, count);
    SafeArrayUnaccessData(array);
  }
  out->vt = static_cast<VARTYPE>(VT_ARRAY | VT_UI1);
  out->parray = array;
  return S_OK;
}

// The bytes of a VT_ARRAY | VT_UI1 value (its first dimension); E_INVALIDARG for another type.
inline HRESULT ReadByteArray(const VARIANT& value, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (value.vt != static_cast<VARTYPE>(VT_ARRAY | VT_UI1) || !value.parray) return E_INVALIDARG;
  LONG lower = 0, upper = -1;
  HRESULT hr = SafeArrayGetLBound(value.parray, 1, &lower);
  if (FAILED(hr) || FAILED(hr = SafeArrayGetUBound(value.parray, 1, &upper))) return hr;
  if (upper < lower) return S_OK;
  void* data = nullptr;
  if (FAILED(hr = SafeArrayAccessData(value.parray, &data))) return hr;
  const auto* first = static_cast<const std::uint8_t*>(data);
  bytes.assign(first, first + (upper - lower + 1));
  SafeArrayUnaccessData(value.parray);
  return S_OK;
}

}  // namespace record_com
