/*
 * Holds the shots of a total-station set-up, compares them with their known points and computes a
 * resected station. AddShotWithRepeats keeps the shots ordered by observed direction and makes one
 * of them the orientation reference. ComputeOrientationResults derives directions and distances
 * from the station, picks the best reference and gathers residuals; ComputeCoordinateResults then
 * uses that reference to turn shots into coordinates. CResectionHelper finds the station first,
 * from two intersected distances refined by least squares over distances and angles. The getters
 * and the calibration view return what the last computation left, and null marks a value that
 * could not be computed.
 */
#include "app/totalstation/TsSetup.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Units.h"
#include "app/sitedata/report/ReportWriters.h"

namespace {

// The weight 1/s² of a distance whose standard deviation s is 1 cm: 1 / 0.01² = 10000. Direction
// pairs are weighted by the same rule, so the two kinds of observation can be added into one
// system.
constexpr double kDistanceWeight = 10000.0;
// Below this computed distance the direction's standard deviation grows with closeness.
constexpr double kLongSightMetres = 121.92;
// Bounds the loop in AdjustStation when the shifts do not fall below the tolerance.
constexpr int kAdjustmentIterations = 49;

// Both to [0, 2 pi); the smaller one raised by 2 pi when they lie more than pi apart.
void UnwrapAnglePair(double& a, double& b) {
  a = NormalizeAngle(a);
  b = NormalizeAngle(b);
  // Makes a plain subtraction give the short way round. For 10 and 350 degrees the 10 becomes 370,
  // and the difference is 20 instead of -340. The results may therefore exceed 2 pi.
  if (std::fabs(a - b) > kPi) (a < b ? a : b) += kTwoPi;
}

// The angle runs counterclockwise from east, in radians; pi/2 minus it gives the clockwise
// azimuth. It starts as null and stays so if Inverse2D sets nothing.
double Direction(const CLocation& from, const CLocation& to) {
  double angle = kNullValue;
  Inverse2D(to, from, angle);
  return angle;
}

// The RMS of the values that are set; null when none is.
struct Rms {
  double sum = 0;
  int n = 0;
  void Add(double v) {
    // Null residuals are left out of the count as well as the sum, so they do not pull the result
    // towards zero. Values of 3 and 4 mm with one null give sqrt(25 / 2) = 3.54 mm.
    if (!IsValidValue(v)) return;
    sum += v * v;
    ++n;
  }
  double Value() const { return n ? std::sqrt(sum / n) : kNullValue; }
};

// Keeps the magnitude and drops the sign; the first value that is set replaces the initial null.
void KeepLargest(double& largest, double v) {
  if (IsValidValue(v) && (!IsValidValue(largest) || std::fabs(v) > largest)) largest = std::fabs(v);
}

}  // namespace

double AngleMisclosure(double computedFirst, double computedSecond, double observedFirst, double observedSecond) {
  double m = NormalizeAngle(computedSecond - computedFirst) - NormalizeAngle(observedSecond - observedFirst);
  // Neighbouring directions on almost one line of sight give differences near 0 and near 2 pi:
  // the misclosure is the short way round.
  while (m > kPi) m -= kTwoPi;
  while (m <= -kPi) m += kTwoPi;
  return m;
}

CTsSetupHelper::CTsSetupHelper(bool resection) : m_resection(resection) {}
CTsSetupHelper::~CTsSetupHelper() = default;

// Returns what the last ComputeOrientationResults left and computes nothing. The orientation keeps
// its sign, while the distance and the height are magnitudes.
void CTsSetupHelper::GetResidualMaxima(double& orientation, double& horizontalDistance, double& height) {
  orientation = m_maxOrientation;
  horizontalDistance = m_maxHorizontalDistance;
  height = m_maxHeight;
}

void CTsSetupHelper::GetResidualSummary(double& meanOrientation, double& rmsHorizontalDistance, double& rmsHeight) {
  meanOrientation = m_meanOrientation;
  rmsHorizontalDistance = m_rmsHorizontalDistance;
  rmsHeight = m_rmsHeight;
}

// These come from the last ComputeCoordinateResults, as do the maxima below.
void CTsSetupHelper::GetCoordinateRms(double& east, double& north, double& elevation) {
  east = m_rmsEast;
  north = m_rmsNorth;
  elevation = m_rmsElevation;
}

void CTsSetupHelper::GetCoordinateMaxima(double& east, double& north, double& elevation) {
  east = m_maxEast;
  north = m_maxNorth;
  elevation = m_maxElevation;
}

// ---- the shots ----------------------------------------------------------------------------------

