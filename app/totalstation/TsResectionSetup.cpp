/*
 * Runs the set-up as a loop between two pages: the control page puts a point into the wizard's
 * m_controlPoint, the measuring page shoots it and adds the shot to the helper, then either sends
 * the user back for another point or lets the report follow. The shots and the computed station
 * live in the one helper that the pages reach through the wizard. The finish orients the
 * instrument first, then settles elevation and storage, applies the station, and only after that
 * writes the report, the record and the instrument height.
 */
#include "app/totalstation/TsResectionSetup.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsInstrumentRecord.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsSettingsDlgs.h"
#include "app/totalstation/TsSetup.h"
#include "app/totalstation/TsStationSetup.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr unsigned kControlPrompt = 5895, kMeasuredAgainText = 5898, kAcceptText = 5805;
constexpr unsigned kFirstShotPrompt = 5901, kNextShotPrompt = 5902, kMoreShotsTitle = 5903;
constexpr unsigned kFailedText = 5919, kNoStationText = 6837, kStoreStationQuestion = 6056;
constexpr unsigned kStationName = 5817, kResectionStationLabel = 5945, kManualInstrument = 17086;
constexpr unsigned kProposedName = 6043;
constexpr int kPromptStatic = 1007, kAverageBox = 1069;
constexpr std::int32_t kControlPointKinds = 0x181;
constexpr int kFollowUpNoStandingHeight = 3;
// The control page tells the way to the chosen point once the resection has two shots.
constexpr int kUsedShotsToTell = 2;

}  // namespace

// ---- the control point page ----

CFSTsSelectCtrlPtDlg::CFSTsSelectCtrlPtDlg(CFSTsResectionSetupWizard& wizard)
    : CFSTsSetupPointPage(wizard, kControlPointKinds, kUsedShotsToTell), m_wizard(wizard) {}

bool CFSTsSelectCtrlPtDlg::LoadData(bool forward) {
  if (!CFSTsSetupPointPage::LoadData(forward)) return false;
  // The point of the previous round must not carry over to the next shot; choosing or saving a
  // point sets it again.
  m_wizard.m_controlPoint = nullptr;
  ShowSetupTurnButton(*this);
  return true;
}

void CFSTsSelectCtrlPtDlg::SelectPoint(CPointRecord* point) {
  // A null selection leaves the wizard's point as it was; LoadData and the wizard's OnCancel are
  // what clear it.
  if (point) m_wizard.m_controlPoint = point;
  CFSTsSetupPointPage::SelectPoint(point);
}

bool CFSTsSelectCtrlPtDlg::SaveData() {
  CPointRecord* point = GetSelectedPoint();
  if (!point) {
    ShowMessageById(kControlPrompt);
    return false;
  }
  m_wizard.m_controlPoint = point;
  // The check is given the position, not the record, so it cannot tell apart two points at the
  // same coordinates. Any answer but Yes keeps the page.
  if (m_wizard.IsPointUsed(point->GetPosition()) &&
      ShowMessageById(kMeasuredAgainText, MB_YESNO | MB_ICONHAND) != IDYES)
    return false;
  return true;
}

BOOL CFSTsSelectCtrlPtDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != kCmdTurn) return CFSTsSetupPointPage::OnCommand(wParam, lParam);
  if (CPointRecord* point = GetSelectedPoint())
    TurnToSetupPoint(m_wizard.m_savedVertical, m_wizard.m_targetHeight, m_wizard.m_instrumentHeight,
                     point->GetPosition(), m_wizard.m_savedHorizontal);
  return TRUE;
}

// ---- the measuring page ----

CFSTsResectionMeasureDlg::CFSTsResectionMeasureDlg(CFSTsResectionSetupWizard& wizard)
    : CFSTargetInfoDlg(kTemplateId, wizard.m_targetHeight), m_wizard(wizard) {}

void CFSTsResectionMeasureDlg::DoDataExchange(CDataExchange* dx) {
  CFSTargetInfoDlg::DoDataExchange(dx);
  DDX_Check(dx, kAverageBox, m_averageBox);
}

