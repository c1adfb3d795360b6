#pragma once
// What a drawing entity asks of the map view it may be drawn in. The map's world-to-screen
// transform implements it; tests use a plain rectangle.
class Extents2D;
struct CLocation;

class CDxfViewQuery {
 public:
  virtual ~CDxfViewQuery() = default;
  // True when the box overlaps the visible part of the map.
  virtual bool IsBoxInView(const Extents2D& box) const = 0;
  // True when the point lies in the view widened by `margin` times its width and height.
  virtual bool IsPointInView(const CLocation& point, double margin) const = 0;
};
