// The kerb-and-gutter machine's checks at their edges, the side shift not available, the
// record's blocks and the calibration's entry order.

#include "app/totalstation/TsKerbMeasureUp.h"

#include <gmock/gmock.h>

#include <cmath>

#include "app/totalstation/tests/TsDialogTestSupport.h"

namespace {

using ::testing::ElementsAre;

// A point of the page: its place in the instrument's local frame and its zenith angle.
struct P {
  // The zenith angle is independent of x, y and z, so a case can break a height check without
  // moving the point. Smaller angles count as higher.
  double x, y, z, zenith;
};

// The horizontal angle runs from the x axis towards y. For {5, 0, 1.0, 1.50} the angle is 0, the
// plan distance 5 and the slope distance sqrt(26), about 5.099, while the vertical angle stays
// 1.50 although the coordinates would give another.
TSOBSERVATION ShotAt(const P& p) {
  TSOBSERVATION shot;
  shot.dHorzAngle = std::atan2(p.y, p.x);
  shot.dHorzDist = std::hypot(p.x, p.y);
  shot.dVertDist = p.z;
  shot.dVertAngle = p.zenith;
  shot.dSlopeDist = std::hypot(shot.dHorzDist, p.z);
  return shot;
}

class TsKerbMeasureUpTest : public tstest::SettingsDialogTest {
 protected:
  // The page's points measured as given (ids 9, 10, ... for points by target id).
  static void Measure(CFSKerbMeasureUpPage& page, const std::vector<P>& points) {
    // Must come first, since the loop indexes into the points it sets up. A caller may not pass
    // more points than the page defines.
    page.DefinePoints();
    int id = 9;
    for (std::size_t i = 0; i < points.size(); ++i) {
      auto& point = page.m_control.Points()[i];
      point.measured = true;
      point.observation = ShotAt(points[i]);
      // The id advances only for points found by target id, so these get consecutive numbers
      // however many other points lie between them.
      if (point.byTargetId) point.targetId = id++;
    }
  }
  // Turns ok round: true stands for a point that the last check flagged.
  static std::vector<bool> Flags(CFSKerbMeasureUpPage& page) {
    std::vector<bool> flags;
    for (const auto& point : page.m_control.Points()) flags.push_back(!point.ok);
    return flags;
  }
  CFSKerbAndGutterMeasureUpWizard wizard;
};

// The platform: masts 1-2-6 and 3-4-7 (upper, lower, target), the body point 5 lowest.
std::vector<P> GoodPlatform() {
  // Points 6 and 7 are exactly 5 m apart, whereas 1 and 3, like 2 and 4, are sqrt(26) or about
  // 5.099 m apart. The mast distance checked later thus tells which pair it was taken from.
  return {{5, 0, 1.0, 1.50}, {5, 1, 0.5, 1.55}, {10, 1, 1.0, 1.50}, {10, 2, 0.5, 1.55},
          {8, 3, 0.0, 1.60}, {5, 0, 2.0, 1.40}, {10, 0, 2.0, 1.40}};
}

TEST_F(TsKerbMeasureUpTest, ThePlatformsChecks) {
  // point and flagged count from 1, as the messages do; point 0 leaves the good platform
  // unchanged. The "level" rows give two points equal angles and show that equality is refused.
  struct Case {
    const char* what;
    int point;
    double zenith;
    const char16_t* message;  // null: passes
    std::vector<int> flagged;
  } const cases[] = {
      {"as expected", 0, 0, nullptr, {}},
      {"a mast point below the body", 2, 1.61, u"Machine body point is expected to be lower than mast points.", {2, 5}},
      {"point 1 level with point 2", 1, 1.55, u"Point 1 is expected to be higher than point 2.", {1, 2}},
      {"point 1 level with its target", 1, 1.40, u"Point 1 is expected to be lower than point 6.", {1, 6}},
      {"point 3 level with point 4", 3, 1.55, u"Point 3 is expected to be higher than point 4.", {3, 4}},
      {"point 3 above its target", 3, 1.39, u"Point 3 is expected to be lower than point 7.", {3, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the messages of earlier cases would add up and ElementsAre would fail.
    app.Clear();
    std::vector<P> points = GoodPlatform();
    if (c.point) points[static_cast<std::size_t>(c.point - 1)].zenith = c.zenith;
    Measure(wizard.m_platform, points);
    EXPECT_EQ(wizard.m_platform.CheckGeometry(), c.message == nullptr);
    // The whole vector is compared, so a flag on a point not involved fails the case as well.
    std::vector<bool> expected(7, false);
    for (int n : c.flagged) expected[static_cast<std::size_t>(n - 1)] = true;
    EXPECT_EQ(Flags(wizard.m_platform), expected);
    if (c.message) { EXPECT_THAT(Texts(), ElementsAre(CString(c.message))); }
  }
}

TEST_F(TsKerbMeasureUpTest, ThePlatformGoesIntoTheRecordWithTheMastDistance) {
  Measure(wizard.m_platform, GoodPlatform());
  // This call, not Measure, fills the record and the mast distance. The side shift check below
  // compares against that distance, so the platform page has to be left first.
  EXPECT_EQ(wizard.m_platform.GetNextPageId(), 0);
  EXPECT_EQ(wizard.m_record.platformPresent, 1);
  // Entries count from 0: entry 4 is the body point 5.
  EXPECT_DOUBLE_EQ(wizard.m_record.platform[4].zenith, 1.60);
  EXPECT_NEAR(wizard.m_referenceMastDistance, 5.0, 1e-12);
  // The side shift: the rear mast 0.1 m longer passes, more fails.
  for (const auto& [length, passes] : {std::pair{5.1, true}, std::pair{5.1001, false}}) {
    app.Clear();
    // Both points share one plan position and differ only in height, which makes length their
    // distance: 5.1 against the platform's 5.0 is just allowed.
    Measure(wizard.m_sideShift, {{1, 0, 0, 1.5}, {1, 0, length, 1.6}});
    EXPECT_EQ(wizard.m_sideShift.CheckGeometry(), passes) << length;
  }
  // The page still holds the 5.1001 measurement from the loop's last round, whose failed check
  // left a point flagged.
  EXPECT_EQ(wizard.m_sideShift.GetNextPageId(), -1) << "a flagged point stays";
}

TEST_F(TsKerbMeasureUpTest, WithoutSideShiftItsEntriesAreZeros) {
  // Filled with non-zero values first, so that the zeros below can only come from the choice.
  wizard.m_record.platform[7] = {1, 2, 3};
  wizard.m_record.platform[8] = {4, 5, 6};
  EXPECT_TRUE(wizard.m_sideShiftChoice.ApplyChoice(2));
  EXPECT_TRUE(wizard.m_skipSideShift);
  for (int entry : {7, 8}) {
    EXPECT_EQ(wizard.m_record.platform[entry].horizontal, 0);
    EXPECT_EQ(wizard.m_record.platform[entry].zenith, 0);
    EXPECT_EQ(wizard.m_record.platform[entry].slope, 0);
  }
  // The wizard is offered the side shift page as the next one and may replace it through the
  // pointer: with the shift skipped it goes to the completion page instead.
  CFSDialog* next = &wizard.m_sideShift;
  wizard.OnPageChange(&wizard.m_sideShiftChoice, &next);
  EXPECT_EQ(next, &wizard.m_completion);
  // Choosing 1 takes the skip back, and the same page change now leaves next alone.
  EXPECT_TRUE(wizard.m_sideShiftChoice.ApplyChoice(1));
  next = &wizard.m_sideShift;
  wizard.OnPageChange(&wizard.m_sideShiftChoice, &next);
  EXPECT_EQ(next, &wizard.m_sideShift);
}

TEST_F(TsKerbMeasureUpTest, TheMoldsChecks) {
  struct Case {
    const char* what;
    // offLine becomes the height of point 2, which sits midway between points 1 and 3 on the x
    // axis, so it is the distance from their line. fourToFive is the height of point 5 above point
    // 4. Both limits, 0.1 and 0.2, still pass.
    double fourToFive, offLine;
    unsigned text;
    const char16_t* message;
  } const cases[] = {
      {"as expected", 0.5, 0.5, 0, nullptr},
      {"points 4 and 5 0.2 m apart", 0.2, 0.5, 0, nullptr},
      {"points 4 and 5 0.19 m apart", 0.19, 0.5, 15378, nullptr},
      {"point 2 0.1 m off the line", 0.5, 0.1, 0, nullptr},
      {"point 2 0.09 m off the line", 0.5, 0.09, 0, u"Mold points cannot be on the same line."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app.Clear();
    // On the circle's zero line, so that the distances come out exact.
    Measure(wizard.m_mold, {{1, 0, 0, 1.5}, {1.5, 0, c.offLine, 1.5}, {2, 0, 0, 1.5}, {3, 0, 0, 1.5},
                            {3, 0, c.fourToFive, 1.5}});
    // A failing row names its message either by resource id or as literal text; a row with neither
    // must pass.
    const bool passes = c.text == 0 && c.message == nullptr;
    EXPECT_EQ(wizard.m_mold.CheckGeometry(), passes);
    if (c.text) { EXPECT_THAT(Texts(), ElementsAre(tstest::Text(c.text))); }
    if (c.message) { EXPECT_THAT(Texts(), ElementsAre(CString(c.message))); }
  }
}

TEST_F(TsKerbMeasureUpTest, TheCalibrationsChecksAndEntryOrder) {
  // Points 1 and 2 are on the masts, 3 is the body point and 4 to 6 are on the mold, with point 5
  // lying 0.5 m off the line through 4 and 6.
  const std::vector<P> good = {{5, 0, 2, 1.40}, {10, 0, 2, 1.41}, {8, 3, 0, 1.60},
                               {0, 5, 0, 1.7},  {1, 5.5, 0, 1.71}, {2, 5, 0, 1.72}};
  Measure(wizard.m_calibration, good);
  EXPECT_TRUE(wizard.m_calibration.CheckGeometry());
  std::vector<P> bodyHigh = good;
  // Between the mast angles 1.40 and 1.41: lower than point 1 but higher than point 2. Being below
  // one mast is not enough.
  bodyHigh[2].zenith = 1.405;
  Measure(wizard.m_calibration, bodyHigh);
  EXPECT_FALSE(wizard.m_calibration.CheckGeometry());
  std::vector<P> inLine = good;
  // Leaves point 5 only 0.05 m off the line through points 4 and 6.
  inLine[4].y = 5.05;
  Measure(wizard.m_calibration, inLine);
  EXPECT_FALSE(wizard.m_calibration.CheckGeometry());
  // The messages were not cleared in between, so exactly two also shows that the good measurement
  // gave none.
  EXPECT_THAT(Texts(), ElementsAre(CString(u"Machine body point is expected to be lower than mast points."),
                                   CString(u"Mold points cannot be on the same line.")));
  // Measured afresh, because the page still holds the points that were just refused.
  Measure(wizard.m_calibration, good);
  EXPECT_EQ(wizard.m_calibration.GetNextPageId(), 0);
  EXPECT_EQ(wizard.m_record.calibrationPresent, 1);
  // The record's order differs from the page's: the body point 3 goes ahead of mast point 2. All
  // six angles are different, so any swap shows.
  const double expected[6] = {1.40, 1.60, 1.41, 1.7, 1.71, 1.72};  // points 1, 3, 2, 4, 5, 6
  for (int entry = 0; entry < 6; ++entry) EXPECT_DOUBLE_EQ(wizard.m_record.calibration[entry].zenith, expected[entry]);
  // Only checked to be set, since its value depends on when the test runs.
  const std::int64_t measuredAt = wizard.m_record.calibrationTime;
  EXPECT_GT(measuredAt, 0);
}

TEST_F(TsKerbMeasureUpTest, TheRecordsFormatsAndTheProcedures) {
  wizard.InitRecord();
  EXPECT_EQ(wizard.m_record.platformFormat, 1);
  EXPECT_EQ(wizard.m_record.moldFormat, 1);
  EXPECT_EQ(wizard.m_record.calibrationFormat, 1);
  EXPECT_EQ(wizard.GetTransferId(), 4);
  wizard.BuildPages(CFSKerbAndGutterMeasureUpWizard::kPlatform);
  EXPECT_EQ(wizard.GetPageCount(), 5);
  // The completion page has to stay the last of the five, the side shift pages coming before it.
  EXPECT_TRUE(wizard.IsLastPage(&wizard.m_completion));
}

TEST_F(TsKerbMeasureUpTest, KerbMeasureUpPagesScreenshot) {
  marvek::ui::SetTestFontMode(false);
  Connect(3);
  for (const auto& [page, file] : {std::pair<CFSKerbMeasureUpPage*, const char*>{&wizard.m_platform, "ts-kerb-platform.png"},
                                   {&wizard.m_mold, "ts-kerb-mold.png"}}) {
    // The step runs inside RunDialog below, in the same round of the loop, so the captured
    // references are still alive. Escape closes the page; without it RunDialog would not return.
    driver.Then([&, file = file](marvek::ui::DialogDriver& d) {
      Screenshot(d, file);
      d.Press(VK_ESCAPE);
    });
    RunDialog(*page);
  }
}

}  // namespace
