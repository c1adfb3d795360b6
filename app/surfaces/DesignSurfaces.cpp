/*
 * Holds a terrain model for the design and one for the sub-grade, and answers elevation, outline
 * and contour queries on them. A load empties the slot, reads the file, attaches the evaluator and
 * then traces the contours. Elevation queries go to the evaluator and give kNullValue when the
 * slot is not ready. The document's calls arrive through SurfaceDocumentServices, which passes
 * them on. The contour drawing and the default interval are free functions that keep no state.
 */
#include "app/surfaces/DesignSurfaces.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Units.h"
#include "app/segments/TriVertex.h"
#include "app/geometry/planes/Offsets.h"
#include "app/geometry/surface/ContourSet.h"
#include "app/geometry/surface/CutFill.h"
#include "app/geometry/surface/TinFile.h"
#include "app/sitedata/document/FieldDocument.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/app/MessageBoxTypes.h"

namespace marvek {

namespace {

constexpr int kWarningSound = 6;
constexpr double kFlatSpan = 0.00002;  // no contours, no contour interval
constexpr int kIntervalDivisions = 20;
constexpr std::uint16_t kHullEdgeColourMask = 0x3FE;  // bits 1 to 9 of the flag word

// Raised for a scope, lowered on every way out of it.
class EngineBusy {
 public:
  EngineBusy() { IncrementEngineBusyCount(); }
  ~EngineBusy() { DecrementEngineBusyCount(); }
  // A copy would lower the count a second time without having raised it.
  EngineBusy(const EngineBusy&) = delete;
  EngineBusy& operator=(const EngineBusy&) = delete;
};

double ValueOrZero(double value) { return IsValidValue(value) ? value : 0.0; }

// The lowest and highest elevation of the model's vertices; false without vertices.
bool ElevationRange(const CTinFile& model, double& low, double& high) {
  // With these start values the first vertex sets both ends. Without vertices they stay infinite,
  // so callers may use them only after a true result.
  low = HUGE_VAL;
  high = -HUGE_VAL;
  const int count = model.Header().vertices.count;
  // Vertex numbers start at 1 and include the count itself; one that cannot be read fails the
  // whole range.
  for (int i = 1; i <= count; ++i) {
    CLocation vertex;
    if (!model.GetVertex(i, vertex)) return false;
    low = std::min(low, vertex.z);
    high = std::max(high, vertex.z);
  }
  return count > 0;
}

void TellNotTriangulated() {
  PlayNotifySound(kWarningSound);
  ShowMessageById(IDS_SURFACE_NOT_TRIANGULATED, MB_OK | MB_ICONERROR);
}

// A two-vertex polyline at elevation 0 on the layer; hull edges in colour 1.
void AddSegment(CDxfFile& drawing, CDxfLayer* layer, const CONTOUR& segment, bool hullEdge) {
  auto line = std::make_unique<CDxfPLine>();
  const DxfVertex ends[2] = {{segment.x1, segment.y1, 0.0, 0.0}, {segment.x2, segment.y2, 0.0, 0.0}};
  line->SetVertices(2, ends);
  line->SetLayer(layer);
  if (hullEdge) line->SetColour((line->GetColourField() & ~kHullEdgeColourMask) | 1);
  drawing.ModelSpace().AddEntity(std::move(line));
}

}  // namespace

// The evaluator keeps a pointer to the model beside it, so a slot must not move in memory; each
// one lives on the heap behind its own pointer.
struct DesignSurfaces::Slot {
  CTinFile model;
  CGXRCutFill evaluator;  // on `model`; declared after it, so reset before it goes
  std::unique_ptr<CDxfFile> contours;
  double lowZ = 0.0, highZ = 0.0;

