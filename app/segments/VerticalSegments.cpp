/*
 * Implements the two profile elements, the grade line and the parabolic vertical curve, where
 * height is a function of station. The line interpolates between its two end heights, while the
 * curve works from its start height and its two grades. Both measure length as a station span,
 * which the base class's station test then uses. Splitting evaluates the element at the cut and
 * gives the second part its own points.
 */
#include "app/segments/VerticalSegments.h"

#include <cmath>

using marvek::segment::InterpolateHeight;

namespace {

// Both own ends moved up by dz; unset elevations stay unset.
void Shift(CLocation& start, CLocation& end, double dz) {
  // Adding to the null value would turn an unset height into one that looks set.
  if (IsValidValue(start.z)) start.z += dz;
  if (IsValidValue(end.z)) end.z += dz;
}

}  // namespace

CVerticalLineSegment::CVerticalLineSegment(const CLocation& start, const CLocation& end, double startStation,
                                           double endStation) noexcept
    : CSegment(kSegmentVerticalLine) {
  m_startPoint = start;
  m_endPoint = end;
  SetStations(startStation, endStation);
}

CVerticalLineSegment::CVerticalLineSegment(CPointRecord* start, CPointRecord* end, double startStation,
                                           double endStation) noexcept
    : CSegment(kSegmentVerticalLine) {
  Link(start, end);
  SetStations(startStation, endStation);
}

double CVerticalLineSegment::GetLength() const { return std::fabs(m_dEndStation - m_dStartStation); }

bool CVerticalLineSegment::ElevationAtStation(double station, double& elevation, double& grade) const {
  // Cleared first, so a failed call leaves the elevation unset; `grade` is not written on failure.
  elevation = kNullValue;
  const double length = GetLength();
  if (!IsStationOnSegment(station) || length == 0.0) return false;
  const CLocation start = GetStartPoint(), end = GetEndPoint();
  // Stations 100 to 150 with heights 10 and 12 give, at station 125, f = 0.5, elevation 11 and
  // grade 0.04.
  const double f = (station - m_dStartStation) / length;
  elevation = InterpolateHeight(start.z, end.z, f);
  // The call still succeeds when heights are missing: true means the station is on the segment, so
  // callers must check the values for null.
  grade = (start.IsValid3D() && end.IsValid3D()) ? (end.z - start.z) / length : kNullValue;
  return true;
}

void CVerticalLineSegment::ShiftElevation(double dz) {
  // The shift works on the own points, so the current positions, live ones if linked, are copied
  // in first.
  m_startPoint = GetStartPoint();
  m_endPoint = GetEndPoint();
  Shift(m_startPoint, m_endPoint, dz);
}

std::unique_ptr<CSegment> CVerticalLineSegment::SplitAt(double fraction) {
  const double s = m_dStartStation + (m_dEndStation - m_dStartStation) * fraction;
  const CLocation start = GetStartPoint(), end = GetEndPoint();
  const CLocation split(start.x + fraction * (end.x - start.x), start.y + fraction * (end.y - start.y),
                        InterpolateHeight(start.z, end.z, fraction));
  // Built before this segment's end station is shortened, since it takes the old one.
  auto second = std::make_unique<CVerticalLineSegment>(split, end, s, m_dEndStation);
  second->SetTangent(true);
  m_endPoint = split;
  m_dEndStation = s;
  return second;
}

CVerticalArcSegment::CVerticalArcSegment(const CLocation& start, const CLocation& end, double startGrade,
                                         double endGrade, double startStation, double endStation) noexcept
    : CSegment(kSegmentVerticalArc), m_dStartGrade(startGrade), m_dEndGrade(endGrade) {
  m_startPoint = start;
  m_endPoint = end;
  SetStations(startStation, endStation);
}

CVerticalArcSegment::CVerticalArcSegment(CPointRecord* start, CPointRecord* end, double startGrade, double endGrade,
                                         double startStation, double endStation) noexcept
    : CSegment(kSegmentVerticalArc), m_dStartGrade(startGrade), m_dEndGrade(endGrade) {
  Link(start, end);
  SetStations(startStation, endStation);
}

double CVerticalArcSegment::GetLength() const { return std::fabs(m_dEndStation - m_dStartStation); }

bool CVerticalArcSegment::ElevationAtStation(double station, double& elevation, double& grade) const {
  elevation = kNullValue;
  const double L = GetLength();
  if (!IsStationOnSegment(station) || L == 0.0) return false;
  const double x = station - m_dStartStation;
  const double startZ = GetStartPoint().z;
  const double g1 = m_dStartGrade, g2 = m_dEndGrade;
  // The grade changes linearly and the elevation is its integral. From height 50 with grades 0.04
  // and -0.02 over 100 m, x = 50 gives grade 0.01 and elevation 50 + 2 - 0.75 = 51.25.
  grade = g1 + (g2 - g1) * x / L;
  // The end point's height plays no part; the curve's height there follows from the start and the
  // grades.
  elevation = IsValidValue(startZ) ? startZ + g1 * x + (g2 - g1) * x * x / (2.0 * L) : kNullValue;
  return true;
}

void CVerticalArcSegment::ShiftElevation(double dz) {
  m_startPoint = GetStartPoint();
  m_endPoint = GetEndPoint();
  Shift(m_startPoint, m_endPoint, dz);
}

std::unique_ptr<CSegment> CVerticalArcSegment::SplitAt(double fraction) {
  const double s = m_dStartStation + (m_dEndStation - m_dStartStation) * fraction;
  double elevation, grade;
  // A zero-length curve ends here, before anything has been changed.
  if (!ElevationAtStation(s, elevation, grade)) return nullptr;
  const CLocation start = GetStartPoint(), end = GetEndPoint();
  // Plan position is interpolated along the chord, but the height comes from the parabola.
  const CLocation split(start.x + fraction * (end.x - start.x), start.y + fraction * (end.y - start.y), elevation);
  auto second = std::make_unique<CVerticalArcSegment>(split, end, grade, m_dEndGrade, s, m_dEndStation);
  second->SetTangent(true);
  m_endPoint = split;
  m_dEndStation = s;
  // Changed only after the split has been evaluated and the second part built, as both need the
  // old end grade. Splitting the curve above at 0.5 gives grades 0.04 to 0.01 and 0.01 to -0.02,
  // the same rate of change, so both halves stay on the same parabola.
  m_dEndGrade = grade;
  return second;
}
