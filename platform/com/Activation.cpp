#include "platform/com/Activation.h"

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/com/LocalServer.h"
#include "platform/core/CString.h"
#include "platform/core/settings/Registry.h"
#include "platform/core/system/Module.h"

namespace {

using marvek::Module;
using marvek::com::GetClassObjectFunction;

using DllGetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void**);
using DllEntryFunction = HRESULT (*)();

struct Linked {
  CLSID clsid;
  std::u16string progId;
  GetClassObjectFunction getClassObject;
};

struct Registry {
  std::mutex mutex;
  std::vector<Linked> linked;
  std::map<std::string, std::shared_ptr<Module>> servers;  // by path
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // never destroyed: servers may be called at exit
  return *registry;
}

thread_local int t_initialised = 0;

bool SameText(std::u16string_view a, std::u16string_view b) {
  auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

std::u16string GuidText(REFGUID guid) {
  char16_t text[39];
  StringFromGUID2(guid, text, 39);
  return text;
}

// The default value of HKCR\<path>, or nothing when the key or the value is missing.
std::optional<std::u16string> ClassesDefault(const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0, size = 0;
  std::optional<std::u16string> result;
  if (RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
    std::u16string text(size / 2, u'\0');
    if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) == ERROR_SUCCESS) {
      text.resize(std::u16string_view(text.c_str()).size());
      result = text;
    }
  }
  RegCloseKey(key);
  return result;
}

HRESULT LoadServer(const std::string& path, std::shared_ptr<Module>& server, std::string* error) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.servers.find(path);
  if (it != r.servers.end()) {
    server = it->second;
    return S_OK;
  }
  auto loaded = std::make_shared<Module>(Module::Load(path, {}, error));
  if (!loaded->IsLoaded()) return CO_E_DLLNOTFOUND;
  r.servers.emplace(path, loaded);
  server = std::move(loaded);
  return S_OK;
}

// Writes HKCR\<path>'s default value (and one named value when given).
bool WriteClassesKey(const std::u16string& path, const std::u16string& value, const char16_t* name = nullptr,
                     const char16_t* named = nullptr) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  bool ok = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * 2)) == ERROR_SUCCESS;
  if (ok && name && named) {
    const std::u16string_view text(named);
    ok = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(named), static_cast<DWORD>((text.size() + 1) * 2)) ==
         ERROR_SUCCESS;
  }
  RegCloseKey(key);
  return ok;
}

}  // namespace

