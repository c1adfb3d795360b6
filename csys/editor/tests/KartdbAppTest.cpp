// The editor program's command line, its registration and the runs without a window.

#include <gmock/gmock.h>

#include "csys/database/AppManager.h"
#include "csys/editor/program/AboutDialog.h"
#include "csys/editor/program/KartdbApp.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/program/OptionsSheet.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "platform/core/settings/Registry.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/FileDialog.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;
using kartdb_editor::ParseKartdbCommandLine;

std::u16string DefaultValue(const std::u16string& subKey) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return u"<none>";
  char16_t buffer[300] = {};
  // The registry call takes this size in bytes, not characters, so it starts at 600 for 300 UTF-16
  // units and is overwritten with the size of the data.
  DWORD size = sizeof(buffer);
  DWORD type = 0;
  RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return buffer;
}

TEST(KartdbCommandLineTest, FlagsAreReadIgnoringCaseWithEitherLeader) {
  struct Case {
    std::vector<std::string> arguments;
    bool setup, upgrade, automation;
    const char16_t* data;
    const char16_t* file;
    bool error;
  };
  // Either "/" or "-" starts a flag, and a word without one, such as "SETUP", is the file. A
  // second file sets the error but leaves the first in place. "/Embedding" counts as automation,
  // "/DATA=" leaves the directory empty without an error, and "/p" and "-dde" leave no trace in
  // the result. Flags may also follow the file, as "/UPGRADE" does.
  const Case cases[] = {
      {{"/setup", "new.csd"}, true, false, false, u"", u"new.csd", false},
      {{"-UPGRADE", "old.csd"}, false, true, false, u"", u"old.csd", false},
      {{"/Data=/srv/geodata"}, false, false, false, u"/srv/geodata", u"", false},
      {{"-Automation"}, false, false, true, u"", u"", false},
      {{"/Embedding"}, false, false, true, u"", u"", false},
      {{"a.csd", "b.csd"}, false, false, false, u"", u"a.csd", true},
      {{"/srv/sites/site.csd", "/UPGRADE"}, false, true, false, u"", u"/srv/sites/site.csd", false},
      {{"SETUP"}, false, false, false, u"", u"SETUP", false},
      {{"/DATA="}, false, false, false, u"", u"", false},
      {{"/p", "-dde", "/srv/a.csd"}, false, false, false, u"", u"/srv/a.csd", false},
  };
  for (const Case& c : cases) {
    // The first argument labels a failure, so every row needs at least one.
    SCOPED_TRACE(c.arguments.front());
    const KartdbCommandLine command = ParseKartdbCommandLine(c.arguments);
    EXPECT_EQ(command.setup, c.setup);
    EXPECT_EQ(command.upgrade, c.upgrade);
    EXPECT_EQ(command.automation, c.automation);
    EXPECT_EQ(command.dataDirectory, c.data);
    EXPECT_EQ(command.file, c.file);
    // Only the presence of an error is compared; its wording may change freely.
    EXPECT_EQ(!command.error.empty(), c.error);
  }
}

TEST(AboutVersionTest, VersionsShowTheirFirstTwoPartsAndTheRestWhenSet) {
  struct Case {
    const char* version;
    const char16_t* shown;
  };
  for (const Case& c : {Case{"2.3.0.0", u"2.03"}, Case{"31.6.1.2", u"31.06  (1.02)"}, Case{nullptr, u"?"},
                        Case{"seven", u"?"}}) {
    SCOPED_TRACE(c.version ? c.version : "none");
    EXPECT_EQ(CAboutDlg::FormatVersion(c.version), c.shown);
  }
}

class KartdbAppTest : public EditorTest {};

