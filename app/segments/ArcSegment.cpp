/*
 * Computes the plan geometry of a circular arc: headings, length, points by station, projection,
 * offsetting and splitting. The sweep isn't stored but derived from the end points, the centre and
 * the turning direction, with `IsMajorArc` choosing between the two possible central angles.
 * Directions grow counter-clockwise, and offsets and normals are positive to the right of travel.
 * Stations become points through a fraction of the sweep, while `StationOffsetOfPoint` goes the
 * other way by projecting through the centre. Methods that re-shape the arc read sweep and heading
 * first, because `PlaceStart` overwrites the points both are derived from.
 */
#include "app/segments/ArcSegment.h"

#include <algorithm>
#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/ArcClip.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/foundation/values/Units.h"
#include "platform/core/CString.h"

using marvek::segment::AppendText;

namespace {

// Central angles this close to a half circle count as one (tangent and external undefined).
constexpr double kHalfCircleTolerance = 0.00001;

// The target comes first, as in `Inverse2D`, whose returned distance isn't needed here.
double Direction(const CLocation& to, const CLocation& from) {
  double a;
  Inverse2D(to, from, a);
  return a;
}

// Null marks an undefined value and has to pass through unchanged to stay recognisable.
double AbsUnlessNull(double v) { return IsNullValue(v) ? v : std::fabs(v); }

}  // namespace

CArcSegment::CArcSegment(const CLocation& start, const CLocation& end, const CLocation& centre, bool counterClockwise,
                         bool tangent, double startStation, double endStation)
    : CSegment(kSegmentArc), m_bCounterClockwise(counterClockwise ? 1 : 0), m_centre(centre) {
  m_startPoint = start;
  m_endPoint = end;
  SetTangent(tangent);
  SetStations(startStation, endStation);
  m_dRadius = Distance2D(centre, start);
  m_nDefinition = kArcDefinitionOwnDefault;
  m_dDefinition1 = m_dRadius;
  // The sweep is derived from the points, centre and turning direction, so these must be set
  // before this line.
  m_dDefinition2 = GetSweepAngle();
}

CArcSegment::CArcSegment(CPointRecord* start, CPointRecord* end, const CLocation& centre, bool counterClockwise,
                         double startStation, double endStation)
    : CSegment(kSegmentArc), m_bCounterClockwise(counterClockwise ? 1 : 0), m_centre(centre) {
  // Linking comes first, since the radius below is measured to the start point the link supplies.
  // The second definition value stays 0 because the linked default names only a radius.
  Link(start, end);
  SetStations(startStation, endStation);
  m_dRadius = Distance2D(centre, GetStartPoint());
  m_nDefinition = kArcDefinitionLinkedDefault;
  m_dDefinition1 = m_dRadius;
}

// The tangent is the radius direction turned a quarter to the left, or to the right for a
// clockwise arc. With the start due east of the centre, a counter-clockwise arc sets out north.
// The sum isn't normalised.
double CArcSegment::StartDirection() const {
  return Direction(GetStartPoint(), m_centre) + (IsCounterClockwise() ? kHalfPi : -kHalfPi);
}

double CArcSegment::EndDirection() const {
  return Direction(GetEndPoint(), m_centre) + (IsCounterClockwise() ? kHalfPi : -kHalfPi);
}

// A minor counter-clockwise arc has its centre left of the chord. From (1, 0) to (0, 1) about the
// origin the centre is on the left: counter-clockwise that is the quarter circle, clockwise the
// remaining three quarters.
bool CArcSegment::IsMajorArc() const {
  const bool centreLeft = SideOfLine(GetStartPoint(), GetEndPoint(), m_centre) == kSideLeft;
  return centreLeft != IsCounterClockwise();
}

double CArcSegment::GetSweepAngle() const {
  const double a1 = NormalizeAngle(Direction(GetStartPoint(), m_centre));
  const double a2 = NormalizeAngle(Direction(GetEndPoint(), m_centre));
  double ccw = a2 - a1;
  // Brings the angle above 0 and up to a full turn. Coinciding directions give a full turn one way
  // and 0 the other, so the major or minor choice decides between them.
  if (ccw <= 0.0) ccw += kTwoPi;
  const double cw = kTwoPi - ccw;
  return IsMajorArc() ? std::max(ccw, cw) : std::min(ccw, cw);
}

