#include "outside/designengine/Alignments.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace marvek::designengine {

using sarnic::Chain;
using sarnic::Node;
using sarnic::Place;
using sarnic::Segment;

Result ChainOfRecord(const Context& c, int record, std::unique_ptr<Chain>& chain) {
  const Record* r = c.GetRecord(record);
  if (r == nullptr) return Result::NotFound;
  if (r->kind == RecordKind::Point) return Result::Argument;
  const LineData& line = *r->line;
  if (line.chain) {
    chain = std::make_unique<Chain>(*line.chain);
    return Result::Ok;
  }
  chain = std::make_unique<Chain>();
  chain->SetNodeLimit(c.GetLimits().third);
  if (r->kind == RecordKind::Set) {
    for (int member : line.members) {
      const Record* point = c.GetPoint(member);
      if (point == nullptr) return Result::NotFound;
      if (Result result = FromStatus(chain->AppendPoint(point->x, point->y, point->z)); result != Result::Ok) return result;
    }
    return Result::Ok;
  }
  const auto vertices = line.lineKind == LineKind::Vertical ? ProfilePoints(line) : line.vertices;
  for (const auto& vertex : vertices)
    if (Result result = FromStatus(chain->AppendPoint(vertex[0], vertex[1], kEngineNull)); result != Result::Ok)
      return result;
  chain->SetStartStation(line.lineKind == LineKind::Vertical ? line.vertices.front()[0] : line.header.start);
  return Result::Ok;
}

// ---- station zones ---------------------------------------------------------------------------

namespace {

// How far a station may lie outside its zone and still convert: the rounding of the shift.
double ZoneSlack(double station) { return 1e-9 * std::max(1.0, std::fabs(station)); }

// `value` + `shift`, nudged by a unit in the last place where that makes subtracting the shift
// give `value` back exactly.
double ShiftExactly(double value, double shift) {
  const double shifted = value + shift;
  if (!std::isfinite(shifted) || shifted - shift == value) return shifted;
  for (double candidate : {std::nextafter(shifted, -INFINITY), std::nextafter(shifted, INFINITY)})
    if (candidate - shift == value) return candidate;
  return shifted;
}

}  // namespace

bool StationZones::Valid(double start, const std::vector<StationEquation>& equations) {
  double length = start;
  for (std::size_t j = 0; j < equations.size(); ++j) {
    const StationEquation& e = equations[j];
    if (!IsSetValue(e.back) || !IsSetValue(e.ahead)) return false;
    const double at = j == 0 ? e.back : length + (e.back - equations[j - 1].ahead);
    if (j == 0 ? !(at >= start) : !(at > length)) return false;
    length = at;
  }
  return true;
}

StationZones::StationZones(const std::vector<StationEquation>& equations) : m_equations(equations) {
  double length = 0;
  for (std::size_t j = 0; j < equations.size(); ++j) {
    length = j == 0 ? equations[0].back : length + (equations[j].back - equations[j - 1].ahead);
    m_equationLengths.push_back(length);
  }
}

void StationZones::ToStation(double length, double& station, int& zone) const {
  // A length on an equation takes the zone ahead of it.
  const auto k = static_cast<std::size_t>(
      std::upper_bound(m_equationLengths.begin(), m_equationLengths.end(), length) - m_equationLengths.begin());
  zone = static_cast<int>(k) + 1;
  station = k == 0 ? length : ShiftExactly(length, m_equations[k - 1].ahead - m_equationLengths[k - 1]);
}

bool StationZones::ToLength(double station, int zone, double& length) const {
  if (zone < 1 || zone > Count() || std::isnan(station)) return false;
  const auto z = static_cast<std::size_t>(zone);
  if (z > 1 && station < m_equations[z - 2].ahead - ZoneSlack(station)) return false;
  if (z < static_cast<std::size_t>(Count()) && station > m_equations[z - 1].back + ZoneSlack(station)) return false;
  length = z == 1 ? station : station - (m_equations[z - 2].ahead - m_equationLengths[z - 2]);
  return true;
}

// ---- perpendicular feet ------------------------------------------------------------------------

namespace {

// Samples along a spiral for its box and for bracketing its feet: one per 0.05 rad of turning,
// at least 8.
int SpiralSamples(const Node& b) {
  const double turning = b.length * (b.k1 + b.k2) / 2;
  return std::clamp(static_cast<int>(std::ceil(turning / 0.05)), 8, 4096);
}

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

double BoxDistance(const sarnic::Box& box, double x, double y) {
  const double dx = std::max({box.minX - x, 0.0, x - box.maxX});
  const double dy = std::max({box.minY - y, 0.0, y - box.maxY});
  return std::hypot(dx, dy);
}

// How far the point lies ahead of the place along its tangent: positive while the foot is ahead.
double Ahead(const Place& p, double x, double y) { return (x - p.x) * p.dx + (y - p.y) * p.dy; }

}  // namespace

