#pragma once
// Activation: ProgIDs to CLSIDs, class objects and new objects, in-process servers.
//
// A class is found in one of two places:
// - linked into the program: registered at start-up with `LinkedClass<T>` (a CLSID, optionally a
//   ProgID, and its class factory), no library and no registry needed; these are looked up first;
// - an in-process server library named by the registry: HKCR\CLSID\{clsid}\InprocServer32's
//   default value is the path of a `.so` exporting the four entries
//       HRESULT DllGetClassObject(REFCLSID, REFIID, void**);
//       HRESULT DllCanUnloadNow();
//       HRESULT DllRegisterServer();
//       HRESULT DllUnregisterServer();
//   loaded on first use and kept until CoFreeUnusedLibraries finds it unused.
// ProgIDs: HKCR\<ProgID>\CLSID, following HKCR\<ProgID>\CurVer (the version-independent ProgID
// names its current versioned one) when present. A class with no in-process server but a
// LocalServer32 program is made in that program (CLSCTX_LOCAL_SERVER, platform/com/LocalServer.h).

#include <string>

#include "platform/com/ComBase.h"
#include "platform/com/ComObject.h"

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
inline constexpr DWORD CLSCTX_ALL = CLSCTX_SERVER | CLSCTX_INPROC_HANDLER;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
inline constexpr DWORD COINIT_MULTITHREADED = 0x0;

inline namespace marvek_platform {

// Per-thread initialisation, counted: S_OK the first time on a thread, S_FALSE after.
HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD flags);
void CoUninitialize();

// CO_E_CLASSSTRING for a ProgID that is not registered (or whose CLSID text is not one).
HRESULT CLSIDFromProgID(const char16_t* progId, CLSID* clsid);
// The class object of a CLSID, asked for `riid`. REGDB_E_CLASSNOTREG when no server is
// registered for the context; CO_E_DLLNOTFOUND when the library cannot be loaded,
// CO_E_ERRORINDLL when it lacks DllGetClassObject; the server's own answer otherwise
// (CLASS_E_CLASSNOTAVAILABLE for a class it does not serve).
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID riid, void** object);
// The class object's CreateInstance, then the class object released.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object);
// Unloads every server library whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

}  // inline namespace marvek_platform

namespace marvek::com {

using GetClassObjectFunction = HRESULT (*)(REFIID riid, void** object);

// Registers a class linked into the program (`progId` may be null); a later registration of the
// same CLSID replaces it. Unregistering removes it (for tests).
void RegisterLinkedClass(const CLSID& clsid, const char16_t* progId, GetClassObjectFunction getClassObject);
void UnregisterLinkedClass(const CLSID& clsid);

// Registers T as a linked class while the object lives (usually a static object).
template <class T>
class LinkedClass {
 public:
  LinkedClass(const CLSID& clsid, const char16_t* progId) : m_clsid(clsid) {
    RegisterLinkedClass(clsid, progId, [](REFIID riid, void** object) { return CreateClassFactory<T>(riid, object); });
  }
  ~LinkedClass() { UnregisterLinkedClass(m_clsid); }
  LinkedClass(const LinkedClass&) = delete;
  LinkedClass& operator=(const LinkedClass&) = delete;

 private:
  CLSID m_clsid;
};

// What a server writes for one class when it registers.
struct ServerClass {
  CLSID clsid;
  const char16_t* progId;                    // versioned ("Vendor.Thing.1"), or null
  const char16_t* versionIndependentProgId;  // ("Vendor.Thing"), or null
  const char16_t* description;
  const char16_t* threadingModel;            // "Both", "Apartment", ...
};

// Writes under HKCR: the ProgID keys (with CLSID, and CurVer under the version-independent one)
// and CLSID\{clsid} with ProgID, VersionIndependentProgID and InprocServer32 = `modulePath` with
// its ThreadingModel. SELFREG_E_CLASS when a key cannot be written.
HRESULT RegisterServerClass(const ServerClass& entry, const std::string& modulePath);
// Removes CLSID\{clsid} and the ProgID keys that name this CLSID; keys of other classes stay.
// S_OK also when nothing was registered.
HRESULT UnregisterServerClass(const ServerClass& entry);

// The absolute path of the shared library (or program) that holds `address`.
std::string ModulePathOf(const void* address);

// Loads a server library and runs its DllRegisterServer (or DllUnregisterServer); the
// registration tool does this. CO_E_DLLNOTFOUND / CO_E_ERRORINDLL as for activation.
HRESULT RegisterServerLibrary(const std::string& path, bool unregister, std::string* error = nullptr);

}  // namespace marvek::com
