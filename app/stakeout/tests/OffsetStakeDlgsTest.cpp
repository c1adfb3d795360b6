// The rail and dual-stake dialogs over a catch-point stake of the test: their targets and close-up
// box, the bars their owner asks for, in/out against the offset line, the stake measured and
// confirmed (the rails worked out again where the stake was set), and a slope without rails.

#include "app/stakeout/OffsetStakeDlgs.h"

#include <gmock/gmock.h>

#include <cmath>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/road/RoadTie.h"
#include "app/gnss/PositionService.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/stakeout/SideSlopeDlg.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/testing/UiTest.h"

namespace marvek::stakeout::testing {
namespace {

using marvek::ui::DialogDriver;
using ::testing::Contains;
using ::testing::Not;

std::filesystem::path Shot(const std::string& name) {
  // getenv gives null when the variable is unset, and the picture then goes to the temporary
  // directory, so a plain run needs no setup.
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  return (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / name;
}

// Stands in for the side slope dialog that owns a stake dialog: its answer about the navigation
// bars is fixed at construction, and a request to stake and store a rail just reports false.
class Owner : public CFSStakeSideSlopeDlg {
 public:
  explicit Owner(bool navigationBars) : m_bars(navigationBars) {}
  bool UseStakeNavigationBars() override { return m_bars; }
  bool StakeBatterRailAndStore(const MEASURED_POSITION&, const CLocation&, double, const CLocation&,
                               const SlopeFeatureRecord&) override {
    return false;
  }

 private:
  bool m_bars;
};

class OffsetStakeDlgsTest : public marvek::testing::DialogTest {
 protected:
  OffsetStakeDlgsTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    ResetAllSitesSettings();
    auto& s = gAllSites.Stakeout;
    // Offset and width are both 1.5, so with the catch point 4 out the inner rail stands at 5.5
    // and the outer one at 7.0.
    s.FillBatterRailInnerStakeOffset = s.FillBatterRailWidth = 1.5;
    s.CutBatterRailInnerStakeOffset = s.CutBatterRailWidth = 1.5;
    s.TravelerLength = 1.0;
    s.TravelerLengthType = 0;
    // Puts the second stake of the dual stake dialog at 4 + 2 = 6 out from the hinge.
    s.DualStakeLateralOffset = 2.0;
    s.DefaultVertStakingMethod = 0;
  }
  ~OffsetStakeDlgsTest() override {
    // The map and the settings are global and outlive the fixture, so a position, target or length
    // left in them would reach the next test.
    GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
    GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue));
    ResetAllSitesSettings();
  }
  // A fill slope running east from a hinge at 100, its catch point 4 out at 98.
  static CStakeCatchPointReport FillStake(bool cut = false, const CLocation& catchPoint = CLocation(4, 0, 98)) {
    CStakeCatchPointReport stake;
    // The default geometry agrees with the 0.5 gradient: 100 - 0.5 * 4 = 98. A catch point passed
    // in by a test is not checked against the gradient here.
    stake.SetSlope(cut, 0.5, true);
    stake.SetCatchGeometry(0.0, false, CLocation(0, 0, 100), CLocation(0, 0, 100), catchPoint);
    return stake;
  }
  // The children the first value bar offers while the second shows a cut/fill value.
  static std::vector<int> Offered(CFSStakeoutOffsetDlg& dialog) {
    dialog.SecondToolbar().ShowEntry(4);
    return dialog.FirstToolbar().GetMenuEntries();
  }
  void Feed(CFSStakeoutOffsetDlg& dialog, const CLocation& position) {
    // The map gets the position before the dialog is told of it, so whatever reads the map during
    // the dialog's update finds the new position.
    GetGlobalMap().UpdateCurrentPosition(position, true, 0.0);
    dialog.OnPositionChanged(nullptr, position, true);
  }

  FakeStakeoutServices services;
  // The tests hand the dialogs a pointer to one of these. As fixture members they outlive the
  // dialogs, which are locals of the test bodies.
  Owner plain{false}, withBars{true};
};

