/*
 * Converts points between world coordinates and offsets along a line through an origin, keeping
 * elevation unchanged. Set must supply a valid x, y and direction before either conversion
 * succeeds. Going in, the point is dropped perpendicularly onto the line and its distance signed;
 * going out, the signed offset is walked from the origin.
 */
#include "app/geometry/road/SectionLine.h"

#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/PlaneGeometry.h"

namespace {
const CLocation kNoPoint(kNullValue, kNullValue, kNullValue);
}  // namespace

void CSectionLine::Set(double direction, bool reversed, const CLocation& origin) {
  m_originX = origin.x;
  m_originY = origin.y;
  m_originZ = origin.z;
  m_direction = direction;
  m_reversed = reversed;
}

bool CSectionLine::IsSet() const {
  return IsValidValue(m_originX) && IsValidValue(m_originY) && IsValidValue(m_direction);
}

bool CSectionLine::DirectionsAgree(double first, double second) {
  // Angles just either side of 0, such as 1e-6 and -1e-6, reduce to opposite ends of [0, 2pi) and
  // would otherwise differ by almost 2pi.
  if (std::fabs(first) < kOneArcSecond && std::fabs(second) < kOneArcSecond) return true;
  const double a = NormalizeAngle(first), b = NormalizeAngle(second);
  return a == b || std::fabs(a - b) < kOneArcSecond;
}

bool CSectionLine::WorldToSection(const CLocation& world, CLocation& out) const {
  // Nulled before world is read, so the two must not be the same object.
  out = kNoPoint;
  if (!IsSet() || !world.IsValid3D()) return false;
  const CLocation origin(m_originX, m_originY);
  CLocation foot;
  if (!PerpendicularFoot(origin, m_direction, world, foot)) return false;
  double angle = kNullValue;
  const double distance = Inverse2D(foot, origin, angle);
  // A foot on the origin has no direction: its distance is 0 either way.
  const bool along = !IsValidValue(angle) || DirectionsAgree(m_direction, angle);
  out = CLocation(along != m_reversed ? distance : -distance, world.z, world.z);
  return true;
}

bool CSectionLine::SectionToWorld(const CLocation& section, CLocation& out) const {
  out = kNoPoint;
  if (!IsSet() || !IsValidValue(section.x) || !IsValidValue(section.y)) return false;
  const double offset = m_reversed ? -section.x : section.x;
  out = PolarPoint(m_direction, offset, CLocation(m_originX, m_originY));
  out.z = section.y;
  return true;
}
