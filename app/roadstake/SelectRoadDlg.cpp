/*
 * Lets the user choose a road on the plan map and keeps the road project in step with that choice.
 * The selection itself lives in m_roads; taps, the list button and loading change it there, and
 * ShowChosenRoad then brings the title bar and map views up to date. The alignment hooks use the
 * dialog in two stages: FillRoadSelection builds the outlines and holds the dialog, and
 * RunRoadSelection takes it over and shows it.
 */
#include "app/roadstake/SelectRoadDlg.h"

#include "app/foundation/util/AppBasics.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/pickers/RoadProject.h"
#include "app/ui/ScreenGeometry.h"
#include "app/ui/dialogs/BusyDialogs.h"

namespace {

constexpr UINT kTextTitle = 40501, kTextCaption = 6643, kBitmapList = 20578;

int OpenRoad() {
  // Stays -1 when there is no project or the project reports no open road.
  int index = -1;
  marvek::modes::CRoadProject* project = marvek::modes::GetCurrentRoadProject();
  return project && project->GetOpenRoadIndex(index) ? index : -1;
}

}  // namespace

CFSSelectRoadBar::CFSSelectRoadBar()
    : m_titleItem(2 * LogicalScreenWidth() / 3),
      m_listButton(kBitmapList, kCmdList),
      m_roadNameItem(LogicalScreenWidth() / 3) {
  m_titleItem.m_autoFit = TRUE;
  m_titleItem.SetText(LoadResString(kTextTitle));
  m_roadNameItem.m_autoFit = TRUE;
  m_roadNameItem.m_framed = TRUE;
  m_roadNameItem.m_rightAlign = TRUE;
  AddItem(&m_titleItem, 0);
  AddItem(&m_listButton, 2);
  AddItem(&m_roadNameItem, 2);
}

// The items are members, destroyed before the base class, so the window and the item list must let
// go of them here.
CFSSelectRoadBar::~CFSSelectRoadBar() {
  if (GetSafeHwnd()) DestroyWindow();
  RemoveAllItems();
}

void CFSSelectRoadBar::SetRoadName(const CString& name) { ShowTitleText(m_roadNameItem, name); }

CFSSelectRoadDlg::CFSSelectRoadDlg(CWnd* parent, marvek::modes::CPickSource* source)
    : CFSMapDlg(parent), m_roads(source) {
  m_caption = LoadResString(kTextCaption);
  SetTitleBar(&m_bar);
}

CFSSelectRoadDlg::~CFSSelectRoadDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CFSSelectRoadDlg::OnInitDialog() {
  const BOOL ok = CFSMapDlg::OnInitDialog();
  CFSMap& map = GetGlobalMap();
  // Read before the layer is switched off, because OnDestroy puts this value back.
  m_layerWasShown = map.IsCrossSectionLayerShown();
  map.SetCrossSectionLayerShown(false);
  m_previousRoad = OpenRoad();
  return ok;
}

bool CFSSelectRoadDlg::LoadData(bool forward) {
  const bool ok = CFSMapDlg::LoadData(forward);
  SelectRoad(m_roads.GetSelectedRoad());
  return ok;
}

void CFSSelectRoadDlg::OnDestroy() {
  GetGlobalMap().SetCrossSectionLayerShown(m_layerWasShown);
  CFSMapDlg::OnDestroy();
}

void CFSSelectRoadDlg::ShowChosenRoad() {
  m_bar.SetRoadName(m_roads.GetSelectedRoad() >= 0 ? m_roads.GetRoadName() : CString());
  RedrawMapViews();
}

bool CFSSelectRoadDlg::SelectRoad(int index) {
  const bool chosen = m_roads.SelectRoadIndex(index);
  ShowChosenRoad();
  return chosen;
}

void CFSSelectRoadDlg::ClearPlanMapObjects() {
  CFSMapDlg::ClearPlanMapObjects();
  // Set after the base class has cleared, so that clearing the plan map still leaves the road
  // outlines on it.
  SetMapObjects(&m_roads.GetRoadObjects());
}

bool CFSSelectRoadDlg::OnMapTap(UINT flags, const CLocation& world) {
  (void)flags;
  const bool picked = m_roads.PickRoadAt(world);
  ShowChosenRoad();
  return picked;
}

void CFSSelectRoadDlg::ChooseFromList() {
  if (m_roads.ChooseRoadFromList()) ShowChosenRoad();
}

BOOL CFSSelectRoadDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == CFSSelectRoadBar::kCmdList) {
    ChooseFromList();
    return TRUE;
  }
  return CFSMapDlg::OnCommand(wParam, lParam);
}

void CFSSelectRoadDlg::OnOK() {
  // A refused confirmation leaves the dialog open with its selection.
  if (!m_roads.ConfirmSelection()) return;
  EndDialog(IDOK);
}

void CFSSelectRoadDlg::OnCancel() {
  if (marvek::modes::CRoadProject* project = marvek::modes::GetCurrentRoadProject()) {
    if (m_previousRoad < 0 || m_roads.GetSelectedRoad() < 0) project->CloseRoad();
    else project->OpenRoad(m_previousRoad);
  }
  EndDialog(IDCANCEL);
}

namespace marvek::roadstake {

RoadStakeAlignmentHooks::RoadStakeAlignmentHooks() = default;
RoadStakeAlignmentHooks::~RoadStakeAlignmentHooks() = default;

bool RoadStakeAlignmentHooks::FillRoadSelection(CCancelDialog& progress) {
  modes::CRoadProject* project = modes::GetCurrentRoadProject();
  if (!project || project->GetRoadCount() == 0) return false;
  m_dialog = std::make_unique<CFSSelectRoadDlg>();
  // The dialog is kept only when its outlines were built; after a cancelled load m_dialog is empty
  // and RunRoadSelection returns false.
  if (m_dialog->LoadRoads(progress)) return true;
  m_dialog.reset();
  return false;
}

bool RoadStakeAlignmentHooks::RunRoadSelection(int preselected) {
  if (!m_dialog) return false;
  // Taking the dialog out of m_dialog makes it good for one run: it is destroyed on return,
  // whatever the result, and another run needs FillRoadSelection first.
  std::unique_ptr<CFSSelectRoadDlg> dialog = std::move(m_dialog);
  dialog->Roads().SelectRoadIndex(preselected);
  return dialog->DoModal() == IDOK;
}

}  // namespace marvek::roadstake
