/*
 * Runs the map dialogs that choose one point or one line, together with the title bars holding
 * their name boxes. Map taps, typed names and list choices all end in the dialog's selected
 * record. A point goes through SelectPoint, which also sets the box text and the map target before
 * asking for a redraw, while ClearPlanMapObjects draws the choice again and shows or hides the OK
 * key. Each bar reaches its dialog through its parent window, and the point dialog hands its pick
 * source to its bar, so typed names and taps ask the same source. A null pick source means the one
 * in use at the time of the call.
 */
#include "app/modes/pickers/PointPickers.h"

#include "app/foundation/util/AppBasics.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/pickers/PickSource.h"
#include "app/view/MapObjects.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/ui/ScreenGeometry.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/TextViewers.h"
#include "platform/core/lang/LanguageFile.h"

using marvek::modes::CPickSource;

namespace {

constexpr UINT kListBitmap = 20578;
constexpr UINT kBarTitleText = 5652;
constexpr UINT kCommandButtonText = 6012;
constexpr UINT kPointCaption = 7007;
constexpr UINT kLineCaption = 5654;
constexpr UINT kActionText = 5094;
constexpr UINT kPointListTitle = 7335;
constexpr UINT kUnnamedLine = 6306;
constexpr UINT kListTemplate = 20570;
constexpr int kActionGap = 2;
// COLORREF is laid out as 0x00BBGGRR, so the high byte of the three is blue and the low byte is
// red.
constexpr COLORREF kPointColour = 0xFF0000;  // blue
constexpr COLORREF kLineColour = 0x0000FF;   // red
constexpr int kDefaultPen = 0;

constexpr UINT kKeyEnter = 13;
constexpr UINT kKeyTab = 9;

// As the map target this stands for no target, and the line drawing starts from it because no
// vertex comes before the first.
CLocation Unset() { return CLocation(kNullValue, kNullValue, kNullValue); }

void PrepareTitleItem(CFSTextItem& item) {
  item.m_autoFit = TRUE;
  item.SetText(LoadResString(kBarTitleText));
}

}  // namespace

// ---- CFSSelectPointBar ----

CFSSelectPointBar::CFSSelectPointBar(std::int32_t kindMask, CPickSource* source)
    : m_titleItem(LogicalScreenWidth() / 2),
      m_commandButton(LoadResString(kCommandButtonText), kCmdCommandButton, -1),
      m_editBox(kindMask, source),
      m_listButton(kListBitmap, kCmdList),
      m_kindMask(kindMask),
      m_source(source) {
  PrepareTitleItem(m_titleItem);
  AddItem(&m_titleItem, 0);
  AddItem(&m_listButton, 3);
  AddItem(&m_editBox, 2);
}

// The window goes here, while the items added to the bar still exist; as members they are
// destroyed only after this body.
CFSSelectPointBar::~CFSSelectPointBar() {
  if (GetSafeHwnd()) DestroyWindow();
}

void CFSSelectPointBar::SetTitleText(CString text) { ShowTitleText(m_titleItem, text); }

BOOL CFSSelectPointBar::HandleKeyDown(UINT key, UINT repeat, UINT flags) {
  // The edit box decides first: a key it refuses is reported as not handled, and then even Enter
  // or Tab applies nothing.
  if (!m_editBox.OnKeyDown(key, repeat, flags)) return FALSE;
  if (key == kKeyEnter || key == kKeyTab) ApplyTypedName();
  return TRUE;
}

// The lookup result is passed on even when it is null, so an unknown name clears the dialog's
// choice unless the map is being panned. A kind mask of -1 becomes 0xFFFFFFFF in the cast, with
// every kind bit set. Under a parent of another type only the panning to a found point takes
// place.
bool CFSSelectPointBar::ApplyTypedName() {
  CPickSource& source = m_source ? *m_source : marvek::modes::PickSourceInUse();
  CPointRecord* point = source.FindPointByName(m_editBox.GetText(), static_cast<std::uint32_t>(m_kindMask));
  if (auto* dialog = dynamic_cast<CFSSelectPointDlg*>(GetParent())) dialog->SelectPoint(point);
  if (point) GetGlobalMap().PanToPosition(point->GetPosition(), kPlanView, false);
  return true;
}

// Title text and command button take turns in place 0. The early return keeps an item from being
// added twice or removed when it is not there. Before the window exists only the item list
// changes.
void CFSSelectPointBar::ShowCommandButton(bool show) {
  if (show == m_commandShown) return;
  m_commandShown = show;
  if (show) {
    RemoveItem(&m_titleItem);
    AddItem(&m_commandButton, 0);
  } else {
    RemoveItem(&m_commandButton);
    AddItem(&m_titleItem, 0);
  }
  if (GetSafeHwnd()) {
    Layout();
    Invalidate(TRUE);
  }
}

