// The selection server as a client meets it: registered from its library into this process's
// private hive, found by ProgID and called through IDispatch.

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/Activation.h"
#include "platform/com/Automation.h"
#include "platform/com/Dispatch.h"
#include "platform/com/tests/support/DispatchCalls.h"
#include "platform/core/CString.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/settings/Registry.h"
#include "platform/core/system/Module.h"
#include "platform/testing/ExportedNames.h"
#include "platform/testing/TestSupport.h"

namespace {

using marvek::com::ComPtr;
using marvek::com::Variant;
using marvek::com::testing::CallByName;

VARIANT Text(const char16_t* text) { return marvek::com::testing::TextArgument(text); }
VARIANT Long(LONG value) { return marvek::com::testing::LongArgument(value); }

const char* const kLibrary = MARVEK_KARTDBSEL_LIBRARY;
// The two identifiers differ in one group only: 9DAD names the class, 9BAD its dispatch interface.
constexpr CLSID kClsid = MakeGuid("ED9B5CC1-1045-11D0-9DAD-0000C0BFB2D1");
constexpr IID kDispatchIid = MakeGuid("ED9B5CC1-1045-11D0-9BAD-0000C0BFB2D1");

std::string Lower(std::string s) {
  // std::tolower is undefined for negative values, so each char passes through unsigned char
  // first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Every key and value under the classes root as "key" and "key|name=value" lines, key names in
// lower case (the registry finds them ignoring case).
void Dump(const std::u16string& path, std::set<std::string>& out) {
  HKEY key = nullptr;
  // A key that cannot be opened adds no lines and stops nothing else.
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  const std::string name8 = Lower(marvek::Utf16ToUtf8(path));
  out.insert(name8);
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    // Both lengths go in as capacity and come out as the actual size, so they are set again on
    // each pass; otherwise a short name would shrink the room for the next one.
    DWORD nameLength = 256;
    BYTE data[2048];
    DWORD size = sizeof data;
    DWORD type = 0;
    if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    // The size is in bytes and counts the closing null: "2.0" is stored as 8 bytes, and 8 / 2 - 1
    // gives 3 characters. Data under two bytes gives an empty text instead of wrapping below zero.
    const std::u16string text(reinterpret_cast<const char16_t*>(data), size / 2 > 0 ? size / 2 - 1 : 0);
    // A default value has an empty name, so its line reads "key|=value", the form TwelveRows uses.
    out.insert(name8 + "|" + marvek::Utf16ToUtf8(std::u16string(name, nameLength) + u"=" + text));
  }
  // The child names are gathered first and the key closed before descending, so the recursion
  // holds no chain of open keys. Below the root the path is empty, and its children get no leading
  // backslash.
  std::vector<std::u16string> children;
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    DWORD nameLength = 256;
    if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(name, nameLength);
  }
  RegCloseKey(key);
  for (const std::u16string& child : children) Dump(path.empty() ? child : path + u"\\" + child, out);
}

std::set<std::string> Hive() {
  std::set<std::string> all;
  Dump(u"", all);
  return all;
}

// The value is part of a line, so a changed value counts as an added line. Lines that disappeared
// are not reported; the tests compare whole hives for that.
std::set<std::string> Added(const std::set<std::string>& before, const std::set<std::string>& after) {
  std::set<std::string> added;
  for (const std::string& line : after)
    if (!before.count(line)) added.insert(line);
  return added;
}

// The twelve rows, written out by hand.
std::set<std::string> TwelveRows(const std::string& path) {
  // Keys are written in lower case because Dump lowers them; values keep the case in which they
  // are registered.
  const std::string versioned = "corvane.kartdb.2", independent = "corvane.kartdb";
  const std::string classKey = "clsid\\{ed9b5cc1-1045-11d0-9dad-0000c0bfb2d1}";
  const std::string clsid = "{ED9B5CC1-1045-11D0-9DAD-0000C0BFB2D1}";
  const std::set<std::string> rows = {
      versioned + "|=Kartdb Manager",
      versioned + "\\clsid|=" + clsid,
      versioned + "\\defaulticon|=" + path + ",0",
      classKey + "|=Corvane.KARTDB.2",
      classKey + "\\progid|=Corvane.KARTDB.2",
      classKey + "\\inprocserver32|=" + path,
      classKey + "\\defaulticon|=" + path + ",0",
      classKey + "\\version|=2.0",
      classKey + "\\versionindependentprogid|=Corvane.KARTDB",
      independent + "|=Kartdb Manager",
      independent + "\\clsid|=" + clsid,
      independent + "\\curver|=Corvane.KARTDB.2",
  };
  std::set<std::string> lines = rows;
  // Dump also gives each key a line of its own, so every row adds the part before its bar:
  // "corvane.kartdb\curver|=Corvane.KARTDB.2" adds "corvane.kartdb\curver". Twelve rows under
  // twelve different keys make 24 lines.
  for (const std::string& row : rows) lines.insert(row.substr(0, row.find('|')));
  return lines;
}

