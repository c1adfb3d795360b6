#pragma once
// Type information over dispatch tables: an interface's members (names, DISPIDs, kinds, types,
// help strings and parameter names) as ITypeInfo, and a class's interfaces with its default
// source for IProvideClassInfo2.
//
// A class whose DispatchFromTable should offer type information gives
// `static const InterfaceTypeInfo& TypeInfoFor()` (or a member of that name); GetTypeInfoCount
// then answers 1 and GetTypeInfo hands out an ITypeInfo over its table. Classes without it keep
// answering 0.
//
//   const InterfaceTypeInfo kWidgetType{.iid = IID_IWidget, .name = u"IWidget", .table = &kWidgetTable,
//                                       .major = 3, .minor = 0};

#include <span>

#include "platform/com/Dispatch.h"

using MEMBERID = DISPID;
using HREFTYPE = DWORD;

enum TYPEKIND { TKIND_ENUM = 0, TKIND_RECORD, TKIND_MODULE, TKIND_INTERFACE, TKIND_DISPATCH, TKIND_COCLASS };
enum INVOKEKIND : WORD {
  INVOKE_FUNC = DISPATCH_METHOD,
  INVOKE_PROPERTYGET = DISPATCH_PROPERTYGET,
  INVOKE_PROPERTYPUT = DISPATCH_PROPERTYPUT,
  INVOKE_PROPERTYPUTREF = DISPATCH_PROPERTYPUTREF
};
enum FUNCKIND { FUNC_VIRTUAL = 0, FUNC_PUREVIRTUAL, FUNC_NONVIRTUAL, FUNC_STATIC, FUNC_DISPATCH };
inline constexpr INT IMPLTYPEFLAG_FDEFAULT = 0x1;
inline constexpr INT IMPLTYPEFLAG_FSOURCE = 0x2;
inline constexpr DWORD GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1;
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = MakeHResult(0x8002802B);
inline constexpr HRESULT TYPE_E_LIBNOTREGISTERED = MakeHResult(0x8002801D);

struct TYPEATTR {
  GUID guid{};
  LCID lcid = 0;
  TYPEKIND typekind = TKIND_DISPATCH;
  WORD cFuncs = 0;
  WORD cVars = 0;
  WORD cImplTypes = 0;
  WORD wTypeFlags = 0;
  WORD wMajorVerNum = 0;
  WORD wMinorVerNum = 0;
};

// One member as one function; a property readable and writable is two, a get and a put.
struct FUNCDESC {
  MEMBERID memid = 0;
  FUNCKIND funckind = FUNC_DISPATCH;
  INVOKEKIND invkind = INVOKE_FUNC;
  SHORT cParams = 0;
  SHORT cParamsOpt = 0;
  VARTYPE result = VT_EMPTY;  // the function's result type (a put: VT_EMPTY)
  VARTYPE* params = nullptr;  // cParams types; a put's one parameter is the property's type
};

struct ITypeLib;
struct ITypeComp;

