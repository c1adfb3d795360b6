/*
 * Fits a horizontal and a vertical adjustment to a set of points and leaves in the points what the
 * fit did not absorb. Both fits run the same cycle on the private record: drop the transformer,
 * edit the record, load the transformer again, and only then convert points, so that conversions
 * use the edited record. SetUp has to come first, then the horizontal fit, then the vertical one,
 * which converts through the horizontal result. Fitted values are null until a fit succeeds, and
 * PrepareVertical relies on that to tell whether there is a horizontal result.
 */
#include "app/coordsys/calibration/Localizer.h"

#include <algorithm>
#include <cmath>

#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/coordsys/engine/ProjectionEngine.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "common/values/NullValue.h"
#include "outside/csdb/CsdbInterfaces.h"

using marvek::com::ComPtr;
using marvek::csdb::IDatabaseRecord;

namespace {

constexpr char16_t kRecordName[] = u"Localizer Record";
constexpr char16_t kGroupName[] = u"HDW Localizations";
constexpr int kRtk = 5, kKestoPreciseVertical = 9;

bool IsSet(double value) { return IsValidValue(value); }

// Axis settings 3 and 4 mirror one axis, which turns the sense of a rotation.
bool OneAxisMirrored() { return gSite.Units.GridDirection == 3 || gSite.Units.GridDirection == 4; }

}  // namespace

CHdwLocalizer::CHdwLocalizer() { Reset(); }

CHdwLocalizer::~CHdwLocalizer() = default;

// Leaves the point list and the last error code as they are; only results, record, transformer and
// ground set-up go back to their start values.
void CHdwLocalizer::Reset() {
  ResetHorizontal();
  ResetVertical();
  m_transformer.Release();
  m_record.Release();
  m_shift = GroundShift();
  m_groundFlag = false;
  m_scaleFixed = false;
  m_location[0] = m_location[1] = m_location[2] = kNullValue;
}

void CHdwLocalizer::ResetHorizontal() { std::fill(std::begin(m_horizontal), std::end(m_horizontal), kNullValue); }

void CHdwLocalizer::ResetVertical() { std::fill(std::begin(m_vertical), std::end(m_vertical), kNullValue); }

void CHdwLocalizer::SetGroundSetup(bool present, double latitude, double longitude, double height, double northOffset,
                                   double eastOffset, double scale, bool groundFlag) {
  m_groundFlag = groundFlag;
  if (present) {
    m_location[0] = latitude;
    m_location[1] = longitude;
    m_location[2] = height;
    m_shift.northOffset = northOffset;
    m_shift.eastOffset = eastOffset;
    m_shift.scale = scale;
  } else {
    m_location[0] = m_location[1] = m_location[2] = kNullValue;
    m_shift.northOffset = m_shift.eastOffset = 0;
    m_shift.scale = 1;
  }
}

bool CHdwLocalizer::SetUp(IDatabaseRecord* siteRecord, const ProjectionGroundSetup& ground) {
  if (!siteRecord || FAILED(CCorvaneProjectionRecord(siteRecord).CopyRecord(m_record))) return false;
  // A set-up counts as present as soon as one value differs from neutral. With an offset but no
  // origin, the location stays null while the offset and scale are still taken over.
  const bool present = ground.originSet || ground.groundFlag || ground.scale != 1 || ground.northOffset != 0 ||
                       ground.eastOffset != 0;
  SetGroundSetup(present, ground.originSet ? ground.latitude : kNullValue,
                 ground.originSet ? ground.longitude : kNullValue, ground.originSet ? ground.height : kNullValue,
                 ground.northOffset, ground.eastOffset, ground.scale, ground.groundFlag);
  // The site's own adjustments must go, or the new fit would be computed on top of the old one.
  // The ground set-up is removed too and is written back by the Prepare steps, from the values
  // kept in m_location and m_shift.
  m_record.ClearHorizontalAdjustment();
  m_record.ClearVerticalAdjustment();
  m_record.ClearGroundSetup();
  m_record.RenameWithGroup(kRecordName, kGroupName);
  CorvaneZoneValues zone;
  m_record.GetZoneParameters(zone);
  // A zone without false values counts as 0, so that no null value enters the ground shift.
  m_shift.falseNorthing = IsSet(zone.falseNorthing) ? zone.falseNorthing : 0;
  m_shift.falseEasting = IsSet(zone.falseEasting) ? zone.falseEasting : 0;
  if (!Reload()) return false;
  // The false origin stands in for the project location when there is none or when its conversion
  // fails; neither case makes SetUp fail.
  m_shift.locationNorth = m_shift.falseNorthing;
  m_shift.locationEast = m_shift.falseEasting;
  if (IsSet(m_location[0]) && IsSet(m_location[1])) {
    double north = 0, east = 0, z = 0;
    HRESULT result = S_OK;
    // The record holds no ground set-up at this moment, so the location comes out on the unshifted
    // grid, which is what the shift needs as its centre.
    if (m_transformer.Convert(kKindDatum, kKindGrid, m_location[0], m_location[1], 0, north, east, z, result)) {
      m_shift.locationNorth = north;
      m_shift.locationEast = east;
    }
  }
  return true;
}

