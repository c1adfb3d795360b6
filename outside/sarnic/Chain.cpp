/*
 * Builds, edits and queries a chain of nodes in plan, where every node after the first stores the
 * segment that arrives at it. Editing calls derive a segment's length and station from the node
 * before it, and a refused edit leaves the nodes as they were. OnSegment turns a segment and a
 * distance into a position, tangent and curvature; the station lookup, the spiral checks, the
 * outline test and the chord conversions all build on it. The last part owns the chains behind
 * integer handles under one mutex, which callers must take through Lock() first, since the handle
 * functions don't take it themselves.
 */
#include "outside/sarnic/Chain.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <utility>

#include "outside/ternix/Clothoid.h"
#include "platform/core/HandleTable.h"

namespace marvek::sarnic {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kJoin = 1e-6;             // how far given points may miss the geometry
constexpr double kSpiralFollow = 1e-7;     // chord deviation when spirals are walked for tests of position
constexpr int kMostFollowChords = 10000;

double Radians(double degrees) { return degrees * kPi / 180.0; }

// Clamping t makes this the distance to the segment, not to its endless line: from (5, 4) to the
// segment (0, 0)-(2, 0), t is 2.5, becomes 1, and the distance is 5. A segment of no length is
// treated as its start point.
double DistanceToLine(double px, double py, double ax, double ay, double bx, double by) {
  const double ex = bx - ax, ey = by - ay;
  const double squared = ex * ex + ey * ey;
  double t = squared > 0 ? ((px - ax) * ex + (py - ay) * ey) / squared : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (ax + t * ex), py - (ay + t * ey));
}

// The sweep of an arc from angle `from` to angle `to` (radians) in the direction of `turn`, in [0, 2 pi).
double Sweep(double from, double to, int turn) {
  // Angles here grow counter-clockwise from east, so a clockwise turn runs from high to low. From
  // north (pi/2) to east (0), turn +1 gives pi/2 and turn -1 gives 3 pi/2.
  double sweep = std::fmod(turn > 0 ? from - to : to - from, kTwoPi);
  // fmod keeps the sign of its first argument, so a negative remainder is brought up by one full
  // turn.
  if (sweep < 0) sweep += kTwoPi;
  return sweep;
}

// The second argument is the sweep in radians when `arc` is set, otherwise the largest curvature
// on the segment. The result is at least 1, and `most` wins over the deviation when the two
// conflict.
int ChordsFor(double length, double sweepOrCurvature, double deviation, int most, bool arc) {
  double n = 1;
  if (arc) {
    const double radius = length / sweepOrCurvature;
    // A chord spanning twice this angle strays from the arc by radius * (1 - cos(half)). With
    // radius 100, deviation 0.01 and a quarter turn, half is about 0.01414 and 56 chords result.
    const double half = std::acos(std::clamp(1 - deviation / radius, -1.0, 1.0));
    // When the deviation is tiny against the radius, the ratio rounds away and half becomes 0; the
    // cap then stands in for a division by zero.
    n = half > 0 ? std::ceil(sweepOrCurvature / (2 * half)) : most;
  } else if (sweepOrCurvature > 0) {
    // A chord of length c on curvature k strays by about c * c * k / 8, solved here for the number
    // of chords. Length 100, curvature 0.01 and deviation 0.01 give 35.4, so 36. Using the largest
    // curvature keeps the estimate on the fine side for the flatter parts.
    n = std::ceil(length * std::sqrt(sweepOrCurvature / (8 * deviation)));
  }
  // The clamp comes before the cast because converting a double beyond the range of int is
  // undefined.
  return static_cast<int>(std::clamp(n, 1.0, static_cast<double>(std::max(1, most))));
}

}  // namespace

void Chain::SetStartStation(double station) {
  const double shift = station - m_startStation;
  // Node stations include the start station, so all of them move by the same amount and distances
  // along the chain stay the same.
  for (Node& node : m_nodes) node.station += shift;
  m_startStation = station;
}

