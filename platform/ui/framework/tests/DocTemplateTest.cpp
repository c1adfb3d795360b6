// A small document program on the single-document template: a notes file opened, edited and
// saved, the question before a changed note is replaced, Save As for a new one, the recent files
// in order (kept in the profile and shown in the File menu), and a file that cannot be read.

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "platform/core/settings/Profile.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/framework/DocTemplate.h"
#include "platform/ui/framework/RecentFileList.h"

namespace {

using ::testing::ElementsAre;
namespace fs = std::filesystem;

// The document and the recent file list hold paths as CString, so an expected path goes through
// the same conversion before it is compared.
CString PathText(const fs::path& path) { return CString::FromUtf8(path.string()); }

// The program's document: one text, read and written whole; "bad" files cannot be read.
class NotesDocument : public CTemplateDocument {
 public:
  // Clears only the text. The path and the changed flag are set through SetPathName and
  // SetModifiedFlag, and the title is made in OnDocumentShown.
  bool OnNewDocument() override {
    text.clear();
    ++news;
    return true;
  }
  // Reads into a local stream and assigns text only after both checks, so a refused file leaves
  // the shown text as it was. A missing file fails on the state of the input stream, "broken.not"
  // on its content. An empty file opens as an empty text.
  bool OnOpenDocument(const CString& path) override {
    std::ifstream in(path.ToUtf8());
    std::stringstream all;
    all << in.rdbuf();
    if (!in || all.str() == "bad") return false;
    text = all.str();
    return true;
  }
  // Truncating first means that a text shorter than the file's old content leaves none of it
  // behind.
  bool OnSaveDocument(const CString& path) override {
    std::ofstream out(path.ToUtf8(), std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
  }
  bool IsModified() const override { return modified; }
  void SetModifiedFlag(bool on) override { modified = on; }
  CString GetPathName() const override { return path; }
  void SetPathName(const CString& name) override { path = name; }
  // Counts the question before the box opens, so a cancelled one counts too. The button's ID goes
  // back to the caller, which acts on Yes, No or Cancel.
  int AskToSave() override {
    ++questions;
    return ::MessageBox(nullptr, u"Save the changes?", u"Notes", MB_YESNOCANCEL);
  }
  // The title is built from the path held at the time of the call, so the path must be set before
  // it. An empty path gives "Untitled - Notes".
  void OnDocumentShown() override { title = (path.IsEmpty() ? CString(u"Untitled") : path) + u" - Notes"; }

  void Edit(const std::string& more) {
    text += more;
    modified = true;
  }

  std::string text;
  bool modified = false;
  CString path;
  CString title;
  int questions = 0;
  int news = 0;
};

// The order of the members matters: recent is built from profile and notes from document, so each
// must be declared after the one it takes. The constructor's body runs when all of them exist.
class DocTemplateTest : public marvek::testing::DialogTest {
 protected:
  DocTemplateTest() : folder(marvek::testing::MakeTempSubdir("doc-template")) {
    profile.SetRegistryKey(u"MarvekTests", u"DocTemplate");
    // Every test uses the same profile key. Blanking the entries File1 to File4 before ReadList
    // keeps files listed by one test out of the next one's list.
    for (int i = 0; i < 4; ++i) profile.WriteProfileString(u"Recent File List", CString::FromUtf8("File" + std::to_string(i + 1)), CString());
    recent.ReadList();
    notes.SetRecentFileList(&recent);
    notes.SetAllFilesText(u"All Files (*.*)");
    marvek::testing::WriteFile(folder / "a.not", "alpha");
    marvek::testing::WriteFile(folder / "b.not", "beta");
    // The content is the exact word that OnOpenDocument refuses, so this file exists but cannot be
    // opened.
    marvek::testing::WriteFile(folder / "broken.not", "bad");
  }
  // Types `path` into the file dialog that is open and presses OK.
  static void Choose(marvek::ui::DialogDriver& d, const fs::path& path) {
    ::SetWindowText(d.Control(CFileDialog::kFileName), PathText(path).GetString());
    d.Tap(IDOK);
  }
  // Copies the list in index order. Index 0 is the file used last, so expectations name the newest
  // file first.
  std::vector<CString> Recent() const {
    std::vector<CString> files;
    for (int i = 0; i < recent.GetCount(); ++i) files.push_back(recent[i]);
    return files;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  fs::path folder;
  CAppProfile profile;
  CRecentFileList recent{profile};
  NotesDocument document;
  // The string holds seven fields parted by line feeds; the second is empty because two line feeds
  // follow each other. The field ".NOT" is also the extension that Save As adds.
  CSingleDocTemplate notes{CString(u"Notes\n\nNote\nNote Files (*.NOT)\n.NOT\nMarvek.Note\nMarvek Note"), document};
};

TEST_F(DocTemplateTest, TheTemplatesStringsAreItsFields) {
  CString field;
  EXPECT_TRUE(notes.GetDocString(field, CSingleDocTemplate::windowTitle));
  EXPECT_EQ(field, u"Notes");
  // An empty field gives false, just as a field beyond the end of the string does for shortOne
  // below.
  EXPECT_FALSE(notes.GetDocString(field, CSingleDocTemplate::docName)) << "empty";
  EXPECT_TRUE(notes.GetDocString(field, CSingleDocTemplate::filterExt));
  EXPECT_EQ(field, u".NOT");
  EXPECT_TRUE(notes.GetDocString(field, CSingleDocTemplate::regFileTypeName));
  EXPECT_EQ(field, u"Marvek Note");
  CSingleDocTemplate shortOne(CString(u"Only a title"), document);
  EXPECT_FALSE(shortOne.GetDocString(field, CSingleDocTemplate::filterName));
}

// The steps are queued before the command because its dialogs run inside the OnCommand call. Their
// order is the order in which the program asks: the file to open, the question about the changed
// note, then the name to save under.
TEST_F(DocTemplateTest, ANewNoteIsSavedAsAndTheOpenedOneReplacesItAfterTheQuestion) {
  ASSERT_TRUE(notes.OnCommand(ID_FILE_NEW));
  EXPECT_EQ(document.title, u"Untitled - Notes");
  document.Edit("first");
  // Open: the file chosen, then the changed note asks; Yes saves it under a name chosen (the
  // extension added).
  driver.Then([&](marvek::ui::DialogDriver& d) { Choose(d, folder / "a.not"); })
      .AnswerMessageBoxes({IDYES})
      .Then([&](marvek::ui::DialogDriver& d) { Choose(d, folder / "first"); });
  ASSERT_TRUE(notes.OnCommand(ID_FILE_OPEN));
  EXPECT_THAT(driver.errors(), ElementsAre());
  // The name typed was "first"; the template's ".NOT" was added to it.
  EXPECT_EQ(Read(folder / "first.NOT"), "first");
  EXPECT_EQ(document.text, "alpha");
  EXPECT_EQ(document.path, PathText(folder / "a.not"));
  EXPECT_EQ(document.title, PathText(folder / "a.not") + u" - Notes");
  EXPECT_FALSE(document.modified);
  // Saving under a new name lists the file too. It was saved before a.not was opened, so it stands
  // second.
  EXPECT_THAT(Recent(), ElementsAre(PathText(folder / "a.not"), PathText(folder / "first.NOT")));
  // Saved where it came from; No leaves a change unsaved; Cancel keeps the note.
  document.Edit(" more");
  // The note has a path by now, so the save needs no dialog and none is queued.
  ASSERT_TRUE(notes.OnCommand(ID_FILE_SAVE));
  EXPECT_EQ(Read(folder / "a.not"), "alpha more");
  document.Edit(" lost");
  driver.AnswerMessageBoxes({IDNO});
  // After No the open goes on and still succeeds; only the edit " lost" is dropped, and a.not
  // keeps "alpha more".
  EXPECT_TRUE(notes.OpenDocumentFile(PathText(folder / "b.not")));
  EXPECT_EQ(Read(folder / "a.not"), "alpha more");
  document.Edit(" kept");
  driver.AnswerMessageBoxes({IDCANCEL});
  // Cancel stops the open before anything is replaced, so the text, the changed flag and the list
  // stay.
  EXPECT_FALSE(notes.OpenDocumentFile(PathText(folder / "a.not")));
  EXPECT_EQ(document.text, "beta kept");
  EXPECT_TRUE(document.modified);
  // One question each for Yes, No and Cancel. The first new note and the plain save asked none.
  EXPECT_EQ(document.questions, 3);
  // The cancelled open did not move a.not to the front.
  EXPECT_THAT(Recent(), ElementsAre(PathText(folder / "b.not"), PathText(folder / "a.not"),
                                    PathText(folder / "first.NOT")));
}

TEST_F(DocTemplateTest, RecentFilesAreKeptNewestFirstShownInTheMenuAndAnUnreadableOneLeaves) {
  // Opening a, b and a again moves a to the front instead of listing it twice. No question comes
  // up because nothing was edited.
  for (const char* name : {"a.not", "b.not", "a.not"}) ASSERT_TRUE(notes.OpenDocumentFile(PathText(folder / name)));
  EXPECT_THAT(Recent(), ElementsAre(PathText(folder / "a.not"), PathText(folder / "b.not"))) << "each file once";
  // A second list on the same profile finds both files without an explicit write, so opening a
  // file has already stored the list.
  CRecentFileList again(profile);
  again.ReadList();
  EXPECT_EQ(again.GetCount(), 2) << "kept in the profile";
  // The File menu: the place holder becomes the files, numbered.
  HMENU file = ::CreatePopupMenu();
  ::AppendMenu(file, MF_STRING, ID_FILE_OPEN, u"&Open...");
  ::AppendMenu(file, MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1, u"Recent File");
  ::AppendMenu(file, MF_SEPARATOR, 0, nullptr);
  ::AppendMenu(file, MF_STRING, 57665, u"E&xit");
  recent.UpdateMenu(file, u"Recent File");
  // Four items less the place holder plus two files make five.
  ASSERT_EQ(::GetMenuItemCount(file), 5);
  char16_t text[300] = {};
  ::GetMenuString(file, 2, text, 300, MF_BYPOSITION);
  EXPECT_EQ(CString(text), u"&2 " + PathText(folder / "b.not"));
  // Positions count from 0: Open, "&1" for a.not, "&2" for b.not. The second file's command is the
  // first one's ID plus 1.
  EXPECT_EQ(::GetMenuItemID(file, 2), ID_FILE_MRU_FILE1 + 1);
  // The second recent file is opened by its command; a broken one leaves the list and the note
  // shown before stays.
  ASSERT_TRUE(notes.OnCommand(ID_FILE_MRU_FILE1 + 1));
  EXPECT_EQ(document.text, "beta");
  ASSERT_TRUE(notes.OpenDocumentFile(PathText(folder / "broken.not")) == false);
  // Opening b.not by its command has moved it to the front, so the list is now b, a. The failed
  // open must bring back the path as well as the text.
  EXPECT_EQ(document.path, PathText(folder / "b.not")) << "the file before opened again";
  EXPECT_EQ(document.text, "beta");
  // Add puts the broken file at the front, which makes the list broken, b, a and gives it the
  // first command.
  recent.Add(PathText(folder / "broken.not"));
  // The command counts as handled although the file cannot be read; what shows the failure is that
  // the file is gone from the list.
  ASSERT_TRUE(notes.OnCommand(ID_FILE_MRU_FILE1));
  EXPECT_THAT(Recent(), ElementsAre(PathText(folder / "b.not"), PathText(folder / "a.not")));
  fs::remove(folder / "a.not");
  ASSERT_TRUE(notes.OnCommand(ID_FILE_MRU_FILE1 + 1));
  EXPECT_THAT(Recent(), ElementsAre(PathText(folder / "b.not"))) << "a file gone leaves too";
  recent.UpdateMenu(file, u"Recent File");
  // One file is left, so the menu is Open, "&1" for b.not, the separator and Exit.
  ASSERT_EQ(::GetMenuItemCount(file), 4);
  recent.Remove(0);
  // With the list empty, the text passed here comes back as a greyed item at position 1, where the
  // files had been.
  recent.UpdateMenu(file, u"Recent File");
  ::GetMenuString(file, 1, text, 300, MF_BYPOSITION);
  EXPECT_EQ(CString(text), u"Recent File");
  EXPECT_EQ(::GetMenuState(file, 1, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED) << "none: the place holder greyed";
  ::DestroyMenu(file);
}

}  // namespace
