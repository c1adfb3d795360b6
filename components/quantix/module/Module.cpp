/*
 * Implements the entry points through which COM gets class objects from the converter library,
 * registers it and asks whether it can unload. ClassTable() is the shared source:
 * DllGetClassObject uses an entry's position as the index into the factory cache, while
 * registration and unregistration walk the table to derive key names. A factory is made on first
 * request, kept in g_cache and let go at unload. DllCanUnloadNow relies on the module counts,
 * which CachedFactory adjusts. Registration writes the class rows first and the type library's
 * keys last, and stops at the first failure.
 */
#include "components/quantix/module/Module.h"

#include <array>
#include <atomic>
#include <fstream>
#include <mutex>

#include "components/quantix/controls/ConverterEdit.h"
#include "components/quantix/objects/Converters.h"
#include "platform/com/Activation.h"
#include "platform/com/ComObject.h"
#include "platform/core/CString.h"
#include "platform/core/WinErrors.h"
#include "platform/core/settings/Registry.h"

namespace quantix {

namespace {

constexpr char16_t kProgIdPrefix[] = u"Corvane.Core.Converter.";
constexpr char16_t kControlProgIdPrefix[] = u"Corvane.Converter.";
// Written as it stands under each class's TypeLib key, whereas TypeLibraryKey() builds its path
// from LIBID_COREQTXLib; both must name the same library.
constexpr char16_t kTypeLibraryText[] = u"{460815CB-F76E-11d2-8811-00104B1571AA}";
constexpr char16_t kTypeLibraryVersion[] = u"3.0";
constexpr char16_t kTypeLibraryDoc[] = u"Corvane Converter 3.0 Type Library";
// The type library cannot be loaded (TYPE_E_CANTLOADLIBRARY).
constexpr HRESULT kTypeLibraryNotLoaded = MakeHResult(0x80029C4A);

// A class object whose cache reference does not count: the module's count rises when it gains a
// second reference and falls when it is back to the cache's one, so a cached factory alone never
// keeps the library loaded.
class CachedFactory final : public IClassFactory {
 public:
  explicit CachedFactory(InstanceCreator create) : m_create(create) {}

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (riid != IUnknown::iid && riid != IClassFactory::iid) return E_NOINTERFACE;
    *object = static_cast<IClassFactory*>(this);
    // This is the caller's reference. When only the cache holds the factory, it takes the count
    // from 1 to 2 and so adds one object to the module.
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override {
    const ULONG count = m_references.fetch_add(1) + 1;
    // Just the step from 1 to 2 is counted; a further reference makes it 3 and leaves the module's
    // count alone.
    if (count == 2) ++marvek::com::ThisModuleCounts().objects;
    return count;
  }
  ULONG Release() override {
    const ULONG count = m_references.fetch_sub(1) - 1;
    // Mirrors AddRef on the step from 2 to 1. The step from 1 to 0 changes no module count,
    // because the cache's reference was never added to it.
    if (count == 1) --marvek::com::ThisModuleCounts().objects;
    if (count == 0) delete this;
    return count;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override { return m_create(outer, riid, object); }
  HRESULT LockServer(BOOL lock) override {
    // Locks are a plain tally, so each TRUE needs exactly one FALSE to cancel it.
    if (lock) {
      ++marvek::com::ThisModuleCounts().locks;
    } else {
      --marvek::com::ThisModuleCounts().locks;
    }
    return S_OK;
  }

 private:
  InstanceCreator m_create;
  std::atomic<ULONG> m_references{1};  // the cache's
};

// The cached factories, one per table entry, released when the library unloads.
struct FactoryCache {
  std::mutex lock;
  // Indexed by position in ClassTable(), so that table must stay within 32 entries. The 14
  // converters take slots 0 to 13, which leaves 18 for edit controls.
  std::array<std::atomic<CachedFactory*>, 32> factories{};
  ~FactoryCache() {
    for (auto& f : factories) {
      // Gives up the cache's reference. A factory that a client still holds lives on until that
      // client releases it.
      if (CachedFactory* factory = f.exchange(nullptr)) factory->Release();
    }
  }
};
FactoryCache g_cache;

std::atomic<bool> g_typeLibraryMissing{false};

std::u16string GuidText(REFGUID guid) {
  // A GUID in braces is 38 characters, and the terminator makes 39.
  char16_t text[39];
  StringFromGUID2(guid, text, 39);
  std::u16string s(text);
  // The registry scripts write the third group in lower case ("11d2").
  for (std::size_t i = 15; i < 19 && i < s.size(); ++i) {
    // Positions 15 to 18 are the third group: the brace is 0, and eight digits, a dash, four
    // digits and a dash fill 1 to 14. "11D2" becomes "11d2", while the other groups stay as they
    // are.
    if (s[i] >= u'A' && s[i] <= u'F') s[i] = static_cast<char16_t>(s[i] - u'A' + u'a');
  }
  return s;
}

LSTATUS SetText(const std::u16string& keyPath, const std::u16string& name, const std::u16string& value, bool keyOnly) {
  HKEY key = nullptr;
  // Opens the key if it exists and otherwise creates it with any parents it lacks, so rows need no
  // separate entry for parent keys.
  LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return status;
  if (!keyOnly) {
    // The size is in bytes and includes the terminator: "Real" gives (4 + 1) * 2 = 10. A null name
    // addresses the key's default value.
    status = RegSetValueExW(key, name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>((value.size() + 1) * 2));
  }
  RegCloseKey(key);
  return status;
}

// The result is dropped on purpose of use: callers want the key gone, and a key that was not there
// is no failure to them.
void DeleteTree(const std::u16string& keyPath) { RegDeleteTreeW(HKEY_CLASSES_ROOT, keyPath.c_str()); }

// The type library's identity, from the compiled-in catalogue or, when that is missing, from the
// ".tlb" text file the library's path names.
HRESULT LocateTypeLibrary(const std::string& path, std::u16string* libraryPath) {
  // In the normal case the library file itself is registered as the type library's location.
  if (!g_typeLibraryMissing) {
    *libraryPath = marvek::Utf8ToUtf16(path);
    return S_OK;
  }
  const std::string file = TypeLibraryFileFor(path);
  std::ifstream in(file);
  std::string name, libid, version;
  // Reads three words separated by white space; an absent file fails at the first. The LIBID is
  // compared letter for letter, so it must be written as GuidText() writes it, with the third
  // group in lower case.
  if (!(in >> name >> libid >> version) || name != "COREQTXLib" || marvek::Utf8ToUtf16(libid) != GuidText(LIBID_COREQTXLib) ||
      version != "3.0") {
    return kTypeLibraryNotLoaded;
  }
  *libraryPath = marvek::Utf8ToUtf16(file);
  return S_OK;
}

std::u16string TypeLibraryKey() { return u"TypeLib\\" + GuidText(LIBID_COREQTXLib) + u"\\" + kTypeLibraryVersion; }

}  // namespace

const std::vector<ClassEntry>& ClassTable() {
  static const std::vector<ClassEntry> table = {
      {CLSID_RealConverter, u"Real", &CreateRealConverter},
      {CLSID_LengthConverter, u"Length", &CreateLengthConverter},
      {CLSID_StationingConverter, u"Stationing", &CreateStationingConverter},
      {CLSID_IntegerConverter, u"Integer", &CreateIntegerConverter},
      {CLSID_DateTimeConverter, u"DateTime", &CreateDateTimeConverter},
      {CLSID_GPSDateTimeConverter, u"GPSDateTime", &CreateGPSDateTimeConverter},
      {CLSID_AngleConverter, u"Angle", &CreateAngleConverter},
      {CLSID_LatitudeConverter, u"Latitude", &CreateLatitudeConverter},
      {CLSID_LongitudeConverter, u"Longitude", &CreateLongitudeConverter},
      {CLSID_AzimuthConverter, u"Azimuth", &CreateAzimuthConverter},
      {CLSID_EnumConverter, u"Enum", &CreateEnumConverter},
      {CLSID_AreaConverter, u"Area", &CreateAreaConverter},
      {CLSID_SpeedConverter, u"Speed", &CreateSpeedConverter},
      {CLSID_DurationConverter, u"Duration", &CreateDurationConverter},
  };
  // The edit controls follow the converters, in the order of their own table.
  static const std::vector<ClassEntry> withControls = [] {
    // Copies the converters first, so their positions do not depend on how many edit controls
    // follow. The combined table is built once and then stays fixed, which the cache's indexing
    // needs.
    std::vector<ClassEntry> all = table;
    for (const EditKind& kind : EditKinds()) all.push_back(EditControlEntry(kind));
    return all;
  }();
  return withControls;
}

std::vector<RegistryValue> RegistrationValues(const std::u16string& path) {
  // A converter yields 12 rows and an edit control 18.
  std::vector<RegistryValue> values;
  for (const ClassEntry& entry : ClassTable()) {
    const bool control = entry.toolboxBitmap != 0;
    const std::u16string independent = control ? kControlProgIdPrefix + std::u16string(entry.kind) + u"Edit"
                                               : kProgIdPrefix + std::u16string(entry.kind);
    const std::u16string versioned = independent + u".1";
    // For the kind "Real" this gives "RealConverter Class" for the converter and "Real Edit
    // Control" for the control.
    const std::u16string description = std::u16string(entry.kind) + (control ? u" Edit Control" : u"Converter Class");
    const std::u16string clsid = control ? marvek::control::ClassIdText(entry.clsid) : GuidText(entry.clsid);
    const std::u16string classKey = u"CLSID\\" + clsid;
    values.push_back({versioned, u"", description});
    values.push_back({versioned + u"\\CLSID", u"", clsid});
    values.push_back({independent, u"", description});
    values.push_back({independent + u"\\CLSID", u"", clsid});
    values.push_back({independent + u"\\CurVer", u"", versioned});
    // This row has to precede the others under classKey: DllRegisterServer deletes the whole class
    // tree when it meets the bare key, and would take earlier subkeys with it.
    values.push_back({classKey, u"", description});
    values.push_back({classKey + u"\\ProgID", u"", versioned});
    values.push_back({classKey + u"\\VersionIndependentProgID", u"", independent});
    // The single character U+0001 is a marker, not text to store; DllRegisterServer sees it and
    // creates the key without setting a value.
    values.push_back({classKey + u"\\Programmable", u"", u"\x01"});  // an empty key
    values.push_back({classKey + u"\\InprocServer32", u"", path});
    values.push_back({classKey + u"\\InprocServer32", u"ThreadingModel", control ? u"Apartment" : u"Both"});
    values.push_back({classKey + u"\\TypeLib", u"", kTypeLibraryText});
    if (control) {
      values.push_back({classKey + u"\\Control", u"", u"\x01"});
      values.push_back({classKey + u"\\Insertable", u"", u"\x01"});
      // With the path "q.dll" and picture 5 the text is "q.dll, 5".
      values.push_back({classKey + u"\\ToolboxBitmap32", u"", path + u", " + marvek::Utf8ToUtf16(std::to_string(entry.toolboxBitmap))});
      values.push_back({classKey + u"\\MiscStatus", u"", u"0"});
      values.push_back({classKey + u"\\MiscStatus\\1", u"", u"131473"});
      values.push_back({classKey + u"\\Version", u"", kTypeLibraryVersion});
    }
  }
  return values;
}

void SetTypeLibraryMissingForTesting(bool missing) { g_typeLibraryMissing = missing; }

std::string TypeLibraryFileFor(const std::string& path) {
  // "bin/q.dll" gives "bin/q.tlb", and a path without a dot just gains the ending, so "q" gives
  // "q.tlb".
  const std::size_t dot = path.rfind('.');
  return (dot == std::string::npos ? path : path.substr(0, dot)) + ".tlb";
}

}  // namespace quantix

using namespace quantix;

// C linkage keeps the entry names unmangled so that they can be looked up by name, and default
// visibility exports them even in a build that hides symbols.
#define QUANTIX_ENTRY extern "C" __attribute__((visibility("default")))

QUANTIX_ENTRY HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  const std::vector<ClassEntry>& table = ClassTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].clsid != clsid) continue;
    CachedFactory* factory = g_cache.factories[i].load();
    if (!factory) {
      std::lock_guard<std::mutex> lock(g_cache.lock);
      // Looks again under the lock, since another thread may have stored a factory between the
      // first load and here; without this, two could be made for one class.
      factory = g_cache.factories[i].load();
      if (!factory) {
        factory = new (std::nothrow) CachedFactory(table[i].create);
        if (!factory) return E_OUTOFMEMORY;
        g_cache.factories[i].store(factory);
      }
    }
    // The cache keeps its own reference and the caller gets another. If riid is refused, the
    // factory remains cached for the next request.
    return factory->QueryInterface(riid, object);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

