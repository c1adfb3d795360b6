// The measure of an antenna height, headless: the height keyed in is the dialog's after OK,
// nothing after Cancel; a screenshot at 320 x 240.

#include "app/gnss/AntennaHeightDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

using AntennaHeightDlgTest = marvek::testing::DialogTest;

TEST_F(AntennaHeightDlgTest, TheHeightKeyedInIsTakenOnOk) {
  CFSMeasureAntennaHeightDlg dialog;
  driver.Then([](marvek::ui::DialogDriver& d) {
    ::SetWindowText(d.Control(2132), u"1.852");
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "antenna-height.png"));
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_NEAR(dialog.m_height, 1.852, 1e-9);

  CFSMeasureAntennaHeightDlg cancelled;
  driver.Then([](marvek::ui::DialogDriver& d) {
    ::SetWindowText(d.Control(2132), u"2");
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(cancelled), IDCANCEL);
  EXPECT_EQ(cancelled.m_height, kNullValue);
}

}  // namespace
