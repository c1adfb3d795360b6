#pragma once
// What the cross-section view shows: the line across the road along which the section is cut
// (`CSectionLine`, app/geometry/road/SectionLine.h), and the road's cross-section as the section
// view draws it
// (`CMapCrossSection`: segments of nodes at their section positions). The road design derives
// its cross-section from CMapCrossSection; tests hand the map a fake.
//
// Section coordinates: x is the signed distance along the section line from its origin (the
// offset, negative left of the centre line), y the elevation.

#include <vector>

#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/Location.h"
#include "app/geometry/road/SectionLine.h"
#include "common/values/RefCount.h"

// One node of a cross-section segment.
struct CSectionNode {
  CLocation section;  // (offset, elevation)
  CLocation world;    // the node's world position
  bool hidden = false;
};

// A road cross-section as the section view draws it. Node lists: selector 0 the sub-grade
// nodes, 1 the design nodes. The count is a virtual base, shared with the road design's section.
class CMapCrossSection : public virtual ZtRefCount {
 public:
  virtual int GetSegmentCount() const = 0;
  virtual void GetNodes(int segment, int selector, std::vector<CSectionNode>& out) const = 0;
  // The nodes of every segment (the design nodes with `design`, else the sub-grade nodes).
  virtual void GetAllNodes(bool design, std::vector<CSectionNode>& out) const;
  // The section's extents in section coordinates (its top carries the centre-line marker).
  virtual Extents2D GetExtents() const = 0;
};
