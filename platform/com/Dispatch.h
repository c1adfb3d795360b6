#pragma once
// IDispatch from static tables.
//
// A class that offers automation lists its members in a table: name, kinds (method, property
// get, property put), result type, parameter types, how many trailing parameters may be left
// out, and a function that does the work. The dispatcher finds members by name (ignoring case)
// or DISPID, checks the argument count, converts each argument to the parameter's type, passes
// references through (a VT_BYREF|VT_VARIANT argument for a typed reference is converted, and the
// value is written back after the call), and turns a `DispatchException` thrown by the function
// into DISP_E_EXCEPTION with its EXCEPINFO.
//
// DISPIDs: a member's own `id`, else its position in its table (1 = first). A table may name a
// base table: its members are found after the table's own ones, and their position-DISPIDs carry
// the depth in the high word (the base table's fifth member is 0x00010005 from the derived table).
//
//   const DispatchMember kDocMembers[] = {
//       {.name = u"ResourceDirectory", .kinds = DISPATCH_PROPERTYGET, .result = VT_BSTR,
//        .call = [](void* self, DispatchCall& call) { ... call.Result() ...; return S_OK; }},
//       {.name = u"LoadFile", .kinds = DISPATCH_METHOD, .result = VT_ERROR, .parameters = {VT_BSTR}, .call = ...},
//   };
//   const DispatchTable kDocTable{kDocMembers};
//
// Every component maps the slots the program calls to its named methods in one such table.

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/com/Automation.h"

namespace marvek::com {

class DispatchCall;
using DispatchHandler = HRESULT (*)(void* object, DispatchCall& call);

inline constexpr DISPID kDispidByPosition = static_cast<DISPID>(0x80000000u);

struct DispatchMember {
  const char16_t* name = nullptr;
  DISPID id = kDispidByPosition;
  WORD kinds = DISPATCH_METHOD;  // DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT, or-ed
  VARTYPE result = VT_EMPTY;     // a property's type; VT_EMPTY: a method without result
  std::initializer_list<VARTYPE> parameters = {};
  UINT optional = 0;  // trailing parameters that may be left out (IsMissing tells)
  DispatchHandler call = nullptr;
  // For the type information (TypeInfo.h): a help string and the parameters' names.
  const char16_t* help = nullptr;
  std::initializer_list<const char16_t*> parameterNames = {};
};

struct DispatchTable {
  std::span<const DispatchMember> members;
  const DispatchTable* base = nullptr;
  // A put on a property without DISPATCH_PROPERTYPUT raises DISP_E_EXCEPTION with this text
  // number as its code and the text as description; 0: DISP_E_MEMBERNOTFOUND instead.
  unsigned readOnlyTextId = 0;
};

// Thrown by a member's function: the call ends as DISP_E_EXCEPTION carrying these.
struct DispatchException {
  SCODE scode = E_FAIL;
  std::u16string description;
  std::u16string source;
  WORD code = 0;
};

// The arguments of one call, converted to the member's parameter types, and its result.
class DispatchCall {
 public:
  WORD Kind() const { return m_kind; }  // the one kind the call was made as
  UINT Count() const { return static_cast<UINT>(m_values.size()); }
  // True when optional parameter `i` (0 = first) was left out.
  bool IsMissing(UINT i) const { return m_missing[i]; }

  // Parameters by value (the member's type at `i`).
  SHORT Short(UINT i) const { return Value(i).iVal; }
  LONG Long(UINT i) const { return Value(i).lVal; }
  double Double(UINT i) const { return Value(i).dblVal; }
  DATE Date(UINT i) const { return Value(i).date; }
  VARIANT_BOOL Bool(UINT i) const { return Value(i).boolVal; }
  SCODE Error(UINT i) const { return Value(i).scode; }
  BSTR Bstr(UINT i) const { return Value(i).bstrVal; }
  IUnknown* Unknown(UINT i) const { return Value(i).punkVal; }
  IDispatch* Dispatch(UINT i) const { return Value(i).pdispVal; }
  // A VT_VARIANT parameter: the argument as the caller gave it; a VT_BYREF|VT_VARIANT one: the
  // caller's VARIANT to fill.
  VARIANT* Variant(UINT i) { return m_refs[i] ? static_cast<VARIANT*>(m_refs[i]) : &m_values[i]; }
  // Typed references: the caller's storage (or a converted copy written back after the call).
  SHORT* ShortRef(UINT i) { return static_cast<SHORT*>(m_refs[i]); }
  LONG* LongRef(UINT i) { return static_cast<LONG*>(m_refs[i]); }
  VARIANT_BOOL* BoolRef(UINT i) { return static_cast<VARIANT_BOOL*>(m_refs[i]); }
  BSTR* BstrRef(UINT i) { return static_cast<BSTR*>(m_refs[i]); }
  double* DoubleRef(UINT i) { return static_cast<double*>(m_refs[i]); }

