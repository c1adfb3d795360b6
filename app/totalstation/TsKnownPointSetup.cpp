/*
 * Sets up an instrument that stands on a known control point and takes its orientation from shots
 * to reference points. The pages share the wizard's fields and its helper: the station page fixes
 * the location, the reference page picks a point seen from it, the measuring page shoots that
 * point and adds the shot to the set-up, and the report page shows the results. From the second
 * round on, cancelling the reference page leads back to the report. Once the window has closed on
 * an accepted set-up, OnFinishSetup orients the circle, takes the station over, and writes the
 * report and the record.
 */
#include "app/totalstation/TsKnownPointSetup.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/foundation/values/NumberText.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/modes/map/MapCtrl.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsInstrumentRecord.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/TsSettingsDlgs.h"
#include "app/totalstation/TsSetup.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr unsigned kStationPrompt = 5894, kReferencePrompt = 5895;
constexpr unsigned kElevationOnlyText = 6057, kOnStationText = 5896, kMeasuredAgainText = 5898;
constexpr unsigned kAcceptText = 5805, kOccupiedStationLabel = 17085, kManualInstrument = 17086;
constexpr int kAverageBox = 1190, kAnglesOnlyBox = 1069;
// 0x181 is the plan control bit (1) joined with 0x180, the mask the benchmark list of the landmark
// set-up uses for elevation control. Points with only an elevation can therefore be picked on the
// reference page, and its SaveData has to refuse them.
constexpr std::int32_t kPlanControlPoints = 1, kControlPointKinds = 0x181;
constexpr int kFollowUpNoStandingHeight = 3;
constexpr unsigned kCancelKeyText = 12005;
// The reference page tells the way to the chosen point once a shot is used.
constexpr int kUsedShotsToTell = 1;

}  // namespace

// ---- the station page ----

CFSTsSelectStationPtDlg::CFSTsSelectStationPtDlg(CFSTsSetupOnPtWizard& wizard)
    : CFSTsSetupPointPage(wizard, kPlanControlPoints, 0), m_wizard(wizard) {
  m_promptOnly = false;
  GetPlanControl().UseOwnInstrumentPosition();
}

void CFSTsSelectStationPtDlg::SelectPoint(CPointRecord* point) {
  m_wizard.SelectStationRecord(point);
  CFSTsSetupPointPage::SelectPoint(point);
}

// The selection is handed to the wizard again before m_stationLocation is tested, so the test does
// not depend on SelectPoint having run for this point. The later pages measure directions from
// this location, so the page is not left without a valid one.
bool CFSTsSelectStationPtDlg::SaveData() {
  CPointRecord* point = GetSelectedPoint();
  if (point) m_wizard.SelectStationRecord(point);
  if (!point || !m_wizard.m_stationLocation.IsValid()) {
    ShowMessageById(kStationPrompt);
    return false;
  }
  m_wizard.m_stationName = point->GetPointName();
  // The null value stands where the landmark set-up passes its instrument height: here the height
  // is only confirmed later, on the measuring page.
  m_wizard.SetOwnStationData(kOccupiedStationLabel, m_wizard.m_stationName, CString(point->GetName()), FreshSetupPosition(),
                             kNullValue, m_wizard.m_stationLocation);
  if (CTsSetupHelper* helper = m_wizard.Helper()) helper->SetStation(m_wizard.m_stationLocation);
  return true;
}

// ---- the reference page ----

CFSTsSelectRefPtDlg::CFSTsSelectRefPtDlg(CFSTsSetupOnPtWizard& wizard)
    : CFSTsSetupPointPage(wizard, kControlPointKinds, kUsedShotsToTell), m_wizard(wizard) {}