// A negative node limit counts as 0, which also keeps the conversion to an unsigned size from
// turning it into a huge allowance.
Status Chain::Room(std::size_t more) const {
  return m_nodes.size() + more > static_cast<std::size_t>(std::max(0, m_nodeLimit)) ? Status::Limit : Status::Ok;
}

Status Chain::AppendPoint(double x, double y, double z) {
  // kNull is a finite number, so it needs its own test beside isfinite. The elevation isn't
  // tested, as kNull is its normal value for "none".
  if (!std::isfinite(x) || !std::isfinite(y) || x == kNull || y == kNull) return Status::Invalid;
  if (Status s = Room(1); s != Status::Ok) return s;
  Node node;
  node.x = x, node.y = y, node.z = z;
  node.key = m_nextKey++;
  if (m_nodes.empty()) {
    node.station = m_startStation;
  } else {
    const Node& last = m_nodes.back();
    node.arriving = Segment::Line;
    node.length = std::hypot(x - last.x, y - last.y);
    node.station = last.station + node.length;
  }
  m_nodes.push_back(node);
  return Status::Ok;
}

Status Chain::AppendLine(double fromX, double fromY, double fromZ, double toX, double toY, double toZ) {
  if (m_nodes.empty()) {
    // Room for both nodes is checked first, so the second append can then fail only on its
    // coordinates, and clearing the list undoes the first one.
    if (Status s = Room(2); s != Status::Ok) return s;
    if (Status s = AppendPoint(fromX, fromY, fromZ); s != Status::Ok) return s;
    if (Status s = AppendPoint(toX, toY, toZ); s != Status::Ok) {
      m_nodes.clear();
      return s;
    }
    return Status::Ok;
  }
  const Node& last = m_nodes.back();
  // Written as a negated <= so that a NaN distance is refused too; a plain > would let it through.
  // On a chain that already has nodes `fromZ` is not used, and the last node keeps its elevation.
  if (!(std::hypot(fromX - last.x, fromY - last.y) <= kJoin)) return Status::Invalid;
  return AppendPoint(toX, toY, toZ);
}

Status Chain::AppendArc(double centreX, double centreY, double endX, double endY, int turn) {
  if (m_nodes.empty() || (turn != 1 && turn != -1)) return Status::Invalid;
  if (!std::isfinite(centreX) || !std::isfinite(centreY) || !std::isfinite(endX) || !std::isfinite(endY))
    return Status::Invalid;
  const Node& last = m_nodes.back();
  const double radius = std::hypot(last.x - centreX, last.y - centreY);
  // The centre must be clear of the start, since the radius divides later, and the end must lie on
  // the circle that the start defines.
  if (!(radius > kJoin) || !(std::fabs(std::hypot(endX - centreX, endY - centreY) - radius) <= kJoin))
    return Status::Invalid;
  const double sweep = Sweep(std::atan2(last.y - centreY, last.x - centreX), std::atan2(endY - centreY, endX - centreX), turn);
  // The first test refuses an arc of almost no length. The second catches an end that falls just
  // behind the start, where the sweep comes out near 2 pi and passes the first test. A full circle
  // therefore takes at least two arcs.
  if (!(sweep * radius > kJoin) || !(std::hypot(endX - last.x, endY - last.y) > kJoin / 10)) return Status::Invalid;
  if (Status s = Room(1); s != Status::Ok) return s;
  // The elevation stays kNull, as the call takes none.
  Node node;
  node.x = endX, node.y = endY;
  node.key = m_nextKey++;
  node.arriving = Segment::Arc;
  node.cx = centreX, node.cy = centreY;
  node.turn = turn;
  node.length = radius * sweep;
  node.station = last.station + node.length;
  m_nodes.push_back(node);
  return Status::Ok;
}

