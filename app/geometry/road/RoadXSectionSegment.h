#pragma once
// The segments of a road cross-section: road segments (the designed surface) and tie segments
// (the cut or fill slopes out to the ground), each a polyline of nodes left to right in the
// section plane, and the source-and-offset segments of sub-grade surfaces. A piece is the
// straight line between two consecutive nodes.

#include "app/geometry/road/RoadXSection.h"

inline constexpr int kRoadSegment = 0, kCutTie = 1, kFillTie = 2, kPlacedTie = 3;

class CRoadXSectionSegment : public ZtRefCount {
 public:
  CRoadXSectionSegment(int kind, bool isTie);
  CRoadXSectionSegment(const CString& name, int kind, bool isTie);
  // A deep copy: every node copied.
  explicit CRoadXSectionSegment(const ZtRefPtr<CRoadXSectionSegment>& source);

  virtual void Clear();
  virtual int GetTieForm() const { return -1; }

  void AddNode(const ZtRefPtr<CRoadXSectionNode>& node);
  // Before `index`, for 0 <= index < count only (not to append); false otherwise.
  bool InsertNode(const ZtRefPtr<CRoadXSectionNode>& node, int index);
  bool RemoveSecondNode();
  int GetNodeCount() const { return static_cast<int>(nodes.GetSize()); }
  ZtRefPtr<CRoadXSectionNode> GetNode(int i) const;
  virtual ZtRefPtr<CRoadXSectionNode> GetFirstNode() const;
  virtual ZtRefPtr<CRoadXSectionNode> GetLastNode() const;
  CString GetName() const { return name; }
  void Reverse();

  // Fits a segment stored in its hinge's frame (first node at offset 0) to the real hinge: every
  // node shifted; with `mirror` the offsets but the first are negated first and the order
  // reversed, so the nodes run left to right again. World positions follow through the section.
  void Place(const CRoadXSection& section, bool mirror, double offsetShift, double elevationShift);
  // Every node `distance` down (or up); world elevations with them; names with the sub-grade
  // suffix when asked.
  void OffsetVertical(bool down, bool appendSuffix, double distance);
  // The nodes offset square to their pieces through the engine (GM_OffsetSarnic), `positive` to
  // the right of travel along the nodes; a node whose offset the engine dropped goes. False (the
  // nodes unchanged) when the engine refuses.
  bool OffsetPerpendicular(bool positive, const CRoadXSection& section, bool appendSuffix, double distance);

  // The least distance from the point to the infinite lines of the pieces; DBL_MAX for fewer
  // than two nodes.
  double GetMinLineDistance(const CLocation& point) const;
  bool IntersectVertical(const CLocation& point, bool fromStart, CLocation& hit, double& slope) const;
  bool IntersectHorizontal(const CLocation& point, bool fromStart, CLocation& hit, double& slope) const;
  bool IntersectAlong(const CLocation& point, double angle, bool fromStart, CLocation& hit, double& slope) const;
  // The first piece, from the start or from the end, that the probe line meets: pieces end at
  // their nodes (a placed tie's pieces are infinite lines); an open end's piece reaches on beyond
  // it. `hit` null first; `slope` the piece's rise over run.
  bool IntersectLine(bool fromStart, const CLocation& lineStart, const CLocation& lineEnd, CLocation& hit,
                     double& slope) const;
  bool ContainsSamePosition(const CRoadXSectionNode& node) const;
  bool IsEqual(const CRoadXSectionSegment& other) const;
  bool IsEqualWithin(const CRoadXSectionSegment& other, double tolerance) const;
  // Without a tolerance: node positions compared as IsSamePosition does (within 0.0001).
  bool IsEqualWithin(const CRoadXSectionSegment& other) const;
  bool IsValid() const;
  bool HasCentreNode() const;
  // The grade met leaving node `index` in `direction` (-1 left, +1 right); null at the ends.
  double GetSlopeAtNode(int direction, int index) const;

  Extents2D extents;
  bool isTie = false;
  CString name;
  int kind = kRoadSegment;
  ZtRefPtrArray<CRoadXSectionNode> nodes;

 protected:
  void RebuildExtents();
  bool SameShape(const CRoadXSectionSegment& other) const;
};

class CRoadXSectionTieSegment : public CRoadXSectionSegment {
 public:
  explicit CRoadXSectionTieSegment(int kind);
  CRoadXSectionTieSegment(int kind, const CString& name, int form);
  // A deep copy of any segment's nodes; its form the source's.
  explicit CRoadXSectionTieSegment(const ZtRefPtr<CRoadXSectionSegment>& source);
  int GetTieForm() const override { return form; }
  // The slope of the piece at the open end; without one, of the first piece for form 2 and of the
  // one piece of a two-node tie of form 0; null otherwise.
  double GetTieSlope() const;

  int form = 0;
};

class CRoadXSectionOrigAndOffsetSegment : public CRoadXSectionSegment {
 public:
  CRoadXSectionOrigAndOffsetSegment(int kind, bool isTie, const CString& name);
  explicit CRoadXSectionOrigAndOffsetSegment(const ZtRefPtr<CRoadXSectionOrigAndOffsetSegment>& source);
  void Clear() override;
  // The nodes become the source nodes offset by `distance` (method 0 vertically, else square to
  // the pieces; positive above the source); the source nodes are kept from the first offset on,
  // so offsets do not add up.
  void ApplyOffset(int method, double distance, const CRoadXSection& section);
  ZtRefPtr<CRoadXSectionNode> GetSourceNode(int i) const;
  ZtRefPtr<CRoadXSectionNode> GetFirstNode() const override;
  ZtRefPtr<CRoadXSectionNode> GetLastNode() const override;

  int offsetMethod = 0;
  double offsetDistance = 0.0;
  ZtRefPtrArray<CRoadXSectionNode> sourceNodes;
};
