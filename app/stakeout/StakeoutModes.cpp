#include "app/stakeout/StakeoutModes.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/NumberText.h"
#include <cmath>

#include "app/geometry/alignment/Alignment.h"
#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/gnss/Acquisition.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapPopup.h"
#include "app/view/MapObjects.h"
#include "app/shell/menus/FunctionMenus.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/shell/menus/MenuServices.h"
#include "app/sitedata/document/CutFillModeTolerances.h"
#include "app/stakeout/StakeoutRoutines.h"
#include "app/stakeout/StakeoutServices.h"
#include "app/foundation/util/AppBasics.h"
#include "common/values/NullValue.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"

using namespace marvek::stakeout;

namespace {
constexpr int kMeasureOperation = 13;
constexpr int kAveragingMethod = 7;
constexpr int kAttentionSound = 6;
constexpr int kNoPositionPopupMs = 3000;
constexpr DWORD kFollowUpMs = 1000;
}  // namespace

// ---- CFSStakeoutMode ----

CFSStakeoutMode::CFSStakeoutMode() : m_intervalMode(gAllSites.Stakeout.IntervalMode) { m_staticAllowed = true; }
CFSStakeoutMode::~CFSStakeoutMode() = default;

bool CFSStakeoutMode::Create() {
  if (!CFSFieldWorkMode::Create()) return false;
  SetHiddenValueBars(GetHiddenValueBars() | kValueBarMask);
  SetOkKeyText(kOkKeyText);
  ShowOkKey(true);
  return true;
}

bool CFSStakeoutMode::Enter(CFSBaseMode* previous) {
  PrepareInstrumentForFieldWork();
  return CFSFieldWorkMode::Enter(previous);
}

bool CFSStakeoutMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  if (code == kCommandStore) {
    StakeAndStore();
    return true;
  }
  if (code == kCommandSearch) {
    if (SearchApplies()) {
      if (StakeoutServicesInUse().IsTotalStationConnected()) m_robotMeasureRequested = 1;
      RunAveragingWithSearch(nullptr, ModesStandardModeFlag());
      m_robotMeasureDone = 1;
    } else {
      LeaveStandardMode(ModesStandardModeFlag());
    }
    return true;
  }
  return CFSFieldWorkMode::OnModeCommand(code, argument);
}

void CFSStakeoutMode::OnPosition(const void* record, const void* position, std::intptr_t value,
                                 std::uint8_t changed) {
  CFSFieldWorkMode::OnPosition(record, position, value, changed);
  if (!SearchApplies()) {
    HostHidePromptButtons();
    LeaveStandardMode(ModesStandardModeFlag());
    return;
  }
  HostShowPromptButtons();
  if (m_robotMeasureRequested && m_robotMeasureDone) {
    // The finished measurement may beep once before the panel falls silent again.
    HostUnmuteSidePanel();
    Sleep(kFollowUpMs);
    HostMuteSidePanel();
    m_robotMeasureDone = 0;
  }
}

bool CFSStakeoutMode::IsMeasureMethodSupported(int method) { return marvek::gnss::IsMeasureMethodSupported(method, true); }

void CFSStakeoutMode::SetMeasureMethod(int method) {
  CFSModeKeyBar* keys = KeyBar();
  if (!keys) return CFSFieldWorkMode::SetMeasureMethod(method);
  const CString text = keys->m_modeOkKey.m_text;
  const UINT command = keys->m_modeOkKey.m_commandId;
  const int argument = keys->m_modeOkKey.m_argument;
  CFSFieldWorkMode::SetMeasureMethod(method);
  CKeyBar::SetOkKeyText(keys, text, true);
  keys->m_modeOkKey.m_commandId = command;
  keys->m_modeOkKey.m_argument = argument;
}

bool CFSStakeoutMode::SearchApplies() { return MeasurementMode() == kAveragingMethod && IsInApproachView(); }

bool CFSStakeoutMode::Exit() {
  LeaveStandardMode(ModesStandardModeFlag());
  return CFSFieldWorkMode::Exit();
}

void CFSStakeoutMode::SetIntervalMode(int mode) {
  m_intervalMode = mode;
  SetSetting(gAllSites.Stakeout.IntervalMode, mode);
  if (HostIsFixedExtent()) HostToggleFixedExtent();
  ShowIntervalCaption();
  RefreshForPosition(GetGlobalMap().GetCurrentPosition());
}

void CFSStakeoutMode::ChooseMethodForInstrument() {
  bool prepare = false;
  const int method = ChooseStakeoutMethod(gAllSites.General.LastUsedDeviceType, MeasurementMode(), prepare);
  if (method != MeasurementMode()) SetMeasurementMode(method);
  if (prepare) PrepareInstrumentForFieldWork();
}

bool CFSStakeoutMode::MeasurePosition(MEASURED_POSITION& measured, CLocation& position) {
  if (!MeasureStakePosition(measured, position, nullptr, MeasurementMode())) return false;
  m_measureOperation = kMeasureOperation;
  return true;
}

ZtRefPtr<CAlignment> CFSStakeoutMode::GetDesignLine() const {
  return ZtRefPtr<CAlignment>(dynamic_cast<CAlignment*>(GetCurrentObject().Get()));
}