Status Chain::FormSpiral(int turn, double piX, double piY, double startRadius, double endRadius, double length) {
  if (m_nodes.size() < 2 || m_nodes.back().arriving != Segment::Line || (turn != 1 && turn != -1)) return Status::Invalid;
  // Equal radii are refused, including 0 and 0, because the curvature would not change along the
  // segment.
  if (!std::isfinite(startRadius) || !std::isfinite(endRadius) || startRadius < 0 || endRadius < 0 ||
      startRadius == endRadius || !std::isfinite(length) || !(length > 0) || !std::isfinite(piX) || !std::isfinite(piY))
    return Status::Invalid;
  // This reference stays valid while the last node is replaced below, as assigning to an element
  // doesn't reallocate the vector.
  const Node& start = m_nodes[m_nodes.size() - 2];
  if (!(std::hypot(piX - start.x, piY - start.y) > kJoin)) return Status::Invalid;
  // Starting from the existing last node keeps its position, elevation, key, flags and label; only
  // the segment that reaches it changes.
  Node spiral = m_nodes.back();
  spiral.arriving = Segment::Spiral;
  spiral.turn = turn;
  // The arguments are swapped against the usual atan2(y, x) to measure clockwise from north: an
  // intersection point due east gives 90.
  spiral.azimuth = std::atan2(piX - start.x, piY - start.y) * 180.0 / kPi;
  spiral.k1 = startRadius == 0 ? 0 : 1 / startRadius;
  spiral.k2 = endRadius == 0 ? 0 : 1 / endRadius;
  spiral.length = length;
  spiral.station = start.station + length;
  // OnSegment reads the member nodes, so the spiral has to be in place before its end can be
  // computed. The saved line goes back if the computed end misses the node.
  const Node saved = m_nodes.back();
  m_nodes.back() = spiral;
  const Place end = OnSegment(m_nodes.size() - 1, length);
  if (!(std::hypot(end.x - spiral.x, end.y - spiral.y) <= kJoin)) {
    m_nodes.back() = saved;
    return Status::Invalid;
  }
  return Status::Ok;
}

Status Chain::InsertAfter(std::size_t after, double x, double y, std::string label, int flags) {
  if (after >= m_nodes.size() || !std::isfinite(x) || !std::isfinite(y) || x == kNull || y == kNull) return Status::Invalid;
  if (Status s = Room(1); s != Status::Ok) return s;
  // The new list is built aside and moved in at the end; the nodes up to and including `after` are
  // copied unchanged.
  std::vector<Node> nodes(m_nodes.begin(), m_nodes.begin() + after + 1);
  Node node;
  node.x = x, node.y = y;
  node.key = m_nextKey++;
  node.flags = flags;
  node.label = std::move(label);
  node.arriving = Segment::Line;
  node.length = std::hypot(x - nodes.back().x, y - nodes.back().y);
  node.station = nodes.back().station + node.length;
  nodes.push_back(node);
  // Each later station is summed again from the lengths. With (0, 0), (10, 0), (20, 0) and (5, 12)
  // inserted after the first, the stations become 0, 13, 26 and 36.
  for (std::size_t i = after + 1; i < m_nodes.size(); ++i) {
    Node next = m_nodes[i];
    // An arc or spiral here was laid out from its old start node, so it can't survive a new one.
    // Segments further on keep both their ends and so their shape.
    if (i == after + 1) {  // reached from the new node by a line now
      next.arriving = Segment::Line;
      next.length = std::hypot(next.x - node.x, next.y - node.y);
    }
    next.station = nodes.back().station + next.length;
    nodes.push_back(next);
  }
  m_nodes = std::move(nodes);
  return Status::Ok;
}

