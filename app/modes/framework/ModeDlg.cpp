#include "app/modes/framework/ModeDlg.h"

#include <algorithm>

#include "app/foundation/values/Extents2D.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/modes/framework/BaseMode.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeController.h"
#include "app/modes/framework/ModeDialogServices.h"
#include "app/modes/framework/ModeMenus.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/SectionView.h"
#include "app/foundation/util/AppBasics.h"

using namespace marvek::modes;

namespace {

constexpr int kDialogOk = 1;
constexpr int kDialogCancel = 2;
constexpr DWORD kPanelStyle = 0x18000000;  // visible and disabled
// The prompt buttons: size and distance from the plan control's bottom-right corner.
constexpr int kPromptButtonWidth = 80;
constexpr int kPromptButtonHeight = 20;
constexpr int kPromptButtonInset = 10;
// A side panel covers the points within this many pixels of it.
constexpr int kSidePanelMargin = 20;

// View states of SetViewState.
enum ViewState : int { kStateHidden = 0, kStatePlan = 1, kStateSection = 2, kStateShow = 3, kStateCurrent = 5 };
// View flags of the plan state.
constexpr int kFlagTargetArrow = 1;
constexpr int kFlagTargetLine = 4;
// The plan control's display flags.
constexpr int kDisplayTargetArrow = 1;
constexpr int kDisplayTargetLine = 4;

// Taps on the prompt buttons are not taken while one is handled.
bool g_promptHandling = false;

CFSModeDlg& Dlg(void* host) { return *static_cast<CFSModeDlg*>(host); }
template <typename T>
T* Ptr(std::intptr_t value) {
  return reinterpret_cast<T*>(value);
}

// ---- the host callbacks, in entry order ----
using A = std::intptr_t;

A RunModeMenuEntry(A menu, A, A, void* host) {
  Dlg(host).RunModeMenu(Ptr<CFSModeMenu>(menu));
  return 0;
}
A SetTitleBarEntry(A bar, A, A, void* host) {
  Dlg(host).SetTitleBar(Ptr<CFSTitleBar>(bar));
  return 0;
}
A SetTopBarsEntry(A bars, A, A, void* host) {
  Dlg(host).SetTopBars(Ptr<const ModeBarList>(bars));
  return 0;
}
A SetLeftBarsEntry(A bars, A, A, void* host) {
  Dlg(host).SetLeftBars(Ptr<const ModeBarList>(bars));
  return 0;
}
A SetKeyBarEntry(A bar, A, A, void* host) {
  Dlg(host).SetKeyBar(Ptr<CKeyBar>(bar));
  return 0;
}
A SetMapObjectsEntry(A objects, A, A, void* host) {
  return Dlg(host).SetMapObjects(Ptr<const CMapObjectList>(objects));
}
A HideSectionHintEntry(A, A, A, void* host) {
  Dlg(host).GetSectionControl().SetSectionHintShown(false);
  return 0;
}
A ShowSectionHintEntry(A, A, A, void* host) {
  Dlg(host).GetSectionControl().SetSectionHintShown(true);
  return 0;
}
A SectionOptionAEntry(A, A, A, void* host) {
  Dlg(host).SetSectionOptionA();
  return 0;
}
A SectionOptionBEntry(A, A, A, void* host) {
  Dlg(host).SetSectionOptionB();
  return 0;
}
A SectionOptionCEntry(A, A, A, void* host) {
  Dlg(host).SetSectionOptionC();
  return 0;
}
A SetSectionMapObjectsEntry(A objects, A, A, void* host) {
  return Dlg(host).SetSectionMapObjects(Ptr<const CMapObjectList>(objects));
}
A SetAlignmentLayerObjectEntry(A flag, A object, A, void* host) {
  ZtRefPtr<CAlignment> alignment(dynamic_cast<CAlignment*>(Ptr<ZtRefCount>(object)));
  Dlg(host).SetAlignmentLayerObject(alignment, flag != 0, false);
  return 0;
}
A SetViewStateEntry(A state, A flags, A, void* host) {
  Dlg(host).SetViewState(static_cast<int>(state), static_cast<int>(flags));
  return 0;
}
A PostMessageEntry(A message, A first, A second, void* host) {
  CFSModeDlg& dialog = Dlg(host);
  if (!dialog.GetSafeHwnd()) return 0;
  return dialog.PostMessage(static_cast<UINT>(message), static_cast<WPARAM>(first), second);
}
A SendMessageEntry(A message, A first, A second, void* host) {
  CFSModeDlg& dialog = Dlg(host);
  if (!dialog.GetSafeHwnd()) return 0;
  return dialog.SendMessage(static_cast<UINT>(message), static_cast<WPARAM>(first), second);
}
A SetSidePanelEntry(A bar, A, A, void* host) {
  Dlg(host).SetSidePanel(Ptr<CFSToolbar>(bar));
  return 0;
}
A SetMapPanelEntry(A bar, A, A, void* host) {
  Dlg(host).SetMapPanel(Ptr<CFSToolbar>(bar));
  return 0;
}
A ShowPositionEntry(A position, A, A, void* host) {
  Dlg(host).ShowPosition(Ptr<const ModeSectionPosition>(position));
  return 0;
}
A ShowSectionObjectEntry(A object, A, A, void* host) {
  ZtRefPtr<CMapCrossSection> section(dynamic_cast<CMapCrossSection*>(Ptr<ZtRefCount>(object)));
  Dlg(host).ShowSectionOnPlan(section);
  return 0;
}
A IsCrossSectionViewActiveEntry(A, A, A, void* host) { return Dlg(host).IsCrossSectionViewActive() ? 1 : 0; }
A CloseCrossSectionViewEntry(A, A, A, void* host) {
  Dlg(host).CloseCrossSectionView();
  return 0;
}
A Show3DViewEntry(A show, A, A, void* host) { return Dlg(host).Show3DView(show != 0) ? 1 : 0; }
A EnableLayoutEntry(A enable, A, A, void* host) {
  CFSModeDlg& dialog = Dlg(host);
  dialog.SetLayoutEnabled(enable != 0);
  if (enable != 0) dialog.Layout(1, false);
  return 0;
}
A ZoomExtentsEntry(A, A, A, void* host) {
  if (CFSMapCtrl* control = Dlg(host).GetActiveControl()) control->OnZoomExtents();
  return 0;
}
A SetActiveViewEntry(A view, A, A, void* host) {
  Dlg(host).SetActiveView(static_cast<int>(view));
  return 0;
}
A DisableSectionIconEntry(A, A, A, void* host) {
  Dlg(host).DisableSectionIcon();
  return 0;
}
A EnableSectionIconEntry(A, A, A, void* host) {
  Dlg(host).EnableSectionIcon();
  return 0;
}
A SingleSectionLineOnEntry(A, A, A, void* host) {
  Dlg(host).SetSingleSectionLine(true);
  return 0;
}
A SingleSectionLineOffEntry(A, A, A, void* host) {
  Dlg(host).SetSingleSectionLine(false);
  return 0;
}
A ToggleFixedExtentEntry(A, A, A, void* host) {
  Dlg(host).GetPlanControl().ToggleFixedExtent();
  return 0;
}
A UnmuteSidePanelEntry(A, A, A, void*) {
  ModeDialogServicesInUse().ResetSidePanelBeepMute();
  return 0;
}
A MuteSidePanelEntry(A, A, A, void*) {
  ModeDialogServicesInUse().MuteSidePanelBeeps();
  return 0;
}
A ShowPromptButtonsEntry(A, A, A, void* host) {
  Dlg(host).ShowPromptButtons();
  return 0;
}
A HidePromptButtonsEntry(A, A, A, void* host) {
  Dlg(host).HidePromptButtons();
  return 0;
}
A SetFixedExtentEntry(A box, A, A, void* host) {
  if (const Extents2D* extent = Ptr<const Extents2D>(box)) Dlg(host).GetPlanControl().SetFixedExtent(*extent);
  return 0;
}
A LayoutEntry(A, A, A, void* host) {
  Dlg(host).Layout(1, false);
  return 0;
}
A IsFixedExtentEntry(A, A, A, void* host) { return Dlg(host).GetPlanControl().IsFixedExtent() ? 1 : 0; }
A ShowTargetArrowEntry(A, A, A, void* host) {
  Dlg(host).ShowTargetArrow();
  return 0;
}
A ShowTargetLineEntry(A, A, A, void* host) {
  Dlg(host).ShowTargetLine();  // redraws the plan view
  return 0;
}
A DialogFlagEntry(A, A, A, void* host) { return Dlg(host).GetDialogFlag() ? 1 : 0; }

constexpr ModeHostCallback kEntries[ModeHostCallbacks::kEntries] = {
    RunModeMenuEntry,           SetTitleBarEntry,          SetTopBarsEntry,
    SetLeftBarsEntry,           SetKeyBarEntry,            SetMapObjectsEntry,
    HideSectionHintEntry,       ShowSectionHintEntry,      SectionOptionAEntry,
    SectionOptionBEntry,        SectionOptionCEntry,       SetSectionMapObjectsEntry,
    SetAlignmentLayerObjectEntry, SetViewStateEntry,       PostMessageEntry,
    SendMessageEntry,           SetSidePanelEntry,         SetMapPanelEntry,
    ShowPositionEntry,          ShowSectionObjectEntry,    IsCrossSectionViewActiveEntry,
    CloseCrossSectionViewEntry, Show3DViewEntry,           EnableLayoutEntry,
    ZoomExtentsEntry,           SetActiveViewEntry,        DisableSectionIconEntry,
    EnableSectionIconEntry,     SingleSectionLineOnEntry,  SingleSectionLineOffEntry,
    ToggleFixedExtentEntry,     UnmuteSidePanelEntry,      MuteSidePanelEntry,
    ShowPromptButtonsEntry,     HidePromptButtonsEntry,    SetFixedExtentEntry,
    ToggleFixedExtentEntry,     LayoutEntry,               IsFixedExtentEntry,
    ShowTargetArrowEntry,       ShowTargetLineEntry,       DialogFlagEntry,
};

}  // namespace