void CTsSetupHelper::AddShot(const CString& name, const CString& code, const CLocation& point,
                             const TSOBSERVATION& observation, double targetHeight) {
  AddShotWithRepeats(name, code, point, {}, targetHeight, observation);
}

// Adds a shot or replaces the one of the same name. The order of steps matters: the old shot goes
// first, then the reference is settled, then the place in the list is sought.
void CTsSetupHelper::AddShotWithRepeats(const CString& name, const CString& code, const CLocation& point,
                                        const std::vector<TSOBSERVATION>& repeats, double targetHeight,
                                        const TSOBSERVATION& observation) {
  CResectionShot shot;
  shot.name = name;
  shot.code = code;
  shot.point = point;
  // The circle reads clockwise, while directions here count counterclockwise: a reading of 30
  // degrees becomes 60. A missing reading stays null instead of entering the subtraction.
  shot.observedDirection = IsValidValue(observation.dHorzAngle) ? AzimuthToDisplay(kHalfPi - observation.dHorzAngle)
                                                                : kNullValue;
  shot.horizontalDistance = observation.dHorzDist;
  shot.verticalDistance = observation.dVertDist;
  shot.targetHeight = targetHeight;
  shot.hasDistance = IsValidValue(observation.dSlopeDist);
  shot.circleReading = observation.dHorzAngle;
  shot.anglesOnly = observation.bAnglesOnly != 0;
  shot.repeats = repeats;
  shot.observation = observation;
  shot.observation.bShotRead = 1;
  shot.time = observation.stShotTime;
  shot.flags = observation.dwShotFlags;
  // A height mark takes no part in orientation. Without a direction it also goes to the end of the
  // list, behind the shots that have one.
  if (shot.IsHeightMark()) shot.observedDirection = shot.circleReading = shot.computedDirection = kNullValue;
  // Done before the test for an empty list, so that repeating the sole shot also renews the
  // orientation reference.
  RemoveShotByName(name);
  if (m_shots.empty() || m_referenceName.IsEmpty() || !IsValidValue(m_orientationCorrection)) {
    const CLocation station = StationForComputations();
    // While the station is unknown this is null, which makes the correction null and clears the
    // reference; the next shot added then tries again.
    shot.computedDirection = station.IsValid() && point.IsValid() ? Direction(station, point) : kNullValue;
    SetOrientationReference(GetShotOrientationCorrection(shot), name);
  }
  // Before the first shot of an equal or greater direction (a shot without one goes last).
  auto at = m_shots.begin();
  // BuildResectionNormals pairs neighbours in the list, so it relies on this ascending order.
  while (at != m_shots.end() &&
         !(IsValidValue(shot.observedDirection) &&
           (!IsValidValue(at->observedDirection) || at->observedDirection >= shot.observedDirection)))
    ++at;
  // The index is taken before the insertion, which invalidates the iterator.
  m_lastAdded = static_cast<int>(at - m_shots.begin());
  m_shots.insert(at, shot);
}

// An unknown name changes nothing. After a removal the later indices shift, so the memory of the
// last added shot is dropped. The reference name is not touched: if it belonged to the removed
// shot, FindOrientationShot returns null until a new reference is chosen.
void CTsSetupHelper::RemoveShotByName(const CString& name) {
  if (m_shots.size() == 1 && m_shots[0].name == name) {
    m_shots.clear();
    m_lastAdded = -1;
    return;
  }
  for (std::size_t i = m_shots.size(); i-- > 0;) {
    if (m_shots[i].name != name) continue;
    m_shots.erase(m_shots.begin() + static_cast<std::ptrdiff_t>(i));
    m_lastAdded = -1;
    return;
  }
}

// Undoes one addition at most, since the index is cleared afterwards. It also does nothing after a
// removal by name.
void CTsSetupHelper::RemoveLastShot() {
  if (m_lastAdded >= 0 && m_lastAdded < ShotCount()) m_shots.erase(m_shots.begin() + m_lastAdded);
  m_lastAdded = -1;
}

// The computations test `use` before the other two flags, which limit a used shot to plan or to
// height. The stored results stay as they were until the next computation.
bool CTsSetupHelper::SetShotUse(const CString& name, bool use, bool horizontal, bool elevation) {
  for (CResectionShot& shot : m_shots) {
    if (shot.name != name) continue;
    shot.use = use;
    shot.useHorizontal = horizontal;
    shot.useElevation = elevation;
    return true;
  }
  return false;
}

// Null for an index outside the list, which the queries below turn into false or an empty name.
// The pointer holds only until a shot is added or removed.
const CResectionShot* CTsSetupHelper::Shot(int i) const {
  return i >= 0 && i < ShotCount() ? &m_shots[static_cast<std::size_t>(i)] : nullptr;
}

