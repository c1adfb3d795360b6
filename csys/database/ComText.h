#pragma once
// Texts and interfaces between the records and the component's record objects (for the
// database's own sources).

#include <string_view>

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

}  // namespace record_com
