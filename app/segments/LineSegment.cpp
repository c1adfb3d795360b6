/*
 * Implements the straight segment: direction, length, points by station, projection, offsetting
 * and splitting. The right-hand normal from `GetNormal` sets the sign for offsets, so positive is
 * right of travel and left is negative. `StationOffsetOfPoint` finds a station first and lets
 * `PointAtStation` turn it into the foot. A segment without length has no normal, and the methods
 * that need one report failure.
 */
#include "app/segments/LineSegment.h"

#include <cmath>

#include "app/foundation/values/PlaneGeometry.h"
#include "platform/core/CString.h"

using marvek::segment::AppendText;
using marvek::segment::InterpolateHeight;

CLineSegment::CLineSegment(const CLocation& start, const CLocation& end, bool tangent, double startStation,
                           double endStation) noexcept
    : CSegment(kSegmentLine) {
  m_startPoint = start;
  m_endPoint = end;
  SetTangent(tangent);
  SetStations(startStation, endStation);
}

CLineSegment::CLineSegment(CPointRecord* start, CPointRecord* end, double startStation, double endStation) noexcept
    : CSegment(kSegmentLine) {
  Link(start, end);
  SetStations(startStation, endStation);
}

double CLineSegment::EndDirection() const {
  double direction;
  Inverse2D(GetEndPoint(), GetStartPoint(), direction);
  return direction;
}

double CLineSegment::GetLength() const { return Distance2D(GetStartPoint(), GetEndPoint()); }

bool CLineSegment::GetNormal(double& nx, double& ny) const {
  const CLocation start = GetStartPoint(), end = GetEndPoint();
  const double dx = end.x - start.x, dy = end.y - start.y;
  // A line along x is handled apart because the general case divides by `dy`. Heading east, the
  // right is south, (0, -1).
  if (dy == 0.0) {
    if (dx == 0.0) return false;
    nx = 0.0;
    ny = dx > 0.0 ? -1.0 : 1.0;
    return true;
  }
  // The perpendicular (1, -dx/dy) is scaled to unit length: from (0, 0) to (3, 4), b is 1.25 and
  // the normal (0.8, -0.6). Its x always starts out positive, so downward lines need the flip
  // below.
  const double b = std::sqrt(dx * dx / (dy * dy) + 1.0);
  nx = 1.0 / b;
  ny = -(dx / dy) / b;
  if (SideOfLine(start, end, CLocation(start.x + nx, start.y + ny)) == kSideLeft) {
    nx = -nx;
    ny = -ny;
  }
  return true;
}

bool CLineSegment::PointAtStation(double station, CLocation& point, double& nx, double& ny) const {
  double f;
  if (!FractionAtStation(station, f)) return false;
  const CLocation start = GetStartPoint(), end = GetEndPoint();
  point = CLocation(start.x + f * (end.x - start.x), start.y + f * (end.y - start.y),
                    InterpolateHeight(start.z, end.z, f));
  return GetNormal(nx, ny);
}

bool CLineSegment::StationOffsetOfPoint(const CLocation& point, double& station, double& offset,
                                        CLocation& foot) const {
  const CLocation start = GetStartPoint(), end = GetEndPoint();
  if (!ProjectsOntoSegment(start, end, point)) return false;
  const double length = GetLength();
  if (length == 0.0) return false;
  offset = std::fabs(Cross2D(start, end, point)) / length;
  if (SideOfLine(start, end, point) == kSideLeft) offset = -offset;
  const double w = Distance2D(point, start);
  // Distance along the line by Pythagoras: 5 from the start and 3 off the line gives 4. Rounding
  // can push the difference just below zero near the start, so it is held at 0. The root has no
  // sign, which is why the projection test must come first.
  const double radicand = w * w - offset * offset;
  station = m_dStartStation + (radicand < 0.0 ? 0.0 : std::sqrt(radicand));
  double nx, ny;
  return PointAtStation(station, foot, nx, ny);
}

void CLineSegment::MoveStartTo(const CLocation& point) {
  SetTangent(false);
  double direction;
  // Measured before the start is overwritten, since the new end is laid out with the old direction
  // and length.
  const double distance = Inverse2D(GetEndPoint(), GetStartPoint(), direction);
  m_startPoint = point;
  m_endPoint = PolarPoint(direction, distance, point);
}

void CLineSegment::FollowSegment(const CSegment& previous) {
  double direction, distance;
  // A tangent line takes the previous segment's heading and keeps only its own length; otherwise
  // both are its own.
  if (IsTangent()) {
    direction = previous.EndDirection();
    distance = GetLength();
  } else {
    distance = Inverse2D(GetEndPoint(), GetStartPoint(), direction);
  }
  m_startPoint = previous.GetEndPoint();
  m_endPoint = PolarPoint(direction, distance, m_startPoint);
}

std::unique_ptr<CSegment> CLineSegment::CreateOffset(double distance, CString& errorText) const {
  double nx, ny;
  if (!GetNormal(nx, ny)) {
    AppendText(errorText, IDS_OFFSET_LINE_FAILED);
    return nullptr;
  }
  const CLocation start = GetStartPoint(), end = GetEndPoint();
  // Both ends move by the same vector, so direction and length are kept. The new line isn't
  // tangent and its stations are 0.
  return std::make_unique<CLineSegment>(CLocation(start.x + distance * nx, start.y + distance * ny),
                                        CLocation(end.x + distance * nx, end.y + distance * ny), false, 0.0, 0.0);
}

std::unique_ptr<CSegment> CLineSegment::SplitAt(double fraction) {
  const double s = m_dStartStation + (m_dEndStation - m_dStartStation) * fraction;
  const CLocation start = GetStartPoint(), end = GetEndPoint();
  // One missing height makes the split height null rather than a number computed from an invalid
  // one.
  const bool heights = start.IsValid3D() && end.IsValid3D();
  const CLocation split(start.x + fraction * (end.x - start.x), start.y + fraction * (end.y - start.y),
                        heights ? start.z + fraction * (end.z - start.z) : kNullValue);
  // Takes the old end and end station, so it has to be made before both are replaced below.
  auto second = std::make_unique<CLineSegment>(split, end, true, s, m_dEndStation);
  m_endPoint = split;
  m_dEndStation = s;
  return second;
}