// Registers the class for a made-up program path, then reads back the keys that lead from ProgID
// to class id and back again. CurVer must link the unversioned ProgID to the versioned one.
TEST_F(KartdbAppTest, TheEditorsClassIsRegisteredUnderItsProgIdsAndClassId) {
  ASSERT_TRUE(kartdb_editor::RegisterEditorClass(CString(u"/opt/kartdb/KartdbEdit")));
  const std::u16string clsid = kartdb_editor::kEditorClsid;
  const std::pair<std::u16string, std::u16string> rows[] = {
      {u"Corvane.KARTDB.1", u"Kartdb Manager"},
      {u"Corvane.KARTDB.1\\CLSID", clsid},
      {u"Corvane.KARTDB.1\\DefaultIcon", u"/opt/kartdb/KartdbEdit,0"},
      {u"Corvane.KARTDBEditor\\CurVer", u"Corvane.KARTDBEditor.2"},
      {u"Corvane.KARTDBEditor", u"Kartdb Manager"},
      {u"Corvane.KARTDBEditor.2\\CLSID", clsid},
      {u"CLSID\\" + clsid + u"\\LocalServer32", u"/opt/kartdb/KartdbEdit"},
      {u"CLSID\\" + clsid + u"\\ProgID", u"Corvane.KARTDBEditor.2"},
      {u"CLSID\\" + clsid + u"\\Version", u"2.0"},
      {u"CLSID\\" + clsid + u"\\VersionIndependentProgID", u"Corvane.KARTDBEditor"},
  };
  for (const auto& [key, value] : rows) EXPECT_EQ(DefaultValue(key), value) << marvek::Utf16ToUtf8(key);
  // Each tree is removed with its subkeys, so later tests do not find this registration. The last
  // call names the editor's own class id, which leaves the rest of CLSID alone.
  RegDeleteTreeW(HKEY_CLASSES_ROOT, u"Corvane.KARTDB.1");
  RegDeleteTreeW(HKEY_CLASSES_ROOT, u"Corvane.KARTDBEditor");
  RegDeleteTreeW(HKEY_CLASSES_ROOT, u"Corvane.KARTDBEditor.2");
  RegDeleteTreeW(HKEY_CLASSES_ROOT, (u"CLSID\\" + clsid).c_str());
}

TEST_F(KartdbAppTest, TheResourceDirectoryFlagNeedsAnExistingFolder) {
  const std::filesystem::path folder = marvek::testing::MakeTempSubdir("kartdb-data");
  const std::filesystem::path file = marvek::testing::WriteFile(folder / "plain.txt", "x");
  const CString before = GetAppManager().GetResourceDirectory();
  struct Case {
    std::filesystem::path path;
    int exitCode;
    unsigned text;
  };
  // A missing path and a plain file end with different exit codes, 2 and 20, and different
  // messages. An existing folder gives -1, and its text of 0 marks that no message is to be
  // compared.
  for (const Case& c : {Case{folder / "missing", 2, kartdb_editor::kTextNoDirectory},
                        Case{file, 20, kartdb_editor::kTextNotADirectory}, Case{folder, -1, 0}}) {
    SCOPED_TRACE(c.path.string());
    // Each failing row expects exactly one box, so those of the row before must not linger.
    services.Clear();
    KartdbCommandLine command;
    command.dataDirectory = CString(marvek::Utf8ToUtf16(c.path.string()).c_str());
    CKARTDBDoc2 document;
    EXPECT_EQ(kartdb_editor::ProcessCommandLine(command, document), c.exitCode);
    if (c.text) {
      CString text;
      text.LoadString(c.text);
      EXPECT_THAT(BoxTexts(), ElementsAre(text));
    } else {
      EXPECT_EQ(GetAppManager().GetResourceDirectory(), command.dataDirectory);
    }
  }
  // The directory is held by the shared application manager and would otherwise carry over into
  // later tests.
  GetAppManager().SetResourceDirectory(before);
}

