/*
 * Builds and switches the child bars of two compound bars, one for the horizontal offset and one
 * for the offset projection. A child is shown by its index, which is the order in which the
 * constructor added it. In the projection bar, m_currentDefine remembers which of the three define
 * bars was last in use, so that leaving for the adjacent or dual bar and coming back restores it.
 * Both menus finish the edit in progress before they open, and MarkActive follows a switch so that
 * only the shown define bar has active boxes.
 */
#include "app/roadstake/RoadOffsetBars.h"

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/roadstake/ChoiceMenu.h"
#include "app/ui/bars/TypedEditBoxes.h"
#include "common/values/NullValue.h"

namespace {

constexpr unsigned kTextDefined = 7985, kTextAdjacent = 7986, kTextDual = 7987;
constexpr unsigned kTextGrade = 7311, kTextRiseRun = 6369, kTextRunRise = 6370;
// Indexed by define bar and holding the work order's setting for it, so the order must match
// kSlopeBar, kRiseRunBar and kRunRiseBar: rise : run is bar 1 but is stored as 3.
constexpr int kSettingOfBar[] = {1, 3, 2};

CString GradeText(const CString& unit) {
  CString text = LoadResString(kTextGrade);
  text.Replace(u"%s", unit.GetString());
  return text;
}

}  // namespace

// ---- horizontal offset ----

CFSModeCompoundToolBarForRoadFeatureHorizontalOffset::CFSModeCompoundToolBarForRoadFeatureHorizontalOffset(
    CFSEditBoxGroup* editBoxes)
    : m_fixedBar(CString()), m_editBoxes(editBoxes) {
  m_fixedBar.m_offsetBox.SetText(u"0");
  // The order of adding gives the indexes that ShowFixed and IsFixedShown rely on: 0 fixed, 1
  // random.
  AddBar(&m_fixedBar);
  AddBar(&m_randomBar);
}

void CFSModeCompoundToolBarForRoadFeatureHorizontalOffset::RegisterEditBoxes() {
  if (m_editBoxes) m_editBoxes->AddEditBox(&m_fixedBar.m_offsetBox);
}

void CFSModeCompoundToolBarForRoadFeatureHorizontalOffset::ShowFixed(bool fixed) {
  ShowBar(fixed ? 0 : 1);
  m_fixedBar.SetEditEnabled(fixed ? TRUE : FALSE);
}

void CFSModeCompoundToolBarForRoadFeatureHorizontalOffset::SetOffset(double offset) {
  SetEditBoxHorizDistance(offset, &m_fixedBar.m_offsetBox);
}

double CFSModeCompoundToolBarForRoadFeatureHorizontalOffset::GetOffset() {
  const double offset = GetEditBoxHorizDistance(&m_fixedBar.m_offsetBox);
  return IsValidValue(offset) ? offset : 0.0;
}

// ---- offset projection ----

CFSModeCompoundToolBarForRoadFeatureOffsetProjection::CFSModeCompoundToolBarForRoadFeatureOffsetProjection(
    CFSEditBoxGroup* editBoxes)
    : m_slopeBar(CString()), m_riseRunBar(CString(), false), m_runRiseBar(CString(), true), m_editBoxes(editBoxes) {
  // The define bars must be added first, then adjacent, then dual, because ShowBar takes these
  // positions as kSlopeBar (0) to kDualBar (4).
  for (int i = kSlopeBar; i <= kRunRiseBar; ++i) {
    Define(i).SetValue(0.0);
    AddBar(&Define(i));
  }
  AddBar(&m_adjacentBar);
  AddBar(&m_dualBar);
  MarkActive();
}

// An index other than the two ratio bars gives the slope bar.
CFSModeToolbarForRoadFeatureOffsetDefineProjectionBase& CFSModeCompoundToolBarForRoadFeatureOffsetProjection::Define(
    int index) {
  if (index == kRiseRunBar) return m_riseRunBar;
  if (index == kRunRiseBar) return m_runRiseBar;
  return m_slopeBar;
}

// With the adjacent or dual bar shown, no define bar matches, so the boxes of all three become
// inactive.
void CFSModeCompoundToolBarForRoadFeatureOffsetProjection::MarkActive() {
  for (int i = kSlopeBar; i <= kRunRiseBar; ++i) Define(i).SetBoxesActive(ShownBar() == i ? TRUE : FALSE);
}

void CFSModeCompoundToolBarForRoadFeatureOffsetProjection::RegisterEditBoxes() {
  if (!m_editBoxes) return;
  m_editBoxes->AddEditBox(&m_slopeBar.m_slopeBox);
  m_editBoxes->AddEditBox(&m_riseRunBar.m_riseBox);
  m_editBoxes->AddEditBox(&m_riseRunBar.m_runBox);
  m_editBoxes->AddEditBox(&m_runRiseBar.m_runBox);
  m_editBoxes->AddEditBox(&m_runRiseBar.m_riseBox);
}

bool CFSModeCompoundToolBarForRoadFeatureOffsetProjection::OnCommand(unsigned command) {
  if (command == kRoadCmdProjectionMethod) {
    ChooseProjectionKind();
    return true;
  }
  if (command == kRoadCmdInputMenu) {
    ChooseDefineSetting();
    return true;
  }
  return false;
}

