// Value types, default values, the classes root, enumeration and deleting trees.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/files/File.h"
#include "platform/core/settings/Registry.h"
#include "platform/core/settings/SettingsStore.h"
#include "platform/core/settings/tests/FreshSettingsStore.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TestSupport.h"

namespace {

// Opens the key when it exists and makes it with its parents when it does not, so a test can call
// it twice on one path. The caller closes the handle. A failure is recorded with EXPECT because
// ASSERT returns without a value and cannot stand in a function that returns a handle.
HKEY Create(HKEY parent, const char16_t* path) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
  return key;
}

// The size is passed on because the data holds zero bytes: in UTF-16 each ASCII letter has one,
// and a string built from the pointer alone would end at the first.
std::string Bytes(const void* data, std::size_t size) { return std::string(static_cast<const char*>(data), size); }

class RegistryTree : public marvek::testing::FreshSettingsStore {};

TEST_F(RegistryTree, EveryValueTypeRoundTrips) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Corvane\\Share");
  const char16_t text[] = u"/geodata";
  const char16_t expand[] = u"%HOME%/geodata";
  // The literal adds a terminator of its own after the two written zeros, which the cases leave
  // out with "sizeof multi - 2": 5 + 1 + 6 + 1 + 1 units are 14, so 28 bytes are stored and 28
  // must come back.
  const char16_t multi[] = u"first\0second\0\0";  // two strings, the list's own end
  const char16_t withLineEnds[] = u"a\tb\nc\\d";
  const DWORD dword = 0xFFFFFFFF;
  const ULONGLONG qword = 0x0123456789ABCDEFull;
  const BYTE binary[] = {0, 1, 0xFE, 0xFF, 0};
  struct Case {
    const char16_t* name;
    DWORD type;
    std::string stored;  // what is written
    std::string read;    // what a query gives back
  } cases[] = {
      {u"CurrentGeoDataDirectory", REG_SZ, Bytes(text, sizeof text), Bytes(text, sizeof text)},
      {u"Escapes", REG_SZ, Bytes(withLineEnds, sizeof withLineEnds), Bytes(withLineEnds, sizeof withLineEnds)},
      {u"Expanded", REG_EXPAND_SZ, Bytes(expand, sizeof expand), Bytes(expand, sizeof expand)},
      {u"List", REG_MULTI_SZ, Bytes(multi, sizeof multi - 2), Bytes(multi, sizeof multi - 2)},
      {u"Level", REG_DWORD, Bytes(&dword, 4), Bytes(&dword, 4)},
      {u"Big", REG_QWORD, Bytes(&qword, 8), Bytes(&qword, 8)},
      {u"Block", REG_BINARY, Bytes(binary, sizeof binary), Bytes(binary, sizeof binary)},
      {u"", REG_SZ, Bytes(u"default", 16), Bytes(u"default", 16)},
      // A text with a zero inside is cut at the zero, and its terminator is counted when read.
      {u"Cut", REG_SZ, Bytes(u"ab\0cd", 10), Bytes(u"ab", 6)},
  };
  // All values go in before the first is read, so a value that disturbed its neighbours in the
  // file would show up in the second loop.
  for (const Case& c : cases) {
    EXPECT_EQ(RegSetValueExW(key, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.stored.data()),
                             static_cast<DWORD>(c.stored.size())),
              ERROR_SUCCESS);
  }
  RegCloseKey(key);
  // Read back through a fresh handle, from the file.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Corvane\\Share", 0, KEY_READ, &key), ERROR_SUCCESS);
  // The usual two calls: the first, without a buffer, gives type and size, the second fills a
  // buffer of just that size. Since the string compared has the reported length, a wrong size
  // fails the case even when the bytes agree. For "Cut", 10 bytes go in and "ab" with its
  // terminator, 6 bytes, comes out.
  for (const Case& c : cases) {
    DWORD type = 0, size = 0;
    ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    std::string got(size, '\0');
    ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, reinterpret_cast<BYTE*>(got.data()), &size), ERROR_SUCCESS);
    EXPECT_EQ(got, c.read) << std::string(c.name, c.name + std::u16string_view(c.name).size());
  }
  // A null name is the default value too.
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 16u);
  // The size is wrong for a REG_QWORD and the handle is open for reading: the answer is the access
  // error, so access is checked before the data. With a handle that may write, the same call below
  // gives the parameter error.
  EXPECT_EQ(RegSetValueExW(key, u"Big", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&qword), 4), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
  key = Create(HKEY_CURRENT_USER, u"Software\\Corvane\\Share");
  EXPECT_EQ(RegSetValueExW(key, u"Big", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&qword), 4), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

