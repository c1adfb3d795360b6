/*
 * Runs the map dialog: it owns a plan, a section and a profile control, shows one of them at a
 * time and lays out the bars around it. Open dialogs form a shared list whose last entry is the
 * top one; painting, the position rate and the covered-point test depend on that entry. Layout
 * computes the area left by the bars and places the active control in it, so changes to bars or
 * the active view end there. Position updates arrive through a static handler registered in
 * OnInitDialog, while taps and keys arrive as messages and pass to overridable methods. Windows
 * are created in OnInitDialog and destroyed in OnDestroy, but views and bars may be chosen before
 * that.
 */
#include "app/modes/map/MapDlg.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/foundation/values/Units.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/modes/map/AlignmentLayer.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapBars.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/MapHooks.h"
#include "app/modes/map/SectionView.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/ui/bars/TitleBars.h"
#include "common/files/WindowsFile.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/Clock.h"
#include "platform/ui/UiKernel.h"

namespace {

constexpr unsigned kNotifySoundTapLog = 6;
constexpr UINT kDigitZero = 48;
constexpr unsigned kKeyUpFlag = 0x8000;  // KF_UP in the key's flags

// A function-local static is built at first use, so the list does not depend on the start-up order
// of other files.
std::vector<CFSMapDlg*>& OpenList() {
  static std::vector<CFSMapDlg*> list;
  return list;
}

// Adds a slash unless the folder already ends in one of either kind. An empty root gives the bare
// file name, which is then relative to the current directory.
CString TapLogPath() {
  CString root = marvek::DocumentServicesInUse().GetDataRootFolder();
  if (!root.IsEmpty() && root[root.GetLength() - 1] != u'/' && root[root.GetLength() - 1] != u'\\') root += u"/";
  return root + u"gpsxyz.new";
}

}  // namespace

const std::vector<CFSMapDlg*>& CFSMapDlg::OpenMapDialogs() { return OpenList(); }

// Dialogs are appended as they open, so the last entry is the one on top; null means no map dialog
// is open.
CFSMapDlg* CFSMapDlg::TopMapDialog() { return OpenList().empty() ? nullptr : OpenList().back(); }

bool IsPointOutOfViewCore(const CLocation& point, int viewType) {
  // An invalid point is reported as in view, so callers do not pan towards it.
  if (!IsValidValue(point.x) || !IsValidValue(point.y)) return false;
  CFSMap& map = GetGlobalMap();
  const RECT& r = map.GetViewRect(viewType);
  const POINT p = map.GetViewConverter(viewType).WorldToScreen(point.x, point.y);
  // A margin of a tenth on each side counts as outside: in a view 400 pixels wide starting at 0, x
  // has to lie between 40 and 359 to be in view.
  const LONG dx = (r.right - r.left) / 10;
  const LONG dy = (r.bottom - r.top) / 10;
  if (p.x < r.left + dx || p.x >= r.right - dx || p.y < r.top + dy || p.y >= r.bottom - dy) return true;
  CFSMapDlg* top = CFSMapDlg::TopMapDialog();
  // A point inside the margins can still be hidden by something the top dialog places over its
  // map.
  return top != nullptr && top->IsPointCovered(viewType, point);
}

// ---- life cycle ----

CFSMapDlg::CFSMapDlg(CWnd* parent)
    : CFSDialog(kMapDialogTemplate, parent, true),
      m_heightBar(std::make_unique<CFSHeightBar>()),
      m_sectionControl(std::make_unique<CFSMapCtrl>(this)),
      m_planControl(std::make_unique<CFSMapCtrl>(this)),
      m_profileControl(std::make_unique<CFSMapCtrl>(this)) {
  // The title bar is passed as a plain pointer; this dialog keeps ownership through m_heightBar.
  SetTitleBar(m_heightBar.get());
  m_sectionControl->SetViewType(CFSMapCtrl::kSection);
  m_profileControl->SetViewType(CFSMapCtrl::kProfile);
  // No window exists yet, so this just records the plan control as active and shows its tools;
  // OnInitDialog does the layout.
  SetActiveView(kPlanView);
}

CFSMapDlg::~CFSMapDlg() {
  // The window goes first, so that OnDestroy runs while the controls and bar lists it uses still
  // exist.
  if (GetSafeHwnd()) DestroyWindow();
  ClearMenuItems(m_optionMenuItems);
  if (m_tapLog) m_tapLog->Close();
  // Cleared before the controls are freed, as it points at one of them.
  m_activeControl = nullptr;
  m_sectionControl.reset();
  m_planControl.reset();
  m_profileControl.reset();
}