// ---- life cycle ----

CFSModeDlg::CFSModeDlg(CWnd* parent, int firstModeId, int defaultModeId, bool dialogFlag)
    : CFSMapDlg(parent), m_firstModeId(firstModeId), m_defaultModeId(defaultModeId), m_dialogFlag(dialogFlag) {}

CFSModeDlg::~CFSModeDlg() {
  // The windows go first: the bars the modes handed over are deleted with the modes.
  if (GetSafeHwnd()) DestroyWindow();
  m_controller.reset();
}

INT_PTR CFSModeDlg::DoModal() {
  ModeHostCallbacks table;
  FillHostCallbacks(table);
  m_controller = std::make_unique<CFSModeController>(this, table);
  if (!m_controller->CanStart()) return kDialogCancel;
  return CFSMapDlg::DoModal();
}

BOOL CFSModeDlg::OnInitDialog() {
  CFSMapDlg::OnInitDialog();
  // Modes take the position events themselves.
  StopPositionEvents();
  if (m_controller) m_controller->EnterFirstMode();
  return TRUE;
}

void CFSModeDlg::OnDestroy() { OnDestroyModeDialog(); }

void CFSModeDlg::OnDestroyModeDialog() {
  HidePromptButtons();
  for (CFSToolbar** panel : {&m_mapPanel, &m_sidePanel}) {
    if (*panel && (*panel)->GetSafeHwnd()) (*panel)->DestroyWindow();
    *panel = nullptr;
  }
  CFSMapDlg::OnDestroy();
}

