/*
 * Answers yes-or-no questions about points and segments in plan, mostly by the sign of TurnValue.
 * Because TurnValue snaps tiny turns to exactly 0, the callers here compare with 0 directly and
 * add no tolerance of their own. Heights matter only in Distance3D and CopyLocation, and in the
 * 3-D side that TurnValue checks.
 */
#include "app/foundation/values/PlanPredicates.h"

#include <algorithm>
#include <cmath>


void CopyLocation(CLocation& destination, const CLocation& source) noexcept { destination = source; }

bool LocationsCoincide(const CLocation& a, const CLocation& b) noexcept {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return std::fabs(dx) <= kTurnNearTolerance && std::fabs(dy) <= kTurnNearTolerance &&
         dx * dx + dy * dy <= kTurnNearTolerance;
}

double Distance3D(const CLocation& a, const CLocation& b) noexcept {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool IsCollinear(const CLocation& p, const CLocation& a, const CLocation& c) noexcept {
  return TurnValue(a, p, c) == 0.0;
}

bool PointOnSegment(const CLocation& s1, const CLocation& s2, const CLocation& q) noexcept {
  const double w = kSegmentBoxWidening;
  // The box rejects points beyond the ends, which the collinearity test alone would accept because
  // it treats the segment as an endless line.
  if (q.x < std::min(s1.x, s2.x) - w || q.x > std::max(s1.x, s2.x) + w || q.y < std::min(s1.y, s2.y) - w ||
      q.y > std::max(s1.y, s2.y) + w) {
    return false;
  }
  return IsCollinear(s2, q, s1);
}

bool SegmentsIntersect(const CLocation& p1, const CLocation& p2, const CLocation& p3, const CLocation& p4,
                       bool touching) noexcept {
  // Boxes that merely touch pass on, since the comparisons are strict; otherwise the touching case
  // could not be found for axis-parallel segments.
  if (std::max(p1.x, p2.x) < std::min(p3.x, p4.x) || std::max(p3.x, p4.x) < std::min(p1.x, p2.x) ||
      std::max(p1.y, p2.y) < std::min(p3.y, p4.y) || std::max(p3.y, p4.y) < std::min(p1.y, p2.y)) {
    return false;
  }
  const double d1 = TurnValue(p2, p1, p3), d2 = TurnValue(p2, p1, p4);
  const double d3 = TurnValue(p4, p3, p1), d4 = TurnValue(p4, p3, p2);
  // A negative product puts the two ends on opposite sides of the other segment. For (0,0)-(4,0)
  // and (2,0)-(2,3), first is 0 * 12 = 0 and second is 6 * -6 = -36, which counts only with
  // touching. A shared end makes both products 0 and fails both tests.
  const double first = d1 * d2, second = d3 * d4;
  if (first < 0 && second < 0) return true;
  return touching && ((first == 0 && second < 0) || (first < 0 && second == 0));
}