double CArcSegment::CentreAngle(const CLocation& a, const CLocation& b) const {
  double angle;
  return AngleAtVertex(a, m_centre, b, angle) ? angle : 0.0;
}

// The angle at the centre is at most pi, so a major arc takes the rest of the turn: radius 10 and
// 90 degrees give 270 degrees and a length of 47.12.
double CArcSegment::GetLength() const {
  const double angle = CentreAngle(GetStartPoint(), GetEndPoint());
  return (IsMajorArc() ? kTwoPi - angle : angle) * m_dRadius;
}

bool CArcSegment::PointAtFraction(double fraction, CLocation& point) const {
  if (m_dRadius == 0.0) return false;
  const double centreAngle = CentreAngle(GetStartPoint(), GetEndPoint());
  double angle = (IsMajorArc() ? kTwoPi - centreAngle : centreAngle) * fraction;
  // Positive rotation is counter-clockwise. Halfway along a clockwise quarter circle, the start is
  // turned by -45 degrees. The fraction isn't limited to 0..1.
  if (!IsCounterClockwise()) angle = -angle;
  point = GetStartPoint();
  RotateLocation(m_centre, angle, point);
  return true;
}

// The outward radius is on the right of a counter-clockwise arc and is reversed for a clockwise
// one. Dividing by the stored radius gives unit length only for points on the circle.
bool CArcSegment::NormalAtPoint(const CLocation& point, double& nx, double& ny) const {
  if (point.x == m_centre.x && point.y == m_centre.y) return false;
  nx = (point.x - m_centre.x) / m_dRadius;
  ny = (point.y - m_centre.y) / m_dRadius;
  if (!IsCounterClockwise()) {
    nx = -nx;
    ny = -ny;
  }
  return true;
}

bool CArcSegment::PointAtStation(double station, CLocation& point, double& nx, double& ny) const {
  double f;
  if (!FractionAtStation(station, f)) return false;
  if (!PointAtFraction(f, point)) return false;
  return NormalAtPoint(point, nx, ny);
}

// Compares the point's side of the lines from the centre through start and end. For a
// counter-clockwise quarter from (10, 0) to (0, 10), (5, 5) is left and right and lies in the
// sector; (-5, -5) is right and left, hence opposite; (-5, 5) is left of both and is refused. A
// major arc takes every point, and those in its gap count as opposite.
bool CArcSegment::ClassifyPoint(const CLocation& point, bool& opposite) const {
  const CLocation start = GetStartPoint(), end = GetEndPoint();
  const int e = SideOfLine(m_centre, start, point);
  const int g = SideOfLine(m_centre, end, point);
  const double b = DotFromVertex(m_centre, point, start);
  const double d = DotFromVertex(m_centre, point, end);
  // A point on the line but behind the centre has no side, so the negative dot product places it
  // in the opposite sector. The tolerance keeps rounding near the centre from doing so.
  const bool eBehind = e == kSideOn && b < 0.0 && std::fabs(b) >= kCoincidenceTolerance;
  const bool gBehind = g == kSideOn && d < 0.0 && std::fabs(d) >= kCoincidenceTolerance;
  if (IsCounterClockwise())
    opposite = (e == kSideRight || eBehind) && (g == kSideLeft || gBehind);
  else
    opposite = (e == kSideLeft || eBehind) && (g == kSideRight || gBehind);
  return IsMajorArc() || e != g;
}

