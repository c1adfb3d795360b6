/*
 * Corrects a shot in place: curvature and refraction first, on both distances, then the sea-level
 * and user factors on the horizontal distance. Both factor functions return 1 when they do not
 * apply, so the products need no special case.
 */
#include "app/totalstation/TsReduction.h"

#include <cmath>

#include "app/coordsys/engine/HdwProjection.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/totalstation/TsManager.h"

namespace {

// Curvature and refraction coefficients (per metre of slope distance squared).
constexpr double kCurvatureHorizontal = 1.45794099e-7;
constexpr double kCurvatureVertical = 6.73258e-8;

// The height of a grid point for the sea-level factor; false when the site's coordinate system
// cannot convert it.
bool HeightOf(const CLocation& point, double& height) {
  CFSDocument* document = GetDocument();
  if (!document || !document->HasProjection()) {
    height = point.z;
    return true;
  }
  CHdwProjection* projection = GetSiteProjection();
  double latitude = 0, longitude = 0;
  return projection && projection->GridToGeodetic(point.y, point.x, point.z, latitude, longitude, height) &&
         IsValidValue(height);
}

}  // namespace

double GetScaleFactorSetting() {
  return gSite.TotalStation.ApplyScaleFactor ? gSite.TotalStation.ScaleFactor : 1.0;
}

double GetMSLScaleFactor() {
  if (!gSite.TotalStation.ApplyMSLCorrection || !CTsManager::IsStationOriented()) return 1.0;
  const CLocation station = CTsManager::Station(), backsight = CTsManager::Backsight();
  if (!IsValidValue(station.z) || !IsValidValue(backsight.z)) return 1.0;
  double stationHeight = 0, backsightHeight = 0;
  if (!HeightOf(station, stationHeight) || !HeightOf(backsight, backsightHeight)) return 1.0;
  const double radius = gAllSites.General.EarthRadius;
  // With a radius of 6371000 and heights of 400 and 600 the mean is 500 and the factor 0.9999215,
  // which shortens 1000 m to about 999.92 m.
  return radius / (radius + (stationHeight + backsightHeight) * 0.5);
}

void ApplyTsObservationCorrections(TSOBSERVATION& observation) {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection || connection->IsSimulated()) return;
  if (gSite.TotalStation.ApplyCnRCorrection) {
    const double z = observation.dVertAngle, s = observation.dSlopeDist;
    // The angle is in radians from the zenith. A level sight of 1000 m (z = pi/2) leaves the
    // horizontal distance alone and raises the vertical one by 0.067 m. This term has to come
    // before the factors below, or they would not scale it.
    observation.dHorzDist -= kCurvatureHorizontal * s * s * std::sin(z) * std::cos(z);
    observation.dVertDist += kCurvatureVertical * s * s * std::sin(z) * std::sin(z);
  }
  if (gSite.TotalStation.ApplyMSLCorrection) observation.dHorzDist *= GetMSLScaleFactor();
  observation.dHorzDist *= GetScaleFactorSetting();
}
