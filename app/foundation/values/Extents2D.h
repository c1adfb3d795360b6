#pragma once
// A 2-D box (metres) that maps, designs and record lists use for their extents.

#include <cfloat>

struct CLocation;

// Four doubles in this order: top (largest y), bottom (smallest y), left (smallest x), right
// (largest x). The box is empty when bottom > top; the empty state has every side at the far
// end of the double range so that the first point added replaces every side.
class Extents2D {
 public:
  double top = -DBL_MAX;
  double bottom = DBL_MAX;
  double left = DBL_MAX;
  double right = -DBL_MAX;

  constexpr Extents2D() noexcept = default;

  void SetEmpty() noexcept;
  // Stores the four values in field order.
  void Set(double t, double b, double l, double r) noexcept;
  bool IsEmpty() const noexcept { return bottom > top; }

  // Grows the box to hold (x, y); a coordinate that is exactly the null value adds nothing.
  void AddPoint(double x, double y) noexcept;
  // Grows the box to hold `other`; an empty `other` changes nothing.
  void Include(const Extents2D& other) noexcept;
  // Widens each side by its extent times `factor`.
  void Inflate(double factor) noexcept;
  // Moves left/right out by dx and bottom/top out by dy.
  void Grow(double dx, double dy) noexcept;
  // Gives a one-point or flat box a size: a zero width grows by dx, a zero height by dy.
  void EnsureSize(double dx, double dy) noexcept;

  // Edges included; false for an empty box.
  bool Contains(double x, double y) const noexcept;
  bool ContainsPoint(const CLocation& p) const noexcept;
  bool ContainsWithTolerance(const CLocation& p, double tx, double ty) const noexcept;

  // Two empty boxes are equal; an empty and a non-empty box are not; else all four sides
  // equal exactly.
  bool operator==(const Extents2D& other) const noexcept;

  // Overlap test on the sides alone (emptiness is not tested).
  bool Intersects(const Extents2D& other) const noexcept;
  // True when this box lies within `outer` (edges included).
  bool IsInside(const Extents2D& outer) const noexcept;
};
