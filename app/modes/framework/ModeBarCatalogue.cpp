/*
 * Builds the concrete mode toolbars and makes them by class name. A bar creates its items in
 * m_modeItems, which owns them, and separately puts on the bar those it wants shown, so an item
 * can leave the bar and come back without being rebuilt. Edit boxes are members of their bars
 * instead and are placed in the constructor's body. A catalogue row joins a class name to a maker
 * function: MakeModeBar runs it with the caller's arguments, while RegisterModeBars and
 * AddModeBarEntries put makers into the toolbar registry, where they run with default arguments.
 */
#include "app/modes/framework/ModeBarCatalogue.h"

#include <utility>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/NumberText.h"
#include "app/modes/framework/FixedModeAnswers.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/framework/ModeSelectLineBar.h"
#include "app/modes/map/GlobalMap.h"
#include "app/ui/AppNotify.h"
#include "app/ui/ScreenGeometry.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/SharedResources.h"
#include "app/ui/parse/ValueParsers.h"

using namespace marvek::modes;

namespace {

// Bitmaps of the buttons.
constexpr UINT kBitmapPlain = 14385;
constexpr UINT kBitmapHeight = 20542;
constexpr UINT kBitmapSiteSetup = 14329;
constexpr UINT kBitmapWorkModeMeasure = 14328;
constexpr UINT kBitmapWorkModeCheckPlane = 14333;
constexpr UINT kBitmapWorkModeNavigate = 14334;
constexpr UINT kBitmapSettings = 14327;
constexpr UINT kBitmapList = 14337;
constexpr UINT kBitmapPick = 20578;
constexpr UINT kBitmapLineResults = 20717;
constexpr UINT kBitmapStakeLine = 14176;
constexpr UINT kBitmapVerticalFirst = 20725;
constexpr UINT kBitmapVerticalSecond = 20724;
constexpr UINT kBitmapKeyinPrevious = 14428;
constexpr UINT kBitmapKeyinInsert = 20722;
constexpr UINT kBitmapKeyinDelete = 20723;

// Commands the bars' buttons post.
constexpr UINT kCmdSelectFromList = 20494;
constexpr UINT kCmdPick = 20493;
constexpr UINT kCmdLineResults = 20498;
constexpr UINT kCmdShowList = 17186;
constexpr UINT kCmdLastLine = 12931;
constexpr UINT kCmdStakeLine = 17746;
constexpr UINT kCmdIndicatorButton = kCmdIndicator;  // marks a box; neither flashes nor posts
constexpr UINT kCmdKeyinPrevious = 17185;
constexpr UINT kCmdKeyinInsert = 24579;
constexpr UINT kCmdKeyinDelete = 24580;

// Texts.
constexpr UINT kTextTurn = 6012;
constexpr UINT kTextName = 5681;
constexpr UINT kTextFirstValue = 6433;
constexpr UINT kTextSecondValue = 6434;
constexpr UINT kTextSelectPoint = 7315;
constexpr UINT kTextSelectRoad = 6643;
constexpr UINT kTextLineResultsMenu = 7318;
constexpr UINT kTextLineResults = 7319;
constexpr UINT kTextBreakLine = 6332;
constexpr UINT kTextSurfaceLine = 5655;
constexpr UINT kTextInterval = 7321;
constexpr UINT kTextIntervalSide = 7322;
constexpr UINT kTextOffsetPointMode = 7324;
constexpr UINT kTextDeflection = 7325;
constexpr UINT kTextDirection = 7326;
constexpr UINT kTextNodeCode = 15385;
constexpr UINT kTextLabelFormat = 5613;  // "%s: %s"
constexpr UINT kTextVolumeEditLevel2 = 6610;
constexpr UINT kTextVolumeEditOther = 7252;
constexpr UINT kText2DPoints = 5571;
constexpr UINT kText2DPointsValue = 7320;
constexpr UINT kTextNoTie = 42;
constexpr UINT kTextOriginal = 39;
constexpr UINT kTextCut = 12007;
constexpr UINT kTextFill = 12008;
constexpr UINT kTextRoadSurfaceElevation = 15384;

constexpr int kNextButtonWidth = 64;  // "Turn" and its frame, beside the title on 320 pixels
constexpr int kStationValueWidth = 115;
constexpr int kPaneTextWidth = 90;
constexpr int kNodeCodeWidth = 137;
constexpr int kBarEditWidth = 110;
constexpr int kTextItemFont = 10;  // the shared normal font of the bars
constexpr int kDeviceTotalStation = 1;

// The volume-edit maker reads this when it builds its bar, so a new level changes the caption of
// bars made later and leaves an existing bar as it is.
int g_userInterfaceLevel = 2;

CString Text(UINT id) { return LoadResString(id); }

// The item is created in `items` but is not on a bar yet; the caller still has to pass it to
// AddItem with a placement.
CFSTextItem* FittedText(ModeItems& items, int width, const CString& text = CString(), bool right = false) {
  CFSTextItem* item = AddModeTextItem(items, width);
  item->m_autoFit = TRUE;
  item->m_rightAlign = right ? TRUE : FALSE;
  item->m_text = text;
  return item;
}

// Does nothing before the window exists, so constructors may call it. The layout comes first
// because the redraw has to use the new positions.
void Repaint(CFSToolbar& bar) {
  if (!bar.GetSafeHwnd()) return;
  bar.Layout();
  bar.Invalidate(TRUE);
}

// The test lets callers name an item that may be absent. The item itself lives on with its owner
// and can be added again.
void Remove(CFSToolbar& bar, CFSToolbarItem* item) {
  if (item && bar.ContainsItem(item)) bar.RemoveItem(item);
}

int Third() { return LogicalScreenWidth() / 3; }
// Multiplying before dividing keeps the rounding small: a width of 320 gives 213, where twice
// Third() would give 212.
int TwoThirds() { return 2 * LogicalScreenWidth() / 3; }

}  // namespace

