// The file browser on a temporary tree with a fake memory card: folders before files, the
// filters, walking folders and drives by name, going up to a drive's root and no further, new
// folders named in place (and refused names), a card taken out while shown, a folder creation
// that fails because a plain file holds the name, and screenshots of both views.

#include "app/ui/dialogs/FileDialog.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/core/files/RemovableMedia.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"

namespace marvek::ui::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Runs the file browser over a folder tree built on disk by the fixture, and checks what it lists,
// where it stands and what it returns. The helpers reach controls by id: 15002 switches the view,
// 15003 is the name edit, 15004 the list, 15005 goes up, 15006 makes a folder, 15008 shows the
// path, 15009 holds the file types and 15010 the drives. Steps read the dialog while it is open,
// and its result is read once it has closed. The view setting and the last folder are static and
// outlive a dialog, so tests that depend on them set them first.
constexpr char16_t kDrawings[] = u"Drawings|*.dxf;*.dwg|Everything|*.*|";

class FileDialogTest : public marvek::testing::DialogTest {
 protected:
  FileDialogTest() {
    root = marvek::testing::MakeTempSubdir("file-browser");
    tree = root / "Site";
    fs::create_directories(tree / "Alpha" / "inner");
    fs::create_directories(tree / "beta");
    // Does not appear in the expected listings, since names that begin with a dot are left out.
    fs::create_directories(tree / ".hidden");
    // The mixed case is deliberate material for the checks: `Plan.DWG` has to match `*.dwg`, and
    // it sorts between `notes.txt` and `site.dxf`.
    for (const char* name : {"site.dxf", "Plan.DWG", "notes.txt", "zeta.dxf"}) std::ofstream(tree / name) << "0\nEOF\n";
    std::ofstream(tree / "Alpha" / "road.dxf") << std::string(1500, 'x');
    card = root / "cards" / "CARD1";
    fs::create_directories(card / "Jobs");
    std::ofstream(card / "job.dxf") << "0\nEOF\n";
    RemovableMediaConfig media;
    // A folder inside `cards` counts as an inserted card, so `CARD1` shows up as drive D: and
    // deleting it takes the card out.
    media.cardFolder = root / "cards";
    SetRemovableMediaConfig(media);
    // The setting is shared by all file dialogs, so a test that left the details view on would
    // otherwise change how the next one opens.
    CFSFileDialog::DetailsViewSetting() = false;
  }
  ~FileDialogTest() override { SetRemovableMediaConfig(DefaultRemovableMediaConfig()); }

  // The dialog reports its folder with a closing slash, so expected paths get one too.
  static CString Folder(const fs::path& path) { return PathToCString(path) + u"/"; }
  // Valid only while a file dialog is the driver's current dialog. The cast result is dereferenced
  // unchecked, as it is in `List`.
  static CFSFileDialog& Shown(DialogDriver& d) {
    return *dynamic_cast<CFSFileDialog*>(CWnd::FromHandlePermanent(d.Dialog()));
  }
  static CListCtrl& List(DialogDriver& d) { return *dynamic_cast<CListCtrl*>(CWnd::FromHandlePermanent(d.Control(15004))); }
  static std::vector<CString> Items(DialogDriver& d) {
    std::vector<CString> items;
    CListCtrl& list = List(d);
    for (int i = 0; i < list.GetItemCount(); ++i) items.push_back(list.GetItemText(i, 0));
    return items;
  }
  // `CB_SETCURSEL` changes the selection without notifying the parent, so the `CBN_SELCHANGE` a
  // user's choice would cause is sent by hand.
  static void ChooseType(DialogDriver& d, int index) {
    ::SendMessage(d.Control(15009), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(15009, CBN_SELCHANGE), reinterpret_cast<LPARAM>(d.Control(15009)));
    d.Pump();
  }
  // Replaces the name edit's text and presses Enter.
  static void Enter(DialogDriver& d, const char16_t* name) {
    ::SetWindowText(d.Control(15003), name);
    // Enter goes to the focused control, so the name edit needs the focus before the key is
    // pressed.
    d.Focus(15003);
    d.Press(VK_RETURN);
    d.Pump();
  }
  // A name that is not in the list selects nothing and reports nothing.
  static void SelectItem(DialogDriver& d, const char16_t* name) {
    CListCtrl& list = List(d);
    for (int i = 0; i < list.GetItemCount(); ++i)
      if (list.GetItemText(i, 0) == name) list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    d.Pump();
  }

