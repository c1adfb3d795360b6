// A window's placement: its rectangle in its parent's client coordinates (the screen's for a
// top-level window) and whether it shows; set again, the window moves and shows or hides.

#include <gtest/gtest.h>

#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"

namespace marvek::ui {
namespace {

class WindowPlacementTest : public marvek::testing::UiTest {};

TEST_F(WindowPlacementTest, ThePlacementIsTheRectangleAndTheShowStateAndSetsThemAgain) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = u"PlacementTest";
  RegisterClass(&wc);
  HWND top = CreateWindowEx(0, u"PlacementTest", u"", WS_POPUP | WS_VISIBLE, 20, 10, 200, 150, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowEx(0, u"PlacementTest", u"", WS_CHILD | WS_VISIBLE, 5, 6, 50, 40, top, nullptr, nullptr, nullptr);
  WINDOWPLACEMENT placement;
  ASSERT_TRUE(GetWindowPlacement(top, &placement));
  EXPECT_EQ(placement.length, sizeof(WINDOWPLACEMENT));
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(placement.ptMinPosition.x, -1);
  EXPECT_EQ(placement.ptMaxPosition.y, -1);
  EXPECT_EQ(CRect(placement.rcNormalPosition), CRect(20, 10, 220, 160));
  ASSERT_TRUE(GetWindowPlacement(child, &placement));
  EXPECT_EQ(CRect(placement.rcNormalPosition), CRect(5, 6, 55, 46)) << "in the parent's client coordinates";
  // Set: moved and hidden, then shown again (a maximised one at its normal rectangle).
  placement.rcNormalPosition = RECT{10, 12, 60, 32};
  placement.showCmd = SW_HIDE;
  ASSERT_TRUE(SetWindowPlacement(child, &placement));
  EXPECT_FALSE(IsWindowVisible(child));
  placement.showCmd = SW_SHOWMAXIMIZED;
  ASSERT_TRUE(SetWindowPlacement(child, &placement));
  EXPECT_TRUE(IsWindowVisible(child));
  ASSERT_TRUE(GetWindowPlacement(child, &placement));
  EXPECT_EQ(CRect(placement.rcNormalPosition), CRect(10, 12, 60, 32));
  placement.rcNormalPosition = RECT{60, 12, 10, 32};
  EXPECT_FALSE(SetWindowPlacement(child, &placement)) << "a rectangle turned round";
  EXPECT_FALSE(GetWindowPlacement(top, nullptr));
  DestroyWindow(top);
  EXPECT_FALSE(GetWindowPlacement(top, &placement));
}

}  // namespace
}  // namespace marvek::ui