AlignmentGeometry::AlignmentGeometry(Chain polyline, const std::vector<StationEquation>& equations)
    : chain(std::move(polyline)), zones(equations) {
  const auto& nodes = chain.Nodes();
  samples.resize(nodes.size());
  nodeDirections.resize(nodes.size());
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    const Node& a = nodes[i - 1];
    const Node& b = nodes[i];
    const Place in = chain.OnSegment(i, 0), out = chain.OnSegment(i, b.length);
    nodeDirections[i - 1][0] += in.dx, nodeDirections[i - 1][1] += in.dy;
    nodeDirections[i][0] += out.dx, nodeDirections[i][1] += out.dy;
    if (b.arriving == Segment::Spiral) {
      const int n = SpiralSamples(b);
      for (int j = 0; j <= n; ++j) samples[i].push_back(chain.OnSegment(i, b.length * j / n));
    }
    sarnic::Box box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    if (b.arriving == Segment::Arc || b.arriving == Segment::Spiral) {
      const double curvature = b.arriving == Segment::Arc ? 1 / std::hypot(a.x - b.cx, a.y - b.cy) : std::max(b.k1, b.k2);
      const int n = b.arriving == Segment::Arc ? std::clamp(static_cast<int>(std::ceil(b.length * curvature / 0.05)), 8, 4096)
                                               : SpiralSamples(b);
      for (int j = 1; j < n; ++j) {
        const Place p = chain.OnSegment(i, b.length * j / n);
        box.minX = std::min(box.minX, p.x), box.maxX = std::max(box.maxX, p.x);
        box.minY = std::min(box.minY, p.y), box.maxY = std::max(box.maxY, p.y);
      }
      // The curve strays from its chords by at most their sagitta.
      const double step = b.length / n;
      const double margin = step * step * curvature / 8 + 1e-9;
      box.minX -= margin, box.minY -= margin, box.maxX += margin, box.maxY += margin;
    }
    boxes.push_back(box);
  }
}

std::optional<Foot> AlignmentGeometry::FootOf(double x, double y) const {
  const auto& nodes = chain.Nodes();
  if (nodes.size() < 2 || !(chain.Length() > 0)) return std::nullopt;
  const double start = chain.StartStation();
  struct Best {
    double distance = INFINITY, along = 0, offset = 0;
    bool valid = false;
  } best;
  auto offer = [&](double distance, double along, double tx, double ty, double px, double py, bool valid) {
    if (distance > best.distance || (distance == best.distance && along >= best.along)) return;
    const double side = Cross(tx, ty, x - px, y - py);
    best = {distance, along, side > 0 ? -distance : distance, valid};
  };
  // The nodes: inner ones are places of the alignment; its start and end only where the point lies
  // beyond them.
  const std::size_t last = nodes.size() - 1;
  const Place first{nodes[0].x, nodes[0].y, nodeDirections[0][0], nodeDirections[0][1]};
  const Place end{nodes[last].x, nodes[last].y, nodeDirections[last][0], nodeDirections[last][1]};
  for (std::size_t i = 0; i <= last; ++i) {
    const Node& n = nodes[i];
    const double distance = std::hypot(x - n.x, y - n.y);
    if (i == 0) {
      if (Ahead(first, x, y) < 0) offer(distance, 0, first.dx, first.dy, n.x, n.y, false);
    } else if (i == last) {
      if (Ahead(end, x, y) > 0) offer(distance, chain.Length(), end.dx, end.dy, n.x, n.y, false);
    } else {
      offer(distance, n.station - start, nodeDirections[i][0], nodeDirections[i][1], n.x, n.y, true);
    }
  }
  for (std::size_t i = 1; i <= last; ++i) {
    if (BoxDistance(boxes[i - 1], x, y) > best.distance) continue;
    const Node& a = nodes[i - 1];
    const Node& b = nodes[i];
    const double base = a.station - start;
    auto foot = [&](double s) {
      const Place p = chain.OnSegment(i, s);
      offer(std::hypot(x - p.x, y - p.y), base + s, p.dx, p.dy, p.x, p.y, true);
    };
    if (b.length <= 0) continue;
    if (b.arriving == Segment::Line) {
      const double ex = b.x - a.x, ey = b.y - a.y;
      const double t = ((x - a.x) * ex + (y - a.y) * ey) / (ex * ex + ey * ey);
      if (t >= 0 && t <= 1) foot(t * b.length);
    } else if (b.arriving == Segment::Arc) {
      const double radius = std::hypot(a.x - b.cx, a.y - b.cy);
      if (std::hypot(x - b.cx, y - b.cy) == 0) continue;
      double within = std::fmod(b.turn > 0 ? std::atan2(a.y - b.cy, a.x - b.cx) - std::atan2(y - b.cy, x - b.cx)
                                           : std::atan2(y - b.cy, x - b.cx) - std::atan2(a.y - b.cy, a.x - b.cx),
                                2 * M_PI);
      if (within < 0) within += 2 * M_PI;
      if (within * radius <= b.length) foot(within * radius);
    } else if (b.arriving == Segment::Spiral) {
      // The foot lies where the point stops being ahead: bracket each such change between samples
      // and close in on it by regula falsi (Illinois).
      const auto& places = samples[i];
      const auto n = places.size() - 1;
      double s0 = 0, g0 = Ahead(places[0], x, y);
      for (std::size_t j = 1; j <= n; ++j) {
        const double s1 = b.length * j / n, g1 = Ahead(places[j], x, y);
        if (g0 >= 0 && g1 < 0) {
          double lo = s0, hi = s1, glo = g0, ghi = g1;
          int side = 0;
          for (int k = 0; k < 100 && hi - lo > 1e-13 * std::max(1.0, b.length); ++k) {
            const double s = (lo * ghi - hi * glo) / (ghi - glo);
            const double g = Ahead(chain.OnSegment(i, s), x, y);
            if (g == 0) {
              lo = hi = s;
              break;
            }
            if (g > 0) {
              lo = s, glo = g;
              if (side == 1) ghi /= 2;
              side = 1;
            } else {
              hi = s, ghi = g;
              if (side == -1) glo /= 2;
              side = -1;
            }
          }
          foot((lo + hi) / 2);
        }
        s0 = s1, g0 = g1;
      }
    }
  }
  if (!best.valid) return std::nullopt;
  return Foot{best.along, best.offset, best.distance};
}

