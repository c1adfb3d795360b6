// Geometric questions on a line record: each walks the line's segments and combines their
// answers with the tolerances and tie-breaks below.

#include <algorithm>
#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/segments/ArcSegment.h"
#include "app/segments/LineSegment.h"
#include "app/segments/SegmentJoin.h"
#include "app/segments/SpiralSegment.h"
#include "app/segments/VerticalSegments.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/CString.h"

namespace {

// One tolerance serves stations, offsets, distances and lengths, and in AddProfileToExtents also
// grade differences, so changing it shifts each of those decisions together.
constexpr double kTolerance = 0.0001;
// One second of arc (rad).
constexpr double kOneSecond = 4.84813681109536e-6;

// Texts of the offset-line messages.
enum : unsigned {
  // The _AT texts give a segment by its place and serve coordinate lines; the _NAMED texts give it
  // by its point names. A closing failure on a line with names uses IDS_OFFSET_JOIN_FAILED_NAMED
  // as well.
  IDS_OFFSET_POINT_SEGMENT_AT = 30133,
  IDS_OFFSET_POINT_SEGMENT_NAMED = 30134,
  IDS_OFFSET_SEGMENT_FAILED_AT = 30135,
  IDS_OFFSET_JOIN_FAILED_AT = 30136,
  IDS_OFFSET_JOIN_FAILED_NAMED = 30137,
  IDS_OFFSET_CLOSE_FAILED_AT = 30138,
};

// Where a walk for the segment at `station` may start. On a line whose stations were computed
// from its lengths (not fixed, not read from linked points) they grow along the line, so every
// segment more than one before the first whose end reaches the station ends before it and would
// refuse the station; elsewhere the walk starts at the first segment.
template <class Segments>
std::size_t FirstCandidate(const Segments& segments, double station, bool ordered) {
  if (!ordered) return 0;
  // The search halves the list, so it needs the segments that end before the station to come first
  // without exception; `ordered` vouches for that.
  const auto first = std::partition_point(segments.begin(), segments.end(), [station](const auto& segment) {
    return segment->GetEndStation() + kStationTolerance < station;
  });
  const auto index = static_cast<std::size_t>(first - segments.begin());
  // With ends at 10, 20 and 30 and station 25 the search gives index 2 and the walk starts at 1. A
  // station past the last end gives the list's size, hence the last segment; an empty list gives
  // 0.
  return index > 0 ? index - 1 : 0;
}

// The direction of a vector in the range from 0 up to but not including a full turn: (0, -1) gives
// -pi/2 from atan2 and so 3pi/2. The second test is needed because a tiny negative angle plus a
// full turn rounds to the full turn itself.
double DirectionInTurn(double x, double y) {
  double a = std::atan2(y, x);
  if (a < 0.0) a += kTwoPi;
  if (a >= kTwoPi) a = 0.0;
  return a;
}

// A null record gives an empty name, so the messages can be built for a segment that has no point
// at one end.
CString PointName(const CPointRecord* record) { return record != nullptr ? CString(record->GetPointName()) : CString(); }

// The message for a segment that could not be offset or joined, by its place (coordinate lines)
// or by its points.
CString SegmentNames(const CSegment& segment) {
  CString text;
  text.Format(u"%s %s", PointName(segment.GetStartPointRecord()), PointName(segment.GetEndPointRecord()));
  return text;
}

}  // namespace