// Runs at the start of every round, so the map, the manager and the page all work from the station
// chosen last, even if the user went back and changed it.
bool CFSTsSelectRefPtDlg::LoadData(bool forward) {
  if (!CFSTsSetupPointPage::LoadData(forward)) return false;
  GetPlanControl().SetInstrumentPosition(m_wizard.m_stationLocation);
  CTsManager::SetStationPoint(m_wizard.m_stationLocation, m_wizard.m_stationName);
  CTsSetupHelper* helper = m_wizard.Helper();
  // The key gets its other text only when a shot exists, because OnCancel then leads back to the
  // report instead of just clearing the choice.
  if (CKeyBar* keys = GetKeyBar(); keys && helper && helper->ShotCount() > 0)
    keys->m_cancelKey.SetText(LoadResString(kCancelKeyText), FALSE);
  // The point of the previous round is dropped in the wizard and on the page alike, so SaveData
  // asks for a new choice before another shot can be taken.
  m_wizard.m_referencePoint = nullptr;
  SetSelectedPoint(nullptr);
  ShowSetupTurnButton(*this);
  return true;
}

bool CFSTsSelectRefPtDlg::SaveData() {
  CPointRecord* point = GetSelectedPoint();
  if (!point) {
    ShowMessageById(kReferencePrompt);
    return false;
  }
  const CLocation& location = point->GetPosition();
  if (!location.IsValid() && IsValidValue(location.z)) {
    ShowMessageById(kElevationOnlyText);
    return false;
  }
  // Only the plan distance counts, so a point straight above or below the station is refused too:
  // it gives no horizontal direction. Another record with the same coordinates is caught as well,
  // since positions and not records are compared. A distance of 0.00005 is refused, 0.0002 passes.
  if (Distance2D(location, m_wizard.m_stationLocation) < 0.0001) {
    ShowMessageById(kOnStationText);
    return false;
  }
  // Set before the question is asked, so it stays set when the answer is No and the page remains.
  // The next SaveData overwrites it, and OnCancel and LoadData clear it.
  m_wizard.m_referencePoint = point;
  if (m_wizard.IsPointUsed(location) && ShowMessageById(kMeasuredAgainText, MB_YESNO | MB_ICONHAND) != IDYES)
    return false;
  return true;
}

// The base class is not called, so this never closes the wizard by itself: without a station or a
// shot the page stays, with nothing selected.
void CFSTsSelectRefPtDlg::OnCancel() {
  CTsSetupHelper* helper = m_wizard.Helper();
  const bool back = CTsManager::HasStation() && helper && helper->ShotCount() > 0;
  m_wizard.m_referencePoint = nullptr;
  SetSelectedPoint(nullptr);
  if (back && m_wizard.GetSafeHwnd()) m_wizard.ShowPage(&m_wizard.m_reportPage, true);
}

// The turn command is used up here even when no point is selected; it then does nothing.
BOOL CFSTsSelectRefPtDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != kCmdTurn) return CFSTsSetupPointPage::OnCommand(wParam, lParam);
  if (CPointRecord* point = GetSelectedPoint())
    TurnToSetupPoint(m_wizard.m_savedVertical, m_wizard.m_targetHeight, m_wizard.m_instrumentHeight,
                     point->GetPosition(), m_wizard.m_savedHorizontal);
  return TRUE;
}

// ---- the measuring page ----

CFSTsOnPtMeasureDlg::CFSTsOnPtMeasureDlg(CFSTsSetupOnPtWizard& wizard)
    : CFSTargetInfoDlg(kTemplateId, wizard.m_targetHeight), m_wizard(wizard) {}

// The height kind is prepared before the base call because MFC runs the first data exchange from
// OnInitDialog, and that exchange already goes through m_heightField.
BOOL CFSTsOnPtMeasureDlg::OnInitDialog() {
  m_heightField.PrepareKind();
  CFSTargetInfoDlg::OnInitDialog();
  m_heightField.ShowControls(*this);
  return TRUE;
}

