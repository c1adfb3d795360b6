#pragma once
// One roadway's cross-section: the chain of its segments from the left edge to the right (road
// segments and placed ties, consecutive ones sharing their end node), the offset copies of its
// road segments (the sub-grade surface), and the tie alternatives its template offers each side
// (stored as right-side ties with the hinge at the origin). The effective chain is the offset one
// when there is one and the caller does not ask for the main chain. Sides: 0 left, 1 right.

#include "app/geometry/road/RoadXSectionSegment.h"

class CRoadwayXSection : public ZtRefCount {
 public:
  CRoadwayXSection(const CString& name, int roadwayIndex);

  // Appends a segment that continues the chain (its first node the last one's design node).
  bool AddSegment(const ZtRefPtr<CRoadXSectionSegment>& segment);
  void AddTieAlternative(const ZtRefPtr<CRoadXSectionTieSegment>& tie, int side);

  // 1 when a road segment comes before the tie in the chain, 0 when none does, -1 for a tie not in it.
  int GetTieSide(const ZtRefPtr<CRoadXSectionSegment>& tie) const;
  ZtRefPtr<CRoadXSectionTieSegment> FindTie(int side, int kind) const;
  void CollectCutOrFillTies(int side, ZtRefPtrArray<CRoadXSectionTieSegment>& out) const;
  ZtRefPtr<CRoadXSectionTieSegment> FindTieAlternative(int kind, int side) const;
  void GetLeftTieAlternatives(ZtRefPtrArray<CRoadXSectionTieSegment>& out) const;
  void GetRightTieAlternatives(ZtRefPtrArray<CRoadXSectionTieSegment>& out) const;
  // The section position of a side's hinge: of the tie of that name, or (no name) the outermost
  // tie's hinge or the road's edge; null without an answer.
  CLocation GetHingePoint(int side, const CString& tieName) const;

  void CollectSegments(ZtRefPtrArray<CRoadXSectionSegment>& out, bool skipTies, bool mainOnly) const;
  // Every node position of the chain once, left to right.
  void CollectNodes(ZtRefPtrArray<CRoadXSectionNode>& out, bool skipTies, bool mainOnly) const;

  // A copy of the node found, or of the one before (-1) or after (+1) it along the chain.
  ZtRefPtr<CRoadXSectionNode> FindNodeById(int nodeId, int direction) const;
  ZtRefPtr<CRoadXSectionNode> FindNodeByIdEffective(int nodeId, int direction) const;
  ZtRefPtr<CRoadXSectionNode> FindNodeAt(double x, double y, int direction, const CString& name) const;
  ZtRefPtr<CRoadXSectionNode> FindNodeAtEffective(double x, double y, int direction, const CString& name) const;

  bool FindBracketingNodes(CLocation& leftPos, CLocation& rightPos, bool mainOnly, double offset) const;
  double GetElevationAtOffset(double offset) const;
  // The sub-grade surface from the work order's "Roadway" settings; false for an unknown offset type.
  bool BuildOffsetSegments(const CRoadXSection* section);
  bool InsertCentreNode(const CRoadXSection* section);

  bool ContainsBothNodeIds(int id1, int id2, bool tiesOnly) const;
  bool ContainsBothPositions(const CRoadXSectionNode* node1, const CRoadXSectionNode* node2, bool tiesOnly) const;

  int roadwayIndex;
  CString name;
  Extents2D extents;
  ZtRefPtrArray<CRoadXSectionSegment> segments, offsetSegments;
  ZtRefPtrArray<CRoadXSectionTieSegment> leftTieAlternatives, rightTieAlternatives;

 private:
  const ZtRefPtrArray<CRoadXSectionSegment>& Effective(bool mainOnly) const {
    return !offsetSegments.IsEmpty() && !mainOnly ? offsetSegments : segments;
  }
  static ZtRefPtr<CRoadXSectionNode> FindNodeInChain(const ZtRefPtrArray<CRoadXSectionSegment>& chain, int nodeId,
                                                     const CString& name, int direction, double x, double y);
};
