#pragma once
// The automation types: BSTR, VARIANT, SAFEARRAY (one dimension) and IDispatch.
//
// A BSTR points at UTF-16 text that a 32-bit byte count precedes and a zero follows. The count
// makes the length: zeros inside the text are kept, and a null BSTR (no text) differs from an
// empty one (a text of length 0), though both have length 0. A VARIANT is a type tag and a value;
// a VARIANT owns what its value points to (a BSTR, an array, one reference of an interface)
// unless the tag has VT_BYREF, where the value points at the caller's storage. VariantClear frees
// what is owned and leaves VT_EMPTY.
//
// Conversions (VariantChangeType) read and write numbers with "." as the decimal separator
// whatever the process locale is, so a text written by one machine is read the same by every
// other; VARIANT_BOOL true is -1.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/com/ComBase.h"
#include "platform/core/Time.h"
#include "platform/core/locale/LocaleTypes.h"

using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;
using VARIANT_BOOL = SHORT;
using VARTYPE = USHORT;
using DISPID = LONG;
using MEMBERID = DISPID;

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_UI1 = 17,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

// VariantChangeType flags.
inline constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
inline constexpr USHORT VARIANT_ALPHABOOL = 0x02;

struct SAFEARRAY;
struct IDispatch;
struct tagVARIANT;
using VARIANT = tagVARIANT;
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;

struct tagVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    BYTE bVal;
    SHORT iVal;
    LONG lVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    BYTE* pbVal;
    SHORT* piVal;
    LONG* plVal;
    double* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    DATE* pdate;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    VARIANT* pvarVal;
    void* byref;
  };
};
static_assert(sizeof(VARIANT) == 16 || sizeof(void*) == 8);

#define V_VT(v) ((v)->vt)
#define V_I2(v) ((v)->iVal)
#define V_I4(v) ((v)->lVal)
#define V_R8(v) ((v)->dblVal)
#define V_BOOL(v) ((v)->boolVal)
#define V_BSTR(v) ((v)->bstrVal)
#define V_DATE(v) ((v)->date)
#define V_ERROR(v) ((v)->scode)
#define V_UNKNOWN(v) ((v)->punkVal)
#define V_DISPATCH(v) ((v)->pdispVal)
#define V_ARRAY(v) ((v)->parray)
#define V_VARIANTREF(v) ((v)->pvarVal)

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

inline constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
inline constexpr USHORT FADF_BSTR = 0x0100;
inline constexpr USHORT FADF_UNKNOWN = 0x0200;
inline constexpr USHORT FADF_DISPATCH = 0x0400;
inline constexpr USHORT FADF_VARIANT = 0x0800;

// One dimension only (the element type is kept beside it, as SafeArrayGetVartype gives it).
struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];
  VARTYPE vartype;
};
using LPSAFEARRAY = SAFEARRAY*;

// ---- IDispatch ------------------------------------------------------------------------------------

inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

struct DISPPARAMS {
  VARIANTARG* rgvarg;  // the arguments in reverse order: the last one first
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};

struct ITypeInfo;  // no type information is offered; GetTypeInfoCount gives 0

struct IDispatch : IUnknown {
  static constexpr IID iid = MakeGuid("00020400-0000-0000-C000-000000000046");
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
  virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* exception, UINT* argumentError) = 0;

 protected:
  ~IDispatch() = default;
};
inline constexpr const IID& IID_IDispatch = IDispatch::iid;
inline constexpr IID IID_NULL{};

