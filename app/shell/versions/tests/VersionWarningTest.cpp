// The version warning: its text by kind, the dialog's switch written at once, the application's
// version check showing it by default, and its screenshot.

#include "app/shell/versions/VersionWarning.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/shell/services/FSApp.h"
#include "app/shell/services/VersionHandler.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/controls/Controls.h"

namespace {

namespace fs = std::filesystem;
using marvek::shell::BuildVersionWarning;
using marvek::ui::DialogDriver;

// Binary mode keeps the line ends as they were written. A file that cannot be opened gives an
// empty string, so a search for a key in it fails the expectation instead of the read itself.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test runs on a settings file of its own: the settings are reset, then loaded from a small
// file, so that a later write by the dialog has an open file to go to. m_file is declared last but
// initialised before the constructor's body runs, so its path can be used there.
class VersionWarningTest : public marvek::testing::DialogTest {
 protected:
  VersionWarningTest() {
    ResetAllSitesSettings();
    // The file starts without a ShowWarning key, so a ShowWarning line read back later was written
    // during the test.
    marvek::testing::WriteFile(m_file, "[Units]\r\nDefaultDistance=0\r\n");
    LoadAllSitesSettings(marvek::PathToCString(m_file));
  }
  ~VersionWarningTest() override {
    // The file is closed before the reset, so the defaults are put back with no settings file open
    // for the next test.
    CloseAllSitesFile();
    ResetAllSitesSettings();
  }
  fs::path m_file = marvek::testing::TempDir() / "AllSites.ini";
};

TEST_F(VersionWarningTest, TheTextByKind) {
  const CString needed = LoadResString(6888);
  // Format below needs the placeholder in the loaded text; without it the required version would
  // be missing from each expected string.
  ASSERT_NE(needed.Find(u"%s"), -1);
  CString required;
  required.Format(needed.GetString(), u"4.11");
  const struct {
    int kind;
    // Kinds 0 to 4 have consecutive texts from 6890 on, and kind 5 shares 6894 with kind 4.
    unsigned first;
  } kinds[] = {{0, 6890}, {1, 6891}, {2, 6892}, {3, 6893}, {4, 6894}, {5, 6894}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    // For kind 2 the expected warning is text 6892, the requirement with 4.11 filled in, then text
    // 6889, joined by single spaces.
    EXPECT_EQ(BuildVersionWarning(k.kind, u"4.11"),
              LoadResString(k.first) + u" " + required + u" " + LoadResString(6889));
    EXPECT_FALSE(LoadResString(k.first).IsEmpty());
  }
  // Just outside the range 0 to 5 on either side, the answer is an empty text.
  EXPECT_TRUE(BuildVersionWarning(6, u"4.11").IsEmpty());
  EXPECT_TRUE(BuildVersionWarning(-1, u"4.11").IsEmpty());
}

// The dialog runs twice on the same settings: first the box is ticked to turn the warning off,
// then unticked to turn it on. Each time both the setting in memory and the file on disk are
// checked.
TEST_F(VersionWarningTest, TheSwitchIsTheInverseOfTheSettingAndWrittenAtOnce) {
  gAllSites.VersionCheck.ShowWarning = true;
  CVersionWarningMsgDlg dialog;
  dialog.SetMessage(BuildVersionWarning(2, u"4.11"));
  // The step is queued before RunDialog, because RunDialog returns only after the step has closed
  // the dialog with the return key.
  driver.Then([](DialogDriver& d) {
    EXPECT_EQ(d.Text(1007), BuildVersionWarning(2, u"4.11"));
    EXPECT_EQ(d.Check(1069), BST_UNCHECKED);
    auto* self = static_cast<CFSDialog*>(CWnd::FromHandle(d.Dialog()));
    // A failed ASSERT leaves only this lambda, before the tap and the return key.
    ASSERT_NE(self->GetKeyBar(), nullptr);
    EXPECT_FALSE(self->GetKeyBar()->IsCancelKeyShown());
    d.Tap(1069);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_FALSE(gAllSites.VersionCheck.ShowWarning);
  // The test makes no save call of its own, so the key in the file shows that closing the dialog
  // wrote it. The file's text is printed when the search fails.
  EXPECT_NE(Read(m_file).find("ShowWarning=0"), std::string::npos) << Read(m_file);

  // Shown again with the warning off, the box is ticked; untick it and the warning is back on.
  CVersionWarningMsgDlg again;
  driver.Then([](DialogDriver& d) {
    EXPECT_EQ(d.Check(1069), BST_CHECKED);
    d.Tap(1069);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(again), IDOK);
  EXPECT_TRUE(gAllSites.VersionCheck.ShowWarning);
  EXPECT_NE(Read(m_file).find("ShowWarning=1"), std::string::npos) << Read(m_file);
}

// A receiver below its minimum.
class OldReceiver : public CVersionHandler {
 public:
  // The false result goes with a version, 4.05, that is below the required 4.11; the handler in
  // the operating system test below answers true and leads to no dialog.
  bool GetVersionInfo(CString& name, CString& version, CString& required) override {
    name = u"KVN612";
    version = u"4.05";
    required = u"4.11";
    return false;
  }
  // The same number finds this handler in ShowVersionWarnings(2) and picks the text expected from
  // BuildVersionWarning(2, ...).
  int GetKind() override { return 2; }
};

TEST_F(VersionWarningTest, TheApplicationsCheckShowsTheDialogByDefault) {
  CFSApp app;
  app.AddVersionHandler(std::make_unique<OldReceiver>());
  gAllSites.VersionCheck.ShowWarning = true;
  CString shown;
  // The text is copied out while the dialog is open, since its controls can be read only then. The
  // step captures by reference, so shown must outlive the dialog's run.
  driver.Then([&](DialogDriver& d) {
    shown = d.Text(1007);
    d.Press(VK_RETURN);
  });
  app.ShowVersionWarnings(2);
  // Without this check a dialog that was not shown would be noticed only through the empty text.
  EXPECT_TRUE(driver.finished());
  EXPECT_EQ(shown, BuildVersionWarning(2, u"4.11"));
  EXPECT_NE(shown.Find(u"4.11"), -1);
}

TEST_F(VersionWarningTest, TheOperatingSystemsHandlerReportsNothingAndNeverWarns) {
  CFSApp app;
  // No handler was added here, so the one of kind 0 comes with the application object itself.
  CVersionHandler* handler = app.FindVersionHandler(0);
  ASSERT_NE(handler, nullptr);
  // All three texts start filled, which tells a value left alone (the name) from one that was
  // emptied (both versions).
  CString name = u"kept", version = u"1.0", required = u"2.0";
  EXPECT_TRUE(handler->GetVersionInfo(name, version, required));
  EXPECT_EQ(name, u"kept");
  EXPECT_TRUE(version.IsEmpty());
  EXPECT_TRUE(required.IsEmpty());
  gAllSites.VersionCheck.ShowWarning = true;
  app.ShowVersionWarnings(0);  // a dialog would fail the test: the driver has no step for it
  EXPECT_TRUE(driver.messageBoxTexts().empty());
  EXPECT_EQ(app.FindVersionHandler(1), nullptr);
}

TEST_F(VersionWarningTest, Screenshot) {
  // The test font mode is switched off so that the picture is drawn with the ordinary fonts.
  marvek::ui::SetTestFontMode(false);
  CVersionWarningMsgDlg dialog;
  dialog.SetMessage(BuildVersionWarning(2, u"4.11"));
  driver.Then([](DialogDriver& d) {
    d.Pump();
    // getenv gives null when the variable is not set; the picture then goes to the test's
    // temporary folder.
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / "version-warning.png"));
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
}

}  // namespace
