/*
 * Runs a station set-up from its first page to the lines in the record file, and puts the previous
 * set-up back if it fails or is abandoned. Pages feed shots to the helper, which recomputes the
 * station after each one. BuildStationData later turns the used shots into records, and
 * WriteToRecordFile writes the station's own record followed by those in m_records, so the records
 * must be complete before writing. The free functions serve the pages with tolerance tests, shot
 * taking and turning, and work on the manager's current connection and the global settings.
 */
#include "app/totalstation/TsSetupWizard.h"

#include <cmath>
#include <optional>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/GpsTime.h"
#include "app/foundation/values/Angles.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/PositionService.h"
#include "app/modes/pickers/PointPickers.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/RecordFile.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsHeightDlgs.h"
#include "app/totalstation/TsLandmarkSetup.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/TsSettingsDlgs.h"
#include "app/totalstation/TsSetup.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr unsigned kRecordTypeText = 7077, kPointLabel = 7063, kAnglesOnlyLabel = 7064, kBacksightLabel = 7079,
                   kResectionStationLabel = 7080;
constexpr unsigned kNoLockText = 5821, kNoPlanPositionText = 6836, kTurnWaitText = 5910, kTurnText = 15947;  // 5947 is the face change's wait
// Yes abandons: a question of its own (5893 asks whether to go on, Yes going on).
constexpr unsigned kAbandonSetupText = 32603;
constexpr unsigned kElevationMenuTitle = 6131, kElevationMenuPrompt = 6053, kBenchmarkItem = 6054, kKeyedInItem = 6055;
constexpr int kStandingMethod = 6, kAveragingMethod = 7, kReflectorlessMethod = 8;

CFSTsStationData MakeRecord(unsigned labelId, const CString& name, const CString& code,
                            const MEASURED_POSITION& position, double targetHeight, const CLocation& measured,
                            const CLocation& known, const std::vector<TSOBSERVATION>& repeats) {
  CFSTsStationData record;
  record.label = LoadResString(labelId);
  record.name = name;
  record.code = code;
  CopyMeasuredPosition(record.position, position);
  record.targetHeight = targetHeight;
  record.measured = measured;
  record.known = known;
  record.repeats = repeats;
  return record;
}

// A reading less the orientation, in [0, 2 pi).
double Reduced(double reading, double orientation) {
  // A null reading stays null instead of turning into an ordinary angle; a null orientation counts
  // as 0.
  if (!IsValidValue(reading)) return reading;
  double value = std::fmod(reading - (IsValidValue(orientation) ? orientation : 0), 2 * kPi);
  // The remainder from fmod keeps the sign of its first argument, so a negative one is raised by a
  // full turn: reading 0.5 less orientation 1.0 gives -0.5, which becomes about 5.783.
  if (value < 0) value += 2 * kPi;
  return value;
}

}  // namespace

CFSTsStationData::CFSTsStationData() : recordType(LoadResString(kRecordTypeText)) { InitMeasuredPosition(position); }

// Each difference must be strictly below its tolerance: with a tolerance of 0.02, -0.019 passes
// and 0.02 does not. Null differences pass, so a caller that needs a value to exist must test for
// that itself.
bool IsWithinSetupTolerances(bool horizontalOnly, double angle, double horizontal, double vertical) {
  const auto& ts = gAllSites.TotalStation;
  if (IsValidValue(angle) && std::fabs(angle) >= ts.AngleOffsetSetupTol) return false;
  if (horizontalOnly && !IsValidValue(horizontal) && !IsValidValue(vertical)) return true;
  const bool horizontalOk = !IsValidValue(horizontal) || std::fabs(horizontal) < ts.HorzSetupTol;
  const bool verticalOk = !IsValidValue(vertical) || std::fabs(vertical) < ts.VertSetupTol;
  return horizontalOk && verticalOk;
}

bool ChooseSetupShotMethod(bool average, bool anglesOnly) {
  // The averaging mode is set only after its settings are accepted; a cancel returns false with
  // the measurement mode unchanged by this function.
  if (average) {
    CFSTsAveragingSettingsDlg averaging(anglesOnly);
    if (averaging.DoModal() != IDOK) return false;
    SetMeasurementMode(kAveragingMethod);
    return true;
  }
  TSConnection* connection = CTsManager::CurrentConnection();
  // Without a connection the standing mode is chosen.
  SetMeasurementMode(connection && connection->GetDRMode() ? kReflectorlessMethod : kStandingMethod);
  return true;
}