// ---- title and height bars ----

CFSModeStakeoutPtTitleBar::CFSModeStakeoutPtTitleBar() : CFSModeHeightBar(kToolbarId) {
  // The button is made for either device type, but only UpdateForDevice puts it on the bar. It
  // must exist before that call, which tests whether the bar holds it.
  m_modeItems.push_back(std::make_unique<CFSModeTextButtonItem>(Text(kTextTurn)));
  m_nextButton = static_cast<CFSModeTextButtonItem*>(m_modeItems.back().get());
  m_nextButton->m_font = m_nextButton->m_baseFont = marvek::ui::AppFont(kTextItemFont);
  m_nextButton->m_buttonWidth = kNextButtonWidth;
  UpdateForDevice();
}

void CFSModeStakeoutPtTitleBar::UpdateForDevice() {
  const bool totalStation = gAllSites.General.LastUsedDeviceType == kDeviceTotalStation;
  // Whether the button is on the bar serves as the record of the last device type, so a call
  // without a change ends here. The double negation turns the BOOL into a bool for the comparison.
  // On a screen 320 wide, a change to a total station narrows the title to 106 and a change away
  // from it widens the title to 213.
  if (totalStation == !!ContainsItem(m_nextButton)) return;
  // With the Turn button the title gives up a third of the bar, so that the height button keeps
  // room for its value.
  if (totalStation) {
    m_titleItem->m_width = LogicalScreenWidth() / 3;
    AddItem(m_nextButton, 2);
  } else {
    m_titleItem->m_width = 2 * LogicalScreenWidth() / 3;
    RemoveItem(m_nextButton);
  }
  Repaint(*this);
}

CFSModeStakeoutLineTitleBar::CFSModeStakeoutLineTitleBar() : CFSModeHeightBar(kToolbarId) {
  // The station value takes the place of the title. The title item is only taken off the bar.
  RemoveItem(m_titleItem);
  m_modeItems.push_back(std::make_unique<CFSValueItem>(CString(), kStationValueWidth));
  m_valueItem = static_cast<CFSValueItem*>(m_modeItems.back().get());
  AddItem(m_valueItem, 1);
  m_button = AddModeBitmapButton(m_modeItems, kBitmapStakeLine, kCmdStakeLine, 0);
  AddItem(m_button, 2);
}

void CFSModeStakeoutLineTitleBar::SetButtonBitmap(UINT bitmapId) {
  m_button->SetBitmap(bitmapId);
  Repaint(*this);
}

void CFSModeStakeoutLineTitleBar::ShowStation(const CStationBoxAlignment* alignment, double station) {
  // Without an alignment there is nothing to format the station with, so the value is emptied
  // rather than left showing an old station.
  if (!alignment) {
    ClearValue();
    return;
  }
  m_valueItem->SetValue(alignment->FormatStation(station).GetString());
}

void CFSModeStakeoutLineTitleBar::ClearValue() { m_valueItem->SetValue(u""); }

// ---- basic-mode field bars ----

CFSModeToolBarForBasicField::CFSModeToolBarForBasicField(int toolbarId, UINT workModeBitmapId)
    : CFSModeToolBar(toolbarId),
      m_heightButton(AddModeHeightButton(m_modeItems, kBitmapHeight)),
      m_siteSetupButton(nullptr),
      m_workModeButton(nullptr),
      m_settingsButton(nullptr) {
  // Items at placement 0 stand from left to right in the order they are added: the height button,
  // a gap of 20, then site setup, work mode and settings with gaps of 5 between them. The last
  // three post the same mode code and differ only in the number given with it: 8194, 8193 and
  // 8195.
  AddItem(m_heightButton, 0);
  AddItem(AddModeBlankItem(m_modeItems, 20), 0);
  m_siteSetupButton = AddModeBitmapButton(m_modeItems, kBitmapSiteSetup, kModeCodeOpenModeMenu, 8194);
  AddItem(m_siteSetupButton, 0);
  AddItem(AddModeBlankItem(m_modeItems, 5), 0);
  m_workModeButton = AddModeBitmapButton(m_modeItems, workModeBitmapId, kModeCodeOpenModeMenu, 8193);
  AddItem(m_workModeButton, 0);
  AddItem(AddModeBlankItem(m_modeItems, 5), 0);
  m_settingsButton = AddModeBitmapButton(m_modeItems, kBitmapSettings, kModeCodeOpenModeMenu, 8195);
  AddItem(m_settingsButton, 0);
}

CFSModeToolBarForBasicField::~CFSModeToolBarForBasicField() {
  // The window has to go while this class's part of the object still exists, so that OnDestroy
  // below runs and unregisters the bar. Left to a base destructor, the notification list would
  // keep a pointer to a bar that is gone.
  if (GetSafeHwnd()) DestroyWindow();
}

