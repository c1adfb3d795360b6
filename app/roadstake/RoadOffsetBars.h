#pragma once
// The stake offset location mode's two compound bars: the horizontal offset (a fixed offset box,
// or the random offset) and the offset projection (a slope or a ratio through the feature, the
// adjacent segment, or two segments). One child bar shows at a time; the bars borrow the mode's
// edit-box group. User-interface thread only.

#include <array>

#include "app/road/RoadEditBars.h"
#include "app/ui/bars/EditBox.h"

class CFSModeCompoundToolBarForRoadFeatureHorizontalOffset : public CFSModeCompoundToolbar {
 public:
  explicit CFSModeCompoundToolBarForRoadFeatureHorizontalOffset(CFSEditBoxGroup* editBoxes);
  void RegisterEditBoxes();
  // Set: the fixed bar shown and active; clear: the random bar shown, the fixed bar inactive.
  void ShowFixed(bool fixed);
  bool IsFixedShown() const { return ShownBar() == 0; }
  void SetOffset(double offset);
  // The fixed bar's box as a horizontal distance; 0 when it does not read.
  double GetOffset();

  CFSModeToolBarRoadFeatureHOffsetFixed m_fixedBar;
  CFSModeToolBarRoadFeatureHOffsetRandom m_randomBar;

 private:
  CFSEditBoxGroup* m_editBoxes;
};

class CFSModeCompoundToolBarForRoadFeatureOffsetProjection : public CFSModeCompoundToolbar {
 public:
  // The define bars in menu order: the slope, rise : run, run : rise.
  static constexpr int kSlopeBar = 0, kRiseRunBar = 1, kRunRiseBar = 2, kAdjacentBar = 3, kDualBar = 4;

  explicit CFSModeCompoundToolBarForRoadFeatureOffsetProjection(CFSEditBoxGroup* editBoxes);
  void RegisterEditBoxes();
  // 25099 the projection kinds, 20515 the define bars; true when handled.
  using CFSModeCompoundToolbar::OnCommand;
  bool OnCommand(unsigned command);
  // Projection type 2 the adjacent bar, 1 the dual bar, 0 the define bar the work order names
  // ("StakeFeatureOffsetDefineProjectionSettingType": 1 slope, 3 rise : run, 2 run : rise).
  void SelectChild(int projectionType);
  // Only while a define bar shows; the edit in progress is finished first. Get answers the null
  // value otherwise.
  void SetDefineValue(double value);
  double GetDefineValue();
  bool IsAdjacentShown() const { return ShownBar() == kAdjacentBar; }
  bool IsDualShown() const { return ShownBar() == kDualBar; }
  bool IsDefineShown() const { return ShownBar() == m_currentDefine; }
  bool IsDualFirstButtonPressed() const { return IsDualShown() && m_dualBar.m_firstButton->m_inverted; }
  bool IsDualSecondButtonPressed() const { return IsDualShown() && m_dualBar.m_secondButton->m_inverted; }
  int CurrentDefineBar() const { return m_currentDefine; }
  // The kind menu (7985, 7986, 7987): true when another kind is shown afterwards.
  bool ChooseProjectionKind();
  // The define bar menu: the chosen bar takes the value over and is stored in the work order.
  void ChooseDefineSetting();

  CFSModeToolbarForRoadFeatureOffsetAdjacentSegmentProjection m_adjacentBar;
  CFSModeToolbarForRoadFeatureOffsetDualSegmentProjection m_dualBar;
  CFSModeToolbarForRoadFeatureOffsetDefineSlopeProjection m_slopeBar;
  CFSModeToolbarForRoadFeatureOffsetDefineRiseRunProjection m_riseRunBar, m_runRiseBar;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CFSModeToolbarForRoadFeatureOffsetDefineProjectionBase& Define(int index);
  void MarkActive();
  // The shown define bar's edit finished, accepting; false when refused.
  bool FinishDefineEdit();
  POINT MenuCorner(bool right);

  CFSEditBoxGroup* m_editBoxes;
  int m_currentDefine = kSlopeBar;
};
