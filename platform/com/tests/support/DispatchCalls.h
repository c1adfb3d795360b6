#pragma once
// Calls through IDispatch as a client makes them, for the tests of dispatch objects in and out
// of process: arguments in their natural order, the ones given by value cleared after the call.

#include <span>
#include <string>
#include <vector>

#include "platform/com/Automation.h"
#include "platform/com/Dispatch.h"

namespace marvek::com::testing {

inline VARIANT TextArgument(const char16_t* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}

inline VARIANT LongArgument(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// The member found by name, then invoked; the name's failure when it is unknown.
inline HRESULT CallByName(IDispatch* object, const char16_t* name, std::vector<VARIANT> arguments, VARIANT* result,
                          EXCEPINFO* exception = nullptr, WORD flags = DISPATCH_METHOD) {
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (hr == S_OK) hr = InvokeByDispid(object, id, flags, std::span<VARIANT>(arguments), result, exception);
  for (VARIANT& argument : arguments)
    if (!(argument.vt & VT_BYREF)) VariantClear(&argument);
  return hr;
}

// The texts of a VT_ARRAY | VT_BSTR value (none for another type).
inline std::vector<std::u16string> TextsOf(const VARIANT& list) {
  std::vector<std::u16string> texts;
  if (list.vt != (VT_ARRAY | VT_BSTR)) return texts;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(list.parray, 1, &lower);
  SafeArrayGetUBound(list.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    BSTR text = nullptr;
    SafeArrayGetElement(list.parray, &i, &text);
    texts.emplace_back(text, SysStringLen(text));
    SysFreeString(text);
  }
  return texts;
}

}  // namespace marvek::com::testing