  // A put's new value, converted to the property's type.
  const VARIANT& PutValue() const { return m_put; }
  // The result, VT_EMPTY at first; the dispatcher converts it to the member's result type.
  VARIANT& Result() { return m_result; }

  ~DispatchCall();

 private:
  friend HRESULT InvokeFromTable(const DispatchTable&, void*, DISPID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*);
  DispatchCall() = default;
  const VARIANT& Value(UINT i) const { return m_values[i]; }

  WORD m_kind = DISPATCH_METHOD;
  std::vector<VARIANT> m_values;     // converted by-value arguments (owned)
  std::vector<void*> m_refs;         // reference parameters: where the value lives
  std::vector<VARIANT*> m_writeBack; // a caller's VT_VARIANT behind a typed reference, or null
  std::vector<bool> m_missing;
  VARIANT m_put{};
  VARIANT m_result{};
};

// The member of `table` (or its bases) with this name, ignoring case; DISPID_UNKNOWN when none.
DISPID FindDispid(const DispatchTable& table, std::u16string_view name);

// IDispatch::Invoke over a table; `object` is passed to the member's function.
HRESULT InvokeFromTable(const DispatchTable& table, void* object, DISPID id, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* exception, UINT* argumentError);

struct InterfaceTypeInfo;
HRESULT CreateInterfaceTypeInfo(const InterfaceTypeInfo& type, ITypeInfo** info);
HRESULT IdsOfNamesFromTable(const DispatchTable& table, LPOLESTR* names, UINT count, DISPID* ids);

// IDispatch over the table that `Derived::DispatchTableFor()` gives (it may be virtual, for a
// class hierarchy with tables of its own). Member functions receive `static_cast<Derived*>(this)`
// as their object. Type information is offered when Derived gives `TypeInfoFor()` (TypeInfo.h);
// then parameter names are found as well.
template <class Derived, class Interface = IDispatch>
class DispatchFromTable : public Interface {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = HasTypeInfo() ? 1 : 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    if constexpr (HasTypeInfo()) {
      if (index == 0) return CreateInterfaceTypeInfo(Self()->TypeInfoFor(), info);
    }
    return DISP_E_BADINDEX;
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!names || !ids || count == 0) return E_INVALIDARG;
    if constexpr (HasTypeInfo()) return IdsOfNamesFromTable(Self()->DispatchTableFor(), names, count, ids);
    // Only members have names here: a parameter name (the second name on) is unknown.
    for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    ids[0] = names[0] ? FindDispid(Self()->DispatchTableFor(), names[0]) : DISPID_UNKNOWN;
    return ids[0] == DISPID_UNKNOWN || count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                 UINT* argumentError) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return InvokeFromTable(Self()->DispatchTableFor(), Self(), id, flags, params, result, exception, argumentError);
  }

 private:
  // A function, so that it is asked only once Derived is complete.
  static constexpr bool HasTypeInfo() { return requires(Derived& d) { d.TypeInfoFor(); }; }
  Derived* Self() { return static_cast<Derived*>(this); }
};

// Calls a member of any IDispatch by DISPID with arguments in the natural order (the first
// first); fills `result` when given. A convenience for callers and tests.
HRESULT InvokeByDispid(IDispatch* object, DISPID id, WORD flags, std::span<VARIANT> arguments, VARIANT* result,
                       EXCEPINFO* exception = nullptr);

}  // namespace marvek::com