void CFSModeDlg::FillHostCallbacks(ModeHostCallbacks& table) {
  table = ModeHostCallbacks{};
  table.host = this;
  std::copy(std::begin(kEntries), std::end(kEntries), table.entries.begin());
}

// ---- mode messages ----

bool CFSModeDlg::SendModeMessage(unsigned code, std::intptr_t argument) {
  if (!m_controller) return true;
  return m_controller->OnMessage(code, argument);
}

LRESULT CFSModeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kModeMessage:
      return SendModeMessage(static_cast<unsigned>(wParam), lParam) ? 1 : 0;
    case WM_ACTIVATE: {
      const LRESULT result = CFSMapDlg::WindowProc(message, wParam, lParam);
      if (LOWORD(wParam) != WA_INACTIVE)
        ModeDialogServicesInUse().ResetSidePanelBeepMute();
      else
        ModeDialogServicesInUse().MuteSidePanelBeeps();
      return result;
    }
    default:
      return CFSMapDlg::WindowProc(message, wParam, lParam);
  }
}

BOOL CFSModeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != kCmdOptionMenu) return CFSMapDlg::OnCommand(wParam, lParam);
  SendModeMessage(kModeCodeBeforeMapCommand, 0);
  const BOOL handled = CFSMapDlg::OnCommand(wParam, lParam);
  SendModeMessage(kModeCodeAfterMapCommand, 0);
  return handled;
}

