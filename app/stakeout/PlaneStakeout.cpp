#include "app/stakeout/PlaneStakeout.h"

#include "app/fieldwork/LaserDisplays.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/planes/Plane.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/map/CoverageMap.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapPopup.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/RecordFile.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/sitedata/report/StakeReport.h"
#include "app/stakeout/StakeReport.h"
#include "app/stakeout/StakeoutRoutines.h"
#include "app/stakeout/StakeoutServices.h"
#include "app/stakeout/SurfaceOffsetDlg.h"
#include "app/ui/bars/KeyBar.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"

using namespace marvek::stakeout;

namespace {

constexpr UINT kIncompleteText = 5666, kNoDesignText = 5667;
constexpr UINT kReportCaption = 6358, kReportFirstKey = 5032;
constexpr UINT kPlaneDescription = 5141;
constexpr UINT kOffsetLabel = 6355;
constexpr int kNoPositionText = 5662, kNoPositionPopupMs = 3000;
constexpr int kAttentionSound = 6;

// The chosen children of the two bars while plane stakeout is away.
int g_bars[2] = {-1, -1};

CLocation NullLocation() { return CLocation(kNullValue, kNullValue, kNullValue); }

std::unique_ptr<FSPlane> NewPlane(int kind) {
  switch (kind) {
    case kLevelPlane: return std::make_unique<FSLevelPlane>();
    case kSlopingPlane: return std::make_unique<FSSlopingPlane>();
    case kThreePointPlane: return std::make_unique<FSThreePointPlane>();
    default: return nullptr;
  }
}

void ReportPlane(const FSPlane& plane) {
  const CString description = plane.GetDescription();
  ReportPlaneChosen(&description);
}

}  // namespace

CFSStakeoutPlaneMode::CFSStakeoutPlaneMode() = default;
CFSStakeoutPlaneMode::~CFSStakeoutPlaneMode() = default;

CFSModeToolBar* CFSStakeoutPlaneMode::CreateToolbar() {
  return marvek::modes::MakeModeBar("CFSModeStakeoutPlaneTitleBar").release();
}

bool CFSStakeoutPlaneMode::CanStart() {
  MEASURED_POSITION measured;
  CLocation position;
  StakeoutServices& services = StakeoutServicesInUse();
  if (!services.AcquirePosition(measured, position, nullptr, false)) return false;
  while (!m_plane) {
    const int kind = services.SelectPlaneType(nullptr);
    if (kind < 0) return false;
    m_plane = CreateWorkingPlane(kind);
    // A kind the work order has not defined yet is defined now; a cancel asks for the kind again.
    if (!m_plane && CreatePlane(kind)) {
      if (std::unique_ptr<FSPlane> stored = CreateWorkingPlane(kind)) m_plane = std::move(stored);
    }
  }
  return true;
}

bool CFSStakeoutPlaneMode::CreatePlane(int kind) {
  std::unique_ptr<FSPlane> plane = NewPlane(kind);
  if (!plane) return false;
  plane->LoadFromWorkOrder();
  if (!StakeoutServicesInUse().DefinePlane(*plane, nullptr)) return false;
  ReportPlane(*plane);
  PrepareInstrumentForFieldWork();
  m_plane = std::move(plane);
  ShowPlaneTitle();
  return true;
}

void CFSStakeoutPlaneMode::ShowPlaneTitle() {
  if (Toolbar() && m_plane) Toolbar()->SetTitleText(m_plane->GetDisplayName());
}

bool CFSStakeoutPlaneMode::Create() {
  if (!CFSStakeoutMode::Create()) return false;
  SetHiddenValueBars(GetHiddenValueBars() | kModeValueBarMask);
  return true;
}

bool CFSStakeoutPlaneMode::Enter(CFSBaseMode* previous) {
  SetHiddenValueBars(kModeValueBarMask);
  GetGlobalMap().GetCoverage().SetSurfaceKind(0);
  if (!CFSStakeoutMode::Enter(previous)) return false;
  if (g_bars[0] >= 0 && FirstToolbar()) FirstToolbar()->ShowEntry(g_bars[0]);
  if (g_bars[1] >= 0 && SecondToolbar()) SecondToolbar()->ShowEntry(g_bars[1]);
  ShowOkKey(true);
  if (CFSModeKeyBar* keys = KeyBar()) {
    CKeyBar::SetOkKeyText(keys, LoadResString(CFSStakeoutObjMode::kOkKeyText), true);
    keys->SetOkKeyCommand(kCommandStore);
    keys->m_pCancelKey->SetText(LoadResString(kSoftKeyLeave), TRUE);
  }
  ShowPlaneTitle();
  return true;
}

bool CFSStakeoutPlaneMode::Deactivate() {
  if (FirstToolbar()) g_bars[0] = FirstToolbar()->GetCurrentEntry();
  if (SecondToolbar()) g_bars[1] = SecondToolbar()->GetCurrentEntry();
  return CFSStakeoutMode::Deactivate();
}

bool CFSStakeoutPlaneMode::Exit() {
  m_plane.reset();
  return CFSStakeoutMode::Exit();
}

