#include "app/road/RoadCompoundBars.h"

#include <cmath>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/NumberText.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/road/VexlibRoad.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/dialogs/FSDialog.h"
#include "app/ui/dialogs/TextViewers.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr UINT kTextVerticalOffset = 5571, kTextGrade = 7311, kTextRiseRun = 6369, kTextRunRise = 6370;
constexpr UINT kTextOriginal = 39, kTextEntry = 40, kTextAlternative = 41, kTextNoTie = 42;
constexpr UINT kTextCut = 12007, kTextFill = 12008;
constexpr UINT kTextElevation = 6557, kTextSurface = 5619, kTextNone = 7320, kTextSubgradeWarning = 94;
constexpr int kNodeBoxWidth = 77, kRatioBoxWidth = 33, kBarBoxWidth = 110, kPointRatioWidth = 50, kTieRatioWidth = 45;
constexpr int kTieNameWidth = 120;
constexpr double kOpenEndDistance = 500;

CString Text(UINT id) { return LoadResString(id); }

CString Formatted(UINT id, const CString& value) {
  CString text;
  text.Format(Text(id), value);
  return text;
}

double TimesDistance(double grade, double distance) {
  if (!IsValidValue(grade) || !IsValidValue(distance)) return kNullValue;
  return grade * std::fabs(distance);
}

int Clamped(int value, int count) { return value >= 0 && value < count ? value : 0; }

// The grade of input method `index` (1 the slope bar, 2 and 3 the ratio bars) and its writing.
double GradeOf(int index, CFSModeToolbarWithPromptAndEdit& slope, CFSModeToolbarWithRiseRunEditsBase& riseRun,
               CFSModeToolbarWithRiseRunEditsBase& runRise) {
  if (index == 1) return GetBarSlopeValue(slope);
  return (index == 2 ? riseRun : runRise).GetValue();
}

void WriteGrade(int index, double grade, CFSModeToolbarWithPromptAndEdit& slope,
                CFSModeToolbarWithRiseRunEditsBase& riseRun, CFSModeToolbarWithRiseRunEditsBase& runRise) {
  if (index == 1)
    SetBarSlopeText(slope, grade);
  else
    (index == 2 ? riseRun : runRise).SetValue(grade);
}

}  // namespace

// ---- the common part ----

CFSRoadInputCompoundToolbar::CFSRoadInputCompoundToolbar(CFSEditBoxGroup* editBoxes) : m_editBoxes(editBoxes) {}

void CFSRoadInputCompoundToolbar::AddInput(CFSModeToolbarWithPromptAndEdit& bar, const CString& menuText) {
  AddBar(&bar);
  m_inputBars.push_back(&bar);
  m_barIndex.push_back(m_barCount++);
  m_menuTexts.push_back(menuText);
}

void CFSRoadInputCompoundToolbar::ShowInput(int index) {
  for (std::size_t i = 0; i < m_inputBars.size(); ++i)
    m_inputBars[i]->SetEditEnabled(static_cast<int>(i) == index ? TRUE : FALSE);
  ShowBar(m_barIndex[static_cast<std::size_t>(index)]);
}

bool CFSRoadInputCompoundToolbar::EndShownEdit() {
  CFSEditBox* editing = m_editBoxes ? m_editBoxes->GetEditingBox() : nullptr;
  if (!m_inputBars[static_cast<std::size_t>(m_current)]->EndEdit(TRUE)) return false;
  if (editing) editing->SelectAll();
  return true;
}

POINT CFSRoadInputCompoundToolbar::MenuPosition() {
  RECT r{};
  if (GetSafeHwnd()) GetWindowRect(&r);
  return POINT{r.left, r.bottom};
}

int CFSRoadInputCompoundToolbar::RunMenu(const std::vector<CString>& texts, int ticked, const std::vector<bool>& enabled,
                                         POINT at) {
  CFSMenu menu(dynamic_cast<CFSDialog*>(GetParent()));
  menu.CreatePopup();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const int command = static_cast<int>(i) + 1;
    menu.AppendItem(i >= enabled.size() || enabled[i], command, texts[i]);
    if (static_cast<int>(i) == ticked) menu.CheckMenuItem(static_cast<UINT>(command), MF_BYCOMMAND | MF_CHECKED);
  }
  CWnd* owner = GetParent() ? GetParent() : this;
  const int chosen =
      static_cast<int>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, owner));
  menu.DestroyMenu();
  return chosen >= 1 && chosen <= static_cast<int>(texts.size()) ? chosen - 1 : -1;
}

void CFSRoadInputCompoundToolbar::ChooseInputMethod() {
  if (!EndShownEdit()) return;
  const int chosen = RunMenu(m_menuTexts, m_current, {}, MenuPosition());
  if (chosen >= 0) SelectInputMethod(chosen);
}

