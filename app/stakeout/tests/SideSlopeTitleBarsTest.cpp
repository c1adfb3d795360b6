/*
 * Checks the layout of the two side slope title bars and that a new button bitmap asks for a
 * repaint. Each test places a bar in a host window and compares alignments, text widths and
 * command ids, then the resulting rectangles, so the order on the screen is covered as well as the
 * settings. Alignment 0 is left, 1 centred and 2 right.
 */
#include <gtest/gtest.h>

#include "app/stakeout/SideSlopeTitleBars.h"
#include "app/ui/ScreenGeometry.h"
#include "app/ui/bars/tests/ToolbarTestSupport.h"
#include "platform/testing/UiTest.h"

using namespace marvek::stakeout;

namespace {

class SideSlopeTitleBarsTest : public marvek::testing::UiTest {
 protected:
  ~SideSlopeTitleBarsTest() override { host.DestroyWindow(); }
  // GetUpdateRect returns nonzero while part of the window waits to be painted.
  static bool NeedsPaint(const CWnd& bar) { return ::GetUpdateRect(bar.GetSafeHwnd(), nullptr, FALSE) != FALSE; }
  marvek::testing::ScopedLanguageFile texts;
  marvek::ui::testing::BarHost host;
};

TEST_F(SideSlopeTitleBarsTest, TheSideSlopeBarHasTheModeLeftTheTitleCentredAndTheTargetRight) {
  CFSSideSlopeTitleBar bar;
  host.Place(bar);
  EXPECT_EQ(bar.m_modeButton.m_alignment, 0);
  EXPECT_EQ(bar.m_textItem.m_alignment, 1);
  EXPECT_FALSE(bar.m_textItem.m_rightAlign);
  EXPECT_EQ(bar.m_textItem.m_width, LogicalScreenWidth() / 3);
  EXPECT_EQ(bar.m_targetButton.m_alignment, 2);
  EXPECT_EQ(bar.m_modeButton.m_commandId, kStakeModeCommand);
  EXPECT_EQ(bar.m_targetButton.m_commandId, kStakeTargetCommand);
  EXPECT_LT(bar.m_heightButton.m_rect.left, bar.m_modeButton.m_rect.left);
  EXPECT_LT(bar.m_modeButton.m_rect.right, bar.m_textItem.m_rect.left);
  EXPECT_LT(bar.m_textItem.m_rect.right, bar.m_targetButton.m_rect.left);
  ::ValidateRect(bar.GetSafeHwnd(), nullptr);
  // The bar was validated just before, so a pending paint can come only from the bitmap change.
  SetRightButtonBitmap(bar, kHingeBitmap);
  EXPECT_TRUE(NeedsPaint(bar));
  ::ValidateRect(bar.GetSafeHwnd(), nullptr);
  SetFirstButtonBitmap(bar, kNearestModeBitmap);
  EXPECT_TRUE(NeedsPaint(bar));
}

TEST_F(SideSlopeTitleBarsTest, ThePointSlopeBarHasTheTargetThenTheTitleAtTheRight) {
  CFSPointSlopeTitleBar bar;
  host.Place(bar);
  EXPECT_EQ(bar.m_targetButton.m_alignment, 2);
  EXPECT_EQ(bar.m_textItem.m_alignment, 2);
  EXPECT_TRUE(bar.m_textItem.m_rightAlign);
  EXPECT_EQ(bar.m_textItem.m_width, LogicalScreenWidth() / 2);
  // Both items are aligned right; the target button takes the outer place and the title ends to
  // its left.
  EXPECT_GT(bar.m_targetButton.m_rect.left, bar.m_textItem.m_rect.right);
  EXPECT_EQ(bar.m_targetButton.m_commandId, kStakeTargetCommand);
  ::ValidateRect(bar.GetSafeHwnd(), nullptr);
  SetFirstButtonBitmap(bar, kSlopePointBitmap);
  EXPECT_TRUE(NeedsPaint(bar));
}

}  // namespace
