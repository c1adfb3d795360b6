// The stakeout dialog base: the directions bar's two children, the station stepped as the modes
// step it (false when the operator stops at an open line's end), and the averaging measurement
// with search behind its map button.

#include "app/stakeout/StakeoutDlg.h"

#include <gmock/gmock.h>

#include "app/geometry/alignment/PolyAlignment.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/modes/map/MapCtrl.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "common/values/NullValue.h"
#include "platform/testing/UiTest.h"

namespace marvek::stakeout::testing {
namespace {

using marvek::ui::DialogDriver;
using ::testing::ElementsAre;

class StakeoutDlgTest : public marvek::testing::DialogTest {
 protected:
  StakeoutDlgTest() {
    // The clock moves on by itself while the UI thread waits, so the dialogs' waits take no real
    // time.
    clock.SetAdvanceOnUiThreadWaits(true);
    ResetAllSitesSettings();
  }
  ~StakeoutDlgTest() override {
    ::SetMeasurementMode(methodBefore);
    ResetAllSitesSettings();
  }
  // Runs the step while the dialog is up and closes the dialog in a second step, so a step must
  // not end the dialog itself.
  void Run(CFSStakeoutDlg& dialog, std::function<void(DialogDriver&)> step) {
    driver.Then(std::move(step)).Then([&dialog](DialogDriver&) { dialog.EndDialog(IDCANCEL); });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
  // Counts the visible controls only, since a search button that is switched off may still be in
  // the list as hidden.
  static int SearchButtons(CFSMapCtrl& control) {
    int count = 0;
    for (const auto& top : control.GetTopControls()) count += top.hidden ? 0 : 1;
    return count;
  }
  // Members are initialised before the constructor's body runs, so this holds the method from
  // before the test, which the destructor puts back.
  const int methodBefore = ::MeasurementMode();
  FakeStakeoutServices services;
};

TEST_F(StakeoutDlgTest, TheDirectionsBarShowsTheGoBarThenAheadBackAndInOut) {
  CFSDirectionsBar bar;
  ASSERT_EQ(bar.GetBarCount(), 2);
  EXPECT_EQ(bar.GetBarAt(0), &bar.m_goBar);
  EXPECT_EQ(bar.GetBarAt(1), &bar.m_aheadBackBar);
  // The two masks are separate bits, 1 and 2, so the bars' events can be told apart.
  EXPECT_EQ(bar.m_goBar.m_eventMask, 1u);
  EXPECT_EQ(bar.m_aheadBackBar.m_eventMask, 2u);
}

TEST_F(StakeoutDlgTest, TheDialogsStationStepStopsWhereTheOperatorSaysNo) {
  ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
  line->SetFromPoints({{0, 0, 100}, {100, 0, 100}});
  line->SetStakingInterval(10.0);
  line->Update();
  CFSStakeoutDlg dialog;
  dialog.SetCurrentObject(ZtRefPtr<ZtRefCount>(line.Get()));
  gAllSites.Stakeout.DefaultAutoAdvanceOption = 1;
  double next = kNullValue;
  CLocation at;
  EXPECT_TRUE(dialog.AdvanceStation(20.0, CLocation(20.0, 0.0, 100.0), next, at));
  EXPECT_NEAR(next, 30.0, 1e-6);
  // At station 100 there is nowhere to go and the operator is asked. No gives false and leaves the
  // station at 100.
  driver.AnswerMessageBoxes({IDNO});
  EXPECT_FALSE(dialog.AdvanceStation(100.0, CLocation(100.0, 0.0, 100.0), next, at));
  EXPECT_NEAR(next, 100.0, 1e-9);
  // With the option at 0 the station stays at 20 and the result is still true: false means that
  // the operator stopped, not that the station did not move.
  gAllSites.Stakeout.DefaultAutoAdvanceOption = 0;
  EXPECT_TRUE(dialog.AdvanceStation(20.0, CLocation(20.0, 0.0, 100.0), next, at));
  EXPECT_NEAR(next, 20.0, 1e-9);
}

TEST_F(StakeoutDlgTest, TheSearchButtonShowsWithAveragingAndTheSearchTriesUntilItMeasures) {
  services.tsConnected = true;
  // Two failed searches and then a success, so a single RunSearch has to call the service three
  // times.
  services.searchResults = {0, 0, 1};
  ::SetMeasurementMode(7);
  CFSStakeoutDlg dialog;
  const CLocation at(10.0, 20.0, 100.0);
  Run(dialog, [&](DialogDriver&) {
    // The button is brought up to date when a position arrives, so each change of the measuring
    // method is followed by a position before the button is checked.
    dialog.OnPositionChanged(nullptr, at, true);
    EXPECT_TRUE(dialog.IsSearchButtonShown());
    EXPECT_EQ(SearchButtons(dialog.GetPlanControl()), 1);
    EXPECT_EQ(SearchButtons(dialog.GetSectionControl()), 1);
    dialog.RunSearch();
    EXPECT_EQ(services.searches, 3) << "two tries again, then measured";
    EXPECT_THAT(services.standardModes, ElementsAre(true));
    // The instrument is already in standard mode, so the second run must not ask for it again.
    dialog.RunSearch();
    EXPECT_THAT(services.standardModes, ElementsAre(true)) << "switched once";
    ::SetMeasurementMode(6);
    dialog.OnPositionChanged(nullptr, at, true);
    EXPECT_FALSE(dialog.IsSearchButtonShown());
    EXPECT_EQ(SearchButtons(dialog.GetPlanControl()), 0);
    // Leaving the averaging method hides the button and also ends standard mode, hence the added
    // false.
    EXPECT_THAT(services.standardModes, ElementsAre(true, false)) << "back to tracking";
  });
}

TEST_F(StakeoutDlgTest, MeasuringTakesThePositionWithTheDialogAsOwner) {
  CFSStakeoutDlg dialog;
  MEASURED_POSITION measured;
  CLocation at;
  EXPECT_TRUE(dialog.MeasurePosition(measured, at));
  EXPECT_EQ(services.measurements, 1);
  EXPECT_DOUBLE_EQ(at.x, services.position.x);
  // Without a position source the measurement fails, and the caller has to heed the result.
  services.source = false;
  EXPECT_FALSE(dialog.MeasurePosition(measured, at));
}

}  // namespace
}  // namespace marvek::stakeout::testing