int CFSModeToolBarForBasicField::OnCreate(CREATESTRUCT* cs) {
  if (CFSModeToolBar::OnCreate(cs) == -1) return -1;
  // Registered only after the base has created the window, so a failed creation leaves nothing to
  // undo. OnDestroy must pass the same function and the same pointer to take the entry off again.
  marvek::ui::RegisterNotify(&CFSModeToolBarForBasicField::Notify, this);
  // A height changed before the registration was not notified to this bar, so it is read once
  // here.
  RefreshHeightButton();
  return 0;
}

void CFSModeToolBarForBasicField::OnDestroy() {
  marvek::ui::UnregisterNotify(&CFSModeToolBarForBasicField::Notify, this);
  CFSModeToolBar::OnDestroy();
}

void CFSModeToolBarForBasicField::Notify(unsigned event, void* data, void* context) {
  (void)data;
  // The context is the `this` that OnCreate registered, a pointer of exactly this class, so the
  // cast also holds for the bars derived from it. Other events are ignored.
  if (event == marvek::ui::kAppEventHeightChanged)
    static_cast<CFSModeToolBarForBasicField*>(context)->RefreshHeightButton();
}

void CFSModeToolBarForBasicField::RefreshHeightButton() {
  ShowCurrentAntennaHeight(*m_heightButton);
  Repaint(*this);
}

CFSModeToolBarForBasicCheckPlane::CFSModeToolBarForBasicCheckPlane()
    : CFSModeToolBarForBasicField(0, kBitmapWorkModeCheckPlane) {}

CFSModeToolBarForBasicMeasure::CFSModeToolBarForBasicMeasure() : CFSModeToolBarForBasicField(1, kBitmapWorkModeMeasure) {}

// The items are made in the bar's list, but neither the name nor the pane is put on the bar yet;
// the first Show call does that. The display is built while the derived bar is still under
// construction, so it may use only what the bar's base part already has, here m_modeItems.
CFSModeTwoValuesDisplay::CFSModeTwoValuesDisplay(CFSModeToolBar& bar, int nameWidth, bool nameRightAligned)
    : m_nameItem(FittedText(bar.m_modeItems, nameWidth, CString(), nameRightAligned)),
      m_firstValue(AddModeTextItem(bar.m_modeItems, kPaneTextWidth)),
      m_secondValue(AddModeTextItem(bar.m_modeItems, kPaneTextWidth)),
      m_pane(AddModeVerticalPane(bar.m_modeItems)),
      m_bar(bar) {
  m_pane->AddChild(m_firstValue);
  m_pane->AddChild(m_secondValue);
}

void CFSModeTwoValuesDisplay::ShowName(const CString& name) {
  // The name and the pane take turns in one place: each Show function removes the other's item
  // before adding its own. An empty name still puts the name item on the bar, with no text.
  Remove(m_bar, m_pane);
  CString text;
  if (!name.IsEmpty()) text.Format(LoadResString(kTextName), name);
  m_nameItem->SetText(text);
  // Without this test a second name in a row would add the same item again.
  if (!m_bar.ContainsItem(m_nameItem)) m_bar.AddItem(m_nameItem, 2);
  Repaint();
}

void CFSModeTwoValuesDisplay::ShowTwoValues(double first, double second) {
  Remove(m_bar, m_nameItem);
  const CString format = marvek::ui::PreloadedText(kTextLabelFormat);
  CString line;
  // The format joins a label and a number, so a label `N` and a value shown as `12.5` would give
  // `N: 12.5`. The line is reused for the second value, after SetText has been given the first.
  line.Format(format, Text(kTextFirstValue), FormatCoordinate(first));
  m_firstValue->SetText(line);
  line.Format(format, Text(kTextSecondValue), FormatCoordinate(second));
  m_secondValue->SetText(line);
  if (!m_bar.ContainsItem(m_pane)) m_bar.AddItem(m_pane, 2);
  Repaint();
}

void CFSModeTwoValuesDisplay::Repaint() { ::Repaint(m_bar); }

CFSModeToolBarForBasicNavigate::CFSModeToolBarForBasicNavigate()
    : CFSModeToolBarForBasicField(kToolbarId, kBitmapWorkModeNavigate), m_display(*this, Third(), true) {}

// ---- select bars ----

CFSModeToolBarForSelectPoint::CFSModeToolBarForSelectPoint()
    : CFSModeToolBar(kToolbarId),
      m_captionItem(FittedText(m_modeItems, TwoThirds(), Text(kTextSelectPoint))),
      m_listButton(AddModeBitmapButton(m_modeItems, kBitmapList, kCmdSelectFromList, 0)),
      m_pickButton(AddModeBitmapButton(m_modeItems, kBitmapPick, kCmdPick, 0)),
      m_firstBlank(AddModeBlankItem(m_modeItems, 3)),
      m_secondBlank(AddModeBlankItem(m_modeItems, 3)),
      m_display(*this, 5 * LogicalScreenWidth() / 12, true) {
  // Placement 2 fills from the right edge, so the list button is outermost, then a gap of 3, the
  // pick button and another gap. The display's name or values are added later and so stand to the
  // left of these. On a screen 320 wide the name gets 5 * 320 / 12 = 133.
  AddItem(m_captionItem, 0);
  AddItem(m_listButton, 2);
  AddItem(m_firstBlank, 2);
  AddItem(m_pickButton, 2);
  AddItem(m_secondBlank, 2);
}

void CFSModeToolBarForSelectPoint::SetCaption(const CString& text) {
  m_captionItem->SetText(text);
  Repaint(*this);
}

