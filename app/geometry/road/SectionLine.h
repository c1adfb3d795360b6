#pragma once
// The vertical section through a road's cross-section (or a slope's hinge): an origin, the
// direction of positive offsets and whether offsets count the other way. World points become
// section points (offset along the line, elevation) and back. Metres; directions are math angles
// (radians counter-clockwise from grid east).

#include "app/foundation/values/Location.h"

class CSectionLine {
 public:
  // One arc-second (rad): directions closer than this count as the same.
  static constexpr double kOneArcSecond = 4.84813681109536e-6;

  CSectionLine() = default;
  void Set(double direction, bool reversed, const CLocation& origin);

  // out = (signed distance of the point's foot from the origin, elevation, elevation): positive
  // in the line's direction (against it when reversed). False, out all null, when the origin or
  // the direction is not set, the point lacks x, y or z, or no foot can be formed.
  bool WorldToSection(const CLocation& world, CLocation& out) const;
  // The point at offset section.x (negated when reversed) from the origin in the line's
  // direction, z := section.y. False, out all null, when the line is not set or section.x or
  // section.y is not valid.
  bool SectionToWorld(const CLocation& section, CLocation& out) const;
  // The origin has x and y and the direction is set.
  bool IsSet() const;
  // Two math angles agree: both within one arc-second of 0, or, reduced into [0, 2pi), equal or
  // closer than one arc-second.
  static bool DirectionsAgree(double first, double second);

  CLocation GetOrigin() const { return CLocation(m_originX, m_originY, m_originZ); }
  double GetDirection() const { return m_direction; }
  bool IsReversed() const { return m_reversed; }

 private:
  double m_originX = kNullValue;
  double m_originY = kNullValue;
  double m_originZ = kNullValue;
  double m_direction = kNullValue;
  bool m_reversed = false;
};