Status Chain::DeleteNode(std::size_t index) {
  // The first node carries the start station and has no arriving segment, so it can't be dropped.
  if (index == 0 || index >= m_nodes.size()) return Status::Invalid;
  m_nodes.erase(m_nodes.begin() + index);
  // After the erase, `index` names the node that followed the deleted one. If the last node was
  // deleted the loop doesn't run.
  for (std::size_t i = index; i < m_nodes.size(); ++i) {
    Node& n = m_nodes[i];
    if (i == index) {
      n.arriving = Segment::Line;
      n.length = std::hypot(n.x - m_nodes[i - 1].x, n.y - m_nodes[i - 1].y);
    }
    n.station = m_nodes[i - 1].station + n.length;
  }
  return Status::Ok;
}

// A linear search; if restored nodes share a key, the first of them is found.
std::optional<std::size_t> Chain::NodeOfKey(int key) const {
  for (std::size_t i = 0; i < m_nodes.size(); ++i)
    if (m_nodes[i].key == key) return i;
  return std::nullopt;
}

Status Chain::Restore(std::vector<Node> nodes, double startStation) {
  if (!std::isfinite(startStation)) return Status::Invalid;
  if (nodes.size() > static_cast<std::size_t>(std::max(0, m_nodeLimit))) return Status::Limit;
  // A missing elevation passes because kNull is finite, while the same value in x or y is refused.
  auto finite = [](const Node& n) {
    for (double v : {n.x, n.y, n.station, n.cx, n.cy, n.azimuth, n.k1, n.k2, n.length})
      if (!std::isfinite(v)) return false;
    return std::isfinite(n.z) && n.x != kNull && n.y != kNull;
  };
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Node& b = nodes[i];
    if (!finite(b)) return Status::Invalid;
    if (i == 0) {
      if (b.arriving != Segment::Start || !(std::fabs(b.station - startStation) <= kJoin)) return Status::Invalid;
      continue;
    }
    const Node& a = nodes[i - 1];
    // Stations need only not fall. They are not compared with the summed lengths, as linearised
    // chains differ there.
    if (!(b.length >= 0) || !(b.station >= a.station)) return Status::Invalid;
    switch (b.arriving) {
      case Segment::Line:
        if (!(std::fabs(std::hypot(b.x - a.x, b.y - a.y) - b.length) <= kJoin)) return Status::Invalid;
        break;
      case Segment::Arc: {
        const double radius = std::hypot(a.x - b.cx, a.y - b.cy);
        if ((b.turn != 1 && b.turn != -1) || !(radius > kJoin) || !(b.length > 0) ||
            !(std::fabs(std::hypot(b.x - b.cx, b.y - b.cy) - radius) <= kJoin) || !(b.length <= 2 * kPi * radius + kJoin))
          return Status::Invalid;
        break;
      }
      case Segment::Spiral:
        if ((b.turn != 1 && b.turn != -1) || b.k1 < 0 || b.k2 < 0 || !(b.length > 0) ||
            !(b.length * std::max(b.k1, b.k2) <= 1000))
          return Status::Invalid;
        break;
      default:
        return Status::Invalid;
    }
  }
  // From here on the object is changed, because checking a spiral's end goes through OnSegment and
  // that reads the members. Nodes, start station and key counter must all be put back together on
  // failure.
  const std::vector<Node> saved = std::move(m_nodes);
  const double savedStart = m_startStation;
  const int savedKey = m_nextKey;
  m_nodes = std::move(nodes);
  m_startStation = startStation;
  m_nextKey = 1;
  // The counter ends one above the highest key, so later nodes don't repeat a restored one: keys
  // 3, 7, 5 give 8.
  for (const Node& n : m_nodes) m_nextKey = std::max(m_nextKey, n.key + 1);
  for (std::size_t i = 1; i < m_nodes.size(); ++i) {
    if (m_nodes[i].arriving != Segment::Spiral) continue;
    const Place end = OnSegment(i, m_nodes[i].length);
    if (!(std::hypot(end.x - m_nodes[i].x, end.y - m_nodes[i].y) <= kJoin)) {
      m_nodes = saved;
      m_startStation = savedStart;
      m_nextKey = savedKey;
      return Status::Invalid;
    }
  }
  return Status::Ok;
}

