// The landmark wizard's point page and the benchmark dialog on an open site: the landmark stored
// as a control point named in the point information and set up with its circle, the elevation
// measured first (the circle set once), a cancelled point information keeping the page, the
// benchmark's station elevation by trigonometric heighting with its record, and the set-up's
// record-file lines.

#include "app/totalstation/TsLandmarkSetup.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/totalstation/TsStationSetup.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Driver = marvek::ui::DialogDriver;

class TsLandmarkWizardTest : public marvek::testing::DialogTest {
 protected:
  TsLandmarkWizardTest() {
    // The counter gives each test of the run its own site folder; removing the folder first also
    // clears what an earlier run left under the same number.
    static int count = 0;
    root = marvek::testing::TempDir() / ("landmark-site" + std::to_string(++count));
    fs::remove_all(root);
    // The same names go to OpenSite below: site North, design Pad and work order Day1, whose
    // Output folder RecordFile reads.
    fs::create_directories(root / "North" / "Designs" / "Pad");
    fs::create_directories(root / "North" / "Work Orders" / "Day1");
    std::ofstream(root / "North" / "Site.ini") << "[Units]\r\n";
    services = std::make_unique<marvek::testing::RecordingDocumentServices>(marvek::PathToCString(root) + u"/");
    document = std::make_unique<CFSDocument>();
    EXPECT_TRUE(document->OpenSite(CString(u"North"), CString(u"Pad"), CString(), CString(u"Day1"), false));
    CTsManager::Reset();
    ResetAllSitesSettings();
    gAllSites.TotalStation.PrismType = 2;
    // Record lines are written only with this switch on; the record-file test turns it off and
    // finds the file unchanged.
    gAllSites.Output.RawData = true;
    instrument = tstest::MakeCurrentInstrument<tstest::CircleInstrument>();
    // The benchmark seen 50 m away, 3 m lower.
    SetTsManagerHooks({.manualShotDialog = [](TSOBSERVATION& shot, const CString&) {
      shot.dRawHorzAngle = 0.4;
      // Vertical angles count from the zenith, so a target below the horizon reads more than a
      // quarter turn: atan2(50, -3) is about 1.631 rad. With the slope distance of about 50.09 m
      // this reduces to 50 m across and 3 m down.
      shot.dRawVertAngle = std::atan2(50.0, -3.0);
      shot.dRawSlopeDist = std::hypot(50.0, 3.0);
      return true;
    }});
  }
  ~TsLandmarkWizardTest() override {
    SetTsManagerHooks({});
    // The point information hook captures this fixture, so it must not outlive it.
    SetTsSetupScreens({});
    CTsManager::Reset();
    document->DeleteContents();
    ResetAllSitesSettings();
    ResetSiteSettings();
  }
  std::string RecordFile() const {
    return marvek::testing::ReadFile(root / "North" / "Work Orders" / "Day1" / "Output" / "Day1-Record.txt");
  }
  // The point information answered with a name and an instrument height (false: Cancel).
  void AnswerPointInformation(bool ok) {
    SetTsSetupScreens({.setupPointInfo = [this, ok](CString& name, CString& code, double& height) {
      // The proposal is kept before the answer overwrites it, so a test can compare it with the
      // page's name. The answer is filled in for Cancel too, which shows that the page goes by the
      // return value and not by the fields.
      proposedName = name;
      name = u"LM1";
      code = u"PEG";
      height = 1.6;
      return ok;
    }});
  }

  fs::path root;
  // Declared before the document, so it is destroyed after it and the services are still there
  // while the document goes.
  std::unique_ptr<marvek::testing::RecordingDocumentServices> services;
  std::unique_ptr<CFSDocument> document;
  tstest::CircleInstrument* instrument = nullptr;
  CString proposedName;
};