bool CTsSetupHelper::IsShotUsed(int i) const { return Shot(i) && Shot(i)->use; }
bool CTsSetupHelper::IsShotUsedForHorizontal(int i) const { return Shot(i) && Shot(i)->useHorizontal; }
bool CTsSetupHelper::IsShotUsedForElevation(int i) const { return Shot(i) && Shot(i)->useElevation; }
CString CTsSetupHelper::GetShotName(int i) const { return Shot(i) ? Shot(i)->name : CString(); }

int CTsSetupHelper::CountUsedShots() const {
  return static_cast<int>(std::count_if(m_shots.begin(), m_shots.end(), [](const CResectionShot& s) { return s.use; }));
}

bool CTsSetupHelper::IsShotElevationOnly(int i) const { return Shot(i) && Shot(i)->IsHeightMark(); }
bool CTsSetupHelper::IsShotPlanOnly(int i) const {
  return Shot(i) && Shot(i)->point.IsValid() && !IsValidValue(Shot(i)->point.z);
}

// Appends to the caller's list without clearing it.
void CTsSetupHelper::GetUsedShotNames(std::vector<CString>& names) const {
  for (const CResectionShot& shot : m_shots)
    if (shot.use) names.push_back(shot.name);
}

void CTsSetupHelper::GetUsedShotPoints(std::vector<CLocation>& points) const {
  for (const CResectionShot& shot : m_shots)
    if (shot.use) points.push_back(shot.point);
}

// Compares in plan only; two points at one place but different heights count as the same.
bool CTsSetupHelper::IsPointUsed(const CLocation& point) const {
  return std::any_of(m_shots.begin(), m_shots.end(), [&](const CResectionShot& s) {
    return s.use && s.point.IsValid() && Distance2D(s.point, point) < kCoincidenceTolerance;
  });
}

// The reference is kept by name rather than by index because insertions and removals move the
// shots. The pointer leads into m_shots, and OrientationResidual relies on that.
const CResectionShot* CTsSetupHelper::FindOrientationShot() const {
  for (const CResectionShot& shot : m_shots)
    if (!m_referenceName.IsEmpty() && shot.name == m_referenceName) return &shot;
  return nullptr;
}

void CTsSetupHelper::GetOrientationReference(CLocation& point, double& circleReading, CString& name) const {
  const CResectionShot* shot = FindOrientationShot();
  point = shot ? shot->point : CLocation(kNullValue, kNullValue, kNullValue);
  circleReading = shot ? shot->circleReading : kNullValue;
  name = shot ? shot->name : CString();
}

// An empty name or a null correction clears both, so this method never leaves one without the
// other.
void CTsSetupHelper::SetOrientationReference(double correction, const CString& name) {
  if (name.IsEmpty() || !IsValidValue(correction)) {
    m_referenceName.Empty();
    m_orientationCorrection = kNullValue;
    return;
  }
  m_referenceName = name;
  m_orientationCorrection = correction;
}

// Renews the correction of the present reference, for use after the station has changed. If no
// shot carries the name, the index is -1 and the old correction stays.
bool CTsSetupHelper::SelectOrientationReference(int& index) {
  index = -1;
  for (int i = 0; i < ShotCount(); ++i) {
    if (m_shots[static_cast<std::size_t>(i)].name != m_referenceName) continue;
    ComputeShotDirections(i);
    SetOrientationReference(GetShotOrientationCorrection(m_shots[static_cast<std::size_t>(i)]), m_referenceName);
    index = i;
    return true;
  }
  return false;
}

// ---- per-shot computations --------------------------------------------------------------------------

bool CTsSetupHelper::ComputeShotDirections(int index) {
  const CLocation station = StationForComputations();
  if (!station.IsValid()) return false;
  for (int i = 0; i < ShotCount(); ++i) {
    if (index != -1 && i != index) continue;
    CResectionShot& shot = m_shots[static_cast<std::size_t>(i)];
    shot.computedDirection = shot.point.IsValid() ? Direction(station, shot.point) : kNullValue;
  }
  return true;
}

bool CTsSetupHelper::ComputeShotDistances(int index) {
  const CLocation station = StationForComputations();
  if (!station.IsValid()) return false;
  for (int i = 0; i < ShotCount(); ++i) {
    if (index != -1 && i != index) continue;
    CResectionShot& shot = m_shots[static_cast<std::size_t>(i)];
    shot.computedDistance = shot.point.IsValid() ? Distance2D(shot.point, station) : kNullValue;
    double dz = kNullValue;
    // A height difference needs a height at both ends; otherwise it is null while the plan
    // distance can still be set.
    if (!(IsValidValue(station.z) && shot.point.IsValid3D() && HeightDifference(station, shot.point, dz))) dz = kNullValue;
    shot.computedHeightDifference = dz;
  }
  return true;
}

