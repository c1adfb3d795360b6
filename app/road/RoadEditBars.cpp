/*
 * Builds the toolbars used to key in and edit road slopes, nodes, ties and feature offsets, and
 * registers them in a catalogue that creates them by name. Buttons and text items are made into a
 * bar's m_modeItems, while edit boxes are mostly members of the bar itself, so destructors must
 * detach the boxes before those members go. A constructor usually clears the base class's layout
 * and adds the items again in its own order. Values pass through the boxes as text: setters format
 * them, getters parse them, and text that cannot be parsed gives the null value.
 */
#include "app/road/RoadEditBars.h"

#include <cmath>
#include <memory>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/ui/ScreenGeometry.h"
#include "app/ui/parse/ValueParsers.h"
#include "common/values/NullValue.h"

namespace {

constexpr UINT kBitmapPlain = 14385;
constexpr UINT kBitmapFirstSlope = 20726, kBitmapSecondSlope = 20727, kBitmapCopySide = 20728;
constexpr UINT kBitmapHorizontal = 20725, kBitmapVertical = 20724;
constexpr UINT kBitmapUndo = 14428, kBitmapInsert = 20722, kBitmapDelete = 20723;
constexpr UINT kBitmapAdjacentFirst = 20720, kBitmapAdjacentSecond = 14482;
constexpr UINT kBitmapDualFirst = 14515, kBitmapDualSecond = 14517, kBitmapDualThird = 14514;
// These ids go to the base class constructors and appear again in kRoadBars, so a bar and its
// entry must change together.
constexpr int kTieSelectionBar = 42, kOffsetBar = 37, kRatioProjectionBar = 39;
constexpr UINT kTextTieSelection = 41, kTextCut = 12007, kTextFill = 12008;
constexpr UINT kTextOffset = 7984, kTextRandomOffset = 7968, kTextDefinedProjection = 7985;
constexpr UINT kTextFirstSegment = 7986, kTextSecondSegment = 7987;
constexpr int kPercent = 1;
constexpr int kNodeBoxWidth = 77, kRatioBoxWidth = 33, kOffsetBoxWidth = 110, kProjectionRatioWidth = 50;
constexpr int kSeparatorWidth = 6;

CString Text(UINT id) { return LoadResString(id); }

// Makes the colon but does not place it; it shows only once a bar adds it to its layout.
CFSTextItem* Separator(ModeItems& items) {
  CFSTextItem* item = AddModeTextItem(items, kSeparatorWidth);
  item->SetText(u":");
  return item;
}

// The box may hold a grade or a pair of points. Which of the two it was is dropped, and unreadable
// text becomes the null value rather than a slope of zero.
double SlopeOf(CFSEditBox& box) {
  double grade = 0.0;
  BYTE fromPoints = 0;
  return ParseGradeOrPointPair(box.GetText(), grade, fromPoints) ? grade : kNullValue;
}

void WriteSlope(CFSEditBox& box, double slope) { box.SetText(FormatSlope(slope, kPercent)); }

// The key-in road's node layout: the offset box and the vertical value after the pictures that
// mark them, the input-method button, and at the right undo, insert and delete node.
template <class AddValue>
void AddNodeItems(CFSToolbar& bar, ModeItems& items, CFSEditBox& offsetBox, AddValue&& addValue) {
  bar.AddItem(AddModeBitmapButton(items, kBitmapHorizontal, kRoadCmdIndicator, 0), 0);
  bar.AddItem(&offsetBox, 0);
  bar.AddItem(AddModeBitmapButton(items, kBitmapVertical, kRoadCmdIndicator, 0), 0);
  // The caller adds its own value items here, either one slope box or a rise and run pair, so that
  // they fall between the vertical picture and the input button.
  addValue();
  bar.AddItem(AddPlainBitmapButton(items, kRoadCmdInputMenu), 0);
  bar.AddItem(AddModeBitmapButton(items, kBitmapUndo, kRoadCmdUndo, 0), 2);
  bar.AddItem(AddModeBitmapButton(items, kBitmapInsert, kRoadCmdInsertNode, 0), 2);
  bar.AddItem(AddModeBitmapButton(items, kBitmapDelete, kRoadCmdDeleteNode, 0), 2);
}

// The magnitude of a value, the null value kept.
double Magnitude(double value) { return IsValidValue(value) ? std::fabs(value) : value; }
// The null value must pass unchanged; with its sign turned it would no longer be recognised as
// missing.
double Negated(double value) { return IsValidValue(value) ? -value : value; }

}  // namespace

