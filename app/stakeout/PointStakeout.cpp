#include "app/stakeout/PointStakeout.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/CoverageMap.h"
#include "app/modes/map/GlobalMap.h"
#include "app/view/MapObjects.h"
#include "app/shell/menus/FunctionMenus.h"
#include "app/shell/menus/MenuServices.h"
#include "app/sitedata/document/CutFillModeTolerances.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/RecordFile.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/stakeout/StakeReport.h"
#include "app/stakeout/StakeoutReportDlg.h"
#include "app/stakeout/StakeoutRoutines.h"
#include "app/stakeout/StakeoutServices.h"
#include "app/totalstation/TsManager.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/dialogs/DataExchange.h"

using namespace marvek::stakeout;
using namespace marvek::modes;
using marvek::shell::MenuOperation;
using marvek::shell::MenuServicesInUse;

namespace {

constexpr UINT kTitleText = 5681;
constexpr UINT kFirstKeyText = 12005;
constexpr UINT kReportCaption = 5688;
constexpr UINT kRecordDescription = 12013;
constexpr UINT kChooseOkText = 5031;
constexpr int kNoPointChosenText = 7309, kNoTurnTargetText = 5811;
constexpr UINT kElevationCaption = 15075;
constexpr UINT kInfoText = 0x1644, kNoInfoText = 5206;
constexpr int kAttentionSound = 6;
constexpr int kTargetSymbolSize = 10;
constexpr std::uint32_t kGreen = 0x0000FF00, kRed = 0x000000FF;
constexpr int kTargetArrowAndLine = 5;  // the view flags: the target arrow and the line to it

CString Formatted(UINT textId, const CString& value) {
  CString text;
  text.Format(LoadResString(textId), static_cast<const char16_t*>(value));
  return text;
}

CPointRecord* FindAnyPoint(const CString& name) {
  CFSDocument* document = GetDocument();
  return document && !name.IsEmpty() ? document->FindPoint(kPointsAll, name) : nullptr;
}

// The report dialog of a point stake with its caption and first key.

}  // namespace

CString& CurrentStakePointName() {
  static CString name;
  return name;
}

int CFSStakeoutPointMode::s_firstBar = -1;
int CFSStakeoutPointMode::s_secondBar = -1;

// ---- CFSStakeoutPointMode ----

CFSStakeoutPointMode::CFSStakeoutPointMode() : m_stakeElevation(kNullValue) {}
CFSStakeoutPointMode::~CFSStakeoutPointMode() = default;

CFSModeToolBar* CFSStakeoutPointMode::CreateToolbar() { return new CFSModeStakeoutPtTitleBar(); }

bool CFSStakeoutPointMode::Create() {
  if (!CFSStakeoutMode::Create()) return false;
  SetHiddenValueBars(GetHiddenValueBars() | kPointValueBarMask);
  SetViewState(kViewPlan, kTargetArrowAndLine);
  ClearCurrentObject();
  GetGlobalMap().SetDesignDirectionAvailable(false);
  // The point staked last is offered first again, when it still exists.
  m_targetName = CurrentStakePointName();
  Values().SetDesignElevation(m_stakeElevation);
  return true;
}

bool CFSStakeoutPointMode::Enter(CFSBaseMode* previous) {
  StakeoutServices& services = StakeoutServicesInUse();
  MEASURED_POSITION measured;
  CLocation position;
  if (!services.AcquirePosition(measured, position, nullptr, false)) return false;
  if (auto* bar = dynamic_cast<CFSModeStakeoutPtTitleBar*>(Toolbar())) bar->UpdateForDevice();
  GetGlobalMap().GetCoverage().SetSurfaceKind(0);
  ChooseMethodForInstrument();
  if (!SelectNextPoint(true)) {
    services.ClearControlPanelHeldKeys();
    return false;
  }
  if (!CheckCoordinateSystemForGnss()) return false;
  const bool entered = CFSStakeoutObjMode::Enter(previous);
  if (CPointRecord* point = FindAnyPoint(CurrentStakePointName())) SetTarget(point);
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->m_pCancelKey->SetText(LoadResString(kFirstKeyText), TRUE);
    CKeyBar::SetOkKeyText(keys, LoadResString(kOkKeyText), true);
    keys->SetOkKeyCommand(kCommandStore);
  }
  if (Toolbar()) Toolbar()->SetTitleText(Formatted(kTitleText, CurrentStakePointName()));
  if (s_firstBar >= 0 && FirstToolbar()) FirstToolbar()->ShowEntry(s_firstBar);
  if (s_secondBar >= 0 && SecondToolbar()) SecondToolbar()->ShowEntry(s_secondBar);
  return entered;
}