// Needs i from 1 to the last index. `s` is not clamped, so callers keep it between 0 and the
// segment's length.
Place Chain::OnSegment(std::size_t i, double s) const {
  const Node& a = m_nodes[i - 1];
  const Node& b = m_nodes[i];
  Place place;
  switch (b.arriving) {
    case Segment::Start:
      place = {b.x, b.y, 0, 0, 0};
      break;
    case Segment::Line: {
      // A line of no length yields its start point and a zero tangent instead of dividing by zero.
      const double t = b.length > 0 ? s / b.length : 0;
      place.x = a.x + t * (b.x - a.x);
      place.y = a.y + t * (b.y - a.y);
      if (b.length > 0) place.dx = (b.x - a.x) / b.length, place.dy = (b.y - a.y) / b.length;
      break;
    }
    case Segment::Arc: {
      const double radius = std::hypot(a.x - b.cx, a.y - b.cy);
      // Clockwise travel lowers the angle. Around (0, 0) from (0, 10) with turn +1, s = 5 pi
      // brings the angle from pi/2 to 0: the place is (10, 0) and the tangent (0, -1), heading
      // south.
      const double angle = std::atan2(a.y - b.cy, a.x - b.cx) - b.turn * s / radius;
      place.x = b.cx + radius * std::cos(angle);
      place.y = b.cy + radius * std::sin(angle);
      place.dx = b.turn * std::sin(angle);
      place.dy = -b.turn * std::cos(angle);
      place.curvature = b.turn / radius;
      break;
    }
    case Segment::Spiral: {
      // The result is in the spiral's own frame: x along the start tangent, y toward the turn,
      // heading measured from that tangent. The lines below rotate it into east and north.
      const ternix::SpiralPoint local = ternix::SpiralLocal(b.k1, b.k2, b.length, s);
      const double alpha = Radians(b.azimuth);
      const double fx = std::sin(alpha), fy = std::cos(alpha);             // forward
      // For azimuth 90 forward is (1, 0), and this gives (0, -1) for a clockwise turn, which is
      // south.
      const double sx = b.turn * std::cos(alpha), sy = -b.turn * std::sin(alpha);  // toward the turn
      place.x = a.x + local.x * fx + local.y * sx;
      place.y = a.y + local.x * fy + local.y * sy;
      place.dx = std::cos(local.heading) * fx + std::sin(local.heading) * sx;
      place.dy = std::cos(local.heading) * fy + std::sin(local.heading) * sy;
      place.curvature = b.turn * (b.k1 + (b.k2 - b.k1) * s / b.length);
      break;
    }
  }
  return place;
}

Place Chain::At(double along) const {
  if (m_nodes.empty()) return {};
  if (m_nodes.size() == 1) return {m_nodes[0].x, m_nodes[0].y, 0, 0, 0};
  // Positions outside the chain are not refused: the clamp below brings them to its start or end.
  const double station = m_startStation + along;
  // The first segment whose end station is not below the station, skipping empty ones.
  auto it = std::lower_bound(m_nodes.begin() + 1, m_nodes.end(), station,
                             [](const Node& node, double value) { return node.station < value; });
  // Past the last station the last segment is used. The loops that follow step over segments of no
  // length, forward first and then back, because such a segment has no direction to report.
  std::size_t i = it == m_nodes.end() ? m_nodes.size() - 1 : static_cast<std::size_t>(it - m_nodes.begin());
  while (i + 1 < m_nodes.size() && m_nodes[i].length == 0) ++i;
  while (i > 1 && m_nodes[i].length == 0) --i;
  const double span = m_nodes[i].station - m_nodes[i - 1].station;
  double s = std::clamp(station - m_nodes[i - 1].station, 0.0, std::max(span, 0.0));
  // If a quarter arc of radius 100 became a single chord, its stations span 157.08 but its length
  // is 141.42; halfway, 78.54 is scaled to 70.71, the middle of the chord.
  if (span > 0) s *= m_nodes[i].length / span;  // chords of a linearised curve keep the curve's stations
  return OnSegment(i, s);
}