// The caption given to the base class is replaced by a text built from a format string and the
// word for cut or fill, chosen by isFirst.
CFSEditBarForTieSelection::CFSEditBarForTieSelection(const CString& caption, int textWidth, bool isFirst)
    : CFSModeToolBarForCaptionOnlyBase(kTieSelectionBar, caption, false),
      m_chooseButton(AddPlainBitmapButton(m_modeItems, kRoadCmdChooseTie)),
      m_nameItem(AddModeTextItem(m_modeItems, textWidth)) {
  CString text;
  text.Format(Text(kTextTieSelection), Text(isFirst ? kTextCut : kTextFill));
  m_captionItem->SetText(text);
  AddItem(m_chooseButton, 3);
  AddItem(m_nameItem, 2);
}

void CFSEditBarForTieSelection::SetAlternativeName(const CString& name) {
  m_nameItem->SetText(name);
  // The name may be set before the bar has a window; then there is nothing to repaint yet.
  if (GetSafeHwnd()) Invalidate(TRUE);
}

// ---- slope bars ----

CFSSlopeEditBarForPointCreation::CFSSlopeEditBarForPointCreation(const CString& caption, int width)
    : CFSModeToolBarWithSlopeEdit(caption, width) {
  // Clearing drops the base class's layout so that the input button can stand before the prompt.
  RemoveAllItems();
  AddItem(AddPlainBitmapButton(m_modeItems, kRoadCmdInputMenu), 0);
  AddItem(m_promptItem, 0);
  AddItem(&m_box, 2);
}

// Has the same layout as the point creation bar but is built on the positive slope base, so the
// two classes cannot share a constructor.
CFSSlopeEditBarForEditTie::CFSSlopeEditBarForEditTie(const CString& caption, int width)
    : CFSModeToolBarWithPositiveSlopeEdit(caption, width) {
  RemoveAllItems();
  AddItem(AddPlainBitmapButton(m_modeItems, kRoadCmdInputMenu), 0);
  AddItem(m_promptItem, 0);
  AddItem(&m_box, 2);
}

// Holds two slopes side by side: the first in the base class's box, the second in a box of its
// own. The button starts with the right side's picture until ShowSide is called.
CFSSlopeEditBarForKeyinRoadSlopes::CFSSlopeEditBarForKeyinRoadSlopes(int width, const CString& caption)
    : CFSModeToolBarWithPositiveSlopeEdit(caption, width), m_secondBox(CString(), width, BYTE{1}, BYTE{0}) {
  RemoveAllItems();
  AddItem(AddModeBitmapButton(m_modeItems, kBitmapFirstSlope, kRoadCmdIndicator, 0), 0);
  AddItem(&m_box, 0);
  AddItem(AddModeBitmapButton(m_modeItems, kBitmapSecondSlope, kRoadCmdIndicator, 0), 0);
  AddItem(&m_secondBox, 0);
  AddItem(AddPlainBitmapButton(m_modeItems, kRoadCmdInputMenu), 0);
  AddItem(AddModeBitmapButton(m_modeItems, kBitmapCopySide, kRoadCmdCopySide, 0), 2);
  m_sideButton = AddModeBitmapButton(m_modeItems, kRoadBitmapRightSide, kRoadCmdSwitchSide, 0);
  AddItem(m_sideButton, 2);
}

// The second box is a member of this class and is gone by the time a base class destructor runs,
// so the boxes are released here, while it still exists.
CFSSlopeEditBarForKeyinRoadSlopes::~CFSSlopeEditBarForKeyinRoadSlopes() { ReleaseBoxes(); }

void CFSSlopeEditBarForKeyinRoadSlopes::SetEditEnabled(BOOL enable) {
  // The second box belongs to this class, so its flag is set here and the base class call deals
  // with the first.
  m_secondBox.m_enabled = enable ? 1 : 0;
  CFSModeToolBarWithPositiveSlopeEdit::SetEditEnabled(enable);
}

BOOL CFSSlopeEditBarForKeyinRoadSlopes::EndEdit(BOOL accept) {
  // If the first box refuses, the second is not asked and keeps its edit open.
  return CFSModeToolBarWithPositiveSlopeEdit::EndEdit(accept) && m_secondBox.EndEdit(accept);
}

void CFSSlopeEditBarForKeyinRoadSlopes::SetSlope(double slope) { WriteSlope(m_box, slope); }
double CFSSlopeEditBarForKeyinRoadSlopes::GetSlope() { return SlopeOf(m_box); }
void CFSSlopeEditBarForKeyinRoadSlopes::SetSecondSlope(double slope) { WriteSlope(m_secondBox, Magnitude(slope)); }
double CFSSlopeEditBarForKeyinRoadSlopes::GetSecondSlope() { return Negated(SlopeOf(m_secondBox)); }

