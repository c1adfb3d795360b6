// The splash screen: its place and size, its close after 4 s on the test clock, an early close
// that stays closed, and a screenshot.

#include "app/shell/startup/Splash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/shell/services/FSApp.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"

namespace {

class SplashTest : public marvek::testing::DialogTest {
 protected:
  // The splash object is shared between tests through SplashDialog(), and the screenshot test
  // leaves it open, as does a failed ASSERT. A second close does nothing, so this also suits tests
  // that closed it themselves.
  ~SplashTest() override { CloseSplash(); }
};

TEST_F(SplashTest, ShowsAtTheTopLeftAroundItsPictureAndClosesAfterFourSeconds) {
  clock.SetAdvanceOnUiThreadWaits(true);
  ShowSplash();
  CSplashDlg& splash = SplashDialog();
  ASSERT_NE(splash.m_hWnd, nullptr);
  CRect r;
  splash.GetWindowRect(&r);
  EXPECT_EQ(r.TopLeft(), CPoint(0, 0));
  // The frame counts on both sides: with a metric of 3, the width is 240 + 2 * 3 = 246.
  EXPECT_EQ(r.Width(), 240 + 2 * GetSystemMetrics(SM_CXDLGFRAME));
  EXPECT_EQ(r.Height(), 120 + 2 * GetSystemMetrics(SM_CYDLGFRAME));
  EXPECT_TRUE(splash.IsWindowVisible());
  EXPECT_NE(GetWindowLong(splash.m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  // The two pumps bracket the 4 s limit: still open at 3900 ms, gone by 4100 ms.
  PumpMessagesFor(3900);
  EXPECT_NE(splash.m_hWnd, nullptr);
  PumpMessagesFor(200);
  EXPECT_EQ(splash.m_hWnd, nullptr);
}

TEST_F(SplashTest, ClosedEarlyItStaysClosed) {
  clock.SetAdvanceOnUiThreadWaits(true);
  ShowSplash();
  CloseSplash();
  CloseSplash();  // gone already: nothing happens
  EXPECT_EQ(SplashDialog().m_hWnd, nullptr);
  // Longer than the 4 s display time, so a timed close left over from ShowSplash would come due
  // here.
  PumpMessagesFor(5000);
  EXPECT_EQ(SplashDialog().m_hWnd, nullptr);
}

TEST_F(SplashTest, SplashScreenshot) {
  marvek::ui::SetTestFontMode(false);
  ShowSplash();
  marvek::ui::PumpPending();
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const auto path = (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "splash.png";
  EXPECT_TRUE(marvek::ui::SaveScreenPng(path));
  // The window sits at (0, 0), so screen and window coordinates agree.
  EXPECT_EQ(marvek::ui::GetScreenPixel(120, 8), RGB(20, 40, 90));  // the picture's sky, inside the frame
}

}  // namespace