// ---- CFSSelectLineBar ----

CFSSelectLineBar::CFSSelectLineBar(const CFSLineEditBox::LineArray* lines)
    : m_titleItem(2 * LogicalScreenWidth() / 3),
      m_editBox(lines),
      m_listButton(kListBitmap, CFSSelectPointBar::kCmdList),
      m_lines(lines) {
  PrepareTitleItem(m_titleItem);
  AddItem(&m_titleItem, 0);
  AddItem(&m_listButton, 3);
  AddItem(&m_editBox, 2);
}

CFSSelectLineBar::~CFSSelectLineBar() {
  if (GetSafeHwnd()) DestroyWindow();
}

void CFSSelectLineBar::SetTitleText(CString text) { ShowTitleText(m_titleItem, text); }

BOOL CFSSelectLineBar::HandleKeyDown(UINT key, UINT repeat, UINT flags) {
  if (!m_editBox.OnKeyDown(key, repeat, flags)) return FALSE;
  if (key == kKeyEnter || key == kKeyTab) ApplyTypedName();
  return TRUE;
}

// Unlike the point bar, an empty box or an unknown name returns before the dialog is told, so the
// line chosen earlier stays.
bool CFSSelectLineBar::ApplyTypedName() {
  const CString text = m_editBox.GetText();
  if (text.IsEmpty()) return false;
  CPolyRecord* line = m_editBox.FindLine(text);
  if (!line) return false;
  if (auto* dialog = dynamic_cast<CFSSelectPolyRecDlg*>(GetParent())) dialog->SelectLine(line);
  return true;
}

// ---- CFSSelectPointDlg ----

CFSSelectPointDlg::CFSSelectPointDlg(std::int32_t kindMask, CWnd* parent, CPickSource* source)
    : CFSMapDlg(parent),
      m_tapKindMask(kindMask),
      m_listKindMask(kindMask),
      m_selectBar(kindMask, source),
      m_source(source) {
  SetTitleBar(&m_selectBar);
  m_caption = LoadResString(kPointCaption);
}

// Closing the window in this body means that virtual calls made meanwhile still reach this class's
// overrides and find the bar alive. Overrides of derived classes no longer apply by then.
CFSSelectPointDlg::~CFSSelectPointDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

CPickSource& CFSSelectPointDlg::Source() const { return m_source ? *m_source : marvek::modes::PickSourceInUse(); }

bool CFSSelectPointDlg::IsPanning() const {
  const CFSMapCtrl* control = GetActiveControl();
  return control && control->IsPanMode();
}

// Virtual, so a derived picker can react to every choice that comes through here. The selected
// point is stored before the redraw because ClearPlanMapObjects reads it to place the marker.
void CFSSelectPointDlg::SelectPoint(CPointRecord* point) {
  // A drag of the map while panning is no miss: the choice stays.
  if (!point && IsPanning()) return;
  m_selectedPoint = point;
  m_selectBar.m_editBox.SetText(point ? CString(point->GetPointName()) : CString());
  GetGlobalMap().SetMapTargetPosition(point ? point->GetPosition() : Unset());
  RedrawMapViews();
}

BOOL CFSSelectPointDlg::OnInitDialog() {
  CFSMapDlg::OnInitDialog();
  // SetSelectedPoint only stores the pointer; this call brings the name box and the map target
  // into line with it.
  SelectPoint(m_selectedPoint);
  return TRUE;
}

// The typed name is applied once more, so text that was never confirmed with Enter or Tab still
// counts. The dialog closes only with a point chosen.
void CFSSelectPointDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_selectBar.ApplyTypedName();
  if (m_selectedPoint) {
    CFSMapDlg::OnOK();
    return;
  }
  SelectPoint(nullptr);
}

bool CFSSelectPointDlg::LoadData(bool forward) {
  if (!CFSMapDlg::LoadData(forward)) return false;
  // The choice is applied again only after the base class has loaded successfully; a failed load
  // leaves everything as it was.
  SelectPoint(m_selectedPoint);
  return true;
}

// While a point is chosen the title shows distance and direction from the new position to it.
// Without one, or with m_promptOnly set, it shows the caption. An unchanged position leaves the
// title alone.
void CFSSelectPointDlg::OnPositionChanged(const void* record, const CLocation& position, bool changed) {
  CFSMapDlg::OnPositionChanged(record, position, changed);
  if (!changed) return;
  if (m_selectedPoint && !m_promptOnly)
    m_selectBar.SetTitleText(FormatDistanceAndDirection(position, m_selectedPoint->GetPosition()));
  else
    m_selectBar.SetTitleText(m_caption);
}

