// The component's four entries: class objects for the grid-file wrapper and the two generators,
// unloading, registration.

#include <string>

#include "outside/grids/GridInterfaces.h"
#include "outside/grids/GridObjects.h"
#include "platform/com/Activation.h"
#include "platform/com/ComObject.h"

namespace marvek::grids {

namespace {

// Leads from a class id to a new object: the table ties each id to a Made value, DllGetClassObject
// gives that value to a Factory, and CreateInstance picks the object by it. Registration and its
// removal walk the same table, so a new row takes part in both. LockServer changes the module's
// counts, which DllCanUnloadNow asks before it allows unloading.
enum class Made { kWrapper, kProjection, kShift };

struct Registration {
  const char16_t* progId;
  const char16_t* description;
  CLSID clsid;
  Made made;
};

// A row with a new Made value also needs a case in CreateInstance; without one it would yield a
// shift grid generator.
constexpr Registration kRegistrations[] = {
    {kWrapperProgId, u"GridFileWrapper", MakeGuid("9C1E5A70-3B2D-4E8F-A615-0D7B2C4E8F01"), Made::kWrapper},
    {kProjectionGeneratorProgId, u"CombinedProjectionGridFile", MakeGuid("9C1E5A70-3B2D-4E8F-A615-0D7B2C4E8F02"),
     Made::kProjection},
    {kShiftGeneratorProgId, u"ShiftGridFile", MakeGuid("9C1E5A70-3B2D-4E8F-A615-0D7B2C4E8F03"), Made::kShift},
};

class Factory : public IClassFactory {
 public:
  explicit Factory(Made made) : m_made(made) {}
  void* InterfaceFor(REFIID iid) { return iid == IClassFactory::iid ? static_cast<IClassFactory*>(this) : nullptr; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    switch (m_made) {
      case Made::kWrapper: return CreateGridFileWrapper(outer, riid, object);
      case Made::kProjection: return CreateGridGenerator(GridKind::kProjection, outer, riid, object);
      case Made::kShift: break;
    }
    return CreateGridGenerator(GridKind::kShift, outer, riid, object);
  }
  HRESULT LockServer(BOOL lock) override {
    if (lock) {
      ++com::ThisModuleCounts().locks;
    } else if (com::ThisModuleCounts().locks.fetch_sub(1) <= 0) {
      ++com::ThisModuleCounts().locks;
      return E_UNEXPECTED;
    }
    return S_OK;
  }

 private:
  Made m_made;
};

com::ServerClass EntryOf(const Registration& r) { return {r.clsid, r.progId, nullptr, r.description, u"Both"}; }

}  // namespace

}  // namespace marvek::grids

using namespace marvek::grids;

#define COMPONENT_ENTRY extern "C" __attribute__((visibility("default")))

COMPONENT_ENTRY HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // The output is already null here, so an unknown class id leaves no stale pointer with the
  // caller.
  for (const Registration& r : kRegistrations)
    if (clsid == r.clsid) return marvek::com::CreateComObject<Factory>(nullptr, riid, object, r.made);
  return CLASS_E_CLASSNOTAVAILABLE;
}

COMPONENT_ENTRY HRESULT DllCanUnloadNow() { return marvek::com::ThisModuleCounts().CanUnload() ? S_OK : S_FALSE; }

COMPONENT_ENTRY HRESULT DllRegisterServer() {
  // The address of a function in this library identifies the module whose path is registered.
  const std::string path = marvek::com::ModulePathOf(reinterpret_cast<const void*>(&DllGetClassObject));
  for (const Registration& r : kRegistrations)
    if (HRESULT hr = marvek::com::RegisterServerClass(EntryOf(r), path); FAILED(hr)) return hr;
  return S_OK;
}

COMPONENT_ENTRY HRESULT DllUnregisterServer() {
  // Results are ignored, so a class that fails to unregister does not keep the others registered.
  for (const Registration& r : kRegistrations) marvek::com::UnregisterServerClass(EntryOf(r));
  return S_OK;
}