void CFSMapDlg::CreateBarWindow(CFSToolbar* bar, const char16_t* format, int index, UINT id) {
  CString name;
  name.Format(format, index);
  // The width of 10 is a placeholder; Layout gives the bar its real place and size.
  const RECT r{0, 0, 10, bar->m_height};
  bar->Create(nullptr, name.GetString(), WS_CHILD | WS_VISIBLE, r, this, id);
}

BOOL CFSMapDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  for (std::size_t i = 0; i < m_topBars.size(); ++i)
    CreateBarWindow(m_topBars[i], u"TopBar%i", static_cast<int>(i) + 1, kFirstTopBarId + static_cast<UINT>(i));
  RECT client{};
  GetClientRect(&client);
  // The views lie under the left bars (they are placed at the bottom of the order): a view that
  // repaints leaves the bars above it alone.
  m_planControl->Create(nullptr, u"MapCtrl", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, client, this, kPlanControlId);
  m_sectionControl->Create(nullptr, u"MapXSectCtrl", WS_CHILD | WS_CLIPSIBLINGS, client, this, kSectionControlId);
  m_profileControl->Create(nullptr, u"MapVProfileCtrl", WS_CHILD | WS_CLIPSIBLINGS, client, this, kProfileControlId);
  for (std::size_t i = 0; i < m_bottomBars.size(); ++i)
    CreateBarWindow(m_bottomBars[i], u"BottomBar%i", static_cast<int>(i) + 1,
                    kFirstBottomBarId + static_cast<UINT>(i));
  Layout();
  CMapHooks& hooks = MapHooksInUse();
  // The dialog passes itself as the user pointer, and the same pair of handler and pointer has to
  // be given to unregister it.
  hooks.RegisterGpsHandler(&CFSMapDlg::GpsPositionHandler, this);
  m_gpsRegistered = true;
  ClearShownViewObjects();
  if (hooks.HasTsConnection() && !hooks.IsPointMonitoringRunning()) {
    // The mode is saved whether or not it is changed next, and m_edmSaved tells OnDestroy that
    // there is something to restore. While point monitoring runs, the mode is neither saved nor
    // touched.
    m_savedEdmMode = hooks.GetEdmMode();
    m_edmSaved = true;
    if (hooks.IsServoCapable() || hooks.IsDRCapable()) hooks.SetEdmMode(1);
  }
  CFSMap& map = GetGlobalMap();
  map.SetDesignDirectionAvailable(false);
  map.SetMapOrientation(1);
  OpenList().push_back(this);
  m_inList = true;
  // A view chosen before the windows existed is shown now.
  if (m_activeControl != m_planControl.get()) SetActiveView(GetActiveViewType());
  return TRUE;
}

