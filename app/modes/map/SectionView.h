#pragma once
// What the cross-section view shows: the line across the road along which the section is cut
// (`CSectionLine`), and the road's cross-section as the section view draws it
// (`CMapCrossSection`: segments of nodes at their section positions). The road design derives
// its cross-section from CMapCrossSection; tests hand the map a fake.
//
// Section coordinates: x is the signed distance along the section line from its origin (the
// offset, negative left of the centre line), y the elevation.

#include <vector>

#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/Location.h"
#include "common/values/RefCount.h"

class CSectionLine {
 public:
  CSectionLine() = default;
  // `direction`: the direction of positive offsets, radians counter-clockwise from +x (the map's
  // directions); `reversed` counts the distance the other way.
  CSectionLine(const CLocation& origin, double direction, bool reversed)
      : m_origin(origin), m_direction(direction), m_reversed(reversed) {}
  virtual ~CSectionLine() = default;

  // (distance along the line, elevation); null x and y when the line is not set or the point
  // has no x or y.
  virtual CLocation WorldToSection(const CLocation& world) const;
  // The world point of a section point; null x and y when the line is not set. z is the
  // section point's elevation.
  virtual CLocation SectionToWorld(const CLocation& section) const;
  // The origin has x and y and the direction is set.
  bool IsSet() const;

  const CLocation& GetOrigin() const { return m_origin; }
  double GetDirection() const { return m_direction; }
  bool IsReversed() const { return m_reversed; }

 private:
  CLocation m_origin{kNullValue, kNullValue, kNullValue};
  double m_direction = kNullValue;
  bool m_reversed = false;
};

// One node of a cross-section segment.
struct CSectionNode {
  CLocation section;  // (offset, elevation)
  CLocation world;    // the node's world position
  bool hidden = false;
};

// A road cross-section as the section view draws it. Node lists: selector 0 the sub-grade
// nodes, 1 the design nodes.
class CMapCrossSection : public ZtRefCount {
 public:
  virtual int GetSegmentCount() const = 0;
  virtual void GetNodes(int segment, int selector, std::vector<CSectionNode>& out) const = 0;
  // The nodes of every segment (the design nodes with `design`, else the sub-grade nodes).
  virtual void GetAllNodes(bool design, std::vector<CSectionNode>& out) const;
  // The section's extents in section coordinates (its top carries the centre-line marker).
  virtual Extents2D GetExtents() const = 0;
};