// The driver's steps run while DoModal is open. Trying to leave the directory page for page 1 must
// fail for a missing path and for a plain file, and succeed for a real folder. Only then can the
// units on the second page be set and everything be stored with OK.
TEST_F(KartdbAppTest, TheOptionsKeepTheDirectoryPageUntilItNamesAFolderAndWriteTheUnits) {
  using marvek::ui::DialogDriver;
  const std::filesystem::path folder = marvek::testing::MakeTempSubdir("kartdb-options");
  const std::filesystem::path file = marvek::testing::WriteFile(folder / "plain.txt", "x");
  CKARTDBAppManager& settings = GetAppManager();
  const CString before = settings.GetResourceDirectory();
  const int32_t distanceBefore = settings.DistanceConverter().GetUnits();
  const int32_t angleBefore = settings.AngleConverter().GetUnits();
  CToolsOptionsSheet sheet(nullptr);
  std::vector<int> focus;
  // Starts as true so that the check below fails if the step that reads the control never runs.
  bool degreesFormat = true;
  DialogDriver driver;
  auto typeFolder = [](const std::filesystem::path& path) {
    // The path is captured by copy because the step runs later, inside DoModal, when the temporary
    // passed in is gone.
    return [path](DialogDriver& d) {
      ::SetWindowText(d.Control(CEditDirectoryOptions::kDirectory), marvek::Utf8ToUtf16(path.string()).c_str());
    };
  };
  driver.Then(typeFolder(folder / "missing"))
      .Then([&](DialogDriver&) { sheet.SetActivePage(1); })
      .Then([&](DialogDriver& d) { focus.push_back(d.FocusId()); })
      .Then(typeFolder(file))
      .Then([&](DialogDriver&) { sheet.SetActivePage(1); })
      .Then([&](DialogDriver& d) { focus.push_back(d.FocusId()); })
      .Then(typeFolder(folder))
      .Then([&](DialogDriver&) { sheet.SetActivePage(1); })
      .Then([&](DialogDriver& d) {
        ::SendMessage(d.Control(CToolsOptionsUnits::kDistance), CB_SETCURSEL, 1, 0);  // feet
        ::SendMessage(d.Control(CToolsOptionsUnits::kAngle), CB_SETCURSEL, 1, 0);     // grads
        // CB_SETCURSEL does not make a combo box notify its parent, so the selection change is
        // sent by hand. Without it the page would not hear of the new angle unit.
        CWnd::FromHandle(::GetParent(d.Control(CToolsOptionsUnits::kAngle)))
            ->SendMessage(WM_COMMAND, MAKEWPARAM(CToolsOptionsUnits::kAngle, CBN_SELCHANGE), 0);
      })
      .Then([&](DialogDriver& d) {
        degreesFormat = d.Enabled(CToolsOptionsUnits::kFirstAngleFormat);
        d.Tap(IDOK);
      });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  CString missing, notFolder;
  missing.LoadString(kartdb_editor::kTextNoDirectory);
  notFolder.LoadString(kartdb_editor::kTextNotADirectory);
  // Exactly two boxes in this order also proves that the valid folder raised none.
  EXPECT_THAT(BoxTexts(), ElementsAre(missing, notFolder));
  // After each refusal the focus must be back on the directory field, ready for correction.
  EXPECT_THAT(focus, ElementsAre(CEditDirectoryOptions::kDirectory, CEditDirectoryOptions::kDirectory));
  EXPECT_FALSE(degreesFormat) << "grads have no degrees format";
  EXPECT_EQ(settings.GetResourceDirectory(), CString(marvek::Utf8ToUtf16(folder.string()).c_str()));
  EXPECT_EQ(settings.DistanceConverter().GetUnits(), 1);
  // List position and stored unit are different numbers for angles: grads sit at index 1 but are
  // stored as 3. For distances, index 1 is also stored as 1.
  EXPECT_EQ(settings.AngleConverter().GetUnits(), 3);
  settings.SetResourceDirectory(before);
  settings.SetDistanceUnits(distanceBefore, false);
  settings.SetAngleUnits(angleBefore, false);
}