bool CArcSegment::StationOffsetOfPoint(const CLocation& point, double& station, double& offset,
                                       CLocation& foot) const {
  const CLocation start = GetStartPoint(), end = GetEndPoint();
  station = m_dStartStation;
  offset = m_dRadius;
  const double r = Distance2D(m_centre, point);
  // The centre has no single nearest point, so the start is taken; this also keeps `r` from being
  // zero in the division below.
  if (r == 0.0 || r < kCoincidenceTolerance) {
    foot = start;
    return true;
  }
  bool opposite = false;
  if (!ClassifyPoint(point, opposite)) return false;

  // Scales the vector from the centre to length R. With R = 10 and a point 20 away the factor is
  // 0.5, or -0.5 when the foot lies through the centre.
  const double factor = (opposite ? -m_dRadius : m_dRadius) / r;
  foot = CLocation(m_centre.x + (point.x - m_centre.x) * factor, m_centre.y + (point.y - m_centre.y) * factor);
  offset = Distance2D(point, foot);
  // Positive when the point is on the centre's side of the foot, which is the left of a
  // counter-clockwise arc. With R = 10 and a point 8 from the centre, the offset is -2
  // counter-clockwise and 2 clockwise.
  const double h = DotFromVertex(foot, point, m_centre);
  if (IsCounterClockwise() ? h > 0.0 : h < 0.0) offset = -offset;

  double angle;
  if (!AngleAtVertex(start, m_centre, foot, angle)) return false;
  // The measured angle ends at pi, but a major arc goes further. A foot 270 degrees round measures
  // as 90, and its side of the start radius tells that the rest of the turn is meant.
  if (IsMajorArc()) {
    const int side = SideOfLine(m_centre, start, foot);
    if ((IsCounterClockwise() && side == kSideRight) || (!IsCounterClockwise() && side == kSideLeft))
      angle = kTwoPi - angle;
  }
  station = m_dStartStation + angle * m_dRadius;
  double f;
  if (start.IsValid3D() && end.IsValid3D() && FractionAtStation(station, f)) foot.z = start.z + f * (end.z - start.z);
  return true;
}

void CArcSegment::Translate(double angle, double distance) {
  CSegment::Translate(angle, distance);
  // The centre must shift by the same amount as the ends, or the stored radius no longer fits.
  m_centre = PolarPoint(angle, distance, m_centre);
}

// Inverse of `StartDirection`: the centre is set a quarter turn from the heading, and the end by
// rotating the start about it. Heading north from (0, 0) with radius 10, a counter-clockwise
// quarter has its centre at (-10, 0) and ends at (-10, 10).
void CArcSegment::PlaceStart(const CLocation& point, double direction, double sweep) {
  m_startPoint = point;
  m_centre = PolarPoint(direction + (IsCounterClockwise() ? kHalfPi : -kHalfPi), m_dRadius, point);
  m_endPoint = point;
  RotateLocation(m_centre, IsCounterClockwise() ? sweep : -sweep, m_endPoint);
}

void CArcSegment::MoveStartTo(const CLocation& point) {
  const double sweep = GetSweepAngle();
  const double direction = StartDirection();
  // Without the flag, a later `FollowSegment` keeps the arc's own heading instead of taking the
  // previous segment's.
  SetTangent(false);
  PlaceStart(point, direction, sweep);
}

void CArcSegment::FollowSegment(const CSegment& previous) {
  const double sweep = GetSweepAngle();
  const double direction = IsTangent() ? previous.EndDirection() : StartDirection();
  PlaceStart(previous.GetEndPoint(), direction, sweep);
}

std::unique_ptr<CSegment> CArcSegment::CreateOffset(double distance, CString& errorText) const {
  const CLocation start = GetStartPoint(), end = GetEndPoint();
  // An offset towards the centre must stay below the radius. Counter-clockwise with R = 10, -4
  // gives radius 6 while -10 fails; outward there is no limit.
  const bool throughCentre = IsCounterClockwise() ? (distance < 0.0 && std::fabs(distance) >= m_dRadius)
                                                  : (distance > 0.0 && std::fabs(distance) >= m_dRadius);
  double n1x, n1y, n2x, n2y;
  if (throughCentre || !NormalAtPoint(start, n1x, n1y) || !NormalAtPoint(end, n2x, n2y)) {
    AppendText(errorText, IDS_OFFSET_ARC_FAILED);
    return nullptr;
  }
  const CLocation newStart(start.x + distance * n1x, start.y + distance * n1y);
  const CLocation newEnd(end.x + distance * n2x, end.y + distance * n2y);
  if (PointsCoincide(newStart, newEnd)) {
    AppendText(errorText, IDS_OFFSET_ARC_FAILED);
    return nullptr;
  }
  return std::make_unique<CArcSegment>(newStart, newEnd, m_centre, IsCounterClockwise(), false, 0.0, 0.0);
}

