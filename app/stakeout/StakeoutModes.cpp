#include "app/stakeout/StakeoutModes.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/NumberText.h"
#include <cmath>

#include "app/geometry/alignment/Alignment.h"
#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapPopup.h"
#include "app/modes/view/MapObjects.h"
#include "app/stakeout/StakeoutRoutines.h"
#include "app/stakeout/StakeoutServices.h"
#include "app/foundation/util/AppBasics.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"

using namespace marvek::stakeout;

namespace {
constexpr int kStaticMethod = 3;
constexpr int kMeasureOperation = 13;
constexpr UINT kStaticCaption = 5618;
constexpr int kAttentionSound = 6;
constexpr int kNoPositionPopupMs = 3000;
constexpr int kLineEndQuestion = 6343;
}  // namespace

// ---- CFSStakeoutMode ----

CFSStakeoutMode::CFSStakeoutMode() : m_intervalMode(gAllSites.Stakeout.IntervalMode) { m_staticAllowed = true; }
CFSStakeoutMode::~CFSStakeoutMode() = default;

bool CFSStakeoutMode::Create() {
  if (!CFSFieldWorkMode::Create()) return false;
  SetOkKeyText(kOkKeyText);
  ShowOkKey(true);
  return true;
}

bool CFSStakeoutMode::Enter(CFSBaseMode* previous) {
  PrepareInstrumentForFieldWork();
  return CFSFieldWorkMode::Enter(previous);
}

bool CFSStakeoutMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  return CFSFieldWorkMode::OnModeCommand(code, argument);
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
  StakeoutServices& services = StakeoutServicesInUse();
  if (!services.AcquirePosition(measured, position, nullptr, true)) return false;
  m_measureOperation = kMeasureOperation;
  if (!services.IsTotalStationConnected() && MeasurementMode() == kStaticMethod)
    return services.MeasureStaticGpsPoint(measured, position, LoadResString(kStaticCaption));
  return true;
}

ZtRefPtr<CAlignment> CFSStakeoutMode::GetDesignLine() const {
  return ZtRefPtr<CAlignment>(dynamic_cast<CAlignment*>(GetCurrentObject().Get()));
}

bool CFSStakeoutMode::AdvanceStation(double station, const CLocation& position, double& nextStation,
                                     CLocation& nextPosition) {
  nextStation = station;
  nextPosition = position;
  const ZtRefPtr<CAlignment> design = GetDesignLine();
  const int option = gAllSites.Stakeout.DefaultAutoAdvanceOption;
  if (!design || option == 0 || !HasStakingInterval(design->GetStakingInterval())) return true;
  const bool forward = option == 1;
  const double limit = forward ? design->GetEndStation() : design->GetStartStation();
  if (std::fabs(station - limit) < kStationMatchTolerance && !design->IsClosed()) {
    if (dynamic_cast<CRoadingAlignment*>(design.Get())) return true;
    if (ShowMessageById(kLineEndQuestion, MB_YESNO) != IDYES) return true;
  }
  const CKeyPoint from = CKeyPoint::At(position, station);
  CKeyPoint next;
  const bool found = forward ? design->NextStakePoint(next, from, true, true, m_keyPointOptionA, m_keyPointOptionB)
                             : design->PreviousStakePoint(next, from, true, true, m_keyPointOptionA, m_keyPointOptionB);
  if (!found || !next.HasStation()) return true;
  nextStation = next.station;
  nextPosition = next.Location();
  return true;
}

void CFSStakeoutMode::EditDesignOffset() {
  marvek::AlignmentHooksInUse().EditVerticalOffset();
  if (HostIsCrossSectionViewActive()) HostZoomExtents();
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
  if (!at.IsValid3D() || !changed) return;
  double distance = 0.0;
  bool within = false;
  const CLocation target = GetGlobalMap().GetTargetPosition();
  if (services.CheckGpsReadyToMeasure()) {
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