// Links and relative parts are resolved here, since the rows carry the path the library finds for
// itself.
std::string LibraryPath() { return std::filesystem::canonical(kLibrary).string(); }

// The library's own entry, from the copy this process loaded.
template <class Function>
Function Entry(const char* name) {
  // RTLD_NOLOAD gives a handle only when the library is already loaded, and that handle counts as
  // a reference. The dlclose below drops it again, so the returned function stays valid only while
  // something else keeps the library loaded.
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return nullptr;
  auto* entry = reinterpret_cast<Function>(dlsym(handle, name));
  dlclose(handle);
  return entry;
}

bool LibraryLoaded() {
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

HRESULT RegisterLibrary(const char* path, bool unregister) {
  std::string error;
  const HRESULT hr = marvek::com::RegisterServerLibrary(path, unregister, &error);
  // The error text is checked apart from the result code, so a caller can expect SELFREG_E_CLASS
  // and still fail on an error text.
  EXPECT_TRUE(error.empty()) << error;
  return hr;
}

// The class's keys every system has, which unregistration does not take.
void MakeClassesKey() {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

class SelectionServerTest : public ::testing::Test {
 protected:
  SelectionServerTest() {
    // Must come before the snapshot: unregistering removes the class's key but leaves CLSID
    // itself, which would otherwise show up as an extra line in every comparison with the hive
    // before.
    MakeClassesKey();
    before = Hive();
  }
  ~SelectionServerTest() override {
    // Runs after the test body, whose local pointers have by then released their objects, so the
    // library may be unloaded afterwards. Tests that unregister by themselves clear the flag to
    // avoid a second removal.
    if (registered) RegisterLibrary(kLibrary, true);
    CoFreeUnusedLibraries();
  }
  void Register() {
    // A failed ASSERT leaves only this helper, not the calling test, and the flag then stays
    // false.
    ASSERT_EQ(RegisterLibrary(kLibrary, false), S_OK);
    registered = true;
  }
  // ASSERT cannot be used in a function that returns a value, so a failure comes back as an empty
  // pointer, which the callers have to check.
  ComPtr<IDispatch> NewDocument(const char16_t* progId) {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
    ComPtr<IDispatch> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IDispatch::iid, object.PutVoid()), S_OK);
    return object;
  }

  std::set<std::string> before;
  bool registered = false;
};

TEST_F(SelectionServerTest, RegistrationWritesTheTwelveRowsAndUnregistrationTakesThemAll) {
  Register();
  // Comparing whole sets catches a surplus row as well as a missing one.
  EXPECT_EQ(Added(before, Hive()), TwelveRows(LibraryPath()));
  // Registering again changes nothing.
  Register();
  EXPECT_EQ(Added(before, Hive()), TwelveRows(LibraryPath()));
  for (const char16_t* progId : {u"Corvane.KARTDB", u"Corvane.KARTDB.2"}) {
    SCOPED_TRACE(marvek::Utf16ToUtf8(progId));
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
    EXPECT_EQ(clsid, kClsid);
  }
  // A subkey of a subkey somebody added goes too.
  HKEY deeper = nullptr;
  // Two levels below the class key, this needs a deletion that recurses, because RegDeleteKeyW
  // refuses a key that still has subkeys.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{ED9B5CC1-1045-11D0-9DAD-0000C0BFB2D1}\\Version\\Extra", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &deeper, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(deeper);
  EXPECT_EQ(RegisterLibrary(kLibrary, true), S_OK);
  registered = false;
  EXPECT_EQ(Hive(), before);
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(u"Corvane.KARTDB", &clsid), CO_E_CLASSSTRING);
  // Nothing left to remove.
  EXPECT_EQ(RegisterLibrary(kLibrary, true), SELFREG_E_CLASS);
  EXPECT_EQ(Hive(), before);
}

