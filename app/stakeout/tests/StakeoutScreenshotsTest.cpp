// The stakeout host dialogs at 320 x 240 over a work order with instrument doubles: line
// stakeout at a station and to the line, surface stakeout, the cut/fill display with a road's
// section, and plane stakeout. Each writes its picture where MARVEK_SCREENSHOT_DIR says.

#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/alignment/tests/StubRoadEngine.h"
#include "app/geometry/planes/Plane.h"
#include "app/modes/framework/ModeController.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/stakeout/LineStakeout.h"
#include "app/stakeout/PlaneStakeout.h"
#include "app/stakeout/SurfaceStakeout.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "common/values/NullValue.h"
#include "platform/testing/UiTest.h"

namespace marvek::stakeout::testing {
namespace {

using marvek::ui::DialogDriver;
using namespace marvek::modes;

// Answers the two plane questions without a dialog: a level plane at 101.2 with an offset of
// -0.15.
class LevelPlaneServices : public FakeStakeoutServices {
 public:
  int SelectPlaneType(CWnd*) override { return kLevelPlane; }
  bool DefinePlane(FSPlane& plane, CWnd*) override {
    if (auto* level = dynamic_cast<FSLevelPlane*>(&plane)) level->SetElevation(101.2);
    plane.GetOffsets().SetValue(-0.15);
    // The plane must be saved to the work order to count as defined, so a failed save is passed on
    // as a failed definition.
    return plane.SaveToWorkOrder();
  }
};

// Members are built in order and destroyed in reverse: the fake services restore their
// predecessors and release the line while the site is still there. A test that needs other answers
// constructs its own services in its body, which replace these until the body ends.
class StakeoutScreenshotsTest : public marvek::testing::DialogTest {
 protected:
  StakeoutScreenshotsTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    // This resets the settings before filling them in, so a test sets its own values, such as
    // IntervalMode, afterwards.
    UseWorkedCaseStakeSettings();
    ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
    line->SetFromPoints({{1010, 5040, 100.6}, {1050, 5060, 101.2}, {1070, 5090, 101.8}});
    line->SetStakingInterval(10.0);
    line->Update();
    // The fake's line choice makes this line the working alignment; left empty, the choice would
    // count as cancelled.
    services.line = ZtRefPtr<CAlignment>(line.Get());
    // No surface file is written by the fixture. The site's document services answer for the
    // surface instead, and the flag is set before the load.
    site.services->surfaceLoaded = true;
    site.document->LoadSurfaceModel(CString(u"Pad.tin"), SurfaceSlot::kDesign);
    site.services->surfaceElevation = 101.05;
  }
  ~StakeoutScreenshotsTest() override {
    GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
    ResetAllSitesSettings();
  }
  // The map's position is updated before the mode is notified, so both agree on where the rover
  // is. The record number is a local and is valid only during the call.
  static void Position(CFSBaseMode& mode, const CLocation& at) {
    GetGlobalMap().UpdateCurrentPosition(at, true, 0.0);
    const std::int32_t record = 1;
    mode.OnPosition(&record, &at, 0, 1);
  }
  // Runs the host dialog, puts the mode at the position and takes the picture.
  void Shoot(CFSModeDlg& dialog, const CLocation& at, const char* file) {
    // Both steps are queued before RunDialog because that call blocks until the dialog closes, and
    // the mode exists only once the dialog is running. A failed assertion leaves just this step,
    // so the next one still closes the dialog.
    driver.Then([&dialog, at](DialogDriver&) {
      CFSBaseMode* mode = dialog.GetController()->CurrentMode();
      ASSERT_NE(mode, nullptr) << "the mode did not start";
      Position(*mode, at);
      dialog.Layout(1, true);
    });
    driver.Then([file](DialogDriver& d) {
      const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
      EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / file));
      // Ends the dialog; without it RunDialog would not return.
      d.Press(VK_ESCAPE);
    });
    RunDialog(dialog);
    // The driver collects its errors during the run, so they are turned into test failures here.
    for (const auto& e : driver.errors()) ADD_FAILURE() << e;
  }

  OpenSite site;
  marvek::testing::FakeMapHooks hooks;
  FakeMenus menus;
  FakeStakeoutServices services;
};

TEST_F(StakeoutScreenshotsTest, LineAtAStationScreenshot) {
  // The dialog obtains its mode by id from the factory, so the registration must be in place
  // before the dialog runs and last until it has closed.
  ScopedModeRegistration registration(CFSStakeoutLineMode::kModeId,
                                      [](int) { return std::make_unique<CFSStakeoutLineMode>(); });
  gAllSites.Stakeout.IntervalMode = 0;
  // Station 30 lies on the first leg, which is 44.72 long, at about (1036.83, 5053.42). There is
  // one answer only; a second station choice would be cancelled.
  services.stationAnswers = {{30.0, 2.0}};
  CFSStakeoutLineModeDlg dialog;
  Shoot(dialog, CLocation(1036.4, 5052.1, 101.02), "stakeout-line-stations.png");
}

