// The stake report's marks and texts: the worked cases of the three vertical staking methods,
// intervals that cannot space marks, the mark line, the tolerance test and the station and
// offset; the point, line and surface reports' lines in the report box.

#include "app/stakeout/StakeReport.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/sitedata/report/WorkReport.h"
#include "app/foundation/values/NumberText.h"
#include "app/ui/controls/ItemTextBox.h"
#include "app/ui/controls/StaticBitmaps.h"
#include "common/values/NullValue.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

// A short name that keeps the case tables readable. Entries are compared with it by ==, so it
// stands for one exact value and not a range.
constexpr double kNone = kNullValue;

// The worked-case settings are put in place for each test, and the global display precision and
// all-sites settings are restored after it, so tests may change both.
class StakeReportTest : public ::testing::Test {
 protected:
  StakeReportTest() : m_precision(gDisplayPrecision) {
    marvek::stakeout::testing::UseWorkedCaseStakeSettings();
  }
  ~StakeReportTest() override {
    gDisplayPrecision = m_precision;
    ResetAllSitesSettings();
  }
  // Puts the stake 0.01 east of the design point. Without a top of stake the report keeps none,
  // which is not the same as a top at elevation 0.
  static CStakeReport Staked(double design, double ground, double topOfStake = kNone) {
    CStakeReport report;
    report.SetPositions(CLocation(10.0, 20.0, design), CLocation(10.01, 20.0, ground), SYSTEMTIME{});
    if (topOfStake != kNone) report.SetStakeElevation(topOfStake);
    return report;
  }

  marvek::testing::ScopedLanguageFile texts;
  DisplayPrecisions m_precision;
};