double CFSStakeoutPlaneMode::GetDesignElevation(const CLocation& position) {
  if (!m_plane || !position.IsValid()) return kNullValue;
  const CFSOffsets& offsets = m_plane->GetOffsets();
  return m_plane->GetElevationAt(position, offsets.GetType(), offsets.GetValue());
}

double CFSStakeoutPlaneMode::GetCutFill(const CLocation& position) {
  if (!m_plane || !position.IsValid3D()) return kNullValue;
  const double design = GetDesignElevation(position);
  return IsValidValue(design) ? position.z - design : kNullValue;
}

void CFSStakeoutPlaneMode::OnPosition(const void* record, const void* position, std::intptr_t value,
                                      std::uint8_t changed) {
  CFSStakeoutMode::OnPosition(record, position, value, changed);
  const CLocation at = position ? *static_cast<const CLocation*>(position) : NullLocation();
  const bool solved = record && *static_cast<const std::int32_t*>(record) != 0;
  CFieldWorkValues& values = Values();
  const double offset = m_plane ? m_plane->GetOffsets().GetValue() : kNullValue;
  if (!at.IsValid() && !solved) {
    // The cut/fill bar stays silent while the message shows.
    if (LaserBar()) LaserBar()->Mute();
    PlayNotifySound(kAttentionSound);
    ShowMapPopupById(kNoPositionPopupMs, kNoPositionText);
    if (LaserBar()) LaserBar()->Unmute();
    values.SetCutFill(kNullValue);
    values.SetDesignElevation(kNullValue);
    values.SetMeasuredElevation(kNullValue);
    values.SetVerticalOffset(kNullValue, true);
    return;
  }
  if (at.IsValid3D()) {
    IsPositionReady();
    values.SetCutFill(GetCutFill(at));
    values.SetDesignElevation(GetDesignElevation(at));
    values.SetMeasuredElevation(at.z);
    values.SetVerticalOffset(offset, true);
    return;
  }
  // No elevation: the offset still shows.
  values.SetCutFill(kNullValue);
  values.SetDesignElevation(kNullValue);
  values.SetMeasuredElevation(kNullValue);
  values.SetVerticalOffset(offset, true);
}

void CFSStakeoutPlaneMode::EditPlaneOffset() {
  if (!m_plane) return;
  if (m_plane->GetPlaneType() == kLevelPlane) {
    if (StakeoutServicesInUse().DefinePlane(*m_plane, nullptr)) ReportPlane(*m_plane);
  } else {
    FSDefineSurfaceOffsetDlg dialog(nullptr, &m_plane->GetOffsets(), false);
    dialog.SetLabel(LoadResString(kOffsetLabel));
    if (dialog.DoModal() == IDOK) m_plane->SaveToWorkOrder();
  }
  LayoutByDisplayMode();
}

void CFSStakeoutPlaneMode::OnOptionMenu(std::intptr_t menu) {
  FillOptionMenu(menu, {{kMenuTitle, true},
                        {kMenuSettings, true},
                        {kMenuSurfaceOffset, true},
                        {kMenuPlaneDefinition, true},
                        {kMenuOtherPlane, true}});
}

bool CFSStakeoutPlaneMode::OnSoftKeyChar(int key) {
  if (RunLogOrSettingsKey(key)) return true;
  switch (key) {
    case '3':
      EditPlaneOffset();
      return true;
    case '4':
      if (m_plane && StakeoutServicesInUse().DefinePlane(*m_plane, nullptr)) {
        ReportPlane(*m_plane);
        LayoutByDisplayMode();
      }
      return true;
    case '5': {
      const int kind = StakeoutServicesInUse().SelectPlaneType(nullptr);
      if (kind >= 0 && CreatePlane(kind)) LayoutByDisplayMode();
      return true;
    }
    default:
      return CFSStakeoutMode::OnSoftKeyChar(key);
  }
}

void CFSStakeoutPlaneMode::StakeAndStore() {
  MeasureAndStore([this](const MEASURED_POSITION& measured, const CLocation& position) { StakePlaneAndStore(measured, position); });
}

void CFSStakeoutPlaneMode::StakePlaneAndStore(const MEASURED_POSITION& record, const CLocation& position) {
  PauseForAttention();
  MEASURED_POSITION measured;
  CopyMeasuredPosition(measured, record);
  const RTK_POSITION gnss = measured.rtkPosition;
  const CLocation at = position;
  if (!at.IsValid3D()) {
    ShowMessageById(kIncompleteText, MB_OK);
    return;
  }
  if (!m_plane) return;
  const double elevation = GetDesignElevation(at);
  if (!IsValidValue(elevation)) {
    ShowMessageById(kNoDesignText, MB_OK);
    return;
  }
  const CLocation design(at.x, at.y, elevation);
  CStakeoutSurfaceReport report;
  report.SetPositions(design, at, measured.stTime);
  if (!ConfirmTopOfStake(report)) return;
  if (!ConfirmStakeReport(report, kReportCaption, kReportFirstKey)) return;
  if (!FireStakeEvent(report, measured)) return;
  CPointRecord* point = AddStakeDesignPoint(design, at, gnss);
  if (!point) return;
  AppendStakeReportRecord(kPlaneDescription, *point, report, measured);
  ReportPlaneStaked(report);
  m_robotMeasureRequested = 0;
}