// The instrument height is exchanged straight with the wizard's field; the page keeps no copy, so
// a later round shows the last entry.
void CFSTsOnPtMeasureDlg::DoDataExchange(CDataExchange* dx) {
  CFSTargetInfoDlg::DoDataExchange(dx);
  DDX_Check(dx, kAverageBox, m_averageBox);
  DDX_Check(dx, kAnglesOnlyBox, m_anglesOnlyBox);
  m_heightField.Exchange(dx, m_wizard.m_instrumentHeight);
}

BOOL CFSTsOnPtMeasureDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (m_heightField.OnCommand(*this, wParam)) return TRUE;
  return CFSTargetInfoDlg::OnCommand(wParam, lParam);
}

bool CFSTsOnPtMeasureDlg::LoadData(bool forward) {
  if (!CFSTargetInfoDlg::LoadData(forward)) return false;
  if (CKeyBar* keys = GetKeyBar()) CKeyBar::SetOkKeyText(keys, LoadResString(kAcceptText), false);
  return true;
}

// The order matters: the entries are read first, the helper gets the instrument height before
// anything is computed, the method is chosen before the shot, and the results come last. Each
// failure returns false, so the report is not reached without computed results.
bool CFSTsOnPtMeasureDlg::SaveData() {
  if (GetSafeHwnd() && !UpdateData(TRUE)) return false;
  CTsSetupHelper* helper = m_wizard.Helper();
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!helper) return false;
  helper->SetInstrumentHeight(m_wizard.m_instrumentHeight);
  const bool anglesOnly = m_anglesOnlyBox != 0;
  if (!ChooseSetupShotMethod(m_averageBox != 0, anglesOnly)) return false;
  TSOBSERVATION shot;
  // Only the horizontal angle, time and flags are read from the instrument. The one angle serves
  // as both the raw and the final reading, and the distance fields keep the values a new
  // TSOBSERVATION has.
  if (anglesOnly) {
    double horizontal = kNullValue;
    SYSTEMTIME time{};
    DWORD flags = 0;
    if (!ReadTsAnglesAndTime(horizontal, time, flags)) return false;
    shot.dHorzAngle = shot.dRawHorzAngle = horizontal;
    shot.bAnglesOnly = 1;
    shot.bReflectorless = connection && connection->GetDRMode() ? 1 : 0;
    shot.stShotTime = time;
    shot.dwShotFlags = flags;
  } else if (!TakeSetupShot(shot)) {
    return false;
  }
  if (CPointRecord* point = m_wizard.m_referencePoint) {
    m_wizard.m_targetPoint = point;
    m_wizard.m_referenceVerticalDistance = shot.dVertDist;
    SetCurrentTargetHeight(m_wizard.m_targetHeight);
    m_wizard.AddShot(point->GetPosition(), CString(point->GetPointName()), CString(point->GetName()), shot);
  }
  // Zero-based index of the newest shot: after the first shot the count is 1 and the index 0.
  m_wizard.m_shotIndex = helper->ShotCount() - 1;
  if (!helper->ComputeOrientationResults() || !helper->ComputeCoordinateResults()) return false;
  // The latest shot decides, so a full shot after an angle-only one sets this back to 0.
  m_wizard.m_reportPage.m_horizontalOnly = anglesOnly ? 1 : 0;
  return true;
}

// ---- the wizard ----

CFSTsSetupOnPtWizard::CFSTsSetupOnPtWizard(bool offerMachineControl, bool skipStandingHeight, CWnd* parent)
    : CFSTsSetupWizard(new CBackSightHelper, gAllSites.TsSetup.InstrumentHeight, parent),
      m_offerMachineControl(offerMachineControl),
      m_skipStandingHeight(skipStandingHeight),
      m_stationPage(*this),
      m_referencePage(*this),
      m_measurePage(*this),
      m_reportPage(*this, CFSTsSetupShotReportDlg::kKnownPoint) {
  // A starting value from the settings; the measuring page replaces it before each shot.
  Helper()->SetInstrumentHeight(m_instrumentHeight);
  AddPage(&m_stationPage);
  AddPage(&m_referencePage);
  AddPage(&m_measurePage);
  AddPage(&m_reportPage);
}

