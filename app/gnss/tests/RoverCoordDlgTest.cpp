// The rover coordinate entry as the calibration runs it: preset with the caller's values, the
// operator's change taken on OK, nothing on Cancel; a screenshot at 320 x 240.

#include "app/gnss/RoverCoordDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/gnss/GnssAnswers.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

// Each test gets a fresh fixture, so the values one test edits through the dialog never reach the
// next.
class RoverCoordDlgTest : public marvek::testing::DialogTest {
 protected:
  marvek::gnss::GnssCalibrationSource calibration;
  // These go to EnterRoverCoordinates by reference and serve both as the preset and as the result,
  // so comparing them afterwards shows what the dialog wrote back.
  double north = 5000.25, east = 2000.5, elevation = 101.125;
  CString name = u"R1";
};

TEST_F(RoverCoordDlgTest, ThePresetValuesAndTheOperatorsChangeAreTakenOnOk) {
  // The step is queued first because the call below returns only once the dialog has closed;
  // nothing after that call could still type into it.
  driver.Then([](marvek::ui::DialogDriver& d) {
    EXPECT_EQ(d.Text(2801).ToUtf8(), "R1");
    EXPECT_FALSE(d.Text(2795).IsEmpty());
    ::SetWindowText(d.Control(2797), u"2010.75");
    ::SetWindowText(d.Control(2801), u"R2");
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "rover-coordinates.png"));
    d.Press(VK_RETURN);
  });
  ASSERT_TRUE(calibration.EnterRoverCoordinates(north, east, elevation, name));
  // North and elevation were not edited, yet they are checked too: OK must give them back
  // unchanged, whatever text the dialog showed for them.
  EXPECT_NEAR(north, 5000.25, 1e-9);
  EXPECT_NEAR(east, 2010.75, 1e-9);
  EXPECT_NEAR(elevation, 101.125, 1e-9);
  EXPECT_EQ(name.ToUtf8(), "R2");
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
}

TEST_F(RoverCoordDlgTest, CancelKeepsTheValues) {
  driver.Then([](marvek::ui::DialogDriver& d) {
    ::SetWindowText(d.Control(2797), u"1");
    d.Press(VK_ESCAPE);
  });
  EXPECT_FALSE(calibration.EnterRoverCoordinates(north, east, elevation, name));
  // Exact equality, where the OK test allows 1e-9: on Cancel the typed 1 must not be stored, so
  // east is still the very 2000.5 it started with.
  EXPECT_EQ(east, 2000.5);
  EXPECT_EQ(name.ToUtf8(), "R1");
}

}  // namespace
