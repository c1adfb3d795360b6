// The grade and thickness checks: the statistics (against Python's statistics module over random
// sets), the samples of the site's surface points, the report's lines, the on-screen check's
// values and the function runner opening the checks.

#include "app/fieldwork/CheckDlgs.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/fieldwork/FieldWorkMenus.h"
#include "app/fieldwork/PointPrompts.h"
#include "app/fieldwork/SettingsDialogs.h"
#include "app/ui/dialogs/Wizard.h"
#include "app/fieldwork/tests/MeasureTestSupport.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/shell/menus/FunctionRunner.h"
#include "app/shell/menus/tests/RecordingMenuServices.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/document/CutFillModeTolerances.h"
#include "platform/core/files/Paths.h"
#include "platform/ui/Fonts.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"

namespace marvek::fieldwork::testing {
namespace {

using ui::DialogDriver;

// With no samples the three percentages are each 100, although within, above and below cannot all
// hold at once; the mean and the deviation are 0, so nothing is divided by the zero count.
TEST(CheckStatistics, CountsPercentagesAndExtremes) {
  const CheckStatistics empty = SummariseChecks({});
  EXPECT_EQ(empty.count, 0);
  EXPECT_EQ(empty.withinPercent, 100);
  EXPECT_EQ(empty.abovePercent, 100);
  EXPECT_EQ(empty.belowPercent, 100);
  EXPECT_EQ(empty.meanAbsolute, 0.0);
  EXPECT_EQ(empty.standardDeviation, 0.0);

  // The last value of a sample is its verdict: 0 within the tolerance, 1 above it, -1 below it.
  // The set has three within, two above and one below.
  const CheckStatistics s = SummariseChecks({{0.004, 0.004, 0}, {0.03, 0.03, 1}, {-0.05, -0.05, -1}, {-0.002, -0.002, 0},
                                             {0.02, 0.02, 1}, {0.001, 0.001, 0}});
  EXPECT_EQ(s.count, 6);
  EXPECT_EQ(s.within, 3);
  EXPECT_EQ(s.withinPercent, 50);
  EXPECT_EQ(s.above, 2);
  EXPECT_EQ(s.abovePercent, 33);
  EXPECT_EQ(s.below, 1);
  // Percentages are rounded to the nearest whole number, not cut off: one of six is 16.67 and
  // gives 17, two of six is 33.33 and gives 33.
  EXPECT_EQ(s.belowPercent, 17);
  EXPECT_DOUBLE_EQ(s.largestAbove, 0.03);
  // The largest value below is kept as a magnitude, so the sample of -0.05 is expected as 0.05.
  EXPECT_DOUBLE_EQ(s.largestBelow, 0.05);
  EXPECT_DOUBLE_EQ(s.meanAbsolute, (0.004 + 0.03 + 0.05 + 0.002 + 0.02 + 0.001) / 6);
}

// Five sets run from 50 values around -0.02 to 850 values around 0.02, so that the signs are
// mixed. The mean is taken over absolute values but the deviation over the signed ones, and pstdev
// divides by the count, not by the count less one.
TEST(CheckStatistics, MeanAbsoluteAndDeviationAgreeWithPythonsStatistics) {
  MARVEK_REQUIRE_PEER(std::filesystem::exists("/usr/bin/python3"), "/usr/bin/python3 is not installed");
  const std::filesystem::path folder = marvek::testing::MakeTempSubdir("check-statistics");
  std::mt19937 random(20261219);
  for (int set = 0; set < 5; ++set) {
    std::normal_distribution<double> value(set * 0.01 - 0.02, 0.01 + set * 0.02);
    std::vector<CheckSample> samples;
    std::ofstream numbers(folder / "values.txt");
    // Seventeen significant digits bring a double back unchanged from text; with the stream's
    // default of six the two sides would work on different numbers and miss the 1e-12 limit.
    numbers.precision(17);
    const int count = 50 + set * 200;
    for (int i = 0; i < count; ++i) {
      const double v = value(random);
      samples.push_back({v, v, 0});
      numbers << v << "\n";
    }
    // Closing writes out what the stream still buffers; Python would otherwise read a file with
    // its last values missing.
    numbers.close();
    const std::filesystem::path out = folder / "python.txt";
    const std::string command = "/usr/bin/python3 -c \"import statistics,sys; v=[float(l) for l in open(sys.argv[1])]; "
                                "print(repr(statistics.fmean(abs(x) for x in v)), repr(statistics.pstdev(v)))\" '" +
                                (folder / "values.txt").string() + "' > '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::istringstream python(marvek::testing::ReadFile(out));
    double mean = 0.0, deviation = 0.0;
    python >> mean >> deviation;
    const CheckStatistics s = SummariseChecks(samples);
    EXPECT_NEAR(s.meanAbsolute, mean, 1e-12) << set;
    EXPECT_NEAR(s.standardDeviation, deviation, 1e-12) << set;
  }
}

// The magnitude decides and the limit itself counts: 0.00009 leaves the eight standard lines,
// -0.0001 adds a ninth.
TEST(CheckStatistics, TheOffsetLineOnlyFromATenthOfAMillimetre) {
  marvek::testing::ScopedLanguageFile texts;
  CheckStatistics s;
  s.surfaceOffset = 0.00009;
  EXPECT_EQ(CheckReportLines(s, false, false, kNullValue).size(), 8u);
  s.surfaceOffset = -0.0001;
  EXPECT_EQ(CheckReportLines(s, false, false, kNullValue).size(), 9u);
  EXPECT_EQ(CheckReportLines(s, true, false, kNullValue).size(), 8u) << "never for thickness";
  // The surface offset is still -0.0001 here, enough for a line by itself, yet the road's 0.00005
  // alone is judged and falls short. The next check passes 0.25 and gets its line.
  EXPECT_EQ(CheckReportLines(s, false, true, 0.00005).size(), 8u) << "a road's offset instead";
  EXPECT_EQ(CheckReportLines(s, false, true, 0.25).size(), 9u);
}

// Gives each test a new job with a surface point layer and known tolerances. The settings,
// measuring mode and instrument kind it changes are shared by the whole process, so the destructor
// puts them back for the tests that follow.
class CheckDlgsTest : public marvek::testing::DialogTest {
 protected:
  CheckDlgsTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    EXPECT_TRUE(document.CreateJob(PathToCString(folder / "job.fsj")));
    EXPECT_TRUE(document.GetSurfaceLayerId(true, surface));
    ::SetInstrumentKind(0);
    ::SetMeasurementMode(0);
    // With 0.01 either way, a height 0.004 off the design is within and one 0.05 off is above.
    gWorkOrder.Grade.HighTolerance = 0.01;
    gWorkOrder.Grade.LowTolerance = 0.01;
    gSite.Display.DrawCoverage = false;
  }
  ~CheckDlgsTest() override {
    ::SetMeasurementMode(methodBefore);
    ::SetInstrumentKind(kindBefore);
    gWorkOrder.Grade = gradeBefore;
    gSite.Display = displayBefore;
    shell::FunctionRunner().Reset();
  }
  // Adds a point to the surface layer, which is what the check collects. The second coordinate is
  // fixed, so a test varies just the position along x and the height.
  CPointRecord* Surface(const char16_t* name, double x, double z) {
    return document.AddPoint(surface, CLocation(x, 2000.0, z), CString(name), CString());
  }