double Chain::SegmentZ(std::size_t i, double s) const {
  const double za = m_nodes[i - 1].z, zb = m_nodes[i].z;
  // Elevation is interpolated only between two known values; kNull must not enter the arithmetic.
  if (za == kNull || zb == kNull) return kNull;
  const double length = m_nodes[i].length;
  return length > 0 ? za + (zb - za) * s / length : zb;
}

bool Chain::IsClosed() const {
  return m_nodes.size() >= 3 && std::hypot(m_nodes.front().x - m_nodes.back().x, m_nodes.front().y - m_nodes.back().y) <= kJoin;
}

int Chain::Locate(double x, double y) const {
  if (!IsClosed()) return kOutside;
  // The tolerance grows with the coordinates, as the spacing of doubles does: at 500,000 it is
  // 0.0005.
  const double near = 1e-9 * std::max({1.0, std::fabs(x), std::fabs(y)});
  // The winding number of the chords around the point, counted where they cross the horizontal
  // through it (up with the point on their left +1, down with it on their right -1): the turning
  // of the chords over 2 pi, for a point off the outline, without an angle per chord.
  int winding = 0;
  bool on = false;
  // The side is wanted only of a chord that crosses the horizontal.
  auto chord = [&](double ax, double ay, double bx, double by) {
    const auto side = [&] { return (bx - ax) * (y - ay) - (x - ax) * (by - ay); };
    // One end counts as at or below and the other as strictly above, so an outline passing through
    // the horizontal at a vertex is counted once, not twice.
    if (ay <= y) {
      if (by > y && side() > 0) ++winding;
    } else if (by <= y && side() < 0) {
      --winding;
    }
  };
  auto line = [&](double ax, double ay, double bx, double by) {
    // Only a point within the segment's box widened by the tolerance can lie on it.
    if (x >= std::min(ax, bx) - near && x <= std::max(ax, bx) + near && y >= std::min(ay, by) - near &&
        y <= std::max(ay, by) + near && DistanceToLine(x, y, ax, ay, bx, by) <= near)
      on = true;
    chord(ax, ay, bx, by);
  };
  for (std::size_t i = 1; i < m_nodes.size() && !on; ++i) {
    const Node& a = m_nodes[i - 1];
    const Node& b = m_nodes[i];
    if (b.arriving == Segment::Line) {
      line(a.x, a.y, b.x, b.y);
    } else if (b.arriving == Segment::Arc) {
      const double radius = std::hypot(a.x - b.cx, a.y - b.cy);
      const double from = std::atan2(a.y - b.cy, a.x - b.cx);
      const double sweep = b.length / radius;
      const double fromCentre = std::hypot(x - b.cx, y - b.cy);
      // If the point's direction falls within the sweep, the nearest place on the arc lies in that
      // direction; otherwise it is one of the two ends.
      const double within = Sweep(from, std::atan2(y - b.cy, x - b.cx), b.turn);
      const double distance = within <= sweep ? std::fabs(fromCentre - radius)
                                              : std::min(std::hypot(x - a.x, y - a.y), std::hypot(x - b.x, y - b.y));
      if (distance <= near) on = true;
      // Only the crossing is counted here, not the distance, since the chord of an arc is not part
      // of the outline.
      chord(a.x, a.y, b.x, b.y);
      // Between the chord and the arc the arc winds once more around the point, in its own sense.
      const Place middle = OnSegment(i, b.length / 2);
      const double chordX = b.x - a.x, chordY = b.y - a.y;
      const double pointSide = chordX * (y - a.y) - chordY * (x - a.x);
      const double arcSide = chordX * (middle.y - a.y) - chordY * (middle.x - a.x);
      // Two counter-clockwise half circles around (0, 0) with radius 1 have chords that cancel
      // out. For (0, 0.5) only the upper arc lies on the point's side, so the winding becomes 1
      // and the point is inside.
      if (fromCentre < radius && pointSide * arcSide > 0) winding += b.turn > 0 ? -1 : 1;
    } else if (b.arriving == Segment::Spiral) {
      const int n = ChordsFor(b.length, std::max(b.k1, b.k2), kSpiralFollow, kMostFollowChords, false);
      double px = a.x, py = a.y;
      for (int j = 1; j <= n && !on; ++j) {
        // The last chord ends on the stored node, not on the computed end, so no gap opens before
        // the next segment.
        const Place p = j == n ? Place{b.x, b.y} : OnSegment(i, b.length * j / n);
        line(px, py, p.x, p.y);
        px = p.x, py = p.y;
      }
    }
  }
  if (on) return kOnOutline;
  return winding != 0 ? kInside : kOutside;
}