// The angle to add to the observed direction to reach the computed one, between -pi and pi.
// Computed 10 and observed 350 degrees give 370 - 350 = 20. Null when either direction is missing.
double CTsSetupHelper::GetShotOrientationCorrection(const CResectionShot& shot) const {
  if (!IsValidValue(shot.computedDirection) || !IsValidValue(shot.observedDirection)) return kNullValue;
  double computed = shot.computedDirection, observed = shot.observedDirection;
  UnwrapAnglePair(computed, observed);
  return computed - observed;
}

// Lays the shot out from the station, using the correction of the current reference and not one of
// its own; without a reference the position is null.
CLocation CTsSetupHelper::ComputeShotPosition(const CResectionShot& shot) const {
  const CLocation station = StationForComputations();
  if (!station.IsValid() || !IsValidValue(shot.horizontalDistance) || !IsValidValue(shot.observedDirection) ||
      !IsValidValue(m_orientationCorrection))
    return CLocation(kNullValue, kNullValue, kNullValue);
  double correction = m_orientationCorrection, observed = shot.observedDirection;
  UnwrapAnglePair(correction, observed);
  const double direction = NormalizeAngle(correction + observed);
  if (station.IsValid3D() && IsValidValue(shot.verticalDistance)) {
    // Missing heights count as zero. The point's height above the station is the vertical distance
    // plus instrument height minus target height: 2.000 + 1.500 - 1.800 = 1.700 m.
    const double target = IsValidValue(shot.targetHeight) ? shot.targetHeight : 0;
    const double instrument = IsValidValue(m_instrumentHeight) ? m_instrumentHeight : 0;
    return PolarPoint3D(direction, shot.horizontalDistance, shot.verticalDistance + instrument - target, station);
  }
  CLocation p = PolarPoint(direction, shot.horizontalDistance, station);
  // Without a station height or a vertical distance only the plan position is known, and the null
  // keeps the point out of the elevation results.
  p.z = kNullValue;
  return p;
}

void CTsSetupHelper::ComputeShotPositions(int index) {
  for (int i = 0; i < ShotCount(); ++i) {
    if (index != -1 && i != index) continue;
    CResectionShot& shot = m_shots[static_cast<std::size_t>(i)];
    shot.computed = ComputeShotPosition(shot);
  }
}

// Computed minus measured, so a positive value means the measured distance is too short. It needs
// computedDistance from ComputeShotDistances for the present station.
double CTsSetupHelper::HorizontalDistanceResidual(const CResectionShot& shot) const {
  if (!shot.useHorizontal || shot.anglesOnly || !IsValidValue(shot.computedDistance) ||
      !IsValidValue(shot.horizontalDistance))
    return kNullValue;
  return shot.computedDistance - shot.horizontalDistance;
}

double CTsSetupHelper::HeightResidual(const CResectionShot& shot) const {
  if (!shot.useElevation || !IsValidValue(shot.verticalDistance) || shot.anglesOnly) return kNullValue;
  const double instrument = IsValidValue(m_instrumentHeight) ? m_instrumentHeight : 0;
  const double target = IsValidValue(shot.targetHeight) ? shot.targetHeight : 0;
  if (shot.IsHeightMark()) {
    const CLocation station = StationForComputations();
    if (!shot.hasDistance || !IsValidValue(station.z)) return kNullValue;
    // The difference is formed straight from the two elevations, without computedHeightDifference.
    // Mark 102.000, station 100.000, instrument 1.500, vertical distance 2.300 and target 1.800
    // give 102 - 100 - 1.5 - 0.5 = 0.
    return shot.point.z - station.z - instrument - (shot.verticalDistance - target);
  }
  if (!IsValidValue(shot.computedHeightDifference)) return kNullValue;
  return shot.computedHeightDifference - instrument - (shot.verticalDistance - target);
}

double CTsSetupHelper::OrientationResidual(const CResectionShot& shot) const {
  const CResectionShot* reference = FindOrientationShot();
  // Recognised by address, so the argument must be an element of m_shots; a copy of the reference
  // would be measured against itself and yield zero instead of null.
  if (!reference || reference == &shot) return kNullValue;
  const double own = GetShotOrientationCorrection(shot), theirs = GetShotOrientationCorrection(*reference);
  if (!IsValidValue(own) || !IsValidValue(theirs)) return kNullValue;
  double a = own, b = theirs;
  // Corrections of 179.999 and -179.999 degrees lie only 0.002 apart; unwrapping makes them
  // 179.999 and 180.001 before the subtraction.
  UnwrapAnglePair(a, b);
  return a - b;
}

