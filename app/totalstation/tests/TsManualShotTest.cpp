// The manual shot, headless: the values typed reduced (a level shot's horizontal distance), the
// horizontal angle brought into one turn, the caller's observation shown, Cancel taking nothing;
// and the manager's manual shot through it, which sends the shot typed for a connected
// instrument to the position output as the instrument's own shot goes.

#include "app/totalstation/TsManualShot.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/shell/services/ShellHooks.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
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

// With the output on for each measurement, the shot typed for the connected (simulated)
// instrument goes out in the format chosen: its reading, or its grid point from the station (20 m
// due north, the instrument 1.5 m above the mark, the rod 2 m tall); typed without an instrument
// it goes nowhere.
TEST_F(ManualShotTest, AShotTypedForTheConnectedInstrumentGoesToThePositionOutput) {
  TsManagerHooks hooks;
  hooks.manualShotDialog = &RunTsManualShot;
  const TsManagerHooks previous = SetTsManagerHooks(hooks);
  tstest::RecordedPositionOutput output;
  marvek::shell::ScopedShellHooks installed(output);
  gAllSites.TotalStation.PrismType = 4;  // reflective tape: no constant
  gSite.ComPortOutput.EnableOutput = true;
  gSite.ComPortOutput.Mode = 0;
  const struct Case {
    bool connected;
    int format;
    std::size_t angles, grids;
  } cases[] = {{true, 0, 1, 0}, {true, 1, 0, 1}, {false, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.connected) + " " + std::to_string(c.format));
    CTsManager::Reset();
    CTsManager::SetStationPoint(CLocation(1000.0, 5000.0, 100.0), u"S");
    CTsManager::SetInstrumentHeight(1.5);
    CTsManager::SetTargetHeight(2.0);
    if (c.connected) {
      auto* connection = new TSDebugConnection(0, false, false);
      CTsManager::AddConnection(connection);
      CTsManager::SetCurrentConnection(connection);
    }
    gSite.ComPortOutput.Format = c.format;
    output.grids.clear();
    output.angles.clear();
    Type(u"0", u"90", u"20");  // due north, level, 20 m
    TSOBSERVATION observation;
    int sound = kNoTsSound;
    ASSERT_TRUE(TakeManualTsShot(observation, sound, u"Manual"));
    ASSERT_EQ(output.angles.size(), c.angles);
    ASSERT_EQ(output.grids.size(), c.grids);
    if (c.angles) EXPECT_NEAR(output.angles[0][2], 20.0, 1e-9);
    if (c.grids) {
      EXPECT_NEAR(output.grids[0][0], 5020.0, 1e-6);
      EXPECT_NEAR(output.grids[0][1], 1000.0, 1e-6);
      EXPECT_NEAR(output.grids[0][2], 99.5, 1e-6);
    }
  }
  SetTsManagerHooks(previous);
}

}  // namespace
