// The routines the stake sequences share: the signed distances of navigation, the position
// check, the top of the stake (skipped, accepted, asked again), the measuring method for the
// instrument, and the staking elevation dialog.

#include "app/stakeout/StakeoutRoutines.h"

#include <gtest/gtest.h>

#include "app/foundation/util/AppBasics.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/map/GlobalMap.h"
#include "app/stakeout/StakeoutModes.h"
#include "app/stakeout/PointStakeout.h"
#include "app/stakeout/StakeReport.h"
#include "app/stakeout/StakeoutReportDlg.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "common/values/NullValue.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace marvek::stakeout::testing {
namespace {

using marvek::ui::DialogDriver;
// Directions are radians counterclockwise from the x axis, so kPi / 2 is a line running north.
constexpr double kPi = 3.14159265358979323846;

// The size is the distance from the point to the other location, and the sign comes from the line
// through origin in the given direction. For (3, -4) that is sqrt(9 + 16) = 5, positive because
// the point lies to the right. A point on the reference line gives 0 even when the other location
// is elsewhere: (7, 0) is about 7.6 from (0, 3).
TEST(SignedDistances, OffsetIsSignedByTheSideOfTheReferenceLine) {
  const CLocation origin(0.0, 0.0);
  struct Case {
    CLocation point, other;
    double direction;
    bool invert;
    double expected;
  } const cases[] = {
      {{3.0, -4.0}, {0.0, 0.0}, 0.0, false, 5.0},     // right of a line running east
      {{3.0, 4.0}, {0.0, 0.0}, 0.0, false, -5.0},     // left
      {{3.0, 4.0}, {0.0, 0.0}, 0.0, true, 5.0},       // inverted
      {{7.0, 0.0}, {0.0, 3.0}, 0.0, false, 0.0},      // on the line
      {{7.0, 0.0}, {0.0, 3.0}, 0.0, true, 0.0},       // on the line whatever invert says
      {{-2.0, 5.0}, {0.0, 5.0}, kPi / 2, false, -2.0},  // a line running north: west is left
      {{CLocation(kNullValue, kNullValue)}, {0.0, 0.0}, 0.0, false, kNullValue},
      {{1.0, 1.0}, {CLocation(kNullValue, kNullValue)}, 0.0, false, kNullValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y << " invert " << c.invert);
    const double offset = SignedOffset(c.point, c.other, origin, c.direction, c.invert);
    // A null in either location has to make the offset null, so those rows check validity instead
    // of closeness.
    if (c.expected == kNullValue)
      EXPECT_FALSE(IsValidValue(offset));
    else
      EXPECT_NEAR(offset, c.expected, 1e-9);
  }
}

// Here a is the distance to the second end, b the distance to the first and c the segment length,
// 10. While a and b are both shorter than c the span is -(a + b); otherwise it is c, positive only
// when the point is nearer the second end. At (12, 0), a = 2 and b = 12, which gives +10.
TEST(SignedDistances, SpanAlongASegment) {
  const CLocation first(0.0, 0.0), second(10.0, 0.0);
  struct Case {
    CLocation point;
    double expected;
  } const cases[] = {
      {{4.0, 0.0}, -10.0},   // between the ends: -(a + b)
      {{4.0, 3.0}, -11.0},   // a = sqrt(36 + 9), b = 5: both shorter than c
      {{12.0, 0.0}, 10.0},   // beyond the second end: +c
      {{-3.0, 0.0}, -10.0},  // before the first end: -c
      {{5.0, 20.0}, -10.0},  // as far from both: not nearer the second end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y);
    const double span = SignedSpan(c.point, first, second);
    // The span of the row at y = 3 is irrational, about -(6.708 + 5) = -11.708, so it is compared
    // with the formula and not with the table's number.
    if (c.point.y == 3.0)
      EXPECT_NEAR(span, -(std::sqrt(45.0) + 5.0), 1e-9);
    else
      EXPECT_NEAR(span, c.expected, 1e-9);
  }
  // Ends only 0.00005 apart count as one point, and the span is then 0 however far away the
  // measured point lies.
  EXPECT_EQ(SignedSpan(CLocation(1, 1), first, CLocation(0.00005, 0.0)), 0.0);
  EXPECT_FALSE(IsValidValue(SignedSpan(CLocation(kNullValue, kNullValue), first, second)));
}

// The two locations are not held to the same rule: the design may lack an elevation, the measured
// position may not.
TEST(StakePosition, NeedsMeasuredXyzAndDesignXy) {
  struct Case {
    CLocation measured, design;
    bool valid;
  } const cases[] = {
      {{1, 2, 3}, {1, 2, kNullValue}, true},
      {{1, 2, kNullValue}, {1, 2, 3}, false},
      {{kNullValue, 2, 3}, {1, 2, 3}, false},
      {{1, 2, 3}, {1, kNullValue, 3}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPositionValidForStake(c.measured, c.design), c.valid);
}

// The top lies above the ground by the standing height less the pole height: 100.0 + (2.0 - 1.5) =
// 100.5. A null pole height leaves the elevation as it is.
TEST(TopOfStake, TheElevationFollowsThePoleHeight) {
  EXPECT_DOUBLE_EQ(TopOfStakeElevation(100.0, kNullValue, 2.0), 100.0);
  EXPECT_DOUBLE_EQ(TopOfStakeElevation(100.0, 2.0, 2.0), 100.0);
  EXPECT_DOUBLE_EQ(TopOfStakeElevation(100.0, 1.5, 2.0), 100.5);
}

// The question depends on global state: both settings objects, the measuring setup and the map's
// current position. The constructor therefore starts from reset settings, and the destructor puts
// the globals back so that nothing leaks into the next test.
class TopOfStakeTest : public marvek::testing::DialogTest {
 protected:
  TopOfStakeTest() {
    ResetAllSitesSettings();
    ResetSiteSettings();
    // The design comes first and the measured position second, so the ground in these tests is at
    // 101.0, not 100.0.
    report.SetPositions(CLocation(10, 10, 100.0), CLocation(10.01, 10, 101.0), SYSTEMTIME{});
    // The antenna 2.0 above the ground, which lies at the measured elevation.
    SetGpsStandingHeight(2.0);
    SetMeasurementMode(0);
    GetGlobalMap().UpdateCurrentPosition(CLocation(10.01, 10, 101.0), true, 0.0);
  }
  ~TopOfStakeTest() override {
    GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
    ResetMeasuringMethods();
    ResetSiteSettings();
    ResetAllSitesSettings();
  }
  // Builds a step that types a pole height and confirms it. The step runs later, when the dialog
  // is up, and keeps only the pointer, so the height must be a string literal or otherwise outlive
  // the call.
  static DialogDriver::Step Pole(const char16_t* height) {
    return [height](DialogDriver& d) {
      ::SetWindowText(d.Control(CFSStakeoutReportDlg::kHeightEdit), height);
      d.Press(VK_RETURN);
    };
  }
  CStakePointReport report;
};

// Only method 1 asks for the top. No step is queued here because the other methods must return
// true without opening the dialog.
TEST_F(TopOfStakeTest, OtherVerticalMethodsSkipTheQuestion) {
  for (int method : {999, 0, 2}) {
    gAllSites.Stakeout.DefaultVertStakingMethod = method;
    EXPECT_TRUE(ConfirmTopOfStake(report));
  }
}

// The required height is the sum of spacing and mark height, 0.25 + 0.25 = 0.5, and reaching it
// exactly is enough. The heights used are exact in binary, so the boundary case does not hang on
// rounding.
TEST_F(TopOfStakeTest, ATopTooLowIsAskedAgainAndTheSumItselfIsAccepted) {
  auto& s = gAllSites.Stakeout;
  s.DefaultVertStakingMethod = 1;
  s.DefaultMinTopOfStakeSpacing = 0.25;
  s.DefaultMinStakeMarkHeight = 0.25;
  // The answers and the three heights are queued before the call, since ConfirmTopOfStake returns
  // only after a height is accepted or the dialog is cancelled. Each refusal shows one message and
  // then asks again.
  driver.AnswerMessageBoxes({IDOK, IDOK});
  driver.Then(Pole(u"2.5"));  // the top 0.5 below the ground: 6732
  driver.Then(Pole(u"1.75"));  // 0.25 above the ground, below spacing and mark height: 6733
  driver.Then(Pole(u"1.5"));  // exactly 0.5 above: accepted
  EXPECT_TRUE(ConfirmTopOfStake(report));
  ASSERT_EQ(driver.messageBoxTexts().size(), 2u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(6732));
  EXPECT_EQ(driver.messageBoxTexts()[1], LoadResString(6733));
  // The ground at 101.0 plus 2.0 - 1.5 gives 101.5.
  EXPECT_DOUBLE_EQ(report.TopOfStake(), 101.5);
  // The accepted height is also kept in the site settings, not just in the report.
  EXPECT_DOUBLE_EQ(gSite.Misc.TopOfStakePoleHeight, 1.5);
}

TEST_F(TopOfStakeTest, UnsetSpacingAcceptsAnyTopAboveTheGroundAndCancelStops) {
  gAllSites.Stakeout.DefaultVertStakingMethod = 1;
  driver.Then(Pole(u"1.9"));
  EXPECT_TRUE(ConfirmTopOfStake(report));
  EXPECT_TRUE(driver.messageBoxTexts().empty());
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_FALSE(ConfirmTopOfStake(report));
  // A report whose design position is null is refused. No step is queued for this call.
  CStakePointReport noDesign;
  noDesign.SetPositions(CLocation(kNullValue, kNullValue), CLocation(10, 10, 101), SYSTEMTIME{});
  EXPECT_FALSE(ConfirmTopOfStake(noDesign));
}

// A method that is not available falls back to 0 on device 0. On a connected device 1 the shot is
// 8 when reflectorless and 6 when not, even if the other one was asked for and is available.
TEST(MethodForInstrument, TheTotalStationTakesItsMethodsAndUnavailableOnesFallBack) {
  // Constructing the fake installs it as the stakeout services, and its destructor restores the
  // previous ones. Changing its fields is thus enough to set up a row.
  FakeStakeoutServices services;
  struct Case {
    int device, method;
    bool connected, reflectorless;
    std::vector<int> available;
    int expected;
    bool prepare;
  } const cases[] = {
      {0, 1, false, false, {0, 1, 2, 3}, 1, false},
      {0, 6, false, false, {0, 1, 2, 3}, 0, false},
      {1, 0, true, false, {6, 7}, 6, false},
      {1, 6, true, true, {6, 7, 8}, 8, false},
      {1, 8, true, false, {6, 7, 8}, 6, false},
      {1, 4, true, true, {6, 7, 8}, 8, true},  // no tracking: the reflectorless shot
      {1, 4, true, false, {6, 7}, 6, true},
      {1, 4, false, false, {0, 1, 2, 3}, 4, false},  // not connected: kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "device " << c.device << " method " << c.method);
    services.tsConnected = c.connected;
    services.directReflex = c.reflectorless;
    services.available = c.available;
    // Cleared for each row, so a true left by one row cannot pass for the next row's answer.
    bool prepare = false;
    EXPECT_EQ(ChooseStakeoutMethod(c.device, c.method, prepare), c.expected);
    EXPECT_EQ(prepare, c.prepare);
  }
}

class ChangeStakeElevationTest : public marvek::testing::DialogTest {
 protected:
  OpenSite site;
};

// Choice 1 is the offset, which is added with its sign: 100.0 + (-0.3) = 99.7.
TEST_F(ChangeStakeElevationTest, AnOffsetAddsToThePointsElevationEvenWhenNegative) {
  ASSERT_TRUE(site.opened);
  site.AddStakeoutPoint(u"S1", CLocation(10, 10, 100.0));
  CFSChangeStkPtElev dialog;
  dialog.m_pointName = CString(u"S1");
  dialog.m_result = 100.0;
  dialog.m_pointElevation = 100.0;
  driver.Then([](DialogDriver& d) {
    EXPECT_TRUE(d.Enabled(CFSChangeStkPtElev::kOffsetRadio));
    d.Tap(CFSChangeStkPtElev::kOffsetRadio);
    ::SetWindowText(d.Control(CFSChangeStkPtElev::kOffsetEdit), u"-0.3");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(dialog.m_choice, 1);
  EXPECT_NEAR(dialog.m_result, 99.7, 1e-9);
}

TEST_F(ChangeStakeElevationTest, APointWithoutElevationOffersOnlyTheElevation) {
  ASSERT_TRUE(site.opened);
  site.AddStakeoutPoint(u"S2", CLocation(10, 10, kNullValue));
  CFSChangeStkPtElev dialog;
  dialog.m_pointName = CString(u"S2");
  // Starts from the offset choice, which cannot be used here because there is no elevation to add
  // to. The elevation typed below becomes the result.
  dialog.m_choice = 1;
  driver.Then([](DialogDriver& d) {
    EXPECT_FALSE(d.Enabled(CFSChangeStkPtElev::kOffsetRadio));
    EXPECT_FALSE(d.Enabled(CFSChangeStkPtElev::kOffsetEdit));
    EXPECT_EQ(d.Text(CFSChangeStkPtElev::kInfoText), LoadResString(5206));
    ::SetWindowText(d.Control(CFSChangeStkPtElev::kElevationEdit), u"98.25");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_NEAR(dialog.m_result, 98.25, 1e-9);
}

}  // namespace
}  // namespace marvek::stakeout::testing

namespace marvek::stakeout::testing {
namespace {

// A stakeout mode of the test's: the store does nothing.
class StationMode : public CFSStakeoutMode {
 public:
  void StakeAndStore() override {}
  int GetModeId() override { return 4000; }
  CFSModeToolBar* CreateToolbar() override { return nullptr; }
};

class AdvanceStationTest : public marvek::testing::DialogTest {
 protected:
  AdvanceStationTest() { ResetAllSitesSettings(); }
  ~AdvanceStationTest() override { ResetAllSitesSettings(); }
  // A line of the points with the staking interval.
  void Line(const std::vector<CLocation>& points, double interval) {
    // The points and the interval are set before Update, and only then is the line handed to the
    // mode.
    ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
    line->SetFromPoints(points);
    line->SetStakingInterval(interval);
    line->Update();
    mode.SetCurrentObject(ZtRefPtr<ZtRefCount>(line.Get()));
  }
  // Asks for the station after the given one, with the position at x on the line's axis. The call
  // has to succeed even when the station stays where it is; a next station that is never written
  // would come back null.
  double Next(double station, double x) {
    double next = kNullValue;
    CLocation at;
    EXPECT_TRUE(mode.AdvanceStation(station, CLocation(x, 0.0, 100.0), next, at));
    return next;
  }
  StationMode mode;
};

// Option 1 steps forward by the interval, 20 + 10 = 30; options 2 and -1 step back to 10, and 0
// stays.
TEST_F(AdvanceStationTest, TheIntervalStepsByTheOptionAndStopsWhereAsked) {
  Line({{0, 0, 100}, {100, 0, 100}}, 10.0);
  struct Case {
    int option;
    double station, expected;
  } const cases[] = {{1, 20.0, 30.0}, {2, 20.0, 10.0}, {-1, 20.0, 10.0}, {0, 20.0, 20.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    gAllSites.Stakeout.DefaultAutoAdvanceOption = c.option;
    EXPECT_NEAR(Next(c.station, c.station), c.expected, 1e-6);
  }
  // At the open line's end the operator is asked; No keeps the station.
  gAllSites.Stakeout.DefaultAutoAdvanceOption = 1;
  driver.AnswerMessageBoxes({IDNO});
  EXPECT_NEAR(Next(100.0, 100.0), 100.0, 1e-9);
  // The texts add up over the whole test, so a count of one also shows that the four steps above
  // asked nothing.
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(6343));
  // Without an interval the station stays.
  Line({{0, 0, 100}, {100, 0, 100}}, 0.0);
  // Option 1 is still set, so it is the zero interval alone that holds the station at 20.
  EXPECT_NEAR(Next(20.0, 20.0), 20.0, 1e-9);
}

// Repeating the first point as the last closes the square, whose length is 4 x 40 = 160. Station
// 160 is therefore both the end and the start, at x = 0. No answer is queued, and only the absence
// of a message is checked there.
TEST_F(AdvanceStationTest, AClosedLineGoesOnWithoutAQuestion) {
  Line({{0, 0, 100}, {40, 0, 100}, {40, 40, 100}, {0, 40, 100}, {0, 0, 100}}, 10.0);
  gAllSites.Stakeout.DefaultAutoAdvanceOption = 2;
  EXPECT_NEAR(Next(20.0, 20.0), 10.0, 1e-6);
  gAllSites.Stakeout.DefaultAutoAdvanceOption = 1;
  Next(160.0, 0.0);  // at the end of the closed line
  EXPECT_TRUE(driver.messageBoxTexts().empty());
}

class DesignPointTest : public marvek::testing::DialogTest {
 protected:
  DesignPointTest() { clock.SetAdvanceOnUiThreadWaits(true); }
  OpenSite site;
};

// Each call takes the design position first and the measured one second. Stakes and catch points
// go to separate lists of the document, and the records are found there by name, so the names must
// differ.
TEST_F(DesignPointTest, EachStakeAddsADesignPointWithACountedName) {
  ASSERT_TRUE(site.opened);
  RTK_POSITION gnss{};
  CPointRecord* first = AddStakeDesignPoint(CLocation(1, 2, 3), CLocation(1.01, 2, 3.1), gnss);
  CPointRecord* second = AddStakeDesignPoint(CLocation(4, 5, 6), CLocation(4.01, 5, 6.1), gnss);
  CPointRecord* catchPoint = AddCatchPointDesignPoint(CLocation(7, 8, 9), CLocation(7.01, 8, 9.1), gnss);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(catchPoint, nullptr);
  EXPECT_NE(CString(first->GetPointName()), CString(second->GetPointName()));
  EXPECT_NE(site.document->FindPoint(kPointsStakeDesign, CString(first->GetPointName())), nullptr);
  EXPECT_NE(site.document->FindPoint(kPointsCatchPoints, CString(catchPoint->GetPointName())), nullptr);
  // The staked point carries the design point's name behind a "~" and holds the measured position,
  // hence x = 4.01 and not 4.
  CPointRecord* staked =
      site.document->FindPoint(kPointsStaked, CString(u"~") + CString(second->GetPointName()));
  ASSERT_NE(staked, nullptr);
  EXPECT_DOUBLE_EQ(staked->GetPosition().x, 4.01);
}

}  // namespace
}  // namespace marvek::stakeout::testing
