// The slope and catch-point reports: the rows of a staked hinge, the feature direction by the
// angle-units setting, the nail rows by the catch-point method and the top of stake, the catch
// geometry on a polyline alignment, and a copy that outlives its original.

#include "app/stakeout/SlopeReports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/NumberText.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/road/RoadTie.h"
#include "app/sitedata/report/WorkReport.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "app/ui/controls/ItemTextBox.h"
#include "app/ui/controls/StaticBitmaps.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

class SlopeReportsTest : public ::testing::Test {
 protected:
  // The copies are taken in the initializer list, before the body changes the display precision.
  // The work order's stakeout part is kept too, as some tests write to it.
  SlopeReportsTest() : m_precision(gDisplayPrecision), m_workOrderStakeout(gWorkOrder.Stakeout) {
    marvek::stakeout::testing::UseWorkedCaseStakeSettings();
    gDisplayPrecision.distance = 3;
    gDisplayPrecision.elevation = 3;
  }
  ~SlopeReportsTest() override {
    gDisplayPrecision = m_precision;
    gWorkOrder.Stakeout = m_workOrderStakeout;
    // The all-sites settings go back to their defaults rather than to a saved copy, so a test may
    // change them freely.
    ResetAllSitesSettings();
  }
  // "group title = value" and "  row label = value".
  static std::vector<std::string> Rows(const CItemTextBox& box) {
    std::vector<std::string> rows;
    for (const auto& group : box.Groups()) {
      // A group with neither title nor value adds no row of its own, which matters to tests that
      // address rows by index.
      if (!group->m_label.IsEmpty() || !group->m_value.IsEmpty())
        rows.push_back(group->m_label.ToUtf8() + " = " + group->m_value.ToUtf8());
      for (const CTextItem& item : group->m_items)
        rows.push_back("  " + item.m_label.ToUtf8() + " = " + item.m_value.ToUtf8());
    }
    return rows;
  }
  // Compares the start of a row. The two leading spaces in a search text limit it to item rows and
  // keep "  Offset = " from matching the vertical offset's row.
  static bool Has(const std::vector<std::string>& rows, const std::string& start) {
    for (const std::string& row : rows)
      if (row.rfind(start, 0) == 0) return true;
    return false;
  }
  // A catch point 4 m out from a hinge at 100 and 2 m below it, staked 0.01 m off.
  static CStakeCatchPointReport CatchPoint() {
    CStakeCatchPointReport report;
    report.SetSlope(false, 0.5, true);
    // The first point is the hinge and the last the catch point: 14 - 10 = 4 across and 100 - 98 =
    // 2 down, in keeping with the fill slope of 0.5. The measured position is 0.05 above the
    // design.
    report.SetCatchGeometry(0.0, false, CLocation(10, 20, 100), CLocation(5, 20, 100.2), CLocation(14, 20, 98));
    report.SetPositions(CLocation(14, 20, 98), CLocation(14.01, 20, 98.05), SYSTEMTIME{});
    return report;
  }

  // The labels the tests look for come from this language file, which has to stay loaded while
  // reports are filled.
  marvek::testing::ScopedLanguageFile texts;
  CItemTextBox box;
  CCustomStaticBitmap diagram;

 private:
  decltype(gDisplayPrecision) m_precision;
  decltype(gWorkOrder.Stakeout) m_workOrderStakeout;
};

TEST_F(SlopeReportsTest, AStakedHingeWithoutAFeatureHasNoOffsetRow) {
  for (bool hinge : {false, true}) {
    CStakeSlopeReport report;
    report.SetSlope(true, 0.25, true);
    report.SetHingeStaked(hinge);
    // Both rounds get the same offset of 3.5, so a missing offset row can be due to nothing but
    // the staked hinge.
    report.SetStationOffsetValues(12.0, 3.5);
    report.SetPositions(CLocation(10, 20, 100), CLocation(10, 20, 100.1), SYSTEMTIME{});
    EXPECT_TRUE(report.FillReport(box, diagram));
    const std::vector<std::string> rows = Rows(box);
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(Has(rows, "  Offset = "), !hinge) << hinge;
    // Without the offset row the slope moves up from index 3 to 2. The length check above keeps
    // the index inside the list.
    EXPECT_EQ(rows[hinge ? 2 : 3].rfind("  Slope = ", 0), 0u) << "the slope row follows the station row";
    EXPECT_TRUE(Has(rows, "  Cut = 0.100"));
  }
}