LRESULT CFSModeCompoundToolBarForRoadFeatureOffsetProjection::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Only the define menu's command is handled here; the projection kind command goes on to the
  // base class.
  if (message == WM_COMMAND && LOWORD(wParam) == kRoadCmdInputMenu) {
    ChooseDefineSetting();
    return 0;
  }
  return CFSModeCompoundToolbar::WindowProc(message, wParam, lParam);
}

void CFSModeCompoundToolBarForRoadFeatureOffsetProjection::SelectChild(int projectionType) {
  if (projectionType == 2) {
    ShowBar(kAdjacentBar);
  } else if (projectionType == 1) {
    ShowBar(kDualBar);
  } else if (projectionType == 0) {
    const int setting = gWorkOrder.Roadway.StakeFeatureOffsetDefineProjectionSettingType;
    // The stored setting is looked up in reverse: 3 is found at index 1 and shows rise : run. A
    // setting that matches no bar leaves the shown bar and m_currentDefine as they were.
    for (int i = kSlopeBar; i <= kRunRiseBar; ++i) {
      if (kSettingOfBar[i] != setting) continue;
      m_currentDefine = i;
      ShowBar(i);
    }
  }
  MarkActive();
}

bool CFSModeCompoundToolBarForRoadFeatureOffsetProjection::FinishDefineEdit() {
  if (!IsDefineShown()) return true;
  // The box is fetched before the edit ends, so its text can be selected again once the value has
  // been accepted.
  CFSEditBox* editing = m_editBoxes ? m_editBoxes->GetEditingBox() : nullptr;
  if (!Define(m_currentDefine).EndEdit(TRUE)) return false;
  if (editing) editing->SelectAll();
  return true;
}

void CFSModeCompoundToolBarForRoadFeatureOffsetProjection::SetDefineValue(double value) {
  FinishDefineEdit();
  if (IsDefineShown()) Define(m_currentDefine).SetValue(value);
}

double CFSModeCompoundToolBarForRoadFeatureOffsetProjection::GetDefineValue() {
  FinishDefineEdit();
  return IsDefineShown() ? Define(m_currentDefine).GetValue() : kNullValue;
}

POINT CFSModeCompoundToolBarForRoadFeatureOffsetProjection::MenuCorner(bool right) {
  RECT r{};
  if (GetSafeHwnd()) GetWindowRect(&r);
  return POINT{right ? r.right : r.left, r.bottom};
}

bool CFSModeCompoundToolBarForRoadFeatureOffsetProjection::ChooseProjectionKind() {
  if (!FinishDefineEdit()) return false;
  const int shown = IsDefineShown() ? 1 : IsAdjacentShown() ? 2 : 3;
  const int chosen = marvek::roadstake::RunChoiceMenu(
      {LoadResString(kTextDefined), LoadResString(kTextAdjacent), LoadResString(kTextDual)}, shown, MenuCorner(false),
      GetParent() ? GetParent() : this);
  if (chosen == 0 || chosen == shown) return false;
  // Menu choices count from 1, and 0 means nothing was chosen. The defined kind returns to the
  // last define bar used, for example run : rise when m_currentDefine is 2.
  ShowBar(chosen == 1 ? m_currentDefine : chosen == 2 ? kAdjacentBar : kDualBar);
  MarkActive();
  return true;
}

void CFSModeCompoundToolBarForRoadFeatureOffsetProjection::ChooseDefineSetting() {
  if (!FinishDefineEdit()) return;
  const int chosen = marvek::roadstake::RunChoiceMenu(
      {GradeText(u"%"), GradeText(LoadResString(kTextRiseRun)), GradeText(LoadResString(kTextRunRise))},
      m_currentDefine + 1, MenuCorner(true), GetParent() ? GetParent() : this);
  if (chosen == 0 || chosen - 1 == m_currentDefine) return;
  const int previous = ShownBar();
  // Read from the old bar before the switch. Coming from the adjacent or dual bar there is no
  // value to take over, so the new bar starts at 0.
  const double value = previous >= kSlopeBar && previous <= kRunRiseBar ? Define(previous).GetValue() : 0.0;
  m_currentDefine = chosen - 1;
  ShowBar(m_currentDefine);
  Define(m_currentDefine).SetValue(value);
  MarkActive();
  SetWorkOrderSetting(gWorkOrder.Roadway.StakeFeatureOffsetDefineProjectionSettingType, kSettingOfBar[m_currentDefine]);
  if (!m_editBoxes) return;
  // Editing starts in the chosen bar's leading box: slope, rise or run.
  CFSEditBox* first = m_currentDefine == kSlopeBar     ? static_cast<CFSEditBox*>(&m_slopeBar.m_slopeBox)
                      : m_currentDefine == kRiseRunBar ? static_cast<CFSEditBox*>(&m_riseRunBar.m_riseBox)
                                                       : static_cast<CFSEditBox*>(&m_runRiseBar.m_runBox);
  m_editBoxes->StartEditing(first);
}
