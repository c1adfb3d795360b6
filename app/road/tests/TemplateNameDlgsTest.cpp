// The template name dialogs, headless: the write-file box against the files there, the export
// combo box's limit, names too long for the engine in a double-byte code page, an empty name and
// an import without a choice; screenshots of the three dialogs.

#include "app/road/TemplateNameDlgs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/foundation/util/TextLayout.h"
#include "common/files/CodePageTable.h"
#include "app/sitedata/document/tests/DataRootServices.h"
#include "platform/core/codepage/CodePages.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

using marvek::ui::DialogDriver;

// Control numbers shared with the dialogs; the name box has the same number in all three.
constexpr int kName = 1000, kWriteFile = 1069;

// The variable chooses where the pictures go; when it is unset, getenv gives null and they land in
// the temporary folder.
std::filesystem::path Shot(const char* name) {
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  return (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / name;
}

// A data root of its own holding the template files named.
class TemplateNameDlgsTest : public marvek::testing::DialogTest {
 protected:
  // The services are built from m_root, which works because members are initialised in the order
  // they are declared: m_root has to stay above m_services.
  TemplateNameDlgsTest()
      : m_root(marvek::testing::MakeTempSubdir("template_names")), m_services(m_root.string() + "/") {}
  // The unnamed stream closes at the end of the statement, so the file is complete before a dialog
  // opens.
  void File(const char* name) { std::ofstream(m_root / name) << "x"; }
  std::filesystem::path m_root;
  marvek::testing::DataRootServices m_services;
};

TEST_F(TemplateNameDlgsTest, TheWriteFileBoxStartsClearedForANameWithAFile) {
  File("Road1.rtl");
  File("Other.txt");
  // A file clears the box whatever the case of its letters: road1 meets Road1.rtl. With no such
  // file, or no name, it starts ticked, and m_startTicked wins even over an existing file.
  struct Case {
    const char* name;
    bool startTicked;
    int check;
  } cases[] = {{"road1", false, BST_UNCHECKED}, {"road2", false, BST_CHECKED}, {"", false, BST_CHECKED},
               {"road1", true, BST_CHECKED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog each round, so that neither name nor tick carries over to the next case.
    FSTemplateNameDlg dialog;
    dialog.SetName(CString::FromUtf8(c.name));
    dialog.m_startTicked = c.startTicked;
    // The step is only queued here and runs inside RunDialog, in the same round, so the reference
    // to c is still good.
    driver.Then([&](DialogDriver& d) {
      EXPECT_EQ(d.Check(kWriteFile), c.check);
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
}

TEST_F(TemplateNameDlgsTest, AnEmptyNameIsAskedForAndANameIsReadBack) {
  FSTemplateNameDlg dialog;
  // The whole script is queued before RunDialog, which returns only when the dialog ends. Enter on
  // the empty name brings the message and leaves the dialog open for the typing.
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); })
      .AnswerMessageBoxes({IDOK})
      .Then([](DialogDriver& d) {
        d.Focus(kName);
        d.Type(u"  Wide  ");
        d.Press(VK_RETURN);
      });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], CString(u"Please enter a template name."));
  EXPECT_EQ(dialog.m_name, CString(u"Wide")) << "trimmed";
  // No Wide file exists, so the box started ticked, and the script leaves it so.
  EXPECT_EQ(dialog.m_writeFile, 1);
}

TEST_F(TemplateNameDlgsTest, TheExportComboTakesNoSeventeenthCharacter) {
  File("Road1.rtl");
  FSExportTemplateNameDlg dialog;
  driver.Then([](DialogDriver& d) {
    d.Focus(kName);
    // Seventeen letters, A to Q; the Q is dropped and the sixteen up to P come back.
    d.Type(u"ABCDEFGHIJKLMNOPQ");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(dialog.m_name, CString(u"ABCDEFGHIJKLMNOP"));
}

TEST_F(TemplateNameDlgsTest, ANameTooLongForTheEngineInCodePage932IsRefused) {
  const auto folder = marvek::testing::MakeTempSubdir("cp932");
  // Two entries are enough: one byte for the letter A and two bytes for the character the names
  // below repeat.
  std::ofstream(folder / "cp932.txt") << "0x41,0x0041,\n0x82A0,0x3042,\n";
  ASSERT_TRUE(marvek::LoadProgramCodePageTable(folder, u"932"));
  // Nine double-byte characters: 9 characters, 18 bytes.
  const CString wide((std::u16string(9, u'\u3042')).c_str());
  // The test goes by bytes, not characters: nine make 18 bytes and are refused, eight make 16 and
  // fit.
  EXPECT_FALSE(TemplateNameFitsEngine(wide));
  EXPECT_TRUE(TemplateNameFitsEngine(CString((std::u16string(8, u'\u3042')).c_str())));
  // The dialog refuses it (the toolkit's character rules may already have).
  FSTemplateNameDlg dialog;
  dialog.SetName(wide);
  // The refusal leaves the dialog open, so Escape is needed to end it.
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); }).AnswerMessageBoxes({IDOK}).Then([](DialogDriver& d) {
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_EQ(driver.messageBoxTexts().size(), 1u);
  // The table belongs to the whole program, so it is emptied again for the tests that follow.
  ResetCodePageTable(marvek::ProgramCodePageTable());
}

TEST_F(TemplateNameDlgsTest, AnImportNeedsAChosenFile) {
  {
    FSImportTemplateNameDlg dialog;
    driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); }).AnswerMessageBoxes({IDOK}).Then([](DialogDriver& d) {
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
    EXPECT_EQ(driver.messageBoxTexts()[0], CString(u"Please choose a template file.")) << "no files: none to choose";
  }
  // Written after the first dialog has ended and before the second is made, so that one met an
  // empty folder and this one has two files.
  File("Road1.rtl");
  File("Ramp.rtl");
  FSImportTemplateNameDlg dialog;
  driver.Then([](DialogDriver& d) {
    d.Focus(kName);
    d.Press(VK_DOWN);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  // Either name will do, as the test sets no order for the list.
  EXPECT_TRUE(dialog.m_name == CString(u"Road1") || dialog.m_name == CString(u"Ramp"));
}

TEST_F(TemplateNameDlgsTest, ScreenshotsOfTheThreeDialogs) {
  File("Road1.rtl");
  File("Ramp.rtl");
  FSTemplateNameDlg name;
  // Road1 has a file, so this picture shows the write-file box cleared.
  name.SetName(u"Road1");
  driver.Then([](DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(Shot("template-name.png")));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(name), IDCANCEL);
  FSExportTemplateNameDlg exported;
  driver.Then([](DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(Shot("export-template-name.png")));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(exported), IDCANCEL);
  FSImportTemplateNameDlg imported;
  driver.Then([](DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(Shot("import-template-name.png")));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(imported), IDCANCEL);
}

}  // namespace