// ---- the record's steps ----------------------------------------------------------------------------------

bool CHdwLocalizer::Reload() {
  m_transformer.Release();
  auto record = ComPtr<IDatabaseRecord>::Attach(m_record.GetInterface());
  long status = 0;
  return record && SUCCEEDED(m_transformer.Load(record.Get(), status));
}

// Clears both adjustments, so the points convert to plain ground-grid positions that the
// horizontal fit can compare with the known ones.
bool CHdwLocalizer::PrepareHorizontal() {
  m_transformer.Release();
  m_record.ClearHorizontalAdjustment();
  m_record.ClearVerticalAdjustment();
  m_record.SetGroundSetup(m_groundFlag, m_location[0], m_location[1], m_location[2], m_shift.northOffset,
                          m_shift.eastOffset, m_shift.scale);
  m_record.RenameWithGroup(kRecordName, kGroupName);
  return Reload();
}

bool CHdwLocalizer::ApplyHorizontal() {
  m_transformer.Release();
  const double* h = m_horizontal;
  m_record.SetHorizontalAdjustment(h[0], h[1], h[2], h[3], h[4], h[5]);
  m_record.ClearVerticalAdjustment();
  return Reload();
}

bool CHdwLocalizer::PrepareVertical() {
  m_transformer.Release();
  const double* h = m_horizontal;
  // Without horizontal points the results are null and must not reach the record; the heights are
  // then fitted on the unadjusted grid.
  if (IsSet(h[0])) m_record.SetHorizontalAdjustment(h[0], h[1], h[2], h[3], h[4], h[5]);
  m_record.SetGroundSetup(m_groundFlag, m_location[0], m_location[1], m_location[2], m_shift.northOffset,
                          m_shift.eastOffset, m_shift.scale);
  m_record.ClearVerticalAdjustment();
  m_record.RenameWithGroup(kRecordName, kGroupName);
  return Reload();
}

bool CHdwLocalizer::ApplyVertical() {
  m_transformer.Release();
  const double* v = m_vertical;
  // The record takes the constant before the two slopes, whereas m_vertical keeps it last, hence
  // the order 0, 1, 4, 2, 3.
  m_record.SetVerticalAdjustment(v[0], v[1], v[4], v[2], v[3]);
  return Reload();
}

bool CHdwLocalizer::Convert(long toKind, const CalibrationPoint& point, double& north, double& east,
                            double& height) const {
  HRESULT result = S_OK;
  return m_transformer.Convert(kKindWgs84, toKind, point.latitude, point.longitude, point.height, north, east, height,
                               result);
}

// ---- counts and RMS values ---------------------------------------------------------------------------------

int CHdwLocalizer::CountHorizontalPoints() const {
  return static_cast<int>(std::count_if(m_points.begin(), m_points.end(), [](auto& p) { return p.useHoriz; }));
}

int CHdwLocalizer::CountVerticalPoints() const {
  return static_cast<int>(std::count_if(m_points.begin(), m_points.end(), [](auto& p) { return p.useVert; }));
}

double CHdwLocalizer::GetHorizontalRms() const {
  double north = 0, east = 0;
  int n = 0;
  for (const CalibrationPoint& p : m_points) {
    // Points left out of the fit carry null residuals and must not count in n. Example: residuals
    // (0.03, 0.04) and (0, 0) give sqrt(0.0009 / 2 + 0.0016 / 2), about 0.035.
    if (!IsSet(p.residuals[0]) || !IsSet(p.residuals[1])) continue;
    north += p.residuals[0] * p.residuals[0];
    east += p.residuals[1] * p.residuals[1];
    ++n;
  }
  return n == 0 ? 0.0 : std::sqrt(north / n + east / n);
}