bool CFSRoadInputCompoundToolbar::SelectInputMethod(int index) {
  if (index < 0 || index >= static_cast<int>(m_inputBars.size()) || index == m_current) return false;
  const int from = m_current;
  m_current = index;
  ShowInput(index);
  CarryValue(from, index);
  StoreChoice(index);
  return true;
}

LRESULT CFSRoadInputCompoundToolbar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kRoadCmdInputMenu) {
    ChooseInputMethod();
    return 0;
  }
  return CFSModeCompoundToolbar::WindowProc(message, wParam, lParam);
}

// ---- inserting a node ----

CFSCompoundToolbarForInsertRoadNode::CFSCompoundToolbarForInsertRoadNode(CFSEditBoxGroup* editBoxes)
    : CFSRoadInputCompoundToolbar(editBoxes), m_vdistBar(kNodeBoxWidth), m_slopeBar(CString()),
      m_riseRunBar(false, CString(), kRatioBoxWidth), m_runRiseBar(true, CString(), kRatioBoxWidth) {
  AddInput(m_vdistBar, Text(kTextVerticalOffset));
  AddInput(m_slopeBar, Formatted(kTextGrade, u"%"));
  AddInput(m_riseRunBar, Formatted(kTextGrade, Text(kTextRiseRun)));
  AddInput(m_runRiseBar, Formatted(kTextGrade, Text(kTextRunRise)));
  SetEditBoxVertDistance(0, &m_vdistBar.m_box);
  for (int i = 0; i < 4; ++i) SetEditBoxHorizDistance(0, OffsetBox(i));
  SetBarSlopeText(m_slopeBar, 0);
  m_riseRunBar.SetValue(0);
  m_runRiseBar.SetValue(0);
  m_current = Clamped(gAllSites.Display.VertDistInputMethod, 4);
  ShowInput(m_current);
}

CFSEditBox* CFSCompoundToolbarForInsertRoadNode::OffsetBox(int index) {
  switch (index) {
    case 0: return &m_vdistBar.m_horizontalBox;
    case 1: return m_slopeBar.GetOffsetBox();
    case 2: return m_riseRunBar.GetOffsetBox();
    default: return m_runRiseBar.GetOffsetBox();
  }
}

double CFSCompoundToolbarForInsertRoadNode::Grade(int index) {
  return GradeOf(index, m_slopeBar, m_riseRunBar, m_runRiseBar);
}

void CFSCompoundToolbarForInsertRoadNode::SetGrade(int index, double grade) {
  WriteGrade(index, grade, m_slopeBar, m_riseRunBar, m_runRiseBar);
}

double CFSCompoundToolbarForInsertRoadNode::GetVerticalDistance() {
  EndShownEdit();
  if (m_current == 0) return GetEditBoxVertDistance(&m_vdistBar.m_box);
  return TimesDistance(Grade(m_current), GetEditBoxHorizDistance(OffsetBox(m_current)));
}

double CFSCompoundToolbarForInsertRoadNode::GetHorizontalOffset() {
  EndShownEdit();
  return GetEditBoxHorizDistance(OffsetBox(m_current));
}

void CFSCompoundToolbarForInsertRoadNode::SetHorizontalOffset(double offset) {
  SetEditBoxHorizDistance(offset, OffsetBox(m_current));
}

void CFSCompoundToolbarForInsertRoadNode::RegisterEditBoxes() {
  if (!m_editBoxes) return;
  for (int i = 0; i < 4; ++i) m_editBoxes->AddEditBox(OffsetBox(i));
  m_editBoxes->AddEditBox(&m_vdistBar.m_box);
  m_editBoxes->AddEditBox(m_slopeBar.GetEditBox());
  m_editBoxes->AddEditBox(m_riseRunBar.GetRiseBox());
  m_editBoxes->AddEditBox(m_riseRunBar.GetRunBox());
  m_editBoxes->AddEditBox(m_runRiseBar.GetRunBox());
  m_editBoxes->AddEditBox(m_runRiseBar.GetRiseBox());
}

POINT CFSCompoundToolbarForInsertRoadNode::MenuPosition() {
  POINT at = CFSRoadInputCompoundToolbar::MenuPosition();
  // Under the value box (for either ratio bar, where the rise : run bar has it).
  CFSEditBox* box = m_current == 0   ? &m_vdistBar.m_box
                    : m_current == 1 ? m_slopeBar.GetEditBox()
                                     : m_riseRunBar.GetRiseBox();
  at.x += box->m_rect.left;
  return at;
}

void CFSCompoundToolbarForInsertRoadNode::CarryValue(int from, int to) {
  if (from != 0 && to != 0) SetGrade(to, Grade(from));
  const double offset = GetEditBoxHorizDistance(OffsetBox(from));
  for (int i = 0; i < 4; ++i) SetEditBoxHorizDistance(offset, OffsetBox(i));
}

