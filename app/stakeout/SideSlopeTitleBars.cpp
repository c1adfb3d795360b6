/*
 * Builds the two title bars by taking the inherited text item out, resizing it to a fraction of
 * the screen width and adding it again among the buttons. The bars are given pointers to their own
 * member buttons, so each destructor undoes what its constructor added.
 */
#include "app/stakeout/SideSlopeTitleBars.h"

#include "app/ui/ScreenGeometry.h"

using namespace marvek::stakeout;

namespace {

void ShowBitmap(CFSToolbar& bar, CFSBitmapButton& button, UINT bitmapId) {
  button.SetBitmap(bitmapId);
  // Without a window only the button's bitmap changes, so a face can be chosen before the bar is
  // created.
  if (bar.GetSafeHwnd()) {
    bar.Layout();
    bar.Invalidate(TRUE);
  }
}

}  // namespace

CFSSideSlopeTitleBar::CFSSideSlopeTitleBar()
    : m_modeButton(kStationModeBitmap, kStakeModeCommand), m_targetButton(kCatchPointBitmap, kStakeTargetCommand) {
  RemoveItem(&m_textItem);
  m_textItem.m_width = LogicalScreenWidth() / 3;
  m_textItem.m_rightAlign = FALSE;
  AddItem(&m_textItem, 1);
  AddItem(&m_modeButton, 0);
  AddItem(&m_targetButton, 2);
}

CFSSideSlopeTitleBar::~CFSSideSlopeTitleBar() {
  // The window goes first, then the member buttons' entries, since the buttons die before the base
  // bar does.
  if (GetSafeHwnd()) DestroyWindow();
  RemoveItem(&m_targetButton);
  RemoveItem(&m_modeButton);
}

CFSPointSlopeTitleBar::CFSPointSlopeTitleBar() : m_targetButton(kCatchPointBitmap, kStakeTargetCommand) {
  RemoveItem(&m_textItem);
  m_textItem.m_width = LogicalScreenWidth() / 2;
  m_textItem.m_rightAlign = TRUE;
  AddItem(&m_targetButton, 2);
  AddItem(&m_textItem, 2);
}

CFSPointSlopeTitleBar::~CFSPointSlopeTitleBar() {
  if (GetSafeHwnd()) DestroyWindow();
  RemoveItem(&m_targetButton);
}

void SetRightButtonBitmap(CFSSideSlopeTitleBar& bar, UINT bitmapId) { ShowBitmap(bar, bar.m_targetButton, bitmapId); }
void SetFirstButtonBitmap(CFSSideSlopeTitleBar& bar, UINT bitmapId) { ShowBitmap(bar, bar.m_modeButton, bitmapId); }
void SetFirstButtonBitmap(CFSPointSlopeTitleBar& bar, UINT bitmapId) { ShowBitmap(bar, bar.m_targetButton, bitmapId); }
