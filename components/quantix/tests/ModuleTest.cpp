/*
 * Tests the built library from outside, the way a host meets it: a separate tool registers it, the
 * registry is compared with a hand-written list, objects are created by ProgID, and exports,
 * resources and unloading are checked on the file itself. The registry and the set of loaded
 * libraries are shared by the tests, so a test that registers also unregisters, and objects are
 * released before the library is expected to unload. The final test differs in calling the
 * registration entries linked into this program.
 */
#include "components/quantix/module/Module.h"

#include <dlfcn.h>
#include <sys/wait.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "components/quantix/objects/Interfaces.h"
#include "platform/com/Activation.h"
#include "platform/com/ComObject.h"
#include "platform/com/Shell.h"
#include "platform/control/OleInterfaces.h"
#include "platform/control/Toolbox.h"
#include "platform/core/CString.h"
#include "platform/core/settings/Registry.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/WinGdi.h"

// This program holds the module's code too, entries included.
extern "C" HRESULT DllRegisterServer();
extern "C" HRESULT DllUnregisterServer();

namespace quantix {
namespace {

using marvek::com::ComPtr;

// Passed to the tool and also expected to the letter in the InprocServer32 and type library
// values, so registration has to keep the path as given.
const char* const kLibrary = MARVEK_QUANTIX_LIBRARY;

// Registration runs in a child process and reaches this one through the registry. The wait status
// is unpacked to the exit code; a tool ended by a signal gives -1, which no caller takes for
// success.
int RunRegister(const std::string& arguments, std::string* output = nullptr) {
  int status = -1;
  const std::string out = marvek::testing::RunCommand(std::string(MARVEK_COM_REGISTER) + " " + arguments, status);
  if (output) *output = out;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every key and value under the classes root, as "key" and "key|name=value" lines.
void Dump(HKEY parent, const std::u16string& path, std::set<std::string>& out) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  out.insert(marvek::Utf16ToUtf8(path));
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    // Both lengths are set anew each round, because the call replaces them with the lengths it
    // found.
    DWORD nameLength = 256;
    BYTE data[2048];
    DWORD size = sizeof data;
    DWORD type = 0;
    if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    // size counts bytes, terminator included: 12 bytes are 6 characters, of which 5 are text.
    // Empty data stays at length 0 instead of going below it. A key's default value has an empty
    // name and so comes out as key|=text.
    const std::u16string text(reinterpret_cast<const char16_t*>(data), size / 2 > 0 ? size / 2 - 1 : 0);
    out.insert(marvek::Utf16ToUtf8(path + u"|" + std::u16string(name, nameLength) + u"=" + text));
  }
  // Child names are gathered first so that this key can be closed before the descent; recursion
  // then opens by full path from the same parent and holds no chain of open keys.
  std::vector<std::u16string> children;
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    DWORD nameLength = 256;
    if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(name, nameLength);
  }
  RegCloseKey(key);
  for (const std::u16string& child : children) Dump(parent, path.empty() ? child : path + u"\\" + child, out);
}

std::set<std::string> Hive() {
  std::set<std::string> all;
  Dump(HKEY_CLASSES_ROOT, u"", all);
  return all;
}

// A changed value counts as added, since its text is part of the line: key|=a becoming key|=b
// yields the second. Lines that vanished are not reported, which is why the check after
// unregistering compares whole snapshots.
std::set<std::string> Added(const std::set<std::string>& before, const std::set<std::string>& after) {
  std::set<std::string> added;
  for (const std::string& line : after) {
    if (!before.count(line)) added.insert(line);
  }
  return added;
}