// ---- orientation and residuals ------------------------------------------------------------------

void CTsSetupHelper::ChooseOrientationReference() {
  if (m_shots.size() < 2) return;
  double best = DBL_MAX;
  int kept = -1;
  for (std::size_t i = 0; i < m_shots.size(); ++i) {
    const CResectionShot& candidate = m_shots[i];
    if (!candidate.use) continue;
    const double correction = GetShotOrientationCorrection(candidate);
    if (!IsValidValue(correction)) continue;
    // Set for real during the trial, because ComputeShotPosition reads the correction from the
    // member. The members therefore hold the last candidate until the choice after the loop.
    SetOrientationReference(correction, candidate.name);
    double sum = 0;
    int n = 0;
    for (const CResectionShot& shot : m_shots) {
      if (!shot.use || !shot.point.IsValid()) continue;
      const CLocation at = ComputeShotPosition(shot);
      if (!at.IsValid()) continue;
      const double d = Distance2D(at, shot.point);
      sum += d * d;
      ++n;
    }
    if (n == 0) continue;
    const double score = std::sqrt(sum / n);
    // On a tie the earlier shot wins.
    if (score < best) {
      best = score;
      kept = static_cast<int>(i);
    }
  }
  // When no candidate could be scored, for instance because no shot has a distance, the first shot
  // of the list is taken. If its correction is null, this clears the reference and
  // ComputeOrientationResults looks for another.
  const CResectionShot& chosen = m_shots[static_cast<std::size_t>(std::max(kept, 0))];
  SetOrientationReference(GetShotOrientationCorrection(chosen), chosen.name);
}

// Directions must come before the choice of reference, which is built on them, and distances
// before the residuals. Everything is reset first, so a false return leaves no older results; the
// orientation figures then read 0, the others null.
bool CTsSetupHelper::ComputeOrientationResults() {
  m_maxHorizontalDistance = m_maxHeight = kNullValue;
  m_maxOrientation = m_meanOrientation = 0;
  m_rmsHorizontalDistance = m_rmsHeight = kNullValue;
  if (m_shots.empty() || CountUsedShots() == 0 || !ComputeShotDirections(-1)) return false;
  ChooseOrientationReference();
  ComputeShotDistances(-1);
  Rms horizontal, height;
  for (const CResectionShot& shot : m_shots) {
    if (!shot.use) continue;
    horizontal.Add(HorizontalDistanceResidual(shot));
    height.Add(HeightResidual(shot));
  }
  m_rmsHorizontalDistance = horizontal.Value();
  m_rmsHeight = height.Value();
  if (!FindOrientationShot()) {
    for (const CResectionShot& shot : m_shots) {
      if (!shot.use) continue;
      // Assigned directly because SetOrientationReference would drop the name when the correction
      // is null; here the name is kept even then.
      m_referenceName = shot.name;
      m_orientationCorrection = GetShotOrientationCorrection(shot);
      break;
    }
  }
  double sum = 0;
  int n = 0;
  for (const CResectionShot& shot : m_shots) {
    if (!shot.use || !IsValidValue(GetShotOrientationCorrection(shot))) continue;
    const double residual = OrientationResidual(shot);
    if (IsValidValue(residual)) sum += std::fabs(residual);
    // Counts the reference too, although its own residual is null and adds nothing to the sum.
    ++n;
  }
  // The one disagreement between two shots is shared by both: 10 seconds give 5. From three shots
  // on the divisor leaves out the reference: 6 and 10 seconds give 16 / 2 = 8. A single shot
  // leaves 0.
  if (n == 2) m_meanOrientation = sum / 2;
  if (n >= 3) m_meanOrientation = sum / (n - 1);
  for (const CResectionShot& shot : m_shots) {
    if (!shot.use) continue;
    KeepLargest(m_maxHorizontalDistance, HorizontalDistanceResidual(shot));
    KeepLargest(m_maxHeight, HeightResidual(shot));
    const double orientation = OrientationResidual(shot);
    // Unlike KeepLargest, this keeps the sign of the largest residual.
    if (IsValidValue(orientation) && std::fabs(orientation) > std::fabs(m_maxOrientation)) m_maxOrientation = orientation;
  }
  return true;
}

