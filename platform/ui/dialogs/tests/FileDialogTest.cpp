// The open and save dialogs: folders first, files by filter ignoring case, folders opened, names
// checked and completed; the folder picker over them.

#include <gmock/gmock.h>

#include <algorithm>

#include "platform/core/app/AppServices.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/dialogs/tests/DialogTestSupport.h"

namespace marvek::ui::testing {
namespace {

using ::testing::ElementsAre;
namespace fs = std::filesystem;

// Each test gets a folder with three files and a subfolder "grids" holding one more, and services
// that record message boxes and answer them from a queue.
class FileDialogTest : public DialogTest {
 protected:
  FileDialogTest() : folder(marvek::testing::MakeTempSubdir("file-dialog")) {
    fs::create_directories(folder / "grids");
    // The extensions "TXT" and "txt" differ in case so that a "*.TXT" filter has to ignore case to
    // list both; c.dat is there to be filtered out.
    for (const char* name : {"a.TXT", "b.txt", "c.dat", "grids/inner.txt"}) marvek::testing::WriteFile(folder / name, "x");
  }
  CString Folder() const { return CString(marvek::Utf8ToUtf16(folder.string()).c_str()); }
  // The texts of the boxes recorded so far, oldest first as the services hold them; the tests use
  // their number to check how often the user was told or asked something.
  std::vector<CString> Texts() const {
    std::vector<CString> texts;
    for (const auto& m : services.messages()) texts.push_back(m.text);
    return texts;
  }

  fs::path folder;
  RecordingAppServices services;
  // Declared after services because members are destroyed in reverse order: the scope ends while
  // the object it refers to still exists.
  ScopedAppServices scoped{services};
};

// Replaces the whole text of the file name box at once, without key strokes, then presses OK.
// Focus and selection play no part, unlike in the keyboard test below.
void TypeName(DialogDriver& d, const char16_t* name) {
  ::SetWindowText(d.Control(CFileDialog::kFileName), name);
  d.Tap(IDOK);
}

TEST_F(FileDialogTest, FoldersFirstThenTheFilesOfTheFilterAndFoldersOpened) {
  // Links show as what they point at.
  fs::create_directory_symlink(folder / "grids", folder / "grids link");
  // The link's own name ends in ".TXT" and sorts before "b.txt", since a space (0x20) comes before
  // a dot (0x2E).
  fs::create_symlink(folder / "b.txt", folder / "b link.TXT");
  // Kept in a local because lpstrInitialDir holds only a pointer: the string has to live until
  // DoModal returns.
  const std::u16string initial = Folder().GetString();
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, u"Text Files|*.TXT|All Files|*.*||");
  dialog.m_ofn.lpstrInitialDir = initial.c_str();
  std::vector<CString> textFiles, allFiles, inner;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
          // The first list is read before the filter changes. CB_SETCURSEL sends no CBN_SELCHANGE
          // by itself, so the notification a user's choice would cause is sent by hand after it.
          textFiles = dialog.GetEntries();
          ::SendMessage(d.Control(CFileDialog::kFilters), CB_SETCURSEL, 1, 0);
          ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(CFileDialog::kFilters, CBN_SELCHANGE), 0);
        })
      .Then([&](DialogDriver& d) {
        allFiles = dialog.GetEntries();
        TypeName(d, u"grids");  // a folder's name opens it
      })
      .Then([&](DialogDriver& d) {
        inner = dialog.GetEntries();
        // A bare name is looked up in the folder now open, so this gives grids/inner.txt and not a
        // file in the starting folder.
        TypeName(d, u"inner.txt");
      });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  // The parent row and the folders stay whatever the filter is; only files are filtered, so c.dat
  // is missing here and appears in the list for "*.*".
  EXPECT_THAT(textFiles, ElementsAre(u"[..]", u"[grids]", u"[grids link]", u"a.TXT", u"b link.TXT", u"b.txt"));
  EXPECT_THAT(allFiles, ElementsAre(u"[..]", u"[grids]", u"[grids link]", u"a.TXT", u"b link.TXT", u"b.txt", u"c.dat"));
  EXPECT_THAT(inner, ElementsAre(u"[..]", u"inner.txt"));
  EXPECT_EQ(dialog.GetPathName(), CString(marvek::Utf8ToUtf16((folder / "grids" / "inner.txt").string()).c_str()));
  EXPECT_EQ(dialog.GetFileName(), u"inner.txt");
}

