/*
 * Connects the scans to the total station, or to whatever instrument has been installed in its
 * place. Callers ask ScanInstrumentInUse for the instrument at the time of use; it hands out the
 * installed one, or a single shared object that forwards to CTsManager. Shots come back as raw
 * observations and pass through ObservationToShot, which turns them into grid positions with the
 * station and the instrument height in force at that moment.
 */
#include "app/compute/scan/ScanInstrument.h"

#include <atomic>
#include <cstring>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/TsMethodPreparation.h"
#include "platform/core/app/AppServices.h"

namespace marvek::compute {
namespace {

constexpr int kTextNoRoboticStation = 15453;

// The grid position of a read observation from the station (reflectorless: no target height).
void ObservationToShot(const TSOBSERVATION& observation, ScanShot& shot) {
  // Time stamp and flags are copied before the distance is tested, so a shot without a distance is
  // invalid but can still be compared by SameShotStamp.
  shot.Clear();
  shot.time = observation.stShotTime;
  shot.flags = observation.dwShotFlags;
  if (!observation.bShotRead || !IsValidValue(observation.dSlopeDist)) return;
  CLocation grid;
  TsObservationToGrid(observation, 0.0, CTsManager::InstrumentHeight(), CTsManager::Station(), grid);
  shot.position = grid;
  shot.slopeDistance = observation.dSlopeDist;
  shot.valid = grid.IsValid();
}

// Holds no state: each call fetches the current connection again, so one that came or went since
// the last call is noticed.
class ConnectedTotalStation final : public ScanInstrument {
 public:
  bool IsConnected() override { return CTsManager::CurrentConnection() != nullptr; }
  bool IsLinkLost() override {
    TSConnection* connection = CTsManager::CurrentConnection();
    // No connection counts as a lost link, where the other queries answer false.
    return connection == nullptr || connection->IsLinkLost();
  }
  bool PrepareForScanning() override { return ::PrepareTsForScanning(); }
  bool IsNewerPlatform() override {
    TSConnection* connection = CTsManager::CurrentConnection();
    return connection != nullptr && connection->IsNerixInstrument();
  }
  bool IsCapable(int capability) override {
    TSConnection* connection = CTsManager::CurrentConnection();
    return connection != nullptr && connection->IsDeviceCapable(capability);
  }
  bool ReadLastShot(ScanShot& shot) override {
    TSOBSERVATION observation;
    if (!::TsReadLastShot(observation, false, true)) {
      shot.Clear();
      return false;
    }
    ObservationToShot(observation, shot);
    return true;
  }
  bool TurnToPoint(const CLocation& point) override { return ::TurnTsToPoint(0, point); }
  bool TakeShot(ScanShot& shot) override {
    TSOBSERVATION observation;
    // Here a failure leaves the caller's shot as it was, while ReadLastShot clears it.
    if (!TakeScanTsShot(observation)) return false;
    ObservationToShot(observation, shot);
    return true;
  }
  bool TakeMeasurement(ScanShot& shot) override {
    TSOBSERVATION observation;
    if (!TakeTsMeasurement(observation, false, true)) return false;
    ObservationToShot(observation, shot);
    return true;
  }
  bool SetSearchRange(double minimum, double maximum) override {
    TSConnection* connection = CTsManager::CurrentConnection();
    return connection != nullptr && connection->SetSearchRange(minimum, maximum, kTsNull);
  }
  bool SetStandardDeviation(double deviation) override {
    TSConnection* connection = CTsManager::CurrentConnection();
    const auto& ts = gAllSites.TotalStation;
    // Range and deviation travel in one call, so the range from the settings is sent again with
    // the new deviation.
    return connection != nullptr && connection->SetSearchRange(ts.DRMinDistance, ts.DRMaxDistance, deviation);
  }
  int GetManualShotEdmMode() override { return CTsManager::ManualShotEdmMode(); }
  void SetManualShotEdmMode(int mode) override { CTsManager::SetManualShotEdmMode(mode); }
  CLocation InstrumentPosition() override {
    if (!CTsManager::HasStation()) return CLocation(kNullValue, kNullValue, kNullValue);
    CLocation position = CTsManager::Station();
    // A null elevation stays null instead of turning into a number by the addition.
    if (IsValidValue(position.z)) position.z += CTsManager::InstrumentHeight();
    return position;
  }
};

ConnectedTotalStation& Connected() {
  static ConnectedTotalStation instrument;
  return instrument;
}

// Atomic because the scan's worker thread may read it while another thread installs an instrument.
// It does not own the object, which must stay alive while installed.
std::atomic<ScanInstrument*> gInstalled{nullptr};

}  // namespace

bool SameShotStamp(const ScanShot& a, const ScanShot& b) {
  // SYSTEMTIME is eight 16-bit fields without padding, so comparing bytes compares the fields.
  return a.flags == b.flags && std::memcmp(&a.time, &b.time, sizeof(SYSTEMTIME)) == 0;
}

ScanInstrument& ScanInstrumentInUse() {
  ScanInstrument* installed = gInstalled.load();
  return installed ? *installed : Connected();
}

ScanInstrument* SetScanInstrument(ScanInstrument* instrument) { return gInstalled.exchange(instrument); }

bool CheckTsReadyForScan() {
  ScanInstrument& instrument = ScanInstrumentInUse();
  // The order matters: preparing may show a wait dialog, so it is tried only on a connected
  // instrument whose link is up.
  if (instrument.IsConnected() && !instrument.IsLinkLost() && instrument.PrepareForScanning()) return true;
  ShowMessageById(kTextNoRoboticStation);
  return false;
}

}  // namespace marvek::compute