void CFSModeToolBarForSelectPoint::HideListButtons() {
  // A second call ends here. The blank leaves together with the button, so that the pick button
  // moves up to the right edge without a gap.
  if (!ContainsItem(m_listButton)) return;
  RemoveItem(m_listButton);
  Remove(*this, m_firstBlank);
  Repaint(*this);
}

CFSModeToolBarForSelectRoad::CFSModeToolBarForSelectRoad()
    : CFSModeToolBar(kToolbarId),
      m_captionItem(FittedText(m_modeItems, TwoThirds(), Text(kTextSelectRoad))),
      m_pickButton(AddModeBitmapButton(m_modeItems, kBitmapPick, kCmdPick, 0)),
      m_roadItem(FittedText(m_modeItems, Third(), CString(), true)) {
  // The road text is added last and so stands left of the pick button, with the gap of 3 between
  // them.
  AddItem(m_captionItem, 0);
  AddItem(m_pickButton, 2);
  AddItem(AddModeBlankItem(m_modeItems, 3), 2);
  AddItem(m_roadItem, 2);
}

void CFSModeToolBarForSelectRoad::SetRoadText(const CString& text) {
  m_roadItem->SetText(text);
  Repaint(*this);
}

CFSModeToolBarForTempLineResults::CFSModeToolBarForTempLineResults(bool withMenu)
    : CFSModeToolBar(kToolbarId), m_textItem(FittedText(m_modeItems, TwoThirds())) {
  // The form with a menu returns before m_lastButton is made, which is why ShowLastButton tests
  // that pointer first.
  if (withMenu) {
    AddItem(AddModeBitmapButton(m_modeItems, kBitmapPlain, kModeCodeOpenModeMenu, 0), 0);
    m_textItem->m_text = Text(kTextLineResultsMenu);
    AddItem(m_textItem, 0);
    AddItem(AddModeBitmapButton(m_modeItems, kBitmapList, kCmdShowList, 0), 2);
    return;
  }
  m_textItem->m_text = Text(kTextLineResults);
  AddItem(m_textItem, 0);
  AddItem(AddModeBitmapButton(m_modeItems, kBitmapLineResults, kCmdLineResults, 0), 2);
  AddItem(AddModeBitmapButton(m_modeItems, kBitmapList, kCmdShowList, 0), 2);
  m_lastButton = AddModeBitmapButton(m_modeItems, kBitmapPick, kCmdLastLine, 0);
  AddItem(m_lastButton, 2);
}

// The button was the last right-placed item the constructor added, so taking it off and adding it
// again brings it back to the same place, at the left end of the right group.
void CFSModeToolBarForTempLineResults::ShowLastButton(bool show) {
  if (!m_lastButton || show == !!ContainsItem(m_lastButton)) return;
  if (show)
    AddItem(m_lastButton, 2);
  else
    RemoveItem(m_lastButton);
  Repaint(*this);
}

// Kind 8, which the row of the define-break-line mode carries in the fixed answers, gets the
// break-line text. Any other kind gets the surface-line text, 0 included.
CFSModeToolBarForSurfaceLine::CFSModeToolBarForSurfaceLine(int lineKind)
    : CFSModeToolBar(kToolbarId),
      m_textItem(FittedText(m_modeItems, LogicalScreenWidth(), Text(lineKind == 8 ? kTextBreakLine : kTextSurfaceLine))) {
  AddItem(m_textItem, 0);
}

// ---- prompt-and-edit bars ----

CFSModeToolBarWithHOffsetEdit::CFSModeToolBarWithHOffsetEdit(const CString& prompt, int width)
    : CFSModeToolBarWithBox<CFSHorizOffsetEditBox>(kToolbarId, prompt, CString(), width) {
  PlaceEditBoxes();
}

// The side text is kept as the box's error text, so setting either one replaces the other.
void CFSModeToolBarWithHOffsetEdit::SetSideText(const CString& text) { m_box.SetErrorText(text); }

CFSModeToolBarForOffsetPoints::CFSModeToolBarForOffsetPoints()
    : CFSModeToolBarWithHOffsetEdit(Text(kTextInterval), kBarEditWidth),
      m_menuButton(AddModeBitmapButton(m_modeItems, kBitmapPlain, kModeCodeOpenModeMenu, 0)) {
  SetSideText(Text(kTextIntervalSide));
  // The base constructor has already placed the box. This call empties the bar and fills it again
  // with the menu button in front, which is why the button has to be made in the initialiser list.
  SetPointMode(false);
}

void CFSModeToolBarForOffsetPoints::SetPointMode(bool pointMode) {
  m_pointMode = pointMode;
  // Items at one placement stand in the order they are added, so the bar is rebuilt from empty for
  // both modes; the menu button and the prompt always come back, the box only outside point mode.
  RemoveAllItems();
  AddItem(m_menuButton, 0);
  AddItem(m_promptItem, 0);
  CString prompt;
  if (!pointMode) {
    AddItem(&m_box, 2);
    m_box.m_enabled = 1;
    // The empty second part leaves only the label and its colon: a text `Abc` becomes `Abc: `.
    prompt.Format(marvek::ui::PreloadedText(kTextLabelFormat), Text(kTextInterval), CString());
  } else {
    // An edit still open is ended without accepting its text before the box is disabled, since the
    // box is no longer on the bar to be finished by the operator.
    m_box.EndEdit(FALSE);
    m_box.m_enabled = 0;
    prompt = Text(kTextOffsetPointMode);
  }
  m_promptItem->SetText(prompt);
  Repaint();
}