TEST_F(FileDialogTest, NamesAreCheckedAndCompletedAsTheFlagsSay) {
  const std::u16string initial = Folder().GetString();
  // One row for each name typed: the flags and answers going in, then the result, the path and the
  // number of boxes coming out.
  struct Case {
    const char* name;
    BOOL open;
    DWORD flags;
    const char16_t* typed;
    // Queued in order before the dialog opens, one for each question the row expects.
    std::vector<int> answers;  // of the boxes
    INT_PTR result;
    fs::path chosen;
    // Counts questions as well as refusals: replacing c.dat after IDYES succeeds and still expects
    // 1.
    int boxes;
  };
  // With "csw" as the default extension, "out" becomes out.csw, while "c.dat" already has an
  // extension and keeps it. Rows ending in IDCANCEL leave the path empty, as nothing was chosen.
  const Case cases[] = {
      {"a missing file to open", TRUE, OFN_FILEMUSTEXIST, u"missing.txt", {}, IDCANCEL, {}, 1},
      {"a file to open", TRUE, OFN_FILEMUSTEXIST, u"b.txt", {}, IDOK, folder / "b.txt", 0},
      {"a new file with the default extension", FALSE, OFN_OVERWRITEPROMPT, u"out", {}, IDOK, folder / "out.csw", 0},
      {"an existing file kept", FALSE, OFN_OVERWRITEPROMPT, u"c.dat", {IDNO}, IDCANCEL, {}, 1},
      {"an existing file replaced", FALSE, OFN_OVERWRITEPROMPT, u"c.dat", {IDYES}, IDOK, folder / "c.dat", 1},
      {"a missing folder", FALSE, OFN_PATHMUSTEXIST, u"nowhere/out.csw", {}, IDCANCEL, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one services object, so the boxes of the previous row have to go before this
    // row's are counted.
    services.Clear();
    for (int answer : c.answers) services.Answer(answer);
    CFileDialog dialog(c.open, u"csw", nullptr, c.flags, u"Exports|*.csw|All Files|*.*||");
    dialog.m_ofn.lpstrInitialDir = initial.c_str();
    DialogDriver driver;
    // A refused name leaves the dialog open, and the second step then cancels it, which is where
    // IDCANCEL in the table comes from. After an accepted name the dialog may be gone, hence the
    // test of d.Dialog().
    driver.Then([&](DialogDriver& d) { TypeName(d, c.typed); }).Then([](DialogDriver& d) {
      if (d.Dialog()) d.Tap(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(static_cast<int>(Texts().size()), c.boxes);
    if (c.result == IDOK) { EXPECT_EQ(dialog.GetPathName(), CString(marvek::Utf8ToUtf16(c.chosen.string()).c_str())); }
  }
}

// A row of the list double-clicked, as the pointer does.
void DoubleClick(DialogDriver& d, const CFileDialog& dialog, const char16_t* row) {
  // The row is found by its text in GetEntries, and its position there is used as the list box
  // index, so both have to be in the same order. With "[..]" first and "[grids]" second, "[grids]"
  // selects index 1.
  const std::vector<CString> entries = dialog.GetEntries();
  const auto at = std::find(entries.begin(), entries.end(), CString(row));
  // A failed ASSERT_NE returns from this helper only; the step that called it goes on.
  ASSERT_NE(at, entries.end()) << "no row " << marvek::Utf16ToUtf8(row);
  ::SendMessage(d.Control(CFileDialog::kEntries), LB_SETCURSEL, at - entries.begin(), 0);
  ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(CFileDialog::kEntries, LBN_DBLCLK), 0);
}

// The suggested name survives moves made in the list, down into grids and back up. A folder typed
// into the box overwrites that name, so the box is empty afterwards and the name has to be typed
// again, now to be saved in grids.
TEST_F(FileDialogTest, ANameTypedStaysWhileFoldersAreOpenedFromTheListAndIsTakenThere) {
  const std::u16string initial = Folder().GetString();
  // No report.txt exists in either folder, so OFN_OVERWRITEPROMPT has nothing to ask about and no
  // answer is queued.
  CFileDialog dialog(FALSE, nullptr, u"report.txt", OFN_OVERWRITEPROMPT, u"Text Files|*.TXT||");
  dialog.m_ofn.lpstrInitialDir = initial.c_str();
  CString inGrids, backUp, typedFolder;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) { DoubleClick(d, dialog, u"[grids]"); })
      .Then([&](DialogDriver& d) {
        inGrids = d.Text(CFileDialog::kFileName);
        DoubleClick(d, dialog, u"[..]");
      })
      .Then([&](DialogDriver& d) {
        backUp = d.Text(CFileDialog::kFileName);
        // Typing goes through the same box as the name: "report.txt" is replaced by "grids", and
        // OK opens that folder instead of ending the dialog.
        TypeName(d, u"grids");  // a folder typed is taken out of the box
      })
      .Then([&](DialogDriver& d) {
        typedFolder = d.Text(CFileDialog::kFileName);
        TypeName(d, u"report.txt");
      });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(inGrids, u"report.txt");
  EXPECT_EQ(backUp, u"report.txt");
  EXPECT_EQ(typedFolder, u"");
  EXPECT_EQ(dialog.GetPathName(), CString(marvek::Utf8ToUtf16((folder / "grids" / "report.txt").string()).c_str()));
}

// The keyboard starts in the file name with its text selected: typed keys replace the name and
// Enter saves it, as a script's or a user's keys do.
TEST_F(FileDialogTest, TheKeyboardStartsInTheFileNameAndTypingReplacesIt) {
  const std::u16string initial = Folder().GetString();
  CFileDialog dialog(FALSE, nullptr, u"report.txt", OFN_OVERWRITEPROMPT, u"Text Files|*.TXT||");
  dialog.m_ofn.lpstrInitialDir = initial.c_str();
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
    EXPECT_EQ(d.FocusId(), CFileDialog::kFileName);
    // The keys go to whatever has the focus. If "report.txt" were not selected, the new keys would
    // be added to it and the path checked at the end would not be typed.txt.
    d.Type(u"typed.txt");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(dialog.GetPathName(), CString(marvek::Utf8ToUtf16((folder / "typed.txt").string()).c_str()));
}

// Moves from the starting folder to grids, back up and into grids again, reading the shown folder
// at every stop, then ends by choosing a file.
TEST_F(FileDialogTest, TheFolderPickerShowsTheFolderItIsInAndGivesItOnOk) {
  const std::u16string initial = Folder().GetString();
  const CString grids(marvek::Utf8ToUtf16((folder / "grids").string()).c_str());
  CFolderDialog picker(u"Pick a Folder", u"Text Files|*.TXT|All Files|*.*||", u"Folder :", u"Take");
  picker.m_ofn.lpstrInitialDir = initial.c_str();
  struct Seen {
    CString shown, ok;
  };
  std::vector<Seen> seen;
  CString title, label;
  // Both start as the opposite of what is expected, so the checks fail if the step that reads them
  // never runs.
  bool nameVisible = true, shownEnabled = true;
  DialogDriver driver;
  // Reads the folder shown and the OK button's label together, because the label must still be
  // "Take" after each change of folder.
  const auto look = [&](DialogDriver& d) { seen.push_back({d.Text(CFolderDialog::kFolderShown), d.Text(IDOK)}); };
  driver.Then([&](DialogDriver& d) {
          look(d);
          title = CWnd::FromHandle(d.Dialog())->GetWindowText();
          label = d.Text(CFileDialog::kFileNameLabel);
          nameVisible = d.Visible(CFileDialog::kFileName);
          shownEnabled = d.Enabled(CFolderDialog::kFolderShown);
          DoubleClick(d, picker, u"[grids]");
        })
      .Then([&](DialogDriver& d) {
        look(d);
        DoubleClick(d, picker, u"[..]");
      })
      .Then([&](DialogDriver& d) {
        look(d);
        DoubleClick(d, picker, u"[grids]");
      })
      .Then([&](DialogDriver& d) {
        look(d);
        // Double-clicking a file ends the picker with IDOK, and the path it gives is the folder
        // holding the file, not the file itself.
        DoubleClick(d, picker, u"inner.txt");  // a file chosen still gives its folder
      });
  EXPECT_EQ(picker.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(title, u"Pick a Folder");
  EXPECT_EQ(label, u"Folder :");
  EXPECT_FALSE(nameVisible);
  EXPECT_FALSE(shownEnabled);
  // Asserted before the loop, which uses the index of seen for expected as well: a fifth entry
  // would read past the array.
  ASSERT_EQ(seen.size(), 4u);
  const CString expected[] = {Folder(), grids, Folder(), grids};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].shown, expected[i]);
    EXPECT_EQ(seen[i].ok, u"Take");
  }
  EXPECT_EQ(picker.GetPathName(), grids);
}

