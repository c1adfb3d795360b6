/*
 * Checks how resource calls choose between the program and a library. A null module handle reads
 * pictures from the current language file, and a handle that names no module fails. LoadLibraryEx
 * is tried with bad paths, bad files and bad flags, each expected to give null and its own error
 * code. The last test puts two language files in force in turn and shows that a window's procedure
 * runs with the texts that were current when the window was made.
 */
#include "platform/ui/ModuleResources.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/CString.h"
#include "platform/core/WinErrors.h"
#include "platform/core/lang/LanguageFile.h"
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
  // The number 20540 was found above under the null handle, so failing here shows that an unknown
  // module is refused rather than answered from the program's resources.
  EXPECT_EQ(LoadBitmap(reinterpret_cast<HINSTANCE>(0x1234), MAKEINTRESOURCE(20540)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(ModuleResources, OnlyALibraryFileWithResourcesOpens) {
  const std::filesystem::path folder = marvek::testing::MakeTempSubdir("module-resources");
  std::ofstream(folder / "notes.so") << "not a library\n";
  // The running test binary is a genuine ELF file that is sure to exist, so the cases using it get
  // past the checks for a missing or malformed file.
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
    // Cleared before each call so that a code left by the previous case cannot pass for this
    // one's; the last two cases expect the same error.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryEx(marvek::Utf8ToUtf16(c.path).c_str(), nullptr, c.flags), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
  }
  EXPECT_FALSE(FreeLibrary(nullptr));
}

// A window made inside a library's scope answers in the library's texts whoever sends to it; a
// program's window sent to from inside the scope answers in the program's.
LRESULT TextOfWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_USER) return DefWindowProc(hwnd, message, wParam, lParam);
  // The message carries a pointer to the sender's string. Text 103 is looked up while the
  // procedure runs, so the answer shows which module's texts are in force at that moment.
  reinterpret_cast<CString*>(lParam)->LoadString(103);
  return 1;
}

TEST(ModuleResources, AWindowKeepsTheTextsOfTheModuleThatMadeIt) {
  std::string error;
  // Both files share this header and differ in the text of number 103 alone.
  const std::string header = "MARVEK-LTK\t1\nlanguage\tENU\nversion\t1\n";
  std::shared_ptr<const marvek::LanguageFile> program = marvek::LanguageFile::Parse(header + "103\tProgram\n", error);
  std::shared_ptr<const marvek::LanguageFile> library = marvek::LanguageFile::Parse(header + "103\tLibrary\n", error);
  ASSERT_TRUE(program && library) << error;
  const auto before = marvek::CurrentLanguageFile();
  marvek::SetCurrentLanguageFile(program);
  WNDCLASS wc{};
  wc.lpfnWndProc = &TextOfWindow;
  wc.lpszClassName = u"ModuleTextWindow";
  RegisterClass(&wc);
  auto make = [] { return CreateWindowEx(0, u"ModuleTextWindow", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr); };
  HWND programs = make();
  HWND libraries = nullptr;
  CString fromLibrary, fromProgram;
  {
    // The scope lasts to the closing brace, so the library's window is made inside it but sent to
    // after it, and the program's window the other way round.
    marvek::ModuleTextsScope scope(library);
    libraries = make();
    SendMessage(programs, WM_USER, 0, reinterpret_cast<LPARAM>(&fromProgram));
  }
  SendMessage(libraries, WM_USER, 0, reinterpret_cast<LPARAM>(&fromLibrary));
  EXPECT_EQ(fromProgram, u"Program");
  EXPECT_EQ(fromLibrary, u"Library");
  DestroyWindow(libraries);
  DestroyWindow(programs);
  marvek::SetCurrentLanguageFile(before);
}

}  // namespace