// The slots are 0 angle, 1 horizontal, 2 vertical. SetSetupResiduals must keep the same order, as
// OnFinishSetup passes the whole array on to the report.
void CFSTsSetupOnPtWizard::GetSetupResiduals(double& angle, double& horizontal, double& vertical) {
  angle = m_residuals[0];
  horizontal = m_residuals[1];
  vertical = m_residuals[2];
}

void CFSTsSetupOnPtWizard::SetSetupResiduals(double angle, double horizontal, double vertical) {
  m_residuals[0] = angle;
  m_residuals[1] = horizontal;
  m_residuals[2] = vertical;
}

void CFSTsSetupOnPtWizard::OnFinishSetup() {
  CTsSetupHelper* helper = Helper();
  CLocation backsight;
  double reading = kNullValue;
  CString backsightName;
  helper->GetOrientationReference(backsight, reading, backsightName);
  // Works on a copy: the separately given elevation fills in only for a station that has none of
  // its own, and m_stationLocation stays as chosen.
  CLocation station = m_stationLocation;
  if (!station.IsValid3D() && IsValidValue(m_stationElevation)) station.z = m_stationElevation;
  // A circle the instrument did not take ends the finish: nothing is stored, written or
  // reported, and the previous station comes back (DoModal).
  if (m_orientAtFinish && !OrientOnBacksightShot(reading, m_stationName, station, backsight, backsightName)) {
    PlayNotifySound(0);
    CTsManager::ClearStationSetup();
    return;
  }
  AskStationElevation(station);
  SetStation(station, m_stationName);
  // The values are read back from the manager and not from the wizard, so this has to follow the
  // steps that put the set-up in force. Without a connection the serial number is empty.
  SetTsSetupInfo(CTsManager::Station(), CTsManager::Backsight(), CTsManager::StationName(), CTsManager::BacksightName(),
                 CTsManager::CurrentConnection() ? CTsManager::CurrentConnection()->GetSerialNumber() : CString());
  // Kept in the settings as well, where the constructor picks it up as the proposal for the next
  // set-up.
  SetSetting(gAllSites.TsSetup.InstrumentHeight, m_instrumentHeight);
  CTsManager::SetInstrumentHeight(m_instrumentHeight);
  if (m_writeReport) {
    marvek::sitedata::ResectionReport report;
    std::vector<CString> used;
    helper->GetUsedShotNames(used);
    report.backsights = used;
    AddSetupResults(report, *helper, false, m_residuals);
    report.station = m_stationName;
    TSConnection* connection = CTsManager::CurrentConnection();
    // Without a connection the report still names an instrument, by a fixed text.
    report.instrument = connection ? connection->GetInstrumentName() : LoadResString(kManualInstrument);
    ReportKnownPointSetup(report);
  }
  // The record is built and written whether or not a report was asked for; building comes first,
  // as the file gets what was built.
  BuildStationData();
  WriteToRecordFile();
  bool done = false;
  FinishInstrumentSetup(m_offerMachineControl, done, m_followUpChoice);
  // The standing height is asked for only if all three conditions hold. With follow-up choice 3,
  // for example, the question is left out even when done is false.
  if (m_followUpChoice != kFollowUpNoStandingHeight && !done && !m_skipStandingHeight) AskStandingHeightIfUnset();
}

// The dialog's own result plays no part: the manager's state gives the return value, and followUp
// is filled after a cancel too.
bool RunKnownPointSetup(bool offerMachineControl, bool skipStandingHeight, int& followUp) {
  CFSTsSetupOnPtWizard wizard(offerMachineControl, skipStandingHeight);
  wizard.DoModal();
  followUp = wizard.m_followUpChoice;
  return CTsManager::IsStationOriented();
}