std::string Lower(std::string s) {
  // std::tolower is undefined for most negative values, which a plain char can hold for bytes
  // above 127.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// What registration must write: every class's three parts and the type library's keys, written
// out from the registration rules by hand.
std::set<std::string> ExpectedKeys(const std::string& path) {
  struct Class {
    const char* kind;
    const char* clsid;
  };
  // The kind completes both the ProgID and the description: Real gives Corvane.Core.Converter.Real
  // and RealConverter Class. A class added to the module needs its row here, or the exact
  // comparison fails.
  const Class classes[] = {
      {"Real", "{8E8975D9-F6C3-11d2-8811-00104B1571AA}"},
      {"Length", "{8E8975CF-F6C3-11d2-8811-00104B1571AA}"},
      {"Stationing", "{8E8975D6-F6C3-11d2-8811-00104B1571AA}"},
      {"Speed", "{8E8975D5-F6C3-11d2-8811-00104B1571AA}"},
      {"Angle", "{8E8975BB-F6C3-11d2-8811-00104B1571AA}"},
      {"Latitude", "{8E8975CD-F6C3-11d2-8811-00104B1571AA}"},
      {"Longitude", "{8E8975D1-F6C3-11d2-8811-00104B1571AA}"},
      {"Azimuth", "{8E8975BF-F6C3-11d2-8811-00104B1571AA}"},
      {"Area", "{8E8975BD-F6C3-11d2-8811-00104B1571AA}"},
      {"GPSDateTime", "{8E8975C9-F6C3-11d2-8811-00104B1571AA}"},
      {"DateTime", "{8E8975C2-F6C3-11d2-8811-00104B1571AA}"},
      {"Duration", "{8E8975C4-F6C3-11d2-8811-00104B1571AA}"},
      {"Enum", "{8E8975C6-F6C3-11d2-8811-00104B1571AA}"},
      {"Integer", "{8E8975CB-F6C3-11d2-8811-00104B1571AA}"},
  };
  std::set<std::string> keys;
  // The three parts of a class: its two ProgIDs and its class key; the class key's name.
  auto threeParts = [&](const std::string& independent, const std::string& description, const char* clsid,
                        const char* threading) {
    // The entries refer to one another: the plain ProgID leads to the versioned one through
    // CurVer, both lead to the class key through CLSID, and the class key names both. For Real the
    // versioned name is Corvane.Core.Converter.Real.1.
    const std::string versioned = independent + ".1";
    const std::string key = std::string("CLSID\\") + clsid;
    for (const std::string& line : {
             versioned, versioned + "|=" + description, versioned + "\\CLSID", versioned + "\\CLSID|=" + clsid,
             independent, independent + "|=" + description, independent + "\\CLSID",
             independent + "\\CLSID|=" + clsid, independent + "\\CurVer", independent + "\\CurVer|=" + versioned,
             key, key + "|=" + description, key + "\\ProgID", key + "\\ProgID|=" + versioned,
             key + "\\VersionIndependentProgID", key + "\\VersionIndependentProgID|=" + independent,
             key + "\\Programmable", key + "\\InprocServer32", key + "\\InprocServer32|=" + path,
             key + "\\InprocServer32|ThreadingModel=" + threading, key + "\\TypeLib",
             key + "\\TypeLib|={460815CB-F76E-11d2-8811-00104B1571AA}"}) {
      keys.insert(line);
    }
    return key;
  };
  for (const Class& c : classes)
    threeParts(std::string("Corvane.Core.Converter.") + c.kind, std::string(c.kind) + "Converter Class", c.clsid, "Both");
  // The edit controls: the same three parts, Apartment, and their control keys.
  struct Control {
    const char* kind;
    const char* clsid;
    const char* bitmap;
  };
  // bitmap is the resource number written after the library path in ToolboxBitmap32; 122, the
  // latitude picture, is loaded by that number again in the resource test.
  const Control controls[] = {
      {"Angle", "{CEAD7381-D62C-4CB5-BEB9-3DD00FF5227E}", "124"},
      {"Area", "{CEAD7382-D62C-4CB5-BEB9-3DD00FF5227E}", "129"},
      {"Azimuth", "{CEAD7383-D62C-4CB5-BEB9-3DD00FF5227E}", "127"},
      {"DateTime", "{CEAD7384-D62C-4CB5-BEB9-3DD00FF5227E}", "148"},
      {"Duration", "{CEAD7385-D62C-4CB5-BEB9-3DD00FF5227E}", "140"},
      {"Latitude", "{CEAD7380-D62C-4CB5-BEB9-3DD00FF5227E}", "122"},
      {"Length", "{CEAD7389-D62C-4CB5-BEB9-3DD00FF5227E}", "138"},
      {"Longitude", "{68094AC9-15AF-4904-B472-422BF207122F}", "123"},
      {"Real", "{CEAD738A-D62C-4CB5-BEB9-3DD00FF5227E}", "142"},
      {"Speed", "{CEAD738B-D62C-4CB5-BEB9-3DD00FF5227E}", "144"},
      {"Stationing", "{CEAD738C-D62C-4CB5-BEB9-3DD00FF5227E}", "146"},
  };
  for (const Control& c : controls) {
    const std::string key = threeParts(std::string("Corvane.Converter.") + c.kind + "Edit",
                                       std::string(c.kind) + " Edit Control", c.clsid, "Apartment");
    // The MiscStatus value under 1 is the one GetMiscStatus must return for DVASPECT_CONTENT,
    // whose value is 1; the 0 above it is the default for other aspects.
    for (const std::string& line :
         {key + "\\Control", key + "\\Insertable", key + "\\ToolboxBitmap32",
          key + "\\ToolboxBitmap32|=" + path + ", " + c.bitmap, key + "\\MiscStatus", key + "\\MiscStatus|=0",
          key + "\\MiscStatus\\1", key + "\\MiscStatus\\1|=131473", key + "\\Version", key + "\\Version|=3.0"}) {
      keys.insert(line);
    }
  }
  const std::string lib = "TypeLib\\{460815CB-F76E-11d2-8811-00104B1571AA}";
  const std::string version = lib + "\\3.0";
  // The slash stays: /a/b.so gives /a/. A path without a slash gives an empty folder, as npos + 1
  // wraps to 0.
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  for (const std::string& line : {lib, version, version + "|=Corvane Converter 3.0 Type Library", version + "\\0",
                                  version + "\\0\\win32", version + "\\0\\win32|=" + path, version + "\\FLAGS",
                                  version + "\\FLAGS|=0", version + "\\HELPDIR", version + "\\HELPDIR|=" + folder}) {
    keys.insert(line);
  }
  return keys;
}

// Compares ignoring the case of key names, as the registry finds them.
std::set<std::string> KeyNamesFolded(const std::set<std::string>& lines) {
  std::set<std::string> out;
  for (const std::string& line : lines) {
    // Only the part before the bar is folded. Value names and data behind it must match to the
    // letter, so a stored path in the wrong case still fails.
    const std::size_t bar = line.find('|');
    out.insert(Lower(line.substr(0, bar)) + (bar == std::string::npos ? "" : line.substr(bar)));
  }
  return out;
}

// The keys every system has, which registration writes below and never removes.
void MakeSystemKeys() {
  // Has to run before the first snapshot. The two parents then belong to it, so they neither count
  // as added nor are missed in the list of expected keys.
  for (const char16_t* name : {u"CLSID", u"TypeLib"}) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
  }
}