// Undoes OnInitDialog: it restores the instrument mode and stops position events before any window
// goes, then destroys the windows, leaves the list and refreshes the dialog that is uncovered.
void CFSMapDlg::OnDestroy() {
  CMapHooks& hooks = MapHooksInUse();
  if (m_edmSaved && hooks.HasTsConnection()) hooks.SetEdmMode(m_savedEdmMode);
  m_edmSaved = false;
  if (m_gpsRegistered) hooks.UnregisterGpsHandler(&CFSMapDlg::GpsPositionHandler, this);
  m_gpsRegistered = false;
  for (CFSToolbar* bar : m_bottomBars)
    if (bar->GetSafeHwnd()) bar->DestroyWindow();
  for (CFSMapCtrl* control : {m_planControl.get(), m_sectionControl.get(), m_profileControl.get()})
    if (control->GetSafeHwnd()) control->DestroyWindow();
  for (CFSToolbar* bar : m_topBars)
    if (bar->GetSafeHwnd()) bar->DestroyWindow();
  if (m_inList) {
    m_inList = false;
    std::vector<CFSMapDlg*>& list = OpenList();
    // The dialog's own entry goes (searched from the end), so that a dialog closed out of
    // order never takes another one off the list.
    const auto mine = std::find(list.rbegin(), list.rend(), this);
    // A reverse iterator's base() points one element further on, so the iterator is advanced
    // first. In a list A, B, C a search for B erases B; plain base() would erase C.
    if (mine != list.rend()) list.erase(std::next(mine).base());
    // When this dialog and the one beneath it both belong to a wizard, the lower one is not
    // resized or redrawn.
    const bool stop = GetWizard() != nullptr && !list.empty() && list.back()->GetWizard() != nullptr;
    if (!stop && !list.empty()) {
      CFSMapDlg* top = list.back();
      // The uncovered dialog skipped its paints while it was not on top, so its view sizes are
      // updated and everything is redrawn at once.
      top->UpdateViewSizes();
      if (top->GetSafeHwnd())
        top->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
  }
  CFSDialog::OnDestroy();
}

// Ends position updates while the window stays open. Clearing the flag keeps OnDestroy from
// unregistering a second time.
void CFSMapDlg::StopPositionEvents() {
  if (m_gpsRegistered) MapHooksInUse().UnregisterGpsHandler(&CFSMapDlg::GpsPositionHandler, this);
  m_gpsRegistered = false;
}

// Registers the controls with the global map once the base class has accepted the load;
// OnPageHidden is the counterpart that takes them off again.
bool CFSMapDlg::LoadData(bool forward) {
  const bool result = CFSDialog::LoadData(forward);
  if (!result) return result;
  for (CFSMapCtrl* control : {m_planControl.get(), m_sectionControl.get(), m_profileControl.get()})
    if (control->GetSafeHwnd()) control->RegisterWithMap();
  GetGlobalMap().RedrawViews(true, true, true, nullptr);
  return result;
}

void CFSMapDlg::OnPageHidden() {
  for (CFSMapCtrl* control : {m_planControl.get(), m_sectionControl.get(), m_profileControl.get()})
    control->UnregisterFromMap();
  CFSDialog::OnPageHidden();
}

// ---- virtual operations ----

void CFSMapDlg::OnPositionChanged(const void* record, const CLocation& position, bool changed) {
  (void)record;
  (void)changed;
  FollowSectionPosition(position);
}

// Static entry point for position updates. The user pointer has to be the dialog given at
// registration, and position has to point to a CLocation; a null for either ends the call.
void CFSMapDlg::GpsPositionHandler(const void* record, const void* position, std::intptr_t value,
                                   std::uint8_t changed, void* user) {
  auto* dialog = static_cast<CFSMapDlg*>(user);
  if (!dialog || !position) return;
  // Each registered dialog gets the same update, so just the top one counts it; otherwise two open
  // dialogs would double the displayed rate.
  if (dialog == TopMapDialog()) NotePositionUpdate(GetTickCount());
  // A message box shown by the handler runs the position timer: a nested notification puts the
  // outer one's status back when it is done.
  const std::intptr_t outer = std::exchange(dialog->m_positionStatus, value);
  dialog->OnPositionChanged(record, *static_cast<const CLocation*>(position), changed != 0);
  dialog->m_positionStatus = outer;
}

void CFSMapDlg::ClearPlanMapObjects() { m_planControl->ClearObjects(); }
void CFSMapDlg::ClearSectionMapObjects() { m_sectionControl->ClearObjects(); }
void CFSMapDlg::ClearProfileMapObjects() { m_profileControl->ClearObjects(); }

// Adds the section's visible nodes to the plan as points joined by lines, without clearing what is
// there. A plan with a fixed extent is left alone.
void CFSMapDlg::ShowSectionOnPlan(ZtRefPtr<CMapCrossSection> section) {
  if (!section || m_planControl->IsFixedExtent()) return;
  std::vector<CSectionNode> nodes;
  for (int i = 0; i < section->GetSegmentCount(); ++i) {
    section->GetNodes(i, 0, nodes);
    // Starts at null for each segment, so segments are not joined, and no pointer into the
    // refilled vector is carried over.
    const CSectionNode* previous = nullptr;
    for (const CSectionNode& node : nodes) {
      if (!node.hidden) {
        m_planControl->AddMapPoint(node.world, kSectionColour, true, 1);
        // A hidden node breaks the line: with A and C visible and B hidden between them, A and C
        // become points with no line.
        if (previous && !previous->hidden)
          m_planControl->AddMapLine(previous->world, node.world, kSectionColour, 0, false, false);
      }
      previous = &node;
    }
  }
}

// Updates all three controls, including the two that are not shown.
void CFSMapDlg::UpdateViewSizes() {
  for (CFSMapCtrl* control : {m_planControl.get(), m_sectionControl.get(), m_profileControl.get()})
    control->UpdateViewSize();
}

// The default takes no tap; OnMapTapMessage turns the false into a message result of 0.
bool CFSMapDlg::OnMapTap(UINT flags, const CLocation& world) {
  (void)flags;
  (void)world;
  return false;
}

bool CFSMapDlg::OnSectionViewToggled(int newViewType) {
  (void)newViewType;
  return true;
}

bool CFSMapDlg::OnProfileViewToggled(int newViewType) {
  (void)newViewType;
  return true;
}

// Stacks the title and top bars downwards from the top, and the bottom bars upwards from the key
// bar. In a client area of 480 by 640 with a title of 40, a top bar of 30, a key bar of 60 and a
// bottom bar of 50, the map area is y 70 to 530. Hidden top bars take no room.
void CFSMapDlg::Layout() {
  if (!GetSafeHwnd()) return;
  RECT client{};
  GetClientRect(&client);
  int keyBarHeight = 0;
  if (CKeyBar* keyBar = GetKeyBar(); keyBar && keyBar->GetSafeHwnd()) keyBarHeight = keyBar->m_height;
  int y = client.top;
  int limit = client.bottom - keyBarHeight;
  if (CFSTitleBar* title = GetTitleBar()) {
    // A title bar without a window ends the layout, leaving the map area and the views as they
    // were.
    if (!title->GetSafeHwnd()) return;
    title->MoveWindow(client.left, y, client.right - 2 * client.left, title->m_height - y, TRUE);
    y += title->m_height;
  }
  for (CFSToolbar* bar : m_topBars) {
    if (!bar->GetSafeHwnd()) continue;
    if (m_topBarsShown) {
      bar->MoveWindow(client.left, y, client.right - client.left, bar->m_height, TRUE);
      y += bar->m_height;
      bar->ShowWindow(SW_SHOW);
    } else {
      bar->ShowWindow(SW_HIDE);
    }
  }
  for (CFSToolbar* bar : m_bottomBars) {
    if (!bar->GetSafeHwnd()) continue;
    // The first bar in the list lies lowest, and each further one goes on top of it.
    bar->MoveWindow(client.left, limit - bar->m_height, client.right - client.left, bar->m_height, TRUE);
    limit -= bar->m_height;
  }
  int x = client.left;
  int greatest = 0;
  // Left bars lie side by side over the map and take nothing from its area. Their total width and
  // greatest height are published instead, so that drawing can keep clear of them.
  for (CFSToolbar* bar : m_leftBars) {
    if (!bar->GetSafeHwnd()) continue;
    const int height = bar->GetItemsExtent() + 3;
    bar->MoveWindow(x, y, bar->m_width, height, TRUE);
    bar->ShowWindow(SW_SHOW);
    x += bar->m_width;
    greatest = std::max(greatest, height);
  }
  MapControlGlobals& globals = GetMapControlGlobals();
  globals.leftBarsWidth = x - client.left;
  globals.leftBarsHeight = greatest;
  GetGlobalMap().SetBarsRect(RECT{0, 0, globals.leftBarsWidth, globals.leftBarsHeight});
  m_mapArea = RECT{client.left, y, client.right, limit};
  m_mapRect = m_mapArea;
  PositionViews();
}

// Moves just the active control, so a hidden one keeps its old size until SetActiveView shows it
// and calls Layout. HWND_BOTTOM keeps the view beneath the left bars that overlap it.
void CFSMapDlg::PositionViews() {
  if (!m_activeControl || !m_activeControl->GetSafeHwnd()) return;
  ::SetWindowPos(m_activeControl->GetSafeHwnd(), HWND_BOTTOM, m_mapRect.left, m_mapRect.top, m_mapRect.right - m_mapRect.left,
                                m_mapRect.bottom - m_mapRect.top, SWP_NOACTIVATE);
}

bool CFSMapDlg::IsPointCovered(int viewType, const CLocation& world) {
  (void)viewType;
  (void)world;
  return false;
}

// Replaces the plan's objects instead of adding to them, and returns the result of SetObjects.
int CFSMapDlg::SetMapObjects(const CMapObjectList* objects) {
  m_planControl->ClearObjects();
  return m_planControl->SetObjects(objects);
}

int CFSMapDlg::SetSectionMapObjects(const CMapObjectList* objects) {
  m_sectionControl->ClearObjects();
  return m_sectionControl->SetObjects(objects);
}

int CFSMapDlg::SetProfileMapObjects(const CMapObjectList* objects) {
  m_profileControl->ClearObjects();
  return m_profileControl->SetObjects(objects);
}

// Switches the visible control. The redraw at the end also clears the objects of the view that
// becomes active, so objects have to be set after this call, not before it.
void CFSMapDlg::SetActiveView(int viewType) {
  if (m_activeControl) {
    // An unfinished zoom window or pan on the outgoing control is dropped, so it does not resume
    // when that view comes back.
    m_activeControl->CancelZoomWindow();
    m_activeControl->CancelPan();
  }
  m_activeControl = &GetMapControl(viewType);
  m_activeControl->ShowTools();
  if (!GetSafeHwnd()) return;
  for (CFSMapCtrl* control : {m_planControl.get(), m_sectionControl.get(), m_profileControl.get()}) {
    if (!control->GetSafeHwnd()) continue;
    // While the map is hidden no control is shown, yet the active one is still recorded for
    // ShowMap.
    control->ShowWindow(control == m_activeControl && !m_mapHidden ? SW_SHOW : SW_HIDE);
  }
  Layout();
  RedrawMapViews();
}

void CFSMapDlg::FillOptionMenu(std::vector<CFSCorvaneMenuItem>& items) { (void)items; }

// ---- views ----

CFSMapCtrl& CFSMapDlg::GetMapControl(int viewType) {
  switch (viewType) {
    case kCrossSectionView:
      return *m_sectionControl;
    case kProfileView:
      return *m_profileControl;
    default:
      return *m_planControl;
  }
}

// Answers with the profile view when the active control is neither of the other two. It needs no
// window, unlike the three tests below, which are also false before the windows exist.
int CFSMapDlg::GetActiveViewType() const {
  if (m_activeControl == m_planControl.get()) return kPlanView;
  if (m_activeControl == m_sectionControl.get()) return kCrossSectionView;
  return kProfileView;
}

bool CFSMapDlg::IsPlanViewActive() const {
  return m_planControl->GetSafeHwnd() && m_activeControl == m_planControl.get();
}
bool CFSMapDlg::IsSectionViewActive() const {
  return m_sectionControl->GetSafeHwnd() && m_activeControl == m_sectionControl.get();
}
bool CFSMapDlg::IsProfileViewActive() const {
  return m_profileControl->GetSafeHwnd() && m_activeControl == m_profileControl.get();
}
bool CFSMapDlg::IsCrossSectionShown() const { return m_sectionControl->IsCrossSectionShown(); }
bool CFSMapDlg::IsProfileShown() const { return m_profileControl->IsProfileShown(); }

// The plan control gets the section as well as the section control, since both draw the icon that
// switches between them.
void CFSMapDlg::ShowCrossSection(const CLocation& origin, bool reversed, ZtRefPtr<CMapCrossSection> section,
                                 double direction, bool alternateHint) {
  m_sectionControl->ShowCrossSection(origin, reversed, section, direction, alternateHint);
  m_planControl->ShowCrossSection(origin, reversed, section, direction, alternateHint);
}

void CFSMapDlg::CloseCrossSectionView() {
  // Goes back to the plan before the section is taken away, so the user is not left on a view
  // without content.
  if (IsSectionViewActive()) SetActiveView(kPlanView);
  m_sectionControl->HideCrossSection();
  m_planControl->HideCrossSection();
  if (m_activeControl == m_sectionControl.get() && m_sectionControl->GetSafeHwnd())
    m_sectionControl->ShowWindow(SW_HIDE);
}

void CFSMapDlg::ShowProfile(const CFSVProfilePlane& plane) {
  m_profileControl->ShowProfile(plane);
  m_planControl->ShowProfile(plane);
}

void CFSMapDlg::CloseProfileView() {
  if (IsProfileViewActive()) SetActiveView(kPlanView);
  m_profileControl->HideProfile();
  m_planControl->HideProfile();
  if (m_activeControl == m_profileControl.get() && m_profileControl->GetSafeHwnd())
    m_profileControl->ShowWindow(SW_HIDE);
}

// Keeps the active view and runs SetActiveView again with the flag set, which hides its control.
// Like any such call, it clears that view's objects.
void CFSMapDlg::HideMap() {
  m_mapHidden = true;
  SetActiveView(GetActiveViewType());
}

void CFSMapDlg::ShowMap() {
  m_mapHidden = false;
  SetActiveView(GetActiveViewType());
}

// The early return avoids a needless layout; ShowTopBars does the same for the opposite state.
void CFSMapDlg::HideTopBars() {
  if (!m_topBarsShown) return;
  m_topBarsShown = false;
  Layout();
}

void CFSMapDlg::ShowTopBars() {
  if (m_topBarsShown) return;
  m_topBarsShown = true;
  Layout();
}

// Clears and redraws the active view and leaves the objects of the other two in place.
void CFSMapDlg::ClearShownViewObjects() {
  CFSMap& map = GetGlobalMap();
  if (m_activeControl == m_profileControl.get()) {
    ClearProfileMapObjects();
    map.RedrawViews(false, false, true, nullptr);
  }
  if (m_activeControl == m_sectionControl.get()) {
    ClearSectionMapObjects();
    map.RedrawViews(false, true, false, nullptr);
  }
  if (m_activeControl == m_planControl.get()) {
    ClearPlanMapObjects();
    map.RedrawViews(true, false, false, nullptr);
  }
}

void CFSMapDlg::RedrawMapViews() {
  ClearShownViewObjects();
  if (!GetSafeHwnd()) return;
  const int type = GetActiveViewType();
  GetGlobalMap().RedrawViews(type == kPlanView, type == kCrossSectionView, type == kProfileView, nullptr);
}

void CFSMapDlg::OnSize(UINT type, int cx, int cy) {
  CFSDialog::OnSize(type, cx, cy);
  Layout();
}

// ---- bars and title ----

void CFSMapDlg::AddTopBar(CFSToolbar* bar) {
  if (!bar) return;
  if (GetSafeHwnd())
    CreateBarWindow(bar, u"TopBar%i", static_cast<int>(m_topBars.size()) + 1,
                    kFirstTopBarId + static_cast<UINT>(m_topBars.size()));
  m_topBars.push_back(bar);
  Layout();
}

void CFSMapDlg::AddBottomBar(CFSToolbar* bar) {
  if (!bar) return;
  if (GetSafeHwnd())
    CreateBarWindow(bar, u"BottomBar%i", static_cast<int>(m_bottomBars.size()) + 1,
                    kFirstBottomBarId + static_cast<UINT>(m_bottomBars.size()));
  m_bottomBars.push_back(bar);
  Layout();
}

void CFSMapDlg::AddLeftBar(CFSToolbar* bar) {
  if (!bar) return;
  if (GetSafeHwnd())
    CreateBarWindow(bar, u"LeftBar%i", static_cast<int>(m_leftBars.size()) + 1,
                    kFirstTopBarId + static_cast<UINT>(m_leftBars.size()));
  m_leftBars.push_back(bar);
  Layout();
}

// Destroys the bar's window but not the bar object. A bar that is not in the list is ignored.
void CFSMapDlg::RemoveTopBar(CFSToolbar* bar) {
  const auto it = std::find(m_topBars.begin(), m_topBars.end(), bar);
  if (it == m_topBars.end()) return;
  if (bar->GetSafeHwnd()) bar->DestroyWindow();
  m_topBars.erase(it);
  Layout();
}

// The windows are destroyed before the list is emptied, since the list is the way to reach them;
// one layout at the end then covers all the bars.
void CFSMapDlg::RemoveTopBars() {
  for (CFSToolbar* bar : m_topBars)
    if (bar->GetSafeHwnd()) bar->DestroyWindow();
  m_topBars.clear();
  Layout();
}

void CFSMapDlg::RemoveLeftBars() {
  for (CFSToolbar* bar : m_leftBars)
    if (bar->GetSafeHwnd()) bar->DestroyWindow();
  m_leftBars.clear();
  Layout();
}

void CFSMapDlg::SetTitleById(UINT textId) {
  if (CFSTitleBar* title = GetTitleBar()) title->SetTitleText(LoadResString(textId));
}

// ---- map operations ----

void CFSMapDlg::ShowTargetArrow() { m_planControl->SetTargetArrow(); }
void CFSMapDlg::HideTargetArrow() { m_planControl->ClearTargetArrow(); }
void CFSMapDlg::ShowTargetLine() { m_planControl->SetTargetLine(); }
void CFSMapDlg::HideTargetLine() { m_planControl->ClearTargetLine(); }

void CFSMapDlg::DisableSectionIcon() {
  m_planControl->SetSectionIconEnabled(false);
  m_sectionControl->SetSectionIconEnabled(false);
}

void CFSMapDlg::EnableSectionIcon() {
  m_planControl->SetSectionIconEnabled(true);
  m_sectionControl->SetSectionIconEnabled(true);
}

void CFSMapDlg::SetSingleSectionLine(bool on) { m_sectionControl->SetSingleSectionLine(on); }

void CFSMapDlg::SetCoverageNeedsGrid(bool on) {
  // The two option flags are set together, so the other one is read back and passed on unchanged.
  for (CFSMapCtrl* control : {m_planControl.get(), m_sectionControl.get()})
    control->SetOptionsFlags(on, control->GetOptionsFlagB());
}

void CFSMapDlg::SetCoverageUsesSecondSurface(bool on) {
  for (CFSMapCtrl* control : {m_planControl.get(), m_sectionControl.get()})
    control->SetOptionsFlags(control->GetOptionsFlagA(), on);
}

void CFSMapDlg::SetAlignmentLayerObject(ZtRefPtr<CAlignment> object, bool flag, bool keepFlag) {
  // The old layer is cleared first in every case, so a null object simply removes it.
  m_planControl->GetAlignmentLayer().ClearAlignmentLayer();
  if (m_planControl->GetSafeHwnd()) m_planControl->Invalidate(FALSE);
  if (!object) {
    m_planControl->SetAlignmentLayerSource(nullptr);
    return;
  }
  // For an alignment that is not a poly alignment the flag is forced on, unless the caller asks
  // for its own value to be kept.
  if (!object->IsPolyAlignment() && !keepFlag) flag = true;
  m_planControl->SetAlignmentLayerSource(object);
  m_planControl->SetAlignmentLayerObject(object, flag);
}

void CFSMapDlg::ShowLog() { MapHooksInUse().ShowLog(); }

// ---- the section view follows the position ----

void CFSMapDlg::FollowSectionPosition(const CLocation& position) {
  if (!IsSectionViewActive()) return;
  const CLocation previous = m_sectionPosition;
  // Stored before the checks, so an invalid position is remembered too, and the next valid one
  // counts as having no predecessor.
  m_sectionPosition = m_sectionControl->ToSectionCoordinates(position);
  if (!IsValidValue(m_sectionPosition.x) || !IsValidValue(m_sectionPosition.y)) return;
  const bool previousValid = !!IsValidValue(previous.x) && !!IsValidValue(previous.y);
  if (previousValid && LocationsEqual(previous, m_sectionPosition)) return;
  const bool previousOut = previousValid && IsPointOutOfViewCore(previous, kCrossSectionView);
  if (IsPointOutOfViewCore(m_sectionPosition, kCrossSectionView) && !previousOut) {
    CFSMap& map = GetGlobalMap();
    const CLocation centre = map.GetViewCentre(kCrossSectionView);
    // Moves the view by the distance from its centre to the position: a centre at 2 and a position
    // at 12 give a shift of 10, which puts the position in the middle.
    map.PanBy(kCrossSectionView, m_sectionPosition.x - centre.x, m_sectionPosition.y - centre.y);
    map.RedrawViews(false, true, false, nullptr);
  }
}

// ---- messages ----

LRESULT CFSMapDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgMapTap:
      return OnMapTapMessage(wParam, lParam);
    case kMsgSectionIconTap:
      return OnSectionIconTap();
    case kMsgProfileIconTap:
      return OnProfileIconTap();
    default:
      return CFSDialog::WindowProc(message, wParam, lParam);
  }
}