struct ITypeInfo : IUnknown {
  static constexpr IID iid = MakeGuid("00020401-0000-0000-C000-000000000046");
  virtual HRESULT GetTypeAttr(TYPEATTR** attributes) = 0;
  virtual HRESULT GetTypeComp(ITypeComp** comp) = 0;
  virtual HRESULT GetFuncDesc(UINT index, FUNCDESC** description) = 0;
  virtual HRESULT GetVarDesc(UINT index, void** description) = 0;
  // The member's name, then its parameters' names, up to `maxNames`.
  virtual HRESULT GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) = 0;
  virtual HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* type) = 0;
  virtual HRESULT GetImplTypeFlags(UINT index, INT* flags) = 0;
  // The member first, then its parameters by name (their positions).
  virtual HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) = 0;
  // Calls the member on `instance`, an IDispatch of this interface.
  virtual HRESULT Invoke(void* instance, MEMBERID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* exception, UINT* argumentError) = 0;
  // MEMBERID_NIL (-1): the type's own name and help string.
  virtual HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* help, DWORD* helpContext, BSTR* helpFile) = 0;
  virtual HRESULT GetDllEntry(MEMBERID id, INVOKEKIND kind, BSTR* dll, BSTR* name, WORD* ordinal) = 0;
  virtual HRESULT GetRefTypeInfo(HREFTYPE type, ITypeInfo** info) = 0;
  virtual HRESULT AddressOfMember(MEMBERID id, INVOKEKIND kind, void** address) = 0;
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
  virtual HRESULT GetMops(MEMBERID id, BSTR* mops) = 0;
  virtual HRESULT GetContainingTypeLib(ITypeLib** library, UINT* index) = 0;
  virtual void ReleaseTypeAttr(TYPEATTR* attributes) = 0;
  virtual void ReleaseFuncDesc(FUNCDESC* description) = 0;
  virtual void ReleaseVarDesc(void* description) = 0;

 protected:
  ~ITypeInfo() = default;
};
inline constexpr MEMBERID MEMBERID_NIL = -1;

struct IProvideClassInfo : IUnknown {
  static constexpr IID iid = MakeGuid("B196B283-BAB4-101A-B69C-00AA00341D07");
  virtual HRESULT GetClassInfo(ITypeInfo** info) = 0;

 protected:
  ~IProvideClassInfo() = default;
};

struct IProvideClassInfo2 : IProvideClassInfo {
  static constexpr IID iid = MakeGuid("A6BC3AC0-DBAA-11CE-9DE3-00AA004BB851");
  // GUIDKIND_DEFAULT_SOURCE_DISP_IID: the class's default source interface.
  virtual HRESULT GetGUID(DWORD kind, GUID* guid) = 0;

 protected:
  ~IProvideClassInfo2() = default;
};

namespace marvek::com {

// An interface over a dispatch table (null: an interface without members, as an empty event
// interface is).
struct InterfaceTypeInfo {
  IID iid{};
  const char16_t* name = nullptr;
  const DispatchTable* table = nullptr;
  WORD major = 1;
  WORD minor = 0;
  const char16_t* help = nullptr;
  TYPEKIND kind = TKIND_DISPATCH;
};

struct ImplementedInterface {
  const InterfaceTypeInfo* type;
  INT flags = 0;  // IMPLTYPEFLAG_*
};

struct CoclassTypeInfo {
  CLSID clsid{};
  const char16_t* name = nullptr;
  std::span<const ImplementedInterface> interfaces;
  WORD major = 1;
  WORD minor = 0;
  const char16_t* help = nullptr;
};

// A new ITypeInfo (one reference) over the description, which must outlive it.
HRESULT CreateInterfaceTypeInfo(const InterfaceTypeInfo& type, ITypeInfo** info);
HRESULT CreateCoclassTypeInfo(const CoclassTypeInfo& type, ITypeInfo** info);
// The interface the class names default and source; E_FAIL without one.
HRESULT DefaultSourceOf(const CoclassTypeInfo& type, IID* iid);
// Members by name through the type information: the member, then its parameters by their names
// (a name it does not have is DISPID_UNKNOWN and the call DISP_E_UNKNOWNNAME).
HRESULT IdsOfNamesFromTable(const DispatchTable& table, LPOLESTR* names, UINT count, DISPID* ids);

// IProvideClassInfo2 over `Derived::ClassTypeInfoFor()`.
template <class Derived>
class ProvideClassInfoFromTable : public IProvideClassInfo2 {
 public:
  HRESULT GetClassInfo(ITypeInfo** info) override {
    return CreateCoclassTypeInfo(static_cast<Derived*>(this)->ClassTypeInfoFor(), info);
  }
  HRESULT GetGUID(DWORD kind, GUID* guid) override {
    if (!guid) return E_POINTER;
    *guid = GUID{};
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
    return DefaultSourceOf(static_cast<Derived*>(this)->ClassTypeInfoFor(), guid);
  }
};

}  // namespace marvek::com