bool CFSStakeoutMode::AdvanceStation(double station, const CLocation& position, double& nextStation,
                                     CLocation& nextPosition) {
  const ZtRefPtr<CAlignment> design = GetDesignLine();
  AdvanceStakeStation(design.Get(), station, position, m_keyPointOptionA, m_keyPointOptionB, nextStation, nextPosition);
  return true;
}

bool CFSStakeoutMode::IsPositionReady() {
  StakeoutServices& services = StakeoutServicesInUse();
  return services.IsTotalStationConnected() || services.CheckGpsReadyToMeasure();
}

void CFSStakeoutMode::EditDesignOffset() {
  marvek::AlignmentHooksInUse().EditVerticalOffset();
  if (HostIsCrossSectionViewActive()) HostZoomExtents();
  ComputeAtCurrentPosition();
}

void CFSStakeoutMode::FillOptionMenu(std::intptr_t menu, std::initializer_list<OptionItem> items) {
  auto* list = reinterpret_cast<std::vector<CFSCorvaneMenuItem>*>(menu);
  if (!list) return;
  for (const OptionItem& item : items) AddMenuItem(*list, LoadResString(item.text), item.enabled);
}

void CFSStakeoutMode::ShowFieldLog() { marvek::shell::MenuServicesInUse().Run(marvek::shell::MenuOperation::ShowLog, nullptr); }

void CFSStakeoutMode::RunStakeoutSettingsMenu() {
  const int displayMode = CutFillModeTolerances().GetDisplayMode();
  marvek::shell::CFSStakeoutMenuDlg menu;
  menu.DoModal();
  if (CutFillModeTolerances().GetDisplayMode() != displayMode) LayoutByDisplayMode();
}

bool CFSStakeoutMode::RunLogOrSettingsKey(int key) {
  if (key == '1') {
    ShowFieldLog();
    return true;
  }
  if (key == '2') {
    RunStakeoutSettingsMenu();
    return true;
  }
  return false;
}

void CFSStakeoutMode::SetOkKeyText(UINT textId) {
  if (CFSModeKeyBar* keys = KeyBar()) CKeyBar::SetOkKeyText(keys, LoadResString(textId), true);
}

void CFSStakeoutMode::ShowOkKey(bool show) {
  if (CFSModeKeyBar* keys = KeyBar()) show ? keys->ShowOkKey() : keys->HideOkKey();
}

// ---- CFSStakeoutObjMode ----

CFSStakeoutObjMode::CFSStakeoutObjMode() : m_okKeyText(LoadResString(kOkKeyText)) {}
CFSStakeoutObjMode::~CFSStakeoutObjMode() = default;

bool CFSStakeoutObjMode::Deactivate() {
  GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue));
  LeaveApproachView();
  return CFSStakeoutMode::Deactivate();
}

bool CFSStakeoutObjMode::EnterApproachView(const CLocation& target) {
  if (!m_approachViewEnabled) return false;
  if (m_inApproachView) return true;
  if (!target.IsValid()) {
    LeaveApproachView();
    return false;
  }
  Extents2D box;
  box.Set(target.y + kApproachHalfBox, target.y - kApproachHalfBox, target.x - kApproachHalfBox,
          target.x + kApproachHalfBox);
  HostSetFixedExtent(box);
  m_inApproachView = 1;
  return true;
}

void CFSStakeoutObjMode::LeaveApproachView() {
  if (HostIsFixedExtent()) HostToggleFixedExtent();
  m_inApproachView = 0;
}

void CFSStakeoutObjMode::OnPosition(const void* record, const void* position, std::intptr_t value,
                                    std::uint8_t changed) {
  CFSStakeoutMode::OnPosition(record, position, value, changed);
  const CLocation at = position ? *static_cast<const CLocation*>(position) : CLocation(kNullValue, kNullValue);
  const bool recordSolved = record && *static_cast<const std::int32_t*>(record) != 0;
  if (!at.IsValid() && !recordSolved) {
    PlayNotifySound(kAttentionSound);
    ShowMapPopupById(kNoPositionPopupMs, kNoPositionText);
    ShowOkKey(false);
    return;
  }
  StakeoutServices& services = StakeoutServicesInUse();
  if (!services.IsTotalStationConnected()) {
    if (CFSModeKeyBar* keys = KeyBar()) CKeyBar::SetOkKeyText(keys, m_okKeyText, true);
  }
  ShowOkKey(true);
  if (!at.IsValid3D()) return;
  double distance = 0.0;
  bool within = false;
  const CLocation target = GetGlobalMap().GetTargetPosition();
  if (IsPositionReady()) {
    if (!target.IsValid()) return;
    distance = Distance2D(target, at);
    within = distance < kApproachDistance;
  }
  m_withinApproachDistance = within ? 1 : 0;
  if (within != IsInApproachView()) {
    if (within)
      EnterApproachView(target);
    else
      LeaveApproachView();
    RedrawMap();
  }
  if (within && m_targetSymbol) {
    m_distanceText = FormatDistance(distance);
    RedrawMap();
  } else {
    m_distanceText.Empty();
  }
}

// ---- CFSStakeoutHostDlg ----

CFSStakeoutHostDlg::CFSStakeoutHostDlg(CWnd* parent, int modeId) : CFSModeDlg(parent, modeId, modeId, false) {}

bool CFSStakeoutHostDlg::EndModes(int result) {
  if (result == marvek::modes::kModeResultAccepted)
    OnOK();
  else
    OnCancel();
  return true;
}