CFSModeToolBarForDownOutPoint::CFSModeToolBarForDownOutPoint(const CString& prompt)
    : CFSModeToolBarWithHOffsetEdit(prompt, kBarEditWidth) {}

CFSModeToolBarForPointCreationVOffset::CFSModeToolBarForPointCreationVOffset(const CString& prompt, int width)
    : CFSModeToolBarWithBox<CFSVertOffsetEditBox>(kToolbarId, prompt, CString(), width),
      m_plainButton(AddPlainBitmapButton(m_modeItems, kModeCodeCaptionButton)) {
  // The plain button, the prompt, the box.
  RemoveAllItems();
  // The button has to be added before the prompt to stand left of it, which is why the bar was
  // emptied first.
  AddItem(m_plainButton, 0);
  AddItem(m_promptItem, 0);
  PlaceEditBoxes();
}

CFSModeToolBarWithSlopeEdit::CFSModeToolBarWithSlopeEdit(const CString& prompt, int width)
    : CFSModeToolBarWithBox<CFSSlopeEditBox>(kToolbarId, prompt, CString(), width, BYTE{1}, BYTE{0}) {
  PlaceEditBoxes();
}

CFSModeToolBarWithPositiveSlopeEdit::CFSModeToolBarWithPositiveSlopeEdit(const CString& prompt, int width)
    : CFSModeToolBarWithBox<CFSPositiveSlopeEditBox>(kToolbarId, prompt, CString(), width, BYTE{1}, BYTE{0}) {
  PlaceEditBoxes();
}

CFSVDistEditBarForKeyinRoad::CFSVDistEditBarForKeyinRoad(int width)
    : CFSModeToolBarWithBox<CFSVertOffsetEditBox>(kToolbarId, CString(), CString(), width),
      m_horizontalBox(CString(), width) {
  // Called in a constructor, this reaches the override of this class and no further derived one.
  // It must stay in the body, because the override puts m_horizontalBox on the bar and that box is
  // built after the base class.
  PlaceEditBoxes();
}

// m_horizontalBox is destroyed right after this body and before the base class, so the bar has to
// let go of it here.
CFSVDistEditBarForKeyinRoad::~CFSVDistEditBarForKeyinRoad() { ReleaseBoxes(); }

void CFSVDistEditBarForKeyinRoad::PlaceEditBoxes() {
  // Left to right: the horizontal box and the vertical box, each after the picture that marks it,
  // the plain button; at the right the three key-in buttons.
  RemoveAllItems();
  // The picture buttons are made anew in m_modeItems at each call, so this is meant to run once
  // for a bar; another call would leave the earlier buttons in the list, unused until the bar
  // goes. The prompt is not put back after the bar is emptied.
  AddItem(AddModeBitmapButton(m_modeItems, kBitmapVerticalFirst, kCmdIndicatorButton, 0), 0);
  AddItem(&m_horizontalBox, 0);
  AddItem(AddModeBitmapButton(m_modeItems, kBitmapVerticalSecond, kCmdIndicatorButton, 0), 0);
  AddItem(&m_box, 0);
  AddItem(AddPlainBitmapButton(m_modeItems, kModeCodeCaptionButton), 0);
  // Right-placed items run from the right edge leftwards.
  AddItem(AddModeBitmapButton(m_modeItems, kBitmapKeyinDelete, kCmdKeyinDelete, 0), 2);
  // Added in the order delete, insert, previous, the three read previous, insert, delete from left
  // to right.
  AddItem(AddModeBitmapButton(m_modeItems, kBitmapKeyinInsert, kCmdKeyinInsert, 0), 2);
  AddItem(AddModeBitmapButton(m_modeItems, kBitmapKeyinPrevious, kCmdKeyinPrevious, 0), 2);
}

void CFSVDistEditBarForKeyinRoad::SetEditEnabled(BOOL enable) {
  // The base class knows only m_box, so the second box is switched here and the two stay enabled
  // or disabled together.
  m_horizontalBox.m_enabled = enable ? 1 : 0;
  CFSModeToolBarWithBox<CFSVertOffsetEditBox>::SetEditEnabled(enable);
}

// The id is a parameter because one azimuth box serves several bars: the deflection bar passes 30
// and the direction bar 31.
CFSModeToolBarWithAzimuthEdit::CFSModeToolBarWithAzimuthEdit(int toolbarId, const CString& prompt, int width)
    : CFSModeToolBarWithBox<CFSAzimuthEditBox>(toolbarId, prompt, CString(), width) {
  PlaceEditBoxes();
}

CFSModeToolBarForDeflectionFromLine::CFSModeToolBarForDeflectionFromLine()
    : CFSModeToolBarWithAzimuthEdit(30, Text(kTextDeflection), kBarEditWidth) {}

CFSModeToolBarForPointInDirection::CFSModeToolBarForPointInDirection()
    : CFSModeToolBarWithAzimuthEdit(31, Text(kTextDirection), kBarEditWidth) {}

CFSModeToolBarForBasicSelectLineWithLineEdit::CFSModeToolBarForBasicSelectLineWithLineEdit()
    : CFSModeToolBarWithBox<CFSAlignEditBox>(kToolbarId, CString()) {
  PlaceEditBoxes();
}