TEST_F(SelectionServerTest, UnregistrationRemovesWhatIsThereWhenAPartIsMissing) {
  struct Case {
    const char* what;
    const char16_t* removed;
  };
  const Case cases[] = {
      {"the class key", u"CLSID\\{ED9B5CC1-1045-11D0-9DAD-0000C0BFB2D1}"},
      {"the version-independent ProgID", u"Corvane.KARTDB"},
      {"the versioned ProgID", u"Corvane.KARTDB.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Register();
    ASSERT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, c.removed), ERROR_SUCCESS);
    // Each of the three trees is deleted on its own: a missing one turns the result into
    // SELFREG_E_CLASS, but the other two are still removed, as the hive comparison below shows.
    EXPECT_EQ(RegisterLibrary(kLibrary, true), SELFREG_E_CLASS);
    registered = false;
    EXPECT_EQ(Hive(), before);
  }
}

TEST_F(SelectionServerTest, AFailedWriteStillRegistersTheOtherRows) {
  // Each write of the settings store fails in turn: registration answers S_OK, and what is there
  // is the twelve rows but the one being written (the versioned ProgID keeps its first value, the
  // ProgID itself, when its type name is the write that failed).
  const std::set<std::string> all = TwelveRows(LibraryPath());
  const std::string firstValue = "corvane.kartdb.2|=Corvane.KARTDB.2";
  bool sawMissingRow = false;
  // The failing write moves on by one each round. The loop ends at the first number beyond the
  // writes a registration makes, when no failure was injected.
  for (int nth = 1;; ++nth) {
    SCOPED_TRACE(nth);
    std::set<std::string> added;
    {
      // The inner block ends the fault injection before the hive is read and the library
      // unregistered, so neither meets the planned failure.
      marvek::FaultInjectingFileOps faults;
      marvek::ScopedFileOps installed(faults);
      faults.FailNth(marvek::FileOps::Call::kWrite, nth, ENOSPC);
      ASSERT_EQ(RegisterLibrary(kLibrary, false), S_OK);
      registered = true;
      // This last round registered completely; the flag set above leaves its removal to the
      // fixture's destructor.
      if (faults.FailureCount(marvek::FileOps::Call::kWrite) == 0) break;
    }
    added = Added(before, Hive());
    std::set<std::string> missing;
    for (const std::string& line : all)
      if (!added.count(line)) missing.insert(line);
    // The ProgID's default value is written twice, first as the ProgID and then as the type name,
    // so the first value may remain when the second write fails.
    for (const std::string& line : added) EXPECT_TRUE(all.count(line) || line == firstValue) << line;
    // One row lost at most: its value, or its key with its value.
    ASSERT_LE(missing.size(), 2u);
    if (missing.size() == 2u) {
      // A key sorts before the same key followed by a bar, so the first missing line has to be the
      // key and the second its value: "corvane.kartdb\curver" and then
      // "corvane.kartdb\curver|=Corvane.KARTDB.2".
      EXPECT_EQ(*missing.begin() + "|", missing.rbegin()->substr(0, missing.begin()->size() + 1));
    }
    sawMissingRow = sawMissingRow || !missing.empty();
    // The result is not looked at; the comparison of the hive below decides whether everything
    // went.
    RegisterLibrary(kLibrary, true);
    registered = false;
    EXPECT_EQ(Hive(), before);
  }
  // Without this the test would also pass if the injected failures never cost a row.
  EXPECT_TRUE(sawMissingRow);
}

TEST_F(SelectionServerTest, TheDocumentIsMadeByProgIdAndCalledThroughItsTable) {
  Register();
  ComPtr<IDispatch> document = NewDocument(u"Corvane.KARTDB");
  ASSERT_TRUE(document);
  ComPtr<IDispatch> same;
  ASSERT_EQ(document->QueryInterface(kDispatchIid, same.PutVoid()), S_OK);
  // The wrapper answers the class's own interface with itself, so the pointer must be the same;
  // the inner object's would bypass the library's texts.
  EXPECT_EQ(same.Get(), document.Get());
  same.Reset();
  // The members' DISPIDs, as clients have them compiled in.
  struct Member {
    const char16_t* name;
    DISPID id;
  };
  const Member members[] = {
      {u"ResourceDirectory", 1}, {u"EditFile", 2},          {u"EditFileAndWait", 3},
      {u"LoadFile", 4},          {u"SelectLoadGeodeticSystem", 5}, {u"SelectGeodeticSystem", 6},
      {u"LoadGeodeticSystem", 7}, {u"CreateRecord", 8},     {u"GetSiteNames", 9},
      {u"GetGeoidNames", 12},    {u"GetIDispatchForSite", 13}, {u"CreateCSEFile", 17},
      {u"SelectLoadGeodeticSystemEx", 18}, {u"SetCSIBVersion", 20},
  };
  for (const Member& m : members) {
    SCOPED_TRACE(marvek::Utf16ToUtf8(m.name));
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(m.name)};
    ASSERT_EQ(document->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, m.id);
  }
  // A caller's window that is none is refused before anything is opened.
  VARIANT key;
  VariantInit(&key);
  // The chosen key comes back through a caller's string passed by reference, which the caller
  // frees; SysFreeString accepts the null left when nothing was chosen.
  key.vt = VT_BYREF | VT_BSTR;
  BSTR chosen = nullptr;
  key.pbstrVal = &chosen;
  Variant result;
  ASSERT_EQ(CallByName(document.Get(), u"SelectGeodeticSystem",
                 {Text(u"/nowhere/none.cst"), Text(u""), Long(0x7FFF1234), Text(u""), Long(0), Long(0), key}, &result),
            S_OK);
  // The outcome has two layers: the dispatch call itself succeeds, and the method's own refusal
  // arrives as the code in its result.
  EXPECT_EQ(result.scode, E_INVALIDARG);
  SysFreeString(chosen);
}

