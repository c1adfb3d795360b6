/*
 * Shows one road cross-section in the section view and lets the arrow keys or the two bar buttons
 * step through its items. The constructor hangs both bars on the dialog, and OnInitDialog puts the
 * section into the view and then fits the view to it. Keys and button commands both end in
 * SelectPreviousItem or SelectNextItem, which a subclass supplies. One test of the grid direction
 * decides the exchange of left and right both for the keys and for the tie names, so the two stay
 * in step.
 */
#include "app/roadstake/XSectionItemDlg.h"

#include "app/fieldwork/PickerSupport.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/SectionView.h"
#include "app/ui/ScreenGeometry.h"

namespace {

constexpr unsigned kBitmapList = 20578, kBitmapNext = 14182, kBitmapPrevious = 14181, kBitmapExtra = 20751;
constexpr unsigned kTextDefaultTie = 44, kLeftWord = 6575, kRightWord = 6576;
constexpr unsigned kKeyLeft = 37, kKeyRight = 39;

// Reads the setting afresh at each call, so a changed grid direction takes effect with the next
// key or name.
bool GridReversed() { return gSite.Units.GridDirection == 3 || gSite.Units.GridDirection == 4; }

}  // namespace

CFSSelectXSectionItemBar::CFSSelectXSectionItemBar()
    : m_text(LogicalScreenWidth() / 3),
      m_listButton(kBitmapList, kCmdList),
      m_itemText(135),
      m_nextButton(kBitmapNext, kCmdNext),
      m_previousButton(kBitmapPrevious, kCmdPrevious),
      m_extraButton(kBitmapExtra, kCmdExtra),
      m_spacer(4) {
  // The buttons at the right leave the title less than its third: its font fits what is left.
  m_text.m_autoFit = TRUE;
  m_itemText.m_framed = TRUE;
  AddItem(&m_text, 0);
  AddItem(&m_listButton, 2);
  AddItem(&m_itemText, 2);
  AddItem(&m_nextButton, 2);
  AddItem(&m_previousButton, 2);
}

void CFSSelectXSectionItemBar::ShowExtraButton() {
  const auto& items = Items();
  // Looking for the button among the placed items first makes a repeated call harmless: the second
  // one finds it and adds nothing.
  if (std::find(items.begin(), items.end(), &m_extraButton) == items.end()) AddItem(&m_extraButton, 3);
}

CFSSelectXSectionTextBar::CFSSelectXSectionTextBar() : m_text(LogicalScreenWidth()) {
  m_text.m_framed = TRUE;
  AddItem(&m_text, 0);
}

CFSSelectXSectionItemDlg::CFSSelectXSectionItemDlg(ZtRefPtr<CRoadXSection> section, CWnd* parent)
    : CFSMapDlg(parent), m_crossSection(std::move(section)) {
  SetTitleBar(&m_itemBar);
  AddTopBar(&m_textBar);
}

CFSSelectXSectionItemDlg::~CFSSelectXSectionItemDlg() = default;

BOOL CFSSelectXSectionItemDlg::OnInitDialog() {
  CFSMapDlg::OnInitDialog();
  if (m_crossSection) {
    ShowCrossSection(m_crossSection->GetOrigin(), false, ZtRefPtr<CMapCrossSection>(
                         dynamic_cast<CMapCrossSection*>(m_crossSection.Get())), m_crossSection->GetDirection(), true);
  }
  SetActiveView(kCrossSectionView);
  GetSectionControl().OnZoomExtents();
  RedrawMapViews();
  return TRUE;
}

void CFSSelectXSectionItemDlg::OnPositionChanged(const void* record, const CLocation& position, bool changed) {
  // The flag starts false, so positions stop here until someone sets it.
  if (m_tracksPosition) CFSMapDlg::OnPositionChanged(record, position, changed);
}

bool CFSSelectXSectionItemDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  // An edit field of the dialog being keyed in takes its own keys.
  if (HWND focus = ::GetFocus(); focus && ::IsChild(GetSafeHwnd(), focus)) {
    char16_t kind[16] = {};
    // False leaves the key to the edit field; neither the stepping nor the map dialog's own keys
    // see it.
    if (::GetClassName(focus, kind, 16) > 0 && CString(kind).CompareNoCase(u"Edit") == 0) return false;
  }
  if (key == kKeyLeft || key == kKeyRight) {
    // With grid direction 3, for example, key 37 becomes 39 and steps to the next item.
    if (GridReversed()) key = key == kKeyLeft ? kKeyRight : kKeyLeft;
    if (key == kKeyLeft) SelectPreviousItem();
    else SelectNextItem();
    return true;
  }
  return CFSMapDlg::OnKey(key, repeat, flags);
}

BOOL CFSSelectXSectionItemDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case CFSSelectXSectionItemBar::kCmdPrevious: SelectPreviousItem(); return TRUE;
    case CFSSelectXSectionItemBar::kCmdNext: SelectNextItem(); return TRUE;
    default: return CFSMapDlg::OnCommand(wParam, lParam);
  }
}

CString CFSSelectXSectionItemDlg::TieText(const CRoadTie& tie) {
  CString name = marvek::fieldwork::GetTieDisplayName(tie);
  // The default text also passes through the word exchange below.
  if (name.IsEmpty() || tie.HasHingeNode()) name = LoadResString(kTextDefaultTie);
  if (GridReversed()) {
    const CString left = LoadResString(kLeftWord), right = LoadResString(kRightWord);
    // One replacement per name: doing both in turn would change "right" to "left" and straight
    // back again.
    if (tie.side == 1) name.Replace(right, left);
    else name.Replace(left, right);
  }
  return name;
}

void CFSSelectXSectionItemDlg::ShowTieName(const CRoadTie& tie, CFSSelectXSectionItemBar& bar) {
  bar.m_itemText.SetText(TieText(tie));
  // The text can be set before the bar has a window; there is nothing to repaint then.
  if (bar.GetSafeHwnd()) bar.Invalidate(TRUE);
}

void CFSSelectXSectionItemDlg::ZoomToCrossSection(bool worldEnds, ZtRefPtr<CRoadXSection> section,
                                                  bool withSubgrade) {
  if (!section) return;
  Extents2D box;
  box.SetEmpty();
  section->GetExtents(box, worldEnds, false);
  // The sub-grade goes into the same box, so the view is fitted to both together.
  if (withSubgrade) section->GetExtents(box, worldEnds, true);
  const int view = worldEnds ? kPlanView : kCrossSectionView;
  CFSMap& map = GetGlobalMap();
  map.ZoomViewToWindow(box, false, view);
  map.ZoomOut(view);
  map.RedrawViews(view == kPlanView, view == kCrossSectionView, false, nullptr);
}
