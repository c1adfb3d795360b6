// A small local server: one class of dispatch objects, served until its clients let the last
// object go. Started by activation with "/Automation".
//
//   comlocaltestserver /Automation

#include <unistd.h>

#include <cstring>

#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"
#include "platform/com/LocalServer.h"
#include "platform/com/tests/support/TestServer.h"

namespace {

using marvek::com::DispatchCall;
using marvek::com::DispatchException;
using marvek::com::DispatchFromTable;
using marvek::com::DispatchMember;
using marvek::com::DispatchTable;

class Sample : public DispatchFromTable<Sample> {
 public:
  void* InterfaceFor(REFIID iid) { return iid == IDispatch::iid ? static_cast<IDispatch*>(this) : nullptr; }
  const DispatchTable& DispatchTableFor() const;
  LONG total = 0;
};

const DispatchMember kSampleMembers[] = {
    // The server's process.
    {.name = u"Process", .result = VT_I4, .call = [](void*, DispatchCall& call) {
       call.Result().vt = VT_I4;
       call.Result().lVal = static_cast<LONG>(::getpid());
       return S_OK;
     }},
    // Adds to the object's total and gives it.
    {.name = u"Add", .result = VT_I4, .parameters = {VT_I4}, .call = [](void* self, DispatchCall& call) {
       auto* sample = static_cast<Sample*>(self);
       sample->total += call.Long(0);
       call.Result().vt = VT_I4;
       call.Result().lVal = sample->total;
       return S_OK;
     }},
    // Writes the text upside down into the reference, its length into the other, and a block
    // of its bytes into the variant.
    {.name = u"Turn", .result = VT_BOOL, .parameters = {VT_BYREF | VT_BSTR, VT_BYREF | VT_I4, VT_BYREF | VT_VARIANT},
     .call = [](void*, DispatchCall& call) {
       BSTR* text = call.BstrRef(0);
       const std::u16string before(*text ? *text : u"", *text ? SysStringLen(*text) : 0);
       const std::u16string turned(before.rbegin(), before.rend());
       SysReAllocStringLen(text, turned.data(), static_cast<UINT>(turned.size()));
       *call.LongRef(1) = static_cast<LONG>(turned.size());
       VARIANT* block = call.Variant(2);
       VariantClear(block);
       block->vt = VT_ARRAY | VT_UI1;
       block->parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(turned.size()));
       for (LONG i = 0; i < static_cast<LONG>(turned.size()); ++i) {
         const BYTE b = static_cast<BYTE>(turned[i]);
         SafeArrayPutElement(block->parray, &i, &b);
       }
       call.Result().vt = VT_BOOL;
       call.Result().boolVal = VARIANT_TRUE;
       return S_OK;
     }},
    {.name = u"Fail", .call = [](void*, DispatchCall&) -> HRESULT {
       throw DispatchException{E_ACCESSDENIED, u"refused here", u"Sample"};
     }},
};
const DispatchTable kSampleTable{kSampleMembers};
const DispatchTable& Sample::DispatchTableFor() const { return kSampleTable; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "/Automation") != 0) return 2;
  IClassFactory* factory = nullptr;
  if (marvek::com::CreateClassFactory<Sample>(IClassFactory::iid, reinterpret_cast<void**>(&factory)) != S_OK) return 1;
  DWORD cookie = 0;
  const HRESULT hr = CoRegisterClassObject(CLSID_LocalTestSample, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  factory->Release();
  if (hr != S_OK) return 1;
  // Serves until the first objects are made and all of them are let go again.
  bool served = false;
  for (;;) {
    marvek::com::ServeLocalCalls(-1);
    const int objects = marvek::com::LocalServerObjectCount();
    served = served || objects > 0;
    if (served && objects == 0) break;
  }
  CoRevokeClassObject(cookie);
  return 0;
}