void CFSCompoundToolbarForInsertRoadNode::StoreChoice(int index) {
  SetSetting(gAllSites.Display.VertDistInputMethod, index);
}

// ---- the side slopes ----

CFSCompoundToolbarForKeyinRoadSlopes::CFSCompoundToolbarForKeyinRoadSlopes(CFSEditBoxGroup* editBoxes)
    : CFSRoadInputCompoundToolbar(editBoxes), m_slopeBar(kNodeBoxWidth, CString()), m_riseRunBar(false, CString()),
      m_runRiseBar(true, CString()) {
  AddInput(m_slopeBar, Formatted(kTextGrade, u"%"));
  AddInput(m_riseRunBar, Formatted(kTextGrade, Text(kTextRiseRun)));
  AddInput(m_runRiseBar, Formatted(kTextGrade, Text(kTextRunRise)));
  SetFirstSlope(kNullValue);
  SetSecondSlope(kNullValue);
  m_current = Clamped(gAllSites.Display.SlopeInputMethod, 3);
  ShowInput(m_current);
}

double CFSCompoundToolbarForKeyinRoadSlopes::GetFirstSlope() {
  return m_current == 0 ? m_slopeBar.GetSlope() : (m_current == 1 ? m_riseRunBar : m_runRiseBar).GetValue();
}

double CFSCompoundToolbarForKeyinRoadSlopes::GetSecondSlope() {
  return m_current == 0 ? m_slopeBar.GetSecondSlope()
                        : (m_current == 1 ? m_riseRunBar : m_runRiseBar).GetSecondValue();
}

void CFSCompoundToolbarForKeyinRoadSlopes::SetFirstSlope(double slope) {
  m_slopeBar.SetSlope(slope);
  m_riseRunBar.SetValue(slope);
  m_runRiseBar.SetValue(slope);
}

void CFSCompoundToolbarForKeyinRoadSlopes::SetSecondSlope(double slope) {
  m_slopeBar.SetSecondSlope(slope);
  m_riseRunBar.SetSecondValue(slope);
  m_runRiseBar.SetSecondValue(slope);
}

void CFSCompoundToolbarForKeyinRoadSlopes::ShowSide(bool isRight) {
  m_slopeBar.ShowSide(isRight);
  m_riseRunBar.ShowSide(isRight);
  m_runRiseBar.ShowSide(isRight);
}

void CFSCompoundToolbarForKeyinRoadSlopes::RegisterEditBoxes() {
  if (!m_editBoxes) return;
  for (CFSEditBox* box : {m_slopeBar.GetEditBox(), m_riseRunBar.GetRiseBox(), m_riseRunBar.GetRunBox(),
                          m_runRiseBar.GetRunBox(), m_runRiseBar.GetRiseBox(), m_slopeBar.GetSecondBox(),
                          static_cast<CFSEditBox*>(&m_riseRunBar.m_riseBox2), static_cast<CFSEditBox*>(&m_riseRunBar.m_runBox2),
                          static_cast<CFSEditBox*>(&m_runRiseBar.m_runBox2), static_cast<CFSEditBox*>(&m_runRiseBar.m_riseBox2)})
    m_editBoxes->AddEditBox(box);
}

POINT CFSCompoundToolbarForKeyinRoadSlopes::MenuPosition() {
  POINT at = CFSRoadInputCompoundToolbar::MenuPosition();
  at.x += (m_current == 0 ? m_slopeBar.GetSecondBox() : &m_riseRunBar.m_riseBox2)->m_rect.left;
  return at;
}

void CFSCompoundToolbarForKeyinRoadSlopes::CarryValue(int from, int to) {
  (void)to;
  const int shown = m_current;
  m_current = from;
  const double first = GetFirstSlope(), second = GetSecondSlope();
  m_current = shown;
  if (to == 0) {
    m_slopeBar.SetSlope(first);
    m_slopeBar.SetSecondSlope(second);
  } else {
    auto& bar = to == 1 ? m_riseRunBar : m_runRiseBar;
    bar.SetValue(first);
    bar.SetSecondValue(second);
  }
}

void CFSCompoundToolbarForKeyinRoadSlopes::StoreChoice(int index) {
  SetSetting(gAllSites.Display.SlopeInputMethod, index);
}

// ---- the vertical distance of a point ----

