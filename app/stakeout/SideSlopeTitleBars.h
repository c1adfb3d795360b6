#pragma once
// The title bars of the side-slope dialogs: the height bar with the buttons that choose the stake
// mode (station or nearest, command 17746) and the stake target (catch point, hinge or slope
// point, command 17745). The buttons' bitmaps follow the dialog's choice.
//
// User-interface thread only.

#include "app/ui/bars/TitleBars.h"
#include "app/ui/bars/Toolbar.h"

namespace marvek::stakeout {
inline constexpr UINT kStakeModeCommand = 17746;
inline constexpr UINT kStakeTargetCommand = 17745;
// The button faces: the slope point, the catch point, the hinge; nearest and station mode.
inline constexpr UINT kSlopePointBitmap = 14165, kCatchPointBitmap = 14166, kHingeBitmap = 14167;
inline constexpr UINT kNearestModeBitmap = 14175, kStationModeBitmap = 14176;
}  // namespace marvek::stakeout

// The alignment side slope's bar: the mode button at the left, the title (a third of the screen,
// left-aligned) in the centre and the target button at the right.
class CFSSideSlopeTitleBar : public CFSHeightBar {
 public:
  CFSSideSlopeTitleBar();
  ~CFSSideSlopeTitleBar() override;

  CFSBitmapButton m_modeButton;
  CFSBitmapButton m_targetButton;
};

// The point side slope's bar: the target button, then the title (half the screen, right-aligned),
// both at the right.
class CFSPointSlopeTitleBar : public CFSHeightBar {
 public:
  CFSPointSlopeTitleBar();
  ~CFSPointSlopeTitleBar() override;

  CFSBitmapButton m_targetButton;
};

// The side-slope bar's right (target) button shows the bitmap; the bar repaints.
void SetRightButtonBitmap(CFSSideSlopeTitleBar& bar, UINT bitmapId);
// The first button of either bar (the side-slope bar's mode button, the point-slope bar's only
// one) shows the bitmap; the bar repaints.
void SetFirstButtonBitmap(CFSSideSlopeTitleBar& bar, UINT bitmapId);
void SetFirstButtonBitmap(CFSPointSlopeTitleBar& bar, UINT bitmapId);