// Only the picture on the button changes; the slopes in the boxes stay until the caller sets them.
void CFSSlopeEditBarForKeyinRoadSlopes::ShowSide(bool isRight) {
  m_sideButton->SetBitmap(isRight ? kRoadBitmapRightSide : kRoadBitmapLeftSide);
  Repaint();
}

CFSSlopeEditBarForKeyinRoadNode::CFSSlopeEditBarForKeyinRoadNode(const CString& caption)
    : CFSModeToolBarWithSlopeEdit(caption, kNodeBoxWidth), m_offsetBox(CString(), kNodeBoxWidth) {
  RemoveAllItems();
  // The slope box goes in as the node's vertical value. The rise and run node bar uses the same
  // layout with a pair of boxes in this place.
  AddNodeItems(*this, m_modeItems, m_offsetBox, [this] { AddItem(&m_box, 0); });
}

CFSSlopeEditBarForKeyinRoadNode::~CFSSlopeEditBarForKeyinRoadNode() { ReleaseBoxes(); }

void CFSSlopeEditBarForKeyinRoadNode::SetEditEnabled(BOOL enable) {
  m_offsetBox.m_enabled = enable ? 1 : 0;
  CFSModeToolBarWithSlopeEdit::SetEditEnabled(enable);
}

BOOL CFSSlopeEditBarForKeyinRoadNode::EndEdit(BOOL accept) {
  // The offset comes first here, in the order of the layout. A refused offset leaves the slope
  // box's edit open.
  return m_offsetBox.EndEdit(accept) && CFSModeToolBarWithSlopeEdit::EndEdit(accept);
}

// ---- rise : run bars ----

CFSModeToolbarWithRiseRunEditsBase::CFSModeToolbarWithRiseRunEditsBase(const CString& caption, CFSEditBox* riseBox,
                                                                       CFSEditBox* runBox)
    : CFSModeToolbarWith2EditBoxes(caption, riseBox, runBox), m_separator(Separator(m_modeItems)) {
  // The rise and run bars start without items, and the derived classes that show the pair place it
  // in the order they need.
  RemoveAllItems();
}

// Gives rise divided by run, so 1 and 4 give 0.25. A box that is not a number, or a run of zero,
// gives the null value, which also keeps the division from failing.
double CFSModeToolbarWithRiseRunEditsBase::RatioOf(CFSEditBox& rise, CFSEditBox& run) {
  double r = 0, n = 0;
  if (!ParseNumber(rise.GetText(), r) || !ParseNumber(run.GetText(), n) || n == 0) return kNullValue;
  return r / n;
}

void CFSModeToolbarWithRiseRunEditsBase::WriteRatio(double value, CFSEditBox& rise, CFSEditBox& run) {
  // Zero is tested first because a later branch divides by the value, and the null value comes
  // before the comparison with 1 so that it is not treated as a ratio. Zero gives 0 : 1 and null
  // gives 1 : ---.
  if (value == 0) {
    rise.SetText(FormatNumberTrimmed(0, 0));
    run.SetText(FormatNumberTrimmed(1, 0));
  } else if (!IsValidValue(value)) {
    rise.SetText(FormatNumberTrimmed(1, 0));
    run.SetText(u"---");
  } else if (value < 1) {
    rise.SetText(FormatNumberTrimmed(1, 0));
    run.SetText(FormatNumberTrimmed(1 / value, 3));
  } else {
    // From 1 upwards the run is fixed at 1, so 2.5 becomes 2.5 : 1 and exactly 1 becomes 1 : 1.
    rise.SetText(FormatNumberTrimmed(value, 3));
    run.SetText(FormatNumberTrimmed(1, 0));
  }
}

double CFSModeToolbarWithRiseRunEditsBase::GetValue() { return RatioOf(*GetRiseBox(), *GetRunBox()); }
void CFSModeToolbarWithRiseRunEditsBase::SetValue(double value) { WriteRatio(value, *GetRiseBox(), *GetRunBox()); }

void CFSModeToolbarWithRiseRunEditsBase::AddPair(bool runFirst, int placement, CFSEditBox& rise, CFSEditBox& run,
                                                 CFSTextItem& separator) {
  // Only the order on the bar changes. Each box keeps its role, so the ratio is read the same way
  // whichever comes first.
  AddItem(runFirst ? &run : &rise, placement);
  AddItem(&separator, placement);
  AddItem(runFirst ? &rise : &run, placement);
}

// The base class is constructed before the members, so it receives the addresses of boxes that are
// not built yet. Its constructor may keep the pointers, but the boxes can be used only after it is
// done.
CFSModeToolbarWithRiseRunEdits::CFSModeToolbarWithRiseRunEdits(const CString& caption, int width)
    : CFSModeToolbarWithRiseRunEditsBase(caption, &m_riseBox, &m_runBox),
      m_riseBox(CString(), width, BYTE{0}, BYTE{1}, BYTE{0}),
      m_runBox(CString(), width, BYTE{0}, BYTE{1}, BYTE{1}) {}