CFSModeCompoundToolBarForVDistEdit::CFSModeCompoundToolBarForVDistEdit(CFSEditBoxGroup* editBoxes, bool twoDFlag)
    : CFSRoadInputCompoundToolbar(editBoxes), m_vOffsetBar(Text(kTextVerticalOffset), kBarBoxWidth),
      m_slopeBar(Formatted(kTextGrade, u"%"), kBarBoxWidth),
      m_riseRunBar(true, Formatted(kTextGrade, Text(kTextRiseRun)), kPointRatioWidth),
      m_runRiseBar(false, Formatted(kTextGrade, Text(kTextRunRise)), kPointRatioWidth) {
  AddInput(m_vOffsetBar, Text(kTextVerticalOffset));
  AddInput(m_slopeBar, Formatted(kTextGrade, u"%"));
  AddInput(m_riseRunBar, Formatted(kTextGrade, Text(kTextRiseRun)));
  AddInput(m_runRiseBar, Formatted(kTextGrade, Text(kTextRunRise)));
  marvek::modes::ModeBarArgs args;
  args.flag = twoDFlag;
  m_twoDPointsBar = marvek::modes::MakeModeBar("CFSModeToolBar2DPoints", args);
  if (m_twoDPointsBar) {
    AddBar(m_twoDPointsBar.get());
    m_twoDPointsIndex = m_barCount++;
  }
  SetEditBoxVertDistance(0, m_vOffsetBar.GetEditBox());
  SetBarSlopeText(m_slopeBar, 0);
  m_riseRunBar.SetValue(0);
  m_runRiseBar.SetValue(0);
  ShowInput(m_current);
}

double CFSModeCompoundToolBarForVDistEdit::Grade(int index) {
  return GradeOf(index, m_slopeBar, m_riseRunBar, m_runRiseBar);
}

void CFSModeCompoundToolBarForVDistEdit::SetGrade(int index, double grade) {
  WriteGrade(index, grade, m_slopeBar, m_riseRunBar, m_runRiseBar);
}

double CFSModeCompoundToolBarForVDistEdit::GetVerticalDistance(double horizontalDistance) {
  if (m_twoDShown) return 0;
  EndShownEdit();
  if (m_current == 0) return GetEditBoxVertDistance(m_vOffsetBar.GetEditBox());
  return TimesDistance(Grade(m_current), horizontalDistance);
}

void CFSModeCompoundToolBarForVDistEdit::RegisterEditBoxes() {
  if (!m_editBoxes) return;
  for (CFSEditBox* box : {m_vOffsetBar.GetEditBox(), m_slopeBar.GetEditBox(), m_riseRunBar.GetRiseBox(),
                          m_riseRunBar.GetRunBox(), m_runRiseBar.GetRunBox(), m_runRiseBar.GetRiseBox()})
    m_editBoxes->AddEditBox(box);
}

void CFSModeCompoundToolBarForVDistEdit::ShowCurrentBar() {
  m_twoDShown = false;
  ShowBar(m_barIndex[static_cast<std::size_t>(m_current)]);
}

void CFSModeCompoundToolBarForVDistEdit::ShowTwoDPoints() {
  m_twoDShown = true;
  ShowBar(m_twoDPointsIndex);
}

void CFSModeCompoundToolBarForVDistEdit::SetCurrentBarBoxesActive(bool active) {
  m_inputBars[static_cast<std::size_t>(m_current)]->SetEditEnabled(active ? TRUE : FALSE);
}

void CFSModeCompoundToolBarForVDistEdit::CarryValue(int from, int to) {
  if (from != 0 && to != 0) SetGrade(to, Grade(from));
}

// ---- the slope of a road tie ----

CFSModeCompoundToolBarForTieSlopes::CFSModeCompoundToolBarForTieSlopes(CFSEditBoxGroup* editBoxes, int variant)
    : m_alternativeBar(CString(), kTieNameWidth, variant != 0), m_slopeBar(CString(), kBarBoxWidth),
      m_riseRunBar(true, CString(), kTieRatioWidth), m_runRiseBar(false, CString(), kTieRatioWidth),
      m_editBoxes(editBoxes), m_editCut(variant != 0) {
  marvek::modes::ModeBarArgs args;
  args.flag = variant != 0;
  m_originalBar = marvek::modes::MakeModeBar("CFSModeToolBarUseOriginal", args);
  m_noTieBar = marvek::modes::MakeModeBar("CFSModeToolBarUseNoTie", args);
  const CString base = Text(variant == 1 ? kTextCut : kTextFill);
  const CString entry = Formatted(kTextEntry, base);
  auto label = [](const CString& what) {
    CString text;
    text.Format(u"(%s)", what);
    return text;
  };
  m_captions = {Formatted(kTextOriginal, base),
                Formatted(kTextAlternative, base),
                entry + u" " + label(u"%"),
                entry + u" " + label(Text(kTextRiseRun)),
                entry + u" " + label(Text(kTextRunRise)),
                Formatted(kTextNoTie, base)};
  m_slopeBar.m_promptItem->SetText(m_captions[kSlope]);
  m_riseRunBar.m_promptItem->SetText(m_captions[kRiseRun]);
  m_runRiseBar.m_promptItem->SetText(m_captions[kRunRise]);
  AddBar(m_originalBar.get());
  AddBar(&m_alternativeBar);
  for (CFSModeToolbarWithPromptAndEdit* bar :
       {static_cast<CFSModeToolbarWithPromptAndEdit*>(&m_slopeBar), static_cast<CFSModeToolbarWithPromptAndEdit*>(&m_riseRunBar),
        static_cast<CFSModeToolbarWithPromptAndEdit*>(&m_runRiseBar)}) {
    bar->SetEditEnabled(FALSE);
    AddBar(bar);
  }
  AddBar(m_noTieBar.get());
  SetBarSlopeText(m_slopeBar, 1.0);
  m_riseRunBar.SetValue(1.0);
  m_runRiseBar.SetValue(1.0);
}