TEST_F(OffsetStakeDlgsTest, TheRailTargetsFollowTheSlopeAndTheSettings) {
  CFSStakeoutInnerRailDlg inner(FillStake(), &plain);
  ASSERT_TRUE(inner.HasRails());
  CLocation target;
  inner.GetTargetPoint(target);
  EXPECT_NEAR(target.x, 5.5, 1e-9);
  // The design slope lies at 100 - 0.5 * 5.5 = 97.25 under the inner rail, and the traveler of 1.0
  // raises the rail to 98.25.
  EXPECT_NEAR(target.z, 98.25, 1e-9);
  // The last two arguments are the direction and distance of the inner stake from the catch point:
  // due east and 1.5, the place the settings would give as well.
  CFSStakeoutOuterRailDlg outer(FillStake(), &plain, 0.0, 1.5);
  outer.GetTargetPoint(target);
  EXPECT_NEAR(target.x, 7.0, 1e-9);
  // The same sight line further out: 100 - 0.5 * 7 + 1 = 97.5.
  EXPECT_NEAR(target.z, 97.5, 1e-9);
  EXPECT_EQ(outer.m_innerStakeDistance, 1.5);
}

TEST_F(OffsetStakeDlgsTest, ASecondStakeWithoutOffsetLiesOnTheCatchPointInABoxOfOne) {
  gAllSites.Stakeout.DualStakeLateralOffset = 0.0;
  CFSStakeoutDualStakeDlg dual(FillStake(), &plain);
  EXPECT_NEAR(dual.m_secondStake.x, 4.0, 1e-12);
  EXPECT_EQ(dual.m_secondStake.z, 98.0);
  Extents2D box;
  dual.GetZoomBox(box);
  // With no offset to scale by, the box keeps its least reach of 1 to each side, hence 2 across.
  EXPECT_DOUBLE_EQ(box.right - box.left, 2.0);
  EXPECT_DOUBLE_EQ(box.top - box.bottom, 2.0);
}

TEST_F(OffsetStakeDlgsTest, TheOwnerSaysWhetherTheNavigationBarsAreOffered) {
  // The station bar needs the stake's alignment.
  ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
  line->SetFromPoints({{0, -50, 100}, {0, 50, 100}});
  line->Update();
  CStakeCatchPointReport stake = FillStake();
  stake.SetAlignment(ZtRefPtr<CAlignment>(line.Get()));
  // Both dialogs get the same stake with the same alignment, so a difference in the bars can come
  // from the owner's answer alone.
  CFSStakeoutDualStakeDlg without(stake, &plain), with(stake, &withBars);
  EXPECT_THAT(Offered(without), Not(Contains(1)));
  EXPECT_THAT(Offered(without), Not(Contains(2)));
  EXPECT_THAT(Offered(with), Contains(1));
  EXPECT_THAT(Offered(with), Contains(2));
  EXPECT_THAT(Offered(with), Not(Contains(0))) << "the target bar stays hidden";
}

