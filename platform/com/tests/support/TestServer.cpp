// A small in-process server: one class, the four entries, registration of its keys.

#include "platform/com/tests/support/TestServer.h"

#include "platform/com/Activation.h"
#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"

namespace {

using marvek::com::DispatchCall;
using marvek::com::DispatchFromTable;
using marvek::com::DispatchMember;
using marvek::com::DispatchTable;

class Counter : public ICounter, public DispatchFromTable<Counter> {
 public:
  void* InterfaceFor(REFIID iid) {
    if (iid == ICounter::iid) return static_cast<ICounter*>(this);
    if (iid == IDispatch::iid) return static_cast<IDispatch*>(this);
    return nullptr;
  }
  const DispatchTable& DispatchTableFor() const;
  LONG Next() override { return ++m_value; }

 private:
  LONG m_value = 0;
};

const DispatchMember kCounterMembers[] = {
    {.name = u"Next", .result = VT_I4, .call = [](void* self, DispatchCall& call) {
       call.Result().vt = VT_I4;
       call.Result().lVal = static_cast<Counter*>(self)->Next();
       return S_OK;
     }},
};
const DispatchTable kCounterTable{kCounterMembers};
const DispatchTable& Counter::DispatchTableFor() const { return kCounterTable; }

const marvek::com::ServerClass kClass{CLSID_TestCounter, kTestCounterProgId, kTestCounterIndependentProgId,
                                      u"Test Counter Class", u"Both"};

}  // namespace

#define SERVER_ENTRY extern "C" __attribute__((visibility("default")))

SERVER_ENTRY HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (clsid != CLSID_TestCounter) return CLASS_E_CLASSNOTAVAILABLE;
  return marvek::com::CreateClassFactory<Counter>(riid, object);
}

SERVER_ENTRY HRESULT DllCanUnloadNow() { return marvek::com::ThisModuleCounts().CanUnload() ? S_OK : S_FALSE; }

SERVER_ENTRY HRESULT DllRegisterServer() {
  return marvek::com::RegisterServerClass(kClass, marvek::com::ModulePathOf(reinterpret_cast<const void*>(&DllGetClassObject)));
}

SERVER_ENTRY HRESULT DllUnregisterServer() { return marvek::com::UnregisterServerClass(kClass); }
