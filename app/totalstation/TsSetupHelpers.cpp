/*
 * These functions compute plan geometry on the locations passed in and answer through reference
 * parameters, which are set to null first so that no old value survives an early return.
 */
#include "app/totalstation/TsSetupHelpers.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/PlaneGeometry.h"

void ComputeBacksightDistances(double& heightDifference, const CLocation& backsight, const CLocation& station,
                               double& distance) {
  heightDifference = distance = kNullValue;
  if (!backsight.IsValid() || !station.IsValid()) return;
  distance = Distance2D(backsight, station);
  if (backsight.IsValid3D() && station.IsValid3D()) HeightDifference(station, backsight, heightDifference);
}

void ComputeLineOffsets(const CLocation& instrument, const CLocation& target, const CLocation& position,
                        double& along, double& across) {
  along = across = kNullValue;
  double d = kNullValue;
  Inverse2D(instrument, position, d);
  CLocation foot;
  if (!IsValidValue(d) || !IntersectRays(position, target, d, d + kHalfPi, foot)) return;
  // The foot is the target's perpendicular projection on the line through instrument and position.
  // A target 5 from the position whose foot lies 3 away gives along 3 and across 4. Both distances
  // are unsigned, so the side tests below supply the signs.
  along = Distance2D(position, foot);
  across = Distance2D(foot, target);
  if (SideOfLine(position, instrument, target) == kSideLeft) across = -across;
  // A helper point 1000 units off at a right angle makes a second line through the position, which
  // divides targets ahead from targets beyond.
  const CLocation aside = PolarPoint(d + kHalfPi, 1000.0, position);
  if (SideOfLine(position, aside, target) == kSideLeft) along = -along;
}

CString GetStoredSetupSiteName() { return gAllSites.TsSetup.SiteName; }