double CHdwLocalizer::GetVerticalRms() const {
  double sum = 0;
  int n = 0;
  for (const CalibrationPoint& p : m_points) {
    if (!IsSet(p.residuals[2])) continue;
    sum += p.residuals[2] * p.residuals[2];
    ++n;
  }
  return n == 0 ? kNullValue : std::sqrt(sum / n);
}

// ---- horizontal fit ----------------------------------------------------------------------------------------

bool CHdwLocalizer::ComputeHorizontalAdjustment() {
  ResetHorizontal();
  PrepareHorizontal();
  // The result of PrepareHorizontal shows here as a missing transformer.
  if (!m_transformer.Exists()) return false;
  m_scaleFixed = TheCalibrationGnss().GetCorrectionMode() != kRtk || gAllSites.Calibration.FixedScale;
  const int n = CountHorizontalPoints();
  if (n == 0) {
    m_lastError = kLocalizerNoHorizontalPoint;
    return false;
  }
  if (!FitHorizontal(n)) {
    m_lastError = kLocalizerConversion;
    // FitHorizontal fills the array before its last conversions, so a failure can leave half a
    // result, which PrepareVertical would take for a finished one.
    ResetHorizontal();
    return false;
  }
  return true;
}

// Expects n to be the number of points with useHoriz, at least 1. It solves the adjustment, writes
// it to the record, and converts the points again to get residuals from the stored result and not
// from the formulas.
bool CHdwLocalizer::FitHorizontal(int n) {
  double* h = m_horizontal;
  double north = 0, east = 0, z = 0;
  if (n == 1) {
    const CalibrationPoint& p = *std::find_if(m_points.begin(), m_points.end(), [](auto& q) { return q.useHoriz; });
    if (!Convert(kKindGridNoGeoid, p, north, east, z)) return false;
    // Only the origin goes through the ground shift; the translation is a plain difference.
    // Example: a point converted to north 1000.00 and known as 1000.25 gets a north translation of
    // 0.25, with rotation 0 and scale 1.
    h[0] = m_shift.North(north);
    h[1] = m_shift.East(east);
    h[2] = p.northing - north;
    h[3] = p.easting - east;
    h[4] = 0;
    h[5] = 1;
  } else {
    double sumN = 0, sumE = 0, sumKnownN = 0, sumKnownE = 0;
    for (const CalibrationPoint& p : m_points) {
      if (!p.useHoriz) continue;
      if (!Convert(kKindGridNoGeoid, p, north, east, z)) return false;
      sumN += north;
      sumE += east;
      sumKnownN += p.northing;
      sumKnownE += p.easting;
    }
    // Taking both sets about their centroids separates the translation from rotation and scale,
    // which the second loop can then solve alone.
    const double meanN = sumN / n, meanE = sumE / n, meanKnownN = sumKnownN / n, meanKnownE = sumKnownE / n;
    h[0] = m_shift.North(meanN);
    h[1] = m_shift.East(meanE);
    h[2] = meanKnownN - meanN;
    h[3] = meanKnownE - meanE;
    double d = 0, sa = 0, sb = 0;
    for (const CalibrationPoint& p : m_points) {
      if (!p.useHoriz) continue;
      if (!Convert(kKindGridNoGeoid, p, north, east, z)) return false;
      const double dn1 = north - meanN, de1 = east - meanE, dn = p.northing - meanKnownN, de = p.easting - meanKnownE;
      d += dn1 * dn1 + de1 * de1;
      sa += dn1 * dn + de1 * de;
      sb += de * dn1 - dn * de1;
    }
    // Least squares with a = scale * cos and b = scale * sin of the rotation. Example: measured
    // offsets (100, 0) and (-100, 0) against known (100, 1) and (-100, -1) give d = 20000, sa =
    // 20000, sb = 200, so a = 1, b = 0.01, scale 1.00005 and rotation about 0.01 radians.
    const double a = sa / d, b = sb / d;
    // Fixing the scale leaves the rotation unchanged, because the angle depends only on the ratio
    // of b to a.
    h[5] = m_scaleFixed ? 1.0 : std::sqrt(a * a + b * b);
    h[4] = std::fabs(b) < 1e-12 ? 0.0 : std::atan2(b, a);
    if (OneAxisMirrored()) h[4] = -h[4];
  }
  // Must come before the residual loop: from here on Convert includes the new adjustment.
  if (!ApplyHorizontal()) return false;
  for (CalibrationPoint& p : m_points) {
    p.residuals[0] = p.residuals[1] = kNullValue;
    // One point is met exactly by its shift and says nothing about quality, so it gets null
    // residuals and the horizontal RMS is 0.
    if (!p.useHoriz || n == 1) continue;
    if (!Convert(kKindGridNoGeoid, p, north, east, z)) return false;
    p.residuals[0] = p.northing - north;
    p.residuals[1] = p.easting - east;
  }
  return true;
}