bool CFSModeDlg::OnMapTap(UINT flags, const CLocation& world) {
  (void)flags;
  CLocation point = world;
  return SendModeMessage(kModeCodeTap, reinterpret_cast<std::intptr_t>(&point));
}

bool CFSModeDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  if (m_controller && SendModeMessage(kModeCodeKey, static_cast<std::intptr_t>(key))) return true;
  return CFSMapDlg::OnKey(key, repeat, flags);
}

bool CFSModeDlg::OnSectionViewToggled(int newViewType) { return SendModeMessage(kModeCodeViewType, newViewType); }

void CFSModeDlg::FillOptionMenu(std::vector<CFSCorvaneMenuItem>& items) {
  SendModeMessage(kModeCodeOptionMenu, reinterpret_cast<std::intptr_t>(&items));
}

void CFSModeDlg::SetActiveView(int viewType) {
  CFSMapDlg::SetActiveView(viewType);
  if (viewType == kCrossSectionView)
    OnCrossSectionViewShown();
  else
    OnOtherViewShown();
}

bool CFSModeDlg::IsCrossSectionViewActive() {
  return GetActiveControl() && GetActiveControl()->GetViewType() == kCrossSectionView;
}

void CFSModeDlg::OnCrossSectionViewShown() { SendModeMessage(kModeCodeCrossSectionActive, 0); }
void CFSModeDlg::OnOtherViewShown() { SendModeMessage(kModeCodeOtherViewActive, 0); }
void CFSModeDlg::OnPromptButton() { SendModeMessage(kModeCodePromptButton, 0); }

void CFSModeDlg::SetSectionOptionA() { GetSectionControl().SetSectionNodeSelector(true); }
void CFSModeDlg::SetSectionOptionB() { GetSectionControl().SetCentreMarkerHidden(true); }
void CFSModeDlg::SetSectionOptionC() { GetSectionControl().SetNodeMarkersHidden(true); }

bool CFSModeDlg::Show3DView(bool show) {
  (void)show;
  return false;
}

void CFSModeDlg::CancelModes() { EndModes(kDialogCancel); }

// ---- the soft keys ----

bool CFSModeDlg::PressKey(CFSKeyButton* key, BOOL shown) {
  CKeyBar* bar = GetKeyBar();
  if (!bar || !bar->GetSafeHwnd() || !shown || !key) return false;
  // A mode key posts its own argument: the soft key's result while it keeps the pop command.
  const auto* modeKey = dynamic_cast<const CFSModeKeyButton*>(key);
  PostMessage(kModeMessage, key->m_commandId, modeKey ? modeKey->m_argument : 0);
  return true;
}

bool CFSModeDlg::PressOkKey() {
  CKeyBar* bar = GetKeyBar();
  return bar && PressKey(bar->m_pOkKey, bar->IsOkKeyShown());
}

