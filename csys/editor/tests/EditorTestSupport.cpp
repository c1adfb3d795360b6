// The editor tests' fixture.

#include "csys/editor/tests/EditorTestSupport.h"

#include <sys/wait.h>

#include "platform/com/Activation.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/core/settings/Registry.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/dialogs/Dialog.h"

namespace kartdb_editor_test {

void RegisterServer(const char16_t* progId, const char* library) {
  CLSID clsid{};
  if (SUCCEEDED(::CLSIDFromProgID(progId, &clsid))) return;
  // Unsynced, as nothing here needs it to survive a power cut.
  marvek::NoSyncFileOps noSync;
  marvek::ScopedFileOps scoped(noSync);
  std::string error;
  ASSERT_EQ(marvek::com::RegisterServerLibrary(library, false, &error), S_OK) << error;
}

void RegisterComponent() {
  RegisterServer(u"Corvane.CoordinateSystemDatabase.SevenParameterDatumRecord", MARVEK_CSDB_LIBRARY);
}

void RegisterGridComponent() { RegisterServer(u"Corvane.GridFileWrapper", MARVEK_GRIDS_LIBRARY); }

void ForgetFrameLayout() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Corvane\\KARTDB\\Settings", 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return;
  for (const char16_t* name : {u"Window Pos", u"Column Widths"}) RegDeleteValueW(key, name);
  RegCloseKey(key);
}

std::string Quote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

std::string RegisteredProgramCommand(const std::filesystem::path& program, const std::filesystem::path& folder) {
  const std::filesystem::path bin = program.parent_path();
  const std::string config = "MARVEK_CONFIG_DIR=" + Quote(folder / "config");
  int status = 0;
  const std::string output =
      marvek::testing::RunCommand("env " + config + " ASAN_OPTIONS=detect_leaks=0 " + Quote(bin / "ComRegister") + " " +
                                      Quote(bin / "liboutside_csdb.so") + " " + Quote(bin / "liboutside_grids.so"),
                                  status);
  EXPECT_EQ(ExitCode(status), 0) << output;
  return "cd " + Quote(bin) + " && env " + config + " " + Quote(program);
}

EditorTest::EditorTest() : before_(marvek::CurrentLanguageFile()), layoutsBefore_(marvek::ui::DialogResources()) {
  std::string error;
  file_ = marvek::LanguageFile::Load(MARVEK_KARTDB_LANGUAGE_FILE, error);
  EXPECT_TRUE(file_) << MARVEK_KARTDB_LANGUAGE_FILE << ": " << error;
  marvek::SetCurrentLanguageFile(file_);
  marvek::ui::SetDialogResources(file_.get());
  scopedServices_ = std::make_unique<marvek::ScopedAppServices>(services);
  marvek::ui::SetBeepObserver([this](UINT) { ++beeps; });
  // The editor's desktop screen.
  marvek::ui::SetScreenSize(1024, 768);
}

EditorTest::~EditorTest() {
  marvek::ui::SetScreenSize(320, 240);
  marvek::ui::SetBeepObserver(nullptr);
  scopedServices_.reset();
  marvek::ui::SetDialogResources(layoutsBefore_);
  marvek::SetCurrentLanguageFile(before_);
}

std::vector<CString> EditorTest::BoxTexts() const {
  std::vector<CString> texts;
  for (const auto& m : services.messages()) texts.push_back(m.text);
  return texts;
}

}  // namespace kartdb_editor_test
