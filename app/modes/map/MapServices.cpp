/*
 * Passes what the document, the settings and the alignment screens ask on to the one map behind
 * GetGlobalMap. The classes here keep no state: a call fetches the map anew and acts on it at
 * once. Only the view rectangle, the point picker and the cross-section rebuild add conditions of
 * their own.
 */
#include "app/modes/map/MapServices.h"

#include "app/modes/map/GlobalMap.h"
#include "app/modes/pickers/PointPickers.h"
#include "app/view/ViewTransform.h"
#include "app/sitedata/records/PointRecord.h"

void CMapDocumentServices::ZoomMapToSite() { GetGlobalMap().ZoomViewToBox(0, nullptr, kPlanView); }
void CMapDocumentServices::ApplyMapAxisDirections() { GetGlobalMap().ApplyAxisMirrors(); }
void CMapDocumentServices::SetCoverageSurfaceKind(int kind) { GetGlobalMap().SetCoverageSurfaceKind(kind); }
void CMapDocumentServices::ClearDesignBackgroundLayers() { GetGlobalMap().ClearMapLayers(); }
// The leading :: picks the free function; without it the method would call itself without end.
void CMapDocumentServices::RedrawMap() { ::RedrawMap(); }
void CMapDocumentServices::RefreshCoverageMap() { GetGlobalMap().RefreshCoverageMap(); }
void CMapDocumentServices::SetDesignLayerVisible(const CString& layer, bool visible) {
  GetGlobalMap().SetDesignLayerVisible(layer, visible);
}
bool CMapDocumentServices::BuildRoadMapLayers() { return GetGlobalMap().BuildRoadwayLayer(); }
void CMapDocumentServices::RemoveMapObject(CRecord&) { GetGlobalMap().Redraw(kPlanView); }

bool CMapDocumentServices::GetMapViewRect(Extents2D& box, int choice) {
  CFSMap& map = GetGlobalMap();
  // The range test comes first so that no converter is asked for with a bad index. On this return
  // `box` is untouched, while an empty view below returns false with `box` already overwritten.
  if (choice < 0 || choice >= kMapViewCount || !map.GetViewConverter(choice).IsValid()) return false;
  box = map.GetVisibleExtents(choice);
  return !box.IsEmpty();
}

double CMapDocumentServices::PixelsToWorldDistance(int pixels) {
  return ::PixelsToWorldDistance(GetGlobalMap().GetViewConverter(kPlanView), pixels);
}

uint32_t CMapDocumentServices::PickableObjectKinds() { return GetGlobalMap().GetPickableObjectKinds(); }

CPointRecord* CMapDocumentServices::MapHitTest(const CLocation& position, double tolerance, uint32_t kinds,
                                              bool& stop) {
  return GetGlobalMap().HitTest(position, tolerance, kinds, &stop);
}

void CMapWorkOrderHooks::RedrawMap() { ::RedrawMap(); }
void CMapWorkOrderHooks::RefreshCoverageMap() { GetGlobalMap().RefreshCoverageMap(); }

void CMapSiteHooks::RedrawWholeMap() { ::RedrawMap(); }
void CMapSiteHooks::RepaintPlanViews() { GetGlobalMap().RedrawViews(true, false, false, nullptr); }

// The layer of the cross-sections the map shows.
constexpr int kShownCrossSections = 1;

bool CMapAlignmentHooks::PickPoint(unsigned kinds, CLocation& point) {
  CFSSelectPointDlg picker(static_cast<std::int32_t>(kinds));
  // OK with no point selected counts as a cancel, and `point` then keeps its old value.
  if (picker.DoModal() != IDOK || !picker.GetSelectedPoint()) return false;
  point = picker.GetSelectedPoint()->GetPosition();
  return true;
}

bool CMapAlignmentHooks::RebuildCrossSectionLayer() {
  // With the lines switched off this is true and the map is not touched; false means a rebuild was
  // tried and failed.
  return !gSite.Display.DrawRoadwayXSectionLines || GetGlobalMap().RebuildCrossSectionLayer(kShownCrossSections);
}
