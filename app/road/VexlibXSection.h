#pragma once
// The road's cross-section over the design-model engine: loaded at a station and zone of the
// selected road, its engine polyline of labelled section points (offset, elevation) turned into
// roadway cross-sections of road segments and placed ties, the tie alternatives of the templates
// in force, and the road ties. One object is the road design's section, the road alignment's and
// the map's: the road's cache, the selection, the map and the modes share its one count.
//
// Numbers cross to the engine in the road's units; everything handed out is metres. The road's
// engine context must be current while the section loads, rebuilds and is released; a section
// held after its road project closed keeps what it holds and refuses to rebuild (it never asks
// the road again).

#include <memory>
#include <vector>

#include "app/modes/map/SectionView.h"
#include "app/road/VexlibRoad.h"

class CDxf2dEntity;

class CVexlibXSection : public CRoadXSection, public CMapCrossSection {
 public:
  explicit CVexlibXSection(const CVexlibRoad& road);
  ~CVexlibXSection() override;

  // The road's section factory: a loaded section, or null when it cannot be loaded.
  static ZtRefPtr<CRoadXSection> Make(const CVexlibRoad& road, const RoadSectionRequest& request);

  // Loads the design at the request's station and zone; false when the engine cannot make the
  // section, its polyline has no node or the roadways cannot be built.
  bool Load(const RoadSectionRequest& request);

  // The section polyline in section coordinates (dashed under a sub-grade when asked). True.
  bool GetDisplayEntities(std::vector<std::unique_ptr<CDxf2dEntity>>& entities, bool markSubgrade) const;
  bool GetLength(double& length) const override;
  // The station in metres (the road's units converted), and its zone.
  double GetStation() const override;
  int GetZone() const override { return m_zone; }
  int GetNodeCount() const override { return m_nodeCount; }
  int GetNodeSide(int node, int& roadway) const override;
  bool HasRoadTies() const { return m_hasRoadTies; }
  bool ReloadTies() override;

  // The map's view: the roadways' segments left to right; selector 1 a segment's design nodes,
  // 0 its sub-grade nodes (the design nodes where it has no sub-grade surface).
  int GetSegmentCount() const override;
  void GetNodes(int segment, int selector, std::vector<CSectionNode>& out) const override;
  Extents2D GetExtents() const override;
  using CRoadXSection::GetExtents;
  using CRoadXSection::GetNodes;

 protected:
  bool BuildRoadways() override;
  bool BuildTieAlternatives() override;

 private:
  struct Lookup;
  struct Classified;
  class Builder;

  // The road's project is still open: its context is the road context.
  bool IsLive() const;

  bool ShapeLookup(int node, Lookup& out) const;
  Classified Classify(int node, int count) const;
  int NeighbourKind(int node, int neighbour, int side) const;
  bool RoadwayOfNode(int node, int& roadway) const;
  bool HandSegment(const ZtRefPtr<CRoadXSectionSegment>& segment, int roadway);
  bool MakeAlternatives(int roadway, int templateIndex);
  bool EngineTemplateShape(int roadway, int templateIndex, int kind, int side, int polyline, CString& name,
                           double* length) const;
  bool InterpolatedShape(int kind, int side, int polyline, CString& name) const;
  void AddShapeTies(int polyline, int kind, int side, int roadway, const CString& name);
  ZtRefPtr<CRoadXSectionSegment> MapSegment(int segment, bool subgrade) const;

  const CVexlibRoad& m_road;
  int m_context = 0;
  int m_handle = 0;
  int m_polyline = 0;
  int m_alignment = -1;
  double m_stationUnits = kNullValue;  // the road's units
  int m_zone = 0;
  bool m_hasTerrainModel = false;
  bool m_hasRoadTies = false;
  bool m_builtForStakeout = false;  // the road's stakeout flag when the roadways were built
  int m_nodeCount = 0;
};

// Installs CVexlibXSection as every road's section factory for the object's life.
class VexlibSectionFactoryInstaller {
 public:
  VexlibSectionFactoryInstaller();
  ~VexlibSectionFactoryInstaller();
  VexlibSectionFactoryInstaller(const VexlibSectionFactoryInstaller&) = delete;
  VexlibSectionFactoryInstaller& operator=(const VexlibSectionFactoryInstaller&) = delete;

 private:
  CVexlibRoad::SectionFactory m_previous;
};