BOOL CFSMapDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCmdOptionMenu) {
    OnOptionMenu();
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

LRESULT CFSMapDlg::OnMapTapMessage(WPARAM wParam, LPARAM lParam) {
  // The casts to short keep the sign, so a coordinate left of or above the control stays negative
  // instead of becoming a large number.
  const POINT pixel{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  if (!m_activeControl) return 0;
  const CLocation world = m_activeControl->PixelToWorld(pixel);
  // While the tap log is open, taps go to the log and do not reach OnMapTap.
  if (!IsTapLogOpen()) return OnMapTap(static_cast<UINT>(wParam), world) ? 1 : 0;
  LogTap(world);
  return 1;
}

// Writes the tapped point as x, y and z in project units. It uses m_tapLog without a test, so the
// caller has to know that the log is open.
void CFSMapDlg::LogTap(const CLocation& world) {
  CLocation point(kNullValue, kNullValue, kNullValue);
  if (GetActiveViewType() == kCrossSectionView) {
    // A tap in the section view is in section coordinates and is converted to a world point;
    // elsewhere the height comes from the design at the tapped place.
    point = m_sectionControl->SectionToWorld(world);
  } else {
    point = CLocation(world.x, world.y, MapHooksInUse().GetDesignElevationAt(world));
  }
  const double x = ToProjectUnits(point.x);
  const double y = ToProjectUnits(point.y);
  // A point without a valid height is logged with 0, which keeps three columns on each line.
  const double z = !IsValidValue(point.z) ? 0.0 : ToProjectUnits(point.z);
  char line[128];
  std::snprintf(line, sizeof line, "%f,%f,%f", x, y, z);
  m_tapLog->WriteLine(CString(line).GetString());
  // Flushed after each tap, so the lines do not wait in the buffer until the log is closed.
  m_tapLog->Flush();
}

// From the plan this opens the section; from any other view it returns to the plan. The switch is
// made before OnSectionViewToggled is asked, so a false answer changes the message result but does
// not undo it.
LRESULT CFSMapDlg::OnSectionIconTap() {
  const int type = GetActiveViewType() == kPlanView ? kCrossSectionView : kPlanView;
  SetActiveView(type);
  return OnSectionViewToggled(type) ? 1 : 0;
}

LRESULT CFSMapDlg::OnProfileIconTap() {
  const int type = GetActiveViewType() == kPlanView ? kProfileView : kPlanView;
  SetActiveView(type);
  return OnProfileViewToggled(type) ? 1 : 0;
}

void CFSMapDlg::OnOptionMenu() {
  // The items are rebuilt each time the menu opens, so the previous ones are released first.
  ClearMenuItems(m_optionMenuItems);
  FillOptionMenu(m_optionMenuItems);
  CFSNumKeyHelpPopup popup(false);
  popup.SetItems(m_optionMenuItems);
  if (popup.DoModal() != IDOK) return;
  const int chosen = popup.TakeSelection();
  if (chosen < 0) return;
  // The choice is replayed as a digit key, so menu and keyboard share one path through OnKey: item
  // 3 becomes 48 + 3 = 51, the key '3'.
  OnKey(kDigitZero + static_cast<unsigned>(chosen), 1, 0);
}

// ---- the tap log ----

bool CFSMapDlg::IsTapLogOpen() const { return m_tapLog && m_tapLog->IsOpen(); }

// Closes an open log, or asks first and then opens a new one.
void CFSMapDlg::ToggleTapLog() {
  if (IsTapLogOpen()) {
    m_tapLog->Close();
    m_tapLog.reset();
    PlayNotifySound(kNotifySoundTapLog);
    ShowMessageById(IDS_TAP_LOG_CLOSED, MB_OK);
    return;
  }
  if (ShowMessageById(IDS_TAP_LOG_ASK, MB_YESNO) != IDYES) return;
  auto log = std::make_unique<BufferedFile>();
  if (!log->Open(TapLogPath().GetString(), WindowsFile::kWrite | WindowsFile::kCreate)) return;
  log->SetNulTerminated(false);
  // The member is set once the file is open, so after a failed open IsTapLogOpen stays false and
  // taps keep going to OnMapTap.
  m_tapLog = std::move(log);
}

// ---- keys ----

bool CFSMapDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  if (CFSTitleBar* title = GetTitleBar(); title && title->GetSafeHwnd() && title->HandleKeyDown(key, repeat, flags))
    return true;
  const bool keyUp = (flags & kKeyUpFlag) != 0;
  CMapHooks& hooks = MapHooksInUse();
  switch (key) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      // A plan with a fixed extent cannot be moved, so the arrow keys are swallowed instead of
      // being passed on.
      if (IsPlanViewActive() && m_planControl->IsFixedExtent()) return true;
      if (m_activeControl) m_activeControl->OnMapKey(key);
      return true;
    case 'F':
      ToggleTapLog();
      return true;
    case 'L':
      // Switches a replay on or off for simulated devices, with GPS taking precedence over the
      // total station. The key counts as used even if neither is simulated.
      if (hooks.IsGpsSimulated()) {
        hooks.ToggleGpsReplay();
      } else if (hooks.HasTsConnection() && hooks.IsTsSimulated()) {
        if (hooks.IsTsReplayRunning()) {
          hooks.StopTsReplay();
        } else {
          CString recording;
          if (hooks.ChooseTsRecording(recording)) hooks.StartTsReplay(recording, 500);
        }
      }
      return true;
    case 'R':
    case VK_F3:
      // Without the test functions or the Ctrl key this falls through to the base class.
      // GetKeyState is negative while the key is held down.
      if (hooks.AreTestFunctionsEnabled() && GetKeyState(VK_CONTROL) < 0) {
        MapControlGlobals& globals = GetMapControlGlobals();
        globals.rateDisplay = !globals.rateDisplay;
        // Switching off needs a redraw to remove the old text; after switching on, the next
        // position update draws it.
        if (!globals.rateDisplay) {
          const RECT corner{0, 0, 50, 30};
          GetGlobalMap().RedrawViews(true, true, true, &corner);
        }
        return true;
      }
      break;
    case 'T':
    case VK_F5:
      // Posted instead of called, so the key is fully handled before the modal menu starts its own
      // message loop.
      PostMessage(WM_COMMAND, kCmdOptionMenu, 0);
      return true;
    case VK_F7:
      // The key-down is taken too; the menu opens on the release.
      if (keyUp) PostMessage(WM_COMMAND, kCmdOptionMenu, 0);
      return true;
    default:
      break;
  }
  return CFSDialog::OnKey(key, repeat, flags);
}