// A toolbox finds each edit control's picture through the class's ToolboxBitmap32 value: a
// 16 x 16 bitmap of the library's own resources, read without loading the library.
void ExpectToolboxPictures() {
  const char16_t* const controls[] = {u"Angle", u"Area", u"Azimuth", u"DateTime", u"Duration", u"Latitude",
                                      u"Length", u"Longitude", u"Real", u"Speed", u"Stationing"};
  std::set<std::vector<COLORREF>> pictures;
  for (const char16_t* kind : controls) {
    SCOPED_TRACE(marvek::Utf16ToUtf8(kind));
    CLSID clsid{};
    // Works only while the library is registered, since both the ProgID and the picture are looked
    // up in the registry.
    ASSERT_EQ(CLSIDFromProgID((std::u16string(u"Corvane.Converter.") + kind + u"Edit").c_str(), &clsid), S_OK);
    HBITMAP picture = marvek::control::LoadToolboxBitmap(clsid);
    ASSERT_NE(picture, nullptr);
    BITMAP info{};
    ASSERT_NE(GetObject(picture, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 16);
    HDC dc = CreateCompatibleDC(nullptr);
    // GetPixel reads from a device context, so the bitmap is selected into one; it must be swapped
    // out again before it can be deleted.
    HGDIOBJ old = SelectObject(dc, picture);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    // Equal pictures fall together in the set, so 11 entries mean that no two controls share their
    // 256 pixels.
    pictures.insert(pixels);
  }
  EXPECT_EQ(pictures.size(), 11u) << "each control has a picture of its own";
}

// The order matters: system keys, snapshot, registration, then everything that needs the keys,
// then removal. The comparison with the first snapshot shows both that nothing is left behind and
// that nothing else was taken away.
TEST(QuantixModule, RegistersExactlyItsKeysAndUnregistersThem) {
  MakeSystemKeys();
  const std::set<std::string> before = Hive();
  std::string output;
  ASSERT_EQ(RunRegister(kLibrary, &output), 0) << output;
  const std::set<std::string> added = Added(before, Hive());
  EXPECT_EQ(KeyNamesFolded(added), KeyNamesFolded(ExpectedKeys(kLibrary)));

  struct Case {
    const char16_t* progId;
    IID iid;
  };
  // Names with and without .1 are mixed, so both ProgID forms are followed to a class. Some rows
  // ask for an interface not named after the kind, such as IDoubleConverter on Real or IOleObject
  // on a control.
  const Case cases[] = {
      {u"Corvane.Core.Converter.Real", IRealConverter::iid},
      {u"Corvane.Core.Converter.Real.1", IDoubleConverter::iid},
      {u"Corvane.Core.Converter.Integer", IIntegerConverter::iid},
      {u"Corvane.Core.Converter.Length", ILengthConverter::iid},
      {u"Corvane.Core.Converter.Speed.1", ISpeedConverter::iid},
      {u"Corvane.Core.Converter.Stationing", IStationingConverter::iid},
      {u"Corvane.Core.Converter.Angle", IAngleConverterBase::iid},
      {u"Corvane.Core.Converter.Latitude.1", ILatitudeConverter::iid},
      {u"Corvane.Core.Converter.Longitude", ILongitudeConverter::iid},
      {u"Corvane.Core.Converter.Azimuth", IAzimuthConverter::iid},
      {u"Corvane.Core.Converter.Area", IAreaConverter::iid},
      {u"Corvane.Core.Converter.GPSDateTime", IGPSDateTimeConverter::iid},
      {u"Corvane.Core.Converter.DateTime", IDateTimeConverter2::iid},
      {u"Corvane.Core.Converter.Duration", IDurationConverter::iid},
      {u"Corvane.Core.Converter.Enum.1", IEnumConverter::iid},
      {u"Corvane.Converter.AngleEdit", IAngleConverter::iid},
      {u"Corvane.Converter.LongitudeEdit.1", IOleObject::iid},
      {u"Corvane.Converter.StationingEdit", IViewObjectEx::iid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(marvek::Utf16ToUtf8(c.progId));
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(c.progId, &clsid), S_OK);
    ComPtr<IUnknown> object;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, c.iid, object.PutVoid()), S_OK);
  }
  // A control reads its names and status bits from these keys.
  ComPtr<IOleObject> control;
  CLSID angleEdit{};
  ASSERT_EQ(CLSIDFromProgID(u"Corvane.Converter.AngleEdit", &angleEdit), S_OK);
  ASSERT_EQ(CoCreateInstance(angleEdit, nullptr, CLSCTX_INPROC_SERVER, IOleObject::iid, control.PutVoid()), S_OK);
  DWORD status = 0;
  EXPECT_EQ(control->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
  EXPECT_EQ(status, 131473u);
  LPOLESTR type = nullptr;
  ASSERT_EQ(control->GetUserType(USERCLASSTYPE_SHORT, &type), S_OK);
  EXPECT_EQ(std::u16string(type), u"Angle Edit Control");
  CoTaskMemFree(type);
  // Objects are let go before the library is unregistered, so that CoFreeUnusedLibraries at the
  // end finds none of them in use.
  control.Reset();

  ComPtr<IRealConverter> real;
  ASSERT_EQ(CoCreateInstance(CLSID_RealConverter, nullptr, CLSCTX_INPROC_SERVER, IRealConverter::iid, real.PutVoid()),
            S_OK);
  BSTR text = nullptr;
  ASSERT_EQ(real->Format(1234.5, &text), S_OK);
  EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"1234.5");
  SysFreeString(text);
  real.Reset();
  ExpectToolboxPictures();

  ASSERT_EQ(RunRegister(std::string("-u ") + kLibrary, &output), 0) << output;
  EXPECT_EQ(Hive(), before);
  // Unregistering with nothing registered still succeeds.
  EXPECT_EQ(RunRegister(std::string("-u ") + kLibrary, &output), 0) << output;
  EXPECT_EQ(Hive(), before);
  // A later test checks whether the library is loaded, so it should not stay behind from this one.
  CoFreeUnusedLibraries();
}

