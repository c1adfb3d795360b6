// The choice of the site's geoid file on temporary site and GeoData folders, driven headlessly:
// the folder rules, the model name of a chosen file, the selection dialog's preselection and its
// "none" entry, and the chooser of the job-file import.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/coordsys/database/GeoDataFolders.h"
#include "app/coordsys/dialogs/GeoidFileSelection.h"
#include "app/coordsys/engine/GeoidFolder.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace {

namespace fs = std::filesystem;
using marvek::ui::DialogDriver;
using Names = std::vector<std::u16string>;

// A geoid grid file whose header holds the model name.
void WriteGeoidFile(const fs::path& path, const std::string& model) {
  // The name field starts at byte 16, so "EGM96" fills bytes 16 to 20. The zero bytes up to 64 end
  // the name and make the header longer than the 48 bytes that the field reaches to.
  std::string header(16, 'h');
  header += model;
  header.resize(64, '\0');
  std::ofstream(path, std::ios::binary) << header;
}

// Answers the calibration code with fixed values and discards what the setters are given, so a
// choice shows in gSite and in the geoid folder.
class Site : public CalibrationJobDocument {
 public:
  CString SiteName() override { return u"North"; }
  CString SiteFolder() override { return folder; }
  JobUnits Units() override { return {}; }
  double ProjectScaleFactor() override { return 1; }
  CHdwProjection* Projection() override { return nullptr; }
  CString JobFilePath() override { return CString(); }
  bool IsJobImported() override { return false; }
  void SetJobFile(const CString&, bool) override {}
  void SetCalibrationComplete(bool) override {}
  int GetLocalisationNumber() override { return 1; }
  void SetLocalisationNumber(int) override {}
  CString folder;
};

// Both questions get the same folder, so these tests make no difference between the common GeoData
// folder and the other one.
class GeoData : public marvek::coordsys::GeoDataFolderSource {
 public:
  CString CommonGeoDataFolder() override { return folder; }
  CString GeoDataFolder() override { return folder; }
  CString folder;
};

class GeoidFileSelection : public marvek::testing::DialogTest {
 protected:
  // The document, the folder source, the geoid file name and the geoid folder are global to the
  // process. They are all set here, so that a test does not start from what an earlier one left
  // behind.
  GeoidFileSelection() {
    marvek::ui::RegisterStandardControls();
    root = marvek::testing::MakeTempSubdir("geoid");
    fs::create_directories(root / "North");
    fs::create_directories(root / "Geodata");
    // The slash at the end belongs to the expected value: the tests compare GetGeoidFolder() with
    // this text as a whole.
    site.folder = marvek::PathToCString(root / "North") + u"/";
    geoData.folder = marvek::PathToCString(root / "Geodata") + u"/";
    SetCalibrationJobDocument(&site);
    previous = marvek::coordsys::SetGeoDataFolderSource(&geoData);
    // A name left here would act as a preselection in the dialog, as the case "the site's file"
    // below shows.
    gSite.Calibration.GeoidFileName.Empty();
    SetGeoidFolder(CString());
  }
  // The body runs before the members are destroyed, so the global pointers to site and geoData are
  // withdrawn while both objects still exist.
  ~GeoidFileSelection() override {
    // Dialogs run by the functions themselves: no step left over, no dialog left waiting.
    EXPECT_TRUE(driver.finished());
    for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
    SetCalibrationJobDocument(nullptr);
    marvek::coordsys::SetGeoDataFolderSource(previous);
    gSite.Calibration.GeoidFileName.Empty();
  }

  // Reads the list box through its messages, row by row from the top, so the order of the result
  // is the order on the screen.
  static Names Items(HWND list) {
    Names items;
    const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      const int length = static_cast<int>(::SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
      // LB_GETTEXTLEN does not count the terminating zero but LB_GETTEXT writes it, hence one
      // character more. "b.ggf" has length 5, needs a buffer of 6 and is cut back to 5 below.
      std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
      ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<std::size_t>(length));
      items.push_back(text);
    }
    return items;
  }
  // Row -1 clears the selection. LB_SETCURSEL sends the dialog no selection notice, so the dialog
  // has to read the row itself when OK comes.
  static void Select(DialogDriver& d, int row) { ::SendMessage(d.Control(2780), LB_SETCURSEL, row, 0); }
  // Posted, not sent: the command waits in the queue until the running step has returned, so the
  // dialog does not close underneath it.
  static void PressOk(DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0); }
  static void PressCancel(DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0); }
  void Screenshot(DialogDriver& d, const std::string& name) {
    // Pending messages are handled first, so that the picture shows the dialog after its painting.
    d.Pump();
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / name));
  }
  static CString None() { return LoadResString(IDS_NO_GEOID_FILE); }

  fs::path root;
  Site site;
  GeoData geoData;
  // The source in force before the test, put back by the destructor.
  marvek::coordsys::GeoDataFolderSource* previous = nullptr;
};