TEST_F(StakeReportTest, TheMarksOfTheWorkedCases) {
  struct Case {
    const char* what;
    int method, precision;
    double interval, design, ground, top;
    // A mark sits a whole number of intervals from the design. With the ground at 100.3, 100.4 is
    // too low on the stake, so the mark goes to 100.6: 0.3 above the ground and 0.6 above the
    // design. With a top of stake the distance counts down from the top, as in 104.1 - 103.4 =
    // 0.7. Without a usable interval the mark is the design itself, even at -0.3, below the
    // ground.
    double elevation, distance, cutFill;  // kNone: null
    bool cut;
    const char* markText;  // "" when the texts fail
  } const cases[] = {
      {"cut, rounded up to keep the mark height", 0, 2, 0.2, 100.0, 100.3, kNone, 100.6, 0.3, 0.6, true, "Cut 0.60"},
      {"a multiple missed by less than the last digit", 0, 3, 0.2, 100.0, 100.3500004, kNone, 100.6, 0.2499996, 0.6,
       true, "Cut 0.600"},
      {"fill, rounded down below the top spacing", 0, 3, 0.2, 100.0, 99.0, kNone, 99.4, 0.4, 0.6, false, "Fill 0.600"},
      {"the design inside the marking zone", 0, 3, 0.2, 99.4, 99.0, kNone, 99.4, 0.4, 0.0, false, "On grade"},
      {"ground and design together", 0, 3, 0.2, 100.0, 100.000005, kNone, kNone, kNone, kNone, false, ""},
      {"a mark too far below the top is raised", 0, 3, 0.2, 100.0, 102.0, 104.1, 103.4, 0.7, 3.4, true, "Cut 3.400"},
      {"from the top of the stake", 1, 3, 0.2, 100.0, 99.0, 99.8, 99.4, 0.4, 0.6, false, "Fill 0.600"},
      {"no marks", 2, 3, 0.2, 100.0, 100.3, kNone, 100.0, kNone, kNone, false, ""},
      {"no interval", 0, 3, 0.0, 100.0, 100.3, kNone, 100.0, -0.3, 0.0, true, "On grade"},
      {"a negative interval", 0, 3, -0.2, 100.0, 99.0, kNone, 100.0, 1.0, 0.0, false, "On grade"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gAllSites.Stakeout.DefaultVertStakingMethod = c.method;
    gAllSites.Stakeout.DefaultCutFillInterval = c.interval;
    gDisplayPrecision.distance = c.precision;
    const CStakeReport report = Staked(c.design, c.ground, c.top);
    const StakeMarks marks = report.Marks();
    // An expected null has to be null in the report too; a zero in its place fails.
    auto expectValue = [](double actual, double expected) {
      if (expected == kNone)
        EXPECT_FALSE(IsValidValue(actual)) << actual;
      else
        EXPECT_NEAR(actual, expected, 1e-9);
    };
    expectValue(marks.elevation, c.elevation);
    expectValue(marks.distance, c.distance);
    expectValue(marks.cutFill, c.cutFill);
    // The cut flag is compared just where there is a cut or fill for it to describe.
    if (c.cutFill != kNone) { EXPECT_EQ(marks.isCut, c.cut); }
    CString mark, distance;
    // The texts fail when there is no cut or fill value, and then the mark text and the whole mark
    // line must be empty as well.
    EXPECT_EQ(report.GetStakeMarkTexts(mark, distance), c.markText[0] != '\0');
    EXPECT_EQ(mark.ToUtf8(), c.markText);
    EXPECT_EQ(report.GetStakeMarkLine().IsEmpty(), c.markText[0] == '\0');
  }
}

TEST_F(StakeReportTest, TheMarkLineAndTheRoomOnTheStake) {
  gDisplayPrecision.distance = 2;
  const CStakeReport report = Staked(100.0, 100.3);
  // The distance to the mark comes first, then the cut or fill written at the mark.
  EXPECT_EQ(report.GetStakeMarkLine().ToUtf8(), "0.30: Cut 0.60");
  EXPECT_EQ(report.GetMarkText(), report.GetStakeMarkLine());
  struct Case {
    double top, distance;
    bool onStake;
  } const cases[] = {{kNone, 0.25, true}, {kNone, 0.55, true}, {kNone, 0.56, false}, {kNone, 0.2, false},
                     {101.0, 0.25, true}, {101.0, 0.55, true}, {101.0, 0.6, false}};
  for (const Case& c : cases) {
    // No positions are set, so the answer rests on the distance passed in and the stake settings.
    CStakeReport r;
    if (c.top != kNone) r.SetStakeElevation(c.top);
    EXPECT_EQ(r.IsMarkDistanceOnStake(c.distance), c.onStake) << c.top << " " << c.distance;
  }
}

TEST_F(StakeReportTest, TheHorizontalToleranceIsStrictAndAnUnsetOneNeverPasses) {
  struct Case {
    double tolerance, missEast;
    bool within;
  } const cases[] = {{0.025, 0.0, true}, {0.025, 0.0249, true}, {0.025, 0.025, false}, {kNone, 0.0, false}};
  // A miss equal to the tolerance is already outside. A null tolerance refuses even a perfect
  // stake, so an unset value cannot pass for an unlimited one.
  for (const Case& c : cases) {
    gAllSites.Stakeout.HorzTolerance = c.tolerance;
    CStakeReport report;
    report.SetPositions(CLocation(10.0, 20.0, 1.0), CLocation(10.0 + c.missEast, 20.0, 1.0), SYSTEMTIME{});
    EXPECT_EQ(report.IsWithinHorzTolerance(), c.within) << c.tolerance << " " << c.missEast;
  }
  CStakeReport unset;
  EXPECT_FALSE(unset.IsWithinHorzTolerance());
  // Starting from 0 shows that a failed call still writes null to both outputs, so a caller cannot
  // mistake an old number for a station.
  double station = 0, offset = 0;
  EXPECT_FALSE(unset.GetStationOffset(station, offset));
  EXPECT_FALSE(IsValidValue(station));
  EXPECT_FALSE(IsValidValue(offset));
}

// The rows of a filled report box: "group title = value" and "  row label = value".
std::vector<std::string> Rows(const CItemTextBox& box) {
  std::vector<std::string> rows;
  for (const auto& group : box.Groups()) {
    // Groups without title and value are left out, so the row numbers used below count printed
    // rows and not groups.
    if (!group->m_label.IsEmpty() || !group->m_value.IsEmpty())
      rows.push_back(group->m_label.ToUtf8() + " = " + group->m_value.ToUtf8());
    for (const CTextItem& item : group->m_items) rows.push_back("  " + item.m_label.ToUtf8() + " = " + item.m_value.ToUtf8());
  }
  return rows;
}

TEST_F(StakeReportTest, APointStakedOnTheDesignPoint) {
  gDisplayPrecision.distance = 3;
  gDisplayPrecision.elevation = 3;
  CStakePointReport report;
  report.SetPoint(CString(u"S1"), CString(u"PAD"));
  report.SetPositions(CLocation(1035.0, 5065.0, 101.5), CLocation(1035.0, 5065.0, 101.2), SYSTEMTIME{});
  CItemTextBox box;
  CCustomStaticBitmap diagram;
  EXPECT_TRUE(report.FillReport(box, diagram));
  // Comparing the whole list fixes the order of the rows and the absence of others. The fill is
  // 101.5 - 101.2 = 0.300.
  EXPECT_EQ(Rows(box), (std::vector<std::string>{"Within the tolerance = ",
                                                 "Point = S1",
                                                 "  Elevation = 101.500",
                                                 "  Measured elevation = 101.200",
                                                 "Horizontal = ",
                                                 "  Distance = 0.000",
                                                 "  Fill = 0.300",
                                                 "Slope = 0.00%"}));
  EXPECT_EQ(report.DiagramId(), 14227);
  EXPECT_EQ(report.GetDiagramLabel(0).ToUtf8(), "On grade");  // the design lies in the marking zone
  EXPECT_EQ(report.GetDiagramLabel(1).ToUtf8(), "0.300");
  EXPECT_EQ(report.GetDiagramLabel(5).ToUtf8(), "---");
  EXPECT_EQ(report.GetPointCode().ToUtf8(), "PAD");  // only the work report prints it
  // Without a tolerance the same perfect stake is reported as outside. The new title at the front
  // also shows that filling again replaces the old rows.
  gAllSites.Stakeout.HorzTolerance = kNone;
  report.FillReport(box, diagram);
  EXPECT_EQ(Rows(box).front(), "Outside the tolerance = ");
}

TEST_F(StakeReportTest, TheSurfaceReportWithTheTopOfTheStake) {
  gAllSites.Stakeout.DefaultVertStakingMethod = 1;
  gDisplayPrecision.distance = 3;
  CStakeoutSurfaceReport report;
  report.SetPositions(CLocation(1000.0, 5000.0, 100.0), CLocation(1000.0, 5000.0, 99.0), SYSTEMTIME{});
  report.SetStakeElevation(99.8);
  CItemTextBox box;
  CCustomStaticBitmap diagram;
  report.FillReport(box, diagram);
  const std::vector<std::string> rows = Rows(box);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[2], "  Elevation = 99.000");
  EXPECT_EQ(rows[3], "  Top of stake = 99.800");  // in the first group, under the measured elevation
  EXPECT_EQ(rows[4], "  Elevation = 100.000");    // the design, in the last group
  // The full height to the design, 100 - 99, and not the 0.6 from the mark to the design.
  EXPECT_EQ(rows[5], "  Fill = 1.000");
  EXPECT_EQ(report.DiagramId(), 14233);
  // The mark is at 99.4, one interval step within reach of the top, and the label gives its
  // distance down from there: 99.8 - 99.4.
  EXPECT_EQ(report.GetDiagramLabel(2).ToUtf8(), "0.400");
}