TEST(QuantixModule, ExportsOnlyTheServerEntriesItsVersionAndItsResources) {
  int status = -1;
  std::istringstream lines(
      marvek::testing::RunCommand(std::string("nm -D -p --defined-only '") + kLibrary + "'", status));
  ASSERT_EQ(status, 0);
  std::set<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    // With 64-bit addresses nm prints 16 digits, a space, a type letter and a space before the
    // name, 19 characters in all.
    if (line.size() > 19) names.insert(line.substr(19));
  }
  EXPECT_EQ(names, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                          "DllUnregisterServer", "MarvekFileVersion", "MarvekResources"}));
  void* library = dlopen(kLibrary, RTLD_NOW);
  ASSERT_NE(library, nullptr) << dlerror();
  // The symbol is the character array itself, so its address is already the text. That text lives
  // in the library and is compared before dlclose.
  const auto* version = static_cast<const char*>(dlsym(library, "MarvekFileVersion"));
  ASSERT_NE(version, nullptr);
  EXPECT_STREQ(version, MARVEK_FILE_VERSION_TEXT);
  dlclose(library);
}

// The library's resources as a host reads them: by number, a missing number refused.
TEST(QuantixModule, ResourcesAreReadFromTheFileWithoutLoadingIt) {
  const std::u16string path = marvek::Utf8ToUtf16(kLibrary);
  HMODULE resources = LoadLibraryEx(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(resources, nullptr);
  HBITMAP latitude = LoadBitmap(resources, MAKEINTRESOURCE(122));
  EXPECT_NE(latitude, nullptr);
  DeleteObject(latitude);
  HBITMAP byName = LoadBitmap(resources, u"LATITUDE_EDIT");
  EXPECT_NE(byName, nullptr) << "by name too";
  DeleteObject(byName);
  EXPECT_EQ(LoadBitmap(resources, MAKEINTRESOURCE(121)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_TRUE(FreeLibrary(resources));
  EXPECT_FALSE(FreeLibrary(resources));
  EXPECT_EQ(LoadBitmap(resources, MAKEINTRESOURCE(122)), nullptr) << "a closed handle";
}

TEST(QuantixModule, ClassObjectsAreCachedAndTheCacheAloneKeepsNothingLoaded) {
  void* library = dlopen(kLibrary, RTLD_NOW);
  ASSERT_NE(library, nullptr) << dlerror();
  using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
  auto getClassObject = reinterpret_cast<GetClassObject>(dlsym(library, "DllGetClassObject"));
  auto canUnload = reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllCanUnloadNow"));
  ASSERT_NE(getClassObject, nullptr);
  ASSERT_NE(canUnload, nullptr);

  EXPECT_EQ(getClassObject(CLSID_RealConverter, IClassFactory::iid, nullptr), E_POINTER);
  // Starts as a non-null pointer so that the null found afterwards must have been written by the
  // refusal.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(MakeGuid("00000000-0000-0000-0000-000000000001"), IClassFactory::iid, &none),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(none, nullptr);

  // Two threads asking at once get the one cached factory.
  IClassFactory* first = nullptr;
  IClassFactory* second = nullptr;
  // Results are checked after the joins, as the threads drop the HRESULTs; a request that hands
  // out nothing leaves its pointer null. Each success carries a reference of its own, hence the
  // two Release calls.
  std::thread a([&] { getClassObject(CLSID_IntegerConverter, IClassFactory::iid, reinterpret_cast<void**>(&first)); });
  std::thread b([&] { getClassObject(CLSID_IntegerConverter, IClassFactory::iid, reinterpret_cast<void**>(&second)); });
  a.join();
  b.join();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(canUnload(), S_FALSE);  // held by this test
  ComPtr<IIntegerConverter> integer;
  ASSERT_EQ(first->CreateInstance(nullptr, IIntegerConverter::iid, integer.PutVoid()), S_OK);
  first->Release();
  second->Release();
  EXPECT_EQ(canUnload(), S_FALSE);  // an object
  integer.Reset();
  EXPECT_EQ(canUnload(), S_OK);  // only the cache holds the factory
  // first was released above and can still be called only because the cache holds the factory.
  // LockServer counts as a use by itself, with no object alive.
  EXPECT_EQ(first->LockServer(TRUE), S_OK);
  EXPECT_EQ(canUnload(), S_FALSE);
  EXPECT_EQ(first->LockServer(FALSE), S_OK);
  EXPECT_EQ(canUnload(), S_OK);
  dlclose(library);
}

TEST(QuantixModule, ActivationUnloadsALibraryOnlyTheCacheHolds) {
  // Activation finds the library by its registry keys, so they must be there first and are removed
  // at the end.
  ASSERT_EQ(RunRegister(kLibrary), 0);
  ComPtr<IRealConverter> real;
  ASSERT_EQ(CoCreateInstance(CLSID_RealConverter, nullptr, CLSCTX_INPROC_SERVER, IRealConverter::iid, real.PutVoid()),
            S_OK);
  CoFreeUnusedLibraries();
  // RTLD_NOLOAD gives a handle only when the library is already loaded, so it tests without
  // loading. The handle adds a reference, and keeping it would stop the unload expected below.
  void* loaded = dlopen(kLibrary, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(loaded, nullptr) << "an object keeps it";
  if (loaded) dlclose(loaded);
  real.Reset();
  CoFreeUnusedLibraries();
  EXPECT_EQ(dlopen(kLibrary, RTLD_NOW | RTLD_NOLOAD), nullptr) << "unloaded";
  EXPECT_EQ(RunRegister(std::string("-u ") + kLibrary), 0);
}

TEST(QuantixModule, TheTypeLibraryFileRule) {
  struct Case {
    const char* path;
    const char* file;
  };
  // The extension runs from the last dot of the whole path: /opt/set.3/libquantix is cut to
  // /opt/set before .tlb is added. With no dot at all, .tlb is appended.
  const Case cases[] = {
      {"/opt/set/libquantix.so", "/opt/set/libquantix.tlb"},
      {"/opt/set.3/libquantix", "/opt/set.tlb"},  // cut at a folder's "." when the name has none
      {"/opt/set/libquantix", "/opt/set/libquantix.tlb"},
  };
  for (const Case& c : cases) EXPECT_EQ(TypeLibraryFileFor(c.path), c.file);

  // Without the compiled-in catalogue and without the file it names, registration fails with
  // the loading error (this program holds the module's code too, at its own path).
  SetTypeLibraryMissingForTesting(true);
  EXPECT_EQ(DllRegisterServer(), MakeHResult(0x80029C4A));
  // Turned back at once so that code run later in this program finds the catalogue again.
  // Unregistering must then succeed even though the registration before it did not.
  SetTypeLibraryMissingForTesting(false);
  EXPECT_EQ(DllUnregisterServer(), S_OK);
}

}  // namespace
}  // namespace quantix
