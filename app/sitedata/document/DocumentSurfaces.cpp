// The field document's design surfaces: the elevation queries (the road first, then the design
// surface), the contours of the two surface slots, the design-point unit conversions and the
// engine busy count. The slots themselves (models, evaluators, contour drawings) answer through
// marvek::DocumentServices.

#include "app/foundation/values/Units.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"

namespace {

int g_engineBusyCount = 0;

marvek::DocumentServices& Svc() { return marvek::DocumentServicesInUse(); }

// What a design file writes for a missing elevation.
constexpr double kMissingElevation = -999.0;

int SlotIndex(SurfaceSlot slot) { return slot == SurfaceSlot::kDesign ? 0 : 1; }

}  // namespace

void IncrementEngineBusyCount() { ++g_engineBusyCount; }
void DecrementEngineBusyCount() { --g_engineBusyCount; }
int GetEngineBusyCount() { return g_engineBusyCount; }

double GetDesignElevationAt(const CLocation& point, CFSDocument& document) {
  if (document.IsRoadLoaded()) return Svc().RoadDesignElevationAt(point);
  return Svc().DesignSurfaceElevationAt(point.x, point.y);
}

double GetSubgradeElevationAt(const CLocation& point, CFSDocument& document, bool withOffset) {
  if (!document.HasSecondSurfaceModel()) return kNullValue;
  return Svc().SubgradeElevationAt(point.x, point.y, withOffset);
}

CLocation DesignPointToMetres(const CLocation& point, bool keepElevation) {
  CLocation metres = PointFromProjectUnits(point);
  // The file's own marks are read in its units, before the conversion.
  if (!keepElevation && (point.z == 0.0 || point.z == kMissingElevation || !IsValidValue(point.z))) {
    metres.z = kNullValue;
  }
  return metres;
}

CLocation CFSDocument::MetresToDesignPoint(const CLocation& point) const {
  CLocation design = PointToProjectUnits(point);
  if (!point.IsValid3D()) design.z = kMissingElevation;
  return design;
}

double CFSDocument::GetDesignElevationAt(double x, double y) { return ::GetDesignElevationAt(CLocation(x, y), *this); }

double CFSDocument::GetSubgradeHeightAbove(const CLocation& point) {
  if (!HasSecondSurfaceModel()) return kNullValue;
  return Svc().SubgradeHeightAbove(point);
}

bool CFSDocument::BuildContours(SurfaceSlot slot) { return Svc().BuildContours(SlotIndex(slot)); }

bool CFSDocument::RebuildContours(bool design) {
  const void* subgradeContours = Svc().GetContours(1);
  const bool reselect = m_selected != nullptr && m_selected == subgradeContours;
  if (reselect) SetSelectedObject(nullptr);
  const bool built = BuildContours(design ? SurfaceSlot::kDesign : SurfaceSlot::kSecondDesign);
  if (reselect) SetSelectedObject(Svc().GetContours(1));
  return built;
}

CDxfFile* CFSDocument::GetActiveContours() {
  // The selected object is the drawing the map shows for the current function.
  if (m_selected != nullptr) return static_cast<CDxfFile*>(const_cast<void*>(m_selected));
  return Svc().GetContours(0);
}

bool CFSDocument::PrepareContourSet(int& slotKind, CContourSet& contours) {
  const bool subgrade = m_selected != nullptr;
  slotKind = subgrade ? 0 : 1;
  return Svc().PrepareContourSet(subgrade ? 1 : 0, contours);
}

bool CFSDocument::LoadSurfaceDrawing(const CString& path) { return Svc().LoadSurfaceDrawing(*this, path); }
