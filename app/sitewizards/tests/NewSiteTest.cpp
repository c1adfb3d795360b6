// The new-site wizard run headlessly over a temporary data root: calibration packages complete
// and incomplete, the units written into the new site's Site.ini, a Site.ini that cannot be
// written, the control point file found beside a calibration job file and the source-file page.

#include "app/sitewizards/NewSite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/sitewizards/tests/WizardTestSupport.h"
#include "common/files/IniFile.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::ReadFile;
using marvek::testing::WriteFile;
using marvek::ui::DialogDriver;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The tests queue their steps on the driver first and then call RunNewSiteWizard, during which the
// steps run against whichever dialog is showing. A step or message box answer queued after that
// call would come too late for it.
class NewSiteTest : public marvek::testing::WizardTest {
 protected:
  // The global settings are set anew here because GoogleTest builds a fresh fixture for each test.
  // WriteNewSiteUnits takes no temperature or pressure argument, so the 1 and 2 set here are what
  // the tests expect as Temperature=1 and Pressure=2 in Site.ini.
  NewSiteTest() : calibration(marvek::testing::MakeTempSubdir("calibration")) {
    gAllSites.Units.DefaultTemperature = 1;
    gAllSites.Units.DefaultPressure = 2;
    gAllSites.General.LastImportFolder = marvek::PathToCString(calibration) + u"/";
  }

  // Names the site on page 1 and goes on to the format page and the options page.
  void ToOptionsPage(const char16_t* name) {
    // The lambda keeps the bare pointer and runs later, inside the wizard, so the text behind name
    // must live until RunNewSiteWizard returns. A failing ASSERT_EQ leaves this lambda, not the
    // test that queued it.
    driver.Then([name](DialogDriver& d) {
      Page(d).SetDlgItemText(1000, name);
      Wizard(d).Next();
      Wizard(d).Next();
      ASSERT_EQ(Page(d).m_templateId, CFSSiteCreationOptsDlg::kTemplateId);
    });
  }
  // The cast to a reference throws std::bad_cast if another page is showing, so a step may call
  // this once ToOptionsPage has brought up the options page.
  static CFSSiteCreationOptsDlg& Options(DialogDriver& d) { return dynamic_cast<CFSSiteCreationOptsDlg&>(Page(d)); }

  // A calibration folder holding the files named.
  void MakePackage(const std::vector<const char*>& names) {
    // The file name at the end makes the contents differ. The shared lines hold Distance but no
    // GridDirection, so a test can tell a package's Site.ini from one the wizard has written units
    // into.
    for (const char* name : names) WriteFile(calibration / name, std::string("[Units]\r\nDistance=1\r\n") + name);
  }
  // The path is built from the current value of calibration, so a step that runs after a test has
  // switched folders gets the new one.
  CString Cal(const char* name) const { return marvek::PathToCString(calibration / name); }

  // Two tests point this at another folder for every case. LastImportFolder does not follow; it
  // keeps the folder made in the constructor.
  fs::path calibration;
};

// ---- the control point file and the package -------------------------------------------------------