// Derived bars with further boxes call ReleaseBoxes in their own destructors first, so it runs
// again here and must tolerate being repeated.
CFSModeToolbarWithRiseRunEdits::~CFSModeToolbarWithRiseRunEdits() { ReleaseBoxes(); }

CFSModeToolbarWithPositiveRiseRunEdits::CFSModeToolbarWithPositiveRiseRunEdits(const CString& caption, int width)
    : CFSModeToolbarWithRiseRunEditsBase(caption, &m_riseBox, &m_runBox),
      m_riseBox(CString(), width, BYTE{0}, BYTE{1}, BYTE{0}),
      m_runBox(CString(), width, BYTE{0}, BYTE{1}, BYTE{1}) {}

CFSModeToolbarWithPositiveRiseRunEdits::~CFSModeToolbarWithPositiveRiseRunEdits() { ReleaseBoxes(); }

CFSRiseRunEditBarForPointCreation::CFSRiseRunEditBarForPointCreation(bool runFirst, const CString& caption, int width)
    : CFSModeToolbarWithRiseRunEdits(caption, width) {
  AddItem(AddPlainBitmapButton(m_modeItems, kRoadCmdInputMenu), 0);
  AddItem(m_promptItem, 0);
  // The boxes go in only now, when the base class constructor has finished and both are built.
  AddPair(runFirst, 2, m_riseBox, m_runBox, *m_separator);
}

CFSRiseRunEditBarForInsertRoadNode::CFSRiseRunEditBarForInsertRoadNode(bool runFirst, const CString& caption, int width)
    : CFSModeToolbarWithRiseRunEdits(caption, width), m_offsetBox(CString(), kNodeBoxWidth) {
  // The lambda captures by reference, which holds because AddNodeItems calls it before returning.
  AddNodeItems(*this, m_modeItems, m_offsetBox, [&] { AddPair(runFirst, 0, m_riseBox, m_runBox, *m_separator); });
}

// Released here because the offset box is destroyed before the base class destructor gets its
// turn.
CFSRiseRunEditBarForInsertRoadNode::~CFSRiseRunEditBarForInsertRoadNode() { ReleaseBoxes(); }

void CFSRiseRunEditBarForInsertRoadNode::SetEditEnabled(BOOL enable) {
  m_offsetBox.m_enabled = enable ? 1 : 0;
  CFSModeToolbarWithRiseRunEdits::SetEditEnabled(enable);
}

BOOL CFSRiseRunEditBarForInsertRoadNode::EndEdit(BOOL accept) {
  // The edits end in the order offset, then the rise and run pair; the first refusal stops the
  // rest.
  return m_offsetBox.EndEdit(accept) && CFSModeToolbarWithRiseRunEdits::EndEdit(accept);
}

CFSRiseRunEditBarForEditTie::CFSRiseRunEditBarForEditTie(bool runFirst, const CString& caption, int width)
    : CFSModeToolbarWithPositiveRiseRunEdits(caption, width) {
  AddItem(AddPlainBitmapButton(m_modeItems, kRoadCmdInputMenu), 0);
  AddItem(m_promptItem, 0);
  AddPair(runFirst, 2, m_riseBox, m_runBox, *m_separator);
}

// Shows two ratios, each a pair of boxes with its own colon item, since both colons stand on the
// bar at the same time. runFirst applies to both pairs alike.
CFSRiseRunEditBarForKeyinRoadSlopes::CFSRiseRunEditBarForKeyinRoadSlopes(bool runFirst, const CString& caption)
    : CFSModeToolbarWithPositiveRiseRunEdits(caption, kRatioBoxWidth),
      m_riseBox2(CString(), kRatioBoxWidth, BYTE{0}, BYTE{1}, BYTE{0}),
      m_runBox2(CString(), kRatioBoxWidth, BYTE{0}, BYTE{1}, BYTE{1}), m_separator2(Separator(m_modeItems)) {
  AddItem(AddModeBitmapButton(m_modeItems, kBitmapFirstSlope, kRoadCmdIndicator, 0), 0);
  AddPair(runFirst, 0, m_riseBox, m_runBox, *m_separator);
  AddItem(AddModeBitmapButton(m_modeItems, kBitmapSecondSlope, kRoadCmdIndicator, 0), 0);
  AddPair(runFirst, 0, m_riseBox2, m_runBox2, *m_separator2);
  AddItem(AddPlainBitmapButton(m_modeItems, kRoadCmdInputMenu), 0);
  AddItem(AddModeBitmapButton(m_modeItems, kBitmapCopySide, kRoadCmdCopySide, 0), 2);
  m_sideButton = AddModeBitmapButton(m_modeItems, kRoadBitmapRightSide, kRoadCmdSwitchSide, 0);
  AddItem(m_sideButton, 2);
}

