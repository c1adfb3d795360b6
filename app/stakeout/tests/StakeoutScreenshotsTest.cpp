// The stakeout host dialogs at 320 x 240 over a work order with instrument doubles: line
// stakeout at a station and to the line, surface stakeout, the cut/fill display with a road's
// section, and plane stakeout. Each writes its picture where MARVEK_SCREENSHOT_DIR says.

#include <gmock/gmock.h>

#include <cstdlib>
#include <memory>

#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/planes/Plane.h"
#include "app/modes/framework/ModeController.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/map/GlobalMap.h"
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

class LevelPlaneServices : public FakeStakeoutServices {
 public:
  int SelectPlaneType(CWnd*) override { return kLevelPlane; }
  bool DefinePlane(FSPlane& plane, CWnd*) override {
    if (auto* level = dynamic_cast<FSLevelPlane*>(&plane)) level->SetElevation(101.2);
    plane.GetOffsets().SetValue(-0.15);
    return plane.SaveToWorkOrder();
  }
};

class StakeoutScreenshotsTest : public marvek::testing::DialogTest {
 protected:
  StakeoutScreenshotsTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    UseWorkedCaseStakeSettings();
    ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
    line->SetFromPoints({{1010, 5040, 100.6}, {1050, 5060, 101.2}, {1070, 5090, 101.8}});
    line->SetStakingInterval(10.0);
    line->Update();
    services.line = ZtRefPtr<CAlignment>(line.Get());
    site.services->surfaceLoaded = true;
    site.document->LoadSurfaceModel(CString(u"Pad.tin"), SurfaceSlot::kDesign);
    site.services->surfaceElevation = 101.05;
  }
  ~StakeoutScreenshotsTest() override {
    GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
    ResetAllSitesSettings();
  }
  static void Position(CFSBaseMode& mode, const CLocation& at) {
    GetGlobalMap().UpdateCurrentPosition(at, true, 0.0);
    const std::int32_t record = 1;
    mode.OnPosition(&record, &at, 0, 1);
  }
  // Runs the host dialog, puts the mode at the position and takes the picture.
  void Shoot(CFSModeDlg& dialog, const CLocation& at, const char* file) {
    driver.Then([&dialog, at](DialogDriver&) {
      CFSBaseMode* mode = dialog.GetController()->CurrentMode();
      ASSERT_NE(mode, nullptr) << "the mode did not start";
      Position(*mode, at);
      dialog.Layout(1, true);
    });
    driver.Then([file](DialogDriver& d) {
      const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
      EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / file));
      d.Press(VK_ESCAPE);
    });
    RunDialog(dialog);
    for (const auto& e : driver.errors()) ADD_FAILURE() << e;
  }

  OpenSite site;
  marvek::testing::FakeMapHooks hooks;
  FakeMenus menus;
  FakeStakeoutServices services;
};

TEST_F(StakeoutScreenshotsTest, LineAtAStationScreenshot) {
  ScopedModeRegistration registration(CFSStakeoutLineMode::kModeId,
                                      [](int) { return std::make_unique<CFSStakeoutLineMode>(); });
  gAllSites.Stakeout.IntervalMode = 0;
  services.stationAnswers = {{30.0, 2.0}};
  CFSStakeoutLineModeDlg dialog;
  Shoot(dialog, CLocation(1036.4, 5052.1, 101.02), "stakeout-line-stations.png");
}

TEST_F(StakeoutScreenshotsTest, LineToTheLineScreenshot) {
  ScopedModeRegistration registration(CFSStakeoutLineMode::kModeId,
                                      [](int) { return std::make_unique<CFSStakeoutLineMode>(); });
  gAllSites.Stakeout.IntervalMode = 1;
  CFSStakeoutLineModeDlg dialog;
  Shoot(dialog, CLocation(1041.0, 5059.0, 101.31), "stakeout-line-to-line.png");
}

TEST_F(StakeoutScreenshotsTest, SurfaceStakeoutScreenshot) {
  ScopedModeRegistration registration(CFSStakeoutSurfaceMode::kModeId,
                                      [](int) { return std::make_unique<CFSStakeoutSurfaceMode>(); });
  fieldwork::SetWorkingAlignment(nullptr);
  CFSStakeoutSurfaceDlg dialog;
  Shoot(dialog, CLocation(1035.0, 5065.0, 101.27), "stakeout-surface.png");
}

TEST_F(StakeoutScreenshotsTest, CutFillDisplayScreenshot) {
  ScopedModeRegistration registration(CFSDisplayCutFillMode::kModeId,
                                      [](int) { return std::make_unique<CFSDisplayCutFillMode>(); });
  CFSDisplayCutFillDlg dialog;
  Shoot(dialog, CLocation(1044.0, 5055.0, 100.92), "stakeout-cut-fill.png");
}

TEST_F(StakeoutScreenshotsTest, PlaneStakeoutScreenshot) {
  LevelPlaneServices planes;
  ScopedModeRegistration registration(CFSStakeoutPlaneMode::kModeId,
                                      [](int) { return std::make_unique<CFSStakeoutPlaneMode>(); });
  CFSStakeoutHostDlg dialog(nullptr, CFSStakeoutPlaneMode::kModeId);
  Shoot(dialog, CLocation(1035.0, 5065.0, 101.31), "stakeout-plane.png");
}

}  // namespace
}  // namespace marvek::stakeout::testing