std::vector<std::array<double, 2>> Chain::Follow(std::size_t i) const {
  const Node& a = m_nodes[i - 1];
  const Node& b = m_nodes[i];
  int n = 1;
  if (b.arriving == Segment::Arc) {
    n = ChordsFor(b.length, b.length / std::hypot(a.x - b.cx, a.y - b.cy), kSpiralFollow, kMostFollowChords, true);
  } else if (b.arriving == Segment::Spiral) {
    n = ChordsFor(b.length, std::max(b.k1, b.k2), kSpiralFollow, kMostFollowChords, false);
  }
  // Both ends come from the nodes themselves, so the points of neighbouring segments meet exactly.
  std::vector<std::array<double, 2>> points{{a.x, a.y}};
  for (int j = 1; j < n; ++j) {
    const Place p = OnSegment(i, b.length * j / n);
    points.push_back({p.x, p.y});
  }
  points.push_back({b.x, b.y});
  return points;
}

Box Chain::Extents() const {
  if (m_nodes.empty()) return {};
  // The box starts at the first node, not at zeros, which would wrongly pull the origin into it.
  Box box{m_nodes[0].x, m_nodes[0].y, m_nodes[0].x, m_nodes[0].y};
  auto add = [&box](double x, double y) {
    box.minX = std::min(box.minX, x), box.maxX = std::max(box.maxX, x);
    box.minY = std::min(box.minY, y), box.maxY = std::max(box.maxY, y);
  };
  for (std::size_t i = 1; i < m_nodes.size(); ++i) {
    const Node& a = m_nodes[i - 1];
    const Node& b = m_nodes[i];
    add(b.x, b.y);
    if (b.arriving == Segment::Arc) {
      const double radius = std::hypot(a.x - b.cx, a.y - b.cy);
      const double from = std::atan2(a.y - b.cy, a.x - b.cx);
      for (int quarter = 0; quarter < 4; ++quarter) {
        const double angle = quarter * kPi / 2;
        // An arc reaches furthest east, north, west or south only at its ends or at these four
        // angles. Clockwise from north-west to north-east with radius 10, only north is passed, so
        // the top is 10 above the centre and not 7.07.
        if (Sweep(from, angle, b.turn) <= b.length / radius) add(b.cx + radius * std::cos(angle), b.cy + radius * std::sin(angle));
      }
    } else if (b.arriving == Segment::Spiral) {
      const int n = ChordsFor(b.length, std::max(b.k1, b.k2), kSpiralFollow, kMostFollowChords, false);
      for (int j = 1; j < n; ++j) {
        const Place p = OnSegment(i, b.length * j / n);
        add(p.x, p.y);
      }
    }
  }
  return box;
}