CFSRiseRunEditBarForKeyinRoadSlopes::~CFSRiseRunEditBarForKeyinRoadSlopes() { ReleaseBoxes(); }

void CFSRiseRunEditBarForKeyinRoadSlopes::SetEditEnabled(BOOL enable) {
  // The two boxes of the second pair are switched together, so one half of a ratio cannot be open
  // for editing while the other is closed.
  m_riseBox2.m_enabled = m_runBox2.m_enabled = enable ? 1 : 0;
  CFSModeToolbarWithPositiveRiseRunEdits::SetEditEnabled(enable);
}

BOOL CFSRiseRunEditBarForKeyinRoadSlopes::EndEdit(BOOL accept) {
  // The first pair ends before the second, and within the second pair the rise ends before the
  // run. A refusal leaves the later boxes as they are.
  return CFSModeToolbarWithPositiveRiseRunEdits::EndEdit(accept) && m_riseBox2.EndEdit(accept) &&
         m_runBox2.EndEdit(accept);
}

// Follows the same sign rule as the second slope of the slope bar. Setting -0.5 shows 1 : 2, and
// reading gives 0.5 with the sign turned, so -0.5 again.
double CFSRiseRunEditBarForKeyinRoadSlopes::GetSecondValue() { return Negated(RatioOf(m_riseBox2, m_runBox2)); }
void CFSRiseRunEditBarForKeyinRoadSlopes::SetSecondValue(double value) {
  WriteRatio(Magnitude(value), m_riseBox2, m_runBox2);
}

// The ratios in the boxes are not swapped or cleared; only the picture follows the side.
void CFSRiseRunEditBarForKeyinRoadSlopes::ShowSide(bool isRight) {
  m_sideButton->SetBitmap(isRight ? kRoadBitmapRightSide : kRoadBitmapLeftSide);
  Repaint();
}

// ---- road-feature offset bars ----

CFSModeToolBarRoadFeatureHOffsetFixed::CFSModeToolBarRoadFeatureHOffsetFixed(const CString& caption)
    : CFSModeToolbarWithPromptAndEdit(kOffsetBar, caption, &m_offsetBox),
      m_methodButton(AddModeBitmapButton(m_modeItems, kBitmapPlain, kRoadCmdOffsetMethod, 0)),
      m_offsetBox(CString(), kOffsetBoxWidth) {
  // The base class's layout is cleared so that the method button can stand before the prompt. The
  // prompt then gets the offset text and a colon.
  RemoveAllItems();
  AddItem(m_methodButton, 0);
  m_promptItem->SetText(Text(kTextOffset) + u":");
  AddItem(m_promptItem, 0);
  AddItem(&m_offsetBox, 2);
}

CFSModeToolBarRoadFeatureHOffsetFixed::~CFSModeToolBarRoadFeatureHOffsetFixed() { ReleaseBoxes(); }

// This variant has no edit box, only the method button and a text as wide as the screen, so it
// needs no destructor to release boxes.
CFSModeToolBarRoadFeatureHOffsetRandom::CFSModeToolBarRoadFeatureHOffsetRandom()
    : CFSModeToolBar(kOffsetBar),
      m_methodButton(AddModeBitmapButton(m_modeItems, kBitmapPlain, kRoadCmdOffsetMethod, 0)),
      m_text(AddModeTextItem(m_modeItems, LogicalScreenWidth())) {
  m_text->SetText(Text(kTextRandomOffset));
  AddItem(m_methodButton, 0);
  AddItem(m_text, 0);
}

CFSModeToolbarForRoadFeatureOffsetProjectionBase::CFSModeToolbarForRoadFeatureOffsetProjectionBase(int toolbarId)
    : CFSModeToolBar(toolbarId),
      m_methodButton(AddModeBitmapButton(m_modeItems, kBitmapPlain, kRoadCmdProjectionMethod, 0)),
      m_text(AddModeTextItem(m_modeItems, 2 * LogicalScreenWidth() / 3)) {
  // The text takes two thirds of the screen, which leaves the rest for the buttons that derived
  // bars add. Multiplying before dividing keeps the integer result close: a width of 800 gives
  // 533.
  AddBaseItems();
}

// Kept apart from the constructor because ShowThirdButton clears the bar and needs these two items
// back in front.
void CFSModeToolbarForRoadFeatureOffsetProjectionBase::AddBaseItems() {
  AddItem(m_methodButton, 0);
  AddItem(m_text, 0);
}