// Measures the box around all visible controls and compares its left, right and bottom edges with
// the client area, once on a roomy screen and once on a small one.
TEST_F(FileDialogTest, ItsControlsKeepTenPixelsFromEveryEdgeOnTheDesktopAndOnASmallScreen) {
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{1024, 768}, Case{320, 240}}) {
    // Set before the dialog is made, so that it is laid out for this screen size.
    SetScreenSize(c.width, c.height);
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, u"Text Files|*.TXT||");
    RECT client{};
    // Starts inside out, with the left at 1048576 and the right at -1048576, so the first visible
    // control replaces all four edges.
    RECT united{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};  // of the controls shown
    bool inside = true;
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
      ::GetClientRect(d.Dialog(), &client);
      for (HWND child = ::GetWindow(d.Dialog(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child)) continue;
        RECT r{};
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, d.Dialog(), reinterpret_cast<POINT*>(&r), 2);
        // A drop-down list's rectangle holds its list; its box is what shows.
        if (child == d.Control(CFileDialog::kFilters)) r.bottom = r.top + 23;
        // Checked control by control in client coordinates. With a client area 300 wide, a control
        // whose right edge is 300 is still inside, since that edge is exclusive.
        inside = inside && r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom;
        united = RECT{std::min(united.left, r.left), std::min(united.top, r.top), std::max(united.right, r.right),
                      std::max(united.bottom, r.bottom)};
      }
      d.Tap(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(inside) << c.width << " x " << c.height;
    EXPECT_EQ(united.left, 10) << c.width << " x " << c.height;
    EXPECT_EQ(client.right - united.right, 10) << c.width << " x " << c.height;
    EXPECT_EQ(client.bottom - united.bottom, 10) << c.width << " x " << c.height;
  }
  SetScreenSize(320, 240);
}

