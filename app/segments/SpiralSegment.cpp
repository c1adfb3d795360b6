/*
 * Computes clothoid spirals from a start point, start direction, length and end radius.
 * PointAtStation is the core: it gives points and normals from the series, and the end point,
 * nearest-station search and offsets are all built on it. The tangent intersection is stored
 * rather than computed on demand, and EndDirection reads it, so the operations here that move the
 * spiral also refresh or move it. Their order is fixed: start and direction first, then the end
 * point, then the tangent intersection.
 */
#include "app/segments/SpiralSegment.h"

#include <cfloat>
#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "platform/core/CString.h"

using marvek::segment::AppendText;

namespace {

// A spiral's normal must point at the query point within this cosine.
constexpr double kPerpendicularCosine = 0.99;
constexpr int kSamples = 10;
constexpr int kRefinements = 24;

// The target comes first: this is the direction from `from` to `to`.
double Direction(const CLocation& to, const CLocation& from) {
  double a;
  Inverse2D(to, from, a);
  return a;
}

}  // namespace

// A length of 50 and a radius of 100 give a spiral angle of 50 / 200 = 0.25 rad; a zero radius
// gives 0 instead of dividing by zero.
CSpiralSegment::CSpiralSegment(const CLocation& start, double startDirection, double length, double radius,
                               bool entry, bool left, double startStation, double endStation, bool tangent)
    : CSegment(kSegmentSpiral),
      m_bLeft(left ? 1 : 0),
      m_dLength(length),
      m_dRadius(radius),
      m_bEntry(entry ? 1 : 0),
      m_dStartDirection(NormalizeAngle(startDirection)),
      m_dSpiralAngle(radius == 0.0 ? 0.0 : length / (2.0 * radius)) {
  m_startPoint = start;
  SetStations(startStation, endStation);
  SetTangent(tangent);
  CLocation end;
  double nx, ny;
  // The stations must be set by now, since PointAtStation rejects any that are off the segment.
  // The end is located by the length, not by `endStation`.
  if (PointAtStation(m_dStartStation + m_dLength, end, nx, ny)) m_endPoint = end;
  ComputeTangentIntersection();
}

CSpiralSegment::CSpiralSegment(CPointRecord* start, CPointRecord* end, double length, double radius, bool entry,
                               bool left, double startStation, double endStation)
    : CSegment(kSegmentSpiral),
      m_bLeft(left ? 1 : 0),
      m_dLength(length),
      m_dRadius(radius),
      m_bEntry(entry ? 1 : 0),
      m_dSpiralAngle(radius == 0.0 ? 0.0 : length / (2.0 * radius)) {
  Link(start, end);
  SetStations(startStation, endStation);
  // With either value too small, the chord formulas would divide by zero or by nearly zero; the
  // direction then stays 0 and the tangent intersection stays at its default.
  if (m_dLength < kCoincidenceTolerance || m_dRadius < kCoincidenceTolerance) return;
  const CLocation from = GetStartPoint();
  double d0, tangentDistance;
  FromChord(Direction(GetEndPoint(), from), d0, tangentDistance);
  m_dStartDirection = NormalizeAngle(d0);
  m_tangentIntersection = PolarPoint(d0, tangentDistance, from);
  m_tangentIntersection.z = kNullValue;
}

// Both callers rule out a tiny length or radius first, because a zero spiral angle would divide by
// zero here. For length 50 and angle 0.25, xt is about 49.69, yt about 4.15 and g about 0.083. A
// left entry spiral then starts 0.083 rad to the right of its chord with a tangent distance of
// about 33.44; a left exit spiral starts about 0.167 rad to the right with about 16.77.
void CSpiralSegment::FromChord(double chordDirection, double& startDirection, double& tangentDistance) const {
  const double ts = m_dSpiralAngle;
  const double xt = SpiralX(ts, m_dLength), yt = SpiralY(ts, m_dLength);
  const double g = std::atan2(yt, xt);  // the chord's angle to the tangent at the zero-curvature end
  if (IsEntry()) {
    startDirection = IsLeft() ? chordDirection - g : chordDirection + g;
    tangentDistance = xt - yt / std::tan(ts);
  } else {
    // At the start of an exit spiral the curvature is 1/R, so the chord's angle there is the rest
    // of the total turn, ts - g.
    startDirection = IsLeft() ? chordDirection - (ts - g) : chordDirection + (ts - g);
    tangentDistance = yt / std::sin(ts);
  }
}