void CFSModeToolBarForBasicSelectLineWithLineEdit::PlaceEditBoxes() {
  // The same three buttons, in the same order and with the same commands, as on the line results
  // bar without a menu. The box is added last and so stands to their left.
  AddItem(AddModeBitmapButton(m_modeItems, kBitmapLineResults, kCmdLineResults, 0), 2);
  AddItem(AddModeBitmapButton(m_modeItems, kBitmapList, kCmdShowList, 0), 2);
  AddItem(AddModeBitmapButton(m_modeItems, kBitmapPick, kCmdLastLine, 0), 2);
  AddItem(&m_box, 2);
}

CFSModeToolBarForNodeCode::CFSModeToolBarForNodeCode()
    : CFSModeToolBarWithBox<CFSNodeCodeEditBox>(kToolbarId, Text(kTextNodeCode), CString(), kNodeCodeWidth),
      m_menuButton(AddModeBitmapButton(m_modeItems, kBitmapPlain, kModeCodeOpenModeMenu, 0)) {
  // The override below adds m_menuButton, so the button is made in the initialiser list, before
  // this call.
  PlaceEditBoxes();
}

void CFSModeToolBarForNodeCode::PlaceEditBoxes() {
  // Right-placed items run from the right edge leftwards: the button stands before the box.
  AddItem(&m_box, 2);
  AddItem(m_menuButton, 2);
}

// ---- value operations ----

void SetBarSlopeText(CFSModeToolbarWithPromptAndEdit& bar, double slope) {
  constexpr int kPercent = 1;
  bar.SetEditText(FormatSlope(slope, kPercent));
}

double GetBarSlopeValue(CFSModeToolbarWithPromptAndEdit& bar) {
  double grade = 0.0;
  BYTE fromPoints = 0;
  // The text may be a grade or a pair of points. Which of the two it was is not passed on, and
  // text that cannot be read gives kNullValue, so callers must test for that before calculating
  // with the result.
  if (!ParseGradeOrPointPair(bar.GetToolbarEditText(), grade, fromPoints)) return kNullValue;
  return grade;
}

// A location with both coordinates null stands for having no target.
void ClearMapTargetPosition() { GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue)); }

// ---- the catalogue ----

namespace {

using Bar = std::unique_ptr<CFSModeToolBar>;

// Returning the base pointer type gives the lambdas in the table the same return type as the
// caption functions. With std::make_unique their type would differ from class to class.
template <typename T, typename... Args>
Bar Make(Args&&... args) {
  return std::make_unique<T>(std::forward<Args>(args)...);
}

Bar Caption(int id, const CString& caption, bool withButton) {
  return std::make_unique<CFSModeToolBarForCaptionOnlyBase>(id, caption, withButton);
}

// A caption bar with a fixed caption text.
template <int Id, UINT TextId>
Bar FixedCaption(const ModeBarArgs&) {
  // The text is loaded when a bar is made. The table holds only its number, so the string
  // resources need not be ready when the table is initialised.
  return Caption(Id, Text(TextId), false);
}

// A caption bar whose caption the mode gives.
template <int Id>
Bar GivenCaption(const ModeBarArgs& args) {
  // The mode's flag decides here whether the caption has a button.
  return Caption(Id, args.caption, args.flag);
}

// A caption bar with a second text item at the right-most group.
Bar CaptionWithValue(int id, const CString& caption, bool withButton, const CString& value) {
  Bar bar = Caption(id, caption, withButton);
  // The item is made in the new bar's own list and so lives as long as the bar, although this
  // function keeps no pointer to it.
  CFSTextItem* item = FittedText(bar->m_modeItems, kBarEditWidth, value);
  bar->AddItem(item, 3);
  return bar;
}

// The tie captions: the format with "Cut" when the mode's flag is set, else "Fill".
Bar TieCaption(UINT formatId, const ModeBarArgs& args) {
  CString caption;
  // The flag only chooses the word put into the format; the button is there either way, unlike on
  // the bars made by GivenCaption.
  caption.Format(LoadResString(formatId), Text(args.flag ? kTextCut : kTextFill));
  return Caption(43, caption, true);
}

template <int Id>
Bar HeightBar(const ModeBarArgs&) {
  return std::make_unique<CFSModeHeightBar>(Id);
}

// Two plain horizontal offset boxes for the registry's instance of the two-box bar.
class CFSTwoOffsetBoxesBar : public CFSModeToolbarWith2EditBoxes {
 public:
  // The base class is built before the two boxes and gets the addresses of objects that do not
  // exist yet. It may only store them, and the boxes are placed in the body, when both are
  // complete.
  explicit CFSTwoOffsetBoxesBar(const CString& prompt)
      : CFSModeToolbarWith2EditBoxes(prompt, &m_first, &m_second),
        m_first(CString(), kBarEditWidth),
        m_second(CString(), SecondBoxWidth()) {
    PlaceEditBoxes();
  }
  // The boxes are destroyed before the base class, so they are taken off the bar first.
  ~CFSTwoOffsetBoxesBar() override { ReleaseBoxes(); }

