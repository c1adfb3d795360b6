/*
 * Lets the user choose one tie slope of a cross section by tapping, stepping or picking from a
 * list. The dialog works directly on the section's own tie list through m_ties, and m_selected is
 * an index into that list, or -1 for none. Selections made in the dialog end in ShowSelection,
 * which sets the texts and redraws the ties. OnOverrideTie lends the same list to a modal dialog
 * through the shared selection and takes an index back. OK needs a selected tie, and Cancel
 * refills the list from m_backup.
 */
#include "app/roadstake/TieSlopeDlg.h"

#include <cmath>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/roadstake/FeatureSelection.h"
#include "app/roadstake/RoadFeatureModeDlgs.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "app/ui/dialogs/TextViewers.h"

namespace {

constexpr unsigned kTextCaption = 6714, kTextListTitle = 6715, kTextSlopes = 6716, kTextNoTies = 6773,
                   kTextChooseSlope = 7126, kTextTemplateSlope = 7978;
constexpr unsigned kBitmapMirror = 14504, kBitmapUnmirror = 14505;
constexpr UINT kListTemplate = 20570;

bool HasNodes(const ZtRefPtr<CRoadXSectionTieSegment>& s) { return s && s->GetNodeCount() > 0; }

}  // namespace

CFSSelectTieSlopeDlg::CFSSelectTieSlopeDlg(ZtRefPtr<CRoadXSection> section, CWnd* parent)
    : CFSSelectXSectionItemDlg(section, parent),
      m_ties(section ? &section->GetTies() : &m_noTies),
      m_mirrorButton(kBitmapMirror, kCmdMirror),
      m_unmirrorButton(kBitmapUnmirror, kCmdUnmirror) {
  // References to the ties are kept before anything can be inserted, for OnCancel. Without a
  // section m_ties points to the dialog's own m_noTies list, so it is never null.
  for (std::intptr_t i = 0; i < m_ties->GetSize(); ++i) m_backup.emplace_back((*m_ties)[i]);
  m_caption = LoadResString(kTextCaption);
  m_itemBar.m_text.SetTextById(kTextCaption);
  m_itemBar.ShowExtraButton();
  PlaceMirrorButton(GetGlobalMap().IsCrossSectionMirrored());
}

CFSSelectTieSlopeDlg::~CFSSelectTieSlopeDlg() = default;

void CFSSelectTieSlopeDlg::PlaceMirrorButton(bool mirrorButton) {
  // Both buttons are taken out first, so the bar ends up with exactly one of them. Before the
  // window exists, as in the constructor, only the items change and no layout is done.
  m_itemBar.RemoveItem(&m_mirrorButton);
  m_itemBar.RemoveItem(&m_unmirrorButton);
  m_itemBar.AddItem(mirrorButton ? &m_mirrorButton : &m_unmirrorButton, 3);
  if (m_itemBar.GetSafeHwnd()) {
    m_itemBar.Layout();
    m_itemBar.Invalidate(TRUE);
  }
}

double CFSSelectTieSlopeDlg::GetPickDistance() {
  // A reach of 24 pixels turned into world units by the section view's converter, so it follows
  // the view's scale.
  return PixelsToWorldDistance(GetGlobalMap().GetViewConverter(kCrossSectionView), 24);
}

CRoadTie* CFSSelectTieSlopeDlg::SelectedTie() const {
  return m_selected >= 0 && m_selected < m_ties->GetSize() ? (*m_ties)[m_selected] : nullptr;
}

bool CFSSelectTieSlopeDlg::HasSlope(int index) const {
  // Any index may be passed; one outside the list has no slope. One link with nodes is enough.
  if (index < 0 || index >= m_ties->GetSize()) return false;
  const CRoadTie& tie = *(*m_ties)[index];
  return HasNodes(tie.GetFirstLink()) || HasNodes(tie.GetSecondLink());
}

bool CFSSelectTieSlopeDlg::SelectTie(CRoadTie* tie) {
  if (!tie) return false;
  // A tie without a hinge node can only be matched by name, so an empty list has no place for it.
  if (m_ties->IsEmpty() && !tie->HasHingeNode()) return false;
  if (tie->HasHingeNode()) {
    for (std::intptr_t i = 0; i < m_ties->GetSize(); ++i) {
      // A tie with a hinge node already in the list is selected in place of the one passed in, so
      // a second one is not inserted here.
      if ((*m_ties)[i]->HasHingeNode()) {
        m_selected = static_cast<int>(i);
        return true;
      }
    }
    const double hinge = tie->GetHinge().x;
    std::intptr_t at = m_ties->GetSize();
    for (std::intptr_t i = 0; i < m_ties->GetSize(); ++i) {
      // Keeps the list in order of hinge x: with hinges at -12, -4 and 6, a new one at 2 goes in
      // at index 2. An equal hinge goes after the existing one, and the largest goes to the end.
      if ((*m_ties)[i]->GetHinge().x > hinge) {
        at = i;
        break;
      }
    }
    m_ties->InsertAt(at, ZtRefPtr<CRoadTie>(tie));
    m_selected = static_cast<int>(at);
    return true;
  }
  for (std::intptr_t i = 0; i < m_ties->GetSize(); ++i) {
    CRoadTie& mine = *(*m_ties)[i];
    if (mine.name != tie->name) continue;
    // The matching tie stays in the list and takes over both links if either was edited.
    if (tie->IsFirstSegmentEdited() || tie->IsSecondSegmentEdited()) {
      mine.SetFirstLink(tie->GetFirstLink());
      mine.SetSecondLink(tie->GetSecondLink());
    }
    m_selected = static_cast<int>(i);
    return true;
  }
  return false;
}