// Two files in the site folder make a question necessary, and the one in the GeoData folder must
// stay out of it.
TEST_F(GeoidFileSelection, OnlyTheSiteFolderFilesAreOffered) {
  WriteGeoidFile(root / "North" / "b.ggf", "EGM96");
  WriteGeoidFile(root / "North" / "A.GGF", "EGM08");
  WriteGeoidFile(root / "Geodata" / "world.ggf", "EGM96");
  driver.Then([this](DialogDriver& d) {
    // "None" takes row 0 and the files follow by name, although b.ggf was written first. The
    // extension counts in capitals too.
    EXPECT_EQ(Items(d.Control(2780)), (Names{None().GetString(), u"A.GGF", u"b.ggf"}));
    EXPECT_EQ(::SendMessage(d.Control(2780), LB_GETCURSEL, 0, 0), 0);  // nothing preselected: "none"
    CString prompt;
    prompt.Format(IDS_SELECT_GEOID_FILE_IN_FOLDER, site.folder.GetString());
    EXPECT_EQ(d.Text(1007), prompt);
    Screenshot(d, "select-geoid-file.png");
    // With "none" in row 0, row 2 is the second file, b.ggf.
    Select(d, 2);
    PressOk(d);
  });
  EXPECT_TRUE(ChooseGeoidFile());
  EXPECT_EQ(gSite.Calibration.GeoidFileName, CString(u"b.ggf"));
  // The stored name has no folder, so the folder it belongs to must be set along with it.
  EXPECT_EQ(GetGeoidFolder(), site.folder);
}

TEST_F(GeoidFileSelection, OneSiteFolderFileIsTakenWithoutAsking) {
  WriteGeoidFile(root / "North" / "local.ggf", "EGM96");
  WriteGeoidFile(root / "Geodata" / "world.ggf", "EGM96");
  EXPECT_TRUE(ChooseGeoidFile());  // a dialog would find no step and fail the test
  EXPECT_EQ(gSite.Calibration.GeoidFileName, CString(u"local.ggf"));
  EXPECT_EQ(GetGeoidFolder(), site.folder);
}

TEST_F(GeoidFileSelection, TheGeoDataFolderWhenTheSiteHasNone) {
  WriteGeoidFile(root / "Geodata" / "world.ggf", "EGM96");
  WriteGeoidFile(root / "Geodata" / "uk.ggf", "OSGM15");
  // "none" counts as a cancellation and is stored as no file.
  gSite.Calibration.GeoidFileName = u"old.ggf";
  // Three dialogs follow, each with a step of its own registered just before the call that opens
  // it.
  driver.Then([](DialogDriver& d) {
    EXPECT_EQ(Items(d.Control(2780)).size(), 3u);
    Select(d, 0);
    PressOk(d);
  });
  // Starts as false, so the true below must come from the call.
  bool cancelled = false;
  // SelectGeoidFileInFolder is given no folder; it works on the current geoid folder, which
  // therefore has to be set first.
  SetGeoidFolder(geoData.folder);
  EXPECT_FALSE(SelectGeoidFileInFolder(cancelled));
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(gSite.Calibration.GeoidFileName.IsEmpty());
  // Cancel.
  driver.Then([](DialogDriver& d) { PressCancel(d); });
  EXPECT_FALSE(ChooseGeoidFile());
  // A cancelled choice leaves the geoid folder on the folder that was offered.
  EXPECT_EQ(GetGeoidFolder(), geoData.folder);
  // A choice.
  driver.Then([](DialogDriver& d) {
    // Row 1 is the first file by name: uk.ggf comes before world.ggf.
    Select(d, 1);
    PressOk(d);
  });
  EXPECT_TRUE(ChooseGeoidFile());
  EXPECT_EQ(gSite.Calibration.GeoidFileName, CString(u"uk.ggf"));
}

TEST_F(GeoidFileSelection, NoGeoidFileAnywhere) {
  // Starts as true to show that it is reset: finding no file is a failure but not a cancellation
  // by the user.
  bool cancelled = true;
  EXPECT_FALSE(ChooseGeoidFile());
  SetGeoidFolder(geoData.folder);
  EXPECT_FALSE(SelectGeoidFileInFolder(cancelled));
  EXPECT_FALSE(cancelled);
  CString file, model;
  // With false a choice is tried first and finds nothing; with true the stored name is used, which
  // is empty here.
  EXPECT_FALSE(GetGeoidModel(file, model, false));
  EXPECT_FALSE(GetGeoidModel(file, model, true));
}