bool CFSModeDlg::PressCancelKey() {
  CKeyBar* bar = GetKeyBar();
  return bar && PressKey(bar->m_pCancelKey, bar->IsCancelKeyShown());
}

// ---- bars and panels ----

void CFSModeDlg::SetTopBars(const ModeBarList* bars) {
  if (!bars) return;
  RemoveTopBars();
  for (CFSToolbar* bar : *bars) AddTopBar(bar);
}

void CFSModeDlg::SetLeftBars(const ModeBarList* bars) {
  if (!bars) return;
  RemoveLeftBars();
  for (CFSToolbar* bar : *bars) AddLeftBar(bar);
}

CFSToolbar* CFSModeDlg::PlacePanel(CFSToolbar* former, CFSToolbar* bar, UINT id, const RECT& rect) {
  if (former && former->GetSafeHwnd()) former->DestroyWindow();
  if (bar) bar->Create(nullptr, nullptr, kPanelStyle, rect, this, id);
  return bar;
}

void CFSModeDlg::SetSidePanel(CFSToolbar* bar) {
  if (!GetSafeHwnd()) return;
  m_sidePanel = PlacePanel(m_sidePanel, bar, kSidePanelId, RECT{0, 0, 0, 0});
  Layout(1, false);
  SetFocus();
}

void CFSModeDlg::SetMapPanel(CFSToolbar* bar) {
  if (!GetSafeHwnd()) return;
  m_mapPanel = PlacePanel(m_mapPanel, bar, kMapPanelId, GetMapArea());
  Layout(1, false);
}

void CFSModeDlg::Layout() { Layout(1, false); }