inline namespace marvek_platform {

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(void*, DWORD) { return t_initialised++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  if (t_initialised > 0) --t_initialised;
}

HRESULT CLSIDFromProgID(const char16_t* progId, CLSID* clsid) {
  if (!progId || !clsid) return E_INVALIDARG;
  {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (const Linked& l : r.linked) {
      if (!l.progId.empty() && SameText(l.progId, progId)) {
        *clsid = l.clsid;
        return S_OK;
      }
    }
  }
  std::u16string name = progId;
  if (name.empty() || name.find(u'\\') != std::u16string::npos) return CO_E_CLASSSTRING;
  // The current version of a version-independent ProgID; a few hops at most, so a loop ends.
  for (int hop = 0; hop < 8; ++hop) {
    const std::optional<std::u16string> current = ClassesDefault(name + u"\\CurVer");
    if (!current || current->empty() || SameText(*current, name) || current->find(u'\\') != std::u16string::npos) break;
    if (!ClassesDefault(*current + u"\\CLSID")) break;  // a CurVer naming nothing: the ProgID's own CLSID
    name = *current;
  }
  const std::optional<std::u16string> text = ClassesDefault(name + u"\\CLSID");
  if (!text) return CO_E_CLASSSTRING;
  return CLSIDFromString(text->c_str(), clsid);
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID riid, void** object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  if (context & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)) {
    GetClassObjectFunction linked = nullptr;
    {
      Registry& r = TheRegistry();
      std::lock_guard lock(r.mutex);
      for (const Linked& l : r.linked)
        if (l.clsid == clsid) linked = l.getClassObject;
    }
    if (linked) return linked(riid, object);
  }
  const std::optional<std::u16string> path = (context & CLSCTX_INPROC_SERVER)
                                                 ? ClassesDefault(u"CLSID\\" + GuidText(clsid) + u"\\InprocServer32")
                                                 : std::nullopt;
  if (!path || path->empty()) {
    const std::optional<std::u16string> program = (context & CLSCTX_LOCAL_SERVER)
                                                      ? ClassesDefault(u"CLSID\\" + GuidText(clsid) + u"\\LocalServer32")
                                                      : std::nullopt;
    IClassFactory* local = program ? marvek::com::NewLocalClassFactory(clsid, *program) : nullptr;
    if (!local) return REGDB_E_CLASSNOTREG;
    const HRESULT hr = local->QueryInterface(riid, object);
    local->Release();
    return hr;
  }
  std::shared_ptr<Module> server;
  if (HRESULT hr = LoadServer(marvek::Utf16ToUtf8(*path), server, nullptr); FAILED(hr)) return hr;
  auto getClassObject = server->Find<DllGetClassObjectFunction>("DllGetClassObject");
  if (!getClassObject) return CO_E_ERRORINDLL;
  return getClassObject(clsid, riid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IClassFactory::iid, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(outer, riid, object);
  factory->Release();
  return hr;
}

void CoFreeUnusedLibraries() {
  std::vector<std::shared_ptr<Module>> unloading;  // freed after the lock
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  for (auto it = r.servers.begin(); it != r.servers.end();) {
    auto canUnload = it->second->Find<DllEntryFunction>("DllCanUnloadNow");
    if (canUnload && canUnload() == S_OK) {
      unloading.push_back(std::move(it->second));
      it = r.servers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // inline namespace marvek_platform

namespace marvek::com {

void RegisterLinkedClass(const CLSID& clsid, const char16_t* progId, GetClassObjectFunction getClassObject) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.linked, [&](const Linked& l) { return l.clsid == clsid; });
  r.linked.push_back(Linked{clsid, progId ? progId : u"", getClassObject});
}

void UnregisterLinkedClass(const CLSID& clsid) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.linked, [&](const Linked& l) { return l.clsid == clsid; });
}

HRESULT RegisterServerClass(const ServerClass& entry, const std::string& modulePath) {
  const std::u16string clsid = GuidText(entry.clsid);
  const std::u16string description = entry.description ? entry.description : u"";
  const std::u16string classKey = u"CLSID\\" + clsid;
  bool ok = true;
  if (entry.progId) ok = ok && WriteClassesKey(entry.progId, description) && WriteClassesKey(std::u16string(entry.progId) + u"\\CLSID", clsid);
  if (entry.versionIndependentProgId) {
    const std::u16string vi = entry.versionIndependentProgId;
    ok = ok && WriteClassesKey(vi, description) && WriteClassesKey(vi + u"\\CLSID", clsid);
    if (entry.progId) ok = ok && WriteClassesKey(vi + u"\\CurVer", entry.progId);
  }
  RegDeleteTreeW(HKEY_CLASSES_ROOT, classKey.c_str());  // a class key is written whole
  ok = ok && WriteClassesKey(classKey, description);
  if (entry.progId) ok = ok && WriteClassesKey(classKey + u"\\ProgID", entry.progId);
  if (entry.versionIndependentProgId)
    ok = ok && WriteClassesKey(classKey + u"\\VersionIndependentProgID", entry.versionIndependentProgId);
  ok = ok && WriteClassesKey(classKey + u"\\InprocServer32", marvek::Utf8ToUtf16(modulePath), u"ThreadingModel",
                             entry.threadingModel ? entry.threadingModel : u"Both");
  return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterServerClass(const ServerClass& entry) {
  const std::u16string clsid = GuidText(entry.clsid);
  for (const char16_t* progId : {entry.progId, entry.versionIndependentProgId}) {
    if (!progId) continue;
    const std::optional<std::u16string> named = ClassesDefault(std::u16string(progId) + u"\\CLSID");
    if (named && SameText(*named, clsid)) RegDeleteTreeW(HKEY_CLASSES_ROOT, progId);
  }
  RegDeleteTreeW(HKEY_CLASSES_ROOT, (u"CLSID\\" + clsid).c_str());
  return S_OK;
}

std::string ModulePathOf(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return {};
  char resolved[PATH_MAX];
  return realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

HRESULT RegisterServerLibrary(const std::string& path, bool unregister, std::string* error) {
  std::shared_ptr<Module> server;
  if (HRESULT hr = LoadServer(path, server, error); FAILED(hr)) return hr;
  auto entry = server->Find<DllEntryFunction>(unregister ? "DllUnregisterServer" : "DllRegisterServer");
  if (!entry) {
    if (error) *error = unregister ? "no DllUnregisterServer" : "no DllRegisterServer";
    return CO_E_ERRORINDLL;
  }
  return entry();
}

}  // namespace marvek::com