  fs::path root, tree, card;
};

TEST_F(FileDialogTest, FoldersComeFirstAndTheFilterPicksTheFiles) {
  CFSOpenFileDlg dialog(u"dxf", kDrawings);
  dialog.m_initialFolder = PathToCString(tree);
  driver.Then([&](DialogDriver& d) {
    EXPECT_EQ(Shown(d).GetCurrentFolder(), Folder(tree));
    EXPECT_EQ(d.Text(15008), Folder(tree));
    EXPECT_EQ(::SendMessage(d.Control(15009), CB_GETCOUNT, 0, 0), 2);
    // Folders lead, and within each group case is ignored, so `Plan.DWG` comes before `site.dxf`.
    // `notes.txt` matches neither drawing pattern and appears only after the switch to the second
    // type.
    EXPECT_THAT(Items(d), ElementsAre(u"Alpha", u"beta", u"Plan.DWG", u"site.dxf", u"zeta.dxf"));
    ChooseType(d, 1);
    EXPECT_THAT(Items(d), ElementsAre(u"Alpha", u"beta", u"notes.txt", u"Plan.DWG", u"site.dxf", u"zeta.dxf"));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  // Cancelling leaves no file name behind.
  EXPECT_TRUE(dialog.GetFileName().IsEmpty());
}

TEST_F(FileDialogTest, FiltersAreReadUpToTheirFirstIncompletePair) {
  struct Case {
    const char16_t* filter;
    std::vector<CString> items;
    int types;
  };
  // An empty filter still gives one type that shows everything. Each pattern adds its own matches,
  // so a `.dxf` file meets both `*.dxf` and `*.*` and is listed twice. A pair counts only when its
  // closing bar is there: "Broken" lacks the bar after its pattern and "Dangling" has no pattern,
  // so both are dropped and one type remains.
  const Case cases[] = {
      {u"", {u"Alpha", u"beta", u"notes.txt", u"Plan.DWG", u"site.dxf", u"zeta.dxf"}, 1},
      {u"Both|*.dxf;*.*|", {u"Alpha", u"beta", u"notes.txt", u"Plan.DWG", u"site.dxf", u"site.dxf", u"zeta.dxf", u"zeta.dxf"}, 1},
      {u"Text|*.txt|Broken|*.dxf", {u"Alpha", u"beta", u"notes.txt"}, 1},
      {u"Text|*.txt|Dangling|", {u"Alpha", u"beta", u"notes.txt"}, 1},
  };
  for (const Case& c : cases) {
    CFSFileDialog dialog(CString(), c.filter);
    dialog.m_initialFolder = PathToCString(tree);
    driver.Then([&](DialogDriver& d) {
      EXPECT_EQ(::SendMessage(d.Control(15009), CB_GETCOUNT, 0, 0), c.types) << CString(c.filter).ToUtf8();
      EXPECT_EQ(Items(d), c.items) << CString(c.filter).ToUtf8();
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
}

TEST_F(FileDialogTest, NamesTypedOpenFoldersAndPickFiles) {
  // Emptied first, so that the last check can tell whether this dialog wrote to it.
  CFSFileDialog::LastFolder() = CString();
  CFSFileDialog dialog(u"dxf", kDrawings);
  dialog.m_initialFolder = PathToCString(tree);
  driver.Then([&](DialogDriver& d) {
    Enter(d, u"Alpha");
    EXPECT_EQ(Shown(d).GetCurrentFolder(), Folder(tree / "Alpha")) << "a folder's name opens it";
    EXPECT_THAT(Items(d), ElementsAre(u"inner", u"road.dxf"));
    d.Tap(15005);
    d.Pump();
    EXPECT_EQ(Shown(d).GetCurrentFolder(), Folder(tree));
    SelectItem(d, u"beta");
    d.Press(VK_RETURN);
    d.Pump();
    EXPECT_EQ(Shown(d).GetCurrentFolder(), Folder(tree / "beta")) << "Enter opens the selected folder";
    // Backspace in the name edit would delete text, so the list has to have the focus for the key
    // to go up.
    d.Focus(15004);
    d.Press(VK_BACK);
    d.Pump();
    EXPECT_EQ(Shown(d).GetCurrentFolder(), Folder(tree)) << "Backspace in the list goes up";
    Enter(d, u"missing.dxf");
    EXPECT_EQ(Shown(d).GetCurrentFolder(), Folder(tree)) << "nothing of that name: nothing happens";
    EXPECT_TRUE(d.messageBoxTexts().empty());
    // The name of an existing file is the only entry here that closes the dialog, and it does so
    // with `IDOK`.
    Enter(d, u"zeta.dxf");
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(dialog.GetFileName(), u"zeta.dxf");
  EXPECT_EQ(dialog.GetPathName(), Folder(tree) + u"zeta.dxf");
  EXPECT_TRUE(CFSFileDialog::LastFolder().IsEmpty()) << "a dialog given its folder leaves the last folder alone";
}

TEST_F(FileDialogTest, ADoubleClickedFileIsPickedAndItsFolderRemembered) {
  CFSFileDialog::DetailsViewSetting() = true;
  CFSFileDialog dialog(u"dxf", kDrawings);
  // No initial folder is set in this test, so the dialog has to fall back on this one.
  CFSFileDialog::LastFolder() = Folder(tree / "Alpha");
  driver.Then([&](DialogDriver& d) {
    EXPECT_EQ(Shown(d).GetCurrentFolder(), Folder(tree / "Alpha")) << "no folder given: the last one";
    CListCtrl& list = List(d);
    RECT r{};
    // Row 0 is the folder `inner`, so row 1 is `road.dxf`.
    list.GetItemRect(1, &r, LVIR_LABEL);
    // Two taps at the same point, a little inside the label, make the double click.
    d.TapAt(list.GetSafeHwnd(), r.left + 4, (r.top + r.bottom) / 2);
    d.TapAt(list.GetSafeHwnd(), r.left + 4, (r.top + r.bottom) / 2);
    d.Pump();
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(dialog.GetPathName(), Folder(tree / "Alpha") + u"road.dxf");
  EXPECT_EQ(CFSFileDialog::LastFolder(), Folder(tree / "Alpha"));
  // Clears the static value so that later dialogs do not start in this test's temporary folder.
  CFSFileDialog::LastFolder() = CString();
}

TEST_F(FileDialogTest, DrivesAreSwitchedByLetterAndUpStopsAtTheirRoot) {
  CFSFileDialog dialog(u"dxf", kDrawings);
  dialog.m_initialFolder = PathToCString(tree);
  // One answer is queued in advance for the one box this test raises, the one about drive E:.
  driver.AnswerMessageBoxes({IDOK}).Then([&](DialogDriver& d) {
    EXPECT_EQ(::SendMessage(d.Control(15010), CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(d.Text(15010), u"C:\\");
    SelectItem(d, u"site.dxf");
    // Selecting a file copies its name into the edit.
    EXPECT_EQ(d.Text(15003), u"site.dxf");
    Enter(d, u"d:");
    EXPECT_EQ(Shown(d).GetCurrentFolder(), Folder(card)) << "validation reads the typed drive";
    EXPECT_EQ(Shown(d).GetCurrentDrive(), u"D:");
    EXPECT_EQ(d.Text(15010), u"D:\\ CARD1");
    EXPECT_THAT(Items(d), ElementsAre(u"Jobs", u"job.dxf"));
    Enter(d, u"Jobs");
    // The first tap leaves `Jobs` for the card's root. The second has nowhere to go and must not
    // climb into the folder that holds the cards.
    d.Tap(15005);
    d.Tap(15005);
    d.Pump();
    EXPECT_EQ(Shown(d).GetCurrentFolder(), Folder(card)) << "up stops at the card's root";
    // A file is selected before the drive is typed, so the typed text has to win over the
    // selection. Otherwise Enter would pick `job.dxf` and close the dialog.
    SelectItem(d, u"job.dxf");
    Enter(d, u"E:\\");
    EXPECT_EQ(Shown(d).GetCurrentFolder(), Folder(card));
    SelectItem(d, u"job.dxf");
    Enter(d, u"C:");
    // C: stands for the root of the file system here, so its folder is a lone slash.
    EXPECT_EQ(Shown(d).GetCurrentFolder(), u"/");
    d.Tap(15005);
    d.Pump();
    EXPECT_EQ(Shown(d).GetCurrentFolder(), u"/") << "up at C: does nothing";
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(u"There is no drive E:."));
}

TEST_F(FileDialogTest, ACardTakenOutWhileShownIsNotReady) {
  CFSFileDialog dialog(u"dxf", kDrawings);
  dialog.m_initialFolder = PathToCString(card / "Jobs");
  driver.AnswerMessageBoxes({IDOK}).Then([&](DialogDriver& d) {
    EXPECT_EQ(Shown(d).GetCurrentDrive(), u"D:");
    // Deleting the card's folder is the removal. The dialog finds out only at the refresh sent
    // next, which raises the queued message box.
    fs::remove_all(card);
    ::SendMessage(d.Dialog(), CFSFileDialog::kMsgRefreshListing, 0, 0);
    d.Pump();
    EXPECT_TRUE(Items(d).empty());
    // Down from two entries to one, with C: now shown although the dialog began on D:.
    EXPECT_EQ(::SendMessage(d.Control(15010), CB_GETCOUNT, 0, 0), 1) << "the drive list made again";
    EXPECT_EQ(d.Text(15010), u"C:\\");
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(u"Drive D: is not ready."));
}

TEST_F(FileDialogTest, ANewFolderIsNamedInPlace) {
  CFSFileDialog dialog(u"dxf", kDrawings);
  dialog.m_initialFolder = PathToCString(tree);
  driver.Then([&](DialogDriver& d) {
    d.Tap(15006);
    d.Pump();
    // The folder exists on disk before it is named. Naming is a rename, which is why the old name
    // is gone afterwards.
    EXPECT_TRUE(fs::is_directory(tree / "New Folder"));
    EXPECT_TRUE(Shown(d).IsNamingFolder());
    // The typed text replaces the proposed name without clearing it first, and the space at its
    // end is dropped on renaming.
    d.Type(u"Survey 2 ");
    d.Press(VK_RETURN);
    d.Pump();
    EXPECT_FALSE(Shown(d).IsNamingFolder());
    EXPECT_TRUE(fs::is_directory(tree / "Survey 2")) << "trimmed";
    EXPECT_FALSE(fs::exists(tree / "New Folder"));
    EXPECT_THAT(Items(d), ::testing::Contains(CString(u"Survey 2")));

    // Names that cannot be taken leave the folder as it was made.
    for (const char16_t* refused : {u"a/b", u"..", u"Alpha", u"   "}) {
      d.Tap(15006);
      d.Pump();
      ASSERT_TRUE(Shown(d).IsNamingFolder());
      d.Type(refused);
      d.Press(VK_RETURN);
      d.Pump();
      EXPECT_TRUE(fs::is_directory(tree / "New Folder")) << CString(refused).ToUtf8();
      EXPECT_FALSE(fs::exists(tree / "a")) << "no folder made inside another";
      // Removed so that the next round again gets the plain "New Folder" and not a numbered one.
      // The refresh brings the list in line with the disk.
      fs::remove(tree / "New Folder");
      ::SendMessage(d.Dialog(), CFSFileDialog::kMsgRefreshListing, 0, 0);
      d.Pump();
    }
    EXPECT_TRUE(fs::is_directory(tree / "Alpha" / "inner")) << "the folder of that name untouched";
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

TEST_F(FileDialogTest, NewFoldersTakeTheNextFreeNumber) {
  struct Case {
    const char* name;
    std::vector<std::string> folders;  // made beforehand
    const char* plainFile;              // a file made beforehand, or null
    const char* expected;               // the folder made, or null when the creation fails
  };
  const Case cases[] = {
      {"none yet", {}, nullptr, "New Folder"},
      {"two begin with the name", {"New Folder", "New Folder (1)"}, nullptr, "New Folder (2)"},
      {"the number taken", {"New Folder", "New Folder (1)", "New Folder (2)"}, nullptr, "New Folder (3)"},
      {"a plain file holds the name", {"New Folder", "New Folder (1)"}, "New Folder (2)", nullptr},
  };
  for (const Case& c : cases) {
    // Each case has a folder of its own, so the names made in one do not shift the numbers in the
    // next.
    fs::path folder = root / (std::string("numbers-") + c.name);
    fs::create_directories(folder);
    for (const std::string& made : c.folders) fs::create_directories(folder / made);
    if (c.plainFile) std::ofstream(folder / c.plainFile) << "x";
    // A file without an extension matches neither drawing pattern. The dialog sees "New Folder"
    // and "New Folder (1)", tries number 2, and the creation fails because the file holds that
    // name.
    CFSFileDialog dialog(CString(), kDrawings);  // the plain file is not listed
    dialog.m_initialFolder = PathToCString(folder);
    // Only the failing case shows a message box, so only it gets an answer queued.
    if (!c.expected) driver.AnswerMessageBoxes({IDOK});
    driver.Then([&](DialogDriver& d) {
      d.Tap(15006);
      d.Pump();
      // Naming begins only after the folder was really made. A failed creation leaves the dialog
      // in its normal state.
      EXPECT_EQ(Shown(d).IsNamingFolder(), c.expected != nullptr) << c.name;
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    if (c.expected) {
      EXPECT_TRUE(fs::is_directory(folder / c.expected)) << c.name;
    }
  }
  // The driver serves all four cases, so a single text in total means that the three others raised
  // no box.
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], CString::FromUtf8(ErrorText(EEXIST))) << "also as root";
}

TEST_F(FileDialogTest, FileBrowserScreenshot) {
  SetTestFontMode(false);  // the pictures are for people
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const fs::path out = dir ? fs::path(dir) : marvek::testing::TempDir();
  {
    CFSFileDialog dialog(u"dxf", kDrawings);
    dialog.m_initialFolder = PathToCString(tree);
    driver.Then([&](DialogDriver& d) {
      SelectItem(d, u"site.dxf");
      EXPECT_TRUE(d.Screenshot(out / "file-browser-list.png"));
      d.Tap(15002);
      d.Pump();
      EXPECT_TRUE(Shown(d).IsDetailsView());
      // Selected again after the switch of view, so that the second picture also shows a chosen
      // file.
      SelectItem(d, u"site.dxf");
      EXPECT_TRUE(d.Screenshot(out / "file-browser-details.png"));
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
  // Read after the dialog is gone, so the value comes from the shared setting and not from the
  // window.
  EXPECT_TRUE(CFSFileDialog::DetailsViewSetting()) << "the view carries over to the next dialog";
  CFSFileDialog::DetailsViewSetting() = false;
}

}  // namespace
}  // namespace marvek::ui::testing