  // The folder carries the running test's name, which keeps the job files of different tests
  // apart.
  const std::filesystem::path folder =
      marvek::testing::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  CFSDocument document;
  int32_t surface = -1;
  // The tests count on a design height of 100 from x 1000 to x 1008 and on no design at x 1020.
  DesignWest design;
  ScriptedMeasureServices services;
  // The values to put back are read in member initialisers because these run before the
  // constructor's body; read after the body's changes they would hold the test's own settings.
  const int methodBefore = ::MeasurementMode();
  const int kindBefore = ::InstrumentKind();
  const WorkOrderSettings::Tolerances gradeBefore = gWorkOrder.Grade;
  const decltype(gSite.Display) displayBefore = gSite.Display;
};

TEST_F(CheckDlgsTest, GradeSamplesOfTheSurfacePointsLeaveOutPointsWithoutDesign) {
  Surface(u"S1", 1000.0, 100.004);  // within
  Surface(u"S2", 1005.0, 100.05);   // above
  Surface(u"S3", 1008.0, 99.9);     // below
  Surface(u"S4", 1020.0, 100.0);    // no design there
  // The design reaches x 1001, so the layer alone keeps this point out. Were it collected, there
  // would be a fourth sample and the largest value above would be 100 instead of 0.05.
  document.AddPoint(0, CLocation(1001.0, 2000.0, 200.0), CString(u"X1"), CString());  // not a surface point
  const std::vector<CheckSample> samples = CollectCheckSamples(document, false, nullptr);
  ASSERT_EQ(samples.size(), 3u);
  const CheckStatistics s = SummariseChecks(samples);
  EXPECT_EQ(s.within, 1);
  EXPECT_EQ(s.above, 1);
  EXPECT_EQ(s.below, 1);
  EXPECT_NEAR(s.largestAbove, 0.05, 1e-9);
  EXPECT_NEAR(s.largestBelow, 0.1, 1e-9);
  EXPECT_TRUE(CollectCheckSamples(document, true, nullptr).empty()) << "no sub-grade surface";
}

// The points are selected in turn in one open dialog: one 0.25 above the design, one without
// design, then none. A value left over from the selection before would show up as text other than
// the dashes.
TEST_F(CheckDlgsTest, TheOnScreenCheckShowsTheTappedPointsValues) {
  CPointRecord* on = Surface(u"S1", 1000.0, 100.25);
  CPointRecord* off = Surface(u"S2", 1020.0, 100.0);
  CFSOnScreenCheckDlg check(true);
  // The step is queued before the dialog runs, since the modal call does not return until the step
  // ends the dialog.
  driver.Then([&](DialogDriver&) {
    check.SelectPoint(on);
    EXPECT_NEAR(check.CutFillValue(), 0.25, 1e-9);
    EXPECT_NE(check.ValueText(), CString(u"---"));
    check.SelectPoint(off);
    EXPECT_FALSE(IsValidValue(check.CutFillValue()));
    EXPECT_EQ(check.ValueText(), CString(u"---"));
    check.SelectPoint(nullptr);
    EXPECT_EQ(check.ValueText(), CString(u"---"));
    check.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(RunDialog(check), IDCANCEL);
}

TEST_F(CheckDlgsTest, TheFunctionRunnerOpensTheGradeCheck) {
  shell::testing::RecordingMenuServices base;
  base.answers[shell::MenuOperation::EnsureDesignSurface] = 1;
  // Made after the recording services and layered over them: the design surface guard still
  // reaches the recorder, whose answer of 1 lets the check open.
  FieldWorkMenuServices fieldWork;
  bool opened = false;
  bool gradeStyle = false;
  driver.Then([&](DialogDriver&) {
    // The cast gives null when another window is active. The cancel below is sent in either case,
    // so the modal loop ends and the failure shows in the expectations instead of a hang.
    auto* dialog = dynamic_cast<CFSMeasureCheckGradeDlg*>(CWnd::FromHandle(::GetActiveWindow()));
    opened = dialog != nullptr;
    if (dialog) {
      gradeStyle = dialog->HasGradeCheckStyle() && dialog->m_requireDesignElevation;
      dialog->m_promptForName = false;
      dialog->MeasureAndStore(true, false);
    }
    ::SendMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
  });
  shell::FunctionRunner().Run(nullptr, shell::FSF_MEASURE_CHECK_GRADE);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(gradeStyle);
  // No surface point was added in this test, so the single point in the database is the one the
  // check stored.
  EXPECT_EQ(document.GetPointDatabase().GetCount(), 1) << "a check point on the design";
  EXPECT_THAT(base.calls, ::testing::Contains("EnsureDesignSurface 0"));
}

TEST_F(CheckDlgsTest, TheThicknessCheckNeedsASubgradeSurface) {
  // No answer is set for the second surface, which acts as a refusal. No driver step is queued
  // either, as no dialog is expected to show.
  shell::testing::RecordingMenuServices base;
  FieldWorkMenuServices fieldWork;
  shell::FunctionRunner().Run(nullptr, shell::FSF_MEASURE_CHECK_THICKNESS);
  // The design selection's guard is asked for a second design with a surface; refused, the check
  // closes before it shows.
  EXPECT_THAT(base.calls, ::testing::Contains("EnsureSecondSurface 0"));
  // A recorded call here would mean that the runner's request had gone past the field work
  // services to the ones beneath.
  EXPECT_THAT(base.calls, ::testing::Not(::testing::Contains("MeasureCheckThickness 0")));
}

// A page standing in for stakeout's surface offset page.
class CElevationOffsetStandIn : public CFSElevationOffsetOption {
 public:
  using CFSElevationOffsetOption::CFSElevationOffsetOption;
};

// The template of the wizard page shown in (or as) the window.
UINT ShownPage(HWND window) {
  // The driver may hand over the wizard's own window or that of a page inside it, so a window that
  // is no wizard is asked for the wizard it belongs to. The answer is 0 when there is no wizard or
  // no current page.
  CWnd* shown = CWnd::FromHandle(window);
  CFSWizard* wizard = dynamic_cast<CFSWizard*>(shown);
  if (!wizard)
    if (auto* page = dynamic_cast<CFSDialog*>(shown)) wizard = page->GetWizard();
  return wizard && wizard->GetCurrentPage() ? wizard->GetCurrentPage()->GetTemplateId() : 0;
}

// Return on the offset page must lead to the tolerances page, and Return there must end the
// wizard. The recorded template ids prove the order, and the count proves that the factory was
// asked once.
TEST_F(CheckDlgsTest, TheGradeSettingsWizardBeginsWithTheOffsetPageOfTheFactory) {
  int made = 0;
  GradeOffsetPageFactory before = SetGradeOffsetPageFactory([&](CFSOffsets&, CWnd* parent) {
    ++made;
    return std::unique_ptr<CFSDialog>(std::make_unique<CElevationOffsetStandIn>(parent));
  });
  std::vector<UINT> pages;
  CFSMeasureCheckGradeDlg dialog;
  driver.Then([&](DialogDriver& d) {
    pages.push_back(ShownPage(d.Dialog()));
    d.Press(VK_RETURN);
  });
  driver.Then([&](DialogDriver& d) {
    pages.push_back(ShownPage(d.Dialog()));
    d.Press(VK_RETURN);
  });
  dialog.RunOption(5);
  // The installed factory refers to this test's local counter, so it must be gone before the test
  // returns.
  SetGradeOffsetPageFactory(std::move(before));
  EXPECT_EQ(made, 1);
  EXPECT_THAT(pages, ::testing::ElementsAre(CFSElevationOffsetOption::kTemplateId, CGradeTolerancesDlg::kTemplateId));
  EXPECT_TRUE(driver.finished());
}

TEST_F(CheckDlgsTest, GradeCheckWithTheLaserBarStatisticsAndOnScreenCheckScreenshot) {
  ui::SetTestFontMode(false);
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const std::filesystem::path shots = dir ? std::filesystem::path(dir) : marvek::testing::TempDir();
  CutFillModeTolerances().SetDisplayMode(2);
  shell::testing::RecordingMenuServices base;
  base.answers[shell::MenuOperation::EnsureDesignSurface] = 1;
  Surface(u"S1", 1000.0, 100.004);
  Surface(u"S2", 1005.0, 100.05);
  CPointRecord* below = Surface(u"S3", 1008.0, 99.9);
  CFSMeasureCheckGradeDlg dialog;
  driver.Then([&](DialogDriver& d) {
    // The position is handed straight to the dialog: 100.03 is 0.03 above the design and so beyond
    // the tolerance of 0.01.
    dialog.OnPositionChanged(nullptr, CLocation(1002.0, 2000.0, 100.03), true);
    d.Pump();
    EXPECT_TRUE(d.Screenshot(shots / "grade-check.png"));
    // The report is modal and opens inside this step. The next step drives it and closes it with
    // Escape, after which this call returns.
    dialog.ShowStatisticsReport();
  });
  driver.Then([&](DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(shots / "check-statistics.png"));
    d.Press(VK_ESCAPE);
  });
  driver.Then([&](DialogDriver&) {
    CFSOnScreenCheckDlg check(true, &dialog);
    // The on-screen check blocks this step in its own modal loop, so the step that will drive it
    // is queued first. It ends the check, and only then is the grade check itself ended.
    driver.Then([&](DialogDriver& d) {
      check.SelectPoint(below);
      d.Pump();
      EXPECT_TRUE(d.Screenshot(shots / "on-screen-check.png"));
      check.EndDialog(IDCANCEL);
    });
    check.DoModal();
    dialog.EndDialog(IDCANCEL);
  });
  dialog.DoModal();
  // The display mode and the test font mode outlive the dialogs, so both are set back for later
  // tests.
  CutFillModeTolerances().ResetCutFillMode();
  ui::SetTestFontMode(true);
}

}  // namespace
}  // namespace marvek::fieldwork::testing