  CFSHorizOffsetEditBox m_first;
  CFSHorizOffsetEditBox m_second;
};

// The class name is the key, as ids repeat: 6, 37, 38 and 43 each stand in more than one row. A
// maker does not read its row's id but has its own, as in FixedCaption<8, 5163>, so both must
// change together. The azimuth row has -1 because its id comes from the arguments.
const ModeBarEntry kCatalogue[] = {
    // title and height bars
    {"CFSModeStakeoutSurfaceTitleBar", 50, &HeightBar<50>},
    {"CFSModeStakeoutPlaneTitleBar", 55, &HeightBar<55>},
    {"CFSModeStakeoutPtTitleBar", 51, [](const ModeBarArgs&) { return Make<CFSModeStakeoutPtTitleBar>(); }},
    {"CFSModeStakeoutLineTitleBar", 52, [](const ModeBarArgs&) { return Make<CFSModeStakeoutLineTitleBar>(); }},
    // basic-mode field bars
    {"CFSModeToolBarForBasicCheckPlane", 0, [](const ModeBarArgs&) { return Make<CFSModeToolBarForBasicCheckPlane>(); }},
    {"CFSModeToolBarForBasicMeasure", 1, [](const ModeBarArgs&) { return Make<CFSModeToolBarForBasicMeasure>(); }},
    {"CFSModeToolBarForBasicNavigate", 2, [](const ModeBarArgs&) { return Make<CFSModeToolBarForBasicNavigate>(); }},
    // select bars
    {"CFSModeToolBarForSelectPoint", 3, [](const ModeBarArgs&) { return Make<CFSModeToolBarForSelectPoint>(); }},
    {"CFSModeToolBarForSelectRoad", 5, [](const ModeBarArgs&) { return Make<CFSModeToolBarForSelectRoad>(); }},
    {"CFSModeToolBarForTempLineResults", 33,
     [](const ModeBarArgs& a) { return Make<CFSModeToolBarForTempLineResults>(a.flag); }},
    {"CFSModeToolBarForSurfaceLine", 6,
     [](const ModeBarArgs& a) { return Make<CFSModeToolBarForSurfaceLine>(a.lineKind); }},
    // caption-only bars
    {"CFSModeToolBarForComputeVolume", 6, &FixedCaption<6, 5090>},
    {"CFSModeToolBarForVolumeEdit", 7,
     [](const ModeBarArgs&) {
       // The level is compared with 2, its starting value; any other level gives the other text.
       return Caption(7, Text(ModeUserInterfaceLevel() == 2 ? kTextVolumeEditLevel2 : kTextVolumeEditOther), false);
     }},
    {"CFSModeToolBarForGenerateContours", 8, &FixedCaption<8, 5163>},
    {"CFSModeToolBarFor3DViewer", 9, &FixedCaption<9, 5690>},
    {"CFSModeToolBarForDeletePoints", 10, &FixedCaption<10, 5372>},
    {"CFSModeToolBarForDeleteLines", 11, &FixedCaption<11, 5305>},
    {"CFSModeToolBarForComputeInitial", 12, &FixedCaption<12, 7252>},
    {"CFSModeToolBarForComputeDistance", 13, &FixedCaption<13, 5288>},
    {"CFSModeToolBarForComputeTotalDistance", 14, &FixedCaption<14, 7327>},
    {"CFSModeToolBarForComputeAngle", 15, &FixedCaption<15, 5287>},
    {"CFSModeToolBarForComputeArea", 16, &FixedCaption<16, 5289>},
    {"CFSModeToolBarForComputeDownAndOut", 17, &FixedCaption<17, 7323>},
    {"CFSModeToolBarForComputeVolumeBetweenSurfaces", 18, &FixedCaption<18, 7216>},
    {"CFSModeToolBarForComputeVolumeOfAreaThickness", 19, &FixedCaption<19, 7226>},
    {"CFSModeToolBarForInitialPointCreation", 20, &GivenCaption<20>},
    {"CFSModeToolBarForFreePointPick", 21, &GivenCaption<21>},
    {"CFSModeToolBarForEndPointsLineArc", 22, &GivenCaption<22>},
    {"CFSModeToolBarForMidPointsLineArc", 23, &GivenCaption<23>},
    {"CFSModeToolBarForCreateRadius", 24, &GivenCaption<24>},
    {"CFSModeToolBarForSelectTempLine", 25, [](const ModeBarArgs&) { return Caption(25, CString(), false); }},
    {"CFSModeToolBarForStartEndPt", 27, &GivenCaption<27>},
    {"CFSModeToolBarForSubdivideLine", 28, &GivenCaption<28>},
    {"CFSModeToolBarForIntersectLines", 29, &GivenCaption<29>},
    {"CFSModeToolBarForSelectRoadforOffset", 32, &FixedCaption<32, 7317>},
    {"CFSModeToolBarForPCDeletePoints", 34, &GivenCaption<34>},
    {"CFSModeToolBar2DPoints", 41,
     [](const ModeBarArgs& a) { return CaptionWithValue(41, Text(kText2DPoints) + u":", a.flag, Text(kText2DPointsValue)); }},
    {"CFSModeToolBarUseNoTie", 43, [](const ModeBarArgs& a) { return TieCaption(kTextNoTie, a); }},
    {"CFSModeToolBarUseOriginal", 43, [](const ModeBarArgs& a) { return TieCaption(kTextOriginal, a); }},
    {"CFSRoadSurfaceElevationToolbar", 44,
     [](const ModeBarArgs&) { return CaptionWithValue(44, Text(kTextRoadSurfaceElevation), true, CString()); }},
    {"CFSModeToolBarForInitialKeyinRoad", 46, &GivenCaption<46>},
    // prompt-and-edit bars
    {"CFSModeToolBarWithHOffsetEdit", 37,
     [](const ModeBarArgs& a) { return Make<CFSModeToolBarWithHOffsetEdit>(a.caption, a.width); }},
    {"CFSModeToolBarForOffsetPoints", 37, [](const ModeBarArgs&) { return Make<CFSModeToolBarForOffsetPoints>(); }},
    {"CFSModeToolBarForDownOutPoint", 37,
     [](const ModeBarArgs& a) { return Make<CFSModeToolBarForDownOutPoint>(a.caption); }},
    {"CFSModeToolBarForPointCreationVOffset", 38,
     [](const ModeBarArgs& a) { return Make<CFSModeToolBarForPointCreationVOffset>(a.caption, a.width); }},
    {"CFSModeToolBarWithSlopeEdit", 38,
     [](const ModeBarArgs& a) { return Make<CFSModeToolBarWithSlopeEdit>(a.caption, a.width); }},
    {"CFSModeToolBarWithPositiveSlopeEdit", 38,
     [](const ModeBarArgs& a) { return Make<CFSModeToolBarWithPositiveSlopeEdit>(a.caption, a.width); }},
    {"CFSVDistEditBarForKeyinRoad", 38, [](const ModeBarArgs& a) { return Make<CFSVDistEditBarForKeyinRoad>(a.width); }},
    {"CFSModeToolBarWithAzimuthEdit", -1,
     [](const ModeBarArgs& a) { return Make<CFSModeToolBarWithAzimuthEdit>(a.toolbarId, a.caption, a.width); }},
    {"CFSModeToolBarForDeflectionFromLine", 30,
     [](const ModeBarArgs&) { return Make<CFSModeToolBarForDeflectionFromLine>(); }},
    {"CFSModeToolBarForPointInDirection", 31,
     [](const ModeBarArgs&) { return Make<CFSModeToolBarForPointInDirection>(); }},
    {"CFSModeToolBarForBasicSelectLineWithLineEdit", 4,
     [](const ModeBarArgs&) { return Make<CFSModeToolBarForBasicSelectLineWithLineEdit>(); }},
    {"CFSModeToolBarForNodeCode", 45, [](const ModeBarArgs&) { return Make<CFSModeToolBarForNodeCode>(); }},
    {"CFSModeToolbarWith2EditBoxes", 39, [](const ModeBarArgs& a) { return Make<CFSTwoOffsetBoxesBar>(a.caption); }},
    {"CFSModeToolBarWithTemplateStationEdit", 40,
     [](const ModeBarArgs& a) { return Make<CFSModeToolBarWithTemplateStationEdit>(a.caption, a.width); }},
};

}  // namespace