// The ends of each segment are added whatever its kind; arcs and spirals add more, because a curve
// can reach further out than its ends.
void CPolyRecord::AddToExtents(Extents2D& extents) const {
  int i = 0;
  while (const CSegment* segment = GetNextSegment(i)) {
    if (const auto* arc = dynamic_cast<const CArcSegment*>(segment)) {
      CLocation points[4];
      arc->GetCardinalPoints(points);
      const double s0 = arc->GetStartStation();
      const double length = arc->GetLength();
      for (const CLocation& p : points) {
        double station = 0.0, offset = 0.0;
        CLocation foot;
        if (!arc->StationOffsetOfPoint(p, station, offset, foot)) continue;
        // A cardinal point counts only where the arc really passes through it: on the curve
        // (offset about zero) and within its run of stations. An arc from station 100 with length
        // 50 accepts stations 99.9999 to 150.0001.
        if ((offset == 0.0 || std::fabs(offset) < kTolerance) && station >= s0 - kTolerance &&
            station <= s0 + length + kTolerance) {
          extents.AddPoint(p.x, p.y);
        }
      }
    } else if (const auto* spiral = dynamic_cast<const CSpiralSegment*>(segment)) {
      // The intersection of the end tangents stands in for the bulge of the spiral, so the box can
      // come out larger than the curve itself.
      const CLocation& pi = spiral->GetTangentIntersection();
      extents.AddPoint(pi.x, pi.y);
    }
    const CLocation start = segment->GetStartPoint();
    const CLocation end = segment->GetEndPoint();
    extents.AddPoint(start.x, start.y);
    extents.AddPoint(end.x, end.y);
  }
}

// Here x is the station and y the elevation. The station is summed from the line's start station
// and the length of each vertical segment, not read from the segments' own stations.
void CPolyRecord::AddProfileToExtents(Extents2D& extents) const {
  double s = GetStartStation();
  int i = 0;
  while (const CSegment* segment = GetNextVerticalSegment(i)) {
    const double z0 = segment->GetStartPoint().z;
    if (IsValidValue(z0)) extents.AddPoint(s, z0);
    if (const auto* curve = dynamic_cast<const CVerticalArcSegment*>(segment)) {
      const double length = curve->GetLength();
      const double g1 = curve->GetStartGrade();
      const double g2 = curve->GetEndGrade();
      // These guards keep the divisions below sound: a zero length would break the first, and
      // equal grades make `a` zero and break the second. Equal grades also mean there is no crest
      // or sag to find.
      if (length >= kTolerance && std::fabs(g2 - g1) >= kTolerance && IsValidValue(z0)) {
        const double a = (g2 - g1) / (2.0 * length);
        // The curve is the parabola z = a*t*t + g1*t + z0, level where its grade is zero. With
        // grades 0.04 and -0.02, length 60 and z0 100, a is -0.0005 and t is 40, which gives a
        // crest of 100.8, above both ends (100 and 100.6).
        const double t = -g1 / (2.0 * a);
        // A level point at or beyond an end adds nothing, since the ends are added on their own.
        if (0.0 < t && t < length) extents.AddPoint(s + t, a * t * t + g1 * t + z0);
      }
    }
    // The station advances even when an elevation is null, so a gap in the profile does not
    // displace the segments after it.
    s += segment->GetEndStation() - segment->GetStartStation();
    const double z1 = segment->GetEndPoint().z;
    if (IsValidValue(z1)) extents.AddPoint(s, z1);
  }
}