bool CFSTsResectionMeasureDlg::LoadData(bool forward) {
  if (!CFSTargetInfoDlg::LoadData(forward)) return false;
  if (CKeyBar* keys = GetKeyBar()) CKeyBar::SetOkKeyText(keys, LoadResString(kAcceptText), false);
  SetDlgItemText(kPromptStatic, LoadResString(m_wizard.m_shotIndex <= 0 ? kFirstShotPrompt : kNextShotPrompt));
  return true;
}

int CFSTsResectionMeasureDlg::GetNextPageId() {
  // SaveData takes the shot and thereby decides the page. The reset keeps a jump back after an
  // earlier shot from repeating: 0 remains when the resection is solved, and -1 reports that no
  // shot was completed.
  m_nextPage = 0;
  if (!SaveData()) return -1;
  return m_nextPage;
}

bool CFSTsResectionMeasureDlg::SaveData() {
  // Without a window there is nothing to read, and the average choice keeps its present value.
  if (GetSafeHwnd() && !UpdateData(TRUE)) return false;
  CTsSetupHelper* helper = m_wizard.Helper();
  if (!ChooseSetupShotMethod(m_averageBox != 0, false)) return false;
  TSOBSERVATION shot;
  if (!TakeSetupShot(shot)) return false;
  if (CPointRecord* point = m_wizard.m_controlPoint) {
    SetCurrentTargetHeight(m_wizard.m_targetHeight);
    m_wizard.m_targetPoint = point;
    m_wizard.AddShot(point->GetPosition(), CString(point->GetPointName()), CString(point->GetName()), shot);
  }
  // Index of the last shot: after the first one the count is 1 and the index 0. If more are needed
  // it is advanced to 1 below, and LoadData then shows the next-shot prompt.
  m_wizard.m_shotIndex = helper->ShotCount() - 1;
  const auto backToControls = [&] {
    m_wizard.m_controlPage.SetSelectedPoint(nullptr);
    m_wizard.m_controlPage.SetTitle(LoadResString(kMoreShotsTitle));
    m_nextPage = static_cast<int>(m_wizard.m_controlPage.GetTemplateId());
  };
  if (!helper->HasEnoughShots()) {
    backToControls();
    ++m_wizard.m_shotIndex;
    return true;
  }
  CLocation station;
  helper->GetStation(station);
  // The orientation is tried only on a valid station, and the coordinate results only after the
  // orientation succeeded; a failure anywhere drops the shot below.
  if (station.IsValid() && helper->ComputeOrientationResults() && helper->ComputeCoordinateResults()) {
    m_wizard.m_referenceVerticalDistance = shot.dVertDist;
    return true;
  }
  ShowMessage((LoadResString(kFailedText) + u"\n" + LoadResString(kNoStationText) + u".").GetString());
  backToControls();
  // The station is computed again so that it rests on the remaining shots only. The result is
  // still true, because the way back is in m_nextPage; false would make GetNextPageId answer -1.
  helper->RemoveLastShot();
  helper->ComputeStation();
  --m_wizard.m_shotIndex;
  return true;
}

// ---- the wizard ----

CFSTsResectionSetupWizard::CFSTsResectionSetupWizard(bool offerMachineControl, bool skipStandingHeight, CWnd* parent)
    : CFSTsSetupWizard(new CResectionHelper, 0, parent),
      m_offerMachineControl(offerMachineControl),
      m_skipStandingHeight(skipStandingHeight),
      m_controlPage(*this),
      m_measurePage(*this),
      m_reportPage(*this, CFSTsSetupShotReportDlg::kResection) {
  // With a height of 0 the computed elevation is that of the instrument, not of the ground;
  // OnFinishSetup takes the height off when the user enters one.
  Helper()->SetInstrumentHeight(0);
  AddPage(&m_controlPage);
  AddPage(&m_measurePage);
  AddPage(&m_reportPage);
  SetOwnStationData(kResectionStationLabel, CString(), CString(), FreshSetupPosition(), gAllSites.TsSetup.InstrumentHeight,
                    CLocation(kNullValue, kNullValue, kNullValue));
}

void CFSTsResectionSetupWizard::OnCancel() {
  CTsSetupHelper* helper = Helper();
  CLocation station;
  helper->GetStation(station);
  // Once the resection is solved, cancelling on the control page means "no more points" and leads
  // to the report with the shots kept. In other cases the user is asked to confirm leaving.
  if (GetCurrentPage() == &m_controlPage && station.IsValid() && helper->ShotCount() > 1) {
    m_controlPoint = nullptr;
    ShowPage(&m_reportPage, true);
    return;
  }
  ConfirmCancel();
}