QUANTIX_ENTRY HRESULT DllCanUnloadNow() { return marvek::com::ThisModuleCounts().CanUnload() ? S_OK : S_FALSE; }

QUANTIX_ENTRY HRESULT DllRegisterServer() {
  // The address of a function in this library identifies the module whose file path is wanted.
  const std::string path = marvek::com::ModulePathOf(reinterpret_cast<const void*>(&ClassTable));
  const std::u16string widePath = marvek::Utf8ToUtf16(path);
  std::u16string lastClassKey;
  for (const RegistryValue& v : RegistrationValues(widePath)) {
    // Each class key is written anew: what an earlier registration left under it goes first.
    if (v.key.rfind(u"CLSID\\", 0) == 0 && v.key.find(u'\\', 6) == std::u16string::npos && v.key != lastClassKey) {
      // The test accepts "CLSID\{...}" but not "CLSID\{...}\ProgID", because the search for a
      // further backslash starts at 6, just past "CLSID\".
      DeleteTree(v.key);
      lastClassKey = v.key;
    }
    const bool keyOnly = v.value == u"\x01";
    if (LSTATUS status = SetText(v.key, v.name, v.value, keyOnly); status != ERROR_SUCCESS) {
      return HRESULT_FROM_WIN32(static_cast<std::uint32_t>(status));
    }
  }
  std::u16string libraryPath;
  // The class rows are already written by now and stay in place if this fails.
  if (HRESULT hr = LocateTypeLibrary(path, &libraryPath); FAILED(hr)) return hr;
  const std::size_t slash = libraryPath.find_last_of(u"\\/:");
  // Keeps the trailing separator: "C:\bin\q.dll" gives "C:\bin\". A bare file name gives an empty
  // text.
  const std::u16string helpDirectory = slash == std::u16string::npos ? std::u16string() : libraryPath.substr(0, slash + 1);
  const std::u16string key = TypeLibraryKey();
  const RegistryValue library[] = {
      {key, u"", kTypeLibraryDoc},
      {key + u"\\0\\win32", u"", libraryPath},
      {key + u"\\FLAGS", u"", u"0"},
      {key + u"\\HELPDIR", u"", helpDirectory},
  };
  for (const RegistryValue& v : library) {
    if (LSTATUS status = SetText(v.key, v.name, v.value, false); status != ERROR_SUCCESS) {
      return HRESULT_FROM_WIN32(static_cast<std::uint32_t>(status));
    }
  }
  return S_OK;
}

// Derives the same ProgIDs as RegistrationValues(), so a change of naming there must be made here
// too. Deletion results are ignored, so it also runs through after a registration that stopped
// halfway.
QUANTIX_ENTRY HRESULT DllUnregisterServer() {
  for (const ClassEntry& entry : ClassTable()) {
    const bool control = entry.toolboxBitmap != 0;
    const std::u16string independent = control ? kControlProgIdPrefix + std::u16string(entry.kind) + u"Edit"
                                               : kProgIdPrefix + std::u16string(entry.kind);
    DeleteTree(independent + u".1");
    DeleteTree(independent);
    DeleteTree(u"CLSID\\" + GuidText(entry.clsid));
  }
  DeleteTree(TypeLibraryKey());
  // The library's own key goes when no other version is left under it.
  const std::u16string libraryKey = u"TypeLib\\" + GuidText(LIBID_COREQTXLib);
  // RegDeleteKeyW refuses a key that still has subkeys, which is what spares other versions;
  // DeleteTree here would remove them as well.
  RegDeleteKeyW(HKEY_CLASSES_ROOT, libraryKey.c_str());
  return S_OK;
}
