#pragma once
// Small helpers of the record operations: texts out of BSTRs, names of record objects.

#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/ComObject.h"
#include "platform/core/CString.h"

namespace marvek::coordsys {

inline CString TextOf(const com::Bstr& text) { return CString(text.View()); }

// The name of any record object (asked for its record interface).
inline HRESULT ReadRecordName(IUnknown* object, CString& name) {
  name.Empty();
  if (!object) return E_FAIL;
  com::ComPtr<csdb::IDatabaseRecord> record;
  if (HRESULT hr = QueryInterfaceAs(object, record.Put()); FAILED(hr)) return hr;
  com::Bstr text;
  HRESULT hr = record->get_Name(text.Put());
  if (SUCCEEDED(hr)) name = TextOf(text);
  return hr;
}

// The type code of any record object.
inline HRESULT ReadTypeCode(IUnknown* object, LONG& code) {
  if (!object) return E_FAIL;
  com::ComPtr<csdb::IDatabaseRecord> record;
  if (HRESULT hr = QueryInterfaceAs(object, record.Put()); FAILED(hr)) return hr;
  return record->get_Type(&code);
}

}  // namespace marvek::coordsys
