/*
 * Moves a control's properties between the control and a stream or property bag by walking its
 * property map. The stream form holds neither names nor ids, so saving and loading must walk the
 * same entries in the same order, and the first error ends the walk. Raw entries go through the
 * entry's own functions; the others go through IDispatch, with WriteVariant and ReadVariant
 * encoding the values for the stream. The bag form goes by name, so its order does not matter.
 * Loading is not undone on failure: properties set before the error stay set.
 */
#include "platform/control/PropertyMap.h"

#include <algorithm>
#include <vector>

#include "platform/com/Activation.h"
#include "platform/com/Shell.h"
#include "platform/com/ComObject.h"
#include "platform/control/Persistence.h"
#include "platform/control/StandardFont.h"
#include "platform/control/StandardPicture.h"
#include "platform/control/Streams.h"

namespace marvek::control {
namespace {

// Must stay even, because ReadText stores each step as step / 2 characters.
constexpr ULONG kTextStep = 64 * 1024;  // bytes of a text read at a time

// The size of a number's value, 0 for types that are not numbers.
ULONG NumberSize(VARTYPE vt) {
  // WriteVariant and ReadVariant both use a nonzero result as the test for a number, so adding a
  // type here changes its stored form from text to plain bytes. VT_BOOL is not listed because both
  // callers handle it first.
  switch (vt) {
    case VT_UI1:
    case 16:  // VT_I1
      return 1;
    case VT_I2:
    case 18:  // VT_UI2
      return 2;
    case VT_I4:
    case VT_R4:
    case VT_ERROR:
    case 19:  // VT_UI4
    case 22:  // VT_INT
    case 23:  // VT_UINT
      return 4;
    case VT_R8:
    case VT_DATE:
    case 6:   // VT_CY
    case 20:  // VT_I8
    case 21:  // VT_UI8
      return 8;
    default:
      return 0;
  }
}

// The count includes the terminator, which a BSTR holds behind its characters. "ab" is stored as a
// count of 6 and 6 bytes; an empty text has a count of 2, which keeps it distinct from a null text
// with its count of 0.
HRESULT WriteText(IStream* stream, BSTR text) {
  if (!text) {
    const uint32_t zero = 0;
    return WriteExactly(stream, &zero, 4);
  }
  const uint32_t bytes = (SysStringLen(text) + 1) * 2;
  HRESULT hr = WriteExactly(stream, &bytes, 4);
  if (SUCCEEDED(hr)) hr = WriteExactly(stream, text, bytes);
  return hr;
}

// On success the caller owns the returned text. A count of 0 gives a null text and S_OK.
HRESULT ReadText(IStream* stream, BSTR* text) {
  *text = nullptr;
  uint32_t bytes = 0;
  HRESULT hr = ReadExactly(stream, &bytes, 4);
  if (FAILED(hr)) return hr;
  if (bytes == 0) return S_OK;
  if (bytes % 2 != 0) return E_FAIL;
  std::vector<char16_t> chars;
  uint32_t left = bytes;
  while (left > 0) {  // grows only as far as the stream really holds bytes
    const ULONG step = left < kTextStep ? left : kTextStep;
    const size_t at = chars.size();
    // A count of 100000 is read as 65536 bytes and then 34464, so the buffer has grown by one step
    // at most when a read fails.
    chars.resize(at + step / 2);
    hr = ReadExactly(stream, chars.data() + at, step);
    if (FAILED(hr)) return hr;
    left -= step;
  }
  size_t length = chars.size();
  // The count is even and not 0 here, so there is at least one character and back() is valid. Only
  // one terminator is dropped; zeros inside the text are kept.
  if (chars.back() == u'\0') --length;  // the written terminator; without it the text is all the bytes
  *text = SysAllocStringLen(chars.data(), static_cast<UINT>(length));
  return *text ? S_OK : E_OUTOFMEMORY;
}

// A null object, or one that has no IPersistStream or gives no class, is stored as an empty class
// identifier alone. The save still succeeds and the property loads as a null object.
HRESULT WriteObject(IStream* stream, IUnknown* object) {
  com::ComPtr<IPersistStream> persist;
  CLSID clsid{};
  if (object && SUCCEEDED(object->QueryInterface(IPersistStream::iid, persist.PutVoid())) &&
      SUCCEEDED(persist->GetClassID(&clsid))) {
    const HRESULT hr = WriteExactly(stream, &clsid, sizeof clsid);
    // Once the class identifier is written, a failed Save has to be returned, since the stream
    // then holds an object without its full data. FALSE leaves the object's changed state as it
    // was.
    return FAILED(hr) ? hr : persist->Save(stream, FALSE);
  }
  const CLSID none{};
  return WriteExactly(stream, &none, sizeof none);
}

HRESULT ReadObject(IStream* stream, VARIANT* value, const CLSID* objectClass) {
  CLSID clsid{};
  HRESULT hr = ReadExactly(stream, &clsid, sizeof clsid);
  if (FAILED(hr)) return hr;
  value->vt = VT_DISPATCH;
  value->pdispVal = nullptr;
  // An empty class identifier is accepted whatever class the entry allows, because no object data
  // follows it.
  if (clsid == CLSID{}) return S_OK;
  // A class other than the entry's, or one that cannot be made: its data cannot be skipped.
  if (!objectClass || clsid != *objectClass) return E_FAIL;
  com::ComPtr<IPersistStream> persist;
  // The standard font and picture are made here; neither is a registered class.
  const HRESULT made = clsid == CLSID_StdFont      ? CreateStandardFont(IPersistStream::iid, persist.PutVoid())
                       : clsid == CLSID_StdPicture ? CreateStandardPicture(IPersistStream::iid, persist.PutVoid())
                                                   : CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER,
                                                                      IPersistStream::iid, persist.PutVoid());
  if (FAILED(made)) return E_FAIL;
  hr = persist->Load(stream);
  if (FAILED(hr)) return hr;
  IDispatch* dispatch = nullptr;
  // The reference gained here passes to the value, separate from the one persist holds.
  if (FAILED(persist->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&dispatch)))) return E_FAIL;
  value->pdispVal = dispatch;
  return S_OK;
}