TEST_F(TsLandmarkWizardTest, NextStoresTheLandmarkAsAControlPointAndSetsItUp) {
  AnswerPointInformation(true);
  CFSTsLandmarkSetupWizard wizard;
  CFSTsAddLMPtDlg& page = wizard.m_pointPage;
  ASSERT_TRUE(page.SaveData());
  EXPECT_EQ(instrument->circles.size(), 1u) << "the circle set on the assumed reference";
  EXPECT_EQ(proposedName, page.m_name);
  ASSERT_TRUE(document->HasControlPoints());
  CPointArray points;
  document->CollectPoints(kPointsControl, points);
  ASSERT_EQ(points.GetSize(), 1);
  EXPECT_EQ(CString(points[0]->GetPointName()), CString(u"LM1"));
  // The stored point has the default landmark's coordinates, since the test leaves the page's
  // position untouched.
  EXPECT_EQ(points[0]->GetPosition().y, 5000);
  EXPECT_EQ(points[0]->GetPosition().x, 1000);
  EXPECT_EQ(CTsManager::StationName(), CString(u"LM1"));
  EXPECT_TRUE(CTsManager::IsStationOriented());
  EXPECT_DOUBLE_EQ(CTsManager::InstrumentHeight(), 1.6);
  // The height answered goes both to the manager and to the settings, and the two have to agree.
  EXPECT_DOUBLE_EQ(gAllSites.TsSetup.InstrumentHeight, 1.6);
  EXPECT_EQ(wizard.m_stationCode, CString(u"PEG"));
  // SaveData alone has written these lines; the test makes no separate call to WriteToRecordFile.
  const std::string record = RecordFile();
  EXPECT_THAT(record, HasSubstr("LM1"));
  EXPECT_THAT(record, HasSubstr(LoadResString(32602).ToUtf8()));
}

TEST_F(TsLandmarkWizardTest, ACancelledPointInformationKeepsThePage) {
  AnswerPointInformation(false);
  CFSTsLandmarkSetupWizard wizard;
  EXPECT_FALSE(wizard.m_pointPage.SaveData());
  // The page asks for the point information before it stores anything, so Cancel leaves no control
  // point behind.
  EXPECT_FALSE(document->HasControlPoints());
}

TEST_F(TsLandmarkWizardTest, TheBenchmarkGivesTheStationElevationAndItsRecord) {
  CFSTsLandmarkSetupWizard wizard;
  wizard.m_instrumentHeight = 1.5;
  CFSTsMeasureBenchmarkDlg dialog(wizard, true);
  bool heightShown = false;
  // The steps are queued before RunDialog, which returns only when the dialog closes, and they run
  // in this order while it is open.
  driver.Then([&](Driver& d) {
    heightShown = d.Visible(CFSTsMeasureBenchmarkDlg::kHeightEdit);
    ::SetWindowText(d.Control(CFSTsMeasureBenchmarkDlg::kBenchmarkEdit), u"");
    // With the benchmark elevation empty, Return brings a message and leaves the dialog open, so
    // the next step still finds its controls.
    d.Press(VK_RETURN);
  });
  driver.Then([&](Driver& d) {
    ::SetWindowText(d.Control(CFSTsMeasureBenchmarkDlg::kBenchmarkEdit), u"100");
    ::SetWindowText(d.Control(CFSTsMeasureBenchmarkDlg::kHeightEdit), u"1.5");
    ::SetWindowText(d.Control(2506), u"2");
    d.Press(VK_RETURN);
  });
  // One answer is enough because only the first Return is refused.
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_TRUE(heightShown);
  EXPECT_EQ(driver.messageBoxTexts().size(), 1u) << "an empty benchmark elevation is refused";
  ASSERT_EQ(wizard.StationData().size(), 1u);
  EXPECT_EQ(wizard.StationData()[0].label, LoadResString(7081));
  // Benchmark elevation less (vertical distance + instrument height - target height), with the
  // vertical distance of the shot as reduced (about -3 m).
  const TSOBSERVATION& shot = wizard.StationData()[0].position.tsObservation;
  // The distance is reduced from the raw angle and slope distance, so it is only close to -3. The
  // next check uses the shot's own value and can be strict: about 100 - (-3 + 1.5 - 2) = 103.5.
  EXPECT_NEAR(shot.dVertDist, -3.0, 0.002);
  EXPECT_NEAR(dialog.m_stationElevation, 100.0 - (shot.dVertDist + 1.5 - 2.0), 1e-9);
  EXPECT_NEAR(wizard.StationData()[0].measured.z, dialog.m_stationElevation, 1e-12);
  // The target height typed into the dialog also becomes the current one, beyond this shot.
  EXPECT_DOUBLE_EQ(GetCurrentTargetHeight(), 2.0);
}