void CFSTsResectionSetupWizard::GetSetupResiduals(double& angle, double& horizontal, double& vertical) {
  angle = m_residuals[0];
  horizontal = m_residuals[1];
  vertical = m_residuals[2];
}

void CFSTsResectionSetupWizard::SetSetupResiduals(double angle, double horizontal, double vertical) {
  m_residuals[0] = angle;
  m_residuals[1] = horizontal;
  m_residuals[2] = vertical;
}

void CFSTsResectionSetupWizard::OnFinishSetup() {
  CTsSetupHelper* helper = Helper();
  CLocation station;
  helper->GetStation(station);
  CLocation backsight;
  double reading = kNullValue;
  CString backsightName;
  helper->GetOrientationReference(backsight, reading, backsightName);
  CString name = LoadResString(kStationName);
  // A circle the instrument did not take ends the finish (the instrument left unoriented).
  if (m_orientAtFinish && !OrientOnBacksightShot(reading, name, station, backsight, backsightName)) {
    PlayNotifySound(0);
    CTsManager::ClearStationSetup();
    return;
  }
  AskStationElevation(station);
  double instrumentHeight = 0;
  name.Empty();
  if (ShowMessageById(kStoreStationQuestion, MB_YESNO) == IDYES) {
    CString code;
    double height = gAllSites.TsSetup.InstrumentHeight;
    CFSDocument* document = GetDocument();
    CString proposed = document ? document->NextPointName(LoadResString(kProposedName)) : LoadResString(kProposedName);
    if (document && RunTsSetupPointInfo(proposed, code, height)) {
      instrumentHeight = height;
      // Brings the elevation down from the instrument to the ground: 101.60 with a height of 1.60
      // gives 100.00. The same height goes to the manager below. If the user declines to store the
      // point, 101.60 and a height of 0 go there instead, which add up to the same instrument
      // elevation.
      if (IsValidValue(station.z)) station.z -= instrumentHeight;
      if (document->AddControlPoint(station, proposed, code)) {
        name = proposed;
        m_stationCode = code;
      }
    }
  }
  if (name.IsEmpty()) name = u"---";
  // When the station is refused nothing below runs: no report, no record, and the instrument
  // height setting stays as it was.
  if (!CTsManager::ApplyStationSetup(station, name, false, kNullValue, backsightName, backsight)) {
    PlayNotifySound(0);
    return;
  }
  SetStation(station, name);
  marvek::sitedata::ResectionReport report;
  helper->GetUsedShotNames(report.backsights);
  AddSetupResults(report, *helper, true, m_residuals);
  report.station = name;
  TSConnection* connection = CTsManager::CurrentConnection();
  report.instrument = connection ? connection->GetInstrumentName() : LoadResString(kManualInstrument);
  ReportResectionSetup(report);
  MEASURED_POSITION position;
  CopyMeasuredPosition(position, OwnStationData().position);
  InsertResectionStationData(name, m_stationCode, position, instrumentHeight, station);
  BuildStationData();
  WriteToRecordFile();
  SetSetting(gAllSites.TsSetup.InstrumentHeight, instrumentHeight);
  CTsManager::SetInstrumentHeight(instrumentHeight);
  bool done = false;
  FinishInstrumentSetup(m_offerMachineControl, done, m_followUpChoice);
  // Has to follow FinishInstrumentSetup, which is handed both `done` and the follow-up choice that
  // decide whether the question is still wanted.
  if (m_followUpChoice != kFollowUpNoStandingHeight && !done && !m_skipStandingHeight) AskStandingHeightIfUnset();
}

bool RunResectionSetup(bool offerMachineControl, bool skipStandingHeight, int& followUp) {
  CFSTsResectionSetupWizard wizard(offerMachineControl, skipStandingHeight);
  wizard.DoModal();
  followUp = wizard.m_followUpChoice;
  // The answer is the manager's state after the dialog, not the dialog's own result, so it tells
  // whether a station is oriented now, however the wizard was closed.
  return CTsManager::IsStationOriented();
}