// An object is first offered as a put by reference and, if the control refuses that, as a plain
// put. Other values go straight to the plain put.
HRESULT PutProperty(IDispatch* dispatch, DISPID id, VARIANT& value) {
  // A property put must name its new value with this id; the one argument is therefore also the
  // one named argument.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  if (value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) {
    if (SUCCEEDED(dispatch->Invoke(id, IID_NULL, 1024, DISPATCH_PROPERTYPUTREF, &params, nullptr, nullptr, nullptr))) {
      return S_OK;
    }
  }
  return dispatch->Invoke(id, IID_NULL, 1024, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

}  // namespace

HRESULT WriteVariant(IStream* stream, const VARIANT& value) {
  com::Variant plain;
  // Follows a by-reference variant to its value, so the type written to the stream describes data
  // that really follows it.
  HRESULT hr = VariantCopyInd(&plain, &value);
  if (FAILED(hr)) return hr;
  const VARTYPE vt = plain.vt;
  hr = WriteExactly(stream, &vt, 2);
  if (FAILED(hr)) return hr;
  if (vt == VT_BOOL) {
    const uint16_t word = plain.boolVal ? 0xFFFF : 0;
    return WriteExactly(stream, &word, 2);
  }
  // The number members share one address in the variant, so bVal's address serves for each size. A
  // VT_I4 takes 6 bytes in all: 2 for the type and 4 for the value.
  if (const ULONG size = NumberSize(vt)) return WriteExactly(stream, &plain.bVal, size);
  if (vt == VT_BSTR) return WriteText(stream, plain.bstrVal);
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) return WriteObject(stream, plain.punkVal);
  com::Variant text;
  // The type word already written is the original one, which lets ReadVariant turn the text back
  // into that type. If the conversion fails here, that word is already in the stream, so the
  // caller has to give up the save.
  hr = VariantChangeType(&text, &plain, 0, VT_BSTR);
  return FAILED(hr) ? hr : WriteText(stream, text.bstrVal);
}

HRESULT ReadVariant(IStream* stream, VARIANT* value, const CLSID* objectClass) {
  if (!stream || !value) return E_POINTER;
  // The value must be an initialised variant on entry, as its old content is released here.
  VariantClear(value);
  VARTYPE vt = 0;
  HRESULT hr = ReadExactly(stream, &vt, 2);
  if (FAILED(hr)) return hr;
  if (vt == VT_BOOL) {
    uint16_t word = 0;
    hr = ReadExactly(stream, &word, 2);
    if (FAILED(hr)) return hr;
    value->vt = VT_BOOL;
    value->boolVal = word ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  if (const ULONG size = NumberSize(vt)) {
    // Read into a local first, so a stream that ends early leaves the caller's value empty.
    VARIANT number;
    VariantInit(&number);
    hr = ReadExactly(stream, &number.bVal, size);
    if (FAILED(hr)) return hr;
    number.vt = vt;
    *value = number;
    return S_OK;
  }
  // Both object types come back as VT_DISPATCH, since ReadObject asks the loaded object for
  // IDispatch.
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) return ReadObject(stream, value, objectClass);
  BSTR text = nullptr;
  hr = ReadText(stream, &text);
  if (FAILED(hr)) return hr;
  if (vt == VT_BSTR) {
    value->vt = VT_BSTR;
    // The text's ownership moves to the caller's value.
    value->bstrVal = text;
    return S_OK;
  }
  com::Variant asText;
  asText.vt = VT_BSTR;
  asText.bstrVal = text;
  return FAILED(VariantChangeType(value, &asText, 0, vt)) ? E_FAIL : S_OK;
}