// The words "Subgrid of" are dropped from the front and blanks from both ends, so "Subgrid of
// GEOID12B  " gives "GEOID12B". An empty name field is a valid result.
TEST_F(GeoidFileSelection, ModelNames) {
  struct Case {
    std::string header;
    const char16_t* model;
  } const cases[] = {
      {"Subgrid of EGM96", u"EGM96"},
      {"Subgrid of  GEOID12B  ", u"GEOID12B"},
      {"  OSGM15 ", u"OSGM15"},
      {"", u""},
  };
  SetGeoidFolder(site.folder);
  for (const Case& c : cases) {
    // The same file is rewritten in each round, so the model has to be read from the disk again
    // each time.
    WriteGeoidFile(root / "North" / "g.ggf", c.header);
    gSite.Calibration.GeoidFileName = u"g.ggf";
    // The "x" shows that the model is overwritten even when the header holds no name.
    CString file, model = u"x";
    EXPECT_TRUE(GetGeoidModel(file, model, true)) << c.header;
    EXPECT_EQ(file, CString(u"g.ggf"));
    EXPECT_EQ(model, CString(c.model)) << c.header;
  }
  // A file that cannot be opened or read still counts, with an empty model name.
  for (const auto call : {marvek::FileOps::Call::kOpen, marvek::FileOps::Call::kRead}) {
    marvek::FaultInjectingFileOps ops;
    ops.FailNth(call, 1, EIO, true);
    marvek::ScopedFileOps use(ops);
    CString file, model = u"x";
    EXPECT_TRUE(GetGeoidModel(file, model, true));
    EXPECT_TRUE(model.IsEmpty());
    // Shows that the injected failure was really met; without it the empty model would prove
    // nothing.
    EXPECT_GT(ops.FailureCount(call), 0);
  }
  // Unless the choice is made, the site's file is chosen first: one file, taken.
  fs::remove(root / "North" / "g.ggf");
  WriteGeoidFile(root / "North" / "only.ggf", "Subgrid of EGM2008");
  CString file, model;
  // The stored name is still g.ggf, which is gone by now. The choice replaces it with only.ggf
  // before the header is read.
  EXPECT_TRUE(GetGeoidModel(file, model, false));
  EXPECT_EQ(file, CString(u"only.ggf"));
  EXPECT_EQ(model, CString(u"EGM2008"));
}

// A given selection is looked for first, ignoring case, then the site's file, and then row 0
// remains. The "none" entry moves the files down by one: a.ggf is row 1 with it and row 0 without
// it.
TEST_F(GeoidFileSelection, DialogPreselection) {
  WriteGeoidFile(root / "Geodata" / "a.ggf", "A");
  WriteGeoidFile(root / "Geodata" / "b.ggf", "B");
  SetGeoidFolder(geoData.folder);
  struct Case {
    const char* name;
    bool allowNone;
    const char16_t* selection;
    const char16_t* siteFile;
    int selected;
  } const cases[] = {
      {"preselection in another case", true, u"B.GGF", u"", 2},
      {"preselection that matches nothing: the first file", true, u"c.ggf", u"", 1},
      {"the site's file", true, u"", u"b.ggf", 2},
      {"nothing: none", true, u"", u"", 0},
      {"nothing, without none: the first file", false, u"", u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSite.Calibration.GeoidFileName = c.siteFile;
    CSelectGeoidFileDlg dialog(nullptr, c.allowNone, c.selection);
    // Neither a row nor LB_ERR, which is -1, so a step that did not run cannot pass for a result.
    int selected = -2;
    driver.Then([&selected](DialogDriver& d) {
      selected = static_cast<int>(::SendMessage(d.Control(2780), LB_GETCURSEL, 0, 0));
      PressOk(d);
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_EQ(selected, c.selected);
    // Row 0 means no file where "none" is offered, but a.ggf in the last case, where the list
    // starts with the files.
    const CString expected = c.allowNone && c.selected == 0 ? CString() : CString(c.selected == 2 ? u"b.ggf" : u"a.ggf");
    EXPECT_EQ(dialog.m_selection, expected);
  }
}

TEST_F(GeoidFileSelection, OkWithoutASelectionKeepsTheDialogOpen) {
  CSelectGeoidFileDlg dialog(nullptr, false, CString());
  // This file does not exist: the dialog lists the paths it is given and returns the bare name of
  // the chosen one.
  dialog.m_files.Add(u"/nowhere/x.ggf");
  driver.Then([](DialogDriver& d) {
    // Takes back the preselection of the first file, so that OK finds no row selected.
    Select(d, -1);
    PressOk(d);
  }).Then([](DialogDriver& d) {
    // This step is reached when the first OK left the dialog open. Had it closed, the step would
    // be left over and the destructor would report it.
    EXPECT_NE(d.Dialog(), nullptr);
    Select(d, 0);
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(dialog.m_selection, CString(u"x.ggf"));
}

TEST_F(GeoidFileSelection, TheImportsChooserOffersItsFilesWithoutNone) {
  CStringArray files;
  files.Add(u"/g/one.ggf");
  files.Add(u"/g/two.ggf");
  driver.Then([](DialogDriver& d) {
    EXPECT_EQ(Items(d.Control(2780)), (Names{u"one.ggf", u"two.ggf"}));
    EXPECT_EQ(d.Text(1007), CString(u"Which one?"));
    // There is no "none" entry here, so row 1 is already the second file.
    Select(d, 1);
    PressOk(d);
  });
  CString chosen;
  EXPECT_TRUE(TheGeoidFileDialogChooser().ChooseGeoidFile(files, u"Which one?", chosen));
  EXPECT_EQ(chosen, CString(u"two.ggf"));
  driver.Then([](DialogDriver& d) { PressCancel(d); });
  EXPECT_FALSE(TheGeoidFileDialogChooser().ChooseGeoidFile(files, u"Which one?", chosen));
}

}  // namespace