namespace marvek::modes {

std::span<const ModeBarEntry> ModeBarCatalogue() { return kCatalogue; }

namespace {

// The spans do not own their rows, so an added array has to stay in place until
// RemoveModeBarEntries is called for it.
std::vector<std::span<const ModeBarEntry>>& AddedEntries() {
  static std::vector<std::span<const ModeBarEntry>> added;
  return added;
}

}  // namespace

// The built-in rows are searched first, then the added tables in the order they came, and the
// first match wins. In the registry the latest registration wins instead, so a name should stand
// in one table only if both ways are to build the same bar.
std::unique_ptr<CFSModeToolBar> MakeModeBar(std::string_view className, const ModeBarArgs& args) {
  for (const ModeBarEntry& entry : kCatalogue)
    if (className == entry.className) return entry.make(args);
  for (const auto& entries : AddedEntries())
    for (const ModeBarEntry& entry : entries)
      if (className == entry.className) return entry.make(args);
  return nullptr;
}

void AddModeBarEntries(std::span<const ModeBarEntry> entries) {
  AddedEntries().push_back(entries);
  for (const ModeBarEntry& entry : entries) {
    // The function is copied out of the row, so the stored lambda does not refer to the loop's
    // variable or to the caller's array. A bar made through the registry gets default arguments; a
    // mode with a caption, flag or width of its own has to call MakeModeBar.
    auto make = entry.make;
    RegisterModeToolbar(entry.className, [make] { return make(ModeBarArgs{}); });
  }
}

void RemoveModeBarEntries(std::span<const ModeBarEntry> entries) {
  auto& added = AddedEntries();
  // A table is recognised by the address of its first row, so the caller must pass the array it
  // added; a copy with equal rows does not match. If the same array was added twice, one call
  // removes one entry.
  for (auto it = added.begin(); it != added.end(); ++it)
    if (it->data() == entries.data()) {
      added.erase(it);
      break;
    }
  // This goes by name alone and also runs when no table matched above.
  for (const ModeBarEntry& entry : entries) UnregisterModeToolbar(entry.className);
}

// Has to run before a mode asks the registry for one of these bars. Mode 4109, for example, names
// CFSModeToolBarForSelectRoadforOffset in its fixed answers: before this call it gets null,
// afterwards the caption bar with id 32 and text 7317. Calling it again replaces the constructors
// with equal ones.
void RegisterModeBars() {
  for (const ModeBarEntry& entry : kCatalogue) {
    auto make = entry.make;
    RegisterModeToolbar(entry.className, [make] { return make(ModeBarArgs{}); });
  }
}

void UnregisterModeBars() {
  // Removes whatever is registered under these names at that moment, even if another caller has
  // replaced the constructor since.
  for (const ModeBarEntry& entry : kCatalogue) UnregisterModeToolbar(entry.className);
}

int ModeUserInterfaceLevel() { return g_userInterfaceLevel; }
void SetModeUserInterfaceLevel(int level) { g_userInterfaceLevel = level; }

}  // namespace marvek::modes