TEST_F(SlopeReportsTest, TheFeatureDirectionFollowsTheAngleUnits) {
  for (int units : {1, 0}) {
    // Units of 1 print a quadrant bearing; the other value tried, 0, prints an azimuth.
    gWorkOrder.Stakeout.StakeoutCatchPtAngleUnits = units;
    CStakeSlopeReport report;
    report.SetFeature(BuildFeatureRecord(u"H7", 0.3, 1.5, -0.2, CLocation(10, 20, 100)));
    report.SetSlope(false, 0.5, true);
    report.SetPositions(CLocation(10, 20, 100), CLocation(10, 20, 100.1), SYSTEMTIME{});
    report.FillReport(box, diagram);
    const std::vector<std::string> rows = Rows(box);
    EXPECT_TRUE(Has(rows, "  Point = H7"));
    // The expected text is made with the same formatting functions as the application's, so this
    // checks which row appears and with what direction, not how an angle is written.
    const std::string bearing = "  Bearing = " + FormatQuadrantBearing(AzimuthToDisplay(0.3)).ToUtf8();
    const std::string azimuth = "  Azimuth = " + FormatAzimuth(AzimuthToDisplay(0.3)).ToUtf8();
    EXPECT_EQ(Has(rows, bearing), units == 1) << units;
    EXPECT_EQ(Has(rows, azimuth), units != 1) << units;
    EXPECT_TRUE(Has(rows, "  Offset = 1.500"));
    EXPECT_TRUE(Has(rows, "  Vertical offset = -0.200"));
  }
}