// Asks for index 0, 1, 2 and so on until the call says there are no more. The length goes in as
// the buffer's room in units and comes back as the name's length without its zero, so it must be
// set again on each turn. An unexpected status also ends the loop, which would otherwise not stop
// on a lasting error.
std::vector<std::u16string> SubkeysOf(HKEY key) {
  std::vector<std::u16string> names;
  for (DWORD i = 0;; ++i) {
    char16_t name[64];
    DWORD length = 64;
    const LSTATUS status = RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    EXPECT_EQ(status, ERROR_SUCCESS);
    if (status != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

// Sub-keys come sorted without regard to case, values in the order they were first written. The
// names are chosen to tell the orders apart: by character code "Beta" and "Datum" would come
// before "alpha", by creation "zone" would be first.
TEST_F(RegistryTree, EnumerationHasItsDocumentedOrder) {
  HKEY root = Create(HKEY_CURRENT_USER, u"Software\\Order");
  for (const char16_t* name : {u"zone", u"Datum", u"alpha", u"Beta"}) RegCloseKey(Create(root, name));
  RegCloseKey(Create(root, u"Datum\\Inner"));  // not a direct sub-key
  EXPECT_EQ(SubkeysOf(root), (std::vector<std::u16string>{u"alpha", u"Beta", u"Datum", u"zone"}));
  const DWORD one = 1;
  for (const char16_t* name : {u"second", u"First", u"third"})
    RegSetValueExW(root, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
  // The rewrite also changes the type, so the lists below show "second" still in first place but
  // now as REG_SZ. The 4 bytes are the letter and its terminator.
  RegSetValueExW(root, u"second", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"x"), 4);  // rewriting keeps its place
  std::vector<std::u16string> values;
  std::vector<DWORD> types;
  for (DWORD i = 0;; ++i) {
    char16_t name[16];
    DWORD length = 16, type = 0;
    if (RegEnumValueW(root, i, name, &length, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) break;
    values.emplace_back(name, length);
    types.push_back(type);
  }
  EXPECT_EQ(values, (std::vector<std::u16string>{u"second", u"First", u"third"}));
  EXPECT_EQ(types, (std::vector<DWORD>{REG_SZ, REG_DWORD, REG_DWORD}));
  // A name buffer too small: ERROR_MORE_DATA and the length needed.
  char16_t small[3];
  // The first name is "alpha". It needs 5 units and a zero, the buffer has 3, and the length that
  // comes back is 5: the zero is not counted, so a caller must add one before trying again.
  DWORD length = 3;
  EXPECT_EQ(RegEnumKeyExW(root, 0, small, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  EXPECT_EQ(length, 5u);
  // The longest sub-key name is counted in characters, 5 for "alpha" and "Datum". The longest
  // value is the size of the data in bytes, not of a name: 4 for a DWORD and 4 for "x" with its
  // zero, whereas the name "second" would have given 6.
  DWORD subKeys = 0, values2 = 0, longest = 0, longestValue = 0;
  ASSERT_EQ(RegQueryInfoKeyW(root, nullptr, nullptr, nullptr, &subKeys, &longest, nullptr, &values2, nullptr,
                             &longestValue, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 4u);
  EXPECT_EQ(longest, 5u);
  EXPECT_EQ(values2, 3u);
  EXPECT_EQ(longestValue, 4u);
  RegCloseKey(root);
}

// RegDeleteKeyW takes a key without sub-keys, RegDeleteTreeW takes the whole branch. Removing C
// leaves A with B below it, so the tree call still has a sub-key to remove. "AB" must survive it,
// which needs paths compared by whole parts and not by their first letters.
TEST_F(RegistryTree, DeletingKeysAndTrees) {
  HKEY root = Create(HKEY_CURRENT_USER, u"Software\\Tree");
  RegCloseKey(Create(root, u"A\\B\\C"));
  RegCloseKey(Create(root, u"AB"));  // a sibling whose name begins like A
  const DWORD one = 1;
  RegSetValueExW(root, u"kept", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
  EXPECT_EQ(RegDeleteKeyW(root, u"A"), ERROR_ACCESS_DENIED);  // it has sub-keys
  EXPECT_EQ(RegDeleteKeyW(root, u"A\\B\\C"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(root, u"A\\B\\C"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteTreeW(root, u"A"), ERROR_SUCCESS);
  EXPECT_EQ(SubkeysOf(root), std::vector<std::u16string>{u"AB"});
  // Without a sub-key: the key's contents go, the key stays.
  EXPECT_EQ(RegDeleteTreeW(root, nullptr), ERROR_SUCCESS);
  EXPECT_TRUE(SubkeysOf(root).empty());
  // Starts at 9 so that the 0 expected below must have been written by the call. The value "kept"
  // was there until the tree call without a sub-key emptied the root.
  DWORD values = 9;
  RegQueryInfoKeyW(root, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(values, 0u);
  HKEY again = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tree", 0, KEY_READ, &again), ERROR_SUCCESS);
  RegCloseKey(again);
  RegCloseKey(root);
}

// The same path holds "machine" in one hive and "user" in the other, and the classes root answers
// with the user's. A class that the machine alone has is still found, and a class in neither gives
// a missing key.
TEST_F(RegistryTree, TheClassesRootViewsTheUserFirstThenTheMachine) {
  auto setDefault = [](HKEY parent, const char16_t* path, const char16_t* text) {
    HKEY key = Create(parent, path);
    // The size is in bytes and includes the terminator: "user" is (4 + 1) * 2 = 10.
    RegSetValueExW(key, u"", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>((std::u16string_view(text).size() + 1) * 2));
    RegCloseKey(key);
  };
  setDefault(HKEY_LOCAL_MACHINE, u"Software\\Classes\\Corvane.KARTDB.2\\CLSID", u"machine");
  setDefault(HKEY_LOCAL_MACHINE, u"Software\\Classes\\Corvane.KARTDBEditor\\CurVer", u"machine editor");
  setDefault(HKEY_CURRENT_USER, u"Software\\Classes\\Corvane.KARTDB.2\\CLSID", u"user");
  auto read = [](const char16_t* path) {
    HKEY key = nullptr;
    // A missing key gives "(none)", while a key without a default value would leave the zeroed
    // buffer as it is and give an empty text, so the two cannot be confused.
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::u16string(u"(none)");
    char16_t text[64] = {};
    DWORD size = sizeof text;
    RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return std::u16string(text);
  };
  EXPECT_EQ(read(u"Corvane.KARTDB.2\\CLSID"), u"user");
  EXPECT_EQ(read(u"corvane.kartdbeditor\\CurVer"), u"machine editor");
  EXPECT_EQ(read(u"Corvane.Unknown"), u"(none)");
  // A new key through the classes root goes to the machine's classes.
  setDefault(HKEY_CLASSES_ROOT, u"CLSID\\{ED9B5CC1-1045-11D0-9DAD-0000C0BFB2D1}", u"registered");
  EXPECT_TRUE(marvek::SettingsKey::Open(marvek::SettingsHive::kLocalMachine,
                                        u"Software\\Classes\\CLSID\\{ED9B5CC1-1045-11D0-9DAD-0000C0BFB2D1}"));
  EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, u"CLSID\\{ED9B5CC1-1045-11D0-9DAD-0000C0BFB2D1}"), ERROR_SUCCESS);
  EXPECT_EQ(read(u"CLSID\\{ED9B5CC1-1045-11D0-9DAD-0000C0BFB2D1}"), u"(none)");
}

// The set's component list beside the programs, as `ComRegister --list` writes it: read before the
// settings store through the classes root and the machine's hive, its paths relative to its own
// folder wherever that moves, never written; without it the settings store alone answers.
TEST_F(RegistryTree, TheComponentListIsReadFirstWhereverItsFolderLies) {
  namespace fs = std::filesystem;
  // canonical fails on a path that does not exist, so it is applied to the temporary folder before
  // the sub-folders' names are added.
  const fs::path built = fs::canonical(marvek::testing::TempDir()) / "build-bin";
  const fs::path moved = fs::canonical(marvek::testing::TempDir()) / "installed" / "lib";
  fs::create_directories(built);
  // Just the parent is made: the rename below puts the built folder there under its new name.
  fs::create_directories(moved.parent_path());
  const std::u16string library = marvek::Utf8ToUtf16((built / "libserver.so").string());
  auto setDefault = [](HKEY parent, const char16_t* path, const std::u16string& text) {
    HKEY key = Create(parent, path);
    RegSetValueExW(key, u"", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * 2));
    RegCloseKey(key);
  };
  auto read = [](HKEY root, const char16_t* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::u16string(u"(none)");
    char16_t text[256] = {};
    // Two bytes of the buffer are held back: 512 - 2 = 510, so the last unit stays zero and the
    // text ends inside the array even when a value fills the rest.
    DWORD size = sizeof text - 2;
    RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return std::u16string(text);
  };
  constexpr char16_t kServer[] = u"CLSID\\{6A3B0F00-0000-4F0B-9D61-7C2E4B1A0C05}\\InprocServer32";
  constexpr char16_t kProgram[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Program";
  {
    // The registration the tool makes in a scratch settings store, then the list of it.
    const marvek::testing::ScopedEnv scratch("MARVEK_CONFIG_DIR", (built / "scratch").c_str());
    setDefault(HKEY_CLASSES_ROOT, u"Corvane.Listed\\CLSID", u"listed");
    setDefault(HKEY_CLASSES_ROOT, kServer, library);
    setDefault(HKEY_LOCAL_MACHINE, kProgram, marvek::Utf8ToUtf16((built / "Program").string()));
    // This path begins with the same characters as the list's folder but lies beside it. Replacing
    // it would give "$ORIGIN-other/lib.so", so the folder must match up to a separator.
    setDefault(HKEY_LOCAL_MACHINE, u"Software\\Corvane\\Elsewhere", marvek::Utf8ToUtf16(built.string() + "-other/lib.so"));
    ASSERT_TRUE(marvek::WriteComponentList(built / "components.settings"));
  }
  std::string text;
  ASSERT_TRUE(marvek::ReadWholeFile(built / "components.settings", text));
  // The tab before and the line end after pin the whole text: "$ORIGIN" must stand at its start
  // and nothing may follow the file's name.
  EXPECT_NE(text.find("\t$ORIGIN/libserver.so\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\t$ORIGIN/Program\n"), std::string::npos) << text;
  EXPECT_NE(text.find(built.string() + "-other/lib.so"), std::string::npos) << "only the list's own folder is replaced";
  // The list was written for the old folder and is read from the new one, so the paths expected
  // below can come right only if "$ORIGIN" is resolved at reading.
  fs::rename(built, moved);

  // The user's own settings: the machine names another library, the user another class.
  setDefault(HKEY_LOCAL_MACHINE, (u"Software\\Classes\\" + std::u16string(kServer)).c_str(), u"/elsewhere/libserver.so");
  setDefault(HKEY_CURRENT_USER, u"Software\\Classes\\Corvane.Listed\\CLSID", u"the user's");
  const std::string list = (moved / "components.settings").string();
  {
    const marvek::testing::ScopedEnv named("MARVEK_COMPONENT_LIST", list.c_str());
    EXPECT_EQ(read(HKEY_CLASSES_ROOT, kServer), marvek::Utf8ToUtf16((moved / "libserver.so").string()));
    // The list comes before the user's hive too when the classes root is asked, though the user
    // has a text of his own for this class. Asking the user's hive directly, as two lines below,
    // passes the list by.
    EXPECT_EQ(read(HKEY_CLASSES_ROOT, u"corvane.listed\\CLSID"), u"listed");
    EXPECT_EQ(read(HKEY_LOCAL_MACHINE, kProgram), marvek::Utf8ToUtf16((moved / "Program").string()));
    EXPECT_EQ(read(HKEY_CURRENT_USER, u"Software\\Classes\\Corvane.Listed\\CLSID"), u"the user's");

    // Changes go to the settings store; the list stays as it was written.
    setDefault(HKEY_CLASSES_ROOT, u"Corvane.Listed\\CLSID", u"changed");
    // This removes the machine's entry, "/elsewhere/libserver.so". The list's entry of the same
    // name stays, so the open that follows still succeeds.
    EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, kServer), ERROR_SUCCESS);
    HKEY opened = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, kServer, 0, KEY_READ, &opened), ERROR_SUCCESS);
    const char16_t other[] = u"other";
    EXPECT_EQ(RegSetValueExW(opened, u"", 0, REG_SZ, reinterpret_cast<const BYTE*>(other), sizeof other),
              ERROR_ACCESS_DENIED);
    RegCloseKey(opened);
    std::string after;
    ASSERT_TRUE(marvek::ReadWholeFile(moved / "components.settings", after));
    EXPECT_EQ(after, text);
    EXPECT_EQ(read(HKEY_CLASSES_ROOT, kServer), marvek::Utf8ToUtf16((moved / "libserver.so").string()));
    auto own = marvek::SettingsKey::Open(marvek::SettingsHive::kCurrentUser, u"Software\\Classes\\Corvane.Listed\\CLSID");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->GetString(u""), u"changed");
  }
  // With no list the settings store alone answers.
  const marvek::testing::ScopedEnv none("MARVEK_COMPONENT_LIST", "");
  EXPECT_EQ(read(HKEY_CLASSES_ROOT, kServer), u"(none)");
  EXPECT_EQ(read(HKEY_CLASSES_ROOT, u"Corvane.Listed\\CLSID"), u"changed");
  EXPECT_EQ(read(HKEY_LOCAL_MACHINE, kProgram), u"(none)");
}

TEST_F(RegistryTree, TwoWritingProcessesLeaveAWholeHive) {
  HKEY root = Create(HKEY_CURRENT_USER, u"Software\\Race");
  // The key exists before the fork, and the handle is closed so that each process opens its own
  // inside the lambda.
  RegCloseKey(root);
  constexpr int kValues = 60;
  auto write = [](const char16_t* prefix) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Race", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
    for (int i = 0; i < kValues; ++i) {
      std::u16string name = prefix;
      for (char c : std::to_string(i)) name += static_cast<char16_t>(c);
      const DWORD v = static_cast<DWORD>(i);
      if (RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4) != ERROR_SUCCESS) return false;
    }
    RegCloseKey(key);
    return true;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves with _exit, so it does not go on with the test or run TearDown, which would
  // delete the store under the parent. Its result travels in the exit code, since a failure
  // recorded in the child would not reach the parent.
  if (child == 0) _exit(write(u"child") ? 0 : 1);
  EXPECT_TRUE(write(u"parent"));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Race", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD values = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr, nullptr);
  // The prefixes keep the names apart, "child0" to "child59" and "parent0" to "parent59", so 120
  // values must be there. Had one process written back a hive it read before the other's change,
  // that change would be missing.
  EXPECT_EQ(values, 2u * kValues);
  RegCloseKey(key);
  // The file parses whole: no damaged copy was made.
  EXPECT_FALSE(std::filesystem::exists(marvek::SettingsHiveFile(marvek::SettingsHive::kCurrentUser).string() + ".damaged.1"));
}

}  // namespace
