/*
 * Moves a station set-up between the manager and the record that the instrument keeps.
 * SetupFromInstrumentRecord reads the record, hands its points, height and angle adjustment to
 * CTsManager and the instrument, then applies and reports the set-up. FinishInstrumentSetup goes
 * the other way: it remembers the adjustment, may run the machine-control set-up from a menu, and
 * lets FillRecordSetup overwrite the set-up part of a freshly read record before sending it back.
 * They share the manager's static state, which must hold the finished set-up before a record is
 * filled.
 */
#include "app/totalstation/TsInstrumentRecord.h"

#include <cmath>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Location.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsFixedText.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsStationSetup.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "common/values/NullValue.h"
#include "libs/stationlink/export/Stationlink.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr unsigned kNoRecordText = 7299, kTakenOverText = 7300, kCheckQuestion = 5988;
constexpr unsigned kFollowUpTitle = 6099, kFollowUpPrompt = 6100, kFollowUpItems[] = {6094, 6095, 8057};
constexpr int kMachineControlItem = 2;

// The test record of the simulated instrument.
void FillSimulatedRecord(SCRATCHPADDATA& record) {
  record.valid = 1;
  CopyToField(record.stationName, CString(u"Instrument Pt"));
  record.stationNorth = 5000;
  record.stationEast = 1000;
  record.stationElevation = 100;
  CopyToField(record.referenceName, CString(u"Reference Pt"));
  record.referenceNorth = 5100;
  record.referenceEast = 1000;
  record.referenceElevation = 100;
  record.instrumentHeight = 0;
}

}  // namespace

// Only the set-up fields are written. The same structure also carries the platform, mold and
// calibration shots of the kerb measure-up, which stay as the caller read them.
void FillRecordSetup(SCRATCHPADDATA& record, double haAdjust) {
  const CLocation& station = CTsManager::Station();
  const CLocation& reference = CTsManager::Backsight();
  record.valid = 1;
  CopyToField(record.stationName, CTsManager::StationName());
  record.stationNorth = station.y;
  record.stationEast = station.x;
  record.stationElevation = station.z;
  record.instrumentHeight = CTsManager::InstrumentHeight();
  record.haAdjust = haAdjust;
  CopyToField(record.referenceName, CTsManager::BacksightName());
  record.referenceNorth = reference.y;
  record.referenceEast = reference.x;
  record.referenceElevation = reference.z;
  double direction = kNullValue;
  Inverse2D(reference, station, direction);
  record.referenceCircle = CirclePointingToAzimuthNormalized(direction);
  const double plan = Distance2D(station, reference);
  double rise = kNullValue;
  // The angle counts from the horizontal, upwards positive: plan 40 with rise 30 gives about
  // 0.6435 rad and a slope distance of 50. One missing elevation is enough to keep the rise null.
  if (station.IsValid3D() && reference.IsValid3D()) rise = reference.z - station.z;
  // Without both elevations the record holds a level sight (no value from a null).
  record.referenceVertical = IsValidValue(rise) ? std::atan2(rise, plan) : 0;
  record.referenceSlope = IsValidValue(rise) ? std::hypot(plan, rise) : plan;
}

bool SetupFromInstrumentRecord() {
  TSConnection* connection = CTsManager::CurrentConnection();
  SCRATCHPADDATA record{};
  // The simulated instrument's values go in before the read, which is still made and must still
  // succeed.
  if (connection && connection->IsSimulated()) FillSimulatedRecord(record);
  if (!connection || !connection->GetScratchpadData(&record)) return false;
  if (!record.valid) {
    ShowMessageById(kNoRecordText);
    return false;
  }
  // CLocation takes east before north: the simulated station, north 5000 and east 1000, becomes
  // (1000, 5000, 100).
  const CLocation station(record.stationEast, record.stationNorth, record.stationElevation);
  const CLocation reference(record.referenceEast, record.referenceNorth, record.referenceElevation);
  const CString stationName = TextOfField(record.stationName), referenceName = TextOfField(record.referenceName);
  // The manager gets the points and the height before the instrument gets the adjustment, so the
  // refusal branch below has to clear them again.
  CTsManager::SetStationPoint(station, stationName);
  CTsManager::SetBacksightPoint(reference, referenceName);
  CTsManager::SetInstrumentHeight(record.instrumentHeight);
  // A refused adjustment leaves the circle as it was: no set-up from a record it does not match.
  if (!connection->SetCurrentHAAdjust(record.haAdjust)) {
    HandleTsFailure();
    CTsManager::ClearStationSetup();
    return false;
  }
  if (!CTsManager::IsStationOriented() ||
      !CTsManager::ApplyStationSetup(station, stationName, false, kNullValue, referenceName, reference)) {
    ShowMessageById(kNoRecordText);
    return false;
  }
  StationSetupRecord report;
  report.station = stationName;
  report.backsight = referenceName;
  report.stationPosition = station;
  report.backsightPosition = reference;
  report.instrumentHeight = record.instrumentHeight;
  ReportStationSetup(report);
  const CString question = LoadResString(kTakenOverText) + u"\n" + LoadResString(kCheckQuestion);
  // The set-up is already applied and reported, so neither the answer nor the check changes the
  // result.
  if (ShowMessage(question.GetString(), MB_YESNO) == IDYES) RunTsSetupCheck();
  return true;
}

void FinishInstrumentSetup(bool offerMenu, bool& done, int& choice) {
  done = false;
  choice = 0;
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return;
  // Read once, so that the stored setting and the record written below hold the same adjustment.
  const double haAdjust = connection->GetCurrentHAAdjust();
  SetSetting(gAllSites.TsSetup.AdjustHA, haAdjust);
  if (offerMenu && (connection->IsKRXInstrument() || connection->SupportsRemoteTargetModes())) {
    CFSAutoMenuDlg menu;
    menu.SetTitleText(LoadResString(kFollowUpTitle));
    menu.SetPrompt(LoadResString(kFollowUpPrompt));
    for (unsigned item : kFollowUpItems) menu.AddItem(LoadResString(item), true);
    // A cancelled menu leaves the choice at 0. Only the machine-control item is carried out here;
    // the other items reach the caller through `choice`.
    if (menu.DoModal() == IDOK) choice = menu.TakeSelection();
    if (choice == kMachineControlItem) done = RunMachineControlSetup();
  }
  if (done || !connection->IsDeviceCapable(26)) return;
  SCRATCHPADDATA record{};
  // A record that could not be read is never written back.
  if (!connection->GetScratchpadData(&record)) return;
  FillRecordSetup(record, haAdjust);
  connection->SendScratchpadData(&record);
}