BOOL CFSSelectTieSlopeDlg::OnInitDialog() {
  // With no ties the dialog closes as cancelled before the base class sets itself up.
  if (m_ties->IsEmpty()) {
    ShowMessageById(kTextNoTies, MB_OK | MB_ICONINFORMATION);
    EndDialog(IDCANCEL);
    return TRUE;
  }
  CFSSelectXSectionItemDlg::OnInitDialog();
  // 0 stands for a mirrored section view and 1 for one that is not; OnMirror keeps to the same
  // values.
  m_orientation = GetGlobalMap().IsCrossSectionMirrored() ? 0 : 1;
  ZoomToCrossSection(false, m_crossSection, gWorkOrder.Roadway.Subgrade != 0.0);
  ShowSelection(m_selected);
  return TRUE;
}

CString CFSSelectTieSlopeDlg::SlopeText(const CRoadTie& tie, bool first) {
  const ZtRefPtr<CRoadXSectionTieSegment> segment = first ? tie.GetFirstLink() : tie.GetSecondLink();
  if (!segment || segment->GetNodeCount() < 2) return CString(u"---");
  if (segment->kind == kPlacedTie) return LoadResString(kTextTemplateSlope);
  double grade = segment->GetTieSlope();
  if (!IsValidValue(grade)) return CString(u"---");
  // The sign is turned for the first link on side 0 and the second link on side 1: a slope of 0.25
  // there reads -25.00%.
  if ((first && tie.side == 0) || (!first && tie.side == 1)) grade = -grade;
  CString text;
  text.Format(u"%4.2lf%%", grade * 100);
  return text;
}

void CFSSelectTieSlopeDlg::ShowSelection(int index) {
  const CRoadTie* tie = index >= 0 && index < m_ties->GetSize() ? (*m_ties)[index] : nullptr;
  // An index outside the list clears the selection and shows dashes.
  m_selected = tie ? index : -1;
  if (!tie) {
    m_itemBar.m_itemText.SetText(CString(u"---"));
    m_textBar.m_text.SetText(CString(u"---"));
  } else {
    ShowTieName(*tie, m_itemBar);
    CString text;
    text.Format(LoadResString(kTextSlopes).GetString(), SlopeText(*tie, true).GetString(),
                SlopeText(*tie, false).GetString());
    m_textBar.m_text.SetText(text);
  }
  // Without a window only the texts are set. ClearSectionMapObjects also adds the ties again, with
  // the selected one marked, so it must run before the views are redrawn.
  if (GetSafeHwnd()) {
    ClearSectionMapObjects();
    RedrawMapViews();
  }
}

void CFSSelectTieSlopeDlg::ClearSectionMapObjects() {
  CFSSelectXSectionItemDlg::ClearSectionMapObjects();
  CMapObjectList objects;
  for (std::intptr_t i = 0; i < m_ties->GetSize(); ++i) AddTieSpans(objects, *(*m_ties)[i], i == m_selected);
  SetSectionMapObjects(&objects);
}

bool CFSSelectTieSlopeDlg::OnMapTap(UINT flags, const CLocation& world) {
  (void)flags;
  const int found = FindNearestTieSlope(*m_ties, world, GetPickDistance());
  // The index found is passed on unchecked, because ShowSelection itself turns one outside the
  // list into no selection.
  ShowSelection(found);
  return true;
}

int CFSSelectTieSlopeDlg::FindTieWithSlope(int start, int step) const {
  const int count = static_cast<int>(m_ties->GetSize());
  // One way, then once the other way from the same index.
  for (int direction : {step, -step}) {
    // From index 3 of 5 with step 1, where only ties 0 and 1 have slopes, it tries 3 and 4, then
    // 3, 2 and 1, and returns 1. An empty list gives -1.
    for (int i = start; i >= 0 && i < count; i += direction)
      if (HasSlope(i)) return i;
  }
  return -1;
}

