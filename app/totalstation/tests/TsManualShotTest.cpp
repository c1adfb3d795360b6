// The manual shot, headless: the values typed reduced (a level shot's horizontal distance), the
// horizontal angle brought into one turn, the caller's observation shown, Cancel taking nothing;
// and the manager's manual shot through it.

#include "app/totalstation/TsManualShot.h"

#include <gmock/gmock.h>

#include <cmath>

#include "app/totalstation/TsManagerHooks.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/tests/TsDialogTestSupport.h"
#include "platform/ui/WinUser.h"

namespace {

using Driver = marvek::ui::DialogDriver;
constexpr double kTwoPi = 6.283185307179586476925286766559;

class ManualShotTest : public tstest::SettingsDialogTest {
 protected:
  // Types the three values (in degrees as DDD.MMSS and metres) and presses OK.
  void Type(const char16_t* horizontal, const char16_t* vertical, const char16_t* distance) {
    driver.Then([=](Driver& d) {
      ::SetWindowText(d.Control(1106), horizontal);
      ::SetWindowText(d.Control(1107), vertical);
      ::SetWindowText(d.Control(1099), distance);
      d.Press(VK_RETURN);
    });
  }
};

TEST_F(ManualShotTest, ALevelShotOfTenMetresIsTenMetresAcross) {
  TSOBSERVATION observation;
  CTsManualShot dialog(observation);
  driver.Then([](Driver& d) {
    EXPECT_EQ(d.Text(1007), tstest::Text(15379));
    ::SetWindowText(d.Control(1099), u"10");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_DOUBLE_EQ(observation.dRawVertAngle, 1.5707963267948966);
  EXPECT_NEAR(observation.dHorzDist, 10.0, 1e-9);
  EXPECT_NEAR(observation.dVertDist, 0.0, 1e-9);
  EXPECT_EQ(observation.bShotRead, 1);
}

TEST_F(ManualShotTest, ANegativeHorizontalAngleIsBroughtIntoOneTurn) {
  tstest::GonsProject gons;  // a gon project keys radians as gons: -0.1 rad is -6.366 gon
  TSOBSERVATION observation;
  CTsManualShot dialog(observation);
  CString typed;
  typed.Format(u"%.10f", -0.1 * 200.0 / 3.14159265358979323846);
  Type(typed.GetString(), u"100", u"5");
  SetCurrentUnitContext(&gons);
  EXPECT_EQ(RunDialog(dialog), IDOK);
  SetCurrentUnitContext(nullptr);
  EXPECT_NEAR(observation.dRawHorzAngle, kTwoPi - 0.1, 1e-9);
}

TEST_F(ManualShotTest, TheCallersShotIsShownAndCancelTakesNothing) {
  TSOBSERVATION observation;
  observation.dRawSlopeDist = 12.5;
  CTsManualShot dialog(observation, u"Aim at the rod");
  driver.Then([](Driver& d) {
    EXPECT_EQ(d.Text(1007), CString(u"Aim at the rod"));
    EXPECT_THAT(d.Text(1099).ToUtf8(), ::testing::HasSubstr("12.5"));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_EQ(observation.bShotRead, 0);
}

TEST_F(ManualShotTest, TheManagersManualShotRunsIt) {
  TsManagerHooks hooks;
  hooks.manualShotDialog = &RunTsManualShot;
  const TsManagerHooks previous = SetTsManagerHooks(hooks);
  TSOBSERVATION observation;
  int sound = kNoTsSound;
  driver.Then([](Driver& d) {
    ::SetWindowText(d.Control(1099), u"20");
    d.Press(VK_RETURN);
  });
  EXPECT_TRUE(TakeManualTsShot(observation, sound, u"Manual"));
  SetTsManagerHooks(previous);
  // The manager adds the target's constant.
  EXPECT_NEAR(observation.dHorzDist, 20.0 + TsTargetPrismConstant(gAllSites.TotalStation.PrismType), 1e-9);
  EXPECT_EQ(sound, 1);
}

}  // namespace