CFSModeToolbarForRoadFeatureOffsetAdjacentSegmentProjection::
    CFSModeToolbarForRoadFeatureOffsetAdjacentSegmentProjection()
    : CFSModeToolbarForRoadFeatureOffsetProjectionBase(kOffsetBar),
      m_firstButton(AddModeBitmapButton(m_modeItems, kBitmapAdjacentFirst, kRoadCmdFirstSegment, 0)),
      m_secondButton(AddModeBitmapButton(m_modeItems, kBitmapAdjacentSecond, kRoadCmdSecondSegment, 0)) {
  // The text names the first segment from the start, but neither button is inverted here; that
  // waits for the first call to a setter.
  m_text->SetText(Text(kTextFirstSegment));
  AddItem(m_secondButton, 2);
  AddItem(m_firstButton, 2);
}

namespace {

template <class Bar>
void ChooseFirst(Bar& bar, bool chosen) {
  // The text depends on the first button alone: not chosen means the second segment's text. The
  // second button's state is left alone, so a caller switching segments must set both.
  bar.m_text->SetText(Text(chosen ? kTextFirstSegment : kTextSecondSegment));
  bar.m_firstButton->SetInverted(chosen ? TRUE : FALSE);
  if (bar.GetSafeHwnd()) bar.Invalidate(TRUE);
}

template <class Bar>
void ChooseSecond(Bar& bar, bool chosen) {
  // The text is taken from the first button's state and not from the argument. Whichever setter is
  // called last, the text therefore agrees with the first button.
  bar.m_text->SetText(Text(bar.m_firstButton->m_inverted ? kTextFirstSegment : kTextSecondSegment));
  bar.m_secondButton->SetInverted(chosen ? TRUE : FALSE);
  if (bar.GetSafeHwnd()) bar.Invalidate(TRUE);
}

}  // namespace

void CFSModeToolbarForRoadFeatureOffsetAdjacentSegmentProjection::SetFirstSegmentChosen(bool chosen) {
  ChooseFirst(*this, chosen);
}
void CFSModeToolbarForRoadFeatureOffsetAdjacentSegmentProjection::SetSecondSegmentChosen(bool chosen) {
  ChooseSecond(*this, chosen);
}

CFSModeToolbarForRoadFeatureOffsetDualSegmentProjection::CFSModeToolbarForRoadFeatureOffsetDualSegmentProjection()
    : CFSModeToolbarForRoadFeatureOffsetProjectionBase(kOffsetBar),
      m_firstButton(AddModeBitmapButton(m_modeItems, kBitmapDualFirst, kRoadCmdFirstSegment, 0)),
      m_secondButton(AddModeBitmapButton(m_modeItems, kBitmapDualSecond, kRoadCmdSecondSegment, 0)),
      m_thirdButton(AddModeBitmapButton(m_modeItems, kBitmapDualThird, kRoadCmdThirdSegment, 0)) {
  // Unlike the adjacent segment bar, this one starts with the second segment's text.
  m_text->SetText(Text(kTextSecondSegment));
  // The third button already exists in m_modeItems but is not placed; ShowThirdButton does that
  // when it is needed.
  AddItem(m_secondButton, 2);
  AddItem(m_firstButton, 2);
}

void CFSModeToolbarForRoadFeatureOffsetDualSegmentProjection::SetFirstSegmentChosen(bool chosen) {
  ChooseFirst(*this, chosen);
}
void CFSModeToolbarForRoadFeatureOffsetDualSegmentProjection::SetSecondSegmentChosen(bool chosen) {
  ChooseSecond(*this, chosen);
}

void CFSModeToolbarForRoadFeatureOffsetDualSegmentProjection::ShowThirdButton() {
  // A repeated call changes nothing, so the button cannot be placed twice.
  if (ContainsItem(m_thirdButton)) return;
  // The bar is rebuilt because the third button has to come before the other two, and simply
  // adding it would put it after them.
  RemoveAllItems();
  AddBaseItems();
  AddItem(m_thirdButton, 2);
  AddItem(m_secondButton, 2);
  AddItem(m_firstButton, 2);
  if (GetSafeHwnd()) Invalidate(TRUE);
}

void CFSModeToolbarForRoadFeatureOffsetDualSegmentProjection::HideThirdButton() {
  if (!ContainsItem(m_thirdButton)) return;
  // The button is only taken off the bar. The pointer is kept, so ShowThirdButton can place the
  // same item again.
  RemoveItem(m_thirdButton);
  if (GetSafeHwnd()) Invalidate(TRUE);
}