TEST_F(OffsetStakeDlgsTest, InOutAndAheadBackAgainstTheOffsetLine) {
  ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
  line->SetFromPoints({{0, -50, 100}, {0, 50, 100}});
  line->Update();
  CStakeCatchPointReport stake = FillStake();
  stake.SetAlignment(ZtRefPtr<CAlignment>(line.Get()));
  CFSStakeoutDualStakeDlg dual(stake, &withBars);
  // The line starts at the hinge and runs east along the section, so ahead/back is measured along
  // x and in/out along y.
  dual.SetOffsetLine(stake.GetHinge(), stake.GetSectionDirection(), false);
  driver.Then([&](DialogDriver&) {
    Feed(dual, CLocation(6, 0, 98));  // on the line, at the second stake
    EXPECT_EQ(dual.Values().GetInOut(), 0.0);
    EXPECT_EQ(dual.Values().GetAheadBack(), 0.0);
    Feed(dual, CLocation(5, 1.5, 98));
    // The position is 1.5 to the left of the eastward line, which counts as negative with the side
    // flag clear, and it is 1 short of the second stake at 6, which counts as positive.
    EXPECT_NEAR(dual.Values().GetInOut(), -1.5, 1e-9);
    EXPECT_NEAR(dual.Values().GetAheadBack(), 1.0, 1e-9);
    EXPECT_TRUE(dual.GetKeyBar()->IsOkKeyShown());
    EXPECT_TRUE(dual.GetPlanControl().IsFixedExtent());
    dual.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(RunDialog(dual), IDCANCEL);
  // Fails only if, after closing, the map still has a valid position and the plan view still has
  // its fixed extent.
  EXPECT_FALSE(GetGlobalMap().GetCurrentPosition().IsValid() && dual.GetPlanControl().IsFixedExtent());
  // The current alignment is global as well, and the fixture's destructor does not clear it.
  SetCurrentAlignment(nullptr);
}

TEST_F(OffsetStakeDlgsTest, TheInnerStakeIsTakenWhereItWasSetAndACancelledReportKeepsTheDialog) {
  CFSStakeoutInnerRailDlg inner(FillStake(), &plain);
  services.position = CLocation(5.0, 1.0, 97.0);  // 1 short and 1 to the side
  driver.Then([&](DialogDriver& d) {
    // SendMessage returns only after the command has been handled, including the report opened by
    // it, so the key for the report has to be queued before the command is sent.
    d.Then([](DialogDriver& report) { report.Press(VK_ESCAPE); });
    inner.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(::IsWindow(inner.GetSafeHwnd())) << "stays open";
    d.Then([](DialogDriver& report) { report.Press(VK_RETURN); });
    inner.SendMessage(WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RunDialog(inner), IDOK);
  // Distance and direction run from the catch point (4, 0) to the measured (5, 1), not from the
  // planned stake at 5.5: sqrt(2) and 45 degrees.
  EXPECT_NEAR(inner.m_innerStakeDistance, std::hypot(1.0, 1.0), 1e-9);
  EXPECT_NEAR(inner.m_innerStakeDirection, kPi / 4, 1e-9);
  // The sight line at the stake's distance out: 4 + sqrt(2) from the hinge.
  EXPECT_NEAR(inner.Rails().inner.z, 101.0 - 0.5 * (4.0 + std::hypot(1.0, 1.0)), 1e-9);
  // The rail is at 101 - 0.5 * 5.4142 = 98.2929, so the mark is 1.2929 above the ground at 97. The
  // full distance from the catch point counts, even though the stake is only 5 out along the
  // section, which would give 98.5.
  EXPECT_NEAR(inner.m_railMark, inner.Rails().inner.z - 97.0, 1e-9) << "the rail above the ground";
  EXPECT_TRUE(dynamic_cast<const CStakeInnerBatterRailReport*>(inner.LastReport()) != nullptr);
}

TEST_F(OffsetStakeDlgsTest, ACutSlopeWithoutLengthHasNoRailsAndTheDialogEndsWithCancel) {
  // The catch point is 0.00005 from the hinge rather than on it, so the refusal has to come from a
  // tolerance and not from a comparison with zero.
  CFSStakeoutInnerRailDlg inner(FillStake(true, CLocation(0.00005, 0, 100)), &plain);
  EXPECT_FALSE(inner.HasRails());
  // The answer is queued before the dialog runs, because the message box blocks until it is
  // closed.
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_EQ(RunDialog(inner), IDCANCEL);
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(CFSStakeoutBatterRailDlg::kNoRailText));
}

TEST_F(OffsetStakeDlgsTest, ScreenshotsOfTheRailAndDualStakeDialogs) {
  CFSStakeoutInnerRailDlg inner(FillStake(), &withBars);
  CFSStakeoutOuterRailDlg outer(FillStake(), &withBars, 0.0, 1.5);
  CFSStakeoutDualStakeDlg dual(FillStake(), &withBars);
  struct Shown {
    CFSStakeoutOffsetDlg* dialog;
    const char* name;
  } shown[] = {{&inner, "inner-rail-stake.png"}, {&outer, "outer-rail-stake.png"}, {&dual, "dual-stake.png"}};
  for (const Shown& s : shown) {
    // The step runs inside RunDialog of the same pass, so the references to the loop's entry and
    // to the dialog are still valid when it is called.
    driver.Then([&](DialogDriver& d) {
      CLocation target;
      s.dialog->GetTargetPoint(target);
      // A little short of the target and to its side, so that position and target show apart; for
      // the inner rail this is (4.9, 0.4).
      Feed(*s.dialog, CLocation(target.x - 0.6, target.y + 0.4, 98.0));
      d.Pump();
      EXPECT_TRUE(d.Screenshot(Shot(s.name)));
      s.dialog->EndDialog(IDCANCEL);
    });
    EXPECT_EQ(RunDialog(*s.dialog), IDCANCEL);
  }
}

}  // namespace
}  // namespace marvek::stakeout::testing
