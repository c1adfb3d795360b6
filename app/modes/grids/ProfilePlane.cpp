#include "app/modes/grids/ProfilePlane.h"

#include <cmath>

namespace {

bool TooShort(double d) noexcept { return d == 0.0 || d < kPlaneMinimumLength; }

}  // namespace

double DirectionSine(const CLocation& from, const CLocation& to) noexcept {
  const double d = Distance2D(from, to);
  return TooShort(d) ? 0.0 : (to.y - from.y) / d;
}

double DirectionCosine(const CLocation& from, const CLocation& to) noexcept {
  const double d = Distance2D(from, to);
  return TooShort(d) ? 1.0 : (to.x - from.x) / d;
}

bool CFSVProfilePlane::Define(const CLocation& a, const CLocation& b, const CLocation& c) noexcept {
  m_a = a;
  m_b = b;
  m_c = c;
  m_sine = 0.0;
  m_cosine = 1.0;
  m_defined = false;
  if (TooShort(Distance2D(a, b))) return false;
  m_sine = DirectionSine(a, b);
  m_cosine = DirectionCosine(a, b);
  const double acrossA = m_cosine * a.y - m_sine * a.x;
  const double acrossC = m_cosine * c.y - m_sine * c.x;
  if (acrossA < acrossC) {
    m_sine = -m_sine;
    m_cosine = -m_cosine;
  }
  m_defined = true;
  return true;
}

bool CFSVProfilePlane::WorldToPlane(const CLocation& world, CLocation& plane) const noexcept {
  if (!m_defined) return false;
  plane = CLocation(m_cosine * world.x + m_sine * world.y, world.z, m_cosine * world.y - m_sine * world.x);
  return true;
}

bool CFSVProfilePlane::PlaneToWorld(const CLocation& plane, CLocation& world) const noexcept {
  if (!m_defined) return false;
  const double along = plane.x;
  const double across = plane.z;
  world = CLocation(along * m_cosine - across * m_sine, across * m_cosine + along * m_sine, plane.y);
  return true;
}

double CFSVProfilePlane::GetAcrossOffset() const noexcept {
  return m_defined ? m_cosine * m_a.y - m_sine * m_a.x : kNullValue;
}

// The line meets the plane where its across value reaches the plane's: p + t (q - p) with t from
// the across values of p and q. (The crossing is also the point of the line nearest to its own
// projection into the plane; measured that way a line square to the plane in plan and level
// would project onto a single point and find no crossing, and a short line would fall below the
// tolerance of the squared lengths.)
bool CFSVProfilePlane::IntersectLine(const CLocation& p, const CLocation& q, CLocation& crossing) const noexcept {
  CLocation pp, qp;
  if (!WorldToPlane(p, pp) || !WorldToPlane(q, qp)) return false;
  const double span = qp.z - pp.z;
  if (span == 0.0 || std::fabs(span) < kPlaneMinimumLength) return false;
  const double t = (GetAcrossOffset() - pp.z) / span;
  crossing = AddLocations(p, ScaleLocation(SubtractLocations(q, p), t));
  return true;
}

void StationVProfilePlanes::AddEntry(const CLocation& pivot, ZtRefPtr<CFSVProfilePlane> plane, double rotationSine,
                                     double rotationCosine, double startStation, double endStation) {
  auto entry = std::make_unique<StationVProfilePlane>();
  entry->plane = std::move(plane);
  entry->pivot = pivot;
  entry->rotationSine = rotationSine;
  entry->rotationCosine = rotationCosine;
  entry->startStation = startStation;
  entry->endStation = endStation;
  m_entries.push_back(std::move(entry));
}

int StationVProfilePlanes::FindEntry(double station) const noexcept {
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i]->startStation <= station && station <= m_entries[i]->endStation) return static_cast<int>(i);
  }
  if (!m_entries.empty() && station >= m_entries.back()->endStation) return static_cast<int>(m_entries.size()) - 1;
  return -1;
}

ZtRefPtr<CFSVProfilePlane> StationVProfilePlanes::GetPlaneAt(double station) const {
  const int found = FindEntry(station);
  return found >= 0 ? m_entries[static_cast<std::size_t>(found)]->plane : m_base;
}

bool StationVProfilePlanes::PlaneToWorldAlongStations(double station, const CLocation& plane,
                                                      CLocation& world) const {
  if (!m_base || !m_base->PlaneToWorld(plane, world)) return false;
  const int found = FindEntry(station);
  for (int i = 0; i <= found; ++i) {
    const StationVProfilePlane& e = *m_entries[static_cast<std::size_t>(i)];
    const double dx = world.x - e.pivot.x;
    const double dy = world.y - e.pivot.y;
    world.x = e.pivot.x + dx * e.rotationCosine + dy * e.rotationSine;
    world.y = e.pivot.y + dy * e.rotationCosine - dx * e.rotationSine;
  }
  return true;
}