Status Chain::Linearize(double arcDeviation, double spiralDeviation, int maxChords) {
  if (!(arcDeviation > 0) || !(spiralDeviation > 0) || maxChords < 1) return Status::Invalid;
  // Keys are drawn from a copy of the counter, so a refusal leaves the real one untouched.
  int nextKey = m_nextKey;
  std::vector<Node> nodes;
  if (!m_nodes.empty()) nodes.push_back(m_nodes[0]);
  for (std::size_t i = 1; i < m_nodes.size(); ++i) {
    const Node& b = m_nodes[i];
    if (b.arriving == Segment::Line) {
      nodes.push_back(b);
      continue;
    }
    const int n = b.arriving == Segment::Arc
                      ? ChordsFor(b.length, b.length / std::hypot(m_nodes[i - 1].x - b.cx, m_nodes[i - 1].y - b.cy),
                                  arcDeviation, maxChords, true)
                      : ChordsFor(b.length, std::max(b.k1, b.k2), spiralDeviation, maxChords, false);
    // Checked before the chords are made, so a fine deviation can't first build a list far past
    // the limit. The check after the loop covers lines, which are added without one.
    if (nodes.size() + n > static_cast<std::size_t>(std::max(0, m_nodeLimit))) return Status::Limit;
    for (int j = 1; j <= n; ++j) {
      const double s = b.length * j / n;
      Node chord;
      // The last chord takes over the curve's end node with its key, flags and label, so NodeOfKey
      // still finds it.
      if (j == n) {
        chord.x = b.x, chord.y = b.y, chord.z = b.z;
        chord.key = b.key, chord.flags = b.flags, chord.label = b.label;
      } else {
        const Place p = OnSegment(i, s);
        chord.x = p.x, chord.y = p.y, chord.z = SegmentZ(i, s);
        chord.key = nextKey++;
      }
      chord.arriving = Segment::Line;
      // The station is measured along the curve but the length below along the chord; At() scales
      // between the two.
      chord.station = m_nodes[i - 1].station + s;
      chord.length = std::hypot(chord.x - nodes.back().x, chord.y - nodes.back().y);
      nodes.push_back(chord);
    }
  }
  if (nodes.size() > static_cast<std::size_t>(std::max(0, m_nodeLimit))) return Status::Limit;
  m_nodes = std::move(nodes);
  m_nextKey = nextKey;
  return Status::Ok;
}

// ---- handles ---------------------------------------------------------------------------------

namespace {

constexpr std::uint32_t kChainKind = 0x53520001;

// The map owns the chains, while the handle table holds plain pointers to them. The two must be
// changed together, under the mutex.
struct Chains {
  std::mutex mutex;
  std::unordered_map<std::uint32_t, std::unique_ptr<Chain>> owned;
};

// The local static is created once even if two threads arrive together, so both get the same
// mutex.
Chains& TheChains() {
  static Chains* chains = new Chains;  // never destroyed, as the handle table
  return *chains;
}

}  // namespace

// The mutex is released when the returned lock goes out of scope. It is not recursive: a thread
// that holds it must not call this again.
std::unique_lock<std::mutex> Lock() { return std::unique_lock(TheChains().mutex); }

int NewChain(std::unique_ptr<Chain> chain) {
  const std::uint32_t handle = ProcessHandleTable().Add(chain.get(), kChainKind);
  // Handle 0 means the table took no entry; the chain is then destroyed with the parameter and the
  // caller gets 0.
  if (handle != 0) TheChains().owned[handle] = std::move(chain);
  return static_cast<int>(handle);
}

Chain* FindChain(int handle) {
  // The cast relies on NewChain having stored a Chain pointer under this same kind.
  return static_cast<Chain*>(ProcessHandleTable().Get(static_cast<std::uint32_t>(handle), kChainKind));
}

bool DeleteChain(int handle) {
  const auto h = static_cast<std::uint32_t>(handle);
  // The table entry goes first, then the erase destroys the chain, so pointers obtained earlier
  // from FindChain are invalid afterwards.
  if (ProcessHandleTable().Remove(h, kChainKind) == nullptr) return false;
  TheChains().owned.erase(h);
  return true;
}

}  // namespace marvek::sarnic