bool CFSStakeoutPointMode::Deactivate() {
  if (FirstToolbar()) s_firstBar = FirstToolbar()->GetCurrentEntry();
  if (SecondToolbar()) s_secondBar = SecondToolbar()->GetCurrentEntry();
  return CFSStakeoutObjMode::Deactivate();
}

CPointRecord* CFSStakeoutPointMode::Target() {
  if (m_targetName.IsEmpty()) return nullptr;
  CPointRecord* point = FindAnyPoint(m_targetName);
  if (!point) ClearTarget();
  return point;
}

void CFSStakeoutPointMode::ClearTarget() {
  m_targetName.Empty();
  m_stakeElevation = kNullValue;
  ClearMapTargetPosition();
  Values().SetDesignElevation(kNullValue);
  ClearMapObjects();
}

void CFSStakeoutPointMode::SetTarget(CPointRecord* point) {
  if (!point) return;
  m_targetName = point->GetPointName();
  m_stakeElevation = point->GetPosition().z;
  CurrentStakePointName() = m_targetName;
  Values().SetDesignElevation(m_stakeElevation);
  GetGlobalMap().SetMapTargetPosition(point->GetPosition());
  if (Toolbar()) Toolbar()->SetTitleText(Formatted(kTitleText, m_targetName));
  ClearMapObjects();
  ComputeAtCurrentPosition();
}

bool CFSStakeoutPointMode::SelectNextPoint(bool preselect) {
  for (;;) {
    CFSSelectStakeoutPtDlg dialog(preselect);
    dialog.SetSelectedPoint(preselect ? Target() : nullptr);
    const INT_PTR result = dialog.DoModal();
    if (result == CFSSelectStakeoutPtDlg::kCmdEditPoints) {
      // The editor may delete or rename any point: nothing chosen before it is kept.
      MenuServicesInUse().Run(MenuOperation::EditStakeoutPoints, nullptr);
      Target();
      continue;
    }
    if (result != IDOK) {
      Target();
      return false;
    }
    SetTarget(dialog.GetSelectedPoint());
    return true;
  }
}

CLocation CFSStakeoutPointMode::GetStakeDesignPosition() {
  CPointRecord* point = Target();
  if (!point) return CLocation(kNullValue, kNullValue, kNullValue);
  const CLocation& at = point->GetPosition();
  return CLocation(at.x, at.y, m_stakeElevation);
}

void CFSStakeoutPointMode::OnPosition(const void* record, const void* position, std::intptr_t value,
                                      std::uint8_t changed) {
  CFSStakeoutObjMode::OnPosition(record, position, value, changed);
  // A position that did not change still shows its values (a still prism, a steady receiver).
  const CLocation at = position ? *static_cast<const CLocation*>(position) : CLocation(kNullValue, kNullValue);
  const CLocation design = GetStakeDesignPosition();
  CFieldWorkValues& values = Values();
  if (at.IsValid3D() && design.IsValid3D()) values.SetCutFill(at.z - design.z);
  values.SetMeasuredElevation(at.z);
  values.SetNavigation(IsInApproachView(), GetGlobalMap().GetCurrentPosition(), design);
  values.SetDesignElevation(m_stakeElevation);
  ClearMapObjects();
}

void CFSStakeoutPointMode::OnPublishPlanObjects() {
  const CLocation design = GetStakeDesignPosition();
  m_targetSymbol = design.IsValid() ? AddMapPoint(design, kTargetSymbolSize, false, kGreen) : nullptr;
  if (m_targetSymbol && IsInApproachView() && !m_distanceText.IsEmpty()) m_targetSymbol->label = m_distanceText;
  const CLocation& current = GetGlobalMap().GetCurrentPosition();
  if (gAllSites.General.LastUsedDeviceType == 1 && !IsInApproachView() && CTsManager::IsStationOriented() &&
      current.IsValid())
    AddMapLine(CTsManager::Station(), current, kRed, 1, false, false);
}

void CFSStakeoutPointMode::OnOptionMenu(std::intptr_t menu) {
  CFSDocument* document = GetDocument();
  const bool road = MenuServicesInUse().RoadLoaded();
  FillOptionMenu(menu, {{kMenuTitle, true},
                        {kMenuSettings, true},
                        {kMenuElevation, true},
                        {kMenuNextPoint, true},
                        {kMenuCreatePoints, true},
                        {road ? kMenuRoadOffset : kMenuSurfaceOffset, road || (document && document->HasDesignSurface())}});
}