// More than clearing: the base class empties the plan first, then the chosen point is added again.
// In the other order the marker would be wiped at once. The OK key follows the same test, so it is
// shown just while a point is chosen.
void CFSSelectPointDlg::ClearPlanMapObjects() {
  CFSMapDlg::ClearPlanMapObjects();
  CKeyBar* keys = GetKeyBar();
  if (m_selectedPoint) {
    // Selected (with its ring; the control's points have ring gap 10), not kept at full size.
    GetPlanControl().AddMapPoint(m_selectedPoint->GetPosition(), kPointColour, true, 0);
    if (keys) keys->ShowOkKey();
  } else if (keys) {
    keys->HideOkKey();
  }
}

// Differs from SelectPoint(nullptr) in two ways: it also works while the map is being panned, and
// it does not enter an override of SelectPoint.
void CFSSelectPointDlg::ClearChoice() {
  m_selectedPoint = nullptr;
  m_selectBar.m_editBox.SetText(CString());
  GetGlobalMap().SetMapTargetPosition(Unset());
  RedrawMapViews();
}

void CFSSelectPointDlg::MarkChoice(COLORREF colour, unsigned okText, unsigned noOkText) {
  CKeyBar* keys = GetKeyBar();
  if (m_selectedPoint) {
    GetGlobalMap().SetMapTargetPosition(m_selectedPoint->GetPosition());
    GetPlanControl().AddMapPoint(m_selectedPoint->GetPosition(), colour, true, 0);
    if (keys) {
      keys->ShowOkKey();
      keys->m_pOkKey->SetTextById(okText, FALSE);
    }
  } else if (keys) {
    keys->HideOkKey();
    // The label is set although the key has just been hidden, so it does not keep okText from an
    // earlier choice.
    keys->m_pOkKey->SetTextById(noOkText, FALSE);
  }
}

bool CFSSelectPointDlg::OnMapTap(UINT flags, const CLocation& world) {
  (void)flags;
  // Editing ends before SelectPoint writes the tapped point's name into the box.
  m_selectBar.m_editBox.EndEdit(FALSE);
  SelectPoint(Source().HitPoint(world, static_cast<std::uint32_t>(m_tapKindMask)));
  return true;
}

void CFSSelectPointDlg::OnListButton() {
  // Normally the list is cut down to the kinds that can be picked now: a mask of 0x181 with
  // pickable kinds 0x101 leaves 0x101. With m_listMaskUnfiltered set it stays 0x181.
  std::uint32_t kinds = static_cast<std::uint32_t>(m_listKindMask);
  if (!m_listMaskUnfiltered) kinds &= Source().PickableKinds();
  // A null result leaves both the choice and the map position as they were.
  if (CPointRecord* point = Source().SelectPointByKind(kinds, kPointListTitle)) {
    SelectPoint(point);
    GetGlobalMap().PanToPosition(point->GetPosition(), kPlanView, false);
  }
  m_selectBar.m_editBox.EndEdit(FALSE);
}

BOOL CFSSelectPointDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == CFSSelectPointBar::kCmdList) {
    OnListButton();
    return TRUE;
  }
  return CFSMapDlg::OnCommand(wParam, lParam);
}

void CFSSelectPointDlg::OnDestroy() {
  CFSMapDlg::OnDestroy();
  // The global map outlives the dialog, so the target set by SelectPoint has to be taken back
  // here.
  GetGlobalMap().SetMapTargetPosition(Unset());
}

// ---- CFSSelectCtrlPtDlg ----

CFSSelectCtrlPtDlg::CFSSelectCtrlPtDlg(CWnd* parent, CPickSource* source)
    : CFSSelectPointDlg(kControlPointKinds, parent, source),
      m_actionButton(LoadResString(kActionText), kCmdAction, -1),
      m_actionGap(kActionGap) {
  m_listMaskUnfiltered = true;
  // The base constructor has already filled the bar, so the button and its gap come after the
  // existing items. A layout is needed only if the bar has a window by now.
  m_selectBar.AddItem(&m_actionButton, 3);
  m_selectBar.AddItem(&m_actionGap, 3);
  if (m_selectBar.GetSafeHwnd()) m_selectBar.Layout();
}

CFSSelectCtrlPtDlg::~CFSSelectCtrlPtDlg() = default;

BOOL CFSSelectCtrlPtDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCmdAction) {
    OnActionKey();
    return TRUE;
  }
  return CFSSelectPointDlg::OnCommand(wParam, lParam);
}

// ---- CFSSelectPolyRecDlg ----

CFSSelectPolyRecDlg::CFSSelectPolyRecDlg(const LineArray* lines, CWnd* parent, CPickSource* source)
    : CFSMapDlg(parent), m_lines(lines), m_selectBar(lines), m_source(source) {
  SetTitleBar(&m_selectBar);
  m_caption = LoadResString(kLineCaption);
}

CFSSelectPolyRecDlg::~CFSSelectPolyRecDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

bool CFSSelectPolyRecDlg::IsPanning() const {
  const CFSMapCtrl* control = GetActiveControl();
  return control && control->IsPanMode();
}

void CFSSelectPolyRecDlg::SelectLine(CPolyRecord* line) {
  if (!line && IsPanning()) return;
  m_selectedLine = line;
  m_selectBar.m_editBox.SetText(line ? CString(line->GetName()) : CString());
  RedrawMapViews();
}

BOOL CFSSelectPolyRecDlg::OnInitDialog() {
  CFSMapDlg::OnInitDialog();
  // Nothing is chosen when the dialog opens, so OK stays hidden until ClearPlanMapObjects finds a
  // selected line.
  if (CKeyBar* keys = GetKeyBar()) keys->HideOkKey();
  return TRUE;
}

// Only the caller's lines compete for the tap; a null array gives an empty candidate list. A miss
// drops the choice, except while panning. For a hit, the name box is filled later by
// ClearPlanMapObjects.
bool CFSSelectPolyRecDlg::OnMapTap(UINT flags, const CLocation& world) {
  (void)flags;
  std::vector<CPolyRecord*> candidates;
  if (m_lines)
    for (INT_PTR i = 0; i < m_lines->GetSize(); ++i) candidates.push_back((*m_lines)[i]);
  CPickSource& source = m_source ? *m_source : marvek::modes::PickSourceInUse();
  if (CPolyRecord* line = source.PickLineAmong(candidates, world)) {
    m_selectedLine = line;
    RedrawMapViews();
  } else if (!IsPanning()) {
    m_selectedLine = nullptr;
    RedrawMapViews();
  }
  return true;
}

void CFSSelectPolyRecDlg::OnListButton() {
  if (!m_lines) return;
  CFSListSelectionDlg list(kListTemplate);
  int unnamed = 0;
  // Each array element gets exactly one entry, even a null or unnamed one, so the selected index
  // can be used on m_lines directly. Lines "A", "" and "B" give "A", the numbered text with 1, and
  // "B"; index 2 is still "B".
  for (INT_PTR i = 0; i < m_lines->GetSize(); ++i) {
    const CPolyRecord* line = (*m_lines)[i];
    CString name = line ? CString(line->GetName()) : CString();
    if (name.IsEmpty()) name.Format(marvek::LoadResText(kUnnamedLine).c_str(), ++unnamed);
    list.m_entries.Add(name);
  }
  if (list.DoModal() != IDOK || list.m_selectedIndex < 0 || list.m_selectedIndex >= m_lines->GetSize()) return;
  m_selectBar.m_editBox.EndEdit(FALSE);
  m_selectedLine = (*m_lines)[list.m_selectedIndex];
  ClearPlanMapObjects();
}

BOOL CFSSelectPolyRecDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == CFSSelectPointBar::kCmdList) {
    OnListButton();
    return TRUE;
  }
  return CFSMapDlg::OnCommand(wParam, lParam);
}

void CFSSelectPolyRecDlg::ClearPlanMapObjects() {
  CFSMapDlg::ClearPlanMapObjects();
  if (CKeyBar* keys = GetKeyBar()) {
    if (m_selectedLine)
      keys->ShowOkKey();
    else
      keys->HideOkKey();
  }
  // The OK key is settled before this return, so it is also hidden when there is no line to draw.
  if (!m_selectedLine) return;
  CLocation previous = Unset();
  int index = 0;
  CLocation vertex;
  // A segment needs two valid vertices in a row. With A, B, an invalid vertex, C and D, the pieces
  // A-B and C-D are drawn and the gap stays open.
  while (index >= 0 && m_selectedLine->GetNextVertex(index, vertex)) {
    if (previous.IsValid() && vertex.IsValid())
      GetPlanControl().AddMapLine(previous, vertex, kLineColour, kDefaultPen, true, false);
    previous = vertex;
  }
  m_selectBar.m_editBox.SetText(CString(m_selectedLine->GetName()));
  m_selectBar.m_editBox.EndEdit(FALSE);
}