TEST_F(SlopeReportsTest, TheNailRowsFollowTheMethodAndTheTopOfStake) {
  struct Case {
    const char* what;
    int catchMethod, verticalMethod;
    double single, dual, topOfStake;
    const char* nailRow;  // null: no nail rows
    int picture;
  };
  // Each method looks at its own offset: the last case has a single stake offset of 0.3 and still
  // shows no nail. The offset merely switches the rows on, as the nail elevation is the catch
  // point's 98 either way. From the ground the row is 98 - 98.05 = -0.050. From the top, 98.5 - 98
  // prints as off top 0.500, while a top at 97.7 gives a plain 0.300.
  const Case cases[] = {
      {"single stake, a nail offset below 0.0001", 0, 0, 0.00005, 0.0, kNullValue, nullptr, 0},
      {"single stake from the ground", 0, 0, 0.1, 0.0, kNullValue, "  Nail = -0.050", 14522},
      {"dual stake, the nail below the top", 1, 1, 0.0, 0.2, 98.5, "  Nail = Off top 0.500", 14523},
      {"dual stake, the nail above the top", 1, 1, 0.0, 0.2, 97.7, "  Nail = 0.300", 14523},
      {"dual stake without its offset", 1, 1, 0.3, 0.0, 98.5, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gAllSites.Stakeout.CatchPointMethod = c.catchMethod;
    gAllSites.Stakeout.DefaultVertStakingMethod = c.verticalMethod;
    gAllSites.Stakeout.SingleStakeVerticalOffsetToNail = c.single;
    gAllSites.Stakeout.DualStakeVerticalOffsetToNail = c.dual;
    CStakeCatchPointReport report = CatchPoint();
    if (IsValidValue(c.topOfStake)) report.SetStakeElevation(c.topOfStake);
    report.FillReport(box, diagram);
    const std::vector<std::string> rows = Rows(box);
    // The box is reused from case to case, so the cases without a nail also need FillReport to
    // drop the rows of the one before.
    EXPECT_EQ(Has(rows, "  Nail elevation = 98.000"), c.nailRow != nullptr);
    if (c.nailRow) {
      EXPECT_TRUE(Has(rows, c.nailRow));
      EXPECT_EQ(report.DiagramId(), c.picture);
    }
    // Holds for all cases, even with the staking methods that give marks in the plain stake
    // report.
    EXPECT_FALSE(IsValidValue(report.Marks().cutFill)) << "no stake marks";
    EXPECT_FALSE(report.NeedsMarkRoom());
  }
}

TEST_F(SlopeReportsTest, ThePolylineCatchGeometryAndNoneOnARoad) {
  CStakeCatchPointReport report = CatchPoint();
  ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
  // The line runs along y at x = 0, so the points of the catch geometry lie square to it.
  line->SetFromTwoPoints(CLocation(0, 20, 100), CLocation(0, 40, 100));
  line->Update();
  // The report takes the base class pointer, so a second counted pointer is made from the raw one.
  // The count is kept in the object, which lets both share it.
  report.SetAlignment(ZtRefPtr<CAlignment>(line.Get()));
  report.FillReport(box, diagram);
  std::vector<std::string> rows = Rows(box);
  ASSERT_TRUE(Has(rows, "Hinge to catch point = "));
  EXPECT_TRUE(Has(rows, "  Offset = 4.000"));
  EXPECT_TRUE(Has(rows, "  Vertical offset = 2.000"));
  // The slope distance is the hypotenuse of the two offsets: the root of 4 * 4 + 2 * 2 = 20.
  EXPECT_TRUE(Has(rows, "  Slope distance = 4.472"));
  EXPECT_TRUE(Has(rows, "  Fill slope ")) << "the slope label row";

  // The same report with the same geometry, now on a road: the alignment's type alone decides
  // whether the group is shown.
  ZtRefPtr<CRoadingAlignment> road(new CRoadingAlignment);
  report.SetAlignment(ZtRefPtr<CAlignment>(road.Get()));
  report.FillReport(box, diagram);
  rows = Rows(box);
  EXPECT_FALSE(Has(rows, "Hinge to catch point = "));
}

TEST_F(SlopeReportsTest, ACopyKeepsItsTieAndGeometryAfterTheOriginalIsGone) {
  ZtRefPtr<CRoadTie> tie(new CRoadTie(nullptr, nullptr, 1, 0, false));
  tie->name = u"T1";
  auto original = std::make_unique<CStakeCatchPointReport>(CatchPoint());
  original->SetTie(tie, true);
  original->SetFeature(BuildFeatureRecord(u"H7", 0.3, kNullValue, kNullValue, CLocation(10, 20, 100)));
  gAllSites.Stakeout.DefaultVertStakingMethod = 2;  // the diagram labels say the cut or fill
  // Filling sets the diagram labels. The check for "---", the blank label, makes sure there is a
  // real text whose copy can be compared.
  original->FillReport(box, diagram);
  const CString label = original->GetDiagramLabel(0);
  ASSERT_NE(label, u"---");
  // Counted just before the copy. One more reference afterwards means the copy holds the tie
  // itself and does not lean on the original.
  const int references = tie->GetRefCount();
  CStakeCatchPointReport copy(*original);
  EXPECT_EQ(tie->GetRefCount(), references + 1);
  // Everything below reads the copy after the original has been destroyed, so the values must be
  // the copy's own.
  original.reset();
  EXPECT_EQ(copy.GetTie().Get(), tie.Get());
  EXPECT_TRUE(copy.GetTieSide());
  EXPECT_EQ(copy.GetFeature().name, u"H7");
  EXPECT_EQ(copy.GetDiagramLabel(0), label);
  EXPECT_DOUBLE_EQ(copy.GetCatchPoint().x, 14.0);
  double horizontal = 0, vertical = 0, slope = 0;
  copy.GetCatchDistances(horizontal, vertical, slope);
  EXPECT_DOUBLE_EQ(horizontal, 4.0);
  copy.FillReport(box, diagram);
  EXPECT_TRUE(Has(Rows(box), "  Point = H7"));
}

TEST_F(SlopeReportsTest, TheRailRowsAndPicturesOfTheRailReports) {
  gDisplayPrecision.distance = 3;
  // Different decimals for distances and elevations show which of the two a row uses: the inner
  // report's off-top value has 2, the outer report's 3.
  gDisplayPrecision.elevation = 2;
  struct Case {
    const char* what;
    bool outer, cut;
    int verticalMethod;
    double topOfStake;
    const char* railRow;
    int picture;
  };
  // The rail is at 98.5. Above the ground at 98.05 that is 0.450. With a top at 98.2 the rail is
  // 0.3 above it and reads as off top; with a top at 99.0 it is 0.5 below and the row has the bare
  // size without a sign. This is the reverse of the nail rows, where off top means below the top.
  const Case cases[] = {
      {"inner, fill, from the ground", false, false, 0, kNullValue, "  Rail = 0.450", 14188},
      {"inner, cut, the rail above the top", false, true, 1, 98.2, "  Rail = Off top 0.30", 14173},
      {"outer, cut, the rail above the top", true, true, 1, 98.2, "  Rail = Off top 0.300", 14172},
      {"outer, fill, below the top", true, false, 1, 99.0, "  Rail = 0.500", 14190},
      {"inner, no marks: the base's picture stays", false, false, 2, kNullValue, "  Rail = 0.450", 14225},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gAllSites.Stakeout.DefaultVertStakingMethod = c.verticalMethod;
    // Held by the common base, so both kinds go through the same calls and the differences come
    // from their overrides.
    std::unique_ptr<CStakeBatterRailReport> report;
    if (c.outer)
      report = std::make_unique<CStakeOuterBatterRailReport>();
    else
      report = std::make_unique<CStakeInnerBatterRailReport>();
    report->SetSlope(c.cut, 0.5, true);
    report->SetCatchGeometry(0.0, false, CLocation(10, 20, 100), CLocation(5, 20, 100), CLocation(14, 20, 98));
    report->SetPositions(CLocation(16, 20, 98.05), CLocation(16, 20, 98.05), SYSTEMTIME{});
    report->SetRail(1, 2, 3, 2.0, 1.2, CLocation(16, 20, 98.5));
    if (IsValidValue(c.topOfStake)) report->SetStakeElevation(c.topOfStake);
    report->FillReport(box, diagram);
    const std::vector<std::string> rows = Rows(box);
    EXPECT_TRUE(Has(rows, c.railRow));
    EXPECT_EQ(report->DiagramId(), c.picture);
    EXPECT_EQ(Has(rows, "  Fill slope ") || Has(rows, "  Cut slope "), !c.outer) << "the outer report has no slope row";
    EXPECT_EQ(Has(rows, "  Inner stake offset = "), !c.outer) << "the inner report's stake distance";
    EXPECT_EQ(Has(rows, "  Rail width = 1.200"), c.outer) << "the outer report's rail width";
  }
  // This report is never filled. It answers 14187, although the inner fill cases above drew 14188
  // and 14225.
  CStakeInnerBatterRailReport inner;
  inner.SetSlope(false, 0.5, true);
  EXPECT_EQ(inner.GetDiagramId(), 14187) << "the id the inner fill report answers, whatever it draws";
  EXPECT_EQ(RailPictureForCode(2), 0);
}

TEST_F(SlopeReportsTest, ADualStakeShowsItsNailOnlyWithItsOffset) {
  gAllSites.Stakeout.CatchPointMethod = 1;
  gAllSites.Stakeout.DefaultVertStakingMethod = 2;
  for (double offset : {0.0, 0.15}) {
    gAllSites.Stakeout.DualStakeVerticalOffsetToNail = offset;
    CStakeDualRailReport report;
    report.SetSlope(true, 0.5, true);
    report.SetCatchGeometry(0.0, false, CLocation(10, 20, 100), CLocation(5, 20, 100), CLocation(14, 20, 102));
    // The stake is 3 and 4 away from the catch point, hence an offset of 5, and 102 - 101.5 = 0.5
    // below it.
    report.SetPositions(CLocation(14, 20, 102), CLocation(17, 24, 101.5), SYSTEMTIME{});
    report.FillReport(box, diagram);
    const std::vector<std::string> rows = Rows(box);
    EXPECT_EQ(Has(rows, "  Nail elevation = "), offset != 0.0) << offset;
    EXPECT_TRUE(Has(rows, "To catch point = "));
    EXPECT_TRUE(Has(rows, "  Offset = 5.000"));
    EXPECT_TRUE(Has(rows, "  Vertical offset = 0.500"));
    // The nail brings its own picture; without it the picture is the same 14225 as in the rail
    // case without marks.
    EXPECT_EQ(report.DiagramId(), offset != 0.0 ? 14522 : 14225);
  }
  gAllSites.Stakeout.DualStakeLateralOffset = 0.75;
  EXPECT_DOUBLE_EQ(GetDualStakeLateralOffset(), 0.75);
}

using ReportFile = marvek::stakeout::testing::WorkReportFile;

TEST_F(SlopeReportsTest, TheWorkReportEntriesOfCatchPointDualAndRailStakes) {
  ReportFile file;
  file.path = marvek::testing::MakeTempSubdir("slope-report") / "WO1-Report.txt";
  // The writers find the report file through this global hook. It points to a local object, so it
  // is cleared again before the test ends.
  marvek::sitedata::SetWorkReportHooks(&file);
  gDisplayPrecision.distance = 3;
  gAllSites.Stakeout.CatchPointMethod = 0;
  // Distinct values for the single nail, the dual nail and the lateral offset let each number in
  // the text be traced to its setting.
  gAllSites.Stakeout.SingleStakeVerticalOffsetToNail = 0.25;
  gAllSites.Stakeout.DualStakeVerticalOffsetToNail = 0.4;
  gAllSites.Stakeout.DualStakeLateralOffset = 1.5;
  CStakeCatchPointReport single = CatchPoint();
  EXPECT_EQ(WriteCatchPointStake(single), marvek::sitedata::ReportFlush::kWritten);
  gAllSites.Stakeout.CatchPointMethod = 1;
  CStakeDualRailReport dual;
  // Assigns the catch point part alone, which gives the derived report the shared geometry and
  // leaves its own members as they were.
  static_cast<CStakeCatchPointReport&>(dual) = CatchPoint();
  EXPECT_EQ(WriteDualStake(dual), marvek::sitedata::ReportFlush::kWritten);
  CStakeOuterBatterRailReport rail;
  static_cast<CStakeCatchPointReport&>(rail) = CatchPoint();
  rail.SetRail(0.7, 0.9, 0.0, 2.0, 1.2, CLocation(16, 20, 98.5));
  EXPECT_EQ(WriteBatterRailStake(rail), marvek::sitedata::ReportFlush::kWritten);
  marvek::sitedata::SetWorkReportHooks(nullptr);
  const std::string text = marvek::testing::ReadFile(file.path);
  // All three entries go to one file and a text may be found anywhere in it, so neither the order
  // nor the owning entry is checked. The 50.00% is the fill slope of 0.5.
  for (const char* expected : {"50.00%", "Slope distance", "4.000", "Height difference", "0.250", "Side slope distance",
                               "1.500", "0.400", "Rail width", "1.200", "Inner stake offset", "2.000", "Rail height 1",
                               "0.700", "0.900"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

}  // namespace
