#include "app/stakeout/StakeoutDlg.h"

#include "app/fieldwork/FieldWorkValues.h"
#include "app/fieldwork/LaserDisplays.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsStore.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/stakeout/StakeoutRoutines.h"
#include "app/stakeout/StakeoutServices.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"

using namespace marvek::stakeout;

namespace {

constexpr int kMeasureOperation = 13;
constexpr UINT kSearchButtonText = 5060;
constexpr int kSearchButtonWidth = 80, kSearchButtonHeight = 20, kSearchButtonMargin = 10;
constexpr DWORD kFollowUpMs = 1000;

// One press at a time over every stakeout dialog.
bool g_searchBusy = false;

void OnSearchButton(std::intptr_t argument) {
  if (g_searchBusy) return;
  g_searchBusy = true;
  reinterpret_cast<CFSStakeoutDlg*>(argument)->RunSearch();
  g_searchBusy = false;
}

}  // namespace

// ---- CFSDirectionsBar ----

CFSDirectionsBar::CFSDirectionsBar() {
  m_goBar.m_eventMask = marvek::fieldwork::kEventNavigation;
  AddBar(&m_goBar);
  AddBar(&m_aheadBackBar);
}

CFSDirectionsBar::~CFSDirectionsBar() {
  if (GetSafeHwnd()) DestroyWindow();
  RemoveAllBars();
}

// ---- CFSStakeoutDlg ----

CFSStakeoutDlg::CFSStakeoutDlg(CWnd* parent)
    : CFSFieldWorkDlg(parent), m_intervalMode(gAllSites.Stakeout.IntervalMode) {}

CFSStakeoutDlg::~CFSStakeoutDlg() = default;

INT_PTR CFSStakeoutDlg::DoModal() { return CFSMapDlg::DoModal(); }

BOOL CFSStakeoutDlg::OnInitDialog() {
  const BOOL result = CFSFieldWorkDlg::OnInitDialog();
  ::SetMeasurementMode(::MeasurementMode());
  PrepareInstrumentForFieldWork();
  return result;
}

void CFSStakeoutDlg::OnDestroy() {
  LeaveStandardMode(DialogsStandardModeFlag());
  CFSFieldWorkDlg::OnDestroy();
}

void CFSStakeoutDlg::SetIntervalMode(int mode) {
  m_intervalMode = mode;
  SetSetting(gAllSites.Stakeout.IntervalMode, mode);
  if (GetSafeHwnd() && GetPlanControl().IsFixedExtent()) GetPlanControl().ToggleFixedExtent();
  ShowIntervalCaption();
  RefreshForPosition(GetGlobalMap().GetCurrentPosition());
}

bool CFSStakeoutDlg::MeasurePosition(MEASURED_POSITION& measured, CLocation& position) {
  if (!MeasureStakePosition(measured, position, this, ::MeasurementMode())) return false;
  m_measureOperation = kMeasureOperation;
  return true;
}

void CFSStakeoutDlg::EditDesignOffset() { marvek::AlignmentHooksInUse().EditVerticalOffset(); }

ZtRefPtr<CAlignment> CFSStakeoutDlg::GetDesignLine() const {
  return ZtRefPtr<CAlignment>(dynamic_cast<CAlignment*>(GetCurrentObject().Get()));
}

bool CFSStakeoutDlg::AdvanceStation(double station, const CLocation& position, double& nextStation,
                                    CLocation& nextPosition) {
  const ZtRefPtr<CAlignment> design = GetDesignLine();
  return AdvanceStakeStation(design.Get(), station, position, m_keyPointOptionA, m_keyPointOptionB, nextStation,
                             nextPosition) != Advance::Stopped;
}

bool CFSStakeoutDlg::SearchApplies() { return ::MeasurementMode() == kAveragingMethod && IsInApproachView(); }

void CFSStakeoutDlg::RunSearch() {
  if (!SearchApplies()) {
    LeaveStandardMode(DialogsStandardModeFlag());
    return;
  }
  m_searchActive = 1;
  if (LaserBar()) LaserBar()->Mute();
  RunAveragingWithSearch(this, DialogsStandardModeFlag());
  m_robotMeasureDone = 1;
}

void CFSStakeoutDlg::ShowSearchButton(bool show) {
  if (show == (m_searchButtonShown != 0) || !GetSafeHwnd()) return;
  m_searchButtonShown = show ? 1 : 0;
  for (CFSMapCtrl* control : {&GetPlanControl(), &GetSectionControl()}) {
    if (show) {
      const RECT size{0, 0, kSearchButtonWidth, kSearchButtonHeight};
      control->AddTopButton(&OnSearchButton, reinterpret_cast<std::intptr_t>(this), LoadResString(kSearchButtonText),
                            size, kSearchButtonMargin, kSearchButtonMargin);
    } else {
      control->RemoveTopControl(&OnSearchButton, reinterpret_cast<std::intptr_t>(this));
    }
  }
}

void CFSStakeoutDlg::OnPositionChanged(const void* record, const CLocation& position, bool changed) {
  CFSFieldWorkDlg::OnPositionChanged(record, position, changed);
  if (SearchApplies()) {
    ShowSearchButton(true);
    if (m_searchActive && m_robotMeasureDone) {
      // The finished measurement may beep once before the bar falls silent again.
      if (LaserBar()) LaserBar()->Unmute();
      Sleep(kFollowUpMs);
      if (LaserBar()) LaserBar()->Mute();
      m_robotMeasureDone = 0;
    }
  } else {
    ShowSearchButton(false);
    LeaveStandardMode(DialogsStandardModeFlag());
  }
}

void CFSStakeoutDlg::RebuildValueBars() {
  CFSFieldWorkDlg::RebuildValueBars();
  if (::InstrumentKind() == 1 && ::MeasurementMode() != kAveragingMethod) ShowSearchButton(false);
  if (StakeoutServicesInUse().IsTotalStationConnected()) {
    LeaveStandardMode(DialogsStandardModeFlag());
    if (LaserBar()) LaserBar()->Unmute();
  }
  m_searchActive = 0;
}

LRESULT CFSStakeoutDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CFSFieldWorkDlg::WindowProc(message, wParam, lParam);
  if (message == WM_ACTIVATE) {
    const bool active = LOWORD(wParam) != WA_INACTIVE;
    StakeoutServices& services = StakeoutServicesInUse();
    if (!active) {
      if (LaserBar()) LaserBar()->Mute();
    } else if (!SearchApplies()) {
      if (LaserBar()) LaserBar()->Unmute();
    } else if (services.IsTotalStationConnected()) {
      if (m_searchActive) {
        if (!DialogsStandardModeFlag()) {
          services.SetTsStandardMode(true);
          DialogsStandardModeFlag() = true;
        }
        if (LaserBar()) LaserBar()->Mute();
      } else {
        LeaveStandardMode(DialogsStandardModeFlag());
        if (LaserBar()) LaserBar()->Unmute();
      }
    }
  }
  return result;
}