TEST_F(SelectionServerTest, TheSystemDatabaseOpensInTheServer) {
  const std::string database = MARVEK_SYSTEM_DATABASE;
  if (database.empty() || !std::filesystem::exists(database)) GTEST_SKIP() << "no seed system database in this build";
  // The database library is registered as well, before the document is made and asked to load the
  // file.
  ASSERT_EQ(RegisterLibrary(MARVEK_CSDB_LIBRARY, false), S_OK);
  Register();
  ComPtr<IDispatch> document = NewDocument(u"Corvane.KARTDB.2");
  ASSERT_TRUE(document);
  Variant result;
  ASSERT_EQ(CallByName(document.Get(), u"LoadFile", {Text(marvek::Utf8ToUtf16(database).c_str())}, &result), S_OK);
  EXPECT_EQ(result.scode, S_OK);
  Variant datums;
  ASSERT_EQ(CallByName(document.Get(), u"GetDatumNames", {}, &datums), S_OK);
  const std::vector<std::u16string> names = marvek::com::testing::TextsOf(datums);
  EXPECT_NE(std::find(names.begin(), names.end(), u"WGS 1984"), names.end());
  // Released by hand, so that the document is gone before the database library is unregistered.
  document.Reset();
  RegisterLibrary(MARVEK_CSDB_LIBRARY, true);
}

TEST_F(SelectionServerTest, TheLibraryStaysWhileADocumentLives) {
  Register();
  ComPtr<IDispatch> first = NewDocument(u"Corvane.KARTDB");
  ComPtr<IDispatch> second = NewDocument(u"Corvane.KARTDB");
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.Get(), second.Get()) << "a document per client";
  // The pointer holds no reference to the library; the two live documents keep it loaded.
  auto canUnload = Entry<HRESULT (*)()>("DllCanUnloadNow");
  ASSERT_NE(canUnload, nullptr);
  EXPECT_EQ(canUnload(), S_FALSE);
  first.Reset();
  // A request to unload while one document remains must leave the library in place, or the next
  // call would jump into unmapped code.
  CoFreeUnusedLibraries();
  EXPECT_EQ(canUnload(), S_FALSE);
  ASSERT_TRUE(LibraryLoaded());
  second.Reset();
  // CoFreeUnusedLibraries is not called from here on, since it could now unload the library that
  // canUnload points into.
  EXPECT_EQ(canUnload(), S_OK);
  // A lock held through the class object keeps it too.
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(kClsid, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::iid, factory.PutVoid()), S_OK);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  // With the class object released, only the server lock is left to keep the library.
  factory.Reset();
  EXPECT_EQ(canUnload(), S_FALSE);
  ASSERT_EQ(CoGetClassObject(kClsid, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::iid, factory.PutVoid()), S_OK);
  // The lock is undone through a newly fetched class object: LockServer is passed on to the inner
  // factory, and the count does not belong to one wrapper.
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  factory.Reset();
  EXPECT_EQ(canUnload(), S_OK);
}

// Needs no registration and so no fixture: it reads the library file itself.
TEST(SelectionServerLibrary, ExportsOnlyTheServerEntriesItsVersionAndItsResources) {
  std::set<std::string> names;
  std::string why;
  ASSERT_TRUE(marvek::testing::ReadExportedNames(kLibrary, names, why)) << why;
  // The match is exact, so a helper that becomes visible by accident fails here just as a lost
  // entry does.
  EXPECT_EQ(names, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                          "DllUnregisterServer", "MarvekFileVersion", "MarvekResources"}));
  const marvek::Module library = marvek::Module::Load(kLibrary);
  ASSERT_TRUE(library);
  EXPECT_EQ(library.FileVersion(), std::optional<std::string>(MARVEK_FILE_VERSION_TEXT));
}

}  // namespace
