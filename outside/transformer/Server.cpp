// The component's four entries: class objects for the transformer and the geometry object,
// unloading, registration.

#include <string>

#include "outside/transformer/Transformer.h"
#include "platform/com/Activation.h"
#include "platform/com/ComObject.h"

namespace marvek::transformer {

namespace {

constexpr CLSID kTransformerClsid = MakeGuid("6A3B0F10-52C4-4F0B-9D61-7C2E4B1A0C01");
constexpr CLSID kGeometryClsid = MakeGuid("6A3B0F10-52C4-4F0B-9D61-7C2E4B1A0C02");

// One factory class serves both objects; the flag given at construction decides which one
// CreateInstance makes.
class Factory : public IClassFactory {
 public:
  explicit Factory(bool transformer) : m_transformer(transformer) {}
  void* InterfaceFor(REFIID iid) { return iid == IClassFactory::iid ? static_cast<IClassFactory*>(this) : nullptr; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    return m_transformer ? CreateTransformer(outer, riid, object) : CreateGeometry(outer, riid, object);
  }
  // Each lock must be paired with an unlock: the count belongs to the module counts that
  // DllCanUnloadNow consults.
  HRESULT LockServer(BOOL lock) override {
    if (lock) {
      ++com::ThisModuleCounts().locks;
    } else {
      --com::ThisModuleCounts().locks;
    }
    return S_OK;
  }

 private:
  bool m_transformer;
};

struct Registration {
  const char16_t* progId;
  const char16_t* description;
  CLSID clsid;
};

// Order matters: DllGetClassObject takes entry 0 for the transformer and entry 1 for the geometry
// object, and a third entry would be registered but not served until its check is extended.
constexpr Registration kRegistrations[] = {
    {u"Corvane.Core.Geodetic.CoordinateTransformer", u"CoordinateTransformer", kTransformerClsid},
    {u"Corvane.Core.Geodetic.CoordinateGeometry", u"CoordinateGeometry", kGeometryClsid},
};

}  // namespace

}  // namespace marvek::transformer

using namespace marvek::transformer;

// The entries are looked up by plain name at run time, so they need C linkage and must stay
// exported even in a build that hides symbols by default.
#define COMPONENT_ENTRY extern "C" __attribute__((visibility("default")))

COMPONENT_ENTRY HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // The caller's pointer is already null here, so a refused class leaves no stale value behind.
  if (clsid != kRegistrations[0].clsid && clsid != kRegistrations[1].clsid) return CLASS_E_CLASSNOTAVAILABLE;
  return marvek::com::CreateComObject<Factory>(nullptr, riid, object, clsid == kRegistrations[0].clsid);
}

COMPONENT_ENTRY HRESULT DllCanUnloadNow() { return marvek::com::ThisModuleCounts().CanUnload() ? S_OK : S_FALSE; }

COMPONENT_ENTRY HRESULT DllRegisterServer() {
  // The address of a function in this module identifies the module file whose path is registered.
  const std::string path = marvek::com::ModulePathOf(reinterpret_cast<const void*>(&DllGetClassObject));
  for (const Registration& r : kRegistrations) {
    const marvek::com::ServerClass entry{r.clsid, r.progId, nullptr, r.description, u"Both"};
    // The first failure ends registration and its code is returned.
    if (HRESULT hr = marvek::com::RegisterServerClass(entry, path); FAILED(hr)) return hr;
  }
  return S_OK;
}

COMPONENT_ENTRY HRESULT DllUnregisterServer() {
  for (const Registration& r : kRegistrations) {
    const marvek::com::ServerClass entry{r.clsid, r.progId, nullptr, r.description, u"Both"};
    // The outcome is not examined, so both classes are attempted and the call reports S_OK.
    marvek::com::UnregisterServerClass(entry);
  }
  return S_OK;
}
