// The calibration point list's edit dialog over a resection's set-up helper: the dialog's
// summary and the helper's station and residuals are the same computation.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "app/coordsys/dialogs/CalibrationPtEditDlg.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/totalstation/TsSetup.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

// The position the resection has to find again from the four shots.
const CLocation kStation(500, 800, 20);

// The reduced shot of `point` from the station with the circle's zero due north, its distance
// lengthened by `extra` metres.
TSOBSERVATION ShotOf(const CLocation& point, double extra) {
  double direction = kNullValue;
  Inverse2D(point, kStation, direction);
  TSOBSERVATION shot;
  // Turns an angle counted from east into a circle reading counted from north.
  shot.dHorzAngle = NormalizeAngle(kHalfPi - direction);
  shot.dHorzDist = Distance2D(point, kStation) + extra;
  shot.dVertDist = point.z - kStation.z;
  // Computed after the extra length is added, so slope and horizontal distance agree; the height
  // difference is not affected.
  shot.dSlopeDist = std::hypot(shot.dHorzDist, shot.dVertDist);
  shot.dVertAngle = kHalfPi;
  return shot;
}

class TsSetupDialogTest : public marvek::testing::DialogTest {
 protected:
  // The settings are global, so they are reset before and after each test.
  TsSetupDialogTest() { ResetAllSitesSettings(); }
  ~TsSetupDialogTest() override { ResetAllSitesSettings(); }
};

TEST_F(TsSetupDialogTest, TheEditDialogShowsTheHelpersResection) {
  const CLocation points[] = {{600, 800, 21}, {500, 950, 19}, {380, 760, 22}, {520, 650, 20}};
  const CString names[] = {u"A", u"B", u"C", u"D"};
  // Handed to the set-up below; the raw pointer is used only while that set-up is alive.
  auto* helper = new CResectionHelper;
  CTsSetupCalibration setup(helper);
  // Only B is 5 mm too long, which leaves residuals to compare.
  for (int i = 0; i < 4; ++i) helper->AddShot(names[i], CString(), points[i], ShotOf(points[i], i == 1 ? 0.005 : 0), 0);
  CFSTSCalibrationPtEditDlg dialog(false, false);
  dialog.SetSetup(&setup);
  // The rows repeat the shots' names in the same order but hold zeros, so the dialog's results
  // have to come from the helper.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(dialog.AddRow(names[i], 0, 0, 0, 0, 0, 3, true, true, true));
  driver.Then([&](marvek::ui::DialogDriver& d) { d.Press(VK_RETURN); });
  EXPECT_EQ(RunDialog(dialog), IDOK);

  CLocation station;
  helper->GetStation(station);
  EXPECT_LT(Distance2D(station, kStation), 0.005);
  double orientation = 0, distance = 0, height = 0;
  helper->GetResidualMaxima(orientation, distance, height);
  EXPECT_DOUBLE_EQ(dialog.GetResult(1), orientation);
  EXPECT_DOUBLE_EQ(dialog.GetResult(2), distance);
  EXPECT_DOUBLE_EQ(dialog.GetResult(3), height);
  // Keeps the equalities above from passing on zeros alone.
  EXPECT_GT(distance, 0.001) << "the lengthened shot shows";
  double east = 0, north = 0, elevation = 0;
  helper->GetCoordinateMaxima(east, north, elevation);
  // Result 5 is east and 4 is north, the reverse of the helper's argument order.
  EXPECT_DOUBLE_EQ(dialog.GetResult(5), east);
  EXPECT_DOUBLE_EQ(dialog.GetResult(4), north);
}

}  // namespace
