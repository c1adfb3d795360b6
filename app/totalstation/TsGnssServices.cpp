/*
 * Passes GNSS requests on to the manager's current connection, looked up anew for each request and
 * answered with false when there is none. Measuring and line offsets also need the station set-up,
 * and they set their results to null before they start. ProbePort works apart from the current
 * connection: it creates one and hands it over.
 */
#include "app/totalstation/TsGnssServices.h"

#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/totalstation/TsConnectSequence.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/TsSetupHelpers.h"
#include "common/values/NullValue.h"
#include "platform/core/Time.h"

namespace {

TSConnection* Current() { return CTsManager::CurrentConnection(); }

}  // namespace

bool TsGnssServices::IsConnected() { return Current() != nullptr; }

bool TsGnssServices::MeasureShot(MEASURED_POSITION& measured, CLocation& grid) {
  InitMeasuredPosition(measured);
  grid = CLocation(kNullValue, kNullValue, kNullValue);
  TSOBSERVATION& shot = measured.tsObservation;
  if (!TakeTsMeasurement(shot, false, true)) return false;
  TsObservationToGrid(shot, kNullValue, kNullValue, CTsManager::Station(), grid);
  if (!grid.IsValid()) return false;
  // The null zone means the computer's current time zone. If the conversion fails, the shot's time
  // is kept unconverted, so the position still has a time.
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &shot.stShotTime, &measured.stTime)) measured.stTime = shot.stShotTime;
  measured.dwFlags = shot.dwShotFlags;
  return true;
}

bool TsGnssServices::StartConnection() { return ConnectTsInstrument(); }

bool TsGnssServices::IsServoCapable() { return Current() && Current()->IsServoCapable(); }
bool TsGnssServices::IsTargetLocked() { return Current() && Current()->IsTargetLocked(); }
bool TsGnssServices::HasCapability(int capability) { return Current() && Current()->IsDeviceCapable(capability); }
bool TsGnssServices::IsNewerPlatform() { return Current() && Current()->IsNerixInstrument(); }
bool TsGnssServices::IsReflectorlessCapable() { return Current() && Current()->IsDRCapable(); }

bool TsGnssServices::LineOffsets(const CLocation& target, const CLocation& position, double& along, double& across) {
  // Nulled first, so that a caller who ignores a false return finds no offsets from an earlier
  // call.
  along = across = kNullValue;
  if (!CTsManager::HasStation()) return false;
  ComputeLineOffsets(CTsManager::Station(), target, position, along, across);
  return IsValidValue(along) && IsValidValue(across);
}

bool TsGnssServices::ProbePort(int port, HANDLE cancel, bool newerDriver) {
  TSConnection* found = CTsManager::AutoConnectLibraries(port, cancel, newerDriver);
  if (!found) return false;
  if (!PostTsConnectionFound(found)) delete found;
  // True even when the connection had to be deleted: the answer tells whether an instrument was
  // found on the port, not whether it was handed over.
  return true;
}
