#pragma once
// What the document and the settings ask of the map, over the program's map (GetGlobalMap): the
// application installs these (its document services derive from CMapDocumentServices).

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/sitedata/document/DocumentServices.h"

// The map part of the document's services.
class CMapDocumentServices : public marvek::DocumentServices {
 public:
  void ZoomMapToSite() override;
  void ApplyMapAxisDirections() override;
  void SetCoverageSurfaceKind(int kind) override;
  // Empties the layers built from the road design.
  void ClearDesignBackgroundLayers() override;
  void RedrawMap() override;
  void RefreshCoverageMap() override;
  void SetDesignLayerVisible(const CString& layer, bool visible) override;
  bool BuildRoadMapLayers() override;
  // The map builds its objects from the document's records while it draws its background: a
  // changed record is drawn anew by the background's next rebuild.
  void RemoveMapObject(CRecord& record) override;
  // Picking through the plan view: the visible extents of the view `choice`, the world length of
  // screen pixels (24 for none), the kinds the display options show, the map's hit test (`stop`
  // when the operator cancelled the choice among coinciding points).
  bool GetMapViewRect(Extents2D& box, int choice) override;
  double PixelsToWorldDistance(int pixels) override;
  uint32_t PickableObjectKinds() override;
  CPointRecord* MapHitTest(const CLocation& position, double tolerance, uint32_t kinds, bool& stop) override;
};

// The redraws loading a work order asks for.
class CMapWorkOrderHooks : public marvek::settings::WorkOrderHooks {
 public:
  void RedrawMap() override;
  void RefreshCoverageMap() override;
};

// The redraws the site settings ask for.
class CMapSiteHooks : public marvek::settings::SiteHooks {
 public:
  void RedrawWholeMap() override;
  // Repaints the plan views without drawing their layers again.
  void RepaintPlanViews() override;
};

// What the alignment screens ask of the map.
class CMapAlignmentHooks : public marvek::AlignmentHooks {
 public:
  // Rebuilds the cross-section layer while the map draws roadway cross-section lines.
  bool RebuildCrossSectionLayer() override;
  // The point picker over the points of `kinds`; true with the chosen point's position.
  bool PickPoint(unsigned kinds, CLocation& point) override;
};