// ---- vertical fit ------------------------------------------------------------------------------------------

bool CHdwLocalizer::ComputeVerticalAdjustment() {
  ResetVertical();
  PrepareVertical();
  const int m = CountVerticalPoints();
  if (!m_transformer.Exists() || m == 0) return false;
  const int mode = TheCalibrationGnss().GetCorrectionMode();
  const int tiltPoints = gAllSites.Calibration.NumPtTiltPlane;
  // A setting of 0 switches the plane off. With a setting of 4, three height points get a constant
  // and four get an inclined plane.
  const bool inclined = (mode == kRtk || mode == kKestoPreciseVertical) && tiltPoints != 0 && m >= tiltPoints;
  if (const int error = FitVertical(m, inclined); error != 0) {
    m_lastError = error;
    ResetVertical();
    return false;
  }
  return true;
}

// Expects m to be the number of points with useVert, at least 1. Differences are known elevation
// minus converted height, so the constant is added to heights; a plane is solved on the
// differences about their mean.
int CHdwLocalizer::FitVertical(int m, bool inclined) {
  constexpr int kFailed = kLocalizerConversion;
  double* v = m_vertical;  // origin north, origin east, slope north, slope east, constant
  double north = 0, east = 0, height = 0;
  const CalibrationPoint& first = *std::find_if(m_points.begin(), m_points.end(), [](auto& q) { return q.useVert; });
  if (!Convert(inclined ? kKindGrid : kKindGridNoGeoid, first, north, east, height)) return kFailed;
  // The first height point serves as the origin in both cases; the constant computed below depends
  // on that choice when the plane is inclined.
  v[0] = m_shift.North(north);
  v[1] = m_shift.East(east);
  double sumDh = 0, sumN = 0, sumE = 0;
  for (const CalibrationPoint& p : m_points) {
    if (!p.useVert) continue;
    if (!Convert(kKindGrid, p, north, east, height)) return kFailed;
    sumDh += p.elevation - height;
    sumN += north;
    sumE += east;
  }
  const double meanDh = sumDh / m;
  if (!inclined) {
    v[2] = v[3] = 0;
    v[4] = meanDh;
  } else {
    const double meanN = sumN / m, meanE = sumE / m;
    double see = 0, snn = 0, sne = 0, sez = 0, snz = 0;
    for (const CalibrationPoint& p : m_points) {
      if (!p.useVert) continue;
      if (!Convert(kKindGrid, p, north, east, height)) return kFailed;
      const double z = (p.elevation - height) - meanDh, e = east - meanE, n = north - meanN;
      see += e * e;
      snn += n * n;
      sne += n * e;
      sez += e * z;
      snz += n * z;
    }
    const double det = see * snn - sne * sne;
    // The determinant vanishes when the points lie on one line or coincide in plan, since the tilt
    // across the line is then undetermined.
    if (std::fabs(det) < 1e-12) {
      return kLocalizerSingularPlane;
    }
    // Cramer's rule on the two normal equations, east slope first.
    v[3] = (sez * snn - snz * sne) / det;
    v[2] = (snz * see - sez * sne) / det;
    // The transformer evaluates the plane about its stored origin in the grid before the ground
    // shift, so the centroid is taken there: G(mean) - origin = mean - G'(origin).
    v[4] = meanDh - (meanE - m_shift.InverseEast(v[1])) * v[3] - (meanN - m_shift.InverseNorth(v[0])) * v[2];
  }
  if (!ApplyVertical()) return kFailed;
  for (CalibrationPoint& p : m_points) {
    p.residuals[2] = kNullValue;
    // With one or two height points the residuals stay null, and GetVerticalRms then returns null,
    // which the tolerance tests read as nothing to check.
    if (!p.useVert || m <= 2) continue;
    if (!Convert(kKindGrid, p, north, east, height)) return kFailed;
    p.residuals[2] = p.elevation - height;
  }
  return 0;
}

// ---- the engine's hand-over ---------------------------------------------------------------------------------

bool CProjectionEngine::SetUpSolver(IDatabaseRecord* siteRecord, CHdwLocalizer& solver) const {
  // The ground set-up travels beside the record because SetUp strips it from the solver's copy.
  ProjectionGroundSetup ground;
  GetGroundSetup(ground);
  return solver.SetUp(siteRecord, ground);
}
