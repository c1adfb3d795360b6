// The data root: the typed path's data-folder suffix, the profile, the geodata folders, the
// data-root dialog's refusals and folder creation, and the work-order guard.

#include "app/shell/folders/DataRoot.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/util/AppBasics.h"
#include "app/shell/folders/RootDataFolderDlg.h"
#include "app/shell/services/FSApp.h"
#include "app/shell/services/tests/ShellTestDoubles.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/dialogs/FileDialog.h"

namespace marvek::shell::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Turns a file-system path into the program's string type so that it can be compared with the
// folders the code returns.
CString Native(const std::filesystem::path& path) { return CString::FromUtf8(path.string()); }

// Runs the dialogs with a scripted driver and recording hooks in place of the real ones. Each test
// gets its own application object and data-root scope, so it starts without a data root.
class DataRootTest : public marvek::testing::DialogTest {
 protected:
  // Builds the expected message from the same resource and path as the dialog does, so the tests
  // do not depend on the wording.
  CString Formatted(unsigned id, const CString& path) {
    CString text;
    text.Format(LoadResString(id).GetString(), path.GetString());
    return text;
  }
  // Runs the dialog with `typed` in the path field, pressing Enter once per answer given.
  INT_PTR RunWithPath(CRootDataFolderPath& dialog, const CString& typed, std::vector<int> answers, int enters) {
    // The step is only queued here and runs once RunDialog has the dialog open.
    driver.Then([typed, enters](ui::DialogDriver& d) {
      ::SetWindowText(d.Control(CRootDataFolderPath::kPathId), typed.GetString());
      for (int i = 0; i < enters; ++i) d.Press(VK_RETURN);
      // A refused Enter leaves the dialog open, and Escape then ends it with IDCANCEL; after an
      // accepted one the window is gone and the step does nothing more. The return value therefore
      // tells whether OK was accepted.
      if (::IsWindow(d.Dialog()) && d.Control(CRootDataFolderPath::kPathId)) d.Press(VK_ESCAPE);
    });
    // The answers must be queued before the dialog runs, because its message boxes open inside
    // RunDialog.
    driver.AnswerMessageBoxes(std::move(answers));
    return RunDialog(dialog);
  }

  // Member order matters: `hooks` must exist before the scope that installs it, and the scope is
  // destroyed first.
  ScopedDataRoot dataRoot;
  RecordingShellHooks hooks;
  ScopedShellHooks m_installedHooks{hooks};
  CFSApp app;
  const std::filesystem::path temp = marvek::testing::MakeTempSubdir("data-root");
};

TEST_F(DataRootTest, TypedPathAlwaysEndsInTheDataFolder) {
  struct Case {
    const char16_t* typed;
    const char16_t* root;
  } cases[] = {
      {u"/jobs", u"/jobs/Marvek Data/"},
      {u"/jobs/", u"/jobs/Marvek Data/"},
      {u"/jobs/Marvek Data", u"/jobs/Marvek Data/"},
      {u"/jobs/marvek data/", u"/jobs/marvek data/"},  // the name ignoring case
      {u"/jobs/Old Marvek Data", u"/jobs/Old Marvek Data/Marvek Data/"},  // a whole folder name only
  };
  // The typed path is printed on failure, since the cases share one line.
  for (const Case& c : cases) EXPECT_EQ(DataRootFromTypedPath(c.typed), CString(c.root)) << CString(c.typed).ToUtf8();
}

// One call has to reach three places: the application object, the profile and the published folder
// that other code reads.
TEST_F(DataRootTest, SettingTheDataRootWritesTheProfileAndPublishesIt) {
  EXPECT_TRUE(ReadProfileDataRoot().IsEmpty());
  app.SetDataRootFolder(u"/data/Sites/");
  EXPECT_EQ(app.GetDataRootFolder(), CString(u"/data/Sites/"));
  EXPECT_EQ(ReadProfileDataRoot(), CString(u"/data/Sites/"));
  EXPECT_EQ(PublishedDataRootFolder(), CString(u"/data/Sites/"));
}

