/*
 * Registers the globe control as an in-process COM server and hands out its class factory.
 * RegistrationValues turns the module's path into a flat list of keys and values under
 * HKEY_CLASSES_ROOT, and DllRegisterServer clears the old class key before passing each entry to
 * Write. DllUnregisterServer removes the same trees by name, without consulting that list.
 * DllGetClassObject and DllCanUnloadNow serve COM at run time and touch no registry.
 */
#include "components/orbview/control/Module.h"

#include "components/orbview/control/GlobeView.h"
#include "platform/com/Activation.h"
#include "platform/com/ComObject.h"
#include "platform/core/CString.h"
#include "platform/core/WinErrors.h"
#include "platform/core/settings/Registry.h"

namespace marvek::orbview {
namespace {

constexpr char16_t kProgId[] = u"Corvane.Core.Globe";
constexpr char16_t kVersionedProgId[] = u"Corvane.Core.Globe.1";
constexpr char16_t kDescription[] = u"GlobeView Class";
// Must spell the same id as CLSID_GlobeView, the one class DllGetClassObject accepts; otherwise
// COM would find the module but be refused the class.
constexpr char16_t kClassId[] = u"{E83375B1-EF75-11D1-8681-00104B2DC064}";
constexpr char16_t kLibraryId[] = u"{47C45D43-F5EB-11D1-8683-00104B2DC064}";
constexpr char16_t kLibraryVersion[] = u"1.0";
constexpr char16_t kLibraryDoc[] = u"Globe 1.0 Type Library";

const std::u16string kClassKey = std::u16string(u"CLSID\\") + kClassId;
const std::u16string kLibraryKey = std::u16string(u"TypeLib\\") + kLibraryId;

// The keys that registration writes anew, what was under them going first.
const char16_t* const kReplacedKeys[] = {u"", u"\\Programmable", u"\\Control", u"\\Insertable", u"\\ToolboxBitmap32"};

// Opens the key or creates it with any missing parents, so entries need no parent-first order. An
// existing value of the same name is overwritten.
LSTATUS Write(const RegistryValue& v) {
  HKEY key = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT, v.key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return status;
  if (!v.keyOnly) {
    // An empty name selects the key's default value. The size is in bytes and counts the
    // terminator, as REG_SZ requires: "1.0" gives (3 + 1) * 2 = 8.
    status = RegSetValueExW(key, v.name.empty() ? nullptr : v.name.c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(v.value.c_str()), static_cast<DWORD>((v.value.size() + 1) * 2));
  }
  RegCloseKey(key);
  return status;
}

}  // namespace

// Only builds the list and writes nothing. `path` ends up in the server, toolbox bitmap and type
// library entries, and its folder in HELPDIR.
std::vector<RegistryValue> RegistrationValues(const std::u16string& path) {
  const std::u16string independent = kProgId, versioned = kVersionedProgId;
  std::vector<RegistryValue> v = {
      {versioned, u"", kDescription},
      {versioned + u"\\CLSID", u"", kClassId},
      {independent, u"", kDescription},
      {independent + u"\\CurVer", u"", versioned},
      {independent + u"\\CLSID", u"", kClassId},
      {kClassKey, u"", kDescription},
      {kClassKey + u"\\ProgID", u"", versioned},
      {kClassKey + u"\\VersionIndependentProgID", u"", independent},
      {kClassKey + u"\\Programmable", u"", u"", true},
      {kClassKey + u"\\InprocServer32", u"", path},
      {kClassKey + u"\\InprocServer32", u"ThreadingModel", u"Apartment"},
      {kClassKey + u"\\Control", u"", u"", true},
      {kClassKey + u"\\Insertable", u"", u"", true},
      {kClassKey + u"\\ToolboxBitmap32", u"", path + u", 1"},
      {kClassKey + u"\\MiscStatus", u"", u"0"},
      {kClassKey + u"\\MiscStatus\\1", u"", u"131473"},
      {kClassKey + u"\\TypeLib", u"", kLibraryId},
      {kClassKey + u"\\Version", u"", u"1.0"},
  };
  const std::size_t slash = path.find_last_of(u"\\/");
  const std::u16string versionKey = kLibraryKey + u"\\" + kLibraryVersion;
  v.push_back({versionKey, u"", kLibraryDoc});
  v.push_back({versionKey + u"\\0\\win32", u"", path});
  v.push_back({versionKey + u"\\FLAGS", u"", u"0"});
  // Keeps the trailing separator: "/a/b/c.so" gives "/a/b/", and a bare file name gives an empty
  // string.
  v.push_back({versionKey + u"\\HELPDIR", u"", slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1)});
  return v;
}

}  // namespace marvek::orbview

using namespace marvek::orbview;

#define ORBVIEW_ENTRY extern "C" __attribute__((visibility("default")))

ORBVIEW_ENTRY HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (clsid != CLSID_GlobeView) return CLASS_E_CLASSNOTAVAILABLE;
  return marvek::com::CreateClassFactory<CGlobeView>(riid, object);
}

ORBVIEW_ENTRY HRESULT DllCanUnloadNow() { return marvek::com::ThisModuleCounts().CanUnload() ? S_OK : S_FALSE; }

ORBVIEW_ENTRY HRESULT DllRegisterServer() {
  // The address of a function in this module identifies which loaded module's path to register.
  const std::string path = marvek::com::ModulePathOf(reinterpret_cast<const void*>(&RegistrationValues));
  // Has to precede the writes, since the empty suffix removes the whole class key. Results are
  // ignored because on a first registration there is nothing to delete.
  for (const char16_t* replaced : kReplacedKeys) RegDeleteTreeW(HKEY_CLASSES_ROOT, (kClassKey + replaced).c_str());
  for (const RegistryValue& v : RegistrationValues(marvek::Utf8ToUtf16(path))) {
    // The first failure ends registration; entries already written stay.
    if (LSTATUS status = Write(v); status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(static_cast<std::uint32_t>(status));
  }
  return S_OK;
}

ORBVIEW_ENTRY HRESULT DllUnregisterServer() {
  // Every key of the script goes, the classes' CLSID key itself stays.
  RegDeleteTreeW(HKEY_CLASSES_ROOT, kVersionedProgId);
  RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgId);
  RegDeleteTreeW(HKEY_CLASSES_ROOT, kClassKey.c_str());
  // Goes before the library key itself, which RegDeleteKeyW refuses to delete while it has
  // subkeys.
  RegDeleteTreeW(HKEY_CLASSES_ROOT, (kLibraryKey + u"\\" + kLibraryVersion).c_str());
  RegDeleteKeyW(HKEY_CLASSES_ROOT, kLibraryKey.c_str());  // when no other version is left
  return S_OK;
}
