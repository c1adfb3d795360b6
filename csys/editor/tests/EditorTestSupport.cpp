// The editor tests' fixture.

#include "csys/editor/tests/EditorTestSupport.h"

#include <string>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/com/Activation.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/core/settings/Registry.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/dialogs/Dialog.h"

namespace kartdb_editor_test {

// Prepares the surroundings of the editor's tests: component registration, the shell command that
// starts a program, kept screenshots, and the fixture. Registration is skipped when the ProgID
// already resolves to a class, so it can be asked for repeatedly. The fixture's constructor
// replaces state shared by the whole process, such as the language file, the dialog layouts and
// the application services, and its destructor undoes this, so two fixtures must not overlap.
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
  // No key means that no layout was saved, so there is nothing to forget.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Corvane\\KARTDB\\Settings", 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return;
  // The result is ignored, since a value that is not there is as good as deleted.
  for (const char16_t* name : {u"Window Pos", u"Column Widths"}) RegDeleteValueW(key, name);
  RegCloseKey(key);
}

std::string Quote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Takes a wait status: a normal exit with 3 gives 3, and an end by a signal gives -1, which no
// exit code can be.
int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

ProgramScreenshots::ProgramScreenshots(const std::filesystem::path& under, std::string name)
    : folder_(under / "screenshots"), name_(std::move(name)) {
  std::error_code error;
  // Pictures of an earlier run must not be taken for this one's. A missing folder is no error.
  std::filesystem::remove_all(folder_, error);
  std::filesystem::create_directories(folder_);
}

void ProgramScreenshots::KeepForALook() const {
  namespace fs = std::filesystem;
  // Only a look: a failure here changes nothing that a case checks.
  const fs::path look = marvek::testing::BinaryDir() / name_;
  std::error_code error;
  fs::create_directories(look, error);
  // The process id keeps test processes that run side by side from writing the same partial file.
  const std::string part = "." + std::to_string(::getpid()) + ".part";
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
    const fs::path name = entry.path().filename();
    const fs::path staged = look / (name.string() + part);
    // Copied under the partial name and then renamed in the same folder, so a viewer never opens
    // half a picture.
    if (fs::copy_file(entry.path(), staged, fs::copy_options::overwrite_existing, error))
      fs::rename(staged, look / name, error);
    // Clears up after a failed copy or rename. After a successful rename there is nothing left to
    // remove.
    fs::remove(staged, error);
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(look, error)) {
    const fs::path name = entry.path().filename();
    // Drops pictures that this run did not make. Partial files end in ".part" and so are left to
    // their own process.
    if (name.extension() == ".png" && !fs::exists(folder_ / name, error)) fs::remove(entry.path(), error);
  }
}

std::string ProgramCommand(const std::filesystem::path& program, const std::filesystem::path& folder) {
  return "cd " + Quote(program.parent_path()) + " && env -u MARVEK_COMPONENT_LIST MARVEK_CONFIG_DIR=" + Quote(folder / "config") + " " + Quote(program);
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
  // A fixed size, not one saved by the constructor.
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