bool CFSStakeoutPointMode::OnSoftKeyChar(int key) {
  if (RunLogOrSettingsKey(key)) return true;
  switch (key) {
    case '3':
      ChangeStakeElevation();
      return true;
    case '4':
      SelectNextPoint(false);
      if (CPointRecord* point = Target()) GetGlobalMap().SetMapTargetPosition(point->GetPosition());
      return true;
    case '5':
      MenuServicesInUse().Run(MenuOperation::CreatePoints, nullptr);
      Target();
      return true;
    case '6': {
      CFSDocument* document = GetDocument();
      if (!MenuServicesInUse().RoadLoaded() && !(document && document->HasDesignSurface())) return false;
      EditDesignOffset();
      return true;
    }
    default:
      return CFSStakeoutObjMode::OnSoftKeyChar(key);
  }
}

void CFSStakeoutPointMode::ChangeStakeElevation() {
  if (CPointRecord* point = Target()) {
    CFSChangeStkPtElev dialog;
    dialog.m_pointName = m_targetName;
    dialog.m_result = m_stakeElevation;
    dialog.m_pointElevation = point->GetPosition().z;
    dialog.m_choice = m_elevationChoice;
    if (dialog.DoModal() == IDOK) {
      m_stakeElevation = dialog.m_result;
      m_elevationChoice = dialog.m_choice;
    }
  }
  Values().SetDesignElevation(m_stakeElevation);
  ComputeAtCurrentPosition();
}

bool CFSStakeoutPointMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  if (code == kCommandTurn) {
    TurnToTarget();
    return true;
  }
  return CFSStakeoutObjMode::OnModeCommand(code, argument);
}

bool CFSStakeoutPointMode::EnterApproachView(const CLocation& target) {
  if (!CFSStakeoutObjMode::EnterApproachView(target)) return false;
  SetOkKeyText(kOkKeyText);
  return true;
}

void CFSStakeoutPointMode::StakeAndStore() {
  MeasureAndStore([this](const MEASURED_POSITION& measured, const CLocation& position) { StakePointAndStore(measured, position); });
}

void CFSStakeoutPointMode::StakePointAndStore(const MEASURED_POSITION& record, const CLocation& position) {
  MEASURED_POSITION measured;
  CopyMeasuredPosition(measured, record);
  const RTK_POSITION gnss = measured.rtkPosition;
  const CLocation at = position;
  CPointRecord* target = Target();
  if (!target || !IsPositionValidForStake(at, target->GetPosition())) return;
  PauseForAttention();
  LeaveApproachView();
  ClearMapObjects();

  CStakePointReport report;
  report.SetPositions(GetStakeDesignPosition(), at, measured.stTime);
  report.SetPoint(CString(target->GetPointName()), CString(target->GetName()));
  if (!ConfirmTopOfStake(report)) return;
  if (!ConfirmStakeReport(report, kReportCaption, ToleranceKeyText(report))) return;
  if (!FireStakeEvent(report, measured)) return;
  // The dialogs and modules above may have changed the document: the design point is found again.
  target = Target();
  CFSDocument* document = GetDocument();
  if (!target || !document || !document->StoreStakedPoint(*target, at, GnssValues(gnss))) return;
  AppendStakeReportRecord(kRecordDescription, *target, report, measured);
  ReportPointStaked(report);
  m_robotMeasureRequested = 0;
  CurrentStakePointName().Empty();
  PauseAfterStore();
  if (!SelectNextPoint(false)) PostModeMessage(kModeCodeRequestPop, kModeResultCancelled);
}

void CFSStakeoutPointMode::TurnToTarget() {
  CPointRecord* point = Target();
  if (!point) {
    ShowMessageById(kNoTurnTargetText, MB_OK);
    return;
  }
  m_turnRequested = 1;
  StakeoutServicesInUse().TurnToPoint(GetStakeDesignPosition());
  ClearMapObjects();
}

CFSStakeoutPointMode* CFSStakeoutPointMode::FinishTurnRequest(bool finished) {
  if (m_turnRequested) {
    if (!finished) return this;
    m_turnRequested = 0;
    ClearMapObjects();
  }
  return nullptr;
}

// ---- CFSSelectStakeoutPtDlg ----