bool TakeSetupShot(TSOBSERVATION& observation) {
  TSConnection* connection = CTsManager::CurrentConnection();
  // A servo instrument without a lock on its target takes no shot. Even when the user agrees to
  // search, the result is false, so the caller must start the shot again afterwards.
  if (connection && connection->IsServoOn() && !connection->IsTargetLocked()) {
    if (ShowMessageById(kNoLockText, MB_OKCANCEL) == IDOK) OpenTsTargetSearch();
    return false;
  }
  return TakeTsMeasurement(observation, false, true);
}

void TurnToSetupPoint(double& savedVertical, double targetHeight, double instrumentHeight, const CLocation& point,
                      double& savedHorizontal) {
  if (!point.IsValid()) {
    ShowMessageById(kNoPlanPositionText);
    return;
  }
  // Both heights go to the manager before the turn, so that it already holds those of this point
  // when the instrument is aimed.
  CTsManager::SetTargetHeight(targetHeight);
  CTsManager::SetInstrumentHeight(instrumentHeight);
  TSConnection* connection = CTsManager::CurrentConnection();
  // The angles are read only while savedHorizontal is null. Several turns with the same variables
  // therefore keep the direction held before the first one. Without a connection both stay as they
  // were.
  if (connection && !IsValidValue(savedHorizontal)) connection->MeasureAngles(savedHorizontal, savedVertical);
  // The wait dialog lives until the function returns and so covers the whole turn.
  CWaitDialog wait(LoadResString(kTurnWaitText), false, 0, 100);
  TurnTsToPoint(kTurnText, point);
}

void ShowSetupTurnButton(CFSSelectPointDlg& page) {
  TSConnection* connection = CTsManager::CurrentConnection();
  page.GetSelectBar().ShowCommandButton(connection && connection->IsServoCapable());
}

bool OrientOnBacksightShot(double backsightReading, const CString& stationName, const CLocation& station,
                           const CLocation& backsight, const CString& backsightName) {
  return CTsManager::ApplyStationSetup(station, stationName, true, backsightReading, backsightName, backsight);
}

// Gives a position that holds no observation, only the local time and, in dwFlags, the current
// tick count.
MEASURED_POSITION FreshSetupPosition() {
  MEASURED_POSITION position;
  InitMeasuredPosition(position);
  GetLocalTime(&position.stTime);
  position.dwFlags = GetTickCountSafe();
  return position;
}

void AskStandingHeightIfUnset() {
  // The question comes up only while no height is stored. The wizard's result is not passed on, so
  // the height may still be null after a cancel.
  if (IsValidValue(gAllSites.TotalStation.StandingHeight)) return;
  CFSWizard wizard;
  CTsStandingHeightDlg page;
  wizard.AddPage(&page);
  wizard.DoModal();
}

CFSTsSetupWizard::CFSTsSetupWizard(CTsSetupHelper* helper, double instrumentHeight, CWnd* parent)
    : CFSWizard(parent),
      m_instrumentHeight(instrumentHeight),
      m_targetHeight(GetCurrentTargetHeight()),
      m_helper(helper) {
  // Each set-up starts in the standing mode, whatever mode was in use before; pages change it
  // through ChooseSetupShotMethod.
  SetMeasurementMode(kStandingMethod);
}

CFSTsSetupWizard::~CFSTsSetupWizard() = default;

INT_PTR CFSTsSetupWizard::DoModal() {
  // The set-up in force is copied into locals before ClearStationSetup wipes it, since these
  // copies are all that the restore below has to work with.
  const bool wasOriented = CTsManager::IsStationOriented();
  const CLocation station = CTsManager::Station(), backsight = CTsManager::Backsight();
  const CString stationName = CTsManager::StationName(), backsightName = CTsManager::BacksightName();
  InvalidateCurrentPosition();
  // Starting from a cleared set-up makes the orientation test after the loop meaningful: an
  // orientation found there was made during this run.
  CTsManager::ClearStationSetup();
  const INT_PTR result = CFSWizard::DoModal();
  // Finishing must come before the orientation test, which would otherwise judge a set-up accepted
  // but not yet carried out.
  if (m_finishPending) OnFinishSetup();
  // An abandoned set-up is undone even if it had already oriented the station. If there was no
  // orientation before, the manager is just cleared; otherwise the saved station and backsight are
  // applied again, without a new circle reading. If that fails only a sound tells of it, and the
  // dialog result is returned either way.
  if (!CTsManager::IsStationOriented() || m_abandon) {
    if (!wasOriented) {
      CTsManager::ClearStationSetup();
    } else if (!CTsManager::ApplyStationSetup(station, stationName, false, kNullValue, backsightName, backsight)) {
      PlayNotifySound(0);
    }
  }
  return result;
}