// The Options sheet telling whether a page marked itself modified (it shows no Apply button).
class ChangesSeenSheet : public CToolsOptionsSheet {
 public:
  ChangesSeenSheet() : CToolsOptionsSheet(nullptr) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Pages send PSM_CHANGED with their own window handle in wParam, so a null one is not counted.
    // The message still goes on to the base class.
    if (message == PSM_CHANGED && wParam) ++changes;
    return CToolsOptionsSheet::WindowProc(message, wParam, lParam);
  }
  // Never reset, so a test compares the counts before and after an action.
  int changes = 0;
};

TEST_F(KartdbAppTest, TheOptionsBrowseForTheDirectoryFromTheCurrentFolder) {
  using marvek::ui::DialogDriver;
  namespace fs = std::filesystem;
  const fs::path folder = marvek::testing::MakeTempSubdir("kartdb-browse");
  fs::create_directories(folder / "grids");
  marvek::testing::WriteFile(folder / "grids" / "world.GGF", "x");
  const auto text = [](const fs::path& path) { return CString(marvek::Utf8ToUtf16(path.string()).c_str()); };
  // The picker starts in the current folder.
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  // The current folder belongs to the whole process, so the destructor puts it back however the
  // test is left.
  struct BackTo {
    fs::path folder;
    ~BackTo() { fs::current_path(folder); }
  } backTo{before};
  CKARTDBAppManager& settings = GetAppManager();
  const CString directoryBefore = settings.GetResourceDirectory();
  ChangesSeenSheet sheet;
  CString title, label, ok, shownAtStart, shownInside, chosen;
  int changesAtStart = -1, changes = 0;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
          // The count is taken before browsing, so changes reported while the sheet was opening
          // are not credited to the picker.
          changesAtStart = sheet.changes;
          d.Tap(CEditDirectoryOptions::kBrowse);
        })
      .Then([&](DialogDriver& d) {
        // Tapping Browse has opened the picker, so this step and the next act on it rather than on
        // the options sheet.
        title = CWnd::FromHandle(d.Dialog())->GetWindowText();
        label = d.Text(CFileDialog::kFileNameLabel);
        shownAtStart = d.Text(CFolderDialog::kFolderShown);
        // Folders are listed in square brackets, and a start index of -1 searches the list from
        // its top. Selecting a row by message sends no notification, so the double-click that
        // enters the folder is sent separately.
        const int row = static_cast<int>(::SendMessage(d.Control(CFileDialog::kEntries), LB_FINDSTRINGEXACT,
                                                       static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"[grids]")));
        ::SendMessage(d.Control(CFileDialog::kEntries), LB_SETCURSEL, row, 0);
        ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(CFileDialog::kEntries, LBN_DBLCLK), 0);
      })
      .Then([&](DialogDriver& d) {
        shownInside = d.Text(CFolderDialog::kFolderShown);
        ok = d.Text(IDOK);
        d.Tap(IDOK);
      })
      .Then([&](DialogDriver& d) {
        // With the picker closed, the driver is back on the options sheet, where the chosen folder
        // must already fill the field before OK stores it.
        chosen = d.Text(CEditDirectoryOptions::kDirectory);
        changes = sheet.changes;
        d.Tap(IDOK);
      });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  // Expected captions come from the string resources, so the test does not repeat their wording.
  const auto loaded = [](unsigned id) {
    CString s;
    s.LoadString(id);
    return s;
  };
  EXPECT_EQ(title, loaded(161));
  EXPECT_EQ(label, loaded(175));
  EXPECT_EQ(ok, loaded(176));
  EXPECT_EQ(shownAtStart, text(folder));
  EXPECT_EQ(shownInside, text(folder / "grids"));
  EXPECT_EQ(chosen, text(folder / "grids"));
  // Picking a folder must mark the page as modified, just as typing one would be expected to leave
  // a value to store.
  EXPECT_GT(changes, changesAtStart);
  EXPECT_EQ(settings.GetResourceDirectory(), text(folder / "grids"));
  settings.SetResourceDirectory(directoryBefore);
}

}  // namespace
}  // namespace kartdb_editor_test
