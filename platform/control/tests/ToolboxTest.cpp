/*
 * Feeds LoadToolboxBitmap a series of ToolboxBitmap32 values that must all give a null bitmap.
 * WriteValue stores each text in the registry under one test class, and the loader is then asked
 * for that class. The key is deleted before the first check and after the last.
 */
#include "platform/control/Toolbox.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/CString.h"
#include "platform/core/settings/Registry.h"
#include "platform/testing/TestSupport.h"

namespace {

// A class of no library, whose ToolboxBitmap32 value each case writes.
const CLSID kClass = {0x5E1C0B7A, 0x29D4, 0x4F61, {0x9A, 0x3C, 0x71, 0x0D, 0x2E, 0x84, 0xB6, 0x15}};
// Has to spell the same class id as kClass; otherwise the loader would find no value and every
// case would pass untested.
constexpr char16_t kKey[] = u"CLSID\\{5E1C0B7A-29D4-4F61-9A3C-710D2E84B615}";

void WriteValue(const std::u16string& value) {
  HKEY key = nullptr;
  const std::u16string name = std::u16string(kKey) + u"\\ToolboxBitmap32";
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The null name selects the key's default value. The size is in bytes and includes the
  // terminator, so an empty text writes 2.
  ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST(ToolboxBitmap, NoPictureWithoutAReadableValueLibraryAndBitmap) {
  RegDeleteTreeW(HKEY_CLASSES_ROOT, kKey);
  EXPECT_EQ(marvek::control::LoadToolboxBitmap(kClass), nullptr) << "no value";

  const std::filesystem::path folder = marvek::testing::MakeTempSubdir("toolbox");
  const std::string text = (folder / "notes.so").string();
  std::ofstream(text) << "not a library\n";
  // The test program itself is a library file without resources.
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  // The texts run from malformed ones, through a number too large for 16 bits, to well-formed ones
  // whose library or bitmap does not exist.
  const std::string cases[] = {
      "",
      "no-comma",
      ", 1",
      program + ",",
      program + ", x",
      program + ", 70000",
      program + ", 1 2",
      (folder / "missing.so").string() + ", 1",
      text + ", 1",
      program + ", 1",
  };
  for (const std::string& value : cases) {
    SCOPED_TRACE(value);
    WriteValue(marvek::Utf8ToUtf16(value));
    EXPECT_EQ(marvek::control::LoadToolboxBitmap(kClass), nullptr);
  }
  RegDeleteTreeW(HKEY_CLASSES_ROOT, kKey);
}

}  // namespace