void CFSModeCompoundToolBarForTieSlopes::Show(int index) {
  m_showing = index;
  ShowBar(index);
}

void CFSModeCompoundToolBarForTieSlopes::SetLink(const ZtRefPtr<CRoadXSectionTieSegment>& segment) {
  if (!m_tie) return;
  if (m_editCut)
    m_tie->SetFirstLink(segment);
  else
    m_tie->SetSecondLink(segment);
}

void CFSModeCompoundToolBarForTieSlopes::SetTie(const ZtRefPtr<CRoadTie>& tie) {
  m_tie = tie;
  m_alternatives.RemoveAll();
  if (m_tie && m_section) {
    ZtRefPtrArray<CRoadXSectionSegment> segments;
    m_section->GetTieSegments(segments, *m_tie);
    for (std::intptr_t i = 0; i < segments.GetSize(); ++i) {
      auto* tie = dynamic_cast<CRoadXSectionTieSegment*>(segments[i]);
      if (!tie) continue;
      const int kind = tie->kind;
      if (m_editCut ? (kind == kCutTie || kind == kPlacedTie) : kind == kFillTie) m_alternatives.Add(ZtRefPtr(tie));
    }
  }
  if (m_alternatives.IsEmpty() && m_showing == kAlternative) Show(kOriginal);
  ApplyCurrentBar();
}

void CFSModeCompoundToolBarForTieSlopes::OnSlopeEdited() {
  if (m_showing == kSlope || m_showing == kRiseRun || m_showing == kRunRise) BuildSlopeTie();
}

int CFSModeCompoundToolBarForTieSlopes::OnCommand(UINT code, int argument) {
  (void)argument;
  if (code == kRoadCmdInputMenu) {
    ChooseInputMethod();
    return 1;
  }
  if (code == kRoadCmdChooseTie) {
    ChooseAlternative();
    return 1;
  }
  return 0;
}

LRESULT CFSModeCompoundToolBarForTieSlopes::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && OnCommand(LOWORD(wParam), static_cast<int>(lParam)) != 0) return 0;
  return CFSModeCompoundToolbar::WindowProc(message, wParam, lParam);
}

void CFSModeCompoundToolBarForTieSlopes::RegisterEditBoxes() {
  if (!m_editBoxes) return;
  for (CFSEditBox* box : {m_slopeBar.GetEditBox(), m_riseRunBar.GetRiseBox(), m_riseRunBar.GetRunBox(),
                          m_runRiseBar.GetRunBox(), m_runRiseBar.GetRiseBox()})
    m_editBoxes->AddEditBox(box);
}

void CFSModeCompoundToolBarForTieSlopes::ApplyCurrentBar() {
  switch (m_showing) {
    case kNoTie: SetLink(nullptr); break;
    case kAlternative: SelectAlternativeByName(); break;
    case kOriginal:
      if (m_tie) {
        if (m_editCut)
          m_tie->RestoreFirstLink();
        else
          m_tie->RestoreSecondLink();
      }
      break;
    case kSlope:
    case kRiseRun:
    case kRunRise: {
      CFSModeToolbarWithPromptAndEdit& bar = m_showing == kSlope   ? static_cast<CFSModeToolbarWithPromptAndEdit&>(m_slopeBar)
                                             : m_showing == kRiseRun ? m_riseRunBar
                                                                     : m_runRiseBar;
      if (m_editBoxes) m_editBoxes->StartEditing(bar.GetEditBox());
      BuildSlopeTie();
      break;
    }
    default: break;
  }
}

double CFSModeCompoundToolBarForTieSlopes::KeyedSlope(int index) {
  if (index == kSlope) return GetBarSlopeValue(m_slopeBar);
  if (index == kRiseRun) return m_riseRunBar.GetValue();
  if (index == kRunRise) return m_runRiseBar.GetValue();
  return kNullValue;
}