TEST_F(NewSiteTest, TheControlPointFileIsControlCsvElseTheFirstOtherCsv) {
  struct Case {
    const char* name;
    std::vector<const char*> files;
    const char* found;  // null: nothing
  };
  // The rows fix the order of preference: Control.csv wins although a.csv sorts before it, and a
  // reference.csv in any case is skipped, so stakes.csv is taken ahead of z.csv.
  const Case cases[] = {
      {"Control.csv first", {"a.csv", "Control.csv", "b.csv"}, "Control.csv"},
      {"any case", {"a.csv", "CONTROL.CSV"}, "CONTROL.CSV"},
      {"reference.csv passed over", {"Reference.CSV", "stakes.csv", "z.csv"}, "stakes.csv"},
      {"only reference.csv", {"reference.csv", "notes.txt"}, nullptr},
      {"empty folder", {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = marvek::testing::MakeTempSubdir("points");
    for (const char* file : c.files) WriteFile(folder / file, "1,2,3\r\n");
    // Starting with a non-empty path lets the IsEmpty check below prove that a failed search
    // clears the caller's string.
    CString path = u"stale";
    EXPECT_EQ(FindControlPointFile(marvek::PathToCString(folder), path), c.found != nullptr);
    if (c.found) {
      // The comparison is exact, so the name must come back as it is spelled on disk, CONTROL.CSV
      // for example.
      EXPECT_EQ(path, marvek::PathToCString(folder / c.found));
    } else {
      EXPECT_TRUE(path.IsEmpty());
    }
  }
}

TEST_F(NewSiteTest, AnIncompletePackageIsToldInAnOkBoxWithoutIcon) {
  struct Case {
    const char* name;
    std::vector<const char*> files;
    bool controlGiven;
    int text;  // 0: complete
  };
  // Each faulty row lacks a single required file, so exactly one message can be expected. A lone
  // reference.csv counts as no control point file, while a control path handed in by the caller
  // makes up for a folder without one.
  const Case cases[] = {
      {"complete", {"job.dc", "site.cal", "Site.ini", "geoid.ggf", "Control.csv"}, false, 0},
      {"no geoid is no fault", {"job.dc", "site.cal", "SITE.INI", "Control.csv"}, false, 0},
      {"no calibration file", {"job.dc", "Site.ini", "Control.csv"}, false, IDS_NO_CALIBRATION_FILE},
      {"no site settings", {"job.dc", "site.cal", "Control.csv"}, false, IDS_NO_SITE_SETTINGS_FILE},
      {"no control point file", {"job.dc", "site.cal", "Site.ini", "reference.csv"}, false, IDS_NO_CONTROL_POINT_FILE},
      {"a control point file chosen elsewhere", {"job.dc", "site.cal", "Site.ini"}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calibration = marvek::testing::MakeTempSubdir("package");
    MakePackage(c.files);
    // It lives for one pass of the loop, so types holds this case's boxes alone. It forwards to
    // the backend installed before, which is why the driver can still answer them.
    marvek::testing::BoxTypeRecorder boxes;
    if (c.text != 0) driver.AnswerMessageBoxes({IDOK});
    // The driver's list of texts grows across the cases, so the checks compare against the count
    // taken here.
    const std::size_t before = driver.messageBoxTexts().size();
    // The control argument works both ways: empty, it is filled from the package folder; given, it
    // stands in for the missing file.
    CString calFile, settings, geoid, control = c.controlGiven ? CString(u"/elsewhere/points.csv") : CString();
    EXPECT_EQ(CollectCalibrationPackage(Cal("job.dc"), calFile, settings, geoid, control), c.text == 0);
    if (c.text == 0) {
      EXPECT_EQ(driver.messageBoxTexts().size(), before);
      EXPECT_EQ(calFile, Cal("site.cal"));
      // Compared without regard to case because one row supplies the file as SITE.INI.
      EXPECT_EQ(GetFileNamePart(settings).CompareNoCase(u"Site.ini"), 0);
      EXPECT_FALSE(control.IsEmpty());
    } else {
      ASSERT_EQ(driver.messageBoxTexts().size(), before + 1);
      EXPECT_EQ(driver.messageBoxTexts().back(), Text(c.text));
      // MB_OK is zero, so equality with the whole type value also rules out any icon bit.
      EXPECT_THAT(boxes.types, ElementsAre(static_cast<unsigned>(MB_OK)));
    }
  }
}

// ---- the units ------------------------------------------------------------------------------------

TEST_F(NewSiteTest, TheUnitsAreWrittenKeyByKeyAndEqualTextsAreNotRewritten) {
  MakeFolders({"North"});
  ASSERT_TRUE(WriteNewSiteUnits(u"North", 0, 0, 0, 0, 0, 0));
  CIniFile ini;
  ASSERT_TRUE(ini.Open(true, marvek::PathToCString(root / "North/Site.ini")));
  struct Key {
    const char16_t* section;
    const char16_t* key;
    int value;
  };
  // Not every choice of 0 is stored as 0: CoordsAreNorthEast and GridDirection both become 1. With
  // the other choices further down they become 0 and 3.
  for (const Key& k : {Key{u"Units", u"Distance", 0}, Key{u"Units", u"Angle", 0}, Key{u"Units", u"StationFormat", 0},
                       Key{u"Display", u"CoordsAreNorthEast", 1}, Key{u"Units", u"GridDirection", 1},
                       Key{u"Units", u"Azimuth", 0}, Key{u"Units", u"Temperature", 1},
                       Key{u"Units", u"Pressure", 2}}) {
    SCOPED_TRACE(CString(k.key).ToUtf8());
    // The fallback of -7 matches no expected value, so a missing key fails here and cannot pass
    // for a stored 0.
    EXPECT_EQ(ini.GetInt(k.section, k.key, -7), k.value);
  }
  ini.Close();

  // The same choices again write nothing; others change only their keys.
  const auto time = fs::last_write_time(root / "North/Site.ini");
  ASSERT_TRUE(WriteNewSiteUnits(u"North", 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(fs::last_write_time(root / "North/Site.ini"), time);
  ASSERT_TRUE(WriteNewSiteUnits(u"North", 2, 1, 1, 1, 2, 1));
  const std::string text = ReadFile(root / "North/Site.ini");
  for (const char* line : {"Distance=2", "Angle=1", "StationFormat=1", "CoordsAreNorthEast=0", "GridDirection=3",
                           "Azimuth=1", "Temperature=1", "Pressure=2"})
    EXPECT_THAT(text, HasSubstr(line));
}

TEST_F(NewSiteTest, UnitsThatCannotBeWrittenAreReported) {
  MakeFolders({"North"});
  // This obstacle holds even for a root user, whom file permissions would not stop.
  fs::create_directories(root / "North/Site.ini");  // a folder where the file would go
  EXPECT_FALSE(WriteNewSiteUnits(u"North", 0, 0, 0, 0, 0, 0));
}

// ---- the wizard -----------------------------------------------------------------------------------

TEST_F(NewSiteTest, ACompletePackageKeepsItsSiteIni) {
  // extra.csv is the decoy: it lies in the folder but belongs to no package role, so its absence
  // from the site later shows that the folder is not copied wholesale.
  MakePackage(std::vector<const char*>{"job.dc", "site.cal", "Site.ini", "geoid.ggf", "Control.csv", "extra.csv"});
  const std::string settings = ReadFile(calibration / "Site.ini");
  ToOptionsPage(u"North");
  driver.Then([](DialogDriver& d) {
    EXPECT_FALSE(IsEnabled(d, CFSSiteCreationOptsDlg::kCalibrationBrowse)) << "unchecked: the button is off";
    Click(d, CFSSiteCreationOptsDlg::kCalibrationCheck);
    EXPECT_TRUE(IsEnabled(d, CFSSiteCreationOptsDlg::kCalibrationBrowse));
    EXPECT_TRUE(IsEnabled(d, CFSSiteCreationOptsDlg::kCalibrationName));
    // This opens the file browser, so the typing has to be a separate step that runs with the
    // browser as the current dialog.
    Click(d, CFSSiteCreationOptsDlg::kCalibrationBrowse);
  });
  // The browser starts in the last import folder; the typed name is the choice.
  driver.Then([](DialogDriver& d) {
    d.Focus(15003);
    d.Type(u"job.dc");
    d.Press(VK_RETURN);
  });
  // Return has closed the browser, so the options page is current again and its members can be
  // read before Finish.
  driver.Then([this](DialogDriver& d) {
    CFSSiteCreationOptsDlg& options = Options(d);
    EXPECT_EQ(options.m_calibrationJobFile, Cal("job.dc"));
    EXPECT_EQ(options.m_controlPointFile, Cal("Control.csv")) << "found beside the calibration job file";
    EXPECT_EQ(options.IsDlgButtonChecked(CFSSiteCreationOptsDlg::kControlCheck), BST_CHECKED);
    EXPECT_TRUE(IsEnabled(d, CFSSiteCreationOptsDlg::kControlBrowse));
    EXPECT_EQ(d.Text(CFSSiteCreationOptsDlg::kControlName), CString(u"Control.csv"));
    Wizard(d).Finish();
  });
  CString site;
  EXPECT_TRUE(RunNewSiteWizard(nullptr, site));
  EXPECT_TRUE(driver.finished());
  EXPECT_EQ(site, CString(u"North"));
  for (const char* file : {"job.dc", "site.cal", "Site.ini", "geoid.ggf", "Control.csv"})
    EXPECT_TRUE(fs::exists(root / "North" / file)) << file;
  EXPECT_FALSE(fs::exists(root / "North/extra.csv"));
  EXPECT_EQ(ReadFile(root / "North/Site.ini"), settings) << "the package's own settings, no units over them";
  EXPECT_EQ(gAllSites.General.LastImportFolder, marvek::PathToCString(calibration) + u"/");
}

TEST_F(NewSiteTest, AnIncompletePackageStillCreatesTheSiteWithTheUnits) {
  struct Case {
    const char* name;
    std::vector<const char*> files;
    int text;
  };
  const Case cases[] = {
      {"no calibration file", {"job.dc", "Site.ini", "Control.csv"}, IDS_NO_CALIBRATION_FILE},
      {"no site settings", {"job.dc", "site.cal", "Control.csv"}, IDS_NO_SITE_SETTINGS_FILE},
      {"no control points", {"job.dc", "site.cal", "Site.ini"}, IDS_NO_CONTROL_POINT_FILE},
  };
  // The cases share one data root, so the counter gives each its own site: SiteA, SiteB, SiteC.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calibration = marvek::testing::MakeTempSubdir("package");
    MakePackage(c.files);
    // This string must outlive the wizard run below, since ToOptionsPage keeps a pointer into it.
    const std::u16string name = u"Site" + std::u16string(1, static_cast<char16_t>(u'A' + n++));
    ToOptionsPage(name.c_str());
    driver.Then([this](DialogDriver& d) {
      // Setting the member directly chooses the job file without going through the browser.
      Options(d).m_calibrationJobFile = Cal("job.dc");
      Click(d, CFSSiteCreationOptsDlg::kCalibrationCheck);
      Wizard(d).Finish();
    });
    driver.AnswerMessageBoxes({IDOK});
    CString site;
    EXPECT_TRUE(RunNewSiteWizard(nullptr, site));
    EXPECT_EQ(driver.messageBoxTexts().back(), Text(c.text));
    const fs::path folder = root / fs::path(name);
    EXPECT_TRUE(fs::exists(folder / "job.dc"));
    EXPECT_FALSE(fs::exists(folder / "site.cal")) << "the package's other files stay behind";
    // The package's own Site.ini has no GridDirection line, so finding one proves that the units
    // were written and the package's settings were not taken over.
    EXPECT_THAT(ReadFile(folder / "Site.ini"), HasSubstr("GridDirection=")) << "the format page's units";
  }
}

TEST_F(NewSiteTest, ASiteIniThatCannotBeWrittenFailsTheWizardAndKeepsTheFolder) {
  ToOptionsPage(u"North");
  marvek::FaultInjectingFileOps faults;
  // Empty until the last step, so the wizard's earlier pages work with the normal file operations.
  // It is declared after faults and therefore destroyed first, while the object it was given still
  // exists.
  std::optional<marvek::ScopedFileOps> failing;
  driver.Then([&](DialogDriver& d) {
    // From here every replacement of a file fails, the new site's Site.ini too.
    faults.FailNth(marvek::FileOps::Call::kRename, 1, EIO, true);
    failing.emplace(faults);
    Wizard(d).Finish();
  });
  driver.AnswerMessageBoxes({IDOK});
  CString site;
  EXPECT_FALSE(RunNewSiteWizard(nullptr, site));
  // The normal file operations return before the checks and the fixture's cleanup touch the disk.
  failing.reset();
  ASSERT_FALSE(driver.messageBoxTexts().empty());
  EXPECT_THAT(driver.messageBoxTexts().back().ToUtf8(), HasSubstr("North"));
  EXPECT_TRUE(fs::is_directory(root / "North"));
}

TEST_F(NewSiteTest, ACheckedBoxNeedsItsFileAndAnUncheckedOneDropsIt) {
  WriteFile(calibration / "plan.dxf", "0\r\nEOF\r\n");
  ToOptionsPage(u"North");
  driver.Then([this](DialogDriver& d) {
    Click(d, CFSSiteCreationOptsDlg::kDrawingCheck);
    // The refusal box is answered inside this call by the IDOK queued further down, which is in
    // place before the wizard starts. The page stays open, so the same step can supply the file
    // and finish again.
    Wizard(d).Finish();  // refused: no drawing chosen
    EXPECT_EQ(d.messageBoxTexts().back(), Text(IDS_CHECKED_FILE_MISSING));
    Options(d).m_drawingFile = Cal("plan.dxf");
    Options(d).m_controlPointFile = Cal("plan.dxf");  // chosen, but its box stays unchecked
    Wizard(d).Finish();
  });
  driver.AnswerMessageBoxes({IDOK});
  CString site;
  EXPECT_TRUE(RunNewSiteWizard(nullptr, site));
  EXPECT_TRUE(fs::exists(root / "North/plan.dxf"));
  EXPECT_THAT(documentServices.calls, ::testing::Contains("ShowHelpText 6641"));
}

TEST_F(NewSiteTest, PagesScreenshot) {
  // The pages are walked by hand here because ToOptionsPage passes the first two without a stop
  // for a picture.
  driver.Then([this](DialogDriver& d) {
    Page(d).SetDlgItemText(1000, u"North");
    Screenshot(d, "new-site-name.png");
    Wizard(d).Next();
    Screenshot(d, "new-site-format.png");
    Wizard(d).Next();
    Click(d, CFSSiteCreationOptsDlg::kDrawingCheck);
    // The path serves the picture alone; the wizard is cancelled before a chosen file would be
    // copied.
    Options(d).SetRowFile(Options(d).Rows()[0], u"/cards/D/plan-of-the-northern-section.dxf");
    Screenshot(d, "new-site-files.png");
    Wizard(d).OnCancel();
  });
  CString site;
  EXPECT_FALSE(RunNewSiteWizard(nullptr, site));
}

}  // namespace
