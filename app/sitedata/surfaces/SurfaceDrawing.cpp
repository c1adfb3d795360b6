// A surface drawing's survey data: its entities sorted by the agreed layer names, and loaded into
// the job of a new work order as "Surface" points, break lines and boundaries.

#include <cstdint>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/SiteDrawingFiles.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/sitedata/document/DrawingFiles.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/sitedata/surfaces/DesignSurfaces.h"
#include "platform/core/app/AppServices.h"

namespace marvek {

namespace {

// OnLayer compares these names without regard to case, so a layer written "SURFACE-DATA" plays the
// same role.
constexpr char16_t kDataLayer[] = u"Surface-Data";
constexpr char16_t kBoundaryLayer[] = u"Surface-Boundary";
constexpr char16_t kVolumeBoundaryLayer[] = u"Surface-VolBndry";

// An entity with no layer matches no name: it counts as data while the drawing has no data layer,
// and is dropped once it has one.
bool OnLayer(const CDxfEntity& entity, const char16_t* name) {
  const CDxfLayer* layer = entity.GetLayer();
  return layer != nullptr && layer->m_name.CompareNoCase(name) == 0;
}

// ReadSurfacePoint relies on this test: whatever passes is an insert or a point, so there
// everything that is not an insert is cast to a point. An insert whose block is null does not
// pass.
bool IsPointEntity(const CDxfEntity& entity) {
  if (entity.GetType() == kDxfPoint) return true;
  if (entity.GetType() != kDxfInsert) return false;
  const CDxfBlock* block = static_cast<const CDxfInsert&>(entity).m_block;
  return block != nullptr && block->m_name.CompareNoCase(u"POINT") == 0;
}

// The same vertices in plan: the same count, x and y exactly equal.
bool SamePlanVertices(const CDxfPLine& a, const CDxfPLine& b) {
  // The counts must agree before the loop, because one index runs through both polylines.
  if (a.GetVertexCount() != b.GetVertexCount()) return false;
  for (int i = 0; i < a.GetVertexCount(); ++i) {
    // Vertices are compared in their order, so the same ring begun at another vertex differs:
    // (0,0), (10,0), (10,5) against (10,0), (10,5), (0,0) already fails at i = 0, where 0 is not
    // 10. Heights play no part.
    const CLocation p = a.GetVertex(i), q = b.GetVertex(i);
    if (p.x != q.x || p.y != q.y) return false;
  }
  return true;
}

// A point entity's name, code and position (drawing units): a point block's own, else no name.
void ReadSurfacePoint(const CDxfEntity& entity, CString& name, CString& code, CLocation& position) {
  DrawingPointBlock block;
  if (ReadPointBlock(entity, block)) {
    name = block.name;
    code = block.description;
    position = block.position;
    return;
  }
  name.Empty();
  code.Empty();
  if (entity.GetType() == kDxfInsert) {
    const CDxfTransform& at = static_cast<const CDxfInsert&>(entity).m_transform;
    position = CLocation(at.m_x, at.m_y, at.m_z);
  } else {
    position = static_cast<const CDxfPoint&>(entity).m_location;
  }
}

// A new line of the kind through new job points at the polyline's vertices, closed by its first
// vertex again when the polyline is closed. False when a vertex or the line was not stored.
bool AddSurfaceLine(CFSDocument& document, uint32_t kind, const CDxfPLine& polyline) {
  CPolyRecord* line = document.NewLine(kind);
  if (line == nullptr) return false;
  // Vertex points go on the line's own layer, not on the surface layer id that LoadSurfaceDrawing
  // uses for single points.
  const int32_t layer = line->GetLayerId();
  bool stored = true;
  for (int i = 0; i < polyline.GetVertexCount(); ++i) {
    CPointRecord* vertex =
        document.AddPoint(layer, DesignPointToMetres(polyline.GetVertex(i), false), CString(), CString());
    // The null test comes first, so a point that was not added is not appended. The loop then goes
    // on: one failure makes the result false but the remaining vertices are still stored.
    if (vertex == nullptr || !AppendPointToLine(vertex, line, document)) stored = false;
  }
  // A closed polyline that gave only one vertex is left open, and that does not count as a
  // failure.
  if (polyline.IsClosed() && line->GetVertexCount() > 1 && !line->IsClosed() && !CloseLine(line)) stored = false;
  // A line of fewer than two vertices never reached the store: it is ours to delete.
  if (!document.GetRecordDatabase().FindRecord(line).HasNext()) {
    delete line;
    // A missing line is no failure when the polyline itself was too short: one vertex, stored
    // well, gives true, while a polyline of four vertices whose line is not in the store gives
    // false.
    return stored && polyline.GetVertexCount() < 2;
  }
  return stored;
}

}  // namespace

// The results point into the drawing, which keeps ownership and must outlive them. Boundaries are
// gathered in a pass of their own, because the second pass compares polylines with the full list
// of volume boundaries, wherever these stand in the drawing.
bool ClassifySurfaceEntities(CDxfFile& drawing, std::vector<const CDxfEntity*>& points,
                             std::vector<const CDxfPLine*>& breakLines,
                             std::vector<const CDxfPLine*>& volumeBoundaries, const CDxfPLine*& boundary) {
  points.clear();
  breakLines.clear();
  volumeBoundaries.clear();
  boundary = nullptr;
  const auto& entities = drawing.ModelSpace().m_entities;
  for (const auto& entity : entities) {
    if (entity->GetType() != kDxfPolyline) continue;
    const auto* polyline = static_cast<const CDxfPLine*>(entity.get());
    // The first polyline on the layer wins; later ones are not used at all, since the second pass
    // skips this layer.
    if (OnLayer(*entity, kBoundaryLayer) && boundary == nullptr) boundary = polyline;
    if (OnLayer(*entity, kVolumeBoundaryLayer)) volumeBoundaries.push_back(polyline);
  }
  // The layer's mere existence decides, even if nothing lies on it: points on a layer "0" are
  // taken when the drawing has no "Surface-Data" layer and ignored when it has one.
  const bool dataLayerOnly = drawing.FindLayer(CString(kDataLayer)) != nullptr;
  for (const auto& entity : entities) {
    if (OnLayer(*entity, kBoundaryLayer) || OnLayer(*entity, kVolumeBoundaryLayer)) continue;
    if (dataLayerOnly && !OnLayer(*entity, kDataLayer)) continue;
    if (IsPointEntity(*entity)) {
      points.push_back(entity.get());
    } else if (entity->GetType() == kDxfPolyline) {
      const auto* polyline = static_cast<const CDxfPLine*>(entity.get());
      // An outline drawn again among the data would otherwise be stored twice, as a break line and
      // as an inner boundary.
      bool repeatsVolumeBoundary = false;
      for (const CDxfPLine* volume : volumeBoundaries) {
        repeatsVolumeBoundary = repeatsVolumeBoundary || SamePlanVertices(*polyline, *volume);
      }
      if (!repeatsVolumeBoundary) breakLines.push_back(polyline);
    }
  }
  return !points.empty() || !breakLines.empty() || !volumeBoundaries.empty() || boundary != nullptr;
}

bool LoadSurfaceDrawing(CFSDocument& document, const CString& path) {
  if (!FileExists(path)) return false;
  BeginLoadStatus(GetFileNamePart(path), IDS_LOADING_SURFACE_DRAWING);
  // Declared only after the status has begun, so the return for a missing file does not end a
  // status that was never started.
  struct StatusEnd {
    ~StatusEnd() { EndLoadStatus(); }
  } statusEnd;
  CDxfFile* drawing = LoadDrawingFile(path);
  if (drawing == nullptr) return false;
  // Locals are destroyed in reverse order: the vectors of borrowed pointers go first, then the
  // drawing, and the load status ends last, on the early returns too.
  struct DrawingEnd {
    CDxfFile* drawing;
    ~DrawingEnd() { GetDrawingFiles().Delete(drawing); }
  } drawingEnd{drawing};

  std::vector<const CDxfEntity*> points;
  std::vector<const CDxfPLine*> breakLines, volumeBoundaries;
  const CDxfPLine* boundary = nullptr;
  // The answer is not used: a drawing without surface data adds no points or lines and still
  // counts as loaded.
  ClassifySurfaceEntities(*drawing, points, breakLines, volumeBoundaries, boundary);

  int32_t surfaceLayer = -1;
  if (!document.GetSurfaceLayerId(true, surfaceLayer)) return false;
  bool stored = true;
  for (const CDxfEntity* entity : points) {
    CString name, code;
    CLocation position;
    ReadSurfacePoint(*entity, name, code, position);
    if (document.AddPoint(surfaceLayer, DesignPointToMetres(position, false), name, code) == nullptr) stored = false;
  }
  // AddSurfaceLine stands before the && so that it runs even after an earlier failure; the other
  // way round, one failed line would skip all that follow.
  for (const CDxfPLine* line : breakLines) stored = AddSurfaceLine(document, kLinesBreaklines, *line) && stored;
  for (const CDxfPLine* line : volumeBoundaries) {
    stored = AddSurfaceLine(document, kLinesInnerBoundary, *line) && stored;
  }
  if (boundary != nullptr) stored = AddSurfaceLine(document, kLinesBoundary, *boundary) && stored;
  return stored;
}

}  // namespace marvek
