/*
 * Compares a check shot or a bare direction with a known point as seen from the current station,
 * then puts the outcome to the user. CompareCheckShot and CompareCheckDirection fill a
 * TsSetupCheckResult, which the caller hands to EvaluateSetupCheck. Both read the station from
 * CTsManager, so it must be set before either runs.
 */
#include "app/totalstation/TsSetupCheck.h"

#include <cmath>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/NumberText.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsSetupHelpers.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr unsigned kOutOfToleranceText = 5907, kResetCircleText = 5908, kWithinText = 5909;
constexpr double kOneDegree = 0.017453292519943295;

bool HasPlan(const CLocation& point) { return point.IsValid(); }

// Unsigned, and null as soon as either value is null, so a missing coordinate never looks like a
// large error.
double Difference(double a, double b) { return IsValidValue(a) && IsValidValue(b) ? std::fabs(a - b) : kNullValue; }

// The smallest angle between two directions, in [0, pi].
double AngleBetween(double a, double b) {
  // A normalized difference of 340 degrees exceeds pi and folds to 20.
  const double d = std::fabs(NormalizeAngle(a - b));
  return d > kPi ? 2 * kPi - d : d;
}

double StationDirectionTo(const CLocation& point) {
  double direction = kNullValue;
  Inverse2D(point, CTsManager::Station(), direction);
  return direction;
}

CString Text(double value, bool angle) {
  if (!IsValidValue(value)) return CString(u"---");
  return angle ? FormatAngle(value) : FormatDistance(value);
}

CString Filled(unsigned id, const TsSetupCheckResult& r) {
  CString text;
  // The three messages share this argument order. The temporary strings last until the statement
  // ends, which keeps their pointers valid during the call.
  text.FormatMessage(LoadResString(id), Text(r.angle, true).GetString(), Text(r.distance, false).GetString(),
                     Text(r.dE, false).GetString(), Text(r.dN, false).GetString(), Text(r.dZ, false).GetString());
  return text;
}

}  // namespace

TsSetupCheckResult CompareCheckShot(const CLocation& checkPoint, const CLocation& measured) {
  TsSetupCheckResult r;
  const CLocation& station = CTsManager::Station();
  if (HasPlan(checkPoint)) {
    // Signed, unlike dE and dN: known 50.00 and measured 49.98 give +0.02, the measured point
    // being nearer the station.
    r.distance = Distance2D(station, checkPoint) - Distance2D(station, measured);
    r.angle = AngleBetween(StationDirectionTo(measured), StationDirectionTo(checkPoint));
    r.dE = Difference(measured.x, checkPoint.x);
    r.dN = Difference(measured.y, checkPoint.y);
  }
  if (IsValidValue(checkPoint.z) && IsValidValue(measured.z)) {
    // An elevation-only point counts at the station's plan position.
    const CLocation compared = HasPlan(checkPoint) ? checkPoint : CLocation(station.x, station.y, checkPoint.z);
    double rise = kNullValue, plan = kNullValue;
    // Only the rise is kept; the plan distance is discarded.
    ComputeBacksightDistances(rise, compared, CLocation(station.x, station.y, measured.z), plan);
    r.vertical = rise;
    r.dZ = Difference(measured.z, checkPoint.z);
  }
  return r;
}

// Fills in the angle alone, as a direction yields neither distance nor height.
TsSetupCheckResult CompareCheckDirection(const CLocation& checkPoint, double measuredDirection) {
  TsSetupCheckResult r;
  if (HasPlan(checkPoint) && IsValidValue(measuredDirection))
    r.angle = AngleBetween(measuredDirection, StationDirectionTo(checkPoint));
  return r;
}

// True only when a distance or height is out of tolerance and the user answers yes; every other
// path returns false, even a completed circle reset.
bool EvaluateSetupCheck(const CString& name, const CLocation& checkPoint, const TsSetupCheckResult& r,
                        double measuredReading) {
  ReportBacksightCheck(name, r.angle, r.distance, r.dE, r.dN, r.vertical);
  const auto& ts = gAllSites.TotalStation;
  // Null values don't count as failures, and the magnitude is tested because the distance carries
  // a sign.
  const bool horizontalFails = IsValidValue(r.distance) && std::fabs(r.distance) > ts.HorzSetupTol;
  const bool verticalFails = IsValidValue(r.vertical) && std::fabs(r.vertical) > ts.VertSetupTol;
  if (horizontalFails || verticalFails)
    return ShowMessage(Filled(kOutOfToleranceText, r).GetString(), MB_YESNO) == IDYES;
  // Reached only when distance and height raised no failure, so a large angle alone leads to the
  // offer to reset the circle.
  if (HasPlan(checkPoint) && IsValidValue(r.angle) && r.angle > kOneDegree) {
    if (ShowMessage(Filled(kResetCircleText, r).GetString(), MB_YESNO) != IDYES) return false;
    TSConnection* connection = CTsManager::CurrentConnection();
    if (!connection) return false;
    // The new reading comes from the computed direction to the known point, not from the measured
    // one.
    const double reading = CirclePointingToAzimuthNormalized(StationDirectionTo(checkPoint));
    // A refused reset is said, not passed over.
    if (!connection->SetCircle(reading, measuredReading) && !HandleTsFailure())
      ShowMessage(connection->GetLastErrorText().GetString());
    return false;
  }
  ShowMessage(Filled(kWithinText, r).GetString(), MB_OK);
  return false;
}
