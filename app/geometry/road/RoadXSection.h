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
class CRoadXSectionNode;
class CRoadXSectionSegment;
class CRoadTie;

// A road's cross-section at a station: an origin on the alignment, the direction of positive
// offsets, its roadways' cross-sections (left to right, as they were built), the node lists made
// from them and the road ties. A loader (the engine's section) places the section and builds its
// roadways; a section built by hand holds the roadways given to it. Offsets and elevations are
// metres.
class CRoadXSection : public CRoadCrossSection {
 public:
  CRoadXSection();
  ~CRoadXSection() override;
  CRoadXSection(const CRoadXSection&) = delete;
  CRoadXSection& operator=(const CRoadXSection&) = delete;

  double GetDirection() const override { return m_direction; }
  // |offset| below 0.0001 gives the origin; else the point at the offset along the direction,
  // its elevation the section's there. False when the section has no placement.
  bool PointAtOffset(double offset, CLocation& point) const override;
  // The world point of a section point (a negative offset measured along the turned line, so
  // the point lies at the offset either way); null when it cannot be placed.
  virtual void SectionToWorld(CLocation& out, const CLocation& section) const;
  // The section point (offset, elevation) of a world point; `turned` measures along the line
  // turned by pi and reversed. Null when it cannot be formed.
  virtual void WorldToSection(CLocation& out, const CLocation& world, bool turned) const;
  // The origin with the design elevation at offset 0.
  virtual CLocation GetOrigin() const;
  // Appends its roadways' cross-sections, left to right.
  virtual void CollectRoadways(ZtRefPtrArray<CRoadwayXSection>& out) const;
  // Hands a roadway's cross-section to a section built by hand.
  void AddRoadway(const ZtRefPtr<CRoadwayXSection>& roadway);

  // The first roadway that has an elevation at the offset answers; null when none.
  virtual double GetElevationAtOffset(double offset) const;
  // The section positions of the nodes around the offset (`mode` not 0: the main chains only).
  virtual bool GetNodesAround(double offset, CLocation& before, CLocation& after, int mode) const;
  // Both extents of the first (all nodes) or the second (no ties) node list: with `planEnds` the
  // world points of the first and last node, else the section points of the highest, lowest,
  // first and last node. False when the list is empty.
  virtual bool GetExtents(Extents2D& box, bool planEnds, bool secondList);
  // The node lists (built on first use) appended to `out`, open ends left out when asked: the
  // first holds every node of every roadway, the second the nodes without ties.
  virtual bool GetNodes(ZtRefPtrArray<CRoadXSectionNode>& out, bool skipOpenEnds);
  virtual bool GetSecondNodes(ZtRefPtrArray<CRoadXSectionNode>& out, bool skipOpenEnds);
  // `out` emptied, then the second list whole.
  virtual bool GetSecondNodesFresh(ZtRefPtrArray<CRoadXSectionNode>& out);
  // Each roadway's main-chain nodes without ties, not cached.
  virtual bool GetEdgeNodes(ZtRefPtrArray<CRoadXSectionNode>& out) const;
  // Empties both node lists and averages; unless `keepStructure` the roadways, tie alternatives
  // and ties are built again; then every roadway builds its sub-grade surface and the first list
  // is filled. False when a step fails.
  virtual bool Rebuild(bool keepStructure);

  // Copies of the node found (or the one before, -1, or after, +1, it) in the first roadway that
  // finds it: in the effective chains (the sub-grade one where there is one) or the main chains.
  virtual ZtRefPtr<CRoadXSectionNode> FindNodeById(int nodeId, int step) const;
  virtual ZtRefPtr<CRoadXSectionNode> FindNodeAt(double offset, double elevation, int step) const;
  virtual ZtRefPtr<CRoadXSectionNode> FindNodeAtWithName(double offset, double elevation, const CString& name,
                                                         int step) const;
  virtual ZtRefPtr<CRoadXSectionNode> FindChainNodeById(int nodeId, int step) const;
  virtual ZtRefPtr<CRoadXSectionNode> FindChainNodeAt(double offset, double elevation, int step) const;
  virtual ZtRefPtr<CRoadXSectionNode> FindChainNodeAtWithName(double offset, double elevation, const CString& name,
                                                              int step) const;

  // The road ties, built when empty (left empty when that fails).
  virtual ZtRefPtrArray<CRoadTie>& GetTies();
  virtual bool RebuildTies();
  // The ties built again as the road's stakeout flag asks now (the road's own nodes as ties
  // while it is set): a section whose roadways were built under the other setting builds them
  // again; the base builds the ties from what it holds.
  virtual bool ReloadTies() { return RebuildTies(); }
  // The tie segments of the tie's side in the roadway it belongs to (its template's alternatives).
  virtual void GetTieSegments(ZtRefPtrArray<CRoadXSectionSegment>& out, const CRoadTie& tie) const;

  // Station (metres) and zone; null and 0 for a section of no road.
  virtual double GetStation() const { return kNullValue; }
  virtual int GetZone() const { return 0; }
  // The length along the alignment (metres); false when unknown.
  virtual bool GetLength(double& length) const;
  // The nodes the section was made of.
  virtual int GetNodeCount() const;
  // The template side (0 left, 1 right) of the loader's node `node`, its roadway in `roadway`;
  // -1 when unknown.
  virtual int GetNodeSide(int node, int& roadway) const;
  // Inside the union of the roadways' extents (edges included).
  virtual bool IsOffsetInside(double offset) const;
  // The node or interpolated point at offset 0 (section and world); (0, null) when no roadway
  // crosses offset 0. Always true.
  virtual bool GetCentreNode(CLocation& world, CLocation& section) const;
  // The mean |offset step| between consecutive nodes of the roadways' chains (the second list's
  // without ties); null without a pair of nodes.
  virtual double GetAverageNodeSpacing(bool secondList);

 protected:
  // The placement: origin (x, y; z unused) and direction of positive offsets (rad).
  void SetPlacement(const CLocation& origin, double direction);
  // The loader's part of a rebuild: the roadways and then the tie alternatives from the design
  // (a section built by hand keeps its roadways: true while it has some).
  virtual bool BuildRoadways();
  virtual bool BuildTieAlternatives();
  // The ties from the roadways' placed ties and alternatives, named; false without roadways.
  bool BuildTies();
  // Each roadway's sub-grade surface (the roadways built first when there are none).
  bool CompleteRoadways();
  // Roadway index `r`'s cross-section, or null.
  CRoadwayXSection* FindRoadway(int roadwayIndex) const;

  ZtRefPtrArray<CRoadwayXSection> m_roadways;
  ZtRefPtrArray<CRoadTie> m_ties;

 private:
  template <class Find>
  ZtRefPtr<CRoadXSectionNode> FirstFound(Find&& find) const;
  void FillList(ZtRefPtrArray<CRoadXSectionNode>& list, bool skipTies) const;

  ZtRefPtrArray<CRoadXSectionNode> m_firstNodes, m_secondNodes;
  bool m_firstBuilt = false;
  double m_averageFirst = kNullValue, m_averageSecond = kNullValue;
  double m_originX = kNullValue, m_originY = kNullValue;
  double m_direction = kNullValue;
};

// Names the ties in list order: a tie of no roadway by the numbered-tie text and a running
// count; a combined tie by its roadway, side and segment name; any other by its roadway and side
// and its count on that side (from 0, again from 0 after a change of side).
void NameRoadTies(const ZtRefPtrArray<CRoadTie>& ties);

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