CFSModeToolbarForRoadFeatureOffsetDefineProjectionBase::CFSModeToolbarForRoadFeatureOffsetDefineProjectionBase(
    int toolbarId)
    : CFSModeToolbarForRoadFeatureOffsetProjectionBase(toolbarId),
      m_menuButton(AddPlainBitmapButton(m_modeItems, kRoadCmdInputMenu)) {
  m_text->SetText(Text(kTextDefinedProjection));
  // The input button is placed by this constructor, so it comes before the boxes that the derived
  // bars add with the same placement.
  AddItem(m_menuButton, 2);
}

CFSModeToolbarForRoadFeatureOffsetDefineSlopeProjection::CFSModeToolbarForRoadFeatureOffsetDefineSlopeProjection(
    const CString& caption)
    : CFSModeToolbarForRoadFeatureOffsetDefineProjectionBase(kOffsetBar),
      m_slopeBox(caption, kOffsetBoxWidth, BYTE{1}, BYTE{0}) {
  AddItem(&m_slopeBox, 2);
}

CFSModeToolbarForRoadFeatureOffsetDefineSlopeProjection::~CFSModeToolbarForRoadFeatureOffsetDefineSlopeProjection() {
  // The window goes first and then the item list, which still points at m_slopeBox. Both must
  // happen in this body, since the member is destroyed before the base class destructor runs.
  if (GetSafeHwnd()) DestroyWindow();
  RemoveAllItems();
}

double CFSModeToolbarForRoadFeatureOffsetDefineSlopeProjection::GetValue() { return SlopeOf(m_slopeBox); }
void CFSModeToolbarForRoadFeatureOffsetDefineSlopeProjection::SetValue(double value) { WriteSlope(m_slopeBox, value); }

CFSModeToolbarForRoadFeatureOffsetDefineRiseRunProjection::
    CFSModeToolbarForRoadFeatureOffsetDefineRiseRunProjection(const CString& caption, bool runFirst)
    : CFSModeToolbarForRoadFeatureOffsetDefineProjectionBase(kRatioProjectionBar),
      m_separator(Separator(m_modeItems)),
      m_runBox(caption, kProjectionRatioWidth, BYTE{0}, BYTE{1}, BYTE{1}),
      m_riseBox(CString(), kProjectionRatioWidth, BYTE{0}, BYTE{1}, BYTE{0}) {
  // The caption belongs to the run box even when the rise box is placed first. Both boxes are
  // given to the bar as plain items, with the colon between them.
  AddItem(runFirst ? static_cast<CFSToolbarItem*>(&m_runBox) : &m_riseBox, 2);
  AddItem(m_separator, 2);
  AddItem(runFirst ? static_cast<CFSToolbarItem*>(&m_riseBox) : &m_runBox, 2);
}

CFSModeToolbarForRoadFeatureOffsetDefineRiseRunProjection::
    ~CFSModeToolbarForRoadFeatureOffsetDefineRiseRunProjection() {
  // Taken down in the same order as the slope projection bar: the window, then the list that
  // points at the two member boxes and the colon.
  if (GetSafeHwnd()) DestroyWindow();
  RemoveAllItems();
}

void CFSModeToolbarForRoadFeatureOffsetDefineRiseRunProjection::SetBoxesActive(BOOL active) {
  // Only the flags are set; nothing here repaints the bar.
  m_riseBox.m_enabled = m_runBox.m_enabled = active ? 1 : 0;
}

BOOL CFSModeToolbarForRoadFeatureOffsetDefineRiseRunProjection::EndEdit(BOOL accept) {
  // A refused rise box leaves the run box open.
  return m_riseBox.EndEdit(accept) && m_runBox.EndEdit(accept);
}

double CFSModeToolbarForRoadFeatureOffsetDefineRiseRunProjection::GetValue() {
  // Shares the reading and writing rules of the rise and run bars without deriving from them, so a
  // run of zero gives the null value here too.
  return CFSModeToolbarWithRiseRunEditsBase::RatioOf(m_riseBox, m_runBox);
}

void CFSModeToolbarForRoadFeatureOffsetDefineRiseRunProjection::SetValue(double value) {
  CFSModeToolbarWithRiseRunEditsBase::WriteRatio(value, m_riseBox, m_runBox);
}

// ---- catalogue ----

