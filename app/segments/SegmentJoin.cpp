/*
 * Finds where two consecutive lines or arcs meet by intersecting their underlying lines and
 * circles, then choosing among the crossings. The pair of kinds selects the method, and a line
 * with an arc goes to one helper whichever comes first. When the geometry gives no crossing, ends
 * that already touch serve as the join before a reason is reported.
 */
#include "app/segments/SegmentJoin.h"

#include "app/foundation/values/PlaneGeometry.h"
#include "app/segments/ArcSegment.h"
#include "app/segments/Segment.h"
#include "platform/core/CString.h"

namespace {

void AppendReason(CString& messages, unsigned id) {
  messages += u'\n';
  marvek::segment::AppendText(messages, id);
}

int JoinLineAndArc(const CSegment& line, const CArcSegment& arc, bool arcIsSecond, CLocation& out,
                   CString& messages) {
  const CLocation lineStart = line.GetStartPoint(), lineEnd = line.GetEndPoint();
  CLocation p1, p2;
  const int n = IntersectLineCircle(lineStart, lineEnd, arc.GetCenter(), arc.GetRadius(), p1, p2);
  if (n == 2) {
    // This is the start of the following segment, whichever of the two that is; the crossing
    // nearer to it wins, and p2 wins a tie.
    const CLocation nextStart = arcIsSecond ? arc.GetStartPoint() : lineStart;
    out = Distance2D(p1, nextStart) < Distance2D(p2, nextStart) ? p1 : p2;
    return 2;
  }
  if (n == 1) {
    out = p1;
    return 1;
  }
  // Rounding can make a line and circle that just touch miss each other, so coinciding ends are
  // tried before the failure is reported.
  const CLocation arcStart = arc.GetStartPoint(), arcEnd = arc.GetEndPoint();
  if (PointsCoincide(arcStart, lineStart) || PointsCoincide(arcEnd, lineStart))
    out = lineStart;
  else if (PointsCoincide(arcStart, lineEnd) || PointsCoincide(arcEnd, lineEnd))
    out = lineEnd;
  else
    AppendReason(messages, IDS_JOIN_LINE_ARC_DO_NOT_MEET);
  return 0;
}

}  // namespace

int IntersectAdjacentSegments(const CSegment& a, const CSegment& b, int side, CLocation& out, CString& messages) {
  const int ka = a.GetKind(), kb = b.GetKind();
  if (ka == kSegmentLine && kb == kSegmentLine) {
    if (!IntersectRays(a.GetStartPoint(), b.GetStartPoint(), a.StartDirection(), b.StartDirection(), out))
      out = b.GetStartPoint();
    return 1;
  }
  if (ka == kSegmentArc && kb == kSegmentArc) {
    const auto& arcA = static_cast<const CArcSegment&>(a);
    const auto& arcB = static_cast<const CArcSegment&>(b);
    CLocation p1, p2;
    const int n = IntersectCircles(arcA.GetCenter(), arcA.GetRadius(), arcB.GetCenter(), arcB.GetRadius(), p1, p2);
    if (n == 2) {
      // The two crossings lie on opposite sides of the line between the centres, so testing p1 is
      // enough.
      out = SideOfLine(arcA.GetCenter(), arcB.GetCenter(), p1) == side ? p1 : p2;
      return 2;
    }
    if (n == 1) {
      out = p1;
      return 1;
    }
    // Only a's end against b's start counts here, as b follows a.
    if (PointsCoincide(b.GetStartPoint(), a.GetEndPoint())) {
      out = b.GetStartPoint();
      return 1;
    }
    AppendReason(messages, IDS_JOIN_ARCS_DO_NOT_MEET);
    return 0;
  }
  if (ka == kSegmentLine && kb == kSegmentArc)
    return JoinLineAndArc(a, static_cast<const CArcSegment&>(b), true, out, messages);
  if (ka == kSegmentArc && kb == kSegmentLine)
    return JoinLineAndArc(b, static_cast<const CArcSegment&>(a), false, out, messages);
  // Other pairs leave `out` and `messages` untouched.
  return 0;
}
