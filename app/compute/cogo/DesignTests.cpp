/*
 * Tests whether a picked boundary lies on the loaded surfaces and computes the volume between the
 * design and the second surface inside it. Both overlap tests hand their own elevation, box and
 * outline lookups to one shared template, so either surface is judged by the same rule. The volume
 * run checks the loaded models first, then the boundary, and calls the engine last; results reach
 * the caller only when the engine succeeds.
 */
#include "app/compute/cogo/DesignTests.h"

#include <cmath>
#include <vector>

#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/geometry/surface/EngineSurface.h"
#include "app/geometry/surface/VolumeComputations.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "platform/core/app/AppServices.h"

namespace marvek::compute {
namespace {

constexpr int kTooFewVerticesText = 5711, kOffSurfaceText = 7361, kPartlyOffSurfaceText = 7358;
constexpr int kComputingText = 5073, kComputingTitle = 13000;

std::vector<CLocation> ToLocations(const CTriVertexArray& vertices) {
  std::vector<CLocation> out;
  out.reserve(static_cast<std::size_t>(vertices.GetSize()));
  for (INT_PTR i = 0; i < vertices.GetSize(); ++i) out.emplace_back(vertices[i].x, vertices[i].y, vertices[i].z);
  return out;
}

// The test of BoundaryOverlapsDesignSurface over one surface's elevations, box and outline.
template <class ElevationAt, class AddExtents, class GetOutline>
bool BoundaryOverlapsSurface(const CTriVertexArray& boundary, bool& allOnSurface, ElevationAt elevationAt,
                             AddExtents addExtents, GetOutline getOutline) {
  allOnSurface = false;
  int onSurface = 0;
  // Only plan coordinates go into the lookup. With three of four vertices on the surface the count
  // is 3, so the answer is yes while allOnSurface is false.
  for (INT_PTR i = 0; i < boundary.GetSize(); ++i)
    if (IsValidValue(elevationAt(CLocation(boundary[i].x, boundary[i].y)))) ++onSurface;
  if (onSurface > 0) {
    allOnSurface = onSurface == boundary.GetSize();
    return true;
  }
  // A boundary drawn around the whole surface has no vertex on it and may cross no side, so the
  // boxes decide: a surface box from 0 to 10 both ways has its centre at 5, 5, inside a boundary
  // box from -5 to 20.
  Extents2D surfaceBox, boundaryBox;
  if (addExtents(surfaceBox) && !surfaceBox.IsEmpty()) {
    for (INT_PTR i = 0; i < boundary.GetSize(); ++i) boundaryBox.AddPoint(boundary[i].x, boundary[i].y);
    if (boundaryBox.Contains((surfaceBox.left + surfaceBox.right) / 2, (surfaceBox.top + surfaceBox.bottom) / 2))
      return true;
  }
  // This catches a boundary that cuts across the surface with all its vertices outside. Without an
  // outline the answer is no.
  CTriVertexArray outline;
  if (!getOutline(outline)) return false;
  return PolygonsCross(ToLocations(boundary), ToLocations(outline));
}

}  // namespace

bool IsSurfaceOnlyDesign(const CFSDocument& document) {
  return !document.IsRoadLoaded() && document.IsSurfaceLoaded(SurfaceSlot::kDesign);
}

bool IsRoadDesign(const CFSDocument& document) { return document.IsRoadLoaded(); }

bool BoundaryOverlapsDesignSurface(CFSDocument& document, const CTriVertexArray& boundary, bool& allOnSurface) {
  allOnSurface = false;
  if (document.IsRoadLoaded() || !document.IsSurfaceLoaded(SurfaceSlot::kDesign)) return false;
  return BoundaryOverlapsSurface(
      boundary, allOnSurface, [&](const CLocation& at) { return GetDesignElevationAt(at, document); },
      [&](Extents2D& box) { return document.AddDesignSurfaceExtents(box); },
      [&](CTriVertexArray& outline) { return document.GetDesignSurfaceOutline(outline); });
}

bool BoundaryOverlapsSecondSurface(CFSDocument& document, const CTriVertexArray& boundary, bool& allOnSurface) {
  allOnSurface = false;
  if (!document.HasSecondSurfaceModel()) return false;
  return BoundaryOverlapsSurface(
      boundary, allOnSurface, [&](const CLocation& at) { return GetSubgradeElevationAt(at, document, false); },
      [&](Extents2D& box) { return document.AddSecondSurfaceExtents(box); },
      [&](CTriVertexArray& outline) { return document.GetSecondSurfaceOutline(outline); });
}

EngineBusy::EngineBusy() { IncrementEngineBusyCount(); }
EngineBusy::~EngineBusy() { DecrementEngineBusyCount(); }

bool ComputeVolumeInBoundary(CFSDocument& document, const CTriVertexArray& boundary, BoundaryVolumes& out) {
  DocumentServices& services = DocumentServicesInUse();
  const CTinFile* design = services.SurfaceModel(0);
  const CTinFile* second = services.SurfaceModel(1);
  // The two models are dereferenced below, so null pointers must end here, before the busy count
  // and the dialog exist.
  if (document.IsRoadLoaded() || !document.IsSurfaceLoaded(SurfaceSlot::kDesign) ||
      !document.HasSecondSurfaceModel() || !design || !second)
    return false;
  // Declared before the dialog and so destroyed after it: the count drops once the dialog is gone,
  // whichever return is taken.
  const EngineBusy busy;
  CCancelDialog dialog;
  dialog.CreateById(kComputingTitle, kComputingText, true, 0, 100);
  if (boundary.GetSize() <= 2) {
    ShowMessageById(kTooFewVerticesText);
    return false;
  }
  bool allOnDesign = false, allOnSecond = false;
  if (!BoundaryOverlapsDesignSurface(document, boundary, allOnDesign) ||
      !BoundaryOverlapsSecondSurface(document, boundary, allOnSecond)) {
    ShowMessageById(kOffSurfaceText);
    return false;
  }
  if (!allOnDesign || !allOnSecond) ShowMessageById(kPartlyOffSurfaceText);
  CCancelDialogProgress progress(dialog);
  // Filled locally so that a failed or cancelled run leaves the caller's values unchanged.
  BoundaryVolumes volumes;
  if (!ComputeGxrToGxrVolume(boundary, *design, *second, progress, volumes.first, volumes.second, volumes.firstArea,
                             volumes.secondArea))
    return false;
  // With 120 above and 45 below the net is 75, and 45 above and 120 below give 75 as well; the
  // direction shows only in first and second.
  volumes.net = std::fabs(volumes.first - volumes.second);
  dialog.SetProgress(98);
  out = volumes;
  return true;
}

}  // namespace marvek::compute