TEST_F(TsLandmarkWizardTest, AMeasuredElevationKeepsTheCircleOfItsShot) {
  AnswerPointInformation(true);
  CFSTsLandmarkSetupWizard wizard;
  CFSTsAddLMPtDlg& page = wizard.m_pointPage;
  page.m_elevationMeasured = true;  // as after command 1001, which set the circle
  ASSERT_TRUE(page.SaveData());
  EXPECT_TRUE(instrument->circles.empty()) << "Next sets no circle again";
  // The station counts as oriented although SaveData has sent the instrument no circle.
  EXPECT_TRUE(CTsManager::IsStationOriented());
}

TEST_F(TsLandmarkWizardTest, TheRecordFileHoldsTheStationThenEachRecordWithItsRepeats) {
  CFSTsLandmarkSetupWizard wizard;
  MEASURED_POSITION position = FreshSetupPosition();
  // The station's own data is kept apart from the records added below and comes first in the file.
  wizard.SetOwnStationData(7080, u"STA", u"", position, 1.5, CLocation(10, 20, 30));
  TSOBSERVATION repeat;
  repeat.dRawHorzAngle = 1.0;
  repeat.dRawVertAngle = 1.5;
  repeat.dRawSlopeDist = 12.0;
  wizard.AddStationData(7063, u"P1", u"", position, {}, 0.0, CLocation(11, 21, 31), CLocation(11, 21, 31));
  // Each repeat gets a raw line ahead of the record's own line, so two repeats make three lines,
  // while P1 with none makes one.
  wizard.AddStationData(7079, u"BS", u"", position, {repeat, repeat}, 0.0, CLocation(12, 22, 32),
                        CLocation(12, 22, 32));
  wizard.WriteToRecordFile();
  const std::string record = RecordFile();
  const auto sta = record.find("STA"), p1 = record.find("P1"), bs = record.find("BS");
  ASSERT_NE(sta, std::string::npos);
  ASSERT_NE(p1, std::string::npos);
  ASSERT_NE(bs, std::string::npos);
  EXPECT_LT(sta, p1);
  EXPECT_LT(p1, bs);
  int lines = 0;
  // The leading line break counts the label only at the start of a line, and moving on by one from
  // each hit keeps the search from finding it again. The sum is 1 + 1 + 3 = 5.
  for (std::size_t at = record.find("\n" + LoadResString(7077).ToUtf8()); at != std::string::npos;
       at = record.find("\n" + LoadResString(7077).ToUtf8(), at + 1))
    ++lines;
  EXPECT_EQ(lines, 5) << "the station, the point, two raw lines of the backsight and its line";
  EXPECT_THAT(record, HasSubstr("TSF1"));

  gAllSites.Output.RawData = false;
  wizard.WriteToRecordFile();
  // The whole text is compared, so a single added line would show.
  EXPECT_EQ(RecordFile(), record) << "nothing without raw data";
}

TEST_F(TsLandmarkWizardTest, LandmarkPagesScreenshot) {
  marvek::ui::SetTestFontMode(false);
  // The environment variable chooses where the pictures go; without it they land in the temporary
  // folder.
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const fs::path folder = dir ? fs::path(dir) : marvek::testing::TempDir();
  CFSTsLandmarkSetupWizard wizard;
  struct Page {
    const char* file;
    CDialog* dialog;
  };
  // This dialog and the point page take the wizard by reference, so the wizard is declared before
  // them and outlives them.
  CFSTsMeasureBenchmarkDlg benchmark(wizard, true);
  CFSTsAddLMPtDlg point(wizard);
  // The intro text is shown in a dialog of its own, with the text taken over from the wizard's
  // page.
  CFSHelpTextDlg intro;
  intro.m_text = wizard.m_introPage.m_text;
  CFSTsLMSetupFinishedDlg finished;
  for (const Page& p : {Page{"ts-landmark-intro.png", &intro}, Page{"ts-landmark-point.png", &point},
                        Page{"ts-landmark-finished.png", &finished}, Page{"ts-benchmark.png", &benchmark}}) {
    driver.Then([&](Driver& d) {
      EXPECT_TRUE(d.Screenshot(folder / p.file));
      // RunDialog returns only once the dialog ends, so each step has to close its page for the
      // loop to go on. The captured loop variable is still valid because the step runs within the
      // same turn.
      p.dialog->EndDialog(IDCANCEL);
    });
    RunDialog(*p.dialog);
  }
}

}  // namespace