// Uses the orientation correction as it stands, so ComputeOrientationResults or another choice of
// reference has to come first; without one the positions are null and so are the results.
bool CTsSetupHelper::ComputeCoordinateResults() {
  m_rmsEast = m_rmsNorth = m_rmsElevation = m_maxEast = m_maxNorth = m_maxElevation = kNullValue;
  if (m_shots.empty() || CountUsedShots() == 0 || !StationForComputations().IsValid()) return false;
  ComputeShotPositions(-1);
  Rms east, north, elevation;
  for (const CResectionShot& shot : m_shots) {
    if (!shot.use) continue;
    // Plan and height are judged separately, so a shot can count for one and not the other. The
    // differences are computed minus known.
    if (shot.useHorizontal && shot.computed.IsValid() && shot.point.IsValid()) {
      east.Add(shot.computed.x - shot.point.x);
      north.Add(shot.computed.y - shot.point.y);
      KeepLargest(m_maxEast, shot.computed.x - shot.point.x);
      KeepLargest(m_maxNorth, shot.computed.y - shot.point.y);
    }
    if (shot.useElevation && IsValidValue(shot.computed.z) && IsValidValue(shot.point.z)) {
      elevation.Add(shot.computed.z - shot.point.z);
      KeepLargest(m_maxElevation, shot.computed.z - shot.point.z);
    }
  }
  m_rmsEast = east.Value();
  m_rmsNorth = north.Value();
  m_rmsElevation = elevation.Value();
  return true;
}

bool CTsSetupHelper::GetShotResiduals(const CString& name, double& orientation, double& horizontalDistance,
                                      double& height) {
  orientation = horizontalDistance = height = kNullValue;
  for (int i = 0; i < ShotCount(); ++i) {
    CResectionShot& shot = m_shots[static_cast<std::size_t>(i)];
    if (shot.name != name) continue;
    // Only this shot's directions and distances are renewed; the reference's direction is used as
    // last computed. The results are magnitudes, with null where a part is missing.
    if (!ComputeShotDistances(i) || !ComputeShotDirections(i)) return false;
    const double hd = HorizontalDistanceResidual(shot), dz = HeightResidual(shot), o = OrientationResidual(shot);
    horizontalDistance = IsValidValue(hd) ? std::fabs(hd) : kNullValue;
    height = IsValidValue(dz) ? std::fabs(dz) : kNullValue;
    orientation = IsValidValue(o) ? std::fabs(o) : kNullValue;
    return true;
  }
  return false;
}

bool CTsSetupHelper::GetShotCoordinateResiduals(const CString& name, double& east, double& north, double& elevation) {
  east = north = elevation = kNullValue;
  for (int i = 0; i < ShotCount(); ++i) {
    CResectionShot& shot = m_shots[static_cast<std::size_t>(i)];
    if (shot.name != name) continue;
    // Recomputed with the current station and reference, so the answer does not depend on an
    // earlier ComputeCoordinateResults.
    ComputeShotPositions(i);
    if (shot.computed.IsValid() && shot.point.IsValid()) {
      east = std::fabs(shot.computed.x - shot.point.x);
      north = std::fabs(shot.computed.y - shot.point.y);
    }
    if (IsValidValue(shot.computed.z) && IsValidValue(shot.point.z)) elevation = std::fabs(shot.computed.z - shot.point.z);
    return true;
  }
  return false;
}

// ---- resection ----------------------------------------------------------------------------------------

namespace {

// Shared by the first approximation and the adjustment, so that both draw on the same shots.
bool UsableForPosition(const CResectionShot& shot) {
  return shot.point.IsValid() && shot.use && shot.useHorizontal;
}

}  // namespace

// Does not look at useHorizontal, so ComputeStation can pass this test and still find no usable
// pair.
bool CResectionHelper::HasEnoughShots() {
  return std::count_if(m_shots.begin(), m_shots.end(),
                       [](const CResectionShot& s) { return s.use && s.point.IsValid(); }) > 1;
}

double CResectionHelper::EstimateStationElevation() const {
  double sum = 0;
  int n = 0;
  for (const CResectionShot& shot : m_shots) {
    if (!shot.hasDistance || !IsValidValue(shot.point.z) || !shot.use || !shot.useElevation ||
        !IsValidValue(shot.verticalDistance))
      continue;
    const double target = IsValidValue(shot.targetHeight) ? shot.targetHeight : 0;
    sum += shot.point.z - (shot.verticalDistance - target);
    ++n;
  }
  return n ? sum / n : kNullValue;
}