  // The evaluator lets go of the model before the model is emptied.
  void Clear() {
    contours.reset();
    evaluator.Reset();
    model.Clear();
    lowZ = highZ = 0.0;
  }
  // Builds the evaluator on a loaded model.
  void Prepare() {
    evaluator.Attach(&model, false);
    // A failed range may leave infinities behind, hence the reset to zero.
    if (!ElevationRange(model, lowZ, highZ)) lowZ = highZ = 0.0;
  }
  bool Ready() const { return model.IsLoaded() && evaluator.IsReady(); }
};

DesignSurfaces::DesignSurfaces() {
  for (auto& slot : m_slots) slot = std::make_unique<Slot>();
}

// Defined here, where Slot is complete; the owning pointers could not delete it from the header.
DesignSurfaces::~DesignSurfaces() = default;

DesignSurfaces::Slot* DesignSurfaces::At(int slot) const {
  return slot == kDesign || slot == kSubgrade ? m_slots[slot].get() : nullptr;
}

bool DesignSurfaces::LoadModel(const CString& path, int slot) {
  Slot* s = At(slot);
  if (s == nullptr) return false;
  BeginLoadStatus(GetFileNamePart(path), IDS_LOADING_SURFACE_MODEL);
  // The old content goes before the file is read, so a failed load does not bring it back.
  s->Clear();
  const bool loaded = s->model.Load(path, gSite.Units.IsXNorthing);
  if (loaded) {
    s->Prepare();
    // The result is ignored on purpose of the return value: a model whose contours cannot be drawn
    // still counts as loaded.
    BuildContours(slot);
  }
  EndLoadStatus();
  return loaded;
}

bool DesignSurfaces::BuildContours(int slot) {
  Slot* s = At(slot);
  if (s == nullptr) return false;
  // Dropped before anything can fail, so a false result never leaves contours of an earlier model
  // or interval.
  s->contours.reset();
  if (!s->model.IsLoaded()) return false;
  CContourSet set;
  if (!set.BuildFromTin(s->model)) {
    TellNotTriangulated();
    return false;
  }
  // Raised only after the message above, so the count is not up while the user reads it; it covers
  // the tracing and the building of the drawing.
  EngineBusy busy;
  if (!set.Generate(gSite.Misc.ContourDistInterval)) return false;
  // Having no contours is a success without a drawing, even if the set has hull edges.
  if (set.GetContours().empty()) return true;
  s->contours = MakeContourDrawing(set);
  return s->contours != nullptr;  // none: no memory for the drawing, the slot stays without contours
}

bool DesignSurfaces::PrepareContourSet(int slot, CContourSet& contours) {
  Slot* s = At(slot);
  if (s == nullptr || !s->model.IsLoaded()) return false;
  if (!contours.BuildFromTin(s->model)) {
    TellNotTriangulated();
    return false;
  }
  return true;
}

CDxfFile* DesignSurfaces::GetContours(int slot) const {
  const Slot* s = At(slot);
  return s != nullptr ? s->contours.get() : nullptr;
}

double DesignSurfaces::DesignElevationAt(double x, double y) {
  Slot& s = *m_slots[kDesign];
  if (!s.Ready()) return kNullValue;
  const CFSOffsets& grade = geometry::WorkOrderGradeOffsets();
  double height = 0.0;
  // The point goes in at elevation 0, so the answer is the height of the zero level above the
  // surface. With no offset, a surface at 100 gives -100, and the sign is turned on return. The
  // null check comes before that, because a negated null value need no longer be recognised as
  // one.
  if (!s.evaluator.ElevationDifference(CLocation(y, x, 0.0), grade.GetType(), ValueOrZero(grade.GetValue()), height) ||
      !IsValidValue(height)) {
    return kNullValue;
  }
  return -height;
}

double DesignSurfaces::SubgradeElevationAt(double x, double y, bool withOffset) {
  Slot& s = *m_slots[kSubgrade];
  if (!s.Ready()) return kNullValue;
  const CFSOffsets& thickness = geometry::WorkOrderThicknessOffsets();
  // Without the offset both the mode and the value are zero, which asks for the bare surface.
  const int mode = withOffset ? thickness.GetType() : 0;
  const double offset = withOffset ? ValueOrZero(thickness.GetValue()) : 0.0;
  double height = 0.0;
  if (!s.evaluator.ElevationDifference(CLocation(y, x, 0.0), mode, offset, height) || !IsValidValue(height)) {
    return kNullValue;
  }
  return -height;
}

double DesignSurfaces::SubgradeHeightAbove(const CLocation& point) {
  Slot& s = *m_slots[kSubgrade];
  // Here the point's own elevation enters the result, so a null one is turned away; the two
  // elevation queries pass 0 instead.
  if (!s.Ready() || !IsValidValue(point.z)) return kNullValue;
  double height = 0.0;
  // Only the mode of the thickness record is used, its value is not. The height is already
  // measured from the surface to the point, so its sign stays.
  if (!s.evaluator.CutFillAt(CLocation(point.y, point.x, point.z), geometry::WorkOrderThicknessOffsets().GetType(),
                             0.0, height) ||
      !IsValidValue(height)) {
    return kNullValue;
  }
  return height;
}

bool DesignSurfaces::HasModel(int slot) const {
  const Slot* s = At(slot);
  return s != nullptr && s->Ready();
}

const CTinFile& DesignSurfaces::Model(int slot) const { return At(slot)->model; }

bool DesignSurfaces::GetOutline(int slot, CArrayFixed<CTriVertex>& outline) const {
  const Slot* s = At(slot);
  return s != nullptr && s->Ready() && s->evaluator.GetOutline(outline);
}

bool DesignSurfaces::GetCorners(int slot, CTriVertex& lowest, CTriVertex& highest) const {
  const Slot* s = At(slot);
  if (s == nullptr || !s->Ready()) return false;
  // World x is the reader's second coordinate, y its first (as the outline gives them).
  const TinFileHeader& h = s->model.Header();
  // With linear unit 2 the extents and elevations are in feet: 100 becomes 30.48 metres.
  const double scale = h.linearUnit == 2 ? kInternationalFoot : 1.0;
  lowest = CTriVertex{h.minSecond * scale, h.minFirst * scale, s->lowZ * scale};
  highest = CTriVertex{h.maxSecond * scale, h.maxFirst * scale, s->highZ * scale};
  return true;
}

void DesignSurfaces::CopyDesignToSubgrade() {
  Slot& design = *m_slots[kDesign];
  Slot& subgrade = *m_slots[kSubgrade];
  subgrade.Clear();
  // The evaluator is attached to the copied model, so closing the design slot later leaves this
  // one working. No contours are traced for the copy, and a failed copy gets no evaluator.
  if (subgrade.model.LoadFromCopy(design.model)) subgrade.Prepare();
}

void DesignSurfaces::Close(int slot) {
  if (Slot* s = At(slot)) s->Clear();
}

// ---- the surface part of the document's services ----

bool SurfaceDocumentServices::LoadSurfaceModel(const CString& modelPath, int slot) {
  return m_surfaces.LoadModel(modelPath, slot);
}
bool SurfaceDocumentServices::GetSurfaceOutline(int slot, CArrayFixed<CTriVertex>& outline) {
  return m_surfaces.GetOutline(slot, outline);
}
bool SurfaceDocumentServices::GetSurfaceCorners(int slot, CTriVertex& lowest, CTriVertex& highest) {
  return m_surfaces.GetCorners(slot, lowest, highest);
}
const CTinFile* SurfaceDocumentServices::SurfaceModel(int slot) {
  // Model uses the slot pointer unchecked, so the range and HasModel are tested first; a slot that
  // is not ready gives null.
  return (slot == 0 || slot == 1) && m_surfaces.HasModel(slot) ? &m_surfaces.Model(slot) : nullptr;
}
void SurfaceDocumentServices::CopyDesignSurfaceToSecond() { m_surfaces.CopyDesignToSubgrade(); }
void SurfaceDocumentServices::CloseSurface(int slot) { m_surfaces.Close(slot); }
double SurfaceDocumentServices::DesignSurfaceElevationAt(double x, double y) {
  return m_surfaces.DesignElevationAt(x, y);
}
double SurfaceDocumentServices::SubgradeElevationAt(double x, double y, bool withOffset) {
  return m_surfaces.SubgradeElevationAt(x, y, withOffset);
}
double SurfaceDocumentServices::SubgradeHeightAbove(const CLocation& point) {
  return m_surfaces.SubgradeHeightAbove(point);
}
bool SurfaceDocumentServices::BuildContours(int slot) { return m_surfaces.BuildContours(slot); }
CDxfFile* SurfaceDocumentServices::GetContours(int slot) { return m_surfaces.GetContours(slot); }
bool SurfaceDocumentServices::PrepareContourSet(int slot, CContourSet& contours) {
  return m_surfaces.PrepareContourSet(slot, contours);
}
bool SurfaceDocumentServices::LoadSurfaceDrawing(CFSDocument& document, const CString& path) {
  // The namespace must be spelled out: the bare name would find this method and call it without
  // end.
  return marvek::LoadSurfaceDrawing(document, path);
}
// Handed on as stored, so a null stays null here, while DesignElevationAt counts it as 0.
double SurfaceDocumentServices::GradeSurfaceOffset() { return geometry::WorkOrderGradeOffsets().GetValue(); }

std::unique_ptr<CDxfFile> MakeContourDrawing(const CContourSet& contours) {
  // When memory runs out, the half-built drawing is freed on the way out, and BuildContours
  // reports the null as false.
  try {
    auto drawing = std::make_unique<CDxfFile>();
    // The drawing owns the layer; the segments below only refer to it.
    CDxfLayer* layer = drawing->AddLayer(CString(u"CONTOURS"));
    layer->m_colour = 0;
    for (const CONTOUR& segment : contours.GetContours()) AddSegment(*drawing, layer, segment, false);
    for (const CONTOUR& edge : contours.GetHullEdges()) AddSegment(*drawing, layer, edge, true);
    return drawing;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// ---- the default contour interval ----

double GetDefaultContourInterval(const CTinFile& model, const CUnitContext& units) {
  double low = 0.0, high = 0.0;
  if (!ElevationRange(model, low, high)) return 0.0;
  return GetDefaultContourInterval(low, high, units);
}

double GetDefaultContourInterval(double low, double high, const CUnitContext& units) {
  // Also catches a high below the low.
  if (high - low <= kFlatSpan) return 0.0;
  const int unit = units.GetDistanceUnit();
  const double step = unit == 1 || unit == 2 ? 0.1 : 0.05;
  const double metresPerUnit = FromProjectUnits(1.0, &units);
  // The span is divided in metres, rounded in project units and turned back. In metres a span of 4
  // gives 0.2; in feet a span of 6.096 metres is 20 feet, so the interval is 1 foot or 0.3048
  // metres.
  const double interval = RoundToMultiple((high - low) / kIntervalDivisions / metresPerUnit, step) * metresPerUnit;
  // A span of 0.1 metres gives 0.005, which rounds to 0, so the step of 0.05 is used.
  return interval == 0.0 ? step * metresPerUnit : interval;
}

}  // namespace marvek