// With no lpstrInitialDir the picker falls back to the process's current folder, and after Cancel
// it gives an empty path although a folder was shown.
TEST_F(FileDialogTest, TheFolderPickerStartsInTheCurrentFolderAndGivesNothingOnCancel) {
  CFolderDialog picker(u"Pick a Folder", nullptr, u"Folder :", u"Take");
  CString shown;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
    shown = d.Text(CFolderDialog::kFolderShown);
    d.Tap(IDCANCEL);
  });
  EXPECT_EQ(picker.DoModal(), IDCANCEL);
  EXPECT_EQ(shown, CString(marvek::Utf8ToUtf16(fs::current_path().string()).c_str()));
  EXPECT_TRUE(picker.GetPathName().IsEmpty());
}

TEST_F(FileDialogTest, TheFolderPickerRefusesAFolderRemovedWhileItWasShown) {
  const std::u16string initial = marvek::Utf8ToUtf16((folder / "grids").string());
  CFolderDialog picker(u"Pick a Folder", nullptr, u"Folder :", u"Take");
  picker.m_ofn.lpstrInitialDir = initial.c_str();
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
          // Removed after the picker has listed it, so OK can only notice by looking at the disk
          // again.
          fs::remove_all(folder / "grids");
          d.Tap(IDOK);
        })
      .Then([](DialogDriver& d) {
        // The refusal shows one box and keeps the picker open; without this step nothing would end
        // DoModal.
        if (d.Dialog()) d.Tap(IDCANCEL);
      });
  EXPECT_EQ(picker.DoModal(), IDCANCEL);
  EXPECT_EQ(Texts().size(), 1u);
}

}  // namespace
}  // namespace marvek::ui::testing