void CSpiralSegment::ComputeTangentIntersection() {
  if (m_dLength < kCoincidenceTolerance || m_dRadius < kCoincidenceTolerance) return;
  const CLocation from = GetStartPoint();
  // Here d0 only places the intersection; m_dStartDirection is not changed.
  double d0, tangentDistance;
  FromChord(Direction(GetEndPoint(), from), d0, tangentDistance);
  m_tangentIntersection = PolarPoint(d0, tangentDistance, from);
  m_tangentIntersection.z = kNullValue;
}

// Relies on the stored tangent intersection matching the current end point.
double CSpiralSegment::EndDirection() const { return Direction(GetEndPoint(), m_tangentIntersection); }

bool CSpiralSegment::PointAtStation(double station, CLocation& point, double& nx, double& ny) const {
  if (m_dLength == 0.0 || m_dLength < kCoincidenceTolerance || !IsStationOnSegment(station)) return false;
  const double L = m_dLength, ts = m_dSpiralAngle;
  double l = station - m_dStartStation;
  if (!IsEntry()) l = L - l;  // distance from the zero-curvature end
  // Curvature grows linearly with distance, so the angle grows with its square: half way along a
  // 0.25 rad spiral it is 0.0625.
  const double t = ts * (l / L) * (l / L);
  const double x = SpiralX(t, l), y = SpiralY(t, l);
  const CLocation start = GetStartPoint();
  const double d0 = m_dStartDirection;
  double tangentDirection;
  if (IsEntry()) {
    // Goes x along the start tangent, then y square to it towards the side of the turn.
    point = PolarPoint(IsLeft() ? d0 + kHalfPi : d0 - kHalfPi, y, PolarPoint(d0, x, start));
    tangentDirection = IsLeft() ? d0 + t : d0 - t;
  } else {
    const double de = IsLeft() ? d0 + ts : d0 - ts;  // the direction at the zero-curvature end
    const double xt = SpiralX(ts, L), yt = SpiralY(ts, L);
    // The series starts at the zero-curvature end, which here is the far end, so the point is
    // placed by differences from the full-length values. At the start l = L, both differences are
    // 0 and the result is the start point itself.
    point = PolarPoint(IsLeft() ? de - kHalfPi : de + kHalfPi, yt - y, PolarPoint(de, xt - x, start));
    tangentDirection = IsLeft() ? de - t : de + t;
  }
  // The spiral is a plan curve: every point on it, the computed end included, takes the start's
  // height.
  point.z = start.z;
  nx = std::cos(tangentDirection - kHalfPi);
  ny = std::sin(tangentDirection - kHalfPi);
  return true;
}

// Each pass samples the window and narrows it to one step either side of the best so far, and a
// tie keeps the earlier find.
double CSpiralSegment::FindNearestStation(const CLocation& point) const {
  double a = m_dStartStation, b = m_dStartStation + m_dLength;
  double best = a, bestDistance = DBL_MAX;
  for (int pass = 0; pass <= kRefinements; ++pass) {
    const double step = (b - a) / kSamples;
    // The window's far end is not sampled, but later passes close in on it: over 0 to 100 the
    // first pass stops at 90, the next window is 80 to 100 and reaches 98, and so on.
    for (int i = 0; i < kSamples; ++i) {
      const double s = a + i * step;
      CLocation p;
      double nx, ny;
      if (!PointAtStation(s, p, nx, ny)) continue;  // off the segment: not a candidate
      const double d = Distance2D(p, point);
      if (d < bestDistance) {
        bestDistance = d;
        best = s;
      }
    }
    a = best - step;
    b = best + step;
  }
  return best;
}

