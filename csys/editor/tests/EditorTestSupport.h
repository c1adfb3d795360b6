#pragma once
// What the editor's tests share: the window system headless with the coordinate-system programs'
// texts and layouts, message boxes recorded instead of shown, and beeps heard.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/app/AppServices.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/UiTest.h"

namespace marvek {
class LanguageFile;
}

namespace kartdb_editor_test {

// Registers a server library unless its ProgID is registered; a test failure when it cannot be.
void RegisterServer(const char16_t* progId, const char* library);
// The database component's server library.
void RegisterComponent();
// The grid component's server library (the grid-file wrapper and the grid generators).
void RegisterGridComponent();

// Removes the layout the editor's frame keeps in the user's settings (its window's placement and
// its columns' widths). The program's cases and the editors they start share those settings: a
// case that places or taps by the default full-screen window starts from it and leaves none.
void ForgetFrameLayout();

// A path quoted for the shell.
std::string Quote(const std::filesystem::path& path);
// A finished command's exit code; -1 when it did not exit.
int ExitCode(int status);
// The command that starts the built `program` in its own folder (where its system database lies)
// with a configuration folder under `folder`; nothing is registered: the program finds the
// database and grid components through the component list beside it.
std::string ProgramCommand(const std::filesystem::path& program, const std::filesystem::path& folder);

// The pictures of a program case: written in a folder of this test process (`under`/screenshots,
// emptied first), so that copies of the test program running at once never clear or overwrite
// each other's; KeepForALook then leaves them in the build folder's `name` (each file replaced
// whole, the pictures of an earlier run that this one did not take removed).
class ProgramScreenshots {
 public:
  ProgramScreenshots(const std::filesystem::path& under, std::string name);
  const std::filesystem::path& Folder() const { return folder_; }
  void KeepForALook() const;

 private:
  std::filesystem::path folder_;
  std::string name_;
};

class EditorTest : public marvek::testing::UiTest {
 protected:
  EditorTest();
  ~EditorTest() override;

  // The texts of the boxes shown so far.
  std::vector<CString> BoxTexts() const;

  marvek::RecordingAppServices services;
  int beeps = 0;

 private:
  std::shared_ptr<const marvek::LanguageFile> before_;
  const marvek::LanguageFile* layoutsBefore_ = nullptr;
  std::shared_ptr<const marvek::LanguageFile> file_;
  std::unique_ptr<marvek::ScopedAppServices> scopedServices_;
};

}  // namespace kartdb_editor_test
