/*
 * Adds constructors, arithmetic and comparisons to the plain POINT, SIZE and RECT structures, from
 * which the classes derive without adding data. A rectangle includes its left and top edges and
 * excludes right and bottom, so its width is simply right - left. Edges are stored as given: a
 * rectangle may be inverted until NormalizeRect is called, and it then counts as empty. Sums and
 * differences are plain int arithmetic with no overflow check.
 */
#pragma once
// CPoint, CSize and CRect: the geometry value classes over POINT, SIZE and RECT.

#include <algorithm>

#include "platform/ui/WinDef.h"

inline namespace marvek_platform {

class CSize : public SIZE {
 public:
  CSize() noexcept : SIZE{0, 0} {}
  CSize(int x, int y) noexcept : SIZE{x, y} {}
  CSize(SIZE s) noexcept : SIZE(s) {}
  bool operator==(const SIZE& o) const noexcept { return cx == o.cx && cy == o.cy; }
  bool operator!=(const SIZE& o) const noexcept { return !(*this == o); }
  CSize operator+(SIZE o) const noexcept { return CSize(cx + o.cx, cy + o.cy); }
  CSize operator-(SIZE o) const noexcept { return CSize(cx - o.cx, cy - o.cy); }
};

class CPoint : public POINT {
 public:
  CPoint() noexcept : POINT{0, 0} {}
  CPoint(int x0, int y0) noexcept : POINT{x0, y0} {}
  CPoint(POINT p) noexcept : POINT(p) {}
  // Explicit, so that an integer does not turn into a point unnoticed.
  explicit CPoint(LPARAM lp) noexcept : POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)} {}
  void Offset(int dx, int dy) noexcept { x += dx, y += dy; }
  void SetPoint(int x0, int y0) noexcept { x = x0, y = y0; }
  bool operator==(const POINT& o) const noexcept { return x == o.x && y == o.y; }
  bool operator!=(const POINT& o) const noexcept { return !(*this == o); }
  CPoint operator+(SIZE s) const noexcept { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator+(POINT p) const noexcept { return CPoint(x + p.x, y + p.y); }
  CPoint operator-(SIZE s) const noexcept { return CPoint(x - s.cx, y - s.cy); }
  // The distance between two points is a size, while a point minus a size is again a point.
  CSize operator-(POINT p) const noexcept { return CSize(x - p.x, y - p.y); }
  CPoint operator-() const noexcept { return CPoint(-x, -y); }
  CPoint& operator+=(SIZE s) noexcept { return x += s.cx, y += s.cy, *this; }
  CPoint& operator-=(SIZE s) noexcept { return x -= s.cx, y -= s.cy, *this; }
  CPoint& operator+=(POINT p) noexcept { return x += p.x, y += p.y, *this; }
  CPoint& operator-=(POINT p) noexcept { return x -= p.x, y -= p.y, *this; }
};

