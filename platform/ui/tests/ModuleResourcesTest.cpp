#include "platform/ui/ModuleResources.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/CString.h"
#include "platform/core/WinErrors.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/WinGdi.h"

namespace {

// The program's resources are its language file: the null module handle.
TEST(ModuleResources, TheProgramsPicturesComeFromItsLanguageFile) {
  marvek::testing::ScopedLanguageFile texts;
  HBITMAP enter = LoadBitmap(nullptr, MAKEINTRESOURCE(20540));
  ASSERT_NE(enter, nullptr);
  DeleteObject(enter);
  HICON icon = LoadIcon(nullptr, u"IDB_KEY_ENTER");
  EXPECT_NE(icon, nullptr) << "by name";
  DeleteObject(icon);
  EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(1)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(LoadBitmap(reinterpret_cast<HINSTANCE>(0x1234), MAKEINTRESOURCE(20540)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(ModuleResources, OnlyALibraryFileWithResourcesOpens) {
  const std::filesystem::path folder = marvek::testing::MakeTempSubdir("module-resources");
  std::ofstream(folder / "notes.so") << "not a library\n";
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  struct Case {
    std::string path;
    DWORD flags;
    LONG error;
  };
  const Case cases[] = {
      {(folder / "missing.so").string(), LOAD_LIBRARY_AS_DATAFILE, ERROR_FILE_NOT_FOUND},
      {(folder / "notes.so").string(), LOAD_LIBRARY_AS_DATAFILE, ERROR_BAD_EXE_FORMAT},
      {program, LOAD_LIBRARY_AS_IMAGE_RESOURCE, ERROR_RESOURCE_DATA_NOT_FOUND},  // an ELF file without them
      {program, 0, ERROR_INVALID_PARAMETER},  // the library would be run: not here
      {program, LOAD_LIBRARY_AS_DATAFILE | 0x8, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.flags));
    SetLastError(0);
    EXPECT_EQ(LoadLibraryEx(marvek::Utf8ToUtf16(c.path).c_str(), nullptr, c.flags), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
  }
  EXPECT_FALSE(FreeLibrary(nullptr));
}

}  // namespace
