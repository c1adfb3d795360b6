// The Bluetooth device choice and the PIN entry, headless: the chosen index after OK, the scan
// key's new scan, Cancel, and the PIN typed masked; screenshots of both at 320 x 240.

#include "app/gnss/BluetoothDialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

// Drives two modal dialogs from queued steps: each test hands its input to driver.Then before
// RunDialog, which returns only when that input has closed the dialog, and then checks the result
// code and the dialog's public member. Screenshots go to MARVEK_SCREENSHOT_DIR, or to the test's
// temporary directory when it is unset.
std::filesystem::path ScreenshotPath(const char* name) {
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  return (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / name;
}

class BluetoothDialogsTest : public marvek::testing::DialogTest {
 protected:
  CFSBtSelectDeviceDlg Devices() {
    return CFSBtSelectDeviceDlg({u"KVN610 (00:1B:DC:0F:4A:21)", u"Rover 2 (00:1B:DC:0F:4A:22)"}, u"Receivers");
  }
};

TEST_F(BluetoothDialogsTest, TheChosenDeviceANewScanOrCancel) {
  {
    CFSBtSelectDeviceDlg dialog = Devices();
    // Selects list index 1, counted from 0, so "Rover 2" is the choice that m_chosen must report.
    // The screenshot comes before Return, which closes the dialog.
    driver.Then([](marvek::ui::DialogDriver& d) {
      ::SendMessage(d.Control(2790), LB_SETCURSEL, 1, 0);
      EXPECT_TRUE(d.Screenshot(ScreenshotPath("bt-select-device.png")));
      d.Press(VK_RETURN);
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_EQ(dialog.m_chosen, 1);
  }
  {
    CFSBtSelectDeviceDlg dialog = Devices();
    driver.Then([](marvek::ui::DialogDriver& d) { d.Tap(2791); });
    EXPECT_EQ(RunDialog(dialog), CFSBtSelectDeviceDlg::kRescan);
    // A rescan ends the dialog with its own code and no choice, so m_chosen is -1, not an index.
    EXPECT_EQ(dialog.m_chosen, -1);
  }
  {
    CFSBtSelectDeviceDlg dialog = Devices();
    driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
}

TEST_F(BluetoothDialogsTest, ThePinIsTypedMasked) {
  CFSEnterPINDlg dialog;
  driver.Then([](marvek::ui::DialogDriver& d) {
    EXPECT_NE(::GetWindowLong(d.Control(2793), GWL_STYLE) & ES_PASSWORD, 0);
    // Focus comes first so that the typed digits reach the PIN field.
    d.Focus(2793);
    d.Type(u"4711");
    EXPECT_TRUE(d.Screenshot(ScreenshotPath("bt-enter-pin.png")));
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  // Masking affects only the display; m_pin holds the plain digits.
  EXPECT_EQ(dialog.m_pin.ToUtf8(), "4711");
}

}  // namespace