class CRect : public RECT {
 public:
  CRect() noexcept : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) noexcept : RECT{l, t, r, b} {}
  CRect(const RECT& r) noexcept : RECT(r) {}
  // Null gives the zero rectangle, which lets UnionRect take a null argument as an empty one.
  CRect(const RECT* r) noexcept : RECT(r ? *r : RECT{0, 0, 0, 0}) {}
  // Point (10, 20) with size (30, 40) gives the edges 10, 20, 40, 60.
  CRect(POINT p, SIZE s) noexcept : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
  CRect(POINT tl, POINT br) noexcept : RECT{tl.x, tl.y, br.x, br.y} {}

  int Width() const noexcept { return right - left; }
  int Height() const noexcept { return bottom - top; }
  CSize Size() const noexcept { return CSize(Width(), Height()); }
  CPoint TopLeft() const noexcept { return CPoint(left, top); }
  CPoint BottomRight() const noexcept { return CPoint(right, bottom); }
  // Division truncates toward zero: edges 0 and 5 give 2, but -5 and 0 give -2, so the midpoint of
  // an odd width can shift by one when the rectangle moves across zero.
  CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // Empty means no area, wherever the rectangle lies; IsRectNull asks for four zeros. Edges 10,
  // 10, 10, 20 are empty but not null.
  bool IsRectEmpty() const noexcept { return left >= right || top >= bottom; }
  bool IsRectNull() const noexcept { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // A rectangle 0, 0, 10, 10 holds (9, 9) but not (10, 10), so adjoining rectangles share no
  // point. An inverted one holds none.
  bool PtInRect(POINT p) const noexcept { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) noexcept { left = l, top = t, right = r, bottom = b; }
  void SetRectEmpty() noexcept { SetRect(0, 0, 0, 0); }
  void OffsetRect(int dx, int dy) noexcept { left += dx, right += dx, top += dy, bottom += dy; }
  void OffsetRect(POINT p) noexcept { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) noexcept { OffsetRect(s.cx, s.cy); }
  // Moves the far edges by the same amount, so the size is kept: 10, 10, 30, 20 moved to (0, 0)
  // becomes 0, 0, 20, 10.
  void MoveToXY(int x, int y) noexcept { OffsetRect(x - left, y - top); }
  void MoveToX(int x) noexcept { OffsetRect(x - left, 0); }
  void MoveToY(int y) noexcept { OffsetRect(0, y - top); }
  // Each side moves outward, so the width grows by twice dx and the height by twice dy.
  void InflateRect(int dx, int dy) noexcept { left -= dx, right += dx, top -= dy, bottom += dy; }
  void InflateRect(int l, int t, int r, int b) noexcept { left -= l, top -= t, right += r, bottom += b; }
  // Not clamped: taking 6 off both sides of a width of 10 leaves -2, an inverted rectangle.
  void DeflateRect(int dx, int dy) noexcept { InflateRect(-dx, -dy); }
  void DeflateRect(int l, int t, int r, int b) noexcept { InflateRect(-l, -t, -r, -b); }
  void NormalizeRect() noexcept {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // Both return false and leave an empty rectangle when the result is empty.
  bool IntersectRect(const RECT* a, const RECT* b) noexcept {
    // The four values are computed before SetRect writes, so `a` or `b` may be this rectangle, as
    // in operator&=. Neither may be null. Rectangles that only touch, 0 to 10 and 10 to 20, meet
    // in zero width and count as empty.
    SetRect(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
            std::min(a->bottom, b->bottom));
    if (IsRectEmpty()) {
      SetRectEmpty();
      return false;
    }
    return true;
  }
  bool UnionRect(const RECT* a, const RECT* b) noexcept {
    // An empty side is ignored rather than joined: 5, 5, 10, 10 with 0, 0, 0, 0 stays 5, 5, 10, 10
    // instead of stretching to the origin. Past both tests neither pointer can be null, so reading
    // through them is valid.
    CRect ra(a), rb(b);
    if (ra.IsRectEmpty()) *this = rb;
    else if (rb.IsRectEmpty()) *this = ra;
    else SetRect(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right), std::max(a->bottom, b->bottom));
    return !IsRectEmpty();
  }
  bool EqualRect(const RECT* r) const noexcept { return *this == *r; }
  bool operator==(const RECT& r) const noexcept {
    return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
  }
  bool operator!=(const RECT& r) const noexcept { return !(*this == r); }
  CRect& operator+=(POINT p) noexcept { return OffsetRect(p), *this; }
  CRect& operator-=(POINT p) noexcept { return OffsetRect(-p.x, -p.y), *this; }
  CRect operator+(POINT p) const noexcept { CRect r(*this); r.OffsetRect(p); return r; }
  CRect operator-(POINT p) const noexcept { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
  CRect& operator&=(const RECT& r) noexcept { IntersectRect(this, &r); return *this; }
  CRect& operator|=(const RECT& r) noexcept { UnionRect(this, &r); return *this; }
  // Lets a CRect be passed where a RECT pointer is expected; the callee then works on this very
  // object.
  operator RECT*() noexcept { return this; }
  operator const RECT*() const noexcept { return this; }
};

}  // inline namespace marvek_platform
