/*
 * Turns a ProgID into a COM object by way of its class identifier and class factory; the database
 * variants only put the ProgID together, so they all end in CreateComponentObject and share its
 * null checks and error results.
 */
#include "app/coordsys/components/ComponentAccess.h"

#include <string>

#include "outside/csdb/CsibObject.h"
#include "platform/com/Activation.h"
#include "platform/core/Exceptions.h"

namespace marvek::coordsys {

HRESULT CreateComponentObject(std::u16string_view progId, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // CLSIDFromProgID needs a terminated string, which a view does not promise, hence the copy.
  const std::u16string id(progId);
  CLSID clsid{};
  if (HRESULT hr = CLSIDFromProgID(id.c_str(), &clsid); FAILED(hr)) return hr;
  com::ComPtr<IClassFactory> factory;
  if (HRESULT hr = CoGetClassObject(clsid, CLSCTX_ALL, nullptr, IClassFactory::iid, factory.PutVoid()); FAILED(hr))
    return hr;
  return factory->CreateInstance(nullptr, riid, object);
}

HRESULT CreateDatabaseObject(std::u16string_view classWord, REFIID riid, void** object) {
  std::u16string progId(kDatabaseProgIdPrefix);
  progId += classWord;
  return CreateComponentObject(progId, riid, object);
}

com::Bstr MakeBstr(std::u16string_view text) {
  // A BSTR counts its bytes in 32 bits: a longer text cannot be held at all.
  if (text.size() > 0x3FFFFFF0u) AfxThrowMemoryException();
  // The largest length let through, 0x3FFFFFF0 characters, takes 0x7FFFFFE0 bytes, so the cast to
  // UINT loses nothing.
  BSTR made = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!made) AfxThrowMemoryException();
  return com::Bstr::Attach(made);
}

}  // namespace marvek::coordsys

HRESULT CreateCsibObject(marvek::csdb::ICsib** csib) {
  return marvek::coordsys::CreateDatabaseObject(u"CSIB", marvek::csdb::ICsib::iid, reinterpret_cast<void**>(csib));
}
