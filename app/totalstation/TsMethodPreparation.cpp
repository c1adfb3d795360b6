#include "app/totalstation/TsMethodPreparation.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/MethodSwitch.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsRoboticState.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr int kTsDriving = 4, kTsWalking = 5, kTsStanding = 6, kTsAveraging = 7;
constexpr int kTsDrSingleShot = 8, kTsDrTracking = 9;

constexpr int kCapabilityServo = 3, kCapabilitySyncSensors = 6, kCapabilityNewerPlatform = 11;
constexpr int kCapabilityRemoteTargetModes = 29;

// The prism types the servo treats apart: 8 is held by hand (no servo), 10 and 11 choose the
// faster automatic target rates.
constexpr int kPrismTypeNoServo = 8, kPrismTypeRate4 = 10, kPrismTypeRate5 = 11;

constexpr int kNoTotalStationText = 5935;
constexpr int kPreparingText = 15307;

bool IsReflectorless(int method) { return method == kTsDrSingleShot || method == kTsDrTracking; }

// Whether the instrument can serve the method at all.
bool CanServe(TSConnection& ts, int method) {
  if (method < kTsDriving || method > kTsDrTracking) return false;
  if (method == kTsDriving && !ts.IsDeviceCapable(kCapabilitySyncSensors) &&
      !ts.IsDeviceCapable(kCapabilityNewerPlatform))
    return false;
  if ((method == kTsDriving || method == kTsWalking) && !ts.IsDeviceCapable(kCapabilityServo)) return false;
  return true;
}

// The synchronised sensor of the measurement stream: the driving sensor for 4, the walking one
// for 5, on instruments that have them.
int SyncSensorFor(TSConnection& ts, int method) {
  if (!ts.IsDeviceCapable(kCapabilitySyncSensors)) return kSyncSensorNone;
  if (method == kTsDriving) return kSyncSensorKwz;
  if (method == kTsWalking) return kSyncSensorLqm;
  return kSyncSensorNone;
}

// Sets the servo for the method; true when that counts as the method's servo mode.
bool SetServoFor(TSConnection& ts, int method) {
  const int prismType = gAllSites.TotalStation.PrismType;
  const bool newer = ts.IsDeviceCapable(kCapabilityNewerPlatform);
  if (IsReflectorless(method)) {
    ts.SetServoMode(false);
    return newer;
  }
  if (method == kTsDriving || method == kTsWalking) {
    ts.SetServoMode(prismType != kPrismTypeNoServo);
    return true;
  }
  // Standing and averaging: over the radio link and on the newer platform the servo follows
  // every prism but the hand-held one; otherwise only the prism types 0 to 3.
  const bool on = ts.IsRadioLink() || newer ? prismType != kPrismTypeNoServo : prismType >= 0 && prismType <= 3;
  ts.SetServoMode(on);
  return false;
}

// Sets the automatic target measure rate; true when the instrument's measure mode changed.
bool SetTargetRate(TSConnection& ts) {
  int before = -1;
  ts.GetKRXMeasureMode(before);
  int code = 3;
  if (ts.IsDeviceCapable(kCapabilityRemoteTargetModes)) {
    const int prismType = gAllSites.TotalStation.PrismType;
    if (prismType == kPrismTypeRate4) code = 4;
    if (prismType == kPrismTypeRate5) code = 5;
  }
  ts.SetKRXMeasureMode(code - 3);
  ts.SetKRXUpdateRate(code);
  int after = -1;
  ts.GetKRXMeasureMode(after);
  return after != before;
}

int ManualShotEdmModeFor(int method) {
  const auto& settings = gAllSites.TotalStation;
  switch (method) {
    case kTsAveraging: return 0;
    case kTsStanding: return settings.StandingShotEdmMode;
    case kTsWalking: return settings.WalkingShotEdmMode;
    case kTsDriving: return settings.VehicleShotEdmMode;
    case kTsDrSingleShot: return settings.DRSingleShotEdmMode;
    default: return 1;
  }
}

}  // namespace

bool IsTsInDrMode() {
  TSConnection* connection = CTsManager::CurrentConnection();
  return connection && connection->GetDRMode();
}

bool PrepareTsForMethod(TsMethodPreparation* done) {
  TsMethodPreparation result;
  if (done) *done = result;
  TSConnection* connection = CTsManager::CurrentConnection();
  const int method = ::MeasurementMode();
  if (!connection || !CanServe(*connection, method)) return false;
  TSConnection& ts = *connection;

  if (method == kTsStanding) ts.SetLaserPointerState(false);
  if (ts.IsDRCapable()) {
    const bool dr = IsReflectorless(method);
    // The knob follows the tracking method; the laser pointer the reflectorless state.
    if (ts.SetDRMode(dr, method == kTsDrTracking, true) && dr) result.drSwitchedOn = true;
    result.drHandled = true;
  }
  ts.SetSyncSensor(SyncSensorFor(ts, method));
  if (ts.IsDeviceCapable(kCapabilityServo)) result.servoSet = SetServoFor(ts, method);
  result.tracking = IsTrackingMeasurementMode(method);
  const bool rateChanged = SetTargetRate(ts);
  ts.SetEDMMode(kEdmTracking, true, rateChanged);
  CTsManager::SetManualShotEdmMode(ManualShotEdmModeFor(method));
  if (done) *done = result;
  return true;
}

void PrepareTsForFieldWork() {
  TsMethodPreparation done;
  if (!PrepareTsForMethod(&done)) return;
  if (done.drSwitchedOn) DisableControlPanelCommand(kPanelSearchCommand);
  if (done.drHandled) DisableControlPanelCommand(kPanelDrCommand);
  if (done.servoSet) DisableControlPanelCommand(kPanelServoCommand);
}

bool PrepareTsForScanning() {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) {
    ShowMessageById(kNoTotalStationText, MB_OK);
    return false;
  }
  if (IsTsInDrMode() && ::MeasurementMode() == kTsDrSingleShot) return true;
  CWaitDialog wait(LoadResString(kPreparingText), false, 0, 100);
  SetGnssMeasureMethod(kTsDrSingleShot);
  PrepareTsForMethod();
  return true;
}
