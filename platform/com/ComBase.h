#pragma once
// The object model's base: GUIDs, HRESULTs, IUnknown and IClassFactory.
//
// Interfaces are abstract classes with the Windows method order and signatures, without a calling
// convention of their own. Each interface carries its identifier as `static constexpr IID iid`,
// so `IidOf<I>()` and `QueryInterfaceAs` need no table. Identifiers are written as text and
// parsed at compile time: `MakeGuid("23000001-3EE1-11D3-AB05-00105A719B2E")`.

#include <cstddef>
#include <cstdint>

#include "platform/core/WinTypes.h"

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
static_assert(sizeof(GUID) == 16);
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPCLSID = CLSID*;

constexpr bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline constexpr bool IsEqualGUID(const GUID& a, const GUID& b) { return a == b; }
inline constexpr bool IsEqualIID(const IID& a, const IID& b) { return a == b; }
inline constexpr bool IsEqualCLSID(const CLSID& a, const CLSID& b) { return a == b; }

namespace marvek::com::detail {
constexpr int HexValue(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}
constexpr std::uint32_t HexField(const char* text, int from, int digits) {
  std::uint32_t value = 0;
  for (int i = 0; i < digits; ++i) {
    const int d = HexValue(text[from + i]);
    if (d < 0) throw "a GUID holds only hexadecimal digits";  // stops a constant evaluation
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  return value;
}
}  // namespace marvek::com::detail

// A GUID from its text "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (no braces), checked at compile time.
consteval GUID MakeGuid(const char (&text)[37]) {
  using marvek::com::detail::HexField;
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') throw "a GUID is 8-4-4-4-12 digits";
  GUID g{HexField(text, 0, 8), static_cast<WORD>(HexField(text, 9, 4)), static_cast<WORD>(HexField(text, 14, 4)), {}};
  g.Data4[0] = static_cast<BYTE>(HexField(text, 19, 2));
  g.Data4[1] = static_cast<BYTE>(HexField(text, 21, 2));
  for (int i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<BYTE>(HexField(text, 24 + 2 * i, 2));
  return g;
}

inline constexpr GUID GUID_NULL{};
inline constexpr CLSID CLSID_NULL{};

// ---- results ------------------------------------------------------------------------------------

using HRESULT = std::int32_t;
using SCODE = std::int32_t;

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr WORD HRESULT_CODE(HRESULT hr) { return static_cast<WORD>(hr & 0xFFFF); }
constexpr HRESULT MakeHResult(std::uint32_t value) { return static_cast<HRESULT>(value); }
// A Win32 error code as an HRESULT (facility 7); 0 stays 0.
constexpr HRESULT HRESULT_FROM_WIN32(std::uint32_t error) {
  return error == 0 || static_cast<HRESULT>(error) < 0 ? static_cast<HRESULT>(error)
                                                       : MakeHResult((error & 0xFFFF) | 0x80070000u);
}

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002);
inline constexpr HRESULT E_POINTER = MakeHResult(0x80004003);
inline constexpr HRESULT E_ABORT = MakeHResult(0x80004004);
inline constexpr HRESULT E_FAIL = MakeHResult(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005);
inline constexpr HRESULT E_HANDLE = MakeHResult(0x80070006);
inline constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHResult(0x80040111);
inline constexpr HRESULT REGDB_E_READREGDB = MakeHResult(0x80040150);
inline constexpr HRESULT REGDB_E_WRITEREGDB = MakeHResult(0x80040151);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154);
inline constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = MakeHResult(0x80080005);
inline constexpr HRESULT RPC_E_DISCONNECTED = MakeHResult(0x80010108);
inline constexpr HRESULT SELFREG_E_TYPELIB = MakeHResult(0x80040200);
inline constexpr HRESULT SELFREG_E_CLASS = MakeHResult(0x80040201);
inline constexpr HRESULT CO_E_NOTINITIALIZED = MakeHResult(0x800401F0);
inline constexpr HRESULT CO_E_CLASSSTRING = MakeHResult(0x800401F3);
inline constexpr HRESULT CO_E_DLLNOTFOUND = MakeHResult(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = MakeHResult(0x800401F9);
inline constexpr HRESULT STG_E_INUSE = MakeHResult(0x80030100);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeHResult(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHResult(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeHResult(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHResult(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHResult(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = MakeHResult(0x80020007);
inline constexpr HRESULT DISP_E_BADVARTYPE = MakeHResult(0x80020008);
inline constexpr HRESULT DISP_E_EXCEPTION = MakeHResult(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = MakeHResult(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = MakeHResult(0x8002000B);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = MakeHResult(0x8002000D);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHResult(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = MakeHResult(0x8002000F);

// ---- IUnknown and IClassFactory -----------------------------------------------------------------

struct IUnknown {
  static constexpr IID iid = MakeGuid("00000000-0000-0000-C000-000000000046");
  // Gives the object's interface `riid` with one reference added, or E_NOINTERFACE and null.
  // Asking any interface of one object for IUnknown gives the same pointer.
  virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
  // Counts are safe from any thread; Release returns the count left (0: the object is gone).
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

struct IClassFactory : IUnknown {
  static constexpr IID iid = MakeGuid("00000001-0000-0000-C000-000000000046");
  // A new object; `outer` non-null aggregates it (then `riid` must be IUnknown).
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
  // TRUE keeps the server loaded without live objects; FALSE undoes one such lock.
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

inline constexpr const IID& IID_IUnknown = IUnknown::iid;
inline constexpr const IID& IID_IClassFactory = IClassFactory::iid;

template <class Interface>
constexpr const IID& IidOf() {
  return Interface::iid;
}

// QueryInterface for a typed result: `QueryInterfaceAs(unknown, &dispatch)`.
template <class Interface>
HRESULT QueryInterfaceAs(IUnknown* object, Interface** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (!object) return E_POINTER;
  return object->QueryInterface(Interface::iid, reinterpret_cast<void**>(result));
}

inline namespace marvek_platform {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case into `text` (room for 39 characters);
// returns the characters written with the terminator, 0 when `size` is too small.
int StringFromGUID2(REFGUID guid, char16_t* text, int size);
// Reads a GUID in braces (either case); CO_E_CLASSSTRING for anything else.
HRESULT CLSIDFromString(const char16_t* text, CLSID* clsid);
HRESULT IIDFromString(const char16_t* text, IID* iid);

}  // inline namespace marvek_platform
