#include "app/totalstation/TsLandmarkSetup.h"

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/foundation/values/Units.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/TsSetupWizard.h"
#include "common/values/NullValue.h"

namespace {

constexpr double kDefaultNorth = 5000, kDefaultEast = 1000, kDefaultElevation = 100;  // project units
constexpr double kReferenceDistance = 100;                                               // metres
constexpr unsigned kStationName = 5817, kReferenceName = 8000;

}  // namespace

CLocation DefaultLandmarkPosition() {
  return CLocation(FromProjectUnits(kDefaultEast), FromProjectUnits(kDefaultNorth), FromProjectUnits(kDefaultElevation));
}

CLocation LandmarkReferencePoint(const CLocation& station) {
  const int azimuth = gSite.Units.Azimuth;
  const double step = azimuth == 2 || azimuth == 4 ? -kReferenceDistance : kReferenceDistance;
  return CLocation(station.x, station.y + step, station.z);
}

bool ApplyLandmarkSetup(const CLocation& station, bool setCircle) {
  const CLocation reference = LandmarkReferencePoint(station);
  const CString stationName = LoadResString(kStationName), referenceName = LoadResString(kReferenceName);
  if (setCircle) return OrientOnBacksightShot(kNullValue, stationName, station, reference, referenceName);
  return CTsManager::ApplyStationSetup(station, stationName, false, kNullValue, referenceName, reference);
}

double BenchmarkStationElevation(const TSOBSERVATION& shot, double benchmarkElevation, double instrumentHeight,
                                 double targetHeight) {
  CLocation point;
  TsObservationToGrid(shot, targetHeight, instrumentHeight, CLocation(0, 0, benchmarkElevation), point);
  if (!IsValidValue(point.z)) return kNullValue;
  return benchmarkElevation - (point.z - benchmarkElevation);
}