void CFSModeCompoundToolBarForTieSlopes::BuildSlopeTie() {
  if (!m_tie) return;
  if (m_showing != kSlope && m_showing != kRiseRun && m_showing != kRunRise) return;
  const CLocation hinge = m_tie->GetHinge();
  CLocation world(kNullValue, kNullValue, kNullValue);
  if (m_section) m_section->SectionToWorld(world, hinge);
  ZtRefPtr<CRoadXSectionTieSegment> segment(new CRoadXSectionTieSegment(m_editCut ? kCutTie : kFillTie, CString(), 0));
  ZtRefPtr<CRoadXSectionNode> hingeNode(new CRoadXSectionNode(-1, CString(), hinge, world));
  const double slope = KeyedSlope(m_showing);
  if (IsValidValue(slope)) {
    double angle = std::atan(slope);
    if (!m_editCut) angle = -angle;
    if (m_tie->side == 0) angle = NormalizeAngle(kPi - angle);
    const CLocation end = PolarPoint(angle, kOpenEndDistance, hinge);
    CLocation endWorld(kNullValue, kNullValue, kNullValue);
    if (m_section) m_section->SectionToWorld(endWorld, end);
    ZtRefPtr<CRoadXSectionNode> open(new CRoadXSectionNode(CString(), end, endWorld));
    segment->AddNode(m_tie->side == 0 ? open : hingeNode);
    segment->AddNode(m_tie->side == 0 ? hingeNode : open);
  }
  SetLink(segment);
}

void CFSModeCompoundToolBarForTieSlopes::SelectAlternative(const CRoadXSectionTieSegment& alternative) {
  if (!m_tie) return;
  ZtRefPtr<CRoadXSectionTieSegment> copy(new CRoadXSectionTieSegment(
      ZtRefPtr<CRoadXSectionSegment>(const_cast<CRoadXSectionTieSegment*>(&alternative))));
  const CLocation hinge = m_tie->GetHinge();
  const ZtRefPtr<CRoadXSectionNode> first = copy->GetFirstNode();
  const CLocation p = first ? first->sectionPos : CLocation(0, 0);
  if (copy->kind == kPlacedTie) copy->kind = kCutTie;
  if (m_section) copy->Place(*m_section, m_tie->side == 0, hinge.x - p.x, hinge.y - p.y);
  SetLink(copy);
  m_alternativeBar.SetAlternativeName(copy->GetName());
}

void CFSModeCompoundToolBarForTieSlopes::SelectAlternativeByName() {
  if (m_alternatives.IsEmpty()) {
    m_alternativeBar.SetAlternativeName(CString());
    return;
  }
  if (m_alternativeBar.GetAlternativeName().IsEmpty())
    m_alternativeBar.SetAlternativeName(m_alternatives[0]->GetName());
  const CString name = m_alternativeBar.GetAlternativeName();
  bool matched = false;
  for (std::intptr_t i = 0; i < m_alternatives.GetSize(); ++i)
    if (m_alternatives[i]->GetName() == name) {
      SelectAlternative(*m_alternatives[i]);
      matched = true;
    }
  if (!matched) SelectAlternative(*m_alternatives[0]);
}

void CFSModeCompoundToolBarForTieSlopes::PostChoice() {
  if (GetSafeHwnd()) PostMessage(marvek::modes::kModeMessage, kModeCode, 0);
}

void CFSModeCompoundToolBarForTieSlopes::ChooseAlternative() {
  if (m_alternatives.IsEmpty()) return;
  const ZtRefPtr<CRoadXSectionTieSegment> current = m_tie ? (m_editCut ? m_tie->GetFirstLink() : m_tie->GetSecondLink())
                                                          : nullptr;
  CFSMenu menu(dynamic_cast<CFSDialog*>(GetParent()));
  menu.CreatePopup();
  int ticked = 1;
  for (std::intptr_t i = 0; i < m_alternatives.GetSize(); ++i) {
    CString name = m_alternatives[i]->GetName();
    if (current && current->GetName() == name && ticked == 1) ticked = static_cast<int>(i) + 1;
    name.Replace(u"&", u"&&");
    menu.AppendItem(true, static_cast<int>(i) + 1, name);
  }
  menu.CheckMenuItem(static_cast<UINT>(ticked), MF_BYCOMMAND | MF_CHECKED);
  RECT r{};
  if (GetSafeHwnd()) GetWindowRect(&r);
  CWnd* owner = GetParent() ? GetParent() : this;
  const int chosen = static_cast<int>(
      menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTALIGN | TPM_TOPALIGN, r.right, r.bottom, owner));
  menu.DestroyMenu();
  if (chosen < 1 || chosen > m_alternatives.GetSize()) return;
  SelectAlternative(*m_alternatives[chosen - 1]);
  PostChoice();
}

