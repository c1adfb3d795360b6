#pragma once
// Road cross-sections as the road design models them: the abstract section that nodes and
// segments are placed in (its world placement), and the nodes and segments of a roadway's chain.
//
// Section positions: x the signed offset from the centre line (negative left, looking up-station),
// y the elevation, metres. World positions: east, north, elevation. Nodes and segments are
// reference counted; every look-up hands out a ZtRefPtr that holds its own reference.

#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/Location.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "common/values/RefCount.h"
#include "platform/core/CString.h"

// A node name with the work order's sub-grade when it is not 0: "-" (offset direction 1) or "+",
// then the absolute sub-grade in display length units with three decimals.
CString AppendSubgradeSuffix(const CString& name);

class CRoadwayXSection;

// A road's cross-section at a station (the engine's is built over the design-model engine).
class CRoadXSection : public CRoadCrossSection {
 public:
  // The world point of a section point; null when it cannot be placed.
  virtual void SectionToWorld(CLocation& out, const CLocation& section) const = 0;
  // Appends its roadways' cross-sections, left to right (none by default).
  virtual void CollectRoadways(ZtRefPtrArray<CRoadwayXSection>& out) const;
};

class CRoadXSectionNode : public ZtRefCount {
 public:
  // A node the program makes: an open end, no design node.
  CRoadXSectionNode(const CString& name, const CLocation& sectionPos, const CLocation& worldPos);
  CRoadXSectionNode(int nodeId, const CLocation& sectionPos, const CLocation& worldPos);
  CRoadXSectionNode(int nodeId, const CString& name, const CLocation& sectionPos, const CLocation& worldPos);
  explicit CRoadXSectionNode(const ZtRefPtr<CRoadXSectionNode>& source);

  // Same design node, the same position (within 0.0001), name and open end.
  bool IsEqual(const CRoadXSectionNode& other) const;
  // Closer than `tolerance` (strictly), the same name and open end; the design node is not compared.
  bool IsEqualWithin(const CRoadXSectionNode& other, double tolerance) const;
  bool IsSamePosition(const CRoadXSectionNode& other) const { return IsAtPosition(other.sectionPos); }
  bool IsAtPosition(const CLocation& position) const;
  bool IsValid() const;
  CString GetName() const { return name; }

  bool openEnd = false;
  CString name;
  int nodeId = -1;
  CLocation sectionPos, worldPos;
};