void CFSTsSetupWizard::ConfirmCancel() {
  if (ShowMessageById(kAbandonSetupText, MB_YESNO) == IDYES) EndDialog(IDCANCEL);
}

// Keeps the wizard's copy and the manager's station in step; a change of location or name that is
// to take effect must go through here.
void CFSTsSetupWizard::SetStation(const CLocation& location, const CString& name) {
  m_stationLocation = location;
  m_stationName = name;
  CTsManager::SetStationPoint(location, name);
}

// Changes only the wizard's own record and location. The name and the manager's station stay as
// they are until SetStation is called. A null record gives a null location.
void CFSTsSetupWizard::SelectStationRecord(CPointRecord* point) {
  m_stationPoint = point;
  m_stationLocation = point ? point->GetPosition() : CLocation(kNullValue, kNullValue, kNullValue);
}

void CFSTsSetupWizard::AddShot(const CLocation& location, const CString& name, const CString& code,
                               const TSOBSERVATION& observation) {
  if (!m_helper) return;
  m_helper->AddShot(name, code, location, observation, m_targetHeight);
  // The station is recomputed after each shot, so the report and IsPointUsed work on a current
  // solution. Without a helper the shot is dropped silently.
  m_helper->ComputeStation();
}

void CFSTsSetupWizard::AddAveragedShot(const CLocation& location, const CString& name, const CString& code,
                                       const TSOBSERVATION& observation, const std::vector<TSOBSERVATION>& repeats) {
  if (!m_helper) return;
  // The repeats are passed before the observation here, and the target height between them, unlike
  // the order of this method's own parameters.
  m_helper->AddShotWithRepeats(name, code, location, repeats, m_targetHeight, observation);
  m_helper->ComputeStation();
}

bool CFSTsSetupWizard::IsPointUsed(const CLocation& location) const {
  return m_helper && m_helper->IsPointUsed(location);
}

void CFSTsSetupWizard::SetOwnStationData(unsigned labelId, const CString& name, const CString& code,
                                         const MEASURED_POSITION& position, double targetHeight,
                                         const CLocation& location) {
  // A station's own record may come without a target height; the stored instrument height then
  // takes its place.
  if (!IsValidValue(targetHeight)) targetHeight = gAllSites.TsSetup.InstrumentHeight;
  m_own = MakeRecord(labelId, name, code, position, targetHeight, location,
                     CLocation(kNullValue, kNullValue, kNullValue), {});
}

void CFSTsSetupWizard::AddStationData(unsigned labelId, const CString& name, const CString& code,
                                      const MEASURED_POSITION& position, const std::vector<TSOBSERVATION>& repeats,
                                      double targetHeight, const CLocation& measured, const CLocation& known) {
  // The order in m_records is the order in the record file.
  m_records.push_back(MakeRecord(labelId, name, code, position, targetHeight, measured, known, repeats));
}

void CFSTsSetupWizard::InsertResectionStationData(const CString& name, const CString& code,
                                                  const MEASURED_POSITION& position, double targetHeight,
                                                  const CLocation& location) {
  // Inserted at the front, so the resected station comes before the shots already recorded. No
  // known position exists for it, hence the null one.
  m_records.insert(m_records.begin(), MakeRecord(kResectionStationLabel, name, code, position, targetHeight, location,
                                                 CLocation(kNullValue, kNullValue, kNullValue), {}));
}

