#pragma once
// A road tie: the cut and the fill slope of one side of one roadway at one station, as the design
// gave them and as the operator may have replaced them, and the catch point where the slope in
// use meets the ground. The hinge is the end of a tie segment that touches the road: the first
// node on the right side, the last on the left. `which`: 1 the cut (first) link, 2 and others the
// fill (second) link, 3 for a combined tie the first link when set else the second, 0 none.

#include "app/geometry/road/RoadXSectionSegment.h"

class CRoadTie : public ZtRefCount {
 public:
  // The fill segment first, then the cut segment; either may be null.
  CRoadTie(const ZtRefPtr<CRoadXSectionTieSegment>& fill, const ZtRefPtr<CRoadXSectionTieSegment>& cut, int side,
           int roadwayIndex, bool isCombined);
  CRoadTie(const ZtRefPtr<CRoadXSectionTieSegment>& fill, const ZtRefPtr<CRoadXSectionTieSegment>& cut, int side,
           int roadwayIndex, const ZtRefPtr<CRoadXSectionNode>& hingeNode);

  // Equal to `other` by Assign: the same segments and hinge node (CopyTo copies them).
  CRoadTie(const CRoadTie& other);
  CRoadTie& operator=(const CRoadTie&) = delete;

  // The class-wide default tie name (text 44).
  static const CString& DefaultName();

  ZtRefPtr<CRoadXSectionTieSegment> GetFirstLink() const { return m_firstLink; }
  ZtRefPtr<CRoadXSectionTieSegment> GetSecondLink() const { return m_secondLink; }
  void SetFirstLink(const ZtRefPtr<CRoadXSectionTieSegment>& link) { m_firstLink = link; }
  void SetSecondLink(const ZtRefPtr<CRoadXSectionTieSegment>& link) { m_secondLink = link; }
  void RestoreFirstLink() { m_firstLink = m_designFirst; }
  void RestoreSecondLink() { m_secondLink = m_designSecond; }
  // Both the current and the designed link become null.
  void ReleaseFirstSegment() { m_firstLink = m_designFirst = nullptr; }
  void ReleaseSecondSegment() { m_secondLink = m_designSecond = nullptr; }
  ZtRefPtr<CRoadXSectionTieSegment> GetDesignFirstSegment() const { return m_designFirst; }
  ZtRefPtr<CRoadXSectionTieSegment> GetDesignSecondSegment() const { return m_designSecond; }
  // The designed links become the current ones again.
  void RevertSegments() {
    RestoreFirstLink();
    RestoreSecondLink();
  }
  // A tie the operator added at a hinge node (an override tie).
  bool HasHingeNode() const { return m_hasHingeNode; }

  CLocation GetHinge();
  ZtRefPtr<CRoadXSectionNode> GetHingeNode() const;
  ZtRefPtr<CRoadXSectionNode> GetNodeForPoint(bool useCut, const CLocation& point) const;
  bool IsFirstSegmentEdited() const;
  bool IsSecondSegmentEdited() const;
  // The catch point of the ground (section coordinates) on the slope in use, the tie's elevation
  // at the ground's offset and the slope there; false (outputs untouched) for an invalid hinge or
  // a tie without slopes, else true with null outputs for what was not found.
  bool ComputeCatchPoint(const CLocation& ground, CLocation& catchPoint, double& tieElevationAtGround,
                         double& catchSlope);
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> MakeLeftSegment(const CRoadXSectionNode& node, int which,
                                                              double tolerance = 0) const;
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> MakeRightSegment(const CRoadXSectionNode& node, int which,
                                                               double tolerance = 0) const;
  bool SegmentContainsPosition(int which, const CRoadXSectionNode& node) const;
  void Assign(const CRoadTie& other);
  void CopyTo(CRoadTie& other) const;

  CString name;
  bool isCombined = false;
  int roadwayIndex = 0;
  int side = 0;

 private:
  CRoadXSectionTieSegment* Selected(int which) const;
  ZtRefPtr<CRoadXSectionOrigAndOffsetSegment> MakeTwoNodeSegment(const CRoadXSectionNode& node, int which,
                                                                 double tolerance, bool left) const;

  ZtRefPtr<CRoadXSectionTieSegment> m_firstLink, m_secondLink, m_designFirst, m_designSecond;
  bool m_hasHingeNode = false;
  ZtRefPtr<CRoadXSectionNode> m_hingeNode;
  CLocation m_hinge{0, 0};
};

// Copies of a tie's nodes, searched in its first link and then its second: the first node
// within 0.0001 of the section position; the first at the node's position; with a tolerance,
// the one nearest the node among those equal to it within the tolerance (position, name and open
// end; a null tolerance: as at its position). Null when none is found.
ZtRefPtr<CRoadXSectionNode> FindTieNodeAt(const CRoadTie& tie, const CLocation& position);
ZtRefPtr<CRoadXSectionNode> FindTieNode(const CRoadTie& tie, const CRoadXSectionNode& node);
ZtRefPtr<CRoadXSectionNode> FindTieNodeWithin(const CRoadTie& tie, const CRoadXSectionNode& node, double tolerance);