bool CResectionHelper::IntersectTwoDistances(const CResectionShot& first, const CResectionShot& second) {
  const double base = Direction(first.point, second.point);
  const double a = Distance2D(first.point, second.point);
  const double di = first.horizontalDistance, de = second.horizontalDistance;
  if (!IsValidValue(base) || !IsValidValue(di) || !IsValidValue(de) || a < 0.0001 || di < 0.0001 || de < 0.0001)
    return false;
  // Law of cosines for the angle at the first point. With 50 m between the points and distances of
  // 30 and 40 m it is (2500 + 900 - 1600) / 3000 = 0.6, an angle of 53.13 degrees.
  const double x = (a * a + di * di - de * de) / (2 * a * di);
  // The two circles do not meet; besides, acos has no value there.
  if (x < -1 || x > 1) return false;
  const double angle = std::acos(x);
  // The circles meet on both sides of the line between the points, and the observed turn picks the
  // side. With the first point due east and the second due north at equal distances, the turn is
  // 90 degrees, the base 135 and the angle 45, so the station lies at 180 degrees from the first
  // point.
  const double turn = second.observedDirection - first.observedDirection;
  const double direction = turn < kPi ? base + angle : base - angle;
  const CLocation station = PolarPoint(direction, di, first.point);
  m_station.x = station.x;
  m_station.y = station.y;
  return true;
}

// The first pair that intersects is enough, since AdjustStation refines the position with all
// usable shots.
bool CResectionHelper::ApproximateStation() {
  const int n = ShotCount();
  for (int i = 0; i < n; ++i) {
    const CResectionShot& first = m_shots[static_cast<std::size_t>(i)];
    if (!UsableForPosition(first)) continue;
    for (int k = 1; k < n; ++k) {
      const CResectionShot& second = m_shots[static_cast<std::size_t>((i + k) % n)];
      if (UsableForPosition(second) && IntersectTwoDistances(first, second)) return true;
    }
  }
  return false;
}

// Both distances must be positive. For 50 and 200 m the shorter one decides: atan(0.01 / 50) is
// 0.0002 rad, about 41 seconds. The weight 1/s² is then 25 million, so close points count less in
// direction.
double ResectionDirectionSigma(double firstDistance, double secondDistance) {
  // 15 seconds of arc on long sights, else the angle of 1 cm at the shorter distance.
  if (firstDistance >= kLongSightMetres && secondDistance >= kLongSightMetres) return DmsToDegrees(0.0015) * kPi / 180.0;
  return std::atan(0.01 / std::min(firstDistance, secondDistance));
}

// Sums the weighted normal equations for a small shift of the station in x and y.
// ComputeShotDistances must have run for the present m_station, because the residuals and the
// direction terms use its distances.
void CResectionHelper::BuildResectionNormals(CResectionNormals& normals) const {
  std::vector<const CResectionShot*> shots;
  for (const CResectionShot& shot : m_shots)
    if (UsableForPosition(shot)) shots.push_back(&shot);
  normals = CResectionNormals();
  const double x0 = m_station.x, y0 = m_station.y;
  for (const CResectionShot* shot : shots) {
    const double hd = shot->horizontalDistance;
    if (!shot->hasDistance || !IsValidValue(hd) || hd <= 0 || !IsValidValue(shot->computedDistance)) continue;
    // How the distance changes when the station moves by one metre in x or y.
    const double e = (x0 - shot->point.x) / hd, f = (y0 - shot->point.y) / hd;
    // Observed minus computed, hence added to the right-hand side.
    const double l = hd - shot->computedDistance;
    normals.Nxx += kDistanceWeight * e * e;
    normals.Nxy += kDistanceWeight * e * f;
    normals.Nyy += kDistanceWeight * f * f;
    normals.Ux += kDistanceWeight * e * l;
    normals.Uy += kDistanceWeight * f * l;
  }
  // Working with the angle between neighbours removes the unknown orientation of the circle. Four
  // shots give three angles; the one from last back to first would follow from the others.
  for (std::size_t k = 1; k < shots.size(); ++k) {
    const CResectionShot& p = *shots[k - 1];
    const CResectionShot& q = *shots[k];
    const double dp = p.computedDistance, dq = q.computedDistance;
    if (!IsValidValue(dp) || !IsValidValue(dq) || dp <= 0 || dq <= 0 || !IsValidValue(p.observedDirection) ||
        !IsValidValue(q.observedDirection))
      continue;
    const double s = ResectionDirectionSigma(dp, dq);
    const double w = 1.0 / (s * s);
    // Turned into clockwise azimuths, which the derivatives below require; the observed directions
    // are turned back in the same way.
    const double ap = NormalizeAngle(kHalfPi - Direction(m_station, p.point));
    const double aq = NormalizeAngle(kHalfPi - Direction(m_station, q.point));
    // The change of the angle from p to q when the station moves by one metre in x (A) and in y
    // (B).
    const double A = std::cos(ap) / dp - std::cos(aq) / dq;
    const double B = std::sin(aq) / dq - std::sin(ap) / dp;
    const double m = AngleMisclosure(ap, aq, kHalfPi - p.observedDirection, kHalfPi - q.observedDirection);
    normals.Nxx += w * A * A;
    normals.Nxy += w * A * B;
    normals.Nyy += w * B * B;
    // Subtracted because the misclosure is computed minus observed, the opposite of the distances'
    // sign.
    normals.Ux -= w * m * A;
    normals.Uy -= w * m * B;
  }
}