CFSSelectStakeoutPtDlg::CFSSelectStakeoutPtDlg(bool preselect, CWnd* parent)
    : CFSSelectPointDlg(kKinds, parent), m_preselectMode(preselect), m_editButton(kEditBitmap, kCmdEditPoints) {
  m_selectBar.AddItem(&m_editButton, 3);
}

BOOL CFSSelectStakeoutPtDlg::OnInitDialog() {
  if (!CFSSelectPointDlg::OnInitDialog()) return FALSE;
  if (CKeyBar* keys = GetKeyBar()) CKeyBar::SetOkKeyText(keys, LoadResString(kChooseOkText), true);
  SelectPoint(m_selectedPoint);
  return TRUE;
}

void CFSSelectStakeoutPtDlg::OnPositionChanged(const void* record, const CLocation& position, bool changed) {
  CFSSelectPointDlg::OnPositionChanged(record, position, changed);
  const bool solved = record && *static_cast<const std::int32_t*>(record) != 0;
  if (!position.IsValid() && !solved && !m_preselectMode) {
    PlayNotifySound(kAttentionSound);
    ShowMessageById(CFSStakeoutObjMode::kNoPositionText, MB_OK);
  }
}

BOOL CFSSelectStakeoutPtDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCmdEditPoints) {
    // The creation may change the point lists: the choice is the newest stakeout point or none.
    m_selectedPoint = nullptr;
    if (MenuServicesInUse().Run(MenuOperation::CreatePoints, this) == IDOK) {
      if (CFSDocument* document = GetDocument()) {
        CPointArray points;
        document->CollectPoints(kPointsStakeout, points);
        if (!points.IsEmpty()) m_selectedPoint = points[points.GetSize() - 1];
      }
    }
    SelectPoint(m_selectedPoint);
    RedrawMap();
    return TRUE;
  }
  return CFSSelectPointDlg::OnCommand(wParam, lParam);
}

void CFSSelectStakeoutPtDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_selectBar.ApplyTypedName();
  if (!m_selectedPoint) {
    ShowMessageById(kNoPointChosenText, MB_OK);
    return;
  }
  MEASURED_POSITION measured;
  CLocation position;
  if (!StakeoutServicesInUse().AcquirePosition(measured, position, this, false)) return;
  if (!IsValidValue(m_selectedPoint->GetPosition().z)) {
    m_elevationEdited = 1;
    const CString caption = Formatted(kElevationCaption, LoadResString(kRecordDescription));
    if (!StakeoutServicesInUse().EditControlPoint(*m_selectedPoint, caption, kKinds)) return;
  }
  CFSSelectPointDlg::OnOK();
}

// ---- CFSChangeStkPtElev ----

CFSChangeStkPtElev::CFSChangeStkPtElev(CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_result(kNullValue), m_pointElevation(kNullValue), m_elevation(kNullValue) {}

BOOL CFSChangeStkPtElev::OnInitDialog() {
  m_elevationEdit.SubclassDlgItem(kElevationEdit, this);
  m_offsetEdit.SubclassDlgItem(kOffsetEdit, this);
  CPointRecord* point = FindAnyPoint(m_pointName);
  if (!point || !point->GetPosition().IsValid3D()) m_hasElevation = false;
  const CString elevationText = IsValidValue(m_pointElevation) ? FormatElevation(m_pointElevation) : CString();
  if (elevationText.IsEmpty() || !m_hasElevation) {
    m_info = LoadResString(kNoInfoText);
  } else {
    m_info.Format(LoadResString(kInfoText), static_cast<const char16_t*>(m_pointName),
                  static_cast<const char16_t*>(elevationText));
  }
  m_elevation = m_result;
  if (!m_hasElevation) m_choice = 0;
  if (!CFSDialog::OnInitDialog()) return FALSE;
  if (!m_hasElevation) {
    if (CWnd* radio = GetDlgItem(kOffsetRadio)) radio->EnableWindow(FALSE);
    m_offsetEdit.EnableWindow(FALSE);
  }
  return TRUE;
}

void CFSChangeStkPtElev::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Elevation(dx, kElevationEdit, m_elevation);
  if (m_hasElevation) DDX_VertDistance(dx, kOffsetEdit, m_offset);
  DDX_Radio(dx, kElevationRadio, m_choice);
  DDX_Text(dx, kInfoText, m_info);
}

void CFSChangeStkPtElev::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_result = (m_choice == 1 && m_hasElevation) ? m_pointElevation + m_offset : m_elevation;
  CDialog::OnOK();
}