// The first two checks need an application without a data root; setting one switches the result
// from the common folder to the one beside the data root.
TEST_F(DataRootTest, GeoDataFolderLiesBesideTheDataRootOrInTheUserDataFolder) {
  EXPECT_EQ(GetGeoDataFolder(), GetCommonGeoDataFolder());
  EXPECT_EQ(GetCommonGeoDataFolder(), Native(UserDataFolder()) + u"/Corvane/Geodata/");
  app.SetDataRootFolder(u"/data/Sites/");
  EXPECT_EQ(GetGeoDataFolder(), CString(u"/data/Corvane GeoData/"));
  app.SetDataRootFolder(u"/Sites/");  // no parent after the first character
  EXPECT_TRUE(GetGeoDataFolder().IsEmpty());
}

// The four dialogs share one application and one growing list of message boxes, so the blocks
// depend on their order: the folder made in the third is the one the fourth opens on.
TEST_F(DataRootTest, DialogRefusesAnEmptyPathAndAsksBeforeMakingTheFolder) {
  const CString typed = Native(temp / "Jobs");
  const CString root = typed + u"/Marvek Data/";
  {
    CRootDataFolderPath dialog;
    // Empty: text 5795. Then the new folder is asked about, No stays in the dialog.
    EXPECT_EQ(RunWithPath(dialog, u"", {IDOK}, 1), IDCANCEL);
    EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(5795)));
  }
  {
    CRootDataFolderPath dialog;
    EXPECT_EQ(RunWithPath(dialog, typed, {IDNO}, 1), IDCANCEL);
    // The list still holds the box of the block before, so only its last entry belongs to this
    // run.
    EXPECT_EQ(driver.messageBoxTexts().back(), Formatted(5797, root));
    EXPECT_FALSE(FolderExists(root));
    EXPECT_TRUE(app.GetDataRootFolder().IsEmpty());
  }
  {
    CRootDataFolderPath dialog;
    // Neither "Jobs" nor the data folder below it exists yet, so this also covers making a missing
    // parent.
    EXPECT_EQ(RunWithPath(dialog, typed, {IDYES}, 1), IDOK);
    EXPECT_TRUE(FolderExists(root));
    EXPECT_TRUE(dialog.m_createdNewFolder);
    EXPECT_EQ(app.GetDataRootFolder(), root);
    EXPECT_EQ(ReadProfileDataRoot(), root);
  }
  {
    CRootDataFolderPath dialog;  // opens on the data root; an existing folder is taken at once
    // The count before the run is kept to show that an existing folder brings up no further box.
    const std::size_t boxes = driver.messageBoxTexts().size();
    CString shown;
    // No path is typed here: the field is read as the dialog filled it, then accepted.
    driver.Then([&shown](ui::DialogDriver& d) {
      shown = d.Text(CRootDataFolderPath::kPathId);
      d.Press(VK_RETURN);
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_EQ(shown, root);
    // The flag belongs to one dialog object and does not carry over from the one that made the
    // folder.
    EXPECT_FALSE(dialog.m_createdNewFolder);
    EXPECT_EQ(driver.messageBoxTexts().size(), boxes);
  }
}

TEST_F(DataRootTest, AFolderThatCannotBeMadeIsReportedAndTheDialogStays) {
  // A plain file stands where a parent folder is needed, so making the tree has to fail. The
  // temporary stream closes at the end of the statement, which puts the file on disk before the
  // dialog runs.
  std::ofstream(temp / "plain") << "a file, not a folder";
  const CString typed = Native(temp / "plain" / "Jobs");
  CRootDataFolderPath dialog;
  // Yes agrees to making the folder and OK closes the failure box; Escape then ends the dialog
  // that stayed open.
  EXPECT_EQ(RunWithPath(dialog, typed, {IDYES, IDOK}, 1), IDCANCEL);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(Formatted(5797, typed + u"/Marvek Data/"),
                                                    Formatted(5798, typed + u"/Marvek Data/")));
  EXPECT_TRUE(app.GetDataRootFolder().IsEmpty());
}

// The rows of the open save dialog's list.
std::vector<CString> ListedEntries(const ui::DialogDriver& d) {
  HWND list = d.Control(CFileDialog::kEntries);
  std::vector<CString> rows;
  const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // LB_GETTEXT is told no buffer size, so a row must fit in 511 characters and its terminator.
    char16_t buffer[512] = {};
    ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer));
    rows.emplace_back(buffer);
  }
  return rows;
}