// ---- profiles ----------------------------------------------------------------------------------

std::optional<Grade> ProfileAt(const LineData& profile, double length) {
  const auto& v = profile.vertices;
  if (v.size() < 2 || !(length >= v.front()[0]) || !(length <= v.back()[0])) return std::nullopt;
  auto it = std::upper_bound(v.begin(), v.end(), length, [](double s, const auto& vertex) { return s < vertex[0]; });
  std::size_t i = std::min(static_cast<std::size_t>(it - v.begin()), v.size() - 1) - 1;
  auto tangentGrade = [&](std::size_t from) { return (v[from + 1][1] - v[from][1]) / (v[from + 1][0] - v[from][0]); };
  // A curve at either end of the stretch may reach over it.
  for (std::size_t k : {i, i + 1}) {
    const double half = FittedHalfLength(profile, k);
    if (half <= 0 || length < v[k][0] - half || length > v[k][0] + half) continue;
    const double g1 = tangentGrade(k - 1), g2 = tangentGrade(k);
    const double u = length - (v[k][0] - half);
    Grade grade;
    grade.elevation = v[k][1] - g1 * half + g1 * u + (g2 - g1) * u * u / (4 * half);
    grade.grade = g1 + (g2 - g1) * u / (2 * half);
    grade.from = length < v[k][0] ? k - 1 : k;
    return grade;
  }
  const double g = tangentGrade(i);
  return Grade{v[i][1] + g * (length - v[i][0]), g, i};
}

// ---- the context's alignments ------------------------------------------------------------------

Result Context::SetStationEquations(int index, std::vector<StationEquation> equations) {
  auto it = m_horizontal.find(index);
  if (it == m_horizontal.end()) return Result::NotFound;
  if (!StationZones::Valid(it->second.start, equations)) return Result::Argument;
  it->second.equations = std::move(equations);
  Changed();
  return Result::Ok;
}

Result Context::HorizontalGeometry(int index, std::shared_ptr<const AlignmentGeometry>& geometry) {
  auto it = m_horizontal.find(index);
  if (it == m_horizontal.end()) return Result::NotFound;
  StoredAlignment& a = it->second;
  if (!a.geometry || a.geometryRevision != m_revision) {
    std::unique_ptr<Chain> chain;
    if (Result r = ChainOfRecord(*this, a.record, chain); r != Result::Ok) return r;
    chain->SetStartStation(a.start);
    a.geometry = std::make_shared<AlignmentGeometry>(std::move(*chain), a.equations);
    a.geometryRevision = m_revision;
  }
  geometry = a.geometry;
  return Result::Ok;
}

}  // namespace marvek::designengine