namespace {

// Whether the straight line from a to b meets the box (left <= x <= right, bottom <= y <= top):
// the part of the line left after clipping it against each side in turn is not empty.
bool LineMeetsBox(const CLocation& a, const CLocation& b, double left, double top, double right, double bottom) {
  // The part of the line still inside, as fractions of the way from a to b. Each side can only
  // narrow it.
  double t0 = 0.0, t1 = 1.0;
  // One side: p is the line's rate across it (inwards negative), q the start's clearance inside.
  auto clip = [&](double p, double q) {
    // A line parallel to the side never crosses it, so it is wholly in or wholly out. When a and b
    // coincide all four sides end here, and the answer is whether that point is in the box.
    if (p == 0.0) return q >= 0.0;
    const double t = q / p;
    // Going inwards the crossing is an entry and can raise t0; going outwards it is an exit and
    // can lower t1. An entry after the exit leaves nothing.
    if (p < 0.0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  const double dx = b.x - a.x, dy = b.y - a.y;
  // From (0, 0) to (10, 10) with left 4, top 8, right 6 and bottom 2, the left side raises t0 to
  // 0.4 and the right lowers t1 to 0.6; bottom (0.2) and top (0.8) change nothing, so the line
  // meets the box.
  return clip(-dx, a.x - left) && clip(dx, right - a.x) && clip(-dy, a.y - bottom) && clip(dy, top - a.y);
}

}  // namespace

bool CPolyRecord::IsInBox(double left, double top, double right, double bottom) const {
  // The line's nearest point to the centre is the first try, and the one that can catch a curve
  // whose ends are both outside.
  const CLocation centre((left + right) / 2.0, (top + bottom) / 2.0);
  double station = 0.0, offset = 0.0;
  CLocation foot;
  CSegment* segment = nullptr;
  if (NearestPoint(centre, station, offset, foot, segment) && InRectangle(foot, left, top, right, bottom)) {
    return true;
  }
  // The nearest point can lie outside while the line still enters the box: at a vertex beyond the
  // ends of both of its segments as seen from the centre, or along a straight segment that is not
  // the nearest one.
  for (const auto& candidate : GetData()->horizontal) {
    const CLocation start = candidate->GetStartPoint();
    const CLocation end = candidate->GetEndPoint();
    if (InRectangle(start, left, top, right, bottom) || InRectangle(end, left, top, right, bottom)) return true;
    if (dynamic_cast<const CLineSegment*>(candidate.get()) && LineMeetsBox(start, end, left, top, right, bottom))
      return true;
  }
  return false;
}

// Picks the segment with the smallest absolute offset. Segments that give no foot for the point
// are passed over, and when none gives one the result is false and the outputs keep their old
// values. The segment handed back still belongs to the line.
bool CPolyRecord::NearestPoint(const CLocation& point, double& station, double& offset, CLocation& foot,
                               CSegment*& segment) const {
  double best = 1e307;
  bool found = false;
  for (const auto& candidate : GetData()->horizontal) {
    double s = 0.0, o = 0.0;
    CLocation f;
    if (!candidate->StationOffsetOfPoint(point, s, o, f)) continue;
    // The strict comparison lets the earlier segment win a tie, as at a vertex shared by two
    // segments.
    if (std::fabs(o) < best) {
      best = std::fabs(o);
      station = s;
      offset = o;
      foot = f;
      segment = candidate.get();
      found = true;
    }
  }
  return found;
}

bool CPolyRecord::StationOffsetOfPoint(const CLocation& point, double& station, double& offset, CLocation& foot,
                                       CSegment*& segment) const {
  // A point that no segment covers gives false here; StationOffsetBeyondEnds is the method that
  // extends the line past its ends.
  return NearestPoint(point, station, offset, foot, segment);
}

// Shifts each segment by itself and leaves the ends as they fall, without the joining done by
// MakeOffsetLine. `target` must be a different record from `source`, because it is cleared before
// the source is walked.
bool CPolyRecord::MakeOffsetCopy(CString& errors, double distance, const CPolyRecord& source, CPolyRecord& target) {
  CPolyRecord& from = const_cast<CPolyRecord&>(source);
  if (std::fabs(distance) < kTolerance) {
    target.CopyDetached(from);
    return true;
  }
  target.Clear();
  for (const auto& segment : source.GetData()->horizontal) {
    std::unique_ptr<CSegment> shifted = segment->CreateOffset(distance, errors);
    // The target keeps the segments shifted so far, so its content is of no use after false.
    if (!shifted) return false;
    if (target.GetSegmentCount() == 0) target.GetData()->startPosition = shifted->GetStartPoint();
    target.AppendSegment(nullptr, false, std::move(shifted));
  }
  target.GetData()->startStation = source.GetStartStation();
  target.Restation();
  // A source without segments gives false, except for a distance near zero, where the copy above
  // has already returned true.
  return target.GetSegmentCount() > 0;
}

// Decides whether FirstCandidate may search by halves. A false answer costs a walk from the first
// segment but never changes which segment is found first.
bool CPolyRecord::OrderedStations() const {
  return GetData()->stationsFixed == 0 && GetData()->kind != kLinePointLinked;
}

// Returns the list's size when no segment has the station, which callers must test before using
// the index. At a vertex the earlier segment normally answers, and PointAtStationOffset builds on
// that by looking at the following one.
std::size_t CPolyRecord::SegmentAtStation(double station, CLocation& point, double& nx, double& ny) const {
  const auto& h = GetData()->horizontal;
  // The first segment that gives the point, as a walk from the start finds it; the walk from the
  // candidate is checked by a walk from the start when it finds none.
  const std::size_t from = FirstCandidate(h, station, OrderedStations());
  for (std::size_t i = from; i < h.size(); ++i)
    if (h[i]->PointAtStation(station, point, nx, ny)) return i;
  // With five segments and a start at 3 the order of trial is 3, 4, 0, 1, 2, so a poor starting
  // guess costs time and not the answer.
  for (std::size_t i = 0; i < from; ++i)
    if (h[i]->PointAtStation(station, point, nx, ny)) return i;
  return h.size();
}

bool CPolyRecord::ElevationAtStation(double station, double& elevation, double& grade) const {
  elevation = kNullValue;
  grade = kNullValue;
  const auto& v = GetData()->vertical;
  const std::size_t from = FirstCandidate(v, station, OrderedStations());
  for (std::size_t i = from; i < v.size(); ++i)
    if (v[i]->ElevationAtStation(station, elevation, grade)) return true;
  for (std::size_t i = 0; i < from; ++i)
    if (v[i]->ElevationAtStation(station, elevation, grade)) return true;
  // Nulled again so that nothing a refusing segment may have written reaches the caller.
  elevation = kNullValue;
  grade = kNullValue;
  return false;
}

bool CPolyRecord::PointAtStation(double station, CLocation& position, double& nx, double& ny) const {
  if (SegmentAtStation(station, position, nx, ny) == GetData()->horizontal.size()) return false;
  // Without a profile the z from the horizontal segment stands. With one, the profile's elevation
  // replaces it, and a station the profile lacks gives false with a null z although x and y are
  // set.
  if (!HasNoVerticalSegments()) {
    double elevation = kNullValue, grade = kNullValue;
    if (!ElevationAtStation(station, elevation, grade)) {
      position.z = kNullValue;
      return false;
    }
    position.z = elevation;
  }
  return true;
}

// Returns 0 when no segment has the station, 2 when the line has a profile without an elevation
// there, and otherwise 1. Result 1 does not promise an elevation: without a profile z can still be
// null.
int CPolyRecord::PointAtStationOffset(double station, double offset, double heightOffset, CLocation& centre,
                                      CLocation& position, double& nx, double& ny) const {
  const auto& h = GetData()->horizontal;
  const size_t a = SegmentAtStation(station, centre, nx, ny);
  if (a == h.size()) return 0;
  const CSegment& A = *h[a];
  position = OffsetAlongVector(offset, nx, ny, centre);

  // At a vertex the two segments have different normals and so give two offset points; this block
  // replaces them by the corner where the offset segments meet. Without an offset the vertex
  // itself is already right.
  if (offset != 0.0 && std::fabs(offset) >= kTolerance) {
    const CSegment* B = nullptr;
    double stationOnB = station;
    // A closed line also has a corner where its last segment meets its first. Both must be
    // straight because the roles can be swapped there: with A the first segment, its end direction
    // and the last one's start direction are used, which only a straight segment has equal to
    // those at the vertex.
    const bool closedStraight =
        IsClosed() && h.front()->GetKind() == kSegmentLine && h.back()->GetKind() == kSegmentLine;
    if (closedStraight && std::fabs(station - h.front()->GetStartStation()) < kTolerance) {
      B = h.back().get();
      stationOnB = B->GetEndStation();
    } else if (closedStraight && std::fabs(station - h.back()->GetEndStation()) < kTolerance) {
      B = h.front().get();
      stationOnB = B->GetStartStation();
    } else if (a + 1 < h.size()) {
      // Inside a segment this neighbour refuses the station below, and the plain offset point
      // stands; it accepts only where it has the station too.
      B = h[a + 1].get();
    }
    CLocation onB;
    double mx = 0.0, my = 0.0;
    if (B != nullptr && B->PointAtStation(stationOnB, onB, mx, my)) {
      const CLocation second = OffsetAlongVector(offset, mx, my, onB);
      // Neighbours that run on smoothly give the same offset point, and nothing needs correcting.
      if (Distance2D(position, second) >= kTolerance) {
        CLocation corner;
        // For a vertex at (10, 0) with normals (0, -1) and (1, 0) and offset 2, the points are
        // (10, -2) and (12, 0) and the corner is (12, -2). If the rays do not meet, the point from
        // A remains.
        if (IntersectRays(position, second, A.EndDirection(), B->StartDirection(), corner)) {
          position.x = corner.x;
          position.y = corner.y;
        }
        const double dn = DirectionInTurn(nx, ny);
        const double dm = DirectionInTurn(mx, my);
        const bool bothNearZero = dn < kOneSecond && dm < kOneSecond;
        if (!bothNearZero && std::fabs(dn - dm) >= kOneSecond) {
          // The caller gets the direction halfway between the two normals, so that what it lays
          // across the line at a corner favours neither segment.
          const double bisector = BisectDirections(dn, dm);
          nx = std::cos(bisector);
          ny = std::sin(bisector);
        }
      }
    }
  }

  int result = 1;
  double elevation = kNullValue;
  if (!HasNoVerticalSegments()) {
    double grade = kNullValue;
    if (!ElevationAtStation(station, elevation, grade)) {
      elevation = kNullValue;
      result = 2;
    }
  } else if (GetLineKind() == kLineCoordinates) {
    // A coordinate line without a profile has a known elevation only at its start, taken from the
    // anchor; at other stations it is null.
    elevation = std::fabs(station - GetStartStation()) < kTolerance ? GetStartAnchorPosition().z : kNullValue;
  } else {
    elevation = centre.z;
  }
  // The height offset is added only to a real elevation; added to the null value it could pass for
  // one.
  position.z = IsValidValue(elevation) ? elevation + heightOffset : kNullValue;
  return result;
}

// Measures a point against the straight extensions of the line past its two ends. False when
// neither extension reaches the point.
bool CPolyRecord::StationOffsetBeyondEnds(const CLocation& point, double& station, double& offset,
                                          CLocation& foot) const {
  const CSegment* R = nullptr;
  const CSegment* Q = nullptr;
  for (const auto& segment : GetData()->horizontal) {
    const int kind = segment->GetKind();
    // R and Q become the first and last segments that have a direction; points, bare segments and
    // zero lengths cannot be extended.
    if (kind == kSegmentPoint || kind == kSegmentBare || segment->GetLength() == 0.0) continue;
    if (R == nullptr) R = segment.get();
    Q = segment.get();
  }
  if (R == nullptr) return false;

  const double startStation = R->GetStartStation();
  const double endStation = Q->GetEndStation();
  CLocation S, E;
  double nx = 0.0, ny = 0.0;
  if (!R->PointAtStation(startStation, S, nx, ny)) S = R->GetStartPoint();
  if (!Q->PointAtStation(endStation, E, nx, ny)) E = Q->GetEndPoint();
  const double t1 = R->StartDirection() + kPi;  // back out of the line at the start
  const double t2 = Q->EndDirection();           // forward out of the line at the end
  // Feet of the point on the two extensions, with their parameters along them.
  const double t = (point.x - S.x) * std::cos(t1) + (point.y - S.y) * std::sin(t1);
  const double u = (point.x - E.x) * std::cos(t2) + (point.y - E.y) * std::sin(t2);
  const CLocation F1 = PolarPoint(t1, t, CLocation(S.x, S.y));
  const CLocation F2 = PolarPoint(t2, u, CLocation(E.x, E.y));
  if (t < 0.0 && u < 0.0) return false;

  const double d1 = Distance2D(point, F1);
  const double d2 = Distance2D(point, F2);
  // Stations can fall along the line; going out past the start then raises the station and going
  // out past the end lowers it.
  const bool forward = endStation > startStation;
  // When both extensions reach the point the nearer wins, the start on a tie. The other branch can
  // rely on u not being negative, since both negative has already returned.
  if (t >= 0.0 && (u < 0.0 || d2 >= d1)) {
    station = forward ? startStation - Distance2D(F1, S) : startStation + Distance2D(F1, S);
    foot = F1;
    // The base runs from F1 to S here and from E to F2 below, both in the line's own direction, so
    // a negative offset means left at either end.
    offset = SideOfLine(F1, S, point) == kSideLeft ? -d1 : d1;
  } else {
    station = forward ? endStation + Distance2D(F2, E) : endStation - Distance2D(F2, E);
    foot = F2;
    offset = SideOfLine(E, F2, point) == kSideLeft ? -d2 : d2;
  }

  // A closed line has nothing beyond its ends: an answer is kept only at the start or end station,
  // and otherwise the outputs are reset.
  if (IsClosed()) {
    if (std::fabs(station - startStation) < kTolerance || std::fabs(station - endStation) < kTolerance) return true;
    if (station < startStation || station > endStation) {
      station = 0.0;
      offset = 0.0;
      foot = CLocation(kNullValue, kNullValue, kNullValue);
      return false;
    }
  }
  return true;
}

// Offsets the segments of a working copy one after another and joins each to the one before, then
// the last to the first when the line is closed. The source pointers refer to the working copy,
// the others to segments the target owns.
bool CPolyRecord::MakeOffsetLine(CPolyRecord& target, CString& errors, double offset) const {
  CPolyRecord& source = const_cast<CPolyRecord&>(*this);
  if (std::fabs(offset) < kTolerance && GetLineKind() != kLinePointLinked) {
    target.CopyFrom(source);
    return true;
  }
  // A working copy of straight segments and arcs without profile.
  CPolyRecord work(kLineEmpty, true);
  work.CopySegmentsFrom(source, false);
  CPolyRecordData& w = *work.GetData();
  for (size_t i = 0; i < w.horizontal.size(); ++i) {
    const CSegment& segment = *w.horizontal[i];
    if (segment.GetKind() != kSegmentSpiral) continue;
    std::unique_ptr<CSegment> straight;
    // A linked spiral becomes a line between the same point records, which keeps the names for the
    // messages.
    if (segment.IsLinked()) {
      straight = std::make_unique<CLineSegment>(segment.GetStartPointRecord(), segment.GetEndPointRecord(),
                                                segment.GetStartStation(), segment.GetEndStation());
    } else {
      straight = std::make_unique<CLineSegment>(segment.GetStartPoint(), segment.GetEndPoint(), false,
                                                segment.GetStartStation(), segment.GetEndStation());
    }
    w.Replace(w.horizontal, i, std::move(straight));
    // The chord ends in another direction than the spiral did, so the next segment can no longer
    // count as tangent to it.
    if (i + 1 < w.horizontal.size()) w.horizontal[i + 1]->SetTangent(false);
  }
  while (!w.vertical.empty()) w.Erase(w.vertical, w.vertical.size() - 1);
  const bool coordinates = w.kind == kLineCoordinates;

  target.Clear();
  CSegment* first = nullptr;
  CSegment* previous = nullptr;
  const CSegment* firstSource = nullptr;
  const CSegment* previousSource = nullptr;
  int side = kSideOn;
  for (size_t index = 0; index < w.horizontal.size(); ++index) {
    const CSegment& segment = *w.horizontal[index];
    const int i = static_cast<int>(index) + 1;
    // A point segment has no direction to offset across, and it ends the whole attempt.
    if (segment.GetKind() == kSegmentPoint) {
      CString text;
      if (coordinates) {
        text.Format(IDS_OFFSET_POINT_SEGMENT_AT, segment.GetKindName(), i);
      } else {
        text.Format(IDS_OFFSET_POINT_SEGMENT_NAMED, segment.GetKindName(),
                    PointName(segment.GetStartPointRecord()));
      }
      errors = text;
      return false;
    }
    const double length = segment.GetLength();
    // Dropped without a message; `previous` stays as it was, so the segments on either side are
    // joined to each other.
    if (length == 0.0 || length < kTolerance) continue;

    CString reason;
    std::unique_ptr<CSegment> current = segment.CreateOffset(offset, reason);
    if (!current) {
      CString message;
      if (coordinates) {
        message.Format(IDS_OFFSET_SEGMENT_FAILED_AT, segment.GetKindName(), i);
      } else {
        message.Format(u"%s: %s\n", segment.GetKindName(), SegmentNames(segment));
      }
      if (!reason.IsEmpty()) message += reason + u"\n";
      errors = message + errors;
      // The segment is left out and the next one joins across the gap, so a true result can still
      // come with text in `errors`. Newer messages are put in front of older ones.
      continue;
    }

    if (previous != nullptr) {
      if (previousSource->GetKind() == kSegmentArc && segment.GetKind() == kSegmentArc) {
        // Two circles can cross at two points, one on each side of the line through their centres.
        // The side on which the source's own vertex lies tells which crossing is wanted.
        side = SideOfLine(static_cast<const CArcSegment*>(previousSource)->GetCenter(),
                          static_cast<const CArcSegment&>(segment).GetCenter(), previousSource->GetEndPoint());
      }
      CLocation join;
      CString joinReason;
      if (IntersectAdjacentSegments(*previous, *current, side, join, joinReason) > 0) {
        // `previous` is already in the target, so this trims or extends a segment appended on an
        // earlier turn.
        previous->SetEndPoint(join);
        current->SetStartPoint(join);
      } else if (previous->GetKind() == kSegmentArc && current->GetKind() == kSegmentLine) {
        // Where an arc and a line do not meet, the arc keeps its shape and the line's end is moved
        // to it, here and in the next branch. Other pairs without a join fail.
        current->SetStartPoint(previous->GetEndPoint());
      } else if (previous->GetKind() == kSegmentLine && current->GetKind() == kSegmentArc) {
        previous->SetEndPoint(current->GetStartPoint());
      } else {
        CString message;
        if (coordinates) {
          message.Format(IDS_OFFSET_JOIN_FAILED_AT, previous->GetKindName(), i - 1,
                         current->GetKindName(), i);
        } else {
          message.Format(IDS_OFFSET_JOIN_FAILED_NAMED, previousSource->GetKindName(),
                         PointName(previousSource->GetStartPointRecord()),
                         PointName(previousSource->GetEndPointRecord()), segment.GetKindName(),
                         PointName(segment.GetStartPointRecord()), PointName(segment.GetEndPointRecord()));
        }
        errors = message + joinReason + errors;
        return false;
      }
    }
    // Taken before the move empties `current`; the object itself stays where it is, now owned by
    // the target.
    CSegment* appended = current.get();
    target.AppendSegment(nullptr, false, std::move(current));
    if (first == nullptr) {
      first = appended;
      firstSource = &segment;
      CLocation start = appended->GetStartPoint();
      // The start position needs an elevation, so a null one becomes zero.
      if (!IsValidValue(start.z)) start.z = 0.0;
      target.GetData()->startPosition = start;
    }
    previous = appended;
    previousSource = &segment;
  }
  // Done after the joins, which have changed the lengths of the segments.
  target.Restation();
  // Every segment was too short or could not be offset.
  if (first == nullptr) return false;

  if (IsClosed()) {
    if (firstSource->GetKind() == kSegmentArc && previousSource->GetKind() == kSegmentArc) {
      side = SideOfLine(static_cast<const CArcSegment*>(previousSource)->GetCenter(),
                        static_cast<const CArcSegment*>(firstSource)->GetCenter(), firstSource->GetStartPoint());
    }
    CLocation join;
    CString joinReason;
    // Closing has no fallback for an arc beside a line: without a join the result is false, though
    // the target already holds the open offset line.
    if (IntersectAdjacentSegments(*previous, *first, side, join, joinReason) <= 0) {
      CString message;
      if (coordinates) {
        message.Format(IDS_OFFSET_CLOSE_FAILED_AT, previous->GetKindName(), work.GetSegmentCount());
      } else {
        message.Format(IDS_OFFSET_JOIN_FAILED_NAMED, previousSource->GetKindName(),
                       PointName(previousSource->GetStartPointRecord()),
                       PointName(previousSource->GetEndPointRecord()), firstSource->GetKindName(),
                       PointName(firstSource->GetStartPointRecord()), PointName(firstSource->GetEndPointRecord()));
      }
      errors = message + joinReason + errors;
      return false;
    }
    previous->SetEndPoint(join);
    first->SetStartPoint(join);
    // The closing join moved two ends, so the stations are computed once more.
    target.Restation();
  }
  return true;
}