namespace marvek::road {

namespace {

using marvek::modes::ModeBarArgs;
using marvek::modes::ModeBarEntry;

// Returns the base class pointer, so that every factory in the table has the same result type
// whichever bar it builds.
template <class Bar, class... Args>
std::unique_ptr<CFSModeToolBar> Make(Args&&... args) {
  return std::make_unique<Bar>(std::forward<Args>(args)...);
}

// Each entry holds a class name, a toolbar id and a function that builds the bar. The functions
// pick what they need from the common arguments: flag is isFirst for the tie bar but runFirst for
// the rise and run bars, and several bars ignore the given width in favour of a fixed one. An id
// written here must match the one the bar's constructor passes on.
const ModeBarEntry kRoadBars[] = {
    {"CFSEditBarForTieSelection", kTieSelectionBar,
     [](const ModeBarArgs& a) { return Make<CFSEditBarForTieSelection>(a.caption, a.width, a.flag); }},
    {"CFSSlopeEditBarForPointCreation", 38,
     [](const ModeBarArgs& a) { return Make<CFSSlopeEditBarForPointCreation>(a.caption, a.width); }},
    {"CFSSlopeEditBarForEditTie", 38,
     [](const ModeBarArgs& a) { return Make<CFSSlopeEditBarForEditTie>(a.caption, a.width); }},
    {"CFSSlopeEditBarForKeyinRoadSlopes", 38,
     [](const ModeBarArgs& a) { return Make<CFSSlopeEditBarForKeyinRoadSlopes>(kNodeBoxWidth, a.caption); }},
    {"CFSSlopeEditBarForKeyinRoadNode", 38,
     [](const ModeBarArgs& a) { return Make<CFSSlopeEditBarForKeyinRoadNode>(a.caption); }},
    {"CFSModeToolbarWithRiseRunEdits", 39,
     [](const ModeBarArgs& a) { return Make<CFSModeToolbarWithRiseRunEdits>(a.caption, a.width); }},
    {"CFSModeToolbarWithPositiveRiseRunEdits", 39,
     [](const ModeBarArgs& a) { return Make<CFSModeToolbarWithPositiveRiseRunEdits>(a.caption, a.width); }},
    {"CFSRiseRunEditBarForPointCreation", 39,
     [](const ModeBarArgs& a) { return Make<CFSRiseRunEditBarForPointCreation>(a.flag, a.caption, a.width); }},
    {"CFSRiseRunEditBarForInsertRoadNode", 39,
     [](const ModeBarArgs& a) { return Make<CFSRiseRunEditBarForInsertRoadNode>(a.flag, a.caption, kRatioBoxWidth); }},
    {"CFSRiseRunEditBarForEditTie", 39,
     [](const ModeBarArgs& a) { return Make<CFSRiseRunEditBarForEditTie>(a.flag, a.caption, 45); }},
    {"CFSRiseRunEditBarForKeyinRoadSlopes", 39,
     [](const ModeBarArgs& a) { return Make<CFSRiseRunEditBarForKeyinRoadSlopes>(a.flag, a.caption); }},
    {"CFSModeToolBarRoadFeatureHOffsetFixed", kOffsetBar,
     [](const ModeBarArgs& a) { return Make<CFSModeToolBarRoadFeatureHOffsetFixed>(a.caption); }},
    {"CFSModeToolBarRoadFeatureHOffsetRandom", kOffsetBar,
     [](const ModeBarArgs&) { return Make<CFSModeToolBarRoadFeatureHOffsetRandom>(); }},
    {"CFSModeToolbarForRoadFeatureOffsetAdjacentSegmentProjection", kOffsetBar,
     [](const ModeBarArgs&) { return Make<CFSModeToolbarForRoadFeatureOffsetAdjacentSegmentProjection>(); }},
    {"CFSModeToolbarForRoadFeatureOffsetDualSegmentProjection", kOffsetBar,
     [](const ModeBarArgs&) { return Make<CFSModeToolbarForRoadFeatureOffsetDualSegmentProjection>(); }},
    {"CFSModeToolbarForRoadFeatureOffsetDefineSlopeProjection", kOffsetBar,
     [](const ModeBarArgs& a) { return Make<CFSModeToolbarForRoadFeatureOffsetDefineSlopeProjection>(a.caption); }},
    {"CFSModeToolbarForRoadFeatureOffsetDefineRiseRunProjection", kRatioProjectionBar,
     [](const ModeBarArgs& a) {
       // This constructor takes the caption before the flag, the reverse of the rise and run edit
       // bars above.
       return Make<CFSModeToolbarForRoadFeatureOffsetDefineRiseRunProjection>(a.caption, a.flag);
     }},
};

}  // namespace

// The span refers to the static table and copies nothing, so callers may keep it.
std::span<const ModeBarEntry> RoadEditBarCatalogue() { return kRoadBars; }

// The entries are registered for as long as this object lives. The destructor takes the same table
// out again, so the object must outlast every use of the catalogue that relies on these bars.
RoadBarsInstaller::RoadBarsInstaller() { marvek::modes::AddModeBarEntries(kRoadBars); }
RoadBarsInstaller::~RoadBarsInstaller() { marvek::modes::RemoveModeBarEntries(kRoadBars); }

}  // namespace marvek::road
