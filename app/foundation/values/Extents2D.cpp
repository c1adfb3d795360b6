#include "app/foundation/values/Extents2D.h"

#include <algorithm>
#include <cmath>

#include "app/foundation/values/Location.h"

void Extents2D::SetEmpty() noexcept { *this = Extents2D(); }

void Extents2D::Set(double t, double b, double l, double r) noexcept {
  top = t;
  bottom = b;
  left = l;
  right = r;
}

void Extents2D::AddPoint(double x, double y) noexcept {
  if (IsNullValue(x) || IsNullValue(y)) return;
  if (IsEmpty()) {
    Set(y, y, x, x);
    return;
  }
  top = std::max(top, y);
  bottom = std::min(bottom, y);
  left = std::min(left, x);
  right = std::max(right, x);
}

void Extents2D::Include(const Extents2D& other) noexcept {
  if (other.IsEmpty()) return;
  if (IsEmpty()) {
    *this = other;
    return;
  }
  top = std::max(top, other.top);
  bottom = std::min(bottom, other.bottom);
  left = std::min(left, other.left);
  right = std::max(right, other.right);
}

void Extents2D::Inflate(double factor) noexcept {
  const double e = std::fabs(right - left) * factor;
  left -= e;
  right += e;
  const double f = std::fabs(top - bottom) * factor;
  bottom -= f;
  top += f;
}

void Extents2D::Grow(double dx, double dy) noexcept {
  left -= dx;
  right += dx;
  bottom -= dy;
  top += dy;
}

void Extents2D::EnsureSize(double dx, double dy) noexcept {
  if (right == left) {
    left -= dx;
    right += dx;
  }
  if (bottom == top) {
    bottom -= dy;
    top += dy;
  }
}

bool Extents2D::Contains(double x, double y) const noexcept {
  if (IsEmpty()) return false;
  return left <= x && x <= right && bottom <= y && y <= top;
}

bool Extents2D::ContainsPoint(const CLocation& p) const noexcept { return Contains(p.x, p.y); }

bool Extents2D::ContainsWithTolerance(const CLocation& p, double tx, double ty) const noexcept {
  if (IsEmpty()) return false;
  return left - tx <= p.x && p.x <= right + tx && bottom - ty <= p.y && p.y <= top + ty;
}

bool Extents2D::operator==(const Extents2D& other) const noexcept {
  if (IsEmpty() || other.IsEmpty()) return IsEmpty() == other.IsEmpty();
  return top == other.top && bottom == other.bottom && left == other.left && right == other.right;
}

bool Extents2D::Intersects(const Extents2D& other) const noexcept {
  return !(other.left > right || other.right < left || other.bottom > top || other.top < bottom);
}

bool Extents2D::IsInside(const Extents2D& outer) const noexcept {
  return outer.left <= left && outer.right >= right && outer.top >= top && outer.bottom <= bottom;
}