// Four queued steps run in turn: type a path and press Browse, look at the save dialog, close it,
// then read the path field of the first dialog. The cancelled case opens the sub-folder first,
// which shows that the folder reached is dropped and the typed path stays without a final
// separator.
TEST_F(DataRootTest, BrowseTakesTheFolderTheSaveDialogWasInOnOk) {
  const std::filesystem::path jobs = temp / "browse";
  std::filesystem::create_directories(jobs / "card");
  std::ofstream(jobs / "notes.txt") << "a file the folder list leaves out";
  const CString typed = Native(jobs);
  struct Case {
    const char* name;
    bool openCard;  // the sub-folder opened from the list
    bool ok;
    CString path;   // in the path field afterwards
  } cases[] = {
      {"cancelled", true, false, typed},
      {"OK in the folder it opened in", false, true, typed + u"/"},
      {"OK in a sub-folder", true, true, typed + u"/card/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRootDataFolderPath dialog;
    CString name, after;
    std::vector<CString> rows;
    // Capturing by reference is enough because the steps run inside RunDialog below, within the
    // same pass of the loop.
    driver.Then([&](ui::DialogDriver& d) {
            ::SetWindowText(d.Control(CRootDataFolderPath::kPathId), typed.GetString());
            d.Tap(CRootDataFolderPath::kBrowseId);
          })
        .Then([&](ui::DialogDriver& d) {
          name = d.Text(CFileDialog::kFileName);
          rows = ListedEntries(d);
          // Without opening the sub-folder, the save dialog stays in the folder it started in.
          if (!c.openCard) return;
          ::SendMessage(d.Control(CFileDialog::kEntries), LB_SETCURSEL, 1, 0);  // [card]
          ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(CFileDialog::kEntries, LBN_DBLCLK), 0);
        })
        .Then([&](ui::DialogDriver& d) { d.Tap(c.ok ? IDOK : IDCANCEL); })
        .Then([&](ui::DialogDriver& d) {
          after = d.Text(CRootDataFolderPath::kPathId);
          // The first dialog is left with Escape in every case, so it returns IDCANCEL even when
          // browsing ended with OK.
          d.Press(VK_ESCAPE);
        });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    EXPECT_EQ(name, u"Select Folder");
    // The text file is missing from the rows, and "[card]" is row 1, the index the step above
    // selects.
    EXPECT_THAT(rows, ElementsAre(u"[..]", u"[card]"));
    EXPECT_EQ(after, c.path);
  }
  // Browsing asks nothing and makes no folder; that is left to the dialog's OK.
  EXPECT_THAT(driver.messageBoxTexts(), IsEmpty());
}

// Checks only that a picture could be saved, not what it shows.
TEST_F(DataRootTest, DataRootDialogScreenshot) {
  ui::SetTestFontMode(false);
  app.SetDataRootFolder(u"/home/operator/Documents/Marvek Data/");
  CRootDataFolderPath dialog;
  driver.Then([](ui::DialogDriver& d) {
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    // The environment variable chooses where the picture goes; without it the temporary folder is
    // used.
    const auto path = (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "data-root.png";
    EXPECT_TRUE(d.Screenshot(path));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

TEST_F(DataRootTest, WorkOrderGuardShowsOrAsksWithoutAWorkOrder) {
  RecordingAppServices boxes;
  // From here to the end of the test, message boxes go to `boxes`, which records their type as
  // well.
  ScopedAppServices use(boxes);
  // No answer is queued because this text offers no choice.
  EXPECT_FALSE(EnsureWorkOrderOpen(5058));
  boxes.Answer(IDNO);
  EXPECT_FALSE(EnsureWorkOrderOpen(6000));
  boxes.Answer(IDYES);
  EXPECT_FALSE(EnsureWorkOrderOpen(6000));  // the menu opened no work order
  // Stops the test here if the count is wrong, as the checks below index into the list.
  ASSERT_EQ(boxes.messages().size(), 3u);
  EXPECT_EQ(boxes.messages()[0].type, static_cast<unsigned>(MB_OK));
  EXPECT_EQ(boxes.messages()[1].type, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));
}

TEST_F(DataRootTest, MemoryCardFolderIsTheChosenCardAndTheName) {
  EXPECT_TRUE(GetMemoryCardFolder(u"Road 4").IsEmpty());
  hooks.memoryCard = u"/media/card";
  // The card path has no final separator, so the result shows one being added on both sides of the
  // name.
  EXPECT_EQ(GetMemoryCardFolder(u"Road 4"), CString(u"/media/card/Road 4/"));
}

}  // namespace
}  // namespace marvek::shell::testing