bool CSpiralSegment::StationOffsetOfPoint(const CLocation& point, double& station, double& offset,
                                          CLocation& foot) const {
  if (m_dLength < kCoincidenceTolerance) return false;
  const double best = FindNearestStation(point);
  double nx, ny;
  if (!PointAtStation(best, foot, nx, ny)) return false;
  const double d = Distance2D(foot, point);
  // A point on the curve has no usable direction from its foot, so it counts as perpendicular.
  const double cosine = d < kCoincidenceTolerance ? 1.0 : ((point.x - foot.x) * nx + (point.y - foot.y) * ny) / d;
  // The sign only tells the side, so the test uses the size. A point straight ahead of the end has
  // a cosine near 0 and is rejected; `foot` has been written by then.
  if (std::fabs(cosine) <= kPerpendicularCosine) return false;
  station = best;
  offset = cosine < 0.0 ? -d : d;
  return true;
}

void CSpiralSegment::Translate(double angle, double distance) {
  CSegment::Translate(angle, distance);
  // Moved along with the ends, which keeps EndDirection unchanged.
  m_tangentIntersection = PolarPoint(angle, distance, m_tangentIntersection);
}

void CSpiralSegment::MoveStartTo(const CLocation& point) {
  // With the flag cleared, a later FollowSegment keeps this spiral's direction instead of taking
  // that of the segment before it.
  SetTangent(false);
  m_startPoint = point;
  CLocation end;
  double nx, ny;
  if (PointAtStation(m_dStartStation + m_dLength, end, nx, ny)) m_endPoint = end;
  ComputeTangentIntersection();
}

void CSpiralSegment::FollowSegment(const CSegment& previous) {
  // Must come before PointAtStation, which derives the end from this direction.
  if (IsTangent()) m_dStartDirection = NormalizeAngle(previous.EndDirection());
  m_startPoint = previous.GetEndPoint();
  CLocation end;
  double nx, ny;
  if (PointAtStation(m_dStartStation + m_dLength, end, nx, ny)) m_endPoint = end;
  ComputeTangentIntersection();
}

std::unique_ptr<CSegment> CSpiralSegment::CreateOffset(double distance, CString& errorText) const {
  auto fail = [&errorText]() -> std::unique_ptr<CSegment> {
    AppendText(errorText, IDS_OFFSET_SPIRAL_FAILED);
    return nullptr;
  };
  if (m_dLength == 0.0 || m_dLength < kCoincidenceTolerance) return fail();
  CLocation start, end;
  double n1x, n1y, n2x, n2y;
  if (!PointAtStation(m_dStartStation, start, n1x, n1y) ||
      !PointAtStation(m_dStartStation + m_dLength, end, n2x, n2y))
    return fail();
  const CLocation newStart(start.x + distance * n1x, start.y + distance * n1y);
  const CLocation newEnd(end.x + distance * n2x, end.y + distance * n2y);

  // The offset must stay short of the point where the two end normals meet.
  CLocation meet;
  // Distances carry no sign, so the limit holds for offsets to either side. Normals that do not
  // intersect set no limit.
  if (IntersectRays(start, end, std::atan2(n1y, n1x), std::atan2(n2y, n2x), meet) &&
      (Distance2D(newStart, start) >= Distance2D(meet, start) || Distance2D(newEnd, end) >= Distance2D(meet, end)))
    return fail();

  const double newChord = Distance2D(newEnd, newStart);
  if (newChord < kCoincidenceTolerance) return fail();
  // Scaling length and radius alike keeps L / (2R), and so the total turn: k = 0.9 turns 50 and
  // 100 into 45 and 90, still 0.25 rad.
  const double k = newChord / Distance2D(end, start);
  // The new spiral starts at station 0 with an end station of 0, so the caller has to give it its
  // stations.
  return std::make_unique<CSpiralSegment>(newStart, m_dStartDirection, k * m_dLength, k * m_dRadius, IsEntry(),
                                          IsLeft(), 0.0, 0.0, false);
}