void CFSModeCompoundToolBarForTieSlopes::ChooseInputMethod() {
  if (m_editBoxes && !m_editBoxes->EndEditAll(TRUE)) return;
  // The keyed slope goes to the other two entry bars.
  const double slope = KeyedSlope(m_showing);
  if (m_showing == kSlope || m_showing == kRiseRun || m_showing == kRunRise) {
    SetBarSlopeText(m_slopeBar, slope);
    m_riseRunBar.SetValue(slope);
    m_runRiseBar.SetValue(slope);
  }
  CFSMenu menu(dynamic_cast<CFSDialog*>(GetParent()));
  menu.CreatePopup();
  for (std::size_t i = 0; i < m_captions.size(); ++i) {
    const int command = static_cast<int>(i) + 1;
    menu.AppendItem(i != kAlternative || !m_alternatives.IsEmpty(), command, m_captions[i]);
    if (static_cast<int>(i) == m_showing) menu.CheckMenuItem(static_cast<UINT>(command), MF_BYCOMMAND | MF_CHECKED);
  }
  RECT r{};
  if (GetSafeHwnd()) GetWindowRect(&r);
  CWnd* owner = GetParent() ? GetParent() : this;
  const int chosen = static_cast<int>(
      menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN, r.left, r.bottom, owner));
  menu.DestroyMenu();
  if (chosen >= 1 && chosen - 1 != m_showing) SelectBar(chosen - 1);
}

void CFSModeCompoundToolBarForTieSlopes::SelectBar(int index) {
  if (index < kOriginal || index > kNoTie) return;
  Show(index);
  m_slopeBar.SetEditEnabled(index == kSlope ? TRUE : FALSE);
  m_riseRunBar.SetEditEnabled(index == kRiseRun ? TRUE : FALSE);
  m_runRiseBar.SetEditEnabled(index == kRunRise ? TRUE : FALSE);
  ApplyCurrentBar();
  PostChoice();
}

// ---- the elevation of a point from a road ----

CFSRoadElevationToolbar::CFSRoadElevationToolbar(CFSEditBoxGroup* editBoxes, bool twoDFlag)
    : CFSModeCompoundToolBarForVDistEdit(editBoxes, twoDFlag), m_keyedBar(Text(kTextElevation), kBarBoxWidth) {
  m_roadSurfaceBar = marvek::modes::MakeModeBar("CFSRoadSurfaceElevationToolbar");
  if (m_roadSurfaceBar) {
    AddBar(m_roadSurfaceBar.get());
    m_roadSurfaceIndex = m_barCount++;
  }
  AddBar(&m_keyedBar);
  m_keyedIndex = m_barCount++;
  m_keyedBar.SetEditEnabled(FALSE);
}

namespace {

const CVexlibRoad* DocumentRoad() { return GetCurrentRoad(); }
CFSRoadElevationToolbar::RoadSource g_roadSource = &DocumentRoad;

}  // namespace

CFSRoadElevationToolbar::RoadSource CFSRoadElevationToolbar::SetRoadSource(RoadSource source) {
  RoadSource before = g_roadSource;
  g_roadSource = source ? source : &DocumentRoad;
  return before;
}

bool CFSRoadElevationToolbar::RoadHasProfile() {
  const CVexlibRoad* road = g_roadSource();
  int handle = 0;
  return road && road->GetProfileHandle(handle, 0);
}

bool CFSRoadElevationToolbar::RoadFromSections() {
  const CVexlibRoad* road = g_roadSource();
  return road && road->IsStartFromCrossSections();
}

void CFSRoadElevationToolbar::ShowOwn(int bar) {
  m_twoDShown = false;
  ShowBar(bar);
}

void CFSRoadElevationToolbar::SetRoad(const ZtRefPtr<CAlignment>& road) {
  m_road = road;
  if (!RoadHasProfile()) {
    SetCurrentBarBoxesActive(false);
    m_mode = 1;
    m_shownKind = 6;
    m_keyedBar.SetEditEnabled(TRUE);
    ShowOwn(m_keyedIndex);
  } else if (!RoadFromSections() && m_mode == 2) {
    // A road that is not built from cross-sections has no surface to read: its profile then.
    m_mode = 4;
    m_shownKind = m_current;
    ShowCurrentBar();
    SetCurrentBarBoxesActive(true);
  }
}