inline namespace marvek_platform {

// ---- BSTR -------------------------------------------------------------------------------------------

// A new BSTR with the text up to its terminator; null for a null text or when memory runs out.
BSTR SysAllocString(const OLECHAR* text);
// A new BSTR of `length` characters copied from `text` (zeros included), or zero-filled when
// `text` is null.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// A BSTR holding `bytes` bytes (an odd count allowed) copied from `data`, or zero-filled.
BSTR SysAllocStringByteLen(const char* data, UINT bytes);
// Replaces *target by a new copy; FALSE (target unchanged) when memory runs out.
INT SysReAllocString(BSTR* target, const OLECHAR* text);
INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

// ---- VARIANT ----------------------------------------------------------------------------------------

void VariantInit(VARIANT* v);
// Frees what the VARIANT owns and leaves VT_EMPTY; DISP_E_BADVARTYPE for a tag it does not know
// (then nothing is freed).
HRESULT VariantClear(VARIANT* v);
// Clears `target`, then copies `source` deeply (a new BSTR, a copied array, a reference added);
// a VT_BYREF source is copied as the same reference.
HRESULT VariantCopy(VARIANT* target, const VARIANT* source);
// As VariantCopy, but a VT_BYREF source is copied as the value it refers to.
HRESULT VariantCopyInd(VARIANT* target, const VARIANT* source);
// Converts `source` (a reference is followed) to type `vt` into `target` (which may be `source`).
// Among VT_EMPTY, VT_I2, VT_I4, VT_UI1, VT_R8, VT_DATE, VT_BOOL and VT_BSTR; VT_UNKNOWN and
// VT_DISPATCH into each other. DISP_E_TYPEMISMATCH for a text that is not a number or a pair
// that does not convert (VT_NULL to anything, an object to a value), DISP_E_OVERFLOW for a number
// outside the target's range; on failure `target` is left as it was. Numbers to integers round
// halves to even; VT_BOOL to text is "-1"/"0", or "True"/"False" with VARIANT_ALPHABOOL.
HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, USHORT flags, VARTYPE vt);

// ---- SAFEARRAY --------------------------------------------------------------------------------------

// Element types: VT_UI1, VT_I2, VT_I4, VT_R8, VT_DATE, VT_BOOL, VT_ERROR, VT_BSTR, VT_VARIANT,
// VT_UNKNOWN, VT_DISPATCH. Elements start zeroed (null BSTRs, VT_EMPTY variants, null pointers).
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count);
// Only one dimension; null otherwise.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds);
// Frees the elements' BSTRs, variants and references and the array; DISP_E_ARRAYISLOCKED while
// the data is accessed.
HRESULT SafeArrayDestroy(SAFEARRAY* array);
UINT SafeArrayGetDim(SAFEARRAY* array);
UINT SafeArrayGetElemsize(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
// Bounds of dimension `dim` (1-based): DISP_E_BADINDEX for another dimension.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);
// Copies an element out (a new BSTR, a copied VARIANT, a reference added) or in (the array
// keeps its own copy). DISP_E_BADINDEX outside the bounds.
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, const void* value);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
HRESULT SafeArrayLock(SAFEARRAY* array);
HRESULT SafeArrayUnlock(SAFEARRAY* array);
HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy);

}  // inline namespace marvek_platform

namespace marvek::com {

// Owns one BSTR.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::u16string_view text);
  explicit Bstr(const char* utf8);
  Bstr(const Bstr& other);
  Bstr(Bstr&& other) noexcept : m_text(std::exchange(other.m_text, nullptr)) {}
  Bstr& operator=(Bstr other) noexcept {
    std::swap(m_text, other.m_text);
    return *this;
  }
  ~Bstr() { SysFreeString(m_text); }

  static Bstr Attach(BSTR text);
  BSTR Get() const { return m_text; }
  BSTR Detach() { return std::exchange(m_text, nullptr); }
  BSTR* Put();
  bool IsNull() const { return m_text == nullptr; }
  UINT Length() const { return SysStringLen(m_text); }
  std::u16string_view View() const { return {m_text ? m_text : u"", Length()}; }

 private:
  BSTR m_text = nullptr;
};

// A VARIANT that clears itself.
class Variant : public VARIANT {
 public:
  Variant() { VariantInit(this); }
  explicit Variant(LONG value);
  explicit Variant(double value);
  explicit Variant(std::u16string_view text);
  // VT_BOOL from a C++ bool.
  static Variant Bool(bool value);
  Variant(const Variant& other);
  Variant& operator=(const Variant& other);
  ~Variant() { VariantClear(this); }
};

// The VARIANT_BOOL of a C++ bool.
constexpr VARIANT_BOOL ToVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace marvek::com