TEST_F(StakeReportTest, TheLineReportShowsAZeroOffsetOnlyAlongTheLine) {
  for (bool relative : {true, false}) {
    CStakeoutLineReport report;
    report.SetRelativeToLine(relative);
    // A null station with a real offset of 0, which must not be taken for a missing offset when
    // the report is relative to the line.
    report.SetStationOffsetValues(kNone, 0.0);
    report.SetPositions(CLocation(0.0, 0.0, 1.0), CLocation(0.0, 0.0, 1.0), SYSTEMTIME{});
    CItemTextBox box;
    CCustomStaticBitmap diagram;
    report.FillReport(box, diagram);
    const std::vector<std::string> rows = Rows(box);
    bool offsetShown = false;
    for (const std::string& row : rows) offsetShown |= row.rfind("  Offset = ", 0) == 0;
    EXPECT_EQ(offsetShown, relative);
    // The tolerance title heads the report just when it is not relative to the line, the opposite
    // of the offset row.
    EXPECT_EQ(rows.front() == "Within the tolerance = ", !relative);
    // Measured elevation equal to the design: a fill of 0, and no marks.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "  Fill = 0.000"), rows.end());
    EXPECT_EQ(report.GetDiagramLabel(0).ToUtf8(), "---");
  }
}

// The work report's entry of a point stake, from the report the stakeout builds: its point name
// and code, the miss and the stake mark line reach the report file.
using ReportFile = marvek::stakeout::testing::WorkReportFile;

TEST_F(StakeReportTest, ThePointStakesWorkReportEntryCarriesTheReportsValues) {
  ReportFile file;
  file.path = marvek::testing::MakeTempSubdir("stake-report") / "WO1-Report.txt";
  marvek::sitedata::SetWorkReportHooks(&file);
  // The fixture does not restore the site settings, so this test keeps its own copy and puts it
  // back.
  const SiteSettings savedSite = gSite;
  gSite.Display.CoordsAreNorthEast = true;
  gDisplayPrecision.distance = 2;
  CStakePointReport report;
  report.SetPoint(CString(u"S1"), CString(u"PAD"));
  // The stake misses by 0.01 in y, and the ground is 0.3 above the design, the first worked case,
  // so the mark line reads as it does there.
  report.SetPositions(CLocation(1035.0, 5065.0, 100.0), CLocation(1035.0, 5065.01, 100.3), SYSTEMTIME{});
  EXPECT_EQ(ReportPointStaked(report), marvek::sitedata::ReportFlush::kWritten);
  // The hook points to the local file object and is cleared before that goes out of scope.
  marvek::sitedata::SetWorkReportHooks(nullptr);
  gSite = savedSite;
  const std::string text = marvek::testing::ReadFile(file.path);
  for (const char* expected : {"S1", "PAD", "0.30: Cut 0.60"}) EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

}  // namespace
