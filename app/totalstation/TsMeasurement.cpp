#include "app/totalstation/TsMeasurement.h"

#include <cmath>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/foundation/values/Units.h"
#include "app/gnss/PositionService.h"
#include "app/totalstation/TsManager.h"

namespace {

// The target types whose zenith is not corrected for a tilted prism.
bool SkipsTiltCorrection(int type) {
  switch (type) {
    case 4: case 5: case 6: case 7: case 9: case 10: case 11: case 12: case 14: case 15:
      return true;
    case 0:
    case 3:
      return gAllSites.TotalStation.UsingTiltablePrism;
    default:
      return false;
  }
}

}  // namespace

void ApplyTiltablePrismCorrection(TSOBSERVATION& observation) {
  double& va = observation.dRawVertAngle;
  const double sd = observation.dRawSlopeDist;
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!IsValidValue(va) || SkipsTiltCorrection(gAllSites.TotalStation.PrismType) || !connection ||
      !connection->IsServoOn() || !(sd > 0))
    return;
  va += std::asin((1.0 - std::fabs(std::sin(va))) * 0.0585 / sd);
}

bool TsReadLastShot(TSOBSERVATION& observation, bool acceptOutOfRange, bool correct) {
  observation.Reset();
  TSConnection* connection = CTsManager::CurrentConnection();
  double ha = kNullValue, va = kNullValue, sd = kNullValue;
  SYSTEMTIME time{};
  DWORD flags = 0;
  if (!connection || !connection->GetLastShot(ha, va, sd, time, flags)) return false;
  observation.dRawHorzAngle = ha;
  observation.dRawVertAngle = va;
  observation.stShotTime = time;
  observation.dwShotFlags = flags;
  const bool dr = connection->GetDRMode();
  const auto& ts = gAllSites.TotalStation;
  if (dr && !acceptOutOfRange && (sd < ts.DRMinDistance || sd > ts.DRMaxDistance)) return false;
  if (connection->HasTrackerLimitedRange() && connection->IsTrackerOutOfLimitedRange()) return false;
  observation.dRawSlopeDist = sd;
  if (correct) {
    ApplyTiltablePrismCorrection(observation);
    CTsManager::ApplyTargetCorrections(observation);
  }
  observation.bReflectorless = dr ? 1 : 0;
  observation.bShotRead = 1;
  observation.Reduce();
  return true;
}

CLocation& TsObservationToGrid(const TSOBSERVATION& observation, double targetHeight, double instrumentHeight,
                               const CLocation& station, CLocation& result) {
  if (!station.IsValid() || !IsValidValue(observation.dHorzDist)) {
    result = CLocation(kNullValue, kNullValue, kNullValue);
    return result;
  }
  const double orientation = CTsManager::IsStationOriented()
                                 ? CTsManager::GetBacksightAzimuth() + CTsManager::OrientationCorrection()
                                 : kHalfPi;
  const double direction = AzimuthToDisplay(NormalizeAngle(orientation - observation.dHorzAngle));
  const double target = IsValidValue(targetHeight) ? targetHeight : CTsManager::TargetHeight();
  const double instrument = IsValidValue(instrumentHeight) ? instrumentHeight : CTsManager::InstrumentHeight();
  const double dz = IsValidValue(observation.dVertDist) ? instrument + observation.dVertDist - target : kNullValue;
  result = PolarPoint3D(direction, observation.dHorzDist, dz, station);
  if (!IsValidValue(dz)) result.z = kNullValue;
  return result;
}

bool PointToTsObservation(const CLocation& point, double& horizontal, double& zenith, double& slope) {
  horizontal = zenith = slope = kNullValue;
  if (!CTsManager::HasStation() || !point.IsValid()) return false;
  double angle = kNullValue;
  Inverse2D(point, CTsManager::Station(), angle);
  if (IsValidValue(angle)) horizontal = CirclePointingToAzimuthNormalized(AzimuthFromDisplay(angle));
  zenith = ZenithAngleToPoint(point);
  double distance = 0;
  if (SlopeDistance(CTsManager::Station(), point, distance)) slope = distance;
  return IsValidValue(horizontal) && IsValidValue(zenith);
}

void PublishCurrentTsPosition() {
  if (!CTsManager::IsStationOriented()) return;
  TSOBSERVATION observation;
  if (!TsReadLastShot(observation, false, true)) return;
  CLocation grid;
  TsObservationToGrid(observation, kNullValue, kNullValue, CTsManager::Station(), grid);
  if (grid.IsValid()) PublishTsPosition(observation, grid);
}