TEST_F(StakeoutScreenshotsTest, LineToTheLineScreenshot) {
  ScopedModeRegistration registration(CFSStakeoutLineMode::kModeId,
                                      [](int) { return std::make_unique<CFSStakeoutLineMode>(); });
  gAllSites.Stakeout.IntervalMode = 1;
  CFSStakeoutLineModeDlg dialog;
  // At x = 1041 the line passes y = 5055.5, so the position is 3.5 north of it, about 3.13
  // measured square to the line.
  Shoot(dialog, CLocation(1041.0, 5059.0, 101.31), "stakeout-line-to-line.png");
}

TEST_F(StakeoutScreenshotsTest, SurfaceStakeoutScreenshot) {
  ScopedModeRegistration registration(CFSStakeoutSurfaceMode::kModeId,
                                      [](int) { return std::make_unique<CFSStakeoutSurfaceMode>(); });
  // Surface staking is shown without a working alignment.
  fieldwork::SetWorkingAlignment(nullptr);
  CFSStakeoutSurfaceDlg dialog;
  Shoot(dialog, CLocation(1035.0, 5065.0, 101.27), "stakeout-surface.png");
}

// A road along x through the site's lines, its sections flat at 101.0 from -10 to 10 with nodes
// every 2.5.
class RoadAlongX : public marvek::testing::StubRoadEngine {
 public:
  double GetEndStation() const override { return 200.0; }
  // The road runs east along y = 5050 and offsets are positive to the right: (1044, 5053) is
  // station 44, offset -3. The answer is true even beyond the road's ends.
  bool StationOffsetOfPoint(const CLocation& point, double& station, double& offset) const override {
    station = point.x - 1000.0;
    offset = 5050.0 - point.y;
    return true;
  }
};

class FlatRoadSection : public StakeRoadSection {
 public:
  explicit FlatRoadSection(double station) : m_station(station) {}
  // Must agree with the station and offset of RoadAlongX, or the section would be drawn away from
  // the road.
  CLocation GetOrigin() const override { return CLocation(1000.0 + m_station, 5050.0, 101.0); }
  double GetDirection() const override { return 0.0; }
  bool IsOffsetInside(double offset) const override { return offset >= -10.0 && offset <= 10.0; }
  // The section falls by 0.02 per unit to either side: 101.0 at the centre, 100.94 at -3 and 100.8
  // at the edges.
  double GetElevationAtOffset(double offset) const override { return 101.0 - 0.02 * std::fabs(offset); }
  bool GetNodesAround(double offset, CLocation& before, CLocation& after) const override {
    // Rounding down, not toward zero, keeps the pair around negative offsets: -3 gives -5 and
    // -2.5. An offset on a node takes that node as the one before. The nodes hold the offset as x
    // and the elevation as y.
    const double left = std::floor(offset / 2.5) * 2.5;
    before = CLocation(left, GetElevationAtOffset(left));
    after = CLocation(left + 2.5, GetElevationAtOffset(left + 2.5));
    return true;
  }

 private:
  double m_station;
};

class RoadSectionServices : public FakeStakeoutServices {
 public:
  ZtRefPtr<StakeRoadSection> RoadSectionAt(double station) override {
    return ZtRefPtr<StakeRoadSection>(new FlatRoadSection(station));
  }
};

TEST_F(StakeoutScreenshotsTest, CutFillDisplayWithARoadSectionScreenshot) {
  RoadSectionServices sections;
  RoadAlongX road;
  // The road is a local object, so the previous engine is kept and put back at the end, after the
  // roading alignment made from this one is released.
  CRoadEngine* before = SetCurrentRoadEngine(&road);
  CreateRoadingAlignment();
  ScopedModeRegistration registration(CFSDisplayCutFillMode::kModeId,
                                      [](int) { return std::make_unique<CFSDisplayCutFillMode>(); });
  CFSDisplayCutFillDlg dialog;
  const CLocation at(1044.0, 5053.0, 101.32);
  driver.Then([&](DialogDriver&) {
    auto* display = dynamic_cast<CFSDisplayCutFillMode*>(dialog.GetController()->CurrentMode());
    ASSERT_NE(display, nullptr);
    // The road is set as the object before the position arrives, because the section is looked up
    // for the position's station. At offset -3 the measured 101.32 is 0.38 above the section.
    display->SetCurrentObject(ZtRefPtr<ZtRefCount>(GetRoadingAlignment().Get()));
    dialog.SetActiveView(kCrossSectionView);
    dialog.OnSectionViewToggled(kCrossSectionView);
    Position(*display, at);
    EXPECT_TRUE(display->HasSection());
    display->PublishMapObjects();
    dialog.Layout(1, true);
    dialog.GetSectionControl().OnZoomExtents();
  });
  driver.Then([](DialogDriver& d) {
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / "stakeout-cut-fill.png"));
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
  ReleaseRoadingAlignment();
  SetCurrentRoadEngine(before);
}

TEST_F(StakeoutScreenshotsTest, PlaneStakeoutScreenshot) {
  // Takes over from the fixture's services for this test. The position below is 0.11 above the
  // plane's 101.2, before the offset is counted.
  LevelPlaneServices planes;
  ScopedModeRegistration registration(CFSStakeoutPlaneMode::kModeId,
                                      [](int) { return std::make_unique<CFSStakeoutPlaneMode>(); });
  CFSStakeoutPlaneDlg dialog;
  Shoot(dialog, CLocation(1035.0, 5065.0, 101.31), "stakeout-plane.png");
}

}  // namespace
}  // namespace marvek::stakeout::testing
