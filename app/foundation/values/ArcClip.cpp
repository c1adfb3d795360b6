#include "app/foundation/values/ArcClip.h"

#include <algorithm>
#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/PlaneGeometry.h"

namespace {

// The value added to unwrap an angle on an arc (this truncated figure, as IsAngleOnArc uses).
constexpr double kArcUnwrap = 6.283185307;

// True when two directions are within one second of arc of each other, across 0 as well.
bool SameDirection(double a, double b) noexcept {
  const double d = std::fabs(NormalizeAngle(a) - NormalizeAngle(b));
  return d < kOneArcSecond || kTwoPi - d < kOneArcSecond;
}

CLocation ArcPoint(const CLocation& centre, double radius, double angle) noexcept {
  return CLocation(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
}

}  // namespace

void CArcClipRecord::Clear() noexcept {
  m_ranges.clear();
  m_crossings.clear();
}

void CArcClipRecord::AddAngleRange(double start, double end) {
  m_ranges.emplace_back(NormalizeAngle(start), NormalizeAngle(end));
}

bool CArcClipRecord::GetAngleRange(int index, double& start, double& end) const noexcept {
  if (index < 0 || index >= GetRangeCount()) return false;
  start = m_ranges[static_cast<std::size_t>(index)].first;
  end = m_ranges[static_cast<std::size_t>(index)].second;
  return true;
}

void CArcClipRecord::AddCircleSideCrossings(const CLocation& centre, double radius, const CLocation& sideStart,
                                            const CLocation& sideEnd, double start, double end, bool clockwise) {
  CLocation points[2];
  // A side that only touches the circle is not crossed: the arc stays on the side it was on.
  if (IntersectLineCircle(sideStart, sideEnd, centre, radius, points[0], points[1]) != 2) return;
  for (const CLocation& p : points) {
    if (!IsPointOnSegment(sideStart, p, sideEnd, kCoincidenceTolerance)) continue;
    double angle;
    Inverse2D(p, centre, angle);
    angle = NormalizeAngle(angle);
    if (!IsAngleOnArc(angle, start, end, clockwise)) continue;
    if (SameDirection(angle, start) || SameDirection(angle, end)) continue;
    // A crossing through a corner of the box is found on both of its sides; it is one crossing.
    if (std::any_of(m_crossings.begin(), m_crossings.end(), [angle](double c) { return SameDirection(c, angle); }))
      continue;
    m_crossings.push_back(angle);
  }
}

void ClipArcToBox(CArcClipRecord& record, const CLocation& centre, double radius, double start, double end,
                  bool clockwise, const Extents2D& box) {
  record.Clear();
  const double s = NormalizeAngle(start);
  const double e = NormalizeAngle(end);
  if ((SameDirection(s, 0.0) && SameDirection(e, 0.0)) || std::fabs(s - e) < kOneArcSecond) {
    record.AddAngleRange(s, e);
    return;
  }

  // The box of the arc: its ends, its middle and every quadrant point it passes.
  const bool passesZero = clockwise ? s < e : s >= e;
  const double mid = passesZero ? (s + e + kArcUnwrap) / 2.0 : (s + e) / 2.0;
  Extents2D arcBox;
  for (double a : {s, mid, e}) {
    const CLocation p = ArcPoint(centre, radius, a);
    arcBox.AddPoint(p.x, p.y);
  }
  for (double a : {0.0, kHalfPi, kPi, 3.0 * kHalfPi}) {
    if (!IsAngleOnArc(a, s, e, clockwise)) continue;
    const CLocation p = ArcPoint(centre, radius, a);
    arcBox.AddPoint(p.x, p.y);
  }
  if (!arcBox.Intersects(box)) return;
  if (arcBox.IsInside(box)) {
    record.AddAngleRange(s, e);
    return;
  }

  const CLocation topLeft(box.left, box.top), topRight(box.right, box.top);
  const CLocation bottomLeft(box.left, box.bottom), bottomRight(box.right, box.bottom);
  record.AddCircleSideCrossings(centre, radius, topLeft, topRight, s, e, clockwise);
  record.AddCircleSideCrossings(centre, radius, topRight, bottomRight, s, e, clockwise);
  record.AddCircleSideCrossings(centre, radius, topLeft, bottomLeft, s, e, clockwise);
  record.AddCircleSideCrossings(centre, radius, bottomLeft, bottomRight, s, e, clockwise);
  record.m_crossings.push_back(e);

  // Unwrapped past the start, the crossings sort in the order the arc meets them.
  for (double& c : record.m_crossings)
    if (c < s) c += kArcUnwrap;
  std::sort(record.m_crossings.begin(), record.m_crossings.end(), clockwise ? DescendingCompare : AscendingCompare);

  bool inside = box.ContainsPoint(ArcPoint(centre, radius, s));
  double previous = s;
  for (double c : record.m_crossings) {
    if (inside) record.AddAngleRange(previous, c);
    inside = !inside;
    previous = c;
  }
}
