// A screenshot at 320 x 240 of each robotic dialog with a robotic instrument connected (the key
// bar showing the total station's item), collected by scripts/screenshots; and the machine-control
// wizard's target choice stored whatever its outcome.

#include <functional>
#include <memory>

#include "app/modes/map/GlobalMap.h"
#include "app/coordsys/services/TsFaceChange.h"
#include "app/totalstation/TsAdjustment.h"
#include "app/totalstation/TsControlPanel.h"
#include "app/totalstation/TsFaceSource.h"
#include "app/totalstation/TsPointingDlgs.h"
#include "app/totalstation/TsRoboticWizards.h"
#include "app/totalstation/TsSearch.h"
#include "app/totalstation/TsStatusItem.h"
#include "app/totalstation/tests/TsRoboticTestSupport.h"
#include "app/ui/InstrumentHooks.h"
#include "platform/ui/WinUser.h"

namespace {

using Driver = marvek::ui::DialogDriver;
using tstest::kDeg;

// Gives the key bar of a dialog a real CFSTSStatusItem to show. The connection is asked of
// CTsManager at each call and not remembered, so the answer follows the resets and new connections
// that a test makes between two dialogs.
class ItemHooks : public marvek::ui::InstrumentHooks {
 public:
  std::unique_ptr<CFSHardwareStatusItem> MakeTsStatusItem() override { return std::make_unique<CFSTSStatusItem>(); }
  bool HasTsConnection() override { return CTsManager::HasCurrentConnection(); }
};

// The hooks are global, so the constructor keeps the earlier ones and the destructor puts them
// back. That happens in the destructor's body, before the member `hooks` is destroyed, so the
// global pointer is not left on a dead object.
class RoboticScreenshotTest : public tstest::RoboticDialogTest {
 protected:
  RoboticScreenshotTest() {
    previous = marvek::ui::SetInstrumentHooks(&hooks);
    gAllSites.General.LastUsedDeviceType = 1;
  }
  ~RoboticScreenshotTest() override { marvek::ui::SetInstrumentHooks(previous); }
  ItemHooks hooks;
  marvek::ui::InstrumentHooks* previous = nullptr;
};

TEST_F(RoboticScreenshotTest, EveryRoboticDialogScreenshot) {
  struct Case {
    const char* file;
    // A factory and not a finished dialog: each dialog must be built inside the loop, after its
    // own instrument is connected.
    std::function<std::unique_ptr<CDialog>()> make;
  };
  const Case cases[] = {
      {"ts-joystick.png", [] { return std::make_unique<CFSTsJoystickDlg>(); }},
      {"ts-turn-to.png", [] { return std::make_unique<CFSTsTurnToDlg>(); }},
      {"ts-tenacor-settings.png", [] { return std::make_unique<CFSTSTenacorSettingsDlg>(); }},
      {"ts-search-window.png", [] { return std::make_unique<CFSTSDefineSearchWindowDlg>(); }},
      {"ts-search-settings.png", [] { return std::make_unique<CFSTsSearchSettingsDlg>(); }},
      {"ts-robotic-instructions.png", [] { return std::make_unique<CFSTRoboticInstructionsDlg>(); }},
      {"ts-robotic-instructions-mc.png", [] { return std::make_unique<CFSTRoboticInstructionsForMCDlg>(); }},
      {"ts-exit-remote.png", [] { return std::make_unique<CFSTSExitRemoteDlg>(); }},
      {"ts-control-panel.png", [] { return std::make_unique<CFSTSControlPanelDlg>(); }},
      {"ts-adjust-menu.png", [] { return std::make_unique<CFSAdjustInstrumentMenuDlg>(); }},
      {"ts-tenacor-collimation.png", [] { return std::make_unique<CFSTenacorCollimationDlg>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Each dialog starts with a new instrument, so nothing that the dialog before it switched or
    // turned shows in its picture. `robotic` points to the new one from the next line on.
    CTsManager::Reset();
    ConnectRobotic(0);
    robotic->SetPosition(45 * kDeg, 92 * kDeg);
    std::unique_ptr<CDialog> dialog = c.make();
    // The step is queued first because RunDialog returns only once the dialog has closed, and it
    // is the Escape in this step that closes it.
    driver.Then([&](Driver& d) {
      Screenshot(d, c.file);
      d.Press(VK_ESCAPE);
    });
    RunDialog(*dialog);
  }
}

TEST_F(RoboticScreenshotTest, TheSearchDialogAndTheKeyBarWithTheItem) {
  ConnectRobotic(0);
  robotic->SetPosition(45 * kDeg, 92 * kDeg);
  // The qualified calls run the version of TSDebugConnection directly, whatever the recording
  // classes override.
  robotic->TSDebugConnection::SetServoMode(true);
  robotic->TSDebugConnection::SetLaserPointerState(true);
  robotic->locked = true;
  CTsManager::SetStationPoint(CLocation(1000, 1000, 100), u"STN");
  CTsManager::SetBacksightPoint(CLocation(1000, 1100, 100), u"BS");
  // Comes after both points are set, since the azimuth is worked out from them: here the backsight
  // lies 100 m from the station along y.
  CTsManager::UpdateBacksightAzimuth();
  CFSTsSearchDlg search;
  driver.Then([&](Driver& d) {
    Screenshot(d, "ts-search.png");
    d.Press(VK_ESCAPE);
  });
  RunDialog(search);
  CFSTsJoystickDlg joystick;
  driver.Then([&](Driver& d) {
    // The cast gives null both when the key bar shows no item and when it shows one of another
    // class.
    auto* item = dynamic_cast<CFSTSStatusItem*>(joystick.GetKeyBar()->ShownStatusItem());
    ASSERT_NE(item, nullptr);
    // Compared for equality, so a flag too many fails as well as a missing one. The lock comes
    // from `robotic->locked`, the laser from the switch above.
    EXPECT_EQ(item->m_state, CFSTSStatusItem::kActive | CFSTSStatusItem::kLocked | CFSTSStatusItem::kLaser);
    Screenshot(d, "ts-status-item.png");
    d.Press(VK_ESCAPE);
  });
  RunDialog(joystick);
}

TEST_F(RoboticScreenshotTest, TheCollimationPages) {
  ConnectRobotic(0);
  // The source is global; the earlier one is kept here and put back at the end of the test.
  auto faceSource = marvek::coordsys::SetTsFaceInstrumentSource(&CurrentConnectionAsFaceInstrument);
  const char* pages[] = {"ts-collimation.png", "ts-collimation-face1.png", "ts-collimation-instructions.png",
                         "ts-collimation-face2.png"};
  for (const char* page : pages) {
    // `page` is captured by value because the steps run in RunDialog, after this loop and its
    // variable are gone.
    driver.Then([page](Driver& d) {
      Screenshot(d, page);
      d.Press(VK_RETURN);
    });
    // The two face pages take three Enters each, one with the picture and two more; the other two
    // pages take one. That makes 1 + 3 + 1 + 3 = 8 before the results page.
    if (page != pages[0] && page != pages[2]) {
      for (int i = 0; i < 2; ++i) driver.Then([](Driver& d) { d.Press(VK_RETURN); });
    }
  }
  driver.Then([](Driver& d) {
    Screenshot(d, "ts-collimation-results.png");
    d.Press(VK_RETURN);
  });
  CFSHAVACollimationWizard wizard;
  EXPECT_EQ(RunDialog(wizard), IDOK);
  CFSTiltAxisCollimationWizard tilt(kTsNull, kTsNull, kTsNull);
  driver.Then([](Driver& d) {
    Screenshot(d, "ts-tilt-axis.png");
    d.Press(VK_ESCAPE);
  });
  RunDialog(tilt);
  marvek::coordsys::SetTsFaceInstrumentSource(faceSource);
}

TEST_F(RoboticScreenshotTest, TheMachineWizardStoresTheTargetChoiceEvenWhenCancelled) {
  ConnectRobotic(3);
  gAllSites.TotalStation.PrismType = 1;
  gAllSites.TotalStation.PrismId = 4;
  {
    // The wizard is destroyed at the end of this block, so the checks read the settings as they
    // stand after its run and its destruction.
    CFSTSRoboticForMCWizard wizard;
    // Both values differ from the stored 1 and 4, so settings left as they were would fail the
    // checks.
    wizard.m_target.m_targetType = 11;
    wizard.m_target.m_targetId = 12;
    driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });
    RunDialog(wizard);
  }
  EXPECT_EQ(gAllSites.TotalStation.PrismType, 11);
  EXPECT_EQ(gAllSites.TotalStation.PrismId, 12);
}

}  // namespace
