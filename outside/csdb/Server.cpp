// The component's four entries: class objects for every class word, unloading, registration.

#include <string>
#include <vector>

#include "outside/csdb/CalibrationPoints.h"
#include "outside/csdb/CsibObject.h"
#include "outside/csdb/Database.h"
#include "outside/csdb/Export.h"
#include "outside/csdb/Record.h"
#include "outside/csdb/RecordKinds.h"
#include "platform/com/Activation.h"

namespace marvek::csdb {

namespace {

// These ids share their first field with the base id of the record kinds and differ from it in the
// last byte, 02 to 08 against 01, so they cannot collide with an id made by KindClsid.
constexpr CLSID kDatabaseClsid = MakeGuid("6A3B0F00-52C4-4F0B-9D61-7C2E4B1A0C02");
constexpr CLSID kWorkAreaDatabaseClsid = MakeGuid("6A3B0F00-52C4-4F0B-9D61-7C2E4B1A0C03");
constexpr CLSID kFileClsid = MakeGuid("6A3B0F00-52C4-4F0B-9D61-7C2E4B1A0C04");
constexpr CLSID kRegistryClsid = MakeGuid("6A3B0F00-52C4-4F0B-9D61-7C2E4B1A0C05");
constexpr CLSID kPointPairClsid = MakeGuid("6A3B0F00-52C4-4F0B-9D61-7C2E4B1A0C06");
constexpr CLSID kCsibClsid = MakeGuid("6A3B0F00-52C4-4F0B-9D61-7C2E4B1A0C07");
constexpr CLSID kCseFileClsid = MakeGuid("6A3B0F00-52C4-4F0B-9D61-7C2E4B1A0C08");

// DllGetClassObject refuses a class that is neither a record kind nor listed here, so a new class
// needs an entry here as well as in Registrations and, unless it is a database, a branch in
// CreateInstance.
bool IsOtherClass(const CLSID& clsid) {
  return clsid == kDatabaseClsid || clsid == kWorkAreaDatabaseClsid || clsid == kFileClsid || clsid == kRegistryClsid ||
         clsid == kPointPairClsid || clsid == kCsibClsid || clsid == kCseFileClsid;
}

// A class object that makes records of one kind, or (kind null) the object of another class.
class KindFactory : public IClassFactory {
 public:
  // The kind points into the static table of record kinds, so the factory keeps a bare pointer and
  // does not own it.
  KindFactory(const RecordKind* kind, const CLSID& clsid) : m_kind(kind), m_clsid(clsid) {}
  void* InterfaceFor(REFIID iid) { return iid == IClassFactory::iid ? static_cast<IClassFactory*>(this) : nullptr; }
  // A record kind decides first. Of the other classes, Database, WorkAreaDatabase and CSDFile have
  // no branch of their own and share CreateDatabase at the end.
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (m_kind) return CreateRecord(*m_kind, outer, riid, object);
    if (m_clsid == kRegistryClsid) return CreateRegistry(outer, riid, object);
    if (m_clsid == kPointPairClsid) return CreatePointPair(outer, riid, object);
    if (m_clsid == kCsibClsid) return CreateCsibObject(outer, riid, object);
    if (m_clsid == kCseFileClsid) return CreateCseFile(outer, riid, object);
    return CreateDatabase(outer, riid, object);
  }
  // Locks are counted for the module, not for this factory, because DllCanUnloadNow asks the same
  // counts. A caller has to pair each lock with one unlock.
  HRESULT LockServer(BOOL lock) override {
    if (lock) {
      ++com::ThisModuleCounts().locks;
    } else {
      --com::ThisModuleCounts().locks;
    }
    return S_OK;
  }

 private:
  const RecordKind* m_kind;
  CLSID m_clsid;
};

struct Registration {
  std::u16string progId;
  std::u16string description;
  CLSID clsid;
};

// The strings are owned here because the register and unregister loops pass bare c_str() pointers,
// which stay valid while the vector lives. A record's ProgID is the prefix plus its word, and the
// word alone serves as its description.
std::vector<Registration> Registrations() {
  std::vector<Registration> all;
  for (const RecordKind& kind : RecordKinds())
    all.push_back({std::u16string(kProgIdPrefix) + std::u16string(kind.word), std::u16string(kind.word), kind.clsid});
  all.push_back({std::u16string(kProgIdPrefix) + u"Database", u"Database", kDatabaseClsid});
  all.push_back({std::u16string(kProgIdPrefix) + u"WorkAreaDatabase", u"WorkAreaDatabase", kWorkAreaDatabaseClsid});
  all.push_back({std::u16string(kProgIdPrefix) + u"CSDFile", u"CSDFile", kFileClsid});
  all.push_back({std::u16string(kProgIdPrefix) + u"CSDRegistry", u"CSDRegistry", kRegistryClsid});
  all.push_back({std::u16string(kProgIdPrefix) + u"CalibrationPointPair", u"CalibrationPointPair", kPointPairClsid});
  all.push_back({std::u16string(kProgIdPrefix) + u"CSIB", u"CSIB", kCsibClsid});
  all.push_back({std::u16string(kProgIdPrefix) + u"CSEFile", u"CSEFile", kCseFileClsid});
  return all;
}

}  // namespace

}  // namespace marvek::csdb

using namespace marvek::csdb;

// C linkage and default visibility keep the entry names unmangled and exported, even when the
// build hides symbols by default.
#define COMPONENT_ENTRY extern "C" __attribute__((visibility("default")))

// The out pointer is cleared before the class is looked up, so a refused class leaves null behind.
// A null kind handed to the factory tells it to choose by class id instead.
COMPONENT_ENTRY HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  const RecordKind* kind = FindKindByClsid(clsid);
  if (!kind && !IsOtherClass(clsid)) return CLASS_E_CLASSNOTAVAILABLE;
  return marvek::com::CreateComObject<KindFactory>(nullptr, riid, object, kind, clsid);
}

COMPONENT_ENTRY HRESULT DllCanUnloadNow() { return marvek::com::ThisModuleCounts().CanUnload() ? S_OK : S_FALSE; }

COMPONENT_ENTRY HRESULT DllRegisterServer() {
  // The address of a function in this module is what identifies the module whose path gets
  // registered.
  const std::string path = marvek::com::ModulePathOf(reinterpret_cast<const void*>(&DllGetClassObject));
  for (const Registration& r : Registrations()) {
    const marvek::com::ServerClass entry{r.clsid, r.progId.c_str(), nullptr, r.description.c_str(), u"Both"};
    // The first failure ends the loop and is returned; classes registered before it are not rolled
    // back.
    if (HRESULT hr = marvek::com::RegisterServerClass(entry, path); FAILED(hr)) return hr;
  }
  return S_OK;
}

COMPONENT_ENTRY HRESULT DllUnregisterServer() {
  for (const Registration& r : Registrations()) {
    const marvek::com::ServerClass entry{r.clsid, r.progId.c_str(), nullptr, r.description.c_str(), u"Both"};
    // The result is not looked at, so the loop goes on to the remaining classes and the entry
    // answers S_OK.
    marvek::com::UnregisterServerClass(entry);
  }
  return S_OK;
}