void CFSSelectTieSlopeDlg::SelectPreviousItem() {
  const bool mirrored = GetGlobalMap().IsCrossSectionMirrored();
  const int count = static_cast<int>(m_ties->GetSize());
  // Both starts are held inside the list. With tie 2 selected and no slopes on 0 and 1, going back
  // tries 1 and 0, turns round and finds 2 again, so the selection stays.
  const int backward = m_selected <= 0 ? 0 : m_selected - 1;
  const int forward = m_selected < 0 ? count - 1 : std::min(m_selected + 1, count - 1);
  // In a mirrored view the list runs the other way across the screen, so the direction is swapped;
  // SelectNextItem does the opposite.
  ShowSelection(mirrored ? FindTieWithSlope(forward, +1) : FindTieWithSlope(backward, -1));
}

void CFSSelectTieSlopeDlg::SelectNextItem() {
  const bool mirrored = GetGlobalMap().IsCrossSectionMirrored();
  const int count = static_cast<int>(m_ties->GetSize());
  const int backward = m_selected <= 0 ? 0 : m_selected - 1;
  const int forward = m_selected < 0 ? count - 1 : std::min(m_selected + 1, count - 1);
  ShowSelection(mirrored ? FindTieWithSlope(backward, -1) : FindTieWithSlope(forward, +1));
}

void CFSSelectTieSlopeDlg::OnTieList() {
  CFSListSelectionDlg list(kListTemplate);
  list.m_caption = LoadResString(kTextListTitle);
  // Ties without a slope are left out, so rows and tie indexes differ: with slopes on ties 0, 2
  // and 3, row 1 stands for tie 2.
  std::vector<int> indexes;
  for (std::intptr_t i = 0; i < m_ties->GetSize(); ++i) {
    if (!HasSlope(static_cast<int>(i))) continue;
    if (i == m_selected) list.m_selectedIndex = static_cast<int>(indexes.size());
    list.m_entries.Add(TieText(*(*m_ties)[i]));
    indexes.push_back(static_cast<int>(i));
  }
  if (list.DoModal() != IDOK) return;
  if (list.m_selectedIndex >= 0 && list.m_selectedIndex < static_cast<int>(indexes.size()))
    ShowSelection(indexes[static_cast<std::size_t>(list.m_selectedIndex)]);
}

void CFSSelectTieSlopeDlg::OnOverrideTie() {
  marvek::roadstake::SharedSelection& shared = marvek::roadstake::Shared();
  ZtRefPtr<COverrideTieSettingItems> settings(new COverrideTieSettingItems);
  // The settings point at this dialog's own members, which is why the shared pointer is cleared as
  // soon as the modal dialog returns.
  settings->crossSection = &m_crossSection;
  settings->ties = m_ties;
  shared.overrideTies = settings;
  shared.tieIndex = m_selected;
  FSSelectRoadFeatureOrTieModeDlg dialog(true);
  // An index that comes back without a slope clears the selection; on cancel the earlier one
  // stays.
  if (dialog.DoModal() == IDOK) m_selected = HasSlope(shared.tieIndex) ? shared.tieIndex : -1;
  shared.overrideTies = nullptr;
  shared.tieIndex = -1;
  const bool mirrored = GetGlobalMap().IsCrossSectionMirrored();
  // The modal dialog may have changed the mirroring. These calls bring m_orientation and the
  // button in line with the view as it now is.
  if (m_orientation == 0 && !mirrored) OnMirror(true);
  else if (m_orientation == 1 && mirrored) OnMirror(false);
  ShowSelection(m_selected);
}

void CFSSelectTieSlopeDlg::OnMirror(bool mirror) {
  // The button on offer is the one that leads out of the new state: OnMirror(true) turns mirroring
  // off and puts the unmirror button in the bar.
  PlaceMirrorButton(!mirror);
  m_orientation = mirror ? 1 : 0;
  GetGlobalMap().SetCrossSectionMirrored(!mirror);
  if (GetSafeHwnd()) RedrawMapViews();
}

BOOL CFSSelectTieSlopeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case CFSSelectXSectionItemBar::kCmdList: OnTieList(); return TRUE;
    case CFSSelectXSectionItemBar::kCmdExtra: OnOverrideTie(); return TRUE;
    case kCmdMirror:
      // Outside the section view the command is taken but does nothing.
      if (IsSectionViewActive()) OnMirror(true);
      return TRUE;
    case kCmdUnmirror:
      if (IsSectionViewActive()) OnMirror(false);
      return TRUE;
    default: return CFSSelectXSectionItemDlg::OnCommand(wParam, lParam);
  }
}

void CFSSelectTieSlopeDlg::OnOK() {
  if (!SelectedTie()) {
    ShowMessageById(kTextChooseSlope, MB_OK | MB_ICONINFORMATION);
    return;
  }
  CFSSelectXSectionItemDlg::OnOK();
}

void CFSSelectTieSlopeDlg::OnCancel() {
  // Refilling from the kept references drops ties inserted since the dialog was built and brings
  // back the earlier order. It comes before the base class closes the dialog.
  m_ties->RemoveAll();
  for (const ZtRefPtr<CRoadTie>& tie : m_backup) m_ties->Add(tie);
  CFSSelectXSectionItemDlg::OnCancel();
}
