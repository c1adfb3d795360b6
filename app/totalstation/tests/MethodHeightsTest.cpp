// The heights a measuring method needs: which methods ask for an unset height (and take a
// cancel as a refusal), which never ask, the reflectorless height taken as 0, the averaging
// method's manual-shot EDM mode, and the dialogs by method.

#include "app/totalstation/MethodHeights.h"

#include <gmock/gmock.h>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/tests/TsDialogTestSupport.h"
#include "common/values/NullValue.h"
#include "platform/ui/WinUser.h"

namespace {

using Driver = marvek::ui::DialogDriver;

class MethodHeightsTest : public tstest::SettingsDialogTest {
 protected:
  MethodHeightsTest() {
    for (int slot = 0; slot <= 9; ++slot) SetSlot(slot, kNullValue);
  }
  // Both the site's and the installation's height of the slot.
  static void SetSlot(int slot, double height) {
    auto& g = gSite.GPS;
    auto& ag = gAllSites.GPS;
    auto& t = gSite.TotalStation;
    auto& at = gAllSites.TotalStation;
    double* heights[][2] = {{&g.DrivingHeight, &ag.DrivingHeight},   {&g.WalkingHeight, &ag.WalkingHeight},
                            {&g.StandingHeight, &ag.StandingHeight}, {&g.StaticHeight, &ag.StaticHeight},
                            {&t.StandingHeight, &at.StandingHeight}, {&t.WalkingHeight, &at.WalkingHeight},
                            {&t.DrivingHeight, &at.DrivingHeight},   {&t.AveragingHeight, &at.AveragingHeight},
                            {&t.DRTargetHeight, &at.DRTargetHeight}, {&t.DRTargetHeight, &at.DRTargetHeight}};
    *heights[slot][0] = *heights[slot][1] = height;
  }
  // Queues a step that notes the dialog shown and cancels it.
  void CancelNextDialog() {
    driver.Then([this](Driver& d) {
      ++dialogsShown;
      d.Press(VK_ESCAPE);
    });
  }
  int dialogsShown = 0;
};

TEST_F(MethodHeightsTest, TheTrackingMethodsAndAveragingAskForAnUnsetHeightOnly) {
  for (int method : {1, 2, 4, 5, 7}) {
    SCOPED_TRACE(method);
    dialogsShown = 0;
    CancelNextDialog();
    EXPECT_FALSE(EnsureMethodHeight(method)) << "the height dialog cancelled";
    EXPECT_EQ(dialogsShown, 1);
    SetSlot(HeightSlotOfMethod(method), 1.8);
    EXPECT_TRUE(EnsureMethodHeight(method)) << "a height set: no dialog";
    EXPECT_EQ(dialogsShown, 1);
  }
}

TEST_F(MethodHeightsTest, StandingAndStaticNeverAsk) {
  for (int method : {0, 3, 6}) EXPECT_TRUE(EnsureMethodHeight(method)) << method;
  EXPECT_EQ(dialogsShown, 0);
}

TEST_F(MethodHeightsTest, ReflectorlessTakesZeroForAnUnsetTargetHeightAndKeepsASetOne) {
  EXPECT_TRUE(EnsureMethodHeight(8));
  EXPECT_EQ(GetSlotHeight(8), 0.0);
  SetSlot(8, 0.25);
  EXPECT_TRUE(EnsureMethodHeight(9));
  EXPECT_EQ(GetSlotHeight(9), 0.25);
}

TEST_F(MethodHeightsTest, AveragingTakesItsManualShotsInEdmModeZero) {
  SetSlot(7, 1.5);
  CTsManager::SetManualShotEdmMode(2);
  EXPECT_TRUE(EnsureMethodHeight(7));
  EXPECT_EQ(CTsManager::ManualShotEdmMode(), 0);
}

TEST_F(MethodHeightsTest, EveryMethodHasItsDialogAndNoOtherMethodDoes) {
  for (int method = 0; method <= 9; ++method) {
    SCOPED_TRACE(method);
    const int before = dialogsShown;
    CancelNextDialog();
    EXPECT_FALSE(EditMethodHeight(method));
    EXPECT_EQ(dialogsShown, before + 1);
  }
  EXPECT_FALSE(EditMethodHeight(10));
  EXPECT_FALSE(EditMethodHeight(-1));
}

}  // namespace