void CFSModeDlg::Layout(int first, bool force) {
  (void)first;
  if (!m_layoutEnabled && !force) return;
  CFSMapDlg::Layout();
  if (!GetSafeHwnd()) return;
  RECT area = GetMapArea();
  if (m_sidePanel && m_sidePanel->GetSafeHwnd()) {
    m_sidePanelRect = RECT{area.left, area.top, area.left + kSidePanelWidth, area.bottom};
    m_sidePanel->MoveWindow(m_sidePanelRect.left, m_sidePanelRect.top, kSidePanelWidth,
                            m_sidePanelRect.bottom - m_sidePanelRect.top, TRUE);
    area.left = m_sidePanelRect.right;
    SetMapRect(area);
    PositionViews();
  }
  if (m_mapPanel && m_mapPanel->GetSafeHwnd())
    m_mapPanel->MoveWindow(area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

void CFSModeDlg::PositionViews() {
  CFSMapDlg::PositionViews();
  if (m_sidePanel && m_sidePanel->GetSafeHwnd())
    ::SetWindowPos(m_sidePanel->GetSafeHwnd(), HWND_TOP, m_sidePanelRect.left, m_sidePanelRect.top,
                   m_sidePanelRect.right - m_sidePanelRect.left, m_sidePanelRect.bottom - m_sidePanelRect.top,
                   SWP_NOACTIVATE);
}

bool CFSModeDlg::IsPointCovered(int viewType, const CLocation& world) {
  if (IsMapHidden()) return false;
  if (CFSMapDlg::IsPointCovered(viewType, world)) return true;
  if (!m_sidePanel || (viewType != kPlanView && viewType != kCrossSectionView)) return false;
  CFSMapCtrl& control = GetMapControl(viewType);
  if (GetActiveControl() != &control) return false;
  const POINT pixel = GetGlobalMap().GetViewConverter(viewType).WorldToScreen(world.x, world.y);
  RECT grown = m_sidePanelRect;
  ::InflateRect(&grown, kSidePanelMargin, kSidePanelMargin);
  return ::PtInRect(&grown, pixel) != FALSE;
}

// ---- views ----

void CFSModeDlg::SetViewState(int state, int flags) {
  switch (state) {
    case kStateHidden:
      HideMap();
      break;
    case kStatePlan: {
      SetActiveView(kPlanView);
      ShowMap();
      const int shown = GetPlanControl().GetDisplayFlags();
      const bool arrow = (flags & kFlagTargetArrow) != 0;
      if (arrow != ((shown & kDisplayTargetArrow) != 0)) arrow ? ShowTargetArrow() : HideTargetArrow();
      const bool line = (flags & kFlagTargetLine) != 0;
      if (line != ((shown & kDisplayTargetLine) != 0)) line ? ShowTargetLine() : HideTargetLine();
      break;
    }
    case kStateSection:
      SetActiveView(kCrossSectionView);
      ShowMap();
      break;
    case kStateShow:
      ShowMap();
      break;
    case kStateCurrent:
      SetActiveView(GetActiveViewType());
      ShowMap();
      break;
    default:
      break;
  }
}

void CFSModeDlg::ShowPosition(const ModeSectionPosition* position) {
  if (!position) return;
  ShowCrossSection(position->position, position->index != 0, ZtRefPtr<CMapCrossSection>(position->section),
                   position->station, position->flag);
  if (!position->section && IsValidValue(position->station)) {
    m_keptStation = position->station;
    if (GetSectionControl().GetSafeHwnd()) GetSectionControl().Invalidate(FALSE);
  }
}

// ---- menus ----

void CFSModeDlg::RunModeMenu(CFSModeMenu* menu) {
  if (!menu) return;
  const CFSModeMenuItem* chosen = ChooseModeMenuItem(*menu);
  if (chosen && GetSafeHwnd()) PostMessage(kModeMessage, chosen->m_code, chosen->m_argument);
}

// ---- prompt buttons ----

void CFSModeDlg::OnPromptButtonTap(std::intptr_t dialog) {
  if (g_promptHandling) return;
  g_promptHandling = true;
  reinterpret_cast<CFSModeDlg*>(dialog)->OnPromptButton();
  g_promptHandling = false;
}

void CFSModeDlg::ShowPromptButtons() {
  const bool sectionShown = GetSectionControl().GetSafeHwnd() && GetSectionControl().IsWindowVisible();
  if (sectionShown) {
    HidePromptButtons();
  } else if (m_promptButtons) {
    return;
  }
  const RECT& area = GetPlanControl().GetMapArea();
  const int right = area.right - area.left - kPromptButtonInset;
  const int bottom = area.bottom - area.top - kPromptButtonInset;
  const RECT rect{right - kPromptButtonWidth, bottom - kPromptButtonHeight, right, bottom};
  const CString text = LoadResString(kPromptButtonText);
  const auto self = reinterpret_cast<std::intptr_t>(this);
  for (CFSMapCtrl* control : {&GetSectionControl(), &GetPlanControl()})
    control->AddTopButton(&CFSModeDlg::OnPromptButtonTap, self, text, rect, kPromptButtonInset + kPromptButtonWidth,
                          kPromptButtonInset + kPromptButtonHeight);
  m_promptButtons = true;
}

void CFSModeDlg::HidePromptButtons() {
  if (!m_promptButtons) return;
  const auto self = reinterpret_cast<std::intptr_t>(this);
  for (CFSMapCtrl* control : {&GetSectionControl(), &GetPlanControl()})
    control->RemoveTopControl(&CFSModeDlg::OnPromptButtonTap, self);
  m_promptButtons = false;
}

// ---- the basic-mode screen ----

CFSBasicModeDlg::CFSBasicModeDlg() : CFSModeDlg(nullptr, kFirstMode, kDefaultMode, false) {}

bool CFSBasicModeDlg::EndModes(int result) {
  ModeDialogServices& services = ModeDialogServicesInUse();
  services.MuteSidePanelBeeps();
  if (!services.ConfirmApplicationExit(m_exitChoice)) {
    services.ResetSidePanelBeepMute();
    return false;
  }
  if (result == kDialogOk)
    OnOK();
  else
    OnCancel();
  return true;
}

void CFSBasicModeDlg::CancelModes() {
  ModeDialogServicesInUse().MuteSidePanelBeeps();
  CFSDialog::OnCancel();
}