std::unique_ptr<CSegment> CArcSegment::SplitAt(double fraction) {
  CLocation split;
  if (!PointAtFraction(fraction, split)) return nullptr;
  const double s = m_dStartStation + fraction * (m_dEndStation - m_dStartStation);
  // Built before this arc is shortened, as it needs the old end point and end station. It is
  // tangent because it carries on the heading at the split. Stations 100 to 200 split at 0.25 meet
  // at 125.
  auto second = std::make_unique<CArcSegment>(split, GetEndPoint(), m_centre, IsCounterClockwise(), true, s,
                                              m_dEndStation);
  m_endPoint = split;
  m_dEndStation = s;
  return second;
}

void CArcSegment::SetDefinition(std::uint32_t code) {
  if (code == 0) code = IsLinked() ? kArcDefinitionLinkedDefault : kArcDefinitionOwnDefault;
  m_nDefinition = code;
  const double R = m_dRadius;
  const double D = GetSweepAngle();
  // The code is already stored here, only the values are kept; this also keeps the divisions by R
  // away from zero.
  if (D < kOneArcSecond || R < kCoincidenceTolerance) return;

  const bool halfCircle = std::fabs(D - kPi) <= kHalfCircleTolerance;
  const double arcLength = R * D;
  const double chord = 2.0 * R * std::sin(D / 2.0);
  const double degreeArc = FromProjectUnits(100.0) / R;
  const double halfChordUnits = FromProjectUnits(50.0);
  // A chord of 100 project units doesn't fit a circle whose radius is under 50, and the arcsine
  // would have no result.
  const double degreeChord = halfChordUnits > R ? kNullValue : 2.0 * std::asin(halfChordUnits / R);
  const double tangent = halfCircle ? kNullValue : R * std::tan(D / 2.0);
  const double external = halfCircle ? kNullValue : tangent * std::tan(D / 4.0);
  double midOrdinate;
  // The half circle needs its own branch because `external` is null there. R = 100 and 60 degrees
  // give an external of 15.47 and a mid-ordinate of 13.40; 270 degrees give 170.71.
  if (halfCircle)
    midOrdinate = R;
  else if (D < kPi)
    midOrdinate = external * std::cos(D / 2.0);
  else
    midOrdinate = R + R * std::cos((kTwoPi - D) / 2.0);

  switch (code & 0x0F00u) {
    case kArcFirstRadius: m_dDefinition1 = R; break;
    case kArcFirstCentralAngle: m_dDefinition1 = D; break;
    case kArcFirstDegreeOfCurveArc: m_dDefinition1 = degreeArc; break;
    case kArcFirstDegreeOfCurveChord: m_dDefinition1 = degreeChord; break;
    default: m_dDefinition1 = 0.0; break;
  }
  switch (code & 0xF000u) {
    case kArcSecondCentralAngle: m_dDefinition2 = D; break;
    case kArcSecondArcLength: m_dDefinition2 = arcLength; break;
    case kArcSecondChord: m_dDefinition2 = chord; break;
    case kArcSecondTangent: m_dDefinition2 = tangent; break;
    case kArcSecondMidOrdinate: m_dDefinition2 = midOrdinate; break;
    case kArcSecondExternal: m_dDefinition2 = external; break;
    default: m_dDefinition2 = 0.0; break;
  }
  // Beyond a half circle, tangent and external come out negative: R = 100 and 270 degrees give a
  // tangent of -100, kept as 100.
  m_dDefinition1 = AbsUnlessNull(m_dDefinition1);
  m_dDefinition2 = AbsUnlessNull(m_dDefinition2);
}

// These belong to the full circle, whether or not the arc reaches them.
void CArcSegment::GetCardinalPoints(CLocation points[4]) const {
  const double R = m_dRadius;
  points[0] = CLocation(m_centre.x, m_centre.y + R);
  points[1] = CLocation(m_centre.x + R, m_centre.y);
  points[2] = CLocation(m_centre.x, m_centre.y - R);
  points[3] = CLocation(m_centre.x - R, m_centre.y);
}