// Makes one record for each used shot, from the last to the first, and holds back the orientation
// reference to append it at the end. Used shots A, B and C with B as reference give C, A, B.
// Records are added to those already in m_records, so this is to be called once for a set-up.
void CFSTsSetupWizard::BuildStationData() {
  if (!m_helper) return;
  const double orientation = m_helper->OrientationCorrection();
  const CString reference = m_helper->OrientationReferenceName();
  const CLocation none(kNullValue, kNullValue, kNullValue);
  std::optional<CFSTsStationData> backsight;
  for (int i = m_helper->ShotCount() - 1; i >= 0; --i) {
    if (!m_helper->IsShotUsed(i)) continue;
    const CResectionShot& shot = *m_helper->Shot(i);
    const bool anglesOnly = shot.anglesOnly;
    // Angles-only shots carry no coordinates at all. For the others, the part that was not used in
    // the solution is set to null in both the known and the computed point, so plan and height are
    // compared only where they counted.
    CLocation known = anglesOnly ? none : shot.point, measured = anglesOnly ? none : shot.computed;
    if (!shot.useHorizontal) known.x = known.y = measured.x = measured.y = kNullValue;
    if (!shot.useElevation) known.z = measured.z = kNullValue;
    MEASURED_POSITION position;
    InitMeasuredPosition(position);
    position.tsObservation = shot.observation;
    // Only the horizontal angle is reduced to the orientation; the raw angles in the observation
    // stay as measured, and WriteToRecordFile reads them from there.
    position.tsObservation.dHorzAngle = Reduced(shot.observation.dHorzAngle, orientation);
    // The record's time is the shot's in local time, as a measured point's is; a shot without a
    // time takes the time its line is written (the record file's rule).
    if (shot.time.wYear != 0) position.stTime = SystemTimeToLocal(shot.time);
    position.dwFlags = shot.flags;
    // A copy is reduced, so the helper's own shots keep their unreduced readings.
    std::vector<TSOBSERVATION> repeats = shot.repeats;
    for (TSOBSERVATION& repeat : repeats) repeat.dHorzAngle = Reduced(repeat.dHorzAngle, orientation);
    const unsigned label = anglesOnly ? kAnglesOnlyLabel : kPointLabel;
    CFSTsStationData record =
        MakeRecord(label, shot.name, shot.code, position, shot.targetHeight, measured, known, repeats);
    if (!reference.IsEmpty() && shot.name == reference) {
      record.label = LoadResString(kBacksightLabel);
      backsight = std::move(record);
    } else {
      m_records.push_back(std::move(record));
    }
  }
  if (backsight) m_records.push_back(std::move(*backsight));
}

// Fills in only the z of a station that lacks it. The loop has no way out without an accepted
// elevation dialog, so callers must not expect a cancel.
void CFSTsSetupWizard::AskStationElevation(CLocation& station) {
  if (station.IsValid3D()) return;
  for (;;) {
    CFSAutoMenuDlg menu;
    menu.SetTitleText(LoadResString(kElevationMenuTitle));
    menu.SetPrompt(LoadResString(kElevationMenuPrompt));
    menu.SetButtonStyle(false);
    menu.AddItem(LoadResString(kBenchmarkItem), true);
    menu.AddItem(LoadResString(kKeyedInItem), true);
    // Anything but the first item, a cancelled menu included, leads to the keyed-in elevation.
    const bool benchmark = menu.DoModal() == IDOK && menu.TakeSelection() == 1;
    if (benchmark) {
      CFSTsMeasureBenchmarkDlg dialog(*this, false);
      // An accepted benchmark dialog without a valid elevation shows the menu again.
      if (dialog.DoModal() == IDOK && IsValidValue(dialog.m_stationElevation)) {
        station.z = dialog.m_stationElevation;
        return;
      }
    } else {
      CFSTsEnterInstrumentElev dialog;
      if (dialog.DoModal() == IDOK) {
        station.z = dialog.m_elevation;
        return;
      }
    }
  }
}

void CFSTsSetupWizard::WriteToRecordFile() {
  // Nothing is written unless raw data output is switched on and a document is open.
  if (!gAllSites.Output.RawData) return;
  CFSDocument* document = GetDocument();
  if (!document) return;
  CFSMeasurementFile& file = document->GetRecordFile();
  const auto write = [&file](const CFSTsStationData& data) {
    CMeasureRecord line =
        MakeRecordWithReference(data.measured, data.position, data.targetHeight, data.name, data.code, data.known);
    line.totalStation = true;
    const TSOBSERVATION& shot = data.position.tsObservation;
    line.rawHorzAngle = shot.dRawHorzAngle;
    line.rawVertAngle = shot.dRawVertAngle;
    line.rawSlopeDist = shot.dRawSlopeDist;
    // For an averaged shot the lines of its single repeats come first and its own line follows;
    // the last argument of WriteRecordLine marks that repeats were written.
    if (!data.repeats.empty()) {
      RawShotList shots;
      for (const TSOBSERVATION& repeat : data.repeats) {
        RawShot raw;
        raw.observation = repeat;
        shots.push_back(raw);
      }
      WriteRawShotLines(data.recordType, data.label, file, line, shots);
    }
    WriteRecordLine(data.recordType, data.label, file, line, !data.repeats.empty());
  };
  // The station's own record is written first, then the others in their stored order.
  write(m_own);
  for (const CFSTsStationData& record : m_records) write(record);
}