HRESULT SavePropertyMap(const PropertyMap& map, void* object, IDispatch* dispatch, IStream* stream) {
  if (!stream || !dispatch) return E_POINTER;
  HRESULT hr = WriteExactly(stream, &map.version, 4);
  for (const PropertyMapEntry& entry : map.entries) {
    // Catches the failure of the version write or of the entry before; a failure in the last entry
    // is returned after the loop.
    if (FAILED(hr)) return hr;
    if (entry.Raw()) {
      const DWORD raw = entry.getRaw(object);
      hr = WriteExactly(stream, &raw, 4);
      continue;
    }
    com::Variant value;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    hr = dispatch->Invoke(entry.id, IID_NULL, 1024, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
    if (SUCCEEDED(hr)) hr = WriteVariant(stream, value);
  }
  return hr;
}

HRESULT LoadPropertyMap(const PropertyMap& map, void* object, IDispatch* dispatch, IStream* stream) {
  if (!stream || !dispatch) return E_POINTER;
  DWORD version = 0;
  HRESULT hr = ReadExactly(stream, &version, 4);
  if (FAILED(hr)) return hr;
  // Equal and older versions pass, and both are read with the same list of entries.
  if (version > map.version) return E_FAIL;
  for (const PropertyMapEntry& entry : map.entries) {
    if (entry.Raw()) {
      DWORD raw = 0;
      hr = ReadExactly(stream, &raw, 4);
      if (FAILED(hr)) return hr;
      // The 4 bytes are consumed even when the entry has no setter, so that the next entry starts
      // at the right place.
      if (entry.setRaw) entry.setRaw(object, raw);
      continue;
    }
    com::Variant value;
    hr = ReadVariant(stream, &value, entry.objectClass);
    if (FAILED(hr)) return hr;
    if (FAILED(PutProperty(dispatch, entry.id, value))) return E_FAIL;
  }
  return S_OK;
}

}  // namespace marvek::control

namespace marvek::control {

HRESULT SavePropertyBag(const PropertyMap& map, void* object, IDispatch* dispatch, IPropertyBag* bag) {
  if (!bag || !dispatch) return E_POINTER;
  for (const PropertyMapEntry& entry : map.entries) {
    com::Variant value;
    HRESULT hr = S_OK;
    if (entry.Raw()) {
      value.vt = VT_I4;
      // The bag holds raw values as signed numbers and loading casts them back with the same bits:
      // 0xFFFFFFFF is written as -1 and read as 0xFFFFFFFF.
      value.lVal = static_cast<LONG>(entry.getRaw(object));
    } else {
      DISPPARAMS none{nullptr, nullptr, 0, 0};
      hr = dispatch->Invoke(entry.id, IID_NULL, 1024, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
    }
    if (SUCCEEDED(hr)) hr = bag->Write(entry.name, &value);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT LoadPropertyBag(const PropertyMap& map, void* object, IDispatch* dispatch, IPropertyBag* bag) {
  if (!bag || !dispatch) return E_POINTER;
  for (const PropertyMapEntry& entry : map.entries) {
    com::Variant value;
    // IPropertyBag::Read takes the wanted type from the variant passed in, so it is set before the
    // call.
    if (entry.Raw()) value.vt = VT_I4;
    if (FAILED(bag->Read(entry.name, &value, nullptr))) continue;  // not in the bag: the default stays
    if (entry.Raw()) {
      if (entry.setRaw) entry.setRaw(object, static_cast<DWORD>(value.lVal));
      continue;
    }
    if (FAILED(PutProperty(dispatch, entry.id, value))) return E_FAIL;
  }
  return S_OK;
}

}  // namespace marvek::control

namespace marvek::control {

HRESULT PropertyPagesOf(const PropertyMap& map, CAUUID* pages) {
  if (!pages) return E_POINTER;
  *pages = CAUUID{};
  std::vector<GUID> found;
  for (const PropertyMapEntry& entry : map.entries) {
    if (entry.page && std::find(found.begin(), found.end(), *entry.page) == found.end()) found.push_back(*entry.page);
  }
  // A map without pages is a success with a count of 0 and a null array.
  if (found.empty()) return S_OK;
  // The array passes to the caller, who frees it with CoTaskMemFree. The result is filled only
  // after this allocation succeeds, so a failure leaves it empty.
  auto* array = static_cast<GUID*>(CoTaskMemAlloc(found.size() * sizeof(GUID)));
  if (!array) return E_OUTOFMEMORY;
  std::copy(found.begin(), found.end(), array);
  pages->cElems = static_cast<ULONG>(found.size());
  pages->pElems = array;
  return S_OK;
}

}  // namespace marvek::control