void CFSRoadElevationToolbar::SetPosition(const CLocation& position) {
  m_position = position;
  if (m_mode != 2 || !m_road || !m_roadSurfaceBar) return;
  double station = 0, offset = 0, elevation = kNullValue;
  if (m_road->StationOffsetOfPoint(position, station, offset, false)) {
    CLocation point;
    m_road->PointAtStationOffset(point, station, offset, GetDocument(), nullptr);
    elevation = point.z;
  }
  if (auto* value = dynamic_cast<CFSTextItem*>(m_roadSurfaceBar->m_modeItems.back().get())) {
    value->SetText(FormatDistance(elevation, false, true));
    if (m_roadSurfaceBar->GetSafeHwnd()) m_roadSurfaceBar->Invalidate(TRUE);
  }
}

double CFSRoadElevationToolbar::AddSubgrade(double elevation) const {
  const double subgrade = gWorkOrder.Roadway.Subgrade;
  if (!IsValidValue(elevation) || !IsValidValue(subgrade)) return elevation;
  return elevation + (gWorkOrder.Roadway.OffsetDirection != 0 ? -subgrade : subgrade);
}

bool CFSRoadElevationToolbar::GetElevation(const CLocation& position, double& elevation) {
  elevation = kNullValue;
  switch (m_mode) {
    case 0: return true;
    case 1: elevation = AddSubgrade(GetEditBoxVertDistance(m_keyedBar.GetEditBox())); break;
    case 2:
    case 4: {
      if (!m_road) return false;
      double station = 0, offset = 0;
      if (!m_road->StationOffsetOfPoint(position, station, offset, false)) return false;
      CLocation point;
      if (m_mode == 2) {
        m_road->PointAtStationOffset(point, station, offset, GetDocument(), nullptr);
        elevation = point.z;
      } else {
        m_road->PointAtStationOffset(point, station, 0, GetDocument(), nullptr);
        const double rise = GetVerticalDistance(offset);
        elevation = IsValidValue(point.z) && IsValidValue(rise) ? point.z + rise : kNullValue;
        if (!RoadFromSections()) elevation = AddSubgrade(elevation);
      }
      break;
    }
    default: return false;
  }
  return IsValidValue(elevation);
}

void CFSRoadElevationToolbar::RegisterEditBoxes() {
  CFSModeCompoundToolBarForVDistEdit::RegisterEditBoxes();
  if (m_editBoxes) m_editBoxes->AddEditBox(m_keyedBar.GetEditBox());
}

std::vector<int> CFSRoadElevationToolbar::MenuItems() const {
  std::vector<int> items;
  if (RoadHasProfile()) {
    items = {0, 1, 2, 3};
    if (RoadFromSections() && m_roadSurfaceBar) items.push_back(5);
  }
  items.push_back(4);
  items.push_back(6);
  return items;
}

void CFSRoadElevationToolbar::ChooseInputMethod() {
  if (m_shownKind <= 3 && !m_inputBars[static_cast<std::size_t>(m_shownKind)]->EndEdit(TRUE)) return;
  if (m_shownKind == 6 && !m_keyedBar.EndEdit(TRUE)) return;
  const std::vector<int> items = MenuItems();
  std::vector<CString> texts;
  int ticked = -1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int item = items[i];
    texts.push_back(item <= 3 ? m_menuTexts[static_cast<std::size_t>(item)]
                    : item == 4 ? Text(kTextNone)
                    : item == 5 ? Text(kTextSurface)
                                : Text(kTextElevation));
    if (item == m_shownKind) ticked = static_cast<int>(i);
  }
  const int chosen = RunMenu(texts, ticked, {}, MenuPosition());
  if (chosen >= 0) SelectItem(chosen);
}

void CFSRoadElevationToolbar::SelectItem(int index) {
  const std::vector<int> items = MenuItems();
  if (index < 0 || index >= static_cast<int>(items.size())) return;
  const int item = items[static_cast<std::size_t>(index)];
  const int previous = m_shownKind;
  m_shownKind = item;
  if (item <= 3) {
    if (previous <= 3 && previous != 0 && item != 0 && previous != item) SetGrade(item, Grade(previous));
  } else if (item == 5) {
    ShowOwn(m_roadSurfaceIndex);
    m_mode = 2;
    SetPosition(m_position);
  } else if (item == 4) {
    ShowTwoDPoints();
    m_mode = 0;
  } else {
    ShowOwn(m_keyedIndex);
    if (gWorkOrder.Roadway.Subgrade != 0 && IsValidValue(gWorkOrder.Roadway.Subgrade))
      ShowMessageById(kTextSubgradeWarning, MB_OK | MB_ICONWARNING);
    m_keyedBar.SetEditEnabled(TRUE);
    m_mode = 1;
  }
  if (item != 6) m_keyedBar.SetEditEnabled(FALSE);
  SetCurrentBarBoxesActive(false);
  if (item <= 3) {
    m_mode = 4;
    m_current = item;
    ShowCurrentBar();
    SetCurrentBarBoxesActive(true);
  }
}