bool CResectionHelper::SolveResectionNormals(CResectionNormals& n) {
  const double det = n.Nxx * n.Nyy - n.Nxy * n.Nxy;
  // Written this way round so that a NaN is refused along with zero, the case in which the
  // observations do not fix both coordinates.
  if (!(det > 0)) return false;
  const double dx = (n.Nyy * n.Ux - n.Nxy * n.Uy) / det;
  const double dy = (n.Nxx * n.Uy - n.Nxy * n.Ux) / det;
  // The right-hand side is overwritten by the solution: from here on Ux and Uy are the station's
  // shift in metres. Both are worked out first, as each needs the old values.
  n.Ux = dx;
  n.Uy = dy;
  return true;
}

// Repeats the linearised solution from the improved position until both shifts are below the
// tolerance. Unsolvable equations end it with the station as it then stands. m_iterations counts
// the shifts applied.
void CResectionHelper::AdjustStation() {
  for (m_iterations = 0; m_iterations < kAdjustmentIterations;) {
    if (!ComputeShotDistances(-1)) return;
    CResectionNormals normals;
    BuildResectionNormals(normals);
    if (!SolveResectionNormals(normals)) return;
    ++m_iterations;
    m_station.x += normals.Ux;
    m_station.y += normals.Uy;
    if (std::fabs(normals.Ux) < normals.tolerance && std::fabs(normals.Uy) < normals.tolerance) return;
  }
}

// Clears the station first, so a failure leaves it null. True means that a first position was
// found; the adjustment improves it as far as it can and has no say in the result.
bool CResectionHelper::ComputeStation() {
  m_station = CLocation(kNullValue, kNullValue, kNullValue);
  m_iterations = 0;
  if (!HasEnoughShots()) return false;
  const double elevation = EstimateStationElevation();
  if (!ApproximateStation()) return false;
  // Set only after the approximation has succeeded, and not altered by the adjustment, which moves
  // x and y.
  m_station.z = elevation;
  AdjustStation();
  return true;
}

// ---- the calibration list's view -----------------------------------------------------------------

CLocation CTsSetupCalibration::GetStationPosition() const {
  CLocation station;
  m_helper->GetStation(station);
  return station;
}

// Combined stands for the largest residuals and separate for the mean and RMS values, in the order
// orientation, horizontal distance, height. The further results follow the same split, in the
// order east, north, elevation.
void CTsSetupCalibration::GetCombinedResults(double values[3]) {
  m_helper->GetResidualMaxima(values[0], values[1], values[2]);
}

void CTsSetupCalibration::GetSeparateResults(double values[3]) {
  m_helper->GetResidualSummary(values[0], values[1], values[2]);
}

void CTsSetupCalibration::GetSeparateFurtherResults(double values[3]) {
  m_helper->GetCoordinateRms(values[0], values[1], values[2]);
}

void CTsSetupCalibration::GetCombinedFurtherResults(double values[3]) {
  m_helper->GetCoordinateMaxima(values[0], values[1], values[2]);
}

// A null value passes, as there is nothing to judge, while a value equal to its tolerance fails:
// 0.010 m against 0.010 m is outside.
bool CTsSetupCalibration::WithinTolerance(bool withAngle, double angle, double distance, double height) {
  const auto& ts = gAllSites.TotalStation;
  if (withAngle && IsValidValue(angle) && std::fabs(angle) >= ts.AngleOffsetSetupTol) return false;
  if (IsValidValue(distance) && std::fabs(distance) >= ts.HorzSetupTol) return false;
  if (IsValidValue(height) && std::fabs(height) >= ts.VertSetupTol) return false;
  return true;
}

void AddSetupResults(marvek::sitedata::ResectionReport& report, CTsSetupHelper& helper, bool resection,
                     const double (&residuals)[3]) {
  report.angleResidual = residuals[0];
  report.distance7097 = residuals[1];
  report.height7099 = residuals[2];
  double east = kNullValue, north = kNullValue, elevation = kNullValue;
  // A resection reports RMS values, other set-ups the largest deviations. The helper must have run
  // ComputeCoordinateResults, or these are not the present set-up's figures.
  if (resection)
    helper.GetCoordinateRms(east, north, elevation);
  else
    helper.GetCoordinateMaxima(east, north, elevation);
  // North goes before east here, the reverse of the getters' order.
  report.distance6103 = north;
  report.distance6105 = east;
  report.height6106 = elevation;
}
